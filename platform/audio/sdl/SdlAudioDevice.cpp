// The SDL2 audio device.
#include "platform/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cstdio>

namespace plat {
namespace {

// About 23 ms at 44.1 kHz: short enough for effects to start promptly.
constexpr Uint16 kCallbackFrames = 1024;

}  // namespace

SdlAudioDevice::~SdlAudioDevice() {
  Close();
}

void SdlAudioDevice::AudioCallback(void* pUserData, uint8_t* pStream, int nBytes) {
  auto* pSelf = static_cast<SdlAudioDevice*>(pUserData);
  const int nFrameBytes = static_cast<int>(sizeof(float)) * pSelf->m_nChannels;
  pSelf->m_pMixer->Mix(reinterpret_cast<float*>(pStream), static_cast<uint32_t>(nBytes / nFrameBytes));
}

bool SdlAudioDevice::Open(int nSampleRate, int nChannels) {
  Close();
  if (nSampleRate < static_cast<int>(kMinSampleRate) || nSampleRate > static_cast<int>(kMaxSampleRate) ||
      (nChannels != 1 && nChannels != 2))
    return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "SdlAudioDevice: audio start-up failed: %s\n", SDL_GetError());
    return false;
  }
  m_bSubsystemUp = true;
  if (!m_pMixer->SetOutputFormat(static_cast<uint32_t>(nSampleRate), static_cast<uint16_t>(nChannels))) {
    Close();
    return false;
  }
  m_nChannels = nChannels;

  SDL_AudioSpec want{};
  want.freq = nSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(nChannels);
  want.samples = kCallbackFrames;
  want.callback = &SdlAudioDevice::AudioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes, the mixer keeps its format.
  m_nDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (m_nDevice == 0) {
    std::fprintf(stderr, "SdlAudioDevice: opening output failed: %s\n", SDL_GetError());
    Close();
    return false;
  }
  SDL_PauseAudioDevice(m_nDevice, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (m_nDevice != 0) {
    SDL_CloseAudioDevice(m_nDevice);  // waits for a running callback
    m_nDevice = 0;
  }
  if (m_bSubsystemUp) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_bSubsystemUp = false;
  }
}

bool SdlAudioDevice::SetOutputFormat(const WaveFormat& format) {
  if (!IsOpen() || !IsPlayablePcmFormat(format))
    return false;
  if (static_cast<int>(format.nSamplesPerSec) == static_cast<int>(m_pMixer->GetOutputRate()) &&
      format.nChannels == m_nChannels)
    return true;
  return Open(static_cast<int>(format.nSamplesPerSec), format.nChannels);
}

void SdlAudioDevice::EnumerateOutputs(EnumCallback pfnCallback, void* pContext) {
  if (pfnCallback == nullptr || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return;
  const char* pszDriver = SDL_GetCurrentAudioDriver();
  if (pfnCallback("Default output", "", pContext)) {
    const int nCount = SDL_GetNumAudioDevices(0);
    for (int n = 0; n < nCount; ++n) {
      const char* pszName = SDL_GetAudioDeviceName(n, 0);
      if (!pfnCallback(pszName != nullptr ? pszName : "", pszDriver != nullptr ? pszDriver : "", pContext))
        break;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat
