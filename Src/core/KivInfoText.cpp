// The text form of info files: "[type]" lines open elements, name=value lines add params, "[[name]]" sections.
#include <strings.h>

#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "Src/core/KivInfo.h"

namespace {

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char UnescapeChar(char c) {
  switch (c) {
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    default:
      return c;
  }
}

// Splits the text into logical lines: escapes resolved, comments dropped, each cut to the line limit.
class CInfoLineReader {
public:
  CInfoLineReader(const char* pText, size_t nLength) : m_pText(pText), m_nLength(nLength) {}

  bool Init() {
    m_pLine.reset(new (std::nothrow) char[kKivInfoMaxLineLength]);
    return m_pLine != nullptr;
  }

  // The next line that is not empty; false at the end of the text.
  bool Next(std::string_view* pLine) {
    for (;;) {
      while (m_nPos < m_nLength && IsBlank(m_pText[m_nPos]))
        ++m_nPos;
      if (m_nPos >= m_nLength)
        return false;
      const size_t n = ReadLine();
      if (n > 0) {
        *pLine = std::string_view(m_pLine.get(), n);
        return true;
      }
    }
  }

private:
  size_t ReadLine() {
    size_t n = 0;
    while (m_nPos < m_nLength) {
      char c = m_pText[m_nPos];
      if (IsLineEnd(c))
        break;
      if (c == '#') {
        while (m_nPos < m_nLength && !IsLineEnd(m_pText[m_nPos]))
          ++m_nPos;
        break;
      }
      ++m_nPos;
      if (c == '\\') {
        // A backslash before a line end (or the end of the text) is dropped and ends the line.
        if (m_nPos >= m_nLength || IsLineEnd(m_pText[m_nPos]))
          break;
        c = UnescapeChar(m_pText[m_nPos++]);
      }
      // Past the limit the rest of the line is read but dropped.
      if (n < static_cast<size_t>(kKivInfoMaxLineLength))
        m_pLine[n++] = c;
    }
    return n;
  }

  const char* m_pText;
  size_t m_nLength;
  size_t m_nPos = 0;
  std::unique_ptr<char[]> m_pLine;
};

}  // namespace

bool CKivInfo::ParseText(const char* pBuffer, int32_t nLength, const char* pszSection) {
  if (pBuffer == nullptr || nLength <= 0)
    return false;
  // The text is a C text: it ends at its NUL when one comes before the length.
  const void* pNul = std::memchr(pBuffer, 0, static_cast<size_t>(nLength));
  const size_t nText =
      pNul != nullptr ? static_cast<size_t>(static_cast<const char*>(pNul) - pBuffer) : static_cast<size_t>(nLength);
  CInfoLineReader reader(pBuffer, nText);
  if (!reader.Init())
    return false;

  const bool bSections = pszSection != nullptr;
  const std::string_view sWanted = bSections ? std::string_view(pszSection) : std::string_view();
  // Before the first section line only the empty name counts.
  bool bCounting = !bSections || sWanted.empty();
  CKivInfoElem* pElem = nullptr;
  std::string_view sLine;
  while (reader.Next(&sLine)) {
    if (bSections && sLine.size() >= 2 && sLine[0] == '[' && sLine[1] == '[') {
      const size_t nClose = sLine.find(']', 2);
      if (nClose == std::string_view::npos)
        return false;
      std::string_view sName = sLine.substr(2, nClose - 2);
      if (sName.size() < 2)
        sName = std::string_view();
      bCounting = sName.size() == sWanted.size() &&
                  (sName.empty() || strncasecmp(sName.data(), sWanted.data(), sName.size()) == 0);
      // A section is a file of its own: no element stays open across it.
      pElem = nullptr;
      continue;
    }
    if (!bCounting)
      continue;
    if (sLine[0] == '[')
      pElem = AddElemFromLine(sLine);
    else if (pElem != nullptr)
      pElem->AddParamLine(sLine);
  }
  return true;
}
