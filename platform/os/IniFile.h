// Ini files with the read and write rules of the classic private-profile functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Files larger than this are refused rather than read.
inline constexpr size_t kMaxIniFileBytes = 4u * 1024u * 1024u;

// The UTF-8 byte-order mark some editors write at the start of a text file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One ini text kept line by line, so that a write changes only the line it must.
// Sections and keys compare ignoring case and surrounding blanks; the first match wins. A byte-order mark at the
// start is read as nothing and written back; marks at the start of any other line are read as nothing too, and kept
// where they are until a write changes that line.
// Lines starting with ';' or '#' are comments; a line in a section without '=' is kept but never found.
class IniDocument {
public:
  void Parse(std::string_view text);
  std::string Serialize() const;

  // The value of a key, trimmed, with one pair of matching surrounding quotes removed.
  std::optional<std::string> GetValue(std::string_view sSection, std::string_view sKey) const;
  // The key's value as a signed decimal number (digits up to the first other character; none gives 0),
  // held to the int range; nDefault when the section or key is missing or the value is empty.
  int GetInt(std::string_view sSection, std::string_view sKey, int nDefault) const;
  // Sets a key, adding the key (and the section) when missing. Refuses names and values that
  // would change the file's structure (line breaks, '=' in a key, ']' in a section name).
  bool SetValue(std::string_view sSection, std::string_view sKey, std::string_view sValue);
  bool DeleteKey(std::string_view sSection, std::string_view sKey);
  bool DeleteSection(std::string_view sSection);

  bool HasSection(std::string_view sSection) const { return FindHeader(sSection) >= 0; }
  std::vector<std::string> GetSectionNames() const;
  std::vector<std::string> GetKeyNames(std::string_view sSection) const;

private:
  struct Line {
    std::string sText;
    std::string sSection;  // the section this line belongs to (for a header: its own name)
    bool bHeader = false;
  };
  // Index of the header of sSection, or -1.
  long FindHeader(std::string_view sSection) const;
  long FindKeyLine(std::string_view sSection, std::string_view sKey) const;

  std::vector<Line> m_Lines;
  bool m_bByteOrderMark = false;
};

// Integer read: the key's value as a signed decimal number (digits up to the first other
// character; none gives 0); nDefault when the file, section or key is missing or the value is empty.
int IniGetInt(const char* pszSection, const char* pszKey, int nDefault, const std::string& sFile);

// String read: the value, or pszDefault when missing.
std::string IniGetString(const char* pszSection, const char* pszKey, const char* pszDefault, const std::string& sFile);

// The same into a caller's buffer: copies at most nSize - 1 characters plus a NUL and answers
// the number of characters copied.
size_t IniGetString(const char* pszSection, const char* pszKey, const char* pszDefault, char* pBuffer, size_t nSize,
                    const std::string& sFile);

// String write: a null key deletes the whole section, a null value deletes the key. The file
// is rewritten atomically; a file that exists but cannot be read is left alone and false answered.
bool IniWriteString(const char* pszSection, const char* pszKey, const char* pszValue, const std::string& sFile);

}  // namespace plat
