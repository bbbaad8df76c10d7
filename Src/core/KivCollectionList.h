// Doubly linked lists of object references, plain and kept sorted on insertion.
#pragma once

#include <cstdint>

#include "Src/core/KivCollection.h"

class CKivIteratorList;
class CKivIteratorListReverse;

class CKivCollectionList : public CKivCollectionBag {
public:
  // One link of the chain; it holds one reference on its object, which the list releases before
  // deleting the element.
  class CElem : public CKivCollectionBagInternalElem {
  public:
    CKivObject* GetObject() const override { return m_pObject; }

    CKivObject* m_pObject = nullptr;
    CElem* m_pNext = nullptr;
    CElem* m_pPrev = nullptr;
  };

  CKivCollectionList() = default;
  ~CKivCollectionList() override;
  CKivCollectionList(const CKivCollectionList&) = delete;
  CKivCollectionList& operator=(const CKivCollectionList&) = delete;
  const CKivString* GetClassName() const override;

  CKivIterator* NewIterator() override;
  int32_t GetCount() const override { return m_nCount; }
  void RemoveAll() override;
  void RemoveAllAndFree() override { RemoveAll(); }
  // Add is AddTail here; the sorted list puts the object in order.
  bool AddEx(CKivObject* pObject, CKivCollectionBagInternalElem** ppElem) override;
  bool Add(CKivObject* pObject) override;
  bool Contains(const CKivObject* pObject) override { return FindElem(pObject) != nullptr; }
  bool RemoveElem(CKivCollectionBagInternalElem* pElem) override;
  // Removes the first element (from the head) holding an equal object.
  bool Remove(const CKivObject* pObject) override;
  CKivCollectionBagInternalElem* FindElem(const CKivObject* pObject) override { return FindListElem(pObject); }

  // Before (after) the first element holding an object equal to pAnchor; at the head (tail) when none
  // does. False only for a null object or a failed allocation.
  virtual bool InsertBeforeEx(CKivObject* pObject, const CKivObject* pAnchor, CElem** ppElem);
  virtual bool InsertBefore(CKivObject* pObject, const CKivObject* pAnchor);
  virtual bool InsertAfterEx(CKivObject* pObject, const CKivObject* pAnchor, CElem** ppElem);
  virtual bool InsertAfter(CKivObject* pObject, const CKivObject* pAnchor);
  virtual bool AddHeadEx(CKivObject* pObject, CElem** ppElem);
  virtual bool AddHead(CKivObject* pObject);
  virtual bool AddTailEx(CKivObject* pObject, CElem** ppElem);
  virtual bool AddTail(CKivObject* pObject);
  virtual CKivObject* GetHead() const { return m_pHead != nullptr ? m_pHead->m_pObject : nullptr; }
  virtual CKivObject* GetTail() const { return m_pTail != nullptr ? m_pTail->m_pObject : nullptr; }
  // Unlink the first (last) element and hand its object to the caller together with the list's
  // reference, which the caller now owns and releases. Null when the list is empty.
  virtual CKivObject* RemoveHead();
  virtual CKivObject* RemoveTail();
  virtual CKivIteratorList* NewIteratorList();
  virtual CKivIteratorListReverse* NewIteratorListReverse();

  // The same with the anchor given as an element of this list (a null anchor means the head for
  // "before" and the tail for "after").
  bool InsertBeforeElemEx(CKivObject* pObject, CElem* pAnchor, CElem** ppElem);
  bool InsertBeforeElem(CKivObject* pObject, CElem* pAnchor) { return InsertBeforeElemEx(pObject, pAnchor, nullptr); }
  bool InsertAfterElemEx(CKivObject* pObject, CElem* pAnchor, CElem** ppElem);
  bool InsertAfterElem(CKivObject* pObject, CElem* pAnchor) { return InsertAfterElemEx(pObject, pAnchor, nullptr); }
  // Releases the element's object, unlinks the element and deletes it.
  bool UnlinkElem(CElem* pElem);
  CElem* FindListElem(const CKivObject* pObject) const;
  CElem* GetHeadElem() const { return m_pHead; }
  CElem* GetTailElem() const { return m_pTail; }

private:
  CElem* NewElem(CKivObject* pObject);
  // Unlinks and deletes the element; its object's reference is left to the caller.
  CKivObject* DetachElem(CElem* pElem);

  CElem* m_pHead = nullptr;
  CElem* m_pTail = nullptr;
  int32_t m_nCount = 0;
};

// A list kept in ascending order of Compare by Add; among equal objects the newest comes first. The
// other insert operations place objects where they are told and can break the order.
class CKivCollectionListSorted : public CKivCollectionList {
public:
  const CKivString* GetClassName() const override;
  bool AddEx(CKivObject* pObject, CKivCollectionBagInternalElem** ppElem) override;
  bool Add(CKivObject* pObject) override { return AddEx(pObject, nullptr); }
};
