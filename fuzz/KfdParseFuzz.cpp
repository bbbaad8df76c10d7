// Fuzz harness: any bytes read as a font data file, and a loaded file laid out and drawn with its bitmaps.
#include <cstddef>
#include <cstdint>

#include "Src/graphics/KivFontData.h"
#include "Src/graphics/KivFontFamily.h"
#include "Src/graphics/KivImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // Inputs are capped at 1 MiB.
  if (nSize > (1u << 20))
    return 0;
  CKivFontData data;
  if (!data.LoadFromMemory(pData, static_cast<uint32_t>(nSize)))
    return 0;
  CKivFontFamily family;
  // The family is loaded from the same bytes only after they have loaded as raw font data.
  if (!family.LoadFromMemory(3000, pData, static_cast<int32_t>(nSize), 0, "any", true))
    return 0;
  // Repeated letters, a space and a character outside ASCII. Only six records get characters, yet
  // all seven are laid out, so the last keeps its default.
  const uint32_t chars[] = {'A', 'B', ' ', 'A', 0x20AC, 'B'};
  CKivText::CCharRecord records[7];
  for (int i = 0; i < 6; ++i)
    records[i].m_uChar = chars[i];
  family.LayoutChars(records, 7, 0, 0, kKivLayoutBearingBoxes, 0);
  CKivImageGray8Generic gray(64, 32, true);
  CKivImageRGBA32Generic rgba(64, 32);
  // Each flag set draws into both images; the second call starts at x -5, partly left of the
  // 64-pixel width.
  for (uint32_t uFlags : {kKivGlyphBearingOrigin, kKivGlyphHardEdges | kKivGlyphAlignTop}) {
    CKivGlyphTargets targets;
    targets.m_pImage = &gray;
    family.DrawLine(targets, chars, 6, 3, 2, 0, 0, 0xFFFFFF, 200, uFlags, 0, nullptr);
    targets.m_pImage = &rgba;
    family.DrawLine(targets, chars, 6, -5, 20, 0, 0, 0x00FF00, 255, uFlags, 64, nullptr);
  }
  return 0;
}
