// Machine and user facts from POSIX and Linux interfaces.
#include "platform/os/SystemInfo.h"

#include <pwd.h>
#include <sys/random.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/os/Clock.h"

namespace plat {
namespace {
// Consulted first by each getter below. Unlike the hook it is a plain object, not atomic.
SystemInfoOverrides g_Overrides;
// Identifiers may be drawn on any thread.
std::atomic<GuidHook> g_pfnGuidHook{nullptr};
}  // namespace

void SetSystemInfoOverrides(const SystemInfoOverrides& overrides) {
  g_Overrides = overrides;
}

void SetGuidHook(GuidHook pfnHook) {
  g_pfnGuidHook.store(pfnHook);
}

// The hook takes precedence over both the tests' override and the system source; DrawGuid lets a
// hook reach them itself.
bool CreateGuid(Guid& guid) {
  if (const GuidHook pfnHook = g_pfnGuidHook.load())
    return pfnHook(guid);
  return DrawGuid(guid);
}

bool DrawGuid(Guid& guid) {
  if (g_Overrides.pfnCreateGuid)
    return g_Overrides.pfnCreateGuid(guid);
  uint8_t aBytes[16];
  size_t nHave = 0;
  // getrandom may return fewer bytes than asked, so the loop gathers them. An interrupted call is
  // retried; any other error fails with guid untouched.
  while (nHave < sizeof(aBytes)) {
    ssize_t n = getrandom(aBytes + nHave, sizeof(aBytes) - nHave, 0);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    nHave += static_cast<size_t>(n);
  }
  // The high nibble of byte 6 becomes 4, and the top two bits of byte 8 become binary 10.
  aBytes[6] = static_cast<uint8_t>((aBytes[6] & 0x0F) | 0x40);  // version 4
  aBytes[8] = static_cast<uint8_t>((aBytes[8] & 0x3F) | 0x80);  // the standard variant
  // Bytes are read big-endian: 12 34 56 78 give nData1 0x12345678.
  guid.nData1 = (uint32_t(aBytes[0]) << 24) | (uint32_t(aBytes[1]) << 16) | (uint32_t(aBytes[2]) << 8) | aBytes[3];
  guid.nData2 = static_cast<uint16_t>((aBytes[4] << 8) | aBytes[5]);
  guid.nData3 = static_cast<uint16_t>((aBytes[6] << 8) | aBytes[7]);
  for (int i = 0; i < 8; ++i)
    guid.aData4[i] = aBytes[8 + i];
  return true;
}

std::string GetOsUserName() {
  if (g_Overrides.pfnGetOsUserName)
    return g_Overrides.pfnGetOsUserName();
  long nSize = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it sets no limit; 16384 bytes is used then.
  std::vector<char> buffer(nSize > 0 ? static_cast<size_t>(nSize) : 16384u);
  passwd entry{};
  passwd* pResult = nullptr;
  // An empty or missing login name falls through to $USER.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &pResult) == 0 && pResult != nullptr &&
      pResult->pw_name != nullptr && pResult->pw_name[0] != '\0')
    return pResult->pw_name;
  if (const char* pszUser = std::getenv("USER"))
    return pszUser;
  return {};
}

uint64_t GetAvailablePhysicalMemory() {
  if (g_Overrides.pfnGetAvailablePhysicalMemory)
    return g_Overrides.pfnGetAvailablePhysicalMemory();
  // Free pages times page size: 262144 pages of 4096 bytes give 1 GiB. If either is unknown,
  // sysinfo's free RAM scaled by mem_unit is used.
  long nPages = sysconf(_SC_AVPHYS_PAGES);
  long nPageSize = sysconf(_SC_PAGESIZE);
  if (nPages > 0 && nPageSize > 0)
    return static_cast<uint64_t>(nPages) * static_cast<uint64_t>(nPageSize);
  struct sysinfo info {};
  if (sysinfo(&info) == 0)
    return static_cast<uint64_t>(info.freeram) * info.mem_unit;
  return 0;
}

LocalDate GetLocalDate() {
  if (g_Overrides.pfnGetLocalDate)
    return g_Overrides.pfnGetLocalDate();
  // Wall time in 100 ns units since 1601 becomes seconds, then Unix seconds; a time before 1970 is
  // clamped to the Unix epoch.
  const uint64_t nSeconds1601 = GetWallTime100ns() / 10000000u;
  const time_t nUnix =
      static_cast<time_t>(nSeconds1601 >= kEpochDelta1601Seconds ? nSeconds1601 - kEpochDelta1601Seconds : 0);
  tm local{};
  if (localtime_r(&nUnix, &local) == nullptr)
    return {};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 give 2024-01.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace plat
