// The level's events: the four countdowns, their tries and the sale order.
#include "game/management/EventMgr.h"

#include <cstring>
#include <string>

#include "Src/core/KivRandom.h"
#include "game/standins/LevelEvents.h"

CEventMgr g_EventMgr;

// Clear resets every member by assigning a default-constructed CEventMgr, but m_nDrawPos is saved
// first and written back, so the draw position survives every Clear and every Reset.
void CEventMgr::Clear() {
  const int32_t nDrawPos = m_nDrawPos;
  *this = CEventMgr{};
  m_nDrawPos = nDrawPos;
}

// Reset does no more than Clear, so it also keeps m_nDrawPos.
void CEventMgr::Reset() {
  Clear();
}

int32_t CEventMgr::Update() {
  return 0;
}

// Appends the call as text to g_LevelEventCalls, for example nMs 1500 adds "DelayEventsUntil
// 1500".
void CEventMgr::DelayEventsUntil(uint32_t nMs) {
  g_LevelEventCalls.push_back("DelayEventsUntil " + std::to_string(nMs));
}

bool CEventMgr::TryDamageHouse() {
  return false;
}
bool CEventMgr::TryPutHouseUpForSale() {
  return false;
}
bool CEventMgr::TryMakeOffer() {
  return false;
}
bool CEventMgr::TryPowerBreakdown() {
  return false;
}
PlotRecord* CEventMgr::DrawSaleCandidate(uint32_t) {
  return nullptr;
}
bool CEventMgr::DamageRandomHouse() {
  return false;
}
bool CEventMgr::ForceDamageHouse() {
  return false;
}
bool CEventMgr::ForcePowerBreakdown() {
  return false;
}
bool CEventMgr::ForceOffer() {
  return false;
}
bool CEventMgr::PutRandomHouseUpForSale() {
  return false;
}
uint8_t* CEventMgr::Save(uint8_t*, const uint8_t*) const {
  return nullptr;
}
const uint8_t* CEventMgr::Load(const uint8_t*, const uint8_t*) {
  return nullptr;
}

// Sets every byte of the picker to zero; a null picker is ignored.
void ResetRandomDeck(KivRandomPicker* pPicker) {
  if (pPicker != nullptr)
    std::memset(pPicker, 0, sizeof(*pPicker));
}
int32_t ComputeOfferPrice(const PlotRecord*) {
  return 0;
}
bool GetPrivatePartyName(char*, int32_t) {
  return false;
}
bool CanPutPlotUpForSale(const PlotRecord*, uint32_t) {
  return false;
}
uint32_t GetLevelTimeLeftPercent() {
  return 0;
}
