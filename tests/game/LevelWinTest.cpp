// Every level the default content ships is won as a player wins it: the level opened from the title (as the
// developer's level jump opens it, since the progress map that would offer it is not built yet), Play clicked on
// its intro sign, then clicks on the town's plots and the bar's buttons until the passed sign shows. Headless
// (null window, graphics and sound) on a fake clock that moves as the game sleeps; the script reads the game's
// state only to decide where to click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenuHouse.h"
#include "game/interface/BarMenuOffer.h"
#include "game/interface/BarMenuPlot.h"
#include "game/interface/BarMenuResources.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMain.h"
#include "game/play/GameMgrBase.h"
#include "game/play/Goal.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TitleScreen.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/Sales.h"
#include "game/world/StructureRules.h"
#include "tests/game/LessonInput.h"
#include "tests/game/LevelPlan.h"
#include "tests/game/LevelStartScript.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace {

using kivtest::ChooseMove;
using kivtest::Move;

// Every frame step the script moves the clock on by this much.
constexpr uint32_t kFrameMs = 100;
// Frames a menu is given to come up before its button is clicked, and to answer before the player tries again.
constexpr int32_t kSettleFrames = 4;
constexpr int32_t kGiveUpFrames = 40;
// The tip modes of the tutorial's lessons.
constexpr int32_t kLastLessonMode = 3;
// Frames the player leaves a level untouched at its start.
constexpr int32_t kStillStartFrames = 10;

// What one run saw of its level.
struct LevelRun {
  int32_t nTrack = -1;
  int32_t nLevel = -1;
  int32_t nMoves = 0;
  bool bIntro = false;
  bool bPassed = false;
  int32_t nStars = 0;
  int32_t nElapsedSecs = 0;
  std::string sLesson;
  std::string sGoals;        // the money, then each goal's kind, + when met, and its figure
  std::string sMetAtStart;   // the shown goals met in the level's first second, before the player acts
  std::string sStoryFaults;  // the mayor's words the town contradicted when they were said
};

std::string LessonCells() {
  std::string s = "mode " + std::to_string(g_TipMgr.m_nTipMode);
  for (int32_t i : {2, 4, 5, 6, 8, 20, 21, 22, 26, 31, 36})
    s += " B[" + std::to_string(i) + "]=" + std::to_string(g_TipMgr.m_B[i]);
  return s;
}

constexpr int32_t kGoalSell = 7;

// The goal kinds that ask the player to keep the town as it stands (lots left empty, the workers, the materials
// to spare, no run-down house, no house below an appeal, no model or kind of structure): those hold from the start
// until the player breaks them.
bool IsKeptCondition(int32_t nType) {
  return nType == 18 || nType == 19 || nType == 25 || nType == 27 || nType == 30 || nType == 37 || nType == 42 ||
         nType == 43;
}

bool HasOpenGoal(int32_t nType) {
  return kivtest::OpenGoal(nType) != nullptr;
}

bool HasOwnEmptyLot() {
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
    if (pPlot->House.nOwner == 1 && pPlot->House.nModel == 0)
      return true;
  return false;
}

// A house owned by nobody on the market that the player's money pays for.
bool HasAffordableHouseForSale() {
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
    if (pPlot->House.nOwner == 0 && GetModelKind(pPlot->House.nModel) == kHouseKindHouse &&
        pPlot->nState == kPlotStateForSale && CanBuyPlot(pPlot))
      return true;
  return false;
}

// What the tutorial's mayor says, and what the town must hold when it is said: the lesson's words lead toward
// the level's goals and none of them asks for what a goal undoes or the money cannot pay.
struct StoryClaim {
  int32_t nLevel;
  const char* pszTopic;
  bool (*pfnHolds)();
  const char* pszClaim;
};
constexpr StoryClaim kStoryClaims[] = {
    {1, "TutUpdatedGoals3", [] { return HasOpenGoal(kivtest::kGoalConstruct) && HasOwnEmptyLot(); },
     "a build goal is open and a lot of the player's waits for it"},
    {2, "TutBuyHouse6", [] { return HasOpenGoal(kivtest::kGoalBuy); }, "the bought house counts toward an open goal"},
    {2, "TutUpdatedGoals3", [] { return HasOpenGoal(kivtest::kGoalBuy) && HasAffordableHouseForSale(); },
     "a buy goal is open and the house for sale is affordable"},
    {2, "TutUpgradeOneMore", [] { return HasOpenGoal(kivtest::kGoalUpgrade); }, "an upgrade goal is open"},
    {3, "TutSellHouse0", [] { return HasOpenGoal(kGoalSell) && !HasOpenGoal(kivtest::kGoalCount); },
     "a sell goal is open and no goal counts the houses owned"},
    {3, "TutFinalGoals3", [] { return HasOpenGoal(kivtest::kGoalConstruct) && HasOwnEmptyLot(); },
     "a build goal is open and a lot of the player's waits for it"},
};

// Checks the claims of a talk that has just started.
void CheckStoryClaims(int32_t nLevel, const char* pszTopic, std::string* pFaults) {
  for (const StoryClaim& claim : kStoryClaims)
    if (claim.nLevel == nLevel && std::string(claim.pszTopic) == pszTopic && !claim.pfnHolds())
      *pFaults += std::string(" ") + pszTopic + " said when not: " + claim.pszClaim + ";";
}

class LevelWinTest : public kivtest::ProgramRunTest, public testing::WithParamInterface<std::tuple<int32_t, int32_t>> {
protected:
  // One run of the program on the track: the level opened from the title, Play on its intro sign, then the
  // player's moves until the passed sign shows or the level runs out of time (the window closes there), or the
  // frames run out.
  LevelRun PlayLevel(int32_t nTrack, int32_t nLevel) {
    LevelRun run;
    kivtest::CLevelStartScript start(nLevel);
    Move move;
    size_t nButton = 0;
    int32_t nWait = 0;
    int32_t nGiveUp = 0;
    int32_t nStillFrames = kStillStartFrames;
    uint32_t nLastTalkStart = 0;
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      const bool bStarting = start.Step();
      run.bIntro = start.IsIntroPlayed();
      if (bStarting)
        return;
      if (kivtest::PlaySubState() == kPlaySubPassed && g_SignMgr.m_bShown && !run.bPassed) {
        run.bPassed = true;
        run.nStars = g_LevelTimer.GetStars();
        run.nElapsedSecs = static_cast<int32_t>(g_LevelTimer.m_nElapsedMs / 1000);
        kivtest::CloseMainWindow();
        return;
      }
      // Out of time: the run ends there, unwon.
      if (kivtest::PlaySubState() == kPlaySubOutOfTime || kivtest::PlaySubState() == kPlaySubOutOfTimeDialog ||
          kivtest::PlaySubState() == kPlaySubFailed) {
        kivtest::CloseMainWindow();
        return;
      }
      if (kivtest::PlaySubState() != kPlaySubPlaying)
        return;
      run.nTrack = g_Track;
      run.nLevel = g_nCurrentLevel;
      run.sGoals = " $" + std::to_string(g_Player.m_nMoney) + ":";
      for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i)
        if (const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i]) {
          const std::string sFigure = "(" + std::to_string(GetGoalCurrentFigure(*pGoal)) + ")";
          run.sGoals += " " + std::to_string(pGoal->GetType()) + (pGoal->IsMet() ? "+" : "-") + sFigure;
          const std::string sType = " " + std::to_string(pGoal->GetType());
          if (nStillFrames > 0 && !pGoal->m_bConcealed && pGoal->IsMet() && !IsKeptCondition(pGoal->GetType()) &&
              run.sMetAtStart.find(sType) == std::string::npos)
            run.sMetAtStart += sType + sFigure;
        }
      if (nTrack == 1 && g_Person.IsTalking() && g_Person.m_nTalkStart != nLastTalkStart) {
        nLastTalkStart = g_Person.m_nTalkStart;
        CheckStoryClaims(nLevel, g_Person.m_szTopic, &run.sStoryFaults);
      }
      // The player waits a moment first: what is met meanwhile was met before the player did anything.
      if (nStillFrames > 0) {
        --nStillFrames;
        return;
      }
      if (nWait > 0) {
        --nWait;
        return;
      }
      // The tutorial's lesson (levels 1 to 3) leads: the player does what the mayor asks, and nothing else until the
      // lesson ends. The later levels' tips only talk.
      if (g_TipMgr.m_bTutorial && g_TipMgr.m_nTipMode <= kLastLessonMode && !kivtest::LessonSetsFree()) {
        if (kivtest::FollowLesson())
          nWait = kSettleFrames;
        run.sLesson = LessonCells();
        return;
      }
      if (move.pPlot == nullptr) {
        move = ChooseMove();
        nButton = 0;
        int32_t x = 0, y = 0;
        if (move.pPlot != nullptr && kivtest::PlotClickPoint(move.pPlot, &x, &y)) {
          kivtest::ClickAt(x, y);
          ++run.nMoves;
          nWait = kSettleFrames;
          nGiveUp = kGiveUpFrames;
        }
        return;
      }
      if (kivtest::ClickButton(g_PlayGuiList, move.buttons[nButton])) {
        nWait = kSettleFrames;
        if (++nButton < move.buttons.size())
          return;
      } else if (--nGiveUp > 0) {
        return;
      }
      // Done, or the menu never offered the button: the next move is chosen afresh from what the town shows.
      move = {};
      nWait = kSettleFrames * 2;
    };
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 6000, "null", {"TRACK:" + std::to_string(nTrack)});
    kivtest::g_FrameScript = nullptr;
    EXPECT_EQ(nExit, 0);
    return run;
  }

  kivtest::FakeClock m_Clock{50000};
};

TEST_P(LevelWinTest, IsWonThroughClicks) {
  const auto [nTrack, nLevel] = GetParam();
  const LevelRun run = PlayLevel(nTrack, nLevel);
  ASSERT_TRUE(run.bIntro) << "the intro sign's Play was never clicked";
  EXPECT_EQ(run.nTrack, nTrack);
  EXPECT_EQ(run.nLevel, nLevel);
  EXPECT_TRUE(run.bPassed) << "the level was not won after " << run.nMoves << " moves (goals" << run.sGoals
                           << "); the lesson last at " << run.sLesson;
  // A goal met before the player has done anything is no goal.
  EXPECT_EQ(run.sMetAtStart, "") << "goals met at the level's start; at the end:" << run.sGoals;
  // The tutorial's mayor never says what the town contradicts.
  EXPECT_EQ(run.sStoryFaults, "");
  // The campaign's stars (the gate before the second town counts them) are earned on the first track.
  if (nTrack == 1) {
    EXPECT_GE(run.nStars, 1) << "the level was won past its one-star time, after " << run.nElapsedSecs << " s";
  }
  // A player who follows the tutorial's tips wins its levels with every star.
  if (nTrack == 1 && nLevel <= kTutorialLevels) {
    EXPECT_EQ(run.nStars, 3) << "the tutorial level was won after " << run.nElapsedSecs << " s";
  }
}

// Level 5's flip lesson: when the mayor explains flipping, what she puts on the market is a house (the arrows and
// the flip button are a house's) the player can buy then and there. The player only watches.
class FlipLessonRunTest : public kivtest::ProgramRunTest {
protected:
  kivtest::FakeClock m_Clock{50000};
};

TEST_F(FlipLessonRunTest, LevelFivesFlipLessonPutsAHouseOnTheMarket) {
  constexpr int32_t kFlipLevel = 5;
  constexpr int32_t kExplainFlipCell = 90;
  kivtest::CLevelStartScript start(kFlipLevel);
  bool bExplained = false;
  std::vector<int32_t> listedBefore, listedKinds, listablePrices;
  std::string sListed, sListable;
  int32_t nMoney = 0;
  const auto listedByNobody = [] {
    std::vector<int32_t> plots;
    for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
      if (pPlot->House.nOwner == 0 && pPlot->nState == kPlotStateForSale)
        plots.push_back(pPlot->nPlot);
    return plots;
  };
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (start.Step())
      return;
    if (bExplained || kivtest::PlaySubState() != kPlaySubPlaying)
      return;
    if (g_TipMgr.m_B[kExplainFlipCell] == 0) {
      listedBefore = listedByNobody();
      return;
    }
    bExplained = true;
    // What the lesson listed: the listings that were not there a frame before.
    for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
      if (pPlot->House.nOwner == 0 && pPlot->nState == kPlotStateForSale &&
          std::find(listedBefore.begin(), listedBefore.end(), pPlot->nPlot) == listedBefore.end()) {
        listedKinds.push_back(GetModelKind(pPlot->House.nModel));
        sListed += " plot " + std::to_string(pPlot->nPlot) + " model " + std::to_string(pPlot->House.nModel) + ";";
      }
    // The lesson is played at once: the player can pay for whichever house of the town's the draw lists.
    for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
      if (pPlot->House.nOwner == 0 && GetHouseKind(&pPlot->House) == kHouseKindHouse) {
        listablePrices.push_back(GetPlotPurchasePrice(pPlot, 100));
        sListable +=
            " model " + std::to_string(pPlot->House.nModel) + " $" + std::to_string(listablePrices.back()) + ";";
      }
    nMoney = g_Player.m_nMoney;
    kivtest::CloseMainWindow();
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 3000, "null"), 0);
  kivtest::g_FrameScript = nullptr;
  ASSERT_TRUE(start.IsIntroPlayed());
  ASSERT_TRUE(bExplained) << "the flip lesson never came";
  EXPECT_FALSE(listedKinds.empty()) << "nothing was put on the market";
  for (int32_t nKind : listedKinds)
    EXPECT_EQ(nKind, kHouseKindHouse) << "listed:" << sListed;
  for (int32_t nPrice : listablePrices)
    EXPECT_LE(nPrice, nMoney) << "houses the lesson may list:" << sListable;
}

// Both tracks the default content ships: the eight levels of the first town, the six of the second.
INSTANTIATE_TEST_SUITE_P(DefaultLevels, LevelWinTest, testing::Combine(testing::Values(1, 2), testing::Range(1, 15)),
                         [](const testing::TestParamInfo<std::tuple<int32_t, int32_t>>& info) {
                           return "Track" + std::to_string(std::get<0>(info.param)) + "Level" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
