// The money side of the map: listings, offers and purchases, the house permit, rent, shop income and bank
// interest.
#pragma once

#include <cstdint>

struct PlotRecord;

// A plot sold to anyone but the player stays off the market events for this long.
inline constexpr uint32_t kMarketHoldOffMs = 120000;
// Events wait at least this long after a rent collection.
inline constexpr uint32_t kRentEventDelayMs = 3000;
inline constexpr int32_t kMinShopIncome = 1000;

// Statistics words.
inline constexpr int32_t kStatPlotsBought = 0;
inline constexpr int32_t kStatPlotsSold = 1;
inline constexpr int32_t kStatHousesSold = 2;
inline constexpr int32_t kStatRentCollections = 8;
inline constexpr int32_t kStatPermitsBought = 11;

// Hands the plot to owner 0 or 1 and takes it off the market.
void ChangePlotOwner(int32_t nOwner, PlotRecord* pPlot);

// --- Listings and offers (false for a plot that is not the player's) ---
bool PutPlotForSale(PlotRecord* pPlot);
bool TakePlotOffSale(PlotRecord* pPlot);
// Accepts an offer of that price; the new owner is 0 or 1.
bool SellPlotToOffer(int32_t nPrice, PlotRecord* pPlot, int32_t nNewOwner);

// --- Purchases ---
// The value x percent / 100, truncated, down to a multiple of 50 (100 % is the value itself).
int32_t GetPlotPurchasePrice(const PlotRecord* pPlot, int32_t nPercent);
bool CanBuyPlot(const PlotRecord* pPlot);
bool BuyPlot(PlotRecord* pPlot);
bool CanBuyPlotAt85Percent(const PlotRecord* pPlot);
bool BuyPlotAt85Percent(PlotRecord* pPlot);
bool CanBuyPlotAt70Percent(const PlotRecord* pPlot);
bool BuyPlotAt70Percent(PlotRecord* pPlot);
bool CanBuyPlotAtDoublePrice(const PlotRecord* pPlot);
bool BuyPlotAtDoublePrice(PlotRecord* pPlot);
// Other plots for sale or offered; those of the same model count twice.
int32_t CountMarketPressure(const PlotRecord* pPlot);

// --- The house permit ---
bool GetHousePermitCost(const PlotRecord* pPlot, int32_t* pnCost, bool* pbAvailable);
bool BuyHousePermit(PlotRecord* pPlot);

// --- Income ---
// The rent of one collection: the player's houses in state 0 or 9.
int32_t ComputeIdleHouseRent();
// The rent the player's plots will bring once their running jobs are done.
int32_t ComputeRentIncome();
// One payment of a shop of the model.
int32_t GetShopIncome(int32_t nModel);
// One interest payment of a bank, at the advisor rate or the plain one.
int32_t GetBankInterest(bool bAdvisor);
// The collection at the end of the player's rent cycle.
bool CollectRent();
