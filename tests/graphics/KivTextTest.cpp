// Tests of the font list and text drawing: loading from an info database, breaking, alignment, targets, UTF-8.
#include "Src/graphics/KivText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/graphics/KivFontFamily.h"
#include "Src/graphics/KivImage.h"
#include "platform/image/KitImage.h"
#include "tests/graphics/KivTexTestHost.h"

namespace {

// Absolute font paths, so these tests need the DejaVu fonts installed at these places.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Character sizes are in 1/64 pixel, as the SetSize log line later shows, so this value is 20
// pixels.
constexpr int32_t k20px = 20 * 64;

// Inclusive edges passed to Draw by pointer, which lets Draw write the bounds back when asked.
struct Box {
  int32_t nLeft, nTop, nRight, nBottom;
};

class KivTextTest : public kivtest::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_TRUE(m_Log.Open(m_TempDir.Path("text.log").c_str()));
    m_Text.SetLog(&m_Log);
    // Every KivTextTest draws with the font registered here as "Body".
    ASSERT_NE(m_Text.LoadFont(kDejaVu, "Body", false, 0, false, 3000), nullptr);
  }
  void TearDown() override {
    m_Log.Close();
    TempDirTest::TearDown();
  }
  // Reads the whole log file each time, unlike TakeLog, so a search covers every line since SetUp.
  std::string LogText() { return m_TempDir.ReadFile("text.log"); }

  // Lays the text out (and draws it into the gray image when given) in the box; the number of lines.
  int Lines(const char* pszText, Box box, uint32_t uFlags = 0, CKivImageBase* pImage = nullptr, int32_t nShadowX = 0) {
    // Returns -1 on failure so a refused draw cannot pass for any line count.
    if (!m_Text.Draw(nullptr, pImage, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", k20px, k20px,
                     0xFFFFFF, 255, nShadowX, 0, 0, 0, 0, uFlags, 0, pszText))
      return -1;
    return m_Text.m_nLastNumLines;
  }

  CKivLog m_Log;
  CKivText m_Text;
};

// Gives -1 when the image has no ink at all.
int RightmostInk(CKivImageGray8Generic& image) {
  int nRight = -1;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetPixels()[y * image.GetWidth() + x] != 0)
        nRight = std::max(nRight, x);
  return nRight;
}

// Gives the image width when the rows hold no ink.
int LeftmostInkInRows(CKivImageGray8Generic& image, int nFirstRow, int nLastRow) {
  int nLeft = image.GetWidth();
  for (int y = nFirstRow; y <= nLastRow; ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetPixels()[y * image.GetWidth() + x] != 0)
        nLeft = std::min(nLeft, x);
  return nLeft;
}

TEST_F(KivTextTest, HardAndAutomaticBreaks) {
  const Box wide{0, 0, 400, 200};
  struct Case {
    const char* pszText;
    Box box;
    uint32_t uFlags;
    int nLines;
  };
  // The empty line in "a\n\nb" counts, giving 3 lines, but a leading newline adds none. "\r\n" and
  // "\n\r" each make a single break. A 10-letter word overflows a 30-pixel box as 1 line unless
  // kKivTextWrapOnChars allows breaking at any character. A 2-pixel box still puts one character
  // on each line.
  const Case cases[] = {
      {"a\n\nb", wide, 0, 3},
      {"\na", wide, 0, 1},
      {"a\r\nb", wide, 0, 2},
      {"a\n\rb", wide, 0, 2},
      {"a\r\n\r\nb", wide, 0, 3},
      {"abcdefghij", {0, 0, 30, 200}, 0, 1},                    // a long word overflows
      {"abcdefghij", {0, 0, 30, 200}, kKivTextWrapOnChars, 4},  // unless any character may end a line
      {"abcd", {0, 0, 2, 200}, kKivTextWrapOnChars, 4},         // narrower than one character
      {"one two three", {0, 0, 60, 200}, 0, 3},
      {"one two three", {0, 0, 60, 200}, kKivTextNoWordWrap, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Lines(c.pszText, c.box, c.uFlags), c.nLines) << c.pszText << " flags " << c.uFlags;
}

TEST_F(KivTextTest, SpacesAtASoftBreakAreDropped) {
  CKivImageGray8Generic image(200, 100, true);
  // The 60-pixel box fits one "mmm" per line, so the run of spaces falls at the break.
  ASSERT_EQ(Lines("mmm     mmm", {0, 0, 60, 100}, kKivTextAlignLeft | kKivTextAlignTop, &image), 2);
  // Both lines start their ink at the same column: the second has no leading spaces.
  const int nFirst = LeftmostInkInRows(image, 0, 22);
  const int nSecond = LeftmostInkInRows(image, 23, 60);
  EXPECT_LT(nFirst, 10);
  EXPECT_EQ(nFirst, nSecond);
}

TEST_F(KivTextTest, RightAlignmentLeavesRoomForTheShadowTwice) {
  CKivImageGray8Generic plain(200, 60, true), shadowed(200, 60, true);
  ASSERT_EQ(Lines("Hi", {10, 0, 150, 50}, kKivTextAlignRight, &plain), 1);
  // The shadow offset is 2, and the right-aligned ink moves left by twice that, 4 pixels.
  ASSERT_EQ(Lines("Hi", {10, 0, 150, 50}, kKivTextAlignRight, &shadowed, 2), 1);
  EXPECT_GE(RightmostInk(plain), 148);
  EXPECT_EQ(RightmostInk(shadowed), RightmostInk(plain) - 4) << "the shadow is drawn with alpha 0";
  // The recorded right edge stays at the box's 150 whether or not a shadow is drawn.
  EXPECT_EQ(m_Text.m_nLastRight, 150);
}

TEST_F(KivTextTest, FontsAndKeysNotFoundAreCountedAsLookupMisses) {
  // The miss tally is kept outside m_Text, so it is reset here and again at the end to keep other
  // tests' lookups out.
  Kiv_ResetLookupMisses();
  Box box{0, 0, 300, 100};
  ASSERT_TRUE(m_Text.Draw(nullptr, nullptr, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", k20px,
                          k20px, 0, 255, 0, 0, 0, 0, 0, 0, 0, "found"));
  EXPECT_TRUE(Kiv_GetLookupMisses(EKivLookupKind::Font).empty());
  // Two draws with one unknown name make a single entry with a count of 2.
  for (int i = 0; i < 2; ++i)
    m_Text.Draw(nullptr, nullptr, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "nobody", k20px, k20px, 0,
                255, 0, 0, 0, 0, 0, 0, 0, "a font not loaded");
  const std::vector<SKivLookupMiss> fonts = Kiv_GetLookupMisses(EKivLookupKind::Font);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].sName, "nobody");
  EXPECT_EQ(fonts[0].nCount, 2);

  // A missing text key is refused and tallied under the Text kind, apart from the font misses.
  EXPECT_FALSE(m_Text.MeasureTextByKey(&box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", k20px, k20px, 0, 0, 0,
                                       0, 0, "NO_SUCH_TEXT"));
  const std::vector<SKivLookupMiss> texts = Kiv_GetLookupMisses(EKivLookupKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].sName, "NO_SUCH_TEXT");
  Kiv_ResetLookupMisses();
}

TEST_F(KivTextTest, SizesFontsAndBounds) {
  Box box{0, 0, 300, 100};
  // Sizes 31 (under one pixel in 1/64 units) and 0 are refused, as are empty text and an unknown
  // font with no default font loaded.
  EXPECT_FALSE(m_Text.Draw(nullptr, nullptr, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", 31, 31,
                           0, 255, 0, 0, 0, 0, 0, 0, 0, "size"));
  EXPECT_FALSE(m_Text.Draw(nullptr, nullptr, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", 0, 0, 0,
                           255, 0, 0, 0, 0, 0, 0, 0, "size"));
  EXPECT_FALSE(m_Text.Draw(nullptr, nullptr, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", k20px,
                           k20px, 0, 255, 0, 0, 0, 0, 0, 0, 0, ""));
  EXPECT_FALSE(m_Text.Draw(nullptr, nullptr, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "nobody", k20px,
                           k20px, 0, 255, 0, 0, 0, 0, 0, 0, 0, "no default font yet"));

  // Size x of 0 draws at size y; the bounds come back through the box with 0x40.
  Box both = box, onlyY = box;
  ASSERT_TRUE(m_Text.Draw(nullptr, nullptr, nullptr, &both.nLeft, &both.nTop, &both.nRight, &both.nBottom, "Body",
                          k20px, k20px, 0, 255, 0, 0, 0, 0, 0, kKivTextReturnBounds, 0, "Size"));
  ASSERT_TRUE(m_Text.Draw(nullptr, nullptr, nullptr, &onlyY.nLeft, &onlyY.nTop, &onlyY.nRight, &onlyY.nBottom, "Body",
                          0, k20px, 0, 255, 0, 0, 0, 0, 0, kKivTextReturnBounds, 0, "Size"));
  EXPECT_EQ(both.nLeft, onlyY.nLeft);
  EXPECT_EQ(both.nRight, onlyY.nRight);
  EXPECT_EQ(both.nTop, onlyY.nTop);
  // The returned bounds sit inside the 300-wide box and are more than 10 pixels tall.
  EXPECT_GT(both.nLeft, 0);
  EXPECT_LT(both.nRight, 300);
  EXPECT_GT(both.nBottom - both.nTop, 10);

  // Names compare ignoring case; the first of two such names wins.
  CKivTextFont* pBold = m_Text.LoadFont(kDejaVuBold, "BODY", false, 0, false, 3000);
  ASSERT_NE(pBold, nullptr);
  // The bold face registered later as "BODY" does not shadow the first font; FindFont still
  // returns the first.
  EXPECT_EQ(m_Text.FindFont("body"), m_Text.GetFirstFont());
  EXPECT_EQ(m_Text.FindFont("missing"), nullptr);
  // A file that does not exist gives null instead of a font.
  EXPECT_EQ(m_Text.LoadFont(m_TempDir.Path("none.ttf").c_str(), "x", false, 0, false, 3000), nullptr);
  // A system font is a plain name looked up in the font folders.
  EXPECT_EQ(m_Text.LoadFont("../DejaVuSans.ttf", "x", true, 0, false, 3000), nullptr);
  m_Text.SetFontsFolder(m_TempDir.GetPath().c_str());
  CKivTextFont* pSystem = m_Text.LoadFont("dejavusans.TTF", nullptr, true, 0, false, 3000);
  ASSERT_NE(pSystem, nullptr);
  EXPECT_STREQ(pSystem->m_sName.GetUtf8(nullptr, nullptr, false), "DejaVu Sans Book");
}

// Character sizes stop at the largest a face is set to; far past it one glyph costs seconds and
// hundreds of megabytes.
TEST_F(KivTextTest, CharacterSizesStopAtTheLargestWithALogLine) {
  CKivImageGray8Generic image(700, 1300, true);
  Box box{0, 0, 699, 1299};
  // kKivMaxCharSize itself is accepted, and its glyph fills a large part of the 700 x 1300 image.
  ASSERT_TRUE(m_Text.Draw(nullptr, &image, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body",
                          kKivMaxCharSize, kKivMaxCharSize, 0xFFFFFF, 255, 0, 0, 0, 0, 0,
                          kKivTextAlignLeft | kKivTextAlignTop, 0, "I"));
  EXPECT_GT(
      std::count_if(image.GetPixels(), image.GetPixels() + image.GetPixelCount(), [](uint8_t n) { return n > 200; }),
      100 * 700);  // a stroke some hundred pixels wide and most of the box tall
  // Drawing at exactly the largest size writes no SetSize line.
  EXPECT_EQ(LogText().find("CKivFontFamily::SetSize"), std::string::npos);

  // Too large on x with y 0, and too large on y with x at 20 pixels, are both refused.
  for (auto [nSizeX, nSizeY] : {std::pair{kKivMaxCharSize + 1, 0}, std::pair{k20px, kKivMaxCharSize + 1}}) {
    EXPECT_FALSE(m_Text.Draw(nullptr, &image, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", nSizeX,
                             nSizeY, 0xFFFFFF, 255, 0, 0, 0, 0, 0, 0, 0, "I"))
        << nSizeX << " x " << nSizeY;
  }
  // The log gives kKivMaxCharSize + 1 as 65537, so the largest size is 65536, which is 1024
  // pixels.
  EXPECT_NE(LogText().find("CKivFontFamily::SetSize : size 65537 x 0 (1/64 px) above the largest, 65536, refused\n"),
            std::string::npos);
}

TEST_F(KivTextTest, IllegalUtf8IsRefusedWithItsLogLine) {
  // Covered here: a lone continuation byte, overlong forms (C0 80, C1 BF, E0 9F BF, F0 8F BF BF),
  // a value above U+10FFFF, the lead bytes F5 and FF, a truncated sequence and a bad continuation
  // byte.
  const char* const texts[] = {
      "\x80",     "a\xC0\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
      "\xE2\x82", "\xC3\x28",  "\xFF"};
  Box box{0, 0, 300, 100};
  for (const char* pszText : texts) {
    EXPECT_FALSE(m_Text.Draw(nullptr, nullptr, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", k20px,
                             k20px, 0, 255, 0, 0, 0, 0, 0, 0, 0, pszText));
  }
  // The refused text is shown by value: an overlong NUL never reaches the log as it is.
  EXPECT_NE(LogText().find("CKivText::Draw : Unable to draw string because of illegal UTF8! (sText=a\\xC0\\x80)\n"),
            std::string::npos)
      << LogText();
  // The raw overlong bytes never reach the log file.
  EXPECT_EQ(LogText().find("\xC0\x80"), std::string::npos);
  // Legal multi-byte text decodes.
  uint32_t* pChars = nullptr;
  int32_t nCount = 0;
  // Two-, three- and four-byte sequences decode to U+00E9, U+20AC and U+1F600, with the count
  // written through nCount.
  ASSERT_TRUE(Kiv_TextDecodeUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", &pChars, &nCount));
  EXPECT_EQ(nCount, 3);
  EXPECT_EQ(pChars[0], 0xE9u);
  EXPECT_EQ(pChars[1], 0x20ACu);
  EXPECT_EQ(pChars[2], 0x1F600u);
  // The caller owns the decoded array and frees it with delete[].
  delete[] pChars;
}

TEST_F(KivTextTest, DrawsIntoKitImagesEngineImagesAndTexturesAndClips) {
  // Kit image: rows are stored bottom-up, so text at the top lands in the high rows.
  plat::KitImage kit;
  ASSERT_TRUE(kit.Create(120, 40, 24, 0));
  Box box{0, 0, 119, 39};
  // The colour argument 0x0000FF appears as the kit image's red channel, as the checks below show.
  ASSERT_TRUE(m_Text.DrawToKitImage(&kit, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", k20px, k20px,
                                    0x0000FF, 255, 0, 0, 0, 0, 0, kKivTextAlignTop | kKivTextAlignLeft, 0, "IIII"));
  int nRed = 0, nTopRows = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const plat::KitColor c = kit.GetPixelColor(x, y, false);
      if (c.nRed > 200) {
        ++nRed;
        nTopRows += y >= 20;
        EXPECT_EQ(c.nBlue, 0);
      }
    }
  EXPECT_GT(nRed, 50);
  // Every bright pixel lies in rows 20..39, the high half where top-aligned text lands.
  EXPECT_EQ(nTopRows, nRed);

  // Engine image: colour channels blended, alpha kept.
  CKivImageRGBA32Generic image(120, 40);
  // Half-alpha black, so the test can check that text drawing keeps the alpha byte.
  std::fill(image.GetPixels(), image.GetPixels() + image.GetPixelCount(), 0x80000000u);
  ASSERT_TRUE(m_Text.Draw(nullptr, &image, nullptr, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", k20px,
                          k20px, 0xFF0000, 255, 0, 0, 0, 0, 0, 0, 0, "IIII"));
  // Colour 0xFF0000 produces 0x800000FE, so the alpha 0x80 stays and the colour reaches FE.
  const auto nBlue = std::count(image.GetPixels(), image.GetPixels() + image.GetPixelCount(), 0x800000FEu);
  EXPECT_GT(nBlue, 50);

  // Clipping to a box that cuts the text in half.
  CKivImageGray8Generic gray(120, 40, true);
  Box clip{0, 0, 40, 39};
  ASSERT_TRUE(m_Text.Draw(nullptr, &gray, nullptr, &clip.nLeft, &clip.nTop, &clip.nRight, &clip.nBottom, "Body", k20px,
                          k20px, 0xFFFFFF, 255, 0, 0, 0, 0, 0, kKivTextClipToRect | kKivTextNoWordWrap, 0, "MMMMMMMM"));
  // With the clip box's right edge at 40, ink reaches exactly column 40 and stops there, so that
  // edge is inclusive.
  EXPECT_EQ(RightmostInk(gray), 40);
}

class KivTextTextureTest : public kivtest::TexTest {};

TEST_F(KivTextTextureTest, TextDrawnIntoATextureStaysAndTheCounterReturnsToZero) {
  CKivText text;
  ASSERT_NE(text.LoadFont(kDejaVu, "Body", false, 0, false, 3000), nullptr);
  CKivTex* pTex = MakeTex(64, 32, std::vector<uint32_t>(64 * 32, 0xFF000000u));
  ASSERT_NE(pTex, nullptr);
  Box box{0, 0, 63, 31};
  ASSERT_TRUE(text.Draw(nullptr, nullptr, pTex, &box.nLeft, &box.nTop, &box.nRight, &box.nBottom, "Body", k20px, k20px,
                        0xFFFFFF, 255, 0, 0, 0, 0, 0, 0, 0, "Hi"));
  // Draw leaves the texture's draw counter at 0 once it returns.
  EXPECT_EQ(pTex->GetDrawCounter(), 0);
  CKivTexLock lock;
  ASSERT_TRUE(pTex->LockRect(&lock, kKivTexLockReadOnly, nullptr));
  int nWhite = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      nWhite += lock.GetRow(y)[x] == 0xFFFEFEFEu;
  // Unlocks before the assertion, so the texture is not left locked.
  pTex->UnlockRect(&lock);
  EXPECT_GT(nWhite, 20);
}

TEST_F(KivTextTest, FontListFromAnInfoDatabaseWithItsLogLines) {
  // Body is a default font scaled to 1500. Title's own file is missing but its alternate loads as
  // TitleAlt. NoFile names no file. Gone is a default font whose file is missing.
  const std::string sInfo = std::string("[font]\nname=Body\nfile=") + kDejaVu +
                            "\ndefault=true\nscalex=1500\n"
                            "[font]\nname=Title\nfile=missing.ttf\naltname=TitleAlt\naltfile=" +
                            kDejaVuBold +
                            "\n"
                            "[font]\nname=NoFile\n"
                            "[font]\nname=Gone\nfile=gone.ttf\ndefault=true\naltfile=" +
                            kDejaVuBold + "\n";
  CKivInfo info;
  ASSERT_TRUE(info.ParseMemory(static_cast<int32_t>(sInfo.size()), sInfo.c_str()));
  CKivText text;
  text.SetLog(&m_Log);
  ASSERT_TRUE(text.Init(&info, nullptr));
  // A second Init on a list that is already set up is refused.
  EXPECT_FALSE(text.Init(&info, nullptr));
  ASSERT_NE(text.FindFont("Body"), nullptr);
  EXPECT_EQ(text.GetDefaultFont(), text.FindFont("Body"));
  EXPECT_EQ(text.FindFont("Body")->m_nScaleX, 1500);
  EXPECT_NE(text.FindFont("TitleAlt"), nullptr);
  EXPECT_EQ(text.FindFont("Title"), nullptr);
  // Gone has an alternate file, but only the non-default Title brought in its alternate.
  EXPECT_EQ(text.FindFont("Gone"), nullptr) << "a default font that fails is not replaced by its alternate";
  EXPECT_EQ(text.FindFont("NoFile"), nullptr);

  const std::string sLog = LogText();
  const std::string sBody = std::string("attempting to load font file ") + kDejaVu + " (Body)\n";
  // The default fonts (bLoadDefaultFonts = 1) are loaded in a pass before the rest, and each
  // failed file adds its own line.
  const std::vector<std::string> expected = {
      "CKivText::LoadFontsFromInfoFile bLoadDefaultFonts = 1\n",
      "CKivText::LoadFontsFromInfoFile " + sBody,
      "CKivText::LoadFontsFromInfoFile attempting to load font file gone.ttf (Gone)\n",
      "failed to load font gone.ttf\n",
      "CKivText::LoadFontsFromInfoFile bLoadDefaultFonts = 0\n",
      "CKivText::LoadFontsFromInfoFile attempting to load font file missing.ttf (Title)\n",
      "failed to load font missing.ttf\n",
  };
  // Each search starts after the previous match, so the lines must appear in this order.
  size_t nPos = 0;
  for (const std::string& sLine : expected) {
    const size_t nFound = sLog.find(sLine, nPos);
    ASSERT_NE(nFound, std::string::npos) << sLine << "\nin:\n" << sLog;
    nPos = nFound + sLine.size();
  }
  // Term empties the font list, after which Init succeeds again.
  text.Term();
  EXPECT_EQ(text.GetFirstFont(), nullptr);
  EXPECT_TRUE(text.Init(&info, nullptr));

  CKivInfo noFonts;
  CKivText empty;
  // An info database with no font sections makes LoadFontsFromInfoFile return false.
  EXPECT_FALSE([&] {
    empty.Init(&noFonts, nullptr);
    return empty.LoadFontsFromInfoFile(false);
  }());
}

}  // namespace
