// Info database: name comparison, lookups with defaults, number and boolean parsing, params from lines, masking.
#include "Src/core/KivInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Src/core/KivStringCompare.h"

namespace {

// A database built from lines the way the text reader builds it.
void AddLines(CKivInfo& info, const std::vector<std::string>& lines) {
  // Lines starting with '[' open a new element and every other line is a param of the latest one.
  // A param line before any element fails, and ASSERT_TRUE then returns from AddLines only, not
  // from the test. An empty line reads the string's terminating null, so it is taken as a param
  // line.
  CKivInfoElem* pElem = nullptr;
  for (const std::string& sLine : lines) {
    if (sLine[0] == '[')
      pElem = info.AddElemFromLine(sLine.c_str());
    else
      ASSERT_TRUE(pElem != nullptr && pElem->AddParamLine(sLine.c_str())) << sLine;
  }
}

// Each expected answer is whatever CompareNoCase gives for the pair, so the table needs no result
// column. The pairs cover case, leading and trailing blanks, leading bytes with a trailing tab, an
// extra character and an inner blank.
TEST(KivInfoTest, NamesCompareTrimmedIgnoringCaseLikeTheEngineComparison) {
  struct Case {
    const char* pszA;
    const char* pszB;
  };
  const Case cases[] = {
      {"string", "STRING"},
      {"string", "String "},
      {"string", " STRING"},
      {"a b", "A B"},
      {"\xEF\xBB\xBFkey\t", "KEY"},
      {"key", "key2"},
      {"", "  "},
      {"k", "l"},
      {"ab", "a b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Kiv_InfoNamesEqual(c.pszA, c.pszB), CompareNoCase(c.pszA, c.pszB) == 0) << c.pszA << "|" << c.pszB;
  }
  // Agreement alone would pass if both functions were wrong the same way, so these two spot checks
  // pin the actual answers.
  EXPECT_TRUE(Kiv_InfoNamesEqual("string", "String "));
  EXPECT_FALSE(Kiv_InfoNamesEqual("key", "key2"));
}

TEST(KivInfoTest, LookupsByTypeKeyAndParam) {
  CKivInfo info;
  // The three headers "[string]", "[String ]" and "[string]" merge into one type holding three
  // elements, which is checked below.
  AddLines(info, {"[string]", "ID=KEY_A", "val=Hello", "[String ]", "ID=KEY_B", "val=Second", "[string]", "ID=key_a",
                  "val=Later twin", "[level]", "n=7"});

  // The key compares ignoring case and a trailing blank; of two equal keys the first in order wins.
  EXPECT_STREQ(info.GetParamStr("string", "ID", "key_a ", "val", "dflt"), "Hello");
  // The type, key param and wanted param all match ignoring case and surrounding blanks.
  EXPECT_STREQ(info.GetParamStr(" STRING", "id", "KEY_B", "VAL", "dflt"), "Second");
  // A null key param takes the type's first element; a key param without a key value finds nothing.
  EXPECT_STREQ(info.GetParamStr("string", nullptr, nullptr, "val", "dflt"), "Hello");
  // A named key param with a null key value matches no element, unlike a null key param.
  EXPECT_STREQ(info.GetParamStr("string", "ID", nullptr, "val", "dflt"), "dflt");
  // Missing type, element, param, and null type or wanted param all give the default.
  EXPECT_STREQ(info.GetParamStr("nothing", "ID", "KEY_A", "val", "dflt"), "dflt");
  EXPECT_STREQ(info.GetParamStr("string", "ID", "KEY_C", "val", "dflt"), "dflt");
  EXPECT_STREQ(info.GetParamStr("string", "ID", "KEY_A", "missing", "dflt"), "dflt");
  EXPECT_STREQ(info.GetParamStr(nullptr, "ID", "KEY_A", "val", "dflt"), "dflt");
  EXPECT_STREQ(info.GetParamStr("string", "ID", "KEY_A", nullptr, "dflt"), "dflt");
  // With a null key param the first "level" element is used. A null wanted param still gives the
  // default -1.
  EXPECT_EQ(info.GetParamInt("level", nullptr, nullptr, "n", -1), 7);
  EXPECT_EQ(info.GetParamInt("level", nullptr, nullptr, nullptr, -1), -1);
  EXPECT_EQ(info.GetParamInt("nothing", nullptr, nullptr, "n", -1), -1);

  // "[string]" and "[String ]" are one type, in order of first appearance.
  ASSERT_NE(info.GetFirstType(), nullptr);
  // The type keeps the spelling it had at its first appearance, "string", not "String ".
  EXPECT_STREQ(info.GetFirstType()->GetName(), "string");
  EXPECT_EQ(info.GetFirstType()->GetElemCount(), 3);
  // A null type name returns the first type rather than null.
  EXPECT_EQ(info.FindType(nullptr), info.GetFirstType());
  EXPECT_STREQ(info.FindType("LEVEL")->GetName(), "level");
}

TEST(KivInfoTest, NumbersAndBooleansAreParsedAtLookup) {
  CKivInfo info;
  // This element is kept for the missing-param lookups and the unsigned values at the end.
  CKivInfoElem* pElem = info.AddElemFromLine("[t]");
  ASSERT_NE(pElem, nullptr);
  struct IntCase {
    const char* pszValue;
    int32_t nExpected;
  };
  // Leading whitespace is skipped and digits are read up to the first non-digit. No digits, or a
  // sign followed by a non-digit, gives the default -1. Out-of-range values saturate to INT_MAX or
  // INT_MIN.
  const IntCase ints[] = {
      {"12abc", 12},
      {"-", -1},
      {"  7", 7},
      {"abc", -1},
      {"+", -1},
      {"-42", -42},
      {"+5", 5},
      {"", -1},
      {"3.9", 3},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"- 5", -1},
      {"\t\n-0", 0},
  };
  for (const IntCase& c : ints) {
    // A fresh database per case keeps "v" unique, since AddParamLine refuses a second param of the
    // same name.
    CKivInfo one;
    CKivInfoElem* p = one.AddElemFromLine("[t]");
    ASSERT_TRUE(p->AddParamLine((std::string("v=") + c.pszValue).c_str()));
    EXPECT_EQ(p->GetParamInt("v", -1), c.nExpected) << '"' << c.pszValue << '"';
    // The database-level lookup must agree with the element-level one for every value.
    EXPECT_EQ(one.GetParamInt("t", nullptr, nullptr, "v", -1), c.nExpected);
  }

  struct FloatCase {
    const char* pszValue;
    float fExpected;
  };
  // The default is 9, so a result of 9 means nothing was parsed. "2e" still reads 2, and "0x10"
  // reads only its leading 0.
  const FloatCase floats[] = {
      {".", 9.0f},    {".5", 0.5f}, {"-2.5e1", -25.0f}, {"+", 9.0f},   {"-", 9.0f},    {"3", 3.0f},
      {"1.5x", 1.5f}, {"2e", 2.0f}, {"abc", 9.0f},      {"inf", 9.0f}, {"0x10", 0.0f}, {" -.25", -0.25f},
  };
  for (const FloatCase& c : floats) {
    CKivInfo one;
    CKivInfoElem* p = one.AddElemFromLine("[t]");
    ASSERT_TRUE(p->AddParamLine((std::string("v=") + c.pszValue).c_str()));
    EXPECT_FLOAT_EQ(p->GetParamFloat("v", 9.0f), c.fExpected) << '"' << c.pszValue << '"';
  }

  struct BoolCase {
    const char* pszValue;
    bool bDefault;
    bool bExpected;
  };
  // Only "true" and "false", in any case and with blanks trimmed, are recognized. "yes", "1",
  // "truex" and "" keep the given default.
  const BoolCase bools[] = {
      {" TRUE ", false, true}, {"yes", false, false}, {"yes", true, true}, {"False", true, false},
      {"1", false, false},     {"truex", true, true}, {"", true, true},
  };
  for (const BoolCase& c : bools) {
    CKivInfo one;
    CKivInfoElem* p = one.AddElemFromLine("[t]");
    ASSERT_TRUE(p->AddParamLine((std::string("v=") + c.pszValue).c_str()));
    EXPECT_EQ(p->GetParamBool("v", c.bDefault), c.bExpected) << '"' << c.pszValue << '"';
    EXPECT_EQ(one.GetParamBool("t", nullptr, nullptr, "v", c.bDefault), c.bExpected);
  }
  EXPECT_TRUE(pElem->GetParamBool("missing", true));
  EXPECT_FLOAT_EQ(pElem->GetParamFloat("missing", 2.0f), 2.0f);

  // Unsigned values: no digits or a lone sign give 0, large values saturate.
  ASSERT_TRUE(pElem->AddParamLine("u1=4000000000"));
  ASSERT_TRUE(pElem->AddParamLine("u2=-"));
  ASSERT_TRUE(pElem->AddParamLine("u3=99999999999"));
  ASSERT_TRUE(pElem->AddParamLine("u4= 12z"));
  EXPECT_EQ(pElem->FindParam("u1")->GetValueUInt(), 4000000000u);
  EXPECT_EQ(pElem->FindParam("u2")->GetValueUInt(), 0u);
  EXPECT_EQ(pElem->FindParam("u3")->GetValueUInt(), 0xFFFFFFFFu);
  EXPECT_EQ(pElem->FindParam("u4")->GetValueUInt(), 12u);
}

TEST(KivInfoTest, ParamsFromLinesKeepTheFirstOfANameAndParamsFromXmlDoNot) {
  CKivInfo info;
  // Text after the closing bracket is ignored, giving an element of type "t".
  CKivInfoElem* pElem = info.AddElemFromLine("[t] trailing text is ignored");
  ASSERT_NE(pElem, nullptr);
  EXPECT_TRUE(pElem->AddParamLine("a=1"));
  // Refused because "a" already exists and names compare ignoring case.
  EXPECT_FALSE(pElem->AddParamLine("A=2"));
  EXPECT_FALSE(pElem->AddParamLine("=5"));
  EXPECT_FALSE(pElem->AddParamLine("no equals"));
  EXPECT_FALSE(pElem->AddParamLine(static_cast<const char*>(nullptr)));
  // An empty value is accepted from a line, although AddParam refuses one below.
  EXPECT_TRUE(pElem->AddParamLine("b="));
  // The line splits at the first '=', so the value keeps the second.
  EXPECT_TRUE(pElem->AddParamLine("c=x=y"));
  EXPECT_STREQ(pElem->GetParamStr("a", ""), "1");
  EXPECT_STREQ(pElem->GetParamStr("b", "dflt"), "");
  EXPECT_STREQ(pElem->GetParamStr("c", ""), "x=y");
  // A null name returns the first param.
  EXPECT_EQ(pElem->FindParam(static_cast<const char*>(nullptr)), pElem->GetFirstParam());

  // AddParam appends a second of the same name (lookups find the first) and refuses empty texts.
  EXPECT_TRUE(pElem->AddParam("a", "3"));
  EXPECT_FALSE(pElem->AddParam("d", ""));
  EXPECT_FALSE(pElem->AddParam("", "v"));
  EXPECT_FALSE(pElem->AddParam(nullptr, "v"));
  EXPECT_STREQ(pElem->GetParamStr("a", ""), "1");
  // Four params: a, b, c and the second a.
  EXPECT_EQ(pElem->GetParamCount(), 4);

  // A malformed header returns null and creates no type, so "t" still has exactly one element.
  EXPECT_EQ(info.AddElemFromLine("[unclosed"), nullptr);
  EXPECT_EQ(info.AddElemFromLine("no bracket"), nullptr);
  EXPECT_EQ(info.FindType("unclosed"), nullptr);
  EXPECT_EQ(info.FindType("t")->GetElemCount(), 1);
}

TEST(KivInfoTest, MaskTextValuesReplacesEveryCharacterButSpacesOfValParams) {
  CKivInfo info;
  AddLines(info, {"[string]", "ID=K", "val=Hi there", "[text1]", "val=Caf\xC3\xA9 ok", "other=keep"});
  // Only types whose name matches "STRING" ignoring case are masked, and within them only "val"
  // params.
  info.MaskTextValues("STRING");
  // "Hi there" becomes two marks, a kept space, then five marks.
  EXPECT_STREQ(info.GetParamStr("string", nullptr, nullptr, "val", ""), "XX XXXXX");
  EXPECT_STREQ(info.GetParamStr("string", nullptr, nullptr, "ID", ""), "K");
  EXPECT_STREQ(info.GetParamStr("text1", nullptr, nullptr, "val", ""), "Caf\xC3\xA9 ok");
  // A null type masks "val" in every type.
  info.MaskTextValues(nullptr);
  // A two-byte character becomes one mark.
  EXPECT_STREQ(info.GetParamStr("text1", nullptr, nullptr, "val", ""), "XXXX XX");
  EXPECT_STREQ(info.GetParamStr("text1", nullptr, nullptr, "other", ""), "keep");
}

TEST(KivInfoTest, ClearDropsEverythingIncludingTheBuiltInTextDefinitions) {
  CKivInfo info;
  // A new database already holds the built-in text definitions, so any type answers "val".
  EXPECT_STREQ(info.GetDefaultTextParam("anything", nullptr), "val");
  ASSERT_NE(info.AddElemFromLine("[t]"), nullptr);
  info.Clear();
  EXPECT_EQ(info.GetFirstType(), nullptr);
  EXPECT_EQ(info.GetDefaultTextParam("anything", nullptr), nullptr);
  // InitDefaultTextDefs restores the definitions after Clear, and a file name argument is
  // accepted.
  EXPECT_TRUE(info.InitDefaultTextDefs());
  EXPECT_STREQ(info.GetDefaultTextParam("anything", "file.kif"), "val");
  ASSERT_NE(info.AddElemFromLine("[t]"), nullptr);
  EXPECT_EQ(info.FindType("t")->GetElemCount(), 1);
}

}  // namespace
