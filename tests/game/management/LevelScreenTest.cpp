// The level's first frames as a player sees them, from the title to the town: the whole program headless over
// the memory graphics device, driven only by clicks through the window system (Play on the title, a click on
// the map, Play on the intro sign), and Resume on the title after the level was left. The frames are compared
// with golden pictures; KIV_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMain.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TitleScreen.h"
#include "game/world/PersonList.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Clock.h"
#include "tests/game/FrameClock.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

namespace {

// Text edges and blended sprite edges may round differently.
constexpr int kTolerance = 3;
// Every frame the script moves the clock on by this much.
constexpr uint32_t kFrameMs = 50;
// Into play, the top bar has slid in (it takes a second) and stands still.
constexpr uint32_t kSettledPlayMs = 1500;

using kivtest::CFrameClock;

std::function<void()>& g_Script = kivtest::g_FrameScript;

// A click on the centre of the list's control with that id; false while it is not there.
bool ClickControl(CKivGuiCtrlList& list, int32_t nId) {
  const CKivGuiCtrl* pCtrl = list.FindCtrl(nId);
  if (pCtrl == nullptr || pCtrl->m_nRight <= pCtrl->m_nLeft)
    return false;
  kivtest::ClickAt((pCtrl->m_nLeft + pCtrl->m_nRight) / 2, (pCtrl->m_nTop + pCtrl->m_nBottom) / 2);
  return true;
}

class LevelScreenTest : public kivtest::ProgramRunTest {
protected:
  int Run(int32_t nFrames, const std::vector<std::string>& extra = {}) {
    return kivtest::RunProgram(VELLACOR_GAME_DIR, nFrames, "memory", extra);
  }

  // The title's button once the title has faded in and takes input; the clock runs on by itself until the next
  // state is up.
  bool PressOnTitle(int32_t nButton) {
    kivtest::CloseDailySpinWheel();
    const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
    if (GetCurrentStateType() != kStateIdTitle || (pFrame != nullptr && pFrame->IsTransitionActive()) ||
        !ClickControl(g_TitleGuiList, nButton))
      return false;
    m_Clock.m_bBusyWait = true;
    return true;
  }

  // Play on the title, a click on the map, Play on the intro sign: each once, in the frame it can be done.
  void StepIntoLevel() {
    if (!m_bAsked)
      m_bAsked = PressOnTitle(kTitleCmdPlay);
    if (!m_bMap && GetCurrentStateType() == kStateIdProgress) {
      m_Clock.m_bBusyWait = false;
      m_bMap = kivtest::ClickMapLevel(1);
    }
    if (!m_bSign && kivtest::PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown)
      m_bSign = ClickControl(g_PlayGuiList, kSignCmdPlay);
  }

  CFrameClock m_Clock;
  bool m_bAsked = false;
  bool m_bMap = false;
  bool m_bSign = false;
};

// Play on the title, a click on the map, Play on the intro sign: the level's first frame shows the town's own
// map with its lots and houses and nothing of the screens before; once play has begun the top bar stands over
// the same town.
TEST_F(LevelScreenTest, TheLevelStartedFromTheMapShowsItsTownAndNothingOfTheScreensBefore) {
  enum { kTitle, kMap, kIntro, kSign, kPlaying, kDone } eStep = kTitle;
  plat::GfxImage first, playing;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    switch (eStep) {
      case kTitle:
        if (PressOnTitle(kTitleCmdPlay))
          eStep = kMap;
        break;
      case kMap:
        if (GetCurrentStateType() == kStateIdProgress) {
          m_Clock.m_bBusyWait = false;
          if (kivtest::ClickMapLevel(1))
            eStep = kIntro;
        }
        break;
      case kIntro:
        if (kivtest::PlaySubState() == kPlaySubIntro) {
          first = kivtest::ReadScreen();
          eStep = kSign;
        }
        break;
      case kSign:
        if (g_SignMgr.m_bShown && ClickControl(g_PlayGuiList, kSignCmdPlay))
          eStep = kPlaying;
        break;
      case kPlaying:
        if (kivtest::PlaySubState() == kPlaySubPlaying && g_nLevelElapsedMs >= kSettledPlayMs) {
          playing = kivtest::ReadScreen();
          eStep = kDone;
          kivtest::CloseMainWindow();
        }
        break;
      default:
        break;
    }
  };
  ASSERT_EQ(Run(4000), 0);
  ASSERT_EQ(eStep, kDone) << "the level was not reached through the screens";
  EXPECT_EQ(g_nCurrentLevel, 1);
  EXPECT_TRUE(kivtest::MatchesGolden(first, "game/level_first_frame.png", kTolerance));
  EXPECT_TRUE(kivtest::MatchesGolden(playing, "game/level_playing.png", kTolerance));
}

// The replay track's top bar writes no goals: once play has begun they stand under it, whole.
TEST_F(LevelScreenTest, TheReplayTracksGoalsStandUnderItsTopBar) {
  plat::GfxImage playing;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    StepIntoLevel();
    if (playing.pixels.empty() && kivtest::PlaySubState() == kPlaySubPlaying && g_nLevelElapsedMs >= kSettledPlayMs) {
      playing = kivtest::ReadScreen();
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(Run(4000, {"TRACK:2"}), 0);
  ASSERT_FALSE(playing.pixels.empty()) << "the replay level was not reached through the screens";
  EXPECT_EQ(g_Track, 2);
  EXPECT_TRUE(kivtest::MatchesGolden(playing, "game/replay_level_playing.png", kTolerance));
}

// A level left while playing and resumed from the title comes back over its own town, not the title's picture.
TEST_F(LevelScreenTest, ALevelResumedFromTheTitleShowsItsTownAndNothingOfTheTitle) {
  bool bLeft = false;
  bool bAsked = false;
  bool bMapClicked = false;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    if (!bAsked && PressOnTitle(kTitleCmdPlay))
      bAsked = true;
    if (!bMapClicked && GetCurrentStateType() == kStateIdProgress) {
      m_Clock.m_bBusyWait = false;
      bMapClicked = kivtest::ClickMapLevel(1);
    }
    if (kivtest::PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown)
      ClickControl(g_PlayGuiList, kSignCmdPlay);
    if (!bLeft && kivtest::PlaySubState() == kPlaySubPlaying && g_nLevelElapsedMs >= kSettledPlayMs) {
      bLeft = true;
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(Run(4000), 0);
  ASSERT_TRUE(bLeft) << "the level was not reached through the screens";

  // A new run on the same data folder: Resume on the title. The level was left before its tutorial saves, so it
  // comes back to its intro.
  bool bResumeAsked = false;
  plat::GfxImage resumed;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    if (!bResumeAsked && PressOnTitle(kTitleCmdResume))
      bResumeAsked = true;
    if (g_pPlayState != nullptr)
      m_Clock.m_bBusyWait = false;
    if (resumed.pixels.empty() && kivtest::PlaySubState() == kPlaySubIntro) {
      resumed = kivtest::ReadScreen();
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(Run(2000), 0);
  ASSERT_FALSE(resumed.pixels.empty()) << "the saved level did not come back";
  EXPECT_TRUE(kivtest::MatchesGolden(resumed, "game/level_resumed.png", kTolerance));
}

// Into a replay level through the screens; once play has begun the mayor is given a goal's line, as a revealed
// goal gives it: he slides in at the right edge and says it in his speech bubble. The picture is taken once he
// stands and his bubble has fully faded in.
TEST_F(LevelScreenTest, TheMayorSlidesInAndTalksInHisBubbleAtTheLevelsStart) {
  bool bTalk = false, bSaid = false;
  plat::GfxImage talking;
  g_Script = [&] {
    m_Clock.Advance(kFrameMs);
    // The level's own tips would have the mayor talk first: this run is about his bubble alone.
    if (kivtest::PlaySubState() == kPlaySubIntro)
      SetTipRules(TipRules{});
    StepIntoLevel();
    if (!bTalk && kivtest::PlaySubState() == kPlaySubPlaying && g_nLevelElapsedMs >= kSettledPlayMs) {
      bTalk = true;
      bSaid = g_Person.ShowTalk("NewGoal1", 0, false);
    }
    const CDynamic* pMayor =
        g_Wap.m_pDynamicMgr != nullptr ? g_Wap.m_pDynamicMgr->FindDynamicById(kMayorSpriteId) : nullptr;
    const CDynamic* pBubble =
        g_Wap.m_pDynamicMgr != nullptr ? g_Wap.m_pDynamicMgr->FindDynamicById(kMayorBubbleSpriteId) : nullptr;
    if (talking.pixels.empty() && kivtest::PlaySubState() == kPlaySubPlaying && g_Person.IsTalking() &&
        pMayor != nullptr && pBubble != nullptr && pMayor->m_pLogic != nullptr && pMayor->m_pLogic->m_nState == 15 &&
        pBubble->m_pLogic != nullptr && pBubble->m_pLogic->m_nState == 15) {
      talking = kivtest::ReadScreen();
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(Run(4000, {"TRACK:2"}), 0);
  ASSERT_TRUE(bTalk) << "the level was not reached through the screens";
  EXPECT_TRUE(bSaid) << "the line's bubble could not be drawn";
  ASSERT_FALSE(talking.pixels.empty()) << "the mayor did not come to talk";
  EXPECT_TRUE(kivtest::MatchesGolden(talking, "game/level_mayor_talking.png", kTolerance));
}

}  // namespace
