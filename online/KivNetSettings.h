// The network settings of the ini file's [Net] section, shared by every post of the process.
#pragma once

#include <string>

class CKivNetSettings {
public:
  std::string m_sScheme = "http";  // "http" or "https"; a bad setting's text when m_bSchemeValid is false
  int m_nPort = 80;                // 443 by default for https
  std::string m_sCaFile;           // certificates https trusts besides the system's
  // False for a scheme that is neither http nor https: nothing is posted then, since a player who asked for
  // https must never be sent plain http instead.
  bool m_bSchemeValid = true;

  // Reads "Scheme", "Port" and "CaFile" from [Net]; a missing or bad port keeps its default and a bad scheme
  // stops every post until it is mended (each with a log line).
  void Load(const std::string& sIniFile);

  // The settings in force for new posts (thread-safe copies).
  static CKivNetSettings Get();
  static void Set(const CKivNetSettings& settings);
};
