// The house menu: its three layouts, the buying prices, what each button does, the panes that leave the house
// as they found it, a refused job that keeps the damage, and the worker's word on an inert button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/BarMenuHouse.h"
#include "game/play/PlayState.h"
#include "game/world/PersonList.h"
#include "game/world/PlotJobs.h"
#include "game/world/StructureRules.h"
#include "game/world/Talks.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {
namespace {

// Every button image the house menu can pick. SetUp registers each one as a blank set, so the menu
// finds an image whatever layout or state a test sets up.
constexpr const char* kHouseSets[] = {
    "GAME_BAR_BUTTONS_BUY",
    "GAME_BAR_BUTTONS_BUYOFFERLESS",
    "GAME_BAR_BUTTONS_BUYLOWBALL",
    "GAME_BAR_BUTTONS_OFFERDOUBLE",
    "GAME_BAR_BUTTONS_FLIPIT",
    "GAME_BAR_BUTTONS_SELL",
    "GAME_BAR_BUTTONS_UNLIST",
    "GAME_BAR_BUTTONS_UPGRADE",
    "GAME_BAR_BUTTONS_UPGRADE2",
    "GAME_BAR_BUTTONS_UPGRADE3",
    "GAME_BAR_BUTTONS_UPGRADE3_CHECKED",
    "GAME_BAR_BUTTONS_REPAIR",
    "GAME_BAR_BUTTONS_DEMOLISH",
    "GAME_BAR_BUTTONS_INSPECT",
    "GAME_BAR_BUTTONS_INSPECT_CHECKED",
    "GAME_BAR_BUTTONS_PAINT",
    "GAME_BAR_BUTTONS_REPAINT",
    "GAME_BAR_BUTTONS_LANDSCAPE",
    "GAME_BAR_BUTTONS_LANDSCAPE_CHECKED",
    "GAME_BAR_BUTTONS_RESTORE",
    "GAME_BAR_BUTTONS_STAGE",
    "GAME_BAR_BUTTONS_STAGE_CHECKED",
    "GAME_BAR_BUTTONS_APPRAISE",
    "GAME_BAR_BUTTONS_APPRAISE_CHECKED",
};

// SetUp defines this model as a house with values from 10000 to 40000, plus entries for the first
// upgrade and the demolish job.
constexpr int32_t kHouseModel = 7;

class BarMenuHouseTest : public PlayerTest {
protected:
  // The scene comes up before the image sets are added, and the play state points at this
  // fixture's m_Play. Unlock(99, 99) keeps the optional jobs and buyer buttons off until a test
  // lowers their levels.
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    for (const char* pszSet : kHouseSets)
      ASSERT_TRUE(AddBlankImageSet(pszSet, 1, 4, 76, 64, 0xFF808080u)) << pszSet;
    g_PlayGuiList.Reset();
    g_pPlayState = &m_Play;
    g_FeatureMgr.Clear();
    Unlock(99, 99);
    g_Worker.Reset();
    HouseData& entry = DefineModel(kHouseModel, kHouseKindHouse);
    for (int32_t i = 0; i < 4; ++i)
      entry.nValues[i] = 10000 * (i + 1);
    entry.Jobs[kHouseJobUpgrade1] = {1, 12, 50};
    entry.Jobs[kHouseJobDemolish] = {1, 15, 40};
    m_pPlot = AddPlot(400, 300, kHouseModel, 1);
    ASSERT_NE(m_pPlot, nullptr);
    // Each upgrade slot gets an item id from 1 to 4. The tests only switch bFilled on these slots
    // to set how many upgrades are done.
    for (int32_t i = 0; i < 4; ++i)
      m_pPlot->House.Upgrades[i].nItemID = i + 1;
    // The menu acts on the selected plot. With no selection (-1), OnCommand returns false, as the
    // command test shows.
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
  }
  // The menu is closed while the gui list and play state it used are still in place. Then the
  // globals SetUp changed are cleared.
  void TearDown() override {
    m_Menu.Close();
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_FeatureMgr.Clear();
    g_Worker.Reset();
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  // Features at or below the level are unlocked: the five owner jobs take `nJobs`, the buyer's two `nBuyer`.
  static void Unlock(int32_t nJobs, int32_t nBuyer) {
    g_FeatureMgr.m_nUnlockLevelsPaint = nJobs;
    g_FeatureMgr.m_nUnlockLevelsInspection = nJobs;
    g_FeatureMgr.m_nUnlockLevelsLandscaping = nJobs;
    g_FeatureMgr.m_nUnlockLevelsStaging = nJobs;
    g_FeatureMgr.m_nUnlockLevelsAppraisals = nJobs;
    g_FeatureMgr.m_nUnlockLevelsOfferDouble = nBuyer;
    g_FeatureMgr.m_nUnlockLevelsFlipIt = nBuyer;
  }
  // The menu's buttons left to right as (id, x).
  std::vector<std::pair<int32_t, int32_t>> Buttons() {
    std::vector<std::pair<int32_t, int32_t>> buttons;
    // The scan covers ids 3024 to 3040. An id with no control is skipped, so the result holds only
    // the buttons the menu put up.
    for (int32_t nId = 3024; nId <= 3040; ++nId)
      if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId))
        buttons.emplace_back(nId, pCtrl->m_nCentreX);
    // std::sort is not stable, so the expected lists rely on each shown button having its own
    // centre.
    std::sort(buttons.begin(), buttons.end(), [](auto a, auto b) { return a.second < b.second; });
    return buttons;
  }
  // A missing control reads as not inert, so a false here does not by itself prove the button is
  // shown.
  bool IsInert(int32_t nId) {
    CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId);
    return pCtrl != nullptr && (pCtrl->m_uFlags & kKivGuiInert) != 0;
  }

  PlotAniScene m_Scene;
  // Collects the commands the menu posts. The tests call TakeCommands to drop earlier commands
  // before the one they check.
  BarProbe m_Bar;
  CPlayState m_Play;
  CBarMenuHouse m_Menu;
  PlotRecord* m_pPlot = nullptr;
};

// Owner 0 is another owner, and state 3 is listed. Buttons sit 84 apart. Without buyer features,
// 3024 is at 549 and 3032 and 3033 are at 633 and 717. With them, the row starts one step left at
// 465 and adds 3037 at 801 and 3038 at 927. The tutorial keeps only 3024, at 633, or at 549 when
// buyer features are unlocked.
TEST_F(BarMenuHouseTest, AnotherOwnersHouseShowsTheBuyersButtons) {
  m_pPlot->House.nOwner = 0;
  m_pPlot->nState = 3;
  const struct {
    bool bTutorial;
    bool bBuyerFeatures;
    std::vector<std::pair<int32_t, int32_t>> buttons;
  } kCases[] = {
      {false, false, {{3024, 549}, {3032, 633}, {3033, 717}}},
      {false, true, {{3024, 465}, {3032, 549}, {3033, 633}, {3037, 801}, {3038, 927}}},
      {true, false, {{3024, 633}}},
      {true, true, {{3024, 549}}},
  };
  for (const auto& c : kCases) {
    // Town 1 stands for the tutorial in these cases, and town 2 for normal play.
    g_nCurrentTown = c.bTutorial ? 1 : 2;
    // A level of 0 opens the offer-double and flip-it buttons, while the owner jobs stay at 99.
    Unlock(99, c.bBuyerFeatures ? 0 : 99);
    ASSERT_TRUE(m_Menu.Open(13));
    EXPECT_EQ(Buttons(), c.buttons) << c.bTutorial << c.bBuyerFeatures;
    m_Menu.Close();
  }
}

TEST_F(BarMenuHouseTest, TheOwnersButtonsStartFurtherLeftForEachUnlockedJob) {
  // n buttons start at 665 + (84 - 84 n) / 2, never left of 380.
  const int32_t kStart[] = {581, 539, 497, 455, 413, 380};
  int32_t* const kFeatures[] = {&g_FeatureMgr.m_nUnlockLevelsPaint, &g_FeatureMgr.m_nUnlockLevelsInspection,
                                &g_FeatureMgr.m_nUnlockLevelsLandscaping, &g_FeatureMgr.m_nUnlockLevelsStaging,
                                &g_FeatureMgr.m_nUnlockLevelsAppraisals};
  // With n = 3 + nUnlocked buttons, n = 3 gives 665 + (84 - 252) / 2 = 581, and each extra job
  // moves the start 42 left. For n = 8 the formula gives 371, so the start is held at 380.
  for (int32_t nUnlocked = 0; nUnlocked <= 5; ++nUnlocked) {
    Unlock(99, 99);
    // Jobs are unlocked in kFeatures order, paint first, so nUnlocked = 2 opens paint and
    // inspection.
    for (int32_t i = 0; i < nUnlocked; ++i)
      *kFeatures[i] = 0;
    ASSERT_TRUE(m_Menu.Open(13));
    const auto buttons = Buttons();
    ASSERT_EQ(static_cast<int32_t>(buttons.size()), 3 + nUnlocked);
    EXPECT_EQ(buttons.front(), (std::pair<int32_t, int32_t>{3025, kStart[nUnlocked]}));
    // The inner buttons stand 83 apart, while the last one, 3029, stands 93 from its neighbour.
    for (size_t i = 1; i + 1 < buttons.size(); ++i)
      EXPECT_EQ(buttons[i].second - buttons[i - 1].second, 83) << nUnlocked;
    EXPECT_EQ(buttons.back().first, 3029);
    EXPECT_EQ(buttons.back().second - buttons[buttons.size() - 2].second, 93) << nUnlocked;
    m_Menu.Close();
  }
}

// Unlock(0, 0) opens every job, so the short layouts come from the house's condition, not from
// locked features.
TEST_F(BarMenuHouseTest, RundownAndDamagedHousesShowTheirShortLayouts) {
  Unlock(0, 0);
  // A rundown house counts only staging and appraisals: five buttons' start, three buttons shown.
  m_pPlot->House.bRundown = true;
  ASSERT_TRUE(m_Menu.Open(13));
  // 497 is five buttons' start: 665 + (84 - 420) / 2. The rundown row then shows 3036 83 to the
  // right of sell and 3029 123 beyond that.
  EXPECT_EQ(Buttons(), (std::vector<std::pair<int32_t, int32_t>>{{3025, 497}, {3036, 580}, {3029, 703}}));
  EXPECT_FALSE(IsInert(3025));
  m_Menu.Close();

  m_pPlot->House.bRundown = false;
  // State 1 with damage category 1 leaves only 3028 and 3029, 124 apart.
  m_pPlot->nState = 1;
  m_pPlot->House.nDamageCategory = 1;
  ASSERT_TRUE(m_Menu.Open(13));
  EXPECT_EQ(Buttons(), (std::vector<std::pair<int32_t, int32_t>>{{3028, 573}, {3029, 697}}));
  m_Menu.Close();

  // Listed: unlist in sell's place and every job inert.
  m_pPlot->nState = 3;
  m_pPlot->House.nDamageCategory = 0;
  ASSERT_TRUE(m_Menu.Open(13));
  ASSERT_FALSE(Buttons().empty());
  // 3026 takes the leftmost place, where sell (3025) stands in the owner's row.
  EXPECT_EQ(Buttons().front().first, 3026);
  EXPECT_FALSE(IsInert(3026));
  for (int32_t nId : {3027, 3034, 3030, 3035, 3039, 3040})
    EXPECT_TRUE(IsInert(nId)) << nId;
}

// With slots 0 to nUpgrades - 1 filled, button 3027 must point at the matching image set, which is
// the checked one once three are done. The static_cast assumes 3027 is a wap button control.
TEST_F(BarMenuHouseTest, TheUpgradeAndCheckedImagesFollowTheHouse) {
  Unlock(0, 99);
  const struct {
    int32_t nUpgrades;
    const char* pszSet;
  } kCases[] = {{0, "GAME_BAR_BUTTONS_UPGRADE"},
                {1, "GAME_BAR_BUTTONS_UPGRADE2"},
                {2, "GAME_BAR_BUTTONS_UPGRADE3"},
                {3, "GAME_BAR_BUTTONS_UPGRADE3_CHECKED"}};
  for (const auto& c : kCases) {
    for (int32_t i = 0; i < 4; ++i)
      m_pPlot->House.Upgrades[i].bFilled = i < c.nUpgrades;
    ASSERT_TRUE(m_Menu.Open(13));
    CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(3027);
    ASSERT_NE(pCtrl, nullptr);
    EXPECT_EQ(static_cast<CKivGuiWapButtonCtrl*>(pCtrl)->m_pImageSet, g_Wap.m_pImageMgr->FindImageSet(c.pszSet))
        << c.nUpgrades;
    m_Menu.Close();
  }
}

// A building model with value 12345 on a plot of owner 0. The doubled price traces as 2 × 12345 =
// 24690, cut down to the multiple of fifty below it, 24650. The offer-less and low-ball prices,
// 10450 and 8600, are likewise multiples of fifty below the value.
TEST_F(BarMenuHouseTest, BuyingPricesAreTruncatedThenRoundedDownToFifty) {
  HouseData& entry = DefineModel(50, kHouseKindBuilding);
  entry.nValues[0] = 12345;
  PlotRecord* pPlot = AddPlot(600, 300, 50, 0);
  ASSERT_EQ(GetHouseValue(&pPlot->House, 0), 12345);
  EXPECT_EQ(GetPlotOfferLessPrice(pPlot), 10450);
  EXPECT_EQ(GetPlotLowBallPrice(pPlot), 8600);
  EXPECT_EQ(GetPlotDoublePrice(pPlot), 24650);
}

TEST_F(BarMenuHouseTest, CommandsReopenThePlotsMenuOrOpenThePaintMenu) {
  Unlock(0, 99);
  ASSERT_TRUE(m_Menu.Open(13));
  m_Bar.TakeCommands();
  // Paint goes to the colour menu; a job start reopens the plot's menu whatever it answered.
  EXPECT_TRUE(m_Menu.OnCommand(3034));
  // The command carries a menu id. The paint menu is opened with 20 in its own tests, and 13 is
  // this menu's id.
  EXPECT_EQ(m_Bar.TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{43142, 20}}));
  EXPECT_TRUE(m_Menu.OnCommand(3029));
  EXPECT_EQ(m_Bar.TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{43142, 13}}));
  // A refused sale (another owner's house) leaves the menu as it is.
  m_pPlot->House.nOwner = 0;
  EXPECT_TRUE(m_Menu.OnCommand(3025));
  EXPECT_TRUE(m_Bar.TakeCommands().empty());
  // 3031 is not a command this menu handles, so it answers false. So does any command once no plot
  // is selected.
  EXPECT_FALSE(m_Menu.OnCommand(3031));
  g_MapMgr.m_nSelectedPlot = -1;
  EXPECT_FALSE(m_Menu.OnCommand(3024));
}

// Damage category 2 with no materials or workers: the guard confirms the job cannot start. The
// command is still taken (true), and both the damage and the empty job type (0) remain.
TEST_F(BarMenuHouseTest, ARefusedUpgradeLeavesTheDamage) {
  m_pPlot->House.nDamageCategory = 2;
  g_Player.m_nMaterials = 0;
  g_Player.m_nWorkers = 0;
  ASSERT_FALSE(CanStartUpgradeJob(m_pPlot));
  EXPECT_TRUE(m_Menu.OnCommand(3027));
  EXPECT_EQ(m_pPlot->House.nDamageCategory, 2);
  EXPECT_EQ(m_pPlot->Job.nType, 0);
}

TEST_F(BarMenuHouseTest, PanesLeaveTheHouseRecordAsTheyFoundIt) {
  Unlock(0, 0);
  g_Player.m_nMoney = 50000;
  // Owner 0 is drawn while listed (state 3) and the player's own house in state 0, so both the
  // buyer's and the owner's panes run. The player holds 50000 throughout.
  for (int32_t nOwner : {0, 1}) {
    m_pPlot->House.nOwner = nOwner;
    m_pPlot->nState = nOwner == 0 ? 3 : 0;
    uint8_t before[kHouseRecordBytes] = {};
    uint8_t after[kHouseRecordBytes] = {};
    SaveHouseRecord(before, &m_pPlot->House);
    // The increment jumps from 0 to 3024, so the loop first hovers nothing and then every house
    // button id up to 3040.
    for (int32_t nId = 0; nId <= 3040; nId = nId == 0 ? 3024 : nId + 1) {
      m_Menu.m_nHoveredId = nId;
      m_Menu.DrawContents();
      // The record is serialised again after each draw and compared byte for byte with the copy
      // taken before any hover. A pane that changes any field fails at that id.
      SaveHouseRecord(after, &m_pPlot->House);
      EXPECT_EQ(std::vector<uint8_t>(before, before + kHouseRecordBytes),
                std::vector<uint8_t>(after, after + kHouseRecordBytes))
          << "owner " << nOwner << " hover " << nId;
    }
  }
}

TEST_F(BarMenuHouseTest, TheHouseTitleNamesTheStateAndTheRundownWord) {
  const std::string sName = GetModelName(kHouseModel, false) != nullptr ? GetModelName(kHouseModel, false) : "";
  char szRundown[64] = {};
  GetLocalizedText("", szRundown, sizeof(szRundown), "KIS_HOUSE_RUNDOWN");
  const auto Upper = [](std::string s) {
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const struct {
    int32_t nState;
    bool bRundown;
    std::string sLine;
  } kCases[] = {
      {0, false, sName},
      {18, true, std::string(szRundown) + " " + sName},
      {3, false, sName + " (" + GetPlotStateName(m_pPlot) + ")"},
  };
  for (const auto& c : kCases) {
    m_pPlot->nState = c.nState;
    m_pPlot->House.bRundown = c.bRundown;
    char szLine[256] = {};
    FormatHouseTitleLine(m_pPlot, szLine, sizeof(szLine));
    std::string sExpected = c.sLine;
    // The table's state name was taken while the plot still had its earlier state. It is worked
    // out again here once nState is 3, since the name depends on the state.
    if (c.nState == 3)
      sExpected = sName + " (" + GetPlotStateName(m_pPlot) + ")";
    // The title is compared in capitals. The upper-casing goes through unsigned char so toupper
    // never gets a negative value.
    EXPECT_EQ(szLine, Upper(sExpected)) << c.nState;
  }
}

// Each case sets every flag anew, and where several reasons hold, the expected topic is the one
// checked first. For example, another owner's listed house gives AlreadyUpgraded for 3038 with one
// upgrade and CantFlipHouse with none. The last two rows expect no topic at all.
TEST_F(BarMenuHouseTest, TheWorkerExplainsAnInertButtonFirstMatchFirst) {
  const struct {
    int32_t nOwner;
    int32_t nState;
    int32_t nDamage;
    int32_t nUpgrades;
    int32_t nId;
    const char* pszTopic;
  } kCases[] = {
      {0, 0, 0, 0, 3038, "Worker_House_Flip_NotForSale"},
      {0, 3, 0, 1, 3038, "Worker_House_Flip_AlreadyUpgraded"},
      {0, 3, 0, 0, 3038, "Worker_CantFlipHouse"},
      {0, 3, 0, 0, 3032, "Worker_CantAffordHouse"},
      {0, 0, 0, 0, 3033, "Worker_HouseNotForSale"},
      {0, 7, 0, 0, 3037, "Worker_House_DontOfferDoubleAlreadyForSale"},
      {0, 0, 0, 0, 3037, "Worker_House_OfferDoubleNeedMoreMoney"},
      {0, 0, 0, 0, 3027, "Worker_NotTheOwnerOfHouse"},
      {1, 3, 2, 0, 3027, "Worker_CantPerformActionBecauseHouseIsForSale"},
      {1, 1, 2, 0, 3030, "Worker_CantPerformActionBecauseHouseIsDamaged"},
      {1, 1, 2, 0, 3028, "Worker_CantRepairHouse"},
      {1, 0, 0, 0, 3028, "Worker_HouseNotDamaged"},
      {1, 0, 0, 0, 3024, "Worker_CantBuyHouseBecauseYouOwnIt"},
      {1, 0, 0, 3, 3027, "Worker_HouseAlreadyAtMaxUpgrade"},
      {1, 0, 0, 1, 3027, "Worker_CantUpgradeHouse"},
      {1, 0, 0, 0, 3039, "Worker_NeedWorkshopToStage"},
      {1, 0, 0, 0, 3040, "Worker_NeedGardenCenterToAppraise"},
      {1, 0, 0, 0, 3025, nullptr},
      {1, 0, 0, 0, 3037, nullptr},
  };
  for (const auto& c : kCases) {
    m_pPlot->House.nOwner = c.nOwner;
    m_pPlot->nState = c.nState;
    m_pPlot->House.nDamageCategory = c.nDamage;
    for (int32_t i = 0; i < 4; ++i)
      m_pPlot->House.Upgrades[i].bFilled = i < c.nUpgrades;
    const char* pszTopic = GetHouseDisabledTopic(m_pPlot, c.nId);
    EXPECT_EQ(std::string(pszTopic != nullptr ? pszTopic : ""), c.pszTopic != nullptr ? c.pszTopic : "") << c.nId;
  }
  // The worker says it, except during the tutorial.
  const std::string sTalk = "[Worker_CantUpgradeHouse]\ntext1=Not now.\n";
  // The topic gets a line in the Worker group before the click, and ClearTalks removes it at the
  // end because talks are global.
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalk.data(), sTalk.size()));
  EXPECT_TRUE(m_Menu.OnDisabledClick(3027));
  EXPECT_STREQ(g_Worker.m_szTopic, "Worker_CantUpgradeHouse");
  // In town 1 with the tip manager in tutorial mode, the click is still taken, but the worker's
  // topic stays empty.
  g_nCurrentTown = 1;
  g_TipMgr.m_bTutorial = true;
  g_Worker.Reset();
  EXPECT_TRUE(m_Menu.OnDisabledClick(3027));
  EXPECT_STREQ(g_Worker.m_szTopic, "");
  ClearTalks();
}

}  // namespace
}  // namespace kivtest
