// Plot jobs: what each costs, its start with the player's workers and materials, its clock and its effect
// on completion.
#pragma once

#include <cstdint>

struct PlotJob;
struct PlotRecord;

enum PlotJobType : int32_t {
  kJobNone = 0,
  kJobRepair = 1,
  kJobUpgrade = 2,
  kJobConstruct = 3,
  kJobDemolish = 4,
  kJobBankInterest = 5,
  kJobInspect = 6,
  kJobPaint = 7,
  kJobLandscape = 8,
  kJobShopServing = 9,
  kJobCleanPark = 10,
  kJobStaffShop = 11,
  kJobRestore = 12,
  kJobFireEmergency = 13,
  kJobPoliceEmergency = 14,
  kJobMedicEmergency = 15,
  kJobUnused16 = 16,
  kJobPowerRepair = 17,
  kJobAssignTechs = 18,
  kJobShopUpgrade = 19,
  kJobReforest = 20,
  kJobHarvest = 21,
  kJobStage = 22,
  kJobAppraise = 23,
  kJobFlip = 24,
};
inline constexpr int32_t kMaxJobType = 24;
// The shop serving job's fixed length.
inline constexpr uint32_t kShopServingMs = 30000;

// What a job needs. Materials is the amount paid (money for reforest, stage and flip). Where the job needs a
// service structure, bServiceOwned says whether the player has it; nValue is the house's current value (flip).
struct PlotJobCost {
  int32_t nWorkers = 0;
  int32_t nSeconds = 0;
  int32_t nMaterials = 0;
  bool bServiceOwned = true;
  int32_t nValue = 0;
};

// --- The job record ---
// False for a plot below 0 or a type outside 1..24 but 16 (a job that could never complete); a fast job's
// duration is halved.
bool StartPlotJob(PlotJob* pJob, int32_t nType, int32_t nPlot, int32_t nData, uint32_t nDurationMs, int32_t nWorkers,
                  bool bFast);
// Counts the frame time while the workers are on the plot and the play state lets jobs run; true once done.
bool AdvancePlotJob(PlotJob* pJob);
// 0..100, rounded to the nearest.
int32_t GetJobProgressPercent(const PlotJob* pJob);
bool IsPlotJobShown(const PlotRecord* pPlot);
// The bank interest and shop serving jobs, which repeat while their structure stands.
bool IsPlotJobBackground(const PlotRecord* pPlot);

// --- Costs: false when the model has no house data or the plot's kind does not fit ---
bool GetRepairJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetConstructJobCost(const PlotRecord* pPlot, int32_t nModel, PlotJobCost* pCost);
// nIndex 0-3: the upgrade after nIndex done.
bool GetUpgradeJobCost(const PlotRecord* pPlot, int32_t nIndex, PlotJobCost* pCost);
bool GetDemolishJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetInspectionJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetPaintJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetLandscapeJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetCleanParkJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetStaffShopJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetRestoreJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetPowerRepairJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetShopUpgradeJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetReforestJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetHarvestJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetStageJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetAppraiseJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);
bool GetFlipJobCost(const PlotRecord* pPlot, PlotJobCost* pCost);

// --- Starts and their Can twins (Can changes nothing); a failed start changes nothing ---
bool StartRepairJob(PlotRecord* pPlot);
bool CanStartRepairJob(const PlotRecord* pPlot);
bool StartConstructJob(PlotRecord* pPlot, int32_t nModel);
bool CanStartConstructJob(const PlotRecord* pPlot, int32_t nModel);
bool StartUpgradeJob(PlotRecord* pPlot);
bool CanStartUpgradeJob(const PlotRecord* pPlot);
bool StartDemolishJob(PlotRecord* pPlot);
// Also accepts a running background job of a shop, a bank or model 18, which the menu clears first.
bool CanStartDemolishJob(const PlotRecord* pPlot);
bool StartInspectionJob(PlotRecord* pPlot);
bool CanStartInspectionJob(const PlotRecord* pPlot);
bool StartPaintJob(PlotRecord* pPlot, int32_t nColour);
bool CanStartPaintJob(const PlotRecord* pPlot);
bool StartLandscapeJob(PlotRecord* pPlot);
bool CanStartLandscapeJob(const PlotRecord* pPlot);
bool StartCleanParkJob(PlotRecord* pPlot);
bool CanStartCleanParkJob(const PlotRecord* pPlot);
bool StartStaffShopJob(PlotRecord* pPlot);
bool CanStartStaffShopJob(const PlotRecord* pPlot);
bool StartRestoreJob(PlotRecord* pPlot);
bool CanStartRestoreJob(const PlotRecord* pPlot);
bool StartPowerRepairJob(PlotRecord* pPlot);
bool CanStartPowerRepairJob(const PlotRecord* pPlot);
bool StartShopUpgradeJob(PlotRecord* pPlot);
bool StartReforestJob(PlotRecord* pPlot);
bool CanStartReforestJob(const PlotRecord* pPlot);
// nChoice 0 harvests for money, anything else for materials.
bool StartHarvestJob(PlotRecord* pPlot, int32_t nChoice);
bool CanAffordTreeLotJob(const PlotRecord* pPlot);
bool StartStageHouseJob(PlotRecord* pPlot);
bool CanStageHouse(const PlotRecord* pPlot);
bool StartAppraiseHouseJob(PlotRecord* pPlot);
bool CanAppraiseHouse(const PlotRecord* pPlot);
bool StartFlipHouseJob(PlotRecord* pPlot);
bool CanFlipHouse(const PlotRecord* pPlot);
// The background jobs start counting at once and are never halved.
bool StartBankInterestJob(PlotRecord* pPlot);
bool StartShopServingJob(PlotRecord* pPlot);

// Applies a finished job's effect and frees its workers; false (the job untouched) when there is no job, it
// has not started or finished, or its type is unknown.
bool CompletePlotJob(PlotRecord* pPlot);
