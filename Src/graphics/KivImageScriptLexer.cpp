// Image-script lines and words: comments, quotes and backslashes, and the typed argument readers.
#include "Src/graphics/KivImageScriptLexer.h"

#include <strings.h>

#include <algorithm>
#include <utility>

#include "platform/image/KitImage.h"

namespace {

// Pairs a script word with the integer code that LookUpName stores; the words are matched without
// regard to case.
struct NamedCode {
  const char* pszName;
  int32_t nCode;
};

// The interpolation methods of the imaging kit by the names scripts write.
constexpr NamedCode kFilterNames[] = {
    {"NEAREST_NEIGHBOUR", 1}, {"BILINEAR", 2},   {"BSPLINE", 3},   {"BICUBIC", 4},
    {"BICUBIC2", 5},          {"LANCZOS", 6},    {"BOX", 7},       {"HERMITE", 8},
    {"HAMMING", 9},           {"SINC", 10},      {"BLACKMAN", 11}, {"BESSEL", 12},
    {"GAUSSIAN", 13},         {"QUADRATIC", 14}, {"MITCHELL", 15}, {"CATROM", 16},
};

// What the kit does with samples outside the source.
constexpr NamedCode kOverflowNames[] = {
    {"COLOR", 1}, {"BACKGROUND", 2}, {"TRANSPARENT", 3}, {"WRAP", 4}, {"REPEAT", 5}, {"MIRROR", 6},
};

// A zero byte also ends a line. An embedded NUL therefore splits the text like a newline, and the
// leading-space skip then passes over it.
bool IsLineBreak(uint8_t c) {
  return c == '\r' || c == '\n' || c == 0;
}

// Line breaks count as leading space, so the skip in NextLine passes blank lines and CR/LF pairs
// in one sweep.
bool IsLeadingSpace(uint8_t c) {
  return c == ' ' || c == '\t' || IsLineBreak(c);
}

// Unlike IsLineBreak, this leaves out 0. Words come from a terminated string, where 0 ends every
// scan.
bool IsWordSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Linear scan where the first match wins. *pnOut is left untouched when no name matches.
template <size_t N>
bool LookUpName(const char* pszWord, const NamedCode (&table)[N], int32_t* pnOut) {
  for (const NamedCode& entry : table) {
    if (strcasecmp(pszWord, entry.pszName) == 0) {
      *pnOut = entry.nCode;
      return true;
    }
  }
  return false;
}

}  // namespace

// Examples: "+12abc" gives 12, "abc" or "-" gives 0, "3000000000" gives INT32_MAX, and
// "-2147483649" saturates to 2147483648 and is negated to INT32_MIN.
int32_t Kiv_ImageScriptParseInt(const char* pszWord) {
  const char* p = pszWord;
  bool bNegative = false;
  if (*p == '+' || *p == '-')
    bNegative = *p++ == '-';
  int64_t nValue = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    nValue = nValue * 10 + (*p - '0');
    // Past the 32-bit range the value saturates instead of wrapping.
    if (nValue > int64_t{INT32_MAX} + 1)
      nValue = int64_t{INT32_MAX} + 1;
  }
  if (bNegative)
    nValue = -nValue;
  return static_cast<int32_t>(std::clamp<int64_t>(nValue, INT32_MIN, INT32_MAX));
}

// The loop goes round again when a line yields no characters. For "# note", the leading skip stops
// at '#', the copy stops at once with nCount 0, and the rest of the line is skipped.
bool CKivImageScriptLineReader::NextLine(char (&szLine)[kKivImageScriptLineBuffer]) {
  for (;;) {
    while (m_nPos < m_nSize && IsLeadingSpace(m_pBytes[m_nPos]))
      ++m_nPos;
    if (m_nPos >= m_nSize)
      return false;
    int32_t nCount = 0;
    bool bBackslashSeen = false;
    bool bStop = false;
    // At most kKivImageScriptMaxLine characters are copied, so the terminator at index nCount
    // always fits the 1024-byte buffer.
    while (m_nPos < m_nSize && !IsLineBreak(m_pBytes[m_nPos])) {
      const char c = static_cast<char>(m_pBytes[m_nPos]);
      // Once a backslash appeared on the line, "#" is ordinary text up to the line's end.
      if ((c == '#' && !bBackslashSeen) || nCount == kKivImageScriptMaxLine) {
        bStop = true;
        break;
      }
      // The backslash itself stays in the line. NextWord resolves it later, so "a\#b" reaches
      // NextWord intact.
      bBackslashSeen = bBackslashSeen || c == '\\';
      szLine[nCount++] = c;
      ++m_nPos;
    }
    // A comment, or the part of an over-long line past its limit, is skipped to the line's end.
    if (bStop) {
      while (m_nPos < m_nSize && !IsLineBreak(m_pBytes[m_nPos]))
        ++m_nPos;
    }
    // Trailing spaces before a comment or line break stay in szLine; only NextWord skips them.
    szLine[nCount] = '\0';
    if (nCount > 0)
      return true;
  }
}

// Peeks without moving m_nPos, using the same separators as NextWord. A quoted empty word ("")
// still counts, and NextWord returns it as an empty string.
bool CKivImageScriptArgs::HasWord() const {
  size_t nPos = m_nPos;
  while (IsWordSeparator(m_pszLine[nPos]))
    ++nPos;
  return m_pszLine[nPos] != '\0';
}

bool CKivImageScriptArgs::NextWord(char (&szWord)[kKivImageScriptLineBuffer]) {
  while (IsWordSeparator(m_pszLine[m_nPos]))
    ++m_nPos;
  if (m_pszLine[m_nPos] == '\0')
    return false;
  // The word can never be longer than the line it comes from, which fits the same buffer size.
  size_t nCount = 0;
  bool bQuoted = false;
  while (m_pszLine[m_nPos] != '\0' && nCount < kKivImageScriptMaxLine) {
    const char c = m_pszLine[m_nPos];
    if (c == '\\') {
      ++m_nPos;
      if (m_pszLine[m_nPos] != '\0')
        szWord[nCount++] = m_pszLine[m_nPos++];
      continue;
    }
    if (c == '"') {
      ++m_nPos;
      if (bQuoted)
        break;  // a closing quote ends the word at once
      bQuoted = true;
      continue;
    }
    if (!bQuoted && IsWordSeparator(c))
      break;
    szWord[nCount++] = c;
    ++m_nPos;
  }
  szWord[nCount] = '\0';
  return true;
}

// Any word reads as a number, with non-numeric text giving 0, so this fails only when no word is
// left.
bool CKivImageScriptArgs::ReadInt(int32_t* pnOut) {
  char szWord[kKivImageScriptLineBuffer];
  if (!NextWord(szWord))
    return false;
  *pnOut = Kiv_ImageScriptParseInt(szWord);
  return true;
}

// Out-of-range values are clamped, not wrapped: 300 gives 255 and -5 gives 0.
bool CKivImageScriptArgs::ReadByte(uint8_t* pnOut) {
  int32_t n = 0;
  if (!ReadInt(&n))
    return false;
  *pnOut = static_cast<uint8_t>(std::clamp(n, 0, 255));
  return true;
}

// A word other than true or false is still consumed when the read fails.
bool CKivImageScriptArgs::ReadBool(bool* pbOut) {
  char szWord[kKivImageScriptLineBuffer];
  if (!NextWord(szWord))
    return false;
  if (strcasecmp(szWord, "true") == 0)
    *pbOut = true;
  else if (strcasecmp(szWord, "false") == 0)
    *pbOut = false;
  else
    return false;
  return true;
}

// The alpha field is not touched. If the read fails after red, *pOut keeps its old value, but the
// words already read are gone.
bool CKivImageScriptArgs::ReadColour(plat::KitColor* pOut) {
  uint8_t r = 0, g = 0, b = 0;
  if (!ReadByte(&r) || !ReadByte(&g) || !ReadByte(&b))
    return false;
  pOut->nRed = r;
  pOut->nGreen = g;
  pOut->nBlue = b;
  return true;
}

// Example for a 100x80 image: "50 40 10 -5" is ordered to left 10, right 50, top -5, bottom 40.
// Top is then raised to 0, giving {10, 0, 50, 40}.
bool CKivImageScriptArgs::ReadRect(KivRect* pOut, int32_t nWidth, int32_t nHeight) {
  int32_t a[4] = {0, 0, 0, 0};
  for (int32_t& n : a) {
    if (!ReadInt(&n)) {
      *pOut = KivRect{0, 0, nWidth - 1, nHeight - 1};
      return false;
    }
  }
  KivRect r{a[0], a[1], a[2], a[3]};
  if (r.nRight < r.nLeft)
    std::swap(r.nLeft, r.nRight);
  if (r.nBottom < r.nTop)
    std::swap(r.nTop, r.nBottom);
  r.nLeft = std::max(r.nLeft, 0);
  r.nTop = std::max(r.nTop, 0);
  r.nRight = std::min(r.nRight, nWidth - 1);
  r.nBottom = std::min(r.nBottom, nHeight - 1);
  *pOut = r;
  return true;
}

// Example: "lanczos" gives 6. An unknown name fails and leaves *pnOut as it was.
bool CKivImageScriptArgs::ReadFilter(int32_t* pnOut) {
  char szWord[kKivImageScriptLineBuffer];
  return NextWord(szWord) && LookUpName(szWord, kFilterNames, pnOut);
}

bool CKivImageScriptArgs::ReadOverflow(int32_t* pnOut) {
  char szWord[kKivImageScriptLineBuffer];
  return NextWord(szWord) && LookUpName(szWord, kOverflowNames, pnOut);
}
