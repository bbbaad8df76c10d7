// Inserting the string formatter's output into a string.
#include <gtest/gtest.h>

#include "Src/core/KivLocalizer.h"
#include "Src/core/KivNamedVars.h"
#include "Src/core/KivString.h"

namespace {

// The zeroed buffer means that even a copy that writes nothing reads back as an empty string.
std::string Utf8(const CKivString& s) {
  char szText[256] = {};
  s.CopyUtf8To(szText, sizeof(szText));
  return szText;
}

TEST(KivStringInsertsTest, InsertsAtTheClampedPositionOrWritesAnEmptyStringDirectly) {
  CKivNamedVars vars;
  vars.AddInt("n", 42);
  const CKivString sPattern("<{$n}>");
  struct Case {
    const char* pszStart;
    int32_t nPos;
    const char* pszExpected;
  };
  // kKivEndMarker appends; a negative position is raised to 0, and a position past the end is
  // lowered to it, as 5 in an empty string shows.
  const Case cases[] = {
      {"ab", kKivEndMarker, "ab<42>"}, {"ab", 1, "a<42>b"}, {"ab", -3, "<42>ab"}, {"ab", 2, "ab<42>"}, {"", 5, "<42>"},
  };
  for (const Case& c : cases) {
    CKivString s(c.pszStart);
    s.InsertFormatted(&sPattern, &vars, c.nPos, nullptr);
    EXPECT_EQ(Utf8(s), c.pszExpected) << c.pszStart << " at " << c.nPos;
  }

  CKivString s("ab");
  // A null pattern, in either form, leaves the string untouched.
  s.InsertFormatted(nullptr, &vars, 1, nullptr);
  s.InsertFormattedUtf8(nullptr, &vars, 1, nullptr);
  EXPECT_EQ(Utf8(s), "ab");
  s.InsertFormattedUtf8("\\t{$n}", &vars, kKivEndMarker, nullptr);
  // Without variables the reference is dropped, so "<>" goes in at 0, after "\t42" was appended at
  // the end.
  s.InsertFormattedString(&sPattern, nullptr, 0, nullptr);
  EXPECT_EQ(Utf8(s), "<>ab\t42");
}

TEST(KivStringInsertsTest, TheLocalizerIsHeldOnlyForTheCall) {
  CKivStringLocalizerEnglish localizer;
  const int32_t nDefaultRefs = g_Localizer.GetRefCount();
  CKivString s("x");
  // The localizer passed in is released when the call returns, so its count is back to 1; a null
  // localizer leaves the global one's count as it was.
  s.InsertFormattedUtf8("y", nullptr, kKivEndMarker, &localizer);
  s.InsertFormattedUtf8("z", nullptr, kKivEndMarker, nullptr);
  EXPECT_EQ(localizer.GetRefCount(), 1);
  EXPECT_EQ(g_Localizer.GetRefCount(), nDefaultRefs);
  EXPECT_EQ(Utf8(s), "xyz");
}

}  // namespace
