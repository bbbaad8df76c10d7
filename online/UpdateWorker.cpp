// The update manager's worker thread: one job at a time, its end polled by the main thread.
#include "online/UpdateWorker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "Src/core/KivLog.h"
#include "platform/os/FileIo.h"
#include "platform/os/Sha256.h"

namespace {

// What a store's pieces ask: the worker's cancel, and the job's hook before each piece.
struct CStorePieces {
  // The worker whose cancel flag GoOnWithPiece reads once the hook has run.
  CUpdateWorker* pWorker;
  // Points at the job's hook, which may be empty; GoOnWithPiece then skips it.
  const std::function<void()>* pfnPiece;
};

// False for an empty path, a missing one or a directory. CheckUpdateArchives then falls back to
// the program folder's path.
bool IsRegularFile(const std::string& sPath) {
  struct stat info {};
  return !sPath.empty() && ::stat(sPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsHexDigit(char ch) {
  return std::isxdigit(static_cast<unsigned char>(ch)) != 0;
}

// Appends the suffix to the whole path, so "a/b" keeps its digest in "a/b.sha256".
std::string DigestPath(const std::string& sArchivePath) {
  return sArchivePath + kUpdateDigestSuffix;
}

}  // namespace

// Length is checked first, so an empty or short digest never matches, not even another empty one.
// Case is ignored, so an uppercase digest matches its lowercase form.
bool IsSameArchiveDigest(std::string_view a, std::string_view b) {
  if (a.size() != 64 || b.size() != 64)
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool ParseArchiveDigest(std::string_view sText, std::string& sHex) {
  sHex.clear();
  // sRest stays empty for short text, which the next test rejects anyway. With 64 digits, 66
  // characters ending "\r\n" pass, but 65 ending in a space fail.
  std::string_view sRest = sText.size() >= 64 ? sText.substr(64) : std::string_view();
  if (sText.size() < 64 || !(sRest.empty() || sRest == "\n" || sRest == "\r\n"))
    return false;
  for (size_t i = 0; i < 64; ++i)
    if (!IsHexDigit(sText[i]))
      return false;
  // Only reached after every check passed, so on failure sHex stays empty, as cleared above. The
  // result is always lowercase.
  sHex.reserve(64);
  for (size_t i = 0; i < 64; ++i)
    sHex.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(sText[i]))));
  return true;
}

bool ReadArchiveDigest(const std::string& sArchivePath, std::string& sHex) {
  sHex.clear();
  std::string sText;
  // Any read result other than Ok, including a missing file, gives false with sHex empty.
  if (sArchivePath.empty() ||
      plat::ReadWholeFile(DigestPath(sArchivePath), kUpdateDigestFileMax, sText) != plat::ReadResult::Ok)
    return false;
  return ParseArchiveDigest(sText, sHex);
}

bool WriteArchiveDigest(const std::string& sArchivePath, std::string_view sHex) {
  std::string sText;
  // Passing sHex through the parser means only a valid digest is written: lowercased, a trailing
  // line end dropped, then exactly one "\n" added.
  if (sArchivePath.empty() || !ParseArchiveDigest(sHex, sText))
    return false;
  sText += '\n';
  return plat::WriteFileAtomically(DigestPath(sArchivePath), sText);
}

// The count drops to zero before the slots are refilled. The worker calls this before its thread
// starts, so no reader sees the slots change.
void CUpdateCheckedFiles::Reset(size_t nMost) {
  m_nCount.store(0, std::memory_order_release);
  m_Files.assign(nMost, CUpdateLocalFile{});
}

bool CUpdateCheckedFiles::Add(CUpdateLocalFile file) {
  // Only the checking thread writes, so a relaxed read of its own count is enough.
  const int32_t n = m_nCount.load(std::memory_order_relaxed);
  if (static_cast<size_t>(n) >= m_Files.size())
    return false;
  m_Files[static_cast<size_t>(n)] = std::move(file);
  // The release store publishes the slot filled just above to GetCount's acquire load.
  m_nCount.store(n + 1, std::memory_order_release);
  return true;
}

std::vector<CUpdateLocalFile> CUpdateCheckedFiles::Copy() const {
  // The acquire read of the count makes every slot below it complete before it is copied.
  const size_t n = static_cast<size_t>(GetCount());
  return std::vector<CUpdateLocalFile>(m_Files.begin(), m_Files.begin() + static_cast<std::ptrdiff_t>(n));
}

void CheckUpdateArchives(const std::vector<CUpdateLocalArchive>& archives, UpdateLocalCheck eCheck,
                         CUpdateCheckedFiles& checked, bool (*pfnGoOn)(void*), void* pContext) {
  // The loop stops at the first failure, so the result is always a leading run. If archives 1 and
  // 2 are good and 3 differs, two files are added and archive 4 is never read.
  for (const CUpdateLocalArchive& archive : archives) {
    // A regular file in the data folder wins; otherwise the program folder's path is used,
    // whatever it holds.
    const bool bInData = IsRegularFile(archive.sDataPath);
    const std::string& sPath = bInData ? archive.sDataPath : archive.sExePath;
    if (archive.sSha256.size() != 64) {
      g_Log.Printf("CUpdateMgr::CheckLocalArchives() - the control file gives no digest for %s; it is not used\n",
                   Kiv_EscapeLogText(sPath).c_str());
      break;
    }
    std::string sHex;
    uint64_t nSize = 0;
    plat::FileIdentity identity;
    if (!plat::Sha256HexOfFile(sPath, sHex, nSize, pfnGoOn, pContext, &identity))
      break;  // unreadable or cancelled: neither this archive nor any after it is counted
    // A negative size skips the size test. KeptDigest lists give no size.
    const bool bSizeOk = archive.nSize < 0 || static_cast<int64_t>(nSize) == archive.nSize;
    if (!bSizeOk || !IsSameArchiveDigest(sHex, archive.sSha256)) {
      if (eCheck == UpdateLocalCheck::KeptDigest) {
        // Never moved: with no control file to say what belongs there, the file is only left unused.
        g_Log.Printf("CUpdateMgr::CountLocalArchives() - %s does not match the digest kept beside it; it is not used\n",
                     Kiv_EscapeLogText(sPath).c_str());
      } else if (bInData) {
        // A file the server did not send is never mounted; in the data folder it makes way for the real one.
        const std::string sAside = sPath + ".bad";
        // Any earlier ".bad" file is removed first, since rename may refuse an existing target.
        std::remove(sAside.c_str());
        const bool bMoved = std::rename(sPath.c_str(), sAside.c_str()) == 0;
        g_Log.Printf("CUpdateMgr::CheckLocalArchives() - %s does not match the control file; %s\n",
                     Kiv_EscapeLogText(sPath).c_str(), bMoved ? "set aside to be fetched again" : "it cannot be moved");
      } else {
        g_Log.Printf("CUpdateMgr::CheckLocalArchives() - %s does not match the control file; it is not used\n",
                     Kiv_EscapeLogText(sPath).c_str());
      }
      break;
    }
    // An archive the control file vouches for can be mounted later without it.
    std::string sKept;
    // The kept digest is rewritten only in ControlFile mode, in the data folder, and when it is
    // missing or differs. If the write fails, it is logged and the archive still counts.
    if (eCheck == UpdateLocalCheck::ControlFile && bInData && (!ReadArchiveDigest(sPath, sKept) || sKept != sHex) &&
        !WriteArchiveDigest(sPath, sHex))
      g_Log.Printf("CUpdateMgr::CheckLocalArchives() - the digest of %s cannot be kept beside it\n",
                   Kiv_EscapeLogText(sPath).c_str());
    // The result is unused. Reset sized the slots to the list, so a worker check always has room.
    checked.Add(CUpdateLocalFile{sPath, identity});
  }
}

CUpdateWorker::~CUpdateWorker() {
  Stop();
}

bool CUpdateWorker::Begin() {
  // A thread that was started but not yet joined by a Take or Stop blocks any new job.
  if (m_Thread.joinable())
    return false;
  m_bDone.store(false, std::memory_order_release);
  m_bCancel.store(false, std::memory_order_release);
  m_Checked.Reset(0);
  m_Stored = CUpdateLocalFile{};
  // The default result is Cancelled. RunStore always overwrites it; a check job never touches it.
  m_nStoreResult.store(static_cast<int32_t>(UpdateStoreResult::Cancelled), std::memory_order_release);
  return true;
}

bool CUpdateWorker::StartCheckLocal(std::vector<CUpdateLocalArchive> archives, UpdateLocalCheck eCheck) {
  if (!Begin())
    return false;
  // Made before the job starts: the main thread may read it while the job runs.
  m_Checked.Reset(archives.size());
  // The list is moved into the thread, which owns it from then on.
  m_Thread =
      std::thread([this, list = std::move(archives), eCheck]() mutable { RunCheckLocal(std::move(list), eCheck); });
  return true;
}

bool CUpdateWorker::StartStore(CUpdateStoreJob job) {
  if (!Begin())
    return false;
  // The job, and with it the reply buffer, moves into the thread.
  m_Thread = std::thread([this, owned = std::move(job)]() mutable { RunStore(std::move(owned)); });
  return true;
}

bool CUpdateWorker::GoOn(void* pContext) {
  return !static_cast<CUpdateWorker*>(pContext)->m_bCancel.load(std::memory_order_acquire);
}

// The hook runs before the cancel flag is read. A cancel made inside the hook therefore stops that
// same piece.
bool CUpdateWorker::GoOnWithPiece(void* pContext) {
  const auto* pPieces = static_cast<const CStorePieces*>(pContext);
  if (*pPieces->pfnPiece)
    (*pPieces->pfnPiece)();
  return GoOn(pPieces->pWorker);
}

void CUpdateWorker::RunCheckLocal(std::vector<CUpdateLocalArchive> archives, UpdateLocalCheck eCheck) {
  CheckUpdateArchives(archives, eCheck, m_Checked, &CUpdateWorker::GoOn, this);
  // Set only after the whole list has been checked or the check stopped.
  m_bDone.store(true, std::memory_order_release);
}

UpdateStoreResult CUpdateWorker::Store(const CUpdateStoreJob& job, plat::FileIdentity& written) {
  // With no CRC function, or no bytes, the job ends as BadCrc before any digest is taken.
  const uint16_t nCrc = job.pfnCrc16 ? job.pfnCrc16(job.pData.get(), job.nBytes) : 0;
  if (job.nBytes < 1 || !job.pfnCrc16 || job.nCrc != nCrc)
    return UpdateStoreResult::BadCrc;
  CStorePieces pieces{this, &job.pfnPiece};
  std::string sHex;
  if (!plat::Sha256HexInPieces(job.pData.get(), job.nBytes, sHex, &CUpdateWorker::GoOnWithPiece, &pieces))
    return GoOn(this) ? UpdateStoreResult::BadSha256 : UpdateStoreResult::Cancelled;
  if (!IsSameArchiveDigest(sHex, job.sSha256))
    return UpdateStoreResult::BadSha256;
  if (job.sPath.empty())
    return UpdateStoreResult::WriteFailed;
  if (!plat::WriteFileAtomically(job.sPath, std::string_view(job.pData.get(), job.nBytes),
                                 &CUpdateWorker::GoOnWithPiece, &pieces, &written))
    return GoOn(this) ? UpdateStoreResult::WriteFailed : UpdateStoreResult::Cancelled;
  // Written after the archive: a digest beside it always names bytes that were written whole.
  return WriteArchiveDigest(job.sPath, sHex) ? UpdateStoreResult::Stored : UpdateStoreResult::WriteFailed;
}

void CUpdateWorker::RunStore(CUpdateStoreJob job) {
  plat::FileIdentity written;
  const UpdateStoreResult eResult = Store(job, written);
  // The buffer is freed as soon as the job ends, before the main thread takes the result.
  job.pData.reset();
  if (eResult == UpdateStoreResult::Stored)
    m_Stored = CUpdateLocalFile{job.sPath, written};
  m_nStoreResult.store(static_cast<int32_t>(eResult), std::memory_order_release);
  m_bDone.store(true, std::memory_order_release);
}

UpdateStoreResult CUpdateWorker::TakeStoreResult(CUpdateLocalFile* pStored) {
  // Called before IsDone, the join waits for the job to finish.
  if (m_Thread.joinable())
    m_Thread.join();
  const auto eResult = static_cast<UpdateStoreResult>(m_nStoreResult.load(std::memory_order_acquire));
  if (pStored != nullptr)
    *pStored = eResult == UpdateStoreResult::Stored ? m_Stored : CUpdateLocalFile{};
  return eResult;
}

std::vector<CUpdateLocalFile> CUpdateWorker::TakeCheckedFiles() {
  if (m_Thread.joinable())
    m_Thread.join();
  return GetCheckedFiles();
}

void CUpdateWorker::Stop() {
  // The cancel flag stays set until the next Begin clears it. The destructor calls this, so the
  // thread never outlives the worker.
  Cancel();
  if (m_Thread.joinable())
    m_Thread.join();
}
