// The kit image: storage, pixel and alpha access, palettes, exact turns, rotation, resampling, filters.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/image/KitImage.h"

namespace {

using plat::KitColor;
using plat::KitImage;
using plat::KitInterpolation;
using plat::KitOverflow;

// Builds an opaque grey unless an alpha is given. The brace order is blue, green, red, alpha: the
// tests write {0, 0, 255, 0} for red, and byte 0 of a row reads back as nBlue.
KitColor Gray(uint8_t n, uint8_t nAlpha = 255) {
  return {n, n, n, nAlpha};
}

// Reads the picture as displayed, top row first: each pixel's red channel.
std::vector<std::vector<int>> RedRowsFromTop(const KitImage& image) {
  std::vector<std::vector<int>> rows;
  // Rows are stored bottom first, so display row yTop is stored row height - 1 - yTop; for a
  // height of 3, yTop 0 reads stored row 2.
  for (int yTop = 0; yTop < image.GetHeight(); ++yTop) {
    rows.emplace_back();
    for (int x = 0; x < image.GetWidth(); ++x)
      rows.back().push_back(image.GetPixelColor(x, image.GetHeight() - 1 - yTop).nRed);
  }
  return rows;
}

// Same walk as RedRowsFromTop, but it reads the alpha plane, so with no plane every entry is 0.
std::vector<std::vector<int>> AlphaRowsFromTop(const KitImage& image) {
  std::vector<std::vector<int>> rows;
  for (int yTop = 0; yTop < image.GetHeight(); ++yTop) {
    rows.emplace_back();
    for (int x = 0; x < image.GetWidth(); ++x)
      rows.back().push_back(image.AlphaGet(x, image.GetHeight() - 1 - yTop));
  }
  return rows;
}

// 2 wide, 3 high, as displayed:  1 2 / 3 4 / 5 6 (red = id, alpha = 10 x id).
KitImage MakeTwoByThree() {
  KitImage image;
  EXPECT_TRUE(image.Create(2, 3, 24, 0));
  // The plane must exist before the pixels are written, or the alpha passed to SetPixelColor has
  // nowhere to go.
  EXPECT_TRUE(image.AlphaCreate());
  for (int nId = 1; nId <= 6; ++nId) {
    // Ids run left to right, two per row: id 3 gives x 0 and display row 1, which is stored row 1;
    // id 1 gives display row 0, which is stored row 2.
    const int x = (nId - 1) % 2;
    const int y = 2 - (nId - 1) / 2;  // rows are stored bottom first
    // Red carries the id and alpha carries ten times it, so each transform test can follow colour
    // and alpha on their own; the planes start at 255, so the 10 x id values come from this call.
    image.SetPixelColor(x, y, {0, 0, static_cast<uint8_t>(nId), static_cast<uint8_t>(10 * nId)}, true);
  }
  return image;
}

TEST(KitImageTest, CreateGivesBlackPixelsWithoutAlphaAndPaddedRows) {
  KitImage image;
  // The last argument is a format tag that Create stores and GetFormatTag hands back as given.
  ASSERT_TRUE(image.Create(5, 3, 24, 9));
  EXPECT_TRUE(image.IsValid());
  EXPECT_EQ(image.GetWidth(), 5);
  EXPECT_EQ(image.GetHeight(), 3);
  EXPECT_EQ(image.GetBpp(), 24);
  EXPECT_EQ(image.GetFormatTag(), 9);
  EXPECT_EQ(image.GetStride(), 16);  // 15 bytes padded to a multiple of 4
  EXPECT_EQ(image.GetPaletteSize(), 0);
  EXPECT_FALSE(image.HasAlpha());
  EXPECT_EQ(image.GetAlphaBits(), nullptr);
  // (4, 2) is the last pixel of the top row, so a fresh image is black to its far corner.
  EXPECT_EQ(image.GetPixelColor(4, 2), Gray(0));
  // Rows are reachable directly, bottom row first.
  image.GetBits(0)[0] = 7;
  EXPECT_EQ(image.GetPixelColor(0, 0).nBlue, 7);
  // Row indices run from 0 to height - 1; asking for row 3 of a 3-row image gives nullptr.
  EXPECT_EQ(image.GetBits(3), nullptr);
}

TEST(KitImageTest, CreateRefusesEmptyHugeAndOddSizes) {
  struct Case {
    int nWidth, nHeight, nBpp;
  };
  // Sides stop at 16384, sizes of zero or less are refused, and of these depths only 24 and 8 bits
  // are accepted.
  for (const Case& c : {Case{0, 10, 24}, Case{10, 0, 24}, Case{-1, 5, 24}, Case{16385, 1, 24}, Case{16384, 16385, 24},
                        Case{16384, 16384 + 1, 8}, Case{4, 4, 32}, Case{4, 4, 16}}) {
    KitImage image;
    // A valid image is made first, so the checks below also show that a refused Create empties
    // what was there before.
    ASSERT_TRUE(image.Create(2, 2, 24, 0));
    EXPECT_FALSE(image.Create(c.nWidth, c.nHeight, c.nBpp, 0)) << c.nWidth << "x" << c.nHeight << "x" << c.nBpp;
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0);
  }
  EXPECT_TRUE(plat::IsImageSizeAllowed(16384, 16384));
  EXPECT_FALSE(plat::IsImageSizeAllowed(16384, 16385));
}

TEST(KitImageTest, PixelAndAlphaAccessOutsideTheImage) {
  KitImage image;
  ASSERT_TRUE(image.Create(3, 2, 24, 0));
  // Out-of-range reads return this background colour unchanged, alpha included.
  image.SetBackgroundColor({1, 2, 3, 4});
  EXPECT_EQ(image.GetPixelColor(-1, 0), (KitColor{1, 2, 3, 4}));
  EXPECT_EQ(image.GetPixelColor(3, 0), (KitColor{1, 2, 3, 4}));
  image.SetPixelColor(3, 1, Gray(200));  // nothing, and no write past the row
  image.SetPixelColor(2, 1, {10, 20, 30, 40}, true);
  // With no alpha plane the given alpha of 40 is dropped and reads come back opaque.
  EXPECT_EQ(image.GetPixelColor(2, 1), (KitColor{10, 20, 30, 255}));  // no alpha plane yet

  EXPECT_EQ(image.AlphaGet(0, 0), 0);  // without alpha
  // With no plane yet, this write does nothing: the plane made next reads 255 here, not 9.
  image.AlphaSet(0, 0, 9);
  ASSERT_TRUE(image.AlphaCreate());
  EXPECT_EQ(image.AlphaGet(2, 1), 255);
  image.AlphaSet(2, 1, 40);
  ASSERT_TRUE(image.AlphaCreate());  // an existing plane is kept
  EXPECT_EQ(image.AlphaGet(2, 1), 40);
  // Reads outside the plane give 0, the same as reads with no plane.
  EXPECT_EQ(image.AlphaGet(5, 5), 0);
  image.AlphaSet(-1, 0, 1);
  EXPECT_EQ(image.GetPixelColor(2, 1), (KitColor{10, 20, 30, 40}));
  // A false third argument leaves out the plane and reports opaque.
  EXPECT_EQ(image.GetPixelColor(2, 1, false).nAlpha, 255);
  // Index 1 * 3 + 2 = 5: row 1 of a 3-wide plane, column 2.
  EXPECT_EQ(image.GetAlphaBits()[1 * 3 + 2], 40);  // alpha rows are width bytes, bottom first

  KitImage empty;
  EXPECT_FALSE(empty.AlphaCreate());
}

TEST(KitImageTest, PalettedImagesUseNearestEntriesAndWidenTo24Bits) {
  KitImage image;
  ASSERT_TRUE(image.Create(2, 1, 8, 0));
  // An 8-bit image starts with a full 256-entry palette, a grey ramp: index 77 is Gray(77) and
  // index 200 reads back as Gray(200).
  EXPECT_EQ(image.GetPaletteSize(), 256);
  ASSERT_TRUE(image.SetPaletteColor(1, {0, 0, 255, 0}));
  EXPECT_FALSE(image.SetPaletteColor(256, {}));
  // Red 250 is closer to entry 1, now pure red, than to any grey in the ramp.
  EXPECT_EQ(image.GetNearestIndex({0, 0, 250, 0}), 1);
  EXPECT_EQ(image.GetNearestIndex(Gray(77)), 77);
  image.SetPixelColor(0, 0, {10, 0, 240, 0});  // nearest is the red entry
  EXPECT_EQ(image.GetPixelIndex(0, 0), 1);
  image.SetPixelIndex(1, 0, 200);
  image.SetPixelIndex(1, 0, 999);  // out of the palette: ignored
  EXPECT_EQ(image.GetPixelColor(1, 0), Gray(200));

  // Widening writes each pixel's palette colour into 24-bit storage and drops the palette, so the
  // colours read back the same, now opaque.
  ASSERT_TRUE(image.ConvertTo24Bpp());
  EXPECT_EQ(image.GetBpp(), 24);
  EXPECT_EQ(image.GetPaletteSize(), 0);
  EXPECT_EQ(image.GetPixelColor(0, 0), (KitColor{0, 0, 255, 255}));
  EXPECT_EQ(image.GetPixelColor(1, 0), Gray(200));
  // With no palette left, the nearest index is 0 for any colour.
  EXPECT_EQ(image.GetNearestIndex(Gray(5)), 0);
}

TEST(KitImageTest, ExactTransformsMoveColourAndAlphaTogether) {
  struct Case {
    const char* pszName;
    std::function<bool(KitImage&)> transform;
    std::vector<std::vector<int>> expected;  // ids as displayed, top row first
  };
  // Each expected table is the 1 2 / 3 4 / 5 6 picture after the transform; turning right makes
  // the left column, read bottom to top (5 3 1), the new top row.
  const Case cases[] = {
      {"flip", &KitImage::Flip, {{5, 6}, {3, 4}, {1, 2}}},
      {"mirror", &KitImage::Mirror, {{2, 1}, {4, 3}, {6, 5}}},
      {"right", &KitImage::RotateRight, {{5, 3, 1}, {6, 4, 2}}},
      {"left", &KitImage::RotateLeft, {{2, 4, 6}, {1, 3, 5}}},
      {"180", &KitImage::Rotate180, {{6, 5}, {4, 3}, {2, 1}}},
  };
  for (const Case& c : cases) {
    KitImage image = MakeTwoByThree();
    // The member pointer goes into std::function, so it is called with the image as its object.
    ASSERT_TRUE(c.transform(image)) << c.pszName;
    EXPECT_EQ(RedRowsFromTop(image), c.expected) << c.pszName;
    // MakeTwoByThree gives every pixel an alpha of ten times its id, so the expected alpha table
    // is the id table times 10.
    std::vector<std::vector<int>> alphas = c.expected;
    for (auto& row : alphas)
      for (int& n : row)
        n *= 10;
    EXPECT_EQ(AlphaRowsFromTop(image), alphas) << c.pszName;
    // The stride follows the new width: a 3-wide turn gives (9 + 3) & ~3 = 12 bytes, and a 2-wide
    // result gives 8.
    EXPECT_EQ(image.GetStride(), (image.GetWidth() * 3 + 3) & ~3) << c.pszName;
  }
  KitImage empty;
  EXPECT_FALSE(empty.Flip());
  EXPECT_FALSE(empty.RotateLeft());
}

TEST(KitImageTest, RotateByAngleSizesAndRightAngles) {
  // Exact right angles turn pixel for pixel, even through the general call.
  KitImage turned = MakeTwoByThree();
  ASSERT_TRUE(turned.Rotate(90.0f, KitInterpolation::Bicubic, KitOverflow::Background, nullptr, true, false));
  EXPECT_EQ(RedRowsFromTop(turned), (std::vector<std::vector<int>>{{5, 3, 1}, {6, 4, 2}}));
  EXPECT_EQ(AlphaRowsFromTop(turned), (std::vector<std::vector<int>>{{50, 30, 10}, {60, 40, 20}}));

  // A sampled half turn with the nearest neighbour lands on the same pixels.
  KitImage half = MakeTwoByThree();
  ASSERT_TRUE(half.Rotate(180.0f, KitInterpolation::NearestNeighbour, KitOverflow::Repeat, nullptr, false, false));
  EXPECT_EQ(RedRowsFromTop(half), (std::vector<std::vector<int>>{{6, 5}, {4, 3}, {2, 1}}));

  struct SizeCase {
    float fDegrees;
    bool bKeepSize;
    int nWidth, nHeight;
  };
  // A 10 x 10 image turned by 45 degrees needs 10 x (cos + sin) = 14.14, so 15 pixels; at 30
  // degrees, 13.66 gives 14. Keeping the size stays 10, and -90 or 0 on a square also stays 10.
  for (const SizeCase& c :
       {SizeCase{45.0f, false, 15, 15}, SizeCase{45.0f, true, 10, 10}, SizeCase{30.0f, false, 14, 14},
        SizeCase{-90.0f, false, 10, 10}, SizeCase{0.0f, false, 10, 10}}) {
    KitImage image;
    ASSERT_TRUE(image.Create(10, 10, 24, 0));
    ASSERT_TRUE(image.Rotate(c.fDegrees, KitInterpolation::Bilinear, KitOverflow::Color, nullptr, false, c.bKeepSize));
    EXPECT_EQ(image.GetWidth(), c.nWidth) << c.fDegrees;
    EXPECT_EQ(image.GetHeight(), c.nHeight) << c.fDegrees;
  }
}

TEST(KitImageTest, RotateFillsUncoveredPixelsByOverflowMethod) {
  KitImage white;
  ASSERT_TRUE(white.Create(10, 10, 24, 0));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      white.SetPixelColor(x, y, Gray(255));
  // Green in blue, green, red, alpha order; only the Background method should show it.
  white.SetBackgroundColor({0, 255, 0, 0});

  const KitColor red{0, 0, 255, 0};
  KitImage colored = white;
  // Color paints uncovered pixels with the given red. They read opaque because Color adds no alpha
  // plane, as checked below.
  ASSERT_TRUE(colored.Rotate(45.0f, KitInterpolation::Bilinear, KitOverflow::Color, &red, false, false));
  EXPECT_EQ(colored.GetPixelColor(0, 0), (KitColor{0, 0, 255, 255}));  // a corner is uncovered
  EXPECT_EQ(colored.GetPixelColor(7, 7), Gray(255));                   // the middle is the picture
  EXPECT_FALSE(colored.HasAlpha());

  KitImage background = white;
  ASSERT_TRUE(background.Rotate(45.0f, KitInterpolation::Lanczos, KitOverflow::Background, nullptr, false, false));
  // (0, 14) is the bottom-left corner of the 15 x 15 result, outside the turned picture.
  EXPECT_EQ(background.GetPixelColor(0, 14), (KitColor{0, 255, 0, 255}));

  KitImage clear = white;
  // Transparent adds an alpha plane and marks uncovered pixels with alpha 0, while the covered
  // middle stays 255.
  ASSERT_TRUE(clear.Rotate(45.0f, KitInterpolation::Bicubic, KitOverflow::Transparent, nullptr, false, false));
  ASSERT_TRUE(clear.HasAlpha());
  EXPECT_EQ(clear.AlphaGet(14, 0), 0);
  EXPECT_EQ(clear.AlphaGet(7, 7), 255);

  KitImage tiled = white;  // tiling methods never show a fixed colour
  // Red is passed but Wrap ignores it: the corner is filled from the picture itself, which is all
  // white.
  ASSERT_TRUE(tiled.Rotate(45.0f, KitInterpolation::Bilinear, KitOverflow::Wrap, &red, false, false));
  EXPECT_EQ(tiled.GetPixelColor(0, 0), Gray(255));
}

TEST(KitImageTest, ResampleSizesAndPixels) {
  // Every method keeps a flat colour flat when growing and shrinking.
  for (int nMethod = 1; nMethod <= 16; ++nMethod) {
    KitImage image;
    ASSERT_TRUE(image.Create(7, 5, 24, 0));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        image.SetPixelColor(x, y, {30, 60, 90, 0});
    const auto method = static_cast<KitInterpolation>(nMethod);
    ASSERT_TRUE(image.Resample(20, 3, method, KitOverflow::Repeat, false)) << nMethod;
    EXPECT_EQ(image.GetWidth(), 20);
    EXPECT_EQ(image.GetHeight(), 3);
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(image.GetPixelColor(x, 1), (KitColor{30, 60, 90, 255})) << "method " << nMethod << " x " << x;
  }

  // A 4x4 checkerboard shrunk to 2x2: averaging gives grey, point sampling keeps black or white.
  KitImage board;
  ASSERT_TRUE(board.Create(4, 4, 24, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      board.SetPixelColor(x, y, Gray((x + y) % 2 ? 255 : 0));
  KitImage averaged = board;
  // Each output pixel of Box covers one 2 x 2 block, and (0 + 0 + 255 + 255) / 4 is close to 128.
  ASSERT_TRUE(averaged.Resample(2, 2, KitInterpolation::Box, KitOverflow::Repeat, false));
  EXPECT_NEAR(averaged.GetPixelColor(0, 0).nRed, 128, 1);
  KitImage sampled = board;
  ASSERT_TRUE(sampled.Resample(2, 2, KitInterpolation::NearestNeighbour, KitOverflow::Repeat, true));
  const int nRed = sampled.GetPixelColor(1, 1).nRed;
  EXPECT_TRUE(nRed == 0 || nRed == 255) << nRed;

  // Alpha is resampled with the colour.
  KitImage withAlpha = MakeTwoByThree();
  // Doubling both sides with the nearest neighbour repeats each pixel as a 2 x 2 block: the top
  // row becomes 1 1 2 2, and the bottom display row holds alphas 50 50 60 60.
  ASSERT_TRUE(withAlpha.Resample(4, 6, KitInterpolation::NearestNeighbour, KitOverflow::Repeat, false));
  EXPECT_EQ(RedRowsFromTop(withAlpha)[0], (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(AlphaRowsFromTop(withAlpha)[5], (std::vector<int>{50, 50, 60, 60}));

  EXPECT_FALSE(withAlpha.Resample(0, 5, KitInterpolation::Bilinear, KitOverflow::Repeat, false));
  EXPECT_FALSE(withAlpha.Resample(16385, 5, KitInterpolation::Bilinear, KitOverflow::Repeat, false));
  EXPECT_EQ(withAlpha.GetWidth(), 4);  // a refused call leaves the image alone
}

TEST(KitImageTest, LightGammaAndFilter) {
  KitImage image;
  ASSERT_TRUE(image.Create(3, 3, 24, 0));
  image.SetPixelColor(1, 1, Gray(100));

  KitImage lit = image;
  ASSERT_TRUE(lit.Light(10, 0));
  // Light adds its first argument to each channel: 100 becomes 110 and black becomes 10.
  EXPECT_EQ(lit.GetPixelColor(1, 1), Gray(110));
  EXPECT_EQ(lit.GetPixelColor(0, 0), Gray(10));
  KitImage contrasted = image;
  ASSERT_TRUE(contrasted.Light(0, 100));  // doubles the distance from the middle
  // Around 128, a contrast of 100 doubles the distance: 128 + (100 - 128) x 2 = 72, and 0 would go
  // to -128, which clamps to 0.
  EXPECT_EQ(contrasted.GetPixelColor(1, 1), Gray(72));
  EXPECT_EQ(contrasted.GetPixelColor(0, 0), Gray(0));
  // The bounds are checked for each argument: a brightness of 256 and a contrast of -101 are both
  // refused.
  EXPECT_FALSE(image.Light(256, 0));
  EXPECT_FALSE(image.Light(0, -101));

  KitImage gamma = image;
  ASSERT_TRUE(gamma.Gamma(2.0f));
  // A gamma of 2 gives 255 x (100 / 255)^(1/2) = 159.7, which rounds to 160; 0.05 and 5.5 lie
  // outside the accepted range.
  EXPECT_EQ(gamma.GetPixelColor(1, 1), Gray(160));  // 255 * sqrt(100 / 255)
  EXPECT_FALSE(image.Gamma(0.05f));
  EXPECT_FALSE(image.Gamma(5.5f));

  // The kernel's first row is the upper row as displayed: the pixel below the centre sees the centre.
  KitImage shifted = image;
  ASSERT_TRUE(shifted.Filter3x3({0, 1, 0, 0, 0, 0, 0, 0, 0}, 0, 0));
  EXPECT_EQ(shifted.GetPixelColor(1, 0), Gray(100));
  EXPECT_EQ(shifted.GetPixelColor(1, 1), Gray(0));
  KitImage blurred = image;
  // The last two arguments are a divisor and an offset. Both windows hold the one grey pixel, so
  // 100 / 9 = 11, plus 5, gives 16.
  ASSERT_TRUE(blurred.Filter3x3({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 5));
  EXPECT_EQ(blurred.GetPixelColor(0, 0), Gray(100 / 9 + 5));
  EXPECT_EQ(blurred.GetPixelColor(1, 1), Gray(100 / 9 + 5));
}

}  // namespace
