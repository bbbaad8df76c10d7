// Plot jobs: costs, starts, the job clock and completion.
#include "game/world/PlotJobs.h"
#include "game/base/InputRecorder.h"

#include <algorithm>
#include <cstdio>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivLog.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/world/HardhatDrive.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotStates.h"
#include "game/world/PlotUpdate.h"
#include "game/world/Sales.h"
#include "game/world/SoundCues.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// Sub-states of the play state in which jobs run: playing, and the wait for running jobs once goals are met.
constexpr int32_t kSubStatePlaying = 2;
// AdvancePlotJob counts time only in these two sub-states; in any other sub-state every job's
// clock stands still.
constexpr int32_t kSubStateGoalsMet = 5;

// Service models.
constexpr int32_t kModelLandscapeService = 202;
// Both banks run the background interest job. The old bank pays money per house plus materials
// instead of interest.
constexpr int32_t kModelBank = 204;
constexpr int32_t kModelOldBank = 18;
constexpr int32_t kModelSalvageYard = 19;
// From this model on a construction ends with the model's own cue.
constexpr int32_t kFirstModelWithReadyCue = 204;
// Models whose built count and first-time flag the records keep.
constexpr int32_t kBuiltCountModels = 128;
constexpr int32_t kFirstTimeModels = 50;
// From this level on, the last upgrade slot also needs the house's permit.
constexpr int32_t kLevelWithHousePermit = 999;

// Example: with 4 houses counted, the old bank pays 4 × 1000 = 4000 money and 500 materials each
// period.
constexpr int32_t kOldBankMoneyPerHouse = 1000;
constexpr int32_t kOldBankMaterials = 500;
// A demolition returns its table materials three times over while a salvage yard is owned.
constexpr int32_t kSalvageFactor = 3;
constexpr int32_t kMsPerSecond = 1000;
// The space key in cheat mode, and the goals-met wait, run jobs this many frames' worth faster.
constexpr uint64_t kCheatExtraFrames = 7;
// Example: with a frame delta of 16, a job gains 16 in play and 16 + 8 × 16 = 144 once goals are
// met. With the cheat's space key held as well it gains 16 × 16 = 256.
constexpr uint64_t kGoalsMetExtraFrames = 8;

// Statistics words of the three records.
constexpr int32_t kStatConstructions = 3;
constexpr int32_t kStatDemolitions = 4;
constexpr int32_t kStatRepairs = 5;
constexpr int32_t kStatUpgrades = 6;
constexpr int32_t kStatInspections = 10;
constexpr int32_t kStatPaintJobs = 12;
constexpr int32_t kStatLandscapeJobs = 13;
constexpr int32_t kStatParkCleanings = 14;
constexpr int32_t kStatShopStaffings = 15;
constexpr int32_t kStatRestorations = 17;
constexpr int32_t kStatHarvests = 27;
constexpr int32_t kStatReforestations = 28;
constexpr int32_t kStatStagings = 29;
constexpr int32_t kStatAppraisals = 30;
constexpr int32_t kStatFlips = 31;
// Model n's built count is word 35 + n, for n below kBuiltCountModels.
constexpr int32_t kStatBuiltPerModel = 35;
// Flips of models 1..kMaxBedrooms count at word 163 + model.
constexpr int32_t kStatFlipsPerBedroomModel = 163;

// How a job is paid.
enum class Payment { kNothing, kMaterials, kMoney };

// The table's seconds as a job's duration, held to what the record can count.
uint32_t SecondsToMs(int32_t nSeconds) {
  // Negative seconds count as 0. The 64-bit product is capped: 5,000,000 s is 5 × 10^9 ms, which
  // is held at UINT32_MAX instead of wrapping.
  const int64_t nMs = static_cast<int64_t>(std::max(nSeconds, 0)) * kMsPerSecond;
  return static_cast<uint32_t>(std::min<int64_t>(nMs, UINT32_MAX));
}

bool IsSpaceHeld() {
  return Game_IsKeyHeld(plat::VK_SPACE);
}

int32_t PlotKind(const PlotRecord* pPlot) {
  return GetHouseKind(&pPlot->House);
}

// A model-19 plot of the player's; the model has no partnership, so none can stand for it.
bool OwnsSalvageYard() {
  return IsModelOwned(kModelSalvageYard);
}

// What a start needs besides the common steps.
struct JobStart {
  int32_t nType = kJobNone;
  int32_t nState = 0;
  // The job's data: the damage category, built model, colour, harvest choice or flip price, read
  // back on completion.
  int32_t nData = 0;
  Payment payment = Payment::kNothing;
  bool bCheckOwner = true;
  // When false, as for the power repair, the job never takes the fast workers' halved time.
  bool bUseFast = true;
};

// Steps 2 to 4 of the common start: the cost answered, workers and payment at hand.
bool CanPay(const PlotJobCost& cost, Payment payment) {
  // A job whose service is not owned fails before workers or payment are looked at. A money
  // payment is compared with nMaterials, because the money-paid jobs carry their price in that
  // field.
  if (!cost.bServiceOwned)
    return false;
  if (g_Player.GetFreeWorkers() < cost.nWorkers)
    return false;
  if (payment == Payment::kMaterials)
    return g_Player.m_nMaterials >= cost.nMaterials;
  if (payment == Payment::kMoney)
    return g_Player.m_nMoney >= cost.nMaterials;
  return true;
}

bool IsFreePlayerPlot(const PlotRecord* pPlot, bool bCheckOwner) {
  // The plot must have an index that is not negative and no job at all, a background job included.
  // Its owner must be 1 unless the owner check is skipped.
  return pPlot != nullptr && pPlot->nPlot >= 0 && pPlot->Job.nType == kJobNone &&
         (!bCheckOwner || pPlot->House.nOwner == 1);
}

// Steps 5 to 8 of the common start; the checks have passed.
bool RunStart(PlotRecord* pPlot, const PlotJobCost& cost, const JobStart& start) {
  const bool bFast = start.bUseFast && g_bFastWorkers;
  // The job record is filled first so that a failed payment can be undone by ClearPlotJob. If the
  // record refuses the type or plot, nothing is paid.
  if (!StartPlotJob(&pPlot->Job, start.nType, pPlot->nPlot, start.nData, SecondsToMs(cost.nSeconds), cost.nWorkers,
                    bFast))
    return false;
  if (start.payment == Payment::kMaterials) {
    if (!SpendMaterials(cost.nMaterials)) {
      ClearPlotJob(pPlot);
      return false;
    }
    // Only materials spending is counted in the statistics; money payments are not.
    CountStat(kStatMaterialsSpent, cost.nMaterials);
  } else if (start.payment == Payment::kMoney) {
    if (!SpendMoney(cost.nMaterials)) {
      ClearPlotJob(pPlot);
      return false;
    }
  }
  // The plot takes the job's state only once payment has gone through, and its time in state
  // restarts at 0.
  pPlot->nState = start.nState;
  pPlot->nTimeInState = 0;
  WorldHost().RequestBarReopen();
  // bStarted is still false here and RunStart never sets it, so AdvancePlotJob counts no time for
  // these jobs until something else sets it.
  StartHardhatDrive(pPlot);
  return true;
}

// Word n of a statistics record: the counters, then the per-model words kept in the record's area
// (little-endian, as the record is saved), then the last counters.
void AddToStatWord(CGameStats* pStats, int32_t nWord, int32_t nAmount) {
  constexpr int32_t kAreaWords = static_cast<int32_t>(kGameStatsAreaSize / 4);
  // A word index runs across three stores in order: the counters, then kAreaWords words in the
  // byte area at 4 × offset, then the more counters. A negative index, or one past all three, is
  // dropped.
  if (nWord < 0)
    return;
  if (nWord < kGameStatsCounters) {
    pStats->m_anCounters[nWord] += nAmount;
    return;
  }
  const int32_t nAreaWord = nWord - kGameStatsCounters;
  if (nAreaWord < kAreaWords) {
    uint8_t* p = pStats->m_abArea + 4 * nAreaWord;
    // Reading and writing go through the byte helpers, so the word keeps the record's saved byte
    // order.
    Kiv_PutI32(p, Kiv_GetI32(p) + nAmount);
    return;
  }
  if (nAreaWord - kAreaWords < kGameStatsMoreCounters)
    pStats->m_anMoreCounters[nAreaWord - kAreaWords] += nAmount;
}

// One more in the game, level and award records.
void CountStatWord(int32_t nWord) {
  // Each count goes into all three records: game, level and award.
  for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
    AddToStatWord(pStats, nWord, 1);
}

// Only the game and level records count here; harvests use it, so they never reach the award
// record.
void CountStatGameAndLevel(int32_t nWord) {
  for (CGameStats* pStats : {&g_GameStats, &g_LevelStats})
    AddToStatWord(pStats, nWord, 1);
}

// The count applies only below 128 and the first-time flag only below 50. Models 50..127 get a
// count but no flag, and models from 128 up get neither.
void MarkModelBuilt(int32_t nModel) {
  if (nModel >= 0 && nModel < kBuiltCountModels)
    CountStatWord(kStatBuiltPerModel + nModel);
  if (nModel >= 0 && nModel < kFirstTimeModels) {
    g_CurrentUser.FirstTimeFlags[nModel] = 1;
    g_CurrentUser.UserBlockDirty = 1;
  }
}

// The structure a job leaves: a new record of the model for the same plot and owner.
void PlaceStructure(PlotRecord* pPlot, int32_t nModel) {
  // The owner is read before the record is rebuilt, so the new structure keeps it.
  const int32_t nOwner = pPlot->House.nOwner;
  if (CreateHouseRecord(&pPlot->House, nModel, pPlot->nPlot, nOwner))
    return;
  // The bare lot need not be in the table; any other model was checked at the start.
  if (nModel != 0) {
    g_Log.Printf("PlaceStructure() - model %d has no house data, plot %d keeps its structure\n", nModel, pPlot->nPlot);
    return;
  }
  {
    InitHouseRecord(&pPlot->House);
    pPlot->House.nPlot = pPlot->nPlot;
    pPlot->House.nOwner = nOwner;
  }
}

bool HasReadyCue(int32_t nModel, char* pszName, size_t nSize) {
  // The model is padded to at least two digits: model 5 gives GAME_HOUSE_READY_MODEL05 and model
  // 204 gives GAME_HOUSE_READY_MODEL204. HasNamedSound then decides whether such a cue exists.
  std::snprintf(pszName, nSize, "GAME_HOUSE_READY_MODEL%02d", nModel);
  return HasNamedSound(pszName);
}

// The cue that tells the player the job is done.
void PlayJobDoneCue(PlotRecord* pPlot, int32_t nType, int32_t nModel) {
  // The background jobs end with only the rent icon, with no sound and no splash.
  if (nType == kJobBankInterest || nType == kJobShopServing) {
    StartCollectRentAni(pPlot);
    return;
  }
  const char* pszCue = "GAME_HOUSE_DOORBELL";
  char szReady[64];
  switch (nType) {
    case kJobDemolish:
      pszCue = "GAME_HOUSE_REVERSE";
      break;
    case kJobConstruct:
      // Below model 204 a construction keeps the doorbell. From 204 on it uses the model's own
      // ready cue if one exists, else the power charge for a power plant and the elevator for
      // anything else.
      if (nModel >= kFirstModelWithReadyCue) {
        if (HasReadyCue(nModel, szReady, sizeof(szReady)))
          pszCue = szReady;
        else if (GetModelKind(nModel) == kHouseKindPower)
          pszCue = "GAME_HOUSE_POWERCHARGE";
        else
          pszCue = "GAME_HOUSE_ELEVATOR";
      }
      break;
    case kJobPowerRepair:
      pszCue = "GAME_HOUSE_BREAKDOWNFIXED";
      break;
    case kJobAssignTechs:
      pszCue = "GAME_HOUSE_POWERCHARGE";
      break;
    case kJobShopUpgrade:
      pszCue = "GAME_HOUSE_ELEVATOR";
      break;
    default:
      break;
  }
  // szReady is still in scope here, so pszCue may point into it for this call.
  PlayNamedSound(pszCue);
  StartHouseSplash(pPlot);
}

// Only these job types lead CompletePlotJob to call RefreshPlotImage; all others leave the plot's
// picture as it is.
bool RefreshesImage(int32_t nType) {
  switch (nType) {
    case kJobConstruct:
    case kJobDemolish:
    case kJobPaint:
    case kJobLandscape:
    case kJobRestore:
    case kJobReforest:
    case kJobHarvest:
    case kJobAppraise:
      return true;
    default:
      return false;
  }
}

bool IsBankModel(int32_t nModel) {
  return nModel == kModelBank || nModel == kModelOldBank;
}

}  // namespace

// --- The job record ---

bool StartPlotJob(PlotJob* pJob, int32_t nType, int32_t nPlot, int32_t nData, uint32_t nDurationMs, int32_t nWorkers,
                  bool bFast) {
  // Type 16 and types past 24 have no completion, so such a job would hold its plot for good.
  if (pJob == nullptr || nPlot < 0 || nType <= kJobNone || nType > kMaxJobType || nType == kJobUnused16)
    return false;
  // pJob is left untouched unless every argument check above passes.
  pJob->nPlot = nPlot;
  pJob->nType = nType;
  pJob->nData = nData;
  pJob->nWorkers = nWorkers;
  // Fast workers halve the duration, rounding down: 5000 ms becomes 2500 and 7 ms becomes 3.
  pJob->nDuration = bFast ? nDurationMs / 2 : nDurationMs;
  pJob->nElapsed = 0;
  // A new job waits with its clock stopped; AdvancePlotJob adds nothing until bStarted is set.
  pJob->bStarted = false;
  pJob->nDisplaySprite = 0;
  pJob->nArrivals = 0;
  pJob->nArrivalsShown = 0;
  pJob->bFast = bFast;
  // Each job takes the next serial from the map manager. The counter advances even when RunStart
  // later clears the job after a failed payment.
  pJob->nSerial = g_MapMgr.m_nJobSerial++;
  return true;
}

bool AdvancePlotJob(PlotJob* pJob) {
  if (pJob == nullptr || pJob->nType == kJobNone || !pJob->bStarted)
    return false;
  if (g_nPlaySubState != kSubStatePlaying && g_nPlaySubState != kSubStateGoalsMet)
    return false;
  // Once elapsed reaches the duration it stops growing, and the call keeps answering true until
  // the job is completed and cleared.
  if (pJob->nElapsed < pJob->nDuration) {
    // Negative frame deltas count as none. The sum is formed in 64 bits and capped at UINT32_MAX,
    // so a long frame or a stacked boost cannot wrap the 32-bit record.
    const uint64_t nDelta = static_cast<uint64_t>(std::max(g_FrameDelta, 0));
    uint64_t nElapsed = pJob->nElapsed + nDelta;
    if (g_bCheatMode && IsSpaceHeld())
      nElapsed += kCheatExtraFrames * nDelta;
    if (g_nPlaySubState == kSubStateGoalsMet)
      nElapsed += kGoalsMetExtraFrames * nDelta;
    pJob->nElapsed = static_cast<uint32_t>(std::min<uint64_t>(nElapsed, UINT32_MAX));
  }
  return pJob->nElapsed >= pJob->nDuration;
}

int32_t GetJobProgressPercent(const PlotJob* pJob) {
  // A zero duration reads as done here, because elapsed 0 is not below it, so the division below
  // never divides by zero.
  if (pJob == nullptr || pJob->nElapsed >= pJob->nDuration)
    return 100;
  if (pJob->nElapsed == 0)
    return 0;
  // 64 bits: elapsed x 100 overflows 32 bits for jobs past 43 seconds' worth of ms x 10^3.
  const uint64_t nScaled = static_cast<uint64_t>(pJob->nElapsed) * 100u;
  // The percentage is rounded to the nearest: 2000 of 3000 ms gives (200000 + 1500) / 3000 = 67.
  return static_cast<int32_t>((nScaled + pJob->nDuration / 2) / pJob->nDuration);
}

bool IsPlotJobShown(const PlotRecord* pPlot) {
  return pPlot != nullptr && pPlot->Job.nType != kJobNone && pPlot->Job.bStarted;
}

bool IsPlotJobBackground(const PlotRecord* pPlot) {
  // Bank interest and shop serving are the background jobs: they start themselves and do not take
  // the plot out of its state.
  return pPlot != nullptr && (pPlot->Job.nType == kJobBankInterest || pPlot->Job.nType == kJobShopServing);
}

// --- Starts ---

namespace {

// The checks of each start, shared by the start and its Can twin; fills in the cost and the start's terms.
bool CheckRepair(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  // The house must be damaged and have an nDamageFlag below 2. The damage category rides along as
  // the job's data.
  if (!IsFreePlayerPlot(pPlot, true) || PlotKind(pPlot) != kHouseKindHouse ||
      pPlot->House.nDamageCategory == kDamageNone || pPlot->House.nDamageFlag >= 2 || !GetRepairJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobRepair, kPlotStateRepairing, pPlot->House.nDamageCategory, Payment::kMaterials};
  // The cost and terms are filled in before payment is tested, so the Can twin answers false for a
  // wrong plot and for missing workers or materials alike.
  return CanPay(*pCost, Payment::kMaterials);
}

bool CheckConstruct(const PlotRecord* pPlot, int32_t nModel, PlotJobCost* pCost, JobStart* pStart) {
  // The model must be defined before its construct triple is read.
  if (!IsFreePlayerPlot(pPlot, true) || !IsModelDefined(nModel) || !GetConstructJobCost(pPlot, nModel, pCost))
    return false;
  *pStart = JobStart{kJobConstruct, kPlotStateConstructing, nModel, Payment::kMaterials};
  return CanPay(*pCost, Payment::kMaterials);
}

bool CheckUpgrade(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  if (!IsFreePlayerPlot(pPlot, true) || PlotKind(pPlot) != kHouseKindHouse || pPlot->nState == kPlotStateDamaged ||
      IsHouseFullyUpgraded(&pPlot->House))
    return false;
  // The next slot is the number of upgrades already done: a house with 2 upgrades takes the triple
  // at kHouseJobUpgrade1 + 2.
  const int32_t nIndex = CountHouseUpgrades(&pPlot->House);
  if (nIndex >= kHouseUpgradeSlots)
    return false;
  if (g_nCurrentLevel >= kLevelWithHousePermit && nIndex == kHouseUpgradeSlots - 1 && !pPlot->House.bPermit)
    return false;
  if (!GetUpgradeJobCost(pPlot, nIndex, pCost))
    return false;
  *pStart = JobStart{kJobUpgrade, kPlotStateUpgrading, 0, Payment::kMaterials};
  return CanPay(*pCost, Payment::kMaterials);
}

bool CheckDemolish(const PlotRecord* pPlot, bool bAcceptBackground, PlotJobCost* pCost, JobStart* pStart) {
  // Unlike the other checks, this one does not use IsFreePlayerPlot, because a running job may be
  // accepted below.
  if (pPlot == nullptr || pPlot->nPlot < 0 || pPlot->House.nOwner != 1)
    return false;
  if (pPlot->Job.nType != kJobNone) {
    const bool bBackgroundHolder = PlotKind(pPlot) == kHouseKindShop || IsBankModel(pPlot->House.nModel);
    // A running job blocks demolition unless bAcceptBackground is set and the plot is a shop or
    // either bank whose job is its background one.
    if (!bAcceptBackground || !bBackgroundHolder || !IsPlotJobBackground(pPlot))
      return false;
  }
  if (!GetDemolishJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobDemolish, kPlotStateDemolishing, 0, Payment::kNothing};
  // A demolition pays nothing up front, but it still needs its service and free workers.
  return CanPay(*pCost, Payment::kNothing);
}

bool CheckInspection(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  // A house is inspected only once until the flag is cleared again, which StartUpgradeJob does.
  if (!IsFreePlayerPlot(pPlot, true) || PlotKind(pPlot) != kHouseKindHouse || pPlot->House.bInspected ||
      !GetInspectionJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobInspect, kPlotStateInspecting, 0, Payment::kNothing};
  return CanPay(*pCost, Payment::kNothing);
}

bool CheckPaint(const PlotRecord* pPlot, int32_t nColour, PlotJobCost* pCost, JobStart* pStart) {
  if (!IsFreePlayerPlot(pPlot, true) || !GetPaintJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobPaint, kPlotStatePainting, nColour, Payment::kMaterials};
  return CanPay(*pCost, Payment::kMaterials);
}

bool CheckLandscape(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  if (!IsFreePlayerPlot(pPlot, true) || pPlot->House.bLandscaped || !GetLandscapeJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobLandscape, kPlotStateLandscaping, 0, Payment::kMaterials};
  return CanPay(*pCost, Payment::kMaterials);
}

bool CheckCleanPark(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  // A park is cleaned only in its dirty state.
  if (!IsFreePlayerPlot(pPlot, true) || pPlot->nState != kPlotStateParkDirty || !GetCleanParkJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobCleanPark, kPlotStateCleaningPark, 0, Payment::kNothing};
  return CanPay(*pCost, Payment::kNothing);
}

bool CheckStaffShop(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  if (!IsFreePlayerPlot(pPlot, true) || pPlot->nState != kPlotStateHelpWanted || !GetStaffShopJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobStaffShop, kPlotStateStaffingShop, 0, Payment::kNothing};
  return CanPay(*pCost, Payment::kNothing);
}

bool CheckRestore(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  // A restoration needs both the rundown flag and the rundown state.
  if (!IsFreePlayerPlot(pPlot, true) || !pPlot->House.bRundown || pPlot->nState != kPlotStateRundown ||
      !GetRestoreJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobRestore, kPlotStateRestoring, 0, Payment::kMaterials};
  return CanPay(*pCost, Payment::kMaterials);
}

bool CheckPowerRepair(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  // The plant is repaired whoever owns it.
  if (!IsFreePlayerPlot(pPlot, false) || pPlot->nState != kPlotStatePowerBroken || !GetPowerRepairJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobPowerRepair, kPlotStatePowerRepairing, 0, Payment::kMaterials, false, false};
  // With bUseFast false, a power repair always runs at full length, even with fast workers.
  return CanPay(*pCost, Payment::kMaterials);
}

bool CheckShopUpgrade(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  // The shop's serving job is replaced, so a running job is no hindrance.
  if (pPlot == nullptr || pPlot->nPlot < 0 || pPlot->House.nOwner != 1 || pPlot->nState != kPlotStateIdle ||
      !GetShopUpgradeJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobShopUpgrade, kPlotStateUpgradingShop, 0, Payment::kMaterials};
  // This check passes while the shop's serving job runs, and RunStart overwrites that job.
  // StartShopUpgradeJob therefore keeps a copy of it.
  return CanPay(*pCost, Payment::kMaterials);
}

bool CheckReforest(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  if (!IsFreePlayerPlot(pPlot, true) || !GetReforestJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobReforest, kPlotStateReforesting, GetCurrentTownTreeModelId(), Payment::kMoney};
  // Reforesting is paid in money, and the tree model kept as the job's data is what PlaceStructure
  // puts on the lot.
  return CanPay(*pCost, Payment::kMoney);
}

bool CheckHarvest(const PlotRecord* pPlot, int32_t nChoice, PlotJobCost* pCost, JobStart* pStart) {
  if (!IsFreePlayerPlot(pPlot, true) || !GetHarvestJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobHarvest, kPlotStateHarvesting, nChoice, Payment::kNothing};
  return CanPay(*pCost, Payment::kNothing);
}

bool CheckStage(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  if (!IsFreePlayerPlot(pPlot, true) || pPlot->House.bStaged || !GetStageJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobStage, kPlotStateStaging, 0, Payment::kMoney};
  return CanPay(*pCost, Payment::kMoney);
}

bool CheckAppraise(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  if (!IsFreePlayerPlot(pPlot, true) || pPlot->House.bAppraised || !GetAppraiseJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobAppraise, kPlotStateAppraising, 0, Payment::kNothing};
  return CanPay(*pCost, Payment::kNothing);
}

bool CheckFlip(const PlotRecord* pPlot, PlotJobCost* pCost, JobStart* pStart) {
  if (!IsFreePlayerPlot(pPlot, false) || pPlot->House.nOwner == 1 || pPlot->nState != kPlotStateForSale ||
      CountHouseUpgrades(&pPlot->House) != 0 || !GetFlipJobCost(pPlot, pCost))
    return false;
  *pStart = JobStart{kJobFlip, kPlotStateFlipping, GetHouseTopValue(&pPlot->House), Payment::kMoney};
  // The plot must be someone else's house for sale with no upgrades. Its top value becomes the
  // job's data, which completion pays out.
  return CanPay(*pCost, Payment::kMoney);
}

// A check that needs nothing beyond the plot.
using PlotJobCheck = bool (*)(const PlotRecord*, PlotJobCost*, JobStart*);

// The cost and terms are filled in, then discarded; only the answer is used.
bool PassesCheck(PlotJobCheck pfnCheck, const PlotRecord* pPlot) {
  PlotJobCost cost;
  JobStart start;
  return pfnCheck(pPlot, &cost, &start);
}

// RunStart is reached only when the check passes, through the && short-circuit.
bool CheckThenStart(PlotJobCheck pfnCheck, PlotRecord* pPlot) {
  PlotJobCost cost;
  JobStart start;
  return pfnCheck(pPlot, &cost, &start) && RunStart(pPlot, cost, start);
}

}  // namespace

bool StartRepairJob(PlotRecord* pPlot) {
  return CheckThenStart(&CheckRepair, pPlot);
}

bool CanStartRepairJob(const PlotRecord* pPlot) {
  return PassesCheck(&CheckRepair, pPlot);
}

bool StartConstructJob(PlotRecord* pPlot, int32_t nModel) {
  PlotJobCost cost;
  JobStart start;
  return CheckConstruct(pPlot, nModel, &cost, &start) && RunStart(pPlot, cost, start);
}

bool CanStartConstructJob(const PlotRecord* pPlot, int32_t nModel) {
  PlotJobCost cost;
  JobStart start;
  return CheckConstruct(pPlot, nModel, &cost, &start);
}

bool StartUpgradeJob(PlotRecord* pPlot) {
  PlotJobCost cost;
  JobStart start;
  if (!CheckUpgrade(pPlot, &cost, &start))
    return false;
  // Starting an upgrade clears the inspected and appraised marks, so both jobs can be run again. A
  // failed start puts the marks back.
  const bool bInspected = pPlot->House.bInspected;
  const bool bAppraised = pPlot->House.bAppraised;
  pPlot->House.bInspected = false;
  pPlot->House.bAppraised = false;
  if (RunStart(pPlot, cost, start))
    return true;
  pPlot->House.bInspected = bInspected;
  pPlot->House.bAppraised = bAppraised;
  return false;
}

bool CanStartUpgradeJob(const PlotRecord* pPlot) {
  return PassesCheck(&CheckUpgrade, pPlot);
}

bool StartDemolishJob(PlotRecord* pPlot) {
  PlotJobCost cost;
  JobStart start;
  if (!CheckDemolish(pPlot, false, &cost, &start) || !RunStart(pPlot, cost, start))
    return false;
  // The advisor flag is dropped only once the demolition has actually started.
  if (pPlot->House.nModel == kModelBank)
    pPlot->House.bBankAdvisor = false;
  return true;
}

bool CanStartDemolishJob(const PlotRecord* pPlot) {
  PlotJobCost cost;
  JobStart start;
  // The Can twin also accepts a shop or bank that is busy with its background job.
  return CheckDemolish(pPlot, true, &cost, &start);
}

bool StartInspectionJob(PlotRecord* pPlot) {
  return CheckThenStart(&CheckInspection, pPlot);
}

bool CanStartInspectionJob(const PlotRecord* pPlot) {
  return PassesCheck(&CheckInspection, pPlot);
}

bool StartPaintJob(PlotRecord* pPlot, int32_t nColour) {
  PlotJobCost cost;
  JobStart start;
  return CheckPaint(pPlot, nColour, &cost, &start) && RunStart(pPlot, cost, start);
}

bool CanStartPaintJob(const PlotRecord* pPlot) {
  PlotJobCost cost;
  JobStart start;
  // The colour does not affect the check, so 0 stands for any colour.
  return CheckPaint(pPlot, 0, &cost, &start);
}

bool StartLandscapeJob(PlotRecord* pPlot) {
  return CheckThenStart(&CheckLandscape, pPlot);
}

bool CanStartLandscapeJob(const PlotRecord* pPlot) {
  return PassesCheck(&CheckLandscape, pPlot);
}

bool StartCleanParkJob(PlotRecord* pPlot) {
  return CheckThenStart(&CheckCleanPark, pPlot);
}

bool CanStartCleanParkJob(const PlotRecord* pPlot) {
  return PassesCheck(&CheckCleanPark, pPlot);
}

bool StartStaffShopJob(PlotRecord* pPlot) {
  return CheckThenStart(&CheckStaffShop, pPlot);
}

bool CanStartStaffShopJob(const PlotRecord* pPlot) {
  return PassesCheck(&CheckStaffShop, pPlot);
}

bool StartRestoreJob(PlotRecord* pPlot) {
  return CheckThenStart(&CheckRestore, pPlot);
}

bool CanStartRestoreJob(const PlotRecord* pPlot) {
  return PassesCheck(&CheckRestore, pPlot);
}

bool StartPowerRepairJob(PlotRecord* pPlot) {
  return CheckThenStart(&CheckPowerRepair, pPlot);
}

bool CanStartPowerRepairJob(const PlotRecord* pPlot) {
  return PassesCheck(&CheckPowerRepair, pPlot);
}

bool StartShopUpgradeJob(PlotRecord* pPlot) {
  PlotJobCost cost;
  JobStart start;
  if (!CheckShopUpgrade(pPlot, &cost, &start))
    return false;
  // RunStart overwrites the running job and clears it if payment fails. Putting the copy back
  // restores the serving job in both cases.
  const PlotJob saved = pPlot->Job;
  if (RunStart(pPlot, cost, start))
    return true;
  pPlot->Job = saved;
  return false;
}

bool StartReforestJob(PlotRecord* pPlot) {
  return CheckThenStart(&CheckReforest, pPlot);
}

bool CanStartReforestJob(const PlotRecord* pPlot) {
  return PassesCheck(&CheckReforest, pPlot);
}

bool StartHarvestJob(PlotRecord* pPlot, int32_t nChoice) {
  PlotJobCost cost;
  JobStart start;
  return CheckHarvest(pPlot, nChoice, &cost, &start) && RunStart(pPlot, cost, start);
}

bool CanAffordTreeLotJob(const PlotRecord* pPlot) {
  PlotJobCost cost;
  JobStart start;
  // The harvest choice only matters on completion, so 0 answers for both choices.
  return CheckHarvest(pPlot, 0, &cost, &start);
}

bool StartStageHouseJob(PlotRecord* pPlot) {
  return CheckThenStart(&CheckStage, pPlot);
}

bool CanStageHouse(const PlotRecord* pPlot) {
  return PassesCheck(&CheckStage, pPlot);
}

bool StartAppraiseHouseJob(PlotRecord* pPlot) {
  return CheckThenStart(&CheckAppraise, pPlot);
}

bool CanAppraiseHouse(const PlotRecord* pPlot) {
  return PassesCheck(&CheckAppraise, pPlot);
}

bool StartFlipHouseJob(PlotRecord* pPlot) {
  PlotJobCost cost;
  JobStart start;
  if (!CheckFlip(pPlot, &cost, &start))
    return false;
  // A flip is started without RunStart because it pays nValue in money, changes the plot's owner
  // and shows the sold icon.
  if (!StartPlotJob(&pPlot->Job, start.nType, pPlot->nPlot, start.nData, SecondsToMs(cost.nSeconds), cost.nWorkers,
                    g_bFastWorkers))
    return false;
  // The house changes hands only once it is paid for.
  if (!SpendMoney(cost.nValue)) {
    ClearPlotJob(pPlot);
    return false;
  }
  // The plot passes to owner 1 only once the money is spent; the flip's completion hands it back
  // to owner 0.
  ChangePlotOwner(1, pPlot);
  pPlot->nState = kPlotStateFlipping;
  pPlot->nTimeInState = 0;
  WorldHost().RequestBarReopen();
  StartSoldAni(pPlot);
  StartHardhatDrive(pPlot);
  return true;
}

bool CanFlipHouse(const PlotRecord* pPlot) {
  return PassesCheck(&CheckFlip, pPlot);
}

bool StartBankInterestJob(PlotRecord* pPlot) {
  if (!IsFreePlayerPlot(pPlot, true) || !IsBankModel(pPlot->House.nModel))
    return false;
  // A negative period counts as 0, and a zero duration makes the job due on the first advance in
  // play.
  const int32_t nPeriod = std::max(g_FeatureMgr.m_nBankInterestPeriodInSeconds, 0);
  if (!StartPlotJob(&pPlot->Job, kJobBankInterest, pPlot->nPlot, 0, SecondsToMs(nPeriod), 0, false))
    return false;
  // Background jobs set bStarted themselves, so their clock runs at once, with no workers and
  // never fast.
  pPlot->Job.bStarted = true;
  return true;
}

bool StartShopServingJob(PlotRecord* pPlot) {
  if (!IsFreePlayerPlot(pPlot, true) || PlotKind(pPlot) != kHouseKindShop)
    return false;
  if (!StartPlotJob(&pPlot->Job, kJobShopServing, pPlot->nPlot, 0, kShopServingMs, 0, false))
    return false;
  pPlot->Job.bStarted = true;
  return true;
}

// --- Completion ---

bool CompletePlotJob(PlotRecord* pPlot) {
  if (pPlot == nullptr)
    return false;
  PlotJob& job = pPlot->Job;
  // The job must be a valid started type whose clock has reached its duration; otherwise nothing
  // changes and false is returned.
  if (job.nType <= kJobNone || job.nType == kJobUnused16 || job.nType > kMaxJobType || !job.bStarted ||
      job.nElapsed < job.nDuration)
    return false;

  // Type and data are copied, because ClearPlotJob wipes the job before the follow-ups below read
  // them.
  const int32_t nType = job.nType;
  const int32_t nData = job.nData;
  HouseRecord& house = pPlot->House;
  bool bRestartBankInterest = false;
  bool bRestartServing = false;
  bool bReopenMenu = false;

  switch (nType) {
    case kJobRepair:
      house.nDamageCategory = kDamageNone;
      house.nCompoundStage = 0;
      CountStatWord(kStatRepairs);
      break;
    case kJobUpgrade: {
      AddHouseUpgrade(&house);
      CountStatWord(kStatUpgrades);
      // An id of 0 gets no celebration. Only ids from 1 to below kJobDoneFlagCount set a job-done
      // flag.
      const int32_t nItem = GetLastUpgradeId(&house);
      if (nItem != 0) {
        CelebrateUpgrade(pPlot);
        if (nItem > 0 && nItem < kJobDoneFlagCount) {
          g_CurrentUser.JobDoneFlags[nItem] = 1;
          g_CurrentUser.UserBlockDirty = 1;
        }
      }
      break;
    }
    case kJobConstruct:
      PlaceStructure(pPlot, nData);
      CountStatWord(kStatConstructions);
      // After the fireworks, which count more of them and offer the first-time talk for a model never built.
      CelebrateHouseReady(pPlot, nData);
      MarkModelBuilt(nData);
      // A count of 1 means this plot is the first landscape service, so the glows start only once.
      if (nData == kModelLandscapeService && CountPlotsOfModel(kModelLandscapeService) == 1)
        StartLandscapeGlows();
      // After PlaceStructure, house holds the new record, so these tests see the built model.
      bRestartBankInterest = IsBankModel(house.nModel);
      bRestartServing = GetHouseKind(&house) == kHouseKindShop;
      bReopenMenu = bRestartBankInterest || bRestartServing;
      break;
    case kJobDemolish: {
      const HouseJobTriple* pDemolish = GetHouseJob(house.nModel, kHouseJobDemolish);
      // 64 bits: the table's number is the file's, and three times it may not fit.
      int64_t nBack = pDemolish != nullptr ? pDemolish->nMaterials : 0;
      // Example: a demolish triple of 40 materials returns 120 with a salvage yard. The sum is
      // held to kMaxMaterials before it is narrowed.
      if (OwnsSalvageYard())
        nBack *= kSalvageFactor;
      if (nBack > 0)
        AddMaterials(static_cast<int32_t>(std::min<int64_t>(nBack, kMaxMaterials)));
      PlaceStructure(pPlot, 0);
      CountStatWord(kStatDemolitions);
      break;
    }
    case kJobBankInterest:
      if (house.nModel == kModelBank) {
        AddMoney(GetBankInterest(house.bBankAdvisor), true);
      } else if (house.nModel == kModelOldBank) {
        AddMoney(kOldBankMoneyPerHouse * CountPlotsOfKind(kHouseKindHouse), true);
        AddMaterials(kOldBankMaterials);
      }
      // The interest job restarts after every period, so the bank keeps paying for as long as it
      // stands.
      bRestartBankInterest = true;
      break;
    case kJobInspect:
      house.bInspected = true;
      CountStatWord(kStatInspections);
      break;
    case kJobPaint:
      house.nPaintColour = nData;
      CountStatWord(kStatPaintJobs);
      CelebratePaint(pPlot);
      break;
    case kJobLandscape:
      house.bLandscaped = true;
      CountStatWord(kStatLandscapeJobs);
      CelebrateLandscape(pPlot);
      break;
    case kJobShopServing:
      if (GetHouseKind(&house) == kHouseKindShop)
        AddMoney(GetShopIncome(house.nModel), true);
      bRestartServing = true;
      break;
    case kJobCleanPark:
      CountStatWord(kStatParkCleanings);
      break;
    case kJobStaffShop:
      SpendWorkers(1);
      CountStatWord(kStatShopStaffings);
      // Serving restarts, and below its clock resumes from the time saved in the house record.
      bRestartServing = true;
      bReopenMenu = true;
      break;
    case kJobRestore:
      house.bRundown = false;
      CountStatWord(kStatRestorations);
      break;
    case kJobAssignTechs:
      house.bHasTech = true;
      // The job's data is the number of techs spent.
      SpendTechs(nData);
      CountStatWord(kStatShopStaffings);
      bReopenMenu = true;
      break;
    case kJobShopUpgrade:
      house.bFancyShop = true;
      bRestartServing = true;
      bReopenMenu = true;
      break;
    case kJobReforest:
      PlaceStructure(pPlot, nData);
      CountStatWord(kStatReforestations);
      // After the fireworks, which count more of them and offer the first-time talk for a model never built.
      CelebrateHouseReady(pPlot, nData);
      MarkModelBuilt(nData);
      break;
    case kJobHarvest: {
      const HouseData* pData = GetHouseData(house.nModel);
      if (pData != nullptr) {
        // Choice 0 pays money and any other choice pays materials. A model without house data pays
        // nothing, yet the lot is still cleared.
        if (nData == 0)
          AddMoneyCapped(pData->nHarvestMoney);
        else
          AddMaterials(pData->nHarvestMaterials);
      }
      PlaceStructure(pPlot, 0);
      CountStatGameAndLevel(kStatHarvests);
      CelebrateHarvest(pPlot, nData);
      break;
    }
    case kJobStage:
      house.bStaged = true;
      CountStatWord(kStatStagings);
      break;
    case kJobAppraise:
      house.bAppraised = true;
      CountStatWord(kStatAppraisals);
      break;
    case kJobFlip:
      // The house had no upgrades when the flip started; it now gets kMaxHouseUpgradesInPlay of
      // them, and the top value saved at the start is paid out.
      for (int32_t i = 0; i < kMaxHouseUpgradesInPlay; ++i)
        AddHouseUpgrade(&house);
      AddMoneyCapped(nData);
      ChangePlotOwner(0, pPlot);
      StartSoldAni(pPlot);
      CountStatWord(kStatFlips);
      if (house.nModel >= 1 && house.nModel <= kMaxBedrooms)
        CountStatWord(kStatFlipsPerBedroomModel + house.nModel);
      break;
    default:  // the emergencies and the power repair only end
      break;
  }

  // The job is cleared first because the restarts below need IsFreePlayerPlot to see an idle plot.
  ClearPlotJob(pPlot);
  g_nAppeal = UpdatePlotAppeal();
  // The background jobs never moved the plot out of its state, so their end leaves it there too.
  if (nType != kJobBankInterest && nType != kJobShopServing)
    ReturnPlotToNormal(pPlot);
  WorldHost().RequestBarReopen();

  if (bRestartBankInterest)
    StartBankInterestJob(pPlot);
  // The saved time is restored only after a staffing, and only if serving actually restarted,
  // through the && short-circuit.
  if (bRestartServing && StartShopServingJob(pPlot) && nType == kJobStaffShop) {
    pPlot->Job.nElapsed = house.nSavedJobTime;
    house.nSavedJobTime = 0;
  }
  // The menu reopens only when the finished plot is the selected one.
  if (bReopenMenu && GetSelectedPlot() == pPlot)
    OpenPlotBarMenu(pPlot, true);

  StopJobSoundIfUnused(nType);
  // house.nModel is read after any PlaceStructure, so a construction's cue sees the built model
  // and a demolition's sees 0.
  PlayJobDoneCue(pPlot, nType, house.nModel);
  if (RefreshesImage(nType))
    RefreshPlotImage(pPlot);
  return true;
}
