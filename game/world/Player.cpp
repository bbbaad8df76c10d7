// The player's resources and timed orders.
#include "game/world/Player.h"

#include <algorithm>
#include <cstdint>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivLog.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/InputRecorder.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/Sales.h"
#include "game/world/WorldHost.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

constinit CPlayer g_Player;

namespace {

// Each entry is {price, amount, seconds}. Example: 50000 buys 1 worker delivered in 5 s.
constexpr OrderTerms kWorkerOrders[] = {
    {50000, 1, 5},
    {90000, 2, 7},
    {120000, 3, 10},
};

// Material kinds 0-5 in the same {price, amount, seconds} form. Example: 10000 buys 100 materials
// in 4 s.
constexpr OrderTerms kMaterialOrders[] = {
    {10000, 100, 4}, {22500, 250, 5}, {40000, 500, 6}, {75000, 1000, 7}, {150000, 2500, 8}, {250000, 5000, 9},
};

constexpr int32_t kPlayingSubState = 2;
// Services that halve an order: model 200 for workers; model 201 or 19 for materials.
constexpr int32_t kWorkerServiceModel = 200;
constexpr int32_t kMaterialServiceModel = 201;
constexpr int32_t kMaterialYardModel = 19;
constexpr int32_t kTutorialMaterialSecsWithTips = 7;
constexpr int32_t kTutorialMaterialSecs = 4;
// In cheat mode the space key runs the orders this many frames more per frame.
constexpr uint32_t kCheatSpaceExtraFrames = 7;

// The open bar menus that show a resource themselves, so its delivery needs no splash.
bool IsResourceMenuOpen(int32_t nSlot) {
  // Only the listed menu types count for each slot; the rent slot and any other slot never match.
  const int32_t nType = WorldHost().GetOpenBarMenuType();
  switch (nSlot) {
    case kOrderWorkers:
      return nType == 2 || nType == 6;
    case kOrderMaterials:
      return nType == 3 || nType == 7;
    case kOrderTechs:
      return nType == 33 || nType == 34;
    default:
      return false;
  }
}

// The techs have no tab of their own: their record stays empty and nothing shows over it.
constexpr int32_t kBarTabTechs = 4;

int32_t SlotTab(int32_t nSlot) {
  switch (nSlot) {
    case kOrderWorkers:
      return kBarTabWorkers;
    case kOrderMaterials:
      return kBarTabMaterials;
    default:
      return kBarTabTechs;
  }
}

// What may be added under a cap: nothing at or above it, never a negative amount.
int32_t RoomUnder(int32_t nValue, int32_t nCap, int32_t nAmount) {
  // Example: value 95, cap 99, amount 10 gives 4. A value already at or above the cap, or an
  // amount of 0 or less, gives 0.
  if (nAmount <= 0 || nValue >= nCap) {
    return 0;
  }
  return std::min(nAmount, nCap - nValue);
}

int32_t AddWorkersCapped(int32_t nCount) {
  const int32_t nAdded = RoomUnder(g_Player.m_nWorkers, kMaxWorkers, nCount);
  g_Player.m_nWorkers += nAdded;
  CountStat(kStatWorkersEarned, nAdded);
  return nAdded;
}

bool IsTutorialWithTips() {
  return CLevelMgr::IsTrackOneTownOne() && WorldHost().IsTutorial();
}

bool IsSpaceHeld() {
  return Game_IsKeyHeld(plat::VK_SPACE);
}

void ClearOrder(TimedOrder* pOrder) {
  *pOrder = TimedOrder{};
}

// Delivery goes through the capped adders, so an order that no longer fits brings only what the
// cap leaves. The slot is cleared last, after the sound.
void DeliverOrder(int32_t nSlot) {
  TimedOrder& order = g_Player.m_Orders[nSlot];
  switch (nSlot) {
    case kOrderWorkers:
      AddWorkersCapped(order.nAmount);
      break;
    case kOrderMaterials:
      AddMaterials(order.nAmount);
      break;
    default:
      g_Player.AddTechs(order.nAmount);
      break;
  }
  if (!IsResourceMenuOpen(nSlot)) {
    // The splash goes where the header stands on the screen; the record holds it in the tab picture.
    WorldHost().FlashBarTab(SlotTab(nSlot));
  }
  WorldHost().PlayBarResGetDoneSound();
  ClearOrder(&order);
}

void StartOrder(TimedOrder* pOrder, int32_t nAmount, int32_t nSeconds) {
  pOrder->bActive = true;
  pOrder->nAmount = nAmount;
  pOrder->nElapsed = 0;
  // A negative seconds value gives a duration of 0, so the order finishes on the next playing
  // Update.
  pOrder->nDuration = static_cast<uint32_t>(std::max(nSeconds, 0)) * 1000u;
}

// Integer halving rounds down. Example: 5 s becomes 2 s and 7 s becomes 3 s.
int32_t HalfSeconds(int32_t nSeconds) {
  return nSeconds * 50 / 100;
}

}  // namespace

void CountStat(int32_t nWord, int32_t nAmount) {
  if (nWord < 0 || nWord >= kGameStatsCounters || nAmount == 0) {
    return;
  }
  // The same amount goes into each of the three statistics records.
  for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats}) {
    pStats->m_anCounters[nWord] += nAmount;
  }
}

bool GetWorkerOrderTerms(int32_t nKind, OrderTerms* pTerms) {
  if (nKind < 0 || nKind >= static_cast<int32_t>(std::size(kWorkerOrders)) || pTerms == nullptr) {
    return false;
  }
  *pTerms = kWorkerOrders[nKind];
  return true;
}

bool GetMaterialOrderTerms(int32_t nKind, OrderTerms* pTerms) {
  if (nKind < 0 || nKind >= static_cast<int32_t>(std::size(kMaterialOrders)) || pTerms == nullptr) {
    return false;
  }
  *pTerms = kMaterialOrders[nKind];
  return true;
}

bool GetEffectiveWorkerOrderTerms(int32_t nKind, OrderTerms* pTerms) {
  if (!GetWorkerOrderTerms(nKind, pTerms)) {
    return false;
  }
  if (IsModelOwnedIdle(kWorkerServiceModel)) {
    pTerms->nPrice /= 2;
    pTerms->nSeconds = HalfSeconds(pTerms->nSeconds);
  }
  return true;
}

bool GetEffectiveMaterialOrderTerms(int32_t nKind, OrderTerms* pTerms) {
  if (!GetMaterialOrderTerms(nKind, pTerms)) {
    return false;
  }
  // Either of the two models halves the material order, and both together halve it only once.
  if (IsModelOwnedIdle(kMaterialServiceModel) || IsModelOwnedIdle(kMaterialYardModel)) {
    pTerms->nPrice /= 2;
    pTerms->nSeconds = HalfSeconds(pTerms->nSeconds);
  }
  // This runs after the halving, so on track one, town one the tutorial seconds replace any halved
  // time while the halved price stays.
  if (CLevelMgr::IsTrackOneTownOne()) {
    pTerms->nSeconds = WorldHost().IsTutorial() ? kTutorialMaterialSecsWithTips : kTutorialMaterialSecs;
  }
  return true;
}

int32_t CPlayer::GetFreeWorkers() const {
  return std::max(m_nWorkers - CountBusyWorkers(1), 0);
}

bool CPlayer::CanOrderWorkers(int32_t nKind) const {
  OrderTerms terms;
  if (m_Orders[kOrderWorkers].bActive || !GetEffectiveWorkerOrderTerms(nKind, &terms)) {
    return false;
  }
  // The cap check covers only what is held now. Delivery adds through the capped adder again,
  // because workers can change while the order runs.
  return m_nWorkers + terms.nAmount <= kMaxWorkers && m_nMoney >= terms.nPrice;
}

bool CPlayer::OrderWorkers(int32_t nKind) {
  OrderTerms terms;
  // The terms are read a second time because CanOrderWorkers keeps its own copy to itself.
  if (!CanOrderWorkers(nKind) || !GetEffectiveWorkerOrderTerms(nKind, &terms)) {
    return false;
  }
  StartOrder(&m_Orders[kOrderWorkers], terms.nAmount, terms.nSeconds);
  SpendMoney(terms.nPrice);
  return true;
}

bool CPlayer::CanOrderMaterials(int32_t nKind) const {
  OrderTerms terms;
  if (m_Orders[kOrderMaterials].bActive || !GetEffectiveMaterialOrderTerms(nKind, &terms)) {
    return false;
  }
  return m_nMaterials + terms.nAmount <= kMaxMaterials && m_nMoney >= terms.nPrice;
}

bool CPlayer::OrderMaterials(int32_t nKind) {
  OrderTerms terms;
  if (!CanOrderMaterials(nKind) || !GetEffectiveMaterialOrderTerms(nKind, &terms)) {
    return false;
  }
  StartOrder(&m_Orders[kOrderMaterials], terms.nAmount, terms.nSeconds);
  SpendMoney(terms.nPrice);
  return true;
}

bool CPlayer::StartRentTimer() {
  // The lesson's first rent comes quickly, to show the meter at work; the rents after it come as in any level, so
  // the money keeps coming in as the mayor says it does while the lesson goes on.
  uint32_t nDuration = kRentCycleMs;
  if (IsTutorialWithTips() && g_LevelStats.m_anCounters[kStatRentCollections] == 0) {
    nDuration = kTutorialRentCycleMs;
  }
  TimedOrder& rent = m_Orders[kOrderRent];
  rent.bActive = true;
  rent.nAmount = 0;
  rent.nElapsed = 0;
  rent.nDuration = nDuration;
  return true;
}

int32_t CPlayer::AddTechs(int32_t nCount) {
  const int32_t nAdded = RoomUnder(m_nTechs, kMaxTechs, nCount);
  m_nTechs += nAdded;
  CountStat(kStatTechsEarned, nAdded);
  return nAdded;
}

void CPlayer::Update() {
  // The rent cycle is armed before the early return, so it can start in any sub-state outside the
  // tutorial with tips.
  const bool bPlaying = g_nPlaySubState == kPlayingSubState;
  // On the tutorial levels with tips the tips arm the cycle themselves.
  if (!IsTutorialWithTips() && !m_Orders[kOrderRent].bActive && bPlaying) {
    StartRentTimer();
  }
  if (!bPlaying) {
    return;
  }
  uint32_t nStep = static_cast<uint32_t>(std::max(g_FrameDelta, 0));
  if (g_bCheatMode && IsSpaceHeld()) {
    // Cheat mode with space held multiplies the step by 8. Example: a 16 ms frame advances the
    // orders by 128 ms.
    nStep += kCheatSpaceExtraFrames * nStep;
  }
  bool bFinished = false;
  for (int32_t nSlot = 0; nSlot < kPlayerOrderSlots; ++nSlot) {
    TimedOrder& order = m_Orders[nSlot];
    if (!order.bActive) {
      continue;
    }
    if (order.nElapsed < order.nDuration) {
      // The addition saturates at UINT32_MAX instead of wrapping back to a small elapsed time.
      order.nElapsed = order.nElapsed + std::min(nStep, UINT32_MAX - order.nElapsed);
    }
    if (order.nElapsed < order.nDuration) {
      continue;
    }
    bFinished = true;
    // This file does not clear the rent slot here; CollectRent handles what happens to it next.
    if (nSlot == kOrderRent) {
      CollectRent();
    } else {
      DeliverOrder(nSlot);
    }
  }
  // The bar is asked to reopen once per frame, however many orders finished in it.
  if (bFinished) {
    WorldHost().RequestBarReopen();
  }
}

void CPlayer::Reset() {
  for (TimedOrder& order : m_Orders) {
    ClearOrder(&order);
  }
  Clear();
}

void CPlayer::Clear() {
  m_nMoney = 0;
  m_nWorkers = 0;
  m_nMaterials = 0;
  m_nTechs = 0;
  for (TimedOrder& order : m_Orders) {
    ClearOrder(&order);
  }
}

uint8_t* CPlayer::Save(uint8_t* p, const uint8_t* pEnd) const {
  // 80 bytes: 4 resources of 4 bytes, then 4 orders of 16 bytes each. The order fields are written
  // as active, amount, duration, elapsed, which is not the order they have in the struct.
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kPlayerBlockSize) {
    return nullptr;
  }
  p = Kiv_PutI32(p, m_nMoney);
  p = Kiv_PutI32(p, m_nWorkers);
  p = Kiv_PutI32(p, m_nMaterials);
  p = Kiv_PutI32(p, m_nTechs);
  for (const TimedOrder& order : m_Orders) {
    p = Kiv_PutI32(p, order.bActive ? 1 : 0);
    p = Kiv_PutI32(p, order.nAmount);
    p = Kiv_PutU32(p, order.nDuration);
    p = Kiv_PutU32(p, order.nElapsed);
  }
  return p;
}

const uint8_t* CPlayer::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kPlayerBlockSize) {
    g_Log.Printf("CPlayer::Load() - the block is short\n");
    return nullptr;
  }
  // A stored value above INT32_MAX reads as negative and clamps to 0. Every resource is clamped to
  // its own range.
  const auto clampInt = [](const uint8_t* q, int32_t nCap) {
    return std::clamp(static_cast<int32_t>(Kiv_GetU32(q)), 0, nCap);
  };
  m_nMoney = clampInt(p, kMaxMoney);
  m_nWorkers = clampInt(p + 4, kMaxWorkers);
  m_nMaterials = clampInt(p + 8, kMaxMaterials);
  m_nTechs = clampInt(p + 12, kMaxTechs);
  // An order brings at most what its resource holds; the rent cycle brings nothing.
  constexpr int32_t kAmountCaps[kPlayerOrderSlots] = {0, kMaxWorkers, kMaxMaterials, kMaxTechs};
  const uint8_t* q = p + 16;
  for (int32_t nSlot = 0; nSlot < kPlayerOrderSlots; ++nSlot) {
    TimedOrder& order = m_Orders[nSlot];
    order.bActive = Kiv_GetU32(q) != 0;
    order.nAmount = clampInt(q + 4, kAmountCaps[nSlot]);
    order.nDuration = Kiv_GetU32(q + 8);
    order.nElapsed = Kiv_GetU32(q + 12);
    q += 16;
  }
  // Nothing is written to the object until the size check has passed, so a refused load leaves
  // everything as it was.
  return p + kPlayerBlockSize;
}

bool SpendMaterials(int32_t nAmount) {
  if (nAmount < 0 || g_Player.m_nMaterials < nAmount) {
    return false;
  }
  g_Player.m_nMaterials -= nAmount;
  return true;
}

int32_t AddMaterials(int32_t nAmount) {
  const int32_t nAdded = RoomUnder(g_Player.m_nMaterials, kMaxMaterials, nAmount);
  g_Player.m_nMaterials += nAdded;
  CountStat(kStatMaterialsEarned, nAdded);
  return nAdded;
}

void SpendWorkers(int32_t nCount) {
  // A negative count is treated as 0, and the result never drops below 0.
  g_Player.m_nWorkers = std::max(g_Player.m_nWorkers - std::max(nCount, 0), 0);
}

void SpendTechs(int32_t nCount) {
  g_Player.m_nTechs = std::max(g_Player.m_nTechs - std::max(nCount, 0), 0);
}

int32_t AddMoneyCapped(int32_t nAmount) {
  const int32_t nAdded = RoomUnder(g_Player.m_nMoney, kMaxMoney, nAmount);
  g_Player.m_nMoney += nAdded;
  CountStat(kStatMoneyEarned, nAdded);
  return nAdded;
}

float ComputePercent(const TimedOrder* pOrder) {
  if (pOrder == nullptr || pOrder->nElapsed >= pOrder->nDuration) {
    return 100.0f;
  }
  if (pOrder->nElapsed == 0) {
    return 0.0f;
  }
  // Example: 7500 ms elapsed of 15000 gives 50. A null order or a finished one gives 100.
  return static_cast<float>(static_cast<double>(pOrder->nElapsed) * 100.0 / pOrder->nDuration);
}

void AddMoney(int32_t nAmount, bool bWorldEarnings) {
  // What the cap leaves no room for is not counted anywhere.
  const int32_t nAdded = AddMoneyCapped(nAmount);
  // Only what the money cap actually took in is passed to the world earnings.
  if (bWorldEarnings && nAdded > 0)
    AddWorldEarnings(nAdded);
}

bool SpendMoney(int32_t nAmount) {
  if (nAmount < 0 || g_Player.m_nMoney < nAmount)
    return false;
  g_Player.m_nMoney -= nAmount;
  // Only spending that succeeds is counted in the spent totals.
  CountStat(kStatMoneySpent, nAmount);
  return true;
}
