// Name helpers of the scene's managers.
#include "Src/runtime/ImageMgrNames.h"

#include <memory>

#include "Src/core/KivCollectionMapHash.h"
#include "Src/core/KivIterator.h"
#include "Src/core/KivString.h"

namespace {

uint32_t FoldAscii(uint32_t c) {
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

}  // namespace

CKivObject* Kiv_LookupSceneName(CKivCollectionMapHash* pMap, const char* pszName) {
  if (pMap == nullptr || pszName == nullptr || *pszName == '\0')
    return nullptr;
  const CKivStringIgnoreCase sKey(pszName);
  return pMap->Lookup(&sKey);
}

bool Kiv_SceneNameHasPrefix(const CKivString& sName, const char* pszPrefix, bool bUnderscore) {
  if (pszPrefix == nullptr)
    return false;
  const int32_t nLength = sName.GetLength();
  int32_t i = 0;
  for (; pszPrefix[i] != '\0'; ++i) {
    if (i >= nLength || FoldAscii(sName.GetAt(i)) != FoldAscii(static_cast<uint8_t>(pszPrefix[i])))
      return false;
  }
  return !bUnderscore || (i < nLength && sName.GetAt(i) == '_');
}

std::string Kiv_JoinSceneName(const char* pszPrefix, const char* pszSeparator, std::string_view sName) {
  std::string sOut;
  if (pszPrefix != nullptr && *pszPrefix != '\0') {
    sOut = pszPrefix;
    if (pszSeparator != nullptr)
      sOut += pszSeparator;
  }
  sOut += sName;
  return sOut;
}

std::vector<CKivObject*> Kiv_SceneMapValues(CKivCollectionMapHash* pMap) {
  std::vector<CKivObject*> values;
  if (pMap == nullptr)
    return values;
  std::unique_ptr<CKivIteratorMapHash> pIt(pMap->NewIteratorMapHash());
  if (pIt == nullptr)
    return values;
  values.reserve(static_cast<size_t>(pMap->GetCount()));
  while (pIt->HasMore()) {
    pIt->Next();
    if (CKivObject* pValue = pIt->GetValue())
      values.push_back(pValue);
  }
  return values;
}
