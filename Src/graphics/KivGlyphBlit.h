// Writing glyph coverage through a gamma table into kit images, engine images and textures.
#pragma once

#include <cstdint>

#include "Src/graphics/KivTex.h"

struct CKivGlyphTargets;

// How one glyph is painted.
struct CKivGlyphPaint {
  uint32_t m_uColor = 0;  // red in bits 0-7, green 8-15, blue 16-23
  int32_t m_nAlpha = 255;
  const uint8_t* m_pGammaTable = nullptr;  // 256 entries
  bool m_bHardEdges = false;
  const KivRect* m_pClip = nullptr;  // inclusive; null: unbounded
};

// Paints a coverage bitmap (rows of nPitch bytes) with its top-left pixel at (nLeft, nTop) into every
// target given. Each target is bounds-checked; a texture that cannot be locked is skipped.
void Kiv_GlyphBlit(const CKivGlyphTargets& targets, const uint8_t* pCoverage, int32_t nWidth, int32_t nRows,
                   int32_t nPitch, int32_t nLeft, int32_t nTop, const CKivGlyphPaint& paint);
