// Stand-in for the progress map: its picture, and the way on to the next level or back to the title.
#include "game/standins/ProgressMap.h"

#include <algorithm>

#include "Src/graphics/KivTex.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "game/management/GameUtils.h"
#include "game/management/LevelMgr.h"
#include "game/management/PlayRun.h"
#include "game/management/TownMgr.h"
#include "game/screens/StateMgr.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

int32_t g_nStartLevel = 1;

namespace {

constexpr int32_t kCmdSwitchState = 40037;
constexpr int32_t kCmdPlay = 40006;
constexpr uint32_t kBlankBackground = 0xFF000000u;

void PostCommand(int32_t nId, intptr_t nParam = 0) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem != nullptr && pSystem->GetMainWindow() != 0)
    pSystem->PostMessage(pSystem->GetMainWindow(), plat::WM_COMMAND, static_cast<uintptr_t>(nId), nParam);
}

}  // namespace

bool CProgressState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  if (!CBaseState::Init(nType, nParamA, nParamB, nParamC))
    return false;
  m_bPlayAsked = false;
  m_bPicture = ShowScreenImage("Progress");
  if (!m_bPicture)
    LogPrintf("CProgressState : no \"Progress\" picture in the map's folder\n");
  HideBusyIndicator();
  return true;
}

void CProgressState::Term() {
  CVirtPage* pPage = g_Wap.IsValid() && g_Wap.m_pPageMgr != nullptr ? g_Wap.m_pPageMgr->m_pBackgroundPage : nullptr;
  if (m_bPicture && pPage != nullptr && pPage->m_pTex != nullptr)
    pPage->m_pTex->FillRegion(kBlankBackground, 0xFFFFFFFFu, nullptr);
  m_bPicture = false;
  CBaseState::Term();
}

bool CProgressState::Update() {
  DrawFrame(0);
  return true;
}

bool CProgressState::Redraw() {
  m_bPicture = ShowScreenImage("Progress");
  return true;
}

bool CProgressState::OnDisplayChanged() {
  m_bPicture = ShowScreenImage("Progress");
  return true;
}

bool CProgressState::OnKeyDown(uintptr_t wParam, intptr_t) {
  if (wParam == static_cast<uintptr_t>(plat::VK_ESCAPE)) {
    PostCommand(kCmdSwitchState, kStateIdTitle);
    return true;
  }
  if (wParam == static_cast<uintptr_t>(plat::VK_RETURN)) {
    PlayNextLevel();
    return true;
  }
  return false;
}

bool CProgressState::OnLButtonDown(uint32_t, int32_t, int32_t) {
  PlayNextLevel();
  return true;
}

void CProgressState::PlayNextLevel() {
  if (m_bPlayAsked)
    return;
  m_bPlayAsked = true;
  // The newest level the player has opened: the next one after a pass, the same one again after a failure.
  g_nStartLevel = std::max(1, g_TownMgr.m_nHighestUnlockedLevel);
  // Past the campaign's last level there is nothing to play: the level stays the last.
  const int32_t nLast = GetLastLevelNumber();
  if (nLast > 0 && g_nStartLevel > nLast) {
    g_nStartLevel = nLast;
    return;
  }
  PostCommand(kCmdPlay);
}
