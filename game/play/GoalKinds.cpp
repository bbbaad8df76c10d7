// The goal kinds: making a goal from a type number, its data from the level file, and its met tests.
#include "game/play/GoalKinds.h"

#include <algorithm>
#include <iterator>

#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/Sales.h"

namespace {

// The owner number IsPlayersPlot compares with; the prime-lot and zoned-lot goals (10 and 38)
// count only plots whose house has this owner.
constexpr int32_t kOwnerPlayer = 1;
// The model number the donate goal (14) looks for. Such a plot counts only when its bank-advisor
// flag is set, whoever owns it.
constexpr int32_t kBankModel = 204;

// Places of the level statistics' counters the goals read.
constexpr int32_t kStatPlotsBoughtIdx = 0;
// Each index is read both by a met test and by GetGoalCurrentFigure, so changing one changes both
// the check and the progress figure shown for that kind.
constexpr int32_t kStatHousesSoldIdx = 2;
constexpr int32_t kStatConstructionsIdx = 3;
constexpr int32_t kStatDemolitionsIdx = 4;
constexpr int32_t kStatRepairsIdx = 5;
constexpr int32_t kStatInspectionsIdx = 10;
constexpr int32_t kStatPermitsBoughtIdx = 11;
constexpr int32_t kStatRestorationsIdx = 17;
constexpr int32_t kStatHarvestsIdx = 27;
constexpr int32_t kStatReforestationsIdx = 28;
constexpr int32_t kStatStagingsIdx = 29;
constexpr int32_t kStatAppraisalsIdx = 30;
constexpr int32_t kStatFlipsIdx = 31;

// No range check: callers pass only the index constants above.
int32_t LevelStat(int32_t nIndex) {
  return g_LevelStats.m_anCounters[nIndex];
}

// Walks only the first g_MapMgr.m_nPlots records, clamped to 0..kMaxPlots so a bad count cannot
// read past g_Plots. Records with a negative nPlot are skipped before pred is called, so pred only
// sees records in use.
template <typename Pred>
int32_t CountMapPlots(Pred pred) {
  int32_t nCount = 0;
  const int32_t nPlots = std::clamp(g_MapMgr.m_nPlots, 0, kMaxPlots);
  for (int32_t i = 0; i < nPlots; ++i) {
    if (g_Plots[i].nPlot >= 0 && pred(g_Plots[i]))
      ++nCount;
  }
  return nCount;
}

// Tests only the house's owner number; the plot's other fields are not looked at.
bool IsPlayersPlot(const PlotRecord& plot) {
  return plot.House.nOwner == kOwnerPlayer;
}

// Colour of each paint number from 201 on; 0 where the number is refused.
constexpr int32_t kPaintColours[9] = {
    kGoalColourRed, kGoalColourGreen, kGoalColourBlue, 0, kGoalColourPink, 0, kGoalColourPurple, 0, kGoalColourOrange};

bool IsPaintNumber(int32_t nType) {
  return nType >= 201 && nType <= 209;
}

}  // namespace

// Folds compound numbers into their base kind: 103 gives 15, 205 gives 23 and 304 gives 26. Any
// other number passes unchanged, even one that is no kind; CreateGoal then answers null for it.
int32_t GetGoalBaseType(int32_t nType) {
  if (nType >= 101 && nType <= 104)
    return 15;
  if (IsPaintNumber(nType))
    return 23;
  if (nType >= 301 && nType <= 306)
    return 26;
  return nType;
}

// Switches on the base type, so compound numbers get their base kind's class. The numbers 4, 5,
// 31, 32, 34 and anything negative or above 45 fall to default and give null. On success the
// caller owns the new goal.
CGoalBase* CreateGoal(int32_t nType) {
  switch (GetGoalBaseType(nType)) {
    case 0:
      return new CGoalNone;
    case 1:
      return new CGoalMoney;
    case 2:
      return new CGoalHouse;
    case 3:
      return new CGoalCount;
    case 6:
      return new CGoalBuy;
    case 7:
      return new CGoalSell;
    case 8:
      return new CGoalConstruct;
    case 9:
      return new CGoalRent;
    case 10:
      return new CGoalPrime;
    case 11:
      return new CGoalInspect;
    case 12:
      return new CGoalPermit;
    case 13:
      return new CGoalPremier;
    case 14:
      return new CGoalDonate;
    case 15:
      return new CGoalUpgrade;
    case 16:
      return new CGoalFourStar;
    case 17:
      return new CGoalFull;
    case 18:
      return new CGoalEmpty;
    case 19:
      return new CGoalWorkers;
    case 20:
      return new CGoalDemolish;
    case 21:
      return new CGoalRepair;
    case 22:
      return new CGoalAppeal;
    case 23:
      return new CGoalPaint;
    case 24:
      return new CGoalLandscape;
    case 25:
      return new CGoalNonNegAppeal;
    case 26:
      return new CGoalHouseAppeal;
    case 27:
      return new CGoalMinAppeal;
    case 28:
      return new CGoalOwnType;
    case 29:
      return new CGoalRestore;
    case 30:
      return new CGoalNoRundown;
    case 33:
      return new CGoalFancyShop;
    case 35:
      return new CGoalHarvest;
    case 36:
      return new CGoalReforest;
    case 37:
      return new CGoalMaterials;
    case 38:
      return new CGoalOwnZonedLots;
    case 39:
      return new CGoalStaging;
    case 40:
      return new CGoalAppraisal;
    case 41:
      return new CGoalSpecialPlot;
    case 42:
      return new CGoalNoModel;
    case 43:
      return new CGoalNoType;
    case 44:
      return new CGoalFlip;
    case 45:
      return new CGoalPower;
    default:
      return nullptr;
  }
}

namespace {

// The kind's data from the file values by its defaults and refusals; false when refused.
bool ApplyGoalData(int32_t nType, int32_t d1, int32_t d2, int32_t d3, int32_t* pOut) {
  // The file values are copied first, so kinds that need no default or refusal keep them as given.
  pOut[0] = d1;
  pOut[1] = d2;
  pOut[2] = d3;
  // A negative count is refused and zero takes the kind's default. For example, type 1 with d1 = 0
  // gets 10000, and d1 = -5 is refused.
  auto countDefault = [&](int32_t nDefault) {
    if (d1 < 0)
      return false;
    if (d1 == 0)
      pOut[0] = nDefault;
    return true;
  };
  // Upgrade compounds take the star rating from the number: 102 sets data 3 to 2. Data 1 and 2
  // stay as given, with no default or refusal.
  if (nType >= 101 && nType <= 104) {
    pOut[2] = nType - 100;
    return true;
  }
  // The colour comes from the table: 205 reads index 4, pink. The numbers 204, 206 and 208 map to
  // 0 and are refused, as is a negative count.
  if (IsPaintNumber(nType)) {
    const int32_t nColour = kPaintColours[nType - 201];
    if (d1 < 0 || nColour == 0)
      return false;
    pOut[2] = nColour;
    return true;
  }
  // The house model comes from the number and the file's second value moves to data 3. For 303
  // with file values 2, 40, 0 the data become 2, 3, 40.
  if (nType >= 301 && nType <= 306) {
    pOut[1] = nType - 300;
    pOut[2] = d2;
    return true;
  }
  switch (nType) {
    case 1:
      return countDefault(10000);
    // Both zero gives model 1 and count 1. The goal is refused unless that model is defined and
    // the count is not negative.
    case 2:
    case 13:
      if (d1 == 0 && d2 == 0) {
        pOut[0] = 1;
        pOut[1] = 1;
      }
      return IsModelDefined(pOut[0]) && pOut[1] >= 0;
    // Count-only kinds: a negative count is refused and zero becomes 1.
    case 3:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 14:
    case 16:
    case 19:
    case 20:
    case 21:
    case 29:
    case 35:
    case 36:
    case 38:
    case 39:
      return countDefault(1);
    case 9:
      return countDefault(5000);
    // The direct upgrade number needs a star rating of 0..4. All three zero gives 1 in every
    // field.
    case 15:
      if (d3 < 0 || d3 > 4)
        return false;
      if (d1 == 0 && d2 == 0 && d3 == 0)
        pOut[0] = pOut[1] = pOut[2] = 1;
      return true;
    case 17:
    case 25:
    case 30:
      return true;
    // Zero becomes 1, but a negative value is accepted unchanged.
    case 18:
      if (d1 == 0)
        pOut[0] = 1;
      return true;
    // Any value is kept, negative ones included; the appeal test reads a negative target as an
    // upper bound.
    case 22:
    case 42:
    case 45:
      return true;
    // All zero gives count 1. Model and colour stay 0, which the colour numbers treat as any.
    case 23:
      if (d1 < 0)
        return false;
      if (d1 == 0 && d2 == 0 && d3 == 0)
        pOut[0] = 1;
      return true;
    case 24:
    case 33:
    case 44:
      if (d1 < 0)
        return false;
      if (d1 == 0 && d2 == 0)
        pOut[0] = 1;
      return true;
    // All zero gives one house of any model with appeal 5.
    case 26:
      if (d1 == 0 && d2 == 0 && d3 == 0) {
        pOut[0] = 1;
        pOut[2] = 5;
      }
      return true;
    case 27:
      if (d1 == 0)
        pOut[0] = 5;
      return true;
    // Both zero gives one structure of the building kind.
    case 28:
      if (d1 < 0)
        return false;
      if (d1 == 0 && d2 == 0) {
        pOut[0] = 1;
        pOut[1] = kHouseKindBuilding;
      }
      return true;
    case 37:
      return countDefault(100);
    case 40:
      return countDefault(1);
    case 41:
      return countDefault(2);
    case 43:
      if (d1 == 0)
        pOut[0] = kHouseKindBuilding;
      return true;
    // Numbers that are not base kinds, and the compound ranges already handled above, never reach
    // here except as unknown numbers, which are refused.
    default:
      return false;
  }
}

}  // namespace

// Type 0 answers true before the null check. Values are worked out into a local array first, so a
// refused call returns before Clear and leaves the goal as it was. Only the first GetDataCount
// fields are written, so a kind with one field ignores the file's second and third values.
bool SetUpGoal(int32_t nType, int32_t nData1, int32_t nData2, int32_t nData3, CGoalBase* pGoal) {
  if (nType == 0)
    return true;
  if (pGoal == nullptr)
    return false;
  int32_t anData[3];
  if (!ApplyGoalData(nType, nData1, nData2, nData3, anData))
    return false;
  pGoal->Clear();
  const int32_t nFields = pGoal->GetDataCount();
  if (nFields > 0)
    pGoal->m_nData1 = anData[0];
  if (nFields > 1)
    pGoal->m_nData2 = anData[1];
  if (nFields > 2)
    pGoal->m_nData3 = anData[2];
  return true;
}

// --- Met tests (every comparison inclusive, on signed values) ---

bool CGoalNone::Check() const {
  // The empty kind is never met.
  return false;
}
bool CGoalMoney::Check() const {
  return g_Player.m_nMoney >= m_nData1;
}
bool CGoalHouse::Check() const {
  return CountOwnedModel(m_nData1) >= m_nData2;
}
bool CGoalCount::Check() const {
  return CountOwnedPlotsOfKind(kHouseKindHouse) >= m_nData1;
}
bool CGoalBuy::Check() const {
  return LevelStat(kStatPlotsBoughtIdx) >= m_nData1;
}
bool CGoalSell::Check() const {
  return LevelStat(kStatHousesSoldIdx) >= m_nData1;
}
bool CGoalConstruct::Check() const {
  return LevelStat(kStatConstructionsIdx) >= m_nData1;
}
bool CGoalRent::Check() const {
  return ComputeIdleHouseRent() >= m_nData1;
}
bool CGoalPrime::Check() const {
  return CountMapPlots([](const PlotRecord& p) { return IsPlayersPlot(p) && p.Prime > 0; }) >= m_nData1;
}
bool CGoalInspect::Check() const {
  return LevelStat(kStatInspectionsIdx) >= m_nData1;
}
bool CGoalPermit::Check() const {
  return LevelStat(kStatPermitsBoughtIdx) >= m_nData1;
}
bool CGoalPremier::Check() const {
  return CountPremierHouses(m_nData1) >= m_nData2;
}
bool CGoalDonate::Check() const {
  // Bank plots of every owner are counted, not only the player's.
  return CountMapPlots([](const PlotRecord& p) { return p.House.nModel == kBankModel && p.House.bBankAdvisor; }) >=
         m_nData1;
}
bool CGoalUpgrade::Check() const {
  return CountUpgradedHouses(m_nData2, m_nData3) >= m_nData1;
}
bool CGoalFourStar::Check() const {
  return CountFourStarHouses() >= m_nData1;
}
bool CGoalFull::Check() const {
  // Reads no data: met when no plot is of the lot kind and no plot carries a demolish job.
  return CountPlotsOfKind(kHouseKindLot) == 0 && CountPlotsWithJob(kJobDemolish) == 0;
}
bool CGoalEmpty::Check() const {
  // Lots minus plots with a construct job: 5 lots with 2 being built give 3.
  return CountPlotsOfKind(kHouseKindLot) - CountPlotsWithJob(kJobConstruct) >= m_nData1;
}
bool CGoalWorkers::Check() const {
  return g_Player.m_nWorkers >= m_nData1;
}
bool CGoalDemolish::Check() const {
  return LevelStat(kStatDemolitionsIdx) >= m_nData1;
}
bool CGoalRepair::Check() const {
  return LevelStat(kStatRepairsIdx) >= m_nData1;
}
bool CGoalAppeal::Check() const {
  // The sign of the target picks the direction. A target of 30 is met at appeal 30 or more, -20 at
  // appeal -20 or less, and 0 at appeal 0 or more.
  return m_nData1 >= 0 ? g_nAppeal >= m_nData1 : g_nAppeal <= m_nData1;
}
bool CGoalPaint::Check() const {
  return CountPaintedHouses(m_nData2, m_nData3) >= m_nData1;
}
bool CGoalLandscape::Check() const {
  return CountLandscapedHouses(m_nData2) >= m_nData1;
}
bool CGoalNonNegAppeal::Check() const {
  return CountHousesWithNegativeAppeal() == 0;
}
bool CGoalHouseAppeal::Check() const {
  return CountHousesWithAppeal(m_nData2, m_nData3) >= m_nData1;
}
bool CGoalMinAppeal::Check() const {
  // Met when no house is below the target, so it also holds when there are no houses.
  return CountHousesBelowAppeal(m_nData1) == 0;
}
bool CGoalOwnType::Check() const {
  return CountOwnedPlotsOfKind(m_nData2) >= m_nData1;
}
bool CGoalRestore::Check() const {
  return LevelStat(kStatRestorationsIdx) >= m_nData1;
}
bool CGoalNoRundown::Check() const {
  // Counts rundown houses of any owner; one is enough to fail.
  return CountMapPlots([](const PlotRecord& p) { return p.House.bRundown; }) == 0;
}
bool CGoalFancyShop::Check() const {
  return CountFancyShops(m_nData2) >= m_nData1;
}
bool CGoalHarvest::Check() const {
  return LevelStat(kStatHarvestsIdx) >= m_nData1;
}
bool CGoalReforest::Check() const {
  return LevelStat(kStatReforestationsIdx) >= m_nData1;
}
bool CGoalMaterials::Check() const {
  return g_Player.m_nMaterials >= m_nData1;
}
bool CGoalOwnZonedLots::Check() const {
  return CountMapPlots([](const PlotRecord& p) { return IsPlayersPlot(p) && p.Zoned > 0; }) >= m_nData1;
}
bool CGoalStaging::Check() const {
  return LevelStat(kStatStagingsIdx) >= m_nData1;
}
bool CGoalAppraisal::Check() const {
  // Model 0 means any house and reads the level counter; another model counts the houses of that
  // model.
  if (m_nData2 == 0)
    return LevelStat(kStatAppraisalsIdx) >= m_nData1;
  return CountAppraisedHouses(m_nData2) >= m_nData1;
}
// The maps hold no special structure, so its action level is never reached.
bool CGoalSpecialPlot::Check() const {
  return false;
}
bool CGoalNoModel::Check() const {
  const int32_t nModel = m_nData1;
  // Counts every plot whose house has the model, whoever owns it.
  return CountMapPlots([&](const PlotRecord& p) { return p.House.nModel == nModel; }) == 0;
}
bool CGoalNoType::Check() const {
  return CountPlotsOfKind(m_nData1) == 0;
}
bool CGoalFlip::Check() const {
  // Model 0 reads the total flip counter. A model of 1..kMaxBedrooms indexes m_anMoreCounters
  // directly. Any other model is met only for a wanted count below 1, so model 99 with count 0 is
  // met.
  if (m_nData2 == 0)
    return LevelStat(kStatFlipsIdx) >= m_nData1;
  if (m_nData2 >= 1 && m_nData2 <= kMaxBedrooms)
    return g_LevelStats.m_anMoreCounters[m_nData2] >= m_nData1;
  return m_nData1 < 1;
}
// The power total as the top bar shows it, recomputed from the map.
bool CGoalPower::Check() const {
  return ComputePowerUse() >= m_nData1;
}

// Mirrors the left side of each met test. Kinds without a case answer 0; these include 1, 9 and
// 27, whose tests still compare a figure.
int32_t GetGoalCurrentFigure(const CGoalBase& goal) {
  const int32_t d1 = goal.m_nData1;
  const int32_t d2 = goal.m_nData2;
  const int32_t d3 = goal.m_nData3;
  // GetType answers the base kind, so compound numbers share their base kind's figure.
  switch (goal.GetType()) {
    case 2:
      return CountOwnedModel(d1);
    case 3:
      return CountOwnedPlotsOfKind(kHouseKindHouse);
    case 6:
      return LevelStat(kStatPlotsBoughtIdx);
    case 7:
      return LevelStat(kStatHousesSoldIdx);
    case 8:
      return LevelStat(kStatConstructionsIdx);
    case 10:
      return CountMapPlots([](const PlotRecord& p) { return IsPlayersPlot(p) && p.Prime > 0; });
    case 11:
      return LevelStat(kStatInspectionsIdx);
    case 12:
      return LevelStat(kStatPermitsBoughtIdx);
    case 13:
      return CountPremierHouses(d1);
    case 14:
      return CountMapPlots([](const PlotRecord& p) { return p.House.nModel == kBankModel && p.House.bBankAdvisor; });
    case 15:
      return CountUpgradedHouses(d2, d3);
    case 16:
      return CountFourStarHouses();
    case 18:
      return CountPlotsOfKind(kHouseKindLot) - CountPlotsWithJob(kJobConstruct);
    case 19:
      return g_Player.m_nWorkers;
    case 20:
      return LevelStat(kStatDemolitionsIdx);
    case 21:
      return LevelStat(kStatRepairsIdx);
    case 22:
      return g_nAppeal;
    case 23:
      return CountPaintedHouses(d2, d3);
    case 24:
      return CountLandscapedHouses(d2);
    case 26:
      return CountHousesWithAppeal(d2, d3);
    case 28:
      return CountOwnedPlotsOfKind(d2);
    case 29:
      return LevelStat(kStatRestorationsIdx);
    case 33:
      return CountFancyShops(d2);
    case 35:
      return LevelStat(kStatHarvestsIdx);
    case 36:
      return LevelStat(kStatReforestationsIdx);
    case 37:
      return g_Player.m_nMaterials;
    case 38:
      return CountMapPlots([](const PlotRecord& p) { return IsPlayersPlot(p) && p.Zoned > 0; });
    case 39:
      return LevelStat(kStatStagingsIdx);
    case 40:
      return d2 == 0 ? LevelStat(kStatAppraisalsIdx) : CountAppraisedHouses(d2);
    case 44:
      if (d2 == 0)
        return LevelStat(kStatFlipsIdx);
      // Outside 1..kMaxBedrooms the figure is 0 rather than an array read.
      return d2 >= 1 && d2 <= kMaxBedrooms ? g_LevelStats.m_anMoreCounters[d2] : 0;
    case 45:
      return ComputePowerUse();
    default:
      return 0;
  }
}

// --- The goal editor's fields ---

int32_t GoalEditorControlId(int32_t nBaseId, int32_t nRow, bool bTrigger) {
  // Trigger rows move data number and label ids 2103-2108 up by 9 and list ids 2120-2122 up by 30;
  // other ids stay. Each row after the first adds 100. For example, 2105 in trigger row 3 gives
  // 2114 + 200 = 2314, and 2120 in plain row 2 gives 2220.
  int32_t nId = nBaseId;
  if (bTrigger) {
    if (nBaseId >= 2103 && nBaseId <= 2108)
      nId = nBaseId + 9;
    else if (nBaseId >= 2120 && nBaseId <= 2122)
      nId = nBaseId + 30;
  }
  return nId + 100 * (nRow - 1);
}

namespace {

using F = EGoalEditField;

// Holds one entry for each base kind CreateGoal makes, each with as many rows as that kind's
// GetDataCount. Unused rows keep eField None and a null label. Compound numbers have no entry.
constexpr GoalEditorFields kGoalEditorFields[] = {
    {0, {}},
    {1, {{F::Number, "Money Required:"}}},
    {2, {{F::ModelList, "House Model:"}, {F::Number, "Count Required:"}}},
    {3, {{F::Number, "Houses to own:"}}},
    {6, {{F::Number, "Houses to buy:"}}},
    {7, {{F::Number, "Houses to sell:"}}},
    {8, {{F::Number, "Num to construct:"}}},
    {9, {{F::Number, "Rental income:"}}},
    {10, {{F::Number, "Prime lots to own:"}}},
    {11, {{F::Number, "Inspections:"}}},
    {12, {{F::Number, "Permits:"}}},
    {13, {{F::ModelList, "House Model:"}, {F::Number, "Num to own:"}}},
    {14, {{F::Number, "Num to own:"}}},
    {15, {{F::Number, "Num to own:"}, {F::BedroomList, "House Model:"}, {F::StarList, "Star rating:"}}},
    {16, {{F::Number, "Num to own:"}}},
    {17, {}},
    {18, {{F::Number, "Num empty lots:"}}},
    {19, {{F::Number, "Num workers:"}}},
    {20, {{F::Number, "Num demolishes:"}}},
    {21, {{F::Number, "Num repairs:"}}},
    {22, {{F::SignedNumber, "Total Appeal:"}}},
    {23, {{F::Number, "Num to paint:"}, {F::BedroomAnyList, "House model:"}, {F::ColourList, "Paint color:"}}},
    {24, {{F::Number, "Num to landscape:"}, {F::BedroomAnyList, "House model:"}}},
    {25, {}},
    {26, {{F::Number, "Num houses:"}, {F::BedroomAnyList, "House model:"}, {F::Number, "Appeal:"}}},
    {27, {{F::Number, "Minimum appeal:"}}},
    {28, {{F::Number, "Num structures:"}, {F::StructureKindList, "House model:"}}},
    {29, {{F::Number, "Restorations:"}}},
    {30, {}},
    {33, {{F::Number, "Num to FancyShop:"}, {F::ShopList, "House model:"}}},
    {35, {{F::Number, "Num Harvests:"}}},
    {36, {{F::Number, "Num Reforests:"}}},
    {37, {{F::Number, "Num Materials:"}}},
    {38, {{F::Number, "Num OwnZonedLotss:"}}},
    {39, {{F::Number, "Num Stagings:"}}},
    {40, {{F::Number, "Num Appraisals:"}, {F::BedroomAnyList, "House Model:"}}},
    {41, {{F::ProgressList, "Action Level:"}}},
    {42, {{F::ModelList, "House model:"}}},
    {43, {{F::StructureKindList, "House type:"}}},
    {44, {{F::Number, "Num to Flip:"}, {F::BedroomAnyList, "House model:"}}},
    {45, {{F::SignedNumber, "Total Power:"}}},
};

}  // namespace

// Linear search on the exact number, so a compound number such as 205 answers null; callers must
// pass the base type.
const GoalEditorFields* FindGoalEditorFields(int32_t nType) {
  for (const GoalEditorFields& fields : kGoalEditorFields) {
    if (fields.nType == nType)
      return &fields;
  }
  return nullptr;
}
