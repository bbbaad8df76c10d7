// Any bytes as an analytics start reply or as the profile's saved reply block parse without faults, and the
// variables they leave answer lookups safely.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "online/LeanplumMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 1 || nSize > 2 * kLeanplumReplySize)
    return 0;
  CLeanplumMgr mgr;
  const auto* pText = reinterpret_cast<const char*>(pData + 1);
  if (pData[0] & 1) {
    mgr.TakeStartReply(pText, nSize - 1);
  } else {
    // The block is always whole in the profile; its bytes need no end.
    std::vector<uint8_t> block(kLeanplumReplySize, 0);
    for (size_t i = 1; i < nSize && i - 1 < block.size(); ++i)
      block[i - 1] = pData[i];
    mgr.LoadVars(block.data());
  }
  for (const char* pszName :
       {"Features/Energy/Max", "a", "a/b", "/", "//", "A/B/C/D", "Internal/Collector/SendLevelPass"}) {
    mgr.GetVarInt(pszName, 0);
    mgr.GetVarBool(pszName);
    mgr.HasVar(pszName);
  }
  return 0;
}
