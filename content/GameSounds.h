// The game's generated sounds: looping ambiences synthesised and encoded as Ogg Vorbis.
#pragma once

#include <vector>

#include "content/GameContent.h"

namespace kivcontent {

// The loudest a generated sound decodes to: clear of full scale, where a player's output clips.
inline constexpr float kMaxDecodedPeak = 0.9f;

// Mono samples (-1..1) at the rate, encoded so that they decode under kMaxDecodedPeak; empty on failure.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, long nRate);

}  // namespace kivcontent
