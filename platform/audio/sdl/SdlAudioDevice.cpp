// The SDL2 audio device.
#include "platform/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <string>

namespace plat {
namespace {

// About 23 ms at 44.1 kHz: short enough for effects to start promptly.
constexpr Uint16 kCallbackFrames = 1024;

// The sound library reports every device it fails to open straight to the terminal; the failure reaches
// the program through SDL's answer instead, which the caller logs.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static const bool s_bQuiet = [] {
    snd_lib_error_set_handler(&QuietAlsaError);
    return true;
  }();
  (void)s_bQuiet;
}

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
  m_sLastError.clear();
  if (nSampleRate < static_cast<int>(kMinSampleRate) || nSampleRate > static_cast<int>(kMaxSampleRate) ||
      (nChannels != 1 && nChannels != 2)) {
    m_sLastError = "unsupported output format";
    return false;
  }
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    m_sLastError = std::string("audio start-up failed: ") + SDL_GetError();
    return false;
  }
  m_bSubsystemUp = true;
  if (!m_pMixer->SetOutputFormat(static_cast<uint32_t>(nSampleRate), static_cast<uint16_t>(nChannels))) {
    m_sLastError = "the mixer refused the output format";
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
    m_sLastError = std::string("opening output failed: ") + SDL_GetError();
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
  if (pfnCallback == nullptr)
    return;
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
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
