// The dialog framework on the running game: the transitions, the close protocol through the window's queue,
// the input a dialog takes, a dialog that cannot be built, and the quit question as a player answers it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/Sprite.h"
#include "game/screens/Dialogs.h"
#include "tests/game/screens/ScreensFixture.h"

namespace kivtest {
namespace {

using DialogBaseTest = ScreensTest;

CDialogBaseState* OpenDialog() {
  return dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
}

// A generic dialog over the title, with the record's transitions and flags as given.
bool PushTestDialog(int32_t nOpenKind, int32_t nCloseKind, int32_t nResultParam = 0, bool bNoEnter = false) {
  auto pRecord = std::make_unique<DialogParams>();
  pRecord->nKind = 55;
  std::strcpy(pRecord->szPaneSet, "GAME_DIALOGS_PANES_GENERIC");
  pRecord->nCentreX = 512;
  pRecord->nCentreY = 350;
  pRecord->bDarken = 1;
  pRecord->nOpenKind = nOpenKind;
  pRecord->nCloseKind = nCloseKind;
  pRecord->nResultParam = nResultParam;
  pRecord->bNoEnter = bNoEnter ? 1 : 0;
  pRecord->open = {1, 2, 3, 4, 1, 10, 20, 123};
  pRecord->close = {5, 6, 7, 8, 0, 30, 40, 321};
  AddDialogTextItem("Body", pRecord.get(), 1, 0x800, {25, 100, 465, 364});
  if (!AddDialogButtons(pRecord.get(), 53106, 53107, 0))
    return false;
  return PushDialog(*pRecord);
}

TEST_F(DialogBaseTest, TransitionKinds) {
  // The pane is 500 x 410 and the whole logical screen is visible; the dialog stands at (512, 350).
  const struct {
    int32_t nKind;
    DialogTransition open;
    DialogTransition close;
  } kCases[] = {
      {0, {-258, 350, 512, 350, 0, 0, 0, 400}, {512, 350, -258, 350, 0, 0, 0, 400}},
      {1, {512, -213, 512, 350, 0, 0, 0, 400}, {512, 350, 512, -213, 0, 0, 0, 400}},
      {2, {512, 980, 512, 350, 0, 0, 0, 400}, {512, 350, 512, 980, 0, 0, 0, 400}},
      {3, {1281, 350, 512, 350, 0, 0, 0, 400}, {512, 350, 1281, 350, 0, 0, 0, 400}},
      {4, {512, 350, 512, 350, 0, 0, 0, 0}, {512, 350, 512, 350, 0, 0, 0, 0}},
      {5, {512, 350, 512, 350, 1, 255, 0, 250}, {512, 350, 512, 350, 1, 0, 255, 250}},
      {6, {1, 2, 3, 4, 1, 10, 20, 123}, {5, 6, 7, 8, 0, 30, 40, 321}},
  };
  auto expectSame = [](const DialogTransition& a, const DialogTransition& b) {
    EXPECT_EQ(a.nStartX, b.nStartX);
    EXPECT_EQ(a.nStartY, b.nStartY);
    EXPECT_EQ(a.nEndX, b.nEndX);
    EXPECT_EQ(a.nEndY, b.nEndY);
    EXPECT_EQ(a.bFade, b.bFade);
    EXPECT_EQ(a.nStartAlpha, b.nStartAlpha);
    EXPECT_EQ(a.nEndAlpha, b.nEndAlpha);
    EXPECT_EQ(a.nDurationMs, b.nDurationMs);
  };
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nKind);
    ASSERT_TRUE(PushTestDialog(c.nKind, c.nKind));
    expectSame(g_DialogParams.open, c.open);
    expectSame(g_DialogParams.close, c.close);
    ASSERT_TRUE(g_StateMgr.PopState());
  }
}

TEST_F(DialogBaseTest, WithoutASlideThePaneStandsAtItsCentreFromTheFirstFrame) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  for (int32_t nKind : {4, 5}) {
    SCOPED_TRACE(nKind);
    ASSERT_TRUE(PushTestDialog(nKind, nKind));
    for (int i = 0; i < 8; ++i) {
      Frames(1);
      CSprite* pFrame = OpenDialog()->GetFrameSprite();
      ASSERT_NE(pFrame, nullptr);
      EXPECT_EQ(pFrame->m_nX, 512);
      EXPECT_EQ(pFrame->m_nY, 350);
      EXPECT_EQ(pFrame->m_uDrawFlags & kVisualDrawHidden, 0u) << i;
    }
    ASSERT_TRUE(RunUntilInteractive());
    ASSERT_TRUE(g_StateMgr.PopState());
  }
}

TEST_F(DialogBaseTest, TheCloseChainRunsThroughTheQueueAndTheScreenGetsTheResultAfterThePop) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  const uint32_t nOpenedAt = g_GameTime;
  ASSERT_TRUE(PushTestDialog(0, 0));
  EXPECT_EQ(g_LastDialogButton, 0);
  ASSERT_TRUE(RunUntilInteractive());
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, kCmdDialogSetPhase, kDialogPhaseInteractive));
  EXPECT_GT(g_GameTime, nOpenedAt);
  // Yes, then at once No: the second button finds the dialog closing.
  CDialogBaseState* pDialog = OpenDialog();
  EXPECT_TRUE(pDialog->OnCommand(0, 53106, 0));
  EXPECT_FALSE(pDialog->Close(53107));
  EXPECT_EQ(g_LastDialogButton, 53106);
  EXPECT_EQ(g_DialogParams.nResultParam, 53106);
  m_Delivered.clear();
  Pump();
  ASSERT_EQ(m_Delivered.size(), 1u);
  EXPECT_EQ(m_Delivered[0].wParam, static_cast<uintptr_t>(kCmdDialogClose));
  EXPECT_EQ(pDialog->GetPhase(), kDialogPhaseClosing);
  // Clicks while closing are ignored.
  pDialog->OnCommand(0, 53107, 0);
  EXPECT_EQ(g_LastDialogButton, 53106);
  ASSERT_TRUE(RunUntilClosed());
  // 53202(4) then 53201, and the result once the dialog was gone, to the title.
  size_t nPhase4 = m_Delivered.size(), nFinished = m_Delivered.size(), nResult = m_Delivered.size();
  for (size_t i = 0; i < m_Delivered.size(); ++i) {
    const Delivered& d = m_Delivered[i];
    if (d.wParam == static_cast<uintptr_t>(kCmdDialogSetPhase) && d.lParam == kDialogPhaseClosed)
      nPhase4 = i;
    if (d.wParam == static_cast<uintptr_t>(kCmdDialogFinished))
      nFinished = i;
    if (d.wParam == 53000)
      nResult = i;
  }
  ASSERT_LT(nPhase4, nFinished);
  ASSERT_LT(nFinished, nResult);
  ASSERT_LT(nResult, m_Delivered.size());
  EXPECT_EQ(m_Delivered[nResult].lParam, 53106);
  EXPECT_EQ(m_Delivered[nResult].nStateType, kStateIdTitle);
  // The clock stood still across the dialog: it went back to where it was when the dialog opened, then on by
  // the frames after the pop.
  EXPECT_LT(g_GameTime - nOpenedAt, 100u);
}

TEST_F(DialogBaseTest, AResultParameterGivenByThePusherStays) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  ASSERT_TRUE(PushTestDialog(4, 4, 40054));
  ASSERT_TRUE(RunUntilInteractive());
  OpenDialog()->OnCommand(0, 53107, 0);
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 53000, 40054));
  EXPECT_EQ(g_LastDialogButton, 53107);
}

TEST_F(DialogBaseTest, KeysActOnlyOnceTheDialogTakesInputAndNeverGoFurther) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  ASSERT_TRUE(PushTestDialog(0, 0));
  // While opening: swallowed, nothing happens.
  EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_ESCAPE, 0));
  EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_RETURN, 0));
  EXPECT_EQ(g_LastDialogButton, 0);
  ASSERT_TRUE(RunUntilInteractive());
  // Another key is swallowed too.
  EXPECT_TRUE(m_Mgr.OnKeyDown('A', 0));
  // Enter answers OK even on a Yes/No dialog.
  EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_RETURN, 0));
  EXPECT_EQ(g_LastDialogButton, 53104);
  ASSERT_TRUE(RunUntilClosed());
  // With no-Enter set, Enter does nothing and Escape cancels.
  ASSERT_TRUE(PushTestDialog(0, 0, 0, true));
  ASSERT_TRUE(RunUntilInteractive());
  EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_RETURN, 0));
  EXPECT_EQ(g_LastDialogButton, 0);
  EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_ESCAPE, 0));
  EXPECT_EQ(g_LastDialogButton, 53105);
  ASSERT_TRUE(RunUntilClosed());
}

TEST_F(DialogBaseTest, ADialogThatCannotBeBuiltLeavesTheScreenAsItWas) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  CKivGameState* pTitle = g_StateMgr.GetCurState();
  const int nSprites = g_Wap.m_pDynamicMgr->GetCount();
  // A help dialog whose pane is not in the archives; a kind without a class cannot be made at all.
  auto pHelp = std::make_unique<DialogParams>();
  pHelp->nKind = 64;
  std::strcpy(pHelp->szPaneSet, "NO_SUCH_PANE");
  EXPECT_FALSE(PushDialog(*pHelp));
  EXPECT_FALSE(PushDialogOfKind(65, 1, 0));
  EXPECT_EQ(g_StateMgr.GetCurState(), pTitle);
  EXPECT_EQ(g_StateMgr.GetSuspendedState(), nullptr);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->GetCount(), nSprites);
  // The screen goes on and the next dialog opens.
  Frames(2);
  EXPECT_TRUE(PushTestDialog(0, 0));
}

// A dialog that cannot open ends at once as if its Cancel button had closed it: the screen that asked gets the
// dialog's result and goes on, rather than waiting for a dialog that never came.
TEST_F(DialogBaseTest, ADialogThatCannotOpenEndsWithItsDefaultResult) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  const struct {
    const char* pszCase;
    int32_t nKind;
    const char* pszPane;  // null: the kind's own
    int32_t nResultParam;
    uintptr_t nCommand;
    intptr_t nParam;
  } kCases[] = {
      {"out of time, its pane missing", 80, "NO_SUCH_PANE", 0, 43310, 53105},
      {"in-game menu, its pane missing", 54, "NO_SUCH_PANE", 0, 40061, 53105},
      {"help, no result of its own", 64, "NO_SUCH_PANE", 0, 53000, 53105},
      {"a kind without a dialog", 65, nullptr, 0, 53000, 53105},
      {"a question whose pane is missing keeps its parameter", 55, "NO_SUCH_PANE", 43154, 53000, 43154},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    auto pRecord = std::make_unique<DialogParams>();
    pRecord->nKind = c.nKind;
    if (c.pszPane != nullptr)
      std::strcpy(pRecord->szPaneSet, c.pszPane);
    pRecord->nResultParam = c.nResultParam;
    g_LastDialogButton = 0;
    m_Delivered.clear();
    EXPECT_FALSE(PushDialog(*pRecord));
    EXPECT_EQ(GetCurrentStateType(), kStateIdTitle);
    EXPECT_EQ(g_LastDialogButton, 53105);
    Frames(2);
    int32_t nResults = 0;
    for (const Delivered& d : m_Delivered)
      nResults += d.nMsg == plat::WM_COMMAND && d.wParam == c.nCommand ? 1 : 0;
    EXPECT_EQ(nResults, 1);
    EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, c.nCommand, c.nParam));
  }
  // While a dialog is open another is refused and nothing is posted for it: the open one has the input.
  ASSERT_TRUE(PushTestDialog(0, 0));
  m_Delivered.clear();
  EXPECT_FALSE(PushDialogOfKind(80, 1, 0));
  Pump();
  EXPECT_FALSE(WasDelivered(plat::WM_COMMAND, 43310, 53105));
}

// The quit question during play, answered by a player with the mouse and the keyboard.
class QuitQuestionTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    AddStrings("[string]\nID=MSG_QUITCONFIRMATION_PLAY\nval=Leave the town? Your progress is saved.\n");
    ASSERT_TRUE(m_Mgr.OnCommand(0, 40037, kStateIdPlay));
    ASSERT_EQ(GetCurrentStateType(), kStateIdPlay);
    ASSERT_TRUE(m_Mgr.OnCommand(0, 40003, 0));
    ASSERT_EQ(GetCurrentStateType(), 55);
    ASSERT_TRUE(RunUntilInteractive());
  }

  // The centre of a button of the open dialog.
  static void ButtonCentre(int32_t nId, int32_t* pX, int32_t* pY) {
    CKivGuiCtrl* pButton = OpenDialog()->GetCtrlList().FindCtrl(nId);
    ASSERT_NE(pButton, nullptr);
    *pX = pButton->m_nCentreX;
    *pY = pButton->m_nCentreY;
  }
};

TEST_F(QuitQuestionTest, YesClosesTheGame) {
  int32_t x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(ButtonCentre(53106, &x, &y));
  Click(x, y);
  ASSERT_TRUE(RunUntilClosed());
  int32_t nStateAtResult = 0;
  ASSERT_TRUE(WasDelivered(plat::WM_COMMAND, 53000, 40054, &nStateAtResult));
  EXPECT_EQ(nStateAtResult, kStateIdPlay);
  EXPECT_EQ(g_LastDialogButton, 53106);
  EXPECT_TRUE(WasDelivered(plat::WM_CLOSE, 0, 0));
}

TEST_F(QuitQuestionTest, NoEscapeAndEnterLeaveTheGameRunning) {
  const struct {
    const char* pszHow;
    int nKey;  // 0: click No
  } kCases[] = {{"No", 0}, {"Escape", plat::VK_ESCAPE}, {"Enter", plat::VK_RETURN}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszHow);
    if (GetCurrentStateType() != 55) {
      ASSERT_TRUE(m_Mgr.OnCommand(0, 40003, 0));
      ASSERT_TRUE(RunUntilInteractive());
    }
    m_Delivered.clear();
    if (c.nKey == 0) {
      int32_t x = 0, y = 0;
      ASSERT_NO_FATAL_FAILURE(ButtonCentre(53107, &x, &y));
      Click(x, y);
    } else {
      m_Mgr.OnKeyDown(static_cast<uintptr_t>(c.nKey), 0);
    }
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 53000, 40054));
    EXPECT_FALSE(WasDelivered(plat::WM_CLOSE, 0, 0));
    EXPECT_EQ(GetCurrentStateType(), kStateIdPlay);
  }
}

}  // namespace
}  // namespace kivtest
