// The construction and building menus played through the play screen on a town of the content the build packs:
// a business building put up on the player's empty lot with its appeal circle previewed on the way, a bank's
// advisor hired, every step a click or a frame; plus the construct-building menu's golden picture.
// KIV_UPDATE_GOLDEN=1 writes the picture anew.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/InterfaceIds.h"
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
#include "tests/game/interface/PlayScreenTest.h"

namespace kivtest {
namespace {

constexpr int32_t kSwitchMenu = 43142;
constexpr int32_t kWorkshopId = 3202;
constexpr int32_t kWorkshop = 200;
constexpr int32_t kBank = 204;

class BuildMenuScriptTest : public TownPlayTest {
protected:
  void SetUp() override {
    TownPlayTest::SetUp();
    if (HasFatalFailure())
      return;
    for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
      CreateHouseLogics(&pPlot->Logics);
  }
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
  EXPECT_EQ(GetOpenBarMenuType(), kMenuJobInProgress);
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
