// The shared game helpers: number, money and time formats, versions, CRC-16, packed points, e-mail syntax,
// timers, hostile localised formats, links and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Src/core/KivLog.h"
#include "game/base/InputRecorder.h"
#include "platform/os/UrlOpener.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

using kivtest::GameTest;

// Exercises the shared game helpers one area per test: grouped numbers and money built from the
// fixture's separator and currency globals, millisecond times, version texts, CRC-16 against its
// bitwise form and packed points. It also covers e-mail syntax, timers, percentages, interpolation
// and date order, localised texts and formats from the string table, and localised info files.
// Links go to a recording opener, and GUID strings come from an overridden source. Tests that
// change globals the fixture does not reset put them back themselves.
TEST_F(GameTest, NumbersGroupFromAThousandOnAndStayPlainBelow) {
  struct Case {
    int64_t nValue;
    const char* pszSeparator;
    const char* pszExpected;
  };
  // Grouping starts at 1000, and the separator can be any text. Negative values come back
  // ungrouped, as -5000 shows.
  const Case cases[] = {
      {999, ",", "999"},           {1000, ",", "1,000"},        {-5000, ",", "-5000"},
      {1234567, ",", "1,234,567"}, {1234567, " ", "1 234 567"}, {2147483647, ".", "2.147.483.647"},
  };
  char sz[kFormatBufferSize];
  for (const Case& c : cases) {
    // Every case fits 32 bits; the largest is 2147483647.
    FormatNumberWithSeparators(static_cast<int32_t>(c.nValue), sz, c.pszSeparator);
    EXPECT_STREQ(sz, c.pszExpected) << c.nValue;
  }
  // The 64-bit form takes the buffer first, and its negative result is also ungrouped.
  FormatNumber64WithSeparators(sz, 12345678901234LL, ",");
  EXPECT_STREQ(sz, "12,345,678,901,234");
  FormatNumber64WithSeparators(sz, -12345678901234LL, ",");
  EXPECT_STREQ(sz, "-12345678901234");
  // Uses the fixture's "," separator and adds a '+' before a positive value.
  FormatSignedNumber(sz, 1500);
  EXPECT_STREQ(sz, "+1,500");
}

TEST_F(GameTest, MoneyScalesIn64BitsTowardZeroWithTheSymbolOnEitherSide) {
  char sz[kFormatBufferSize];
  // 2000000000 x 100000 = 200000000000000, and / 3 gives 66666666666666 after truncation, which is
  // then grouped.
  g_nCurrencyMultiplier = 100000;
  g_nCurrencyDivisor = 3;
  FormatMoney(sz, 2000000000);  // 2e14 / 3 does not fit 32 bits
  EXPECT_STREQ(sz, "$66,666,666,666,666");
  FormatMoney(sz, -7);  // -700000 / 3 = -233333.33 toward zero
  // Negative money keeps the symbol ahead of the sign and, like plain numbers, has no grouping.
  EXPECT_STREQ(sz, "$-233333");
  g_nCurrencyMultiplier = 1;
  g_nCurrencyDivisor = 1;
  g_bCurrencySymbolAtEnd = true;
  // The space is part of the symbol itself; FormatSignedMoney adds none, which gives "+2,500 kr".
  std::strcpy(g_szCurrencySymbol, " kr");
  FormatSignedMoney(sz, 2500);
  EXPECT_STREQ(sz, "+2,500 kr");
  g_bCurrencySymbolAtEnd = false;
  std::strcpy(g_szCurrencySymbol, "$");
}

TEST(GameUtilsTest, TimesShowHoursFromAnHourOn) {
  struct Case {
    uint32_t nMs;
    const char* pszExpected;
  };
  const Case cases[] = {
      {0, "00:00"}, {59999, "00:59"}, {3599999, "59:59"}, {3600000, "1:00:00"}, {36061000, "10:01:01"}};
  char sz[kFormatBufferSize];
  for (const Case& c : cases) {
    FormatTimeMs(sz, c.nMs);
    EXPECT_STREQ(sz, c.pszExpected) << c.nMs;
  }
}

TEST(GameUtilsTest, VersionTextsGiveMajorAndMinor) {
  struct Case {
    const char* pszText;
    bool bOk;
    int32_t nMajor, nMinor;
  };
  const Case cases[] = {
      {"v1.4", true, 1, 4}, {"12.5", true, 12, 5}, {"1.4", true, 1, 4},    {"v1", false, 0, 0},
      {"14", false, 0, 0},  {"v12", false, 0, 0},  {"v12.7", true, 12, 7}, {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    // Prefilled with -1 so the cases show that a failed parse writes 0 to both outputs.
    int32_t nMajor = -1, nMinor = -1;
    EXPECT_EQ(ParseVersionText(c.pszText, &nMajor, &nMinor), c.bOk) << c.pszText;
    EXPECT_EQ(nMajor, c.nMajor) << c.pszText;
    EXPECT_EQ(nMinor, c.nMinor) << c.pszText;
  }
}

TEST(GameUtilsTest, Crc16IsX25WithItsBytesSwapped) {
  EXPECT_EQ(Crc16("abc", 3), 0x259E);
  EXPECT_EQ(Crc16("123456789", 9), 0x6E90);  // the X-25 check value 0x906E, swapped
  // A null pointer gives 0 whatever the length.
  EXPECT_EQ(Crc16(nullptr, 5), 0);
  std::vector<uint8_t> data(65537, 0x5A);
  data[0] = 'a';
  // These two lengths give the results of no bytes and of one byte.
  EXPECT_EQ(Crc16(data.data(), 65536), 0);
  EXPECT_EQ(Crc16(data.data(), 65537), Crc16("a", 1));  // only the first byte counts
  // The table-driven form equals the bitwise reference on every length and alignment.
  std::mt19937 rng(7);
  std::vector<uint8_t> random(4096);
  for (uint8_t& b : random)
    b = static_cast<uint8_t>(rng());
  // Offsets 0 to 7, each with every length from 0 up to 300 minus the offset.
  for (size_t nOffset = 0; nOffset < 8; ++nOffset)
    for (size_t nLength = 0; nLength + nOffset <= 300; ++nLength)
      ASSERT_EQ(Crc16(random.data() + nOffset, nLength), Crc16Bitwise(random.data() + nOffset, nLength))
          << nOffset << " " << nLength;
  // The full 4096 bytes, a length beyond the loop's 300.
  EXPECT_EQ(Crc16(random.data(), random.size()), Crc16Bitwise(random.data(), random.size()));
}

TEST(GameUtilsTest, PackedPointsRoundTripIncludingTheSwappedXValues) {
  // Negative values, zero and the ±32767 limits all round-trip exactly.
  const int32_t kPoints[][2] = {{-1, -2}, {0, -5}, {0, 0}, {-1, 0}, {100, -100}, {-32767, 32767}, {32767, -32767}};
  for (const auto& p : kPoints) {
    int32_t x = 1234, y = 1234;
    UnpackPoint(PackPoint(p[0], p[1]), &x, &y);
    EXPECT_EQ(x, p[0]) << p[0] << "," << p[1];
    EXPECT_EQ(y, p[1]) << p[0] << "," << p[1];
  }
  int32_t x = 0, y = 0;
  // Out-of-range coordinates clamp: 50000 becomes 32767 and -50000 becomes -32767.
  UnpackPoint(PackPoint(50000, -50000), &x, &y);
  EXPECT_EQ(x, 32767);
  EXPECT_EQ(y, -32767);
}

TEST(GameUtilsTest, SmallChecksAndArithmetic) {
  EXPECT_FALSE(IsValidEmail("a@b.c"));  // 5 characters
  // Seven characters with one @ and a dot after it pass; a space, a comma, a missing @ or null
  // fail.
  EXPECT_TRUE(IsValidEmail("ab@c.de"));
  EXPECT_FALSE(IsValidEmail("a b@c.de"));
  EXPECT_FALSE(IsValidEmail("ab,@c.de"));
  EXPECT_FALSE(IsValidEmail("abcdefg.h"));
  EXPECT_FALSE(IsValidEmail(nullptr));

  uint32_t nTimer = 16;
  // A timer at 16, stepped by 16, reaches zero, so it reports true and reloads to 500. The next
  // step only subtracts: 500 - 16 = 484.
  EXPECT_TRUE(CountDownTimer(&nTimer, 500, 16));
  EXPECT_EQ(nTimer, 500u);
  EXPECT_FALSE(CountDownTimer(&nTimer, 500, 16));
  EXPECT_EQ(nTimer, 484u);

  // The second argument is taken as a part of the first. 0 of 0 gives 0, 1 of 3 gives 33, 5 of 3
  // clamps to 100, and 3999999999 of 4000000000 truncates to 99.
  EXPECT_EQ(Percent64(0, 0), 0);
  EXPECT_EQ(Percent64(3, 1), 33);
  EXPECT_EQ(Percent64(3, 5), 100);
  EXPECT_EQ(Percent64(4000000000LL, 3999999999LL), 99);

  // x = 5 lies halfway from 0 to 10, so the result is 150; an x outside 0..10 clamps to 100 or
  // 200.
  EXPECT_FLOAT_EQ(InterpolateClampedFloat(0, 10, 100, 200, 5), 150);
  EXPECT_FLOAT_EQ(InterpolateClampedFloat(0, 10, 100, 200, -1), 100);
  EXPECT_FLOAT_EQ(InterpolateClampedFloat(0, 10, 100, 200, 11), 200);

  const GameDate a{12, 31, 2026, 9}, b{1, 1, 2027, 0}, c{12, 31, 2026, 0};
  EXPECT_EQ(CompareDates(a, b), -1);
  EXPECT_EQ(CompareDates(b, a), 1);
  // a and c differ only in the fourth member, yet they compare equal.
  EXPECT_EQ(CompareDates(a, c), 0);
}

TEST_F(GameTest, LocalisedFormatsNeverHandContentToPrintf) {
  AddStrings(
      "[string]\nID=T_OK\nval=%s has %5i coins (%-3d|%03u) 100%%\n"
      "[string]\nID=T_HOSTILE\nval=%s%s%n\n"
      "[string]\nID=T_WIDE\nval=[%99999d]\n"
      "[string]\nID=T_WRONG_TYPE\nval=%s and %x\n");
  char sz[64];
  EXPECT_GT(FormatLocalizedText(sz, sizeof(sz), "T_OK", {"Ann", 42, 7, 5}), 0u);
  // %5i pads 42 with three spaces, %-3d left-aligns 7 in three places, %03u gives 005 and %% gives
  // one percent sign.
  EXPECT_STREQ(sz, "Ann has    42 coins (7  |005) 100%");
  // A second %s without an argument and %n are copied as they stand.
  FormatLocalizedText(sz, sizeof(sz), "T_HOSTILE", {"x"});
  EXPECT_STREQ(sz, "x%s%n");
  // A huge width pads only up to the buffer's end.
  const size_t n = FormatLocalizedText(sz, sizeof(sz), "T_WIDE", {1});
  // The result fills the 64-byte buffer: 63 characters plus the terminator.
  EXPECT_EQ(n, sizeof(sz) - 1);
  EXPECT_EQ(sz[0], '[');
  // An int where a text is expected is not substituted.
  FormatLocalizedText(sz, sizeof(sz), "T_WRONG_TYPE", {5, 6});
  EXPECT_STREQ(sz, "%s and %x");
  FormatLocalizedText(sz, sizeof(sz), "MISSING_KEY", {1});
  // An unknown key gives an empty text.
  EXPECT_STREQ(sz, "");
}

TEST_F(GameTest, LocalisedTextLookupsFillTheDefaultFirst) {
  AddStrings("[string]\nID=KIS_GAME_TITLE\nval=Vellacor\n[BUILD]\nEMAIL_FILE=/post\n");
  char sz[8];
  // A missing key copies the default and returns 0.
  EXPECT_EQ(GetLocalizedText("dflt", sz, sizeof(sz), "NOPE"), 0u);
  EXPECT_STREQ(sz, "dflt");
  EXPECT_EQ(GetLocalizedText("dflt", sz, sizeof(sz), "KIS_GAME_TITLE"), 7u);  // cut to the buffer
  EXPECT_STREQ(sz, "Vellaco");
  char szCopy[kLocalizedCopySize];
  // The copy buffer holds the whole eight-character title.
  GetLocalizedTextCopy("KIS_GAME_TITLE", szCopy);
  EXPECT_STREQ(szCopy, "Vellacor");
  char szParam[32];
  GetStringTableParam("none", "BUILD", "EMAIL_FILE", szParam, sizeof(szParam));
  EXPECT_STREQ(szParam, "/post");
  // A key missing from the section leaves the default "none".
  GetStringTableParam("none", "BUILD", "MISSING", szParam, sizeof(szParam));
  EXPECT_STREQ(szParam, "none");
}

TEST_F(GameTest, LocalisedInfoFilesFallBackToThePlainFile) {
  // WriteFile returns the full path, which is what the loader receives.
  const std::string sPlain = m_TempDir.WriteFile("info/towns.kif", "[T]\nv=plain\n");
  CKivInfo plain;
  ASSERT_TRUE(LoadLocalizedInfoFile(&plain, sPlain.c_str()));
  EXPECT_STREQ(plain.GetParamStr("T", nullptr, nullptr, "v", ""), "plain");
  std::strcpy(g_szLanguagePrefix, "de_");  // no variant and no meta file for it: the plain file
  CKivInfo fallback;
  ASSERT_TRUE(LoadLocalizedInfoFile(&fallback, sPlain.c_str()));
  EXPECT_STREQ(fallback.GetParamStr("T", nullptr, nullptr, "v", ""), "plain");
  // Put back by hand, since SetUp does not reset the language prefix.
  g_szLanguagePrefix[0] = '\0';
  CKivInfo missing;
  EXPECT_FALSE(LoadLocalizedInfoFile(&missing, m_TempDir.Path("info/none.kif").c_str()));
}

// Every argument list handed to the launcher, in order; RecordLaunch reports each launch as a
// success.
std::vector<std::vector<std::string>> g_Launches;
bool RecordLaunch(const std::vector<std::string>& argv) {
  g_Launches.push_back(argv);
  return true;
}

TEST(GameUtilsTest, LinksGoToTheOpenerAsOneArgumentAndOnlyHttp) {
  plat::SetUrlLauncher(&RecordLaunch);
  g_Launches.clear();
  // Query signs and $( ) stay inside the link, which is passed as the last argument.
  EXPECT_TRUE(LaunchUrl("https://example.com/page?a=1&b=$(id)"));
  ASSERT_EQ(g_Launches.size(), 1u);
  EXPECT_EQ(g_Launches[0].back(), "https://example.com/page?a=1&b=$(id)");
  EXPECT_EQ(g_Launches[0].size(), 2u);  // the opener and the link, nothing else
  // A file link, a bare program name, a link with spaces and a link with a leading dash are each
  // refused before any launch.
  for (const char* pszBad : {"file:///etc/passwd", "calc.exe", "https://a.example/ x; rm -rf /", "-https://x.y"})
    EXPECT_FALSE(LaunchUrlWithBrowser(pszBad)) << pszBad;
  EXPECT_FALSE(LaunchUrl(nullptr));
  // Only the first link reached the launcher.
  EXPECT_EQ(g_Launches.size(), 1u);
  plat::SetUrlLauncher(nullptr);
}

// A refused link may come from an update server's offer or a content file: it is shown on its one line, escaped once.
TEST_F(GameTest, ARefusedLinkIsLoggedOnOneLineEscaped) {
  plat::SetUrlLauncher(&RecordLaunch);
  g_Launches.clear();
  ASSERT_TRUE(g_Log.Open(m_TempDir.Path("links.log").c_str()));
  // The link holds a real newline, an ESC byte and a literal backslash followed by n.
  EXPECT_FALSE(LaunchUrl("https://up.example/get\nLaunchUrl : forged \x1B[31mred\\n"));
  g_Log.Close();
  plat::SetUrlLauncher(nullptr);
  EXPECT_TRUE(g_Launches.empty());
  const std::string sLog = m_TempDir.ReadFile("links.log");
  // The newline appears as backslash-n, ESC as backslash-x1B and the backslash doubled, all within
  // one quoted line.
  EXPECT_NE(sLog.find("LaunchUrl : refused link \"https://up.example/get\\nLaunchUrl : forged \\x1B[31mred\\\\n\"\n"),
            std::string::npos)
      << sLog;
  // There is no real line break before the forged text, and no raw ESC byte anywhere.
  EXPECT_EQ(sLog.find("\nLaunchUrl : forged"), std::string::npos) << sLog;
  EXPECT_EQ(sLog.find('\x1B'), std::string::npos) << sLog;
}

TEST_F(GameTest, NoLinkIsOpenedWhileInputIsRecorded) {
  plat::SetUrlLauncher(&RecordLaunch);
  g_Launches.clear();
  std::string sWhy;
  ASSERT_TRUE(g_InputRecorder.StartRecording(m_TempDir.Path("links.rec").c_str(), sWhy)) << sWhy;
  // Refused while recording; the same link opens once recording has stopped.
  EXPECT_FALSE(LaunchUrl("https://example.com/page"));
  g_InputRecorder.Stop();
  EXPECT_TRUE(g_Launches.empty());
  EXPECT_TRUE(LaunchUrl("https://example.com/page"));
  EXPECT_EQ(g_Launches.size(), 1u);
  plat::SetUrlLauncher(nullptr);
}

TEST_F(GameTest, GuidStringsAreElevenHexPartsWithoutSeparators) {
  plat::SystemInfoOverrides overrides;
  overrides.pfnCreateGuid = [](plat::Guid& g) {
    // Each of the eleven parts is written in hex without leading zeros. 0x0012ABCD becomes 12ABCD,
    // 0x0001 becomes 1, and the bytes 0, 1, 2, A, B, C, FF, 10 follow one by one: 12ABCD + 1 +
    // F00D + 012ABCFF10.
    g = {0x0012ABCD, 0x0001, 0xF00D, {0, 1, 2, 0xA, 0xB, 0xC, 0xFF, 0x10}};
    return true;
  };
  plat::SetSystemInfoOverrides(overrides);
  char sz[64];
  ASSERT_TRUE(CreateGuidString(sz));
  EXPECT_STREQ(sz, "12ABCD1F00D012ABCFF10");
}

}  // namespace
