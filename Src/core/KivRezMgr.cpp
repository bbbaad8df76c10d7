// Opening archives: the whole-archive check, merging into the tree, folder archives, and closing.
#include "Src/core/KivRezMgr.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "Src/core/KivLog.h"
#include "platform/os/Clock.h"
#include "platform/os/FileLookup.h"
#include "platform/os/Resources.h"

// Opens resource archives into one merged directory tree in two phases. First, CStagedArchive
// reads every directory block reachable from the header's root and checks positions, sizes, depth,
// repeats and item ranges against the archive's real size. Only when all of it passes does
// ApplyBlock walk the same staged bytes to add directories and items. A primary open creates the
// root and takes the header fields; an overlay merges over the tree, where MakeRoomForItem retires
// an earlier item of the same name and type so the overlay's item wins. Folders are mounted the
// same way from a sorted disk listing, and CloseAll tears down retired items, then the tree, then
// the back ends.
constinit CKivRezMgr g_RezMgr;

namespace {

constexpr const char* kRezResourceType = "REZFILE";
constexpr const char* kRezPreResourceName = "PRE";

// Divides the 100 ns count by 10000000 to get whole seconds, then subtracts
// plat::kEpochDelta1601Seconds. Results at or below that delta give 0, and results beyond uint32_t
// clamp to its maximum, so the 32-bit time fields never wrap.
uint32_t SecondsFromWallTime(uint64_t n100ns) {
  const uint64_t nSeconds = n100ns / 10000000ULL;
  if (nSeconds <= plat::kEpochDelta1601Seconds)
    return 0;
  const uint64_t nUnix = nSeconds - plat::kEpochDelta1601Seconds;
  return nUnix > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(nUnix);
}

uint32_t NowSeconds() {
  return SecondsFromWallTime(plat::GetWallTime100ns());
}

// Gives the file's last write time as seconds on the system clock. It is 0 when the time cannot be
// read or falls before the clock's epoch, and it is clamped to the uint32_t maximum.
uint32_t FileTimeSeconds(const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  const auto fileTime = entry.last_write_time(ec);
  if (ec)
    return 0;
  const auto nSeconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(fileTime).time_since_epoch())
          .count();
  if (nSeconds < 0)
    return 0;
  return nSeconds > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(nSeconds);
}

// ASCII-only upper-casing: bytes outside 'a'..'z', including non-ASCII bytes, pass through
// unchanged.
std::string UpperCase(std::string_view s) {
  std::string sOut(s);
  for (char& c : sOut) {
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
  }
  return sOut;
}

// The path with its names matched on disk ignoring case; the path itself (with "/" for "\") when nothing matches.
std::string ResolveDiskPath(const char* pszPath) {
  if (std::optional<std::string> found = plat::FindPathIgnoreCase(pszPath))
    return *found;
  return plat::NormalizeSeparators(pszPath);
}

// Errors such as a missing path are absorbed by the error_code overload and read as not a folder,
// so callers fall through to opening the path as a .rez file.
bool IsFolder(const std::string& sPath) {
  std::error_code ec;
  return std::filesystem::is_directory(sPath, ec);
}

}  // namespace

// Every directory block of one archive, read and checked before anything of it reaches the tree.
class CKivRezMgr::CStagedArchive {
public:
  CStagedArchive(CKivBaseRezFile* pFile, uint64_t nArchiveSize) : m_pFile(pFile), m_nArchiveSize(nArchiveSize) {}

  // Reads and checks the block at nPos and, as the tree reader will, the sub-directory blocks it names.
  bool Stage(uint32_t nPos, uint32_t nSize, int nDepth) {
    // An empty block is an empty directory, so its position is never recorded and two empty
    // directories at one position are not taken for a cycle. ApplyBlock also returns on size 0, so
    // it never asks GetBlock for such a position.
    if (nSize == 0)
      return true;
    // Depth is 0 at the root, so blocks down to depth kRezMaxDirDepth are accepted and one level
    // more fails.
    if (nDepth > kRezMaxDirDepth)
      return Fail("directories nested deeper than " + std::to_string(kRezMaxDirDepth));
    // The sum is done in 64 bits so that a position near the 32-bit limit plus a size cannot wrap
    // below the archive size: 0xFFFFFFF0 + 0x20 is 0x100000010, not 0x10.
    if (uint64_t(nPos) + nSize > m_nArchiveSize)
      return Fail("directory block at " + std::to_string(nPos) + " runs past the end");
    // The blocks of an intact archive neither repeat nor overlap, so together they fit in it: this bounds
    // the work of blocks that point into each other, and a block reached twice is refused as a cycle.
    m_nBlockBytes += nSize;
    if (m_nBlockBytes > m_nArchiveSize)
      return Fail("directory blocks add up to more than the archive");
    // The map is keyed on position alone, so a second block at a staged position is refused
    // whatever its size.
    auto [it, bNew] = m_Blocks.try_emplace(nPos);
    if (!bNew)
      return Fail("directory block at " + std::to_string(nPos) + " is reached twice");
    std::vector<uint8_t>& block = it->second;
    // The vector is sized first so ReadAt fills it in place. A short read leaves the entry in the
    // map, but the failure ends the whole open.
    block.resize(nSize);
    if (m_pFile->ReadAt(nPos, 0, nSize, block.data()) != nSize)
      return Fail("short read of the directory block at " + std::to_string(nPos));

    // The tree reader walks each named sub-directory once, with the last entry of that name.
    struct SubDir {
      uint32_t nPos;
      uint32_t nSize;
    };
    std::vector<SubDir> subDirs;
    // These views point into this block's bytes. They stay valid while the recursive Stage calls
    // below add blocks, because map nodes do not move and this vector is never resized again.
    std::unordered_map<std::string_view, size_t, KivRezNameHash, KivRezNameEqual> byName;
    CKivRezBlockReader reader(block.data(), block.size());
    KivRezEntry entry;
    CKivRezBlockReader::EResult eResult;
    while ((eResult = reader.Next(entry)) == CKivRezBlockReader::kEntry) {
      if (entry.m_bDir) {
        // A repeated name overwrites the earlier position in its original slot, so only the last
        // entry of each name is staged, matching what ApplyBlock will descend into.
        auto [itName, bNewName] = byName.try_emplace(entry.m_sName, subDirs.size());
        if (bNewName)
          subDirs.push_back({entry.m_nPos, entry.m_nSize});
        else
          subDirs[itName->second] = {entry.m_nPos, entry.m_nSize};
        continue;
      }
      // Items of size 0 are not range-checked, so their position may hold any value. Every other
      // item must end within the archive.
      if (entry.m_nSize != 0 && uint64_t(entry.m_nPos) + entry.m_nSize > m_nArchiveSize)
        return Fail("item \"" + std::string(entry.m_sName) + "\" runs past the end");
    }
    // The reader's offset within the block plus the block's position gives the archive offset that
    // the log line names.
    if (eResult == CKivRezBlockReader::kDamaged)
      return Fail("damaged entry at " + std::to_string(uint64_t(nPos) + reader.GetOffset()));
    // Sub-directories are staged only after their parent block has been read whole. A position of
    // 0 is skipped here, just as ApplyBlock descends only into non-zero block positions.
    for (const SubDir& sub : subDirs) {
      if (sub.nPos != 0 && !Stage(sub.nPos, sub.nSize, nDepth + 1))
        return false;
    }
    return true;
  }

  // at() throws for a position never staged. ApplyBlock asks only for non-zero-size blocks named
  // by the same last-of-name entries that Stage walked.
  const std::vector<uint8_t>& GetBlock(uint32_t nPos) const { return m_Blocks.at(nPos); }
  const std::string& GetError() const { return m_sError; }

private:
  bool Fail(std::string sError) {
    m_sError = std::move(sError);
    return false;
  }

  CKivBaseRezFile* m_pFile;
  uint64_t m_nArchiveSize;
  uint64_t m_nBlockBytes = 0;
  std::unordered_map<uint32_t, std::vector<uint8_t>> m_Blocks;  // node-based: block bytes never move
  std::string m_sError;
};

CKivRezMgr::~CKivRezMgr() {
  // Term closes everything and resets the header, so destroying g_RezMgr releases its back ends
  // and tree.
  Term();
}

bool CKivRezMgr::OnIoError() {
  // The base answer is never to retry; it is virtual, so a derived manager may answer otherwise.
  return false;
}

bool CKivRezMgr::Open(const char* pszPath) {
  if (pszPath == nullptr)
    return false;
  if (m_pRoot != nullptr) {
    g_Log.Printf("CKivRezMgr::Open : \"%s\" refused: an archive is already open\n", Kiv_EscapeLogText(pszPath).c_str());
    return false;
  }
  // The path is recorded before the open is tried, so after a failed open GetPath names the path
  // that failed.
  SetPath(pszPath);
  const std::string sDiskPath = ResolveDiskPath(pszPath);
  // A folder is opened through OpenFolder, which answers true whatever it finds. Anything else
  // must open as a file.
  if (IsFolder(sDiskPath))
    return OpenFolder(sDiskPath, kPrimary);
  auto pFile = std::make_unique<CKivRezFile>(this);
  if (!pFile->Open(sDiskPath.c_str(), true, false)) {
    g_Log.Printf("CKivRezMgr::Open : cannot open \"%s\"\n", Kiv_EscapeLogText(pszPath).c_str());
    return false;
  }
  return OpenArchive(std::move(pFile), kPrimary, pszPath);
}

bool CKivRezMgr::OpenMemory(const void* pImage, size_t nSize) {
  if (pImage == nullptr)
    return false;
  if (m_pRoot != nullptr) {
    g_Log.Printf("CKivRezMgr::OpenMemory : refused: an archive is already open\n");
    return false;
  }
  // Clears the path so that GetPath answers empty for an archive held in memory.
  SetPath(nullptr);
  auto pFile = std::make_unique<CKivRezFileMemory>(this);
  pFile->SetImage(pImage, nSize);
  return OpenArchive(std::move(pFile), kPrimary, "(memory)");
}

bool CKivRezMgr::OpenPreResource() {
  const auto data = plat::FindEmbeddedResource(kRezPreResourceName, kRezResourceType);
  // An absent or empty resource answers false without a log line.
  if (!data || data->empty())
    return false;
  return OpenMemory(data->data(), data->size());
}

bool CKivRezMgr::OpenOverlay(const char* pszPath) {
  if (pszPath == nullptr)
    return false;
  // An overlay needs a primary root to merge into, so it is refused before any file is opened.
  if (m_pRoot == nullptr) {
    g_Log.Printf("CKivRezMgr::OpenOverlay : \"%s\" refused: no primary archive is open\n",
                 Kiv_EscapeLogText(pszPath).c_str());
    return false;
  }
  SetPath(pszPath);
  const std::string sDiskPath = ResolveDiskPath(pszPath);
  if (IsFolder(sDiskPath))
    return OpenFolder(sDiskPath, kOverlay);
  auto pFile = std::make_unique<CKivRezFile>(this);
  if (!pFile->Open(sDiskPath.c_str(), true, false)) {
    g_Log.Printf("CKivRezMgr::OpenOverlay : cannot open \"%s\"\n", Kiv_EscapeLogText(pszPath).c_str());
    return false;
  }
  return OpenArchive(std::move(pFile), kOverlay, pszPath);
}

bool CKivRezMgr::OpenCheckedOverlay(const char* pszPath, const plat::FileIdentity& checked) {
  if (pszPath == nullptr)
    return false;
  if (m_pRoot == nullptr) {
    g_Log.Printf("CKivRezMgr::OpenOverlay : \"%s\" refused: no primary archive is open\n",
                 Kiv_EscapeLogText(pszPath).c_str());
    return false;
  }
  auto pFile = std::make_unique<CKivRezFile>(this);
  // Here the path is used as given: there is no case-insensitive lookup and no folder form.
  // SetPath runs only after OpenChecked succeeds, so a refused file leaves GetPath unchanged.
  if (!pFile->OpenChecked(pszPath, checked)) {
    g_Log.Printf(
        "CKivRezMgr::OpenOverlay : \"%s\" refused: it cannot be opened, or it is no longer the file that "
        "was checked\n",
        Kiv_EscapeLogText(pszPath).c_str());
    return false;
  }
  SetPath(pszPath);
  return OpenArchive(std::move(pFile), kOverlay, pszPath);
}

bool CKivRezMgr::OpenOverlayMemory(const void* pImage, size_t nSize) {
  if (pImage == nullptr)
    return false;
  if (m_pRoot == nullptr) {
    g_Log.Printf("CKivRezMgr::OpenOverlayMemory : refused: no primary archive is open\n");
    return false;
  }
  SetPath(nullptr);
  auto pFile = std::make_unique<CKivRezFileMemory>(this);
  pFile->SetImage(pImage, nSize);
  return OpenArchive(std::move(pFile), kOverlay, "(memory)");
}

bool CKivRezMgr::OpenFromResource(const char* pszName) {
  // A null or empty name is refused before the lookup. The found bytes open as an overlay, so a
  // primary must already be open.
  if (pszName == nullptr || *pszName == '\0')
    return false;
  const auto data = plat::FindEmbeddedResource(pszName, kRezResourceType);
  if (!data || data->empty())
    return false;
  return OpenOverlayMemory(data->data(), data->size());
}

// The header is parsed and every block staged before any manager state changes, so a refused
// archive leaves the tree, the header fields and the back ends as they were. Only after staging
// are header fields copied (primary) or maxima raised (overlay), the back end registered, and the
// root block applied.
bool CKivRezMgr::OpenArchive(std::unique_ptr<CKivBaseRezFile> pFile, EMode eMode, const char* pszLabel) {
  const char* pszWhat = eMode == kPrimary ? "archive" : "overlay";
  const uint64_t nArchiveSize = pFile->GetSize();
  uint8_t header[kRezHeaderSize];
  KivRezHeader fields;
  // Checking the size first keeps ReadAt from being asked for bytes the archive lacks. All three
  // failures log the same reason.
  if (nArchiveSize < kRezHeaderSize || pFile->ReadAt(0, 0, kRezHeaderSize, header) != kRezHeaderSize ||
      !Kiv_ParseRezHeader(header, kRezHeaderSize, fields)) {
    g_Log.Printf("CKivRezMgr : %s \"%s\" refused: shorter than its header\n", pszWhat,
                 Kiv_EscapeLogText(pszLabel).c_str());
    return false;
  }
  // Only the primary header is tested: overlays have been written with loose marker bytes.
  if (eMode == kPrimary && !fields.IsValid()) {
    g_Log.Printf("CKivRezMgr : archive \"%s\" refused: not a resource archive of version %u\n",
                 Kiv_EscapeLogText(pszLabel).c_str(), kRezVersion);
    return false;
  }
  // Staging reads through the back end while this function still owns it. On refusal, pFile is
  // destroyed on return.
  CStagedArchive staged(pFile.get(), nArchiveSize);
  if (!staged.Stage(fields.m_nRootPos, fields.m_nRootSize, 0)) {
    // The reason names the damaged item as the archive spells it.
    g_Log.Printf("CKivRezMgr : %s \"%s\" refused: %s\n", pszWhat, Kiv_EscapeLogText(pszLabel).c_str(),
                 Kiv_EscapeLogText(staged.GetError()).c_str());
    return false;
  }

  // The raw pointer is taken before the unique_ptr moves into m_RezFiles, so that items can refer
  // to the back end the manager now owns.
  CKivBaseRezFile* pRezFile = pFile.get();
  if (eMode == kPrimary) {
    m_nVersion = fields.m_nVersion;
    m_nRootPos = fields.m_nRootPos;
    m_nRootSize = fields.m_nRootSize;
    m_nRootTime = fields.m_nRootTime;
    m_nEndOfItems = fields.m_nEndOfItems;
    m_nArchiveTime = fields.m_nArchiveTime;
    m_nMaxKeys = fields.m_nMaxKeys;
    m_nMaxDirName = fields.m_nMaxDirName;
    m_nMaxItemName = fields.m_nMaxItemName;
    m_nMaxComment = fields.m_nMaxComment;
    m_bSorted = fields.m_bSorted;
    std::memcpy(m_szTitle, fields.m_szTitle, sizeof(m_szTitle));
    // The root has an empty name and no parent. Its block position and size come from the header.
    m_pRoot = new CKivRezDir("", nullptr, this);
    m_pRoot->m_nBlockPos = fields.m_nRootPos;
    m_pRoot->m_nBlockSize = fields.m_nRootSize;
    m_pRoot->m_nTime = fields.m_nRootTime;
  } else {
    // Merging voids any ordering the primary stated, so the sorted flag is cleared. An overlay's
    // maxima can only widen the manager's: 12 and 20 give 20.
    m_bSorted = false;
    RaiseMaxima(fields.m_nMaxKeys, fields.m_nMaxDirName, fields.m_nMaxItemName, fields.m_nMaxComment);
  }
  AddRezFile(std::move(pFile), eMode == kPrimary);
  m_bOpen = true;
  // The merge uses the staged bytes, so nothing is read from the file a second time and no check
  // remains that could fail part way through.
  ApplyBlock(m_pRoot, pRezFile, staged, fields.m_nRootPos, fields.m_nRootSize, eMode);
  return true;
}

// Merges one staged block into pDir. The block positions of pDir's existing sub-directories are
// zeroed first, so only those named by this block (last entry of a name wins) are descended into
// afterwards. Sub-directories known only from earlier archives keep their contents untouched.
void CKivRezMgr::ApplyBlock(CKivRezDir* pDir, CKivBaseRezFile* pFile, const CStagedArchive& staged, uint32_t nPos,
                            uint32_t nSize, EMode eMode) {
  if (nSize == 0)
    return;
  for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir())
    pSub->m_nBlockPos = 0;
  const std::vector<uint8_t>& block = staged.GetBlock(nPos);
  CKivRezBlockReader reader(block.data(), block.size());
  KivRezEntry entry;
  while (reader.Next(entry) == CKivRezBlockReader::kEntry) {
    if (entry.m_bDir) {
      if (CKivRezDir* pSub = pDir->FindSubDir(entry.m_sName)) {
        pSub->m_nBlockPos = entry.m_nPos;
        pSub->m_nBlockSize = entry.m_nSize;
        pSub->m_nTime = entry.m_nTime;
      } else {
        pDir->AddSubDir(entry.m_sName, entry.m_nPos, entry.m_nSize, entry.m_nTime);
      }
      continue;
    }
    CKivRezType* pType = pDir->FindOrAddType(entry.m_nType);
    // The item is skipped when MakeRoomForItem keeps the one already in the table.
    if (!MakeRoomForItem(pType, entry.m_sName, eMode))
      continue;
    AddItem(pType, entry.m_sName, pFile, entry.m_nPos, entry.m_nSize, entry.m_nTime);
  }
  for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir()) {
    if (pSub->m_nBlockPos != 0)
      ApplyBlock(pSub, pFile, staged, pSub->m_nBlockPos, pSub->m_nBlockSize, eMode);
  }
}

// In a primary, a second entry with the same name and type in one directory is dropped, so the
// first stays. In an overlay, any existing item, whether from an earlier archive or earlier in
// this one, is retired, so the last entry wins.
bool CKivRezMgr::MakeRoomForItem(CKivRezType* pType, std::string_view sName, EMode eMode) {
  CKivRezItem* pOld = pType->FindItem(sName);
  if (pOld == nullptr)
    return true;
  if (eMode == kPrimary)
    return false;  // the first entry of an archive wins
  RetireItem(pOld);
  return true;
}

CKivRezItem* CKivRezMgr::AddItem(CKivRezType* pType, std::string_view sName, CKivBaseRezFile* pFile, uint32_t nPos,
                                 uint32_t nSize, uint32_t nTime) {
  // Fills the new item from the entry, derives its kind from the type code, and adds its size to
  // the directory's running total, which RetireItem subtracts again.
  CKivRezItem* pItem = new CKivRezItem();
  pItem->SetHeapOwned(true);
  pItem->m_sName.assign(sName);
  pItem->m_nTypeCode = pType->GetTypeCode();
  pItem->m_pDir = pType->GetDir();
  pItem->m_pRezFile = pFile;
  pItem->m_nPos = nPos;
  pItem->m_nSize = nSize;
  pItem->m_nTime = nTime;
  pItem->m_nKind = GetTypeCodeKind(pItem->m_nTypeCode);
  pType->AddItem(pItem);
  pItem->m_pDir->m_nTotalSize += nSize;
  return pItem;
}

// The item leaves the directory total and its type table at once, so later lookups no longer find
// it. When only the tree's reference remains it is cut loose and released now; otherwise it waits
// in m_Retired for CloseAll to do the same.
void CKivRezMgr::RetireItem(CKivRezItem* pItem) {
  pItem->m_pDir->m_nTotalSize -= pItem->m_nSize;
  pItem->m_pType->RemoveItem(pItem);
  m_bSorted = false;
  if (pItem->GetRefCount() > 1) {
    // A holder has it: keep it readable until CloseAll takes its back end away.
    m_Retired.push_back(pItem);
    return;
  }
  pItem->Orphan();
  pItem->Release();
}

bool CKivRezMgr::OpenFolder(const std::string& sFolder, EMode eMode) {
  auto pFolder = std::make_unique<CKivRezFileDirectoryEmulation>(this, kRezOpenFileLimit);
  // The result of the back end's Open is not consulted. An unreadable or empty folder simply
  // mounts nothing, and the open still answers true.
  pFolder->Open(sFolder.c_str(), true, false);
  CKivRezFileDirectoryEmulation* pEmulation = pFolder.get();
  AddRezFile(std::move(pFolder), eMode == kPrimary);
  m_bOpen = true;
  if (eMode == kPrimary) {
    m_pRoot = new CKivRezDir("", nullptr, this);
    // A folder primary has no header, so its root is stamped with the current time.
    m_pRoot->m_nTime = NowSeconds();
  } else {
    m_bSorted = false;
  }
  MountFolder(sFolder, m_pRoot, pEmulation, eMode, 0);
  return true;
}

// Lists sFolder whole and sorts by file name, so the mount order does not follow the platform's
// listing order. A file NAME.EXT becomes item NAME under the type code of EXT, both upper-cased.
// Files differing only in case map to one item: "README.TXT" sorts before "readme.txt", so it
// stays in a primary and loses in an overlay.
void CKivRezMgr::MountFolder(const std::string& sFolder, CKivRezDir* pDir, CKivRezFileDirectoryEmulation* pFolder,
                             EMode eMode, int nDepth) {
  std::error_code ec;
  std::vector<std::filesystem::directory_entry> entries;
  for (std::filesystem::directory_iterator it(sFolder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(*it);
  // A listing that fails part way mounts what it found.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& entry : entries) {
    const std::string sFileName = entry.path().filename().string();
    // is_directory follows links, so a link to a folder still arrives here and is caught by the
    // is_symlink test.
    if (entry.is_directory(ec)) {
      // Links to folders could lead back up the tree; nesting is bounded as in archives.
      if (entry.is_symlink(ec) || nDepth >= kRezMaxDirDepth)
        continue;
      // An existing sub-directory of that upper-cased name, from an earlier archive or folder, is
      // reused so the files merge into it. A new one gets position and size 0, because its
      // contents come from disk.
      const std::string sName = UpperCase(sFileName);
      CKivRezDir* pSub = pDir->FindSubDir(sName);
      if (pSub == nullptr)
        pSub = pDir->AddSubDir(sName, 0, 0, NowSeconds());
      MountFolder(entry.path().string(), pSub, pFolder, eMode, nDepth + 1);
      continue;
    }
    if (!entry.is_regular_file(ec))
      continue;
    const uintmax_t nFileSize = entry.file_size(ec);
    // A failure of file_size is caught here through ec as well. Sizes above uint32_t cannot be
    // stored in an item.
    if (ec || nFileSize > std::numeric_limits<uint32_t>::max()) {
      g_Log.Printf("CKivRezMgr : \"%s\" skipped: too large for an archive item\n",
                   Kiv_EscapeLogText(entry.path().string()).c_str());
      continue;
    }
    // rfind takes the last dot, so "A.B.PNG" is item "A.B" of type PNG and ".cfg" gives an empty
    // item name. A name with no dot keeps its whole name under type code 0.
    const size_t nDot = sFileName.rfind('.');
    const std::string sBase = UpperCase(std::string_view(sFileName).substr(0, nDot));
    const uint32_t nTypeCode =
        nDot == std::string::npos ? 0 : PackTypeCode(std::string_view(sFileName).substr(nDot + 1));
    CKivRezType* pType = pDir->FindOrAddType(nTypeCode);
    if (!MakeRoomForItem(pType, sBase, eMode))
      continue;
    CKivRezFileSingleFile* pFile = pFolder->AddFile(entry.path().string());
    // Folder items are read from offset 0 of their own single-file back end, so their position is
    // 0.
    AddItem(pType, sBase, pFile, 0, uint32_t(nFileSize), FileTimeSeconds(entry));
  }
}

void CKivRezMgr::AddRezFile(std::unique_ptr<CKivBaseRezFile> pFile, bool bCurrent) {
  // Only a primary becomes the current back end. Inserting at the front keeps m_RezFiles most
  // recent first.
  if (bCurrent)
    m_pCurrent = pFile.get();
  m_RezFiles.insert(m_RezFiles.begin(), std::move(pFile));
}

void CKivRezMgr::RaiseMaxima(uint32_t nKeys, uint32_t nDirName, uint32_t nItemName, uint32_t nComment) {
  m_nMaxKeys = std::max(m_nMaxKeys, nKeys);
  m_nMaxDirName = std::max(m_nMaxDirName, nDirName);
  m_nMaxItemName = std::max(m_nMaxItemName, nItemName);
  m_nMaxComment = std::max(m_nMaxComment, nComment);
}

void CKivRezMgr::CloseAll() {
  // Items first, while their directories can still name their paths; then the back ends they read from.
  for (CKivRezItem* pItem : m_Retired) {
    pItem->Orphan();
    pItem->Release();
  }
  m_Retired.clear();
  // The index is emptied before the tree is deleted.
  m_ItemIndex.Clear();
  delete m_pRoot;
  m_pRoot = nullptr;
  if (m_pCurrent != nullptr)
    m_pCurrent->Close();
  for (auto& pFile : m_RezFiles)
    pFile->Close();
  m_RezFiles.clear();
  m_pCurrent = nullptr;
  // Header fields are left as they were; Term resets them.
  SetPath(nullptr);
  m_bOpen = false;
}

// Copies the text into a heap buffer owned by m_pszPath. Null or empty leaves no path, which
// GetPath reads as empty.
void CKivRezMgr::SetPath(const char* pszPath) {
  m_pszPath.reset();
  if (pszPath == nullptr || *pszPath == '\0')
    return;
  const size_t nLen = std::strlen(pszPath);
  m_pszPath.reset(new char[nLen + 1]);
  std::memcpy(m_pszPath.get(), pszPath, nLen + 1);
}

void CKivRezMgr::Term() {
  CloseAll();
  ResetHeader();
}

void CKivRezMgr::ResetHeader() {
  // Restores the member initialisers' values, with the title emptied through its first byte, so a
  // following Open starts as on a fresh manager.
  m_nVersion = kRezVersion;
  m_nRootPos = m_nRootSize = m_nRootTime = m_nEndOfItems = m_nArchiveTime = 0;
  m_nMaxKeys = m_nMaxDirName = m_nMaxItemName = m_nMaxComment = 0;
  m_bSorted = true;
  m_szTitle[0] = '\0';
  m_bOpen = false;
}
