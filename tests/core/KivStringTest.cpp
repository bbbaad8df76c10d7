// Tests of the 32-bit character string: capacity, editing, searching, comparing, hashing, numbers, memory record.
#include "Src/core/KivString.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivClassNames.h"

namespace {

// Converts through UTF-8 into a buffer of four bytes per character plus one for the terminator,
// since no character takes more than four UTF-8 bytes; a length of 5 gives 21 bytes.
std::string Text(const CKivString& s) {
  std::vector<char> buffer(static_cast<size_t>(s.GetLength()) * 4 + 1);
  s.CopyUtf8To(buffer.data(), static_cast<int32_t>(buffer.size()));
  return buffer.data();
}

// Counts change notifications, to check the hook runs after an edit.
class CWatchedString : public CKivString {
public:
  using CKivString::CKivString;
  // Each notification adds one, so a test can compare counts taken before and after an edit.
  void OnChanged() override { ++m_nChanges; }
  int m_nChanges = 0;
};

// Capacity always ends on a multiple of 64. Reserve(65) gives 128. With 100 characters held,
// Reserve(101) shrinks 192 to 128. A request below the text length fails and keeps the old
// capacity. Zero frees the buffer only when the string is empty. A negative request fails.
// INT32_MAX fails and allocates nothing.
TEST(KivStringTest, ReserveRoundsToStepsAndRefusesToCutTheText) {
  struct Case {
    const char* pszName;
    int32_t nInitialLength;
    int32_t nInitialReserve;
    int32_t nReserve;
    bool bResult;
    int32_t nCapacity;
  };
  const Case aCases[] = {
      {"one on empty", 0, 0, 1, true, 64},
      {"exact step", 0, 0, 64, true, 64},
      {"just past a step", 0, 0, 65, true, 128},
      {"shrink to fit", 100, 192, 101, true, 128},
      {"shrink below text", 100, 192, 1, false, 192},
      {"zero on non-empty", 3, 0, 0, false, 64},
      {"zero on empty frees", 0, 10, 0, true, 0},
      {"negative on empty", 0, 10, -200, false, 64},
      {"too large", 0, 0, INT32_MAX, false, 0},
  };
  for (const Case& c : aCases) {
    CKivString s;
    // A zero initial reserve skips the call, so those cases start with no buffer at all.
    if (c.nInitialReserve > 0) {
      ASSERT_TRUE(s.Reserve(c.nInitialReserve));
    }
    for (int32_t i = 0; i < c.nInitialLength; ++i) {
      s.AppendChar('x');
    }
    // Whether Reserve succeeds or fails, the text length must not change.
    EXPECT_EQ(s.Reserve(c.nReserve), c.bResult) << c.pszName;
    EXPECT_EQ(s.GetCapacity(), c.nCapacity) << c.pszName;
    EXPECT_EQ(s.GetLength(), c.nInitialLength) << c.pszName;
    // A freed string has no buffer, so the terminator check runs only when one exists.
    if (s.GetBuffer() != nullptr) {
      EXPECT_EQ(s.GetBuffer()[s.GetLength()], 0u) << c.pszName;
    }
  }
}

// A capacity is recorded only when it differs from the last one. Characters 1 to 64 give 64, 65 to
// 128 give 128 and 129 to 130 give 192, which is three growths for 130 appends.
TEST(KivStringTest, AppendCharReallocatesOncePerStep) {
  CKivString s;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 130; ++i) {
    s.AppendChar('a' + i % 26);
    if (capacities.empty() || capacities.back() != s.GetCapacity()) {
      capacities.push_back(s.GetCapacity());
    }
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{64, 128, 192}));
  EXPECT_EQ(s.GetLength(), 130);
}

// Insert takes the other string, the target position, then a start and end index in the other
// string, with the end inclusive: (1, 1, 1) on "xyz" inserts just "y". A negative position is
// clamped to 0. A start past the other string's end inserts nothing. When a string is inserted
// into itself, the original characters are copied, so "abc" at 1 gives "aabcbc". In the long
// self-insert, 62 characters plus the 2 from range 0..1 make 64. A truncated UTF-8 sequence
// refuses the whole insert.
TEST(KivStringTest, EditsFollowTheirClampingRules) {
  struct Case {
    const char* pszName;
    const char* pszStart;
    void (*pfnEdit)(CKivString& s);
    const char* pszExpected;
  };
  // Overwrite takes the other string, its start and end, the target position and a clip flag, and
  // returns how many characters it wrote. Without clipping the text grows past its end. With
  // clipping it stops at the old length. A target of -1 drops the first source character. A target
  // of -5 with two characters writes none. A target past the end fills the gap with spaces.
  // ReplaceChar starts at index 2, so only the last two 'a's of "banana" change. MakeUpper leaves
  // non-ASCII characters alone.
  const Case aCases[] = {
      {"insert inside", "ab", [](CKivString& s) { CKivString o("xyz"); s.Insert(&o, 1, 0, kKivEndMarker); }, "axyzb"},
      {"insert at end marker", "ab",
       [](CKivString& s) { CKivString o("xyz"); s.Insert(&o, kKivEndMarker, 0, kKivEndMarker); }, "abxyz"},
      {"insert one char of range", "ab", [](CKivString& s) { CKivString o("xyz"); s.Insert(&o, 1, 1, 1); }, "ayb"},
      {"insert negative position", "ab", [](CKivString& s) { CKivString o("x"); s.Insert(&o, -5, 0, 9); }, "xab"},
      {"insert start past other", "ab", [](CKivString& s) { CKivString o("x"); s.Insert(&o, 0, 1, 9); }, "ab"},
      {"insert into itself", "abc", [](CKivString& s) { s.Insert(&s, 1, 0, kKivEndMarker); }, "aabcbc"},
      {"insert into itself past capacity", "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz",
       [](CKivString& s) { s.Insert(&s, kKivEndMarker, 0, 1); },
       "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyzab"},
      {"bad utf8 changes nothing", "ab", [](CKivString& s) { s.InsertUtf8("x\xC3", 1); }, "ab"},
      {"utf8 decoded", "ab", [](CKivString& s) { s.InsertUtf8("\xC3\xA9", 1); }, "a\xC3\xA9" "b"},
      {"utf16 pair combined", "", [](CKivString& s) { s.InsertUtf16(u"\U0001F600", 0); }, "\xF0\x9F\x98\x80"},
      {"latin1 range", "", [](CKivString& s) { s.InsertLatin1Range("a\xE9z", 0, 1, 1); }, "\xC3\xA9"},
      {"multibyte cp1252", "", [](CKivString& s) { s.InsertMultiByte("\x80", 0, 1252); }, "\xE2\x82\xAC"},
      {"delete middle", "abc", [](CKivString& s) { s.Delete(1, 1); }, "ac"},
      {"delete clamps both ends", "abc", [](CKivString& s) { s.Delete(-3, 99); }, ""},
      {"delete on empty", "", [](CKivString& s) { s.Delete(0, 0); }, ""},
      {"fill cut at end", "abcd", [](CKivString& s) { s.Fill('z', 2, 99); }, "abzz"},
      {"overwrite grows", "abc",
       [](CKivString& s) { CKivString o("XY"); EXPECT_EQ(s.Overwrite(&o, 0, 1, 2, false), 2); }, "abXY"},
      {"overwrite clips", "abc",
       [](CKivString& s) { CKivString o("XY"); EXPECT_EQ(s.Overwrite(&o, 0, 1, 2, true), 1); }, "abX"},
      {"overwrite negative target skips front", "abc",
       [](CKivString& s) { CKivString o("XYZ"); EXPECT_EQ(s.Overwrite(&o, 0, 2, -1, false), 2); }, "YZc"},
      {"overwrite fully before start", "abc",
       [](CKivString& s) { CKivString o("XY"); EXPECT_EQ(s.Overwrite(&o, 0, 1, -5, false), 0); }, "abc"},
      {"overwrite gap filled", "ab",
       [](CKivString& s) { CKivString o("X"); EXPECT_EQ(s.Overwrite(&o, 0, 0, 3, false), 1); }, "ab X"},
      {"overwrite from itself", "abcd", [](CKivString& s) { s.Overwrite(&s, 0, 3, 2, false); }, "ababcd"},
      {"replace counts", "banana", [](CKivString& s) { EXPECT_EQ(s.ReplaceChar('a', 'o', 2, 99), 2); }, "banono"},
      {"upper ascii only", "a\xC3\xA9z1", [](CKivString& s) { EXPECT_TRUE(s.MakeUpper(0, kKivEndMarker, nullptr)); },
       "A\xC3\xA9Z1"},
      {"insert int", "ab", [](CKivString& s) { s.InsertInt(-12, 0, 1, 0); }, "a-12b"},
  };
  for (const Case& c : aCases) {
    CKivString s(c.pszStart);
    // Every case starts from a fresh string built from pszStart, so edits do not leak from one
    // case into the next.
    c.pfnEdit(s);
    EXPECT_EQ(Text(s), c.pszExpected) << c.pszName;
    // Every edit, including one that is refused, must leave a zero directly after the last
    // character.
    if (s.GetBuffer() != nullptr) {
      EXPECT_EQ(s.GetBuffer()[s.GetLength()], 0u) << c.pszName;
    }
  }
}

// A refused UTF-8 insert must not notify. The Fill call and the Hook2 call each add exactly one
// notification.
TEST(KivStringTest, EditsNotifyTheChangeHook) {
  CWatchedString s;
  s.InsertUtf8("abc", 0);
  const int nAfterInsert = s.m_nChanges;
  EXPECT_GT(nAfterInsert, 0);
  s.InsertUtf8("\xFF", 0);  // refused: no notification
  EXPECT_EQ(s.m_nChanges, nAfterInsert);
  s.Fill('x', 0, 0);
  s.Hook2(0, 0);
  EXPECT_EQ(s.m_nChanges, nAfterInsert + 2);
}

TEST(KivStringTest, MidCopiesRangesOrAnswersNull) {
  CKivString s("hello");
  // The end marker means the last character. A null output makes Mid allocate a new string, which
  // the caller deletes.
  CKivString* pNew = s.Mid(1, kKivEndMarker, nullptr);
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(Text(*pNew), "ello");
  EXPECT_FALSE(pNew->IsHeapOwned());
  delete pNew;
  CKivString out("old text");
  // Start -2 is clamped to 0 and the inclusive end of 1 gives "he". The old text of the output is
  // replaced, not appended to.
  EXPECT_EQ(s.Mid(-2, 1, &out), &out);
  EXPECT_EQ(Text(out), "he");
  // A start past the end gives a range that answers null.
  EXPECT_EQ(s.Mid(3, 1, &out), nullptr);
  // The output may be the source itself; "hello" cut to 1..2 leaves "el".
  EXPECT_EQ(s.Mid(1, 2, &s), &s);
  EXPECT_EQ(Text(s), "el");
}

TEST(KivStringTest, SearchesAnswerMinusOneOutsideTheirRange) {
  const CKivString s("hello");
  const CKivString lo("lo");
  const CKivString empty;
  EXPECT_EQ(s.FindChar('l', 0, kKivEndMarker), 2);
  EXPECT_EQ(s.FindChar('l', 3, kKivEndMarker), 3);
  EXPECT_EQ(s.FindChar('l', 5, kKivEndMarker), -1);
  // ReverseFindChar scans down from its first index to its second. A lower bound below 0 is
  // clamped, and a first index below the second gives -1.
  EXPECT_EQ(s.ReverseFindChar('l', kKivEndMarker, 0), 3);
  EXPECT_EQ(s.ReverseFindChar('l', 2, -4), 2);
  EXPECT_EQ(s.ReverseFindChar('h', 0, 1), -1);
  EXPECT_EQ(s.Find(&lo, 0, kKivEndMarker), 3);
  // The end index is inclusive and a match must fit entirely inside the range: "lo" sits at 3..4,
  // so an end of 3 misses it.
  EXPECT_EQ(s.Find(&lo, 0, 3), -1);
  // An empty needle never matches.
  EXPECT_EQ(s.Find(&empty, 0, kKivEndMarker), -1);
  EXPECT_EQ(s.FindText("ell", -1, kKivEndMarker), 1);
  EXPECT_EQ(s.FindText(nullptr, 0, kKivEndMarker), -1);
  EXPECT_EQ(s.CountChar('l', 0, kKivEndMarker), 2);
  // A start above the end counts nothing.
  EXPECT_EQ(s.CountChar('l', 4, 3), 0);
  EXPECT_EQ(empty.FindChar('a', 0, kKivEndMarker), -1);
  EXPECT_EQ(s.GetAt(4), static_cast<uint32_t>('o'));
  // GetAt answers 0 for any index outside 0..length-1.
  EXPECT_EQ(s.GetAt(5), 0u);
  EXPECT_EQ(s.GetAt(-1), 0u);
}

// After equal characters, the shorter string orders first, and two empty strings are equal.
TEST(KivStringTest, CompareRangeAnswersAndInvalidArguments) {
  const CKivString abc("abc");
  const CKivString abd("abd");
  const CKivString ab("ab");
  const CKivString empty;
  EXPECT_EQ(abc.CompareRange(&abd, 0, kKivEndMarker, 0), -1);
  EXPECT_EQ(abc.CompareRange(&ab, 0, kKivEndMarker, 0), 1);
  EXPECT_EQ(ab.CompareRange(&abc, 0, kKivEndMarker, 0), -1);
  EXPECT_EQ(empty.CompareRange(&empty, 0, kKivEndMarker, 0), 0);
  EXPECT_EQ(empty.CompareRange(&abc, 0, kKivEndMarker, 0), -1);
  EXPECT_EQ(abc.CompareRange(&empty, 0, kKivEndMarker, 0), 1);
  EXPECT_EQ(abc.CompareRange(&abd, 1, 1, 0), 0);
  // The fourth argument shifts the other string's range relative to this one. With 0, abc[1] meets
  // abd[1], which are equal. With -1, abc[1] meets ab[0].
  EXPECT_EQ(abc.CompareRange(&ab, 1, 1, -1), 1);  // 'b' against 'a'
  // The invalid cases are a start past the end, an end before the start, a negative start (not
  // clamped here), a shifted start of -1, and a shifted range 3..5 that runs past "abd".
  for (const auto& args : std::vector<std::array<int32_t, 3>>{{5, 9, 0}, {1, 0, 0}, {-1, 2, 0}, {0, 2, -1}, {0, 2, 3}}) {
    EXPECT_EQ(abc.CompareRange(&abd, args[0], args[1], args[2]), kKivCompareInvalid) << args[0] << args[1] << args[2];
  }
  EXPECT_EQ(abc.CompareRange(nullptr, 0, 1, 0), kKivCompareInvalid);
}

TEST(KivStringTest, CompareUsesTheCaseRuleOfTheCallingString) {
  CKivStringIgnoreCase upper("Hello");
  CKivString lower("hello");
  EXPECT_EQ(upper.Compare(&lower), 0);
  // The case-sensitive caller compares 'h' (104) with 'H' (72).
  EXPECT_EQ(lower.Compare(&upper), 1);  // 'h' is above 'H'
  // An object that is not a string compares through its text form.
  CKivObject plain;
  CKivString name("CKivObject");
  EXPECT_EQ(name.Compare(&plain), 0);
  CKivStringIgnoreCase ab("AB");
  CKivString abLower("ab");
  // The hash is the sum of character codes, folded to lower case when case is ignored: 'a' + 'b' =
  // 97 + 98 = 195.
  EXPECT_EQ(ab.GetHashKey(), 195u);
  EXPECT_EQ(abLower.GetHashKey(), 195u);
  // Free drops the ignore-case flag along with the text, so the hash becomes 65 + 66 and "AB"
  // orders below "ab".
  ab.Free();
  ab.InsertUtf8("AB", 0);
  EXPECT_FALSE(ab.IgnoresCase());
  EXPECT_EQ(ab.GetHashKey(), 65u + 66u);
  EXPECT_EQ(ab.Compare(&abLower), -1);
}

TEST(KivStringTest, EditDistanceOverRangesAndCase) {
  const CKivString flaw("flaw");
  const CKivString lawn("lawn");
  // Turning "flaw" into "lawn" takes two steps: drop 'f' and add 'n'.
  EXPECT_EQ(flaw.EditDistance(&lawn, 0, kKivEndMarker, 0), 2);
  // The range 1..3 picks "law" from "flaw". The -1 shift starts "lawn" at 0, so it also gives
  // "law", and the distance is 0.
  EXPECT_EQ(flaw.EditDistance(&lawn, 1, 3, -1), 0);  // "law" against "law"
  EXPECT_EQ(flaw.EditDistance(nullptr, 0, 1, 0), kKivCompareInvalid);
  const CKivString upper("ABC");
  const CKivString lower("abd");
  // Case is ignored, so only 'c' against 'd' differs.
  EXPECT_EQ(upper.EditDistanceNoCase(&lower, 0, kKivEndMarker, 0), 1);
}

TEST(KivStringTest, NumberParsingClampsAndStopsAtFirstMismatch) {
  struct Case {
    const char* pszText;
    uint8_t nByte;
    int32_t nInt;
    int64_t nInt64;
    double dDouble;
  };
  const Case aCases[] = {
      {"300", 255, 300, 300, 300.0},
      {"-5", 0, -5, -5, -5.0},
      {"abc", 0, 0, 0, 0.0},
      {"42px", 42, 42, 42, 42.0},
      {"  7", 7, 7, 7, 7.0},
      {"1.5e2", 1, 1, 1, 150.0},
      {"99999999999", 255, INT32_MAX, 99999999999LL, 99999999999.0},
  };
  for (const Case& c : aCases) {
    const CKivString s(c.pszText);
    EXPECT_EQ(s.ToByte(), c.nByte) << c.pszText;
    EXPECT_EQ(s.ToInt(), c.nInt) << c.pszText;
    EXPECT_EQ(s.ToInt64(), c.nInt64) << c.pszText;
    EXPECT_DOUBLE_EQ(s.ToDouble(), c.dDouble) << c.pszText;
  }
  // ToFloat clamps to the largest finite float instead of overflowing.
  EXPECT_FLOAT_EQ(CKivString("1e300").ToFloat(), 3.4028235e38f);
  EXPECT_FLOAT_EQ(CKivString("-1e300").ToFloat(), -3.4028235e38f);
}

TEST(KivStringTest, MemoryRecordRoundTripsAndRefusesShortOrStrangeRecords) {
  CKivStringIgnoreCase s("ab");
  uint8_t aRecord[64] = {};
  // The record is a 4-byte flags word, a 4-byte length, one 4-byte little-endian word per
  // character, and a 4-byte zero: 4 + 4 + 2×4 + 4 = 20.
  ASSERT_EQ(s.GetMemoryRecordSize(), 20u);
  uint8_t* pEnd = CKivString::WriteToMemory(&s, aRecord, sizeof(aRecord));
  ASSERT_EQ(pEnd, aRecord + 20);
  const uint8_t aGolden[20] = {1, 0, 0, 0, 2, 0, 0, 0, 97, 0, 0, 0, 98, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(aRecord, aGolden, sizeof(aGolden)), 0);
  // One byte short of the record size writes nothing and answers null.
  EXPECT_EQ(CKivString::WriteToMemory(&s, aRecord, 19), nullptr);

  CKivString back;
  EXPECT_EQ(CKivString::ReadFromMemory(aGolden, sizeof(aGolden), &back), aGolden + 20);
  EXPECT_EQ(Text(back), "ab");
  // The flags word of 1 restores ignore-case on a plain CKivString.
  EXPECT_TRUE(back.IgnoresCase());

  // Cache-ownership bits in a record mean nothing here and are dropped.
  uint8_t aFlags[8] = {0x03, 0, 0, 0x40, 0, 0, 0, 0};
  // A zero-length record is 8 bytes, flags and length only. Of the flag bits set, only ignore-case
  // survives.
  EXPECT_EQ(CKivString::ReadFromMemory(aFlags, sizeof(aFlags), &back), aFlags + 8);
  EXPECT_EQ(back.GetStringFlags(), kKivStringFlagIgnoreCase);

  // A length running past the bytes given is refused and leaves the string empty.
  EXPECT_EQ(CKivString::ReadFromMemory(aGolden, 19, &back), nullptr);
  // The string had been filled by the earlier reads, so this checks that the refused read emptied
  // it.
  EXPECT_EQ(back.GetLength(), 0);
  const uint8_t aHuge[12] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 0, 0};
  // A length of 0x7FFFFFFF characters, which the 12 bytes given cannot hold, is refused.
  EXPECT_EQ(CKivString::ReadFromMemory(aHuge, sizeof(aHuge), &back), nullptr);
  // Four bytes hold the flags but no length.
  EXPECT_EQ(CKivString::ReadFromMemory(aGolden, 4, &back), nullptr);
  EXPECT_EQ(CKivString::ReadFromMemory(nullptr, 20, &back), nullptr);
}

TEST(KivStringTest, ClassNamesAndTextForms) {
  CKivObject plain;
  CKivString sName("CKivString");
  CKivStringIgnoreCase ic;
  ASSERT_NE(CKivString().GetClassName(), nullptr);
  EXPECT_EQ(Text(*CKivString().GetClassName()), "CKivString");
  EXPECT_EQ(Text(*ic.GetClassName()), "CKivStringIgnoreCase");
  // Every instance of a class hands out the same name string. Pointer equality checks that no copy
  // is made.
  EXPECT_EQ(CKivString().GetClassName(), sName.GetClassName());  // the one string, not a copy
  EXPECT_EQ(Text(*plain.GetClassName()), "CKivObject");

  CKivString out("x:");
  // With false, the name is appended after the text the output already holds.
  EXPECT_EQ(plain.CopyClassName(&out, false), &out);
  EXPECT_EQ(Text(out), "x:CKivObject");
  // With true, the output's old text is replaced.
  plain.CopyClassName(&out, true);
  EXPECT_EQ(Text(out), "CKivObject");
  // A null output makes CopyClassName allocate a new string, which the caller deletes.
  CKivString* pNew = sName.CopyClassName(nullptr, false);
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(Text(*pNew), "CKivString");
  delete pNew;

  int nCount = 0;
  // The table holds every registered name, and the count comes back through the pointer. Nested
  // class names are registered in the qualified form searched for below.
  CKivClassName* const* ppNames = Kiv_GetClassNameTable(&nCount);
  EXPECT_GT(nCount, 150);
  bool bFoundNested = false;
  for (int i = 0; i < nCount; ++i) {
    bFoundNested = bFoundNested || std::strcmp(ppNames[i]->m_szName, "CKivFontData::CFontSize") == 0;
  }
  EXPECT_TRUE(bFoundNested);
}

}  // namespace
