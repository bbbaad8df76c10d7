// Stand-in for the bars' services.
#include "game/standins/TopBar.h"

int32_t g_nShowTopBarBestTimeCalls = 0;
bool g_bTopBarRedraw = false;
std::vector<BarSplashCall> g_BarSplashCalls;

void ShowTopBarBestTime() {
  ++g_nShowTopBarBestTimeCalls;
}

// A null suffix is stored as an empty string, so each recorded call owns its text.
void ShowBarSplash(int32_t x, int32_t y, int32_t z, const char* pszSuffix) {
  g_BarSplashCalls.push_back({x, y, z, pszSuffix != nullptr ? pszSuffix : ""});
}

// Only ever set here; nothing in these functions clears it again.
void MarkTopBarRedraw() {
  g_bTopBarRedraw = true;
}
