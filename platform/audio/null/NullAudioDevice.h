// The null audio device: output that goes nowhere, with cursors moved by the (fake) clock.
#pragma once

#include <memory>

#include "platform/audio/AudioDevice.h"

namespace plat {

class NullAudioDevice final : public AudioDevice {
public:
  NullAudioDevice();
  const char* GetName() const override { return "null"; }
  bool Open(int nSampleRate, int nChannels) override;
  void Close() override { m_bOpen = false; }
  bool IsOpen() const override { return m_bOpen; }
  bool SetOutputFormat(const WaveFormat& format) override;
  void EnumerateOutputs(EnumCallback pfnCallback, void* pContext) override;

  static std::unique_ptr<AudioDevice> Create() { return std::make_unique<NullAudioDevice>(); }

private:
  bool m_bOpen = false;
};

}  // namespace plat
