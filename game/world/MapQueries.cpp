// Questions about the whole map.
#include "game/world/MapQueries.h"

#include "game/standins/Bar.h"
#include "game/world/HouseData.h"
#include "game/world/MapMgr.h"

namespace {

bool HasPartnership(int32_t nModel) {
  return (nModel >= 200 && nModel <= 204) || nModel == 206 || nModel == 207;
}

}  // namespace

int32_t CountOwnedModel(int32_t nModel) {
  const int32_t nWanted = RemapModelID(nModel);
  int32_t nCount = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const PlotRecord& plot = g_Plots[i];
    if (plot.nPlot >= 0 && plot.House.nPlot >= 0 && plot.House.nOwner == 1 &&
        RemapModelID(plot.House.nModel) == nWanted)
      ++nCount;
  }
  // Any other model would read the first partnership flag, which stands for model 200: never asked.
  if (HasPartnership(nModel) && IsPartnershipOwned(nModel))
    ++nCount;
  return nCount;
}

// Declared for the callers; filled in below as they are built.
int32_t CountEmptyLots() {
  return 0;
}
int32_t CountPlotsOfKindInState(int32_t, int32_t, int32_t) {
  return 0;
}
int32_t CountHousesWithNegativeAppeal() {
  return 0;
}
int32_t CountHousesWithAppeal(int32_t, int32_t) {
  return 0;
}
int32_t CountHousesBelowAppeal(int32_t) {
  return 0;
}
int32_t CountFourStarHouses() {
  return 0;
}
int32_t CountUpgradedHouses(int32_t, int32_t) {
  return 0;
}
int32_t CountBusyWorkers(int32_t) {
  return 0;
}
int32_t CountPlotsWithJob(int32_t) {
  return 0;
}
int32_t CountPlotsWithAnyJob() {
  return 0;
}
int32_t CountPlotsWithActiveJob() {
  return 0;
}
int32_t CountOwnedPlotsOfKind(int32_t) {
  return 0;
}
int32_t CountPremierHouses(int32_t) {
  return 0;
}
int32_t CountUnownedHouses() {
  return 0;
}
int32_t CountPlotsForSale(int32_t) {
  return 0;
}
int32_t CountPlotsInState(int32_t) {
  return 0;
}
int32_t CountPlotsOfKind(int32_t) {
  return 0;
}
int32_t CountPlotsOfModel(int32_t) {
  return 0;
}
int32_t CountLandscapedHouses(int32_t) {
  return 0;
}
int32_t CountPaintedHouses(int32_t, int32_t) {
  return 0;
}
int32_t CountFancyShops(int32_t) {
  return 0;
}
int32_t CountAppraisedHouses(int32_t) {
  return 0;
}
bool IsModelOwned(int32_t) {
  return false;
}
bool IsModelOwnedIdle(int32_t) {
  return false;
}
PlotRecord* PickOwnedPlotInState(int32_t) {
  return nullptr;
}
PlotRecord* PickOwnedPlotOfKind(int32_t, int32_t) {
  return nullptr;
}
PlotRecord* PickPlot(int32_t, int32_t, int32_t) {
  return nullptr;
}
PlotRecord* PickLongestForSalePlot() {
  return nullptr;
}
PlotRecord* PickHouseForDamage() {
  return nullptr;
}
PlotRecord* PickHouseForDamageOrOldest() {
  return nullptr;
}
PlotRecord* PickHouseForCompoundDamage() {
  return nullptr;
}
PlotRecord* PickPowerPlantForBreakdown() {
  return nullptr;
}
PlotRecord* PickPowerPlantOrOldest() {
  return nullptr;
}
PlotRecord* FindPlotWithPaintJob() {
  return nullptr;
}
int32_t ComputeNetWorth() {
  return 0;
}
int32_t ComputePowerUse() {
  return 0;
}
int32_t GetRadiusSubjectAppeal() {
  return 0;
}
int32_t StartLandscapeGlows() {
  return 0;
}
int32_t FindNeighbourPlots(const PlotRecord*, PlotRecord**) {
  return 0;
}
int32_t GetPlotAppealContribution(const PlotRecord*) {
  return 0;
}
int32_t UpdatePlotAppeal() {
  return 0;
}
