// Encoders and bare library decoders for test fixtures, fuzz seeds and decoder benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// A small picture to encode: rows from the TOP, pixels 0xAARRGGBB.
struct FixturePicture {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint32_t> pixels;
};

enum class PngFixtureKind {
  Rgb,              // 8-bit RGB, no alpha
  Rgba,             // 8-bit RGBA
  GrayAlpha,        // grey and alpha (the green channel gives the grey)
  PaletteWithTrns,  // a palette with a tRNS chunk (at most 256 distinct colours)
};

// Each answers the encoded bytes, or nothing when the library refused.
std::vector<uint8_t> EncodePngFixture(const FixturePicture& picture, PngFixtureKind kind);
std::vector<uint8_t> EncodeJpegFixture(const FixturePicture& picture, int nQuality, bool bGray);
// Lossless, so that decoded pixels can be compared exactly; bJp2 wraps the codestream in JP2 boxes.
std::vector<uint8_t> EncodeJpeg2000Fixture(const FixturePicture& picture, bool bWithAlpha, bool bJp2);
// Pixels whose alpha is below 128 become the transparent index (when bTransparency); at most 255 colours.
std::vector<uint8_t> EncodeGifFixture(const FixturePicture& picture, bool bTransparency, bool bInterlaced);

// The bare library decodes that the kit's decoders are measured against: pixels in the library's
// natural layout (rows from the top), no kit image. Each answers false on failure.
bool BareDecodePng(const uint8_t* pData, size_t nSize, std::vector<uint8_t>& rgba);
bool BareDecodeJpeg(const uint8_t* pData, size_t nSize, std::vector<uint8_t>& rgb);
bool BareDecodeJpeg2000(const uint8_t* pData, size_t nSize, int& nComponents);

}  // namespace plat
