// The saved-game file.
#include "game/play/SaveGame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "Src/core/KivLog.h"
#include "Src/core/KivScrambler.h"
#include "Src/core/KivTime.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameUtils.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/play/BedMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/StateMgr.h"
#include "platform/os/Clock.h"
#include "platform/os/FileIo.h"

constinit uint8_t GameDataBlock[kGameDataBlockSize] = {};
constinit bool g_bResumeSavedGame = false;

namespace {

constexpr int32_t kPlayStateKind = 4;

constinit SceneUpFunc s_pfnSceneUp = nullptr;
constinit ESaveLoadFailure s_eLastLoadFailure = ESaveLoadFailure::None;
// The player was told that the saved game could not be written; cleared by the next save that is.
constinit bool s_bWriteFailureTold = false;
// A resume found the save there but unreadable and the player was told: it is not offered again in this run.
constinit bool s_bUnreadableTold = false;

enum class ESaveFileState { Missing, Readable, Unreadable };

// Whether something is at the path and can be read as a regular file; opening never blocks on a FIFO.
ESaveFileState GetSaveFileState(const std::string& sPath) {
  const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return errno == ENOENT ? ESaveFileState::Missing : ESaveFileState::Unreadable;
  struct stat st {};
  const bool bRegular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return bRegular ? ESaveFileState::Readable : ESaveFileState::Unreadable;
}

void TellSaveNotWritten() {
  if (!s_bWriteFailureTold)
    s_bWriteFailureTold = PostGameCommand(kCmdProgressNotSaved, kProgressNotSavedGame);
}

bool IsSceneUp() {
  return s_pfnSceneUp != nullptr ? s_pfnSceneUp() : g_Wap.IsValid();
}

// The save belongs with the profile that says which level it is of: while that profile cannot be read, this run
// starts from nothing, and the save is kept for the run that can read it again.
bool IsKeptForUnreadableProfile(const char* pszCaller) {
  if (!g_BedMgr.m_bUnreadable)
    return false;
  LogPrintf("CGameMgrBase::%s() - the profile cannot be read; the saved game is left as it is\n", pszCaller);
  return true;
}

}  // namespace

void SetSceneUpCheck(SceneUpFunc pfnCheck) {
  s_pfnSceneUp = pfnCheck;
}

std::string GetSaveFilePath() {
  char szPath[512];
  std::snprintf(szPath, sizeof(szPath), "%s%s.sav", g_sUserDataPath, kKivAppFolderName);
  return szPath;
}

bool SaveGameDataToMemory() {
  EnsureDefaultUser();
  if (!IsSceneUp())
    return false;
  if (g_pPlayState == nullptr || g_pPlayState->SaveGameData(GameDataBlock, kGameDataBlockSize) == nullptr) {
    LogPrintf("CGameMgrBase::SaveGameDataToMemory() - Call to g_pPlayState->Save() failed!!!\n");
    return false;
  }
  return true;
}

bool SaveGameDataToFile() {
  EnsureDefaultUser();
  const std::string sPath = GetSaveFilePath();
  if (!IsSceneUp())
    return false;
  GameDataBlock[kSaveVersionOffset] = kSaveVersion;
  GameDataBlock[kSaveTrackOffset] = static_cast<uint8_t>(g_Track & 0xFF);
  if (IsKeptForUnreadableProfile("SaveGameDataToFile"))
    return false;
  // A save that is there but cannot be read is the player's: never written over.
  if (GetSaveFileState(sPath) == ESaveFileState::Unreadable) {
    LogPrintf("CGameMgrBase::SaveGameDataToFile() - %s is there but cannot be read; it is left as it is\n",
              Kiv_EscapeLogText(sPath).c_str());
    TellSaveNotWritten();
    return false;
  }
  // Encoded whole in memory first: nothing reaches the disk unless the whole image exists.
  std::vector<char> image(kSaveFileSize, '\0');
  if (!ScrambleToText(GameDataBlock, static_cast<int32_t>(kGameDataBlockSize), image.data(),
                      static_cast<int32_t>(image.size()))) {
    LogPrintf("CGameMgrBase::SaveGameDataToFile() - Unable to encrypt the save-data!!!\n");
    return false;
  }
  if (!plat::WriteFileAtomically(sPath, std::string_view(image.data(), image.size()))) {
    LogPrintf("CGameMgrBase::SaveGameDataToFile() - Call to CreateFile() failed!!!\n");
    LogPrintf("CGameMgrBase::SaveGameDataToFile() - User = %s\n", Kiv_EscapeLogText(g_CurrentUser.Name).c_str());
    LogPrintf("CGameMgrBase::SaveGameDataToFile() - File = %s\n", Kiv_EscapeLogText(sPath).c_str());
    LogPrintf("CGameMgrBase::SaveGameDataToFile() - Call to fwrite() failed!!!\n");
    LogPrintf("CGameMgrBase::SaveGameDataToFile() - dwBytesWritten = %lu\n", 0UL);
    TellSaveNotWritten();
    return false;
  }
  s_bWriteFailureTold = false;
  LogPrintf("CGameMgrBase::SaveGameDataToFile() - Success!\n");
  return true;
}

ESaveLoadFailure GetLastSaveLoadFailure() {
  return s_eLastLoadFailure;
}

bool LoadGame_Internal() {
  EnsureDefaultUser();
  const std::string sPath = GetSaveFilePath();
  s_eLastLoadFailure = ESaveLoadFailure::NoScene;
  if (!IsSceneUp())
    return false;
  // Only a regular file is read: a FIFO or a folder in its place is refused without waiting on it.
  std::string sImage;
  const plat::ReadResult eRead = plat::ReadWholeFile(sPath, 2 * kSaveFileSize, sImage);
  if (eRead != plat::ReadResult::Ok && eRead != plat::ReadResult::TooLarge) {
    LogPrintf("CGameMgrBase::LoadGame_Internal() - Unable to open file (%s) for reading!\n",
              Kiv_EscapeLogText(sPath).c_str());
    s_eLastLoadFailure = eRead == plat::ReadResult::Missing ? ESaveLoadFailure::Missing : ESaveLoadFailure::Unreadable;
    s_bUnreadableTold = s_bUnreadableTold || s_eLastLoadFailure == ESaveLoadFailure::Unreadable;
    return false;
  }
  // From here on the file was read: whatever refuses it is damage.
  s_eLastLoadFailure = ESaveLoadFailure::Damaged;
  if (eRead != plat::ReadResult::Ok || sImage.size() < kSaveFileSize) {
    LogPrintf("CGameMgrBase::LoadGame() - Unable to read all the encrypted data from the save file!\n");
    return false;
  }
  std::vector<char> image(sImage.begin(), sImage.begin() + static_cast<std::ptrdiff_t>(kSaveFileSize));
  image.push_back('\0');
  // Decoded into a scratch block: a file that fails a check leaves the running game's block alone.
  std::unique_ptr<uint8_t[]> pScratch(new uint8_t[kGameDataBlockSize]);
  int32_t nLength = 0;
  if (!UnscrambleFromText(image.data(), pScratch.get(), static_cast<int32_t>(kGameDataBlockSize), &nLength,
                          kSaveFileSize) ||
      nLength != static_cast<int32_t>(kGameDataBlockSize)) {
    LogPrintf("CGameMgrBase::LoadGame() - Unable to decrypt the save-data!!!\n");
    return false;
  }
  if (pScratch[kSaveVersionOffset] != kSaveVersion) {
    LogPrintf("CGameMgrBase::LoadGame() - Save file version mismatch! (%i / %i)\n", pScratch[kSaveVersionOffset],
              kSaveVersion);
    return false;
  }
  std::memcpy(GameDataBlock, pScratch.get(), kGameDataBlockSize);
  s_eLastLoadFailure = ESaveLoadFailure::None;
  LogPrintf("CGameMgrBase::LoadGame_Internal() - Success!\n");
  return true;
}

bool LoadGame() {
  if (!LoadGame_Internal())
    return false;
  g_bResumeSavedGame = true;
  if (!g_StateMgr.SwitchState(kPlayStateKind, 0, 0, 0)) {
    // No play state took the block over; a later play state must not resume it by surprise.
    g_bResumeSavedGame = false;
    return false;
  }
  return true;
}

bool ExistValidSaveFile() {
  EnsureDefaultUser();
  const std::string sPath = GetSaveFilePath();
  LogPrintf("CGameMgrBase::ExistValidSaveFile() sSaveFile = %s\n", Kiv_EscapeLogText(sPath).c_str());
  // Not opened: a FIFO in the file's place would hold the open. Only a regular file counts.
  struct stat st {};
  bool bExists = stat(sPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // One that a resume already found unreadable is not offered again: the player was told, and may play on.
  if (bExists && s_bUnreadableTold && GetSaveFileState(sPath) == ESaveFileState::Unreadable)
    bExists = false;
  LogPrintf("CGameMgrBase::ExistValidSaveFile() returning: %s\n", bExists ? "TRUE" : "FALSE");
  return bExists;
}

bool DeleteSaveFile() {
  EnsureDefaultUser();
  const std::string sPath = GetSaveFilePath();
  if (IsKeptForUnreadableProfile("DeleteSaveFile"))
    return false;
  if (GetSaveFileState(sPath) == ESaveFileState::Unreadable) {
    LogPrintf("CGameMgrBase::DeleteSaveFile() - %s is there but cannot be read; it is left as it is\n",
              Kiv_EscapeLogText(sPath).c_str());
    return false;
  }
  return std::remove(sPath.c_str()) == 0;
}

bool MoveDamagedSaveAside() {
  EnsureDefaultUser();
  const std::string sPath = GetSaveFilePath();
  uint64_t nSeconds = GetSystemTimeSeconds();
  if (nSeconds == 0)
    nSeconds = plat::GetTickMs() / 1000u;
  const unsigned long nStamp = static_cast<unsigned long>(nSeconds & 0xFFFFFFFFu);
  char szBad[600];
  for (int32_t nTry = 0; nTry < 1000; ++nTry) {
    if (nTry == 0)
      std::snprintf(szBad, sizeof(szBad), "%s%s_save_%lu.bad", g_sUserDataPath, kKivAppFolderName, nStamp);
    else
      std::snprintf(szBad, sizeof(szBad), "%s%s_save_%lu_%i.bad", g_sUserDataPath, kKivAppFolderName, nStamp, nTry);
    // An earlier bad save is kept, not replaced.
    struct stat st {};
    if (lstat(szBad, &st) == 0)
      continue;
    if (std::rename(sPath.c_str(), szBad) == 0) {
      LogPrintf("CGameMgrBase::MoveDamagedSaveAside() - the damaged save was moved to %s\n",
                Kiv_EscapeLogText(szBad).c_str());
      return true;
    }
    LogPrintf("CGameMgrBase::MoveDamagedSaveAside() - could not move %s to %s\n", Kiv_EscapeLogText(sPath).c_str(),
              Kiv_EscapeLogText(szBad).c_str());
    return false;
  }
  return false;
}
