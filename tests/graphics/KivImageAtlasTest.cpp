// Atlas descriptions: master and element files (XML and binary), name keys, and the look-ups of the atlas manager.
#include <gtest/gtest.h>

#include <string>

#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivImageAtlas.h"
#include "tests/graphics/KivAtlasTestData.h"
#include "tests/support/TempDir.h"
#include "tools/rezpack/RezWriter.h"

namespace {

using kivtest::AtlasElemBinary;
using kivtest::AtlasElemXml;
using kivtest::AtlasMasterXml;

bool ReadMaster(const std::string& sXml, CKivImageAtlasMaster& master) {
  return master.ReadXml(sXml.data(), static_cast<uint32_t>(sXml.size()));
}

bool ReadElem(const std::string& sBytes, CKivImageAtlasElem& elem) {
  return elem.Read(reinterpret_cast<const uint8_t*>(sBytes.data()), static_cast<uint32_t>(sBytes.size()));
}

// The file list has four entries. The one without a Name and the one with an empty Name are
// dropped. The last, written with a doubled backslash and capitals, is kept lower-cased with a
// forward slash.
TEST(KivImageAtlasTest, MasterDescriptionsNeedEveryAttributeAndTheFileList) {
  CKivImageAtlasMaster master(nullptr);
  ASSERT_TRUE(ReadMaster(AtlasMasterXml("atlas/main.png",
                                        "<ElemFile Name=\"a.kat\"/><ElemFile/><ElemFile Name=\"\"/>"
                                        "<ElemFile Name=\"B\\\\Two.KAT\"/>"),
                         master));
  EXPECT_EQ(master.m_nImportance, 500);  // whatever the file says
  EXPECT_EQ(master.m_nBorder, 2);
  EXPECT_STREQ(master.m_xImageFile.GetText(), "atlas/main.png");
  ASSERT_EQ(master.m_Elems.GetCount(), 2);  // files without a name are skipped
  // GetTail gives the last kept entry, which is the fourth listed file, not the second one
  // written.
  const auto* pSecond = static_cast<CKivImageAtlasElem*>(master.m_Elems.GetTail());
  EXPECT_STREQ(pSecond->m_xName.GetText(), "b/two.kat");

  // Each entry lacks one required part or is not a master description at all, and every one must
  // make ReadXml return false.
  const std::string kBad[] = {
      AtlasMasterXml("x.png", "", ""),                                                     // no Importance
      AtlasMasterXml("x.png", "", "Importance=\"high\""),                                  // not an integer
      AtlasMasterXml("", "", "Importance=\"1\""),                                          // no image
      "<KivAtlasMaster Image=\"x.png\" Border=\"1\" AtlasElems=\"0\" Importance=\"1\"/>",  // no ElemFiles
      "<KivAtlasMaster Image=\"x.png\" Border=\"1\"",                                      // broken XML
      "<Other/>",
  };
  for (const std::string& sXml : kBad) {
    // A fresh master per case keeps what an earlier case read from affecting the next.
    CKivImageAtlasMaster bad(nullptr);
    EXPECT_FALSE(ReadMaster(sXml, bad)) << sXml;
  }
}

TEST(KivImageAtlasTest, ElementDescriptionsReadInBothForms) {
  CKivImageAtlasElem xml;
  // The index of 4 and the alpha flag checked below are what AtlasElemXml writes for this call;
  // the five numbers given are the offset, size and rotation.
  ASSERT_TRUE(ReadElem(AtlasElemXml("atlas/main.kam", 64, 32, 16, 8, 90), xml));
  EXPECT_EQ(xml.m_nIndex, 4);
  EXPECT_EQ(xml.m_nX, 64);
  EXPECT_EQ(xml.m_nHeight, 8);
  EXPECT_EQ(xml.m_nRotation, 90);
  EXPECT_TRUE(xml.m_bHasAlpha);
  EXPECT_STREQ(xml.m_xMasterFile.GetText(), "atlas/main.kam");

  CKivImageAtlasElem binary;
  // The negative x shows that the binary form keeps signed offsets; it carries no index, so
  // m_nIndex stays 0.
  const std::string sBinary = AtlasElemBinary("atlas/main.kam", -3, 7, 20, 10, 90, 1);
  ASSERT_TRUE(ReadElem(sBinary, binary));
  EXPECT_EQ(binary.m_nX, -3);
  EXPECT_EQ(binary.m_nY, 7);
  EXPECT_EQ(binary.m_nWidth, 20);
  EXPECT_EQ(binary.m_nRotation, 90);
  EXPECT_TRUE(binary.m_bHasAlpha);
  EXPECT_EQ(binary.m_nIndex, 0);
  EXPECT_STREQ(binary.m_xMasterFile.GetText(), "atlas/main.kam");

  // The binary cases stop inside the record or overrun a name limit, and the XML ones miss
  // required elements or give an empty master name; Read must refuse all of them.
  const std::string kBad[] = {
      sBinary.substr(0, 67),                                                // the name length is missing
      sBinary.substr(0, sBinary.size() - 1),                                // the name is short
      AtlasElemBinary(std::string(5000, 'm'), 0, 0, 1, 1, 0, 0),            // a name past the limit
      "KAT ",                                                               // too short for the binary form
      "<KivAtlasElem Index=\"1\"><Master File=\"m.kam\"/></KivAtlasElem>",  // no offset, size, attributes
      "<KivAtlasElem Index=\"1\"><Master File=\"\"/><Offset x=\"1\" y=\"1\"/><Size Width=\"1\" Height=\"1\"/>"
      "<Attributes Rotation=\"0\" HasAlpha=\"0\"/></KivAtlasElem>",  // empty master name
  };
  for (const std::string& sBytes : kBad) {
    CKivImageAtlasElem bad;
    // The streamed size tells which case failed, since the binary inputs do not print well as
    // text.
    EXPECT_FALSE(ReadElem(sBytes, bad)) << sBytes.size();
  }
}

// The fixture builds an archive in memory and opens it through m_RezMgr, which the atlas manager
// then reads its descriptions from.
class KivImageAtlasMgrTest : public kivtest::TempDirTest {
protected:
  // An ASSERT failing here returns only from this helper, so callers go on unless they check for
  // the failure.
  void OpenArchive(rezpack::CRezWriter& writer) {
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(m_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  }
  // The atlas manager is ended before the archive manager it was given in Init, then the temporary
  // directory goes.
  void TearDown() override {
    m_Mgr.Term();
    m_RezMgr.Term();
    TempDirTest::TearDown();
  }

  // Holds the built archive bytes whose data pointer is passed to OpenMemory.
  std::string m_sArchive;
  CKivRezMgr m_RezMgr;
  CKivImageAtlasMgr m_Mgr;
};

TEST_F(KivImageAtlasMgrTest, ArchiveLookUpsRegisterElementsUnderNormalisedNames) {
  rezpack::CRezWriter writer;
  // The master lists one existing element under mixed case and a backslash, and one file that the
  // archive does not hold.
  writer.AddItem(
      "ATLAS/MAIN.KAM",
      AtlasMasterXml("atlas/main.png", "<ElemFile Name=\"Atlas\\\\Elem1.KAT\"/><ElemFile Name=\"ATLAS/GONE.KAT\"/>"));
  writer.AddItem("ATLAS/ELEM1.KAT", AtlasElemXml("atlas/main.kam", 1, 2, 3, 4));
  // STRAY is a valid binary element naming this master, but the master does not list it.
  writer.AddItem("ATLAS/STRAY.KAT", AtlasElemBinary("atlas/main.kam", 0, 0, 1, 1, 0, 0));
  OpenArchive(writer);
  ASSERT_TRUE(m_Mgr.Init(0, &m_RezMgr, nullptr, nullptr));
  // A second Init, this time without an archive manager, is expected to fail.
  EXPECT_FALSE(m_Mgr.Init(0, nullptr, nullptr, nullptr));

  // Looking up an element under odd capitals loads its master and registers the element under the
  // lower-case name, with one use counted for this look-up.
  CKivImageAtlasElem* pElem = m_Mgr.FindElemByName("aTLAs/ELEM1.kat", false);
  ASSERT_NE(pElem, nullptr);
  EXPECT_STREQ(pElem->m_xName.GetText(), "atlas/elem1.kat");
  EXPECT_EQ(pElem->m_nUseCount, 1);
  ASSERT_NE(pElem->m_pMaster, nullptr);
  EXPECT_STREQ(pElem->m_pMaster->m_xName.GetText(), "atlas/main.kam");
  EXPECT_EQ(m_Mgr.GetElemCount(), 1);  // the missing element file is not registered

  // The same master by item is the registered one, read once.
  CKivRezItem* pItem = m_RezMgr.GetRootDir()->FindItemByPath("atlas/main.kam");
  EXPECT_EQ(m_Mgr.FindMasterByRezItem(pItem), pElem->m_pMaster);
  // Backslashes and capitals in the name lead to the same master object.
  EXPECT_EQ(m_Mgr.FindMasterByName("ATLAS\\MAIN.KAM", false), pElem->m_pMaster);
  EXPECT_EQ(m_Mgr.GetMasterCount(), 1);
  EXPECT_EQ(m_Mgr.FindElemByRezItem(m_RezMgr.GetRootDir()->FindItemByPath("atlas/elem1.kat")), pElem);

  // A valid element file that its master does not list is not found.
  EXPECT_EQ(m_Mgr.FindElemByName("atlas/stray.kat", false), nullptr);
  EXPECT_EQ(m_Mgr.FindElemByName("atlas/none.kat", false), nullptr);

  // Releasing the master removes it together with its registered element.
  m_Mgr.ReleaseMaster(pElem->m_pMaster);
  EXPECT_EQ(m_Mgr.GetMasterCount(), 0);
  EXPECT_EQ(m_Mgr.GetElemCount(), 0);
}

TEST_F(KivImageAtlasMgrTest, DescriptionsFromDiskReadTheirElementsFromDisk) {
  // The element is written in binary form and names the master by its absolute temporary path. The
  // master lists the element by the path that WriteFile returns, and the archive holds only an
  // unrelated item.
  const std::string sElem =
      m_TempDir.WriteFile("a/elem.kat", AtlasElemBinary(m_TempDir.Path("a/main.kam"), 5, 6, 7, 8, 0, 0));
  m_TempDir.WriteFile("a/main.kam", AtlasMasterXml("main.png", "<ElemFile Name=\"" + sElem + "\"/>"));
  rezpack::CRezWriter writer;
  writer.AddItem("OTHER/THING.KAT", "x");
  OpenArchive(writer);
  // An archive manager is present, yet a look-up from disk finds the element files on disk.
  ASSERT_TRUE(m_Mgr.Init(0, &m_RezMgr, nullptr, nullptr));
  // The true flag selects the disk look-up; the width of 7 comes from the binary element written
  // above.
  CKivImageAtlasElem* pElem = m_Mgr.FindElemByName(sElem.c_str(), true);
  ASSERT_NE(pElem, nullptr);
  EXPECT_EQ(pElem->m_nWidth, 7);
  // A path with no file behind it gives null rather than an empty element.
  EXPECT_EQ(m_Mgr.FindElemByName(m_TempDir.Path("a/missing.kat").c_str(), true), nullptr);
}

}  // namespace
