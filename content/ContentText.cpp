/*
 * Opens one font file through FreeType and draws text with it. The constructor sets up the library
 * and tries each folder in turn until a face opens. Width adds up glyph advances. Trace renders
 * each glyph and reports its pixels through a callback; Mask adds those pixels into a buffer, and
 * Draw blends them onto a canvas. FitSize shrinks the size by whole pixels until Width fits. If no
 * face opened, every width is 0 and every draw does nothing. BoldFace keeps one shared instance,
 * created on its first call.
 */
#include "content/ContentText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace kivcontent {
namespace {

// Folders the DejaVu faces are installed in on Debian and its relatives.
const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                                    "/usr/share/fonts/dejavu/"};

FT_Face AsFace(void* p) {
  return static_cast<FT_Face>(p);
}

}  // namespace

CTextFace::CTextFace(const char* pszFile) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0)
    return;
  // The library is kept even if no face opens, so the destructor can free it.
  m_pLibrary = library;
  for (const char* pszFolder : kFontFolders) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, (std::string(pszFolder) + pszFile).c_str(), 0, &face) == 0) {
      m_pFace = face;
      return;
    }
  }
}

CTextFace::~CTextFace() {
  if (m_pFace != nullptr)
    FT_Done_Face(AsFace(m_pFace));
  if (m_pLibrary != nullptr)
    FT_Done_FreeType(static_cast<FT_Library>(m_pLibrary));
}

double CTextFace::Width(std::u32string_view sText, double fSize, double fAdvanceScale) {
  const FT_Face face = AsFace(m_pFace);
  // The size is rounded to whole pixels (13.6 → 14), the same way as in Trace, so measuring and
  // drawing agree.
  if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(fSize))) != 0)
    return 0;
  double fWidth = 0;
  for (char32_t c : sText)
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
      fWidth += face->glyph->advance.x / 64.0 * fAdvanceScale;
  return fWidth;
}

void CTextFace::Trace(std::u32string_view sText, double cx, double cy, double fSize,
                      const std::function<void(int, int, unsigned)>& fPixel, double fAdvanceScale) {
  const FT_Face face = AsFace(m_pFace);
  if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(fSize))) != 0)
    return;
  // The pen starts half the measured width to the left of cx. Width sets the same pixel size
  // again.
  double fPen = cx - Width(sText, fSize, fAdvanceScale) / 2;
  // The baseline sits 0.36 × size below cy; for size 30 it is 10.8 pixels down, which centres
  // capitals roughly on cy.
  const double fBaseline = cy + fSize * 0.36;
  for (char32_t c : sText) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
      continue;
    const FT_GlyphSlot pGlyph = face->glyph;
    const FT_Bitmap& bitmap = pGlyph->bitmap;
    const int x0 = int(std::lround(fPen)) + pGlyph->bitmap_left;
    const int y0 = int(std::lround(fBaseline)) - pGlyph->bitmap_top;
    for (unsigned int row = 0; row < bitmap.rows; ++row)
      for (unsigned int col = 0; col < bitmap.width; ++col)
        fPixel(x0 + int(col), y0 + int(row), bitmap.buffer[row * bitmap.pitch + col]);
    fPen += pGlyph->advance.x / 64.0 * fAdvanceScale;
  }
}

std::vector<double> CTextFace::Mask(int nWidth, int nHeight, std::u32string_view sText, double cx, double cy,
                                    double fSize, double fAdvanceScale) {
  std::vector<double> mask(size_t(nWidth) * nHeight, 0.0);
  Trace(
      sText, cx, cy, fSize,
      [&](int x, int y, unsigned uCover) {
        if (x < 0 || y < 0 || x >= nWidth || y >= nHeight)
          return;
        double& fCell = mask[size_t(y) * nWidth + x];
        // Overlapping glyphs add their coverage, clamped at 1 per cell.
        fCell = std::min(1.0, fCell + uCover / 255.0);
      },
      fAdvanceScale);
  return mask;
}

void CTextFace::Draw(CCanvas& canvas, std::u32string_view sText, double cx, double cy, double fSize, const Rgb& colour,
                     double fAlpha) {
  Trace(sText, cx, cy, fSize,
        [&](int x, int y, unsigned uCover) { canvas.Blend(x, y, colour, fAlpha * uCover / 255.0); });
}

double CTextFace::FitSize(std::u32string_view sText, double fSize, double fMaxWidth) {
  // The size drops one pixel at a time and stops at 8 even if the text is still too wide. A start
  // of 8 or less comes back unchanged.
  while (fSize > 8 && Width(sText, fSize) > fMaxWidth)
    fSize -= 1;
  return fSize;
}

std::u32string CTextFace::Widen(std::string_view sText) {
  std::u32string s;
  s.reserve(sText.size());
  // Each byte becomes a code point from 0 to 255, so a UTF-8 sequence comes out as one character
  // per byte.
  for (unsigned char c : sText)
    s.push_back(c);
  return s;
}

CTextFace& BoldFace() {
  // A function-local static: it is built on the first call and lives until the program exits.
  static CTextFace face("DejaVuSans-Bold.ttf");
  return face;
}

}  // namespace kivcontent
