// Drawing an image for a sprite: the screen page through the render view frame (recorded device calls) and
// page textures (copied pixels); clipping, transparency and blinking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/runtime/Sprite.h"
#include "Src/runtime/SpriteRender.h"
#include "tests/runtime/ImageSceneFixture.h"

namespace {

class SpriteDrawTest : public kivtest::ImageSceneTest {
protected:
  void SetUp() override {
    ImageSceneTest::SetUp();
    OpenArchive({{"PIC/P1.PNG", Png(20, 10)}});
    ASSERT_EQ(Images()->AddImageSetsFromRezPath(&m_Rez, "PIC"), 0);
    ASSERT_EQ(Images()->AddImagesFromRezDir(m_Rez.GetRootDir()->FindDir("PIC"), "PIC"), 1);
    m_pSprite = std::make_unique<CSprite>(7, 0, m_pWap.get());
    ASSERT_TRUE(m_pSprite->Init(100, 50, 0, m_pTemplate.get()));
    m_pSprite->SetImageSetByNameFirst("PIC");
    ASSERT_NE(m_pSprite->GetImage(), nullptr);
    // Pictures are decoded on first use: this one is, before any draw is recorded.
    ASSERT_NE(m_pSprite->GetImage()->GetTexture(), nullptr);
    m_pSprite->GetImage()->GetTexture()->GetPixel(0, 0);
  }
  void TearDown() override {
    m_pSprite.reset();
    ImageSceneTest::TearDown();
  }
  // The device calls of one draw on the screen page.
  std::vector<std::string> DrawOnScreen() {
    kivtest::TestPage screen(m_pWap.get(), kPageIdScreen, nullptr, 1024, 768);
    EXPECT_TRUE(Frame()->BeginDrawing(false));
    TakeCalls();
    m_pSprite->Draw(&screen);
    std::vector<std::string> calls = TakeCalls();
    Frame()->EndDrawing();
    return calls;
  }

  std::unique_ptr<CSprite> m_pSprite;
};

// The 20 x 10 image at 100, 50 has its centre at 10, 5, so its rectangle is 90, 45 .. 109, 54.
TEST_F(SpriteDrawTest, ScreenDrawPlacesTheCentreAndTintsWithTransparency) {
  const struct {
    uint32_t uFlags;
    uint8_t byTransparency;
    const char* pszTail;
  } kCases[] = {
      {0, 200, ", null, (10,5), 0xffffffff) -> Ok"},
      {kVisualDrawTransparency, 0, ", null, (10,5), 0xffffffff) -> Ok"},
      {kVisualDrawTransparency, 100, ", null, (10,5), 0x9bffffff) -> Ok"},
      {kVisualDrawTransparency, 255, ", null, (10,5), 0x00ffffff) -> Ok"},
  };
  for (const auto& c : kCases) {
    m_pSprite->m_uDrawFlags = c.uFlags;
    m_pSprite->m_byTransparency = c.byTransparency;
    const std::vector<std::string> calls = DrawOnScreen();
    ASSERT_EQ(calls.size(), 2u) << c.pszTail;
    EXPECT_EQ(calls[0], "SetSpriteTransform(1, 0, 0, 1, 100, 50) -> Ok");
    EXPECT_EQ(calls[1].rfind("DrawSprite(", 0), 0u);
    EXPECT_NE(calls[1].find(c.pszTail), std::string::npos) << calls[1];
  }
  const WapDrawnArea& drawn = m_pSprite->m_Drawn;
  EXPECT_EQ(drawn.nLeft, 90);
  EXPECT_EQ(drawn.nTop, 45);
  EXPECT_EQ(drawn.rc, (KivRect{90, 45, 109, 54}));
  EXPECT_EQ(drawn.nWidth, 20);
  EXPECT_EQ(drawn.nHeight, 10);
  EXPECT_EQ(drawn.nDrawn, 0);

  m_pSprite->m_uDrawFlags = kVisualDrawHidden;
  EXPECT_TRUE(DrawOnScreen().empty());
  EXPECT_EQ(m_pSprite->m_Drawn.nDrawn, -1);
}

TEST_F(SpriteDrawTest, OwnClipMeetsTheVisibleAreaOrDrawsNothing) {
  // A clip of its own becomes the scissor (one past right and bottom) for this draw only.
  m_pSprite->m_rcClip = {0, 0, 104, 60};
  const std::vector<std::string> calls = DrawOnScreen();
  EXPECT_EQ(Count(calls, "DrawSprite"), 1);
  EXPECT_EQ(Matching(calls, "SetScissor"),
            (std::vector<std::string>{"SetScissor([0,0,105,61]) -> Ok", "SetScissor([0,0,1024,768]) -> Ok"}));
  EXPECT_EQ(m_pSprite->m_Drawn.rc, (KivRect{90, 45, 104, 54}));

  // Entirely outside the visible area, or turned inside out: nothing is drawn and the drawn area stays.
  for (const KivRect& rc : {KivRect{2000, 0, 2100, 100}, KivRect{0, -300, 50, -200}, KivRect{100, 50, 99, 60}}) {
    m_pSprite->m_rcClip = rc;
    EXPECT_TRUE(DrawOnScreen().empty());
    EXPECT_EQ(m_pSprite->m_Drawn.rc, (KivRect{90, 45, 104, 54}));
    EXPECT_EQ(m_pSprite->m_Drawn.nDrawn, 0);
  }
}

TEST_F(SpriteDrawTest, OffTheLeftEdgeOfAPageTheCopyStartsTenPixelsIn) {
  CKivTex* pPageTex = TexMgr()->CreateEmptyTex(64, 32, kKivPixelFormatARGB8888, 0);
  ASSERT_NE(pPageTex, nullptr);
  kivtest::TestPage page(m_pWap.get(), kPageIdBackground, pPageTex, 64, 32);
  m_pSprite->m_nX = 0;
  m_pSprite->m_nY = 5;
  EXPECT_TRUE(m_pSprite->Draw(&page));
  const WapDrawnArea& drawn = m_pSprite->m_Drawn;
  EXPECT_EQ(drawn.rc, (KivRect{0, 0, 9, 9}));
  EXPECT_EQ(drawn.nWidth, 10);
  // Pixel (x, y) of the image is x << 8 | y in its colour: the page's column 0 shows the image's column 10.
  // (The copy keeps the page's own alpha.)
  for (int32_t y : {0, 9}) {
    EXPECT_EQ(pPageTex->GetPixel(0, y) & 0xFFFFFFu, 10u << 8 | uint32_t(y)) << y;
    EXPECT_EQ(pPageTex->GetPixel(9, y) & 0xFFFFFFu, 19u << 8 | uint32_t(y)) << y;
  }
  EXPECT_EQ(pPageTex->GetPixel(10, 0), 0u);

  // A page without a texture gets nothing but still records where the sprite would be.
  kivtest::TestPage bare(m_pWap.get(), kPageIdBackground, nullptr, 64, 32);
  m_pSprite->m_nX = 30;
  EXPECT_TRUE(m_pSprite->Draw(&bare));
  EXPECT_EQ(drawn.rc, (KivRect{20, 0, 39, 9}));
  TexMgr()->RemoveTex(pPageTex);
}

// Draw offsets and clip rectangles read from records may be any 32-bit values: the image's rectangle is held
// to the int32 range instead of wrapping back onto the page, so nothing is copied.
TEST_F(SpriteDrawTest, OffsetsAndClipsAtTheEndsOfTheRangeCopyNothing) {
  CKivTex* pPageTex = TexMgr()->CreateEmptyTex(64, 32, kKivPixelFormatARGB8888, 0);
  ASSERT_NE(pPageTex, nullptr);
  kivtest::TestPage page(m_pWap.get(), kPageIdBackground, pPageTex, 64, 32);
  const struct {
    int32_t nX, nOffsetX;
    KivRect rcClip;
  } kCases[] = {
      {100, INT32_MAX, {kWapUnset, 0, 0, 0}},
      {-100, INT32_MIN, {kWapUnset, 0, 0, 0}},
      {10, 0, {2000000000, 0, -2000000000, 9}},
  };
  for (const auto& c : kCases) {
    m_pSprite->m_nX = c.nX;
    m_pSprite->m_nY = 5;
    m_pSprite->m_nOffsetX = c.nOffsetX;
    m_pSprite->m_rcClip = c.rcClip;
    EXPECT_TRUE(m_pSprite->Draw(&page)) << c.nOffsetX;
    EXPECT_LE(m_pSprite->m_Drawn.nWidth, 0) << c.nOffsetX;
    for (int32_t x = 0; x < 64; ++x)
      ASSERT_EQ(pPageTex->GetPixel(x, 5), 0u) << x << " for offset " << c.nOffsetX;
  }
  TexMgr()->RemoveTex(pPageTex);
}

TEST_F(SpriteDrawTest, BlinkWithHalfOffShowsFiftyAndHidesTwentyFive) {
  m_pSprite->m_uDrawFlags = kVisualDrawBlink | kVisualDrawBlinkHalfOff;
  m_pSprite->m_nBlinkPeriod = 50;
  g_WapFrameDelta = 5;
  std::string sPattern;
  for (int i = 0; i < 32; ++i)
    sPattern += Count(DrawOnScreen(), "DrawSprite") == 1 ? 'X' : '.';
  // Each character is 5 ms: visible 50 ms, invisible 25 ms, over and over.
  EXPECT_EQ(sPattern, "XXXXXXXXXX.....XXXXXXXXXX.....XX");
}

std::vector<int32_t> g_States;

int32_t RecordState(CDynamic* pObject) {
  g_States.push_back(pObject->m_pLogic->m_nState);
  static_cast<CRenderSprite*>(pObject)->m_bRendered = true;
  return 0;
}

TEST_F(SpriteDrawTest, RenderSpritesDrawInTheirPassAndShowTheirSurface) {
  ASSERT_TRUE(m_pWap->SetRenderPassCount(1));
  WapRenderPass& pass = m_pWap->m_pRenderPasses[0];
  CLogic renderLogic(m_pWap.get(), 0);
  ASSERT_TRUE(renderLogic.SetCallback(RecordState, 0));
  g_States.clear();
  {
    CRenderSprite sprite(0, m_pWap.get());
    ASSERT_TRUE(sprite.Init(200, 100, 0, &renderLogic));
    EXPECT_EQ(sprite.GetId(), kRenderSpriteId);
    EXPECT_EQ(pass.nObjectCount, 1);

    // Outside its pass the logic is not called and nothing is shown.
    sprite.RenderPass();
    EXPECT_TRUE(g_States.empty());
    kivtest::TestPage screen(m_pWap.get(), kPageIdScreen, nullptr, 1024, 768);
    EXPECT_FALSE(sprite.Draw(&screen));

    m_pWap->m_nCurrentRenderPass = 0;
    pass.bSaveDeviceStates = 1;
    sprite.RenderPass();
    pass.bSaveDeviceStates = 0;
    sprite.RenderPass();
    m_pWap->m_nCurrentRenderPass = -1;
    EXPECT_EQ(g_States, (std::vector<int32_t>{kLogicStateRenderSaved, kLogicStateRenderPass}));
    EXPECT_EQ(sprite.m_pLogic->m_nState, 0);

    sprite.m_pSurface = m_pMgr->CreateRenderSurface(40, 20, kKivPixelFormatARGB8888);
    ASSERT_NE(sprite.m_pSurface, nullptr);
    ASSERT_TRUE(Frame()->BeginDrawing(false));
    TakeCalls();
    EXPECT_TRUE(sprite.Draw(&screen));
    const std::vector<std::string> calls = TakeCalls();
    Frame()->EndDrawing();
    ASSERT_EQ(Count(calls, "DrawSprite"), 1);
    EXPECT_NE(Matching(calls, "DrawSprite")[0].find(", (20,10), 0xffffffff) -> Ok"), std::string::npos);
    EXPECT_EQ(sprite.m_Drawn.rc, (KivRect{180, 90, 219, 109}));
    sprite.Term();
    EXPECT_EQ(pass.nObjectCount, 0);
    EXPECT_EQ(sprite.m_pSurface, nullptr);
  }
  EXPECT_EQ(pass.nObjectCount, 0);
}

}  // namespace
