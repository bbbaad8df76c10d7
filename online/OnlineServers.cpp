// The server settings' embedded resource.
#include "online/OnlineServers.h"

bool GetServerResourceValue(const char* /*pszSection*/, const char* /*pszKey*/, std::string& /*sValue*/) {
  return false;
}
