// The abstract container interface shared by lists, arrays and maps, and the bag of single objects.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"

class CKivIterator;

// Start index meaning "the current count" (insert at the end) or "count - n" (remove the last n).
inline constexpr int32_t kKivArrayEndMarker = 0x7fffffff;

// Containers hold references: storing an object takes one (AddRef), removing it releases that one.
// Equality is decided by the stored object's Compare returning 0.
class CKivCollection : public CKivObject {
public:
  const CKivString* GetClassName() const override;

  // A new heap iterator at the start, holding a reference on this container; the caller deletes it.
  // Null when it cannot be allocated.
  virtual CKivIterator* NewIterator() = 0;
  virtual int32_t GetCount() const = 0;
  virtual bool IsEmpty() const { return GetCount() < 1; }
  // Releases every stored object and empties the container.
  virtual void RemoveAll() = 0;
  // RemoveAll, then frees whatever storage the container keeps.
  virtual void RemoveAllAndFree() = 0;
  // For a map the object is the key.
  virtual bool Contains(const CKivObject* pObject) = 0;
  virtual bool Remove(const CKivObject* pObject) = 0;
  // True when at least one object of the other collection (a map gives its keys) is contained here.
  virtual bool ContainsAny(CKivCollection* pOther);
  // How many objects of the other collection are contained here.
  virtual int32_t CountContained(CKivCollection* pOther);

protected:
  // The walks behind ContainsAll and RemoveAllOf of bags and maps. Each takes a new iterator over the
  // other collection (null: false) and deletes it.
  bool ContainsEach(CKivIterator* pIt);
  // Removes each object (a map's key) here; true when the walk ran.
  bool RemoveEach(CKivIterator* pIt);
};

// Base of the elements that the bags link their objects through.
class CKivCollectionBagInternalElem : public CKivObject {
public:
  const CKivString* GetClassName() const override;
  // The held object.
  virtual CKivObject* GetObject() const { return nullptr; }
};

// A container of single objects.
class CKivCollectionBag : public CKivCollection {
public:
  const CKivString* GetClassName() const override;

  // Stores the object, also giving its element (null for kinds without elements).
  virtual bool AddEx(CKivObject* pObject, CKivCollectionBagInternalElem** ppElem) = 0;
  virtual bool Add(CKivObject* pObject) = 0;
  virtual bool RemoveElem(CKivCollectionBagInternalElem* pElem) = 0;
  // Add, then marks the object heap-owned and releases the caller's reference whatever Add answered:
  // the container's reference becomes the last one, and a refused object is deleted at once.
  virtual bool AddOwnedEx(CKivObject* pObject, CKivCollectionBagInternalElem** ppElem);
  virtual bool AddOwned(CKivObject* pObject);
  // Add for every object of the other collection.
  virtual bool AddAll(CKivCollection* pOther);
  // True when every object of the other collection is contained here (true for an empty one).
  virtual bool ContainsAll(CKivCollection* pOther);
  // Remove for every object of the other collection.
  virtual bool RemoveAllOf(CKivCollection* pOther);
  // Remove up to n times, stopping at the first failure; how many were removed.
  virtual int32_t RemoveCount(const CKivObject* pObject, int32_t n);
  virtual CKivCollectionBagInternalElem* FindElem(const CKivObject* pObject) { return nullptr; }
};
