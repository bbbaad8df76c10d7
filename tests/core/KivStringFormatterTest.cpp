// The string formatter: variables, escapes, broken references, and the warning for a missing variable.
#include <gtest/gtest.h>

#include <string>

#include "Src/core/KivLog.h"
#include "Src/core/KivNamedVars.h"
#include "Src/core/KivStringFormatter.h"
#include "tests/support/TempDir.h"

namespace {

std::u32string Chars(const CKivString& s) {
  std::u32string out;
  for (int32_t i = 0; i < s.GetLength(); ++i)
    out.push_back(static_cast<char32_t>(s.GetAt(i)));
  return out;
}

CKivString FromChars(const std::u32string& text) {
  CKivString s;
  for (char32_t c : text)
    s.AppendChar(c);
  return s;
}

std::u32string FormatWith(const std::u32string& format, const CKivNamedVars* pVars,
                          KivStringFormatter* pContext = nullptr) {
  const CKivString sFormat = FromChars(format);
  CKivString sOut;
  EXPECT_EQ(KivStringFormatter::Format(&sFormat, pVars, pContext, &sOut), &sOut);
  return Chars(sOut);
}

TEST(KivStringFormatterTest, FillsVariablesAndTurnsEscapesIntoCharacters) {
  CKivNamedVars vars;
  vars.AddInt("n", -5);
  vars.AddText("s", "x{$m}");
  vars.AddInt("dup", 1);
  vars.AddInt("dup", 2);
  struct Case {
    std::u32string format, expected;
  };
  const Case cases[] = {
      {U"A{$n}B", U"A-5B"},
      {U"A{$s}B", U"Ax{$m}B"},  // values are not formatted again
      {U"[{$ n }]", U"[-5]"},
      {U"[{$n extra}]", U"[-5]"},
      {U"[{$N}]", U"[]"},     // names compare with case
      {U"[{$dup}]", U"[1]"},  // the first variable added wins
      {U"[{#n}]", U"[]"},
      {U"[{$}{$ }]", U"[]"},
      {U"a\\tb", U"a\tb"},
      {U"\\a\\B\\f\\N\\r\\v", U"\a\b\f\n\r\v"},
      {U"\\q", U"q"},
      {U"\\\\\\{\\}", U"\\{}"},
      {U"\\x41;", U"A;"},
      {U"\\x4a ", U"J "},
      {U"\\X4A!", U"J!"},
      {U"\\x z", std::u32string(1, U'\0') + U" z"},
      {U"\\101\\0z", U"A" + std::u32string(1, U'\0') + U"z"},
      {U"\\1018", U"A8"},
      {U"50\\%", U"50%"},
      {U"text\\", U"text"},
      {U"text{", U"text"},
      {U"text{$", U"text"},
      {U"text{$n", U"text"},
      {U"text\\x4", U"text"},
      // Characters above 0x7F pass through in every state and never join a name or end an escape.
      {U"{$n\u00e9}", U"\u00e9-5"},
      {U"\\x4\u00e91;", U"\u00e9A;"},
      {U"\\\u4e2dn", U"\u4e2d\n"},  // the escape waits for the next character
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatWith(c.format, &vars), c.expected) << std::string(c.format.begin(), c.format.end());

  // Without variables every reference disappears.
  EXPECT_EQ(FormatWith(U"A{$n}B", nullptr), U"AB");
}

TEST(KivStringFormatterTest, AppendsToTheOutputAndAnEmptyFormatEmptiesIt) {
  CKivNamedVars vars;
  vars.AddInt("COINS", 250);
  const CKivString sFormat("You earned {$COINS} coins");
  CKivString sOut("> ");
  KivStringFormatter::Format(&sFormat, &vars, nullptr, &sOut);
  EXPECT_EQ(Chars(sOut), U"> You earned 250 coins");
  const CKivString sEmpty;
  KivStringFormatter::Format(&sEmpty, &vars, nullptr, &sOut);
  EXPECT_TRUE(sOut.IsEmpty());

  // Without an output the formatter makes one, which the caller deletes.
  CKivString* pMade = KivStringFormatter::Format(&sFormat, &vars, nullptr, nullptr);
  ASSERT_NE(pMade, nullptr);
  EXPECT_EQ(Chars(*pMade), U"You earned 250 coins");
  EXPECT_GE(pMade->GetCapacity(), 2 * sFormat.GetLength() + 17);
  delete pMade;
}

TEST(KivStringFormatterTest, MissingVariableLogsTheExactWarningLine) {
  kivtest::TempDir dir;
  CKivLog log;
  ASSERT_TRUE(log.Open(dir.Path("fmt.log").c_str()));
  KivStringFormatter context;
  context.SetLog(&log);
  CKivNamedVars vars;
  vars.AddInt("n", 1);
  EXPECT_EQ(FormatWith(U"a{$m}b{#x}", &vars, &context), U"ab");
  EXPECT_EQ(FormatWith(U"{$}", &vars, &context), U"");
  EXPECT_EQ(FormatWith(U"{$n}", nullptr, &context), U"");  // no variables: nothing to miss
  // Names and formats come from text files: a line break or a terminal's escape in them is shown by value.
  FormatWith(U"\u001B[31m\n{$m}", &vars, &context);
  log.Close();
  EXPECT_EQ(dir.ReadFile("fmt.log"),
            "KivStringFormatter::Format : Warning, variable not found! variable name = m format string = a{$m}b{#x}\n"
            "KivStringFormatter::Format : Warning, variable not found! variable name =  format string = {$}\n"
            "KivStringFormatter::Format : Warning, variable not found! variable name = m format string = "
            "\\x1B[31m\\n{$m}\n");
}

TEST(KivStringFormatterTest, WarningCutsLongNamesAndFormats) {
  kivtest::TempDir dir;
  CKivLog log;
  ASSERT_TRUE(log.Open(dir.Path("cut.log").c_str()));
  KivStringFormatter context;
  context.SetLog(&log);
  CKivNamedVars vars;
  const std::u32string sLongName(400, U'v');
  const std::u32string format = U"{$" + sLongName + U"}" + std::u32string(2000, U'.');
  FormatWith(format, &vars, &context);
  log.Close();
  const std::string sExpected =
      "KivStringFormatter::Format : Warning, variable not found! variable name = " + std::string(255, 'v') +
      " format string = {$" + std::string(400, 'v') + "}" + std::string(620, '.') + "\n";
  EXPECT_EQ(dir.ReadFile("cut.log"), sExpected);
}

}  // namespace
