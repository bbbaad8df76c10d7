// A house table of any bytes is read without reading past its end, and every entry it leaves is in range:
// kinds 0..7, a House's bedrooms 1..6, names terminated inside their fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Src/core/KivRezMgr.h"
#include "game/base/HouseData.h"
#include "tools/rezpack/RezWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static std::string s_sArchive;
  g_RezMgr.CloseAll();
  rezpack::CRezWriter writer;
  if (!writer.AddItem("HOUSES/HOUSES.KIF", std::string(reinterpret_cast<const char*>(pData), nSize)))
    return 0;
  s_sArchive.clear();
  if (!writer.Build(s_sArchive) || !g_RezMgr.OpenMemory(s_sArchive.data(), s_sArchive.size()))
    return 0;
  HD_Setup();
  for (int32_t nModel = 0; nModel < kHouseDataCount; ++nModel) {
    const HouseData& entry = g_HouseData[nModel];
    if (entry.nKind < kHouseKindLot || entry.nKind > kHouseKindService)
      std::abort();
    if (IsModelDefined(nModel) && nModel > kMaxBedrooms && entry.nKind == kHouseKindHouse &&
        (entry.nBedrooms < 1 || entry.nBedrooms > kMaxBedrooms))
      std::abort();
    for (const char* psz : {entry.szNameKeySingular, entry.szNameKeyPlural, entry.szNameSingular, entry.szNamePlural}) {
      if (std::memchr(psz, '\0', kHouseNameSize) == nullptr)
        std::abort();
    }
    int32_t w = 0, h = 0, y = 0;
    if (GetHouseRect(nModel, &w, &h, &y) && (w == 0 || h == 0 || y == 0))
      std::abort();
  }
  g_RezMgr.CloseAll();
  return 0;
}
