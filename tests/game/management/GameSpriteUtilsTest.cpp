// Sprite helpers by kind on the program's scene over the recording device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivTex.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSpriteUtils.h"
#include "platform/image/ImageFixtures.h"
#include "tests/runtime/WapTestScene.h"
#include "tests/support/FakeClock.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Checks the sprite helpers that kill, hide, find, hit-test and run the logic of sprites by kind,
// on a scene set up by the recording test base. Sprites come from the dynamic manager with one
// shared logic template, so each logic run appends its sprite's id and state to g_Calls, which
// SetUp empties. Tests then read those records, the delete flag and the sprite list. Hit tests use
// a sprite that holds a test-owned image directly, either filled in memory or still waiting in an
// in-memory archive.
std::vector<std::pair<int32_t, int32_t>> g_Calls;  // (id, logic state) of each logic run

// Logic for every sprite made from the template. It records the state seen during the run, so
// state changes made around a run show up here. It returns 1, which RunSpriteLogic passes back.
int32_t RecordingLogic(CDynamic* p) {
  g_Calls.push_back({p->GetId(), p->m_pLogic->m_nState});
  return 1;
}

// A sprite showing a given image without an image set.
class CImageSprite : public CSprite {
public:
  // Kind 1 on g_Wap. Image and position go straight into the base fields, with no image set
  // involved.
  CImageSprite(CImage* pImage, int32_t x, int32_t y) : CSprite(1, 0, &g_Wap) {
    m_pImage = pImage;
    m_nX = x;
    m_nY = y;
  }
  // Clears the image pointer before the base destructor runs, because the image belongs to the
  // test, which ends it itself.
  ~CImageSprite() override { m_pImage = nullptr; }
};

class GameSpriteUtilsTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    // Without this, records from an earlier test would be compared against this test's
    // expectations.
    g_Calls.clear();
  }
  void TearDown() override {
    // Ends the scene that InitScene set up; tests that never called InitScene still run this.
    g_Wap.Term();
    SceneRecordTest::TearDown();
  }
  void InitScene() {
    // A fatal failure here returns from InitScene alone, not from the calling test.
    ASSERT_TRUE(InitSceneOn(g_Wap));
    // One template for all sprites of a test, with RecordingLogic as its logic.
    m_pTemplate = g_Wap.m_pLogicMgr->CreateTemplate(&RecordingLogic, "GameUtilsRecorder", 0);
    ASSERT_NE(m_pTemplate, nullptr);
  }
  CSprite* Add(int32_t nKind, int32_t nState = 0) {
    // If creation fails, this records a non-fatal failure and returns nullptr. Otherwise the logic
    // state is set to nState after creation, 0 by default.
    CSprite* p = g_Wap.m_pDynamicMgr->CreateSprite(nKind, 10, 10, 1, m_pTemplate, 0);
    EXPECT_NE(p, nullptr);
    if (p != nullptr)
      p->m_pLogic->m_nState = nState;
    return p;
  }
  static int32_t Count(int32_t nKind) {
    int32_t n = 0;
    // Counts every listed sprite of the kind, including those only marked for deletion; the bool
    // comparison adds 0 or 1.
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      n += p->GetId() == nKind;
    return n;
  }

  kivtest::FakeClock m_Clock{1000};
  CLogic* m_pTemplate = nullptr;
};

TEST_F(GameSpriteUtilsTest, WithoutAValidSceneNothingIsKilled) {
  // No InitScene here, so every helper reports zero or false when there is no scene.
  EXPECT_EQ(KillSpritesOfKind(5, true), 0);
  EXPECT_EQ(KillAndHideSpritesOfKind(5), 0);
  EXPECT_FALSE(KillSprite(1));
  EXPECT_FALSE(KillSpriteById(5));
  EXPECT_FALSE(HasSpriteOfKind(5));
  EXPECT_EQ(RunLogicOfSpritesOfKind(5), 0);
}

TEST_F(GameSpriteUtilsTest, KillingByKindMarksDeadAndPurgesOnRequest) {
  InitScene();
  CSprite* pA = Add(5901);
  Add(5901);
  CSprite* pOther = Add(5902);
  // Without purging, both 5901 sprites are only flagged and the 5902 sprite is left alone.
  EXPECT_EQ(KillSpritesOfKind(5901, false), 2);
  EXPECT_TRUE(pA->HasWapFlags(kDynFlagDelete));
  EXPECT_FALSE(pOther->HasWapFlags(kDynFlagDelete));
  EXPECT_EQ(Count(5901), 2);  // still listed until the scene removes them
  // Purging counts the already flagged pair again and takes them off the list.
  EXPECT_EQ(KillSpritesOfKind(5901, true), 2);
  EXPECT_EQ(Count(5901), 0);

  CSprite* pHidden = Add(7308);
  // Hiding rewrites the sprite's id to 1 and sets bit 0 of its draw flags, so a search by its old
  // kind finds nothing.
  EXPECT_EQ(KillAndHideSpritesOfKind(7308), 1);
  EXPECT_EQ(pHidden->GetId(), 1);
  EXPECT_TRUE(pHidden->m_uDrawFlags & 0x1);
  EXPECT_FALSE(HasSpriteOfKind(7308));

  // KillSprite takes the serial, not the kind; an id that no sprite has gives false.
  EXPECT_TRUE(KillSprite(pOther->GetSerial()));
  EXPECT_TRUE(pOther->HasWapFlags(kDynFlagDelete));
  EXPECT_FALSE(KillSpriteById(4444));
}

TEST_F(GameSpriteUtilsTest, LogicHelpersRunAndRestoreStates) {
  InitScene();
  EXPECT_FALSE(AnySpriteOfKinds7501To7504());
  // Two 7503 sprites, only the first in state 15, so the search has to pick by state.
  CSprite* pIcon = Add(7503, 15);
  Add(7503, 3);
  EXPECT_TRUE(AnySpriteOfKinds7501To7504());
  EXPECT_EQ(FindSpriteOfKindInState15(7503), pIcon);
  EXPECT_EQ(FindSpriteOfKindInState15(7502), nullptr);

  g_Calls.clear();
  // Both sprites run with state 90001 and afterwards hold their old state again: 15 for pIcon.
  EXPECT_EQ(SendLogicState90001ToKind(7503), 2);
  EXPECT_EQ(g_Calls, (std::vector<std::pair<int32_t, int32_t>>{{7503, 90001}, {7503, 90001}}));
  EXPECT_EQ(pIcon->m_pLogic->m_nState, 15);

  CSprite* pArrow = Add(2107, 0);
  CSprite* pFading = Add(2107, 12050);
  // Only the sprite in state 0 changes, to 12049; the one already at 12050 is left as it is and
  // not counted.
  EXPECT_EQ(FadeOutKind2107Sprites(), 1);
  EXPECT_EQ(pArrow->m_pLogic->m_nState, 12049);
  EXPECT_EQ(pFading->m_pLogic->m_nState, 12050);

  g_Calls.clear();
  // Runs every 2107 logic once, whatever its state, and returns how many ran.
  EXPECT_EQ(RunLogicOfSpritesOfKind(2107), 2);
  EXPECT_EQ(g_Calls.size(), 2u);
  EXPECT_EQ(RunSpriteLogic(pArrow), 1);
}

TEST_F(GameSpriteUtilsTest, HitTestsUseTheImageRectangleAndItsAlpha) {
  InitScene();
  CImage image(&g_Wap, 0);
  // An 8 x 4 image with centre 4,2, cleared to fully transparent. Then two pixels are set in row
  // 1: column 1 at alpha 0xFF and column 2 at alpha 0xFE.
  ASSERT_TRUE(image.CreateBlank(8, 4, true));
  image.m_nCentreX = 4;
  image.m_nCentreY = 2;
  CKivTex* pTex = image.GetTexture();
  ASSERT_TRUE(pTex->FillRegion(0x00000000u, 0xFFFFFFFFu, nullptr));
  ASSERT_TRUE(pTex->SetPixel(1, 1, 0xFF102030u, 0xFFFFFFFFu));
  ASSERT_TRUE(pTex->SetPixel(2, 1, 0xFE102030u, 0xFFFFFFFFu));
  CImageSprite sprite(&image, 100, 50);  // the image spans 96..104 x 48..52, edges included
  // Both corners, 96,48 and 104,52, count as on the image; one point past either side does not.
  EXPECT_TRUE(IsPointOnSpriteImage(&sprite, 96, 48));
  EXPECT_TRUE(IsPointOnSpriteImage(&sprite, 104, 52));
  EXPECT_FALSE(IsPointOnSpriteImage(&sprite, 95, 50));
  EXPECT_FALSE(IsPointOnSpriteImage(&sprite, 100, 53));
  // Pixel 1,1 lies at 96+1, 48+1 = 97,49 and is fully opaque.
  EXPECT_TRUE(IsPointOnSpriteSolid(&sprite, 97, 49));
  EXPECT_FALSE(IsPointOnSpriteSolid(&sprite, 98, 49));    // alpha 0xFE is not full
  EXPECT_FALSE(IsPointOnSpriteOpaque(&sprite, 104, 52));  // on the edge but past the last pixel
  // A null sprite gives false.
  EXPECT_FALSE(IsPointOnSpriteImage(nullptr, 0, 0));
}

// An animated sprite steps to frames the screen has not drawn yet, whose pictures wait in the archive: the hit
// test reads such a frame's size as it will show, not as an empty image nothing can hit.
TEST_F(GameSpriteUtilsTest, AFrameStillWaitingInTheArchiveIsHitWhereItWillShow) {
  InitScene();
  // An 8 x 4 picture with all 32 pixels opaque, packed as PNG into an archive that is opened from
  // memory.
  const plat::FixturePicture picture{8, 4, std::vector<uint32_t>(32, 0xFF102030u)};
  rezpack::CRezWriter writer;
  const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba);
  ASSERT_TRUE(writer.AddItem("PICS/ICON001.PNG", std::string(png.begin(), png.end())));
  std::string sArchive;
  ASSERT_TRUE(writer.Build(sArchive));
  ASSERT_TRUE(g_RezMgr.OpenMemory(sArchive.data(), sArchive.size()));
  CKivRezDir* pDir = g_RezMgr.GetRootDir()->FindDir("PICS");
  // The item is reached only through the PICS folder and its PNG type; a missing folder leaves
  // pPngs null for the assert.
  CKivRezType* pPngs = pDir != nullptr ? pDir->FindType(PackTypeCode("PNG")) : nullptr;
  ASSERT_NE(pPngs, nullptr);
  CImage image(&g_Wap, 1);
  // Made from the archive item, the image has no size yet: its width stays 0 until first use.
  ASSERT_TRUE(image.CreateFromRezItem(pPngs->GetFirstItem(), 0, true));
  ASSERT_EQ(image.m_nWidth, 0) << "the picture waits for its first use";
  {
    // Scoped so that the sprite, which drops its image pointer, ends before the image does.
    CImageSprite sprite(&image, 100, 50);
    // Wherever its centre lies, the 8 x 4 picture covers 9 x 5 points around its place, edges included.
    int32_t nHits = 0;
    // Counts hits over a 21 x 21 grid around 100,50, which is wide enough for any centre; 9 x 5 =
    // 45.
    for (int32_t y = 40; y <= 60; ++y)
      for (int32_t x = 90; x <= 110; ++x)
        nHits += IsPointOnSpriteImage(&sprite, x, y) ? 1 : 0;
    EXPECT_EQ(nHits, 45);
  }
  // The hit test has loaded the picture at its full size.
  EXPECT_EQ(image.m_nWidth, 8);
  // The image is ended while the archive it was read from is still open.
  image.Term();
  g_RezMgr.CloseAll();
}

}  // namespace
