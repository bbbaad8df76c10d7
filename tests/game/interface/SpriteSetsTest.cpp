// Sprite sets read from an archive made in the test: the text and XML forms, a missing or bad file, the
// element cap, and clearing with and without killing the sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/interface/SpriteSets.h"
#include "platform/image/ImageFixtures.h"
#include "tests/runtime/WapTestScene.h"
#include "tools/rezpack/RezWriter.h"

namespace kivtest {
namespace {

// The two folders holding the text and XML forms of CUTOUTS.KIF, each with the upper-case prefix
// its pictures are stored under.
constexpr const char* kTextFolder = "towns/town001/backgrounds/cutouts01";
constexpr const char* kTextPrefix = "TOWNS_TOWN001_BACKGROUNDS_CUTOUTS01";
constexpr const char* kXmlFolder = "towns/town001/backgrounds/cutouts02";
constexpr const char* kXmlPrefix = "TOWNS_TOWN001_BACKGROUNDS_CUTOUTS02";

// Encodes a solid nWidth by 4 RGBA PNG, so a loaded sprite's image width tells which picture it
// received.
std::string Png(int nWidth) {
  const plat::FixturePicture picture{nWidth, 4, std::vector<uint32_t>(static_cast<size_t>(nWidth) * 4, 0xFF336699u)};
  const std::vector<uint8_t> bytes = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba);
  return std::string(bytes.begin(), bytes.end());
}

class SpriteSetsTest : public SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    rezpack::CRezWriter writer;
    // The [OTHER] section is not an element: this set loads 2 elements, not 3.
    ASSERT_TRUE(writer.AddItem(std::string(kTextFolder) + "/CUTOUTS.KIF",
                               "[SPRITE]\nimagenum=1\nxstart=100\nystart=200\n\n"
                               "[SPRITE]\nimagenum=2\nxstart=300\nystart=40\n\n"
                               "[OTHER]\nimagenum=1\n"));
    // The pictures live under the prefix, one folder of the archive per map.
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWN001/BACKGROUNDS/CUTOUTS01/CUTOUTS0001.PNG", Png(10)));
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWN001/BACKGROUNDS/CUTOUTS01/CUTOUTS0002.PNG", Png(20)));
    // The second XML element names picture 9, for which no PNG is stored.
    ASSERT_TRUE(writer.AddItem(std::string(kXmlFolder) + "/CUTOUTS.KIF",
                               "<?xml version=\"1.0\"?><kivinfo>"
                               "<SPRITE imagenum=\"3\" xstart=\"5\" ystart=\"6\"/>"
                               "<SPRITE imagenum=\"9\" xstart=\"7\" ystart=\"8\"/>"
                               "</kivinfo>"));
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWN001/BACKGROUNDS/CUTOUTS02/CUTOUTS0003.PNG", Png(30)));
    // Malformed XML, read below as an empty set.
    ASSERT_TRUE(writer.AddItem("towns/town009/junk/CUTOUTS.KIF", "<?xml <kivinfo><SPRITE"));
    std::string sMany;
    // kSpriteSetMaxElems + 50 sections, to reach the element cap.
    for (int i = 0; i < kSpriteSetMaxElems + 50; ++i)
      sMany += "[SPRITE]\nimagenum=1\nxstart=1\nystart=1\n";
    ASSERT_TRUE(writer.AddItem("towns/town009/many/CUTOUTS.KIF", sMany));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    ASSERT_TRUE(InitSceneOn(g_Wap));
  }
  void TearDown() override {
    // Cleared without killing sprites, since g_Wap.Term tears down the scene next.
    ClearSpriteSet(m_Set, false);
    g_Wap.Term();
    g_RezMgr.CloseAll();
    SceneRecordTest::TearDown();
  }

  // The live sprites of the set's kind as "x,y z frame width".
  static std::vector<std::string> Sprites() {
    std::vector<std::string> sprites;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite()) {
      // Sprites flagged for deletion stay in the list until their next step, so they are skipped
      // to count only live ones.
      if (p->GetId() != kSpriteSetKind || p->HasWapFlags(kDynFlagDelete))
        continue;
      const auto* pSprite = static_cast<CSprite*>(p);
      const CImage* pImage = pSprite->GetImage();
      sprites.push_back(std::to_string(p->m_nX) + "," + std::to_string(p->m_nY) + " " + std::to_string(p->m_nZ) + " " +
                        std::to_string(pSprite->GetFrame()) + " " +
                        (pImage != nullptr ? std::to_string(pImage->m_nWidth) : std::string("none")));
    }
    return sprites;
  }

  std::string m_sArchive;
  CSpriteSet m_Set;
};

TEST_F(SpriteSetsTest, BothFormsMakeOneSpritePerElementShowingItsFrame) {
  ASSERT_TRUE(LoadSpriteSet(m_Set, "cutouts", kTextFolder, kTextPrefix));
  EXPECT_TRUE(m_Set.m_bLoaded);
  EXPECT_EQ(m_Set.GetElemCount(), 2);
  EXPECT_STREQ(m_Set.GetFirstElem()->m_szImageSet, "MAPCOVERSPRITES");
  EXPECT_STREQ(m_Set.GetFirstElem()->m_szPrefix, kTextPrefix);
  // One sprite per element at its xstart,ystart with z 3 and frame = imagenum; widths 10 and 20
  // show that imagenum 1 and 2 picked CUTOUTS0001 and CUTOUTS0002.
  EXPECT_EQ(Sprites(), (std::vector<std::string>{"100,200 3 1 10", "300,40 3 2 20"}));
  // Each element keeps its sprite's serial, through which the sprite is found again.
  CSprite* pFirst = g_Wap.m_pDynamicMgr->FindSpriteBySerial(m_Set.GetFirstElem()->m_uSpriteSerial);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_STREQ(pFirst->GetImageSet()->GetNameText(), "MAPCOVERSPRITES");

  // Loading again clears the first set and kills its sprites; an element without a picture still stands.
  ASSERT_TRUE(LoadSpriteSet(m_Set, "cutouts", kXmlFolder, kXmlPrefix));
  EXPECT_EQ(m_Set.GetElemCount(), 2);
  // Imagenum 9 has no picture, yet its sprite is made and shows no image.
  EXPECT_EQ(Sprites(), (std::vector<std::string>{"5,6 3 3 30", "7,8 3 9 none"}));
}

TEST_F(SpriteSetsTest, AMissingOrBadFileLoadsAnEmptySetAndACapHoldsTheRest) {
  struct Row {
    const char* pszFolder;
    int32_t nElems;
  };
  const Row rows[] = {
      {"towns/town001/backgrounds/cutouts07", 0},
      {"no/such/folder", 0},
      {"towns/town009/junk", 0},
      {"towns/town009/many", kSpriteSetMaxElems},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszFolder);
    // Every row still loads successfully and is marked loaded; the missing, absent and malformed
    // files give 0 elements, and the long file stops at kSpriteSetMaxElems.
    ASSERT_TRUE(LoadSpriteSet(m_Set, "cutouts", row.pszFolder, kTextPrefix));
    EXPECT_TRUE(m_Set.m_bLoaded);
    EXPECT_EQ(m_Set.GetElemCount(), row.nElems);
  }
  // A null name is refused.
  EXPECT_FALSE(LoadSpriteSet(m_Set, nullptr, kTextFolder, kTextPrefix));
}

TEST_F(SpriteSetsTest, ClearingKillsTheSpritesOnlyWhenAsked) {
  ASSERT_TRUE(LoadSpriteSet(m_Set, "cutouts", kTextFolder, kTextPrefix));
  // Clearing without killing empties the set but leaves its 2 sprites alive.
  ClearSpriteSet(m_Set, false);
  EXPECT_FALSE(m_Set.m_bLoaded);
  EXPECT_EQ(m_Set.GetElemCount(), 0);
  EXPECT_EQ(Sprites().size(), 2u);
  ASSERT_TRUE(LoadSpriteSet(m_Set, "cutouts", kTextFolder, kTextPrefix));
  EXPECT_EQ(Sprites().size(), 4u);  // a set already cleared has nothing to kill on the next load
  ClearSpriteSet(m_Set, true);      // every sprite of the kind goes
  EXPECT_TRUE(Sprites().empty());
}

}  // namespace
}  // namespace kivtest
