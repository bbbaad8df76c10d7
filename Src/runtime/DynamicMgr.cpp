// The dynamic-object manager: insertion in z order, the per-frame update with deferred deletion and re-sorting,
// drawing, searches, teardown and the collision pass.
#include "Src/runtime/DynamicMgr.h"

#include <cstdint>
#include <iterator>
#include <utility>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIterator.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/Logic.h"
#include "platform/os/Clock.h"

uint32_t g_WapFrameTime = 0;
uint32_t g_WapFrameDelta = 0;
bool g_bWapFrameTimeSet = false;

namespace {

// A serial map takes eight times its bins once it holds twice as many pairs as bins.
constexpr uint32_t kSerialMapLoad = 2;
constexpr uint32_t kSerialMapGrowth = 8;

CDynamic* ObjectOf(const CKivCollectionList::CElem* pElem) {
  return static_cast<CDynamic*>(pElem->m_pObject);
}

bool IsSpriteKind(const CDynamic* pObject) {
  const int32_t nType = pObject->GetType();
  return nType == kWapTypeSprite || nType == kWapTypeMultiSprite;
}

// Wrapping subtraction: hit points are the game's numbers and must not overflow into undefined behaviour.
int32_t SubtractWrapping(int32_t nValue, int32_t nAmount) {
  return static_cast<int32_t>(static_cast<uint32_t>(nValue) - static_cast<uint32_t>(nAmount));
}

// Runs the hurt rule for O hurt by H.
void Hurt(CDynamic* pObject, CDynamic* pHurter) {
  if (pObject->HasWapFlags(kDynFlagHitPoints)) {
    int32_t& nHitPoints = pObject->m_nUser[kDynUserHitPoints];
    nHitPoints = SubtractWrapping(nHitPoints, pHurter->GetPower());
    // The logic sees the state on its next call.
    if (nHitPoints <= 0 && pObject->m_pLogic != nullptr)
      pObject->m_pLogic->m_nState = kLogicStateNoHitPoints;
  } else if (pObject->m_pHurtLogic != nullptr) {
    pObject->m_pHurtPartner = pHurter;
    pObject->m_pHurtLogic->Call(pObject);
  }
}

// The hitter's area against the target's body.
void HitOnce(CDynamic* pHitter, CDynamic* pTarget) {
  if (pTarget->HasWapFlags(kDynFlagBodyImmune) || pHitter->HasWapFlags(kDynFlagHitsNothing))
    return;
  const bool bHurt = (pHitter->m_uKindMask & pTarget->m_uHurtByMask) != 0;
  const bool bScore = (pHitter->m_uHitsMask & pTarget->m_uKindMask) != 0;
  if (!(bHurt || bScore) || !CDynamicMgr::BoxesOverlap(pHitter, pTarget))
    return;
  if (bScore) {
    pHitter->m_pHitPartner = pTarget;
    if (pHitter->m_pHitLogic != nullptr)
      pHitter->m_pHitLogic->Call(pHitter);
  }
  if (bHurt)
    Hurt(pTarget, pHitter);
}

}  // namespace

CDynamicMgr::CDynamicMgr(CKivWap* pWap, int32_t nId) : CWapObj(pWap, nId, 0) {}

CDynamicMgr::~CDynamicMgr() {
  m_bWalking = false;
  Clear();
  delete m_pIterator;
  m_pIterator = nullptr;
}

const CKivString* CDynamicMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CDynamicMgr);
}

bool CDynamicMgr::IsReady() const {
  return m_pWap != nullptr && m_pWap->m_bReady;
}

CDynamic* CDynamicMgr::FindListed(uint32_t uSerial) const {
  const auto it = m_Listed.find(uSerial);
  return it != m_Listed.end() ? it->second : nullptr;
}

bool CDynamicMgr::AddDynamic(CDynamic* pObject, bool bAddToMaps) {
  if (pObject == nullptr || pObject->HasWapFlags(kDynFlagUnmanaged) || pObject->m_pMgrElem != nullptr)
    return false;
  if (bAddToMaps) {
    GrowSerialMap(&m_SerialMap1);
    GrowSerialMap(&m_SerialMap2);
    m_SerialMap1.Add(&pObject->m_SerialKey, pObject);
    m_SerialMap2.Add(&pObject->m_SerialKey, pObject);
  }
  if (!LinkInOrder(pObject)) {
    RemoveFromMaps(pObject);
    return false;
  }
  return true;
}

CKivCollectionList::CElem* CDynamicMgr::WalkForAnchor(int32_t z) const {
  CKivCollectionList::CElem* pAnchor = m_List.GetHeadElem();
  while (pAnchor != nullptr) {
    const CDynamic* pOther = ObjectOf(pAnchor);
    if (pOther->m_nZ > z && !pOther->HasWapFlags(kDynFlagResort))
      break;
    pAnchor = pAnchor->m_pNext;
  }
  return pAnchor;
}

CDynamicMgr::ZIndex::iterator CDynamicMgr::FirstBucketAbove(int32_t z) {
  // Objects mostly arrive at the highest z so far (or at one z): no search for them.
  if (m_ZIndex.empty() || m_ZIndex.rbegin()->first <= z)
    return m_ZIndex.end();
  return m_ZIndex.upper_bound(z);
}

bool CDynamicMgr::FindAnchor(int32_t z, CKivCollectionList::CElem** ppAnchor, ZIndex::iterator* pAbove) {
  auto it = FirstBucketAbove(z);
  while (it != m_ZIndex.end()) {
    CDynamic* pHead = it->second.pHead;
    if (pHead->HasWapFlags(kDynFlagResort)) {
      // Flagged for re-sorting since it was indexed: no anchor; it comes back with its re-sort.
      UnindexZ(pHead);
      it = m_ZIndex.upper_bound(z);
      continue;
    }
    if (pHead->m_nZ != pHead->m_nPlacedZ) {
      DropZIndex();
      return false;
    }
    *ppAnchor = pHead->m_pMgrElem;
    *pAbove = it;
    return true;
  }
  *ppAnchor = nullptr;
  *pAbove = it;
  return true;
}

bool CDynamicMgr::LinkInOrder(CDynamic* pObject) {
  CKivCollectionList::CElem* pAnchor = nullptr;
  ZIndex::iterator itAbove;
  if (m_bZIndexDropped || !FindAnchor(pObject->m_nZ, &pAnchor, &itAbove))
    pAnchor = WalkForAnchor(pObject->m_nZ);
  CKivCollectionList::CElem* pElem = nullptr;
  const bool bAdded =
      pAnchor != nullptr ? m_List.InsertBeforeElemEx(pObject, pAnchor, &pElem) : m_List.AddTailEx(pObject, &pElem);
  if (!bAdded)
    return false;
  pObject->m_pMgrElem = pElem;
  m_Listed[pObject->GetSerial()] = pObject;
  if (!m_bZIndexDropped && !pObject->HasWapFlags(kDynFlagResort))
    IndexZ(pObject, itAbove);
  return true;
}

void CDynamicMgr::IndexZ(CDynamic* pObject, ZIndex::iterator itAbove) {
  // The object's bucket is the one just below the first bucket above its z, or a new one there.
  auto it = itAbove;
  if (it == m_ZIndex.begin() || std::prev(it)->first != pObject->m_nZ)
    it = m_ZIndex.emplace_hint(itAbove, pObject->m_nZ, ZBucket{});
  else
    --it;
  // The object went in behind every indexed object of its z, so it ends its bucket.
  ZBucket& bucket = it->second;
  pObject->m_bZIndexed = true;
  pObject->m_nPlacedZ = pObject->m_nZ;
  pObject->m_pZPrev = bucket.pTail;
  pObject->m_pZNext = nullptr;
  if (bucket.pTail != nullptr)
    bucket.pTail->m_pZNext = pObject;
  else
    bucket.pHead = pObject;
  bucket.pTail = pObject;
}

void CDynamicMgr::UnindexZ(CDynamic* pObject) {
  if (!pObject->m_bZIndexed)
    return;
  const auto it = m_ZIndex.find(pObject->m_nPlacedZ);
  ZBucket& bucket = it->second;
  if (pObject->m_pZPrev != nullptr)
    pObject->m_pZPrev->m_pZNext = pObject->m_pZNext;
  else
    bucket.pHead = pObject->m_pZNext;
  if (pObject->m_pZNext != nullptr)
    pObject->m_pZNext->m_pZPrev = pObject->m_pZPrev;
  else
    bucket.pTail = pObject->m_pZPrev;
  if (bucket.pHead == nullptr)
    m_ZIndex.erase(it);
  pObject->m_bZIndexed = false;
  pObject->m_pZPrev = nullptr;
  pObject->m_pZNext = nullptr;
}

void CDynamicMgr::DropZIndex() {
  for (auto& entry : m_ZIndex) {
    CDynamic* pObject = entry.second.pHead;
    while (pObject != nullptr) {
      CDynamic* pNext = pObject->m_pZNext;
      pObject->m_bZIndexed = false;
      pObject->m_pZPrev = nullptr;
      pObject->m_pZNext = nullptr;
      pObject = pNext;
    }
  }
  m_ZIndex.clear();
  m_bZIndexDropped = true;
}

void CDynamicMgr::RebuildZIndex() {
  // Only a list whose objects (those not waiting to be re-sorted) ascend in z can be indexed again.
  bool bFirst = true;
  int32_t nLastZ = 0;
  for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    const CDynamic* pObject = ObjectOf(pElem);
    if (pObject->HasWapFlags(kDynFlagResort))
      continue;
    if (!bFirst && pObject->m_nZ < nLastZ)
      return;
    bFirst = false;
    nLastZ = pObject->m_nZ;
  }
  m_bZIndexDropped = false;
  for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    if (!ObjectOf(pElem)->HasWapFlags(kDynFlagResort))
      IndexZ(ObjectOf(pElem), m_ZIndex.end());  // in ascending z: each bucket is the last so far
}

void CDynamicMgr::Unlink(CDynamic* pObject) {
  if (pObject->m_pMgrElem == nullptr)
    return;
  // The manager's iterator may stand on the element: it goes rather than dangle.
  delete m_pIterator;
  m_pIterator = nullptr;
  CKivCollectionList::CElem* pElem = pObject->m_pMgrElem;
  pObject->m_pMgrElem = nullptr;
  m_Listed.erase(pObject->GetSerial());
  UnindexZ(pObject);
  m_List.UnlinkElem(pElem);
}

void CDynamicMgr::RemoveFromMaps(CDynamic* pObject) {
  m_SerialMap2.Remove(&pObject->m_SerialKey);
  m_SerialMap1.Remove(&pObject->m_SerialKey);
}

void CDynamicMgr::GrowSerialMap(CKivCollectionMapHash* pMap) {
  const uint32_t nBins = pMap->GetBinCount();
  if (static_cast<uint32_t>(pMap->GetCount()) < kSerialMapLoad * nBins || nBins > UINT32_MAX / kSerialMapGrowth)
    return;
  // Bins are only set on an empty map: take the pairs out (holding them meanwhile) and put them back.
  std::vector<std::pair<CKivObject*, CKivObject*>> pairs;
  pairs.reserve(static_cast<size_t>(pMap->GetCount()));
  CKivCollectionMapHash::CHashElemList* pBins = pMap->GetBins();
  for (uint32_t i = 0; pBins != nullptr && i < nBins; ++i) {
    for (CKivCollectionMapHash::CHashElem* pElem = pBins[i].m_pFirst; pElem != nullptr; pElem = pElem->m_pNext) {
      pElem->m_pKey->AddRef();
      if (pElem->m_pValue != nullptr)
        pElem->m_pValue->AddRef();
      pairs.emplace_back(pElem->m_pKey, pElem->m_pValue);
    }
  }
  pMap->RemoveAll();
  pMap->SetBinCount(nBins * kSerialMapGrowth);
  for (const auto& pair : pairs) {
    pMap->Add(pair.first, pair.second);
    pair.first->Release();
    if (pair.second != nullptr)
      pair.second->Release();
  }
}

void CDynamicMgr::DestroyObject(CDynamic* pObject, bool bFromMaps) {
  pObject->m_bDeleting = true;
  if (pObject->HasWapFlags(kDynFlagDeathCall) && Kiv_IsValidObject(pObject->m_pLogic)) {
    pObject->m_pLogic->m_nState = kLogicStateDeleting;
    pObject->m_pLogic->Call(pObject);
  }
  // Whether the object is listed is the manager's own record, not the flag word, which a loaded record or
  // the game may have changed since the object was added.
  Unlink(pObject);
  if (bFromMaps)
    RemoveFromMaps(pObject);
  delete pObject;
}

void CDynamicMgr::DeleteDynamic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_bDeleting)
    return;
  if (m_bWalking && pObject->m_pMgrElem != nullptr) {
    // Destroying now would pull the list from under the walk; it goes with the update's deletions.
    pObject->AddWapFlags(kDynFlagDelete);
    m_DeleteSerials.push_back(pObject->GetSerial());
    return;
  }
  DestroyObject(pObject, true);
}

void CDynamicMgr::RunDeletions() {
  for (size_t i = 0; i < m_DeleteSerials.size(); ++i) {
    CDynamic* pObject = FindListed(m_DeleteSerials[i]);
    if (pObject != nullptr)
      DeleteDynamic(pObject);
  }
  m_DeleteSerials.clear();
}

void CDynamicMgr::DeleteFlaggedNow() {
  if (m_bWalking)
    return;
  std::vector<uint32_t> serials;
  for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    if (ObjectOf(pElem)->HasWapFlags(kDynFlagDelete))
      serials.push_back(ObjectOf(pElem)->GetSerial());
  for (uint32_t uSerial : serials) {
    CDynamic* pObject = FindListed(uSerial);
    if (pObject != nullptr && !pObject->m_bDeleting)
      DestroyObject(pObject, true);
  }
}

void CDynamicMgr::Clear() {
  if (m_bWalking) {
    // Asked for from a logic: everything goes once the walk is over.
    for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
      ObjectOf(pElem)->AddWapFlags(kDynFlagDelete);
      m_DeleteSerials.push_back(ObjectOf(pElem)->GetSerial());
    }
    return;
  }
  m_nLayerZ = kNoLayerZ;
  m_SerialMap1.RemoveAll();
  m_SerialMap2.RemoveAll();
  while (CKivCollectionList::CElem* pElem = m_List.GetHeadElem()) {
    CDynamic* pObject = ObjectOf(pElem);
    if (pObject->m_bDeleting)
      Unlink(pObject);  // its own deletion, further up the stack, destroys it
    else
      DestroyObject(pObject, false);
  }
  delete m_pIterator;
  m_pIterator = nullptr;
  m_ZIndex.clear();
  m_bZIndexDropped = false;
}

void CDynamicMgr::Resort(const std::vector<uint32_t>& serials) {
  for (uint32_t uSerial : serials) {
    CDynamic* pObject = FindListed(uSerial);
    if (pObject == nullptr || pObject->m_bDeleting)
      continue;
    pObject->ClearWapFlags(kDynFlagResort);
    pObject->AddRef();  // kept alive while it is out of the list
    Unlink(pObject);
    const bool bLinked = LinkInOrder(pObject);
    pObject->Release();
    if (!bLinked) {
      RemoveFromMaps(pObject);
      delete pObject;
    }
  }
}

void CDynamicMgr::Update(bool bSetTime) {
  if (m_bWalking)
    return;
  if (bSetTime) {
    const uint32_t uNow = plat::GetTickMs();
    // The first frame has nothing to measure from: its delta is 0, not the whole clock value.
    g_WapFrameDelta = g_bWapFrameTimeSet ? uNow - g_WapFrameTime : 0;
    g_WapFrameTime = uNow;
    g_bWapFrameTimeSet = true;
  }
  const bool bClamp = m_pWap != nullptr && (m_pWap->m_uWapFlags & kWapFlagClampDelta) != 0;
  m_DeleteSerials.clear();
  m_ResortSerials.clear();
  m_bWalking = true;
  CKivCollectionList::CElem* pElem = m_List.GetHeadElem();
  while (pElem != nullptr) {
    // The following element is taken first: a logic may insert objects but never unlinks one meanwhile.
    CKivCollectionList::CElem* pNextElem = pElem->m_pNext;
    CDynamic* pObject = ObjectOf(pElem);
    CLogic* pLogic = pObject->m_pLogic;
    bool bCall = pLogic != nullptr;
    if (bCall && pLogic->m_uDelay > 0) {
      uint32_t uDelta = g_WapFrameDelta;
      if (bClamp && uDelta > kWapClampedDeltaMs)
        uDelta = kWapClampedDeltaMs;
      if (uDelta < pLogic->m_uDelay) {
        pLogic->m_uDelay -= uDelta;
        bCall = false;
      } else {
        pLogic->m_uDelay = 0;
      }
    }
    if (bCall && pLogic->m_uSkipCount > 0) {
      --pLogic->m_uSkipCount;
      bCall = false;
    }
    if (bCall)
      pLogic->Call(pObject);
    if (!pObject->HasWapFlags(kDynFlagDelete | kDynFlagResort) && !m_bZIndexDropped &&
        (!pObject->m_bZIndexed || pObject->m_nZ != pObject->m_nPlacedZ))
      DropZIndex();  // its z changed, or its re-sort flag went, without a re-sort
    if (pObject->HasWapFlags(kDynFlagDelete)) {
      if (m_DeleteSerials.size() == m_DeleteSerials.capacity())
        m_DeleteSerials.reserve(m_DeleteSerials.size() + kDynamicMgrArrayStep);
      m_DeleteSerials.push_back(pObject->GetSerial());
    } else if (pObject->HasWapFlags(kDynFlagResort)) {
      if (m_ResortSerials.size() == m_ResortSerials.capacity())
        m_ResortSerials.reserve(m_ResortSerials.size() + kDynamicMgrArrayStep);
      m_ResortSerials.push_back(pObject->GetSerial());
    }
    pElem = pNextElem;
  }
  m_bWalking = false;
  RunDeletions();
  if (!m_ResortSerials.empty()) {
    std::vector<uint32_t> serials;
    serials.swap(m_ResortSerials);
    Resort(serials);
  }
  if (m_bZIndexDropped)
    RebuildZIndex();
}

void CDynamicMgr::Draw(CPage* pPage) {
  bool bMarked = m_nLayerZ == kNoLayerZ || pPage == nullptr || pPage->GetId() != kPageIdScreen;
  for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    CDynamic* pObject = ObjectOf(pElem);
    if (!bMarked && pObject->m_nZ >= m_nLayerZ) {
      bMarked = true;
      CKivWap* pWap = GetWap();
      if (pWap != nullptr && pWap->m_pDisplayMgr != nullptr)
        if (CKivDisplayRenderViewFrame* pFrame = pWap->m_pDisplayMgr->GetRenderViewFrame())
          pFrame->MarkLayer();
    }
    pObject->Draw(pPage);
  }
}

void CDynamicMgr::RenderPasses() {
  for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    if (!IsSpriteKind(ObjectOf(pElem)))
      ObjectOf(pElem)->RenderPass();
}

void CDynamicMgr::SavePrevPositions(intptr_t nValue1, intptr_t nValue2) {
  for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    ObjectOf(pElem)->SavePrevPos();
}

void CDynamicMgr::ForgetPrevDrawn() {
  for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    ObjectOf(pElem)->m_PrevDrawn.nDrawn = -1;
}

CDynamic* CDynamicMgr::FindDynamicById(int32_t nId) {
  if (!IsReady())
    return nullptr;
  for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    if (ObjectOf(pElem)->m_nId == nId)
      return ObjectOf(pElem);
  return nullptr;
}

CDynamic* CDynamicMgr::FindDynamicBySerial(uint32_t uSerial) {
  return IsReady() ? FindListed(uSerial) : nullptr;
}

CDynamic* CDynamicMgr::FindForRelink(uint32_t uSerial) {
  const CDynamicBrand key(uSerial);
  return static_cast<CDynamic*>(m_SerialMap2.Lookup(&key));
}

CDynamic* CDynamicMgr::GetFirst() {
  delete m_pIterator;
  m_pIterator = m_List.NewIteratorList();
  return GetNext();
}

CDynamic* CDynamicMgr::GetNext() {
  if (m_pIterator == nullptr || !m_pIterator->HasMore())
    return nullptr;
  return static_cast<CDynamic*>(m_pIterator->Next());
}

CDynamic* CDynamicMgr::GetFirstSprite() {
  CDynamic* pObject = GetFirst();
  while (pObject != nullptr && !IsSpriteKind(pObject))
    pObject = GetNext();
  return pObject;
}

CDynamic* CDynamicMgr::GetNextSprite() {
  CDynamic* pObject = GetNext();
  while (pObject != nullptr && !IsSpriteKind(pObject))
    pObject = GetNext();
  return pObject;
}

bool CDynamicMgr::BoxesOverlap(const CDynamic* pHitter, const CDynamic* pTarget) {
  const KivRect& rcHit = pHitter->m_rcBox[kDynBoxHitArea];
  const KivRect& rcBody = pTarget->m_rcBox[kDynBoxBody];
  if (rcHit.nLeft == kWapUnset || rcBody.nLeft == kWapUnset)
    return false;
  // 64-bit sums: an object that was never placed sits at the lowest 32-bit value.
  const int64_t nHitX = pHitter->m_nX;
  const int64_t nHitY = pHitter->m_nY;
  const int64_t nBodyX = pTarget->m_nX;
  const int64_t nBodyY = pTarget->m_nY;
  return nBodyX + rcBody.nLeft <= nHitX + rcHit.nRight && nBodyX + rcBody.nRight >= nHitX + rcHit.nLeft &&
         nBodyY + rcBody.nTop <= nHitY + rcHit.nBottom && nBodyY + rcBody.nBottom >= nHitY + rcHit.nTop;
}

void CDynamicMgr::CollidePair(CDynamic* pA, CDynamic* pB) {
  if (((pA->m_uWapFlags ^ pB->m_uWapFlags) & kDynFlagCollisionGroup) != 0)
    return;
  HitOnce(pB, pA);
  HitOnce(pA, pB);
}

void CDynamicMgr::Collide() {
  if (m_bWalking)
    return;
  m_DeleteSerials.clear();
  m_bWalking = true;
  // Every ordered pair, an object with itself included: a pair comes up once in each order, both directions are
  // tested each time, and the game's power and hit points are tuned to that.
  for (CKivCollectionList::CElem* pElemA = m_List.GetHeadElem(); pElemA != nullptr; pElemA = pElemA->m_pNext) {
    CDynamic* pA = ObjectOf(pElemA);
    if (pA->HasWapFlags(kDynFlagNoCollide))
      continue;
    for (CKivCollectionList::CElem* pElemB = m_List.GetHeadElem(); pElemB != nullptr; pElemB = pElemB->m_pNext) {
      CDynamic* pB = ObjectOf(pElemB);
      if (!pB->HasWapFlags(kDynFlagNoCollide))
        CollidePair(pA, pB);
    }
  }
  m_bWalking = false;
  RunDeletions();
}
