// Energy: spending, the regeneration timer over wall-clock time and the record in the profile file.
#include "game/base/EnergyMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivTime.h"
#include "game/base/FeatureMgr.h"
#include "tests/support/FakeClock.h"

namespace {

constexpr uint32_t kMinuteMs = 60 * 1000;

// Each test starts from a maximum of 10, a regeneration of 2 every 30 minutes and a replay cost of
// 5, with the manager terminated first.
class EnergyMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_FeatureMgr.Clear();
    g_FeatureMgr.m_nEnergyMax = 10;
    g_FeatureMgr.m_nEnergyRegenAmount = 2;
    g_FeatureMgr.m_nEnergyRegenDurationInMinutes = 30;
    g_FeatureMgr.m_nEnergyCostForReplayLevel = 5;
    g_EnergyMgr.Term();
  }
  void TearDown() override {
    g_EnergyMgr.Term();
    g_FeatureMgr.Clear();
  }
  // Moves the clock at most one day per call, because Advance takes 32-bit milliseconds. A day
  // (86,400,000 ms) fits, but the three-year absence below would not.
  void AdvanceMinutes(int64_t nMinutes) {
    for (; nMinutes > 0; nMinutes -= 60 * 24)
      m_Clock->Advance(static_cast<uint32_t>(std::min<int64_t>(nMinutes, 60 * 24)) * kMinuteMs);
  }

  // Wrapped in std::optional so a test can destroy the clock and build a new one with a different
  // wall time.
  std::optional<kivtest::FakeClock> m_Clock{std::in_place};
};

// A maximum of 0 is raised to 1, and the bar is filled to that.
TEST_F(EnergyMgrTest, InitFillsTheBarAndAMissingMaximumCountsAsOne) {
  ASSERT_TRUE(g_EnergyMgr.Init());
  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 10);
  EXPECT_FALSE(g_EnergyMgr.IsRegenTimerRunning());
  g_FeatureMgr.m_nEnergyMax = 0;
  g_EnergyMgr.Init();
  EXPECT_EQ(g_EnergyMgr.m_nMaxEnergy, 1);
  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 1);
}

// AddEnergy(-7) leaves 3, and spending 5 stops at 0 rather than going negative. The timer period
// is kept in seconds, 30 x 60.
TEST_F(EnergyMgrTest, SpendingStartsTheTimerAndNeverGoesBelowZero) {
  g_EnergyMgr.Init();
  g_EnergyMgr.AddEnergy(-7);
  g_EnergyMgr.m_bDirty = false;
  g_EnergyMgr.SpendEnergy(5);
  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 0);
  EXPECT_TRUE(g_EnergyMgr.IsRegenTimerRunning());
  EXPECT_TRUE(g_EnergyMgr.m_bDirty);
  EXPECT_EQ(g_EnergyMgr.m_nNextRegen - g_EnergyMgr.m_nRegenStart, 30 * 60);
  // Refilling to the top stops it again.
  g_EnergyMgr.AddEnergy(100);
  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 10);
  EXPECT_FALSE(g_EnergyMgr.IsRegenTimerRunning());
}

// Spending 6 leaves 4. At 29 minutes nothing is added. At 100 minutes three periods give 6, and
// the bar caps at 10, which stops the timer.
TEST_F(EnergyMgrTest, AnAbsenceIsCollectedByWholePeriodsInOneStep) {
  g_EnergyMgr.Init();
  g_EnergyMgr.SpendEnergy(6);  // 4 left
  AdvanceMinutes(29);
  EXPECT_EQ(g_EnergyMgr.GetEnergy(), 4);
  AdvanceMinutes(71);  // 100 minutes: three periods
  EXPECT_EQ(g_EnergyMgr.GetEnergy(), 10);
  EXPECT_FALSE(g_EnergyMgr.IsRegenTimerRunning());

  // One period with energy to spare keeps the timer on the next period's boundary.
  g_EnergyMgr.SpendEnergy(6);
  // After 45 minutes one period (2 energy) is collected. The start moves ahead one period rather
  // than to now, so the extra 15 minutes count toward the next.
  const int64_t nStart = g_EnergyMgr.m_nRegenStart;
  AdvanceMinutes(45);
  EXPECT_EQ(g_EnergyMgr.CollectRegeneratedEnergy(), 2);
  EXPECT_EQ(g_EnergyMgr.m_nRegenStart, nStart + 30 * 60);
  EXPECT_EQ(g_EnergyMgr.m_nNextRegen, nStart + 60 * 60);
}

// Three years away still yields only what the bar holds: from 0, that is 10.
TEST_F(EnergyMgrTest, AVeryLongAbsenceIsCappedAtTheMaximum) {
  g_EnergyMgr.Init();
  g_EnergyMgr.SpendEnergy(10);
  AdvanceMinutes(60LL * 24 * 365 * 3);
  EXPECT_EQ(g_EnergyMgr.CollectRegeneratedEnergy(), 10);
  g_EnergyMgr.SpendEnergy(10);
  AdvanceMinutes(60LL * 24 * 365);
  EXPECT_EQ(g_EnergyMgr.GetEnergy(), 10);
}

// With the wall time an hour earlier than the start, nothing is collected and the timer restarts
// from the current time. A full period later, 2 come in.
TEST_F(EnergyMgrTest, AClockSetBackRestartsTheTimerFromTheNewTime) {
  g_EnergyMgr.Init();
  g_EnergyMgr.SpendEnergy(4);
  const uint64_t nWall = m_Clock->GetWallTime100ns();
  m_Clock.reset();
  m_Clock.emplace(0, nWall - 3600ULL * kKiv100nsPerSecond);
  EXPECT_EQ(g_EnergyMgr.CollectRegeneratedEnergy(), 0);
  EXPECT_EQ(g_EnergyMgr.m_nRegenStart, static_cast<int64_t>(GetSystemTimeSeconds()));
  AdvanceMinutes(30);
  EXPECT_EQ(g_EnergyMgr.CollectRegeneratedEnergy(), 2);
}

// A zero or negative period, or an amount of 0, adds nothing even after 120 minutes.
TEST_F(EnergyMgrTest, NoPeriodOrNoAmountRegeneratesNothing) {
  struct Case {
    int32_t nMinutes;
    int32_t nAmount;
  };
  for (const Case& c : {Case{0, 2}, Case{-5, 2}, Case{30, 0}, Case{0, 0}}) {
    g_FeatureMgr.m_nEnergyRegenDurationInMinutes = c.nMinutes;
    g_FeatureMgr.m_nEnergyRegenAmount = c.nAmount;
    g_EnergyMgr.Init();
    g_EnergyMgr.SpendEnergy(5);
    AdvanceMinutes(120);
    EXPECT_EQ(g_EnergyMgr.CollectRegeneratedEnergy(), 0) << c.nMinutes << " min, " << c.nAmount;
    EXPECT_EQ(g_EnergyMgr.GetEnergy(), 5);
  }
}

// Spending 3 leaves 7 at offset 12 and the maximum 10 at 16, with the timer's two times as 64-bit
// values at 24 and 32. The 0xEE fill shows the write stops at kEnergyRecordSize.
TEST_F(EnergyMgrTest, TheRecordRoundTripsAndLoadingClampsTheEnergy) {
  g_EnergyMgr.Init();
  g_EnergyMgr.SpendEnergy(3);
  uint8_t record[kEnergyRecordSize + 4];
  std::memset(record, 0xEE, sizeof(record));
  ASSERT_EQ(g_EnergyMgr.SaveRecord(record, sizeof(record)), record + kEnergyRecordSize);
  EXPECT_EQ(Kiv_GetI32(record + 0), 64);
  EXPECT_EQ(Kiv_GetI32(record + 4), 100);
  EXPECT_EQ(Kiv_GetI32(record + 12), 7);
  EXPECT_EQ(Kiv_GetI32(record + 16), 10);
  EXPECT_EQ(static_cast<int64_t>(Kiv_GetU64(record + 24)), g_EnergyMgr.m_nRegenStart);
  EXPECT_EQ(static_cast<int64_t>(Kiv_GetU64(record + 32)), g_EnergyMgr.m_nNextRegen);
  for (size_t i : {8u, 20u, 40u, 63u})
    EXPECT_EQ(record[i], 0) << i;
  EXPECT_EQ(record[kEnergyRecordSize], 0xEE);

  const CEnergyMgr saved = g_EnergyMgr;
  g_EnergyMgr.Term();
  ASSERT_EQ(g_EnergyMgr.LoadRecord(record, kEnergyRecordSize), record + kEnergyRecordSize);
  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 7);
  EXPECT_EQ(g_EnergyMgr.m_nRegenStart, saved.m_nRegenStart);
  EXPECT_EQ(g_EnergyMgr.m_nNextRegen, saved.m_nNextRegen);

  // Stored energy -> loaded energy, with a replay cost of 5 and a maximum of 25 now.
  g_FeatureMgr.m_nEnergyMax = 25;
  // Loaded energy is clamped to the current maximum (40 gives 25) and to 0 from below (-3 gives
  // 0). A stored 1, below the replay cost, is raised to 5. A stored 0 stays 0.
  for (auto [nStored, nLoaded] : {std::pair{1, 5}, {0, 0}, {40, 25}, {-3, 0}, {6, 6}}) {
    Kiv_PutI32(record + 12, nStored);
    Kiv_PutI32(record + 16, 99);  // the stored maximum is not used
    g_EnergyMgr.LoadRecord(record, kEnergyRecordSize);
    EXPECT_EQ(g_EnergyMgr.m_nEnergy, nLoaded) << nStored;
    EXPECT_EQ(g_EnergyMgr.m_nMaxEnergy, 25);
  }
  // An older record starts afresh; a short or missing one is refused.
  Kiv_PutI32(record + 4, 99);
  // A changed version field makes the load start afresh with a full bar of 25.
  g_EnergyMgr.LoadRecord(record, kEnergyRecordSize);
  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 25);
  g_EnergyMgr.m_nEnergy = 3;
  // A short or null buffer returns null and leaves the energy at 3.
  EXPECT_EQ(g_EnergyMgr.LoadRecord(record, kEnergyRecordSize - 1), nullptr);
  EXPECT_EQ(g_EnergyMgr.LoadRecord(nullptr, kEnergyRecordSize), nullptr);
  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 3);
}

}  // namespace
