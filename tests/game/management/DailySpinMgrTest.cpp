// Day numbers, the login streak across starts, the wheel's rewards, the spin event and the saved record.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/management/GameTestFixture.h"

namespace {

// The date override has to be a captureless lambda, so it reads the static s_Date. SetDate
// re-installs it each time the date changes.
class DailySpinTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    SetDate(2026, 12, 14);
  }
  static void SetDate(int32_t nYear, int32_t nMonth, int32_t nDay) {
    s_Date = {nYear, nMonth, nDay};
    plat::SystemInfoOverrides overrides;
    overrides.pfnGetLocalDate = [] { return s_Date; };
    plat::SetSystemInfoOverrides(overrides);
  }
  // A start with the record saved by the previous one, as the profile file would hand it over.
  void StartWithSavedRecord() {
    // Saving the current state and starting a default-constructed manager from those bytes acts
    // like a restart that goes through the profile file.
    uint8_t record[kDailySpinRecordSize];
    ASSERT_NE(SaveDailySpinRecord(record, sizeof(record)), nullptr);
    g_DailySpinMgr = CDailySpinMgr{};
    g_DailySpinMgr.StartUp(record, sizeof(record));
  }
  static inline plat::LocalDate s_Date;
};

// Spans cover leap February in 2000 and 2024, a non-leap February in 2025, a 30-day month, and the
// year's end.
TEST(DayNumberTest, ConsecutiveDaysDifferByOneAcrossMonthAndYearEnds) {
  EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 29), 1);
  EXPECT_EQ(DayNumber(2024, 3, 1) - DayNumber(2024, 2, 29), 1);
  EXPECT_EQ(DayNumber(2027, 1, 1) - DayNumber(2026, 12, 31), 1);
  EXPECT_EQ(DayNumber(2026, 5, 1) - DayNumber(2026, 4, 30), 1);
  EXPECT_EQ(DayNumber(2025, 3, 1) - DayNumber(2025, 2, 28), 1);
}

// Streak trace: Dec 14 first start gives 1. Same day stays 1. Dec 31 after a gap goes back to 1.
// Jan 1 is the next day, so 2. The clock back to Dec 31 gives 1. The start count rises on every
// one of the five starts.
TEST_F(DailySpinTest, StreakGrowsOnTheNextDayAndRestartsOtherwise) {
  g_DailySpinMgr.StartUp(nullptr, 0);  // first start ever
  EXPECT_EQ(g_DailySpinMgr.m_nLoginStreak, 1);
  EXPECT_EQ(g_DailySpinMgr.m_nStartCount, 1);
  EXPECT_EQ(g_DailySpinMgr.m_nLastLoginDay, DayNumber(2026, 12, 14));
  EXPECT_FALSE(g_DailySpinMgr.ShouldOfferSpin());  // first run without the remote switch

  StartWithSavedRecord();  // the same day
  EXPECT_EQ(g_DailySpinMgr.m_nLoginStreak, 1);
  EXPECT_EQ(g_DailySpinMgr.m_nStartCount, 2);
  EXPECT_TRUE(g_DailySpinMgr.ShouldOfferSpin());

  SetDate(2026, 12, 31);
  StartWithSavedRecord();  // a gap
  EXPECT_EQ(g_DailySpinMgr.m_nLoginStreak, 1);
  SetDate(2027, 1, 1);
  StartWithSavedRecord();  // across the year's end
  EXPECT_EQ(g_DailySpinMgr.m_nLoginStreak, 2);
  SetDate(2026, 12, 31);
  StartWithSavedRecord();  // the clock set back
  EXPECT_EQ(g_DailySpinMgr.m_nLoginStreak, 1);
  EXPECT_EQ(g_DailySpinMgr.m_nStartCount, 5);
  EXPECT_TRUE(g_DailySpinMgr.m_bDirty);
}

// Byte 4 set to 99 makes the record one the loader rejects, so the streak byte is ignored and the
// start counts as a first run. Only the remote switch then allows the spin.
TEST_F(DailySpinTest, OldRecordVersionsAreIgnored) {
  uint8_t record[kDailySpinRecordSize] = {};
  record[4] = 99;
  record[20] = 6;  // streak
  g_DailySpinMgr.StartUp(record, sizeof(record));
  EXPECT_EQ(g_DailySpinMgr.m_nLoginStreak, 1);
  EXPECT_EQ(g_DailySpinMgr.m_nStartCount, 1);
  kivtest::SetAnalyticsVars({{"DailySpin/ShowOnFirstRun", 1}});
  EXPECT_TRUE(g_DailySpinMgr.ShouldOfferSpin());
}

// The wheel's edge between 29.99 and 30 degrees separates rewards 50 and 60. Angles outside 0 to
// 360, such as -10 or 1e9, still land on a sector.
TEST_F(DailySpinTest, RewardsBySectorAndStreak) {
  struct Case {
    int32_t nStreak;
    float fAngle;
    int32_t nReward;
  };
  const Case cases[] = {
      {1, 359.95f, 20}, {1, -10.0f, 50}, {1, 30.0f, 60},  {1, 29.99f, 50},
      {2, 180.0f, 100}, {7, 60.0f, 400}, {3, 359.9f, 50}, {6, 1e9f, 50},
  };
  for (const Case& c : cases) {
    g_DailySpinMgr.m_nLoginStreak = c.nStreak;
    EXPECT_EQ(GetDailySpinReward(c.fAngle), c.nReward) << c.nStreak << " " << c.fAngle;
  }
}

// A spin stamps today as the last spin day and marks the record dirty, so no second spin is
// offered that day. The parameters are sent as compact JSON with the keys in this order.
TEST_F(DailySpinTest, SpinUsesTodayAndSendsTheEventAsUnformattedJson) {
  kivtest::AnalyticsSession session;
  ASSERT_TRUE(session.IsStarted());
  g_DailySpinMgr.StartUp(nullptr, 0);
  g_DailySpinMgr.m_nLoginStreak = 4;
  g_DailySpinMgr.m_bDirty = false;
  TrackDailySpinEvent(125);
  EXPECT_EQ(g_DailySpinMgr.m_nLastSpinDay, g_DailySpinMgr.m_nToday);
  EXPECT_TRUE(g_DailySpinMgr.m_bDirty);
  EXPECT_FALSE(g_DailySpinMgr.ShouldOfferSpin());
  const auto events = session.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].sEvent, "DailySpin");
  EXPECT_EQ(events[0].sParams, "{\"BonusLevel\":2,\"DailyLoginStreak\":4,\"WorldPointsWon\":125}");
}

// Filling the buffer with 0xAA exposes any stray write. One byte short is refused, and the byte
// after the record must stay untouched.
TEST_F(DailySpinTest, RecordIsFortyEightBytesLittleEndian) {
  g_DailySpinMgr.m_nLastLoginDay = 0x01020304;
  g_DailySpinMgr.m_nLastSpinDay = 20000;
  g_DailySpinMgr.m_nLoginStreak = 7;
  g_DailySpinMgr.m_nStartCount = 300;
  uint8_t record[kDailySpinRecordSize + 1];
  std::memset(record, 0xAA, sizeof(record));
  EXPECT_EQ(SaveDailySpinRecord(record, kDailySpinRecordSize - 1), nullptr);
  ASSERT_EQ(SaveDailySpinRecord(record, sizeof(record)), record + kDailySpinRecordSize);
  // The elements after those listed are zero-initialized, so every remaining byte of the record
  // must be zero.
  uint8_t expected[kDailySpinRecordSize] = {48, 0, 0,    0,    100, 0, 0, 0, 0, 0, 0,    0, 4, 3,
                                            2,  1, 0x20, 0x4E, 0,   0, 7, 0, 0, 0, 0x2C, 1, 0, 0};
  EXPECT_EQ(std::memcmp(record, expected, sizeof(expected)), 0);
  EXPECT_EQ(record[kDailySpinRecordSize], 0xAA);
}

}  // namespace
