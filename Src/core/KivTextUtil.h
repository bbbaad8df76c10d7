// Text utilities: localised texts filled with variables, text layout and outline records, aspect-ratio fitting
// and the character translation table.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "Src/core/KivString.h"

class CKivInfo;
class CKivNamedVars;

// Room for a font name in a layout record, terminator included.
inline constexpr int32_t kKivTextLayoutFontNameSize = 64;
// Entries of the character translation table: one per 16-bit character.
inline constexpr int32_t kKivTranslationTableSize = 65536;

// How a caller describes the drawing of a text (sizes, colours and flags in the font list's units).
struct KivTextLayout {
  char m_szFontName[kKivTextLayoutFontNameSize];
  int32_t m_nSizeX;
  int32_t m_nSizeY;
  int32_t m_nColor;
  uint32_t m_uAlpha;  // 8-bit value
  int32_t m_nShadowOffsetX;
  int32_t m_nShadowOffsetY;
  int32_t m_nShadowColor;
  uint32_t m_uShadowAlpha;  // 8-bit value
  int32_t m_nFlags;
  int32_t m_nLineHeight;  // 0 lets the font list choose
  int32_t m_nSpacing;
};

// The engine's copy of a layout, with three values that no layout sets.
class CKivTextUtilsTextInfo : public CKivObject {
public:
  CKivTextUtilsTextInfo() = default;

  // Takes every field of the layout; the outline switch and the second alphas keep their values.
  void CopyFromLayout(const KivTextLayout& layout);

  CKivString m_sFontName;
  int32_t m_nSizeX = 0;
  int32_t m_nSizeY = 0;
  int32_t m_nColor = 0xFFFFFF;
  uint8_t m_uAlpha = 255;
  int32_t m_nShadowOffsetX = 0;
  int32_t m_nShadowOffsetY = 0;
  int32_t m_nShadowColor = 0;
  uint8_t m_uShadowAlpha = 255;
  int32_t m_nFlags = 0;
  int32_t m_nLineHeight = 0;
  int32_t m_nSpacing = 0;
  uint8_t m_uOutline = 0;
  uint8_t m_uAlpha2 = 255;
  uint8_t m_uShadowAlpha2 = 255;
};

// Outline settings for the text-to-image renderer, which gives each value its meaning.
struct KivTextOutlineOptions {
  KivTextOutlineOptions() { Init(); }

  // Every value to its default.
  void Init();
  // Every value but the last switch to its default.
  void InitKeepLastSwitch();

  double m_dWidth;
  int32_t m_nColor;
  uint8_t m_aAlphas[4];  // two alphas, then two bytes kept at 0xFF
  double m_dFactor;
  int32_t m_nFactor;
  int32_t m_nColor2;
  uint8_t m_uEnable;
  uint8_t m_uSwitch1;
  uint8_t m_uSwitch2;
  uint8_t m_uLastSwitch;
};

// The database that localised texts are looked up in (the game points it at g_StringTableInfo).
extern CKivInfo* g_pTextInfo;
// The character translation table (kKivTranslationTableSize entries), allocated by the game when its info
// asks for one; null otherwise.
extern uint16_t* g_pTranslationTable;

// The text of the key (type "string", key param "ID", value param "val"; the buffer's present text is the
// default) filled with the variables, written into the buffer as UTF-8, cut at a whole character to fit
// and always terminated. False when g_pTextInfo or g_pLocalizer is not set, or there is no text at all.
bool GetLocalizedTextFormatted(const char* pszKey, char* pBuffer, const CKivNamedVars* pVars, int32_t nBufferSize);
// The same for a given UTF-8 text, without the lookup.
bool FormatTextWithVars(const char* pszText, const CKivNamedVars* pVars, char* pBuffer, int32_t nBufferSize);

// The largest rectangle of that aspect (width / height) inside width x height, sides truncated. False for a
// side not above 0, an aspect of 0.01 or less or outside the limits, or a computed side of 1 or less.
bool FitAspectRatio(int32_t* pnOutWidth, int32_t* pnOutHeight, int32_t nWidth, int32_t nHeight, double dAspect,
                    double dMinAspect, double dMaxAspect);

// Reads lines "0xSSSS,0xTTTT" through g_RezWrapRezMgr into g_pTranslationTable (entry S becomes T). False
// without a name or a table, or for a missing or empty file.
bool LoadTranslationTable(const char* pszFileName);
