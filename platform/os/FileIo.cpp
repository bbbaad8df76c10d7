// Whole-file reads and crash-safe whole-file writes over POSIX files.
#include "platform/os/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace plat {

ReadResult ReadWholeFile(const std::string& sPath, size_t nMaxBytes, std::string& sOut) {
  sOut.clear();
  const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT ? ReadResult::Missing : ReadResult::Error;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ReadResult::Error;
  }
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

bool WriteFileAtomically(const std::string& sPath, std::string_view data) {
  const std::string sTemp = sPath + ".tmp" + std::to_string(getpid());
  const int fd = open(sTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  size_t nDone = 0;
  bool bOk = true;
  while (nDone < data.size()) {
    const ssize_t n = write(fd, data.data() + nDone, data.size() - nDone);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      bOk = false;
      break;
    }
    nDone += static_cast<size_t>(n);
  }
  if (bOk && fsync(fd) != 0)
    bOk = false;
  if (close(fd) != 0)
    bOk = false;
  if (bOk && rename(sTemp.c_str(), sPath.c_str()) != 0)
    bOk = false;
  if (!bOk)
    unlink(sTemp.c_str());
  return bOk;
}

}  // namespace plat
