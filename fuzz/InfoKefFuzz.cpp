// Any bytes given as enciphered info data decode and parse without faults.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/core/KivInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > (1u << 20))
    return 0;
  // No terminator: the length alone bounds the read.
  const std::vector<char> text(pData, pData + nSize);
  CKivInfo info;
  info.LoadEnciphered(static_cast<int32_t>(text.size()), text.data());
  return 0;
}
