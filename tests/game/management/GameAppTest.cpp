// The game's window: its message filter, its close flow with the exit reminder, its activation; and the
// placeholder screens the stand-in state factory makes.
#include "game/play/GameApp.h"

#include <cstring>

#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/KivTouchMgr.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "game/screens/TitleScreen.h"
#include "tests/game/management/GameMgrSceneFixture.h"

namespace kivtest {
namespace {

// Records the count and handle of the last touch message it receives, and claims every message it
// is given.
class CRecordingTouchMgr : public CKivTouchMgrWin {
public:
  bool OnTouchMessage(uint32_t nCount, intptr_t hTouch) override {
    m_nCount = nCount;
    m_hTouch = hTouch;
    return true;
  }
  uint32_t m_nCount = 0;
  intptr_t m_hTouch = 0;
};

class GameAppTest : public GameMgrSceneTest {
protected:
  // The window opens at 1024x768, but the init record says 1030x797; the min/max test checks for
  // the latter, so the size comes from the record. The game window, app and manager are linked in
  // both directions, and the wap flags are saved for TearDown.
  void SetUp() override {
    GameMgrSceneTest::SetUp();
    OpenWindow(1024, 768);
    m_App.m_InitRecord.m_nWidth = 1030;
    m_App.m_InitRecord.m_nHeight = 797;
    m_GameWnd.m_hWnd = m_Wnd.m_hWnd;
    m_GameWnd.m_pApp = &m_App;
    m_GameWnd.m_pMgr = &m_Mgr;
    m_Mgr.m_pWnd = &m_GameWnd;
    m_uOldWapFlags = g_Wap.m_uWapFlags;
    TakeCommands();
  }
  // Clears g_pTouchMgr, which one test points at a local object, and unlinks the window from the
  // manager before the base teardown.
  void TearDown() override {
    g_Wap.m_uWapFlags = m_uOldWapFlags;
    g_pTouchMgr = nullptr;
    m_GameWnd.m_hWnd = 0;
    m_Mgr.m_pWnd = nullptr;
    GameMgrSceneTest::TearDown();
  }

  // Drains the posted queue and keeps only closes and commands. A WM_CLOSE is listed as itself and
  // a WM_COMMAND as its wParam, so a posted command 40008 shows up as 40008.
  std::vector<uint32_t> PostedMessages() {
    std::vector<uint32_t> posted;
    plat::WindowMessage msg;
    while (m_pSystem->PeekMessage(msg))
      if (msg.nMsg == plat::WM_CLOSE || msg.nMsg == plat::WM_COMMAND)
        posted.push_back(msg.nMsg == plat::WM_COMMAND ? static_cast<uint32_t>(msg.wParam) : msg.nMsg);
    return posted;
  }

  CGameApp m_App;
  CGameWnd m_GameWnd;
  uint32_t m_uOldWapFlags = 0;
};

// Maximise is taken only when windowed and then posts 40008 whatever the low bits. The key menu is
// left to the default only when windowed with a menu. Touch without a manager, and keys, are not
// taken.
TEST_F(GameAppTest, TheFilterTakesOnlyItsMessages) {
  const struct {
    const char* pszWhat;
    uint32_t nMsg;
    uintptr_t wParam;
    bool bWindowed;
    uint32_t nAppFlags;
    bool bHandled;
    std::vector<uint32_t> posted;
  } kCases[] = {
      {"caption double click", plat::WM_NCLBUTTONDBLCLK, 0, true, 0, true, {}},
      {"maximise, windowed", plat::WM_SYSCOMMAND, plat::SC_MAXIMIZE, true, 0, true, {40008}},
      {"maximise, system bits", plat::WM_SYSCOMMAND, plat::SC_MAXIMIZE | 2, true, 0, true, {40008}},
      {"maximise, full screen", plat::WM_SYSCOMMAND, plat::SC_MAXIMIZE, false, 0, false, {}},
      {"key menu, full screen", plat::WM_SYSCOMMAND, plat::SC_KEYMENU, false, 0, true, {}},
      {"key menu, windowed without menu", plat::WM_SYSCOMMAND, plat::SC_KEYMENU, true, kKivAppNoMenu, true, {}},
      {"key menu, windowed with menu", plat::WM_SYSCOMMAND, plat::SC_KEYMENU, true, 0, false, {}},
      {"other system command", plat::WM_SYSCOMMAND, plat::SC_CLOSE, true, 0, false, {}},
      {"touch without a touch manager", plat::WM_TOUCH, 2, true, 0, false, {}},
      {"a key", plat::WM_KEYDOWN, plat::VK_ESCAPE, true, 0, false, {}},
  };
  for (const auto& c : kCases) {
    // The wap flags and app flags are reset for every case, so no case depends on the one before
    // it.
    g_Wap.m_uWapFlags = c.bWindowed ? kWapFlagWindowed : 0;
    m_App.m_InitRecord.m_nFlags = c.nAppFlags;
    EXPECT_EQ(m_GameWnd.PreFilter(c.nMsg, c.wParam, 0), c.bHandled) << c.pszWhat;
    EXPECT_EQ(PostedMessages(), c.posted) << c.pszWhat;
  }
}

TEST_F(GameAppTest, TheWindowKeepsItsSizeAndTouchGoesToTheTouchManager) {
  WindowMinMaxInfo info{};
  // Both track sizes become the init record's 1030x797, so the window cannot be resized.
  EXPECT_TRUE(m_GameWnd.PreFilter(plat::WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info)));
  EXPECT_EQ(info.ptMinTrackSize, (plat::Point{1030, 797}));
  EXPECT_EQ(info.ptMaxTrackSize, (plat::Point{1030, 797}));
  // A null info pointer is still reported as handled.
  EXPECT_TRUE(m_GameWnd.PreFilter(plat::WM_GETMINMAXINFO, 0, 0));

  CRecordingTouchMgr touch;
  g_pTouchMgr = &touch;
  // The count is the low word of wParam: 0x70003 gives 3, and the high 7 is ignored. lParam goes
  // through as the handle.
  EXPECT_TRUE(m_GameWnd.PreFilter(plat::WM_TOUCH, 0x70003, 1234));
  EXPECT_EQ(touch.m_nCount, 3u);
  EXPECT_EQ(touch.m_hTouch, 1234);
}

TEST_F(GameAppTest, TheFirstCloseShowsTheReminderAndTheSecondCloses) {
  // With the reminder turned on and a streak of 2, the first close is refused. The game switches
  // to state 88 and posts 40105 to release the hold.
  kivtest::SetAnalyticsVars({{"DailySpin/ShowExitReminder", 1}});
  g_DailySpinMgr.m_nLoginStreak = 2;
  EnterState(3);

  EXPECT_TRUE(m_GameWnd.OnClose());
  EXPECT_TRUE(m_pSystem->IsWindow(m_Wnd.m_hWnd));
  EXPECT_EQ(GetCurrentStateType(), 88);
  // The refused close's release arrives as a command.
  EXPECT_EQ(PostedMessages(), std::vector<uint32_t>{40105});
  // Running 40105 clears m_bHoldClose, so the next close goes through: the window is destroyed and
  // m_bClosing is set.
  EXPECT_TRUE(m_Mgr.OnCommand(0, 40105, 0));
  EXPECT_FALSE(m_GameWnd.m_bHoldClose);

  EXPECT_TRUE(m_GameWnd.OnClose());
  EXPECT_FALSE(m_pSystem->IsWindow(m_Wnd.m_hWnd));
  EXPECT_TRUE(m_GameWnd.m_bClosing);
  EXPECT_EQ(GetCurrentStateType(), 88);
  // Closing again changes nothing.
  EXPECT_TRUE(m_GameWnd.OnClose());
  // Zeroes the handle of the window that is already destroyed.
  m_Wnd.m_hWnd = 0;
}

TEST_F(GameAppTest, AHeldCloseAndALongStreakSkipTheReminder) {
  kivtest::SetAnalyticsVars({{"DailySpin/ShowExitReminder", 1}});
  EnterState(3);
  // Held by command: the close is refused and nothing is asked.
  EXPECT_TRUE(m_Mgr.OnCommand(0, 40104, 0));
  EXPECT_TRUE(m_GameWnd.OnClose());
  EXPECT_TRUE(m_pSystem->IsWindow(m_Wnd.m_hWnd));
  EXPECT_EQ(GetCurrentStateType(), 3);
  EXPECT_TRUE(m_Mgr.OnCommand(0, 40105, 0));
  // More than three days running: the reminder is not asked for; the window closes.
  g_DailySpinMgr.m_nLoginStreak = 4;
  EXPECT_TRUE(m_GameWnd.OnClose());
  EXPECT_EQ(GetCurrentStateType(), 3);
  EXPECT_FALSE(m_pSystem->IsWindow(m_Wnd.m_hWnd));
  m_Wnd.m_hWnd = 0;
}

// OnActivateApp returns false both ways. Activation sets m_bActive and posts 40019. Deactivation
// posts nothing and replaces the cursor clip rectangle.
TEST_F(GameAppTest, ActivationAsksForItsCommandAndDeactivationFreesTheCursor) {
  m_GameWnd.m_pApp->m_bActive = false;
  EXPECT_FALSE(m_GameWnd.OnActivateApp(1, 0));
  EXPECT_TRUE(m_App.m_bActive);
  EXPECT_EQ(PostedMessages(), std::vector<uint32_t>{40019});

  const plat::Rect rcClip{10, 10, 200, 200};
  ASSERT_TRUE(m_pSystem->ClipCursor(&rcClip));
  EXPECT_FALSE(m_GameWnd.OnActivateApp(0, 0));
  EXPECT_FALSE(m_App.m_bActive);
  EXPECT_TRUE(PostedMessages().empty());
  plat::Rect rc;
  ASSERT_TRUE(m_pSystem->GetClipCursor(rc));
  EXPECT_NE(rc, rcClip);
}

// ---- the factory's placeholder screens

TEST_F(GameAppTest, TheFactoryMakesAScreenForTheLogosTheTitleAndLoading) {
  // Term then Init(nullptr) leaves the factory with no test maker, so only its own placeholder
  // screens are made.
  g_StateMgr.Term();
  g_StateMgr.Init(nullptr);
  // Types 1, 2, 3 and 18 each give a CBaseState, while 0, 6, 65 and 89 give nullptr.
  for (int32_t nType : {1, 2, 3, 18}) {
    CKivGameState* pState = g_StateMgr.CreateState(nType);
    EXPECT_NE(dynamic_cast<CBaseState*>(pState), nullptr) << nType;
    delete pState;
  }
  for (int32_t nType : {0, 6, 65, 89})
    EXPECT_EQ(g_StateMgr.CreateState(nType), nullptr) << nType;
  // A test's maker comes first.
  g_StateMgr.Init(&CRecordingState::Make);
  CKivGameState* pState = g_StateMgr.CreateState(3);
  EXPECT_NE(dynamic_cast<CRecordingState*>(pState), nullptr);
  delete pState;
}

// On the shipped archive the title screen comes up with its buttons and runs its frames.
TEST_F(GameAppTest, TheTitleComesUpWithItsButtonsFromTheShippedContent) {
  ASSERT_TRUE(m_Mgr.InitWap());
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  CKivText fonts;
  // Loads a system font under the name "Menu". The global font pointer is swapped to it and
  // restored at the end of the test.
  ASSERT_NE(fonts.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "Menu", false, 0, false, 3000),
            nullptr);
  CKivText* pOldFonts = g_pTextFonts;
  g_pTextFonts = &fonts;

  g_StateMgr.Term();
  g_StateMgr.Init(nullptr);
  // Switching to state 3 on the shipped archive builds a CTitleState whose GUI list holds the Play
  // control. Its first Update returns true.
  ASSERT_TRUE(g_StateMgr.SwitchState(3, 0, 0, 0));
  auto* pTitle = dynamic_cast<CTitleState*>(g_StateMgr.GetCurState());
  ASSERT_NE(pTitle, nullptr);
  EXPECT_NE(g_TitleGuiList.FindCtrl(kTitleCmdPlay), nullptr);
  EXPECT_TRUE(pTitle->Update());
  g_StateMgr.Term();
  g_pTextFonts = pOldFonts;
  g_RezMgr.CloseAll();
}

}  // namespace
}  // namespace kivtest
