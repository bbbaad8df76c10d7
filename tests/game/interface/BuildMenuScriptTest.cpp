// The construction and building menus played through the play screen on a town of the content the build packs:
// a business building put up on the player's empty lot with its appeal circle previewed on the way, a bank's
// advisor hired, every step a click or a frame; plus the construct-building menu's golden picture.
// KIV_UPDATE_GOLDEN=1 writes the picture anew.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenuBuilding.h"
#include "game/interface/BarMenuConstructBuilding.h"
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenuPlot.h"
#include "game/interface/BarMenus.h"
#include "game/play/LogicRegistry.h"
#include "game/world/EventMgr.h"
#include "game/world/HouseImages.h"
#include "game/world/HouseLogicSet.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/RadiusMgr.h"
#include "game/world/StructureRules.h"
#include "platform/os/Random.h"
#include "tests/game/interface/support/BarGolden.h"
#include "tests/game/interface/support/PlayScreen.h"
#include "tests/runtime/WapTestScene.h"
#include "tests/support/FakeClock.h"

namespace kivtest {
namespace {

constexpr int32_t kMenuPlot = 9;
constexpr int32_t kMenuConstructHouse = 10;
constexpr int32_t kMenuConstructBuilding = 12;
constexpr int32_t kMenuBuilding = 15;
constexpr int32_t kMenuJob = 16;
constexpr int32_t kSwitchMenu = 43142;
constexpr int32_t kWorkshopId = 3202;
constexpr int32_t kWorkshop = 200;
constexpr int32_t kBank = 204;
// The town of the second campaign town's first map, played on the first track (no tutorial).
constexpr int32_t kTown = 2;
constexpr int kBlendedTolerance = 3;

class BuildMenuScriptTest : public SceneRecordTest {
protected:
  const char* InnerDevice() const override { return "memory"; }

  void SetUp() override {
    SceneRecordTest::SetUp();
    m_pOldFonts = g_pTextFonts;
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
    ResetWorld();
    plat::SeedRandom(2026);
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    ASSERT_TRUE(LoadPlayScreenContent(VELLACOR_COMMON_REZ, &m_Fonts));
    ASSERT_TRUE(HD_Setup());
    ASSERT_TRUE(g_TownMgr.Init());
    ASSERT_TRUE(g_FeatureMgr.LoadFeatures());
    g_Track = 1;
    g_nCurrentTown = kTown;
    const CTown* pTown = g_TownMgr.GetTown(kTown);
    ASSERT_NE(pTown, nullptr);
    g_nCurrentLevel = pTown->m_nFirstLevel;
    ASSERT_TRUE(LoadLevelInfo(g_nCurrentLevel));
    ASSERT_TRUE(SetupMapForLevel(g_nCurrentLevel, 0));
    for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
      CreateHouseLogics(&pPlot->Logics);
    g_Player.m_nMoney = 50000;
    g_Player.m_nWorkers = 5;
    g_Player.m_nMaterials = 400;
  }
  // The screen and the bar come up over the town as the test left it, and run two frames.
  void StartPlay() {
    ASSERT_TRUE(m_Screen.Start(&m_Clock));
    ASSERT_TRUE(InitBar(1));
    m_Screen.MoveMouse(512, 40);
    m_Screen.RunFrames(2);
  }
  void TearDown() override {
    ResetBar();
    m_Screen.Stop();
    ClearMap();
    g_Wap.Term();
    g_RezMgr.CloseAll();
    ResetWorld();
    g_pTextFonts = m_pOldFonts;
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    g_StringTableInfo.Clear();
    g_StringTableInfo.InitDefaultTextDefs();
    SceneRecordTest::TearDown();
  }
  static void ResetWorld() {
    ResetMapMgr();
    g_MapMgr.m_pDummyMapSet = nullptr;
    g_RadiusMgr.Clear();
    g_HouseImageMgr.ClearThemeName();
    ClearHoverImageCache();
    g_TownMgr.Term();
    g_FeatureMgr.Clear();
    g_EventMgr.Clear();
    HD_Clear();
    g_LevelMgr.ResetForTests();
    g_Player.Reset();
    for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
      ClearStats(pStats);
    g_Track = 1;
    g_nCurrentTown = 1;
    g_nCurrentLevel = 0;
    g_GameTime = 0;
    g_MouseX = g_MouseY = 0;
    g_GameViewRect = KivRect{0, 0, 1023, 767};
    g_nCurrencyMultiplier = 1;
    g_nCurrencyDivisor = 1;
    g_bCurrencySymbolAtEnd = false;
  }

  // The point a player clicks on the plot: the middle of what the map counts as the plot's picture.
  static std::pair<int32_t, int32_t> PlotPoint(const PlotRecord* pPlot) {
    const int32_t nModel = pPlot->Job.nType == kJobConstruct ? pPlot->Job.nData : pPlot->House.nModel;
    int32_t nWidth = 0, nHeight = 0, nAddY = 0;
    GetHouseRect(nModel, &nWidth, &nHeight, &nAddY);
    return {pPlot->xMap, pPlot->yMap + nAddY};
  }
  // A lot nobody owns that a click on its middle reaches: an empty one of the level's layout when there is one,
  // else the first such plot cleared to an empty lot, as a demolition leaves it.
  static PlotRecord* ClickableEmptyLot() {
    PlotRecord* pFallback = nullptr;
    for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
      if (pPlot->House.nOwner != 0 || pPlot->nState != 0 || pPlot->Job.nType != kJobNone || pPlot->Prime > 0 ||
          pPlot->Zoned > 0)
        continue;
      int32_t nWidth = 0, nHeight = 0, nAddY = 0;
      GetHouseRect(0, &nWidth, &nHeight, &nAddY);
      const int32_t x = pPlot->xMap, y = pPlot->yMap + nAddY;
      if (y >= kMapClickBottom - 40 || FindPlotAt(x, y) != pPlot)
        continue;
      if (pPlot->House.nModel == 0)
        return pPlot;
      if (pFallback == nullptr)
        pFallback = pPlot;
    }
    if (pFallback != nullptr && !MakeLot(pFallback))
      return nullptr;
    return pFallback != nullptr && FindPlotAt(PlotPoint(pFallback).first, PlotPoint(pFallback).second) == pFallback
               ? pFallback
               : nullptr;
  }
  static bool MakeLot(PlotRecord* pPlot) {
    if (!CreateHouseRecord(&pPlot->House, 0, pPlot->nPlot, 0))
      return false;
    DestroyHouseLogics(&pPlot->Logics);
    CreateHouseLogics(&pPlot->Logics);
    return true;
  }
  // The plot made into a house of the model for the owner, as a finished construction leaves it.
  static void MakeHouse(PlotRecord* pPlot, int32_t nModel, int32_t nOwner) {
    ASSERT_TRUE(CreateHouseRecord(&pPlot->House, nModel, pPlot->nPlot, nOwner));
    DestroyHouseLogics(&pPlot->Logics);
    CreateHouseLogics(&pPlot->Logics);
  }
  void ClickPlot(const PlotRecord* pPlot) {
    const auto [x, y] = PlotPoint(pPlot);
    m_Screen.Click(x, y);
    m_Screen.RunFrame();
  }
  // Clicks the bar button where the open menu put it; false when the menu has no such button.
  bool ClickButton(int32_t nId) {
    CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId);
    if (pCtrl == nullptr)
      return false;
    m_Screen.Click(pCtrl->m_nCentreX, pCtrl->m_nCentreY);
    m_Screen.RunFrame();
    return true;
  }
  void HoverButton(int32_t nId) {
    CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId);
    ASSERT_NE(pCtrl, nullptr) << nId;
    m_Screen.MoveMouse(pCtrl->m_nCentreX, pCtrl->m_nCentreY);
    m_Screen.RunFrames(4);
    ASSERT_EQ(g_Bar.m_Holder.pMenu->m_nHoveredId, nId);
  }
  // The commands dispatched from the index on, with the id given.
  std::vector<std::pair<int32_t, intptr_t>> CommandsSince(size_t nFrom, int32_t nId) const {
    std::vector<std::pair<int32_t, intptr_t>> commands;
    for (size_t i = nFrom; i < m_Screen.m_Commands.size(); ++i)
      if (m_Screen.m_Commands[i].first == nId)
        commands.push_back(m_Screen.m_Commands[i]);
    return commands;
  }
  void ExpectGolden(const char* pszName) { ExpectBarGolden(m_pMgr->GetGfxDevice(), pszName, kBlendedTolerance); }

  FakeClock m_Clock{1000};
  CKivText m_Fonts;
  CKivText* m_pOldFonts = nullptr;
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
  CTestPlayScreen m_Screen;
};

TEST_F(BuildMenuScriptTest, AWorkshopBuiltOnAnEmptyLotAfterItsAppealCircleWasPreviewed) {
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  pLot->House.nOwner = 1;
  ASSERT_GE(g_LevelMgr.GetLevel(), GetHouseData(kWorkshop)->nUnlockLevel);

  StartPlay();
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuPlot);
  size_t nMark = m_Screen.m_Commands.size();
  ASSERT_TRUE(ClickButton(kPlotConstructBuildingId));
  EXPECT_EQ(CommandsSince(nMark, kSwitchMenu),
            (std::vector<std::pair<int32_t, intptr_t>>{{kSwitchMenu, kMenuConstructBuilding}}));
  ASSERT_EQ(GetOpenBarMenuType(), kMenuConstructBuilding);

  // Hovering the workshop previews its appeal over the lot's neighbours; moving off it takes the circle away.
  HoverButton(kWorkshopId);
  EXPECT_EQ(g_RadiusMgr.m_pCentre, pLot);
  EXPECT_EQ(g_RadiusMgr.m_nMode, kRadiusModePreview);
  EXPECT_EQ(g_RadiusMgr.m_nModel, kWorkshop);
  m_Screen.MoveMouse(512, 40);
  m_Screen.RunFrames(4);
  EXPECT_EQ(g_RadiusMgr.m_pCentre, nullptr);
  HoverButton(kWorkshopId);
  ASSERT_EQ(g_RadiusMgr.m_pCentre, pLot);

  // The click starts the construction, shows its job at once and ends the preview.
  const int32_t nMaterials = g_Player.m_nMaterials;
  ASSERT_TRUE(ClickButton(kWorkshopId));
  EXPECT_EQ(pLot->Job.nType, kJobConstruct);
  EXPECT_EQ(pLot->Job.nData, kWorkshop);
  EXPECT_LT(g_Player.m_nMaterials, nMaterials);
  EXPECT_EQ(GetOpenBarMenuType(), kMenuJob);
  EXPECT_EQ(g_RadiusMgr.m_pCentre, nullptr);
}

TEST_F(BuildMenuScriptTest, ABanksAdvisorIsHiredForItsPriceAndItsButtonIsGoneAtTheRebuild) {
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  MakeHouse(pLot, kBank, 1);
  g_FeatureMgr.m_nUnlockLevelsBankAdvisors = g_LevelMgr.GetLevel();
  g_Player.m_nMoney = 150000;

  StartPlay();
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuBuilding);
  ASSERT_NE(g_PlayGuiList.FindCtrl(kBuildingAdvisorId), nullptr);
  const size_t nMark = m_Screen.m_Commands.size();
  ASSERT_TRUE(ClickButton(kBuildingAdvisorId));
  m_Screen.RunFrames(2);
  EXPECT_EQ(CommandsSince(nMark, kBuildingAdvisorId).size(), 1u);
  EXPECT_EQ(g_Player.m_nMoney, 50000);
  EXPECT_TRUE(pLot->House.bBankAdvisor);
  EXPECT_EQ(CommandsSince(nMark, kSwitchMenu),
            (std::vector<std::pair<int32_t, intptr_t>>{{kSwitchMenu, kMenuBuilding}}));
  ASSERT_EQ(GetOpenBarMenuType(), kMenuBuilding);
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kBuildingAdvisorId), nullptr);
  CKivGuiCtrl* pDemolish = g_PlayGuiList.FindCtrl(kBuildingDemolishId);
  ASSERT_NE(pDemolish, nullptr);
  EXPECT_EQ(pDemolish->m_nCentreX, 625);
}

TEST_F(BuildMenuScriptTest, TheConstructBuildingMenuWithAppealZonedAndLockIconsMatchesItsGoldenPicture) {
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  pLot->House.nOwner = 1;
  // A zoned lot at a level where the real-estate office and the tech center are not open yet.
  pLot->Zoned = 1;
  g_LevelMgr.m_nLevel = 3;
  g_Player.m_nMaterials = 400;
  StartPlay();
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuPlot);
  ASSERT_TRUE(ClickButton(kPlotConstructBuildingId));
  ASSERT_EQ(GetOpenBarMenuType(), kMenuConstructBuilding);
  HoverButton(kWorkshopId);
  ExpectGolden("construct_building_menu.png");
}

// The house sizes' names stand apart under their buttons, and the hovered house button stays in its colour.
TEST_F(BuildMenuScriptTest, TheConstructHouseMenuWithAHoveredHouseMatchesItsGoldenPicture) {
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  pLot->House.nOwner = 1;
  g_LevelMgr.m_nLevel = 3;
  g_Player.m_nWorkers = 9;
  g_Player.m_nMaterials = 900;
  StartPlay();
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuPlot);
  ASSERT_TRUE(ClickButton(kPlotConstructHouseId));
  ASSERT_EQ(GetOpenBarMenuType(), kMenuConstructHouse);
  HoverButton(kConstructHouseFirstId + 1);
  ExpectGolden("construct_house_menu_hover.png");
}

}  // namespace
}  // namespace kivtest
