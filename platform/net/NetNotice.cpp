// The network back ends' notices for the program's log, held until the program says where its log is.
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/os/Terminal.h"

namespace plat {

namespace {

// A back end says a line or two in a run; more are not held.
constexpr size_t kMostHeldNotices = 16;

struct NetNotices {
  std::mutex lock;
  NetNoticeSink pfnSink = nullptr;
  std::vector<std::string> held;
};

NetNotices& Notices() {
  static NetNotices s_Notices;
  return s_Notices;
}

}  // namespace

void SetNetNoticeSink(NetNoticeSink pfnSink) {
  NetNotices& notices = Notices();
  const std::lock_guard<std::mutex> guard(notices.lock);
  notices.pfnSink = pfnSink;
  if (pfnSink == nullptr)
    return;
  for (const std::string& sLine : notices.held)
    pfnSink(sLine.c_str());
  notices.held.clear();
}

void NetNotice(const char* pszFormat, ...) {
  char szLine[512];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(szLine, sizeof(szLine), pszFormat, args);
  va_end(args);
  plat::TerminalWrite(szLine);
  NetNotices& notices = Notices();
  const std::lock_guard<std::mutex> guard(notices.lock);
  if (notices.pfnSink != nullptr)
    notices.pfnSink(szLine);
  else if (notices.held.size() < kMostHeldNotices)
    notices.held.emplace_back(szLine);
}

}  // namespace plat
