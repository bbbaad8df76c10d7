// The single-instance lock over flock(2).
#include "platform/os/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plat {
namespace {
std::string Join(const std::string& sFolder, const std::string& sFile) {
  if (sFolder.empty() || sFolder.back() == '/')
    return sFolder + sFile;
  return sFolder + "/" + sFile;
}
}  // namespace

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::string& sFolder, const std::string& sName) {
  Release();
  const std::string sPath = Join(sFolder, sName + ".lock");
  const int fd = open(sPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  m_nFd = fd;
  m_sRaisePath = Join(sFolder, sName + ".raise");
  unlink(m_sRaisePath.c_str());  // a request left over from an earlier run is stale
  return true;
}

void InstanceLock::Release() {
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

bool InstanceLock::TakeRaiseRequest() {
  return IsHeld() && unlink(m_sRaisePath.c_str()) == 0;
}

}  // namespace plat
