// Small operations on plots: flipping a house on the market, the appeal change running jobs will bring,
// a plot's path, the map's decoration sprites and hiring workers.
#pragma once

#include <cstdint>

struct PlotRecord;

// Whether the player can buy a house on the market and flip it at once.
bool CanFlipHouseForSale(const PlotRecord* pPlot);
// The appeal change the neighbours' running jobs will bring to the plot; 0 while no plot has a job.
int32_t GetPendingAppealChange(const PlotRecord* pPlot);
// Appends a path point; false once 100 are stored.
bool AddPlotPathPoint(PlotRecord* pPlot, int32_t x, int32_t y);
// Fills a map sprite entry (names cut to 127 characters and upper-cased) and shows it; false for a missing
// name, an empty image name or an entry outside the table.
bool AddMapSprite(const char* pszImage, int32_t x, int32_t y, int32_t nEntry, int32_t z, const char* pszAni);
// Makes the entry's sprite unless its x is below -998 or it is shown already.
void ShowMapSprite(int32_t nEntry);
// Hires workers up to the cap of 99, counted in the workers-hired statistics.
void AddWorkers(int32_t n);
