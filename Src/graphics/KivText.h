// The font list (g_TextFonts) and the text drawer: UTF-8 text laid out in a box and drawn into images and textures.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "Src/core/KivString.h"

namespace plat {
class KitImage;
}

class CKivFontFamily;
class CKivImageBase;
class CKivInfo;
class CKivLog;
class CKivRez;
class CKivTex;

// Flags of CKivText::Draw.
inline constexpr uint32_t kKivTextAlignTop = 0x1;
inline constexpr uint32_t kKivTextAlignBottom = 0x2;  // when 0x1 is clear; neither: centred
inline constexpr uint32_t kKivTextAlignLeft = 0x4;
inline constexpr uint32_t kKivTextAlignRight = 0x8;  // when 0x4 is clear; neither: centred
inline constexpr uint32_t kKivTextNoWordWrap = 0x10;
inline constexpr uint32_t kKivTextWrapOnChars = 0x20;
inline constexpr uint32_t kKivTextReturnBounds = 0x40;
inline constexpr uint32_t kKivTextUseHinting = 0x80;
inline constexpr uint32_t kKivTextAlignYMaxToPixel = 0x100;
inline constexpr uint32_t kKivTextAlignYMinToPixel = 0x200;
inline constexpr uint32_t kKivTextNoTrueYPos = 0x400;
inline constexpr uint32_t kKivTextClipToRect = 0x800;
inline constexpr uint32_t kKivTextNoTrueXPos = 0x1000;
inline constexpr uint32_t kKivTextNoAntiAlias = 0x2000;

// Font list defaults.
inline constexpr int32_t kKivTextDefaultGamma1000 = 3000;
inline constexpr int32_t kKivTextDefaultScale1000 = 1000;
// A scaled character size below half a pixel (1/64 units) is refused.
inline constexpr int32_t kKivTextMinCharSize = 32;
// Texts longer than this many bytes are refused before they are laid out.
inline constexpr int32_t kKivTextMaxBytes = 1 << 20;

// One font of the list.
class CKivTextFont : public CKivBaseListElem {
public:
  CKivTextFont() = default;
  ~CKivTextFont() override;
  CKivTextFont(const CKivTextFont&) = delete;
  CKivTextFont& operator=(const CKivTextFont&) = delete;

  CKivTextFont* GetNext() const { return static_cast<CKivTextFont*>(m_pNext); }

  CKivString m_sName;
  CKivFontFamily* m_pFamily = nullptr;  // owned
  uint8_t* m_pFileBytes = nullptr;      // owned (std::free); the face reads them while it lives
  bool m_bWrapOnChars = false;
  int32_t m_nScaleX = kKivTextDefaultScale1000;
  int32_t m_nScaleY = kKivTextDefaultScale1000;
  int32_t m_nCharSpaceAdj = 0;  // 1/64000 of the character size
  int32_t m_nLineSpaceAdj = 0;
};

class CKivText {
public:
  // One character of a text being laid out.
  class CCharRecord {
  public:
    uint32_t m_uChar = 0;
    int32_t m_nIndex = 0;
    int32_t m_nPenX = 0;  // 1/64 pixel
    int32_t m_nPenY = 0;
    // The glyph box in whole pixels relative to the text's origin; zero for characters below 32.
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nRight = 0;
    int32_t m_nBottom = 0;
    bool m_bBreakAfter = false;
    bool m_bCollapsed = false;  // a space swallowed at an automatic break
  };

  // One line of a Draw.
  class CLine : public CKivBaseListElem {
  public:
    ~CLine() override;
    CLine* GetNext() const { return static_cast<CLine*>(m_pNext); }

    uint32_t* m_pChars = nullptr;  // 0-terminated copy
    int32_t m_nCount = 0;
    // Relative to the pen position of its first character, in pixels.
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nRight = 0;
    int32_t m_nBottom = 0;
    int32_t m_nFirstRecord = 0;
    int32_t m_nLastRecord = 0;
  };

  CKivText() = default;
  ~CKivText();
  CKivText(const CKivText&) = delete;
  CKivText& operator=(const CKivText&) = delete;

  // Loads the fonts of type "font" of the info database (the default ones first), reading font files
  // through the source (null: from disk). False when already initialised.
  bool Init(CKivInfo* pInfo, CKivRez* pRez);
  // Deletes every font.
  void Term();
  // False only when the info database has no type "font".
  bool LoadFontsFromInfoFile(bool bLoadDefaultFonts);
  // A new font appended to the list, or null. A system font is looked up in the fonts folder and then in
  // the system's font folders; its file name must be a plain name.
  CKivTextFont* LoadFont(const char* pszFile, const char* pszName, bool bSystem, int32_t nFaceIndex, bool bWrapOnChars,
                         int32_t nGamma1000);
  // The first font whose name equals the given one ignoring case.
  CKivTextFont* FindFont(const char* pszName) const;

  // Lays a UTF-8 text out in the box and draws it into each target given (none: measures only).
  bool Draw(plat::KitImage* pKitImage, CKivImageBase* pImage, CKivTex* pTex, int32_t* pnLeft, int32_t* pnTop,
            int32_t* pnRight, int32_t* pnBottom, const char* pszFontName, int32_t nSizeX, int32_t nSizeY,
            uint32_t uColor, int32_t nAlpha, int32_t nShadowX, int32_t nShadowY, uint32_t uShadowColor,
            int32_t nShadowAlpha, int32_t nLineHeight, uint32_t uFlags, int32_t nSpacing, const char* pszText);
  // Draw with a kit image as the only target.
  bool DrawToKitImage(plat::KitImage* pKitImage, int32_t* pnLeft, int32_t* pnTop, int32_t* pnRight, int32_t* pnBottom,
                      const char* pszFontName, int32_t nSizeX, int32_t nSizeY, uint32_t uColor, int32_t nAlpha,
                      int32_t nShadowX, int32_t nShadowY, uint32_t uShadowColor, int32_t nShadowAlpha,
                      int32_t nLineHeight, uint32_t uFlags, int32_t nSpacing, const char* pszText);
  // Draw without a target.
  bool Measure(int32_t* pnLeft, int32_t* pnTop, int32_t* pnRight, int32_t* pnBottom, const char* pszFontName,
               int32_t nSizeX, int32_t nSizeY, int32_t nShadowX, int32_t nShadowY, int32_t nLineHeight, uint32_t uFlags,
               int32_t nSpacing, const char* pszText);
  // The same with the text of a key (type "text", key param "id", value "val"); false for a missing key.
  bool DrawTextByKey(plat::KitImage* pKitImage, int32_t* pnLeft, int32_t* pnTop, int32_t* pnRight, int32_t* pnBottom,
                     const char* pszFontName, int32_t nSizeX, int32_t nSizeY, uint32_t uColor, int32_t nAlpha,
                     int32_t nShadowX, int32_t nShadowY, uint32_t uShadowColor, int32_t nShadowAlpha,
                     int32_t nLineHeight, uint32_t uFlags, int32_t nSpacing, const char* pszKey);
  bool MeasureTextByKey(int32_t* pnLeft, int32_t* pnTop, int32_t* pnRight, int32_t* pnBottom, const char* pszFontName,
                        int32_t nSizeX, int32_t nSizeY, int32_t nShadowX, int32_t nShadowY, int32_t nLineHeight,
                        uint32_t uFlags, int32_t nSpacing, const char* pszKey);

  CKivTextFont* GetFirstFont() const { return static_cast<CKivTextFont*>(m_Fonts.m_pFirst); }
  CKivTextFont* GetDefaultFont() const { return m_pDefaultFont; }
  const CKivString& GetFontsFolder() const { return m_sFontsFolder; }
  // Where system fonts are looked for first (a folder of the content); Init sets "fonts/".
  void SetFontsFolder(const char* pszFolder) { m_sFontsFolder = CKivString(pszFolder); }
  bool IsInitialized() const { return m_bInitialized; }
  // Where font messages go; null until the first font load, which points it at the engine's second log.
  CKivLog* GetLog() const { return m_pLog; }
  void SetLog(CKivLog* pLog) { m_pLog = pLog; }

  // Results of the last Draw.
  int32_t m_nLastNumLines = 0;
  int32_t m_nLastLeft = 0;
  int32_t m_nLastTop = 0;
  int32_t m_nLastRight = 0;
  int32_t m_nLastBottom = 0;

private:
  // The text of the key, or null (noted as a lookup miss).
  const char* FindKeyText(const char* pszKey) const;
  void ResetResults();
  void DeleteFonts();

  CKivBaseList m_Fonts;
  CKivInfo* m_pInfo = nullptr;
  CKivRez* m_pRez = nullptr;
  CKivTextFont* m_pDefaultFont = nullptr;
  CKivString m_sFontsFolder;
  bool m_bInitialized = false;
  CKivLog* m_pLog = nullptr;
};

// The game's font list.
extern CKivText g_TextFonts;
// The font list that image scripts and text rendering use; null until the game's start-up sets it.
extern CKivText* g_pTextFonts;

// Converts UTF-8 to code points (0-terminated, into a new[] buffer the caller deletes). False for any
// illegal sequence: a lead byte outside 0x00-0x7F and 0xC2-0xF4, a continuation byte outside 0x80-0xBF,
// an overlong three- or four-byte form, a value past U+10FFFF, or a sequence cut by the end of the text.
bool Kiv_TextDecodeUtf8(const char* pszText, uint32_t** ppChars, int32_t* pnCount);
