// The game's generated content: every picture and sound the archives hold that is made rather than written
// by hand. Each module returns its files laid out as the archive holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivcontent {

struct GeneratedFile {
  std::string sPath;  // inside the archive, such as "AMBIENTS/RAIN.OGG"
  std::vector<uint8_t> data;
};

// The four background loops the ambient player reads: title, two cities and rain (common archive).
std::vector<GeneratedFile> MakeAmbientSounds();

// The game's short sounds and its start-up pictures: the placeholder title background, the bar splashes,
// the replay buttons (common archive).
std::vector<GeneratedFile> MakeGameImagesAndSounds();

// The loading background shown before the main archive is open (pre archive).
std::vector<GeneratedFile> MakePreImages();

// The town maps' backgrounds, drawn from the plots files already laid out under sDataFolder, and the dummy
// map (common archive).
std::vector<GeneratedFile> MakeMapImages(const std::string& sDataFolder);

}  // namespace kivcontent
