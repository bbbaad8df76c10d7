// Glyph loading and rendering through FreeType, with the cache of metrics and coverage bitmaps.
#include "Src/graphics/KivGlyphCache.h"

#include FT_BITMAP_H

#include <cstring>

#include "Src/graphics/KivFontFamily.h"

namespace {

// The same choice is stored as bit 0 of the cache key's variant, so hinted and unhinted glyphs
// never share an entry.
FT_Int32 LoadFlags(bool bHinted) {
  return bHinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING;
}

// Copies the slot's bitmap as 8-bit coverage; false for a bitmap of fewer than two levels.
bool CopyCoverage(FT_GlyphSlot pSlot, CKivGlyphBitmap* pOut) {
  const FT_Bitmap* pSource = &pSlot->bitmap;
  FT_Bitmap converted;
  FT_Bitmap_Init(&converted);
  int nLevels = 256;
  // Non-gray bitmaps, such as mono ones, are converted to 8 bits per pixel with alignment 1. When
  // conversion fails, the partly filled bitmap is released before returning.
  if (pSource->pixel_mode != FT_PIXEL_MODE_GRAY) {
    if (FT_Bitmap_Convert(g_FreeTypeLibrary, pSource, &converted, 1) != 0) {
      FT_Bitmap_Done(g_FreeTypeLibrary, &converted);
      return false;
    }
    pSource = &converted;
    nLevels = converted.num_grays;
  } else {
    nLevels = pSource->num_grays;
  }
  bool bOk = nLevels >= 2;
  if (bOk) {
    pOut->m_nWidth = static_cast<int32_t>(pSource->width);
    pOut->m_nRows = static_cast<int32_t>(pSource->rows);
    pOut->m_Coverage.resize(static_cast<size_t>(pOut->m_nWidth) * static_cast<size_t>(pOut->m_nRows));
    // Stretches the levels to 0..255. With 2 levels the scale is 255, so 0 and 1 become 0 and 255.
    // With 5 levels the scale is 63, so 4 becomes 252. With 256 levels the values are kept as they
    // are, and any product above 255 is clamped.
    const int nScale = nLevels < 256 ? 255 / (nLevels - 1) : 1;
    for (int32_t nRow = 0; nRow < pOut->m_nRows; ++nRow) {
      const uint8_t* pSrc = pSource->buffer + static_cast<ptrdiff_t>(nRow) * pSource->pitch;
      // The destination pitch is the width, whatever pitch the source rows had.
      uint8_t* pDest = pOut->m_Coverage.data() + static_cast<size_t>(nRow) * static_cast<size_t>(pOut->m_nWidth);
      for (int32_t x = 0; x < pOut->m_nWidth; ++x) {
        const int nValue = pSrc[x] * nScale;
        pDest[x] = static_cast<uint8_t>(nValue > 255 ? 255 : nValue);
      }
    }
  }
  // Runs on both paths. On the gray path, converted is still the empty bitmap set by
  // FT_Bitmap_Init.
  FT_Bitmap_Done(g_FreeTypeLibrary, &converted);
  return bOk;
}

bool RenderSlot(FT_Face pFace, uint32_t uGlyph, bool bHinted, int32_t nFracX, int32_t nFracY, CKivGlyphBitmap* pOut) {
  // The fraction is a translation in FreeType's 26.6 units, so 32 is half a pixel. The transform
  // is reset right after loading, so later loads, including GetMetrics, see none.
  FT_Vector delta{nFracX, nFracY};
  FT_Set_Transform(pFace, nullptr, &delta);
  const FT_Error nError = FT_Load_Glyph(pFace, uGlyph, LoadFlags(bHinted));
  FT_Set_Transform(pFace, nullptr, nullptr);
  if (nError != 0)
    return false;
  FT_GlyphSlot pSlot = pFace->glyph;
  *pOut = CKivGlyphBitmap();
  if (pSlot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (FT_Render_Glyph(pSlot, FT_RENDER_MODE_NORMAL) != 0)
      return false;
  } else if (pSlot->format != FT_GLYPH_FORMAT_BITMAP) {
    return true;  // other formats draw nothing
  }
  pOut->m_nLeft = pSlot->bitmap_left;
  pOut->m_nTop = pSlot->bitmap_top;
  return CopyCoverage(pSlot, pOut);
}

}  // namespace

// Each field is folded in by multiplying by 1000003 and xoring, and the high bits are folded down
// at the end.
size_t CKivGlyphCache::CKeyHash::operator()(const CKey& key) const {
  uint64_t n = key.m_uGlyph;
  n = n * 1000003u ^ static_cast<uint32_t>(key.m_nSizeX);
  n = n * 1000003u ^ static_cast<uint32_t>(key.m_nSizeY);
  n = n * 1000003u ^ key.m_uVariant;
  return static_cast<size_t>(n ^ (n >> 29));
}

bool CKivGlyphCache::GetMetrics(FT_Face pFace, uint32_t uGlyph, int32_t nSizeX, int32_t nSizeY, bool bHinted,
                                bool bUseCache, CKivGlyphMetrics* pMetrics) {
  // Only hinting goes into this key's variant. nSizeX and nSizeY come from the caller, so a cached
  // entry is right only if they match the face's current size.
  const CKey key{uGlyph, nSizeX, nSizeY, bHinted ? 1u : 0u};
  if (bUseCache) {
    auto it = m_Metrics.find(key);
    if (it != m_Metrics.end()) {
      *pMetrics = it->second;
      return true;
    }
  }
  // Clears any transform left on the face, so the metrics are untranslated.
  FT_Set_Transform(pFace, nullptr, nullptr);
  if (FT_Load_Glyph(pFace, uGlyph, LoadFlags(bHinted)) != 0)
    return false;
  const FT_Glyph_Metrics& metrics = pFace->glyph->metrics;
  pMetrics->m_nBearingX = static_cast<int32_t>(metrics.horiBearingX);
  pMetrics->m_nBearingY = static_cast<int32_t>(metrics.horiBearingY);
  pMetrics->m_nWidth = static_cast<int32_t>(metrics.width);
  pMetrics->m_nHeight = static_cast<int32_t>(metrics.height);
  pMetrics->m_nAdvanceX = static_cast<int32_t>(pFace->glyph->advance.x);
  if (bUseCache) {
    // A full map is emptied entirely rather than losing one entry.
    if (m_Metrics.size() >= kMaxEntries)
      m_Metrics.clear();
    m_Metrics.emplace(key, *pMetrics);
  }
  return true;
}

const CKivGlyphBitmap* CKivGlyphCache::Render(FT_Face pFace, uint32_t uGlyph, int32_t nSizeX, int32_t nSizeY,
                                              bool bHinted, int32_t nFracX, int32_t nFracY, bool bUseCache) {
  // Uncached renders go into m_Scratch, which the next uncached render overwrites.
  if (!bUseCache)
    return RenderSlot(pFace, uGlyph, bHinted, nFracX, nFracY, &m_Scratch) ? &m_Scratch : nullptr;
  // The variant holds hinting in bit 0, the x fraction in bits 1-6 and the y fraction in bits
  // 7-12. Masking with 63 means nFracX 70 is keyed as 6 while still being rendered at 70.
  const CKey key{
      uGlyph, nSizeX, nSizeY,
      (bHinted ? 1u : 0u) | static_cast<uint32_t>(nFracX & 63) << 1 | static_cast<uint32_t>(nFracY & 63) << 7};
  auto it = m_Bitmaps.find(key);
  if (it != m_Bitmaps.end())
    return &it->second;
  CKivGlyphBitmap bitmap;
  if (!RenderSlot(pFace, uGlyph, bHinted, nFracX, nFracY, &bitmap))
    return nullptr;
  // Clearing the map destroys every bitmap returned earlier from it. Insertions alone leave
  // earlier entries in place, since unordered_map keeps element references across rehashing.
  if (m_Bitmaps.size() >= kMaxEntries)
    m_Bitmaps.clear();
  return &m_Bitmaps.emplace(key, std::move(bitmap)).first->second;
}

// m_Scratch is left as it is.
void CKivGlyphCache::Clear() {
  m_Metrics.clear();
  m_Bitmaps.clear();
}
