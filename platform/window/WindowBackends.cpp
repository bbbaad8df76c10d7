// The table of window back ends, preferred first.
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

std::unique_ptr<WindowSystem> CreateWindowSystem(const char* pszName) {
  return CreateBackend<WindowSystem>(kBackends, pszName, kWindowBackendEnv);
}

}  // namespace plat
