// The money side of the map: listings, offers, purchases, the house permit, rent, shop income and interest.
#include "game/world/Sales.h"

#include <algorithm>

#include "game/base/FeatureMgr.h"
#include "game/base/HouseData.h"
#include "game/world/EventMgr.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/PlotTables.h"
#include "game/world/PlotUpdate.h"
#include "game/world/PlotUtils.h"
#include "game/world/SoundCues.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"

namespace {

// ChangePlotOwner writes no owner but these two.
constexpr int32_t kPlayer = 1;
constexpr int32_t kNobody = 0;
// Haggled prices are passed to PercentStep with this step.
constexpr int32_t kPriceStep = 50;
constexpr int32_t kHagglePercentHigh = 85;
constexpr int32_t kHagglePercentLow = 70;
// Doubling is the price for a plot that is not on the market.
constexpr int32_t kDoublePricePercent = 200;
// The market pressure a seller needs before taking a haggled price.
constexpr int32_t kPressureForHigh = 2;
constexpr int32_t kPressureForLow = 4;
constexpr int32_t kPermitServiceModel = 201;
constexpr int32_t kBankModel = 204;
constexpr int32_t kStaffingServiceModel = 206;
// A shop's terms when the table lacks its model.
constexpr int32_t kDefaultProfitBase = 1000;
constexpr int32_t kDefaultProfitPerHouse = 100;
constexpr int32_t kInterestStep = 100;
// A painted or landscaped house earns as though five points more appealing.
constexpr int32_t kPaintAppealBonus = 5;

// A negative plot number marks a record with no plot.
bool IsOnPlot(const PlotRecord* pPlot) {
  return pPlot != nullptr && pPlot->nPlot >= 0;
}

bool IsPlayers(const PlotRecord* pPlot) {
  return IsOnPlot(pPlot) && pPlot->House.nOwner == kPlayer;
}

bool IsOnMarket(const PlotRecord* pPlot) {
  return pPlot->nState == kPlotStateForSale || pPlot->nState == kPlotStateOffer;
}

// Takes the plot off the market: a rundown one back to its rundown state, any other to Normal.
void LeaveMarket(PlotRecord* pPlot) {
  // A rundown plot is set directly, so its idle time is left untouched.
  if (pPlot->House.bRundown) {
    pPlot->nState = kPlotStateRundown;
    pPlot->nTimeInState = 0;
  } else {
    ReturnPlotToNormal(pPlot);
  }
  WorldHost().RequestBarReopen();
}

// A market plot the player may buy at that price.
bool CanBuyMarketPlotAt(const PlotRecord* pPlot, int32_t nPercent) {
  return IsOnPlot(pPlot) && pPlot->House.nOwner != kPlayer && IsOnMarket(pPlot) &&
         g_Player.m_nMoney >= GetPlotPurchasePrice(pPlot, nPercent);
}

// Pays the price first: the plot changes hands only once the money has gone.
bool CompletePurchase(PlotRecord* pPlot, int32_t nPrice) {
  // If the money cannot be spent, the plot and the statistics stay as they were.
  if (!SpendMoney(nPrice)) {
    return false;
  }
  ChangePlotOwner(kPlayer, pPlot);
  CountStat(kStatPlotsBought, 1);
  StartSoldAni(pPlot);
  return true;
}

bool Haggle(PlotRecord* pPlot, int32_t nPercent, int32_t nPressureNeeded) {
  if (!CanBuyMarketPlotAt(pPlot, nPercent)) {
    return false;
  }
  // For example the 85% offer needs a pressure of 2: one other listing of the same model, or two
  // of other models.
  if (CountMarketPressure(pPlot) >= nPressureNeeded) {
    return CompletePurchase(pPlot, GetPlotPurchasePrice(pPlot, nPercent));
  }
  // The seller refuses and takes the plot off the market altogether, rundown or not.
  ReturnPlotToNormal(pPlot);
  WorldHost().RequestBarReopen();
  StartRejectOfferAni(pPlot);
  // The host is told whether the refused offer was the 85% one.
  WorldHost().MarkOfferRefused(nPercent == kHagglePercentHigh);
  return false;
}

int32_t CountHousePlots() {
  int32_t nCount = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const PlotRecord& plot = g_MapMgr.m_Plots[i];
    if (plot.nPlot >= 0 && GetHouseKind(&plot.House) == kHouseKindHouse)
      ++nCount;
  }
  return nCount;
}

// The rent a house or lot will bring once its running job is done.
int32_t GetPlotRentAfterJob(const PlotRecord* pPlot, int32_t nAppealChange) {
  const HouseRecord& house = pPlot->House;
  switch (pPlot->Job.nType) {
    case kJobUpgrade: {
      // An upgrade is priced on a copy of the house with the changed appeal, so the house itself
      // is not touched.
      HouseRecord changed = house;
      changed.nAppeal += nAppealChange;
      return GetHouseNextRent(&changed);
    }
    case kJobConstruct:
      // A construction is priced as the model being built (the job's data) on the lot's appeal
      // plus the change.
      return GetHouseBaseRent(pPlot->Job.nData, pPlot, house.nLotAppeal + nAppealChange);
    case kJobRestore:
      return GetHouseBaseRent(house.nModel, pPlot, house.nLotAppeal + nAppealChange);
    case kJobDemolish:
      return 0;
    case kJobPaint:
    case kJobLandscape:
      // Paint and landscaping add the five-point bonus on top of the pending change.
      return GetHouseRent(&house, nAppealChange + kPaintAppealBonus);
    default:
      return GetHouseRent(&house, nAppealChange);
  }
}

}  // namespace

void ChangePlotOwner(int32_t nOwner, PlotRecord* pPlot) {
  if (!IsOnPlot(pPlot)) {
    return;
  }
  HouseRecord& house = pPlot->House;
  // Any other owner value leaves the owner as it is, but the plot still leaves the market; age and
  // inspection reset only when the owner really changes.
  if (nOwner == kNobody || nOwner == kPlayer) {
    if (house.nOwner != nOwner) {
      house.nAge = 0;
      house.bInspected = false;
    }
    house.nOwner = nOwner;
  }
  LeaveMarket(pPlot);
  // The idle time is zeroed after LeaveMarket, which overrides any part of it that
  // ReturnPlotToNormal kept.
  pPlot->nIdleTime = 0;
  RefreshPlotImage(pPlot);
  // The hold-off counts down in UpdatePlot; the player's plots get none.
  pPlot->nMarketHoldOff = nOwner == kPlayer ? 0 : kMarketHoldOffMs;
}

bool PutPlotForSale(PlotRecord* pPlot) {
  if (!IsPlayers(pPlot)) {
    return false;
  }
  // Listing a plot already listed restarts its time in state, and with it the lapse that
  // UpdatePlot applies.
  pPlot->nState = kPlotStateForSale;
  pPlot->nTimeInState = 0;
  WorldHost().RequestBarReopen();
  return true;
}

bool TakePlotOffSale(PlotRecord* pPlot) {
  if (!IsPlayers(pPlot)) {
    return false;
  }
  // A plot that was not on the market is still sent to Normal or to its rundown state.
  LeaveMarket(pPlot);
  PlayHouseForSaleUnlistSound();
  return true;
}

bool SellPlotToOffer(int32_t nPrice, PlotRecord* pPlot, int32_t nNewOwner) {
  // The price must be positive, and the new owner must be nobody or the player.
  if (!IsPlayers(pPlot) || nPrice <= 0 || (nNewOwner != kNobody && nNewOwner != kPlayer)) {
    return false;
  }
  // The money is added before the plot changes hands.
  AddMoney(nPrice, true);
  ChangePlotOwner(nNewOwner, pPlot);
  StartSoldAni(pPlot);
  CountStat(kStatPlotsSold, 1);
  if (GetHouseKind(&pPlot->House) == kHouseKindHouse) {
    CountStat(kStatHousesSold, 1);
  }
  return true;
}

int32_t GetPlotPurchasePrice(const PlotRecord* pPlot, int32_t nPercent) {
  if (pPlot == nullptr) {
    return 0;
  }
  const int32_t nValue = GetHouseValue(&pPlot->House, 0);
  // At 100% the value is returned as it is; any other percentage goes through PercentStep with the
  // 50 step.
  return nPercent == 100 ? nValue : PercentStep(nValue, nPercent, kPriceStep);
}

bool CanBuyPlot(const PlotRecord* pPlot) {
  return CanBuyMarketPlotAt(pPlot, 100);
}

bool BuyPlot(PlotRecord* pPlot) {
  if (!CanBuyPlot(pPlot)) {
    return false;
  }
  return CompletePurchase(pPlot, GetPlotPurchasePrice(pPlot, 100));
}

bool CanBuyPlotAt85Percent(const PlotRecord* pPlot) {
  return CanBuyMarketPlotAt(pPlot, kHagglePercentHigh);
}

bool BuyPlotAt85Percent(PlotRecord* pPlot) {
  return Haggle(pPlot, kHagglePercentHigh, kPressureForHigh);
}

bool CanBuyPlotAt70Percent(const PlotRecord* pPlot) {
  return CanBuyMarketPlotAt(pPlot, kHagglePercentLow);
}

bool BuyPlotAt70Percent(PlotRecord* pPlot) {
  return Haggle(pPlot, kHagglePercentLow, kPressureForLow);
}

bool CanBuyPlotAtDoublePrice(const PlotRecord* pPlot) {
  // The counterpart of the market purchases: only a plot not listed or offered can be bought at
  // double price.
  return IsOnPlot(pPlot) && pPlot->House.nOwner != kPlayer && !IsOnMarket(pPlot) &&
         g_Player.m_nMoney >= GetPlotPurchasePrice(pPlot, kDoublePricePercent);
}

bool BuyPlotAtDoublePrice(PlotRecord* pPlot) {
  if (!CanBuyPlotAtDoublePrice(pPlot)) {
    return false;
  }
  return CompletePurchase(pPlot, GetPlotPurchasePrice(pPlot, kDoublePricePercent));
}

int32_t CountMarketPressure(const PlotRecord* pPlot) {
  if (pPlot == nullptr) {
    return 0;
  }
  const int32_t nModel = RemapModelID(pPlot->House.nModel);
  int32_t nPressure = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const PlotRecord& other = g_MapMgr.m_Plots[i];
    if (&other == pPlot || other.nPlot < 0 || !IsOnMarket(&other))
      continue;
    // Each other listed plot adds 1, or 2 when it shares the remapped model; for example three
    // others listed, one of the same model, give 4.
    nPressure += RemapModelID(other.House.nModel) == nModel ? 2 : 1;
  }
  return nPressure;
}

bool GetHousePermitCost(const PlotRecord* pPlot, int32_t* pnCost, bool* pbAvailable) {
  const HouseData* pData = pPlot != nullptr ? GetHouseData(pPlot->House.nModel) : nullptr;
  // A missing or undefined model gives false; either output pointer may be null.
  if (pData == nullptr || !IsModelDefined(pPlot->House.nModel)) {
    return false;
  }
  if (pnCost != nullptr) {
    *pnCost = pData->nPermitCost;
  }
  if (pbAvailable != nullptr) {
    *pbAvailable = CountOwnedModel(kPermitServiceModel) > 0;
  }
  return true;
}

bool BuyHousePermit(PlotRecord* pPlot) {
  int32_t nCost = 0;
  bool bAvailable = false;
  // The house must be the player's, have no permit yet, and the permit service must be owned;
  // SpendMoney can still refuse after these checks.
  if (!IsPlayers(pPlot) || GetHouseKind(&pPlot->House) != kHouseKindHouse || pPlot->House.bPermit ||
      !GetHousePermitCost(pPlot, &nCost, &bAvailable) || !bAvailable || g_Player.m_nMoney < nCost) {
    return false;
  }
  if (!SpendMoney(nCost)) {
    return false;
  }
  pPlot->House.bPermit = true;
  CountStat(kStatPermitsBought, 1);
  WorldHost().RequestBarReopen();
  PlayHouseBuyPermitSound();
  return true;
}

int32_t ComputeIdleHouseRent() {
  int32_t nRent = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const PlotRecord& plot = g_MapMgr.m_Plots[i];
    if (plot.nPlot < 0 || plot.House.nOwner != kPlayer || GetHouseKind(&plot.House) != kHouseKindHouse)
      continue;
    // Only houses that are idle or showing mail pay rent now.
    if (plot.nState == kPlotStateIdle || plot.nState == kPlotStateMail)
      nRent += GetHouseRent(&plot.House, 0);
  }
  return nRent;
}

int32_t ComputeRentIncome() {
  int32_t nRent = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const PlotRecord& plot = g_MapMgr.m_Plots[i];
    if (plot.nPlot < 0 || plot.House.nOwner != kPlayer)
      continue;
    // Structures other than houses pay their present rent; every other kind is priced as it will
    // stand after its running job and its neighbours' jobs.
    switch (GetHouseKind(&plot.House)) {
      case kHouseKindBuilding:
      case kHouseKindShop:
      case kHouseKindPark:
      case kHouseKindPower:
      case kHouseKindService:
        nRent += GetHouseRent(&plot.House, 0);
        break;
      default:
        nRent += GetPlotRentAfterJob(&plot, GetPendingAppealChange(&plot));
        break;
    }
  }
  return nRent;
}

int32_t GetShopIncome(int32_t nModel) {
  int32_t nBase = kDefaultProfitBase;
  int32_t nPerHouse = kDefaultProfitPerHouse;
  if (IsModelDefined(nModel)) {
    const HouseData* pData = GetHouseData(nModel);
    nBase = pData->nProfitBase;
    nPerHouse = pData->nProfitPerHouse;
  }
  // Worked in 64 bits so that no table entry can overflow the sum; the result stays within the money's cap.
  int64_t nIncome = int64_t(nBase) + int64_t(nPerHouse) * std::max(CountHousePlots(), 1);
  if (IsModelOwned(kStaffingServiceModel)) {
    nIncome *= 2;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(nIncome, kMinShopIncome, kMaxMoney));
}

int32_t GetBankInterest(bool bAdvisor) {
  const int32_t nListRate = bAdvisor ? g_FeatureMgr.m_nBankAdvisorInterestRate : g_FeatureMgr.m_nBankInterestRate;
  // The player's banks and the bought one share the rate.
  const int32_t nBanks = CountOwnedModel(kBankModel);
  // The rate is split between the owned banks and never falls below 1%; for example a listed 10%
  // with 3 banks gives 3%, and 12,345 in money gives 370, rounded down to 300.
  const int32_t nRate = std::max(nListRate / std::max(nBanks, 1), 1);
  const int32_t nMoney = g_Player.m_nMoney;
  // At 100% the whole balance is returned, without rounding down to the 100 step.
  if (nRate == 100) {
    return nMoney;
  }
  const auto nInterest = static_cast<int64_t>(static_cast<double>(nMoney) * nRate / 100.0);
  return static_cast<int32_t>(std::clamp<int64_t>(nInterest / kInterestStep * kInterestStep, 0, kMaxMoney));
}

bool CollectRent() {
  // Mail plots are paid along with idle ones, but only idle plots play the collection animation.
  AddMoney(ComputeIdleHouseRent(), true);
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    PlotRecord& plot = g_MapMgr.m_Plots[i];
    if (plot.nPlot >= 0 && plot.House.nOwner == kPlayer && GetHouseKind(&plot.House) == kHouseKindHouse &&
        plot.nState == kPlotStateIdle)
      StartCollectRentAni(&plot);
  }
  g_EventMgr.DelayEventsUntil(kRentEventDelayMs);
  // The rent order is reset before the rent timer starts again; the function always reports true.
  g_Player.m_Orders[kOrderRent] = TimedOrder{};
  CountStat(kStatRentCollections, 1);
  g_Player.StartRentTimer();
  return true;
}
