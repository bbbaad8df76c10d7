// The statistics record: counters of what the player did, kept for the whole game, the current level and
// the awards, and carried in the saved game.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kGameStatsCounters = 35;
inline constexpr size_t kGameStatsAreaSize = 512;
inline constexpr int32_t kGameStatsMoreCounters = 8;
inline constexpr size_t kGameStatsRecordSize = kGameStatsCounters * 4 + kGameStatsAreaSize + kGameStatsMoreCounters * 4;

struct CGameStats {
  int32_t m_anCounters[kGameStatsCounters];
  uint8_t m_abArea[kGameStatsAreaSize];
  int32_t m_anMoreCounters[kGameStatsMoreCounters];
};
static_assert(kGameStatsRecordSize == 684);

extern CGameStats g_GameStats;
extern CGameStats g_LevelStats;
extern CGameStats g_AwardStats;

void ClearStats(CGameStats* pStats);
// The 684-byte record at the cursor, field by field; the cursor after it, or null for a null cursor.
uint8_t* WriteStatsRecord(uint8_t* pCursor, const CGameStats* pStats);
const uint8_t* ReadStatsRecord(const uint8_t* pCursor, CGameStats* pStats);
