// The park, power, service and shop menus: their buttons by the trouble state, a refused shop demolition that
// keeps the shop's serving job, the shop's profit meter hidden while a button is hovered or help is wanted, the
// breakdown picture of the repair pane, and the worker's word on each refused button.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/BarMenuFacilities.h"
#include "game/interface/BarMeters.h"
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

// One model per facility kind; Stand swaps the plot between them, so each menu sees its own kind.
constexpr int32_t kParkModel = 23;
constexpr int32_t kPowerModel = 261;
constexpr int32_t kServiceModel = 12;
constexpr int32_t kShopModel = 46;

// A menu kind that keeps the picture sets its panes asked for.
template <class TMenu>
class CRecordingMenu : public TMenu {
public:
  // Records the set name (null is stored as an empty string) and the frame, then lets the base
  // draw.
  bool DrawIconByName(const char* pszSet, int32_t nFrame) override {
    m_Icons.emplace_back(pszSet != nullptr ? pszSet : "", nFrame);
    return TMenu::DrawIconByName(pszSet, nFrame);
  }
  std::vector<std::pair<std::string, int32_t>> m_Icons;
};

class BarMenuFacilitiesTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    for (const char* pszSet :
         {"GAME_BAR_BUTTONS_CLEAN", "GAME_BAR_BUTTONS_REPAIR", "GAME_BAR_BUTTONS_ASSIGN", "GAME_BAR_BUTTONS_DEMOLISH"})
      ASSERT_TRUE(AddBlankImageSet(pszSet, 1, 4, 76, 64, 0xFF808080u)) << pszSet;
    // The meter logic is registered by name only when the shared logic manager lacks it, so
    // running SetUp again does not create it twice.
    for (const auto& [pszName, pfn] : {std::pair{"BarMenuBankJobMeterLogic", &BarMenuBankJobMeterLogic}})
      if (FindWapObjByName(pszName, g_Wap.m_pLogicMgr) == nullptr)
        g_Wap.m_pLogicMgr->CreateTemplate(pfn, pszName, 0);
    // A "DoNothing" template whose function returns 1 is registered on the same only-if-absent
    // rule.
    if (FindWapObjByName("DoNothing", g_Wap.m_pLogicMgr) == nullptr)
      g_Wap.m_pLogicMgr->CreateTemplate([](CDynamic*) -> int32_t { return 1; }, "DoNothing", 0);
    g_PlayGuiList.Reset();
    g_pPlayState = &m_Play;
    g_Worker.Reset();
    // Each kind gets a demolish job and a repair job, so every refusal test has a job for its
    // button to try.
    for (const auto& [nModel, nKind] :
         {std::pair{kParkModel, kHouseKindPark}, std::pair{kPowerModel, kHouseKindPower},
          std::pair{kServiceModel, kHouseKindService}, std::pair{kShopModel, kHouseKindShop}}) {
      HouseData& entry = DefineModel(nModel, nKind);
      entry.Jobs[kHouseJobDemolish] = {1, 5, 0};
      entry.Jobs[kHouseJobRepair] = {2, 5, 10};
    }
    // The plot starts holding the shop model; the tests change its model and state through Stand.
    m_pPlot = AddPlot(400, 300, kShopModel, 1);
    ASSERT_NE(m_pPlot, nullptr);
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
    g_Player.m_nWorkers = 5;
    g_Player.m_nMaterials = 500;
    // Commands already queued are drained, so later checks see only what a test itself posts.
    m_Bar.TakeCommands();
  }
  void TearDown() override {
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_Worker.Reset();
    ClearTalks();
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  // Only the model and the state change; any running job on the plot is left as it was.
  void Stand(int32_t nModel, int32_t nState) {
    m_pPlot->House.nModel = nModel;
    m_pPlot->nState = nState;
  }
  // The menu's buttons and their centres once it opened.
  static std::map<int32_t, int32_t> Buttons(CBarMenuBase& menu, int32_t nType) {
    EXPECT_TRUE(menu.Open(nType));
    std::map<int32_t, int32_t> buttons;
    for (int32_t nId : {3701, 3702, 3801, 3802, 3803, 4001, 4401, 4402})
      if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId))
        buttons[nId] = pCtrl->m_nCentreX;
    menu.Close();
    return buttons;
  }
  // A missing sprite counts as hidden, so this covers both a destroyed meter and one that is
  // flagged hidden.
  static bool IsHidden(int32_t nId) {
    CSprite* pSprite = g_Wap.m_pDynamicMgr->FindSpriteById(nId);
    return pSprite == nullptr || (pSprite->m_uDrawFlags & kVisualDrawHidden) != 0;
  }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  PlotRecord* m_pPlot = nullptr;
};

// One button sits at 625; a trouble state adds the fix button to the left: park clean at 583 with
// demolish at 667, plant repair at 603 and shop assign at 583, each with demolish at 124 to the
// right.
TEST_F(BarMenuFacilitiesTest, TheButtonsFollowTheStructuresTroubleState) {
  using Layout = std::map<int32_t, int32_t>;
  CBarMenuPark park;
  CBarMenuPower power;
  CBarMenuService service;
  CBarMenuShop shop;
  const struct {
    CBarMenuBase* pMenu;
    int32_t nType, nModel, nState;
    Layout expected;
  } kLayouts[] = {
      {&park, 26, kParkModel, kPlotStateParkDirty, {{3702, 583}, {3701, 667}}},
      {&park, 26, kParkModel, kPlotStateIdle, {{3701, 625}}},
      {&power, 35, kPowerModel, kPlotStatePowerBroken, {{4402, 603}, {4401, 727}}},
      {&power, 35, kPowerModel, kPlotStateIdle, {{4401, 625}}},
      {&service, 28, kServiceModel, kPlotStateIdle, {{4001, 625}}},
      {&shop, 27, kShopModel, kPlotStateHelpWanted, {{3802, 583}, {3801, 707}}},
      {&shop, 27, kShopModel, kPlotStateIdle, {{3801, 625}}},
  };
  for (const auto& l : kLayouts) {
    Stand(l.nModel, l.nState);
    EXPECT_EQ(Buttons(*l.pMenu, l.nType), l.expected) << l.nType << " in state " << l.nState;
  }
  // Nothing without a selected plot.
  g_MapMgr.m_nSelectedPlot = -1;
  // With no selected plot, both Open and OnCommand return false.
  EXPECT_FALSE(shop.Open(27));
  EXPECT_FALSE(shop.OnCommand(3801));
}

TEST_F(BarMenuFacilitiesTest, ARefusedShopDemolitionKeepsTheServingJob) {
  Stand(kShopModel, kPlotStateIdle);
  ASSERT_TRUE(StartPlotJob(&m_pPlot->Job, kJobShopServing, m_pPlot->nPlot, 0, 60000, 0, false));
  // A mid-run elapsed time makes it visible if the refusal restarted the job.
  m_pPlot->Job.nElapsed = 12345;
  const PlotJob serving = m_pPlot->Job;
  CBarMenuShop menu;
  // No free worker: the demolition is refused and the shop goes on serving where it was.
  g_Player.m_nWorkers = 0;
  // The refusal is still reported as handled; only the plot's job and state are left untouched.
  EXPECT_TRUE(menu.OnCommand(kShopDemolishId));
  EXPECT_EQ(m_pPlot->Job.nType, kJobShopServing);
  EXPECT_EQ(m_pPlot->Job.nElapsed, serving.nElapsed);
  EXPECT_EQ(m_pPlot->Job.nDuration, serving.nDuration);
  EXPECT_EQ(m_pPlot->nState, kPlotStateIdle);

  g_Player.m_nWorkers = 5;
  // With free workers the demolition replaces the serving job and sets the demolishing state.
  EXPECT_TRUE(menu.OnCommand(kShopDemolishId));
  EXPECT_EQ(m_pPlot->Job.nType, kJobDemolish);
  EXPECT_EQ(m_pPlot->nState, kPlotStateDemolishing);
}

TEST_F(BarMenuFacilitiesTest, TheShopsProfitMeterHidesWhileAButtonIsHoveredOrHelpIsWanted) {
  Stand(kShopModel, kPlotStateIdle);
  ASSERT_TRUE(StartPlotJob(&m_pPlot->Job, kJobShopServing, m_pPlot->nPlot, 0, 60000, 0, false));
  CBarMenuShop menu;
  ASSERT_TRUE(menu.Open(27));
  CSprite* pMeter = g_Wap.m_pDynamicMgr->FindSpriteById(kShopMeterId);
  ASSERT_NE(pMeter, nullptr);
  // The meter sprite sits at (282, 738) and is bound to the selected plot.
  EXPECT_EQ(pMeter->m_nX, 282);
  EXPECT_EQ(pMeter->m_nY, 738);
  EXPECT_EQ(GetBarMeterTarget(pMeter), m_pPlot);
  ASSERT_NE(g_Wap.m_pDynamicMgr->FindSpriteById(kShopMeterIconId), nullptr);

  menu.m_nHoveredId = 0;
  menu.DrawContents();
  EXPECT_FALSE(IsHidden(kShopMeterId));
  EXPECT_FALSE(IsHidden(kShopMeterIconId));
  // Hovering demolish or assign hides both the meter and its icon and turns the meter off.
  for (int32_t nHovered : {kShopDemolishId, kShopAssignId}) {
    menu.m_nHoveredId = nHovered;
    menu.DrawContents();
    EXPECT_TRUE(IsHidden(kShopMeterId)) << nHovered;
    EXPECT_TRUE(IsHidden(kShopMeterIconId)) << nHovered;
    EXPECT_TRUE(IsBarMeterOff(pMeter));
  }
  // Leaving the buttons shows it again, and its logic keeps it shown while the job runs.
  menu.m_nHoveredId = 0;
  menu.DrawContents();
  // One run of the meter's logic after leaving the buttons keeps it shown and on while the serving
  // job runs.
  pMeter->m_pLogic->Call(pMeter);
  EXPECT_FALSE(IsHidden(kShopMeterId));
  EXPECT_FALSE(IsBarMeterOff(pMeter));

  // Help wanted hides the meter and its icon even with nothing hovered.
  m_pPlot->nState = kPlotStateHelpWanted;
  menu.DrawContents();
  EXPECT_TRUE(IsHidden(kShopMeterId));
  EXPECT_TRUE(IsHidden(kShopMeterIconId));
  menu.Close();
  // Closing the menu destroys both sprites, not just hides them.
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindSpriteById(kShopMeterId), nullptr);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindSpriteById(kShopMeterIconId), nullptr);
}

TEST_F(BarMenuFacilitiesTest, TheRepairPaneShowsThePlantsBreakdownPicture) {
  Stand(kPowerModel, kPlotStatePowerBroken);
  CRecordingMenu<CBarMenuPower> menu;
  // The repair pane of a broken plant asks for frame 2 of the breakdown pictures set.
  menu.m_nHoveredId = kPowerRepairId;
  menu.DrawContents();
  EXPECT_EQ(menu.m_Icons, (std::vector<std::pair<std::string, int32_t>>{{"GAME_BAR_MENUS_PICTURES_BREAKDOWNS", 2}}));
  // The key depends on both kind and model; a park kind with plant model 262 has no key.
  EXPECT_STREQ(GetFacilityDescriptionKey(kHouseKindPower, 262), "KIS_POWER_DESC_NUCLEAR");
  EXPECT_STREQ(GetFacilityDescriptionKey(kHouseKindShop, 16), "KIS_SHOP_DESC_CINEMA");
  EXPECT_EQ(GetFacilityDescriptionKey(kHouseKindPark, 262), nullptr);
}

TEST_F(BarMenuFacilitiesTest, TheWorkerExplainsEachRefusedButtonButNotDuringTheTutorialsGuidedStep) {
  const struct {
    int32_t nType, nId;
    const char* pszTopic;
  } kRefusals[] = {{26, 3701, "Worker_CantDemolishPark"},      {26, 3702, "Worker_CantCleanPark"},
                   {35, 4401, "Worker_CantDemolishPower"},     {35, 4402, "Worker_CantRepairPower"},
                   {28, 4001, "Worker_CantDemolishBuilding"},  {27, 3801, "Worker_CantDemolishShop"},
                   {27, 3802, "Worker_CantAssignWorkerToShop"}};
  std::string sTalks;
  // Every topic gets a talk, so a missing topic can only come from the menu and not from the talk
  // table.
  for (const auto& r : kRefusals)
    sTalks += std::string("[") + r.pszTopic + "]\ntext1=Not now.\n";
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalks.data(), sTalks.size()));
  CBarMenuPark park;
  CBarMenuPower power;
  CBarMenuService service;
  CBarMenuShop shop;
  const std::map<int32_t, CBarMenuBase*> menus = {{26, &park}, {35, &power}, {28, &service}, {27, &shop}};
  for (const auto& r : kRefusals) {
    g_Worker.Reset();
    EXPECT_TRUE(menus.at(r.nType)->OnDisabledClick(r.nId));
    EXPECT_STREQ(g_Worker.m_szTopic, r.pszTopic);
  }
  g_Worker.Reset();
  // Track 1, town 1 and the tutorial flag together: the refused shop demolish is handled, but the
  // worker says nothing.
  g_Track = 1;
  g_nCurrentTown = 1;
  g_TipMgr.m_bTutorial = true;
  EXPECT_TRUE(shop.OnDisabledClick(3801));
  EXPECT_STREQ(g_Worker.m_szTopic, "");
}

}  // namespace
}  // namespace kivtest
