// Tests of the glyph engine: faces and font data, gamma, fixed sizes, hinting, kerning, drawing and the glyph cache.
#include "Src/graphics/KivFontFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Src/core/KivLog.h"
#include "Src/graphics/KivFontCustomCharHandler.h"
#include "Src/graphics/KivImage.h"
#include "tests/graphics/KivFontDataFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Tests that load this path need that system font installed.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// 20 pixels in 1/64-pixel units.
constexpr int32_t k20px = 20 * 64;

// Each byte of s becomes one character code; the tests pass only ASCII text.
std::vector<uint32_t> Codes(const std::string& s) {
  return std::vector<uint32_t>(s.begin(), s.end());
}

// A bitmap font with one 16-pixel strike: glyph 'A' is a 4 x 4 square of set bits.
std::string BdfFont() {
  // The 'A' is 4 × 4 at offset (1, 0), and each row byte F0 sets its first four pixels, 16 set
  // pixels in all. DWIDTH gives an 8-pixel advance.
  return "STARTFONT 2.1\nFONT -test-tiny-medium-r-normal--16-160-72-72-c-80-iso10646-1\nSIZE 16 72 72\n"
         "FONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 3\nFONT_ASCENT 12\nFONT_DESCENT 4\nDEFAULT_CHAR 65\n"
         "ENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 4 4 1 0\nBITMAP\n"
         "F0\nF0\nF0\nF0\nENDCHAR\nENDFONT\n";
}

// A 120 × 40 gray image, indexed as y * 120 + x.
struct GrayCanvas {
  CKivImageGray8Generic image{120, 40, true};
  int CountInk() {
    return static_cast<int>(
        std::count_if(image.GetPixels(), image.GetPixels() + image.GetPixelCount(), [](uint8_t v) { return v != 0; }));
  }
  // Returns the largest column holding any non-zero pixel, or -1 when the image is blank.
  int RightmostInk() {
    int nRight = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetPixels()[y * image.GetWidth() + x] != 0)
          nRight = std::max(nRight, x);
    return nRight;
  }
};

class KivFontFamilyTest : public kivtest::TempDirTest {
protected:
  // Draws the text as one line at (2, 2) with 20-pixel sizes in white and returns DrawLine's
  // result; each test picks its own nAlpha and uFlags.
  bool Draw(CKivFontFamily& family, GrayCanvas& canvas, const std::string& sText, int32_t nAlpha = 255,
            uint32_t uFlags = kKivGlyphBearingOrigin, int32_t x = 2, int32_t y = 2) {
    CKivGlyphTargets targets;
    targets.m_pImage = &canvas.image;
    const std::vector<uint32_t> chars = Codes(sText);
    return family.DrawLine(targets, chars.data(), static_cast<int32_t>(chars.size()), x, y, k20px, k20px, 0xFFFFFF,
                           nAlpha, uFlags, 0, nullptr);
  }
};

TEST_F(KivFontFamilyTest, FacesLoadFromFilesAndMemoryAndLogTheirFamily) {
  const std::string sLogPath = m_TempDir.Path("font.log");
  CKivLog log;
  ASSERT_TRUE(log.Open(sLogPath.c_str()));
  CKivFontFamily family(&log);
  EXPECT_FALSE(family.LoadFromFile("", 0, 3000));
  EXPECT_FALSE(family.LoadFromFile(kDejaVu, 0, 0));
  EXPECT_FALSE(family.LoadFromFile(m_TempDir.Path("missing.ttf").c_str(), 0, 3000));
  ASSERT_TRUE(family.LoadFromFile(kDejaVu, 0, 3000));
  EXPECT_STREQ(family.GetFamilyName(), "DejaVu Sans");
  EXPECT_STREQ(family.GetStyleName(), "Book");
  EXPECT_STREQ(family.GetFileName().GetText(), kDejaVu);
  log.Close();
  const std::string sLog = m_TempDir.ReadFile("font.log");
  // rfind from position 0 can match only at the start, so this checks that the log begins with
  // that line.
  EXPECT_EQ(sLog.rfind("Load font family = DejaVu Sans xMin=", 0), 0u) << sLog;
  EXPECT_NE(sLog.find(" maxAdvance="), std::string::npos);

  std::ifstream file(kDejaVu, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  CKivFontFamily fromMemory;
  // A zero length is refused even with valid bytes, and 100 bytes of 0x5A are not a font.
  EXPECT_FALSE(fromMemory.LoadFromMemory(3000, bytes.data(), 0, 0, nullptr, false));
  ASSERT_TRUE(fromMemory.LoadFromMemory(3000, bytes.data(), static_cast<int32_t>(bytes.size()), 0, nullptr, false));
  EXPECT_STREQ(fromMemory.GetFamilyName(), "DejaVu Sans");
  const std::vector<uint8_t> junk(100, 0x5A);
  EXPECT_FALSE(fromMemory.LoadFromMemory(3000, junk.data(), 100, 0, nullptr, false));
}

// Gamma 1000 must give the identity table. At 3000, table[63] rises to 160 while table[255] stays
// 255.
TEST(KivFontFamilyMathTest, GammaTablesFractionsAndFixedSizeChoice) {
  CKivFontFamily family;
  ASSERT_TRUE(family.LoadFromFile(kDejaVu, 0, 1000));
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(family.GetGammaTable()[i], i);
  ASSERT_TRUE(family.LoadFromFile(kDejaVu, 0, 3000));
  EXPECT_EQ(family.GetGammaTable()[63], 160);
  EXPECT_EQ(family.GetGammaTable()[255], 255);

  // The shift of the vertical alignment (in 1/64 pixel).
  const std::pair<int32_t, int32_t> fractions[] = {{0, 0},        {20, 20},  {40, -40},  {31, 31}, {32, -32},
                                                   {64 + 20, 20}, {-1, -62}, {-64, -63}, {-40, 23}};
  // 84 and 20 give the same shift, so for these positive values only the position within a whole
  // pixel counts.
  for (auto [nValue, nShift] : fractions)
    EXPECT_EQ(Kiv_Fraction26(nValue), nShift) << nValue;

  // Only the first two sizes are passed; sizes + 1 passes {24, 16} pixels.
  const int32_t sizes[] = {16 * 64, 24 * 64, 16 * 64};
  // The result is the index of the largest size not above the wanted one, or -1 when every size is
  // larger. So 20 pixels picks 16 (index 0), and 12 pixels finds none.
  EXPECT_EQ(Kiv_ChooseFixedSize(sizes, 2, 20 * 64), 0);
  EXPECT_EQ(Kiv_ChooseFixedSize(sizes, 2, 24 * 64), 1);
  EXPECT_EQ(Kiv_ChooseFixedSize(sizes, 2, 12 * 64), -1);
  // In {24, 16}, only index 1 is not above 20 pixels.
  EXPECT_EQ(Kiv_ChooseFixedSize(sizes + 1, 2, 20 * 64), 1) << "the first of equals";
}

TEST_F(KivFontFamilyTest, BitmapFacesPickTheLargestStrikeNotAboveTheWantedSize) {
  const std::string sPath = m_TempDir.WriteFile("tiny.bdf", BdfFont());
  CKivFontFamily family;
  ASSERT_TRUE(family.LoadFromFile(sPath.c_str(), 0, 1000));
  CKivText::CCharRecord records[2];
  records[0].m_uChar = 'A';
  // The 16-pixel strike serves a 20-pixel request, but no strike is small enough for 12 pixels.
  EXPECT_TRUE(family.LayoutChars(records, 2, 0, k20px, kKivLayoutBearingBoxes, 0));
  EXPECT_FALSE(family.LayoutChars(records, 2, 0, 12 * 64, kKivLayoutBearingBoxes, 0));

  // A two-level glyph draws with full coverage: 255 at alpha 255 reads table[254].
  GrayCanvas canvas;
  ASSERT_TRUE(Draw(family, canvas, "A"));
  // 16 is the 4 × 4 square of 'A'.
  EXPECT_EQ(canvas.CountInk(), 16);
  for (int i = 0; i < canvas.image.GetPixelCount(); ++i)
    ASSERT_TRUE(canvas.image.GetPixels()[i] == 0 || canvas.image.GetPixels()[i] == 254);
}

TEST(KivFontFamilyLayoutTest, HintingSnapsAdvancesAndKerningMovesThePen) {
  CKivFontFamily family;
  ASSERT_TRUE(family.LoadFromFile(kDejaVu, 0, 3000));
  const std::string sText = "Vellacor AVA";
  for (bool bHinted : {false, true}) {
    std::vector<CKivText::CCharRecord> records(sText.size() + 1);
    for (size_t i = 0; i < sText.size(); ++i)
      records[i].m_uChar = static_cast<uint8_t>(sText[i]);
    // 853 is not a multiple of 64, so pen positions land on whole pixels only when hinting snaps
    // the advances.
    ASSERT_TRUE(family.LayoutChars(records.data(), static_cast<int32_t>(records.size()), 853, 853,
                                   kKivLayoutBearingBoxes | (bHinted ? kKivLayoutHinting : 0), 0));
    bool bAllWhole = true;
    // The first pen is always 0, so the check starts at the second character.
    for (size_t i = 1; i < sText.size(); ++i)
      bAllWhole = bAllWhole && records[i].m_nPenX % 64 == 0;
    if (!FT_HAS_KERNING(family.GetFace())) {
      EXPECT_EQ(bAllWhole, bHinted);
    }
    EXPECT_LT(records[0].m_nLeft, records[1].m_nLeft);
    EXPECT_EQ(records[0].m_nPenX, 0);
  }
  if (FT_HAS_KERNING(family.GetFace())) {
    CKivLineMeasure av, a, v;
    const std::vector<uint32_t> sAV = Codes("AV"), sA = Codes("A"), sV = Codes("V");
    ASSERT_TRUE(family.MeasureLine(sAV.data(), 2, k20px, k20px, kKivLayoutBearingBoxes, 0, &av));
    ASSERT_TRUE(family.MeasureLine(sA.data(), 1, k20px, k20px, kKivLayoutBearingBoxes, 0, &a));
    ASSERT_TRUE(family.MeasureLine(sV.data(), 1, k20px, k20px, kKivLayoutBearingBoxes, 0, &v));
    // Kerning pulls 'A' and 'V' together, so the pair measures narrower than its parts, with 2
    // units of slack.
    EXPECT_LT(av.m_nRight - av.m_nLeft, (a.m_nRight - a.m_nLeft) + (v.m_nRight - v.m_nLeft) + 2);
  }
}

TEST_F(KivFontFamilyTest, HardEdgesFollowTheGammaTableAndGrayTargetsAreReplaced) {
  CKivFontFamily linear, bright;
  ASSERT_TRUE(linear.LoadFromFile(kDejaVu, 0, 1000));
  ASSERT_TRUE(bright.LoadFromFile(kDejaVu, 0, 3000));
  GrayCanvas none, solid;
  // Alpha 64 reads table[63]. With hard edges every pixel is either untouched or set to one value,
  // which is 160 at gamma 3000.
  ASSERT_TRUE(Draw(linear, none, "Hw", 64, kKivGlyphBearingOrigin | kKivGlyphHardEdges));
  EXPECT_EQ(none.CountInk(), 0) << "table[63] is below 128 at gamma 1000";
  ASSERT_TRUE(Draw(bright, solid, "Hw", 64, kKivGlyphBearingOrigin | kKivGlyphHardEdges));
  EXPECT_GT(solid.CountInk(), 40);
  for (int i = 0; i < solid.image.GetPixelCount(); ++i)
    ASSERT_TRUE(solid.image.GetPixels()[i] == 0 || solid.image.GetPixels()[i] == 160);

  // Gray images take the drawn value, never the larger of old and new.
  GrayCanvas filled;
  // Every pixel starts at 200, so a drawn value below 200 shows that the new value replaced the
  // old one rather than keeping the larger.
  std::fill(filled.image.GetPixels(), filled.image.GetPixels() + filled.image.GetPixelCount(), uint8_t{200});
  ASSERT_TRUE(Draw(linear, filled, "H", 100));
  const int nBelow =
      static_cast<int>(std::count_if(filled.image.GetPixels(), filled.image.GetPixels() + filled.image.GetPixelCount(),
                                     [](uint8_t v) { return v < 200; }));
  EXPECT_GT(nBelow, 20);
}

TEST_F(KivFontFamilyTest, CachedGlyphsDrawExactlyWhatFreshOnesDraw) {
  CKivFontFamily cached, fresh;
  ASSERT_TRUE(cached.LoadFromFile(kDejaVu, 0, 3000));
  ASSERT_TRUE(fresh.LoadFromFile(kDejaVu, 0, 3000));
  // With the cache off, fresh renders every glyph anew and supplies the reference pixels; both
  // families get identical arguments.
  fresh.SetGlyphCacheEnabled(false);
  // Spacing in 1/64 pixel puts the same glyphs at many fractions; the second pass draws from the cache.
  for (int nPass = 0; nPass < 2; ++nPass) {
    for (uint32_t uFlags : {kKivGlyphBearingOrigin, kKivGlyphBearingOrigin | kKivGlyphHinting,
                            kKivGlyphBearingOrigin | kKivGlyphAlignTop}) {
      GrayCanvas a, b;
      const std::vector<uint32_t> chars = Codes("aaaaaeeeeeWWWW");
      CKivGlyphTargets ta, tb;
      ta.m_pImage = &a.image;
      tb.m_pImage = &b.image;
      ASSERT_TRUE(cached.DrawLine(ta, chars.data(), 14, 1, 3, 700, 700, 0xFFFFFF, 255, uFlags, 13, nullptr));
      ASSERT_TRUE(fresh.DrawLine(tb, chars.data(), 14, 1, 3, 700, 700, 0xFFFFFF, 255, uFlags, 13, nullptr));
      ASSERT_GT(a.CountInk(), 100);
      ASSERT_TRUE(std::equal(a.image.GetPixels(), a.image.GetPixels() + a.image.GetPixelCount(), b.image.GetPixels()))
          << "pass " << nPass << " flags " << uFlags;
    }
  }
}

// Takes every '#': either swallowing it or letting the pen pass over it undrawn.
class CHashHandler : public CKivFontCustomCharHandler {
public:
  explicit CHashHandler(bool bTake) : m_bTake(bTake) {}
  // Returning true takes the character. Otherwise the pen at '#' is still recorded, and when not
  // taking, m_bSkipDrawing lets the pen pass over it undrawn.
  bool OnDrawChar(uint32_t& uChar, int32_t&, int32_t& nPenX, int32_t&) override {
    if (uChar != '#')
      return false;
    m_nPenX = nPenX;
    if (m_bTake)
      return true;
    m_bSkipDrawing = true;
    return false;
  }
  bool m_bTake;
  int32_t m_nPenX = -1;
};

TEST_F(KivFontFamilyTest, HandlersTakeCharactersOrSkipTheirDrawing) {
  CKivFontFamily family;
  ASSERT_TRUE(family.LoadFromFile(kDejaVu, 0, 3000));
  GrayCanvas plain, taken, skipped, hashed;
  ASSERT_TRUE(Draw(family, plain, "ll"));
  ASSERT_TRUE(Draw(family, hashed, "l#l"));
  CHashHandler take(true), skip(false);
  family.SetCustomCharHandler(&take);
  ASSERT_TRUE(Draw(family, taken, "l#l"));
  family.SetCustomCharHandler(&skip);
  ASSERT_TRUE(Draw(family, skipped, "l#l"));
  family.SetCustomCharHandler(nullptr);
  EXPECT_GT(take.m_nPenX, 2 * 64);
  // m_Line's count of 3 covers 'l', '#' and 'l'.
  EXPECT_EQ(take.m_Line.m_nCount, 3);
  EXPECT_EQ(taken.RightmostInk(), plain.RightmostInk()) << "a taken character leaves no gap";
  EXPECT_EQ(skipped.RightmostInk(), hashed.RightmostInk()) << "a skipped character keeps its advance";
  // A skipped '#' adds no ink, so the total matches that of "ll".
  EXPECT_EQ(skipped.CountInk(), plain.CountInk());
}

TEST(KivFontFamilyDataTest, PreRenderedFontsLayOutKernAndDrawTheirBitmaps) {
  kivtest::KfdSpec spec;
  spec.glyphs = kivtest::SampleGlyphs();
  const std::vector<uint8_t> file = kivtest::BuildKfd(spec);
  CKivFontFamily family;
  // Ten bytes end inside the text line, so the load is refused.
  EXPECT_FALSE(family.LoadFromMemory(1000, file.data(), 10, 0, "Tiny.ttf", true));
  ASSERT_TRUE(family.LoadFromMemory(1000, file.data(), static_cast<int32_t>(file.size()), 0, "Tiny.ttf", true));
  EXPECT_TRUE(family.IsFontData());
  EXPECT_STREQ(family.GetFamilyName(), "Tiny");
  EXPECT_STREQ(family.GetFileName().GetText(), "Tiny.ttf");
  // The expected line height is 11/10 of the 15-pixel face height, 960 × 11 / 10 = 1056. The font
  // height is ascender minus descender, 640 + 192 = 832.
  EXPECT_EQ(family.GetLineHeight(), 15 * 64 * 11 / 10);
  EXPECT_EQ(family.GetFontHeight(), 13 * 64);
  // A second load of font data into the same family is refused (and drops the first).
  EXPECT_FALSE(family.LoadFontData("Tiny.ttf", file.data(), static_cast<int32_t>(file.size()), 0, 1000));
  // LoadFromMemory succeeds again after the refused second load.
  ASSERT_TRUE(family.LoadFromMemory(1000, file.data(), static_cast<int32_t>(file.size()), 0, "Tiny.ttf", true));

  CKivText::CCharRecord records[4];
  records[0].m_uChar = 'A';
  records[1].m_uChar = 'B';
  records[2].m_uChar = 'Q';  // not in the data: passed over
  ASSERT_TRUE(family.LayoutChars(records, 4, 0, 0, kKivLayoutBearingBoxes, 0));
  // A's 448 advance plus the -64 pair that 'B' has after 'A' gives 384.
  EXPECT_EQ(records[1].m_nPenX, 7 * 64 - 64) << "B kerns after A";

  GrayCanvas canvas;
  CKivGlyphTargets targets;
  targets.m_pImage = &canvas.image;
  const std::vector<uint32_t> chars = Codes("AB");
  ASSERT_TRUE(
      family.DrawLine(targets, chars.data(), 2, 10, 5, 0, 0, 0xFFFFFF, 255, kKivGlyphBearingOrigin, 0, nullptr));
  // 'A' draws 6 × 8 pixels in columns 10 to 15, and 'B' draws 6 × 5 from column 17 (10 plus A's
  // unkerned 7-pixel advance), so the two never overlap.
  EXPECT_EQ(canvas.CountInk(), 6 * 8 + 6 * 5);
  // 'A' fills 8 rows ending on the baseline (top 5 + ascender 10 = row 15); no kerning while drawing.
  EXPECT_EQ(canvas.image.GetPixels()[7 * 120 + 10], 254) << "coverage 255 at alpha 255 reads table[254]";
  // Row 14 is the bottom row of both glyphs; B's fill of 128 reads 127, one below, just as A's 255
  // reads 254.
  EXPECT_EQ(canvas.image.GetPixels()[14 * 120 + 17], 127);
  // A's rows are 7 to 14, so the baseline row itself stays blank.
  EXPECT_EQ(canvas.image.GetPixels()[15 * 120 + 10], 0);
  const std::vector<uint32_t> missing = Codes("AQ");
  // A character missing from the data fails the whole draw, although layout passed over it.
  EXPECT_FALSE(family.DrawLine(targets, missing.data(), 2, 0, 0, 0, 0, 0xFFFFFF, 255, 0, 0, nullptr));
}

}  // namespace
