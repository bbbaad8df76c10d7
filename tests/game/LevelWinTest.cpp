// Every level the default content ships is won as a player wins it: the level opened from the title (as the
// developer's level jump opens it, since the progress map that would offer it is not built yet), Play clicked on
// its intro sign, then clicks on the town's plots and the bar's buttons until the passed sign shows. Headless
// (null window, graphics and sound) on a fake clock that moves as the game sleeps; the script reads the game's
// state only to decide where to click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameStats.h"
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
#include "game/screens/ProMgr.h"
#include "game/screens/ProTown.h"
#include "game/screens/ProgressState.h"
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
// The tutorial town's levels whose tips point at the bar's buttons (the lessons, then the tips of levels 4, 5).
constexpr int32_t kTipLevels = 5;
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
  std::string sGoals;               // the money, then each goal's kind, + when met, and its figure
  std::string sMetAtStart;          // the shown goals met in the level's first second, before the player acts
  std::string sStoryFaults;         // the mayor's words the town contradicted when they were said
  std::string sRentFaults;          // rents that did not come when the money menu's meter said they would
  int32_t nRents = 0;               // rents collected
  std::string sWording;             // goals whose top bar and money menu name them in other words
  std::string sArrowFaults;         // arrows off the control they name, or over another control or a tab's numbers
  std::set<int32_t> arrowControls;  // the controls tip arrows pointed at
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

// --- The rent: what the money menu's meter shows comes when it says -------------------------------------------

// Follows the rent cycle frame by frame: while a cycle runs, the next rent is due when the meter fills; a rent
// late by more than a frame, or a meter standing over no cycle with anything drawn, is a fault.
class CRentWatch {
public:
  void Frame(uint32_t nFrameMs, LevelRun* pRun) {
    m_nPlayMs += nFrameMs;
    const int32_t nRents = g_LevelStats.m_anCounters[kStatRentCollections];
    if (nRents > pRun->nRents) {
      pRun->nRents = nRents;
      m_nDueAt = 0;
    }
    const TimedOrder& rent = g_Player.m_Orders[kOrderRent];
    if (rent.bActive) {
      const uint32_t nDue = m_nPlayMs + (rent.nDuration > rent.nElapsed ? rent.nDuration - rent.nElapsed : 0);
      if (m_nDueAt == 0 || nDue < m_nDueAt)
        m_nDueAt = nDue;
    }
    if (m_nDueAt != 0 && m_nPlayMs > m_nDueAt + 2 * nFrameMs && pRun->sRentFaults.size() < 400) {
      pRun->sRentFaults += " a rent due at " + std::to_string(m_nDueAt) + " ms of play never came;";
      m_nDueAt = 0;
    }
    // The meter of the money menu: with no cycle running, none of its fill shows.
    CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
    for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite()) {
      const CImage* pImage = p->GetId() == kResMeterId ? static_cast<CSprite*>(p)->GetImage() : nullptr;
      if (pImage == nullptr || rent.bActive || (p->m_uDrawFlags & kVisualDrawHidden) != 0)
        continue;
      if (p->m_rcClip.nRight >= p->m_nX - pImage->m_nCentreX && pRun->sRentFaults.find("meter") == std::string::npos)
        pRun->sRentFaults += " the meter shows a rent on its way with no rent cycle running;";
    }
  }

private:
  uint32_t m_nPlayMs = 0;
  uint32_t m_nDueAt = 0;
};

// --- One wording of each goal: the top bar's short text and the money menu's say it in the same words ---------

std::set<std::string> Words(const std::string& sText) {
  std::set<std::string> words;
  std::string sWord;
  for (char c : sText + " ") {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      sWord += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!sWord.empty()) {
      words.insert(sWord);
      sWord.clear();
    }
  }
  return words;
}

std::string WordingFaults() {
  std::string sFaults;
  for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
    const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i];
    std::string sMini, sFull;
    if (pGoal == nullptr || pGoal->m_bConcealed || !pGoal->GetMiniText(&sMini) || !pGoal->GetText(&sFull))
      continue;
    const std::set<std::string> full = Words(sFull);
    for (const std::string& sWord : Words(sMini))
      if (full.count(sWord) == 0) {
        sFaults += " \"" + sMini + "\" on the top bar, \"" + sFull + "\" in the money menu;";
        break;
      }
  }
  return sFaults;
}

// --- The tip arrows at controls --------------------------------------------------------------------------------

struct Box {
  int32_t nLeft, nTop, nRight, nBottom;
  bool Overlaps(const Box& o) const {
    return nLeft < o.nRight && o.nLeft < nRight && nTop < o.nBottom && o.nTop < nBottom;
  }
  bool Holds(int32_t x, int32_t y) const { return x >= nLeft && x < nRight && y >= nTop && y < nBottom; }
};

// The bar menus' value rows end short of this x (a construct menu's "Value once built: $65,000" the longest).
constexpr int32_t kBarMenuValuesRight = 350;

// The way an arrow of a keypad direction points, one pixel a step.
void PointingStep(int32_t nDirection, int32_t* pdx, int32_t* pdy) {
  *pdx = nDirection == 3 || nDirection == 6 || nDirection == 9   ? 1
         : nDirection == 1 || nDirection == 4 || nDirection == 7 ? -1
                                                                 : 0;
  *pdy = nDirection >= 1 && nDirection <= 3 ? 1 : nDirection >= 7 && nDirection <= 9 ? -1 : 0;
}

// Checks each tip arrow at a control on the first frame it shows (before its bob moves it): its point lies on the
// control, and its picture, wherever its bob takes it, covers no other control and no tab's icon and numbers.
class CArrowWatch {
public:
  void Frame(LevelRun* pRun) {
    CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
    for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite()) {
      const CLogic* pLogic = p->m_pLogic;
      const CImage* pImage = p->GetId() == kTipArrowKind ? static_cast<CSprite*>(p)->GetImage() : nullptr;
      if (pImage == nullptr || pLogic == nullptr || pImage->m_nWidth <= 0 ||
          (p->m_uDrawFlags & kVisualDrawHidden) != 0 || p->HasWapFlags(kDynFlagDelete) ||
          !m_Seen.insert(p->GetSerial()).second)
        continue;
      const int32_t nControl = pLogic->m_nGameValues[3];
      const CKivGuiCtrl* pCtrl = nControl != 0 ? g_PlayGuiList.FindCtrl(nControl) : nullptr;
      if (pCtrl == nullptr)
        continue;
      pRun->arrowControls.insert(nControl);
      int32_t dx = 0, dy = 0;
      PointingStep(pLogic->m_nGameValues[0], &dx, &dy);
      const Box picture{p->m_nX - pImage->m_nCentreX, p->m_nY - pImage->m_nCentreY,
                        p->m_nX - pImage->m_nCentreX + pImage->m_nWidth,
                        p->m_nY - pImage->m_nCentreY + pImage->m_nHeight};
      // The point: the picture's edge or corner the arrow points to.
      const int32_t xPoint = dx > 0   ? picture.nRight - 1
                             : dx < 0 ? picture.nLeft
                                      : (picture.nLeft + picture.nRight) / 2;
      const int32_t yPoint = dy > 0   ? picture.nBottom - 1
                             : dy < 0 ? picture.nTop
                                      : (picture.nTop + picture.nBottom) / 2;
      // The bob draws the picture up to 11 px back from its place.
      const Box reach{picture.nLeft - (dx > 0 ? 11 : 0), picture.nTop - (dy > 0 ? 11 : 0),
                      picture.nRight + (dx < 0 ? 11 : 0), picture.nBottom + (dy < 0 ? 11 : 0)};
      std::ostringstream fault;
      const Box target{pCtrl->m_nLeft, pCtrl->m_nTop, pCtrl->m_nRight, pCtrl->m_nBottom};
      if (!target.Holds(xPoint, yPoint))
        fault << " points at (" << xPoint << "," << yPoint << "), off the control;";
      for (int32_t i = 0; i < g_PlayGuiList.GetCount(); ++i) {
        const CKivGuiCtrl* pOther = g_PlayGuiList.GetAt(i);
        if (pOther == nullptr || pOther == pCtrl || pOther->HasFlags(kKivGuiInvisible | kKivGuiRemove | kKivGuiFadeOut))
          continue;
        if (reach.Overlaps({pOther->m_nLeft, pOther->m_nTop, pOther->m_nRight, pOther->m_nBottom}))
          fault << " covers control " << pOther->m_nId << " at (" << pOther->m_nLeft << "," << pOther->m_nTop << ")-("
                << pOther->m_nRight << "," << pOther->m_nBottom << ");";
      }
      for (int32_t nTab = kBarTabMoney; nTab <= kBarTabMaterials; ++nTab) {
        int32_t x = 0, y = 0;
        if (!GetBarTabHeaderPoint(GetBarTab(nTab), &x, &y))
          continue;
        if (reach.Overlaps({x - 72, y - 13, x + 138, y + 13}))
          fault << " covers the numbers of tab " << nTab << ";";
        // The menu's value rows (rent, value, workers, materials) stand under the tabs, left of its buttons.
        if (nTab == kBarTabMoney && reach.Overlaps({0, y + 13, kBarMenuValuesRight, kivtest::kLessonScreenHeight}))
          fault << " covers the menu's value rows;";
      }
      if (!fault.str().empty() && pRun->sArrowFaults.size() < 1500) {
        std::ostringstream where;
        where << " arrow at control " << nControl << " (" << target.nLeft << "," << target.nTop << ")-("
              << target.nRight << "," << target.nBottom << "), direction " << pLogic->m_nGameValues[0] << ", picture ("
              << picture.nLeft << "," << picture.nTop << ")-(" << picture.nRight << "," << picture.nBottom
              << "), lesson " << LessonCells() << ":";
        pRun->sArrowFaults += where.str() + fault.str();
      }
    }
  }

private:
  std::set<uint32_t> m_Seen;
};

// The controls the tip arrows of the tutorial town's first levels must point at as a player meets them: the
// construct button and the first house's button, buy, upgrade, the materials order, sell, accept the offer.
const std::map<int32_t, std::set<int32_t>> kArrowControls = {
    {1, {3045, 3061}},
    {2, {3024, 3027}},
    {3, {3045, 3061, 3009, 3025, 3351}},
};

class LevelWinTest : public kivtest::ProgramRunTest, public testing::WithParamInterface<std::tuple<int32_t, int32_t>> {
protected:
  // One run of the program on the track: the level opened from the title, Play on its intro sign, then the
  // player's moves until the passed sign shows or the level runs out of time (the window closes there), or the
  // frames run out.
  // pfnAfterWin, when given, takes every frame once the passed sign shows (in place of closing the window).
  LevelRun PlayLevel(int32_t nTrack, int32_t nLevel, const std::function<void()>& pfnAfterWin = nullptr) {
    LevelRun run;
    kivtest::CLevelStartScript start(nLevel);
    Move move;
    size_t nButton = 0;
    int32_t nWait = 0;
    int32_t nGiveUp = 0;
    int32_t nStillFrames = kStillStartFrames;
    uint32_t nLastTalkStart = 0;
    CRentWatch rent;
    CArrowWatch arrows;
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      const bool bStarting = start.Step();
      run.bIntro = start.IsIntroPlayed();
      if (bStarting)
        return;
      if (run.bPassed && pfnAfterWin) {
        pfnAfterWin();
        return;
      }
      if (kivtest::PlaySubState() == kPlaySubPassed && g_SignMgr.m_bShown && !run.bPassed) {
        run.bPassed = true;
        run.nStars = g_LevelTimer.GetStars();
        run.nElapsedSecs = static_cast<int32_t>(g_LevelTimer.m_nElapsedMs / 1000);
        if (!pfnAfterWin)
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
      rent.Frame(kFrameMs, &run);
      if (nTrack == 1 && nLevel <= kTipLevels) {
        arrows.Frame(&run);
        if (run.sWording.empty())
          run.sWording = WordingFaults();
      }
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
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, pfnAfterWin ? 8000 : 6000, pfnAfterWin ? "memory" : "null",
                                          {"TRACK:" + std::to_string(nTrack)});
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
  // The meter's promise holds: every rent it shows on its way comes; and rent keeps coming after the first.
  EXPECT_EQ(run.sRentFaults, "") << run.nRents << " rents collected";
  if (nTrack == 1 && (nLevel == 1 || nLevel == 3)) {
    EXPECT_GE(run.nRents, 2) << "no rent after the first in " << run.nElapsedSecs << " s";
  }
  if (nTrack == 1 && nLevel <= kTipLevels) {
    EXPECT_EQ(run.sWording, "");
    EXPECT_EQ(run.sArrowFaults, "");
    if (const auto it = kArrowControls.find(nLevel); it != kArrowControls.end())
      for (int32_t nControl : it->second)
        EXPECT_EQ(run.arrowControls.count(nControl), 1u) << "no arrow at control " << nControl;
  }
}

// Right after a win, on the way to the progress map and while the map reveals the next level with its fireworks,
// one click on the next level's place starts it: the click waits for the reveal rather than being lost.
TEST_F(LevelWinTest, OneClickOnTheNextLevelRightAfterAWinStartsIt) {
  bool bContinued = false, bClicked = false, bStarted = false, bDuringReveal = false;
  const LevelRun run = PlayLevel(1, 1, [&] {
    if (!bContinued) {
      bContinued = g_SignMgr.m_bShown && kivtest::ClickButton(g_PlayGuiList, kSignCmdContinue);
      return;
    }
    if (!bClicked && GetCurrentStateType() == kStateIdProgress) {
      const CProTownLevel* pNext = g_ProMgr.FindLevelButton(2);
      const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
      if (pNext == nullptr || (pFrame != nullptr && pFrame->IsTransitionActive()) || g_ProMgr.IsScrolling())
        return;
      bDuringReveal = GetProgressRevealStep() != 0;
      kivtest::ClickAt(g_ProMgr.ToScreenX(pNext->m_nX), g_ProMgr.ToScreenY(pNext->m_nY));
      bClicked = true;
      return;
    }
    if (bClicked && GetCurrentStateType() == kStateIdPlay && g_pPlayState != nullptr &&
        g_pPlayState->m_nSubState == kPlaySubIntro) {
      bStarted = g_nCurrentLevel == 2;
      kivtest::CloseMainWindow();
    }
  });
  ASSERT_TRUE(run.bPassed);
  ASSERT_TRUE(bClicked) << "the map never showed level 2's place";
  EXPECT_TRUE(bDuringReveal) << "the click came after the reveal; it should land during it";
  EXPECT_TRUE(bStarted) << "the one click did not start level 2";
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

// Level 5's arrows at the house menu's buttons: once the mayor has put a house on the market to explain flipping,
// the player clicks it; the arrows then point at the flip button and at the buttons that offer less, each on
// its own button and over no other button and no tab's numbers (the materials tab's among them).
TEST_F(FlipLessonRunTest, LevelFivesArrowsAtTheHouseMenuPointAtTheirButtons) {
  constexpr int32_t kFlipLevel = 5;
  constexpr int32_t kExplainFlipCell = 90;
  constexpr int32_t kWatchFrames = 600;
  kivtest::CLevelStartScript start(kFlipLevel);
  LevelRun run;
  CArrowWatch arrows;
  bool bClicked = false;
  int32_t nWatched = 0;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (start.Step() || kivtest::PlaySubState() != kPlaySubPlaying)
      return;
    arrows.Frame(&run);
    if (g_TipMgr.m_B[kExplainFlipCell] == 0)
      return;
    if (!bClicked) {
      int32_t x = 0, y = 0;
      for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr && !bClicked; pPlot = NextPlot())
        if (pPlot->House.nOwner == 0 && pPlot->nState == kPlotStateForSale &&
            GetModelKind(pPlot->House.nModel) == kHouseKindHouse && kivtest::PlotClickPoint(pPlot, &x, &y)) {
          kivtest::ClickAt(x, y);
          bClicked = true;
        }
      return;
    }
    if (++nWatched >= kWatchFrames || run.arrowControls.size() >= 3)
      kivtest::CloseMainWindow();
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null"), 0);
  kivtest::g_FrameScript = nullptr;
  ASSERT_TRUE(bClicked) << "no house came on the market";
  EXPECT_EQ(run.arrowControls.count(3038), 1u) << "no arrow at the flip button";
  EXPECT_EQ(run.arrowControls.size(), 3u) << "no arrows at the buttons that offer less";
  EXPECT_EQ(run.sArrowFaults, "");
}

// Both tracks the default content ships: the eight levels of the first town, the six of the second.
INSTANTIATE_TEST_SUITE_P(DefaultLevels, LevelWinTest, testing::Combine(testing::Values(1, 2), testing::Range(1, 15)),
                         [](const testing::TestParamInfo<std::tuple<int32_t, int32_t>>& info) {
                           return "Track" + std::to_string(std::get<0>(info.param)) + "Level" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
