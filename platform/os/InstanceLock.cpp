// The single-instance lock over flock(2).
#include "platform/os/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace plat {
namespace {
std::string Join(const std::string& sFolder, const std::string& sFile) {
  if (sFolder.empty() || sFolder.back() == '/')
    return sFolder + sFile;
  return sFolder + "/" + sFile;
}
}  // namespace

InstanceLock::~InstanceLock() {
  Release();
}

LockResult InstanceLock::TryAcquire(const std::string& sFolder, const std::string& sName) {
  Release();
  m_sFailure.clear();
  const std::string sPath = Join(sFolder, sName + ".lock");
  const auto Fail = [&](const char* pszWhy) {
    m_sFailure = sPath + ": " + pszWhy;
    return LockResult::Failed;
  };
  // Nothing is written to the file: a read-only one locks as well, and non-blocking keeps a FIFO from
  // holding the open.
  int fd = open(sPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    const int nCreateError = errno;
    fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // No file to lock read-only: what kept it from being made is the reason, not its absence.
    if (fd < 0 && errno == ENOENT)
      errno = nCreateError;
  }
  if (fd < 0)
    return Fail(std::strerror(errno));
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Fail("not a regular file");
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int nError = errno;
    close(fd);
    if (nError == EWOULDBLOCK)
      return LockResult::Held;  // flock dies with its holder: only a live copy holds it
    return Fail(std::strerror(nError));
  }
  m_nFd = fd;
  m_sRaiseName = sName + ".raise";
  m_sRaisePath = Join(sFolder, m_sRaiseName);
  // Watched before the stale request goes, so that no request made after it is missed.
  m_nWatchFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_nWatchFd >= 0 &&
      inotify_add_watch(m_nWatchFd, sFolder.empty() ? "." : sFolder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
    close(m_nWatchFd);
    m_nWatchFd = -1;
  }
  unlink(m_sRaisePath.c_str());  // a request left over from an earlier run is stale
  return LockResult::Acquired;
}

void InstanceLock::Release() {
  if (m_nWatchFd >= 0) {
    close(m_nWatchFd);
    m_nWatchFd = -1;
  }
  if (m_nFd >= 0) {
    flock(m_nFd, LOCK_UN);
    close(m_nFd);
    m_nFd = -1;
  }
}

bool InstanceLock::RequestRaise(const std::string& sFolder, const std::string& sName) {
  const std::string sPath = Join(sFolder, sName + ".raise");
  const int fd = open(sPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

bool InstanceLock::RaiseMayBeThere() {
  if (m_nWatchFd < 0) {
    struct stat st {};
    return lstat(m_sRaisePath.c_str(), &st) == 0;
  }
  bool bSeen = false;
  alignas(inotify_event) std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t nRead = read(m_nWatchFd, buffer.data(), buffer.size());
    if (nRead <= 0)
      return bSeen;
    for (ssize_t nAt = 0; nAt + static_cast<ssize_t>(sizeof(inotify_event)) <= nRead;) {
      const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer.data() + nAt);
      // An overflowed queue lost events: the request may be among them.
      if ((pEvent->mask & IN_Q_OVERFLOW) != 0 || (pEvent->len > 0 && m_sRaiseName == pEvent->name))
        bSeen = true;
      nAt += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
    }
  }
}

bool InstanceLock::TakeRaiseRequest() {
  if (!IsHeld() || !RaiseMayBeThere())
    return false;
  ++m_nRaiseDeletes;
  return unlink(m_sRaisePath.c_str()) == 0;
}

}  // namespace plat
