// Glyphs loaded and rendered through FreeType, kept per face, size, hinting and sub-pixel offset.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <unordered_map>
#include <vector>

// One rendered glyph: 8-bit coverage rows (pitch = width) placed relative to the whole-pixel origin it was
// rendered at (left column, top row counted upwards, as FreeType gives them).
struct CKivGlyphBitmap {
  std::vector<uint8_t> m_Coverage;
  int32_t m_nWidth = 0;
  int32_t m_nRows = 0;
  int32_t m_nLeft = 0;
  int32_t m_nTop = 0;
};

// The metrics of one glyph at one size in 1/64 pixel.
struct CKivGlyphMetrics {
  int32_t m_nBearingX = 0;
  int32_t m_nBearingY = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nAdvanceX = 0;
};

// Output never depends on whether an entry came from the cache: a glyph is rendered at the fraction of its
// origin only, and moving an outline by whole pixels moves its bitmap by exactly as many pixels.
class CKivGlyphCache {
public:
  // The entries kept before the cache starts over.
  static constexpr size_t kMaxEntries = 8192;

  // The metrics of a glyph at the face's current size; false when FreeType cannot load it.
  bool GetMetrics(FT_Face pFace, uint32_t uGlyph, int32_t nSizeX, int32_t nSizeY, bool bHinted, bool bUseCache,
                  CKivGlyphMetrics* pMetrics);
  // The glyph rendered with its origin at (nFracX, nFracY) / 64 pixel (each 0..63, y upwards); null when it
  // cannot be loaded or rendered. The answer stays valid until the next call.
  const CKivGlyphBitmap* Render(FT_Face pFace, uint32_t uGlyph, int32_t nSizeX, int32_t nSizeY, bool bHinted,
                                int32_t nFracX, int32_t nFracY, bool bUseCache);
  void Clear();

private:
  struct CKey {
    uint32_t m_uGlyph;
    int32_t m_nSizeX;
    int32_t m_nSizeY;
    uint32_t m_uVariant;  // hinting and fractions
    bool operator==(const CKey&) const = default;
  };
  struct CKeyHash {
    size_t operator()(const CKey& key) const;
  };

  std::unordered_map<CKey, CKivGlyphMetrics, CKeyHash> m_Metrics;
  std::unordered_map<CKey, CKivGlyphBitmap, CKeyHash> m_Bitmaps;
  CKivGlyphBitmap m_Scratch;
};
