// Stand-ins for the house logics and images.
#include "game/standins/WorldStandins.h"

#include "game/world/MapTypes.h"

std::vector<std::string> g_WorldStandinCalls;

bool CreateHouseLogics(HouseLogicSet* pSet) {
  g_WorldStandinCalls.push_back("CreateHouseLogics " + std::to_string(pSet != nullptr ? pSet->nPlot : -1));
  return true;
}

void DestroyHouseLogics(HouseLogicSet* pSet) {
  g_WorldStandinCalls.push_back("DestroyHouseLogics " + std::to_string(pSet != nullptr ? pSet->nPlot : -1));
}

void SetHouseImageTheme(const char* pszTheme) {
  g_WorldStandinCalls.push_back(std::string("SetHouseImageTheme ") + (pszTheme != nullptr ? pszTheme : ""));
}

CImageSet* LoadHouseImage(int32_t nKind, int32_t nModel) {
  g_WorldStandinCalls.push_back("LoadHouseImage " + std::to_string(nKind) + " " + std::to_string(nModel));
  return nullptr;
}

void StartCompoundAni(HouseRecord* pHouse) {
  g_WorldStandinCalls.push_back("StartCompoundAni " + std::to_string(pHouse != nullptr ? pHouse->nPlot : -1));
}
