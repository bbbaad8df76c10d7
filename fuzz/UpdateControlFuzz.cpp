// The update manager's reading of a control file from the server: the info text or XML, the message with its
// dates, the build notice and the "Rez" list, over any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "online/OnlineHost.h"
#include "online/UpdateMgr.h"
#include "platform/net/HttpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const bool s_bHost = [] {
    COnlineHost host;
    host.sBuildNumber = "208";
    host.sDataFolder = "/nonexistent-fuzz-folder/";
    SetOnlineHost(host);
    return true;
  }();
  (void)s_bHost;
  CUpdateMgr mgr;
  mgr.LoadSettings();  // the built-in update host: archives come from it or from its subdomains
  if (!mgr.LoadControlFile(reinterpret_cast<const char*>(pData), nSize))
    return 0;
  mgr.ReadControlFile();
  if (mgr.m_sMessage.size() > kUpdateTextMax || mgr.m_sBuildText.size() > kUpdateTextMax ||
      mgr.m_sBuildUrl.size() > kUpdateUrlMax || (mgr.m_bUrl && mgr.m_sBuildUrl.size() <= 4))
    std::abort();
  const int32_t nTotal = mgr.CountTotalUpdates();
  if (nTotal < 0)
    std::abort();
  for (int32_t n = 1; n <= nTotal + 1; ++n) {
    const CUpdateArchiveEntry entry = mgr.GetArchiveEntry(n);
    if ((n <= nTotal) != (entry.nSize > 0))
      std::abort();  // the list is the sections with a size from 1 on, up to the first without
    // An archive is only ever fetched from a bare host name.
    if (entry.nSize > 0 && !plat::IsBareHostName(entry.sHost))
      std::abort();
  }
  return 0;
}
