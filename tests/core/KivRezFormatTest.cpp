// Archive header checks, title trimming, entry walking with its bounds, and type codes.
#include "Src/core/KivRezFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/rezpack/RezWriter.h"

namespace {

// Points at the string's own buffer, so the pointer is only good while that string lives and is
// not changed.
const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// Each case starts from a fresh, well-formed header, overwrites one byte and sets the version,
// then checks that only the marker bytes and the version decide IsValid.
TEST(KivRezFormat, HeaderMarkersAndVersionDecideValidity) {
  struct Case {
    const char* pszWhat;
    size_t nOffset;
    char cValue;
    uint32_t nVersion;
    bool bValid;
  };
  const Case cases[] = {
      {"as written", 0, '\r', 1, true},
      {"byte 1 is free", 1, 'x', 1, true},
      {"byte 62 is free", 62, 'x', 1, true},
      {"bytes 124 and 125 are free", 124, 'x', 1, true},
      {"byte 0 must be CR", 0, '\n', 1, false},
      {"byte 63 must be LF", 63, '\r', 1, false},
      {"byte 126 must be the end-of-text mark", 126, 0, 1, false},
      {"version 2 is refused", 0, '\r', 2, false},
  };
  for (const Case& c : cases) {
    rezpack::RezHeaderFields fields;
    fields.nVersion = c.nVersion;
    std::string sHeader = rezpack::MakeRezHeader(fields);
    ASSERT_EQ(sHeader.size(), kRezHeaderSize);
    // The "as written" case stores CR at byte 0, where the writer already put CR, so that header
    // is unchanged.
    sHeader[c.nOffset] = c.cValue;
    KivRezHeader header;
    // Parsing still succeeds on a header with bad markers or version: Kiv_ParseRezHeader fails
    // only on a short or null buffer, and validity is a separate question for IsValid.
    ASSERT_TRUE(Kiv_ParseRezHeader(Bytes(sHeader), sHeader.size(), header)) << c.pszWhat;
    EXPECT_EQ(header.IsValid(), c.bValid) << c.pszWhat;
  }
}

TEST(KivRezFormat, HeaderFieldsAndTitleTrimming) {
  rezpack::RezHeaderFields fields;
  fields.sTitle = "ABC";
  fields.nRootPos = 0x01020304;
  fields.nRootSize = 17;
  fields.nRootTime = 5;
  fields.nEndOfItems = 6;
  fields.nArchiveTime = 1700000000;
  fields.nMaxKeys = 2;
  fields.nMaxDirName = 8;
  fields.nMaxItemName = 9;
  fields.nMaxComment = 10;
  fields.nSorted = 1;
  std::string sHeader = rezpack::MakeRezHeader(fields);
  // Multi-byte fields are stored little-endian, so 0x01020304 appears as the bytes 04 03 02 01.
  EXPECT_EQ(sHeader.substr(kRezOffRootPos, 4), std::string("\x04\x03\x02\x01", 4));

  KivRezHeader header;
  ASSERT_TRUE(Kiv_ParseRezHeader(Bytes(sHeader), sHeader.size(), header));
  EXPECT_STREQ(header.m_szTitle, "ABC");
  EXPECT_EQ(header.m_nRootPos, 0x01020304u);
  EXPECT_EQ(header.m_nRootSize, 17u);
  EXPECT_EQ(header.m_nRootTime, 5u);
  EXPECT_EQ(header.m_nEndOfItems, 6u);
  EXPECT_EQ(header.m_nArchiveTime, 1700000000u);
  EXPECT_EQ(header.m_nMaxKeys, 2u);
  EXPECT_EQ(header.m_nMaxDirName, 8u);
  EXPECT_EQ(header.m_nMaxItemName, 9u);
  EXPECT_EQ(header.m_nMaxComment, 10u);
  EXPECT_TRUE(header.m_bSorted);

  // Only the value 1 means sorted; a title of spaces only is empty; inner spaces stay.
  sHeader[kRezOffSorted] = 2;
  // The whole title area becomes spaces, and trailing spaces are cut, so nothing is left.
  sHeader.replace(kRezOffTitle, kRezTitleSize, std::string(kRezTitleSize, ' '));
  ASSERT_TRUE(Kiv_ParseRezHeader(Bytes(sHeader), sHeader.size(), header));
  EXPECT_FALSE(header.m_bSorted);
  EXPECT_STREQ(header.m_szTitle, "");
  // Only the first five bytes change; the rest of the area is still spaces from the step above, so
  // only the two trailing spaces after "A B" are cut.
  sHeader.replace(kRezOffTitle, 5, "A B  ");
  ASSERT_TRUE(Kiv_ParseRezHeader(Bytes(sHeader), sHeader.size(), header));
  EXPECT_STREQ(header.m_szTitle, "A B");

  // A full 60-letter title keeps every letter.
  sHeader.replace(kRezOffTitle, kRezTitleSize, std::string(kRezTitleSize, 'T'));
  ASSERT_TRUE(Kiv_ParseRezHeader(Bytes(sHeader), sHeader.size(), header));
  // m_szTitle must hold all kRezTitleSize letters plus its terminator.
  EXPECT_EQ(std::string(header.m_szTitle), std::string(kRezTitleSize, 'T'));

  // One byte short of a full header, or no buffer at all, is a parse failure.
  EXPECT_FALSE(Kiv_ParseRezHeader(Bytes(sHeader), kRezHeaderSize - 1, header));
  EXPECT_FALSE(Kiv_ParseRezHeader(nullptr, kRezHeaderSize, header));
}

TEST(KivRezFormat, ItemEntryWithKeysAndCommentIsFollowedCorrectly) {
  std::string sBlock;
  // The arguments are position, size, time, id, type code, name, comment and keys; the entry is
  // the fixed fields, name and NUL, comment and NUL, then four bytes per key.
  rezpack::AppendRezItemEntry(sBlock, 200, 10, 7, kRezFirstItemId, PackTypeCode("PNG"), "LOGO", "x", {11, 12});
  EXPECT_EQ(sBlock.size(), 30u + 4 + 1 + 8);
  rezpack::AppendRezDirEntry(sBlock, 300, 40, 8, "SUB");
  // No comment and no keys, and a type code of zero for a name without an extension.
  rezpack::AppendRezItemEntry(sBlock, 0, 0, 0, 99, 0, "NOEXT");

  CKivRezBlockReader reader(Bytes(sBlock), sBlock.size());
  KivRezEntry entry;
  ASSERT_EQ(reader.Next(entry), CKivRezBlockReader::kEntry);
  EXPECT_FALSE(entry.m_bDir);
  EXPECT_EQ(entry.m_nPos, 200u);
  EXPECT_EQ(entry.m_nSize, 10u);
  EXPECT_EQ(entry.m_nTime, 7u);
  EXPECT_EQ(entry.m_nId, kRezFirstItemId);
  // The packed "PNG" code, as checked in TypeCodesPackAndUnpack.
  EXPECT_EQ(entry.m_nType, 0x00504E47u);
  EXPECT_EQ(entry.m_nKeyCount, 2u);
  EXPECT_EQ(entry.m_sName, "LOGO");
  EXPECT_EQ(entry.m_sComment, "x");
  // The offset after the first entry is its full length, 43 bytes, so the reader has skipped the
  // comment and both keys.
  EXPECT_EQ(reader.GetOffset(), 43u);

  ASSERT_EQ(reader.Next(entry), CKivRezBlockReader::kEntry);
  EXPECT_TRUE(entry.m_bDir);
  EXPECT_EQ(entry.m_nPos, 300u);
  EXPECT_EQ(entry.m_nSize, 40u);
  EXPECT_EQ(entry.m_nTime, 8u);
  EXPECT_EQ(entry.m_sName, "SUB");

  ASSERT_EQ(reader.Next(entry), CKivRezBlockReader::kEntry);
  EXPECT_EQ(entry.m_sName, "NOEXT");
  EXPECT_EQ(entry.m_nType, 0u);
  // Ending exactly at the block's size is a clean end, not damage.
  EXPECT_EQ(reader.Next(entry), CKivRezBlockReader::kEnd);
}

TEST(KivRezFormat, AnyKindOtherThanOneIsAnItem) {
  std::string sBlock;
  rezpack::AppendRezItemEntry(sBlock, 0, 0, 0, 0, 0, "A");
  // Offset 0 is the entry's kind field; 7 is neither the directory kind nor the value the writer
  // used.
  rezpack::PatchLE32(sBlock, 0, 7);
  CKivRezBlockReader reader(Bytes(sBlock), sBlock.size());
  KivRezEntry entry;
  ASSERT_EQ(reader.Next(entry), CKivRezBlockReader::kEntry);
  EXPECT_FALSE(entry.m_bDir);
  EXPECT_EQ(entry.m_sName, "A");
}

TEST(KivRezFormat, EmptyBlockHasNoEntries) {
  // A null block of size zero is simply empty.
  CKivRezBlockReader reader(nullptr, 0);
  KivRezEntry entry;
  EXPECT_EQ(reader.Next(entry), CKivRezBlockReader::kEnd);
}

TEST(KivRezFormat, EntriesRunningPastTheBlockAreDamage) {
  std::string sItem;
  rezpack::AppendRezItemEntry(sItem, 0, 0, 0, 0, 0, "NAME", "C", {1});
  std::string sDir;
  rezpack::AppendRezDirEntry(sDir, 0, 0, 0, "DIR");
  std::string sHugeKeys = sItem;
  // Offset 24 is the key-count field, and 0x40000000 keys of four bytes each is 2^32 bytes.
  rezpack::PatchLE32(sHugeKeys, 24, 0x40000000);  // 4 GiB of keys: must not wrap around

  struct Case {
    const char* pszWhat;
    std::string sBlock;
  };
  const Case cases[] = {
      {"kind cut short", sItem.substr(0, 3)},
      {"fixed item fields cut short", sItem.substr(0, 27)},
      {"fixed directory fields cut short", sDir.substr(0, 15)},
      {"item name without its NUL", sItem.substr(0, 30)},
      {"directory name without its NUL", sDir.substr(0, sDir.size() - 1)},
      {"comment without its NUL", sItem.substr(0, 34)},
      {"keys cut short", sItem.substr(0, sItem.size() - 1)},
      {"huge key count", sHugeKeys},
      {"good entry then a cut one", sItem + sItem.substr(0, 10)},
  };
  for (const Case& c : cases) {
    // A copy of exactly the block's size, so the sanitizer sees any read past it.
    std::vector<uint8_t> block(c.sBlock.begin(), c.sBlock.end());
    CKivRezBlockReader reader(block.data(), block.size());
    KivRezEntry entry;
    CKivRezBlockReader::EResult eResult;
    int nEntries = 0;
    while ((eResult = reader.Next(entry)) == CKivRezBlockReader::kEntry)
      ++nEntries;
    EXPECT_EQ(eResult, CKivRezBlockReader::kDamaged) << c.pszWhat;
    // Once damage is found the reader stays damaged; a further Next does not resume.
    EXPECT_EQ(reader.Next(entry), CKivRezBlockReader::kDamaged) << c.pszWhat;
    // No case may yield more than the one good entry before the damage.
    EXPECT_LE(nEntries, 1) << c.pszWhat;
  }
}

TEST(KivRezFormat, TypeCodesPackAndUnpack) {
  struct Case {
    const char* pszExt;
    uint32_t nCode;
    const char* pszUnpacked;
  };
  const Case cases[] = {
      {"PNG", 0x00504E47, "PNG"},
      {"png", 0x00504E47, "PNG"},
      {"Kif", 0x004B4946, "KIF"},
      {"JPEG", 0x4A504547, "JPEG"},
      {"", 0, ""},
      {"A", 0x41, "A"},
      {"jp2", 0x004A5032, "JP2"},
      {"TOOLONG", 0x544F4F4C, "TOOL"},
  };
  for (const Case& c : cases) {
    // The letters are uppercased and packed first letter highest, so "PNG" gives 0x00504E47 and
    // "JPEG" gives 0x4A504547; letters beyond four are dropped.
    EXPECT_EQ(PackTypeCode(c.pszExt), c.nCode) << c.pszExt;
    // Four letters plus a terminator.
    char sz[5];
    // UnpackTypeCode returns the buffer it filled, so its result can be compared directly.
    EXPECT_STREQ(UnpackTypeCode(c.nCode, sz), c.pszUnpacked) << c.pszExt;
  }
  // A null extension packs to zero, like the empty one.
  EXPECT_EQ(PackTypeCode(static_cast<const char*>(nullptr)), 0u);
  // Stored little-endian: "PNG" is the bytes 47 4E 50 00.
  uint8_t bytes[4];
  Kiv_WriteLE32(bytes, PackTypeCode("PNG"));
  EXPECT_EQ(bytes[0], 0x47);
  EXPECT_EQ(bytes[3], 0x00);
}

TEST(KivRezFormat, KindsAndNameCharacters) {
  // "KAM" counts as an image as well as "PNG"; unknown codes such as "ZIP", and zero, are
  // kRezKindOther.
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("PNG")), kRezKindImage);
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("KAM")), kRezKindImage);
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("OGG")), kRezKindSound);
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("ANI")), kRezKindAnimation);
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("KIF")), kRezKindInfo);
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("TTF")), kRezKindFont);
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("OBJ")), kRezKindModel);
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("TXT")), kRezKindText);
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("XML")), kRezKindXml);
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("DAT")), kRezKindData);
  EXPECT_EQ(GetTypeCodeKind(PackTypeCode("ZIP")), kRezKindOther);
  EXPECT_EQ(GetTypeCodeKind(0), kRezKindOther);

  // Space, '!', '-', '.', and the ends of the digit and letter ranges are allowed.
  for (char c : std::string(" !-.09AZaz"))
    EXPECT_TRUE(IsRezNameChar(c)) << c;
  // Each of these sits just outside an allowed range ('/' after '.', ':' after '9', '@' before
  // 'A', '[' after 'Z', '`' before 'a', '{' after 'z') or is a separator, an underscore or a tab.
  for (char c : std::string("/\\_:@[`{~\t"))
    EXPECT_FALSE(IsRezNameChar(c)) << c;
  // A byte above 0x7F is refused both as an int and as a char, which is negative where char is
  // signed.
  EXPECT_FALSE(IsRezNameChar(0xE9));
  EXPECT_FALSE(IsRezNameChar(char(0xE9)));
}

}  // namespace
