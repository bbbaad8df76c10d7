// The play analytics events: golden parameter texts from fixed inputs, the omitted play count without a town
// level record, the conversion counted while analytics are off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayAnalytics.h"
#include "game/world/Player.h"
#include "online/LeanplumMgr.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/support/AnalyticsSession.h"
#include "tools/rezpack/RezWriter.h"

namespace kivtest {
namespace {

// Each test reads the tracked events from its own AnalyticsSession over an archive that holds only
// the town list. Every value the events read is set to a fixed, distinct number, so a golden
// parameter text shows where each value comes from.
class PlayAnalyticsTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    m_pSession = std::make_unique<kivtest::AnalyticsSession>();
    ASSERT_TRUE(m_pSession->IsStarted());
    // Two towns of three levels; level 5 is the second level of town 2.
    rezpack::CRezWriter writer;
    // Two towns of three levels each, which g_TownMgr.Init reads from the archive in memory.
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF",
                               "[Town 001]\nName=A\nNumLevels=3\nButton1_Coord=1 1\nButton2_Coord=2 2\n"
                               "Button3_Coord=3 3\n[Town 002]\nName=B\nNumLevels=3\nButton1_Coord=1 1\n"
                               "Button2_Coord=2 2\nButton3_Coord=3 3\n"));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    ASSERT_TRUE(g_TownMgr.Init());
    g_Track = 1;
    g_LevelMgr.SetLevel(1, 5);
    g_nCurrentLevel = 5;
    CTownLevel* pLevel = g_LevelMgr.GetCurrentTownLevel();
    ASSERT_NE(pLevel, nullptr);
    // NumPlays reports the play count of 4 and GnomeFound the gnome flag. Levels 1 and 2 hold 3
    // and 2 stars, which gives the TotalStars of 5.
    pLevel->m_nPlayCount = 4;
    pLevel->m_bGnomeFound = true;
    g_TownMgr.SetLevelStars(1, 3);
    g_TownMgr.SetLevelStars(2, 2);

    g_CurrentUser.WorldPoints = 250;
    g_CurrentUser.Jumpstarts = 3;
    // Term runs first so the energy manager starts clean before its values are set.
    g_EnergyMgr.Term();
    g_EnergyMgr.m_nMaxEnergy = 20;
    g_EnergyMgr.m_nEnergy = 12;
    g_Player.Reset();
    g_Player.m_nMoney = 45678;
    g_FeatureMgr.m_nWorldPointsConvertCost = 50;
    g_FeatureMgr.m_nWorldPointsConvertCash = 25000;
    // 6 minutes allowed, 2 min 10.25 s used, 3 min 49.75 s left; the 2-star limit of 4 minutes ahead.
    g_LevelTimer.Init(360000, 240000, 120000);
    // 130250 ms is past the 120000 ms limit, so StarsEarned is 2. The 240000 ms limit is 109750 ms
    // away, reported as SecondsToLoseStar 110.
    g_LevelTimer.m_nElapsedMs = 130250;
    // Each threshold keeps its own copy of the elapsed time, so each copy is set to the same value
    // here rather than through Update.
    for (LevelTimerThreshold& t : g_LevelTimer.m_Thresholds)
      t.nElapsedMs = 130250;
    g_nLevelCompletionMs = 130250;
    g_nLevelRemainingMs = 229750;
    // Reset first, so counters not set below, such as nWorldPointConversions, start at 0.
    ResetLevelAnalytics();
    g_LevelAnalytics.nWorldPointsSpent = 40;
    g_LevelAnalytics.nWorldPointsEarned = 15;
    g_LevelAnalytics.nProjectExtensions = 2;
    g_LevelAnalytics.bJumpstartPending = true;
    g_LevelAnalytics.bJumpstartUsed = true;
    g_GoalMgr.Reset();
    // One optional goal, already met, makes WorldGoalCompleted true.
    ASSERT_TRUE(g_GoalMgr.AddGoal(1, 10, 0, 0));
    g_GoalMgr.m_apGoals[0]->m_bOptional = true;
    g_GoalMgr.m_apGoals[0]->m_bMet = true;
  }
  void TearDown() override {
    g_GoalMgr.Reset();
    g_LevelTimer.Clear();
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    g_LevelMgr.ResetForTests();
    g_EnergyMgr.Term();
    ResetLevelAnalytics();
    g_nLevelCompletionMs = g_nLevelRemainingMs = 0;
    g_nCurrentLevel = 0;
    m_pSession.reset();
    GameTest::TearDown();
  }
  std::vector<kivtest::TrackedEvent> Events() const { return m_pSession->Events(); }

  std::unique_ptr<kivtest::AnalyticsSession> m_pSession;
  std::string m_sArchive;
};

// The events fire in a fixed order and are matched to the expected list by index. LevelPassed and
// LevelFailed come before the conversion and report 0 conversions; after it the counter is 1.
TEST_F(PlayAnalyticsTest, EachEventsParametersInOrderWithTheirTypes) {
  TrackLevelStarted();
  TrackLevelPassed();
  TrackLevelFailed();
  TrackGnomeFound();
  TrackWorldGoalCompleted();
  TrackJumpstartUsed();
  // Two purchased features are reported as PartnershipsOwned 2.
  g_CurrentUser.PurchasedFeatures[1] = 1;
  g_CurrentUser.PurchasedFeatures[4] = 1;
  TrackPartnershipTabClicked();
  TrackWorldPointConversion();
  TrackOutOfEnergy();
  TrackOutOfTime();

  // SecondsAllowed of 230.25 is the remaining 229750 ms plus half a second. NumProjectExtensions
  // is the count 2 in LevelPassed but a boolean in LevelFailed.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"LevelStarted", R"({"Level":5,"WorldPointsOwned":250,"Energy":12,"TotalStars":5,"SecondsAllowed":230.25,)"
                       R"("UsedJumpstart":true,"NumPlays":4})"},
      {"LevelPassed",
       R"({"Level":5,"WorldPointsOwned":250,"WorldPointsPurchased":0,"WorldPointsSpent":40,"WorldPointsEarned":15,)"
       R"("NumberOfWorldPointConversions":0,"Energy":12,"StarsEarned":2,"TotalStars":5,"SecondsRemaining":229.75,)"
       R"("SecondsUsed":130.25,"SecondsToLoseStar":110,"NumProjectExtensions":2,"TotalMoney":45678,)"
       R"("JumpstartWasUsed":true,"WorldGoalCompleted":true,"NumPlays":4,"GnomeFound":true})"},
      {"LevelFailed", R"({"Level":5,"WorldPointsOwned":250,"WorldPointsPurchased":0,"WorldPointsSpent":40,)"
                      R"("NumberOfWorldPointConversions":0,"Energy":12,"SecondsUsed":130.25,"JumpstartWasUsed":true,)"
                      R"("WorldGoalCompleted":true,"NumProjectExtensions":true,"NumPlays":4})"},
      {"GnomeFound", R"({"Level":5,"SecondsUsed":130.25,"SecondsRemaining":229.75,"NumPlays":4})"},
      {"WorldGoalCompleted", R"({"Level":5,"SecondsUsed":130.25,"SecondsRemaining":229.75,"NumPlays":4})"},
      {"JumpstartUsed", R"({"Level":5,"JumpstartsRemaining":3,"NumPlays":4})"},
      {"PartnershipTabClicked",
       R"({"Level":5,"PartnershipsOwned":2,"SecondsUsed":130.25,"SecondsRemaining":229.75,"NumPlays":4})"},
      {"WorldPointsConverted",
       R"({"Level":5,"SecondsUsed":130.25,"SecondsRemaining":229.75,"PointsCost":50,"CashValue":25000,)"
       R"("TotalMoney":45678,"NumPlays":4})"},
      {"OutOfEnergy", R"({"Level":5,"OnProgressMap":false,"NumPlays":4})"},
      {"OutOfTime", R"({"Level":5,"NumPlays":4})"},
  };
  const std::vector<kivtest::TrackedEvent> events = Events();
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].sEvent, expected[i].first);
    EXPECT_EQ(events[i].sParams, expected[i].second) << expected[i].first;
  }
  // Besides its parameters, the conversion event carries a value: the points cost of 50.
  EXPECT_EQ(events[7].sValue, "50");  // the conversion is valued at its points
  EXPECT_EQ(g_LevelAnalytics.nWorldPointConversions, 1);
}

// The map's two events: out of energy on the map, and the gate that bars the clicked level (none off the towns).
TEST_F(PlayAnalyticsTest, TheProgressMapReportsOutOfEnergyAndTheLockedGate) {
  // Cedar Bay, the last town, has the campaign's one gate: the event names gate 1, as its catalogue item does.
  g_TownMgr.GetTown(2)->m_nGateStars = 9;
  // Level 5, in town 2 with its gate set, gives Town 2 and Gate 1; level 40, in no town, gives
  // Town 0 and Gate 0.
  TrackProgressMapOutOfEnergy();
  TrackPassportGateLocked();
  g_nCurrentLevel = 40;
  TrackPassportGateLocked();
  const std::vector<kivtest::TrackedEvent> events = Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].sEvent, "OutOfEnergy");
  EXPECT_EQ(events[0].sParams, R"({"Level":5,"OnProgressMap":true,"NumPlays":4})");
  EXPECT_EQ(events[1].sEvent, "PassportGateLocked");
  EXPECT_EQ(events[1].sParams, R"({"Town":2,"Gate":1})");
  EXPECT_EQ(events[2].sParams, R"({"Town":0,"Gate":0})");
}

TEST_F(PlayAnalyticsTest, SecondsAllowedKeepsTheHalfSecond) {
  // The same rule traced: 360000 ms remaining plus half a second gives 360.5.
  g_nLevelRemainingMs = 360000;  // a level whose 1-star time is 360 s, at its start
  TrackLevelStarted();
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_NE(Events()[0].sParams.find(R"("SecondsAllowed":360.5,)"), std::string::npos) << Events()[0].sParams;
}

TEST_F(PlayAnalyticsTest, WithoutATownLevelRecordThePlayCountIsLeftOut) {
  // After Reset, level 40 has no town level record, so the events leave out NumPlays and
  // GnomeFound rather than report a default. With no extensions, LevelFailed reports false, and
  // OutOfTime keeps only the level.
  g_LevelMgr.Reset();
  g_LevelMgr.SetLevel(1, 40);  // no town holds it
  g_nCurrentLevel = 40;
  g_LevelAnalytics.nProjectExtensions = 0;
  TrackLevelPassed();
  TrackLevelFailed();
  TrackOutOfTime();
  const std::vector<kivtest::TrackedEvent> events = Events();
  ASSERT_EQ(events.size(), 3u);
  for (const auto& event : events) {
    EXPECT_EQ(event.sParams.find("NumPlays"), std::string::npos) << event.sEvent;
    EXPECT_EQ(event.sParams.find("GnomeFound"), std::string::npos) << event.sEvent;
  }
  EXPECT_NE(events[1].sParams.find(R"("NumProjectExtensions":false})"), std::string::npos) << events[1].sParams;
  EXPECT_EQ(events[2].sParams, R"({"Level":40})");
}

TEST_F(PlayAnalyticsTest, NothingIsSentWhileAnalyticsAreOff) {
  // With tracking off, no event reaches the session, yet each conversion is still counted. After
  // two calls the counter is 2, and the next event tracked once tracking is back on reports that
  // 2.
  g_LeanplumMgr.m_bEventTrackingOff = true;
  TrackLevelStarted();
  TrackLevelPassed();
  TrackLevelFailed();
  TrackGnomeFound();
  TrackWorldGoalCompleted();
  TrackJumpstartUsed();
  TrackPartnershipTabClicked();
  TrackWorldPointConversion();
  TrackWorldPointConversion();
  TrackOutOfEnergy();
  TrackOutOfTime();
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(g_LevelAnalytics.nWorldPointConversions, 2);  // still counted
  g_LeanplumMgr.m_bEventTrackingOff = false;
  TrackLevelFailed();
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_NE(Events()[0].sParams.find(R"("NumberOfWorldPointConversions":2,)"), std::string::npos);
}

}  // namespace
}  // namespace kivtest
