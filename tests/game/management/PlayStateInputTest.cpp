// The play state's keys and mouse: the player's keys, the developer keys that only cheat mode opens, the
// click on the play screen's controls and the best time's right click.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrlButton.h"
#include "Src/runtime/Sprite.h"
#include "game/base/AmbientMgr.h"
#include "game/base/BestTimesMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/GoalEditor.h"
#include "game/play/LogicRegistry.h"
#include "game/world/HardhatDrive.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotJobs.h"
#include "game/world/Weather.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "tests/game/management/PlayCommandsFixture.h"

namespace kivtest {
namespace {

using Commands = std::vector<std::pair<uintptr_t, intptr_t>>;

// Adds one helper to the commands fixture. Its buttons go into g_PlayGuiList, the list that the
// play state's click handlers test against.
class PlayStateInputTest : public PlayCommandsTest {
protected:
  // A plain button over the rectangle, in the play screen's list.
  void AddButton(int32_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom) {
    auto* pButton = new CKivGuiButtonCtrl;
    // A fatal assertion inside a void helper returns only from the helper, so a failed init or add
    // lets the calling test carry on.
    ASSERT_TRUE(pButton->InitButton(nId, nLeft, nTop, nRight, nBottom, nId, 0, 0));
    ASSERT_TRUE(g_PlayGuiList.AddCtrl(pButton));
  }
};

TEST_F(PlayStateInputTest, DeveloperKeysDoNothingOutsideCheatMode) {
  // F-key codes run in sequence, so the list holds F2, F3, F4 and F9 along with Down and Up.
  // Outside cheat mode each key returns false and leaves money, sub-state and the queue untouched.
  const int kKeys[] = {plat::VK_F1 + 1, plat::VK_F1 + 2, plat::VK_F4, plat::VK_DOWN, plat::VK_UP, plat::VK_F1 + 8};
  g_Player.m_nMoney = 1000;
  for (int nKey : kKeys) {
    SCOPED_TRACE(nKey);
    EXPECT_FALSE(Key(nKey));
    EXPECT_EQ(g_Player.m_nMoney, 1000);
    EXPECT_EQ(m_Play.m_nSubState, kPlaySubPlaying);
    EXPECT_TRUE(TakeCommands().empty());
  }
  // The same keys in cheat mode.
  g_bCheatMode = true;
  EXPECT_TRUE(Key(plat::VK_F1 + 2));
  // F3 adds 500000, so 1000 becomes 501000.
  EXPECT_EQ(g_Player.m_nMoney, 501000);
  EXPECT_TRUE(Key(plat::VK_F1 + 8));
  EXPECT_EQ(TakeCommands(), (Commands{{40010, 0}}));
  EXPECT_TRUE(Key(plat::VK_UP));
  // Up jumps straight to the passed step.
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubPassed);
}

TEST_F(PlayStateInputTest, EscapeOpensTheMenuAndPauseDoesTooOutsideCheatMode) {
  EXPECT_TRUE(Key(plat::VK_ESCAPE));
  EXPECT_TRUE(Key(plat::VK_PAUSE));
  // Escape and Pause each post 40017, and neither leaves m_bKeyPress set.
  EXPECT_EQ(TakeCommands(), (Commands{{40017, 0}, {40017, 0}}));
  EXPECT_FALSE(m_Play.m_bKeyPress);
  // In cheat mode Pause is the game manager's.
  g_bCheatMode = true;
  // Pause now returns false and posts nothing, leaving the key to the game manager.
  EXPECT_FALSE(Key(plat::VK_PAUSE));
  EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(PlayStateInputTest, RReplaysTheMayorsTalkOnlyWhilePlayingAndQuiet) {
  struct Case {
    const char* pszCase;
    int32_t nSub;
    bool bTalking;
    bool bCheat;
    bool bShift;
    Commands posted;
  };
  const Case kCases[] = {
      {"playing, quiet", kPlaySubPlaying, false, false, false, {{43141, 0}}},
      {"the mayor talking", kPlaySubPlaying, true, false, false, {}},
      {"not playing", kPlaySubGoalsMet, false, false, false, {}},
      {"cheat mode without shift", kPlaySubPlaying, false, true, false, {{43141, 0}}},
      // Shift+R in cheat mode is the developer's reload.
      {"cheat mode with shift", kPlaySubPlaying, false, true, true, {{kPlayCmdSetSubLater, kPlaySubReset}}},
  };
  // Every case sets the sub-state, the talking flag and cheat mode itself. Shift is held only for
  // its own case and released afterwards, so it never leaks into the next one.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    m_Play.m_nSubState = c.nSub;
    g_Person.m_bTalking = c.bTalking;
    g_bCheatMode = c.bCheat;
    if (c.bShift)
      Hold(plat::VK_LSHIFT);
    Key('R');
    EXPECT_EQ(TakeCommands(), c.posted);
    if (c.bShift)
      Release(plat::VK_LSHIFT);
  }
  // Cleared so the layout-reload flag does not carry into later tests.
  g_bDevReloadLayout = false;
}

TEST_F(PlayStateInputTest, RWaitsWhileTheMayorsBubbleIsStillFadingOut) {
  // Logics are registered first so that the sprite can be built with the "AniCycle" logic by name.
  ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
  CSprite* pBubble = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("AniCycle", 5703, 900, 100, 2562, 0);
  ASSERT_NE(pBubble, nullptr);
  // In either of these two logic states R posts nothing. Once the state is set to 15, R posts
  // 43141 just as in the quiet case.
  for (const int32_t nState : {12049, 12050}) {
    pBubble->m_pLogic->m_nState = nState;
    Key('R');
    EXPECT_TRUE(TakeCommands().empty()) << nState;
  }
  pBubble->m_pLogic->m_nState = 15;
  Key('R');
  EXPECT_EQ(TakeCommands(), (Commands{{43141, 0}}));
}

TEST_F(PlayStateInputTest, CtrlShiftPClearsTheFoundAndWorldGoalFlagsOfEveryLevelOfEveryTown) {
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  ASSERT_TRUE(g_TownMgr.Init());
  ASSERT_GT(g_TownMgr.GetTownCount(), 0);
  // Towns and their levels are numbered from 1 up to their counts. A null town or level is skipped
  // rather than visited.
  auto forEachLevel = [](auto visit) {
    for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown) {
      const CTown* pTown = g_TownMgr.GetTown(nTown);
      for (int32_t i = 1; pTown != nullptr && i <= pTown->m_nLevelCount; ++i)
        if (CTownLevel* pLevel = pTown->GetLevel(i))
          visit(*pLevel);
    }
  };
  forEachLevel([](CTownLevel& level) {
    level.m_bGnomeFound = true;
    level.m_bWorldGoalTaken = true;
    // Stars are set as well so the test can show that the key leaves them alone.
    level.m_nStars = 2;
  });
  g_bCheatMode = true;
  Hold(plat::VK_LCONTROL);
  Hold(plat::VK_LSHIFT);
  EXPECT_TRUE(Key('P'));
  Release(plat::VK_LSHIFT);
  Release(plat::VK_LCONTROL);
  int32_t nLevels = 0;
  forEachLevel([&nLevels](CTownLevel& level) {
    ++nLevels;
    EXPECT_FALSE(level.m_bGnomeFound);
    EXPECT_FALSE(level.m_bWorldGoalTaken);
    EXPECT_EQ(level.m_nStars, 2) << "the stars stay";
  });
  // Guards against the checks above passing without a single level being visited.
  EXPECT_GT(nLevels, 0);
  // The town manager is marked dirty, so the cleared flags count as changed progress.
  EXPECT_TRUE(g_TownMgr.m_bProgressDirty);
  g_TownMgr.Term();
  g_RezMgr.CloseAll();
}

TEST_F(PlayStateInputTest, AControlClickInTheTipPanelIsNotCountedAsAControlClick) {
  AddButton(7001, 10, 270, 400, 370);
  AddButton(7002, 500, 500, 600, 600);
  struct Case {
    int32_t x, y;
    bool bGuiClick;
  };
  // The points (375,365) and (376,300) both lie inside 7001's rectangle, yet only the second
  // counts as a control click. The edge being pinned therefore falls between x 375 and 376. The
  // point (550,550), inside 7002, counts as well.
  const Case kCases[] = {{15, 275, false}, {375, 365, false}, {200, 300, false}, {376, 300, true}, {550, 550, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    m_Play.m_bGuiClick = false;
    // Every click returns true, leaves m_bLeftDownThisFrame false and sets g_bPlayClicked, whether
    // or not it counts as a control click.
    EXPECT_TRUE(m_Play.OnLButtonDown(0, c.x, c.y));
    EXPECT_EQ(m_Play.m_bGuiClick, c.bGuiClick);
    EXPECT_FALSE(m_Play.m_bLeftDownThisFrame);
    EXPECT_TRUE(g_bPlayClicked);
    m_Play.OnLButtonUp(0, c.x, c.y);
    // Ends any capture left by this press so that it cannot reach the next case.
    g_PlayGuiList.ReleaseCapture();
  }
}

TEST_F(PlayStateInputTest, TheBestTimesClearQuestionNeedsABestTimeAndTheRightSpot) {
  g_BestTimesMgr.Reset();
  const int32_t nTop = g_GameViewRect.nTop;
  // No best time: no question.
  EXPECT_TRUE(m_Play.OnRButtonDown(0, 620, nTop + 10));
  EXPECT_TRUE(m_Play.m_bRightClick);
  EXPECT_EQ(g_StateMgr.GetSuspendedState(), nullptr);

  // Storing any time in a table makes a best time exist.
  g_BestTimesMgr.m_aTables[2].m_anTimes[4] = 77;
  const struct {
    int32_t x, y;
    bool bAsks;
  } kClicks[] = {{612, nTop + 10, false}, {637, nTop + 10, false}, {620, nTop + 5, false},
                 {620, nTop + 28, false}, {613, nTop + 6, true},   {636, nTop + 27, true}};
  for (const auto& c : kClicks) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_TRUE(m_Play.OnRButtonDown(0, c.x, c.y));
    EXPECT_EQ(OpenDialogResult(), c.bAsks ? 53017 : 0);
    // The question suspends the play state. Popping it makes each click start from an unsuspended
    // play state.
    if (g_StateMgr.GetSuspendedState() != nullptr)
      g_StateMgr.PopState();
  }
  g_BestTimesMgr.Reset();
}

TEST_F(PlayStateInputTest, TouchesCountOnlyWhileALevelRuns) {
  // Touches are allowed only when both arguments are nonzero and a play state is registered.
  EXPECT_TRUE(IsPlayTouchAllowed(1, 2));
  EXPECT_FALSE(IsPlayTouchAllowed(0, 2));
  EXPECT_FALSE(IsPlayTouchAllowed(1, 0));
  g_pPlayState = nullptr;
  EXPECT_FALSE(IsPlayTouchAllowed(1, 2));
  g_pPlayState = &m_Play;
}

}  // namespace
}  // namespace kivtest

namespace kivtest {
namespace {

TEST_F(PlayStateInputTest, CtrlBInCheatModeAlsoSendsAPlotsTruckWhileItsAcceleratorTogglesTheAmbience) {
  ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
  // Called at the start and the end so that the plots set here neither meet nor leave stale map
  // state.
  ResetMapMgr();
  // Ten plots in use, with only the last one given a construct job for the truck the key sends.
  g_MapMgr.m_nPlots = 10;
  g_Plots[9].nPlot = 9;
  g_Plots[9].Job.nType = kJobConstruct;
  g_Plots[9].Job.nPlot = 9;
  g_bCheatMode = true;
  Hold(plat::VK_LCONTROL);
  // The window's accelerator sends its command first; the key still reaches the play state.
  EXPECT_TRUE(Command(40201));
  Key('B');
  Release(plat::VK_LCONTROL);
  EXPECT_NE(g_Wap.m_pDynamicMgr->FindSpriteById(kHardhatDriveKind), nullptr);
  // Without cheat mode the key does nothing.
  g_Wap.m_pDynamicMgr->FindSpriteById(kHardhatDriveKind)->AddWapFlags(kDynFlagDelete);
  // The delete flag takes effect on the manager's update, so the truck is gone before the test
  // runs without cheat mode.
  g_Wap.m_pDynamicMgr->Update(false);
  g_bCheatMode = false;
  Hold(plat::VK_LCONTROL);
  EXPECT_FALSE(Key('B'));
  Release(plat::VK_LCONTROL);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindSpriteById(kHardhatDriveKind), nullptr);
  ResetMapMgr();
}

TEST_F(PlayStateInputTest, CtrlShiftGOpensTheGoalEditorWhoseRestartWritesTheLevelAndRestartsIt) {
  // Points the developer source path into the temp directory, so the goal file the editor writes
  // stays inside it.
  WriteIni("[Internal]\nDevSourcePath=" + m_TempDir.Path("src") + "\n");
  g_bCheatMode = true;
  plat::ClearDialogRecords();
  // The level has no file yet: Yes makes it.
  plat::GetActiveWindowSystem()->QueueMessageBoxAnswer(plat::IDYES);
  plat::QueueDialogScript(kLevelGoalsDialog, {plat::DialogInput::ClickOn(kIdcGoalRestart)});
  Hold(plat::VK_LCONTROL);
  Hold(plat::VK_LSHIFT);
  EXPECT_TRUE(Key('G'));
  // Restarting from the editor posts 40147 with lparam 1.
  EXPECT_EQ(TakeCommands(), (Commands{{40147, 1}}));
  Release(plat::VK_LSHIFT);
  Release(plat::VK_LCONTROL);
  ASSERT_EQ(plat::GetDialogRecords().size(), 1u);
  EXPECT_EQ(plat::GetDialogRecords()[0].sLayoutName, "LEVEL_GOALS");
  EXPECT_EQ(plat::GetDialogRecords()[0].nResult, kIdcGoalRestart);
  EXPECT_TRUE(g_bGoalEditorReloadTriggers);
  // The goal file's path is absolute inside the temp directory. Cutting off the directory's own
  // prefix leaves the relative name that ReadFile takes.
  EXPECT_NE(m_TempDir.ReadFile(GetLevelGoalFilePath().substr(m_TempDir.Path("").size())).find("[Triggers]"),
            std::string::npos);
  // Both flags are globals that the editor leaves raised, so they are reset here for later tests.
  g_bGoalEditorReloadTriggers = false;
  g_bDevReloadLayout = false;
}

TEST_F(PlayStateInputTest, ShiftWTogglesTheRainWhichBringsItsOwnAmbienceOnce) {
  ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
  // Without a sound manager the ambience keeps the names it is asked to play.
  CSoundMgr* pSounds = g_Wap.m_pSoundMgr;
  g_Wap.m_pSoundMgr = nullptr;
  g_AmbientMgr.Init();
  // Town 3 is the town whose city ambience returns when the rain stops.
  g_nCurrentTown = 3;
  // Counts rain drops by walking the dynamic manager's sprite list and matching on kRainDropKind.
  auto drops = [] {
    int32_t n = 0;
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      n += p->GetId() == kRainDropKind ? 1 : 0;
    return n;
  };
  g_bCheatMode = true;
  Hold(plat::VK_LSHIFT);
  Key('W');
  EXPECT_EQ(drops(), kRainDropCount);
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "RAIN");
  // The stop flag is 0 while the rain runs. The second press sets it to 1, the drops finish
  // falling and the city ambience comes back.
  EXPECT_EQ(g_bStopRain, 0);
  Key('W');
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "CITY03");
  EXPECT_EQ(g_bStopRain, 1) << "the drops end their falls";
  // While they fall the key stops the rain again, and starts none.
  Key('W');
  // The count stays at kRainDropCount, so the third press added no new drops.
  EXPECT_EQ(drops(), kRainDropCount);
  Release(plat::VK_LSHIFT);
  // The sound manager is restored and the ambience re-initialised, so later tests get their normal
  // sound setup.
  g_Wap.m_pSoundMgr = pSounds;
  g_AmbientMgr.Init();
}

// A map drawn in snow takes no rain, whatever the case of its theme's name.
TEST_F(PlayStateInputTest, ShiftWBringsNoRainOnASnowMap) {
  ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
  CSoundMgr* pSounds = g_Wap.m_pSoundMgr;
  g_Wap.m_pSoundMgr = nullptr;
  g_AmbientMgr.Init();
  // Mixed case checks that the theme name is compared without regard to case.
  std::snprintf(g_LevelMgr.m_szMapTheme, sizeof(g_LevelMgr.m_szMapTheme), "%s", "sNoW");
  g_bCheatMode = true;
  Hold(plat::VK_LSHIFT);
  Key('W');
  Release(plat::VK_LSHIFT);
  EXPECT_FALSE(IsRaining());
  EXPECT_STRNE(g_AmbientMgr.GetCurrentName(), "RAIN");
  // The theme is cleared so that later tests in this fixture do not run on a snow map.
  g_LevelMgr.m_szMapTheme[0] = '\0';
  g_Wap.m_pSoundMgr = pSounds;
  g_AmbientMgr.Init();
}

}  // namespace
}  // namespace kivtest
