// A level's end: stars and best times that only improve, the world goal paid once, the jump-start's caps and
// the data collector's groups.
#include "game/play/PlayState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/base/BestTimesMgr.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameStats.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/SignKinds.h"
#include "game/play/CheatMgr.h"
#include "game/screens/TipMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "tests/game/management/PlayStateFixture.h"

namespace {

class PlayStateLevelTest : public kivtest::PlayStateTest {
protected:
  void SetUp() override {
    PlayStateTest::SetUp();
    ASSERT_NE(TownLevel(), nullptr);
    g_FeatureMgr.m_nWorldPointsWorldGoal = 250;
    EnsureDefaultUser();
    g_CurrentUser.WorldPoints = 1000;
  }
  // The level timer at the elapsed time: 1 star under 300 s, 2 under 200 s, 3 under 100 s.
  static void TimerAt(uint32_t nElapsedMs) {
    g_LevelTimer.Init(300000, 200000, 100000);
    g_nLevelElapsedMs = nElapsedMs;
    g_nLevelCompletionMs = nElapsedMs;
    g_LevelTimer.Update();
  }
};

TEST_F(PlayStateLevelTest, StarsAreNeverLoweredAndAnEqualTimeKeepsTheRecord) {
  struct Case {
    int32_t nStoredStars;
    int32_t nStoredBest;
    uint32_t nElapsedMs;
    int32_t nStars;
    int32_t nBest;
  };
  const Case kCases[] = {
      {3, 100, 250000, 3, 100},  // fewer stars, slower: both kept
      {1, 100, 150000, 2, 100},  // more stars
      {2, 150, 150999, 2, 150},  // the same whole second: the stored time stays
      {2, 150, 149999, 2, 149},  // a better second
      {0, 0, 50000, 3, 50},      // the first pass sets both
  };
  for (const Case& c : kCases) {
    CTownLevel* pLevel = TownLevel();
    pLevel->m_nStars = c.nStoredStars;
    pLevel->m_nBestTime = c.nStoredBest;
    TimerAt(c.nElapsedMs);
    m_Play.SetSub(kPlaySubPassed);
    EXPECT_EQ(pLevel->m_nStars, c.nStars) << c.nElapsedMs;
    EXPECT_EQ(pLevel->m_nBestTime, c.nBest) << c.nElapsedMs;
  }
}

// The pass writes the new best before the sign is built: the sign still compares with the best from before.
TEST_F(PlayStateLevelTest, ThePassedSignComparesWithTheBestTimeFromBeforeThePass) {
  struct Case {
    int32_t nPlays;
    int32_t nStoredBest;
    uint32_t nElapsedMs;
    const char* pszKey;
    int32_t nOldBest;
  };
  const Case kCases[] = {
      {2, 0, 518000, "KIS_COMPLETION_TIME_FIRST_PLAY", 0},       // played before, never won (a resume, a fail)
      {2, 600, 518000, "KIS_COMPLETION_TIME_NEW_BEST", 600},     // beaten: the old best is the one shown
      {3, 500, 518000, "KIS_COMPLETION_TIME_SECOND_PLAY", 500},  // slower: the best stands
  };
  for (const Case& c : kCases) {
    CTownLevel* pLevel = TownLevel();
    pLevel->m_nPlayCount = c.nPlays;
    pLevel->m_nBestTime = c.nStoredBest;
    TimerAt(c.nElapsedMs);
    m_Play.SetSub(kPlaySubPassed);
    CTownLevel before;
    const CTownLevel* pBefore = PassedLevelBeforeItsRecord(&before);
    ASSERT_NE(pBefore, nullptr);
    EXPECT_EQ(pBefore->m_nBestTime, c.nOldBest) << c.nStoredBest;
    EXPECT_STREQ(GetCompletionTextKey(pBefore, c.nElapsedMs), c.pszKey) << c.nStoredBest;
  }
}

TEST_F(PlayStateLevelTest, TheBestTimeDisplayIsQueuedOnlyWhenAnOlderTimeIsBeaten) {
  g_Track = 2;
  struct Case {
    int32_t nStored;
    uint32_t nElapsedMs;
    int32_t nAfter;
    int32_t nQueued;
  };
  const Case kCases[] = {
      {kNoBestTime, 90000, 90, 0},  // the first time: stored, no display
      {90, 90500, 90, 0},           // equal: kept
      {90, 80000, 80, 1},           // beaten
      {90, 95000, 90, 0},
  };
  for (const Case& c : kCases) {
    g_ActionMgr.Clear();
    g_BestTimesMgr.m_aTables[2].m_anTimes[g_nCurrentLevel] = c.nStored;
    TimerAt(c.nElapsedMs);
    m_Play.SetSub(kPlaySubPassed);
    EXPECT_EQ(g_BestTimesMgr.m_aTables[2].m_anTimes[g_nCurrentLevel], c.nAfter) << c.nStored;
    EXPECT_EQ(g_ActionMgr.RemoveCommandsOfKind(kTimedShowBestTime), c.nQueued) << c.nStored;
  }
}

TEST_F(PlayStateLevelTest, TheWorldGoalIsPaidOncePerTownLevel) {
  TimerAt(50000);
  GoalsMet(true);
  // No alert sprite can be made: the award is paid at once and the level passes.
  EXPECT_TRUE(m_Play.SetSub(kPlaySubWorldGoal));
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubPassed);
  EXPECT_EQ(g_CurrentUser.WorldPoints, 1250);
  EXPECT_TRUE(TownLevel()->m_bWorldGoalTaken);
  EXPECT_TRUE(g_bWorldGoalCompleted);
  EXPECT_EQ(g_LevelAnalytics.nWorldPointsEarned, 250);

  // Replaying the level pays nothing more, whether through the world-goal step or the passed step.
  m_Play.SetSub(kPlaySubWorldGoal);
  m_Play.SetSub(kPlaySubPassed);
  EXPECT_EQ(g_CurrentUser.WorldPoints, 1250);

  // In a track that skips the world-goal step, the passed step pays it for a town level not yet paid.
  TownLevel()->m_bWorldGoalTaken = false;
  g_Track = 2;
  m_Play.SetSub(kPlaySubPassed);
  EXPECT_EQ(g_CurrentUser.WorldPoints, 1500);
  m_Play.SetSub(kPlaySubPassed);
  EXPECT_EQ(g_CurrentUser.WorldPoints, 1500);
}

TEST_F(PlayStateLevelTest, WorldPointsStayUnderTheirCap) {
  GoalsMet(true);
  g_CurrentUser.WorldPoints = kMaxWorldPoints - 10;
  m_Play.AwardWorldGoal();
  EXPECT_EQ(g_CurrentUser.WorldPoints, kMaxWorldPoints);
}

TEST_F(PlayStateLevelTest, AJumpstartAddsWithinTheCapsAndTakesOneFromTheUser) {
  g_LevelMgr.m_nPlayerStartMoney = 20000;
  g_LevelMgr.m_nJumpstartExtraMoneyPercent = 50;
  g_LevelMgr.m_nJumpstartExtraWorkers = 5;
  g_LevelMgr.m_nJumpstartExtraMaterialsPercent = 50;
  int32_t nMoney = 0;
  int32_t nWorkers = 0;
  int32_t nMaterials = 0;
  ComputeJumpstart(&nMoney, &nWorkers, &nMaterials);
  ASSERT_GT(nMoney + nWorkers + nMaterials, 0);

  g_Player.m_nMoney = 99999999 - 1;
  g_Player.m_nWorkers = 97;
  g_Player.m_nMaterials = 1000;
  g_CurrentUser.Jumpstarts = 1;
  for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
    ClearStats(pStats);
  m_Play.ApplyJumpstart();
  EXPECT_EQ(g_Player.m_nMoney, 99999999);
  EXPECT_EQ(g_Player.m_nWorkers, std::min(97 + nWorkers, 99));
  EXPECT_EQ(g_Player.m_nMaterials, std::min(1000 + nMaterials, 999999));
  EXPECT_EQ(g_CurrentUser.Jumpstarts, 0);
  // Counted in the game's, the level's and the awards' statistics.
  for (const CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
    EXPECT_EQ(pStats->m_anCounters[kStatJumpstartsUsed], 1);
  m_Play.ApplyJumpstart();
  EXPECT_EQ(g_CurrentUser.Jumpstarts, 0) << "never below 0";
}

TEST_F(PlayStateLevelTest, TheJumpstartStepWaitsLongerWhenOneIsUsed) {
  struct Case {
    bool bPending;
    int32_t nJumpstarts;
    bool bUsed;
    uint32_t nDelay;
  };
  const Case kCases[] = {{false, 3, false, 500}, {true, 3, true, 1300}, {true, 0, false, 1300}};
  for (const Case& c : kCases) {
    g_LevelAnalytics = LevelAnalyticsCounters{};
    m_Play.m_bUseJumpstart = c.bPending;
    g_CurrentUser.Jumpstarts = c.nJumpstarts;
    m_Play.SetSub(kPlaySubJumpstart);
    EXPECT_EQ(g_LevelAnalytics.bJumpstartUsed, c.bUsed);
    EXPECT_EQ(g_CurrentUser.Jumpstarts, c.bUsed ? c.nJumpstarts - 1 : c.nJumpstarts);
    EXPECT_EQ(m_Play.m_nPendingEnd, kPlaySubBeginPlay);
    EXPECT_EQ(m_Play.m_nPendingEndDue, g_GameTime + c.nDelay);
  }
}

// The tutorial's tips lock the bar and the plots to lead the player and release them again; without tip rules
// nothing would release them, so the step leaves the level open.
TEST_F(PlayStateLevelTest, TheTutorialsJumpstartStepLocksThePlotsOnlyWhenTipsCanReleaseThem) {
  const int32_t nTown = g_nCurrentTown;
  g_Track = 1;
  g_nCurrentTown = 1;
  for (const bool bRules : {false, true}) {
    TipRules rules;
    if (bRules)
      rules.pfnScript = [](int32_t) { return false; };
    SetTipRules(rules);
    SetPlotsLocked(false);
    m_Play.SetSub(kPlaySubJumpstart);
    EXPECT_EQ(g_Plots[0].bLocked, bRules) << bRules;
  }
  SetTipRules(TipRules{});
  SetPlotsLocked(false);
  g_nCurrentTown = nTown;
}

TEST_F(PlayStateLevelTest, PlayBeginsWithTheTownProgressCounted) {
  CTownLevel* pLevel = TownLevel();
  pLevel->m_nPlayCount = 2;
  g_TownMgr.m_nHighestUnlockedLevel = 1;
  g_TownMgr.m_bNewLevelUnlocked = true;
  m_Play.m_bRetry = true;
  m_Play.SetSub(kPlaySubBeginPlay);
  EXPECT_EQ(m_Play.m_nSubState, kPlaySubPlaying);
  EXPECT_FALSE(m_Play.m_bRetry);
  EXPECT_EQ(pLevel->m_nPlayCount, 3);
  EXPECT_EQ(g_TownMgr.m_nHighestUnlockedLevel, 9);
  EXPECT_FALSE(g_TownMgr.m_bNewLevelUnlocked);
  EXPECT_TRUE(g_TownMgr.m_bProgressDirty);
}

TEST_F(PlayStateLevelTest, TheCollectorGetsItsKeysInOrderOnlyWhenItsSwitchesAllowIt) {
  kivtest::CollectorRecorder collector;
  g_bDataCollection = true;
  kivtest::SetAnalyticsVars({{"Internal/Collector/SendLevelPass", 1}, {"Internal/Collector/SendLevelFail", 1}});
  const int32_t nStarts = g_DailySpinMgr.m_nStartCount;
  g_DailySpinMgr.m_nStartCount = 17;
  TimerAt(42000);
  m_Play.SetSub(kPlaySubPassed);
  m_Play.SetSub(kPlaySubFailed);
  const auto& groups = collector.Groups();
  ASSERT_EQ(groups.size(), 2u);
  auto Keys = [](const kivtest::CollectedGroup& group) {
    std::vector<std::string> keys;
    for (const std::string& s : group.Values)
      keys.push_back(s.substr(0, s.find('=')));
    return keys;
  };
  EXPECT_EQ(groups[0].sType, "Level Pass");
  EXPECT_EQ(Keys(groups[0]),
            (std::vector<std::string>{"Player", "GameGUID", "NumAppRuns", "Level", "Track", "GameTime", "AllowedTimeMS",
                                      "CompletionTimeMS", "TimeRemainingMS", "NumGamePlays", "NumLevelRestarts",
                                      "JumpstartUsed", "WorldGoalCompleted", "WorldPointConversions"}));
  EXPECT_EQ(groups[0].Values[7], "CompletionTimeMS=42000");
  EXPECT_EQ(groups[0].Values[2], "NumAppRuns=17") << "the runs the daily-spin record counts";
  g_DailySpinMgr.m_nStartCount = nStarts;
  EXPECT_EQ(groups[1].sType, "Level Fail");
  EXPECT_EQ(Keys(groups[1]),
            (std::vector<std::string>{"Player", "GameGUID", "NumAppRuns", "Level", "Track", "GameTime", "AllowedTimeMS",
                                      "NumGamePlays", "NumLevelRestarts", "JumpstartUsed", "WorldPointConversions"}));
  EXPECT_NE(Log().find("DataCollector: LevelPass group sent for level 9\n"), std::string::npos);

  struct Gate {
    const char* pszWhat;
    bool bEnabled;
    int32_t nSwitch;
    bool bCheated;
    bool bCheatMode;
  };
  const Gate kGates[] = {{"collector off", false, 1, false, false},
                         {"switch 0", true, 0, false, false},
                         {"cheats used", true, 1, true, false},
                         {"cheat mode", true, 1, false, true}};
  for (const Gate& g : kGates) {
    collector.Clear();
    g_bDataCollection = g.bEnabled;
    kivtest::SetAnalyticsVars({{"Internal/Collector/SendLevelPass", g.nSwitch}});
    g_CheatMgr.m_bCheated = g.bCheated;
    g_bCheatMode = g.bCheatMode;
    m_Play.SetSub(kPlaySubPassed);
    EXPECT_TRUE(collector.Groups().empty()) << g.pszWhat;
  }
  g_CheatMgr.m_bCheated = false;
  g_bDataCollection = false;
}

TEST_F(PlayStateLevelTest, AFailedLevelIsSavedIntoMemoryOnly) {
  SetSceneUpCheck(&kivtest::PlayStateTestSceneUp);
  m_Play.SetSub(kPlaySubFailed);
  EXPECT_EQ(m_Play.m_nSaveCalls, 1);
  EXPECT_FALSE(ExistValidSaveFile());
  EXPECT_TRUE(m_Play.m_bBlockFilled);
}

}  // namespace
