// Lists of object references: linking, searching by Compare, and sorted insertion.
#include "Src/core/KivCollectionList.h"

#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIterator.h"

const CKivString* CKivCollectionList::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivCollectionList);
}

const CKivString* CKivCollectionListSorted::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivCollectionListSorted);
}

// Releases every object reference the list holds. The element objects are deleted, and the objects
// only lose this list's reference.
CKivCollectionList::~CKivCollectionList() {
  RemoveAll();
}

CKivIterator* CKivCollectionList::NewIterator() {
  return NewIteratorList();
}

CKivIteratorList* CKivCollectionList::NewIteratorList() {
  return new (std::nothrow) CKivIteratorList(this);
}

CKivIteratorListReverse* CKivCollectionList::NewIteratorListReverse() {
  return new (std::nothrow) CKivIteratorListReverse(this);
}

// Takes one reference on the object and counts the element before it is linked. Both callers
// refuse a null object first, so pObject is never null here.
CKivCollectionList::CElem* CKivCollectionList::NewElem(CKivObject* pObject) {
  CElem* pElem = new (std::nothrow) CElem;
  if (pElem == nullptr)
    return nullptr;
  pObject->AddRef();
  pElem->m_pObject = pObject;
  ++m_nCount;
  return pElem;
}

// Each UnlinkElem moves m_pHead on to the next element. The loop therefore ends when the list is
// empty and every reference has been released.
void CKivCollectionList::RemoveAll() {
  while (m_pHead != nullptr)
    UnlinkElem(m_pHead);
}

// ppElem receives the new element, or null when adding failed.
bool CKivCollectionList::AddEx(CKivObject* pObject, CKivCollectionBagInternalElem** ppElem) {
  CElem* pElem = nullptr;
  const bool bAdded = AddTailEx(pObject, &pElem);
  if (ppElem != nullptr)
    *ppElem = pElem;
  return bAdded;
}

bool CKivCollectionList::Add(CKivObject* pObject) {
  return AddTailEx(pObject, nullptr);
}

// The element must be a CElem of this list; the static_cast does no checking.
bool CKivCollectionList::RemoveElem(CKivCollectionBagInternalElem* pElem) {
  if (pElem == nullptr)
    return false;
  return UnlinkElem(static_cast<CElem*>(pElem));
}

bool CKivCollectionList::Remove(const CKivObject* pObject) {
  CElem* pElem = FindListElem(pObject);
  return pElem != nullptr && UnlinkElem(pElem);
}

// The walk starts at the head, so among several equal objects the one nearest the head is found.
// Elements holding null are skipped. A null argument and a missing object both give null.
CKivCollectionList::CElem* CKivCollectionList::FindListElem(const CKivObject* pObject) const {
  if (pObject == nullptr)
    return nullptr;
  for (CElem* pElem = m_pHead; pElem != nullptr; pElem = pElem->m_pNext)
    if (pElem->m_pObject != nullptr && pElem->m_pObject->Compare(pObject) == 0)
      return pElem;
  return nullptr;
}

// Example: in A<->B with anchor B, the new element gets prev A and next B, and A's next and B's
// prev then point to it. In an empty list the anchor and m_pTail are both null, so the element
// becomes both head and tail.
bool CKivCollectionList::InsertBeforeElemEx(CKivObject* pObject, CElem* pAnchor, CElem** ppElem) {
  if (pObject == nullptr)
    return false;
  if (pAnchor == nullptr)
    pAnchor = m_pHead;
  CElem* pElem = NewElem(pObject);
  if (pElem == nullptr)
    return false;
  pElem->m_pNext = pAnchor;
  pElem->m_pPrev = pAnchor != nullptr ? pAnchor->m_pPrev : m_pTail;
  if (pElem->m_pPrev != nullptr)
    pElem->m_pPrev->m_pNext = pElem;
  else
    m_pHead = pElem;
  if (pAnchor != nullptr)
    pAnchor->m_pPrev = pElem;
  else
    m_pTail = pElem;
  if (ppElem != nullptr)
    *ppElem = pElem;
  return true;
}

// This mirrors InsertBeforeElemEx: a null anchor becomes the tail. In an empty list the element
// again becomes both head and tail.
bool CKivCollectionList::InsertAfterElemEx(CKivObject* pObject, CElem* pAnchor, CElem** ppElem) {
  if (pObject == nullptr)
    return false;
  if (pAnchor == nullptr)
    pAnchor = m_pTail;
  CElem* pElem = NewElem(pObject);
  if (pElem == nullptr)
    return false;
  pElem->m_pPrev = pAnchor;
  pElem->m_pNext = pAnchor != nullptr ? pAnchor->m_pNext : m_pHead;
  if (pElem->m_pNext != nullptr)
    pElem->m_pNext->m_pPrev = pElem;
  else
    m_pTail = pElem;
  if (pAnchor != nullptr)
    pAnchor->m_pNext = pElem;
  else
    m_pHead = pElem;
  if (ppElem != nullptr)
    *ppElem = pElem;
  return true;
}

// An anchor object that is not in the list gives a null element, which InsertBeforeElemEx turns
// into the head.
bool CKivCollectionList::InsertBeforeEx(CKivObject* pObject, const CKivObject* pAnchor, CElem** ppElem) {
  return InsertBeforeElemEx(pObject, FindListElem(pAnchor), ppElem);
}

bool CKivCollectionList::InsertBefore(CKivObject* pObject, const CKivObject* pAnchor) {
  return InsertBeforeEx(pObject, pAnchor, nullptr);
}

bool CKivCollectionList::InsertAfterEx(CKivObject* pObject, const CKivObject* pAnchor, CElem** ppElem) {
  return InsertAfterElemEx(pObject, FindListElem(pAnchor), ppElem);
}

bool CKivCollectionList::InsertAfter(CKivObject* pObject, const CKivObject* pAnchor) {
  return InsertAfterEx(pObject, pAnchor, nullptr);
}

bool CKivCollectionList::AddHeadEx(CKivObject* pObject, CElem** ppElem) {
  return InsertBeforeElemEx(pObject, m_pHead, ppElem);
}

bool CKivCollectionList::AddHead(CKivObject* pObject) {
  return AddHeadEx(pObject, nullptr);
}

bool CKivCollectionList::AddTailEx(CKivObject* pObject, CElem** ppElem) {
  return InsertAfterElemEx(pObject, m_pTail, ppElem);
}

bool CKivCollectionList::AddTail(CKivObject* pObject) {
  return AddTailEx(pObject, nullptr);
}

// The element must belong to this list. Its object pointer is cleared before deletion and returned
// still carrying the list's reference. UnlinkElem releases that reference; RemoveHead and
// RemoveTail hand it to the caller.
CKivObject* CKivCollectionList::DetachElem(CElem* pElem) {
  if (pElem->m_pPrev != nullptr)
    pElem->m_pPrev->m_pNext = pElem->m_pNext;
  else
    m_pHead = pElem->m_pNext;
  if (pElem->m_pNext != nullptr)
    pElem->m_pNext->m_pPrev = pElem->m_pPrev;
  else
    m_pTail = pElem->m_pPrev;
  CKivObject* pObject = pElem->m_pObject;
  pElem->m_pObject = nullptr;
  delete pElem;
  --m_nCount;
  return pObject;
}

bool CKivCollectionList::UnlinkElem(CElem* pElem) {
  if (pElem == nullptr)
    return false;
  CKivObject* pObject = DetachElem(pElem);
  if (pObject != nullptr)
    pObject->Release();
  return true;
}

CKivObject* CKivCollectionList::RemoveHead() {
  return m_pHead != nullptr ? DetachElem(m_pHead) : nullptr;
}

CKivObject* CKivCollectionList::RemoveTail() {
  return m_pTail != nullptr ? DetachElem(m_pTail) : nullptr;
}

bool CKivCollectionListSorted::AddEx(CKivObject* pObject, CKivCollectionBagInternalElem** ppElem) {
  if (pObject == nullptr)
    return false;
  // Stopping at the first element that is not smaller puts the newest of equal objects first.
  CElem* pStop = GetHeadElem();
  while (pStop != nullptr && pStop->m_pObject->Compare(pObject) < 0)
    pStop = pStop->m_pNext;
  CElem* pElem = nullptr;
  bool bAdded;
  // A null pStop (an empty list, or every stored object smaller) must go to AddTailEx, because
  // InsertBeforeElemEx would take a null anchor as the head. Example: adding 6 to 1,3,5 appends
  // it.
  if (pStop == nullptr)
    bAdded = AddTailEx(pObject, &pElem);
  else
    bAdded = InsertBeforeElemEx(pObject, pStop, &pElem);
  if (ppElem != nullptr)
    *ppElem = pElem;
  return bAdded;
}
