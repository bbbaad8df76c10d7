// The stalling getaddrinfo: it stands in front of the C library's in the test programs, so libcurl's resolver
// thread calls it too. Every other name goes on to the C library's.
#include "tests/support/StalledResolver.h"

#include <dlfcn.h>
#include <netdb.h>
#include <stdlib.h>
#include <strings.h>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/net/HttpClient.h"

namespace {

std::mutex g_Lock;
std::condition_variable g_Changed;
bool g_bStalling = false;
int g_nHeld = 0;

// A lookup never stays held for ever, so a call that waits on it fails its test instead of hanging it.
constexpr auto kLongestHold = std::chrono::seconds(30);

using GetAddrInfoFn = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

}  // namespace

extern "C" int getaddrinfo(const char* pszNode, const char* pszService, const addrinfo* pHints, addrinfo** ppResult) {
  if (pszNode != nullptr && strcasecmp(pszNode, kivtest::kStalledLookupHost) == 0) {
    std::unique_lock<std::mutex> lock(g_Lock);
    ++g_nHeld;
    g_Changed.notify_all();
    g_Changed.wait_for(lock, kLongestHold, [] { return !g_bStalling; });
    --g_nHeld;
    g_Changed.notify_all();
    *ppResult = nullptr;
    return EAI_NONAME;
  }
  static const auto s_pNext = reinterpret_cast<GetAddrInfoFn>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return s_pNext != nullptr ? s_pNext(pszNode, pszService, pHints, ppResult) : EAI_FAIL;
}

namespace kivtest {

StalledResolver::StalledResolver() {
  {
    std::lock_guard<std::mutex> lock(g_Lock);
    g_bStalling = true;
  }
  plat::SetLoopbackOnly(false);
  for (const char* pszName : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
    unsetenv(pszName);
}

StalledResolver::~StalledResolver() {
  Release();
  plat::SetLoopbackOnly(true);
  std::unique_lock<std::mutex> lock(g_Lock);
  g_Changed.wait(lock, [] { return g_nHeld == 0; });
}

bool StalledResolver::WaitForHeldLookup(int nCount) {
  std::unique_lock<std::mutex> lock(g_Lock);
  return g_Changed.wait_for(lock, kLongestHold, [nCount] { return g_nHeld >= nCount; });
}

bool StalledResolver::IsHolding() const {
  std::lock_guard<std::mutex> lock(g_Lock);
  return g_nHeld > 0;
}

void StalledResolver::Release() {
  std::lock_guard<std::mutex> lock(g_Lock);
  g_bStalling = false;
  g_Changed.notify_all();
}

}  // namespace kivtest
