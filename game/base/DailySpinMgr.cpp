// The daily reward wheel.
#include "game/base/DailySpinMgr.h"

#include <cJSON.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "online/LeanplumMgr.h"
#include "platform/os/SystemInfo.h"

constinit CDailySpinMgr g_DailySpinMgr;

int32_t GetNumAppRuns() {
  return g_DailySpinMgr.m_nStartCount;
}

namespace {

// World points by streak level (rows) and wheel sector (columns).
constexpr int32_t kRewards[3][12] = {
    {50, 60, 80, 30, 50, 10, 100, 40, 50, 70, 90, 20},
    {125, 150, 200, 75, 125, 25, 250, 100, 125, 175, 225, 50},
    {250, 300, 400, 150, 250, 50, 500, 200, 250, 350, 450, 100},
};
// Keeps the sector below 12: 359.9 truncates to 359, and 359 / 30 is sector 11.
constexpr float kMaxWheelAngle = 359.9f;
constexpr int32_t kSectorDegrees = 30;

// Rounds toward negative infinity, where C++ division rounds toward zero. For FloorDiv(-1, 4), q
// starts at 0; the remainder is nonzero and the signs differ, so q becomes -1.
int32_t FloorDiv(int32_t a, int32_t b) {
  int32_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return q;
}

// Writes little-endian whatever the host's byte order; GetLe32 reads it back the same way.
void PutLe32(uint8_t* p, uint32_t n) {
  for (int i = 0; i < 4; ++i)
    p[i] = uint8_t(n >> (8 * i));
}

int32_t GetLe32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

}  // namespace

int32_t DayNumber(int32_t nYear, int32_t nMonth, int32_t nDay) {
  // Years start in March, so January and February count as months 10 and 11 of the year before. A
  // leap day therefore falls at the end of its year.
  const int32_t y = nMonth <= 2 ? nYear - 1 : nYear;
  const int32_t m = ((nMonth + 9) % 12 + 12) % 12;
  // (153 * m + 2) / 5 gives the days before month m of that year; April (m = 1) gives 31. Tracing
  // 28 February 2023 and 1 March 2023 gives numbers one apart.
  return 365 * y + FloorDiv(y, 4) + FloorDiv(153 * m + 2, 5) + nDay - 719471;
}

void CDailySpinMgr::StartUp(const uint8_t* pRecord, size_t nSize) {
  const plat::LocalDate date = plat::GetLocalDate();
  m_nToday = DayNumber(date.nYear, date.nMonth, date.nDay);
  // A null, short or older-version record is ignored, and the fields keep their current values.
  if (pRecord != nullptr && nSize >= kDailySpinRecordSize && GetLe32(pRecord + 4) >= kDailySpinRecordVersion) {
    m_nLastLoginDay = GetLe32(pRecord + 12);
    m_nLastSpinDay = GetLe32(pRecord + 16);
    m_nLoginStreak = GetLe32(pRecord + 20);
    m_nStartCount = GetLe32(pRecord + 24);
  }
  if (m_nStartCount < INT32_MAX)
    ++m_nStartCount;
  m_bDirty = true;
  // A second start on the same day changes nothing here. Otherwise, with last login day 1000 and
  // streak 4, day 1001 makes the streak 5 and day 1003 makes it 1. The INT32_MAX test keeps the +
  // 1 from overflowing.
  if (m_nToday != m_nLastLoginDay) {
    // The day after the last login continues the streak; any other day (a gap, or a clock set back) restarts it.
    if (m_nLastLoginDay != INT32_MAX && m_nToday == m_nLastLoginDay + 1)
      m_nLoginStreak = m_nLoginStreak < INT32_MAX ? m_nLoginStreak + 1 : m_nLoginStreak;
    else
      m_nLoginStreak = 1;
    m_nLastLoginDay = m_nToday;
  }
}

bool CDailySpinMgr::ShouldOfferSpin() const {
  // This is also false while the clock reads before the last spin day, so a clock set back offers
  // nothing until that day is passed.
  if (m_nLastSpinDay >= m_nToday)
    return false;
  // The first run offers the wheel only when the Leanplum variable allows it.
  if (m_nStartCount > 1)
    return true;
  return g_LeanplumMgr.GetVarBool("DailySpin/ShowOnFirstRun");
}

int32_t CDailySpinMgr::GetStreakLevel() const {
  // Streaks 1 and 2 give level 1, 3 to 6 give level 2, and 7 or more give level 3. A streak of 0
  // also gives level 1.
  if (m_nLoginStreak >= 7)
    return 3;
  return m_nLoginStreak >= 3 ? 2 : 1;
}

int32_t GetDailySpinReward(float fAngle) {
  // A NaN angle counts as 0.
  const float fClamped = fAngle >= 0.0f ? std::min(fAngle, kMaxWheelAngle) : 0.0f;
  // For example, 95.5 degrees truncates to 95, which is sector 3, worth 30 points at streak level
  // 1.
  const int32_t nSector = std::clamp(static_cast<int32_t>(fClamped) / kSectorDegrees, 0, 11);
  const int32_t nReward = kRewards[g_DailySpinMgr.GetStreakLevel() - 1][nSector];
  return std::clamp(nReward, 5, 2500);
}

void TrackDailySpinEvent(int32_t nWorldPointsWon) {
  // The spin day is recorded and marked for saving before the event is built, so the spin counts
  // even when the object cannot be created.
  g_DailySpinMgr.m_nLastSpinDay = g_DailySpinMgr.m_nToday;
  g_DailySpinMgr.m_bDirty = true;
  cJSON* pParams = cJSON_CreateObject();
  if (pParams == nullptr)
    return;
  cJSON_AddNumberToObject(pParams, "BonusLevel", g_DailySpinMgr.GetStreakLevel());
  cJSON_AddNumberToObject(pParams, "DailyLoginStreak", g_DailySpinMgr.m_nLoginStreak);
  cJSON_AddNumberToObject(pParams, "WorldPointsWon", nWorldPointsWon);
  if (char* pszText = cJSON_PrintUnformatted(pParams)) {
    g_LeanplumMgr.TrackEventWithParams("DailySpin", pszText);
    cJSON_free(pszText);
  }
  cJSON_Delete(pParams);
}

uint8_t* SaveDailySpinRecord(uint8_t* pBlock, size_t nSize) {
  if (pBlock == nullptr || nSize < kDailySpinRecordSize)
    return nullptr;
  // Zeroing first leaves the unused bytes 8 to 11 and 28 to 47 at zero.
  std::memset(pBlock, 0, kDailySpinRecordSize);
  PutLe32(pBlock + 0, kDailySpinRecordSize);
  PutLe32(pBlock + 4, kDailySpinRecordVersion);
  PutLe32(pBlock + 12, uint32_t(g_DailySpinMgr.m_nLastLoginDay));
  PutLe32(pBlock + 16, uint32_t(g_DailySpinMgr.m_nLastSpinDay));
  PutLe32(pBlock + 20, uint32_t(g_DailySpinMgr.m_nLoginStreak));
  PutLe32(pBlock + 24, uint32_t(g_DailySpinMgr.m_nStartCount));
  return pBlock + kDailySpinRecordSize;
}
