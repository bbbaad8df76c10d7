// The per-frame update of one plot.
#include "game/world/PlotUpdate.h"

#include "game/world/MapTypes.h"

void UpdatePlot(PlotRecord* pPlot) {
  (void)pPlot;
}

void ReturnPlotToNormal(PlotRecord* pPlot) {
  (void)pPlot;
}
