// Device and platform kind: detection on this machine and the tablet-layout overrides.
#include "Src/core/KivDeviceKind.h"

#include <gtest/gtest.h>

namespace {

// Gives the overrides to set and the expected answers. An override of 0 leaves detection in
// charge, and the test host detects as a computer.
struct KindCase {
  int32_t nDeviceOverride;
  int32_t nPlatformOverride;
  int32_t nDeviceKind;
  bool bDesktop;
  bool bAllowsExit;
};

TEST(KivDeviceKindTest, OverridesAndDetection) {
  const KindCase kCases[] = {
      {0, 0, kDeviceKindComputer, true, true},
      {kDeviceKindTablet, kPlatformKindHandheld, kDeviceKindTablet, false, false},  // "-iPad"
      {kDeviceKindPhone, 0, kDeviceKindPhone, false, true},
      {0, kPlatformKindHandheld, kDeviceKindComputer, true, false},
  };
  for (const KindCase& c : kCases) {
    // Detection is reset before each row so that an earlier row's result does not carry over.
    Kiv_ResetDeviceKind();
    g_nDeviceKindOverride = c.nDeviceOverride;
    g_nPlatformKindOverride = c.nPlatformOverride;
    SCOPED_TRACE(testing::Message() << "overrides " << c.nDeviceOverride << "/" << c.nPlatformOverride);
    EXPECT_EQ(GetDeviceKind(), c.nDeviceKind);
    EXPECT_EQ(IsDesktopDevice(), c.bDesktop);
    EXPECT_EQ(IsDesktopDeviceOnly(), c.bDesktop);
    // Only the handheld platform override turns exit off, even when the detected device is a
    // computer.
    EXPECT_EQ(PlatformAllowsExit(), c.bAllowsExit);
  }
  Kiv_ResetDeviceKind();
}

// The override is set after detection has already run, yet the next call still returns it.
TEST(KivDeviceKindTest, OverrideSetAfterDetectionStillWins) {
  Kiv_ResetDeviceKind();
  EXPECT_EQ(GetDeviceKind(), kDeviceKindComputer);
  EXPECT_TRUE(PlatformAllowsExit());
  g_nDeviceKindOverride = kDeviceKindTablet;
  g_nPlatformKindOverride = kPlatformKindHandheld;
  EXPECT_EQ(GetDeviceKind(), kDeviceKindTablet);
  EXPECT_FALSE(PlatformAllowsExit());
  Kiv_ResetDeviceKind();
}

}  // namespace
