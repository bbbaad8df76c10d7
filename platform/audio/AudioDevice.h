// The audio output device: creates the sound buffers that its mixer sums into the output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/audio/WaveFormat.h"

namespace plat {

class AudioDevice {
public:
  virtual ~AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  virtual const char* GetName() const = 0;

  // Opens output at the given rate (samples per second) and channel count (1 or 2).
  virtual bool Open(int nSampleRate, int nChannels) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Why the last Open failed, in the back end's words; empty when it did not.
  const std::string& GetLastError() const { return m_sLastError; }

  // Changes the output format while open, the way a primary buffer's format is set.
  virtual bool SetOutputFormat(const WaveFormat& format) = 0;

  // Lists the outputs: a description and the driver module behind it (empty for the default
  // output, which comes first). The callback returns false to stop the listing.
  using EnumCallback = bool (*)(const char* pszDescription, const char* pszModule, void* pContext);
  virtual void EnumerateOutputs(EnumCallback pfnCallback, void* pContext) = 0;

  // Buffers may be created only while the device is open; they stay usable (silent) after it closes.
  std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, uint32_t nBytes, uint32_t nFlags);
  std::unique_ptr<SoundBuffer> DuplicateBuffer(SoundBuffer& source);

  AudioMixer& GetMixer() { return *m_pMixer; }

protected:
  AudioDevice() : m_pMixer(AudioMixer::Create()) {}

  std::shared_ptr<AudioMixer> m_pMixer;
  std::string m_sLastError;
};

inline constexpr const char* kAudioBackendEnv = "VELLACOR_AUDIO";

std::unique_ptr<AudioDevice> CreateAudioDevice(const char* pszName);

}  // namespace plat
