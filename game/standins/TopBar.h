// Stand-in for the top bar's and the bottom bar's services until the in-level interface arrives: every call
// is recorded, nothing is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void ShowTopBarBestTime();
// The top bar's redraw flag: its goal line and check marks are rebuilt on the next frame.
void MarkTopBarRedraw();
// The splash sprite "GAME_BAR_SPLASH" plus the suffix at (x, y) and depth z.
void ShowBarSplash(int32_t x, int32_t y, int32_t z, const char* pszSuffix);

struct BarSplashCall {
  int32_t x;
  int32_t y;
  int32_t z;
  std::string sSuffix;
};

// For tests.
extern int32_t g_nShowTopBarBestTimeCalls;
extern bool g_bTopBarRedraw;
extern std::vector<BarSplashCall> g_BarSplashCalls;
