// One font's glyph engine: a FreeType face (or pre-rendered font data) sized, laid out, measured and drawn.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>

#include "Src/core/KivStringX.h"
#include "Src/graphics/KivFontData.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivText.h"

class CKivFontCustomCharHandler;
class CKivGlyphCache;
struct CKivGlyphMetrics;
struct CKivGlyphPaint;
class CKivLog;

// Layout flags of LayoutChars and MeasureLine.
inline constexpr uint32_t kKivLayoutInkBoxes = 0x1;      // vertical boxes from the glyph ink, not the font box
inline constexpr uint32_t kKivLayoutBearingBoxes = 0x2;  // horizontal boxes from the glyph bearings
inline constexpr uint32_t kKivLayoutHinting = 0x4;

// Glyph flags of DrawLine; each is tested as a whole mask.
inline constexpr uint32_t kKivGlyphBearingOrigin = 0x2;
inline constexpr uint32_t kKivGlyphHinting = 0x4;
inline constexpr uint32_t kKivGlyphAlignBottom = 0x8;
inline constexpr uint32_t kKivGlyphAlignTop = 0x16;
inline constexpr uint32_t kKivGlyphHardEdges = 0x32;

// The process's FreeType library; made by Kiv_InitFreeType and kept until the process ends.
extern FT_Library g_FreeTypeLibrary;
// False when FreeType cannot start.
bool Kiv_InitFreeType();

// The whole-pixel alignment shift of a 26.6 value: its fraction h (v mod 64, or 63 - (-v mod 64) for
// negative v) is added when below 32 and subtracted otherwise.
int32_t Kiv_Fraction26(int32_t nValue);
// The entry of the available fixed size whose y pixels-per-em is the largest not above the wanted one
// (the first of equals), or -1.
int32_t Kiv_ChooseFixedSize(const int32_t* pnYPPem, int32_t nCount, int32_t nWanted);

// The largest character size a face is set to, in 1/64 pixel: 1,024 pixels, above the tallest screen
// the game draws to (800 pixels), so no real text reaches it, while one glyph's coverage stays near a
// megabyte and renders in milliseconds. A larger size is refused with a log line.
inline constexpr int32_t kKivMaxCharSize = 1024 * 64;

// Pens (1/64 pixel) and line positions (pixels) stay within these; a text that would leave them fails.
inline constexpr int64_t kKivMaxPen26 = int64_t{1} << 30;
inline constexpr int32_t kKivMaxLineCoord = 1 << 23;

// Where DrawLine writes: any of the three, or none.
struct CKivGlyphTargets {
  plat::KitImage* m_pKitImage = nullptr;
  CKivImageBase* m_pImage = nullptr;
  CKivTex* m_pTex = nullptr;
};

// A measured line: pixel box of all glyphs and, in 1/64 pixel, the most common ink top and bottom.
struct CKivLineMeasure {
  int32_t m_nLeft = 0;
  int32_t m_nTop = 0;
  int32_t m_nRight = 0;
  int32_t m_nBottom = 0;
  int32_t m_nCommonTop = 0;
  int32_t m_nCommonBottom = 0;
};

class CKivFontFamily {
public:
  explicit CKivFontFamily(CKivLog* pLog = nullptr);
  ~CKivFontFamily();
  CKivFontFamily(const CKivFontFamily&) = delete;
  CKivFontFamily& operator=(const CKivFontFamily&) = delete;

  bool LoadFromFile(const char* pszPath, int32_t nFaceIndex, int32_t nGamma1000);
  // The bytes must stay valid while the face lives; font data is copied into the family's own objects.
  bool LoadFromMemory(int32_t nGamma1000, const uint8_t* pData, int32_t nLength, int32_t nFaceIndex,
                      const char* pszName, bool bAsFontData);
  bool LoadFontData(const char* pszName, const uint8_t* pData, int32_t nLength, int32_t nFaceIndex, int32_t nGamma1000);
  void Release();

  bool IsLoaded() const { return m_bFaceLoaded || m_pFontData != nullptr; }
  bool IsFontData() const { return m_pFontData != nullptr; }
  // Family and style names (empty text when unknown).
  const char* GetFamilyName() const;
  const char* GetStyleName() const;
  // Of the size last set, in 1/64 pixel.
  int32_t GetLineHeight() const;
  int32_t GetFontHeight() const;

  // Lays out nCount records (the last one may be the terminating record of code 0).
  bool LayoutChars(CKivText::CCharRecord* pRecords, int32_t nCount, int32_t nSizeX, int32_t nSizeY,
                   uint32_t uLayoutFlags, int32_t nSpacing);
  bool MeasureLine(const uint32_t* pChars, int32_t nCount, int32_t nSizeX, int32_t nSizeY, uint32_t uLayoutFlags,
                   int32_t nSpacing, CKivLineMeasure* pMeasure);
  // x and y are the line's left and top in pixels; pClip (inclusive) may be null.
  bool DrawLine(const CKivGlyphTargets& targets, const uint32_t* pChars, int32_t nCount, int32_t x, int32_t y,
                int32_t nSizeX, int32_t nSizeY, uint32_t uColor, int32_t nAlpha, uint32_t uGlyphFlags, int32_t nSpacing,
                const KivRect* pClip);

  void SetCustomCharHandler(CKivFontCustomCharHandler* pHandler) { m_pCharHandler = pHandler; }
  CKivFontCustomCharHandler* GetCustomCharHandler() const { return m_pCharHandler; }
  void SetLog(CKivLog* pLog) { m_pLog = pLog; }
  // Rendered glyphs are kept per face, size, hinting and sub-pixel offset; output is the same either way.
  void SetGlyphCacheEnabled(bool bEnabled);

  const uint8_t* GetGammaTable() const { return m_auGammaTable; }
  double GetGamma() const { return m_dGamma; }
  FT_Face GetFace() const { return m_pFace; }
  const CKivStringX& GetFileName() const { return m_sFileName; }
  const CKivStringX& GetSecondName() const { return m_sSecondName; }
  CKivFontData* GetFontData() const { return m_pFontData; }
  CKivFontData::CFontFamilySettingsVersion* GetSettingsVersion() const { return m_pSettingsVersion; }

private:
  bool BuildGammaTable(int32_t nGamma1000);
  bool OpenFace(const char* pszPath, const uint8_t* pData, int32_t nLength, int32_t nFaceIndex, int32_t nGamma1000);
  void LogFamilyLine() const;
  bool SetSize(int32_t nSizeX, int32_t nSizeY);
  // Metrics of one character in 1/64 pixel; false when it cannot be loaded (or, for font data, is missing).
  bool GetCharMetrics(uint32_t uChar, uint32_t uGlyphIndex, bool bHinted, CKivGlyphMetrics* pMetrics);
  uint32_t GetGlyphIndex(uint32_t uChar) const;
  int32_t GetKerningX(uint32_t uPrevChar, uint32_t uPrevGlyph, uint32_t uChar, uint32_t uGlyph, int32_t* pnKernY) const;
  int32_t Ascender() const;
  int32_t Descender() const;
  int32_t ScaledMinX() const;
  int32_t ScaledMaxX() const;
  bool LayoutOrMeasure(CKivText::CCharRecord* pRecords, const uint32_t* pChars, int32_t nCount, uint32_t uLayoutFlags,
                       int32_t nSpacing, CKivLineMeasure* pMeasure);
  // Applies the colour, alpha and skip flags the handler set in OnDrawChar, and clears them.
  void ReadHandlerFlags(CKivGlyphPaint* pPaint, bool* pbSkipDrawing);
  bool DrawFontDataLine(const CKivGlyphTargets& targets, const uint32_t* pChars, int32_t nCount, int32_t x, int32_t y,
                        int32_t nB0, int32_t nY26, uint32_t uColor, int32_t nAlpha, uint32_t uGlyphFlags,
                        int32_t nSpacing, const KivRect* pClip);

  bool m_bFaceLoaded = false;
  FT_Face m_pFace = nullptr;
  double m_dGamma = 1.0;
  uint8_t m_auGammaTable[256] = {};
  int32_t m_nFontDataFaceIndex = 0;
  CKivStringX m_sFileName;
  CKivStringX m_sSecondName;
  CKivFontData* m_pFontData = nullptr;
  CKivFontData::CFontFile* m_pFontFile = nullptr;
  CKivFontData::CFontFamilySettingsVersion* m_pSettingsVersion = nullptr;
  CKivFontData::CFontSize* m_pFontDataSize = nullptr;
  CKivLog* m_pLog = nullptr;
  CKivFontCustomCharHandler* m_pCharHandler = nullptr;
  // The size FreeType was last set to (0, 0: none yet).
  int32_t m_nSizeX = 0;
  int32_t m_nSizeY = 0;
  std::unique_ptr<CKivGlyphCache> m_pGlyphCache;
  bool m_bGlyphCacheEnabled = true;
};
