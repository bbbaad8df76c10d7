// The start-up screens as a player sees them, drawn by the memory graphics device from the content the build
// packs: the loading screen at 0, 50 and 100 percent, the studio logo at its fifth step with the star over it,
// and the logo with its web address typed out. KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "game/base/GameSettings.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/LogoScreens.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/GoldenImage.h"

namespace kivtest {
namespace {

// Text edges may round differently; the pictures are opaque copies otherwise.
constexpr int kTolerance = 3;

class StartupGoldenTest : public ScreensTest {
protected:
  void ExpectGolden(const char* pszName) {
    plat::GfxImage picture;
    ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    EXPECT_TRUE(MatchesGolden(picture, std::string("screens/") + pszName, kTolerance));
  }
};

TEST_F(StartupGoldenTest, LoadingAtNoneHalfAndFull) {
  ASSERT_TRUE(g_RezMgr.OpenOverlay(VELLACOR_PRE_REZ));
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLoading, 0, 0, 0));
  DrawLoadingScreen(0, kLoadingLabelLoading);
  ExpectGolden("loading_0.png");
  DrawLoadingScreen(50, kLoadingLabelLoading);
  ExpectGolden("loading_50.png");
  DrawLoadingScreen(100, kLoadingLabelLoading);
  ExpectGolden("loading_100.png");
}

TEST_F(StartupGoldenTest, TheLogoAtItsFifthStep) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLogo, 0, 0, 0));
  auto* pLogo = dynamic_cast<CLogoState*>(g_StateMgr.GetCurState());
  ASSERT_NE(pLogo, nullptr);
  for (int i = 0; i < 1000 && pLogo->GetStep() < 5; ++i)
    Frames(1, 10);
  ASSERT_EQ(pLogo->GetStep(), 5);
  // A third of the way into the step: the star has come in and turns.
  Frames(25, 10);
  ASSERT_EQ(GetCurrentStateType(), kStateIdLogo);
  ExpectGolden("logo_step5.png");
}

// The web address stands clear of the hill and the studio's name.
TEST_F(StartupGoldenTest, TheLogoWithItsWebAddress) {
  const BuildSettings saved = g_BuildSettings;
  g_BuildSettings.m_bDoMorvaneLogoUrl = true;
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLogo, 0, 0, 0));
  auto* pLogo = dynamic_cast<CLogoState*>(g_StateMgr.GetCurState());
  ASSERT_NE(pLogo, nullptr);
  for (int i = 0; i < 1000 && pLogo->GetStep() < 6; ++i)
    Frames(1, 10);
  g_BuildSettings = saved;
  ASSERT_EQ(pLogo->GetStep(), 6);
  // The address has typed itself out; the star is still up.
  Frames(100, 10);
  ASSERT_EQ(GetCurrentStateType(), kStateIdLogo);
  ExpectGolden("logo_url.png");
}

}  // namespace
}  // namespace kivtest
