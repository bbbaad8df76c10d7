// Behaviour shared by every container: set operations through the other collection's iterator.
#include "Src/core/KivCollection.h"

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIterator.h"

const CKivString* CKivCollection::GetClassName() const {
  // Builds the shared name string on first use and returns the cached one afterwards; null if that
  // allocation fails.
  return Kiv_BuildClassName(g_ClassName_CKivCollection);
}

const CKivString* CKivCollectionBagInternalElem::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivCollectionBagInternalElem);
}

const CKivString* CKivCollectionBag::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivCollectionBag);
}

// Stops at the first hit. A null other collection, a failed iterator or an empty other collection
// all return false.
bool CKivCollection::ContainsAny(CKivCollection* pOther) {
  if (pOther == nullptr)
    return false;
  CKivIterator* pIt = pOther->NewIterator();
  if (pIt == nullptr)
    return false;
  bool bFound = false;
  while (!bFound && pIt->HasMore())
    bFound = Contains(pIt->Next());
  delete pIt;
  return bFound;
}

// Each object the iterator yields is counted, so an object that the other collection holds twice
// counts twice.
int32_t CKivCollection::CountContained(CKivCollection* pOther) {
  if (pOther == nullptr)
    return 0;
  CKivIterator* pIt = pOther->NewIterator();
  if (pIt == nullptr)
    return 0;
  int32_t nFound = 0;
  while (pIt->HasMore())
    if (Contains(pIt->Next()))
      ++nFound;
  delete pIt;
  return nFound;
}

// Takes ownership of pIt and deletes it. The walk stops at the first miss, and an iterator with
// nothing left returns true.
bool CKivCollection::ContainsEach(CKivIterator* pIt) {
  if (pIt == nullptr)
    return false;
  bool bAll = true;
  while (bAll && pIt->HasMore())
    bAll = Contains(pIt->Next());
  delete pIt;
  return bAll;
}

bool CKivCollection::RemoveEach(CKivIterator* pIt) {
  if (pIt == nullptr)
    return false;
  // The results of Remove are ignored, so objects not present here are skipped without effect.
  while (pIt->HasMore())
    Remove(pIt->Next());
  delete pIt;
  return true;
}

bool CKivCollectionBag::AddOwnedEx(CKivObject* pObject, CKivCollectionBagInternalElem** ppElem) {
  // A null object returns false before *ppElem is touched and without any release.
  if (pObject == nullptr)
    return false;
  const bool bAdded = AddEx(pObject, ppElem);
  pObject->SetHeapOwned(true);
  pObject->Release();
  return bAdded;
}

bool CKivCollectionBag::AddOwned(CKivObject* pObject) {
  return AddOwnedEx(pObject, nullptr);
}

bool CKivCollectionBag::AddAll(CKivCollection* pOther) {
  if (pOther == nullptr)
    return false;
  // Only the objects present at the start are added, so adding a collection to itself ends.
  int32_t nLeft = pOther->GetCount();
  CKivIterator* pIt = pOther->NewIterator();
  if (pIt == nullptr)
    return false;
  while (nLeft-- > 0 && pIt->HasMore())
    Add(pIt->Next());
  delete pIt;
  return true;
}

bool CKivCollectionBag::ContainsAll(CKivCollection* pOther) {
  // A null other collection returns false. Otherwise ContainsEach owns and deletes the new
  // iterator, and a failed iterator also returns false.
  return pOther != nullptr && ContainsEach(pOther->NewIterator());
}

bool CKivCollectionBag::RemoveAllOf(CKivCollection* pOther) {
  if (pOther == nullptr)
    return false;
  // Removing through the same container that is being walked would skip slots.
  if (pOther == this) {
    RemoveAll();
    return true;
  }
  return RemoveEach(pOther->NewIterator());
}

int32_t CKivCollectionBag::RemoveCount(const CKivObject* pObject, int32_t n) {
  // An n of 0 or below returns 0 without calling Remove.
  int32_t nRemoved = 0;
  while (nRemoved < n && Remove(pObject))
    ++nRemoved;
  return nRemoved;
}
