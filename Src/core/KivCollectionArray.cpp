// The growable array: slots of object references grown in steps of 100.
#include "Src/core/KivCollectionArray.h"

#include <cstring>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIterator.h"

const CKivString* CKivCollectionArray::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivCollectionArray);
}

CKivCollectionArray::~CKivCollectionArray() {
  // References are released before the buffer goes. An array that never allocated has nothing to
  // release.
  if (m_ppSlots != nullptr) {
    RemoveAll();
    delete[] m_ppSlots;
  }
}

CKivIterator* CKivCollectionArray::NewIterator() {
  return NewIteratorArray();
}

CKivIteratorArray* CKivCollectionArray::NewIteratorArray() {
  return new (std::nothrow) CKivIteratorArray(this);
}

CKivObject** CKivCollectionArray::AllocSlots(int32_t n, int32_t* pnCapacity) {
  // Sizes above kKivArrayMaxSlots fail here, which also keeps n + kKivArrayGrowStep - 1 from
  // overflowing.
  if (n < 0 || n > kKivArrayMaxSlots)
    return nullptr;
  // Rounds up to the grow step: an n of 250 gives (250 + 99) / 100 * 100 = 300, and an n of 0
  // gives 0.
  const int32_t nCapacity = (n + kKivArrayGrowStep - 1) / kKivArrayGrowStep * kKivArrayGrowStep;
  // The new slots are not initialised. AdoptSlots fills the counted ones, and SetCount nulls any
  // further slots it brings into use.
  CKivObject** ppSlots = new (std::nothrow) CKivObject*[nCapacity];
  if (ppSlots == nullptr)
    return nullptr;
  *pnCapacity = nCapacity;
  return ppSlots;
}

void CKivCollectionArray::AdoptSlots(CKivObject** ppSlots, int32_t nCapacity) {
  // Only the counted pointers move. Their references pass to the new buffer unchanged, and callers
  // always pass a capacity of at least the count.
  if (m_nCount > 0)
    std::memcpy(ppSlots, m_ppSlots, sizeof(CKivObject*) * m_nCount);
  delete[] m_ppSlots;
  m_ppSlots = ppSlots;
  m_nCapacity = nCapacity;
}

bool CKivCollectionArray::Reserve(int32_t n) {
  // Never shrinks; a request within the current capacity succeeds without reallocating.
  if (m_nCapacity >= n)
    return true;
  int32_t nCapacity = 0;
  CKivObject** ppSlots = AllocSlots(n, &nCapacity);
  if (ppSlots == nullptr)
    return false;
  AdoptSlots(ppSlots, nCapacity);
  return true;
}

// Always reallocates for an n above 0, so it can shrink. With 250 objects, an n of 120 gives 200
// slots, releases objects 120 to 249 and leaves a count of 120.
bool CKivCollectionArray::SetCapacity(int32_t n) {
  if (n <= 0) {
    if (m_ppSlots != nullptr) {
      RemoveAll();
      delete[] m_ppSlots;
      m_ppSlots = nullptr;
    }
    m_nCount = 0;
    m_nCapacity = 0;
    return true;
  }
  int32_t nCapacity = 0;
  CKivObject** ppSlots = AllocSlots(n, &nCapacity);
  if (ppSlots == nullptr)
    return false;
  // Cut slots are released in the old buffer, which AdoptSlots then deletes without copying them.
  for (int32_t i = n; i < m_nCount; ++i)
    if (m_ppSlots[i] != nullptr)
      m_ppSlots[i]->Release();
  if (n < m_nCount)
    m_nCount = n;
  AdoptSlots(ppSlots, nCapacity);
  return true;
}

bool CKivCollectionArray::SetCount(int32_t n) {
  if (n < 0)
    return false;
  // Growing first means a failed growth leaves the count and the objects unchanged.
  if (!Reserve(n))
    return false;
  // Cut slots lose their references here, so that nothing is leaked or left behind the count.
  for (int32_t i = n; i < m_nCount; ++i)
    if (m_ppSlots[i] != nullptr) {
      CKivObject* pObject = m_ppSlots[i];
      m_ppSlots[i] = nullptr;
      pObject->Release();
    }
  // New slots are nulled because AllocSlots leaves buffers unfilled.
  for (int32_t i = m_nCount; i < n; ++i)
    m_ppSlots[i] = nullptr;
  m_nCount = n;
  return true;
}

void CKivCollectionArray::RemoveAll() {
  // Each slot is nulled before its Release, so the array never holds a pointer that the release
  // may have freed.
  for (int32_t i = 0; i < m_nCount; ++i)
    if (m_ppSlots[i] != nullptr) {
      CKivObject* pObject = m_ppSlots[i];
      m_ppSlots[i] = nullptr;
      pObject->Release();
    }
  m_nCount = 0;
}

void CKivCollectionArray::RemoveAllAndFree() {
  SetCapacity(0);
}

bool CKivCollectionArray::AddEx(CKivObject* pObject, CKivCollectionBagInternalElem** ppElem) {
  if (ppElem != nullptr)
    *ppElem = nullptr;
  return InsertAt(pObject, kKivArrayEndMarker, 1, true);
}

bool CKivCollectionArray::Remove(const CKivObject* pObject) {
  // Only the first equal object goes, even when several are stored.
  const int32_t nIndex = IndexOf(pObject);
  if (nIndex < 0)
    return false;
  RemoveRange(nIndex, 1, true);
  return true;
}

int32_t CKivCollectionArray::IndexOf(const CKivObject* pObject) const {
  // The searched object's Compare decides equality, and null slots never match a non-null search.
  for (int32_t i = 0; i < m_nCount; ++i) {
    if (pObject == nullptr) {
      if (m_ppSlots[i] == nullptr)
        return i;
    } else if (m_ppSlots[i] != nullptr && pObject->Compare(m_ppSlots[i]) == 0) {
      return i;
    }
  }
  return -1;
}

bool CKivCollectionArray::ClearSlotOf(const CKivObject* pObject) {
  const int32_t nIndex = IndexOf(pObject);
  // With a null object the first null slot is found, so the result is true and nothing changes.
  if (nIndex < 0)
    return false;
  CKivObject* pOld = m_ppSlots[nIndex];
  m_ppSlots[nIndex] = nullptr;
  if (pOld != nullptr)
    pOld->Release();
  return true;
}

CKivObject* CKivCollectionArray::GetAt(int32_t nIndex) const {
  if (nIndex < 0 || nIndex >= m_nCount)
    return nullptr;
  return m_ppSlots[nIndex];
}

CKivObject* CKivCollectionArray::TakeAt(int32_t nIndex, bool bRelease) {
  if (nIndex < 0 || nIndex >= m_nCount)
    return nullptr;
  CKivObject* pObject = m_ppSlots[nIndex];
  m_ppSlots[nIndex] = nullptr;
  // Release answers null when it deleted the object, so no freed pointer is handed back.
  if (bRelease && pObject != nullptr)
    pObject = pObject->Release();
  return pObject;
}

CKivObject* CKivCollectionArray::RemoveAt(int32_t nIndex, bool bRelease) {
  if (nIndex < 0 || nIndex >= m_nCount)
    return nullptr;
  CKivObject* pObject = TakeAt(nIndex, bRelease);
  RemoveRange(nIndex, 1, false);  // the slot is already empty
  return pObject;
}

bool CKivCollectionArray::SetAt(CKivObject* pObject, int32_t nIndex) {
  if (nIndex < 0)
    return false;
  if (nIndex >= m_nCount) {
    // The end-marker check keeps nIndex + 1 from overflowing. For example, with a count of 3,
    // SetAt(p, 5) grows the count to 6 and leaves slots 3 and 4 null.
    if (nIndex == kKivArrayEndMarker || !SetCount(nIndex + 1))
      return false;
  }
  // The new reference is taken first so that storing an object over itself never frees it.
  if (pObject != nullptr)
    pObject->AddRef();
  CKivObject* pOld = m_ppSlots[nIndex];
  m_ppSlots[nIndex] = pObject;
  if (pOld != nullptr)
    pOld->Release();
  return true;
}

bool CKivCollectionArray::SetRange(CKivObject* pObject, int32_t nStart, int32_t n) {
  if (nStart < 0)
    nStart = 0;
  // Summed in 64 bits so that a large n cannot overflow. Start 2 with n 3 gives a last index of 4;
  // start 5 with n 0 gives 4, which is below the start, so nothing changes.
  int64_t nLast = static_cast<int64_t>(nStart) + n - 1;
  if (nLast < 0)
    nLast = 0;
  if (nLast < nStart)
    return true;
  if (nLast >= kKivArrayEndMarker)
    return false;
  if (nLast >= m_nCount && !SetCount(static_cast<int32_t>(nLast) + 1))
    return false;
  for (int32_t i = nStart; i <= nLast; ++i)
    SetAt(pObject, i);
  return true;
}

bool CKivCollectionArray::InsertAt(CKivObject* pObject, int32_t nStart, int32_t n, bool bAddRef) {
  if (nStart < 0 || n <= 0)
    return false;
  const int32_t nOldCount = m_nCount;
  if (nStart == kKivArrayEndMarker)
    nStart = nOldCount;
  // A start past the count pads with null slots, so nothing is ever written outside the slots.
  const int64_t nNewCount = static_cast<int64_t>(nStart > nOldCount ? nStart : nOldCount) + n;
  // SetCount nulls the new slots, which the move or the fill then overwrite. For example, with a
  // count of 3, InsertAt(p, 1, 2) moves slots 1 and 2 to 3 and 4, then puts p in slots 1 and 2.
  if (nNewCount > kKivArrayMaxSlots || !SetCount(static_cast<int32_t>(nNewCount)))
    return false;
  // memmove is used because the source and target ranges overlap.
  if (nStart < nOldCount)
    std::memmove(m_ppSlots + nStart + n, m_ppSlots + nStart, sizeof(CKivObject*) * (nOldCount - nStart));
  for (int32_t i = nStart; i < nStart + n; ++i) {
    m_ppSlots[i] = pObject;
    if (bAddRef && pObject != nullptr)
      pObject->AddRef();
  }
  return true;
}

void CKivCollectionArray::RemoveRange(int32_t nStart, int32_t n, bool bRelease) {
  if (nStart < 0 || n <= 0)
    return;
  // With a count of 5 and an n of 2, the end marker starts at 3; an n at or above the count starts
  // at 0.
  if (nStart == kKivArrayEndMarker)
    nStart = n < m_nCount ? m_nCount - n : 0;
  if (nStart >= m_nCount)
    return;
  if (n > m_nCount - nStart)
    n = m_nCount - nStart;
  for (int32_t i = nStart; i < nStart + n; ++i) {
    CKivObject* pObject = m_ppSlots[i];
    m_ppSlots[i] = nullptr;
    if (bRelease && pObject != nullptr)
      pObject->Release();
  }
  // The tail above the range slides down over the emptied slots.
  std::memmove(m_ppSlots + nStart, m_ppSlots + nStart + n, sizeof(CKivObject*) * (m_nCount - nStart - n));
  m_nCount -= n;
  // The vacated top slots are cleared so a later growth never sees stale pointers.
  for (int32_t i = m_nCount; i < m_nCount + n; ++i)
    m_ppSlots[i] = nullptr;
}
