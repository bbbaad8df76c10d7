// The imaging kit's image: 24-bit BGR rows stored bottom-up with an optional palette and alpha plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Decoder format codes, the kit's own numbering of the file kinds it reads.
inline constexpr int kImageFormatBmp = 1;
inline constexpr int kImageFormatGif = 2;
inline constexpr int kImageFormatJpeg = 3;
inline constexpr int kImageFormatPng = 4;
inline constexpr int kImageFormatTga = 7;
inline constexpr int kImageFormatPcx = 8;
inline constexpr int kImageFormatJpeg2000 = 11;

// Every image, created or decoded, stays within these bounds, so that a hostile header or a
// runaway script size cannot ask for an absurd allocation.
inline constexpr int kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 28;

// True when a width and height are positive and within the bounds above.
bool IsImageSizeAllowed(int64_t nWidth, int64_t nHeight);

// What a decode would make of a file, read from its header alone: the size and whether the image
// gets an alpha plane.
struct ImageShape {
  int nWidth = 0;
  int nHeight = 0;
  bool bAlpha = false;
};

// How resampling and rotation weigh source pixels; the numbers are the ones image scripts write.
enum class KitInterpolation : int {
  NearestNeighbour = 1,
  Bilinear = 2,
  BSpline = 3,
  Bicubic = 4,
  Bicubic2 = 5,
  Lanczos = 6,
  Box = 7,
  Hermite = 8,
  Hamming = 9,
  Sinc = 10,
  Blackman = 11,
  Bessel = 12,
  Gaussian = 13,
  Quadratic = 14,
  Mitchell = 15,
  CatmullRom = 16,
};

// What a sample that falls outside the source becomes while resampling or rotating.
enum class KitOverflow : int {
  Color = 1,        // the colour handed to the operation (opaque)
  Background = 2,   // the image's background colour (opaque)
  Transparent = 3,  // the background colour with alpha 0; an alpha plane is created when missing
  Wrap = 4,         // the source tiled
  Repeat = 5,       // the nearest edge pixel
  Mirror = 6,       // the source reflected at its edges
};

struct KitColor {
  uint8_t nBlue = 0;
  uint8_t nGreen = 0;
  uint8_t nRed = 0;
  uint8_t nAlpha = 0;
};

inline bool operator==(const KitColor& a, const KitColor& b) {
  return a.nBlue == b.nBlue && a.nGreen == b.nGreen && a.nRed == b.nRed && a.nAlpha == b.nAlpha;
}

// Pixel coordinates count x from the left and y from the BOTTOM row, the order the rows are
// stored in. Images are 24 bits per pixel (blue, green, red bytes) or 8 bits per pixel with a
// palette (one index byte per pixel). Rows are padded to a multiple of 4 bytes; the alpha plane
// has exactly one byte per pixel, width bytes per row, bottom row first.
class KitImage {
public:
  KitImage() = default;

  // Black pixels, no alpha. An 8-bit image gets a grey-ramp palette of 256 entries. A size of 0
  // (or a size past the bounds, or another depth) leaves the image without pixels and answers false.
  bool Create(int nWidth, int nHeight, int nBpp, int nFormatTag);
  void Destroy();

  // Decodes a file of the given format code with the process's codec (see ImageCodec.h). On
  // failure the image is left without pixels.
  bool Decode(const uint8_t* pData, size_t nSize, int nFormat);

  bool IsValid() const { return !m_Pixels.empty(); }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetBpp() const { return m_nBpp; }
  int GetFormatTag() const { return m_nFormatTag; }
  // Number of palette entries; non-zero means the image is paletted.
  int GetPaletteSize() const { return static_cast<int>(m_Palette.size()); }
  bool HasAlpha() const { return !m_Alpha.empty(); }

  // Row nRow counted from the bottom (0 = bottom row); null outside the image.
  uint8_t* GetBits(int nRow = 0);
  const uint8_t* GetBits(int nRow = 0) const;
  int GetStride() const { return m_nStride; }
  // The alpha plane (width bytes per row, bottom row first), or null without alpha.
  uint8_t* GetAlphaBits() { return m_Alpha.empty() ? nullptr : m_Alpha.data(); }
  const uint8_t* GetAlphaBits() const { return m_Alpha.empty() ? nullptr : m_Alpha.data(); }

  KitColor GetBackgroundColor() const { return m_Background; }
  void SetBackgroundColor(KitColor color) { m_Background = color; }

  // Outside the image: the background colour. Without alpha (or with bGetAlpha false) the
  // answer's alpha is 255.
  KitColor GetPixelColor(int x, int y, bool bGetAlpha = true) const;
  // Outside the image: nothing. A paletted image takes the nearest palette entry.
  void SetPixelColor(int x, int y, KitColor color, bool bSetAlpha = false);

  KitColor GetPaletteColor(int nIndex) const;
  bool SetPaletteColor(int nIndex, KitColor color);
  // The palette entry closest to a colour (red, green, blue distance); 0 without a palette.
  int GetNearestIndex(KitColor color) const;
  int GetPixelIndex(int x, int y) const;
  void SetPixelIndex(int x, int y, int nIndex);

  // Gives the image an alpha plane of 255 everywhere; an existing plane is kept as it is.
  bool AlphaCreate();
  void AlphaDelete() { m_Alpha.clear(); }
  uint8_t AlphaGet(int x, int y) const;  // outside or without alpha: 0
  void AlphaSet(int x, int y, uint8_t nAlpha);

  // Turns a paletted image into 24 bits per pixel in place; a 24-bit image is left alone.
  bool ConvertTo24Bpp();

  // Whole-image transforms; each carries the alpha plane along.
  bool Flip();         // upside down
  bool Mirror();       // left to right
  bool RotateLeft();   // a quarter turn counter-clockwise as displayed
  bool RotateRight();  // a quarter turn clockwise as displayed
  bool Rotate180();

  // Turns the picture clockwise as displayed by fDegrees. The result grows to hold the whole
  // turned picture unless bKeepSize; uncovered pixels follow the overflow method (pColor serves
  // KitOverflow::Color; null means black). With bExactRightAngles a multiple of 90 degrees is
  // turned exactly, pixel for pixel.
  bool Rotate(float fDegrees, KitInterpolation interpolation, KitOverflow overflow, const KitColor* pColor,
              bool bExactRightAngles, bool bKeepSize);
  // Scales to a new size. Shrinking averages over the covered source area unless bNoAveraging.
  bool Resample(int nNewWidth, int nNewHeight, KitInterpolation interpolation, KitOverflow overflow, bool bNoAveraging);

  // Brightness -255..255 and contrast -100..100 on every colour channel.
  bool Light(int nBrightness, int nContrast);
  // Gamma 0.1..5.0; above 1 brightens.
  bool Gamma(float fGamma);
  // A 3 x 3 convolution of the colour channels. aKernel is row by row from the upper row as
  // displayed, each row from the left; a divisor of 0 counts as 1. Edge pixels repeat.
  bool Filter3x3(const int (&aKernel)[9], int nDivisor, int nOffset);

private:
  int BytesPerPixel() const { return m_nBpp / 8; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
  size_t PixelOffset(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(m_nStride) + static_cast<size_t>(x) * BytesPerPixel();
  }
  size_t AlphaOffset(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x);
  }
  // Rebuilds the image at a new size; sourceOf(x, y) names the source pixel of each destination pixel.
  template <class SourceOf>
  void Remap(int nNewWidth, int nNewHeight, SourceOf sourceOf);

  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBpp = 0;
  int m_nStride = 0;
  int m_nFormatTag = 0;
  std::vector<uint8_t> m_Pixels;
  std::vector<KitColor> m_Palette;
  std::vector<uint8_t> m_Alpha;
  KitColor m_Background;
};

}  // namespace plat
