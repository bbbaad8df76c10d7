// Fresh identifiers, the login name, free memory and the local date, and their test overrides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/os/SystemInfo.h"
#include "tests/support/FakeClock.h"

namespace {

// The version sits in the top four bits of the third field, and 4 marks a random GUID under RFC
// 4122.
TEST(SystemInfoTest, GuidsAreRandomVersionFour) {
  plat::Guid a, b;
  ASSERT_TRUE(plat::CreateGuid(a));
  ASSERT_TRUE(plat::CreateGuid(b));
  EXPECT_EQ(a.nData3 >> 12, 4);
  // The top two bits of the first byte of the fourth field must be binary 10, which is the RFC
  // 4122 variant.
  EXPECT_EQ(a.aData4[0] & 0xC0, 0x80);
  // Two fresh identifiers must differ somewhere in their first three fields.
  EXPECT_FALSE(a.nData1 == b.nData1 && a.nData2 == b.nData2 && a.nData3 == b.nData3);
}

TEST(SystemInfoTest, SystemAnswersAndOverrides) {
  EXPECT_FALSE(plat::GetOsUserName().empty());  // the test runs as some user
  EXPECT_GT(plat::GetAvailablePhysicalMemory(), 0u);

  plat::SystemInfoOverrides overrides;
  overrides.pfnGetOsUserName = [] { return std::string(); };
  overrides.pfnGetAvailablePhysicalMemory = []() -> uint64_t { return 12345; };
  overrides.pfnCreateGuid = [](plat::Guid&) { return false; };
  plat::SetSystemInfoOverrides(overrides);
  EXPECT_EQ(plat::GetOsUserName(), "");
  EXPECT_EQ(plat::GetAvailablePhysicalMemory(), 12345u);
  plat::Guid guid;
  EXPECT_FALSE(plat::CreateGuid(guid));
  // An empty set of overrides hands each call back to the system, so a GUID is made again.
  plat::SetSystemInfoOverrides({});
  EXPECT_TRUE(plat::CreateGuid(guid));
}

TEST(SystemInfoTest, LocalDateFollowsTheProgramClockInLocalTime) {
  const char* pszOldTz = std::getenv("TZ");
  // The value is copied because a later setenv may reuse the storage that getenv pointed at.
  const std::string sOldTz = pszOldTz ? pszOldTz : "";
  setenv("TZ", "UTC-10", 1);  // ten hours east of UTC
  // tzset makes the C library read the new zone, and it runs again at the end once TZ is put back.
  tzset();
  // 2026-12-31 20:00 UTC is already 2027-01-01 in that zone.
  const uint64_t nUnix = 1798747200ULL;
  // Unix seconds plus the 11644473600 seconds from 1601 to 1970, times ten million, give
  // 100-nanosecond ticks since 1601.
  kivtest::FakeClock clock(0, (nUnix + 11644473600ULL) * 10000000ULL);
  plat::LocalDate date = plat::GetLocalDate();
  EXPECT_EQ(date.nYear, 2027);
  EXPECT_EQ(date.nMonth, 1);
  EXPECT_EQ(date.nDay, 1);
  if (pszOldTz)
    setenv("TZ", sOldTz.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
