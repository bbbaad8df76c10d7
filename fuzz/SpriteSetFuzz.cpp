// Sprite set files of any bytes, in either form, load without faults: the set is loaded, its element count
// stays within the cap, and clearing it frees every element.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Src/core/KivRezMgr.h"
#include "game/interface/SpriteSets.h"
#include "tools/rezpack/RezWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static std::string s_sArchive;
  g_RezMgr.CloseAll();  // the archive's bytes are about to be rebuilt
  rezpack::CRezWriter writer;
  if (!writer.AddItem("TOWNS/TOWN001/BACKGROUNDS/CUTOUTS01/CUTOUTS.KIF",
                      std::string(reinterpret_cast<const char*>(pData), nSize)) ||
      !writer.Build(s_sArchive))
    return 0;
  if (!g_RezMgr.OpenMemory(s_sArchive.data(), s_sArchive.size()))
    return 0;
  CSpriteSet set;
  if (!LoadSpriteSet(set, "cutouts", "towns/town001/backgrounds/cutouts01", "TOWNS_TOWN001_BACKGROUNDS_CUTOUTS01") ||
      !set.m_bLoaded || set.GetElemCount() > kSpriteSetMaxElems)
    std::abort();
  ClearSpriteSet(set, true);
  if (set.GetElemCount() != 0 || set.m_Elems.m_pFirst != nullptr)
    std::abort();
  g_RezMgr.CloseAll();
  return 0;
}
