// The loading screen: where the bar's edge stands for a percent, the steps that move it, the phases that keep
// it from moving back, a minimised window that draws nothing, and what its end leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/KivWap.h"
#include "game/screens/LoadingScreen.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/game/screens/ScreensFixture.h"

namespace kivtest {
namespace {

class LoadingScreenTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ASSERT_TRUE(g_RezMgr.OpenOverlay(VELLACOR_PRE_REZ));
    ClearDrawnLoadingBarEdges();
  }

  uint32_t PixelAt(int x, int y) {
    plat::GfxImage picture;
    EXPECT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    return picture.pixels[size_t(y) * picture.nWidth + x] | 0xFF000000u;
  }
};

TEST(LoadingBarTest, RightEdgeByPercent) {
  struct Case {
    int32_t nPercent;
    int32_t nRight;
  };
  for (const Case& c :
       {Case{-5, 328}, Case{0, 328}, Case{1, 331}, Case{50, 513}, Case{99, 695}, Case{100, 697}, Case{130, 697}})
    EXPECT_EQ(GetLoadingBarRight(c.nPercent), c.nRight) << c.nPercent;
}

TEST_F(LoadingScreenTest, TheBarFillsUpToItsEdgeAndNoFurther) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLoading, 0, 0, 0));
  DrawLoadingScreen(50, kLoadingLabelLoading);
  EXPECT_EQ(PixelAt(kLoadingBarLeft, kLoadingBarTop), kLoadingBarColor);
  EXPECT_EQ(PixelAt(512, kLoadingBarBottom), kLoadingBarColor);
  EXPECT_NE(PixelAt(513, kLoadingBarTop), kLoadingBarColor);
  EXPECT_NE(PixelAt(kLoadingBarLeft, kLoadingBarTop - 1), kLoadingBarColor);
  EXPECT_NE(PixelAt(kLoadingBarLeft, kLoadingBarBottom + 1), kLoadingBarColor);
  DrawLoadingScreen(100, kLoadingLabelLoading);
  EXPECT_EQ(PixelAt(696, kLoadingBarTop), kLoadingBarColor);
  EXPECT_NE(PixelAt(697, kLoadingBarTop), kLoadingBarColor);
}

// Only the scene's loading steps move the bar: 118 of them make it full, more keep it full, time does not.
TEST_F(LoadingScreenTest, StepsMoveTheBarAndTimeDoesNot) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLoading, 0, 0, 0));
  EXPECT_EQ(g_Wap.m_pLoadHook, &LoadingProgressStep);
  EXPECT_NE(g_Wap.m_uWapFlags & kWapFlagHookEveryImage, 0u);
  Frames(50, 100);
  EXPECT_EQ(GetLoadingPercent(), 0);
  for (int i = 0; i < 59; ++i)
    LoadingProgressStep(&g_Wap);
  EXPECT_EQ(GetLoadingPercent(), 50);
  // A step that moves the percent draws, within the state's 50 ms.
  m_Clock.Advance(kLoadingDrawIntervalMs);
  LoadingProgressStep(&g_Wap);
  ASSERT_FALSE(GetDrawnLoadingBarEdges().empty());
  EXPECT_EQ(GetDrawnLoadingBarEdges().back(), 513);
  for (int i = 60; i < kLoadingSteps; ++i)
    LoadingProgressStep(&g_Wap);
  EXPECT_EQ(GetLoadingPercent(), 100);
  for (int i = 0; i < 12; ++i)
    LoadingProgressStep(&g_Wap);
  EXPECT_EQ(GetLoadingPercent(), 110);
  m_Clock.Advance(kLoadingDrawIntervalMs);
  g_StateMgr.GetCurState()->Update();
  EXPECT_EQ(GetDrawnLoadingBarEdges().back(), 697);
  std::vector<int32_t> edges = GetDrawnLoadingBarEdges();
  for (size_t i = 1; i < edges.size(); ++i)
    EXPECT_GE(edges[i], edges[i - 1]);
}

// The state draws at most every 50 ms however often it is asked.
TEST_F(LoadingScreenTest, UpdateDrawsAtMostEveryFiftyMilliseconds) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLoading, 0, 0, 0));
  CKivGameState* pState = g_StateMgr.GetCurState();
  pState->Update();
  const size_t nFirst = GetDrawnLoadingBarEdges().size();
  m_Clock.Advance(kLoadingDrawIntervalMs - 1);
  pState->Update();
  EXPECT_EQ(GetDrawnLoadingBarEdges().size(), nFirst);
  m_Clock.Advance(1);
  pState->Update();
  EXPECT_EQ(GetDrawnLoadingBarEdges().size(), nFirst + 1);
  EXPECT_TRUE(pState->Redraw());
  EXPECT_EQ(GetDrawnLoadingBarEdges().size(), nFirst + 2);
}

// An update's phases and the loading after them each fill a bar of their own; within one the bar never
// shrinks.
TEST_F(LoadingScreenTest, TheBarNeverShrinksWhileItsLabelStays) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLoading, 0, 0, 0));
  ClearDrawnLoadingBarEdges();
  DrawLoadingScreen(60, 3);
  DrawLoadingScreen(40, 3);
  DrawLoadingScreen(10, kLoadingLabelLoading);
  EXPECT_EQ(GetDrawnLoadingBarEdges(), (std::vector<int32_t>{550, 550, 365}));
}

TEST_F(LoadingScreenTest, AMinimisedWindowDrawsNothingAndTheLoadingGoesOn) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLoading, 0, 0, 0));
  DrawLoadingScreen(0, kLoadingLabelLoading);
  const uint32_t uBefore = PixelAt(600, kLoadingBarTop);
  ClearDrawnLoadingBarEdges();
  m_pSystem->ShowWindow(m_Wnd.m_hWnd, plat::SW_MINIMIZE);
  ASSERT_TRUE(m_pSystem->IsIconic(m_Wnd.m_hWnd));
  for (int i = 0; i < kLoadingSteps; ++i)
    LoadingProgressStep(&g_Wap);
  EXPECT_TRUE(DrawLoadingScreen(100, kLoadingLabelLoading));
  EXPECT_EQ(GetLoadingPercent(), 100);
  EXPECT_TRUE(GetDrawnLoadingBarEdges().empty());
  EXPECT_EQ(PixelAt(600, kLoadingBarTop), uBefore);
}

// The end: a last full frame, the clicks and keys given meanwhile dropped (other messages kept), the hook gone.
TEST_F(LoadingScreenTest, LeavingDropsQueuedClicksAndKeysAndRemovesTheHook) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLoading, 0, 0, 0));
  ClearDrawnLoadingBarEdges();
  for (int i = 0; i < 3; ++i) {
    m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_LBUTTONDOWN, 1, 0);
    m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_KEYDOWN, plat::VK_SPACE, 0);
  }
  m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_COMMAND, 40037, kStateIdTitle);
  const uint32_t uStart = plat::GetTickMs();
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdProgress, 0, 0, 0));
  EXPECT_GE(plat::GetTickMs() - uStart, 200u) << "the full bar stays a moment";
  ASSERT_FALSE(GetDrawnLoadingBarEdges().empty());
  EXPECT_EQ(GetDrawnLoadingBarEdges().back(), 697);
  EXPECT_EQ(g_Wap.m_pLoadHook, nullptr);
  EXPECT_EQ(g_Wap.m_uWapFlags & kWapFlagHookEveryImage, 0u);
  std::vector<uint32_t> kinds;
  plat::WindowMessage msg;
  while (m_pSystem->PeekMessage(msg))
    if (msg.nMsg != plat::WM_PAINT)
      kinds.push_back(msg.nMsg);
  EXPECT_EQ(kinds, std::vector<uint32_t>{plat::WM_COMMAND});
}

}  // namespace
}  // namespace kivtest
