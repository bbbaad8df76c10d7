// The town maps' backgrounds, drawn from their plots files.
#include "content/GameContent.h"

namespace kivcontent {

std::vector<GeneratedFile> MakeMapImages(const std::string&) {
  return {};
}

}  // namespace kivcontent
