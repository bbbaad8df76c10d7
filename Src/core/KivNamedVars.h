// Named int32 and string variables that fill the {$name} references of localised texts.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivString.h"

// A variable: its name, compared as a whole (ignoring case only when the name string does).
class CKivNamedVarBase : public CKivObject {
public:
  CKivNamedVarBase() = default;
  explicit CKivNamedVarBase(const CKivString& sName) : m_sName(sName) {}
  const CKivString* GetClassName() const override;
  // A variable's text form is its own name.
  CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const override;

  CKivString m_sName;
};

class CKivNamedVarInt32 : public CKivNamedVarBase {
public:
  CKivNamedVarInt32(const CKivString& sName, int32_t nValue) : CKivNamedVarBase(sName), m_nValue(nValue) {}
  const CKivString* GetClassName() const override;

  int32_t m_nValue;
};

class CKivNamedVarKivString : public CKivNamedVarBase {
public:
  CKivNamedVarKivString(const CKivString& sName, const CKivString& sValue)
      : CKivNamedVarBase(sName), m_sValue(sValue) {}
  const CKivString* GetClassName() const override;

  CKivString m_sValue;
};

// The variables of one text, in order of addition. Adding never checks for a second variable of the
// same name: Find answers the first.
class CKivNamedVars : public CKivObject {
public:
  CKivNamedVars() = default;
  ~CKivNamedVars() override;
  CKivNamedVars(const CKivNamedVars&) = delete;
  CKivNamedVars& operator=(const CKivNamedVars&) = delete;
  const CKivString* GetClassName() const override;
  // The text form of the variable list.
  CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const override;
  // Removes every variable and drops the lookup index.
  virtual void ClearIndex();

  // Each adds nothing (false) for a null name or one that converts to the empty string.
  bool AddInt(const char* pszName, int32_t nValue);
  bool AddString(const char* pszName, const CKivString& sValue);
  bool AddText(const char* pszName, const char* pszValue);
  // The first variable whose name equals pName; null for a null name or when none does.
  CKivNamedVarBase* Find(const CKivString* pName) const;
  int32_t GetCount() const { return m_List.GetCount(); }

private:
  bool AddVar(CKivNamedVarBase* pVar);

  mutable CKivCollectionList m_List;
  // The engine never builds a lookup index; the slot is kept so that ClearIndex has something to drop.
  CKivObject* m_pIndex = nullptr;
};
