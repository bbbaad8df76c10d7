// The generic animation logics stepped on a bare sprite and the game clock.
#include "game/world/GenericLogics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Src/core/KivFuncBaseTXY.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/PlayRun.h"
#include "game/play/LogicRegistry.h"
#include "game/play/PlayState.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "platform/os/Random.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/runtime/WapTestScene.h"
#include "tests/support/FakeClock.h"

namespace {

// Every test starts at game time 1000 with 20 ms frames and a "null" window system set active, so
// commands the logics post can be read back from its queue. TearDown zeroes both clocks.
class GenericLogicsTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_GameTime = 1000;
    g_FrameDelta = 20;
    m_pSystem = plat::CreateWindowSystem("null");
    plat::SetActiveWindowSystem(m_pSystem.get());
  }
  void TearDown() override {
    plat::SetActiveWindowSystem(nullptr);
    g_GameTime = 0;
    g_FrameDelta = 0;
  }
  int32_t& State() { return m_Sprite.m_pLogic->m_nState; }
  // Writes through the returned value reach the sprite's logic. The tests assign through
  // temporaries such as Words().m_nTweenStart and then see the effect.
  GenericLogicWords Words() { return GenericLogicWords(*m_Sprite.m_pLogic); }
  bool Hidden() const { return (m_Sprite.m_uDrawFlags & kVisualDrawHidden) != 0; }
  bool Translucent() const { return (m_Sprite.m_uDrawFlags & kVisualDrawTransparency) != 0; }
  bool Deleted() const { return m_Sprite.HasWapFlags(kDynFlagDelete); }
  int32_t Alpha() const { return m_Sprite.m_byTransparency; }
  // Sets the game clock and runs one update of the logic, which must return 1 every time.
  void RunAt(WapLogicFunc pLogic, uint32_t t) {
    g_GameTime = t;
    EXPECT_EQ(pLogic(&m_Sprite), 1);
  }
  // The commands posted to the game window since the last call.
  std::vector<std::pair<uintptr_t, intptr_t>> TakeCommands() {
    // Drains the whole queue, so each call sees only what was posted since the previous one.
    // Messages other than WM_COMMAND are dropped.
    std::vector<std::pair<uintptr_t, intptr_t>> out;
    plat::WindowMessage msg;
    while (m_pSystem->PeekMessage(msg))
      if (msg.nMsg == plat::WM_COMMAND)
        out.emplace_back(msg.wParam, msg.lParam);
    return out;
  }

  std::unique_ptr<plat::WindowSystem> m_pSystem;
  CSprite m_Sprite{0, 0, nullptr};
};

// Here m_nTweenEnd is the fade's length, not an end time. The first update is 100 of 200 ms in, so
// 255 × 100 / 200 = 127.5, which comes out as 128.
TEST_F(GenericLogicsTest, FadeInDoNothingFromThePastAndWithNoLength) {
  // Started 100 ms ago with a 200 ms fade: half way on the first update.
  Words().m_nTweenStart = 900u;
  Words().m_nTweenEnd = 200u;
  RunAt(&FadeInDoNothing, 1000);
  EXPECT_EQ(Alpha(), 128);
  EXPECT_FALSE(Hidden());
  EXPECT_TRUE(Translucent());
  // At 1100 the full 200 ms has passed, so the fade finishes in state 5.
  RunAt(&FadeInDoNothing, 1100);
  EXPECT_EQ(State(), 5);
  EXPECT_FALSE(Translucent());

  CSprite other{0, 0, nullptr};
  GenericLogicWords w(*other.m_pLogic);
  w.m_nTweenStart = 1000u;
  // A zero length finishes the fade on the very first update instead of dividing by it.
  w.m_nTweenEnd = 0u;
  g_GameTime = 1000;
  FadeInDoNothing(&other);
  EXPECT_EQ(other.m_pLogic->m_nState, 5);
  // Drawn and opaque: the alpha no longer applies.
  EXPECT_EQ(other.m_uDrawFlags & (kVisualDrawHidden | kVisualDrawTransparency), 0u);
}

// A start time in the future keeps the sprite hidden until then. At 1550, 50 of the 100 ms have
// passed, giving alpha 128.
TEST_F(GenericLogicsTest, FadeInDoNothingWaitsConcealedForALaterStart) {
  Words().m_nTweenStart = 1500u;
  Words().m_nTweenEnd = 100u;
  RunAt(&FadeInDoNothing, 1000);
  RunAt(&FadeInDoNothing, 1499);
  EXPECT_TRUE(Hidden());
  RunAt(&FadeInDoNothing, 1550);
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(Alpha(), 128);
}

// The first update enters state 20002 with a 750 ms window, 1000 to 1750. At 1375 it is half way,
// with alpha 127. At 1750 the window is complete but the state holds. Only at 1751 does it switch
// to 20001, with a new end of 1751 + 750 = 2501. The falling half reads 128 at 2126 and 0 at 2502,
// then returns to 20002.
TEST_F(GenericLogicsTest, AlphaCycleSwitchesOnlyStrictlyAfterItsWindow) {
  RunAt(&AlphaCycle, 1000);
  EXPECT_EQ(State(), 20002);
  RunAt(&AlphaCycle, 1375);
  EXPECT_EQ(Alpha(), 127);
  RunAt(&AlphaCycle, 1750);
  EXPECT_EQ(Alpha(), 255);
  EXPECT_EQ(State(), 20002);
  RunAt(&AlphaCycle, 1751);
  EXPECT_EQ(State(), 20001);
  EXPECT_EQ(static_cast<uint32_t>(Words().m_nTweenEnd), 2501u);
  RunAt(&AlphaCycle, 2126);
  EXPECT_EQ(Alpha(), 128);
  RunAt(&AlphaCycle, 2502);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_EQ(State(), 20002);
}

// Here m_nTweenEnd is an absolute end time. At 1100, half of the 1000 to 1200 window, x has gone 0
// to 100 of 200 and y 100 to 50 of 0.
TEST_F(GenericLogicsTest, DirectFlightLandsOnTargetAndPostsOnce) {
  GenericLogicWords w = Words();
  w.m_nTweenStart = 1000u;
  w.m_nTweenEnd = 1200u;
  w.m_nXFrom = 0;
  w.m_nXTo = 200;
  w.m_nYFrom = 100;
  w.m_nYTo = 0;
  w.m_bFadeOut = 1;
  w.m_nPostCommand = 40123;
  w.m_nPostParam = 7;
  RunAt(&DirectFlyingObjectLogic, 1000);
  RunAt(&DirectFlyingObjectLogic, 1100);
  EXPECT_EQ(m_Sprite.m_nX, 100);
  EXPECT_EQ(m_Sprite.m_nY, 50);
  EXPECT_EQ(Alpha(), 127);
  EXPECT_FALSE(Deleted());
  EXPECT_TRUE(TakeCommands().empty());
  // Past the end time the sprite snaps to its target and is marked for deletion.
  RunAt(&DirectFlyingObjectLogic, 1210);
  EXPECT_EQ(m_Sprite.m_nX, 200);
  EXPECT_EQ(m_Sprite.m_nY, 0);
  EXPECT_EQ(Alpha(), 255);
  EXPECT_TRUE(Deleted());
  // One more update runs before the queue is read, and exactly one command is found, so the extra
  // update posts no second copy.
  RunAt(&DirectFlyingObjectLogic, 1230);
  const auto commands = TakeCommands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, 40123u);
  EXPECT_EQ(commands[0].second, 7);
}

// With frame animation asked for and no images, the end time of 1100 never finishes the flight.
// Even at 2000 it is not deleted and posts nothing.
TEST_F(GenericLogicsTest, DirectFlightAnimatingWithoutImagesNeverEnds) {
  GenericLogicWords w = Words();
  w.m_nTweenEnd = 1100u;
  w.m_bAnimateFrames = 1;
  w.m_nPostCommand = 5;
  RunAt(&DirectFlyingObjectLogic, 1000);
  RunAt(&DirectFlyingObjectLogic, 2000);
  EXPECT_FALSE(Deleted());
  EXPECT_TRUE(TakeCommands().empty());
}

// The first update hides the sprite and sets the end from four 75 ms frames, 1000 + 300 = 1300.
// The next update deletes it well before 1300.
TEST_F(GenericLogicsTest, StoppedAnimationEndsAniAlphaForwardAtOnce) {
  RunAt(&AniAlphaForwardLogic, 1000);
  EXPECT_EQ(State(), 15);
  EXPECT_TRUE(Hidden());
  // No image set: four frames of 75 ms.
  EXPECT_EQ(static_cast<uint32_t>(Words().m_nTweenEnd), 1300u);
  EXPECT_FALSE(Deleted());
  RunAt(&AniAlphaForwardLogic, 1020);
  EXPECT_TRUE(Deleted());
}

// With 250 ms frames, the eight updates after the first trace a 1000 ms cycle.
TEST_F(GenericLogicsTest, AttentionFlashBlinksOffThenOn) {
  g_FrameDelta = 250;
  RunAt(&AttentionFlashLogic, 1000);
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(State(), 20004);
  std::vector<bool> shown;
  for (int i = 0; i < 8; ++i) {
    RunAt(&AttentionFlashLogic, 1250 + 250 * i);
    shown.push_back(!Hidden());
  }
  // 750 off, 250 on.
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, false, true, false}));

  // On a fresh sprite the continue logic toggles visibility on each call, starting hidden in state
  // 20003.
  CSprite other{0, 0, nullptr};
  AttentionContinueFlashLogic(&other);
  EXPECT_EQ(other.m_pLogic->m_nState, 20003);
  EXPECT_TRUE(other.m_uDrawFlags & kVisualDrawHidden);
  AttentionContinueFlashLogic(&other);
  EXPECT_FALSE(other.m_uDrawFlags & kVisualDrawHidden);
}

// g_WapFrameDelta is not reset by TearDown, so it is restored here. RunAt only uses EXPECT, so the
// restore always runs.
TEST_F(GenericLogicsTest, FlashIsLitHalfAsLongAsItIsDark) {
  m_Sprite.m_nBlinkPeriod = 100;
  const uint32_t uOldDelta = g_WapFrameDelta;
  g_WapFrameDelta = 10;
  // Each frame: the logic, then the draw's blink step. Two whole cycles after the first toggle.
  int32_t nLit = 0;
  int32_t nDark = 0;
  for (int32_t i = 0; i < 60; ++i) {
    RunAt(&FlashLogic, 1000 + 10 * static_cast<uint32_t>(i));
    const bool bShown = Kiv_VisualIsShown(&m_Sprite);
    // Only the last 30 frames are counted, which is 300 ms. Lit and dark must split them 1 to 2,
    // that is 10 lit and 20 dark.
    if (i >= 30)
      (bShown ? nLit : nDark) += 1;
  }
  g_WapFrameDelta = uOldDelta;
  EXPECT_EQ(State(), 5);
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(nLit * 2, nDark) << nLit << " lit frames, " << nDark << " dark";
}

// Deletion happens at the start time itself: 1499 keeps the sprite and 1500 removes it.
TEST_F(GenericLogicsTest, RemovalTimesOfTheSimpleLogics) {
  Words().m_nTweenStart = 1500u;
  RunAt(&DoNothingRemove, 1000);
  RunAt(&DoNothingRemove, 1499);
  EXPECT_FALSE(Deleted());
  RunAt(&DoNothingRemove, 1500);
  EXPECT_TRUE(Deleted());

  // A trail left with no window fades over 250 ms from its first update.
  CSprite trail{0, 0, nullptr};
  g_GameTime = 2000;
  AlphaTrailLogic(&trail);
  for (uint32_t t : {2020u, 2125u}) {
    g_GameTime = t;
    AlphaTrailLogic(&trail);
  }
  // The fade began at 2000, so 2125 is half way through 250 ms, giving alpha 127. It is deleted at
  // 2250.
  EXPECT_EQ(trail.m_byTransparency, 127);
  EXPECT_FALSE(trail.HasWapFlags(kDynFlagDelete));
  g_GameTime = 2250;
  AlphaTrailLogic(&trail);
  EXPECT_TRUE(trail.HasWapFlags(kDynFlagDelete));
}

TEST_F(GenericLogicsTest, SplashParticlesRunTheirKeyframeThenDelete) {
  // A fixed seed makes the random targets repeatable. The ranges below still allow any seed.
  plat::SeedRandom(1234);
  m_Sprite.m_nX = 500;
  m_Sprite.m_nY = 400;
  RunAt(&TabSplashParticleLogic, 1000);
  EXPECT_EQ(State(), kTweenKeyframe);
  GenericLogicWords w = Words();
  // The target x lies within 120 pixels of 500 either way. The target y lies 170 to 210 pixels
  // above 400. The scale is 0.9 to 1.0, and the end time is 500 to 700 ms after 1000.
  EXPECT_GE(static_cast<int32_t>(w.m_nXTo), 380);
  EXPECT_LE(static_cast<int32_t>(w.m_nXTo), 620);
  EXPECT_LE(static_cast<int32_t>(w.m_nYTo), 230);
  EXPECT_GE(static_cast<int32_t>(w.m_nYTo), 190);
  EXPECT_GE(m_Sprite.m_fScaleX, 0.9f);
  EXPECT_LE(m_Sprite.m_fScaleX, 1.0f);
  const uint32_t uEnd = w.m_nTweenEnd;
  EXPECT_GE(uEnd, 1500u);
  EXPECT_LE(uEnd, 1700u);
  // At the end time the logic only switches to the remove state. Deletion comes on the following
  // update, with the sprite left on its target x.
  RunAt(&TabSplashParticleLogic, uEnd);
  EXPECT_EQ(State(), kLogicStateRemove);
  EXPECT_FALSE(Deleted());
  RunAt(&TabSplashParticleLogic, uEnd + 20);
  EXPECT_TRUE(Deleted());
  EXPECT_EQ(m_Sprite.m_nX, static_cast<int32_t>(w.m_nXTo));
}

// The icon waits 1000 ms in state 15 and then fades for 500 ms. It is hidden at 2500 and deleted
// on the next update.
TEST_F(GenericLogicsTest, BankIconWaitsThenFadesOut) {
  RunAt(&BankInterestIconLogic, 1000);
  EXPECT_EQ(State(), 15);
  EXPECT_EQ(m_Sprite.m_pLogic->m_uDelay, 1000u);
  RunAt(&BankInterestIconLogic, 2000);
  EXPECT_EQ(State(), kTweenFadeOut);
  RunAt(&BankInterestIconLogic, 2500);
  EXPECT_TRUE(Hidden());
  RunAt(&BankInterestIconLogic, 2520);
  EXPECT_TRUE(Deleted());
}

// Points the global play state at a member so tests can set this frame's input flags. TearDown
// clears it and puts the sub-state back to 2, the value under which the "nothing" case keeps the
// hint open.
class GenericLogicsInputTest : public GenericLogicsTest {
protected:
  void SetUp() override {
    GenericLogicsTest::SetUp();
    g_pPlayState = &m_Play;
  }
  void TearDown() override {
    g_pPlayState = nullptr;
    g_nPlaySubState = 2;
    GenericLogicsTest::TearDown();
  }

  // The play state's input flags of this frame.
  CPlayState m_Play;
};

// Fading in between 1000 and 1750, the sign then stays in state 15 for as long as no key is
// pressed, as the check at 9000 shows.
TEST_F(GenericLogicsInputTest, SignFadesInWaitsForThePlayerThenFadesOut) {
  Words().m_nTweenStart = 1000u;
  Words().m_nTweenEnd = 1750u;
  RunAt(&FadeInOutSignLogic, 1000);
  EXPECT_EQ(Alpha(), 255);
  EXPECT_FALSE(Hidden());
  RunAt(&FadeInOutSignLogic, 1750);
  EXPECT_EQ(State(), 15);
  EXPECT_FALSE(Translucent());
  RunAt(&FadeInOutSignLogic, 9000);
  EXPECT_EQ(State(), 15);
  // A key press starts a 750 ms fade-out. At 9395 it is half way, with alpha 127. At 9770 the
  // sprite is deleted.
  m_Play.m_bKeyPress = true;
  RunAt(&FadeInOutSignLogic, 9020);
  EXPECT_EQ(State(), 20002);
  RunAt(&FadeInOutSignLogic, 9395);
  EXPECT_EQ(Alpha(), 127);
  EXPECT_FALSE(Deleted());
  RunAt(&FadeInOutSignLogic, 9770);
  EXPECT_TRUE(Deleted());
}

// Each case builds a new hint and runs it at 1000 and 1225 to reach its open state 15. It then
// sets all four input fields and the sub-state, so nothing carries over between cases. Closing
// shows as state 20002.
TEST_F(GenericLogicsInputTest, PartyHintClosesOnItsOwnCues) {
  struct Case {
    const char* pszWhy;
    bool bMapClick;
    int32_t nGuiX;  // 0: no GUI click
    int32_t nGuiY;
    int32_t nSubState;
    uint32_t uAt;
    bool bCloses;
  };
  const Case cases[] = {
      {"nothing", false, 0, 0, 2, 5000, false},
      {"map click", true, 0, 0, 2, 5000, true},
      {"control inside the hint", false, 375, 365, 10, 5000, false},
      {"control outside the hint", false, 376, 300, 2, 5000, true},
      {"other sub-state", false, 0, 0, 3, 5000, true},
      {"closing time", false, 0, 0, 11, 13000, true},
  };
  for (const Case& c : cases) {
    CSprite hint{0, 0, nullptr};
    g_GameTime = 1000;
    PopupPartyHintLogic(&hint);
    g_GameTime = 1225;
    PopupPartyHintLogic(&hint);
    ASSERT_EQ(hint.m_pLogic->m_nState, 15) << c.pszWhy;
    m_Play.m_bMapLeftClick = c.bMapClick;
    m_Play.m_bGuiClick = c.nGuiX != 0;
    m_Play.m_nGuiClickX = c.nGuiX;
    m_Play.m_nGuiClickY = c.nGuiY;
    g_nPlaySubState = c.nSubState;
    g_GameTime = c.uAt;
    PopupPartyHintLogic(&hint);
    EXPECT_EQ(hint.m_pLogic->m_nState == 20002, c.bCloses) << c.pszWhy;
  }
}

// Sub-state 5 closes the hint at 1300. It fades for 225 ms to 1525, then waits 500 ms in state 11
// before being deleted at 2025.
TEST_F(GenericLogicsInputTest, PartyHintLingersAfterFadingOut) {
  g_nPlaySubState = 5;
  RunAt(&PopupPartyHintLogic, 1000);
  RunAt(&PopupPartyHintLogic, 1225);
  RunAt(&PopupPartyHintLogic, 1300);
  RunAt(&PopupPartyHintLogic, 1525);
  EXPECT_EQ(State(), 11);
  EXPECT_EQ(m_Sprite.m_pLogic->m_uDelay, 500u);
  EXPECT_FALSE(Deleted());
  RunAt(&PopupPartyHintLogic, 2025);
  EXPECT_TRUE(Deleted());
}

// Without a control set, the logic leaves the state at 0.
TEST_F(GenericLogicsInputTest, MenuButtonHidesWhileTheWorkerIsShown) {
  RunAt(&MenuButtonLogic, 1000);
  EXPECT_EQ(State(), 0);  // no control: nothing happens

  CKivGuiCtrl control;
  control.m_uFlags = 0x3000;
  ASSERT_TRUE(SetMenuButtonControl(&m_Sprite, &control));
  RunAt(&MenuButtonLogic, 1000);
  EXPECT_EQ(State(), 15);
  g_Worker.m_bTalking = true;
  g_Worker.m_bShown = true;
  // Seeing the worker shown clears 0x2000 from the control's flags, leaving 0x1000. It then waits
  // 250 ms before a 650 ms fade, from 1270 to 1920, which is half way at 1595.
  RunAt(&MenuButtonLogic, 1020);
  g_Worker.m_bTalking = false;
  EXPECT_EQ(State(), 11);
  EXPECT_EQ(control.m_uFlags, 0x1000u);
  EXPECT_EQ(m_Sprite.m_pLogic->m_uDelay, 250u);
  RunAt(&MenuButtonLogic, 1595);
  EXPECT_EQ(Alpha(), 127);
  RunAt(&MenuButtonLogic, 1920);
  EXPECT_EQ(State(), 5);
  EXPECT_TRUE(Hidden());
  RunAt(&MenuButtonLogic, 5000);
  EXPECT_EQ(State(), 5);
  // Once the worker is gone, the control's flags are cleared and the button fades back in over 650
  // ms, from 5020 to 5670.
  g_Worker.m_bShown = false;
  RunAt(&MenuButtonLogic, 5020);
  EXPECT_EQ(State(), 10);
  EXPECT_EQ(control.m_uFlags, 0u);
  RunAt(&MenuButtonLogic, 5670);
  EXPECT_EQ(State(), 15);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FALSE(Hidden());
  EXPECT_FALSE(Translucent());
  // Even in the deleting state the logic must still return 1, which RunAt checks.
  m_Sprite.m_pLogic->m_nState = kLogicStateDeleting;
  RunAt(&MenuButtonLogic, 5700);
}

TEST_F(GenericLogicsTest, RotationFollowsThePlatformClockNotTheGameClock) {
  kivtest::FakeClock clock(5000);
  // At 0.002 per millisecond, 250 ms of platform time gives 0.5, and 100 ms more gives 0.7. The
  // game time jumping to 9000 adds nothing.
  Words().m_fRotSpeed = 0.002f;
  RunAt(&RotationLogic, 1000);
  clock.Advance(250);
  // The game clock standing still does not stop the spin.
  RunAt(&RotationLogic, 1000);
  EXPECT_FLOAT_EQ(m_Sprite.m_fRotation, 0.5f);
  clock.Advance(100);
  RunAt(&RotationLogic, 9000);
  EXPECT_FLOAT_EQ(m_Sprite.m_fRotation, 0.7f);
}

// A straight fall: x stays, y = time / 10; counts its deletions.
class CFallCurve : public CKivFuncBaseTXYDouble {
public:
  explicit CFallCurve(int* pnFreed) : m_pnFreed(pnFreed) {}
  // Counting destructions lets tests tell whether the logic freed the curve it was given.
  ~CFallCurve() override { ++*m_pnFreed; }
  // Only y is written, so x stays wherever the caller had it. The tests check y alone.
  bool EvalDouble(double t, double* pX, double* pY) override {
    *pY = t / 10.0;
    (void)pX;
    return true;
  }

private:
  int* m_pnFreed;
};

// Runs logics inside a real scene whose clock starts at 0. The game window handle is cleared here
// and restored in TearDown before Term.
class GenericLogicsSceneTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    g_GameTime = 0;
    g_FrameDelta = 20;
    ASSERT_TRUE(InitSceneOn(g_Wap));
    m_pSystem = plat::CreateWindowSystem("null");
    plat::SetActiveWindowSystem(m_pSystem.get());
    // The scene's window belongs to no window system here; commands go to the queue as thread messages.
    m_hSceneWnd = g_Wap.m_hWnd;
    g_Wap.m_hWnd = 0;
  }
  void TearDown() override {
    g_Wap.m_hWnd = m_hSceneWnd;
    g_Wap.Term();
    plat::SetActiveWindowSystem(nullptr);
    g_GameTime = 0;
    SceneRecordTest::TearDown();
  }
  // Advances the game clock and both frame deltas together, then updates every dynamic once.
  static void Frame(uint32_t uMs = 20) {
    g_GameTime += uMs;
    g_FrameDelta = static_cast<int32_t>(uMs);
    g_WapFrameDelta = uMs;
    g_Wap.m_pDynamicMgr->Update(false);
  }
  // A sprite flagged for deletion counts as gone even while the manager still lists it.
  static bool Alive(uint32_t uSerial) {
    CSprite* p = g_Wap.m_pDynamicMgr->FindSpriteBySerial(uSerial);
    return p != nullptr && !p->HasWapFlags(kDynFlagDelete);
  }
  // Trail copies are told apart by z 9, one below the flights' layer.
  static int CountTrails() {
    int n = 0;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->m_nZ == 9 && !p->HasWapFlags(kDynFlagDelete))
        ++n;
    return n;
  }
  static int CountSprites(int32_t nId) {
    int n = 0;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->GetId() == nId && !p->HasWapFlags(kDynFlagDelete))
        ++n;
    return n;
  }
  int CountCommands() {
    int n = 0;
    plat::WindowMessage msg;
    while (m_pSystem->PeekMessage(msg))
      n += msg.nMsg == plat::WM_COMMAND ? 1 : 0;
    return n;
  }
  // A flight from y = 0 (at game time 0) lasting the given seconds.
  CSprite* StartFall(double dDurationSec, int* pnFreed) {
    CSprite* p = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("FlyingObjectLogic", 77, 100, 0, 10, 0);
    EXPECT_NE(p, nullptr);
    if (p == nullptr)
      return nullptr;
    GenericLogicWords w(*p->m_pLogic);
    w.m_nPostCommand = 40555;
    w.m_bAlphaTrail = 1;
    EXPECT_TRUE(SetLogicMotion(p, new CFallCurve(pnFreed), 0.0, dDurationSec));
    return p;
  }

  std::unique_ptr<plat::WindowSystem> m_pSystem;
  plat::WindowHandle m_hSceneWnd = 0;
};

// With the map reset there is no plot, so the cheat only waits. Ending between 200 and 260 ms
// allows for the 20 ms frame steps.
TEST_F(GenericLogicsSceneTest, DemolishCheatWithoutAPlotEndsAfterItsDelay) {
  ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
  ResetMapMgr();
  CSprite* p = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("DemolishCheatLogic", 88, 0, 0, 0, 0);
  ASSERT_NE(p, nullptr);
  const uint32_t uSerial = p->GetSerial();
  while (Alive(uSerial) && g_GameTime < 2000)
    Frame();
  EXPECT_GE(g_GameTime, 200u);
  EXPECT_LE(g_GameTime, 260u);
}

TEST_F(GenericLogicsSceneTest, CurveDrivenSpriteFreesItsCurveOnlyWhenItOwnsIt) {
  ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
  int nFreed = 0;
  CFallCurve kept(&nFreed);
  // Flag 0 drives the sprite with a curve on the stack that must never be freed. Flag 1 hands over
  // a new one that must be. So the free count is 0 after the first round and 1 after the second.
  for (int32_t nFlags : {0, 1}) {
    CSprite* p = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("GenericKivFuncBaseTXYLogic", 66, 5, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    GenericLogicWords w(*p->m_pLogic);
    w.m_nLogicFlags = nFlags;
    w.m_nTweenStart = g_GameTime + 200;
    w.m_nPostCommand = 40777;
    ASSERT_TRUE(SetLogicMotion(p, nFlags == 0 ? &kept : new CFallCurve(&nFreed), 0.0, 0.0));
    const uint32_t uSerial = p->GetSerial();
    Frame();
    // After one frame, y equals the game time divided by 10.
    EXPECT_EQ(p->m_nY, static_cast<int32_t>(g_GameTime / 10));
    while (Alive(uSerial) && g_GameTime < 5000)
      Frame();
    // One extra frame after the sprite dies lets its deletion complete before the free count is
    // checked. CountCommands drains the queue, so each round sees only its own post.
    Frame();
    EXPECT_EQ(nFreed, nFlags) << nFlags;
    EXPECT_EQ(CountCommands(), 1);
  }
}

TEST_F(GenericLogicsSceneTest, StarSplashNeedsItsRegisteredLogic) {
  // Before the logics are registered, the call creates no sprites with id 2101.
  CreateStarSplashParticles(300, 300, 5);
  EXPECT_EQ(CountSprites(2101), 0);

  ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
  CreateStarSplashParticles(300, 300, 5);
  ASSERT_EQ(CountSprites(2101), 30);
  Frame();
  // Each flies 750 pixels along its own angle: the first to the right, the eighth (84 degrees) almost down.
  std::vector<int32_t> xTo;
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    if (p->GetId() == 2101)
      xTo.push_back(GenericLogicWords(*p->m_pLogic).m_nXTo);
  ASSERT_EQ(xTo.size(), 30u);
  // One particle flies to the right, so its target is 300 + 750 = 1050.
  EXPECT_NE(std::find(xTo.begin(), xTo.end(), 1050), xTo.end());
  // Fifty 20 ms frames, one second in all, are enough for every particle to be gone.
  for (int i = 0; i < 50; ++i)
    Frame();
  EXPECT_EQ(CountSprites(2101), 0);
}

TEST_F(GenericLogicsSceneTest, FlightPostsOnceAtItsEndAndFreesItsCurve) {
  ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
  int nFreed = 0;
  // 0.5 s reaches y = 50 only: the time limit ends it.
  CSprite* p = StartFall(0.5, &nFreed);
  ASSERT_NE(p, nullptr);
  const uint32_t uSerial = p->GetSerial();
  for (int i = 0; i < 10; ++i)
    Frame();
  // Ten 20 ms frames put the game time at 200 ms, so the curve gives y = 200 / 10 = 20.
  EXPECT_EQ(p->m_nY, 20);
  // A fading copy every 25 ms, each living 300 ms, one z below.
  EXPECT_GE(CountTrails(), 5);
  while (Alive(uSerial) && g_GameTime < 2000)
    Frame();
  // The 500 ms limit ends the flight, seen on the frame that reaches 520.
  EXPECT_EQ(g_GameTime, 520u);
  // Thirty more frames, 600 ms, outlast every 300 ms trail. The flight has by then posted once and
  // freed its curve.
  for (int i = 0; i < 30; ++i)
    Frame();
  EXPECT_EQ(CountCommands(), 1);
  EXPECT_EQ(nFreed, 1);
  EXPECT_EQ(CountTrails(), 0);
}

TEST_F(GenericLogicsSceneTest, FlightBelowTheScreenEndsWithoutPosting) {
  ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
  int nFreed = 0;
  // y passes 818 after 8.18 s, long before the 100 s limit.
  CSprite* p = StartFall(100.0, &nFreed);
  ASSERT_NE(p, nullptr);
  const uint32_t uSerial = p->GetSerial();
  // Since y = t / 10, the flight crosses y = 818 at 8180 ms. It must end within two frames of
  // that.
  while (Alive(uSerial) && g_GameTime < 20000)
    Frame();
  EXPECT_GE(g_GameTime, 8180u);
  EXPECT_LE(g_GameTime, 8220u);
  for (int i = 0; i < 10; ++i)
    Frame();
  // Leaving below the screen posts no command, but the curve is still freed.
  EXPECT_EQ(CountCommands(), 0);
  EXPECT_EQ(nFreed, 1);
}

}  // namespace
