// File extensions and normalised path names.
#include "Src/core/KivFilePath.h"

#include <string>

bool GetFileExtension(CKivString* pOut, const CKivString* pName) {
  if (pOut == nullptr || pName == nullptr)
    return false;
  const CKivString sName(*pName);  // the output may be the name itself
  pOut->Clear();
  // The scan runs back from the end to the last "." in the whole name.
  int32_t nDot = sName.GetLength() - 1;
  while (nDot >= 0 && sName.GetAt(nDot) != '.')
    --nDot;
  // nDot > 0 skips both "no dot" (-1) and a leading dot. For example, ".cfg" gives nothing, while
  // "a.b.png" gives ".png".
  if (nDot > 0)
    pOut->Insert(&sName, kKivEndMarker, nDot, kKivEndMarker);
  return true;
}

bool NormalizePathName(const char* pszPath, CKivStringX* pOut) {
  if (pszPath == nullptr || pOut == nullptr)
    return false;
  std::string sNormal;
  for (const char* p = pszPath; *p != '\0'; ++p) {
    const char ch = *p;
    if (ch == '/' || ch == '\\') {
      // Repeated separators collapse, so "A\\B//c" becomes "a/b/c". Only A–Z are lowered, and
      // other bytes pass through.
      if (sNormal.empty() || sNormal.back() != '/')
        sNormal += '/';
    } else if (ch >= 'A' && ch <= 'Z') {
      sNormal += static_cast<char>(ch - 'A' + 'a');
    } else {
      sNormal += ch;
    }
  }
  return pOut->Set(sNormal.c_str());
}
