// The statistics records and their saved form.
#include "game/base/GameStats.h"

#include <algorithm>
#include <cstring>

#include "Src/core/KivFileBytes.h"

// Constant-initialised (all zero): nothing runs before main.
constinit CGameStats g_GameStats{};
constinit CGameStats g_LevelStats{};
constinit CGameStats g_AwardStats{};

namespace {
constexpr int32_t kMaxStoredStat = 1000000000;
}  // namespace

void ClearStats(CGameStats* pStats) {
  if (pStats != nullptr)
    *pStats = CGameStats{};
}

uint8_t* WriteStatsRecord(uint8_t* pCursor, const CGameStats* pStats) {
  if (pCursor == nullptr || pStats == nullptr)
    return nullptr;
  for (int32_t n : pStats->m_anCounters)
    pCursor = Kiv_PutI32(pCursor, n);
  std::memcpy(pCursor, pStats->m_abArea, kGameStatsAreaSize);
  pCursor += kGameStatsAreaSize;
  for (int32_t n : pStats->m_anMoreCounters)
    pCursor = Kiv_PutI32(pCursor, n);
  return pCursor;
}

const uint8_t* ReadStatsRecord(const uint8_t* pCursor, CGameStats* pStats) {
  if (pCursor == nullptr || pStats == nullptr)
    return nullptr;
  // Counters from a file are held far from the type's ends: the game adds to them as it runs.
  for (int32_t& n : pStats->m_anCounters) {
    n = std::clamp(Kiv_GetI32(pCursor), -kMaxStoredStat, kMaxStoredStat);
    pCursor += 4;
  }
  std::memcpy(pStats->m_abArea, pCursor, kGameStatsAreaSize);
  pCursor += kGameStatsAreaSize;
  for (int32_t& n : pStats->m_anMoreCounters) {
    n = std::clamp(Kiv_GetI32(pCursor), -kMaxStoredStat, kMaxStoredStat);
    pCursor += 4;
  }
  return pCursor;
}
