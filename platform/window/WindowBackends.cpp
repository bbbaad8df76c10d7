// The table of window back ends, preferred first.
#include <cstdlib>

#include "platform/Backend.h"
#include "platform/window/Window.h"
#include "platform/window/null/NullWindow.h"
#include "platform/window/sdl/SdlWindow.h"

namespace plat {
namespace {
const BackendEntry<WindowSystem> kBackends[] = {
    {"sdl", &SdlWindowSystem::Create},
    {"null", &NullWindowSystem::Create},
};
}

std::string GetWindowSystemError() {
  return SdlWindowSystem::s_sLastError;
}

std::unique_ptr<WindowSystem> CreateWindowSystem(const char* pszName) {
  std::unique_ptr<WindowSystem> pSystem = CreateBackend<WindowSystem>(kBackends, pszName, kWindowBackendEnv);
  const char* pszEnv = std::getenv(kWindowBackendEnv);
  const bool bNamed = (pszName != nullptr && *pszName != '\0') || (pszEnv != nullptr && *pszEnv != '\0');
  if (pSystem != nullptr || bNamed)
    return pSystem;
  // Nobody asked for a particular one and the preferred one cannot start (no display): the next in
  // the table that can, so the program still runs, headless at worst.
  for (const BackendEntry<WindowSystem>& entry : kBackends) {
    if ((pSystem = entry.pfnCreate()) != nullptr)
      return pSystem;
  }
  return nullptr;
}

}  // namespace plat
