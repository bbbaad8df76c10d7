// Stand-in for the play state's globals until the play state arrives: the level being played and its track.
#pragma once

#include <cstdint>

extern int32_t g_nCurrentLevel;
extern int32_t g_Track;
