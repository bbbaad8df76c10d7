// The online clients' host: the default one until the game installs its own.
#include "online/OnlineHost.h"

#include <mutex>

namespace {
std::mutex g_HostLock;
COnlineHost& Current() {
  static COnlineHost s_Host;
  return s_Host;
}
}  // namespace

const COnlineHost& GetOnlineHost() {
  std::lock_guard<std::mutex> lock(g_HostLock);
  return Current();
}

void SetOnlineHost(const COnlineHost& host) {
  std::lock_guard<std::mutex> lock(g_HostLock);
  Current() = host;
}

bool OnlineMaySend() {
  std::lock_guard<std::mutex> lock(g_HostLock);
  return Current().bMaySend;
}
