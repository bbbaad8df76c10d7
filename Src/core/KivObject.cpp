// Root object behaviour: reference counting, identity hashing and comparison, the intrusive chain.
#include "Src/core/KivObject.h"

#include "Src/core/KivClassNames.h"

CKivObject::~CKivObject() = default;

const CKivString* CKivObject::GetClassName() const { return Kiv_BuildClassName(g_ClassName_CKivObject); }

CKivString* CKivObject::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  // The root's text form is always its own name, whatever the derived class.
  return Kiv_CopyTextForm(g_ClassName_CKivObject.m_szName, pOut, bClearFirst);
}

// Valid while none of the bits in kKivObjectInvalidFlagsMask is set.
bool CKivObject::IsValid() const { return (m_uFlags & kKivObjectInvalidFlagsMask) == 0; }

// The address cut to 32 bits, so two objects may share a key where pointers are wider than that.
uint32_t CKivObject::GetHashKey() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)); }

// Orders by address, so an object is equal only to itself; a null pOther sorts below every object,
// giving 1.
int32_t CKivObject::Compare(const CKivObject* pOther) const {
  const uintptr_t uThis = reinterpret_cast<uintptr_t>(this);
  const uintptr_t uOther = reinterpret_cast<uintptr_t>(pOther);
  if (uThis < uOther) {
    return -1;
  }
  return uThis > uOther ? 1 : 0;
}

bool CKivObject::Hook1(intptr_t) { return false; }
bool CKivObject::Hook2(intptr_t, intptr_t) { return false; }
bool CKivObject::Hook3(intptr_t, intptr_t, intptr_t) { return false; }
bool CKivObject::Hook4(intptr_t, intptr_t) { return false; }

// Above or below 1, the count is only decremented. At 1, a heap-owned object is deleted and null
// is returned; any other object stays alive with its count left at 1. A null result tells the
// caller the object is gone.
CKivObject* CKivObject::Release() {
  if (m_nRefCount != 1) {
    --m_nRefCount;
    return this;
  }
  if (IsHeapOwned()) {
    delete this;
    return nullptr;
  }
  return this;
}

CKivBaseListElem::~CKivBaseListElem() = default;

// On an empty list, the element becomes both first and last.
void CKivBaseList::AddHead(CKivBaseListElem* pElem) {
  pElem->m_pPrev = nullptr;
  pElem->m_pNext = m_pFirst;
  if (m_pFirst != nullptr) {
    m_pFirst->m_pPrev = pElem;
  } else {
    m_pLast = pElem;
  }
  m_pFirst = pElem;
}

void CKivBaseList::AddTail(CKivBaseListElem* pElem) {
  pElem->m_pNext = nullptr;
  pElem->m_pPrev = m_pLast;
  if (m_pLast != nullptr) {
    m_pLast->m_pNext = pElem;
  } else {
    m_pFirst = pElem;
  }
  m_pLast = pElem;
}

// The removed element's own links are left as they were; AddHead and AddTail set both links before
// any reuse.
void CKivBaseList::Remove(CKivBaseListElem* pElem) {
  if (pElem->m_pPrev != nullptr) {
    pElem->m_pPrev->m_pNext = pElem->m_pNext;
  } else {
    m_pFirst = pElem->m_pNext;
  }
  if (pElem->m_pNext != nullptr) {
    pElem->m_pNext->m_pPrev = pElem->m_pPrev;
  } else {
    m_pLast = pElem->m_pPrev;
  }
}
