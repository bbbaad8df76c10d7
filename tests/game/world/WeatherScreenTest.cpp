// The snowy level as a player sees it: opened from the title (the developer's level jump, as the level runs do),
// Play clicked on its intro sign, and the map under falling flakes once play has settled.
#include <gtest/gtest.h>

#include <string>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/management/GameMgrBase.h"
#include "game/management/LevelMgr.h"
#include "game/management/PlayGuiList.h"
#include "game/management/PlayRun.h"
#include "game/management/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"
#include "game/world/Weather.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

namespace {

// Posted from the title after g_nStartLevel is set, so play opens straight at that level.
constexpr int32_t kCmdStartPlay = 40006;
// Town 2's second level: the snowy map.
constexpr int32_t kSnowyLevel = 5;
// Each frame script call moves the fake clock by this much.
constexpr uint32_t kFrameMs = 50;
constexpr uint32_t kSettledPlayMs = 1500;
// Blended flake and text edges may round differently.
constexpr int kTolerance = 3;

// Each test runs the game on its own temporary data folder; TearDown clears the frame script, the
// level jump and the data-home variable, so later tests start from level 1 with no script.
class WeatherScreenTest : public kivtest::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    kivtest::UseDataFolder(m_TempDir.Path("data"));
    g_pfnFrameScript = &kivtest::RunFrameScript;
  }
  void TearDown() override {
    kivtest::g_FrameScript = nullptr;
    g_pfnFrameScript = nullptr;
    g_nStartLevel = 1;
    unsetenv("VELLACOR_DATA_HOME");
    TempDirTest::TearDown();
  }

  kivtest::FakeClock m_Clock{50000};
};

// -1 while no play state exists, which matches neither intro nor playing, so the script just
// waits.
int32_t Sub() {
  return g_pPlayState != nullptr ? g_pPlayState->m_nSubState : -1;
}

// Counts snowflake sprites not flagged hidden; 0 when the Wap is not valid.
int32_t ShownFlakes() {
  int32_t n = 0;
  CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
  for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite())
    n += p->GetId() == kSnowFlakeKind && (p->m_uDrawFlags & kVisualDrawHidden) == 0 ? 1 : 0;
  return n;
}

TEST_F(WeatherScreenTest, TheSnowyLevelPlaysUnderFallingFlakes) {
  bool bAsked = false;
  int32_t nFlakes = 0;
  plat::GfxImage playing;
  // Steps in order: post the level jump once from the title (bAsked stops reposting), click Play
  // on the intro sign while it shows, then after 1500 ms of play count the flakes, capture the
  // screen and close.
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (!bAsked && GetCurrentStateType() == kStateIdTitle) {
      g_nStartLevel = kSnowyLevel;
      kivtest::PostWindowCommand(kCmdStartPlay);
      bAsked = true;
      return;
    }
    if (Sub() == kPlaySubIntro && g_SignMgr.m_bShown) {
      if (const CKivGuiCtrl* pPlay = g_PlayGuiList.FindCtrl(kSignCmdPlay))
        kivtest::ClickAt((pPlay->m_nLeft + pPlay->m_nRight) / 2, (pPlay->m_nTop + pPlay->m_nBottom) / 2);
      return;
    }
    // An empty image means nothing is captured yet, so the capture happens only once.
    if (playing.pixels.empty() && Sub() == kPlaySubPlaying && g_nLevelElapsedMs >= kSettledPlayMs) {
      nFlakes = ShownFlakes();
      // Without a device the image stays empty and the check after the run fails.
      if (g_DisplayMgr != nullptr && g_DisplayMgr->GetGfxDevice() != nullptr)
        g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(playing);
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "memory"), 0);
  ASSERT_FALSE(playing.pixels.empty()) << "the snowy level was not reached through its intro sign";
  EXPECT_EQ(g_nCurrentLevel, kSnowyLevel);
  // The text of the next line puts the flakes at 250; more than 150 shown means most are in view.
  EXPECT_GT(nFlakes, 150) << "most of the 250 flakes fall in view";
  EXPECT_TRUE(kivtest::MatchesGolden(playing, "game/snowy_level_playing.png", kTolerance));
}

}  // namespace
