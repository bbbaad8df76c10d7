// The hash map: pairs in bins chosen by the key's hash, newest first in a bin, duplicates refused.
#include "Src/core/KivCollectionMapHash.h"

#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIterator.h"

const CKivString* CKivCollectionMapInternalElem::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivCollectionMapInternalElem);
}

const CKivString* CKivCollectionMap::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivCollectionMap);
}

const CKivString* CKivCollectionMapHash::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivCollectionMapHash);
}

// Map operations that work through the abstract interface.

bool CKivCollectionMap::AddOwnedEx(CKivObject* pKey, CKivObject* pValue, CKivCollectionMapInternalElem** ppElem) {
  // A null key is refused before the value is touched, so only in that case does the caller keep
  // its value reference.
  if (pKey == nullptr)
    return false;
  const bool bAdded = AddEx(pKey, pValue, ppElem);
  if (pValue != nullptr) {
    pValue->SetHeapOwned(true);
    pValue->Release();
  }
  return bAdded;
}

bool CKivCollectionMap::AddOwned(CKivObject* pKey, CKivObject* pValue) {
  return AddOwnedEx(pKey, pValue, nullptr);
}

// Each key from Next is added together with the iterator's GetValue. A key already present makes
// Add refuse it, and the loop goes on. True is returned whenever the iterator could be made,
// whatever was refused, and the iterator is deleted here.
bool CKivCollectionMap::AddAll(CKivCollectionMap* pOther) {
  if (pOther == nullptr)
    return false;
  CKivIteratorMap* pIt = pOther->NewMapIterator();
  if (pIt == nullptr)
    return false;
  while (pIt->HasMore()) {
    CKivObject* pKey = pIt->Next();
    Add(pKey, pIt->GetValue());
  }
  delete pIt;
  return true;
}

bool CKivCollectionMap::ContainsAll(CKivCollectionMap* pOther) {
  return pOther != nullptr && ContainsEach(pOther->NewMapIterator());
}

bool CKivCollectionMap::RemoveAllOf(CKivCollectionMap* pOther) {
  if (pOther == nullptr)
    return false;
  // Removing through the map being walked is not supported; for itself that simply means emptying it.
  if (pOther == this) {
    RemoveAll();
    return true;
  }
  return RemoveEach(pOther->NewMapIterator());
}

// Elements and bins.

CKivCollectionMapHash::CHashElem::~CHashElem() {
  if (m_pKey != nullptr)
    m_pKey->Release();
  if (m_pValue != nullptr)
    m_pValue->Release();
}

CKivCollectionMapHash::CHashElemList::~CHashElemList() {
  DeleteAll();
}

void CKivCollectionMapHash::CHashElemList::AddHead(CHashElem* pElem) {
  pElem->m_pPrev = nullptr;
  pElem->m_pNext = m_pFirst;
  if (m_pFirst != nullptr)
    m_pFirst->m_pPrev = pElem;
  else
    m_pLast = pElem;
  m_pFirst = pElem;
}

// Works for a first, last, middle or only element; m_pFirst and m_pLast change only when the
// element sat at that end.
void CKivCollectionMapHash::CHashElemList::Unlink(CHashElem* pElem) {
  if (pElem->m_pPrev != nullptr)
    pElem->m_pPrev->m_pNext = pElem->m_pNext;
  else
    m_pFirst = pElem->m_pNext;
  if (pElem->m_pNext != nullptr)
    pElem->m_pNext->m_pPrev = pElem->m_pPrev;
  else
    m_pLast = pElem->m_pPrev;
  pElem->m_pNext = nullptr;
  pElem->m_pPrev = nullptr;
}

// Unlink moves m_pFirst on before the delete, so each pass takes the new front until the bin is
// empty.
void CKivCollectionMapHash::CHashElemList::DeleteAll() {
  while (m_pFirst != nullptr) {
    CHashElem* pElem = m_pFirst;
    Unlink(pElem);
    delete pElem;
  }
}

// The map.

CKivCollectionMapHash::CKivCollectionMapHash() {
  // Bins are allocated at construction with the default count. When that fails, m_pBins stays null
  // and the next AddEx tries again.
  EnsureBins();
}

CKivCollectionMapHash::~CKivCollectionMapHash() {
  // delete[] runs each bin's destructor, which deletes its remaining elements and so releases
  // their keys and values.
  delete[] m_pBins;
}

bool CKivCollectionMapHash::EnsureBins() {
  if (m_pBins == nullptr)
    m_pBins = new (std::nothrow) CHashElemList[m_nBinCount];
  return m_pBins != nullptr;
}

CKivCollectionMapHash::CHashElemList* CKivCollectionMapHash::BinOf(const CKivObject* pKey) const {
  // Example: a hash key of 250 with 100 bins picks bin 50. The key and m_pBins must be non-null. A
  // stored key's hash must not change, since DeleteElem finds the bin again from the key.
  return &m_pBins[pKey->GetHashKey() % m_nBinCount];
}

CKivIterator* CKivCollectionMapHash::NewIterator() {
  return NewIteratorMapHash();
}

CKivIteratorMap* CKivCollectionMapHash::NewMapIterator() {
  return NewIteratorMapHash();
}

CKivIteratorMapHash* CKivCollectionMapHash::NewIteratorMapHash() {
  return new (std::nothrow) CKivIteratorMapHash(this);
}

void CKivCollectionMapHash::RemoveAll() {
  if (m_pBins != nullptr)
    for (uint32_t i = 0; i < m_nBinCount; ++i)
      m_pBins[i].DeleteAll();
  // The bins keep no counts of their own, so the map's count is simply reset.
  m_nCount = 0;
}

void CKivCollectionMapHash::RemoveAllAndFree() {
  RemoveAll();
  delete[] m_pBins;
  m_pBins = nullptr;
}

bool CKivCollectionMapHash::AddEx(CKivObject* pKey, CKivObject* pValue, CKivCollectionMapInternalElem** ppElem) {
  if (pKey == nullptr || !EnsureBins())
    return false;
  // Only the key's bin is searched for a duplicate, so Compare-equal keys are refused only when
  // their hash keys pick the same bin. The new pair goes to the bin's front, taking one reference
  // on the key and, when present, on the value.
  CHashElemList* pBin = BinOf(pKey);
  for (CHashElem* pElem = pBin->m_pFirst; pElem != nullptr; pElem = pElem->m_pNext)
    if (pElem->m_pKey->Compare(pKey) == 0)
      return false;
  CHashElem* pElem = new (std::nothrow) CHashElem;
  if (pElem == nullptr)
    return false;
  pKey->AddRef();
  pElem->m_pKey = pKey;
  if (pValue != nullptr)
    pValue->AddRef();
  pElem->m_pValue = pValue;
  pBin->AddHead(pElem);
  ++m_nCount;
  if (ppElem != nullptr)
    *ppElem = pElem;
  return true;
}

CKivCollectionMapHash::CHashElem* CKivCollectionMapHash::FindElem(const CKivObject* pKey) {
  if (pKey == nullptr || m_pBins == nullptr)
    return nullptr;
  for (CHashElem* pElem = BinOf(pKey)->m_pFirst; pElem != nullptr; pElem = pElem->m_pNext)
    if (pElem->m_pKey->Compare(pKey) == 0)
      return pElem;
  return nullptr;
}

CKivObject* CKivCollectionMapHash::Lookup(const CKivObject* pKey) {
  CHashElem* pElem = FindElem(pKey);
  return pElem != nullptr ? pElem->m_pValue : nullptr;
}

void CKivCollectionMapHash::DeleteElem(CHashElem* pElem) {
  BinOf(pElem->m_pKey)->Unlink(pElem);
  --m_nCount;
  delete pElem;
}

bool CKivCollectionMapHash::Remove(const CKivObject* pKey) {
  CHashElem* pElem = FindElem(pKey);
  if (pElem == nullptr)
    return false;
  DeleteElem(pElem);
  return true;
}

// The element must be a CHashElem of this map; the static_cast does no checking.
bool CKivCollectionMapHash::RemoveElem(CKivCollectionMapInternalElem* pElem) {
  if (pElem == nullptr || m_pBins == nullptr)
    return false;
  DeleteElem(static_cast<CHashElem*>(pElem));
  return true;
}

bool CKivCollectionMapHash::SetBinCount(uint32_t nBins) {
  // Bins are chosen by hash modulo the count, so a new count with pairs stored would leave them in
  // the wrong bins. With none stored, the old bins can be dropped. If allocating the new ones
  // fails here, the next add tries again.
  if (m_nCount > 0 || nBins == 0 || nBins == m_nBinCount)
    return false;
  delete[] m_pBins;
  m_pBins = nullptr;
  m_nBinCount = nBins;
  EnsureBins();
  return true;
}
