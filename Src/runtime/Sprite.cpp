// Sprites: frame operations over image sets, drawing the current image, animation programs, multi-sprites.
#include "Src/runtime/Sprite.h"

#include <algorithm>
#include <limits>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIntRange.h"
#include "Src/core/KivIterator.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"

// ---------------------------------------------------------------------------------------------------------
// CSprite

CSprite::CSprite(int32_t nId, uint32_t uCreationFlags, CKivWap* pWap)
    : CDynamic(uCreationFlags, pWap, nId), m_AniProg(pWap, nId, uCreationFlags) {}

// The set reference is given back through ClearImageSet before the animation program is
// terminated.
CSprite::~CSprite() {
  ClearImageSet();
  m_AniProg.Term();
}

const CKivString* CSprite::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CSprite);
}

// The animation program is tied to this sprite before the base Init runs. It reports once only
// when the scene has kWapFlagAniReportOnce set, and stays off without a scene. The result is
// whatever CDynamic::Init answers.
bool CSprite::Init(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate) {
  const bool bReportOnce = m_pWap != nullptr && (m_pWap->m_uWapFlags & kWapFlagAniReportOnce) != 0;
  m_AniProg.Setup(this, bReportOnce);
  m_nSpareValue = 0;
  return CDynamic::Init(x, y, z, pTemplate);
}

void CSprite::Term() {
  m_nSpareFrame = -1;
  ClearImageSet();
  CDynamic::Term();
}

// The new set gains its reference before the old one loses its own. Passing the set already held
// therefore never drops it to zero in between. Null simply gives up the current set.
void CSprite::HoldSet(CImageSet* pSet) {
  if (pSet != nullptr)
    pSet->AddRef();
  if (m_pImageSet != nullptr)
    m_pImageSet->Release();
  m_pImageSet = pSet;
}

// This has a side effect: a set found removed is cleared, so frame becomes -1 and image null.
// Every frame operation calls this first and then stops.
bool CSprite::HasLiveSet() {
  if (m_pImageSet == nullptr)
    return false;
  if (m_pImageSet->IsRemoved()) {
    // The set went away under the sprite: its images are gone, so nothing of it may be shown.
    ClearImageSet();
    return false;
  }
  return true;
}

// The caller must hold a set. Every caller either passed HasLiveSet or has just held a non-null
// set.
CImage* CSprite::ImageAt(int32_t nFrame) {
  return m_pImageSet->GetImage(nFrame);
}

bool CSprite::Draw(CPage* pPage) {
  if (!HasLiveSet() || m_pImage == nullptr)
    return false;
  return m_pImage->Draw(this, pPage);
}

// A null or removed set is ignored, and the current set, frame and image are kept. The frame is
// not checked, so a frame outside the set leaves the image null.
void CSprite::SetImageSet(CImageSet* pSet, int32_t nFrame) {
  if (pSet == nullptr || pSet->IsRemoved())
    return;
  HoldSet(pSet);
  m_nFrame = nFrame;
  m_pImage = ImageAt(nFrame);
}

void CSprite::SetFrame(int32_t nFrame) {
  if (!HasLiveSet())
    return;
  m_nFrame = nFrame;
  m_pImage = ImageAt(nFrame);
}

// Example: a set with first frame 3 and last frame 5, at frame 5. ImageAt(6) answers null, so the
// frame goes round to 3 with its image.
void CSprite::NextFrame() {
  if (!HasLiveSet())
    return;
  // A frame at the end of the int32 range has no next one: the step goes round to the first.
  m_pImage = m_nFrame < std::numeric_limits<int32_t>::max() ? ImageAt(++m_nFrame) : nullptr;
  if (m_pImage == nullptr) {
    m_nFrame = m_pImageSet->GetFirst();
    m_pImage = ImageAt(m_nFrame);
  }
}

// Example: first 3, last 5, at frame 3 gives 5. Any other frame just steps down by one.
void CSprite::PrevFrame() {
  if (!HasLiveSet())
    return;
  if (m_nFrame == m_pImageSet->GetFirst())
    m_nFrame = m_pImageSet->GetLast();
  else
    --m_nFrame;
  m_pImage = ImageAt(m_nFrame);
}

void CSprite::FirstFrame() {
  if (!HasLiveSet())
    return;
  m_nFrame = m_pImageSet->GetFirst();
  m_pImage = ImageAt(m_nFrame);
}

void CSprite::LastFrame() {
  if (!HasLiveSet())
    return;
  m_nFrame = m_pImageSet->GetLast();
  m_pImage = ImageAt(m_nFrame);
}

// The sum is widened to 64 bits before clamping, so a large n cannot overflow. Example: frame 4, n
// 10, last 5: ImageAt(14) is null, so the sprite stops on frame 5.
void CSprite::ForwardFrames(int32_t n) {
  if (!HasLiveSet())
    return;
  // A frame past the int32 range is past the last one: held at the range's end, it finds no image.
  m_nFrame = Kiv_ClampToInt32(int64_t{m_nFrame} + n);
  m_pImage = ImageAt(m_nFrame);
  if (m_pImage == nullptr)
    LastFrame();
}

// Mirrors ForwardFrames. A frame with no image falls back to the set's first frame. Example: first
// 3, frame 4, n 10 gives frame 3.
void CSprite::BackFrames(int32_t n) {
  if (!HasLiveSet())
    return;
  m_nFrame = Kiv_ClampToInt32(int64_t{m_nFrame} - n);
  m_pImage = ImageAt(m_nFrame);
  if (m_pImage == nullptr)
    FirstFrame();
}

// Both frame fields return to -1, the set's reference is released and nothing is left to draw.
void CSprite::ClearImageSet() {
  m_nSpareFrame = -1;
  m_nFrame = -1;
  HoldSet(nullptr);
  m_pImage = nullptr;
}

// The lookup also receives the currently held set. Frame is set through SetFrame, so a frame the
// set lacks leaves the image null.
void CSprite::SetImageSetByName(const char* pszName, int32_t nFrame) {
  CImageMgr* pMgr = m_pWap != nullptr ? m_pWap->m_pImageMgr : nullptr;
  CImageSet* pSet = pMgr != nullptr ? pMgr->FindImageSet(pszName, m_pImageSet) : nullptr;
  if (pSet == nullptr) {
    // The set is forgotten while frame and image stay; with no set nothing is drawn from them.
    HoldSet(nullptr);
    m_pImage = nullptr;
    return;
  }
  HoldSet(pSet);
  SetFrame(nFrame);
}

// The set is looked up here only to learn its first frame. When it is not found, 0 is passed, and
// the second lookup fails in the same way, forgetting the set.
void CSprite::SetImageSetByNameFirst(const char* pszName) {
  CImageMgr* pMgr = m_pWap != nullptr ? m_pWap->m_pImageMgr : nullptr;
  CImageSet* pSet = pMgr != nullptr ? pMgr->FindImageSet(pszName, m_pImageSet) : nullptr;
  SetImageSetByName(pszName, pSet != nullptr ? pSet->GetFirst() : 0);
}

// Fails without a scene, without an animation manager, or for an unknown name; otherwise starts it
// and answers true.
bool CSprite::StartAniByName(const char* pszName) {
  CAniMgr* pMgr = m_pWap != nullptr ? m_pWap->m_pAniMgr : nullptr;
  CAni* pAni = pMgr != nullptr ? pMgr->FindAni(pszName) : nullptr;
  if (pAni == nullptr)
    return false;
  StartAni(pAni);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// CMultiSprite

CMultiSprite::~CMultiSprite() {
  RemoveAllChildren();
  delete m_pChildIterator;
}

const CKivString* CMultiSprite::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CMultiSprite);
}

// Children from an earlier use are dropped first. This goes straight to CDynamic::Init, so
// CSprite::Init's animation set-up and spare reset are not run here.
bool CMultiSprite::Init(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate) {
  RemoveAllChildren();
  return CDynamic::Init(x, y, z, pTemplate);
}

// The iterator is deleted again after RemoveAllChildren has nulled it, which is harmless. Children
// go before the multi-sprite's own set and base state.
void CMultiSprite::Term() {
  RemoveAllChildren();
  delete m_pChildIterator;
  m_pChildIterator = nullptr;
  m_nSpareFrame = -1;
  ClearImageSet();
  CDynamic::Term();
}

// Children all carry kMultiSpriteChildId and no creation flags. A child whose Init fails is
// deleted here. With kDynFlagRunOnCreate, its logic runs once as soon as it joins the list.
CSprite* CMultiSprite::AddChild(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate) {
  auto* pChild = new (std::nothrow) CSprite(kMultiSpriteChildId, 0, m_pWap);
  if (pChild == nullptr)
    return nullptr;
  if (!pChild->Init(x, y, z, pTemplate)) {
    delete pChild;
    return nullptr;
  }
  if (!m_Children.AddOwned(pChild))
    return nullptr;
  if (pChild->HasWapFlags(kDynFlagRunOnCreate) && pChild->m_pLogic != nullptr)
    pChild->m_pLogic->Call(pChild);
  return pChild;
}

// Deleting the iterator before emptying the list means no walk is left pointing at freed entries.
void CMultiSprite::RemoveAllChildren() {
  // The iterator may point into the list; it goes with the children.
  delete m_pChildIterator;
  m_pChildIterator = nullptr;
  m_Children.RemoveAll();
}

// Counts every child, including those with no logic, in list order.
int32_t CMultiSprite::RunChildLogics() {
  int32_t nCount = 0;
  for (CKivCollectionList::CElem* pElem = m_Children.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pChild = static_cast<CSprite*>(pElem->m_pObject);
    if (pChild->m_pLogic != nullptr)
      pChild->m_pLogic->Call(pChild);
    ++nCount;
  }
  return nCount;
}

// Each call replaces the previous walk with a fresh iterator, which the multi-sprite owns until
// the next call, RemoveAllChildren or Term.
CSprite* CMultiSprite::GetFirstChild() {
  delete m_pChildIterator;
  m_pChildIterator = m_Children.NewIteratorList();
  if (m_pChildIterator == nullptr || !m_pChildIterator->HasMore())
    return nullptr;
  return static_cast<CSprite*>(m_pChildIterator->Next());
}

// Only the children are drawn, never the multi-sprite's own image. Answers true whatever each
// child answers.
bool CMultiSprite::Draw(CPage* pPage) {
  for (CKivCollectionList::CElem* pElem = m_Children.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    static_cast<CSprite*>(pElem->m_pObject)->Draw(pPage);
  return true;
}

// SavePrevPos, Hook5 and Hook6 each only forward to every child in list order.
void CMultiSprite::SavePrevPos() {
  for (CKivCollectionList::CElem* pElem = m_Children.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    static_cast<CSprite*>(pElem->m_pObject)->SavePrevPos();
}

void CMultiSprite::Hook5() {
  for (CKivCollectionList::CElem* pElem = m_Children.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    static_cast<CSprite*>(pElem->m_pObject)->Hook5();
}

void CMultiSprite::Hook6() {
  for (CKivCollectionList::CElem* pElem = m_Children.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    static_cast<CSprite*>(pElem->m_pObject)->Hook6();
}
