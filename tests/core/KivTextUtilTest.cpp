// Text utilities: localised texts with variables into byte buffers, layout and outline records, aspect fitting
// and the translation table read through the archives.
#include "Src/core/KivTextUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivNamedVars.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringFormatter.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Points the engine pointers at a test database and the engine's formatter, and puts them back afterwards.
class KivTextUtilTest : public ::testing::Test {
protected:
  // The info text has two [string] sections. The C++ literal puts two backslashes before each
  // brace in PLAIN's value.
  void SetUp() override {
    const std::string sText =
        "[string]\nID=GREET\nval=Hi {$name}, you have {$n} coins\n[string]\nID=PLAIN\nval=\\\\{x\\\\}\n";
    ASSERT_TRUE(m_Info.ParseMemory(static_cast<int32_t>(sText.size()), sText.data()));
    // Both engine pointers must be set, or the lookups answer false. TearDown clears them again
    // for tests that follow.
    g_pTextInfo = &m_Info;
    g_pLocalizer = &g_StringFormatter;
  }
  void TearDown() override {
    g_pTextInfo = nullptr;
    g_pLocalizer = nullptr;
  }

  CKivInfo m_Info;
};

TEST_F(KivTextUtilTest, LocalizedTextFoundByKeyAndFilled) {
  CKivNamedVars vars;
  vars.AddInt("n", 3);
  vars.AddText("name", "Ann");
  char szBuffer[64] = "unused default";
  // The key lookup ignores case: "greet" finds GREET. Each {$name} is filled from the named
  // variables.
  ASSERT_TRUE(GetLocalizedTextFormatted("greet", szBuffer, &vars, sizeof(szBuffer)));
  EXPECT_STREQ(szBuffer, "Hi Ann, you have 3 coins");
  // The info text goes through the formatter after the reader's own escapes.
  ASSERT_TRUE(GetLocalizedTextFormatted("PLAIN", szBuffer, nullptr, sizeof(szBuffer)));
  EXPECT_STREQ(szBuffer, "{x}");
}

TEST_F(KivTextUtilTest, MissingKeysAreCountedByNameAndLogged) {
  Kiv_ResetLookupMisses();
  char szBuffer[32] = "x";
  // A found key is not counted as a miss.
  GetLocalizedTextFormatted("GREET", szBuffer, nullptr, sizeof(szBuffer));
  for (int i = 0; i < 3; ++i) {
    std::strcpy(szBuffer, "x");
    GetLocalizedTextFormatted("NO_SUCH_KEY", szBuffer, nullptr, sizeof(szBuffer));
  }
  GetLocalizedTextFormatted("OTHER_KEY", szBuffer, nullptr, sizeof(szBuffer));
  // Names are listed in the order they first missed, each with its own count. The total, 3 + 1 =
  // 4, counts every miss.
  const std::vector<SKivLookupMiss> misses = Kiv_GetLookupMisses(EKivLookupKind::Text);
  ASSERT_EQ(misses.size(), 2u);
  EXPECT_EQ(misses[0].sName, "NO_SUCH_KEY");
  EXPECT_EQ(misses[0].nCount, 3);
  EXPECT_EQ(misses[1].sName, "OTHER_KEY");
  EXPECT_EQ(Kiv_GetLookupMissTotal(EKivLookupKind::Text), 4);
  EXPECT_TRUE(Kiv_GetLookupMisses(EKivLookupKind::Image).empty());

  // Past the name limit only the total grows; a reset clears everything.
  for (int32_t n = 0; n < kKivLookupMissNamesMax + 5; ++n)
    Kiv_NoteLookupMiss(EKivLookupKind::Font, ("F" + std::to_string(n)).c_str());
  // Neither an empty nor a null name is counted: the total below stays at the limit plus 5.
  Kiv_NoteLookupMiss(EKivLookupKind::Font, "");
  Kiv_NoteLookupMiss(EKivLookupKind::Font, nullptr);
  EXPECT_EQ(Kiv_GetLookupMisses(EKivLookupKind::Font).size(), size_t(kKivLookupMissNamesMax));
  EXPECT_EQ(Kiv_GetLookupMissTotal(EKivLookupKind::Font), kKivLookupMissNamesMax + 5);
  Kiv_ResetLookupMisses();
  EXPECT_TRUE(Kiv_GetLookupMisses(EKivLookupKind::Text).empty());
  EXPECT_EQ(Kiv_GetLookupMissTotal(EKivLookupKind::Font), 0);
}

TEST_F(KivTextUtilTest, MissingKeyFormatsTheBufferAndCutsToItsSize) {
  CKivNamedVars vars;
  vars.AddInt("n", 3);
  char szBuffer[16] = "Hello {$n}";
  // With no entry for the key, the buffer's own text serves as the template and is filled in
  // place.
  ASSERT_TRUE(GetLocalizedTextFormatted("MISSING", szBuffer, &vars, sizeof(szBuffer)));
  EXPECT_STREQ(szBuffer, "Hello 3");

  // A buffer of 6 bytes gets at most 5 bytes and the terminator; nothing past it is touched.
  char aSmall[16];
  std::memset(aSmall, '#', sizeof(aSmall));
  std::strcpy(aSmall, "Hello {$n}");
  // A size of 6 gives five characters and the terminator. The rest of the old template and the '#'
  // bytes stay as they were.
  ASSERT_TRUE(GetLocalizedTextFormatted("MISSING", aSmall, &vars, 6));
  EXPECT_EQ(std::string(aSmall, 16), std::string("Hello\0{$n}\0#####", 16));
  std::memset(aSmall, '#', sizeof(aSmall));
  // After "33", bytes up to the given size of 6 are zeroed. Only the two '#' bytes past it remain.
  ASSERT_TRUE(FormatTextWithVars("{$n}{$n}", &vars, aSmall, 6));
  EXPECT_EQ(std::string(aSmall, 8), std::string("33\0\0\0\0##", 8));
  // A multi-byte character is never split by the cut.
  char szUtf8[4];
  // "é" needs two bytes, and with the terminator that makes 5, more than 4, so the text is cut
  // before it.
  ASSERT_TRUE(FormatTextWithVars("ab\xC3\xA9", nullptr, szUtf8, 4));
  EXPECT_STREQ(szUtf8, "ab");
}

TEST_F(KivTextUtilTest, FalseWithoutEnginePointersOrText) {
  char szBuffer[16] = "text";
  // A null buffer and a size of 0 each answer false.
  EXPECT_FALSE(GetLocalizedTextFormatted("GREET", nullptr, nullptr, 16));
  EXPECT_FALSE(GetLocalizedTextFormatted("GREET", szBuffer, nullptr, 0));
  EXPECT_FALSE(FormatTextWithVars(nullptr, nullptr, szBuffer, 16));
  // Without the text database, even plain formatting answers false.
  g_pTextInfo = nullptr;
  EXPECT_FALSE(GetLocalizedTextFormatted("GREET", szBuffer, nullptr, 16));
  EXPECT_FALSE(FormatTextWithVars("x", nullptr, szBuffer, 16));
  g_pTextInfo = &m_Info;
  g_pLocalizer = nullptr;
  EXPECT_FALSE(GetLocalizedTextFormatted("GREET", szBuffer, nullptr, 16));
  EXPECT_FALSE(FormatTextWithVars("x", nullptr, szBuffer, 16));
  // No failing call wrote into the buffer.
  EXPECT_STREQ(szBuffer, "text");
}

TEST(KivTextUtilRecordsTest, LayoutCopyKeepsTheExtraValuesAndOutlineDefaults) {
  KivTextLayout layout{};
  // With no terminator, all 64 font-name bytes are taken, as the length of 64 below shows.
  std::memset(layout.m_szFontName, 'F', sizeof(layout.m_szFontName));  // not terminated
  layout.m_nSizeX = 12;
  layout.m_nSizeY = 14;
  layout.m_nColor = 0x123456;
  layout.m_uAlpha = 0x180;  // only the low 8 bits count
  layout.m_nShadowOffsetX = 2;
  layout.m_nShadowOffsetY = -3;
  layout.m_nShadowColor = 0x654321;
  layout.m_uShadowAlpha = 7;
  layout.m_nFlags = 5;
  layout.m_nLineHeight = 20;
  layout.m_nSpacing = -1;
  CKivTextUtilsTextInfo info;
  // A fresh record starts white and fully opaque.
  EXPECT_EQ(info.m_nColor, 0xFFFFFF);
  EXPECT_EQ(info.m_uAlpha, 255);
  // The outline and second alpha are not in the layout, so CopyFromLayout must keep them.
  info.m_uOutline = 1;
  info.m_uAlpha2 = 9;
  info.CopyFromLayout(layout);
  EXPECT_EQ(info.m_sFontName.GetLength(), 64);
  EXPECT_EQ(info.m_nSizeX, 12);
  EXPECT_EQ(info.m_nSizeY, 14);
  EXPECT_EQ(info.m_nColor, 0x123456);
  // 0x180 keeps only its low byte, 0x80.
  EXPECT_EQ(info.m_uAlpha, 0x80);
  EXPECT_EQ(info.m_nShadowOffsetY, -3);
  EXPECT_EQ(info.m_nShadowColor, 0x654321);
  EXPECT_EQ(info.m_uShadowAlpha, 7);
  EXPECT_EQ(info.m_nFlags, 5);
  EXPECT_EQ(info.m_nLineHeight, 20);
  EXPECT_EQ(info.m_nSpacing, -1);
  EXPECT_EQ(info.m_uOutline, 1);
  EXPECT_EQ(info.m_uAlpha2, 9);
  EXPECT_EQ(info.m_uShadowAlpha2, 255);

  KivTextOutlineOptions options;
  EXPECT_DOUBLE_EQ(options.m_dWidth, 5.5);
  EXPECT_EQ(options.m_nColor, 0xFFFFFF);
  EXPECT_EQ(options.m_aAlphas[0] & options.m_aAlphas[1] & options.m_aAlphas[2] & options.m_aAlphas[3], 0xFF);
  EXPECT_DOUBLE_EQ(options.m_dFactor, 1.0);
  EXPECT_EQ(options.m_nFactor, 4);
  EXPECT_EQ(options.m_uLastSwitch, 1);
  options.m_uLastSwitch = 0;
  options.m_uEnable = 1;
  // InitKeepLastSwitch resets the other fields, such as m_uEnable, but keeps the last switch. Init
  // sets the switch back to 1.
  options.InitKeepLastSwitch();
  EXPECT_EQ(options.m_uEnable, 0);
  EXPECT_EQ(options.m_uLastSwitch, 0);
  options.Init();
  EXPECT_EQ(options.m_uLastSwitch, 1);
}

// The result is the largest rectangle of the given aspect that fits inside the size. 1024×768 at
// 1.0 gives 768×768. At 2.0 it gives 1024×512. At 0.011 it gives 768 × 0.011 = 8.4, which
// truncates to 8. An aspect outside min..max is refused.
TEST(KivTextUtilAspectTest, FitAspectRatioTable) {
  struct Case {
    int32_t nWidth, nHeight;
    double dAspect, dMin, dMax;
    bool bOk;
    int32_t nOutWidth, nOutHeight;
  };
  const Case cases[] = {
      {1024, 768, 1.0, 0.5, 2.0, true, 768, 768}, {1024, 768, 2.0, 0.5, 2.0, true, 1024, 512},
      {1024, 768, 3.0, 0.5, 2.0, false, 0, 0},    {1024, 768, 0.4, 0.5, 2.0, false, 0, 0},
      {1024, 768, 0.01, 0.0, 2.0, false, 0, 0},   {1024, 768, 0.011, 0.0, 2.0, true, 8, 768},
      {100, 3, 0.5, 0.1, 10.0, true, 1, 3},  // computed side of 1: refused below
      {0, 768, 1.0, 0.5, 2.0, false, 0, 0},       {1024, -1, 1.0, 0.5, 2.0, false, 0, 0},
      {3, 100, 2.0, 0.1, 10.0, false, 0, 0},  // height 3 / 2 = 1
      {10, 10, 1.5, 0.1, 10.0, true, 10, 6},  // 6.66 truncated
  };
  for (const Case& c : cases) {
    int32_t nW = -7;
    int32_t nH = -7;
    // A side of 1 or less is refused, so such a row expects false whatever bOk says. For 100×3 at
    // 0.5, the width is 3 × 0.5 = 1.5, which truncates to 1.
    const bool bExpected = c.bOk && c.nOutWidth > 1 && c.nOutHeight > 1;
    EXPECT_EQ(FitAspectRatio(&nW, &nH, c.nWidth, c.nHeight, c.dAspect, c.dMin, c.dMax), bExpected)
        << c.nWidth << "x" << c.nHeight << " @" << c.dAspect;
    if (bExpected) {
      EXPECT_EQ(nW, c.nOutWidth);
      EXPECT_EQ(nH, c.nOutHeight);
    }
  }
  // Null output pointers answer false.
  EXPECT_FALSE(FitAspectRatio(nullptr, nullptr, 10, 10, 1.0, 0.1, 10.0));
}

class KivTranslationTableTest : public ::testing::Test {
protected:
  // Each test starts from an identity table. Entries the file does not name must keep it.
  void SetUp() override {
    for (int i = 0; i < kKivTranslationTableSize; ++i)
      m_Table[i] = static_cast<uint16_t>(i);
    g_pTranslationTable = m_Table.data();
  }
  void TearDown() override {
    g_pTranslationTable = nullptr;
    g_RezMgr.CloseAll();
  }

  // The archive bytes are kept as a member, and an empty item is added for the empty-file case.
  void OpenArchive(const std::string& sTable) {
    rezpack::CRezWriter writer;
    ASSERT_TRUE(writer.AddItem("DATA/TABLE.TXT", sTable));
    ASSERT_TRUE(writer.AddItem("DATA/EMPTY.TXT", ""));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  }

  std::vector<uint16_t> m_Table = std::vector<uint16_t>(kKivTranslationTableSize);
  std::string m_sArchive;
};

TEST_F(KivTranslationTableTest, LinesReadFromAnArchive) {
  // A pair is two four-hex-digit values, "0x" or "0X" plus four digits, joined by a comma. Text
  // after ';' is ignored, and blanks and characters that do not fit are skipped. A line end
  // between the two values breaks the pair, and an unfinished pair at the end is dropped.
  OpenArchive(
      "0x0041,0x0042 ; A becomes B, 0x0043,0x0044 is ignored\r\n"
      "0x41,0x42\n"          // two digits: nothing
      "\t0X00E9 , 0x0065\n"  // blanks and capitals
      "zz0x00q61,0x0062\n"   // characters that do not fit are skipped
      "0xFFFF,0x0000\n"
      "0x0031,0x00\n0032\n"  // a line end breaks a pair
      "0x0033,");            // incomplete at the end
  // The lower-case name finds the item stored in upper case.
  ASSERT_TRUE(LoadTranslationTable("data/table.txt"));
  EXPECT_EQ(m_Table[0x41], 0x42);
  EXPECT_EQ(m_Table[0x43], 0x43);
  EXPECT_EQ(m_Table[0xE9], 0x65);
  EXPECT_EQ(m_Table[0x61], 0x62);
  EXPECT_EQ(m_Table[0xFFFF], 0);
  EXPECT_EQ(m_Table[0x31], 0x31);
  EXPECT_EQ(m_Table[0x33], 0x33);
  int nChanged = 0;
  for (int i = 0; i < kKivTranslationTableSize; ++i)
    nChanged += m_Table[i] != i;
  // Only 0x41, 0xE9, 0x61 and 0xFFFF change.
  EXPECT_EQ(nChanged, 4);
}

TEST_F(KivTranslationTableTest, FailsWithoutNameTableOrFile) {
  OpenArchive("0x0041,0x0042\n");
  EXPECT_FALSE(LoadTranslationTable(nullptr));
  EXPECT_FALSE(LoadTranslationTable("data/missing.txt"));
  // An empty file fails instead of loading nothing.
  EXPECT_FALSE(LoadTranslationTable("data/empty.txt"));
  g_pTranslationTable = nullptr;
  EXPECT_FALSE(LoadTranslationTable("data/table.txt"));
  // A failed load, including one with no table, leaves the table as it was.
  EXPECT_EQ(m_Table[0x41], 0x41);
}

}  // namespace
