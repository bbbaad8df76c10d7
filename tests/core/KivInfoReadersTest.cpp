// Info file readers: the text and XML forms, meta files with sections and aliases, the enciphered form, and
// loading from disk, archives and embedded resources.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivScrambler.h"
#include "tests/support/TempDir.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// ParseMemory accepts both the text and the XML forms, so one helper serves both sets of tests.
bool Parse(CKivInfo& info, const std::string& sData) {
  return info.ParseMemory(static_cast<int32_t>(sData.size()), sData.data());
}

// Every element of a type as "name=value;..." strings, in order.
std::vector<std::string> Dump(const CKivInfo& info, const char* pszType) {
  // A missing type gives an empty list.
  std::vector<std::string> out;
  const CKivInfoType* pType = info.FindType(pszType);
  for (const CKivInfoElem* pElem = pType ? pType->GetFirstElem() : nullptr; pElem; pElem = pElem->GetNext()) {
    std::string s;
    for (const CKivInfoElemParam* p = pElem->GetFirstParam(); p; p = p->GetNext())
      s += std::string(p->GetNameView()) + "=" + std::string(p->GetValueView()) + ";";
    out.push_back(s);
  }
  return out;
}

std::string Scramble(const std::string& sPlain) {
  // The output is zero-filled and sized 2n + 4; the scrambled text ends at its first NUL, which
  // the resize finds.
  std::string sOut(2 * sPlain.size() + 4, '\0');
  EXPECT_TRUE(ScrambleToText(reinterpret_cast<const uint8_t*>(sPlain.data()), static_cast<int32_t>(sPlain.size()),
                             sOut.data(), static_cast<int32_t>(sOut.size())));
  sOut.resize(sOut.find('\0'));
  return sOut;
}

TEST(KivInfoReadersTest, TextFormGolden) {
  // A line before any element is lost, CRLF ends a line, and text from '#' on is a comment, though
  // the space before it is kept. A '[' line with no ']' opens nothing, so 'lost=1' after it joins
  // no element, and text after ']' is ignored. Lines without '=' or with an empty name are
  // dropped, while an empty value is kept.
  const std::string sText =
      "  lost=before any element\n"
      "[string]\n"
      "ID=KEY\r\n"
      "val=Hello # greeting\n"
      "# only a comment\n"
      "\n"
      "[string]\n"
      "ID=KEY2\n"
      "val=A\\tB\n"
      "esc=\\#x\\\\\\q\\n\\a\\b\\f\\r\\v\\=\n"
      "cont=first\\\n"
      "second=2\n"
      "[broken\n"
      "lost=1\n"
      "[other] rest ignored\n"
      "x=1\n"
      "X =2\n"
      "x=3\n"
      "k=\n"
      "no equals sign\n"
      "=empty name";
  CKivInfo info;
  ASSERT_TRUE(Parse(info, sText));
  EXPECT_EQ(Dump(info, "string"), (std::vector<std::string>{
                                      "ID=KEY;val=Hello ;",
                                      "ID=KEY2;val=A\tB;esc=#x\\q\n\a\b\f\r\v=;cont=first;second=2;",
                                  }));
  // A backslash before the line end drops it and ends the line: the next line stands alone. "X " names
  // the same param as "x", so the first stays.
  EXPECT_EQ(Dump(info, "other"), (std::vector<std::string>{"x=1;k=;"}));
  // The name exists neither without nor with the bracket.
  EXPECT_EQ(info.FindType("broken"), nullptr);
  EXPECT_EQ(info.FindType("[broken"), nullptr);
}

TEST(KivInfoReadersTest, TextFormBadAndBoundaryInput) {
  CKivInfo info;
  // Null data and a length of 0 or less fail.
  EXPECT_FALSE(info.ParseText(nullptr, 5, nullptr));
  EXPECT_FALSE(info.ParseText("[t]", 0, nullptr));
  EXPECT_FALSE(info.ParseText("[t]", -1, nullptr));
  // Nothing usable is still a successful parse.
  EXPECT_TRUE(info.ParseText("# nothing\n\n   \n", 14, nullptr));
  EXPECT_EQ(info.GetFirstType(), nullptr);
  // A trailing backslash at the very end of the data is dropped.
  const std::string sEnd = "[t]\nv=x\\";
  ASSERT_TRUE(info.ParseText(sEnd.data(), static_cast<int32_t>(sEnd.size()), nullptr));
  EXPECT_STREQ(info.GetParamStr("t", nullptr, nullptr, "v", ""), "x");
  // The text ends at a NUL inside the length.
  const std::string sNul("[n]\na=1\n\0b=2\n", 13);
  ASSERT_TRUE(info.ParseText(sNul.data(), static_cast<int32_t>(sNul.size()), nullptr));
  EXPECT_EQ(Dump(info, "n"), (std::vector<std::string>{"a=1;"}));
}

TEST(KivInfoReadersTest, OverlongLogicalLineIsCutAndTheNextLineStillRead) {
  // The v line holds 20000 'a's, an escaped backslash and 20000 more, far over
  // kKivInfoMaxLineLength.
  const std::string sLong(20000, 'a');
  const std::string sText =
      "[t]\nv=" + sLong + "\\\\" + sLong + "\nw=1\n[u]\nz=" + std::string(kKivInfoMaxLineLength - 2, 'z');
  CKivInfo info;
  ASSERT_TRUE(Parse(info, sText));
  // The kept value is kKivInfoMaxLineLength - 2 'a's, because the two characters of "v=" count
  // towards the limit.
  EXPECT_EQ(std::string(info.GetParamStr("t", nullptr, nullptr, "v", "")), std::string(kKivInfoMaxLineLength - 2, 'a'));
  // The cut does not swallow the following line.
  EXPECT_STREQ(info.GetParamStr("t", nullptr, nullptr, "w", ""), "1");
  // A line of exactly the limit is kept whole.
  EXPECT_EQ(std::string(info.GetParamStr("u", nullptr, nullptr, "z", "")).size(),
            static_cast<size_t>(kKivInfoMaxLineLength - 2));
}

TEST(KivInfoReadersTest, TextSections) {
  // "[[name]]" lines split the text into sections, and text after "]]" is ignored. a.kif gathers
  // both [[a.kif]] and [[A.KIF]]. A param right after a section line, before any [t], joins no
  // element.
  const std::string sText =
      "[t]\nfrom=before\n"
      "[[a.kif]]\n[t]\nfrom=a1\n"
      "[[b.kif]] tail\n[t]\nfrom=b\n"
      "[[A.KIF]]\nfrom=no element open after a section line\n[t]\nfrom=a2\n"
      "[[x]]\n[t]\nfrom=short name\n";
  const auto nLength = static_cast<int32_t>(sText.size());
  struct Case {
    const char* pszSection;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a.kif", {"from=a1;", "from=a2;"}},
      {"B.kif", {"from=b;"}},
      {"", {"from=before;", "from=short name;"}},
      {"missing", {}},
  };
  // Asking for "" returns the lines before the first section and those under [[x]]. An unknown
  // section returns nothing, yet the parse still succeeds.
  for (const Case& c : cases) {
    CKivInfo info;
    EXPECT_TRUE(info.ParseText(sText.data(), nLength, c.pszSection));
    EXPECT_EQ(Dump(info, "t"), c.expected) << c.pszSection;
  }
  // Without a section asked for, a section line is a type whose name begins with "[".
  CKivInfo plain;
  ASSERT_TRUE(plain.ParseText(sText.data(), nLength, nullptr));
  // Types are found regardless of case, so the elements from [[a.kif]] and [[A.KIF]] both count,
  // and all five [t] elements land in one list.
  EXPECT_EQ(Dump(plain, "[A.kif").size(), 2u);
  EXPECT_EQ(Dump(plain, "t").size(), 5u);
  // An unclosed section line fails a sectioned parse only.
  const std::string sBroken = "[[a.kif]]\n[t]\nv=1\n[[broken\n";
  CKivInfo broken;
  // The sectioned parse fails at "[[broken" but keeps the element it read before that line.
  EXPECT_FALSE(broken.ParseText(sBroken.data(), static_cast<int32_t>(sBroken.size()), "a.kif"));
  EXPECT_EQ(Dump(broken, "t").size(), 1u);
  EXPECT_TRUE(broken.ParseText(sBroken.data(), static_cast<int32_t>(sBroken.size()), nullptr));
}

TEST(KivInfoReadersTest, XmlFormGolden) {
  // The text starts with a UTF-8 byte order mark ahead of the declaration.
  const std::string sXml =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
      "<kivinfo>\n"
      "  <item id=\"7\" empty=\"\"><name>Box</name>Note</item>\n"
      "  <item id=\"8\">Note<name>Box</name><blank></blank><!-- c --></item>\n"
      "  <ITEM id=\"9\" name=\"attr\"><name>child</name></ITEM>\n"
      "  <other>&lt;escaped&gt;</other>\n"
      "</kivinfo>\n";
  EXPECT_TRUE(IsXmlText(sXml.data(), static_cast<int32_t>(sXml.size())));
  CKivInfo info;
  // In item 7, "Note" follows a child and is dropped. In item 8 it comes first and is stored as
  // val after the children. The empty <blank> and the comment add nothing, and <ITEM> joins item.
  ASSERT_TRUE(Parse(info, sXml));
  // Attributes, then child elements, then the own text (only when it is the first node); empty values add nothing.
  EXPECT_EQ(Dump(info, "item"), (std::vector<std::string>{
                                    "id=7;name=Box;",
                                    "id=8;name=Box;val=Note;",
                                    "id=9;name=attr;name=child;",
                                }));
  // Both name params of id 9 are kept, and the lookup returns the first, the one from the
  // attribute.
  EXPECT_STREQ(info.GetParamStr("item", "id", "9", "name", ""), "attr");
  // The entities are decoded in the stored value.
  EXPECT_STREQ(info.GetParamStr("other", nullptr, nullptr, "val", ""), "<escaped>");
}

TEST(KivInfoReadersTest, XmlOwnTextDefinitionsApplyToTheirFileOnly) {
  // The textdefs name caption as item's default param, so item's own text is stored there. The
  // alltypes entry marks val only as text.
  const std::string sOwn =
      "<?xml version=\"1.0\"?><kivinfo>"
      "<textdefs><allfiles><type name=\"item\"><param name=\"caption\" default=\"TRUE\"/></type>"
      "<alltypes><param name=\"val\" text=\"true\"/></alltypes></allfiles></textdefs>"
      "<item>Cap</item><misc>Dropped</misc></kivinfo>";
  CKivInfo info;
  ASSERT_TRUE(Parse(info, sOwn));
  EXPECT_EQ(Dump(info, "item"), (std::vector<std::string>{"caption=Cap;"}));
  // "alltypes" names no default param, so the own text of other types is not stored.
  EXPECT_EQ(Dump(info, "misc"), (std::vector<std::string>{""}));
  // The definitions are also read as an element like any other child.
  EXPECT_NE(info.FindType("textdefs"), nullptr);
  // A second parse adds to what is already held. The earlier item stays, and the new one, which
  // now has no definitions, stores its text as val.
  ASSERT_TRUE(Parse(info, "<?xml version=\"1.0\"?><kivinfo><item>Plain</item></kivinfo>"));
  EXPECT_EQ(Dump(info, "item"), (std::vector<std::string>{"caption=Cap;", "val=Plain;"}));
}

TEST(KivInfoReadersTest, XmlBadInputFailsCleanly) {
  // Builds 5000 nested <a> elements, a depth that must make the parse fail.
  const std::string sDeep = "<?xml version=\"1.0\"?><kivinfo>" + [] {
    std::string s;
    for (int i = 0; i < 5000; ++i)
      s += "<a>";
    return s;
  }() + "</kivinfo>";
  // An unclosed tag, a root other than kivinfo and a declaration with no root also fail.
  const std::vector<std::string> bad = {
      "<?xml version=\"1.0\"?><kivinfo><item",
      "<?xml version=\"1.0\"?><other><item/></other>",
      "<?xml version=\"1.0\"?><kivinfometa><metafile file=\"a\"/></kivinfometa>",  // a meta file needs a section
      "<?xml version=\"1.0\"?>",
      sDeep,
  };
  for (const std::string& s : bad) {
    CKivInfo info;
    EXPECT_FALSE(Parse(info, s)) << s.substr(0, 80);
  }
  CKivInfo info;
  // Null data fails.
  EXPECT_FALSE(info.ParseXml(nullptr, 0, nullptr));
  EXPECT_FALSE(info.ParseXml(nullptr, 0, "a.kif"));  // no meta document held
}

TEST(KivInfoReadersTest, IsXmlTextTable) {
  struct Case {
    std::string sData;
    bool bExpected;
  };
  // The match ignores letter case and skips leading whitespace and a byte order mark, but it needs
  // at least one byte after "<?xml", so exactly "<?xml" fails. The prefix is not found after other
  // text such as a [t] line.
  const Case cases[] = {
      {"<?xml ", true},
      {"  \r\n\xEF\xBB\xBF<?XmL v", true},
      {"<?xml", false},
      {"<?xm", false},
      {"<xml?>  ", false},
      {"[t]\nv=<?xml>", false},
      {"", false},
      {std::string(8, ' '), false},
      {"\x01\x80<?xML>", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsXmlText(c.sData.data(), static_cast<int32_t>(c.sData.size())), c.bExpected) << c.sData;
  // Null data fails whatever the length.
  EXPECT_FALSE(IsXmlText(nullptr, 10));
}

// Gives each test a temporary folder; Write stores a file there and returns its full path.
class KivInfoLoadTest : public ::testing::Test {
protected:
  std::string Write(const char* pszName, const std::string& sData) { return m_Dir.WriteFile(pszName, sData); }

  kivtest::TempDir m_Dir;
};

TEST_F(KivInfoLoadTest, XmlMetaFileWithAliasesIsReadOnce) {
  // Each metafile entry names the file it feeds, and textdefs give per-file and all-file own-text
  // params. _aliasmaster and _alias link elements by key.
  const std::string sMeta =
      "<?xml version=\"1.0\"?>\n<kivinfometa>\n"
      " <textdefs><file name=\"b.kif\"><type name=\"item\"><param name=\"label\" default=\"true\"/></type></file>"
      "<allfiles><alltypes><param name=\"val\" default=\"true\"/></alltypes></allfiles></textdefs>\n"
      " <metafile file=\"a.kif\"><item id=\"1\" _aliasmaster=\"3\">Master<sub _alias=\"3\">x</sub></item></metafile>\n"
      " <metafile file=\"dir/b.kif\"><item id=\"2\">B</item></metafile>\n"
      " <metafile file=\"b.kif\"><item id=\"2b\">B text</item></metafile>\n"
      " <metafile file=\"A.KIF\"><item id=\"3\" _alias=\"3\">own</item><item id=\"4\" _alias=\"0\">zero</item>"
      "<item id=\"5\" _alias=\"9\">none</item><item id=\"6\" _aliasmaster=\"3\">Second master</item></metafile>\n"
      "</kivinfometa>\n";
  const std::string sPath = Write("meta.xml", sMeta);
  CKivInfo info;
  // Load takes the file name, an optional resource source and the meta file path. a.kif matches
  // the entries a.kif and A.KIF but not dir/b.kif.
  ASSERT_TRUE(info.Load("a.kif", nullptr, sPath.c_str()));
  // Both entries for a.kif contribute; aliases take the first master's text and no alias attribute remains.
  EXPECT_EQ(Dump(info, "item"), (std::vector<std::string>{
                                    "id=1;sub=Master;val=Master;",
                                    "id=3;val=Master;",
                                    "id=4;val=zero;",
                                    "id=5;val=none;",
                                    "id=6;val=Second master;",
                                }));
  // The held document answers later sections without reading the file again.
  std::remove(sPath.c_str());
  // The meta file is gone from disk, yet DIR\B.KIF still finds the dir/b.kif entry despite the
  // backslash and the capitals.
  ASSERT_TRUE(info.Load("DIR\\B.KIF", nullptr, sPath.c_str()));
  ASSERT_TRUE(info.Load("b.kif", nullptr, sPath.c_str()));
  // id 2 comes from dir/b.kif, which b.kif's own definitions do not reach, so the all-files val
  // holds its text.
  EXPECT_STREQ(info.GetParamStr("item", "id", "2", "val", "-"), "B");
  // Per-file definitions of the meta file name "label" as b.kif's own-text param.
  EXPECT_STREQ(info.GetParamStr("item", "id", "2b", "label", "-"), "B text");
  EXPECT_STREQ(info.GetParamStr("item", "id", "2b", "val", "-"), "-");
  // Another meta file name is read from disk: missing now, so false.
  EXPECT_FALSE(info.Load("a.kif", nullptr, m_Dir.Path("other.xml").c_str()));
}

TEST_F(KivInfoLoadTest, TextMetaFileKeepsItsTextForLaterSections) {
  // The text form marks each file's part with a [[name]] line.
  const std::string sPath = Write("meta.txt", "[[a.kif]]\n[t]\nv=a\n[[b.kif]]\n[t]\nv=b\n");
  CKivInfo info;
  ASSERT_TRUE(info.Load("a.kif", nullptr, sPath.c_str()));
  std::remove(sPath.c_str());
  // With the file gone, B.KIF is still served from the held text, and its element is added after
  // a.kif's.
  ASSERT_TRUE(info.Load("B.KIF", nullptr, sPath.c_str()));
  EXPECT_EQ(Dump(info, "t"), (std::vector<std::string>{"v=a;", "v=b;"}));
  EXPECT_TRUE(info.HasMetaFile());
  // Clear drops the held meta file.
  info.Clear();
  EXPECT_FALSE(info.HasMetaFile());
}

TEST_F(KivInfoLoadTest, LoadFromDiskAndTheFailureLogLine) {
  const std::string sGood = Write("good.kif", "[t]\nv=1\n");
  const std::string sBad = Write("bad.kif", "<?xml version=\"1.0\"?><kivinfo><t>");
  Write("empty.kif", "");
  const std::string sLog = m_Dir.Path("info.log");
  // g_Log is sent to a file in the temporary folder so its lines can be compared.
  ASSERT_TRUE(g_Log.Open(sLog.c_str()));

  CKivInfo info;
  EXPECT_TRUE(info.Load(sGood.c_str(), nullptr, nullptr));
  EXPECT_EQ(info.GetParamInt("t", nullptr, nullptr, "v", 0), 1);
  // This load and the three after it fail too, but leave nothing in the log checked below.
  EXPECT_FALSE(info.Load(m_Dir.Path("missing.kif").c_str(), nullptr, nullptr));
  EXPECT_FALSE(info.Load(m_Dir.Path("empty.kif").c_str(), nullptr, nullptr));
  EXPECT_FALSE(info.Load(nullptr, nullptr, nullptr));
  EXPECT_FALSE(info.Load("", nullptr, nullptr));
  EXPECT_FALSE(info.Load(sBad.c_str(), nullptr, nullptr));
  // A plain XML file used as a meta file has no sections.
  EXPECT_FALSE(info.Load("x.kif", nullptr, Write("plain.xml", "<?xml version=\"1.0\"?><kivinfo/>").c_str()));
  g_Log.Close();

  // Only parse failures are logged, with the name, the source and the meta file.
  char szLine[1024];
  // The expected text is built with the same snprintf, so both sides match however %p prints a
  // null pointer. The first failing load had no meta file, and its name is logged as "(null)".
  std::snprintf(szLine, sizeof(szLine),
                "CKivInfo::Load : ERROR!!! Failed to process data! file name = %s pRez = %p sMetaFile = %s\n"
                "CKivInfo::Load : ERROR!!! Failed to process data! file name = %s pRez = %p sMetaFile = %s\n",
                sBad.c_str(), static_cast<void*>(nullptr), "(null)", "x.kif", static_cast<void*>(nullptr),
                m_Dir.Path("plain.xml").c_str());
  EXPECT_EQ(m_Dir.ReadFile("info.log"), szLine);
}

TEST_F(KivInfoLoadTest, ReadFileToMemory) {
  // The four bytes include a NUL, which shows that the length bounds the read, not a terminator.
  Write("data.bin", std::string("ab\0c", 4));
  Write("empty.bin", "");
  char* pBuffer = nullptr;
  int32_t nLength = -1;
  ASSERT_TRUE(ReadFileToMemory(m_Dir.Path("data.bin").c_str(), &pBuffer, &nLength));
  ASSERT_EQ(nLength, 4);
  // A NUL is added after the data, so the fifth byte is readable; the caller frees the buffer with
  // delete[].
  EXPECT_EQ(std::string(pBuffer, 5), std::string("ab\0c\0", 5));
  delete[] pBuffer;
  // An empty file succeeds with length 0 and a null buffer.
  ASSERT_TRUE(ReadFileToMemory(m_Dir.Path("empty.bin").c_str(), &pBuffer, &nLength));
  EXPECT_EQ(nLength, 0);
  EXPECT_EQ(pBuffer, nullptr);
  EXPECT_FALSE(ReadFileToMemory(m_Dir.Path("missing.bin").c_str(), &pBuffer, &nLength));
  // A folder fails just like a missing file.
  EXPECT_FALSE(ReadFileToMemory(m_Dir.GetPath().c_str(), &pBuffer, &nLength));  // a folder
}

TEST(KivInfoEncipheredTest, RoundTripAndDamage) {
  const std::string sPlain = "[t]\nv=secret\n";
  const std::string sKef = Scramble(sPlain);
  CKivInfo info;
  // LoadEnciphered reads the scrambled text back and parses it like plain text.
  ASSERT_TRUE(info.LoadEnciphered(static_cast<int32_t>(sKef.size()), sKef.c_str()));
  EXPECT_STREQ(info.GetParamStr("t", nullptr, nullptr, "v", ""), "secret");

  // XML inside works as well, and a trailing newline is ignored.
  const std::string sXmlKef = Scramble("<?xml version=\"1.0\"?><kivinfo><x a=\"1\"/></kivinfo>") + "\r\n";
  ASSERT_TRUE(info.LoadEnciphered(static_cast<int32_t>(sXmlKef.size()), sXmlKef.c_str()));
  EXPECT_EQ(info.GetParamInt("x", nullptr, nullptr, "a", 0), 1);

  std::string sDamaged = sKef;
  // Changing the character at index 6 must make the load fail.
  sDamaged[6] = sDamaged[6] == 'a' ? 'b' : 'a';
  CKivInfo other;
  EXPECT_FALSE(other.LoadEnciphered(static_cast<int32_t>(sDamaged.size()), sDamaged.c_str()));
  // A single character, or null data, fails.
  EXPECT_FALSE(other.LoadEnciphered(1, "a"));
  EXPECT_FALSE(other.LoadEnciphered(10, nullptr));
  // The length bounds the read even without a terminator.
  EXPECT_FALSE(other.LoadEnciphered(4, sKef.c_str()));
  // None of the failed loads left a type behind.
  EXPECT_EQ(other.GetFirstType(), nullptr);
}

class KivInfoArchiveTest : public ::testing::Test {
protected:
  // Builds an archive in memory with one item per kind: a scrambled .KEF, XML and text .KIF files,
  // a .XML, a .TXT, a sectioned meta file and an empty item. It then opens the archive.
  void SetUp() override {
    rezpack::CRezWriter writer;
    ASSERT_TRUE(writer.AddItem("INFO/A.KEF", Scramble("[k]\nv=kef\n")));
    ASSERT_TRUE(writer.AddItem("INFO/B.KIF", "<?xml version=\"1.0\"?><kivinfo><b v=\"xml\"/></kivinfo>"));
    ASSERT_TRUE(writer.AddItem("INFO/C.KIF", "[c]\nv=text\n"));
    ASSERT_TRUE(writer.AddItem("INFO/D.XML", "<?xml version=\"1.0\"?><kivinfo><d v=\"1\"/></kivinfo>"));
    ASSERT_TRUE(writer.AddItem("INFO/E.TXT", "[e]\nv=1\n"));
    ASSERT_TRUE(writer.AddItem("INFO/META.KIF", "[[one.kif]]\n[m]\nv=1\n[[two.kif]]\n[m]\nv=2\n"));
    ASSERT_TRUE(writer.AddItem("INFO/EMPTY.KIF", ""));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(m_Mgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  }

  // Looks an item up by path from the archive root; the tests ask in lower case for items stored
  // in capitals.
  CKivRezItem* Item(const char* pszPath) { return m_Mgr.GetRootDir()->FindItemByPath(pszPath); }

  // m_sArchive is declared before m_Mgr, so the archive bytes are destroyed after the manager.
  // m_Wrap is declared after m_Mgr, so the manager already exists when the wrapper is built.
  std::string m_sArchive;
  CKivRezMgr m_Mgr;
  CKivRezWrapRezMgr m_Wrap{&m_Mgr};
};

TEST_F(KivInfoArchiveTest, ItemsByTypeCode) {
  CKivInfo info;
  for (const char* pszPath : {"info/a.kef", "info/b.kif", "info/c.kif", "info/d.xml"}) {
    CKivRezItem* pItem = Item(pszPath);
    ASSERT_NE(pItem, nullptr) << pszPath;
    // Each kind loads and leaves no cached data on its item.
    EXPECT_TRUE(info.LoadFromRezItem(pItem)) << pszPath;
    EXPECT_FALSE(pItem->HasCachedData());
  }
  EXPECT_STREQ(info.GetParamStr("k", nullptr, nullptr, "v", ""), "kef");
  EXPECT_STREQ(info.GetParamStr("b", nullptr, nullptr, "v", ""), "xml");
  EXPECT_STREQ(info.GetParamStr("c", nullptr, nullptr, "v", ""), "text");
  EXPECT_EQ(info.GetParamInt("d", nullptr, nullptr, "v", 0), 1);
  // The .TXT item, the empty item and a null item are refused.
  EXPECT_FALSE(info.LoadFromRezItem(Item("info/e.txt")));
  EXPECT_FALSE(info.LoadFromRezItem(Item("info/empty.kif")));
  EXPECT_FALSE(info.LoadFromRezItem(nullptr));
}

TEST_F(KivInfoArchiveTest, LoadThroughASourceWithAMetaFile) {
  CKivInfo info;
  EXPECT_TRUE(info.Load("info/c.kif", &m_Wrap, nullptr));
  // The meta file is found inside the archive with either slash and either letter case, and its
  // sections load one after another.
  EXPECT_TRUE(info.Load("one.kif", &m_Wrap, "INFO\\META.KIF"));
  EXPECT_TRUE(info.Load("two.kif", &m_Wrap, "info/meta.kif"));
  EXPECT_EQ(Dump(info, "m"), (std::vector<std::string>{"v=1;", "v=2;"}));
  // A missing item or an empty item fails.
  EXPECT_FALSE(info.Load("info/missing.kif", &m_Wrap, nullptr));
  EXPECT_FALSE(info.Load("info/empty.kif", &m_Wrap, nullptr));
}

TEST(KivInfoResourceTest, EmbeddedResources) {
  CKivInfo info;
  // Loads the embedded resource INFOTEST of type kiffile; with false as the third argument it is
  // read as plain text.
  ASSERT_TRUE(info.LoadFromResource("INFOTEST", "kiffile", false));
  EXPECT_STREQ(info.GetParamStr("string", "ID", "HELLO", "val", ""), "Hello from a resource");
  // A wrong name, a wrong type or a null name fails.
  EXPECT_FALSE(info.LoadFromResource("MISSING", "KIFFILE", false));
  EXPECT_FALSE(info.LoadFromResource("INFOTEST", "OTHER", false));
  EXPECT_FALSE(info.LoadFromResource(nullptr, "KIFFILE", false));
  // Plain text is not scrambled letters.
  EXPECT_FALSE(info.LoadFromResource("INFOTEST", "KIFFILE", true));
}

}  // namespace
