// The audio output device that the engine's sound buffers are mixed into.
#pragma once

#include <memory>

namespace plat {

class AudioDevice {
public:
  virtual ~AudioDevice() = default;
  virtual const char* GetName() const = 0;

  // Opens output at the given rate (samples per second) and channel count (1 or 2).
  virtual bool Open(int nSampleRate, int nChannels) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};

inline constexpr const char* kAudioBackendEnv = "VELLACOR_AUDIO";

std::unique_ptr<AudioDevice> CreateAudioDevice(const char* pszName);

}  // namespace plat
