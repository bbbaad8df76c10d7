// The table of audio back ends, preferred first, and what every device shares.
#include "platform/Backend.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/sdl/SdlAudioDevice.h"

namespace plat {
namespace {
// Order matters: with no name requested and the environment variable unset or empty, CreateBackend
// takes the first entry, so SDL is preferred and null is chosen only by name, compared without
// regard to case.
const BackendEntry<AudioDevice> kBackends[] = {
    {"sdl", &SdlAudioDevice::Create},
    {"null", &NullAudioDevice::Create},
};
}

std::unique_ptr<AudioDevice> CreateAudioDevice(const char* pszName) {
  return CreateBackend<AudioDevice>(kBackends, pszName, kAudioBackendEnv);
}

// Both forward to the mixer this device made in its constructor, and are refused once the device
// is not open.
std::unique_ptr<SoundBuffer> AudioDevice::CreateBuffer(const WaveFormat& format, uint32_t nBytes, uint32_t nFlags) {
  if (!IsOpen())
    return nullptr;
  return m_pMixer->CreateBuffer(format, nBytes, nFlags);
}

std::unique_ptr<SoundBuffer> AudioDevice::DuplicateBuffer(SoundBuffer& source) {
  if (!IsOpen())
    return nullptr;
  return m_pMixer->DuplicateBuffer(source);
}

}  // namespace plat
