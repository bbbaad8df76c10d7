// A level file of any text is read into the level record without reading past its end, leaving terminated map
// texts and a structure list of at most ten; the level record and the level timer's block load from any bytes
// without reading past them. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Src/core/KivInfo.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"

namespace {

void CheckRecord() {
  const CLevelMgr& mgr = g_LevelMgr;
  for (const char* psz : {mgr.m_szMapTheme, mgr.m_szMapImageRez, mgr.m_szMapPlotRez, mgr.m_szMapLayoutRez})
    if (std::memchr(psz, '\0', kLevelMapTextSize) == nullptr)
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize == 0)
    return 0;
  const uint8_t nMode = pData[0] % 3;
  ++pData;
  --nSize;
  g_LevelMgr.Reset();
  if (nMode == 0) {
    // Houses of 1..6 bedrooms at 37..42 and a park at 23, so that valid model lists can be found.
    HD_Clear();
    for (int32_t n = 1; n <= 6; ++n) {
      g_HouseData[36 + n] = HouseData{};
      g_HouseData[36 + n].nKind = kHouseKindHouse;
      g_HouseData[36 + n].nBedrooms = n;
      g_HouseData[36 + n].nValues[0] = 1000;
    }
    g_HouseData[23].nKind = kHouseKindPark;
    g_HouseData[23].nBedrooms = 23;
    g_HouseData[23].nValues[0] = 1000;
    g_LevelMgr.SetLevelInfoDefaults(1);
    CKivInfo info;
    if (nSize <= INT32_MAX && info.ParseMemory(static_cast<int32_t>(nSize), reinterpret_cast<const char*>(pData)))
      ReadLevelGoals(&info);
    CheckRecord();
    if (g_LevelMgr.m_nStructureCount < 0 || g_LevelMgr.m_nStructureCount > kLevelMaxStructures ||
        g_LevelMgr.m_nPowerMax == 0)
      std::abort();
    for (int32_t n = 1; n <= 6; ++n)
      if (g_LevelMgr.GetBedroomModel(n) != 0 && g_HouseData[g_LevelMgr.GetBedroomModel(n)].nBedrooms != n)
        std::abort();
  } else if (nMode == 1) {
    const uint8_t* pEnd = g_LevelMgr.Load(pData, nSize);
    if (pEnd != nullptr && (nSize < kLevelMgrRecordSize || pEnd != pData + kLevelMgrRecordSize))
      std::abort();
    // A record is taken only with a level number the game has, and a structure count it can hold.
    if (pEnd != nullptr && (g_LevelMgr.m_nLevel < 1 || g_LevelMgr.m_nLevel > kMaxLevelNumber ||
                            g_LevelMgr.m_nStructureCount < 0 || g_LevelMgr.m_nStructureCount > kLevelMaxStructures))
      std::abort();
    CheckRecord();
    g_LevelMgr.HasAvailableStructures();
  } else {
    CLevelTimer timer;
    const uint8_t* pEnd = timer.Load(pData, nSize);
    if (pEnd != nullptr && (nSize < kLevelTimerBlockSize || pEnd != pData + kLevelTimerBlockSize))
      std::abort();
    timer.GetState();
    timer.GetStars();
    timer.GetMarkerPosition();
    timer.GetSecondsToNextStar();
  }
  return 0;
}
