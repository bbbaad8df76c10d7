// The program log's sink for handlers that end the process at once.
#include "platform/os/FatalLog.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<FatalLogSink> g_pfnFatalLogSink{nullptr};
std::atomic<EndAtOnceHook> g_pfnEndAtOnceHook{nullptr};
}  // namespace

void SetFatalLogSink(FatalLogSink pfnSink) {
  g_pfnFatalLogSink.store(pfnSink, std::memory_order_release);
}

bool WriteFatalLog(const char* pszLine) {
  const FatalLogSink pfnSink = g_pfnFatalLogSink.load(std::memory_order_acquire);
  return pfnSink != nullptr && pszLine != nullptr && pfnSink(pszLine);
}

void SetEndAtOnceHook(EndAtOnceHook pfnHook) {
  g_pfnEndAtOnceHook.store(pfnHook, std::memory_order_release);
}

void RunEndAtOnceHook(const char* pszWhy) {
  // Two threads may meet the end together: the hook runs for one of them.
  if (const EndAtOnceHook pfnHook = g_pfnEndAtOnceHook.exchange(nullptr, std::memory_order_acq_rel))
    pfnHook(pszWhy != nullptr ? pszWhy : "");
}

}  // namespace plat
