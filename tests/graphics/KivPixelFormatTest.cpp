// Pixel-format codes: normalisation, sizes, and conversions between layouts with pitches.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Src/graphics/KivPixelFormat.h"

namespace {

// Each row pairs a normaliser with an input and its expected output. For example,
// Kiv_PixelFormatNormalize maps both 0 and 0x2000105 to 0x2000101 but keeps 0x2000102.
TEST(KivPixelFormatTest, NormalisersFollowTheVariantRules) {
  struct Case {
    KivPixelFormat (*pfn)(KivPixelFormat);
    KivPixelFormat nIn, nOut;
  };
  const Case cases[] = {
      {Kiv_PixelFormatNoAlpha, 0, 0x2000101},           {Kiv_PixelFormatNoAlpha, 0x2000102, 0x2000101},
      {Kiv_PixelFormatNoAlpha, 0x3000103, 0x3000103},   {Kiv_PixelFormatNoAlpha, 0x8000504, 0x8000504},
      {Kiv_PixelFormatWithAlpha, 0x2000101, 0x2000102}, {Kiv_PixelFormatWithAlpha, 0x5000100, 0x5000102},
      {Kiv_PixelFormatWithAlpha, 0x1FFFFFF, 0x2000102}, {Kiv_PixelFormatWithAlpha, 0x3000203, 0x3000203},
      {Kiv_PixelFormatNormalize, 0, 0x2000101},         {Kiv_PixelFormatNormalize, 0x2000105, 0x2000101},
      {Kiv_PixelFormatNormalize, 0x1000102, 0x2000101}, {Kiv_PixelFormatNormalize, 0x2000102, 0x2000102},
      {Kiv_PixelFormatNormalize, 0x4000300, 0x4000301}, {Kiv_PixelFormatNormalize, 0x8000103, 0x8000103},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.pfn(c.nIn), c.nOut) << std::hex << c.nIn;
}

// The family is the top byte of the code, as the shift by 24 below reads it. Code 0 counts as 4
// bytes, and family 9 has none.
TEST(KivPixelFormatTest, BytesPerPixelByFamily) {
  const std::pair<KivPixelFormat, uint32_t> cases[] = {{0, 4},         {0x2000300, 4}, {0x3000103, 3}, {0x4000100, 2},
                                                       {0x7000100, 2}, {0x8000504, 1}, {0x9000100, 0}, {0x6000100, 2}};
  for (auto [nFormat, nBytes] : cases)
    EXPECT_EQ(Kiv_PixelFormatBytesPerPixel(nFormat), nBytes) << std::hex << nFormat;
}

// Each case turns one pixel into a word of layout 0x2000102. Where the layout keeps every bit, the
// test converts the word back and expects the original bytes.
TEST(KivPixelFormatTest, DirectConversionsToAndFromTheWord) {
  struct ToWord {
    KivPixelFormat nFormat;
    std::vector<uint8_t> pixel;
    uint32_t nWord;
  };
  const ToWord toWord[] = {
      {0x5000100, {0xFF, 0xFF}, 0x00FFFFFFu}, {0x5000100, {0x00, 0xF8}, 0x00FF0000u},
      {0x5000101, {0x1F, 0x00}, 0x000000FFu}, {0x5000200, {0x00, 0xF8}, 0x000000FFu},
      {0x4000100, {0x0F, 0xF0}, 0xFF0000FFu}, {0x4000200, {0x0F, 0xF0}, 0xFFFF0000u},
      {0x4000300, {0x0F, 0xF0}, 0xFFFF0000u}, {0x4000400, {0x0F, 0xF0}, 0xFF0000FFu},
      {0x4000102, {0x21, 0x43}, 0x44332211u}, {0x3000103, {1, 2, 3}, 0x00010203u},
      {0x3000203, {1, 2, 3}, 0x00030201u},    {0x2000200, {1, 2, 3, 4}, 0x04010203u},
      {0x2000300, {1, 2, 3, 4}, 0x01040302u}, {0x2000400, {1, 2, 3, 4}, 0x01020304u},
      {0x8000103, {0x40}, 0x00404040u},       {0x8000504, {0x80}, 0x80FFFFFFu},
  };
  for (const ToWord& c : toWord) {
    // Prefilled so that a conversion which writes nothing shows as 0xDEADBEEF rather than as a
    // plausible pixel.
    uint32_t nWord = 0xDEADBEEF;
    ASSERT_TRUE(Kiv_ConvertPixels(c.nFormat, 0x2000102, c.pixel.data(), 1, 1, &nWord, 4, 0, 0))
        << std::hex << c.nFormat;
    EXPECT_EQ(nWord, c.nWord) << std::hex << c.nFormat;
    // Every layout that reads also writes back to the same bytes, except where bits are dropped.
    std::vector<uint8_t> back(c.pixel.size(), 0xEE);
    // Families 8, 5 and 3 skip the way back, because their bytes are not expected to come back
    // unchanged.
    if (c.nFormat >> 24 != 8 && c.nFormat >> 24 != 5 && c.nFormat >> 24 != 3) {
      // Clearing the low byte gives the family's base layout, the destination for the way back.
      const KivPixelFormat nOwn = c.nFormat & ~0xFFu;
      ASSERT_TRUE(
          Kiv_ConvertPixels(0x2000100, nOwn, &nWord, 1, 1, back.data(), static_cast<uint32_t>(back.size()), 0, 0));
      EXPECT_EQ(back, c.pixel) << std::hex << c.nFormat;
    }
  }

  // 0xFF808080 into 565: red 0x80 >> 3 = 16 at bit 11 is 0x8000, green 0x80 >> 2 = 32 at bit 5 is
  // 0x0400, and blue 16 is 0x0010. That totals 0x8410, stored low byte first.
  uint8_t a565[2] = {0, 0};
  const uint32_t nGrey = 0xFF808080u;
  ASSERT_TRUE(Kiv_ConvertPixels(0x2000100, 0x5000100, &nGrey, 1, 1, a565, 2, 0, 0));
  EXPECT_EQ(a565[0] | (a565[1] << 8), 0x8410);

  // A 24-bit row of three pixels is read as nine bytes.
  const uint8_t row[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  uint32_t aWords[3] = {};
  // Three pixels of three bytes each: the third pixel is bytes 7, 8 and 9, read as 0x00070809.
  ASSERT_TRUE(Kiv_ConvertPixels(0x3000103, 0x2000100, row, 3, 1, aWords, sizeof(aWords), 0, 0));
  EXPECT_EQ(aWords[2], 0x00070809u);
}

// Each refused pair must return false with the destination untouched, which the 0xCD fill shows.
TEST(KivPixelFormatTest, RefusedPairsFailWithoutWriting) {
  const uint32_t aWords[2] = {0xFF102030u, 0xFF405060u};
  uint8_t aOut[8];
  struct Case {
    KivPixelFormat nSrc, nDst;
  };
  // 32-bit to 32-bit is no conversion; 8-bit destinations cannot hold colours; unknown layouts.
  for (const Case& c : {Case{0x2000100, 0x2000101}, Case{0x2000102, 0}, Case{0x2000100, 0x8000103},
                        Case{0x5000100, 0x8000504}, Case{0x2000100, 0x6000100}, Case{0x6000100, 0x2000100}}) {
    std::memset(aOut, 0xCD, sizeof(aOut));
    EXPECT_FALSE(Kiv_ConvertPixels(c.nSrc, c.nDst, aWords, 2, 1, aOut, sizeof(aOut), 0, 0))
        << std::hex << c.nSrc << " -> " << c.nDst;
    EXPECT_EQ(aOut[0], 0xCD);
  }
  // A destination one byte short fails before writing anything.
  std::memset(aOut, 0xCD, sizeof(aOut));
  // Two 3-byte pixels need 6 bytes, so 5 is refused before any write and 6 passes. A null source
  // or a zero width also fails.
  EXPECT_FALSE(Kiv_ConvertPixels(0x2000100, 0x3000103, aWords, 2, 1, aOut, 5, 0, 0));
  EXPECT_EQ(aOut[0], 0xCD);
  EXPECT_TRUE(Kiv_ConvertPixels(0x2000100, 0x3000103, aWords, 2, 1, aOut, 6, 0, 0));
  EXPECT_FALSE(Kiv_ConvertPixels(0x2000100, 0x3000103, nullptr, 2, 1, aOut, 6, 0, 0));
  EXPECT_FALSE(Kiv_ConvertPixels(0x2000100, 0x3000103, aWords, 0, 1, aOut, 6, 0, 0));
}

// Converting 565 straight to 3-byte pixels must match going through 32-bit words first, byte for
// byte.
TEST(KivPixelFormatTest, TwoStepConversionEqualsTheManualSteps) {
  const uint16_t a565[4] = {0xFFFF, 0xF800, 0x07E0, 0x1234};
  uint8_t aDirect[12];
  ASSERT_TRUE(Kiv_ConvertPixels(0x5000100, 0x3000103, a565, 2, 2, aDirect, sizeof(aDirect), 0, 0));

  std::unique_ptr<uint8_t[]> pWords;
  uint32_t nSize = 0;
  // Kiv_ConvertPixelsAlloc allocates the destination and reports its size: 2 x 2 words of 4 bytes
  // make 16.
  ASSERT_TRUE(Kiv_ConvertPixelsAlloc(0x5000100, 0x2000100, a565, 2, 2, pWords, nSize, 0, 0));
  EXPECT_EQ(nSize, 16u);
  uint8_t aManual[12];
  ASSERT_TRUE(Kiv_ConvertPixels(0x2000100, 0x3000103, pWords.get(), 2, 2, aManual, sizeof(aManual), 0, 0));
  EXPECT_EQ(std::memcmp(aDirect, aManual, sizeof(aDirect)), 0);
  // Source pixel 1 is 0xF800, all red bits, so its three bytes start at index 3 with 0xFF followed
  // by 0x00.
  EXPECT_EQ(aDirect[3], 0xFF);  // second pixel: red
  EXPECT_EQ(aDirect[4], 0x00);
}

// The source pitch of 6 skips the two 0xAA padding bytes per row. The destination pitch of 12
// leaves word 2 untouched between the rows.
TEST(KivPixelFormatTest, PitchesStepRowsAndBoundTheDestination) {
  // Two rows of two 565 pixels, each source row padded to 6 bytes.
  const uint8_t src[12] = {0xFF, 0xFF, 0x00, 0xF8, 0xAA, 0xAA, 0x1F, 0x00, 0xE0, 0x07, 0xAA, 0xAA};
  std::vector<uint32_t> dst(5, 0xCDCDCDCDu);  // rows 12 bytes apart: the last row needs only 8
  // The destination needs one full pitch plus a last row of 2 * 4 bytes: 12 + 8 = 20. So 19 fails,
  // and word 0 stays 0xCDCDCDCD.
  EXPECT_FALSE(Kiv_ConvertPixels(0x5000100, 0x2000100, src, 2, 2, dst.data(), 19, 6, 12));
  EXPECT_EQ(dst[0], 0xCDCDCDCDu);
  ASSERT_TRUE(Kiv_ConvertPixels(0x5000100, 0x2000100, src, 2, 2, dst.data(), 20, 6, 12));
  EXPECT_EQ(dst, (std::vector<uint32_t>{0x00FFFFFFu, 0x00FF0000u, 0xCDCDCDCDu, 0x000000FFu, 0x0000FF00u}));
  // A pitch shorter than a row is refused.
  EXPECT_FALSE(Kiv_ConvertPixels(0x5000100, 0x2000100, src, 2, 2, dst.data(), 20, 3, 0));
  EXPECT_FALSE(Kiv_ConvertPixels(0x5000100, 0x2000100, src, 2, 2, dst.data(), 20, 0, 4));

  std::unique_ptr<uint8_t[]> pOut;
  uint32_t nSize = 0;
  // The allocated size counts a full pitch for every row: 2 * 12 = 24, not the 20 that a caller's
  // buffer needs.
  ASSERT_TRUE(Kiv_ConvertPixelsAlloc(0x5000100, 0x2000100, src, 2, 2, pOut, nSize, 6, 12));
  EXPECT_EQ(nSize, 24u);
  // On failure the output pointer is left null and the size set to 0.
  EXPECT_FALSE(Kiv_ConvertPixelsAlloc(0x5000100, 0x2000100, src, 0, 2, pOut, nSize, 6, 0));
  EXPECT_EQ(pOut, nullptr);
  EXPECT_EQ(nSize, 0u);
  // Family 9 has 0 bytes per pixel, so the allocation is refused.
  EXPECT_FALSE(Kiv_ConvertPixelsAlloc(0x5000100, 0x9000100, src, 2, 2, pOut, nSize, 6, 0));  // no bytes per pixel
}

// Sizes whose byte counts leave the 64-bit range are refused, not wrapped into a small number that a short
// destination would pass: nothing is written and nothing is allocated.
TEST(KivPixelFormatTest, HugeSizesAreRefusedWithoutWriting) {
  // Each case pairs a width, height or pitch of 0x7FFFFFFF with 64-byte buffers. Every call must
  // fail with all 64 destination bytes still 0xCD.
  constexpr int kHuge = 0x7FFFFFFF;
  std::vector<uint8_t> src(64, 0x5A), dst(64, 0xCD);
  struct Case {
    KivPixelFormat nSrc, nDst;
    int nWidth, nHeight, nSrcPitch, nDstPitch;
  };
  for (const Case& c : {Case{0x5000100, 0x2000100, kHuge, kHuge, 0, 0}, Case{0x2000100, 0x5000100, kHuge, kHuge, 0, 0},
                        Case{0x5000100, 0x3000103, kHuge, kHuge, 0, 0}, Case{0x5000100, 0x2000100, 1, kHuge, 0, kHuge},
                        Case{0x5000100, 0x2000100, 2, kHuge, kHuge, 0}}) {
    EXPECT_FALSE(
        Kiv_ConvertPixels(c.nSrc, c.nDst, src.data(), c.nWidth, c.nHeight, dst.data(), 64, c.nSrcPitch, c.nDstPitch))
        << std::hex << c.nSrc << " -> " << c.nDst << std::dec << " " << c.nWidth << " x " << c.nHeight;
    EXPECT_EQ(dst, std::vector<uint8_t>(64, 0xCD));
  }
  std::unique_ptr<uint8_t[]> pOut;
  uint32_t nSize = 0;
  // The allocating form refuses the same sizes and leaves pOut null.
  EXPECT_FALSE(Kiv_ConvertPixelsAlloc(0x5000100, 0x2000100, src.data(), kHuge, kHuge, pOut, nSize, 0, 0));
  EXPECT_FALSE(Kiv_ConvertPixelsAlloc(0x5000100, 0x2000100, src.data(), 1, kHuge, pOut, nSize, 0, kHuge));
  EXPECT_EQ(pOut, nullptr);
}

}  // namespace
