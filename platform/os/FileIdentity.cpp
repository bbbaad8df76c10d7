// File identities from fstat.
#include "platform/os/FileIdentity.h"

#include <sys/stat.h>

namespace plat {

bool GetFileIdentity(int fd, FileIdentity& identity) {
  identity = FileIdentity{};
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  identity.nDevice = static_cast<uint64_t>(st.st_dev);
  identity.nInode = static_cast<uint64_t>(st.st_ino);
  identity.nSize = static_cast<uint64_t>(st.st_size);
  identity.nModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  identity.nChangedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

bool GetFileIdentity(std::FILE* pFile, FileIdentity& identity) {
  if (pFile == nullptr) {
    identity = FileIdentity{};
    return false;
  }
  return GetFileIdentity(fileno(pFile), identity);
}

}  // namespace plat
