// Facts about the machine and its user: fresh identifiers, the login name, free memory and the local date.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// A globally unique identifier in its classic layout: one 32-bit part, two 16-bit parts, eight bytes.
struct Guid {
  uint32_t nData1 = 0;
  uint16_t nData2 = 0;
  uint16_t nData3 = 0;
  uint8_t aData4[8] = {};
};

// All zeros: what a failed draw leaves, never an identifier to use.
inline bool IsZeroGuid(const Guid& guid) {
  bool bZero = guid.nData1 == 0 && guid.nData2 == 0 && guid.nData3 == 0;
  for (const uint8_t u : guid.aData4)
    bZero = bZero && u == 0;
  return bZero;
}

// A fresh random identifier (version 4) from the system's random source; false when none could be read. While a
// hook is set, the hook answers (the input recorder keeps what a recorded run drew and hands it to its replay).
bool CreateGuid(Guid& guid);
using GuidHook = bool (*)(Guid& guid);
void SetGuidHook(GuidHook pfnHook);
// CreateGuid's draw past the hook: the tests' override, else the system's random source.
bool DrawGuid(Guid& guid);

// The effective user's login name, else $USER, else empty.
std::string GetOsUserName();

// Bytes of physical memory available to programs now; 0 when unknown.
uint64_t GetAvailablePhysicalMemory();

// A calendar date in local time.
struct LocalDate {
  int32_t nYear = 0;
  int32_t nMonth = 0;  // 1..12
  int32_t nDay = 0;    // 1..31
};

// Today's date in local time, from the program's wall clock (so a fake clock drives it).
LocalDate GetLocalDate();

// Tests replace the answers; a null function restores the system's.
struct SystemInfoOverrides {
  bool (*pfnCreateGuid)(Guid& guid) = nullptr;
  std::string (*pfnGetOsUserName)() = nullptr;
  uint64_t (*pfnGetAvailablePhysicalMemory)() = nullptr;
  LocalDate (*pfnGetLocalDate)() = nullptr;
};
void SetSystemInfoOverrides(const SystemInfoOverrides& overrides);

}  // namespace plat
