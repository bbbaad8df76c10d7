// Accelerator descriptions of any bytes are read without faults, and every entry read back is well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/window/Accelerators.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
  std::vector<plat::Accelerator> entries;
  std::string sError;
  if (plat::ParseAcceleratorText(text, entries, &sError)) {
    if (entries.size() > plat::kMaxAcceleratorEntries)
      std::abort();
    for (const plat::Accelerator& acc : entries) {
      if (acc.nCommand == 0 || acc.nKey == 0 || acc.nKey >= plat::kVirtualKeyCount)
        std::abort();
    }
  } else if (!entries.empty() || sError.empty()) {
    std::abort();
  }
  return 0;
}
