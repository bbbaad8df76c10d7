// Tests of the level's goals at level start and their triggers from the level file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/TownMgr.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelGoals.h"
#include "tests/game/world/MapTestFixture.h"

namespace kivtest {
namespace {

constexpr int32_t kMoney = 1;
constexpr int32_t kConstruct = 8;

// Each test starts and ends with an empty goal manager, so no goal or trigger from one test
// reaches the next, and it writes into its own log file that LastLogLine reads back.
class LevelGoalsTest : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    ASSERT_TRUE(g_Log.Open(m_TempDir.Path("goals.log").c_str()));
    g_GoalMgr.Reset();
  }
  void TearDown() override {
    g_GoalMgr.Reset();
    g_Log.Close();
    MapTest::TearDown();
  }
  // Without a scene the mini display's redraw logs its missing image: the log's last line tells it ran last.
  std::string LastLogLine() const {
    // Trailing newlines are stripped first so that rfind lands on the start of the last line that
    // has text. Example: "a\nb\n\n" becomes "a\nb" and yields "b". A single line with no newline
    // is returned whole.
    std::string sLog = m_TempDir.ReadFile("goals.log");
    while (!sLog.empty() && sLog.back() == '\n')
      sLog.pop_back();
    return sLog.substr(sLog.rfind('\n') == std::string::npos ? 0 : sLog.rfind('\n') + 1);
  }
  // Parses the text in memory as if it were a level file. A parse failure is recorded as a test
  // failure, but ReadLevelTriggers still runs on whatever was read.
  static bool ReadTriggers(const char* pszText) {
    CKivInfo info;
    EXPECT_TRUE(info.ParseMemory(static_cast<int32_t>(std::strlen(pszText)), pszText));
    return ReadLevelTriggers(&info);
  }
  // Reads the goal array directly with no bounds check, so the caller must know that slot i has
  // been filled.
  static CGoalBase* Goal(int32_t i) { return g_GoalMgr.m_apGoals[i]; }
};

// The refused goal takes no slot, so trigger keys count accepted goals. TriggerGoal2 lands on the
// construct goal in slot 1, and TriggerGoal3 finds no third goal, yet the read still succeeds. A
// reveal timer of 3000 sets both the reveal time and its start.
TEST_F(LevelGoalsTest, TriggerKeysFollowTheAcceptedPositions) {
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 100, 0, 0));
  EXPECT_FALSE(g_GoalMgr.AddGoal(kMoney, -1, 0, 0));    // the file's Goal2, refused
  ASSERT_TRUE(g_GoalMgr.AddGoal(kConstruct, 3, 0, 0));  // the file's Goal3 sits at position 2
  EXPECT_TRUE(
      ReadTriggers("[Triggers]\nTriggerGoal2_Type=8\nTriggerGoal2_Data1=4\nTriggerGoal2_RevealTimer=3000\n"
                   "TriggerGoal3_Type=1\n"));
  EXPECT_FALSE(Goal(0)->m_bConcealed);
  EXPECT_EQ(Goal(0)->m_pTrigger, nullptr);
  CGoalBase* pGoal = Goal(1);
  EXPECT_TRUE(pGoal->m_bConcealed);
  ASSERT_NE(pGoal->m_pTrigger, nullptr);
  EXPECT_EQ(pGoal->m_pTrigger->GetType(), kConstruct);
  EXPECT_EQ(pGoal->m_pTrigger->m_nData1, 4);
  EXPECT_EQ(pGoal->m_nRevealTimeMs, 3000u);
  EXPECT_EQ(pGoal->m_nRevealTimeStartMs, 3000u);
}

// Each text is still read successfully, but it leaves the money goal visible and without a
// trigger: a type that is not a positive number, a negative Data1, or keys placed outside the
// Triggers section.
TEST_F(LevelGoalsTest, TriggerTypesThatGiveNoTrigger) {
  const char* const texts[] = {
      "[Triggers]\nTriggerGoal1_Type=abc\n", "[Triggers]\nTriggerGoal1_Type=-8\n",
      "[Triggers]\nTriggerGoal1_Type=0\n",   "[Triggers]\nTriggerGoal1_Type=-\n",
      "[Triggers]\nTriggerGoal1_Type=31\n",  "[Triggers]\nTriggerGoal1_Type=1\nTriggerGoal1_Data1=-5\n",
      "[Goals]\nTriggerGoal1_Type=8\n",
  };
  for (const char* pszText : texts) {
    SCOPED_TRACE(pszText);
    g_GoalMgr.Reset();
    ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 100, 0, 0));
    EXPECT_TRUE(ReadTriggers(pszText));
    EXPECT_EQ(Goal(0)->m_pTrigger, nullptr);
    EXPECT_FALSE(Goal(0)->m_bConcealed);
  }
  // Digits before junk are read as the number, and a trigger without a timer reveals at once.
  g_GoalMgr.Reset();
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 100, 0, 0));
  EXPECT_TRUE(ReadTriggers("[Triggers]\nTriggerGoal1_Type=8x\n"));
  ASSERT_NE(Goal(0)->m_pTrigger, nullptr);
  // Type "8x" counts as 8. With no Data1 key the trigger's Data1 reads 1, and with no timer the
  // reveal time stays 0.
  EXPECT_EQ(Goal(0)->m_pTrigger->m_nData1, 1);
  EXPECT_EQ(Goal(0)->m_nRevealTimeMs, 0u);
}

TEST_F(LevelGoalsTest, LevelStartMakesTheLastGoalOptionalOutsideTheTutorial) {
  struct Row {
    int32_t nTrack, nTown;
    bool bLastOptional;
  };
  // The level manager always names track 1, town 2, level 1, so each row reads the same archive
  // file. Only g_Track and g_nCurrentTown change, and the last goal turns optional everywhere
  // except track 1, town 1.
  const Row rows[] = {{1, 1, false}, {1, 2, true}, {2, 1, true}};
  OpenArchive({{"TOWNS/TOWN002/TRACKS/TRACK1/GOALS/LEVEL01.KIF",
                "[Goals]\nGoal1_Type=8\n[Triggers]\nTriggerGoal2_Type=8\nTriggerGoal2_Data1=2\n"}});
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "track " << row.nTrack << " town " << row.nTown);
    g_Track = row.nTrack;
    g_nCurrentTown = row.nTown;
    g_LevelMgr.m_nTrack = 1;
    g_LevelMgr.m_nTown = 2;
    g_LevelMgr.m_nTownLevel = 1;
    // The refused slot and the empty slot are both skipped, and the goal after the gap is still
    // made. That leaves two goals, and TriggerGoal2 attaches to the 2000 money goal.
    g_LevelMgr.m_Goals[0] = {kConstruct, {1, 0, 0, 0}};
    g_LevelMgr.m_Goals[1] = {kMoney, {-1, 0, 0, 0}};  // refused
    g_LevelMgr.m_Goals[2] = {0, {}};
    g_LevelMgr.m_Goals[3] = {kMoney, {2000, 0, 0, 0}};
    EXPECT_TRUE(StartLevelGoals());
    ASSERT_EQ(g_GoalMgr.m_nCount, 2);
    EXPECT_FALSE(Goal(0)->m_bOptional);
    EXPECT_EQ(Goal(1)->m_bOptional, row.bLastOptional);
    EXPECT_EQ(Goal(1)->m_nData1, 2000);
    ASSERT_NE(Goal(1)->m_pTrigger, nullptr);  // from the archive's level file
    EXPECT_EQ(Goal(1)->m_pTrigger->m_nData1, 2);
    // This is a starts-with check: the mini display redraw must be the last thing logged, after
    // the triggers are applied.
    EXPECT_EQ(LastLogLine().rfind("CGoalMgr::RebuildMiniDisplay()", 0), 0u) << LastLogLine();
  }
  // Without the level file the goals have no triggers.
  g_LevelMgr.m_nTownLevel = 2;
  EXPECT_TRUE(StartLevelGoals());
  EXPECT_FALSE(LoadLevelTriggers());
  EXPECT_EQ(Goal(1)->m_pTrigger, nullptr);
}

TEST_F(LevelGoalsTest, OnlyOptionalGoalIsWonAtOnce) {
  g_Track = 1;
  g_nCurrentTown = 2;
  g_LevelMgr.m_Goals[0] = {kMoney, {5000, 0, 0, 0}};
  // All other slots are cleared, so the money goal is both first and last, and outside the
  // tutorial it becomes optional. With no required goal left, AreRequiredGoalsMet is true at once.
  for (int32_t i = 1; i < kLevelGoalDefs; ++i)
    g_LevelMgr.m_Goals[i] = {};
  EXPECT_TRUE(StartLevelGoals());
  ASSERT_EQ(g_GoalMgr.m_nCount, 1);
  EXPECT_TRUE(Goal(0)->m_bOptional);
  EXPECT_TRUE(g_GoalMgr.AreRequiredGoalsMet());
}

// The shipped levels, from the archive the build packs: every goal of a level file is made, the triggers
// conceal what they should, and a town's record of a taken world goal carries into the next start.
TEST_F(LevelGoalsTest, ShippedLevelsStartWithEveryGoal) {
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  ASSERT_TRUE(HD_Setup());
  ASSERT_TRUE(g_TownMgr.Init());
  int32_t nLevels = 0;
  int32_t nConcealed = 0;
  for (int32_t nTrack = 1; nTrack <= 5; ++nTrack) {
    for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown) {
      const CTown* pTown = g_TownMgr.GetTown(nTown);
      for (int32_t nIndex = 1; nIndex <= pTown->m_nLevelCount; ++nIndex) {
        char szName[96];
        std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_TRACKS_TRACK%i_GOALS_LEVEL%02i", nTown, nTrack, nIndex);
        if (g_RezMgr.GetRootDir()->FindItem(szName, PackTypeCode("KIF")) == nullptr)
          continue;
        SCOPED_TRACE(szName);
        ++nLevels;
        g_Track = nTrack;
        g_nCurrentTown = nTown;
        // The level number is the town's first level plus the index minus one. Example: first
        // level 4 and index 2 give level 5.
        g_nCurrentLevel = pTown->m_nFirstLevel + nIndex - 1;
        ASSERT_TRUE(LoadLevelInfo(g_nCurrentLevel));
        int32_t nDefined = 0;
        // Counts every slot with a nonzero type, including any after a gap; each one must become a
        // goal.
        for (const LevelGoalDef& def : g_LevelMgr.m_Goals)
          nDefined += def.nType != 0 ? 1 : 0;
        ASSERT_TRUE(StartLevelGoals());
        EXPECT_EQ(g_GoalMgr.m_nCount, nDefined);
        const bool bTutorial = nTrack == 1 && nTown == 1 && nIndex <= kTutorialLevels;
        for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
          EXPECT_EQ(Goal(i)->m_bOptional, !bTutorial && i == g_GoalMgr.m_nCount - 1) << i;
          EXPECT_FALSE(Goal(i)->m_bMet);
          nConcealed += Goal(i)->m_bConcealed ? 1 : 0;
        }
        EXPECT_FALSE(g_GoalMgr.m_bOptionalBonusEarned);
        CTownLevel* pRecord = g_TownMgr.FindLevel(g_nCurrentLevel);
        ASSERT_NE(pRecord, nullptr);
        // Marking the level's world goal as taken makes the next start report the bonus as earned.
        // The flag is cleared again afterwards so the record keeps its loaded state.
        pRecord->m_bWorldGoalTaken = true;
        ASSERT_TRUE(StartLevelGoals());
        EXPECT_TRUE(g_GoalMgr.m_bOptionalBonusEarned);
        pRecord->m_bWorldGoalTaken = false;
      }
    }
  }
  EXPECT_GE(nLevels, 6);
  // At least one concealed goal across all levels shows that the shipped triggers conceal
  // something.
  EXPECT_GE(nConcealed, 1);
  g_TownMgr.Term();
  HD_Clear();
}

}  // namespace
}  // namespace kivtest
