// Ini file parsing, lookups and rewriting.
#include "platform/os/IniFile.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/os/FileIo.h"

namespace plat {
namespace {

// An all-blank or empty input gives an empty view. The blanks are space, tab, CR and LF.
std::string_view Trim(std::string_view s) {
  const char* kBlanks = " \t\r\n";
  const size_t nFirst = s.find_first_not_of(kBlanks);
  if (nFirst == std::string_view::npos)
    return {};
  const size_t nLast = s.find_last_not_of(kBlanks);
  return s.substr(nFirst, nLast - nFirst + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  // Sizes are compared first, so strncasecmp only ever sees equal lengths. " Video " matches
  // "VIDEO".
  return a.size() == b.size() && (a.empty() || strncasecmp(a.data(), b.data(), a.size()) == 0);
}

// A line's text without the byte-order marks at its start: one at the start of a later line (two files joined, a mark
// doubled by an editor) is as much nothing as the file's own.
std::string_view WithoutMarks(std::string_view sLine) {
  // A loop, so several marks in a row are all dropped.
  while (sLine.starts_with(kUtf8ByteOrderMark))
    sLine.remove_prefix(kUtf8ByteOrderMark.size());
  return sLine;
}

// sLine with its marks already dropped, as SplitKey gives it.
bool IsComment(std::string_view sLine) {
  sLine = Trim(sLine);
  return !sLine.empty() && (sLine[0] == ';' || sLine[0] == '#');
}

// For a header line "[name]" the trimmed name; text after ']' is ignored, a missing ']' takes the rest.
std::optional<std::string_view> HeaderName(std::string_view sLine) {
  // "  [ Video ] ; x" gives "Video", and "[]" gives an empty name.
  sLine = Trim(WithoutMarks(sLine));
  if (sLine.empty() || sLine[0] != '[')
    return std::nullopt;
  sLine.remove_prefix(1);
  const size_t nClose = sLine.find(']');
  return Trim(nClose == std::string_view::npos ? sLine : sLine.substr(0, nClose));
}

// For a key line the key and the raw value.
std::optional<std::pair<std::string_view, std::string_view>> SplitKey(std::string_view sLine) {
  // The split is at the first '=', so a value may hold '='. "a = b=c" gives key "a" and value "
  // b=c". The value stays raw and GetValue trims it.
  sLine = WithoutMarks(sLine);
  if (IsComment(sLine))
    return std::nullopt;
  const size_t nEq = sLine.find('=');
  if (nEq == std::string_view::npos)
    return std::nullopt;
  return std::make_pair(Trim(sLine.substr(0, nEq)), sLine.substr(nEq + 1));
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

bool LoadDocument(const std::string& sFile, IniDocument& doc, bool& bReadable) {
  std::string sText;
  const ReadResult result = ReadWholeFile(sFile, kMaxIniFileBytes, sText);
  // A missing file counts as readable, so a write may create it. TooLarge and Error do not count,
  // and IniWriteString then refuses to write.
  bReadable = result == ReadResult::Ok || result == ReadResult::Missing;
  if (result != ReadResult::Ok)
    return false;
  doc.Parse(sText);
  return true;
}

}  // namespace

void IniDocument::Parse(std::string_view text) {
  // Clearing first makes a second Parse replace the document rather than add to it.
  m_Lines.clear();
  // An editor may put a byte-order mark before the first section: it is no part of the first line, and a write
  // puts it back where it was.
  m_bByteOrderMark = text.starts_with(kUtf8ByteOrderMark);
  if (m_bByteOrderMark)
    text.remove_prefix(kUtf8ByteOrderMark.size());
  std::string sSection;
  bool bInSection = false;
  size_t nPos = 0;
  // A final '\n' yields no empty last line, since the loop stops at the end. Serialize ends every
  // line with '\n', so "a\nb" is written back as "a\nb\n".
  while (nPos < text.size()) {
    size_t nEnd = text.find('\n', nPos);
    if (nEnd == std::string_view::npos)
      nEnd = text.size();
    std::string_view sLine = text.substr(nPos, nEnd - nPos);
    // Every trailing CR is dropped, so CRLF lines are written back with LF only.
    while (!sLine.empty() && sLine.back() == '\r')
      sLine.remove_suffix(1);
    nPos = nEnd + 1;

    Line line;
    line.sText = std::string(sLine);
    if (std::optional<std::string_view> name = HeaderName(sLine)) {
      sSection = std::string(*name);
      bInSection = true;
      line.bHeader = true;
    }
    // Keys before the first section belong to no section and are never found.
    line.sSection = bInSection ? sSection : std::string("\n");
    m_Lines.push_back(std::move(line));
  }
}

std::string IniDocument::Serialize() const {
  std::string sOut(m_bByteOrderMark ? kUtf8ByteOrderMark : std::string_view());
  for (const Line& line : m_Lines) {
    sOut += line.sText;
    sOut += '\n';
  }
  return sOut;
}

long IniDocument::FindHeader(std::string_view sSection) const {
  for (size_t i = 0; i < m_Lines.size(); ++i) {
    if (m_Lines[i].bHeader && SameName(m_Lines[i].sSection, sSection))
      return static_cast<long>(i);
  }
  return -1;
}

// Returns the line index, or -1 when either the section or the key is missing.
long IniDocument::FindKeyLine(std::string_view sSection, std::string_view sKey) const {
  const long nHeader = FindHeader(sSection);
  if (nHeader < 0)
    return -1;
  // Only the first section of that name is searched, as the classic functions do.
  for (size_t i = static_cast<size_t>(nHeader) + 1; i < m_Lines.size() && !m_Lines[i].bHeader; ++i) {
    if (auto kv = SplitKey(m_Lines[i].sText); kv && SameName(kv->first, sKey))
      return static_cast<long>(i);
  }
  return -1;
}

std::optional<std::string> IniDocument::GetValue(std::string_view sSection, std::string_view sKey) const {
  const long nLine = FindKeyLine(sSection, sKey);
  if (nLine < 0)
    return std::nullopt;
  // SplitKey cannot fail here, since FindKeyLine matched this line through it. "\"a b\"" gives "a
  // b". "\"x'" and a lone quote are left as they are.
  std::string_view sValue = Trim(SplitKey(m_Lines[static_cast<size_t>(nLine)].sText)->second);
  if (sValue.size() >= 2 && (sValue.front() == '"' || sValue.front() == '\'') && sValue.back() == sValue.front())
    sValue = sValue.substr(1, sValue.size() - 2);
  return std::string(sValue);
}

// GetValue has already trimmed the value. "12abc" gives 12, and "-" or "abc" gives 0.
int IniDocument::GetInt(std::string_view sSection, std::string_view sKey, int nDefault) const {
  const std::optional<std::string> value = GetValue(sSection, sKey);
  if (!value || value->empty())
    return nDefault;
  const char* p = value->c_str();
  bool bNegative = false;
  if (*p == '-' || *p == '+')
    bNegative = *p++ == '-';
  long long nResult = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    nResult = nResult * 10 + (*p - '0');
    // The cap at INT_MAX + 1 (2147483648) keeps the long long from overflowing on long digit runs.
    // It also lets "-2147483648" negate to exactly INT_MIN, while "99999999999" is clamped to
    // INT_MAX.
    if (nResult > static_cast<long long>(INT_MAX) + 1)
      nResult = static_cast<long long>(INT_MAX) + 1;
  }
  if (bNegative)
    nResult = -nResult;
  return static_cast<int>(std::clamp<long long>(nResult, INT_MIN, INT_MAX));
}

bool IniDocument::SetValue(std::string_view sSectionIn, std::string_view sKeyIn, std::string_view sValue) {
  const std::string_view sSection = Trim(sSectionIn);
  const std::string_view sKey = Trim(sKeyIn);
  // A key starting with '[' would read back as a header, and one starting with ';' or '#' as a
  // comment. An '=' in the key would move the split, and a ']' in the section would end the header
  // early.
  if (sKey.empty() || HasLineBreak(sSection) || HasLineBreak(sKey) || HasLineBreak(sValue) ||
      sSection.find(']') != std::string_view::npos || sKey.find('=') != std::string_view::npos || sKey.front() == '[' ||
      sKey.front() == ';' || sKey.front() == '#')
    return false;

  const long nKeyLine = FindKeyLine(sSection, sKey);
  if (nKeyLine >= 0) {
    Line& line = m_Lines[static_cast<size_t>(nKeyLine)];
    // The line keeps the key's old spelling and case. The blanks around '=' and any marks at the
    // start of the line are lost, and the value goes in unquoted.
    const std::string sOldKey(SplitKey(line.sText)->first);
    line.sText = sOldKey + "=" + std::string(sValue);
    return true;
  }

  Line keyLine;
  keyLine.sText = std::string(sKey) + "=" + std::string(sValue);
  const long nHeader = FindHeader(sSection);
  if (nHeader < 0) {
    // A new section goes at the end, after a blank line when the file has text.
    if (!m_Lines.empty() && !Trim(m_Lines.back().sText).empty())
      m_Lines.push_back(Line{"", m_Lines.back().sSection, false});
    m_Lines.push_back(Line{"[" + std::string(sSection) + "]", std::string(sSection), true});
    keyLine.sSection = std::string(sSection);
    m_Lines.push_back(std::move(keyLine));
    return true;
  }
  // After the section's last non-blank line.
  size_t nInsert = static_cast<size_t>(nHeader) + 1;
  for (size_t i = nInsert; i < m_Lines.size() && !m_Lines[i].bHeader; ++i) {
    if (!Trim(m_Lines[i].sText).empty())
      nInsert = i + 1;
  }
  // The header's own spelling is used rather than the caller's.
  keyLine.sSection = m_Lines[static_cast<size_t>(nHeader)].sSection;
  m_Lines.insert(m_Lines.begin() + static_cast<long>(nInsert), std::move(keyLine));
  return true;
}

bool IniDocument::DeleteKey(std::string_view sSection, std::string_view sKey) {
  const long nLine = FindKeyLine(sSection, sKey);
  if (nLine < 0)
    return false;
  // Only the first line with that key goes. A repeated key left below it becomes the one found.
  m_Lines.erase(m_Lines.begin() + nLine);
  return true;
}

bool IniDocument::DeleteSection(std::string_view sSection) {
  const long nHeader = FindHeader(sSection);
  if (nHeader < 0)
    return false;
  size_t nEnd = static_cast<size_t>(nHeader) + 1;
  while (nEnd < m_Lines.size() && !m_Lines[nEnd].bHeader)
    ++nEnd;
  // Only the first section of that name goes, from its header up to the next header. Later
  // sections with the same name stay.
  m_Lines.erase(m_Lines.begin() + nHeader, m_Lines.begin() + static_cast<long>(nEnd));
  return true;
}

std::vector<std::string> IniDocument::GetSectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : m_Lines) {
    // Names that differ only in case or blanks are listed once, with the first spelling kept.
    if (line.bHeader &&
        std::none_of(names.begin(), names.end(), [&](const std::string& s) { return SameName(s, line.sSection); }))
      names.push_back(line.sSection);
  }
  return names;
}

std::vector<std::string> IniDocument::GetKeyNames(std::string_view sSection) const {
  std::vector<std::string> names;
  const long nHeader = FindHeader(sSection);
  if (nHeader < 0)
    return names;
  // Keys are listed from the first section of that name only, duplicates included. Comments, lines
  // without '=' and empty keys are skipped.
  for (size_t i = static_cast<size_t>(nHeader) + 1; i < m_Lines.size() && !m_Lines[i].bHeader; ++i) {
    if (auto kv = SplitKey(m_Lines[i].sText); kv && !kv->first.empty())
      names.emplace_back(kv->first);
  }
  return names;
}

int IniGetInt(const char* pszSection, const char* pszKey, int nDefault, const std::string& sFile) {
  if (pszSection == nullptr || pszKey == nullptr)
    return nDefault;
  // Each call reads and parses the whole file again.
  IniDocument doc;
  bool bReadable = false;
  if (!LoadDocument(sFile, doc, bReadable))
    return nDefault;
  return doc.GetInt(pszSection, pszKey, nDefault);
}

std::string IniGetString(const char* pszSection, const char* pszKey, const char* pszDefault, const std::string& sFile) {
  // A null default reads as an empty string.
  const std::string sDefault = pszDefault ? pszDefault : "";
  if (pszSection == nullptr || pszKey == nullptr)
    return sDefault;
  IniDocument doc;
  bool bReadable = false;
  if (!LoadDocument(sFile, doc, bReadable))
    return sDefault;
  return doc.GetValue(pszSection, pszKey).value_or(sDefault);
}

size_t IniGetString(const char* pszSection, const char* pszKey, const char* pszDefault, char* pBuffer, size_t nSize,
                    const std::string& sFile) {
  if (pBuffer == nullptr || nSize == 0)
    return 0;
  const std::string sValue = IniGetString(pszSection, pszKey, pszDefault, sFile);
  // With nSize 4 and the value "hello", "hel" is copied and 3 is answered.
  const size_t nCopy = std::min(sValue.size(), nSize - 1);
  std::memcpy(pBuffer, sValue.data(), nCopy);
  pBuffer[nCopy] = '\0';
  return nCopy;
}

bool IniWriteString(const char* pszSection, const char* pszKey, const char* pszValue, const std::string& sFile) {
  if (pszSection == nullptr)
    return false;
  IniDocument doc;
  bool bReadable = false;
  // Only bReadable matters here. A missing file leaves the document empty, so the write creates
  // the file.
  LoadDocument(sFile, doc, bReadable);
  if (!bReadable)
    return false;  // never replace a file we could not read
  bool bChanged = false;
  if (pszKey == nullptr)
    bChanged = doc.DeleteSection(pszSection);
  else if (pszValue == nullptr)
    bChanged = doc.DeleteKey(pszSection, pszKey);
  else if (!doc.SetValue(pszSection, pszKey, pszValue))
    return false;
  else
    bChanged = true;
  if (!bChanged)
    return true;  // deleting what is not there succeeds without touching the file
  // The whole document is written back, so a CRLF file comes out with LF line ends.
  return WriteFileAtomically(sFile, doc.Serialize());
}

}  // namespace plat
