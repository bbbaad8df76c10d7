// The resource-archive manager (g_RezMgr): opens a primary archive and overlays, and holds the merged tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivObject.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFile.h"
#include "Src/core/KivRezFormat.h"
#include "platform/os/FileIdentity.h"

// Limit of loose files a folder archive keeps open beyond which the earliest is closed.
inline constexpr int kRezOpenFileLimit = 3;
// Directories nest at most this deep, in an archive or a folder; deeper ones are refused as damage.
inline constexpr int kRezMaxDirDepth = 128;

// Archives are outside bytes (downloaded updates overlay the game's own), so every open checks the whole
// archive first: header fields, block positions and sizes, names, key counts and item ranges against the
// archive's real size, and no directory block reached twice (that refuses cycles). A damaged archive is
// refused with a log line and the tree stays exactly as it was.
//
// Items are reference counted. The tree holds one reference; a holder (a texture source, say) takes its
// own. An item that an overlay replaces leaves the tree but stays readable until CloseAll, and at CloseAll
// every item still held is cut loose from its back end (later reads give nothing, cached bytes stay)
// instead of being freed under the holder. The game opens every overlay at start-up before anything
// looks items up, so in practice no holder ever sees a replaced item.
class CKivRezMgr : public CKivObject {
public:
  constexpr CKivRezMgr() = default;
  ~CKivRezMgr() override;
  CKivRezMgr(const CKivRezMgr&) = delete;
  CKivRezMgr& operator=(const CKivRezMgr&) = delete;

  // Asked after a failed file operation whether to try again; the engine never retries.
  virtual bool OnIoError();

  // The primary archive: a folder becomes a folder archive, anything else is read as a .rez file. Names
  // on disk are matched ignoring case, with "\" read as a separator. Refused while an archive is open.
  bool Open(const char* pszPath);
  // The primary archive from an image in memory (not copied; it must outlive the manager's use of it).
  bool OpenMemory(const void* pImage, size_t nSize);
  // The primary archive from the embedded resource "PRE" of type "REZFILE".
  bool OpenPreResource();
  // A folder or .rez file read over the open archives: its items replace those with the same directory,
  // name and type code. Refused before a primary archive is open.
  bool OpenOverlay(const char* pszPath);
  // An overlay from exactly the file at pszPath (its name is not matched ignoring case), refused with a log line
  // unless the file opened is still the one whose bytes were checked (plat::Sha256HexOfFile's identity): an
  // archive checked against a digest is mounted only with the bytes that were digested.
  bool OpenCheckedOverlay(const char* pszPath, const plat::FileIdentity& checked);
  bool OpenOverlayMemory(const void* pImage, size_t nSize);
  // An overlay from the embedded resource of that name and type "REZFILE".
  bool OpenFromResource(const char* pszName);
  // Closes every back end and deletes the tree.
  void CloseAll();
  // CloseAll, then the header fields back to their start values.
  void Term();

  CKivRezDir* GetRootDir() const { return m_pRoot; }
  bool IsOpen() const { return m_bOpen; }
  // The path of the last opened archive; empty for one in memory.
  const char* GetPath() const { return m_pszPath != nullptr ? m_pszPath.get() : ""; }
  const char* GetTitle() const { return m_szTitle; }
  uint32_t GetVersion() const { return m_nVersion; }
  uint32_t GetRootPos() const { return m_nRootPos; }
  uint32_t GetRootSize() const { return m_nRootSize; }
  uint32_t GetRootTime() const { return m_nRootTime; }
  uint32_t GetEndOfItems() const { return m_nEndOfItems; }
  uint32_t GetArchiveTime() const { return m_nArchiveTime; }
  uint32_t GetMaxKeys() const { return m_nMaxKeys; }
  uint32_t GetMaxDirName() const { return m_nMaxDirName; }
  uint32_t GetMaxItemName() const { return m_nMaxItemName; }
  uint32_t GetMaxComment() const { return m_nMaxComment; }
  bool IsSorted() const { return m_bSorted; }
  int GetBackEndCount() const { return int(m_RezFiles.size()); }
  CKivBaseRezFile* GetCurrentRezFile() const { return m_pCurrent; }

private:
  friend class CKivRezDir;
  friend class CKivRezType;
  enum EMode { kPrimary, kOverlay };
  class CStagedArchive;

  bool OpenArchive(std::unique_ptr<CKivBaseRezFile> pFile, EMode eMode, const char* pszLabel);
  bool OpenFolder(const std::string& sFolder, EMode eMode);
  void ApplyBlock(CKivRezDir* pDir, CKivBaseRezFile* pFile, const CStagedArchive& staged, uint32_t nPos, uint32_t nSize,
                  EMode eMode);
  void MountFolder(const std::string& sFolder, CKivRezDir* pDir, CKivRezFileDirectoryEmulation* pFolder, EMode eMode,
                   int nDepth);
  // Takes an item of that name out of the type table (overlay) or says to keep it (primary).
  bool MakeRoomForItem(CKivRezType* pType, std::string_view sName, EMode eMode);
  CKivRezItem* AddItem(CKivRezType* pType, std::string_view sName, CKivBaseRezFile* pFile, uint32_t nPos,
                       uint32_t nSize, uint32_t nTime);
  void RetireItem(CKivRezItem* pItem);
  void AddRezFile(std::unique_ptr<CKivBaseRezFile> pFile, bool bCurrent);
  void RaiseMaxima(uint32_t nKeys, uint32_t nDirName, uint32_t nItemName, uint32_t nComment);
  void ResetHeader();
  void SetPath(const char* pszPath);

  std::vector<std::unique_ptr<CKivBaseRezFile>> m_RezFiles;  // most recent first
  CKivBaseRezFile* m_pCurrent = nullptr;
  CKivRezDir* m_pRoot = nullptr;
  CKivRezItemIndex m_ItemIndex;         // every item in the tree
  std::vector<CKivRezItem*> m_Retired;  // replaced by an overlay; one reference each until CloseAll

  uint32_t m_nVersion = kRezVersion;
  uint32_t m_nRootPos = 0;
  uint32_t m_nRootSize = 0;
  uint32_t m_nRootTime = 0;
  uint32_t m_nEndOfItems = 0;
  uint32_t m_nArchiveTime = 0;
  uint32_t m_nMaxKeys = 0;
  uint32_t m_nMaxDirName = 0;
  uint32_t m_nMaxItemName = 0;
  uint32_t m_nMaxComment = 0;
  bool m_bSorted = true;
  char m_szTitle[kRezTitleSize + 1] = {};
  std::unique_ptr<char[]> m_pszPath;  // not a std::string, so that g_RezMgr is constant-initialised
  bool m_bOpen = false;
};

// The program's archive manager.
extern CKivRezMgr g_RezMgr;
