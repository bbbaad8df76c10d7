// The table of global objects: construction order before main, class names built, and the exit in the
// reverse order with every marked entry destroyed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivCollectionList.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivString.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivGlobals.h"

namespace {

std::string Utf8(const CKivString* pString) {
  char sz[128];
  return pString != nullptr && pString->ToUtf8(sz, sizeof(sz)) ? std::string(sz) : std::string("<null>");
}

TEST(KivGlobalsTest, EntriesWereConstructedInTableOrderBeforeMain) {
  const int32_t nCount = Kiv_GetGlobalsConstructedCount();
  ASSERT_GT(nCount, 0);
  int32_t nPrevious = 0;
  for (int32_t i = 0; i < nCount; ++i) {
    const int32_t nNumber = Kiv_GetGlobalsConstructedNumber(i);
    EXPECT_GT(nNumber, nPrevious) << "entry " << nNumber << " out of order";
    nPrevious = nNumber;
    const KivGlobalsEntry* pEntry = Kiv_GetGlobalsEntry(nNumber);
    ASSERT_NE(pEntry, nullptr);
    // Only the engine's entries are marked; the game's places are kept free for it.
    EXPECT_NE(pEntry->eWhere, kKivGlobalsGame) << pEntry->pszName;
    EXPECT_NE(pEntry->eWhere, kKivGlobalsConstant) << pEntry->pszName;
  }
  // Every engine entry of the table is marked, none twice.
  int32_t nEngine = 0;
  for (int32_t n = 1; n <= kKivGlobalsEntryCount; ++n) {
    const KivGlobalsEntry* pEntry = Kiv_GetGlobalsEntry(n);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->nNumber, n);
    nEngine += pEntry->eWhere == kKivGlobalsHere || pEntry->eWhere == kKivGlobalsElsewhere;
  }
  EXPECT_EQ(nCount, nEngine);
  EXPECT_EQ(Kiv_GetGlobalsEntry(0), nullptr);
  EXPECT_EQ(Kiv_GetGlobalsEntry(kKivGlobalsEntryCount + 1), nullptr);
}

TEST(KivGlobalsTest, ObjectsStartInTheirResetState) {
  // Nothing is created lazily and nothing is started: the window and the databases are empty.
  EXPECT_EQ(g_pGameWnd, nullptr);
  EXPECT_EQ(g_StringTableInfo.GetFirstType(), nullptr);
  // Every class name was built ahead of any GetClassName, first group to last.
  int nNames = 0;
  CKivClassName* const* ppNames = Kiv_GetClassNameTable(&nNames);
  for (int i = 0; i < nNames; ++i)
    EXPECT_NE(ppNames[i]->m_pString, nullptr) << ppNames[i]->m_szName;
  EXPECT_EQ(Utf8(g_ClassName_CKivFontData_CFontSize.m_pString), "CKivFontData::CFontSize");
  CKivCollectionList list;
  EXPECT_EQ(list.GetClassName(), g_ClassName_CKivCollectionList.m_pString);  // the same string, not a copy
}

// At exit the marks report in the reverse table order, and "globals gone" comes last.
void TraceToStderr(const char* pszLine) {
  std::fprintf(stderr, "[%s]", pszLine);
}

TEST(KivGlobalsDeathTest, ExitDestroysEveryEntryInReverseOrder) {
  std::string sExpected;
  for (int32_t i = Kiv_GetGlobalsConstructedCount() - 1; i >= 0; --i) {
    std::string sName = Kiv_GetGlobalsEntry(Kiv_GetGlobalsConstructedNumber(i))->pszName;
    // The pattern is a regular expression; names hold commas and spaces only.
    sExpected += "\\[destroyed " + sName + "\\]";
  }
  sExpected += "\\[globals gone\\]$";
  EXPECT_EXIT(
      {
        Kiv_SetGlobalsTrace(&TraceToStderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), sExpected);
}

}  // namespace
