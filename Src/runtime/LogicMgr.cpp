// The logic manager's template map and the case-blind name lookup of the scene's managers.
#include "Src/runtime/LogicMgr.h"

#include <new>

#include "Src/core/KivClassNames.h"

CLogicMgr::~CLogicMgr() {
  RemoveAll();
}

const CKivString* CLogicMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CLogicMgr);
}

void CLogicMgr::RemoveAll() {
  m_NameMap.RemoveAll();
}

CLogic* CLogicMgr::CreateTemplate(WapLogicFunc pCallback, const char* pszName, uint32_t uFlags) {
  CLogic* pLogic = new (std::nothrow) CLogic(m_pWap, m_NameMap.GetCount());
  if (pLogic == nullptr)
    return nullptr;
  if (!pLogic->SetCallback(pCallback, uFlags)) {
    delete pLogic;
    return nullptr;
  }
  pLogic->m_sName = CKivStringIgnoreCase(pszName);
  // The map's references keep the key and the template; the map never replaces, so a name registered
  // again keeps the first template and the new one goes.
  CKivStringIgnoreCase* pKey = new (std::nothrow) CKivStringIgnoreCase(pLogic->m_sName);
  if (pKey == nullptr) {
    delete pLogic;
    return nullptr;
  }
  pKey->SetHeapOwned(true);
  pLogic->SetHeapOwned(true);
  const bool bAdded = m_NameMap.Add(pKey, pLogic);
  pKey->Release();
  if (!bAdded) {
    pLogic->Release();
    return FindWapObjByName(pszName, this);
  }
  pLogic->Release();
  return pLogic;
}

CKivObject* FindWapObjByName(const char* pszName, CKivCollectionMapHash* pNameMap) {
  if (pNameMap == nullptr)
    return nullptr;
  const CKivStringIgnoreCase sKey(pszName);
  return pNameMap->Lookup(&sKey);
}

CLogic* FindWapObjByName(const char* pszName, CLogicMgr* pMgr) {
  if (pMgr == nullptr)
    return nullptr;
  return static_cast<CLogic*>(FindWapObjByName(pszName, &pMgr->m_NameMap));
}
