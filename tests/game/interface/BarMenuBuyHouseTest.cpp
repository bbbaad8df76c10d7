// The buy-house menu: the step grows with the value, the offer starts at what the player can pay, rises only
// within the money and the cap, falls never to 999 or below, and Buy hands back to the plot's menu for free.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/BarMenuBuyHouse.h"
#include "game/play/PlayState.h"
#include "game/world/StructureRules.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {
namespace {

// The single model used for the house on sale.
constexpr int32_t kModel = 7;

class BarMenuBuyHouseTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    // The buttons get four-frame 76 by 64 sets. The offer number gets its own 12-frame 16 by 24
    // set, which it needs to be created.
    for (const char* pszSet : {"GAME_BAR_BUTTONS_INCREASE", "GAME_BAR_BUTTONS_DECREASE", "GAME_BAR_BUTTONS_BUY"})
      ASSERT_TRUE(AddBlankImageSet(pszSet, 1, 4, 76, 64, 0xFF808080u)) << pszSet;
    ASSERT_TRUE(AddBlankImageSet("GAME_BAR_NUMBERS_OFFER", 0, 12, 16, 24, 0xFFFFFFFFu));
    g_PlayGuiList.Reset();
    g_pPlayState = &m_Play;
    m_pEntry = &DefineModel(kModel, kHouseKindBuilding);
    // The last argument is 0, and Buy is later checked to leave nOwner at 0.
    m_pPlot = AddPlot(400, 300, kModel, 0);
    ASSERT_NE(m_pPlot, nullptr);
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
  }
  void TearDown() override {
    m_Menu.Close();
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  // Opens the menu on a house of the value with the money.
  void OpenWith(int32_t nValue, int32_t nMoney) {
    // Closing first means every call opens a fresh menu. The value is written to the model entry
    // and read back through GetHouseValue, so the plot's house really carries it.
    m_Menu.Close();
    m_pEntry->nValues[0] = nValue;
    ASSERT_EQ(GetHouseValue(&m_pPlot->House, 0), nValue);
    g_Player.m_nMoney = nMoney;
    ASSERT_TRUE(m_Menu.Open(17));
    ASSERT_NE(m_Menu.m_pOfferNumber, nullptr);
  }
  // The offer is read straight from the displayed number sprite's value.
  int32_t Offer() const { return m_Menu.m_pOfferNumber->m_nValue; }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  CBarMenuBuyHouse m_Menu;
  HouseData* m_pEntry = nullptr;
  PlotRecord* m_pPlot = nullptr;
};

TEST_F(BarMenuBuyHouseTest, TheStepGrowsWithTheValue) {
  // Thresholds: below 100000 the step is 1000, 100000 to 249999 gives 2500, 250000 to 499999 gives
  // 5000, and 500000 or more gives 10000.
  const std::pair<int32_t, int32_t> kCases[] = {{99999, 1000},  {100000, 2500}, {249999, 2500},
                                                {250000, 5000}, {499999, 5000}, {500000, 10000}};
  for (const auto& [nValue, nStep] : kCases)
    EXPECT_EQ(GetBuyHouseStep(nValue), nStep) << nValue;
}

TEST_F(BarMenuBuyHouseTest, TheOfferStartsAtWhatThePlayerCanPayAndRisesWithinTheMoney) {
  // With ample money, the offer starts at the value of 250000 with step 5000, and one increase
  // gives 255000.
  OpenWith(250000, 1000000);
  EXPECT_EQ(Offer(), 250000);
  EXPECT_EQ(m_Menu.m_nStep, 5000);
  for (int32_t nId : {kBuyHouseIncreaseId, kBuyHouseDecreaseId, kBuyHouseBuyId})
    EXPECT_NE(g_PlayGuiList.FindCtrl(nId), nullptr) << nId;
  EXPECT_TRUE(m_Menu.OnCommand(kBuyHouseIncreaseId));
  EXPECT_EQ(Offer(), 255000);

  // With 258000 money, the first increase reaches 255000. The next would be 260000, above the
  // money, so the offer stays.
  OpenWith(250000, 258000);
  EXPECT_TRUE(m_Menu.OnCommand(kBuyHouseIncreaseId));
  EXPECT_EQ(Offer(), 255000);
  EXPECT_TRUE(m_Menu.OnCommand(kBuyHouseIncreaseId));
  EXPECT_EQ(Offer(), 255000);

  // With money below the value, the offer starts at the 12000 the player has. The 1000 step for
  // 40000 would pass the money, so increase does nothing.
  OpenWith(40000, 12000);
  EXPECT_EQ(Offer(), 12000);
  EXPECT_TRUE(m_Menu.OnCommand(kBuyHouseIncreaseId));
  EXPECT_EQ(Offer(), 12000);
}

TEST_F(BarMenuBuyHouseTest, TheOfferNeverFallsTo999OrBelow) {
  const struct {
    int32_t nValue;
    int32_t nStart;
    int32_t nAfter;
  } kCases[] = {{150000, 3400, 3400}, {150000, 3500, 1000}, {40000, 1000, 1000}, {40000, 2000, 1000}};
  for (const auto& c : kCases) {
    OpenWith(c.nValue, 10000000);
    m_Menu.m_pOfferNumber->m_nValue = c.nStart;
    EXPECT_TRUE(m_Menu.OnCommand(kBuyHouseDecreaseId));
    EXPECT_EQ(Offer(), c.nAfter) << c.nStart;
  }
}

TEST_F(BarMenuBuyHouseTest, BuyOnlyReopensThePlotsMenu) {
  OpenWith(40000, 50000);
  m_Bar.TakeCommands();
  // Buy costs nothing and changes no owner; it only queues the one command that reopens the plot's
  // menu. Id 3373 is not handled.
  EXPECT_TRUE(m_Menu.OnCommand(kBuyHouseBuyId));
  EXPECT_EQ(g_Player.m_nMoney, 50000);
  EXPECT_EQ(m_pPlot->House.nOwner, 0);
  EXPECT_EQ(m_Bar.TakeCommands().size(), 1u);
  EXPECT_FALSE(m_Menu.OnCommand(3373));
  // Closed, the menu has no number and does nothing.
  m_Menu.Close();
  EXPECT_EQ(m_Menu.m_pOfferNumber, nullptr);
  EXPECT_FALSE(m_Menu.OnCommand(kBuyHouseIncreaseId));
}

TEST_F(BarMenuBuyHouseTest, ReopeningTheMenuShowsOneOfferNumber) {
  // Sprites flagged for deletion are not counted, so a pending removal does not look like a second
  // number.
  auto liveNumbers = [] {
    int32_t n = 0;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      n += p->GetId() == kBuyHouseNumberId && !p->HasWapFlags(kDynFlagDelete) ? 1 : 0;
    return n;
  };
  ASSERT_TRUE(m_Menu.Open(17));
  // A second Open without Close must replace the offer number, not add another.
  ASSERT_TRUE(m_Menu.Open(17));
  EXPECT_EQ(liveNumbers(), 1);
  m_Menu.Close();
  EXPECT_EQ(liveNumbers(), 0);
}

}  // namespace
}  // namespace kivtest
