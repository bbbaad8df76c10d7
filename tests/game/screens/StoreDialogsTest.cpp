// The store dialogs: rows from the catalogue, Buy buttons in fixed places, the close event once, Buy's result,
// input held while a purchase runs, and a purchase's outcome shown and granted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/Sprite.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreDialogs.h"
#include "game/screens/StoreMgr.h"
#include "platform/window/Window.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/AnalyticsSession.h"

namespace kivtest {
namespace {

// Nine items, three of each kind. Tier 3 is missing from both pack kinds, and the partnerships use
// Data 200, 201 and 204. Only the first world-points pack has DevDisplayName and Sticker.
constexpr const char* kCatalogue =
    "[WorldPoints]\nInternalName=WorldPointsPackTier1\nProductID=1001\nQuantity=2500\nPriceInCents=99\n"
    "DevDisplayName=Small\nSticker=21\n"
    "[WorldPoints]\nInternalName=WorldPointsPackTier2\nProductID=1002\nQuantity=7500\nPriceInCents=299\n"
    "[WorldPoints]\nInternalName=WorldPointsPackTier4\nProductID=1004\nQuantity=40000\nPriceInCents=999\n"
    "[Jumpstart]\nInternalName=JumpstartPackTier1\nProductID=1101\nQuantity=3\nPriceInCents=99\n"
    "[Jumpstart]\nInternalName=JumpstartPackTier2\nProductID=1102\nQuantity=10\nPriceInCents=299\n"
    "[Jumpstart]\nInternalName=JumpstartPackTier4\nProductID=1104\nQuantity=50\nPriceInCents=999\n"
    "[Partnership]\nInternalName=Workshop\nData=200\nPriceInCents=299\n"
    "[Partnership]\nInternalName=Sawmill\nData=201\nPriceInCents=299\n"
    "[Partnership]\nInternalName=Bank\nData=204\nPriceInCents=299\n";

class StoreDialogsTest : public ScreensTest {
protected:
  // Loads the catalogue and clears the user's purchases and world points. It points the purchase
  // hooks at m_Status, so a test sets a purchase's progress by assigning it. It swaps in the
  // string table and formatter, saving the old ones for TearDown.
  void SetUp() override {
    ScreensTest::SetUp();
    g_StoreMgr.RemoveAllItems();
    CKivInfo info;
    ASSERT_TRUE(info.ParseText(kCatalogue, static_cast<int32_t>(std::strlen(kCatalogue)), nullptr));
    ASSERT_EQ(g_StoreMgr.AddItemsFromInfo(info), 9);
    std::memset(g_CurrentUser.PurchasedFeatures, 0, sizeof(g_CurrentUser.PurchasedFeatures));
    g_CurrentUser.WorldPoints = 0;
    m_Status = {};
    // The lambdas capture this, so TearDown must null them before the fixture goes away.
    g_pfnGetStorePurchase = [this] { return m_Status; };
    g_pfnClearStorePurchase = [this] { m_Status = {}; };
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
    g_pTextInfo = &g_StringTableInfo;
    g_pLocalizer = &g_StringFormatter;
    // The stores open over the title.
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    // Level 3 is the value that shows as "Level" in the Buy event.
    g_nCurrentLevel = 3;
  }
  void TearDown() override {
    // Undoes SetUp's changes before the base teardown runs.
    g_pfnGetStorePurchase = nullptr;
    g_pfnClearStorePurchase = nullptr;
    g_StoreMgr.RemoveAllItems();
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    ScreensTest::TearDown();
  }
  // Null whenever the current state is not a store dialog, which includes once it has closed.
  CDialogStoreBaseState* Store() { return dynamic_cast<CDialogStoreBaseState*>(g_StateMgr.GetCurState()); }
  // The pane point a control is centred on; (-1, -1) when the dialog has no such control.
  std::pair<int32_t, int32_t> ButtonAt(int32_t nId) {
    CKivGuiCtrl* pCtrl = Store()->GetCtrlList().FindCtrl(nId);
    if (pCtrl == nullptr)
      return {-1, -1};
    int32_t x = 0, y = 0;
    // Converts the control's screen centre into pane coordinates, so the expected points do not
    // depend on where the pane sits.
    Store()->ScreenToPane(pCtrl->m_nCentreX, pCtrl->m_nCentreY, &x, &y);
    return {x, y};
  }
  // Runs frames until no store dialog is current (at most two seconds).
  bool RunUntilStoreClosed() {
    // Store() is read again on each frame, because closing changes the current state.
    for (int i = 0; i < 100 && Store() != nullptr; ++i)
      Frames(1);
    return Store() == nullptr;
  }
  void Command(int32_t nId, int32_t nParam = 0) {
    // Posts the command id as the message's first parameter, and Pump delivers it before this
    // returns.
    ASSERT_TRUE(m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_COMMAND, static_cast<uintptr_t>(nId), nParam));
    Pump();
  }
  int32_t CountEvents(const AnalyticsSession& session, const char* pszEvent) {
    int32_t n = 0;
    for (const auto& event : session.Events())
      n += event.sEvent == pszEvent ? 1 : 0;
    return n;
  }
  StorePurchaseStatus m_Status;
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
};

// The quantity and price rows close up when a tier is missing, while the Buy buttons stay on a
// fixed 80-pixel pitch.
TEST_F(StoreDialogsTest, PackRowsCloseUpWhileTheBuyButtonsKeepTheirPlaces) {
  const struct {
    int32_t nKind;
    int32_t nQuantityX;
    int32_t nPriceDy;
    int32_t nBuyX;
    const char* pszFirstQuantity;
  } cases[] = {{kDialogStoreWorldPoints, 138, 11, 535, "+2,500"}, {kDialogStoreJumpstarts, 90, 12, 509, "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nKind);
    ASSERT_TRUE(PushDialogOfKind(c.nKind, 1, 1));
    ASSERT_TRUE(RunUntilInteractive());
    // Tiers 1, 2 and 4: three rows at 110, 190 and 270, each a quantity and a price.
    ASSERT_EQ(g_DialogParams.nTextCount, 6);
    EXPECT_STREQ(g_DialogParams.texts[0].szText, c.pszFirstQuantity);
    EXPECT_STREQ(g_DialogParams.texts[5].szText, "$9.99");
    for (int32_t r = 0; r < 3; ++r) {
      EXPECT_EQ(g_DialogParams.texts[2 * r].rc.nLeft, c.nQuantityX);
      // Row r sits at 110 + 80r, so tier 4 is the third row at 270, not the fourth.
      EXPECT_EQ(g_DialogParams.texts[2 * r].rc.nTop, 110 + 80 * r);
      EXPECT_EQ(g_DialogParams.texts[2 * r + 1].rc.nTop, 110 + 80 * r + c.nPriceDy);
    }
    for (int32_t n = 0; n < 5; ++n)
      EXPECT_EQ(ButtonAt(kStoreBuyFirstId + n), std::make_pair(c.nBuyX, 132 + 80 * n)) << n;
    // Buy of the missing tier 3 does nothing.
    Command(kStoreBuyFirstId + 2);
    Frames(3);
    ASSERT_NE(Store(), nullptr);
    EXPECT_TRUE(Store()->IsInteractive());
    Command(53105);
    ASSERT_TRUE(RunUntilStoreClosed());
    // Closing delivers a command carrying both 53000, the stores' default result in the factory
    // table, and the 53105 that was pressed.
    EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 53000, 53105));
  }
}

// The partnership rows are 69 apart. The owned workshop shows a green "Owned!" and loses its Buy
// button, while the other buttons keep their places even where no item exists.
TEST_F(StoreDialogsTest, AnOwnedPartnershipShowsOwnedAndHasNoBuyButton) {
  g_CurrentUser.PurchasedFeatures[1] = 1;  // the workshop
  ASSERT_TRUE(PushDialogOfKind(kDialogStorePartnerships, 1, 1));
  ASSERT_TRUE(RunUntilInteractive());
  ASSERT_EQ(g_DialogParams.nTextCount, 3);
  EXPECT_STREQ(g_DialogParams.texts[0].szText, "Owned!");
  EXPECT_EQ(g_DialogParams.texts[0].layout.m_nColor, 0x00FF00);
  EXPECT_EQ(g_DialogParams.texts[0].rc.nTop, 118);
  EXPECT_STREQ(g_DialogParams.texts[1].szText, "$2.99");
  EXPECT_EQ(g_DialogParams.texts[1].rc.nTop, 188);
  EXPECT_EQ(g_DialogParams.texts[2].rc.nTop, 258);  // the bank, after the rows without items
  EXPECT_EQ(ButtonAt(kStoreBuyFirstId), std::make_pair(-1, -1));
  EXPECT_EQ(ButtonAt(kStoreBuyFirstId + 1), std::make_pair(595, 132 + 69));
  // 132 + 69 × 6 = 546.
  EXPECT_EQ(ButtonAt(kStoreBuyFirstId + 6), std::make_pair(595, 132 + 69 * 6));
  EXPECT_EQ(ButtonAt(kStoreBuyFirstId + 2), std::make_pair(595, 132 + 69 * 2));  // no item, the button stays
}

// Types 199, 205 and 208 have no partnership in the catalogue, so the dialog refuses to open for
// them. Sawmill (201) opens.
TEST_F(StoreDialogsTest, TheSinglePartnershipDialogRefusesTypesWithoutAPartnership) {
  for (int32_t nType : {199, 205, 208})
    EXPECT_FALSE(PushStorePartnershipsSingleDialog(nType)) << nType;
  ASSERT_TRUE(PushStorePartnershipsSingleDialog(201));
  ASSERT_TRUE(RunUntilInteractive());
  EXPECT_STREQ(Store()->GetStoreName(), "Sawmill");
  EXPECT_EQ(g_DialogParams.nCleanFrame, 2);
  EXPECT_EQ(g_DialogParams.nPaneFrame, 0);
  ASSERT_EQ(g_DialogParams.nTextCount, 1);
  EXPECT_EQ(g_DialogParams.texts[0].layout.m_nColor, 0xD80000);
}

// Two close commands and a direct Close must still send only one close event. A second store is
// then opened to check that Buy closes it with the chosen item.
TEST_F(StoreDialogsTest, ClosingTwiceSendsOneCloseEventAndBuyClosesWithTheItem) {
  AnalyticsSession session;
  ASSERT_TRUE(session.IsStarted());
  ASSERT_TRUE(PushDialogOfKind(kDialogStoreWorldPoints, 1, 1));
  ASSERT_TRUE(RunUntilInteractive());
  EXPECT_EQ(CountEvents(session, "StoreDialogOpen"), 1);
  Command(53105);
  Command(53105);
  Store()->Close(53105);
  ASSERT_TRUE(RunUntilStoreClosed());
  EXPECT_EQ(CountEvents(session, "StoreDialogClose"), 1);

  ASSERT_TRUE(PushDialogOfKind(kDialogStoreWorldPoints, 1, 1));
  ASSERT_TRUE(RunUntilInteractive());
  Command(kStoreBuyFirstId + 1);
  ASSERT_TRUE(RunUntilStoreClosed());
  const CStoreItem* pTier2 = FindStoreItemByName("WorldPointsPackTier2");
  // The buy command's parameter is the item's number, which must map back to the same item.
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, kCmdStoreBuy, g_StoreMgr.GetItemNumber(pTier2)));
  EXPECT_EQ(g_StoreMgr.GetItemByNumber(g_StoreMgr.GetItemNumber(pTier2)), pTier2);
  // The bought pack's quantity is left for the purchase to grant.
  EXPECT_EQ(g_nStoreWorldPointsQuantity, 7500);
  ASSERT_EQ(CountEvents(session, "StoreDialogBuy"), 1);
  for (const auto& event : session.Events()) {
    if (event.sEvent != "StoreDialogBuy")
      continue;
    // The price went through a float, so 2.99 carries its float rounding into the double. Tier 2
    // has no DevDisplayName, hence the placeholder name.
    EXPECT_EQ(event.sParams,
              "{\"Level\":3,\"Price\":2.9900000095367432,\"Quantity\":7500,\"OnSale\":false,\"Consumable\":true,"
              "\"Category\":\"WorldPoints\",\"ItemName\":\"MISSING DISPLAY NAME!\",\"ProductID\":\"1002\"}");
  }
}

TEST_F(StoreDialogsTest, EveryInputIsSwallowedWhileAPurchaseRuns) {
  ASSERT_TRUE(PushDialogOfKind(kDialogStoreJumpstarts, 1, 1));
  ASSERT_TRUE(RunUntilInteractive());
  const auto close = ButtonAt(53105);
  int32_t sx = 0, sy = 0;
  // Click takes screen coordinates, so the close button's pane point is converted back.
  Store()->PaneToScreen(close.first, close.second, &sx, &sy);
  // Each of the two running flags, taken alone, must make the dialog swallow both Escape and a
  // click on Close.
  for (const StorePurchaseStatus running : {StorePurchaseStatus{true, false}, StorePurchaseStatus{false, true}}) {
    m_Status = running;
    // OnKeyDown returns true, which means it took the key while the dialog stayed open.
    EXPECT_TRUE(Store()->OnKeyDown(plat::VK_ESCAPE, 0));
    Click(sx, sy);
    Frames(3);
    ASSERT_NE(Store(), nullptr);
    EXPECT_TRUE(Store()->IsInteractive());
  }
  m_Status = {};
  Click(sx, sy);
  Frames(1);
  ASSERT_TRUE(RunUntilStoreClosed());
  // Once the status is clear, the same click closes the dialog with the close button as the last
  // dialog button.
  EXPECT_EQ(g_LastDialogButton, 53105);
}

// A finished, successful purchase replaces the rows with the success strings and grants the
// quantity. OK then closes the dialog without the close event a plain close sends.
TEST_F(StoreDialogsTest, ASucceededPurchaseIsShownGrantedAndClosesWithoutACloseEvent) {
  GameTest::AddStrings(
      "[string]\nID=KIS_BILLING_WQJ_TRANSACTION_SUCCESS_HEADER\nval=Thanks\n"
      "[string]\nID=KIS_BILLING_WQJ_TRANSACTION_SUCCESS_BODY\nval=You bought {$ItemName}.\n");
  AnalyticsSession session;
  ASSERT_TRUE(PushDialogOfKind(kDialogStoreWorldPoints, 1, 1));
  ASSERT_TRUE(RunUntilInteractive());
  g_nStoreWorldPointsQuantity = 2500;
  // The last field names the tier 1 item, whose Quantity of 2500 matches the pending quantity set
  // just above.
  m_Status = {true, false, true, true, false, false, FindStoreItemByName("WorldPointsPackTier1")};
  Frames(2);
  EXPECT_TRUE(Store()->WasPurchaseShown());
  EXPECT_FALSE(m_Status.bFinished);  // the flags were cleared
  EXPECT_EQ(g_CurrentUser.WorldPoints, 2500);
  // The grant moves the pending 2500 into the user's world points and zeroes the pending amount,
  // so it is given only once.
  EXPECT_EQ(g_nStoreWorldPointsQuantity, 0);
  ASSERT_EQ(g_DialogParams.nTextCount, 2);
  EXPECT_STREQ(g_DialogParams.texts[0].szText, "Thanks");
  // {$ItemName} takes tier 1's DevDisplayName "Small".
  EXPECT_STREQ(g_DialogParams.texts[1].szText, "You bought Small.");
  EXPECT_EQ(ButtonAt(kStoreBuyFirstId), std::make_pair(-1, -1));
  // The generic pane is 410 high: OK keeps to its button band instead of hanging off its edge at 400.
  EXPECT_EQ(ButtonAt(53113), std::make_pair(250, 360));
  EXPECT_EQ(CountEvents(session, "Purchase"), 1);
  Command(53113);
  ASSERT_TRUE(RunUntilStoreClosed());
  EXPECT_EQ(CountEvents(session, "StoreDialogClose"), 0);
}

// A frame of the purchase kind (a game sprite kind of its own) carries bit 0 of its flags while a purchase runs;
// the plain sprites the dialogs make keep their flags.
class CPurchaseKindSprite : public CSprite {
public:
  CPurchaseKindSprite() : CSprite(1101, 0, nullptr) {}
  // The override makes MarkFramePurchaseRunning see this sprite as the purchase kind.
  int32_t GetType() const override { return kPurchaseFrameKind; }
};

// Only the purchase-kind frame gains bit 0, and only bit 0 changes: 0x10 becomes 0x11 and then
// 0x10 again. A plain sprite with the same flags is left as it was, and null is accepted without
// effect.
TEST(StoreFrameTest, OnlyAFrameOfThePurchaseKindCarriesTheRunningBit) {
  CPurchaseKindSprite frame;
  CSprite plain(1101, 0, nullptr);
  frame.SetWapFlags(0x10);
  plain.SetWapFlags(0x10);
  MarkFramePurchaseRunning(&frame, true);
  MarkFramePurchaseRunning(&plain, true);
  MarkFramePurchaseRunning(nullptr, true);
  EXPECT_EQ(frame.GetWapFlags(), 0x11u);
  EXPECT_EQ(plain.GetWapFlags(), 0x10u);
  MarkFramePurchaseRunning(&frame, false);
  EXPECT_EQ(frame.GetWapFlags(), 0x10u);
}

}  // namespace
}  // namespace kivtest
