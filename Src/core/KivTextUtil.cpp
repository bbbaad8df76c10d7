// Text utilities: localised texts with variables, layout records, aspect fitting, the translation table.
#include "Src/core/KivTextUtil.h"
#include "Src/core/KivLookupMisses.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivNamedVars.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivStringFormatter.h"

constinit CKivInfo* g_pTextInfo = nullptr;
constinit uint16_t* g_pTranslationTable = nullptr;

namespace {

// Aspects at or below this are no aspect at all.
constexpr double kMinUsableAspect = 0.01;
// The translation file's lines are capped like any outside file held in memory.
constexpr uint32_t kMaxTranslationFileSize = 64u * 1024u * 1024u;

bool FormatIntoBuffer(const char* pszText, const CKivNamedVars* pVars, char* pBuffer, int32_t nBufferSize) {
  const CKivString sFormat(pszText);
  CKivString sOut;
  if (KivStringFormatter::Format(&sFormat, pVars, g_pLocalizer, &sOut) == nullptr)
    return false;
  // Cuts at a whole character and always writes the terminator; a cut text is still an answer.
  sOut.ToUtf8Buffer(pBuffer, nBufferSize);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// One pair is "0x", four hex digits, ",", "0x", four hex digits: 13 characters.
constexpr char kPairPattern[] = "0xHHHH,0xHHHH";
constexpr int kPairLength = 13;

}  // namespace

void CKivTextUtilsTextInfo::CopyFromLayout(const KivTextLayout& layout) {
  // The name need not be terminated within its 64 bytes.
  const size_t nName = strnlen(layout.m_szFontName, sizeof(layout.m_szFontName));
  m_sFontName = CKivString(std::string(layout.m_szFontName, nName).c_str());
  m_nSizeX = layout.m_nSizeX;
  m_nSizeY = layout.m_nSizeY;
  m_nColor = layout.m_nColor;
  m_uAlpha = static_cast<uint8_t>(layout.m_uAlpha);
  m_nShadowOffsetX = layout.m_nShadowOffsetX;
  m_nShadowOffsetY = layout.m_nShadowOffsetY;
  m_nShadowColor = layout.m_nShadowColor;
  m_uShadowAlpha = static_cast<uint8_t>(layout.m_uShadowAlpha);
  m_nFlags = layout.m_nFlags;
  m_nLineHeight = layout.m_nLineHeight;
  m_nSpacing = layout.m_nSpacing;
}

void KivTextOutlineOptions::Init() {
  InitKeepLastSwitch();
  m_uLastSwitch = 1;
}

void KivTextOutlineOptions::InitKeepLastSwitch() {
  m_dWidth = 5.5;
  m_nColor = 0xFFFFFF;
  m_aAlphas[0] = m_aAlphas[1] = m_aAlphas[2] = m_aAlphas[3] = 0xFF;
  m_dFactor = 1.0;
  m_nFactor = 4;
  m_nColor2 = 0;
  m_uEnable = 0;
  m_uSwitch1 = 0;
  m_uSwitch2 = 0;
}

bool GetLocalizedTextFormatted(const char* pszKey, char* pBuffer, const CKivNamedVars* pVars, int32_t nBufferSize) {
  if (g_pTextInfo == nullptr || g_pLocalizer == nullptr || pBuffer == nullptr || nBufferSize <= 0)
    return false;
  const char* pszText = g_pTextInfo->GetParamStr("string", "ID", pszKey, "val", nullptr);
  if (pszText == nullptr) {
    Kiv_NoteLookupMiss(EKivLookupKind::Text, pszKey);
    pszText = pBuffer;
  }
  return FormatIntoBuffer(pszText, pVars, pBuffer, nBufferSize);
}

bool FormatTextWithVars(const char* pszText, const CKivNamedVars* pVars, char* pBuffer, int32_t nBufferSize) {
  if (g_pTextInfo == nullptr || g_pLocalizer == nullptr || pszText == nullptr || pBuffer == nullptr || nBufferSize <= 0)
    return false;
  return FormatIntoBuffer(pszText, pVars, pBuffer, nBufferSize);
}

bool FitAspectRatio(int32_t* pnOutWidth, int32_t* pnOutHeight, int32_t nWidth, int32_t nHeight, double dAspect,
                    double dMinAspect, double dMaxAspect) {
  if (pnOutWidth == nullptr || pnOutHeight == nullptr || nWidth <= 0 || nHeight <= 0)
    return false;
  if (!(dAspect > kMinUsableAspect) || dAspect < dMinAspect || dAspect > dMaxAspect)
    return false;
  double dOutWidth = nWidth;
  double dOutHeight = nHeight;
  if (dAspect <= static_cast<double>(nWidth) / nHeight)
    dOutWidth = dAspect * nHeight;
  else
    dOutHeight = nWidth / dAspect;
  // Truncated; the sides never exceed the inputs, so they fit in 32 bits.
  const auto nOutWidth = static_cast<int32_t>(dOutWidth);
  const auto nOutHeight = static_cast<int32_t>(dOutHeight);
  if (nOutWidth <= 1 || nOutHeight <= 1)
    return false;
  *pnOutWidth = nOutWidth;
  *pnOutHeight = nOutHeight;
  return true;
}

bool LoadTranslationTable(const char* pszFileName) {
  if (pszFileName == nullptr || g_pTranslationTable == nullptr)
    return false;
  uint32_t nSize = 0;
  if (!g_RezWrapRezMgr.LoadFile(pszFileName, nullptr, &nSize, nullptr, nullptr) || nSize == 0 ||
      nSize > kMaxTranslationFileSize)
    return false;
  void* pData = nullptr;
  if (!g_RezWrapRezMgr.LoadFile(pszFileName, &pData, &nSize, nullptr, nullptr) || pData == nullptr) {
    std::free(pData);
    return false;
  }
  const auto* pText = static_cast<const char*>(pData);

  int nMatched = 0;  // characters of the pair pattern matched so far on this line
  bool bLineDone = false;
  uint32_t uSource = 0;
  uint32_t uTarget = 0;
  for (uint32_t i = 0; i < nSize; ++i) {
    char c = pText[i];
    if (c == '\r' || c == '\n') {
      nMatched = 0;
      bLineDone = false;
      uSource = uTarget = 0;
      continue;
    }
    if (bLineDone || c == ' ' || c == '\t')
      continue;
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    const char cWanted = kPairPattern[nMatched];
    // Characters that do not fit the pattern here are skipped without ending the pair.
    if (cWanted == 'H') {
      const int nDigit = HexValue(c);
      if (nDigit < 0)
        continue;
      uint32_t& uValue = nMatched < 6 ? uSource : uTarget;
      uValue = uValue * 16 + static_cast<uint32_t>(nDigit);
    } else if (c != cWanted) {
      continue;
    }
    if (++nMatched == kPairLength) {
      g_pTranslationTable[uSource] = static_cast<uint16_t>(uTarget);
      bLineDone = true;
    }
  }
  std::free(pData);
  return true;
}
