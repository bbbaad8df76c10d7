// The scene's animation manager (CAniMgr): animations loaded from "ANI" archive items, by name.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionMapHash.h"
#include "Src/runtime/AniProgData.h"
#include "Src/runtime/WapObj.h"

class CKivRezDir;
class CKivRezItem;

class CAniMgr : public CWapObj {
public:
  explicit CAniMgr(CKivWap* pWap, int32_t nId = 0) : CWapObj(pWap, nId, 0) {}
  ~CAniMgr() override;
  const CKivString* GetClassName() const override;
  bool IsValid() const override { return HasSceneAndId(); }

  void Term() override { RemoveAll(); }
  int32_t GetType() const override { return kWapTypeDynamic; }

  // Loads every "ANI" item of the tree, naming each by its directories and name joined with the separator.
  int32_t AddAnisFromRezDir(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator);
  // Parses an "ANI" item (sounds looked up in the scene's sound manager) and registers it under the name.
  CAni* LoadAni(CKivRezItem* pItem, const char* pszName);
  // Animations named prefix + "_" + anything.
  int32_t RemoveAnisByPrefix(const char* pszPrefix);
  void RemoveAll();
  CAni* FindAni(const char* pszName);

  CKivCollectionMapHash m_NameMap;

private:
  int32_t AddAnisFromRezDirAt(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth);
};
