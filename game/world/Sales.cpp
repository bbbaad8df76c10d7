// The money side of the map.
#include "game/world/Sales.h"

#include "game/world/MapTypes.h"

void ChangePlotOwner(int32_t, PlotRecord*) {}

bool PutPlotForSale(PlotRecord*) {
  return false;
}

bool TakePlotOffSale(PlotRecord*) {
  return false;
}

bool SellPlotToOffer(int32_t, PlotRecord*, int32_t) {
  return false;
}

int32_t GetPlotPurchasePrice(const PlotRecord*, int32_t) {
  return 0;
}

bool CanBuyPlot(const PlotRecord*) {
  return false;
}

bool BuyPlot(PlotRecord*) {
  return false;
}

bool CanBuyPlotAt85Percent(const PlotRecord*) {
  return false;
}

bool BuyPlotAt85Percent(PlotRecord*) {
  return false;
}

bool CanBuyPlotAt70Percent(const PlotRecord*) {
  return false;
}

bool BuyPlotAt70Percent(PlotRecord*) {
  return false;
}

bool CanBuyPlotAtDoublePrice(const PlotRecord*) {
  return false;
}

bool BuyPlotAtDoublePrice(PlotRecord*) {
  return false;
}

int32_t CountMarketPressure(const PlotRecord*) {
  return 0;
}

bool GetHousePermitCost(const PlotRecord*, int32_t*, bool*) {
  return false;
}

bool BuyHousePermit(PlotRecord*) {
  return false;
}

int32_t ComputeIdleHouseRent() {
  return 0;
}

int32_t ComputeRentIncome() {
  return 0;
}

int32_t GetShopIncome(int32_t) {
  return 0;
}

int32_t GetBankInterest(bool) {
  return 0;
}

bool CollectRent() {
  return false;
}
