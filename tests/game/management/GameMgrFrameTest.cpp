// The game manager's frame step (frame time, pause, the services in order, the frame limit) and the routing of
// keys, characters and the mouse to the current state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "game/base/PlayRun.h"
#include "game/play/BedMgr.h"
#include "game/screens/DialogParams.h"
#include "game/screens/StateMgr.h"
#include "online/KivBillingMgr.h"
#include "online/LeanplumMgr.h"
#include "platform/os/Clock.h"
#include "platform/window/Dialog.h"
#include "tests/game/management/GameMgrSceneFixture.h"
#include "tests/support/AnalyticsSession.h"

namespace kivtest {
namespace {

constexpr uint32_t kMinFrameMs = 16;

class GameMgrFrameTest : public GameMgrSceneTest {
protected:
  void SetUp() override {
    GameMgrSceneTest::SetUp();
    g_bCheatMode = false;
    g_BillingMgr.Term();
    g_BillingMgr.Reset();
    // The pacing start-up turns on: a 16 ms frame at most 60 times a second.
    m_Mgr.m_nFrameRateCap = 60;
    m_Mgr.m_nMinFrameTime = kMinFrameMs;
  }
  void TearDown() override {
    g_bCheatMode = false;
    g_BillingMgr.Term();
    g_BillingMgr.Reset();
    GameMgrSceneTest::TearDown();
  }

  void HoldKey(int nKey, bool bDown) {
    plat::InputEvent ev;
    ev.eKind = bDown ? plat::InputKind::KeyDown : plat::InputKind::KeyUp;
    ev.nVirtualKey = nKey;
    m_pSystem->InjectInput(ev);
  }
};

TEST_F(GameMgrFrameTest, SlowFrameIsClampedForTheGameButNotForTheRealDelta) {
  OpenWindow(1024, 768);
  g_GameTime = 5000;
  m_Clock.Advance(250);
  m_Mgr.OnFrame();
  EXPECT_EQ(g_FrameDelta, 100);
  EXPECT_EQ(g_GameTime, 5100u);
  EXPECT_EQ(g_RealFrameDelta, 250);
  EXPECT_EQ(g_FrameCount, 1);
  // The frame's time counts into the play time at the start of the next step.
  EXPECT_EQ(g_AppLifeTime, 0);
  m_Clock.Advance(20);
  m_Mgr.OnFrame();
  EXPECT_EQ(g_AppLifeTime, 100);
  EXPECT_EQ(g_RunLifeTime, 100);
  EXPECT_EQ(g_FrameDelta, 20);
}

TEST_F(GameMgrFrameTest, ThePlayTimeOfAllRunsStopsAtItsLargestValue) {
  OpenWindow(1024, 768);
  g_AppLifeTime = INT32_MAX - 30;  // about 24.8 days of play
  g_FrameDelta = 50;
  m_Mgr.OnFrame();
  EXPECT_EQ(g_AppLifeTime, INT32_MAX);
  m_Mgr.OnFrame();
  EXPECT_EQ(g_AppLifeTime, INT32_MAX);
}

TEST_F(GameMgrFrameTest, PauseOnlyInCheatMode) {
  OpenWindow(1024, 768);
  EnterState(4);
  // Cheat mode off: the state gets Pause and nothing else happens.
  EXPECT_FALSE(m_Mgr.OnKeyDown(plat::VK_PAUSE, 0));
  EXPECT_EQ(g_bPaused, 0);
  // A state that takes the key keeps it.
  g_bCheatMode = true;
  CRecordingState::s_Log.bTakeKeys = true;
  EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_PAUSE, 0));
  EXPECT_EQ(g_bPaused, 0);
  CRecordingState::s_Log.bTakeKeys = false;
  EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_PAUSE, 0));
  EXPECT_EQ(g_bPaused, 1);
  EXPECT_EQ(CRecordingState::s_Log.keys.size(), 3u);
  EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_PAUSE, 0));
  EXPECT_EQ(g_bPaused, 0);
}

TEST_F(GameMgrFrameTest, PausedStepsSleepAndCountNothing) {
  OpenWindow(1024, 768);
  EnterState(4);
  g_bCheatMode = true;
  m_Clock.Advance(30);
  m_Mgr.OnFrame();
  ASSERT_EQ(g_FrameDelta, 30);
  const uint32_t nGameTime = g_GameTime;
  ASSERT_TRUE(m_Mgr.OnKeyDown(plat::VK_PAUSE, 0));

  const uint32_t nStart = plat::GetTickMs();
  for (int i = 0; i < 10; ++i)
    m_Mgr.OnFrame();
  // Each paused step waited out a frame on the clock (a spin here would never return).
  EXPECT_GE(plat::GetTickMs() - nStart, 10 * kMinFrameMs);
  EXPECT_EQ(g_GameTime, nGameTime);
  EXPECT_EQ(g_AppLifeTime, 0);
  EXPECT_EQ(g_FrameCount, 1);
  EXPECT_EQ(CRecordingState::s_Log.nUpdates, 1);

  // Unpaused, the frame before the pause is counted once, and the game clock moves on by at most 100 ms.
  ASSERT_TRUE(m_Mgr.OnKeyDown(plat::VK_PAUSE, 0));
  m_Mgr.OnFrame();
  EXPECT_EQ(g_AppLifeTime, 30);
  EXPECT_LE(g_GameTime - nGameTime, 100u);
  EXPECT_EQ(CRecordingState::s_Log.nUpdates, 2);
}

TEST_F(GameMgrFrameTest, PauseIsIgnoredWhenCheatModeWentOff) {
  OpenWindow(1024, 768);
  EnterState(4);
  g_bPaused = 1;
  m_Clock.Advance(20);
  m_Mgr.OnFrame();
  EXPECT_EQ(CRecordingState::s_Log.nUpdates, 1);
  EXPECT_EQ(g_FrameDelta, 20);
}

TEST_F(GameMgrFrameTest, FrameStepTracksTheCursorAndTheLeftButton) {
  StartScene(1024, 768);
  m_pSystem->SetCursorPos(40 + 300, 30 + 200);
  plat::Point pt{300, 200};
  m_pSystem->ClientToScreen(m_Wnd.m_hWnd, pt);
  m_pSystem->SetCursorPos(pt.nX, pt.nY);
  plat::InputEvent ev;
  ev.eKind = plat::InputKind::MouseDown;
  ev.nButton = 1;
  ev.nX = 300;
  ev.nY = 200;
  m_pSystem->InjectInput(ev);
  m_Mgr.OnFrame();
  int32_t x = 300;
  int32_t y = 200;
  m_Mgr.MapToGameCoords(x, y);
  EXPECT_EQ(g_MouseX, x);
  EXPECT_EQ(g_MouseY, y);
  EXPECT_EQ(g_bLButtonDown, 1);
}

TEST_F(GameMgrFrameTest, MapToGameCoords) {
  OpenWindow(1024, 768);
  int32_t x = 533;
  int32_t y = -7;
  EXPECT_TRUE(m_Mgr.MapToGameCoords(x, y));
  EXPECT_EQ(x, 533) << "without a scene the point stays";
  EXPECT_EQ(y, -7);
  TearDown();
  SetUp();

  StartScene(1280, 800);  // drawn at 1066 x 800
  const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr->GetRenderViewFrame();
  const int32_t nVisW = pFrame->GetVisibleWidth();
  const int32_t nVisH = pFrame->GetVisibleHeight();
  const int32_t nLeft = pFrame->GetWorkRectInVisible().nLeft;
  const int32_t nTop = pFrame->GetWorkRectInVisible().nTop;
  struct Case {
    int32_t x, y;
  };
  for (const Case& c : {Case{0, 0}, Case{533, 400}, Case{1065, 799}, Case{1, 1}, Case{-5, -3}}) {
    int32_t mx = c.x;
    int32_t my = c.y;
    m_Mgr.MapToGameCoords(mx, my);
    // The product first, then the division truncating toward zero, then the origin.
    EXPECT_EQ(mx, c.x * nVisW / 1066 - nLeft) << c.x;
    EXPECT_EQ(my, c.y * nVisH / 800 - nTop) << c.y;
  }
  // The work screen's corners land on its corners.
  int32_t mx = 0;
  int32_t my = 0;
  m_Mgr.MapToGameCoords(mx, my);
  EXPECT_LE(mx, 0);
  EXPECT_LE(my, 0);
}

TEST_F(GameMgrFrameTest, InputWithoutAStateIsNotTaken) {
  OpenWindow(1024, 768);
  EXPECT_FALSE(m_Mgr.OnMouseMove(0, 1, 2));
  EXPECT_FALSE(m_Mgr.OnLButtonDown(0, 1, 2));
  EXPECT_FALSE(m_Mgr.OnRButtonDown(0, 1, 2));
  EXPECT_FALSE(m_Mgr.OnLButtonUp(0, 1, 2));
  EXPECT_FALSE(m_Mgr.OnRButtonUp(0, 1, 2));
  EXPECT_FALSE(m_Mgr.OnChar('a', 0));
  EXPECT_FALSE(m_Mgr.OnKeyDown(plat::VK_PAUSE, 0));

  EnterState(3);
  EXPECT_TRUE(m_Mgr.OnMouseMove(0, 1, 2));
  EXPECT_TRUE(m_Mgr.OnLButtonDown(0, 3, 4));
  EXPECT_TRUE(m_Mgr.OnRButtonDown(0, 5, 6));
  EXPECT_TRUE(m_Mgr.OnLButtonUp(0, 7, 8));
  EXPECT_TRUE(m_Mgr.OnRButtonUp(0, 9, 10));
  EXPECT_TRUE(m_Mgr.OnChar('A', 0));
  EXPECT_EQ(CRecordingState::s_Log.input,
            (std::vector<std::string>{"move 1 2", "ldown 3 4", "rdown 5 6", "lup 7 8", "rup 9 10", "char 65 0"}));
}

TEST_F(GameMgrFrameTest, DeveloperSizesNeedCheatModeAndBothModifiers) {
  StartScene(1024, 768);
  EnterState(3);
  EXPECT_FALSE(m_Mgr.OnKeyDown('7', 0)) << "no modifiers";
  HoldKey(plat::VK_LCONTROL, true);
  HoldKey(plat::VK_RSHIFT, true);
  EXPECT_FALSE(m_Mgr.OnKeyDown('7', 0)) << "no cheat mode";
  TakeCommands();
  g_bCheatMode = true;
  EXPECT_TRUE(m_Mgr.OnKeyDown('7', 0));
  EXPECT_TRUE(m_Mgr.OnKeyDown('1', 0));
  EXPECT_TRUE(m_Mgr.OnKeyDown('9', 0));
  EXPECT_FALSE(m_Mgr.OnKeyDown('0', 0));
  EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{
                                {40267, plat::MakeLParam(1424, 800)},
                                {40267, plat::MakeLParam(1024, 768)},
                                {40267, plat::MakeLParam(1800, 1024)},
                            }));
  // The asked size arrives as command 40267; in full screen the change is refused.
  EXPECT_TRUE(m_Mgr.ChangeWindowSize(1424, 800));
  g_Wap.m_uWapFlags &= ~kWapFlagWindowed;
  EXPECT_FALSE(m_Mgr.ChangeWindowSize(1424, 800));
}

TEST_F(GameMgrFrameTest, ResolutionKeyOpensTheDialogWindowedAndBeepsInFullScreen) {
  StartScene(1024, 768);
  EnterState(3);
  g_bCheatMode = true;
  HoldKey(plat::VK_RCONTROL, true);
  HoldKey(plat::VK_LSHIFT, true);
  plat::ClearDialogRecords();
  plat::QueueDialogScript("Resolution", {plat::DialogInput::ClickOn(plat::IDCANCEL)});
  EXPECT_TRUE(m_Mgr.OnKeyDown('V', 0));
  ASSERT_EQ(plat::GetDialogRecords().size(), 1u);
  EXPECT_EQ(plat::GetDialogRecords()[0].sLayoutName, "Resolution");
  EXPECT_TRUE(m_pSystem->GetBeeps().empty());
  g_Wap.m_uWapFlags &= ~kWapFlagWindowed;
  EXPECT_TRUE(m_Mgr.OnKeyDown('V', 0));
  EXPECT_EQ(plat::GetDialogRecords().size(), 1u);
  EXPECT_EQ(m_pSystem->GetBeeps(), std::vector<uint32_t>{plat::MB_OK});
}

TEST_F(GameMgrFrameTest, HeartbeatEveryTwentyMinutesOnceTheAnalyticsStarted) {
  OpenWindow(1024, 768);
  kivtest::AnalyticsSession session({}, false);
  auto Heartbeats = [&session] {
    int n = 0;
    for (const std::string& s : session.Actions())
      n += s == "heartbeat" ? 1 : 0;
    return n;
  };
  // 12,000 frames of 100 ms make the first 20 minutes; the analytics have not started yet.
  for (int i = 0; i < 12000; ++i) {
    m_Clock.Advance(100);
    m_Mgr.OnFrame();
  }
  EXPECT_EQ(Heartbeats(), 0);
  ASSERT_TRUE(session.Start());
  for (int i = 0; i < 11999; ++i) {
    m_Clock.Advance(100);
    m_Mgr.OnFrame();
  }
  EXPECT_EQ(Heartbeats(), 0);
  m_Clock.Advance(100);
  m_Mgr.OnFrame();
  EXPECT_EQ(Heartbeats(), 1);
}

TEST_F(GameMgrFrameTest, FinishedRestoreShowsTheDeliveredItemsOnceNoDialogIsOpen) {
  StartScene(1024, 768);
  // The generic dialog's pane as blank frames, so that the message can lay its button out.
  ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(500, 410, "GAME_DIALOGS_PANES_GENERIC", 0, true), nullptr);
  ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(500, 410, "GAME_DIALOGS_PANES_GENERIC", 1, true), nullptr);
  EnterState(3);
  // The start-up check delivered one item.
  g_BillingMgr.m_nUndeliveredCheckMode = 1;
  g_BillingMgr.m_bRestoreFinished = true;
  g_BillingMgr.m_bRestoreCompleted = true;
  g_BillingMgr.m_nItemsReported = 1;
  g_BillingMgr.m_sDeliveredList = "Bank partnership";
  // A dialog over the state holds it back.
  ASSERT_TRUE(g_StateMgr.PushState(60, 0, 0, 0));
  m_Mgr.RunFrameServices();
  EXPECT_TRUE(g_BillingMgr.m_bRestoreFinished);
  ASSERT_TRUE(g_StateMgr.PopState());
  m_Mgr.RunFrameServices();
  // The text message: the header text, the list in the body, result 53000 with 53011, one OK button.
  EXPECT_EQ(g_StateMgr.GetCurStateKind(), 55);
  const DialogParams& p = g_DialogParams;
  ASSERT_EQ(p.nImageCount, 0);
  ASSERT_EQ(p.nTextCount, 2);
  EXPECT_STREQ(p.texts[0].szText, "Items Delivered");
  EXPECT_STREQ(p.texts[1].szText,
               "The following items were recently purchased and are now fully delivered:\n\nBank partnership");
  EXPECT_EQ(p.nResultCommand, 53000);
  EXPECT_EQ(p.nResultParam, 53011);
  ASSERT_EQ(p.nButtonCount, 1);
  EXPECT_EQ(p.buttons[0].nCommand, 53104);
  EXPECT_FALSE(g_BillingMgr.m_bRestoreFinished);
  EXPECT_FALSE(g_BillingMgr.m_bRestoreCompleted);
  EXPECT_EQ(g_BillingMgr.m_nUndeliveredCheckMode, 0);
  ASSERT_TRUE(g_StateMgr.PopState());
  m_Mgr.RunFrameServices();
  EXPECT_NE(g_StateMgr.GetCurStateKind(), 55);

  // Nothing delivered: no dialog, the flags still go. A player's restore (not the check) is the dialogs' own.
  g_BillingMgr.m_nUndeliveredCheckMode = 1;
  g_BillingMgr.m_bRestoreFinished = true;
  g_BillingMgr.m_bRestoreError = true;
  m_Mgr.RunFrameServices();
  EXPECT_NE(g_StateMgr.GetCurStateKind(), 55);
  EXPECT_FALSE(g_BillingMgr.m_bRestoreFinished);
  EXPECT_FALSE(g_BillingMgr.m_bRestoreError);
  g_BillingMgr.m_bRestoreFinished = true;
  m_Mgr.RunFrameServices();
  EXPECT_TRUE(g_BillingMgr.m_bRestoreFinished);
}

TEST_F(GameMgrFrameTest, PaymentStepsRunActiveAndInactive) {
  OpenWindow(1024, 768);
  // A purchase whose status reply said success and a check whose reply reported nothing, both answered.
  g_BillingMgr.m_nPurchaseState = 4;
  g_BillingMgr.m_bPurchaseActive = true;
  g_BillingMgr.m_nRestoreState = 2;
  g_BillingMgr.m_bRestoreActive = true;
  g_BillingMgr.m_nUndeliveredCheckMode = 1;
  g_BillingMgr.m_Request.m_nState = 2;
  std::snprintf(g_BillingMgr.m_Request.m_szReply, kBillingReplySize, "retval=ok&status=success&numitems=0");
  g_BillingMgr.m_nLastTime = plat::GetTickMs();
  m_Clock.Advance(10);
  m_Mgr.OnFrameInactive();
  EXPECT_TRUE(g_BillingMgr.m_bPurchaseSucceeded);
  EXPECT_TRUE(g_BillingMgr.m_bRestoreCompleted);
  EXPECT_EQ(g_FrameCount, 0) << "no frame runs while inactive";
}

TEST_F(GameMgrFrameTest, FrameLimitAsksTheWindowToCloseOnce) {
  OpenWindow(1024, 768);
  g_nCloseAfterFrames = 3;
  for (int i = 0; i < 5; ++i) {
    m_Clock.Advance(16);
    m_Mgr.OnFrame();
  }
  EXPECT_EQ(TakeCommands(plat::WM_CLOSE).size(), 1u);
}

TEST_F(GameMgrFrameTest, FacebookAutoConnectIsWrittenOffOnce) {
  OpenWindow(1024, 768);
  WriteIni("[Facebook]\nAutoConnect=1\n");
  g_GameOptions.m_bFacebookAutoConnect = true;
  m_Mgr.m_bFacebookAutoConnectStarted = true;
  m_Mgr.RunFrameServices();
  EXPECT_EQ(IniValue("Facebook", "AutoConnect"), "0");
  EXPECT_FALSE(g_GameOptions.m_bFacebookAutoConnect);
  EXPECT_FALSE(m_Mgr.m_bFacebookAutoConnectStarted);
}

TEST_F(GameMgrFrameTest, PaintDrawsAFrameWhenTheStateDoesNot) {
  StartScene(1024, 768);
  EXPECT_TRUE(m_Mgr.OnPaint());
  EnterState(3);
  EXPECT_TRUE(m_Mgr.OnPaint());
  EXPECT_EQ(CRecordingState::s_Log.nRedraws, 1);
  m_Mgr.m_pWnd = nullptr;
  EXPECT_FALSE(m_Mgr.OnPaint());
}

}  // namespace
}  // namespace kivtest
