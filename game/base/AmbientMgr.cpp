// The ambient sound player over the scene's sound manager.
#include "game/base/AmbientMgr.h"

#include <cstdio>
#include <cstring>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/PlayRun.h"

// Constant-initialised (nothing playing, no city): its place in the globals table is marked in KivGlobals.cpp.
constinit CAmbientMgr g_AmbientMgr;

namespace {

constexpr uint32_t kToggleFadeMs = 250;
constexpr uint32_t kResumeFadeMs = 3000;
constexpr uint32_t kCityFadeMs = 1000;

void CopyName(char* pszDest, const char* pszSource) {
  std::snprintf(pszDest, kAmbientNameChars, "%s", pszSource != nullptr ? pszSource : "");
}

CSoundMgr* SoundMgr() {
  return g_Wap.m_pSoundMgr;
}

// Ambients are loaded when they first play, so a name not loaded yet is no miss here; PlayAmbient notes one the
// archives lack.
CSound* FindSound(const char* pszName) {
  CSoundMgr* pMgr = SoundMgr();
  return pMgr != nullptr && pszName != nullptr && pszName[0] != '\0' ? pMgr->ProbeSound(pszName) : nullptr;
}

// A loaded sound may play on a duplicate of its buffer; the ambience is whichever instance plays.
CKivDirectSoundBufferInst* PlayingInstance(CSound* pSound) {
  if (pSound == nullptr || pSound->GetBuffer() == nullptr)
    return nullptr;
  for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
    if (pInst->IsPlaying())
      return pInst;
  }
  return nullptr;
}

bool AudioEnabled() {
  CSoundMgr* pMgr = SoundMgr();
  return g_bSoundEnabled && pMgr != nullptr && pMgr->HasDevice();
}

// The archive item at the path, a WAV first, else an OGG.
CKivRezItem* FindAmbientItem(const char* pszPath) {
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  if (pRoot == nullptr || pszPath == nullptr || pszPath[0] == '\0')
    return nullptr;
  CKivRezItem* pItem = pRoot->FindItem(pszPath, PackTypeCode("WAV"));
  return pItem != nullptr ? pItem : pRoot->FindItem(pszPath, PackTypeCode("OGG"));
}

CSound* LoadAmbientSound(const char* pszName, const char* pszPath) {
  CSoundMgr* pMgr = SoundMgr();
  CKivRezItem* pItem = FindAmbientItem(pszPath);
  if (pMgr == nullptr || pItem == nullptr)
    return nullptr;
  return pMgr->AddSound(pszName, pItem);
}

}  // namespace

void CAmbientMgr::Init() {
  StopAmbient(0);
  if (m_szPreviousName[0] != '\0')
    ReleaseSound(m_szPreviousName);
  m_szArchivePath[0] = '\0';
  m_szCurrentName[0] = '\0';
  m_szPreviousName[0] = '\0';
  m_nCityNumber = -1;
  m_nVolume = g_GameOptions.m_nAmbientVolume;
}

bool CAmbientMgr::IsCurrentPlaying() const {
  return PlayingInstance(FindSound(m_szCurrentName)) != nullptr;
}

bool CAmbientMgr::PlayAmbient(const char* pszName, const char* pszArchivePath, uint32_t nFadeMs) {
  if (pszName == nullptr || pszName[0] == '\0')
    return false;
  if (m_szCurrentName[0] != '\0' && strcasecmp(pszName, m_szCurrentName) == 0) {
    if (CSound* pCurrent = FindSound(m_szCurrentName))
      return PlayingInstance(pCurrent) != nullptr || StartSound(pCurrent, nFadeMs);
  }
  StopAmbient(nFadeMs);
  CopyName(m_szCurrentName, pszName);
  CopyName(m_szArchivePath, pszArchivePath);
  CSound* pSound = FindSound(m_szCurrentName);
  if (pSound == nullptr)
    pSound = LoadAmbientSound(m_szCurrentName, m_szArchivePath);
  if (pSound == nullptr) {
    // Without a sound manager nothing could be found either; only a missing item forgets the names, so that
    // a later resume can still start what audio being off kept from playing.
    if (SoundMgr() != nullptr && SoundMgr()->HasDevice()) {
      LogPrintf("CAmbientMgr::PlayAmbient() - no ambient sound \"%s\" in the archives\n",
                Kiv_EscapeLogText(m_szArchivePath).c_str());
      Kiv_NoteLookupMiss(EKivLookupKind::Sound, m_szCurrentName);
      m_szCurrentName[0] = '\0';
      m_szArchivePath[0] = '\0';
    }
    return false;
  }
  return StartSound(pSound, nFadeMs);
}

bool CAmbientMgr::StartSound(CSound* pSound, uint32_t nFadeMs) {
  const int32_t nStartVolume = nFadeMs > 0 ? 0 : m_nVolume;
  if (!AudioEnabled())
    return false;
  // The replay interval in scene time, as the sound manager counts it: before the first scene update every
  // play starts and none is remembered.
  if (g_WapFrameTime != 0) {
    if (g_WapFrameTime - pSound->m_uLastStart < pSound->m_uMinReplayMs)
      return false;
    pSound->m_uLastStart = g_WapFrameTime;
  }
  if (pSound->GetBuffer() == nullptr || !pSound->GetBuffer()->Play(nStartVolume, 0, true))
    return false;
  if (nFadeMs > 0) {
    if (CKivDirectSoundBufferInst* pInst = PlayingInstance(pSound))
      pInst->FadeVolume(m_nVolume, nFadeMs, false);
  }
  return true;
}

bool CAmbientMgr::StopAmbient(uint32_t nFadeMs) {
  CSound* pSound = FindSound(m_szCurrentName);
  if (pSound == nullptr)
    return false;
  if (CKivDirectSoundBufferInst* pInst = PlayingInstance(pSound)) {
    if (nFadeMs == 0)
      pSound->GetBuffer()->StopAll();
    else if (AudioEnabled())
      pInst->FadeVolume(0, nFadeMs, true);
  }
  if (PlayingInstance(pSound) != nullptr) {
    // Still fading: it becomes the sound to release once silent, and one that was already fading goes now.
    if (m_szPreviousName[0] != '\0' && strcasecmp(m_szPreviousName, m_szCurrentName) != 0)
      ReleaseSound(m_szPreviousName);
    CopyName(m_szPreviousName, m_szCurrentName);
  } else {
    if (strcasecmp(m_szPreviousName, m_szCurrentName) == 0)
      m_szPreviousName[0] = '\0';
    ReleaseSound(m_szCurrentName);
  }
  m_szCurrentName[0] = '\0';
  m_szArchivePath[0] = '\0';
  return true;
}

void CAmbientMgr::ReleaseSound(const char* pszName) {
  CSound* pSound = FindSound(pszName);
  if (pSound == nullptr)
    return;
  if (pSound->GetBuffer() != nullptr)
    pSound->GetBuffer()->StopAll();
  // RemoveSound may free the name's storage when it is the sound's own; it is always one of ours here.
  SoundMgr()->RemoveSound(pszName);
}

void CAmbientMgr::ToggleAmbient() {
  CSound* pSound = FindSound(m_szCurrentName);
  if (pSound == nullptr)
    return;
  if (CKivDirectSoundBufferInst* pInst = PlayingInstance(pSound)) {
    pInst->FadeVolume(0, kToggleFadeMs, true);
    return;
  }
  StartSound(pSound, kToggleFadeMs);
}

void CAmbientMgr::SetVolume(int32_t nPercent) {
  if (nPercent == m_nVolume)
    return;
  m_nVolume = nPercent;
  if (CKivDirectSoundBufferInst* pInst = PlayingInstance(FindSound(m_szCurrentName)))
    pInst->FadeVolume(m_nVolume, 0, false);
}

void CAmbientMgr::Update() {
  if (m_szPreviousName[0] == '\0')
    return;
  if (PlayingInstance(FindSound(m_szPreviousName)) != nullptr)
    return;
  ReleaseSound(m_szPreviousName);
  m_szPreviousName[0] = '\0';
}

uint8_t* CAmbientMgr::SaveBlock(uint8_t* pBlock, size_t nRoom) {
  if (pBlock == nullptr || nRoom < kAmbientBlockBytes)
    return nullptr;
  std::memset(pBlock, 0, kAmbientBlockBytes);
  std::memcpy(pBlock, m_szArchivePath, strnlen(m_szArchivePath, kAmbientNameChars - 1));
  std::memcpy(pBlock + 64, m_szCurrentName, strnlen(m_szCurrentName, kAmbientNameChars - 1));
  Kiv_PutI32(pBlock + 128, IsCurrentPlaying() ? 1 : 0);
  Kiv_PutI32(pBlock + 132, m_nCityNumber);
  return pBlock + kAmbientBlockBytes;
}

const uint8_t* CAmbientMgr::LoadBlock(const uint8_t* pBlock, size_t nAvailable) {
  if (pBlock == nullptr)
    return nullptr;
  if (nAvailable < kAmbientBlockBytes) {
    LogPrintf("CAmbientMgr::LoadBlock() - block of %zu bytes is shorter than %zu\n", nAvailable, kAmbientBlockBytes);
    return nullptr;
  }
  // The texts need not be terminated in the bytes: each is cut to its 63 characters.
  char szPath[kAmbientNameChars] = {};
  char szName[kAmbientNameChars] = {};
  std::memcpy(szPath, pBlock, strnlen(reinterpret_cast<const char*>(pBlock), kAmbientNameChars - 1));
  std::memcpy(szName, pBlock + 64, strnlen(reinterpret_cast<const char*>(pBlock + 64), kAmbientNameChars - 1));
  const bool bPlaying = Kiv_GetI32(pBlock + 128) != 0;
  const int32_t nCity = Kiv_GetI32(pBlock + 132);
  // An ambience of another name that plays now would lose its name below and play on for good: it fades out
  // and is released like any other.
  if (m_szCurrentName[0] != '\0' && strcasecmp(m_szCurrentName, szName) != 0)
    StopAmbient(kResumeFadeMs);
  CopyName(m_szArchivePath, szPath);
  CopyName(m_szCurrentName, szName);
  m_nCityNumber = nCity;
  // The names are current now, so a sound still registered under them is resumed, not started twice.
  if (bPlaying && szName[0] != '\0')
    PlayAmbient(szName, szPath, kResumeFadeMs);
  return pBlock + kAmbientBlockBytes;
}

void PlayCityAmbient() {
  const int32_t nTown = g_nCurrentTown;
  if (g_AmbientMgr.IsCurrentPlaying() && g_AmbientMgr.m_nCityNumber == nTown)
    return;
  char szName[kAmbientNameChars];
  char szPath[kAmbientNameChars];
  std::snprintf(szName, sizeof(szName), "CITY%02i", nTown);
  std::snprintf(szPath, sizeof(szPath), "AMBIENTS_CITY%02i", nTown);
  if (g_AmbientMgr.PlayAmbient(szName, szPath, kCityFadeMs))
    g_AmbientMgr.m_nCityNumber = nTown;
}
