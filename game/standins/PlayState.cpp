// Stand-in for the play state's globals.
#include "game/standins/PlayState.h"

constinit int32_t g_nCurrentLevel = 0;
constinit int32_t g_Track = 1;
constinit int32_t g_nCurrentTown = 1;
