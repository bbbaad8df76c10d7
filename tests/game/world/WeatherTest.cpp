// Snow and rain on the program's scene over the recording device: one set of drops however often the rain
// starts, the drops draining after it stops, and the seeded ranges of the drops' and flakes' falls.
#include "game/world/Weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "game/base/AmbientMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/base/LogicTween.h"
#include "game/base/PlayRun.h"
#include "game/play/LogicRegistry.h"
#include "platform/os/Random.h"
#include "tests/runtime/WapTestScene.h"

namespace {

constexpr uint32_t kFrameMs = 50;

class WeatherTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    g_GameTime = 1000;
    g_FrameDelta = static_cast<int32_t>(kFrameMs);
    g_GameViewRect = {-200, 0, 1223, 767};
    g_bStopRain = 0;
    g_bStopSnow = 0;
    plat::SeedRandom(52);
  }
  void TearDown() override {
    g_Wap.Term();
    g_GameViewRect = {0, 0, 1023, 767};
    g_AmbientMgr.Init();
    g_RezMgr.CloseAll();
    g_GameTime = 0;
    g_FrameDelta = 0;
    SceneRecordTest::TearDown();
  }
  static void Frame() {
    g_GameTime += kFrameMs;
    g_WapFrameDelta = kFrameMs;
    g_Wap.m_pDynamicMgr->Update(false);
  }
  static std::vector<CDynamic*> SpritesOf(int32_t nKind) {
    std::vector<CDynamic*> sprites;
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      if (p->GetId() == nKind && !p->HasWapFlags(kDynFlagDelete))
        sprites.push_back(p);
    return sprites;
  }
  static bool Hidden(const CDynamic* p) { return (p->m_uDrawFlags & kVisualDrawHidden) != 0; }
};

TEST_F(WeatherTest, RainStartsOnceWithItsAmbienceAndDrainsAfterItStops) {
  // Without a sound manager the ambience keeps the names it is asked to play.
  CSoundMgr* pSounds = g_Wap.m_pSoundMgr;
  g_Wap.m_pSoundMgr = nullptr;
  g_nCurrentTown = 2;
  EXPECT_FALSE(IsRaining());
  StartRain();
  StartRain();
  EXPECT_EQ(SpritesOf(kRainDropKind).size(), 320u);
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "RAIN");
  Frame();
  // Once a drop falls, starting again still adds none.
  StartRain();
  EXPECT_EQ(SpritesOf(kRainDropKind).size(), 320u);

  StopRain();
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "CITY02");
  EXPECT_TRUE(IsRaining()) << "the drops finish their falls";
  // The longest fall: 1,000 ms of wait and 900 pixels at 1.5 ms each.
  uint32_t uLast = 0;
  for (uint32_t t = 0; t <= 2500 && IsRaining(); t += kFrameMs) {
    Frame();
    uLast = t;
  }
  EXPECT_FALSE(IsRaining());
  EXPECT_GT(uLast, 1000u) << "drops end one by one, not at once";
  g_Wap.m_pSoundMgr = pSounds;
}

TEST_F(WeatherTest, DropsFallWithinTheirRangesAcrossTheVisibleWidth) {
  ASSERT_EQ(SpawnRainDrops(), kRainDropCount);
  Frame();
  const std::vector<CDynamic*> drops = SpritesOf(kRainDropKind);
  ASSERT_EQ(drops.size(), 320u);
  int32_t xMin = 99999, xMax = -99999;
  for (const CDynamic* p : drops) {
    const int32_t* w = p->m_pLogic->m_nWorkA;
    const auto uStart = static_cast<uint32_t>(w[kDropStart]);
    const auto uEnd = static_cast<uint32_t>(w[kDropEnd]);
    const int32_t nHeight = w[kDropYTo] - w[kDropYFrom];
    EXPECT_EQ(p->m_pLogic->m_nState, kWeatherFalling);
    EXPECT_GE(w[kDropXFrom], -235);
    EXPECT_LE(w[kDropXFrom], 1223);
    EXPECT_GE(w[kDropYFrom], -100);
    EXPECT_LE(w[kDropYFrom], 0);
    EXPECT_GE(w[kDropYTo], 152);
    EXPECT_LE(w[kDropYTo], 800);
    EXPECT_GE(w[kDropAlpha], 50);
    EXPECT_LE(w[kDropAlpha], 180);
    EXPECT_GE(w[kDropXTo], w[kDropXFrom] + 20);
    EXPECT_LE(w[kDropXTo], w[kDropXFrom] + 20 + nHeight / 5);
    EXPECT_EQ(uEnd - uStart, static_cast<uint32_t>(nHeight * 3 / 2));
    EXPECT_GE(uStart, 1050u);
    EXPECT_LE(uStart, 2050u);
    // Concealed until its start; then on its line.
    EXPECT_EQ(Hidden(p), g_GameTime < uStart);
    xMin = std::min(xMin, w[kDropXFrom]);
    xMax = std::max(xMax, w[kDropXFrom]);
  }
  EXPECT_LT(xMin, -150) << "drops start left of the visible rectangle";
  EXPECT_GT(xMax, 1150) << "and across its whole width";

  // A drop half way through its fall stands half way along its line.
  CDynamic* p = drops.front();
  const int32_t* w = p->m_pLogic->m_nWorkA;
  const auto uStart = static_cast<uint32_t>(w[kDropStart]);
  const auto uEnd = static_cast<uint32_t>(w[kDropEnd]);
  g_GameTime = uStart + (uEnd - uStart) / 2 - kFrameMs;
  Frame();
  EXPECT_NEAR(p->m_nY, (w[kDropYFrom] + w[kDropYTo]) / 2, 1);
  EXPECT_NEAR(p->m_nX, (w[kDropXFrom] + w[kDropXTo]) / 2, 1);
  EXPECT_FALSE(Hidden(p));
  EXPECT_EQ(p->m_byTransparency, w[kDropAlpha]);
}

TEST_F(WeatherTest, FlakesStartOnTheScreenFallOnAndComeBackNearTheTop) {
  ASSERT_EQ(SpawnSnowFlakes(), kSnowFlakeCount);
  Frame();
  std::vector<CDynamic*> flakes = SpritesOf(kSnowFlakeKind);
  ASSERT_EQ(flakes.size(), 250u);
  for (const CDynamic* p : flakes) {
    const int32_t* w = p->m_pLogic->m_nWorkA;
    EXPECT_GE(p->m_nX, -1);
    EXPECT_LE(p->m_nX, 1024);
    EXPECT_GE(p->m_nY, 52);
    EXPECT_LE(p->m_nY, 650 + 4);
    EXPECT_GE(w[kFlakeAlphaTop], 0);
    EXPECT_LE(w[kFlakeAlphaTop], 16);
    EXPECT_GE(w[kFlakeAlphaBottom], 96);
    EXPECT_LE(w[kFlakeAlphaBottom], 150);
    const float fSpeed = CLogicWord<float>(const_cast<int32_t&>(w[kFlakeSpeed]));
    EXPECT_GE(fSpeed, 0.02f);
    EXPECT_LE(fSpeed, 0.06f);
  }

  // A flake that passed the bottom starts again near the top, somewhere across the visible width, after a pause.
  CDynamic* p = flakes.front();
  p->m_nY = 801;
  p->m_pLogic->m_nState = kFlakeNewFall;
  Frame();
  const int32_t* w = p->m_pLogic->m_nWorkA;
  EXPECT_GE(p->m_nX, -225);
  EXPECT_LE(p->m_nX, 1223);
  EXPECT_GE(p->m_nY, -16);
  EXPECT_LE(p->m_nY, 47);
  const auto uStart = static_cast<uint32_t>(w[kFlakeStart]);
  EXPECT_GE(uStart, g_GameTime + 100);
  EXPECT_LE(uStart, g_GameTime + 500);

  // Twenty seconds on, every flake is still there: only a level of another theme removes them.
  for (int i = 0; i < 400; ++i)
    Frame();
  EXPECT_EQ(SpritesOf(kSnowFlakeKind).size(), 250u);
  int32_t nShown = 0;
  for (const CDynamic* f : SpritesOf(kSnowFlakeKind)) {
    if (Hidden(f))
      continue;
    ++nShown;
    EXPECT_LE(f->m_nY, 655);
  }
  EXPECT_GT(nShown, 150);
}

}  // namespace
