// Text for the generator's pictures through FreeType with the DejaVu faces: measuring, the coverage of a text
// as a mask the size of a canvas, and blending it straight onto a canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentCanvas.h"

namespace kivcontent {

// One DejaVu face (a file name such as "DejaVuSans-Bold.ttf") opened from the folders Debian and its relatives
// install it in. Texts are centred on (cx, cy) horizontally by their advances and vertically by their cap height;
// fAdvanceScale spaces the glyphs wider or closer without changing their shapes.
class CTextFace {
public:
  explicit CTextFace(const char* pszFile);
  ~CTextFace();
  CTextFace(const CTextFace&) = delete;
  CTextFace& operator=(const CTextFace&) = delete;

  bool IsOpen() const { return m_pFace != nullptr; }

  // The text's advance width at the pixel size; 0 when the face is missing or the size is refused.
  double Width(std::u32string_view sText, double fSize, double fAdvanceScale = 1.0);
  double Width(std::string_view sText, double fSize) { return Width(Widen(sText), fSize); }

  // Calls fPixel(x, y, coverage 0..255) for every pixel of every rendered glyph, unclipped: pixels where glyphs
  // overlap come once per glyph.
  void Trace(std::u32string_view sText, double cx, double cy, double fSize,
             const std::function<void(int, int, unsigned)>& fPixel, double fAdvanceScale = 1.0);

  // The text's coverage in a mask nWidth x nHeight (row by row), overlapping glyphs adding up to at most 1.
  std::vector<double> Mask(int nWidth, int nHeight, std::u32string_view sText, double cx, double cy, double fSize,
                           double fAdvanceScale = 1.0);

  // Blends every glyph pixel onto the canvas in one colour, overlaps blending twice.
  void Draw(CCanvas& canvas, std::u32string_view sText, double cx, double cy, double fSize, const Rgb& colour,
            double fAlpha = 1.0);
  void Draw(CCanvas& canvas, std::string_view sText, double cx, double cy, double fSize, const Rgb& colour,
            double fAlpha = 1.0) {
    Draw(canvas, Widen(sText), cx, cy, fSize, colour, fAlpha);
  }

  // The largest whole step down from fSize (not below 8) at which the text fits the width.
  double FitSize(std::u32string_view sText, double fSize, double fMaxWidth);
  double FitSize(std::string_view sText, double fSize, double fMaxWidth) {
    return FitSize(Widen(sText), fSize, fMaxWidth);
  }

  // Each byte of a narrow text is one character (Latin-1).
  static std::u32string Widen(std::string_view sText);

private:
  void* m_pLibrary = nullptr;  // FT_Library and FT_Face, kept out of the header so its users need no FreeType
  void* m_pFace = nullptr;
};

// The DejaVu bold face every module's labels use, opened once.
CTextFace& BoldFace();

}  // namespace kivcontent
