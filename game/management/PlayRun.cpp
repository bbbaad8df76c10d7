// The play run's globals.
#include "game/management/PlayRun.h"

// constinit makes each of these constant-initialised, so other files' static initialisers already
// see these starting values.
constinit int32_t g_nCurrentLevel = 0;
// Track and town start at 1, while the current level starts at 0.
constinit int32_t g_Track = 1;
constinit int32_t g_nCurrentTown = 1;
constinit int32_t g_nPlaySubState = 0;
constinit int32_t g_nAppeal = 0;
constinit bool g_bFastWorkers = false;
constinit bool g_bCheatMode = false;
constinit bool g_bDevReloadLayout = false;
constinit uint32_t g_nLevelElapsedMs = 0;
constinit uint32_t g_nLevelCompletionMs = 0;
constinit uint32_t g_nLevelRemainingMs = 0;
constinit bool g_bLevelDone = false;
constinit int32_t g_nLastLevel = 0;
constinit int32_t g_nStartLevel = 1;
constinit uint32_t g_nLevelStartTime = 0;
constinit uint32_t g_nPlayTimeTotal = 0;
constinit int32_t g_nPowerUse = 0;
constinit bool g_bNextLevelInPlace = false;
// The interval is in seconds and the countdown is in milliseconds; the countdown starts at 0.
constinit int32_t g_nAutoSaveIntervalSecs = 60;
constinit uint32_t g_nAutoSaveCountdownMs = 0;
constinit char g_sGameGuid[kGameGuidSize] = {};
constinit uint64_t g_nPlayRunStartTime = 0;
constinit bool g_bWorldGoalCompleted = false;
constinit int32_t g_nLevelResetMark = 0;
constinit bool g_bRunCheatsUsed = false;
