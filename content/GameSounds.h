// The game's generated sounds: looping ambiences synthesised and encoded as Ogg Vorbis.
#pragma once

#include <vector>

#include "content/GameContent.h"

namespace kivcontent {

// Mono samples (-1..1) at the rate, encoded; empty on failure.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, long nRate);

}  // namespace kivcontent
