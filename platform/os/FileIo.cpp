// Whole-file reads and crash-safe whole-file writes over POSIX files.
#include "platform/os/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace plat {

ReadResult ReadWholeFile(const std::string& sPath, size_t nMaxBytes, std::string& sOut) {
  sOut.clear();
  // Non-blocking, so that a FIFO without a writer cannot hold the open; its type is refused below.
  const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return errno == ENOENT ? ReadResult::Missing : ReadResult::Error;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ReadResult::Error;
  }
  const int nFlags = fcntl(fd, F_GETFL);
  if (nFlags >= 0)
    fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK);
  if (static_cast<unsigned long long>(st.st_size) > nMaxBytes) {
    close(fd);
    return ReadResult::TooLarge;
  }
  sOut.resize(static_cast<size_t>(st.st_size));
  size_t nDone = 0;
  while (nDone < sOut.size()) {
    const ssize_t n = read(fd, sOut.data() + nDone, sOut.size() - nDone);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;  // the file shrank under us: keep what was read
    nDone += static_cast<size_t>(n);
  }
  sOut.resize(nDone);
  close(fd);
  return ReadResult::Ok;
}

namespace {

std::atomic_bool s_bSimulatedFullDisk{false};

}  // namespace

void SetSimulatedFullDisk(bool bFull) {
  s_bSimulatedFullDisk.store(bFull);
}

bool WriteAll(int fd, const void* pData, size_t nSize) {
  const auto* p = static_cast<const char*>(pData);
  size_t nDone = 0;
  while (nDone < nSize) {
    if (s_bSimulatedFullDisk.load()) {
      errno = ENOSPC;
      return false;
    }
    const ssize_t n = write(fd, p + nDone, nSize - nDone);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO;
      return false;
    }
    nDone += static_cast<size_t>(n);
  }
  return true;
}

bool WriteFileAtomically(const std::string& sPath, std::string_view data) {
  return WriteFileAtomically(sPath, data, nullptr, nullptr, nullptr);
}

bool WriteFileAtomically(const std::string& sPath, std::string_view data, bool (*pfnGoOn)(void*), void* pContext,
                         FileIdentity* pWritten) {
  static constexpr size_t kPiece = 1024 * 1024;
  const std::string sTemp = sPath + ".tmp" + std::to_string(getpid());
  const int fd = open(sTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  auto goOn = [&] { return pfnGoOn == nullptr || pfnGoOn(pContext); };
  bool bOk = true;
  bool bStopped = false;
  for (size_t nDone = 0; bOk && nDone < data.size();) {
    if (!goOn()) {
      bStopped = true;
      break;
    }
    const size_t nPiece = std::min(kPiece, data.size() - nDone);
    bOk = WriteAll(fd, data.data() + nDone, nPiece);
    // A large file goes to the disk piece by piece, so the flush at the end has little left to wait for.
    if (bOk && data.size() > kPiece)
      sync_file_range(fd, static_cast<off_t>(nDone), static_cast<off_t>(nPiece), SYNC_FILE_RANGE_WRITE);
    nDone += nPiece;
  }
  if (bOk && !bStopped && !goOn())
    bStopped = true;
  if (bOk && !bStopped && fsync(fd) != 0)
    bOk = false;
  // The identity is taken from the file written, once renamed (which moves its change time): no other file that
  // comes to the path in the meantime can pass for it.
  bool bRenamed = false;
  if (bOk && !bStopped && pWritten != nullptr) {
    bRenamed = rename(sTemp.c_str(), sPath.c_str()) == 0;
    bOk = bRenamed && GetFileIdentity(fd, *pWritten);
  }
  if (close(fd) != 0)
    bOk = false;
  if (bOk && !bStopped && !bRenamed && rename(sTemp.c_str(), sPath.c_str()) != 0)
    bOk = false;
  if (!bOk || bStopped)
    unlink(sTemp.c_str());
  if (bStopped)
    errno = ECANCELED;
  return bOk && !bStopped;
}

namespace {

// The pid in "<name>.tmp<pid>", or 0 when the name is not of that form.
pid_t TemporaryOwner(std::string_view sName) {
  const size_t nMark = sName.rfind(".tmp");
  if (nMark == std::string_view::npos || nMark == 0)
    return 0;
  const std::string_view sDigits = sName.substr(nMark + 4);
  if (sDigits.empty() || sDigits.size() > 9 || sDigits.front() == '0')
    return 0;
  pid_t nPid = 0;
  for (const char c : sDigits) {
    if (c < '0' || c > '9')
      return 0;
    nPid = nPid * 10 + (c - '0');
  }
  return nPid;
}

bool IsProcessAlive(pid_t nPid) {
  return nPid == getpid() || kill(nPid, 0) == 0 || errno == EPERM;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& sFolder, std::string_view sPrefix) {
  DIR* pDir = opendir(sFolder.empty() ? "." : sFolder.c_str());
  if (pDir == nullptr)
    return 0;
  const int nDirFd = dirfd(pDir);
  int nRemoved = 0;
  while (const dirent* pEntry = readdir(pDir)) {
    const std::string_view sName = pEntry->d_name;
    if (!sName.starts_with(sPrefix))
      continue;
    const pid_t nPid = TemporaryOwner(sName);
    if (nPid <= 0 || IsProcessAlive(nPid))
      continue;
    struct stat st {};
    if (fstatat(nDirFd, pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (unlinkat(nDirFd, pEntry->d_name, 0) == 0)
      ++nRemoved;
  }
  closedir(pDir);
  return nRemoved;
}

}  // namespace plat
