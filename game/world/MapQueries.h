// Questions about the whole map: counts, ownership of services, the event pickers, values and appeal.
#pragma once

#include <cstdint>

struct PlotRecord;

// Neighbours lie within this many pixels vertically and within this distance.
inline constexpr int32_t kNeighbourMaxDy = 50;
inline constexpr int32_t kNeighbourRadius = 170;
inline constexpr int32_t kAppealLimit = 95;

// --- Counts ---
// Plots whose model is a Lot or has no house data.
int32_t CountEmptyLots();
int32_t CountPlotsOfKindInState(int32_t nKind, int32_t nState, int32_t nOwner);
int32_t CountHousesWithNegativeAppeal();
// Houses of the model (0: any) with an appeal of at least nMin.
int32_t CountHousesWithAppeal(int32_t nModel, int32_t nMin);
int32_t CountHousesBelowAppeal(int32_t nMax);
int32_t CountFourStarHouses();
// The player's plots of the model with at least n upgrades, counted from the first slot to the first empty.
int32_t CountUpgradedHouses(int32_t nModel, int32_t n);
int32_t CountBusyWorkers(int32_t nOwner);
int32_t CountPlotsWithJob(int32_t nType);
int32_t CountPlotsWithAnyJob();
// Any job but the background ones (bank interest, shop serving).
int32_t CountPlotsWithActiveJob();
int32_t CountOwnedPlotsOfKind(int32_t nKind);
// The player's plots of a model, plus one when the player bought the store partnership standing for it
// (service models 200-204, 206 and 207).
int32_t CountOwnedModel(int32_t nModel);
int32_t CountPremierHouses(int32_t nModel);
int32_t CountUnownedHouses();
int32_t CountPlotsForSale(int32_t nModel);
int32_t CountPlotsInState(int32_t nState);
int32_t CountPlotsOfKind(int32_t nKind);
int32_t CountPlotsOfModel(int32_t nModel);
// Model 0 stands for any model, colour 0 for any colour.
int32_t CountLandscapedHouses(int32_t nModel);
int32_t CountPaintedHouses(int32_t nModel, int32_t nColour);
int32_t CountFancyShops(int32_t nModel);
int32_t CountAppraisedHouses(int32_t nModel);

// Some plot carries the fast-worker mark bought on a workshop's menu (the lightning flag of model 200).
bool AnyPlotHasFastWorkers();

// --- Ownership of a model: a plot of the player's or the bought partnership ---
bool IsModelOwned(int32_t nModel);
// As IsModelOwned, but a plot under construction or demolition does not count.
bool IsModelOwnedIdle(int32_t nModel);

// --- Pickers (null when no plot fits; random picks use the program's generator) ---
PlotRecord* PickOwnedPlotInState(int32_t nState);
PlotRecord* PickOwnedPlotOfKind(int32_t nKind, int32_t nState);
PlotRecord* PickPlot(int32_t nModel, int32_t nOwner, int32_t nState);
PlotRecord* PickLongestForSalePlot();
PlotRecord* PickHouseForDamage();
PlotRecord* PickHouseForDamageOrOldest();
PlotRecord* PickHouseForCompoundDamage();
PlotRecord* PickPowerPlantForBreakdown();
PlotRecord* PickPowerPlantOrOldest();
PlotRecord* FindPlotWithPaintJob();

// Marks every plot of the map as seen by the player (the lessons do when they open the map to a click).
void MarkAllPlotsSeen();

// --- Values ---
// The money plus the value of the player's houses in state 0 or 9.
int32_t ComputeNetWorth();
// Stores every plot's power use and answers their sum.
int32_t ComputePowerUse();
// The appeal the radius circle shows.
int32_t GetRadiusSubjectAppeal();
// Gives every landscaped house without a pending glow one; answers how many got one.
int32_t StartLandscapeGlows();
// The other plots near the plot, in index order; answers their number (at most kMaxPlots - 1).
int32_t FindNeighbourPlots(const PlotRecord* pPlot, PlotRecord** ppOut);
// What the plot adds to its neighbours' appeal.
int32_t GetPlotAppealContribution(const PlotRecord* pPlot);
// Recomputes every plot's appeal; answers the total of the houses, from their unclamped values.
int32_t UpdatePlotAppeal();
