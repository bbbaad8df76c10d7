// The play state's frame: the sub-state switch, the managers' order and trace lines, the level clock, the
// end-of-level checks and the auto-save tick.
#include "game/play/PlayState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/SignKinds.h"
#include "game/interface/SignMgr.h"
#include "game/screens/StateMgr.h"
#include "game/world/CandyMgr.h"
#include "game/world/MapQueries.h"
#include "platform/os/IniFile.h"
#include "tests/game/management/PlayStateFixture.h"

namespace {

using Commands = std::vector<std::pair<int32_t, intptr_t>>;

// Adds nothing to kivtest::PlayStateTest; it only gives these tests their own suite name.
class PlayStateFrameTest : public kivtest::PlayStateTest {};

TEST_F(PlayStateFrameTest, SetSubTakesOnlyTheSubStatesOfTheSequence) {
  struct Case {
    int32_t n;
    bool bTaken;
    int32_t nAfter;
  };
  // 11 begins play at once: the state ends in 2. The rest are no sub-state: idle, and false.
  const Case kCases[] = {{0, true, 0},   {15, true, 15}, {16, true, 16}, {11, true, 2},  {3, false, 0}, {4, false, 0},
                         {13, false, 0}, {14, false, 0}, {17, false, 0}, {-1, false, 0}, {99, false, 0}};
  // Each case starts from the playing sub-state with a running sub-timer and the retry flag set.
  // The checks then show that SetSub zeroes the timer even when it refuses the value. They also
  // show that the begin-play value clears the retry flag.
  for (const Case& c : kCases) {
    m_Play.m_nSubState = kPlaySubPlaying;
    m_Play.m_nTimeInSub = 1234;
    m_Play.m_bRetry = true;
    EXPECT_EQ(m_Play.SetSub(c.n), c.bTaken) << c.n;
    EXPECT_EQ(m_Play.m_nSubState, c.nAfter) << c.n;
    // The global copy must follow the member in every case, refusals included.
    EXPECT_EQ(g_nPlaySubState, c.nAfter) << c.n;
    EXPECT_EQ(m_Play.m_nTimeInSub, 0u) << c.n;
    if (c.n == kPlaySubBeginPlay) {
      EXPECT_FALSE(m_Play.m_bRetry);
    }
  }
}

TEST_F(PlayStateFrameTest, TheManagersRunInTheirOrderEachAfterItsTraceLine) {
  const char* const kLines[] = {"g_MapMgr.Update()\n",    "g_Bar.Update()\n",        "g_TopBar.Update()\n",
                                "g_EventMgr.Update()\n",  "g_GoalMgr.Update()\n",    "g_TipMgr.Update()\n",
                                "g_SignMgr.Update()\n",   "g_AmbientMgr.Update()\n", "g_Player.Update()\n",
                                "g_Person.Update()\n",    "g_Worker.Update()\n",     "g_RadiusMgr.Update()\n",
                                "g_ActionMgr.Update()\n", "g_AwardMgr.Update()\n",   "g_CandyMgr.Update()\n",
                                "g_GnomeMgr.Update()\n",  "g_FriendMgr.Update()\n"};
  // A frame before the switch is set proves the trace lines are not written unless asked for.
  Frame(16);
  EXPECT_EQ(Log().find("g_MapMgr.Update()"), std::string::npos) << "tracing is off by default";

  m_Play.m_bTraceUpdates = true;  // as Init reads it from the settings file
  Frame(16);
  std::string sExpected;
  // Searching for the whole concatenation checks both order and adjacency. A line out of order, or
  // any text between two lines, makes the find fail.
  for (const char* pszLine : kLines)
    sExpected += pszLine;
  // The awards do nothing, so their line and the candies' stand back to back.
  EXPECT_NE(Log().find(sExpected), std::string::npos) << Log();
}

TEST_F(PlayStateFrameTest, TheLevelClockRunsOnlyWhilePlayingAndTheTutorialsNeverCountsDown) {
  struct Case {
    int32_t nTrack;
    int32_t nTown;
    int32_t nSub;
    bool bDone;
    uint32_t nElapsed;    // after 5 frames of 40 ms
    uint32_t nRemaining;  // from 1000
  };
  // Example: 5 frames of 40 ms give 200 ms elapsed. In town 2 the remaining time then drops from
  // 1000 to 800, in track 1 or 2 alike.
  const Case kCases[] = {
      {1, 2, kPlaySubPlaying, false, 200, 800},  {2, 2, kPlaySubPlaying, false, 200, 800},
      {1, 1, kPlaySubPlaying, false, 200, 1000},  // the tutorial's clock is frozen
      {1, 2, kPlaySubPlaying, true, 0, 1000},     // the end sequence stops it
      {1, 2, kPlaySubIntro, false, 0, 1000},
  };
  for (const Case& c : kCases) {
    g_Track = c.nTrack;
    g_nCurrentTown = c.nTown;
    m_Play.m_nSubState = c.nSub;
    g_bLevelDone = c.bDone;
    // The clock globals carry over between cases, so each case restarts them from the same values.
    g_nLevelElapsedMs = 0;
    g_nLevelCompletionMs = 0;
    g_nLevelRemainingMs = 1000;
    Frames(5, 40);
    EXPECT_EQ(g_nLevelElapsedMs, c.nElapsed) << c.nTrack << "/" << c.nTown << "/" << c.nSub;
    // The completion time follows the elapsed time exactly, frozen or not.
    EXPECT_EQ(g_nLevelCompletionMs, c.nElapsed);
    EXPECT_EQ(g_nLevelRemainingMs, c.nRemaining) << c.nTrack << "/" << c.nTown << "/" << c.nSub;
  }
}

TEST_F(PlayStateFrameTest, AWorkshopsTrainingMakesTheWorkersFastWhilePlaying) {
  // Model 200 is a service building. The plot uses it with owner 1, the player's number in these
  // tests.
  DefineModel(200, kHouseKindService);
  PlotRecord* pWorkshop = AddPlot(200, 200, 200, 1);
  ASSERT_NE(pWorkshop, nullptr);
  // Before the workshop's flag is set, a frame leaves the workers at normal speed.
  Frame(20);
  EXPECT_FALSE(g_bFastWorkers);
  pWorkshop->House.bLightning200 = true;
  m_Play.m_nSubState = kPlaySubIntro;
  Frame(20);
  EXPECT_FALSE(g_bFastWorkers) << "the rule runs only while playing";
  m_Play.m_nSubState = kPlaySubPlaying;
  Frame(20);
  EXPECT_TRUE(g_bFastWorkers);
  pWorkshop->House.bLightning200 = false;  // the workshop came down
  Frame(20);
  // The rule is worked out again every frame rather than latched, so clearing the flag turns the
  // fast workers off.
  EXPECT_FALSE(g_bFastWorkers);
}

TEST_F(PlayStateFrameTest, RunningOutOfTimeInTrackOneShowsTheDialogAfter750Ms) {
  g_nLevelRemainingMs = 30;
  // A 50 ms frame against 30 ms left must stop the unsigned count at zero, not wrap it.
  Frame(50);
  EXPECT_EQ(g_nLevelRemainingMs, 0u);
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubOutOfTime);
  // These 15 frames bring the time in the out-of-time sub-state to 750 ms, which is not past the
  // wait. The next frame makes it 800 ms and opens the dialog.
  Frames(15, 50);  // 750 ms: not yet past
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubOutOfTime);
  EXPECT_TRUE(TakeCommands().empty());
  Frame(50);
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubOutOfTimeDialog);
  // The dialog is asked for by exactly one posted command, with argument 0.
  EXPECT_EQ(TakeCommands(), (Commands{{43306, 0}}));
  // Reported once: back in play with no time, nothing starts again.
  m_Play.SetSub(kPlaySubPlaying);
  // 20 frames are 1000 ms, well past the 750 ms wait. The sub-state stays playing because
  // m_bOutOfTimeReported stays set after the first report.
  Frames(20, 50);
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubPlaying);

  // A talking person holds it off: the talk is cut short first.
  m_Play.m_bOutOfTimeReported = false;
  // Clearing the latch re-arms the check. A talk that would last 10 more seconds is then set up.
  g_Person.m_bTalking = true;
  g_Person.m_nTalkEnd = g_GameTime + 10000;
  Frame(50);
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubPlaying);
  EXPECT_TRUE(g_Person.IsTalking());
  // The talk's end is pulled to within 250 ms of now, but the person is still talking in this
  // frame, so the out-of-time step has not started.
  EXPECT_LE(g_Person.m_nTalkEnd, g_GameTime + 250) << "cut short";
}

TEST_F(PlayStateFrameTest, TracksTwoToFiveCountToZeroWithoutFailing) {
  for (int32_t nTrack = 2; nTrack <= 5; ++nTrack) {
    g_Track = nTrack;
    // SetSub also zeroes the time in the sub-state, so each track starts fresh.
    m_Play.SetSub(kPlaySubPlaying);
    g_nLevelRemainingMs = 100;
    // 10 frames of 50 ms are 500 ms against 100 ms left. The clock reaches zero, yet unlike track
    // 1 the sub-state stays playing.
    Frames(10, 50);
    EXPECT_EQ(g_nLevelRemainingMs, 0u);
    EXPECT_EQ(m_Play.m_nSubState, kPlaySubPlaying) << nTrack;
  }
}

TEST_F(PlayStateFrameTest, AWonLevelWaitsForDamagedHousesAndBrokenPlants) {
  DefineModel(37, kHouseKindHouse);
  DefineModel(60, kHouseKindPower);
  struct Case {
    int32_t nModel;
    int32_t nOwner;
    int32_t nState;
    bool bWon;
  };
  // House states 1 and 2 and power-plant states 27 and 28 hold the win back when the player owns
  // the plot. House state 3 lets the win through. Owner 0's plots never hold it back.
  const Case kCases[] = {
      {37, 1, 3, true},   {37, 1, 1, false}, {37, 1, 2, false}, {60, 1, 27, false},
      {60, 1, 28, false}, {37, 0, 1, true},  {60, 0, 28, true},  // only the player's count
  };
  // The goals stay met for every case; only the map is rebuilt per case.
  GoalsMet();
  for (const Case& c : kCases) {
    ResetMapMgr();
    PlotRecord* pPlot = AddPlot(100, 100, c.nModel, c.nOwner);
    ASSERT_NE(pPlot, nullptr);
    pPlot->nState = c.nState;
    m_Play.SetSub(kPlaySubPlaying);
    // The pending end, the done flag and the queued commands are cleared so that each case is
    // judged by its own frame alone.
    m_Play.m_nPendingEnd = 0;
    g_bLevelDone = false;
    TakeCommands();
    Frame(20);
    EXPECT_EQ(m_Play.m_nPendingEnd, c.bWon ? kPlaySubGoalsMet : 0) << c.nModel << "/" << c.nState;
    EXPECT_EQ(g_bLevelDone, c.bWon);
    if (c.bWon) {
      // A win schedules the goals-met step 100 ms ahead and posts one command with argument 1.
      EXPECT_EQ(m_Play.m_nPendingEndDue, g_GameTime + 100);
      EXPECT_EQ(TakeCommands(), (Commands{{43142, 1}}));
    }
  }
}

TEST_F(PlayStateFrameTest, AWinWaitsForTheTalkThatIsShowing) {
  struct Case {
    bool bMayor;
    bool bWorker;
    int32_t nTalkEndFromNow;
    uint32_t nDelay;
  };
  // Examples: a mayor's talk ending 1000 ms from now gives 1500 ms, and one ending 20000 ms from
  // now is held to 5000 ms. A mayor's talk that has ended (0 or -500) gives 2500 ms. The worker
  // alone at 0 gives 500 ms, and both talking with 100 ms left give 600 ms.
  const Case kCases[] = {
      {true, false, 1000, 1500}, {true, false, 20000, 5000}, {true, false, 0, 2500},
      {true, false, -500, 2500}, {false, true, 0, 500},      {true, true, 100, 600},
  };
  GoalsMet();
  for (const Case& c : kCases) {
    m_Play.SetSub(kPlaySubPlaying);
    m_Play.m_nPendingEnd = 0;
    // The time is fixed and the frame delta is zero, so the due time is exactly now plus the
    // table's delay.
    g_GameTime = 10000;
    g_FrameDelta = 0;
    g_Person.Reset();
    g_Worker.Reset();
    g_Person.m_bTalking = c.bMayor;
    g_Worker.m_bTalking = c.bWorker;
    // The sum is done in signed arithmetic so the -500 case lands 500 ms before now.
    g_Person.m_nTalkEnd = static_cast<uint32_t>(static_cast<int32_t>(g_GameTime) + c.nTalkEndFromNow);
    m_Play.RunEndChecks();
    EXPECT_EQ(m_Play.m_nPendingEnd, kPlaySubGoalsMet);
    EXPECT_EQ(m_Play.m_nPendingEndDue, g_GameTime + c.nDelay) << c.nTalkEndFromNow;
  }
}

TEST_F(PlayStateFrameTest, TheCelebrationEndsInTheWorldGoalOrThePassedSign) {
  struct Case {
    int32_t nTrack;
    int32_t nTown;
    uint32_t nTimeInSub;
    int32_t nNext;
    uint32_t nDelay;
  };
  // From goals-met, track 1 outside town 1 goes on to the world goal. Track 2, or town 1, goes
  // straight to the passed sign. The delay depends on the time already spent: 1000 ms gives 2100
  // ms, 3500 ms gives 100 ms.
  const Case kCases[] = {
      {1, 2, 1000, kPlaySubWorldGoal, 2100},
      {2, 2, 1000, kPlaySubPassed, 2100},
      {1, 1, 1000, kPlaySubPassed, 2100},
      {1, 2, 3500, kPlaySubWorldGoal, 100},
  };
  for (const Case& c : kCases) {
    g_Track = c.nTrack;
    g_nCurrentTown = c.nTown;
    m_Play.m_nSubState = kPlaySubGoalsMet;
    m_Play.m_nPendingEnd = 0;
    m_Play.m_nTimeInSub = c.nTimeInSub;
    m_Play.RunEndChecks();
    EXPECT_EQ(m_Play.m_nPendingEnd, c.nNext);
    EXPECT_EQ(m_Play.m_nPendingEndDue, g_GameTime + c.nDelay);
  }
  // The world-goal step moves on after 500 ms; the due command is posted once the time is reached.
  g_GameTime = 0;
  m_Play.m_nSubState = kPlaySubWorldGoal;
  m_Play.m_nPendingEnd = 0;
  TakeCommands();
  Frame(100);
  EXPECT_EQ(m_Play.m_nPendingEnd, kPlaySubPassed);
  // Four more 100 ms frames still fall short of the due time, so nothing is posted yet.
  Frames(4, 100);
  EXPECT_TRUE(TakeCommands().empty());
  Frame(100);
  EXPECT_EQ(TakeCommands(), (Commands{{kCmdPlaySetSub, kPlaySubPassed}}));
  // Posting the due command clears the pending end, so it fires only once.
  EXPECT_EQ(m_Play.m_nPendingEnd, 0);
}

TEST_F(PlayStateFrameTest, TheAutoSaveTickSavesOnlyWhenNothingIsBusy) {
  SetSceneUpCheck(&kivtest::PlayStateTestSceneUp);
  struct Case {
    const char* pszWhat;
    int32_t nTown;
    bool bSign;
    int32_t nSub;
    bool bSaves;
  };
  const Case kCases[] = {
      {"playing", 2, false, kPlaySubPlaying, true},
      {"a sign up", 2, true, kPlaySubPlaying, false},
      {"tutorial", 1, false, kPlaySubPlaying, false},
      {"intro", 2, false, kPlaySubIntro, false},
  };
  for (const Case& c : kCases) {
    g_nCurrentTown = c.nTown;
    g_SignMgr.m_bShown = c.bSign;
    m_Play.m_nSubState = c.nSub;
    // Each case re-arms the tick at its full period and zeroes the save counter. A busy case must
    // then show no save at all within the tick, not a later one.
    m_Play.m_nAutoSaveTickMs = kAutoSaveTickMs;
    m_Play.m_nSaveCalls = 0;
    Frames(25, 40);  // one tick
    EXPECT_EQ(m_Play.m_nSaveCalls, c.bSaves ? 1 : 0) << c.pszWhat;
  }
}

TEST_F(PlayStateFrameTest, TheTutorialTicksEvery333MsWhileItsTipsRunAndNeverSaves) {
  SetSceneUpCheck(&kivtest::PlayStateTestSceneUp);
  g_nCurrentTown = 1;
  g_TipMgr.m_bTutorial = true;
  Frames(25, 40);
  // After the first tick the tutorial re-arms with its own shorter period instead of the normal
  // one.
  EXPECT_EQ(m_Play.m_nAutoSaveTickMs, kAutoSaveTutorialTickMs);
  Frames(100, 40);
  EXPECT_EQ(m_Play.m_nSaveCalls, 0);
  // Over another 4 s the counter never rises above the tutorial period, and no save is made.
  EXPECT_LE(m_Play.m_nAutoSaveTickMs, kAutoSaveTutorialTickMs);
}

TEST_F(PlayStateFrameTest, ThePeriodicFileSaveFollowsItsCountdown) {
  SetSceneUpCheck(&kivtest::PlayStateTestSceneUp);
  g_nAutoSaveIntervalSecs = 15;
  g_nAutoSaveCountdownMs = 1500;
  // Worked numbers: the countdown starts at 1500 ms. After the first 1000 ms tick it has 500 ms
  // left, so only the in-memory save happens. The second tick runs it out, writes the file and
  // restarts it at 15 s.
  Frames(25, 40);  // the tick saves into memory; the countdown is not through
  EXPECT_EQ(m_Play.m_nSaveCalls, 1);
  EXPECT_FALSE(ExistValidSaveFile());
  Frames(25, 40);
  EXPECT_EQ(m_Play.m_nSaveCalls, 2);
  EXPECT_TRUE(ExistValidSaveFile());
  EXPECT_EQ(g_nAutoSaveCountdownMs, 15000u - 40);  // restarted, then counted in the same frame
}

TEST_F(PlayStateFrameTest, AStateNeverBroughtUpOnlyClearsItsInput) {
  CPlayState shell;
  shell.m_nSubState = kPlaySubPlaying;
  shell.m_bKeyPress = true;
  shell.m_bGuiClick = true;
  g_bPlayClicked = true;
  g_nLevelRemainingMs = 500;
  g_FrameDelta = 100;
  shell.Update();
  EXPECT_FALSE(shell.m_bKeyPress || shell.m_bGuiClick || g_bPlayClicked);
  EXPECT_EQ(g_nLevelRemainingMs, 500u);
  // Even without Init, Update still copies the member sub-state to the global. The level clock
  // stays untouched.
  EXPECT_EQ(g_nPlaySubState, kPlaySubPlaying);
  EXPECT_EQ(shell.m_nUpdateCalls, 1);
}

TEST_F(PlayStateFrameTest, EnterAndExitKeepTheSettingsFileToldOfTheRunningGame) {
  g_Track = 3;
  EXPECT_TRUE(m_Play.Enter(kStateIdLoading));
  // Entering from the loading state writes nothing to the settings file. Entering from the title
  // writes the flag and the track.
  EXPECT_EQ(IniValue("Misc", "InPlayState"), "<missing>");
  EXPECT_TRUE(m_Play.Enter(kStateIdTitle));
  EXPECT_EQ(IniValue("Misc", "InPlayState"), "1");
  EXPECT_EQ(IniValue("Misc", "InPlayStateTrack"), "3");
  EXPECT_TRUE(m_Play.Exit(kStateIdProgress));
  EXPECT_EQ(IniValue("Misc", "InPlayState"), "1");
  // Leaving for the progress state keeps the flag set. Only leaving for the title writes 0.
  EXPECT_TRUE(m_Play.Exit(kStateIdTitle));
  EXPECT_EQ(IniValue("Misc", "InPlayState"), "0");
}

TEST_F(PlayStateFrameTest, AResumeWhoseBlockDoesNotParseGoesBackToTheTitleAndWritesNothing) {
  SetSceneUpCheck(&kivtest::PlayStateTestSceneUp);
  std::fill(std::begin(GameDataBlock), std::end(GameDataBlock), uint8_t{0});
  g_bResumeSavedGame = true;
  // The switch is written before Init, so Init must read it from the settings file into
  // m_bTraceUpdates.
  plat::IniWriteString("Internal", "LogUpdates", "1", g_sIniFile);
  TakeCommands();
  {
    CPlayState state;
    EXPECT_TRUE(state.Init(kStateIdPlay, 0, 0, 0));
    EXPECT_TRUE(state.m_bTraceUpdates) << "the settings file's switch is read as the run starts";
    EXPECT_EQ(state.m_nSubState, 0);
    EXPECT_FALSE(g_bResumeSavedGame);
    // The failed parse posts exactly these two commands in this order and clears the resume
    // request.
    EXPECT_EQ(TakeCommands(), (Commands{{40037, 3}, {40156, 0}}));
    EXPECT_NE(Log().find("Load game data failure...\n"), std::string::npos);
    state.Term();
    // Term clears the global state pointer. The test points it back at the fixture's state
    // afterwards.
    EXPECT_EQ(g_pPlayState, nullptr);
  }
  // The block was never filled in this run: the save file is not written from it.
  EXPECT_FALSE(ExistValidSaveFile());
  EXPECT_NE(Log().find("CPlayState::Term() - Exit\n"), std::string::npos);
  g_pPlayState = &m_Play;
}

TEST_F(PlayStateFrameTest, AResumedLevelOutsideTheTableNeverReachesTheProfile) {
  SetSceneUpCheck(&kivtest::PlayStateTestSceneUp);
  // A sound block, but its level is none of the table's.
  g_LevelMgr.m_nLevel = 4;
  g_nCurrentLevel = INT32_MAX;
  // SaveGameData fills the block so that it parses, while the saved level (INT32_MAX) is in no
  // table.
  ASSERT_NE(m_Play.SaveGameData(GameDataBlock, kSaveVersionOffset), nullptr);
  g_bResumeSavedGame = true;
  // These profile values are chosen so that any write would show: highest level 3, progress not
  // dirty, play count at its maximum.
  g_TownMgr.m_nHighestUnlockedLevel = 3;
  g_TownMgr.m_bProgressDirty = false;
  EnsureDefaultUser();
  g_CurrentUser.GamePlays = INT32_MAX;
  TakeCommands();
  {
    CPlayState state;
    EXPECT_TRUE(state.Init(kStateIdPlay, 0, 0, 0));
    EXPECT_EQ(state.m_nSubState, 0);
    EXPECT_FALSE(g_bResumeSavedGame);
    EXPECT_EQ(TakeCommands(), (Commands{{40037, 3}, {40156, 0}}));
    EXPECT_EQ(g_TownMgr.m_nHighestUnlockedLevel, 3);
    EXPECT_FALSE(g_TownMgr.m_bProgressDirty);
    EXPECT_EQ(g_CurrentUser.GamePlays, INT32_MAX);  // counted up to its end, no further
    state.Term();
  }
  g_pPlayState = &m_Play;
}

TEST_F(PlayStateFrameTest, ANewPlayRunBuildsTheCheatWordsSoATypedWordPostsItsCommand) {
  SetSceneUpCheck(&kivtest::PlayStateTestSceneUp);
  std::fill(std::begin(GameDataBlock), std::end(GameDataBlock), uint8_t{0});
  g_bResumeSavedGame = true;
  g_CheatMgr.Reset(m_hWnd);
  {
    CPlayState state;
    ASSERT_TRUE(state.Init(kStateIdPlay, 0, 0, 0));
    TakeCommands();
    // Init filled the cheat manager; a zero count would make the typed word below meaningless.
    EXPECT_GT(g_CheatMgr.m_nCount, 0);
    for (const char* p = GetCheatWordText(1); *p != '\0'; ++p)
      state.OnKeyDown(static_cast<uintptr_t>(*p), 0);
    EXPECT_EQ(TakeCommands(), (Commands{{40002, 0}}));
    state.Term();
  }
  g_pPlayState = &m_Play;
}

TEST_F(PlayStateFrameTest, AScreenChangeMakesThePersonsSignAndCandiesAgain) {
  // The restart steps the running candies once.
  g_CandyMgr.Reset();
  g_CandyMgr.m_bActive = true;
  // The frame delta is saved here and restored at the end, since the test changes a global that
  // other tests read.
  const int32_t nFrameDelta = g_FrameDelta;
  g_FrameDelta = 16;
  // A chapter sign on the screen draws its pane again.
  struct CountingChapterSign : CSignChapter {
    // Counts the rebuilds instead of drawing, so the test can see that one display change triggers
    // exactly one rebuild.
    bool Rebuild() override {
      ++nRebuilds;
      return true;
    }
    int nRebuilds = 0;
  };
  // The sign manager holds this raw pointer. The test itself deletes it through the manager and
  // nulls the field, so no later code reaches the freed sign.
  auto* pSign = new CountingChapterSign();
  g_SignMgr.m_pSign = pSign;
  // The game manager reaches it as the state's display reset.
  EXPECT_TRUE(m_Play.OnDisplayChanged());
  EXPECT_EQ(pSign->nRebuilds, 1);
  delete g_SignMgr.m_pSign;
  g_SignMgr.m_pSign = nullptr;
  // The candy restart ran one step of the 16 ms frame delta.
  EXPECT_EQ(g_CandyMgr.m_nElapsedMs, 16u);
  g_FrameDelta = nFrameDelta;
  g_CandyMgr.Reset();
}

}  // namespace
