// The per-frame update of one plot: its timers, lapsing offers and listings, the structure events, the
// services that resolve plot troubles by themselves, and its job.
#include "game/world/PlotUpdate.h"

#include <algorithm>

#include "Src/core/KivIntRange.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/world/EventMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"

namespace {

// A plot that leaves the market loses this much of its idle time, as ReturnPlotToNormal shows.
constexpr uint32_t kIdleKeptAfterSaleMs = 10000;
// Added to the damage interval while every required goal except rent is met.
constexpr int32_t kGoalsMetDamageGraceMs = 30000;
// Events are held this long after a listing lapses or a mail icon ends.
constexpr uint32_t kEventsHeldMs = 1000;
// The mail state ends once the rent order has less than this left to run.
constexpr uint32_t kMailEndsBeforeRentMs = 500;
constexpr int32_t kRoyaltyModel = 21;
constexpr int32_t kStatRoyaltyChecks = 16;
constexpr int64_t kRoyaltyBaseMs = 30000;
constexpr int64_t kRoyaltyMaxMs = 120000;
// Each service model here resolves one trouble state when IsModelOwnedIdle reports it.
constexpr int32_t kSpeedingService = 200;
constexpr int32_t kCleaningService = 202;
constexpr int32_t kStaffingService = 206;
constexpr int32_t kPowerService = 207;
constexpr int32_t kSmokingService = 12;
constexpr int32_t kRowdyService = 31;
constexpr int32_t kMedicalService = 32;

// Lapses and the royalty icon skip the selected plot.
bool IsSelected(const PlotRecord* pPlot) {
  return GetSelectedPlot() == pPlot;
}

// A level equal to the unlock level already counts as unlocked.
bool IsUnlocked(int32_t nUnlockLevel) {
  return g_nCurrentLevel >= nUnlockLevel;
}

// Every state change restarts the time in state and asks the host to reopen the bar.
void SetState(PlotRecord* pPlot, int32_t nState) {
  pPlot->nState = nState;
  pPlot->nTimeInState = 0;
  WorldHost().RequestBarReopen();
}

// State 0 with its time and the idle time cleared: the end of an icon or a breakdown.
void ClearToNormal(PlotRecord* pPlot) {
  SetState(pPlot, kPlotStateIdle);
  pPlot->nIdleTime = 0;
}

// The time a model-21 plot waits before its royalty check shows.
uint32_t RoyaltyWaitMs() {
  // A negative counter counts as 0; for example 0 checks wait 30,000 ms, 3 wait 30,000 + 3 ×
  // 10,000 = 60,000, and 18 reach the 120,000 cap.
  const int64_t n = std::max(0, g_LevelStats.m_anCounters[kStatRoyaltyChecks]);
  const int64_t nStep = n <= 2 ? 15000 : n <= 6 ? 10000 : 5000;
  return static_cast<uint32_t>(std::min(kRoyaltyBaseMs + n * nStep, kRoyaltyMaxMs));
}

// The plot's trouble is gone: it returns to Normal and the appeal follows the plot as it now is.
void ResolveTrouble(PlotRecord* pPlot) {
  ReturnPlotToNormal(pPlot);
  g_nAppeal = UpdatePlotAppeal();
}

bool RentCycleEnding() {
  const TimedOrder& rent = g_Player.m_Orders[kOrderRent];
  // For example a duration of 60,000 and an elapsed time of 59,600 leave 400 ms, under 500, so the
  // cycle counts as ending.
  return rent.nElapsed >= rent.nDuration || rent.nDuration - rent.nElapsed < kMailEndsBeforeRentMs;
}

}  // namespace

void ReturnPlotToNormal(PlotRecord* pPlot) {
  if (pPlot == nullptr)
    return;
  // A for-sale plot with 10,000 ms of idle time or less keeps it as it is; for example 25,000
  // becomes 15,000 and 8,000 stays 8,000.
  if (pPlot->nState != kPlotStateForSale)
    pPlot->nIdleTime = 0;
  else if (pPlot->nIdleTime > kIdleKeptAfterSaleMs)
    pPlot->nIdleTime -= kIdleKeptAfterSaleMs;
  SetState(pPlot, kPlotStateIdle);
}

void UpdatePlot(PlotRecord* pPlot) {
  // A negative plot number marks a record that holds no plot, and it is not updated.
  if (pPlot == nullptr || pPlot->nPlot < 0)
    return;
  // A negative frame delta counts as zero, so no timer runs backwards.
  const uint32_t nDelta = static_cast<uint32_t>(std::max(0, g_FrameDelta));
  // On this level offers and listings never lapse.
  const bool bTutorial = CLevelMgr::IsTrackOneTownOne();
  HouseRecord& house = pPlot->House;

  house.nAge += nDelta;
  pPlot->nTimeInState += nDelta;
  if (pPlot->nState == kPlotStateIdle || pPlot->nState == kPlotStateForSale)
    pPlot->nIdleTime += nDelta;

  // Seconds become milliseconds in 64 bits and are clamped to int32; for example 90 s gives
  // 90,000, or 120,000 with the goals-met grace.
  int64_t nInterval = int64_t{g_LevelMgr.GetDamageHouseIntervalSecs()} * 1000;
  if (WorldHost().AreRequiredGoalsMetExceptRent())
    nInterval += kGoalsMetDamageGraceMs;
  pPlot->nDamageInterval = Kiv_ClampToInt32(nInterval);

  // The hold-off counts down to 0 without wrapping; 300 left with a 500 ms frame gives 0.
  pPlot->nMarketHoldOff = pPlot->nMarketHoldOff > nDelta ? pPlot->nMarketHoldOff - nDelta : 0;

  // A lapsed offer becomes a plain listing, and SetState zeroes its time in state, so the listing
  // timeout below cannot also fire in this frame.
  if (pPlot->nState == kPlotStateOffer && !bTutorial && !IsSelected(pPlot) && pPlot->nTimeInState > kOfferLapseMs)
    SetState(pPlot, kPlotStateForSale);

  // Only an unowned listing times out, a prime plot after 60,000 ms and any other after 40,000; a
  // rundown house returns to its rundown state.
  if (pPlot->nState == kPlotStateForSale && house.nOwner == 0 && !bTutorial && !IsSelected(pPlot) &&
      pPlot->nTimeInState > (pPlot->Prime > 0 ? kPrimeMarketTimeoutMs : kMarketTimeoutMs)) {
    if (house.bRundown)
      SetState(pPlot, kPlotStateRundown);
    else
      ReturnPlotToNormal(pPlot);
    g_EventMgr.DelayEventsUntil(kEventsHeldMs);
  }

  if (pPlot->nState == kPlotStateDamaged && IsUnlocked(g_FeatureMgr.m_nUnlockLevelsCompoundDamage))
    UpdateCompoundDamage(&house, pPlot->nTimeInState);

  if (pPlot->nState == kPlotStateMail && RentCycleEnding()) {
    ClearToNormal(pPlot);
    g_EventMgr.DelayEventsUntil(kEventsHeldMs);
  }

  // The kind is read once, since none of the state changes in this function alter the house.
  const int32_t nKind = GetHouseKind(&house);
  if (nKind == kHouseKindPark && pPlot->nState == kPlotStateIdle && IsUnlocked(g_FeatureMgr.m_nUnlockLevelsDirtyParks))
    CheckParkDirtyEvent(&house, pPlot, pPlot->nTimeInState);

  if (pPlot->nState == kPlotStateParkDirty && IsModelOwnedIdle(kCleaningService))
    ResolveTrouble(pPlot);

  if (nKind == kHouseKindShop && pPlot->nState == kPlotStateIdle && IsUnlocked(g_FeatureMgr.m_nUnlockLevelsHelpWanted))
    CheckHelpWantedEvent(&house, pPlot, pPlot->nTimeInState);

  // The saved job time is restored only when the serving job starts, and is cleared either way.
  if (pPlot->nState == kPlotStateHelpWanted && IsModelOwnedIdle(kStaffingService)) {
    ResolveTrouble(pPlot);
    if (StartShopServingJob(pPlot))
      pPlot->Job.nElapsed = house.nSavedJobTime;
    house.nSavedJobTime = 0;
    if (IsSelected(pPlot))
      OpenPlotBarMenu(pPlot, true);
  }

  if (pPlot->nState == kPlotStatePowerBroken && IsModelOwnedIdle(kPowerService)) {
    // Unlike the other services, this one leaves the appeal as it is and zeroes the idle time.
    ClearToNormal(pPlot);
    if (IsSelected(pPlot))
      OpenPlotBarMenu(pPlot, true);
  }

  // The remapped model is compared, and the royalty check waits for the idle time in state that
  // RoyaltyWaitMs gives.
  if (RemapModelID(house.nModel) == kRoyaltyModel && pPlot->nState == kPlotStateIdle && !IsSelected(pPlot) &&
      pPlot->nTimeInState >= RoyaltyWaitMs())
    SetState(pPlot, kPlotStateRoyalty);

  // After 30,000 ms shown, the icon clears and the idle wait for the next one starts again from 0.
  if (pPlot->nState == kPlotStateRoyalty && pPlot->nTimeInState >= kRoyaltyShownMs)
    ClearToNormal(pPlot);

  // While a started demolition stands on model 200 or 207, that model's lightning flag is cleared,
  // with one bar reopen per flag cleared.
  if (pPlot->Job.nType == kJobDemolish && pPlot->Job.bStarted) {
    const int32_t nModel = RemapModelID(house.nModel);
    if (nModel == kSpeedingService && house.bLightning200) {
      house.bLightning200 = false;
      WorldHost().RequestBarReopen();
    } else if (nModel == kPowerService && house.bLightning207) {
      house.bLightning207 = false;
      WorldHost().RequestBarReopen();
    }
  }

  if ((pPlot->nState == kPlotStateRowdy && IsModelOwnedIdle(kRowdyService)) ||
      (pPlot->nState == kPlotStateSmoking && IsModelOwnedIdle(kSmokingService)) ||
      (pPlot->nState == kPlotStateEmergency && IsModelOwnedIdle(kMedicalService)))
    ResolveTrouble(pPlot);

  // The job is advanced last, so its completion sees the states this frame has settled.
  if (AdvancePlotJob(&pPlot->Job))
    CompletePlotJob(pPlot);
}
