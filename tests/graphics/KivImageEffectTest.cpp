// Image effects: rectangle helpers, gray effects with their gamma table, 32-bit effects and the outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/graphics/KivImageEffect.h"

namespace {

// A gray image filled with one value.
CKivImageGray8Generic* MakeGray(int32_t w, int32_t h, uint8_t v) {
  auto* p = new CKivImageGray8Generic(w, h);
  for (int32_t i = 0; i < w * h; ++i)
    p->GetPixels()[i] = v;
  return p;
}

uint8_t GrayAt(CKivImageGray8Generic& img, int32_t x, int32_t y) {
  return img.GetPixels()[y * img.GetPitch() + x];
}

std::vector<uint8_t> GrayBytes(CKivImageGray8Generic& img) {
  return std::vector<uint8_t>(img.GetPixels(), img.GetPixels() + img.GetPixelCount());
}

TEST(KivImageEffectTest, RectHelpers) {
  KivRect r;
  const KivRect in{-3, -2, 40, 50};
  Kiv_ClampRect(&r, &in, 16, 10);
  EXPECT_EQ(r, (KivRect{0, 0, 9, 15}));
  // A rectangle entirely to the right of the image collapses onto its left edge rather than inverting.
  const KivRect right{20, 2, 30, 1};
  Kiv_ClampRect(&r, &right, 16, 10);
  EXPECT_EQ(r, (KivRect{20, 2, 20, 2}));
  Kiv_ClampRect(&r, nullptr, 16, 10);
  EXPECT_EQ(r, (KivRect{0, 0, 9, 15}));

  // The destination cut on the left and bottom moves the source's left and bottom with it.
  KivRect src{0, 0, 9, 9};
  KivRect dst{-5, 8, 4, 17};
  EXPECT_TRUE(Kiv_ClipRectPair(12, &src, &dst, 10, 10, 20, 0.0));
  EXPECT_EQ(dst, (KivRect{0, 8, 4, 11}));
  EXPECT_EQ(src, (KivRect{5, 0, 9, 3}));
  // Cut away entirely: false.
  src = {0, 0, 3, 3};
  dst = {30, 0, 33, 3};
  EXPECT_FALSE(Kiv_ClipRectPair(12, &src, &dst, 10, 10, 20, 0.0));

  EXPECT_TRUE(Kiv_RectsSameSize({0, 0, 3, 4}, {5, 6, 8, 10}));
  EXPECT_FALSE(Kiv_RectsSameSize({0, 0, 3, 4}, {0, 0, 3, 5}));
  EXPECT_TRUE(Kiv_RectsScaled({0, 0, 7, 11}, {0, 0, 1, 2}, 4, 4));
  EXPECT_FALSE(Kiv_RectsScaled({0, 0, 7, 11}, {0, 0, 1, 2}, 4, 3));
}

TEST(KivImageEffectTest, GammaTableFollowsTheFormulaAndTheLimits) {
  const uint8_t* pTable = Kiv_EffectGammaTable(2.0);
  EXPECT_EQ(pTable[0], 0);
  EXPECT_EQ(pTable[255], 255);
  EXPECT_EQ(pTable[63], 126);  // trunc(255 * sqrt(63 / 255))
  EXPECT_EQ(pTable[1], 15);
  // Gamma 1 is the identity; gamma 50 is limited to 5.
  EXPECT_EQ(Kiv_EffectGammaTable(1.0)[100], 100);
  EXPECT_EQ(Kiv_EffectGammaTable(50.0)[63], static_cast<uint8_t>(255.0 * std::pow(63 / 255.0, 1 / 5.0)));
}

TEST(KivImageEffectTest, GrayPointEffects) {
  CKivImageGray8Generic img(2, 1);
  img.GetPixels()[0] = 100;
  img.GetPixels()[1] = 200;
  ASSERT_TRUE(Kiv_GrayScaleUp(&img, 1));
  EXPECT_EQ(GrayBytes(img), (std::vector<uint8_t>{200, 255}));
  ASSERT_TRUE(Kiv_GrayScaleUp(&img, 4));
  EXPECT_EQ(GrayBytes(img), (std::vector<uint8_t>{100, 127}));
  // A divisor of 0 fails and leaves the pixels; a negative one clamps to 0.
  EXPECT_FALSE(Kiv_GrayScaleUp(&img, 0));
  EXPECT_EQ(GrayBytes(img), (std::vector<uint8_t>{100, 127}));
  ASSERT_TRUE(Kiv_GrayScaleUp(&img, -1));
  EXPECT_EQ(GrayBytes(img), (std::vector<uint8_t>{0, 0}));

  CKivImageGray8Generic empty;
  EXPECT_FALSE(Kiv_GrayClear(&empty));
  EXPECT_FALSE(Kiv_GrayClear(nullptr));
  CKivImageGray8Generic other(3, 1);
  EXPECT_FALSE(Kiv_GrayCopy(&other, &img));
}

TEST(KivImageEffectTest, GrayScalingAndMax) {
  std::unique_ptr<CKivImageGray8Generic> full(MakeGray(4, 4, 255));
  CKivImageGray8Generic half(2, 2);
  ASSERT_TRUE(Kiv_GrayDownscale(&half, full.get(), 2, 2, 2.0));
  EXPECT_EQ(GrayBytes(half), (std::vector<uint8_t>(4, 255)));

  // One 255 among a block of four averages to 63, which the gamma 2 table lifts.
  std::unique_ptr<CKivImageGray8Generic> one(MakeGray(4, 4, 0));
  one->GetPixels()[0] = 255;
  ASSERT_TRUE(Kiv_GrayDownscale(&half, one.get(), 2, 2, 2.0));
  EXPECT_EQ(GrayBytes(half), (std::vector<uint8_t>{Kiv_EffectGammaTable(2.0)[63], 0, 0, 0}));
  // Sizes that are not exactly the factor apart fail.
  CKivImageGray8Generic odd(3, 2);
  EXPECT_FALSE(Kiv_GrayDownscale(&odd, one.get(), 2, 2, 2.0));

  CKivImageGray8Generic small(2, 1);
  small.GetPixels()[0] = 7;
  small.GetPixels()[1] = 9;
  CKivImageGray8Generic big(4, 3);
  ASSERT_TRUE(Kiv_GrayUpscale(&big, &small, 2, 3));
  EXPECT_EQ(GrayBytes(big), (std::vector<uint8_t>{7, 7, 9, 9, 7, 7, 9, 9, 7, 7, 9, 9}));
  EXPECT_FALSE(Kiv_GrayUpscale(&big, &small, 2, 2));

  // The maximum over a rectangle of the source's size; a rectangle that the clamp shrinks no longer fits.
  std::unique_ptr<CKivImageGray8Generic> dst(MakeGray(4, 3, 8));
  const KivRect at{1, 1, 2, 1};
  ASSERT_TRUE(Kiv_GrayMax(dst.get(), &small, &at));
  EXPECT_EQ(GrayBytes(*dst), (std::vector<uint8_t>{8, 8, 8, 8, 8, 8, 9, 8, 8, 8, 8, 8}));
  const KivRect cut{3, 0, 4, 0};
  EXPECT_FALSE(Kiv_GrayMax(dst.get(), &small, &cut));
}

TEST(KivImageEffectTest, EdgeRingOfOnePixelMarksItsNeighbours) {
  std::unique_ptr<CKivImageGray8Generic> src(MakeGray(5, 5, 0));
  src->GetPixels()[2 * 5 + 2] = 9;
  std::unique_ptr<CKivImageGray8Generic> dst(MakeGray(5, 5, 0));
  ASSERT_TRUE(Kiv_GrayEdgeRing(dst.get(), src.get()));
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      const bool bRing = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1 && !(x == 2 && y == 2);
      EXPECT_EQ(GrayAt(*dst, x, y), bRing ? 255 : 0) << x << "," << y;
    }
  }
  // Ink in a corner marks only neighbours inside the image.
  std::unique_ptr<CKivImageGray8Generic> corner(MakeGray(3, 3, 0));
  corner->GetPixels()[0] = 1;
  std::unique_ptr<CKivImageGray8Generic> ring(MakeGray(3, 3, 0));
  ASSERT_TRUE(Kiv_GrayEdgeRing(ring.get(), corner.get()));
  EXPECT_EQ(GrayBytes(*ring), (std::vector<uint8_t>{0, 255, 0, 255, 255, 0, 0, 0, 0}));
  CKivImageGray8Generic thin(2, 5);
  EXPECT_FALSE(Kiv_GrayEdgeRing(&thin, &thin));
}

// The plain definition: an empty pixel next to ink (its 3x3 neighbourhood cut at the image's edges) is marked.
TEST(KivImageEffectTest, EdgeRingMatchesThePlainNeighbourhoodScan) {
  uint32_t uSeed = 12345;
  auto next = [&] { return (uSeed = uSeed * 214013u + 2531011u) >> 16 & 0x7FFF; };
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{3, 3}, {7, 4}, {31, 17}, {64, 3}}) {
    std::unique_ptr<CKivImageGray8Generic> src(MakeGray(w, h, 0));
    for (int32_t i = 0; i < w * h; ++i)
      src->GetPixels()[i] = next() % 5 == 0 ? static_cast<uint8_t>(1 + next() % 255) : 0;
    std::unique_ptr<CKivImageGray8Generic> dst(MakeGray(w, h, 3));
    ASSERT_TRUE(Kiv_GrayEdgeRing(dst.get(), src.get()));
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        bool bNextToInk = false;
        for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny)
          for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx)
            bNextToInk = bNextToInk || GrayAt(*src, nx, ny) != 0;
        const int nWant = GrayAt(*src, x, y) == 0 && bNextToInk ? 255 : 3;
        ASSERT_EQ(GrayAt(*dst, x, y), nWant) << w << "x" << h << " at " << x << "," << y;
      }
    }
  }
}

TEST(KivImageEffectTest, Max5x5LeavesTheBordersOfTheDestination) {
  const int32_t w = 10, h = 9;
  std::unique_ptr<CKivImageGray8Generic> src(MakeGray(w, h, 0));
  for (int32_t i = 0; i < w * h; ++i)
    src->GetPixels()[i] = static_cast<uint8_t>(i);
  std::unique_ptr<CKivImageGray8Generic> dst(MakeGray(w, h, 1));
  ASSERT_TRUE(Kiv_GrayMax5x5(src.get(), dst.get()));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const bool bCentre = x >= 2 && x <= w - 4 && y >= 2 && y <= h - 4;
      // The largest value of a block of this ramp is its lower-right corner.
      EXPECT_EQ(GrayAt(*dst, x, y), bCentre ? (y + 2) * w + x + 2 : 1) << x << "," << y;
    }
  }
  // A destination without pixels is made at the source's size; a source of 5 rows is too small.
  CKivImageGray8Generic fresh;
  EXPECT_TRUE(Kiv_GrayMax5x5(src.get(), &fresh));
  EXPECT_EQ(fresh.GetWidth(), w);
  CKivImageGray8Generic low(8, 5);
  EXPECT_FALSE(Kiv_GrayMax5x5(&low, dst.get()));
}

TEST(KivImageEffectTest, CircleDiscAndStamp) {
  std::unique_ptr<CKivImageGray8Generic> img(MakeGray(7, 7, 0));
  ASSERT_TRUE(Kiv_GrayFillCircle(img.get(), 2, 3, 3));
  const char* kDisc[] = {".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."};
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 7; ++x)
      EXPECT_EQ(GrayAt(*img, x, y), kDisc[y][x] == '#' ? 255 : 0) << x << "," << y;
  // Clipped at the image's edges without writing outside.
  ASSERT_TRUE(Kiv_GrayFillCircle(img.get(), 10, 0, 0));
  EXPECT_EQ(GrayAt(*img, 6, 6), 255);

  // A disc kernel is full in its middle, empty in its corners and symmetric.
  CKivImageGray8Generic kernel(9, 9, true);
  ASSERT_TRUE(Kiv_GrayMakeDisc(&kernel, 3.0));
  EXPECT_EQ(GrayAt(kernel, 4, 4), 255);
  EXPECT_EQ(GrayAt(kernel, 0, 0), 0);
  EXPECT_EQ(GrayAt(kernel, 2, 4), GrayAt(kernel, 6, 4));
  EXPECT_FALSE(Kiv_GrayMakeDisc(&kernel, 0.0));

  // A stamp next to the edge is skipped; one with room is drawn.
  CKivImageGray8Generic small(3, 3);
  for (int32_t i = 0; i < 9; ++i)
    small.GetPixels()[i] = 50;
  std::unique_ptr<CKivImageGray8Generic> where(MakeGray(6, 6, 0));
  std::unique_ptr<CKivImageGray8Generic> target(MakeGray(6, 6, 0));
  where->GetPixels()[0] = 1;
  ASSERT_TRUE(Kiv_GrayStampKernel(where.get(), target.get(), &small));
  EXPECT_EQ(GrayBytes(*target), std::vector<uint8_t>(36, 0));
  where->GetPixels()[3 * 6 + 3] = 1;
  // The work counts the kernel's pixels for the stamp that is drawn only.
  EXPECT_EQ(Kiv_GrayStampWork(where.get(), 3, 3), 9);
  ASSERT_TRUE(Kiv_GrayStampKernel(where.get(), target.get(), &small));
  EXPECT_EQ(GrayAt(*target, 2, 2), 50);
  EXPECT_EQ(GrayAt(*target, 4, 4), 50);
  EXPECT_EQ(GrayAt(*target, 1, 1), 0);
}

// A 16 x 16 mask holding a 4 x 4 square, outlined with radius 2 and factor 4 by the edge ring.
TEST(KivImageEffectTest, GrayOutlineGolden) {
  std::unique_ptr<CKivImageGray8Generic> src(MakeGray(16, 16, 0));
  for (int32_t y = 6; y < 10; ++y)
    for (int32_t x = 6; x < 10; ++x)
      src->GetPixels()[y * 16 + x] = 255;
  std::unique_ptr<CKivImageGray8Generic> dst(MakeGray(16, 16, 0));
  ASSERT_TRUE(Kiv_GrayOutline(false, 2.0, dst.get(), 4, src.get()));
  // Rows and columns 4 .. 11; every other pixel stays 0. The ring is soft and one pixel wide (the disc's
  // radius is half the outline radius), a little heavier on the right and bottom where the even-sized
  // disc sits off the kernel's centre.
  const uint8_t kGolden[8][8] = {
      {0, 76, 105, 105, 105, 105, 78, 0},       {76, 248, 255, 255, 255, 255, 249, 84},
      {105, 255, 255, 255, 255, 255, 255, 112}, {105, 255, 255, 255, 255, 255, 255, 112},
      {105, 255, 255, 255, 255, 255, 255, 112}, {105, 255, 255, 255, 255, 255, 255, 112},
      {78, 249, 255, 255, 255, 255, 250, 85},   {0, 84, 112, 112, 112, 112, 85, 0},
  };
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const bool bInside = x >= 4 && x < 12 && y >= 4 && y < 12;
      EXPECT_EQ(GrayAt(*dst, x, y), bInside ? kGolden[y - 4][x - 4] : 0) << x << "," << y;
    }
  }
  // The 5 x 5 spread covers more of the pixels around the square than the edge ring.
  std::unique_ptr<CKivImageGray8Generic> spread(MakeGray(16, 16, 0));
  ASSERT_TRUE(Kiv_GrayOutline(true, 2.0, spread.get(), 4, src.get()));
  EXPECT_GT(GrayAt(*spread, 4, 7), GrayAt(*dst, 4, 7));
  EXPECT_EQ(GrayAt(*spread, 2, 7), 0);
  // The radius below 0.01 and a factor below 1 fail without touching the destination.
  std::unique_ptr<CKivImageGray8Generic> untouched(MakeGray(16, 16, 3));
  EXPECT_FALSE(Kiv_GrayOutline(false, 0.005, untouched.get(), 4, src.get()));
  EXPECT_FALSE(Kiv_GrayOutline(false, 2.0, untouched.get(), 0, src.get()));
  EXPECT_EQ(GrayBytes(*untouched), std::vector<uint8_t>(256, 3));
}

// A 256 x 256 image that is all shape, outlined 64 pixels wide at factor 4: a 261-pixel kernel stamped at
// some 580,000 places, far more work than the limit allows. Both outlines refuse before stamping and leave the
// destination as it was.
TEST(KivImageEffectTest, OutlinesBeyondTheStampingLimitAreRefused) {
  constexpr int32_t n = 256;
  std::unique_ptr<CKivImageGray8Generic> src(MakeGray(n, n, 255));
  std::unique_ptr<CKivImageGray8Generic> dst(MakeGray(n, n, 3));
  EXPECT_FALSE(Kiv_GrayOutline(true, 64.0, dst.get(), 4, src.get()));
  EXPECT_EQ(GrayBytes(*dst), std::vector<uint8_t>(n * n, 3));

  CKivImageRGBA32Generic img(n, n);
  std::fill(img.GetPixels(), img.GetPixels() + n * n, 0xFFFFFFFFu);
  EXPECT_FALSE(Kiv_RGBAOutline(&img, &img, 0xFFFF0000u, 0, true, 4, true, nullptr, 64.0, 2.2));
  EXPECT_TRUE(std::all_of(img.GetPixels(), img.GetPixels() + n * n, [](uint32_t p) { return p == 0xFFFFFFFFu; }));
}

// Rectangles reaching the ends of the int32 range are clipped without wrapping round: what lies outside the
// images is refused, nothing is written.
TEST(KivImageEffectTest, RectanglesAtTheEndsOfTheRangeAreRefused) {
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  CKivImageRGBA32Generic src(4, 4), dst(4, 4);
  std::fill(src.GetPixels(), src.GetPixels() + 16, 0xFF123456u);
  std::fill(dst.GetPixels(), dst.GetPixels() + 16, 0xFF000000u);
  struct Case {
    KivRect rSrc, rDst;
  };
  const KivRect whole{0, 0, 3, 3};
  for (const Case& c :
       {Case{whole, {kMin, 0, 3, 3}}, Case{whole, {0, kMin, 3, 3}}, Case{whole, {kMin, kMin, kMax, kMax}},
        Case{{kMin, 0, 3, 3}, whole}, Case{{0, 0, kMax, 3}, {kMin, 0, kMax, 3}}}) {
    EXPECT_FALSE(Kiv_RGBACopyKeyed(&dst, &src, 0, &c.rSrc, &c.rDst)) << c.rSrc.nLeft << " " << c.rDst.nLeft;
    EXPECT_FALSE(Kiv_RGBABlend(&dst, &src, &c.rSrc, &c.rDst));
  }
  EXPECT_TRUE(std::all_of(dst.GetPixels(), dst.GetPixels() + 16, [](uint32_t p) { return p == 0xFF000000u; }));
  EXPECT_FALSE(Kiv_RectsSameSize({kMin, 0, kMax, 0}, {0, 0, -1, 0}));

  // A disc centred at the far end of the range lies outside the image.
  std::unique_ptr<CKivImageGray8Generic> gray(MakeGray(8, 8, 0));
  EXPECT_TRUE(Kiv_GrayFillCircle(gray.get(), 5, kMax, kMax));
  EXPECT_TRUE(Kiv_GrayFillCircle(gray.get(), 5, kMin, kMin));
  EXPECT_EQ(GrayBytes(*gray), std::vector<uint8_t>(64, 0));
}

// One pixel through each of the mask and colour functions.
TEST(KivImageEffectTest, RGBAPixelTable) {
  enum Fn { FromMaskSet, FromMaskKeep, FromMaskNeither, BlendByMask, Transparent };
  struct Case {
    Fn fn;
    uint32_t uColour;
    uint32_t uMaskOrScale;
    uint32_t uPixel;
    uint32_t uExpected;
  };
  const Case cases[] = {
      {FromMaskSet, 0xFFFFFFFF, 100, 0x12345678, 0x64646464},
      {FromMaskSet, 0x80FF4000, 255, 0x12345678, 0x80FF4000},
      {FromMaskSet, 0x80FF4000, 51, 0x12345678, 0x19330C00},
      {FromMaskKeep, 0x00FFFFFF, 77, 0x12345678, 0x124D4D4D},
      {FromMaskKeep, 0x00FF0000, 0, 0x12345678, 0x00000000},  // alpha goes too
      {FromMaskKeep, 0x00FF0000, 51, 0x12345678, 0x12330000},
      {FromMaskNeither, 0xFFFFFFFF, 9, 0x12345678, 0xFF090909},
      {FromMaskNeither, 0x40FF0000, 51, 0x12345678, 0x40330000},
      {BlendByMask, 0x00FF0000, 0, 0x12345678, 0x12345678},
      {BlendByMask, 0x00FF0000, 255, 0x12345678, 0x12FF0000},
      // m = 128: red (128 * 128 + 0x34 * 127) / 255, green 0x56 * 127 / 255, blue 0x78 * 127 / 255.
      {BlendByMask, 0x00FF0000, 128, 0x12345678, 0x125A2A3B},
      {Transparent, 0x00FFFFFF, 255, 0x00FFFFFF, 0xFFFFFFFF},
      {Transparent, 0x00FFFFFF, 255, 0x7F000000, 0x00000000},
      {Transparent, 0x00FFFFFF, 255, 0x00306090, 0x60306090},
      // Against red 0x80: red reads 255 (clamped), the zero channels of the colour read 255 for a lit pixel.
      {Transparent, 0x00800000, 128, 0x00FF0000, 0x80FF0000},
      {Transparent, 0x00800000, 300, 0x00000000, 0x00000000},
      {Transparent, 0x00808080, 255, 0x00404040, 0x7F404040},
  };
  for (const Case& c : cases) {
    CKivImageRGBA32Generic img(1, 1);
    img.GetPixels()[0] = c.uPixel;
    CKivImageGray8Generic mask(1, 1);
    mask.GetPixels()[0] = static_cast<uint8_t>(c.uMaskOrScale);
    bool bOk = false;
    switch (c.fn) {
      case FromMaskSet:
        bOk = Kiv_RGBAFromMask(c.uColour, &mask, &img, true, false, nullptr, nullptr);
        break;
      case FromMaskKeep:
        bOk = Kiv_RGBAFromMask(c.uColour, &mask, &img, false, true, nullptr, nullptr);
        break;
      case FromMaskNeither:
        bOk = Kiv_RGBAFromMask(c.uColour, &mask, &img, false, false, nullptr, nullptr);
        break;
      case BlendByMask:
        bOk = Kiv_RGBABlendColourByMask(c.uColour, &mask, &img, nullptr, nullptr);
        break;
      case Transparent:
        bOk = Kiv_RGBAMakeColourTransparent(&img, nullptr, c.uColour, static_cast<int32_t>(c.uMaskOrScale), nullptr,
                                            nullptr);
        break;
    }
    EXPECT_TRUE(bOk);
    EXPECT_EQ(img.GetPixels()[0], c.uExpected)
        << std::hex << "fn " << c.fn << " colour " << c.uColour << " m " << c.uMaskOrScale << " pixel " << c.uPixel;
  }
}

TEST(KivImageEffectTest, RGBACopiesAndBlendsOverRectangles) {
  CKivImageRGBA32Generic src(2, 2);
  const uint32_t srcPixels[4] = {0xFF112233, 0x00FFFFFF, 0x80FF0000, 0x40000000};
  std::copy(srcPixels, srcPixels + 4, src.GetPixels());
  CKivImageRGBA32Generic dst(3, 3);
  std::fill(dst.GetPixels(), dst.GetPixels() + 9, 0x600000FFu);

  // Keyed copy to the lower right corner: the white source pixel is the key and stays out.
  const KivRect at{1, 1, 2, 2};
  ASSERT_TRUE(Kiv_RGBACopyKeyed(&dst, &src, 0x00FFFFFF, nullptr, &at));
  EXPECT_EQ(dst.GetPixels()[4], 0xFF112233u);
  EXPECT_EQ(dst.GetPixels()[5], 0x600000FFu);
  EXPECT_EQ(dst.GetPixels()[7], 0x80FF0000u);

  // Blend keeps the destination's alpha; max alpha takes only the larger alphas.
  std::fill(dst.GetPixels(), dst.GetPixels() + 9, 0x600000FFu);
  ASSERT_TRUE(Kiv_RGBABlend(&dst, &src, nullptr, &at));
  EXPECT_EQ(dst.GetPixels()[4], 0x60112233u);
  EXPECT_EQ(dst.GetPixels()[7], 0x6080007Fu);
  ASSERT_TRUE(Kiv_RGBAMaxAlpha(&dst, &src, nullptr, &at));
  EXPECT_EQ(dst.GetPixels()[4], 0xFF112233u);
  EXPECT_EQ(dst.GetPixels()[5], 0x600000FFu);  // the smaller source alpha changes nothing
  EXPECT_EQ(dst.GetPixels()[7], 0x8080007Fu);

  // A destination half outside is clipped with the source; a source rectangle past the source is refused.
  std::fill(dst.GetPixels(), dst.GetPixels() + 9, 0u);
  const KivRect hang{2, -1, 3, 0};
  ASSERT_TRUE(Kiv_RGBACopyKeyed(&dst, &src, 0x00123456, nullptr, &hang));
  EXPECT_EQ(dst.GetPixels()[2], 0x80FF0000u);
  const KivRect wide{0, 0, 2, 1};
  const KivRect wideDst{0, 0, 2, 1};
  std::fill(dst.GetPixels(), dst.GetPixels() + 9, 7u);
  EXPECT_FALSE(Kiv_RGBACopyKeyed(&dst, &src, 0, &wide, &wideDst));
  EXPECT_EQ(dst.GetPixels()[0], 7u);
  CKivImageRGBA32Generic none;
  EXPECT_FALSE(Kiv_RGBABlend(&dst, &none, nullptr, nullptr));
  EXPECT_FALSE(Kiv_RGBACopy(&dst, &src));
}

// A 10 x 10 opaque black image with a white 2 x 2 square: the colour outline appears around the square.
TEST(KivImageEffectTest, RGBAOutlineDrawsAroundTheShape) {
  for (bool bOutlineOnly : {false, true}) {
    CKivImageRGBA32Generic img(10, 10);
    std::fill(img.GetPixels(), img.GetPixels() + 100, 0xFF000000u);
    for (int32_t y = 4; y < 6; ++y)
      for (int32_t x = 4; x < 6; ++x)
        img.GetPixels()[y * 10 + x] = 0xFFFFFFFFu;
    // Key black: everything else is shape; blended in red.
    ASSERT_TRUE(Kiv_RGBAOutline(&img, &img, 0xFFFF0000, 0x000000, false, 4, bOutlineOnly, nullptr, 2.0, 2.2));
    const uint32_t uNear = img.GetPixels()[4 * 10 + 3];
    EXPECT_GT((uNear >> 16) & 0xFF, 0u);
    EXPECT_EQ(uNear & 0xFFFF, 0u);
    EXPECT_EQ(img.GetPixels()[0], 0xFF000000u);
    // The shape itself comes back from the held copy unless only the outline is asked for.
    EXPECT_EQ(img.GetPixels()[4 * 10 + 4], bOutlineOnly ? 0xFFFF0000u : 0xFFFFFFFFu);
  }
  CKivImageRGBA32Generic img(4, 4);
  EXPECT_FALSE(Kiv_RGBAOutline(&img, &img, 0, 0, false, 4, false, nullptr, 0.001, 2.2));
  EXPECT_FALSE(Kiv_RGBAOutline(&img, &img, 0, 0, false, 4, false, nullptr, 1.0e9, 2.2));
}

}  // namespace
