// File object over a buffered stream, whole-file reads and crash-safe whole-file writes.
#include "Src/core/KivFile.h"

#include <sys/stat.h>

#include <new>
#include <string>
#include <string_view>

#include "Src/core/KivClassNames.h"
#include "platform/os/FileIo.h"
#include "platform/os/FileLookup.h"

// The steps run from cheapest to costliest. Backslashes become slashes first. A path that exists
// exactly as written wins without any search. Only a missing path is looked up ignoring case. For
// a new file, only its folder is looked up.
std::string Kiv_ResolveFilePath(const char* pszPath, bool bForCreate) {
  if (pszPath == nullptr)
    return {};
  const std::string sPath = plat::NormalizeSeparators(pszPath);
  struct stat st;
  // An empty result after normalising is returned at once, since there is nothing to stat or
  // search for.
  if (sPath.empty() || ::stat(sPath.c_str(), &st) == 0)
    return sPath;
  if (std::optional<std::string> found = plat::FindPathIgnoreCase(sPath))
    return *found;
  if (bForCreate) {
    // A new file: find its folder ignoring case, keep the name as written.
    const size_t nSlash = sPath.find_last_of('/');
    // nSlash > 0 leaves names with no folder, or only a leading slash, as written. Otherwise
    // "Data\Save.dat" with a folder found as "data" becomes "data/Save.dat": the slash and the
    // name are kept as written.
    if (nSlash != std::string::npos && nSlash > 0) {
      if (std::optional<std::string> folder = plat::FindPathIgnoreCase(sPath.substr(0, nSlash)))
        return *folder + sPath.substr(nSlash);
    }
  }
  // When no lookup succeeds, the normalised path is returned, so fopen fails on it or creates it
  // as written.
  return sPath;
}

namespace {

// Reads a whole file into a new buffer with nExtra zero bytes after the data; null on any failure.
uint8_t* LoadWholeFile(const char* pszPath, size_t nExtra, int32_t* pnLength) {
  if (pszPath == nullptr)
    return nullptr;
  const std::string sPath = Kiv_ResolveFilePath(pszPath, false);
  std::FILE* pStream = std::fopen(sPath.c_str(), "rb");
  if (pStream == nullptr)
    return nullptr;
  uint8_t* pBuffer = nullptr;
  // If the seek to the end fails, the length stays -1, and the size check below rejects it like an
  // empty file.
  long nLength = -1;
  if (std::fseek(pStream, 0, SEEK_END) == 0)
    nLength = std::ftell(pStream);
  // The 1 GiB cap keeps the later cast of the length to int32_t in range and bounds the
  // allocation.
  if (nLength > 0 && nLength <= kKivMaxWholeFileSize && std::fseek(pStream, 0, SEEK_SET) == 0) {
    pBuffer = new (std::nothrow) uint8_t[static_cast<size_t>(nLength) + nExtra];
    if (pBuffer != nullptr) {
      // A short read frees the buffer, so callers never get partial data. The zero bytes after the
      // data are written only on success; with nExtra 1 they form the text NUL.
      if (std::fread(pBuffer, 1, static_cast<size_t>(nLength), pStream) == static_cast<size_t>(nLength)) {
        for (size_t i = 0; i < nExtra; ++i)
          pBuffer[nLength + i] = 0;
        if (pnLength != nullptr)
          *pnLength = static_cast<int32_t>(nLength);
      } else {
        delete[] pBuffer;
        pBuffer = nullptr;
      }
    }
  }
  // The stream is closed on every path once it has been opened.
  std::fclose(pStream);
  return pBuffer;
}

}  // namespace

CKivFile::~CKivFile() {
  Close();
}

const CKivString* CKivFile::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivFile);
}

bool CKivFile::Open(const CKivString* pName, uint32_t uFlags) {
  if (pName == nullptr || pName->IsEmpty() || uFlags == 0)
    return false;
  // The name is copied before Close because pName may point at m_sName itself.
  if (pName != &m_sName)
    m_sName = *pName;
  // After this point, a failed open has still closed the old stream and replaced the name and
  // flags.
  Close();
  m_uFlags = uFlags;
  m_nBytesRead = 0;
  m_nBytesWritten = 0;

  const bool bRead = (uFlags & kKivFileRead) != 0;
  const bool bWrite = (uFlags & kKivFileWrite) != 0;
  const bool bCreate = (uFlags & kKivFileCreate) != 0;
  std::string sMode;
  // With create, read opens truncate ("w+"). Example: Read|Write|Binary (11) gives "r+b", and
  // Read|Create gives "w+".
  if (bRead && bWrite)
    sMode = bCreate ? "w+" : "r+";
  else if (bRead)
    sMode = bCreate ? "w+" : "r";
  else if (bWrite) {
    // Write without create demands an existing file, yet "w" still truncates it.
    if (!bCreate && !FileExists(m_sName))
      return false;
    sMode = "w";
  } else {
    return false;
  }
  if ((uFlags & kKivFileBinary) != 0)
    sMode += 'b';

  const char* pszName = m_sName.GetUtf8(nullptr, nullptr, false);
  if (pszName == nullptr)
    return false;
  // Any writing open resolves as a possible new file, so only the folder must exist.
  const std::string sPath = Kiv_ResolveFilePath(pszName, bCreate || bWrite);
  m_pStream = std::fopen(sPath.c_str(), sMode.c_str());
  return m_pStream != nullptr;
}

bool CKivFile::Open(const char* pszName, uint32_t uFlags) {
  if (pszName == nullptr || *pszName == '\0')
    return false;
  const CKivString sName(pszName);
  return Open(&sName, uFlags);
}

bool CKivFile::Read(void* pBuffer, uint32_t nCount) {
  if (pBuffer == nullptr || m_pStream == nullptr)
    return false;
  const size_t nRead = std::fread(pBuffer, 1, nCount, m_pStream);
  // A read of nothing returns false and counts nothing. A partial read is counted but still
  // returns false.
  if (nRead == 0)
    return false;
  m_nBytesRead += nRead;
  return nRead == nCount;
}

bool CKivFile::Write(const void* pData, uint32_t nCount) {
  if (pData == nullptr || m_pStream == nullptr)
    return false;
  if (nCount == 0)
    return true;
  const size_t nWritten = std::fwrite(pData, 1, nCount, m_pStream);
  m_nBytesWritten += nWritten;
  return nWritten == nCount;
}

bool CKivFile::Close() {
  if (m_pStream == nullptr)
    return false;
  const int nResult = std::fclose(m_pStream);
  // The stream is cleared even when fclose fails, so the destructor never closes it twice.
  m_pStream = nullptr;
  return nResult == 0;
}

char* LoadFileText(const char* pszPath, int32_t* pnLength) {
  return reinterpret_cast<char*>(LoadWholeFile(pszPath, 1, pnLength));
}

bool LoadFileBinary(const char* pszPath, uint8_t** ppBuffer, int32_t* pnLength) {
  if (pszPath == nullptr || ppBuffer == nullptr || pnLength == nullptr)
    return false;
  // *ppBuffer is set only on success. The length is stored inside LoadWholeFile.
  uint8_t* pBuffer = LoadWholeFile(pszPath, 0, pnLength);
  if (pBuffer == nullptr)
    return false;
  *ppBuffer = pBuffer;
  return true;
}

bool WriteFileFromMemory(const char* pszPath, int32_t nLength, const void* pData) {
  if (pszPath == nullptr || pData == nullptr)
    return false;
  // A negative length returns false, and zero returns true without touching the file.
  if (nLength <= 0)
    return nLength == 0;
  const std::string sPath = Kiv_ResolveFilePath(pszPath, true);
  return plat::WriteFileAtomically(sPath,
                                   std::string_view(static_cast<const char*>(pData), static_cast<size_t>(nLength)));
}

bool FileExists(const char* pszPath) {
  if (pszPath == nullptr || *pszPath == '\0')
    return false;
  struct stat st;
  // Resolving with bForCreate false finds files whose names differ only in case.
  return ::stat(Kiv_ResolveFilePath(pszPath, false).c_str(), &st) == 0;
}

bool FileExists(const CKivString& sPath) {
  CKivString sCopy(sPath);  // the cached copy must not disturb the caller's string
  const char* pszPath = sCopy.GetUtf8(nullptr, nullptr, false);
  return FileExists(pszPath);
}
