// The application, the game window and the manager on the headless window system: start, the loop,
// input dispatch with the game's accelerators, closing, and frame pacing on the fake clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivParser.h"
#include "Src/runtime/KivGameApp.h"
#include "Src/runtime/KivGameMgr.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivStartup.h"
#include "platform/os/Clock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/support/FakeClock.h"
#include "tests/support/XvfbServer.h"

namespace {

std::vector<std::string> g_Log;

// A manager that writes down what reaches it and maps the window into the 1024 x 768 screen.
class CRecordingMgr : public CKivGameMgr {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t) override {
    g_Log.push_back("command " + std::to_string(nId) + " code " + std::to_string(nCode));
    return true;
  }
  bool OnKeyDown(uintptr_t w, intptr_t) override { return g_Log.push_back("keydown " + std::to_string(w)), true; }
  bool OnChar(uintptr_t w, intptr_t) override { return g_Log.push_back("char " + std::to_string(w)), true; }
  bool OnLButtonDown(uint32_t, int32_t x, int32_t y) override {
    g_Log.push_back("lbuttondown " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
  bool OnMouseMove(uint32_t, int32_t x, int32_t y) override {
    g_Log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
  int32_t OnFrame() override {
    ++m_nFrames;
    if (m_nQuitAfterFrames != 0 && m_nFrames == m_nQuitAfterFrames)
      m_pApp->Quit(0, 0);
    return CKivGameMgr::OnFrame();
  }
  int32_t OnFrameInactive() override {
    if (++m_nInactiveFrames == 3)
      m_pApp->Quit(0, 0);
    return 1;
  }
  void Term() override {
    plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
    g_Log.push_back(std::string("mgr term, window ") +
                    (pSystem->IsWindow(pSystem->GetMainWindow()) ? "alive" : "gone"));
    CKivGameMgr::Term();
  }
  bool MapToGameCoords(int32_t& x, int32_t& y) override {
    plat::Rect rc;
    plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
    if (!pSystem->GetClientRect(pSystem->GetMainWindow(), rc) || rc.Width() <= 0 || rc.Height() <= 0)
      return true;
    x = x * kKivLogicalWidth / rc.Width();
    y = y * kKivLogicalHeight / rc.Height();
    return true;
  }

  int m_nFrames = 0;
  int m_nQuitAfterFrames = 0;
  int m_nInactiveFrames = 0;
};

// The game's window forwards the mouse to its manager; the engine window leaves it alone.
class CForwardingWnd : public CKivGameWnd {
public:
  bool OnLButtonDown(uint32_t k, int32_t x, int32_t y) override { return m_pMgr && m_pMgr->OnLButtonDown(k, x, y); }
  bool OnMouseMove(uint32_t k, int32_t x, int32_t y) override { return m_pMgr && m_pMgr->OnMouseMove(k, x, y); }
};

class CTestApp : public CKivGameApp {
public:
  CKivGameWnd* CreateWnd() override { return new CForwardingWnd(); }
  CKivGameMgr* CreateMgr() override { return m_pRecMgr = new CRecordingMgr(); }
  void OnQuit() override { g_Log.push_back("app quit"); }
  CRecordingMgr* m_pRecMgr = nullptr;
};

class KivGameAppTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_Log.clear();
    m_pSystem = plat::CreateWindowSystem("null");
    plat::SetActiveWindowSystem(m_pSystem.get());
  }
  void TearDown() override {
    m_App.Terminate();
    plat::SetActiveWindowSystem(nullptr);
  }
  bool Start(uint32_t nFlags = kKivStartupAppFlags) {
    return m_App.Init(1, kKivWindowTitle, kKivClassBaseName, "-x", nFlags, 927, 719);
  }
  void Key(int nKey, bool bDown) {
    plat::InputEvent ev;
    ev.eKind = bDown ? plat::InputKind::KeyDown : plat::InputKind::KeyUp;
    ev.nVirtualKey = nKey;
    m_pSystem->InjectInput(ev);
  }
  void Mouse(plat::InputKind eKind, int x, int y) {
    plat::InputEvent ev;
    ev.eKind = eKind;
    ev.nX = x;
    ev.nY = y;
    ev.nButton = 1;
    m_pSystem->InjectInput(ev);
  }

  kivtest::FakeClock m_Clock{5000};
  std::unique_ptr<plat::WindowSystem> m_pSystem;
  CTestApp m_App;
};

TEST_F(KivGameAppTest, InitCreatesACentredCaptionedWindow) {
  ASSERT_TRUE(Start());
  const plat::WindowHandle h = m_App.GetWindowHandle();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(g_pGameWnd, m_App.m_pWnd);
  EXPECT_EQ(m_pSystem->GetWindowText(h), "Vellacor");
  EXPECT_EQ(m_App.m_WndClass.sClassName, "VELLACORClass");
  EXPECT_EQ(m_App.m_WndClass.nStyle, plat::CS_OWNDC);
  const uint32_t nStyle = m_pSystem->GetWindowStyle(h);
  // Flags 0x135: the overlapped window with its minimise and maximise boxes, without the sizing frame.
  EXPECT_EQ(nStyle & ~plat::WS_VISIBLE, plat::WS_OVERLAPPEDWINDOW & ~plat::WS_THICKFRAME);
  plat::Rect rc;
  m_pSystem->GetWindowRect(h, rc);
  // Work area 1024 x 738: x = 512 - 463, y = 369 - 359.
  EXPECT_EQ(rc, (plat::Rect{49, 10, 49 + 927, 10 + 719}));
  EXPECT_TRUE(m_App.m_bActive);
  EXPECT_TRUE(m_App.m_pMgr->IsInitialised());
  EXPECT_NE(m_App.m_hAccel, 0u);  // the game's table is built in

  CKivGameWnd second;
  EXPECT_FALSE(second.Create(&m_App.m_CreateParams, &m_App, plat::SW_SHOWNORMAL));  // one game window
}

TEST_F(KivGameAppTest, InitRefusals) {
  EXPECT_FALSE(m_App.Init(0, "t", "B", "", 1, 100, 100));  // no instance
  KivGameAppInitRecord record;
  record.m_nSize = 787;
  EXPECT_FALSE(m_App.InitFromRecord(&record, nullptr, nullptr));
  EXPECT_FALSE(m_App.InitFromRecord(nullptr, nullptr, nullptr));
  plat::WindowClass unnamed;
  record.m_nSize = kKivGameAppInitRecordSize;
  record.m_hInstance = 1;
  EXPECT_FALSE(m_App.InitFromRecord(&record, &unnamed, nullptr));
  // Text longer than its field is cut, never written past it.
  const std::string sLong(600, 'c');
  ASSERT_TRUE(m_App.Init(1, sLong.c_str(), "B", sLong.c_str(), kKivStartupAppFlags, 200, 200));
  EXPECT_EQ(std::string(m_App.m_InitRecord.m_szCmdLine).size(), static_cast<size_t>(kKivCmdLineSize - 1));
  EXPECT_EQ(m_pSystem->GetWindowText(m_App.GetWindowHandle()).size(), static_cast<size_t>(kKivTitleSize - 1));
}

TEST_F(KivGameAppTest, F5AndCtrlXSendCommandsAndReachTheGameAsKeys) {
  ASSERT_TRUE(Start());
  Key(plat::VK_F5, true);
  Key(plat::VK_F5, false);
  Key(plat::VK_LCONTROL, true);
  Key('X', true);
  Key('X', false);
  Key(plat::VK_LCONTROL, false);
  m_pSystem->PostQuitMessage(0);
  EXPECT_EQ(m_App.Run(), 1);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"command 40066 code 1", "keydown 116", "keydown 17",
                                             "command 40003 code 1", "keydown 88", "char 24"}));
}

TEST_F(KivGameAppTest, MouseReachesTheManagerInGameCoordinatesAndSigned) {
  ASSERT_TRUE(Start());
  Mouse(plat::InputKind::MouseDown, 460, 345);  // the middle of the 921 x 690 client area
  m_pSystem->SetCapture(m_App.GetWindowHandle());
  Mouse(plat::InputKind::MouseMove, -9, -4);  // captured, left of and above the client area
  m_pSystem->PostQuitMessage(0);
  m_App.Run();
  ASSERT_EQ(g_Log.size(), 2u);
  EXPECT_EQ(g_Log[0], "lbuttondown 511,384");
  EXPECT_EQ(g_Log[1], "move -10,-4");  // negative, not 65527 mapped to the far side
}

TEST_F(KivGameAppTest, TwoQuitsCloseOnceAndTheManagerEndsBeforeTheLoop) {
  ASSERT_TRUE(Start());
  m_App.Quit(0, 0);
  m_App.Quit(0, 0);
  int nCloses = 0;
  // Count the close requests without taking them out of the loop's way.
  std::vector<plat::WindowMessage> queued;
  plat::WindowMessage msg;
  while (m_pSystem->PeekMessage(msg))
    queued.push_back(msg);
  for (const auto& m : queued) {
    nCloses += m.nMsg == plat::WM_CLOSE;
    m_pSystem->PostMessage(m);
  }
  EXPECT_EQ(nCloses, 1);
  EXPECT_FALSE(m_App.m_bRunning);
  EXPECT_EQ(m_App.Run(), 1);
  // The manager is terminated from the window's destruction, while the window still exists, and the
  // loop ends only after that.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"mgr term, window alive", "app quit"}));
  EXPECT_EQ(m_App.m_pMgr, nullptr);
  EXPECT_EQ(g_pGameWnd->m_pMgr, nullptr);
  m_App.Terminate();
  EXPECT_EQ(g_pGameWnd, nullptr);
  EXPECT_EQ(m_App.m_pWnd, nullptr);
}

TEST_F(KivGameAppTest, ActiveLoopRunsFramesAndInactiveLoopWaits) {
  ASSERT_TRUE(Start());
  static_cast<CRecordingMgr*>(m_App.m_pMgr)->m_nQuitAfterFrames = 5;
  EXPECT_EQ(m_App.Run(), 1);
  EXPECT_EQ(static_cast<CRecordingMgr*>(m_App.m_pMgr), nullptr);  // gone with the window

  g_Log.clear();
  m_App.Terminate();
  ASSERT_TRUE(Start());
  plat::InputEvent lost;
  lost.eKind = plat::InputKind::FocusLost;
  m_pSystem->InjectInput(lost);
  const uint32_t nBefore = m_Clock.GetTickMs();
  EXPECT_EQ(m_App.Run(), 1);
  EXPECT_FALSE(m_App.m_bActive);
  // Three idle turns without a message: each waited instead of spinning.
  EXPECT_GE(m_Clock.GetTickMs() - nBefore, 2 * kKivInactiveWaitMs);
}

TEST_F(KivGameAppTest, CloseBoxGoesThroughTheSystemCommand) {
  ASSERT_TRUE(Start());
  plat::InputEvent ev;
  ev.eKind = plat::InputKind::CloseRequest;
  m_pSystem->InjectInput(ev);
  EXPECT_EQ(m_App.Run(), 1);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"mgr term, window alive"}));  // no quit was requested
}

TEST(KivGameAppXvfbTest, RealWindowOpensAtTheFittedSizeAndAClickArrivesInLogicalCoordinates) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  kivtest::XvfbServer server(1024, 768);
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  server.UseForSdl();
  auto pSystem = plat::CreateWindowSystem("sdl");
  ASSERT_NE(pSystem, nullptr);
  plat::SetActiveWindowSystem(pSystem.get());
  g_sIniFile[0] = '\0';  // no settings file: its defaults

  CKivParserToKivCollectionList parser;
  int32_t nW = 0;
  int32_t nH = 0;
  ASSERT_TRUE(FitWindowSize(&nW, &nH, ParseCommandLine(&parser, "")));
  EXPECT_EQ(g_nWindowedSizeX, 921);  // 90 % of 1024 x 768, then 4:3
  EXPECT_EQ(g_nWindowedSizeY, 690);
  g_Log.clear();
  CTestApp app;
  ASSERT_TRUE(app.Init(1, kKivWindowTitle, kKivClassBaseName, "", kKivStartupAppFlags, nW, nH));
  auto pump = [&] {
    plat::WindowMessage msg;
    for (int i = 0; i < 30; ++i) {
      while (pSystem->PeekMessage(msg)) {
        pSystem->TranslateMessage(msg);
        pSystem->DispatchMessage(msg);
      }
      plat::SleepMs(10);
    }
  };
  pump();  // the server maps the window and reports back
  plat::Rect rc;
  ASSERT_TRUE(pSystem->GetClientRect(app.GetWindowHandle(), rc));
  EXPECT_EQ(rc, (plat::Rect{0, 0, 921, 690}));

  plat::InputEvent click;
  click.eKind = plat::InputKind::MouseDown;
  click.nX = 460;
  click.nY = 345;
  click.nButton = 1;
  pSystem->InjectInput(click);
  pump();
  std::vector<std::string> clicks;  // the server's own pointer may report moves too
  for (const std::string& s : g_Log)
    if (s.rfind("lbuttondown", 0) == 0)
      clicks.push_back(s);
  EXPECT_EQ(clicks, (std::vector<std::string>{"lbuttondown 511,384"}));
  app.Terminate();
  plat::SetActiveWindowSystem(nullptr);
}

class KivGameMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_pSystem = plat::CreateWindowSystem("null");
    plat::SetActiveWindowSystem(m_pSystem.get());
    m_Wnd.m_hWnd = 1;  // the manager only asks that a window is there
    ASSERT_TRUE(m_Mgr.Init(&m_Wnd, ""));
  }
  void TearDown() override { plat::SetActiveWindowSystem(nullptr); }

  kivtest::FakeClock m_Clock{10000};
  std::unique_ptr<plat::WindowSystem> m_pSystem;
  CKivGameWnd m_Wnd;
  CKivGameMgr m_Mgr;
};

TEST_F(KivGameMgrTest, DeltaIsClampedAfterAPause) {
  m_Clock.Advance(5000);
  EXPECT_EQ(m_Mgr.OnFrame(), 1);
  EXPECT_EQ(m_Mgr.m_nFrameDelta, kKivMaxFrameDeltaMs);
  m_Clock.Advance(16);
  m_Mgr.OnFrame();
  EXPECT_EQ(m_Mgr.m_nFrameDelta, 16u);
  CKivGameMgr none;
  CKivGameWnd noHandle;
  EXPECT_FALSE(none.Init(nullptr, ""));
  EXPECT_FALSE(none.Init(&noHandle, ""));
}

TEST_F(KivGameMgrTest, CapHoldsTheMinimumFrameTime) {
  for (const bool bSleep : {false, true}) {
    m_Mgr.m_nFrameRateCap = 60;
    m_Mgr.m_nMinFrameTime = 16;
    m_Mgr.m_bSleepToWait = bSleep;
    m_Mgr.OnFrame();
    const uint32_t nEnd = m_Mgr.m_nPrevFrameEnd;
    m_Clock.Advance(4);  // a frame that took 4 ms
    const uint32_t nSleeps = m_Clock.GetSleepCalls();
    m_Mgr.OnFrame();
    // The rest is waited out in one sleep, not in a wake-up every millisecond.
    EXPECT_EQ(m_Clock.GetSleepCalls() - nSleeps, 1u) << "sleep " << bSleep;
    EXPECT_GE(m_Clock.GetTickMs() - nEnd, 16u) << "sleep " << bSleep;
    EXPECT_LE(m_Clock.GetTickMs() - nEnd, 17u) << "sleep " << bSleep;
    EXPECT_EQ(m_Mgr.m_nPrevFrameEnd, m_Clock.GetTickMs());
    m_Clock.Advance(40);  // a slow frame: no wait at all
    const uint32_t nBefore = m_Clock.GetTickMs();
    m_Mgr.OnFrame();
    EXPECT_EQ(m_Clock.GetTickMs(), nBefore);
  }
}

TEST_F(KivGameMgrTest, FramesPerSecondPublishedEachSecondCountingTheCrossingFrame) {
  for (int i = 0; i < 10; ++i) {
    m_Clock.Advance(99);
    m_Mgr.OnFrame();
  }
  EXPECT_EQ(m_Mgr.m_nFramesPerSecond, 0u);  // 990 ms
  m_Clock.Advance(10);
  m_Mgr.OnFrame();  // 1000 ms: this frame is counted too
  EXPECT_EQ(m_Mgr.m_nFramesPerSecond, 11u);
  EXPECT_EQ(m_Mgr.m_nFrameCount, 0u);
  EXPECT_EQ(m_Mgr.m_nSecondStart, m_Clock.GetTickMs());
  m_Mgr.Term();
  EXPECT_FALSE(m_Mgr.IsInitialised());
  EXPECT_EQ(m_Mgr.m_nFramesPerSecond, 0u);
}

}  // namespace
