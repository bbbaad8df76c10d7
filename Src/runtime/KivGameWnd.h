// The one game window: turns window messages into calls of its own operations and of its manager's.
#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

class CKivGameApp;
class CKivGameMgr;

class CKivGameWnd {
public:
  CKivGameWnd() = default;
  virtual ~CKivGameWnd();
  CKivGameWnd(const CKivGameWnd&) = delete;
  CKivGameWnd& operator=(const CKivGameWnd&) = delete;

  // False for a null record or application, or while a game window exists (g_pGameWnd is set).
  // Keeps the application and its manager, becomes g_pGameWnd, creates the window and shows it.
  virtual bool Create(const plat::WindowDesc* pCreate, CKivGameApp* pApp, int nShowCmd);
  // Destroys the window while it exists, then Reset.
  virtual void Destroy();
  // Forgets handle, application, manager and closing; g_pGameWnd no longer points here.
  virtual void Reset();
  // Asked before any dispatch; true swallows the message.
  virtual bool PreFilter(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnCommandPre(int32_t nCode, int32_t nId, intptr_t lParam) { return false; }
  virtual bool OnCreate(const plat::WindowDesc* pCreate) { return false; }
  virtual bool OnClose();
  virtual bool OnMove(int32_t x, int32_t y) { return false; }
  virtual bool OnSize(uintptr_t wParam, int32_t x, int32_t y) { return false; }
  virtual bool OnPaint();
  virtual bool OnChar(uintptr_t wParam, intptr_t lParam);
  virtual bool OnImeChar(uintptr_t wParam, intptr_t lParam);
  virtual bool OnImeComposition(plat::WindowHandle hWnd, uintptr_t wParam, intptr_t lParam);
  virtual bool OnImeStartComposition(plat::WindowHandle hWnd, uintptr_t wParam, intptr_t lParam);
  virtual bool OnImeEndComposition(plat::WindowHandle hWnd, uintptr_t wParam, intptr_t lParam);
  virtual bool OnUniChar(uintptr_t wParam, intptr_t lParam);
  virtual bool OnKeyDown(uintptr_t wParam, intptr_t lParam);
  virtual bool OnKeyUp(uintptr_t wParam, intptr_t lParam);
  virtual bool OnSysKeyDown(uintptr_t wParam, intptr_t lParam);
  virtual bool OnSysCommand(uintptr_t wParam);
  // Keeps the application's active flag; false.
  virtual bool OnActivateApp(uintptr_t bActive, intptr_t nThread);
  // The manager goes first (while the window still exists), then the quit is posted.
  virtual bool OnDestroy();
  virtual bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnRButtonUp(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnLButtonDblClk(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnRButtonDblClk(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  // Offers (code, id) to the application, then OnCommandPre, then the manager.
  virtual bool OnCommand(uintptr_t wParam, intptr_t lParam);

  // Splits a point parameter (signed: left of or above the client area is negative) and lets the
  // manager map it into the game's coordinates.
  void MapMouseCoords(intptr_t lParam, int32_t& x, int32_t& y);
  // Hands a WM_TOUCH (record count in the low word of wparam, records handle in lparam) to g_pTouchMgr;
  // a window that takes touch answers its PreFilter with it. False without a touch manager or when the
  // records cannot be read, so the message goes on to the default handling.
  bool HandOverTouch(uintptr_t wParam, intptr_t lParam);

  plat::WindowHandle m_hWnd = 0;
  CKivGameApp* m_pApp = nullptr;
  CKivGameMgr* m_pMgr = nullptr;
  // Set once the window is being destroyed.
  bool m_bClosing = false;
};

// The one game window, from the start of its Create until its Reset; the procedure forwards to it.
extern CKivGameWnd* g_pGameWnd;

// How many calls of GameWndProc are running: above 1 inside a message sent while another is handled.
extern int32_t g_nGameWndProcDepth;

// The call depth of GameWndProc at which a pointer message carries a point in the game's coordinates already (a
// replayed input record's, made in a window of any size): MapMouseCoords takes it as it is there. 0: none does.
extern int32_t g_nGameCoordsMessageDepth;

// The window procedure of the game window's class.
intptr_t GameWndProc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
