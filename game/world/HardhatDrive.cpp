// The workers' trucks and the start of a job on their arrival.
#include "game/world/HardhatDrive.h"

#include "Src/core/KivFuncPointList.h"
#include "game/world/MapTypes.h"

void StartHardhatDrive(PlotRecord* pPlot) {
  (void)pPlot;
}

bool StartPlotHardhatDrive(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

void RestartPlotJobDrive(PlotRecord* pPlot) {
  (void)pPlot;
}

int32_t PlotHardhatDriveLogic(CDynamic* pObject) {
  (void)pObject;
  return 0;
}

CKivFuncPointList* MakePlotPathCurve(const PlotRecord* pPlot) {
  (void)pPlot;
  return nullptr;
}

bool JobStarted(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}
