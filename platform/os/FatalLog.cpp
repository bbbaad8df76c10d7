// The program log's sink for handlers that end the process at once.
#include "platform/os/FatalLog.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<FatalLogSink> g_pfnFatalLogSink{nullptr};
}  // namespace

void SetFatalLogSink(FatalLogSink pfnSink) {
  g_pfnFatalLogSink.store(pfnSink, std::memory_order_release);
}

bool WriteFatalLog(const char* pszLine) {
  const FatalLogSink pfnSink = g_pfnFatalLogSink.load(std::memory_order_acquire);
  return pfnSink != nullptr && pszLine != nullptr && pfnSink(pszLine);
}

}  // namespace plat
