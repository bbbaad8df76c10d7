// String output: copies into caller buffers, cached converted copies, stream writes and printf-like formatting.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "Src/core/KivString.h"
#include "Src/core/KivStringEncoding.h"
#include "Src/core/KivStringPrintf.h"

namespace {

// Worst-case sizes of the temporaries: bytes of UTF-8 per character for copies into caller buffers and for
// the cached copies, and 16-bit units per character.
constexpr size_t kUtf8TempBytesPerChar = 5;
constexpr size_t kCacheBytesPerChar = 4;
constexpr size_t kUtf16UnitsPerChar = 2;
constexpr size_t kMultiByteTempUnitsPerChar = 3;
// Formatting: first-estimate increments and the ceiling of the buffer.
constexpr size_t kFormatPerPercent = 64;
constexpr size_t kFormatPerTextArg = 192;
constexpr size_t kFormatBase = 257;
constexpr size_t kFormatMaxBuffer = 0x40000000;

// A malloc'ed UTF-8 form of the string in a temporary of length x 5 bytes, or null.
char* MakeUtf8Temp(const CKivString& s) {
  const size_t nBytes = static_cast<size_t>(s.GetLength()) * kUtf8TempBytesPerChar;
  if (nBytes > static_cast<size_t>(INT32_MAX)) {
    return nullptr;
  }
  auto* pTemp = static_cast<char*>(std::malloc(nBytes));
  if (pTemp == nullptr) {
    return nullptr;
  }
  if (!s.ToUtf8Buffer(pTemp, static_cast<int32_t>(nBytes))) {
    std::free(pTemp);
    return nullptr;
  }
  return pTemp;
}

// Existing text length of a caller buffer of nSize bytes; a buffer without a terminator is cut at its end.
size_t ExistingLength(char* pBuffer, size_t nSize) {
  const void* pZero = std::memchr(pBuffer, 0, nSize);
  if (pZero == nullptr) {
    pBuffer[nSize - 1] = 0;
    return nSize - 1;
  }
  return static_cast<size_t>(static_cast<const char*>(pZero) - pBuffer);
}

// The characters converted into a caller buffer of nSize units, cleared first and always terminated;
// false when there is no buffer or the conversion did not finish.
template <class TUnit>
bool ConvertInto(const uint32_t* pChars, int32_t nLength, TUnit* pBuffer, int32_t nSize,
                 int (*fnConvert)(const uint32_t**, const uint32_t*, TUnit**, TUnit*)) {
  if (pBuffer == nullptr || nSize <= 0) {
    return false;
  }
  if (nLength <= 0 || pChars == nullptr) {
    pBuffer[0] = 0;
    return true;
  }
  std::memset(pBuffer, 0, static_cast<size_t>(nSize) * sizeof(TUnit));
  const uint32_t* pSrc = pChars;
  TUnit* pDst = pBuffer;
  return fnConvert(&pSrc, pChars + nLength, &pDst, pBuffer + nSize - 1) == kKivConvOk;
}

}  // namespace

void Kiv_FreeTakenText(const void* pText) {
  if (pText != nullptr && pText != g_KivSharedEmptyText) {
    std::free(const_cast<void*>(pText));
  }
}

// --- copies into caller buffers -----------------------------------------------------------------------------

bool CKivString::ToUtf8Buffer(char* pBuffer, int32_t nSize) const {
  return ConvertInto(m_pChars, m_nLength, pBuffer, nSize, &Utf32ToUtf8);
}

bool CKivString::ToUtf8(char* pBuffer, int32_t nSize) const {
  return ToUtf8Buffer(pBuffer, nSize);
}

bool CKivString::ToUtf16Buffer(char16_t* pBuffer, int32_t nSize) const {
  return ConvertInto(m_pChars, m_nLength, pBuffer, nSize, &Utf32ToUtf16);
}

bool CKivString::ToUtf16(char16_t* pBuffer, int32_t nSize) const {
  return ToUtf16Buffer(pBuffer, nSize);
}

bool CKivString::ToMultiByteBuffer(char* pBuffer, int32_t nSize, uint32_t uCodePage) const {
  if (pBuffer == nullptr || nSize <= 0 || m_pChars == nullptr) {
    return false;
  }
  if (m_nLength <= 0) {
    pBuffer[0] = 0;
    return true;
  }
  const size_t nUnits = static_cast<size_t>(m_nLength) * kMultiByteTempUnitsPerChar + 3;
  char16_t* pWide = nullptr;
  if (nUnits <= static_cast<size_t>(INT32_MAX)) {
    pWide = new (std::nothrow) char16_t[nUnits];
  }
  bool bOk = false;
  if (pWide != nullptr) {
    // A string the UTF-16 form cannot hold whole (a surrogate code point read from UTF-8) fails rather
    // than passing on the part before it as if it were all.
    bOk = ToUtf16(pWide, static_cast<int32_t>(nUnits)) && Kiv_Utf16ToMultiByte(uCodePage, pWide, pBuffer, nSize) >= 0;
    delete[] pWide;
  }
  if (!bOk) {
    pBuffer[0] = 0;
  }
  return bOk;
}

bool CKivString::ToMultiByte(char* pBuffer, int32_t nSize, uint32_t uCodePage) const {
  return ToMultiByteBuffer(pBuffer, nSize, uCodePage);
}

char* CKivString::CopyUtf8To(char* pBuffer, int32_t nSize) const {
  if (pBuffer == nullptr || nSize < 1) {
    return nullptr;
  }
  pBuffer[0] = 0;
  if (m_nLength <= 0) {
    return pBuffer;
  }
  // A string without a UTF-8 form (a surrogate code point) leaves an empty text and answers null, so
  // that no caller takes a cut or untouched buffer for the string.
  char* pTemp = MakeUtf8Temp(*this);
  if (pTemp == nullptr) {
    return nullptr;
  }
  const size_t n = Kiv_Utf8CutLength(pTemp, static_cast<size_t>(nSize) - 1);
  std::memcpy(pBuffer, pTemp, n);
  pBuffer[n] = 0;
  std::free(pTemp);
  return pBuffer;
}

char* CKivString::AppendUtf8To(char* pBuffer, int32_t nSize) const {
  if (m_nLength <= 0 || pBuffer == nullptr || nSize < 1) {
    return pBuffer;
  }
  // As CopyUtf8To: no UTF-8 form, nothing appended and null; the text already there stays terminated.
  const size_t nExisting = ExistingLength(pBuffer, static_cast<size_t>(nSize));
  char* pTemp = MakeUtf8Temp(*this);
  if (pTemp == nullptr) {
    return nullptr;
  }
  const size_t n = Kiv_Utf8CutLength(pTemp, static_cast<size_t>(nSize) - 1 - nExisting);
  std::memcpy(pBuffer + nExisting, pTemp, n);
  pBuffer[nExisting + n] = 0;
  std::free(pTemp);
  return pBuffer;
}

char* CKivString::CopyLatin1To(char* pBuffer, int32_t nSize) const {
  if (pBuffer == nullptr || nSize < 1) {
    return nullptr;
  }
  // An empty string still leaves a terminated (empty) text behind.
  const int32_t n = m_nLength > 0 ? std::min(m_nLength, nSize - 1) : 0;
  for (int32_t i = 0; i < n; ++i) {
    pBuffer[i] = static_cast<char>(m_pChars[i] & 0xFFu);
  }
  pBuffer[n] = 0;
  return pBuffer;
}

char* CKivString::AppendLatin1To(char* pBuffer, int32_t nSize) const {
  if (m_nLength <= 0 || pBuffer == nullptr || nSize < 1) {
    return pBuffer;
  }
  const size_t nExisting = ExistingLength(pBuffer, static_cast<size_t>(nSize));
  const size_t n = std::min(static_cast<size_t>(m_nLength), static_cast<size_t>(nSize) - 1 - nExisting);
  for (size_t i = 0; i < n; ++i) {
    pBuffer[nExisting + i] = static_cast<char>(m_pChars[i] & 0xFFu);
  }
  pBuffer[nExisting + n] = 0;
  return pBuffer;
}

// --- cached copies ------------------------------------------------------------------------------------------

const void* CKivString::GetCachedText() const {
  return m_pCachedCopy;
}

const void* CKivString::EmptyCachedText(size_t nUnitSize, int32_t* pnLength, int32_t* pnSize) {
  if (pnLength != nullptr) {
    *pnLength = 0;
  }
  if (pnSize != nullptr) {
    *pnSize = 1;
  }
  if ((m_uStringFlags & kKivStringFlagCacheBorrowed) == 0) {
    m_pCachedCopy = const_cast<uint32_t*>(g_KivSharedEmptyText);
    return m_pCachedCopy;
  }
  m_pCachedCopy = std::calloc(1, nUnitSize);
  if (m_pCachedCopy == nullptr && pnSize != nullptr) {
    *pnSize = 0;
  }
  return m_pCachedCopy;
}

void* CKivString::NewCachedBuffer(size_t nBytes, bool bTakeOver) {
  void* pBuffer = std::calloc(1, nBytes);
  if (pBuffer != nullptr) {
    m_pCachedCopy = pBuffer;
    if (bTakeOver) {
      m_uStringFlags |= kKivStringFlagCacheTakenOver;
    }
  }
  return pBuffer;
}

namespace {

// Units of a cached copy: the owned empty case uses the shared empty text, otherwise nPerChar per character
// plus nExtra (or 2 units for an empty string whose cache is not its own).
size_t CacheUnits(int32_t nLength, size_t nPerChar, size_t nExtra) {
  if (nLength <= 0) {
    return 2;
  }
  const size_t nUnits = static_cast<size_t>(nLength) * nPerChar + nExtra;
  return nUnits > static_cast<size_t>(INT32_MAX) ? 0 : nUnits;
}

}  // namespace

template <class TUnit, class FFill>
const TUnit* CKivString::NewConvertedCopy(size_t nUnitsPerChar, int32_t* pnLength, int32_t* pnSize, bool bTakeOver,
                                          FFill fnFill) {
  DropCachedCopy();
  const bool bOwned = (m_uStringFlags & kKivStringFlagCacheBorrowed) == 0;
  if (bOwned && m_nLength <= 0) {
    return static_cast<const TUnit*>(EmptyCachedText(sizeof(TUnit), pnLength, pnSize));
  }
  const size_t nUnits = CacheUnits(m_nLength, nUnitsPerChar, 2);
  auto* pBuffer = nUnits > 0 ? static_cast<TUnit*>(NewCachedBuffer(nUnits * sizeof(TUnit), bTakeOver)) : nullptr;
  if (pBuffer == nullptr) {
    return static_cast<const TUnit*>(EmptyCachedText(sizeof(TUnit), pnLength, pnSize));
  }
  // A failed conversion leaves an empty text, never the part before the failure.
  if (!fnFill(pBuffer, static_cast<int32_t>(nUnits))) {
    pBuffer[0] = 0;
  }
  if (pnLength != nullptr) {
    *pnLength = static_cast<int32_t>(std::char_traits<TUnit>::length(pBuffer));
  }
  if (pnSize != nullptr) {
    *pnSize = static_cast<int32_t>(nUnits);
  }
  return pBuffer;
}

const char* CKivString::GetMultiByte(int32_t* pnLength, int32_t* pnSize, bool bTakeOver, uint32_t uCodePage) {
  return NewConvertedCopy<char>(kCacheBytesPerChar, pnLength, pnSize, bTakeOver, [&](char* pBuffer, int32_t nUnits) {
    return m_nLength <= 0 || ToMultiByte(pBuffer, nUnits - 1, uCodePage);
  });
}

const char* CKivString::GetUtf8(int32_t* pnLength, int32_t* pnSize, bool bTakeOver) {
  return GetMultiByte(pnLength, pnSize, bTakeOver, kKivCodePageUtf8);
}

const char* CKivString::GetUtf8Copy(int32_t* pnLength, int32_t* pnSize, bool bTakeOver) {
  return NewConvertedCopy<char>(kCacheBytesPerChar, pnLength, pnSize, bTakeOver, [&](char* pBuffer, int32_t nUnits) {
    return nUnits - 1 <= 1 || ToUtf8(pBuffer, nUnits - 1);
  });
}

const char16_t* CKivString::GetUtf16Copy(int32_t* pnLength, int32_t* pnSize, bool bTakeOver) {
  return NewConvertedCopy<char16_t>(
      kUtf16UnitsPerChar, pnLength, pnSize, bTakeOver,
      [&](char16_t* pBuffer, int32_t nUnits) { return nUnits - 1 <= 1 || ToUtf16(pBuffer, nUnits - 1); });
}

const uint32_t* CKivString::GetUtf32Copy(int32_t* pnLength, int32_t* pnSize, bool bTakeOver) {
  DropCachedCopy();
  const bool bOwned = (m_uStringFlags & kKivStringFlagCacheBorrowed) == 0;
  if (bOwned) {
    if (m_nLength <= 0) {
      return static_cast<const uint32_t*>(EmptyCachedText(sizeof(uint32_t), pnLength, pnSize));
    }
    // The characters themselves serve; nothing is copied and nothing can be taken over.
    m_pCachedCopy = m_pChars;
    if (pnLength != nullptr) {
      *pnLength = m_nLength;
    }
    if (pnSize != nullptr) {
      *pnSize = m_nCapacity;
    }
    return m_pChars;
  }
  const size_t nChars = static_cast<size_t>(m_nLength > 0 ? m_nLength : 0) + 1;
  auto* pBuffer = static_cast<uint32_t*>(NewCachedBuffer(nChars * sizeof(uint32_t), bTakeOver));
  if (pBuffer == nullptr) {
    return static_cast<const uint32_t*>(EmptyCachedText(sizeof(uint32_t), pnLength, pnSize));
  }
  if (m_nLength > 0) {
    std::memcpy(pBuffer, m_pChars, static_cast<size_t>(m_nLength) * sizeof(uint32_t));
  }
  if (pnLength != nullptr) {
    *pnLength = m_nLength > 0 ? m_nLength : 0;
  }
  if (pnSize != nullptr) {
    *pnSize = static_cast<int32_t>(nChars);
  }
  return pBuffer;
}

const char* CKivString::InsertUtf8AndGet(const char* pszUtf8, int32_t nPos) {
  InsertUtf8(pszUtf8, nPos);
  return GetUtf8(nullptr, nullptr, false);
}

const char* CKivString::InsertAndGet(const CKivString* pOther, int32_t nPos, int32_t nStart, int32_t nLast) {
  Insert(pOther, nPos, nStart, nLast);
  return GetUtf8(nullptr, nullptr, false);
}

// --- streams ------------------------------------------------------------------------------------------------

bool CKivString::WriteUtf32ToFile(std::FILE* pStream, uint32_t* pnWritten, uint32_t uTerminator,
                                  bool bWriteTerminator) const {
  if (pStream == nullptr) {
    return false;
  }
  uint32_t nWritten = 0;
  for (int32_t i = 0; i < m_nLength; ++i) {
    const uint32_t c = m_pChars[i];
    const unsigned char aBytes[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                     static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
    if (std::fwrite(aBytes, sizeof(aBytes), 1, pStream) != 1) {
      if (pnWritten != nullptr) {
        *pnWritten = nWritten;
      }
      return false;
    }
    nWritten += 4;
  }
  if (pnWritten != nullptr) {
    *pnWritten = nWritten;
  }
  if (bWriteTerminator) {
    const unsigned char aBytes[4] = {
        static_cast<unsigned char>(uTerminator), static_cast<unsigned char>(uTerminator >> 8),
        static_cast<unsigned char>(uTerminator >> 16), static_cast<unsigned char>(uTerminator >> 24)};
    if (std::fwrite(aBytes, sizeof(aBytes), 1, pStream) != 1) {
      return false;
    }
    if (pnWritten != nullptr) {
      *pnWritten = nWritten + 4;
    }
  }
  return true;
}

bool CKivString::WriteUtf8ToFile(std::FILE* pStream, uint32_t* pnWritten, char cTerminator,
                                 bool bWriteTerminator) const {
  if (pStream == nullptr) {
    return false;
  }
  if (m_nLength <= 0) {
    return true;
  }
  char* pTemp = MakeUtf8Temp(*this);
  if (pTemp == nullptr || pTemp[0] == 0) {
    std::free(pTemp);
    return false;
  }
  const size_t nBytes = std::strlen(pTemp);
  const size_t nWritten = std::fwrite(pTemp, 1, nBytes, pStream);
  std::free(pTemp);
  if (pnWritten != nullptr) {
    *pnWritten = static_cast<uint32_t>(nWritten);
  }
  if (nWritten != nBytes) {
    return false;
  }
  if (bWriteTerminator) {
    if (std::fputc(static_cast<unsigned char>(cTerminator), pStream) == EOF) {
      return false;
    }
    if (pnWritten != nullptr) {
      *pnWritten = static_cast<uint32_t>(nWritten + 1);
    }
  }
  return true;
}

bool CKivString::WriteUtf8Text(std::FILE* pStream, uint32_t* pnWritten) const {
  return WriteUtf8ToFile(pStream, pnWritten, '\n', false);
}

// --- formatting ---------------------------------------------------------------------------------------------

int32_t CKivString::VFormat(const char* pszPattern, std::va_list args) {
  if (pszPattern == nullptr) {
    return kKivFormatNullPattern;
  }
  // First estimate: the pattern, room per conversion and more per text argument.
  size_t nSize = kFormatBase;
  for (const char* p = pszPattern; *p != 0; ++p) {
    ++nSize;
    if (*p == '%' && (p == pszPattern || p[-1] != '/')) {
      nSize += kFormatPerPercent;
      if (p[1] == 's' || (p[1] == 'l' && p[2] == 's')) {
        nSize += kFormatPerTextArg;
      }
      if (p[1] != 0) {
        ++p;
        ++nSize;
      }
    }
  }
  nSize = std::max(nSize, static_cast<size_t>(m_nCapacity) * 5);
  nSize = std::min(nSize, kFormatMaxBuffer);
  auto* pBuffer = static_cast<char*>(std::malloc(nSize + 1));
  if (pBuffer == nullptr) {
    return kKivFormatNoFirstBuffer;
  }
  int nResult = 0;
  for (;;) {
    std::va_list argsCopy;
    va_copy(argsCopy, args);
    nResult = Kiv_VPrintf(pBuffer, nSize, pszPattern, argsCopy);
    va_end(argsCopy);
    if (nResult < 0 || static_cast<size_t>(nResult) < nSize - 1) {
      break;
    }
    std::free(pBuffer);
    pBuffer = nullptr;
    if (nSize * 2 <= kFormatMaxBuffer) {
      nSize *= 2;
      pBuffer = static_cast<char*>(std::malloc(nSize + 1));
    }
    if (pBuffer == nullptr) {
      return kKivFormatNoLargerBuffer;
    }
  }
  if (nResult >= 0) {
    Clear();
    InsertUtf8(pBuffer, kKivEndMarker);
  }
  std::free(pBuffer);
  return nResult;
}

int32_t CKivString::Format(const char* pszPattern, ...) {
  std::va_list args;
  va_start(args, pszPattern);
  const int32_t nResult = VFormat(pszPattern, args);
  va_end(args);
  return nResult;
}

const char* CKivString::FormatUtf8(const char* pszPattern, ...) {
  std::va_list args;
  va_start(args, pszPattern);
  const int32_t nResult = VFormat(pszPattern, args);
  va_end(args);
  if (nResult < 0) {
    return nullptr;
  }
  // A formatted text that is not well-formed UTF-8 leaves the string empty, and a copy that cannot be made
  // comes back empty: either way characters were lost, which is a failure and not an empty result.
  if (nResult > 0 && IsEmpty()) {
    return nullptr;
  }
  int32_t nLength = 0;
  const char* pszUtf8 = GetUtf8(&nLength, nullptr, false);
  if (!IsEmpty() && nLength == 0) {
    return nullptr;
  }
  return pszUtf8;
}
