// The plots file and the layout file read from an archive made in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/world/PlotTables.h"
#include "game/world/StructureRules.h"
#include "tests/game/world/MapTestFixture.h"

namespace {

constexpr const char* kPlotsPath = "TOWNS/TOWN002/PLOTS/PLOTS01.KIF";
constexpr const char* kLayoutPath = "TOWNS/TOWN002/TRACKS/TRACK1/LAYOUTS/LAYOUT01.KIF";

// Plots along a row, 40 pixels apart, with one path point each; extra lines go into the sections they name
// (a second section of the same name would be a second element, which the reader never looks at).
std::string PlotsText(int32_t nPlots, const std::map<int32_t, std::string>& extra = {}, const std::string& sTail = "") {
  std::string s = "[Plots]\nNumPlots=" + std::to_string(nPlots) + "\n";
  for (int32_t i = 1; i <= nPlots; ++i) {
    s += "[Plot " + std::to_string(i) + "]\nxMap=" + std::to_string(40 * i) +
         "\nyMap=300\nxPath1=" + std::to_string(40 * i) + "\nyPath1=600\n";
    if (const auto it = extra.find(i); it != extra.end())
      s += it->second;
  }
  return s + sTail;
}

class PlotTablesTest : public kivtest::MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    DefineModel(0, kHouseKindLot);
    for (int32_t nModel : {37, 38, 39, 40})
      DefineModel(nModel, kHouseKindHouse);
  }
  void Open(const std::string& sPlots, const std::string& sLayout = "") {
    std::vector<std::pair<std::string, std::string>> items = {{kPlotsPath, sPlots}};
    if (!sLayout.empty())
      items.emplace_back(kLayoutPath, sLayout);
    OpenArchive(items);
  }
  void Load(const std::string& sPlots, const std::string& sLayout) {
    Open(sPlots, sLayout);
    ASSERT_TRUE(LoadPlots("PLOTS01"));
    ASSERT_TRUE(LoadTrackLayout("LAYOUT01"));
  }
  static std::vector<int32_t> Order() {
    return std::vector<int32_t>(std::begin(g_MapMgr.m_PlotOrder), std::end(g_MapMgr.m_PlotOrder));
  }
};

TEST_F(PlotTablesTest, PlotsAreReadUpTo24WithTheirPaths) {
  std::string s = "[Plots]\nNumPlots=30\n";
  for (int32_t i = 1; i <= 30; ++i) {
    s += "[Plot " + std::to_string(i) + "]\nxMap=" + std::to_string(10 * i) + "\nyMap=200\nNoSaleTimePercent=150\n";
    // Plot 1: a full path; plot 2: three points with gaps that do not renumber the keys.
    for (int32_t k = 1; i == 1 && k <= 100; ++k)
      s += "xPath" + std::to_string(k) + "=" + std::to_string(k) + "\nyPath" + std::to_string(k) + "=5\n";
    if (i == 2)
      s += "xPath1=1\nyPath1=2\nxPath2=0\nyPath2=9\nxPath3=3\nyPath3=4\nxPath4=5\nyPath4=0\nxPath5=6\nyPath5=7\n";
  }
  Open(s);
  ASSERT_TRUE(LoadPlots("PLOTS01"));
  EXPECT_EQ(g_MapMgr.m_nPlots, 24);
  EXPECT_EQ(g_Plots[23].xMap, 240);
  EXPECT_EQ(g_Plots[0].nPathPoints, 100);
  EXPECT_EQ(g_Plots[0].Path[99].x, 100);
  const PlotRecord& plot = g_Plots[1];
  ASSERT_EQ(plot.nPathPoints, 4);
  const std::vector<std::pair<int32_t, int32_t>> path = {{1, 2}, {3, 4}, {6, 7}, {20, 260}};
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(plot.Path[i].x, path[i].first) << i;
    EXPECT_EQ(plot.Path[i].y, path[i].second) << i;
  }
  EXPECT_EQ(plot.NoSaleTimePercent, 150);  // the plots file's value is kept as written
  EXPECT_EQ(g_Plots[23].Logics.nPlot, 23);  // the last plot's logic set is bound to it
}

TEST_F(PlotTablesTest, PlotsWithoutAPositiveAnchorAreSkippedAndTheNextTakesTheirPlace) {
  Open("[Plots]\nNumPlots=3\n[Plot 1]\nxMap=0\nyMap=100\n[Plot 2]\nxMap=50\nyMap=-1\n[Plot 3]\nxMap=70\nyMap=80\n");
  ASSERT_TRUE(LoadPlots("PLOTS01"));
  ASSERT_EQ(g_MapMgr.m_nPlots, 1);
  EXPECT_EQ(g_Plots[0].nPlot, 0);
  EXPECT_EQ(g_Plots[0].xMap, 70);
  EXPECT_FALSE(LoadPlots("PLOTS02"));
}

TEST_F(PlotTablesTest, MapSpritesAreStoredUpperCaseAndOnlyPlacedOnesAreShown) {
  const std::string sLong(200, 'q');
  Open(PlotsText(1, {},
                 "[Sprites]\nNumSprites=4\n[Sprite 1]\nx=10\ny=20\nz=3\nImage=map_tree\n"
                 "[Sprite 2]\nImage=\n"
                 "[Sprite 3]\nImage=" +
                     sLong + "\nAni=" + sLong +
                     "\n"
                     "[Sprite 4]\nx=-999\nImage=hidden\n"));
  ASSERT_TRUE(LoadPlots("PLOTS01"));
  ASSERT_EQ(g_MapMgr.m_nMapSprites, 3);
  const MapSpriteEntry& tree = g_MapMgr.m_MapSprites[0];
  EXPECT_EQ(tree.z, 3);
  EXPECT_STREQ(tree.szImage, "MAP_TREE");
  EXPECT_STREQ(tree.szAni, "GAME_CYCLE100");
  EXPECT_EQ(std::string(g_MapMgr.m_MapSprites[1].szImage), std::string(127, 'Q'));
  EXPECT_EQ(std::string(g_MapMgr.m_MapSprites[1].szAni), std::string(127, 'Q'));
  EXPECT_EQ(g_MapMgr.m_MapSprites[1].x, kMapSpriteFreeX);  // no x: stored, never shown
  EXPECT_STREQ(g_MapMgr.m_MapSprites[2].szImage, "HIDDEN");
  EXPECT_FALSE(g_MapMgr.m_MapSprites[2].bShown);
}

TEST_F(PlotTablesTest, TheLayoutPlacesSectionsPrimeLotsAndSpreadsTheCounts) {
  plat::SeedRandom(12345);
  Load(PlotsText(8, {{3, "Prime=37\n"}}),
       "[Plot 6]\nModel=40\nOwner=1\n"
       "[Player Plots]\nHouseModel37=2\nRundownModel39=1\n"
       "[Game Plots]\nHouseModel38=2\n");
  EXPECT_EQ(Order(), (std::vector<int32_t>{4,  3,  6,  7,  0,  1,  2,  5,  -1, -1, -1, -1,
                                           -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  struct Expected {
    int32_t nPlot;
    int32_t nModel;
    int32_t nOwner;
    bool bRundown;
  };
  const Expected expected[] = {{4, 37, 1, false}, {3, 37, 1, false}, {6, 38, 0, false}, {7, 38, 0, false},
                               {0, 39, 1, true},  {2, 37, 0, false}, {5, 40, 1, false}};
  for (const Expected& e : expected) {
    const PlotRecord& plot = g_Plots[e.nPlot];
    EXPECT_EQ(plot.House.nPlot, e.nPlot);
    EXPECT_EQ(plot.House.nModel, e.nModel) << e.nPlot;
    EXPECT_EQ(plot.House.nOwner, e.nOwner) << e.nPlot;
    EXPECT_EQ(plot.House.bRundown, e.bRundown) << e.nPlot;
    EXPECT_EQ(plot.nState, e.bRundown ? kPlotStateRundown : 0) << e.nPlot;
  }
  EXPECT_EQ(g_Plots[1].House.nPlot, -1);
  EXPECT_EQ(g_Plots[2].Prime, 37);
}

TEST_F(PlotTablesTest, LayoutSectionsMarkPrimeAndZonedAndClampTheNoSaleTime) {
  Load(PlotsText(4, {{4, "Zoned=99\n"}}),
       "[Plot 1]\nModel=0\nPrime=1\nNoSaleTimePercent=150\n"
       "[Plot 2]\nModel=38\nZoned=1\nRundown=1\nNoSaleTimePercent=-5\n"
       "[Plot 3]\nModel=55\nOwner=1\n"  // no such model: the section does not count
       "[Plot 9]\nModel=37\n");         // past the map
  EXPECT_EQ(g_Plots[0].Prime, kBareLotMarker);
  EXPECT_EQ(g_Plots[0].NoSaleTimePercent, 100);
  EXPECT_EQ(g_Plots[1].Zoned, 38);
  EXPECT_EQ(g_Plots[1].NoSaleTimePercent, 0);
  EXPECT_EQ(g_Plots[1].nState, kPlotStateRundown);
  EXPECT_EQ(g_Plots[2].House.nPlot, -1);
  // The zoned bare lot of the plots file gets a lot owned by nobody.
  EXPECT_EQ(g_Plots[3].House.nPlot, 3);
  EXPECT_EQ(g_Plots[3].House.nModel, 0);
  EXPECT_EQ(g_Plots[3].Zoned, kBareLotMarker);
  // Random part (plots 1 and 3 not prime, not placed by a section; order by the draws), the prime plot 0, then
  // the sections 0 and 1.
  const std::vector<int32_t> order = Order();
  EXPECT_EQ(std::count(order.begin(), order.begin() + 2, 2), 1);
  EXPECT_EQ(std::count(order.begin(), order.begin() + 2, 3), 1);
  EXPECT_EQ(std::vector<int32_t>(order.begin() + 2, order.begin() + 6), (std::vector<int32_t>{0, 0, 1, -1}));
}

TEST_F(PlotTablesTest, TheOrderKeepsItsFirst24Entries) {
  // Every plot prime, 23 of them also placed by their sections: 24 prime entries and 23 section entries.
  std::map<int32_t, std::string> prime;
  std::string sLayout = "[Player Plots]\nHouseModel38=1000\n";
  for (int32_t i = 1; i <= 24; ++i) {
    prime[i] = "Prime=37\n";
    if (i > 1)
      sLayout += "[Plot " + std::to_string(i) + "]\nModel=40\n";
  }
  Load(PlotsText(24, prime), sLayout);
  std::vector<int32_t> expected(24);
  for (int32_t i = 0; i < 24; ++i)
    expected[i] = i;
  EXPECT_EQ(Order(), expected);
  EXPECT_EQ(g_Plots[0].House.nModel, 37);  // the prime lot outside the sections
  EXPECT_EQ(g_Plots[1].House.nModel, 40);
}

TEST_F(PlotTablesTest, RundownCountsReadLikeDecimalText) {
  // One plot per entry of the order; the two rundown passes take what their counts say.
  Load(PlotsText(6), "[Player Plots]\nRundownModel37=+\nRundownModel38=2abc\n[Game Plots]\nRundownModel39=x\n");
  int32_t nModel38 = 0;
  int32_t nPlaced = 0;
  for (int32_t i = 0; i < 6; ++i) {
    nPlaced += g_Plots[i].House.nPlot >= 0 ? 1 : 0;
    nModel38 += g_Plots[i].House.nModel == 38 && g_Plots[i].House.bRundown ? 1 : 0;
  }
  EXPECT_EQ(nPlaced, 2);
  EXPECT_EQ(nModel38, 2);
}

TEST_F(PlotTablesTest, ALayoutNeedsPlotsAndItsItem) {
  Open(PlotsText(2), "[Plot 1]\nModel=37\n");
  EXPECT_FALSE(LoadTrackLayout("LAYOUT01"));  // no plots yet
  ASSERT_TRUE(LoadPlots("PLOTS01"));
  EXPECT_FALSE(LoadTrackLayout("LAYOUT02"));
  g_Track = 2;
  EXPECT_FALSE(LoadTrackLayout("LAYOUT01"));
}

TEST_F(PlotTablesTest, TheDeveloperReloadReadsTheSourceTreeWithoutFallingBack) {
  Open(PlotsText(2), "[Plot 1]\nModel=37\n");
  ASSERT_TRUE(LoadPlots("PLOTS01"));
  WriteIni("[Internal]\nDevSourcePath=" + m_TempDir.Path("data") + "\n");
  g_bCheatMode = true;
  g_bDevReloadLayout = true;
  // No file in the source tree: nothing is placed, and the archive's layout is not read either.
  ASSERT_TRUE(LoadTrackLayout("LAYOUT01"));
  EXPECT_FALSE(g_bDevReloadLayout);
  EXPECT_EQ(g_Plots[0].House.nPlot, -1);
  m_TempDir.WriteFile("data/common/towns/town002/tracks/track1/layouts/layout01.kif", "[Plot 2]\nModel=38\n");
  g_bDevReloadLayout = true;
  ASSERT_TRUE(LoadTrackLayout("LAYOUT01"));
  EXPECT_EQ(g_Plots[1].House.nModel, 38);
  EXPECT_EQ(g_Plots[0].House.nPlot, -1);
}

}  // namespace
