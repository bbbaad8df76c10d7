// The profile file.
#include "game/play/BedMgr.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRandom.h"
#include "Src/core/KivScrambler.h"
#include "Src/core/KivTime.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/EnergyMgr.h"
#include "game/base/GameUtils.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/play/SaveGame.h"
#include "game/screens/DialogParams.h"
#include "game/screens/StateMgr.h"
#include "online/KivBillingMgr.h"
#include "online/LeanplumMgr.h"
#include "platform/os/Clock.h"
#include "platform/os/FileIo.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// Constant-initialised (empty): Reset gives it its buffers.
constinit CBedMgr g_BedMgr;

namespace {

struct BedAreaDesc {
  size_t nAreaSize;
  int32_t nFillLow;
  int32_t nFillHigh;
};

constexpr BedAreaDesc kAreas[kBedAreaCount] = {
    {256, 32, 99}, {131072, 33, 98}, {1024, 34, 97}, {32768, 35, 96}, {768, 35, 96}, {128, 35, 96}, {16384, 35, 96},
};
constexpr size_t kFirstBlockOffset = kBedHeaderSize + kBedReservedSize;
// Files older than this version end after the analytics block.
constexpr int32_t kOldestFullVersion = 103;
// From this version on the header keeps the areas' checksums.
constexpr int32_t kFirstChecksumVersion = 104;
// Files older than this version end after the daily-spin block.
constexpr int32_t kFirstLedgerVersion = 105;
// Anything larger is no profile of ours.
constexpr size_t kMaxBedFileBytes = 2 * kBedFileSize;
constexpr uint32_t kWriteRetryMs = 1000;

bool IsReadableBedVersion(int32_t nVersion) {
  for (const int32_t nKnown : kBedReadableVersions)
    if (nVersion == nKnown)
      return true;
  return false;
}

// Temporaries that writes of the data folder's files (profile, save, settings) and of the registry stores
// left behind when the program was killed mid-write; a live process's are kept.
int SweepCutOffWrites() {
  int nSwept = plat::RemoveStaleTemporaries(g_sUserDataPath, kKivAppFolderName);
  for (const std::string& sStore : {GetCurrentUserRegistryFile(), GetLocalMachineRegistryFile()}) {
    const size_t nSlash = sStore.rfind('/');
    const std::string sFolder = nSlash == std::string::npos ? std::string() : sStore.substr(0, nSlash + 1);
    const std::string sName = nSlash == std::string::npos ? sStore : sStore.substr(nSlash + 1);
    if (!sName.empty())
      nSwept += plat::RemoveStaleTemporaries(sFolder, sName + ".tmp");
  }
  return nSwept;
}

}  // namespace

size_t GetBedAreaSize(EBedArea eArea) {
  return kAreas[eArea].nAreaSize;
}

size_t GetBedBlockSize(EBedArea eArea) {
  return 2 * kAreas[eArea].nAreaSize + 256;
}

size_t GetBedBlockOffset(EBedArea eArea) {
  size_t nOffset = kFirstBlockOffset;
  for (int32_t i = 0; i < eArea; ++i)
    nOffset += GetBedBlockSize(static_cast<EBedArea>(i));
  return nOffset;
}

uint32_t GetBedAreaChecksum(const uint8_t* pArea, size_t nSize) {
  return static_cast<uint32_t>(crc32_z(crc32_z(0L, Z_NULL, 0), pArea, nSize));
}

static_assert(kFirstBlockOffset == 2300);
static_assert(kUserAreaSize <= kAreas[kBedAreaUser].nAreaSize);
static_assert(kBedChecksumOffset + 4 * kBedAreaCount <= kBedHeaderSize);
static_assert(kInstallRecordSize + kPendingListSize <= kAreas[kBedAreaPayment].nAreaSize);
static_assert(kLedgerSize <= kAreas[kBedAreaPaymentLedger].nAreaSize);

CBedMgr::~CBedMgr() = default;

void CBedMgr::Reset() {
  m_bLoaded = m_bMissing = m_bError1 = m_bError2 = m_bMessagePending = m_bUnreadable = m_bNoDataFolder = false;
  m_bWriteFailed = m_bWriteFailurePending = false;
  m_nLoadedVersion = 0;
  m_Image.assign(kBedFileSize, 0);
  Kiv_PutI32(m_Image.data() + 0, static_cast<int32_t>(kBedHeaderSize));
  Kiv_PutI32(m_Image.data() + 4, kBedVersion);
  for (int32_t i = 0; i < kBedAreaCount; ++i) {
    const EBedArea eArea = static_cast<EBedArea>(i);
    m_Areas[i].assign(GetBedAreaSize(eArea), 0);
    uint8_t* pBlock = m_Image.data() + GetBedBlockOffset(eArea);
    for (size_t n = 0; n < GetBedBlockSize(eArea); ++n)
      pBlock[n] = static_cast<uint8_t>(RandomRange(kAreas[i].nFillLow, kAreas[i].nFillHigh));
    pBlock[0] = 0;
  }
  std::snprintf(m_szPath, sizeof(m_szPath), "%s%s.bed", g_sUserDataPath, kKivAppFolderName);
}

const uint8_t* CBedMgr::GetArea(EBedArea eArea) const {
  return m_Areas[eArea].empty() ? nullptr : m_Areas[eArea].data();
}

bool CBedMgr::Load() {
  if (m_Image.size() != kBedFileSize)
    Reset();
  std::string sFile;
  const plat::ReadResult eRead = plat::ReadWholeFile(m_szPath, kMaxBedFileBytes, sFile);
  switch (eRead) {
    case plat::ReadResult::Ok:
    case plat::ReadResult::TooLarge:
      break;
    case plat::ReadResult::Missing:
    case plat::ReadResult::Error:
      // Where the start could not make the data folder, the read meets what stands in its way (a file, a folder the
      // user may not enter) or, under a parent that can be entered but not written, nothing: either way there is no
      // profile, and nothing is written there in this run (the folder is not made again, and without it the start
      // took no single-instance lock).
      if (const char* pszWhy = Kiv_GetDataFolderFailure(g_sUserDataPath); pszWhy[0] != '\0') {
        m_bUnreadable = m_bNoDataFolder = true;
        LogPrintf(
            "CBedMgr::Load() - the data folder %s could not be made (%s); there is no profile to read and "
            "none is written\n",
            Kiv_EscapeLogText(g_sUserDataPath).c_str(), Kiv_EscapeLogText(pszWhy).c_str());
        return false;
      }
      if (eRead == plat::ReadResult::Missing) {
        m_bMissing = true;
        return false;
      }
      m_bUnreadable = true;
      LogPrintf("CBedMgr::Load() - the file is there but cannot be read; it is left as it is: %s\n",
                Kiv_EscapeLogText(m_szPath).c_str());
      return false;
  }
  // Decoded into copies: the areas and blocks change only once the whole file has been read.
  std::vector<uint8_t> image(m_Image.size(), 0);
  std::vector<uint8_t> areas[kBedAreaCount];
  size_t nRead = 0;
  const auto ReadExactly = [&sFile, &nRead](uint8_t* pOut, size_t nSize) {
    if (sFile.size() - nRead < nSize)
      return false;
    std::memcpy(pOut, sFile.data() + nRead, nSize);
    nRead += nSize;
    return true;
  };
  const auto Fail = [this](bool bNewer, const char* pszWhy) {
    (bNewer ? m_bError2 : m_bError1) = true;
    LogPrintf("CBedMgr::Load() - %s: %s\n", pszWhy, Kiv_EscapeLogText(m_szPath).c_str());
    return false;
  };
  if (eRead == plat::ReadResult::TooLarge)
    return Fail(false, "far too large");
  if (!ReadExactly(image.data(), kBedHeaderSize) || Kiv_GetI32(image.data()) != static_cast<int32_t>(kBedHeaderSize))
    return Fail(false, "bad header");
  const int32_t nVersion = Kiv_GetI32(image.data() + 4);
  if (nVersion > kBedVersion)
    return Fail(true, "written by a newer version");
  if (!IsReadableBedVersion(nVersion)) {
    LogPrintf("CBedMgr::Load() - header version %i was never written by this program\n", nVersion);
    return Fail(false, "unknown version");
  }
  const int32_t nLastArea = nVersion < kOldestFullVersion    ? kBedAreaAnalytics
                            : nVersion < kFirstLedgerVersion ? kBedAreaDailySpin
                                                             : kBedAreaPaymentLedger;
  // The header's version word has no checksum: one flipped bit makes a 105 file a 104 one, whose reading would
  // drop the ledger without a word. Every version has one length, so a word that does not fit it is damage.
  const size_t nVersionSize =
      GetBedBlockOffset(static_cast<EBedArea>(nLastArea)) + GetBedBlockSize(static_cast<EBedArea>(nLastArea));
  if (sFile.size() != nVersionSize) {
    LogPrintf("CBedMgr::Load() - %zu bytes, but a version %i file has %zu\n", sFile.size(), nVersion, nVersionSize);
    return Fail(false, sFile.size() < nVersionSize ? "cut short" : "longer than its version");
  }
  if (!ReadExactly(image.data() + kBedHeaderSize, kBedReservedSize))
    return Fail(false, "cut short");
  for (int32_t i = 0; i <= nLastArea; ++i) {
    const EBedArea eArea = static_cast<EBedArea>(i);
    uint8_t* pBlock = image.data() + GetBedBlockOffset(eArea);
    const size_t nBlockSize = GetBedBlockSize(eArea);
    if (!ReadExactly(pBlock, nBlockSize))
      return Fail(false, "cut short");
    areas[i].assign(GetBedAreaSize(eArea), 0);
    int32_t nLength = 0;
    if (!UnscrambleFromText(reinterpret_cast<const char*>(pBlock), areas[i].data(),
                            static_cast<int32_t>(areas[i].size()), &nLength, nBlockSize) ||
        nLength != static_cast<int32_t>(areas[i].size()))
      return Fail(false, "a block does not decode");
    // The scrambler's one check byte lets many damaged blocks through; the checksum does not.
    if (nVersion >= kFirstChecksumVersion &&
        GetBedAreaChecksum(areas[i].data(), areas[i].size()) !=
            Kiv_GetU32(image.data() + kBedChecksumOffset + 4 * static_cast<size_t>(i)))
      return Fail(false, "a block fails its checksum");
  }
  // A user area whose own bytes do not tell the players' blocks apart gives no one a balance it might not own, and
  // none is dropped: the file goes aside whole like any other damaged one. Under a checksum that holds, a block
  // under an identifier the settings do not list is a real player's, kept; only a file without checksums reads it
  // as a damaged identifier.
  if (CheckUserArea(areas[kBedAreaUser].data(), areas[kBedAreaUser].size(), nVersion >= kFirstChecksumVersion) ==
      kUserAreaUntrusted)
    return Fail(false, "the players' blocks in the user area cannot be told apart");
  for (int32_t i = 0; i <= nLastArea; ++i) {
    const EBedArea eArea = static_cast<EBedArea>(i);
    std::memcpy(m_Image.data() + GetBedBlockOffset(eArea), image.data() + GetBedBlockOffset(eArea),
                GetBedBlockSize(eArea));
    m_Areas[i] = std::move(areas[i]);
    StampChecksum(eArea);
  }
  // The blocks an older file does not have hold their empty areas, so the file written next reads back whole
  // whether or not their owners write them.
  for (int32_t i = nLastArea + 1; i < kBedAreaCount; ++i) {
    m_Areas[i].assign(GetBedAreaSize(static_cast<EBedArea>(i)), 0);
    if (!EncodeArea(static_cast<EBedArea>(i)))
      return Fail(false, "an empty area does not encode");
  }
  m_nLoadedVersion = nVersion;
  if (nVersion < kOldestFullVersion)
    g_BillingMgr.NewInstallGuid();
  m_bLoaded = true;
  return true;
}

void CBedMgr::StampChecksum(EBedArea eArea) {
  Kiv_PutU32(m_Image.data() + kBedChecksumOffset + 4 * static_cast<size_t>(eArea),
             GetBedAreaChecksum(m_Areas[eArea].data(), m_Areas[eArea].size()));
}

namespace {

// A name beside the profile, "<app>_<seconds>[_<n>]<ext>", that no file has yet: an earlier file of the same second
// is kept, never replaced. False when a thousand are taken.
bool FindFreeNameBeside(const char* pszExt, char* pszName, size_t nSize) {
  uint64_t nSeconds = GetSystemTimeSeconds();
  if (nSeconds == 0)
    nSeconds = plat::GetTickMs() / 10000000u;
  const unsigned long nStamp = static_cast<unsigned long>(nSeconds & 0xFFFFFFFFu);
  for (int32_t nTry = 0; nTry < 1000; ++nTry) {
    if (nTry == 0)
      std::snprintf(pszName, nSize, "%s%s_%lu%s", g_sUserDataPath, kKivAppFolderName, nStamp, pszExt);
    else
      std::snprintf(pszName, nSize, "%s%s_%lu_%i%s", g_sUserDataPath, kKivAppFolderName, nStamp, nTry, pszExt);
    std::FILE* pTaken = std::fopen(pszName, "rb");
    if (pTaken == nullptr)
      return true;
    std::fclose(pTaken);
  }
  return false;
}

}  // namespace

bool CBedMgr::RenameBadFile() {
  char szBad[600];
  if (!FindFreeNameBeside(".bad", szBad, sizeof(szBad)))
    return false;
  if (std::rename(m_szPath, szBad) == 0)
    return true;
  LogPrintf("CBedMgr::RenameBadFile() - could not move %s to %s\n", Kiv_EscapeLogText(m_szPath).c_str(),
            Kiv_EscapeLogText(szBad).c_str());
  return false;
}

bool CBedMgr::KeepUnplacedUserBlocks() {
  std::vector<uint8_t> kept(kUserAreaSize, 0);
  const int32_t nUnplaced = SaveUnplacedUserEntries(kept.data(), kept.size());
  if (nUnplaced == 0)
    return true;
  char szKept[600] = {};
  if (!FindFreeNameBeside(".kept", szKept, sizeof(szKept)) ||
      !plat::WriteFileAtomically(szKept, std::string_view(reinterpret_cast<const char*>(kept.data()), kept.size()))) {
    LogPrintf(
        "CBedMgr::SaveIfDirty() - %i block(s) of players the settings do not list could not be kept in %s; "
        "the players' area is not written\n",
        nUnplaced, Kiv_EscapeLogText(szKept).c_str());
    m_bKeptCopyFailed = true;
    return false;
  }
  LogPrintf(
      "CBedMgr::SaveIfDirty() - the profile has no slot left for %i block(s) of players the settings do not "
      "list: they are kept in %s\n",
      nUnplaced, Kiv_EscapeLogText(szKept).c_str());
  DropUnplacedUserEntries();
  return true;
}

bool CBedMgr::IsOwnerDirty(EBedArea eArea) const {
  switch (eArea) {
    case kBedAreaEnergy:
      return g_EnergyMgr.m_bDirty;
    case kBedAreaTown:
      return g_TownMgr.m_bProgressDirty;
    case kBedAreaUser:
      return g_CurrentUser.UserBlockDirty != 0;
    case kBedAreaAnalytics:
      return g_LeanplumMgr.IsReplyCopyChanged();
    case kBedAreaPayment:
    case kBedAreaPaymentLedger:
      return g_BillingMgr.IsDirty();
    case kBedAreaDailySpin:
      return g_DailySpinMgr.m_bDirty;
    case kBedAreaCount:
      break;
  }
  return false;
}

void CBedMgr::SetOwnerDirty(EBedArea eArea, bool bDirty) {
  switch (eArea) {
    case kBedAreaEnergy:
      g_EnergyMgr.m_bDirty = bDirty;
      break;
    case kBedAreaTown:
      g_TownMgr.m_bProgressDirty = bDirty;
      break;
    case kBedAreaUser:
      g_CurrentUser.UserBlockDirty = bDirty ? 1 : 0;
      break;
    case kBedAreaAnalytics:
      g_LeanplumMgr.SetReplyCopyChanged(bDirty);
      break;
    case kBedAreaPayment:
    case kBedAreaPaymentLedger:
      g_BillingMgr.SetDirty(bDirty);
      break;
    case kBedAreaDailySpin:
      g_DailySpinMgr.m_bDirty = bDirty;
      break;
    case kBedAreaCount:
      break;
  }
}

void CBedMgr::SetAllOwnersDirty() {
  for (int32_t i = 0; i < kBedAreaCount; ++i)
    SetOwnerDirty(static_cast<EBedArea>(i), true);
}

bool CBedMgr::SaveOwner(EBedArea eArea) {
  uint8_t* pArea = m_Areas[eArea].data();
  const size_t nSize = m_Areas[eArea].size();
  switch (eArea) {
    case kBedAreaEnergy:
      return g_EnergyMgr.SaveRecord(pArea, nSize) != nullptr;
    case kBedAreaTown:
      return g_TownMgr.SaveProgress(pArea, nSize) != nullptr;
    case kBedAreaUser:
      return SaveUserArea(pArea, nSize) != nullptr && KeepUnplacedUserBlocks();
    case kBedAreaAnalytics:
      if (nSize < kLeanplumReplySize)
        return false;
      std::memcpy(pArea, g_LeanplumMgr.GetReplyCopy(), kLeanplumReplySize);
      return true;
    case kBedAreaPayment:
      return g_BillingMgr.SavePaymentArea(pArea, nSize) != nullptr;
    case kBedAreaPaymentLedger:
      return g_BillingMgr.SavePaymentLedger(pArea, nSize) != nullptr;
    case kBedAreaDailySpin:
      return SaveDailySpinRecord(pArea, nSize) != nullptr;
    case kBedAreaCount:
      break;
  }
  return false;
}

bool CBedMgr::EncodeArea(EBedArea eArea) {
  // The text goes over the block's start; the filler after its terminator stays.
  if (!ScrambleToText(m_Areas[eArea].data(), static_cast<int32_t>(m_Areas[eArea].size()),
                      reinterpret_cast<char*>(m_Image.data() + GetBedBlockOffset(eArea)),
                      static_cast<int32_t>(GetBedBlockSize(eArea))))
    return false;
  StampChecksum(eArea);
  return true;
}

bool CBedMgr::EncodeDirtyAreas(bool (&abEncoded)[kBedAreaCount]) {
  bool bAll = true;
  for (int32_t i = 0; i < kBedAreaCount; ++i) {
    const EBedArea eArea = static_cast<EBedArea>(i);
    abEncoded[i] = false;
    if (!IsOwnerDirty(eArea))
      continue;
    if (!SaveOwner(eArea) || !EncodeArea(eArea)) {
      LogPrintf("CBedMgr::SaveIfDirty() - area %i could not be encoded\n", i);
      bAll = false;
      continue;
    }
    abEncoded[i] = true;
  }
  return bAll;
}

bool CBedMgr::SaveIfDirty() {
  if (m_Image.size() != kBedFileSize)
    return false;
  if (m_bUnreadable) {
    // The player's file stays as it is; this run's progress is not kept.
    PostLoadErrorWhenShown();
    return false;
  }
  bool bCurrent = true;
  const uint32_t nNowMs = plat::GetTickMs();
  if (m_bWriteFailed && nNowMs - m_nWriteFailedMs < kWriteRetryMs) {
    bCurrent = false;
  } else {
    bool abEncoded[kBedAreaCount] = {};
    m_bKeptCopyFailed = false;
    bCurrent = EncodeDirtyAreas(abEncoded);
    bool bChanged = false;
    for (bool b : abEncoded)
      bChanged = bChanged || b;
    const bool bWritten = bChanged && WriteFile();
    if (bWritten) {
      // Owners are clean only once their record is on disk.
      for (int32_t i = 0; i < kBedAreaCount; ++i)
        if (abEncoded[i])
          SetOwnerDirty(static_cast<EBedArea>(i), false);
    }
    if (bWritten && !m_bKeptCopyFailed) {
      m_bWriteFailed = false;
      m_bWriteFailurePending = false;
    } else if (bChanged || m_bKeptCopyFailed) {
      // A players' area that could not be written for want of the copy beside it is a write that failed too.
      if (!m_bWriteFailed) {
        LogPrintf("CBedMgr::SaveIfDirty() - could not write %s; trying again\n", Kiv_EscapeLogText(m_szPath).c_str());
        m_bWriteFailurePending = true;
      }
      m_bWriteFailed = true;
      m_nWriteFailedMs = nNowMs;
      bCurrent = false;
    }
  }
  PostLoadErrorWhenShown();
  PostWriteErrorWhenShown();
  return bCurrent;
}

namespace {

// Posts the command to the game window once the title, the play state or the map is up; true when posted.
bool PostWhereShown(uint32_t nCommand, intptr_t nParam) {
  const int32_t nKind = g_StateMgr.GetCurStateKind();
  if (nKind != 3 && nKind != 4 && nKind != 5)
    return false;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr && g_hWnd != 0 && pSystem->PostMessage(g_hWnd, plat::WM_COMMAND, nCommand, nParam);
}

}  // namespace

void CBedMgr::PostLoadErrorWhenShown() {
  if (m_bMessagePending && PostWhereShown(kBedLoadErrorCommand, GetLoadErrorNumber()))
    m_bMessagePending = false;
}

void CBedMgr::PostWriteErrorWhenShown() {
  if (m_bWriteFailurePending && PostWhereShown(kCmdProgressNotSaved, kProgressNotSavedProfile))
    m_bWriteFailurePending = false;
}

int32_t CBedMgr::GetLoadErrorNumber() const {
  if (m_bNoDataFolder)
    return 4;
  return m_bUnreadable ? 3 : m_bError2 ? 2 : 1;
}

bool CBedMgr::WriteFile() {
  if (m_Image.size() != kBedFileSize || m_szPath[0] == '\0' || m_bUnreadable)
    return false;
  return plat::WriteFileAtomically(m_szPath,
                                   std::string_view(reinterpret_cast<const char*>(m_Image.data()), m_Image.size()));
}

bool CBedMgr::LoadAtStartUp() {
  LogPrintf("Loading and decrypting .bed file...\n");
  m_bLoaded = m_bMissing = m_bError1 = m_bError2 = m_bMessagePending = m_bUnreadable = m_bNoDataFolder = false;
  if (const int nSwept = SweepCutOffWrites(); nSwept > 0)
    LogPrintf("CBedMgr::LoadAtStartUp() - removed %i temporary file(s) left by writes that were cut off\n", nSwept);
  if (Load()) {
    if (m_nLoadedVersion >= kOldestFullVersion)
      g_BillingMgr.LoadPaymentArea(GetArea(kBedAreaPayment), GetBedAreaSize(kBedAreaPayment));
    // An older file's ledger area is empty: nothing credited is known yet.
    g_BillingMgr.LoadPaymentLedger(GetArea(kBedAreaPaymentLedger), GetBedAreaSize(kBedAreaPaymentLedger));
    return true;
  }
  if (m_bUnreadable) {
    m_bMessagePending = true;
  } else if (!m_bMissing) {
    RenameBadFile();
    m_bMessagePending = true;
  }
  SetAllOwnersDirty();
  SaveIfDirty();
  return false;
}

void CBedMgr::LoadEnergyOwner() {
  g_EnergyMgr.Init();
  if (!m_bLoaded || g_EnergyMgr.LoadRecord(GetArea(kBedAreaEnergy), GetBedAreaSize(kBedAreaEnergy)) == nullptr)
    g_EnergyMgr.m_bDirty = true;
}

void CBedMgr::LoadTownOwner() {
  if (!m_bLoaded || g_TownMgr.LoadProgress(GetArea(kBedAreaTown), GetBedAreaSize(kBedAreaTown)) == nullptr)
    g_TownMgr.m_bProgressDirty = true;
}

void CBedMgr::LoadUserOwner() {
  if (!m_bLoaded || LoadUserArea(GetArea(kBedAreaUser), GetBedAreaSize(kBedAreaUser),
                                 m_nLoadedVersion >= kFirstChecksumVersion) == nullptr)
    g_CurrentUser.UserBlockDirty = 1;
}

void CBedMgr::LoadDailySpinOwner() {
  const bool bHasRecord = m_bLoaded && m_nLoadedVersion >= kOldestFullVersion;
  g_DailySpinMgr.StartUp(bHasRecord ? GetArea(kBedAreaDailySpin) : nullptr, GetBedAreaSize(kBedAreaDailySpin));
}

void ShowBedLoadError() {
  char szText[64];
  std::snprintf(szText, sizeof(szText), "KIS_BED_FILE_LOAD_ERROR_%i", g_BedMgr.GetLoadErrorNumber());
  ShowMessageDialog("KIS_BED_FILE_LOAD_ERROR_TITLE", szText, 53011, 53104, 0);
}
