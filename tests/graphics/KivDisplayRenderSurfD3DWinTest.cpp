// Render-surface draws of atlas elements: the atlas's device texture, the element's place as source rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/graphics/KivImageAtlas.h"
#include "Src/graphics/KivTexAtlas.h"
#include "platform/image/ImageFixtures.h"
#include "tests/graphics/KivAtlasTestData.h"
#include "tests/graphics/KivDisplayTestFixture.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// The atlas image is a 128 by 64 grey picture. Element A sits at 64,32 with size 16 by 8, and
// element B at 0,0 with size 8 by 4, rotated 90.
class KivDisplayRenderSurfD3DWinTest : public kivtest::DisplayTest {
protected:
  void SetUp() override {
    DisplayTest::SetUp();
    CreateDevice(64, 64);
    plat::FixturePicture picture{128, 64, std::vector<uint32_t>(128 * 64, 0xFF808080u)};
    const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgb);
    rezpack::CRezWriter writer;
    writer.AddItem("ATLAS/MAIN.PNG", std::string(png.begin(), png.end()));
    writer.AddItem("ATLAS/MAIN.KAM", kivtest::AtlasMasterXml("atlas/main.png",
                                                             "<ElemFile Name=\"atlas/a.kat\"/>"
                                                             "<ElemFile Name=\"atlas/b.kat\"/>"));
    writer.AddItem("ATLAS/A.KAT", kivtest::AtlasElemXml("atlas/main.kam", 64, 32, 16, 8));
    writer.AddItem("ATLAS/B.KAT", kivtest::AtlasElemXml("atlas/main.kam", 0, 0, 8, 4, 90));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(m_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    // Textures are read through m_RezSource, a wrapper over the fixture's own m_RezMgr, while the
    // atlas manager reads m_RezMgr directly; the fixture keeps clear of g_RezMgr.
    TexMgr()->SetRezSource(&m_RezSource);
    TexMgr()->GetAtlasMgr()->SetRezMgr(&m_RezMgr);
  }
  void TearDown() override {
    // The display fixture is torn down first, while the archive its textures came from is still
    // open.
    DisplayTest::TearDown();
    m_RezMgr.Term();
  }
  // Loads an item straight from the fixture's archive; for a .kat path the test checks that the
  // result is an atlas element texture.
  CKivTex* LoadElem(const char* pszPath) { return TexMgr()->CreateTexFromRezItem(&m_RezMgr, pszPath, 0, 0); }

  std::string m_sArchive;
  CKivRezMgr m_RezMgr;
  // Declared after m_RezMgr, so that member is already constructed when its address is handed to
  // the wrapper.
  CKivRezWrapRezMgr m_RezSource{&m_RezMgr};
};

TEST_F(KivDisplayRenderSurfD3DWinTest, AtlasElementsDrawFromTheAtlasTextureAtTheirPlace) {
  CKivTex* pA = LoadElem("atlas/a.kat");
  CKivTex* pB = LoadElem("atlas/b.kat");
  ASSERT_NE(dynamic_cast<CKivTexAtlasElem*>(pA), nullptr);
  ASSERT_NE(dynamic_cast<CKivTexAtlasElem*>(pB), nullptr);
  CKivDisplayRenderSurf* pSurf = m_pMgr->CreateRenderSurface(32, 32, kKivPixelFormatARGB8888);
  ASSERT_NE(pSurf, nullptr);
  ASSERT_TRUE(pSurf->BeginDrawing(false));
  TakeCalls();
  // The last-use time is set to -1 first, so the stamp checked at the end can only come from these
  // draws.
  pA->SetLastUseTime(-1);
  pSurf->DrawTex(pA, 10.0f, 20.0f, nullptr, 0xFFFFFFFFu, nullptr);
  // The part rectangle is relative to the element: shifted by A's offset of 64,32, {2,1,6,5}
  // becomes [66,33,70,37].
  const KivRect part{2, 1, 6, 5};
  pSurf->DrawTexEx(pA, 10.0f, 20.0f, 2.0f, 2.0f, 0.0f, nullptr, 0xFFFFFFFFu, &part);
  pSurf->DrawTex(pB, 10.0f, 20.0f, nullptr, 0xFFFFFFFFu, nullptr);  // stored turned a quarter
  pSurf->EndDrawing();
  const std::vector<std::string> calls = TakeCalls();
  const std::vector<std::string> transforms = Matching(calls, "SetSpriteTransform");
  const std::vector<std::string> draws = Matching(calls, "DrawSprite");
  ASSERT_EQ(transforms.size(), 3u);
  ASSERT_EQ(draws.size(), 3u);
  // The element goes through the scaled draw with scale 1, one pixel up and left.
  EXPECT_EQ(transforms[0], "SetSpriteTransform(1, 0, 0, 1, 9, 19) -> Ok");
  // The source rectangle is the element's place in the atlas: the offset 64,32 plus the size 16 by
  // 8 gives [64,32,80,40], with right and bottom exclusive.
  EXPECT_NE(draws[0].find(", [64,32,80,40], (0,0), 0xffffffff) -> Ok"), std::string::npos) << draws[0];
  EXPECT_EQ(transforms[1], "SetSpriteTransform(2, 0, 0, 2, 9, 19) -> Ok");
  EXPECT_NE(draws[1].find(", [66,33,70,37], "), std::string::npos) << draws[1];
  // The turned element: a quarter turn back, placed down by its width.
  EXPECT_NE(transforms[2].find(", 9, 27) -> Ok"), std::string::npos) << transforms[2];
  // For B the y translation is 20 - 1 + 8 = 27, where 8 is the stored width, and the source is the
  // stored 8 by 4 rectangle, not a turned one.
  EXPECT_NE(draws[2].find(", [0,0,8,4], "), std::string::npos) << draws[2];
  // Every draw comes from the one atlas texture, and the element's last use is stamped.
  EXPECT_EQ(draws[0].substr(0, 16), draws[2].substr(0, 16));
  EXPECT_EQ(pA->GetLastUseTime(), Frame()->GetLastFrameTime());
}

}  // namespace
