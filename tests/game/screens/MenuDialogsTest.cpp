// The menu family of dialogs on the packed content: help's pages and their buttons, the awards grid, the in-game
// menu playing and not, the connect dialog's check box and its one connect, the Buy buttons' pictures by the
// item's price, the out-of-lives dialog closing itself and the out-of-time grant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "Src/core/KivInfo.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlButton.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameStats.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/BarMeters.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/MenuDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreDialogs.h"
#include "game/screens/StoreMgr.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/window/Window.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/GoldenImage.h"

namespace kivtest {
namespace {

// Each test starts over the title state with an empty store catalogue; TearDown empties the
// catalogue again and puts g_nPlaySubState back to 0, so a menu layout or a Buy picture chosen in
// one test cannot leak into the next.
class MenuDialogsTest : public ScreensTest {
protected:
  // The base fixture runs first, then the switch to the title; if that switch fails, the fatal
  // assertion stops SetUp and gtest skips the test body.
  void SetUp() override {
    ScreensTest::SetUp();
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    // Emptied so the Buy button pictures depend only on the items a test adds itself through
    // AddCatalogue.
    g_StoreMgr.RemoveAllItems();
  }
  void TearDown() override {
    g_StoreMgr.RemoveAllItems();
    // Tests set the play sub-state to pick the in-game menu layout, so it goes back to 0 before
    // the base teardown runs.
    g_nPlaySubState = 0;
    ScreensTest::TearDown();
  }
  // Null when the current state is not a dialog, as after a dialog closes back to the title;
  // ControlAt checks for that, but IsInert, ButtonSet and ShownFrame dereference the result and
  // need a dialog open.
  CDialogBaseState* Dialog() { return dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState()); }
  // The pane point a control is centred on; (-1, -1) when the dialog has no such control.
  std::pair<int32_t, int32_t> ControlAt(int32_t nId) {
    // A missing control gives (-1, -1), which the tests compare against to prove a control is
    // absent, such as the walkthrough entry outside a partner edition.
    CKivGuiCtrl* pCtrl = Dialog() != nullptr ? Dialog()->GetCtrlList().FindCtrl(nId) : nullptr;
    if (pCtrl == nullptr)
      return {-1, -1};
    int32_t x = 0, y = 0;
    // The control's centre is stored in screen coordinates; converting it to pane coordinates
    // keeps expected points such as (195, 186) independent of where the pane sits on the screen.
    Dialog()->ScreenToPane(pCtrl->m_nCentreX, pCtrl->m_nCentreY, &x, &y);
    return {x, y};
  }
  // False both for a live control and for a missing one; only a control that exists and carries
  // kKivGuiInert reads as inert.
  bool IsInert(int32_t nId) {
    CKivGuiCtrl* pCtrl = Dialog()->GetCtrlList().FindCtrl(nId);
    return pCtrl != nullptr && pCtrl->HasFlags(kKivGuiInert);
  }
  // An empty string when the control is missing, is not a WAP button, or has no image set, so a
  // comparison with an expected set name fails instead of crashing.
  std::string ButtonSet(int32_t nId) {
    auto* pButton = dynamic_cast<CKivGuiWapButtonCtrl*>(Dialog()->GetCtrlList().FindCtrl(nId));
    return pButton != nullptr && pButton->m_pImageSet != nullptr ? pButton->m_pImageSet->GetNameText() : "";
  }
  // The help test reads this to check which frame a page maps to.
  int32_t ShownFrame() { return Dialog()->GetFrameSprite()->GetFrame(); }
  // The control id travels as wParam, as a real button press would send it; one Pump lets the
  // dialog handle the message before the next check runs.
  void Command(int32_t nId, int32_t nParam = 0) {
    ASSERT_TRUE(m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_COMMAND, static_cast<uintptr_t>(nId), nParam));
    Pump();
  }
  // The text is parsed as info-file sections such as [TimerRefill] with a PriceInCents key; a
  // parse failure fails the test rather than silently leaving the store empty.
  void AddCatalogue(const char* pszText) {
    CKivInfo info;
    ASSERT_TRUE(info.ParseText(pszText, static_cast<int32_t>(std::strlen(pszText)), nullptr));
    g_StoreMgr.AddItemsFromInfo(info);
  }
};

// Pages are turned by both the Next command and the Enter key, and each page is checked against a
// frame map that is not in page order.
TEST_F(MenuDialogsTest, HelpTurnsItsPagesThroughTheFrameMapAndStopsAtBothEnds) {
  ASSERT_TRUE(PushHelpDialog());
  // Only one help dialog may be open, so a second push while the first is up must fail.
  EXPECT_FALSE(PushHelpDialog()) << "a second dialog over the first";
  ASSERT_TRUE(RunUntilInteractive());
  EXPECT_EQ(g_HelpPage, 1);
  EXPECT_EQ(ShownFrame(), 1);
  EXPECT_TRUE(IsInert(kHelpIdPrev));
  EXPECT_FALSE(IsInert(kHelpIdNext));
  // Back on the first page does nothing.
  Command(kHelpIdPrev);
  EXPECT_EQ(g_HelpPage, 1);
  // Every page in turn, Next and Enter alike; frame 17 never shows.
  const int32_t kFrames[] = {1, 2, 3, 4, 21, 20, 5, 6, 7, 8, 9, 10, 11, 12, 23, 13, 14, 15, 16, 18, 22, 19};
  for (int32_t nPage = 2; nPage <= 22; ++nPage) {
    // Even pages arrive through the Next command and odd pages through Enter, so both paths are
    // covered across the 21 turns.
    if (nPage % 2 == 0)
      Command(kHelpIdNext);
    else
      m_Mgr.OnKeyDown(plat::VK_RETURN, 0);
    Pump();
    ASSERT_EQ(g_HelpPage, nPage);
    EXPECT_EQ(ShownFrame(), kFrames[nPage - 1]) << nPage;
    EXPECT_FALSE(IsInert(kHelpIdPrev)) << nPage;
    // Next turns inert only on page 22, the last page.
    EXPECT_EQ(IsInert(kHelpIdNext), nPage == 22) << nPage;
  }
  // Next and Enter on the last page do nothing; Back comes one page back and Next is live again.
  Command(kHelpIdNext);
  // Enter goes through OnKeyDown and so needs its own Pump after it.
  m_Mgr.OnKeyDown(plat::VK_RETURN, 0);
  Pump();
  EXPECT_EQ(g_HelpPage, 22);
  // The dialog is still help, so neither Next nor Enter on the last page closed it.
  EXPECT_EQ(Dialog()->GetType(), kDialogKindHelp);
  Command(kHelpIdPrev);
  EXPECT_EQ(g_HelpPage, 21);
  // Page 21 maps to frame 22, which is kFrames[20].
  EXPECT_EQ(ShownFrame(), 22);
  EXPECT_FALSE(IsInert(kHelpIdNext));
  Command(kDialogButtonClose);
  ASSERT_TRUE(RunUntilClosed());
  // Closing reports to the owner as WM_COMMAND carrying kDialogResultCommand and the id of the
  // button that closed it.
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, kDialogResultCommand, kDialogButtonClose));
}

TEST_F(MenuDialogsTest, AwardsFillColumnsOfFiveAndShowOnlyTheEarnedOnesBright) {
  // One pass with nothing earned and one with a single award numbered 7; the stack award's pointer
  // is cleared at the end of each pass, before the award goes out of scope.
  for (const bool bEarned : {false, true}) {
    SCOPED_TRACE(bEarned);
    CAward award;
    award.m_nNumber = 7;
    g_AwardMgr.m_nCount = bEarned ? 1 : 0;
    g_AwardMgr.m_pAwards[0] = bEarned ? &award : nullptr;
    ASSERT_TRUE(PushAwardsDialog());
    ASSERT_TRUE(RunUntilInteractive());
    ASSERT_EQ(g_DialogParams.nImageCount, 15);
    for (int32_t i = 0; i < 15; ++i) {
      const DialogImageItem& item = g_DialogParams.images[i];
      // Award numbers are one-based against a zero-based slot, so award 7 lands at index 6 and
      // only that slot uses the bright set.
      EXPECT_STREQ(item.szImageSet, bEarned && i == 6 ? "GAME_AWARDS" : "GAME_AWARDS_DIM") << i;
      EXPECT_EQ(item.nFrame, i + 1);
      // i / 5 picks the column (x from 160 in steps of 264) and i % 5 the row (y from 127 in steps
      // of 120); for example, i = 6 gives column 1, row 1, at (424, 247).
      EXPECT_EQ(std::make_pair(item.x, item.y), std::make_pair(160 + 264 * (i / 5), 127 + 120 * (i % 5))) << i;
    }
    Command(kDialogButtonOk);
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, kDialogResultCommand, kDialogButtonOk));
    g_AwardMgr.m_nCount = 0;
    g_AwardMgr.m_pAwards[0] = nullptr;
  }
}

TEST_F(MenuDialogsTest, TheInGameMenuHasQuitLevelOnlyWhilePlaying) {
  const struct {
    int32_t nSub;
    std::pair<int32_t, int32_t> quit, options, help;
  } cases[] = {{2, {195, 186}, {195, 272}, {195, 358}}, {5, {-1, -1}, {195, 186}, {195, 272}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nSub);
    g_nPlaySubState = c.nSub;
    ASSERT_TRUE(PushDialogOfKind(kDialogKindInGameMenu, 1, 0));
    ASSERT_TRUE(RunUntilInteractive());
    EXPECT_EQ(ControlAt(kMenuIdQuitLevel), c.quit);
    EXPECT_EQ(ControlAt(kMenuIdOptions), c.options);
    EXPECT_EQ(ControlAt(kMenuIdHelp), c.help);
    // No partner edition: no walkthrough.
    EXPECT_EQ(ControlAt(kMenuIdWalkthrough), std::make_pair(-1, -1));
    Command(kMenuIdHelp);
    ASSERT_TRUE(RunUntilClosed());
    // Help closes the menu and reports result command 40061 together with Help's id.
    EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 40061, kMenuIdHelp));
    // Cleared so the second case's WasDelivered check cannot match the first case's message.
    m_Delivered.clear();
  }
}

TEST_F(MenuDialogsTest, TheConnectCheckBoxComesOnlyAfterTheMaximumAndCheckedItIsRemembered) {
  const int32_t nOldMax = g_FeatureMgr.m_nFacebookMaxInviteConnectAsks;
  g_FeatureMgr.m_nFacebookMaxInviteConnectAsks = 3;
  // Each opening counts one ask: the first opening makes 3, which does not exceed the maximum of
  // 3, so no box shows; the second makes 4, which does, so the box shows.
  g_CurrentUser.NumInviteConnectAsks = 2;
  g_CurrentUser.DontShowInviteConnectDialog = 0;
  for (const bool bBox : {false, true}) {
    SCOPED_TRACE(bBox);
    ASSERT_TRUE(PushDialogOfKind(kDialogKindConnect, 1, 0));
    ASSERT_TRUE(RunUntilInteractive());
    auto* pConnect = dynamic_cast<CDialogFacebookConnectState*>(Dialog());
    ASSERT_NE(pConnect, nullptr);
    EXPECT_EQ(g_CurrentUser.NumInviteConnectAsks, bBox ? 4 : 3);
    EXPECT_EQ(pConnect->HasCheckBox(), bBox);
    // The connect button sits 60 below the pane's centre without the box and 35 below it with the
    // box, leaving room for the box underneath.
    EXPECT_EQ(ControlAt(kOutOfIdBuy).second, Dialog()->GetPaneHeight() / 2 + (bBox ? 35 : 60));
    EXPECT_EQ(ControlAt(kConnectIdCheckBox), bBox ? std::make_pair(45, 275) : std::make_pair(-1, -1));
    if (bBox) {
      auto* pBox = dynamic_cast<CKivGuiRadioCtrl*>(Dialog()->GetCtrlList().FindCtrl(kConnectIdCheckBox));
      ASSERT_NE(pBox, nullptr);
      // Selecting the radio control checks the box, and the cancel that follows stores
      // DontShowInviteConnectDialog as 1.
      pBox->m_nSelected = 1;
    }
    Command(kDialogButtonCancel);
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(g_CurrentUser.DontShowInviteConnectDialog, bBox ? 1 : 0);
  }
  // m_Delivered is not cleared between the passes, so this only shows that at least one cancel
  // carried result command 43309.
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 43309, kDialogButtonCancel));
  // The feature maximum is shared global state, so it is put back to its earlier value.
  g_FeatureMgr.m_nFacebookMaxInviteConnectAsks = nOldMax;
}

TEST_F(MenuDialogsTest, ConnectPressedTwiceInOneFrameConnectsOnce) {
  ASSERT_TRUE(PushDialogOfKind(kDialogKindConnect, 1, 0));
  ASSERT_TRUE(RunUntilInteractive());
  const CKivGuiCtrl* pConnect = Dialog()->GetCtrlList().FindCtrl(kOutOfIdBuy);
  ASSERT_NE(pConnect, nullptr);
  // These are screen coordinates, which Click takes, not pane coordinates.
  const int32_t x = pConnect->m_nCentreX, y = pConnect->m_nCentreY;
  Click(x, y);
  Click(x, y);
  // Both clicks are queued before a single Pump, so they reach the dialog in the same frame;
  // exactly one kCmdConnectSocial must come out.
  Pump();
  ASSERT_TRUE(RunUntilClosed());
  const auto nConnects = std::count_if(m_Delivered.begin(), m_Delivered.end(), [](const Delivered& d) {
    return d.nMsg == plat::WM_COMMAND && d.wParam == static_cast<uintptr_t>(kCmdConnectSocial);
  });
  EXPECT_EQ(nConnects, 1);
}

// Only an exact 99-cent price picks the BUY99 set; 100 and 199 cents, and a store with no such
// item, all give the BUYNOW set.
TEST_F(MenuDialogsTest, BuyShowsTheNinetyNineCentPictureOnlyForAnItemOfThatPrice) {
  const struct {
    const char* pszCatalogue;
    int32_t nKind;
    const char* pszSet;
  } cases[] = {
      {"[TimerRefill]\nInternalName=TimerRefill\nPriceInCents=99\n", kDialogKindOutOfTime,
       "DIALOGS_OUTOFTIME_BUTTONS_BUY99"},
      {"[TimerRefill]\nInternalName=TimerRefill\nPriceInCents=199\n", kDialogKindOutOfTime,
       "DIALOGS_OUTOFTIME_BUTTONS_BUYNOW"},
      {"", kDialogKindOutOfTime, "DIALOGS_OUTOFTIME_BUTTONS_BUYNOW"},
      {"[EnergyRefill]\nInternalName=EnergyRefill\nPriceInCents=99\n", kDialogKindOutOfEnergy,
       "DIALOGS_OUTOFENERGY_BUTTONS_BUY99"},
      {"[EnergyRefill]\nInternalName=EnergyRefill\nPriceInCents=100\n", kDialogKindOutOfEnergy,
       "DIALOGS_OUTOFENERGY_BUTTONS_BUYNOW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszCatalogue);
    g_StoreMgr.RemoveAllItems();
    // The empty catalogue is skipped rather than parsed, so that case runs with no TimerRefill
    // item at all.
    if (*c.pszCatalogue != '\0')
      AddCatalogue(c.pszCatalogue);
    ASSERT_TRUE(PushDialogOfKind(c.nKind, 0, 0));
    ASSERT_TRUE(RunUntilInteractive());
    EXPECT_EQ(ButtonSet(kOutOfIdBuy), c.pszSet);
    ASSERT_EQ(g_DialogParams.nTextCount, 1);
    // Each dialog kind shows exactly one text, and its key depends on the kind.
    EXPECT_STREQ(g_DialogParams.texts[0].szKey,
                 c.nKind == kDialogKindOutOfTime ? "KIS_PURCHASE_REFILL_THE_METER" : "KIS_PRUCHASE_FULL_ENERGY");
    Command(kDialogButtonCancel);
    ASSERT_TRUE(RunUntilClosed());
  }
}

TEST_F(MenuDialogsTest, OutOfLivesClosesItselfOnceALifeIsBackAndRefillFillsThem) {
  const int32_t nMinutes = g_FeatureMgr.m_nLivesRegenDurationInMinutes;
  // With a one-minute regen time, the countdown in milliseconds must lie above 0 and at most
  // 60000.
  g_FeatureMgr.m_nLivesRegenDurationInMinutes = 1;
  g_LivesMgr.m_nMaxLives = 5;
  g_LivesMgr.m_nLives = 1;
  g_LivesMgr.m_nRegenStart = 0;
  // Spending the one life must start a regen, which shows up as a nonzero next-life time.
  g_LivesMgr.UseLife();
  ASSERT_NE(g_LivesMgr.m_nNextLife, 0);
  ASSERT_TRUE(PushDialogOfKind(kDialogKindOutOfLives, 0, 0));
  ASSERT_TRUE(RunUntilInteractive());
  auto* pLives = dynamic_cast<CDialogOutOfLivesState*>(Dialog());
  ASSERT_NE(pLives, nullptr);
  ASSERT_NE(pLives->GetCountdown(), nullptr);
  EXPECT_GT(pLives->GetCountdown()->m_nValue, 0);
  EXPECT_LE(pLives->GetCountdown()->m_nValue, 60000);
  // Twenty frames with no life back must leave the dialog open.
  Frames(20);
  ASSERT_EQ(GetCurrentStateType(), kDialogKindOutOfLives) << "closed with no life back";
  // The next life comes in.
  ++g_LivesMgr.m_nLives;
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 43311, kDialogButtonCancel));

  m_Delivered.clear();
  g_LivesMgr.m_nLives = 0;
  ASSERT_TRUE(PushDialogOfKind(kDialogKindOutOfLives, 0, 0));
  ASSERT_TRUE(RunUntilInteractive());
  // With no lives, Buy closes the dialog and must refill lives to the maximum of 5 and clear both
  // regen fields.
  Command(kOutOfIdBuy);
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 43311, kOutOfIdBuy));
  EXPECT_EQ(g_LivesMgr.m_nLives, 5);
  EXPECT_EQ(g_LivesMgr.m_nRegenStart, 0);
  EXPECT_EQ(g_LivesMgr.m_nNextLife, 0);
  g_FeatureMgr.m_nLivesRegenDurationInMinutes = nMinutes;
}

TEST_F(MenuDialogsTest, TheTimeRefillGrantRestartsTheLevelClockOnce) {
  AddCatalogue("[TimerRefill]\nInternalName=TimerRefill\nPriceInCents=99\n");
  // A 240-second level that has fully run out: 0 ms remaining and 240000 ms elapsed.
  g_LevelMgr.m_nLevelTimeSecs1Star = 240;
  g_nLevelRemainingMs = 0;
  g_nLevelElapsedMs = 240000;
  // All three stats blocks start at zero, so any count after the grant comes from the refill
  // alone.
  ClearStats(&g_GameStats);
  ClearStats(&g_LevelStats);
  ClearStats(&g_AwardStats);
  ASSERT_TRUE(PushDialogOfKind(kDialogKindOutOfTime, 0, 0));
  ASSERT_TRUE(RunUntilInteractive());
  // The grant command is sent straight to the dialog, as if the store had granted it; the clock
  // restarts at the full 240 s, which is 240000 ms, with elapsed time back at 0.
  Command(kCmdStoreGrant);
  EXPECT_EQ(g_nLevelRemainingMs, 240000u);
  EXPECT_EQ(g_nLevelElapsedMs, 0u);
  // Each of the three stats blocks must sum to exactly 1.
  for (const CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats}) {
    int32_t nSum = 0;
    for (int32_t n : pStats->m_anCounters)
      nSum += n;
    EXPECT_EQ(nSum, 1) << "one refill counted once";
  }
  Command(kDialogButtonCancel);
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 43310, kDialogButtonCancel));
}

TEST_F(MenuDialogsTest, ThePartnerEditionOffersTheWalkthroughWhosePrintFailsWithoutAPrinter) {
  // Over the title Print does nothing: there is no level to print.
  ASSERT_TRUE(PushWalkthroughDialog());
  ASSERT_TRUE(RunUntilInteractive());
  // Print sits 165 + 20 = 185 pixels to the right of Close.
  EXPECT_EQ(ControlAt(kWalkthroughIdPrint).first, ControlAt(kDialogButtonClose).first + 165 + 20);
  Command(kWalkthroughIdPrint);
  // Three frames give Print time to act; the walkthrough must still be the current state.
  Frames(3);
  ASSERT_EQ(GetCurrentStateType(), kDialogKindWalkthrough);
  Command(kDialogButtonClose);
  ASSERT_TRUE(RunUntilClosed());

  // In a partner edition on track 1 the play screen's menu offers it; Print there finds no printer.
  AddStrings("[EDITION]\nWindowTitleSuffix=Partner Edition\n");
  // The command switches to the play state, since the walkthrough entry is looked for in the play
  // screen's menu.
  ASSERT_TRUE(m_Mgr.OnCommand(0, 40037, kStateIdPlay));
  ASSERT_EQ(GetCurrentStateType(), kStateIdPlay);
  g_Track = 1;
  g_nPlaySubState = 2;
  ASSERT_TRUE(PushDialogOfKind(kDialogKindInGameMenu, 1, 0));
  ASSERT_TRUE(RunUntilInteractive());
  // In the partner edition, the in-game menu uses clean frame 3 and pane frame 4.
  EXPECT_EQ(g_DialogParams.nCleanFrame, 3);
  EXPECT_EQ(g_DialogParams.nPaneFrame, 4);
  // The walkthrough entry sits 172 below Options' place at 272, giving y 444.
  EXPECT_EQ(ControlAt(kMenuIdWalkthrough), std::make_pair(195, 272 + 172));
  Command(kMenuIdWalkthrough);
  // Closing the menu and opening the walkthrough take several frames, so the test waits up to 100
  // frames for the walkthrough to be current and interactive.
  for (int i = 0; i < 100 && !(GetCurrentStateType() == kDialogKindWalkthrough && Dialog()->IsInteractive()); ++i)
    Frames(1);
  ASSERT_EQ(GetCurrentStateType(), kDialogKindWalkthrough);
  m_Delivered.clear();
  Command(kWalkthroughIdPrint);
  // The print failure comes back as a dialog result, so the test waits up to 100 frames for it.
  for (int i = 0; i < 100 && !WasDelivered(plat::WM_COMMAND, kDialogResultCommand, kWalkthroughPrintFailed); ++i)
    Frames(1);
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, kDialogResultCommand, kWalkthroughPrintFailed));
  // The play screen tells the player printing did not work.
  Frames(2);
  // The state is checked by the number 55, the same kind number MessageDialogsTest treats as its
  // generic dialog.
  EXPECT_EQ(GetCurrentStateType(), 55);
}

TEST_F(MenuDialogsTest, TheQuitDialogIgnoresEnterAndClosesWithItsButtons) {
  ASSERT_TRUE(PushDialogOfKind(kDialogKindQuit, 1, 0));
  ASSERT_TRUE(RunUntilInteractive());
  // The to-title button is centred on pane point (242, 180).
  EXPECT_EQ(ControlAt(kQuitIdToTitle), std::make_pair(242, 180));
  m_Mgr.OnKeyDown(plat::VK_RETURN, 0);
  Frames(3);
  ASSERT_EQ(GetCurrentStateType(), kDialogKindQuit);
  Command(kQuitIdToDesktop);
  ASSERT_TRUE(RunUntilClosed());
  // The to-desktop button closes the dialog with result command 40246.
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 40246, kQuitIdToDesktop));
}

}  // namespace
}  // namespace kivtest

namespace kivtest {
namespace {

// The dialogs the title and the map open, as the player sees them over the title.
class MenuDialogGoldenTest : public MenuDialogsTest {
protected:
  // The memory backend lets ExpectGolden read the back buffer.
  const char* SceneGfxBackend() const override { return "memory"; }
  void SetUp() override {
    MenuDialogsTest::SetUp();
    // These strings give the keys the golden dialogs show, so their text is drawn rather than
    // missing.
    AddStrings(
        "[string]\nID=KIS_PURCHASE_FULL_SET_OF_LIVES\nval=Refill your lives, or wait for the next one.\n"
        "[string]\nID=KIS_DIALOG_DONT_SHOW_AGAIN\nval=Don't show this again\n");
    // Fifty frames run over the title before any test pushes its dialog.
    Frames(50);
  }
  void ExpectGolden(const char* pszName) {
    ASSERT_TRUE(RunUntilInteractive());
    // Ten more frames run after the dialog turns interactive, before the back buffer is read and
    // compared with the stored picture under screens/.
    Frames(10);
    plat::GfxImage picture;
    ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    EXPECT_TRUE(MatchesGolden(picture, std::string("screens/") + pszName, 3));
  }
};

TEST_F(MenuDialogGoldenTest, TheAwardsWithTheFirstAndSeventhEarned) {
  CAward first, seventh;
  first.m_nNumber = 1;
  seventh.m_nNumber = 7;
  // Awards 1 and 7 fill slots 0 and 6, which are drawn bright; both pointers are cleared before
  // the stack awards go out of scope.
  g_AwardMgr.m_pAwards[0] = &first;
  g_AwardMgr.m_pAwards[1] = &seventh;
  g_AwardMgr.m_nCount = 2;
  ASSERT_TRUE(PushAwardsDialog());
  ExpectGolden("awards.png");
  g_AwardMgr.m_nCount = 0;
  g_AwardMgr.m_pAwards[0] = g_AwardMgr.m_pAwards[1] = nullptr;
}

TEST_F(MenuDialogGoldenTest, OutOfLivesCountsDownToTheNextLife) {
  const int32_t nMinutes = g_FeatureMgr.m_nLivesRegenDurationInMinutes;
  // A thirty-minute regen time sets the countdown the golden picture shows.
  g_FeatureMgr.m_nLivesRegenDurationInMinutes = 30;
  g_LivesMgr.m_nMaxLives = 5;
  g_LivesMgr.m_nLives = 1;
  g_LivesMgr.m_nRegenStart = 0;
  g_LivesMgr.UseLife();
  ASSERT_TRUE(PushDialogOfKind(kDialogKindOutOfLives, 1, 0));
  ExpectGolden("out_of_lives.png");
  g_FeatureMgr.m_nLivesRegenDurationInMinutes = nMinutes;
}

TEST_F(MenuDialogGoldenTest, TheQuitSocialWalkthroughAndOutOfEnergyDialogs) {
  AddStrings("[string]\nID=KIS_PRUCHASE_FULL_ENERGY\nval=Fill up now, or wait for more energy.\n");
  const int32_t nCost = g_FeatureMgr.m_nEnergyCostForNewLevel;
  const int32_t nMinutes = g_FeatureMgr.m_nEnergyRegenDurationInMinutes;
  g_FeatureMgr.m_nEnergyCostForNewLevel = 5;
  g_FeatureMgr.m_nEnergyRegenDurationInMinutes = 12;
  g_EnergyMgr.m_nMaxEnergy = 10;
  g_EnergyMgr.m_nEnergy = 0;
  // Stopping and then starting the timer restarts the energy regen with zero energy and the
  // twelve-minute duration set above.
  g_EnergyMgr.StopRegenTimer();
  g_EnergyMgr.StartRegenTimer();
  const struct {
    int32_t nKind;
    const char* pszGolden;
  } cases[] = {{kDialogKindQuit, "quit_dialog.png"},
               {kDialogKindSocial, "social_dialog.png"},
               {kDialogKindWalkthrough, "walkthrough_dialog.png"},
               {kDialogKindOutOfEnergy, "out_of_energy.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszGolden);
    // The walkthrough has its own push function; the other kinds go through PushDialogOfKind.
    ASSERT_TRUE(c.nKind == kDialogKindWalkthrough ? PushWalkthroughDialog() : PushDialogOfKind(c.nKind, 1, 0));
    ExpectGolden(c.pszGolden);
    // Each dialog is cancelled before the next one is pushed, since pushing over an open dialog
    // fails, as the help test shows.
    Command(kDialogButtonCancel);
    ASSERT_TRUE(RunUntilClosed());
  }
  g_FeatureMgr.m_nEnergyCostForNewLevel = nCost;
  g_FeatureMgr.m_nEnergyRegenDurationInMinutes = nMinutes;
}

TEST_F(MenuDialogGoldenTest, TheConnectDialogWithItsCheckBox) {
  // Ninety-nine earlier asks, so the dialog is drawn with its check box as long as the feature
  // maximum is below that.
  g_CurrentUser.NumInviteConnectAsks = 99;
  ASSERT_TRUE(PushDialogOfKind(kDialogKindConnect, 1, 0));
  ExpectGolden("connect_with_check_box.png");
}

}  // namespace
}  // namespace kivtest
