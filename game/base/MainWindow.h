// The game's main window as the screens and states reach it: posting it messages and commands, the keys held down
// on the window system, and the picture buttons whose clicks go to it.
#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

class CKivGuiCtrlList;
class CKivGuiWapButtonCtrl;
class CKivWap;

// The game's window (g_hWnd), else the window system's main window; 0 without either.
plat::WindowHandle GameMainWindow();

// Posts a message to the main window; false when there is no window system or window, or the window refuses it.
bool PostToGameWindow(uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
// Posts the command (WM_COMMAND with the id as wParam) to the main window; false as above.
bool PostGameCommand(int32_t nId, intptr_t nParam = 0);

// Commands the game's manager carries out, posted from every layer:
// switches to the state whose id the command carries;
inline constexpr int32_t kCmdSwitchState = 40037;
// starts the play state at the level chosen (g_nStartLevel).
inline constexpr int32_t kCmdStartPlay = 40006;

// Keys held down now; false without a window system. Shift and Ctrl take either side's key. While input is recorded
// or replayed, as the record's key messages say (the same in both runs).
bool IsGameKeyDown(int nKey);
bool IsGameShiftDown();
bool IsGameCtrlDown();

// A button of the scene's image set, added to the list, its clicks posted to the main window as the command; null,
// with nothing added, when the button cannot be made or the list refuses it.
CKivGuiWapButtonCtrl* AddMainWindowButton(CKivGuiCtrlList& list, CKivWap* pWap, int32_t nId, int32_t nCommand,
                                          int32_t x, int32_t y, int32_t z, const char* pszSet, uint32_t uFlags);
