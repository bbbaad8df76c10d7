// A small persistent key/value store in the data folder, standing in for the system registry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// Values live under key paths such as "Software\Morvane\Vellacor", one store file per hive.
// The file is an ini file: one section per key path; numbers are kept as "dword:" and 8 hex digits.
class KeyValueStore {
public:
  explicit KeyValueStore(std::string sFile) : m_sFile(std::move(sFile)) {}

  bool SetString(const std::string& sKey, const std::string& sName, const std::string& sValue);
  std::optional<std::string> GetString(const std::string& sKey, const std::string& sName) const;
  bool SetDword(const std::string& sKey, const std::string& sName, uint32_t nValue);
  std::optional<uint32_t> GetDword(const std::string& sKey, const std::string& sName) const;
  bool DeleteValue(const std::string& sKey, const std::string& sName);

  const std::string& GetFile() const { return m_sFile; }

private:
  std::string m_sFile;
};

}  // namespace plat
