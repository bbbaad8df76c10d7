// The registry stand-in kept as an ini file.
#include "platform/os/KeyValueStore.h"

#include <cstdio>
#include <cstdlib>

#include "platform/os/IniFile.h"

namespace plat {
namespace {
constexpr const char* kDwordPrefix = "dword:";
constexpr const char* kStringPrefix = "sz:";
constexpr size_t kDwordPrefixLen = 6;
constexpr size_t kStringPrefixLen = 3;

std::optional<std::string> ReadRaw(const std::string& sFile, const std::string& sKey, const std::string& sName) {
  // This is passed as the default, and getting it back whole is taken to mean that the key is
  // missing.
  static const char kMissing[] = "\x01missing";
  std::string sValue = IniGetString(sKey.c_str(), sName.c_str(), kMissing, sFile);
  if (sValue == kMissing)
    return std::nullopt;
  return sValue;
}
}  // namespace

// Strings carry a prefix and are quoted, so that quotes and blanks at either end survive the ini rules.
bool KeyValueStore::SetString(const std::string& sKey, const std::string& sName, const std::string& sValue) {
  // The quotes are removed again by GetValue. For " x " the line holds "\"sz: x \"", which reads
  // back as "sz: x " and then " x ". A value with a line break is refused, and false is answered.
  return IniWriteString(sKey.c_str(), sName.c_str(), ("\"" + std::string(kStringPrefix) + sValue + "\"").c_str(),
                        m_sFile);
}

std::optional<std::string> KeyValueStore::GetString(const std::string& sKey, const std::string& sName) const {
  std::optional<std::string> raw = ReadRaw(m_sFile, sKey, sName);
  // A value written without the prefix, or as a dword, is not a string, and nullopt is answered.
  if (!raw || raw->compare(0, kStringPrefixLen, kStringPrefix) != 0)
    return std::nullopt;
  return raw->substr(kStringPrefixLen);
}

bool KeyValueStore::SetDword(const std::string& sKey, const std::string& sName, uint32_t nValue) {
  char szValue[32];
  // Always eight lowercase hex digits, so 255 is stored as "dword:000000ff" and the size check in
  // GetDword holds.
  std::snprintf(szValue, sizeof(szValue), "%s%08x", kDwordPrefix, nValue);
  return IniWriteString(sKey.c_str(), sName.c_str(), szValue, m_sFile);
}

std::optional<uint32_t> KeyValueStore::GetDword(const std::string& sKey, const std::string& sName) const {
  std::optional<std::string> raw = ReadRaw(m_sFile, sKey, sName);
  // Only the exact form SetDword writes is taken: the prefix and 8 more characters, 14 in all.
  if (!raw || raw->size() != kDwordPrefixLen + 8 || raw->compare(0, kDwordPrefixLen, kDwordPrefix) != 0)
    return std::nullopt;
  char* pEnd = nullptr;
  const unsigned long nValue = std::strtoul(raw->c_str() + kDwordPrefixLen, &pEnd, 16);
  // Characters left after the hex digits make the value unreadable rather than cut short.
  if (pEnd == nullptr || *pEnd != '\0')
    return std::nullopt;
  return static_cast<uint32_t>(nValue);
}

bool KeyValueStore::DeleteValue(const std::string& sKey, const std::string& sName) {
  // A null value deletes the key. Deleting a missing key answers true and leaves the file
  // untouched.
  return IniWriteString(sKey.c_str(), sName.c_str(), nullptr, m_sFile);
}

}  // namespace plat
