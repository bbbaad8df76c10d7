// Stand-in for the level manager.
#include "game/standins/LevelMgr.h"

#include "game/management/TownMgr.h"
#include "game/standins/PlayState.h"

constinit CLevelMgr g_LevelMgr;

// Reads the play state's current track and town globals, so no level manager instance is needed.
bool CLevelMgr::IsTrackOneTownOne() {
  return g_Track == 1 && g_nCurrentTown == 1;
}

int32_t CLevelMgr::GetBedroomModel(int n) const {
  // With the defaults, n 3 gives model 39, while n 0 or 7 gives 0 without reading the array.
  return n >= 1 && n <= 6 ? m_BedroomModels[n] : 0;
}

int32_t CLevelMgr::GetLevel() const {
  return g_nCurrentLevel;
}

int32_t CLevelMgr::GetTown() const {
  return g_nCurrentTown;
}

int32_t CLevelMgr::GetTrack() const {
  return g_Track;
}

void CLevelMgr::ResetForTests() {
  *this = CLevelMgr();
}

int32_t GetCurrentTownTreeModelId() {
  const CTown* pTown = g_TownMgr.FindTownOfLevel(g_nCurrentLevel);
  return pTown != nullptr ? pTown->m_nTreeModelID : 0;
}
