// The developer's talk test menu on a play screen with the packed content: its walk through a talk group
// (sign topics skipped), the bad-click sound at the ends, the signs it opens, and its panel as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/base/PlayGuiList.h"
#include "game/screens/TalkTestMenu.h"
#include "game/world/PersonList.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Random.h"
#include "tests/game/interface/SignTestScreen.h"
#include "tests/support/GoldenImage.h"

namespace kivtest {
namespace {

// "Level" talks: a sign topic first and between, a topic of three items and two of one.
constexpr const char kLevelTalks[] =
    "[Intro]\ntext1=The sign's own line.\n"
    "[Welcome]\ntext1=Welcome to town!\ntext2=Build a house first.\ntext3=Then rent it out.\n"
    "[Pass]\ntext1=Well done.\n"
    "[Harbour]\ntext1=The harbour needs a new pier.\n"
    "[LevelPerfect]\ntext1=Perfect!\n"
    "[Market]\ntext1=Prices go up in spring.\n";

constexpr const char kSignOnlyTalks[] = "[Intro]\ntext1=Hello.\n[Fail]\ntext1=Try again.\n";

class TalkTestMenuTest : public SignScreenTest {
protected:
  void SetUp() override {
    // The mayor blinks at the generator's whim: every test starts it where a fresh program does, so the
    // panel's picture does not hang on the tests that ran before it.
    plat::SeedRandom(1);
    SignScreenTest::SetUp();
    ClearTalks();
    g_Person.Reset();
    g_Worker.Reset();
    SetupLevelPerson(1, false);
    SetupLevelWorker();
    g_SoundCueCalls.clear();
  }
  void TearDown() override {
    CloseTalkTestMenu();
    g_Person.Reset();
    g_Worker.Reset();
    ClearTalks();
    SignScreenTest::TearDown();
  }
  void LoadLevelTalks(const char* pszText) {
    ASSERT_TRUE(AddTalkGroupFromText("Level", pszText, std::strlen(pszText)));
  }
  // The topic and item the menu stands on, as "Topic:item".
  static std::string Position() {
    const CTalkGroup* pGroup = FindTalkGroup("Level");
    if (pGroup == nullptr)
      return "-";
    return std::string(pGroup->m_Topics[g_TalkTestMenu.nTopic].m_szName) + ":" + std::to_string(g_TalkTestMenu.nItem);
  }
  static int32_t BadClicks() {
    return static_cast<int32_t>(std::count(g_SoundCueCalls.begin(), g_SoundCueCalls.end(), "PlayBadClickSound"));
  }
  static std::string MayorLine() { return g_Person.m_Item.m_szText; }
};

TEST_F(TalkTestMenuTest, OpeningShowsTheMainPanelAndItsButtons) {
  EXPECT_FALSE(OpenTalkTestMenu(nullptr));
  EXPECT_FALSE(IsTalkTestMenuOpen());
  ASSERT_TRUE(OpenTalkTestMenu(&g_PlayGuiList));
  EXPECT_TRUE(IsTalkTestMenuOpen());
  EXPECT_EQ(g_TalkTestMenu.nMode, kTalkTestModeMain);
  EXPECT_EQ(Live(kTalkTestPanelId).size(), 1u);
  for (int32_t nId :
       {kTalkTestMayorDialogs, kTalkTestGeneralBubbles, kTalkTestLevelBubbles, kTalkTestWorkerBubbles, kTalkTestClose})
    EXPECT_NE(g_PlayGuiList.FindCtrl(nId), nullptr) << nId;
  // No button for the Glober bubbles.
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kTalkTestGloberBubbles), nullptr);
  EXPECT_FALSE(SetTalkTestMode(7));
  EXPECT_FALSE(OnTalkTestMenuCommand(8800));

  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestClose));
  EXPECT_FALSE(IsTalkTestMenuOpen());
  EXPECT_TRUE(Live(kTalkTestPanelId).empty());
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kTalkTestClose), nullptr);
}

TEST_F(TalkTestMenuTest, TheLevelBubblesWalkTheTopicsPastTheSignTopics) {
  LoadLevelTalks(kLevelTalks);
  ASSERT_TRUE(OpenTalkTestMenu(&g_PlayGuiList));
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestLevelBubbles));
  EXPECT_EQ(g_TalkTestMenu.nMode, kTalkTestModeLevel);
  EXPECT_EQ(Position(), "Welcome:0");
  EXPECT_EQ(MayorLine(), "Welcome to town!");

  struct Step {
    int32_t nCommand;
    const char* pszPosition;
    int32_t nBadClicks;
  };
  const Step kSteps[] = {
      {kTalkTestNext, "Welcome:1", 0},
      {kTalkTestNext, "Welcome:2", 0},
      {kTalkTestNext, "Harbour:0", 0},  // over "Pass"
      {kTalkTestNext, "Market:0", 0},   // over "LevelPerfect"
      {kTalkTestNext, "Market:0", 1},   // past the end: the last item, and the bad click
      {kTalkTestPrev, "Harbour:0", 1},
      {kTalkTestPrev, "Welcome:2", 1},
      {kTalkTestFirst, "Welcome:0", 1},
      {kTalkTestPrev, "Welcome:0", 2},
      {kTalkTestLast, "Market:0", 2},
      // From the first item ten steps back and forth stop at the ends; only a first failing step clicks.
      {kTalkTestJumpBack, "Welcome:0", 2},
      {kTalkTestJumpBack, "Welcome:0", 3},
      {kTalkTestJumpAhead, "Market:0", 3},
  };
  for (const Step& step : kSteps) {
    ASSERT_TRUE(OnTalkTestMenuCommand(step.nCommand));
    EXPECT_EQ(Position(), step.pszPosition) << step.nCommand;
    EXPECT_EQ(BadClicks(), step.nBadClicks) << step.nCommand << " to " << step.pszPosition;
  }
  EXPECT_EQ(MayorLine(), "Prices go up in spring.");
}

TEST_F(TalkTestMenuTest, JumpAheadFromTheSecondToLastItemMovesOneWithoutASound) {
  LoadLevelTalks(kLevelTalks);
  ASSERT_TRUE(OpenTalkTestMenu(&g_PlayGuiList));
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestLevelBubbles));
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestLast));
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestPrev));
  ASSERT_EQ(Position(), "Harbour:0");
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestJumpAhead));
  EXPECT_EQ(Position(), "Market:0");
  EXPECT_EQ(BadClicks(), 0);
}

TEST_F(TalkTestMenuTest, ALevelFileOfSignTopicsOnlyShowsNothingAndEveryButtonClicksBad) {
  LoadLevelTalks(kSignOnlyTalks);
  ASSERT_TRUE(OpenTalkTestMenu(&g_PlayGuiList));
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestLevelBubbles));
  EXPECT_FALSE(g_Person.IsTalking());
  int32_t nExpected = 0;
  for (int32_t nId :
       {kTalkTestFirst, kTalkTestLast, kTalkTestNext, kTalkTestPrev, kTalkTestJumpAhead, kTalkTestJumpBack}) {
    ASSERT_TRUE(OnTalkTestMenuCommand(nId));
    EXPECT_EQ(BadClicks(), ++nExpected) << nId;
  }
  EXPECT_FALSE(g_Person.IsTalking());
}

TEST_F(TalkTestMenuTest, TheWorkerBubblesSpeakThroughTheWorker) {
  const char kWorker[] = "[Worker_Hello]\ntext1=Hard hats on!\n";
  ASSERT_TRUE(AddTalkGroupFromText("Worker", kWorker, std::strlen(kWorker)));
  ASSERT_TRUE(OpenTalkTestMenu(&g_PlayGuiList));
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestWorkerBubbles));
  EXPECT_TRUE(g_Worker.IsTalking());
  EXPECT_STREQ(g_Worker.m_Item.m_szText, "Hard hats on!");
  EXPECT_FALSE(g_Person.IsTalking());
  // Close hides the worker's bubble.
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestClose));
  EXPECT_FALSE(g_Worker.IsTalking());
}

TEST_F(TalkTestMenuTest, ASignButtonShowsItsSignAtOnce) {
  ASSERT_TRUE(OpenTalkTestMenu(&g_PlayGuiList));
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestMayorDialogs));
  EXPECT_EQ(g_TalkTestMenu.nMode, kTalkTestModeSigns);
  // Level 7 is not the last of its town: no gift or rate buttons.
  EXPECT_NE(g_PlayGuiList.FindCtrl(kTalkTestFail), nullptr);
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kTalkTestGift), nullptr);
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestPass));
  EXPECT_EQ(GetSignKind(), kSignPass);
  ASSERT_TRUE(OnTalkTestMenuCommand(kTalkTestFail));
  EXPECT_EQ(GetSignKind(), kSignFail);
}

class TalkTestMenuGoldenTest : public TalkTestMenuTest {};

TEST_F(TalkTestMenuGoldenTest, TheLevelModePanelMatchesTheGoldenPicture) {
  LoadLevelTalks(kLevelTalks);
  ASSERT_TRUE(OpenTalkTestMenu(&g_PlayGuiList));
  m_Screen.RunFrames(2);
  // The mode is picked by a click on its button, as the developer picks it.
  m_Screen.Click(134, 280);
  m_Screen.RunFrames(3);
  ASSERT_EQ(g_TalkTestMenu.nMode, kTalkTestModeLevel);
  m_Screen.Click(189, 230);  // Next
  m_Screen.RunFrames(40);
  EXPECT_EQ(Position(), "Welcome:1");
  plat::GfxImage picture;
  ASSERT_EQ(m_pMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
  EXPECT_TRUE(MatchesGolden(picture, "screens/talktest_level.png", 3));
}

}  // namespace
}  // namespace kivtest
