// The more-games and review addresses by platform and device kind, and the screen cross-fade on a frame.
#include <gtest/gtest.h>

#include <string>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivString.h"
#include "Src/runtime/KivAppHelpers.h"

namespace {

std::string Text(const CKivString& s) {
  char sz[512];
  return s.ToUtf8(sz, sizeof(sz)) ? std::string(sz) : std::string("<too long>");
}

class KivAppHelpersUrlTest : public ::testing::Test {
protected:
  void SetUp() override { Kiv_ResetDeviceKind(); }
  void TearDown() override { Kiv_ResetDeviceKind(); }
  static void Handheld(int32_t nDeviceKind) {
    g_nPlatformKindOverride = kPlatformKindHandheld;
    g_nDeviceKindOverride = nDeviceKind;
  }
};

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
    Kiv_ResetDeviceKind();
    g_nPlatformKindOverride = c.nPlatform;
    g_nDeviceKindOverride = c.nDevice;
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
  ASSERT_TRUE(GetReviewUrl(&sOut, "123456", true));
  EXPECT_EQ(Text(sOut), "https:" + sTail);  // the store's scheme only on the handheld platform
  Handheld(kDeviceKindTablet);
  ASSERT_TRUE(GetReviewUrl(&sOut, "123456", true));
  EXPECT_EQ(Text(sOut), "itms-apps:" + sTail);
  ASSERT_TRUE(GetReviewUrl(&sOut, "123456", false));
  EXPECT_EQ(Text(sOut), "https:" + sTail);
  EXPECT_FALSE(GetReviewUrl(nullptr, "123456", false));
  EXPECT_FALSE(GetReviewUrl(&sOut, nullptr, false));
}

}  // namespace
