// The game's main window, the messages posted to it and the keys held down.
#include "game/management/MainWindow.h"

#include "Src/runtime/KivStartup.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// Uses g_hWnd when it is set, and asks the active window system only when it is 0; the answer is 0
// when neither has a window.
plat::WindowHandle GameMainWindow() {
  if (g_hWnd != 0)
    return g_hWnd;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr ? pSystem->GetMainWindow() : 0;
}

// False when there is no window system, no window, or the post itself fails.
bool PostToGameWindow(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  const plat::WindowHandle hWnd = GameMainWindow();
  return pSystem != nullptr && hWnd != 0 && pSystem->PostMessage(hWnd, nMsg, wParam, lParam);
}

bool PostGameCommand(int32_t nId, intptr_t nParam) {
  // The command id goes in wParam and the parameter in lParam.
  return PostToGameWindow(plat::WM_COMMAND, static_cast<uintptr_t>(nId), nParam);
}

bool IsGameKeyDown(int nKey) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr && pSystem->IsKeyDown(nKey);
}

bool IsShiftKeyDown() {
  // True when the generic code or either side's code reports the key down.
  return IsGameKeyDown(plat::VK_SHIFT) || IsGameKeyDown(plat::VK_LSHIFT) || IsGameKeyDown(plat::VK_RSHIFT);
}

bool IsCtrlKeyDown() {
  return IsGameKeyDown(plat::VK_CONTROL) || IsGameKeyDown(plat::VK_LCONTROL) || IsGameKeyDown(plat::VK_RCONTROL);
}
