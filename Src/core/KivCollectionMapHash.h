// Maps of key objects to value objects: the abstract map and the hash map with its bins.
#pragma once

#include <cstdint>

#include "Src/core/KivCollection.h"

class CKivIteratorMap;
class CKivIteratorMapHash;

// Bins of a new hash map.
inline constexpr uint32_t kKivMapHashDefaultBins = 100;

// Base of the elements that hold a map's pairs.
class CKivCollectionMapInternalElem : public CKivObject {
public:
  const CKivString* GetClassName() const override;
  // Both give the key.
  virtual CKivObject* GetObject() const { return nullptr; }
  virtual CKivObject* GetKey() const { return nullptr; }
};

// A map never replaces: adding a key that is already present is refused.
class CKivCollectionMap : public CKivCollection {
public:
  const CKivString* GetClassName() const override;

  virtual bool AddEx(CKivObject* pKey, CKivObject* pValue, CKivCollectionMapInternalElem** ppElem) = 0;
  virtual bool Add(CKivObject* pKey, CKivObject* pValue) = 0;
  virtual bool RemoveElem(CKivCollectionMapInternalElem* pElem) = 0;
  // Add, then (for a value) marks the value heap-owned and releases the caller's reference on it,
  // whatever Add answered. The key stays the caller's.
  virtual bool AddOwnedEx(CKivObject* pKey, CKivObject* pValue, CKivCollectionMapInternalElem** ppElem);
  virtual bool AddOwned(CKivObject* pKey, CKivObject* pValue);
  // Add for every pair of the other map; refused keys are skipped.
  virtual bool AddAll(CKivCollectionMap* pOther);
  // True when every key of the other map is a key here.
  virtual bool ContainsAll(CKivCollectionMap* pOther);
  // Remove for every key of the other map.
  virtual bool RemoveAllOf(CKivCollectionMap* pOther);
  virtual CKivObject* Lookup(const CKivObject* pKey) = 0;
  virtual CKivIteratorMap* NewMapIterator() = 0;
};

class CKivCollectionMapHash : public CKivCollectionMap {
public:
  // One pair: a reference on the key and one on the value (which may be null).
  class CHashElem : public CKivCollectionMapInternalElem {
  public:
    ~CHashElem() override;
    CKivObject* GetObject() const override { return m_pKey; }
    CKivObject* GetKey() const override { return m_pKey; }

    CKivObject* m_pKey = nullptr;
    CKivObject* m_pValue = nullptr;
    CHashElem* m_pNext = nullptr;
    CHashElem* m_pPrev = nullptr;
  };

  // One bin: new elements go to its front. Deleting a bin deletes the elements it still holds.
  class CHashElemList : public CKivObject {
  public:
    CHashElemList() = default;
    ~CHashElemList() override;
    CHashElemList(const CHashElemList&) = delete;
    CHashElemList& operator=(const CHashElemList&) = delete;
    void AddHead(CHashElem* pElem);
    void Unlink(CHashElem* pElem);
    // Deletes every element from the front.
    void DeleteAll();

    CHashElem* m_pFirst = nullptr;
    CHashElem* m_pLast = nullptr;
  };

  CKivCollectionMapHash();
  ~CKivCollectionMapHash() override;
  CKivCollectionMapHash(const CKivCollectionMapHash&) = delete;
  CKivCollectionMapHash& operator=(const CKivCollectionMapHash&) = delete;
  const CKivString* GetClassName() const override;

  CKivIterator* NewIterator() override;
  int32_t GetCount() const override { return m_nCount; }
  // Empties every bin; the bins stay.
  void RemoveAll() override;
  // RemoveAll, then deletes the bins (the next add makes them again).
  void RemoveAllAndFree() override;
  // False for a null key, an equal key already present, or a failed allocation.
  bool AddEx(CKivObject* pKey, CKivObject* pValue, CKivCollectionMapInternalElem** ppElem) override;
  bool Add(CKivObject* pKey, CKivObject* pValue) override { return AddEx(pKey, pValue, nullptr); }
  bool Contains(const CKivObject* pKey) override { return FindElem(pKey) != nullptr; }
  // The element must belong to this map.
  bool RemoveElem(CKivCollectionMapInternalElem* pElem) override;
  bool Remove(const CKivObject* pKey) override;
  // The value stored under the key; null when absent (or when the stored value is null).
  CKivObject* Lookup(const CKivObject* pKey) override;
  CKivIteratorMap* NewMapIterator() override;

  virtual CHashElem* FindElem(const CKivObject* pKey);
  virtual CKivIteratorMapHash* NewIteratorMapHash();
  // Refused while the map holds a pair, for 0, and for the current count.
  virtual bool SetBinCount(uint32_t nBins);
  virtual uint32_t GetBinCount() const { return m_nBinCount; }

  // For the iterator: the bins (null when there are none).
  CHashElemList* GetBins() const { return m_pBins; }
  // Unlinks, deletes (releasing key and value) and counts down; for the iterator's RemoveLast.
  void DeleteElem(CHashElem* pElem);

private:
  bool EnsureBins();
  CHashElemList* BinOf(const CKivObject* pKey) const;

  int32_t m_nCount = 0;
  uint32_t m_nBinCount = kKivMapHashDefaultBins;
  CHashElemList* m_pBins = nullptr;
};
