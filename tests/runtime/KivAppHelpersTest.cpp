// The more-games and review addresses by platform and device kind, and the screen cross-fade on a frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivString.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/KivAppHelpers.h"
#include "Src/runtime/KivWap.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Clock.h"

namespace {

// Converts through a 512-byte buffer; if ToUtf8 reports failure the result is the marker "<too
// long>", so an overflow shows up as a plain mismatch in the expectation.
std::string Text(const CKivString& s) {
  char sz[512];
  return s.ToUtf8(sz, sizeof(sz)) ? std::string(sz) : std::string("<too long>");
}

// SetUp and TearDown both reset the detected device kind, so the platform and device overrides
// that one test sets cannot leak into the next.
class KivAppHelpersUrlTest : public ::testing::Test {
protected:
  void SetUp() override { Kiv_ResetDeviceKind(); }
  void TearDown() override { Kiv_ResetDeviceKind(); }
  // Forces the handheld platform with the given device kind through the two global overrides;
  // TearDown's reset undoes both.
  static void Handheld(int32_t nDeviceKind) {
    g_nPlatformKindOverride = kPlatformKindHandheld;
    g_nDeviceKindOverride = nDeviceKind;
  }
};

// Covers the platform and device choice and the phone width threshold: 1136 gets the 1136w page
// and 1135 falls to the 960w page.
TEST_F(KivAppHelpersUrlTest, MoreGamesPageByDeviceAndWidth) {
  const std::string sGames = std::string("https://") + Kiv_GetMoreGamesHost();
  const std::string sSite = std::string("https://") + Kiv_GetWebSiteHost() + "/";
  struct Case {
    int32_t nPlatform;  // 0: as detected (a computer)
    int32_t nDevice;
    int32_t nWidth;
    std::string sExpected;
  };
  const Case cases[] = {
      {0, 0, 800, sSite},
      {0, 0, 4000, sSite},  // a computer gets the site whatever the width
      {kPlatformKindHandheld, kDeviceKindTablet, 1024, sGames + "/iPad/MoreGames_iPad.html"},
      {kPlatformKindHandheld, kDeviceKindPhone, 1136, sGames + "/iPhone/MoreGames_iPhone_1136w.html"},
      {kPlatformKindHandheld, kDeviceKindPhone, 1135, sGames + "/iPhone/MoreGames_iPhone_960w.html"},
      {kPlatformKindHandheld, kDeviceKindComputer, 1136, sSite},
      {kPlatformKindDesktop, kDeviceKindTablet, 1024, sSite},  // a tablet page only on the handheld platform
  };
  for (const Case& c : cases) {
    // Resets before each case so the previous case's overrides do not feed detection; a platform
    // of 0 then means the detected one.
    Kiv_ResetDeviceKind();
    g_nPlatformKindOverride = c.nPlatform;
    g_nDeviceKindOverride = c.nDevice;
    // Starts with other text so the expectation proves GetMoreGamesUrl replaces the string's
    // contents rather than appending to them.
    CKivString sOut("old text");
    ASSERT_TRUE(GetMoreGamesUrl(&sOut, c.nWidth));
    EXPECT_EQ(Text(sOut), c.sExpected) << c.nPlatform << "/" << c.nDevice << "/" << c.nWidth;
  }
  EXPECT_FALSE(GetMoreGamesUrl(nullptr, 0));
}

TEST_F(KivAppHelpersUrlTest, ReviewPageSchemeAndId) {
  const std::string sTail = std::string("//") + Kiv_GetReviewHost() +
                            "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=123456&pageNumber=0&sortOrdering=1"
                            "&type=Purple+Software&mt=8";
  CKivString sOut("old text");
  // No override is set yet, so the platform is the detected computer and the store scheme is not
  // used even with the flag true.
  ASSERT_TRUE(GetReviewUrl(&sOut, "123456", true));
  EXPECT_EQ(Text(sOut), "https:" + sTail);  // the store's scheme only on the handheld platform
  Handheld(kDeviceKindTablet);
  ASSERT_TRUE(GetReviewUrl(&sOut, "123456", true));
  EXPECT_EQ(Text(sOut), "itms-apps:" + sTail);
  // With the flag false even the handheld platform gets the https scheme.
  ASSERT_TRUE(GetReviewUrl(&sOut, "123456", false));
  EXPECT_EQ(Text(sOut), "https:" + sTail);
  // Both a null output and a null id are refused.
  EXPECT_FALSE(GetReviewUrl(nullptr, "123456", false));
  EXPECT_FALSE(GetReviewUrl(&sOut, nullptr, false));
}

// A clock that moves one millisecond at every reading, so that a transition run to its end finishes.
class CSteppingClock final : public plat::Clock {
public:
  // Installs itself as the process clock for its lifetime; as the fixture's first member it is
  // built before the display manager and destroyed after it.
  CSteppingClock() { plat::SetClock(this); }
  ~CSteppingClock() override { plat::SetClock(nullptr); }
  // Every reading moves time on by one millisecond, so a loop that waits on the clock always sees
  // progress; SleepMs adds its length at once.
  uint32_t GetTickMs() override { return ++m_nTick; }
  uint64_t GetWallTime100ns() override { return 133000000000000000ULL + m_nTick * 10000ULL; }
  void SleepMs(uint32_t nMs) override { m_nTick += nMs; }
  uint32_t m_nTick = 1000;
};

// A scene that holds only a display manager with its frame over the memory device.
class KivAppHelpersTransitionTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_pMgr = std::make_unique<CKivDisplayMgrD3DWin>();
    m_pMgr->SetDeviceFactory([] { return plat::CreateGfxDevice("memory"); }, nullptr);
    ASSERT_TRUE(m_pMgr->Init(nullptr));
    int32_t nResult = 0;
    ASSERT_TRUE(m_pMgr->GetRenderViewD3D()->CreateDevice(false, 640, 480, 0, &nResult));
    ASSERT_TRUE(Frame()->Init(m_pMgr.get(), 1024, 768, 640, 480, nullptr, nullptr, nullptr, 0, nullptr, 0.0f, 0.0f,
                              0xFF000000u, 1024, 768));
    m_Wap.m_pDisplayMgr = m_pMgr.get();
    // StartScreenTransition works on the global scene, so the fixture points it at its own scene
    // and TearDown puts the previous pointer back.
    m_pSavedWap = g_pWap;
    g_pWap = &m_Wap;
    // Cleared so a capture left pending elsewhere cannot change which path the start takes.
    g_bTransitionPending = false;
  }
  void TearDown() override {
    g_pWap = m_pSavedWap;
    g_bTransitionPending = false;
    m_Wap.m_pDisplayMgr = nullptr;
    m_pMgr.reset();
  }
  CKivDisplayRenderViewFrame* Frame() const { return m_pMgr->GetRenderViewFrame(); }

  CSteppingClock m_Clock;
  std::unique_ptr<CKivDisplayMgrD3DWin> m_pMgr;
  CKivWap m_Wap;
  CKivWap* m_pSavedWap = nullptr;
};

// Without a pending capture the start takes the capture itself and does not touch m_bHoldScreen,
// which stays set.
TEST_F(KivAppHelpersTransitionTest, WithoutACaptureTheFadeCapturesAndLeavesTheHeldScreenAlone) {
  Frame()->m_bHoldScreen = true;
  ASSERT_TRUE(StartScreenTransition(200));
  EXPECT_TRUE(Frame()->IsTransitionActive());
  EXPECT_EQ(Frame()->GetTransitionType(), kKivScreenTransitionType);
  EXPECT_TRUE(Frame()->m_bHoldScreen);
  // Refused by the frame (no length): false, and a pending capture stays pending.
  g_bTransitionPending = true;
  EXPECT_FALSE(StartScreenTransition(0));
  EXPECT_TRUE(g_bTransitionPending);
}

TEST_F(KivAppHelpersTransitionTest, APendingCaptureReleasesTheHeldScreenAndRunsToTheEnd) {
  Frame()->m_bHoldScreen = true;
  g_bTransitionPending = true;
  // With a capture pending the start consumes the flag and releases the held screen.
  ASSERT_TRUE(StartScreenTransition(50));
  EXPECT_FALSE(g_bTransitionPending);
  EXPECT_FALSE(Frame()->m_bHoldScreen);
  // The stepping clock carries the 50 ms fade to its end, after which the frame is neither active,
  // suppressed nor drawing.
  EXPECT_TRUE(RunScreenTransition());
  EXPECT_FALSE(Frame()->IsTransitionActive());
  EXPECT_FALSE(Frame()->m_bSuppressDrawing);
  EXPECT_FALSE(Frame()->IsDrawing());
}

TEST_F(KivAppHelpersTransitionTest, AFrameThatCannotAdvanceEndsTheRunInsteadOfSpinning) {
  ASSERT_TRUE(StartScreenTransition(100000));
  Frame()->m_bHoldScreen = true;  // set again after the start: nothing is composed, the fade cannot move
  // The run still returns true and leaves drawing unsuppressed rather than looping while the fade
  // stays put.
  EXPECT_TRUE(RunScreenTransition());
  EXPECT_FALSE(Frame()->m_bSuppressDrawing);
  // With no scene the start is refused, yet running a transition still reports true.
  g_pWap = nullptr;
  EXPECT_FALSE(StartScreenTransition(100));
  EXPECT_TRUE(RunScreenTransition());
}

}  // namespace
