// Byte layout of resource archives (.rez): the header, directory-block entries and type codes, read with bounds checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Header: 168 bytes at offset 0.
inline constexpr uint32_t kRezHeaderSize = 168;
inline constexpr uint32_t kRezTitleSize = 60;
inline constexpr uint32_t kRezTextLineSize = 60;
inline constexpr uint32_t kRezVersion = 1;
inline constexpr uint8_t kRezEndOfTextMark = 0x1A;

// Offsets of the header fields.
inline constexpr uint32_t kRezOffTextLine = 2;
inline constexpr uint32_t kRezOffLineEnd = 62;
inline constexpr uint32_t kRezOffTitle = 64;
inline constexpr uint32_t kRezOffTitleEnd = 124;
inline constexpr uint32_t kRezOffEndOfText = 126;
inline constexpr uint32_t kRezOffVersion = 127;
inline constexpr uint32_t kRezOffRootPos = 131;
inline constexpr uint32_t kRezOffRootSize = 135;
inline constexpr uint32_t kRezOffRootTime = 139;
inline constexpr uint32_t kRezOffEndOfItems = 143;
inline constexpr uint32_t kRezOffArchiveTime = 147;
inline constexpr uint32_t kRezOffMaxKeys = 151;
inline constexpr uint32_t kRezOffMaxDirName = 155;
inline constexpr uint32_t kRezOffMaxItemName = 159;
inline constexpr uint32_t kRezOffMaxComment = 163;
inline constexpr uint32_t kRezOffSorted = 167;

// Directory-block entries.
inline constexpr uint32_t kRezEntryKindDir = 1;
inline constexpr uint32_t kRezEntryKindItem = 0;
inline constexpr uint32_t kRezDirEntryFixedSize = 16;   // kind, position, size, time
inline constexpr uint32_t kRezItemEntryFixedSize = 28;  // kind, position, size, time, id, type, key count
// Written archives number the items of each directory from here upwards.
inline constexpr uint32_t kRezFirstItemId = 10000000;

// Path components are cut to this many characters, and longer paths find nothing.
inline constexpr size_t kRezMaxPathLen = 1023;

// Item kinds, chosen by type code.
enum KivRezKind : int32_t {
  kRezKindOther = 0,
  kRezKindImage = 1,
  kRezKindSound = 2,
  kRezKindAnimation = 3,
  kRezKindInfo = 4,
  kRezKindFont = 5,
  kRezKindModel = 6,
  kRezKindText = 7,
  kRezKindXml = 8,
  kRezKindData = 9,
};
// SetItemAttributes matches every kind with this value.
inline constexpr int32_t kRezKindAll = 99;

// The header's fields as stored; nothing here is checked but the marker bytes and version (IsValid).
struct KivRezHeader {
  bool m_bMarkersValid = false;  // bytes 0, 63 and 126 are CR, LF and the end-of-text mark
  uint32_t m_nVersion = 0;
  uint32_t m_nRootPos = 0;
  uint32_t m_nRootSize = 0;
  uint32_t m_nRootTime = 0;
  uint32_t m_nEndOfItems = 0;
  uint32_t m_nArchiveTime = 0;
  uint32_t m_nMaxKeys = 0;
  uint32_t m_nMaxDirName = 0;
  uint32_t m_nMaxItemName = 0;
  uint32_t m_nMaxComment = 0;
  bool m_bSorted = false;
  char m_szTitle[kRezTitleSize + 1] = {};  // trailing spaces removed

  // A primary archive must pass this; overlays are read without it.
  bool IsValid() const { return m_bMarkersValid && m_nVersion == kRezVersion; }
};

// Reads the header from the first kRezHeaderSize bytes; false when fewer bytes are given.
bool Kiv_ParseRezHeader(const uint8_t* pData, size_t nSize, KivRezHeader& header);

// One entry of a directory block. The names point into the block and live as long as it does.
struct KivRezEntry {
  bool m_bDir = false;
  uint32_t m_nPos = 0;   // of the sub-directory's block or of the item's bytes
  uint32_t m_nSize = 0;  // of that block or of the item
  uint32_t m_nTime = 0;
  uint32_t m_nId = 0;        // items only
  uint32_t m_nType = 0;      // items only
  uint32_t m_nKeyCount = 0;  // items only; the keys themselves are skipped
  std::string_view m_sName;
  std::string_view m_sComment;  // items only
};

// Walks the entries of one directory block held in memory; never reads outside it.
class CKivRezBlockReader {
public:
  enum EResult { kEntry, kEnd, kDamaged };

  CKivRezBlockReader(const uint8_t* pBlock, size_t nSize) : m_pBlock(pBlock), m_nSize(nSize) {}

  // kEntry with the next entry, kEnd after the last one, kDamaged when an entry runs past the block
  // (and for every later call).
  EResult Next(KivRezEntry& entry);
  // Offset of the next entry within the block.
  size_t GetOffset() const { return m_nOffset; }

private:
  bool ReadName(std::string_view& sOut);

  const uint8_t* m_pBlock;
  size_t m_nSize;
  size_t m_nOffset = 0;
  bool m_bDamaged = false;
};

// Little-endian helpers for the archive's unaligned fields.
inline uint32_t Kiv_ReadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void Kiv_WriteLE32(uint8_t* p, uint32_t n) {
  p[0] = uint8_t(n);
  p[1] = uint8_t(n >> 8);
  p[2] = uint8_t(n >> 16);
  p[3] = uint8_t(n >> 24);
}

// Packs an extension of up to four characters, upper-cased, first letter in the most significant used byte
// ("PNG" is 0x00504E47). Longer extensions keep their first four letters; empty or null gives 0.
uint32_t PackTypeCode(std::string_view sExt);
uint32_t PackTypeCode(const char* pszExt);
// The letters of a type code, most significant non-zero byte first, into a buffer of at least 5 bytes;
// answers the buffer. 0 gives the empty text.
char* UnpackTypeCode(uint32_t nType, char* pszOut);
// The kind (KivRezKind) of a type code.
int32_t GetTypeCodeKind(uint32_t nType);
// Name characters are space through '.', digits and letters; every other character separates names.
constexpr bool IsRezNameChar(int c) {
  return (c >= 0x20 && c <= 0x2E) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
