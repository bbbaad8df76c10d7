// The daily reward wheel: day numbers, the login streak, the reward for a wheel angle, the analytics event
// of a spin and the record kept in the profile file.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kDailySpinRecordSize = 48;
inline constexpr int32_t kDailySpinRecordVersion = 100;

class CDailySpinMgr {
public:
  // The start-up rule: today from the local date, the saved numbers when the record is usable (null: no
  // profile), one more start, and the streak grown, kept or restarted.
  void StartUp(const uint8_t* pRecord, size_t nSize);
  // Whether the title screen offers the wheel.
  bool ShouldOfferSpin() const;
  // 1, 2 or 3 by the login streak.
  int32_t GetStreakLevel() const;

  int32_t m_nLastLoginDay = 0;
  int32_t m_nLastSpinDay = 0;
  int32_t m_nLoginStreak = 0;
  int32_t m_nStartCount = 0;
  int32_t m_nToday = 0;
  bool m_bDirty = false;
};

extern CDailySpinMgr g_DailySpinMgr;

// The number of program runs, as the daily-spin record counts them (this run included once started).
int32_t GetNumAppRuns();

// A running day count without the century rule (floor divisions); only differences between days matter.
int32_t DayNumber(int32_t nYear, int32_t nMonth, int32_t nDay);
// World points for the angle at which the wheel stopped (degrees).
int32_t GetDailySpinReward(float fAngle);
// Today's spin is used; sends the "DailySpin" event.
void TrackDailySpinEvent(int32_t nWorldPointsWon);
// The 48-byte record; null when the block is shorter, else the position after it.
uint8_t* SaveDailySpinRecord(uint8_t* pBlock, size_t nSize);
