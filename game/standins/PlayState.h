// Stand-in for the play state's globals until the play state arrives: the level being played, its track and
// its town, and the play-run values the town map reads.
#pragma once

#include <cstdint>

#include "game/management/PlayRun.h"

extern int32_t g_nCurrentLevel;
extern int32_t g_Track;
extern int32_t g_nCurrentTown;
// The play state's sub-state (2: playing).
extern int32_t g_nPlaySubState;
extern int32_t g_nAppeal;
extern bool g_bFastWorkers;
extern bool g_bCheatMode;
// Set by the developer key that reloads the level's files from the source tree.
extern bool g_bDevReloadLayout;
