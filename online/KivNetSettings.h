// The network settings of the ini file's [Net] section, shared by every post of the process.
#pragma once

#include <string>

class CKivNetSettings {
public:
  std::string m_sScheme = "http";  // "http" or "https"
  int m_nPort = 80;                // 443 by default for https
  std::string m_sCaFile;           // certificates https trusts besides the system's

  // Reads "Scheme", "Port" and "CaFile" from [Net]; a missing or bad value keeps its default (with a log line).
  void Load(const std::string& sIniFile);

  // The settings in force for new posts (thread-safe copies).
  static CKivNetSettings Get();
  static void Set(const CKivNetSettings& settings);
};
