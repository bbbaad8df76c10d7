// The level's events: the four countdowns, their tries and the sale order.
#include "game/world/EventMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Src/core/KivIntRange.h"
#include "Src/core/KivRandom.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameStats.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/InputRecorder.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotStates.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"
#include "platform/os/Clock.h"
#include "platform/os/Random.h"

CEventMgr g_EventMgr;

namespace {

constexpr int32_t kPowerService = 207;
constexpr int32_t kTutorialSaleModel = 1;
constexpr int32_t kBarMenuOffer = 18;
// Statistics words of the event counts (game, level and award records alike).
constexpr int32_t kStatDamages = 7;
constexpr int32_t kStatPowerBreakdowns = 18;

constexpr uint32_t kSaleFirstCountdownMs = 12000;
constexpr uint32_t kOfferFirstCountdownMs = 1000;
// A listing waits this long in its state before a buyer comes; the tutorial's second and third levels wait
// for their tips.
constexpr uint32_t kOfferMinListedMs = 5000;
constexpr uint32_t kTutorialLevel2OfferMinMs = 25000;
constexpr uint32_t kTutorialLevel3OfferMinMs = 6000;
// The sale order's minimum times in state; the longer one when only prime plots or run-down houses are left.
constexpr uint32_t kSaleMinIdleMs = 15000;
constexpr uint32_t kSaleMinIdleFallbackMs = 25000;
constexpr int64_t kPowerStepSecs = 90;
// The part of the net worth above which a house of the market needs the money to buy it.
constexpr int64_t kAffordableNetWorthPercent = 33;
constexpr float kAffordableMoneyShare = 0.65f;
constexpr float kAffordableRundownMoneyShare = 0.45f;
constexpr int32_t kOfferMinPercent = 60;
constexpr int32_t kOfferRounding = 500;
constexpr const char* kPrivatePartyDefault = "A private party";

bool IsTutorial() {
  return CLevelMgr::IsTrackOneTownOne();
}

bool IsUnlocked(int32_t nUnlockLevel) {
  return g_nCurrentLevel >= nUnlockLevel;
}

uint32_t SecsToMs(int64_t nSecs) {
  return static_cast<uint32_t>(std::clamp<int64_t>(nSecs * 1000, 0, UINT32_MAX));
}

bool IsPastLevelSecs(int32_t nSecs) {
  return int64_t{g_nLevelElapsedMs} >= int64_t{nSecs} * 1000;
}

int32_t PowerBreakdowns() {
  return std::max(0, g_LevelStats.m_anCounters[kStatPowerBreakdowns]);
}

// Each breakdown of the level puts the next one 90 seconds further off.
uint32_t PowerCountdownMs() {
  return SecsToMs(int64_t{PowerBreakdowns()} * kPowerStepSecs + g_LevelMgr.GetDamageGameIntervalSecs());
}

bool IsPowerServiceOwned() {
  return CountOwnedModel(kPowerService) > 0;
}

void CountEventStat(int32_t nWord) {
  for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
    ++pStats->m_anCounters[nWord];
}

void SetEventState(PlotRecord* pPlot, int32_t nState) {
  pPlot->nState = nState;
  pPlot->nTimeInState = 0;
  WorldHost().RequestBarReopen();
}

// The damage try's last steps: a damage category, the Damaged state and the count.
bool DamageHouse(PlotRecord* pPlot) {
  if (pPlot == nullptr || pPlot->House.nDamageCategory != 0 || !PickHouseDamage(&pPlot->House))
    return false;
  SetEventState(pPlot, kPlotStateDamaged);
  CountEventStat(kStatDamages);
  return true;
}

bool BreakDownPlant(PlotRecord* pPlot, bool bCount) {
  if (pPlot == nullptr)
    return false;
  SetEventState(pPlot, kPlotStatePowerBroken);
  if (bCount)
    CountEventStat(kStatPowerBreakdowns);
  return true;
}

bool MakeOffer(bool bWaitListed) {
  PlotRecord* pPlot = PickLongestForSalePlot();
  if (pPlot == nullptr)
    return false;
  if (bWaitListed) {
    uint32_t nMinMs = kOfferMinListedMs;
    if (IsTutorial() && g_nCurrentLevel == 2)
      nMinMs = kTutorialLevel2OfferMinMs;
    else if (IsTutorial() && g_nCurrentLevel == 3)
      nMinMs = kTutorialLevel3OfferMinMs;
    if (pPlot->nTimeInState < nMinMs)
      return false;
  }
  pPlot->House.nOfferPrice = ComputeOfferPrice(pPlot);
  pPlot->House.nOfferOwner = 0;
  SetEventState(pPlot, kPlotStateOffer);
  if (GetSelectedPlot() == pPlot)
    WorldHost().RequestBarMenu(kBarMenuOffer, false);
  return true;
}

bool IsUnownedPrimePlot(const PlotRecord& plot) {
  return plot.nPlot >= 0 && plot.House.nOwner == 0 && plot.Prime > 0;
}

bool IsUnownedRundownHouse(const PlotRecord& plot) {
  return plot.nPlot >= 0 && plot.House.nOwner == 0 && plot.House.bRundown &&
         GetHouseKind(&plot.House) == kHouseKindHouse;
}

// Whether the plot's bar menu offers a Buy while nobody's listing stands on it: a lot's (an undefined model opens
// one too), a house's and a tree lot's do; a park's, a shop's, a building's, a plant's and a service's have none.
bool HasBuyOnTheMarket(const PlotRecord* pPlot) {
  switch (GetHouseKind(&pPlot->House)) {
    case kHouseKindNone:
    case kHouseKindLot:
    case kHouseKindHouse:
    case kHouseKindTree:
      return true;
    default:
      return false;
  }
}

bool AnyPlot(bool (*pTest)(const PlotRecord&)) {
  for (int32_t i = 0; i < std::clamp(g_MapMgr.m_nPlots, 0, kMaxPlots); ++i) {
    if (pTest(g_Plots[i]))
      return true;
  }
  return false;
}

// Counts down by the frame time; at 0 the try runs and the countdown reloads. True when the event happened.
bool Tick(EventTimer& timer, uint32_t nFrameMs, bool (CEventMgr::*pTry)(), CEventMgr* pMgr, uint32_t nReloadMs,
          uint32_t nRetryMs) {
  timer.nCountdown = timer.nCountdown > nFrameMs ? timer.nCountdown - nFrameMs : 0;
  if (timer.nCountdown != 0)
    return false;
  if (!(pMgr->*pTry)()) {
    timer.nCountdown = nRetryMs;
    return false;
  }
  timer.nLastTime = g_GameTime;
  timer.nCountdown = nReloadMs;
  return true;
}

uint8_t* PutInt(uint8_t* p, uint32_t nValue) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(nValue >> (8 * i));
  return p + 4;
}

const uint8_t* GetInt(const uint8_t* p, uint32_t* pnValue) {
  *pnValue = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  return p + 4;
}

}  // namespace

void CEventMgr::Clear() {
  const int32_t nDrawPos = m_nDrawPos;
  *this = CEventMgr{};
  m_nDrawPos = nDrawPos;
}

void CEventMgr::Reset() {
  Clear();
  m_Damage.nCountdown = SecsToMs(g_LevelMgr.GetDamageGameIntervalSecs());

  // The same level always lists its houses in the same order, whatever ran before it.
  plat::SeedRandom(static_cast<uint32_t>(g_LevelMgr.GetLevelSeed()));
  const int32_t nPlots = std::min(g_MapMgr.m_nPlots, kMaxPlots);
  auto pPicker = std::make_unique<KivRandomPicker>();
  if (nPlots > 0 && InitRandomPicker(pPicker.get(), 0, nPlots - 1)) {
    for (int32_t i = 0; i < nPlots; ++i)
      m_SaleOrder[i] = PickRandomUnused(pPicker.get(), 0, false);
  }
  ResetRandomDeck(pPicker.get());
  m_Sale.nCountdown = kSaleFirstCountdownMs;

  m_Offer.nCountdown = kOfferFirstCountdownMs;
  m_Power.nCountdown = PowerCountdownMs();

  // Damage categories and the tutorial's picks vary from play to play.
  plat::SeedRandom(g_InputRecorder.ClockSeed());
}

int32_t CEventMgr::Update() {
  if (g_nPlaySubState != kPlaySubPlaying || WorldHost().AreRequiredGoalsMet())
    return 0;
  const bool bTutorial = IsTutorial();
  if (!bTutorial) {
    // A rent collection is its own event; nothing else comes in the seconds before it.
    const TimedOrder& rent = g_Player.m_Orders[kOrderRent];
    if (rent.nElapsed >= rent.nDuration || rent.nDuration - rent.nElapsed < kRentQuietMs)
      return 1;
  }
  const uint32_t nFrameMs = static_cast<uint32_t>(std::max(0, g_FrameDelta));
  const uint32_t nDamageMs = SecsToMs(g_LevelMgr.GetDamageGameIntervalSecs());

  // Once an event has fired, the ticks left in the frame stand still: lowering the countdowns just raised to
  // the spacing would let the next event come a frame early.
  bool bFired = false;
  if (!bTutorial && !AnySpriteOfKinds7501To7504())
    bFired = Tick(m_Damage, nFrameMs, &CEventMgr::TryDamageHouse, this, nDamageMs, kDamageRetryMs);
  if (!bFired && !bTutorial)
    bFired = Tick(m_Sale, nFrameMs, &CEventMgr::TryPutHouseUpForSale, this, kSaleReloadMs, kSaleRetryMs);
  if (!bFired)
    bFired = Tick(m_Offer, nFrameMs, &CEventMgr::TryMakeOffer, this, kOfferReloadMs, kOfferRetryMs);
  if (!bFired && !bTutorial) {
    bFired = Tick(m_Power, nFrameMs, &CEventMgr::TryPowerBreakdown, this, 0, kPowerRetryMs);
    // The reload counts the breakdown that just happened, so it is worked out after the try.
    if (bFired)
      m_Power.nCountdown = PowerCountdownMs();
  }
  if (bFired)
    DelayEventsUntil(kEventSpacingMs);
  return 1;
}

void CEventMgr::DelayEventsUntil(uint32_t nMs) {
  for (EventTimer* pTimer : {&m_Damage, &m_Sale, &m_Offer, &m_Power})
    pTimer->nCountdown = std::max(pTimer->nCountdown, nMs);
}

bool CEventMgr::TryDamageHouse() {
  if (IsTutorial() || !IsUnlocked(g_FeatureMgr.m_nUnlockLevelsDamage) ||
      !IsPastLevelSecs(g_LevelMgr.GetDamageFirstTimeSecs()))
    return false;
  return DamageHouse(PickHouseForDamage());
}

bool CEventMgr::TryPutHouseUpForSale() {
  if (!IsPastLevelSecs(g_LevelMgr.GetSellFirstTimeSecs()))
    return false;
  PlotRecord* pPlot = DrawSaleCandidate(kSaleMinIdleMs);
  if (pPlot == nullptr && (AnyPlot(IsUnownedPrimePlot) || AnyPlot(IsUnownedRundownHouse)))
    pPlot = DrawSaleCandidate(kSaleMinIdleFallbackMs);
  if (pPlot == nullptr)
    return false;
  SetEventState(pPlot, kPlotStateForSale);
  return true;
}

bool CEventMgr::TryMakeOffer() {
  return MakeOffer(true);
}

bool CEventMgr::TryPowerBreakdown() {
  if (IsTutorial() || !IsUnlocked(g_FeatureMgr.m_nUnlockLevelsPowerBreakdowns) || IsPowerServiceOwned() ||
      !IsPastLevelSecs(g_LevelMgr.GetDamageFirstTimeSecs()))
    return false;
  return BreakDownPlant(PickPowerPlantForBreakdown(), true);
}

PlotRecord* CEventMgr::DrawSaleCandidate(uint32_t nMinMs) {
  if (IsTutorial())
    return PickPlot(kTutorialSaleModel, 0, kPlotStateIdle);
  // A map without plots has no order to draw from.
  const int32_t nPlots = std::min(g_MapMgr.m_nPlots, kMaxPlots);
  if (nPlots <= 0)
    return nullptr;
  if (m_nDrawPos < 0 || m_nDrawPos >= nPlots)
    m_nDrawPos = 0;
  const int32_t nEntry = m_SaleOrder[m_nDrawPos];
  if (++m_nDrawPos >= nPlots)
    m_nDrawPos = 0;
  // A saved game may carry an order entry, or a plot order, that this map does not have.
  if (nEntry < 0 || nEntry >= kMaxPlots)
    return nullptr;
  const int32_t nIndex = g_MapMgr.m_PlotOrder[nEntry];
  if (nIndex < 0 || nIndex >= nPlots || g_Plots[nIndex].nPlot < 0)
    return nullptr;
  PlotRecord* pPlot = &g_Plots[nIndex];
  return CanPutPlotUpForSale(pPlot, nMinMs) ? pPlot : nullptr;
}

bool CEventMgr::DamageRandomHouse() {
  if (WorldHost().AreRequiredGoalsMet())
    return false;
  return DamageHouse(PickHouseForCompoundDamage());
}

bool CEventMgr::ForceDamageHouse() {
  if (WorldHost().AreRequiredGoalsMet())
    return false;
  return DamageHouse(PickHouseForDamageOrOldest());
}

bool CEventMgr::ForcePowerBreakdown() {
  if (WorldHost().AreRequiredGoalsMet() || IsPowerServiceOwned())
    return false;
  return BreakDownPlant(PickPowerPlantOrOldest(), false);
}

bool CEventMgr::ForceOffer() {
  return MakeOffer(false);
}

bool CEventMgr::PutRandomHouseUpForSale() {
  for (int32_t i = 0; i < kMaxPlots; ++i) {
    PlotRecord* pPlot = DrawSaleCandidate(0);
    // The staged sale shows a house: its arrows and the flip button are a house's, not a lot's.
    if (pPlot != nullptr && GetHouseKind(&pPlot->House) == kHouseKindHouse) {
      SetEventState(pPlot, kPlotStateForSale);
      return true;
    }
  }
  return false;
}

uint8_t* CEventMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kEventBlockSize)
    return nullptr;
  p = PutInt(p, m_Damage.nLastTime);
  p = PutInt(p, m_Damage.nCountdown);
  p = PutInt(p, m_Sale.nLastTime);
  p = PutInt(p, m_Sale.nCountdown);
  p = PutInt(p, static_cast<uint32_t>(m_nDrawPos));
  for (int32_t nEntry : m_SaleOrder)
    p = PutInt(p, static_cast<uint32_t>(nEntry));
  p = PutInt(p, m_Offer.nLastTime);
  p = PutInt(p, m_Offer.nCountdown);
  p = PutInt(p, m_Power.nLastTime);
  p = PutInt(p, m_Power.nCountdown);
  return p;
}

const uint8_t* CEventMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kEventBlockSize)
    return nullptr;
  // Out-of-range positions and entries are kept as they are: a draw from them finds no plot.
  uint32_t nValue = 0;
  p = GetInt(p, &m_Damage.nLastTime);
  p = GetInt(p, &m_Damage.nCountdown);
  p = GetInt(p, &m_Sale.nLastTime);
  p = GetInt(p, &m_Sale.nCountdown);
  p = GetInt(p, &nValue);
  m_nDrawPos = static_cast<int32_t>(nValue);
  for (int32_t& nEntry : m_SaleOrder) {
    p = GetInt(p, &nValue);
    nEntry = static_cast<int32_t>(nValue);
  }
  p = GetInt(p, &m_Offer.nLastTime);
  p = GetInt(p, &m_Offer.nCountdown);
  p = GetInt(p, &m_Power.nLastTime);
  p = GetInt(p, &m_Power.nCountdown);
  return p;
}

void ResetRandomDeck(KivRandomPicker* pPicker) {
  if (pPicker != nullptr)
    std::memset(pPicker, 0, sizeof(*pPicker));
}

int32_t ComputeOfferPrice(const PlotRecord* pPlot) {
  if (pPlot == nullptr)
    return 0;
  const int32_t nValue = GetHouseValue(&pPlot->House, 0);
  if (pPlot->House.bAppraised)
    return nValue;
  const int32_t nSame = std::max(0, CountPlotsForSale(pPlot->House.nModel) - 1);
  const int32_t nOther = std::max(0, std::max(0, CountPlotsInState(kPlotStateForSale) - 1) - nSame);
  // Every other listing of the same model takes 10 points off, every other listing 5.
  const int32_t nPercent = std::max(kOfferMinPercent, ((10 - nSame) * 2 - nOther) * 5);
  if (nPercent == 100)
    return nValue;
  const int64_t nPrice = static_cast<int64_t>(static_cast<double>(nValue) * nPercent / 100.0);
  const int64_t nRounded = nPrice - ((nPrice % kOfferRounding) + kOfferRounding) % kOfferRounding;
  return Kiv_ClampToInt32(nRounded);
}

bool GetPrivatePartyName(char* pszBuffer, int32_t nOwner) {
  if (pszBuffer == nullptr || nOwner != 0)
    return false;
  if (GetLocalizedText("", pszBuffer, kPrivatePartyNameSize, "KIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY") == 0 ||
      pszBuffer[0] == '\0')
    std::snprintf(pszBuffer, kPrivatePartyNameSize, "%s", kPrivatePartyDefault);
  return true;
}

bool CanPutPlotUpForSale(const PlotRecord* pPlot, uint32_t nMinMs) {
  if (pPlot == nullptr || pPlot->House.nOwner != 0 || !HasBuyOnTheMarket(pPlot))
    return false;
  if ((pPlot->nState != kPlotStateIdle && pPlot->nState != kPlotStateRundown) || pPlot->nMarketHoldOff != 0 ||
      pPlot->nTimeInState < nMinMs)
    return false;

  // A house worth a third of the player's net worth or more only comes up when the player could pay it.
  const int32_t nValue = GetHouseValue(&pPlot->House, 0);
  const float fShare = pPlot->nState == kPlotStateRundown ? kAffordableRundownMoneyShare : kAffordableMoneyShare;
  const int64_t nThreshold = int64_t{ComputeNetWorth()} * kAffordableNetWorthPercent / 100;
  // The share is a float constant widened to double, so 300,000 x 0.65f is 194,999.99...
  const double fNeeded = std::trunc(static_cast<double>(nValue) * static_cast<double>(fShare));
  if (nValue >= nThreshold && pPlot->Prime <= 0 && static_cast<double>(g_Player.m_nMoney) < fNeeded)
    return false;

  const int32_t nPercent = pPlot->NoSaleTimePercent;
  if (nPercent >= 100)
    return true;
  if (nPercent <= 0)
    return false;
  return static_cast<uint32_t>(nPercent) >= GetLevelTimeLeftPercent();
}

uint32_t GetLevelTimeLeftPercent() {
  const int64_t nTotalMs = int64_t{g_LevelMgr.m_nLevelTimeSecs1Star} * 1000;
  if (nTotalMs <= 0)
    return 0;
  return static_cast<uint32_t>(uint64_t{g_nLevelRemainingMs} * 100 / static_cast<uint64_t>(nTotalMs));
}
