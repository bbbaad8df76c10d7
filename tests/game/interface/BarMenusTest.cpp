// The bar menus' manager: money and world earnings at their caps, the kind table, switching and closing,
// the router of the bar's control ids, the holder's record and the deferred switch through the window queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/base/GameStats.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenus.h"
#include "game/play/GameApp.h"
#include "game/play/PlayState.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "online/LeanplumMgr.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowTypes.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/support/AnalyticsSession.h"

namespace kivtest {
namespace {

// Tests the bar menus' manager through a holder of its own and the bar's global holder. It covers
// money and world earnings with their caps and floors, the table of menu kinds and their makers,
// and switching and closing menus. It also covers the router of bar control ids, saving and
// restoring a holder, and deferred requests posted through a window system. Menus are CTestBarMenu
// instances installed for the listed types by ScopedTestBarMenus; their Live count and Log record
// opens, closes, deletes and commands, so the tests can check that no menu outlives a failure.
// SetUp and TearDown clear the player, the three stat sets, the map, the bar state and the test
// menus, and TearDown closes both holders, so each test starts with no menu open.
class BarMenusTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    g_Player.Reset();
    ClearStats(&g_GameStats);
    ClearStats(&g_LevelStats);
    ClearStats(&g_AwardStats);
    ResetMapMgr();
    ClearBarState();
    CTestBarMenu::ResetAll();
  }
  void TearDown() override {
    // Both holders are closed before the bar state is cleared, so a menu left open by a failed
    // check is deleted first.
    CloseBarMenu(&m_Holder);
    CloseBarMenu(&g_Bar.m_Holder);
    ClearBarState();
    ResetMapMgr();
    g_Player.Reset();
    CTestBarMenu::ResetAll();
    GameTest::TearDown();
  }
  // Money counters go to the game, level and award stats alike; this returns the game's count and
  // checks that the other two match it.
  static int32_t Counted(int32_t nWord) {
    const int32_t n = g_GameStats.m_anCounters[nWord];
    EXPECT_EQ(g_LevelStats.m_anCounters[nWord], n);
    EXPECT_EQ(g_AwardStats.m_anCounters[nWord], n);
    return n;
  }
  // 0 stands for an empty holder, matching type 0, which switches to no menu.
  static int32_t OpenType(const BarMenuHolder& holder) { return holder.pMenu != nullptr ? holder.pMenu->m_nType : 0; }

  BarMenuHolder m_Holder;
};

TEST_F(BarMenusTest, MoneyStopsAtItsCapAndCountsOnlyWhatMoved) {
  // Money caps at 99999999, so 99999990 + 100 stops there and counts only the 9 that moved. That 9
  // counts as earned money and, with bWorld on track 1, as world earnings too. Zero and negative
  // amounts change nothing, and track 2 adds money but no world earnings.
  const struct {
    int32_t nMoney;
    int32_t nAdd;
    bool bWorld;
    int32_t nTrack;
    int32_t nMoneyAfter;
    int32_t nEarned;
    int64_t nWorldAfter;
  } kCases[] = {
      {99999990, 100, false, 1, 99999999, 9, 0},
      {99999999, 5000, true, 1, 99999999, 0, 0},
      {500, 0, true, 1, 500, 0, 0},
      {500, -200, true, 1, 500, 0, 0},
      {500, 250, true, 1, 750, 250, 250},
      {99999990, 100, true, 1, 99999999, 9, 9},
      {500, 250, true, 2, 750, 250, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.nMoney << " + " << c.nAdd << " world " << c.bWorld << " track " << c.nTrack);
    g_Player.m_nMoney = c.nMoney;
    g_Track = c.nTrack;
    // World earnings and all three stat sets are cleared in each case, so the expected values
    // belong to that case alone.
    g_CurrentUser.WorldEarnings = 0;
    for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
      ClearStats(pStats);
    AddMoney(c.nAdd, c.bWorld);
    EXPECT_EQ(g_Player.m_nMoney, c.nMoneyAfter);
    EXPECT_EQ(Counted(kStatMoneyEarned), c.nEarned);
    EXPECT_EQ(g_CurrentUser.WorldEarnings, c.nWorldAfter);
  }
}

TEST_F(BarMenusTest, SpendingTakesAtMostTheMoneyAndRefusesNegativeAmounts) {
  // Spending the whole balance is allowed and leaves 0. One more than the balance, or a negative
  // amount, is refused and leaves both the money and the spent counter unchanged.
  const struct {
    int32_t nMoney;
    int32_t nSpend;
    bool bTaken;
    int32_t nMoneyAfter;
  } kCases[] = {{1000, 1000, true, 0}, {1000, 400, true, 600}, {1000, 1001, false, 1000}, {1000, -50, false, 1000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.nMoney << " - " << c.nSpend);
    g_Player.m_nMoney = c.nMoney;
    for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
      ClearStats(pStats);
    EXPECT_EQ(SpendMoney(c.nSpend), c.bTaken);
    EXPECT_EQ(g_Player.m_nMoney, c.nMoneyAfter);
    EXPECT_EQ(Counted(kStatMoneySpent), c.bTaken ? c.nSpend : 0);
  }
}

TEST_F(BarMenusTest, WorldEarningsStayWithinTheirRangeOnTrackOneOnly) {
  // World earnings cap at 999999999999, and a negative amount floors them at 0 (100 - 250 gives
  // 0). Any track other than 1 leaves them as they were.
  const struct {
    int32_t nTrack;
    int64_t nBefore;
    int64_t nAdd;
    int64_t nAfter;
  } kCases[] = {
      {1, 999999999990LL, 100, 999999999999LL},
      {1, 999999999999LL, 1, 999999999999LL},
      {1, 100, -250, 0},
      {1, 100, 50, 150},
      {0, 100, 50, 100},
      {2, 999999999990LL, 100, 999999999990LL},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "track " << c.nTrack << ": " << c.nBefore << " + " << c.nAdd);
    g_Track = c.nTrack;
    g_CurrentUser.WorldEarnings = c.nBefore;
    AddWorldEarnings(c.nAdd);
    EXPECT_EQ(g_CurrentUser.WorldEarnings, c.nAfter);
  }
}

TEST_F(BarMenusTest, SpendingWorldPointsNeverGoesBelowZeroAndMarksTheUserBlock) {
  // The balance floors at 0 (250 - 1000 gives 0), and a negative amount does not raise it past
  // kMaxWorldPoints. Every call marks the user block dirty, even one that changes nothing.
  const struct {
    int32_t nBefore;
    int32_t nSpend;
    int32_t nAfter;
  } kCases[] = {{250, 40, 210}, {250, 250, 0}, {250, 1000, 0}, {kMaxWorldPoints, -5, kMaxWorldPoints}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.nBefore << " - " << c.nSpend);
    g_CurrentUser.WorldPoints = c.nBefore;
    g_CurrentUser.UserBlockDirty = 0;
    SpendWorldPoints(c.nSpend);
    EXPECT_EQ(g_CurrentUser.WorldPoints, c.nAfter);
    EXPECT_EQ(g_CurrentUser.UserBlockDirty, 1);
  }
}

TEST_F(BarMenusTest, TheKindTableHoldsTheTwentyThreeTypesAndOnlyThoseMakeMenus) {
  int32_t nCount = 0;
  const BarMenuKindRow* pRows = GetBarMenuKindRows(&nCount);
  ASSERT_EQ(nCount, 23);
  // The rows are in ascending type order, so row i is checked against the i-th type here.
  const int32_t kTypes[] = {1, 2, 3, 6, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 26, 27, 28, 35, 36, 38, 39};
  for (int32_t i = 0; i < nCount; ++i)
    EXPECT_EQ(pRows[i].nType, kTypes[i]);
  EXPECT_STREQ(FindBarMenuKindRow(28)->pszPlateSuffix, "BUILDING");
  EXPECT_EQ(FindBarMenuKindRow(36)->nTab, 8);
  EXPECT_EQ(FindBarMenuKindRow(39)->nTab, 5);

  // Only type 13 gets the test menu. Types with no row in the table give no menu whatever is
  // installed.
  ScopedTestBarMenus kinds({13});
  for (int32_t nType : {0, 4, 14, 29, 37, 40, -1})
    EXPECT_EQ(CreateBarMenu(nType), nullptr) << nType;
  // A row without a built kind answers nothing until one is put in.
  const BarMenuMaker pfnPark = SetBarMenuMaker(26, nullptr);
  EXPECT_EQ(CreateBarMenu(26), nullptr);
  SetBarMenuMaker(26, pfnPark);
  // CreateBarMenu does not open the menu, so its m_nType is still 0.
  std::unique_ptr<CBarMenuBase> pMenu(CreateBarMenu(13));
  ASSERT_NE(pMenu, nullptr);
  EXPECT_EQ(pMenu->m_nType, 0);
  // SetBarMenuMaker returns the maker it replaces: the test maker when it is removed, then nullptr
  // when it is put back into the emptied row.
  EXPECT_EQ(SetBarMenuMaker(13, nullptr), &CTestBarMenu::Make);
  EXPECT_EQ(CreateBarMenu(13), nullptr);
  EXPECT_EQ(SetBarMenuMaker(13, &CTestBarMenu::Make), nullptr);
}

TEST_F(BarMenusTest, SwitchingReplacesTheMenuAndAFailedOpenLeavesTheHolderEmpty) {
  // Live counts the test menus in existence; switching deletes the old menu, so the count stays 1.
  ScopedTestBarMenus kinds({1, 13});
  ASSERT_TRUE(SwitchBarMenu(&m_Holder, 13));
  ASSERT_EQ(OpenType(m_Holder), 13);
  EXPECT_EQ(CTestBarMenu::Live(), 1);

  ASSERT_TRUE(SwitchBarMenu(&m_Holder, 1));
  EXPECT_EQ(OpenType(m_Holder), 1);
  EXPECT_EQ(CTestBarMenu::Live(), 1);

  // A type without a menu: the old one is already gone.
  EXPECT_FALSE(SwitchBarMenu(&m_Holder, 26));
  EXPECT_EQ(m_Holder.pMenu, nullptr);
  EXPECT_EQ(CTestBarMenu::Live(), 0);

  // A failure while the new menu creates its buttons or its meter deletes that menu too, and the
  // holder ends empty.
  CTestBarMenu::Setup().bFailCreateButtons = true;
  EXPECT_FALSE(SwitchBarMenu(&m_Holder, 13));
  EXPECT_EQ(m_Holder.pMenu, nullptr);
  EXPECT_EQ(CTestBarMenu::Live(), 0);
  CTestBarMenu::Setup().bFailCreateButtons = false;
  CTestBarMenu::Setup().bFailCreateMeter = true;
  EXPECT_FALSE(SwitchBarMenu(&m_Holder, 13));
  EXPECT_EQ(CTestBarMenu::Live(), 0);
  CTestBarMenu::Setup().bFailCreateMeter = false;

  ASSERT_TRUE(SwitchBarMenu(&m_Holder, 13));
  // Type 0 asks for no menu, so it closes the open one and still reports success.
  EXPECT_TRUE(SwitchBarMenu(&m_Holder, 0));
  EXPECT_EQ(m_Holder.pMenu, nullptr);
  EXPECT_EQ(CTestBarMenu::Live(), 0);
}

TEST_F(BarMenusTest, ClosingEmptiesTheHolderAndMakesItActive) {
  ScopedTestBarMenus kinds({13});
  ASSERT_TRUE(SwitchBarMenu(&m_Holder, 13));
  // The request flag and the last command are set so the close can be seen to reset them.
  m_Holder.bReopenRequested = true;
  m_Holder.nLastCommand = 3027;
  EXPECT_TRUE(CloseBarMenu(&m_Holder));
  EXPECT_TRUE(m_Holder.bActive);
  EXPECT_FALSE(m_Holder.bReopenRequested);
  EXPECT_EQ(m_Holder.nLastCommand, 0);
  EXPECT_EQ(m_Holder.pMenu, nullptr);
  EXPECT_EQ(CTestBarMenu::Live(), 0);
}

TEST_F(BarMenusTest, TheRouterSwitchesTabsAndHandsOtherBarIdsToTheMenu) {
  // The tab types and 13 get test menus; each case starts from 13, so a tab switch shows as a
  // change of type.
  ScopedTestBarMenus kinds({1, 2, 3, 6, 7, 13, 39});
  // One plot is put on the map so that selecting plot 0 is valid and the router's clearing of the
  // selection to -1 shows.
  PlotRecord* pPlot = &g_Plots[0];
  g_MapMgr.m_nPlots = 1;
  pPlot->nPlot = 0;
  // 3000 opens type 1. 3001 opens 2, or 6 while a workers order is active, and 3002 opens 3, or 7
  // while a materials order is active; each of these clears the selection. 3004 opens 39 and keeps
  // the selection. 3003 takes no tab and goes to the open menu, which does not handle it; 6000 and
  // 2999 reach nothing.
  const struct {
    int32_t nId;
    bool bWorkersTraining;
    bool bMaterialsComing;
    bool bHandled;
    int32_t nTypeAfter;
    bool bSelectionKept;
  } kCases[] = {
      {3000, false, false, true, 1, false},  {3001, false, false, true, 2, false},
      {3001, true, false, true, 6, false},   {3002, false, false, true, 3, false},
      {3002, false, true, true, 7, false},   {3004, false, false, true, 39, true},
      {3003, false, false, false, 13, true}, {6000, false, false, false, 13, true},
      {2999, false, false, false, 13, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "id " << c.nId);
    ASSERT_TRUE(SwitchBarMenu(&m_Holder, 13));
    g_MapMgr.m_nSelectedPlot = 0;
    g_Player.m_Orders[kOrderWorkers].bActive = c.bWorkersTraining;
    g_Player.m_Orders[kOrderMaterials].bActive = c.bMaterialsComing;
    CTestBarMenu::Log().clear();
    EXPECT_EQ(HandleBarCommand(c.nId, &m_Holder), c.bHandled);
    EXPECT_EQ(OpenType(m_Holder), c.nTypeAfter);
    EXPECT_EQ(g_MapMgr.m_nSelectedPlot, c.bSelectionKept ? 0 : -1);
    // Only ids of the bar's range that no tab takes reach the open menu.
    const bool bReachedMenu = !CTestBarMenu::Log().empty() && CTestBarMenu::Log().front() == "command 3003";
    EXPECT_EQ(bReachedMenu, c.nId == 3003);
  }
  // The menu decides what its ids do.
  CTestBarMenu::Setup().Buttons = {{3005, 0, 0, "Buy"}};
  ASSERT_TRUE(SwitchBarMenu(&m_Holder, 13));
  EXPECT_TRUE(HandleBarCommand(3005, &m_Holder));
  CloseBarMenu(&m_Holder);
  EXPECT_FALSE(HandleBarCommand(3005, &m_Holder));
}

TEST_F(BarMenusTest, ThePartnershipsTabIsReportedOnlyWithAPlayState) {
  ScopedTestBarMenus kinds({39});
  // The session collects the analytics events sent while it lives.
  kivtest::AnalyticsSession session;
  ASSERT_TRUE(session.IsStarted());
  auto Reported = [&session] {
    int32_t n = 0;
    for (const auto& event : session.Events())
      n += event.sEvent == "PartnershipTabClicked" ? 1 : 0;
    return n;
  };
  // With no play state the tab still opens but no event is sent; with one, exactly one
  // PartnershipTabClicked event is sent.
  ASSERT_TRUE(HandleBarCommand(3004, &m_Holder));
  EXPECT_EQ(Reported(), 0);
  CPlayState play;
  g_pPlayState = &play;
  ASSERT_TRUE(HandleBarCommand(3004, &m_Holder));
  g_pPlayState = nullptr;
  EXPECT_EQ(Reported(), 1);
  EXPECT_EQ(OpenType(m_Holder), 39);
}

TEST_F(BarMenusTest, TheHolderRecordReopensAFreshMenuOfItsType) {
  ScopedTestBarMenus kinds({13});
  ASSERT_TRUE(SwitchBarMenu(&m_Holder, 13));
  // bActive, the last command and a hover id are set so the record can be seen to carry the first
  // two but not the menu's hover id.
  m_Holder.bActive = true;
  m_Holder.nLastCommand = 3027;
  m_Holder.pMenu->m_nHoveredId = 3025;
  uint8_t block[64] = {};
  // With a menu open the record is 20 bytes, compared byte for byte below.
  uint8_t* pEnd = SaveBarMenu(block, &m_Holder);
  ASSERT_EQ(pEnd - block, 20);
  const uint8_t kExpected[20] = {1, 0, 0, 0, 0, 0, 0, 0, 0xD3, 0x0B, 0, 0, 13, 0, 0, 0, 13, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(block, pEnd), std::vector<uint8_t>(std::begin(kExpected), std::end(kExpected)));

  // The load replaces what the holder had open.
  BarMenuHolder restored;
  // The target holder already has a menu, which the restore has to delete.
  ASSERT_TRUE(SwitchBarMenu(&restored, 13));
  CTestBarMenu::Log().clear();
  EXPECT_EQ(RestoreBarMenu(block, pEnd, &restored), pEnd);
  ASSERT_NE(restored.pMenu, nullptr);
  EXPECT_EQ(restored.pMenu->m_nType, 13);
  EXPECT_EQ(restored.pMenu->m_nHoveredId, 0);
  EXPECT_TRUE(restored.bActive);
  EXPECT_EQ(restored.nLastCommand, 3027);
  // The old menu, then the object that carried the record, then the fresh one opens (closing itself first).
  EXPECT_EQ(CTestBarMenu::Log(), (std::vector<std::string>{"close", "delete", "close", "delete", "open 13", "close"}));
  // Two menus are alive: the one still in m_Holder and the restored one.
  EXPECT_EQ(CTestBarMenu::Live(), 2);
  CloseBarMenu(&restored);

  // Without a menu the record is the four values.
  CloseBarMenu(&m_Holder);
  EXPECT_EQ(SaveBarMenu(block, &m_Holder) - block, 16);
  // Given a null block, SaveBarMenu writes nothing and returns nullptr.
  EXPECT_EQ(SaveBarMenu(nullptr, &m_Holder), nullptr);
}

TEST_F(BarMenusTest, ABadHolderRecordFailsAndLeavesNoMenu) {
  ScopedTestBarMenus kinds({13});
  // Builds a record for nType, cut or padded to nSize bytes. A good one is 20 bytes and the holder
  // part alone is 16, so sizes 15 and 19 each fall short.
  auto Record = [](int32_t nType, size_t nSize) {
    std::vector<uint8_t> bytes = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(nType) >> (8 * i)));
    bytes.insert(bytes.end(), bytes.end() - 4, bytes.end());
    bytes.resize(nSize);
    return bytes;
  };
  const struct {
    const char* pszName;
    std::vector<uint8_t> bytes;
  } kCases[] = {
      {"empty", {}},
      {"short holder", Record(13, 15)},
      {"short menu record", Record(13, 19)},
      {"type without a kind", Record(26, 20)},
      {"type outside the table", Record(77, 20)},
      {"negative type", Record(-3, 20)},
  };
  // Every row has its kind by now: the park's row is emptied for the cases.
  const BarMenuMaker pfnPark = SetBarMenuMaker(26, nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszName);
    BarMenuHolder holder;
    // Each holder starts with a menu open, so the checks show that a failed restore also deletes
    // what was open.
    ASSERT_TRUE(SwitchBarMenu(&holder, 13));
    const uint8_t* p = c.bytes.data();
    EXPECT_EQ(RestoreBarMenu(p, p + c.bytes.size(), &holder), nullptr);
    EXPECT_EQ(holder.pMenu, nullptr);
    EXPECT_EQ(CTestBarMenu::Live(), 0);
  }
  SetBarMenuMaker(26, pfnPark);
  const std::vector<uint8_t> good = Record(13, 20);
  // A null start fails even with a valid end; the same good record then restores type 13 into
  // m_Holder.
  EXPECT_EQ(RestoreBarMenu(nullptr, good.data() + good.size(), &m_Holder), nullptr);
  EXPECT_EQ(RestoreBarMenu(good.data(), good.data() + good.size(), &m_Holder), good.data() + good.size());
  EXPECT_EQ(OpenType(m_Holder), 13);
}

TEST_F(BarMenusTest, ALaterRequestGoesThroughTheWindowQueueAndANowRequestSwitchesTheBar) {
  ScopedTestBarMenus kinds({13});
  // A window system named null, a class whose procedure passes everything to DefWindowProc, and a
  // window of that class become the game window, so posted messages can be read back.
  std::unique_ptr<plat::WindowSystem> pSystem = plat::CreateWindowSystem("null");
  ASSERT_NE(pSystem, nullptr);
  plat::SetActiveWindowSystem(pSystem.get());
  plat::WindowClass wc;
  wc.sClassName = "BarMenusTest";
  wc.pfnProc = [](uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) -> intptr_t {
    return plat::GetActiveWindowSystem()->DefWindowProc(hWnd, nMsg, wParam, lParam);
  };
  ASSERT_TRUE(pSystem->RegisterClass(wc));
  plat::WindowDesc desc;
  desc.sClassName = "BarMenusTest";
  desc.nWidth = 320;
  desc.nHeight = 240;
  // The game window's handle is saved here and put back at the end.
  const plat::WindowHandle hOld = g_GameWnd.m_hWnd;
  g_GameWnd.m_hWnd = pSystem->CreateWindow(desc);

  // A later request posts a WM_COMMAND carrying the type in lParam and leaves the bar's holder
  // alone; type 0 is posted the same way.
  EXPECT_TRUE(RequestBarMenu(13, true));
  EXPECT_TRUE(RequestBarMenu(0, true));
  EXPECT_EQ(g_Bar.m_Holder.pMenu, nullptr);
  std::vector<std::pair<uintptr_t, intptr_t>> posted;
  plat::WindowMessage msg;
  // Only WM_COMMAND messages are kept; anything else in the queue is skipped.
  while (pSystem->PeekMessage(msg))
    if (msg.nMsg == plat::WM_COMMAND)
      posted.emplace_back(msg.wParam, msg.lParam);
  EXPECT_EQ(posted, (std::vector<std::pair<uintptr_t, intptr_t>>{{43142, 13}, {43142, 0}}));

  // A now request switches the bar at once. Type 9 has no row in the kind table, so that request
  // fails and leaves the bar with no menu.
  EXPECT_TRUE(RequestBarMenu(13, false));
  EXPECT_EQ(GetOpenBarMenuType(), 13);
  EXPECT_FALSE(RequestBarMenu(9, false));
  EXPECT_EQ(GetOpenBarMenuType(), 0);

  g_GameWnd.m_hWnd = hOld;
  plat::SetActiveWindowSystem(nullptr);
  // Without a window nothing can be deferred.
  EXPECT_FALSE(RequestBarMenu(13, true));
}

}  // namespace
}  // namespace kivtest
