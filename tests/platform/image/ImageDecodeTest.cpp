// The kit's decoders: every format from fixtures made here, and bad bytes that must fail cleanly.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "platform/image/ImageCodec.h"
#include "platform/image/ImageFixtures.h"
#include "platform/image/KitImage.h"

namespace {

using plat::FixturePicture;
using plat::KitImage;
using Bytes = std::vector<uint8_t>;

// Three by two, top row first: opaque red, half green, clear blue / white, black, quarter grey.
FixturePicture MakePicture() {
  return {3, 2, {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFFFFFFFFu, 0xFF000000u, 0x40808080u}};
}

uint32_t ArgbAt(const KitImage& image, int x, int yTop) {
  const plat::KitColor c = image.GetPixelColor(x, image.GetHeight() - 1 - yTop);
  return (uint32_t{c.nAlpha} << 24) | (uint32_t{c.nRed} << 16) | (uint32_t{c.nGreen} << 8) | c.nBlue;
}

// Compares a decoded image with the picture; bIgnoreClearColour skips the colour of alpha-0 pixels.
void ExpectPicture(const KitImage& image, const FixturePicture& picture, int nTolerance = 0,
                   bool bIgnoreClearColour = false) {
  ASSERT_EQ(image.GetWidth(), picture.nWidth);
  ASSERT_EQ(image.GetHeight(), picture.nHeight);
  EXPECT_EQ(image.GetBpp(), 24);
  for (int y = 0; y < picture.nHeight; ++y) {
    for (int x = 0; x < picture.nWidth; ++x) {
      const uint32_t nWant = picture.pixels[static_cast<size_t>(y * picture.nWidth + x)];
      const uint32_t nGot = ArgbAt(image, x, y);
      for (int nShift = 0; nShift < 32; nShift += 8) {
        if (bIgnoreClearColour && (nWant >> 24) == 0 && nShift < 24)
          continue;
        const int nDiff =
            std::abs(static_cast<int>((nWant >> nShift) & 0xFF) - static_cast<int>((nGot >> nShift) & 0xFF));
        EXPECT_LE(nDiff, nTolerance) << "pixel " << x << "," << y << " want " << std::hex << nWant << " got " << nGot;
      }
    }
  }
}

FixturePicture Opaque(FixturePicture picture) {
  for (uint32_t& n : picture.pixels)
    n |= 0xFF000000u;
  return picture;
}

bool Decode(const Bytes& bytes, int nFormat, KitImage& image) {
  return image.Decode(bytes.data(), bytes.size(), nFormat);
}

// Little-endian byte building for the hand-made files.
struct Builder {
  Bytes bytes;
  Builder& U8(std::initializer_list<int> values) {
    for (int n : values)
      bytes.push_back(static_cast<uint8_t>(n));
    return *this;
  }
  Builder& U16(int n) { return U8({n & 0xFF, (n >> 8) & 0xFF}); }
  Builder& U32(int64_t n) { return U16(static_cast<int>(n & 0xFFFF)).U16(static_cast<int>((n >> 16) & 0xFFFF)); }
  Builder& Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
};

Builder BmpHeaders(int nWidth, int nHeight, int nBpp, int nCompression, int nColors, size_t nPaletteBytes) {
  Builder b;
  b.U8({'B', 'M'}).U32(0).U32(0).U32(static_cast<int64_t>(14 + 40 + nPaletteBytes));
  b.U32(40).U32(nWidth).U32(nHeight).U16(1).U16(nBpp).U32(nCompression).U32(0).U32(0).U32(0).U32(nColors).U32(0);
  return b;
}

// 2 x 2, 24 bits, rows bottom first with 2 bytes of padding: blue, green / red, white.
Bytes Bmp24() {
  Builder b = BmpHeaders(2, 2, 24, 0, 0, 0);
  b.U8({255, 0, 0, 0, 255, 0, 0, 0});
  b.U8({0, 0, 255, 255, 255, 255, 0, 0});
  return b.bytes;
}

Bytes Tga24() {
  Builder b;
  b.U8({0, 0, 2}).U16(0).U16(0).U8({0}).U16(0).U16(0).U16(2).U16(2).U8({24, 0});
  b.U8({255, 0, 0, 0, 255, 0});      // bottom row: blue, green
  b.U8({0, 0, 255, 255, 255, 255});  // top row: red, white
  return b.bytes;
}

// 2 x 2, 8 bits, one plane, run-length coded, palette at the end: red red / green blue.
Bytes Pcx8() {
  Builder b;
  b.U8({0x0A, 5, 1, 8}).U16(0).U16(0).U16(1).U16(1).U16(72).U16(72).Zeros(48).U8({0, 1}).U16(2).U16(1).Zeros(58);
  b.U8({0xC2, 5});        // row 0: two of index 5
  b.U8({1, 0xC1, 0xC7});  // row 1: index 1, then index 0xC7 (which must be coded as a run)
  b.U8({0x0C});
  Bytes palette(768, 0);
  palette[5 * 3] = 255;         // red
  palette[1 * 3 + 1] = 255;     // green
  palette[0xC7 * 3 + 2] = 255;  // blue
  b.bytes.insert(b.bytes.end(), palette.begin(), palette.end());
  return b.bytes;
}

const FixturePicture kBlueGreenRedWhite{2, 2, {0xFFFF0000u, 0xFFFFFFFFu, 0xFF0000FFu, 0xFF00FF00u}};

TEST(ImageDecodeTest, PngColourAlphaGreyAlphaAndTransparencyChunk) {
  const FixturePicture picture = MakePicture();
  KitImage image;
  ASSERT_TRUE(Decode(plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgb), plat::kImageFormatPng, image));
  EXPECT_FALSE(image.HasAlpha());
  EXPECT_EQ(image.GetFormatTag(), plat::kImageFormatPng);
  ExpectPicture(image, Opaque(picture));

  ASSERT_TRUE(Decode(plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba), plat::kImageFormatPng, image));
  EXPECT_TRUE(image.HasAlpha());
  ExpectPicture(image, picture);

  ASSERT_TRUE(Decode(plat::EncodePngFixture(picture, plat::PngFixtureKind::GrayAlpha), plat::kImageFormatPng, image));
  ASSERT_TRUE(image.HasAlpha());
  EXPECT_EQ(ArgbAt(image, 1, 0), 0x80FFFFFFu);  // grey from green, half alpha
  EXPECT_EQ(ArgbAt(image, 2, 1), 0x40808080u);

  ASSERT_TRUE(
      Decode(plat::EncodePngFixture(picture, plat::PngFixtureKind::PaletteWithTrns), plat::kImageFormatPng, image));
  EXPECT_TRUE(image.HasAlpha());
  ExpectPicture(image, picture, 0, true);
}

// A PNG written with libpng's own writer, so that files the fixture encoder never makes (16-bit samples,
// a gAMA chunk, grey with a transparent value, interlacing) can be tried.
struct PngFile {
  int nWidth = 5;
  int nHeight = 9;  // tall and wide enough that every interlace pass holds rows
  int nColorType = PNG_COLOR_TYPE_RGB;
  int nBitDepth = 8;
  bool bInterlaced = false;
  double dGamma = 0;   // written as a gAMA chunk when above 0
  int nTrnsGray = -1;  // written as a tRNS chunk when 0 or more
};

int PngChannels(int nColorType) {
  switch (nColorType) {
    case PNG_COLOR_TYPE_GRAY:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// The stored value of channel c at (x, y), within the bit depth; every value differs from its neighbours.
int PngSample(const PngFile& file, int x, int y, int c) {
  const int nMax = (1 << file.nBitDepth) - 1;
  return (x * 40503 + y * 21863 + c * 11003 + x * y * 977) % (nMax + 1);
}

Bytes WritePng(const PngFile& file) {
  // Made before the writer's error exit can jump back here, so that no jump skips a destructor.
  Bytes bytes;
  const int nChannels = PngChannels(file.nColorType);
  const size_t nRowBytes = (static_cast<size_t>(file.nWidth) * nChannels * file.nBitDepth + 7) / 8;
  std::vector<Bytes> rows(static_cast<size_t>(file.nHeight), Bytes(nRowBytes, 0));
  std::vector<png_bytep> rowPointers;
  png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop pInfo = png_create_info_struct(pPng);
  if (setjmp(png_jmpbuf(pPng))) {
    png_destroy_write_struct(&pPng, &pInfo);
    return {};
  }
  png_set_write_fn(
      pPng, &bytes,
      [](png_structp p, png_bytep pData, size_t n) {
        auto* pOut = static_cast<Bytes*>(png_get_io_ptr(p));
        pOut->insert(pOut->end(), pData, pData + n);
      },
      nullptr);
  png_set_IHDR(pPng, pInfo, file.nWidth, file.nHeight, file.nBitDepth, file.nColorType,
               file.bInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (file.dGamma > 0)
    png_set_gAMA(pPng, pInfo, file.dGamma);
  png_color_16 trns{};
  trns.gray = static_cast<png_uint_16>(file.nTrnsGray);
  if (file.nTrnsGray >= 0)
    png_set_tRNS(pPng, pInfo, nullptr, 0, &trns);
  png_write_info(pPng, pInfo);
  for (int y = 0; y < file.nHeight; ++y) {
    Bytes& row = rows[static_cast<size_t>(y)];
    for (int x = 0; x < file.nWidth; ++x) {
      for (int c = 0; c < nChannels; ++c) {
        const int nValue = PngSample(file, x, y, c);
        const size_t nIndex = static_cast<size_t>(x * nChannels + c);
        if (file.nBitDepth == 16) {
          row[2 * nIndex] = static_cast<uint8_t>(nValue >> 8);
          row[2 * nIndex + 1] = static_cast<uint8_t>(nValue & 0xFF);
        } else if (file.nBitDepth == 8) {
          row[nIndex] = static_cast<uint8_t>(nValue);
        } else {  // packed from the high bits down
          const size_t nBit = nIndex * static_cast<size_t>(file.nBitDepth);
          row[nBit / 8] |= static_cast<uint8_t>(nValue << (8 - file.nBitDepth - nBit % 8));
        }
      }
    }
    rowPointers.push_back(row.data());
  }
  png_write_image(pPng, rowPointers.data());
  png_write_end(pPng, nullptr);
  png_destroy_write_struct(&pPng, &pInfo);
  return bytes;
}

// What the kit must give for the file: the stored values, 16-bit ones by their high byte, grey values
// below 8 bits spread over 0..255, alpha from the alpha channel or the tRNS grey.
FixturePicture StoredPicture(const PngFile& file) {
  FixturePicture picture{file.nWidth, file.nHeight, {}};
  const auto to8 = [&](int nValue) {
    return file.nBitDepth == 16 ? nValue >> 8 : nValue * 255 / ((1 << file.nBitDepth) - 1);
  };
  for (int y = 0; y < file.nHeight; ++y) {
    for (int x = 0; x < file.nWidth; ++x) {
      const bool bGray = (file.nColorType & PNG_COLOR_MASK_COLOR) == 0;
      const int nRed = to8(PngSample(file, x, y, 0));
      const int nGreen = bGray ? nRed : to8(PngSample(file, x, y, 1));
      const int nBlue = bGray ? nRed : to8(PngSample(file, x, y, 2));
      int nAlpha = 255;
      if ((file.nColorType & PNG_COLOR_MASK_ALPHA) != 0)
        nAlpha = to8(PngSample(file, x, y, bGray ? 1 : 3));
      else if (file.nTrnsGray >= 0 && PngSample(file, x, y, 0) == file.nTrnsGray)
        nAlpha = 0;
      picture.pixels.push_back(static_cast<uint32_t>(nAlpha) << 24 | static_cast<uint32_t>(nRed) << 16 |
                               static_cast<uint32_t>(nGreen) << 8 | static_cast<uint32_t>(nBlue));
    }
  }
  return picture;
}

TEST(ImageDecodeTest, PngDecodesToTheStoredValuesWithoutGammaOrColourTransforms) {
  PngFile rgb16;  // no gAMA: nothing to correct, yet a colour-managed read brightens it
  rgb16.nBitDepth = 16;
  PngFile rgba8Linear;  // a gAMA of 1.0 must not shift the values either
  rgba8Linear.nColorType = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba8Linear.dGamma = 1.0;
  PngFile grayAlpha16Interlaced;
  grayAlpha16Interlaced.nColorType = PNG_COLOR_TYPE_GRAY_ALPHA;
  grayAlpha16Interlaced.nBitDepth = 16;
  grayAlpha16Interlaced.bInterlaced = true;
  grayAlpha16Interlaced.dGamma = 0.45455;
  PngFile gray2Trns;  // packed grey with one value made transparent
  gray2Trns.nColorType = PNG_COLOR_TYPE_GRAY;
  gray2Trns.nBitDepth = 2;
  gray2Trns.nTrnsGray = 1;
  PngFile rgb8Interlaced;
  rgb8Interlaced.bInterlaced = true;
  const struct {
    const char* pszName;
    PngFile file;
  } kCases[] = {
      {"16-bit RGB", rgb16},
      {"8-bit RGBA with gAMA 1.0", rgba8Linear},
      {"16-bit grey and alpha, interlaced, gAMA 0.45", grayAlpha16Interlaced},
      {"2-bit grey with tRNS", gray2Trns},
      {"8-bit RGB, interlaced", rgb8Interlaced},
  };
  for (const auto& c : kCases) {
    const Bytes bytes = WritePng(c.file);
    ASSERT_FALSE(bytes.empty()) << c.pszName;
    KitImage image;
    ASSERT_TRUE(Decode(bytes, plat::kImageFormatPng, image)) << c.pszName;
    const bool bWantAlpha = (c.file.nColorType & PNG_COLOR_MASK_ALPHA) != 0 || c.file.nTrnsGray >= 0;
    EXPECT_EQ(image.HasAlpha(), bWantAlpha) << c.pszName;
    SCOPED_TRACE(c.pszName);
    ExpectPicture(image, StoredPicture(c.file));
  }
}

TEST(ImageDecodeTest, JpegColourAndGrey) {
  // Solid 16 x 16 blocks survive compression almost exactly away from their shared edge.
  FixturePicture blocks{32, 16, {}};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      blocks.pixels.push_back(x < 16 ? 0xFFC03020u : 0xFF2040E0u);
  KitImage image;
  ASSERT_TRUE(Decode(plat::EncodeJpegFixture(blocks, 95, false), plat::kImageFormatJpeg, image));
  EXPECT_FALSE(image.HasAlpha());
  ASSERT_EQ(image.GetWidth(), 32);
  ASSERT_EQ(image.GetHeight(), 16);
  for (auto [x, y, nWant] : {std::tuple{2, 1, 0xFFC03020u}, std::tuple{6, 14, 0xFFC03020u},
                             std::tuple{26, 2, 0xFF2040E0u}, std::tuple{29, 13, 0xFF2040E0u}}) {
    const FixturePicture one{1, 1, {nWant}};
    KitImage pixel;
    ASSERT_TRUE(pixel.Create(1, 1, 24, 0));
    pixel.SetPixelColor(0, 0, image.GetPixelColor(x, image.GetHeight() - 1 - y));
    ExpectPicture(pixel, one, 4);
  }

  FixturePicture gray{8, 8, std::vector<uint32_t>(64, 0xFF808080u)};
  ASSERT_TRUE(Decode(plat::EncodeJpegFixture(gray, 95, true), plat::kImageFormatJpeg, image));
  ExpectPicture(image, gray, 2);
}

TEST(ImageDecodeTest, Jpeg2000BoxesAndCodestreamWithAndWithoutAlpha) {
  const FixturePicture picture = MakePicture();
  for (bool bJp2 : {true, false}) {
    KitImage image;
    ASSERT_TRUE(Decode(plat::EncodeJpeg2000Fixture(picture, true, bJp2), plat::kImageFormatJpeg2000, image)) << bJp2;
    EXPECT_TRUE(image.HasAlpha());
    ExpectPicture(image, picture);
    ASSERT_TRUE(Decode(plat::EncodeJpeg2000Fixture(picture, false, bJp2), plat::kImageFormatJpeg2000, image)) << bJp2;
    EXPECT_FALSE(image.HasAlpha());
    ExpectPicture(image, Opaque(picture));
  }
}

TEST(ImageDecodeTest, GifFirstFrameWithTransparencyAndInterlace) {
  const FixturePicture picture = MakePicture();
  KitImage image;
  ASSERT_TRUE(Decode(plat::EncodeGifFixture(picture, true, false), plat::kImageFormatGif, image));
  ASSERT_TRUE(image.HasAlpha());
  FixturePicture expected = Opaque(picture);
  expected.pixels[2] = 0x00000000u;  // alpha below half became the transparent index
  expected.pixels[5] = 0x00000000u;
  ExpectPicture(image, expected, 0, true);

  ASSERT_TRUE(Decode(plat::EncodeGifFixture(picture, false, false), plat::kImageFormatGif, image));
  EXPECT_FALSE(image.HasAlpha());
  ExpectPicture(image, Opaque(picture));

  FixturePicture tall{2, 9, {}};  // rows must come back in picture order from the four passes
  for (int y = 0; y < 9; ++y)
    tall.pixels.insert(tall.pixels.end(), 2, 0xFF000000u | static_cast<uint32_t>(y * 20) << 16);
  ASSERT_TRUE(Decode(plat::EncodeGifFixture(tall, false, true), plat::kImageFormatGif, image));
  ExpectPicture(image, tall);
}

TEST(ImageDecodeTest, BmpPlainPalettedAlphaAndRunLength) {
  KitImage image;
  ASSERT_TRUE(Decode(Bmp24(), plat::kImageFormatBmp, image));
  EXPECT_FALSE(image.HasAlpha());
  ExpectPicture(image, kBlueGreenRedWhite);

  // 32 bits with the fourth byte as alpha.
  Builder alpha = BmpHeaders(2, 1, 32, 0, 0, 0);
  alpha.U8({0x30, 0x20, 0x10, 0x80, 0, 0, 255, 255});
  ASSERT_TRUE(Decode(alpha.bytes, plat::kImageFormatBmp, image));
  ASSERT_TRUE(image.HasAlpha());
  ExpectPicture(image, {2, 1, {0x80102030u, 0xFFFF0000u}});
  // All-zero fourth bytes mean an opaque picture, not an invisible one.
  Builder noAlpha = BmpHeaders(1, 1, 32, 0, 0, 0);
  noAlpha.U8({0x30, 0x20, 0x10, 0});
  ASSERT_TRUE(Decode(noAlpha.bytes, plat::kImageFormatBmp, image));
  EXPECT_FALSE(image.HasAlpha());

  // 8 bits, top-down (negative height), two palette entries.
  Builder paletted = BmpHeaders(2, -2, 8, 0, 2, 8);
  paletted.U8({0, 0, 255, 0, 255, 0, 0, 0});  // red, blue
  paletted.U8({0, 1, 0, 0, 1, 1, 0, 0});
  ASSERT_TRUE(Decode(paletted.bytes, plat::kImageFormatBmp, image));
  ExpectPicture(image, {2, 2, {0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}});

  // Run-length 8 bits: bottom row four of index 1, end of line; top row a literal run 0 0 1, then a
  // run of one 1 (the literal run is padded to an even length), end of picture.
  Builder rle = BmpHeaders(4, 2, 8, 1, 2, 8);
  rle.U8({0, 0, 255, 0, 255, 0, 0, 0});
  rle.U8({4, 1, 0, 0, 0, 3, 0, 0, 1, 0, 1, 1, 0, 1});
  ASSERT_TRUE(Decode(rle.bytes, plat::kImageFormatBmp, image));
  ExpectPicture(
      image,
      {4, 2, {0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}});
}

TEST(ImageDecodeTest, TgaPlainAndRunLengthWithAlpha) {
  KitImage image;
  ASSERT_TRUE(Decode(Tga24(), plat::kImageFormatTga, image));
  EXPECT_FALSE(image.HasAlpha());
  ExpectPicture(image, kBlueGreenRedWhite);

  // Type 10, 32 bits, top-left origin with 8 alpha bits: a run of two, then one raw pixel.
  Builder rle;
  rle.U8({0, 0, 10}).U16(0).U16(0).U8({0}).U16(0).U16(0).U16(3).U16(1).U8({32, 0x28});
  rle.U8({0x81, 0x30, 0x20, 0x10, 0x80, 0x00, 0, 0, 255, 0});
  ASSERT_TRUE(Decode(rle.bytes, plat::kImageFormatTga, image));
  ASSERT_TRUE(image.HasAlpha());
  ExpectPicture(image, {3, 1, {0x80102030u, 0x80102030u, 0x00FF0000u}});
}

TEST(ImageDecodeTest, PcxPalettedAndTrueColour) {
  KitImage image;
  ASSERT_TRUE(Decode(Pcx8(), plat::kImageFormatPcx, image));
  EXPECT_FALSE(image.HasAlpha());
  ExpectPicture(image, {2, 2, {0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}});

  Builder rgb;  // 1 x 1, three planes of two bytes each
  rgb.U8({0x0A, 5, 1, 8}).U16(0).U16(0).U16(0).U16(0).U16(72).U16(72).Zeros(48).U8({0, 3}).U16(2).U16(1).Zeros(58);
  rgb.U8({0x10, 0, 0x20, 0, 0x30, 0});
  ASSERT_TRUE(Decode(rgb.bytes, plat::kImageFormatPcx, image));
  ExpectPicture(image, {1, 1, {0xFF102030u}});
}

TEST(ImageDecodeTest, EmptyJunkAndTruncatedInputsFailAndLeaveNoPixels) {
  const FixturePicture picture = MakePicture();
  struct Case {
    int nFormat;
    Bytes valid;
  };
  const Case cases[] = {
      {plat::kImageFormatBmp, Bmp24()},
      {plat::kImageFormatGif, plat::EncodeGifFixture(picture, true, false)},
      {plat::kImageFormatJpeg, plat::EncodeJpegFixture(picture, 90, false)},
      {plat::kImageFormatPng, plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba)},
      {plat::kImageFormatTga, Tga24()},
      {plat::kImageFormatPcx, Pcx8()},
      {plat::kImageFormatJpeg2000, plat::EncodeJpeg2000Fixture(picture, false, true)},
  };
  const Bytes junk(64, 'x');
  for (const Case& c : cases) {
    ASSERT_FALSE(c.valid.empty()) << c.nFormat;
    KitImage image;
    ASSERT_TRUE(Decode(c.valid, c.nFormat, image)) << c.nFormat;
    EXPECT_FALSE(image.Decode(c.valid.data(), 0, c.nFormat)) << c.nFormat;
    EXPECT_FALSE(image.IsValid());
    EXPECT_FALSE(image.Decode(nullptr, 10, c.nFormat)) << c.nFormat;
    EXPECT_FALSE(Decode(junk, c.nFormat, image)) << c.nFormat;
    // Cut copies live in their own buffers so that a read past the end shows under the sanitizer.
    const Bytes half(c.valid.begin(), c.valid.begin() + static_cast<std::ptrdiff_t>(c.valid.size() / 2));
    EXPECT_FALSE(Decode(half, c.nFormat, image)) << c.nFormat;
    EXPECT_FALSE(image.IsValid()) << c.nFormat;
    // Another format's decoder refuses the bytes.
    EXPECT_FALSE(
        Decode(c.valid, c.nFormat == plat::kImageFormatPng ? plat::kImageFormatBmp : plat::kImageFormatPng, image));
  }
  KitImage image;
  EXPECT_FALSE(Decode(Bmp24(), 5, image));  // no decoder has that code
}

TEST(ImageDecodeTest, OversizedPicturesAreRefusedBeforeDecoding) {
  FixturePicture wide{16385, 1, std::vector<uint32_t>(16385, 0xFF000000u)};
  KitImage image;
  EXPECT_FALSE(Decode(plat::EncodePngFixture(wide, plat::PngFixtureKind::Rgb), plat::kImageFormatPng, image));
  EXPECT_FALSE(Decode(plat::EncodeJpegFixture(wide, 50, true), plat::kImageFormatJpeg, image));
  EXPECT_FALSE(Decode(plat::EncodeGifFixture(wide, false, false), plat::kImageFormatGif, image));
  // Hand-made headers that claim enormous sizes over a few bytes of data.
  Builder bmp = BmpHeaders(100000, 100000, 24, 0, 0, 0);
  bmp.Zeros(16);
  EXPECT_FALSE(Decode(bmp.bytes, plat::kImageFormatBmp, image));
  Builder tga;
  tga.U8({0, 0, 2}).U16(0).U16(0).U8({0}).U16(0).U16(0).U16(65535).U16(65535).U8({24, 0}).Zeros(16);
  EXPECT_FALSE(Decode(tga.bytes, plat::kImageFormatTga, image));
  Builder tgaShort;  // within bounds, but the pixels are not there
  tgaShort.U8({0, 0, 10}).U16(0).U16(0).U8({0}).U16(0).U16(0).U16(4000).U16(4000).U8({24, 0}).U8({0xFF, 1, 2, 3});
  EXPECT_FALSE(Decode(tgaShort.bytes, plat::kImageFormatTga, image));
}

TEST(ImageDecodeTest, ProcessCodecDefaultsToTheRealDecodersAndCanBeSwitched) {
  ASSERT_TRUE(plat::SelectImageCodec(nullptr));
  EXPECT_STREQ(plat::GetImageCodec().GetName(), "codecs");
  EXPECT_FALSE(plat::SelectImageCodec("no-such-codec"));
  EXPECT_STREQ(plat::GetImageCodec().GetName(), "codecs");

  ASSERT_TRUE(plat::SelectImageCodec("null"));
  KitImage image;
  EXPECT_FALSE(Decode(Bmp24(), plat::kImageFormatBmp, image));
  ASSERT_TRUE(plat::SelectImageCodec("codecs"));
  EXPECT_TRUE(Decode(Bmp24(), plat::kImageFormatBmp, image));
}

}  // namespace
