// The one program-wide random generator: a linear congruential generator, seeded explicitly.
#pragma once

#include <cstdint>

namespace plat {

inline constexpr int kRandMax = 32767;

// state = state * 214013 + 2531011; a draw answers bits 16..30 of the new state (0..32767).
void SeedRandom(uint32_t nSeed);
int Random();

// The generator's state, for saving and restoring a reproducible run.
uint32_t GetRandomState();
void SetRandomState(uint32_t nState);

}  // namespace plat
