// The town map on the program's scene over the recording device, with the content the build packs: every
// level of every default town sets up its map, and a saved map loads back with its background.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/Bar.h"
#include "game/play/LogicRegistry.h"
#include "game/world/MapMgr.h"
#include "platform/image/ImageFixtures.h"
#include "platform/os/Random.h"
#include "tests/runtime/WapTestScene.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// SetUp seeds the random generator with 2024 so that level setups repeat. It sets the interest
// period to 60 s, then loads the common archive's towns, house data, logics and GAME_IMAGES sets
// onto the scene.
class MapSceneTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    ResetMapMgr();
    g_LevelMgr.ResetForTests();
    plat::SeedRandom(2024);

    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(g_TownMgr.Init());
    ASSERT_TRUE(HD_Setup());
    g_FeatureMgr.Clear();
    g_FeatureMgr.m_nBankInterestPeriodInSeconds = 60;
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    ASSERT_GT(g_Wap.m_pImageMgr->AddImageSetsFromRezDir(g_RezMgr.GetRootDir()->FindDir("GAME_IMAGES"), "GAME", "_"), 0);
  }
  // After freeing the scene and archives, sets the current track, town and level back to 1, 1 and
  // 0 so later tests start from those.
  void TearDown() override {
    ResetMapMgr();
    g_Wap.Term();
    g_TownMgr.Term();
    HD_Clear();
    g_FeatureMgr.Clear();
    g_RezMgr.CloseAll();
    g_LevelMgr.ResetForTests();
    g_Track = 1;
    g_nCurrentTown = 1;
    g_nCurrentLevel = 0;
    SceneRecordTest::TearDown();
  }
  // Track 1 town 1 is spared the prime and zoned checks.
  static bool IsTutorial(int32_t nTrack, int32_t nTown) { return nTrack == 1 && nTown == 1; }
};

TEST_F(MapSceneTest, EveryLevelOfEveryDefaultTownSetsUpAPlayableMap) {
  for (int32_t nTrack = 1; nTrack <= 2; ++nTrack) {
    for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown) {
      const CTown* pTown = g_TownMgr.GetTown(nTown);
      for (int32_t nLevel = pTown->m_nFirstLevel; nLevel <= pTown->GetLastLevel(); ++nLevel) {
        SCOPED_TRACE("track " + std::to_string(nTrack) + " town " + std::to_string(nTown) + " level " +
                     std::to_string(nLevel));
        g_Track = nTrack;
        g_nCurrentTown = nTown;
        g_nCurrentLevel = nLevel;
        ASSERT_TRUE(SetupMapForLevel(nLevel, 0));
        EXPECT_GE(g_MapMgr.m_nPlots, 8);
        EXPECT_LE(g_MapMgr.m_nPlots, 16);
        // The 60 s set in SetUp gives 60,000 ms.
        EXPECT_EQ(g_MapMgr.m_nBankTimer, 60000u);
        EXPECT_STREQ(g_MapMgr.m_szThemeName, "NORMAL");
        EXPECT_TRUE(RedrawDummyMap());
        EXPECT_TRUE(HasSpriteOfKind(kPlotSelectionKind));
        EXPECT_TRUE(HasSpriteOfKind(kPlotHoverKind));
        bool bPrime = false;
        bool bZoned = false;
        int32_t nPlaced = 0;
        for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
          const PlotRecord& plot = g_Plots[i];
          // Every plot sits more than 60 pixels above kMapClickBottom and at least 150 pixels from
          // each earlier plot.
          EXPECT_LT(plot.yMap + 60, kMapClickBottom) << i;
          for (int32_t j = 0; j < i; ++j)
            EXPECT_GE(std::hypot(plot.xMap - g_Plots[j].xMap, plot.yMap - g_Plots[j].yMap), 150.0) << i << " " << j;
          // From a screen edge to the point in front of the structure, 3 to 8 points and that one.
          EXPECT_GE(plot.nPathPoints, 4) << i;
          EXPECT_LE(plot.nPathPoints, 9) << i;
          const PlotPathPoint& start = plot.Path[0];
          // The path starts within 2 pixels of the left, right or top edge, or no more than 60
          // pixels above kMapClickBottom.
          EXPECT_TRUE(start.x <= 2 || start.x >= 1021 || start.y <= 2 || start.y >= kMapClickBottom - 60) << i;
          bPrime |= plot.Prime > 0;
          bZoned |= plot.Zoned > 0;
          // A negative house plot means nothing stands on the pad. Placed structures must use
          // defined models, there must be at least four per level, and the player's own are never
          // shops or model 204.
          if (plot.House.nPlot < 0)
            continue;
          ++nPlaced;
          EXPECT_TRUE(IsModelDefined(plot.House.nModel)) << i;
          if (plot.House.nOwner == 1) {
            EXPECT_NE(GetHouseKind(&plot.House), kHouseKindShop) << i;
            EXPECT_NE(plot.House.nModel, 204) << i;
          }
        }
        EXPECT_GT(nPlaced, 3);
        if (!IsTutorial(nTrack, nTown)) {
          EXPECT_TRUE(bPrime);
          EXPECT_TRUE(bZoned);
        }
        int32_t nOrdered = 0;
        // Each slot is -1 or a plot index, and all plots but at most one are listed; duplicates
        // are not checked.
        for (int32_t nIndex : g_MapMgr.m_PlotOrder) {
          EXPECT_GE(nIndex, -1);
          EXPECT_LT(nIndex, g_MapMgr.m_nPlots);
          nOrdered += nIndex >= 0 ? 1 : 0;
        }
        EXPECT_GE(nOrdered, g_MapMgr.m_nPlots - 1);
        int32_t nShown = 0;
        // Every decoration sprite is shown and its image set is loaded.
        for (int32_t i = 0; i < g_MapMgr.m_nMapSprites; ++i) {
          nShown += g_MapMgr.m_MapSprites[i].bShown ? 1 : 0;
          EXPECT_NE(g_Wap.m_pImageMgr->FindImageSet(g_MapMgr.m_MapSprites[i].szImage), nullptr)
              << g_MapMgr.m_MapSprites[i].szImage;
        }
        EXPECT_EQ(nShown, g_MapMgr.m_nMapSprites);
      }
    }
  }
}

TEST_F(MapSceneTest, ASavedMapLoadsBackWithItsBackgroundAndMarkers) {
  g_Track = 2;
  g_nCurrentTown = 2;
  // A 40-character theme is stored cut to 31 characters.
  std::snprintf(g_LevelMgr.m_szMapTheme, sizeof(g_LevelMgr.m_szMapTheme), "%s", std::string(40, 'S').c_str());
  ASSERT_TRUE(SetupMapForLevel(0, 2));
  EXPECT_EQ(std::string(g_MapMgr.m_szThemeName), std::string(31, 'S'));
  const int32_t nTiles = g_Wap.m_pFixedMgr->GetCount();
  EXPECT_TRUE(RedrawDummyMap());
  EXPECT_EQ(g_Wap.m_pFixedMgr->GetCount(), nTiles + 1);  // the background, frame 1 of the dummy map
  std::vector<uint8_t> block(kMapDataBlockSize);
  // Saving into a full-size block returns non-null on success; the plot count is kept to compare
  // after the reload.
  ASSERT_NE(SaveMapData(block.data(), block.data() + block.size()), nullptr);
  const int32_t nPlots = g_MapMgr.m_nPlots;
  ClearMap();
  EXPECT_FALSE(HasSpriteOfKind(kPlotSelectionKind));
  // The timer is zeroed and the period set to 45 s only around the load, so 45,000 ms shows that
  // the load takes the timer from the period in force at that moment.
  g_MapMgr.m_nBankTimer = 0;
  const int32_t nPeriod = g_FeatureMgr.m_nBankInterestPeriodInSeconds;
  g_FeatureMgr.m_nBankInterestPeriodInSeconds = 45;
  ASSERT_EQ(LoadMapData(block.data(), block.data() + block.size()), block.data() + block.size());
  g_FeatureMgr.m_nBankInterestPeriodInSeconds = nPeriod;
  EXPECT_EQ(g_MapMgr.m_nPlots, nPlots);
  EXPECT_EQ(g_MapMgr.m_nBankTimer, 45000u) << "the bought bank waits a whole period again";
  EXPECT_STREQ(g_MapMgr.m_szDummyMapName, "BACKGROUND02");
  EXPECT_TRUE(HasSpriteOfKind(kPlotSelectionKind));
  EXPECT_TRUE(HasSpriteOfKind(kPlotHoverKind));
  // The loaded map's decoration sprites replace those of the map before it.
  int32_t nMapSprites = 0;
  // Sprites marked for deletion are left out of the count.
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    nMapSprites += p->GetId() == kMapSpriteKind && !p->HasWapFlags(kDynFlagDelete) ? 1 : 0;
  EXPECT_GT(g_MapMgr.m_nMapSprites, 0);
  EXPECT_EQ(nMapSprites, g_MapMgr.m_nMapSprites);
  std::vector<uint8_t> again(kMapDataBlockSize);
  ASSERT_NE(SaveMapData(again.data(), again.data() + again.size()), nullptr);
  // A second save matches the first byte for byte.
  EXPECT_EQ(again, block);
  EXPECT_TRUE(RedrawDummyMap());
}

TEST_F(MapSceneTest, AnUpdateRedrawsTheMapWhenAsked) {
  g_MapMgr.m_bRedrawPending = true;
  UpdateMapMgr();  // no plots: nothing happens, the request waits
  EXPECT_TRUE(g_MapMgr.m_bRedrawPending);
  g_Track = 2;
  g_nCurrentTown = 2;
  ASSERT_TRUE(SetupMapForLevel(0, 1));
  // Cleared first. An update without a request adds no tile and leaves the flag false; with a
  // request, the update draws the background as one new tile, clears the request and sets the
  // flag.
  g_Bar.m_Holder.bReopenRequested = false;
  const int32_t nTiles = g_Wap.m_pFixedMgr->GetCount();
  UpdateMapMgr();
  EXPECT_EQ(g_Wap.m_pFixedMgr->GetCount(), nTiles);
  EXPECT_FALSE(g_Bar.m_Holder.bReopenRequested);
  g_MapMgr.m_bRedrawPending = true;
  UpdateMapMgr();
  EXPECT_FALSE(g_MapMgr.m_bRedrawPending);
  EXPECT_EQ(g_Wap.m_pFixedMgr->GetCount(), nTiles + 1);
  EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested) << "the open menu is rebuilt over the redrawn map";
}

TEST_F(MapSceneTest, TheBankTimerStartsAtTheInterestPeriodHoweverLong) {
  g_Track = 2;
  g_nCurrentTown = 2;
  struct Case {
    int32_t nSeconds;
    uint32_t nWantMs;
  };
  // Seconds become milliseconds. A negative period gives 0, and 5,000,000 s (5,000,000,000 ms) is
  // clamped to INT32_MAX, like INT32_MAX seconds.
  for (const Case& c : {Case{60, 60000}, Case{-5, 0}, Case{5000000, INT32_MAX}, Case{INT32_MAX, INT32_MAX}}) {
    g_FeatureMgr.m_nBankInterestPeriodInSeconds = c.nSeconds;
    // Reset for each case, so each setup starts the timer anew.
    ResetMapMgr();
    ASSERT_TRUE(SetupMapForLevel(0, 1));
    EXPECT_EQ(g_MapMgr.m_nBankTimer, c.nWantMs) << c.nSeconds << " s";
  }
}

// An uncompressed 32-bit picture, rows from the top.
std::string Tga(int32_t nSize) {
  // The 18-byte header: image type 2 is uncompressed true colour, and bytes 12 and 14 hold the low
  // bytes of width and height, so nSize must stay below 256. Byte 16 sets 32 bits per pixel, and
  // descriptor 0x28 sets 8 alpha bits and the top-left origin.
  std::string s(18, '\0');
  s[2] = 2;
  s[12] = static_cast<char>(nSize);
  s[14] = static_cast<char>(nSize);
  s[16] = 32;
  s[17] = 0x28;
  return s + std::string(static_cast<size_t>(nSize * nSize * 4), '\x7F');
}

std::string Picture(int32_t nSize, bool bJpeg) {
  // A square of one opaque colour, encoded as JPEG at quality 90 or as RGB PNG.
  const plat::FixturePicture picture{nSize, nSize,
                                     std::vector<uint32_t>(static_cast<size_t>(nSize * nSize), 0xFF336699u)};
  const std::vector<uint8_t> bytes =
      bJpeg ? plat::EncodeJpegFixture(picture, 90, false) : plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgb);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(MapSceneTest, TheBackgroundIsThePngElseJpgElseJp2ElseTgaAndMustFitTheDummyMap) {
  // With the dummy map set removed and the archives closed, only the archive built here supplies
  // images, and its dummy map's two frames are 8 by 8.
  g_Wap.m_pImageMgr->RemoveImageSetByName(kDummyMapSetName);
  g_RezMgr.CloseAll();
  rezpack::CRezWriter writer;
  const std::vector<std::pair<std::string, std::string>> items = {
      {"GAME/IMAGES/DUMMY/MAPS/MAPS0000.PNG", Picture(8, false)},
      {"GAME/IMAGES/DUMMY/MAPS/MAPS0001.PNG", Picture(8, false)},
      {"TOWNS/TOWN002/BACKGROUNDS/BACKGROUND01.JPG", Picture(8, true)},
      {"TOWNS/TOWN002/BACKGROUNDS/BACKGROUND01.TGA", Tga(16)},
      {"TOWNS/TOWN002/BACKGROUNDS/BACKGROUND02.PNG", Picture(16, false)},
      {"TOWNS/TOWN002/BACKGROUNDS/BACKGROUND02.JPG", Picture(8, true)},
      {"TOWNS/TOWN002/BACKGROUNDS/BACKGROUND03.TGA", Tga(8)},
  };
  for (const auto& [sPath, sData] : items)
    ASSERT_TRUE(writer.AddItem(sPath, sData)) << sPath;
  std::string sArchive;
  ASSERT_TRUE(writer.Build(sArchive));
  ASSERT_TRUE(g_RezMgr.OpenMemory(sArchive.data(), sArchive.size()));
  ASSERT_GT(g_Wap.m_pImageMgr->AddImageSetsFromRezDir(g_RezMgr.GetRootDir()->FindDir("GAME_IMAGES"), "GAME", "_"), 0);
  // Each background must fit the 8 by 8 dummy map. BACKGROUND01's 8-pixel JPG is taken before its
  // 16-pixel TGA. BACKGROUND02's 16-pixel PNG is tried first and fails even though an 8-pixel JPG
  // exists. BACKGROUND04 has no file at all.
  g_nCurrentTown = 2;
  EXPECT_TRUE(SetDummyMap("BACKGROUND01", "NORMAL"));   // the JPG before the TGA
  EXPECT_FALSE(SetDummyMap("BACKGROUND02", "NORMAL"));  // the PNG first, which does not fit
  EXPECT_TRUE(SetDummyMap("BACKGROUND03", "NORMAL"));
  EXPECT_FALSE(SetDummyMap("BACKGROUND04", "NORMAL"));
  ResetMapMgr();
  g_RezMgr.CloseAll();
}

TEST_F(MapSceneTest, AMapWithoutItsFilesOrBackgroundFails) {
  g_Track = 1;
  g_nCurrentTown = 1;
  EXPECT_FALSE(SetupMapForLevel(0, 9));  // no such plots file
  g_nCurrentTown = 2;
  // Map 7 of town 2 fails as well.
  EXPECT_FALSE(SetupMapForLevel(0, 7));
  // Without the dummy map set the background has nowhere to go.
  g_Wap.m_pImageMgr->RemoveImageSetByName(kDummyMapSetName);
  EXPECT_FALSE(SetupMapForLevel(0, 1));
  EXPECT_GT(g_MapMgr.m_nPlots, 0);  // as far as it got
  std::vector<uint8_t> block(kMapDataBlockSize);
  ASSERT_NE(SaveMapData(block.data(), block.data() + block.size()), nullptr);
  // Loading returns null while the dummy map set is missing.
  EXPECT_EQ(LoadMapData(block.data(), block.data() + block.size()), nullptr);
  EXPECT_TRUE(HasSpriteOfKind(kPlotSelectionKind));  // the markers come back all the same
}

}  // namespace
