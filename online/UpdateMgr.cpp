// The update manager's control-file and archive steps.
#include "online/UpdateMgr.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "Src/core/KivLog.h"
#include "online/KivHTTPPost.h"
#include "online/KivServerPost.h"
#include "online/OnlineHost.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Clock.h"
#include "platform/os/FileIo.h"
#include "platform/os/IniFile.h"
#include "platform/os/Sha256.h"

// This is the single global instance; its destructor calls Term when the program exits.
CUpdateMgr g_UpdateMgr;

namespace {

// Fixed host, raw body, plain reply, no reply check.
constexpr int32_t kUpdatePostFlags = kKivPostFixedHost | kKivPostRawBody | kKivPostPlainReply | kKivPostAnyReply;
// Upper bound on the archive numbers scanned, both on disk and in the control file's sections.
constexpr int32_t kMostLocalArchives = 9999;
constexpr int32_t kUpdateTries = 1;
constexpr int32_t kUpdateIntervalSeconds = 10;

// Both files are fetched by a post of the text "foo" (with its zero) carrying the request text "GET".
bool PostRequest(CKivServerPost* pService, const char* pszHost, const char* pszPath, char* pReply, uint32_t nReplySize,
                 CKivServerPostTracker** ppTracker, int32_t nTimeOut) {
  // sizeof counts the terminating zero, so four bytes go out as the body.
  static constexpr char kBody[] = "foo";
  return CKivServerPost::Post(pService, pszHost, pszPath, kBody, sizeof(kBody), kUpdatePostFlags, pReply, nReplySize,
                              ppTracker, nTimeOut, kUpdateTries, kUpdateIntervalSeconds, "GET");
}

// A decimal number of leading digits (after blanks); 0 for none, a value past int64's range held at its top.
int64_t ParseDecimal(const char* psz) {
  // A null string counts as having no digits.
  if (psz == nullptr)
    return 0;
  while (*psz == ' ' || *psz == '\t')
    ++psz;
  int64_t nValue = 0;
  for (; *psz >= '0' && *psz <= '9'; ++psz) {
    // The test runs before the multiply: any value at or below (INT64_MAX-9)/10 still fits after
    // *10+9, so a twenty-digit string returns INT64_MAX instead of overflowing.
    if (nValue > (INT64_MAX - 9) / 10)
      return INT64_MAX;
    nValue = nValue * 10 + (*psz - '0');
  }
  return nValue;
}

// Returns a copy of psz with null read as empty, cut to at most nMax bytes.
std::string Cut(const char* psz, size_t nMax) {
  std::string s = psz != nullptr ? psz : "";
  if (s.size() > nMax)
    s.resize(nMax);
  return s;
}

// "m/d/y" into a date; false for any other form.
bool ParseDate(const char* psz, COnlineDate& date) {
  int nMonth = 0, nDay = 0, nYear = 0;
  char chExtra = 0;
  // The trailing %c catches anything after the year: "1/2/3x" converts four fields and is refused,
  // while "1/2/3" converts exactly three.
  if (psz == nullptr || std::sscanf(psz, "%d/%d/%d%c", &nMonth, &nDay, &nYear, &chExtra) != 3)
    return false;
  date.nMonth = nMonth;
  date.nDay = nDay;
  date.nYear = nYear;
  return true;
}

// The host's comparator wins when it is set. Otherwise the dates are ordered by year, then month,
// then day, giving -1, 0 or 1.
int32_t CompareDates(const COnlineDate& a, const COnlineDate& b) {
  const COnlineHost& host = GetOnlineHost();
  if (host.pfnCompareDates)
    return host.pfnCompareDates(a, b);
  if (a.nYear != b.nYear)
    return a.nYear < b.nYear ? -1 : 1;
  if (a.nMonth != b.nMonth)
    return a.nMonth < b.nMonth ? -1 : 1;
  return a.nDay == b.nDay ? 0 : (a.nDay < b.nDay ? -1 : 1);
}

// Today in the platform clock's local time.
COnlineDate LocalToday() {
  const uint64_t nSeconds = plat::GetWallTime100ns() / 10000000ull - plat::kEpochDelta1601Seconds;
  const std::time_t t = static_cast<std::time_t>(nSeconds);
  std::tm local{};
  COnlineDate today;
  // If localtime_r fails, the date keeps COnlineDate's default values.
  if (localtime_r(&t, &local) != nullptr) {
    today.nYear = local.tm_year + 1900;
    today.nMonth = local.tm_mon + 1;
    today.nDay = local.tm_mday;
  }
  return today;
}

int32_t BuildNumber() {
  // A string with no digits, a value of 0, or a value at or above INT32_MAX falls back to
  // kUpdateDefaultBuildNumber.
  const int64_t nBuild = ParseDecimal(GetOnlineHost().sBuildNumber.c_str());
  return nBuild > 0 && nBuild < INT32_MAX ? static_cast<int32_t>(nBuild) : kUpdateDefaultBuildNumber;
}

// Needs a regular file, so directories are refused, that can also be opened for reading; the
// handle is closed at once.
bool IsReadableFile(const std::string& sPath) {
  struct stat info {};
  if (::stat(sPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  std::FILE* pFile = std::fopen(sPath.c_str(), "rb");
  if (pFile == nullptr)
    return false;
  std::fclose(pFile);
  return true;
}

// Accepts exactly 64 hex digits in either case; anything else counts as having no digest.
bool IsHexDigest(std::string_view s) {
  if (s.size() != 64)
    return false;
  for (char ch : s)
    if (!std::isxdigit(static_cast<unsigned char>(ch)))
      return false;
  return true;
}

}  // namespace

CUpdateMgr::CUpdateMgr() = default;

// Term cancels the worker, ends the network service and then resets, so no job outlives the
// object.
CUpdateMgr::~CUpdateMgr() {
  Term();
}

// Returns every field to its idle value but leaves the service, the tracker and the worker flags
// alone; Term deals with those before calling this.
void CUpdateMgr::Reset() {
  m_nState = kUpdateStateIdle;
  m_bAborted = false;
  m_bMessage = m_bUrl = m_bBuildRequired = m_bBuildNotifyOnly = false;
  m_nMessageSerial = 0;
  m_sMessage.clear();
  m_sBuildText.clear();
  m_sBuildUrl.clear();
  m_sServerFolder.clear();
  m_nElapsedMs = m_nLimitMs = m_nLastClock = m_nDelta = 0;
  m_nTotalUpdateCount = 0;
  m_aryLocalFiles.clear();
  m_aryKeptDigests.clear();
  m_aryKeptFiles.clear();
  m_nCheckBase = 0;
  m_ControlFile.Clear();
  m_nReceivedBytes = m_nTotalBytes = m_nCurrentBytes = m_nCurrentSize = 0;
  m_nLastProgress = 0;
  m_pReply.reset();
  m_nReplySize = 0;
  m_Settings = COnlineUpdateSettings{};
}

// Entering any state restarts the elapsed clock. With a limit of 0, PollFetch finishes as soon as
// any time has passed.
void CUpdateMgr::EnterState(int32_t nState, uint32_t nLimitMs) {
  m_nState = nState;
  m_nElapsedMs = 0;
  m_nLimitMs = nLimitMs;
  m_nLastClock = plat::GetTickMs();
}

// For n = 3 this gives the product name followed by "_Update3.rez".
std::string CUpdateMgr::ArchiveName(int32_t n) const {
  char szName[64];
  std::snprintf(szName, sizeof(szName), "%s_Update%i.rez", kUpdateProductName, static_cast<int>(n));
  return szName;
}

// A tracker is released through the service that made it; when there is no service, the pointer is
// simply dropped.
void CUpdateMgr::ReleaseTracker() {
  if (m_pTracker != nullptr && m_pService != nullptr)
    CKivServerPost::ReleaseTracker(m_pService.get(), m_pTracker);
  m_pTracker = nullptr;
}

// The folder is cut to kUpdateServerFolderMax because it goes in front of every request path.
void CUpdateMgr::LoadSettings() {
  m_Settings = COnlineUpdateSettings::Load(GetOnlineHost().sIniFile);
  m_sServerFolder = Cut(m_Settings.sServerFolder.c_str(), kUpdateServerFolderMax);
}

// Calls Term first, so a repeated Start throws away the previous service, any worker job and all
// state.
bool CUpdateMgr::Start(const char* pszBackend) {
  Term();
  LoadSettings();
  CKivHTTPPost::SetReadChunkLimit(kKivHTTPBoundedReadChunk);
  // The archives written before are checked against their kept digests while the control file is on its way:
  // should it not come, they are the only ones mounted.
  StartKeptCheck();
  // A host that can never answer is not asked: the start-up goes on at once, with the archives fetched before.
  if (!plat::IsBareHostName(m_Settings.sHost) || plat::IsInvalidDomainHost(m_Settings.sHost)) {
    g_Log.Printf("CUpdateMgr::Start() - no update server (%s); updates are skipped\n",
                 Kiv_EscapeLogText(m_Settings.sHost).c_str());
    // GiveUp either keeps the kept-digest check running in GetControlFile or finishes straight to
    // Done. Returning false tells the caller that no control file was asked for.
    m_nState = kUpdateStateStarting;
    GiveUp();
    return false;
  }
  m_pService = std::make_unique<CKivServerPost>();
  m_pService->SetLog(&g_Log);
  // When Init fails, the service is dropped, so Finish and Term skip CancelAll on it.
  if (!m_pService->Init(pszBackend)) {
    m_pService.reset();
    m_nState = kUpdateStateStarting;
    GiveUp();
    return false;
  }
  EnterState(kUpdateStateStarting, 0);
  // RequestControlFile insists on the Starting state, which EnterState has just set.
  return RequestControlFile();
}

bool CUpdateMgr::RequestControlFile() {
  if (m_nState != kUpdateStateStarting)
    return false;
  // Each request gets a fresh buffer of fixed size, and the tracker writes the reply into it.
  m_pReply = std::make_unique<char[]>(kUpdateControlReplySize);
  m_nReplySize = kUpdateControlReplySize;
  char szPath[256];
  std::snprintf(szPath, sizeof(szPath), "%s%s_UpdateControl.kif", m_sServerFolder.c_str(), kUpdateProductName);
  ReleaseTracker();
  if (!PostRequest(m_pService.get(), m_Settings.sHost.c_str(), szPath, m_pReply.get(), m_nReplySize, &m_pTracker,
                   kUpdateControlTimeOutSeconds)) {
    // A failed post leaves no tracker to release.
    m_pTracker = nullptr;
    GiveUp();
    return false;
  }
  EnterState(kUpdateStateGetControlFile, kUpdateControlLimitMs);
  return true;
}

void CUpdateMgr::Update() {
  const uint32_t nNow = plat::GetTickMs();
  // The unsigned difference stays correct when the tick counter wraps. A step that reads as
  // negative after the cast counts as zero.
  const int32_t nStep = static_cast<int32_t>(nNow - m_nLastClock);
  m_nDelta = nStep > 0 ? static_cast<uint32_t>(nStep) : 0;
  m_nLastClock = nNow;
  m_nElapsedMs += m_nDelta;
  // Only the two fetching states do any work here; Idle, Starting and Done are left alone.
  if (m_nState == kUpdateStateGetControlFile)
    Update_GetControlFile();
  else if (m_nState == kUpdateStateGetRezFiles)
    Update_GetRezFiles();
}

// Finishes and returns -1 when the state's time limit has passed, when there is no tracker, or
// when the tracker reports kKivTrackerStopped or beyond. Otherwise it returns the tracker state
// for the caller to test.
int32_t CUpdateMgr::PollFetch() {
  if (m_nElapsedMs > m_nLimitMs || m_pTracker == nullptr) {
    Finish();
    return -1;
  }
  const int32_t nTracker = CKivServerPost::GetTrackerState(m_pService.get(), m_pTracker);
  if (nTracker >= kKivTrackerStopped) {
    Finish();
    return -1;
  }
  return nTracker;
}

// One state covers three phases in order: waiting for the kept-digest check, reading the fetched
// control file, then waiting for the worker's check against that file.
void CUpdateMgr::Update_GetControlFile() {
  // The control file, whenever it came, is read only once the kept digests are checked.
  if (m_bKeptChecking) {
    if (!m_Worker.IsDone())
      return;
    m_bKeptChecking = false;
    // Until the control file says more, the kept files alone make up the local set.
    m_aryKeptFiles = m_Worker.TakeCheckedFiles();
    m_aryLocalFiles = m_aryKeptFiles;
    // After GiveUp there is no control file coming, so the kept files are final.
    if (m_bAborted) {
      EnterState(kUpdateStateDone, 0);
      return;
    }
  }
  if (m_bChecking) {
    if (!m_Worker.IsDone())
      return;
    m_bChecking = false;
    // AppendLocalFiles keeps the first m_nCheckBase files already accepted and puts the newly
    // checked ones after them.
    AppendLocalFiles(m_Worker.TakeCheckedFiles());
    StartArchives();
    return;
  }
  // Any tracker state short of success means the caller keeps waiting. On a timeout or failure,
  // PollFetch has already finished.
  if (PollFetch() != kKivTrackerSucceeded)
    return;
  const uint32_t nBytes = CKivServerPost::GetTrackerBytesRead(m_pService.get(), m_pTracker);
  // A cut reply, or one longer than the buffer, is refused before any parsing.
  if (CKivServerPost::IsTrackerReplyCut(m_pService.get(), m_pTracker) || nBytes > m_nReplySize ||
      !LoadControlFile(m_pReply.get(), nBytes)) {
    g_Log.Printf("CUpdateMgr::Update_GetControlFile() - ERROR! The control file could not be read!\n");
    Finish();
    return;
  }
  // LoadControlFile parsed a copy, so the reply buffer is no longer needed.
  ReleaseTracker();
  m_pReply.reset();
  m_nReplySize = 0;
  ReadControlFile();
  CheckLocalArchives();
}

// Works out which archives on disk still need hashing against the control file and hands only
// those to the worker.
void CUpdateMgr::CheckLocalArchives() {
  // Only archives the control file lists, with the size and digest it gives, count as present.
  const int32_t nPresent = std::min(CountPresentArchives(), m_nTotalUpdateCount);
  // One found to match its kept digest is not read again when the control file promises that same digest.
  int32_t nFirst = 1;
  // Walks forward from archive 1 while the kept check accepted the file and its kept digest equals
  // the control file's. With kept digests A,B,C and control digests A,B,D, nFirst stops at 3:
  // archives 1 and 2 are reused and checking starts at 3.
  while (nFirst <= nPresent && nFirst <= static_cast<int32_t>(m_aryKeptFiles.size()) &&
         IsSameArchiveDigest(m_aryKeptDigests[static_cast<size_t>(nFirst - 1)], GetArchiveEntry(nFirst).sSha256))
    ++nFirst;
  m_nCheckBase = nFirst - 1;
  // The local list restarts with just the reused files; the worker's results are appended after
  // them.
  m_aryLocalFiles.assign(m_aryKeptFiles.begin(), m_aryKeptFiles.begin() + m_nCheckBase);
  // When nothing is left to check, fetching the missing archives starts at once.
  if (nFirst > nPresent) {
    StartArchives();
    return;
  }
  const COnlineHost& host = GetOnlineHost();
  std::vector<CUpdateLocalArchive> archives;
  for (int32_t n = nFirst; n <= nPresent; ++n) {
    const CUpdateArchiveEntry entry = GetArchiveEntry(n);
    CUpdateLocalArchive archive;
    if (!host.sDataFolder.empty())
      archive.sDataPath = host.sDataFolder + ArchiveName(n);
    if (!host.sExeFolder.empty())
      archive.sExePath = host.sExeFolder + ArchiveName(n);
    archive.nSize = entry.nSize;
    // A missing or malformed digest is passed on as empty.
    archive.sSha256 = IsHexDigest(entry.sSha256) ? entry.sSha256 : "";
    archives.push_back(std::move(archive));
  }
  // If the worker refuses the job, Finish ends the update with only the reused archives counted.
  if (!m_Worker.StartCheckLocal(std::move(archives), UpdateLocalCheck::ControlFile)) {
    Finish();
    return;
  }
  m_bChecking = true;
}

// Adds up the sizes of the archives still to fetch, stopping at INT64_MAX, so that a percentage
// can be shown.
void CUpdateMgr::StartArchives() {
  if (CountLocalUpdates() < m_nTotalUpdateCount) {
    m_nTotalBytes = 0;
    // Archives are numbered from 1, so fetching starts just after the last local one.
    for (int32_t n = CountLocalUpdates() + 1; n <= m_nTotalUpdateCount; ++n) {
      const int64_t nSize = GetArchiveEntry(n).nSize;
      // Written as nSize > INT64_MAX - total so that the test itself cannot overflow.
      m_nTotalBytes = nSize > INT64_MAX - m_nTotalBytes ? INT64_MAX : m_nTotalBytes + nSize;
    }
    EnterState(kUpdateStateGetRezFiles, kUpdateArchivesLimitMs);
    m_nReceivedBytes = 0;
    // RequestNextArchive may already have called Finish, which sets Done. This enters Done only
    // when it returned false without doing so.
    if (!RequestNextArchive() && m_nState == kUpdateStateGetRezFiles)
      EnterState(kUpdateStateDone, 0);
  } else {
    EnterState(kUpdateStateDone, 0);
  }
}

// Clears the old parse first, so a refused reply leaves an empty control file.
bool CUpdateMgr::LoadControlFile(const char* pData, size_t nLength) {
  m_ControlFile.Clear();
  if (pData == nullptr || nLength == 0 || nLength > kUpdateControlReplySize)
    return false;
  // The parser reads a zero-terminated copy, never past the reply.
  std::string sCopy(pData, nLength);
  return m_ControlFile.ParseMemory(static_cast<int32_t>(sCopy.size()), sCopy.c_str());
}

// Reads three things from the control file: the message, the build notice and the archive count.
// For the first two, only the first element of the type is read.
void CUpdateMgr::ReadControlFile() {
  const COnlineHost& host = GetOnlineHost();
  // The message.
  if (CKivInfoType* pType = m_ControlFile.FindType("Message"); pType != nullptr && pType->GetFirstElem() != nullptr) {
    const CKivInfoElem* pElem = pType->GetFirstElem();
    const int32_t nSerial = pElem->GetParamInt("Serial", 0);
    // Without an ini file the stored serial counts as 0, so any positive serial is new.
    const int32_t nStored =
        host.sIniFile.empty() ? 0 : plat::IniGetInt("Misc", "ServerMessageSerial", 0, host.sIniFile);
    // A message is taken only when it is active and newer than the one last seen. Serial 5 against
    // a stored 4 qualifies; against a stored 5 it does not.
    if (pElem->GetParamBool("Active", false) && nSerial > nStored) {
      const COnlineDate today = LocalToday();
      bool bOffered = true;
      COnlineDate date;
      // A missing date bound leaves that side open. A bound that is present but does not parse
      // blocks the message.
      if (pElem->FindParam("StartDate") != nullptr)
        bOffered = ParseDate(pElem->GetParamStr("StartDate", ""), date) && CompareDates(today, date) >= 0;
      if (bOffered && pElem->FindParam("EndDate") != nullptr)
        bOffered = ParseDate(pElem->GetParamStr("EndDate", ""), date) && CompareDates(today, date) <= 0;
      if (bOffered) {
        m_sMessage = Cut(pElem->GetParamStr("Text", ""), kUpdateTextMax);
        m_bMessage = true;
        m_nMessageSerial = nSerial;
      }
    }
  }
  // The build notice.
  if (CKivInfoType* pType = m_ControlFile.FindType("Build"); pType != nullptr && pType->GetFirstElem() != nullptr) {
    const CKivInfoElem* pElem = pType->GetFirstElem();
    // The build fields are read only when the control file names a later build than this one.
    if (pElem->GetParamInt("Latest", 0) > BuildNumber()) {
      m_bBuildRequired = pElem->GetParamBool("Required", false);
      m_bBuildNotifyOnly = pElem->GetParamBool("NotifyOnly", false);
      m_sBuildText = Cut(pElem->GetParamStr("Text", ""), kUpdateTextMax);
      const char* pszUrl = pElem->GetParamStr("Url", "");
      // A Url of four characters or fewer is ignored.
      if (std::strlen(pszUrl) > 4) {
        m_sBuildUrl = Cut(pszUrl, kUpdateUrlMax);
        m_bUrl = true;
      }
    }
  }
  // The archives: consecutive sections from 1 with a size.
  m_nTotalUpdateCount = 0;
  // The archive sections must run without gaps: with Rez 1, 2 and 4 present the count stops at 2.
  // A section whose size is 0 also ends the run.
  while (m_nTotalUpdateCount < kMostLocalArchives && GetArchiveEntry(m_nTotalUpdateCount + 1).nSize > 0)
    ++m_nTotalUpdateCount;
}

// A missing section gives a default entry, and callers treat a size of 0 as absent.
CUpdateArchiveEntry CUpdateMgr::GetArchiveEntry(int32_t n) const {
  CUpdateArchiveEntry entry;
  char szType[32];
  std::snprintf(szType, sizeof(szType), "Rez %i", static_cast<int>(n));
  const CKivInfoType* pType = m_ControlFile.FindType(szType);
  const CKivInfoElem* pElem = pType != nullptr ? pType->GetFirstElem() : nullptr;
  if (pElem == nullptr)
    return entry;
  entry.nSize = ParseDecimal(pElem->GetParamStr("Size", ""));
  // Keeps only the low 32 bits of the parsed CRC. A value past int64's range has become INT64_MAX,
  // whose low 32 bits are all ones.
  entry.nCrc = static_cast<uint32_t>(ParseDecimal(pElem->GetParamStr("CRC", "")) & 0xFFFFFFFFu);
  if (const CKivInfoElemParam* pSha = pElem->FindParam("SHA256"); pSha != nullptr)
    entry.sSha256 = pSha->GetValue() != nullptr ? pSha->GetValue() : "";
  // The update host is the default source. A URL field overrides it only when it passes the
  // archive allow-list.
  entry.sHost = m_Settings.sHost;
  const char* pszUrl = pElem->GetParamStr("URL", "");
  if (*pszUrl != '\0') {
    // A name outside the allow-list is never used: the entry is only flagged, and the fetch still
    // goes to the update host.
    if (IsHostWithin(pszUrl, m_Settings.sArchiveHosts))
      entry.sHost = pszUrl;
    else
      entry.bForeignUrl = true;
  }
  return entry;
}

bool CUpdateMgr::RequestNextArchive() {
  // Asks for the next archive after the local ones. It returns false without finishing only when
  // every archive is already local; every other false comes after Finish.
  const int32_t n = CountLocalUpdates() + 1;
  if (n > m_nTotalUpdateCount)
    return false;
  const CUpdateArchiveEntry entry = GetArchiveEntry(n);
  if (entry.nSize <= 0) {
    Finish();
    return false;
  }
  // An archive that is too large, or that has no digest, stops the whole update rather than being
  // skipped.
  if (entry.nSize > kUpdateMaxArchiveSize) {
    g_Log.Printf("CUpdateMgr::Update_GetRezFiles() - ERROR! Update rez file #%i is too large (%lld bytes)!\n", n,
                 static_cast<long long>(entry.nSize));
    Finish();
    return false;
  }
  if (!IsHexDigest(entry.sSha256)) {
    g_Log.Printf("CUpdateMgr::Update_GetRezFiles() - ERROR! Update rez file #%i has no SHA256 digest!\n", n);
    Finish();
    return false;
  }
  if (entry.bForeignUrl)
    g_Log.Printf(
        "CUpdateMgr::Update_GetRezFiles() - update rez file #%i names a host outside the allowed ones; "
        "the update host is used\n",
        n);
  // The reply stays in the request's one buffer, which is then handed to the worker: the archive is held once.
  const uint32_t nBufferSize = static_cast<uint32_t>(entry.nSize) + 32;
  // The control-file buffer is dropped. The post keeps its own reply buffer because it gets
  // kKivPostKeepReply and a null reply pointer, sized 32 bytes past the promised size.
  m_pReply.reset();
  m_nReplySize = 0;
  char szPath[256];
  std::snprintf(szPath, sizeof(szPath), "%s%s", m_sServerFolder.c_str(), ArchiveName(n).c_str());
  ReleaseTracker();
  // The progress counters for each archive restart with every request.
  m_nCurrentBytes = 0;
  m_nCurrentSize = entry.nSize;
  m_nLastProgress = 0;
  static constexpr char kBody[] = "foo";
  if (!CKivServerPost::Post(m_pService.get(), entry.sHost.c_str(), szPath, kBody, sizeof(kBody),
                            kUpdatePostFlags | kKivPostKeepReply, nullptr, nBufferSize, &m_pTracker,
                            kUpdateArchiveTimeOutSeconds, kUpdateTries, kUpdateIntervalSeconds, "GET")) {
    m_pTracker = nullptr;
    Finish();
    return false;
  }
  return true;
}

// The byte count received must equal the control file's size exactly, and a cut reply is refused
// as well.
bool CUpdateMgr::StoreArchive(uint32_t nBytes) {
  const int32_t n = CountLocalUpdates() + 1;
  const CUpdateArchiveEntry entry = GetArchiveEntry(n);
  if (CKivServerPost::IsTrackerReplyCut(m_pService.get(), m_pTracker) || static_cast<int64_t>(nBytes) != entry.nSize) {
    g_Log.Printf("CUpdateMgr::Update_GetRezFiles() - ERROR! Update rez file #%i has %u bytes, not %lld!\n", n,
                 static_cast<unsigned>(nBytes), static_cast<long long>(entry.nSize));
    return false;
  }
  const COnlineHost& host = GetOnlineHost();
  CUpdateStoreJob job;
  job.nNumber = n;
  // Ownership of the kept reply moves from the tracker to the job, so the data is held only once
  // while the worker checks its CRC and digest and writes it.
  job.pData = CKivServerPost::TakeTrackerReply(m_pService.get(), m_pTracker);
  job.nBytes = nBytes;
  job.nCrc = entry.nCrc;
  job.pfnCrc16 = host.pfnCrc16;
  job.sSha256 = entry.sSha256;
  job.sPath = host.sDataFolder.empty() ? std::string() : host.sDataFolder + ArchiveName(n);
  if (job.pData == nullptr || !m_Worker.StartStore(std::move(job))) {
    g_Log.Printf("CUpdateMgr::Update_GetRezFiles() - ERROR! Update rez file #%i could not be handed on!\n", n);
    return false;
  }
  // From here on, Update_GetRezFiles waits for the worker instead of polling the network.
  m_bStoring = true;
  return true;
}

// Every result except Stored ends the update. Only a stored archive is added to the local list
// before the next request is made.
void CUpdateMgr::FinishStore() {
  m_bStoring = false;
  const int32_t n = CountLocalUpdates() + 1;
  CUpdateLocalFile stored;
  switch (m_Worker.TakeStoreResult(&stored)) {
    case UpdateStoreResult::Stored:
      break;
    case UpdateStoreResult::BadCrc:
      g_Log.Printf("CUpdateMgr::Update_GetRezFiles() - ERROR! CRC does not match for update rez file #%i!\n", n);
      Finish();
      return;
    case UpdateStoreResult::BadSha256:
      g_Log.Printf("CUpdateMgr::Update_GetRezFiles() - ERROR! SHA256 does not match for update rez file #%i!\n", n);
      Finish();
      return;
    case UpdateStoreResult::WriteFailed:
      g_Log.Printf("CUpdateMgr::Update_GetRezFiles() - ERROR! Unable to write data to disk for update rez file #%i!\n",
                   n);
      Finish();
      return;
    case UpdateStoreResult::Cancelled:
      Finish();
      return;
  }
  m_aryLocalFiles.push_back(std::move(stored));
  if (!RequestNextArchive() && m_nState == kUpdateStateGetRezFiles)
    EnterState(kUpdateStateDone, 0);
}

// Each archive goes through two phases: fetching through the tracker, then storing on the worker.
void CUpdateMgr::Update_GetRezFiles() {
  if (m_bStoring) {
    if (m_Worker.IsDone())
      FinishStore();
    return;
  }
  const int32_t nTracker = PollFetch();
  if (nTracker < 0)
    return;
  // While the download is still running, only the progress counters move.
  if (nTracker != kKivTrackerSucceeded) {
    UpdateReceivedBytes();
    return;
  }
  const uint32_t nBytes = CKivServerPost::GetTrackerBytesRead(m_pService.get(), m_pTracker);
  const bool bHandedOn = StoreArchive(nBytes);
  // The tracker is released whether or not the hand-off worked; on success its reply has already
  // been taken.
  ReleaseTracker();
  if (!bHandedOn) {
    Finish();
    return;
  }
  // The whole archive is in: the bytes of it not counted yet.
  if (m_nCurrentSize > m_nCurrentBytes)
    m_nReceivedBytes += m_nCurrentSize - m_nCurrentBytes;
  m_nCurrentBytes = m_nCurrentSize;
}

// Turns the tracker's running progress into steps against the last reading, so repeated calls
// never count the same bytes twice.
void CUpdateMgr::UpdateReceivedBytes() {
  if (m_pTracker == nullptr || m_pService == nullptr)
    return;
  const uint32_t nProgress = CKivServerPost::GetTrackerProgress(m_pService.get(), m_pTracker);
  if (nProgress > m_nLastProgress) {
    int64_t nStep = nProgress - m_nLastProgress;
    // Never more than the archive's own size is counted for it.
    if (m_nCurrentBytes + nStep > m_nCurrentSize)
      nStep = m_nCurrentSize > m_nCurrentBytes ? m_nCurrentSize - m_nCurrentBytes : 0;
    m_nReceivedBytes += nStep;
    m_nCurrentBytes += nStep;
    m_nLastProgress = nProgress;
  }
}

// During the control-file fetch, the percentage is based on time: 3000 ms of a 10000 ms limit
// shows 30. The cast to uint64_t keeps the multiply by 100 from overflowing. During archives, it
// is bytes received out of the total.
int32_t CUpdateMgr::GetProgressPercent() {
  if (m_nState == kUpdateStateGetControlFile) {
    if (m_nElapsedMs < 1)
      return 0;
    if (m_nElapsedMs < m_nLimitMs)
      return static_cast<int32_t>(static_cast<uint64_t>(m_nElapsedMs) * 100 / m_nLimitMs);
    return 100;
  }
  if (m_nState == kUpdateStateGetRezFiles) {
    UpdateReceivedBytes();
    const COnlineHost& host = GetOnlineHost();
    int64_t nPercent = 0;
    // A function supplied by the host takes precedence, and the result is clamped to the range 0
    // to 100 either way.
    if (host.pfnPercentOf)
      nPercent = host.pfnPercentOf(m_nTotalBytes, m_nReceivedBytes);
    else if (m_nTotalBytes > 0)
      nPercent = m_nReceivedBytes >= m_nTotalBytes ? 100 : m_nReceivedBytes * 100 / m_nTotalBytes;
    return static_cast<int32_t>(nPercent < 0 ? 0 : (nPercent > 100 ? 100 : nPercent));
  }
  // Every other state reports 100.
  return 100;
}

void CUpdateMgr::Finish() {
  // Once the state is Done, further calls do nothing, so each error path can call this without
  // checking first.
  if (m_nState == kUpdateStateDone)
    return;
  // A job on the worker is asked to stop and never waited for here; only the archives checked so far count.
  if (m_bKeptChecking)
    m_aryLocalFiles = m_Worker.GetCheckedFiles();
  if (m_bChecking)
    AppendLocalFiles(m_Worker.GetCheckedFiles());
  if (m_bKeptChecking || m_bChecking || m_bStoring)
    m_Worker.Cancel();
  m_bKeptChecking = m_bChecking = m_bStoring = false;
  if (m_pService != nullptr)
    CKivServerPost::CancelAll(m_pService.get());
  ReleaseTracker();
  m_pReply.reset();
  m_nReplySize = 0;
  EnterState(kUpdateStateDone, 0);
  // m_bAborted stays true until the next Reset, even though the state is Done.
  m_bAborted = true;
}

// With a kept check running, the network is dropped but the check is left to finish. The state
// goes back to GetControlFile with a fresh limit, and the aborted flag sends it to Done once the
// kept files are in.
void CUpdateMgr::GiveUp() {
  if (!m_bKeptChecking) {
    Finish();
    return;
  }
  if (m_pService != nullptr)
    CKivServerPost::CancelAll(m_pService.get());
  ReleaseTracker();
  m_pReply.reset();
  m_nReplySize = 0;
  m_bAborted = true;
  EnterState(kUpdateStateGetControlFile, kUpdateControlLimitMs);
}

void CUpdateMgr::Term() {
  // The worker winds down at its next piece while the network service ends; then it is waited for.
  m_Worker.Cancel();
  if (m_pService != nullptr) {
    CKivServerPost::CancelAll(m_pService.get());
    ReleaseTracker();
    m_pService->Term();
    m_pService.reset();
  }
  // Stop is reached only after the service is gone; the flags are then cleared and Reset returns
  // everything else to idle.
  m_Worker.Stop();
  m_bKeptChecking = m_bChecking = m_bStoring = false;
  m_pTracker = nullptr;
  Reset();
}

// Returns the data folder's path when it was asked for and is readable, otherwise the exe
// folder's; an empty string means the archive was not found.
std::string CUpdateMgr::LocalArchivePath(int32_t n, bool bDataFolder) const {
  const COnlineHost& host = GetOnlineHost();
  const std::string sName = ArchiveName(n);
  if (bDataFolder && !host.sDataFolder.empty() && IsReadableFile(host.sDataFolder + sName))
    return host.sDataFolder + sName;
  if (!host.sExeFolder.empty() && IsReadableFile(host.sExeFolder + sName))
    return host.sExeFolder + sName;
  return {};
}

// Counts only the unbroken run from 1: if archive 2 is missing, archive 3 is not counted even when
// it is there.
int32_t CUpdateMgr::CountPresentArchives() const {
  int32_t n = 0;
  while (n < kMostLocalArchives && !LocalArchivePath(n + 1).empty())
    ++n;
  return n;
}

// Lists archives from 1 until the first one that is missing or has no kept digest. Either case
// ends the list, so later archives are never kept-checked.
std::vector<CUpdateLocalArchive> CUpdateMgr::ListKeptArchives(bool bDataFolder) const {
  const COnlineHost& host = GetOnlineHost();
  std::vector<CUpdateLocalArchive> archives;
  for (int32_t n = 1; n <= kMostLocalArchives; ++n) {
    const std::string sPath = LocalArchivePath(n, bDataFolder);
    if (sPath.empty())
      break;
    CUpdateLocalArchive archive;
    if (!ReadArchiveDigest(sPath, archive.sSha256)) {
      g_Log.Printf(
          "CUpdateMgr::CountLocalArchives() - %s has no digest kept beside it; it is mounted only when "
          "the control file vouches for it\n",
          Kiv_EscapeLogText(sPath).c_str());
      break;
    }
    if (bDataFolder && !host.sDataFolder.empty())
      archive.sDataPath = host.sDataFolder + ArchiveName(n);
    if (!host.sExeFolder.empty())
      archive.sExePath = host.sExeFolder + ArchiveName(n);
    archive.nSize = -1;
    archives.push_back(std::move(archive));
  }
  return archives;
}

// Records the kept digests in archive order, so CheckLocalArchives can compare digest n with
// control entry n. Returns false, with m_bKeptChecking left false, when there are no archives or
// the worker refuses the job.
bool CUpdateMgr::StartKeptCheck() {
  m_aryKeptDigests.clear();
  m_aryKeptFiles.clear();
  std::vector<CUpdateLocalArchive> archives = ListKeptArchives();
  if (archives.empty())
    return false;
  for (const CUpdateLocalArchive& archive : archives)
    m_aryKeptDigests.push_back(archive.sSha256);
  if (!m_Worker.StartCheckLocal(std::move(archives), UpdateLocalCheck::KeptDigest))
    return false;
  m_bKeptChecking = true;
  return true;
}

void CUpdateMgr::AppendLocalFiles(std::vector<CUpdateLocalFile> files) {
  // The archives before the check's first are those that counted already.
  m_aryLocalFiles.resize(std::min<size_t>(m_aryLocalFiles.size(), static_cast<size_t>(m_nCheckBase)));
  for (CUpdateLocalFile& file : files)
    m_aryLocalFiles.push_back(std::move(file));
}

// The check runs inside this call rather than on the worker, and its result replaces the local
// list.
void CUpdateMgr::CountLocalArchives(bool bDataFolder) {
  const std::vector<CUpdateLocalArchive> archives = ListKeptArchives(bDataFolder);
  CUpdateCheckedFiles checked;
  checked.Reset(archives.size());
  CheckUpdateArchives(archives, UpdateLocalCheck::KeptDigest, checked);
  m_aryLocalFiles = checked.Copy();
}

void CUpdateMgr::CountShippedArchives() {
  // Term first throws away any running update. Passing false means only the exe folder is looked
  // at.
  Term();
  CountLocalArchives(false);
  // Over, as a start with no server to ask ends.
  m_nState = kUpdateStateDone;
}
