// The payment dialog as a player goes through a purchase: Pay, the steps with their texts and delays, the
// outcome, crediting once and closing; the restore dialog's address check; and the payment dialog's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/screens/Dialogs.h"
#include "game/screens/PaymentDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreDialogs.h"
#include "game/screens/StoreMgr.h"
#include "game/world/SoundCues.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/window/Window.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/GoldenImage.h"

namespace kivtest {
namespace {

// Drives the payment dialog through stubbed purchase hooks. The fixture points
// g_pfnGetStorePurchase, g_pfnClearStorePurchase and each g_PaymentFlow member at lambdas over its
// own fields, so a test steers the dialog by setting m_nState and m_Status and then running
// frames. The catalogue text loads two store items. Each test opens the dialog on one of them by
// name, clicks or presses keys, and checks the last dialog text, the controls present and the hook
// call counters. A second fixture does the same for the restore dialog through g_RestoreFlow,
// covering its address check and result texts, and both fixtures end with a golden-image
// comparison.
constexpr const char* kCatalogue =
    "[WorldPoints]\nInternalName=WorldPointsPackTier1\nProductID=1001\nQuantity=2500\nPriceInCents=99\n"
    "DevDisplayName=2,500 World Points\n"
    "[TimerRefill]\nInternalName=TimerRefill\nProductID=1201\nPriceInCents=99\nDevDisplayName=Time Refill\n";

class PaymentDialogTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // The store is emptied first, so the count of 2 from AddItemsFromInfo covers only the two
    // sections of kCatalogue.
    g_StoreMgr.RemoveAllItems();
    CKivInfo info;
    ASSERT_TRUE(info.ParseText(kCatalogue, static_cast<int32_t>(std::strlen(kCatalogue)), nullptr));
    ASSERT_EQ(g_StoreMgr.AddItemsFromInfo(info), 2);
    // The lambdas capture this, so TearDown resets every one of these globals before the fixture
    // goes away. Otherwise later code would call into a destroyed fixture.
    g_pfnGetStorePurchase = [this] { return m_Status; };
    g_pfnClearStorePurchase = [this] { m_Status = {}; };
    // start counts every call and marks the status started only when m_bStartWorks is set. It
    // reports success only for a non-null item with method 1.
    g_PaymentFlow.start = [this](const CStoreItem* pItem, int32_t nMethod) {
      ++m_nStarts;
      m_Status.bStarted = m_bStartWorks;
      return m_bStartWorks && pItem != nullptr && nMethod == 1;
    };
    g_PaymentFlow.cancel = [this] { ++m_nCancels; };
    g_PaymentFlow.restartPolling = [this] { ++m_nRestarts; };
    g_PaymentFlow.state = [this] { return m_nState; };
    // grant returns true on its first call only, so crediting twice would show as m_nGrants above
    // 1.
    g_PaymentFlow.grant = [this] { return ++m_nGrants == 1; };
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    Frames(50);
  }

  void TearDown() override {
    g_pfnGetStorePurchase = nullptr;
    g_pfnClearStorePurchase = nullptr;
    g_PaymentFlow = {};
    g_StoreMgr.RemoveAllItems();
    ScreensTest::TearDown();
  }

  // This is null whenever the current state is not a payment dialog, which is how RunUntilGone
  // detects that the dialog has closed.
  CDialogPaymentState* Dialog() { return dynamic_cast<CDialogPaymentState*>(g_StateMgr.GetCurState()); }

  void Open(const char* pszItem) {
    // The item name is turned into its store number, which PushPaymentDialog takes, and the helper
    // then waits until the dialog accepts input.
    ASSERT_TRUE(PushPaymentDialog(g_StoreMgr.GetItemNumber(g_StoreMgr.FindItemByName(pszItem))));
    ASSERT_TRUE(RunUntilInteractive());
    ASSERT_NE(Dialog(), nullptr);
    // Messages recorded while the dialog was opening are dropped.
    m_Delivered.clear();
  }

  void ClickButton(int32_t nId) {
    CKivGuiCtrl* pButton = Dialog()->GetCtrlList().FindCtrl(nId);
    // A missing control fails the calling test, which callers surface through
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(pButton, nullptr);
    Click(pButton->m_nCentreX, pButton->m_nCentreY);
    Pump();
  }

  static std::string LastText() {
    // The newest text item is the dialog's current message. With no texts, this returns an empty
    // string.
    return g_DialogParams.nTextCount > 0 ? g_DialogParams.texts[g_DialogParams.nTextCount - 1].szText : "";
  }

  bool RunUntilGone() {
    // At most 100 frames, which is 2 s at the 20 ms per frame noted in kSteps.
    for (int i = 0; i < 100 && Dialog() != nullptr; ++i)
      Frames(1);
    return Dialog() == nullptr;
  }

  // The stubbed hooks read and clear m_Status. Tests set its flags directly to play the server's
  // part.
  StorePurchaseStatus m_Status;
  bool m_bStartWorks = true;
  int32_t m_nState = 0;
  int m_nStarts = 0, m_nCancels = 0, m_nRestarts = 0, m_nGrants = 0;
};

TEST_F(PaymentDialogTest, PayFollowsTheStepsToSuccessCreditsOnceAndClosesWithOk) {
  ASSERT_NO_FATAL_FAILURE(Open("WorldPointsPackTier1"));
  // The first text joins DevDisplayName with PriceInCents 99 written as $0.99.
  EXPECT_EQ(std::string(g_DialogParams.texts[0].szText), "2,500 World Points: $0.99");
  // 4001 is Pay, and pressing it calls the start hook once.
  ASSERT_NO_FATAL_FAILURE(ClickButton(4001));
  EXPECT_EQ(m_nStarts, 1);
  const struct {
    int32_t nState;
    int nFrames;  // of 20 ms
    const char* pszText;
  } kSteps[] = {
      {1, 1, "Contacting server..."},
      {2, 1, "Preparing secure payment link..."},
      {3, 1, "Launching browser..."},
      // The waiting text is armed first and shows 200 ms later.
      {4, 1, "Launching browser..."},
      {4, 9, "Launching browser..."},
      {4, 1, "Waiting for transaction completion in browser..."},
  };
  // Each step sets the flow state and then runs its frames. The three state-4 rows add up to 11
  // frames: after 1 + 9 = 10 frames the launching text still shows, and on the 11th the waiting
  // text appears.
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.pszText);
    m_nState = step.nState;
    Frames(step.nFrames);
    EXPECT_EQ(LastText(), step.pszText);
  }
  // Pay is removed once the flow runs, so it cannot start a second purchase.
  EXPECT_EQ(Dialog()->GetCtrlList().FindCtrl(4001), nullptr);
  // The window coming back restarts the polling and is not taken from the others.
  EXPECT_FALSE(Dialog()->OnCommand(0, 40019, 0));
  // restartPolling is called exactly once for that command.
  EXPECT_EQ(m_nRestarts, 1);
  // The next frame reads this outcome through g_pfnGetStorePurchase.
  m_Status.bFinished = m_Status.bSucceeded = true;
  Frames(1);
  EXPECT_EQ(LastText(), "Your transaction was completed successfully. Thank you for your purchase!");
  EXPECT_EQ(m_nGrants, 1);
  // bStarted is false again because the dialog called the clear hook, which resets m_Status to its
  // defaults.
  EXPECT_FALSE(m_Status.bStarted);
  // After the outcome, 53104 remains and 53105, the button that cancels in a later test, is gone.
  EXPECT_NE(Dialog()->GetCtrlList().FindCtrl(53104), nullptr);
  EXPECT_EQ(Dialog()->GetCtrlList().FindCtrl(53105), nullptr);
  // Escape after the success closes with OK and cancels nothing.
  m_Mgr.OnKeyDown(plat::VK_ESCAPE, 0);
  Pump();
  ASSERT_TRUE(RunUntilGone());
  // Closing after a success neither cancels nor credits a second time.
  EXPECT_EQ(g_LastDialogButton, 53104);
  EXPECT_EQ(m_nCancels, 0);
  EXPECT_EQ(m_nGrants, 1);
}

TEST_F(PaymentDialogTest, OutcomesTheirTextsAndResultCommands) {
  const struct {
    const char* pszItem;
    bool bSucceeded, bCancelled;
    const char* pszText;
    int32_t nResult;  // 0: the default
  } kCases[] = {
      {"WorldPointsPackTier1", false, true, "The transaction was canceled.", 0},
      {"WorldPointsPackTier1", false, false,
       "Your transaction could not be completed. Please check your settings or try again later.", 0},
      {"TimerRefill", false, true, "The transaction was canceled.", 43310},
      {"TimerRefill", true, false, "Your transaction was completed successfully. Thank you for your purchase!", 43310},
  };
  // The level's clock has run out; a bought refill starts it again, so the level plays on.
  g_LevelMgr.m_nLevelTimeSecs1Star = 120;
  // Starting from 0 ms makes a refill visible: only the successful TimerRefill case expects 120 s
  // × 1000 = 120000 ms afterwards, and every other case leaves 0.
  g_nLevelRemainingMs = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszText);
    ASSERT_NO_FATAL_FAILURE(Open(c.pszItem));
    ASSERT_NO_FATAL_FAILURE(ClickButton(4001));
    // Only the outcome flags are changed; bStarted stays as the start hook set it.
    m_Status.bFinished = true;
    m_Status.bSucceeded = c.bSucceeded;
    m_Status.bCancelled = c.bCancelled;
    Frames(1);
    EXPECT_EQ(LastText(), c.pszText);
    ASSERT_NO_FATAL_FAILURE(ClickButton(53104));
    ASSERT_TRUE(RunUntilGone());
    // Only the TimerRefill cases name a result command, which must arrive with 53104 as its
    // parameter. The points pack checks none.
    if (c.nResult != 0) {
      EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, c.nResult, 53104));
    }
    EXPECT_EQ(g_nLevelRemainingMs, c.bSucceeded && c.nResult == 43310 ? 120000u : 0u);
  }
}

TEST_F(PaymentDialogTest, CloseCancelsAPurchaseAndAPurchaseThatCannotStartClosesAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Open("WorldPointsPackTier1"));
  ASSERT_NO_FATAL_FAILURE(ClickButton(4001));
  // State 1 leaves a running flow for 53105 to cancel.
  m_nState = 1;
  Frames(1);
  ASSERT_NO_FATAL_FAILURE(ClickButton(53105));
  ASSERT_TRUE(RunUntilGone());
  // The press both cancels the flow and records 53105 as the dialog's button, and the clear hook
  // has reset bStarted.
  EXPECT_EQ(m_nCancels, 1);
  EXPECT_EQ(g_LastDialogButton, 53105);
  EXPECT_FALSE(m_Status.bStarted);

  // With the start hook failing, the press on Pay closes the dialog straight away, recording
  // 53105.
  m_bStartWorks = false;
  ASSERT_NO_FATAL_FAILURE(Open("WorldPointsPackTier1"));
  ASSERT_NO_FATAL_FAILURE(ClickButton(4001));
  ASSERT_TRUE(RunUntilGone());
  EXPECT_EQ(g_LastDialogButton, 53105);
  // An unknown item opens nothing.
  EXPECT_FALSE(PushPaymentDialog(0));
  EXPECT_FALSE(PushPaymentDialog(3));
}

TEST_F(PaymentDialogTest, EnterWhileThePlayerPaysLeavesThePurchaseRunningInTheDialogAndAPaidOneIsCredited) {
  ASSERT_NO_FATAL_FAILURE(Open("WorldPointsPackTier1"));
  ASSERT_NO_FATAL_FAILURE(ClickButton(4001));
  // Each state gets 12 frames (240 ms) before Enter, which is more than the 200 ms text delay.
  // Enter must neither close the dialog nor cancel, and must not clear the purchase.
  for (int32_t nState = 1; nState <= 4; ++nState) {
    SCOPED_TRACE(nState);
    m_nState = nState;
    Frames(12);
    m_Mgr.OnKeyDown(plat::VK_RETURN, 0);
    Pump();
    Frames(2);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->IsInteractive());
    // bStarted still being set shows that the clear hook was not called.
    EXPECT_TRUE(m_Status.bStarted);
  }
  EXPECT_EQ(m_nCancels, 0);
  m_Status.bFinished = m_Status.bSucceeded = true;
  Frames(1);
  EXPECT_EQ(m_nGrants, 1);
  EXPECT_EQ(LastText(), "Your transaction was completed successfully. Thank you for your purchase!");
  // Once the outcome shows, Enter is its OK.
  m_Mgr.OnKeyDown(plat::VK_RETURN, 0);
  Pump();
  ASSERT_TRUE(RunUntilGone());
  EXPECT_EQ(g_LastDialogButton, 53104);
  EXPECT_EQ(m_nGrants, 1);
}

TEST_F(PaymentDialogTest, OnePurchasePerDialogWhateverThePressesAndHowFastTheServerAnswers) {
  ASSERT_NO_FATAL_FAILURE(Open("WorldPointsPackTier1"));
  const CKivGuiCtrl* pPay = Dialog()->GetCtrlList().FindCtrl(4001);
  ASSERT_NE(pPay, nullptr);
  // Pay's centre is kept because Pay itself is removed after the first press.
  const int32_t x = pPay->m_nCentreX, y = pPay->m_nCentreY;
  // Two presses within one frame; the server answers at once, so the purchase is past its lookup by the next.
  m_nState = 3;
  Click(x, y);
  Click(x, y);
  Pump();
  // One start despite two clicks. The text is the state 1 step even though m_nState is already 3.
  EXPECT_EQ(m_nStarts, 1);
  EXPECT_EQ(Dialog()->GetCtrlList().FindCtrl(4001), nullptr);
  EXPECT_EQ(LastText(), "Contacting server...");
  m_nState = 4;
  // 15 frames (300 ms) is past the 200 ms delay, so the waiting text shows.
  Frames(15);
  EXPECT_EQ(LastText(), "Waiting for transaction completion in browser...");
  // A press after the wait began, where Pay stood, and Pay's command itself.
  Click(x, y);
  Pump();
  // The command is consumed, yet it starts nothing.
  EXPECT_TRUE(Dialog()->OnCommand(0, 4001, 0));
  Frames(2);
  EXPECT_EQ(m_nStarts, 1);
  EXPECT_EQ(m_nCancels, 0);
  EXPECT_EQ(LastText(), "Waiting for transaction completion in browser...");
}

TEST_F(PaymentDialogTest, ThePaymentDialogAtRest) {
  // The description string is supplied so it appears in the picture. The dialog then runs 5 frames
  // before the back buffer is compared within a tolerance of 3.
  AddStrings(
      "[string]\nID=KIS_SECURE_PAYMENT_DESCRIPTION\nval=Press Pay to finish your purchase on our secure payment page "
      "in your web browser.\n");
  ASSERT_NO_FATAL_FAILURE(Open("WorldPointsPackTier1"));
  Frames(5);
  plat::GfxImage picture;
  ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
  EXPECT_TRUE(MatchesGolden(picture, "screens/payment_dialog.png", 3));
}

}  // namespace
}  // namespace kivtest

namespace kivtest {
namespace {

// Opens the restore dialog over the title in SetUp, so every test begins with the entry field
// showing. The start hook records the address it was given and marks m_Status started. The status
// hook hands the dialog m_Status, and the clear hook resets it.
class RestoreDialogTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    g_RestoreFlow.start = [this](const char* pszEmail) {
      ++m_nStarts;
      m_sStartedWith = pszEmail;
      m_Status.bStarted = true;
      return true;
    };
    g_RestoreFlow.clearResultFlags = [this] { m_Status = {}; };
    g_RestoreFlow.status = [this] { return m_Status; };
    g_RestoreFlow.delivered = [this] { ++m_nDelivered; };
    // The email hook's fixed address is what the dialog shows in field 1.
    g_RestoreFlow.email = [] { return std::string("ada@example.com"); };
    // The cue log is emptied, so a bad-click cue found later comes from this test.
    g_SoundCueCalls.clear();
    AddStrings(
        "[string]\nID=KIS_RESTORE_INSTRUCTIONS\nval=Enter the e-mail address you used for your purchases:\n"
        "[string]\nID=KIS_RESTORE_EMAIL_NOTE\nval=We will look up every purchase made with this address.\n");
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    Frames(10);
    ASSERT_TRUE(PushRestoreDialog());
    ASSERT_TRUE(RunUntilInteractive());
    ASSERT_NE(Dialog(), nullptr);
  }

  void TearDown() override {
    g_RestoreFlow = {};
    ScreensTest::TearDown();
  }

  CDialogRestoreState* Dialog() { return dynamic_cast<CDialogRestoreState*>(g_StateMgr.GetCurState()); }
  static std::string LastText() {
    return g_DialogParams.nTextCount > 0 ? g_DialogParams.texts[g_DialogParams.nTextCount - 1].szText : "";
  }

  RestoreStatus m_Status;
  std::string m_sStartedWith;
  int m_nStarts = 0;
  int m_nDelivered = 0;
};

TEST_F(RestoreDialogTest, AnInvalidAddressIsRefusedAndAValidOneRunsTheStepsToTheDeliveredList) {
  EXPECT_STREQ(Dialog()->GetFieldText(1), "ada@example.com");
  // Field 0 is the typed entry, emptied first so only the typed characters count.
  Dialog()->GetField(0)->szText[0] = '\0';
  m_Mgr.OnChar('a', 0);
  m_Mgr.OnChar('@', 0);
  m_Mgr.OnChar('b', 0);
  m_Mgr.OnChar('.', 0);
  m_Mgr.OnChar('c', 0);
  EXPECT_TRUE(Dialog()->OnCommand(0, 53112, 0));
  EXPECT_TRUE(m_sStartedWith.empty());
  EXPECT_NE(std::find(g_SoundCueCalls.begin(), g_SoundCueCalls.end(), "PlayBadClickSound"), g_SoundCueCalls.end());
  m_Mgr.OnChar('o', 0);
  EXPECT_TRUE(Dialog()->OnCommand(0, 53112, 0));
  EXPECT_EQ(m_sStartedWith, "a@b.co");
  m_Status.nState = 1;
  Frames(1);
  EXPECT_EQ(LastText(), "Contacting server...");
  // Once the restore runs, the fields are gone and a single text remains.
  EXPECT_EQ(Dialog()->GetFieldCount(), 0);
  EXPECT_EQ(g_DialogParams.nTextCount, 1);
  // The checking text is armed first and shows 100 ms later.
  m_Status.nState = 2;
  // After 5 frames (100 ms) the old text still shows; on the sixth frame the checking text
  // appears.
  Frames(5);
  EXPECT_EQ(LastText(), "Contacting server...");
  Frames(1);
  EXPECT_EQ(LastText(), "Checking...");
  m_Status.bFinished = m_Status.bCompleted = true;
  m_Status.nItemsReported = 2;
  // The delivered names come joined by a newline, and the result text puts a heading and a blank
  // line in front of them.
  m_Status.sDelivered = "2,500 World Points\nWorkshop";
  Frames(1);
  EXPECT_EQ(LastText(), "The following items were successfully delivered:\n\n2,500 World Points\nWorkshop");
  // The delivered hook is called once for this result.
  EXPECT_EQ(m_nDelivered, 1);
  // 53105 is consumed here, yet after 30 frames the recorded button is 53104.
  EXPECT_TRUE(Dialog()->OnCommand(0, 53105, 0));
  Frames(30);
  EXPECT_EQ(g_LastDialogButton, 53104);
}

TEST_F(RestoreDialogTest, AnUnverifiedAddressShowsTheVerifyNoticeAndNoItemsSaySo) {
  AddStrings("[string]\nID=KIS_RESTORE_EMAIL_VERIFY\nval=Please verify your address first.\n");
  EXPECT_TRUE(Dialog()->OnCommand(0, 53112, 0));
  // A finished result flagged as not verified shows the verify string in place of a list and does
  // not call the delivered hook.
  m_Status.bFinished = m_Status.bNotVerified = true;
  Frames(1);
  EXPECT_EQ(LastText(), "Please verify your address first.");
  EXPECT_EQ(m_nDelivered, 0);
  EXPECT_NE(Dialog()->GetCtrlList().FindCtrl(53104), nullptr);
  // A restore that reports no items still reports delivery.
  RestoreStatus none;
  none.bFinished = none.bCompleted = true;
  std::string sLong(300, 'x');
  none.nItemsReported = 1;
  // A 300-character list gets style preset 2. A count of zero gets preset 1 and the no-items text.
  none.sDelivered = sLong;
  Dialog()->ShowResult(none);
  EXPECT_EQ(g_DialogParams.texts[g_DialogParams.nTextCount - 1].nStylePreset, 2);
  none.nItemsReported = 0;
  Dialog()->ShowResult(none);
  EXPECT_EQ(LastText(), "There are no items to restore at this time.");
  EXPECT_EQ(g_DialogParams.texts[g_DialogParams.nTextCount - 1].nStylePreset, 1);
  // Items listed with nothing to name: no heading over an empty list.
  none.nItemsReported = 1;
  none.sDelivered.clear();
  Dialog()->ShowResult(none);
  EXPECT_EQ(LastText(), "There are no items to restore at this time.");
}

TEST_F(RestoreDialogTest, SubmitStartsOneRestoreWhateverThePresses) {
  const CKivGuiCtrl* pSubmit = Dialog()->GetCtrlList().FindCtrl(53112);
  ASSERT_NE(pSubmit, nullptr);
  // Submit's centre is kept because Submit is removed after the first press.
  const int32_t x = pSubmit->m_nCentreX, y = pSubmit->m_nCentreY;
  // Two presses within one frame; the server answers at once.
  m_Status.nState = 2;
  Click(x, y);
  Click(x, y);
  Pump();
  EXPECT_EQ(m_nStarts, 1);
  // The first press removes the entry field and Submit together.
  EXPECT_EQ(Dialog()->GetFieldCount(), 0);
  EXPECT_EQ(Dialog()->GetCtrlList().FindCtrl(53112), nullptr);
  EXPECT_EQ(LastText(), "Contacting server...");
  // 10 frames (200 ms) is past the 100 ms delay, so the checking text shows.
  Frames(10);
  EXPECT_EQ(LastText(), "Checking...");
  // Enter and Submit's command while it runs start nothing and leave the dialog open.
  m_Mgr.OnKeyDown(plat::VK_RETURN, 0);
  Pump();
  EXPECT_TRUE(Dialog()->OnCommand(0, 53112, 0));
  Frames(2);
  EXPECT_EQ(m_nStarts, 1);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(LastText(), "Checking...");
}

// The address as the player typed it, inside the field's frame with the margin every text field keeps.
TEST_F(RestoreDialogTest, TheAddressTypedIntoTheDialog) {
  // The field is emptied before typing, so the picture holds only the characters fed through the
  // manager's OnChar.
  Dialog()->GetField(0)->szText[0] = '\0';
  for (char c : std::string("wren@example.com"))
    m_Mgr.OnChar(c, 0);
  Frames(5);
  plat::GfxImage picture;
  ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
  EXPECT_TRUE(MatchesGolden(picture, "screens/restore_dialog.png", 3));
}

TEST_F(RestoreDialogTest, AResultBeforeAnyStepReplacesTheEntryInsteadOfDrawingOverIt) {
  // Offline, the restore ends before its first step could show: the field, Submit and their texts go all the same.
  EXPECT_TRUE(Dialog()->OnCommand(0, 53112, 0));
  m_Status.bFinished = true;
  Frames(1);
  // With bFinished set before any state step, only the failure text remains and 53104 is offered.
  EXPECT_EQ(Dialog()->GetFieldCount(), 0);
  EXPECT_EQ(Dialog()->GetCtrlList().FindCtrl(53112), nullptr);
  EXPECT_EQ(g_DialogParams.nTextCount, 1);
  EXPECT_EQ(LastText(),
            "Your product restoration could not be completed. Please check your settings or try again later.");
  EXPECT_NE(Dialog()->GetCtrlList().FindCtrl(53104), nullptr);
}

}  // namespace
}  // namespace kivtest
