// Best times of the replay tracks.
#include "game/base/BestTimesMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Src/runtime/KivStartup.h"
#include "game/base/GameIni.h"
#include "game/base/PlayRun.h"

constinit CBestTimesMgr g_BestTimesMgr;

namespace {

struct Connection {
  int32_t nTable;
  int32_t nLevels;
};
// The replay tracks and how many of their levels are read at start-up.
constexpr Connection kConnections[] = {{2, 30}, {3, 15}, {4, 15}, {5, 6}};

// Builds the section and key for one level. For example, track 3 and level 7 give
// "BestTimesForTrack3" and "Level007". The callers' buffers must hold the 32 and 16 characters
// passed to snprintf.
void Names(int32_t nSectionTrack, int32_t nLevel, char* pszSection, char* pszKey) {
  std::snprintf(pszSection, 32, "BestTimesForTrack%i", nSectionTrack);
  std::snprintf(pszKey, 16, "Level%03i", nLevel);
}

// Only tracks 2 to 5, the tracks in kConnections, count for queries, clearing and submitting.
// GetTime itself accepts any table index.
bool IsReplayTrack(int32_t nTrack) {
  return nTrack >= 2 && nTrack <= 5;
}

}  // namespace

void CBestTimesMgr::Load() {
  // Reset disconnects every table first, so tables outside kConnections stay unconnected and keep
  // "no time" everywhere.
  Reset();
  for (const Connection& c : kConnections) {
    Table& table = m_aTables[c.nTable];
    std::snprintf(table.m_szPath, sizeof(table.m_szPath), "%s", g_sIniFile);
    table.m_nSectionTrack = c.nTable;
    ReadTable(c.nTable, c.nLevels);
  }
}

void CBestTimesMgr::ReadTable(int32_t nTable, int32_t nLevels) {
  if (nTable < 0 || nTable >= kBestTimesTables)
    return;
  Table& table = m_aTables[nTable];
  if (table.m_szPath[0] == '\0' || table.m_nSectionTrack <= 0)
    return;
  const CGameIniFile ini(table.m_szPath);
  // Level 0 is never read and the last index read is 79. For example, 30 levels reads Level001 to
  // Level030.
  const int32_t nLast = std::min(nLevels, kBestTimesLevels - 1);
  for (int32_t nLevel = 1; nLevel <= nLast; ++nLevel) {
    char szSection[32], szKey[16];
    Names(table.m_nSectionTrack, nLevel, szSection, szKey);
    // A time outside 0..99:59:59 in the file is no time.
    const int32_t nTime = ini.GetInt(szSection, szKey, kNoBestTime);
    table.m_anTimes[nLevel] = nTime >= 0 && nTime <= kNoBestTime ? nTime : kNoBestTime;
  }
}

bool CBestTimesMgr::WriteTime(int32_t nTable, int32_t nLevel) {
  if (nTable < 0 || nTable >= kBestTimesTables || nLevel < 0 || nLevel >= kBestTimesLevels)
    return false;
  const Table& table = m_aTables[nTable];
  if (table.m_szPath[0] == '\0' || table.m_nSectionTrack <= 0)
    return false;
  char szSection[32], szKey[16];
  Names(table.m_nSectionTrack, nLevel, szSection, szKey);
  // The file is opened afresh for each write rather than kept from the read.
  CGameIniFile ini(table.m_szPath);
  // Save runs only when SetInt succeeded.
  return ini.SetInt(szSection, szKey, table.m_anTimes[nLevel]) && ini.Save();
}

int32_t CBestTimesMgr::GetTime(int32_t nTrack, int32_t nLevel) const {
  if (nTrack < 0 || nTrack >= kBestTimesTables || nLevel < 0 || nLevel >= kBestTimesLevels)
    return kNoBestTime;
  return m_aTables[nTrack].m_anTimes[nLevel];
}

bool CBestTimesMgr::HasBestTime(int32_t nTrack, int32_t nLevel) const {
  return IsReplayTrack(nTrack) && nLevel >= 0 && nLevel < kBestTimesLevels && GetTime(nTrack, nLevel) < kNoBestTime;
}

bool CBestTimesMgr::HasBestTime(int32_t nTrack) const {
  return HasBestTime(nTrack, g_nCurrentLevel);
}

void CBestTimesMgr::ClearBestTime() {
  if (!IsReplayTrack(g_Track) || g_nCurrentLevel < 0 || g_nCurrentLevel >= kBestTimesLevels)
    return;
  // The time is reset in memory first, so WriteTime stores kNoBestTime for this level.
  m_aTables[g_Track].m_anTimes[g_nCurrentLevel] = kNoBestTime;
  WriteTime(g_Track, g_nCurrentLevel);
}

bool CBestTimesMgr::SubmitWinTime(int32_t nTrack, int32_t nLevel, uint32_t nElapsedMs) {
  if (!IsReplayTrack(nTrack) || nLevel < 0 || nLevel >= kBestTimesLevels)
    return false;
  // The time is truncated to whole seconds. 61,999 ms gives 61, which beats a stored 62 but not a
  // stored 61.
  const uint32_t nSeconds = nElapsedMs / 1000;
  int32_t& nStored = m_aTables[nTrack].m_anTimes[nLevel];
  // An equal time is no new best. A stored kNoBestTime of 359,999 is beaten by any win under
  // 99:59:59.
  if (nStored < 0 || nSeconds >= static_cast<uint32_t>(nStored))
    return false;
  nStored = static_cast<int32_t>(nSeconds);
  WriteTime(nTrack, nLevel);
  return true;
}
