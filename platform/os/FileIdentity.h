// Which file, as it is now: what a later open compares with to know it reads the bytes an earlier read checked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// The file (device, inode) with its size and its modification and change times. Another file renamed over the
// path has another inode; a write in place moves the change time, which no one can set back.
struct FileIdentity {
  uint64_t nDevice = 0;
  uint64_t nInode = 0;
  uint64_t nSize = 0;
  int64_t nModifiedNs = 0;
  int64_t nChangedNs = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of the open file; false when it cannot be read or the file is not a regular one.
bool GetFileIdentity(int fd, FileIdentity& identity);
bool GetFileIdentity(std::FILE* pFile, FileIdentity& identity);

// Opens a regular file for reading ("rb") without waiting on a FIFO or device put in its place, with its identity as
// opened; null when it cannot be opened or is no regular file.
std::FILE* OpenRegularFile(const std::string& sPath, FileIdentity& identity);

}  // namespace plat
