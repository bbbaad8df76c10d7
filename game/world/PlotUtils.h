// Small operations on a plot's path and on the map's decoration sprites.
#pragma once

#include <cstdint>

struct PlotRecord;

// Appends a path point; false once 100 are stored.
bool AddPlotPathPoint(PlotRecord* pPlot, int32_t x, int32_t y);
// Fills a map sprite entry (names cut to 127 characters and upper-cased) and shows it; false for a missing
// name, an empty image name or an entry outside the table.
bool AddMapSprite(const char* pszImage, int32_t x, int32_t y, int32_t nEntry, int32_t z, const char* pszAni);
// Makes the entry's sprite unless its x is below -998 or it is shown already.
void ShowMapSprite(int32_t nEntry);
