// The font list: fonts read from the info database, faces opened from archives or font folders, lookups by name.
#include "Src/graphics/KivText.h"

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/graphics/KivFontFamily.h"
#include "platform/os/FileLookup.h"

// The game's font list as a global object; g_pTextFonts stays null until start-up points it at a
// list.
CKivText g_TextFonts;
CKivText* g_pTextFonts = nullptr;

namespace {

// The content's own font folder, looked in first for system fonts.
constexpr const char* kDefaultFontsFolder = "fonts/";
// Where the system keeps its fonts; searched (with their subfolders) after the content's folder.
constexpr const char* kSystemFontFolders[] = {"/usr/local/share/fonts", "/usr/share/fonts"};
// Subfolder depth searched below each system folder.
constexpr int kMaxSystemFontDepth = 4;

// A system font is named by a plain file name; anything that could leave the font folders is refused.
bool IsPlainFileName(const char* pszFile) {
  // Precondition: pszFile is not null (LoadFont checks this first). Refuses empty names, any '/',
  // '\\' or ':', and "." or "..", so the name cannot climb out of or reach across folders.
  const std::string sFile = pszFile;
  return !sFile.empty() && sFile.find_first_of("/\\:") == std::string::npos && sFile != "." && sFile != "..";
}

// Walks each system folder in order and answers the full path of the first regular file whose name
// equals pszFile ignoring case, or an empty string when none matches.
std::string FindInSystemFolders(const char* pszFile) {
  for (const char* pszFolder : kSystemFontFolders) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(pszFolder,
                                                     std::filesystem::directory_options::skip_permission_denied, error);
    // The error_code overloads do not throw: a missing or unreadable folder ends that folder's
    // walk and the loop moves on to the next folder.
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      // Entries at depth 4 are still checked but not entered. For example,
      // /usr/share/fonts/a/b/c/d/x.ttf (x.ttf at depth 4) is found, while a file one folder deeper
      // is not.
      if (it.depth() >= kMaxSystemFontDepth)
        it.disable_recursion_pending();
      // Only the file name is compared, not the folders above it; an entry whose status cannot be
      // read counts as not a regular file.
      if (it->is_regular_file(error) && strcasecmp(it->path().filename().c_str(), pszFile) == 0)
        return it->path().string();
    }
  }
  return std::string();
}

}  // namespace

// The family may still read m_pFileBytes while it is torn down, so it must be deleted before the
// bytes are freed.
CKivTextFont::~CKivTextFont() {
  delete m_pFamily;  // the face goes before the bytes it reads
  std::free(m_pFileBytes);
}

CKivText::CLine::~CLine() {
  delete[] m_pChars;
}

CKivText::~CKivText() {
  DeleteFonts();
}

// Each font is unlinked before it is deleted. The default pointer is cleared because it would
// otherwise point at a deleted font.
void CKivText::DeleteFonts() {
  while (m_Fonts.m_pFirst != nullptr) {
    CKivBaseListElem* pFont = m_Fonts.m_pFirst;
    m_Fonts.Remove(pFont);
    delete pFont;
  }
  m_pDefaultFont = nullptr;
}

// Left and top start at INT32_MAX and right and bottom at INT32_MIN, an inverted box that no real
// bounds equal.
void CKivText::ResetResults() {
  m_nLastNumLines = 0;
  m_nLastLeft = INT32_MAX;
  m_nLastTop = INT32_MAX;
  m_nLastRight = INT32_MIN;
  m_nLastBottom = INT32_MIN;
}

// Default fonts load first: in that pass each default font overwrites m_pDefaultFont, so the last
// one wins. The second pass sets it only if no default font loaded.
bool CKivText::Init(CKivInfo* pInfo, CKivRez* pRez) {
  if (m_bInitialized)
    return false;
  m_pInfo = pInfo;
  m_pRez = pRez;
  m_pDefaultFont = nullptr;
  // Init resets the folder, so a SetFontsFolder call made before Init is lost.
  m_sFontsFolder = CKivString(kDefaultFontsFolder);
  LoadFontsFromInfoFile(true);
  LoadFontsFromInfoFile(false);
  ResetResults();
  m_bInitialized = true;
  return true;
}

void CKivText::Term() {
  if (!m_bInitialized)
    return;
  DeleteFonts();
  m_sFontsFolder.Clear();
  ResetResults();
  m_bInitialized = false;
}

// Linear search ignoring case; with duplicate names the earliest loaded font wins, and a null name
// answers null.
CKivTextFont* CKivText::FindFont(const char* pszName) const {
  if (pszName == nullptr)
    return nullptr;
  for (CKivTextFont* pFont = GetFirstFont(); pFont != nullptr; pFont = pFont->GetNext()) {
    if (strcasecmp(pFont->m_sName.GetUtf8(nullptr, nullptr, false), pszName) == 0)
      return pFont;
  }
  return nullptr;
}

bool CKivText::LoadFontsFromInfoFile(bool bLoadDefaultFonts) {
  CKivLog::PrintfChecked(m_pLog, "CKivText::LoadFontsFromInfoFile bLoadDefaultFonts = %i\n", bLoadDefaultFonts ? 1 : 0);
  CKivInfoType* pType = m_pInfo != nullptr ? m_pInfo->FindType("font") : nullptr;
  if (pType == nullptr)
    return false;
  for (CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext()) {
    const char* pszName = pElem->GetParamStr("name", nullptr);
    const char* pszFile = pElem->GetParamStr("file", nullptr);
    // Elements without "file" are skipped entirely, without even a log line.
    if (pszFile == nullptr)
      continue;
    // This is logged before the default filter, so a named font is reported in both passes.
    if (pszName != nullptr)
      CKivLog::PrintfChecked(m_pLog, "CKivText::LoadFontsFromInfoFile attempting to load font file %s (%s)\n",
                             Kiv_EscapeLogText(pszFile).c_str(), Kiv_EscapeLogText(pszName).c_str());
    const bool bDefault = pElem->GetParamBool("default", false);
    if (bDefault != bLoadDefaultFonts)
      continue;
    const int32_t nIndex = pElem->GetParamInt("index", 0);
    const int32_t nGamma = pElem->GetParamInt("gamma", kKivTextDefaultGamma1000);
    const bool bSystem = pElem->GetParamBool("system", false);
    const bool bWrapOnChars = pElem->GetParamBool("wrap_on_chars", false);

    CKivTextFont* pFont = LoadFont(pszFile, pszName, bSystem, nIndex, bWrapOnChars, nGamma);
    if (pFont == nullptr) {
      CKivLog::PrintfChecked(m_pLog, "failed to load font %s\n", Kiv_EscapeLogText(pszFile).c_str());
      // The alternate file is tried only in the non-default pass.
      const char* pszAltFile = pElem->GetParamStr("altfile", nullptr);
      if (bLoadDefaultFonts || pszAltFile == nullptr)
        continue;
      // The alternate keeps the index and wrap setting but uses the default gamma, not the
      // element's. Its name falls back to "name" when "altname" is missing.
      pFont = LoadFont(pszAltFile, pElem->GetParamStr("altname", pszName), pElem->GetParamBool("altsystem", false),
                       nIndex, bWrapOnChars, kKivTextDefaultGamma1000);
      if (pFont == nullptr) {
        // The message names the primary file, not pszAltFile.
        CKivLog::PrintfChecked(m_pLog, "failed to load alternate font %s\n", Kiv_EscapeLogText(pszFile).c_str());
        continue;
      }
    }
    if (bDefault || m_pDefaultFont == nullptr)
      m_pDefaultFont = pFont;
    // Scale and spacing come from the element even when the alternate file was loaded.
    pFont->m_nScaleX = pElem->GetParamInt("scalex", kKivTextDefaultScale1000);
    pFont->m_nScaleY = pElem->GetParamInt("scaley", kKivTextDefaultScale1000);
    pFont->m_nCharSpaceAdj = pElem->GetParamInt("charspaceadj", 0);
    pFont->m_nLineSpaceAdj = pElem->GetParamInt("linespaceadj", 0);
  }
  return true;
}

CKivTextFont* CKivText::LoadFont(const char* pszFile, const char* pszName, bool bSystem, int32_t nFaceIndex,
                                 bool bWrapOnChars, int32_t nGamma1000) {
  if (pszFile == nullptr || *pszFile == 0)
    return nullptr;
  // Font messages go to the engine's second log when no log was set.
  if (m_pLog == nullptr)
    m_pLog = &g_Log2;
  // With no fonts folder, a system font is read as an ordinary path, from the archive or from
  // disk.
  if (m_sFontsFolder.IsEmpty())
    bSystem = false;

  std::string sPath;
  // The content folder is tried first, matching the name ignoring case, then the system folders;
  // when neither has the file, no font is made.
  if (bSystem) {
    if (!IsPlainFileName(pszFile)) {
      CKivLog::PrintfChecked(m_pLog, "CKivText::LoadFont refused system font name %s\n",
                             Kiv_EscapeLogText(pszFile).c_str());
      return nullptr;
    }
    const std::string sInFolder = std::string(m_sFontsFolder.GetUtf8(nullptr, nullptr, false)) + pszFile;
    if (std::optional<std::string> found = plat::FindPathIgnoreCase(sInFolder))
      sPath = *found;
    else
      sPath = FindInSystemFolders(pszFile);
    if (sPath.empty())
      return nullptr;
  }

  auto* pFamily = new (std::nothrow) CKivFontFamily(m_pLog);
  if (pFamily == nullptr)
    return nullptr;
  uint8_t* pBytes = nullptr;
  bool bLoaded = false;
  // System fonts, and all fonts when there is no archive, load from disk. Otherwise the archive's
  // bytes are kept in pBytes, because the face reads them for as long as it lives.
  if (bSystem || m_pRez == nullptr) {
    bLoaded = pFamily->LoadFromFile(bSystem ? sPath.c_str() : pszFile, nFaceIndex, nGamma1000);
  } else {
    void* pData = nullptr;
    uint32_t nSize = 0;
    // Sizes above INT32_MAX are refused because LoadFromMemory takes an int32_t. On any failure
    // the buffer is released with std::free, like the bytes a font keeps.
    if (m_pRez->LoadFile(pszFile, &pData, &nSize, nullptr, nullptr) && pData != nullptr && nSize > 0 &&
        nSize <= static_cast<uint32_t>(INT32_MAX)) {
      pBytes = static_cast<uint8_t*>(pData);
      bLoaded = pFamily->LoadFromMemory(nGamma1000, pBytes, static_cast<int32_t>(nSize), nFaceIndex, pszName, false);
    } else {
      std::free(pData);
    }
  }
  // If loading fails or the font cannot be allocated, the family and any bytes are released;
  // pBytes is null for disk loads.
  auto* pFont = bLoaded ? new (std::nothrow) CKivTextFont() : nullptr;
  if (pFont == nullptr) {
    delete pFamily;
    std::free(pBytes);
    return nullptr;
  }
  // Without a given name the font is named from the face, for example family "Sans" and style
  // "Bold" give "Sans Bold"; an empty style adds nothing.
  if (pszName != nullptr) {
    pFont->m_sName = CKivString(pszName);
  } else {
    std::string sName = pFamily->GetFamilyName();
    if (*pFamily->GetStyleName() != 0)
      sName += std::string(" ") + pFamily->GetStyleName();
    pFont->m_sName = CKivString(sName.c_str());
  }
  pFont->m_pFamily = pFamily;
  pFont->m_pFileBytes = pBytes;
  pFont->m_bWrapOnChars = bWrapOnChars;
  // Names are not checked for duplicates; FindFont answers the first one.
  m_Fonts.AddTail(pFont);
  return pFont;
}

bool CKivText::DrawToKitImage(plat::KitImage* pKitImage, int32_t* pnLeft, int32_t* pnTop, int32_t* pnRight,
                              int32_t* pnBottom, const char* pszFontName, int32_t nSizeX, int32_t nSizeY,
                              uint32_t uColor, int32_t nAlpha, int32_t nShadowX, int32_t nShadowY,
                              uint32_t uShadowColor, int32_t nShadowAlpha, int32_t nLineHeight, uint32_t uFlags,
                              int32_t nSpacing, const char* pszText) {
  return Draw(pKitImage, nullptr, nullptr, pnLeft, pnTop, pnRight, pnBottom, pszFontName, nSizeX, nSizeY, uColor,
              nAlpha, nShadowX, nShadowY, uShadowColor, nShadowAlpha, nLineHeight, uFlags, nSpacing, pszText);
}

bool CKivText::Measure(int32_t* pnLeft, int32_t* pnTop, int32_t* pnRight, int32_t* pnBottom, const char* pszFontName,
                       int32_t nSizeX, int32_t nSizeY, int32_t nShadowX, int32_t nShadowY, int32_t nLineHeight,
                       uint32_t uFlags, int32_t nSpacing, const char* pszText) {
  // Measures by running Draw with no targets, a colour of 0 and full alpha, because nothing is
  // drawn.
  return Draw(nullptr, nullptr, nullptr, pnLeft, pnTop, pnRight, pnBottom, pszFontName, nSizeX, nSizeY, 0, 255,
              nShadowX, nShadowY, 0, 255, nLineHeight, uFlags, nSpacing, pszText);
}

// Looks in type "text" for the element whose "id" equals the key and answers its "val". A miss, or
// having no info database, is recorded as a lookup miss and answers null.
const char* CKivText::FindKeyText(const char* pszKey) const {
  const char* pszText = m_pInfo != nullptr ? m_pInfo->GetParamStr("text", "id", pszKey, "val", nullptr) : nullptr;
  if (pszText == nullptr)
    Kiv_NoteLookupMiss(EKivLookupKind::Text, pszKey);
  return pszText;
}

bool CKivText::DrawTextByKey(plat::KitImage* pKitImage, int32_t* pnLeft, int32_t* pnTop, int32_t* pnRight,
                             int32_t* pnBottom, const char* pszFontName, int32_t nSizeX, int32_t nSizeY,
                             uint32_t uColor, int32_t nAlpha, int32_t nShadowX, int32_t nShadowY, uint32_t uShadowColor,
                             int32_t nShadowAlpha, int32_t nLineHeight, uint32_t uFlags, int32_t nSpacing,
                             const char* pszKey) {
  // A missing key answers false without calling Draw, so the results of the last Draw stay
  // unchanged.
  const char* pszText = FindKeyText(pszKey);
  if (pszText == nullptr)
    return false;
  return Draw(pKitImage, nullptr, nullptr, pnLeft, pnTop, pnRight, pnBottom, pszFontName, nSizeX, nSizeY, uColor,
              nAlpha, nShadowX, nShadowY, uShadowColor, nShadowAlpha, nLineHeight, uFlags, nSpacing, pszText);
}

bool CKivText::MeasureTextByKey(int32_t* pnLeft, int32_t* pnTop, int32_t* pnRight, int32_t* pnBottom,
                                const char* pszFontName, int32_t nSizeX, int32_t nSizeY, int32_t nShadowX,
                                int32_t nShadowY, int32_t nLineHeight, uint32_t uFlags, int32_t nSpacing,
                                const char* pszKey) {
  // As in DrawTextByKey, a missing key answers false before anything is measured.
  const char* pszText = FindKeyText(pszKey);
  if (pszText == nullptr)
    return false;
  return Measure(pnLeft, pnTop, pnRight, pnBottom, pszFontName, nSizeX, nSizeY, nShadowX, nShadowY, nLineHeight, uFlags,
                 nSpacing, pszText);
}
