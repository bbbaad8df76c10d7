// The first tutorial level taught as a new player meets it: the whole program headless over the memory graphics
// device on a fake clock, the level started from the title, Play on its intro sign, then only clicks where the
// lesson asks for them. The mayor's first tip and the money tab's step are compared with golden pictures
// (KIV_UPDATE_GOLDEN=1 writes them anew); the run goes on to the end of the lesson.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMain.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TipMgr.h"
#include "game/world/MapMgr.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/game/LessonInput.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t kFrameMs = 50;
constexpr int kTolerance = 3;
// The arrows have faded in this long after their step.
constexpr uint32_t kArrowsInMs = 1200;

// The tip arrows alive, and how many of them are fading out.
int32_t CountArrows(int32_t* pnFading = nullptr) {
  int32_t nCount = 0;
  CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
  if (pnFading != nullptr)
    *pnFading = 0;
  for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite()) {
    if (p->GetId() != kTipArrowKind || p->HasWapFlags(kDynFlagDelete))
      continue;
    ++nCount;
    const int32_t nState = p->m_pLogic != nullptr ? p->m_pLogic->m_nState : 0;
    if (pnFading != nullptr && (nState == kTipArrowFadeOutStart || nState == kTipArrowFadingOut))
      ++*pnFading;
  }
  return nCount;
}

// The lesson's steps as they were seen: each cell of level 1's steps, with its value, when it changed.
std::vector<std::pair<int32_t, int32_t>> g_Steps;
void NoteSteps() {
  static const int32_t kCells[] = {4, 5, 6, 8, 26};
  static int32_t s_anLast[5] = {};
  if (g_Steps.empty())
    std::fill(std::begin(s_anLast), std::end(s_anLast), 0);
  for (int i = 0; i < 5; ++i)
    if (g_TipMgr.m_B[kCells[i]] != s_anLast[i]) {
      s_anLast[i] = g_TipMgr.m_B[kCells[i]];
      g_Steps.emplace_back(kCells[i], s_anLast[i]);
    }
}

class TutorialRunTest : public kivtest::ProgramRunTest {
protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    g_Steps.clear();
  }
  kivtest::FakeClock m_Clock{50000};
};

TEST_F(TutorialRunTest, TheFirstLevelIsTaughtStepByStepUntilTheBarAndPlotsAreFree) {
  enum { kTitle, kIntro, kFirstTip, kMoneyTip, kMoneyClicked, kLesson, kDone } eStep = kTitle;
  plat::GfxImage firstTip, moneyTip;
  uint32_t nStepAt = 0;
  int32_t nFirstArrows = 0, nMoneyArrows = 0;
  bool bTabsOpenForMoneyOnly = false, bLockedAfterMoney = false, bArrowsFading = false;
  int32_t nWait = 0;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (kivtest::PlaySubState() == kPlaySubPlaying)
      NoteSteps();
    switch (eStep) {
      case kTitle:
        if (GetCurrentStateType() == kStateIdTitle) {
          g_nStartLevel = 1;
          kivtest::PostWindowCommand(kCmdStartPlay);
          eStep = kIntro;
        }
        break;
      case kIntro:
        if (kivtest::PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown &&
            kivtest::ClickButton(g_PlayGuiList, kSignCmdPlay))
          eStep = kFirstTip;
        break;
      case kFirstTip:
        if (g_TipMgr.m_B[4] == 1 && nStepAt == 0)
          nStepAt = g_nLevelElapsedMs;
        if (nStepAt != 0 && g_nLevelElapsedMs >= nStepAt + kArrowsInMs) {
          firstTip = kivtest::ReadScreen();
          nFirstArrows = CountArrows();
          nStepAt = 0;
          eStep = kMoneyTip;
        }
        break;
      case kMoneyTip:
        if (g_TipMgr.m_B[5] == 1 && nStepAt == 0)
          nStepAt = g_nLevelElapsedMs;
        if (nStepAt != 0 && g_nLevelElapsedMs >= nStepAt + kArrowsInMs) {
          moneyTip = kivtest::ReadScreen();
          nMoneyArrows = CountArrows();
          bTabsOpenForMoneyOnly = !g_Bar.m_bTabsLocked && !GetBarTab(kBarTabMoney)->bLocked &&
                                  GetBarTab(kBarTabWorkers)->bLocked && GetBarTab(kBarTabMaterials)->bLocked;
          int32_t x = 0, y = 0;
          if (GetBarTabHeaderPoint(GetBarTab(kBarTabMoney), &x, &y)) {
            kivtest::ClickAt(x, y);
            eStep = kMoneyClicked;
          }
        }
        break;
      case kMoneyClicked:
        if (g_TipMgr.m_B[5] == 2) {
          bLockedAfterMoney = g_Bar.m_bTabsLocked;
          int32_t nFading = 0;
          const int32_t nAlive = CountArrows(&nFading);
          bArrowsFading = nFading == nAlive;
          eStep = kLesson;
        }
        break;
      case kLesson:
        if (!g_TipMgr.m_bTutorial) {
          eStep = kDone;
          kivtest::CloseMainWindow();
        } else if (nWait > 0) {
          --nWait;
        } else if (kivtest::FollowLesson()) {
          nWait = 4;
        }
        break;
      default:
        break;
    }
  };
  const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 8000, "memory", {"TRACK:1"});
  kivtest::g_FrameScript = nullptr;
  EXPECT_EQ(nExit, 0);
  std::string sSteps;
  for (const auto& [nCell, nValue] : g_Steps)
    sSteps += " B[" + std::to_string(nCell) + "]=" + std::to_string(nValue);
  ASSERT_EQ(eStep, kDone) << "the lesson's steps:" << sSteps;
  EXPECT_GT(nFirstArrows, 0) << "arrows on the player's houses";
  EXPECT_GT(nMoneyArrows, 0) << "an arrow on the money tab";
  EXPECT_TRUE(bTabsOpenForMoneyOnly);
  EXPECT_TRUE(bLockedAfterMoney);
  EXPECT_TRUE(bArrowsFading);
  EXPECT_FALSE(g_Bar.m_bTabsLocked) << "the bar is free at the end";
  EXPECT_FALSE(g_MapMgr.m_bPlotsLocked) << "and so is the map";
  // The steps in their order, one at a time, to the end of the lesson (B[26] = 6).
  const std::vector<std::pair<int32_t, int32_t>> want = {{4, 1}, {5, 1}, {5, 2},  {6, 1},  {6, 2},  {8, 1},
                                                         {8, 2}, {8, 3}, {8, 4},  {8, 5},  {8, 6},  {8, 7},
                                                         {8, 8}, {8, 9}, {26, 3}, {26, 4}, {26, 5}, {26, 6}};
  EXPECT_EQ(g_Steps, want);
  EXPECT_TRUE(kivtest::MatchesGolden(firstTip, "game/tutorial_first_tip.png", kTolerance));
  EXPECT_TRUE(kivtest::MatchesGolden(moneyTip, "game/tutorial_money_tab_tip.png", kTolerance));
}

}  // namespace
