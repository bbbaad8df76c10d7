// Stand-in for the play state's resource splash.
#include "game/standins/ResourceSplash.h"

std::vector<std::string> g_ResourceSplashCalls;

void SpawnResourceSplash(int32_t x, int32_t nFrame) {
  g_ResourceSplashCalls.push_back("SpawnResourceSplash " + std::to_string(x) + " " + std::to_string(nFrame));
}
