// The image-script run loop: header and result codes, nested scripts, and reading the files scripts name.
#include "Src/graphics/KivImageScript.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/graphics/KivImageScriptCommands.h"

bool g_bImageScriptAlpha = false;
// Only reads by top-level runs use this buffer. Nested runs have depth 1 or more, so they never
// overwrite the script bytes of a parent that may still sit in it.
uint8_t g_ImageScriptReadBuffer[kKivImageScriptReadBufferSize];

// The crude-scripts switch: set by start-up from the command line ("CRUDEKIMS"); off unless asked for.
bool g_bCrudeImageScripts = false;

namespace {

// The header is the 4-byte magic then the 3-byte version, 7 bytes in all. Both are compared
// without their terminators.
constexpr char kHeaderMagic[] = "KIM ";
constexpr char kHeaderVersion[] = "1.0";
constexpr size_t kHeaderMagicSize = 4;
constexpr size_t kHeaderSize = 7;

struct FormatByExtension {
  const char* pszExtension;
  int nFormat;
};
// Entries are matched against the last three characters only, so "photo.jpeg" (ending "peg") finds
// no format.
constexpr FormatByExtension kFormats[] = {
    {"jpg", plat::kImageFormatJpeg},     {"png", plat::kImageFormatPng}, {"tga", plat::kImageFormatTga},
    {"jp2", plat::kImageFormatJpeg2000}, {"pcx", plat::kImageFormatPcx}, {"bmp", plat::kImageFormatBmp},
    {"gif", plat::kImageFormatGif},
};

bool IsCrLf(uint8_t c) {
  return c == '\r' || c == '\n';
}

// The last three characters of a path, or null for a path of three characters or fewer.
const char* LastThree(const char* pszPath) {
  // "a.png" gives "png". "png" on its own gives null. No dot is required, so "xpng" also gives
  // "png".
  const size_t n = std::strlen(pszPath);
  return n > 3 ? pszPath + n - 3 : nullptr;
}

bool IsScriptPath(const char* pszPath) {
  const char* pszEnd = LastThree(pszPath);
  return pszEnd != nullptr && strcasecmp(pszEnd, "kim") == 0;
}

int FormatOfPath(const char* pszPath) {
  const char* pszEnd = LastThree(pszPath);
  if (pszEnd == nullptr)
    return 0;
  for (const FormatByExtension& f : kFormats) {
    if (strcasecmp(pszEnd, f.pszExtension) == 0)
      return f.nFormat;
  }
  return 0;
}

// The path with the extension of its last name replaced by "*", or ".*" appended when it has none; false
// when that does not fit the name buffer.
bool AnyExtensionPath(const char* pszPath, char (&szOut)[kKivImageScriptNameBufferSize]) {
  // The dot is looked for only after the last '/', '\\' or ':', so "dir.v2/file" becomes
  // "dir.v2/file.*" and "gfx/logo.png" becomes "gfx/logo.*".
  const char* pszName = pszPath;
  for (const char* p = pszPath; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\' || *p == ':')
      pszName = p + 1;
  }
  const char* pszDot = std::strrchr(pszName, '.');
  const int nKeep = pszDot != nullptr ? static_cast<int>(pszDot - pszPath) : static_cast<int>(std::strlen(pszPath));
  const int n = std::snprintf(szOut, sizeof(szOut), "%.*s.*", nKeep, pszPath);
  // snprintf reports the length it needed, so a value at or above the buffer size means the path
  // was cut short.
  return n > 0 && static_cast<size_t>(n) < sizeof(szOut);
}

// Whether the run or one of the scripts nesting it was read from this path.
bool IsOnChain(const CKivImageScriptRun& run, const char* pszPath) {
  // The walk climbs the parent links to the top-level run and compares case-insensitively. This
  // refuses a script that draws itself, directly or through other scripts.
  for (const CKivImageScriptRun* p = &run; p != nullptr; p = p->m_pParent) {
    if (p->m_pszPath != nullptr && strcasecmp(p->m_pszPath, pszPath) == 0)
      return true;
  }
  return false;
}

// The search is linear and case-insensitive, so a name noted twice in any letter case appears
// once.
void NoteOnce(CKivStringList* pList, const char* pszName) {
  for (auto* p = pList->m_pFirst; p != nullptr; p = static_cast<CKivStringListElem*>(p->m_pNext)) {
    if (p->m_pszText != nullptr && strcasecmp(p->m_pszText, pszName) == 0)
      return;
  }
  CKivStringList::Add(pszName, pList);
}

}  // namespace

bool Kiv_ImageScriptsAreCrude() {
  return g_bCrudeImageScripts;
}

bool Kiv_ImageScriptAlphaInUse(const plat::KitImage& image) {
  return g_bImageScriptAlpha && image.HasAlpha();
}

bool Kiv_ImageScriptSizeAllowed(int64_t nWidth, int64_t nHeight) {
  // The product is taken in 64 bits. 4096 x 4096 fills exactly 1 << 24 pixels and passes; 8192 x
  // 8192 is within the side limit but is refused by the pixel count.
  return nWidth > 0 && nHeight > 0 && nWidth <= kKivImageScriptMaxSide && nHeight <= kKivImageScriptMaxSide &&
         nWidth * nHeight <= kKivImageScriptMaxPixels;
}

plat::KitColor Kiv_ImageScriptBlend(plat::KitColor src, plat::KitColor dst, uint32_t a) {
  // Each term is divided on its own, so a = 128 with 200 over 100 gives 100 + 49 = 149. The result
  // keeps the destination's alpha.
  auto mix = [a](uint8_t s, uint8_t d) { return static_cast<uint8_t>(s * a / 255 + d * (255 - a) / 255); };
  return plat::KitColor{mix(src.nBlue, dst.nBlue), mix(src.nGreen, dst.nGreen), mix(src.nRed, dst.nRed), dst.nAlpha};
}

void Kiv_ImageScriptNoteFile(const ImageScriptContext& context, const char* pszName) {
  if (context.m_pUsage != nullptr && pszName != nullptr)
    NoteOnce(&context.m_pUsage->m_Files, pszName);
}

void Kiv_ImageScriptNoteKey(const ImageScriptContext& context, const char* pszKey) {
  if (context.m_pUsage != nullptr && pszKey != nullptr)
    NoteOnce(&context.m_pUsage->m_Keys, pszKey);
}

CKivImageScriptFile::~CKivImageScriptFile() {
  // Frees only the buffer this object allocated. Data read into the shared buffer is not owned
  // here.
  std::free(m_pOwned);
}

bool Kiv_ImageScriptReadFile(const CKivImageScriptRun& run, const char* pszPath, bool bMayShare,
                             CKivImageScriptFile* pFile) {
  CKivRez* pRez = run.m_Context.m_pRez;
  if (pRez == nullptr || pszPath == nullptr || pszPath[0] == '\0')
    return false;
  char szRetry[kKivImageScriptNameBufferSize];
  const char* pszUse = pszPath;
  uint32_t nSize = 0;
  // This first call passes no buffer; it is used only for whether the file exists and for its
  // size.
  if (!pRez->LoadFile(pszUse, nullptr, &nSize, nullptr, nullptr)) {
    // When the exact path is not found, the same name is tried with any extension.
    if (!AnyExtensionPath(pszPath, szRetry))
      return false;
    pszUse = szRetry;
    nSize = 0;
    if (!pRez->LoadFile(pszUse, nullptr, &nSize, nullptr, nullptr))
      return false;
  }
  // Empty and oversized files are refused before any buffer is taken.
  if (nSize == 0 || nSize > kKivImageScriptMaxFileSize)
    return false;

  void* pBuffer = nullptr;
  if (bMayShare && run.m_Context.m_nDepth == 0 && nSize <= kKivImageScriptReadBufferSize) {
    pBuffer = g_ImageScriptReadBuffer;
  } else {
    pFile->m_pOwned = std::malloc(nSize);
    if (pFile->m_pOwned == nullptr)
      return false;
    pBuffer = pFile->m_pOwned;
  }
  char* pszName = pFile->m_szFoundPath;
  uint32_t nNameCap = kKivImageScriptNameBufferSize;
  uint32_t nRead = nSize;
  // The file's buffer holds only nSize bytes, so a read reporting more than that is refused, as is
  // an empty read.
  if (!pRez->LoadFile(pszUse, &pBuffer, &nRead, &pszName, &nNameCap) || nRead == 0 || nRead > nSize)
    return false;
  // Terminates the found path even if the source filled the whole buffer.
  pFile->m_szFoundPath[kKivImageScriptNameBufferSize - 1] = '\0';
  // A source that names nothing found leaves the path as asked for.
  if (pFile->m_szFoundPath[0] == '\0')
    std::snprintf(pFile->m_szFoundPath, sizeof(pFile->m_szFoundPath), "%s", pszUse);
  pFile->m_pData = static_cast<const uint8_t*>(pBuffer);
  pFile->m_nSize = nRead;
  return true;
}

// pOut is destroyed once the file is read. A file whose found path ends in "kim" is run as a
// nested script into pOut; any other file is decoded by the format its extension names.
bool Kiv_ImageScriptLoadImage(const CKivImageScriptRun& run, const char* pszPath, bool bRunScripts, bool bMayShare,
                              plat::KitImage* pOut) {
  CKivImageScriptFile file;
  if (!Kiv_ImageScriptReadFile(run, pszPath, bMayShare, &file))
    return false;
  pOut->Destroy();
  if (IsScriptPath(file.m_szFoundPath)) {
    // Scripts are refused when the caller forbids them, when one more level would pass the depth
    // limit, or when the path is already on the chain.
    if (!bRunScripts || run.m_Context.m_nDepth + 1 > kKivImageScriptMaxDepth || IsOnChain(run, file.m_szFoundPath))
      return false;
    // The counter is shared through a pointer by the whole top-level run. It limits the total
    // number of nested runs, siblings included, and not only how deep they go.
    if (run.m_pnNestedRuns == nullptr || *run.m_pnNestedRuns >= kKivImageScriptMaxNestedRuns)
      return false;
    ++*run.m_pnNestedRuns;
    CKivImageScriptRun nested;
    // The nested run gets the same files source, image format, text and usage lists, one level
    // deeper.
    nested.m_Context = run.m_Context;
    nested.m_Context.m_nDepth = run.m_Context.m_nDepth + 1;
    nested.m_pszPath = file.m_szFoundPath;
    nested.m_pParent = &run;
    nested.m_pnNestedRuns = run.m_pnNestedRuns;
    // A nested script that fails with a result code leaves pOut destroyed rather than half drawn.
    if (Kiv_RunImageScriptNested(nested, file.m_pData, file.m_nSize, pOut) < 0) {
      pOut->Destroy();
      return false;
    }
    return true;
  }
  const int nFormat = FormatOfPath(file.m_szFoundPath);
  if (nFormat == 0 || !pOut->Decode(file.m_pData, file.m_nSize, nFormat))
    return false;
  return pOut->IsValid();
}

int32_t Kiv_RunImageScriptNested(const CKivImageScriptRun& run, const uint8_t* pBytes, uint32_t nLength,
                                 plat::KitImage* pTarget) {
  // The minimum size also guarantees that the 7 header bytes can be read.
  if (pBytes == nullptr || nLength < kKivImageScriptMinSize || pTarget == nullptr)
    return kKivImageScriptNoScript;
  if (std::memcmp(pBytes, kHeaderMagic, kHeaderMagicSize) != 0)
    return kKivImageScriptNoScript;
  if (std::memcmp(pBytes + kHeaderMagicSize, kHeaderVersion, kHeaderSize - kHeaderMagicSize) != 0)
    return kKivImageScriptWrongVersion;

  // Past the header line: to its break, then past the break and any run of CR and LF after it.
  size_t nPos = kHeaderSize;
  // "KIM 1.0\r\nstartsize 4 4": the scan stops at the CR at 7, steps to 8, skips the LF and starts
  // the commands at 9. A NUL ends the header line as a break does.
  while (nPos < nLength && !IsCrLf(pBytes[nPos]) && pBytes[nPos] != 0)
    ++nPos;
  if (nPos >= nLength)
    return kKivImageScriptNoScript;
  ++nPos;
  while (nPos < nLength && IsCrLf(pBytes[nPos]))
    ++nPos;
  if (nPos >= nLength)
    return kKivImageScriptNoScript;

  CKivImageScriptLineReader lines(pBytes, nLength, nPos);
  char szLine[kKivImageScriptLineBuffer];
  char szWord[kKivImageScriptLineBuffer];
  int32_t nCount = 0;
  while (lines.NextLine(szLine)) {
    CKivImageScriptArgs args(szLine);
    // Lines with no word are skipped and not counted.
    if (!args.NextWord(szWord))
      continue;
    const KivImageScriptCommand pCommand = Kiv_FindImageScriptCommand(szWord);
    if (pCommand == nullptr)
      return kKivImageScriptUnknownCommand;
    // Start commands are recognised by function address. Exactly one must come first; a second one
    // anywhere returns the not-first code.
    const bool bStartSize = pCommand == &Kiv_ImageScriptStartSize;
    const bool bStartImage = pCommand == &Kiv_ImageScriptStartImage;
    if (bStartSize || bStartImage) {
      if (nCount != 0)
        return kKivImageScriptStartNotFirst;
      if (!pCommand(args, *pTarget, run))
        return bStartSize ? kKivImageScriptStartSizeFailed : kKivImageScriptStartImageFailed;
    } else {
      if (nCount == 0)
        return kKivImageScriptNoStart;
      // Results of the other commands are ignored: a failing command still counts, and the run
      // goes on.
      pCommand(args, *pTarget, run);
    }
    ++nCount;
  }
  // This is 0 for a script whose lines after the header hold no command.
  return nCount;
}

int32_t Kiv_RunImageScript(CKivRez* pRez, const uint8_t* pBytes, uint32_t nLength, plat::KitImage* pTarget,
                           int32_t nFormatTag, int32_t nBpp, CKivText* pText, KivImageScriptUsage* pUsage,
                           int32_t nDepth) {
  // The nested-run counter lives for this call only, so each top-level run starts with a fresh
  // budget.
  int32_t nNestedRuns = 0;
  CKivImageScriptRun run;
  run.m_Context = ImageScriptContext{pRez, nFormatTag, nBpp, pText, pUsage, nDepth};
  run.m_pnNestedRuns = &nNestedRuns;
  return Kiv_RunImageScriptNested(run, pBytes, nLength, pTarget);
}

bool Kiv_RunImageScriptForTexture(CKivRez* pRez, const uint8_t* pBytes, uint32_t nSize, plat::KitImage* pImage,
                                  int32_t nFormatTag, int32_t nBpp, void* pTextSource, void* pContext, int32_t nDepth) {
  // A result of 0 (no commands) still counts as success.
  return Kiv_RunImageScript(pRez, pBytes, nSize, pImage, nFormatTag, nBpp, static_cast<CKivText*>(pTextSource),
                            static_cast<KivImageScriptUsage*>(pContext), nDepth) >= 0;
}
