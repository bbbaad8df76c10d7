// The update manager's slow work, off the main thread: the local archives checked against the control file's
// digests or the digests kept beside them, and a fetched archive checked and written. One job at a time; the
// main thread starts it and polls.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/os/FileIdentity.h"

// Beside each archive it writes, the manager keeps the digest the control file promised for it, in
// "<archive>.sha256": without the control file, an archive is mounted only when its bytes match that digest.
inline constexpr const char* kUpdateDigestSuffix = ".sha256";
// A kept digest is 64 hex digits and a line end; a larger file is not read.
inline constexpr size_t kUpdateDigestFileMax = 128;

// The digest in a kept digest file's text: 64 hex digits (either case), then nothing but an optional line end
// ("\n" or "\r\n"). False, with sHex empty, for anything else.
bool ParseArchiveDigest(std::string_view sText, std::string& sHex);
// True when both are 64-digit digests that differ at most in case.
bool IsSameArchiveDigest(std::string_view a, std::string_view b);
// Reads the digest kept beside the archive at sArchivePath; false when it is missing or not of that form.
bool ReadArchiveDigest(const std::string& sArchivePath, std::string& sHex);
// Keeps sHex beside the archive, written atomically.
bool WriteArchiveDigest(const std::string& sArchivePath, std::string_view sHex);

// What the local archives are checked against.
enum class UpdateLocalCheck : int32_t {
  // The control file's size and digest: a differing file in the data folder is set aside to be fetched again,
  // and a matching one there gets its digest kept beside it.
  ControlFile,
  // The digest kept beside each (sSha256, any size): a differing file is left where it is, unused.
  KeptDigest,
};

// How a fetched archive's job ended.
enum class UpdateStoreResult : int32_t {
  Stored,
  BadCrc,
  BadSha256,
  WriteFailed,
  Cancelled,
};

// One local archive to check: where it lies (the data folder first) and what it must match.
struct CUpdateLocalArchive {
  std::string sDataPath;
  std::string sExePath;
  int64_t nSize = 0;  // -1: any
  std::string sSha256;
};

// An archive found good: the file whose bytes were digested (the data folder's or the program folder's, by its
// exact name), as it was then. It is mounted from that path only while it is still that file.
struct CUpdateLocalFile {
  std::string sPath;
  plat::FileIdentity identity;
};

// The archives a check found good so far, in order. Each is in place before the count that covers it moves on, so
// another thread may read every one below the count it reads while the check goes on.
class CUpdateCheckedFiles {
public:
  // Room for nMost; none counted.
  void Reset(size_t nMost);
  // False when there is no room left.
  bool Add(CUpdateLocalFile file);
  int32_t GetCount() const { return m_nCount.load(std::memory_order_acquire); }
  // Those counted so far.
  std::vector<CUpdateLocalFile> Copy() const;

private:
  std::vector<CUpdateLocalFile> m_Files;
  std::atomic<int32_t> m_nCount{0};
};

// The archives in order, up to the first that is missing, unreadable or differs (or until pfnGoOn says stop);
// checked (Reset to the list's length by the caller) gets the good ones as they are found.
void CheckUpdateArchives(const std::vector<CUpdateLocalArchive>& archives, UpdateLocalCheck eCheck,
                         CUpdateCheckedFiles& checked, bool (*pfnGoOn)(void*) = nullptr, void* pContext = nullptr);

// One fetched archive to check and write. The job owns the reply buffer: the bytes are held once.
struct CUpdateStoreJob {
  int32_t nNumber = 0;
  std::unique_ptr<char[]> pData;
  uint32_t nBytes = 0;
  uint32_t nCrc = 0;
  std::function<uint16_t(const void*, size_t)> pfnCrc16;
  std::string sSha256;
  std::string sPath;
  // Told before each piece of the digest and of the write (may be empty): where a test stops the job mid-way.
  std::function<void()> pfnPiece;
};

class CUpdateWorker {
public:
  CUpdateWorker() = default;
  ~CUpdateWorker();
  CUpdateWorker(const CUpdateWorker&) = delete;
  CUpdateWorker& operator=(const CUpdateWorker&) = delete;

  // Checks the archives as CheckUpdateArchives does. False while another job is not finished.
  bool StartCheckLocal(std::vector<CUpdateLocalArchive> archives, UpdateLocalCheck eCheck);
  // Checks the bytes against the CRC and the digest and writes them atomically, then their digest beside them;
  // both the digest and the write go piece by piece, so a cancel ends the job within one piece and leaves no
  // temporary behind. False while busy.
  bool StartStore(CUpdateStoreJob job);

  // A job was started and its end not yet taken.
  bool IsBusy() const { return m_Thread.joinable(); }
  // The job has finished (its thread is about to end or has ended).
  bool IsDone() const { return m_bDone.load(std::memory_order_acquire); }
  // Archives checked good so far, from the first (final once IsDone), while the job may still run.
  std::vector<CUpdateLocalFile> GetCheckedFiles() const { return m_Checked.Copy(); }
  // After IsDone: ends the job and answers how a store ended; when stored, file is the archive as written.
  UpdateStoreResult TakeStoreResult(CUpdateLocalFile* pStored = nullptr);
  // After IsDone: ends the job and answers the good archives.
  std::vector<CUpdateLocalFile> TakeCheckedFiles();
  // Asks a running job to stop at its next piece, without waiting for it.
  void Cancel() { m_bCancel.store(true, std::memory_order_release); }
  // Cancels a running job and waits for its thread, which ends at its next piece.
  void Stop();

private:
  bool Begin();
  void RunCheckLocal(std::vector<CUpdateLocalArchive> archives, UpdateLocalCheck eCheck);
  void RunStore(CUpdateStoreJob job);
  UpdateStoreResult Store(const CUpdateStoreJob& job, plat::FileIdentity& written);
  static bool GoOn(void* pContext);
  static bool GoOnWithPiece(void* pContext);

  std::thread m_Thread;
  std::atomic<bool> m_bDone{false};
  std::atomic<bool> m_bCancel{false};
  CUpdateCheckedFiles m_Checked;
  std::atomic<int32_t> m_nStoreResult{0};
  CUpdateLocalFile m_Stored;  // written by the job before it is done, read after
};
