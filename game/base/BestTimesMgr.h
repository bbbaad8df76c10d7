// The player's fastest winning times of the replay tracks, kept in the settings file.
#pragma once

#include <cstdint>

inline constexpr int32_t kBestTimesTables = 9;
inline constexpr int32_t kBestTimesLevels = 80;
inline constexpr int32_t kBestTimesPathSize = 260;
// 99:59:59, "no time".
inline constexpr int32_t kNoBestTime = 359999;

class CBestTimesMgr {
public:
  struct Table {
    int32_t m_anTimes[kBestTimesLevels];  // whole seconds, by level
    char m_szPath[kBestTimesPathSize];    // the settings file; empty: not connected
    int32_t m_nSectionTrack;              // the number in "BestTimesForTrack%i"; 0: not connected
  };

  constexpr CBestTimesMgr() : m_aTables{} { Reset(); }

  // Every time "none", every table disconnected.
  constexpr void Reset() {
    for (Table& table : m_aTables) {
      for (int32_t& nTime : table.m_anTimes)
        nTime = kNoBestTime;
      table.m_szPath[0] = '\0';
      table.m_nSectionTrack = 0;
    }
  }
  // Connects tracks 2..5 to the settings file (g_sIniFile) and reads their times.
  void Load();
  // Reads levels 1..min(n, 79) of a connected table.
  void ReadTable(int32_t nTable, int32_t nLevels);
  // Writes one level's time; false when the table is not connected or the level is above 79.
  bool WriteTime(int32_t nTable, int32_t nLevel);
  // For the current level (or the given one), whether the track has a stored time.
  bool HasBestTime(int32_t nTrack) const;
  bool HasBestTime(int32_t nTrack, int32_t nLevel) const;
  // The current track's and level's time back to "none", written.
  void ClearBestTime();
  // A won level's time: stores and writes it when it beats the stored one. True for a new best time.
  bool SubmitWinTime(int32_t nTrack, int32_t nLevel, uint32_t nElapsedMs);

  int32_t GetTime(int32_t nTrack, int32_t nLevel) const;

  Table m_aTables[kBestTimesTables];
};

extern CBestTimesMgr g_BestTimesMgr;
