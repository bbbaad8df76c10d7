// Root of the engine's objects: reference count, heap-owned flag, class name and the fixed virtual operations.
#pragma once

#include <cstdint>

class CKivString;

// Flag bit 0: the object lives on the heap and is deleted when its last reference is released.
constexpr uint32_t kKivObjectFlagHeapOwned = 0x00000001u;
// Bits 4 to 27 mark an object as invalid; bits 1 to 3 and 28 to 31 are free for the families.
constexpr uint32_t kKivObjectInvalidFlagsMask = 0x0FFFFFF0u;

class CKivObject {
public:
  CKivObject() = default;
  CKivObject(const CKivObject&) : m_nRefCount(1), m_uFlags(0) {}
  CKivObject& operator=(const CKivObject&) { return *this; }

  // The ten operations below keep this order in every derived class.
  virtual ~CKivObject();
  // The class's own name string (never a copy; the caller neither releases nor changes it). Null when
  // the string could not be built.
  virtual const CKivString* GetClassName() const;
  // The object's text form: appended to pOut (cleared first when asked) and pOut returned; with a null
  // pOut a new heap string (count 1, flag clear) that the caller deletes, or null.
  virtual CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const;
  // False when any of flag bits 4 to 27 is set. Kiv_IsValidObject also accepts a null pointer.
  virtual bool IsValid() const;
  virtual uint32_t GetHashKey() const;
  // 0 means equal; the plain root compares addresses.
  virtual int32_t Compare(const CKivObject* pOther) const;
  virtual bool Hook1(intptr_t nArg1);
  virtual bool Hook2(intptr_t nArg1, intptr_t nArg2);
  virtual bool Hook3(intptr_t nArg1, intptr_t nArg2, intptr_t nArg3);
  virtual bool Hook4(intptr_t nArg1, intptr_t nArg2);

  void AddRef() { ++m_nRefCount; }
  // Drops one reference. Returns null when the object was deleted, else the object itself. The count never
  // drops below 1 and an object without the heap-owned flag is never deleted here.
  CKivObject* Release();

  int32_t GetRefCount() const { return m_nRefCount; }
  uint32_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint32_t uFlags) { m_uFlags = uFlags; }
  bool IsHeapOwned() const { return (m_uFlags & kKivObjectFlagHeapOwned) != 0; }
  void SetHeapOwned(bool bOwned) {
    m_uFlags = bOwned ? (m_uFlags | kKivObjectFlagHeapOwned) : (m_uFlags & ~kKivObjectFlagHeapOwned);
  }

protected:
  int32_t m_nRefCount = 1;
  uint32_t m_uFlags = 0;
};

// True when the pointer is not null and the object's IsValid agrees.
inline bool Kiv_IsValidObject(const CKivObject* pObject) { return pObject != nullptr && pObject->IsValid(); }

// Element of an intrusive chain; no reference count.
class CKivBaseListElem {
public:
  CKivBaseListElem() = default;
  virtual ~CKivBaseListElem();

  CKivBaseListElem* m_pNext = nullptr;
  CKivBaseListElem* m_pPrev = nullptr;
};

// First and last element of an intrusive chain of CKivBaseListElem; both null when empty.
struct CKivBaseList {
  CKivBaseListElem* m_pFirst = nullptr;
  CKivBaseListElem* m_pLast = nullptr;

  void AddHead(CKivBaseListElem* pElem);
  void AddTail(CKivBaseListElem* pElem);
  // Unlinks without deleting; the element's own links are left as they were.
  void Remove(CKivBaseListElem* pElem);
};
