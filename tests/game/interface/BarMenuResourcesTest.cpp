// The resource tabs: the order terms and what halves them, the packages' buttons held inert by the caps, a
// running order and the tutorial town; world points turned into cash (and refused where the cash would not
// fit), the way to the store; the goal list's spacing; the partnerships' owned flags and their buttons; the
// in-progress menus' meter and their switch back once the order is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuOrders.h"
#include "game/interface/BarMenuPartnerships.h"
#include "game/interface/BarMenuResources.h"
#include "game/interface/BarMeters.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayAnalytics.h"
#include "game/play/PlayState.h"
#include "game/world/PersonList.h"
#include "game/world/Talks.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"
#include "tests/support/OwnedPartnerships.h"

namespace kivtest {
namespace {

using Commands = std::vector<std::pair<uintptr_t, intptr_t>>;

// A goal with the texts the test gives it.
class CTextGoal : public CGoalBase {
public:
  // The flags are stored on the base class's members, so the goal manager reads them like any
  // other goal's.
  CTextGoal(std::string sText, std::string sMini, bool bMet, bool bOptional, bool bConcealed)
      : m_sText(std::move(sText)), m_sMini(std::move(sMini)) {
    m_bMet = bMet;
    m_bOptional = bOptional;
    m_bConcealed = bConcealed;
  }
  // All recorded goals share type 1; these tests never vary it.
  int32_t GetType() const override { return 1; }
  bool GetText(std::string* pText) const override {
    *pText = m_sText;
    return true;
  }
  bool GetMiniText(std::string* pText) const override {
    *pText = m_sMini;
    return true;
  }
  // Check simply reports the met flag, so "met" and "checked" always agree.
  bool Check() const override { return m_bMet; }
  int32_t GetDataCount() const override { return 0; }

private:
  std::string m_sText;
  std::string m_sMini;
};

// The money menu with what its goal list draws: each icon's frame and place, each text and its top; a text
// holding "LONG" takes two lines.
class CRecordingMoneyMenu : public CBarMenuMoney {
public:
  // Only the goal list's, right of the rent lines.
  bool DrawImage(CImageSet* /*pSet*/, int32_t nFrame, int32_t x, int32_t y) override {
    // Rent lines draw left of x 500, so only the goal list's icons and texts are recorded.
    if (x >= 500)
      m_Icons.push_back({nFrame, x, y});
    return true;
  }
  bool DrawText(const char* pszText, const KivRect& rc, int32_t /*nSize*/, uint32_t /*uFlags*/, uint32_t /*uColor*/,
                bool /*bOutline*/) override {
    const std::string sText = pszText != nullptr ? pszText : "";
    if (rc.nLeft >= 500)
      m_Texts.emplace_back(sText, rc.nTop);
    // The recorded line count tells the goal list how tall the text was; a text holding "LONG"
    // reports 2, which pushes the next goal down. The guard covers runs with no font object.
    if (g_pTextFonts != nullptr)
      g_pTextFonts->m_nLastNumLines = sText.find("LONG") != std::string::npos ? 2 : 1;
    return true;
  }
  // Each icon is stored as {frame, x, y}.
  std::vector<std::array<int32_t, 3>> m_Icons;
  std::vector<std::pair<std::string, int32_t>> m_Texts;
};

class BarMenuResourcesTest : public PlayerTest {
protected:
  // Each test registers the image sets for the two world-points buttons, three worker packages,
  // three material packages and seven partnerships. The meter logic template is created only if it
  // is not already there, so repeated SetUp calls do not add a second one. The user, convert cost
  // and cash, text info and localizer are saved for TearDown. Text lookups are pointed at the
  // string table and formatter, so the strings below fill {$...} fields. The player starts with
  // 1,000,000, and the queue is drained.
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    std::vector<std::string> sets = {"GAME_BAR_BUTTONS_BUYWORLDPOINTS", "GAME_BAR_BUTTONS_CONVERTWORLDPOINTS"};
    for (int n = 1; n <= 3; ++n) {
      sets.push_back("GAME_BAR_RES_BUTTONS_WORKERS_WORK" + std::to_string(n));
      sets.push_back("GAME_BAR_RES_BUTTONS_MATERIALS_MAT" + std::to_string(n));
    }
    for (const char* pszName : {"WORKSHOP", "SAWMILL", "GARDEN", "REALESTATE", "TECHCENTER", "BUSINESS", "BANK"})
      sets.push_back(std::string("GAME_BAR_BUTTONS_PARTNERSHIPS_") + pszName);
    for (const std::string& s : sets)
      ASSERT_TRUE(AddBlankImageSet(s.c_str(), 1, 4, 76, 64, 0xFF808080u)) << s;
    if (FindWapObjByName("BarMenuResGetMeterLogic", g_Wap.m_pLogicMgr) == nullptr)
      g_Wap.m_pLogicMgr->CreateTemplate(&BarMenuResGetMeterLogic, "BarMenuResGetMeterLogic", 0);
    g_PlayGuiList.Reset();
    g_pPlayState = &m_Play;
    g_Worker.Reset();
    g_ResourceSplashCalls.clear();
    ResetLevelAnalytics();
    m_OldUser = g_CurrentUser;
    m_nOldCost = g_FeatureMgr.m_nWorldPointsConvertCost;
    m_nOldCash = g_FeatureMgr.m_nWorldPointsConvertCash;
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
    g_pTextInfo = &g_StringTableInfo;
    g_pLocalizer = &g_StringFormatter;
    AddStrings(
        "[string]\nID=KIS_BB_TRAINWORKER\nval={$Amount} worker {$Money}\n"
        "[string]\nID=KIS_BB_TRAINWORKERS\nval={$Amount} workers {$Money}\n"
        "[string]\nID=KIS_WORLD_POINTS_CONVERT\nval={$Points} for {$Cash}\n");
    g_Player.m_nMoney = 1000000;
    m_Bar.TakeCommands();
  }
  // Everything SetUp saved is put back, so later tests see the original user, convert settings and
  // text objects.
  void TearDown() override {
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_Worker.Reset();
    ClearTalks();
    g_CurrentUser = m_OldUser;
    g_FeatureMgr.m_nWorldPointsConvertCost = m_nOldCost;
    g_FeatureMgr.m_nWorldPointsConvertCash = m_nOldCash;
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  static CKivGuiCtrl* Ctrl(int32_t nId) { return g_PlayGuiList.FindCtrl(nId); }
  // A missing control counts as not inert; InertAfterOpening checks presence separately.
  static bool IsInert(int32_t nId) {
    CKivGuiCtrl* pCtrl = Ctrl(nId);
    return pCtrl != nullptr && (pCtrl->m_uFlags & kKivGuiInert) != 0;
  }
  // The inert flags of the ids, in order, after the menu of the type opened.
  template <class TMenu>
  static std::vector<bool> InertAfterOpening(int32_t nType, int32_t nFirst, int32_t nLast) {
    TMenu menu;
    EXPECT_TRUE(menu.Open(nType));
    std::vector<bool> inert;
    for (int32_t nId = nFirst; nId <= nLast; ++nId) {
      EXPECT_NE(Ctrl(nId), nullptr) << nId;
      inert.push_back(IsInert(nId));
    }
    menu.Close();
    return inert;
  }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  UserProfile m_OldUser{};
  int32_t m_nOldCost = 0;
  int32_t m_nOldCash = 0;
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
};

// The base terms by kind: worker kinds 0 to 2 and material kinds 0 to 5. Kinds past the end
// (worker 3, material 6) return false.
TEST_F(BarMenuResourcesTest, OrderTermsFollowTheTableAndTheServicesHalveThem) {
  const struct {
    bool bWorkers;
    int32_t nKind, nPrice, nAmount, nSeconds;
  } kTerms[] = {{true, 0, 50000, 1, 5},     {true, 1, 90000, 2, 7},      {true, 2, 120000, 3, 10},
                {false, 0, 10000, 100, 4},  {false, 1, 22500, 250, 5},   {false, 2, 40000, 500, 6},
                {false, 3, 75000, 1000, 7}, {false, 4, 150000, 2500, 8}, {false, 5, 250000, 5000, 9}};
  for (const auto& t : kTerms) {
    OrderTerms terms;
    ASSERT_TRUE(t.bWorkers ? GetEffectiveWorkerOrderTerms(t.nKind, &terms)
                           : GetEffectiveMaterialOrderTerms(t.nKind, &terms));
    EXPECT_EQ(terms.nPrice, t.nPrice) << t.bWorkers << t.nKind;
    EXPECT_EQ(terms.nAmount, t.nAmount) << t.bWorkers << t.nKind;
    EXPECT_EQ(terms.nSeconds, t.nSeconds) << t.bWorkers << t.nKind;
  }
  OrderTerms none;
  EXPECT_FALSE(GetEffectiveWorkerOrderTerms(3, &none));
  EXPECT_FALSE(GetEffectiveMaterialOrderTerms(6, &none));

  // The workshop halves the workers' price with integer halving; the label shows what is charged.
  for (int32_t nModel : {200, 201})
    DefineModel(nModel, kHouseKindService);
  // Owning the workshop partnership (model 200) halves both price and time for workers. Kind 1
  // goes from 90000 to 45000 and from 7 seconds to 3, since 7 / 2 truncates to 3.
  AddOwnedPartnership(200);
  OrderTerms terms;
  ASSERT_TRUE(GetEffectiveWorkerOrderTerms(1, &terms));
  EXPECT_EQ(terms.nPrice, 45000);
  EXPECT_EQ(terms.nSeconds, 3);
  CBarMenuWorkers workers;
  ASSERT_TRUE(workers.Open(2));
  bool bLabelled = false;
  for (int32_t i = 0; i < workers.m_nLabelCount; ++i)
    bLabelled |= std::string(workers.m_Labels[i].szText) == "2 workers $45,000";
  EXPECT_TRUE(bLabelled);
  // The order is charged at the halved price.
  EXPECT_TRUE(g_Player.OrderWorkers(1));
  EXPECT_EQ(g_Player.m_nMoney, 1000000 - 45000);
  workers.Close();

  // Materials: the sawmill's partnership or a salvage yard of the player's.
  ASSERT_TRUE(GetEffectiveMaterialOrderTerms(1, &terms));
  EXPECT_EQ(terms.nPrice, 22500);
  // The sawmill partnership (model 201) halves kind 1 from 22500 to 11250.
  AddOwnedPartnership(201);
  ASSERT_TRUE(GetEffectiveMaterialOrderTerms(1, &terms));
  EXPECT_EQ(terms.nPrice, 11250);
  // With no partnerships left, a salvage yard placed as model 19 halves kind 5 from 250000 to
  // 125000.
  SetOwnedPartnerships({});
  DefineModel(19, kHouseKindService);
  PlacePlot(0, 19, 1, 0);
  ASSERT_TRUE(GetEffectiveMaterialOrderTerms(5, &terms));
  EXPECT_EQ(terms.nPrice, 125000);
}

// Each package is inert when its amount would pass a cap, its price is more than the money, or an
// order of its type is already running.
TEST_F(BarMenuResourcesTest, PackagesAreInertPastTheCapsWhileAnOrderRunsAndInTheTutorialTown) {
  using Inert = std::vector<bool>;
  // 97 workers: one and two more fit under 99, three do not.
  g_Player.m_nWorkers = 97;
  EXPECT_EQ(InertAfterOpening<CBarMenuWorkers>(2, 3005, 3007), (Inert{false, false, true}));
  g_Player.m_nWorkers = 0;
  g_Player.m_nMoney = 89999;
  // 89999 is one short of kind 1's 90000, so kinds 1 and 2 are inert and kind 0 (50000) is not.
  EXPECT_EQ(InertAfterOpening<CBarMenuWorkers>(2, 3005, 3007), (Inert{false, true, true}));
  g_Player.m_nMoney = 1000000;
  g_Player.m_Orders[kOrderWorkers].bActive = true;
  EXPECT_EQ(InertAfterOpening<CBarMenuWorkers>(2, 3005, 3007), (Inert{true, true, true}));

  // 999,899 materials: 100 more reach 999,999 exactly, 250 would pass it.
  g_Player.m_nMaterials = 999899;
  // 999899 + 100 is exactly 999999, which is allowed; 999899 + 250 is 1000149, so every larger
  // package is inert.
  EXPECT_EQ(InertAfterOpening<CBarMenuMaterials>(3, 3009, 3014), (Inert{false, true, true, true, true, true}));
  g_Player.m_nMaterials = 0;
  EXPECT_EQ(InertAfterOpening<CBarMenuMaterials>(3, 3009, 3014), (Inert{false, false, false, false, false, false}));
  g_Player.m_Orders[kOrderMaterials].bActive = true;
  EXPECT_EQ(InertAfterOpening<CBarMenuMaterials>(3, 3009, 3014), (Inert{true, true, true, true, true, true}));
  // The materials order is stopped again before the tutorial check, so a running order does not
  // affect it.
  g_Player.m_Orders[kOrderMaterials].bActive = false;

  // The tutorial town: only the first package, and no money button.
  g_Track = 1;
  g_nCurrentTown = 1;
  EXPECT_EQ(InertAfterOpening<CBarMenuMaterials>(3, 3009, 3014), (Inert{false, true, true, true, true, true}));
  CBarMenuMoney money;
  ASSERT_TRUE(money.Open(1));
  EXPECT_EQ(Ctrl(kConvertWorldPointsId), nullptr);
  EXPECT_EQ(Ctrl(kBuyWorldPointsId), nullptr);
  money.Close();
}

TEST_F(BarMenuResourcesTest, WorkerPackagesStandCloserInEnglishAndEachOrderHandsOverToItsProgressMenu) {
  const bool bWasEnglish = g_bLanguageIsEnglish;
  // Three worker packages are centred on 725 with a step of 116 in English and 141 otherwise. That
  // gives 609, 725 and 841 in English, and 584, 725 and 866 otherwise.
  for (const auto& [bEnglish, nStep] : {std::pair{true, 116}, std::pair{false, 141}}) {
    g_bLanguageIsEnglish = bEnglish;
    CBarMenuWorkers menu;
    ASSERT_TRUE(menu.Open(2));
    for (int32_t k = 0; k < 3; ++k)
      EXPECT_EQ(Ctrl(3005 + k)->m_nCentreX, 725 + (k - 1) * nStep) << bEnglish;
    menu.Close();
  }
  g_bLanguageIsEnglish = bWasEnglish;
  CBarMenuMaterials materials;
  ASSERT_TRUE(materials.Open(3));
  EXPECT_EQ(Ctrl(3014)->m_nCentreX, 945);
  // The first material package costs 10000, starts the materials order and asks, through 43142,
  // for menu 7, the delivery menu.
  EXPECT_TRUE(materials.OnCommand(3009));
  EXPECT_EQ(g_Player.m_nMoney, 1000000 - 10000);
  EXPECT_TRUE(g_Player.m_Orders[kOrderMaterials].bActive);
  EXPECT_EQ(m_Bar.TakeCommands(), (Commands{{43142, 7}}));
  // A refused order asks for nothing.
  EXPECT_TRUE(materials.OnCommand(3010));
  EXPECT_TRUE(m_Bar.TakeCommands().empty());
  // 3015 is past the material packages, so the click is not taken.
  EXPECT_FALSE(materials.OnCommand(3015));
  materials.Close();

  CBarMenuWorkers workers;
  ASSERT_TRUE(workers.Open(2));
  // The third worker package orders 3 workers and hands over to menu 6, the hiring menu.
  EXPECT_TRUE(workers.OnCommand(3007));
  EXPECT_EQ(g_Player.m_Orders[kOrderWorkers].nAmount, 3);
  EXPECT_EQ(m_Bar.TakeCommands(), (Commands{{43142, 6}}));
  workers.Close();
}

// With exactly the cost in points, only the convert button shows, at x 102, and its label fills
// both fields of the convert string.
TEST_F(BarMenuResourcesTest, ConvertingTakesExactlyItsCostAndLeavesTheBuyButtonBehind) {
  g_FeatureMgr.m_nWorldPointsConvertCost = 100;
  g_FeatureMgr.m_nWorldPointsConvertCash = 50000;
  g_CurrentUser.WorldPoints = 100;
  g_Player.m_nMoney = 1000;
  CBarMenuMoney menu;
  ASSERT_TRUE(menu.Open(1));
  ASSERT_NE(Ctrl(kConvertWorldPointsId), nullptr);
  EXPECT_EQ(Ctrl(kConvertWorldPointsId)->m_nCentreX, 102);
  EXPECT_EQ(std::string(menu.m_Labels[0].szText), "100 for $50,000");
  EXPECT_EQ(Ctrl(kBuyWorldPointsId), nullptr);

  EXPECT_TRUE(menu.OnCommand(kConvertWorldPointsId));
  // A conversion spends the cost, adds the cash and counts it in the stats and the level
  // analytics. It marks the user block dirty, spawns one resource splash and asks the bar to
  // reopen the menu.
  EXPECT_EQ(g_CurrentUser.WorldPoints, 0);
  EXPECT_EQ(g_Player.m_nMoney, 51000);
  EXPECT_EQ(Stat(kStatMoneyEarned), 50000);
  EXPECT_EQ(Stat(kStatWorldPointConversions), 1);
  EXPECT_EQ(g_LevelAnalytics.nWorldPointsSpent, 100);
  EXPECT_EQ(g_LevelAnalytics.nWorldPointConversions, 1);
  EXPECT_EQ(g_CurrentUser.UserBlockDirty, 1);
  EXPECT_EQ(g_ResourceSplashCalls, (std::vector<std::string>{"SpawnResourceSplash 145 1"}));
  EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested);
  // After the rebuild, 0 points no longer cover the cost, so the convert button is gone and the
  // buy button takes its place.
  ASSERT_TRUE(menu.Rebuild());
  EXPECT_EQ(Ctrl(kConvertWorldPointsId), nullptr);
  ASSERT_NE(Ctrl(kBuyWorldPointsId), nullptr);

  // The store: one play-state update, the store's command through the queue, and the click is not the bar's.
  const int32_t nUpdates = m_Play.m_nUpdateCalls;
  // The buy button returns false: the bar does not take the click, but the play state is updated
  // once and the store command is queued.
  EXPECT_FALSE(menu.OnCommand(kBuyWorldPointsId));
  EXPECT_EQ(m_Play.m_nUpdateCalls, nUpdates + 1);
  EXPECT_EQ(m_Bar.TakeCommands(), (Commands{{kCmdWorldPointsStore, 0}}));
  menu.Close();
}

TEST_F(BarMenuResourcesTest, AConversionWhoseCashWouldPassTheMoneyCapTakesNothing) {
  g_FeatureMgr.m_nWorldPointsConvertCost = 100;
  g_FeatureMgr.m_nWorldPointsConvertCash = 50000;
  g_CurrentUser.WorldPoints = 500;
  // At the cap, and at 49999 below it, 50000 more would pass kMaxMoney. Nothing changes, no splash
  // is spawned and no conversion is counted, though the menu is still asked to reopen.
  for (int32_t nMoney : {kMaxMoney, kMaxMoney - 49999}) {
    g_Player.m_nMoney = nMoney;
    g_Bar.m_Holder.bReopenRequested = false;
    CBarMenuMoney menu;
    ASSERT_TRUE(menu.Open(1));
    EXPECT_TRUE(menu.OnCommand(kConvertWorldPointsId));
    EXPECT_EQ(g_CurrentUser.WorldPoints, 500) << nMoney;
    EXPECT_EQ(g_Player.m_nMoney, nMoney);
    EXPECT_EQ(Stat(kStatWorldPointConversions), 0);
    EXPECT_TRUE(g_ResourceSplashCalls.empty());
    EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested);
    menu.Close();
  }
  // Cash that just fits is converted up to the cap.
  g_Player.m_nMoney = kMaxMoney - 50000;
  CBarMenuMoney menu;
  ASSERT_TRUE(menu.Open(1));
  EXPECT_TRUE(menu.OnCommand(kConvertWorldPointsId));
  EXPECT_EQ(g_Player.m_nMoney, kMaxMoney);
  EXPECT_EQ(g_CurrentUser.WorldPoints, 400);
  menu.Close();
}

TEST_F(BarMenuResourcesTest, APlotsHouseKindReadsABedroomCountThroughTheLevelsModels) {
  DefineModel(37, kHouseKindHouse);
  DefineModel(46, kHouseKindShop);
  // Bedroom slot 3 holds model 37, a house, so model 3 reads as a house through it. Model 37 is a
  // house itself, 46 is a shop, and model 4 has no bedroom model or kind, so it reads as none. A
  // null plot also reads as none.
  g_LevelMgr.m_BedroomModels[3] = 37;
  const struct {
    int32_t nModel, nKind;
  } kPlots[] = {{3, kHouseKindHouse}, {37, kHouseKindHouse}, {46, kHouseKindShop}, {4, kHouseKindNone}};
  for (const auto& p : kPlots) {
    PlotRecord& plot = PlacePlot(0, p.nModel, 1, 0);
    EXPECT_EQ(GetPlotHouseKind(&plot), p.nKind) << p.nModel;
  }
  EXPECT_EQ(GetPlotHouseKind(nullptr), kHouseKindNone);
}

TEST_F(BarMenuResourcesTest, TheGoalListMarksMetAndBonusGoalsAndSkipsHiddenOnes) {
  ASSERT_TRUE(AddBlankImageSet("GAME_BAR_ICONS_GOALS", 1, 4, 22, 22, 0xFF808080u));
  AddStrings(
      "[string]\nID=KIS_MONEY_1\nval=Now {$CurrentRentalIncome}\n"
      "[string]\nID=KIS_MONEY_2\nval=All {$PotentialRentalIncome}\n"
      "[string]\nID=KIS_GOAL_OPTIONAL\nval=(bonus)\n"
      "[string]\nID=KIS_MONEY_WORLD_GOAL_PREVIOUSLY_COMPLETED\nval= - done before\n");
  CKivText fonts;
  CKivText* pOldFonts = g_pTextFonts;
  g_pTextFonts = &fonts;
  // Each draw resets the goal manager, sets the bonus-earned flag, fills the goal slots and
  // records one draw of a fresh money menu.
  const auto Draw = [](std::initializer_list<CTextGoal*> goals, bool bBonusEarned) {
    g_GoalMgr.Reset();
    g_GoalMgr.m_bOptionalBonusEarned = bBonusEarned;
    for (CTextGoal* pGoal : goals)
      g_GoalMgr.m_apGoals[g_GoalMgr.m_nCount++] = pGoal;
    CRecordingMoneyMenu menu;
    EXPECT_TRUE(menu.DrawContents());
    return std::make_pair(menu.m_Icons, menu.m_Texts);
  };
  using Icons = std::vector<std::array<int32_t, 3>>;
  using Texts = std::vector<std::pair<std::string, int32_t>>;
  // Four goals shown (the hidden one does not count, the one without text does): top 9, step 25; a goal
  // whose text takes two lines pushes the next one 12 further down.
  auto [icons, texts] =
      Draw({new CTextGoal("Build 3 houses", "", true, false, false), new CTextGoal("Hidden", "", false, false, true),
            new CTextGoal("Earn $10,000 LONG", "", false, true, false),
            new CTextGoal("Own 2 parks (0 of 2)", "", true, true, false), new CTextGoal("", "", false, false, false)},
           false);
  // Four goals count (the concealed one is skipped, the empty one counts but draws nothing), so
  // the list uses the four-goal layout: top 9, step 25. Texts sit at 9, 34 and 34 + 25 + 12 = 71,
  // because "LONG" took two lines. Icons sit 7 below each text top. The met required goal gets
  // frame 2 at x 507, the unmet bonus frame 3, and the met bonus frame 4, both at x 511. Bonus
  // goals get " (bonus)" appended.
  EXPECT_EQ(icons, (Icons{{2, 507, 16}, {3, 511, 41}, {4, 511, 78}}));
  EXPECT_EQ(texts, (Texts{{"Build 3 houses", 9}, {"Earn $10,000 LONG (bonus)", 34}, {"Own 2 parks (0 of 2)", 71}}));

  // Bonus goals met in an earlier play show their short text and the fourth mark.
  std::tie(icons, texts) = Draw({new CTextGoal("Earn $10,000", "$10,000", false, true, false)}, true);
  // With the bonus earned earlier, a one-goal list (top 11) shows the short text plus " - done
  // before", with frame 4 at 11 + 7 = 18.
  EXPECT_EQ(icons, (Icons{{4, 511, 18}}));
  EXPECT_EQ(texts, (Texts{{"$10,000 - done before", 11}}));
  g_GoalMgr.Reset();
  // The test's font object is swapped back out before it goes out of scope.
  g_pTextFonts = pOldFonts;
}

TEST_F(BarMenuResourcesTest, TheGoalListTightensWithMoreGoals) {
  const struct {
    int32_t nGoals, nTop, nStep;
  } kLayouts[] = {{0, 6, 24}, {1, 11, 31}, {2, 11, 29}, {3, 11, 27}, {4, 9, 25}, {5, 6, 21}};
  // The list always spans 64 from its top, and the step shrinks as goals are added. Zero goals and
  // five goals share top 6.
  for (const auto& l : kLayouts) {
    const GoalListLayout layout = GetGoalListLayout(l.nGoals);
    EXPECT_EQ(layout.nTop, l.nTop) << l.nGoals;
    EXPECT_EQ(layout.nBottom, l.nTop + 64) << l.nGoals;
    EXPECT_EQ(layout.nStep, l.nStep) << l.nGoals;
  }
}

TEST_F(BarMenuResourcesTest, EachPartnershipReadsItsOwnBoughtFeature) {
  const struct {
    int32_t nModel, nFeature;
  } kOwners[] = {{200, 1}, {201, 2}, {202, 3}, {203, 4}, {207, 5}, {206, 6}, {204, 7}, {205, 0}, {19, 0}, {0, 0}};
  for (const auto& o : kOwners) {
    // All features are cleared first, so exactly one is set when the checks run.
    for (int32_t n = 0; n < kPurchasedFeatureCount; ++n)
      g_CurrentUser.PurchasedFeatures[n] = 0;
    EXPECT_FALSE(IsPartnershipOwned(o.nModel)) << o.nModel;
    g_CurrentUser.PurchasedFeatures[o.nFeature] = 1;
    EXPECT_TRUE(IsPartnershipOwned(o.nModel)) << o.nModel;
    for (const auto& other : kOwners) {
      if (other.nFeature != o.nFeature) {
        EXPECT_FALSE(IsPartnershipOwned(other.nModel)) << o.nModel << " " << other.nModel;
      }
    }
  }
}

TEST_F(BarMenuResourcesTest, AnOwnedPartnershipIsInertAndTheOthersLeadToTheirStorePages) {
  // Owning model 202 makes the third button, 4633, the only inert one. Buttons stand 116 apart
  // from x 265.
  SetOwnedPartnerships({202});
  CBarMenuPartnerships menu;
  ASSERT_TRUE(menu.Open(39));
  for (int32_t i = 0; i < kPartnershipCount; ++i) {
    const int32_t nId = 4631 + i;
    ASSERT_NE(Ctrl(nId), nullptr);
    EXPECT_EQ(Ctrl(nId)->m_nCentreX, 265 + 116 * i);
    EXPECT_EQ(IsInert(nId), nId == 4633) << nId;
  }
  const std::string sTalk = "[Worker_AlreadyHaveParternship]\ntext1=Got that one already.\n";
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalk.data(), sTalk.size()));
  // Clicking the inert button has the worker speak its topic.
  EXPECT_TRUE(menu.OnDisabledClick(4633));
  EXPECT_STREQ(g_Worker.m_szTopic, "Worker_AlreadyHaveParternship");

  const int32_t nUpdates = m_Play.m_nUpdateCalls;
  // Unlike the world-points store button, the fifth partnership button returns true. It updates
  // the play state once and queues the store command for model 207.
  EXPECT_TRUE(menu.OnCommand(4635));
  EXPECT_EQ(m_Play.m_nUpdateCalls, nUpdates + 1);
  EXPECT_EQ(m_Bar.TakeCommands(), (Commands{{kCmdPartnershipStore, 207}}));
  // An id the menu does not handle is not taken.
  EXPECT_FALSE(menu.OnCommand(4638));
  menu.Close();
}

TEST_F(BarMenuResourcesTest, TheDeliveryMenuMetersItsOrderAndAsksForTheBuyingMenuOnceItIsIn) {
  // A kind 0 materials order is started, so the delivery menu has a running order to meter.
  ASSERT_TRUE(g_Player.OrderMaterials(0));
  CBarMenuMaterialsDeliver menu;
  ASSERT_TRUE(menu.Open(7));
  CSprite* pMeter = g_Wap.m_pDynamicMgr->FindSpriteById(kMaterialsMeterId);
  ASSERT_NE(pMeter, nullptr);
  // The meter's y of 717 sits 22 below 695, and that offset is stored in the logic's game value.
  EXPECT_EQ(pMeter->m_nX, 631);
  EXPECT_EQ(pMeter->m_nY, 717);
  EXPECT_EQ(GetBarMeterTarget(pMeter), &g_Player.m_Orders[kOrderMaterials]);
  EXPECT_EQ(pMeter->m_pLogic->m_nGameValues[kBarOffsetGameValue], 717 - 695);

  menu.Update();
  // While the order is active, Update posts nothing; once it ends, Update asks for menu 3, the
  // materials buying menu.
  EXPECT_TRUE(m_Bar.TakeCommands().empty());
  g_Player.m_Orders[kOrderMaterials].bActive = false;
  menu.Update();
  EXPECT_EQ(m_Bar.TakeCommands(), (Commands{{43142, 3}}));
  menu.Close();
  // Closing the menu removes the meter sprite.
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindSpriteById(kMaterialsMeterId), nullptr);

  CBarMenuWorkersHire training;
  ASSERT_TRUE(training.Open(6));
  // With no worker order running, the first Update of the hiring menu already asks for menu 2. Its
  // meter exists as long as the menu is open.
  training.Update();
  EXPECT_EQ(m_Bar.TakeCommands(), (Commands{{43142, 2}}));
  EXPECT_NE(g_Wap.m_pDynamicMgr->FindSpriteById(kWorkersMeterId), nullptr);
  training.Close();
}

}  // namespace
}  // namespace kivtest
