// Name helpers of the scene's managers.
#include "Src/runtime/ImageMgrNames.h"

#include <memory>
#include <typeinfo>

#include "Src/core/KivCollectionMapHash.h"
#include "Src/core/KivIterator.h"
#include "Src/core/KivString.h"

namespace {

uint32_t FoldAscii(uint32_t c) {
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Scene names are looked up many times a frame and are nearly always ASCII: such a name is hashed and
// compared straight from its bytes exactly as a case-blind key string made from it would be, without making
// that string. *pbAnswered stays false (and the caller looks up the slow way) for any other name, or when a
// key in the bin is not a plain case-blind string, whose own compare might differ.
CKivObject* LookupAsciiName(CKivCollectionMapHash* pMap, const char* pszName, bool* pbAnswered) {
  CKivCollectionMapHash::CHashElemList* pBins = pMap->GetBins();
  const uint32_t nBins = pMap->GetBinCount();
  if (pBins == nullptr || nBins == 0 || pMap->GetCount() == 0) {
    *pbAnswered = true;
    return nullptr;
  }
  uint32_t uHash = 0;
  int32_t nLength = 0;
  for (const char* p = pszName; *p != '\0'; ++p, ++nLength) {
    const auto c = static_cast<uint8_t>(*p);
    if (c >= 0x80)
      return nullptr;
    uHash += FoldAscii(c);
  }
  *pbAnswered = true;
  for (auto* pElem = pBins[uHash % nBins].m_pFirst; pElem != nullptr; pElem = pElem->m_pNext) {
    const CKivObject* pKeyObject = pElem->m_pKey;
    if (pKeyObject == nullptr || typeid(*pKeyObject) != typeid(CKivStringIgnoreCase) ||
        !static_cast<const CKivStringIgnoreCase*>(pKeyObject)->IgnoresCase()) {
      *pbAnswered = false;
      return nullptr;
    }
    const auto* pKey = static_cast<const CKivStringIgnoreCase*>(pKeyObject);
    if (pKey->GetLength() != nLength)
      continue;
    const uint32_t* pChars = pKey->GetBuffer();
    int32_t i = 0;
    while (i < nLength && pChars != nullptr && FoldAscii(pChars[i]) == FoldAscii(static_cast<uint8_t>(pszName[i])))
      ++i;
    if (i == nLength)
      return pElem->m_pValue;
  }
  return nullptr;
}

}  // namespace

CKivObject* Kiv_LookupSceneName(CKivCollectionMapHash* pMap, const char* pszName) {
  if (pMap == nullptr || pszName == nullptr || *pszName == '\0')
    return nullptr;
  bool bAnswered = false;
  CKivObject* pValue = LookupAsciiName(pMap, pszName, &bAnswered);
  if (bAnswered)
    return pValue;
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
