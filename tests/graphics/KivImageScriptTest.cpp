// Image scripts: header and result codes, lines and words, argument readers, nesting and file reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/graphics/KivImageScriptLexer.h"
#include "tests/graphics/KivImageScriptFixture.h"

namespace {

using kivtest::CMemoryRez;
using kivtest::RgbAt;
using kivtest::RunScript;

TEST(KivImageScriptTest, ResultCodes) {
  struct Case {
    std::string sScript;
    int32_t nResult;
  };
  // A result is either a kKivImageScript code or the count of command lines run. A KIM 1.0 header
  // with no command after it, a header cut short, or one in lower case gives NoScript, while words
  // after the version are ignored. Lines may end in CR LF and command words match in any case. The
  // explicit length 33 keeps the NUL bytes, which end lines here just like newlines.
  const Case cases[] = {
      {"", kKivImageScriptNoScript},
      {"KIM 1.", kKivImageScriptNoScript},
      {"KIM 1.0", kKivImageScriptNoScript},
      {"KIM 1.0\n", kKivImageScriptNoScript},
      {"KIM 1.0\r\n\r\n", kKivImageScriptNoScript},
      {"kim 1.0\nstartsize 4 4", kKivImageScriptNoScript},
      {"KIM 2.0\nstartsize 4 4", kKivImageScriptWrongVersion},
      {"KIM 1.0\nstartsize 4 4", 1},
      {"KIM 1.0 anything here\nstartsize 4 4\n", 1},
      {"KIM 1.0\ndraw a.png 0 0", kKivImageScriptNoStart},
      {"KIM 1.0\nstartsize 4 4\nstartsize 4 4", kKivImageScriptStartNotFirst},
      {"KIM 1.0\nstartsize 4 4\nstartimage a.png", kKivImageScriptStartNotFirst},
      {"KIM 1.0\nstartsize -1 4", kKivImageScriptStartSizeFailed},
      {"KIM 1.0\nstartsize 4", kKivImageScriptStartSizeFailed},
      {"KIM 1.0\nstartsize 100000 4", kKivImageScriptStartSizeFailed},
      {"KIM 1.0\nstartimage missing.png", kKivImageScriptStartImageFailed},
      {"KIM 1.0\nstartsize 4 4\nfrobnicate", kKivImageScriptUnknownCommand},
      // Arguments that fail still count the line; comment and blank lines do not.
      {"KIM 1.0\r\n\r\n   # note\n\tSTARTSIZE 4 4 # size\r\nfill\n\n", 2},
      {std::string("KIM 1.0\nstartsize 4 4\0fill 1 2 3\0\0", 33), 2},
      {"KIM 1.0\nstartsize 0 10\nfill 1 2 3\ndraw x.png 0 0", 3},
  };
  for (const Case& c : cases) {
    plat::KitImage image;
    EXPECT_EQ(RunScript(c.sScript, &image), c.nResult) << c.sScript;
  }
  // Null script data with a size of 20 still returns NoScript.
  EXPECT_EQ(Kiv_RunImageScript(nullptr, nullptr, 20, nullptr, 9, 24, nullptr, nullptr, 0), kKivImageScriptNoScript);
}

TEST(KivImageScriptTest, UnknownWordStopsWithTheImageAsDrawnSoFar) {
  plat::KitImage image;
  // Lines before the unknown word have run and those after it have not: (1,1) shows 9 8 7, not 1 1
  // 1. The result is the error code rather than a count.
  EXPECT_EQ(RunScript("KIM 1.0\nstartsize 2 2\nfill 9 8 7\nnope\nfill 1 1 1", &image), kKivImageScriptUnknownCommand);
  EXPECT_EQ(RgbAt(image, 1, 1), 0x090807u);
  // A size of 0 counts but leaves no pixels.
  EXPECT_EQ(RunScript("KIM 1.0\nstartsize 0 10\nfill 1 2 3", &image), 2);
  // Both lines count (2), yet the image is left without pixels.
  EXPECT_FALSE(image.IsValid());
}

TEST(KivImageScriptTest, LinesSkipCommentsAndHonourBackslashes) {
  struct Case {
    std::string sBytes;
    std::vector<std::string> lines;
  };
  // Text from an unescaped # to the line end is cut, but the space before it stays. Comment-only
  // and blank lines are skipped, and a backslash before # keeps the whole line, later # included.
  // A NUL ends a line like a newline. The 1100-character line is cut to 1023 characters and the
  // rest, up to its newline, is dropped.
  const Case cases[] = {
      {"  # only a comment\n\n\tfill 1 2 3 # tail\r\n", {"fill 1 2 3 "}},
      {"a \\# b # c\nd", {"a \\# b # c", "d"}},
      {"# one\n# two\nx", {"x"}},
      {"#\nx #\ny", {"x ", "y"}},
      {std::string("a\0b", 3), {"a", "b"}},
      {std::string(1100, 'w') + "\nnext", {std::string(1023, 'w'), "next"}},
  };
  for (const Case& c : cases) {
    CKivImageScriptLineReader reader(reinterpret_cast<const uint8_t*>(c.sBytes.data()), c.sBytes.size(), 0);
    char szLine[kKivImageScriptLineBuffer];
    std::vector<std::string> lines;
    while (reader.NextLine(szLine))
      lines.push_back(szLine);
    EXPECT_EQ(lines, c.lines) << c.sBytes;
  }
}

TEST(KivImageScriptTest, WordsWithQuotesAndBackslashes) {
  struct Case {
    const char* pszLine;
    std::vector<std::string> words;
  };
  // Whitespace splits words. A closing quote ends a word, so "a b"c gives two words, while a quote
  // opening inside a word continues it. A backslash takes the next character literally, and a
  // trailing one is dropped. An empty pair of quotes is an empty word, and an unclosed quote runs
  // to the line end.
  const Case cases[] = {
      {"a  b\tc", {"a", "b", "c"}}, {"\"a b\"c", {"a b", "c"}},     {"ab\"c d\"", {"abc d"}},
      {"\\\"x", {"\"x"}},           {"a\\ b c", {"a b", "c"}},      {"\"\" x", {"", "x"}},
      {"a\\\\b", {"a\\b"}},         {"\"q\\\"uote\"", {"q\"uote"}}, {"\"open end", {"open end"}},
      {"tail\\", {"tail"}},
  };
  for (const Case& c : cases) {
    CKivImageScriptArgs args(c.pszLine);
    char szWord[kKivImageScriptLineBuffer];
    std::vector<std::string> words;
    while (args.NextWord(szWord))
      words.push_back(szWord);
    EXPECT_EQ(words, c.words) << c.pszLine;
  }
}

TEST(KivImageScriptTest, ArgumentReaders) {
  {
    // ReadInt reads a leading number and ignores what follows, so abc gives 0 and -12x gives -12,
    // both returning true. Values past the int32 range clamp to INT32_MAX and INT32_MIN. With no
    // word left it returns false and sets the output to 0.
    CKivImageScriptArgs args("abc -12x +7 99999999999 -99999999999");
    int32_t a = 5, b = 0, c = 0, d = 0, e = 0;
    EXPECT_TRUE(args.ReadInt(&a));
    EXPECT_TRUE(args.ReadInt(&b));
    EXPECT_TRUE(args.ReadInt(&c));
    EXPECT_TRUE(args.ReadInt(&d));
    EXPECT_TRUE(args.ReadInt(&e));
    EXPECT_EQ((std::vector<int32_t>{a, b, c, d, e}), (std::vector<int32_t>{0, -12, 7, INT32_MAX, INT32_MIN}));
    EXPECT_FALSE(args.ReadInt(&a));
    EXPECT_EQ(a, 0);
  }
  {
    // A word that is no boolean keeps the default and is consumed.
    CKivImageScriptArgs args("maybe TRUE 300 -5 128 300 9");
    bool b1 = true, b2 = false;
    // Rejected words are still consumed; TRUE is accepted in capitals.
    EXPECT_FALSE(args.ReadBool(&b1));
    EXPECT_TRUE(b1);
    EXPECT_TRUE(args.ReadBool(&b2));
    EXPECT_TRUE(b2);
    plat::KitColor colour{1, 1, 1, 0};
    // Each colour value is clamped to 0..255: 300 gives 255 and -5 gives 0.
    EXPECT_TRUE(args.ReadColour(&colour));
    EXPECT_EQ(colour, (plat::KitColor{128, 0, 255, 0}));
    // Two words are not a colour: the default stays and the words are gone.
    EXPECT_FALSE(args.ReadColour(&colour));
    EXPECT_EQ(colour, (plat::KitColor{128, 0, 255, 0}));
    // The two words 300 and 9 were consumed by the failed read, so nothing is left.
    EXPECT_FALSE(args.HasWord());
  }
  {
    CKivImageScriptArgs args("10 20 0 0 -4 -4 40 3 1 2 3");
    KivRect r;
    // Corners are put in order and clamped to the 16 x 16 image: 10 20 0 0 gives 0 0 10 15, and -4
    // -4 40 3 gives 0 0 15 3.
    EXPECT_TRUE(args.ReadRect(&r, 16, 16));
    EXPECT_EQ(r, (KivRect{0, 0, 10, 15}));
    EXPECT_TRUE(args.ReadRect(&r, 16, 16));
    EXPECT_EQ(r, (KivRect{0, 0, 15, 3}));
    // Only three words remain, so the read fails and the rectangle becomes the whole 16 x 8 image,
    // 0 0 15 7.
    EXPECT_FALSE(args.ReadRect(&r, 16, 8));
    EXPECT_EQ(r, (KivRect{0, 0, 15, 7}));
  }
  {
    CKivImageScriptArgs args("bicubic catrom nonsense Mirror colour");
    int32_t n = 0;
    // Filter names are matched by word; an unknown one returns false and keeps the previous value,
    // 16.
    EXPECT_TRUE(args.ReadFilter(&n));
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(args.ReadFilter(&n));
    EXPECT_EQ(n, 16);
    EXPECT_FALSE(args.ReadFilter(&n));
    EXPECT_EQ(n, 16);
    // Overflow words match in any case, so Mirror is read, but colour is not one of them.
    EXPECT_TRUE(args.ReadOverflow(&n));
    EXPECT_EQ(n, 6);
    EXPECT_FALSE(args.ReadOverflow(&n));
  }
}

// A source of 10 x 10 with pixel (x, y) = 0x00XXYY00 + 0x10, y from the top.
plat::FixturePicture Gradient10() {
  // Every pixel is opaque with blue 0x10, so none is pure black; (3,7) is 0x030710.
  return kivtest::MakePicture(10, 10,
                              [](int x, int y) { return 0xFF000010u | (uint32_t(x) << 16) | (uint32_t(y) << 8); });
}

class KivImageScriptFileTest : public ::testing::Test {
protected:
  // sub.kim is a working nested script and bad.kim has the wrong version. self.kim draws itself,
  // ping and pong draw each other, nested.kim draws grad.png, and junk.png holds text instead of a
  // picture.
  void SetUp() override {
    m_Rez.Add("img/grad.png", plat::EncodePngFixture(Gradient10(), plat::PngFixtureKind::Rgb));
    m_Rez.Add("img/half.png",
              plat::EncodePngFixture(
                  kivtest::MakePicture(2, 1, [](int x, int) { return x == 0 ? 0x80FF0000u : 0x00FF0000u; }),
                  plat::PngFixtureKind::Rgba));
    m_Rez.Add("img/sub.kim", "KIM 1.0\nstartsize 3 2\nfill 1 2 3\n");
    m_Rez.Add("img/bad.kim", "KIM 9.9\nstartsize 3 2\n");
    m_Rez.Add("img/self.kim", "KIM 1.0\nstartsize 2 2\nfill 5 5 5\ndraw img/self.kim 0 0\n");
    m_Rez.Add("img/ping.kim", "KIM 1.0\nstartsize 2 2\ndraw img/pong.kim 0 0\n");
    m_Rez.Add("img/pong.kim", "KIM 1.0\nstartsize 2 2\ndraw img/ping.kim 0 0\n");
    m_Rez.Add("img/nested.kim", "KIM 1.0\nstartsize 10 10\ndraw img/grad.png 0 0\n");
    m_Rez.Add("img/junk.png", std::string("not a picture"));
  }

  CMemoryRez m_Rez;
};

TEST_F(KivImageScriptFileTest, StartImageAndNamesWithoutExtension) {
  plat::KitImage image;
  // img/grad, with no extension, still finds img/grad.png.
  ASSERT_EQ(RunScript("KIM 1.0\nstartimage img/grad", &image, &m_Rez), 1);
  ASSERT_EQ(image.GetWidth(), 10);
  EXPECT_EQ(RgbAt(image, 3, 7), 0x030710u);
  // An RGB picture loads without alpha.
  EXPECT_FALSE(image.HasAlpha());
  // A nested script as the start image; one that fails fails the start.
  ASSERT_EQ(RunScript("KIM 1.0\nstartimage img/sub.kim", &image, &m_Rez), 1);
  EXPECT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(RgbAt(image, 2, 1), 0x010203u);
  // A nested script that fails, or bytes that are no picture, fail the start with
  // StartImageFailed.
  EXPECT_EQ(RunScript("KIM 1.0\nstartimage img/bad.kim", &image, &m_Rez), kKivImageScriptStartImageFailed);
  EXPECT_EQ(RunScript("KIM 1.0\nstartimage img/junk.png", &image, &m_Rez), kKivImageScriptStartImageFailed);
  // A wrong extension still finds grad.png, and the start succeeds.
  EXPECT_EQ(RunScript("KIM 1.0\nstartimage img/grad.txt", &image, &m_Rez), 1);
}

TEST_F(KivImageScriptFileTest, StartImageKeepsAlphaOnlyWithTheSwitch) {
  plat::KitImage image;
  ASSERT_EQ(RunScript("KIM 1.0\nstartimage img/half.png", &image, &m_Rez), 1);
  // With the switch off, the RGBA picture loads without alpha; with it on, the half-transparent
  // red keeps alpha 0x80.
  EXPECT_FALSE(image.HasAlpha());
  kivtest::CScriptAlphaOn alpha;
  ASSERT_EQ(RunScript("KIM 1.0\nstartimage img/half.png", &image, &m_Rez), 1);
  ASSERT_TRUE(image.HasAlpha());
  EXPECT_EQ(kivtest::PixelAt(image, 0, 0), 0x80FF0000u);
}

TEST_F(KivImageScriptFileTest, NestingIsBoundedAndCyclesFail) {
  // A script drawing itself, or two drawing each other, fail that command and the run goes on.
  plat::KitImage image;
  // self.kim runs once nested: its fill shows at (1,1) and its own draw of itself fails. The later
  // fill then sets (0,0) to 7 7 7, and all three lines count.
  EXPECT_EQ(RunScript("KIM 1.0\nstartsize 2 2\ndraw img/self.kim 0 0\nfill 7 7 7 0 0 0 0", &image, &m_Rez), 3);
  EXPECT_EQ(RgbAt(image, 0, 0), 0x070707u);
  EXPECT_EQ(RgbAt(image, 1, 1), 0x050505u);
  // The ping and pong cycle fails the draw, and the run still counts 2.
  EXPECT_EQ(RunScript("KIM 1.0\nstartsize 2 2\ndraw img/ping.kim 0 0", &image, &m_Rez), 2);

  // A chain of 20 distinct scripts: only 16 levels run, so the innermost fill never arrives.
  for (int i = 0; i < 20; ++i) {
    // Script i fills blue i + 1 and draws script i + 1, so the pixel's blue shows how deep the
    // chain ran.
    m_Rez.Add("deep/s" + std::to_string(i) + ".kim", "KIM 1.0\nstartsize 1 1\nfill 0 0 " + std::to_string(i + 1) +
                                                         "\ndraw deep/s" + std::to_string(i + 1) + ".kim 0 0\n");
  }
  m_Rez.Add("deep/s20.kim", "KIM 1.0\nstartsize 1 1\nfill 9 9 9\n");
  ASSERT_EQ(RunScript("KIM 1.0\nstartsize 1 1\ndraw deep/s0.kim 0 0", &image, &m_Rez), 2);
  // Each deeper script draws over its caller's pixel, so the blue equals the deepest level run,
  // kKivImageScriptMaxDepth, and s20's 9 9 9 never shows.
  EXPECT_EQ(RgbAt(image, 0, 0), static_cast<uint32_t>(kKivImageScriptMaxDepth));
}

TEST_F(KivImageScriptFileTest, TopLevelReadsShareTheBufferNestedReadsDoNot) {
  plat::KitImage image;
  // Clears earlier reads so the three below are counted from zero.
  m_Rez.m_Buffers.clear();
  ASSERT_EQ(RunScript("KIM 1.0\nstartsize 10 10\ndraw img/nested.kim 0 0\ndraw img/grad.png 0 0", &image, &m_Rez), 3);
  // Three reads: nested.kim, the grad.png it draws, and the top-level grad.png.
  ASSERT_EQ(m_Rez.m_Buffers.size(), 3u);
  EXPECT_EQ(m_Rez.m_Buffers[0], g_ImageScriptReadBuffer);  // the nested script's text
  // Only the picture read at depth 1 gets a buffer other than g_ImageScriptReadBuffer.
  EXPECT_NE(m_Rez.m_Buffers[1], g_ImageScriptReadBuffer);  // its picture, read at depth 1
  EXPECT_EQ(m_Rez.m_Buffers[2], g_ImageScriptReadBuffer);
  // The top row of grad.png, drawn last: x 9, y 0 and blue 0x10.
  EXPECT_EQ(RgbAt(image, 9, 0), 0x090010u);
}

TEST_F(KivImageScriptFileTest, UsageListsCollectEachFileOnce) {
  KivImageScriptUsage usage;
  plat::KitImage image;
  // All four lines count, the draw of the missing gone.png included.
  ASSERT_EQ(RunScript("KIM 1.0\nstartimage img/grad.png\ndraw IMG/GRAD.PNG 0 0\ndraw img/sub 0 0\ndraw gone.png 0 0",
                      &image, &m_Rez, nullptr, &usage),
            4);
  std::vector<std::string> files;
  for (auto* p = usage.m_Files.m_pFirst; p != nullptr; p = static_cast<CKivStringListElem*>(p->m_pNext))
    files.push_back(p->m_pszText);
  // Each file appears once, under the name first written, since IMG/GRAD.PNG matches img/grad.png.
  // The newest file heads the list, and gone.png, never found, is absent.
  EXPECT_EQ(files, (std::vector<std::string>{"img/sub", "img/grad.png"}));
  // Releases the list's elements.
  CKivStringList::FreeAll(&usage.m_Files);
}

TEST_F(KivImageScriptFileTest, TextureRunnerAnswersWhetherTheScriptRan) {
  plat::KitImage image;
  const std::string sGood = "KIM 1.0\nstartsize 2 2\n";
  const std::string sBad = "KIM 1.0\nfill 1 1 1\n";
  // Returns true when the script ran and passes format tag 9 through to the image; a script with
  // no start command answers false.
  EXPECT_TRUE(Kiv_RunImageScriptForTexture(&m_Rez, reinterpret_cast<const uint8_t*>(sGood.data()),
                                           static_cast<uint32_t>(sGood.size()), &image, 9, 24, nullptr, nullptr, 0));
  EXPECT_EQ(image.GetFormatTag(), 9);
  EXPECT_FALSE(Kiv_RunImageScriptForTexture(&m_Rez, reinterpret_cast<const uint8_t*>(sBad.data()),
                                            static_cast<uint32_t>(sBad.size()), &image, 9, 24, nullptr, nullptr, 0));
}

}  // namespace
