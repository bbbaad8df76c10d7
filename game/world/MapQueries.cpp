// Questions about the whole map: counts, ownership of services, the event pickers, values and appeal.
#include "game/world/MapQueries.h"

#include <algorithm>

#include "Src/core/KivIntRange.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/UserMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/RadiusMgr.h"
#include "game/world/StructureRules.h"
#include "platform/os/Random.h"

namespace {

// Owner value of the player's plots; IsPlayers compares House.nOwner with it, while
// CountUnownedHouses takes owner 0 as no owner.
constexpr int32_t kOwnerPlayer = 1;
// ComputePowerUse keeps a broken plant's draw for its first 500 ms in the broken state, so a plant
// broken for 400 ms still counts its power.
constexpr uint32_t kBrokenPlantStillDrawsMs = 500;
constexpr int32_t kStatPowerBreakdowns = 18;
// PickPowerPlantForBreakdown waits base plus one step per breakdown so far: after 2 breakdowns a
// plant must be idle for more than 2 * 90000 + 60000 = 240000 ms.
constexpr int64_t kBreakdownBaseMs = 60000;
constexpr int64_t kBreakdownStepMs = 90000;
// Used inclusively: the compound-damage fallback accepts a house idle for exactly 2000 ms.
constexpr uint32_t kCompoundFallbackMinMs = 2000;
// StartLandscapeGlows staggers the glows: the first starts after 1500 ms, the second after 1900,
// the third after 2300.
constexpr int32_t kFirstGlowDelayMs = 1500;
constexpr int32_t kGlowDelayStepMs = 400;
// A plot in the help-wanted or staffing state gives this fixed amount to its neighbours' appeal,
// whatever its model's own appeal.
constexpr int32_t kHelpWantedContribution = -5;

// Model 205 is left out of the range. Only these ids may be passed to IsPartnershipOwned.
bool HasPartnership(int32_t nModel) {
  return (nModel >= 200 && nModel <= 204) || nModel == 206 || nModel == 207;
}

// An empty record has plot number -1, so every count, picker and sum here skips records with a
// negative nPlot.
bool IsMapPlot(const PlotRecord& plot) {
  return plot.nPlot >= 0;
}

bool IsPlayers(const PlotRecord& plot) {
  return IsMapPlot(plot) && plot.House.nOwner == kOwnerPlayer;
}

int32_t PlotKind(const PlotRecord& plot) {
  return GetModelKind(plot.House.nModel);
}

bool IsHouse(const PlotRecord& plot) {
  return IsMapPlot(plot) && PlotKind(plot) == kHouseKindHouse;
}

// Compares remapped ids, so two ids that remap to the same model count as one model in every
// query.
bool SameModel(int32_t nA, int32_t nB) {
  return RemapModelID(nA) == RemapModelID(nB);
}

// Model 0 stands for any model where a query says so.
bool ModelOrAny(const PlotRecord& plot, int32_t nModel) {
  return nModel == 0 || SameModel(plot.House.nModel, nModel);
}

bool HasJob(const PlotRecord& plot) {
  return plot.Job.nType != kJobNone;
}

// A queued demolition that has not started still draws power and keeps its appeal; only a started
// one zeroes them.
bool IsDemolitionStarted(const PlotRecord& plot) {
  return plot.Job.nType == kJobDemolish && plot.Job.bStarted;
}

// Walks the records below m_nPlots in storage order, not in the shuffled plot order.
template <typename Pred>
int32_t CountPlots(Pred pred) {
  int32_t nCount = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
    if (IsMapPlot(g_Plots[i]) && pred(g_Plots[i]))
      ++nCount;
  return nCount;
}

// Collects the matches into a stack array of kMaxPlots and returns one of them chosen by Random()
// % count; null when nothing matches.
template <typename Pred>
PlotRecord* PickRandomPlot(Pred pred) {
  PlotRecord* candidates[kMaxPlots];
  int32_t nCount = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
    if (IsMapPlot(g_Plots[i]) && pred(g_Plots[i]))
      candidates[nCount++] = &g_Plots[i];
  if (nCount == 0)
    return nullptr;
  return candidates[plat::Random() % nCount];
}

// Visits the plots in the map's shuffled order, skipping empty entries and indexes outside the map.
template <typename Visit>
void ForEachInPlotOrder(Visit visit) {
  // Runs over all kMaxPlots entries, including the -1 fill after the map's real plots.
  for (int32_t nIndex : g_MapMgr.m_PlotOrder) {
    // The range check keeps an index at or above the plot count from reaching past the live
    // records.
    if (nIndex < 0 || nIndex >= g_MapMgr.m_nPlots || !IsMapPlot(g_Plots[nIndex]))
      continue;
    visit(g_Plots[nIndex]);
  }
}

bool IsDamageCandidate(const PlotRecord& plot) {
  return IsPlayers(plot) && IsHouse(plot) && plot.nState == kPlotStateIdle && !plot.House.bInspected;
}

// The player's idle house longest in its state, above nMinMs (or at least it, with bInclusive); on equal
// times the higher model id.
PlotRecord* PickOldestIdleHouse(uint32_t nMinMs, bool bInclusive) {
  PlotRecord* pBest = nullptr;
  ForEachInPlotOrder([&](PlotRecord& plot) {
    if (!IsDamageCandidate(plot))
      return;
    // With bInclusive false, a plot must be in its state for more than nMinMs (0 needs at least 1
    // ms); with true, exactly nMinMs is enough.
    if (bInclusive ? plot.nTimeInState < nMinMs : plot.nTimeInState <= nMinMs)
      return;
    // The strict comparisons keep the earlier plot in plot order when both the time and the
    // remapped model id are equal.
    if (pBest == nullptr || plot.nTimeInState > pBest->nTimeInState ||
        (plot.nTimeInState == pBest->nTimeInState &&
         RemapModelID(plot.House.nModel) > RemapModelID(pBest->House.nModel)))
      pBest = &plot;
  });
  return pBest;
}

bool IsBreakdownCandidate(const PlotRecord& plot) {
  return IsPlayers(plot) && PlotKind(plot) == kHouseKindPower && plot.nState == kPlotStateIdle && !plot.House.bHasTech;
}

// The plant longest in its state above nMinMs; the earlier in plot order on equal times.
PlotRecord* PickOldestPlant(int64_t nMinMs) {
  PlotRecord* pBest = nullptr;
  ForEachInPlotOrder([&](PlotRecord& plot) {
    // Widened to 64 bits to compare with the 64-bit threshold built from the breakdown counter.
    if (!IsBreakdownCandidate(plot) || int64_t{plot.nTimeInState} <= nMinMs)
      return;
    if (pBest == nullptr || plot.nTimeInState > pBest->nTimeInState)
      pBest = &plot;
  });
  return pBest;
}

// An undefined model gives 0, so GetHouseData is only reached for defined models.
int32_t ModelAppeal(int32_t nModel) {
  if (!IsModelDefined(nModel))
    return 0;
  return GetHouseData(nModel)->nAppeal;
}

// Only the stored values are held to ±kAppealLimit; the totals in UpdatePlotAppeal add the
// unclamped amounts.
int32_t ClampAppeal(int64_t nAppeal) {
  return static_cast<int32_t>(std::clamp<int64_t>(nAppeal, -kAppealLimit, kAppealLimit));
}

}  // namespace

// --- Counts ---

int32_t CountEmptyLots() {
  return CountPlots([](const PlotRecord& p) {
    const int32_t nKind = PlotKind(p);
    // Lots and plots of kind None both count as empty.
    return nKind == kHouseKindLot || nKind == kHouseKindNone;
  });
}

int32_t CountPlotsOfKindInState(int32_t nKind, int32_t nState, int32_t nOwner) {
  return CountPlots([&](const PlotRecord& p) {
    // Passing kind None always yields 0 here, even though plots of that kind exist.
    return p.nState == nState && p.House.nOwner == nOwner && nKind != kHouseKindNone && PlotKind(p) == nKind;
  });
}

int32_t CountHousesWithNegativeAppeal() {
  return CountPlots([](const PlotRecord& p) { return IsHouse(p) && p.House.nAppeal < 0; });
}

int32_t CountHousesWithAppeal(int32_t nModel, int32_t nMin) {
  return CountPlots(
      [&](const PlotRecord& p) { return IsHouse(p) && ModelOrAny(p, nModel) && p.House.nAppeal >= nMin; });
}

int32_t CountHousesBelowAppeal(int32_t nMax) {
  return CountPlots([&](const PlotRecord& p) { return IsHouse(p) && p.House.nAppeal < nMax; });
}

int32_t CountFourStarHouses() {
  return CountPlots([](const PlotRecord& p) {
    // Needs every upgrade slot filled; there is no house-kind check beyond the plot being the
    // player's.
    return IsPlayers(p) && std::all_of(std::begin(p.House.Upgrades), std::end(p.House.Upgrades),
                                       [](const HouseUpgradeSlot& slot) { return slot.bFilled; });
  });
}

int32_t CountUpgradedHouses(int32_t nModel, int32_t n) {
  return CountPlots([&](const PlotRecord& p) {
    return IsPlayers(p) && SameModel(p.House.nModel, nModel) && CountHouseUpgrades(&p.House) >= n;
  });
}

int32_t CountBusyWorkers(int32_t nOwner) {
  // Summed in 64 bits and clamped, so a large worker total gives INT32_MAX instead of wrapping.
  int64_t nBusy = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const PlotRecord& plot = g_Plots[i];
    if (IsMapPlot(plot) && HasJob(plot) && plot.House.nOwner == nOwner)
      nBusy += plot.Job.nWorkers;
  }
  return Kiv_ClampToInt32(nBusy);
}

int32_t CountPlotsWithJob(int32_t nType) {
  return CountPlots([&](const PlotRecord& p) { return HasJob(p) && p.Job.nType == nType; });
}

int32_t CountPlotsWithAnyJob() {
  return CountPlots([](const PlotRecord& p) { return HasJob(p); });
}

int32_t CountPlotsWithActiveJob() {
  // Counts jobs that IsPlotJobBackground does not mark as background.
  return CountPlots([](const PlotRecord& p) { return HasJob(p) && !IsPlotJobBackground(&p); });
}

bool AnyPlotHasFastWorkers() {
  // Looks at every map plot whatever its owner.
  return CountPlots([](const PlotRecord& p) { return p.House.bLightning200; }) > 0;
}

int32_t CountOwnedPlotsOfKind(int32_t nKind) {
  return CountPlots(
      [&](const PlotRecord& p) { return IsPlayers(p) && nKind != kHouseKindNone && PlotKind(p) == nKind; });
}

int32_t CountOwnedModel(int32_t nModel) {
  int32_t nCount = CountPlots(
      [&](const PlotRecord& p) { return IsPlayers(p) && p.House.nPlot >= 0 && SameModel(p.House.nModel, nModel); });
  // Any other model would read the first partnership flag, which stands for model 200: never asked.
  if (HasPartnership(nModel) && IsPartnershipOwned(nModel))
    ++nCount;
  return nCount;
}

int32_t CountPremierHouses(int32_t nModel) {
  // Counts a plot only when its Prime value is positive.
  return CountPlots(
      [&](const PlotRecord& p) { return IsPlayers(p) && SameModel(p.House.nModel, nModel) && p.Prime > 0; });
}

int32_t CountUnownedHouses() {
  return CountPlots([](const PlotRecord& p) { return IsHouse(p) && p.House.nOwner == 0; });
}

int32_t CountPlotsForSale(int32_t nModel) {
  // Counts plots of any owner.
  return CountPlots(
      [&](const PlotRecord& p) { return p.nState == kPlotStateForSale && SameModel(p.House.nModel, nModel); });
}

int32_t CountPlotsInState(int32_t nState) {
  return CountPlots([&](const PlotRecord& p) { return p.nState == nState; });
}

int32_t CountPlotsOfKind(int32_t nKind) {
  return CountPlots([&](const PlotRecord& p) { return nKind != kHouseKindNone && PlotKind(p) == nKind; });
}

int32_t CountPlotsOfModel(int32_t nModel) {
  return CountPlots([&](const PlotRecord& p) { return SameModel(p.House.nModel, nModel); });
}

int32_t CountLandscapedHouses(int32_t nModel) {
  return CountPlots([&](const PlotRecord& p) { return IsPlayers(p) && ModelOrAny(p, nModel) && p.House.bLandscaped; });
}

int32_t CountPaintedHouses(int32_t nModel, int32_t nColour) {
  return CountPlots([&](const PlotRecord& p) {
    // Paint colour 0 means unpainted; passing nColour 0 accepts any paint colour.
    return IsPlayers(p) && ModelOrAny(p, nModel) && p.House.nPaintColour != 0 &&
           (nColour == 0 || p.House.nPaintColour == nColour);
  });
}

int32_t CountFancyShops(int32_t nModel) {
  return CountPlots([&](const PlotRecord& p) { return IsPlayers(p) && ModelOrAny(p, nModel) && p.House.bFancyShop; });
}

int32_t CountAppraisedHouses(int32_t nModel) {
  return CountPlots(
      [&](const PlotRecord& p) { return IsPlayers(p) && SameModel(p.House.nModel, nModel) && p.House.bAppraised; });
}

// --- Ownership ---

namespace {

bool IsModelOwnedWhere(int32_t nModel, bool bIdleOnly) {
  if (!IsModelDefined(nModel))
    return false;
  // A plot under construction already stands for the model it is building, as it shows it.
  const int32_t nPlots = CountPlots([&](const PlotRecord& p) {
    // A construction job keeps the model being built in Job.nData.
    const int32_t nShown = p.Job.nType == kJobConstruct ? p.Job.nData : p.House.nModel;
    if (!IsPlayers(p) || !SameModel(nShown, nModel))
      return false;
    // With bIdleOnly, a plot that is being built or demolished does not prove ownership.
    return !bIdleOnly || (p.Job.nType != kJobConstruct && p.Job.nType != kJobDemolish);
  });
  if (nPlots > 0)
    return true;
  // A model without a partnership never counts as bought.
  return HasPartnership(nModel) && IsPartnershipOwned(nModel);
}

}  // namespace

bool IsModelOwned(int32_t nModel) {
  return IsModelOwnedWhere(nModel, false);
}

bool IsModelOwnedIdle(int32_t nModel) {
  return IsModelOwnedWhere(nModel, true);
}

// --- Pickers ---

PlotRecord* PickOwnedPlotInState(int32_t nState) {
  return PickRandomPlot([&](const PlotRecord& p) { return IsPlayers(p) && p.nState == nState; });
}

PlotRecord* PickOwnedPlotOfKind(int32_t nKind, int32_t nState) {
  return PickRandomPlot([&](const PlotRecord& p) {
    return IsPlayers(p) && p.nState == nState && nKind != kHouseKindNone && PlotKind(p) == nKind;
  });
}

PlotRecord* PickPlot(int32_t nModel, int32_t nOwner, int32_t nState) {
  return PickRandomPlot([&](const PlotRecord& p) {
    // Owner and state must match exactly; unlike the other pickers, this one has no IsPlayers
    // check.
    return SameModel(p.House.nModel, nModel) && p.House.nOwner == nOwner && p.nState == nState;
  });
}

PlotRecord* PickLongestForSalePlot() {
  PlotRecord* pBest = nullptr;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    PlotRecord& plot = g_Plots[i];
    // With >= the later record in storage order wins a tie in time.
    if (IsPlayers(plot) && plot.nState == kPlotStateForSale &&
        (pBest == nullptr || plot.nTimeInState >= pBest->nTimeInState))
      pBest = &plot;
  }
  return pBest;
}

// Picks the house that passed its damage interval by the smallest margin. Idle 70000 ms with
// interval 60000 gives excess 10000, which beats a house with excess 30000. On equal margins the
// higher remapped model id wins.
PlotRecord* PickHouseForDamage() {
  PlotRecord* pBest = nullptr;
  int64_t nBestExcess = 0;
  ForEachInPlotOrder([&](PlotRecord& plot) {
    if (!IsDamageCandidate(plot))
      return;
    // Computed in 64 bits so a house still inside its interval gives a negative excess and is
    // skipped.
    const int64_t nExcess = int64_t{plot.nIdleTime} - plot.nDamageInterval;
    if (nExcess <= 0)
      return;
    if (pBest == nullptr || nExcess < nBestExcess ||
        (nExcess == nBestExcess && RemapModelID(plot.House.nModel) > RemapModelID(pBest->House.nModel))) {
      pBest = &plot;
      nBestExcess = nExcess;
    }
  });
  return pBest;
}

PlotRecord* PickHouseForDamageOrOldest() {
  PlotRecord* pPlot = PickHouseForDamage();
  // The fallback takes any idle, uninspected player house that has spent more than 0 ms in its
  // state.
  return pPlot != nullptr ? pPlot : PickOldestIdleHouse(0, false);
}

PlotRecord* PickHouseForCompoundDamage() {
  PlotRecord* pPlot = PickHouseForDamage();
  return pPlot != nullptr ? pPlot : PickOldestIdleHouse(kCompoundFallbackMinMs, true);
}

PlotRecord* PickPowerPlantForBreakdown() {
  // Clamping the counter at 0 keeps the threshold from falling below the 60000 ms base.
  const int64_t nBreakdowns = std::max(0, g_LevelStats.m_anCounters[kStatPowerBreakdowns]);
  return PickOldestPlant(nBreakdowns * kBreakdownStepMs + kBreakdownBaseMs);
}

PlotRecord* PickPowerPlantOrOldest() {
  PlotRecord* pPlot = PickPowerPlantForBreakdown();
  return pPlot != nullptr ? pPlot : PickOldestPlant(0);
}

PlotRecord* FindPlotWithPaintJob() {
  // Returns the first paint job in storage order.
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
    if (IsMapPlot(g_Plots[i]) && g_Plots[i].Job.nType == kJobPaint)
      return &g_Plots[i];
  return nullptr;
}

void MarkAllPlotsSeen() {
  // Sets the flag on every record below the count, empty ones included.
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
    g_Plots[i].bSeen = true;
}

// --- Values ---

int32_t ComputeNetWorth() {
  // Player money plus the value of each player house that is idle or in the mail state, summed in
  // 64 bits and clamped to int32.
  int64_t nWorth = g_Player.m_nMoney;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const PlotRecord& plot = g_Plots[i];
    if (IsPlayers(plot) && IsHouse(plot) && (plot.nState == kPlotStateIdle || plot.nState == kPlotStateMail))
      nWorth += GetHouseValue(&plot.House, 0);
  }
  return Kiv_ClampToInt32(nWorth);
}

// Besides returning the total, this stores each map plot's current draw in House.nPowerUse, so
// those fields are only current after a call.
int32_t ComputePowerUse() {
  int64_t nTotal = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    PlotRecord& plot = g_Plots[i];
    if (!IsMapPlot(plot))
      continue;
    // A plot draws nothing while its demolition runs, while it is being repaired, or once it has
    // been broken for more than 500 ms.
    const bool bOff = IsDemolitionStarted(plot) ||
                      (plot.nState == kPlotStatePowerBroken && plot.nTimeInState > kBrokenPlantStillDrawsMs) ||
                      plot.nState == kPlotStatePowerRepairing;
    plot.House.nPowerUse = bOff ? 0 : GetStructurePower(&plot.House);
    nTotal += plot.House.nPowerUse;
  }
  return Kiv_ClampToInt32(nTotal);
}

int32_t StartLandscapeGlows() {
  int32_t nStarted = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    HouseRecord& house = g_Plots[i].House;
    // Houses whose glow delay is already positive are left alone and do not shift the stagger of
    // the others.
    if (!IsHouse(g_Plots[i]) || !house.bLandscaped || house.nLandscapeGlowDelay > 0)
      continue;
    house.nLandscapeGlowDelay = kFirstGlowDelayMs + nStarted * kGlowDelayStepMs;
    ++nStarted;
  }
  return nStarted;
}

// Finds the other map plots within kNeighbourRadius of this plot whose vertical offset is at most
// kNeighbourMaxDy. A null ppOut only counts them. Otherwise ppOut must hold up to m_nPlots - 1
// pointers.
int32_t FindNeighbourPlots(const PlotRecord* pPlot, PlotRecord** ppOut) {
  if (pPlot == nullptr)
    return 0;
  int32_t nFound = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    PlotRecord& other = g_Plots[i];
    if (&other == pPlot || !IsMapPlot(other))
      continue;
    const int64_t dx = int64_t{other.xMap} - pPlot->xMap;
    const int64_t dy = int64_t{other.yMap} - pPlot->yMap;
    // Squares are taken in 64 bits so large map offsets cannot overflow.
    if (dy > kNeighbourMaxDy || dy < -kNeighbourMaxDy ||
        dx * dx + dy * dy > int64_t{kNeighbourRadius} * kNeighbourRadius)
      continue;
    if (ppOut != nullptr)
      ppOut[nFound] = &other;
    ++nFound;
  }
  return nFound;
}

// Starts from the model's appeal and negates it for a dirty or cleaning park. Help-wanted and
// staffing states give -5 instead. A positive Zoned value floors the result at 0. For example, a
// dirty park of appeal 8 gives -8, or 0 when zoned.
int32_t GetPlotAppealContribution(const PlotRecord* pPlot) {
  if (pPlot == nullptr)
    return 0;
  int32_t nAppeal = ModelAppeal(pPlot->House.nModel);
  if (pPlot->nState == kPlotStateParkDirty || pPlot->nState == kPlotStateCleaningPark)
    nAppeal = -nAppeal;
  else if (pPlot->nState == kPlotStateHelpWanted || pPlot->nState == kPlotStateStaffingShop)
    nAppeal = kHelpWantedContribution;
  if (pPlot->Zoned > 0)
    nAppeal = std::max(nAppeal, 0);
  return nAppeal;
}

// Recomputes every map plot's appeal and returns the total over houses and other structures; lots
// add nothing to it.
int32_t UpdatePlotAppeal() {
  int64_t nTotal = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    PlotRecord& plot = g_Plots[i];
    if (!IsMapPlot(plot))
      continue;
    HouseRecord& house = plot.House;
    if (IsDemolitionStarted(plot)) {
      house.nAppeal = 0;
      continue;
    }
    const int32_t nKind = PlotKind(plot);
    // Structures other than houses and lots simply store their own contribution.
    if (nKind != kHouseKindHouse && nKind != kHouseKindLot && nKind != kHouseKindNone) {
      const int32_t nOwn = GetPlotAppealContribution(&plot);
      house.nAppeal = ClampAppeal(nOwn);
      nTotal += nOwn;
      continue;
    }
    // A landscaped house scores +5 and a painted one another +5. Rundown costs 10, as do states 24
    // and 25; states 20 and 21 cost 5. Each neighbour's contribution is then added. A landscaped
    // house beside one park of appeal 8 gets 13.
    int64_t a = 0;
    if (house.bLandscaped)
      a += 5;
    if (house.nPaintColour != 0)
      a += 5;
    if (house.bRundown)
      a -= 10;
    if (plot.nState == 24 || plot.nState == 25)
      a -= 10;
    if (plot.nState == 20 || plot.nState == 21)
      a -= 5;
    // Large enough for every other plot, as FindNeighbourPlots requires.
    PlotRecord* neighbours[kMaxPlots];
    const int32_t nNeighbours = FindNeighbourPlots(&plot, neighbours);
    for (int32_t n = 0; n < nNeighbours; ++n)
      a += GetPlotAppealContribution(neighbours[n]);
    if (nKind == kHouseKindHouse) {
      house.nAppeal = ClampAppeal(a);
      nTotal += a;
    } else {
      house.nLotAppeal = ClampAppeal(a);
    }
  }
  return Kiv_ClampToInt32(nTotal);
}

// In preview mode this is the previewed model's base appeal. Otherwise it is the centre plot's
// stored appeal, or 0 with no centre.
int32_t GetRadiusSubjectAppeal() {
  if (g_RadiusMgr.m_nMode == kRadiusModePreview)
    return ModelAppeal(g_RadiusMgr.m_nModel);
  return g_RadiusMgr.m_pCentre != nullptr ? g_RadiusMgr.m_pCentre->House.nAppeal : 0;
}
