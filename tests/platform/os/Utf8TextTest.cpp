// UTF-8 as the program reads it: cuts that keep whole characters, the writers' rule for whole lines, and the
// terminal's writer.
#include "platform/os/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/Terminal.h"
#include "platform/os/Utf8Steps.h"

namespace {

TEST(Utf8TextTest, CutsToFitAFieldSplitNoCharacter) {
  const std::string kEuro = "\xE2\x82\xAC";
  const struct {
    const char* pszWhat;
    std::string sText;
    size_t nMostBytes;
    size_t nMostChars;
    size_t nFit;  // Utf8FitLength
    size_t nCut;  // Utf8StepFit (steps not counted)
  } cases[] = {
      {"fits whole", "abc", 5, 24, 3, 3},
      {"a cut between characters", "abcdef", 4, 24, 4, 4},
      {"a two-byte character across the cut", "abc\xC3\xA9", 4, 24, 3, 3},
      {"a euro sign across the cut, each byte", std::string(23, 'A') + kEuro, 24, 24, 23, 23},
      {"a euro sign that fits", std::string(22, 'A') + kEuro, 25, 24, 25, 25},
      {"a four-byte character across the cut", "ab\xF0\x9F\x98\x80", 5, 24, 2, 2},
      {"the characters' limit", std::string(30, 'x'), 100, 24, 24, 30},
      {"bytes of no character: the fit stops, the cut keeps them",
       "ab\xE0\x82\x9B"
       "cd",
       6, 24, 2, 6},
      {"a stray following byte at the cut", "abc\x80\x80", 4, 24, 3, 4},
      {"a surrogate at the cut", "ab\xED\xA0\x80", 3, 24, 2, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::Utf8FitLength(c.sText, c.nMostBytes, c.nMostChars), c.nFit) << c.pszWhat;
    EXPECT_EQ(plat::Utf8StepFit(c.sText, c.nMostBytes), std::min(c.nCut, c.sText.size())) << c.pszWhat;
  }
}

TEST(Utf8TextTest, DisplayShowsEveryByteOfNoWellFormedCharacterAsAReplacement) {
  const std::u32string kBad(1, U'\xFFFD');
  EXPECT_EQ(plat::DecodeUtf8ForDisplay("/a\xC0\xAF"
                                       "b"),
            U"/a" + kBad + kBad + U"b");
  EXPECT_EQ(plat::DecodeUtf8ForDisplay("\xE0\x80\xAF\xED\xA0\x80\xC3\xA9"),
            kBad + kBad + kBad + kBad + kBad + kBad + U"\u00E9");
  EXPECT_EQ(plat::DecodeUtf8ForDisplay("\xF0\x9F\x98\x80\xE2\x82"), U"\U0001F600" + kBad + kBad);
}

// The writers keep the program's own line ends, tabs and escapes, and show every other control byte and every byte of
// no well-formed character by value; cut to a buffer, a line still ends its line and no escape is split.
TEST(Utf8TextTest, TheWritersRuleKeepsLineEndsAndShowsEveryOtherControlByValue) {
  EXPECT_EQ(plat::SafeLineText("a\tb\\x41\n\x1B[2J\r\x7F\xC2\x9B\xC3\xA9\xE0\x82\x9B\n"),
            "a\tb\\x41\n\\x1B[2J\\r\\x7F\\xC2\\x9B\xC3\xA9\\xE0\\x82\\x9B\n");
  char szLine[10];
  EXPECT_EQ(plat::SafeLineTextInto("ab\x1B\x1B\x1B\n", szLine, sizeof(szLine)), 7u);
  EXPECT_STREQ(szLine, "ab\\x1B\n");
  EXPECT_EQ(plat::SafeLineTextInto("plain", szLine, sizeof(szLine)), 5u);
  EXPECT_STREQ(szLine, "plain");
}

TEST(Utf8TextTest, TheTerminalGetsLinesByTheWritersRule) {
  testing::internal::CaptureStderr();
  plat::TerminalPrintf("path %s\n", "/tmp/\x1B]0;title\x07\xC0\xAF");
  plat::TerminalWrite("done\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "path /tmp/\\x1B]0;title\\x07\\xC0\\xAF\ndone\n");
}

}  // namespace
