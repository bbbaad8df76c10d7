// Iterators over the containers: forward and backward over lists, over arrays, and over hash maps.
#pragma once

#include <cstdint>

#include "Src/core/KivCollection.h"
#include "Src/core/KivCollectionArray.h"
#include "Src/core/KivCollectionList.h"
#include "Src/core/KivCollectionMapHash.h"

// Every iterator holds one reference on its container for its whole life. Iterators made by the
// containers' New... operations live on the heap (count 1, flag clear) and the caller deletes them;
// iterators built as locals release the container when they go out of scope.
class CKivIterator : public CKivObject {
public:
  const CKivString* GetClassName() const override;
  virtual bool HasMore() = 0;
  // The next object (a map gives its keys); null at the end.
  virtual CKivObject* Next() = 0;
  // Removes the element last returned (see each kind).
  virtual bool RemoveLast() = 0;
  virtual CKivCollection* GetCollection() const = 0;
  virtual void Reset() = 0;
};

class CKivIteratorBag : public CKivIterator {
public:
  const CKivString* GetClassName() const override;
};

// Walks a list from its head.
class CKivIteratorList : public CKivIteratorBag {
public:
  explicit CKivIteratorList(CKivCollectionList* pList);
  ~CKivIteratorList() override;
  CKivIteratorList(const CKivIteratorList&) = delete;
  CKivIteratorList& operator=(const CKivIteratorList&) = delete;
  const CKivString* GetClassName() const override;

  bool HasMore() override { return m_pCurrent != nullptr; }
  CKivObject* Next() override;
  // Removes the element just behind the position (right after Next, the one Next returned); a second
  // call removes the one before that. False when nothing lies behind.
  bool RemoveLast() override;
  CKivCollection* GetCollection() const override { return m_pList; }
  void Reset() override;
  // The element last returned; null past the end or before the first Next.
  virtual CKivCollectionList::CElem* GetLastElem() const;
  // Place an object next to the element last returned (past the end or before the first Next: see the
  // position rules in the implementation).
  virtual bool InsertBeforeLast(CKivObject* pObject);
  virtual bool InsertAfterLast(CKivObject* pObject);
  virtual CKivCollectionList* GetList() const { return m_pList; }

private:
  CKivCollectionList::CElem* m_pCurrent;
  CKivCollectionList* m_pList;
};

// Walks a list from its tail.
class CKivIteratorListReverse : public CKivIteratorBag {
public:
  explicit CKivIteratorListReverse(CKivCollectionList* pList);
  ~CKivIteratorListReverse() override;
  CKivIteratorListReverse(const CKivIteratorListReverse&) = delete;
  CKivIteratorListReverse& operator=(const CKivIteratorListReverse&) = delete;
  const CKivString* GetClassName() const override;

  bool HasMore() override { return m_pCurrent != nullptr; }
  CKivObject* Next() override;
  bool RemoveLast() override;
  CKivCollection* GetCollection() const override { return m_pList; }
  void Reset() override;
  virtual CKivCollectionList::CElem* GetLastElem() const;
  virtual bool InsertBeforeLast(CKivObject* pObject);
  virtual bool InsertAfterLast(CKivObject* pObject);
  virtual CKivCollectionList* GetList() const { return m_pList; }

private:
  CKivCollectionList::CElem* m_pCurrent;
  CKivCollectionList* m_pList;
};

// Walks an array by index, null slots included.
class CKivIteratorArray : public CKivIterator {
public:
  explicit CKivIteratorArray(CKivCollectionArray* pArray);
  ~CKivIteratorArray() override;
  CKivIteratorArray(const CKivIteratorArray&) = delete;
  CKivIteratorArray& operator=(const CKivIteratorArray&) = delete;
  const CKivString* GetClassName() const override;

  bool HasMore() override;
  CKivObject* Next() override;
  // Empties the slot last returned (releasing its object) without closing the gap.
  bool RemoveLast() override;
  CKivCollection* GetCollection() const override { return m_pArray; }
  void Reset() override { m_nIndex = 0; }
  // Arrays have no elements: always null.
  virtual CKivCollectionBagInternalElem* GetLastElem() const { return nullptr; }

private:
  int32_t m_nIndex = 0;
  CKivCollectionArray* m_pArray;
};

// The abstract map iterator: Next gives keys, GetValue the value of the pair last returned.
class CKivIteratorMap : public CKivIterator {
public:
  const CKivString* GetClassName() const override;
  virtual CKivObject* GetValue() const = 0;
  virtual CKivCollectionMap* GetCollectionMap() const = 0;
};

// Walks a hash map's bins in ascending order, each bin newest first.
class CKivIteratorMapHash : public CKivIteratorMap {
public:
  explicit CKivIteratorMapHash(CKivCollectionMapHash* pMap);
  ~CKivIteratorMapHash() override;
  CKivIteratorMapHash(const CKivIteratorMapHash&) = delete;
  CKivIteratorMapHash& operator=(const CKivIteratorMapHash&) = delete;
  const CKivString* GetClassName() const override;

  bool HasMore() override;
  CKivObject* Next() override;
  CKivObject* GetValue() const override;
  // Removes the pair last returned; the walk goes on with the pair after it.
  bool RemoveLast() override;
  CKivCollection* GetCollection() const override { return m_pMap; }
  CKivCollectionMap* GetCollectionMap() const override { return m_pMap; }
  void Reset() override;
  virtual CKivCollectionMapHash::CHashElem* GetLastElem() const { return m_pLastElem; }
  virtual CKivCollectionMapHash* GetCollectionMapHash() const { return m_pMap; }

private:
  // Finds the next element from the current bin on, when none is known.
  void Advance();

  uint32_t m_nBin = 0;
  CKivCollectionMapHash::CHashElemList* m_pLastBin = nullptr;
  CKivCollectionMapHash::CHashElem* m_pNextElem = nullptr;
  CKivCollectionMapHash::CHashElem* m_pLastElem = nullptr;
  CKivCollectionMapHash* m_pMap;
};
