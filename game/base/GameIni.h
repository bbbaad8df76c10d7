// The settings file as the game reads and writes it: read once, changed in memory, written back in one
// atomic rewrite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/IniFile.h"

class CGameIniFile {
public:
  // Reads the file; a missing file reads as empty. A file that exists but cannot be read (too large, no
  // permission) reads as empty and is never overwritten by Save.
  explicit CGameIniFile(std::string sPath);

  // The private-profile rules: a signed decimal up to the first other character; the default when the key is
  // missing or empty.
  int32_t GetInt(const char* pszSection, const char* pszKey, int32_t nDefault) const;
  // At most nSize - 1 bytes and a terminator into the buffer, cut before a character the end would split; the
  // default when missing.
  void GetString(const char* pszSection, const char* pszKey, const char* pszDefault, char* pBuffer, size_t nSize) const;
  // Whether the key is there and its value starts as a number (a sign, then a digit): what GetInt reads of it is
  // the file's and no default.
  bool HasNumber(const char* pszSection, const char* pszKey) const;

  bool SetInt(const char* pszSection, const char* pszKey, int32_t nValue);
  bool SetString(const char* pszSection, const char* pszKey, const char* pszValue);

  // Writes the whole text atomically when anything changed; false when the write failed or was refused.
  bool Save();

  const std::string& GetPath() const { return m_sPath; }
  const plat::IniDocument& GetDocument() const { return m_Doc; }

private:
  std::string m_sPath;
  plat::IniDocument m_Doc;
  bool m_bUnreadable = false;
  bool m_bChanged = false;
};
