// Writes the game's generated sounds under a folder, laid out as the archive holds them.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "content/GameSounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_game_sounds FOLDER\n");
    return 2;
  }
  // Only the ambient sounds are written here, each at its relative path under the folder, with its
  // parent folders created first.
  for (const kivcontent::GeneratedFile& file : kivcontent::MakeAmbientSounds()) {
    const std::filesystem::path path = std::filesystem::path(argv[1]) / file.sPath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    // An empty file or a failed write ends the run with exit code 1 and keeps whatever was already
    // written.
    if (file.data.empty() ||
        !out.write(reinterpret_cast<const char*>(file.data.data()), static_cast<std::streamsize>(file.data.size()))) {
      std::fprintf(stderr, "make_game_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
