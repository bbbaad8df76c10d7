// The game-data block read back from any bytes without faults. The first input byte picks the form: odd, the
// rest is the block itself; even, the rest patches a well-formed block (saved from the managers' start state)
// at the offset its next four bytes give, and bit 1 cuts the block right after the patch, so the readers deep
// inside the sequence and the trailer are reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "game/play/GameDataBlock.h"
#include "game/play/PlayState.h"

namespace {

std::vector<uint8_t> MakeWellFormedBlock() {
  std::vector<uint8_t> block(kGameDataBlockSize, 0);
  CPlayState state;
  const uint8_t* pEnd = state.SaveGameData(block.data(), block.size());
  if (pEnd == nullptr)
    std::abort();
  block.resize(static_cast<size_t>(pEnd - block.data()));
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const std::vector<uint8_t> s_Good = MakeWellFormedBlock();
  if (nSize < 1)
    return 0;
  std::vector<uint8_t> block;
  if ((pData[0] & 1) != 0) {
    block.assign(pData + 1, pData + nSize);
  } else {
    block = s_Good;
    const size_t nOffset = nSize >= 5 ? Kiv_GetU32(pData + 1) % block.size() : 0;
    const uint8_t* pPatch = pData + std::min<size_t>(nSize, 5);
    const size_t nPatch = std::min(static_cast<size_t>(pData + nSize - pPatch), block.size() - nOffset);
    std::memcpy(block.data() + nOffset, pPatch, nPatch);
    if ((pData[0] & 2) != 0)
      block.resize(nOffset + nPatch);
  }
  CPlayState state;
  const uint8_t* pEnd = state.LoadGameData(block.data(), block.size());
  if (pEnd != nullptr && (pEnd < block.data() || pEnd > block.data() + block.size()))
    std::abort();
  return 0;
}
