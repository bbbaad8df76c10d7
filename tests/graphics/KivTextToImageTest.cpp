// The text-to-image renderer: the per-pixel composition of each mode, rendering with a real font, and the
// text utilities that draw into textures and images.
#include "Src/graphics/KivTextToImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivImage.h"
#include "Src/graphics/KivText.h"
#include "Src/graphics/KivTextToImageUtil.h"
#include "tests/graphics/KivTexTestHost.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t k16px = 16 * 64;

TEST(KivTextToImageTest, ComposePixelTable) {
  struct Case {
    int32_t nMode;
    uint8_t nTextOpacity;
    uint32_t uPixel;
    uint8_t mt, ms, mo;
    uint32_t uExpected;
  };
  // Text red, shadow blue, outline green.
  const Case cases[] = {
      {1, 255, 0x12345678, 0, 0, 0, 0x12345678},    // untouched where nothing covers
      {1, 255, 0x12345678, 255, 0, 0, 0x12FF0000},  // covered: the text colour, alpha kept
      {1, 255, 0x12345678, 0, 255, 0, 0x120000FF},  // the shadow alone
      {2, 255, 0x12345678, 0, 0, 0, 0x00000000},    // SET clears what nothing covers
      {2, 255, 0x12345678, 0, 0, 255, 0xFF00FF00},  // the outline alone, opaque
      {2, 128, 0x12345678, 255, 0, 0, 0x80400000},  // half opacity: colour weight 128 x 128 / 255
      {5, 255, 0x12345678, 0, 0, 0, 0x12000000},    // NOTRANS: colour from the layers everywhere
      {3, 255, 0x00000000, 255, 0, 0, 0xFFFF0000},  // COMBINE over a clear pixel: text colour, alpha Tf
      {3, 255, 0xFF0000FF, 128, 0, 0, 0xFFAA0055}, {4, 255, 0xFF0000FF, 128, 0, 0, 0x9EBF0040},
      {4, 255, 0x00000000, 0, 0, 0, 0x00FF0000},  // nothing covers a clear pixel: colours run through, alpha 0
  };
  for (const Case& c : cases) {
    CKivTextRenderOptions o;
    o.m_nMode = c.nMode;
    o.m_uTextColor = 0xFF0000;
    o.m_uShadowColor = 0x0000FF;
    o.m_uOutlineColor = 0x00FF00;
    o.m_uTextOpacity = c.nTextOpacity;
    uint32_t uPixel = c.uPixel;
    EXPECT_TRUE(Kiv_TextRenderComposePixel(o, &uPixel, c.mt, c.ms, c.mo));
    EXPECT_EQ(uPixel, c.uExpected) << std::hex << "mode " << c.nMode << " pixel " << c.uPixel << " masks " << int(c.mt)
                                   << "," << int(c.ms) << "," << int(c.mo);
  }
  for (int32_t nMode : {0, 6}) {
    CKivTextRenderOptions o;
    o.m_nMode = nMode;
    uint32_t uPixel = 7;
    EXPECT_FALSE(Kiv_TextRenderComposePixel(o, &uPixel, 255, 255, 255));
    EXPECT_EQ(uPixel, 7u);
  }
}

class KivTextToImageRenderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(m_Text.LoadFont(kDejaVu, "Body", false, 0, false, 3000), nullptr);
    const char kInfo[] = "[text]\nid=greet\nval=Hello\n";
    ASSERT_TRUE(m_Info.ParseMemory(static_cast<int32_t>(sizeof(kInfo) - 1), kInfo));
    m_Image.Create(64, 32);
    Fill(0x40102030);
  }
  void Fill(uint32_t uPixel) { std::fill(m_Image.GetPixels(), m_Image.GetPixels() + 64 * 32, uPixel); }
  std::vector<uint32_t> Pixels() { return std::vector<uint32_t>(m_Image.GetPixels(), m_Image.GetPixels() + 64 * 32); }
  bool Render(const CKivTextRenderOptions& o, const char* pszText = "Hi", bool bByKey = false) {
    return Kiv_RenderTextToImage(&m_Image, pszText, &m_Text, &m_Rez, &m_Info, &o, bByKey);
  }
  static CKivTextRenderOptions Options(int32_t nMode) {
    CKivTextRenderOptions o;
    o.m_nMode = nMode;
    o.m_sFontName = CKivString("Body");
    o.m_nSizeX = o.m_nSizeY = k16px;
    return o;
  }
  int CountAlpha() {
    return static_cast<int>(
        std::count_if(m_Image.GetPixels(), m_Image.GetPixels() + 64 * 32, [](uint32_t p) { return (p >> 24) != 0; }));
  }

  CKivText m_Text;
  CKivInfo m_Info;
  CKivRez m_Rez;
  CKivImageRGBA32Generic m_Image;
};

TEST_F(KivTextToImageRenderTest, ModesOverARealText) {
  // NORMAL, white: covered pixels turn white, the rest and every alpha stay.
  ASSERT_TRUE(Render(Options(1)));
  const std::vector<uint32_t> normal = Pixels();
  EXPECT_EQ(normal[0], 0x40102030u);
  EXPECT_TRUE(std::all_of(normal.begin(), normal.end(), [](uint32_t p) { return (p >> 24) == 0x40; }));
  // Changed pixels are white weighted by the coverage (which stops just short of 255), so grays.
  int nNearWhite = 0;
  for (uint32_t p : normal) {
    if (p == 0x40102030u)
      continue;
    EXPECT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF)) << std::hex << p;
    nNearWhite += (p & 0xFF) >= 0xF0;
  }
  EXPECT_GT(nNearWhite, 5);

  // SET: alpha 0 everywhere outside the text.
  Fill(0x40102030);
  ASSERT_TRUE(Render(Options(2)));
  EXPECT_EQ(m_Image.GetPixels()[0], 0u);
  const int nTextPixels = CountAlpha();
  EXPECT_GT(nTextPixels, 20);
  EXPECT_LT(nTextPixels, 64 * 32 / 2);

  // Shadow offsets of 0 draw no shadow, whatever the shadow colour.
  Fill(0x40102030);
  CKivTextRenderOptions noShadow = Options(2);
  noShadow.m_uShadowColor = 0xFF00FF;
  ASSERT_TRUE(Render(noShadow));
  EXPECT_EQ(CountAlpha(), nTextPixels);

  // An outline around the text covers more; around the shadow as well, more again.
  Fill(0x40102030);
  CKivTextRenderOptions outline = Options(2);
  outline.m_bOutline = true;
  outline.m_dOutlineWidth = 3.0;
  outline.m_nShadowX = outline.m_nShadowY = 6;
  ASSERT_TRUE(Render(outline));
  const int nOutlined = CountAlpha();
  Fill(0x40102030);
  outline.m_bOutlineAroundShadow = true;
  ASSERT_TRUE(Render(outline));
  EXPECT_GT(CountAlpha(), nOutlined);
}

TEST_F(KivTextToImageRenderTest, FailuresLeaveTheImage) {
  const std::vector<uint32_t> before = Pixels();
  CKivTextRenderOptions o = Options(0);
  EXPECT_FALSE(Render(o));
  o.m_nMode = -1;
  EXPECT_FALSE(Render(o));
  o.m_nMode = 9;
  EXPECT_FALSE(Render(o));
  o.m_nMode = 1;
  EXPECT_FALSE(Render(o, ""));
  EXPECT_FALSE(Render(o, "missing", true));
  o.m_sFontName = CKivString("NoSuchFont");
  o.m_nSizeX = o.m_nSizeY = 10;  // below half a pixel: the drawing fails
  EXPECT_FALSE(Render(o));
  EXPECT_EQ(Pixels(), before);
  EXPECT_FALSE(Kiv_RenderTextToImage(&m_Image, "greet", &m_Text, nullptr, &m_Info, &o, true));
  // By key, the localised text is drawn.
  ASSERT_TRUE(Render(Options(2), "greet", true));
  EXPECT_GT(CountAlpha(), 20);
}

class KivTextToImageUtilTest : public kivtest::TexTest {
protected:
  void SetUp() override {
    TexTest::SetUp();
    ASSERT_NE(m_Text.LoadFont(kDejaVu, "Body", false, 0, false, 3000), nullptr);
    std::snprintf(m_Layout.m_szFontName, sizeof(m_Layout.m_szFontName), "Body");
    m_Layout.m_nSizeX = m_Layout.m_nSizeY = k16px;
    m_Layout.m_nColor = 0xFFFFFF;
    m_Layout.m_uAlpha = 255;
  }
  void TearDown() override {
    g_pTextFonts = nullptr;
    TexTest::TearDown();
  }

  CKivText m_Text;
  KivTextLayout m_Layout{};
};

TEST_F(KivTextToImageUtilTest, DrawingAnswersWhatTheDrawingDid) {
  CKivTex* pTex = MakeTex(64, 32, std::vector<uint32_t>(64 * 32, 0xFF000000u));
  ASSERT_NE(pTex, nullptr);
  const KivRect rect{0, 0, 63, 31};
  // Without a font list nothing can be drawn, and the answer says so.
  EXPECT_FALSE(DrawTextToTexture(rect, pTex, &m_Layout, "Hi"));
  g_pTextFonts = &m_Text;
  EXPECT_TRUE(DrawTextToTexture(rect, pTex, &m_Layout, "Hi"));
  EXPECT_FALSE(DrawTextToTexture(rect, pTex, &m_Layout, ""));
  KivTextLayout tiny = m_Layout;
  tiny.m_nSizeX = tiny.m_nSizeY = 8;
  EXPECT_FALSE(DrawTextToTexture(rect, pTex, &tiny, "Hi"));

  CKivImageRGBA32Generic image(64, 32);
  std::fill(image.GetPixels(), image.GetPixels() + 64 * 32, 0u);
  EXPECT_FALSE(RenderTextToImage(rect, nullptr, &image, "Hi", &tiny));
  ASSERT_TRUE(RenderTextToImage(rect, nullptr, &image, "Hi", &m_Layout));
  EXPECT_NE(
      std::count_if(image.GetPixels(), image.GetPixels() + 64 * 32, [](uint32_t p) { return (p & 0xFF) >= 0xF0; }), 0);
  // With outline options switched on, the combine mode gives the outline an alpha of its own.
  KivTextOutlineOptions outline;
  outline.m_uEnable = 1;
  outline.m_nColor = 0xFF0000;
  std::fill(image.GetPixels(), image.GetPixels() + 64 * 32, 0u);
  ASSERT_TRUE(RenderTextToImage(rect, &outline, &image, "Hi", &m_Layout));
  EXPECT_NE(std::count_if(image.GetPixels(), image.GetPixels() + 64 * 32,
                          [](uint32_t p) { return (p >> 24) != 0 && (p & 0xFFFFFF) == 0xFF0000; }),
            0);

  // The texture entry renders raw text through the engine pointers.
  CKivTextRenderOptions o;
  o.m_nMode = kKivTextRenderSet;
  o.m_sFontName = CKivString("Body");
  o.m_nSizeX = o.m_nSizeY = k16px;
  EXPECT_FALSE(Kiv_RenderTextToTexture(nullptr, &o, "Hi"));
  ASSERT_TRUE(Kiv_RenderTextToTexture(pTex, &o, "Hi"));
  CKivTexLock lock;
  ASSERT_TRUE(pTex->LockRect(&lock, kKivTexLockReadOnly, nullptr));
  EXPECT_EQ(lock.GetRow(0)[0], 0u);
  pTex->UnlockRect(&lock);
}

}  // namespace
