// Tests of the font data file reader: both glyph sources, the header, refused and truncated files, version choice.
#include "Src/graphics/KivFontData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/KivFontDataFixture.h"

namespace {

using kivtest::BuildKfd;
using kivtest::KfdSpec;
using kivtest::SampleGlyphs;

// Gives the default spec with the three sample glyphs. bBinary decides whether the glyphs also
// follow the image block as binary records; the XML names them either way.
KfdSpec SampleSpec(bool bBinary) {
  KfdSpec spec;
  spec.bBinary = bBinary;
  spec.glyphs = SampleGlyphs();
  return spec;
}

// Checks what either glyph source must yield for SampleGlyphs: three characters, ascender 640 (the
// default 10 × 64), and 'B' with 128 in the first and last of its 5 × 6 bitmap bytes and its
// single kerning pair. The space's zero-byte bitmap must have no address.
void ExpectSampleChars(const CKivFontData& data) {
  CKivFontData::CFontSize* pSize = data.GetFirstSize();
  ASSERT_NE(pSize, nullptr);
  EXPECT_EQ(pSize->m_Chars.GetCount(), 3);
  EXPECT_EQ(pSize->m_FaceInfo.m_nSizeMetricsAscender, 640);
  const CKivFontData::CFontChar* pB = pSize->FindChar('B');
  ASSERT_NE(pB, nullptr);
  const CKivFontCharGlyphInfo& b = pB->m_GlyphInfo;
  EXPECT_EQ(b.m_nRows, 5);
  // 'B' inherits A's default 7-pixel advance.
  EXPECT_EQ(b.m_nAdvanceX, 7 * 64);
  ASSERT_NE(b.m_pBitmap, nullptr);
  EXPECT_EQ(b.m_pBitmap[0], 128);
  EXPECT_EQ(b.m_pBitmap[b.m_nRows * b.m_nPitch - 1], 128);
  ASSERT_EQ(b.m_nNumKerningValues, 1);
  ASSERT_NE(b.FindKerning('A'), nullptr);
  EXPECT_EQ(b.FindKerning('A')->m_nAdjX, -64);
  EXPECT_EQ(b.FindKerning('Z'), nullptr);
  EXPECT_EQ(pSize->FindChar(' ')->m_GlyphInfo.m_pBitmap, nullptr) << "an empty bitmap has no address";
  EXPECT_EQ(pSize->FindChar('Q'), nullptr);
}

TEST(KivFontDataTest, LoadsGlyphsFromBinaryRecordsOrFromTheXmlPart) {
  // The same checks run on both builds. The header numbers read back as the fixture wrote them,
  // with number 7 carrying the binary flag.
  for (bool bBinary : {true, false}) {
    SCOPED_TRACE(bBinary ? "binary records" : "XML glyphs");
    const std::vector<uint8_t> file = BuildKfd(SampleSpec(bBinary));
    CKivFontData data;
    ASSERT_TRUE(data.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
    EXPECT_EQ(data.m_bBinaryGlyphs, bBinary);
    EXPECT_STREQ(data.m_Header.m_sTextLine.GetText(), "Vellacor font data (.kfd)");
    EXPECT_EQ(data.m_Header.m_auNumbers[0], 1u);
    EXPECT_EQ(data.m_Header.m_auNumbers[7], bBinary ? 1u : 0u);
    EXPECT_STREQ(data.GetFirstFontFile()->m_sFontFileName.GetText(), "Tiny.ttf");
    // Looking the name up in capitals still finds the same file, so the test expects the name
    // match to ignore case.
    EXPECT_EQ(data.FindFontFile("TINY.TTF"), data.GetFirstFontFile());
    ExpectSampleChars(data);
  }
}

TEST(KivFontDataTest, BinaryRecordsReplaceTheXmlCharacters) {
  KfdSpec spec = SampleSpec(true);
  std::vector<uint8_t> file = BuildKfd(spec);
  // Give the binary records a different character than the XML part names, keeping every length.
  CKivFontData reference;
  // The unedited file must load first, so a later failure can come only from the one changed byte.
  ASSERT_TRUE(reference.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
  // This is the start of the record count. The tail is the 4 count bytes plus 116 + 128 + 116
  // record bytes, which is 3 × 116 + 12 + 4 bytes from the end. The first record follows the
  // count, and its character field comes after its 4-byte block offset, hence +8.
  const size_t nRecords = file.size() - 3 * 116 - 12 - 4;
  ASSERT_EQ(file[nRecords + 8], 'A');
  file[nRecords + 8] = 'Z';
  CKivFontData data;
  ASSERT_TRUE(data.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_NE(data.GetFirstSize()->FindChar('Z'), nullptr);
  EXPECT_EQ(data.GetFirstSize()->FindChar('A'), nullptr);
  // A character taken from a binary record points at the global default range set.
  EXPECT_EQ(data.GetFirstSize()->FindChar('Z')->m_pCharRanges, &g_DefaultCharRangeSet);
}

// The bytes between the header and the XML are not part of the XML length in number 5. The reader
// is expected to pass over blank lines, tabs and even the 0x01 byte to reach the root.
TEST(KivFontDataTest, BlanksBeforeTheXmlAreNotCounted) {
  KfdSpec spec = SampleSpec(false);
  spec.sBlanksBeforeXml = "\r\n\r\n\t    \x01";
  const std::vector<uint8_t> file = BuildKfd(spec);
  CKivFontData data;
  EXPECT_TRUE(data.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
}

TEST(KivFontDataTest, MalformedFilesAreRefusedAndLeaveTheObjectEmpty) {
  const std::vector<uint8_t> good = BuildKfd(SampleSpec(true));
  // The text line holds no colon, so the first ':' in the file is the number line's.
  const size_t nColon = std::string(good.begin(), good.end()).find(':');
  const size_t nXmlStart = std::string(good.begin(), good.end()).find("<KivFontData>");
  struct Case {
    const char* pszName;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases;
  // The number line, the two NULs and the default four blanks fill 108 + 2 + 4 = 114 bytes after
  // the colon. Cutting at colon + 114 keeps only 113 of them.
  cases.push_back({"fewer than 114 bytes after the colon",
                   std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(nColon) + 114)});
  // 25 bytes is the length of the text line itself, with no NUL to end it.
  cases.push_back({"no NUL after the text line", std::vector<uint8_t>(25, 'x')});
  {
    std::vector<uint8_t> noColon = good;
    noColon[nColon] = ' ';
    cases.push_back({"no number line", noColon});
  }
  {
    KfdSpec spec = SampleSpec(true);
    spec.nSizes = 2;
    cases.push_back({"two sizes", BuildKfd(spec)});
  }
  {
    KfdSpec spec = SampleSpec(true);
    spec.sFileName = "";
    cases.push_back({"the only font file has no name", BuildKfd(spec)});
  }
  {
    std::vector<uint8_t> badXml = good;
    // Changing one letter of the root tag keeps every length intact.
    badXml[nXmlStart + 1] = 'Q';  // <QivFontData>
    cases.push_back({"no KivFontData root", badXml});
  }
  {
    // 'B' is last in the block; nine rows run past its end.
    std::vector<uint8_t> file = BuildKfd(SampleSpec(false));
    std::string sText(file.begin(), file.end());
    // Only 'B' has 5 rows, and its digit sits 6 bytes into the match. With 9 rows, 'B' at offset
    // 48 with pitch 6 ends at byte 102, past the 78-byte block.
    const size_t nRows = sText.find("Rows=\"5\"");
    ASSERT_NE(nRows, std::string::npos);
    file[nRows + 6] = '9';
    cases.push_back({"bitmap outside the image block", file});
  }
  {
    KfdSpec spec = SampleSpec(false);
    spec.glyphs[0].nPitch = 2;  // rows overlapping: pitch below width
    cases.push_back({"pitch below width", BuildKfd(spec)});
  }
  {
    // XML length (number 6) claims more than the file holds.
    std::vector<uint8_t> longXml = good;
    // Writes into the leftmost of the eight columns of number 5, whose digits start 1 + 5 × 9
    // bytes after the colon.
    longXml[nColon + 1 + 5 * 9] = 'F';
    cases.push_back({"XML length past the end", longXml});
  }
  {
    // Image block length (number 7) claims far more than the file holds.
    std::vector<uint8_t> longBlock = good;
    // The leftmost column of number 6 starts 1 + 6 × 9 bytes after the colon.
    longBlock[nColon + 1 + 6 * 9] = '7';
    cases.push_back({"image block past the end", longBlock});
  }
  {
    KfdSpec spec = SampleSpec(true);
    spec.glyphs[0].nAdvanceX = 1 << 30;  // would overflow the pen of any layout
    cases.push_back({"advance out of range", BuildKfd(spec)});
  }
  // The tail after the block is 364 bytes (4 + 360), so removing 400 bytes drops every record and
  // the last 36 bytes of the block.
  cases.push_back({"cut inside the image block",
                   std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size()) - 400)});

  // Every case must fail and leave no font files and no image block behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    CKivFontData data;
    EXPECT_FALSE(data.LoadFromMemory(c.file.data(), static_cast<uint32_t>(c.file.size())));
    EXPECT_EQ(data.m_FontFiles.GetCount(), 0);
    EXPECT_EQ(data.m_pImageBlock, nullptr);
  }
}

// Uses one glyph, 'B', with two pairs, so its record is 116 + 24 bytes and is the whole tail after
// the count.
TEST(KivFontDataTest, TruncatedRecordsKeepDefaultsAndKerningCountsAreCutToTheBytesThere) {
  KfdSpec spec = SampleSpec(true);
  spec.glyphs = {SampleGlyphs()[1]};  // 'B' with one kerning pair
  spec.glyphs[0].kerning = {{'A', -64, 0}, {'C', -32, 0}};
  std::vector<uint8_t> file = BuildKfd(spec);
  // Start of the single record, 140 bytes from the end. Its kerning count is at byte 96, after 80
  // field bytes and 16 zero bytes. Writing E8 03 there in low-first order claims 1000 pairs.
  const size_t nRecord = file.size() - (116 + 2 * 12);
  // Claim a thousand pairs: only the two that are there count.
  file[nRecord + 96] = 0xE8;
  file[nRecord + 97] = 0x03;
  {
    CKivFontData data;
    ASSERT_TRUE(data.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
    const CKivFontCharGlyphInfo& glyph = data.GetFirstSize()->FindChar('B')->m_GlyphInfo;
    EXPECT_EQ(glyph.m_nNumKerningValues, 3) << "two pairs and the 16 reserved bytes hold three whole pairs";
    EXPECT_EQ(glyph.FindKerning('C')->m_nAdjX, -32);
  }
  // Cut inside AdvanceX: the fields before it are read, the rest keep 0.
  file.resize(nRecord + 46);
  // A record holds AdvanceX in bytes 44 to 47, so keeping 46 bytes leaves half of it. Rows (byte
  // 16) and MetricsHeight (byte 40) are still whole.
  CKivFontData data;
  ASSERT_TRUE(data.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
  const CKivFontCharGlyphInfo& glyph = data.GetFirstSize()->FindChar('B')->m_GlyphInfo;
  EXPECT_EQ(glyph.m_nRows, 5);
  EXPECT_EQ(glyph.m_nMetricsHeight, 8 * 64);
  EXPECT_EQ(glyph.m_nAdvanceX, 0);
  EXPECT_EQ(glyph.m_nNumKerningValues, 0);
}

TEST(KivFontDataTest, AHugeRecordCountIsRefusedAndAnOverstatedOneStopsAtTheEnd) {
  std::vector<uint8_t> file = BuildKfd(SampleSpec(true));
  // The count sits at the same offset as in BinaryRecordsReplaceTheXmlCharacters. Byte 3 is its
  // highest byte, so 0x40 there gives 0x40000003.
  const size_t nCount = file.size() - 3 * 116 - 12 - 4;
  file[nCount + 3] = 0x40;  // over a billion records
  CKivFontData data;
  EXPECT_FALSE(data.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
  file[nCount + 3] = 0;
  // With byte 3 back at 0, the count reads 0x1003.
  file[nCount + 1] = 0x10;  // 4099 records, three of them there
  ASSERT_TRUE(data.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
  // Only the three records actually present are stored.
  EXPECT_EQ(data.GetFirstSize()->m_Chars.GetCount(), 3);
}

// Each case sets the first of two versions as its attribute text describes and checks which
// version qualifies at the given gamma. The second version keeps every default.
TEST(KivFontDataTest, SettingsVersionChoice) {
  struct Case {
    const char* pszAttributes;
    int32_t nGamma;
    bool bChosenIsSecond;
  };
  const Case cases[] = {
      // The first version is masked out: the second qualifies.
      {"Flags=\"1\" FlagsMask=\"1\"", 3000, true},
      // The first asks for its gamma to be compared and differs.
      {"Gamma1000=\"3000\" IgnoreGammaCompare=\"no\"", 1000, true},
      {"Gamma1000=\"3000\" IgnoreGammaCompare=\"no\"", 3000, false},
      // Name comparisons not ignored never qualify.
      {"IgnoreFontInternalFamilyNameCompare=\"FALSE\"", 3000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszAttributes);
    CKivFontData data;
    CKivFontData::CFontFile file;
    // Both versions are marked heap-owned and released after going into the file's list. The raw
    // pointers are used afterward only to set fields and to compare the result.
    auto* pFirst = new CKivFontData::CFontFamilySettingsVersion();
    auto* pSecond = new CKivFontData::CFontFamilySettingsVersion();
    for (auto* p : {pFirst, pSecond}) {
      p->SetHeapOwned(true);
      file.m_Versions.AddTail(p);
      p->Release();
    }
    // The case's attributes, set as the reader would set them.
    const std::string s = c.pszAttributes;
    if (s.find("FlagsMask") != std::string::npos)
      pFirst->m_uFlags = pFirst->m_uFlagsMask = 1;
    // Only the comparison flag is set. The first version's gamma keeps its default, which the
    // cases expect to match 3000 and not 1000.
    if (s.find("IgnoreGammaCompare") != std::string::npos)
      pFirst->m_bIgnoreGammaCompare = false;
    if (s.find("IgnoreFontInternalFamilyNameCompare") != std::string::npos)
      pFirst->m_bIgnoreFontInternalFamilyNameCompare = false;
    EXPECT_EQ(CKivFontData::ChooseSettingsVersion(&file, c.nGamma, 0), c.bChosenIsSecond ? pSecond : pFirst);
  }
  // None qualifies: the first, with its name comparisons now ignored.
  CKivFontData::CFontFile file;
  auto* pOnly = new CKivFontData::CFontFamilySettingsVersion();
  pOnly->SetHeapOwned(true);
  // The style-name comparison is what keeps the only version from qualifying.
  pOnly->m_bIgnoreFontInternalStyleNameCompare = false;
  file.m_Versions.AddTail(pOnly);
  pOnly->Release();
  EXPECT_EQ(CKivFontData::ChooseSettingsVersion(&file, 3000, 0), pOnly);
  EXPECT_TRUE(pOnly->m_bIgnoreFontInternalStyleNameCompare);
}

// Added out of order, the ranges end up listed by first character, then by last. So (32,127) leads
// and (65,70) precedes (65,90).
TEST(KivFontDataTest, RangesOrderByFirstThenLastCharacter) {
  CKivFontData::CCharRangeSet set;
  ASSERT_TRUE(set.AddRange(65, 90));
  ASSERT_TRUE(set.AddRange(32, 127));
  ASSERT_TRUE(set.AddRange(65, 70));
  std::vector<std::pair<uint32_t, uint32_t>> order;
  for (CKivCollectionList::CElem* p = set.GetHeadElem(); p != nullptr; p = p->m_pNext) {
    auto* pRange = static_cast<CKivFontData::CCharRange*>(p->m_pObject);
    order.emplace_back(pRange->m_uFirst, pRange->m_uLast);
  }
  EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{{32, 127}, {65, 70}, {65, 90}}));
}

}  // namespace
