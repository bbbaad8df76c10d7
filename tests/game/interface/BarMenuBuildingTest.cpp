// The building menu: its layouts by building and unlocks, services granted only once paid and gone at the
// next build, a refused demolition that keeps the bank's job, the bank's meter hidden while a button is
// hovered, and the description of each building.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "Src/runtime/WapObj.h"
#include "game/base/FeatureMgr.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBuilding.h"
#include "game/interface/BarMenus.h"
#include "game/interface/BarMeters.h"
#include "game/play/LogicRegistry.h"
#include "game/play/PlayState.h"
#include "game/screens/TipMgr.h"
#include "game/world/PersonList.h"
#include "game/world/PlotJobs.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {
namespace {

// The current level and both unlock levels are all set to kLevel in SetUp, so the advisor and
// training buttons are available unless a case lowers the level to kLevel - 1.
constexpr int32_t kLevel = 5;
// The layout cases show what each of these models gets: 204 an advisor button, 200 a training
// button, and 202 demolish alone.
constexpr int32_t kBank = 204;
constexpr int32_t kWorkshop = 200;
constexpr int32_t kGarden = 202;

// The building menu with the meter's logics registered in the scene.
class BarMenuBuildingTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The scene must be up before the logics are registered into g_Wap's logic manager and the
    // image sets are added.
    ASSERT_TRUE(m_Scene.Up());
    RegisterLogicsInto(g_Wap.m_pLogicMgr);
    // Blank 76 by 64 sets with five frames are added under the names Open loads, so the buttons
    // and the bank's meter can be built in the scene.
    for (const char* pszSet : {"GAME_BAR_BUTTONS_DEMOLISH", "GAME_BAR_BUTTONS_BANKADVISOR",
                               "GAME_BAR_BUTTONS_LIGHTNING", "GAME_BAR_METERS", "GAME_BAR_METERS_ICONS"})
      ASSERT_TRUE(AddBlankImageSet(pszSet, 1, 5, 76, 64, 0xFF808080u)) << pszSet;
    g_PlayGuiList.Reset();
    // g_pPlayState points at the fixture's own m_Play. TearDown sets it back to null before m_Play
    // is destroyed.
    g_pPlayState = &m_Play;
    g_Worker.Reset();
    g_LevelMgr.m_nLevel = kLevel;
    g_FeatureMgr.m_nUnlockLevelsBankAdvisors = kLevel;
    g_FeatureMgr.m_nUnlockLevelsFastWorkers = kLevel;
    for (int32_t nModel : {kBank, kWorkshop, kGarden}) {
      HouseData& entry = DefineModel(nModel, kHouseKindBuilding);
      // All three models get the same demolish job, so the layout differences come only from
      // model, service and unlock.
      entry.Jobs[kHouseJobDemolish] = {1, 8, 0};
    }
    // The only plot, selected so every menu command acts on it.
    m_pPlot = AddPlot(400, 300, kBank, 1);
    ASSERT_NE(m_pPlot, nullptr);
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
    g_Player.m_nWorkers = 10;
    // 100000 is exactly the advisor's price in the layout cases. With 99999 the advisor button is
    // built but inert.
    g_Player.m_nMoney = 100000;
  }
  void TearDown() override {
    // Teardown runs in reverse of setup: menus close first, then the globals reset, then the scene
    // goes down. Globals such as g_FeatureMgr are reset so unlock levels do not leak into other
    // tests.
    m_Menu.Close();
    CloseBarMenu(&g_Bar.m_Holder);
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_Worker.Reset();
    g_TipMgr.m_bTutorial = false;
    g_FeatureMgr = CFeatureMgr{};
    ClearTalks();
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  // The menu's buttons as (id, x, inert).
  static std::vector<std::tuple<int32_t, int32_t, bool>> Buttons() {
    std::vector<std::tuple<int32_t, int32_t, bool>> buttons;
    // Only these ids are probed. Missing controls are skipped, so the result lists the created
    // buttons in id order.
    for (int32_t nId : {3361, 3362, 3364, 3365, 3366})
      if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId))
        buttons.emplace_back(nId, pCtrl->m_nCentreX, (pCtrl->m_uFlags & kKivGuiInert) != 0);
    return buttons;
  }
  // Returns null once the sprite is gone, which the meter test relies on after Close.
  static CSprite* Sprite(int32_t nId) { return g_Wap.m_pDynamicMgr->FindSpriteById(nId); }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  CBarMenuBuilding m_Menu;
  PlotRecord* m_pPlot = nullptr;
};

TEST_F(BarMenuBuildingTest, TheLayoutFollowsTheBuildingItsServiceAndTheUnlocks) {
  using Row = std::tuple<int32_t, int32_t, bool>;
  // Each case sets the plot's model and service flags, the level and the money, then compares the
  // whole button list, centres included.
  const struct {
    const char* pszCase;
    int32_t nModel;
    bool bAdvisor;
    bool bTrained;
    int32_t nLevel;
    int32_t nMoney;
    std::vector<Row> buttons;
  } kCases[] = {
      {"bank", kBank, false, false, kLevel, 100000, {{3361, 665, false}, {3362, 585, false}}},
      {"bank one short of the price", kBank, false, false, kLevel, 99999, {{3361, 665, false}, {3362, 585, true}}},
      {"bank with its advisor", kBank, true, false, kLevel, 100000, {{3361, 625, false}}},
      {"bank before the unlock", kBank, false, false, kLevel - 1, 100000, {{3361, 625, false}}},
      {"workshop", kWorkshop, false, false, kLevel, 75000, {{3361, 705, false}, {3365, 585, false}}},
      {"workshop short", kWorkshop, false, false, kLevel, 74999, {{3361, 705, false}, {3365, 585, true}}},
      {"workshop trained", kWorkshop, false, true, kLevel, 75000, {{3361, 625, false}}},
      {"workshop before the unlock", kWorkshop, false, false, kLevel - 1, 75000, {{3361, 625, false}}},
      {"garden centre", kGarden, false, false, kLevel, 100000, {{3361, 625, false}}},
  };
  for (const auto& c : kCases) {
    m_pPlot->House.nModel = c.nModel;
    m_pPlot->House.bBankAdvisor = c.bAdvisor;
    m_pPlot->House.bLightning200 = c.bTrained;
    g_LevelMgr.m_nLevel = c.nLevel;
    g_Player.m_nMoney = c.nMoney;
    ASSERT_TRUE(m_Menu.Open(15)) << c.pszCase;
    EXPECT_EQ(Buttons(), c.buttons) << c.pszCase;
    // Closing between cases makes each Open build the layout from scratch.
    m_Menu.Close();
  }
  // Demolish is inert while the workers cannot go.
  g_Player.m_nWorkers = 0;
  ASSERT_TRUE(m_Menu.Open(15));
  EXPECT_EQ(Buttons(), (std::vector<Row>{{3361, 625, true}}));
}

TEST_F(BarMenuBuildingTest, TheAdvisorIsHiredOnlyWhenPaidAndItsButtonIsGoneAtTheNextBuild) {
  const std::string sTalks = "[Worker_CantHireBankAdvisor]\ntext1=Money first.\n";
  // The talk is loaded so the refused hire has a topic to set.
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalks.data(), sTalks.size()));
  ASSERT_TRUE(m_Menu.Open(15));
  // Clearing here means only the commands below can add sound cues.
  g_SoundCueCalls.clear();
  // A click that outruns the rebuild, with the money already gone elsewhere: nothing is granted.
  g_Player.m_nMoney = 99999;
  // Drains what Open queued, so later TakeCommands calls see only the commands' own output.
  m_Bar.TakeCommands();
  // The click is still reported handled, but money is checked again at click time. The button was
  // built when money was 100000, yet 99999 at click time grants nothing.
  EXPECT_TRUE(m_Menu.OnCommand(3362));
  EXPECT_FALSE(m_pPlot->House.bBankAdvisor);
  EXPECT_EQ(g_Player.m_nMoney, 99999);
  EXPECT_STREQ(g_Worker.m_szTopic, "Worker_CantHireBankAdvisor");
  EXPECT_TRUE(m_Bar.TakeCommands().empty());
  EXPECT_TRUE(g_SoundCueCalls.empty());

  // 150000 minus the 100000 price leaves the 50000 checked below.
  g_Player.m_nMoney = 150000;
  EXPECT_TRUE(m_Menu.OnCommand(3362));
  EXPECT_TRUE(m_pPlot->House.bBankAdvisor);
  EXPECT_EQ(g_Player.m_nMoney, 50000);
  EXPECT_EQ(g_SoundCueCalls, std::vector<std::string>{"PlayHouseDonateSound"});
  // A paid hire asks the holder to reopen and queues exactly one command, carrying 15, the
  // building menu's type.
  EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested);
  EXPECT_EQ(m_Bar.TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{43142, 15}}));
  // Paid once: a second command takes nothing.
  EXPECT_TRUE(m_Menu.OnCommand(3362));
  EXPECT_EQ(g_Player.m_nMoney, 50000);
  // After the rebuild the advisor button is gone and demolish returns to 625 on its own.
  ASSERT_TRUE(m_Menu.Rebuild());
  EXPECT_EQ(Buttons(), (std::vector<std::tuple<int32_t, int32_t, bool>>{{3361, 625, false}}));
  // Training belongs to the workshop: the bank does not take it.
  EXPECT_FALSE(m_Menu.OnCommand(3365));
  EXPECT_FALSE(m_pPlot->House.bLightning200);
}

TEST_F(BarMenuBuildingTest, TrainingIsGrantedOnlyWhenPaid) {
  m_pPlot->House.nModel = kWorkshop;
  ASSERT_TRUE(m_Menu.Open(15));
  // Training costs 75000 here: 74999 is refused with no sound and no charge, and exactly 75000 is
  // accepted and leaves 0.
  g_Player.m_nMoney = 74999;
  g_SoundCueCalls.clear();
  EXPECT_TRUE(m_Menu.OnCommand(3365));
  EXPECT_FALSE(m_pPlot->House.bLightning200);
  EXPECT_EQ(g_Player.m_nMoney, 74999);
  EXPECT_TRUE(g_SoundCueCalls.empty());
  g_Player.m_nMoney = 75000;
  EXPECT_TRUE(m_Menu.OnCommand(3365));
  EXPECT_TRUE(m_pPlot->House.bLightning200);
  EXPECT_EQ(g_Player.m_nMoney, 0);
  EXPECT_EQ(g_SoundCueCalls, std::vector<std::string>{"PlayHouseLightningSound"});
}

TEST_F(BarMenuBuildingTest, ARefusedDemolitionKeepsTheBanksInterestJob) {
  // The bank gets its interest job, advanced to 12000 elapsed, and that state is snapshotted to
  // show a refusal leaves it untouched.
  ASSERT_TRUE(StartBankInterestJob(m_pPlot));
  m_pPlot->Job.nElapsed = 12000;
  const PlotJob before = m_pPlot->Job;
  g_Player.m_nWorkers = 0;
  // Refused for lack of workers: it returns false and the job's type, elapsed time and duration
  // are unchanged.
  EXPECT_FALSE(StartBuildingDemolition(m_pPlot));
  EXPECT_EQ(m_pPlot->Job.nType, before.nType);
  EXPECT_EQ(m_pPlot->Job.nElapsed, 12000u);
  EXPECT_EQ(m_pPlot->Job.nDuration, before.nDuration);
  // With a worker free the interest job makes way for the demolition.
  g_Player.m_nWorkers = 3;
  ASSERT_TRUE(m_Menu.Open(15));
  m_Bar.TakeCommands();
  // Demolish through the menu with 3 workers replaces the interest job and queues one command.
  EXPECT_TRUE(m_Menu.OnCommand(3361));
  EXPECT_EQ(m_pPlot->Job.nType, kJobDemolish);
  EXPECT_EQ(m_Bar.TakeCommands().size(), 1u);
  // A job of its own (here the demolition itself) is never cleared to make way.
  const uint32_t nElapsed = m_pPlot->Job.nElapsed = 3000;
  EXPECT_FALSE(StartBuildingDemolition(m_pPlot));
  EXPECT_EQ(m_pPlot->Job.nType, kJobDemolish);
  EXPECT_EQ(m_pPlot->Job.nElapsed, nElapsed);
}

TEST_F(BarMenuBuildingTest, TheBanksMeterIsMadeForBanksOnlyAndHiddenWhileAButtonIsHovered) {
  ASSERT_TRUE(m_Menu.Open(15));
  CSprite* pMeter = Sprite(kBuildingMeterId);
  CSprite* pIcon = Sprite(kBuildingMeterIconId);
  ASSERT_NE(pMeter, nullptr);
  ASSERT_NE(pIcon, nullptr);
  // The meter and its icon are placed at fixed x positions 282 and 159 when the menu opens on a
  // bank.
  EXPECT_EQ(pMeter->m_nX, 282);
  EXPECT_EQ(pIcon->m_nX, 159);
  // The meter is bound to the selected plot.
  EXPECT_EQ(GetBarMeterTarget(pMeter), m_pPlot);
  const struct {
    int32_t nHovered;
    bool bHidden;
  } kSteps[] = {{3362, true}, {0, false}, {3361, true}, {0, false}};
  for (const auto& s : kSteps) {
    m_Menu.m_nHoveredId = s.nHovered;
    m_Menu.DrawContents();
    EXPECT_EQ(IsBarMeterOff(pMeter), s.bHidden) << s.nHovered;
    EXPECT_EQ((pIcon->m_uDrawFlags & kVisualDrawHidden) != 0, s.bHidden) << s.nHovered;
  }
  m_Menu.Close();
  // Close deletes both sprites, and a garden centre never creates the meter.
  EXPECT_EQ(Sprite(kBuildingMeterId), nullptr);
  EXPECT_EQ(Sprite(kBuildingMeterIconId), nullptr);
  m_pPlot->House.nModel = kGarden;
  ASSERT_TRUE(m_Menu.Open(15));
  EXPECT_EQ(Sprite(kBuildingMeterId), nullptr);
}

TEST_F(BarMenuBuildingTest, EachBuildingHasItsDescriptionAndATrainedWorkshopSaysItsWorkersAreFast) {
  const struct {
    int32_t nModel;
    bool bTrained;
    const char* pszKey;
  } kKeys[] = {{11, false, "KIS_BUILDING_11"},       {18, false, "KIS_BUILDING_18"},
               {19, false, "KIS_BUILDING_RECYLING"}, {21, false, "KIS_BUILDING_REFINERY"},
               {200, false, "KIS_BUILDING_8"},       {200, true, "KIS_BUILDING_8_FAST"},
               {201, false, "KIS_BUILDING_9"},       {202, false, "KIS_BUILDING_GARDEN"},
               {205, false, "KIS_BUILDING_10"},      {206, false, "KIS_BUILDING_BUSINESS"}};
  // Only the workshop (200) is given with both values of the trained flag. Trained, it takes the
  // _FAST key.
  for (const auto& k : kKeys)
    EXPECT_STREQ(GetBuildingDescriptionKey(k.nModel, k.bTrained), k.pszKey) << k.nModel;
  // These models, the bank 204 among them, have no description and return null.
  for (int32_t nModel : {10, 20, 203, 204, 207})
    EXPECT_EQ(GetBuildingDescriptionKey(nModel, false), nullptr) << nModel;
}

TEST_F(BarMenuBuildingTest, TheWorkerExplainsEachInertButton) {
  const std::string sTalks =
      "[Worker_CantDemolishBuilding]\ntext1=a\n[Worker_CantHireBankAdvisor]\ntext1=b\n"
      "[Worker_CantLightningWorkers]\ntext1=c\n";
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalks.data(), sTalks.size()));
  const struct {
    int32_t nId;
    const char* pszTopic;
  } kCases[] = {{3361, "Worker_CantDemolishBuilding"},
                {3362, "Worker_CantHireBankAdvisor"},
                {3365, "Worker_CantLightningWorkers"},
                {3364, ""}};
  for (const auto& c : kCases) {
    g_Worker.Reset();
    EXPECT_TRUE(m_Menu.OnDisabledClick(c.nId));
    EXPECT_STREQ(g_Worker.m_szTopic, c.pszTopic) << c.nId;
  }
  g_Worker.Reset();
  // In town 1 with the tutorial flag on, the worker stays silent, even for demolish.
  g_nCurrentTown = 1;
  g_TipMgr.m_bTutorial = true;
  EXPECT_TRUE(m_Menu.OnDisabledClick(3361));
  EXPECT_STREQ(g_Worker.m_szTopic, "");
}

}  // namespace
}  // namespace kivtest
