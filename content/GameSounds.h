// The game's generated sounds: looping ambiences synthesised and encoded as Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivcontent {

struct GeneratedFile {
  std::string sPath;  // inside the archive, such as "AMBIENTS/RAIN.OGG"
  std::vector<uint8_t> data;
};

// The four background loops the ambient player reads: title, two cities and rain.
std::vector<GeneratedFile> MakeAmbientSounds();

// Mono samples (-1..1) at the rate, encoded; empty on failure.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, long nRate);

}  // namespace kivcontent
