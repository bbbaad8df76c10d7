// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/os/FileIdentity.h"

namespace plat {

// Missing: nothing at the path. Error: something is there but cannot be read as a file (no permission, not a
// regular file, a read error); the caller must not take it for a missing file and write over it.
enum class ReadResult { Ok, Missing, TooLarge, Error };

// Reads the whole file into sOut; files larger than nMaxBytes are refused. Only regular files are read: a
// FIFO, device or folder at the path is an Error, and opening it never blocks.
ReadResult ReadWholeFile(const std::string& sPath, size_t nMaxBytes, std::string& sOut);

// Writes all the bytes to the open file; false with errno set when they could not all be written.
bool WriteAll(int fd, const void* pData, size_t nSize);

// For tests: while on, every write of file data through this layer fails with ENOSPC, as on a full disk, where a
// file can still be made empty but takes no bytes.
void SetSimulatedFullDisk(bool bFull);

// Writes to a temporary file beside sPath ("<sPath>.tmp<pid>"), flushes it to disk, then renames it over
// sPath, so a crash leaves either the old or the new contents, never a mix.
bool WriteFileAtomically(const std::string& sPath, std::string_view data);
// The same in pieces of at most 1 MiB, pfnGoOn (may be null) asked before each and before the flush: when it says
// stop, the temporary is removed, sPath is left as it was and the answer is false with errno ECANCELED. pWritten
// (may be null) gets the identity of the file written, as it lies at sPath.
bool WriteFileAtomically(const std::string& sPath, std::string_view data, bool (*pfnGoOn)(void*), void* pContext,
                         FileIdentity* pWritten = nullptr);

// Removes the temporary files that WriteFileAtomically left in sFolder when a process died in the middle of
// a write: names "<prefix...>.tmp<pid>" whose file name starts with sPrefix and whose process is gone. A live
// process's temporary is kept. Answers how many were removed.
int RemoveStaleTemporaries(const std::string& sFolder, std::string_view sPrefix);

}  // namespace plat
