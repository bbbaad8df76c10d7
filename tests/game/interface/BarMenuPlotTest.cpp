// The lot menu: its layouts for each owner and town, what each button does, the worker's word on an inert
// button, the lot's title and the panes of the hovered buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Src/runtime/KivGuiCtrl.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/BarMenuPlot.h"
#include "game/interface/BarMenus.h"
#include "game/play/PlayState.h"
#include "game/world/PersonList.h"
#include "game/world/RadiusMgr.h"
#include "game/world/StructureRules.h"
#include "game/world/Talks.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {
namespace {

constexpr const char* kLotSets[] = {
    "GAME_BAR_BUTTONS_BUY",
    "GAME_BAR_BUTTONS_BUYOFFERLESS",
    "GAME_BAR_BUTTONS_BUYLOWBALL",
    "GAME_BAR_BUTTONS_OFFERDOUBLE",
    "GAME_BAR_BUTTONS_UNLIST",
    "GAME_BAR_BUTTONS_SELL",
    "GAME_BAR_BUTTONS_CONSTRUCTHOUSE",
    "GAME_BAR_BUTTONS_CONSTRUCTBUILDING",
    "GAME_BAR_BUTTONS_CONSTRUCTSTRUCTURE",
    "GAME_BAR_BUTTONS_REFOREST",
};
// The level every non-tutorial case plays; the double-offer unlock is set either to it or to one
// past it, which switches that button on or off.
constexpr int32_t kLevel = 5;
// The model the town's tree lots use; SetUp defines it as a tree kind with value 700.
constexpr int32_t kTreeModel = 90;

class BarMenuPlotTest : public PlayerTest {
protected:
  // Each test starts with the scene up, every lot image set registered, a clean gui list and
  // worker, and level 5. Model 0 is defined as a lot worth 5000. The one plot is added and made
  // the selected plot, because the menu's methods read the selected plot and refuse when it is -1.
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    for (const char* pszSet : kLotSets)
      ASSERT_TRUE(AddBlankImageSet(pszSet, 1, 4, 76, 64, 0xFF808080u)) << pszSet;
    g_PlayGuiList.Reset();
    g_pPlayState = &m_Play;
    g_FeatureMgr.Clear();
    // The double offer starts out of reach (unlock level 99) until a case lowers it.
    g_FeatureMgr.m_nUnlockLevelsOfferDouble = 99;
    g_Worker.Reset();
    g_LevelMgr.m_nLevel = kLevel;
    g_nCurrentLevel = kLevel;
    DefineModel(0, kHouseKindLot).nValues[0] = 5000;
    DefineModel(kTreeModel, kHouseKindTree).nValues[0] = 700;
    m_pPlot = AddPlot(400, 300, 0, 0);
    ASSERT_NE(m_pPlot, nullptr);
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
  }
  // The menu is closed before the gui list is reset, and the town manager is emptied, so no state
  // carries into the next test.
  void TearDown() override {
    m_Menu.Close();
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_FeatureMgr.Clear();
    g_Worker.Reset();
    g_TownMgr.Term();
    g_nCurrentLevel = 0;
    g_RadiusMgr.Clear();
    ClearTalks();
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  // The level's one town, holding the current level, with or without tree lots.
  static void UseTown(bool bTreeLots) {
    // Any town from an earlier case is dropped before the new one is stored at slot 1.
    g_TownMgr.Term();
    auto* pTown = new CTown;
    pTown->SetHeapOwned(true);
    // Levels 1 to 10 cover both the tutorial's level 1 and kLevel.
    pTown->m_nFirstLevel = 1;
    pTown->m_nLevelCount = 10;
    pTown->m_bTreeLots = bTreeLots;
    pTown->m_nTreeModelID = kTreeModel;
    ASSERT_TRUE(g_TownMgr.m_Towns.SetAt(pTown, 1));
    // The local reference is released once the town is stored in the manager.
    pTown->Release();
  }
  // The menu's buttons left to right as (id, x, inert).
  static std::vector<std::tuple<int32_t, int32_t, bool>> Buttons() {
    std::vector<std::tuple<int32_t, int32_t, bool>> buttons;
    for (int32_t nId = 3041; nId <= 3055; ++nId)
      if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId))
        buttons.emplace_back(nId, pCtrl->m_nCentreX, (pCtrl->m_uFlags & kKivGuiInert) != 0);
    std::sort(buttons.begin(), buttons.end(),
              [](const auto& a, const auto& b) { return std::get<1>(a) < std::get<1>(b); });
    return buttons;
  }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  CBarMenuPlot m_Menu;
  PlotRecord* m_pPlot = nullptr;
};

// Each case sets the owner (0 someone else, 1 the player), the plot state (0 not for sale, 3 for
// sale, 12 a job), town, level, feature unlock, structure model, trees and money. It then opens
// menu 9 and compares the whole row. The centres show how the row is centred: the player's three
// buttons sit at 505, 608 and 726, and with one more button (trees only) every centre moves left
// by 59, to 446. With two more (structures and trees) they move left by 118, to 387.
TEST_F(BarMenuPlotTest, TheButtonsFollowTheOwnerTheTownAndTheLevelsModels) {
  using Row = std::tuple<int32_t, int32_t, bool>;
  // In the other owner's row the step is 84 (549, 633, 717), and the tutorial's lone Buy sits on
  // the middle slot, 633. In the not-for-sale row the double offer stands two steps (168) past
  // 633, at 801.
  const struct {
    int32_t nOwner;
    int32_t nState;
    bool bTutorial;
    bool bOfferDouble;
    bool bStructures;
    bool bTrees;
    int32_t nMoney;
    std::vector<Row> buttons;
  } kCases[] = {
      // Someone else's lot: in the tutorial town only Buy, shifted one place right.
      {0, 3, true, false, false, false, 0, {{3041, 633, true}}},
      {0, 3, true, true, false, false, 999999, {{3041, 549, false}}},
      {0, 3, false, false, false, false, 999999, {{3041, 549, false}, {3048, 633, false}, {3049, 717, false}}},
      // Not for sale: only the double offer can take it.
      {0,
       0,
       false,
       true,
       false,
       false,
       999999,
       {{3041, 465, true}, {3048, 549, true}, {3049, 633, true}, {3055, 801, false}}},
      // The player's lot: three buttons, then room made for structures and tree lots.
      {1, 0, false, false, false, false, 0, {{3042, 505, false}, {3045, 608, false}, {3046, 726, false}}},
      {1,
       0,
       false,
       false,
       true,
       true,
       999999,
       {{3042, 387, false}, {3045, 490, false}, {3046, 608, false}, {3047, 726, false}, {3054, 844, false}}},
      {1,
       0,
       false,
       false,
       false,
       true,
       999999,
       {{3042, 446, false}, {3045, 549, false}, {3046, 667, false}, {3054, 785, false}}},
      // For sale: Unlist in place of Sell and nothing to build.
      {1,
       3,
       false,
       false,
       true,
       false,
       999999,
       {{3043, 446, false}, {3045, 549, true}, {3046, 667, true}, {3047, 785, true}}},
      // Busy with a job: everything inert.
      {1, 12, false, false, false, false, 999999, {{3042, 505, true}, {3045, 608, true}, {3046, 726, true}}},
  };
  for (const auto& c : kCases) {
    m_pPlot->House.nOwner = c.nOwner;
    m_pPlot->nState = c.nState;
    // Town 1 is the tutorial town; the level is moved to 1 along with it.
    g_nCurrentTown = c.bTutorial ? 1 : 2;
    g_nCurrentLevel = c.bTutorial ? 1 : kLevel;  // the tutorial is town 1's lessons
    g_FeatureMgr.m_nUnlockLevelsOfferDouble = c.bOfferDouble ? kLevel : kLevel + 1;
    // A nonzero first structure model (301) is what makes the structure button appear.
    g_LevelMgr.m_StructureModels[0] = c.bStructures ? 301 : 0;
    UseTown(c.bTrees);
    // With money 0, the first case shows Buy inert even in the tutorial.
    g_Player.m_nMoney = c.nMoney;
    g_Player.m_nWorkers = 10;
    ASSERT_TRUE(m_Menu.Open(9));
    EXPECT_EQ(Buttons(), c.buttons) << c.nOwner << " state " << c.nState << " tutorial " << c.bTutorial << " double "
                                    << c.bOfferDouble << " structures " << c.bStructures << " trees " << c.bTrees;
    m_Menu.Close();
    // Closing removes every button the case opened.
    EXPECT_TRUE(Buttons().empty());
  }
  // Without a selected plot there is no menu.
  g_MapMgr.m_nSelectedPlot = -1;
  // Open fails when no plot is selected.
  EXPECT_FALSE(m_Menu.Open(9));
}

// The plot is put up for sale, and the player has its value plus 10, so buying leaves exactly 10.
TEST_F(BarMenuPlotTest, CommandsBuyAndListThroughTheQueueAndHandTheBuildingOverToTheConstructionMenus) {
  g_nCurrentTown = 2;
  UseTown(true);
  const int32_t nValue = GetHouseValue(&m_pPlot->House, 0);
  ASSERT_GT(nValue, 0);
  m_pPlot->nState = 3;
  g_Player.m_nMoney = nValue + 10;
  ASSERT_TRUE(m_Menu.Open(9));
  // Draining the queue first means the checks below see only what each command posts.
  m_Bar.TakeCommands();
  using Posts = std::vector<std::pair<uintptr_t, intptr_t>>;
  // Buying takes the money and asks for the owned lot's menu later.
  EXPECT_TRUE(m_Menu.OnCommand(3041));
  EXPECT_EQ(m_pPlot->House.nOwner, 1);
  EXPECT_EQ(g_Player.m_nMoney, 10);
  // After a purchase, command 43142 asks for menu 9 again, which now shows the owned lot.
  EXPECT_EQ(m_Bar.TakeCommands(), (Posts{{43142, 9}}));
  // A refused purchase (it is already the player's) leaves the menu as it is.
  EXPECT_TRUE(m_Menu.OnCommand(3048));
  EXPECT_TRUE(m_Bar.TakeCommands().empty());
  // Each construction button hands over to its own menu through 43142: 3045 to 10, 3046 to 12 and
  // 3047 to 38.
  for (const auto& [nId, nType] : std::vector<std::pair<int32_t, intptr_t>>{{3045, 10}, {3046, 12}, {3047, 38}}) {
    EXPECT_TRUE(m_Menu.OnCommand(nId));
    EXPECT_EQ(m_Bar.TakeCommands(), (Posts{{43142, nType}})) << nId;
  }
  EXPECT_TRUE(m_Menu.OnCommand(3042));
  // Selling a lot that is already listed leaves its state at 3 and still reopens menu 9.
  EXPECT_EQ(m_pPlot->nState, 3);
  EXPECT_EQ(m_Bar.TakeCommands(), (Posts{{43142, 9}}));
  // Reforesting asks for the plot's menu even when it cannot start (a job holds the lot, so that menu is the
  // job's).
  m_pPlot->Job.nType = 1;
  // The reforest button posts menu 16 while a job holds the lot, and the sale state stays 3.
  EXPECT_TRUE(m_Menu.OnCommand(3054));
  EXPECT_EQ(m_Bar.TakeCommands(), (Posts{{43142, 16}}));
  EXPECT_EQ(m_pPlot->nState, 3);
  m_pPlot->Job.nType = 0;
  EXPECT_TRUE(m_Menu.OnCommand(3043));
  // Unlisting returns the lot to state 0.
  EXPECT_EQ(m_pPlot->nState, 0);
  EXPECT_EQ(m_Bar.TakeCommands(), (Posts{{43142, 9}}));
  // 3044 is not one of the menu's commands, so the click is not taken.
  EXPECT_FALSE(m_Menu.OnCommand(3044));
  g_MapMgr.m_nSelectedPlot = -1;
  // Without a selected plot, no command is taken.
  EXPECT_FALSE(m_Menu.OnCommand(3041));
}

// The first loop checks only which talk topic explains a button in each owner and state. A null
// topic would print as "-", so a missing topic shows up as a mismatch rather than a crash.
TEST_F(BarMenuPlotTest, TheWorkerExplainsAnInertButtonButNotDuringTheTutorial) {
  const struct {
    int32_t nOwner;
    int32_t nState;
    int32_t nId;
    const char* pszTopic;
  } kCases[] = {
      {1, 3, 3045, "Worker_CantPerformActionBecauseLotIsForSale"},
      {1, 7, 3054, "Worker_CantPerformActionBecauseLotIsForSale"},
      {1, 0, 3041, "Worker_CantBuyLotBecauseYouOwnIt"},
      {1, 0, 3054, "Worker_CantReforestLot"},
      {1, 12, 3045, "Worker_CantConstructGeneric"},
      {1, 12, 3042, "Worker_CantConstructGeneric"},
      {0, 3, 3041, "Worker_CantAffordLot"},
      {0, 7, 3049, "Worker_CantAffordLot"},
      {0, 0, 3048, "Worker_LotNotForSale"},
      {0, 3, 3055, "Worker_Plot_DontOfferDoubleAlreadyForSale"},
      {0, 0, 3055, "Worker_Plot_OfferDoubleNeedMoreMoney"},
      {0, 0, 3045, "Worker_NotTheOwnerOfLot"},
  };
  for (const auto& c : kCases) {
    m_pPlot->House.nOwner = c.nOwner;
    m_pPlot->nState = c.nState;
    const char* pszTopic = GetPlotDisabledTopic(m_pPlot, c.nId);
    EXPECT_EQ(std::string(pszTopic != nullptr ? pszTopic : "-"), c.pszTopic) << c.nId << " state " << c.nState;
  }
  const std::string sTalk = "[Worker_CantConstructGeneric]\ntext1=Not now.\n";
  // The topic's talk group is added so that the worker has something to say when the click is not
  // suppressed.
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalk.data(), sTalk.size()));
  m_pPlot->House.nOwner = 1;
  m_pPlot->nState = 12;
  g_nCurrentTown = 1;
  g_TipMgr.m_bTutorial = true;
  // In the tutorial town with the tutorial flag on, the click is still taken but the worker's
  // topic stays empty.
  EXPECT_TRUE(m_Menu.OnDisabledClick(3045));
  EXPECT_STREQ(g_Worker.m_szTopic, "");
  g_TipMgr.m_bTutorial = false;
  EXPECT_TRUE(m_Menu.OnDisabledClick(3045));
  EXPECT_STREQ(g_Worker.m_szTopic, "Worker_CantConstructGeneric");
  g_MapMgr.m_nSelectedPlot = -1;
  // With no selected plot, the disabled click is not taken.
  EXPECT_FALSE(m_Menu.OnDisabledClick(3045));
}

// The model's singular name gives the title; English titles are upper-cased whole.
TEST_F(BarMenuPlotTest, TheLotTitleNamesTheModelWithItsStateOrTheZonedText) {
  std::snprintf(g_HouseData[0].szNameSingular, sizeof(g_HouseData[0].szNameSingular), "Empty lot");
  AddStrings("[string]\nID=KIS_BHT_EMPTY_LOT_ZONED\nval=Zoned lot %s\n");
  char szTitle[160];
  g_bLanguageIsEnglish = true;
  FormatLotTitle(m_pPlot, szTitle, sizeof(szTitle));
  EXPECT_STREQ(szTitle, "EMPTY LOT");
  // The zoned text is taken as it stands, never as a format.
  m_pPlot->Zoned = 99;
  FormatLotTitle(m_pPlot, szTitle, sizeof(szTitle));
  // Even the "%s" in the zoned string is upper-cased and copied, which shows the string is not
  // used as a format.
  EXPECT_STREQ(szTitle, "ZONED LOT %S");
  g_bLanguageIsEnglish = false;
  FormatLotTitle(m_pPlot, szTitle, sizeof(szTitle));
  EXPECT_STREQ(szTitle, "Zoned lot %s");
  // A lot in another state shows it in brackets.
  m_pPlot->nState = 3;
  FormatLotTitle(m_pPlot, szTitle, sizeof(szTitle));
  EXPECT_EQ(std::string(szTitle).rfind("Empty lot (", 0), 0u) << szTitle;
  EXPECT_EQ(std::string(szTitle).back(), ')');
  // The English flag is set back for the tests that follow.
  g_bLanguageIsEnglish = true;
}

TEST_F(BarMenuPlotTest, HoveringAButtonEndsTheConstructionPreview) {
  g_nCurrentTown = 2;
  ASSERT_TRUE(m_Menu.Open(9));
  // A preview is set up by hand, centred on the plot for model 2; hovering any button must reset
  // all three fields.
  g_RadiusMgr.m_nMode = kRadiusModePreview;
  g_RadiusMgr.m_pCentre = m_pPlot;
  g_RadiusMgr.m_nModel = 2;
  EXPECT_TRUE(m_Menu.OnHoverChanged(3041));
  EXPECT_EQ(g_RadiusMgr.m_nMode, kRadiusModeNone);
  EXPECT_EQ(g_RadiusMgr.m_pCentre, nullptr);
  EXPECT_EQ(g_RadiusMgr.m_nModel, 0);
}

}  // namespace
}  // namespace kivtest
