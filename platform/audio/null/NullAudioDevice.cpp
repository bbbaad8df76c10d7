// The null audio device.
#include "platform/audio/null/NullAudioDevice.h"

namespace plat {

NullAudioDevice::NullAudioDevice() {
  // The mixer is driven by its clock, since no device callback pulls samples here.
  m_pMixer->SetClockDriven(true);
}

bool NullAudioDevice::Open(int nSampleRate, int nChannels) {
  // m_bOpen takes the result, so a refused reopen leaves the device closed.
  m_bOpen = nSampleRate > 0 && (nChannels == 1 || nChannels == 2) &&
            m_pMixer->SetOutputFormat(static_cast<uint32_t>(nSampleRate), static_cast<uint16_t>(nChannels));
  return m_bOpen;
}

bool NullAudioDevice::SetOutputFormat(const WaveFormat& format) {
  return m_bOpen && IsPlayablePcmFormat(format) && m_pMixer->SetOutputFormat(format.nSamplesPerSec, format.nChannels);
}

void NullAudioDevice::EnumerateOutputs(EnumCallback pfnCallback, void* pContext) {
  if (pfnCallback == nullptr)
    return;
  // The null entry is offered only when the callback asks to continue after the default one.
  if (pfnCallback("Default output", "", pContext))
    pfnCallback("Null output", "null", pContext);
}

}  // namespace plat
