// The program-wide linear congruential generator.
#include "platform/os/Random.h"

namespace plat {
namespace {
uint32_t g_nRandomState = 1;  // an unseeded generator behaves as if seeded with 1
}

void SeedRandom(uint32_t nSeed) { g_nRandomState = nSeed; }

int Random() {
  g_nRandomState = g_nRandomState * 214013u + 2531011u;
  return static_cast<int>((g_nRandomState >> 16) & 0x7fffu);
}

uint32_t GetRandomState() { return g_nRandomState; }
void SetRandomState(uint32_t nState) { g_nRandomState = nState; }

}  // namespace plat
