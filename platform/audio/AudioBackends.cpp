// The table of audio back ends, preferred first.
#include "platform/Backend.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/null/NullAudioDevice.h"

namespace plat {
namespace {
const BackendEntry<AudioDevice> kBackends[] = {
    {"null", &NullAudioDevice::Create},
};
}

std::unique_ptr<AudioDevice> CreateAudioDevice(const char* pszName) {
  return CreateBackend<AudioDevice>(kBackends, pszName, kAudioBackendEnv);
}

}  // namespace plat
