// The per-frame update of one plot: its timers, lapsing offers and listings, the structure events, the
// services that resolve plot troubles by themselves, and its job.
#pragma once

#include <cstdint>

struct PlotRecord;

// Offers and market listings lapse after these times in state.
inline constexpr uint32_t kOfferLapseMs = 25000;
inline constexpr uint32_t kMarketTimeoutMs = 40000;
inline constexpr uint32_t kPrimeMarketTimeoutMs = 60000;
inline constexpr uint32_t kRoyaltyShownMs = 30000;

// Runs once per frame for every plot, in index order, from the map manager's update.
void UpdatePlot(PlotRecord* pPlot);
// The common return to Normal: state 0, time in state 0, and the idle time cut by 10,000 ms when the plot
// was for sale (when above 10,000), else 0.
void ReturnPlotToNormal(PlotRecord* pPlot);
