// Archive writer, folder packer and archive lister.
#include "tools/rezpack/RezWriter.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>

#include "Src/core/KivLog.h"
#include "Src/core/KivRezFormat.h"
#include "platform/os/FileIo.h"

namespace rezpack {

namespace {

// Appends exactly four bytes, low byte first, using Kiv_WriteLE32.
void AppendLE32(std::string& s, uint32_t n) {
  uint8_t bytes[4];
  Kiv_WriteLE32(bytes, n);
  s.append(reinterpret_cast<const char*>(bytes), 4);
}

// Cuts the text to nWidth and then pads it with spaces, so the field is always nWidth bytes long:
// "ABC" at width 5 becomes "ABC  ".
void AppendPadded(std::string& s, std::string_view sText, size_t nWidth) {
  sText = sText.substr(0, nWidth);
  s.append(sText);
  s.append(nWidth - sText.size(), ' ');
}

// Only ASCII a to z change; every other byte, including non-ASCII bytes, passes through as it is.
std::string ToUpper(std::string_view s) {
  std::string sOut(s);
  for (char& c : sOut) {
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
  }
  return sOut;
}

// An empty name is rejected, and each byte must pass IsRezNameChar.
bool IsValidName(std::string_view sName) {
  return !sName.empty() && std::all_of(sName.begin(), sName.end(), [](char c) { return IsRezNameChar(c); });
}

// Names compare ignoring case inside an archive, so the writer keys them the same way.
struct NoCaseLess {
  // Compares upper-cased copies, so "abc" and "ABC" are equal keys and a map holds only the first
  // one added.
  bool operator()(const std::string& a, const std::string& b) const { return ToUpper(a) < ToUpper(b); }
};

}  // namespace

// Byte order: CRLF, padded text line, CRLF, padded title, CRLF, end-of-text mark, ten LE32 fields,
// then the sorted byte. With both widths at 60 this is 2+60+2+60+2+1+40+1 = 168 bytes, which Build
// relies on when it places data at kRezHeaderSize.
std::string MakeRezHeader(const RezHeaderFields& fields) {
  std::string s;
  s.reserve(kRezHeaderSize);
  s += "\r\n";
  AppendPadded(s, fields.sTextLine, kRezTextLineSize);
  s += "\r\n";
  AppendPadded(s, fields.sTitle, kRezTitleSize);
  s += "\r\n";
  s += char(kRezEndOfTextMark);
  // The order of this list is the order of the fields on disk; reordering it moves fields in the
  // header.
  for (uint32_t n : {fields.nVersion, fields.nRootPos, fields.nRootSize, fields.nRootTime, fields.nEndOfItems,
                     fields.nArchiveTime, fields.nMaxKeys, fields.nMaxDirName, fields.nMaxItemName, fields.nMaxComment})
    AppendLE32(s, n);
  s += char(fields.nSorted);
  return s;
}

// The entry is four LE32 values (16 bytes) followed by the name and a terminating NUL.
void AppendRezDirEntry(std::string& sBlock, uint32_t nPos, uint32_t nSize, uint32_t nTime, std::string_view sName) {
  AppendLE32(sBlock, kRezEntryKindDir);
  AppendLE32(sBlock, nPos);
  AppendLE32(sBlock, nSize);
  AppendLE32(sBlock, nTime);
  sBlock.append(sName);
  sBlock += '\0';
}

// The entry is seven LE32 values (28 bytes), then the name and comment, each NUL-terminated, then
// four bytes per key. The key count comes before the strings.
void AppendRezItemEntry(std::string& sBlock, uint32_t nPos, uint32_t nSize, uint32_t nTime, uint32_t nId,
                        uint32_t nType, std::string_view sName, std::string_view sComment,
                        const std::vector<uint32_t>& keys) {
  AppendLE32(sBlock, kRezEntryKindItem);
  AppendLE32(sBlock, nPos);
  AppendLE32(sBlock, nSize);
  AppendLE32(sBlock, nTime);
  AppendLE32(sBlock, nId);
  AppendLE32(sBlock, nType);
  AppendLE32(sBlock, uint32_t(keys.size()));
  sBlock.append(sName);
  sBlock += '\0';
  sBlock.append(sComment);
  sBlock += '\0';
  for (uint32_t nKey : keys)
    AppendLE32(sBlock, nKey);
}

// Does nothing when the four bytes would not lie wholly inside sBytes.
void PatchLE32(std::string& sBytes, size_t nOffset, uint32_t nValue) {
  if (nOffset + 4 <= sBytes.size())
    Kiv_WriteLE32(reinterpret_cast<uint8_t*>(sBytes.data() + nOffset), nValue);
}

// nPos stays 0 until Build assigns the item's data offset in the archive.
struct CRezWriter::Item {
  std::string sName;
  uint32_t nType = 0;
  std::string data;
  uint32_t nTime = 0;
  std::string sComment;
  std::vector<uint32_t> keys;
  uint32_t nPos = 0;
};

// nBlockPos and nBlockSize are set by Build when this block is laid out, which happens before the
// parent's entry for it is written.
struct CRezWriter::Dir {
  std::string sName;
  uint32_t nTime = 0;
  std::map<std::string, std::unique_ptr<Dir>, NoCaseLess> subDirs;
  // Keyed by type then name, so a block lists each type's items together in name order.
  std::map<std::pair<uint32_t, std::string>, Item> items;
  uint32_t nBlockPos = 0;
  uint32_t nBlockSize = 0;
};

// The root always exists, has an empty name, and gets no entry of its own; the header points to
// its block.
CRezWriter::CRezWriter() : m_pRoot(std::make_unique<Dir>()) {}
CRezWriter::~CRezWriter() = default;

// Records the message and returns false, so callers can write return Fail(...).
bool CRezWriter::Fail(std::string sMessage) {
  m_sError = std::move(sMessage);
  return false;
}

// Walks the path one name at a time, treating runs of "/" and "\" as one separator. With pLeaf,
// the last name is handed back as the leaf and its parent is returned: "A//B/C.DAT" creates A and
// B, returns B, and sets the leaf to "C.DAT". A new directory takes nTime, while an existing one
// keeps its first stamp. When a name is invalid, the directories made before it remain.
CRezWriter::Dir* CRezWriter::FindOrAddDir(std::string_view sPath, uint32_t nTime, std::string_view* pLeaf) {
  Dir* pDir = m_pRoot.get();
  size_t nPos = 0;
  while (true) {
    while (nPos < sPath.size() && (sPath[nPos] == '/' || sPath[nPos] == '\\'))
      ++nPos;
    size_t nEnd = sPath.find_first_of("/\\", nPos);
    if (nEnd == std::string_view::npos)
      nEnd = sPath.size();
    const std::string_view sName = sPath.substr(nPos, nEnd - nPos);
    const bool bLast = sPath.find_first_not_of("/\\", nEnd) == std::string_view::npos;
    if (bLast && pLeaf != nullptr) {
      *pLeaf = sName;
      return pDir;
    }
    if (sName.empty())
      return pDir;  // a bare directory path ending in separators
    if (!IsValidName(sName)) {
      Fail("invalid directory name \"" + std::string(sName) + "\" in \"" + std::string(sPath) + "\"");
      return nullptr;
    }
    // With upper case switched off, NoCaseLess still merges case variants, so the first spelling
    // added is kept.
    const std::string sKey = m_bUpperCase ? ToUpper(sName) : std::string(sName);
    auto it = pDir->subDirs.find(sKey);
    if (it == pDir->subDirs.end()) {
      auto pNew = std::make_unique<Dir>();
      pNew->sName = sKey;
      pNew->nTime = nTime;
      it = pDir->subDirs.emplace(sKey, std::move(pNew)).first;
    }
    pDir = it->second.get();
    if (bLast)
      return pDir;
    nPos = nEnd;
  }
}

// Clearing the error first means GetError only reports this call.
bool CRezWriter::AddDir(std::string_view sPath, uint32_t nTime) {
  m_sError.clear();
  return FindOrAddDir(sPath, nTime, nullptr) != nullptr;
}

bool CRezWriter::AddItem(std::string_view sPath, std::string_view data, uint32_t nTime, std::string_view sComment,
                         std::vector<uint32_t> keys) {
  m_sError.clear();
  std::string_view sLeaf;
  Dir* pDir = FindOrAddDir(sPath, nTime, &sLeaf);
  if (pDir == nullptr)
    return false;
  // The split is at the last dot: "MAP.DAT" gives base "MAP" and type "DAT", and "README" gives an
  // empty type.
  const size_t nDot = sLeaf.rfind('.');
  const std::string_view sBase = nDot == std::string_view::npos ? sLeaf : sLeaf.substr(0, nDot);
  const std::string_view sExt = nDot == std::string_view::npos ? std::string_view() : sLeaf.substr(nDot + 1);
  if (!IsValidName(sBase))
    return Fail("invalid item name \"" + std::string(sLeaf) + "\" in \"" + std::string(sPath) + "\"");
  // "X.ABCDE" fails because the extension has five letters.
  if (sExt.size() > 4 || !std::all_of(sExt.begin(), sExt.end(), [](char c) { return IsRezNameChar(c) && c != '.'; }))
    return Fail("extension of \"" + std::string(sLeaf) + "\" is not a type code of up to four letters");
  // The comment is stored NUL-terminated in its entry, so an inner NUL would cut it short.
  if (sComment.find('\0') != std::string_view::npos)
    return Fail("comment of \"" + std::string(sPath) + "\" holds a NUL byte");

  Item item;
  item.sName = m_bUpperCase ? ToUpper(sBase) : std::string(sBase);
  item.nType = PackTypeCode(sExt);
  item.data.assign(data);
  item.nTime = nTime;
  item.sComment.assign(sComment);
  item.keys = std::move(keys);
  // The duplicate check uses the upper-cased name whatever m_bUpperCase is, so "a.dat" and "A.DAT"
  // collide. "MAP.DAT" and "MAP.BIN" can both be added because their types differ.
  auto key = std::make_pair(item.nType, ToUpper(item.sName));
  if (pDir->items.count(key) != 0)
    return Fail("item \"" + std::string(sPath) + "\" is already in the archive");
  pDir->items.emplace(std::move(key), std::move(item));
  // Only successful adds are counted; a failed add may still have created its directories.
  ++m_nItemCount;
  return true;
}

bool CRezWriter::Build(std::string& sOut) {
  m_sError.clear();
  sOut.clear();
  constexpr uint64_t kMaxArchiveSize = std::numeric_limits<uint32_t>::max();
  RezHeaderFields fields;
  fields.sTitle = m_sTitle;
  fields.nRootTime = m_nTime;
  fields.nArchiveTime = m_nTime;

  // Item data, depth first.
  std::string sData;
  // nEnd is 64-bit so the size checks below cannot wrap around.
  uint64_t nEnd = kRezHeaderSize;
  // Subdirectories are pushed in reverse, so the stack pops them in name order and the data is
  // laid out in pre-order.
  std::vector<Dir*> stack{m_pRoot.get()};
  std::vector<Dir*> order;  // pre-order; walked backwards it puts every child before its parent
  while (!stack.empty()) {
    Dir* pDir = stack.back();
    stack.pop_back();
    order.push_back(pDir);
    for (auto& [key, item] : pDir->items) {
      if (nEnd + item.data.size() > kMaxArchiveSize)
        return Fail("archive would pass 4 GiB");
      item.nPos = uint32_t(nEnd);
      nEnd += item.data.size();
      sData += item.data;
      fields.nMaxKeys = std::max<uint32_t>(fields.nMaxKeys, uint32_t(item.keys.size()));
      // Item and directory name maxima include the terminating NUL; the comment maximum does not.
      fields.nMaxItemName = std::max<uint32_t>(fields.nMaxItemName, uint32_t(item.sName.size() + 1));
      fields.nMaxComment = std::max<uint32_t>(fields.nMaxComment, uint32_t(item.sComment.size()));
    }
    for (auto it = pDir->subDirs.rbegin(); it != pDir->subDirs.rend(); ++it) {
      stack.push_back(it->second.get());
      fields.nMaxDirName = std::max<uint32_t>(fields.nMaxDirName, uint32_t(it->second->sName.size() + 1));
    }
  }
  fields.nEndOfItems = uint32_t(nEnd);

  // Directory blocks, children first, root last.
  std::string sBlocks;
  // In pre-order every child comes after its parent, so walking it backwards writes each child's
  // block first. The child's nBlockPos and nBlockSize are then ready when the parent's entry for
  // it is appended.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Dir* pDir = *it;
    std::string sBlock;
    for (auto& [name, pSub] : pDir->subDirs)
      AppendRezDirEntry(sBlock, pSub->nBlockPos, pSub->nBlockSize, pSub->nTime, pSub->sName);
    // Ids restart at kRezFirstItemId in each directory and follow the items' map order, type first
    // and then name.
    uint32_t nId = kRezFirstItemId;
    for (auto& [key, item] : pDir->items)
      AppendRezItemEntry(sBlock, item.nPos, uint32_t(item.data.size()), item.nTime, nId++, item.nType, item.sName,
                         item.sComment, item.keys);
    if (nEnd + sBlock.size() > kMaxArchiveSize)
      return Fail("archive would pass 4 GiB");
    pDir->nBlockPos = uint32_t(nEnd);
    pDir->nBlockSize = uint32_t(sBlock.size());
    nEnd += sBlock.size();
    sBlocks += sBlock;
  }
  // The root is last in the reversed order, so its block is the final one in the archive.
  fields.nRootPos = m_pRoot->nBlockPos;
  fields.nRootSize = m_pRoot->nBlockSize;

  sOut.reserve(size_t(nEnd));
  // The header is made only now because it needs the root block and the maxima from both passes.
  // The layout is header, item data, then directory blocks.
  sOut = MakeRezHeader(fields);
  sOut += sData;
  sOut += sBlocks;
  return true;
}

bool CRezWriter::WriteToFile(const std::string& sPath) {
  std::string sBytes;
  if (!Build(sBytes))
    return false;
  // An error from create_directories is not reported by itself; the write below then fails and
  // reports the path.
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(sPath).parent_path();
  if (!parent.empty())
    std::filesystem::create_directories(parent, ec);
  if (!plat::WriteFileAtomically(sPath, sBytes))
    return Fail("cannot write \"" + sPath + "\"");
  return true;
}

namespace {

// Returns 0 when the time cannot be read or falls before 1970, and clamps times past the 32-bit
// range to the largest value.
uint32_t FileTimeSeconds(const std::filesystem::path& path) {
  std::error_code ec;
  const auto fileTime = std::filesystem::last_write_time(path, ec);
  if (ec)
    return 0;
  const auto sysTime = std::chrono::file_clock::to_sys(fileTime);
  const auto nSeconds = std::chrono::duration_cast<std::chrono::seconds>(sysTime.time_since_epoch()).count();
  if (nSeconds < 0)
    return 0;
  return nSeconds > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(nSeconds);
}

// All entries are read before any is added, so a failed listing adds nothing from this folder.
// Sorting by filename fixes which spelling of case-colliding names is kept and which one raises
// the duplicate error.
bool PackFolderInto(const std::filesystem::path& folder, const std::string& sPrefix, CRezWriter& writer,
                    std::string& sError, const uint32_t* pFixedTime) {
  const auto TimeOf = [pFixedTime](const std::filesystem::path& path) {
    return pFixedTime != nullptr ? *pFixedTime : FileTimeSeconds(path);
  };
  std::error_code ec;
  std::vector<std::filesystem::directory_entry> entries;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(*it);
  if (ec) {
    sError = "cannot read folder \"" + folder.string() + "\": " + ec.message();
    return false;
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& entry : entries) {
    const std::string sName = entry.path().filename().string();
    if (sName.empty() || sName[0] == '.')
      continue;
    const std::string sPath = sPrefix.empty() ? sName : sPrefix + "/" + sName;
    // is_directory follows links, so links to folders are caught here and skipped. An error from
    // either check counts as false.
    if (entry.is_directory(ec)) {
      if (entry.is_symlink(ec))
        continue;  // a link back up the tree would never end
      // The directory is added before its contents, so empty folders still appear in the archive.
      if (!writer.AddDir(sPath, TimeOf(entry.path()))) {
        sError = writer.GetError();
        return false;
      }
      if (!PackFolderInto(entry.path(), sPath, writer, sError, pFixedTime))
        return false;
      continue;
    }
    // Sockets, devices and other non-regular entries are skipped; is_regular_file also follows
    // links to files.
    if (!entry.is_regular_file(ec))
      continue;
    std::string sData;
    if (plat::ReadWholeFile(entry.path().string(), std::numeric_limits<uint32_t>::max(), sData) !=
        plat::ReadResult::Ok) {
      sError = "cannot read \"" + entry.path().string() + "\"";
      return false;
    }
    if (!writer.AddItem(sPath, sData, TimeOf(entry.path()))) {
      sError = writer.GetError();
      return false;
    }
  }
  return true;
}

// visited holds the positions of the blocks already listed, so a block that points back into the
// tree is reported instead of being listed again.
struct ListState {
  std::string_view archive;
  std::set<uint32_t> visited;
  std::string* pOut;
};

constexpr int kMaxListDepth = 64;

// A zero-size block is an empty directory and lists nothing, even when it shares a position with
// another block. Deeper than kMaxListDepth, or at a position already visited, listing stops.
bool ListBlock(ListState& state, uint32_t nPos, uint32_t nSize, int nDepth) {
  std::string& sOut = *state.pOut;
  const std::string sIndent(size_t(nDepth) * 2, ' ');
  if (nSize == 0)
    return true;
  if (nDepth > kMaxListDepth || !state.visited.insert(nPos).second) {
    sOut += sIndent + "!! directory block at " + std::to_string(nPos) + " is reached twice\n";
    return false;
  }
  // The sum is widened to 64 bits so that a large nPos cannot wrap around and pass the check.
  if (uint64_t(nPos) + nSize > state.archive.size()) {
    sOut += sIndent + "!! directory block at " + std::to_string(nPos) + " runs past the end\n";
    return false;
  }
  CKivRezBlockReader reader(reinterpret_cast<const uint8_t*>(state.archive.data()) + nPos, nSize);
  KivRezEntry entry;
  CKivRezBlockReader::EResult eResult;
  while ((eResult = reader.Next(entry)) == CKivRezBlockReader::kEntry) {
    if (entry.m_bDir) {
      sOut += sIndent + Kiv_EscapeLogText(entry.m_sName) + "/\n";
      // A failure anywhere below ends the whole listing, with false passed up to ListArchive.
      if (!ListBlock(state, entry.m_nPos, entry.m_nSize, nDepth + 1))
        return false;
      continue;
    }
    // The five bytes hold four type letters plus a NUL; the dot is omitted when the code unpacks
    // to nothing.
    char szType[5];
    UnpackTypeCode(entry.m_nType, szType);
    // The four bytes of a type code are the archive's own too, whatever letters a packer would have put there.
    sOut += sIndent + Kiv_EscapeLogText(entry.m_sName) + (szType[0] != '\0' ? "." : "") + Kiv_EscapeLogText(szType) +
            "  " + std::to_string(entry.m_nSize) + " bytes";
    if (!entry.m_sComment.empty())
      sOut += "  \"" + Kiv_EscapeLogText(entry.m_sComment) + "\"";
    // Data that runs past the end is marked on its line, but the listing continues and can still
    // return true.
    if (uint64_t(entry.m_nPos) + entry.m_nSize > state.archive.size())
      sOut += "  !! data runs past the end";
    sOut += "\n";
  }
  // The reported position is absolute: the block start plus the reader's offset within the block.
  if (eResult == CKivRezBlockReader::kDamaged) {
    sOut += sIndent + "!! damaged entry at " + std::to_string(nPos + reader.GetOffset()) + "\n";
    return false;
  }
  return true;
}

}  // namespace

// Items at the top of the folder get bare names, with no leading prefix.
bool PackFolder(const std::string& sFolder, CRezWriter& writer, std::string& sError, const uint32_t* pFixedTime) {
  std::error_code ec;
  if (!std::filesystem::is_directory(sFolder, ec)) {
    sError = "\"" + sFolder + "\" is not a folder";
    return false;
  }
  return PackFolderInto(sFolder, "", writer, sError, pFixedTime);
}

bool ListArchive(std::string_view archive, std::string& sOut) {
  sOut.clear();
  KivRezHeader header;
  if (!Kiv_ParseRezHeader(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), header)) {
    sOut = "!! shorter than the header\n";
    return false;
  }
  // The archive's own words (title, names, comments) are shown escaped: the listing goes to a terminal.
  sOut += "title: \"" + Kiv_EscapeLogText(header.m_szTitle) + "\"\n";
  // The title and version lines are written before the validity check, so they appear even for a
  // header that is then rejected.
  sOut += "version " + std::to_string(header.m_nVersion) + ", time " + std::to_string(header.m_nArchiveTime) +
          ", sorted " + (header.m_bSorted ? "yes" : "no") + "\n";
  if (!header.IsValid()) {
    sOut += "!! not a valid archive header\n";
    return false;
  }
  ListState state{archive, {}, &sOut};
  return ListBlock(state, header.m_nRootPos, header.m_nRootSize, 0);
}

}  // namespace rezpack
