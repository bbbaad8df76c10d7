// The level signs played through the play screen as a player meets them: the sign drops in, the player clicks
// one of its buttons through the window queue, and the command reaches the game window when the sign's way out
// says it should.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Src/runtime/KivGuiCtrl.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/world/MapMgr.h"
#include "tests/game/interface/SignTestScreen.h"

namespace kivtest {
namespace {

constexpr int32_t kCmdStartLevel = 40147;
constexpr int32_t kCmdPassedContinue = 40168;

class SignProtocolTest : public SignScreenTest {
protected:
  // Where the button's centre stands while the sign rests.
  static std::pair<int32_t, int32_t> ButtonCentre(int32_t nId) {
    CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId);
    if (pCtrl == nullptr)
      return {-1, -1};
    return {(pCtrl->m_nLeft + pCtrl->m_nRight) / 2, (pCtrl->m_nTop + pCtrl->m_nBottom) / 2};
  }
  void ClickButton(int32_t nId, int32_t x, int32_t y) {
    ASSERT_NE(g_PlayGuiList.FindCtrl(nId), nullptr) << nId;
    const auto [cx, cy] = ButtonCentre(nId);
    EXPECT_NEAR(cx, x, 1) << nId;
    EXPECT_NEAR(cy, y, 1) << nId;
    m_Screen.Click(x, y);
  }
};

TEST_F(SignProtocolTest, PlayOnTheIntroSignStartsTheLevelOnceTheSignHasGone) {
  ShowAndRest(kSignIntro);
  EXPECT_TRUE(g_Bar.m_bTabsLocked);
  EXPECT_TRUE(g_MapMgr.m_bPlotsLocked);
  m_Screen.m_Commands.clear();
  // Play without a jump-start: x 791, 228 below the resting sign's 376.
  ClickButton(kSignCmdPlay, 791, 604);
  m_Screen.RunFrame();
  ASSERT_EQ(m_Screen.ParamsOf(kSignCmdPlay).size(), 1u);
  EXPECT_FALSE(g_SignMgr.m_bShown);
  int32_t nFrames = 0;
  while (m_Screen.ParamsOf(kCmdStartLevel).empty() && nFrames < 40) {
    // Sliding and fading: nothing posted, the bar and the plots locked until the sign has gone (its command
    // reaches the window at the next frame).
    if (!Live(kSignSpriteId).empty()) {
      EXPECT_TRUE(g_Bar.m_bTabsLocked);
      EXPECT_TRUE(g_MapMgr.m_bPlotsLocked);
    }
    m_Screen.RunFrame();
    ++nFrames;
  }
  // The slide is 700 ms of 50 ms frames.
  EXPECT_GE(nFrames, 14);
  m_Screen.RunFrames(20);
  EXPECT_EQ(m_Screen.ParamsOf(kCmdStartLevel), std::vector<intptr_t>{10});
  EXPECT_FALSE(g_Bar.m_bTabsLocked);
  EXPECT_FALSE(g_MapMgr.m_bPlotsLocked);
  EXPECT_EQ(g_SignMgr.m_pSign, nullptr);
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kSignCmdPlay), nullptr);
}

TEST_F(SignProtocolTest, ContinueOnThePassedSignGoesOnAfterTheSlide) {
  ShowAndRest(kSignPass, 500);
  m_Screen.m_Commands.clear();
  ClickButton(kSignCmdContinue, 652, 630);
  m_Screen.RunFrames(5);
  EXPECT_TRUE(m_Screen.ParamsOf(kCmdPassedContinue).empty());
  m_Screen.RunFrames(30);
  EXPECT_EQ(m_Screen.ParamsOf(kCmdPassedContinue), std::vector<intptr_t>{0});
  EXPECT_FALSE(g_MapMgr.m_bPlotsLocked);
}

TEST_F(SignProtocolTest, MapOnTheFailedSignGoesToTheMapAtOnceAndTheSignStays) {
  ShowAndRest(kSignFail, 500);
  m_Screen.m_Commands.clear();
  ClickButton(kSignCmdMap, 652, 630);
  m_Screen.RunFrame();
  EXPECT_EQ(m_Screen.ParamsOf(kCmdSwitchState), std::vector<intptr_t>{5});
  EXPECT_TRUE(g_SignMgr.m_bShown);
  m_Screen.RunFrames(30);
  EXPECT_EQ(SignState(), kSignStateRest);
  EXPECT_EQ(m_Screen.ParamsOf(kCmdSwitchState).size(), 1u);
  EXPECT_TRUE(g_MapMgr.m_bPlotsLocked);
}

}  // namespace
}  // namespace kivtest
