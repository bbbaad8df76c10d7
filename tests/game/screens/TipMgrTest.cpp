// The tips manager: its save block, the reset, the order of the rules in a frame, the skip of the tutorial's
// lessons and the mayor's quiet time.
#include "game/screens/TipMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/GameFrame.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/play/PlayState.h"
#include "game/screens/TipSteps.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Talks.h"
#include "tests/game/world/PersonStage.h"

namespace {

// Each stub rule installed in SetUp appends its name here when called, so a test can check which
// rules ran and in what order.
std::vector<std::string> g_RuleCalls;
// These flags are what the stub rules return; true makes that rule report that it started a tip.
bool g_bGeneralStarts = false;
bool g_bExplanationStarts = false;
bool g_bScriptStarts = false;

class TipMgrTest : public ::testing::Test {
protected:
  // The game is put where tips may run: track 1, town 1, a play state present and sub-state 2. The
  // rows below show that sub-states 1 and 15 call no rule. The three stub rules are then
  // installed.
  void SetUp() override {
    g_TipMgr = CTipMgr{};
    g_Person.Reset();
    g_RuleCalls.clear();
    g_bGeneralStarts = g_bExplanationStarts = g_bScriptStarts = false;
    g_Track = 1;
    g_nCurrentTown = 1;
    g_pPlayState = &m_PlayState;
    g_nPlaySubState = 2;
    TipRules rules;
    rules.pfnGeneralTips = [] {
      g_RuleCalls.emplace_back("general");
      return g_bGeneralStarts;
    };
    rules.pfnExplanationTips = [] {
      g_RuleCalls.emplace_back("explanations");
      return g_bExplanationStarts;
    };
    // The script stub gets a mode; the rows show it is the manager's m_nTipMode, for example
    // "script 4" for mode 4.
    rules.pfnScript = [](int32_t nMode) {
      g_RuleCalls.push_back("script " + std::to_string(nMode));
      return g_bScriptStarts;
    };
    SetTipRules(rules);
  }
  // The empty rules and the null play state keep later tests off the stubs and off m_PlayState,
  // which is destroyed with the fixture.
  void TearDown() override {
    SetTipRules(TipRules{});
    g_pPlayState = nullptr;
    g_nPlaySubState = 0;
    g_TipMgr = CTipMgr{};
    g_Person.Reset();
  }
  // Sets both one-frame refusal flags; EventsClear checks that UpdateTips or ResetTips cleared
  // both.
  static void RaiseEvents() { g_TipMgr.m_bOffer85Refused = g_TipMgr.m_bOffer70Refused = true; }
  static bool EventsClear() { return !g_TipMgr.m_bOffer85Refused && !g_TipMgr.m_bOffer70Refused; }

  CPlayState m_PlayState;
};

// The block is the mode at 0, the tutorial flag as 4 bytes at 4, then 100 four-byte A cells from 8
// and 100 B cells from 408. That gives 8 + 400 = 408 and 408 + 400 = 808.
TEST_F(TipMgrTest, TheSaveBlockIs808BytesInFieldOrder) {
  g_TipMgr.m_nTipMode = 3;
  g_TipMgr.m_bTutorial = true;
  g_TipMgr.m_A[0] = 1;
  g_TipMgr.m_A[99] = -2;
  g_TipMgr.m_B[0] = 0x01020304;
  g_TipMgr.m_B[99] = 99;
  std::vector<uint8_t> want(kTipBlockSize, 0);
  // Writes n little-endian, lowest byte first: 0x01020304 becomes 04 03 02 01.
  auto put = [&](size_t nAt, uint32_t n) {
    for (int i = 0; i < 4; ++i)
      want[nAt + i] = static_cast<uint8_t>(n >> (8 * i));
  };
  put(0, 3);
  put(4, 1);
  put(8, 1);
  // A[99] = -2 is stored as its two's-complement bit pattern, 0xFFFFFFFE.
  put(8 + 99 * 4, 0xFFFFFFFEu);
  put(408, 0x01020304);
  put(408 + 99 * 4, 99);
  ASSERT_EQ(kTipBlockSize, 808u);
  // The buffer is 4 bytes longer than the block and filled with 0xEE; the returned pointer must
  // land exactly at 808.
  std::vector<uint8_t> block(kTipBlockSize + 4, 0xEE);
  EXPECT_EQ(SaveTips(block.data(), block.size()), block.data() + 808);
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 808), want);
  // A buffer one byte short, or a null buffer, gives nullptr.
  EXPECT_EQ(SaveTips(block.data(), 807), nullptr);
  EXPECT_EQ(SaveTips(nullptr, 808), nullptr);

  // The manager is cleared first, so the restored values can only come from the block.
  g_TipMgr = CTipMgr{};
  EXPECT_EQ(RestoreTips(want.data(), 807), nullptr);
  EXPECT_EQ(g_TipMgr.m_nTipMode, 0) << "a short block changes nothing";
  EXPECT_EQ(RestoreTips(want.data(), want.size()), want.data() + 808);
  EXPECT_EQ(g_TipMgr.m_nTipMode, 3);
  EXPECT_TRUE(g_TipMgr.m_bTutorial);
  EXPECT_EQ(g_TipMgr.m_A[99], -2);
  EXPECT_EQ(g_TipMgr.m_B[0], 0x01020304);
}

// Both towns are run: the reset returns 1, zeroes the mode and both arrays, clears the events, and
// turns the tutorial on only in town 1.
TEST_F(TipMgrTest, ResetClearsEverythingAndTheTutorialFollowsTheTown) {
  for (int32_t nTown : {1, 2}) {
    g_nCurrentTown = nTown;
    g_TipMgr.m_nTipMode = 2;
    g_TipMgr.m_A[5] = g_TipMgr.m_B[5] = 7;
    RaiseEvents();
    EXPECT_EQ(ResetTips(), 1);
    EXPECT_EQ(g_TipMgr.m_nTipMode, 0);
    EXPECT_EQ(g_TipMgr.m_A[5], 0);
    EXPECT_EQ(g_TipMgr.m_B[5], 0);
    EXPECT_TRUE(EventsClear());
    EXPECT_EQ(g_TipMgr.m_bTutorial, nTown == 1);
  }
}

// Rules run only in sub-state 2 and always in the order general, explanations, script, stopping at
// the first that starts a tip. The script is tried only on track 1 and not in mode 17, while modes
// 4, 18 and 33 reach it.
TEST_F(TipMgrTest, RulesRunInOrderUntilOneTalksAndOnlyWhilePlaying) {
  const struct {
    const char* pszWhy;
    int32_t nSubState, nTrack, nMode;
    bool bGeneral, bExplanation, bScript;
    std::vector<std::string> calls;
    bool bStarted;
  } rows[] = {
      {"level start", 1, 1, 1, false, false, false, {}, false},
      {"level ended", 15, 1, 1, false, false, false, {}, false},
      {"nothing talks", 2, 1, 4, false, false, false, {"general", "explanations", "script 4"}, false},
      {"general talks", 2, 1, 4, true, true, true, {"general"}, true},
      {"an explanation talks", 2, 1, 4, false, true, true, {"general", "explanations"}, true},
      {"the script talks", 2, 1, 18, false, false, true, {"general", "explanations", "script 18"}, true},
      {"scripts run in track 1 only", 2, 2, 4, false, false, true, {"general", "explanations"}, false},
      {"mode 17 has no script", 2, 1, 17, false, false, true, {"general", "explanations"}, false},
      {"mode 33 has one", 2, 1, 33, false, false, true, {"general", "explanations", "script 33"}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pszWhy);
    g_nPlaySubState = row.nSubState;
    g_Track = row.nTrack;
    g_TipMgr.m_nTipMode = row.nMode;
    g_bGeneralStarts = row.bGeneral;
    g_bExplanationStarts = row.bExplanation;
    g_bScriptStarts = row.bScript;
    g_RuleCalls.clear();
    RaiseEvents();
    EXPECT_EQ(UpdateTips(), row.bStarted);
    EXPECT_EQ(g_RuleCalls, row.calls);
    // The events are cleared even on frames where no rule runs or none is called at all.
    EXPECT_TRUE(EventsClear()) << "the one-frame events end with every frame";
  }
  // With no play state, UpdateTips returns false before calling any rule.
  g_pPlayState = nullptr;
  g_nPlaySubState = 2;
  g_RuleCalls.clear();
  EXPECT_FALSE(UpdateTips());
  EXPECT_TRUE(g_RuleCalls.empty()) << "no play state, no tips";
}

// Lessons are marked only on track 1, in town 1, with the tutorial on and mode 1 to 3. Each mode
// marks its own B cells with kTipCellDone. Success also sets B[28] and B[29] to 1 and stops the
// mayor talking.
TEST_F(TipMgrTest, SkippingTheTutorialMarksTheLessonsDone) {
  const struct {
    const char* pszWhy;
    int32_t nTrack, nTown, nMode;
    bool bTutorial;
    std::vector<int32_t> done;
    bool bResult;
  } rows[] = {
      {"level 1", 1, 1, 1, true, {4, 5, 6, 8}, true},        {"level 2", 1, 1, 2, true, {31, 22, 20, 26}, true},
      {"level 3", 1, 1, 3, true, {31, 8, 21, 26, 36}, true}, {"a later level", 1, 1, 4, true, {}, false},
      {"the lesson is over", 1, 1, 1, false, {}, false},     {"another town", 1, 2, 1, true, {}, false},
      {"another track", 2, 1, 1, true, {}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pszWhy);
    // A fresh manager for each row keeps one row's marked cells out of the next.
    g_TipMgr = CTipMgr{};
    g_Track = row.nTrack;
    g_nCurrentTown = row.nTown;
    g_TipMgr.m_nTipMode = row.nMode;
    g_TipMgr.m_bTutorial = row.bTutorial;
    g_Person.Reset();
    g_Person.m_bTalking = true;
    EXPECT_EQ(MarkTipsDone(), row.bResult);
    EXPECT_EQ(g_Person.IsTalking(), !row.bResult) << "a skipped lesson silences the mayor";
    CTipMgr want;
    want.m_nTipMode = row.nMode;
    want.m_bTutorial = row.bTutorial;
    for (int32_t n : row.done)
      want.m_B[n] = kTipCellDone;
    if (row.bResult) {
      want.m_B[28] = want.m_B[29] = 1;
    }
    // Every cell is compared, so any cell changed beyond the row's list fails.
    for (int i = 0; i < kTipCellCount; ++i)
      EXPECT_EQ(g_TipMgr.m_B[i], want.m_B[i]) << "B[" << i << "]";
  }
}

// IsMayorQuiet(n) holds only when m_nQuietTime is strictly greater than n: with 5000 stored, 4999
// passes and 5000 does not.
TEST_F(TipMgrTest, TheMayorIsQuietAfterHisBubbleHasBeenClosedLongEnough) {
  const std::string sTalks = "[Tip]\ntext1=Short.\nLoop=true\n";
  ClearTalks();
  ASSERT_TRUE(AddTalkGroupFromText("General", sTalks.data(), sTalks.size()));
  g_Person.m_nQuietTime = 5000;
  EXPECT_TRUE(IsMayorQuiet(4999));
  EXPECT_FALSE(IsMayorQuiet(5000));
  kivtest::PersonStage stage;
  ASSERT_TRUE(stage.Start());
  // One frame: sets the game time and a 50 ms step, then advances the person.
  const auto frameAt = [](uint32_t nTime) {
    g_GameTime = nTime;
    g_FrameDelta = 50;
    g_Person.AddTime();
  };
  g_GameTime = 1000;
  ASSERT_TRUE(g_Person.ShowTalk("Tip", 0, false));
  EXPECT_FALSE(IsMayorQuiet(0)) << "talking";
  EXPECT_FALSE(g_Person.ShowTalk("Tip", 0, false)) << "one bubble at a time";
  // The bubble comes up 400 ms on; cut short there, it ends within 250 ms, not at once.
  frameAt(1400);
  // The quiet time stays 0 while the bubble is up.
  EXPECT_EQ(g_Person.m_nQuietTime, 0u);
  g_Person.CutTalkShort();
  frameAt(1600);
  EXPECT_TRUE(g_Person.m_bTalking);
  frameAt(1650);
  EXPECT_FALSE(g_Person.m_bTalking);
  // This is one 50 ms frame after the bubble ended at 1650, so the quiet time is 50: 49 passes and
  // 50 does not.
  frameAt(1700);
  EXPECT_TRUE(IsMayorQuiet(49));
  EXPECT_FALSE(IsMayorQuiet(50));
  ClearTalks();
}

// Model 7 is a house and 15 a building, with two plots counted. An own house needs a selection in
// [0, m_nPlots), owner 1 and a house model. Idle also needs state 0; state 4 is not idle.
TEST_F(TipMgrTest, TheSelectedPlotIsAnOwnHouseOnlyWhenEverythingFits) {
  HD_Clear();
  g_HouseData[7].nModelID = 7;
  g_HouseData[7].nKind = kHouseKindHouse;
  g_HouseData[15].nModelID = 15;
  g_HouseData[15].nKind = kHouseKindBuilding;
  ResetMapMgr();
  g_MapMgr.m_nPlots = 2;
  const struct {
    const char* pszWhy;
    int32_t nSelected, nOwner, nModel, nState;
    bool bHouse, bIdle;
  } rows[] = {
      {"an idle house of the player's", 0, 1, 7, 0, true, true},
      {"a busy house of the player's", 0, 1, 7, 4, true, false},
      {"nobody's house", 0, 0, 7, 0, false, false},
      {"a building", 0, 1, 15, 0, false, false},
      {"a lot", 0, 1, 0, 0, false, false},
      {"no selection", -1, 1, 7, 0, false, false},
      {"past the plot count", 2, 1, 7, 0, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pszWhy);
    // Three plots are filled though two are counted, so the "past the plot count" row fails on the
    // count alone.
    for (int32_t i = 0; i < 3; ++i) {
      g_Plots[i].House.nOwner = row.nOwner;
      g_Plots[i].House.nModel = row.nModel;
      g_Plots[i].nState = row.nState;
    }
    g_MapMgr.m_nSelectedPlot = row.nSelected;
    EXPECT_EQ(IsSelectedPlotOwnHouse(), row.bHouse);
    EXPECT_EQ(IsSelectedPlotOwnIdleHouse(), row.bIdle);
  }
  ResetMapMgr();
  HD_Clear();
}

// An offer on an empty lot is no offer on a house: the reminder names what the plot holds.
TEST_F(TipMgrTest, TheOfferReminderNamesWhatThePlotHolds) {
  // With these models, 7 gives the house reminder, 15 the property reminder and 0, an empty lot,
  // the lot reminder.
  HD_Clear();
  g_HouseData[7].nModelID = 7;
  g_HouseData[7].nKind = kHouseKindHouse;
  g_HouseData[15].nModelID = 15;
  g_HouseData[15].nKind = kHouseKindBuilding;
  const struct {
    int32_t nModel;
    const char* pszTopic;
  } rows[] = {{7, "CellPhoneClickReminder"}, {0, "CellPhoneClickReminderLot"}, {15, "CellPhoneClickReminderProperty"}};
  for (const auto& row : rows) {
    PlotRecord plot{};
    plot.House.nOwner = 1;
    plot.House.nModel = row.nModel;
    EXPECT_STREQ(tips::OfferReminderTopic(plot), row.pszTopic) << row.nModel;
  }
  HD_Clear();
}

}  // namespace
