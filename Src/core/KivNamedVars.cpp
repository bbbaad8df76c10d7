// Named variables: a list that owns its variables, searched by name in order of addition.
#include "Src/core/KivNamedVars.h"

#include <new>

#include "Src/core/KivClassNames.h"

const CKivString* CKivNamedVarBase::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivNamedVarBase);
}

const CKivString* CKivNamedVarInt32::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivNamedVarInt32);
}

const CKivString* CKivNamedVarKivString::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivNamedVarKivString);
}

const CKivString* CKivNamedVars::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivNamedVars);
}

// Without an output string, a new copy of the name is allocated with nothrow, so the result can be
// null, and the caller owns it. Otherwise the name is appended to pOut, which is cleared first
// when asked.
CKivString* CKivNamedVarBase::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  if (pOut == nullptr)
    return new (std::nothrow) CKivString(m_sName);
  if (bClearFirst)
    pOut->Clear();
  pOut->Insert(&m_sName, kKivEndMarker, 0, kKivEndMarker);
  return pOut;
}

CKivString* CKivNamedVars::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  return m_List.CopyClassName(pOut, bClearFirst);
}

// ClearIndex called from the destructor runs this class's version, even when a subclass overrides
// it.
CKivNamedVars::~CKivNamedVars() {
  ClearIndex();
}

// The index is marked heap-owned before Release so that, at a count of 1, Release deletes it
// instead of leaving it alive.
void CKivNamedVars::ClearIndex() {
  m_List.RemoveAll();
  if (m_pIndex != nullptr) {
    m_pIndex->SetHeapOwned(true);
    m_pIndex->Release();
    m_pIndex = nullptr;
  }
}

// A failed nothrow allocation arrives here as null and adds nothing.
bool CKivNamedVars::AddVar(CKivNamedVarBase* pVar) {
  if (pVar == nullptr)
    return false;
  // The list owns the variable from here on; a failed add deletes it.
  return m_List.AddOwned(pVar);
}

bool CKivNamedVars::AddInt(const char* pszName, int32_t nValue) {
  if (pszName == nullptr)
    return false;
  const CKivString sName(pszName);
  // The name is checked after conversion, so "" is refused.
  if (sName.IsEmpty())
    return false;
  return AddVar(new (std::nothrow) CKivNamedVarInt32(sName, nValue));
}

bool CKivNamedVars::AddString(const char* pszName, const CKivString& sValue) {
  if (pszName == nullptr)
    return false;
  const CKivString sName(pszName);
  if (sName.IsEmpty())
    return false;
  return AddVar(new (std::nothrow) CKivNamedVarKivString(sName, sValue));
}

bool CKivNamedVars::AddText(const char* pszName, const char* pszValue) {
  return AddString(pszName, CKivString(pszValue));
}

// Searches from the head. The cast holds because AddVar, which takes only named variables, is the
// only way into the private list.
CKivNamedVarBase* CKivNamedVars::Find(const CKivString* pName) const {
  if (pName == nullptr)
    return nullptr;
  for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    CKivNamedVarBase* pVar = static_cast<CKivNamedVarBase*>(pElem->m_pObject);
    if (pVar->m_sName.Compare(pName) == 0)
      return pVar;
  }
  return nullptr;
}
