// The map manager without a scene: clicks, hit tests, the bar menu of a plot, selection, clearing and the
// saved block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "game/world/MapQueries.h"
#include "game/world/PlotTables.h"
#include "game/world/PlotUtils.h"
#include "game/world/StructureRules.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/world/MapTestFixture.h"

namespace {

using kivtest::MapTest;

// Tells whether the recorded sound-cue log holds this exact entry.
bool Contains(const std::vector<std::string>& calls, const std::string& sCall) {
  return std::find(calls.begin(), calls.end(), sCall) != calls.end();
}

// The bar probe records every command posted for deferred menu requests; TakeCommands returns
// those commands and empties the list.
class MapMgrTest : public MapTest {
protected:
  // Menus open on the bar at once; deferred requests wait in the window queue.
  kivtest::BarProbe m_Bar;
};

// The command a deferred menu request posts; its argument is the menu type.
constexpr uintptr_t kCmdSwitchBarMenu = 43142;

// The plot's rectangle would reach y 647 (575 + 70 + 2). Clicks from y 620 down are still refused,
// because the bar strip starts there.
TEST_F(MapMgrTest, ClicksFromTheBarStripDownAreNotTheMaps) {
  DefineModel(0, kHouseKindLot);
  AddPlot(200, 560);  // default rectangle: 140 high around y 575
  EXPECT_FALSE(OnMapClick(200, 620));
  EXPECT_EQ(GetOpenBarMenuType(), 0);
  // One pixel higher the plot is selected and its menu opens at once, with no command queued.
  EXPECT_TRUE(OnMapClick(200, 619));
  EXPECT_EQ(GetSelectedPlot(), &g_Plots[0]);
  EXPECT_EQ(GetOpenBarMenuType(), 9);
  EXPECT_TRUE(m_Bar.TakeCommands().empty());
}

TEST_F(MapMgrTest, TheNearestAnchorWinsAndTiesGoToTheLowerIndex) {
  DefineModel(0, kHouseKindLot);
  AddPlot(300, 300);
  AddPlot(340, 300);
  // Both anchors are in reach; the nearer one wins, measured from the anchor, not from the
  // rectangle.
  EXPECT_EQ(FindPlotAt(330, 310), &g_Plots[1]);
  EXPECT_EQ(FindPlotAt(310, 310), &g_Plots[0]);
  EXPECT_EQ(FindPlotAt(320, 315), &g_Plots[0]);  // equally far from both
  // The half width plus 2 is the edge: 132 / 2 + 2 from the anchor.
  EXPECT_EQ(FindPlotAt(340 + 68, 315), &g_Plots[1]);
  EXPECT_EQ(FindPlotAt(340 + 69, 315), nullptr);
  // Resetting the manager drops all plots, so the old anchor no longer hits.
  ResetMapMgr();
  EXPECT_EQ(FindPlotAt(300, 300), nullptr);
}

TEST_F(MapMgrTest, IconStatesRaiseALowRectangleAndMoveItUp) {
  DefineModel(40, kHouseKindHouse, 60, -40);
  PlotRecord* pPlot = AddPlot(500, 400, 40, 1);
  // Normal: 60 high around 400 - 40, so 30 + 2 either way.
  EXPECT_EQ(FindPlotAt(500, 360 - 32), pPlot);
  EXPECT_EQ(FindPlotAt(500, 360 - 33), nullptr);
  EXPECT_EQ(FindPlotAt(500, 360 + 32), pPlot);
  EXPECT_EQ(FindPlotAt(500, 360 + 33), nullptr);
  // Damaged (state 1): 100 high around 400 - 40 - 20.
  for (int32_t nState : {1, 3, 7, 9, 17}) {
    pPlot->nState = nState;
    EXPECT_EQ(FindPlotAt(500, 340 - 52), pPlot) << nState;
    EXPECT_EQ(FindPlotAt(500, 340 - 53), nullptr) << nState;
    EXPECT_EQ(FindPlotAt(500, 340 + 52), pPlot) << nState;
    EXPECT_EQ(FindPlotAt(500, 340 + 53), nullptr) << nState;
  }
  // A construction is hit by the rectangle of the model being built.
  pPlot->nState = 0;
  // The job's third field names model 41 as the model being built. Its zero size gives the default
  // rectangle, whose lower edge is 400 + 15 + 72, far past model 40's 392.
  pPlot->Job = PlotJob{pPlot->nPlot, 3, 41};
  DefineModel(41, kHouseKindHouse, 0, 0);
  EXPECT_EQ(FindPlotAt(500, 400 + 15 + 72), pPlot);
}

TEST_F(MapMgrTest, AClickOpensTheMenuThatFitsThePlot) {
  struct Case {
    int32_t nKind;
    int32_t nState;
    int32_t nJob;
    int32_t nMenu;
  };
  // Each row is kind, state, job type and expected menu. Menu 29 stands for a plot that opens no
  // menu, so 0 is expected.
  const Case cases[] = {
      {kHouseKindLot, 0, 0, 9},       {kHouseKindLot, 7, 0, 18},      {kHouseKindLot, 0, 5, 16},
      {kHouseKindHouse, 0, 0, 13},    {kHouseKindHouse, 7, 0, 18},    {kHouseKindHouse, 0, 9, 16},
      {kHouseKindHouse, 20, 0, 29},   {kHouseKindHouse, 22, 0, 29},   {kHouseKindHouse, 24, 0, 29},
      {kHouseKindHouse, 17, 0, 13},   {kHouseKindBuilding, 0, 0, 15}, {kHouseKindBuilding, 0, 5, 15},
      {kHouseKindBuilding, 0, 2, 16}, {kHouseKindShop, 0, 9, 27},     {kHouseKindShop, 0, 3, 16},
      {kHouseKindPark, 0, 0, 26},     {kHouseKindPark, 0, 4, 16},     {kHouseKindPower, 0, 0, 35},
      {kHouseKindPower, 0, 6, 16},    {kHouseKindTree, 7, 0, 18},     {kHouseKindTree, 0, 9, 36},
      {kHouseKindTree, 0, 21, 16},    {kHouseKindService, 0, 5, 28},  {kHouseKindService, 0, 12, 16},
  };
  for (const Case& c : cases) {
    ResetWorld();
    // A menu already open shows that a type without a menu (29) still closes it.
    ASSERT_TRUE(RequestBarMenu(1, false));
    DefineModel(60, c.nKind);
    PlotRecord* pPlot = AddPlot(300, 300, 60, 1);
    pPlot->nState = c.nState;
    if (c.nJob != 0)
      pPlot->Job = PlotJob{0, c.nJob};
    EXPECT_TRUE(OnMapClick(300, 300));
    EXPECT_EQ(GetOpenBarMenuType(), c.nMenu == 29 ? 0 : c.nMenu)
        << "kind " << c.nKind << " state " << c.nState << " job " << c.nJob;
  }
  // A model without house data counts as a lot; a kind past 7 has no menu.
  ResetWorld();
  DefineModel(0, kHouseKindLot);
  PlotRecord* pPlot = AddPlot(300, 300, 0, 0);
  // The plot names a model with no house data; it is handled as a lot and requests menu 9.
  pPlot->House.nModel = 77;
  // A deferred request opens nothing; it posts one switch command carrying menu 9.
  EXPECT_TRUE(OpenPlotBarMenu(pPlot, true));
  EXPECT_EQ(GetOpenBarMenuType(), 0) << "a deferred request waits for the window queue";
  EXPECT_EQ(m_Bar.TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{kCmdSwitchBarMenu, 9}}));
  DefineModel(77, 8);
  // Kind 8 has no menu, so both this call and a null plot return false without posting anything.
  EXPECT_FALSE(OpenPlotBarMenu(pPlot, false));
  EXPECT_FALSE(OpenPlotBarMenu(nullptr, false));
  EXPECT_EQ(GetOpenBarMenuType(), 0);
  EXPECT_TRUE(m_Bar.TakeCommands().empty());
}

TEST_F(MapMgrTest, AClickBesideThePlotsDeselectsExceptInTheTutorial) {
  DefineModel(0, kHouseKindLot);
  AddPlot(300, 300);
  SelectPlot(&g_Plots[0]);
  // In the tutorial town a click off the plots keeps the selection and opens nothing. Elsewhere it
  // deselects and opens menu 1.
  g_nCurrentTown = 1;  // track 1 of town 1
  EXPECT_FALSE(OnMapClick(700, 100));
  EXPECT_EQ(GetSelectedPlot(), &g_Plots[0]);
  EXPECT_EQ(GetOpenBarMenuType(), 0);
  g_nCurrentTown = 2;
  EXPECT_FALSE(OnMapClick(700, 100));
  EXPECT_EQ(GetSelectedPlot(), nullptr);
  EXPECT_EQ(GetOpenBarMenuType(), 1);
}

TEST_F(MapMgrTest, ALockedPlotTakesTheClickAndNothingHappens) {
  DefineModel(0, kHouseKindLot);
  AddPlot(300, 300);
  // The plot's own lock, or the whole map's (the tutorial's, over plots whose own locks it cleared).
  for (const bool bMapLock : {false, true}) {
    SCOPED_TRACE(bMapLock ? "the map locked" : "the plot locked");
    LockAllPlots();
    if (bMapLock) {
      g_Plots[0].bLocked = false;
      g_MapMgr.m_bPlotsLocked = true;
    }
    g_SoundCueCalls.clear();
    EXPECT_TRUE(OnMapClick(300, 300));
    EXPECT_EQ(GetSelectedPlot(), nullptr);
    EXPECT_EQ(GetOpenBarMenuType(), 0);
    EXPECT_TRUE(g_SoundCueCalls.empty());
  }
  // Clears the map-wide lock that the last pass set.
  g_MapMgr.m_bPlotsLocked = false;
}

TEST_F(MapMgrTest, SelectingTurnsMailAndRoyaltyBackToNormalAndMovesTheJobSound) {
  DefineModel(0, kHouseKindLot);
  PlotRecord* pFirst = AddPlot(100, 300);
  PlotRecord* pSecond = AddPlot(400, 300);
  pFirst->Job = PlotJob{0, 3};
  SelectPlot(pFirst);
  // For states 9 and 17, selecting resets the state and both timers, and asks the open menu to
  // rebuild.
  for (int32_t nState : {9, 17}) {
    pSecond->nState = nState;
    pSecond->nTimeInState = 5000;
    pSecond->nIdleTime = 7000;
    g_Bar.m_Holder.bReopenRequested = false;
    g_SoundCueCalls.clear();
    SelectPlot(pSecond);
    EXPECT_EQ(pSecond->nState, 0);
    EXPECT_EQ(pSecond->nTimeInState, 0u);
    EXPECT_EQ(pSecond->nIdleTime, 0u);
    EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested) << "the open menu is rebuilt with the plot's new state";
    EXPECT_TRUE(Contains(g_SoundCueCalls, "PlayHousePlotSelectedSound"));
    SelectPlot(pFirst);
  }
  // From a plot with a job to one without: the old job's sound quietens, the new one's is raised.
  EXPECT_EQ(std::count(g_SoundCueCalls.begin(), g_SoundCueCalls.end(), "FadeJobSound 0 100"), 1);
  g_SoundCueCalls.clear();
  SelectPlot(pSecond);
  EXPECT_TRUE(Contains(g_SoundCueCalls, "FadeJobSound 0 40"));
  EXPECT_TRUE(Contains(g_SoundCueCalls, "FadeJobSound 1 100"));
  // A record outside the map is ignored.
  PlotRecord stray;
  SelectPlot(&stray);
  // Both a record outside the array and an index past the two plots in use leave the selection
  // unchanged.
  SelectPlot(&g_Plots[5]);
  EXPECT_EQ(GetSelectedPlot(), pSecond);
}

TEST_F(MapMgrTest, ClearMapDestroysThePlotsLogicsAndEmptiesEverything) {
  DefineModel(0, kHouseKindLot);
  AddPlot(100, 300);
  AddPlot(400, 300);
  // A map sprite and a job serial are set so that the clear can be seen resetting them.
  g_MapMgr.m_nMapSprites = 1;
  g_MapMgr.m_MapSprites[0].x = 5;
  g_MapMgr.m_nJobSerial = 9;
  SelectPlot(&g_Plots[1]);
  ClearMap();
  EXPECT_EQ(g_Plots[0].Logics.nPlot, -1);
  EXPECT_EQ(g_Plots[1].Logics.nPlot, -1);
  EXPECT_TRUE(Contains(g_SoundCueCalls, "StopJobSounds"));
  EXPECT_EQ(g_MapMgr.m_nPlots, 0);
  EXPECT_EQ(g_MapMgr.m_nMapSprites, 0);
  // A cleared sprite slot is marked free, the job serial restarts at 1, and each record is
  // blanked: indices become -1 and the no-sale percent becomes 100.
  EXPECT_EQ(g_MapMgr.m_MapSprites[0].x, kMapSpriteFreeX);
  EXPECT_EQ(g_MapMgr.m_nSelectedPlot, -1);
  EXPECT_EQ(g_MapMgr.m_nJobSerial, 1);
  EXPECT_EQ(g_Plots[1].nPlot, -1);
  EXPECT_EQ(g_Plots[1].House.nPlot, -1);
  EXPECT_EQ(g_Plots[1].NoSaleTimePercent, 100);
}

TEST_F(MapMgrTest, CountOwnedModelAddsOnlyTheServicePartnerships) {
  DefineModel(37, kHouseKindHouse);
  DefineModel(200, kHouseKindService);
  DefineModel(205, kHouseKindService);
  AddPlot(100, 300, 37, 1);
  AddPlot(300, 300, 1, 1);  // the level's one-bedroom house, model 37
  AddPlot(500, 300, 37, 0);
  AddPlot(700, 300, 200, 1);
  SetOwnedPartnerships({200, 205, 37});
  // An owner-0 plot is not counted. Plot model 1 counts as 37, so two plots match.
  EXPECT_EQ(CountOwnedModel(37), 2);
  // Owned partnerships add only for service models: 200 gets its plot plus one, 37 gets nothing
  // extra, and 205, which has no plot, counts 0.
  EXPECT_EQ(CountOwnedModel(200), 2);
  EXPECT_EQ(CountOwnedModel(205), 0);
  SetOwnedPartnerships({});
  EXPECT_EQ(CountOwnedModel(200), 1);
}

// --- The saved block ---

class MapBlockTest : public MapMgrTest {
protected:
  // Fills each kind of field with a distinct value, so that every offset checked below can be told
  // apart.
  void BuildMap() {
    DefineModel(0, kHouseKindLot);
    DefineModel(38, kHouseKindHouse);
    AddPlot(100, 300)->NoSaleTimePercent = 150;  // a plots file's value is kept as written
    PlotRecord* pPlot = AddPlot(400, 320, 38, 1);
    AddPlotPathPoint(pPlot, 400, 380);
    pPlot->nState = 7;
    pPlot->nTimeInState = 1111;
    pPlot->nIdleTime = 2222;
    pPlot->nDamageInterval = 3333;
    pPlot->nMarketHoldOff = 4444;
    pPlot->Prime = 38;
    pPlot->NoSaleTimePercent = 55;
    pPlot->House.nAge = 123456;
    pPlot->House.nCompoundStage = 2;
    pPlot->House.nDamageCategory = 3;
    pPlot->House.bRundown = true;
    pPlot->Job = PlotJob{1, 3, 40, 2, 77, 1200, 5000, true, 1, 2, true, 6};
    g_MapMgr.m_nMapSprites = 1;
    g_MapMgr.m_MapSprites[0].x = 10;
    g_MapMgr.m_MapSprites[0].y = 20;
    g_MapMgr.m_MapSprites[0].z = 30;
    std::strcpy(g_MapMgr.m_MapSprites[0].szImage, "MAP_TREE");
    std::strcpy(g_MapMgr.m_MapSprites[0].szAni, "GAME_CYCLE100");
    g_MapMgr.m_nSelectedPlot = 1;
    g_MapMgr.m_nCurrentPlot = 0;
    g_MapMgr.m_PlotOrder[0] = 1;
    g_MapMgr.m_PlotOrder[1] = 0;
    g_MapMgr.m_bPlotsLocked = true;
    g_MapMgr.m_nJobSerial = 7;
    std::strcpy(g_MapMgr.m_szDummyMapName, "BACKGROUND02");
    std::strcpy(g_MapMgr.m_szThemeName, "SNOW");
  }
  static std::vector<uint8_t> Save() {
    // Eight spare bytes let the writer run past the block; the returned end must sit exactly at
    // kMapDataBlockSize.
    std::vector<uint8_t> block(kMapDataBlockSize + 8, 0xCD);
    EXPECT_EQ(SaveMapData(block.data(), block.data() + block.size()), block.data() + kMapDataBlockSize);
    block.resize(kMapDataBlockSize);
    return block;
  }
  // At and Put read or write one 32-bit field at a byte offset in the block.
  static int32_t At(const std::vector<uint8_t>& block, size_t nOffset) { return Kiv_GetI32(block.data() + nOffset); }
  static void Put(std::vector<uint8_t>& block, size_t nOffset, int32_t nValue) {
    Kiv_PutI32(block.data() + nOffset, nValue);
  }
  static void Load(const std::vector<uint8_t>& block) {
    // Without a scene there is no dummy map set: the block is taken all the same and the load answers null.
    EXPECT_EQ(LoadMapData(block.data(), block.data() + block.size()), nullptr);
  }
  // The first 4 bytes hold the plot count, then one record per plot follows; this is where plot
  // 1's record begins.
  static constexpr size_t kPlot1 = 4 + kMapPlotBlockSize;
};

TEST_F(MapBlockTest, TheBlockLaysEveryFieldAtItsOffset) {
  BuildMap();
  const std::vector<uint8_t> block = Save();
  EXPECT_EQ(At(block, 0), 2);
  EXPECT_EQ(At(block, kPlot1 + 0), 1);
  EXPECT_EQ(At(block, kPlot1 + 4), 400);
  EXPECT_EQ(At(block, kPlot1 + 12), 7);
  EXPECT_EQ(At(block, kPlot1 + 28), 4444);
  EXPECT_EQ(At(block, kPlot1 + 36), 38);
  EXPECT_EQ(At(block, kPlot1 + 44), 55);
  EXPECT_EQ(At(block, kPlot1 + 48), 1);  // the point in front of the structure
  EXPECT_EQ(At(block, kPlot1 + 52), 400);
  EXPECT_EQ(At(block, kPlot1 + 56), 380);
  // The house data starts at 852 into a record and the job data at 1004.
  EXPECT_EQ(At(block, kPlot1 + 852 + 4), 38);
  EXPECT_EQ(At(block, kPlot1 + 852 + 32), 123456);  // age before the compound stage
  EXPECT_EQ(At(block, kPlot1 + 852 + 36), 2);
  EXPECT_EQ(At(block, kPlot1 + 1004 + 16), 77);    // display sprite
  EXPECT_EQ(At(block, kPlot1 + 1004 + 20), 5000);  // duration before elapsed
  EXPECT_EQ(At(block, kPlot1 + 1004 + 24), 1200);
  EXPECT_EQ(At(block, kPlot1 + 1004 + 44), 6);
  EXPECT_EQ(At(block, kPlot1 + 1052), 1);
  // All plot slots are written; the third slot is unused and begins with -1.
  EXPECT_EQ(At(block, 4 + 2 * kMapPlotBlockSize), -1);  // unused records are written too
  // The map sprite count sits at 25348 and the sprite records start at 25352: z at +8, image name
  // at +12 and animation name at +140.
  EXPECT_EQ(At(block, 25348), 1);
  EXPECT_EQ(At(block, 25352 + 8), 30);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 25352 + 12), "MAP_TREE");
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 25352 + 140), "GAME_CYCLE100");
  // Selected plot, current plot, then the plot order; the third order entry is -1 because only two
  // plots exist.
  EXPECT_EQ(At(block, 59660), 1);
  EXPECT_EQ(At(block, 59664), 0);
  EXPECT_EQ(At(block, 59668), 1);
  EXPECT_EQ(At(block, 59668 + 8), -1);
  // The plots-locked flag, then the job serial 7, then the two names, each in 64 bytes.
  EXPECT_EQ(At(block, 59768), 1);
  EXPECT_EQ(At(block, 59772), 0);
  EXPECT_EQ(At(block, 59776), 7);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 59780), "BACKGROUND02");
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 59844), "SNOW");
}

TEST_F(MapBlockTest, LoadingGivesBackEveryPlotJobAndSprite) {
  BuildMap();
  const std::vector<uint8_t> block = Save();
  ClearMap();
  g_SoundCueCalls.clear();
  Load(block);
  const PlotRecord& plot = g_Plots[1];
  EXPECT_EQ(g_MapMgr.m_nPlots, 2);
  EXPECT_EQ(plot.nMarketHoldOff, 4444u);
  EXPECT_EQ(plot.House.nAge, 123456u);
  EXPECT_EQ(plot.House.nCompoundStage, 2);
  EXPECT_EQ(plot.Job.nDuration, 5000u);
  EXPECT_EQ(plot.Job.nElapsed, 1200u);
  EXPECT_EQ(plot.Job.nDisplaySprite, 77);
  EXPECT_EQ(plot.Logics.nPlot, 1);
  EXPECT_STREQ(g_MapMgr.m_MapSprites[0].szImage, "MAP_TREE");
  EXPECT_EQ(GetSelectedPlot(), &plot);
  // Loading restarts the job sounds; the selected plot's cue comes last, at 100.
  EXPECT_TRUE(Contains(g_SoundCueCalls, "PlayJobSound 1 40"));
  EXPECT_EQ(g_SoundCueCalls.back(), "PlayJobSound 1 100");  // the selected plot's
  // A save right after loading gives back the same bytes.
  EXPECT_EQ(Save(), block);
}

TEST_F(MapBlockTest, AShortOrNullBlockChangesNothing) {
  BuildMap();
  std::vector<uint8_t> block = Save();
  // One byte short is enough for the load to refuse the block.
  block.pop_back();
  ResetMapMgr();
  DefineModel(0, kHouseKindLot);
  AddPlot(600, 200);
  EXPECT_EQ(LoadMapData(block.data(), block.data() + block.size()), nullptr);
  EXPECT_EQ(LoadMapData(nullptr, block.data()), nullptr);
  // A refused block leaves the map that was there before as it was.
  EXPECT_EQ(g_MapMgr.m_nPlots, 1);
  EXPECT_EQ(g_Plots[0].xMap, 600);
  std::vector<uint8_t> small(100);
  // A save is refused when the space is too small or when the pointers are null.
  EXPECT_EQ(SaveMapData(small.data(), small.data() + small.size()), nullptr);
  EXPECT_EQ(SaveMapData(nullptr, nullptr), nullptr);
}

TEST_F(MapBlockTest, OutOfRangeValuesAreHeldToWhatTheGameRunsOn) {
  BuildMap();
  std::vector<uint8_t> block = Save();
  // Each value below is out of range, and the assertions show what the load holds it to.
  Put(block, kPlot1 + 12, 99);       // state
  Put(block, kPlot1 + 48, 5000);     // path point count
  Put(block, kPlot1 + 852 + 8, 7);   // owner
  Put(block, kPlot1 + 852 + 12, 6);  // damage category
  Put(block, kPlot1 + 852 + 36, 9);  // compound stage
  // Plot 0 gets job type 16 and the job's first field 0; the load drops the job, setting type 0
  // and plot -1.
  Put(block, 4 + 1004 + 4, 16);      // plot 0: a job type that does not exist
  Put(block, 4 + 1004, 0);
  Put(block, kPlot1 + 4, INT32_MAX);            // x
  Put(block, kPlot1 + 8, INT32_MIN);            // y
  Put(block, kPlot1 + 52, INT32_MAX);           // the first path point's x
  Put(block, 25352, INT32_MIN);                 // the first map sprite's x
  Put(block, 25348, 900);                       // map sprite count
  Put(block, 59660, 2);                         // selected: past the plot count
  Put(block, 59664, -7);                        // current
  Put(block, 59668 + 4, 24);                    // an order entry
  std::memset(block.data() + 59780, 'A', 128);  // both names without their ends
  Load(block);
  const PlotRecord& plot = g_Plots[1];
  EXPECT_EQ(plot.nState, 0);
  // Path points are capped at kMaxPathPoints, and owner and damage category fall back to 0.
  // Compound stage is held to 3.
  EXPECT_EQ(plot.nPathPoints, kMaxPathPoints);
  // Coordinates stay where the drawing offsets added to them cannot overflow.
  EXPECT_EQ(plot.xMap, kMaxMapCoord);
  EXPECT_EQ(plot.yMap, -kMaxMapCoord);
  EXPECT_EQ(plot.Path[0].x, kMaxMapCoord);
  EXPECT_EQ(g_MapMgr.m_MapSprites[0].x, -kMaxMapCoord);
  EXPECT_EQ(plot.House.nOwner, 0);
  EXPECT_EQ(plot.House.nDamageCategory, 0);
  EXPECT_EQ(plot.House.nCompoundStage, 3);
  EXPECT_EQ(g_Plots[0].Job.nType, 0);
  EXPECT_EQ(g_Plots[0].Job.nPlot, -1);
  EXPECT_EQ(g_MapMgr.m_nMapSprites, kMaxMapSprites);
  // Selected 2 is past the two plots and current is negative; both become -1, as does order entry
  // 24.
  EXPECT_EQ(g_MapMgr.m_nSelectedPlot, -1);
  EXPECT_EQ(g_MapMgr.m_nCurrentPlot, -1);
  EXPECT_EQ(g_MapMgr.m_PlotOrder[0], 1);
  EXPECT_EQ(g_MapMgr.m_PlotOrder[1], -1);
  // Names without a terminator are cut to 63 characters, which leaves room for the end byte.
  EXPECT_EQ(std::strlen(g_MapMgr.m_szDummyMapName), 63u);
  EXPECT_EQ(std::strlen(g_MapMgr.m_szThemeName), 63u);

  // A count past 24 reads 24 records, and a job past type 24 is dropped too.
  block = Save();
  Put(block, 0, 1000);
  Put(block, kPlot1 + 1004 + 4, 25);
  Load(block);
  // A count of 1000 reads only kMaxPlots records. A job type of 25 is dropped like type 16 was.
  EXPECT_EQ(g_MapMgr.m_nPlots, kMaxPlots);
  EXPECT_EQ(g_Plots[1].Job.nType, 0);
  EXPECT_EQ(g_Plots[2].nPlot, -1);  // an unused record stays unused
}

}  // namespace
