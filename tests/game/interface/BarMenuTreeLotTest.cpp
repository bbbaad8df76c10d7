// The tree lot menu: the owner's and the buyer's layouts (market, idle, busy, tutorial town, offer double),
// the harvest labels with their amounts, the title with the state's name, the commands and the worker's
// explanations.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuTreeLot.h"
#include "game/interface/BarMenus.h"
#include "game/play/PlayState.h"
#include "game/screens/TipMgr.h"
#include "game/world/PersonList.h"
#include "game/world/PlotJobs.h"
#include "game/world/Talks.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {
namespace {

// Drives the tree lot's bar menu against one plot of a tree model placed in a scene, with the
// current level and the offer-double unlock level held in globals. The fixture gives the model its
// value and harvest amounts, selects the plot and gives the player workers and money. Each test
// then changes the owner, state, town or unlock level of that one plot and reads back the button
// layout, labels, title, commands or worker topics. SetUp sets the globals the menu reads (play
// state, worker, language, tutorial, feature manager, talks), and TearDown puts them back so later
// tests start from the defaults.
constexpr int32_t kTree = 50;
constexpr int32_t kLevel = 5;

class BarMenuTreeLotTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    // Each button image set the menu may use is given blank art, so creating any of its buttons
    // finds its images.
    for (const char* pszSet : {"GAME_BAR_BUTTONS_BUY", "GAME_BAR_BUTTONS_BUYOFFERLESS", "GAME_BAR_BUTTONS_BUYLOWBALL",
                               "GAME_BAR_BUTTONS_OFFERDOUBLE", "GAME_BAR_BUTTONS_SELL", "GAME_BAR_BUTTONS_UNLIST",
                               "GAME_BAR_BUTTONS_HARVESTFORMONEY", "GAME_BAR_BUTTONS_HARVESTFORMATERIALS"})
      ASSERT_TRUE(AddBlankImageSet(pszSet, 1, 4, 76, 64, 0xFF808080u)) << pszSet;
    g_PlayGuiList.Reset();
    g_pPlayState = &m_Play;
    g_Worker.Reset();
    g_LevelMgr.m_nLevel = kLevel;
    // The unlock level is one above the current level, so offer double stays locked unless a case
    // lowers it to kLevel.
    g_FeatureMgr.m_nUnlockLevelsOfferDouble = kLevel + 1;
    HouseData& tree = DefineModel(kTree, kHouseKindTree);
    tree.nValues[0] = 8000;
    tree.nHarvestMoney = 3000;
    tree.nHarvestMaterials = 1500;
    tree.Jobs[kHouseJobHarvest] = {2, 10, 0};
    std::strcpy(tree.szNameSingular, "Tree lot");
    m_pPlot = AddPlot(400, 300, kTree, 1);
    ASSERT_NE(m_pPlot, nullptr);
    // The menu and the layout helpers work on the selected plot, so the new plot is selected
    // before anything opens.
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
    g_Player.m_nWorkers = 10;
    g_Player.m_nMoney = 100000;
    // The language flag is saved and forced to English so the labels and title come out in the
    // form the tests compare; TearDown restores it.
    m_bOldEnglish = g_bLanguageIsEnglish;
    g_bLanguageIsEnglish = true;
  }
  void TearDown() override {
    m_Menu.Close();
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_Worker.Reset();
    g_TipMgr.m_bTutorial = false;
    g_FeatureMgr = CFeatureMgr{};
    g_bLanguageIsEnglish = m_bOldEnglish;
    ClearTalks();
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  // (id, x, inert) of the layout.
  std::vector<std::tuple<int32_t, int32_t, bool>> Layout() const {
    // Reads the buttons GetTreeLotButtons chooses for the plot as it is now, without opening the
    // menu, in their returned order, so a whole row compares at once.
    std::vector<std::tuple<int32_t, int32_t, bool>> rows;
    for (const TreeLotButton& b : GetTreeLotButtons(m_pPlot))
      rows.emplace_back(b.nId, b.x, b.bInert);
    return rows;
  }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  CBarMenuTree m_Menu;
  PlotRecord* m_pPlot = nullptr;
  bool m_bOldEnglish = false;
};

TEST_F(BarMenuTreeLotTest, TheLayoutFollowsOwnerMarketAndState) {
  using Row = std::tuple<int32_t, int32_t, bool>;
  // nDoubleLevel 99 keeps offer double locked and kLevel unlocks it. In the market the three
  // buttons sit 84 apart around 633 (549, 633, 717). When offer double opens they shift left by 84
  // to leave 4508 at 801 (633 + 168), and on an idle lot the three go inert. The tutorial town
  // (town 1) lists only 4501, at 633, or at 549 once offer double is unlocked. An owned lot for
  // sale (state 3) shows 4505 where 4504 stood, and one worker makes 4506 and 4507 inert.
  const struct {
    const char* pszCase;
    int32_t nOwner;
    int32_t nState;
    int32_t nTown;
    int32_t nDoubleLevel;
    int32_t nWorkers;
    std::vector<Row> rows;
  } kCases[] = {
      {"owned, idle", 1, 0, 2, 99, 10, {{4504, 530, false}, {4506, 633, false}, {4507, 751, false}}},
      {"owned, idle, no free workers", 1, 0, 2, 99, 1, {{4504, 530, false}, {4506, 633, true}, {4507, 751, true}}},
      {"owned, for sale", 1, 3, 2, 99, 10, {{4505, 530, false}, {4506, 633, true}, {4507, 751, true}}},
      {"owned, busy", 1, 6, 2, 99, 10, {{4504, 530, true}, {4506, 633, true}, {4507, 751, true}}},
      {"market, for sale", 0, 3, 2, 99, 10, {{4501, 549, false}, {4502, 633, false}, {4503, 717, false}}},
      {"market, offer double open",
       0,
       0,
       2,
       kLevel,
       10,
       {{4501, 465, true}, {4502, 549, true}, {4503, 633, true}, {4508, 801, false}}},
      {"tutorial town", 0, 3, 1, 99, 10, {{4501, 633, false}}},
      {"tutorial town, offer double open", 0, 3, 1, kLevel, 10, {{4501, 549, false}}},
  };
  // Each case sets every field the layout reads, so the cases do not depend on their order.
  for (const auto& c : kCases) {
    m_pPlot->House.nOwner = c.nOwner;
    m_pPlot->nState = c.nState;
    g_nCurrentTown = c.nTown;
    g_FeatureMgr.m_nUnlockLevelsOfferDouble = c.nDoubleLevel;
    g_Player.m_nWorkers = c.nWorkers;
    EXPECT_EQ(Layout(), c.rows) << c.pszCase;
  }
}

TEST_F(BarMenuTreeLotTest, HarvestLabelsCarryTheirAmountsAndAModelWithoutDataCannotOpen) {
  // The strings carry placeholders that the menu fills with the model's harvest amounts.
  AddStrings(
      "[string]\nID=KIS_BB_HARVESTFORMONEY\nval=Sell {$Money}\n"
      "[string]\nID=KIS_BB_HARVESTFORMATERIALS\nval=Mill {$Materials}\n");
  CKivInfo* pOldTextInfo = g_pTextInfo;
  KivStringFormatter* pOldLocalizer = g_pLocalizer;
  // The text lookup and the formatter are pointed at the string table just filled, so the labels
  // come from these strings; the old pointers go back before the menu closes.
  g_pTextInfo = &g_StringTableInfo;
  g_pLocalizer = &g_StringFormatter;
  // The plot is owned and idle from SetUp, so the menu makes three labels, with the harvest ones
  // second and third.
  ASSERT_TRUE(m_Menu.Open(36));
  std::vector<std::string> labels;
  for (int32_t i = 0; i < m_Menu.m_nLabelCount; ++i)
    labels.emplace_back(m_Menu.m_Labels[i].szText);
  ASSERT_EQ(labels.size(), 3u);
  // 3000 from nHarvestMoney comes out with the money sign and a thousands separator; 1500 from
  // nHarvestMaterials comes out with the separator only.
  EXPECT_EQ(labels[1], "Sell $3,000");
  EXPECT_EQ(labels[2], "Mill 1,500");
  g_pTextInfo = pOldTextInfo;
  g_pLocalizer = pOldLocalizer;
  m_Menu.Close();

  // With the model's data gone Open fails, and afterwards the GUI list holds 4504 but has no 4506.
  g_HouseData[kTree] = HouseData{};
  EXPECT_FALSE(m_Menu.Open(36));
  EXPECT_NE(g_PlayGuiList.FindCtrl(4504), nullptr);
  EXPECT_EQ(g_PlayGuiList.FindCtrl(4506), nullptr);
}

TEST_F(BarMenuTreeLotTest, TheTitleNamesTheStateOfALotThatIsNotIdle) {
  char szTitle[160];
  // An idle lot's title is the model's singular name in capitals with no suffix.
  FormatTreeLotTitle(m_pPlot, szTitle, sizeof(szTitle));
  EXPECT_STREQ(szTitle, "TREE LOT");
  m_pPlot->nState = 3;
  FormatTreeLotTitle(m_pPlot, szTitle, sizeof(szTitle));
  // The expected state text is taken from GetPlotStateName and upper-cased here, so the check
  // follows whatever name state 3 has.
  std::string sState = GetPlotStateName(m_pPlot);
  for (char& c : sState)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(std::string(szTitle), "TREE LOT (" + sState + ")");
  // A long name is cut at 126 characters.
  std::memset(g_HouseData[kTree].szNameSingular, 'a', kHouseNameSize - 1);
  g_HouseData[kTree].szNameSingular[kHouseNameSize - 1] = '\0';
  FormatTreeLotTitle(m_pPlot, szTitle, sizeof(szTitle));
  EXPECT_LE(std::strlen(szTitle), 126u);
}

TEST_F(BarMenuTreeLotTest, HarvestStartsItsJobAndEveryActionReopensTheLotsMenu) {
  ASSERT_TRUE(m_Menu.Open(36));
  // Taking the commands once drops what the open posted, so each count below covers only one
  // action.
  m_Bar.TakeCommands();
  // 4507 starts the harvest job with nData 1 and posts one command, the one that reopens the lot's
  // menu.
  EXPECT_TRUE(m_Menu.OnCommand(4507));
  EXPECT_EQ(m_pPlot->Job.nType, kJobHarvest);
  EXPECT_EQ(m_pPlot->Job.nData, 1);
  EXPECT_EQ(m_Bar.TakeCommands().size(), 1u);
  // A refused start still brings the menu back; a refused sale does not.
  EXPECT_TRUE(m_Menu.OnCommand(4506));
  EXPECT_EQ(m_Bar.TakeCommands().size(), 1u);
  // Unowned and idle, the lot is not for sale, so 4501 is handled yet posts nothing.
  m_pPlot->House.nOwner = 0;
  m_pPlot->nState = 0;
  EXPECT_TRUE(m_Menu.OnCommand(4501));
  EXPECT_TRUE(m_Bar.TakeCommands().empty());
  // 4509 is not one of the menu's buttons, so OnCommand reports it unhandled.
  EXPECT_FALSE(m_Menu.OnCommand(4509));
}

TEST_F(BarMenuTreeLotTest, TheWorkerExplainsByOwnerMarketAndButton) {
  // nullptr is the expected topic for a button that is not disabled, such as 4504 on an owned idle
  // lot. 4508 gets one topic when the lot's state is 7 and another when it is idle, and one topic
  // (Worker_CantHarvest) covers both 4507 on an idle lot and 4506 on a busy one.
  const struct {
    int32_t nOwner;
    int32_t nState;
    int32_t nId;
    const char* pszTopic;
  } kCases[] = {
      {0, 3, 4501, "Worker_CantAffordLot"},
      {0, 0, 4503, "Worker_LotNotForSale"},
      {0, 7, 4508, "Worker_Tree_DontOfferDoubleAlreadyForSale"},
      {0, 0, 4508, "Worker_Tree_OfferDoubleNeedMoreMoney"},
      {0, 0, 4506, "Worker_NotTheOwnerOfLot"},
      {1, 3, 4506, "Worker_CantPerformActionBecauseLotIsForSale"},
      {1, 0, 4501, "Worker_CantBuyLotBecauseYouOwnIt"},
      {1, 0, 4507, "Worker_CantHarvest"},
      {1, 6, 4506, "Worker_CantHarvest"},
      {1, 0, 4504, nullptr},
  };
  for (const auto& c : kCases) {
    m_pPlot->House.nOwner = c.nOwner;
    m_pPlot->nState = c.nState;
    const char* pszTopic = GetTreeLotDisabledTopic(m_pPlot, c.nId);
    EXPECT_STREQ(pszTopic, c.pszTopic) << c.nOwner << " " << c.nState << " " << c.nId;
  }
  const std::string sTalks = "[Worker_CantHarvest]\ntext1=Not now.\n";
  // A talk line is added for Worker_CantHarvest, so the worker has something to say for that topic
  // before the clicks.
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalks.data(), sTalks.size()));
  g_nCurrentTown = 1;
  // In the tutorial town with the tutorial running, the disabled click is still handled but sets
  // no topic; once the tutorial is off, the same click sets it.
  g_TipMgr.m_bTutorial = true;
  EXPECT_TRUE(m_Menu.OnDisabledClick(4506));
  EXPECT_STREQ(g_Worker.m_szTopic, "");
  g_TipMgr.m_bTutorial = false;
  EXPECT_TRUE(m_Menu.OnDisabledClick(4506));
  EXPECT_STREQ(g_Worker.m_szTopic, "Worker_CantHarvest");
}

}  // namespace
}  // namespace kivtest
