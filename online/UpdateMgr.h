// The update manager: at start-up it fetches the update server's control file (a message for the player, a
// notice of a newer build, the list of update archives) and downloads the archives the player lacks into the
// data folder, where the game manager mounts them over the game's archive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "online/OnlineSettings.h"
#include "online/UpdateWorker.h"

class CKivServerPost;
class CKivServerPostTracker;

inline constexpr int32_t kUpdateStateIdle = 0;
inline constexpr int32_t kUpdateStateStarting = 1;
inline constexpr int32_t kUpdateStateGetControlFile = 2;
inline constexpr int32_t kUpdateStateGetRezFiles = 3;
inline constexpr int32_t kUpdateStateDone = 4;

inline constexpr const char* kUpdateProductName = "Vellacor";
inline constexpr uint32_t kUpdateControlReplySize = 65536;
inline constexpr int32_t kUpdateControlTimeOutSeconds = 20;
inline constexpr int32_t kUpdateArchiveTimeOutSeconds = 6000;
inline constexpr uint32_t kUpdateControlLimitMs = 20000;
inline constexpr uint32_t kUpdateArchivesLimitMs = 6000000;
// No archive larger than this is fetched: its buffer would be made before a byte arrives.
inline constexpr int64_t kUpdateMaxArchiveSize = 256ll * 1024 * 1024;
// The build the notices compare with when the host names none.
inline constexpr int32_t kUpdateDefaultBuildNumber = 208;
inline constexpr size_t kUpdateTextMax = 511;
inline constexpr size_t kUpdateUrlMax = 255;
inline constexpr size_t kUpdateServerFolderMax = 127;

// One "Rez %i" section of the control file as the manager uses it.
struct CUpdateArchiveEntry {
  int64_t nSize = 0;         // 0: the section is missing or has no size, which ends the list
  std::string sHost;         // where to fetch it: its "URL" when allowed, else the update host
  bool bForeignUrl = false;  // a "URL" was given that is not an allowed host
  uint32_t nCrc = 0;
  std::string sSha256;  // "" when the section gives none
};

class CUpdateMgr {
public:
  CUpdateMgr();
  ~CUpdateMgr();
  CUpdateMgr(const CUpdateMgr&) = delete;
  CUpdateMgr& operator=(const CUpdateMgr&) = delete;

  // True when the control file was requested. pszBackend picks the network back end (null: the preferred).
  bool Start(const char* pszBackend = nullptr);
  // One step of the current state; the game manager calls it from its start-up loop.
  void Update();
  // 0..100 of the current state's work.
  int32_t GetProgressPercent();
  // Ends the work now (not in state 4): trackers cancelled, a check on the worker stopped; archives fetched so
  // far are kept, and only the local archives checked good so far count.
  void Finish();
  void Term();

  // Archives 1..n on disk (data folder, else the program's folder) whose bytes match the control file's digest,
  // or without the control file the digest kept beside them; the game mounts them in order.
  int32_t CountLocalUpdates() const { return static_cast<int32_t>(m_aryLocalFiles.size()); }
  // Those archives, each as the file whose bytes were checked: the game mounts exactly these files, and each only
  // while it is still the file that was checked.
  const std::vector<CUpdateLocalFile>& GetLocalUpdateFiles() const { return m_aryLocalFiles; }
  int32_t CountTotalUpdates() const { return m_nTotalUpdateCount; }

  // Reads the hosts and the server folder from the settings (Start does).
  void LoadSettings();
  // The control file's reading, apart from the network (also used by the fuzz harness): parses the reply, then
  // takes the message, the build notice and the archive count.
  bool LoadControlFile(const char* pData, size_t nLength);
  void ReadControlFile();
  // Section "Rez n" of the loaded control file.
  CUpdateArchiveEntry GetArchiveEntry(int32_t n) const;
  // Recounts the local archives that may be mounted without the control file: archives 1..n present, each with
  // a digest kept beside it that its bytes match. Reads them whole on the caller's thread (Start does this
  // on the worker instead). Without the data folder, the program's folder alone is counted.
  void CountLocalArchives(bool bDataFolder = true);
  // The same, over the program's folder alone: nothing is fetched and the data folder is not looked at. A run
  // whose input is recorded or replayed mounts only these, so that what it mounts is part of the content it
  // names.
  void CountShippedArchives();

  // Fields others read.
  int32_t m_nState = kUpdateStateIdle;
  bool m_bAborted = false;
  bool m_bMessage = false;
  bool m_bUrl = false;
  bool m_bBuildRequired = false;
  bool m_bBuildNotifyOnly = false;
  int32_t m_nMessageSerial = 0;
  std::string m_sMessage;    // up to 511 characters
  std::string m_sBuildText;  // up to 511 characters
  std::string m_sBuildUrl;   // up to 255 characters
  std::string m_sServerFolder;

private:
  void Reset();
  void EnterState(int32_t nState, uint32_t nLimitMs);
  bool RequestControlFile();
  // The current fetch's tracker state; -1 (after Finish) past the state's time limit, without a tracker or
  // when the fetch failed.
  int32_t PollFetch();
  void Update_GetControlFile();
  void Update_GetRezFiles();
  // The work failed: like Finish, except that a check of the local archives against their kept digests goes on
  // (state 2, Update ends it), since those archives are then the only ones mounted.
  void GiveUp();
  // Archive n in the data folder (unless bDataFolder is false), else in the program's folder; "" when in neither.
  std::string LocalArchivePath(int32_t n, bool bDataFolder = true) const;
  // Archives 1..n present on disk, whatever their bytes.
  int32_t CountPresentArchives() const;
  // The present archives with the digest kept beside each, up to the first without one.
  std::vector<CUpdateLocalArchive> ListKeptArchives(bool bDataFolder = true) const;
  // At the start: the local archives are checked against their kept digests on the worker while the control
  // file is fetched; false when there is none to check.
  bool StartKeptCheck();
  // After the control file: the local archives it lists are checked on the worker before any counts.
  void CheckLocalArchives();
  // With the local count known: the archives still missing are fetched, else the work is done.
  void StartArchives();
  // Requests archive local count + 1; false when none is left or the request failed (then Finish ran).
  bool RequestNextArchive();
  // Hands the finished archive to the worker to be checked and written; false (after its log line) when it
  // is refused at once.
  bool StoreArchive(uint32_t nBytes);
  // The worker's end of a stored archive.
  void FinishStore();
  // A control-file check's good archives, after the m_nCheckBase that counted before it.
  void AppendLocalFiles(std::vector<CUpdateLocalFile> files);
  void UpdateReceivedBytes();
  void ReleaseTracker();
  std::string ArchiveName(int32_t n) const;

  uint32_t m_nElapsedMs = 0;
  uint32_t m_nLimitMs = 0;
  uint32_t m_nLastClock = 0;
  uint32_t m_nDelta = 0;
  std::vector<CUpdateLocalFile> m_aryLocalFiles;  // archives 1..n that count, as they were checked
  int32_t m_nTotalUpdateCount = 0;
  CKivInfo m_ControlFile;
  int64_t m_nReceivedBytes = 0;
  int64_t m_nTotalBytes = 0;
  int64_t m_nCurrentBytes = 0;
  int64_t m_nCurrentSize = 0;
  uint32_t m_nLastProgress = 0;
  std::unique_ptr<CKivServerPost> m_pService;
  CKivServerPostTracker* m_pTracker = nullptr;
  std::unique_ptr<char[]> m_pReply;
  uint32_t m_nReplySize = 0;
  COnlineUpdateSettings m_Settings;
  // Hashing and writing run here, so no Update call waits on them.
  CUpdateWorker m_Worker;
  bool m_bKeptChecking = false;                  // the local archives are being checked against their kept digests
  std::vector<std::string> m_aryKeptDigests;     // of archives 1..n, as the kept check reads them
  std::vector<CUpdateLocalFile> m_aryKeptFiles;  // archives the kept check found good
  bool m_bChecking = false;                      // the local archives are being checked against the control file
  int32_t m_nCheckBase = 0;                      // archives counted good before that check's first
  bool m_bStoring = false;                       // the current archive is being checked and written
};

extern CUpdateMgr g_UpdateMgr;
