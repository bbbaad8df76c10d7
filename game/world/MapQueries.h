// Questions about the whole map.
#pragma once

#include <cstdint>

// The player's plots of a model, plus one when the player bought the store partnership standing for it
// (service models 200-204, 206 and 207).
int32_t CountOwnedModel(int32_t nModel);
