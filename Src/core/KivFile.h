// The engine's plain files: a file object with the engine's mode flags, and whole-file reads and writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Src/core/KivFilePath.h"
#include "Src/core/KivObject.h"
#include "Src/core/KivString.h"

// Mode flags of CKivFile::Open.
inline constexpr uint32_t kKivFileRead = 1;
inline constexpr uint32_t kKivFileWrite = 2;
inline constexpr uint32_t kKivFileCreate = 4;
inline constexpr uint32_t kKivFileBinary = 8;

// Largest file the whole-file reads take; their lengths are 32-bit and their buffers live in memory.
inline constexpr int64_t kKivMaxWholeFileSize = 0x40000000;  // 1 GiB

// Names are UTF-8 paths. Backslashes count as separators and names are matched ignoring case when the
// exact name does not exist, so paths written for a case-insensitive file system still find their files.
class CKivFile : public CKivObject {
public:
  CKivFile() = default;
  ~CKivFile() override;
  CKivFile(const CKivFile&) = delete;
  CKivFile& operator=(const CKivFile&) = delete;
  const CKivString* GetClassName() const override;

  // False for a null or empty name, flags without read or write, write-only on a missing file without
  // create, or when the file cannot be opened. A file still open is closed first.
  bool Open(const CKivString* pName, uint32_t uFlags);
  bool Open(const char* pszName, uint32_t uFlags);
  // True only when all nCount bytes were read; what was read is counted either way.
  bool Read(void* pBuffer, uint32_t nCount);
  // True only when all nCount bytes were written (a count of 0 is true).
  bool Write(const void* pData, uint32_t nCount);
  // True when a stream was open and closed without error.
  bool Close();

  bool IsOpen() const { return m_pStream != nullptr; }
  const CKivString& GetName() const { return m_sName; }
  uint32_t GetFlags() const { return m_uFlags; }
  uint64_t GetBytesRead() const { return m_nBytesRead; }
  uint64_t GetBytesWritten() const { return m_nBytesWritten; }

private:
  CKivString m_sName;
  uint32_t m_uFlags = 0;
  std::FILE* m_pStream = nullptr;
  uint64_t m_nBytesRead = 0;
  uint64_t m_nBytesWritten = 0;
};

// The whole file in a new buffer of length + 1 bytes ending in a NUL (free it with delete[]); the
// length is stored when pnLength is given. Null for a missing path or file, an empty file, a file past
// kKivMaxWholeFileSize, no memory or a short read.
char* LoadFileText(const char* pszPath, int32_t* pnLength);

// The same into a new buffer of exactly the length (free it with delete[]); false as above or when any
// pointer is missing.
bool LoadFileBinary(const char* pszPath, uint8_t** ppBuffer, int32_t* pnLength);

// Replaces the file with the bytes. A length of 0 is true and leaves the file alone. The bytes go to a
// temporary file first and replace the old file only once all are on disk, so a crash never leaves a
// half-written file.
bool WriteFileFromMemory(const char* pszPath, int32_t nLength, const void* pData);

// The path names an existing file or folder.
bool FileExists(const CKivString& sPath);
bool FileExists(const char* pszPath);

// The native path for a UTF-8 engine path: backslashes become slashes, and a name that does not exist
// as written is matched ignoring case (for a new file, its folder is). Empty for a null path.
std::string Kiv_ResolveFilePath(const char* pszPath, bool bForCreate);
