// Font data files (.kfd): the bounds-checked reader of the header, the XML part, the image block and the glyph records.
#include "Src/graphics/KivFontData.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstring>
#include <new>
#include <string_view>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivString.h"

using tinyxml2::XMLElement;

// The one set of character ranges that every character read from binary records points at through
// m_pCharRanges; DefaultCharRanges fills it on first use.
CKivFontData::CCharRangeSet g_DefaultCharRangeSet;

namespace {

// The printable ASCII range every character read from binary glyph records belongs to.
constexpr uint32_t kDefaultRangeFirst = 32;
constexpr uint32_t kDefaultRangeLast = 127;

// Builds the default set before the first load needs it; static construction of this file's global list
// is not relied on, only its constant-initialised empty state.
const CKivFontData::CCharRangeSet* DefaultCharRanges() {
  // Only an empty set gets the range, so repeat calls return the same single-range set instead of
  // adding the range again.
  if (g_DefaultCharRangeSet.GetCount() == 0)
    g_DefaultCharRangeSet.AddRange(kDefaultRangeFirst, kDefaultRangeLast);
  return &g_DefaultCharRangeSet;
}

// Hands a new heap object to a list that then holds its only reference.
template <class T>
T* AppendOwned(CKivCollectionList& list) {
  // The nothrow form of new turns an allocation failure into a null result, which every caller
  // reports as a failed read.
  T* pObject = new (std::nothrow) T();
  if (pObject == nullptr)
    return nullptr;
  pObject->SetHeapOwned(true);
  // If the list cannot take the object, releasing the creation reference is the only cleanup
  // needed, and null reports the failure.
  if (!list.AddTail(pObject)) {
    pObject->Release();
    return nullptr;
  }
  // Once the list holds the object, the creation reference is dropped, so the returned pointer
  // stays valid only while the list keeps the entry.
  pObject->Release();
  return pObject;
}

template <class T>
T* FirstOf(const CKivCollectionList& list) {
  // The cast assumes every entry is a T; each list here is filled through AppendOwned with a
  // single type.
  return static_cast<T*>(list.GetHead());
}

// --- attribute values ---

bool ParseDecimal(const char* psz, int64_t* pnOut) {
  // Leading spaces and tabs are skipped and one sign is taken. Parsing stops at the first
  // non-digit, so "  -42px" yields -42 and true, while "px" or "-" yields false and leaves the
  // output untouched.
  while (*psz == ' ' || *psz == '\t')
    ++psz;
  bool bNegative = false;
  if (*psz == '-' || *psz == '+')
    bNegative = *psz++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*psz)))
    return false;
  int64_t nValue = 0;
  // Once the value reaches 2^40, later digits are still consumed but no longer added. A
  // fourteen-digit number therefore stays far above 32 bits without overflowing 64, and ReadInt
  // then clamps it to INT32_MAX.
  for (; std::isdigit(static_cast<unsigned char>(*psz)); ++psz) {
    // Saturate well past the 32-bit range; the callers clamp.
    if (nValue < (int64_t{1} << 40))
      nValue = nValue * 10 + (*psz - '0');
  }
  *pnOut = bNegative ? -nValue : nValue;
  return true;
}

// A missing or non-numeric attribute leaves nOut as it was, so callers preset defaults. Values
// beyond the 32-bit range are clamped, so "-3000000000" becomes INT32_MIN.
void ReadInt(const XMLElement* pElem, const char* pszName, int32_t& nOut) {
  const char* pszValue = pElem->Attribute(pszName);
  int64_t nValue = 0;
  if (pszValue == nullptr || !ParseDecimal(pszValue, &nValue))
    return;
  if (nValue > INT32_MAX)
    nValue = INT32_MAX;
  if (nValue < INT32_MIN)
    nValue = INT32_MIN;
  nOut = static_cast<int32_t>(nValue);
}

void ReadUInt(const XMLElement* pElem, const char* pszName, uint32_t& uOut) {
  const char* pszValue = pElem->Attribute(pszName);
  int64_t nValue = 0;
  if (pszValue == nullptr || !ParseDecimal(pszValue, &nValue))
    return;
  // Negative values read as 0 and values over the 32-bit range read as UINT32_MAX, so "-5" gives 0
  // and "5000000000" gives 4294967295.
  uOut = static_cast<uint32_t>(nValue < 0 ? 0 : (nValue > UINT32_MAX ? UINT32_MAX : nValue));
}

bool EqualsNoCase(const char* psz, const char* pszWord) {
  return strcasecmp(psz, pszWord) == 0;
}

// Case is ignored, so "TRUE", "Yes" and "1" set true. Any other text, such as "maybe" or "2",
// leaves bOut unchanged.
void ReadBool(const XMLElement* pElem, const char* pszName, bool& bOut) {
  const char* pszValue = pElem->Attribute(pszName);
  if (pszValue == nullptr)
    return;
  if (EqualsNoCase(pszValue, "true") || EqualsNoCase(pszValue, "yes") || EqualsNoCase(pszValue, "1"))
    bOut = true;
  else if (EqualsNoCase(pszValue, "false") || EqualsNoCase(pszValue, "no") || EqualsNoCase(pszValue, "0"))
    bOut = false;
}

// Only a present attribute replaces the string; an absent one keeps whatever sOut held.
void ReadText(const XMLElement* pElem, const char* pszName, CKivStringX& sOut) {
  if (const char* pszValue = pElem->Attribute(pszName))
    sOut.Set(pszValue);
}

// --- the XML part ---

struct CFaceInfoField {
  const char* m_pszName;
  int32_t CKivFontFaceInfo::*m_pMember;
};

// Each entry pairs an attribute name with the int member it fills, so ReadFaceInfo can read them
// all in one loop. A face element that lacks an attribute keeps that member's default.
constexpr CFaceInfoField kFaceInfoFields[] = {
    {"SizeMetricsAscender", &CKivFontFaceInfo::m_nSizeMetricsAscender},
    {"SizeMetricsDescender", &CKivFontFaceInfo::m_nSizeMetricsDescender},
    {"SizeMetricsHeight", &CKivFontFaceInfo::m_nSizeMetricsHeight},
    {"SizeMetricsMaxAdvance", &CKivFontFaceInfo::m_nSizeMetricsMaxAdvance},
    {"FaceSizeMetricsXScale", &CKivFontFaceInfo::m_nFaceSizeMetricsXScale},
    {"FaceSizeMetricsYScale", &CKivFontFaceInfo::m_nFaceSizeMetricsYScale},
    {"FaceSizeMetricsYPPem", &CKivFontFaceInfo::m_nFaceSizeMetricsYPPem},
    {"FaceSizeMetricsXPPem", &CKivFontFaceInfo::m_nFaceSizeMetricsXPPem},
    {"BBoxXMin", &CKivFontFaceInfo::m_nBBoxXMin},
    {"BBoxYMin", &CKivFontFaceInfo::m_nBBoxYMin},
    {"BBoxXMax", &CKivFontFaceInfo::m_nBBoxXMax},
    {"BBoxYMax", &CKivFontFaceInfo::m_nBBoxYMax},
    {"FaceFlags", &CKivFontFaceInfo::m_nFaceFlags},
    {"NumFixedSizes", &CKivFontFaceInfo::m_nNumFixedSizes},
    {"Ascender", &CKivFontFaceInfo::m_nAscender},
    {"Descender", &CKivFontFaceInfo::m_nDescender},
    {"AutoHint", &CKivFontFaceInfo::m_nAutoHint},
    {"FaceIndex", &CKivFontFaceInfo::m_nFaceIndex},
    {"MaxAdvanceHeight", &CKivFontFaceInfo::m_nMaxAdvanceHeight},
    {"MaxAdvanceWidth", &CKivFontFaceInfo::m_nMaxAdvanceWidth},
    {"UnderlinePosition", &CKivFontFaceInfo::m_nUnderlinePosition},
    {"UnderlineThickness", &CKivFontFaceInfo::m_nUnderlineThickness},
    {"UnitsPerEM", &CKivFontFaceInfo::m_nUnitsPerEM},
    {"FaceHeight", &CKivFontFaceInfo::m_nFaceHeight},
};

// Each reader answers false when a required element is missing (or a count is out of range), which
// drops the whole font file.

bool ReadFaceInfo(const XMLElement* pFaceElem, CKivFontFaceInfo& info) {
  for (const CFaceInfoField& field : kFaceInfoFields)
    ReadInt(pFaceElem, field.m_pszName, info.*field.m_pMember);
  // The size information element is required, even though every per-face attribute above is
  // optional.
  const XMLElement* pSizeInfo = pFaceElem->FirstChildElement("AvailableFaceSizeInformation");
  if (pSizeInfo == nullptr)
    return false;
  ReadInt(pSizeInfo, "AvailableSizes", info.m_nAvailableSizes);
  const XMLElement* pArray = pSizeInfo->FirstChildElement("AvailableFaceSizesArray");
  // A negative count, or one above kKivFontDataMaxAvailableSizes, rejects the face before any
  // memory is sized from it.
  if (pArray == nullptr || info.m_nAvailableSizes < 0 || info.m_nAvailableSizes > kKivFontDataMaxAvailableSizes)
    return false;
  // The vector is sized from the declared count, not from the elements present. With
  // AvailableSizes="3" and two AvailableFaceSize elements, the third entry keeps its defaults, and
  // a fourth element would be ignored.
  info.m_AvailableSizes.resize(static_cast<size_t>(info.m_nAvailableSizes));
  size_t i = 0;
  for (const XMLElement* pSize = pArray->FirstChildElement("AvailableFaceSize");
       pSize != nullptr && i < info.m_AvailableSizes.size();
       pSize = pSize->NextSiblingElement("AvailableFaceSize"), ++i) {
    CKivFontFaceInfo::CKivFaceAvailableSizes& size = info.m_AvailableSizes[i];
    ReadInt(pSize, "XPPem", size.m_nXPPem);
    ReadInt(pSize, "YPPem", size.m_nYPPem);
    ReadInt(pSize, "Width", size.m_nWidth);
    ReadInt(pSize, "Height", size.m_nHeight);
    ReadInt(pSize, "Size", size.m_nSize);
  }
  return true;
}

bool ReadGlyphInfo(const XMLElement* pGlyphElem, CKivFontCharGlyphInfo& glyph) {
  ReadUInt(pGlyphElem, "Char", glyph.m_uChar);
  const XMLElement* pBitmap = pGlyphElem->FirstChildElement("BitmapInfo");
  const XMLElement* pSlot = pGlyphElem->FirstChildElement("SlotInfo");
  const XMLElement* pMisc = pGlyphElem->FirstChildElement("MiscInfo");
  const XMLElement* pKerning = pGlyphElem->FirstChildElement("KerningInformation");
  // All four child elements must exist, even if empty, for the glyph to be accepted.
  if (pBitmap == nullptr || pSlot == nullptr || pMisc == nullptr || pKerning == nullptr)
    return false;
  ReadInt(pBitmap, "BGLeft", glyph.m_nBGLeft);
  ReadInt(pBitmap, "BGTop", glyph.m_nBGTop);
  ReadInt(pBitmap, "Rows", glyph.m_nRows);
  ReadInt(pBitmap, "Width", glyph.m_nWidth);
  ReadInt(pBitmap, "Pitch", glyph.m_nPitch);
  ReadInt(pSlot, "MetricsHoriBearingX", glyph.m_nMetricsHoriBearingX);
  ReadInt(pSlot, "MetricsHoriBearingY", glyph.m_nMetricsHoriBearingY);
  ReadInt(pSlot, "MetricsWidth", glyph.m_nMetricsWidth);
  ReadInt(pSlot, "MetricsHeight", glyph.m_nMetricsHeight);
  ReadInt(pSlot, "AdvanceX", glyph.m_nAdvanceX);
  ReadInt(pSlot, "AdvanceY", glyph.m_nAdvanceY);
  ReadInt(pSlot, "Format", glyph.m_nFormat);
  ReadInt(pSlot, "LinearHoriAdvance", glyph.m_nLinearHoriAdvance);
  ReadInt(pSlot, "LinearHoriAdvance", glyph.m_nLinearVertAdvance);
  ReadInt(pSlot, "LSBDelta", glyph.m_nLSBDelta);
  ReadInt(pSlot, "RSBDelta", glyph.m_nRSBDelta);
  ReadInt(pMisc, "TransformDeltaX", glyph.m_nTransformDeltaX);
  ReadInt(pMisc, "TransformDeltaY", glyph.m_nTransformDeltaY);

  ReadInt(pKerning, "NumKerningValues", glyph.m_nNumKerningValues);
  const XMLElement* pArray = pKerning->FirstChildElement("KerningValuesArray");
  // The same rule applies as for face sizes: the count bounds and sizes the vector, surplus
  // KerningValues elements are skipped, and missing ones leave default pairs.
  if (pArray == nullptr || glyph.m_nNumKerningValues < 0 || glyph.m_nNumKerningValues > kKivFontDataMaxKerningPairs)
    return false;
  glyph.m_Kerning.resize(static_cast<size_t>(glyph.m_nNumKerningValues));
  size_t i = 0;
  for (const XMLElement* pPair = pArray->FirstChildElement("KerningValues");
       pPair != nullptr && i < glyph.m_Kerning.size(); pPair = pPair->NextSiblingElement("KerningValues"), ++i) {
    ReadInt(pPair, "LeftChar", glyph.m_Kerning[i].m_nLeftChar);
    ReadInt(pPair, "AdjX", glyph.m_Kerning[i].m_nAdjX);
    ReadInt(pPair, "AdjY", glyph.m_Kerning[i].m_nAdjY);
  }
  return true;
}

bool ReadSize(const XMLElement* pSizeElem, CKivFontData::CFontSize* pSize, bool bCharsFromXml) {
  ReadInt(pSizeElem, "SizeX", pSize->m_nSizeX);
  ReadInt(pSizeElem, "SizeY", pSize->m_nSizeY);
  const XMLElement* pFace = pSizeElem->FirstChildElement("FaceInfo");
  const XMLElement* pChars = pSizeElem->FirstChildElement("FontCharCollection");
  // FaceInfo and FontCharCollection are required in both modes; only the reading of characters
  // depends on bCharsFromXml.
  if (pFace == nullptr || pChars == nullptr || !ReadFaceInfo(pFace, pSize->m_FaceInfo))
    return false;
  // When glyphs come from binary records, the XML's FontChar elements are not read at all;
  // ReadBinaryRecords fills m_Chars later.
  if (!bCharsFromXml)
    return true;
  int32_t nChars = 0;
  for (const XMLElement* pCharElem = pChars->FirstChildElement("FontChar"); pCharElem != nullptr;
       pCharElem = pCharElem->NextSiblingElement("FontChar")) {
    // The count is raised before the test, so the file is rejected at the first FontChar beyond
    // kKivFontDataMaxChars.
    if (++nChars > kKivFontDataMaxChars)
      return false;
    const XMLElement* pGlyph = pCharElem->FirstChildElement("FontCharGlyphInfo");
    if (pGlyph == nullptr)
      return false;
    // The character is appended before its glyph is read, so a failing glyph leaves a partly
    // filled entry; the false return then drops the whole file.
    auto* pChar = AppendOwned<CKivFontData::CFontChar>(pSize->m_Chars);
    if (pChar == nullptr)
      return false;
    pChar->m_pSize = pSize;
    ReadUInt(pCharElem, "ImagePosInBlock", pChar->m_uImagePosInBlock);
    if (!ReadGlyphInfo(pGlyph, pChar->m_GlyphInfo))
      return false;
  }
  return true;
}

bool ReadVersion(const XMLElement* pVersionElem, CKivFontData::CFontFamilySettingsVersion* pVersion,
                 bool bCharsFromXml) {
  ReadUInt(pVersionElem, "Flags", pVersion->m_uFlags);
  ReadUInt(pVersionElem, "FlagsMask", pVersion->m_uFlagsMask);
  ReadInt(pVersionElem, "Gamma1000", pVersion->m_nGamma1000);
  ReadBool(pVersionElem, "IgnoreGammaCompare", pVersion->m_bIgnoreGammaCompare);
  ReadInt(pVersionElem, "FontFaceIndex", pVersion->m_nFontFaceIndex);
  ReadBool(pVersionElem, "IgnoreFontFaceIndexCompare", pVersion->m_bIgnoreFontFaceIndexCompare);
  ReadText(pVersionElem, "FontInternalFamilyName", pVersion->m_sFontInternalFamilyName);
  ReadText(pVersionElem, "FontInternalStyleName", pVersion->m_sFontInternalStyleName);
  ReadBool(pVersionElem, "IgnoreFontInternalFamilyNameCompare", pVersion->m_bIgnoreFontInternalFamilyNameCompare);
  ReadBool(pVersionElem, "IgnoreFontInternalStyleNameCompare", pVersion->m_bIgnoreFontInternalStyleNameCompare);
  // A version without FontSizeCollection fails. An empty collection passes here and is caught
  // later by the one-size check in LoadFromMemory.
  const XMLElement* pSizes = pVersionElem->FirstChildElement("FontSizeCollection");
  if (pSizes == nullptr)
    return false;
  for (const XMLElement* pSizeElem = pSizes->FirstChildElement("FontSize"); pSizeElem != nullptr;
       pSizeElem = pSizeElem->NextSiblingElement("FontSize")) {
    auto* pSize = AppendOwned<CKivFontData::CFontSize>(pVersion->m_Sizes);
    if (pSize == nullptr)
      return false;
    pSize->m_pVersion = pVersion;
    if (!ReadSize(pSizeElem, pSize, bCharsFromXml))
      return false;
  }
  return true;
}

bool ReadFontFile(const XMLElement* pFileElem, CKivFontData::CFontFile* pFile, bool bCharsFromXml) {
  ReadText(pFileElem, "FontFileName", pFile->m_sFontFileName);
  ReadText(pFileElem, "FontUserName", pFile->m_sFontUserName);
  // A file entry needs a non-empty FontFileName, the name FindFontFile matches against.
  if (pFile->m_sFontFileName.GetLength() == 0)
    return false;
  // A missing version collection is accepted here, but LoadFromMemory still rejects the data
  // unless the file ends up with exactly one version.
  const XMLElement* pVersions = pFileElem->FirstChildElement("FontFamilySettingsVersionCollection");
  if (pVersions == nullptr)
    return true;
  for (const XMLElement* pVersionElem = pVersions->FirstChildElement("FontFamilySettingsVersion");
       pVersionElem != nullptr; pVersionElem = pVersionElem->NextSiblingElement("FontFamilySettingsVersion")) {
    auto* pVersion = AppendOwned<CKivFontData::CFontFamilySettingsVersion>(pFile->m_Versions);
    if (pVersion == nullptr)
      return false;
    pVersion->m_pFontFile = pFile;
    if (!ReadVersion(pVersionElem, pVersion, bCharsFromXml))
      return false;
  }
  return true;
}

// --- the binary parts ---

// A cursor over the file image that never reads past its end.
class CByteCursor {
public:
  CByteCursor(const uint8_t* pData, uint32_t nLength) : m_pData(pData), m_nLength(nLength) {}

  // m_nPos never passes m_nLength, because Skip clamps and ReadInt advances only when four bytes
  // remain, so this subtraction cannot wrap.
  uint32_t Remaining() const { return m_nLength - m_nPos; }
  uint32_t Pos() const { return m_nPos; }
  // Skipping past the end stops at the end: with 10 bytes left, Skip(16) moves 10.
  void Skip(uint32_t n) { m_nPos += n < Remaining() ? n : Remaining(); }
  // A field is read only when all four of its bytes remain; otherwise it keeps its default and the cursor
  // moves to the end.
  void ReadInt(int32_t& nOut) {
    if (Remaining() < 4) {
      m_nPos = m_nLength;
      return;
    }
    const uint8_t* p = m_pData + m_nPos;
    // The bytes are little-endian: 01 02 00 00 give 0x201, which is 513.
    nOut = static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    m_nPos += 4;
  }
  void ReadUInt(uint32_t& uOut) {
    // The current value goes in as the default, so a short read leaves uOut unchanged; the casts
    // reuse the signed reader's bits.
    int32_t nValue = static_cast<int32_t>(uOut);
    ReadInt(nValue);
    uOut = static_cast<uint32_t>(nValue);
  }

private:
  const uint8_t* m_pData;
  uint32_t m_nLength;
  uint32_t m_nPos = 0;
};

bool ReadBinaryRecords(CByteCursor& cursor, CKivFontData::CFontSize* pSize) {
  // Record offsets are measured from the start of the count field; the fallback image position set
  // below is based on this point.
  const uint32_t nCountPos = cursor.Pos();
  int32_t nCount = 0;
  cursor.ReadInt(nCount);
  // A negative or excessive count fails the load, while a count the bytes cannot back is cut short
  // by the loop instead.
  if (nCount < 0 || nCount > kKivFontDataMaxChars)
    return false;
  // Every binary character gets a pointer to the same shared range set.
  const CKivFontData::CCharRangeSet* pRanges = DefaultCharRanges();
  // A record that would start past the end of the file has no field to read; the count is not trusted
  // beyond the bytes that are there.
  for (int32_t i = 0; i < nCount && cursor.Remaining() > 0; ++i) {
    auto* pChar = AppendOwned<CKivFontData::CFontChar>(pSize->m_Chars);
    if (pChar == nullptr)
      return false;
    pChar->m_pSize = pSize;
    pChar->m_pCharRanges = pRanges;
    // This offset from the count field stays as the image position only when fewer than four bytes
    // remain; otherwise the record's own first field replaces it.
    pChar->m_uImagePosInBlock = cursor.Pos() - nCountPos;
    CKivFontCharGlyphInfo& glyph = pChar->m_GlyphInfo;
    cursor.ReadUInt(pChar->m_uImagePosInBlock);
    cursor.ReadUInt(glyph.m_uChar);
    // Eighteen fields follow in this fixed order, each four bytes little-endian; reordering the
    // list would shift every later field.
    for (int32_t* pField : {&glyph.m_nBGLeft, &glyph.m_nBGTop, &glyph.m_nRows, &glyph.m_nWidth, &glyph.m_nPitch,
                            &glyph.m_nMetricsHoriBearingX, &glyph.m_nMetricsHoriBearingY, &glyph.m_nMetricsWidth,
                            &glyph.m_nMetricsHeight, &glyph.m_nAdvanceX, &glyph.m_nAdvanceY, &glyph.m_nFormat,
                            &glyph.m_nLinearHoriAdvance, &glyph.m_nLinearVertAdvance, &glyph.m_nLSBDelta,
                            &glyph.m_nRSBDelta, &glyph.m_nTransformDeltaX, &glyph.m_nTransformDeltaY})
      cursor.ReadInt(*pField);
    // Sixteen bytes between the glyph fields and the kerning count are passed over unread, and
    // Skip stops at the end of the data.
    cursor.Skip(16);
    cursor.ReadInt(glyph.m_nNumKerningValues);
    // Only whole pairs that are really there count; a count past the end is cut to them.
    const uint32_t nFit = cursor.Remaining() / kKivFontDataKerningPairBytes;
    // A negative count becomes 0 before the comparison, so the unsigned cast below cannot turn it
    // into a huge value. With room for two whole pairs, a count of 5 becomes 2.
    if (glyph.m_nNumKerningValues < 0)
      glyph.m_nNumKerningValues = 0;
    if (static_cast<uint32_t>(glyph.m_nNumKerningValues) > nFit)
      glyph.m_nNumKerningValues = static_cast<int32_t>(nFit);
    // Resizing to the cut count means every pair read below has all its bytes present.
    glyph.m_Kerning.resize(static_cast<size_t>(glyph.m_nNumKerningValues));
    for (CKivFontCharGlyphInfo::CKerningInfo& pair : glyph.m_Kerning) {
      cursor.ReadInt(pair.m_nLeftChar);
      cursor.ReadInt(pair.m_nAdjX);
      cursor.ReadInt(pair.m_nAdjY);
    }
    // Another sixteen bytes close each record. A record cut short by the end of the data ends the
    // loop, because Remaining() becomes 0.
    cursor.Skip(16);
  }
  return true;
}

// The bound is symmetric: values from -kKivFontDataMaxMetric to +kKivFontDataMaxMetric inclusive
// pass.
bool InRange(int32_t nValue) {
  return nValue >= -kKivFontDataMaxMetric && nValue <= kKivFontDataMaxMetric;
}

bool MetricsInRange(const CKivFontData::CFontSize* pSize) {
  const CKivFontFaceInfo& face = pSize->m_FaceInfo;
  for (int32_t n : {face.m_nSizeMetricsAscender, face.m_nSizeMetricsDescender, face.m_nSizeMetricsHeight,
                    face.m_nBBoxXMin, face.m_nBBoxXMax})
    if (!InRange(n))
      return false;
  // These two values must be non-negative and no more than kKivFontDataMaxPPem.
  for (int32_t n : {face.m_nFaceSizeMetricsXPPem, face.m_nUnitsPerEM})
    if (n < 0 || n > kKivFontDataMaxPPem)
      return false;
  // Every character's glyph metrics and every kerning adjustment must pass; one value out of range
  // rejects the whole font data.
  for (CKivCollectionList::CElem* pElem = pSize->m_Chars.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    const CKivFontCharGlyphInfo& g = static_cast<CKivFontData::CFontChar*>(pElem->m_pObject)->m_GlyphInfo;
    for (int32_t n : {g.m_nBGLeft, g.m_nBGTop, g.m_nMetricsHoriBearingX, g.m_nMetricsHoriBearingY, g.m_nMetricsWidth,
                      g.m_nMetricsHeight, g.m_nAdvanceX, g.m_nAdvanceY})
      if (!InRange(n))
        return false;
    for (const CKivFontCharGlyphInfo::CKerningInfo& pair : g.m_Kerning)
      if (!InRange(pair.m_nAdjX) || !InRange(pair.m_nAdjY))
        return false;
  }
  return true;
}

// Every bitmap must lie inside the image block: rows of pitch bytes, the last row at least width long.
bool LinkBitmaps(CKivFontData::CFontSize* pSize, const uint8_t* pBlock, uint32_t nBlockSize) {
  for (CKivCollectionList::CElem* pElem = pSize->m_Chars.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pChar = static_cast<CKivFontData::CFontChar*>(pElem->m_pObject);
    CKivFontCharGlyphInfo& glyph = pChar->m_GlyphInfo;
    // The pointer is reset first, so a glyph that is skipped or rejected below ends with a null
    // bitmap.
    glyph.m_pBitmap = nullptr;
    if (glyph.m_nRows < 0 || glyph.m_nWidth < 0)
      return false;
    // Zero rows or zero width means there is no bitmap to check; the glyph keeps a null pointer
    // and is still accepted.
    if (glyph.m_nRows == 0 || glyph.m_nWidth == 0)
      continue;
    // Each row must hold at least width bytes, so a pitch below the width fails.
    if (glyph.m_nPitch < glyph.m_nWidth)
      return false;
    // The last byte used is the start offset plus (rows-1) full pitches plus one width. For
    // example, offset 100, 3 rows, pitch 8 and width 6 give 100 + 16 + 6 = 122, which must not
    // exceed the block size. The sum is done in 64 bits, so large fields cannot wrap.
    const uint64_t nEnd = uint64_t{pChar->m_uImagePosInBlock} + uint64_t(glyph.m_nRows - 1) * uint64_t(glyph.m_nPitch) +
                          uint64_t(glyph.m_nWidth);
    // A non-empty glyph fails here when there is no image block.
    if (pBlock == nullptr || nEnd > nBlockSize)
      return false;
    glyph.m_pBitmap = pBlock + pChar->m_uImagePosInBlock;
  }
  return true;
}

bool IsHexDigit(uint8_t c) {
  return std::isxdigit(c) != 0;
}

uint32_t HexValue(uint8_t c) {
  // It is only called after IsHexDigit, so anything that is not a decimal digit is a letter a to f
  // in either case: 'B' becomes 'b' - 'a' + 10 = 11.
  return std::isdigit(c) ? uint32_t(c - '0') : uint32_t(std::tolower(c) - 'a' + 10);
}

}  // namespace

// --- class names and small lookups ---

const CKivString* CKivFontData::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontData);
}
const CKivString* CKivFontData::CHeaderInfo::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontData_CHeaderInfo);
}
const CKivString* CKivFontData::CCharRange::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontData_CCharRange);
}
const CKivString* CKivFontData::CCharRangeSet::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontData_CCharRangeSet);
}
const CKivString* CKivFontData::CFontChar::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontData_CFontChar);
}
const CKivString* CKivFontData::CFontSize::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontData_CFontSize);
}
const CKivString* CKivFontData::CFontFamilySettingsVersion::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontData_CFontFamilySettingsVersion);
}
const CKivString* CKivFontData::CFontFile::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFontData_CFontFile);
}

int32_t CKivFontData::CCharRange::Compare(const CKivObject* pOther) const {
  // A null argument yields kKivCompareInvalid. Otherwise ranges sort by first value, then by last,
  // so (10,20) against (10,30) gives -1. The cast assumes pOther is a CCharRange.
  if (pOther == nullptr)
    return kKivCompareInvalid;
  const auto* pRange = static_cast<const CCharRange*>(pOther);
  if (m_uFirst != pRange->m_uFirst)
    return m_uFirst < pRange->m_uFirst ? -1 : 1;
  if (m_uLast != pRange->m_uLast)
    return m_uLast < pRange->m_uLast ? -1 : 1;
  return 0;
}

bool CKivFontData::CCharRangeSet::AddRange(uint32_t uFirst, uint32_t uLast) {
  // The ownership hand-over matches AppendOwned: after Add, the creation reference is released,
  // and on failure that release is the only cleanup.
  auto* pRange = new (std::nothrow) CCharRange(uFirst, uLast);
  if (pRange == nullptr)
    return false;
  pRange->SetHeapOwned(true);
  const bool bAdded = Add(pRange);
  pRange->Release();
  return bAdded;
}

CKivFontData::CFontChar* CKivFontData::CFontSize::FindChar(uint32_t uChar) const {
  // The scan is linear and in list order. With duplicate codes the first entry wins, and an absent
  // code gives null.
  for (CKivCollectionList::CElem* pElem = m_Chars.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pChar = static_cast<CFontChar*>(pElem->m_pObject);
    if (pChar->m_GlyphInfo.m_uChar == uChar)
      return pChar;
  }
  return nullptr;
}

CKivFontData::CFontSize* CKivFontData::CFontFamilySettingsVersion::GetFirstSize() const {
  return FirstOf<CFontSize>(m_Sizes);
}

CKivFontData::CFontFamilySettingsVersion* CKivFontData::CFontFile::GetFirstVersion() const {
  return FirstOf<CFontFamilySettingsVersion>(m_Versions);
}

CKivFontData::~CKivFontData() {
  Clear();
}

// This resets the object to the empty state that LoadFromMemory starts from and returns to on
// failure. The block pointer is nulled, so a second Clear, such as the destructor's after a failed
// load, does not free it twice.
void CKivFontData::Clear() {
  m_FontFiles.RemoveAll();
  delete[] m_pImageBlock;
  m_pImageBlock = nullptr;
  m_nImageBlockSize = 0;
  m_bBinaryGlyphs = false;
}

CKivFontData::CFontFile* CKivFontData::GetFirstFontFile() const {
  return FirstOf<CFontFile>(m_FontFiles);
}

// Each step tolerates an empty list, so an unloaded object gives null rather than failing.
CKivFontData::CFontSize* CKivFontData::GetFirstSize() const {
  CFontFile* pFile = GetFirstFontFile();
  CFontFamilySettingsVersion* pVersion = pFile != nullptr ? pFile->GetFirstVersion() : nullptr;
  return pVersion != nullptr ? pVersion->GetFirstSize() : nullptr;
}

// Name matching ignores case. A null name or no match gives null, and the first match wins.
CKivFontData::CFontFile* CKivFontData::FindFontFile(const char* pszName) const {
  if (pszName == nullptr)
    return nullptr;
  for (CKivCollectionList::CElem* pElem = m_FontFiles.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pFile = static_cast<CFontFile*>(pElem->m_pObject);
    if (strcasecmp(pFile->m_sFontFileName.GetText(), pszName) == 0)
      return pFile;
  }
  return nullptr;
}

CKivFontData::CFontFamilySettingsVersion* CKivFontData::ChooseSettingsVersion(CFontFile* pFile, int32_t nGamma1000,
                                                                              int32_t nFaceIndex) {
  if (pFile == nullptr)
    return nullptr;
  CFontFamilySettingsVersion* pChosen = nullptr;
  // A version is taken when none of its flags under FlagsMask are set, gamma and face index match
  // or are marked ignored, and both internal-name ignore flags are set. The first such version
  // wins.
  for (CKivCollectionList::CElem* pElem = pFile->m_Versions.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pVersion = static_cast<CFontFamilySettingsVersion*>(pElem->m_pObject);
    if ((pVersion->m_uFlags & pVersion->m_uFlagsMask) == 0 &&
        (pVersion->m_bIgnoreGammaCompare || pVersion->m_nGamma1000 == nGamma1000) &&
        (pVersion->m_bIgnoreFontFaceIndexCompare || pVersion->m_nFontFaceIndex == nFaceIndex) &&
        pVersion->m_bIgnoreFontInternalFamilyNameCompare && pVersion->m_bIgnoreFontInternalStyleNameCompare) {
      pChosen = pVersion;
      break;
    }
  }
  // With no match the first version is used anyway, so a file with any version never gives null.
  if (pChosen == nullptr)
    pChosen = pFile->GetFirstVersion();
  // The chosen version is marked to ignore both internal names, so on later calls it passes the
  // name part of the test above.
  if (pChosen != nullptr) {
    pChosen->m_bIgnoreFontInternalFamilyNameCompare = true;
    pChosen->m_bIgnoreFontInternalStyleNameCompare = true;
  }
  return pChosen;
}

// --- loading ---

bool CKivFontData::LoadFromMemory(const uint8_t* pData, uint32_t nLength, CKivLog* pLog) {
  // Clearing first keeps a load from mixing with earlier data, and fail clears again, so any
  // failure leaves the object empty.
  Clear();
  auto fail = [&](const char* pszWhy) {
    CKivLog::PrintfChecked(pLog, "CKivFontData::LoadFromMemory failed %s\n", pszWhy);
    Clear();
    return false;
  };
  if (pData == nullptr || nLength == 0)
    return fail("no data");

  // 1. The text line and its run of NULs.
  const auto* pNul = static_cast<const uint8_t*>(std::memchr(pData, 0, nLength));
  // The data must start with a NUL-terminated text line; memchr bounds the search, so m_sTextLine
  // never reads past the data.
  if (pNul == nullptr)
    return fail("text line without end");
  m_Header.m_sTextLine.Set(reinterpret_cast<const char*>(pData));
  uint32_t nPos = static_cast<uint32_t>(pNul - pData);
  // The whole run of NULs after the text is skipped, however long it is.
  while (nPos < nLength && pData[nPos] == 0)
    ++nPos;

  // 2. The number line: twelve hexadecimal numbers after the first ':'.
  const auto* pColon = static_cast<const uint8_t*>(std::memchr(pData + nPos, ':', nLength - nPos));
  if (pColon == nullptr)
    return fail("no number line");
  // Parsing continues just past the first colon found after the NUL run, wherever that colon
  // falls.
  nPos = static_cast<uint32_t>(pColon - pData) + 1;
  // At least kKivFontDataMinNumberLineBytes must follow the colon before any number is read.
  if (nLength - nPos < kKivFontDataMinNumberLineBytes)
    return fail("number line too short");
  // Numbers are read as hex digits after optional spaces, and exactly one separator byte is
  // skipped before each number after the first. For example, ": 1A,2F" reads 0x1A = 26 and then
  // 0x2F = 47. A missing number reads as 0.
  for (int i = 0; i < kKivFontDataHeaderNumbers; ++i) {
    if (i > 0 && nPos < nLength)
      ++nPos;  // the separator
    while (nPos < nLength && pData[nPos] == ' ')
      ++nPos;
    uint32_t uValue = 0;
    while (nPos < nLength && IsHexDigit(pData[nPos]))
      uValue = (uValue << 4) | HexValue(pData[nPos++]);
    m_Header.m_auNumbers[i] = uValue;
  }
  // This steps over the byte that ends the last number, then over the NUL run that pads the
  // header.
  if (nPos < nLength)
    ++nPos;
  while (nPos < nLength && pData[nPos] == 0)
    ++nPos;
  // Of the header numbers, index 5 gives the XML length, index 6 the image block length, and index
  // 7, when non-zero, switches glyphs to binary records.
  const uint32_t nXmlLength = m_Header.m_auNumbers[5];
  const uint32_t nBlockLength = m_Header.m_auNumbers[6];
  m_bBinaryGlyphs = m_Header.m_auNumbers[7] != 0;

  // 3. The image block is allocated only for a length the file can really hold.
  if (nBlockLength > nLength - nPos)
    return fail("image block past the end");
  // The block is allocated now but filled only after the XML part, once nPos has reached it.
  if (nBlockLength > 0) {
    m_pImageBlock = new (std::nothrow) uint8_t[nBlockLength];
    if (m_pImageBlock == nullptr)
      return fail("out of memory");
    m_nImageBlockSize = nBlockLength;
  }

  // 4. The XML part, after any blanks.
  while (nPos < nLength && pData[nPos] < 33)
    ++nPos;
  // Blanks here mean any byte below 33. A zero XML length fails, as does one that runs past the
  // end.
  if (nXmlLength == 0 || nXmlLength > nLength - nPos)
    return fail("XML part past the end");
  {
    tinyxml2::XMLDocument doc;
    // Parse is given the explicit length, so the XML need not be NUL-terminated and the bytes
    // after it are not parsed.
    if (doc.Parse(reinterpret_cast<const char*>(pData + nPos), nXmlLength) != tinyxml2::XML_SUCCESS)
      return fail("XML part does not parse");
    const XMLElement* pRoot = doc.FirstChildElement("KivFontData");
    const XMLElement* pFiles = pRoot != nullptr ? pRoot->FirstChildElement("FontFileCollection") : nullptr;
    if (pFiles == nullptr)
      return fail("XML part without KivFontData or FontFileCollection");
    for (const XMLElement* pFileElem = pFiles->FirstChildElement("FontFile"); pFileElem != nullptr;
         pFileElem = pFileElem->NextSiblingElement("FontFile")) {
      auto* pFile = AppendOwned<CFontFile>(m_FontFiles);
      if (pFile == nullptr)
        return fail("out of memory");
      pFile->m_pFontData = this;
      // A FontFile that fails to read is removed and the rest continue; only the one-file check
      // later decides whether the load fails.
      if (!ReadFontFile(pFileElem, pFile, !m_bBinaryGlyphs))
        m_FontFiles.Remove(pFile);
    }
  }
  // nPos moves by the declared XML length, so the image block must start right after the XML part.
  nPos += nXmlLength;

  // 5. The image block itself.
  if (nBlockLength > nLength - nPos)
    return fail("image block past the end");
  if (nBlockLength > 0)
    std::memcpy(m_pImageBlock, pData + nPos, nBlockLength);
  nPos += nBlockLength;

  // 7 (checked first, so the records have their one size to go to). Exactly one of each.
  CFontFile* pFile = GetFirstFontFile();
  CFontFamilySettingsVersion* pVersion = pFile != nullptr ? pFile->GetFirstVersion() : nullptr;
  CFontSize* pSize = pVersion != nullptr ? pVersion->GetFirstSize() : nullptr;
  // The short-circuit order keeps the dereferences safe: a single font file means pFile is that
  // entry, and a single version then means pVersion is set.
  if (m_FontFiles.GetCount() != 1 || pFile->m_Versions.GetCount() != 1 || pVersion->m_Sizes.GetCount() != 1)
    return fail("data is not one file with one version of one size");

  // 6. Binary glyph records.
  if (m_bBinaryGlyphs) {
    // The cursor covers only the bytes after the image block.
    CByteCursor cursor(pData + nPos, nLength - nPos);
    if (!ReadBinaryRecords(cursor, pSize))
      return fail("bad glyph record count");
  }
  // This runs for both XML and binary glyphs, so every stored bitmap pointer is checked against
  // the block.
  if (!LinkBitmaps(pSize, m_pImageBlock, m_nImageBlockSize))
    return fail("glyph bitmap outside the image block");
  if (!MetricsInRange(pSize))
    return fail("metrics out of range");
  // At this point the object holds one file, one version and one size, with all bitmaps inside the
  // block and all metrics in range.
  return true;
}
