// Image sets: frames from archive directories, single images by kind, loading on demand and reloading.
#include "Src/runtime/ImageSet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivWap.h"

namespace {

// The most of a refused name the log shows.
constexpr size_t kRefusedNameShown = 80;

// Image item types, in the archive's three-letter form, that the frame searches take.
bool IsImageTypeCode(uint32_t nType) {
  // The table is built once, at the first call, and searched in order. Only FindFrameItem and
  // ForEachImageItem filter by it; AddFramesFromRezDir takes items of every type.
  static const uint32_t kTypes[] = {PackTypeCode("GIF"), PackTypeCode("KAM"), PackTypeCode("KAT"), PackTypeCode("KID"),
                                    PackTypeCode("KIM"), PackTypeCode("JP2"), PackTypeCode("JPG"), PackTypeCode("PCX"),
                                    PackTypeCode("PNG"), PackTypeCode("TGA")};
  for (uint32_t n : kTypes) {
    if (n == nType)
      return true;
  }
  return false;
}

// The first image item of the tree whose name's number is the frame.
CKivRezItem* FindFrameItem(CKivRezDir* pDir, int32_t nFrame, bool bRecurse, int nDepth) {
  // The directory's own items come before any subdirectory, and the first match in walk order
  // wins. A name without a digit counts as frame 0, so a search for frame 0 can find "logo".
  for (CKivRezType* pType = pDir->GetFirstType(); pType != nullptr; pType = pType->GetNextType()) {
    if (!IsImageTypeCode(pType->GetTypeCode()))
      continue;
    for (CKivRezItem* pItem = pType->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
      if (Kiv_FrameNumberFromName(pItem->GetName().c_str()) == nFrame)
        return pItem;
    }
  }
  if (bRecurse && nDepth < kRezMaxDirDepth) {
    for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir()) {
      if (CKivRezItem* pItem = FindFrameItem(pSub, nFrame, true, nDepth + 1))
        return pItem;
    }
  }
  return nullptr;
}

// Every image item of the tree, in directory order.
template <class F>
bool ForEachImageItem(CKivRezDir* pDir, int nDepth, F&& f) {
  // A false from the callback ends the walk there and is passed up through every level, so no
  // later item is visited.
  for (CKivRezType* pType = pDir->GetFirstType(); pType != nullptr; pType = pType->GetNextType()) {
    if (!IsImageTypeCode(pType->GetTypeCode()))
      continue;
    for (CKivRezItem* pItem = pType->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
      if (!f(pItem))
        return false;
    }
  }
  if (nDepth < kRezMaxDirDepth) {
    for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir()) {
      if (!ForEachImageItem(pSub, nDepth + 1, f))
        return false;
    }
  }
  return true;
}

}  // namespace

CImageSet::~CImageSet() {
  Term();
}

const CKivString* CImageSet::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CImageSet);
}

// Images are terminated before the array frees them. The empty range markers make GetImage answer
// null for every frame, and the set is left unnamed and marked removed.
void CImageSet::Term() {
  for (int32_t i = 0; i < m_Frames.GetCount(); ++i) {
    if (auto* pImage = static_cast<CImage*>(m_Frames.GetAt(i)))
      pImage->Term();
  }
  m_Frames.RemoveAllAndFree();
  m_nFirst = kImageSetEmptyFirst;
  m_nLast = kImageSetEmptyLast;
  m_sName.Clear();
  m_bRemoved = true;
}

bool CImageSet::SetName(const char* pszName) {
  // Refuses null, empty and longer-than-kImageSetNameMax names, and the log shows at most
  // kRefusedNameShown characters of the refused name.
  if (pszName == nullptr || *pszName == '\0' || std::strlen(pszName) > size_t(kImageSetNameMax)) {
    g_Log.Printf("CImageSet::SetName : refused the name \"%s\"\n",
                 Kiv_EscapeLogText(pszName != nullptr ? pszName : "", kRefusedNameShown).c_str());
    return false;
  }
  std::strcpy(m_szName, pszName);
  m_sName = CKivStringIgnoreCase(pszName);
  // Naming clears both the keep flag and the removed mark, so a renamed set is live again.
  m_bKeepWhenEmpty = false;
  m_bRemoved = false;
  return !m_sName.IsEmpty();
}

// A frame that is already held is not free, so adding to it a second time fails rather than
// replacing the first image. Negative and too-large frames also fail.
bool CImageSet::IsFrameFree(int32_t nFrame) const {
  return nFrame >= 0 && nFrame <= kImageMaxFrame && m_Frames.GetAt(nFrame) == nullptr;
}

CImage* CImageSet::Store(CImage* pImage, bool bMade, int32_t nFrame) {
  // A failed create or a failed slot store deletes the image here, so a caller of an add owns
  // nothing after a null answer.
  if (!bMade || !m_Frames.SetAt(pImage, nFrame)) {
    delete pImage;
    return nullptr;
  }
  // The array took its own reference; the slot's is now the one that keeps the image.
  pImage->SetHeapOwned(true);
  pImage->Release();
  // The range only widens: with first 2 and last 5, storing frame 9 makes last 9, while storing
  // frame 4 changes nothing.
  if (nFrame < m_nFirst)
    m_nFirst = nFrame;
  if (nFrame > m_nLast)
    m_nLast = nFrame;
  return pImage;
}

CImage* CImageSet::AddImageBlank(int32_t nWidth, int32_t nHeight, int32_t nFrame, bool bAlpha) {
  if (!IsFrameFree(nFrame))
    return nullptr;
  auto* pImage = new (std::nothrow) CImage(m_pWap, nFrame);
  if (pImage == nullptr)
    return nullptr;
  return Store(pImage, pImage->CreateBlank(nWidth, nHeight, bAlpha), nFrame);
}

CImage* CImageSet::AddImageFromMemory(const uint8_t* pBytes, CKivTexLoader* pLoader, int32_t nFrame, uint32_t nSize) {
  if (!IsFrameFree(nFrame))
    return nullptr;
  auto* pImage = new (std::nothrow) CImage(m_pWap, nFrame);
  if (pImage == nullptr)
    return nullptr;
  // The whole size goes to the loader (never a cut-down copy of it).
  return Store(pImage, pImage->CreateFromMemory(pBytes, pLoader, nSize), nFrame);
}

CImage* CImageSet::AddImageFromMemory2(const uint8_t* pBytes, CKivTexLoader* pLoader, uint32_t nSize, int32_t nFrame,
                                       int32_t nValue) {
  // nValue is not passed on; this is AddImageFromMemory with its arguments in another order.
  return AddImageFromMemory(pBytes, pLoader, nFrame, nSize);
}

CImage* CImageSet::AddImageFromFile(const char* pszFileName, int32_t nFrame, int32_t nValue) {
  if (!IsFrameFree(nFrame))
    return nullptr;
  auto* pImage = new (std::nothrow) CImage(m_pWap, nFrame);
  if (pImage == nullptr)
    return nullptr;
  return Store(pImage, pImage->CreateFromFile(pszFileName, nValue), nFrame);
}

CImage* CImageSet::AddImageFromRezItem(CKivRezItem* pItem, int32_t nFrame, int32_t nValue, bool bLoadLater) {
  if (!IsFrameFree(nFrame))
    return nullptr;
  auto* pImage = new (std::nothrow) CImage(m_pWap, nFrame);
  if (pImage == nullptr)
    return nullptr;
  return Store(pImage, pImage->CreateFromRezItem(pItem, nValue, bLoadLater), nFrame);
}

int32_t CImageSet::AddFramesFromRezDir(CKivRezDir* pDir) {
  if (pDir == nullptr)
    return 0;
  // The flags read as 0 without a scene, which also keeps the hook call below from being reached
  // with a null m_pWap.
  const uint32_t uSceneFlags = m_pWap != nullptr ? m_pWap->m_uWapFlags : 0;
  int32_t nCount = 0;
  for (CKivRezType* pType = pDir->GetFirstType(); pType != nullptr; pType = pType->GetNextType()) {
    // Only this directory's own items are read, of every type. A later item naming a frame already
    // held is refused by IsFrameFree and skipped, so the first item for each frame wins.
    for (CKivRezItem* pItem = pType->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
      const char* pszName = pItem->GetName().c_str();
      const int32_t nFrame = Kiv_FrameNumberFromName(pszName);
      if (nFrame < 0) {
        g_Log.Printf("CImageSet::AddFramesFromRezDir : frame number of \"%s\" is too large\n",
                     Kiv_EscapeLogText(pszName).c_str());
        continue;
      }
      // The scene flag loads every texture at once. Otherwise an item asks for that with flag bit
      // 1, a load-later marker in its name overrules the flag, and every other item waits for
      // first use.
      const bool bLoadNow =
          (uSceneFlags & kWapFlagLoadTexturesAtOnce) != 0 ||
          ((pItem->GetAttrFlags() & kImageItemFlagLoadNow) != 0 && !Kiv_NameHasLoadLaterMarker(pszName));
      CImage* pImage = AddImageFromRezItem(pItem, nFrame, 1, !bLoadNow);
      if (pImage == nullptr)
        continue;
      ++nCount;
      // The hook sees only images whose texture was made here, so deferred frames run no hook.
      if ((uSceneFlags & kWapFlagHookEveryImage) != 0 && pImage->GetTexture() != nullptr)
        m_pWap->RunImageLoadedHook(pItem);
      if ((uSceneFlags & kWapFlagFirstImageOnly) != 0)
        return nCount;
    }
  }
  return nCount;
}

CImage* CImageSet::AddFrameFromRezDir(CKivRezDir* pDir, int32_t nFrame, int32_t nValue) {
  if (pDir == nullptr)
    return nullptr;
  CKivRezItem* pItem = FindFrameItem(pDir, nFrame, false, 0);
  return pItem != nullptr ? AddImageFromRezItem(pItem, nFrame, nValue, false) : nullptr;
}

CImage* CImageSet::LoadFrameOnDemand(int32_t nFrame, CKivRezMgr* pRezMgr, const char* pszDirPath) {
  // A held frame is answered without touching the archive. A negative frame goes on to the search,
  // and IsFrameFree then refuses it.
  if (nFrame >= 0 && m_Frames.GetAt(nFrame) != nullptr)
    return static_cast<CImage*>(m_Frames.GetAt(nFrame));
  if (pRezMgr == nullptr || pszDirPath == nullptr || pRezMgr->GetRootDir() == nullptr)
    return nullptr;
  CKivRezDir* pDir = pRezMgr->GetRootDir()->FindDir(pszDirPath);
  if (pDir == nullptr)
    return nullptr;
  CKivRezItem* pItem = FindFrameItem(pDir, nFrame, true, 0);
  if (pItem == nullptr)
    return nullptr;
  // Subdirectories were searched too; a no-transparency marker in the found item's name picks
  // value 0 instead of 1.
  const int32_t nValue = Kiv_NameHasNoTransparencyMarker(pItem->GetName().c_str()) ? 0 : 1;
  return AddImageFromRezItem(pItem, nFrame, nValue, false);
}

CImage* CImageSet::GetImage(int32_t nFrame) {
  if (nFrame < m_nFirst || nFrame > m_nLast)
    return nullptr;
  const int32_t nIndex = nFrame < 0 ? 0 : nFrame;
  // Frames between first and last exist as slots, so the array grows to reach them.
  if (nIndex >= m_Frames.GetCount() && !m_Frames.SetCount(nIndex + 1))
    return nullptr;
  return static_cast<CImage*>(m_Frames.GetAt(nIndex));
}

int32_t CImageSet::CountImages() const {
  int32_t nCount = 0;
  // Only slots within first..last that also lie inside the array are counted, starting at 0 when
  // first is negative.
  for (int32_t i = std::max(m_nFirst, 0); i <= m_nLast && i < m_Frames.GetCount(); ++i) {
    if (m_Frames.GetAt(i) != nullptr)
      ++nCount;
  }
  return nCount;
}

int32_t CImageSet::CountLoadedImages() const {
  int32_t nCount = 0;
  // The whole array is counted by texture, so images still waiting for first use are not counted.
  for (int32_t i = 0; i < m_Frames.GetCount(); ++i) {
    auto* pImage = static_cast<CImage*>(m_Frames.GetAt(i));
    if (pImage != nullptr && pImage->GetTexture() != nullptr)
      ++nCount;
  }
  return nCount;
}

// Images keep their items, their slots and the range, so the next use loads each one again.
void CImageSet::UnloadImages() {
  for (int32_t i = 0; i < m_Frames.GetCount(); ++i) {
    if (auto* pImage = static_cast<CImage*>(m_Frames.GetAt(i)))
      pImage->Unload();
  }
}

int64_t CImageSet::ReleasePixelsIdleSince(int64_t nTime) {
  int64_t nBytes = 0;
  for (int32_t i = 0; i < m_Frames.GetCount(); ++i) {
    if (auto* pImage = static_cast<CImage*>(m_Frames.GetAt(i)))
      nBytes += pImage->ReleasePixelsIdleSince(nTime);
  }
  return nBytes;
}

bool CImageSet::FrameHook1(int32_t nValue, int32_t nFrame, intptr_t nArg) {
  CImage* pImage = GetImage(nFrame);
  return pImage != nullptr && pImage->ImageHook1(nArg);
}

bool CImageSet::FrameReload(int32_t nValue, int32_t nFrame, intptr_t nArg) {
  CImage* pImage = GetImage(nFrame);
  return pImage != nullptr && pImage->Reload();
}

bool CImageSet::FrameReloadFromFile(int32_t nValue, int32_t nFrame, const char* pszFileName) {
  CImage* pImage = GetImage(nFrame);
  if (pImage == nullptr)
    return false;
  // The old texture pointer is dropped, not freed, before the reload, so the reload starts without
  // a texture.
  pImage->ForgetTexture();
  return pImage->ReloadFromFile(pszFileName, nValue);
}

bool CImageSet::FrameReloadFromRezItem(int32_t nValue, int32_t nFrame, CKivRezItem* pItem) {
  CImage* pImage = GetImage(nFrame);
  if (pImage == nullptr)
    return false;
  pImage->ForgetTexture();
  return pImage->ReloadFromRezItem(pItem, nValue);
}

int32_t CImageSet::WalkReload(CKivRezDir* pDir, bool bRecreate) {
  if (pDir == nullptr)
    return -1;
  int32_t nHandled = 0;
  const bool bAll = ForEachImageItem(pDir, 0, [&](CKivRezItem* pItem) {
    const int32_t nFrame = Kiv_FrameNumberFromName(pItem->GetName().c_str());
    // Items outside the set's range, or naming an empty slot, are passed over and count neither as
    // handled nor as failed.
    if (nFrame < m_nFirst || nFrame > m_nLast)
      return true;
    CImage* pImage = GetImage(nFrame);
    if (pImage == nullptr)
      return true;
    bool bOk;
    if (bRecreate) {
      // The old texture is forgotten, not freed: a device that lost it has already let it go.
      pImage->ForgetTexture();
      bOk = pImage->ReloadFromRezItem(pItem, 1);
    } else {
      bOk = pImage->Reload();
    }
    if (!bOk)
      return false;
    ++nHandled;
    return true;
  });
  // Every held image must have been handled: a set of three images whose directory yields only two
  // answers -1 even when both of those succeeded.
  if (!bAll || nHandled < CountImages())
    return -1;
  return nHandled;
}

int32_t CImageSet::ReloadFromRezDir(CKivRezDir* pDir) {
  return WalkReload(pDir, false);
}

int32_t CImageSet::RecreateFromRezDir(CKivRezDir* pDir) {
  return WalkReload(pDir, true);
}
