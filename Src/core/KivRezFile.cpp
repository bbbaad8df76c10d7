// Archive back ends over stdio streams and memory.
#include "Src/core/KivRezFile.h"

#include <algorithm>
#include <cstring>

#include "Src/core/KivRezMgr.h"

CKivBaseRezFile::~CKivBaseRezFile() = default;

// With no manager this returns false, so every retry loop below tries its operation once;
// otherwise the manager's OnIoError answer decides whether the loop repeats.
bool CKivBaseRezFile::AskRetry() {
  return m_pMgr != nullptr && m_pMgr->OnIoError();
}

namespace {

// Read-only wins: "rb" only reads, "w+b" creates or truncates the file for reading and writing,
// and "r+b" opens an existing file for both without truncating.
const char* ModeFor(bool bReadOnly, bool bCreate) {
  if (bReadOnly)
    return "rb";
  return bCreate ? "w+b" : "r+b";
}

// Seeks to the end and reads the offset there, then returns to the earlier position only if that
// position could be read. The stream may therefore be left somewhere else, and any failure reports
// size 0.
uint64_t StreamSize(std::FILE* pFile) {
  const off_t nHere = ftello(pFile);
  if (fseeko(pFile, 0, SEEK_END) != 0)
    return 0;
  const off_t nEnd = ftello(pFile);
  if (nHere >= 0)
    fseeko(pFile, nHere, SEEK_SET);
  return nEnd > 0 ? uint64_t(nEnd) : 0;
}

}  // namespace

CKivRezFile::~CKivRezFile() {
  Close();
}

// Any earlier stream is closed first. A null path, or read-only together with create, fails before
// any open is tried. The position is set to 0 because a new stream starts there, so a first read
// at 0 needs no seek.
bool CKivRezFile::Open(const char* pszPath, bool bReadOnly, bool bCreate) {
  Close();
  if (pszPath == nullptr || (bReadOnly && bCreate))
    return false;
  m_pszMode = ModeFor(bReadOnly, bCreate);
  do {
    m_pFile = std::fopen(pszPath, m_pszMode);
  } while (m_pFile == nullptr && AskRetry());
  if (m_pFile == nullptr)
    return false;
  m_sPath = pszPath;
  m_nStreamPos = 0;
  return true;
}

// Only a regular file whose identity equals checked stays open. A mismatch is closed again and
// fails, and no retry is asked.
bool CKivRezFile::OpenChecked(const char* pszPath, const plat::FileIdentity& checked) {
  Close();
  if (pszPath == nullptr)
    return false;
  // A FIFO put in the file's place cannot hold the open, and another file never matches.
  plat::FileIdentity opened;
  m_pFile = plat::OpenRegularFile(pszPath, opened);
  if (m_pFile != nullptr && opened != checked) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
  if (m_pFile == nullptr)
    return false;
  // Recorded so that Revalidate reopens this file read-only.
  m_pszMode = "rb";
  m_sPath = pszPath;
  m_nStreamPos = 0;
  return true;
}

// Can be called when already closed. Setting the position to -1 stops SeekTo from skipping a seek
// on a stale position.
void CKivRezFile::Close() {
  if (m_pFile != nullptr)
    std::fclose(m_pFile);
  m_pFile = nullptr;
  m_sPath.clear();
  m_nStreamPos = -1;
}

bool CKivRezFile::Flush() {
  return m_pFile != nullptr && std::fflush(m_pFile) == 0;
}

// A stream whose position can still be read is kept. Otherwise the file is reopened by path once,
// without asking the manager.
bool CKivRezFile::Revalidate() {
  if (m_pFile == nullptr)
    return false;
  if (ftello(m_pFile) >= 0)
    return true;
  // Copied before Close, because Close clears m_sPath.
  const std::string sPath = m_sPath;
  const char* pszMode = m_pszMode;
  Close();
  m_pFile = std::fopen(sPath.c_str(), pszMode);
  if (m_pFile == nullptr)
    return false;
  m_sPath = sPath;
  m_pszMode = pszMode;
  m_nStreamPos = 0;
  return true;
}

uint64_t CKivRezFile::GetSize() {
  if (m_pFile == nullptr)
    return 0;
  // StreamSize may leave the stream at its end, so the remembered position is dropped.
  m_nStreamPos = -1;
  return StreamSize(m_pFile);
}

// Callers must check m_pFile first. The seek is skipped when the remembered position matches: two
// 16-byte reads at 0 and 16 leave m_nStreamPos at 16 after the first, so the second does not seek.
// A nonnegative nAt can never equal the unknown value -1.
bool CKivRezFile::SeekTo(uint64_t nAt) {
  if (m_nStreamPos == int64_t(nAt))
    return true;
  while (fseeko(m_pFile, off_t(nAt), SEEK_SET) != 0) {
    m_nStreamPos = -1;
    if (!AskRetry())
      return false;
  }
  m_nStreamPos = int64_t(nAt);
  return true;
}

uint32_t CKivRezFile::ReadAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, void* pBuffer) {
  if (m_pFile == nullptr || pBuffer == nullptr || nCount == 0)
    return 0;
  // Summed in 64 bits: nPos 0xFFFFFFF0 plus nOffset 0x20 gives 0x100000010 rather than wrapping to
  // 0x10.
  if (!SeekTo(uint64_t(nPos) + nOffset))
    return 0;
  const size_t nRead = std::fread(pBuffer, 1, nCount, m_pFile);
  // A short read without an error, such as at end of file, returns the bytes read. An error
  // forgets the position, tells the manager and returns 0 without reading again.
  if (nRead < nCount && std::ferror(m_pFile)) {
    std::clearerr(m_pFile);
    m_nStreamPos = -1;
    AskRetry();
    return 0;
  }
  m_nStreamPos += int64_t(nRead);
  return uint32_t(nRead);
}

uint32_t CKivRezFile::WriteAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, const void* pData) {
  if (m_pFile == nullptr || pData == nullptr || nCount == 0)
    return 0;
  if (!SeekTo(uint64_t(nPos) + nOffset))
    return 0;
  const size_t nWritten = std::fwrite(pData, 1, nCount, m_pFile);
  // Any short write returns 0 even if some bytes landed, and the position is forgotten because how
  // far the stream moved is unknown.
  if (nWritten < nCount) {
    std::clearerr(m_pFile);
    m_nStreamPos = -1;
    AskRetry();
    return 0;
  }
  m_nStreamPos += int64_t(nWritten);
  return uint32_t(nWritten);
}

// A start at or past the end returns 0; otherwise the count is clamped. With m_nSize 100, nPos 90,
// nOffset 4 and nCount 20, nAt is 94 and 6 bytes are copied.
uint32_t CKivRezFileMemory::ReadAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, void* pBuffer) {
  const uint64_t nAt = uint64_t(nPos) + nOffset;
  if (m_pImage == nullptr || pBuffer == nullptr || nCount == 0 || nAt >= m_nSize)
    return 0;
  const uint32_t nRead = uint32_t(std::min<uint64_t>(nCount, m_nSize - nAt));
  std::memcpy(pBuffer, m_pImage + nAt, nRead);
  return nRead;
}

CKivRezFileSingleFile::~CKivRezFileSingleFile() {
  if (m_pFile != nullptr)
    std::fclose(m_pFile);
}

// bReadOnly and bCreate are ignored, because the mode comes from the folder. A null path keeps the
// path given at construction.
bool CKivRezFileSingleFile::Open(const char* pszPath, bool bReadOnly, bool bCreate) {
  if (pszPath != nullptr)
    m_sPath = pszPath;
  return EnsureOpen();
}

// Registers with the folder before opening, so the folder can close its earliest opened file
// first, and withdraws when the open fails. "r+b" never creates, so a missing file fails.
bool CKivRezFileSingleFile::EnsureOpen() {
  if (m_pFile != nullptr)
    return true;
  m_pFolder->NoteOpening(this);
  const char* pszMode = m_pFolder->IsReadOnly() ? "rb" : "r+b";
  do {
    m_pFile = std::fopen(m_sPath.c_str(), pszMode);
  } while (m_pFile == nullptr && AskRetry());
  if (m_pFile == nullptr) {
    m_pFolder->NoteClosed(this);
    return false;
  }
  return true;
}

// NoteClosed runs only for a file that was open. The folder's loops rely on each Close removing
// that file from m_Open.
void CKivRezFileSingleFile::Close() {
  if (m_pFile == nullptr)
    return;
  std::fclose(m_pFile);
  m_pFile = nullptr;
  m_pFolder->NoteClosed(this);
}

bool CKivRezFileSingleFile::Flush() {
  return m_pFile != nullptr && std::fflush(m_pFile) == 0;
}

uint64_t CKivRezFileSingleFile::GetSize() {
  return EnsureOpen() ? StreamSize(m_pFile) : 0;
}

uint32_t CKivRezFileSingleFile::ReadAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, void* pBuffer) {
  if (pBuffer == nullptr || nCount == 0 || !EnsureOpen())
    return 0;
  // There is no remembered position, so every read seeks, retrying while the manager allows.
  while (fseeko(m_pFile, off_t(uint64_t(nPos) + nOffset), SEEK_SET) != 0) {
    if (!AskRetry())
      return 0;
  }
  const size_t nRead = std::fread(pBuffer, 1, nCount, m_pFile);
  if (nRead < nCount && std::ferror(m_pFile)) {
    std::clearerr(m_pFile);
    AskRetry();
    return 0;
  }
  return uint32_t(nRead);
}

uint32_t CKivRezFileSingleFile::WriteAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, const void* pData) {
  // A read-only folder refuses before anything is opened. A failed seek is reported once and not
  // retried.
  if (pData == nullptr || nCount == 0 || m_pFolder->IsReadOnly() || !EnsureOpen())
    return 0;
  if (fseeko(m_pFile, off_t(uint64_t(nPos) + nOffset), SEEK_SET) != 0) {
    AskRetry();
    return 0;
  }
  const size_t nWritten = std::fwrite(pData, 1, nCount, m_pFile);
  if (nWritten < nCount) {
    std::clearerr(m_pFile);
    AskRetry();
    return 0;
  }
  return uint32_t(nWritten);
}

// Close empties m_Open before the owned back ends are destroyed.
CKivRezFileDirectoryEmulation::~CKivRezFileDirectoryEmulation() {
  Close();
  m_Files.clear();
}

// Only the flags are stored; nothing is opened and the path is not used.
bool CKivRezFileDirectoryEmulation::Open(const char* pszPath, bool bReadOnly, bool bCreate) {
  m_bReadOnly = bReadOnly;
  m_bCreate = bCreate;
  return true;
}

void CKivRezFileDirectoryEmulation::Close() {
  while (!m_Open.empty())
    m_Open.front()->Close();
}

// Each back end shares this folder's manager. The returned pointer stays valid while the folder
// lives, since the vector holds unique_ptrs.
CKivRezFileSingleFile* CKivRezFileDirectoryEmulation::AddFile(std::string sPath) {
  m_Files.push_back(std::make_unique<CKivRezFileSingleFile>(m_pMgr, this, std::move(sPath)));
  return m_Files.back().get();
}

// With limit 2 and three files open, the earliest is closed, leaving two, and this file makes
// three.
void CKivRezFileDirectoryEmulation::NoteOpening(CKivRezFileSingleFile* pFile) {
  while (int(m_Open.size()) > m_nOpenLimit)
    m_Open.front()->Close();
  m_Open.push_back(pFile);
}

// A pointer that is not listed is ignored.
void CKivRezFileDirectoryEmulation::NoteClosed(CKivRezFileSingleFile* pFile) {
  auto it = std::find(m_Open.begin(), m_Open.end(), pFile);
  if (it != m_Open.end())
    m_Open.erase(it);
}
