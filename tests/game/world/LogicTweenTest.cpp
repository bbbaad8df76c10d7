// Tween setters and the runner on a bare sprite and the game clock.
#include "game/base/LogicTween.h"

#include <gtest/gtest.h>

#include "Src/core/KivEasing.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"

namespace {

// The state every tween is told to hand over to when it ends; a test sees a finished tween by
// State() reading this value.
constexpr int32_t kNext = 4242;

// The sprite starts at the origin with unit scale, and the clock starts at 1000 so that tweens can
// be started before, at or after the current time.
class LogicTweenTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The runner reads this global clock. Setters that take no start time, such as StartLogicPopIn
    // and StartLogicPopOut, start at its current value.
    g_GameTime = 1000;
    m_Sprite.m_nX = 0;
    m_Sprite.m_nY = 0;
    m_Sprite.m_fScaleX = m_Sprite.m_fScaleY = 1.0f;
  }
  // The clock is global, so it is reset here and does not carry into the next test.
  void TearDown() override { g_GameTime = 0; }
  // Runs the tween at the given time; returns its result.
  bool RunAt(uint32_t t) {
    g_GameTime = t;
    return RunLogicTween(&m_Sprite);
  }
  int32_t State() const { return m_Sprite.m_pLogic->m_nState; }
  // Hidden and Translucent test single draw-flag bits. Alpha is the transparency byte, where 255
  // is fully transparent and 0 is opaque, as the fade tests show.
  bool Hidden() const { return (m_Sprite.m_uDrawFlags & kVisualDrawHidden) != 0; }
  bool Translucent() const { return (m_Sprite.m_uDrawFlags & kVisualDrawTransparency) != 0; }
  int32_t Alpha() const { return m_Sprite.m_byTransparency; }

  CSprite m_Sprite{0, 0, nullptr};
};

// Null sprites are refused by the runner and the setters. The runner also refuses states it does
// not handle, and it leaves them unchanged.
TEST_F(LogicTweenTest, MissingSpriteOrForeignStateIsRefused) {
  EXPECT_FALSE(RunLogicTween(nullptr));
  EXPECT_FALSE(StartLogicFadeIn(nullptr, 0, 10, kNext, 0));
  EXPECT_FALSE(StartLogicPopOut(nullptr));
  for (int32_t nState : {0, 29700, 29715}) {
    m_Sprite.m_pLogic->m_nState = nState;
    EXPECT_FALSE(RunAt(1000)) << nState;
    EXPECT_EQ(State(), nState);
  }
}

// The setter keeps its times in the logic's work words: the end is start plus duration, so 1500 +
// 250 = 1750. The same word can be read through LogicTweenWords or through m_nWorkA. A fade-scale
// always fades toward 255; the 10 passed here is its starting alpha.
TEST_F(LogicTweenTest, FieldsAreWorkAreaWordsAndSurviveAsPlainTimes) {
  ASSERT_TRUE(StartLogicFadeScale(&m_Sprite, 1500, 250, 0.5f, 2.0f, 10, kNext));
  LogicTweenWords w(*m_Sprite.m_pLogic);
  EXPECT_EQ(static_cast<uint32_t>(w.m_nTweenStart), 1500u);
  EXPECT_EQ(static_cast<uint32_t>(w.m_nTweenEnd), 1750u);
  EXPECT_EQ(m_Sprite.m_pLogic->m_nWorkA[kWordTweenEnd], 1750);
  EXPECT_EQ(static_cast<float>(w.m_fScaleTo), 2.0f);
  EXPECT_EQ(static_cast<int32_t>(w.m_nAlphaTo), 255);
  EXPECT_EQ(State(), kTweenFadeScale);
}

TEST_F(LogicTweenTest, FadeInRunsFromInvisibleToTargetAndKeepsLastStepAlpha) {
  ASSERT_TRUE(StartLogicFadeIn(&m_Sprite, 1100, 100, kNext, 55));
  EXPECT_TRUE(Hidden());
  // Before its start: drawn but fully transparent.
  EXPECT_TRUE(RunAt(1050));
  EXPECT_FALSE(Hidden());
  EXPECT_TRUE(Translucent());
  // Before the start the tween shows the sprite but sets the alpha to 255, so nothing is seen.
  EXPECT_EQ(Alpha(), 255);
  EXPECT_TRUE(RunAt(1150));
  // Halfway through 1100..1200: 255 - (255 - 55) * 0.5 = 155.
  EXPECT_EQ(Alpha(), 155);
  EXPECT_TRUE(RunAt(1199));
  const int32_t nLast = Alpha();
  EXPECT_GT(nLast, 55);
  EXPECT_EQ(State(), kTweenFadeIn);
  // The ending step still reports true and leaves alpha and translucency as they were.
  EXPECT_TRUE(RunAt(1200));
  EXPECT_EQ(State(), kNext);
  EXPECT_EQ(Alpha(), nLast);
  EXPECT_TRUE(Translucent());
  // Once the state is kNext, the runner no longer treats the sprite as a tween and answers false.
  EXPECT_FALSE(RunAt(1300));
}

TEST_F(LogicTweenTest, FadeInToOpaqueAndFadeOutEndFlags) {
  // With zero duration and an opaque target, the first run ends the tween. It shows the sprite and
  // turns translucency off, because alpha 0 needs none.
  ASSERT_TRUE(StartLogicFadeIn(&m_Sprite, 1000, 0, kNext, 0));
  EXPECT_TRUE(RunAt(1000));
  EXPECT_EQ(State(), kNext);
  EXPECT_FALSE(Hidden());
  EXPECT_FALSE(Translucent());

  ASSERT_TRUE(StartLogicFadeOut(&m_Sprite, 1000, 200, kNext + 1, 0));
  EXPECT_TRUE(RunAt(1100));
  // Fade-out runs toward 255. Halfway gives 255 * 0.5 = 127.5, truncated to 127.
  EXPECT_EQ(Alpha(), 127);
  EXPECT_TRUE(Translucent());
  EXPECT_FALSE(Hidden());
  EXPECT_TRUE(RunAt(1200));
  EXPECT_EQ(State(), kNext + 1);
  // At its end a fade-out hides the sprite and clears translucency, whereas a fade-in keeps its
  // last step.
  EXPECT_TRUE(Hidden());
  EXPECT_FALSE(Translucent());
}

TEST_F(LogicTweenTest, MoveStepsLinearlyAndLandsOnTarget) {
  ASSERT_TRUE(StartLogicMove(&m_Sprite, 1000, 100, 10, 20, 110, -80, kNext));
  // Hiding the sprite after the setter checks that running the move shows it again.
  m_Sprite.m_uDrawFlags |= kVisualDrawHidden;
  EXPECT_TRUE(RunAt(1033));
  // 33 of 100 ms: x = 10 + 100 * 0.33 = 43 and y = 20 - 100 * 0.33 = -13.
  EXPECT_EQ(m_Sprite.m_nX, 43);
  EXPECT_EQ(m_Sprite.m_nY, -13);
  EXPECT_FALSE(Hidden());
  // A run long past the end still lands exactly on the target.
  EXPECT_TRUE(RunAt(1500));
  EXPECT_EQ(m_Sprite.m_nX, 110);
  EXPECT_EQ(m_Sprite.m_nY, -80);
  EXPECT_EQ(State(), kNext);
}

TEST_F(LogicTweenTest, PopInSecondPhaseIsAFifthTruncated) {
  struct Case {
    uint32_t uDuration;
    int32_t nPhase2;
  };
  // The settle phase is duration / 5, truncated: 500 gives 100, 7 gives 1 and 4 gives 0. With 0,
  // the settle step ends at the same time it starts.
  for (const Case& c : {Case{500, 100}, Case{7, 1}, Case{4, 0}}) {
    // RunAt moves the clock forward, and pop-in starts at the current clock, so each case resets
    // it.
    g_GameTime = 1000;
    ASSERT_TRUE(StartLogicPopIn(&m_Sprite, c.uDuration, kNext));
    EXPECT_EQ(static_cast<int32_t>(LogicTweenWords(*m_Sprite.m_pLogic).m_nTweenPhase2), c.nPhase2);
    EXPECT_TRUE(Hidden());
    EXPECT_TRUE(RunAt(1000 + c.uDuration));
    EXPECT_EQ(State(), kTweenPopInSettle) << c.uDuration;
    EXPECT_FLOAT_EQ(m_Sprite.m_fScaleX, 1.1f);
    EXPECT_TRUE(RunAt(1000 + c.uDuration + c.nPhase2));
    EXPECT_EQ(State(), kNext) << c.uDuration;
    EXPECT_FLOAT_EQ(m_Sprite.m_fScaleY, 1.0f);
  }
}

TEST_F(LogicTweenTest, PopInSwellsFromSmall) {
  ASSERT_TRUE(StartLogicPopIn(&m_Sprite, 500, kNext));
  EXPECT_TRUE(RunAt(1250));
  // Pop-in grows linearly from 0.05 to 1.1. Halfway through 500 ms: 0.05 + 1.05 * 0.5 = 0.575.
  EXPECT_NEAR(m_Sprite.m_fScaleX, 0.575f, 1e-5);
  EXPECT_FALSE(Hidden());
}

TEST_F(LogicTweenTest, RevealOnceStartedStatesStayConcealedBeforeTheirStart) {
  m_Sprite.m_uDrawFlags |= kVisualDrawHidden;
  ASSERT_TRUE(StartLogicMoveScale(&m_Sprite, 2000, 100, 0, 0, 10, 10, 0.5f, 1.5f, kNext));
  // Before a start that lies ahead, the sprite stays hidden, but the from-scale is already
  // applied.
  EXPECT_TRUE(RunAt(1500));
  EXPECT_TRUE(Hidden());
  EXPECT_FLOAT_EQ(m_Sprite.m_fScaleX, 0.5f);
  EXPECT_TRUE(RunAt(2000));
  EXPECT_FALSE(Hidden());
  EXPECT_TRUE(RunAt(2100));
  EXPECT_FLOAT_EQ(m_Sprite.m_fScaleX, 1.5f);
  EXPECT_EQ(m_Sprite.m_nX, 10);
  EXPECT_EQ(State(), kNext);
}

TEST_F(LogicTweenTest, PopOutSwellsThenVanishesIntoStateFifteen) {
  ASSERT_TRUE(StartLogicPopOut(&m_Sprite));
  // The swell runs 1.0 to 1.1 over 70 ms from the current clock, so at 35 ms the scale is 1.05. At
  // 1070 the tween switches to the vanish phase.
  EXPECT_TRUE(RunAt(1035));
  EXPECT_NEAR(m_Sprite.m_fScaleX, 1.05f, 1e-5);
  EXPECT_TRUE(RunAt(1070));
  EXPECT_EQ(State(), kTweenPopOutVanish);
  EXPECT_TRUE(RunAt(1210));
  // The vanish phase runs 1.1 to 0.05 over 1070..1350; at 1210, halfway, the scale is 1.1 - 1.05 *
  // 0.5 = 0.575.
  EXPECT_NEAR(m_Sprite.m_fScaleX, 0.575f, 1e-5);
  EXPECT_FALSE(Hidden());
  EXPECT_TRUE(RunAt(1350));
  // The vanish phase always ends in state 15, not in a passed next state, and the scale is left at
  // its last step.
  EXPECT_EQ(State(), 15);
  EXPECT_TRUE(Hidden());
  EXPECT_NEAR(m_Sprite.m_fScaleX, 0.575f, 1e-5);
}

TEST_F(LogicTweenTest, FadeScaleEndsConcealedAtTargetScale) {
  ASSERT_TRUE(StartLogicFadeScale(&m_Sprite, 1000, 100, 1.0f, 3.0f, 55, kNext));
  EXPECT_TRUE(RunAt(1050));
  // The fade goes from 55 to 255 and the scale from 1 to 3; halfway these give 155 and 2.0.
  EXPECT_EQ(Alpha(), 155);
  EXPECT_FLOAT_EQ(m_Sprite.m_fScaleX, 2.0f);
  EXPECT_TRUE(RunAt(1100));
  EXPECT_EQ(Alpha(), 255);
  EXPECT_TRUE(Hidden());
  EXPECT_FALSE(Translucent());
  EXPECT_FLOAT_EQ(m_Sprite.m_fScaleY, 3.0f);
}

TEST_F(LogicTweenTest, KeyframeToInvisibleStaysDrawnAndTouchesOnlyChangingChannels) {
  // X and rotation are set beforehand; their key fields stay equal, so the run must leave them
  // untouched.
  m_Sprite.m_nX = 7;
  m_Sprite.m_fRotation = 0.25f;
  LogicKeyframe key;
  key.nAlphaFrom = 0;
  key.nAlphaTo = 255;
  key.nYFrom = 0;
  key.nYTo = 100;
  key.nEaseKind = kEaseLinear;
  ASSERT_TRUE(StartLogicKeyframe(&m_Sprite, key, 1000, 100, kNext));
  EXPECT_TRUE(RunAt(1050));
  EXPECT_EQ(m_Sprite.m_nY, 50);
  // Linear halfway: y = 100 * 0.5 = 50 and alpha = 255 * 0.5, truncated to 127.
  EXPECT_EQ(Alpha(), 127);
  EXPECT_EQ(m_Sprite.m_nX, 7);
  EXPECT_FLOAT_EQ(m_Sprite.m_fRotation, 0.25f);
  EXPECT_TRUE(RunAt(1100));
  EXPECT_EQ(State(), kNext);
  EXPECT_EQ(Alpha(), 255);
  // Unlike a fade-out, a key-frame that ends at 255 keeps the sprite drawn and translucent.
  EXPECT_FALSE(Hidden());
  EXPECT_TRUE(Translucent());
  EXPECT_EQ(m_Sprite.m_nY, 100);
}

TEST_F(LogicTweenTest, KeyframeWithNoChangeOnlyWaitsAndReveals) {
  m_Sprite.m_uDrawFlags |= kVisualDrawHidden;
  m_Sprite.m_nX = 33;
  m_Sprite.m_byTransparency = 9;
  LogicKeyframe key;
  key.nAlphaFrom = key.nAlphaTo = 100;
  key.fScaleFrom = key.fScaleTo = 2.0f;
  ASSERT_TRUE(StartLogicKeyframe(&m_Sprite, key, 1000, 100, kNext));
  // Channels whose from and to are equal are never written: x, alpha 9 and scale 1.0 survive, even
  // though the scale key says 2.0. Only the hidden flag is cleared.
  EXPECT_TRUE(RunAt(1099));
  EXPECT_EQ(State(), kTweenKeyframe);
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(m_Sprite.m_nX, 33);
  EXPECT_EQ(Alpha(), 9);
  EXPECT_FLOAT_EQ(m_Sprite.m_fScaleX, 1.0f);
  EXPECT_TRUE(RunAt(1100));
  EXPECT_EQ(State(), kNext);
}

TEST_F(LogicTweenTest, KeyframeToOpaqueTurnsTranslucencyOff) {
  LogicKeyframe key;
  key.nAlphaFrom = 128;
  key.nAlphaTo = 0;
  // Zero duration from 128 to 0: the first run applies the end alpha and turns translucency off.
  ASSERT_TRUE(StartLogicKeyframe(&m_Sprite, key, 1000, 0, kNext));
  EXPECT_TRUE(RunAt(1000));
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FALSE(Translucent());
}

TEST_F(LogicTweenTest, EasedMoveAndLinearKeyframeStates) {
  ASSERT_TRUE(StartLogicEasedMove(&m_Sprite, 1000, 100, kEaseLinear, 0, 5, 200, 5, kNext));
  m_Sprite.m_nY = -1;
  EXPECT_TRUE(RunAt(1025));
  // 25 of 100 ms linear: x = 200 * 0.25 = 50.
  EXPECT_EQ(m_Sprite.m_nX, 50);
  EXPECT_EQ(m_Sprite.m_nY, -1);  // equal from and to: left alone while running
  EXPECT_TRUE(RunAt(1100));
  // At the end the equal y is still written, so it lands on 5.
  EXPECT_EQ(m_Sprite.m_nY, 5);
  EXPECT_EQ(State(), kNext);

  // The linear key-frame has no setter: a logic stores the fields and the state itself.
  LogicKeyframe key;
  key.nXFrom = 0;
  key.nXTo = 10;
  key.nEaseKind = -1;  // ignored by the linear form
  ASSERT_TRUE(StartLogicKeyframe(&m_Sprite, key, 1000, 3, kNext));
  m_Sprite.m_pLogic->m_nState = kTweenLinearKeyframe;
  EXPECT_TRUE(RunAt(1001));
  // One ms of a three-ms span: x = 10 * 1 / 3 = 3.33, truncated to 3.
  EXPECT_EQ(m_Sprite.m_nX, 3);
}

TEST_F(LogicTweenTest, GrowAndShrinkStates) {
  // Grow and shrink have no setter here, so the test writes the times and the next state into the
  // work words itself.
  LogicTweenWords w(*m_Sprite.m_pLogic);
  w.m_nTweenStart = 1000u;
  w.m_nTweenEnd = 1100u;
  w.m_nNextState = kNext;
  m_Sprite.m_pLogic->m_nState = kTweenShrink;
  // The draw flags are cleared so that the hidden flag seen at the end comes from the shrink.
  m_Sprite.m_uDrawFlags = 0;
  EXPECT_TRUE(RunAt(1050));
  // Shrink runs 1.0 to 0.05; halfway the scale is 1.0 - 0.95 * 0.5 = 0.525.
  EXPECT_NEAR(m_Sprite.m_fScaleX, 0.525f, 1e-5);
  EXPECT_TRUE(RunAt(1100));
  EXPECT_TRUE(Hidden());
  EXPECT_NEAR(m_Sprite.m_fScaleX, 0.525f, 1e-5);

  // The work words keep 1000..1100, so only the state needs setting to rerun the same span as a
  // grow.
  m_Sprite.m_pLogic->m_nState = kTweenGrow;
  // Before its start, grow keeps the sprite hidden at the small scale of 0.05.
  EXPECT_TRUE(RunAt(900));
  EXPECT_TRUE(Hidden());
  EXPECT_FLOAT_EQ(m_Sprite.m_fScaleX, 0.05f);
  EXPECT_TRUE(RunAt(1100));
  EXPECT_FALSE(Hidden());
  EXPECT_FLOAT_EQ(m_Sprite.m_fScaleX, 1.0f);
}

}  // namespace
