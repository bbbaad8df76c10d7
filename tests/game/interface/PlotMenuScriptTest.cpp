// The plot menus played through the play screen on a town of the content the build packs: a lot bought, a house
// built and its job watched to the end, the house listed and sold to an offer, every step a click or a frame;
// plus the house and job menus' golden pictures. KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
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
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenuFacilities.h"
#include "game/interface/BarMenuHouse.h"
#include "game/interface/BarMenuJobInProgress.h"
#include "game/interface/BarMenuOffer.h"
#include "game/interface/BarMenuPlot.h"
#include "game/interface/BarMenuTreeLot.h"
#include "game/interface/BarMenus.h"
#include "game/interface/BarMeters.h"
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
constexpr int32_t kUpgradeId = 3027;
constexpr int32_t kSellId = 3025;
constexpr int32_t kHouseBuyId = 3024;
constexpr int32_t kHouseFlipId = 3038;
// Houses are kept by their bedrooms (1-6); the level maps each to its own model of the house table.
constexpr int32_t kOneBedroomModel = 1;

using PlotMenuScriptTest = TownPlayTest;

TEST_F(PlotMenuScriptTest, ALotBoughtBuiltOnAndItsHouseSoldToAnOffer) {
  StartPlay();
  m_Screen.m_bUpdateMap = true;
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  // The town puts the lot on the market.
  pLot->nState = kPlotStateForSale;
  pLot->nTimeInState = 0;
  const int32_t nValue = GetHouseValue(&pLot->House, 0);
  ASSERT_GT(nValue, 0);
  ASSERT_LE(nValue, g_Player.m_nMoney);

  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuPlot);
  EXPECT_EQ(g_MapMgr.m_nSelectedPlot, pLot->nPlot);
  ASSERT_NE(g_PlayGuiList.FindCtrl(kPlotBuyId), nullptr);
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kPlotConstructHouseId), nullptr);

  // Buy: the money goes, the lot is the player's and its menu comes back through the queue as the owner's.
  const int32_t nMoney = g_Player.m_nMoney;
  size_t nMark = m_Screen.m_Commands.size();
  ASSERT_TRUE(ClickButton(kPlotBuyId));
  EXPECT_EQ(CommandsSince(nMark, kPlotBuyId).size(), 1u);
  EXPECT_EQ(g_Player.m_nMoney, nMoney - nValue);
  EXPECT_EQ(pLot->House.nOwner, 1);
  EXPECT_EQ(CommandsSince(nMark, kSwitchMenu), (std::vector<std::pair<int32_t, intptr_t>>{{kSwitchMenu, kMenuPlot}}));
  ASSERT_EQ(GetOpenBarMenuType(), kMenuPlot);
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kPlotBuyId), nullptr);

  // Build: the construct menu, then the one-bedroom house, whose job shows at once with its meter.
  nMark = m_Screen.m_Commands.size();
  ASSERT_TRUE(ClickButton(kPlotConstructHouseId));
  EXPECT_EQ(CommandsSince(nMark, kSwitchMenu),
            (std::vector<std::pair<int32_t, intptr_t>>{{kSwitchMenu, kMenuConstructHouse}}));
  ASSERT_EQ(GetOpenBarMenuType(), kMenuConstructHouse);
  const int32_t nMaterials = g_Player.m_nMaterials;
  ASSERT_TRUE(ClickButton(kConstructHouseFirstId));
  EXPECT_EQ(pLot->Job.nType, kJobConstruct);
  EXPECT_EQ(pLot->Job.nData, kOneBedroomModel);
  EXPECT_LT(g_Player.m_nMaterials, nMaterials);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuJobInProgress);
  CSprite* pMeter = g_Wap.m_pDynamicMgr->FindSpriteById(kJobMeterId);
  ASSERT_NE(pMeter, nullptr);
  EXPECT_EQ(GetBarMeterTarget(pMeter), pLot);

  // The fake clock runs past the job: the house stands and the job's menu asks once for the house's.
  nMark = m_Screen.m_Commands.size();
  const uint32_t nDuration = pLot->Job.nDuration;
  for (int32_t nFrame = 0; nFrame < 4000 && pLot->Job.nType != kJobNone; ++nFrame)
    m_Screen.RunFrame();
  ASSERT_EQ(pLot->Job.nType, kJobNone) << "the job of " << nDuration << " ms never ended";
  m_Screen.RunFrames(10);
  EXPECT_EQ(pLot->House.nModel, kOneBedroomModel);
  EXPECT_EQ(pLot->House.nOwner, 1);
  EXPECT_EQ(CommandsSince(nMark, kSwitchMenu), (std::vector<std::pair<int32_t, intptr_t>>{{kSwitchMenu, kMenuHouse}}));
  ASSERT_EQ(GetOpenBarMenuType(), kMenuHouse);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindSpriteById(kJobMeterId), nullptr);

  // Listed, then a buyer's offer, accepted: the price comes in and the house is nobody's.
  m_Screen.m_bUpdateMap = false;  // the offer stays until it is answered
  ASSERT_TRUE(ClickButton(kSellId));
  ASSERT_EQ(pLot->nState, kPlotStateForSale);
  ASSERT_TRUE(g_EventMgr.ForceOffer());
  ASSERT_EQ(pLot->nState, kPlotStateOffer);
  m_Screen.RunFrame();
  ASSERT_EQ(GetOpenBarMenuType(), kMenuOffer);
  const int32_t nPrice = pLot->House.nOfferPrice;
  ASSERT_GT(nPrice, 0);
  const int32_t nBefore = g_Player.m_nMoney;
  ASSERT_TRUE(ClickButton(kOfferAcceptId));
  EXPECT_EQ(g_Player.m_nMoney, nBefore + nPrice);
  EXPECT_EQ(pLot->House.nOwner, 0);
  EXPECT_EQ(GetOpenBarMenuType(), kMenuHouse);
  EXPECT_NE(g_PlayGuiList.FindCtrl(kHouseBuyId), nullptr);
}

// A job taking workers and giving them back redraws the workers' header each time: what it shows afterwards is
// what a first drawing of the same numbers shows, with nothing of the caption before it left behind.
TEST_F(PlotMenuScriptTest, TheWorkersHeaderRedrawnAfterAJobKeepsNothingOfTheOldCaption) {
  StartPlay();
  const BarTab* pTab = GetBarTab(kBarTabWorkers);
  ASSERT_NE(pTab, nullptr);
  CImage* pWork = GetBarTabImageSet(pTab)->GetImage(1);
  ASSERT_NE(pWork, nullptr);
  auto header = [&] {
    std::vector<uint32_t> pixels;
    for (int32_t y = pTab->y - 18; y <= pTab->y + 18; ++y)
      for (int32_t x = pTab->x - 137; x <= pTab->x + 138; ++x)
        pixels.push_back(pWork->GetTexture()->GetPixel(x, y));
    return pixels;
  };
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  pLot->House.nOwner = 1;
  ASSERT_TRUE(StartPlotJob(&pLot->Job, kJobConstruct, pLot->nPlot, kOneBedroomModel, 20000, 2, false));
  m_Screen.RunFrames(2);
  ASSERT_EQ(g_Bar.m_TabNumbers.nFreeWorkers, 3);
  const std::vector<uint32_t> busy = header();
  ClearPlotJob(pLot);
  m_Screen.RunFrames(2);
  ASSERT_EQ(g_Bar.m_TabNumbers.nFreeWorkers, 5);
  EXPECT_NE(header(), busy);
  ASSERT_TRUE(StartPlotJob(&pLot->Job, kJobConstruct, pLot->nPlot, kOneBedroomModel, 20000, 2, false));
  m_Screen.RunFrames(2);
  EXPECT_EQ(header(), busy);
}

TEST_F(PlotMenuScriptTest, TheOwnersHouseMenuHoveringUpgradeMatchesItsGoldenPicture) {
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  MakeHouse(pLot, kOneBedroomModel, 1);
  StartPlay();
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuHouse);
  HoverButton(kUpgradeId);
  ExpectGolden("house_menu_upgrade.png");
}

// From the level where every job of a house is open, the owner's menu starts its buttons where the rows' text
// would otherwise end: the value rows keep clear of them at the second town's levels, the top one included.
class HouseMenuLevelTest : public PlotMenuScriptTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(HouseMenuLevelTest, TheUpgradeRowsEndShortOfTheButtons) {
  const CTown* pTown = g_TownMgr.GetTown(kTown);
  ASSERT_NE(pTown, nullptr);
  const int32_t nLevel = GetParam() > 0 ? pTown->m_nFirstLevel + GetParam() - 1 : pTown->GetLastLevel();
  ClearMap();
  g_nCurrentLevel = nLevel;
  ASSERT_TRUE(LoadLevelInfo(nLevel));
  ASSERT_TRUE(SetupMapForLevel(nLevel, 0));
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  // The largest house: its upgraded value is the longest number a row shows.
  MakeHouse(pLot, 6, 1);
  StartPlay();
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuHouse);
  HoverButton(kUpgradeId);
  CImage* pPlate = GetBarPlateImage();
  ASSERT_NE(pPlate, nullptr);
  const CKivGuiCtrl* pSell = g_PlayGuiList.FindCtrl(kSellId);
  ASSERT_NE(pSell, nullptr);
  // The plate under the first button, across the rows: the wood, not a letter (letters are white).
  const int32_t x1 = pPlate->m_nWidth / 2 + pSell->m_nLeft - 512;
  const CBarMenuBase* pMenu = g_Bar.m_Holder.pMenu;
  int nLetterPixels = 0;
  for (int32_t y = pMenu->m_nTextOriginY + 19; y <= pMenu->m_nTextOriginY + 19 * 5 + 13; ++y)
    for (int32_t x = x1; x <= pMenu->m_nTextOriginX + 346; ++x) {
      const uint32_t c = pPlate->GetTexture()->GetPixel(x, y);
      nLetterPixels += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200 ? 1 : 0;
    }
  EXPECT_EQ(nLetterPixels, 0) << "level " << nLevel;
}

// The town's first and second levels, and (0) its last.
INSTANTIATE_TEST_SUITE_P(Levels, HouseMenuLevelTest, ::testing::Values(1, 2, 0),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return info.param > 0 ? "TownLevel" + std::to_string(info.param) : std::string("TopLevel");
                         });

// Every row and label the plot menus draw at the town's last level (every job open, so the most buttons and the
// narrowest rows) fits its band at some size, and none stands below the window's bottom: the player's smallest and
// largest houses (the largest has the longest numbers), another owner's house for sale and not, the player's empty
// lot and its house and building menus, every structure and tree lot of the house table in each state its menu
// draws apart, and a buyer's offer, each button hovered in turn.
TEST_F(PlotMenuScriptTest, EveryPlotMenuRowAndLabelFitsItsBandAtTheLastLevel) {
  const CTown* pTown = g_TownMgr.GetTown(kTown);
  ASSERT_NE(pTown, nullptr);
  ClearMap();
  g_nCurrentLevel = pTown->GetLastLevel();
  ASSERT_TRUE(LoadLevelInfo(g_nCurrentLevel));
  ASSERT_TRUE(SetupMapForLevel(g_nCurrentLevel, 0));
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  StartPlay();
  TakeBarTextMisfits();
  std::vector<std::string> misfits;
  std::set<int32_t> hovered;
  // The bar's foot hangs below the window: no letter may stand in the plate's rows there.
  const auto ExpectNothingBelowTheWindow = [&](const std::string& sWhat) {
    int32_t xPlate = 0, yPlate = 0;
    CImage* pPlate = GetBarPlateImage();
    ASSERT_TRUE(pPlate != nullptr && GetBarMenuPlateOrigin(&xPlate, &yPlate));
    int nHiddenLetterPixels = 0;
    for (int32_t y = std::max(0, g_GameViewRect.nBottom - yPlate); y < pPlate->m_nHeight; ++y)
      for (int32_t x = 128; x < 560; ++x) {
        const uint32_t c = pPlate->GetTexture()->GetPixel(x, y);
        nHiddenLetterPixels += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200 ? 1 : 0;
      }
    EXPECT_EQ(nHiddenLetterPixels, 0) << sWhat << ": letters below the window's bottom";
  };
  // Looks at the open menu as it stands, then hovers each of its buttons: the texts that fit nowhere are kept with
  // where they were seen, and no letter may stand below the window.
  const auto HoverEach = [&](const std::string& sWhat) {
    ExpectNothingBelowTheWindow(sWhat);
    for (std::string& sMisfit : TakeBarTextMisfits())
      misfits.push_back(sWhat + ": " + sMisfit);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < g_PlayGuiList.GetCount(); ++i)
      if (const CKivGuiCtrl* p = g_PlayGuiList.GetAt(i); p->m_nId >= kBarCtrlIdFirst && p->m_nId <= kBarCtrlIdLast)
        ids.push_back(p->m_nId);
    for (int32_t nId : ids) {
      const CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId);
      if (pCtrl == nullptr)
        continue;
      m_Screen.MoveMouse(pCtrl->m_nCentreX, pCtrl->m_nCentreY);
      m_Screen.RunFrames(2);
      if (g_Bar.m_Holder.pMenu != nullptr && g_Bar.m_Holder.pMenu->m_nHoveredId == nId)
        hovered.insert(nId);
      ExpectNothingBelowTheWindow(sWhat + ", button " + std::to_string(nId));
      for (std::string& sMisfit : TakeBarTextMisfits())
        misfits.push_back(sWhat + ", button " + std::to_string(nId) + ": " + sMisfit);
    }
    m_Screen.MoveMouse(512, 40);
    m_Screen.RunFrames(2);
  };
  const struct {
    int32_t nBedrooms;
    int32_t nOwner;
    int32_t nState;
  } kHouses[] = {{1, 1, kPlotStateIdle}, {6, 1, kPlotStateIdle}, {6, 0, kPlotStateForSale}, {6, 0, kPlotStateIdle}};
  for (const auto& house : kHouses) {
    MakeHouse(pLot, house.nBedrooms, house.nOwner);
    pLot->nState = house.nState;
    ClickPlot(pLot);
    ASSERT_EQ(GetOpenBarMenuType(), kMenuHouse);
    HoverEach(std::to_string(house.nBedrooms) + " bedrooms" +
              (house.nOwner == 1                   ? ""
               : house.nState == kPlotStateForSale ? " for sale"
                                                   : " not for sale"));
  }
  MakeHouse(pLot, 0, 1);
  pLot->nState = 0;
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuPlot);
  HoverEach("the player's lot");
  for (int32_t nMenu : {kPlotConstructHouseId, kPlotConstructBuildingId}) {
    ClickPlot(pLot);
    if (!ClickButton(nMenu))
      continue;
    m_Screen.RunFrames(2);
    HoverEach("the lot's menu " + std::to_string(nMenu));
  }
  // Every model of the table of each structure kind (their names, descriptions and values differ), the player's
  // in each state that changes its menu's buttons; the tree lot also another owner's, on the market and off it.
  const struct {
    int32_t nKind;
    int32_t nMenu;
    int32_t nOwner;
    int32_t nState;
  } kStructures[] = {
      {kHouseKindBuilding, kMenuBuilding, 1, kPlotStateIdle}, {kHouseKindService, kMenuService, 1, kPlotStateIdle},
      {kHouseKindShop, kMenuShop, 1, kPlotStateIdle},         {kHouseKindShop, kMenuShop, 1, kPlotStateHelpWanted},
      {kHouseKindPark, kMenuPark, 1, kPlotStateIdle},         {kHouseKindPark, kMenuPark, 1, kPlotStateParkDirty},
      {kHouseKindPower, kMenuPower, 1, kPlotStateIdle},       {kHouseKindPower, kMenuPower, 1, kPlotStatePowerBroken},
      {kHouseKindTree, kMenuTree, 1, kPlotStateIdle},         {kHouseKindTree, kMenuTree, 1, kPlotStateForSale},
      {kHouseKindTree, kMenuTree, 0, kPlotStateIdle},         {kHouseKindTree, kMenuTree, 0, kPlotStateForSale},
  };
  int32_t nTreeModel = 0;
  for (const auto& structure : kStructures) {
    int32_t nModels = 0;
    for (int32_t nModel = kMaxBedrooms + 1; nModel < kHouseDataCount; ++nModel) {
      if (GetModelKind(nModel) != structure.nKind)
        continue;
      ++nModels;
      if (structure.nKind == kHouseKindTree &&
          (nTreeModel == 0 || GetHouseData(nModel)->nValues[0] > GetHouseData(nTreeModel)->nValues[0]))
        nTreeModel = nModel;
      MakeHouse(pLot, nModel, structure.nOwner);
      pLot->nState = structure.nState;
      ClickPlot(pLot);
      const std::string sWhat = "model " + std::to_string(nModel) + " (" + GetModelName(nModel, false) + "), owner " +
                                std::to_string(structure.nOwner) + ", state " + std::to_string(structure.nState);
      ASSERT_EQ(GetOpenBarMenuType(), structure.nMenu) << sWhat;
      HoverEach(sWhat);
    }
    EXPECT_GT(nModels, 0) << "no model of kind " << structure.nKind;
  }
  // The buttons that only some models or states show were reached: the bank's advisor, the workshop's training,
  // each trouble's job and the tree lot's harvests and sale buttons.
  for (int32_t nId :
       {kBuildingAdvisorId, kBuildingTrainingId, kShopAssignId, kParkCleanId, kPowerRepairId, kTreeHarvestMoneyId,
        kTreeHarvestMaterialsId, kTreeSellId, kTreeUnlistId, kTreeBuyId, kTreeOfferDoubleId})
    EXPECT_EQ(hovered.count(nId), 1u) << "button " << nId << " never hovered";
  // A buyer's offer at its largest (the full value, as for an appraised house) for the largest house, the lot and
  // the dearest tree lot: the offer's text, with no button hovered and with each, runs to three lines and more.
  m_Screen.m_bUpdateMap = false;  // the offer stays until it is answered
  const std::pair<int32_t, const char*> kOffered[] = {
      {6, "the largest house"}, {0, "the lot"}, {nTreeModel, "a tree lot"}};
  for (const auto& [nModel, pszName] : kOffered) {
    MakeHouse(pLot, nModel, 1);
    pLot->House.bAppraised = true;
    pLot->House.nOfferPrice = ComputeOfferPrice(pLot);
    pLot->nState = kPlotStateOffer;
    ClickPlot(pLot);
    m_Screen.RunFrames(2);
    ASSERT_EQ(GetOpenBarMenuType(), kMenuOffer) << pszName;
    HoverEach("an offer of " + std::to_string(pLot->House.nOfferPrice) + " for " + pszName);
  }
  EXPECT_EQ(misfits, std::vector<std::string>{});
}

// A house the level's layout places is kept by its own model of the table, which gives it no upgrade ids: its
// upgrade pane and its upgrade job still show a picture (the house's own) beside the lines naming the upgrade.
TEST_F(PlotMenuScriptTest, ALayoutsHouseBeingUpgradedShowsAPicture) {
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  const int32_t nTableModel = RemapModelID(2);
  ASSERT_GT(nTableModel, 6);
  MakeHouse(pLot, nTableModel, 1);
  ASSERT_EQ(pLot->House.Upgrades[0].nItemID, 0);
  StartPlay();
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuHouse);
  HoverButton(kUpgradeId);
  ExpectGolden("house_menu_upgrade_layout_house.png");
  ASSERT_TRUE(ClickButton(kUpgradeId));
  m_Screen.RunFrames(4);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuJobInProgress);
  m_Screen.MoveMouse(512, 40);
  m_Screen.RunFrames(4);
  ExpectGolden("job_menu_installing_upgrade.png");
}

TEST_F(PlotMenuScriptTest, AnotherOwnersHouseForSaleHoveringBuyMatchesItsGoldenPicture) {
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  MakeHouse(pLot, kOneBedroomModel, 0);
  pLot->nState = kPlotStateForSale;
  StartPlay();
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuHouse);
  HoverButton(kHouseBuyId);
  ExpectGolden("house_menu_buy.png");
}

TEST_F(PlotMenuScriptTest, TheJobMenuHalfWayMatchesItsGoldenPicture) {
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  pLot->House.nOwner = 1;
  // Two workers half way through a one-bedroom house; the map stands still, so the job stays at 50 %.
  ASSERT_TRUE(StartPlotJob(&pLot->Job, kJobConstruct, pLot->nPlot, kOneBedroomModel, 20000, 2, false));
  pLot->Job.bStarted = true;
  pLot->Job.nElapsed = 10000;
  pLot->nState = kPlotStateConstructing;
  StartPlay();
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuJobInProgress);
  ASSERT_EQ(GetJobProgressPercent(&pLot->Job), 50);
  m_Screen.MoveMouse(512, 40);
  m_Screen.RunFrames(4);
  ExpectGolden("job_menu_half.png");
}

}  // namespace
// A flip under way: its pane is titled, like the build's, with what is done to which house, inside the pane.
TEST_F(PlotMenuScriptTest, AFlipUnderWayShowsItsTitledPane) {
  PlotRecord* pLot = ClickableEmptyLot();
  ASSERT_NE(pLot, nullptr);
  MakeHouse(pLot, kOneBedroomModel, 0);
  pLot->nState = kPlotStateForSale;
  g_FeatureMgr.m_nUnlockLevelsFlipIt = 1;
  g_Player.m_nMoney = 500000;
  StartPlay();
  ClickPlot(pLot);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuHouse);
  ASSERT_TRUE(ClickButton(kHouseFlipId));
  m_Screen.RunFrames(4);
  ASSERT_EQ(pLot->Job.nType, kJobFlip);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuJobInProgress);
  m_Screen.MoveMouse(512, 40);
  m_Screen.RunFrames(4);
  ExpectGolden("job_menu_flip.png");
}

}  // namespace kivtest
