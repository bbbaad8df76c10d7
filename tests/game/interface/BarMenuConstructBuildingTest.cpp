// The construct-building menu: the buildings' places and label widths, their appeal, zoned and lock decals,
// the appeal circle while one is hovered, the start that hands the bar to the job's menu, and the worker's
// word on an inert building.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuConstructBuilding.h"
#include "game/interface/BarMenus.h"
#include "game/play/PlayState.h"
#include "game/screens/TipMgr.h"
#include "game/world/PersonList.h"
#include "game/world/RadiusMgr.h"
#include "game/world/Talks.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {
namespace {

// Every model's unlock level is set to 1 in SetUp, so all are unlocked at this level unless a case
// raises one.
constexpr int32_t kLevel = 5;
// kIds[i] builds kModels[i]: 3202 builds 200, as the decal test uses, and 3216 builds 206, as the
// start test shows.
constexpr int32_t kIds[] = {3202, 3203, 3214, 3218, 3217, 3216, 3201};
constexpr int32_t kModels[] = {200, 201, 202, 203, 207, 206, 204};

class BarMenuConstructBuildingTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    for (const char* pszSet : {"GAME_BAR_BUTTONS_CONSTRUCTBUILDINGBLANK", "GAME_BAR_BUTTONS_BACK",
                               "GAME_BAR_ICONS_LOCKED_BUILDING", "GAME_BAR_ICONS_ZONED"})
      ASSERT_TRUE(AddBlankImageSet(pszSet, 1, 4, 76, 64, 0xFF808080u)) << pszSet;
    // Ten one-frame 24 by 24 appeal icon sets are added, POS and NEG for each of 1 to 5.
    for (const char* pszSign : {"POS", "NEG"})
      for (int32_t n = 1; n <= 5; ++n) {
        char szSet[64];
        std::snprintf(szSet, sizeof(szSet), "GAME_BAR_ICONS_APPEAL_%s_%d", pszSign, static_cast<int>(n));
        ASSERT_TRUE(AddBlankImageSet(szSet, 1, 1, 24, 24, 0xFF40C040u));
      }
    g_PlayGuiList.Reset();
    g_pPlayState = &m_Play;
    g_Worker.Reset();
    g_LevelMgr.m_nLevel = kLevel;
    // Model 0 is the empty lot kind that both plots are built on.
    DefineModel(0, kHouseKindLot).nValues[0] = 5000;
    for (int32_t nModel : kModels) {
      HouseData& entry = DefineModel(nModel, kHouseKindService);
      // The third field, 100, is the materials a start takes, as the start test shows when 1000
      // falls to 900.
      entry.Jobs[kHouseJobConstruct] = {2, 10, 100};
      entry.nAppeal = 2;
      entry.nUnlockLevel = 1;
    }
    m_pPlot = AddPlot(400, 300, 0, 1);
    // A second lot next door, which the appeal circle later counts in m_nPlots.
    AddPlot(520, 300, 0, 0);
    ASSERT_NE(m_pPlot, nullptr);
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
    g_Player.m_nWorkers = 10;
    g_Player.m_nMaterials = 100000;
    // Cleared so hover checks start with no circle shown.
    g_RadiusMgr.Clear();
  }
  void TearDown() override {
    m_Menu.Close();
    // The menu, the holder's menu and the circle are cleared before the globals they read are
    // reset.
    CloseBarMenu(&g_Bar.m_Holder);
    g_RadiusMgr.Clear();
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_Worker.Reset();
    g_TipMgr.m_bTutorial = false;
    ClearTalks();
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  static CKivGuiCtrl* Find(int32_t nId) { return g_PlayGuiList.FindCtrl(nId); }
  // Inert dereferences the control without a check, so it is called only for ids already known to
  // exist.
  static bool Inert(int32_t nId) { return (Find(nId)->m_uFlags & kKivGuiInert) != 0; }
  // The icon decals of a button (its model picture left out), in the order they were added.
  static std::vector<std::string> Icons(int32_t nId) {
    std::vector<std::string> names;
    // A control that is missing or is not a decal button gives an empty list. Each decal reads as
    // set@x,y zZ fFlags.
    auto* pButton = dynamic_cast<CKivGuiWapDecalButtonCtrl*>(Find(nId));
    for (int32_t i = 0; pButton != nullptr && i < pButton->GetDecalCount(); ++i) {
      const CKivGuiWapDecal* pDecal = pButton->GetDecal(i);
      names.push_back(std::string(pDecal->m_szSetName) + "@" + std::to_string(pDecal->m_nOffsetX) + "," +
                      std::to_string(pDecal->m_nOffsetY) + " z" + std::to_string(pDecal->m_nZ) + " f" +
                      std::to_string(pDecal->m_uDecalFlags));
    }
    return names;
  }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  CBarMenuConstructBuilding m_Menu;
  PlotRecord* m_pPlot = nullptr;
};

TEST_F(BarMenuConstructBuildingTest, TheSevenBuildingsStandInTableOrderWithBackAfterAGapAndAWiderWorkshopLabel) {
  g_Player.m_nMaterials = 99;  // nothing is affordable: every building inert, Back never
  ASSERT_TRUE(m_Menu.Open(12));
  // Buildings start at 414 and step 81, so the seventh sits at 900. Back at 983 is 83 further, 2
  // more than the spacing.
  int32_t x = 414;
  for (int32_t nId : kIds) {
    ASSERT_NE(Find(nId), nullptr) << nId;
    EXPECT_EQ(Find(nId)->m_nCentreX, x) << nId;
    EXPECT_TRUE(Inert(nId)) << nId;
    x += 81;
  }
  ASSERT_NE(Find(3354), nullptr);
  EXPECT_EQ(Find(3354)->m_nCentreX, 983);
  EXPECT_FALSE(Inert(3354));
  // Labels in button order: the workshop's box is 4 pixels wider than the factory's.
  ASSERT_GE(m_Menu.m_nLabelCount, 8);
  EXPECT_EQ(m_Menu.m_Labels[0].nWidth - m_Menu.m_Labels[1].nWidth, 4);

  m_Menu.Close();
  for (int32_t nId : kIds)
    EXPECT_EQ(Find(nId), nullptr);
  // With no selected plot, Open refuses to build.
  g_MapMgr.m_nSelectedPlot = -1;
  EXPECT_FALSE(m_Menu.Open(12));
}

TEST_F(BarMenuConstructBuildingTest, DecalsShowTheAppealTheZonedLotAndTheLock) {
  // The appeal and zoned decals all share this offset, z and flags. The lock is added after them
  // at 0,0, one z higher.
  const std::string kPlace = "@-22,-18 z2554 f1";
  const struct {
    int32_t nAppeal;
    int32_t nZoned;
    bool bLocked;
    std::vector<std::string> icons;
  } kCases[] = {
      {3, 0, false, {"GAME_BAR_ICONS_APPEAL_POS_3" + kPlace}},
      {3, 1, false, {"GAME_BAR_ICONS_APPEAL_POS_3" + kPlace}},
      {-3, 0, false, {"GAME_BAR_ICONS_APPEAL_NEG_3" + kPlace}},
      // A zoned lot is not harmed by a building's negative appeal: it says so in place of the appeal.
      {-3, 1, false, {"GAME_BAR_ICONS_ZONED" + kPlace}},
      {0, 1, false, {"GAME_BAR_ICONS_ZONED" + kPlace}},
      {0, 0, false, {}},
      {5, 0, true, {"GAME_BAR_ICONS_APPEAL_POS_5" + kPlace, "GAME_BAR_ICONS_LOCKED_BUILDING@0,0 z2555 f1"}},
  };
  for (const auto& c : kCases) {
    // Each case edits model 200 (button 3202) and reopens the menu, so the decals are rebuilt from
    // the new values.
    g_HouseData[200].nAppeal = c.nAppeal;
    g_HouseData[200].nUnlockLevel = c.bLocked ? kLevel + 1 : 1;
    m_pPlot->Zoned = c.nZoned;
    ASSERT_TRUE(m_Menu.Open(12));
    EXPECT_EQ(Icons(3202), c.icons) << c.nAppeal << " zoned " << c.nZoned;
    EXPECT_EQ(Inert(3202), c.bLocked);
    m_Menu.Close();
  }
}

TEST_F(BarMenuConstructBuildingTest, OnTheTutorialTrackEveryBuildingIsLockedWhateverTheLevel) {
  // Town 1 locks every building even at level 99, while Back stays active.
  g_nCurrentTown = 1;
  g_LevelMgr.m_nLevel = 99;
  ASSERT_TRUE(m_Menu.Open(12));
  for (int32_t nId : kIds) {
    EXPECT_TRUE(Inert(nId)) << nId;
    EXPECT_EQ(Icons(nId).back(), "GAME_BAR_ICONS_LOCKED_BUILDING@0,0 z2555 f1") << nId;
  }
  EXPECT_FALSE(Inert(3354));
}

TEST_F(BarMenuConstructBuildingTest, HoveringABuildingWithAnAppealShowsTheCircleUntilAnotherHoverOrACommand) {
  // 204 gets a negative appeal and 201 a zero one. The rest keep the 2 from SetUp.
  g_HouseData[204].nAppeal = -3;
  g_HouseData[201].nAppeal = 0;
  ASSERT_TRUE(m_Menu.Open(12));
  const struct {
    int32_t nZoned;
    int32_t nHovered;
    bool bShown;
    int32_t nModel;
  } kSteps[] = {
      {0, 3202, true, 200}, {0, 3201, true, 204},  // the preview follows the hovered model
      {0, 3203, false, 0},                         // appeal 0: nothing to show
      {0, 3202, true, 200}, {0, 3354, false, 0},
      {0, 0, false, 0},     {1, 3201, false, 0},  // a negative appeal on a zoned lot shows nothing
      {1, 3202, true, 200},
  };
  // Every hover is handled. When shown, the circle is centred on the selected plot in preview mode
  // with the hovered model; otherwise there is no centre, no mode and model 0.
  for (const auto& s : kSteps) {
    m_pPlot->Zoned = s.nZoned;
    EXPECT_TRUE(m_Menu.OnHoverChanged(s.nHovered));
    EXPECT_EQ(g_RadiusMgr.m_pCentre, s.bShown ? m_pPlot : nullptr) << s.nHovered;
    EXPECT_EQ(g_RadiusMgr.m_nMode, s.bShown ? kRadiusModePreview : kRadiusModeNone) << s.nHovered;
    EXPECT_EQ(g_RadiusMgr.m_nModel, s.nModel) << s.nHovered;
  }
  EXPECT_EQ(g_RadiusMgr.m_nPlots, 1);  // the neighbouring lot
  // A command clears it, whether or not the start takes.
  g_Player.m_nMaterials = 0;
  EXPECT_TRUE(m_Menu.OnCommand(3202));
  EXPECT_EQ(g_RadiusMgr.m_pCentre, nullptr);
}

TEST_F(BarMenuConstructBuildingTest, AStartedBuildingShowsItsJobAtOnceAndBackReturnsToTheLot) {
  // Registering the maker lets SwitchBarMenu build this menu into the bar's holder as type 12.
  SetBarMenuMaker(12, &CBarMenuConstructBuilding::Make);
  ASSERT_TRUE(SwitchBarMenu(&g_Bar.m_Holder, 12));
  m_Bar.TakeCommands();
  // Back queues one command carrying 9, and 3061 is not handled by this menu.
  EXPECT_TRUE(g_Bar.m_Holder.pMenu->OnCommand(3354));
  EXPECT_EQ(m_Bar.TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{43142, 9}}));
  EXPECT_FALSE(g_Bar.m_Holder.pMenu->OnCommand(3061));
  // Refused (no materials): handled, the menu stays and the lot stays empty.
  g_Player.m_nMaterials = 0;
  EXPECT_TRUE(g_Bar.m_Holder.pMenu->OnCommand(3216));
  EXPECT_EQ(GetOpenBarMenuType(), 12);
  EXPECT_EQ(m_pPlot->Job.nType, 0);
  g_Player.m_nMaterials = 1000;
  // With 1000 materials, building 206 starts, the 100 cost is taken, and the bar moves to menu
  // type 16.
  EXPECT_TRUE(g_Bar.m_Holder.pMenu->OnCommand(3216));
  EXPECT_EQ(GetOpenBarMenuType(), 16);
  EXPECT_EQ(m_pPlot->Job.nData, 206);
  EXPECT_EQ(g_Player.m_nMaterials, 900);
}

TEST_F(BarMenuConstructBuildingTest, TheWorkerExplainsALockedBuildingOrAnUnaffordableOneButNotDuringTheTutorial) {
  // Model 203 (button 3218) is locked by being one level above the current one.
  g_HouseData[203].nUnlockLevel = kLevel + 1;
  const std::string sTalks =
      "[Worker_CantConstructBuilding]\ntext1=Can't.\nLoop=true\n"
      "[Worker_CantConstructBuildingLocked]\ntext1=Not yet.\nLoop=true\n";
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalks.data(), sTalks.size()));
  const struct {
    int32_t nTown;
    bool bTutorial;
    int32_t nId;
    const char* pszTopic;
  } kCases[] = {
      {2, false, 3218, "Worker_CantConstructBuildingLocked"}, {2, false, 3202, "Worker_CantConstructBuilding"},
      {1, false, 3202, "Worker_CantConstructBuildingLocked"}, {1, true, 3202, ""},
      {2, true, 3202, "Worker_CantConstructBuilding"},
  };
  for (const auto& c : kCases) {
    g_Worker.Reset();
    g_nCurrentTown = c.nTown;
    g_TipMgr.m_bTutorial = c.bTutorial;
    EXPECT_TRUE(m_Menu.OnDisabledClick(c.nId));
    EXPECT_STREQ(g_Worker.m_szTopic, c.pszTopic) << c.nTown << " " << c.nId;
  }
  // A worker already talking keeps the word.
  g_nCurrentTown = 2;
  g_TipMgr.m_bTutorial = false;
  EXPECT_TRUE(m_Menu.OnDisabledClick(3218));
  EXPECT_STREQ(g_Worker.m_szTopic, "Worker_CantConstructBuilding");
}

}  // namespace
}  // namespace kivtest
