// The statistics records and their saved form.
#include "game/management/GameStats.h"

#include <cstring>

#include "Src/core/KivFileBytes.h"

// Constant-initialised (all zero): nothing runs before main.
constinit CGameStats g_GameStats{};
// g_LevelStats and g_AwardStats share the layout of g_GameStats and start zeroed in the same way.
constinit CGameStats g_LevelStats{};
constinit CGameStats g_AwardStats{};

void ClearStats(CGameStats* pStats) {
  // A null pointer is ignored; otherwise every field returns to its default value.
  if (pStats != nullptr)
    *pStats = CGameStats{};
}

// Writes m_anCounters, then the raw bytes of m_abArea, then m_anMoreCounters, and returns the
// cursor just past the record. ReadStatsRecord reads them in the same order, so the two must
// change together. No end bound is taken, so the caller must supply enough room.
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
  for (int32_t& n : pStats->m_anCounters) {
    n = Kiv_GetI32(pCursor);
    // Kiv_GetI32 only reads, so the cursor moves four bytes by hand after each counter.
    pCursor += 4;
  }
  std::memcpy(pStats->m_abArea, pCursor, kGameStatsAreaSize);
  pCursor += kGameStatsAreaSize;
  for (int32_t& n : pStats->m_anMoreCounters) {
    n = Kiv_GetI32(pCursor);
    pCursor += 4;
  }
  return pCursor;
}
