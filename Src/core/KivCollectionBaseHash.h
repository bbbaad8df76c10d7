// A light hash table of intrusive elements, without reference counts; the owners link and find elements.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"

class CKivBaseHash;

// An element of a CKivBaseHash, usually embedded in the object it stands for.
class CKivBaseHashElem : public CKivBaseListElem {
public:
  // The element's key modulo the table's bin count; each kind computes its own key.
  virtual uint32_t GetBinIndex() const = 0;

  CKivBaseHash* m_pTable = nullptr;
  uint32_t m_nBinIndex = 0;
  void* m_pObject = nullptr;
};

class CKivBaseHash {
public:
  // One bin: the first and last element of its chain.
  class CHashBin : public CKivBaseListElem {
  public:
    CKivBaseHashElem* m_pFirstElem = nullptr;
    CKivBaseHashElem* m_pLastElem = nullptr;
  };

  CKivBaseHash() = default;
  // Deletes the bins only; the elements belong to their owners.
  ~CKivBaseHash();
  CKivBaseHash(const CKivBaseHash&) = delete;
  CKivBaseHash& operator=(const CKivBaseHash&) = delete;

  // Allocates nBins empty bins (replacing any earlier ones). False, with no bins, when that fails.
  bool Init(uint32_t nBins);
  // Links the element at the front of the bin its GetBinIndex names. False without bins.
  bool Insert(CKivBaseHashElem* pElem);
  // Unlinks the element from its bin (it must have been inserted into this table).
  void Remove(CKivBaseHashElem* pElem);
  // The first element of the bin of nKey (key modulo the bin count); follow m_pNext for the rest.
  CKivBaseHashElem* GetFirstInBin(uint32_t nKey) const;
  uint32_t GetBinCount() const { return m_nBinCount; }

private:
  uint32_t m_nBinCount = 0;
  CHashBin* m_pBins = nullptr;
};
