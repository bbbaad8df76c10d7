// The scenery animations' stand-in.
#include "game/standins/Candies.h"

#include <cstring>

#include "Src/core/KivFileBytes.h"

// These are counters for tests. Each entry adds one before doing anything else, so a refused save
// or load is counted too.
CandyCalls g_CandyCalls;

void LoadTitleCandies() {
  ++g_CandyCalls.nLoadTitle;
}

void UpdateCandies() {
  ++g_CandyCalls.nUpdate;
}

void RestartCandies() {
  ++g_CandyCalls.nRestart;
}

void ResetCandyMgr() {
  ++g_CandyCalls.nReset;
}

uint8_t* SaveCandyData(uint8_t* p, const uint8_t* pEnd) {
  ++g_CandyCalls.nSave;
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kCandyHeaderSize)
    return nullptr;
  // The header is written as all zero: inactive, no town or level, and a candy count of 0.
  std::memset(p, 0, kCandyHeaderSize);
  return p + kCandyHeaderSize;
}

const uint8_t* LoadCandyData(const uint8_t* p, const uint8_t* pEnd) {
  ++g_CandyCalls.nLoad;
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kCandyHeaderSize)
    return nullptr;
  // The int at offset 20 is the header's candy count, and any nonzero count refuses the block.
  if (Kiv_GetI32(p + 20) != 0)
    return nullptr;
  return p + kCandyHeaderSize;
}
