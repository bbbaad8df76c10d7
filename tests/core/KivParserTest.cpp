// The tokenizer: default and custom separators, ignored characters and skipped stretches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/core/KivIterator.h"
#include "Src/core/KivParser.h"

namespace {

// Copies each token into a zero-filled 256-byte buffer. The cast assumes every element in the
// parser's list is a CKivString.
std::vector<std::string> Tokens(CKivParserToKivCollectionList& parser) {
  std::vector<std::string> tokens;
  for (CKivCollectionList::CElem* p = parser.m_List.GetHeadElem(); p != nullptr; p = p->m_pNext) {
    char szText[256] = {};
    static_cast<CKivString*>(p->m_pObject)->CopyUtf8To(szText, sizeof(szText));
    tokens.push_back(szText);
  }
  return tokens;
}

TEST(KivParserTest, SplitsAtSeparatorsAndNeverDeliversEmptyTokens) {
  struct Case {
    const char* pszSeparators;
    const char* pszInput;
    std::vector<std::string> expected;
  };
  // A null separator set splits at space, tab, CR and LF, and input of only those characters
  // yields no tokens. With "," the comma alone splits, so "a b" stays one token and the empty
  // stretch between the two commas yields nothing. Multi-byte UTF-8 text passes through whole.
  const Case cases[] = {
      {nullptr, "  abc\tde\n", {"abc", "de"}},
      {nullptr, " \t\r\n ", {}},
      {nullptr, "", {}},
      {",", "a b,,c", {"a b", "c"}},
      {",", "\xc3\xa9t\xc3\xa9,x", {"\xc3\xa9t\xc3\xa9", "x"}},
  };
  for (const Case& c : cases) {
    CKivParserToKivCollectionList parser(c.pszSeparators);
    const CKivString sInput(c.pszInput);
    // Parse returns the number of tokens it added to the list.
    EXPECT_EQ(parser.Parse(&sInput), static_cast<int32_t>(c.expected.size())) << c.pszInput;
    EXPECT_EQ(Tokens(parser), c.expected) << c.pszInput;
  }
  CKivParser plain;
  // A plain parser given null input reports 0 tokens.
  EXPECT_EQ(plain.Parse(nullptr), 0);
}

TEST(KivParserTest, IgnoredCharactersVanishAndSkippedStretchesAreDropped) {
  CKivParserToKivCollectionList parser;
  parser.m_sIgnored = CKivString("\"");
  parser.m_sSkipOpeners = CKivString("[");
  parser.m_sSkipClosers = CKivString("]");
  // A separator inside a skipped stretch still ends the open token.
  const CKivString sInput("\"my file\" a[comment]b c[x y]d");
  // Trace: the quote marks vanish, giving "my" and "file". "[comment]" is dropped, so a and b join
  // into "ab". In "c[x y]d" the skipped stretch ends c, and d becomes its own token. That makes 5
  // tokens.
  EXPECT_EQ(parser.Parse(&sInput), 5);
  EXPECT_EQ(Tokens(parser), (std::vector<std::string>{"my", "file", "ab", "c", "d"}));
}

TEST(KivParserTest, CollectedTokensAreOwnedCopies) {
  CKivCollectionList* pList = nullptr;
  {
    CKivParserToKivCollectionList parser;
    const CKivString sInput("one two");
    parser.Parse(&sInput);
    // pList is read only while the parser is alive; after the block it points at freed storage and
    // is not used.
    pList = &parser.m_List;
    CKivObject* pToken = pList->GetHead();
    ASSERT_NE(pToken, nullptr);
    // Each token has a single reference and is heap-owned, so the list alone decides its lifetime.
    EXPECT_EQ(pToken->GetRefCount(), 1);
    EXPECT_TRUE(pToken->GetFlags() & kKivObjectFlagHeapOwned);
    // Parsing again appends.
    parser.Parse(&sInput);
    // The second parse of the same two words appends, giving 2 + 2 = 4 elements.
    EXPECT_EQ(pList->GetCount(), 4);
  }
  // The list and its tokens went with the parser (ASan would report a leak otherwise).
}

}  // namespace
