// Iterators: each holds a reference on its container and can remove what it last returned.
#include "Src/core/KivIterator.h"

#include "Src/core/KivClassNames.h"

// Each iterator kind reports its own name through Kiv_BuildClassName, from one global name entry
// per class.
const CKivString* CKivIterator::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivIterator);
}
const CKivString* CKivIteratorBag::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivIteratorBag);
}
const CKivString* CKivIteratorList::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivIteratorList);
}
const CKivString* CKivIteratorListReverse::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivIteratorListReverse);
}
const CKivString* CKivIteratorArray::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivIteratorArray);
}
const CKivString* CKivIteratorMap::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivIteratorMap);
}
const CKivString* CKivIteratorMapHash::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivIteratorMapHash);
}

// Forward list iterator.

CKivIteratorList::CKivIteratorList(CKivCollectionList* pList) : m_pCurrent(pList->GetHeadElem()), m_pList(pList) {
  // The reference taken here is dropped in the destructor, so the list stays alive for as long as
  // any iterator over it.
  m_pList->AddRef();
}

CKivIteratorList::~CKivIteratorList() {
  m_pList->Release();
}

// m_pCurrent is the element Next returns next, not the one it returned; inside the list, the one
// just returned is its m_pPrev.
CKivObject* CKivIteratorList::Next() {
  if (m_pCurrent == nullptr)
    return nullptr;
  CKivObject* pObject = m_pCurrent->m_pObject;
  m_pCurrent = m_pCurrent->m_pNext;
  return pObject;
}

void CKivIteratorList::Reset() {
  m_pCurrent = m_pList->GetHeadElem();
}

CKivCollectionList::CElem* CKivIteratorList::GetLastElem() const {
  return m_pCurrent != nullptr ? m_pCurrent->m_pPrev : nullptr;
}

bool CKivIteratorList::RemoveLast() {
  // Past the end (m_pCurrent null) the tail is what lies behind. On an empty list both are null
  // and the result is false.
  CKivCollectionList::CElem* pBehind = m_pCurrent != nullptr ? m_pCurrent->m_pPrev : m_pList->GetTailElem();
  return pBehind != nullptr && m_pList->UnlinkElem(pBehind);
}

// Inside the walk the object goes before the last returned element. With nothing returned yet
// (m_pCurrent is the head) it becomes the new head. Past the end it goes before the tail, and an
// empty list just receives it.
bool CKivIteratorList::InsertBeforeLast(CKivObject* pObject) {
  if (m_pCurrent != nullptr) {
    if (m_pCurrent->m_pPrev != nullptr)
      return m_pList->InsertBeforeElem(pObject, m_pCurrent->m_pPrev);
    return m_pList->AddHead(pObject);  // nothing returned yet
  }
  if (m_pList->GetTailElem() != nullptr)
    return m_pList->InsertBeforeElem(pObject, m_pList->GetTailElem());
  return m_pList->Add(pObject);
}

// Inside the walk the object lands between the last returned element and m_pCurrent, so this walk
// does not return it. With nothing returned yet it follows the head. Past the end it is appended.
bool CKivIteratorList::InsertAfterLast(CKivObject* pObject) {
  if (m_pCurrent != nullptr) {
    if (m_pCurrent->m_pPrev != nullptr)
      return m_pList->InsertAfterElem(pObject, m_pCurrent->m_pPrev);
    return m_pList->InsertAfterElem(pObject, m_pList->GetHeadElem());
  }
  return m_pList->AddTail(pObject);
}

// Backward list iterator.

CKivIteratorListReverse::CKivIteratorListReverse(CKivCollectionList* pList)
    : m_pCurrent(pList->GetTailElem()), m_pList(pList) {
  m_pList->AddRef();
}

CKivIteratorListReverse::~CKivIteratorListReverse() {
  m_pList->Release();
}

// This mirrors the forward walk: m_pCurrent moves towards the head, and the element last returned
// is its m_pNext.
CKivObject* CKivIteratorListReverse::Next() {
  if (m_pCurrent == nullptr)
    return nullptr;
  CKivObject* pObject = m_pCurrent->m_pObject;
  m_pCurrent = m_pCurrent->m_pPrev;
  return pObject;
}

void CKivIteratorListReverse::Reset() {
  m_pCurrent = m_pList->GetTailElem();
}

CKivCollectionList::CElem* CKivIteratorListReverse::GetLastElem() const {
  return m_pCurrent != nullptr ? m_pCurrent->m_pNext : nullptr;
}

bool CKivIteratorListReverse::RemoveLast() {
  // Past the start (m_pCurrent null) the head was returned last.
  CKivCollectionList::CElem* pBehind = m_pCurrent != nullptr ? m_pCurrent->m_pNext : m_pList->GetHeadElem();
  return pBehind != nullptr && m_pList->UnlinkElem(pBehind);
}

// Before and after follow list order, not walk order. Inside the walk the object goes between
// m_pCurrent and the last returned element, so this walk does not meet it. With nothing returned
// yet it goes before the tail. Past the start it becomes the head.
bool CKivIteratorListReverse::InsertBeforeLast(CKivObject* pObject) {
  if (m_pCurrent != nullptr) {
    if (m_pCurrent->m_pNext != nullptr)
      return m_pList->InsertBeforeElem(pObject, m_pCurrent->m_pNext);
    return m_pList->InsertBeforeElem(pObject, m_pList->GetTailElem());  // nothing returned yet
  }
  return m_pList->AddHead(pObject);
}

// Inside the walk the object follows the last returned element in the list. With nothing returned
// yet it becomes the tail. Past the start it follows the head, or fills an empty list.
bool CKivIteratorListReverse::InsertAfterLast(CKivObject* pObject) {
  if (m_pCurrent != nullptr) {
    if (m_pCurrent->m_pNext != nullptr)
      return m_pList->InsertAfterElem(pObject, m_pCurrent->m_pNext);
    return m_pList->AddTail(pObject);
  }
  if (m_pList->GetHeadElem() != nullptr)
    return m_pList->InsertAfterElem(pObject, m_pList->GetHeadElem());
  return m_pList->Add(pObject);
}

// Array iterator.

CKivIteratorArray::CKivIteratorArray(CKivCollectionArray* pArray) : m_pArray(pArray) {
  m_pArray->AddRef();
}

CKivIteratorArray::~CKivIteratorArray() {
  m_pArray->Release();
}

bool CKivIteratorArray::HasMore() {
  // The count is read on every call, so a count that changes during the walk is seen.
  return m_nIndex < m_pArray->GetCount();
}

CKivObject* CKivIteratorArray::Next() {
  if (m_nIndex >= m_pArray->GetCount())
    return nullptr;
  return m_pArray->GetAt(m_nIndex++);
}

bool CKivIteratorArray::RemoveLast() {
  // m_nIndex is the slot Next returns next, so the last returned sits at m_nIndex - 1. A second
  // call clears that same slot again rather than an earlier one.
  if (m_nIndex <= 0)
    return false;
  return m_pArray->SetAt(nullptr, m_nIndex - 1);
}

// Hash map iterator.

CKivIteratorMapHash::CKivIteratorMapHash(CKivCollectionMapHash* pMap) : m_pMap(pMap) {
  m_pMap->AddRef();
}

CKivIteratorMapHash::~CKivIteratorMapHash() {
  m_pMap->Release();
}

void CKivIteratorMapHash::Reset() {
  // Clears every position; the next HasMore or Next then scans from bin 0.
  m_nBin = 0;
  m_pLastBin = nullptr;
  m_pNextElem = nullptr;
  m_pLastElem = nullptr;
}

// A known next element stops the scan at once. Otherwise empty bins are skipped from m_nBin on;
// ending with m_nBin at the bin count means the walk is done.
void CKivIteratorMapHash::Advance() {
  CKivCollectionMapHash::CHashElemList* pBins = m_pMap->GetBins();
  if (pBins == nullptr || m_pNextElem != nullptr)
    return;
  const uint32_t nBins = m_pMap->GetBinCount();
  for (; m_nBin < nBins; ++m_nBin)
    if (pBins[m_nBin].m_pFirst != nullptr) {
      m_pNextElem = pBins[m_nBin].m_pFirst;
      return;
    }
}

bool CKivIteratorMapHash::HasMore() {
  // Advance moves the position, which is why HasMore is not const.
  if (m_pMap->GetBins() == nullptr)
    return false;
  Advance();
  return m_pNextElem != nullptr;
}

CKivObject* CKivIteratorMapHash::Next() {
  CKivCollectionMapHash::CHashElemList* pBins = m_pMap->GetBins();
  if (pBins == nullptr)
    return nullptr;
  Advance();
  m_pLastElem = m_pNextElem;
  if (m_pLastElem == nullptr) {
    m_pLastBin = nullptr;
    return nullptr;
  }
  // Advance left m_nBin on the bin of this element. For example, with only bins 0 and 3 filled,
  // one element each, the first Next returns bin 0's element and sets m_nBin to 1. The next
  // Advance checks bins 1 and 2 and stops at 3.
  m_pLastBin = &pBins[m_nBin];
  m_pNextElem = m_pLastElem->m_pNext;
  if (m_pNextElem == nullptr)
    ++m_nBin;  // the rest of this bin is done; the next search starts at the following bin
  return m_pLastElem->m_pKey;
}

CKivObject* CKivIteratorMapHash::GetValue() const {
  return m_pLastElem != nullptr ? m_pLastElem->m_pValue : nullptr;
}

bool CKivIteratorMapHash::RemoveLast() {
  if (m_pMap->GetBins() == nullptr || m_pLastElem == nullptr)
    return false;
  // The element to return next is never the one removed, so the walk is unaffected.
  m_pMap->DeleteElem(m_pLastElem);
  // With no last element, GetValue gives null and a second RemoveLast gives false until Next is
  // called again.
  m_pLastElem = nullptr;
  m_pLastBin = nullptr;
  return true;
}
