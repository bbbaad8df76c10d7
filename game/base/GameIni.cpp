// The settings file read once and written back in one atomic rewrite.
#include "game/base/GameIni.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "Src/core/KivStringEncoding.h"
#include "platform/os/FileIo.h"

// The whole file is read, up to plat::kMaxIniFileBytes, and only a successful read is parsed. A
// missing file leaves the document empty but still savable. Any other result sets m_bUnreadable,
// so Save will not replace a file whose contents were never seen.
CGameIniFile::CGameIniFile(std::string sPath) : m_sPath(std::move(sPath)) {
  std::string sText;
  switch (plat::ReadWholeFile(m_sPath, plat::kMaxIniFileBytes, sText)) {
    case plat::ReadResult::Ok:
      m_Doc.Parse(sText);
      break;
    case plat::ReadResult::Missing:
      break;
    default:
      m_bUnreadable = true;
      break;
  }
}

int32_t CGameIniFile::GetInt(const char* pszSection, const char* pszKey, int32_t nDefault) const {
  if (pszSection == nullptr || pszKey == nullptr)
    return nDefault;
  return m_Doc.GetInt(pszSection, pszKey, nDefault);
}

void CGameIniFile::GetString(const char* pszSection, const char* pszKey, const char* pszDefault, char* pBuffer,
                             size_t nSize) const {
  if (pBuffer == nullptr || nSize == 0)
    return;
  std::optional<std::string> value;
  if (pszSection != nullptr && pszKey != nullptr)
    value = m_Doc.GetValue(pszSection, pszKey);
  const std::string sText = value ? *value : std::string(pszDefault != nullptr ? pszDefault : "");
  // Passing nSize - 1 keeps one byte for the terminator. For example, nSize 4 copies at most 3
  // bytes, and nSize 1 yields an empty string.
  const size_t n = Kiv_Utf8CutLength(sText, nSize - 1);
  std::memcpy(pBuffer, sText.data(), n);
  pBuffer[n] = '\0';
}

bool CGameIniFile::HasNumber(const char* pszSection, const char* pszKey) const {
  if (pszSection == nullptr || pszKey == nullptr)
    return false;
  const std::optional<std::string> value = m_Doc.GetValue(pszSection, pszKey);
  if (!value)
    return false;
  std::string_view s = *value;
  // Only one leading sign is skipped before the first byte must be a digit: "-7x" and "+3" count,
  // while "-", "+-3" and "" do not.
  if (s.starts_with('-') || s.starts_with('+'))
    s.remove_prefix(1);
  return !s.empty() && s.front() >= '0' && s.front() <= '9';
}

bool CGameIniFile::SetInt(const char* pszSection, const char* pszKey, int32_t nValue) {
  // 16 bytes hold any int32_t in decimal; the longest, "-2147483648", needs 11 characters plus the
  // terminator.
  char sz[16];
  std::snprintf(sz, sizeof(sz), "%i", nValue);
  return SetString(pszSection, pszKey, sz);
}

bool CGameIniFile::SetString(const char* pszSection, const char* pszKey, const char* pszValue) {
  if (pszSection == nullptr || pszKey == nullptr || pszValue == nullptr)
    return false;
  if (!m_Doc.SetValue(pszSection, pszKey, pszValue))
    return false;
  // The flag is set only after the document accepted the value, so a refused change never makes
  // Save rewrite the file.
  m_bChanged = true;
  return true;
}

// The checks run in order. An unreadable file is refused first, then an unchanged one succeeds
// without touching the disk. m_bChanged is cleared only after a successful write, so a failed
// write is tried again on the next Save.
bool CGameIniFile::Save() {
  if (m_bUnreadable)
    return false;
  if (!m_bChanged)
    return true;
  if (!plat::WriteFileAtomically(m_sPath, m_Doc.Serialize()))
    return false;
  m_bChanged = false;
  return true;
}
