// The talking mayor and worker on the play screen, on the fake clock: a line's timeline from the request to the
// mayor leaving, refusals while talking, red and persistent lines and the click guard, chained topics, the pinned
// tutorial mayor, a line spoken by the agent, the end of the running sub-state, and the saved block.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/graphics/KivTex.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "game/base/GameUtils.h"
#include "game/play/ActionMgr.h"
#include "game/world/PersonList.h"
#include "tests/game/interface/SignTestScreen.h"
#include "tests/game/world/PersonStage.h"

namespace kivtest {
namespace {

constexpr int32_t kMayorId = 3;

class PersonListTest : public SignScreenTest {
protected:
  void SetUp() override {
    SignScreenTest::SetUp();
    ASSERT_TRUE(AddBlankBubbleSets());
    ClearTalks();
    g_ActionMgr = CActionMgr{};
    g_Person.Reset();
    g_Worker.Reset();
    const std::string sTalks =
        "[Hello]\ntext1=Hello\nMood=happy\nLoop=true\n"
        "[Red]\ntext1=Hello\nFontColor=red\nLoop=true\n"
        "[Agent]\ntext1=Hello\nChangePerson=16\nBubbleSize=glober\n"
        "[Steps]\ntext1=One\ntext2=Two\ntext3=Three\nChain=true\n";
    ASSERT_TRUE(AddTalkGroupFromText("General", sTalks.data(), sTalks.size()));
  }
  void TearDown() override {
    g_Person.Reset();
    g_Worker.Reset();
    g_ActionMgr = CActionMgr{};
    ClearTalks();
    g_bPlayClicked = false;
    SignScreenTest::TearDown();
  }

  // One frame of the running level: the clock, the scene's logics, then the persons' step.
  void Frame() {
    m_Screen.RunFrame();
    g_Person.AddTime();
    g_Worker.AddTime();
  }
  // Frames until the game clock has reached nTime.
  void RunTo(uint32_t nTime) {
    while (g_GameTime < nTime)
      Frame();
  }
  static CDynamic* One(int32_t nId) {
    const std::vector<CDynamic*> found = Live(nId);
    return found.size() == 1 ? found[0] : nullptr;
  }
  static bool Shown(const CDynamic* p) { return p != nullptr && (p->m_uDrawFlags & kVisualDrawHidden) == 0; }
  static int32_t StateOf(const CDynamic* p) {
    return p != nullptr && p->m_pLogic != nullptr ? p->m_pLogic->m_nState : -1;
  }
  // The pending timed commands of the kind, by their delay.
  static std::vector<uint32_t> Pending(int32_t nKind) {
    std::vector<uint32_t> delays;
    for (int32_t i = 0; i < kTimedCommandCount; ++i)
      if (g_ActionMgr.GetCommand(i).nKind == nKind)
        delays.push_back(g_ActionMgr.GetCommand(i).uDelay);
    return delays;
  }
};

// A 5-character line on an unpinned mayor with delay 0: he slides in at once, the bubble fades in after 400 ms,
// the line lasts 5000 ms from there, the bubble fades from 300 ms before its end and the line ends once it has
// gone; the replay button is arranged, and the mayor leaves once 1000 ms have passed without a bubble.
TEST_F(PersonListTest, ALineRunsItsTimelineAndTheMayorLeavesWhenQuiet) {
  SetupLevelPerson(kMayorId, false);
  Frame();
  ASSERT_NE(One(kMayorSpriteId), nullptr);
  EXPECT_FALSE(Shown(One(kMayorSpriteId))) << "away until someone talks";
  EXPECT_EQ(One(kMayorSpriteId)->m_nZ, kPersonDepth);

  const uint32_t t0 = g_GameTime;
  ASSERT_TRUE(g_Person.ShowTalk("Hello", 0, false));
  EXPECT_EQ(g_Person.m_nTalkStart, t0 + 400);
  EXPECT_EQ(g_Person.m_nTalkEnd, t0 + 5400);
  EXPECT_FALSE(g_Person.ShowTalk("Hello", 0, false)) << "refused while talking";
  EXPECT_EQ(Pending(kTimedHideReplayButton), std::vector<uint32_t>{0});

  // The line makes the person sprite again; a few frames on he is sliding in.
  RunTo(t0 + 250);
  CDynamic* pMayor = One(kMayorSpriteId);
  ASSERT_NE(pMayor, nullptr);
  EXPECT_TRUE(g_Person.IsOnScreen());
  EXPECT_GT(pMayor->m_nX, 956) << "sliding in from the right";
  EXPECT_TRUE(Shown(pMayor));
  CDynamic* pBubble = One(kMayorBubbleSpriteId);
  ASSERT_NE(pBubble, nullptr);
  EXPECT_EQ(pBubble->m_nZ, kPersonBubbleDepth);
  EXPECT_EQ(One(kMayorBlinkSpriteId)->m_nZ, kPersonBlinkDepth);
  EXPECT_FALSE(Shown(pBubble));
  EXPECT_EQ(g_Person.m_nMood, 0) << "the line's mood comes with its bubble";

  RunTo(t0 + 500);
  EXPECT_EQ(pMayor->m_nX, 956);
  EXPECT_EQ(pMayor->m_nY, 122);
  EXPECT_TRUE(Shown(pBubble));
  EXPECT_NE(pBubble->m_uDrawFlags & kVisualDrawTransparency, 0u) << "fading in";
  EXPECT_EQ(pBubble->m_nX, 741);
  EXPECT_EQ(pBubble->m_nY, 106);
  EXPECT_EQ(g_Person.m_nMood, kTalkMoodHappy);
  EXPECT_EQ(g_Person.m_nQuietTime, 0u);

  RunTo(t0 + 5000);
  EXPECT_EQ(pBubble->m_uDrawFlags & (kVisualDrawTransparency | kVisualDrawHidden), 0u) << "fully shown";
  RunTo(t0 + 5250);
  EXPECT_NE(pBubble->m_uDrawFlags & kVisualDrawTransparency, 0u) << "fading 300 ms before the end";
  RunTo(t0 + 5450);
  EXPECT_TRUE(g_Person.IsTalking()) << "the end waits for the bubble's fade";
  RunTo(t0 + 5600);
  EXPECT_FALSE(g_Person.IsTalking());
  EXPECT_FALSE(Shown(pBubble));
  EXPECT_EQ(Pending(kTimedShowReplayButton), std::vector<uint32_t>{1500});
  EXPECT_EQ(Pending(kTimedHideReplayButton), std::vector<uint32_t>{16500});

  RunTo(t0 + 6400);
  EXPECT_TRUE(g_Person.IsOnScreen()) << "stays while quiet for under 1000 ms";
  RunTo(t0 + 7200);
  EXPECT_FALSE(g_Person.IsOnScreen());
  EXPECT_EQ(StateOf(pMayor), 5) << "slid out";
  EXPECT_FALSE(Shown(pMayor));

  // The replay button says the line again from now, for its reading time; the worker never spoke.
  EXPECT_FALSE(g_Worker.StartTalk());
  ASSERT_TRUE(g_Person.StartTalk());
  EXPECT_EQ(g_Person.m_nTalkStart, g_GameTime);
  EXPECT_EQ(g_Person.m_nTalkEnd, g_GameTime + 5000);
  EXPECT_FALSE(g_Person.StartTalk()) << "refused while talking";
  RunTo(g_GameTime + 600);
  EXPECT_TRUE(g_Person.IsOnScreen());
  EXPECT_TRUE(Shown(One(kMayorBubbleSpriteId)));
}

// A red line stays 7500 ms longer and a persistent one until cut; a click on the play screen within the
// line's first 2000 ms does not dismiss it, a later one cuts it to end within 250 ms, unless it is persistent.
TEST_F(PersonListTest, RedAndPersistentLinesAndTheClickGuard) {
  struct Row {
    const char* pszTopic;
    bool bPersistent;
    uint32_t nLength;
    bool bClickCuts;
  };
  const Row kRows[] = {
      {"Hello", false, 5000, true},
      {"Red", false, 12500, true},
      {"Hello", true, kPersistentTalkMs, false},
  };
  SetupLevelPerson(kMayorId, false);
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.pszTopic) + (row.bPersistent ? " persistent" : ""));
    g_Person.HideTalk();
    ASSERT_TRUE(g_Person.ShowTalk(row.pszTopic, 0, row.bPersistent));
    const uint32_t nStart = g_Person.m_nTalkStart;
    EXPECT_EQ(g_Person.m_nTalkEnd - nStart, row.nLength);
    RunTo(nStart + 1000);
    g_bPlayClicked = true;
    Frame();
    EXPECT_EQ(g_Person.m_nTalkEnd - nStart, row.nLength) << "a click in the first 2000 ms";
    RunTo(nStart + 2100);
    g_bPlayClicked = true;
    Frame();
    if (row.bClickCuts) {
      EXPECT_LE(g_Person.m_nTalkEnd, g_GameTime + 250);
      RunTo(g_GameTime + 600);
      EXPECT_FALSE(g_Person.IsTalking());
    } else {
      EXPECT_EQ(g_Person.m_nTalkEnd - nStart, row.nLength);
      EXPECT_TRUE(g_Person.IsTalking());
    }
  }
  // The level's end limits a talking mayor's line.
  ASSERT_TRUE(g_Person.m_bTalking);
  LimitMayorTalk(1000);
  EXPECT_EQ(g_Person.m_nTalkEnd, g_GameTime + 1250);
  EXPECT_EQ(GetMayorTalkElapsed(), g_GameTime - g_Person.m_nTalkStart);
}

// A chained topic shows its items one after another 250 ms apart and ends without a replay button.
TEST_F(PersonListTest, AChainShowsItsItemsInTurnAndOffersNoReplay) {
  SetupLevelPerson(kMayorId, false);
  ASSERT_TRUE(g_Person.ShowTalk("Steps", 0, false));
  std::vector<std::string> said{g_Person.m_Item.m_szText};
  std::vector<uint32_t> gaps;
  uint32_t nLastEnd = g_Person.m_nTalkEnd;
  for (int32_t i = 0; i < 1000 && g_Person.IsTalking(); ++i) {
    const uint32_t nStartBefore = g_Person.m_nTalkStart;
    Frame();
    if (g_Person.IsTalking() && g_Person.m_nTalkStart != nStartBefore) {
      said.emplace_back(g_Person.m_Item.m_szText);
      gaps.push_back(g_Person.m_nTalkStart - g_GameTime);
      EXPECT_GE(g_GameTime, nLastEnd) << "the next item waits for the last one's end";
      nLastEnd = g_Person.m_nTalkEnd;
    }
  }
  EXPECT_EQ(said, (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(gaps, (std::vector<uint32_t>{650, 650})) << "250 ms, and 400 more as the mayor walks in again";
  EXPECT_FALSE(g_Person.IsTalking());
  EXPECT_TRUE(Pending(kTimedShowReplayButton).empty());
}

// In the first track of the first town the mayor is pinned: he appears without sliding, shows his bubble after
// the delay alone, never leaves between lines, and no replay button is offered.
TEST_F(PersonListTest, ThePinnedTutorialMayorStaysAndOffersNoReplay) {
  g_Track = 1;
  g_nCurrentTown = 1;
  SetupLevelPerson(kMayorId, true);
  ASSERT_TRUE(g_Person.m_bPinned);
  const uint32_t t0 = g_GameTime;
  ASSERT_TRUE(g_Person.ShowTalk("Hello", 100, false));
  EXPECT_EQ(g_Person.m_nTalkStart, t0 + 100);
  EXPECT_EQ(g_Person.m_nShowAt, 0u);
  RunTo(t0 + 250);
  CDynamic* pMayor = One(kMayorSpriteId);
  ASSERT_NE(pMayor, nullptr);
  EXPECT_TRUE(Shown(pMayor));
  EXPECT_EQ(pMayor->m_nX, 956) << "no slide";
  RunTo(g_Person.m_nTalkEnd + 300);
  EXPECT_FALSE(g_Person.IsTalking());
  EXPECT_TRUE(Pending(kTimedShowReplayButton).empty());
  RunTo(g_GameTime + 3000);
  EXPECT_TRUE(g_Person.IsOnScreen());
  EXPECT_TRUE(Shown(pMayor));
}

// A line with ChangePerson 16 on the mayor's record is said by the agent at (958, 52), present at once; at the
// line's end the mayor's id comes back.
TEST_F(PersonListTest, TheAgentSpeaksALineInTheMayorsPlace) {
  SetupLevelPerson(kMayorId, false);
  ASSERT_TRUE(g_Person.ShowTalk("Agent", 0, false));
  EXPECT_EQ(g_Person.m_nPersonId, kAgentPersonId);
  EXPECT_EQ(g_Person.m_nSavedPersonId, kMayorId);
  Frame();
  EXPECT_TRUE(Live(kMayorSpriteId).empty());
  CDynamic* pAgent = One(kAgentSpriteId);
  ASSERT_NE(pAgent, nullptr);
  EXPECT_EQ(pAgent->m_nX, 958);
  EXPECT_EQ(pAgent->m_nY, 52);
  EXPECT_EQ(StateOf(pAgent), 15) << "present without sliding in";
  CDynamic* pBubble = One(kAgentBubbleSpriteId);
  ASSERT_NE(pBubble, nullptr);
  RunTo(g_Person.m_nTalkStart + 300);
  EXPECT_EQ(pBubble->m_nX, 661) << "the agent's travel bubble";
  RunTo(g_Person.m_nTalkEnd + 300);
  EXPECT_FALSE(g_Person.IsTalking());
  EXPECT_EQ(g_Person.m_nPersonId, kMayorId);
  EXPECT_EQ(g_Person.m_nSavedPersonId, 0);
}

// Leaving the running sub-state (a dialog, the level's end) ends a line at the next update; the person leaves.
TEST_F(PersonListTest, LeavingTheRunningSubStateEndsTheLine) {
  SetupLevelPerson(kMayorId, false);
  ASSERT_TRUE(g_Person.ShowTalk("Hello", 0, false));
  RunTo(g_Person.m_nTalkStart + 1000);
  ASSERT_TRUE(g_Person.IsTalking());
  m_Screen.m_nSubState = 3;
  RunTo(g_GameTime + 600);
  EXPECT_FALSE(g_Person.IsTalking());
  EXPECT_NE(StateOf(One(kMayorSpriteId)), 15) << "the mayor leaves outside the running sub-state";
}

// The worker stands low at the right with his own bubble; a reset removes the three sprites of each.
TEST_F(PersonListTest, TheWorkerAndTheReset) {
  SetupLevelPerson(kMayorId, false);
  SetupLevelWorker();
  CTalkTopic* pTopic = FindTalkTopic("Hello");
  ASSERT_NE(pTopic, nullptr);
  pTopic->m_nBubbleSize = kTalkBubbleWorker;
  ASSERT_TRUE(g_Worker.ShowTalk("Hello", 0, false));
  RunTo(g_Worker.m_nTalkStart + 400);
  CDynamic* pWorker = One(kWorkerSpriteId);
  ASSERT_NE(pWorker, nullptr);
  EXPECT_EQ(pWorker->m_nX, 960);
  EXPECT_EQ(pWorker->m_nY, 580);
  EXPECT_TRUE(Shown(One(kWorkerBubbleSpriteId)));
  EXPECT_EQ(One(kWorkerBubbleSpriteId)->m_nX, 705);
  EXPECT_FALSE(g_Person.IsTalking());
  g_Worker.Reset();
  g_Person.Reset();
  Frame();
  for (int32_t nId : {kMayorSpriteId, kMayorBlinkSpriteId, kMayorBubbleSpriteId, kWorkerSpriteId, kWorkerBlinkSpriteId,
                      kWorkerBubbleSpriteId})
    EXPECT_TRUE(Live(nId).empty()) << nId;
  EXPECT_EQ(g_Worker.m_nPersonId, 0);
  EXPECT_FALSE(g_Worker.IsTalking());
}

// The bubble's frame 1 is the empty bubble with the line drawn inside the kind's text rectangle: in dark blue,
// in dark red for a red line, except in the agent's travel bubble, which keeps the normal ink.
TEST_F(PersonListTest, TheBubbleIsDrawnWithTheLinesInk) {
  struct Row {
    int32_t nKind;
    int32_t nFontColor;
    bool bRedInk;
  };
  const Row kRows[] = {{0, kTalkFontNormal, false},
                       {0, kTalkFontRed, true},
                       {1, kTalkFontRed, true},
                       {2, kTalkFontNormal, false},
                       {3, kTalkFontRed, false}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.nKind * 10 + row.nFontColor);
    ASSERT_TRUE(AddBlankBubbleSets());
    g_Person.m_nBubbleKind = row.nKind;
    g_Person.m_nFontColor = row.nFontColor;
    std::strcpy(g_Person.m_Item.m_szText, "Build houses and sell them with a profit!");
    ASSERT_TRUE(g_Person.RenderBubble());
    const BubbleKind* pKind = GetBubbleKind(row.nKind);
    CImageSet* pSet = g_Wap.m_pImageMgr->FindImageSet(pKind->pszSet);
    CKivTex* pEmpty = pSet->GetImage(0)->GetTexture();
    CKivTex* pText = pSet->GetImage(1)->GetTexture();
    int32_t nIn = 0, nOut = 0, nRedder = 0, nBluer = 0;
    for (int32_t y = 0; y < pKind->nBottom + 20; ++y)
      for (int32_t x = 0; x < pKind->nRight + 20; ++x) {
        const uint32_t uPixel = pText->GetPixel(x, y);
        if (uPixel == pEmpty->GetPixel(x, y))
          continue;
        const bool bIn = x >= pKind->nLeft && x <= pKind->nRight && y >= pKind->nTop && y <= pKind->nBottom;
        ++(bIn ? nIn : nOut);
        const int32_t nRed = static_cast<int32_t>((uPixel >> 16) & 0xFF);
        const int32_t nBlue = static_cast<int32_t>(uPixel & 0xFF);
        nRedder += nRed > nBlue + 40 ? 1 : 0;
        nBluer += nBlue > nRed + 40 ? 1 : 0;
      }
    EXPECT_GT(nIn, 100);
    EXPECT_EQ(nOut, 0);
    EXPECT_GT(row.bRedInk ? nRedder : nBluer, 50);
    EXPECT_EQ(row.bRedInk ? nBluer : nRedder, 0);
  }
  // No bubble set for the kind: nothing to draw on.
  g_Person.m_nBubbleKind = 4;
  EXPECT_FALSE(g_Person.RenderBubble());
}

TEST(PersonImageNameTest, EachIdNamesItsSet) {
  const std::pair<int32_t, const char*> kRows[] = {
      {0, "GAME_PEOPLE_MAYOR01"}, {1, "GAME_PEOPLE_MAYOR01"}, {9, "GAME_PEOPLE_MAYOR09"},  {15, "GAME_PEOPLE_MAYOR15"},
      {16, "GAME_PEOPLE_AGENT"},  {17, "GAME_PEOPLE_WORKER"}, {18, "GAME_PEOPLE_MAYOR01"}, {-1, "GAME_PEOPLE_MAYOR01"},
  };
  for (const auto& [nId, pszName] : kRows)
    EXPECT_STREQ(GetPersonImageName(nId), pszName) << nId;
}

// The 647-byte block: every field at its place, a byte-exact round trip, the bubble kind forced for the agent
// and the worker, and damaged blocks refused or bounded.
class PersonBlockTest : public ::testing::Test {
protected:
  void SetUp() override { g_Person.Reset(); }
  void TearDown() override { g_Person.Reset(); }
  static CPersonList Filled(int32_t nPersonId) {
    CPersonList record;
    record.m_nPersonId = nPersonId;
    record.m_nMood = 3;
    record.m_nMoodTime = 1234;
    record.m_nQuietTime = 77;
    record.m_nTalkCount = 5;
    record.m_bTalking = false;
    std::strcpy(record.m_szTopic, "NewGoal2");
    record.m_byReserved = 0x5A;
    record.m_nTalkStart = 40000;
    record.m_nTalkEnd = 45000;
    record.m_nTalkMood = 3;
    record.m_nBubbleKind = 1;
    record.m_nFontColor = 1;
    std::strcpy(record.m_Item.m_szText, "A new goal!");
    record.m_Item.m_nAdjX = -40;
    record.m_Item.m_nAdjY = 60;
    record.m_abyItemReserved[1] = 0x33;
    record.m_bShown = true;
    record.m_bPinned = true;
    record.m_nShowAt = 39600;
    record.m_nSavedPersonId = 2;
    return record;
  }
};

TEST_F(PersonBlockTest, TheBlockRoundTripsByteForByte) {
  std::array<uint8_t, kPersonBlockSize + 8> block{};
  const CPersonList record = Filled(kMayorId);
  ASSERT_EQ(record.Save(block.data(), block.data() + block.size()), block.data() + kPersonBlockSize);
  EXPECT_EQ(Kiv_GetI32(block.data()), kMayorId);
  EXPECT_EQ(Kiv_GetU32(block.data() + 8), 1234u);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 36), "NewGoal2");
  EXPECT_EQ(block[100], 0x5A);
  EXPECT_EQ(Kiv_GetI32(block.data() + 101), 1);
  EXPECT_EQ(Kiv_GetI32(block.data() + 113), 1);
  EXPECT_EQ(Kiv_GetI32(block.data() + 125), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 129), "A new goal!");
  EXPECT_EQ(block[642], 0x33);
  EXPECT_EQ(Kiv_GetU32(block.data() + 643), PackPoint(-40, 60));

  ASSERT_EQ(g_Person.Load(block.data(), block.data() + kPersonBlockSize), block.data() + kPersonBlockSize);
  EXPECT_EQ(g_Person.m_Item.m_nAdjX, -40);
  EXPECT_EQ(g_Person.m_Item.m_nAdjY, 60);
  EXPECT_TRUE(g_Person.m_bPinned);
  std::array<uint8_t, kPersonBlockSize> again{};
  ASSERT_NE(g_Person.Save(again.data(), again.data() + again.size()), nullptr);
  EXPECT_EQ(std::memcmp(block.data(), again.data(), kPersonBlockSize), 0);

  // Font adjustments are clamped to +-32,767 when packed.
  CPersonList wide = record;
  wide.m_Item.m_nAdjX = 100000;
  wide.m_Item.m_nAdjY = -100000;
  ASSERT_NE(wide.Save(block.data(), block.data() + block.size()), nullptr);
  EXPECT_EQ(Kiv_GetU32(block.data() + 643), PackPoint(32767, -32767));
}

TEST_F(PersonBlockTest, LoadForcesTheBubbleOfTheAgentAndTheWorker) {
  const std::pair<int32_t, int32_t> kRows[] = {{kMayorId, 1}, {kAgentPersonId, 3}, {kWorkerPersonId, 2}};
  for (const auto& [nId, nKind] : kRows) {
    std::array<uint8_t, kPersonBlockSize> block{};
    ASSERT_NE(Filled(nId).Save(block.data(), block.data() + block.size()), nullptr);
    ASSERT_NE(g_Person.Load(block.data(), block.data() + block.size()), nullptr);
    EXPECT_EQ(g_Person.m_nBubbleKind, nKind) << nId;
  }
}

TEST_F(PersonBlockTest, DamagedBlocksAreRefusedOrBounded) {
  struct Row {
    const char* pszWhy;
    size_t nOffset;
    int32_t nValue;
  };
  const Row kRows[] = {
      {"person 18", 0, 18}, {"person -1", 0, -1}, {"saved person 99", 125, 99}, {"mood 5", 4, 5}, {"mood -2", 4, -2},
  };
  for (const Row& row : kRows) {
    std::array<uint8_t, kPersonBlockSize> block{};
    ASSERT_NE(Filled(kMayorId).Save(block.data(), block.data() + block.size()), nullptr);
    Kiv_PutI32(block.data() + row.nOffset, row.nValue);
    g_Person.Reset();
    g_Person.m_nTalkCount = 9;
    EXPECT_EQ(g_Person.Load(block.data(), block.data() + block.size()), nullptr) << row.pszWhy;
    EXPECT_EQ(g_Person.m_nTalkCount, 9) << row.pszWhy << ": nothing changed";
  }
  std::array<uint8_t, kPersonBlockSize> block{};
  ASSERT_NE(Filled(kMayorId).Save(block.data(), block.data() + block.size()), nullptr);
  EXPECT_EQ(g_Person.Load(block.data(), block.data() + kPersonBlockSize - 1), nullptr) << "short";
  EXPECT_EQ(g_Person.Load(nullptr, block.data()), nullptr);
  EXPECT_EQ(g_Person.Save(nullptr, block.data()), nullptr);
  // Unterminated texts end at their last byte.
  std::memset(block.data() + 36, 'T', 64);
  std::memset(block.data() + 129, 'x', 512);
  ASSERT_NE(g_Person.Load(block.data(), block.data() + block.size()), nullptr);
  EXPECT_EQ(std::strlen(g_Person.m_szTopic), 63u);
  EXPECT_EQ(std::strlen(g_Person.m_Item.m_szText), 511u);
}

}  // namespace
}  // namespace kivtest
