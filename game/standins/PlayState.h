// Stand-in for the play state's globals until the play state arrives: the level being played, its track and
// its town.
#pragma once

#include <cstdint>

extern int32_t g_nCurrentLevel;
extern int32_t g_Track;
extern int32_t g_nCurrentTown;
