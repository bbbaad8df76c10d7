// The game's application, window and manager objects.
#include "game/play/GameApp.h"

#include <csignal>

#include "Src/core/KivLog.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivWap.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/InputRecorder.h"
#include "game/play/GameMgr.h"
#include "platform/os/CloseOnSignal.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// The window is constant-initialised. The texts of the application (window class, creation) and of the
// manager make theirs dynamic (with clang); each only empties its texts and touches nothing else, and nothing
// reads them before main, so where they are built among the globals does not matter.
CGameApp g_GameApp;
constinit CGameWnd g_GameWnd;
CGameMgr g_GameMgr;

CKivGameWnd* CGameApp::CreateWnd() {
  return &g_GameWnd;
}
CKivGameMgr* CGameApp::CreateMgr() {
  return &g_GameMgr;
}
void CGameApp::DestroyWnd() {
  g_GameWnd.Destroy();
}
void CGameApp::DestroyMgr() {
  g_GameMgr.Term();
}

bool CGameWnd::PreFilter(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  // Recorded, or during a replay dropped (the record's own come in its place).
  if (g_InputRecorder.FilterMessage(nMsg, wParam, lParam, g_nGameWndProcDepth > 1))
    return true;
  switch (nMsg) {
    case plat::WM_GETMINMAXINFO:
      // The window keeps the size it was made with.
      if (lParam != 0 && m_pApp != nullptr) {
        auto* pInfo = reinterpret_cast<WindowMinMaxInfo*>(lParam);
        pInfo->ptMinTrackSize = {m_pApp->m_InitRecord.m_nWidth, m_pApp->m_InitRecord.m_nHeight};
        pInfo->ptMaxTrackSize = pInfo->ptMinTrackSize;
      }
      return true;
    case plat::WM_DISPLAYCHANGE:
      g_GameMgr.OnDisplayChange();
      return true;
    case plat::WM_NCLBUTTONDBLCLK:
      // A double click on the caption would maximise the window.
      return true;
    case plat::WM_SYSCOMMAND: {
      const uintptr_t uCommand = wParam & 0xFFF0;
      if (uCommand == plat::SC_KEYMENU) {
        const bool bHasMenu = m_pApp != nullptr && (m_pApp->m_InitRecord.m_nFlags & kKivAppNoMenu) == 0;
        return !(g_Wap.IsWindowed() && bHasMenu);
      }
      if (uCommand == plat::SC_MAXIMIZE) {
        // Maximising a window means full screen; in full screen there is nothing to maximise.
        if (!g_Wap.IsWindowed())
          return false;
        if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
          pSystem->PostMessage(m_hWnd, plat::WM_COMMAND, 40008, 0);
        return true;
      }
      return false;
    }
    case plat::WM_TOUCH:
      return HandOverTouch(wParam, lParam);
    default:
      return false;
  }
}

bool CGameWnd::OnClose() {
  if (m_bClosing)
    return true;
  // A program a signal asked to close closes: nobody may be there to read a reminder.
  if (const int nSignal = plat::GetCloseSignal(); nSignal != 0) {
    g_Log.Printf("CGameWnd::OnClose : %s asked the game to close; it closes as its window's close does\n",
                 nSignal == SIGTERM  ? "SIGTERM"
                 : nSignal == SIGINT ? "SIGINT"
                                     : "SIGHUP");
    m_bHoldClose = false;
  } else if (!m_bHoldClose && m_pMgr != nullptr && g_DailySpinMgr.m_nLoginStreak <= 3) {
    // A held close is refused outright; the exit reminder may hold this one.
    if (auto* pMgr = dynamic_cast<CGameMgrBase*>(m_pMgr))
      pMgr->CheckExitReminder();
  }
  if (!m_bHoldClose && !m_bClosing) {
    m_bClosing = true;
    if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
      pSystem->DestroyWindow(m_hWnd);
  }
  return true;
}

bool CGameWnd::OnActivateApp(uintptr_t bActive, intptr_t nThread) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (bActive == 0 && pSystem != nullptr)
    pSystem->ClipCursor(nullptr);
  CKivGameWnd::OnActivateApp(bActive, nThread);
  if (bActive != 0 && pSystem != nullptr)
    pSystem->PostMessage(m_hWnd, plat::WM_COMMAND, 40019, 0);
  return false;
}

bool CGameWnd::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnLButtonDown(nKeys, x, y);
}
bool CGameWnd::OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnRButtonDown(nKeys, x, y);
}
bool CGameWnd::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnLButtonUp(nKeys, x, y);
}
bool CGameWnd::OnRButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnRButtonUp(nKeys, x, y);
}
bool CGameWnd::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnMouseMove(nKeys, x, y);
}
