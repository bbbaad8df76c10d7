// The timed command queue: delays counted in frame time, the actions of each kind, the full table, and the
// save block resuming what was pending.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/TopBar.h"
#include "game/play/ActionMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/play/PlayState.h"
#include "game/world/HouseSounds.h"
#include "game/world/SoundCues.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/runtime/WapTestScene.h"

namespace {

intptr_t Proc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  return plat::GetActiveWindowSystem()->DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// A splash sprite as the scene holds it: place, depth and the colour suffix of its image set.
struct BarSplashCall {
  int32_t x;
  int32_t y;
  int32_t z;
  std::string sSuffix;
};

// The queue on a scene of its own, whose image manager has a blank picture under each splash colour's name.
class ActionMgrTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    kivtest::SceneRecordTest::SetUp();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    for (const char* pszSuffix : kSplashSuffixes)
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(8, 8, (std::string("GAME_BAR_SPLASH") + pszSuffix).c_str(), 1, true),
                nullptr);
    g_ActionMgr.Clear();
    g_GameTime = 0;
    g_FrameDelta = 0;
    g_SoundCueCalls.clear();
    g_GameOptions = GameOptions{};
    g_Track = 2;
    g_nCurrentTown = 3;
  }
  void TearDown() override {
    g_ActionMgr.Clear();
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_Track = 1;
    g_nCurrentTown = 1;
    if (m_pSystem != nullptr) {
      m_pSystem->DestroyWindow(g_hWnd);
      plat::SetActiveWindowSystem(nullptr);
      g_hWnd = 0;
    }
    g_Wap.Term();
    kivtest::SceneRecordTest::TearDown();
  }
  static constexpr const char* kSplashSuffixes[] = {"", "_BLUE", "_GREEN", "_PURPLE", "_RED", "_WHITE", "_YELLOW"};
  // Adds the splashes made since the last look, in the order they were made.
  void CollectSplashes() {
    std::vector<CSprite*> fresh;
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      if (p->GetId() == kBarSplashKind && m_SeenSplashes.insert(p->GetSerial()).second)
        fresh.push_back(static_cast<CSprite*>(p));
    std::sort(fresh.begin(), fresh.end(), [](CSprite* a, CSprite* b) { return a->GetSerial() < b->GetSerial(); });
    for (CSprite* pSplash : fresh) {
      BarSplashCall call{pSplash->m_nX, pSplash->m_nY, pSplash->m_nZ, "?"};
      for (const char* pszSuffix : kSplashSuffixes)
        if (pSplash->GetImageSet() ==
            g_Wap.m_pImageMgr->FindImageSet((std::string("GAME_BAR_SPLASH") + pszSuffix).c_str()))
          call.sSuffix = pszSuffix;
      m_Splashes.push_back(call);
    }
  }
  // One frame step as the game manager takes it: the clock advances, then the play state's update.
  void Frame(uint32_t uDeltaMs) {
    g_FrameDelta = static_cast<int32_t>(uDeltaMs);
    g_GameTime += uDeltaMs;
    g_ActionMgr.Update();
    CollectSplashes();
  }
  // Runs one command of the kind at once.
  void Run(int32_t nKind, int32_t nArg1, int32_t nArg2, int32_t nArg3) {
    TimedCommand command{nKind, nArg1, nArg2, nArg3, 0, 0};
    g_ActionMgr.RunCommand(&command);
    EXPECT_EQ(command.nKind, 0);
    CollectSplashes();
  }

  std::unique_ptr<plat::WindowSystem> m_pSystem;
  kivtest::FakeClock m_Clock{1000};
  std::set<uint32_t> m_SeenSplashes;
  std::vector<BarSplashCall> m_Splashes;
};

TEST_F(ActionMgrTest, ACommandRunsInTheFirstUpdateWhoseFrameTimesReachItsDelay) {
  const struct {
    uint32_t uDelay;
    uint32_t uFrame;
    int nRunsInUpdate;
  } kCases[] = {
      {100, 16, 7},  // 6 x 16 = 96 falls short; the 7th frame covers the 4 ms left
      {0, 16, 1},    // the next update, never at once
      {16, 16, 1},  {17, 16, 2}, {250, 100, 3},
  };
  for (const auto& c : kCases) {
    // The record leaves the table when its command runs.
    ASSERT_TRUE(g_ActionMgr.AddTimedCommand(kTimedShowBestTime, 0, 0, 0, c.uDelay));
    EXPECT_EQ(g_ActionMgr.GetPendingCount(), 1);
    int nUpdates = 0;
    while (g_ActionMgr.GetPendingCount() > 0 && nUpdates < 100) {
      Frame(c.uFrame);
      ++nUpdates;
    }
    EXPECT_EQ(nUpdates, c.nRunsInUpdate) << c.uDelay << " ms at " << c.uFrame << " ms a frame";
    EXPECT_EQ(g_ActionMgr.GetPendingCount(), 0);
  }
}

TEST_F(ActionMgrTest, NewBestTimeQueuesTwelveSplashesCyclingTheColours) {
  ASSERT_TRUE(g_ActionMgr.AddTimedCommand(kTimedNewBestTime, 0, 0, 0, 500));
  std::vector<uint32_t> splashTimes;
  uint32_t uFanfareTime = 0;
  for (int i = 0; i < 500; ++i) {
    const size_t nBefore = m_Splashes.size();
    Frame(10);
    if (uFanfareTime == 0 && !g_SoundCueCalls.empty())
      uFanfareTime = g_GameTime;
    for (size_t n = nBefore; n < m_Splashes.size(); ++n)
      splashTimes.push_back(g_GameTime);
  }
  ASSERT_EQ(g_SoundCueCalls, std::vector<std::string>{"PlayNewBestTimeSound"});
  EXPECT_EQ(uFanfareTime, 500u);
  ASSERT_EQ(m_Splashes.size(), 12u);
  const char* kSuffixes[] = {"_BLUE", "_GREEN", "_PURPLE", "_RED", "_WHITE", "_YELLOW"};
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(m_Splashes[i].x, 667);
    EXPECT_EQ(m_Splashes[i].y, 15);
    EXPECT_EQ(m_Splashes[i].z, 1890);
    EXPECT_EQ(m_Splashes[i].sSuffix, kSuffixes[i % 6]) << i;
    // Queued behind the running record, each splash is counted down once in the fanfare's own pass, so it
    // shows one frame before 100 + 300 i ms have passed on the clock.
    EXPECT_EQ(splashTimes[i], uFanfareTime + 100 + 300 * i - 10) << i;
  }
  EXPECT_EQ(g_ActionMgr.GetPendingCount(), 0);
}

TEST_F(ActionMgrTest, EachKindRunsItsAction) {
  const struct {
    int32_t nKind;
    int32_t nArg1;
    int32_t nArg3;
    int32_t nMusicVolume;
    int32_t nTown;
    std::vector<std::string> sounds;
    const char* pszSplashSuffix;  // null: no splash
  } kCases[] = {
      {kTimedSignSound, 4, 0, 60, 3, {"PlaySignGoOutSound"}, nullptr},
      {kTimedSignSound, 3, 0, 60, 3, {}, nullptr},
      {kTimedBlueRibbonMissed, 500, 77, 60, 3, {"PlayBlueRibbonMissedSound"}, "_RED"},
      {kTimedBarSplash, 300, 6, 60, 3, {}, "_YELLOW"},
      {kTimedBarSplash, 300, 7, 60, 3, {}, ""},
      {kTimedBarSplash, 300, 0, 60, 3, {}, ""},
      {kTimedGoalsCompleted, 0, 0, 20, 3, {"PlayGoalsCompletedSound 0", "FadeMusicVolume 15 3500"}, nullptr},
      {kTimedGoalsCompleted, 0, 0, 19, 3, {"FadeMusicVolume 15 3500"}, nullptr},
      {kTimedGoalsCompleted, 0, 0, 60, 1, {}, nullptr},  // the tutorial town of track 1
      {99, 1, 1, 60, 3, {}, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.nKind << " arg " << c.nArg1 << "/" << c.nArg3);
    g_SoundCueCalls.clear();
    m_Splashes.clear();
    g_GameOptions.m_nMusicVolume = c.nMusicVolume;
    g_Track = 1;
    g_nCurrentTown = c.nTown;
    Run(c.nKind, c.nArg1, 9, c.nArg3);
    EXPECT_EQ(g_SoundCueCalls, c.sounds);
    if (c.pszSplashSuffix == nullptr) {
      EXPECT_TRUE(m_Splashes.empty());
      continue;
    }
    ASSERT_EQ(m_Splashes.size(), 1u);
    const BarSplashCall& splash = m_Splashes[0];
    EXPECT_EQ(splash.sSuffix, c.pszSplashSuffix);
    if (c.nKind == kTimedBlueRibbonMissed) {
      EXPECT_EQ(splash.x, 244);
      EXPECT_EQ(splash.y, 12);
      EXPECT_EQ(splash.z, 77);
    } else {
      EXPECT_EQ(splash.x, 300);
      EXPECT_EQ(splash.y, 9);
      EXPECT_EQ(splash.z, 1890);
    }
  }
  EXPECT_EQ(g_ActionMgr.GetPendingCount(), 0);
}

TEST_F(ActionMgrTest, PostedCommandReachesTheMainWindow) {
  m_pSystem = plat::CreateWindowSystem("null");
  ASSERT_NE(m_pSystem, nullptr);
  plat::SetActiveWindowSystem(m_pSystem.get());
  plat::WindowClass wc;
  wc.sClassName = "ActionTest";
  wc.pfnProc = &Proc;
  ASSERT_TRUE(m_pSystem->RegisterClass(wc));
  plat::WindowDesc desc;
  desc.sClassName = "ActionTest";
  desc.nWidth = 1024;
  desc.nHeight = 768;
  desc.nStyle = plat::WS_POPUP;
  g_hWnd = m_pSystem->CreateWindow(desc);
  ASSERT_NE(g_hWnd, 0u);

  ASSERT_TRUE(g_ActionMgr.AddTimedCommand(kTimedPostCommand, 43316, 0, 0, 500));
  Frame(100);
  plat::WindowMessage msg;
  while (m_pSystem->PeekMessage(msg))
    EXPECT_NE(msg.nMsg, plat::WM_COMMAND);
  for (int i = 0; i < 4; ++i)
    Frame(100);
  std::vector<std::pair<uintptr_t, intptr_t>> commands;
  while (m_pSystem->PeekMessage(msg))
    if (msg.nMsg == plat::WM_COMMAND)
      commands.emplace_back(msg.wParam, msg.lParam);
  EXPECT_EQ(commands, (std::vector<std::pair<uintptr_t, intptr_t>>{{43316, 0}}));
}

TEST_F(ActionMgrTest, TheReplayButtonNeedsThePlayStateAndIsMadeOnlyOnce) {
  // Without a play state neither kind touches the list.
  auto* pExisting = new CKivGuiCtrl;
  ASSERT_TRUE(pExisting->Init(kReplayButtonId, 0, 0, 10, 10, 0, 0));
  ASSERT_TRUE(g_PlayGuiList.AddCtrl(pExisting));
  Run(kTimedHideReplayButton, 0, 0, 0);
  EXPECT_FALSE(pExisting->HasFlags(kKivGuiFadeOut));

  CPlayState playState;
  g_pPlayState = &playState;
  // A button already there: showing it again makes no second one.
  Run(kTimedShowReplayButton, 0, 0, 0);
  EXPECT_EQ(g_PlayGuiList.GetCount(), 1);
  Run(kTimedHideReplayButton, 0, 0, 0);
  EXPECT_TRUE(pExisting->HasFlags(kKivGuiFadeOut));

  // Without its image set the button cannot be made, and nothing is left behind.
  g_PlayGuiList.Reset();
  Run(kTimedShowReplayButton, 0, 0, 0);
  EXPECT_EQ(g_PlayGuiList.GetCount(), 0);
  Run(kTimedHideReplayButton, 0, 0, 0);
}

// The replay button stands near the right edge of what the player sees, all of its picture inside it, whether
// the whole screen shows or a narrower part of it.
TEST_F(ActionMgrTest, TheReplayButtonShowsWholeInsideTheRightEdge) {
  ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(48, 48, "PLAY_BUTTONS_REPLAY", 1, true), nullptr);
  CPlayState playState;
  g_pPlayState = &playState;
  const KivRect saved = g_GameViewRect;
  for (const KivRect& view : {KivRect{0, 0, 1023, 767}, KivRect{64, 0, 959, 767}}) {
    SCOPED_TRACE(view.nRight);
    g_GameViewRect = view;
    g_PlayGuiList.Reset();
    Run(kTimedShowReplayButton, 0, 0, 0);
    const CKivGuiCtrl* pButton = g_PlayGuiList.FindCtrl(kReplayButtonId);
    ASSERT_NE(pButton, nullptr);
    EXPECT_LE(pButton->m_nRight, view.nRight);
    EXPECT_GE(pButton->m_nRight, view.nRight - 8) << "still by the edge";
    EXPECT_NEAR(pButton->m_nCentreY, 64, 1);
  }
  g_GameViewRect = saved;
  g_PlayGuiList.Reset();
}

TEST_F(ActionMgrTest, TheTableHoldsFourThousandNinetySixCommands) {
  for (int32_t i = 0; i < kTimedCommandCount; ++i)
    ASSERT_TRUE(g_ActionMgr.AddTimedCommand(i % 2 == 0 ? 48 : 42, i, 0, 0, 1000)) << i;
  EXPECT_FALSE(g_ActionMgr.AddTimedCommand(49, 0, 0, 0, 0));
  EXPECT_EQ(g_ActionMgr.GetPendingCount(), kTimedCommandCount);

  EXPECT_EQ(g_ActionMgr.RemoveCommandsOfKind(0), 0);
  EXPECT_EQ(g_ActionMgr.RemoveCommandsOfKind(48), kTimedCommandCount / 2);
  EXPECT_EQ(g_ActionMgr.RemoveCommandsOfKind(48), 0);
  // A freed record is taken again, the lowest first.
  ASSERT_TRUE(g_ActionMgr.AddTimedCommand(49, 5, 0, 0, 7));
  EXPECT_EQ(g_ActionMgr.GetCommand(0).nKind, 49);
  EXPECT_EQ(g_ActionMgr.GetCommand(0).nArg1, 5);
  EXPECT_EQ(g_ActionMgr.GetCommand(0).uDelay, 7u);
  EXPECT_EQ(g_ActionMgr.GetCommand(1).nArg1, 1);
}

TEST_F(ActionMgrTest, ASavedTableResumesItsDelays) {
  ASSERT_TRUE(g_ActionMgr.AddTimedCommand(kTimedShowBestTime, 0, 0, 0, 2000));
  ASSERT_TRUE(g_ActionMgr.AddTimedCommand(kTimedBarSplash, -1, 2, 3, 300));
  for (int i = 0; i < 10; ++i)
    Frame(100);  // 1000 ms: the splash has shown, the best time waits 1000 ms more
  ASSERT_EQ(m_Splashes.size(), 1u);

  std::vector<uint8_t> block(kActionMgrSaveBytes + 8, 0xEE);
  EXPECT_EQ(g_ActionMgr.Save(block.data(), block.size()), block.data() + kActionMgrSaveBytes);
  EXPECT_EQ(block[kActionMgrSaveBytes], 0xEE);
  // Record 0, field by field, little-endian.
  EXPECT_EQ(Kiv_GetI32(&block[0]), kTimedShowBestTime);
  EXPECT_EQ(Kiv_GetU32(&block[16]), 0u);
  EXPECT_EQ(Kiv_GetU32(&block[20]), 1000u);
  EXPECT_EQ(Kiv_GetI32(&block[24]), 0);
  EXPECT_EQ(g_ActionMgr.Save(nullptr, block.size()), nullptr);
  EXPECT_EQ(g_ActionMgr.Save(block.data(), kActionMgrSaveBytes - 1), nullptr);

  // A record carrying a due time runs when the game clock reaches it, whatever its delay says.
  Kiv_PutI32(&block[24], kTimedBarSplash);
  Kiv_PutI32(&block[28], 100);
  Kiv_PutU32(&block[40], 1250);
  Kiv_PutU32(&block[44], 60000);

  g_ActionMgr.Clear();
  g_GameTime = 1000;
  EXPECT_EQ(g_ActionMgr.Load(block.data(), kActionMgrSaveBytes), block.data() + kActionMgrSaveBytes);
  m_Splashes.clear();
  for (int i = 0; i < 9; ++i)
    Frame(100);
  EXPECT_EQ(g_ActionMgr.GetPendingCount(), 1);  // the best time
  ASSERT_EQ(m_Splashes.size(), 1u);
  EXPECT_EQ(m_Splashes[0].x, 100);
  Frame(100);
  EXPECT_EQ(g_ActionMgr.GetPendingCount(), 0);

  // A short or missing block is refused and leaves the table alone.
  ASSERT_TRUE(g_ActionMgr.AddTimedCommand(kTimedShowBestTime, 0, 0, 0, 50));
  EXPECT_EQ(g_ActionMgr.Load(block.data(), kActionMgrSaveBytes - 1), nullptr);
  EXPECT_EQ(g_ActionMgr.Load(nullptr, kActionMgrSaveBytes), nullptr);
  EXPECT_EQ(g_ActionMgr.GetPendingCount(), 1);
}

}  // namespace
