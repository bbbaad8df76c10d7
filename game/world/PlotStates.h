// The states a plot of the town map goes through, as saved maps and the plot logics number them.
#pragma once

#include <cstdint>

// The numbers have gaps (no 8, 21, 23, 25 or 26), so treat them as fixed values kept by saved
// maps, not as a dense range to loop over or index arrays by.
inline constexpr int32_t kPlotStateIdle = 0;
inline constexpr int32_t kPlotStateDamaged = 1;
inline constexpr int32_t kPlotStateRepairing = 2;
inline constexpr int32_t kPlotStateForSale = 3;
inline constexpr int32_t kPlotStateUpgrading = 4;
inline constexpr int32_t kPlotStateDemolishing = 5;
inline constexpr int32_t kPlotStateConstructing = 6;
inline constexpr int32_t kPlotStateOffer = 7;
inline constexpr int32_t kPlotStateMail = 9;
inline constexpr int32_t kPlotStateInspecting = 10;
inline constexpr int32_t kPlotStatePainting = 11;
inline constexpr int32_t kPlotStateLandscaping = 12;
inline constexpr int32_t kPlotStateHelpWanted = 13;
inline constexpr int32_t kPlotStateParkDirty = 14;
inline constexpr int32_t kPlotStateCleaningPark = 15;
inline constexpr int32_t kPlotStateStaffingShop = 16;
inline constexpr int32_t kPlotStateRoyalty = 17;
// The layout loader sets this state, together with the house's bRundown flag, for each structure
// it places as rundown, whether from a Plot section's Rundown key or a RundownModel count list.
inline constexpr int32_t kPlotStateRundown = 18;
inline constexpr int32_t kPlotStateRestoring = 19;
inline constexpr int32_t kPlotStateSmoking = 20;
inline constexpr int32_t kPlotStateEmergency = 22;
inline constexpr int32_t kPlotStateRowdy = 24;
inline constexpr int32_t kPlotStatePowerBroken = 27;
inline constexpr int32_t kPlotStatePowerRepairing = 28;
inline constexpr int32_t kPlotStateUpgradingShop = 29;
// These five states, 30 to 34, follow the same order as job types 20 to 24 (reforest to flip).
inline constexpr int32_t kPlotStateReforesting = 30;
inline constexpr int32_t kPlotStateHarvesting = 31;
inline constexpr int32_t kPlotStateStaging = 32;
inline constexpr int32_t kPlotStateAppraising = 33;
inline constexpr int32_t kPlotStateFlipping = 34;
