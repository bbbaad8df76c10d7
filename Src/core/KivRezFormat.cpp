// Reading the archive header and directory-block entries, and the type-code table.
#include "Src/core/KivRezFormat.h"

#include <cstring>

// The header is reset first, so a failed parse leaves defaults. Bad markers do not fail the parse;
// they only clear m_bMarkersValid. m_bSorted is set only by a byte exactly equal to 1.
bool Kiv_ParseRezHeader(const uint8_t* pData, size_t nSize, KivRezHeader& header) {
  header = KivRezHeader{};
  if (pData == nullptr || nSize < kRezHeaderSize)
    return false;
  header.m_bMarkersValid =
      pData[0] == '\r' && pData[kRezOffLineEnd + 1] == '\n' && pData[kRezOffEndOfText] == kRezEndOfTextMark;
  header.m_nVersion = Kiv_ReadLE32(pData + kRezOffVersion);
  header.m_nRootPos = Kiv_ReadLE32(pData + kRezOffRootPos);
  header.m_nRootSize = Kiv_ReadLE32(pData + kRezOffRootSize);
  header.m_nRootTime = Kiv_ReadLE32(pData + kRezOffRootTime);
  header.m_nEndOfItems = Kiv_ReadLE32(pData + kRezOffEndOfItems);
  header.m_nArchiveTime = Kiv_ReadLE32(pData + kRezOffArchiveTime);
  header.m_nMaxKeys = Kiv_ReadLE32(pData + kRezOffMaxKeys);
  header.m_nMaxDirName = Kiv_ReadLE32(pData + kRezOffMaxDirName);
  header.m_nMaxItemName = Kiv_ReadLE32(pData + kRezOffMaxItemName);
  header.m_nMaxComment = Kiv_ReadLE32(pData + kRezOffMaxComment);
  header.m_bSorted = pData[kRezOffSorted] == 1;

  // Trailing spaces become terminators, so a padded "Demo" reads as "Demo" and an all-space title
  // comes out empty.
  std::memcpy(header.m_szTitle, pData + kRezOffTitle, kRezTitleSize);
  header.m_szTitle[kRezTitleSize] = '\0';
  for (int i = int(kRezTitleSize) - 1; i >= 0 && header.m_szTitle[i] == ' '; --i)
    header.m_szTitle[i] = '\0';
  return true;
}

// The view points into the block without copying, so it lives only as long as the block does. It
// fails when no NUL comes before the block's end, including when the offset is already at the end.
bool CKivRezBlockReader::ReadName(std::string_view& sOut) {
  const void* pEnd = std::memchr(m_pBlock + m_nOffset, 0, m_nSize - m_nOffset);
  if (pEnd == nullptr)
    return false;
  const size_t nLen = static_cast<const uint8_t*>(pEnd) - (m_pBlock + m_nOffset);
  sOut = std::string_view(reinterpret_cast<const char*>(m_pBlock + m_nOffset), nLen);
  m_nOffset += nLen + 1;
  return true;
}

// m_bDamaged is set before parsing, so any early return makes every later call answer kDamaged. An
// item adds id, type and key count, then a comment after the name; its 4-byte keys are skipped,
// not stored.
CKivRezBlockReader::EResult CKivRezBlockReader::Next(KivRezEntry& entry) {
  if (m_bDamaged)
    return kDamaged;
  if (m_nOffset >= m_nSize)
    return kEnd;
  entry = KivRezEntry{};
  m_bDamaged = true;  // until the entry is read whole

  const size_t nLeft = m_nSize - m_nOffset;
  if (nLeft < 4)
    return kDamaged;
  const uint8_t* p = m_pBlock + m_nOffset;
  entry.m_bDir = Kiv_ReadLE32(p) == kRezEntryKindDir;
  const size_t nFixed = entry.m_bDir ? kRezDirEntryFixedSize : kRezItemEntryFixedSize;
  if (nLeft < nFixed)
    return kDamaged;
  entry.m_nPos = Kiv_ReadLE32(p + 4);
  entry.m_nSize = Kiv_ReadLE32(p + 8);
  entry.m_nTime = Kiv_ReadLE32(p + 12);
  if (!entry.m_bDir) {
    entry.m_nId = Kiv_ReadLE32(p + 16);
    entry.m_nType = Kiv_ReadLE32(p + 20);
    entry.m_nKeyCount = Kiv_ReadLE32(p + 24);
  }
  m_nOffset += nFixed;
  if (!ReadName(entry.m_sName))
    return kDamaged;
  if (!entry.m_bDir) {
    if (!ReadName(entry.m_sComment))
      return kDamaged;
    // 64-bit so that a huge key count cannot wrap around.
    const uint64_t nKeyBytes = uint64_t(entry.m_nKeyCount) * 4u;
    // ReadName leaves m_nOffset at most m_nSize, so the subtraction cannot underflow.
    if (nKeyBytes > m_nSize - m_nOffset)
      return kDamaged;
    m_nOffset += size_t(nKeyBytes);
  }
  m_bDamaged = false;
  return kEntry;
}

// Takes at most four characters and uppercases ASCII letters, with the first character in the
// highest used byte. "jpg" gives 0x004A5047, "jpeg2" packs as "JPEG", and an empty string gives 0.
uint32_t PackTypeCode(std::string_view sExt) {
  uint32_t nType = 0;
  for (size_t i = 0; i < sExt.size() && i < 4; ++i) {
    char c = sExt[i];
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
    nType = (nType << 8) | uint8_t(c);
  }
  return nType;
}

uint32_t PackTypeCode(const char* pszExt) {
  return pszExt == nullptr ? 0 : PackTypeCode(std::string_view(pszExt));
}

// pszOut needs room for five bytes. Leading zero bytes are skipped, so a three-letter code yields
// three characters and code 0 yields an empty string.
char* UnpackTypeCode(uint32_t nType, char* pszOut) {
  int nOut = 0;
  bool bStarted = false;
  for (int nShift = 24; nShift >= 0; nShift -= 8) {
    const char c = char((nType >> nShift) & 0xFF);
    if (c != 0)
      bStarted = true;
    if (bStarted)
      pszOut[nOut++] = c;
  }
  pszOut[nOut] = '\0';
  return pszOut;
}

namespace {

struct KivRezKindEntry {
  const char* m_pszExt;
  int32_t m_nKind;
};

constexpr KivRezKindEntry kRezKindTable[] = {
    {"BMP", kRezKindImage},     {"GIF", kRezKindImage}, {"KAM", kRezKindImage}, {"KAT", kRezKindImage},
    {"KID", kRezKindImage},     {"KIM", kRezKindImage}, {"JP2", kRezKindImage}, {"JPG", kRezKindImage},
    {"PCX", kRezKindImage},     {"PNG", kRezKindImage}, {"TGA", kRezKindImage}, {"AAC", kRezKindSound},
    {"AIF", kRezKindSound},     {"KAD", kRezKindSound}, {"MP3", kRezKindSound}, {"MPG", kRezKindSound},
    {"OGG", kRezKindSound},     {"PCM", kRezKindSound}, {"QCP", kRezKindSound}, {"WAV", kRezKindSound},
    {"ANI", kRezKindAnimation}, {"KIF", kRezKindInfo},  {"BDF", kRezKindFont},  {"KFD", kRezKindFont},
    {"OTC", kRezKindFont},      {"OTF", kRezKindFont},  {"PCF", kRezKindFont},  {"PFA", kRezKindFont},
    {"PFB", kRezKindFont},      {"PFR", kRezKindFont},  {"TTC", kRezKindFont},  {"TTF", kRezKindFont},
    {"KMD", kRezKindModel},     {"OBJ", kRezKindModel}, {"TXT", kRezKindText},  {"XML", kRezKindXml},
    {"DAT", kRezKindData},
};

}  // namespace

// A linear scan that packs each extension on every call and returns the first match. Lowercase
// input packed by PackTypeCode matches too; anything not listed is kRezKindOther.
int32_t GetTypeCodeKind(uint32_t nType) {
  for (const KivRezKindEntry& entry : kRezKindTable) {
    if (PackTypeCode(entry.m_pszExt) == nType)
      return entry.m_nKind;
  }
  return kRezKindOther;
}
