// Lookups over the archive tree: path forms, extensions, any-type image lookups, path names, order and attributes.
#include "Src/core/KivRezDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringX.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Builds an archive in memory with the writer, opens it through the manager and keeps the root
// directory. The archive bytes live in m_sArchive for the whole fixture.
class KivRezDirTest : public ::testing::Test {
protected:
  // A failed ASSERT here only leaves this helper, so m_pRoot stays null when any step fails.
  void Open(rezpack::CRezWriter& writer) {
    ASSERT_TRUE(writer.Build(m_sArchive)) << writer.GetError();
    ASSERT_TRUE(m_Mgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    m_pRoot = m_Mgr.GetRootDir();
    ASSERT_NE(m_pRoot, nullptr);
  }

  std::string m_sArchive;
  CKivRezMgr m_Mgr;
  CKivRezDir* m_pRoot = nullptr;
};

TEST_F(KivRezDirTest, PathFormsFindTheSameItem) {
  rezpack::CRezWriter writer;
  ASSERT_TRUE(writer.AddItem("TOWNS/TOWN001/PLOTS.KIF", "plots"));
  ASSERT_TRUE(writer.AddItem("TOWNS/TOWN001.KIF", "town"));
  ASSERT_TRUE(writer.AddItem("X.PNG", "root x"));
  ASSERT_TRUE(writer.AddItem("A/Y.PNG", "a y"));
  Open(writer);
  // PackTypeCode turns an extension into the numeric type code. FindItem takes the path without
  // its extension and the type code separately.
  const uint32_t nKif = PackTypeCode("KIF");
  CKivRezItem* pPlots = m_pRoot->FindItem("TOWNS/TOWN001/PLOTS", nKif);
  ASSERT_NE(pPlots, nullptr);
  EXPECT_EQ(pPlots->GetName(), "PLOTS");

  // '/', '\\', ':' and '_' all separate names. Names match without regard to case, and a leading
  // or doubled separator is skipped.
  const char* const samePaths[] = {
      "TOWNS_TOWN001_PLOTS", "/TOWNS/TOWN001/PLOTS", "towns\\town001\\plots",
      "Towns:Town001:Plots", "TOWNS//TOWN001/PLOTS", "_TOWNS_TOWN001_PLOTS",
  };
  for (const char* psz : samePaths)
    EXPECT_EQ(m_pRoot->FindItem(psz, nKif), pPlots) << psz;
  // FindItemByPath reads the type from the extension in the path, in any letter case.
  EXPECT_EQ(m_pRoot->FindItemByPath("towns/town001/plots.kif"), pPlots);
  EXPECT_EQ(m_pRoot->FindItemByPath("TOWNS_TOWN001_PLOTS.Kif"), pPlots);
  // Lookups also work from a sub-directory, with the path relative to it.
  EXPECT_EQ(m_pRoot->FindDir("towns/TOWN001")->FindItemByName("plots.KIF"), pPlots);
  EXPECT_EQ(m_pRoot->FindDir("TOWNS/TOWN001")->FindItemInDir(nKif, "Plots"), pPlots);

  // These find nothing: a wrong directory, a missing level, a trailing separator, a name missing
  // its last letter, a name outside its directory, and an empty path.
  const char* const missing[] = {
      "TOWNS/TOWN002/PLOTS", "TOWNS/PLOTS", "PLOTS", "TOWNS/TOWN001/PLOTS/", "TOWNS/TOWN001/PLOT", "",
  };
  for (const char* psz : missing)
    EXPECT_EQ(m_pRoot->FindItem(psz, nKif), nullptr) << psz;
  // The right name with the wrong type finds nothing.
  EXPECT_EQ(m_pRoot->FindItem("TOWNS/TOWN001/PLOTS", PackTypeCode("PNG")), nullptr);
  EXPECT_EQ(m_pRoot->FindItem(nullptr, nKif), nullptr);

  // An item and a directory may share a name; each lookup finds its own.
  EXPECT_NE(m_pRoot->FindItemByPath("TOWNS/TOWN001.KIF"), nullptr);
  EXPECT_NE(m_pRoot->FindDir("TOWNS/TOWN001"), nullptr);

  // A one-letter directory is a directory: "a/x.png" must not find the root's X.PNG.
  EXPECT_EQ(m_pRoot->FindItemByPath("a/x.png"), nullptr);
  EXPECT_NE(m_pRoot->FindItemByPath("a/y.png"), nullptr);
  // A leading separator starts at the directory searched, here the root, and still finds the
  // root's X.PNG.
  EXPECT_NE(m_pRoot->FindItemByPath("/x.png"), nullptr);

  // Paths of 1023 characters or more find nothing.
  std::string sLong = "TOWNS/TOWN001/PLOTS";
  // Separators are inserted after "TOWNS" until the length is kRezMaxPathLen - 1. The doubled
  // separators collapse, so the path still finds the item. One more separator reaches
  // kRezMaxPathLen, and the lookup then fails.
  sLong.insert(5, kRezMaxPathLen - sLong.size() - 1, '/');
  EXPECT_EQ(m_pRoot->FindItem(sLong.c_str(), nKif), pPlots);
  sLong.insert(5, "/");
  EXPECT_EQ(m_pRoot->FindItem(sLong.c_str(), nKif), nullptr);
}

// Names that share a name in other directories, dots inside names, names across eight-byte boundaries and
// paths deeper than usual, looked up from the root and from sub-directories.
TEST_F(KivRezDirTest, PathLookupsFromAnyDirectory) {
  rezpack::CRezWriter writer;
  std::string sDeep;
  // Forty levels of D make a path of 80 characters before the file name.
  for (int i = 0; i < 40; ++i)
    sDeep += "D/";
  // Items named X.PNG sit at four depths. Dots appear in a directory name and in a file name, and
  // the names span 8 and more than 16 bytes.
  for (const std::string& sPath :
       {std::string("A/B/X.PNG"), std::string("B/X.PNG"), std::string("A/X.PNG"), std::string("X.PNG"),
        std::string("V1.2/A.B.PNG"), std::string("EIGHTCHR/SIXTEENCHARSXYZW.KIF"), sDeep + "Y.PNG"})
    ASSERT_TRUE(writer.AddItem(sPath, "x")) << writer.GetError();
  Open(writer);

  // GetPathName reports the full path in lower case, so the expected deep name is lowered.
  std::string sDeepName = sDeep + "y.png";
  for (char& c : sDeepName)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  struct Case {
    const char* pszFrom;
    std::string sPath;
    std::string sFound;  // the item's path name; empty: nothing found
  };
  // From "A", paths are relative to A: "a/x.png" would need A/A and finds nothing. "V1.2/A.B"
  // reads ".B" as the type, just as "a.b.png" gives the name A.B with type PNG, so no item
  // matches.
  const Case cases[] = {
      {"", "a/b/x.png", "a/b/x.png"},
      {"", "B/X.PNG", "b/x.png"},
      {"", "A\\x.Png", "a/x.png"},
      {"", "A\xC3X.PNG", "a/x.png"},  // bytes above 127 separate names
      {"", "x.png", "x.png"},
      {"", "b/b/x.png", ""},
      {"", "a/b/x.kif", ""},
      {"", "v1.2/a.b.png", "v1.2/a.b.png"},
      {"", "V1.2/A.B", ""},
      {"", "eightchr/SixteenCharsXyzw.kif", "eightchr/sixteencharsxyzw.kif"},
      {"", "eightchr/sixteencharsxyz.kif", ""},
      {"", sDeep + "y.png", sDeepName},
      {"", "d/" + sDeep + "y.png", ""},
      {"A", "b/x.png", "a/b/x.png"},
      {"A", "X.PNG", "a/x.png"},
      {"A", "a/x.png", ""},
      {"A", "B/B/X.PNG", ""},
      {"A/B", "x.png", "a/b/x.png"},
      {"D/D", sDeep.substr(4) + "Y.PNG", sDeepName},
  };
  for (const Case& c : cases) {
    // An empty start path means the root; any other start is looked up with FindDir.
    CKivRezDir* pFrom = *c.pszFrom == '\0' ? m_pRoot : m_pRoot->FindDir(c.pszFrom);
    ASSERT_NE(pFrom, nullptr) << c.pszFrom;
    CKivRezItem* pItem = pFrom->FindItemByPath(c.sPath.c_str());
    if (c.sFound.empty()) {
      EXPECT_EQ(pItem, nullptr) << c.pszFrom << " : " << c.sPath;
      continue;
    }
    ASSERT_NE(pItem, nullptr) << c.pszFrom << " : " << c.sPath;
    // The path name always runs from the root in lower case with '/', whichever directory the
    // search began from and however the path was spelled.
    EXPECT_EQ(pItem->GetPathName(), c.sFound) << c.pszFrom << " : " << c.sPath;
  }
  // Without an extension in the path the whole last name is the item's, dots and all.
  CKivRezItem* pDots = m_pRoot->FindItem("V1.2/A.B", PackTypeCode("PNG"));
  ASSERT_NE(pDots, nullptr);
  EXPECT_EQ(pDots->GetName(), "A.B");
}

TEST_F(KivRezDirTest, FindDirForms) {
  rezpack::CRezWriter writer;
  // AddDir makes each directory level along the path, even though no item is added under it.
  ASSERT_TRUE(writer.AddDir("IMAGES/UI/BUTTONS"));
  Open(writer);
  CKivRezDir* pButtons = m_pRoot->FindDir("IMAGES/UI/BUTTONS");
  ASSERT_NE(pButtons, nullptr);
  EXPECT_EQ(pButtons->GetName(), "BUTTONS");
  EXPECT_EQ(pButtons->GetParent()->GetName(), "UI");
  // Unlike item lookups, directory lookups accept a trailing separator, and a doubled backslash is
  // also skipped.
  for (const char* psz : {"images_ui_buttons", "/IMAGES/UI/BUTTONS/", "Images\\\\Ui\\Buttons"})
    EXPECT_EQ(m_pRoot->FindDir(psz), pButtons) << psz;
  // UI exists only under IMAGES. The empty path and "/" return null rather than the root.
  for (const char* psz : {"IMAGES/UI/BUTTON", "UI", "", "/"})
    EXPECT_EQ(m_pRoot->FindDir(psz), nullptr) << psz;
  EXPECT_EQ(m_pRoot->FindDir("IMAGES")->FindDir("UI/BUTTONS"), pButtons);
}

TEST_F(KivRezDirTest, FindItemAnyTypeFallsBackToImagesOnly) {
  rezpack::CRezWriter writer;
  ASSERT_TRUE(writer.AddItem("IMAGES/BUTTON.KAM", "kam"));
  ASSERT_TRUE(writer.AddItem("IMAGES/BUTTON.OGG", "sound"));
  ASSERT_TRUE(writer.AddItem("IMAGES/BUTTON.KIF", "info"));
  ASSERT_TRUE(writer.AddItem("IMAGES/LOGO.PNG", "png"));
  ASSERT_TRUE(writer.AddItem("IMAGES/LOGO.JPG", "jpg"));
  ASSERT_TRUE(writer.AddItem("IMAGES/CLICK.WAV", "wav"));
  ASSERT_TRUE(writer.AddItem("SPLASH.PNG", "splash"));
  Open(writer);
  const uint32_t nKam = PackTypeCode("KAM");

  struct Case {
    const char* pszPath;
    const char* pszType;  // null: nothing found
  };
  const Case cases[] = {
      {"IMAGES/BUTTON.PNG", "KAM"},  // no PNG: an image of any type, never the sound or info item
      {"images/button", "KAM"},      // without extension
      {"IMAGES/BUTTON.KIF", "KIF"},  // name.ext itself is tried first
      {"IMAGES/LOGO.JPG", "JPG"},
      {"IMAGES/CLICK.PNG", nullptr},  // only a sound of that name
      {"IMAGES/NONE.PNG", nullptr},
      {"SPLASH.PNG", "PNG"},
      {"SPLASH", nullptr},  // without a directory only name.ext is tried
      {".PNG", nullptr},
      {"IMAGES/.PNG", nullptr},
      {"X", nullptr},
      {"NODIR/BUTTON.PNG", nullptr},
  };
  for (const Case& c : cases) {
    CKivRezItem* pItem = m_pRoot->FindItemAnyType(c.pszPath);
    if (c.pszType == nullptr) {
      EXPECT_EQ(pItem, nullptr) << c.pszPath;
      continue;
    }
    ASSERT_NE(pItem, nullptr) << c.pszPath;
    EXPECT_EQ(pItem->GetTypeCode(), PackTypeCode(c.pszType)) << c.pszPath;
  }
  // The fallback for BUTTON.PNG picks the KAM image even though OGG and KIF items share the name.
  EXPECT_EQ(m_pRoot->FindItemAnyType("IMAGES/BUTTON.PNG")->GetTypeCode(), nKam);
  EXPECT_EQ(m_pRoot->FindItemAnyType(nullptr), nullptr);
  // A path of kRezMaxPathLen characters finds nothing in the any-type lookup either.
  EXPECT_EQ(m_pRoot->FindItemAnyType(std::string(kRezMaxPathLen, 'A').c_str()), nullptr);
}

TEST_F(KivRezDirTest, PathNamesKindsAndData) {
  rezpack::CRezWriter writer;
  // The third argument is stored as the item's time and read back with GetTime.
  ASSERT_TRUE(writer.AddItem("TOWNS/TOWN001/PLOTS.KIF", "plots data", 1234));
  ASSERT_TRUE(writer.AddItem("README", "no extension"));
  ASSERT_TRUE(writer.AddItem("EMPTY.DAT", ""));
  Open(writer);
  CKivRezItem* pPlots = m_pRoot->FindItemByPath("TOWNS/TOWN001/PLOTS.KIF");
  ASSERT_NE(pPlots, nullptr);
  EXPECT_EQ(pPlots->GetPathName(), "towns/town001/plots.kif");
  CKivStringX key;
  EXPECT_STREQ(pPlots->GetPathName(key), "towns/town001/plots.kif");
  // A KIF item reports the info kind; the DAT item below reports the data kind.
  EXPECT_EQ(pPlots->GetKind(), kRezKindInfo);
  EXPECT_EQ(pPlots->GetTime(), 1234u);
  EXPECT_EQ(pPlots->GetSize(), 10u);
  EXPECT_EQ(pPlots->GetAttrValue(), kRezDefaultAttrValue);
  EXPECT_EQ(pPlots->GetAttrFlags(), kRezDefaultAttrFlags);
  // The directory holds only this 10-byte item, so its total size is 10.
  EXPECT_EQ(pPlots->GetDir()->GetTotalSize(), 10u);

  const uint8_t* pData = pPlots->GetData();
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pData), 10), "plots data");
  // A second GetData returns the same pointer, so the data is loaded once and then kept.
  EXPECT_EQ(pPlots->GetData(), pData);  // cached
  char prefix[4] = {};
  // ReadPrefix copies the first bytes asked for and returns how many it copied.
  EXPECT_EQ(pPlots->ReadPrefix(4, prefix), 4u);
  EXPECT_EQ(std::string(prefix, 4), "plot");
  // After FreeData the cache is gone. CopyData and ReadPrefix still read from the archive, and a
  // request for 100 bytes stops at the item's 10.
  pPlots->FreeData();
  EXPECT_FALSE(pPlots->HasCachedData());
  char all[10];
  EXPECT_TRUE(pPlots->CopyData(all));
  EXPECT_EQ(std::string(all, 10), "plots data");
  EXPECT_EQ(pPlots->ReadPrefix(100, all), 10u);

  CKivRezItem* pReadme = m_pRoot->FindItemByPath("readme");
  ASSERT_NE(pReadme, nullptr);
  // An item without an extension has type code 0, and its path name has no dot.
  EXPECT_EQ(pReadme->GetTypeCode(), 0u);
  EXPECT_EQ(pReadme->GetPathName(), "readme");
  CKivRezItem* pEmpty = m_pRoot->FindItemByPath("EMPTY.DAT");
  ASSERT_NE(pEmpty, nullptr);
  // An empty item has no data pointer.
  EXPECT_EQ(pEmpty->GetData(), nullptr);
  EXPECT_EQ(pEmpty->GetKind(), kRezKindData);
}

TEST_F(KivRezDirTest, EnumerationFollowsTableOrder) {
  // Item bins are the name length modulo 19, lowest first; within a bin the latest added comes first.
  // Type bins are the type code modulo 9.
  rezpack::CRezWriter writer;
  for (const char* psz : {"D/BB.PNG", "D/CC.PNG", "D/A.PNG", "D/DDD.PNG", "D/S.OGG", "D/T.KIF"})
    ASSERT_TRUE(writer.AddItem(psz, "x"));
  Open(writer);
  CKivRezDir* pDir = m_pRoot->FindDir("D");
  ASSERT_NE(pDir, nullptr);
  std::vector<uint32_t> typeOrder;
  for (CKivRezType* pType = pDir->GetFirstType(); pType != nullptr; pType = pType->GetNextType())
    typeOrder.push_back(pType->GetTypeCode());
  std::vector<uint32_t> expectedTypes = {PackTypeCode("PNG"), PackTypeCode("OGG"), PackTypeCode("KIF")};
  // Expected type order is by code modulo kRezTypeBins. The stable sort keeps PNG, OGG, KIF order
  // for codes that share a bin.
  std::stable_sort(expectedTypes.begin(), expectedTypes.end(),
                   [](uint32_t a, uint32_t b) { return a % kRezTypeBins < b % kRezTypeBins; });
  EXPECT_EQ(typeOrder, expectedTypes);

  std::string sNames;
  // Trace by name length: A (1) comes first, then the bin for length 2 with CC before BB, then DDD
  // (3). S.OGG and T.KIF belong to other types.
  for (CKivRezItem* pItem = pDir->FindType(PackTypeCode("PNG"))->GetFirstItem(); pItem != nullptr;
       pItem = pItem->GetNextItem())
    sNames += pItem->GetName() + " ";
  EXPECT_EQ(sNames, "A CC BB DDD ");  // the writer lists names in order, so CC is added after BB
}

TEST_F(KivRezDirTest, SetItemAttributesByKindThroughTheTree) {
  rezpack::CRezWriter writer;
  for (const char* psz : {"A.PNG", "S/B.KAM", "S/T/C.JPG", "S/T/SND.OGG", "INFO.KIF"})
    ASSERT_TRUE(writer.AddItem(psz, "x"));
  Open(writer);
  // Starting at S, image items in S and S/T are counted: B.KAM and C.JPG make 2. SND.OGG is not an
  // image, and A.PNG lies outside S.
  EXPECT_EQ(m_pRoot->FindDir("S")->SetItemAttributes(kRezKindImage, true, 5, true, true, true, false), 2);
  CKivRezItem* pC = m_pRoot->FindItemByPath("S/T/C.JPG");
  EXPECT_EQ(pC->GetAttrValue(), 5);
  EXPECT_EQ(pC->GetAttrFlags(), 1u);
  EXPECT_EQ(m_pRoot->FindItemByPath("A.PNG")->GetAttrValue(), kRezDefaultAttrValue);
  EXPECT_EQ(m_pRoot->FindItemByPath("S/T/SND.OGG")->GetAttrFlags(), kRezDefaultAttrFlags);

  // kRezKindAll from the root reaches all five items. With the second argument false, C keeps its
  // value of 5 while its flags go from 1 to 3.
  EXPECT_EQ(m_pRoot->SetItemAttributes(kRezKindAll, false, 0, false, false, true, true), 5);
  EXPECT_EQ(pC->GetAttrFlags(), 3u);
  EXPECT_EQ(pC->GetAttrValue(), 5);
}

}  // namespace
