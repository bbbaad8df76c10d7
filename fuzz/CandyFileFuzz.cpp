// A candy file of any text: every candy it makes steps through many frames without a fault, and the manager's
// saved block of them loads back and saves again to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Src/core/KivInfo.h"
#include "game/base/GameFrame.h"
#include "game/world/CandyMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 64 * 1024)
    return 0;
  ResetCandyMgr();
  CKivInfo info;
  if (!info.ParseMemory(static_cast<int32_t>(nSize), reinterpret_cast<const char*>(pData)))
    return 0;
  g_CandyMgr.m_bActive = true;
  g_CandyMgr.AddFromInfo(info);
  if (g_CandyMgr.m_Candies.size() > static_cast<size_t>(kCandyMaxSaved))
    std::abort();
  g_FrameDelta = 100;
  for (int32_t i = 0; i < 64; ++i)
    UpdateCandies();

  std::vector<uint8_t> block(kCandyHeaderSize + g_CandyMgr.m_Candies.size() * 4096);
  uint8_t* pEnd = SaveCandyData(block.data(), block.data() + block.size());
  if (pEnd == nullptr)
    std::abort();
  if (LoadCandyData(block.data(), pEnd) != pEnd)
    std::abort();
  std::vector<uint8_t> again(block.size());
  uint8_t* pAgain = SaveCandyData(again.data(), again.data() + again.size());
  if (pAgain == nullptr || pAgain - again.data() != pEnd - block.data() ||
      !std::equal(block.data(), pEnd, again.data()))
    std::abort();
  return 0;
}
