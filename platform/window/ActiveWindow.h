// The window system the process runs on, for engine code that asks about input outside the message queue.
#pragma once

#include "platform/window/Window.h"

namespace plat {

// Null until start-up sets it; the caller keeps ownership and clears it before destroying the system.
WindowSystem* GetActiveWindowSystem();
void SetActiveWindowSystem(WindowSystem* pSystem);

}  // namespace plat
