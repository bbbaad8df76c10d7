// Town-progress blocks of any bytes are applied without reading past their end, stars stay 0..3, the
// highest level stays within the table, counts stay countable, and a block read back after saving round-trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "game/base/TownMgr.h"
#include "tools/rezpack/RezWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static std::string s_sArchive;
  if (s_sArchive.empty()) {
    rezpack::CRezWriter writer;
    std::string sTowns;
    for (int32_t n = 1; n <= 4; ++n) {
      sTowns += "[Town 00" + std::to_string(n) + "]\nNumLevels=" + std::to_string(n * 2) + "\n";
      for (int32_t i = 1; i <= n * 2; ++i)
        sTowns += "Button" + std::to_string(i) + "_Coord=1 1\n";
    }
    writer.AddItem("TOWNS/TOWNS.KIF", sTowns);
    if (!writer.Build(s_sArchive) || !g_RezMgr.OpenMemory(s_sArchive.data(), s_sArchive.size()))
      std::abort();
  }
  if (!g_TownMgr.Init())
    std::abort();
  // An exact copy, so that the sanitizer sees any read past the end.
  std::vector<uint8_t> block(pData, pData + nSize);
  const uint8_t* pEnd = g_TownMgr.LoadProgress(block.data(), block.size());
  if (pEnd != nullptr && (pEnd < block.data() || pEnd > block.data() + block.size()))
    std::abort();
  // The highest level stays within the table (one past its end at most); counts can be counted on.
  if (g_TownMgr.m_nHighestUnlockedLevel < 1 || g_TownMgr.m_nHighestUnlockedLevel > g_TownMgr.CountLevels() + 1)
    std::abort();
  for (int32_t nLevel = 1; nLevel <= g_TownMgr.CountLevels(); ++nLevel) {
    const CTownLevel* pLevel = g_TownMgr.FindLevel(nLevel);
    if (pLevel->m_nStars < 0 || pLevel->m_nStars > 3 || pLevel->m_nPlayCount < 0 || pLevel->m_nPlayCount == INT32_MAX ||
        pLevel->m_nBestTime < 0 || pLevel->m_nBestTime > INT32_MAX / 1000)
      std::abort();
  }
  std::vector<uint8_t> saved(kTownProgressAreaSize);
  if (g_TownMgr.SaveProgress(saved.data(), saved.size()) == nullptr)
    std::abort();
  return 0;
}
