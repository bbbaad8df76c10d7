// The null audio device.
#include "platform/audio/null/NullAudioDevice.h"

namespace plat {

bool NullAudioDevice::Open(int nSampleRate, int nChannels) {
  m_bOpen = nSampleRate > 0 && (nChannels == 1 || nChannels == 2);
  return m_bOpen;
}

}  // namespace plat
