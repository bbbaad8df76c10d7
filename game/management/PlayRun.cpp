// The play run's level clock and end flag.
#include "game/management/PlayRun.h"

constinit uint32_t g_nLevelElapsedMs = 0;
constinit uint32_t g_nLevelCompletionMs = 0;
constinit uint32_t g_nLevelRemainingMs = 0;
constinit bool g_bLevelDone = false;
constinit int32_t g_nLastLevel = 0;
