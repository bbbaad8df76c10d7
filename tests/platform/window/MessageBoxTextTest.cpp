// The desktop message box's text in lines it can show: long lines broken at spaces, a long folder path broken
// after its slashes, the text's own line breaks kept and no character lost.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/MessageBoxText.h"
#include "platform/os/Utf8Steps.h"

namespace {

// The text without its line breaks and spaces: what the wrap may move but never lose.
std::string Letters(const std::string& s) {
  std::string sOut;
  for (char c : s)
    if (c != ' ' && c != '\n')
      sOut += c;
  return sOut;
}

TEST(MessageBoxTextTest, LongLinesAreBrokenIntoLinesTheBoxShowsWithNothingLost) {
  const std::string sPath = "/home/player/.local/share/a-very-long-folder-name/with/many/parts/below/it/Vellacor";
  const struct {
    std::string sText;
    std::string sWrapped;  // empty: only the line widths and the letters are checked
  } kCases[] = {
      {"Short and sweet.", "Short and sweet."},
      {"First line.\n\nSecond line.", "First line.\n\nSecond line."},
      {"one two three four five six seven", ""},
      {"Your progress cannot be saved: the folder " + sPath +
           " cannot be written to (Read-only file system).\n\nYou can play, but nothing you do will be kept after "
           "the game closes.",
       ""},
      {sPath + sPath, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sText);
    const std::string sWrapped = plat::WrapMessageBoxText(c.sText, 24);
    if (!c.sWrapped.empty()) {
      EXPECT_EQ(sWrapped, c.sWrapped);
    }
    EXPECT_EQ(Letters(sWrapped), Letters(c.sText));
    size_t nAt = 0;
    while (nAt <= sWrapped.size()) {
      const size_t nEnd = std::min(sWrapped.find('\n', nAt), sWrapped.size());
      EXPECT_LE(nEnd - nAt, 24u) << sWrapped.substr(nAt, nEnd - nAt);
      nAt = nEnd + 1;
    }
  }
  // A path is cut after a slash, never inside a folder's name.
  const std::string sCut = plat::WrapMessageBoxText(sPath, 24);
  for (size_t nBreak = sCut.find('\n'); nBreak != std::string::npos; nBreak = sCut.find('\n', nBreak + 1))
    EXPECT_EQ(sCut[nBreak - 1], '/') << sCut;
  EXPECT_NE(sCut.find('\n'), std::string::npos);
}

// Widths count characters, and a word without a slash is cut between two of them; a byte of no well-formed
// character counts as one and stays as it was.
TEST(MessageBoxTextTest, ALongWordIsCutBetweenCharacters) {
  std::string sWord;
  for (int i = 0; i < 20; ++i)
    sWord += "\xC3\xA9\xE2\x82\xAC";  // e-acute and a euro sign: forty characters in a hundred bytes
  sWord +=
      "\xC0\xAF"
      "x";
  const std::string sWrapped = plat::WrapMessageBoxText("Folder " + sWord, 24);
  // The first 24 characters are the first 60 bytes.
  EXPECT_EQ(sWrapped, "Folder\n" + sWord.substr(0, 60) + "\n" + sWord.substr(60));
  for (size_t nAt = 0; nAt <= sWrapped.size();) {
    const size_t nEnd = std::min(sWrapped.find('\n', nAt), sWrapped.size());
    EXPECT_LE(plat::Utf8StepCount(std::string_view(sWrapped).substr(nAt, nEnd - nAt)), 24u);
    nAt = nEnd + 1;
  }
}

}  // namespace
