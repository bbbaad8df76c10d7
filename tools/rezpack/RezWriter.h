// Writes resource archives (.rez) from items or a folder tree, and lists an archive's tree; used by rezpack and the
// tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rezpack {

// Header fields as written; the writer fills them from the tree, hand-made (also broken) archives set them freely.
struct RezHeaderFields {
  std::string sTextLine = "Vellacor resource archive";
  std::string sTitle;
  uint32_t nVersion = 1;
  uint32_t nRootPos = 0;
  uint32_t nRootSize = 0;
  uint32_t nRootTime = 0;
  uint32_t nEndOfItems = 0;
  uint32_t nArchiveTime = 0;
  uint32_t nMaxKeys = 0;
  uint32_t nMaxDirName = 0;
  uint32_t nMaxItemName = 0;
  uint32_t nMaxComment = 0;
  uint8_t nSorted = 1;
};

// The 168 header bytes. Text line and title are cut to 60 bytes and filled up with spaces.
std::string MakeRezHeader(const RezHeaderFields& fields);
// Appends one sub-directory entry to a directory block.
void AppendRezDirEntry(std::string& sBlock, uint32_t nPos, uint32_t nSize, uint32_t nTime, std::string_view sName);
// Appends one item entry to a directory block.
void AppendRezItemEntry(std::string& sBlock, uint32_t nPos, uint32_t nSize, uint32_t nTime, uint32_t nId,
                        uint32_t nType, std::string_view sName, std::string_view sComment = {},
                        const std::vector<uint32_t>& keys = {});
// Overwrites four bytes of sBytes at nOffset with a little-endian value (for patching hand-made archives).
void PatchLE32(std::string& sBytes, size_t nOffset, uint32_t nValue);

// Collects items in a tree and lays them out as an archive: header, item data, then the directory blocks
// with every sub-directory's block before its parent's and the root block last.
class CRezWriter {
public:
  CRezWriter();
  ~CRezWriter();
  CRezWriter(const CRezWriter&) = delete;
  CRezWriter& operator=(const CRezWriter&) = delete;

  void SetTitle(std::string_view sTitle) { m_sTitle = sTitle; }
  // Seconds since 1970, written as the archive's time and the root's stamp.
  void SetTime(uint32_t nTime) { m_nTime = nTime; }
  // Names are stored in upper case unless this is switched off.
  void SetUpperCaseNames(bool bUpper) { m_bUpperCase = bUpper; }

  // Adds an item by path "DIR/SUB/NAME.EXT" ("/" or "\" between names). False, with GetError set, for an
  // empty or invalid name, an extension longer than four letters, or an item already present.
  bool AddItem(std::string_view sPath, std::string_view data, uint32_t nTime = 0, std::string_view sComment = {},
               std::vector<uint32_t> keys = {});
  // Adds a (possibly empty) directory by path.
  bool AddDir(std::string_view sPath, uint32_t nTime = 0);

  // Lays the archive out; false, with GetError set, when it would not fit the format's 32-bit positions.
  bool Build(std::string& sOut);
  // Builds and writes the archive (with any missing folders of the path), replacing the file whole.
  bool WriteToFile(const std::string& sPath);

  const std::string& GetError() const { return m_sError; }
  size_t GetItemCount() const { return m_nItemCount; }

private:
  struct Item;
  struct Dir;

  Dir* FindOrAddDir(std::string_view sPath, uint32_t nTime, std::string_view* pLeaf);
  bool Fail(std::string sMessage);

  std::unique_ptr<Dir> m_pRoot;
  std::string m_sTitle;
  uint32_t m_nTime = 0;
  bool m_bUpperCase = true;
  size_t m_nItemCount = 0;
  std::string m_sError;
};

// Adds every file below sFolder to the writer, with the file's last-write time, or with *pFixedTime for every
// file and folder when given (the same files then always make the same archive, byte for byte, whenever they were
// written). Names starting with "." are skipped, and so are links to folders. False, with sError set, for a name
// the format cannot hold.
bool PackFolder(const std::string& sFolder, CRezWriter& writer, std::string& sError,
                const uint32_t* pFixedTime = nullptr);

// The archive's header and tree as text, one line per directory and item, with the title, names and comments
// escaped (Kiv_EscapeLogText); false, with the text so far and a line naming the damage, for an archive that
// cannot be read whole.
bool ListArchive(std::string_view archive, std::string& sOut);

}  // namespace rezpack
