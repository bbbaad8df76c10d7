// The server settings' embedded resource.
#include "online/OnlineServers.h"

#include "Src/core/KivInfo.h"

// Loads the SERVERS resource again on every call; a null section or key returns false before any
// loading.
bool GetServerResourceValue(const char* pszSection, const char* pszKey, std::string& sValue) {
  if (pszSection == nullptr || pszKey == nullptr)
    return false;
  CKivInfo info;
  if (!info.LoadFromResource("SERVERS", "KEFFILE", true))
    return false;
  const char* pszValue = info.GetParamStr(pszSection, nullptr, nullptr, pszKey, nullptr);
  if (pszValue == nullptr)
    return false;
  sValue = pszValue;
  return true;
}
