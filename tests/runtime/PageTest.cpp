// Tests of pages and the page manager: size rules, error codes, page textures and images loaded into pages.
#include <gtest/gtest.h>

#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/PageMgr.h"
#include "tests/runtime/WapTestScene.h"

namespace kivtest {
namespace {

TEST(PageTest, SetSizeAndBitsTable) {
  struct Case {
    int32_t nWidth;
    int32_t nHeight;
    int32_t nBits;
    bool bOk;
  };
  const Case cases[] = {{10, 10, 15, false}, {10, 10, 24, true}, {10, 10, 8, true},  {10, 10, 16, true},
                        {10, 10, 32, true},  {10, 10, 0, false}, {0, 10, 32, false}, {10, -1, 32, false}};
  for (const Case& c : cases) {
    CVirtPage page(nullptr, kPageIdBackground);
    EXPECT_EQ(page.SetSizeAndBits(c.nWidth, c.nHeight, c.nBits), c.bOk) << c.nBits << " " << c.nWidth;
    EXPECT_EQ(page.m_nWidth, c.bOk ? c.nWidth : 0);
  }
}

TEST(PageTest, PageSizeErrorsAndTheFirstCodeStays) {
  CKivWap wap;
  CPageMgr mgr(&wap);
  // Width 0 for the screen page sets 4001; the manager's 2002 does not overwrite it.
  EXPECT_FALSE(mgr.Init(0, 10, 32, 0, nullptr));
  EXPECT_EQ(wap.m_nErrorCode, kWapErrScreenPageSize);

  CKivWap other;
  CVirtPage background(&other, kPageIdBackground);
  EXPECT_FALSE(background.Create(5, 0, 32, 0, 0, 0));
  EXPECT_EQ(other.m_nErrorCode, kWapErrOtherPageSize);
  // Without a display there is no texture: the page stores the size and fails.
  CKivWap third;
  CPageMgr noDisplay(&third);
  EXPECT_FALSE(noDisplay.Init(10, 10, 32, 0, nullptr));
  EXPECT_EQ(third.m_nErrorCode, kWapErrScreenPage);
  EXPECT_FALSE(noDisplay.Reinit(10, 10, 32, 0));
  CPageMgr none(&third);
  EXPECT_FALSE(none.Reinit(10, 10, 32, 0));  // no view page yet
}

using PageSceneTest = WapSceneTest;

TEST_F(PageSceneTest, PagesGetTexturesAndTheBackgroundFollowsItsDescription) {
  PageDesc desc;
  desc.nWidth = 300;
  desc.nHeight = 200;
  desc.nScrollX = 7;
  desc.nFormat = 16;
  ASSERT_TRUE(m_Wap.Init(kTestWindow, 640, 480, 32, kWapFlagWindowed | kWapFlagSoundOff, &m_Record, nullptr, &desc));
  CPageMgr* pPages = m_Wap.m_pPageMgr;
  EXPECT_EQ(pPages->m_pViewPage->m_nWidth, 640);
  EXPECT_EQ(pPages->m_pViewPage->m_nFormat, 0);  // windowed: no depth of its own
  ASSERT_NE(pPages->m_pScreenPage->m_pTex, nullptr);
  EXPECT_EQ(pPages->m_pScreenPage->m_pTex->GetXSizeInt(), 640);
  CVirtPage* pBackground = pPages->m_pBackgroundPage;
  ASSERT_NE(pBackground->m_pTex, nullptr);
  EXPECT_EQ(pBackground->m_pTex->GetXSizeInt(), 300);
  EXPECT_EQ(pBackground->m_nScrollX, 7);
  EXPECT_EQ(pBackground->m_nFormat, 16);  // only stored
  EXPECT_TRUE(pBackground->IsValid());

  // Flag 0x1: the background page stays without a texture and the set-up still succeeds.
  ASSERT_TRUE(pPages->Init(640, 480, 32, kWapFlagNoBackgroundTexture, nullptr));
  EXPECT_EQ(pPages->m_pBackgroundPage->m_pTex, nullptr);
  EXPECT_TRUE(pPages->IsValid());
}

TEST_F(PageSceneTest, FailedLoadLeavesThePageAsItWas) {
  ASSERT_TRUE(InitScene(kWapFlagWindowed | kWapFlagSoundOff, 64, 48));
  CVirtPage* pBackground = m_Wap.m_pPageMgr->m_pBackgroundPage;
  CKivTex* pBefore = pBackground->m_pTex;
  EXPECT_FALSE(pBackground->LoadFromFile(m_TempDir.Path("missing.png").c_str(), nullptr));
  EXPECT_FALSE(pBackground->LoadFromFile(nullptr, nullptr));
  EXPECT_EQ(pBackground->m_pTex, pBefore);
  EXPECT_EQ(pBackground->m_nWidth, 64);
}

}  // namespace
}  // namespace kivtest
