// The effect sprites around the level signs, run on the play screen: the earned stars by the level timer, the
// confetti that never starts twice and goes once switched off, star bursts that leave their area early, the
// quick-play "GO" with its timed command, and the rating widget's hover and click.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Src/runtime/ImageSet.h"
#include "game/base/LevelTimer.h"
#include "game/interface/SignEffects.h"
#include "game/interface/SignKinds.h"
#include "game/play/ActionMgr.h"
#include "platform/os/Random.h"
#include "tests/game/interface/SignTestScreen.h"

namespace kivtest {
namespace {

class SignEffectsTest : public SignScreenTest {
protected:
  void SetUp() override {
    SignScreenTest::SetUp();
    plat::SeedRandom(1234);
    g_LevelTimer = CLevelTimer{};
    g_SignMgr.m_bConfettiOn = false;
    g_ActionMgr = CActionMgr{};
  }
  void TearDown() override {
    g_LevelTimer = CLevelTimer{};
    g_SignMgr.m_bConfettiOn = false;
    g_ActionMgr = CActionMgr{};
    SignScreenTest::TearDown();
  }
  static void SetTimer(uint32_t nElapsedMs, uint32_t nTotalMs) {
    g_LevelTimer.m_nTotalMs = nTotalMs;
    g_LevelTimer.m_nElapsedMs = nElapsedMs;
    const uint32_t aLimits[3] = {nTotalMs, nTotalMs * 3 / 4, nTotalMs / 2};
    for (int i = 0; i < 3; ++i) {
      g_LevelTimer.m_Thresholds[i].nLimitMs = static_cast<int32_t>(aLimits[i]);
      g_LevelTimer.m_Thresholds[i].nStars = i + 1;
    }
  }
  CSprite* Make(const char* pszLogic, int32_t nId, int32_t x, int32_t y) {
    return g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, nId, x, y, 5000, 0);
  }
};

// The stars a passed sign earns, and when each pops in: star n shows n x 400 + 100 ms after the sign settled.
TEST_F(SignEffectsTest, APassedSignEarnsTheLevelTimersStars) {
  struct Row {
    const char* pszCase;
    uint32_t nElapsedMs, nTotalMs;
    size_t nStars;
  };
  const Row kRows[] = {
      {"the timer stood still", 0, 120000, 3},
      {"inside the 3-star time", 30000, 120000, 3},
      {"inside the 2-star time", 70000, 120000, 2},
      {"inside the time limit", 100000, 120000, 1},
      {"at the time limit", 120000, 120000, 0},
      {"over the time limit", 150000, 120000, 0},
      // Tracks 2-5 never start the timer: nothing earned, nothing divided.
      {"a timer never started", 0, 0, 0},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.pszCase);
    DestroySign();
    m_Screen.RunFrames(kSignSlideFrames);
    SetTimer(row.nElapsedMs, row.nTotalMs);
    ShowAndRest(kSignPass);
    // The stars take their first step in the frame after the sign settled.
    m_Screen.RunFrame();
    const std::vector<CDynamic*> stars = Live(kSignStarSpriteId);
    ASSERT_EQ(stars.size(), row.nStars);
    for (CDynamic* pStar : stars)
      EXPECT_NE(pStar->m_uDrawFlags & kVisualDrawHidden, 0u) << "hidden while its countdown runs";
    if (row.nStars == 3) {
      // 500 ms on, the first has popped in and the second (900 ms) not yet.
      m_Screen.RunFrames(10);
      int32_t nShown = 0;
      for (CDynamic* pStar : Live(kSignStarSpriteId))
        nShown += (pStar->m_uDrawFlags & kVisualDrawHidden) == 0 ? 1 : 0;
      EXPECT_EQ(nShown, 1);
      m_Screen.RunFrames(20);
      for (CDynamic* pStar : Live(kSignStarSpriteId))
        EXPECT_EQ(pStar->m_uDrawFlags & kVisualDrawHidden, 0u);
    }
  }
}

TEST_F(SignEffectsTest, ConfettiNeverStartsTwiceAndGoesOnceSwitchedOff) {
  EXPECT_EQ(SpawnSignConfetti(), kSignConfettiCount);
  EXPECT_TRUE(g_SignMgr.m_bConfettiOn);
  EXPECT_EQ(SpawnSignConfetti(), 0);
  m_Screen.RunFrame();
  ASSERT_EQ(Live(kSignConfettiSpriteId).size(), static_cast<size_t>(kSignConfettiCount));
  // Every note waits 3.5-6.5 s, then falls from above the screen towards the bottom.
  m_Screen.RunFrames(140);
  int32_t nFalling = 0;
  for (CDynamic* pNote : Live(kSignConfettiSpriteId)) {
    EXPECT_GE(pNote->m_nY, -150);
    EXPECT_LE(pNote->m_nY, 918);
    nFalling += pNote->m_pLogic->m_nState == 28002 ? 1 : 0;
  }
  EXPECT_EQ(nFalling, kSignConfettiCount);
  // Switched off: each note fades for 500 ms and is gone.
  g_SignMgr.m_bConfettiOn = false;
  m_Screen.RunFrames(12);
  EXPECT_TRUE(Live(kSignConfettiSpriteId).empty());
}

// The notes fall behind the bars' pieces (tabs from 2530, the top bar's plates and numbers from 2548), in front
// of the star bursts and the town.
TEST_F(SignEffectsTest, ConfettiFallsBehindTheBars) {
  ASSERT_EQ(SpawnSignConfetti(), kSignConfettiCount);
  m_Screen.RunFrame();
  for (CDynamic* pNote : Live(kSignConfettiSpriteId)) {
    EXPECT_LT(pNote->m_nZ, 2530);
    EXPECT_GT(pNote->m_nZ, kSignStarBurstDepth);
  }
}

TEST_F(SignEffectsTest, StarBurstsRunTheirWindowAndLeaveTheAreaEarly) {
  // Flung far to the left: it leaves x -500 long before its 4 s are up.
  const uint32_t t = g_GameTime;
  CSprite* pAway = CreateSignStarBurst(t, 0, 700, -4000, 600, 300, t + 4000, "GAME_PARTICLES_STARS_BIGSTAR01");
  ASSERT_NE(pAway, nullptr);
  const uint32_t uAway = pAway->GetSerial();
  EXPECT_EQ(GetSignBurstCurveCount(), 1);
  m_Screen.RunFrames(2);
  ASSERT_NE(g_Wap.m_pDynamicMgr->FindDynamicBySerial(uAway), nullptr);
  int32_t nFrames = 0;
  while (g_Wap.m_pDynamicMgr->FindDynamicBySerial(uAway) != nullptr && nFrames < 80) {
    m_Screen.RunFrame();
    ++nFrames;
  }
  EXPECT_LT(nFrames * kPlayScreenFrameMs, 4000u) << "deleted before its window ended";
  EXPECT_EQ(GetSignBurstCurveCount(), 0) << "its curve freed with it";

  // The level's bursts: 14 waves of two, all gone and freed once their windows have passed.
  EXPECT_EQ(SpawnSignStarBursts(), 2 * kSignStarBurstWaves);
  EXPECT_EQ(GetSignBurstCurveCount(), 2 * kSignStarBurstWaves);
  m_Screen.RunFrames(10);
  int32_t nShown = 0;
  for (CDynamic* pBurst : Live(kSignStarBurstSpriteId)) {
    nShown += (pBurst->m_uDrawFlags & kVisualDrawHidden) == 0 ? 1 : 0;
    EXPECT_GE(pBurst->m_nX, kSignBurstMinX);
    EXPECT_LE(pBurst->m_nX, kSignBurstMaxX);
  }
  EXPECT_GT(nShown, 0);
  m_Screen.RunFrames(100);
  EXPECT_TRUE(Live(kSignStarBurstSpriteId).empty());
  EXPECT_EQ(GetSignBurstCurveCount(), 0);
}

TEST_F(SignEffectsTest, QuickPlayGoQueuesItsTimedCommandAndGoes) {
  CSprite* pGo = Make("SignQuickPlayGoLogic", 5900, 512, 384);
  ASSERT_NE(pGo, nullptr);
  const uint32_t uGo = pGo->GetSerial();
  m_Screen.RunFrames(12);
  ASSERT_NE(g_Wap.m_pDynamicMgr->FindDynamicBySerial(uGo), nullptr);
  EXPECT_GE(pGo->GetFrame(), 1);
  EXPECT_LE(pGo->GetFrame(), 4);
  int32_t nQueued = 0;
  for (int32_t i = 0; i < kTimedCommandCount; ++i) {
    const TimedCommand& command = g_ActionMgr.GetCommand(i);
    nQueued += command.nKind == 2 && command.nArg1 == 4 ? 1 : 0;
  }
  EXPECT_EQ(nQueued, 1);
  m_Screen.RunFrames(40);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindDynamicBySerial(uGo), nullptr);
}

TEST_F(SignEffectsTest, TheRatingWidgetFollowsTheCursorUntilAClickFixesIt) {
  g_nCurrentLevel = 3;
  ShowAndRest(kSignEnd);
  CSprite* pRating = Make("SignRatingLogic", 5805, 512, GetSignRestY() + 150);
  ASSERT_NE(pRating, nullptr);
  m_Screen.RunFrame();
  const CImageSet* pSet = pRating->GetImageSet();
  ASSERT_NE(pSet, nullptr);
  EXPECT_EQ(pRating->GetFrame(), 0);
  const int32_t y = pRating->m_nY;
  // The left end lights one star, the right end all four.
  m_Screen.MoveMouse(512 - 120, y);
  m_Screen.RunFrames(2);
  EXPECT_EQ(pRating->GetFrame(), 1);
  m_Screen.MoveMouse(512 + 120, y);
  m_Screen.RunFrames(2);
  EXPECT_EQ(pRating->GetFrame(), 4);
  m_Screen.MoveMouse(512, 100);
  m_Screen.RunFrames(2);
  EXPECT_EQ(pRating->GetFrame(), 0);
  // A click fixes three stars; moving away keeps them.
  m_Screen.MoveMouse(512 + 30, y);
  m_Screen.RunFrame();
  const int32_t nPicked = pRating->GetFrame();
  EXPECT_GE(nPicked, 2);
  m_Screen.Click(512 + 30, y);
  m_Screen.MoveMouse(512, 100);
  m_Screen.RunFrames(2);
  EXPECT_EQ(pRating->GetFrame(), nPicked);
  // On the first ten levels two arrows point at it after 2 s.
  m_Screen.RunFrames(40);
  EXPECT_EQ(Live(kTipArrowSpriteId).size(), 2u);
}

// The decorative logics content creates by name: a balloon rises from below the screen and drifts one way only,
// a butterfly flies between the two points its creator stored and goes, a frog's blink follows its person and
// goes with it.
TEST_F(SignEffectsTest, DecorativeLogicsKeepTheirCreatorsFields) {
  g_SignMgr.m_bConfettiOn = true;
  CSprite* pBalloon = Make("SignBalloonLogic", 5950, 300, 900);
  ASSERT_NE(pBalloon, nullptr);
  m_Screen.RunFrame();
  EXPECT_GE(pBalloon->m_nY, 893);
  EXPECT_LE(pBalloon->m_nY, 1068);
  std::vector<int32_t> xs = {pBalloon->m_nX};
  int32_t nLastY = pBalloon->m_nY;
  for (int32_t i = 0; i < 60; ++i) {
    m_Screen.RunFrame();
    EXPECT_LE(pBalloon->m_nY, nLastY);
    nLastY = pBalloon->m_nY;
    xs.push_back(pBalloon->m_nX);
  }
  EXPECT_LT(nLastY, 893);
  // Every step sideways goes the way the first one went.
  int32_t nDirection = 0;
  for (size_t i = 1; i < xs.size(); ++i) {
    const int32_t d = xs[i] - xs[i - 1];
    ASSERT_LE(std::abs(d), 1);
    if (d != 0 && nDirection == 0)
      nDirection = d;
    EXPECT_TRUE(d == 0 || d == nDirection);
  }
  EXPECT_NE(nDirection, 0);

  CSprite* pFly = Make("SignButterflyBurstLogic", 5951, 0, 0);
  ASSERT_NE(pFly, nullptr);
  pFly->m_pLogic->m_nWorkA[kWordSignFromX] = 100;
  pFly->m_pLogic->m_nWorkA[kWordSignFromY] = 200;
  pFly->m_pLogic->m_nWorkA[kWordSignToX] = 900;
  pFly->m_pLogic->m_nWorkA[kWordSignToY] = 600;
  const uint32_t uFly = pFly->GetSerial();
  m_Screen.RunFrames(2);
  EXPECT_GE(pFly->m_nX, 100);
  EXPECT_LT(pFly->m_nX, 900);
  m_Screen.RunFrames(55);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindDynamicBySerial(uFly), nullptr);

  CSprite* pPerson = Make("DoNothing", 5952, 400, 300);
  CSprite* pBlink = Make("SignPersonFrogBlinkLogic", 5953, 0, 0);
  ASSERT_NE(pPerson, nullptr);
  ASSERT_NE(pBlink, nullptr);
  pBlink->m_pLogic->m_nWorkA[kWordSignBound] = static_cast<int32_t>(pPerson->GetSerial());
  const uint32_t uBlink = pBlink->GetSerial();
  m_Screen.RunFrame();
  EXPECT_EQ(pBlink->m_nX, 400);
  EXPECT_EQ(pBlink->m_nY, 300);
  EXPECT_NE(pBlink->m_uDrawFlags & kVisualDrawHidden, 0u);
  pPerson->AddWapFlags(kDynFlagDelete);
  m_Screen.RunFrames(90);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindDynamicBySerial(uBlink), nullptr);
}

}  // namespace
}  // namespace kivtest
