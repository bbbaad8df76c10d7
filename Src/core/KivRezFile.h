// Back ends that read archive bytes: a .rez file, an archive image in memory, and a folder tree of loose files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/FileIdentity.h"

class CKivRezMgr;

// Reads (and for files, writes) bytes at position + offset of one archive.
class CKivBaseRezFile {
public:
  explicit CKivBaseRezFile(CKivRezMgr* pMgr) : m_pMgr(pMgr) {}
  virtual ~CKivBaseRezFile();
  CKivBaseRezFile(const CKivBaseRezFile&) = delete;
  CKivBaseRezFile& operator=(const CKivBaseRezFile&) = delete;

  // Answers the number of bytes read, 0 on failure; never reads outside the archive.
  virtual uint32_t ReadAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, void* pBuffer) = 0;
  virtual uint32_t WriteAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, const void* pData) = 0;
  virtual bool Open(const char* pszPath, bool bReadOnly, bool bCreate) = 0;
  virtual void Close() = 0;
  virtual bool Flush() = 0;
  // Reopens a stream that lost its position; false when that fails.
  virtual bool Revalidate() = 0;
  // The archive's size in bytes, against which every position is checked before use (0 when unknown).
  virtual uint64_t GetSize() = 0;

protected:
  // Asks the manager whether to retry a failed file operation.
  bool AskRetry();

  CKivRezMgr* m_pMgr;
};

// A .rez file read through a buffered stream that seeks only when its remembered position differs.
class CKivRezFile : public CKivBaseRezFile {
public:
  using CKivBaseRezFile::CKivBaseRezFile;
  ~CKivRezFile() override;

  uint32_t ReadAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, void* pBuffer) override;
  uint32_t WriteAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, const void* pData) override;
  // Read-only opens "rb"; create (not with read-only) "w+b"; else "r+b".
  bool Open(const char* pszPath, bool bReadOnly, bool bCreate) override;
  // Opens the file read-only only when it is the one of that identity.
  bool OpenChecked(const char* pszPath, const plat::FileIdentity& checked);
  void Close() override;
  bool Flush() override;
  bool Revalidate() override;
  uint64_t GetSize() override;

private:
  bool SeekTo(uint64_t nAt);

  std::FILE* m_pFile = nullptr;
  std::string m_sPath;
  const char* m_pszMode = "rb";
  int64_t m_nStreamPos = -1;  // -1 when unknown
};

// An archive image in memory, not owned; reads stay inside the image's size.
class CKivRezFileMemory : public CKivBaseRezFile {
public:
  using CKivBaseRezFile::CKivBaseRezFile;

  void SetImage(const void* pImage, size_t nSize) {
    m_pImage = static_cast<const uint8_t*>(pImage);
    m_nSize = pImage != nullptr ? nSize : 0;
  }

  uint32_t ReadAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, void* pBuffer) override;
  uint32_t WriteAt(uint32_t, uint32_t, uint32_t, const void*) override { return 0; }
  bool Open(const char*, bool, bool) override { return m_pImage != nullptr; }
  void Close() override { SetImage(nullptr, 0); }
  bool Flush() override { return true; }
  bool Revalidate() override { return m_pImage != nullptr; }
  uint64_t GetSize() override { return m_nSize; }

private:
  const uint8_t* m_pImage = nullptr;
  size_t m_nSize = 0;
};

class CKivRezFileDirectoryEmulation;

// One loose file of a folder archive, opened on first use and closed again when too many are open.
class CKivRezFileSingleFile : public CKivBaseRezFile {
public:
  CKivRezFileSingleFile(CKivRezMgr* pMgr, CKivRezFileDirectoryEmulation* pFolder, std::string sPath)
      : CKivBaseRezFile(pMgr), m_pFolder(pFolder), m_sPath(std::move(sPath)) {}
  ~CKivRezFileSingleFile() override;

  uint32_t ReadAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, void* pBuffer) override;
  uint32_t WriteAt(uint32_t nPos, uint32_t nOffset, uint32_t nCount, const void* pData) override;
  bool Open(const char* pszPath, bool bReadOnly, bool bCreate) override;
  void Close() override;
  bool Flush() override;
  bool Revalidate() override { return true; }
  uint64_t GetSize() override;

  bool IsOpen() const { return m_pFile != nullptr; }
  const std::string& GetPath() const { return m_sPath; }

private:
  bool EnsureOpen();

  CKivRezFileDirectoryEmulation* m_pFolder;
  std::string m_sPath;
  std::FILE* m_pFile = nullptr;
};

// A folder tree presented as an archive. It owns one loose-file back end per file and keeps at most
// m_nOpenLimit + 1 of them open, closing the earliest opened before another opens.
class CKivRezFileDirectoryEmulation : public CKivBaseRezFile {
public:
  CKivRezFileDirectoryEmulation(CKivRezMgr* pMgr, int nOpenLimit) : CKivBaseRezFile(pMgr), m_nOpenLimit(nOpenLimit) {}
  ~CKivRezFileDirectoryEmulation() override;

  // Items of a folder archive read through their own loose-file back ends.
  uint32_t ReadAt(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t WriteAt(uint32_t, uint32_t, uint32_t, const void*) override { return 0; }
  bool Open(const char* pszPath, bool bReadOnly, bool bCreate) override;
  // Closes every open loose file.
  void Close() override;
  bool Flush() override { return true; }
  bool Revalidate() override { return true; }
  uint64_t GetSize() override { return 0; }

  // A new loose-file back end for the file at sPath, owned by this folder.
  CKivRezFileSingleFile* AddFile(std::string sPath);
  bool IsReadOnly() const { return m_bReadOnly; }
  int GetOpenCount() const { return int(m_Open.size()); }

private:
  friend class CKivRezFileSingleFile;
  void NoteOpening(CKivRezFileSingleFile* pFile);
  void NoteClosed(CKivRezFileSingleFile* pFile);

  int m_nOpenLimit;
  bool m_bReadOnly = true;
  bool m_bCreate = false;
  std::vector<std::unique_ptr<CKivRezFileSingleFile>> m_Files;
  std::vector<CKivRezFileSingleFile*> m_Open;  // earliest opened first
};
