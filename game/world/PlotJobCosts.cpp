// What each plot job costs: its triple from the house data, with the services' and the tutorial's changes.
#include <algorithm>

#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/MapTypes.h"
#include "game/world/MapQueries.h"
#include "game/world/PlotJobs.h"
#include "game/world/StructureRules.h"

namespace {

// Service models.
constexpr int32_t kModelSpeedService = 200;
// Owning this model is what lets a landscaping job be paid for: GetLandscapeJobCost takes
// bServiceOwned from it.
constexpr int32_t kModelLandscapeService = 202;
constexpr int32_t kModelStagingService = 203;
constexpr int32_t kModelStaffingService = 206;
constexpr int32_t kModelPowerService = 207;

// The tutorial's fixed lengths are applied after the speed cut, so in the tutorial town a job
// lasts 7 s and an upgrade 6 s whether or not the speed service is owned.
constexpr int32_t kTutorialJobSeconds = 7;
constexpr int32_t kTutorialUpgradeSeconds = 6;
// Applied to the seconds as a double product, truncated.
constexpr double kSpeedServiceFactor = 0.8;
// The fixed staffing job, and the flip's triple when the table leaves it empty.
constexpr int32_t kStaffShopWorkers = 1;
constexpr int32_t kStaffShopSeconds = 3;
// These are used only where the table's field is 0; a flip triple that gives, say, 4 workers keeps
// them.
constexpr int32_t kDefaultFlipWorkers = 2;
constexpr int32_t kDefaultFlipSeconds = 5;
// Each compound stage makes a repair's materials 20 % dearer, down to a multiple of 5.
constexpr int32_t kCompoundPercentPerStage = 20;
constexpr int32_t kCompoundMaterialsStep = 5;

// The tutorial is taken to be the level manager's track one, town one.
bool IsTutorial() {
  return CLevelMgr::IsTrackOneTownOne();
}

int32_t PlotKind(const PlotRecord* pPlot) {
  return GetHouseKind(&pPlot->House);
}

// A plot with no house kind counts as empty as well as a bare lot, so construction and reforesting
// accept both.
bool IsEmptyLot(const PlotRecord* pPlot) {
  const int32_t nKind = PlotKind(pPlot);
  return nKind == kHouseKindLot || nKind == kHouseKindNone;
}

// The triple of a slot of the plot's model, or of another model.
bool ReadTriple(int32_t nModel, int32_t nSlot, PlotJobCost* pCost) {
  // A model or slot the table lacks gives false and leaves pCost as it was. Otherwise every cost
  // starts as service-owned with no value, and the callers then zero the materials, take the
  // ownership flag from a service, or add the value, as their job needs.
  const HouseJobTriple* pTriple = GetHouseJob(nModel, nSlot);
  if (pTriple == nullptr)
    return false;
  pCost->nWorkers = pTriple->nWorkers;
  pCost->nSeconds = pTriple->nSeconds;
  pCost->nMaterials = pTriple->nMaterials;
  pCost->bServiceOwned = true;
  pCost->nValue = 0;
  return true;
}

bool ReadPlotTriple(const PlotRecord* pPlot, int32_t nKind, int32_t nSlot, PlotJobCost* pCost) {
  if (pPlot == nullptr || pCost == nullptr)
    return false;
  // kHouseKindNone accepts any kind; any other kind must match the plot's exactly. For example, a
  // repair asks for a house and a park cleaning for a park, though both read the same repair slot.
  if (nKind != kHouseKindNone && PlotKind(pPlot) != nKind)
    return false;
  return ReadTriple(pPlot->House.nModel, nSlot, pCost);
}

// The speeding service shortens the job; the tutorial fixes its length instead.
void ApplyTimeModifiers(PlotJobCost* pCost, int32_t nServiceModel, int32_t nTutorialSeconds) {
  // The tutorial's seconds come after the speed cut, so they win. Passing 0 for them, as the power
  // repair does, leaves only the cut. Example: 25 s with the service owned gives 25 × 0.8 = 20 s,
  // and 12 s gives 9.6, truncated to 9.
  if (IsModelOwned(nServiceModel))
    pCost->nSeconds = static_cast<int32_t>(pCost->nSeconds * kSpeedServiceFactor);
  if (nTutorialSeconds > 0 && IsTutorial())
    pCost->nSeconds = nTutorialSeconds;
}

}  // namespace

bool GetRepairJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindHouse, kHouseJobRepair, pCost))
    return false;
  ApplyTimeModifiers(pCost, kModelSpeedService, kTutorialJobSeconds);
  // The stage is held to 0..kMaxCompoundStage, so an out-of-range saved stage can neither lower
  // the materials nor scale them past the top stage.
  const int32_t nStage = std::clamp(pPlot->House.nCompoundStage, 0, kMaxCompoundStage);
  if (nStage > 0)
    pCost->nMaterials = PercentStep(pCost->nMaterials, 100 + kCompoundPercentPerStage * nStage, kCompoundMaterialsStep);
  // At the top stage the repair also needs one more worker; the INT32_MAX test keeps the increment
  // from overflowing.
  if (nStage == kMaxCompoundStage && pCost->nWorkers < INT32_MAX)
    ++pCost->nWorkers;
  return true;
}

bool GetConstructJobCost(const PlotRecord* pPlot, int32_t nModel, PlotJobCost* pCost) {
  // The triple is read from the model to be built, not the plot's own model, and only once the
  // plot is an empty lot.
  if (pPlot == nullptr || pCost == nullptr || !IsEmptyLot(pPlot) || !ReadTriple(nModel, kHouseJobConstruct, pCost))
    return false;
  ApplyTimeModifiers(pCost, kModelSpeedService, kTutorialJobSeconds);
  return true;
}

bool GetUpgradeJobCost(const PlotRecord* pPlot, int32_t nIndex, PlotJobCost* pCost) {
  if (nIndex < 0 || nIndex >= kHouseUpgradeSlots ||
      !ReadPlotTriple(pPlot, kHouseKindHouse, kHouseJobUpgrade1 + nIndex, pCost))
    return false;
  ApplyTimeModifiers(pCost, kModelSpeedService, kTutorialUpgradeSeconds);
  return true;
}

bool GetDemolishJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  // A bare lot cannot be demolished, but any other kind can, so the triple read passes
  // kHouseKindNone.
  if (pPlot == nullptr || PlotKind(pPlot) == kHouseKindLot ||
      !ReadPlotTriple(pPlot, kHouseKindNone, kHouseJobDemolish, pCost))
    return false;
  ApplyTimeModifiers(pCost, kModelSpeedService, kTutorialJobSeconds);
  return true;
}

bool GetInspectionJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindHouse, kHouseJobInspection, pCost))
    return false;
  pCost->nMaterials = 0;
  // An inspection costs no materials and is available only when at least one speed service model
  // is counted as owned.
  pCost->bServiceOwned = CountOwnedModel(kModelSpeedService) > 0;
  return true;
}

bool GetPaintJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  return ReadPlotTriple(pPlot, kHouseKindHouse, kHouseJobPaint, pCost);
}

bool GetLandscapeJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindHouse, kHouseJobLandscape, pCost))
    return false;
  pCost->bServiceOwned = IsModelOwned(kModelLandscapeService);
  return true;
}

bool GetCleanParkJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindPark, kHouseJobRepair, pCost))
    return false;
  pCost->nMaterials = 0;
  return true;
}

bool GetStaffShopJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (pPlot == nullptr || pCost == nullptr || PlotKind(pPlot) != kHouseKindShop)
    return false;
  *pCost = PlotJobCost{kStaffShopWorkers, kStaffShopSeconds, 0, true, 0};
  return true;
}

bool GetRestoreJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindNone, kHouseJobRestore, pCost))
    return false;
  ApplyTimeModifiers(pCost, kModelSpeedService, kTutorialJobSeconds);
  return true;
}

bool GetPowerRepairJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindPower, kHouseJobRepair, pCost))
    return false;
  ApplyTimeModifiers(pCost, kModelPowerService, 0);
  return true;
}

bool GetShopUpgradeJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindShop, kHouseJobUpgrade1, pCost))
    return false;
  pCost->bServiceOwned = IsModelOwned(kModelStaffingService);
  return true;
}

bool GetReforestJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (pPlot == nullptr || pCost == nullptr || !IsEmptyLot(pPlot))
    return false;
  // The lot has no tree yet, so the triple comes from the current town's tree model.
  return ReadTriple(GetCurrentTownTreeModelId(), kHouseJobReforest, pCost);
}

bool GetHarvestJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindTree, kHouseJobHarvest, pCost))
    return false;
  pCost->nMaterials = 0;
  return true;
}

bool GetStageJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindHouse, kHouseJobStage, pCost))
    return false;
  pCost->bServiceOwned = IsModelOwned(kModelStagingService);
  return true;
}

bool GetAppraiseJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindHouse, kHouseJobAppraise, pCost))
    return false;
  pCost->nMaterials = 0;
  pCost->bServiceOwned = IsModelOwned(kModelStagingService);
  return true;
}

bool GetFlipJobCost(const PlotRecord* pPlot, PlotJobCost* pCost) {
  if (!ReadPlotTriple(pPlot, kHouseKindHouse, kHouseJobFlip, pCost))
    return false;
  if (pCost->nWorkers == 0)
    pCost->nWorkers = kDefaultFlipWorkers;
  if (pCost->nSeconds == 0)
    pCost->nSeconds = kDefaultFlipSeconds;
  // A flip costs the house's value as money. nMaterials carries the same number because the
  // start's payment check compares money with nMaterials.
  pCost->nValue = GetHouseValue(&pPlot->House, 0);
  pCost->nMaterials = pCost->nValue;
  return true;
}
