// The update manager's worker thread: one job at a time, its end polled by the main thread.
#include "online/UpdateWorker.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <string_view>

#include "Src/core/KivLog.h"
#include "platform/os/FileIo.h"
#include "platform/os/Sha256.h"

namespace {

bool IsRegularFile(const std::string& sPath) {
  struct stat info {};
  return !sPath.empty() && ::stat(sPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SameDigest(std::string_view a, std::string_view b) {
  if (a.size() != 64 || b.size() != 64)
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

CUpdateWorker::~CUpdateWorker() {
  Stop();
}

bool CUpdateWorker::Begin() {
  if (m_Thread.joinable())
    return false;
  m_bDone.store(false, std::memory_order_release);
  m_bCancel.store(false, std::memory_order_release);
  m_nChecked.store(0, std::memory_order_release);
  m_nStoreResult.store(static_cast<int32_t>(UpdateStoreResult::Cancelled), std::memory_order_release);
  return true;
}

bool CUpdateWorker::StartCheckLocal(std::vector<CUpdateLocalArchive> archives) {
  if (!Begin())
    return false;
  m_Thread = std::thread([this, list = std::move(archives)]() mutable { RunCheckLocal(std::move(list)); });
  return true;
}

bool CUpdateWorker::StartStore(CUpdateStoreJob job) {
  if (!Begin())
    return false;
  m_Thread = std::thread([this, owned = std::move(job)]() mutable { RunStore(std::move(owned)); });
  return true;
}

bool CUpdateWorker::GoOn(void* pContext) {
  return !static_cast<CUpdateWorker*>(pContext)->m_bCancel.load(std::memory_order_acquire);
}

void CUpdateWorker::RunCheckLocal(std::vector<CUpdateLocalArchive> archives) {
  for (const CUpdateLocalArchive& archive : archives) {
    const bool bInData = IsRegularFile(archive.sDataPath);
    const std::string& sPath = bInData ? archive.sDataPath : archive.sExePath;
    if (archive.sSha256.size() != 64) {
      g_Log.Printf("CUpdateMgr::CheckLocalArchives() - the control file gives no digest for %s; it is not used\n",
                   Kiv_EscapeLogText(sPath).c_str());
      break;
    }
    std::string sHex;
    uint64_t nSize = 0;
    if (!plat::Sha256HexOfFile(sPath, sHex, nSize, &CUpdateWorker::GoOn, this))
      break;  // unreadable or cancelled: neither this archive nor any after it is counted
    if (static_cast<int64_t>(nSize) != archive.nSize || !SameDigest(sHex, archive.sSha256)) {
      // A file the server did not send is never mounted; in the data folder it makes way for the real one.
      if (bInData) {
        const std::string sAside = sPath + ".bad";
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
    m_nChecked.fetch_add(1, std::memory_order_acq_rel);
  }
  m_bDone.store(true, std::memory_order_release);
}

void CUpdateWorker::RunStore(CUpdateStoreJob job) {
  UpdateStoreResult eResult = UpdateStoreResult::Stored;
  const uint16_t nCrc = job.pfnCrc16 ? job.pfnCrc16(job.pData.get(), job.nBytes) : 0;
  if (job.nBytes < 1 || !job.pfnCrc16 || job.nCrc != nCrc)
    eResult = UpdateStoreResult::BadCrc;
  else if (!GoOn(this))
    eResult = UpdateStoreResult::Cancelled;
  else if (!plat::Sha256Matches(job.pData.get(), job.nBytes, job.sSha256))
    eResult = UpdateStoreResult::BadSha256;
  else if (!GoOn(this))
    eResult = UpdateStoreResult::Cancelled;
  else if (job.sPath.empty() || !plat::WriteFileAtomically(job.sPath, std::string_view(job.pData.get(), job.nBytes)))
    eResult = UpdateStoreResult::WriteFailed;
  job.pData.reset();
  m_nStoreResult.store(static_cast<int32_t>(eResult), std::memory_order_release);
  m_bDone.store(true, std::memory_order_release);
}

UpdateStoreResult CUpdateWorker::TakeStoreResult() {
  if (m_Thread.joinable())
    m_Thread.join();
  return static_cast<UpdateStoreResult>(m_nStoreResult.load(std::memory_order_acquire));
}

int32_t CUpdateWorker::TakeCheckedCount() {
  if (m_Thread.joinable())
    m_Thread.join();
  return m_nChecked.load(std::memory_order_acquire);
}

void CUpdateWorker::Stop() {
  Cancel();
  if (m_Thread.joinable())
    m_Thread.join();
}
