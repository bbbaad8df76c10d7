// Font families: FreeType start-up, faces from files and memory, pre-rendered font data, gamma tables and sizes.
#include "Src/graphics/KivFontFamily.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "Src/core/KivLog.h"
#include "Src/graphics/KivGlyphCache.h"

// Null until the first successful Kiv_InitFreeType. Nothing in this file frees it, so every face
// opened later shares the same library.
FT_Library g_FreeTypeLibrary = nullptr;

// Once the library exists, later calls return true without starting FreeType again. A failed start
// leaves the global null, so the next call tries again.
bool Kiv_InitFreeType() {
  if (g_FreeTypeLibrary != nullptr)
    return true;
  return FT_Init_FreeType(&g_FreeTypeLibrary) == 0;
}

// Traces of the formula: 70 gives h = 6, which is below 32, so the result is 6. 100 gives h = 36,
// so the result is -36. For -10, 10 mod 64 is 10 and h = 63 - 10 = 53, so the result is -53.
int32_t Kiv_Fraction26(int32_t nValue) {
  const int32_t h = nValue >= 0 ? nValue % 64 : 63 - static_cast<int32_t>((-static_cast<int64_t>(nValue)) % 64);
  return h < 32 ? h : -h;
}

// Example: y sizes {12, 16, 24} in 1/64 pixel with 20 wanted give index 1. A later equal size is
// not strictly larger, so the first of equals stays chosen. If no size is at or below the wanted
// one, the result stays -1.
int32_t Kiv_ChooseFixedSize(const int32_t* pnYPPem, int32_t nCount, int32_t nWanted) {
  int32_t nChosen = -1;
  for (int32_t i = 0; i < nCount; ++i) {
    if (pnYPPem[i] <= nWanted && (nChosen < 0 || pnYPPem[i] > pnYPPem[nChosen]))
      nChosen = i;
  }
  return nChosen;
}

// The glyph cache exists from construction on, so Release, OpenFace and SetGlyphCacheEnabled clear
// it without a null test.
CKivFontFamily::CKivFontFamily(CKivLog* pLog) : m_pLog(pLog), m_pGlyphCache(new CKivGlyphCache()) {}

CKivFontFamily::~CKivFontFamily() {
  Release();
}

// Deleting the font data also ends the file, version and size objects it owns, so those three
// pointers are cleared with it. The size is zeroed so the next SetSize calls FreeType again. The
// cache is cleared because its glyphs came from the freed face.
void CKivFontFamily::Release() {
  if (m_pFace != nullptr)
    FT_Done_Face(m_pFace);
  m_pFace = nullptr;
  m_bFaceLoaded = false;
  delete m_pFontData;
  m_pFontData = nullptr;
  m_pFontFile = nullptr;
  m_pSettingsVersion = nullptr;
  m_pFontDataSize = nullptr;
  m_sFileName.FreeBuffer();
  m_sSecondName.FreeBuffer();
  m_nSizeX = m_nSizeY = 0;
  m_pGlyphCache->Clear();
}

// Glyphs rendered under the earlier setting are dropped, so no stale entries outlive a switch.
void CKivFontFamily::SetGlyphCacheEnabled(bool bEnabled) {
  m_bGlyphCacheEnabled = bEnabled;
  m_pGlyphCache->Clear();
}

bool CKivFontFamily::BuildGammaTable(int32_t nGamma1000) {
  // A gamma of 0 or below has no meaning (and would divide by zero in the exponent).
  if (nGamma1000 <= 0)
    return false;
  // Example: 2000 gives gamma 2.0 and exponent 0.5. Entry 64 is then 255 * sqrt(64 / 255) =
  // 127.75, which is stored as 127.
  m_dGamma = nGamma1000 / 1000.0;
  // The small bias keeps exact results (gamma 1 gives i) from truncating one step down through rounding.
  for (int i = 0; i < 256; ++i)
    m_auGammaTable[i] = static_cast<uint8_t>(255.0 * std::pow(i / 255.0, 1.0 / m_dGamma) + 1e-9);
  return true;
}

// Only writes when both a log and an open face exist. A face without a family name is logged as
// null rather than passing a null text to Printf.
void CKivFontFamily::LogFamilyLine() const {
  if (m_pLog == nullptr || m_pFace == nullptr)
    return;
  const FT_BBox& box = m_pFace->bbox;
  if (m_pFace->family_name != nullptr)
    m_pLog->Printf("Load font family = %s xMin=%i yMin=%i xMax=%i yMax=%i maxAdvance=%i\n",
                   Kiv_EscapeLogText(m_pFace->family_name).c_str(), static_cast<int>(box.xMin),
                   static_cast<int>(box.yMin), static_cast<int>(box.xMax), static_cast<int>(box.yMax),
                   static_cast<int>(m_pFace->max_advance_width));
  else
    m_pLog->Printf("Load font family = null xMin=%i yMin=%i xMax=%i yMax=%i maxAdvance=%i\n",
                   static_cast<int>(box.xMin), static_cast<int>(box.yMin), static_cast<int>(box.xMax),
                   static_cast<int>(box.yMax), static_cast<int>(m_pFace->max_advance_width));
}

bool CKivFontFamily::OpenFace(const char* pszPath, const uint8_t* pData, int32_t nLength, int32_t nFaceIndex,
                              int32_t nGamma1000) {
  // FreeType is started on first use, so no caller has to call Kiv_InitFreeType first.
  if (!Kiv_InitFreeType())
    return false;
  // The old face, loaded flag, cached size and cached glyphs are dropped before the new face is
  // tried. A failed open therefore leaves the family with no face rather than the previous one.
  if (m_pFace != nullptr)
    FT_Done_Face(m_pFace);
  m_pFace = nullptr;
  m_bFaceLoaded = false;
  m_nSizeX = m_nSizeY = 0;
  m_pGlyphCache->Clear();
  // A path goes to the file loader. Otherwise the memory loader reads pData directly, which is why
  // the header asks for those bytes to outlive the face.
  const FT_Error nError = pszPath != nullptr
                              ? FT_New_Face(g_FreeTypeLibrary, pszPath, nFaceIndex, &m_pFace)
                              : FT_New_Memory_Face(g_FreeTypeLibrary, pData, nLength, nFaceIndex, &m_pFace);
  if (nError != 0) {
    m_pFace = nullptr;
    return false;
  }
  // If the gamma table cannot be built, the new face is freed as well, so failure returns with no
  // face open.
  if (!BuildGammaTable(nGamma1000)) {
    FT_Done_Face(m_pFace);
    m_pFace = nullptr;
    return false;
  }
  LogFamilyLine();
  m_bFaceLoaded = true;
  return true;
}

// The path is stored before the face is opened, so it stays in m_sFileName even when the open
// fails.
bool CKivFontFamily::LoadFromFile(const char* pszPath, int32_t nFaceIndex, int32_t nGamma1000) {
  if (pszPath == nullptr || *pszPath == 0 || nGamma1000 <= 0)
    return false;
  m_sFileName.Set(pszPath);
  return OpenFace(pszPath, nullptr, 0, nFaceIndex, nGamma1000);
}

bool CKivFontFamily::LoadFromMemory(int32_t nGamma1000, const uint8_t* pData, int32_t nLength, int32_t nFaceIndex,
                                    const char* pszName, bool bAsFontData) {
  if (nGamma1000 <= 0 || pData == nullptr || nLength < 1)
    return false;
  // For font data the face index is recorded and the gamma table is built here. LoadFontData then
  // checks its arguments and builds the table again before it parses anything.
  if (bAsFontData) {
    m_nFontDataFaceIndex = nFaceIndex;
    if (!BuildGammaTable(nGamma1000))
      return false;
    return LoadFontData(pszName, pData, nLength, nFaceIndex, nGamma1000);
  }
  return OpenFace(nullptr, pData, nLength, nFaceIndex, nGamma1000);
}

bool CKivFontFamily::LoadFontData(const char* pszName, const uint8_t* pData, int32_t nLength, int32_t nFaceIndex,
                                  int32_t nGamma1000) {
  if (pszName == nullptr || pData == nullptr || nLength <= 0 || nGamma1000 <= 0)
    return false;
  if (m_pFontData != nullptr) {
    delete m_pFontData;
    m_pFontData = nullptr;
    m_pFontFile = nullptr;
    m_pSettingsVersion = nullptr;
    m_pFontDataSize = nullptr;
    return false;
  }
  if (!BuildGammaTable(nGamma1000))
    return false;
  // The data is parsed into a fresh object that stays private until every step below succeeds.
  auto* pFontData = new (std::nothrow) CKivFontData();
  if (pFontData == nullptr)
    return false;
  // Every failure after allocation deletes the unadopted object and logs the name, leaving the
  // family's font data members as they were.
  auto discard = [&]() {
    delete pFontData;
    CKivLog::PrintfChecked(m_pLog, "CKivFontFamily::LoadFontData failed for %s\n", Kiv_EscapeLogText(pszName).c_str());
    return false;
  };
  if (!pFontData->LoadFromMemory(pData, static_cast<uint32_t>(nLength), m_pLog))
    return discard();
  // A file matched by name, ignoring case, is preferred. Otherwise the first file is used.
  CKivFontData::CFontFile* pFile = pFontData->FindFontFile(pszName);
  if (pFile == nullptr)
    pFile = pFontData->GetFirstFontFile();
  if (pFile == nullptr)
    return discard();
  // Names from the data fill m_sFileName and m_sSecondName only when they are still empty, so a
  // name already set is kept.
  if (m_sFileName.GetLength() == 0)
    m_sFileName.SetFrom(&pFile->m_sFontFileName);
  CKivFontData::CFontFamilySettingsVersion* pVersion =
      CKivFontData::ChooseSettingsVersion(pFile, nGamma1000, nFaceIndex);
  if (pVersion == nullptr)
    return discard();
  if (m_sSecondName.GetLength() == 0)
    m_sSecondName.SetFrom(&pVersion->m_sFontInternalFamilyName);
  CKivFontData::CFontSize* pSize = pVersion->GetFirstSize();
  if (pSize == nullptr)
    return discard();
  // Each character's glyph info is pointed at its size's face metrics before the object is
  // adopted.
  for (CKivCollectionList::CElem* pElem = pSize->m_Chars.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    static_cast<CKivFontData::CFontChar*>(pElem->m_pObject)->m_GlyphInfo.m_pFaceInfo = &pSize->m_FaceInfo;
  // The object and the file, version and size inside it are adopted together, and only here, after
  // every check passed.
  m_pFontData = pFontData;
  m_pFontFile = pFile;
  m_pSettingsVersion = pVersion;
  m_pFontDataSize = pSize;
  m_nFontDataFaceIndex = nFaceIndex;
  return true;
}

// With font data, the names come from the first file's first version, which need not be the
// version chosen in LoadFontData.
const char* CKivFontFamily::GetFamilyName() const {
  if (m_pFontData != nullptr) {
    CKivFontData::CFontFile* pFile = m_pFontData->GetFirstFontFile();
    CKivFontData::CFontFamilySettingsVersion* pVersion = pFile != nullptr ? pFile->GetFirstVersion() : nullptr;
    return pVersion != nullptr ? pVersion->m_sFontInternalFamilyName.GetText() : "";
  }
  return m_pFace != nullptr && m_pFace->family_name != nullptr ? m_pFace->family_name : "";
}

const char* CKivFontFamily::GetStyleName() const {
  if (m_pFontData != nullptr) {
    CKivFontData::CFontFile* pFile = m_pFontData->GetFirstFontFile();
    CKivFontData::CFontFamilySettingsVersion* pVersion = pFile != nullptr ? pFile->GetFirstVersion() : nullptr;
    return pVersion != nullptr ? pVersion->m_sFontInternalStyleName.GetText() : "";
  }
  return m_pFace != nullptr && m_pFace->style_name != nullptr ? m_pFace->style_name : "";
}

// The height is widened by a tenth, computed in 64 bits. Example: 1280 (20 px) gives 1408. A
// font-data height of zero or below gives 0.
int32_t CKivFontFamily::GetLineHeight() const {
  if (m_pFontDataSize != nullptr) {
    const int32_t nHeight = m_pFontDataSize->m_FaceInfo.m_nSizeMetricsHeight;
    return nHeight > 0 ? static_cast<int32_t>(int64_t{nHeight} * 11 / 10) : 0;
  }
  if (m_pFace == nullptr || m_pFace->size == nullptr)
    return 0;
  return static_cast<int32_t>(static_cast<int64_t>(m_pFace->size->metrics.height) * 11 / 10);
}

// Ascender minus descender. For a face the difference is taken in 64 bits and clamped, because
// face metrics may be any 32-bit values.
int32_t CKivFontFamily::GetFontHeight() const {
  if (m_pFontDataSize != nullptr)
    return m_pFontDataSize->m_FaceInfo.m_nSizeMetricsHeight > 0 ? Ascender() - Descender() : 0;
  if (m_pFace == nullptr || m_pFace->size == nullptr)
    return 0;
  const int64_t nHeight = int64_t{Ascender()} - Descender();
  return static_cast<int32_t>(std::clamp<int64_t>(nHeight, INT32_MIN, INT32_MAX));
}

int32_t CKivFontFamily::Ascender() const {
  if (m_pFontDataSize != nullptr)
    return m_pFontDataSize->m_FaceInfo.m_nSizeMetricsAscender;
  return m_pFace != nullptr && m_pFace->size != nullptr ? static_cast<int32_t>(m_pFace->size->metrics.ascender) : 0;
}

int32_t CKivFontFamily::Descender() const {
  if (m_pFontDataSize != nullptr)
    return m_pFontDataSize->m_FaceInfo.m_nSizeMetricsDescender;
  return m_pFace != nullptr && m_pFace->size != nullptr ? static_cast<int32_t>(m_pFace->size->metrics.descender) : 0;
}

namespace {

// Font units to 1/64 pixel at the given pixels per em.
int32_t ScaleFontUnits(int64_t nValue, int64_t nPPem, int64_t nUnitsPerEm) {
  // A units-per-em value of zero or below yields 0 rather than a division. Example: -100 units at
  // 16 ppem with 2048 units per em gives -100 * 16 * 64 / 2048 = -50.
  if (nUnitsPerEm <= 0)
    return 0;
  return static_cast<int32_t>(nValue * nPPem * 64 / nUnitsPerEm);
}

}  // namespace

// Font data uses its stored box, pixels per em and units per em; a face uses its bbox and current
// size. Neither path has a size when nothing is loaded, and then the result is 0.
int32_t CKivFontFamily::ScaledMinX() const {
  if (m_pFontDataSize != nullptr) {
    const CKivFontFaceInfo& info = m_pFontDataSize->m_FaceInfo;
    return ScaleFontUnits(info.m_nBBoxXMin, info.m_nFaceSizeMetricsXPPem, info.m_nUnitsPerEM);
  }
  if (m_pFace == nullptr || m_pFace->size == nullptr)
    return 0;
  return ScaleFontUnits(m_pFace->bbox.xMin, m_pFace->size->metrics.x_ppem, m_pFace->units_per_EM);
}

int32_t CKivFontFamily::ScaledMaxX() const {
  if (m_pFontDataSize != nullptr) {
    const CKivFontFaceInfo& info = m_pFontDataSize->m_FaceInfo;
    return ScaleFontUnits(info.m_nBBoxXMax, info.m_nFaceSizeMetricsXPPem, info.m_nUnitsPerEM);
  }
  if (m_pFace == nullptr || m_pFace->size == nullptr)
    return 0;
  return ScaleFontUnits(m_pFace->bbox.xMax, m_pFace->size->metrics.x_ppem, m_pFace->units_per_EM);
}

// Font data returns true for any request without checking it.
bool CKivFontFamily::SetSize(int32_t nSizeX, int32_t nSizeY) {
  if (m_pFontDataSize != nullptr)
    return true;  // pre-rendered fonts have exactly one size
  if (m_pFace == nullptr || nSizeX < 0 || nSizeY < 0)
    return false;
  if (nSizeX > kKivMaxCharSize || nSizeY > kKivMaxCharSize) {
    CKivLog::PrintfChecked(m_pLog, "CKivFontFamily::SetSize : size %i x %i (1/64 px) above the largest, %i, refused\n",
                           nSizeX, nSizeY, kKivMaxCharSize);
    return false;
  }
  // A request equal to the size last set succeeds without calling FreeType.
  if (nSizeX == m_nSizeX && nSizeY == m_nSizeY)
    return true;
  // The cached size is zeroed first, so a FreeType failure below leaves no cached size and the
  // next request retries.
  m_nSizeX = m_nSizeY = 0;
  // At 72 dpi, 1/64 point equals 1/64 pixel, so the requested values pass through unchanged.
  if (FT_IS_SCALABLE(m_pFace) || m_pFace->num_fixed_sizes <= 0) {
    if (FT_Set_Char_Size(m_pFace, nSizeX, nSizeY, 72, 72) != 0)
      return false;
  } else {
    // A bitmap-only face takes the height, or the width when the height is zero, with a minimum of
    // 1. It is compared with the 26.6 y_ppem of each fixed size.
    int32_t nWanted = nSizeY > 0 ? nSizeY : nSizeX;
    if (nWanted < 1)
      nWanted = 1;
    std::vector<int32_t> yPPem(static_cast<size_t>(m_pFace->num_fixed_sizes));
    for (size_t i = 0; i < yPPem.size(); ++i)
      yPPem[i] = static_cast<int32_t>(m_pFace->available_sizes[i].y_ppem);
    const int32_t nChosen = Kiv_ChooseFixedSize(yPPem.data(), static_cast<int32_t>(yPPem.size()), nWanted);
    if (nChosen < 0 || FT_Select_Size(m_pFace, nChosen) != 0)
      return false;
  }
  // The size is recorded only after FreeType accepted it.
  m_nSizeX = nSizeX;
  m_nSizeY = nSizeY;
  return true;
}
