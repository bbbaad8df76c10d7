// The engine check screen's sample content, made in code: a background, two image sets, a sound and an
// animation program, as the files of an archive folder. The names below are all the engine reads of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivcontent {

struct ContentFile {
  std::string sPath;  // "DIR/NAME.EXT" inside the archive
  std::string bytes;
};

// Archive paths and scene names the check screen finds its content by.
inline constexpr const char* kBackgroundPath = "BACKGROUND/CHECK.PNG";
inline constexpr const char* kImagesDir = "IMAGES";
inline constexpr const char* kSoundsDir = "SOUNDS";
inline constexpr const char* kAnisDir = "ANIS";
inline constexpr const char* kStarSet = "STAR";
inline constexpr const char* kButtonSet = "BUTTON";
inline constexpr const char* kHelloSound = "SOUNDS_HELLO";
inline constexpr const char* kSpinAni = "ANIS_SPIN";

// Sizes of the pictures.
inline constexpr int kBackgroundWidth = 1024;
inline constexpr int kBackgroundHeight = 768;
inline constexpr int kStarSize = 48;
inline constexpr int kButtonWidth = 160;
inline constexpr int kButtonHeight = 48;

// Every file of the content, or an empty list when an encoder failed.
std::vector<ContentFile> MakeCheckContent();

// Writes the files below sFolder (folders made as needed); false with sError set on failure.
bool WriteCheckContentFolder(const std::string& sFolder, std::string& sError);

}  // namespace kivcontent
