// Image-script commands on small fixtures: fills, recolouring, transforms, masks, filters and drawing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/graphics/KivImageScriptFixture.h"

// Runs image scripts through RunScript on small images, built by the scripts themselves or read
// from a CMemoryRez, and checks the result count and the pixels left behind. Each test builds a
// table of CommandCase entries and hands it to RunCases, which runs every case into a fresh
// KitImage. Pixels are read through RgbAt and PixelAt, with y counted from the top. Two globals
// change the engine's behaviour: g_bImageScriptAlpha, switched through the CScriptAlphaOn guard,
// and g_bCrudeImageScripts, declared here and set and cleared by hand around a single run.
extern bool g_bCrudeImageScripts;

namespace {

using kivtest::AllPixels;
using kivtest::CMemoryRez;
using kivtest::PixelAt;
using kivtest::RgbAt;
using kivtest::RunScript;

// Four columns of different colours on a 4 x 4 image: black, magenta, white, 255 0 254.
const std::string k4x4 =
    "KIM 1.0\nstartsize 4 4\nfill 255 0 255 1 0 1 3\nfill 255 255 255 2 0 2 3\nfill 255 0 254 3 0 3 3\n";

// One table row: the name SCOPED_TRACE shows when a check fails, the full script text, the value
// RunScript must return, and the checks on the image it leaves.
struct CommandCase {
  const char* pszName;
  std::string sScript;
  // Counts the command lines, startsize included and the KIM header not. k4x4 holds startsize and
  // three fills, so k4x4 plus one command expects 5.
  int32_t nCount;
  std::function<void(const plat::KitImage&)> check;
};

// Each case gets its own KitImage, so no case sees pixels from the one before. The count is
// checked with EXPECT, so the pixel checks still run when the count differs. pRez is null where no
// case reads a file.
void RunCases(const std::vector<CommandCase>& cases, CKivRez* pRez) {
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    plat::KitImage image;
    EXPECT_EQ(RunScript(c.sScript, &image, pRez), c.nCount);
    c.check(image);
  }
}

// Top-to-bottom colours of column x with the alpha byte masked off, so a whole column can be
// compared in one EXPECT_EQ.
std::vector<uint32_t> Column(const plat::KitImage& image, int x) {
  std::vector<uint32_t> column;
  for (int y = 0; y < image.GetHeight(); ++y)
    column.push_back(RgbAt(image, x, y));
  return column;
}

std::vector<uint32_t> Row(const plat::KitImage& image, int y) {
  std::vector<uint32_t> row;
  for (int x = 0; x < image.GetWidth(); ++x)
    row.push_back(RgbAt(image, x, y));
  return row;
}

TEST(KivImageScriptCommandsTest, FillsAndRecolouring) {
  const std::vector<CommandCase> cases = {
      {"fill rect", "KIM 1.0\nstartsize 4 4\nfill 1 2 3 1 1 2 2\n", 2,
       [](const plat::KitImage& i) {
         // The rectangle's corners are inclusive, so (1,1) and (2,2) both take the colour. (3,3)
         // and (0,1) lie outside and keep the black that startsize gives.
         EXPECT_EQ(RgbAt(i, 1, 1), 0x010203u);
         EXPECT_EQ(RgbAt(i, 2, 2), 0x010203u);
         EXPECT_EQ(RgbAt(i, 3, 3), 0u);
         EXPECT_EQ(RgbAt(i, 0, 1), 0u);
       }},
      {"fill without colour", "KIM 1.0\nstartsize 4 4\nfill 1 2\n", 2,
       [](const plat::KitImage& i) { EXPECT_EQ(RgbAt(i, 0, 0), 0u); }},
      {"setifcolor matches all three", k4x4 + "setifcolor 255 0 255 9 9 9\n", 5,
       [](const plat::KitImage& i) {
         // Only column 1 matches 255 0 255 exactly. Column 3 is 255 0 254, one off in blue, and
         // stays as it was.
         EXPECT_EQ(Row(i, 0), (std::vector<uint32_t>{0, 0x090909, 0xFFFFFF, 0xFF00FE}));
       }},
      {"setifnotcolor", k4x4 + "setifnotcolor 255 255 255 1 1 1\n", 5,
       [](const plat::KitImage& i) {
         // Every pixel that is not white becomes 1 1 1, the black column included; only column 2
         // survives.
         EXPECT_EQ(Row(i, 3), (std::vector<uint32_t>{0x010101, 0x010101, 0xFFFFFF, 0x010101}));
       }},
      {"setifcolorandonedge", "KIM 1.0\nstartsize 4 4\nsetifcolorandonedge 0 0 0 5 5 5\n", 2,
       [](const plat::KitImage& i) {
         // On a fresh black image every border pixel changes to 5 5 5, while the inner pixels
         // (1,1) and (2,1) stay black.
         EXPECT_EQ(Row(i, 0), std::vector<uint32_t>(4, 0x050505));
         EXPECT_EQ(Row(i, 1), (std::vector<uint32_t>{0x050505, 0, 0, 0x050505}));
       }},
      {"setifcolorandnearcolor",
       "KIM 1.0\nstartsize 4 4\nfill 9 9 9 1 1 1 1\nsetifcolorandnearcolor 0 0 0 9 9 9 7 7 7\n", 3,
       [](const plat::KitImage& i) {
         // Black pixels touching the 9 9 9 pixel at (1,1), diagonals included, become 7 7 7: that
         // is x 0 to 2 of rows 0 to 2. Column 3 and row 3 are too far away, and (1,1) itself keeps
         // its colour.
         EXPECT_EQ(Row(i, 0), (std::vector<uint32_t>{0x070707, 0x070707, 0x070707, 0}));
         EXPECT_EQ(Row(i, 1), (std::vector<uint32_t>{0x070707, 0x090909, 0x070707, 0}));
         EXPECT_EQ(Row(i, 3), std::vector<uint32_t>(4, 0));
       }},
      {"setifcolorandnearcolor too narrow", "KIM 1.0\nstartsize 2 5\nsetifcolorandnearcolor 0 0 0 0 0 0 7 7 7\n", 2,
       [](const plat::KitImage& i) { EXPECT_EQ(RgbAt(i, 0, 2), 0u); }},
      {"recolorrange identity", k4x4 + "recolorrange 0 0 0 255 255 255 0 0 0 255 255 255\n", 5,
       [](const plat::KitImage& i) {
         // Target range first and source box second, both the full 0 to 255, so every pixel keeps
         // its colour.
         EXPECT_EQ(Row(i, 2), (std::vector<uint32_t>{0, 0xFF00FF, 0xFFFFFF, 0xFF00FE}));
       }},
      {"recolorrange inverts", k4x4 + "recolorrange 255 255 255 0 0 0\n", 5,
       [](const plat::KitImage& i) {
         // With only a target range running from 255 down to 0, each channel is inverted: 0
         // becomes 255, and 255 0 254 becomes 0 255 1.
         EXPECT_EQ(Row(i, 2), (std::vector<uint32_t>{0xFFFFFF, 0x00FF00, 0, 0x00FF01}));
       }},
      {"recolorrange only inside the source box", k4x4 + "recolorrange 1 1 1 1 1 1 0 0 0 254 254 254\n", 5,
       [](const plat::KitImage& i) {
         // Only pixels with all three channels inside the source box 0 to 254 are mapped, here
         // onto 1 1 1. Black becomes 0x010101, while magenta, white and 255 0 254 each have a 255
         // channel and keep their colour.
         EXPECT_EQ(Row(i, 2), (std::vector<uint32_t>{0x010101, 0xFF00FF, 0xFFFFFF, 0xFF00FE}));
       }},
      {"grayscale offset -300 is white", k4x4 + "grayscale 0 0 3 3 255 255 255 0 1 1 -300\n", 5,
       [](const plat::KitImage& i) { EXPECT_EQ(Row(i, 1), std::vector<uint32_t>(4, 0xFFFFFF)); }},
      {"grayscale offset 10 on black", k4x4 + "grayscale 0 0 3 3 255 255 255 0 1 1 10\n", 5,
       [](const plat::KitImage& i) { EXPECT_EQ(RgbAt(i, 0, 0), 0x0A0A0Au); }},
      {"grayscale weights and divisor 0", k4x4 + "greyscale 0 0 3 3 1 0 0 0 2 0\n", 5,
       [](const plat::KitImage& i) {
         // The spelling greyscale is read the same way. With weights 1 0 0 and the divisor 0, the
         // black column stays black and every other column turns white.
         EXPECT_EQ(Row(i, 0), (std::vector<uint32_t>{0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
       }},
      {"grayscale all weights 0", k4x4 + "grayscale 0 0 3 3 0 0 0 5 2 1 1\n", 5,
       [](const plat::KitImage& i) { EXPECT_EQ(Row(i, 3), std::vector<uint32_t>(4, 0x0B0B0B)); }},
  };
  RunCases(cases, nullptr);
}

// A 10 x 10 image whose pixel (x, y) is x in red and y in green.
std::string Ramp10() {
  // One fill per pixel, each giving (x, y) the colour x y 0. A ramp script therefore counts 101
  // lines, and one command after it makes 102.
  std::string s = "KIM 1.0\nstartsize 10 10\n";
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      s += "fill " + std::to_string(x) + " " + std::to_string(y) + " 0 " + std::to_string(x) + " " + std::to_string(y) +
           " " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return s;
}

// Expected colour of ramp pixel (x, y): RampAt(6, 4) is 0x060400.
uint32_t RampAt(int x, int y) {
  return (uint32_t(x) << 16) | (uint32_t(y) << 8);
}

TEST(KivImageScriptCommandsTest, Transforms) {
  const std::string ramp = Ramp10();
  const std::vector<CommandCase> cases = {
      {"translate with fill", ramp + "translate 3 0 0 0 9 9 0 0 0\n", 102,
       [](const plat::KitImage& i) {
         // Moving the whole region 3 to the right puts old column 0 at x 3 and old column 6 at x
         // 9. The uncovered columns 0 to 2 take the given colour, black.
         EXPECT_EQ(RgbAt(i, 3, 4), RampAt(0, 4));
         EXPECT_EQ(RgbAt(i, 9, 4), RampAt(6, 4));
         EXPECT_EQ(RgbAt(i, 0, 4), 0u);
         EXPECT_EQ(RgbAt(i, 2, 4), 0u);
       }},
      {"translate without fill keeps the strip", ramp + "translate 3 0\n", 102,
       [](const plat::KitImage& i) {
         // Without a fill colour the uncovered columns keep their old pixels, so RampAt(2, 4)
         // shows both at x 2 and, moved, at x 5.
         EXPECT_EQ(RgbAt(i, 2, 4), RampAt(2, 4));
         EXPECT_EQ(RgbAt(i, 5, 4), RampAt(2, 4));
       }},
      {"translate up over a region", ramp + "translate 0 -2 0 0 9 9 1 1 1\n", 102,
       [](const plat::KitImage& i) {
         // A negative y moves pixels toward row 0, so row 0 shows old row 2 and the freed bottom
         // rows take 1 1 1.
         EXPECT_EQ(RgbAt(i, 4, 0), RampAt(4, 2));
         EXPECT_EQ(RgbAt(i, 4, 8), 0x010101u);
       }},
      {"flipinregion", ramp + "flipinregion 1 1 2 3\n", 102,
       [](const plat::KitImage& i) {
         // Rows 1 and 3 of the box spanning x 1 to 2 swap. Row 2, the middle, stays put, and (3,1)
         // outside the box is untouched.
         EXPECT_EQ(RgbAt(i, 1, 1), RampAt(1, 3));
         EXPECT_EQ(RgbAt(i, 2, 3), RampAt(2, 1));
         EXPECT_EQ(RgbAt(i, 1, 2), RampAt(1, 2));
         EXPECT_EQ(RgbAt(i, 3, 1), RampAt(3, 1));
       }},
      {"mirrorinregion", ramp + "flipxinregion 0 0 9 0\n", 102,
       [](const plat::KitImage& i) {
         // flipxinregion reverses row 0 left to right; row 1 lies outside the box and keeps its
         // pixels.
         EXPECT_EQ(RgbAt(i, 0, 0), RampAt(9, 0));
         EXPECT_EQ(RgbAt(i, 0, 1), RampAt(0, 1));
       }},
      {"flip and mirror", ramp + "flip\nmirror\n", 103,
       [](const plat::KitImage& i) { EXPECT_EQ(RgbAt(i, 0, 0), RampAt(9, 9)); }},
      {"rotateright", "KIM 1.0\nstartsize 4 2\nfill 1 1 1 0 0 0 0\nrotateright\n", 3,
       [](const plat::KitImage& i) {
         // A 4 x 2 image turned right is 2 wide, and its top-left pixel moves to the top-right.
         ASSERT_EQ(i.GetWidth(), 2);
         EXPECT_EQ(RgbAt(i, 1, 0), 0x010101u);
       }},
      {"resamplepercent", "KIM 1.0\nstartsize 101 101\nresamplepercent 500 500\n", 2,
       [](const plat::KitImage& i) {
         // 101 × 500 / 1000 = 50.5 and the result is 50, so these numbers match a size given in
         // tenths of a percent with the fraction dropped.
         EXPECT_EQ(i.GetWidth(), 50);
         EXPECT_EQ(i.GetHeight(), 50);
       }},
      {"resample past the bounds", "KIM 1.0\nstartsize 8 8\nresample 100000 100000\nresample 0 4\n", 3,
       [](const plat::KitImage& i) { EXPECT_EQ(i.GetWidth(), 8); }},
      {"rotate keeps the size", "KIM 1.0\nstartsize 8 4\nrotate 90000 NEAREST_NEIGHBOUR COLOR 0 0 0 true true\n", 2,
       [](const plat::KitImage& i) { EXPECT_EQ(i.GetWidth(), 8); }},
      {"rotate grows", "KIM 1.0\nstartsize 8 4\nrotate 90000 BILINEAR BACKGROUND 0 0 0 true false\n", 2,
       [](const plat::KitImage& i) { EXPECT_EQ(i.GetWidth(), 4); }},
  };
  RunCases(cases, nullptr);
}

TEST(KivImageScriptCommandsTest, MasksAndFilters) {
  // The guard's destructor restores the value saved here, so switching alpha off before the last
  // run also ends with this test.
  kivtest::CScriptAlphaOn alpha;
  const std::vector<CommandCase> cases = {
      {"fillmask needs a mask", "KIM 1.0\nstartsize 4 4\nfillmask 7\n", 2,
       [](const plat::KitImage& i) { EXPECT_FALSE(i.HasAlpha()); }},
      {"fillmask after createmask", "KIM 1.0\nstartsize 4 4\ncreatemask\nfillmask 7 0 0 1 0\n", 3,
       [](const plat::KitImage& i) {
         // createmask leaves every pixel at alpha 255, and fillmask sets 7 only inside its region:
         // (1,0) is inside, (2,0) is outside.
         EXPECT_EQ(PixelAt(i, 1, 0) >> 24, 7u);
         EXPECT_EQ(PixelAt(i, 2, 0) >> 24, 255u);
       }},
      {"setmaskifcolor", k4x4 + "createmask\nsetmaskifcolor 9 255 0 254 255 0 255\n", 6,
       [](const plat::KitImage& i) {
         // The colour range is inclusive. Column 1 (255 0 255) and column 3 (255 0 254) both get
         // alpha 9, while white lies outside and keeps 255.
         EXPECT_EQ(PixelAt(i, 1, 0) >> 24, 9u);
         EXPECT_EQ(PixelAt(i, 3, 0) >> 24, 9u);
         EXPECT_EQ(PixelAt(i, 2, 0) >> 24, 255u);
       }},
      {"computemaskfromcolor", k4x4 + "createmask\ncomputemaskfromcolor 1 1 1 0 0 0 1 1 3 255 255 255\n", 6,
       [](const plat::KitImage& i) {
         EXPECT_EQ(PixelAt(i, 2, 0) >> 24, (255u + 255u + 85u) / 3);
         EXPECT_EQ(PixelAt(i, 0, 0) >> 24, 255u);
       }},
      {"computemaskfromcolor divisor 0",
       k4x4 + "createmask\ncomputemaskfromcolor 1 1 1 0 0 0 1 0 1 0 0 0 255 255 255\n", 6,
       [](const plat::KitImage& i) { EXPECT_EQ(PixelAt(i, 0, 0) >> 24, 255u); }},
      {"maketransparent", k4x4 + "maketransparent\n", 5,
       [](const plat::KitImage& i) {
         // The alpha matches the mean of the three channels. Black (0) becomes fully transparent,
         // white at 765 / 3 = 255 stays opaque, and magenta at 510 / 3 = 170 is 0xAA.
         EXPECT_EQ(PixelAt(i, 0, 0), 0x00000000u);
         EXPECT_EQ(PixelAt(i, 2, 0), 0xFFFFFFFFu);
         EXPECT_EQ(PixelAt(i, 1, 0), 0xAAFF00FFu);
       }},
      {"maketransparent over bottom rows", k4x4 + "maketransparent 255 255 255 255 0 0 3 0\n", 5,
       [](const plat::KitImage& i) {
         // Only the bottom row, y 3 as PixelAt counts, takes the alpha; row 2 above it stays at
         // 255.
         EXPECT_EQ(PixelAt(i, 1, 3), 0xAAFF00FFu);
         EXPECT_EQ(PixelAt(i, 1, 2), 0xFFFF00FFu);
       }},
      {"light out of range", k4x4 + "light 300\n", 5, [](const plat::KitImage& i) { EXPECT_EQ(RgbAt(i, 0, 0), 0u); }},
      {"light", k4x4 + "light 20\n", 5, [](const plat::KitImage& i) { EXPECT_NE(RgbAt(i, 0, 0), 0u); }},
      {"gamma 50 fails", k4x4 + "fill 128 128 128\ngamma 50\n", 6,
       [](const plat::KitImage& i) { EXPECT_EQ(RgbAt(i, 0, 0), 0x808080u); }},
      {"gamma 100 works", k4x4 + "fill 128 128 128\ngamma 100\n", 6,
       [](const plat::KitImage& i) { EXPECT_NE(RgbAt(i, 0, 0), 0x808080u); }},
      {"filter3 identity", k4x4 + "filter3 0 0 0 0 1 0 0 0 0 1 0\n", 5,
       [](const plat::KitImage& i) {
         // Nine weights with only the centre one set leave row 1 as k4x4 drew it.
         EXPECT_EQ(Row(i, 1), (std::vector<uint32_t>{0, 0xFF00FF, 0xFFFFFF, 0xFF00FE}));
       }},
      {"outline size 400 fails", k4x4 + "outline 400\n", 5,
       [](const plat::KitImage& i) {
         // The line still counts toward the 5, but the image stays as k4x4 drew it.
         EXPECT_EQ(Row(i, 1), (std::vector<uint32_t>{0, 0xFF00FF, 0xFFFFFF, 0xFF00FE}));
       }},
  };
  RunCases(cases, nullptr);

  // The mask commands fail while the alpha switch is off.
  g_bImageScriptAlpha = false;
  // With the switch off, createmask and fillmask still count as lines, yet the pixel reads alpha
  // 255 rather than 7.
  plat::KitImage image;
  ASSERT_EQ(RunScript("KIM 1.0\nstartsize 2 2\ncreatemask\nfillmask 7\n", &image), 3);
  EXPECT_EQ(PixelAt(image, 0, 0) >> 24, 255u);
}

TEST(KivImageScriptCommandsTest, OutlineDrawsAroundAShapeUnlessCrude) {
  // A white dot on black, outlined in red with black as the key: red appears next to the dot only.
  const std::string sScript =
      "KIM 1.0\nstartsize 12 12\nfill 255 255 255 5 5 6 6\noutline 2000 255 0 0 255 0 0 0 false\n";
  plat::KitImage image;
  // Count 3: startsize, the white fill of the dot from (5,5) to (6,6), and the outline.
  ASSERT_EQ(RunScript(sScript, &image), 3);
  EXPECT_EQ(RgbAt(image, 5, 5), 0xFFFFFFu);
  // Left of the dot, red is present while green and blue are zero; the far corner (0,0) stays
  // black.
  EXPECT_GT(RgbAt(image, 4, 5) >> 16, 0u);
  EXPECT_EQ(RgbAt(image, 4, 5) & 0xFFFF, 0u);
  EXPECT_EQ(RgbAt(image, 0, 0), 0u);

  // With the crude switch on, the same script leaves (4,5) black. The switch is cleared right
  // after the run so later tests see it off.
  g_bCrudeImageScripts = true;
  ASSERT_EQ(RunScript(sScript, &image), 3);
  g_bCrudeImageScripts = false;
  EXPECT_EQ(RgbAt(image, 4, 5), 0u);

  // A 64-pixel outline only, around a 256 x 256 image that is all shape, is far beyond the stamping limit: the
  // line counts and the image stays white instead of turning red.
  ASSERT_EQ(
      RunScript("KIM 1.0\nstartsize 256 256\nfill 255 255 255\noutline 64000 255 0 0 255 0 0 0 false true\n", &image),
      3);
  // Both the centre and the corner stay white after the refused outline.
  EXPECT_EQ(RgbAt(image, 128, 128), 0xFFFFFFu);
  EXPECT_EQ(RgbAt(image, 0, 0), 0xFFFFFFu);
}

// Holds four PNG files that the draw commands find by name through m_Rez; SetUp fills a fresh copy
// for each test.
class KivImageScriptDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    // 10 x 10 with pixel (x, y) = x in red, y in green, y from the top.
    m_Rez.Add("src.png", plat::EncodePngFixture(
                             kivtest::MakePicture(10, 10, [](int x, int y) { return 0xFF000000u | RampAt(x, y); }),
                             plat::PngFixtureKind::Rgb));
    // 2 x 1: left half-transparent red, right fully transparent blue.
    m_Rez.Add("alpha.png",
              plat::EncodePngFixture(
                  kivtest::MakePicture(2, 1, [](int x, int) { return x == 0 ? 0x80FF0000u : 0x000000FFu; }),
                  plat::PngFixtureKind::Rgba));
    // Opaque black on the left and fully transparent on the right. drawaltmask reads only its
    // alpha, and green.png has the same 2 x 1 size.
    m_Rez.Add("mask.png", plat::EncodePngFixture(
                              kivtest::MakePicture(2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : 0x00000000u; }),
                              plat::PngFixtureKind::Rgba));
    m_Rez.Add("green.png", plat::EncodePngFixture(kivtest::MakePicture(2, 1, [](int, int) { return 0xFF00FF00u; }),
                                                  plat::PngFixtureKind::Rgb));
  }

  CMemoryRez m_Rez;
};

TEST_F(KivImageScriptDrawTest, DrawMappingAndClipping) {
  // A 1 1 1 background tells untouched pixels apart from the ramp, whose pixel (0,0) is black.
  const std::string s10 = "KIM 1.0\nstartsize 10 10\nfill 1 1 1\n";
  const std::vector<CommandCase> cases = {
      {"draw at x = W fails", s10 + "draw src.png 10 0\n", 3,
       [](const plat::KitImage& i) { EXPECT_EQ(RgbAt(i, 9, 0), 0x010101u); }},
      {"draw at x = -5 cuts the left columns", s10 + "draw src.png -5 0\n", 3,
       [](const plat::KitImage& i) {
         // Placed at x -5, destination column 0 shows source column 5 and column 4 shows source
         // column 9. Column 5 onward keeps the background.
         EXPECT_EQ(RgbAt(i, 0, 3), RampAt(5, 3));
         EXPECT_EQ(RgbAt(i, 4, 3), RampAt(9, 3));
         EXPECT_EQ(RgbAt(i, 5, 3), 0x010101u);
       }},
      {"source rect counts rows from the bottom", s10 + "draw src.png 0 0 false false false 0 0 9 4\n", 3,
       [](const plat::KitImage& i) {
         // The source rectangle 0 0 9 4, counted from the bottom, picks the source's rows 5 to 9
         // from the top and draws them into rows 0 to 4. Row 5 keeps the background.
         EXPECT_EQ(Column(i, 2)[0], RampAt(2, 5));
         EXPECT_EQ(Column(i, 2)[4], RampAt(2, 9));
         EXPECT_EQ(Column(i, 2)[5], 0x010101u);
       }},
      {"cut by the bottom edge drops the upper rows", s10 + "draw src.png 0 7\n", 3,
       [](const plat::KitImage& i) {
         // At y 7 only three rows fit, and they are the source's rows 7 to 9, not 0 to 2. Row 6
         // stays background.
         EXPECT_EQ(RgbAt(i, 0, 7), RampAt(0, 7));
         EXPECT_EQ(RgbAt(i, 0, 9), RampAt(0, 9));
         EXPECT_EQ(RgbAt(i, 0, 6), 0x010101u);
       }},
      {"drawtrans without alpha equals draw", s10 + "drawtrans src.png 2 3\n", 3,
       [](const plat::KitImage& i) {
         // Cut by the bottom edge: the source's top three rows are the ones dropped.
         EXPECT_EQ(RgbAt(i, 2, 3), RampAt(0, 3));
         // Columns shift by the x of 2, so source column 7 lands at x 9.
         EXPECT_EQ(RgbAt(i, 9, 9), RampAt(7, 9));
       }},
  };
  RunCases(cases, &m_Rez);

  // Drawing a picture without alpha through drawtrans and through draw gives the same pixels,
  // alpha included.
  plat::KitImage a, b;
  ASSERT_EQ(RunScript(s10 + "drawtrans src.png 2 3\n", &a, &m_Rez), 3);
  ASSERT_EQ(RunScript(s10 + "draw src.png 2 3\n", &b, &m_Rez), 3);
  EXPECT_EQ(AllPixels(a), AllPixels(b));
}

TEST_F(KivImageScriptDrawTest, AlphaVariantsOfTheDrawCommands) {
  // The alpha switch is on for the whole test and restored at its end.
  kivtest::CScriptAlphaOn alpha;
  // A 2 x 1 opaque blue image whose mask is set to 100, or 0x64, everywhere. With one draw line
  // added the count is 5.
  const std::string sBase = "KIM 1.0\nstartsize 2 1\nfill 0 0 255\ncreatemask\nfillmask 100\n";
  const std::vector<CommandCase> cases = {
      {"draw blends by the source alpha", sBase + "draw alpha.png 0 0\n", 5,
       [](const plat::KitImage& i) {
         // The source alpha 0x80 blends red over blue: red becomes 255 × 128 / 255 = 0x80, blue
         // keeps 255 × 127 / 255 = 0x7F, and the destination alpha stays 0x64. The right pixel has
         // source alpha 0 and stays blue.
         EXPECT_EQ(PixelAt(i, 0, 0), 0x6480007Fu);
         EXPECT_EQ(PixelAt(i, 1, 0), 0x640000FFu);
       }},
      {"draw copying alpha", sBase + "draw alpha.png 0 0 true\n", 5,
       [](const plat::KitImage& i) {
         // With true, the source's colour and alpha replace the destination, even for the fully
         // transparent blue pixel.
         EXPECT_EQ(PixelAt(i, 0, 0), 0x80FF0000u);
         EXPECT_EQ(PixelAt(i, 1, 0), 0x000000FFu);
       }},
      {"draw keeping the larger alpha, blended", sBase + "draw alpha.png 0 0 true true true\n", 5,
       [](const plat::KitImage& i) {
         // Colours blend as in the plain draw, and each pixel keeps the larger alpha: 0x80 beats
         // 0x64 on the left, and 0x64 beats 0 on the right.
         EXPECT_EQ(PixelAt(i, 0, 0), 0x8080007Fu);
         EXPECT_EQ(PixelAt(i, 1, 0), 0x640000FFu);
       }},
      {"drawtrans", sBase + "drawtrans alpha.png 0 0\n", 5,
       [](const plat::KitImage& i) {
         // drawtrans gives the same result as the blended draw that keeps the larger alpha.
         EXPECT_EQ(PixelAt(i, 0, 0), 0x8080007Fu);
         EXPECT_EQ(PixelAt(i, 1, 0), 0x640000FFu);
       }},
      {"drawaltmask copying the other file's alpha", sBase + "drawaltmask green.png mask.png 0 0 true\n", 5,
       [](const plat::KitImage& i) {
         // Colour comes from green.png and alpha is copied from mask.png: 0xFF on the left and
         // 0x00 on the right.
         EXPECT_EQ(PixelAt(i, 0, 0), 0xFF00FF00u);
         EXPECT_EQ(PixelAt(i, 1, 0), 0x0000FF00u);
       }},
      {"drawaltmask blending by the other file's alpha", sBase + "drawaltmask green.png mask.png 0 0\n", 5,
       [](const plat::KitImage& i) {
         // Blending by mask.png's alpha, the opaque left takes green and keeps alpha 0x64, while
         // the transparent right stays blue.
         EXPECT_EQ(PixelAt(i, 0, 0), 0x6400FF00u);
         EXPECT_EQ(PixelAt(i, 1, 0), 0x640000FFu);
       }},
      {"drawaltmask of different sizes", sBase + "drawaltmask src.png mask.png 0 0\n", 5,
       [](const plat::KitImage& i) { EXPECT_EQ(PixelAt(i, 0, 0), 0x640000FFu); }},
  };
  // In the last case src.png is 10 x 10 while mask.png is 2 x 1, and the destination pixel stays
  // 0x640000FF.
  RunCases(cases, &m_Rez);
}

}  // namespace
