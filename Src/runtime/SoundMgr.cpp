// The scene's sound manager: plays by name within replay intervals, random picks, loading from archive trees.
#include "Src/runtime/SoundMgr.h"

#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIterator.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgrNames.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivSoundDecoder.h"
#include "Src/runtime/KivWap.h"
#include "platform/os/Random.h"

namespace {

// WAV is packed the same way as the decoders' type codes, so one comparison against an item's type
// code serves both.
const uint32_t kWavTypeCode = PackTypeCode("WAV");

uint32_t DecoderTypeCode(const CSoundDecoderBase* pDecoder) {
  return PackTypeCode(pDecoder->GetTypeCode());
}

}  // namespace

// The result is the random value modulo the count, for example 0 to 2 for three sounds. A count of
// 0 or below gives 0.
int32_t Kiv_PickSoundIndex(int32_t nCount) {
  return nCount > 0 ? plat::Random() % nCount : 0;
}

CSoundMgr::CSoundMgr(CKivWap* pWap, int32_t nId) : CWapObj(pWap, nId, 0) {}

CSoundMgr::~CSoundMgr() {
  Term();
}

const CKivString* CSoundMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CSoundMgr);
}

// Each sound gives its buffer back before the map drops it, so a sound still referenced elsewhere
// keeps no buffer. Registered decoders are kept.
void CSoundMgr::Term() {
  for (CKivObject* pObject : Kiv_SceneMapValues(&m_SoundMap))
    static_cast<CSound*>(pObject)->Term();
  m_SoundMap.RemoveAll();
  delete m_pIterator;
  m_pIterator = nullptr;
  m_pDirectSoundMgr = nullptr;
}

// Without an output the manager has no device, so finding, playing and loading all stop.
void CSoundMgr::SetDirectSoundMgr(CKivDirectSoundMgr* pMgr) {
  m_pDirectSoundMgr = pMgr;
  m_bNoDevice = pMgr == nullptr;
}

// ProbeSound records no lookup miss. Loading uses it to test whether a name is free.
CSound* CSoundMgr::ProbeSound(const char* pszName) {
  return static_cast<CSound*>(Kiv_LookupSceneName(&m_SoundMap, pszName));
}

CSound* CSoundMgr::FindSound(const char* pszName) {
  CSound* pSound = ProbeSound(pszName);
  if (pSound == nullptr && HasDevice())
    Kiv_NoteLookupMiss(EKivLookupKind::Sound, pszName);
  return pSound;
}

// GetBuffer decodes a pending sound on its first play. The replay check uses unsigned subtraction.
// With a last start of 1000 and an interval of 150, a play at 1100 (difference 100) is refused. A
// play at 1200 starts and becomes the new last start.
bool CSoundMgr::PlayChecked(CSound* pSound, int32_t nVolumePercent, int32_t nPan) {
  if (!HasDevice() || pSound == nullptr || !g_bSoundEnabled || pSound->GetBuffer() == nullptr)
    return false;
  // Before the first scene update every play starts, and none is remembered.
  if (g_WapFrameTime != 0) {
    if (g_WapFrameTime - pSound->m_uLastStart < pSound->m_uMinReplayMs)
      return false;
    pSound->m_uLastStart = g_WapFrameTime;
  }
  return pSound->m_pBuffer->Play(nVolumePercent, nPan, false);
}

bool CSoundMgr::PlaySound(const char* pszName) {
  return PlayChecked(HasDevice() ? FindSound(pszName) : nullptr, g_nEffectsVolume, 0);
}

bool CSoundMgr::PlaySoundAt(const char* pszName, int32_t nVolumePercent, int32_t nPan) {
  return PlayChecked(HasDevice() ? FindSound(pszName) : nullptr, nVolumePercent, nPan);
}

// A null entry in the array is refused by PlayChecked, after the random draw has been made.
bool CSoundMgr::PlayRandomSound(CSound* const* ppSounds, int32_t nCount) {
  if (ppSounds == nullptr || nCount <= 0)
    return false;
  CSound* pSound = ppSounds[Kiv_PickSoundIndex(nCount)];
  return PlayChecked(pSound, g_nEffectsVolume, 0);
}

// This makes the same single random draw as PlayRandomSound without playing, so the random
// sequence advances as if a sound had been picked.
void CSoundMgr::AdvanceRandom(CSound* const* ppSounds, int32_t nCount) {
  if (ppSounds != nullptr && nCount > 0)
    plat::Random();
}

// PeekBuffer is used so that a sound not decoded yet is not decoded just to be stopped. Music is
// skipped. The result is false with no output or no sounds.
bool CSoundMgr::StopAllEffects() {
  if (m_pDirectSoundMgr == nullptr || m_SoundMap.GetCount() == 0)
    return false;
  for (CKivObject* pObject : Kiv_SceneMapValues(&m_SoundMap)) {
    auto* pSound = static_cast<CSound*>(pObject);
    if (!pSound->IsMusic() && pSound->PeekBuffer() != nullptr)
      pSound->PeekBuffer()->StopAll();
  }
  return true;
}

// Only music sounds with a buffer are changed, by setting each instance of the buffer. Sounds not
// decoded yet are skipped.
bool CSoundMgr::SetVolumeOfMarkedSounds(int32_t nPercent) {
  if (m_pDirectSoundMgr == nullptr)
    return false;
  for (CKivObject* pObject : Kiv_SceneMapValues(&m_SoundMap)) {
    auto* pSound = static_cast<CSound*>(pObject);
    if (!pSound->IsMusic() || pSound->PeekBuffer() == nullptr)
      continue;
    for (CKivDirectSoundBufferInst* pInst : pSound->PeekBuffer()->GetInstances())
      pInst->SetVolume(nPercent);
  }
  return true;
}

// GetBuffer decodes a pending sound so its format can be read.
bool CSoundMgr::SetPrimaryFormatFromSound(CSound* pSound) {
  if (m_pDirectSoundMgr == nullptr || pSound == nullptr || pSound->GetBuffer() == nullptr)
    return false;
  plat::WaveFormat format;
  if (!pSound->GetBuffer()->GetFormat(&format))
    return false;
  // Mono becomes stereo by doubling the byte rate and block size. For 22050 Hz 16-bit mono, the
  // block size goes from 2 to 4 and the byte rate from 44100 to 88200.
  if (format.nChannels == 1) {
    format.nChannels = 2;
    format.nAvgBytesPerSec *= 2;
    format.nBlockAlign = static_cast<uint16_t>(format.nBlockAlign * 2);
  }
  return m_pDirectSoundMgr->SetPrimaryFormat(format);
}

// Any earlier iteration is dropped. GetNextSound continues from this call.
CSound* CSoundMgr::GetFirstSound() {
  delete m_pIterator;
  m_pIterator = m_SoundMap.NewIteratorMapHash();
  return GetNextSound();
}

CSound* CSoundMgr::GetNextSound() {
  if (m_pIterator == nullptr || !m_pIterator->HasMore())
    return nullptr;
  // The iterator is advanced before its value is read, so the first call reaches the first entry.
  m_pIterator->Next();
  return static_cast<CSound*>(m_pIterator->GetValue());
}

// A decoder fills the first empty slot, and the call is false when all are taken. AddSound stops
// at the first empty slot, so slots stay packed from the front.
bool CSoundMgr::RegisterDecoder(CSoundDecoderBase* pDecoder) {
  if (pDecoder == nullptr)
    return false;
  for (CSoundDecoderBase*& pSlot : m_apDecoders) {
    if (pSlot == nullptr) {
      pSlot = pDecoder;
      return true;
    }
  }
  return false;
}

// The sound is consumed on every failure: deleted here, or released by AddOwned. The map's key is
// the sound's own name. The replay interval starts at the manager's default.
bool CSoundMgr::Register(CSound* pSound, const char* pszName) {
  if (!pSound->IsValid() || pszName == nullptr || *pszName == '\0') {
    delete pSound;
    return false;
  }
  pSound->m_sName = CKivStringIgnoreCase(pszName);
  pSound->m_uMinReplayMs = m_uDefaultReplayMs;
  if (!m_SoundMap.AddOwned(&pSound->m_sName, pSound)) {
    // The map refused the name (already taken); AddOwned has released and so deleted the sound.
    g_Log.Printf("CSoundMgr : sound \"%s\" is already loaded\n", Kiv_EscapeLogText(pszName).c_str());
    return false;
  }
  return true;
}

// The sound's id is the map's current count. A WAV item becomes a buffer at once. A decoded item
// is decoded either now or on first use, depending on m_bDecodeOnFirstUse.
CSound* CSoundMgr::LoadSound(const char* pszName, CKivRezItem* pItem, CSoundDecoderBase* pDecoder) {
  if (!HasDevice() || pItem == nullptr)
    return nullptr;
  auto* pSound = new (std::nothrow) CSound(m_pWap, m_SoundMap.GetCount());
  if (pSound == nullptr)
    return nullptr;
  Kiv_ApplyImageNameMarkers(pItem);
  const bool bWasCached = pItem->HasCachedData();
  const uint8_t* pBytes = pItem->GetData();
  if (pBytes != nullptr) {
    if (pDecoder == nullptr) {
      pSound->m_pBuffer = m_pDirectSoundMgr->CreateBufferFromWav(pBytes, pItem->GetSize());
    } else if (m_bDecodeOnFirstUse) {
      auto pPending = std::make_unique<CSound::PendingDecode>();
      pPending->pOutput = m_pDirectSoundMgr;
      pPending->pDecoder = pDecoder;
      // The bytes are copied because the item's data may be freed just below.
      pPending->bytes.assign(pBytes, pBytes + pItem->GetSize());
      pPending->sName = pszName != nullptr ? pszName : "";
      pSound->m_pPending = std::move(pPending);
    } else {
      pSound->m_pBuffer = Kiv_DecodeSoundBuffer(m_pDirectSoundMgr, pDecoder, pBytes, pItem->GetSize());
    }
  }
  // Data that was not cached before this load is freed, so loading leaves the archive as it was.
  if (!bWasCached)
    pItem->FreeData();
  // An item without data, or whose bytes failed to load, ends here with a log line.
  if (!pSound->IsValid()) {
    g_Log.Printf("CSoundMgr : sound \"%s\" could not be loaded\n",
                 Kiv_EscapeLogText(pszName != nullptr ? pszName : "").c_str());
    delete pSound;
    return nullptr;
  }
  if (!Register(pSound, pszName))
    return nullptr;
  return pSound;
}

CSound* CSoundMgr::AddSoundFromWav(const char* pszName, CKivRezItem* pItem) {
  return LoadSound(pszName, pItem, nullptr);
}

CSound* CSoundMgr::AddSoundDecoded(const char* pszName, CKivRezItem* pItem, CSoundDecoderBase* pDecoder) {
  if (pDecoder == nullptr)
    return nullptr;
  return LoadSound(pszName, pItem, pDecoder);
}

CSound* CSoundMgr::AddSound(const char* pszName, CKivRezItem* pItem) {
  if (pItem == nullptr)
    return nullptr;
  // WAV is checked first, then the decoders in slot order. An unknown type gives null.
  if (pItem->GetTypeCode() == kWavTypeCode)
    return AddSoundFromWav(pszName, pItem);
  for (CSoundDecoderBase* pDecoder : m_apDecoders) {
    if (pDecoder == nullptr)
      break;
    if (DecoderTypeCode(pDecoder) == pItem->GetTypeCode())
      return AddSoundDecoded(pszName, pItem, pDecoder);
  }
  return nullptr;
}

int32_t CSoundMgr::AddSoundsFromRezDir(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  if (!HasDevice() || pDir == nullptr)
    return 0;
  return AddSoundsFromRezDirAt(pDir, pszPrefix, pszSeparator, 0);
}

int32_t CSoundMgr::AddSoundsFromRezDirAt(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator,
                                         int nDepth) {
  int32_t nCount = 0;
  // Subdirectories are loaded before the directory's own items, with their names joined to the
  // prefix. Below kRezMaxDirDepth levels, subdirectories are not entered.
  if (nDepth < kRezMaxDirDepth) {
    for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir()) {
      const std::string sPrefix = Kiv_JoinSceneName(pszPrefix, pszSeparator, pSub->GetName());
      nCount += AddSoundsFromRezDirAt(pSub, sPrefix.c_str(), pszSeparator, nDepth + 1);
    }
  }
  for (CKivRezType* pType = pDir->GetFirstType(); pType != nullptr; pType = pType->GetNextType()) {
    for (CKivRezItem* pItem = pType->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
      const std::string sName = Kiv_JoinSceneName(pszPrefix, pszSeparator, pItem->GetName());
      CSound* pAdded = nullptr;
      // A name already present is skipped before loading, so no duplicate is logged. After one
      // decoder succeeds, ProbeSound stops later matching decoders, so an item adds at most one
      // sound.
      if (pItem->GetTypeCode() == kWavTypeCode && ProbeSound(sName.c_str()) == nullptr)
        pAdded = AddSoundFromWav(sName.c_str(), pItem);
      for (CSoundDecoderBase* pDecoder : m_apDecoders) {
        if (pDecoder == nullptr)
          break;
        if (DecoderTypeCode(pDecoder) == pItem->GetTypeCode() && ProbeSound(sName.c_str()) == nullptr) {
          if (CSound* pDecoded = AddSoundDecoded(sName.c_str(), pItem, pDecoder))
            pAdded = pDecoded;
        }
      }
      // The count and the scene's image-loaded hook run once for each item that added a sound.
      if (pAdded != nullptr) {
        ++nCount;
        if (m_pWap != nullptr)
          m_pWap->RunImageLoadedHook(pItem);
      }
    }
  }
  return nCount;
}

bool CSoundMgr::RemoveSound(const char* pszName) {
  CSound* pSound = ProbeSound(pszName);
  if (pSound == nullptr)
    return false;
  // The buffer goes now; an animation command still holding the sound keeps a silent shell.
  pSound->Term();
  // The key is the sound's own name, so this removes exactly the entry probed above.
  return m_SoundMap.Remove(&pSound->m_sName);
}

int32_t CSoundMgr::RemoveSoundsByPrefix(const char* pszPrefix) {
  int32_t nCount = 0;
  for (CKivObject* pObject : Kiv_SceneMapValues(&m_SoundMap)) {
    auto* pSound = static_cast<CSound*>(pObject);
    if (!Kiv_SceneNameHasPrefix(pSound->m_sName, pszPrefix, true))
      continue;
    pSound->Term();
    // Only sounds the map actually removed are counted.
    if (m_SoundMap.Remove(&pSound->m_sName))
      ++nCount;
  }
  return nCount;
}
