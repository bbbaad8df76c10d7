// Every header and message of the default content's dialogs stays inside the band it is drawn in: the program
// runs on its own content (fonts, texts, panes), and over the title each dialog is opened as the game opens it,
// then each of its text items is measured at the size it is drawn in its rectangle. The play-level dialog is
// opened for every level of both towns, new and retried, and its header keeps clear of the close button; the
// message dialogs show the header and body pairs the game shows; the level signs' titles (every level's intro,
// the failed and the passed sign) are measured in the sign's title band. The store's result panel shows each
// purchase outcome, and the payment dialog each of its steps and outcomes, the payment manager's side played by
// the test.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/SignBase.h"
#include "game/screens/BaseState.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/PaymentDialogs.h"
#include "game/screens/PlayLevelDialogs.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreDialogs.h"
#include "game/screens/StoreMgr.h"
#include "game/screens/TitleScreen.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr uint32_t kFrameMs = 50;
constexpr int kTolerance = 3;
constexpr int32_t kDialogOk = 53104;
constexpr int32_t kDialogClose = 53105;
// The header and body keys of the message dialogs the game shows.
constexpr const char* kMessagePairs[][2] = {
    {"KIS_HELP_JUMPSTART_TITLE", "KIS_HELP_JUMPSTART_BODY"},
    {"KIS_HELP_PARTNERSHIP_TITLE", "KIS_HELP_PARTNERSHIP_BODY"},
    {"KIS_YESNO_QUITLEVEL_HEADER", "KIS_YESNO_QUITLEVEL_BODY"},
    {"KIS_PRINT_ERROR_HEADER", "KIS_PRINT_ERROR_BODY"},
    {"KIS_PRINTING_HEADER", "KIS_PRINTING_BODY"},
    {"KIS_CLEAR_SCORES_TITLE", "KIS_CLEAR_SCORES_BODY"},
    {"KIS_STORE_NOT_AVAILABLE_TITLE", "KIS_STORE_NOT_AVAIABLE_BODY"},
    {"KIS_CLEAR_BEST_TIME_TITLE", "KIS_CLEAR_BEST_TIME_BODY"},
    {"KIS_NO_AUDIO_DEVICE_TITLE", "KIS_NO_AUDIO_DEVICE_BODY"},
    {"KIS_BILLING_WQJ_TRANSACTION_SUCCESS_HEADER", "KIS_BILLING_WQJ_TRANSACTION_SUCCESS_BODY"},
    {"KIS_BILLING_WQJ_TRANSACTION_ABORT_HEADER", "KIS_BILLING_WQJ_TRANSACTION_ABORT_BODY"},
    {"KIS_BILLING_WQJ_TRANSACTION_FAILURE_HEADER", "KIS_BILLING_WQJ_TRANSACTION_FAILURE_BODY"},
};
// The header styles a message dialog may take.
constexpr int32_t kHeaderPresets[] = {5, 6};

std::string Text(const char* pszKey) {
  char sz[1024] = {};
  GetLocalizedText("", sz, sizeof(sz), pszKey);
  return sz;
}

// The dialog panes' frame: a line reaching this near the pane's side is drawn over the frame. A body line keeps
// some room more from it.
constexpr int32_t kPaneFrame = 16;
constexpr int32_t kBodyLineRoom = 24;
// The bands headers are written on, in pane rows: the card panes' ribbon and the generic pane's header band.
constexpr int32_t kCardRibbonTop = 14;
constexpr int32_t kCardRibbonBottom = 70;
constexpr int32_t kGenericBandTop = 14;
constexpr int32_t kGenericBandBottom = 88;

// Each of the open dialog's text items that leaves its rectangle or runs onto the pane's frame, a header that
// reaches the close button, and a first text (the header) that leaves the rows of the band given.
std::string TextsOutOfBand(const std::string& sWhat, int32_t nBandTop = INT32_MIN, int32_t nBandBottom = INT32_MAX,
                           int32_t nFrame = kPaneFrame) {
  std::string sFaults;
  auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
  const int32_t nPaneWidth = pDialog != nullptr ? pDialog->GetPaneWidth() : 0;
  const CKivGuiCtrl* pClose = pDialog != nullptr ? pDialog->GetCtrlList().FindCtrl(kDialogClose) : nullptr;
  int32_t nCloseLeft = INT32_MAX;
  for (int32_t i = 0; pClose != nullptr && i < g_DialogParams.nButtonCount; ++i)
    if (g_DialogParams.buttons[i].nCommand == kDialogClose)
      nCloseLeft = g_DialogParams.buttons[i].x - (pClose->m_nRight - pClose->m_nLeft) / 2;
  for (int32_t i = 0; i < g_DialogParams.nTextCount; ++i) {
    const DialogTextItem& item = g_DialogParams.texts[i];
    GameTextLayout layout;
    layout.m_Text = item.layout;
    layout.m_rc = item.rc;
    // A text marked to fit is drawn at the size that fits, where there is one.
    if (item.bShrinkToFit != 0)
      ShrinkTextToFit(&layout, item.szText, kShrinkTextStep);
    KivRect rcBounds{};
    if (!DrawTextWithLayout(layout, nullptr, item.szText, &rcBounds)) {
      sFaults += "\n  " + sWhat + ": \"" + item.szText + "\" cannot be measured";
      continue;
    }
    if (!TextFitsInRect(layout, item.szText, item.rc))
      sFaults += "\n  " + sWhat + ": \"" + item.szText + "\" leaves its band (" + std::to_string(rcBounds.nLeft) + "," +
                 std::to_string(rcBounds.nTop) + ")-(" + std::to_string(rcBounds.nRight) + "," +
                 std::to_string(rcBounds.nBottom) + ") of (" + std::to_string(item.rc.nLeft) + "," +
                 std::to_string(item.rc.nTop) + ")-(" + std::to_string(item.rc.nRight) + "," +
                 std::to_string(item.rc.nBottom) + ")";
    if (nPaneWidth > 0 && (rcBounds.nLeft < nFrame || rcBounds.nRight > nPaneWidth - nFrame))
      sFaults += "\n  " + sWhat + ": \"" + item.szText + "\" runs onto the pane's frame (" +
                 std::to_string(rcBounds.nLeft) + "-" + std::to_string(rcBounds.nRight) + " of a pane " +
                 std::to_string(nPaneWidth) + " wide)";
    if (rcBounds.nTop < 40 && rcBounds.nRight >= nCloseLeft)
      sFaults += "\n  " + sWhat + ": \"" + item.szText + "\" runs under the close button";
    if (i == 0 && (rcBounds.nTop < nBandTop || rcBounds.nBottom > nBandBottom))
      sFaults += "\n  " + sWhat + ": \"" + item.szText + "\" stands off its header band (rows " +
                 std::to_string(rcBounds.nTop) + "-" + std::to_string(rcBounds.nBottom) + " of " +
                 std::to_string(nBandTop) + "-" + std::to_string(nBandBottom) + ")";
  }
  return sFaults;
}

class TextBandsRunTest : public kivtest::ProgramRunTest {
protected:
  // Opens each dialog in turn over the title (open answers false once there is none left), checks it once it
  // takes input, keeps the screen of the one at nCaptureAt, and closes it with the command given.
  std::string CheckDialogs(const std::function<bool(int32_t, std::string*, int32_t*)>& open, int32_t nCaptureAt,
                           plat::GfxImage* pCapture, int32_t nBandTop = INT32_MIN, int32_t nBandBottom = INT32_MAX) {
    std::string sFaults;
    int32_t nNext = 0;
    int32_t nCloseWith = 0;
    int32_t nOpened = 0;
    bool bOpen = false;
    std::string sWhat;
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      if (GetCurrentStateType() == kStateIdTitle && !bOpen) {
        if (!open(nNext++, &sWhat, &nCloseWith)) {
          kivtest::CloseMainWindow();
          return;
        }
        bOpen = true;
        return;
      }
      auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
      if (bOpen && pDialog != nullptr && pDialog->IsInteractive()) {
        sFaults += TextsOutOfBand(sWhat, nBandTop, nBandBottom);
        if (nNext - 1 == nCaptureAt)
          *pCapture = kivtest::ReadScreen();
        ++nOpened;
        kivtest::PostWindowCommand(nCloseWith);
        bOpen = false;
      }
    };
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 20000, "memory"), 0);
    kivtest::g_FrameScript = nullptr;
    m_nOpened = nOpened;
    return sFaults;
  }

  kivtest::FakeClock m_Clock{50000};
  int32_t m_nOpened = 0;
};

TEST_F(TextBandsRunTest, EveryPlayLevelHeaderStaysInItsBandClearOfTheCloseButton) {
  // The widest header: level 10 retried.
  constexpr int32_t kRetryTen = 19;
  plat::GfxImage retryTen;
  const auto open = [](int32_t n, std::string* pWhat, int32_t* pnCloseWith) {
    int32_t nLevels = 0;
    for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown)
      nLevels += g_TownMgr.GetTown(nTown)->m_nLevelCount;
    if (n >= nLevels * 2)
      return false;
    g_nCurrentLevel = n / 2 + 1;
    g_nPlayLevelDialogMode = n % 2;
    *pWhat = "level " + std::to_string(g_nCurrentLevel) + (n % 2 != 0 ? " retried" : "");
    *pnCloseWith = kDialogClose;
    return PushDialogOfKind(kProgressDialogPlayLevel, 1, 0);
  };
  const std::string sFaults = CheckDialogs(open, kRetryTen, &retryTen, kCardRibbonTop, kCardRibbonBottom);
  g_nPlayLevelDialogMode = 0;
  EXPECT_EQ(m_nOpened, 2 * 14) << "every level's dialog, new and retried, took input";
  EXPECT_EQ(sFaults, "");
  EXPECT_TRUE(kivtest::MatchesGolden(retryTen, "game/play_level_retry_ten.png", kTolerance));
}

TEST_F(TextBandsRunTest, EveryMessageDialogsHeaderAndBodyStayInTheirBands) {
  constexpr int32_t kPairs = static_cast<int32_t>(std::size(kMessagePairs));
  // The purchase that failed, in the second header style.
  constexpr int32_t kFailedPurchase = kPairs * 2 - 1;
  plat::GfxImage failed;
  const auto open = [](int32_t n, std::string* pWhat, int32_t* pnCloseWith) {
    if (n >= kPairs * static_cast<int32_t>(std::size(kHeaderPresets)))
      return false;
    const auto& pair = kMessagePairs[n % kPairs];
    const int32_t nPreset = kHeaderPresets[n / kPairs];
    *pWhat = std::string(pair[0]) + " (style " + std::to_string(nPreset) + ")";
    *pnCloseWith = kDialogOk;
    g_GenericDialogHeaderStyle = nPreset;
    return PushGenericDialog(Text(pair[0]).c_str(), false, nullptr, 0, Text(pair[1]).c_str(), 0, 0, kDialogOk, 0, true);
  };
  const std::string sFaults = CheckDialogs(open, kFailedPurchase, &failed);
  EXPECT_EQ(m_nOpened, kPairs * static_cast<int32_t>(std::size(kHeaderPresets))) << "every dialog took input";
  EXPECT_EQ(sFaults, "");
  EXPECT_TRUE(kivtest::MatchesGolden(failed, "game/message_purchase_not_completed.png", kTolerance));
}

// The question before a player is deleted, as the title asks it of the longest name a player can have: its header
// is a picture, its body says what goes with the player.
TEST_F(TextBandsRunTest, TheDeleteQuestionStaysInItsBandForTheLongestName) {
  constexpr int32_t kNo = 53107;
  plat::GfxImage question;
  const auto open = [](int32_t n, std::string* pWhat, int32_t* pnCloseWith) {
    // Asked twice: the picture is of the second, once the title has come in full.
    if (n > 1)
      return false;
    const std::string sName(kUserNameSize - 1, 'W');
    std::string sBody = Text("KIS_BODY_DELETE_USER");
    for (size_t i = sBody.find("{$Name}"); i != std::string::npos; i = sBody.find("{$Name}", i + sName.size()))
      sBody.replace(i, 7, sName);
    *pWhat = "the delete question";
    *pnCloseWith = kNo;
    return PushGenericDialog(nullptr, true, "GAME_DIALOGS_HEADERS_DELETEPROFILE", 1, sBody.c_str(), 0, 0, 53106, kNo,
                             true);
  };
  const std::string sFaults = CheckDialogs(open, 1, &question);
  EXPECT_EQ(m_nOpened, 2);
  EXPECT_EQ(sFaults, "");
  EXPECT_TRUE(kivtest::MatchesGolden(question, "game/delete_player_question.png", kTolerance));
}

TEST_F(TextBandsRunTest, EveryStoreResultPanelsHeaderAndBodyStayInTheirBands) {
  // The outcomes' header and body keys; the failure's panel is the picture.
  constexpr const char* kOutcomes[][2] = {
      {"KIS_BILLING_WQJ_TRANSACTION_SUCCESS_HEADER", "KIS_BILLING_WQJ_TRANSACTION_SUCCESS_BODY"},
      {"KIS_BILLING_WQJ_TRANSACTION_ABORT_HEADER", "KIS_BILLING_WQJ_TRANSACTION_ABORT_BODY"},
      {"KIS_BILLING_WQJ_TRANSACTION_FAILURE_HEADER", "KIS_BILLING_WQJ_TRANSACTION_FAILURE_BODY"},
  };
  constexpr auto kCount = static_cast<int32_t>(std::size(kOutcomes));
  std::string sFaults;
  plat::GfxImage failed;
  int32_t nNext = 0;
  int32_t nShownAt = -1;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    auto* pStore = dynamic_cast<CDialogStoreBaseState*>(g_StateMgr.GetCurState());
    if (GetCurrentStateType() == kStateIdTitle && nShownAt < 0) {
      if (nNext >= kCount) {
        kivtest::CloseMainWindow();
        return;
      }
      nShownAt = 0;
      PushDialogOfKind(kDialogStoreWorldPoints, 1, 0);
    } else if (pStore != nullptr && pStore->IsInteractive() && nShownAt == 0) {
      // The store shows the outcome in its own pane, as it does when a purchase ends while it is open.
      nShownAt = 1;
      pStore->ShowResultPanel(Text(kOutcomes[nNext][0]).c_str(), Text(kOutcomes[nNext][1]).c_str());
    } else if (pStore != nullptr && nShownAt >= 1 && ++nShownAt == 4) {
      sFaults += TextsOutOfBand(kOutcomes[nNext][0], kGenericBandTop, kGenericBandBottom);
      if (nNext == kCount - 1)
        failed = kivtest::ReadScreen();
      ++nNext;
      kivtest::PostWindowCommand(kDialogClose);
    } else if (pStore == nullptr && nShownAt >= 4) {
      nShownAt = -1;
    }
  };
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 20000, "memory"), 0);
  kivtest::g_FrameScript = nullptr;
  EXPECT_EQ(nNext, kCount) << "every outcome was shown";
  EXPECT_EQ(sFaults, "");
  EXPECT_TRUE(kivtest::MatchesGolden(failed, "game/store_purchase_not_completed.png", kTolerance));
}

TEST_F(TextBandsRunTest, ThePaymentDialogsStepAndOutcomeLinesKeepClearOfItsFrame) {
  // The payment manager's side: the purchase starts, runs through its four steps and fails.
  StorePurchaseStatus status;
  int32_t nState = 0;
  std::string sFaults;
  std::string sShown;
  plat::GfxImage waiting;
  bool bOpened = false, bPaid = false;
  int32_t nFrames = 0;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
    if (GetCurrentStateType() == kStateIdTitle && !bOpened) {
      bOpened = true;
      g_pfnGetStorePurchase = [&] { return status; };
      g_pfnClearStorePurchase = [&] { status = {}; };
      g_PaymentFlow.start = [&](const CStoreItem*, int32_t) { return status.bStarted = true; };
      g_PaymentFlow.state = [&] { return nState; };
      g_PaymentFlow.cancel = [] {};
      g_PaymentFlow.grant = [] { return false; };
      PushPaymentDialog(g_StoreMgr.GetItemNumber(g_StoreMgr.FindItemByName("WorldPointsPackTier1")));
      return;
    }
    if (pDialog == nullptr || pDialog->GetType() != kDialogPayment || !pDialog->IsInteractive())
      return;
    if (!bPaid) {
      bPaid = true;
      kivtest::PostWindowCommand(4001);
      return;
    }
    // Each step (and the outcome) for six frames: the waiting line shows 200 ms after its step begins.
    const std::string sLast =
        g_DialogParams.nTextCount > 0 ? g_DialogParams.texts[g_DialogParams.nTextCount - 1].szText : "";
    if (sLast != sShown) {
      sShown = sLast;
      sFaults += TextsOutOfBand("payment: " + sLast, INT32_MIN, INT32_MAX, kBodyLineRoom);
      if (sLast.rfind("Waiting", 0) == 0)
        waiting = kivtest::ReadScreen();
    }
    if (++nFrames % 6 != 0)
      return;
    if (nState < 4)
      ++nState;
    else if (!status.bFinished)
      status.bFinished = true;
    else
      kivtest::CloseMainWindow();
  };
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 20000, "memory"), 0);
  kivtest::g_FrameScript = nullptr;
  g_pfnGetStorePurchase = nullptr;
  g_pfnClearStorePurchase = nullptr;
  g_PaymentFlow = {};
  EXPECT_EQ(sShown, "Your transaction could not be completed. Please check your settings or try again later.");
  EXPECT_EQ(sFaults, "");
  EXPECT_TRUE(kivtest::MatchesGolden(waiting, "game/payment_waiting.png", kTolerance));
}

TEST_F(TextBandsRunTest, EverySignTitleStaysInTheSignsTitleBand) {
  std::string sFaults;
  int32_t nMeasured = 0;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (GetCurrentStateType() != kStateIdTitle || nMeasured > 0)
      return;
    const GameTextLayout title = GetSignTitleLayout();
    KivRect rcLine{};
    ASSERT_TRUE(DrawTextWithLayout(title, nullptr, "L", &rcLine));
    const auto Check = [&](const char* pszKey, int32_t nLevel) {
      CKivNamedVars vars;
      vars.AddInt("Level", nLevel);
      char szText[256] = {};
      GetLocalizedTextFormatted(pszKey, szText, &vars, static_cast<int32_t>(sizeof(szText)));
      KivRect rc{};
      ++nMeasured;
      // The title is one line across the band: its line box (outline and shadow with it) may stand above and
      // below the band's ink, as every title's does, but a title that wraps or runs past either end leaves it.
      if (!DrawTextWithLayout(title, nullptr, szText, &rc))
        sFaults += std::string("\n  ") + pszKey + ": \"" + szText + "\" cannot be measured";
      else if (rc.nLeft < title.m_rc.nLeft || rc.nRight > title.m_rc.nRight ||
               rc.nBottom - rc.nTop > rcLine.nBottom - rcLine.nTop)
        sFaults += std::string("\n  ") + pszKey + ": \"" + szText + "\" leaves the title band (" +
                   std::to_string(rc.nLeft) + "," + std::to_string(rc.nTop) + ")-(" + std::to_string(rc.nRight) + "," +
                   std::to_string(rc.nBottom) + ")";
    };
    int32_t nLevels = 0;
    for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown)
      nLevels += g_TownMgr.GetTown(nTown)->m_nLevelCount;
    for (int32_t nLevel = 1; nLevel <= nLevels; ++nLevel)
      for (const char* pszKey : {"KIS_SIGN_INTRO_LEVEL", "KIS_SIGN_INTRO_LEVEL_TUTORIAL"})
        Check(pszKey, nLevel);
    for (const char* pszKey : {"KIS_SIGN_FAIL_HEADER", "KIS_SIGN_PASS_LEVEL"})
      Check(pszKey, 0);
    kivtest::CloseMainWindow();
  };
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 20000, "memory"), 0);
  kivtest::g_FrameScript = nullptr;
  EXPECT_EQ(nMeasured, 2 * 14 + 2);
  EXPECT_EQ(sFaults, "");
}

}  // namespace
