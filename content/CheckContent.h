// The engine check screen's sample content, made in code: a background, two image sets, a sound and an
// animation program, as the files of an archive folder. The names below are all the engine reads of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/runtime/KivCheckContentNames.h"

namespace kivcontent {

struct ContentFile {
  std::string sPath;  // "DIR/NAME.EXT" inside the archive
  std::string bytes;
};

// The names and sizes the check screen finds its content by.
inline constexpr const char* kBackgroundPath = kKivCheckBackgroundPath;
inline constexpr const char* kImagesDir = kKivCheckImagesDir;
inline constexpr const char* kSoundsDir = kKivCheckSoundsDir;
inline constexpr const char* kAnisDir = kKivCheckAnisDir;
inline constexpr const char* kStarSet = kKivCheckStarSet;
inline constexpr const char* kButtonSet = kKivCheckButtonSet;
inline constexpr const char* kHelloSound = kKivCheckHelloSound;
inline constexpr const char* kSpinAni = kKivCheckSpinAni;
inline constexpr int kBackgroundWidth = kKivCheckBackgroundWidth;
inline constexpr int kBackgroundHeight = kKivCheckBackgroundHeight;
inline constexpr int kStarSize = kKivCheckStarSize;
inline constexpr int kButtonWidth = kKivCheckButtonWidth;
inline constexpr int kButtonHeight = kKivCheckButtonHeight;

// Every file of the content, or an empty list when an encoder failed.
std::vector<ContentFile> MakeCheckContent();

// Writes the files below sFolder (folders made as needed); false with sError set on failure.
bool WriteCheckContentFolder(const std::string& sFolder, std::string& sError);

}  // namespace kivcontent
