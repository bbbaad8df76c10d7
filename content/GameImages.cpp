// The game's start-up pictures and short sounds.
#include "content/GameContent.h"

namespace kivcontent {

std::vector<GeneratedFile> MakeGameImagesAndSounds() {
  return {};
}

std::vector<GeneratedFile> MakePreImages() {
  return {};
}

}  // namespace kivcontent
