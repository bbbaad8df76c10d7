// The process-wide pointer to the window system in use.
#include "platform/window/ActiveWindow.h"

#include <atomic>

namespace plat {
namespace {
// Atomic because worker threads may ask for key state while the main thread swaps systems.
std::atomic<WindowSystem*> g_pActiveWindowSystem{nullptr};
}  // namespace

WindowSystem* GetActiveWindowSystem() {
  return g_pActiveWindowSystem.load();
}

void SetActiveWindowSystem(WindowSystem* pSystem) {
  g_pActiveWindowSystem.store(pSystem);
}

}  // namespace plat
