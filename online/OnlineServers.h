// The game's server settings: the embedded SERVERS resource and the ini's [Net] keys over it.
#pragma once

#include <string>

// The value of pszKey in section pszSection ("Leanplum", "Updates", "Billing") of the embedded SERVERS
// resource; false when the resource, the section or the key is missing.
bool GetServerResourceValue(const char* pszSection, const char* pszKey, std::string& sValue);
