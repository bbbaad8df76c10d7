// The scenery animations' stand-in.
#include "game/standins/Candies.h"

CandyCalls g_CandyCalls;

void LoadTitleCandies() {
  ++g_CandyCalls.nLoadTitle;
}

void UpdateCandies() {
  ++g_CandyCalls.nUpdate;
}

void RestartCandies() {
  ++g_CandyCalls.nRestart;
}

void ResetCandyMgr() {
  ++g_CandyCalls.nReset;
}
