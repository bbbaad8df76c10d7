// A plot's house logic set.
#include "game/world/HouseLogicSet.h"

#include "game/world/PlotAnis.h"

void InitHouseLogicSet(HouseLogicSet* pSet) {
  if (pSet != nullptr)
    *pSet = HouseLogicSet{};
}

bool CreateHouseLogics(HouseLogicSet* pSet) {
  g_WorldStandinCalls.push_back("CreateHouseLogics " + std::to_string(pSet != nullptr ? pSet->nPlot : -1));
  return true;
}

void DestroyHouseLogics(HouseLogicSet* pSet) {
  g_WorldStandinCalls.push_back("DestroyHouseLogics " + std::to_string(pSet != nullptr ? pSet->nPlot : -1));
}
