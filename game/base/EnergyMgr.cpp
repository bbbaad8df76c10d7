// Energy and its regeneration timer.
#include "game/base/EnergyMgr.h"

#include <algorithm>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivTime.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameUtils.h"

// Constant-initialised: nothing runs before main.
constinit CEnergyMgr g_EnergyMgr;

namespace {

int64_t Now() {
  return static_cast<int64_t>(GetSystemTimeSeconds());
}

}  // namespace

// The maximum is at least 1 even when the table gives 0 or less. Energy starts full, so the
// StartRegenTimer call returns at once and the timer stays stopped after Init.
bool CEnergyMgr::Init() {
  m_nMaxEnergy = std::max(g_FeatureMgr.m_nEnergyMax, 1);
  m_nEnergy = m_nMaxEnergy;
  m_nRegenStart = 0;
  m_nNextRegen = 0;
  StartRegenTimer();
  return true;
}

// Assigning a value-initialised object resets every field, m_bDirty included, to its default.
void CEnergyMgr::Term() {
  *this = CEnergyMgr{};
}

// The sum is taken in 64 bits so that a large n cannot overflow before the clamp. Example: energy
// 3, maximum 5, n 4 gives 7, which is held at 5 and stops a running timer. A negative n never
// starts the timer.
void CEnergyMgr::AddEnergy(int32_t n) {
  const int64_t nSum = static_cast<int64_t>(m_nEnergy) + n;
  m_nEnergy = static_cast<int32_t>(std::clamp<int64_t>(nSum, 0, m_nMaxEnergy));
  if (m_nEnergy >= m_nMaxEnergy && IsRegenTimerRunning())
    StopRegenTimer();
  m_bDirty = true;
}

// Only the lower bound is enforced here. StartRegenTimer ignores the call while the timer already
// runs, so spending during a running period keeps its schedule.
void CEnergyMgr::SpendEnergy(int32_t n) {
  const int64_t nLeft = static_cast<int64_t>(m_nEnergy) - n;
  m_nEnergy = static_cast<int32_t>(std::clamp<int64_t>(nLeft, 0, INT32_MAX));
  if (n > 0)
    StartRegenTimer();
  m_bDirty = true;
}

void CEnergyMgr::StartRegenTimer() {
  if (m_nEnergy >= m_nMaxEnergy || IsRegenTimerRunning())
    return;
  const int64_t nNow = Now();
  m_nRegenStart = nNow;
  // The first regeneration is due one full period from now. Example: 30 minutes gives now + 1800
  // seconds.
  m_nNextRegen = nNow + static_cast<int64_t>(g_FeatureMgr.m_nEnergyRegenDurationInMinutes) * 60;
  m_bDirty = true;
}

void CEnergyMgr::StopRegenTimer() {
  if (!IsRegenTimerRunning())
    return;
  // Both fields at 0 is what IsRegenTimerRunning reads as stopped.
  m_nRegenStart = 0;
  m_nNextRegen = 0;
  m_bDirty = true;
}

// Example: period 600 s, amount 1, maximum 5, next regeneration due at T, and now is T+1300.
// Completed is 1300/600+1 = 3 and the fill limit is 5, so 3 are taken. The start moves to T+1200,
// the next regeneration to T+1800, and the call returns 3.
int32_t CEnergyMgr::CollectRegeneratedEnergy() {
  if (!IsRegenTimerRunning()) {
    if (m_nEnergy >= m_nMaxEnergy)
      return 0;
    // A freshly started timer is due a full period ahead, so the check further down returns 0 on
    // this call.
    StartRegenTimer();
    if (!IsRegenTimerRunning())
      return 0;
  }
  if (m_nEnergy >= m_nMaxEnergy) {
    StopRegenTimer();
    return 0;
  }
  const int64_t nNow = Now();
  if (nNow < m_nRegenStart) {
    // The clock went back: count again from the new time.
    StopRegenTimer();
    StartRegenTimer();
    return 0;
  }
  const int64_t nPeriod = static_cast<int64_t>(g_FeatureMgr.m_nEnergyRegenDurationInMinutes) * 60;
  const int64_t nAmount = g_FeatureMgr.m_nEnergyRegenAmount;
  // Without a period or an amount nothing ever regenerates (a period of 0 would never advance the timer).
  if (m_nMaxEnergy <= 0 || nPeriod <= 0 || nAmount <= 0 || m_nNextRegen > nNow)
    return 0;
  // The periods completed since the last one, counted at once, so a long absence costs one step; no more
  // of them are taken than it needs to fill the bar.
  const int64_t nCompleted = (nNow - m_nNextRegen) / nPeriod + 1;
  // This is a ceiling division over the whole maximum, not the current shortfall: maximum 5 and
  // amount 2 give 3. The caller's AddEnergy clamps any excess.
  const int64_t nToFill = (m_nMaxEnergy + nAmount - 1) / nAmount;
  const int64_t nTaken = std::min(nCompleted, nToFill);
  // The start becomes the moment the last taken period ended, so time past it carries over into
  // the next period.
  m_nRegenStart = m_nNextRegen + (nTaken - 1) * nPeriod;
  m_nNextRegen += nTaken * nPeriod;
  m_bDirty = true;
  return static_cast<int32_t>(std::min<int64_t>(nTaken * nAmount, m_nMaxEnergy));
}

int32_t CEnergyMgr::GetEnergy() {
  const int32_t n = CollectRegeneratedEnergy();
  if (n > 0) {
    AddEnergy(n);
    if (m_nEnergy >= m_nMaxEnergy)
      StopRegenTimer();
  }
  return m_nEnergy;
}

// The whole record is zeroed first, so the gaps between fields are written as zeros. The times are
// stored as their unsigned 64-bit bit patterns.
uint8_t* CEnergyMgr::SaveRecord(uint8_t* pBlock, size_t nSize) const {
  if (pBlock == nullptr || nSize < kEnergyRecordSize)
    return nullptr;
  std::fill_n(pBlock, kEnergyRecordSize, uint8_t{0});
  Kiv_PutI32(pBlock + 0, static_cast<int32_t>(kEnergyRecordSize));
  Kiv_PutI32(pBlock + 4, kEnergyRecordVersion);
  Kiv_PutI32(pBlock + 12, m_nEnergy);
  Kiv_PutI32(pBlock + 16, m_nMaxEnergy);
  Kiv_PutU64(pBlock + 24, static_cast<uint64_t>(m_nRegenStart));
  Kiv_PutU64(pBlock + 32, static_cast<uint64_t>(m_nNextRegen));
  return pBlock + kEnergyRecordSize;
}

const uint8_t* CEnergyMgr::LoadRecord(const uint8_t* pBlock, size_t nSize) {
  if (pBlock == nullptr)
    return nullptr;
  if (nSize < kEnergyRecordSize) {
    LogPrintf("CEnergyMgr::LoadRecord() - record cut short (%u bytes)\n", static_cast<unsigned>(nSize));
    return nullptr;
  }
  // A record older than the current version resets to the Init state (full energy, timer stopped)
  // but is still consumed. The size field at offset 0 is not checked.
  if (Kiv_GetI32(pBlock + 4) < kEnergyRecordVersion) {
    Init();
    return pBlock + kEnergyRecordSize;
  }
  m_nRegenStart = static_cast<int64_t>(Kiv_GetU64(pBlock + 24));
  m_nNextRegen = static_cast<int64_t>(Kiv_GetU64(pBlock + 32));
  // Times before 1601 cannot be written by this program; such a timer counts as stopped.
  if (m_nRegenStart < 0 || m_nNextRegen < 0)
    m_nRegenStart = m_nNextRegen = 0;
  // The saved maximum is ignored; the current table decides. Example: maximum 20, replay cost 5,
  // saved energy 3 becomes 5, while a saved 0 stays 0.
  m_nMaxEnergy = std::max(g_FeatureMgr.m_nEnergyMax, 1);
  m_nEnergy = std::clamp(Kiv_GetI32(pBlock + 12), 0, m_nMaxEnergy);
  const int32_t nReplayCost = std::min(g_FeatureMgr.m_nEnergyCostForReplayLevel, m_nMaxEnergy);
  if (m_nEnergy > 0 && m_nEnergy < nReplayCost)
    m_nEnergy = nReplayCost;
  return pBlock + kEnergyRecordSize;
}
