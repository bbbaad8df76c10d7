// The play run's globals, which the play state keeps and the level timer, goals, events and the world read.
#pragma once

#include <cstdint>

// The world level being played (1..999), its track (1 the main track; 2..5 replay tracks with best times)
// and its town.
extern int32_t g_nCurrentLevel;
extern int32_t g_Track;
extern int32_t g_nCurrentTown;
// The play state's sub-state (2: playing).
extern int32_t g_nPlaySubState;

// The sub-states of a level's sequence.
inline constexpr int32_t kPlaySubIdle = 0;
inline constexpr int32_t kPlaySubReset = 1;
inline constexpr int32_t kPlaySubPlaying = 2;
inline constexpr int32_t kPlaySubGoalsMet = 5;
inline constexpr int32_t kPlaySubWorldGoal = 6;
inline constexpr int32_t kPlaySubPassed = 7;
inline constexpr int32_t kPlaySubFailed = 8;
inline constexpr int32_t kPlaySubIntro = 9;
inline constexpr int32_t kPlaySubJumpstart = 10;
inline constexpr int32_t kPlaySubBeginPlay = 11;
inline constexpr int32_t kPlaySubNextLevel = 12;
inline constexpr int32_t kPlaySubOutOfTime = 15;
inline constexpr int32_t kPlaySubOutOfTimeDialog = 16;

// A left click landed on the play screen this frame; cleared at the end of every play-state frame.
extern bool g_bPlayClicked;

// The town's appeal, recomputed every playing frame.
extern int32_t g_nAppeal;
// Recomputed every playing frame; jobs started while it is set are fast jobs.
extern bool g_bFastWorkers;
// The developer's cheat mode: the Pause key and the developer keys.
extern bool g_bCheatMode;
// Set by the developer key that reloads the level's files from the source tree.
extern bool g_bDevReloadLayout;
// Elapsed level time in ms; feeds the level timer.
extern uint32_t g_nLevelElapsedMs;
// The level's completion time in ms (best times and reports).
extern uint32_t g_nLevelCompletionMs;
// The town level's best time (seconds; 0 = none) as it stood before this pass wrote its own; -1 until a pass.
// The passed sign compares against it, since the record is already updated when the sign is built.
extern int32_t g_nLevelBestTimeBeforePass;
// Level time left in ms; starts at the 1-star time x 1000.
extern uint32_t g_nLevelRemainingMs;
// Set once the level's end sequence has started; stops the clock.
extern bool g_bLevelDone;
// The highest level number that exists.
extern int32_t g_nLastLevel;

// The level the next play run starts at; 1 after a run ends.
extern int32_t g_nStartLevel;
// Game time (ms) when the level was last reset.
extern uint32_t g_nLevelStartTime;
// Milliseconds spent in the play state's frames over the whole play run.
extern uint32_t g_nPlayTimeTotal;
// The town's power use, recomputed every playing frame.
extern int32_t g_nPowerUse;
// The next level is started from within the level: the play run keeps the cheat record, statistics and tips.
extern bool g_bNextLevelInPlace;
// Seconds between periodic file saves, and the countdown to the next one.
extern int32_t g_nAutoSaveIntervalSecs;
extern uint32_t g_nAutoSaveCountdownMs;
// The play run's identifier, made when the run starts.
inline constexpr int32_t kGameGuidSize = 64;
extern char g_sGameGuid[kGameGuidSize];
// Start of the play run, 100 ns since 1601.
extern uint64_t g_nPlayRunStartTime;
// The optional goals were met and the world goal paid in this level.
extern bool g_bWorldGoalCompleted;
// Set when a level reset ran.
extern int32_t g_nLevelResetMark;
// Cheats were used in the play run that ended (only stored).
extern bool g_bRunCheatsUsed;

// The play screen's menu button, which the top bar lays its right end beside.
inline constexpr int32_t kPlayMenuButtonId = 40017;
// The play screen's skip-tutorial button, which the tutorial's lessons blink and fade out.
inline constexpr int32_t kSkipTutorialCtrlId = 40032;

// The switch for a level whose time ran out with none bought: ends it (set, the default) or lets it play on
// without a deadline (clear).
extern bool g_bEndLevelWithoutContinue;
// The play-level dialog's mode: 0 to play, 1 to retry.
extern int32_t g_nPlayLevelDialogMode;

// The most goals a level has.
inline constexpr int32_t kMaxGoals = 5;
