// What the running program holds of its content: the scene's image sets and the pixels of their loaded images,
// the texture manager's textures, the sounds and their samples, and the animations. Read by the tests and the
// benchmark that compare a level reached after others in one session with the same level after a fresh start.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageMgrNames.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"

namespace kivtest {

struct HeldResources {
  int32_t nImageSets = 0;
  int32_t nImages = 0;
  int32_t nLoadedImages = 0;  // images whose textures hold their pixels
  int64_t nImageBytes = 0;    // those pixels
  int32_t nTextures = 0;      // the texture manager's textures that hold pixels
  int64_t nTextureBytes = 0;
  int32_t nSounds = 0;
  int64_t nSoundBytes = 0;  // the samples of the decoded sounds
  int32_t nAnis = 0;
  // The image sets with loaded images, by name: how many are loaded and the bytes of their textures.
  struct LoadedSet {
    int32_t nImages = 0;
    int64_t nBytes = 0;
    bool operator==(const LoadedSet&) const = default;
  };
  std::map<std::string, LoadedSet> loadedSets;
};

inline HeldResources TakeHeldResources() {
  HeldResources held;
  if (!g_Wap.IsValid())
    return held;
  if (CImageMgr* pImages = g_Wap.m_pImageMgr) {
    held.nImageSets = pImages->GetImageSetCount();
    for (CKivObject* pObject : Kiv_SceneMapValues(&pImages->m_SetMap)) {
      auto* pSet = static_cast<CImageSet*>(pObject);
      held.nImages += pSet->CountImages();
      HeldResources::LoadedSet loaded;
      for (int32_t nFrame = pSet->GetFirst(); nFrame <= pSet->GetLast(); ++nFrame) {
        // A texture still waiting for its pixels (decoded at its first use) holds none.
        const CImage* pImage = pSet->GetImage(nFrame);
        const CKivTex* pTex = pImage != nullptr ? pImage->GetTexture() : nullptr;
        if (pTex == nullptr || pTex->HasPendingFill())
          continue;
        ++loaded.nImages;
        loaded.nBytes += pTex->GetMemorySize();
      }
      if (loaded.nImages == 0)
        continue;
      held.loadedSets[pSet->GetNameText()] = loaded;
      held.nLoadedImages += loaded.nImages;
      held.nImageBytes += loaded.nBytes;
    }
  }
  if (g_TexMgr != nullptr) {
    CKivCollectionList& textures = g_TexMgr->GetTexList();
    for (CKivCollectionList::CElem* p = textures.GetHeadElem(); p != nullptr; p = p->m_pNext) {
      const auto* pTex = static_cast<const CKivTex*>(p->m_pObject);
      if (pTex->HasPendingFill())
        continue;
      ++held.nTextures;
      held.nTextureBytes += pTex->GetMemorySize();
    }
  }
  if (CSoundMgr* pSounds = g_Wap.m_pSoundMgr) {
    held.nSounds = pSounds->GetSoundCount();
    for (CSound* pSound = pSounds->GetFirstSound(); pSound != nullptr; pSound = pSounds->GetNextSound())
      if (const CKivDirectSoundBuffer* pBuffer = pSound->PeekBuffer())
        held.nSoundBytes += pBuffer->GetSize();
  }
  if (g_Wap.m_pAniMgr != nullptr)
    held.nAnis = g_Wap.m_pAniMgr->m_NameMap.GetCount();
  return held;
}

}  // namespace kivtest
