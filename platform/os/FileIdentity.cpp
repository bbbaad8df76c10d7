// File identities from fstat.
#include "platform/os/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool GetFileIdentity(int fd, FileIdentity& identity) {
  // Cleared first, so any failure leaves every field zero.
  identity = FileIdentity{};
  struct stat st {};
  // The regular-file check is what turns away a FIFO or device that OpenRegularFile opened without
  // blocking.
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  identity.nDevice = static_cast<uint64_t>(st.st_dev);
  identity.nInode = static_cast<uint64_t>(st.st_ino);
  identity.nSize = static_cast<uint64_t>(st.st_size);
  // Seconds and nanoseconds are joined into nanoseconds since the epoch: 2 s and 5 ns give
  // 2000000005.
  identity.nModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  identity.nChangedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

bool GetFileIdentity(std::FILE* pFile, FileIdentity& identity) {
  if (pFile == nullptr) {
    identity = FileIdentity{};
    return false;
  }
  // A null stream fails like a bad descriptor, with the identity cleared.
  return GetFileIdentity(fileno(pFile), identity);
}

std::FILE* OpenRegularFile(const std::string& sPath, FileIdentity& identity) {
  identity = FileIdentity{};
  // Not blocking, so that a FIFO cannot hold the open; only a regular file is kept, and then read blocking.
  const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return nullptr;
  const int nFlags = fcntl(fd, F_GETFL);
  std::FILE* pFile = nullptr;
  // Each failure closes the descriptor and clears the identity; on success the FILE owns the
  // descriptor, and it stays open with blocking reads until the caller closes the stream.
  if (!GetFileIdentity(fd, identity) || nFlags < 0 || fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0 ||
      (pFile = fdopen(fd, "rb")) == nullptr) {
    close(fd);
    identity = FileIdentity{};
    return nullptr;
  }
  return pFile;
}

}  // namespace plat
