// The ambient player's save block from any bytes: a short block is refused; a whole one loads names that may
// be unterminated or name nothing, may start a sound from the archive, and saves back cut to 63 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/AmbientMgr.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// A mono 16-bit 8 kHz WAV of a tenth of a second.
std::string Wav() {
  const uint32_t nData = 1600;
  std::string s = "RIFF";
  auto u32 = [&](uint32_t n) {
    for (int i = 0; i < 4; ++i)
      s += char((n >> (8 * i)) & 0xFF);
  };
  u32(36 + nData);
  s += "WAVEfmt ";
  u32(16);
  s += std::string("\x01\x00\x01\x00", 4);
  u32(8000);
  u32(16000);
  s += std::string("\x02\x00\x10\x00", 4);
  s += "data";
  u32(nData);
  s += std::string(nData, '\0');
  return s;
}

bool SetUpOnce() {
  static CKivDirectSoundMgr s_DirectSound;
  static CSoundMgr s_Sounds{nullptr};
  static std::string s_sArchive;
  if (!s_DirectSound.Init(0, kKivCoopLevelNormal, "null"))
    std::abort();
  s_Sounds.SetDirectSoundMgr(&s_DirectSound);
  g_Wap.m_pSoundMgr = &s_Sounds;
  rezpack::CRezWriter writer;
  if (!writer.AddItem("AMBIENTS/TITLE.WAV", Wav()) || !writer.AddItem("AMBIENTS/RAIN.WAV", Wav()) ||
      !writer.Build(s_sArchive) || !g_RezMgr.OpenMemory(s_sArchive.data(), s_sArchive.size()))
    std::abort();
  // Registered after the objects above, so it runs before they go: the scene must not reach them at exit.
  std::atexit([] {
    g_AmbientMgr.Init();
    g_Wap.m_pSoundMgr = nullptr;
    g_RezMgr.CloseAll();
  });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const bool s_bReady = SetUpOnce();
  (void)s_bReady;
  g_AmbientMgr.Init();
  const uint8_t* pEnd = g_AmbientMgr.LoadBlock(pData, nSize);
  if (nSize < kAmbientBlockBytes) {
    if (pEnd != nullptr || g_AmbientMgr.GetCurrentName()[0] != '\0')
      std::abort();
    return 0;
  }
  if (pEnd != pData + kAmbientBlockBytes)
    std::abort();
  g_AmbientMgr.Update();
  uint8_t saved[kAmbientBlockBytes];
  if (g_AmbientMgr.SaveBlock(saved, sizeof(saved)) != saved + sizeof(saved))
    std::abort();
  // Without a play to attempt (which forgets names it cannot find), the archive path comes back as it was
  // read, cut to 63 characters.
  const bool bPlaying = pData[128] != 0 || pData[129] != 0 || pData[130] != 0 || pData[131] != 0;
  const size_t nPath = strnlen(reinterpret_cast<const char*>(pData), 63);
  if (!bPlaying && (std::memcmp(saved, pData, nPath) != 0 || saved[nPath] != 0))
    std::abort();
  // A second block over the first: whatever plays is stopped or resumed, never lost.
  g_AmbientMgr.LoadBlock(saved, sizeof(saved));
  g_AmbientMgr.Init();
  if (g_Wap.m_pSoundMgr->GetSoundCount() != 0)
    std::abort();
  return 0;
}
