// The content folder's file names.
#include "game/base/ContentFiles.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>

#include "online/UpdateWorker.h"

namespace {

// Returns false when the ending is longer than the name, which also keeps the pointer arithmetic
// inside the string.
bool EndsWithNoCase(const std::string& s, const char* pszEnd) {
  const size_t n = std::strlen(pszEnd);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, pszEnd) == 0;
}

// The array size is a template parameter, so each name list is walked whole without a separate
// count.
template <size_t N>
bool IsOneOf(const std::string& sName, const char* const (&apszNames)[N]) {
  for (const char* pszName : apszNames)
    if (strcasecmp(sName.c_str(), pszName) == 0)
      return true;
  return false;
}

}  // namespace

bool IsContentFileName(const std::string& sName) {
  // Built once, on the first call, by joining ".rez" with the update digest suffix.
  static const std::string s_sKeptDigestEnd = std::string(".rez") + kUpdateDigestSuffix;
  if ((strncasecmp(sName.c_str(), "VELLACOR_", 9) == 0 &&
       (EndsWithNoCase(sName, ".rez") || EndsWithNoCase(sName, s_sKeptDigestEnd.c_str()))) ||
      EndsWithNoCase(sName, ".kif"))
    return true;
  // This loop is needed for "VELLACOR.rez", which lacks the underscore prefix that the first test
  // requires. The other three names already pass that test.
  for (const char* pszName : {kPreRezFileName, kMainRezFileName, kMainRezOtherFileName, kPlatformRezFileName})
    if (strcasecmp(sName.c_str(), pszName) == 0)
      return true;
  return IsOneOf(sName, kPartnerRezFileNames) || IsOneOf(sName, kEditionRezFileNames) ||
         IsOneOf(sName, kLocalizeRezFileNames) || IsOneOf(sName, kExtraRezFileNames);
}
