// The player's save block from any bytes: a short block is refused and changes nothing; a whole one loads
// with every resource and order amount inside its cap, and saves back to a block of the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/world/Player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  g_Player.Reset();
  g_Player.m_nMoney = 17;
  const uint8_t* pAfter = g_Player.Load(pData, pData + nSize);
  if (nSize < kPlayerBlockSize) {
    if (pAfter != nullptr || g_Player.m_nMoney != 17)
      std::abort();
    return 0;
  }
  if (pAfter != pData + kPlayerBlockSize)
    std::abort();
  const CPlayer& player = g_Player;
  if (player.m_nMoney < 0 || player.m_nMoney > kMaxMoney || player.m_nWorkers < 0 || player.m_nWorkers > kMaxWorkers ||
      player.m_nMaterials < 0 || player.m_nMaterials > kMaxMaterials || player.m_nTechs < 0 ||
      player.m_nTechs > kMaxTechs || player.m_Orders[kOrderRent].nAmount != 0)
    std::abort();
  for (const TimedOrder& order : player.m_Orders)
    if (order.nAmount < 0 || order.nAmount > kMaxMaterials)
      std::abort();
  // Resaving gives back a block that loads to the same values.
  uint8_t block[kPlayerBlockSize];
  if (g_Player.Save(block, block + sizeof(block)) != block + sizeof(block))
    std::abort();
  const CPlayer loaded = g_Player;
  if (g_Player.Load(block, block + sizeof(block)) == nullptr || std::memcmp(&loaded, &g_Player, sizeof(CPlayer)) != 0)
    std::abort();
  return 0;
}
