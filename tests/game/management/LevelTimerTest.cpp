// The level timer's display values over the level clock, its save block, and the lives counter.
#include "game/base/LevelTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Src/core/KivTime.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/PlayRun.h"
#include "game/interface/TopBar.h"
#include "tests/runtime/WapTestScene.h"

namespace {

// Each test starts from a timed level with limits of 300, 200 and 100 s. g_LevelTimer, the level
// clock, the town number, the lives and the features are shared by every test in the process, so
// TearDown puts them back.
class LevelTimerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Town 2 has a running clock; the tutorial town 1 keeps it at zero, as the end of the first
    // test shows.
    g_Track = 1;
    g_nCurrentTown = 2;
    // 1 star at 300 s, 2 stars at 200 s, 3 stars at 100 s.
    ASSERT_TRUE(g_LevelTimer.Init(300000, 200000, 100000));
  }
  void TearDown() override {
    g_LevelTimer.Clear();
    g_nLevelElapsedMs = 0;
    g_nCurrentTown = 1;
    g_LivesMgr = CLivesMgr{};
    g_FeatureMgr.Clear();
  }
  // Sets the global level clock, then calls Update so the timer reads the new value and each
  // getter reflects this elapsed time.
  static void Feed(uint32_t nMs) {
    g_nLevelElapsedMs = nMs;
    g_LevelTimer.Update();
  }
};

// The rows trace three spans. The marker falls from 258 to 161 over the first 100 s, to 101 by 200
// s and to 41 by 300 s. At 240000 ms, for example, it is 101 minus 60 times 0.4, which is 77.
// Stars drop exactly at each limit: 99999 ms still has 3 and 100000 ms has 2. Past 300000 ms every
// value stays the same, even at 900000 ms.
TEST_F(LevelTimerTest, StateStarsMarkerAndSecondsFollowTheClock) {
  struct Row {
    uint32_t nElapsedMs;
    int32_t nState;
    int32_t nStars;
    int32_t nMarker;
    int32_t nSeconds;
  };
  // The seconds are rounded to the nearest second: 1 ms left shows 0, while 59999 ms left shows
  // 60. State 5 begins once less than a minute remains before the last limit, at 240001 ms.
  const Row rows[] = {
      {0, 2, 3, 258, 100},      {50000, 2, 3, 210, 50},  // halfway from 258 to 161
      {99999, 2, 3, 162, 0},    {100000, 3, 2, 161, 100}, {150000, 3, 2, 131, 50},
      {200000, 4, 1, 101, 100}, {240000, 4, 1, 77, 60},   {240001, 5, 1, 77, 60},  // 59,999 ms left
      {299999, 5, 1, 42, 0},    {300000, 9, 0, 41, 0},    {900000, 9, 0, 41, 0},
  };
  for (const Row& row : rows) {
    // Labels each failure with its row's elapsed time, because all rows share the same expectation
    // lines.
    SCOPED_TRACE("elapsed " + std::to_string(row.nElapsedMs));
    Feed(row.nElapsedMs);
    EXPECT_EQ(g_LevelTimer.GetState(), row.nState);
    EXPECT_EQ(g_LevelTimer.GetStars(), row.nStars);
    EXPECT_EQ(g_LevelTimer.GetMarkerPosition(), row.nMarker);
    EXPECT_EQ(g_LevelTimer.GetSecondsToNextStar(), row.nSeconds);
  }

  // The tutorial levels keep the timer at its start.
  g_nCurrentTown = 1;
  // Zeroed first, so the checks below show Update holding the time at 0 rather than keeping the
  // last row's 900000.
  g_LevelTimer.ResetElapsed();
  Feed(250000);
  EXPECT_EQ(g_LevelTimer.m_nElapsedMs, 0u);
  EXPECT_EQ(g_LevelTimer.GetStars(), 3);
}

// Save gets exactly kLevelTimerBlockSize bytes of a buffer four bytes longer and filled with 0xEE.
// The untouched byte after the block shows it writes no further than the size it is given, and it
// returns the pointer just past the block.
TEST_F(LevelTimerTest, TheBlockRoundTrips) {
  Feed(123456);
  std::vector<uint8_t> block(kLevelTimerBlockSize + 4, 0xEE);
  ASSERT_EQ(g_LevelTimer.Save(block.data(), kLevelTimerBlockSize), block.data() + kLevelTimerBlockSize);
  EXPECT_EQ(block[kLevelTimerBlockSize], 0xEE);
  // Total, elapsed, then threshold 1's elapsed copy, limit, stars, marker and 9.
  const uint8_t head[] = {0xE0, 0x93, 0x04, 0x00, 0x40, 0xE2, 0x01, 0x00, 0x40, 0xE2, 0x01, 0x00, 0xE0, 0x93,
                          0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 41,   0,    0,    0,    9,    0,    0,    0};
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + sizeof(head)),
            std::vector<uint8_t>(std::begin(head), std::end(head)));

  // A fresh timer takes its whole state from the block. At 123456 ms it is past the 100000 ms
  // limit, so it has two stars; m_Thresholds[2] is the threshold with the 100000 ms limit and
  // marker 161.
  CLevelTimer loaded;
  EXPECT_EQ(loaded.Load(block.data(), kLevelTimerBlockSize), block.data() + kLevelTimerBlockSize);
  EXPECT_EQ(loaded.m_nTotalMs, 300000u);
  EXPECT_EQ(loaded.m_nElapsedMs, 123456u);
  EXPECT_EQ(loaded.m_Thresholds[2].nLimitMs, 100000);
  EXPECT_EQ(loaded.m_Thresholds[2].nMarkerPos, 161);
  EXPECT_EQ(loaded.GetStars(), 2);

  // A block one byte short and a null buffer are both refused with nullptr. The refused timer's
  // total stays 0, so a failed Load leaves the timer as it was; Save refuses a short buffer the
  // same way.
  CLevelTimer refused;
  EXPECT_EQ(refused.Load(block.data(), kLevelTimerBlockSize - 1), nullptr);
  EXPECT_EQ(refused.Load(nullptr, 100), nullptr);
  EXPECT_EQ(refused.m_nTotalMs, 0u);
  EXPECT_EQ(g_LevelTimer.Save(block.data(), kLevelTimerBlockSize - 1), nullptr);
}

TEST_F(LevelTimerTest, LivesNeverGoBelowZeroAndARunningRegenerationIsKept) {
  // A 30 minute period is 1800 s, the gap between m_nRegenStart and m_nNextLife checked after the
  // first real use.
  g_FeatureMgr.m_nLivesRegenDurationInMinutes = 30;
  g_LivesMgr.UseLife();  // 0 lives and maximum 0: nothing to regenerate
  EXPECT_EQ(g_LivesMgr.m_nLives, 0);
  EXPECT_EQ(g_LivesMgr.m_nRegenStart, 0);

  g_LivesMgr.m_nMaxLives = 5;
  g_LivesMgr.m_nLives = 5;
  // Read before UseLife, so the start it records can only be this second or a later one.
  const auto nNow = static_cast<int64_t>(GetSystemTimeSeconds());
  g_LivesMgr.UseLife();
  EXPECT_EQ(g_LivesMgr.m_nLives, 4);
  EXPECT_GE(g_LivesMgr.m_nRegenStart, nNow);
  EXPECT_EQ(g_LivesMgr.m_nNextLife, g_LivesMgr.m_nRegenStart + 1800);

  // Nonzero start and next-life values stand for a regeneration already running; UseLife takes the
  // life but leaves both values unchanged.
  g_LivesMgr.m_nRegenStart = 42;
  g_LivesMgr.m_nNextLife = 43;
  g_LivesMgr.UseLife();
  EXPECT_EQ(g_LivesMgr.m_nLives, 3);
  EXPECT_EQ(g_LivesMgr.m_nRegenStart, 42);
  EXPECT_EQ(g_LivesMgr.m_nNextLife, 43);

  // No period: no regeneration starts, so no life comes due at once.
  g_LivesMgr.m_nRegenStart = 0;
  g_LivesMgr.m_nNextLife = 0;
  g_FeatureMgr.m_nLivesRegenDurationInMinutes = 0;
  g_LivesMgr.UseLife();
  EXPECT_EQ(g_LivesMgr.m_nRegenStart, 0);
  EXPECT_EQ(g_LivesMgr.m_nNextLife, 0);
}

// Returns 1 and does nothing else.
int32_t IdleLogic(CDynamic* /*p*/) {
  return 1;
}

class LevelTimerSceneTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    // A timed level: the second town's (the tutorial's levels show no meter).
    g_Track = 1;
    g_nCurrentTown = 2;
    ASSERT_TRUE(InitSceneOn(g_Wap));
    // Each timer sprite name gets a template backed by IdleLogic, so its sprites carry a logic;
    // TimerSprites skips sprites that have none.
    for (const char* pszName : {"TopBar_LevelTimer_Icon", "TopBar_LevelTimer_MeterSocket", "TopBar_LevelTimer_MeterBar",
                                "TopBar_LevelTimer_FadeStar", "TopBar_LevelTimer_SpinStar"})
      ASSERT_NE(g_Wap.m_pLogicMgr->CreateTemplate(&IdleLogic, pszName, 0), nullptr);
  }
  void TearDown() override {
    g_LevelTimer.Clear();
    g_Wap.Term();
    g_nCurrentTown = 1;
    g_nCurrentLevel = 0;
    SceneRecordTest::TearDown();
  }
  // "kind x y z star" of each timer sprite standing, sorted.
  static std::vector<std::string> TimerSprites() {
    // The strings are sorted as text, so "29704 106" comes before "29704 46"; the expected list
    // below is written in that order.
    std::vector<std::string> sprites;
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite()) {
      // Only sprites of the timer's kinds that carry a logic are listed. The last field, the
      // kWordTopBarSlot word, tells apart the three sprites that share a kind.
      if (p->GetId() < kLevelTimerFirstKind || p->GetId() > kLevelTimerLastKind || p->m_pLogic == nullptr)
        continue;
      sprites.push_back(std::to_string(p->GetId()) + " " + std::to_string(p->m_nStartX) + " " +
                        std::to_string(p->m_nStartY) + " " + std::to_string(p->m_nZ) + " " +
                        std::to_string(p->m_pLogic->m_nWorkA[kWordTopBarSlot]));
    }
    std::sort(sprites.begin(), sprites.end());
    return sprites;
  }
};

TEST_F(LevelTimerSceneTest, TheTimerShowsItsNineSpritesUntilCleared) {
  // One sprite each of kinds 29701, 29702 and 29703, then three each of kinds 29704 and 29705 at x
  // 46, 106 and 166 in slots 0, 1 and 2.
  const std::vector<std::string> nine = {
      "29701 28 15 2567 0", "29702 150 18 2560 0", "29703 150 19 2561 0", "29704 106 19 2565 1", "29704 166 19 2565 2",
      "29704 46 19 2565 0", "29705 106 11 2569 1", "29705 166 11 2569 2", "29705 46 11 2569 0",
  };
  ASSERT_TRUE(g_LevelTimer.Init(300000, 200000, 100000));
  EXPECT_EQ(TimerSprites(), nine);
  std::vector<uint8_t> block(kLevelTimerBlockSize);
  ASSERT_NE(g_LevelTimer.Save(block.data(), block.size()), nullptr);
  g_LevelTimer.Clear();
  EXPECT_TRUE(TimerSprites().empty());
  EXPECT_EQ(g_LevelTimer.m_nTotalMs, 0u);
  // Loading puts the sprites back, once.
  ASSERT_NE(g_LevelTimer.Load(block.data(), block.size()), nullptr);
  // The second Load must not add a second set: the list is still nine.
  ASSERT_NE(g_LevelTimer.Load(block.data(), block.size()), nullptr);
  EXPECT_EQ(TimerSprites(), nine);
}

TEST_F(LevelTimerSceneTest, ATutorialLevelWhoseClockStandsStillShowsNoMeter) {
  // In the tutorial town, Init, Save and Load all succeed, but no sprite is made at any point.
  g_nCurrentTown = 1;
  g_nCurrentLevel = 2;
  ASSERT_TRUE(g_LevelTimer.Init(300000, 200000, 100000));
  EXPECT_TRUE(TimerSprites().empty());
  std::vector<uint8_t> block(kLevelTimerBlockSize);
  ASSERT_NE(g_LevelTimer.Save(block.data(), block.size()), nullptr);
  ASSERT_NE(g_LevelTimer.Load(block.data(), block.size()), nullptr);
  EXPECT_TRUE(TimerSprites().empty());
  EXPECT_EQ(g_LevelTimer.GetStars(), 3) << "the record still counts its stars";
}

}  // namespace
