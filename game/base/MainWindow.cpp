// The game's main window, the messages posted to it, the keys held down and the buttons that post to it.
#include "game/base/MainWindow.h"

#include <new>

#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/InputRecorder.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// g_hWnd wins whenever it is set; the window system's main window is asked for only when g_hWnd is
// 0.
plat::WindowHandle GameMainWindow() {
  if (g_hWnd != 0)
    return g_hWnd;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr ? pSystem->GetMainWindow() : 0;
}

// Any of three steps can fail: no active window system, no window, or the window system refuses
// the post. The post is tried only after both checks pass.
bool PostToGameWindow(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  const plat::WindowHandle hWnd = GameMainWindow();
  return pSystem != nullptr && hWnd != 0 && pSystem->PostMessage(hWnd, nMsg, wParam, lParam);
}

bool PostGameCommand(int32_t nId, intptr_t nParam) {
  return PostToGameWindow(plat::WM_COMMAND, static_cast<uintptr_t>(nId), nParam);
}

bool IsGameKeyDown(int nKey) {
  // A recorded or replayed run reads the keys as its record holds them.
  return g_InputRecorder.IsKeyDown(nKey);
}

bool IsGameShiftDown() {
  // The generic key code and each side's code are all read, so any one of them being down counts.
  return IsGameKeyDown(plat::VK_SHIFT) || IsGameKeyDown(plat::VK_LSHIFT) || IsGameKeyDown(plat::VK_RSHIFT);
}

bool IsGameCtrlDown() {
  return IsGameKeyDown(plat::VK_CONTROL) || IsGameKeyDown(plat::VK_LCONTROL) || IsGameKeyDown(plat::VK_RCONTROL);
}

CKivGuiWapButtonCtrl* AddMainWindowButton(CKivGuiCtrlList& list, CKivWap* pWap, int32_t nId, int32_t nCommand,
                                          int32_t x, int32_t y, int32_t z, const char* pszSet, uint32_t uFlags) {
  // An allocation failure returns null instead of throwing.
  auto* pButton = new (std::nothrow) CKivGuiWapButtonCtrl();
  if (pButton == nullptr)
    return nullptr;
  // A failed create deletes the button before anything else can refer to it.
  if (!pButton->CreateWithSetName(nId, x, y, z, nCommand, pWap, pszSet, uFlags)) {
    delete pButton;
    return nullptr;
  }
  // The window handle is fetched once, here, and is 0 if no window exists yet.
  pButton->SetWindow(GameMainWindow());
  if (!list.AddCtrl(pButton)) {
    // Term undoes the successful create before the delete, so a refused button leaves nothing
    // behind.
    pButton->Term();
    delete pButton;
    return nullptr;
  }
  return pButton;
}
