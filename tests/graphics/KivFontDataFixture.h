// Builds small font data files in memory for the tests of the reader, the families and the text drawer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kivtest {

struct KfdGlyph {
  uint32_t uChar = 'A';
  int32_t nBGLeft = 0;
  int32_t nBGTop = 8;
  int32_t nRows = 8;
  int32_t nWidth = 6;
  int32_t nPitch = 6;
  int32_t nBearingX = 0;
  int32_t nBearingY = 8 * 64;
  int32_t nMetricsWidth = 6 * 64;
  int32_t nMetricsHeight = 8 * 64;
  int32_t nAdvanceX = 7 * 64;
  uint8_t nFill = 255;                          // every bitmap byte
  std::vector<std::array<int32_t, 3>> kerning;  // LeftChar, AdjX, AdjY
};

struct KfdSpec {
  bool bBinary = true;
  int nSizes = 1;
  std::vector<KfdGlyph> glyphs;
  // Face metrics, 1/64 pixel.
  int32_t nAscender = 10 * 64;
  int32_t nDescender = -3 * 64;
  int32_t nHeight = 15 * 64;
  std::string sFileName = "Tiny.ttf";
  std::string sVersionAttributes;  // extra attributes of the one settings version
  std::string sBlanksBeforeXml = "\r\n  ";
};

// The whole file image.
std::vector<uint8_t> BuildKfd(const KfdSpec& spec);
// Glyphs for 'A', 'B' and ' ' with distinct bitmaps; 'B' kerns after 'A' by -64.
std::vector<KfdGlyph> SampleGlyphs();

}  // namespace kivtest
