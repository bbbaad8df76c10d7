// The construct-house menus: the house buttons with their locks and the back button, the start that hands the
// bar to the job's menu, the pane's rent on a prime plot, the titles, and the worker's word on a locked house.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenus.h"
#include "game/play/PlayState.h"
#include "game/screens/TipMgr.h"
#include "game/world/PersonList.h"
#include "game/world/StructureRules.h"
#include "game/world/Talks.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {
namespace {

constexpr const char* kSets[] = {"GAME_BAR_BUTTONS_CONSTRUCTHOUSEBLANK", "GAME_BAR_BUTTONS_BACK",
                                 "GAME_BAR_BUTTONS_VICTORIAN", "GAME_BAR_BUTTONS_PALACE",
                                 "GAME_BAR_ICONS_LOCKED_BUILDING"};
constexpr int32_t kLevel = 5;
// The level's houses of 1-6 bedrooms are models 11-16.
constexpr int32_t kFirstModel = 11;

// The construct menu with every text it draws written down.
template <typename Kind>
class CRecordingMenu : public Kind {
public:
  bool DrawText(const char* pszText, const KivRect& rc, int32_t nSize, uint32_t uFlags, uint32_t uColor,
                bool bOutline) override {
    m_Texts.emplace_back(pszText != nullptr ? pszText : "");
    return Kind::DrawText(pszText, rc, nSize, uFlags, uColor, bOutline);
  }
  std::vector<std::string> m_Texts;
};

class BarMenuConstructHouseTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    for (const char* pszSet : kSets)
      ASSERT_TRUE(AddBlankImageSet(pszSet, 1, 4, 76, 64, 0xFF808080u)) << pszSet;
    g_PlayGuiList.Reset();
    g_pPlayState = &m_Play;
    g_Worker.Reset();
    g_LevelMgr.m_nLevel = kLevel;
    g_nCurrentTown = 2;
    DefineModel(0, kHouseKindLot).nValues[0] = 5000;
    for (int32_t n = 1; n <= 6; ++n) {
      g_LevelMgr.m_BedroomModels[n] = kFirstModel + n - 1;
      HouseData& entry = DefineModel(kFirstModel + n - 1, kHouseKindHouse);
      entry.nRents[0] = 1000 * n;
      entry.Jobs[kHouseJobConstruct] = {1, 10, 100 * n};
      std::snprintf(entry.szNameSingular, sizeof(entry.szNameSingular), "House %d", n);
    }
    m_pPlot = AddPlot(400, 300, 0, 1);
    ASSERT_NE(m_pPlot, nullptr);
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
    g_Player.m_nWorkers = 10;
    g_Player.m_nMaterials = 100000;
  }
  void TearDown() override {
    m_Menu.Close();
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_Worker.Reset();
    ClearTalks();
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  // The menu's buttons as (id, x, inert, decals).
  static std::vector<std::tuple<int32_t, int32_t, bool, int32_t>> Buttons() {
    std::vector<std::tuple<int32_t, int32_t, bool, int32_t>> buttons;
    for (int32_t nId : {3061, 3062, 3063, 3064, 3065, 3066, 3354})
      if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId)) {
        auto* pDecal = dynamic_cast<CKivGuiWapDecalButtonCtrl*>(pCtrl);
        buttons.emplace_back(nId, pCtrl->m_nCentreX, (pCtrl->m_uFlags & kKivGuiInert) != 0,
                             pDecal != nullptr ? pDecal->GetDecalCount() : -1);
      }
    return buttons;
  }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  CRecordingMenu<CBarMenuConstructHouse> m_Menu;
  PlotRecord* m_pPlot = nullptr;
};

TEST_F(BarMenuConstructHouseTest, EachHouseSizeHasAButtonWithItsLockAndTheBackButtonFollows) {
  using Row = std::tuple<int32_t, int32_t, bool, int32_t>;
  // House 4 opens at a later level; house 6 needs more materials than the player has.
  g_HouseData[kFirstModel + 3].nUnlockLevel = kLevel + 1;
  g_Player.m_nMaterials = 550;
  ASSERT_TRUE(m_Menu.Open(10));
  EXPECT_EQ(Buttons(), (std::vector<Row>{{3061, 400, false, 0},
                                         {3062, 484, false, 0},
                                         {3063, 568, false, 0},
                                         {3064, 652, true, 1},
                                         {3065, 736, false, 0},
                                         {3066, 820, true, 0},
                                         {3354, 904, false, -1}}));
  m_Menu.Close();
  EXPECT_TRUE(Buttons().empty());

  // The tutorial town: only the first house, the rest locked, and no way back.
  g_nCurrentTown = 1;
  ASSERT_TRUE(m_Menu.Open(10));
  EXPECT_EQ(Buttons(), (std::vector<Row>{{3061, 400, false, 0},
                                         {3062, 484, true, 1},
                                         {3063, 568, true, 1},
                                         {3064, 652, true, 1},
                                         {3065, 736, true, 1},
                                         {3066, 820, true, 1}}));
  m_Menu.Close();
  g_MapMgr.m_nSelectedPlot = -1;
  EXPECT_FALSE(m_Menu.Open(10));
}

// The control list has room for three more: the first three sizes take their places, ids and models in turn;
// each refused button leaves its place, id and model to the next try, so no hole opens and nothing points at
// a button that is not there.
TEST_F(BarMenuConstructHouseTest, AButtonTheListRefusesLeavesItsPlaceIdAndModel) {
  using Row = std::tuple<int32_t, int32_t, bool, int32_t>;
  for (int32_t nId = 90000; g_PlayGuiList.GetCount() < kMaxGuiCtrls - 3; ++nId) {
    auto* pFiller = new CKivGuiCtrl;
    pFiller->m_nId = nId;
    ASSERT_TRUE(g_PlayGuiList.AddCtrl(pFiller));
  }
  ASSERT_TRUE(m_Menu.Open(10));
  EXPECT_EQ(Buttons(), (std::vector<Row>{{3061, 400, false, 0}, {3062, 484, false, 0}, {3063, 568, false, 0}}));
  EXPECT_EQ(m_Menu.m_nLabelCount, 3);
  m_Menu.Close();

  // With room again every size and Back come back at their places.
  g_PlayGuiList.Reset();
  ASSERT_TRUE(m_Menu.Open(10));
  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), 7u);
  EXPECT_EQ(std::get<1>(buttons.back()), 904);
}

TEST_F(BarMenuConstructHouseTest, AStartedHouseShowsItsJobAtOnceAndBackReturnsToTheLot) {
  SetBarMenuMaker(10, &CBarMenuConstructHouse::Make);
  ASSERT_TRUE(SwitchBarMenu(&g_Bar.m_Holder, 10));
  CBarMenuBase* pMenu = g_Bar.m_Holder.pMenu;
  ASSERT_NE(pMenu, nullptr);
  m_Bar.TakeCommands();
  EXPECT_TRUE(pMenu->OnCommand(3354));
  EXPECT_EQ(m_Bar.TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{43142, 9}}));
  // Refused (not enough materials): handled, nothing changes.
  g_Player.m_nMaterials = 0;
  EXPECT_TRUE(pMenu->OnCommand(3063));
  EXPECT_EQ(GetOpenBarMenuType(), 10);
  EXPECT_EQ(m_pPlot->Job.nType, 0);
  g_Player.m_nMaterials = 1000;
  EXPECT_TRUE(g_Bar.m_Holder.pMenu->OnCommand(3063));
  EXPECT_EQ(GetOpenBarMenuType(), 16);
  EXPECT_NE(m_pPlot->Job.nType, 0);
  EXPECT_EQ(g_Player.m_nMaterials, 700);
  CloseBarMenu(&g_Bar.m_Holder);
}

TEST_F(BarMenuConstructHouseTest, ThePaneShowsTheRentRaisedOnAPrimePlotAndTheTitleOfTheHoveredButton) {
  const struct {
    int32_t nRent;
    int32_t nPrime;
    int32_t nShown;
  } kRents[] = {{1250, 0, 1250}, {1250, 5, 1500}, {1260, 5, 1500}, {99, 5, 100}, {80, 5, 0}};
  for (const auto& c : kRents) {
    g_HouseData[kFirstModel].nRents[0] = c.nRent;
    m_pPlot->Prime = c.nPrime;
    EXPECT_EQ(GetConstructPaneRent(1, m_pPlot), c.nShown) << c.nRent << " prime " << c.nPrime;
  }
  m_pPlot->Prime = 0;
  AddStrings(
      "[string]\nID=KIS_CONSTRUCT_HOUSE_10\nval=Build {$Name}\n[string]\nID=KIS_CONSTRUCT_HOUSE_11\nval=Pick\n"
      "[string]\nID=KIS_CONSTRUCT_HOUSE_19\nval=Back\n[string]\nID=KIS_CONSTRUCT_HOUSE_15\nval=Rent\n");
  // Named variables are filled through the text table and the program's formatter, as in the game.
  CKivInfo* pOldTextInfo = g_pTextInfo;
  KivStringFormatter* pOldLocalizer = g_pLocalizer;
  g_pTextInfo = &g_StringTableInfo;
  g_pLocalizer = &g_StringFormatter;
  ASSERT_TRUE(m_Menu.Open(10));
  const struct {
    int32_t nHovered;
    const char* pszTitle;
  } kTitles[] = {{0, "Pick"}, {3354, "Back"}, {3062, "Build HOUSE 2"}};
  for (const auto& c : kTitles) {
    m_Menu.m_Texts.clear();
    m_Menu.m_nHoveredId = c.nHovered;
    m_Menu.DrawContents();
    EXPECT_NE(std::find(m_Menu.m_Texts.begin(), m_Menu.m_Texts.end(), c.pszTitle), m_Menu.m_Texts.end())
        << c.pszTitle << " in " << ::testing::PrintToString(m_Menu.m_Texts);
  }
  // The hovered house's rent row.
  EXPECT_NE(std::find(m_Menu.m_Texts.begin(), m_Menu.m_Texts.end(), "Rent $2,000"), m_Menu.m_Texts.end());
  g_pTextInfo = pOldTextInfo;
  g_pLocalizer = pOldLocalizer;
}

TEST_F(BarMenuConstructHouseTest, TheWorkerExplainsALockedOrUnaffordableHouseButNotDuringTheTutorial) {
  g_HouseData[kFirstModel + 2].nUnlockLevel = kLevel + 1;
  const struct {
    int32_t nTown;
    int32_t nId;
    const char* pszTopic;
  } kCases[] = {
      {2, 3063, "Worker_CantConstructHouseLocked"},
      {2, 3062, "Worker_CantConstructHouse"},
      {1, 3062, "Worker_CantConstructHouseLocked"},
      {1, 3061, "Worker_CantConstructHouse"},
  };
  for (const auto& c : kCases) {
    g_nCurrentTown = c.nTown;
    EXPECT_STREQ(GetConstructHouseDisabledTopic(c.nId), c.pszTopic) << c.nTown << " " << c.nId;
  }
  const std::string sTalk = "[Worker_CantConstructHouseLocked]\ntext1=Not yet.\n";
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalk.data(), sTalk.size()));
  g_nCurrentTown = 1;
  g_TipMgr.m_bTutorial = true;
  EXPECT_TRUE(m_Menu.OnDisabledClick(3062));
  EXPECT_STREQ(g_Worker.m_szTopic, "");
  g_TipMgr.m_bTutorial = false;
  m_Menu.m_nHoveredId = 3062;
  EXPECT_TRUE(m_Menu.OnDisabledClick(3062));
  EXPECT_STREQ(g_Worker.m_szTopic, "Worker_CantConstructHouseLocked");
}

}  // namespace
}  // namespace kivtest
