// The on-screen host of modal dialogs, as the runner sees it.
#pragma once

#include "platform/window/Dialog.h"

namespace plat {

// Runs an initialised dialog in a window of its own until it ends; false when no window could be opened.
bool RunDialogOnScreen(Dialog& dlg, WindowHandle hOwner);

}  // namespace plat
