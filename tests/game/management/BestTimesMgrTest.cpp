// Best times of the replay tracks in the settings file.
#include <gtest/gtest.h>

#include "tests/game/management/GameTestFixture.h"

namespace {

using BestTimesTest = kivtest::GameTest;

// With no BestTimesForTrack section in the file, Load leaves every track and level cell at
// kNoBestTime.
TEST_F(BestTimesTest, NoSectionsMeanNoTimes) {
  WriteIni("[Misc]\nNumUsers=0\n");
  g_BestTimesMgr.Load();
  for (int nTrack = 0; nTrack < kBestTimesTables; ++nTrack)
    for (int nLevel = 0; nLevel < kBestTimesLevels; ++nLevel) {
      ASSERT_EQ(g_BestTimesMgr.GetTime(nTrack, nLevel), kNoBestTime);
      ASSERT_FALSE(g_BestTimesMgr.HasBestTime(nTrack, nLevel));
    }
}

TEST_F(BestTimesTest, OnlyAFasterWholeSecondIsStoredAndWritten) {
  WriteIni("[BestTimesForTrack3]\nLevel007=95\nLevel020=50\nLevel015=-4\n[BestTimesForTrack2]\nLevel030=77\n");
  g_BestTimesMgr.Load();
  EXPECT_EQ(g_BestTimesMgr.GetTime(3, 7), 95);
  EXPECT_EQ(g_BestTimesMgr.GetTime(3, 20), kNoBestTime);  // only levels 1..15 are read
  EXPECT_EQ(g_BestTimesMgr.GetTime(3, 15), kNoBestTime);  // a negative time is no time
  EXPECT_EQ(g_BestTimesMgr.GetTime(2, 30), 77);
  EXPECT_TRUE(g_BestTimesMgr.HasBestTime(3, 7));

  // SubmitWinTime takes milliseconds and truncates them to whole seconds: 95999 becomes 95, which
  // only ties the stored 95, so nothing changes on disk.
  EXPECT_FALSE(g_BestTimesMgr.SubmitWinTime(3, 7, 95999));
  EXPECT_EQ(IniValue("BestTimesForTrack3", "Level007"), "95");
  // 94500 truncates to 94, which beats 95, so it is stored and written at once.
  EXPECT_TRUE(g_BestTimesMgr.SubmitWinTime(3, 7, 94500));
  EXPECT_EQ(g_BestTimesMgr.GetTime(3, 7), 94);
  EXPECT_EQ(IniValue("BestTimesForTrack3", "Level007"), "94");

  // A track with no section yet gets its own section, and no other track's section is touched.
  EXPECT_TRUE(g_BestTimesMgr.SubmitWinTime(5, 7, 10000));
  EXPECT_EQ(IniValue("BestTimesForTrack5", "Level007"), "10");
  EXPECT_EQ(IniValue("BestTimesForTrack4", "Level007"), "<missing>");
  EXPECT_EQ(g_BestTimesMgr.GetTime(3, 7), 94);

  EXPECT_FALSE(g_BestTimesMgr.SubmitWinTime(1, 7, 1000));  // the campaign keeps its times elsewhere
  EXPECT_FALSE(g_BestTimesMgr.SubmitWinTime(3, 80, 1000));

  // The one-argument HasBestTime and ClearBestTime take the level, and for ClearBestTime the track
  // too, from these globals.
  g_Track = 3;
  g_nCurrentLevel = 7;
  EXPECT_TRUE(g_BestTimesMgr.HasBestTime(3));
  g_BestTimesMgr.ClearBestTime();
  EXPECT_FALSE(g_BestTimesMgr.HasBestTime(3));
  // Clearing writes 359999 into the key rather than removing it.
  EXPECT_EQ(IniValue("BestTimesForTrack3", "Level007"), "359999");
}

TEST_F(BestTimesTest, DisconnectedTablesNeitherReadNorWrite) {
  // Reset disconnects the tables from the settings file.
  g_BestTimesMgr.Reset();
  EXPECT_FALSE(g_BestTimesMgr.WriteTime(3, 7));
  EXPECT_TRUE(g_BestTimesMgr.SubmitWinTime(3, 7, 5000));  // a new best in memory, but nowhere to write it
  EXPECT_EQ(ReadIni(), "");
}

}  // namespace
