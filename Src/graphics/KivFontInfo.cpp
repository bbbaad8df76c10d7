// Metrics records of pre-rendered fonts: class names and the kerning search.
#include "Src/graphics/KivFontInfo.h"

#include "Src/core/KivClassNames.h"

// Each GetClassName hands its own class-name constant to Kiv_BuildClassName, so the nested types
// report their own names rather than the name of the class around them.
const CKivString* CKivFontFaceInfo::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontFaceInfo);
}

const CKivString* CKivFontFaceInfo::CKivFaceAvailableSizes::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontFaceInfo_CKivFaceAvailableSizes);
}

const CKivString* CKivFontCharGlyphInfo::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontCharGlyphInfo);
}

const CKivString* CKivFontCharGlyphInfo::CKerningInfo::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontCharGlyphInfo_CKerningInfo);
}

// Scans the pairs in stored order, so with duplicate left characters the first pair wins. The
// stored int32 is compared as uint32, so a negative m_nLeftChar can only match a code of
// 0x80000000 or above.
const CKivFontCharGlyphInfo::CKerningInfo* CKivFontCharGlyphInfo::FindKerning(uint32_t uLeftChar) const {
  for (const CKerningInfo& pair : m_Kerning) {
    if (static_cast<uint32_t>(pair.m_nLeftChar) == uLeftChar)
      return &pair;
  }
  return nullptr;
}
