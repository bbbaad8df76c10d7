// The game's application and window over the engine's: the globals the program runs, the window's own
// message filter, its close flow and its activation.
#pragma once

#include "Src/runtime/KivGameApp.h"
#include "Src/runtime/KivGameWnd.h"
#include "platform/window/WindowTypes.h"

// The sizes a WM_GETMINMAXINFO asks about; its lparam points at one.
struct WindowMinMaxInfo {
  plat::Point ptReserved;
  plat::Point ptMaxSize;
  plat::Point ptMaxPosition;
  plat::Point ptMinTrackSize;
  plat::Point ptMaxTrackSize;
};

class CGameApp : public CKivGameApp {
public:
  CKivGameWnd* CreateWnd() override;
  CKivGameMgr* CreateMgr() override;
  void DestroyWnd() override;
  void DestroyMgr() override;
};

class CGameWnd : public CKivGameWnd {
public:
  bool PreFilter(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) override;
  bool OnClose() override;
  bool OnActivateApp(uintptr_t bActive, intptr_t nThread) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnRButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;

  // While set, closing the window does not destroy it (commands 40104 and 40105).
  bool m_bHoldClose = false;
};

extern CGameApp g_GameApp;
extern CGameWnd g_GameWnd;
