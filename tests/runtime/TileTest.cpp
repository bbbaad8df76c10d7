// Tests of tiles and the fixed manager: queuing, refused tiles, and the stamp into the background page.
#include <gtest/gtest.h>

#include "Src/graphics/KivTex.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/Tile.h"
#include "tests/runtime/WapTestScene.h"

namespace kivtest {
namespace {

using TileTest = WapSceneTest;

TEST_F(TileTest, TilesWithoutAnImageAreNotQueued) {
  ASSERT_TRUE(InitScene(kWapFlagWindowed | kWapFlagSoundOff));
  CFixedMgr* pFixed = m_Wap.m_pFixedMgr;
  EXPECT_EQ(pFixed->AddTileWithImage(0, 0, nullptr, 0), nullptr);
  EXPECT_EQ(pFixed->AddTileFromSet(0, 0, nullptr, 1, 0), nullptr);
  EXPECT_EQ(pFixed->AddTileByName(0, 0, "no_such_set", 1, 0), nullptr);
  EXPECT_EQ(pFixed->GetCount(), 0);
}

TEST_F(TileTest, DrawAndFlushStampsQueuedTilesOnceIntoTheBackground) {
  ASSERT_TRUE(InitScene(kWapFlagWindowed | kWapFlagSoundOff, 64, 32));
  CVirtPage* pBackground = m_Wap.m_pPageMgr->m_pBackgroundPage;
  ASSERT_NE(pBackground->m_pTex, nullptr);
  pBackground->m_pTex->FillRegion(0xFF000000u, 0xFFFFFFFFu, nullptr);
  CImage* pRed = m_Wap.m_pImageMgr->AddImageBlank(4, 4, "tiles_red", 1, false);
  ASSERT_NE(pRed, nullptr);
  ASSERT_NE(pRed->GetTexture(), nullptr);
  pRed->GetTexture()->FillRegion(0xFFFF0000u, 0xFFFFFFFFu, nullptr);
  CImage* pBlue = m_Wap.m_pImageMgr->AddImageBlank(4, 4, "tiles_red", 2, false);
  ASSERT_NE(pBlue, nullptr);
  pBlue->GetTexture()->FillRegion(0xFF0000FFu, 0xFFFFFFFFu, nullptr);

  CFixedMgr* pFixed = m_Wap.m_pFixedMgr;
  // Both at the same place: the later one in queue order wins. The front flag puts blue first.
  CTile* pTile = pFixed->AddTileByName(10, 10, "TILES_RED", 1, 0);
  ASSERT_NE(pTile, nullptr);
  EXPECT_EQ(pTile->m_nKind, kTileKind);
  EXPECT_EQ(pTile->m_fScaleX, 1.0f);
  EXPECT_EQ(pTile->m_nBlinkPeriod, 50);
  ASSERT_NE(pFixed->AddTileWithImage(10, 10, pBlue, kFixedAddAtFront), nullptr);
  ASSERT_NE(pFixed->AddTileFromSet(30, 10, m_Wap.m_pImageMgr->FindImageSet("tiles_red"), 2, 0), nullptr);
  EXPECT_EQ(pFixed->GetCount(), 3);

  pFixed->DrawAndFlush(m_Wap.m_pPageMgr->m_pScreenPage, pBackground);
  EXPECT_EQ(pFixed->GetCount(), 0);
  // Images are drawn about their centre: a 4 x 4 image at 10, 10 covers 8..11.
  EXPECT_EQ(pBackground->m_pTex->GetPixel(9, 9) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pBackground->m_pTex->GetPixel(29, 9) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(pBackground->m_pTex->GetPixel(20, 9) & 0xFFFFFF, 0u);

  // A second flush has nothing left to draw.
  pBackground->m_pTex->FillRegion(0xFF000000u, 0xFFFFFFFFu, nullptr);
  pFixed->DrawAndFlush(m_Wap.m_pPageMgr->m_pScreenPage, pBackground);
  EXPECT_EQ(pBackground->m_pTex->GetPixel(9, 9) & 0xFFFFFF, 0u);
}

TEST_F(TileTest, RemoveAllDropsTilesWithoutDrawing) {
  ASSERT_TRUE(InitScene(kWapFlagWindowed | kWapFlagSoundOff, 64, 32));
  CImage* pImage = m_Wap.m_pImageMgr->AddImageBlank(4, 4, "tiles_any", 1, false);
  ASSERT_NE(pImage, nullptr);
  ASSERT_NE(m_Wap.m_pFixedMgr->AddTileWithImage(1, 1, pImage, 0), nullptr);
  m_Wap.m_pFixedMgr->RemoveAll();
  EXPECT_EQ(m_Wap.m_pFixedMgr->GetCount(), 0);
}

}  // namespace
}  // namespace kivtest
