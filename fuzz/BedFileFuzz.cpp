// Profile files of any bytes load without faults, and every owner reads its area within bounds. The first
// input byte picks the form: odd, the rest is the file itself; even, the rest fills the plain areas, which
// are encoded into a well-formed file (with its checksums) so that the owners' records are reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivScrambler.h"
#include "Src/runtime/KivStartup.h"
#include "fuzz/FuzzScratchFiles.h"
#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/play/BedMgr.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Builds a file of kBedFileSize bytes: the header size and version first, then, for each area in
// order, the next slice of input scrambled into that area's block, with the plain area's checksum
// stored at kBedChecksumOffset plus four bytes per area index.
std::string WellFormedFile(const uint8_t* pData, size_t nSize) {
  std::string sFile(kBedFileSize, '\0');
  auto* p = reinterpret_cast<uint8_t*>(sFile.data());
  Kiv_PutI32(p, static_cast<int32_t>(kBedHeaderSize));
  Kiv_PutI32(p + 4, kBedVersion);
  size_t nUsed = 0;
  for (int32_t i = 0; i < kBedAreaCount; ++i) {
    const EBedArea eArea = static_cast<EBedArea>(i);
    std::vector<uint8_t> area(GetBedAreaSize(eArea), 0);
    // nTake is at most what is left of the input, so the copy never reads past it; once the input
    // runs out nTake is 0 and later areas stay all zeros.
    const size_t nTake = std::min(area.size(), nSize - nUsed);
    std::memcpy(area.data(), pData + nUsed, nTake);
    nUsed += nTake;
    ScrambleToText(area.data(), static_cast<int32_t>(area.size()), sFile.data() + GetBedBlockOffset(eArea),
                   static_cast<int32_t>(GetBedBlockSize(eArea)));
    // The checksum is taken over the plain area bytes, not the scrambled text written into the
    // file.
    Kiv_PutU32(p + kBedChecksumOffset + 4 * static_cast<size_t>(i), GetBedAreaChecksum(area.data(), area.size()));
  }
  return sFile;
}

// Runs once per process: points the user data folder at a scratch folder, opens an in-memory
// archive with two towns of three and two levels, and fills a fixed three-player list.
void Setup() {
  static std::string s_sArchive;
  const std::string sFolder = fuzzsupport::MakeScratchFolder("bed");
  if (sFolder.empty())
    std::abort();
  std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", sFolder.c_str());
  rezpack::CRezWriter writer;
  writer.AddItem("TOWNS/TOWNS.KIF",
                 "[Town 001]\nNumLevels=3\nButton1_Coord=1 1\nButton2_Coord=2 2\nButton3_Coord=3 3\n"
                 "[Town 002]\nNumLevels=2\nButton1_Coord=4 4\nButton2_Coord=5 5\n");
  if (!writer.Build(s_sArchive) || !g_RezMgr.OpenMemory(s_sArchive.data(), s_sArchive.size()))
    std::abort();
  g_FeatureMgr.m_nEnergyMax = 25;
  g_FeatureMgr.m_nEnergyCostForReplayLevel = 3;
  // Three listed players, the second current, so that the user area's blocks are looked up by identifier.
  ClearUserList();
  for (int32_t i = 0; i < 3; ++i) {
    std::snprintf(g_UserMgr.m_aUsers[i].Name, sizeof(g_UserMgr.m_aUsers[i].Name), "P%i", i);
    std::snprintf(g_UserMgr.m_aUsers[i].Guid, sizeof(g_UserMgr.m_aUsers[i].Guid), "%c", 'A' + i);
  }
  g_UserMgr.m_nCount = 3;
  // The current user is a copy of the second listed player, whose identifier is "B".
  CopyUserProfile(&g_CurrentUser, &g_UserMgr.m_aUsers[1]);
}

// True when every balance is at least zero and, apart from GamePlays, at most its maximum.
bool BalancesInBounds(const UserProfile& user) {
  return user.GamePlays >= 0 && user.WorldEarnings >= 0 && user.WorldEarnings <= kMaxWorldEarnings &&
         user.WorldPoints >= 0 && user.WorldPoints <= kMaxWorldPoints && user.Jumpstarts >= 0 &&
         user.Jumpstarts <= kMaxJumpstarts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const bool s_bReady = (Setup(), true);
  (void)s_bReady;
  if (nSize < 1)
    return 0;
  const std::string sFile = (pData[0] & 1) != 0 ? std::string(reinterpret_cast<const char*>(pData + 1), nSize - 1)
                                                : WellFormedFile(pData + 1, nSize - 1);
  g_BedMgr.Reset();
  // Every run overwrites the same file at the manager's path; a failed write skips the input
  // instead of aborting.
  if (!fuzzsupport::WriteInput(g_BedMgr.GetPath(), sFile))
    return 0;
  if (!g_TownMgr.Init())
    std::abort();
  const bool bLoaded = g_BedMgr.Load();
  if (!bLoaded && (pData[0] & 1) == 0)
    std::abort();  // a well-formed file, checksums and all, always loads
  if (bLoaded) {
    g_BedMgr.LoadEnergyOwner();
    g_BedMgr.LoadTownOwner();
    g_BedMgr.LoadUserOwner();
    g_BedMgr.LoadDailySpinOwner();
  } else if (!g_BedMgr.m_bError1 && !g_BedMgr.m_bError2) {
    std::abort();
  }
  if (g_EnergyMgr.m_nEnergy < 0 || g_EnergyMgr.m_nEnergy > g_EnergyMgr.m_nMaxEnergy)
    std::abort();
  // Loading must keep the three-player list and leave every player's balances in range.
  if (g_UserMgr.m_nCount != 3 || !BalancesInBounds(g_CurrentUser))
    std::abort();
  for (const UserProfile& user : g_UserMgr.m_aUsers)
    if (!BalancesInBounds(user))
      std::abort();
  g_EnergyMgr.GetEnergy();
  // Levels are numbered from 1, and each one's star count must stay between 0 and 3.
  for (int32_t nLevel = 1; nLevel <= g_TownMgr.CountLevels(); ++nLevel) {
    const int32_t nStars = g_TownMgr.FindLevel(nLevel)->m_nStars;
    if (nStars < 0 || nStars > 3)
      std::abort();
  }
  return 0;
}
