// Ini files read and write like the classic private-profile functions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/os/IniFile.h"
#include "tests/support/TempDir.h"

namespace {

const char kSample[] =
    "; settings\r\n"
    "orphan=1\r\n"
    "[Display]\r\n"
    "  FullScreen = 1 \r\n"
    "Width=1024px\r\n"
    "Neg=-42\r\n"
    "Empty=\r\n"
    "Word=abc\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "; Commented=5\r\n"
    "[display]\r\n"
    "Hidden=7\r\n"
    "[Audio\r\n"
    "Volume=80\r\n";

class IniFileTest : public ::testing::Test {
protected:
  kivtest::TempDir m_Dir;
  std::string m_sFile = m_Dir.WriteFile("Vellacor.ini", kSample);
};

TEST_F(IniFileTest, IntegerReadsFollowTheClassicRules) {
  struct Case {
    const char* pszSection;
    const char* pszKey;
    int nExpected;
  };
  const Case cases[] = {
      {"DISPLAY", "fullscreen", 1},  // names ignore case and blanks
      {"Display", "Width", 1024},    // digits up to the first other character
      {"Display", "Neg", -42},
      {"Display", "Empty", 99},      // empty value gives the default
      {"Display", "Word", 0},        // no digits gives 0
      {"Display", "Missing", 99},
      {"Display", "Commented", 99},
      {"Display", "Hidden", 99},     // only the first section of a name is searched
      {"Audio", "Volume", 80},       // a header missing its ']' still opens the section
      {"Nowhere", "Width", 99},
      {"", "orphan", 99},            // keys before any section are never found
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::IniGetInt(c.pszSection, c.pszKey, 99, m_sFile), c.nExpected) << c.pszSection << "/" << c.pszKey;
  EXPECT_EQ(plat::IniGetInt("Display", "Width", 5, m_Dir.Path("missing.ini")), 5);
}

TEST_F(IniFileTest, StringReadsTrimAndUnquote) {
  EXPECT_EQ(plat::IniGetString("Display", "Quoted", "", m_sFile), "  spaced  ");
  EXPECT_EQ(plat::IniGetString("Display", "Missing", "dflt", m_sFile), "dflt");
  char szBuffer[4];
  EXPECT_EQ(plat::IniGetString("Display", "Word", "", szBuffer, sizeof(szBuffer), m_sFile), 3u);
  EXPECT_STREQ(szBuffer, "abc");
  EXPECT_EQ(plat::IniGetString("Display", "Width", "", szBuffer, sizeof(szBuffer), m_sFile), 3u);
  EXPECT_STREQ(szBuffer, "102");  // cut to the buffer
}

TEST_F(IniFileTest, WritesChangeOnlyWhatTheyMust) {
  ASSERT_TRUE(plat::IniWriteString("display", "WIDTH", "800", m_sFile));
  ASSERT_TRUE(plat::IniWriteString("Display", "Height", "600", m_sFile));
  ASSERT_TRUE(plat::IniWriteString("User1", "Name", "Ann", m_sFile));
  EXPECT_EQ(plat::IniGetInt("Display", "Width", 0, m_sFile), 800);
  EXPECT_EQ(plat::IniGetInt("Display", "Height", 0, m_sFile), 600);
  EXPECT_EQ(plat::IniGetString("user1", "name", "", m_sFile), "Ann");
  EXPECT_EQ(plat::IniGetInt("Audio", "Volume", 0, m_sFile), 80);

  const std::string sText = m_Dir.ReadFile("Vellacor.ini");
  EXPECT_NE(sText.find("; settings\n"), std::string::npos);  // comments survive
  EXPECT_NE(sText.find("Width=800\nNeg=-42"), std::string::npos);  // the key keeps its place and spelling
  EXPECT_NE(sText.find("; Commented=5\nHeight=600\n[display]"), std::string::npos);  // after the section's last line
  EXPECT_NE(sText.find("\n[User1]\nName=Ann\n"), std::string::npos);

  ASSERT_TRUE(plat::IniWriteString("Display", "Neg", nullptr, m_sFile));
  EXPECT_EQ(plat::IniGetInt("Display", "Neg", 7, m_sFile), 7);
  ASSERT_TRUE(plat::IniWriteString("Display", nullptr, nullptr, m_sFile));
  EXPECT_EQ(plat::IniGetInt("Display", "Height", 7, m_sFile), 7);
  EXPECT_EQ(plat::IniGetInt("Display", "Hidden", 0, m_sFile), 7);  // the second [display] is now the first
  EXPECT_TRUE(plat::IniWriteString("Gone", "Key", nullptr, m_sFile));  // deleting nothing is fine
}

TEST_F(IniFileTest, RefusesWritesThatWouldBreakTheFile) {
  EXPECT_FALSE(plat::IniWriteString("Display", "Key", "line\nbreak", m_sFile));
  EXPECT_FALSE(plat::IniWriteString("Display", "a=b", "1", m_sFile));
  EXPECT_FALSE(plat::IniWriteString("Dis]play", "Key", "1", m_sFile));
  EXPECT_FALSE(plat::IniWriteString("Display", "[Key", "1", m_sFile));
  EXPECT_EQ(m_Dir.ReadFile("Vellacor.ini"), kSample);
}

TEST_F(IniFileTest, WriteCreatesAMissingFileButNeverReplacesAnUnreadableOne) {
  const std::string sNew = m_Dir.Path("new.ini");
  ASSERT_TRUE(plat::IniWriteString("Misc", "A", "1", sNew));
  EXPECT_EQ(m_Dir.ReadFile("new.ini"), "[Misc]\nA=1\n");

  const std::string sFolder = m_Dir.Path("folder.ini");
  ASSERT_EQ(mkdir(sFolder.c_str(), 0755), 0);
  EXPECT_FALSE(plat::IniWriteString("Misc", "A", "1", sFolder));
}

// An editor's byte-order mark before the first section is read as nothing and written back. So are marks at the
// start of later lines (two files joined, a mark doubled by an editor): each stays where it is until a write changes
// its line. A cut mark is text like any other.
TEST_F(IniFileTest, AByteOrderMarkAtTheStartOfAnyLineIsReadAsNothingAndKept) {
  const std::string sFile = m_Dir.WriteFile("bom.ini",
                                            "\xEF\xBB\xBF\xEF\xBB\xBF[Misc]\r\nNumUsers=2\r\nDefaultUserGuid=G1\r\n"
                                            "\xEF\xBB\xBF[Later]\r\nKey=1\r\n\xEF\xBB\xBFOther=2\r\n"
                                            "\xEF\xBB[Cut]\r\nKey=3\r\n");
  EXPECT_EQ(plat::IniGetInt("Misc", "NumUsers", 0, sFile), 2);
  EXPECT_EQ(plat::IniGetString("Misc", "DefaultUserGuid", "None", sFile), "G1");
  EXPECT_EQ(plat::IniGetInt("Later", "Key", 0, sFile), 1);
  EXPECT_EQ(plat::IniGetInt("Later", "Other", 0, sFile), 2);
  EXPECT_EQ(plat::IniGetInt("Cut", "Key", 0, sFile), 0);
  ASSERT_TRUE(plat::IniWriteString("Misc", "NumUsers", "3", sFile));
  ASSERT_TRUE(plat::IniWriteString("Later", "Other", "4", sFile));
  EXPECT_EQ(m_Dir.ReadFile("bom.ini"),
            "\xEF\xBB\xBF\xEF\xBB\xBF[Misc]\nNumUsers=3\nDefaultUserGuid=G1\n\xEF\xBB\xBF[Later]\nKey=1\nOther=4\n"
            "\xEF\xBB[Cut]\nKey=3\n");
  // A section written into a file of nothing but the mark.
  const std::string sBare = m_Dir.WriteFile("bare.ini", "\xEF\xBB\xBF");
  ASSERT_TRUE(plat::IniWriteString("Misc", "A", "1", sBare));
  EXPECT_EQ(m_Dir.ReadFile("bare.ini"), "\xEF\xBB\xBF[Misc]\nA=1\n");
}

TEST(IniDocumentTest, ParsesAnythingWithoutLosingLines) {
  const std::string sJunk("[\0]=\n\n=\r[[x]]\n[a]\n=v\nk==v\n", 27);
  plat::IniDocument doc;
  doc.Parse(sJunk);
  plat::IniDocument again;
  again.Parse(doc.Serialize());
  EXPECT_EQ(again.Serialize(), doc.Serialize());
  EXPECT_EQ(doc.GetValue("a", "k"), "=v");
  EXPECT_EQ(doc.GetValue("[x", "k"), std::nullopt);
}

}  // namespace
