// The logo screens on the fake clock: the studio logo's timeline and sprites, the setting that skips its
// animation, the keys and the click that leave at once, and the second logo's order and time.
#include <gtest/gtest.h>

#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSettings.h"
#include "game/screens/LogoScreens.h"
#include "tests/game/screens/ScreensFixture.h"

namespace kivtest {
namespace {

class LogoScreenTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    m_Saved = g_BuildSettings;
  }
  void TearDown() override {
    g_BuildSettings = m_Saved;
    ScreensTest::TearDown();
  }
  // The logo's timeline, sprites and hand-over are checked, never its pixels.
  const char* SceneGfxBackend() const override { return "null"; }

  static bool HasSprite(int32_t nId) {
    CSprite* pSprite = g_Wap.m_pDynamicMgr->FindSpriteById(nId);
    return pSprite != nullptr && (pSprite->m_uWapFlags & kDynFlagDelete) == 0;
  }
  static CLogoState* Logo() { return dynamic_cast<CLogoState*>(g_StateMgr.GetCurState()); }

  BuildSettings m_Saved;
};

// Each step runs its delay after the one before, on the frame time: 1500, 1300, 50, 700, 1500 and 4000 ms.
TEST_F(LogoScreenTest, TheTimelineRunsOnTheFrameTime) {
  g_BuildSettings.m_bDoMorvaneLogoUrl = true;
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLogo, 0, 0, 0));
  ASSERT_NE(Logo(), nullptr);
  EXPECT_EQ(Logo()->GetNextState(), kStateIdTitle);
  struct Seen {
    int32_t nStep;
    int nMs;
    bool bBall, bStar, bUrl;
  };
  std::vector<Seen> seen;
  int nMs = 0;
  int32_t nStep = Logo()->GetStep();
  while (nMs < 12000 && GetCurrentStateType() == kStateIdLogo) {
    Frames(1, 10);
    nMs += 10;
    if (Logo() != nullptr && Logo()->GetStep() != nStep) {
      nStep = Logo()->GetStep();
      seen.push_back(
          {nStep, nMs, HasSprite(kLogoBallSpriteId), HasSprite(kLogoStarSpriteId), HasSprite(kLogoUrlSpriteId)});
    }
  }
  ASSERT_EQ(seen.size(), 6u);
  const Seen expected[] = {{2, 0, false, false, false},   {3, 1500, true, false, false}, {4, 2800, false, false, false},
                           {5, 2850, false, true, false}, {6, 3550, false, true, true},  {9, 5050, false, false, true}};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].nStep, expected[i].nStep) << i;
    EXPECT_EQ(seen[i].nMs - seen[0].nMs, expected[i].nMs) << i;
    EXPECT_EQ(seen[i].bBall, expected[i].bBall) << i;
    EXPECT_EQ(seen[i].bStar, expected[i].bStar) << i;
    EXPECT_EQ(seen[i].bUrl, expected[i].bUrl) << i;
  }
  int32_t nAt = 0;
  ASSERT_TRUE(WasDelivered(plat::WM_COMMAND, 40037, kStateIdTitle, &nAt));
  EXPECT_EQ(nAt, kStateIdLogo);
  // The title follows the last step's wait; the posted switch is taken in that frame's drain or the next one's.
  EXPECT_GE(nMs - seen[0].nMs, 5050 + 4000) << "the title follows the last step's wait";
  EXPECT_LE(nMs - seen[0].nMs, 5050 + 4000 + 10) << "the title follows the last step's wait";
  EXPECT_EQ(GetCurrentStateType(), kStateIdTitle);
}

TEST_F(LogoScreenTest, SkippingTheAnimationMakesNoSpritesAndLeavesAfterTwoSeconds) {
  g_BuildSettings.m_bSkipLogoAnimation = true;
  g_BuildSettings.m_bDoMorvaneLogoUrl = true;
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLogo, 0, 0, 0));
  Frames(1, 10);
  EXPECT_EQ(Logo()->GetStep(), kLogoStepLeave);
  Frames(199, 10);
  EXPECT_EQ(GetCurrentStateType(), kStateIdLogo);
  Frames(1, 10);
  EXPECT_EQ(GetCurrentStateType(), kStateIdTitle);
  EXPECT_FALSE(WasDelivered(plat::WM_COMMAND, 40037, kStateIdLogo2));
  EXPECT_FALSE(HasSprite(kLogoBallSpriteId) || HasSprite(kLogoStarSpriteId) || HasSprite(kLogoUrlSpriteId));
}

// Space, Escape or a click leave at once, in the middle of the drums; other keys do nothing.
TEST_F(LogoScreenTest, SpaceEscapeOrAClickLeaveAtOnce) {
  enum class Input { Space, Escape, Click, Letter };
  for (Input input : {Input::Space, Input::Escape, Input::Click, Input::Letter}) {
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLogo, 0, 0, 0));
    Frames(80, 20);
    ASSERT_EQ(Logo()->GetStep(), 3);
    switch (input) {
      case Input::Space:
        EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_SPACE, 0));
        break;
      case Input::Escape:
        EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_ESCAPE, 0));
        break;
      case Input::Click:
        Click(500, 400);
        break;
      case Input::Letter:
        m_Mgr.OnKeyDown('A', 0);
        break;
    }
    EXPECT_EQ(GetCurrentStateType(), input == Input::Letter ? kStateIdLogo : kStateIdTitle) << static_cast<int>(input);
    EXPECT_EQ(g_Wap.m_pDynamicMgr->FindSpriteById(kLogoBallSpriteId) != nullptr, input == Input::Letter);
  }
}

// The second logo follows the first when asked for, or comes first and hands over to it; it stays 2200 ms.
TEST_F(LogoScreenTest, TheSecondLogoTakesItsTurnAndItsTime) {
  g_BuildSettings.m_bDoLogo2 = true;
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLogo, 0, 0, 0));
  EXPECT_EQ(Logo()->GetNextState(), kStateIdLogo2);
  EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_SPACE, 0));
  ASSERT_EQ(GetCurrentStateType(), kStateIdLogo2);
  EXPECT_EQ(dynamic_cast<CLogo2State*>(g_StateMgr.GetCurState())->GetNextState(), kStateIdTitle);
  Frames(109, 20);
  EXPECT_EQ(GetCurrentStateType(), kStateIdLogo2);
  Frames(1, 20);
  EXPECT_EQ(GetCurrentStateType(), kStateIdTitle);

  g_BuildSettings.m_bLogo2First = true;
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLogo2, 0, 0, 0));
  EXPECT_EQ(dynamic_cast<CLogo2State*>(g_StateMgr.GetCurState())->GetNextState(), kStateIdLogo);
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLogo, 0, 0, 0));
  EXPECT_EQ(Logo()->GetNextState(), kStateIdTitle) << "the second logo came first";
}

}  // namespace
}  // namespace kivtest
