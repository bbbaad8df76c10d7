// Tests of the goal list: adding goals, the goals-met queries, the frame step with its sounds and reveals,
// the saved block and the goal editor's list edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivLog.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/game/world/PersonStage.h"

namespace kivtest {
namespace {

constexpr int32_t kMoney = 1;
constexpr int32_t kConstruct = 8;
constexpr int32_t kRent = 9;
constexpr int32_t kStatConstructions = 3;

class GoalMgrTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(g_Log.Open(m_TempDir.Path("goals.log").c_str()));
    ResetGoals();
  }
  void TearDown() override {
    ResetGoals();
    g_Log.Close();
    GameTest::TearDown();
  }
  // The mini display is redrawn on every change; without a scene each redraw logs its missing image.
  int32_t MiniDisplayRebuilds() const {
    const std::string sLog = m_TempDir.ReadFile("goals.log");
    int32_t n = 0;
    for (size_t at = sLog.find(kRebuildLine); at != std::string::npos; at = sLog.find(kRebuildLine, at + 1))
      ++n;
    return n;
  }
  static constexpr const char* kRebuildLine = "CGoalMgr::RebuildMiniDisplay()";
  static void ResetGoals() {
    g_GoalMgr.Reset();
    g_Player.Reset();
    ClearStats(&g_LevelStats);
    g_nPlaySubState = 2;
    g_bLevelDone = false;
    g_FrameDelta = 1000;
    g_Person.Reset();
    ClearTalks();
    g_SoundCueCalls.clear();
    ResetBar();
  }
  static CGoalBase* Goal(int32_t i) { return g_GoalMgr.m_apGoals[i]; }
  static void AddTalk(std::string_view sText) {
    ASSERT_TRUE(AddTalkGroupFromText("General", sText.data(), sText.size()));
  }
  static int32_t Calls(const char* pszCall) {
    const std::string sLine = std::string("PlayNamedSound ") + pszCall;
    return static_cast<int32_t>(std::count(g_SoundCueCalls.begin(), g_SoundCueCalls.end(), sLine));
  }
};

TEST_F(GoalMgrTest, AddGoalKeepsAtMostFiveAndSkipsTypeZero) {
  EXPECT_TRUE(g_GoalMgr.AddGoal(0, 5, 5, 5));
  EXPECT_EQ(g_GoalMgr.m_nCount, 0);
  for (int32_t i = 0; i < kMaxGoals; ++i)
    ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 100 + i, 0, 0));
  EXPECT_FALSE(g_GoalMgr.AddGoal(kConstruct, 1, 0, 0));
  ASSERT_EQ(g_GoalMgr.m_nCount, 5);
  for (int32_t i = 0; i < kMaxGoals; ++i) {
    EXPECT_EQ(Goal(i)->GetType(), kMoney);
    EXPECT_EQ(Goal(i)->m_nData1, 100 + i);
  }

  g_GoalMgr.Reset();
  EXPECT_FALSE(g_GoalMgr.AddGoal(4, 1, 0, 0));        // not a goal kind
  EXPECT_FALSE(g_GoalMgr.AddGoal(kMoney, -1, 0, 0));  // refused data
  EXPECT_FALSE(g_GoalMgr.AddGoal(204, 1, 0, 0));      // a paint number without a colour
  EXPECT_EQ(g_GoalMgr.m_nCount, 0);
}

TEST_F(GoalMgrTest, GoalsMetQueries) {
  struct GoalSpec {
    int32_t nType;
    bool bMet;
    bool bOptional;
    bool bConcealed;
  };
  struct Row {
    const char* pszName;
    std::vector<GoalSpec> Goals;
    bool bDisabled, bForceMet;
    bool bRequired, bExceptRent, bVisible, bOptional;
  };
  const Row rows[] = {
      {"no goals", {}, false, false, false, false, false, false},
      {"no goals, forced", {}, false, true, false, false, false, false},
      {"all required met",
       {{kMoney, true, false, false}, {kConstruct, true, false, false}},
       false,
       false,
       true,
       true,
       true,
       true},
      {"a required goal unmet",
       {{kMoney, true, false, false}, {kConstruct, false, false, false}},
       false,
       false,
       false,
       false,
       false,
       true},
      {"optional unmet",
       {{kMoney, true, false, false}, {kConstruct, false, true, false}},
       false,
       false,
       true,
       true,
       true,
       false},
      {"concealed unmet counts",
       {{kMoney, true, false, false}, {kConstruct, false, false, true}},
       false,
       false,
       false,
       false,
       true,
       true},
      {"only the rent unmet",
       {{kMoney, true, false, false}, {kRent, false, false, false}},
       false,
       false,
       false,
       true,
       false,
       true},
      {"disabled wins over forced", {{kMoney, true, false, false}}, true, true, false, false, false, false},
      {"forced", {{kMoney, false, true, false}}, false, true, true, true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszName);
    g_GoalMgr.Reset();
    for (const GoalSpec& spec : row.Goals) {
      ASSERT_TRUE(g_GoalMgr.AddGoal(spec.nType, 1, 0, 0));
      CGoalBase* pGoal = Goal(g_GoalMgr.m_nCount - 1);
      pGoal->m_bMet = spec.bMet;
      pGoal->m_bOptional = spec.bOptional;
      pGoal->m_bConcealed = spec.bConcealed;
    }
    g_GoalMgr.m_bDisabled = row.bDisabled;
    g_GoalMgr.m_bForceMet = row.bForceMet;
    EXPECT_EQ(g_GoalMgr.AreRequiredGoalsMet(), row.bRequired);
    EXPECT_EQ(g_GoalMgr.AreRequiredGoalsMetExceptRent(), row.bExceptRent);
    EXPECT_EQ(g_GoalMgr.AreVisibleRequiredGoalsMet(), row.bVisible);
    EXPECT_EQ(g_GoalMgr.AreOptionalGoalsMet(), row.bOptional);
  }
  g_GoalMgr.Reset();
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 1, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(kRent, 1, 0, 0));
  Goal(1)->m_bConcealed = true;
  EXPECT_TRUE(g_GoalMgr.HasRentGoal());
  EXPECT_EQ(g_GoalMgr.CountVisibleGoals(), 1);
}

TEST_F(GoalMgrTest, UpdateFollowsTheConditionWithSounds) {
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 500, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(kConstruct, 1, 0, 0));
  Goal(1)->m_bConcealed = true;
  g_Player.m_nMoney = 500;
  g_LevelStats.m_anCounters[kStatConstructions] = 1;

  // Idle while the level is done or outside play.
  g_bLevelDone = true;
  EXPECT_EQ(g_GoalMgr.Update(), 1);
  g_bLevelDone = false;
  g_nPlaySubState = 3;
  g_GoalMgr.Update();
  EXPECT_FALSE(Goal(0)->m_bMet);
  EXPECT_EQ(Calls("GAME_BAR_GOALCHECK") + Calls("GAME_BAR_GOALUNCHECK"), 0);

  g_nPlaySubState = 2;
  kivtest::BarProbe bar;
  ASSERT_TRUE(RequestBarMenu(1, false));
  g_Bar.m_bTabsDirty = false;
  g_GoalMgr.Update();
  EXPECT_TRUE(Goal(0)->m_bMet);
  EXPECT_TRUE(Goal(1)->m_bMet);
  EXPECT_EQ(Calls("GAME_BAR_GOALCHECK"), 1);  // the concealed goal is silent
  EXPECT_EQ(MiniDisplayRebuilds(), 1);
  EXPECT_TRUE(g_Bar.m_bTabsDirty) << "the open money menu shows the goals";

  // Money spent below the amount: the check goes again.
  g_SoundCueCalls.clear();
  g_Player.m_nMoney = 499;
  g_GoalMgr.Update();
  EXPECT_FALSE(Goal(0)->m_bMet);
  EXPECT_EQ(Calls("GAME_BAR_GOALUNCHECK"), 1);
  EXPECT_EQ(MiniDisplayRebuilds(), 2);
  g_GoalMgr.Update();
  EXPECT_EQ(MiniDisplayRebuilds(), 2);  // nothing changed
}

TEST_F(GoalMgrTest, TriggerRevealsAfterItsTimerAndOnlyWithoutATalk) {
  PersonStage stage;
  ASSERT_TRUE(stage.Start());
  AddTalk("[NewGoal2]\ntext1=A new goal!\n");
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 1000, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 2000, 0, 0));
  ASSERT_TRUE(g_GoalMgr.SetGoalTrigger(1, kConstruct));
  CGoalBase* pGoal = Goal(1);
  pGoal->m_nRevealTimeMs = pGoal->m_nRevealTimeStartMs = 3000;

  g_GoalMgr.Update();  // the trigger is not met: the timer waits
  EXPECT_EQ(pGoal->m_nRevealTimeMs, 3000u);
  g_LevelStats.m_anCounters[kStatConstructions] = 1;
  g_GoalMgr.Update();  // the trigger becomes met in this step's goal pass
  EXPECT_TRUE(pGoal->m_pTrigger->m_bMet);
  EXPECT_EQ(pGoal->m_nRevealTimeMs, 2000u);

  g_Person.m_bTalking = true;
  g_GoalMgr.Update();
  EXPECT_EQ(pGoal->m_nRevealTimeMs, 2000u);
  g_Person.m_bTalking = false;
  g_GoalMgr.Update();
  EXPECT_EQ(pGoal->m_nRevealTimeMs, 1000u);
  EXPECT_TRUE(pGoal->m_bConcealed);
  g_GoalMgr.Update();
  EXPECT_FALSE(pGoal->m_bConcealed);
  // The mayor says the goal's line: on screen 1000 ms from now, its bubble 400 ms later.
  EXPECT_TRUE(g_Person.IsTalking());
  EXPECT_STREQ(g_Person.m_Item.m_szText, "A new goal!");
  EXPECT_EQ(g_Person.m_nShowAt, g_GameTime + 1000);
  EXPECT_EQ(g_Person.m_nTalkStart, g_GameTime + 1400);
  EXPECT_EQ(std::count(g_SoundCueCalls.begin(), g_SoundCueCalls.end(), "PlayGoalRevealedSound"), 1);
  EXPECT_FALSE(Goal(0)->m_bConcealed);
}

TEST_F(GoalMgrTest, ConcealedGoalWaitsForItsTopicAndATalkThatStarts) {
  PersonStage stage;
  ASSERT_TRUE(stage.Start());
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 1000, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 2000, 0, 0));
  ASSERT_TRUE(g_GoalMgr.SetGoalTrigger(1, kConstruct));
  g_Player.m_nMoney = 1000;  // the visible goal met, the trigger not

  g_GoalMgr.Update();  // no topic
  EXPECT_TRUE(Goal(1)->m_bConcealed);
  // A talk whose bubble cannot be drawn is refused but still takes its item, so the one-item topic loops as
  // the shipped goal talks do; the line runs its course unseen.
  AddTalk("[NewGoal2]\ntext1=Next!\nLoop=true\n");
  g_Wap.m_pImageMgr->RemoveImageSetByName("GAME_BAR_OPP_BUBBLES_SMALL");
  g_GoalMgr.Update();
  EXPECT_TRUE(Goal(1)->m_bConcealed);
  EXPECT_TRUE(g_Person.IsTalking());
  ASSERT_TRUE(AddBlankBubbleSets());
  g_Person.HideTalk();
  g_GoalMgr.Update();
  EXPECT_FALSE(Goal(1)->m_bConcealed);
  EXPECT_FALSE(Goal(1)->m_pTrigger->m_bMet);
}

TEST_F(GoalMgrTest, MetTriggerStaysMet) {
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 5000, 0, 0));
  ASSERT_TRUE(g_GoalMgr.SetGoalTrigger(0, kMoney));  // 10,000 by default
  g_Player.m_nMoney = 10000;
  g_GoalMgr.Update();
  ASSERT_TRUE(Goal(0)->m_pTrigger->m_bMet);
  g_Player.m_nMoney = 0;
  g_GoalMgr.Update();
  EXPECT_TRUE(Goal(0)->m_pTrigger->m_bMet);
  EXPECT_FALSE(Goal(0)->m_bMet);
}

TEST_F(GoalMgrTest, SavedBlockRoundTrip) {
  ASSERT_TRUE(g_GoalMgr.AddGoal(203, 2, 3, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 700, 0, 0));
  ASSERT_TRUE(g_GoalMgr.SetGoalTrigger(0, kConstruct));
  Goal(0)->m_nRevealTimeMs = 1500;
  Goal(0)->m_nRevealTimeStartMs = 3000;
  Goal(0)->m_pTrigger->m_bMet = true;
  Goal(1)->m_bOptional = true;
  Goal(1)->m_bMet = true;
  g_GoalMgr.m_nCursor = 4;
  g_GoalMgr.m_bOptionalBonusEarned = true;

  std::vector<uint8_t> block(512);
  uint8_t* pEnd = g_GoalMgr.Save(block.data(), block.data() + block.size());
  ASSERT_NE(pEnd, nullptr);
  // Head 20, paint goal: type 4 + record 24 + trigger type 4 + trigger record 24 + 1 field + 3 fields,
  // money goal: type 4 + record 24 + 1 field.
  const size_t nBytes = static_cast<size_t>(pEnd - block.data());
  EXPECT_EQ(nBytes, 20u + 4 + 24 + 4 + 24 + 4 + 12 + 4 + 24 + 4);
  EXPECT_EQ(Kiv_GetI32(block.data() + 20), 23);  // saved as its base kind
  block.resize(nBytes);

  g_GoalMgr.Reset();
  ASSERT_EQ(g_GoalMgr.Load(block.data(), block.data() + block.size()), block.data() + block.size());
  ASSERT_EQ(g_GoalMgr.m_nCount, 2);
  // The goal line drawn after the load walks the goals and leaves the cursor on the last one.
  EXPECT_EQ(g_GoalMgr.m_nCursor, 1);
  EXPECT_TRUE(g_GoalMgr.m_bOptionalBonusEarned);
  EXPECT_FALSE(g_GoalMgr.m_bDisabled);
  CGoalBase* pPaint = Goal(0);
  EXPECT_EQ(pPaint->GetType(), 23);
  EXPECT_EQ(pPaint->m_nData1, 2);
  EXPECT_EQ(pPaint->m_nData2, 3);
  EXPECT_EQ(pPaint->m_nData3, kGoalColourBlue);
  EXPECT_TRUE(pPaint->m_bConcealed);
  EXPECT_EQ(pPaint->m_nRevealTimeMs, 1500u);
  EXPECT_EQ(pPaint->m_nRevealTimeStartMs, 3000u);
  ASSERT_NE(pPaint->m_pTrigger, nullptr);
  EXPECT_EQ(pPaint->m_pTrigger->GetType(), kConstruct);
  EXPECT_TRUE(pPaint->m_pTrigger->m_bMet);
  EXPECT_TRUE(Goal(1)->m_bOptional);
  EXPECT_EQ(Goal(1)->m_nData1, 700);
  EXPECT_EQ(MiniDisplayRebuilds(), 1);

  // Saving again gives the same bytes (with the cursor as it was saved).
  g_GoalMgr.m_nCursor = 4;
  std::vector<uint8_t> again(block.size());
  ASSERT_EQ(g_GoalMgr.Save(again.data(), again.data() + again.size()), again.data() + again.size());
  EXPECT_EQ(again, block);

  // Every cut short of the whole block fails, and so does room short of it when saving.
  for (size_t n = 0; n < block.size(); ++n) {
    EXPECT_EQ(g_GoalMgr.Load(block.data(), block.data() + n), nullptr) << n;
    EXPECT_EQ(g_GoalMgr.m_nCount, 0);
  }
  ASSERT_NE(g_GoalMgr.Load(block.data(), block.data() + block.size()), nullptr);
  EXPECT_EQ(g_GoalMgr.Save(again.data(), again.data() + again.size() - 1), nullptr);
}

TEST_F(GoalMgrTest, LoadRefusesBadBlocks) {
  auto head = [](int32_t nCount) {
    std::vector<uint8_t> bytes(20);
    Kiv_PutI32(bytes.data(), nCount);
    return bytes;
  };
  auto put = [](std::vector<uint8_t>* pBytes, std::initializer_list<int32_t> values) {
    for (int32_t n : values) {
      pBytes->resize(pBytes->size() + 4);
      Kiv_PutI32(pBytes->data() + pBytes->size() - 4, n);
    }
  };
  std::vector<uint8_t> six = head(6);
  std::vector<uint8_t> negative = head(-1);
  std::vector<uint8_t> unknown = head(1);
  put(&unknown, {4, 0, 0, 0, 0, 0, 0});
  std::vector<uint8_t> unknownTrigger = head(1);
  put(&unknownTrigger, {kMoney, 0, 0, 0, 0, 0, 1, 31, 0, 0, 0, 0, 0, 0, 0, 100});
  // A trigger that claims a trigger of its own, which claims one more, and so on.
  std::vector<uint8_t> nested = head(1);
  put(&nested, {kMoney, 0, 1, 0, 0, 0, 1});
  for (int32_t i = 0; i < 50; ++i)
    put(&nested, {kMoney, 0, 0, 0, 0, 0, 1});
  std::vector<uint8_t> oneLevel = head(1);
  put(&oneLevel, {kMoney, 0, 1, 0, 0, 0, 1, kMoney, 0, 0, 0, 0, 0, 1, 5, 100});
  for (const auto* pBytes : {&six, &negative, &unknown, &unknownTrigger}) {
    EXPECT_EQ(g_GoalMgr.Load(pBytes->data(), pBytes->data() + pBytes->size()), nullptr);
    EXPECT_EQ(g_GoalMgr.m_nCount, 0);
  }
  EXPECT_EQ(g_GoalMgr.Load(nested.data(), nested.data() + nested.size()), nullptr);
  EXPECT_EQ(g_GoalMgr.Load(oneLevel.data(), oneLevel.data() + oneLevel.size()), nullptr);
  // The same with the trigger claiming none loads.
  std::vector<uint8_t> fixed = head(1);
  put(&fixed, {kMoney, 0, 1, 0, 0, 0, 1, kMoney, 0, 0, 0, 0, 0, 0, 5, 100});
  EXPECT_EQ(g_GoalMgr.Load(fixed.data(), fixed.data() + fixed.size()), fixed.data() + fixed.size());
  ASSERT_EQ(g_GoalMgr.m_nCount, 1);
  EXPECT_EQ(Goal(0)->m_pTrigger->m_nData1, 5);
  EXPECT_EQ(Goal(0)->m_nData1, 100);
}

TEST_F(GoalMgrTest, EditorListEdits) {
  ASSERT_TRUE(g_GoalMgr.AddGoal(kMoney, 100, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(kConstruct, 2, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(kRent, 300, 0, 0));
  ASSERT_TRUE(g_GoalMgr.SetGoalTrigger(1, kMoney));
  EXPECT_TRUE(Goal(1)->m_bConcealed);
  CGoalBase* pTrigger = Goal(1)->m_pTrigger;
  g_GoalMgr.m_nCursor = 2;

  // Replacing keeps the trigger, the count and the cursor.
  EXPECT_TRUE(g_GoalMgr.ReplaceGoal(20, 1));
  EXPECT_EQ(Goal(1)->GetType(), 20);
  EXPECT_EQ(Goal(1)->m_nData1, 1);
  EXPECT_EQ(Goal(1)->m_pTrigger, pTrigger);
  EXPECT_EQ(g_GoalMgr.m_nCount, 3);
  EXPECT_EQ(g_GoalMgr.m_nCursor, 2);
  // Type 0 would leave a hole; so would a slot past the first empty one.
  EXPECT_FALSE(g_GoalMgr.ReplaceGoal(0, 1));
  EXPECT_FALSE(g_GoalMgr.ReplaceGoal(kMoney, 4));
  EXPECT_FALSE(g_GoalMgr.ReplaceGoal(kMoney, 5));
  EXPECT_FALSE(g_GoalMgr.ReplaceGoal(4, 1));  // not a kind: the old goal stays
  EXPECT_EQ(Goal(1)->GetType(), 20);
  EXPECT_EQ(g_GoalMgr.m_nCount, 3);
  // The first empty slot takes a new goal and the list grows.
  EXPECT_TRUE(g_GoalMgr.ReplaceGoal(kMoney, 3));
  EXPECT_EQ(g_GoalMgr.m_nCount, 4);

  EXPECT_FALSE(g_GoalMgr.SetGoalTrigger(4, kMoney));  // empty slot
  EXPECT_FALSE(g_GoalMgr.SetGoalTrigger(0, 31));      // not a kind
  EXPECT_FALSE(g_GoalMgr.SetGoalTrigger(0, 204));     // refused
  EXPECT_EQ(Goal(0)->m_pTrigger, nullptr);
  EXPECT_FALSE(Goal(0)->m_bConcealed);

  EXPECT_TRUE(g_GoalMgr.RemoveGoal(0));
  EXPECT_EQ(g_GoalMgr.m_nCount, 3);
  EXPECT_EQ(Goal(0)->GetType(), 20);
  EXPECT_EQ(Goal(1)->GetType(), kRent);
  EXPECT_EQ(Goal(2)->GetType(), kMoney);
  EXPECT_EQ(Goal(3), nullptr);
  EXPECT_FALSE(g_GoalMgr.RemoveGoal(3));
  EXPECT_FALSE(g_GoalMgr.RemoveGoal(7));
}

}  // namespace
}  // namespace kivtest
