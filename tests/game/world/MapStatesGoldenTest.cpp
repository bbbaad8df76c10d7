// The town map as a player sees it, drawn by the memory graphics device from the content the build packs: a
// player's cottage with an appeal of 12, a rundown 3BR listed by nobody, a lot half built by two workers, a
// damaged 2BR and a selected park with its circle, on a town's background after 2,000 ms of 50 ms frames.
// KIV_UPDATE_GOLDEN=1 writes the picture anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameFrame.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/world/HouseImages.h"
#include "game/world/HouseLogics.h"
#include "game/world/MapMgr.h"
#include "game/world/RadiusMgr.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Random.h"
#include "tests/game/world/MapStatesScene.h"
#include "tests/runtime/WapTestScene.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ImageCompare.h"

namespace {

constexpr uint32_t kFrameMs = 50;
constexpr int32_t kFrames = 2000 / kFrameMs;
constexpr const char* kGoldenName = "world/map_states.png";
// Pixels that blend a translucent sprite over what lies below may round differently; opaque copies may not.
constexpr int kBlendedTolerance = 3;

class MapStatesGoldenTest : public kivtest::SceneRecordTest {
protected:
  const char* InnerDevice() const override { return "memory"; }

  void SetUp() override {
    SceneRecordTest::SetUp();
    ResetWorld();
  }
  void TearDown() override {
    ResetWorld();
    SceneRecordTest::TearDown();
  }
  static void ResetWorld() {
    ResetMapMgr();
    g_RadiusMgr.Clear();
    g_Wap.Term();
    g_HouseImageMgr.ClearThemeName();
    ClearHoverImageCache();
    g_TownMgr.Term();
    HD_Clear();
    g_RezMgr.CloseAll();
    g_LevelMgr.ResetForTests();
    g_Track = 1;
    g_nCurrentTown = 1;
    g_nCurrentLevel = 0;
    g_nPlaySubState = 2;
    g_GameTime = 0;
    g_FrameDelta = static_cast<int32_t>(kFrameMs);
  }

  // The map of the town's first level with the five plots in place of its own, drawn for two seconds; with
  // bBackground false the town's picture is left out, so that what the plots cover shows against black.
  void DrawMapStates(bool bBackground, plat::GfxImage& picture) {
    ResetWorld();
    kivtest::FakeClock clock(1000);
    plat::SeedRandom(2026);
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    ASSERT_TRUE(kivtest::OpenMapStatesContent(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(g_TownMgr.Init());
    g_nCurrentTown = 2;
    g_Track = 2;
    const CTown* pTown = g_TownMgr.GetTown(2);
    ASSERT_NE(pTown, nullptr);
    g_nCurrentLevel = pTown->m_nFirstLevel;
    ASSERT_TRUE(SetupMapForLevel(g_nCurrentLevel, 0));
    // The level's own plots give way to ours on five of its pads, left to right and top to bottom.
    ASSERT_GE(g_MapMgr.m_nPlots, 5);
    std::vector<PlotPathPoint> pads;
    for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
      pads.push_back({g_Plots[i].xMap, g_Plots[i].yMap});
    std::sort(pads.begin(), pads.end(), [](const PlotPathPoint& a, const PlotPathPoint& b) {
      return a.y / 120 != b.y / 120 ? a.y < b.y : a.x < b.x;
    });
    const std::string sBackground = g_MapMgr.m_szDummyMapName;
    ClearMap();
    ASSERT_TRUE(SetDummyMap(sBackground.c_str(), "NORMAL"));
    const kivtest::MapState states[] = {kivtest::MapState::kOwnedCottage, kivtest::MapState::kRundownForSale,
                                        kivtest::MapState::kHalfBuilt, kivtest::MapState::kDamaged,
                                        kivtest::MapState::kPark};
    PlotRecord* pPark = nullptr;
    for (size_t i = 0; i < std::size(states); ++i) {
      PlotRecord* pPlot = kivtest::PlaceMapState(states[i], pads[i].x, pads[i].y);
      ASSERT_NE(pPlot, nullptr);
      pPark = pPlot;
    }
    SelectPlot(pPark);
    ASSERT_TRUE(CreatePlotSelectionSprite());
    ASSERT_TRUE(CreatePlotHoverSprite());
    ASSERT_TRUE(g_RadiusMgr.Init());
    // The structures stand on the map either way; only the town's picture under them is left out.
    if (bBackground) {
      ASSERT_TRUE(RedrawDummyMap());
    } else {
      for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
        ASSERT_TRUE(RefreshPlotHouseSprite(&g_Plots[i]));
    }
    for (int32_t i = 0; i < kFrames; ++i) {
      clock.Advance(kFrameMs);
      g_GameTime += kFrameMs;
      g_RadiusMgr.Update();
      g_Wap.DrawFrame();
    }
    ASSERT_EQ(m_pMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    ResetWorld();
  }
};

TEST_F(MapStatesGoldenTest, FivePlotsInTheirStatesMatchTheGoldenPicture) {
  plat::GfxImage picture;
  DrawMapStates(true, picture);
  ASSERT_FALSE(HasFatalFailure());
  const std::string sGolden = kivtest::GoldenPath(kGoldenName);
  if (kivtest::IsUpdatingGoldens()) {
    ASSERT_TRUE(kivtest::WriteGoldenPng(picture, sGolden));
  }
  std::vector<uint32_t> golden;
  ASSERT_TRUE(kivtest::ReadGoldenPng(sGolden, picture.nWidth, picture.nHeight, golden))
      << "no golden picture at " << sGolden;

  // What the plots cover opaquely draws the same without the town under it; those pixels must match exactly.
  plat::GfxImage bare;
  DrawMapStates(false, bare);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(bare.pixels.size(), picture.pixels.size());
  std::vector<uint32_t> opaqueActual;
  std::vector<uint32_t> opaqueGolden;
  int nOpaque = 0;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const bool bOpaque = ((picture.pixels[i] ^ bare.pixels[i]) & 0xFFFFFFu) == 0;
    nOpaque += bOpaque ? 1 : 0;
    opaqueActual.push_back(bOpaque ? picture.pixels[i] | 0xFF000000u : 0);
    opaqueGolden.push_back(bOpaque ? golden[i] : 0);
  }
  EXPECT_GT(nOpaque, 40000);  // the structures and their icons are there
  const int w = picture.nWidth;
  const int h = picture.nHeight;
  EXPECT_TRUE(kivtest::ImagesMatch({opaqueActual.data(), w, h, w}, {opaqueGolden.data(), w, h, w}, 0));
  std::vector<uint32_t> actual = picture.pixels;
  for (uint32_t& n : actual)
    n |= 0xFF000000u;
  EXPECT_TRUE(kivtest::ImagesMatch({actual.data(), w, h, w}, {golden.data(), w, h, w}, kBlendedTolerance));
}

}  // namespace
