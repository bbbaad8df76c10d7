// The [Net] settings and the process-wide copy that posts read.
#include "online/KivNetSettings.h"

#include <strings.h>
#include <mutex>

#include "Src/core/KivLog.h"
#include "platform/os/IniFile.h"

namespace {
// Guards the shared copy for Get and Set.
std::mutex g_SettingsLock;
// A function-local static, built on first use.
CKivNetSettings& Current() {
  static CKivNetSettings s_Settings;
  return s_Settings;
}
}  // namespace

void CKivNetSettings::Load(const std::string& sIniFile) {
  *this = CKivNetSettings();
  const std::string sScheme = plat::IniGetString("Net", "Scheme", "http", sIniFile);
  // The scheme is compared without regard to case, so "HTTPS" is stored as "https" with 443 as the
  // default port. Any other text is kept as given and marked invalid, so posts refuse to start.
  if (strcasecmp(sScheme.c_str(), "https") == 0) {
    m_sScheme = "https";
    m_nPort = 443;
  } else if (strcasecmp(sScheme.c_str(), "http") != 0) {
    m_sScheme = sScheme;
    m_bSchemeValid = false;
    g_Log.Printf("CKivNetSettings::Load : Scheme=%s is neither http nor https; nothing is posted until it is mended\n",
                 Kiv_EscapeLogText(sScheme).c_str());
  }
  // The default port depends on the scheme read above; under https, Port=0 is logged and 443 is
  // kept.
  const int nPort = plat::IniGetInt("Net", "Port", m_nPort, sIniFile);
  if (nPort >= 1 && nPort <= 65535)
    m_nPort = nPort;
  else
    g_Log.Printf("CKivNetSettings::Load : Port=%i is out of range; %i is used\n", nPort, m_nPort);
  m_sCaFile = plat::IniGetString("Net", "CaFile", "", sIniFile);
}

CKivNetSettings CKivNetSettings::Get() {
  std::lock_guard<std::mutex> lock(g_SettingsLock);
  // A copy is returned, so later Set calls do not reach a caller's settings.
  return Current();
}

void CKivNetSettings::Set(const CKivNetSettings& settings) {
  std::lock_guard<std::mutex> lock(g_SettingsLock);
  Current() = settings;
}
