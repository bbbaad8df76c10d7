// The two info files of a level's map: the town's plots file (geometry, paths, decoration sprites) and the
// track's layout file (what stands on the plots when the level starts).
#pragma once

#include <cstdint>

#include "game/world/PlotStates.h"

struct PlotRecord;

// The highest model id the layout's count lists name.
inline constexpr int32_t kLayoutMaxModel = 502;
// Prime and Zoned hold this for the bare lot (model 0).
inline constexpr int32_t kBareLotMarker = 99;

// Reads "TOWNS_TOWN<town>_PLOTS/<item>" into the map manager.
bool LoadPlots(const char* pszItemName);
// Reads "TOWNS_TOWN<town>_TRACKS_TRACK<track>_LAYOUTS/<item>", places the structures and builds the plot order.
bool LoadTrackLayout(const char* pszItemName);
// Takes the next plot record and sets it up; null for a non-positive coordinate or a full map.
PlotRecord* CreatePlot(int32_t xMap, int32_t yMap, int32_t nPrime, int32_t nZoned, int32_t nNoSaleTimePercent);
bool SetUpPlotRecord(PlotRecord* pPlot, int32_t nIndex, int32_t xMap, int32_t yMap, int32_t nPrime, int32_t nZoned,
                     int32_t nNoSaleTimePercent);
// One placement of the layout.
bool SetLayoutPlot(PlotRecord* pPlot, int32_t nModel, int32_t nOwner, bool bRundown, bool bPrime, bool bZoned,
                   int32_t nNoSaleTimePercent);
bool SetLayoutPlotByIndex(int32_t nIndex, int32_t nModel, int32_t nOwner, bool bRundown, bool bPrime, bool bZoned,
                          int32_t nNoSaleTimePercent);
