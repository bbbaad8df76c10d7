// UTF-8, UTF-16 and UTF-32 converters, and code-page conversions through iconv.
#include "Src/core/KivStringEncoding.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/os/Utf8Steps.h"
#include "platform/os/Utf8Text.h"

namespace {

constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kHighSurrogateLast = 0xDBFF;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr char16_t kLowSurrogateLast = 0xDFFF;
// The first code point that needs a surrogate pair in UTF-16.
constexpr uint32_t kFirstSupplementary = 0x10000;

bool IsHighSurrogate(uint32_t u) {
  return u >= kHighSurrogateFirst && u <= kHighSurrogateLast;
}
bool IsLowSurrogate(uint32_t u) {
  return u >= kLowSurrogateFirst && u <= kLowSurrogateLast;
}
// Covers both halves, high and low, using the header's range rather than the local constants.
bool IsSurrogate(uint32_t u) {
  return u >= kKivSurrogateFirst && u <= kKivSurrogateLast;
}

// The start of every whole-text conversion into a caller buffer: the buffer is cleared, so a conversion
// that stops part way still leaves a terminated text; false when there is no buffer at all.
template <class TUnit>
bool ClearOutput(TUnit* pOut, int32_t nOutSize) {
  if (pOut == nullptr || nOutSize <= 0) {
    return false;
  }
  // Zeroing all nOutSize units puts the terminator in place up front; every writer below stops one
  // unit short of the end, so the last unit stays zero.
  std::memset(pOut, 0, static_cast<size_t>(nOutSize) * sizeof(TUnit));
  return true;
}

// Hands every code point of a NUL-terminated UTF-8 text to fnPut, which answers false to stop; false for a
// malformed sequence or a stop.
template <class FPut>
bool ForEachUtf8CodePoint(const char* pszText, FPut fnPut) {
  // The view ends at the NUL, so the terminator is never handed to fnPut; a zero byte count means
  // a malformed or cut sequence and ends the walk with false.
  for (std::string_view sRest(pszText); !sRest.empty();) {
    uint32_t uValue = 0;
    const int nBytes = Kiv_DecodeUtf8Char(sRest, &uValue);
    if (nBytes == 0 || !fnPut(uValue)) {
      return false;
    }
    sRest.remove_prefix(static_cast<size_t>(nBytes));
  }
  return true;
}

// The two units of a code point past the basic plane.
void PutSurrogatePair(char16_t* pDst, uint32_t uValue) {
  // The low half needs only the bottom ten bits: 0x10000 is a multiple of 0x400, so subtracting it
  // first would not change them. Example: U+1F600 gives 0xF600 after the subtraction, high 0xD800
  // + 0x3D = 0xD83D, low 0xDC00 + 0x200 = 0xDE00.
  pDst[0] = static_cast<char16_t>(kHighSurrogateFirst + ((uValue - kFirstSupplementary) >> 10));
  pDst[1] = static_cast<char16_t>(kLowSurrogateFirst + (uValue & 0x3FFu));
}

}  // namespace

int Kiv_DecodeUtf8Char(std::string_view sText, uint32_t* pValue) {
  return plat::DecodeUtf8Char(sText, pValue);
}

int Kiv_WellFormedUtf8Char(std::string_view sText, uint32_t* pValue) {
  return plat::WellFormedUtf8Char(sText, pValue);
}

size_t Kiv_Utf8FitLength(std::string_view sText, size_t nMostBytes, size_t nMostChars) {
  return plat::Utf8FitLength(sText, nMostBytes, nMostChars);
}

size_t Kiv_Utf8CutLength(std::string_view sText, size_t nMostBytes) {
  return plat::Utf8StepFit(sText, nMostBytes);
}

// A null text is not an error: the cleared buffer is the empty result and the answer is true.
bool Utf8ToUtf32(uint32_t* pOut, const char* pszText, int32_t nOutSize) {
  if (!ClearOutput(pOut, nOutSize)) {
    return false;
  }
  if (pszText == nullptr) {
    return true;
  }
  int32_t n = 0;
  return ForEachUtf8CodePoint(pszText, [&](uint32_t uValue) {
    // The last unit is kept for the terminator, so nOutSize 4 holds three characters. Encoded
    // surrogates pass through here because the decoder accepts them.
    if (n >= nOutSize - 1) {
      return false;
    }
    pOut[n++] = uValue;
    return true;
  });
}

bool Utf8ToUtf16(const char* pszText, char16_t* pOut, int32_t nOutSize) {
  if (!ClearOutput(pOut, nOutSize)) {
    return false;
  }
  if (pszText == nullptr) {
    return true;
  }
  int32_t n = 0;
  return ForEachUtf8CodePoint(pszText, [&](uint32_t uValue) {
    // UTF-16 cannot represent a decoded surrogate on its own, so the whole conversion fails rather
    // than writing a lone half.
    if (IsSurrogate(uValue) || uValue > kKivMaxCodePoint) {
      return false;
    }
    if (uValue >= kFirstSupplementary) {
      // Both units of the pair must fit before the terminator slot. With nOutSize 4 and two units
      // already written, 2 + 2 > 3 fails.
      if (n + 2 > nOutSize - 1) {
        return false;
      }
      PutSurrogatePair(pOut + n, uValue);
      n += 2;
    } else {
      if (n >= nOutSize - 1) {
        return false;
      }
      pOut[n++] = static_cast<char16_t>(uValue);
    }
    return true;
  });
}

bool Utf16ToUtf32(uint32_t* pOut, const char16_t* pszText, int32_t nOutSize) {
  if (!ClearOutput(pOut, nOutSize)) {
    return false;
  }
  if (pszText == nullptr) {
    return true;
  }
  int32_t n = 0;
  for (const char16_t* p = pszText; *p != 0;) {
    uint32_t uValue = *p;
    int nUnits = 1;
    // Checking p[1] keeps the read inside the text. A high surrogate right before the NUL falls
    // through and is stored as its own value.
    if (IsHighSurrogate(uValue) && p[1] != 0) {
      if (!IsLowSurrogate(p[1])) {
        return false;
      }
      // Example: D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
      uValue = ((uValue - kHighSurrogateFirst) << 10) + (p[1] - kLowSurrogateFirst) + kFirstSupplementary;
      nUnits = 2;
    } else if (IsLowSurrogate(uValue)) {
      return false;
    }
    if (n >= nOutSize - 1) {
      return false;
    }
    pOut[n++] = uValue;
    p += nUnits;
  }
  return true;
}

// A surrogate stops the walk with *ppSrc still pointing at it. Values above U+10FFFF are skipped
// and conversion continues. A later full target replaces the result, so only the last condition
// set is returned.
int Utf32ToUtf16(const uint32_t** ppSrc, const uint32_t* pSrcEnd, char16_t** ppDst, char16_t* pDstEnd) {
  const uint32_t* pSrc = *ppSrc;
  char16_t* pDst = *ppDst;
  int nResult = kKivConvOk;
  while (pSrc < pSrcEnd) {
    const uint32_t c = *pSrc;
    if (IsSurrogate(c)) {
      nResult = kKivConvSourceIllegal;
      break;
    }
    if (c > kKivMaxCodePoint) {
      // Dropped; the conversion goes on and reports it at the end.
      nResult = kKivConvSourceIllegal;
      ++pSrc;
      continue;
    }
    if (c >= kFirstSupplementary) {
      if (pDstEnd - pDst < 2) {
        nResult = kKivConvTargetFull;
        break;
      }
      PutSurrogatePair(pDst, c);
      pDst += 2;
    } else {
      if (pDst >= pDstEnd) {
        nResult = kKivConvTargetFull;
        break;
      }
      *pDst++ = static_cast<char16_t>(c);
    }
    ++pSrc;
  }
  *ppSrc = pSrc;
  *ppDst = pDst;
  return nResult;
}

int Utf32ToUtf8(const uint32_t** ppSrc, const uint32_t* pSrcEnd, char** ppDst, char* pDstEnd) {
  // Indexed by the byte count; a one-byte character takes no lead marker.
  static constexpr unsigned char kLeadMarker[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
  const uint32_t* pSrc = *ppSrc;
  char* pDst = *ppDst;
  int nResult = kKivConvOk;
  while (pSrc < pSrcEnd) {
    uint32_t c = *pSrc;
    if (IsSurrogate(c)) {
      nResult = kKivConvSourceIllegal;
      break;
    }
    int nBytes = 0;
    if (c < 0x80) {
      nBytes = 1;
    } else if (c < 0x800) {
      nBytes = 2;
    } else if (c < 0x10000) {
      nBytes = 3;
    } else if (c < 0x200000) {
      nBytes = 4;
    } else {
      c = kKivReplacementChar;
      nBytes = 3;
    }
    // A character is written whole or not at all. When it does not fit, *ppSrc points at it, so a
    // caller can resume with a new target.
    if (pDstEnd - pDst < nBytes) {
      nResult = kKivConvTargetFull;
      break;
    }
    // Continuation bytes are filled from the last one back, six bits each. Example: U+00E9 gives
    // pDst[1] = 0x80 | 0x29 = 0xA9, then c = 3 and the lead is 0xC0 | 3 = 0xC3.
    for (int i = nBytes - 1; i > 0; --i) {
      pDst[i] = static_cast<char>(0x80u | (c & 0x3Fu));
      c >>= 6;
    }
    pDst[0] = static_cast<char>(kLeadMarker[nBytes] | c);
    pDst += nBytes;
    ++pSrc;
  }
  *ppSrc = pSrc;
  *ppDst = pDst;
  return nResult;
}

namespace {

// The name matches the host's byte order, so iconv reads and writes char16_t units exactly as they
// sit in memory.
constexpr const char* kUtf16Native = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// The iconv name of a code page, or false when it has none.
bool CodePageName(uint32_t uCodePage, char* pszName, size_t nSize) {
  switch (uCodePage) {
    // Code pages 0 and 3 both map to the same fixed name here, not to a locale-dependent one.
    case 0:  // the system's default code page
    case 3:  // the calling thread's default code page
      std::snprintf(pszName, nSize, "CP1252");
      return true;
    case 1:  // the OEM code page
      std::snprintf(pszName, nSize, "CP437");
      return true;
    case 65001:
      std::snprintf(pszName, nSize, "UTF-8");
      return true;
    case 20127:
      std::snprintf(pszName, nSize, "ASCII");
      return true;
    case 28605:
      std::snprintf(pszName, nSize, "ISO-8859-15");
      return true;
    default:
      break;
  }
  // The ISO-8859 part number is the offset from 28590; for example 28592 becomes ISO-8859-2.
  if (uCodePage >= 28591 && uCodePage <= 28599) {
    std::snprintf(pszName, nSize, "ISO-8859-%u", uCodePage - 28590);
    return true;
  }
  if ((uCodePage >= 1250 && uCodePage <= 1258) || uCodePage == 874 || uCodePage == 932 || uCodePage == 936 ||
      uCodePage == 949 || uCodePage == 950 || uCodePage == 437 || uCodePage == 850 || uCodePage == 852 ||
      uCodePage == 866) {
    std::snprintf(pszName, nSize, "CP%u", uCodePage);
    return true;
  }
  return false;
}

iconv_t OpenConverter(const char* pszTo, const char* pszFrom) {
  return iconv_open(pszTo, pszFrom);
}

// iconv_open reports failure with the all-ones handle rather than a null.
bool IsOpen(iconv_t cd) {
  return cd != reinterpret_cast<iconv_t>(-1);
}

}  // namespace

int32_t Kiv_MultiByteToUtf16(uint32_t uCodePage, const char* pszText, char16_t* pOut, int32_t nOutSize) {
  char szName[32];
  if (pszText == nullptr || pOut == nullptr || nOutSize <= 0 || !CodePageName(uCodePage, szName, sizeof(szName))) {
    return -1;
  }
  iconv_t cd = OpenConverter(kUtf16Native, szName);
  if (!IsOpen(cd)) {
    return -1;
  }
  char* pIn = const_cast<char*>(pszText);
  size_t nInLeft = std::strlen(pszText);
  char* pOutBytes = reinterpret_cast<char*>(pOut);
  // One unit is held back for the terminator written after conversion.
  size_t nOutLeft = static_cast<size_t>(nOutSize - 1) * sizeof(char16_t);
  const size_t nResult = iconv(cd, &pIn, &nInLeft, &pOutBytes, &nOutLeft);
  iconv_close(cd);
  // Any iconv failure, including running out of room or a sequence the code page rejects, gives an
  // empty text and -1, never a partial result.
  if (nResult == static_cast<size_t>(-1)) {
    pOut[0] = 0;
    return -1;
  }
  // The count comes from how far iconv advanced the output byte pointer.
  const int32_t nUnits = static_cast<int32_t>((reinterpret_cast<char16_t*>(pOutBytes)) - pOut);
  pOut[nUnits] = 0;
  return nUnits;
}

int32_t Kiv_Utf16ToMultiByte(uint32_t uCodePage, const char16_t* pszText, char* pOut, int32_t nOutSize) {
  char szName[32];
  if (pszText == nullptr || pOut == nullptr || nOutSize <= 0 || !CodePageName(uCodePage, szName, sizeof(szName))) {
    return -1;
  }
  iconv_t cd = OpenConverter(szName, kUtf16Native);
  if (!IsOpen(cd)) {
    return -1;
  }
  size_t nUnits = 0;
  while (pszText[nUnits] != 0) {
    ++nUnits;
  }
  char* pIn = reinterpret_cast<char*>(const_cast<char16_t*>(pszText));
  size_t nInLeft = nUnits * sizeof(char16_t);
  char* pDst = pOut;
  // One byte is held back for the terminator.
  size_t nOutLeft = static_cast<size_t>(nOutSize - 1);
  bool bOk = true;
  while (nInLeft > 0) {
    // A call that does not fail has consumed all remaining input, so the loop is done.
    if (iconv(cd, &pIn, &nInLeft, &pDst, &nOutLeft) != static_cast<size_t>(-1)) {
      break;
    }
    // Only an unconvertible or incomplete unit is patched over. Running out of room, or having no
    // byte left for the '?', fails the whole conversion.
    if ((errno != EILSEQ && errno != EINVAL) || nOutLeft == 0) {
      bOk = false;
      break;
    }
    // A unit the code page cannot hold (or a broken surrogate) becomes the default character.
    *pDst++ = '?';
    --nOutLeft;
    // Exactly one 16-bit unit is skipped per substitution, then iconv resumes on the rest with the
    // same descriptor.
    pIn += sizeof(char16_t);
    nInLeft -= sizeof(char16_t);
  }
  iconv_close(cd);
  if (!bOk) {
    pOut[0] = 0;
    return -1;
  }
  *pDst = 0;
  return static_cast<int32_t>(pDst - pOut);
}
