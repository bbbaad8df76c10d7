// Plot jobs: costs, starts, the job clock and completion.
#include "game/world/PlotJobs.h"

#include "game/world/MapTypes.h"

bool StartPlotJob(PlotJob* pJob, int32_t nType, int32_t nPlot, int32_t nData, uint32_t nDurationMs, int32_t nWorkers,
                  bool bFast) {
  (void)pJob;
  (void)nType;
  (void)nPlot;
  (void)nData;
  (void)nDurationMs;
  (void)nWorkers;
  (void)bFast;
  return false;
}

bool AdvancePlotJob(PlotJob* pJob) {
  (void)pJob;
  return false;
}

int32_t GetJobProgressPercent(const PlotJob* pJob) {
  (void)pJob;
  return 0;
}

bool IsPlotJobShown(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool IsPlotJobBackground(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool GetRepairJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetConstructJobCost(const PlotRecord* pPlot, int32_t nModel, PlotJobCost* pCost) {
  (void)pPlot;
  (void)nModel;
  (void)pCost;
  return false;
}

bool GetUpgradeJobCost(const PlotRecord* pPlot, int32_t nIndex, PlotJobCost* pCost) {
  (void)pPlot;
  (void)nIndex;
  (void)pCost;
  return false;
}

bool GetDemolishJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetInspectionJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetPaintJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetLandscapeJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetCleanParkJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetStaffShopJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetRestoreJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetPowerRepairJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetShopUpgradeJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetReforestJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetHarvestJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetStageJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetAppraiseJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool GetFlipJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  (void)pPlot;
  (void)pCost;
  return false;
}

bool StartRepairJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStartRepairJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartConstructJob(PlotRecord* pPlot, int32_t nModel) {
  (void)pPlot;
  (void)nModel;
  return false;
}

bool CanStartConstructJob(const PlotRecord* pPlot, int32_t nModel) {
  (void)pPlot;
  (void)nModel;
  return false;
}

bool StartUpgradeJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStartUpgradeJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartDemolishJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStartDemolishJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartInspectionJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStartInspectionJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartPaintJob(PlotRecord* pPlot, int32_t nColour) {
  (void)pPlot;
  (void)nColour;
  return false;
}

bool CanStartPaintJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartLandscapeJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStartLandscapeJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartCleanParkJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStartCleanParkJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartStaffShopJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStartStaffShopJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartRestoreJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStartRestoreJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartPowerRepairJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStartPowerRepairJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartShopUpgradeJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartReforestJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStartReforestJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartHarvestJob(PlotRecord* pPlot, int32_t nChoice) {
  (void)pPlot;
  (void)nChoice;
  return false;
}

bool CanAffordTreeLotJob(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartStageHouseJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanStageHouse(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartAppraiseHouseJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanAppraiseHouse(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartFlipHouseJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CanFlipHouse(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartBankInterestJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool StartShopServingJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

bool CompletePlotJob(PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}
