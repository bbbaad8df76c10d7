// Touch on the game window: finger input on the headless window goes through the message loop and the
// window's pre-filter to the touch manager and becomes strokes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/runtime/KivGameApp.h"
#include "Src/runtime/KivGameMgr.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivTouchMgr.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/support/FakeClock.h"

namespace {

// The game's side: maps screen pixels into the window's client area and writes down each event.
class CRecordingTouchHelper : public CKivTouchHelper {
public:
  bool OnTouch(CKivTouchEvent* pEvent, CKivStroke* pStroke) override {
    m_Events.push_back(std::to_string(pEvent->m_nKind) + " " + std::to_string(pEvent->m_nX) + "," +
                       std::to_string(pEvent->m_nY) + " serial " + std::to_string(pStroke->GetSerial()) + " points " +
                       std::to_string(pStroke->GetPointCount()));
    return true;
  }
  void MapPoint(plat::Point* pOut, int32_t x, int32_t y) override {
    plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
    *pOut = {x, y};
    pSystem->ScreenToClient(pSystem->GetMainWindow(), *pOut);
  }

  std::vector<std::string> m_Events;
};

CRecordingTouchHelper g_Helper;

// Sets touch up and takes it down the way the game's manager does: the touch manager is kept only when
// the window takes touch.
class CTouchMgr : public CKivGameMgr {
public:
  bool Init(CKivGameWnd* pWnd, const char* pszCmdLine) override {
    if (!CKivGameMgr::Init(pWnd, pszCmdLine))
      return false;
    auto pTouch = std::make_unique<CKivTouchMgrWin>();
    if (pTouch->InitWindow(pWnd->m_hWnd, &g_Helper))
      g_pTouchMgr = pTouch.release();
    return true;
  }
  void Term() override {
    if (g_pTouchMgr != nullptr) {
      g_pTouchMgr->Term();
      delete g_pTouchMgr;
      g_pTouchMgr = nullptr;
    }
    CKivGameMgr::Term();
  }
};

// The game's window answers a touch message from its pre-filter; everything else goes the usual way.
class CTouchWnd : public CKivGameWnd {
public:
  bool PreFilter(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) override {
    return nMsg == plat::WM_TOUCH && HandOverTouch(wParam, lParam);
  }
};

class CTouchApp : public CKivGameApp {
public:
  CKivGameWnd* CreateWnd() override { return new CTouchWnd(); }
  CKivGameMgr* CreateMgr() override { return new CTouchMgr(); }
};

class KivTouchWiringTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_Helper.m_Events.clear();
    m_pSystem = plat::CreateWindowSystem("null");
    ASSERT_NE(m_pSystem, nullptr);
    plat::SetActiveWindowSystem(m_pSystem.get());
  }
  void TearDown() override {
    m_App.Terminate();
    EXPECT_EQ(g_pTouchMgr, nullptr);
    plat::SetActiveWindowSystem(nullptr);
  }
  bool Start(bool bDigitizer) {
    m_pSystem->SetMetricOverride(plat::SM_DIGITIZER, bDigitizer ? plat::NID_READY | plat::NID_MULTI_INPUT : 0);
    m_pSystem->SetMetricOverride(plat::SM_MAXIMUMTOUCHES, bDigitizer ? 10 : 0);
    if (!m_App.Init(1, kKivWindowTitle, "TOUCHTEST", "", kKivStartupAppFlags, 640, 480))
      return false;
    plat::Point origin{0, 0};
    m_pSystem->ClientToScreen(m_App.GetWindowHandle(), origin);
    m_Origin = origin;
    return true;
  }
  // A finger at a client point, reported as the window reports fingers: screen hundredths.
  void Finger(plat::InputKind eKind, int64_t nFinger, int x, int y) {
    plat::InputEvent ev;
    ev.eKind = eKind;
    ev.nTouchId = nFinger;
    ev.nX = (m_Origin.nX + x) * 100 + 50;
    ev.nY = (m_Origin.nY + y) * 100;
    m_pSystem->InjectInput(ev);
  }
  // Runs the application's loop over what is queued.
  void RunQueued() {
    m_pSystem->PostQuitMessage(0);
    ASSERT_EQ(m_App.Run(), 1);
  }

  kivtest::FakeClock m_Clock{2000};
  std::unique_ptr<plat::WindowSystem> m_pSystem;
  CTouchApp m_App;
  plat::Point m_Origin{0, 0};
};

TEST_F(KivTouchWiringTest, FingerOnTheGameWindowBecomesAStrokeThroughTheMessageLoop) {
  ASSERT_TRUE(Start(true));
  ASSERT_NE(g_pTouchMgr, nullptr);
  EXPECT_TRUE(m_pSystem->IsTouchWindow(m_App.GetWindowHandle()));

  Finger(plat::InputKind::TouchDown, 41, 300, 200);
  RunQueued();
  ASSERT_EQ(g_pTouchMgr->GetStrokeCount(), 1);
  CKivStroke* pStroke = g_pTouchMgr->FirstStroke();
  ASSERT_NE(pStroke, nullptr);
  const std::string sSerial = std::to_string(pStroke->GetSerial());
  EXPECT_TRUE(pStroke->IsPrimary());

  Finger(plat::InputKind::TouchMove, 41, 310, 220);
  Finger(plat::InputKind::TouchMove, 41, 310, 220);  // no new position: no event, no point
  Finger(plat::InputKind::TouchUp, 41, 310, 220);
  RunQueued();

  EXPECT_EQ(g_Helper.m_Events, (std::vector<std::string>{"0 300,200 serial " + sSerial + " points 1",
                                                         "1 310,220 serial " + sSerial + " points 2",
                                                         "2 310,220 serial " + sSerial + " points 3"}));
  EXPECT_EQ(g_pTouchMgr->GetStrokeCount(), 0);
  EXPECT_EQ(g_pTouchMgr->GetLastTouchTime(), m_Clock.GetTickMs());
}

TEST_F(KivTouchWiringTest, HandOverAnswersWhetherTheMessageWasTaken) {
  // No digitizer: the window does not take touch and no touch manager is kept.
  ASSERT_TRUE(Start(false));
  EXPECT_EQ(g_pTouchMgr, nullptr);
  EXPECT_FALSE(m_pSystem->IsTouchWindow(m_App.GetWindowHandle()));
  EXPECT_FALSE(g_pGameWnd->HandOverTouch(1, 1));  // goes on to the default handling

  m_App.Terminate();
  ASSERT_TRUE(Start(true));
  ASSERT_NE(g_pTouchMgr, nullptr);
  Finger(plat::InputKind::TouchDown, 5, 40, 30);
  plat::WindowMessage msg;
  ASSERT_TRUE(m_pSystem->PeekMessage(msg));
  ASSERT_EQ(msg.nMsg, plat::WM_TOUCH);

  // The high word of wparam is reserved and does not count records.
  EXPECT_TRUE(g_pGameWnd->HandOverTouch(plat::MakeWParam(static_cast<int>(msg.wParam), 0x7fff), msg.lParam));
  EXPECT_EQ(g_Helper.m_Events.size(), 1u);
  EXPECT_EQ(g_pTouchMgr->GetStrokeCount(), 1);
  // The records were read and the handle closed: the same message again is not taken.
  EXPECT_FALSE(g_pGameWnd->HandOverTouch(msg.wParam, msg.lParam));
  EXPECT_EQ(g_Helper.m_Events.size(), 1u);
}

}  // namespace
