// Writes the game's generated files for one archive under a folder, laid out as the archive holds them. The
// folder already holds the archive's written data, which some modules read (the maps are drawn from their
// plots files).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "content/GameContent.h"

namespace {

// Writes each file under root at its relative path, creating the parent folders first. The folder
// error is not checked, so a folder that cannot be made shows up as a failed write. A file with no
// data also counts as a failure. The first failure stops the loop and leaves the files already
// written in place.
bool WriteAll(const std::filesystem::path& root, const std::vector<kivcontent::GeneratedFile>& files) {
  for (const kivcontent::GeneratedFile& file : files) {
    const std::filesystem::path path = root / file.sPath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    if (file.data.empty() ||
        !out.write(reinterpret_cast<const char*>(file.data.data()), static_cast<std::streamsize>(file.data.size()))) {
      std::fprintf(stderr, "make_game_content: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The first argument picks the set: "pre" writes only the pre images and "common" writes
  // everything below. A usage error exits with 2 and a write failure with 1.
  if (argc != 3 || (std::strcmp(argv[1], "common") != 0 && std::strcmp(argv[1], "pre") != 0)) {
    std::fprintf(stderr, "usage: make_game_content common|pre FOLDER\n");
    return 2;
  }
  const std::filesystem::path root(argv[2]);
  if (std::strcmp(argv[1], "pre") == 0)
    return WriteAll(root, kivcontent::MakePreImages()) ? 0 : 1;
  // Each || chain stops at the first generator whose files fail to write, so the generators after
  // it are not called. The house, map, sign and progress generators get the folder's path. The map
  // generator reads the plots files under that folder's towns folder, and without them it draws no
  // town backgrounds.
  if (!WriteAll(root, kivcontent::MakeAmbientSounds()) || !WriteAll(root, kivcontent::MakeGameImagesAndSounds()) ||
      !WriteAll(root, kivcontent::MakeCueSounds()) || !WriteAll(root, kivcontent::MakeMusic()) ||
      !WriteAll(root, kivcontent::MakeGameAnis()) || !WriteAll(root, kivcontent::MakeHouseIcons()) ||
      !WriteAll(root, kivcontent::MakeHouseImages(root.string())) ||
      !WriteAll(root, kivcontent::MakeMapImages(root.string())) || !WriteAll(root, kivcontent::MakeGoalImages()) ||
      !WriteAll(root, kivcontent::MakeTopBarImages()) || !WriteAll(root, kivcontent::MakePopupImages()) ||
      !WriteAll(root, kivcontent::MakeBarImages()) || !WriteAll(root, kivcontent::MakeBarSounds()) ||
      !WriteAll(root, kivcontent::MakeDialogImages()) || !WriteAll(root, kivcontent::MakePaymentImages()) ||
      !WriteAll(root, kivcontent::MakeTitleImages()) || !WriteAll(root, kivcontent::MakeLotButtonImages()) ||
      !WriteAll(root, kivcontent::MakeLogoImagesAndSounds()))
    return 1;
  if (!WriteAll(root, kivcontent::MakeStoreImages()))
    return 1;
  if (!WriteAll(root, kivcontent::MakeHouseButtonImages()))
    return 1;
  if (!WriteAll(root, kivcontent::MakeBuildButtonImages()))
    return 1;
  if (!WriteAll(root, kivcontent::MakeResButtonImages()) || !WriteAll(root, kivcontent::MakeBarOrderSounds()))
    return 1;
  if (!WriteAll(root, kivcontent::MakeSignImages(root.string())) || !WriteAll(root, kivcontent::MakeSignSounds()))
    return 1;
  if (!WriteAll(root, kivcontent::MakePlayImages()))
    return 1;
  if (!WriteAll(root, kivcontent::MakeWeatherGnomeImages()))
    return 1;
  if (!WriteAll(root, kivcontent::MakeCandyArt()))
    return 1;
  if (!WriteAll(root, kivcontent::MakePersonImages()))
    return 1;
  if (!WriteAll(root, kivcontent::MakeTalkTestImages()))
    return 1;
  if (!WriteAll(root, kivcontent::MakeProgressImages(root.string())))
    return 1;
  return 0;
}
