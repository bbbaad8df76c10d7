// Class-name records and the building and freeing of their strings.
#include "Src/core/KivClassNames.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Src/core/KivString.h"

// Each list entry becomes a constinit record holding its literal text and null links. For example,
// X(CKivTex, "CKivTex") gives {"CKivTex", nullptr, nullptr}.
#define KIV_DEFINE_CLASS_NAME(ident, text) constinit CKivClassName g_ClassName_##ident = {text, nullptr, nullptr};
KIV_CLASS_NAMES(KIV_DEFINE_CLASS_NAME)
#undef KIV_DEFINE_CLASS_NAME

namespace {

#define KIV_LIST_CLASS_NAME(ident, text) &g_ClassName_##ident,
// Pointers to every record, in list order. Kiv_GetClassNameTable derives its count from this
// array's size.
CKivClassName* const s_apClassNames[] = {KIV_CLASS_NAMES(KIV_LIST_CLASS_NAME)};
#undef KIV_LIST_CLASS_NAME

// Head of the built chain. Kiv_BuildClassName pushes at the front, so the head is always the
// newest built record.
CKivClassName* s_pNewestBuilt = nullptr;
bool s_bCleanupRegistered = false;

void FreeAllAtExit() { Kiv_FreeAllClassNames(); }

CKivString* MakeNameString(const char* pszName) {
  auto* pString = new (std::nothrow) CKivString();
  if (pString == nullptr) {
    return nullptr;
  }
  pString->Reserve(static_cast<int32_t>(std::strlen(pszName)) + 1);
  pString->InsertUtf8(pszName, kKivEndMarker);
  return pString;
}

void DeleteNameString(CKivString* pString) { delete pString; }

}  // namespace

const CKivString* Kiv_BuildClassName(CKivClassName& name) {
  if (name.m_pString != nullptr) {
    return name.m_pString;
  }
  // A failed build leaves m_pString null and the record unlinked, so a later call simply retries.
  name.m_pString = MakeNameString(name.m_szName);
  if (name.m_pString == nullptr) {
    return nullptr;
  }
  name.m_pNextBuilt = s_pNewestBuilt;
  s_pNewestBuilt = &name;
  if (!s_bCleanupRegistered) {
    s_bCleanupRegistered = true;
    // Registered only once, on the first successful build.
    std::atexit(FreeAllAtExit);
  }
  return name.m_pString;
}

void Kiv_FreeClassName(CKivClassName& name) {
  if (name.m_pString == nullptr) {
    return;
  }
  // Walking the link slots, rather than the records, lets the head and an inner record be unlinked
  // the same way.
  for (CKivClassName** ppLink = &s_pNewestBuilt; *ppLink != nullptr; ppLink = &(*ppLink)->m_pNextBuilt) {
    if (*ppLink == &name) {
      *ppLink = name.m_pNextBuilt;
      break;
    }
  }
  name.m_pNextBuilt = nullptr;
  DeleteNameString(name.m_pString);
  name.m_pString = nullptr;
}

CKivClassName* const* Kiv_GetClassNameTable(int* pnCount) {
  if (pnCount != nullptr) {
    *pnCount = static_cast<int>(sizeof(s_apClassNames) / sizeof(s_apClassNames[0]));
  }
  return s_apClassNames;
}

void Kiv_FreeAllClassNames() {
  // Each pass frees the head, which unlinks it and advances s_pNewestBuilt, so the loop ends once
  // the chain is empty.
  while (s_pNewestBuilt != nullptr) {
    Kiv_FreeClassName(*s_pNewestBuilt);
  }
}

CKivString* Kiv_CopyTextForm(const char* pszText, CKivString* pOut, bool bClearFirst) {
  if (pOut == nullptr) {
    return new (std::nothrow) CKivString(pszText);
  }
  if (bClearFirst) {
    pOut->Clear();
  }
  pOut->InsertUtf8(pszText, kKivEndMarker);
  return pOut;
}
