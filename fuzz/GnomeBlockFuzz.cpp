// The gnome's saved block from any bytes: a refused block leaves the gnome as it was; an accepted one ends
// within the bytes, saves back to as many bytes, and what that saves loads and saves to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/play/Goal.h"
#include "game/world/GnomeMgr.h"

namespace {

std::vector<uint8_t> Saved(size_t nRoom) {
  std::vector<uint8_t> block(nRoom);
  uint8_t* pEnd = SaveGnomeData(block.data(), block.data() + block.size());
  if (pEnd == nullptr)
    std::abort();
  block.resize(static_cast<size_t>(pEnd - block.data()));
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  ResetGnome();
  g_GnomeMgr.m_nX = 12345;
  std::vector<uint8_t> bytes(pData, pData + nSize);  // exactly the input, so a read past it is caught
  const uint8_t* pEnd = LoadGnomeData(bytes.data(), bytes.data() + bytes.size());
  if (pEnd == nullptr) {
    if (g_GnomeMgr.m_nX != 12345 || g_GnomeMgr.m_pGoal != nullptr)
      std::abort();
    return 0;
  }
  if (pEnd < bytes.data() + kGnomeBlockSize || pEnd > bytes.data() + bytes.size())
    std::abort();
  if (g_GnomeMgr.m_pGoal != nullptr && g_GnomeMgr.m_pGoal->m_pTrigger != nullptr &&
      g_GnomeMgr.m_pGoal->m_pTrigger->m_pTrigger != nullptr)
    std::abort();
  const size_t nTaken = static_cast<size_t>(pEnd - bytes.data());
  const std::vector<uint8_t> first = Saved(nTaken + 64);
  if (first.size() != nTaken)
    std::abort();
  if (LoadGnomeData(first.data(), first.data() + first.size()) != first.data() + first.size())
    std::abort();
  if (Saved(nTaken + 64) != first)
    std::abort();
  return 0;
}
