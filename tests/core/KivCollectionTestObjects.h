// Test objects for the container tests: a live-instance counter and keys with chosen hashes and order.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/core/KivObject.h"

namespace kivtest {

// Counts live instances so a test can see exactly when a container deletes what it owns.
class CCountedObject : public CKivObject {
public:
  explicit CCountedObject(int32_t nKey = 0) : m_nKey(nKey) { ++s_nLive; }
  ~CCountedObject() override { --s_nLive; }
  int32_t m_nKey;
  static inline int s_nLive = 0;
};

// A heap object that its last release deletes.
inline CCountedObject* NewOwned(int32_t nKey = 0) {
  CCountedObject* pObject = new CCountedObject(nKey);
  pObject->SetHeapOwned(true);
  return pObject;
}

// Ordered by its key (not identity), as strings are by their text; hashes to a chosen value.
class CKeyObject : public CCountedObject {
public:
  explicit CKeyObject(int32_t nKey, uint32_t nHash = 0) : CCountedObject(nKey), m_nHash(nHash) {}
  uint32_t GetHashKey() const override { return m_nHash; }
  int32_t Compare(const CKivObject* pOther) const override {
    const CKeyObject* pKey = dynamic_cast<const CKeyObject*>(pOther);
    if (pKey == nullptr)
      return CKivObject::Compare(pOther);
    const int32_t nOther = pKey->m_nKey;
    return m_nKey < nOther ? -1 : (m_nKey > nOther ? 1 : 0);
  }
  uint32_t m_nHash;
};

inline int32_t KeyOf(const CKivObject* pObject) {
  return pObject != nullptr ? static_cast<const CCountedObject*>(pObject)->m_nKey : -1;
}

}  // namespace kivtest
