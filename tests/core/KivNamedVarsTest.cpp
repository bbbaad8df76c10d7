// Named variables: names that are refused, lookup order and ownership of the variables.
#include <gtest/gtest.h>

#include "Src/core/KivNamedVars.h"

namespace {

TEST(KivNamedVarsTest, AddsRefuseMissingOrEmptyNamesAndFindTakesTheFirst) {
  CKivNamedVars vars;
  EXPECT_FALSE(vars.AddInt(nullptr, 1));
  EXPECT_FALSE(vars.AddInt("", 1));
  EXPECT_FALSE(vars.AddText("\xff", "bad UTF-8 gives an empty name"));
  EXPECT_TRUE(vars.AddInt("n", 1));
  // A second variable may reuse a name that is already present; it is stored as well, so the count
  // below includes both "n" entries.
  EXPECT_TRUE(vars.AddText("n", "second"));
  EXPECT_TRUE(vars.AddString("s", CKivString("copy")));
  // Three adds succeeded. The null, the empty and the unconvertible name added nothing.
  EXPECT_EQ(vars.GetCount(), 3);

  const CKivString sN("n");
  // Find returns the earliest match. That is the Int32 variable added first, not the later text
  // variable, so the cast to the Int32 type must succeed.
  const auto* pFirst = dynamic_cast<const CKivNamedVarInt32*>(vars.Find(&sN));
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->m_nValue, 1);
  EXPECT_EQ(vars.Find(nullptr), nullptr);
  const CKivString sUpper("N");
  EXPECT_EQ(vars.Find(&sUpper), nullptr);
  const CKivStringIgnoreCase sUpperNoCase("N");
  EXPECT_EQ(vars.Find(&sUpperNoCase), nullptr) << "only a case-ignoring variable name ignores case";

  const CKivString sS("s");
  const auto* pText = dynamic_cast<const CKivNamedVarKivString*>(vars.Find(&sS));
  ASSERT_NE(pText, nullptr);
  const CKivString sCopy("copy");
  EXPECT_EQ(pText->m_sValue.Compare(&sCopy), 0);

  // A variable's text form is its name.
  CKivString sOut("old ");
  // CopyClassName with false appends the name to the text already in sOut instead of replacing it,
  // which is why "old s" is expected.
  pText->CopyClassName(&sOut, false);
  const CKivString sExpected("old s");
  EXPECT_EQ(sOut.Compare(&sExpected), 0);

  // ClearIndex drops every entry: the count returns to 0 and names that were found before are no
  // longer found.
  vars.ClearIndex();
  EXPECT_EQ(vars.GetCount(), 0);
  EXPECT_EQ(vars.Find(&sN), nullptr);
}

}  // namespace
