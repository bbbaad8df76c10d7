// A fixture for the play state's frame and level steps without a scene: the town map's fixture, the shipped
// towns, a play state that counts as brought up, a null window that collects what the state posts, and the
// log in a file of the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivLog.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/GameFrame.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/SignMgr.h"
#include "game/play/ActionMgr.h"
#include "game/play/CheatMgr.h"
#include "game/play/GameMgrBase.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayAnalytics.h"
#include "game/play/PlayState.h"
#include "game/play/SaveGame.h"
#include "game/screens/TipMgr.h"
#include "game/world/PersonList.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/game/world/MapTestFixture.h"
#include "tests/support/AnalyticsSession.h"

namespace kivtest {

inline intptr_t PlayStateTestProc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr ? pSystem->DefWindowProc(hWnd, nMsg, wParam, lParam) : 0;
}

inline bool PlayStateTestSceneUp() {
  return true;
}

class PlayStateTest : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
    ASSERT_TRUE(g_Log.Open(m_TempDir.Path("test.log").c_str()));
    m_pSystem = plat::CreateWindowSystem("null");
    ASSERT_NE(m_pSystem, nullptr);
    plat::SetActiveWindowSystem(m_pSystem.get());
    plat::WindowClass wc;
    wc.sClassName = "PlayStateTest";
    wc.pfnProc = &PlayStateTestProc;
    plat::WindowDesc desc;
    desc.sClassName = "PlayStateTest";
    desc.nStyle = plat::WS_POPUP;
    desc.nWidth = 1024;
    desc.nHeight = 768;
    ASSERT_TRUE(m_pSystem->RegisterClass(wc));
    m_hWnd = m_pSystem->CreateWindow(desc);
    ASSERT_NE(m_hWnd, 0u);
    m_hOldWnd = g_hWnd;
    g_hWnd = m_hWnd;
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(g_TownMgr.Init());
    ResetPlayRun();
    m_Play.m_bInitialised = true;
    m_Play.m_nSubState = kPlaySubPlaying;
    g_pPlayState = &m_Play;
  }
  void TearDown() override {
    g_pPlayState = nullptr;
    ResetPlayRun();
    g_TownMgr.Term();
    g_hWnd = m_hOldWnd;
    plat::SetActiveWindowSystem(nullptr);
    m_pSystem.reset();
    g_Log.Close();
    g_sUserDataPath[0] = '\0';
    MapTest::TearDown();
  }
  static void ResetPlayRun() {
    SetSceneUpCheck(nullptr);
    g_GoalMgr.Reset();
    g_Person.Reset();
    g_Worker.Reset();
    DestroySign();
    g_TipMgr = CTipMgr{};
    g_ActionMgr.Clear();
    g_LevelTimer.Clear();
    g_LevelAnalytics = LevelAnalyticsCounters{};
    g_GameTime = 0;
    g_FrameDelta = 0;
    g_bLevelDone = false;
    g_bWorldGoalCompleted = false;
    // Time to spare: the out-of-time check stays quiet unless a test runs the clock down.
    g_nLevelRemainingMs = 600000;
    g_nLevelElapsedMs = 0;
    g_nLevelCompletionMs = 0;
    g_nAutoSaveCountdownMs = 0;
    g_nCurrentLevel = 9;  // the second town's first level
    g_nCurrentTown = 2;
    g_Track = 1;
    g_bCheatMode = false;
    g_CheatMgr.m_bCheated = false;
    g_bDataCollection = false;
  }

  // Every goal counts as met (one money goal in the list, forced met); with bOptional it is the optional one.
  static void GoalsMet(bool bOptional = false) {
    g_GoalMgr.Reset();
    ASSERT_TRUE(g_GoalMgr.AddGoal(1, 1000000, 0, 0));
    g_GoalMgr.m_apGoals[0]->m_bOptional = bOptional;
    g_GoalMgr.m_bForceMet = true;
  }
  // A frame of nMs as the game manager's frame step runs it.
  void Frame(uint32_t nMs) {
    g_FrameDelta = static_cast<int32_t>(nMs);
    g_GameTime += nMs;
    m_Play.Update();
  }
  void Frames(int32_t nCount, uint32_t nMs) {
    for (int32_t i = 0; i < nCount; ++i)
      Frame(nMs);
  }
  // The commands posted to the window so far, {id, lparam}, taken out of the queue.
  std::vector<std::pair<int32_t, intptr_t>> TakeCommands() {
    std::vector<std::pair<int32_t, intptr_t>> commands;
    plat::WindowMessage msg;
    while (m_pSystem->PeekMessage(msg)) {
      if (msg.nMsg == plat::WM_COMMAND)
        commands.emplace_back(static_cast<int32_t>(msg.wParam & 0xFFFF), msg.lParam);
    }
    return commands;
  }
  std::string Log() const { return m_TempDir.ReadFile("test.log"); }
  CTownLevel* TownLevel() const { return g_TownMgr.FindLevel(g_nCurrentLevel); }

  CPlayState m_Play;
  std::unique_ptr<plat::WindowSystem> m_pSystem;
  plat::WindowHandle m_hWnd = 0;
  plat::WindowHandle m_hOldWnd = 0;
};

}  // namespace kivtest
