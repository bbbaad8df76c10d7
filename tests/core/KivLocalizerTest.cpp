// Tests of the English localizer and the edit-distance comparer.
#include "Src/core/KivLocalizer.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/core/KivStringLevenshteinCompare.h"

namespace {

// Converts to a UTF-8 copy and shows a null pointer as "(null)", so failed lookups print readably.
std::string Text(const CKivString* p) { return p != nullptr ? CKivString(p).GetUtf8(nullptr, nullptr, false) : "(null)"; }

TEST(KivLocalizerTest, CompareNoCaseFoldsOnlyMixedAsciiPairs) {
  struct Case {
    const char* pszA;
    const char* pszB;
    int32_t nFirst;
    int32_t nLast;
    int32_t nShift;
    int32_t nResult;
  };
  // nFirst and nLast bound the compared positions, and nShift is added to the second string's
  // index. For example, "xabc" over 1..3 with shift -1 compares "abc" with "ABC" and gives 0. A
  // first position above the last, a shifted index below 0, or a range past the text all give
  // kKivCompareInvalid.
  const Case aCases[] = {
      {"abc", "ABD", 0, 2, 0, -1},
      {"abc", "ABC", 0, 2, 0, 0},
      {"ab", "ABC", 0, 2, 0, -1},
      {"Zebra", "apple", 0, kKivEndMarker, 0, 1},
      {"xabc", "ABC", 1, 3, -1, 0},
      {"", "", 0, 0, 0, 0},
      {"", "a", 0, 0, 0, -1},
      {"a", "", 0, 0, 0, 1},
      {"abc", "abc", 2, 1, 0, kKivCompareInvalid},
      {"abc", "abc", 0, 1, -1, kKivCompareInvalid},
      {"abc", "abc", 5, 6, 0, kKivCompareInvalid},
      {"[", "{", 0, 0, 0, -1},  // not letters: compared by value
  };
  for (const Case& c : aCases) {
    const CKivString a(c.pszA);
    const CKivString b(c.pszB);
    EXPECT_EQ(g_Localizer.CompareNoCase(&a, &b, c.nFirst, c.nLast, c.nShift), c.nResult) << c.pszA << "/" << c.pszB;
  }
  const CKivString a("a");
  EXPECT_EQ(g_Localizer.CompareNoCase(&a, nullptr, 0, 0, 0), kKivCompareInvalid);
}

TEST(KivLocalizerTest, CaseMappingTouchesAsciiLettersOnly) {
  CKivString s("ab\xC3\xA9" "9z");
  // A start of -1 with the end marker covers the whole text. The two-byte character and the digit
  // are left as they are.
  EXPECT_TRUE(g_Localizer.MakeUpper(&s, -1, kKivEndMarker));
  EXPECT_EQ(Text(&s), "AB\xC3\xA9" "9Z");
  // Range 1..1 lowers only the 'B'.
  EXPECT_TRUE(g_Localizer.MakeLower(&s, 1, 1));
  EXPECT_EQ(Text(&s), "Ab\xC3\xA9" "9Z");
  EXPECT_FALSE(g_Localizer.MakeLower(&s, 3, 2));
  EXPECT_FALSE(g_Localizer.MakeLower(nullptr, 0, 1));
  CKivString empty;
  EXPECT_TRUE(g_Localizer.MakeUpper(&empty, 0, 0));
}

TEST(KivLocalizerTest, BoolWordsLanguageAndIdentity) {
  struct Case {
    int32_t nValue;
    int32_t nStyle;
    const char* pszWord;
  };
  // Only 1 counts as true, so value 2 gives "False". Styles 0 and 3 give capitalized words, while
  // styles 1, 2 and 7 give lowercase ones.
  const Case aCases[] = {{1, 0, "True"}, {0, 2, "false"}, {2, 0, "False"}, {1, 1, "true"}, {1, 3, "True"},
                         {0, 7, "false"}};
  for (const Case& c : aCases) {
    EXPECT_EQ(Text(g_Localizer.GetBoolWord(c.nValue, c.nStyle)), c.pszWord) << c.nValue << "," << c.nStyle;
  }
  EXPECT_EQ(Text(g_Localizer.GetLanguageName()), "English");
  EXPECT_EQ(Text(g_Localizer.GetLanguageNameAlt2()), "English");
  CKivStringLocalizerEnglish other;
  // Two English localizers compare equal, and the hash key is the hash of the class name string.
  EXPECT_EQ(g_Localizer.Compare(&other), 0);
  EXPECT_EQ(g_Localizer.GetHashKey(), CKivString("CKivStringLocalizerEnglish").GetHashKey());
  EXPECT_EQ(g_Localizer.GetNumberFormatCurrency(0, 0)->GetClassName(),
            g_Localizer.GetNumberFormatNormal(0, 0)->GetClassName());
}

TEST(KivLocalizerTest, LevenshteinDistances) {
  CKivStringLevenshteinCompare compare;
  const CKivString flaw("flaw");
  const CKivString lawn("lawn");
  const CKivString empty;
  const CKivString abc("abc");
  EXPECT_EQ(compare.Distance(&flaw, &lawn), 2);
  EXPECT_EQ(compare.Distance(&empty, &abc), 3);
  EXPECT_EQ(compare.Distance(&empty, &empty), 0);
  const CKivString upper("ABC");
  const CKivString abd("abd");
  EXPECT_EQ(compare.DistanceNoCase(&upper, &abd), 1);
  // The matrix starts at 64 for short texts. The 100- and 102-character pair grows it to 160
  // without changing the answer.
  EXPECT_EQ(compare.GetMatrixCapacity(), 64);
  // A longer text regrows the matrix and still answers right.
  const std::string sLong(100, 'a');
  const CKivString longA(sLong.c_str());
  const CKivString longB((sLong + "bb").c_str());
  EXPECT_EQ(compare.Distance(&longA, &longB), 2);
  EXPECT_EQ(compare.GetMatrixCapacity(), 160);
}

}  // namespace
