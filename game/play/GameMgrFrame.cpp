// The frame step, painting outside it, and the routing of input to the current state.
#include <cstdint>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivFrameStep.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "game/base/EnergyMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameIni.h"
#include "game/base/GameUtils.h"
#include "game/base/InputRecorder.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/play/BedMgr.h"
#include "game/play/GameMgr.h"
#include "game/screens/DevDialogs.h"
#include "game/screens/MessageDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/world/Player.h"
#include "game/world/SoundCues.h"
#include "online/KivBillingMgr.h"
#include "online/LeanplumMgr.h"
#include "platform/os/Clock.h"
#include "platform/os/Random.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

int32_t g_nCloseAfterFrames = 0;
void (*g_pfnFrameScript)() = nullptr;
void (*g_pfnStartScript)() = nullptr;

namespace {

constexpr int32_t kMaxFrameDeltaMs = 100;
// The analytics heartbeat: every 20 minutes of game frames.
constexpr int32_t kHeartbeatPeriodMs = 1200000;
// The developer keys' window sizes (Ctrl+Shift+1..9, cheat mode only).
struct DeveloperSize {
  int nKey;
  int32_t nWidth;
  int32_t nHeight;
};
constexpr DeveloperSize kDeveloperSizes[] = {
    {'1', 1024, 768}, {'2', 1100, 800}, {'3', 1198, 800},  {'4', 1200, 800},  {'5', 1280, 800},
    {'6', 1366, 800}, {'7', 1424, 800}, {'8', 1424, 1024}, {'9', 1800, 1024},
};
constexpr int32_t kCmdChangeWindowSize = 40267;

plat::WindowSystem* Windows() {
  return plat::GetActiveWindowSystem();
}

plat::WindowHandle MainWindow(const CKivGameMgr* pMgr) {
  return pMgr->m_pWnd != nullptr ? pMgr->m_pWnd->m_hWnd : 0;
}

// The frame's clocks, the cursor in game coordinates and the left button, as the input record has them; then
// the frame is counted.
void TakeFrameClockAndInput(CGameMgrBase* pMgr, plat::WindowHandle hWnd) {
  g_FrameDelta = static_cast<int32_t>(
      pMgr->m_nFrameDelta < static_cast<uint32_t>(kMaxFrameDeltaMs) ? pMgr->m_nFrameDelta : kMaxFrameDeltaMs);
  g_GameTime += static_cast<uint32_t>(g_FrameDelta);
  const uint32_t nNow = plat::GetTickMs();
  g_RealFrameDelta = static_cast<int32_t>(nNow - g_LastRealTime);
  g_LastRealTime = nNow;

  if (plat::WindowSystem* pWindows = Windows()) {
    plat::Point pt;
    if (pWindows->GetCursorPos(pt) && pWindows->ScreenToClient(hWnd, pt)) {
      int32_t x = pt.nX;
      int32_t y = pt.nY;
      pMgr->MapToGameCoords(x, y);
      g_MouseX = x;
      g_MouseY = y;
    }
    g_bLButtonDown = (pWindows->GetAsyncKeyState(plat::VK_LBUTTON) & 0x8000) != 0 ? 1 : 0;
  }
  int32_t nLeftDown = g_bLButtonDown;
  g_InputRecorder.TakeFrameInput(g_MouseX, g_MouseY, nLeftDown);
  g_bLButtonDown = nLeftDown != 0 ? 1 : 0;
  ++g_FrameCount;
}

}  // namespace

// ------------------------------------------------------------------------------------------------------------
// The frame step

uint32_t GameStateDigest() {
  // FNV-1a over what a run that left its record shows first: the screen, the level, the money, the game's time and
  // the random generator.
  const CKivGameState* pState = g_StateMgr.GetCurState();
  const uint32_t values[] = {static_cast<uint32_t>(pState != nullptr ? pState->GetType() : -1),
                             static_cast<uint32_t>(g_nCurrentLevel),
                             static_cast<uint32_t>(g_Track),
                             static_cast<uint32_t>(g_Player.m_nMoney),
                             g_GameTime,
                             plat::GetRandomState()};
  uint32_t uHash = 2166136261u;
  for (const uint32_t uValue : values)
    for (int i = 0; i < 4; ++i)
      uHash = (uHash ^ ((uValue >> (8 * i)) & 0xFF)) * 16777619u;
  return uHash;
}

int32_t CGameMgrBase::OnFrame() {
  // The input taken before the step may have closed the game.
  if (!g_InputRecorder.BeginFrame())
    return 1;
  // Paused, the step waits out a paced frame and counts nothing: a bare return would spin a core, and the
  // play time would grow by the last frame's time on every spin.
  if (g_bPaused != 0 && g_bCheatMode) {
    CKivGameMgr::OnFrame();
    g_InputRecorder.EndFrame(MainWindow(this));
    return 1;
  }
  // Saturates: the total of all runs is stored and must not wrap after weeks of play.
  g_AppLifeTime = g_FrameDelta > INT32_MAX - g_AppLifeTime ? INT32_MAX : g_AppLifeTime + g_FrameDelta;
  g_RunLifeTime += g_FrameDelta;

  // The input record's frame ends on the window the frame began with.
  plat::WindowHandle hWnd = 0;
  KivFrameStepHooks hooks;
  hooks.afterEngineFrame = [this, &hWnd] {
    if (IsSceneUp())
      CopyOutputRect();
    hWnd = MainWindow(this);
    TakeFrameClockAndInput(this, hWnd);
    RunFrameServices();
  };
  hooks.afterUpdate = [] { UpdateSoundCache(); };
  hooks.endFrame = [] {
    plat::SleepMs(0);
    if (g_pfnFrameScript != nullptr)
      g_pfnFrameScript();
    return g_FrameCount;
  };
  Kiv_RunFrameStep(*this, g_StateMgr, g_nCloseAfterFrames, hooks);
  g_InputRecorder.EndFrame(hWnd);
  return 1;
}

void CGameMgrBase::RunFrameServices() {
  if (m_bFacebookAutoConnectStarted) {
    CGameIniFile ini(g_sIniFile);
    ini.SetString("Facebook", "AutoConnect", "0");
    ini.Save();
    g_GameOptions.m_bFacebookAutoConnect = false;
    m_bFacebookAutoConnectStarted = false;
  }
  // Collects the regenerated energy, adds it and stops the timer once the bar is full.
  g_EnergyMgr.GetEnergy();
  g_BedMgr.SaveIfDirty();
  g_LeanplumMgr.Update();

  m_nHeartbeatMs -= g_FrameDelta;
  if (m_nHeartbeatMs <= 0) {
    m_nHeartbeatMs = kHeartbeatPeriodMs;
    if (g_LeanplumMgr.IsStarted())
      g_LeanplumMgr.Post(g_LeanplumMgr.BuildRequest("heartbeat").c_str(), nullptr);
  }

  RunPaymentSteps();
  g_BillingMgr.UpdateDeliveryReports();

  // The start-up check for undelivered purchases has ended: what it delivered is shown once no dialog is open.
  if (g_BillingMgr.m_nUndeliveredCheckMode != 0 && g_BillingMgr.m_bRestoreFinished &&
      g_StateMgr.GetSuspendedState() == nullptr) {
    if (g_BillingMgr.m_bRestoreCompleted && g_BillingMgr.m_nItemsReported > 0 &&
        !g_BillingMgr.m_sDeliveredList.empty()) {
      const std::string sBody = "The following items were recently purchased and are now fully delivered:\n\n" +
                                g_BillingMgr.m_sDeliveredList;
      ShowTextMessageDialog(sBody.c_str(), "Items Delivered");
      g_BillingMgr.SendRestoreDelivered();
    }
    g_BillingMgr.ClearResultFlags();
  }
}

// The payment manager's per-frame steps, also while the window is inactive.
void CGameMgrBase::RunPaymentSteps() {
  if (g_BillingMgr.m_bPurchaseActive)
    g_BillingMgr.UpdatePurchase();
  if (g_BillingMgr.m_bRestoreActive)
    g_BillingMgr.AdvanceRestoreStep();
}

int32_t CGameMgrBase::OnFrameInactive() {
  if (!g_InputRecorder.TakeInputBeforeStep())
    return 1;
  RunPaymentSteps();
  return 1;
}

bool CGameMgrBase::OnPaint() {
  if (m_pWnd == nullptr)
    return false;
  if (IsSceneUp() && !g_Wap.m_bModeChange && !g_Screen.bDisplayChanging && g_Wap.IsWindowed()) {
    CKivGameState* pState = g_StateMgr.GetCurState();
    if (pState == nullptr || !pState->Redraw()) {
      g_Wap.RunRenderPasses();
      if (g_Wap.BeginDrawing()) {
        if (CVirtPage* pBackground = g_Wap.m_pPageMgr->m_pBackgroundPage)
          pBackground->Draw();
        g_Wap.m_pDynamicMgr->Draw(g_Wap.m_pPageMgr->m_pScreenPage);
        g_Wap.EndDrawing();
      }
    }
  }
  if (plat::WindowSystem* pWindows = Windows())
    pWindows->ValidateWindow(MainWindow(this));
  return true;
}

// ------------------------------------------------------------------------------------------------------------
// Input

bool CGameMgrBase::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  CKivGameState* pState = g_StateMgr.GetCurState();
  return pState != nullptr && pState->OnMouseMove(nKeys, x, y);
}

bool CGameMgrBase::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  CKivGameState* pState = g_StateMgr.GetCurState();
  return pState != nullptr && pState->OnLButtonDown(nKeys, x, y);
}

bool CGameMgrBase::OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  CKivGameState* pState = g_StateMgr.GetCurState();
  return pState != nullptr && pState->OnRButtonDown(nKeys, x, y);
}

bool CGameMgrBase::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  CKivGameState* pState = g_StateMgr.GetCurState();
  return pState != nullptr && pState->OnLButtonUp(nKeys, x, y);
}

bool CGameMgrBase::OnRButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  CKivGameState* pState = g_StateMgr.GetCurState();
  return pState != nullptr && pState->OnRButtonUp(nKeys, x, y);
}

bool CGameMgrBase::OnChar(uintptr_t wParam, intptr_t lParam) {
  CKivGameState* pState = g_StateMgr.GetCurState();
  return pState != nullptr && pState->OnChar(wParam, lParam);
}

bool CGameMgrBase::OnKeyDown(uintptr_t wParam, intptr_t lParam) {
  CKivGameState* pState = g_StateMgr.GetCurState();
  if (pState == nullptr)
    return false;
  if (pState->OnKeyDown(wParam, lParam))
    return true;
  if (wParam == static_cast<uintptr_t>(plat::VK_PAUSE) && g_bCheatMode) {
    g_bPaused = g_bPaused != 0 ? 0 : 1;
    return true;
  }
  return false;
}

bool CGameMgr::OnKeyDown(uintptr_t wParam, intptr_t lParam) {
  if (CGameMgrBase::OnKeyDown(wParam, lParam))
    return true;
  plat::WindowSystem* pWindows = Windows();
  if (!g_bCheatMode || pWindows == nullptr || !IsGameShiftDown() || !IsGameCtrlDown())
    return false;
  for (const DeveloperSize& size : kDeveloperSizes) {
    if (wParam != static_cast<uintptr_t>(size.nKey))
      continue;
    const auto nSize =
        static_cast<intptr_t>((static_cast<uint32_t>(size.nHeight) << 16) | static_cast<uint32_t>(size.nWidth));
    pWindows->PostMessage(MainWindow(this), plat::WM_COMMAND, kCmdChangeWindowSize, nSize);
    return true;
  }
  if (wParam == static_cast<uintptr_t>('V')) {
    if (g_Wap.IsWindowed())
      CloseResolutionDialog();
    else
      pWindows->MessageBeep(plat::MB_OK);
    return true;
  }
  return false;
}

bool CGameMgrBase::MapToGameCoords(int32_t& x, int32_t& y) {
  const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
  if (!IsSceneUp() || pFrame == nullptr || pFrame->GetOutputWidth() <= 0 || pFrame->GetOutputHeight() <= 0)
    return true;
  // In whole numbers: the product first, then the division (toward zero), then the origin.
  x = static_cast<int32_t>(static_cast<int64_t>(x) * pFrame->GetVisibleWidth() / pFrame->GetOutputWidth()) -
      pFrame->GetWorkRectInVisible().nLeft;
  y = static_cast<int32_t>(static_cast<int64_t>(y) * pFrame->GetVisibleHeight() / pFrame->GetOutputHeight()) -
      pFrame->GetWorkRectInVisible().nTop;
  return true;
}
