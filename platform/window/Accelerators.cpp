// The accelerator description reader.
#include "platform/window/Accelerators.h"

#include <strings.h>

#include <cctype>
#include <charconv>

namespace plat {
namespace {

struct NamedKey {
  const char* pszName;
  int nKey;
};

constexpr NamedKey kNamedKeys[] = {
    {"VK_BACK", VK_BACK},         {"VK_TAB", VK_TAB},
    {"VK_RETURN", VK_RETURN},     {"VK_SHIFT", VK_SHIFT},
    {"VK_CONTROL", VK_CONTROL},   {"VK_MENU", VK_MENU},
    {"VK_PAUSE", VK_PAUSE},       {"VK_CAPITAL", VK_CAPITAL},
    {"VK_ESCAPE", VK_ESCAPE},     {"VK_SPACE", VK_SPACE},
    {"VK_PRIOR", VK_PRIOR},       {"VK_NEXT", VK_NEXT},
    {"VK_END", VK_END},           {"VK_HOME", VK_HOME},
    {"VK_LEFT", VK_LEFT},         {"VK_UP", VK_UP},
    {"VK_RIGHT", VK_RIGHT},       {"VK_DOWN", VK_DOWN},
    {"VK_SNAPSHOT", VK_SNAPSHOT}, {"VK_INSERT", VK_INSERT},
    {"VK_DELETE", VK_DELETE},     {"VK_MULTIPLY", VK_MULTIPLY},
    {"VK_ADD", VK_ADD},           {"VK_SUBTRACT", VK_SUBTRACT},
    {"VK_DECIMAL", VK_DECIMAL},   {"VK_DIVIDE", VK_DIVIDE},
    {"VK_NUMLOCK", VK_NUMLOCK},   {"VK_SCROLL", VK_SCROLL},
};

// Strips spaces, tabs and carriage returns from both ends, so a line ending in CRLF parses like
// one ending in LF. Other whitespace is kept and makes a field invalid.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Succeeds only when from_chars consumes every character of a decimal int. "12" passes, while
// "12x", "" and "+5" fail, and so does any value outside the range of int.
bool ParseNumber(std::string_view s, int& n) {
  if (s.empty())
    return false;
  const auto [pEnd, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  return ec == std::errc() && pEnd == s.data() + s.size();
}

// Quoted keys are kept as the character; VIRTKEY turns them into key codes afterwards.
bool ParseKey(std::string_view s, int& nKey, bool& bQuoted) {
  // A quoted key needs at least three characters, so a bare pair of quotes goes on to the number
  // parse and fails there. "^c" gives toupper('c') - 'A' + 1 = 3. A VK_ name must be longer than
  // the three-letter prefix. A plain number must lie between 1 and kVirtualKeyCount - 1.
  bQuoted = false;
  if (s.size() >= 3 && s.front() == '"' && s.back() == '"') {
    const std::string_view sInner = s.substr(1, s.size() - 2);
    bQuoted = true;
    if (sInner.size() == 1) {
      nKey = static_cast<unsigned char>(sInner[0]);
      return nKey >= 0x20 && nKey < 0x7F;
    }
    if (sInner.size() == 2 && sInner[0] == '^' && std::isalpha(static_cast<unsigned char>(sInner[1]))) {
      nKey = std::toupper(static_cast<unsigned char>(sInner[1])) - 'A' + 1;
      return true;
    }
    return false;
  }
  if (s.size() > 3 && strncasecmp(s.data(), "VK_", 3) == 0) {
    nKey = FindVirtualKeyByName(s);
    return nKey >= 0;
  }
  return ParseNumber(s, nKey) && nKey > 0 && nKey < kVirtualKeyCount;
}

bool ParseLine(std::string_view sLine, Accelerator& acc) {
  // At most eight comma-separated fields fit: key, command and six flags. The capacity check runs
  // before each store, so a ninth field fails the line. An empty field, such as one after a
  // trailing comma, fails later as an unknown flag.
  std::string_view parts[8];
  size_t nParts = 0;
  while (true) {
    const size_t nComma = sLine.find(',');
    if (nParts == std::size(parts))
      return false;
    parts[nParts++] = Trim(sLine.substr(0, nComma));
    if (nComma == std::string_view::npos)
      break;
    sLine.remove_prefix(nComma + 1);
  }
  if (nParts < 2)
    return false;
  int nKey = 0;
  bool bQuoted = false;
  if (!ParseKey(parts[0], nKey, bQuoted))
    return false;
  int nCommand = 0;
  if (!ParseNumber(parts[1], nCommand) || nCommand < 1 || nCommand > 0xFFFF)
    return false;
  uint8_t nFlags = 0;
  // Flags compare case-insensitively. A repeated flag sets the same bit again. ASCII is accepted
  // but sets no bit, so the key stays a character code.
  for (size_t i = 2; i < nParts; ++i) {
    const std::string_view sFlag = parts[i];
    auto is = [&](const char* psz) {
      return sFlag.size() == std::char_traits<char>::length(psz) && strncasecmp(sFlag.data(), psz, sFlag.size()) == 0;
    };
    if (is("VIRTKEY"))
      nFlags |= FVIRTKEY;
    else if (is("CONTROL"))
      nFlags |= FCONTROL;
    else if (is("SHIFT"))
      nFlags |= FSHIFT;
    else if (is("ALT"))
      nFlags |= FALT;
    else if (!is("ASCII"))
      return false;
  }
  // For example, "a, 5, VIRTKEY" becomes key 'A', while "+, 5, VIRTKEY" is refused. A quoted key
  // without VIRTKEY keeps its character code, lower case included.
  if ((nFlags & FVIRTKEY) != 0 && bQuoted) {
    // A quoted letter or digit names its key; anything else has no key of its own.
    if (nKey >= 'a' && nKey <= 'z')
      nKey -= 'a' - 'A';
    if (!((nKey >= 'A' && nKey <= 'Z') || (nKey >= '0' && nKey <= '9')))
      return false;
  }
  // The casts are lossless: the command was checked against 1..0xFFFF, and every accepted key
  // falls in a small positive range.
  acc.nFlags = nFlags;
  acc.nKey = static_cast<uint16_t>(nKey);
  acc.nCommand = static_cast<uint16_t>(nCommand);
  return true;
}

}  // namespace

// The table is searched first, case-insensitively. After that, a name of length 5 or 6 whose
// fourth character is F takes the number after it: "VK_F12" gives 12 and so VK_F1 + 11. "VK_F0"
// and "VK_F25" return -1. A numeric-pad name takes its last digit as an offset from VK_NUMPAD0.
int FindVirtualKeyByName(std::string_view sName) {
  for (const NamedKey& key : kNamedKeys) {
    if (sName.size() == std::char_traits<char>::length(key.pszName) &&
        strncasecmp(sName.data(), key.pszName, sName.size()) == 0)
      return key.nKey;
  }
  // VK_F1 .. VK_F24
  if (sName.size() >= 5 && sName.size() <= 6 && (sName[3] == 'F' || sName[3] == 'f')) {
    int n = 0;
    if (ParseNumber(sName.substr(4), n) && n >= 1 && n <= 24)
      return VK_F1 + n - 1;
  }
  // VK_NUMPAD0 .. VK_NUMPAD9
  if (sName.size() == 10 && strncasecmp(sName.data(), "VK_NUMPAD", 9) == 0 && sName[9] >= '0' && sName[9] <= '9')
    return VK_NUMPAD0 + (sName[9] - '0');
  return -1;
}

bool ParseAcceleratorText(std::string_view sText, std::vector<Accelerator>& entries, std::string* pError) {
  entries.clear();
  auto fail = [&](size_t nLine, const char* pszWhy) {
    entries.clear();
    if (pError)
      *pError = "line " + std::to_string(nLine) + ": " + pszWhy;
    return false;
  };
  if (sText.size() > kMaxAcceleratorTextBytes)
    return fail(0, "description too large");
  size_t nLine = 0;
  while (!sText.empty()) {
    ++nLine;
    const size_t nEnd = sText.find('\n');
    std::string_view sLine = Trim(sText.substr(0, nEnd));
    // A last line without a newline is still parsed, because npos drops the whole remainder.
    sText.remove_prefix(nEnd == std::string_view::npos ? sText.size() : nEnd + 1);
    if (sLine.empty() || sLine.front() == ';' || sLine.front() == '#')
      continue;
    // The limit is checked before parsing and counts only entry lines, so a text with 513 entry
    // lines fails on the 513th even when that line is malformed.
    if (entries.size() == kMaxAcceleratorEntries)
      return fail(nLine, "too many entries");
    Accelerator acc;
    if (!ParseLine(sLine, acc))
      return fail(nLine, "malformed entry");
    entries.push_back(acc);
  }
  return true;
}

}  // namespace plat
