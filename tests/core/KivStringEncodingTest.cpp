// Tests of the UTF-8, UTF-16 and UTF-32 converters and the code-page conversions.
#include "Src/core/KivStringEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each decode writes into 8 slots; the check loop stops at the first 0, so it relies on the
// decoder ending its output with 0 even when it fails, as "a\xC3" shows by keeping the 'a' it
// decoded.
TEST(KivStringEncodingTest, Utf8DecodingAcceptsExactlyTheWellFormedForms) {
  struct Case {
    const char* pszName;
    const char* pszBytes;
    bool bOk;
    std::vector<uint32_t> expected;  // characters decoded (also those before a failure)
  };
  const std::vector<Case> cases = {
      {"two-byte middle", "a\xC3\xA9" "b", true, {0x61, 0xE9, 0x62}},
      {"truncated at end", "a\xC3", false, {0x61}},
      {"overlong C0", "\xC0\x80", false, {}},
      {"overlong C1", "\xC1\xBF", false, {}},
      {"stray following byte", "\x80", false, {}},
      {"E0 needs A0 or more", "\xE0\x9F\xBF", false, {}},
      {"E0 lowest allowed", "\xE0\xA0\x80", true, {0x800}},
      {"encoded surrogate passes", "\xED\xA0\x80", true, {0xD800}},
      {"F0 needs 90 or more", "\xF0\x8F\xBF\xBF", false, {}},
      {"F0 lowest allowed", "\xF0\x90\x80\x80", true, {0x10000}},
      {"F4 highest allowed", "\xF4\x8F\xBF\xBF", true, {0x10FFFF}},
      {"F4 past U+10FFFF", "\xF4\x90\x80\x80", false, {}},
      {"F5 lead", "\xF5\x80\x80\x80", false, {}},
      {"old five-byte form", "\xF8\x88\x80\x80\x80", false, {}},
      {"bad following byte", "\xE2\x28\xA1", false, {}},
      {"empty text", "", true, {}},
  };
  for (const Case& c : cases) {
    uint32_t aOut[8];
    // A capacity of 8 includes the slot for the terminator.
    EXPECT_EQ(Utf8ToUtf32(aOut, c.pszBytes, 8), c.bOk) << c.pszName;
    std::vector<uint32_t> got;
    for (int i = 0; i < 8 && aOut[i] != 0; ++i) {
      got.push_back(aOut[i]);
    }
    EXPECT_EQ(got, c.expected) << c.pszName;
  }
}

// Capacity 3 holds two characters and the terminator: "abc" fails after writing 'a', 'b' and 0,
// "ab" fits, and a capacity of 0 fails.
TEST(KivStringEncodingTest, DecodersKeepTheLastOutputSlotForTheTerminator) {
  uint32_t aOut[3] = {9, 9, 9};
  EXPECT_FALSE(Utf8ToUtf32(aOut, "abc", 3));
  EXPECT_EQ(aOut[0], 0x61u);
  EXPECT_EQ(aOut[1], 0x62u);
  EXPECT_EQ(aOut[2], 0u);
  EXPECT_TRUE(Utf8ToUtf32(aOut, "ab", 3));
  EXPECT_FALSE(Utf8ToUtf32(aOut, "a", 0));

  char16_t aWide[4];
  // Three units hold the surrogate pair and the terminator; putting 'a' in front needs 4, so that
  // call fails.
  EXPECT_TRUE(Utf8ToUtf16("\xF0\x9F\x98\x80", aWide, 3));  // a pair needs two free units
  EXPECT_EQ(aWide[0], 0xD83D);
  EXPECT_EQ(aWide[1], 0xDE00);
  EXPECT_FALSE(Utf8ToUtf16("a\xF0\x9F\x98\x80", aWide, 3));
  EXPECT_FALSE(Utf8ToUtf16("\xED\xA0\x80", aWide, 4));  // surrogates are refused in UTF-16 output
}

// A high surrogate at the very end is passed through as it is, but one followed by anything other
// than a low surrogate fails the decode.
TEST(KivStringEncodingTest, Utf16DecodingPairsAndLoneSurrogates) {
  struct Case {
    const char* pszName;
    std::u16string text;
    bool bOk;
    std::vector<uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"pair", u"\xD800\xDC00", true, {0x10000}},
      {"lone low", u"\xDC00", false, {}},
      {"high at end passes", u"A\xD800", true, {0x41, 0xD800}},
      {"high then non-low", u"\xD800" u"A", false, {}},
  };
  for (const Case& c : cases) {
    uint32_t aOut[8];
    EXPECT_EQ(Utf16ToUtf32(aOut, c.text.c_str(), 8), c.bOk) << c.pszName;
    std::vector<uint32_t> got;
    for (int i = 0; i < 8 && aOut[i] != 0; ++i) {
      got.push_back(aOut[i]);
    }
    EXPECT_EQ(got, c.expected) << c.pszName;
  }
}

// 0x1FFFFF is still written in the 4-byte form, 0x200000 becomes the replacement character U+FFFD,
// and a surrogate is refused with no bytes written.
TEST(KivStringEncodingTest, Utf8EncodingOfEveryLengthAndTheReplacement) {
  struct Case {
    uint32_t c;
    int nResult;
    std::string bytes;
  };
  const Case aCases[] = {
      {0x41, kKivConvOk, "A"},
      {0x7FF, kKivConvOk, "\xDF\xBF"},
      {0xFFFF, kKivConvOk, "\xEF\xBF\xBF"},
      {0x10FFFF, kKivConvOk, "\xF4\x8F\xBF\xBF"},
      {0x1FFFFF, kKivConvOk, "\xF7\xBF\xBF\xBF"},
      {0x200000, kKivConvOk, "\xEF\xBF\xBD"},
      {0xDC00, kKivConvSourceIllegal, ""},
  };
  for (const Case& c : aCases) {
    char aOut[8] = {};
    const uint32_t* pSrc = &c.c;
    char* pDst = aOut;
    // The call advances pSrc and pDst past what it converted, so the bytes between aOut and pDst
    // are exactly the output.
    EXPECT_EQ(Utf32ToUtf8(&pSrc, &c.c + 1, &pDst, aOut + sizeof(aOut)), c.nResult) << std::hex << c.c;
    EXPECT_EQ(std::string(aOut, pDst), c.bytes) << std::hex << c.c;
  }
  // A sequence that does not fit whole writes nothing of itself.
  const uint32_t aText[] = {0x41, 0xE9};
  // 'A' fills one of the two bytes, and 0xE9 needs two, so the call stops with the target full,
  // pDst one byte in and pSrc on 0xE9.
  char aOut[2] = {};
  const uint32_t* pSrc = aText;
  char* pDst = aOut;
  EXPECT_EQ(Utf32ToUtf8(&pSrc, aText + 2, &pDst, aOut + 2), kKivConvTargetFull);
  EXPECT_EQ(pDst - aOut, 1);
  EXPECT_EQ(pSrc - aText, 1);
}

TEST(KivStringEncodingTest, Utf16EncodingStopsWithoutRoomForAPair) {
  const uint32_t aText[] = {0x41, 0x10000, 0x110000, 0x42};
  char16_t aOut[8] = {};
  const uint32_t* pSrc = aText;
  char16_t* pDst = aOut;
  // The target has two units: 'A' takes one, and the pair for 0x10000 needs two, so only 1 unit is
  // written.
  EXPECT_EQ(Utf32ToUtf16(&pSrc, aText + 2, &pDst, aOut + 2), kKivConvTargetFull);
  EXPECT_EQ(pDst - aOut, 1);

  pSrc = aText;
  pDst = aOut;
  // 0x110000 is skipped and 'B' is still written after it, but the result reports the illegal
  // source.
  EXPECT_EQ(Utf32ToUtf16(&pSrc, aText + 4, &pDst, aOut + 8), kKivConvSourceIllegal);  // 0x110000 dropped
  EXPECT_EQ(std::u16string(aOut, pDst), std::u16string(u"A\xD800\xDC00" u"B"));

  const uint32_t uSurrogate = 0xD800;
  pSrc = &uSurrogate;
  pDst = aOut;
  // A lone surrogate is refused and pSrc stays on it.
  EXPECT_EQ(Utf32ToUtf16(&pSrc, &uSurrogate + 1, &pDst, aOut + 8), kKivConvSourceIllegal);
  EXPECT_EQ(pSrc, &uSurrogate);
}

TEST(KivStringEncodingTest, CodePagesGoThroughTheCLibrary) {
  char16_t aWide[8];
  // Code page 1252 maps 0x80 to U+20AC; the result counts the characters written, 2 here, and an
  // unknown code page gives -1.
  EXPECT_EQ(Kiv_MultiByteToUtf16(1252, "\x80" "a", aWide, 8), 2);
  EXPECT_EQ(aWide[0], 0x20AC);
  EXPECT_EQ(Kiv_MultiByteToUtf16(999999, "a", aWide, 8), -1);
  char aNarrow[8];
  EXPECT_EQ(Kiv_Utf16ToMultiByte(1252, u"\x20AC\x4E2D", aNarrow, 8), 2);
  EXPECT_EQ(std::string(aNarrow), "\x80?");  // a character the code page lacks becomes '?'
  // "é" takes 2 bytes in code page 65001 and also needs room for the terminator, so a capacity of
  // 2 fails and 3 succeeds.
  EXPECT_EQ(Kiv_Utf16ToMultiByte(65001, u"\xE9", aNarrow, 2), -1);  // does not fit
  EXPECT_EQ(Kiv_Utf16ToMultiByte(65001, u"\xE9", aNarrow, 3), 2);
}

}  // namespace
