// The play state's commands: the level flow, the dialogs and their results, and the cheats.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "game/base/BestTimesMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/play/SaveGame.h"
#include "tests/game/management/PlayCommandsFixture.h"

namespace kivtest {
namespace {

using Commands = std::vector<std::pair<uintptr_t, intptr_t>>;

class PlayStateCommandsTest : public PlayCommandsTest {};

TEST_F(PlayStateCommandsTest, NextLevelGoesToTheMapUnlessTheDeveloperSkipsIt) {
  // With the map not skipped, command 40168 moves to level 5, posts 40037 with the progress state
  // id and leaves the sub-state at playing; with the skip on, the next call moves to level 6 and
  // posts nothing, switching the sub-state to next-level instead.
  g_FeatureMgr.m_bDevSkipProgressMapBetweenLevels = false;
  EXPECT_TRUE(Command(40168));
  EXPECT_EQ(g_nCurrentLevel, 5);
  EXPECT_EQ(TakeCommands(), (Commands{{40037, kStateIdProgress}}));
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubPlaying);

  g_FeatureMgr.m_bDevSkipProgressMapBetweenLevels = true;
  EXPECT_TRUE(Command(40168));
  EXPECT_EQ(g_nCurrentLevel, 6);
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubNextLevel);

  // After the campaign's last level there is no level to play in place: the map takes over.
  m_Play.m_nSubState = kPlaySubPassed;
  // Making level 6 the last one leaves no level to advance to, so the level number and the passed
  // sub-state stay as they were.
  g_nLastLevel = 6;
  EXPECT_TRUE(Command(40168));
  EXPECT_EQ(g_nCurrentLevel, 6);
  EXPECT_EQ(TakeCommands(), (Commands{{40037, kStateIdProgress}}));
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubPassed);
  // These are globals shared by every test, so they go back to their defaults here.
  g_nLastLevel = 0;
  g_FeatureMgr.m_bDevSkipProgressMapBetweenLevels = false;
}

TEST_F(PlayStateCommandsTest, TheNextLevelInPlaceIsSavedBeforeItStarts) {
  // The scene check is forced to pass, and the save count is read before the command so that
  // exactly one extra save can be required.
  SetSceneUpCheck([] { return true; });
  g_bNextLevelInPlace = false;
  const int32_t nSaves = m_Play.m_nSaveCalls;
  EXPECT_TRUE(Command(43158));
  EXPECT_EQ(g_nCurrentLevel, 5);
  EXPECT_TRUE(g_bNextLevelInPlace);
  EXPECT_EQ(m_Play.m_nSaveCalls, nSaves + 1);
  EXPECT_EQ(TakeCommands(), (Commands{{kCmdPlaySetSub, kPlaySubNextLevel}}));
  g_bNextLevelInPlace = false;
  SetSceneUpCheck(nullptr);
}

// Each case sets the remaining time and the end-without-continue flag, then sends 43310 from the
// out-of-time dialog sub-state and checks the sub-state and posted commands that follow.
TEST_F(PlayStateCommandsTest, TheOutOfTimeDialogEndsTheLevelPlaysOnOrResumesTheClock) {
  struct Case {
    const char* pszCase;
    uint32_t nRemainingMs;
    bool bEndWithoutContinue;
    int32_t nSubAfter;
    Commands posted;
  };
  const Case kCases[] = {
      {"no time, the default: the level fails", 0, true, kPlaySubFailed, {}},
      {"no time, playing on allowed", 0, false, kPlaySubOutOfTimeDialog, {{kPlayCmdSetSubLater, kPlaySubPlaying}}},
      {"time bought: play resumes", 30000, true, kPlaySubPlaying, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    m_Play.m_nSubState = kPlaySubOutOfTimeDialog;
    // 41000 is the clock value stored at the time-out; only when play resumes must it come back as
    // the time in the sub-state.
    m_Play.m_nTimeAtTimeOut = 41000;
    g_nLevelRemainingMs = c.nRemainingMs;
    g_bEndLevelWithoutContinue = c.bEndWithoutContinue;
    EXPECT_TRUE(Command(43310));
    EXPECT_EQ(m_Play.m_nSubState, c.nSubAfter);
    EXPECT_EQ(TakeCommands(), c.posted);
    if (c.nSubAfter == kPlaySubPlaying) {
      EXPECT_EQ(m_Play.m_nTimeInSub, 41000u);
    }
  }
}

// Only OK sets the retry flag and posts nothing; No here posts 40037 to the progress state and
// leaves retry off.
TEST_F(PlayStateCommandsTest, RestartAfterOkElseTheMap) {
  g_LastDialogButton = kDialogButtonNo;
  EXPECT_TRUE(Command(43322));
  EXPECT_EQ(TakeCommands(), (Commands{{40037, kStateIdProgress}}));
  EXPECT_FALSE(m_Play.m_bRetry);

  g_LastDialogButton = kDialogButtonOk;
  EXPECT_TRUE(Command(43322));
  EXPECT_TRUE(m_Play.m_bRetry);
  EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(PlayStateCommandsTest, TheReplayOfAWonLevelIsPlayedAgainAndOnlyALostOneIsRetried) {
  const struct {
    int32_t nSub;
    int32_t nMode;
  } kCases[] = {{kPlaySubPassed, 0}, {kPlaySubFailed, 1}, {kPlaySubPlaying, 1}};
  for (const auto& c : kCases) {
    m_Play.m_nSubState = c.nSub;
    // Starting at -1 makes a command that leaves the mode untouched fail every case.
    g_nPlayLevelDialogMode = -1;
    EXPECT_TRUE(Command(43321));
    EXPECT_EQ(g_nPlayLevelDialogMode, c.nMode) << c.nSub;
    // The command pushes a dialog state over play, so play becomes suspended; popping it puts the
    // next case back on an empty stack.
    EXPECT_NE(g_StateMgr.GetSuspendedState(), nullptr) << c.nSub;
    g_StateMgr.PopState();
  }
  g_nPlayLevelDialogMode = 0;
}

// A life is taken only in the playing sub-state, 3 down to 2; 40188 then posts WM_COMMAND 40010,
// 40189 posts WM_CLOSE, and after a pass no life is lost.
TEST_F(PlayStateCommandsTest, UsingALifeOnlyWhilePlayingThenLeaving) {
  struct Case {
    int32_t nSub;
    intptr_t nHow;
    int32_t nLivesAfter;
    uint32_t nMessage;
    uintptr_t nWParam;
  };
  // The quit question's Cancel (53105) leaves nothing and costs nothing.
  const Case kCases[] = {{kPlaySubPlaying, 40188, 2, plat::WM_COMMAND, 40010},
                         {kPlaySubPassed, 40188, 3, plat::WM_COMMAND, 40010},
                         {kPlaySubPlaying, 40189, 2, plat::WM_CLOSE, 0},
                         {kPlaySubPlaying, kDialogButtonCancel, 3, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.nHow);
    g_LivesMgr.m_nLives = 3;
    m_Play.m_nSubState = c.nSub;
    EXPECT_TRUE(Command(40246, c.nHow));
    EXPECT_EQ(g_LivesMgr.m_nLives, c.nLivesAfter);
    plat::WindowMessage msg;
    if (c.nMessage != 0) {
      ASSERT_TRUE(m_pSystem->PeekMessage(msg));
      EXPECT_EQ(msg.nMsg, c.nMessage);
      EXPECT_EQ(msg.wParam, c.nWParam);
    }
    // Whatever one message was expected, the queue must then be empty, so no case posts twice.
    EXPECT_FALSE(m_pSystem->PeekMessage(msg));
  }
  // Lives are a global and are reset to a fresh manager for later tests.
  g_LivesMgr = CLivesMgr{};
}

TEST_F(PlayStateCommandsTest, SkippingTheTutorialOpensTheOpeningTownsAndLeavesForTheMap) {
  // A stale save file is written first so that its removal on Yes can be seen.
  m_TempDir.WriteFile("Vellacor.sav", "old");
  // A blank image set under the button's name gives AddSkipTutorialButton a picture to use.
  ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(120, 40, "PLAY_BUTTONS_SKIPTUTORIAL", 1, true), nullptr);
  m_Play.AddSkipTutorialButton();
  ASSERT_NE(g_PlayGuiList.FindCtrl(kSkipTutorialCtrlId), nullptr);
  // The question: asked with Yes and No, answered No.
  EXPECT_TRUE(Command(40032));
  // The question opens as a dialog whose result id is 43154; popping it returns to play before its
  // answers are fed back.
  EXPECT_EQ(OpenDialogResult(), 43154);
  g_StateMgr.PopState();
  EXPECT_TRUE(Result(43154, kDialogButtonNo));
  EXPECT_TRUE(TakeCommands().empty());
  // Yes.
  EXPECT_TRUE(Result(43154, kDialogButtonYes));
  // Yes removes the skip button, deletes the save file and posts 40037 to the progress state.
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kSkipTutorialCtrlId), nullptr);
  EXPECT_FALSE(ExistValidSaveFile());
  EXPECT_EQ(TakeCommands(), (Commands{{40037, kStateIdProgress}}));
}

TEST_F(PlayStateCommandsTest, DialogResultsTakeOnlyTheirOwnCommands) {
  // Quitting the level: only Yes fails it.
  EXPECT_TRUE(Result(43323, kDialogButtonNo));
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubPlaying);
  EXPECT_TRUE(Result(43323, kDialogButtonYes));
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubFailed);
  // The printing messages chain to their follow-ups with OK.
  EXPECT_TRUE(Result(43175, kDialogButtonOk));
  EXPECT_EQ(OpenDialogResult(), 43176);
  g_StateMgr.PopState();
  EXPECT_TRUE(Result(43177, kDialogButtonOk));
  EXPECT_EQ(OpenDialogResult(), 43178);
  g_StateMgr.PopState();
  EXPECT_TRUE(Result(43178, kDialogButtonOk));
  // Results of other screens' dialogs go on to the game manager.
  EXPECT_FALSE(Result(40054, kDialogButtonYes));
  EXPECT_FALSE(Result(12345, kDialogButtonYes));
}

TEST_F(PlayStateCommandsTest, TheInGameMenusButtonsAndItsCloseButton) {
  // The close button changes nothing.
  EXPECT_TRUE(Command(40061, kDialogButtonClose));
  EXPECT_EQ(g_StateMgr.GetSuspendedState(), nullptr);
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubPlaying);
  // Quit the level asks first.
  EXPECT_TRUE(Command(40061, 53115));
  EXPECT_EQ(OpenDialogResult(), 43323);
}

TEST_F(PlayStateCommandsTest, ClearingTheBestTimeOnYes) {
  g_BestTimesMgr.Reset();
  // One time in table 2 is enough for HasBestTime(2) to report a best time; No must keep it and
  // only Yes clears it.
  g_BestTimesMgr.m_aTables[2].m_anTimes[4] = 123;
  ASSERT_TRUE(g_BestTimesMgr.HasBestTime(2));
  EXPECT_TRUE(Result(53017, kDialogButtonNo));
  EXPECT_TRUE(g_BestTimesMgr.HasBestTime(2));
  EXPECT_TRUE(Result(53017, kDialogButtonYes));
  EXPECT_FALSE(g_BestTimesMgr.HasBestTime(2));
  g_BestTimesMgr.Reset();
}

TEST_F(PlayStateCommandsTest, CheatsWithinTheirCaps) {
  // 40194 toggles the FPS display, so two calls return it to off.
  g_StateDevFlags.bShowFps = false;
  EXPECT_TRUE(Command(40194));
  EXPECT_TRUE(g_StateDevFlags.bShowFps);
  EXPECT_TRUE(Command(40194));
  EXPECT_FALSE(g_StateDevFlags.bShowFps);

  // 10 below the cap, the money cheat stops at kMaxMoney rather than going past it.
  g_Player.m_nMoney = kMaxMoney - 10;
  EXPECT_TRUE(Command(40230));
  EXPECT_EQ(g_Player.m_nMoney, kMaxMoney);
  g_nLevelRemainingMs = 60000;
  // The time skip with 60000 ms left leaves 5000 ms and records 55000 ms as elapsed.
  EXPECT_TRUE(Command(40205));
  EXPECT_EQ(g_nLevelRemainingMs, 5000u);
  EXPECT_EQ(g_nLevelElapsedMs, 55000u);
  // Ten seconds or less left: nothing to skip.
  g_nLevelRemainingMs = 10000;
  EXPECT_TRUE(Command(40205));
  EXPECT_EQ(g_nLevelRemainingMs, 10000u);
  // The win cheat only while playing.
  m_Play.m_nSubState = kPlaySubIntro;
  // In the intro sub-state the win cheat is still taken but the sub-state stays intro.
  EXPECT_TRUE(Command(40195));
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubIntro);
}

}  // namespace
}  // namespace kivtest

namespace kivtest {
namespace {

TEST_F(PlayStateCommandsTest, TheWalkthroughIsComposedButThereIsNoPrinterToPrintIt) {
  g_Track = 1;
  g_nCurrentLevel = 3;
  // Track 1 and level 3 pick the three walkthrough keys; the goals text is 300 characters long.
  AddStrings(
      "[text]\nID=KIS_WT_LEVEL_TRACK1_LEVEL3\nval=Level three\n"
      "[text]\nID=KIS_WT_GOALS_TRACK1_LEVEL3\nval=" +
      std::string(300, 'g') +
      "\n"
      "[text]\nID=KIS_WT_STEPS_TRACK1_LEVEL3\nval=Build.\n");
  const std::string sText = ComposeWalkthroughText();
  // The goals are cut at 255 characters.
  EXPECT_NE(sText.find("\n\nLevel three\n\n" + std::string(255, 'g') + "\n\nBuild."), std::string::npos) << sText;
  // No run of 256 g's may appear anywhere, so the cut happens at 255 and not later.
  EXPECT_EQ(sText.find(std::string(256, 'g')), std::string::npos);
  // With the text composed, printing still returns false here.
  EXPECT_FALSE(PrintWalkthrough());
}

}  // namespace
}  // namespace kivtest

namespace kivtest {
namespace {

TEST_F(PlayStateCommandsTest, TheBarHearsItsCommandsFirstOnlyWhilePlaying) {
  // 3000 is the bar's money tab command id.
  constexpr int32_t kMoneyTab = 3000;
  g_Bar.m_Holder.nLastCommand = 0;
  m_Play.m_nSubState = kPlaySubGoalsMet;
  // In the goals-met sub-state the command is not taken and the bar's holder keeps 0.
  EXPECT_FALSE(Command(kMoneyTab));
  EXPECT_EQ(g_Bar.m_Holder.nLastCommand, 0);
  m_Play.m_nSubState = kPlaySubPlaying;
  EXPECT_TRUE(Command(kMoneyTab));
  EXPECT_EQ(g_Bar.m_Holder.nLastCommand, kMoneyTab) << "the bar's holder keeps it for the tips and its save block";
}

// On a computer the play screen puts the window's minimize and close buttons in its top-right corner, with the
// shipped pictures: both show whole on the screen, and a click on either reaches that button.
TEST_F(PlayStateCommandsTest, TheWindowButtonsShowWholeInTheCornerAndEachTakesItsOwnClicks) {
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  // Each button's frames come from the archive directory PLAY_IMAGES_BUTTONS_ plus its name and
  // are added as the image set PLAY_BUTTONS_ plus its name, which must hold at least one image.
  for (const char* pszName : {"MINIMIZE", "CLOSE"}) {
    CKivRezDir* pDir = g_RezMgr.GetRootDir()->FindDir((std::string("PLAY_IMAGES_BUTTONS_") + pszName).c_str());
    ASSERT_NE(pDir, nullptr) << pszName;
    ASSERT_GT(g_Wap.m_pImageMgr->AddImagesFromRezDir(pDir, (std::string("PLAY_BUTTONS_") + pszName).c_str()), 0);
  }
  // The computer device kind is forced only while the buttons are made, then cleared and the kind
  // reset so later tests see the real device.
  g_nDeviceKindOverride = kDeviceKindComputer;
  m_Play.CreatePlayButtons();
  g_nDeviceKindOverride = 0;
  Kiv_ResetDeviceKind();
  const CKivGuiCtrl* pMinimize = g_PlayGuiList.FindCtrl(kPlayMinimizeButtonId);
  const CKivGuiCtrl* pClose = g_PlayGuiList.FindCtrl(kPlayCloseButtonId);
  ASSERT_NE(pMinimize, nullptr);
  ASSERT_NE(pClose, nullptr);
  for (const CKivGuiCtrl* pCtrl : {pMinimize, pClose}) {
    SCOPED_TRACE(pCtrl->m_nId);
    // Each button lies within the game view's left, right and top edges; its sizes count both edge
    // pixels, hence the +1.
    EXPECT_GE(pCtrl->m_nLeft, g_GameViewRect.nLeft);
    EXPECT_LE(pCtrl->m_nRight, g_GameViewRect.nRight);
    EXPECT_GE(pCtrl->m_nTop, g_GameViewRect.nTop);
    EXPECT_GE(pCtrl->m_nRight - pCtrl->m_nLeft + 1, 7);  // big enough to read and hit
    EXPECT_GE(pCtrl->m_nBottom - pCtrl->m_nTop + 1, 7);
  }
  // Minimize must end before close begins, so the two do not overlap.
  EXPECT_LT(pMinimize->m_nRight, pClose->m_nLeft);
  // A hit test at each button's centre must return that very button, not the other or something
  // above it.
  for (const CKivGuiCtrl* pCtrl : {pMinimize, pClose})
    EXPECT_EQ(g_PlayGuiList.HitTest((pCtrl->m_nLeft + pCtrl->m_nRight) / 2, (pCtrl->m_nTop + pCtrl->m_nBottom) / 2),
              pCtrl);
  // The controls, both image sets and the archive are released so later tests start without them.
  g_PlayGuiList.Reset();
  g_Wap.m_pImageMgr->RemoveImageSetByName("PLAY_BUTTONS_MINIMIZE");
  g_Wap.m_pImageMgr->RemoveImageSetByName("PLAY_BUTTONS_CLOSE");
  g_RezMgr.CloseAll();
}

}  // namespace
}  // namespace kivtest

namespace {

// The shipped archive: the play screen's pictures and the texts and walkthroughs its commands show.
class PlayContentTest : public kivtest::GameTest {
protected:
  // The archive is opened, the English string table is loaded from its KIF item and the town
  // manager is initialised; TearDown undoes these in reverse.
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    CKivRezItem* pStrings = g_RezMgr.GetRootDir()->FindItem("INFO_LANG-ENGLISH", PackTypeCode("KIF"));
    ASSERT_NE(pStrings, nullptr);
    ASSERT_TRUE(g_StringTableInfo.LoadFromRezItem(pStrings));
    ASSERT_TRUE(g_TownMgr.Init());
  }
  void TearDown() override {
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }
  // A picture counts as shipped when the archive root holds an item of that name with the PNG type
  // code.
  static bool HasPng(const std::string& sName) {
    return g_RezMgr.GetRootDir()->FindItem(sName.c_str(), PackTypeCode("PNG")) != nullptr;
  }
};

TEST_F(PlayContentTest, ThePlayScreensPicturesTextsAndWalkthroughsAreShipped) {
  for (const char* pszButton : {"MENU", "MINIMIZE", "CLOSE", "SKIPTUTORIAL"})
    for (int nFrame = 1; nFrame <= 4; ++nFrame) {
      char szName[96];
      // Frame 1 of MENU gives "PLAY_IMAGES_BUTTONS_MENU_MENU001"; four frames are required for
      // each of the four buttons.
      std::snprintf(szName, sizeof(szName), "PLAY_IMAGES_BUTTONS_%s_%s%03d", pszButton, pszButton, nFrame);
      EXPECT_TRUE(HasPng(szName)) << szName;
    }
  for (int nFrame = 1; nFrame <= 3; ++nFrame)
    EXPECT_TRUE(HasPng("GAME_IMAGES_PARTICLES_RESOURCES_RESOURCES00" + std::to_string(nFrame)));
  EXPECT_TRUE(HasPng("GAME_IMAGES_PARTICLES_WORLDPOINTS_WORLDPOINTS001"));
  EXPECT_TRUE(HasPng("GAME_IMAGES_DIALOGS_HEADERS_SKIPTUTORIALS_SKIPTUTORIALS001"));
  EXPECT_TRUE(HasPng("GAME_IMAGES_DIALOGS_HEADERS_QUITCONFIRMATION_QUITCONFIRMATION001"));

  // The empty default makes a missing key fail the same way as an empty text.
  for (const char* pszKey : {"KIS_SKIP_ENTIRE_TUTORIAL_BODY", "KIS_YESNO_QUITLEVEL_HEADER", "KIS_YESNO_QUITLEVEL_BODY",
                             "KIS_PRINT_ERROR_HEADER", "KIS_PRINT_ERROR_BODY", "KIS_PRINTING_HEADER",
                             "KIS_PRINTING_BODY", "KIS_CLEAR_BEST_TIME_TITLE", "KIS_CLEAR_BEST_TIME_BODY"})
    EXPECT_STRNE(g_StringTableInfo.GetParamStr("string", "ID", pszKey, "val", ""), "") << pszKey;

  // Every level the town manager counts needs its three walkthrough texts on track 1, such as
  // KIS_WT_GOALS_TRACK1_LEVEL2 for level 2.
  const int32_t nLevels = g_TownMgr.CountLevels();
  ASSERT_GT(nLevels, 0);
  g_Track = 1;
  for (g_nCurrentLevel = 1; g_nCurrentLevel <= nLevels; ++g_nCurrentLevel)
    for (const char* pszPart : {"LEVEL", "GOALS", "STEPS"}) {
      const std::string sKey = std::string("KIS_WT_") + pszPart + "_TRACK1_LEVEL" + std::to_string(g_nCurrentLevel);
      EXPECT_STRNE(g_StringTableInfo.GetParamStr("text", "ID", sKey.c_str(), "val", ""), "") << sKey;
    }
  // The loop leaves the global level past the last one, so it is set back to 0.
  g_nCurrentLevel = 0;
}

}  // namespace
