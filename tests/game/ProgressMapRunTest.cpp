// The progress map as a player meets it on the default content: the whole program headless over the memory
// graphics device, from the title's Play to the map, driven by clicks. The map at entry for a new player, a
// level reveal mid-way, the lit ring of a locked gate and the gated town after its gate opened are compared with
// golden pictures (KIV_UPDATE_GOLDEN=1 writes them anew); a click on level 1 starts it; the gated town's first
// level goes through the play-level dialog; too little energy asks for the out-of-energy dialog. The gate before
// town 2 asks for 9 stars whatever the campaign's table says.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/EnergyMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/DialogParams.h"
#include "game/screens/ProMgr.h"
#include "game/screens/ProTown.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TitleScreen.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Clock.h"
#include "tests/game/FrameClock.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kTolerance = 3;
constexpr uint32_t kFrameMs = 50;
// Frames at rest before a picture: the rings and icons have faded in.
constexpr int kRestFrames = 30;

using kivtest::CFrameClock;

std::function<void()>& g_Script = kivtest::g_FrameScript;

bool TransitionActive() {
  const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
  return pFrame != nullptr && pFrame->IsTransitionActive();
}

// What the player's profile holds when the map opens.
struct Profile {
  int32_t nProgress = 1;
  bool bNewLevel = false;
  int32_t nStarLevels = 0;  // levels 1..n at three stars
  bool bGateShown = true;
  int32_t nEnergy = -1;  // -1: as it is
};

class ProgressMapRunTest : public kivtest::ProgramRunTest {
protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    // A map left in an earlier run of this process keeps its view for the next visit.
    ResetProgressSavedView();
  }
  void TearDown() override {
    ResetProgressSavedView();
    ProgramRunTest::TearDown();
  }

  int Run(int32_t nFrames) { return kivtest::RunProgram(VELLACOR_GAME_DIR, nFrames, "memory"); }

  // On the title: the profile is set, then Play once the title takes input. True once Play was pressed.
  bool TitleToMap(const Profile& profile) {
    if (m_bPlayPressed)
      return true;
    if (GetCurrentStateType() != kStateIdTitle || TransitionActive())
      return false;
    if (CTown* pTown = g_TownMgr.GetTown(2)) {
      pTown->m_nGateStars = 9;
      pTown->m_bRevealed = profile.bGateShown;
      m_nGated = pTown->m_nFirstLevel;
    }
    const int32_t nProgress = profile.nProgress < 0 ? m_nGated : profile.nProgress;
    g_TownMgr.m_nHighestUnlockedLevel = nProgress;
    g_TownMgr.m_bNewLevelUnlocked = profile.bNewLevel;
    for (int32_t n = 1; n <= profile.nStarLevels; ++n)
      g_TownMgr.SetLevelStars(n, 3);
    if (profile.nEnergy >= 0)
      g_EnergyMgr.m_nEnergy = profile.nEnergy;
    const CKivGuiCtrl* pPlay = g_TitleGuiList.FindCtrl(kTitleCmdPlay);
    if (pPlay == nullptr)
      return false;
    kivtest::ClickAt((pPlay->m_nLeft + pPlay->m_nRight) / 2, (pPlay->m_nTop + pPlay->m_nBottom) / 2);
    m_Clock.m_bBusyWait = true;
    m_bPlayPressed = true;
    return true;
  }

  // On the map, the transition over and no reveal running, for kRestFrames frames in a row.
  bool MapAtRest() {
    if (GetCurrentStateType() != kStateIdProgress) {
      return false;
    }
    m_Clock.m_bBusyWait = false;
    if (TransitionActive() || GetProgressRevealStep() != 0) {
      m_nRest = 0;
      return false;
    }
    return ++m_nRest >= kRestFrames;
  }

  CFrameClock m_Clock;
  bool m_bPlayPressed = false;
  int m_nRest = 0;
  int32_t m_nGated = 0;
};

TEST_F(ProgressMapRunTest, ANewPlayerSeesTheMapAndAClickOnLevelOneStartsIt) {
  plat::GfxImage atEntry;
  bool bClicked = false;
  bool bStarted = false;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    if (!TitleToMap(Profile{}))
      return;
    if (!bClicked && MapAtRest()) {
      atEntry = kivtest::ReadScreen();
      bClicked = kivtest::ClickMapLevel(1);
    }
    if (bClicked && !bStarted && GetCurrentStateType() == kStateIdPlay && g_pPlayState != nullptr &&
        g_pPlayState->m_nSubState == kPlaySubIntro) {
      bStarted = true;
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(Run(2000), 0);
  ASSERT_TRUE(bClicked) << "the map never came to rest with level 1's button";
  EXPECT_TRUE(bStarted) << "the click did not start the level";
  EXPECT_EQ(g_nCurrentLevel, 1);
  EXPECT_TRUE(kivtest::MatchesGolden(atEntry, "game/progress_map_new_player.png", kTolerance));
}

TEST_F(ProgressMapRunTest, APassedLevelIsRevealedWithFireworksMidWay) {
  plat::GfxImage midway;
  Profile profile;
  profile.nProgress = 2;
  profile.bNewLevel = true;
  profile.nStarLevels = 1;
  bool bSeen = false;
  int nFramesInStep3 = 0;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    if (!TitleToMap(profile) || GetCurrentStateType() != kStateIdProgress)
      return;
    m_Clock.m_bBusyWait = false;
    // A few frames after the fireworks went up and the button began to fade in.
    if (!bSeen && GetProgressRevealStep() == 3 && ++nFramesInStep3 == 14) {
      midway = kivtest::ReadScreen();
      bSeen = true;
    }
    if (bSeen && GetProgressRevealStep() == 0)
      kivtest::CloseMainWindow();
  };
  ASSERT_EQ(Run(2000), 0);
  ASSERT_TRUE(bSeen) << "the reveal never reached its fireworks";
  EXPECT_FALSE(g_TownMgr.m_bNewLevelUnlocked);
  EXPECT_TRUE(kivtest::MatchesGolden(midway, "game/progress_map_reveal.png", kTolerance));
}

TEST_F(ProgressMapRunTest, ALockedGateLightsItsRingAndAsksForStars) {
  plat::GfxImage lit;
  Profile profile;
  profile.nProgress = -1;  // the gated town's first level
  profile.bGateShown = false;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    if (!TitleToMap(profile))
      return;
    if (lit.pixels.empty() && MapAtRest()) {
      lit = kivtest::ReadScreen();
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(Run(2000), 0);
  ASSERT_FALSE(lit.pixels.empty()) << "the map never came to rest";
  EXPECT_TRUE(kivtest::MatchesGolden(lit, "game/progress_map_gate_ring.png", kTolerance));
}

TEST_F(ProgressMapRunTest, AnOpenedGateRevealsTheGatedTownWhoseFirstLevelStartsThroughThePlayLevelDialog) {
  plat::GfxImage town;
  Profile profile;
  profile.nProgress = -1;
  profile.bNewLevel = true;
  profile.nStarLevels = 3;
  profile.bGateShown = false;
  int32_t nAskedKind = 0;
  bool bClicked = false;
  bool bOk = false;
  bool bRevealed = false;
  bool bStarted = false;
  int32_t nStarted = 0;
  int nDialogFrames = 0;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    if (!TitleToMap(profile))
      return;
    if (!bClicked && MapAtRest()) {
      town = kivtest::ReadScreen();
      bRevealed = g_TownMgr.GetTown(2) != nullptr && g_TownMgr.GetTown(2)->m_bRevealed;
      bClicked = kivtest::ClickMapLevel(m_nGated);
      return;
    }
    // The play-level dialog was asked for: OK on it once it is up, or its closing result where it could not
    // be built.
    if (bClicked && !bOk && g_DialogParams.nKind == kProgressDialogPlayLevel) {
      nAskedKind = g_DialogParams.nKind;
      if (GetCurrentStateType() == kProgressDialogPlayLevel) {
        if (++nDialogFrames == 20) {
          kivtest::PostWindowCommand(53104);
          bOk = true;
        }
      } else if (GetCurrentStateType() == kStateIdProgress) {
        kivtest::PostWindowCommand(kProgressCmdPlayLevelClosed, 53104);
        bOk = true;
      }
    }
    if (bOk && !bStarted && GetCurrentStateType() == kStateIdPlay) {
      bStarted = true;
      nStarted = g_nCurrentLevel;
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(Run(3000), 0);
  ASSERT_TRUE(bClicked) << "the gated town's first level never became playable";
  EXPECT_TRUE(bRevealed) << "the gate was not marked shown";
  EXPECT_EQ(nAskedKind, kProgressDialogPlayLevel);
  EXPECT_TRUE(bOk);
  EXPECT_TRUE(bStarted) << "OK did not start the level";
  EXPECT_EQ(nStarted, m_nGated);
  EXPECT_TRUE(kivtest::MatchesGolden(town, "game/progress_map_gated_town.png", kTolerance));
}

TEST_F(ProgressMapRunTest, TooLittleEnergyAsksForTheOutOfEnergyDialog) {
  Profile profile;
  profile.nProgress = -1;
  profile.nStarLevels = 3;
  profile.nEnergy = 0;
  bool bClicked = false;
  int32_t nAskedKind = 0;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    if (!TitleToMap(profile))
      return;
    if (!bClicked && MapAtRest()) {
      g_DialogParams.nKind = 0;
      bClicked = kivtest::ClickMapLevel(m_nGated);
      return;
    }
    if (bClicked && g_DialogParams.nKind != 0) {
      nAskedKind = g_DialogParams.nKind;
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(Run(2000), 0);
  ASSERT_TRUE(bClicked);
  EXPECT_EQ(nAskedKind, kProgressDialogOutOfEnergy);
}

// The Quit button stays on the screen while the map moves under it: dragged down by a player, the island's trees
// and level buttons pass below the button, never over it.
TEST_F(ProgressMapRunTest, TheQuitButtonStaysOverTheMapWhenTheMapIsDragged) {
  plat::GfxImage dragged;
  int nStep = 0;
  int nAfter = 0;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    if (!TitleToMap(Profile{}))
      return;
    if (nStep == 0 && !MapAtRest())
      return;
    // Down at the island's middle, 150 pixels down over three frames, up; then the map settles.
    constexpr int32_t kX = 500, kY = 300;
    if (nStep == 0)
      kivtest::InjectAt(plat::InputKind::MouseDown, kX, kY);
    else if (nStep <= 3)
      kivtest::InjectAt(plat::InputKind::MouseMove, kX, kY + 50 * nStep);
    else if (nStep == 4)
      kivtest::InjectAt(plat::InputKind::MouseUp, kX, kY + 150);
    else if (++nAfter == kRestFrames) {
      dragged = kivtest::ReadScreen();
      kivtest::CloseMainWindow();
    }
    ++nStep;
  };
  ASSERT_EQ(Run(2000), 0);
  ASSERT_FALSE(dragged.pixels.empty()) << "the map never came to rest";
  EXPECT_TRUE(kivtest::MatchesGolden(dragged, "game/progress_map_dragged_quit.png", kTolerance));
}

}  // namespace
