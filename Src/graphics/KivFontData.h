// Font data files (.kfd): one font pre-rendered at one size, read from memory into files, versions, sizes and
// characters.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivObject.h"
#include "Src/core/KivStringX.h"
#include "Src/graphics/KivFontInfo.h"

class CKivLog;

// Limits of the reader: a hostile file can ask for no more than these.
inline constexpr int32_t kKivFontDataMaxChars = 0x110000;        // one record per Unicode code point
inline constexpr int32_t kKivFontDataMaxKerningPairs = 0x10000;  // pairs of one character (XML part)
inline constexpr int32_t kKivFontDataMaxAvailableSizes = 1024;   // fixed sizes of one face (XML part)
// Glyph metrics, kerning and face metrics (1/64 pixel or font units) stay within this magnitude, and
// pixels per em and units per em within 0 .. kKivFontDataMaxPPem; layout arithmetic never overflows.
inline constexpr int32_t kKivFontDataMaxMetric = 1 << 20;
inline constexpr int32_t kKivFontDataMaxPPem = 0xFFFF;
// The number line needs at least this many bytes after its ':'.
inline constexpr uint32_t kKivFontDataMinNumberLineBytes = 114;
inline constexpr int kKivFontDataHeaderNumbers = 12;
// Size in bytes of a binary glyph record without its kerning pairs, and of one pair.
inline constexpr uint32_t kKivFontDataRecordBytes = 116;
inline constexpr uint32_t kKivFontDataKerningPairBytes = 12;

class CKivFontData : public CKivObject {
public:
  class CFontSize;
  class CFontFamilySettingsVersion;
  class CFontFile;

  // The text line and the twelve numbers of the header, as read.
  class CHeaderInfo : public CKivObject {
  public:
    const CKivString* GetClassName() const override;

    CKivStringX m_sTextLine;
    uint32_t m_auNumbers[kKivFontDataHeaderNumbers] = {};
  };

  // A range of code points, first and last included.
  class CCharRange : public CKivObject {
  public:
    CCharRange(uint32_t uFirst, uint32_t uLast) : m_uFirst(uFirst), m_uLast(uLast) {}
    const CKivString* GetClassName() const override;
    // By first character, then by last character.
    int32_t Compare(const CKivObject* pOther) const override;

    uint32_t m_uFirst;
    uint32_t m_uLast;
  };

  // Ranges kept in order.
  class CCharRangeSet : public CKivCollectionListSorted {
  public:
    const CKivString* GetClassName() const override;
    // Appends a new range in order; false when out of memory.
    bool AddRange(uint32_t uFirst, uint32_t uLast);
  };

  class CFontChar : public CKivObject {
  public:
    const CKivString* GetClassName() const override;

    uint32_t m_uImagePosInBlock = 0;
    CKivFontCharGlyphInfo m_GlyphInfo;
    CFontSize* m_pSize = nullptr;
    const CCharRangeSet* m_pCharRanges = nullptr;
  };

  class CFontSize : public CKivObject {
  public:
    const CKivString* GetClassName() const override;
    // The first character of that code point; null when none.
    CFontChar* FindChar(uint32_t uChar) const;

    int32_t m_nSizeX = 0;  // the requested character size, 1/64 pixel
    int32_t m_nSizeY = 0;
    CKivFontFaceInfo m_FaceInfo;
    CKivCollectionList m_Chars;  // of CFontChar, owned
    CFontFamilySettingsVersion* m_pVersion = nullptr;
  };

  // One rendering of a font file.
  class CFontFamilySettingsVersion : public CKivObject {
  public:
    const CKivString* GetClassName() const override;
    CFontSize* GetFirstSize() const;

    uint32_t m_uFlags = 0;
    uint32_t m_uFlagsMask = 0;
    int32_t m_nGamma1000 = 3000;
    bool m_bIgnoreGammaCompare = true;
    int32_t m_nFontFaceIndex = 0;
    bool m_bIgnoreFontFaceIndexCompare = false;
    CKivStringX m_sFontInternalFamilyName;
    CKivStringX m_sFontInternalStyleName;
    bool m_bIgnoreFontInternalFamilyNameCompare = true;
    bool m_bIgnoreFontInternalStyleNameCompare = true;
    CKivCollectionList m_Sizes;  // of CFontSize, owned
    CFontFile* m_pFontFile = nullptr;
  };

  class CFontFile : public CKivObject {
  public:
    const CKivString* GetClassName() const override;
    CFontFamilySettingsVersion* GetFirstVersion() const;

    CKivStringX m_sFontFileName;
    CKivStringX m_sFontUserName;
    CKivCollectionList m_Versions;  // of CFontFamilySettingsVersion, owned
    CKivFontData* m_pFontData = nullptr;
  };

  CKivFontData() = default;
  ~CKivFontData() override;
  CKivFontData(const CKivFontData&) = delete;
  CKivFontData& operator=(const CKivFontData&) = delete;
  const CKivString* GetClassName() const override;

  // Fills the object from a file image. False, with the object emptied, for anything malformed: a missing
  // or short header, sizes past the end of the data, XML that does not parse or lacks its required
  // elements, bitmaps outside the image block, or anything but one file with one version of one size.
  // The reason goes to pLog when one is given.
  bool LoadFromMemory(const uint8_t* pData, uint32_t nLength, CKivLog* pLog = nullptr);
  // Frees the image block and empties every list.
  void Clear();

  CFontFile* GetFirstFontFile() const;
  // The size drawing uses: the first file's first version's first size; null when missing.
  CFontSize* GetFirstSize() const;
  // The first file whose FontFileName equals the name ignoring case.
  CFontFile* FindFontFile(const char* pszName) const;
  // The first version with no masked flag set whose gamma and face index match (unless told to ignore
  // them) and whose name comparisons are both ignored; else the first version. The chosen version's name
  // comparisons are then marked ignored.
  static CFontFamilySettingsVersion* ChooseSettingsVersion(CFontFile* pFile, int32_t nGamma1000, int32_t nFaceIndex);

  CHeaderInfo m_Header;
  uint8_t* m_pImageBlock = nullptr;
  uint32_t m_nImageBlockSize = 0;
  bool m_bBinaryGlyphs = false;
  CKivCollectionList m_FontFiles;  // of CFontFile, owned
};

// Holds the one range 32 ... 127; every character read from binary glyph records refers to it.
extern CKivFontData::CCharRangeSet g_DefaultCharRangeSet;
