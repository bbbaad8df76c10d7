// The logic manager: logic templates registered by name, and the name lookup shared with the sound and animation
// managers.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionMapHash.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/WapObj.h"

class CLogicMgr : public CWapObj {
public:
  explicit CLogicMgr(CKivWap* pWap, int32_t nId = 0) : CWapObj(pWap, nId, 0) {}
  ~CLogicMgr() override;
  const CKivString* GetClassName() const override;
  bool IsValid() const override { return HasSceneAndId(); }

  void Term() override { RemoveAll(); }
  int32_t GetType() const override { return kWapTypeLogicMgr; }
  virtual void RemoveAll();
  // A new template under the name (names compare ignoring case); null for a null callback. A name already
  // registered keeps its first template and the new one is released.
  virtual CLogic* CreateTemplate(WapLogicFunc pCallback, const char* pszName, uint32_t uFlags);

  // Names to templates (the sound and animation managers keep their name maps the same way).
  CKivCollectionMapHash m_NameMap;
};

// Looks an 8-bit name up in a name map of the scene, ignoring case; null when absent.
CKivObject* FindWapObjByName(const char* pszName, CKivCollectionMapHash* pNameMap);
// The same for the logic manager, answering the template.
CLogic* FindWapObjByName(const char* pszName, CLogicMgr* pMgr);
