// The level timer's meter as a player sees it, on the real start path (the title's Play, the intro sign's Play)
// over the memory graphics device on a fake clock: the tutorial's levels, whose clock stands still, show no
// meter; in a timed level the bar stays in sight beside its last star until the time is up, and the out-of-time
// sign follows at once. The last seconds are compared with a golden picture (KIV_UPDATE_GOLDEN=1 writes it anew).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/LevelTimer.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMain.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"
#include "tests/game/LessonInput.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr uint32_t kFrameMs = 100;
constexpr int kTolerance = 3;
constexpr int32_t kMeterBarKind = 29703;
constexpr int32_t kFadeStarKind = 29704;
// The out-of-time sub-state, which shows the sign.
constexpr int32_t kPlaySubOutOfTime = 15;
// The developer's command that leaves a level five seconds.
constexpr int32_t kCmdCheatTime = 40205;
// The picture of the meter is taken with this much time left.
constexpr uint32_t kPictureLeftMs = 3000;

// The live sprites of the level timer's kinds, and the meter's bar and the star of its last stretch.
struct TimerSprites {
  int32_t nCount = 0;
  const CSprite* pBar = nullptr;
  const CSprite* pLastStar = nullptr;
};

TimerSprites FindTimerSprites() {
  TimerSprites found;
  CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
  for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite()) {
    if (p->GetId() < kLevelTimerFirstKind || p->GetId() > kLevelTimerLastKind || p->HasWapFlags(kDynFlagDelete))
      continue;
    ++found.nCount;
    if (p->GetId() == kMeterBarKind)
      found.pBar = static_cast<const CSprite*>(p);
    else if (p->GetId() == kFadeStarKind && p->m_nX == kLevelTimerLastStarX)
      found.pLastStar = static_cast<const CSprite*>(p);
  }
  return found;
}

// How far the bar reaches past the last star's picture: where its end is seen; below 1 it is hidden.
int32_t BarPastLastStar(const TimerSprites& s) {
  const CImage* pStar = s.pLastStar != nullptr ? s.pLastStar->GetImage() : nullptr;
  if (s.pBar == nullptr || pStar == nullptr || (s.pBar->m_uDrawFlags & kVisualDrawHidden) != 0)
    return 0;
  return s.pBar->m_rcClip.nRight - (s.pLastStar->m_nX - pStar->m_nCentreX + pStar->m_nWidth);
}

class LevelTimerRunTest : public kivtest::ProgramRunTest {
protected:
  // Starts the level from the title and plays it; the script sees every frame of the level being played.
  template <typename Script>
  void PlayLevel(int32_t nLevel, Script script) {
    enum { kTitle, kIntro, kPlaying } eStep = kTitle;
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      if (eStep == kTitle && GetCurrentStateType() == kStateIdTitle) {
        g_nStartLevel = nLevel;
        kivtest::PostWindowCommand(kCmdStartPlay);
        eStep = kIntro;
      } else if (eStep == kIntro && kivtest::PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown &&
                 kivtest::ClickButton(g_PlayGuiList, kSignCmdPlay)) {
        eStep = kPlaying;
      } else if (eStep == kPlaying && kivtest::PlaySubState() >= 0 && !script()) {
        kivtest::CloseMainWindow();
      }
    };
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 3000, "memory", {"TRACK:1"}), 0);
    kivtest::g_FrameScript = nullptr;
  }
  kivtest::FakeClock m_Clock{50000};
};

TEST_F(LevelTimerRunTest, TheTutorialLevelsShowNoMeterAndTimedLevelsDo) {
  // Each level's meter a few seconds into play: none where the clock stands still.
  const struct {
    int32_t nLevel;
    bool bMeter;
  } kCases[] = {{1, false}, {3, false}, {4, true}};
  for (const auto& c : kCases) {
    // Each level on a data folder of its own, as a new player's first start.
    kivtest::UseDataFolder(m_TempDir.Path("data" + std::to_string(c.nLevel)));
    int32_t nSprites = -1;
    PlayLevel(c.nLevel, [&] {
      if (kivtest::PlaySubState() != kPlaySubPlaying || g_nLevelElapsedMs < 3000)
        return true;
      nSprites = FindTimerSprites().nCount;
      return false;
    });
    EXPECT_EQ(nSprites > 0, c.bMeter) << "level " << c.nLevel << ": " << nSprites << " sprites of the meter";
  }
}

TEST_F(LevelTimerRunTest, TheBarIsSeenUntilTheTimeRunsOutAndTheSignFollows) {
  bool bSkipped = false;
  int32_t nLeastPast = 999, nFramesLeft = 0;
  uint32_t nOutAt = 0, nSignAt = 0;
  bool bBarAfterOut = false;
  plat::GfxImage lastSeconds;
  PlayLevel(4, [&] {
    const int32_t nSub = kivtest::PlaySubState();
    if (!bSkipped) {
      if (nSub == kPlaySubPlaying && g_nLevelElapsedMs >= 2000) {
        kivtest::PostWindowCommand(kCmdCheatTime);
        bSkipped = true;
      }
      return true;
    }
    const TimerSprites sprites = FindTimerSprites();
    if (g_nLevelRemainingMs > 0 && nSub == kPlaySubPlaying) {
      nLeastPast = std::min(nLeastPast, BarPastLastStar(sprites));
      ++nFramesLeft;
      if (lastSeconds.pixels.empty() && g_nLevelRemainingMs <= kPictureLeftMs)
        lastSeconds = kivtest::ReadScreen();
    }
    if (g_nLevelRemainingMs == 0 && nOutAt == 0)
      nOutAt = g_nPlayTimeTotal;
    if (nOutAt != 0 && nSignAt == 0)
      bBarAfterOut = bBarAfterOut || BarPastLastStar(sprites) > 0;
    if (nSub == kPlaySubOutOfTime && nSignAt == 0)
      nSignAt = g_nPlayTimeTotal;
    return nSignAt == 0;
  });
  ASSERT_TRUE(bSkipped);
  EXPECT_GE(nFramesLeft, 15) << "the last seconds were played";
  EXPECT_GT(nLeastPast, 0) << "the bar's end went under the last star before the time was up";
  EXPECT_FALSE(bBarAfterOut) << "the bar outlived the time";
  ASSERT_NE(nOutAt, 0u);
  ASSERT_NE(nSignAt, 0u);
  EXPECT_LE(nSignAt - nOutAt, 1000u) << "the out-of-time sign came long after the bar ran out";
  EXPECT_TRUE(kivtest::MatchesGolden(lastSeconds, "game/level_timer_last_seconds.png", kTolerance));
}

}  // namespace
