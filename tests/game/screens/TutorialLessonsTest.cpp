// The tutorial's lessons and the tip rules on a small fake world: a few plots, the bar's tabs and open menu,
// the mayor on a headless stage and a clock moved by hand. Each table row sets the cells and the world, runs
// one frame of the tips and checks the cells, the line the mayor took and what the step changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TipScripts.h"
#include "game/world/GnomeMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/Talks.h"
#include "tests/game/world/PersonStage.h"

namespace {

// A bar menu of a type, hovering a control.
class CFakeMenu : public CBarMenuBase {};

// Every topic the rows ask for, one looping line each; a row drops a topic to make its talk fail.
const char* const kTopics[] = {
    "TutYouOwnHouses",
    "TutYouCollectRent",
    "TutClickMoney",
    "TutConstructHouse0",
    "TutConstructHouse2",
    "TutConstructHouse12",
    "TutUpdatedGoals3",
    "TutSkipTutorial",
    "TutBuyHouse0",
    "TutUpgradeHouse_HoverOverUpgrade",
    "TutConstructHouse_HoverOverRambler",
    "WhyOfferLessFailed0",
    "WhyOfferLessFailed2",
    "ExplainPremier",
    "DamageIntro",
    "GoalMetWithDamage",
    "Intro2",
    "BuyWorldPoints",
    "GnomeTriggered",
    "GnomeFound",
    "TutSellReminder",
    "DemolishHouses",
    "ConstructRemind",
};

std::string TalkFile(const std::string& sMissing) {
  std::string s;
  for (const char* pszTopic : kTopics)
    if (sMissing != pszTopic)
      s += std::string("[") + pszTopic + "]\ntext1=A line of " + pszTopic + ".\nLoop=true\n";
  return s;
}

class TutorialLessonsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_Stage.Start());
    LoadTalks("");
    g_pPlayState = &m_PlayState;
    g_nPlaySubState = kPlaySubPlaying;
    g_Track = 1;
    g_nCurrentTown = 1;
    g_nCurrentLevel = 1;
    g_GameTime = 100000;
    g_FrameDelta = kFrameMs;
    g_TipMgr = CTipMgr{};
    g_TipMgr.m_bTutorial = true;
    g_Person.Reset();
    g_Person.m_nPersonId = 1;
    g_Bar = CBar{};
    g_Player = CPlayer{};
    g_CurrentUser = UserProfile{};
    ClearMap();
    InstallTipRules();
  }
  void TearDown() override {
    g_Bar.m_Holder = BarMenuHolder{};
    SetTipRules(TipRules{});
    g_pPlayState = nullptr;
    g_nPlaySubState = 0;
    g_TipMgr = CTipMgr{};
    g_Person.Reset();
    ClearMap();
  }

  static constexpr int32_t kFrameMs = 100;

  static void LoadTalks(const std::string& sMissing) {
    const std::string s = TalkFile(sMissing);
    ClearTalks();
    ASSERT_TRUE(AddTalkGroupFromText("Level", s.data(), s.size()));
  }
  static void ClearMap() {
    for (PlotRecord& plot : g_Plots)
      plot = PlotRecord{};
    g_MapMgr.m_nPlots = 0;
    g_MapMgr.m_nSelectedPlot = -1;
    g_MapMgr.m_bPlotsLocked = false;
  }
  static PlotRecord& AddPlot(int32_t nModel, int32_t nOwner, int32_t nState) {
    PlotRecord& plot = g_Plots[g_MapMgr.m_nPlots];
    plot.nPlot = plot.House.nPlot = g_MapMgr.m_nPlots++;
    plot.House.nModel = nModel;
    plot.House.nOwner = nOwner;
    plot.nState = nState;
    plot.bLocked = true;
    return plot;
  }
  // The mayor silent for the time given, as after a closed bubble.
  static void Quiet(uint32_t nMs) {
    g_Person.HideTalk();
    g_Person.m_szTopic[0] = '\0';
    g_Person.m_nQuietTime = nMs;
  }
  void OpenMenu(int32_t nType, int32_t nHovered = 0) {
    m_Menu.m_nType = nType;
    m_Menu.m_nHoveredId = nHovered;
    g_Bar.m_Holder.pMenu = &m_Menu;
    g_Bar.m_Holder.bActive = true;
  }
  // One frame: the clock, the mayor's time, then the tips.
  static bool Frame(uint32_t nMs = kFrameMs) {
    g_GameTime += nMs;
    g_FrameDelta = static_cast<int32_t>(nMs);
    g_Person.AddTime();
    return UpdateTips();
  }
  static std::string Said() { return g_Person.m_bTalking ? g_Person.m_szTopic : ""; }
  static int32_t* B() { return g_TipMgr.m_B; }

  kivtest::PersonStage m_Stage;
  CPlayState m_PlayState;
  CFakeMenu m_Menu;
};

// One frame from set cells and a set world: what the mayor took up, and the cells after it.
struct StepRow {
  const char* pszWhy;
  int32_t nMode;
  std::vector<std::pair<int32_t, int32_t>> before;
  uint32_t nQuietMs;
  std::string sMissingTopic;
  std::function<void(TutorialLessonsTest*)> world;
  std::string sSaid;
  std::vector<std::pair<int32_t, int32_t>> after;
};

TEST_F(TutorialLessonsTest, EachStepWaitsForItsQuietAndAdvancesOnlyWhenItsTalkStarts) {
  const auto none = [](TutorialLessonsTest*) {};
  const StepRow rows[] = {
      {"level 1 waits for the intro", 1, {}, 1001, "", none, "", {{4, 0}}},
      {"quiet 1000 is not yet quiet", 1, {{2, 1}}, 1000, "", none, "", {{4, 0}}},
      {"quiet 1001 is", 1, {{2, 1}}, 1001, "", none, "TutYouOwnHouses", {{4, 1}}},
      {"a failed talk leaves the cell", 1, {{2, 1}, {4, 1}}, 5000, "TutYouCollectRent", none, "", {{5, 0}}},
      {"the lot step wants 1501 ms", 1, {{2, 1}, {4, 1}, {5, 2}, {6, 2}}, 1500, "", none, "", {{8, 0}}},
      {"and gets them", 1, {{2, 1}, {4, 1}, {5, 2}, {6, 2}}, 1501, "", none, "TutConstructHouse0", {{8, 1}}},
      {"a missing control leaves the arrow out but advances",
       1,
       {{2, 1}, {4, 1}, {5, 2}, {6, 2}, {8, 2}},
       1001,
       "",
       none,
       "TutConstructHouse2",
       {{8, 3}}},
      {"level 2's house goes up while a long bubble runs",
       2,
       {{2, 1}, {31, 3}, {22, 1}},
       0,
       "",
       [](TutorialLessonsTest*) {
         AddPlot(1, 0, kPlotStateIdle);
         g_Person.m_bTalking = true;
         g_Person.m_nTalkStart = g_GameTime;
         g_Person.m_nTalkEnd = g_GameTime + kFrameMs + 5001;
       },
       "",
       {{22, 2}}},
      {"but not with 5000 ms left",
       2,
       {{2, 1}, {31, 3}, {22, 1}},
       0,
       "",
       [](TutorialLessonsTest*) {
         AddPlot(1, 0, kPlotStateIdle);
         g_Person.m_bTalking = true;
         g_Person.m_nTalkStart = g_GameTime;
         g_Person.m_nTalkEnd = g_GameTime + kFrameMs + 5000;
       },
       "",
       {{22, 1}}},
      {"the end of the lesson at its cell 5",
       1,
       {{2, 1}, {4, 1}, {5, 2}, {6, 2}, {8, 9}, {26, 5}},
       0,
       "",
       none,
       "",
       {{26, 6}, {28, 1}}},
      {"a skipped lesson's end runs above 5 with B[28] = 1, then the skip talk waits for quiet",
       2,
       {{2, 1}, {31, 99}, {22, 99}, {20, 99}, {26, 99}, {28, 1}, {29, 1}},
       0,
       "",
       none,
       "",
       {{26, 100}, {28, 2}, {29, 1}}},
      {"the skip talk",
       1,
       {{2, 1}, {4, 99}, {5, 99}, {6, 99}, {8, 99}, {26, 7}, {28, 2}, {29, 1}},
       1001,
       "",
       none,
       "TutSkipTutorial",
       {{29, 2}}},
  };
  for (const StepRow& row : rows) {
    SCOPED_TRACE(row.pszWhy);
    LoadTalks(row.sMissingTopic);
    ClearMap();
    g_TipMgr = CTipMgr{};
    g_TipMgr.m_bTutorial = true;
    g_TipMgr.m_nTipMode = row.nMode;
    for (const auto& [nCell, nValue] : row.before)
      B()[nCell] = nValue;
    Quiet(row.nQuietMs);
    row.world(this);
    // The frame's own time counts into the quiet time: start it one frame short.
    g_Person.m_nQuietTime = row.nQuietMs > kFrameMs ? row.nQuietMs - kFrameMs : 0;
    Frame();
    EXPECT_EQ(Said(), row.sSaid);
    for (const auto& [nCell, nValue] : row.after)
      EXPECT_EQ(B()[nCell], nValue) << "B[" << nCell << "]";
  }
}

// The steps that send the player to the map mark every plot seen, as they open it or take its click; the steps
// before them leave the plots as they were.
TEST_F(TutorialLessonsTest, TheLotStepsMarkEveryPlotSeen) {
  const struct {
    const char* pszWhy;
    int32_t nMode;
    int32_t nStep;
    bool bSelectOwnLot;
    bool bSeen;
  } kRows[] = {
      {"level 1 opens the map without it", 1, 0, false, false},
      {"level 1 takes the click on the own lot", 1, 1, true, true},
      {"level 3 opens the map", 3, 0, false, true},
      {"level 3 takes the click on the own lot", 3, 1, true, true},
      {"level 3 opens the map for the second house", 3, 12, false, true},
      {"level 3 takes the click for the second house", 3, 13, true, true},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.pszWhy);
    ClearMap();
    g_TipMgr = CTipMgr{};
    g_TipMgr.m_bTutorial = true;
    g_TipMgr.m_nTipMode = row.nMode;
    for (const auto& [nCell, nValue] :
         std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {4, 1}, {5, 2}, {6, 2}, {31, 3}})
      B()[nCell] = nValue;
    B()[8] = row.nStep;
    AddPlot(1, 0, kPlotStateIdle);
    AddPlot(0, 1, kPlotStateIdle);
    AddPlot(0, 0, kPlotStateIdle);
    if (row.bSelectOwnLot)
      g_MapMgr.m_nSelectedPlot = 1;
    Quiet(5000);
    Frame();
    EXPECT_NE(B()[8], row.nStep) << "the step ran";
    for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
      EXPECT_EQ(g_Plots[i].bSeen, row.bSeen) << "plot " << i;
  }
}

// The money step: the bar opens only its money tab, the money menu's opening arms the rent and locks the tabs.
TEST_F(TutorialLessonsTest, TheMoneyStepOpensOnlyTheMoneyTabAndItsMenuArmsTheRent) {
  B()[2] = B()[4] = 1;
  g_TipMgr.m_nTipMode = 1;
  LockBarTabs();
  Quiet(5000);
  Frame();
  ASSERT_EQ(Said(), "TutYouCollectRent");
  EXPECT_EQ(B()[5], 1);
  EXPECT_FALSE(g_Bar.m_bTabsLocked);
  for (int32_t n = 1; n <= 8; ++n)
    EXPECT_EQ(GetBarTab(n)->bLocked, n != kBarTabMoney) << "tab " << n;
  // The menu opens while the mayor still talks: the step ends at once, the line cut short.
  OpenMenu(1);
  Frame();
  EXPECT_EQ(B()[5], 2);
  EXPECT_TRUE(g_Bar.m_bTabsLocked);
  EXPECT_TRUE(g_Player.m_Orders[kOrderRent].bActive) << "the rent cycle runs";
  EXPECT_LE(g_Person.m_nTalkEnd, g_GameTime + 250);
}

// Level 2 puts a house up for sale on the frames its talk is tried; with the talk missing that would be every
// quiet frame. One house of the first model owned by nobody on the market is enough.
TEST_F(TutorialLessonsTest, AFailingSaleTalkPutsOneHouseOnTheMarketNotOneAFrame) {
  LoadTalks("TutUpdatedGoals3");
  g_TipMgr.m_nTipMode = 2;
  for (const auto& [nCell, nValue] : std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {31, 3}, {22, 7}, {20, 8}})
    B()[nCell] = nValue;
  // Model 1 is the level's one-bedroom house, as a real level's table has it: the staged sale lists houses only.
  HouseData* pModel = GetHouseData(1);
  ASSERT_NE(pModel, nullptr);
  const HouseData saved = *pModel;
  pModel->nKind = kHouseKindHouse;
  pModel->nBedrooms = 1;
  pModel->nValues[0] = 40000;
  for (int i = 0; i < 4; ++i)
    AddPlot(1, 0, kPlotStateIdle);
  for (int i = 0; i < 5; ++i) {
    Quiet(5000);
    Frame();
  }
  *pModel = saved;
  EXPECT_EQ(B()[26], 3) << "the talk never started";
  int32_t nForSale = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
    nForSale += g_Plots[i].nState == kPlotStateForSale ? 1 : 0;
  EXPECT_EQ(nForSale, 1);
}

// Hover steps add the time the pointer rests on the button across several hovers.
TEST_F(TutorialLessonsTest, HoverStepsAddTheirTimeAcrossHoversAndRepeatTheirHint) {
  const struct {
    const char* pszWhy;
    int32_t nMode, nCell, nControl;
    std::vector<std::pair<int32_t, int32_t>> before;
    // Frames of 100 ms, hovering or not, in turn.
    std::vector<std::pair<bool, int32_t>> spans;
    int32_t nAfter;
  } rows[] = {
      {"level 2: 3000 ms over three hovers",
       2,
       20,
       3027,
       {{31, 3}, {22, 7}, {20, 2}},
       {{true, 10}, {false, 5}, {true, 10}, {false, 5}, {true, 10}},
       3},
      {"level 2: 2900 ms is not enough",
       2,
       20,
       3027,
       {{31, 3}, {22, 7}, {20, 2}},
       {{true, 15}, {false, 5}, {true, 14}},
       2},
      {"level 3: 2000 ms hovered in a step of 2000 ms", 3, 8, 3061, {{31, 3}, {8, 5}}, {{true, 20}}, 5},
      {"level 3: and once the step has lasted more than 6000 ms",
       3,
       8,
       3061,
       {{31, 3}, {8, 5}},
       {{true, 20}, {false, 41}},
       6},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pszWhy);
    g_TipMgr = CTipMgr{};
    g_TipMgr.m_bTutorial = true;
    g_TipMgr.m_nTipMode = row.nMode;
    B()[2] = 1;
    for (const auto& [nCell, nValue] : row.before)
      B()[nCell] = nValue;
    for (const auto& [bHover, nFrames] : row.spans)
      for (int32_t i = 0; i < nFrames; ++i) {
        OpenMenu(10, bHover ? row.nControl : 0);
        Frame();
      }
    EXPECT_EQ(B()[row.nCell], row.nAfter);
  }
  // 20000 ms without enough hovering: the hint again, once the mayor is quiet, and the count starts over.
  g_TipMgr = CTipMgr{};
  g_TipMgr.m_bTutorial = true;
  g_TipMgr.m_nTipMode = 2;
  B()[2] = 1;
  B()[31] = 3;
  B()[22] = 7;
  B()[20] = 2;
  OpenMenu(13, 0);
  Quiet(5000);
  for (int32_t i = 0; i < 199; ++i)
    Frame();
  EXPECT_EQ(Said(), "");
  Frame();
  EXPECT_EQ(Said(), "TutUpgradeHouse_HoverOverUpgrade");
  EXPECT_EQ(B()[33], 0);
  EXPECT_EQ(B()[20], 2);
}

// A newcomer clicks the highlighted button at once instead of resting on it: the button goes with its menu, so
// no hover can come. The lesson takes the click as the step done and goes on, where it used to wait for ever.
TEST_F(TutorialLessonsTest, AHoverStepWhoseButtonWasClickedGoesOnWithTheLesson) {
  const struct {
    const char* pszWhy;
    int32_t nMode, nCell, nStep;
    std::vector<std::pair<int32_t, int32_t>> before;
    int32_t nJob, nState, nAfterClick;
  } rows[] = {
      {"level 2: Upgrade clicked, its job runs", 2, 20, 2, {{31, 3}, {22, 7}, {20, 2}}, kJobUpgrade, kPlotStateIdle, 5},
      {"level 3: the first house clicked, it is being built",
       3,
       8,
       5,
       {{31, 3}, {8, 5}},
       kJobNone,
       kPlotStateConstructing,
       6},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pszWhy);
    ClearMap();
    g_TipMgr = CTipMgr{};
    g_TipMgr.m_bTutorial = true;
    g_TipMgr.m_nTipMode = row.nMode;
    B()[2] = 1;
    for (const auto& [nCell, nValue] : row.before)
      B()[nCell] = nValue;
    PlotRecord& plot = AddPlot(row.nMode == 2 ? 1 : 0, 1, kPlotStateIdle);
    g_MapMgr.m_nSelectedPlot = plot.nPlot;
    // Not clicked yet: the step waits for its hover.
    OpenMenu(row.nMode == 2 ? 13 : 10, 0);
    for (int32_t i = 0; i < 5; ++i)
      Frame();
    EXPECT_EQ(B()[row.nCell], row.nStep);
    // Clicked: the menu shows the job, the button is gone.
    plot.Job.nType = row.nJob;
    plot.nState = row.nState;
    OpenMenu(0, 0);
    Frame();
    EXPECT_EQ(B()[row.nCell], row.nAfterClick);
  }
}

// A saved level carries the cells: the restored lesson goes on with its step.
TEST_F(TutorialLessonsTest, AResumedLevelContinuesItsStep) {
  g_TipMgr.m_nTipMode = 1;
  B()[2] = B()[4] = B()[5] = 1;
  std::vector<uint8_t> block(kTipBlockSize);
  ASSERT_NE(SaveTips(block.data(), block.size()), nullptr);
  g_TipMgr = CTipMgr{};
  ASSERT_NE(RestoreTips(block.data(), block.size()), nullptr);
  OpenMenu(1);
  Frame();
  EXPECT_EQ(B()[5], 2);
}

// The general tips, which are silent in the tutorial town, and the feature scripts of later levels.
// Level 3 after its lesson: the word that a sale counts toward the goals comes only while the sale goal is open
// (the lesson's own sale usually meets it).
TEST_F(TutorialLessonsTest, TheSaleReminderComesOnlyWhileTheSaleGoalIsOpen) {
  for (const bool bMet : {true, false}) {
    SCOPED_TRACE(bMet ? "sale goal met" : "sale goal open");
    g_TipMgr = CTipMgr{};
    g_TipMgr.m_nTipMode = 3;
    // Every step of the lesson done and its end already run.
    for (const auto& [nCell, nValue] : std::vector<std::pair<int32_t, int32_t>>{
             {2, 1}, {31, 3}, {8, 21}, {26, 3}, {21, 8}, {36, 6}, {28, 2}, {43, 1}})
      B()[nCell] = nValue;
    ClearStats(&g_LevelStats);
    g_LevelStats.m_anCounters[3] = 2;  // houses built
    g_LevelStats.m_anCounters[2] = 1;  // houses sold
    g_GoalMgr.Reset();
    ASSERT_TRUE(g_GoalMgr.AddGoal(7, 1, 0, 0));
    g_GoalMgr.m_apGoals[0]->m_bMet = bMet;
    std::string sSaid;
    for (int i = 0; i < 30 && sSaid.empty(); ++i) {
      Quiet(5000);
      Frame();
      sSaid = Said();
    }
    EXPECT_EQ(sSaid, bMet ? "" : "TutSellReminder");
  }
  g_GoalMgr.Reset();
  ClearStats(&g_LevelStats);
}

// Level 6 teaches tearing down only once a house is restored and a run-down house of the player's is left, so
// the tip never points at the house the restoration goal waits for.
TEST_F(TutorialLessonsTest, TheDemolishTipWaitsForARestorationAndARundownHouseLeft) {
  // Model 1 is the level's one-bedroom house, as a real level's table has it.
  HouseData* pModel = GetHouseData(1);
  ASSERT_NE(pModel, nullptr);
  const HouseData saved = *pModel;
  pModel->nKind = kHouseKindHouse;
  pModel->nBedrooms = 1;
  pModel->nValues[0] = 40000;
  g_TipMgr.m_bTutorial = false;
  g_nCurrentLevel = 6;
  g_nLevelElapsedMs = 25000;
  PlotRecord& house = AddPlot(1, 1, kPlotStateIdle);
  struct Row {
    int32_t nRestored;
    bool bRundownLeft;
    const char* pszSaid;
  };
  for (const Row& row : {Row{0, true, ""}, Row{1, false, ""}, Row{1, true, "DemolishHouses"}}) {
    SCOPED_TRACE(std::to_string(row.nRestored) + (row.bRundownLeft ? " restored, a run-down house left" : ""));
    g_TipMgr = CTipMgr{};
    g_TipMgr.m_nTipMode = 6;
    for (const auto& [nCell, nValue] : std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {77, 1}, {53, 2}})
      B()[nCell] = nValue;
    ClearStats(&g_LevelStats);
    g_LevelStats.m_anCounters[17] = row.nRestored;
    house.House.bRundown = row.bRundownLeft;
    Quiet(5000);
    Frame();
    EXPECT_EQ(Said(), row.pszSaid);
  }
  *pModel = saved;
  ClearStats(&g_LevelStats);
  g_nLevelElapsedMs = 0;
  g_nCurrentLevel = 1;
}

// Level 5's reminder to build on the player's empty lots waits until the player has one: the level starts with
// none, and the lots of the town's are bought first.
TEST_F(TutorialLessonsTest, TheBuildReminderWaitsForAnEmptyLotOfThePlayers) {
  constexpr int32_t kChaletSlot = 3;
  const int32_t nSavedChalet = g_LevelMgr.m_BedroomModels[kChaletSlot];
  g_LevelMgr.m_BedroomModels[kChaletSlot] = 39;
  g_TipMgr.m_bTutorial = false;
  g_nCurrentLevel = 5;
  g_nLevelElapsedMs = 50000;
  AddPlot(37, 1, kPlotStateIdle);
  PlotRecord& lot = AddPlot(0, 0, kPlotStateIdle);
  for (const int32_t nOwner : {0, 1}) {
    SCOPED_TRACE(nOwner == 1 ? "the player owns the lot" : "the town owns the lot");
    g_TipMgr = CTipMgr{};
    g_TipMgr.m_nTipMode = 5;
    B()[2] = 1;
    B()[90] = 2;
    lot.House.nOwner = nOwner;
    Quiet(5000);
    Frame();
    EXPECT_EQ(Said(), nOwner == 1 ? "ConstructRemind" : "");
  }
  g_LevelMgr.m_BedroomModels[kChaletSlot] = nSavedChalet;
  g_nLevelElapsedMs = 0;
  g_nCurrentLevel = 1;
}

TEST_F(TutorialLessonsTest, GeneralTipsAndLevelScriptsFireOnceAndEndTheirFrameWhereTold) {
  g_nCurrentTown = 2;
  g_TipMgr.m_bTutorial = false;
  // The refused offers: "…0", then "…2", then no more.
  for (const char* pszWant : {"WhyOfferLessFailed0", "WhyOfferLessFailed2", ""}) {
    g_TipMgr.m_nTipMode = 17;
    B()[2] = 1;
    Quiet(5000);
    g_TipMgr.m_bOffer85Refused = true;
    Frame();
    EXPECT_EQ(Said(), pszWant);
  }
  EXPECT_EQ(g_CurrentUser.TipStates[27], 4);
  // Quiet 2200 for the general tips: a later level, half a minute in, without world points.
  g_nCurrentLevel = 6;
  g_nLevelElapsedMs = 30001;
  for (const auto& [nQuietMs, pszWant] : {std::pair<uint32_t, const char*>{2200, ""}, {2201, "BuyWorldPoints"}}) {
    Quiet(nQuietMs - kFrameMs);
    Frame();
    EXPECT_EQ(Said(), pszWant) << nQuietMs;
  }
  g_nCurrentLevel = 1;
  // Once-cells: the premier plots are explained once.
  g_TipMgr = CTipMgr{};
  g_TipMgr.m_nTipMode = 11;
  B()[2] = 1;
  g_nLevelElapsedMs = 10001;
  for (const char* pszWant : {"ExplainPremier", ""}) {
    Quiet(5000);
    Frame();
    EXPECT_EQ(Said(), pszWant);
  }
  EXPECT_EQ(B()[96], 1);
  // Level 6: a damaged plot marks the damage as come, and the frame ends there without a talk.
  g_TipMgr = CTipMgr{};
  g_TipMgr.m_nTipMode = 6;
  B()[2] = 1;
  B()[67] = 2;
  AddPlot(37, 1, kPlotStateDamaged);
  Quiet(5000);
  Frame();
  EXPECT_EQ(B()[77], 1);
  EXPECT_EQ(Said(), "");
  // The damage tip closes on the frame the repair button is pressed, read before any rule talks.
  g_TipMgr = CTipMgr{};
  g_TipMgr.m_nTipMode = 17;
  B()[2] = 1;
  B()[3] = 1;
  g_Bar.m_Holder.nLastCommand = 3028;
  g_Person.m_bTalking = true;
  g_Person.m_nTalkStart = g_GameTime;
  g_Person.m_nTalkEnd = g_GameTime + kPersistentTalkMs;
  Frame();
  EXPECT_EQ(B()[3], 2);
  EXPECT_FALSE(g_Person.m_bTalking);
  g_nLevelElapsedMs = 0;
}

TEST_F(TutorialLessonsTest, TheGnomeIsPointedOutOnceWhenItShowsAndOnceWhenFound) {
  g_nCurrentTown = 2;
  g_nCurrentLevel = 4;
  g_TipMgr.m_bTutorial = false;
  g_TipMgr.m_nTipMode = 17;
  B()[2] = 1;
  g_GnomeMgr.m_nX = 600;
  g_GnomeMgr.m_nY = 300;
  struct Step {
    bool bPlaced;
    bool bCollected;
    const char* pszWant;
  };
  // Nothing before the gnome shows; its tip once; the found tip once; then quiet.
  const Step kSteps[] = {{false, false, ""},
                         {true, false, "GnomeTriggered"},
                         {true, false, ""},
                         {true, true, "GnomeFound"},
                         {true, true, ""}};
  for (const Step& step : kSteps) {
    g_GnomeMgr.m_bIconPlaced = step.bPlaced;
    g_GnomeMgr.m_bCollected = step.bCollected;
    Quiet(5000);
    Frame();
    EXPECT_EQ(Said(), step.pszWant) << step.bPlaced << step.bCollected;
  }
  EXPECT_EQ(g_CurrentUser.TipStates[13], 1);
  EXPECT_EQ(g_CurrentUser.TipStates[14], 1);
  g_GnomeMgr.m_bIconPlaced = g_GnomeMgr.m_bCollected = false;
}

}  // namespace
