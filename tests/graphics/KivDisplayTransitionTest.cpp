// Screen transitions on a fake clock: refusals, alphas and offsets per type, captures, ending, clock independence.
#include <gtest/gtest.h>

#include "tests/graphics/KivDisplayTestFixture.h"
#include "tests/support/FakeClock.h"

namespace {

using kivtest::DisplayTest;

// A transition function whose progress the test sets; counts its hooks and its deletion.
class TestFunc : public CKivDisplayRenderViewFrameTransitionFunc {
public:
  // Tests screen transitions of the render view frame on a fake clock. Each test starts a
  // transition, advances the clock, and runs one BeginDrawing/EndDrawing pair through RunFrame.
  // RunFrame reduces the composition to the draws of the work surface tex1 and the old screen tex2
  // with their colours, so the alpha byte shows each type's progress. TestFunc lets a test fix
  // progress directly and counts its start and end hooks and its deletion. WallBackClock moves the
  // tick and the wall time separately.
  explicit TestFunc(int* pnDeleted = nullptr) : m_pnDeleted(pnDeleted) {}
  ~TestFunc() override {
    if (m_pnDeleted != nullptr)
      ++*m_pnDeleted;
  }
  // Ignores the time and returns the progress the test set.
  double EvalDouble(double) override { return m_dProgress; }
  void OnStart() override { ++m_nStarts; }
  void OnEnd() override { ++m_nEnds; }

  double m_dProgress = 0.0;
  int m_nStarts = 0;
  int m_nEnds = 0;
  int* m_pnDeleted;
};

// The tick moves forward while the wall clock can be set back, as a user may do.
class WallBackClock final : public plat::Clock {
public:
  // Installs itself as the platform clock for its lifetime and removes itself on destruction.
  WallBackClock() { plat::SetClock(this); }
  ~WallBackClock() override { plat::SetClock(nullptr); }
  uint32_t GetTickMs() override { return m_nTick; }
  uint64_t GetWallTime100ns() override { return m_nWall; }
  void SleepMs(uint32_t nMs) override { m_nTick += nMs; }

  uint32_t m_nTick = 1000;
  // A wall time in 100 ns units that the test can move backward.
  uint64_t m_nWall = 133000000000000000ULL;
};

class KivDisplayTransitionTest : public DisplayTest {
protected:
  void SetUp() override {
    DisplayTest::SetUp();
    CreateDevice(1280, 800);
    InitFrame(1280, 800);
    TakeCalls();
  }
  // One frame; answers the draws of the work surface (tex1) and of the old screen (tex2), in order.
  std::vector<std::string> RunFrame() {
    // Calls made before and during BeginDrawing are dropped, so m_LastFrame holds only what
    // EndDrawing does.
    TakeCalls();
    EXPECT_TRUE(Frame()->BeginDrawing(false));
    TakeCalls();
    Frame()->EndDrawing();
    m_LastFrame = TakeCalls();
    std::vector<std::string> draws;
    for (const std::string& s : m_LastFrame)
      if (s.rfind("DrawSprite(tex1", 0) == 0 || s.rfind("DrawSprite(tex2", 0) == 0)
        draws.push_back(s.substr(11, 4) + " " + s.substr(s.find("0x"), 10));
    return draws;
  }
  // True when the last frame's calls include a Clear.
  bool ViewCleared() const { return Count(m_LastFrame, "Clear(") > 0; }

  std::vector<std::string> m_LastFrame;
};

TEST_F(KivDisplayTransitionTest, RefusedStartsChangeNothing) {
  struct Case {
    int64_t nDuration;
    int32_t nType;
  } cases[] = {{0, 1}, {-5, 1}, {500, 0}, {500, 9}};
  // Zero and negative durations and types 0 and 9 are refused; below, a start inside a drawing
  // pass is refused too.
  for (const Case& c : cases) {
    EXPECT_FALSE(Frame()->StartTransition(c.nDuration, c.nType, 0, nullptr));
    EXPECT_FALSE(Frame()->IsTransitionActive());
  }
  ASSERT_TRUE(Frame()->BeginDrawing(false));
  EXPECT_FALSE(Frame()->StartTransition(500, 1, 0, nullptr));
  Frame()->EndDrawing();
  EXPECT_FALSE(Frame()->IsTransitionActive());
}

TEST_F(KivDisplayTransitionTest, FadeOutHalfWayThenInvisibleOnTheLastFrameThenNormal) {
  kivtest::FakeClock clock;
  ASSERT_TRUE(Frame()->StartTransition(500, kKivTransitionFadeOut, 0, nullptr));
  EXPECT_EQ(Count(TakeCalls(), "BeginRenderToSurface"), 0);  // fades never capture
  clock.Advance(250);
  // Half of the 500 ms leaves the work surface at alpha 0x80.
  EXPECT_EQ(RunFrame(), (std::vector<std::string>{"tex1 0x80ffffff"}));
  EXPECT_TRUE(ViewCleared());
  clock.Advance(250);
  // At the full duration alpha reaches 0 and the transition ends; the following frame draws fully
  // opaque.
  EXPECT_EQ(RunFrame(), (std::vector<std::string>{"tex1 0x00ffffff"}));
  EXPECT_FALSE(ViewCleared());
  EXPECT_FALSE(Frame()->IsTransitionActive());
  EXPECT_EQ(RunFrame(), (std::vector<std::string>{"tex1 0xffffffff"}));
}

TEST_F(KivDisplayTransitionTest, FadeOutThenInByProgress) {
  kivtest::FakeClock clock;
  struct Case {
    double p;
    uint32_t nFlags;
    std::vector<std::string> draws;
  } cases[] = {
      {0.25, 0, {"tex2 0x7fffffff"}},
      {0.75, 0, {"tex1 0x80ffffff"}},
      {1.0, 0, {"tex1 0xffffffff"}},  // 256 capped
      {0.25, kKivTransitionNewScreenBothHalves, {"tex1 0x7fffffff"}},
  };
  TestFunc func;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "p=" << c.p << " flags=" << c.nFlags);
    func.m_dProgress = c.p;
    // With progress 0.25 only the old screen is drawn, and at 0.75 only the new one. The
    // both-halves flag shows the new screen in the first half instead.
    ASSERT_TRUE(Frame()->StartTransition(1000, kKivTransitionFadeOutIn, c.nFlags, &func));
    // Each fade-out-in start captures the current screen into tex2 once.
    EXPECT_EQ(Count(TakeCalls(), "BeginRenderToSurface(tex2"), 1);
    clock.Advance(10);
    EXPECT_EQ(RunFrame(), c.draws);
    // The next start ends this one.
  }
  Frame()->Term();
}

TEST_F(KivDisplayTransitionTest, PushesSlideBothScreensByTheOutputSize) {
  kivtest::FakeClock clock;
  struct Case {
    int32_t nType;
    const char* pszNew;
    const char* pszOld;
  } cases[] = {
      {kKivTransitionPushFromRight, "1280, 400", "0, 400"},
      {kKivTransitionPushFromLeft, "0, 400", "1280, 400"},
      {kKivTransitionPushFromBelow, "640, 800", "640, 0"},
      {kKivTransitionPushFromAbove, "640, 0", "640, 800"},
  };
  TestFunc func;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nType);
    func.m_dProgress = 0.5;
    // At progress 0.5 the new screen sits 640 columns or 400 rows from the centre 640, 400, on the
    // side it enters from, and the old one is just as far on the other side. For example, 640 +
    // 640 = 1280.
    ASSERT_TRUE(Frame()->StartTransition(1000, c.nType, 0, &func));
    clock.Advance(10);
    EXPECT_EQ(RunFrame(), (std::vector<std::string>{"tex1 0xffffffff", "tex2 0xffffffff"}));
    // The prefix on the composition scale picks out the transforms of the two screen draws.
    const std::vector<std::string> transforms = Matching(m_LastFrame, "SetSpriteTransform(1.04316");
    ASSERT_EQ(transforms.size(), 2u);
    EXPECT_NE(transforms[0].find(std::string(c.pszNew) + ") -> Ok"), std::string::npos) << transforms[0];
    EXPECT_NE(transforms[1].find(std::string(c.pszOld) + ") -> Ok"), std::string::npos) << transforms[1];
    // The next start ends this one.
  }
  Frame()->Term();
}

TEST_F(KivDisplayTransitionTest, CrossFadeDrawsTheOldScreenOpaqueFirst) {
  kivtest::FakeClock clock;
  // NoCapture skips copying the old screen at the start.
  ASSERT_TRUE(Frame()->StartTransition(1000, kKivTransitionCrossFade, kKivTransitionNoCapture, nullptr));
  EXPECT_EQ(Count(TakeCalls(), "BeginRenderToSurface"), 0);
  clock.Advance(500);
  // At half time the old screen is drawn opaque first, with the new one on top at alpha 0x7f.
  EXPECT_EQ(RunFrame(), (std::vector<std::string>{"tex2 0xffffffff", "tex1 0x7fffffff"}));
}

TEST_F(KivDisplayTransitionTest, SecondStartEndsTheFirstProperly) {
  int nDeleted = 0;
  auto* pFirst = new TestFunc(&nDeleted);
  // Heap ownership plus ReleaseFunc lets the frame delete the function when its transition ends.
  pFirst->SetHeapOwned(true);
  ASSERT_TRUE(Frame()->StartTransition(1000, kKivTransitionFadeIn, kKivTransitionReleaseFunc, pFirst));
  EXPECT_EQ(pFirst->m_nStarts, 1);
  TestFunc second;
  ASSERT_TRUE(Frame()->StartTransition(1000, kKivTransitionFadeIn, kKivTransitionReleaseFunc, &second));
  EXPECT_EQ(nDeleted, 1);  // the first ran its end hook and was released
  EXPECT_EQ(Frame()->GetTransitionFunc(), &second);
  // Term of the frame ends a running transition too.
  Frame()->Term();
  EXPECT_EQ(second.m_nEnds, 1);
  EXPECT_FALSE(Frame()->IsTransitionActive());
}

TEST_F(KivDisplayTransitionTest, DefaultRampAndWallClockChangesDoNotStopATransition) {
  WallBackClock clock;
  ASSERT_TRUE(Frame()->StartTransition(1000, kKivTransitionFadeIn, 0, nullptr));
  clock.m_nTick += 500;
  // 36,000,000,000 units of 100 ns is one hour. Progress is still taken from the tick, so 500 of
  // 1000 ms gives alpha 0x7f.
  clock.m_nWall -= 36000000000ULL;  // the user sets the clock back an hour
  EXPECT_EQ(RunFrame(), (std::vector<std::string>{"tex1 0x7fffffff"}));
  clock.m_nTick += 500;
  RunFrame();
  EXPECT_FALSE(Frame()->IsTransitionActive());

  CKivDisplayRenderViewFrameDefaultTransitionFunc ramp;
  // 20,000,000 units of 100 ns. EvalDouble maps 0.5 to 0.25 of this 2 s and clamps below 0 and
  // above 1. EvalInt(1) gives 0, while EvalFloat(1.0f) gives 0.5.
  ramp.m_nDuration100ns = 20000000;  // 2 s
  EXPECT_EQ(ramp.EvalDouble(-1.0), 0.0);
  EXPECT_DOUBLE_EQ(ramp.EvalDouble(0.5), 0.25);
  EXPECT_EQ(ramp.EvalDouble(2.0), 1.0);
  EXPECT_EQ(ramp.EvalInt(1), 0);
  EXPECT_FLOAT_EQ(ramp.EvalFloat(1.0f), 0.5f);
}

TEST_F(KivDisplayTransitionTest, TickWrapDoesNotEndATransitionEarly) {
  // Starts 256 ms before the 32-bit tick wraps, so 500 ms later the tick is smaller than at the
  // start.
  kivtest::FakeClock clock(0xFFFFFF00u);
  ASSERT_TRUE(Frame()->StartTransition(1000, kKivTransitionFadeIn, 0, nullptr));
  clock.Advance(500);  // across the 32-bit wrap
  EXPECT_EQ(RunFrame(), (std::vector<std::string>{"tex1 0x7fffffff"}));
  EXPECT_TRUE(Frame()->IsTransitionActive());
}

TEST_F(KivDisplayTransitionTest, CaptureCopiesTheWorkSurfaceIntoTheTransitionSurface) {
  TakeCalls();
  // Outside a pass, capture renders the work surface tex1 into the transition surface tex2 at the
  // origin; inside a pass it is refused.
  ASSERT_TRUE(Frame()->CaptureTransition());
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(Count(calls, "BeginRenderToSurface(tex2)"), 1);
  EXPECT_EQ(Count(calls, "DrawSprite(tex1, null, (0,0), 0xffffffff)"), 1);
  ASSERT_TRUE(Frame()->BeginDrawing(false));
  EXPECT_FALSE(Frame()->CaptureTransition());
  Frame()->EndDrawing();
}

}  // namespace
