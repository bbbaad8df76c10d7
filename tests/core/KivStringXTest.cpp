// Tests of the 8-bit key string, the byte-buffer readers, text buffers, the text list and the text comparisons.
#include "Src/core/KivStringX.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/core/KivString.h"
#include "Src/core/KivStringCompare.h"
#include "Src/core/KivStringList.h"
#include "Src/core/KivStringTextBuf.h"

namespace {

// An empty key gives "" unless the null-when-empty flag is set, in which case it gives null.
TEST(KivStringXTest, SetAppendAndGetText) {
  CKivStringX key;
  EXPECT_STREQ(key.GetText(), "");
  key.SetKeyFlags(kKivStringXFlagNullWhenEmpty);
  EXPECT_EQ(key.GetText(), nullptr);
  EXPECT_TRUE(key.Append("ab"));
  EXPECT_TRUE(key.Append("cd"));
  // Appending a key to itself doubles it: "abcd" becomes "abcdabcd".
  EXPECT_TRUE(key.AppendKey(&key));
  EXPECT_STREQ(key.GetText(), "abcdabcd");
  EXPECT_EQ(key.GetLength(), 8);
  EXPECT_FALSE(key.AppendKey(nullptr));
  // Set(nullptr) empties the text but keeps the buffer.
  EXPECT_TRUE(key.Set(nullptr));
  EXPECT_EQ(key.GetLength(), 0);
  EXPECT_TRUE(key.HasBuffer());
}

// With ignore-case set, "Abc" hashes like "abc".
TEST(KivStringXTest, HashFoldsCaseAndCountsHighBytesNegative) {
  CKivStringX upper("Abc");
  upper.SetKeyFlags(kKivStringXFlagIgnoreCase);
  const CKivStringX lower("abc");
  EXPECT_EQ(upper.GetHashKey(), lower.GetHashKey());
  const CKivStringX high("a\xE9");
  // Bytes are added as signed chars: 0xE9 counts as -23, so "a\xE9" hashes to 97 - 23 = 74.
  EXPECT_EQ(high.GetHashKey(), static_cast<uint32_t>(97 - 23));
}

TEST(KivStringXTest, CompareNeverCallsEmptyKeysEqual) {
  const CKivStringX empty1;
  const CKivStringX empty2;
  // Two empty keys give the invalid answer instead of 0.
  EXPECT_EQ(empty1.Compare(&empty2), kKivCompareInvalid);
  CKivStringX abc("abc");
  const CKivStringX abd("abd");
  const CKivStringX upper("ABC");
  EXPECT_EQ(abc.Compare(&abd), -1);
  // Case-sensitive by default: 'a' (97) orders above 'A' (65).
  EXPECT_EQ(abc.Compare(&upper), 1);
  abc.SetKeyFlags(kKivStringXFlagIgnoreCase);
  EXPECT_EQ(abc.Compare(&upper), 0);
  EXPECT_EQ(abc.Compare(&empty1), kKivCompareInvalid);
  // Another class compares through its text form.
  const CKivString text("ABC");
  // The CKivString side is compared through its text, under the key's ignore-case flag.
  EXPECT_EQ(abc.Compare(&text), 0);
  EXPECT_EQ(CKivStringX("\xE9").CompareText("a"), 1);  // bytes compare unsigned
  EXPECT_EQ(abc.CompareText(nullptr), kKivCompareInvalid);

  CKivString out("x");
  abc.CopyClassName(&out, false);
  // On a key, CopyClassName appends the key's own text, "abc", not a class name.
  EXPECT_EQ(std::string(out.GetUtf8(nullptr, nullptr, false)), "xabc");
}

// The record is a 4-byte little-endian count, then the text, then a terminator byte. The cursor
// moves past all of it, 4 + 3 + 1 = 8 for "abc". The key's length then counts the terminator: 3
// gives 4 and 0 gives 1. Any count that runs past the data fails with the cursor unmoved.
TEST(KivStringXTest, ReadStreamStringXRefusesCountsPastTheData) {
  struct Case {
    const char* pszName;
    std::string bytes;
    bool bOk;
    const char* pszText;
    int32_t nLength;
    ptrdiff_t nAdvance;
  };
  const Case aCases[] = {
      {"whole", std::string("\x03\x00\x00\x00" "abc\x00", 8), true, "abc", 4, 8},
      {"zero count", std::string("\x00\x00\x00\x00\x00", 5), true, "", 1, 5},
      {"truncated text", std::string("\x03\x00\x00\x00" "ab", 6), false, "", 0, 0},
      {"count of all ones", std::string("\xFF\xFF\xFF\xFF" "abc\x00", 8), false, "", 0, 0},
      {"huge count", std::string("\x00\x00\x00\x40" "a", 5), false, "", 0, 0},
      {"short count", std::string("\x03\x00\x00", 3), false, "", 0, 0},
  };
  for (const Case& c : aCases) {
    CKivStringX key("old");
    const auto* pStart = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const uint8_t* pCursor = pStart;
    // The end argument points at the last readable byte, not one past it.
    const bool bOk = ReadStreamStringX(&key, &pCursor, pStart + c.bytes.size() - 1);
    EXPECT_EQ(bOk, c.bOk) << c.pszName;
    if (c.bOk) {
      key.Set(nullptr);  // the key appends; start over from an empty key for the check
      pCursor = pStart;
      ASSERT_TRUE(ReadStreamStringX(&key, &pCursor, pStart + c.bytes.size() - 1)) << c.pszName;
      EXPECT_STREQ(key.GetText(), c.pszText) << c.pszName;
      EXPECT_EQ(key.GetLength(), c.nLength) << c.pszName;
    } else if (c.bytes.size() >= 4) {
      // A refused read that had a full count leaves the key with no buffer and a capacity of 0,
      // dropping "old". A 3-byte input fails before the key is touched, so it is not checked.
      EXPECT_FALSE(key.HasBuffer()) << c.pszName;
      EXPECT_EQ(key.GetCapacity(), 0) << c.pszName;
    }
    EXPECT_EQ(pCursor - pStart, c.nAdvance) << c.pszName;
  }
  uint32_t uValue = 0;
  const uint8_t aBytes[] = {0x78, 0x56, 0x34, 0x12, 0x01};
  const uint8_t* pCursor = aBytes;
  EXPECT_TRUE(ReadStreamUInt32(&pCursor, aBytes + 4, &uValue));
  EXPECT_EQ(uValue, 0x12345678u);
  // The cursor advanced by four, and the one byte left cannot hold another value.
  EXPECT_FALSE(ReadStreamUInt32(&pCursor, aBytes + 4, &uValue));
}

TEST(KivStringXTest, TextBufferMovesToTheHeapAndStaysThere) {
  CKivTextBuf64 buf;
  // The inline buffer of 64 bytes holds 63 characters and a terminator.
  EXPECT_EQ(buf.GetCapacity(), 63u);
  const std::string sLong(100, 'x');
  buf.Set(sLong.c_str());
  EXPECT_TRUE(buf.IsOnHeap());
  // Text longer than the inline buffer moves to a heap buffer sized to the text: 100 characters
  // give a capacity of 100.
  EXPECT_EQ(buf.GetCapacity(), 100u);
  buf.Set("0123456789");
  // Shorter text later set stays in the heap buffer instead of moving back inline.
  EXPECT_TRUE(buf.IsOnHeap());
  EXPECT_STREQ(buf.GetText(), "0123456789");
  const CKivTextBuf256 big(std::string(300, 'y').c_str());
  EXPECT_EQ(big.GetCapacity(), 300u);
  const CKivTextBuf256 small("short");
  EXPECT_FALSE(small.IsOnHeap());
  EXPECT_EQ(small.GetCapacity(), 255u);
}

TEST(KivStringXTest, StringListLinksAtTheFront) {
  CKivStringList list;
  // Null text is refused and links no node.
  EXPECT_FALSE(CKivStringList::Add(nullptr, &list));
  ASSERT_TRUE(CKivStringList::Add("one", &list));
  ASSERT_TRUE(CKivStringList::Add("two", &list));
  // Each Add links at the front, so the newest text comes first and the oldest sits last.
  EXPECT_STREQ(list.m_pFirst->m_pszText, "two");
  EXPECT_STREQ(list.m_pLast->m_pszText, "one");
  EXPECT_EQ(list.m_pLast->m_pPrev, list.m_pFirst);
  CKivStringList::FreeAll(&list);
  EXPECT_EQ(list.m_pFirst, nullptr);
}

TEST(KivStringXTest, TextComparisons) {
  EXPECT_EQ(CompareNoCase("  Hello", "hello"), 0);
  // Leading blanks and trailing whitespace are trimmed before comparing. That includes the tab and
  // any byte from 0x80 up, such as 0xA0.
  EXPECT_EQ(CompareNoCase("Hello\xA0", "hello\t"), 0);  // bytes from 0x80 up are trimmed too
  EXPECT_EQ(CompareNoCase(nullptr, "x"), 0);
  EXPECT_LT(CompareNoCase("a", "b"), 0);
  const std::string sLong = std::string(2000, 'a');
  // A 2000-character text is compared in full against an upper-case copy with a leading blank.
  EXPECT_EQ(CompareNoCase(sLong.c_str(), (" " + std::string(2000, 'A')).c_str()), 0);
  // Backslash and slash count as the same separator.
  EXPECT_EQ(ComparePathNoCase("Data\\Img.png", "data/img.PNG"), 0);
  EXPECT_NE(ComparePathNoCase("Data\\Img.png", "data/img2.PNG"), 0);

  char aOut[4];
  // Leading blanks are skipped and at most size - 1 = 3 characters are copied, leaving "abc".
  CopyTrimmed(9, "  abcdef ", aOut, sizeof(aOut));
  EXPECT_STREQ(aOut, "abc");
  // An output size of 1 holds only the terminator.
  CopyTrimmed(3, "abc", aOut, 1);
  EXPECT_STREQ(aOut, "");

  struct Case {
    const char* pszPattern;
    const char* pszText;
    int nMatch;
  };
  // '*' matches any run, including an empty one. '?' matches exactly one character. Letters match
  // case-sensitively. Thirty 'a's with no 'b' must give 0.
  const Case aCases[] = {
      {"TOWN*_PLOTS", "TOWNS_TOWN001_PLOTS", 1}, {"a?c", "abc", 1}, {"a?c", "abbc", 0}, {"*", "", 1},
      {"abc", "ABC", 0}, {"a**", "a", 1}, {"*b", "aaa", 0}, {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0},
  };
  for (const Case& c : aCases) {
    EXPECT_EQ(WildcardMatch(c.pszPattern, c.pszText), c.nMatch) << c.pszPattern << " / " << c.pszText;
  }
}

}  // namespace
