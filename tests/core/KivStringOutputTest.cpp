// Tests of string output: copies into caller buffers, cached copies, stream writes and formatting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivString.h"
#include "tests/support/TempDir.h"

namespace {

TEST(KivStringOutputTest, CopyAndAppendCutOnlyAtCharacterBoundaries) {
  const CKivString hello("h\xC3\xA9llo");
  char aBuf[8];
  std::memset(aBuf, 0x55, sizeof(aBuf));
  EXPECT_EQ(hello.CopyUtf8To(aBuf, 4), aBuf);
  EXPECT_EQ(std::string(aBuf, 4), std::string("h\xC3\xA9\0", 4));
  EXPECT_STREQ(hello.CopyUtf8To(aBuf, 3), "h");  // 'é' does not fit whole
  EXPECT_EQ(hello.CopyUtf8To(aBuf, 0), nullptr);
  std::strcpy(aBuf, "abc");
  EXPECT_STREQ(CKivString().CopyUtf8To(aBuf, 8), "");

  char aSix[6] = "abc";
  EXPECT_STREQ(CKivString("def").AppendUtf8To(aSix, 6), "abcde");
  char aSmall[5] = "ab";
  EXPECT_STREQ(CKivString("\xC3\xA9\xC3\xA9").AppendUtf8To(aSmall, 5), "ab\xC3\xA9");

  std::strcpy(aBuf, "abc");
  EXPECT_STREQ(CKivString().CopyLatin1To(aBuf, 8), "");
  EXPECT_STREQ(hello.CopyLatin1To(aBuf, 8), "h\xE9llo");
  EXPECT_STREQ(CKivString("xyz").AppendLatin1To(aBuf, 8), "h\xE9lloxy");
}

TEST(KivStringOutputTest, BufferConversionsReportFailures) {
  CKivString s;
  s.AppendChar('a');
  s.AppendChar(0xD800);
  char aBuf[8];
  EXPECT_FALSE(s.ToUtf8Buffer(aBuf, sizeof(aBuf)));
  EXPECT_STREQ(aBuf, "a");  // converted so far
  char16_t aWide[8];
  EXPECT_FALSE(s.ToUtf16Buffer(aWide, 8));
  EXPECT_FALSE(CKivString("abc").ToUtf8Buffer(aBuf, 3));  // full
  EXPECT_TRUE(CKivString("\xE2\x82\xAC").ToMultiByteBuffer(aBuf, sizeof(aBuf), 1252));
  EXPECT_STREQ(aBuf, "\x80");
  EXPECT_FALSE(CKivString().ToMultiByteBuffer(aBuf, sizeof(aBuf), 1252));  // no buffer at all
}

TEST(KivStringOutputTest, CachedCopiesAreOwnedUnlessTakenOver) {
  CKivString s("ab");
  int32_t nLength = -1;
  int32_t nSize = -1;
  const char* pTaken = s.GetUtf8(&nLength, &nSize, true);
  EXPECT_STREQ(pTaken, "ab");
  EXPECT_EQ(nLength, 2);
  EXPECT_EQ(nSize, 10);
  // Later copies belong to the string again and are freed by it (the sanitizer build sees any leak).
  EXPECT_STREQ(s.GetUtf8(nullptr, nullptr, false), "ab");
  EXPECT_STREQ(s.GetUtf8Copy(nullptr, nullptr, false), "ab");
  EXPECT_STREQ(pTaken, "ab");  // still the caller's
  Kiv_FreeTakenText(pTaken);

  const char16_t* pWide = s.GetUtf16Copy(&nLength, &nSize, false);
  EXPECT_EQ(std::u16string(pWide), u"ab");
  EXPECT_EQ(nSize, 6);
  const uint32_t* pChars = s.GetUtf32Copy(&nLength, &nSize, true);
  EXPECT_EQ(pChars, s.GetBuffer());
  EXPECT_EQ(nLength, 2);
  EXPECT_EQ(nSize, 64);
  EXPECT_EQ(s.GetCachedText(), s.GetBuffer());

  CKivString empty;
  EXPECT_EQ(static_cast<const void*>(empty.GetUtf8(&nLength, &nSize, false)), g_KivSharedEmptyText);
  EXPECT_EQ(nSize, 1);

  CKivString lone;
  lone.AppendChar(0xD800);
  EXPECT_STREQ(lone.GetUtf8(nullptr, nullptr, false), "");
  EXPECT_STREQ(lone.GetUtf8Copy(nullptr, nullptr, false), "");
}

TEST(KivStringOutputTest, FormatGrowsItsBufferAndKeepsTheStringOnFailure) {
  CKivString s("keep");
  EXPECT_EQ(s.Format("%i-%s", 7, "x"), 3);
  EXPECT_EQ(std::string(s.GetUtf8(nullptr, nullptr, false)), "7-x");
  const std::string sBig(5000, 'q');
  CKivString big;
  EXPECT_EQ(big.Format("%s", sBig.c_str()), 5000);
  EXPECT_EQ(big.GetLength(), 5000);
  EXPECT_EQ(std::string(big.GetUtf8(nullptr, nullptr, false)), sBig);

  const char* pszNull = nullptr;
  EXPECT_EQ(s.Format(pszNull), kKivFormatNullPattern);
  EXPECT_EQ(std::string(s.GetUtf8(nullptr, nullptr, false)), "7-x");

  const char16_t* pszWide = u"h\xE9\xD83D\xDE00";
  EXPECT_EQ(s.Format("[%ls|%5.1ls|%lc]", pszWide, pszWide, 0x20AC), 19);
  EXPECT_EQ(std::string(s.GetUtf8(nullptr, nullptr, false)), "[h\xC3\xA9\xF0\x9F\x98\x80|    h|\xE2\x82\xAC]");
  EXPECT_EQ(s.Format("%5.2f|%-3d|%03x|%%|%lld|%I64d", 3.14159, 7, 10, 1LL << 40, 5LL), 31);
  EXPECT_EQ(std::string(s.GetUtf8(nullptr, nullptr, false)), " 3.14|7  |00a|%|1099511627776|5");
  // Writing through an argument is refused; the string stays as it was.
  EXPECT_LT(s.Format("%s%n", "a", static_cast<int*>(nullptr)), 0);
  EXPECT_EQ(std::string(s.GetUtf8(nullptr, nullptr, false)), " 3.14|7  |00a|%|1099511627776|5");
  EXPECT_STREQ(s.FormatUtf8("%d", 12), "12");
  // Characters lost on the way to UTF-8 make a failure, never an empty text.
  EXPECT_EQ(s.FormatUtf8("a%sb", "\xFF"), nullptr);
  EXPECT_STREQ(s.FormatUtf8("%s", ""), "");
}

class KivStringFileTest : public kivtest::TempDirTest {};

TEST_F(KivStringFileTest, StreamWritesCountTheirBytes) {
  const std::string sPath = m_TempDir.Path("out.bin");
  std::FILE* pFile = std::fopen(sPath.c_str(), "wb");
  ASSERT_NE(pFile, nullptr);
  const CKivString ab("ab");
  uint32_t nWritten = 0;
  EXPECT_TRUE(ab.WriteUtf32ToFile(pFile, &nWritten, 0, true));
  EXPECT_EQ(nWritten, 12u);
  EXPECT_TRUE(ab.WriteUtf8ToFile(pFile, &nWritten, 0, true));
  EXPECT_EQ(nWritten, 3u);
  nWritten = 77;
  EXPECT_TRUE(CKivString().WriteUtf8Text(pFile, &nWritten));
  EXPECT_EQ(nWritten, 77u);
  EXPECT_FALSE(ab.WriteUtf8Text(nullptr, &nWritten));
  std::fclose(pFile);

  pFile = std::fopen(sPath.c_str(), "rb");
  ASSERT_NE(pFile, nullptr);
  unsigned char aBytes[32];
  const size_t nRead = std::fread(aBytes, 1, sizeof(aBytes), pFile);
  std::fclose(pFile);
  const unsigned char aExpected[15] = {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 0};
  ASSERT_EQ(nRead, sizeof(aExpected));
  EXPECT_EQ(std::memcmp(aBytes, aExpected, sizeof(aExpected)), 0);
}

// Whatever the UTF-8 reader accepts either writes back out as the same bytes, or the writing says it
// failed: encoded surrogates are read, but have no UTF-8 form to go back to.
TEST_F(KivStringFileTest, AcceptedUtf8WritesBackWholeOrReportsFailure) {
  const struct {
    const char* pszText;
    int32_t nLength;
    bool bWritesBack;
  } kCases[] = {
      {"h\xC3\xA9llo", 5, true},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", 3, true},
      {"a\xED\xA0\x80"
       "b",
       3, false},                              // a high surrogate between two letters
      {"\xED\xBF\xBF", 1, false},              // a low surrogate alone
      {"\xED\xA0\xBD\xED\xB8\x80", 2, false},  // a pair spelled as two surrogates
      {"ok\xED\xB0\x80", 3, false},            // at the end
  };
  const std::string sPath = m_TempDir.Path("round.txt");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszText);
    CKivString s(c.pszText);
    ASSERT_EQ(s.GetLength(), c.nLength);  // the reader accepts every one
    const std::string sWant = c.bWritesBack ? c.pszText : "";

    int32_t nLength = -1;
    EXPECT_EQ(std::string(s.GetUtf8(&nLength, nullptr, false)), sWant);
    EXPECT_EQ(nLength, static_cast<int32_t>(sWant.size()));
    EXPECT_EQ(std::string(s.GetUtf8Copy(&nLength, nullptr, false)), sWant);
    EXPECT_EQ(nLength, static_cast<int32_t>(sWant.size()));

    char aBuf[32];
    std::memset(aBuf, 0x55, sizeof(aBuf));
    EXPECT_EQ(s.CopyUtf8To(aBuf, sizeof(aBuf)), c.bWritesBack ? aBuf : nullptr);
    EXPECT_STREQ(aBuf, sWant.c_str());  // terminated either way
    std::strcpy(aBuf, "pre");
    EXPECT_EQ(s.AppendUtf8To(aBuf, sizeof(aBuf)), c.bWritesBack ? aBuf : nullptr);
    EXPECT_EQ(std::string(aBuf), "pre" + sWant);
    EXPECT_EQ(s.ToUtf8Buffer(aBuf, sizeof(aBuf)), c.bWritesBack);

    std::FILE* pFile = std::fopen(sPath.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(s.WriteUtf8Text(pFile, nullptr), c.bWritesBack);
    std::fclose(pFile);
    EXPECT_EQ(m_TempDir.ReadFile("round.txt"), sWant);
  }
}

}  // namespace
