// The candy manager's saved block from any bytes: a refused block leaves the running candies alone; an
// accepted one ends inside the bytes given, holds at most 1,024 candies of known kinds, steps without a fault,
// and saves back to a block that loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "game/base/GameFrame.h"
#include "game/world/CandyMgr.h"

namespace {

void MakeRunningCandies() {
  ResetCandyMgr();
  static const std::string kText = "[AniStar]\nx=5\n[Sound]\nSound=A\n";
  CKivInfo info;
  if (!info.ParseMemory(static_cast<int32_t>(kText.size()), kText.data()))
    std::abort();
  g_CandyMgr.m_bActive = true;
  g_CandyMgr.AddFromInfo(info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  MakeRunningCandies();
  const size_t nBefore = g_CandyMgr.m_Candies.size();
  const uint8_t* pEnd = LoadCandyData(pData, pData + nSize);
  if (pEnd == nullptr) {
    if (g_CandyMgr.m_Candies.size() != nBefore || !g_CandyMgr.m_bActive)
      std::abort();
    return 0;
  }
  if (pEnd < pData + kCandyHeaderSize || pEnd > pData + nSize ||
      g_CandyMgr.m_Candies.size() > static_cast<size_t>(kCandyMaxSaved))
    std::abort();
  for (const auto& pCandy : g_CandyMgr.m_Candies)
    if (MakeCandy(pCandy->GetKindName()) == nullptr || std::strlen(pCandy->GetKindName()) >= kCandyNameBytes)
      std::abort();
  g_FrameDelta = 100;
  for (int32_t i = 0; i < 8; ++i)
    UpdateCandies();
  std::vector<uint8_t> block(kCandyHeaderSize + g_CandyMgr.m_Candies.size() * 8192);
  uint8_t* pSaved = SaveCandyData(block.data(), block.data() + block.size());
  if (pSaved == nullptr || LoadCandyData(block.data(), pSaved) != pSaved)
    std::abort();
  return 0;
}
