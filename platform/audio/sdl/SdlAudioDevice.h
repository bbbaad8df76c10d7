// The SDL2 audio device: the mixer fills SDL's float output from its audio callback.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace plat {

class SdlAudioDevice final : public AudioDevice {
public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice() override;
  const char* GetName() const override { return "sdl"; }
  bool Open(int nSampleRate, int nChannels) override;
  void Close() override;
  bool IsOpen() const override { return m_nDevice != 0; }
  bool SetOutputFormat(const WaveFormat& format) override;
  void EnumerateOutputs(EnumCallback pfnCallback, void* pContext) override;

  static std::unique_ptr<AudioDevice> Create() { return std::make_unique<SdlAudioDevice>(); }

private:
  static void AudioCallback(void* pUserData, uint8_t* pStream, int nBytes);

  uint32_t m_nDevice = 0;  // SDL_AudioDeviceID, 0 when closed
  int m_nChannels = 0;
  bool m_bSubsystemUp = false;
};

}  // namespace plat
