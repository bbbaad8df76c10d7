// Save files of any bytes load without faults, and a failed load leaves the game-data block as it was.
// The first input byte picks the form: odd, the rest is the file itself; even, the rest is the tail of the
// block (where the version and track bytes lie), encoded into a well-formed file so the checks are reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Src/core/KivScrambler.h"
#include "Src/runtime/KivStartup.h"
#include "fuzz/FuzzScratchFiles.h"
#include "game/play/SaveGame.h"

namespace {

bool SceneUp() {
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const std::string s_sFolder = [] {
    const std::string sFolder = fuzzsupport::MakeScratchFolder("save");
    if (sFolder.empty())
      std::abort();
    std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", sFolder.c_str());
    SetSceneUpCheck(&SceneUp);
    return sFolder;
  }();
  if (nSize < 1)
    return 0;
  std::string sFile;
  if ((pData[0] & 1) != 0) {
    sFile.assign(reinterpret_cast<const char*>(pData + 1), nSize - 1);
  } else {
    std::vector<uint8_t> block(kGameDataBlockSize, 0);
    const size_t nTail = std::min(nSize - 1, block.size());
    std::memcpy(block.data() + block.size() - nTail, pData + 1, nTail);
    sFile.assign(kSaveFileSize, '\0');
    ScrambleToText(block.data(), static_cast<int32_t>(block.size()), sFile.data(), static_cast<int32_t>(sFile.size()));
  }
  if (!fuzzsupport::WriteInput(GetSaveFilePath(), sFile))
    return 0;
  GameDataBlock[0] = 0xA5;
  GameDataBlock[kSaveVersionOffset] = 0x5A;
  if (!LoadGame_Internal() && (GameDataBlock[0] != 0xA5 || GameDataBlock[kSaveVersionOffset] != 0x5A))
    std::abort();
  return 0;
}
