// Whole runs of the program driven as a player drives it: the script run after every frame step, and commands,
// clicks and the close message handed to the window system's queue at the game's logical points.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/HouseData.h"
#include "game/play/GameMain.h"
#include "game/play/PlayState.h"
#include "game/screens/DialogBase.h"
#include "game/screens/ProMgr.h"
#include "game/screens/ProTown.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TitleScreen.h"
#include "game/world/MapMgr.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace kivtest {

// The test's script, run at the end of every frame step through the game's frame hook.
inline std::function<void()> g_FrameScript;
// Run once when the game has started, before its first frame step.
inline std::function<void()> g_StartScript;
inline void RunStartScript() {
  if (g_StartScript)
    g_StartScript();
}
inline void RunFrameScript() {
  if (g_FrameScript)
    g_FrameScript();
}

inline void PostWindowCommand(int32_t nId, intptr_t lParam = 0) {
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
    pSystem->PostMessage(g_hWnd, plat::WM_COMMAND, static_cast<uintptr_t>(nId), lParam);
}

inline void CloseMainWindow() {
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
    pSystem->PostMessage(g_hWnd, plat::WM_CLOSE, 0, 0);
}

// The window's pixel that the game reads as the logical point (the output may be scaled).
inline void GameToClient(int32_t x, int32_t y, int32_t* pcx, int32_t* pcy) {
  *pcx = x;
  *pcy = y;
  const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
  if (pFrame == nullptr || pFrame->GetVisibleWidth() <= 0 || pFrame->GetVisibleHeight() <= 0)
    return;
  const int64_t vx = x + pFrame->GetWorkRectInVisible().nLeft;
  const int64_t vy = y + pFrame->GetWorkRectInVisible().nTop;
  *pcx =
      static_cast<int32_t>((vx * pFrame->GetOutputWidth() + pFrame->GetVisibleWidth() - 1) / pFrame->GetVisibleWidth());
  *pcy = static_cast<int32_t>((vy * pFrame->GetOutputHeight() + pFrame->GetVisibleHeight() - 1) /
                              pFrame->GetVisibleHeight());
}

// Input at a logical point of the game, as the window delivers it.
inline void InjectAt(plat::InputKind eKind, int32_t x, int32_t y) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr)
    return;
  plat::InputEvent ev;
  ev.eKind = eKind;
  GameToClient(x, y, &ev.nX, &ev.nY);
  ev.nButton = 1;
  pSystem->InjectInput(ev);
}

// A left click: the pointer moves there, goes down and comes up.
inline void ClickAt(int32_t x, int32_t y) {
  for (plat::InputKind eKind : {plat::InputKind::MouseMove, plat::InputKind::MouseDown, plat::InputKind::MouseUp})
    InjectAt(eKind, x, y);
}

// The play state's sub-state; -1 outside the play state.
inline int32_t PlaySubState() {
  return g_pPlayState != nullptr ? g_pPlayState->m_nSubState : -1;
}

// A key pressed and let go, as the window delivers it.
inline void PressKey(int32_t nKey) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr)
    return;
  for (plat::InputKind eKind : {plat::InputKind::KeyDown, plat::InputKind::KeyUp}) {
    plat::InputEvent ev;
    ev.eKind = eKind;
    ev.nVirtualKey = nKey;
    pSystem->InjectInput(ev);
  }
}

// The wheel the title offers on a day's later runs, closed with its Close button once it takes input, as a player
// who does not spin closes it; true when it was.
inline bool CloseDailySpinWheel() {
  auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
  if (pDialog == nullptr || pDialog->GetType() != 87 || !pDialog->IsInteractive())
    return false;
  const CKivGuiCtrl* pClose = pDialog->GetCtrlList().FindCtrl(kDialogButtonCancel);
  if (pClose == nullptr)
    return false;
  ClickAt(pClose->m_nCentreX, pClose->m_nCentreY);
  return true;
}

// A click on the title's welcome line (it opens the player list); false while the title is not the screen.
inline bool ClickWelcomeLine() {
  auto* pTitle = dynamic_cast<CTitleState*>(g_StateMgr.GetCurState());
  if (pTitle == nullptr)
    return false;
  const KivRect& rc = pTitle->GetWelcomeRect();
  ClickAt((rc.nLeft + rc.nRight) / 2, (rc.nTop + rc.nBottom) / 2);
  return true;
}

// The player list, the new player's name dialog and the list's New button.
inline constexpr int32_t kUserListKind = 63;
inline constexpr int32_t kUserNameKind = 62;
inline constexpr int32_t kListNew = 53118;

// The game's dialog of that kind once it takes input; null otherwise.
inline CDialogBaseState* InteractiveDialog(int32_t nKind) {
  auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
  return pDialog != nullptr && pDialog->GetType() == nKind && pDialog->IsInteractive() ? pDialog : nullptr;
}

// A click on the player list's New once the list takes input; false before.
inline bool ClickNewPlayer() {
  CDialogBaseState* pList = InteractiveDialog(kUserListKind);
  const CKivGuiCtrl* pNew = pList != nullptr ? pList->GetCtrlList().FindCtrl(kListNew) : nullptr;
  if (pNew == nullptr)
    return false;
  ClickAt(pNew->m_nCentreX, pNew->m_nCentreY);
  return true;
}

// A click on a level's button of the progress map, as a player makes it once the map is at rest; false (nothing
// done) while the level has no playable button or a reveal runs.
inline bool ClickMapLevel(int32_t nLevel) {
  const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(nLevel);
  const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
  if (pLevel == nullptr || pLevel->m_pButton == nullptr || GetProgressRevealStep() != 0 ||
      (pFrame != nullptr && pFrame->IsTransitionActive()))
    return false;
  ClickAt(g_ProMgr.ToScreenX(pLevel->m_nX), g_ProMgr.ToScreenY(pLevel->m_nY));
  return true;
}

// Where a click on the plot lands on it; false when the point would reach another plot.
inline bool PlotClickPoint(const PlotRecord* pPlot, int32_t* px, int32_t* py) {
  int32_t nWidth = 0, nHeight = 0, nAddY = 0;
  GetHouseRect(pPlot->House.nModel, &nWidth, &nHeight, &nAddY);
  *px = pPlot->xMap;
  *py = pPlot->yMap + nAddY;
  return FindPlotAt(*px, *py) == pPlot;
}

// The per-user data folder of the runs that follow. A run in this process before found the data folder of its
// own (temporary) folder; the next one finds this one.
inline void UseDataFolder(const std::string& sPath) {
  setenv("VELLACOR_DATA_HOME", sPath.c_str(), 1);
  g_sUserDataPath[0] = '\0';
}

// One headless run of the program on the content folder for at most nFrames frame steps, drawing on the graphics
// device named (memory where a test reads the pictures, null where it only checks state). The start track is the
// program's global: a run whose extra switches name none plays the first, whatever ran before in this process.
inline int RunProgram(const char* pszContent, int32_t nFrames, const char* pszGfx,
                      const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"vellacor",
                                   "--window=null",
                                   std::string("--gfx=") + pszGfx,
                                   "--audio=null",
                                   "--frames=" + std::to_string(nFrames),
                                   std::string("--content=") + pszContent};
  args.insert(args.end(), extra.begin(), extra.end());
  if (std::none_of(args.begin(), args.end(), [](const std::string& s) { return s.rfind("TRACK:", 0) == 0; }))
    args.push_back("TRACK:1");
  std::vector<char*> argv;
  for (std::string& s : args)
    argv.push_back(s.data());
  return Vellacor_Main(static_cast<int>(argv.size()), argv.data());
}

}  // namespace kivtest
