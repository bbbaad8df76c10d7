// The per-user data folder under the XDG rules.
#include "platform/os/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/FileIo.h"

namespace plat {
namespace {

// What the write check puts on the disk: more than one block of any file system.
constexpr size_t kWriteCheckBytes = 64 * 1024;

std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/')
    s += '/';
  return s;
}

bool IsDirectory(const std::string& sPath) {
  struct stat st {};
  return stat(sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string GetUserDataRoot() {
  if (const char* psz = std::getenv(kDataHomeEnv); psz != nullptr && *psz != '\0')
    return WithSlash(psz);
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* psz = std::getenv("XDG_DATA_HOME"); psz != nullptr && psz[0] == '/')
    return WithSlash(psz);
  if (const char* psz = std::getenv("HOME"); psz != nullptr && *psz != '\0')
    return WithSlash(psz) + ".local/share/";
  return "./";
}

bool CreateDirectories(const std::string& sPath, std::string* pWhy) {
  const auto Fail = [pWhy](int nError) {
    if (pWhy != nullptr)
      *pWhy = std::strerror(nError);
    return false;
  };
  if (sPath.empty())
    return Fail(ENOENT);
  for (size_t nPos = 1; nPos <= sPath.size(); ++nPos) {
    if (nPos == sPath.size() || sPath[nPos] == '/') {
      const std::string sPart = sPath.substr(0, nPos);
      if (mkdir(sPart.c_str(), 0755) != 0 && errno != EEXIST)
        return Fail(errno);
    }
  }
  // The last part may be there as something else than a folder.
  return IsDirectory(sPath) || Fail(ENOTDIR);
}

bool CanWriteInFolder(const std::string& sFolder, std::string& sWhy) {
  std::string sName = WithSlash(sFolder.empty() ? std::string(".") : sFolder) + ".write-check-XXXXXX";
  const int nFd = mkstemp(sName.data());
  if (nFd < 0) {
    sWhy = std::strerror(errno);
    return false;
  }
  // A full disk still makes an empty file: only bytes that reach the disk tell.
  const std::vector<char> bytes(kWriteCheckBytes, '\0');
  bool bOk = WriteAll(nFd, bytes.data(), bytes.size()) && fsync(nFd) == 0;
  const int nError = errno;
  if (close(nFd) != 0 && bOk) {
    bOk = false;
    sWhy = std::strerror(errno);
  } else if (!bOk) {
    sWhy = std::strerror(nError);
  }
  unlink(sName.c_str());
  return bOk;
}

}  // namespace plat
