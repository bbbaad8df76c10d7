// Picks a back end of a platform area from its table, the way a driver list works.
#pragma once

#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <strings.h>

namespace plat {

template <class T>
struct BackendEntry {
  const char* pszName;                  // as given on the command line or in the environment
  std::unique_ptr<T> (*pfnCreate)();
};

// The requested name wins, then the environment variable, then the table's first entry
// (the preferred back end). An unknown name gives null, so a typo is never silently replaced.
template <class T>
std::unique_ptr<T> CreateBackend(std::span<const BackendEntry<T>> table, const char* pszRequested,
                                 const char* pszEnvVar) {
  const char* pszName = pszRequested;
  if ((pszName == nullptr || *pszName == '\0') && pszEnvVar != nullptr)
    pszName = std::getenv(pszEnvVar);
  if (pszName == nullptr || *pszName == '\0')
    return table.empty() ? nullptr : table.front().pfnCreate();
  for (const BackendEntry<T>& entry : table) {
    if (strcasecmp(entry.pszName, pszName) == 0)
      return entry.pfnCreate();
  }
  return nullptr;
}

}  // namespace plat
