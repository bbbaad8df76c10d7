// Stand-in for the play state's globals.
#include "game/standins/PlayState.h"

// Constant-initialised, so each holds its start value before any constructor runs: the level 0,
// the track and the town 1.
constinit int32_t g_nCurrentLevel = 0;
constinit int32_t g_Track = 1;
constinit int32_t g_nCurrentTown = 1;
constinit int32_t g_nPlaySubState = 0;
constinit int32_t g_nAppeal = 0;
constinit bool g_bFastWorkers = false;
constinit bool g_bCheatMode = false;
constinit bool g_bDevReloadLayout = false;
