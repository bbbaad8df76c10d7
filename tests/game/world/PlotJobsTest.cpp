// Plot jobs: costs, the start and its refusals, the job clock and completion. The scene holds only the plot
// animations, so no truck can go and every job the player starts here counts from its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/UserMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/Sales.h"
#include "game/world/StructureRules.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/world/MapTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace {

constexpr int32_t kHouse = 7;
constexpr int32_t kShop = 30;
constexpr int32_t kPark = 60;
constexpr int32_t kPower = 70;
constexpr int32_t kTree = 50;
// The model numbers the fixture defines. Three more service models, 200, 19 and 202, are defined
// below without names.
constexpr int32_t kBank = 204;

// Each case places plots on the test map, starts a job through the game's calls and finishes it by
// setting its elapsed time. It then reads the player, the plot, the three stats records and the
// scene.
class PlotJobsTest : public kivtest::MapTest {
protected:
  // Job triples are workers, seconds and materials, as the repair case shows: {2, 20, 100} costs 2
  // workers, 20 s and 100 materials.
  void SetUp() override {
    MapTest::SetUp();
    ResetJobWorld();
    HouseData& house = DefineModel(kHouse, kHouseKindHouse);
    const int32_t values[] = {100000, 120000, 140000, 160000};
    std::copy(std::begin(values), std::end(values), house.nValues);
    house.Jobs[kHouseJobRepair] = {2, 20, 100};
    house.Jobs[kHouseJobConstruct] = {2, 10, 200};
    house.Jobs[kHouseJobDemolish] = {1, 15, 40};
    house.Jobs[kHouseJobUpgrade1] = {1, 12, 50};
    house.Jobs[kHouseJobRestore] = {1, 9, 30};
    house.Jobs[kHouseJobPaint] = {1, 5, 10};
    house.Jobs[kHouseJobInspection] = {1, 4, 0};
    // The flip's triple is all zero, yet its cost comes out as 2 workers for 5 s.
    house.Jobs[kHouseJobFlip] = {0, 0, 0};
    HouseData& shop = DefineModel(kShop, kHouseKindShop);
    shop.nProfitBase = 800;
    shop.Jobs[kHouseJobConstruct] = {1, 8, 300};
    shop.Jobs[kHouseJobDemolish] = {1, 5, 60};
    shop.Jobs[kHouseJobUpgrade1] = {1, 6, 70};
    DefineModel(kPark, kHouseKindPark).Jobs[kHouseJobRepair] = {1, 6, 99};
    DefineModel(kPower, kHouseKindPower).Jobs[kHouseJobRepair] = {2, 10, 80};
    HouseData& tree = DefineModel(kTree, kHouseKindTree);
    // A harvest pays either 500 money or 250 materials, depending on the choice passed at the
    // start.
    tree.nHarvestMoney = 500;
    tree.nHarvestMaterials = 250;
    tree.Jobs[kHouseJobHarvest] = {1, 5, 0};
    DefineModel(kBank, kHouseKindService).Jobs[kHouseJobConstruct] = {1, 10, 400};
    DefineModel(0, kHouseKindLot);
    // Services: speeding, salvage, landscaping.
    DefineModel(200, kHouseKindService);
    DefineModel(19, kHouseKindService);
    DefineModel(202, kHouseKindService);
    // A bank interest job lasts this period: 20 s, that is 20000 ms.
    g_FeatureMgr.m_nBankInterestPeriodInSeconds = 20;
    g_Player.m_nMoney = 500000;
    // Four workers: a construction of model 7 takes two and leaves two free.
    g_Player.m_nWorkers = 4;
    g_Player.m_nMaterials = 1000;
    // The scene goes up after the globals are set; the animations that completions launch are
    // counted in it.
    ASSERT_TRUE(m_Scene.Up());
  }
  void TearDown() override {
    // Torn down in reverse order: the scene first, then the globals, then the map.
    m_Scene.Down();
    ResetJobWorld();
    MapTest::TearDown();
  }
  // All three stats records are cleared together, so Stat's check that they agree starts from
  // equal records. Sub-state 2 and a 50 ms frame make each advance of a started job add 50 ms.
  static void ResetJobWorld() {
    g_Player.Reset();
    ClearStats(&g_GameStats);
    ClearStats(&g_LevelStats);
    ClearStats(&g_AwardStats);
    g_FeatureMgr.Clear();
    g_bFastWorkers = false;
    g_nPlaySubState = 2;
    g_FrameDelta = 50;
    g_nCurrentLevel = 10;
  }
  // By default the owner is 1, the player, and the state is 0. The record is cleared first because
  // g_Plots is global.
  static PlotRecord& Place(int32_t nIndex, int32_t nModel, int32_t nOwner = 1, int32_t nState = 0) {
    g_MapMgr.m_nPlots = std::max(g_MapMgr.m_nPlots, nIndex + 1);
    PlotRecord& plot = g_Plots[nIndex];
    ClearPlotRecord(&plot);
    plot.nPlot = nIndex;
    plot.nState = nState;
    EXPECT_TRUE(CreateHouseRecord(&plot.House, nModel, nIndex, nOwner)) << nModel;
    return plot;
  }
  // Word n of a record as it is saved: the counters, the area, the last counters.
  static int32_t Word(const CGameStats& stats, int32_t nWord) {
    uint8_t record[kGameStatsRecordSize];
    WriteStatsRecord(record, &stats);
    return Kiv_GetI32(record + 4 * nWord);
  }
  // Any stat read this way must have gone into all three records equally. The harvest counter,
  // kept in only two of them, is read directly instead.
  static int32_t Stat(int32_t nWord) {
    EXPECT_EQ(Word(g_GameStats, nWord), Word(g_LevelStats, nWord)) << "word " << nWord;
    EXPECT_EQ(Word(g_GameStats, nWord), Word(g_AwardStats, nWord)) << "word " << nWord;
    return Word(g_GameStats, nWord);
  }
  // Runs the job to its end.
  static void Finish(PlotRecord& plot) {
    // The job must already have started, since a job that has not started does not count. Elapsed
    // equal to duration is the first value at which completion succeeds; one millisecond less is
    // refused.
    ASSERT_TRUE(plot.Job.bStarted);
    plot.Job.nElapsed = plot.Job.nDuration;
  }
  // Matches a whole logged line exactly.
  static bool Called(const std::vector<std::string>& calls, const std::string& sLine) {
    return std::find(calls.begin(), calls.end(), sLine) != calls.end();
  }

  // Where the jobs' icons and celebrations show; the trucks are not there, so jobs start at once.
  kivtest::PlotAniScene m_Scene;
};

TEST_F(PlotJobsTest, RepairCostFollowsTheCompoundStageTheSpeedingServiceAndTheTutorial) {
  // Examples from the rows: 100 materials cost 120 at stage 1, and 160 plus a third worker at
  // stage 3. 33 materials cost 45 at stage 2. The speeding service cuts 20 s to 16, and the
  // tutorial town fixes 7 s even with the service.
  struct Row {
    int32_t nMaterials, nStage;
    bool bService, bTutorial;
    int32_t nWantWorkers, nWantSeconds, nWantMaterials;
  } rows[] = {
      {100, 0, false, false, 2, 20, 100}, {100, 1, false, false, 2, 20, 120}, {100, 3, false, false, 3, 20, 160},
      {100, 3, true, false, 3, 16, 160},  {33, 2, false, false, 2, 20, 45},   {33, 0, false, false, 2, 20, 33},
      {100, 2, true, true, 2, 7, 140},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.nMaterials << " stage " << row.nStage << " service " << row.bService
                                    << " tutorial " << row.bTutorial);
    // The repair triple is set on each row, overwriting the value from SetUp.
    g_HouseData[kHouse].Jobs[kHouseJobRepair] = {2, 20, row.nMaterials};
    // The partnerships are emptied first so that a service from an earlier row does not carry
    // over.
    SetOwnedPartnerships({});
    if (row.bService)
      AddOwnedPartnership(200);
    g_nCurrentTown = row.bTutorial ? 1 : 2;
    PlotRecord& plot = Place(0, kHouse);
    plot.House.nCompoundStage = row.nStage;
    PlotJobCost cost;
    ASSERT_TRUE(GetRepairJobCost(&plot, &cost));
    EXPECT_EQ(cost.nWorkers, row.nWantWorkers);
    EXPECT_EQ(cost.nSeconds, row.nWantSeconds);
    EXPECT_EQ(cost.nMaterials, row.nWantMaterials);
  }
}

TEST_F(PlotJobsTest, CostsAnswerOnlyForTheKindsThatFit) {
  PlotRecord& house = Place(0, kHouse);
  PlotRecord& lot = Place(1, 0);
  PlotRecord& shop = Place(2, kShop);
  PlotRecord& tree = Place(3, kTree);
  // Repair answers for the house but not the shop. Construction answers only on a lot and only for
  // a model with house data. Demolition answers only on a structure, and harvest only on a tree.
  PlotJobCost cost;
  EXPECT_TRUE(GetRepairJobCost(&house, &cost));
  EXPECT_FALSE(GetRepairJobCost(&shop, &cost));
  EXPECT_TRUE(GetConstructJobCost(&lot, kShop, &cost));
  EXPECT_FALSE(GetConstructJobCost(&house, kShop, &cost));
  EXPECT_FALSE(GetConstructJobCost(&lot, 123, &cost)) << "a model without house data";
  EXPECT_FALSE(GetDemolishJobCost(&lot, &cost));
  EXPECT_TRUE(GetDemolishJobCost(&shop, &cost));
  // Staffing a shop costs one worker for three seconds.
  EXPECT_TRUE(GetStaffShopJobCost(&shop, &cost));
  EXPECT_EQ(cost.nWorkers, 1);
  EXPECT_EQ(cost.nSeconds, 3);
  EXPECT_TRUE(GetHarvestJobCost(&tree, &cost));
  EXPECT_FALSE(GetHarvestJobCost(&house, &cost));
  // The flip's empty triple means 2 workers for 5 s, and the price is the house's value.
  EXPECT_TRUE(GetFlipJobCost(&house, &cost));
  EXPECT_EQ(cost.nWorkers, 2);
  EXPECT_EQ(cost.nSeconds, 5);
  EXPECT_EQ(cost.nValue, GetHouseValue(&house.House, 0));
  // The services a job needs are answered, not refused.
  EXPECT_TRUE(GetInspectionJobCost(&house, &cost));
  EXPECT_FALSE(cost.bServiceOwned);
  // Owning service 200 turns on the service flag in the inspection's cost.
  AddOwnedPartnership(200);
  EXPECT_TRUE(GetInspectionJobCost(&house, &cost));
  EXPECT_TRUE(cost.bServiceOwned);
}

TEST_F(PlotJobsTest, TheTutorialFixesJobLengthsAndTheFastFlagHalvesThem) {
  // Town 1 is the tutorial town.
  g_nCurrentTown = 1;
  PlotRecord& house = Place(0, kHouse);
  PlotRecord& lot = Place(1, 0);
  // Marked rundown so that a restore cost is answered.
  house.House.bRundown = true;
  PlotJobCost cost;
  // In the tutorial, construction (10 s), demolition (15 s) and restore (9 s) all take 7 s, and
  // the upgrade's 12 s becomes 6. Paint keeps its 5 s.
  ASSERT_TRUE(GetConstructJobCost(&lot, kHouse, &cost));
  EXPECT_EQ(cost.nSeconds, 7);
  ASSERT_TRUE(GetDemolishJobCost(&house, &cost));
  EXPECT_EQ(cost.nSeconds, 7);
  ASSERT_TRUE(GetRestoreJobCost(&house, &cost));
  EXPECT_EQ(cost.nSeconds, 7);
  ASSERT_TRUE(GetUpgradeJobCost(&house, 0, &cost));
  EXPECT_EQ(cost.nSeconds, 6);
  ASSERT_TRUE(GetPaintJobCost(&house, &cost));
  EXPECT_EQ(cost.nSeconds, 5) << "other jobs keep their time";

  // The fast flag halves the length in milliseconds. The tutorial's 7 s construction lasts 3500
  // ms, and back in town 2 the 15 s demolition lasts 7500 ms.
  g_bFastWorkers = true;
  ASSERT_TRUE(StartConstructJob(&lot, kHouse));
  EXPECT_EQ(lot.Job.nDuration, 3500u);
  EXPECT_TRUE(lot.Job.bFast);
  g_nCurrentTown = 2;
  g_HouseData[kHouse].Jobs[kHouseJobDemolish] = {1, 15, 40};
  ASSERT_TRUE(StartDemolishJob(&house));
  EXPECT_EQ(house.Job.nDuration, 7500u);
}

TEST_F(PlotJobsTest, StartPlotJobRefusesWhatCouldNeverComplete) {
  // Types 0, −1, 16 and 25 are refused, as is plot −1; types 1, 13, 18 and 24 start. A refused
  // start leaves the type at 0.
  struct Row {
    int32_t nType, nPlot;
    bool bWant;
  } rows[] = {{0, 0, false}, {-1, 0, false}, {16, 0, false}, {25, 0, false}, {1, -1, false},
              {1, 0, true},  {13, 0, true},  {18, 0, true},  {24, 3, true}};
  for (const Row& row : rows) {
    PlotJob job;
    EXPECT_EQ(StartPlotJob(&job, row.nType, row.nPlot, 0, 1000, 1, false), row.bWant) << row.nType;
    EXPECT_EQ(job.nType, row.bWant ? row.nType : 0);
  }
  // The fast argument halves 7001 ms to 3500, dropping the remainder, and each start takes the
  // next serial.
  PlotJob first;
  PlotJob second;
  ASSERT_TRUE(StartPlotJob(&first, 1, 0, 0, 7001, 2, true));
  ASSERT_TRUE(StartPlotJob(&second, 1, 0, 0, 7001, 2, false));
  EXPECT_EQ(first.nDuration, 3500u);
  EXPECT_EQ(second.nDuration, 7001u);
  EXPECT_EQ(second.nSerial, first.nSerial + 1);
}

TEST_F(PlotJobsTest, AJobCountsOnlyOnceStartedAndWhileTheLevelLetsItRun) {
  PlotJob job;
  ASSERT_TRUE(StartPlotJob(&job, 1, 0, 0, 1000, 1, false));
  // A job that has not started does not count and does not report done.
  EXPECT_FALSE(AdvancePlotJob(&job));
  EXPECT_EQ(job.nElapsed, 0u) << "the workers have not arrived";

  job.bStarted = true;
  // Sub-states 1, 3 and 4 hold the clock, sub-state 2 adds one 50 ms frame, and sub-state 5 adds
  // 450 ms.
  struct Row {
    int32_t nSubState;
    uint32_t nWantElapsed;
  } rows[] = {{1, 0}, {3, 0}, {4, 0}, {2, 50}, {5, 450}};
  for (const Row& row : rows) {
    job.nElapsed = 0;
    g_nPlaySubState = row.nSubState;
    AdvancePlotJob(&job);
    EXPECT_EQ(job.nElapsed, row.nWantElapsed) << "sub-state " << row.nSubState;
  }
  g_nPlaySubState = 2;
  // 960 + 50 = 1010 passes the 1000 ms duration, so this advance reports done; later advances keep
  // 1010.
  job.nElapsed = 960;
  EXPECT_TRUE(AdvancePlotJob(&job));
  EXPECT_EQ(job.nElapsed, 1010u);
  EXPECT_TRUE(AdvancePlotJob(&job));
  EXPECT_EQ(job.nElapsed, 1010u) << "a finished job stops counting";
}

TEST_F(PlotJobsTest, SpaceInCheatModeRunsJobsEightFramesAtOnce) {
  // The space key stays held for the whole case.
  kivtest::HeldSpaceKey space;
  ASSERT_TRUE(space.IsHeld());
  // Without cheat mode, space changes nothing. With it, a frame in sub-state 2 adds 8 × 50 = 400
  // ms, and sub-state 5 adds 800.
  struct Row {
    bool bCheat;
    int32_t nSubState;
    uint32_t nWant;
  } rows[] = {{false, 2, 50}, {true, 2, 400}, {true, 5, 800}};
  for (const Row& row : rows) {
    g_bCheatMode = row.bCheat;
    g_nPlaySubState = row.nSubState;
    PlotJob job;
    ASSERT_TRUE(StartPlotJob(&job, 1, 0, 0, 10000, 1, false));
    job.bStarted = true;
    AdvancePlotJob(&job);
    EXPECT_EQ(job.nElapsed, row.nWant) << "cheat " << row.bCheat << ", sub-state " << row.nSubState;
  }
}

TEST_F(PlotJobsTest, ProgressIsRoundedWithoutOverflow) {
  // Rounded half up: 5/1000 gives 1, 4/1000 gives 0 and 995/1000 gives 100. Elapsed past the end,
  // and a zero duration, both give 100. 3000000000 × 100 does not fit in 32 bits, yet the result
  // is 75.
  struct Row {
    uint32_t nElapsed, nDuration;
    int32_t nWant;
  } rows[] = {{0, 1000, 0},      {5, 1000, 1}, {4, 1000, 0}, {995, 1000, 100}, {1000, 1000, 100},
              {2000, 1000, 100}, {0, 0, 100},  {1, 3, 33},   {2, 3, 67},       {3000000000u, 4000000000u, 75}};
  for (const Row& row : rows) {
    PlotJob job;
    job.nElapsed = row.nElapsed;
    job.nDuration = row.nDuration;
    EXPECT_EQ(GetJobProgressPercent(&job), row.nWant) << row.nElapsed << "/" << row.nDuration;
  }
}

TEST_F(PlotJobsTest, TheCommonStartPaysAndPutsThePlotToWork) {
  PlotRecord& lot = Place(0, 0);
  // The time in state is set beforehand so the start can be seen resetting it.
  lot.nTimeInState = 1234;
  // The start takes the map's current serial.
  const int32_t nSerial = g_MapMgr.m_nJobSerial;
  ASSERT_TRUE(StartConstructJob(&lot, kHouse));
  EXPECT_EQ(lot.Job.nType, kJobConstruct);
  EXPECT_EQ(lot.Job.nPlot, 0);
  EXPECT_EQ(lot.Job.nData, kHouse);
  EXPECT_EQ(lot.Job.nWorkers, 2);
  EXPECT_EQ(lot.Job.nDuration, 10000u);
  EXPECT_EQ(lot.Job.nSerial, nSerial);
  EXPECT_FALSE(lot.Job.bFast);
  EXPECT_TRUE(lot.Job.bStarted) << "no truck can go without a scene";
  // The plot moves to state 6, and its time in state restarts from 0.
  EXPECT_EQ(lot.nState, 6);
  EXPECT_EQ(lot.nTimeInState, 0u);
  // 1000 − 200 materials, counted in all three records. Two of the four workers are taken, and the
  // bar is asked to reopen.
  EXPECT_EQ(g_Player.m_nMaterials, 800);
  EXPECT_EQ(Stat(kStatMaterialsSpent), 200);
  EXPECT_EQ(g_Player.GetFreeWorkers(), 2);
  EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested);
  EXPECT_TRUE(Called(g_SoundCueCalls, "PlayNamedSound GAME_HOUSE_JOBSTART"));
}

TEST_F(PlotJobsTest, NumbersFromTheTableStayInRange) {
  // A job longer than the record can count lasts as long as it can, instead of wrapping round.
  g_HouseData[kHouse].Jobs[kHouseJobConstruct] = {1, 5000000, 0};
  PlotRecord& lot = Place(0, 0);
  ASSERT_TRUE(StartConstructJob(&lot, kHouse));
  EXPECT_EQ(lot.Job.nDuration, UINT32_MAX);

  // Three times a huge salvage neither overflows nor passes the cap.
  g_HouseData[kHouse].Jobs[kHouseJobDemolish] = {1, 5, 2000000000};
  // A model-19 plot on the map gives the salvage service that triples the demolition's 2000000000
  // materials.
  Place(1, 19);
  PlotRecord& house = Place(2, kHouse);
  ASSERT_TRUE(StartDemolishJob(&house));
  Finish(house);
  ASSERT_TRUE(CompletePlotJob(&house));
  EXPECT_EQ(g_Player.m_nMaterials, kMaxMaterials);
}

TEST_F(PlotJobsTest, AFailedStartChangesNothing) {
  // The refusals: a lot owned by someone else, a job already running, one worker where two are
  // needed, 199 of the 200 materials needed, and a model without house data.
  struct Row {
    const char* pszWhat;
    int32_t nOwner, nWorkers, nMaterials, nModel;
    bool bBusy;
  } rows[] = {
      {"not the player's", 0, 4, 1000, kHouse, false}, {"a job runs", 1, 4, 1000, kHouse, true},
      {"one worker short", 1, 1, 1000, kHouse, false}, {"materials short", 1, 4, 199, kHouse, false},
      {"no house data", 1, 4, 1000, 123, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszWhat);
    PlotRecord& lot = Place(0, 0, row.nOwner);
    if (row.bBusy) {
      // A paint job already holds the plot.
      ASSERT_TRUE(StartPlotJob(&lot.Job, kJobPaint, 0, 0, 1000, 0, false));
    }
    g_Player.m_nWorkers = row.nWorkers;
    g_Player.m_nMaterials = row.nMaterials;
    // A copy of the plot, the serial, and a cleared reopen request are kept so the checks
    // afterwards can show nothing moved.
    const PlotRecord before = lot;
    const int32_t nSerial = g_MapMgr.m_nJobSerial;
    g_Bar.m_Holder.bReopenRequested = false;
    EXPECT_FALSE(CanStartConstructJob(&lot, row.nModel));
    EXPECT_FALSE(StartConstructJob(&lot, row.nModel));
    EXPECT_EQ(lot.Job.nType, before.Job.nType);
    EXPECT_EQ(lot.nState, before.nState);
    EXPECT_EQ(g_Player.m_nMaterials, row.nMaterials);
    EXPECT_EQ(g_MapMgr.m_nJobSerial, nSerial);
    EXPECT_FALSE(g_Bar.m_Holder.bReopenRequested);
  }
}

TEST_F(PlotJobsTest, EachJobAsksForItsOwnState) {
  PlotRecord& house = Place(0, kHouse);
  PlotRecord& shop = Place(1, kShop);
  PlotRecord& park = Place(2, kPark);
  // The power plant belongs to owner 0, not the player.
  PlotRecord& power = Place(3, kPower, 0);
  EXPECT_FALSE(CanStartRepairJob(&house)) << "no damage";
  // Damage category 2 makes a repair possible, and damage flag 2 blocks it again.
  house.House.nDamageCategory = 2;
  EXPECT_TRUE(CanStartRepairJob(&house));
  house.House.nDamageFlag = 2;
  EXPECT_FALSE(CanStartRepairJob(&house));
  house.House.nDamageFlag = 0;

  EXPECT_TRUE(CanStartUpgradeJob(&house));
  house.nState = 1;
  EXPECT_FALSE(CanStartUpgradeJob(&house)) << "damaged";
  house.nState = 0;
  // Three upgrades fill the house.
  for (int i = 0; i < 3; ++i)
    AddHouseUpgrade(&house.House);
  EXPECT_FALSE(CanStartUpgradeJob(&house)) << "fully upgraded";

  EXPECT_FALSE(CanStartCleanParkJob(&park));
  // The park's and the shop's jobs each wait for one state, 14 and 13 respectively. The restore
  // needs state 18 and a rundown house.
  park.nState = 14;
  EXPECT_TRUE(CanStartCleanParkJob(&park));
  EXPECT_FALSE(CanStartStaffShopJob(&shop));
  shop.nState = 13;
  EXPECT_TRUE(CanStartStaffShopJob(&shop));
  EXPECT_FALSE(CanStartRestoreJob(&house));
  house.nState = 18;
  house.House.bRundown = true;
  EXPECT_TRUE(CanStartRestoreJob(&house));

  // The power plant is repaired whoever owns it, and its trucks never hurry.
  EXPECT_FALSE(CanStartPowerRepairJob(&power));
  power.nState = 27;
  // Fast workers are on, yet the power repair keeps its full 10 s and is not marked fast. The
  // plant moves from state 27 to 28.
  g_bFastWorkers = true;
  ASSERT_TRUE(StartPowerRepairJob(&power));
  EXPECT_FALSE(power.Job.bFast);
  EXPECT_EQ(power.Job.nDuration, 10000u);
  EXPECT_EQ(power.nState, 28);

  EXPECT_FALSE(CanStartLandscapeJob(&house)) << "no landscaping service";
  // Both service 202 and a landscape triple for model 7 are set before the check passes.
  AddOwnedPartnership(202);
  g_HouseData[kHouse].Jobs[kHouseJobLandscape] = {1, 5, 10};
  house.nState = 0;
  EXPECT_TRUE(CanStartLandscapeJob(&house));
}

TEST_F(PlotJobsTest, AnUpgradeStartClearsTheInspectionAndTheAppraisal) {
  PlotRecord& house = Place(0, kHouse);
  house.House.bInspected = true;
  house.House.bAppraised = true;
  // Starting an upgrade clears both marks and moves the house to state 4.
  ASSERT_TRUE(StartUpgradeJob(&house));
  EXPECT_FALSE(house.House.bInspected);
  EXPECT_FALSE(house.House.bAppraised);
  EXPECT_EQ(house.nState, 4);
}

TEST_F(PlotJobsTest, DemolishingABusyShopIsOfferedButStartsOnlyOnceTheMenuClearsTheJob) {
  PlotRecord& shop = Place(0, kShop);
  // The serving job holds the shop: demolition is offered, but its start is refused until the job
  // is cleared.
  ASSERT_TRUE(StartShopServingJob(&shop));
  EXPECT_TRUE(CanStartDemolishJob(&shop));
  EXPECT_FALSE(StartDemolishJob(&shop));
  ClearPlotJob(&shop);
  EXPECT_TRUE(StartDemolishJob(&shop));
}

TEST_F(PlotJobsTest, BackgroundJobsStartAtOnceAndAreNeverHalved) {
  g_bFastWorkers = true;
  PlotRecord& shop = Place(0, kShop);
  PlotRecord& bank = Place(1, kBank);
  PlotRecord& house = Place(2, kHouse);
  PlotRecord& market = Place(3, kShop, 0);
  // Background jobs start at once, are never halved and take no workers. The serving lasts 30 s,
  // the bank's interest lasts the feature's 20 s, and all four workers stay free.
  ASSERT_TRUE(StartShopServingJob(&shop));
  EXPECT_TRUE(shop.Job.bStarted);
  EXPECT_FALSE(shop.Job.bFast);
  EXPECT_EQ(shop.Job.nDuration, 30000u);
  ASSERT_TRUE(StartBankInterestJob(&bank));
  EXPECT_EQ(bank.Job.nDuration, 20000u);
  EXPECT_TRUE(IsPlotJobBackground(&bank));
  // A bank interest job needs a bank. A serving job needs a shop owned by the player with no job
  // already running.
  EXPECT_FALSE(StartBankInterestJob(&house));
  EXPECT_FALSE(StartShopServingJob(&market));
  EXPECT_FALSE(StartShopServingJob(&shop)) << "a job runs";
  EXPECT_EQ(g_Player.GetFreeWorkers(), 4);
}

TEST_F(PlotJobsTest, CompletionAppliesTheJobAndReturnsThePlotToNormal) {
  PlotRecord& house = Place(0, kHouse);
  house.House.nDamageCategory = 3;
  house.House.nCompoundStage = 3;
  // A repair of a house with damage category 3 at compound stage 3.
  ASSERT_TRUE(StartRepairJob(&house));
  EXPECT_FALSE(CompletePlotJob(&house)) << "not done";
  house.Job.nElapsed = house.Job.nDuration - 1;
  EXPECT_FALSE(CompletePlotJob(&house));
  Finish(house);
  // Completion clears the damage and the stage, returns the plot to state 0 and empties the job to
  // plot −1. It also counts word 5, frees the workers, stops the job sound, rings the doorbell and
  // leaves one dust sprite.
  ASSERT_TRUE(CompletePlotJob(&house));
  EXPECT_EQ(house.House.nDamageCategory, 0);
  EXPECT_EQ(house.House.nCompoundStage, 0);
  EXPECT_EQ(house.nState, 0);
  EXPECT_EQ(house.Job.nType, 0);
  EXPECT_EQ(house.Job.nPlot, -1);
  EXPECT_EQ(Stat(5), 1);
  EXPECT_EQ(g_Player.GetFreeWorkers(), 4);
  EXPECT_TRUE(Called(g_SoundCueCalls, "StopJobSoundIfUnused 1"));
  EXPECT_TRUE(Called(g_SoundCueCalls, "PlayNamedSound GAME_HOUSE_DOORBELL"));
  EXPECT_EQ(m_Scene.Count(&AniAlphaForwardCustomLogic), 1) << "the dust of the finished job";
}

TEST_F(PlotJobsTest, AJobOfUnknownTypeStaysOnItsPlot) {
  // Placed in state 2. Each unknown type is refused at completion and left on the plot, with the
  // state unchanged.
  PlotRecord& house = Place(0, kHouse, 1, 2);
  for (int32_t nType : {16, 25, -3}) {
    house.Job = PlotJob{};
    house.Job.nPlot = 0;
    house.Job.nType = nType;
    house.Job.bStarted = true;
    EXPECT_FALSE(CompletePlotJob(&house)) << nType;
    EXPECT_EQ(house.Job.nType, nType);
    EXPECT_EQ(house.nState, 2);
  }
}

TEST_F(PlotJobsTest, ADemolitionGivesMaterialsBackThreeTimesWithTheSalvageService) {
  // Model 19 has no partnership: the store's first flag does not stand for it.
  AddOwnedPartnership(19);
  for (bool bSalvage : {false, true}) {
    SCOPED_TRACE(bSalvage);
    // On the second pass, a plot of model 19 on the map gives the salvage service.
    if (bSalvage)
      Place(1, 19);
    g_Player.m_nMaterials = 1000;
    PlotRecord& house = Place(0, kHouse);
    ASSERT_TRUE(StartDemolishJob(&house));
    Finish(house);
    ASSERT_TRUE(CompletePlotJob(&house));
    // The player ends 40 materials up without the service and 120 up with it: 1040 against 1120.
    // The plot becomes a lot and keeps its owner and index.
    EXPECT_EQ(g_Player.m_nMaterials, bSalvage ? 1120 : 1040);
    EXPECT_EQ(house.House.nModel, 0);
    EXPECT_EQ(house.House.nOwner, 1);
    EXPECT_EQ(house.House.nPlot, 0);
  }
}

TEST_F(PlotJobsTest, AHarvestForMoneyAddsAndCountsOnlyWhatFitsUnderTheCap) {
  PlotRecord& tree = Place(0, kTree);
  // 99999900 + 500 would pass the 99999999 cap, so only 99 is added and only 99 is counted as
  // earned. The tree becomes a lot.
  g_Player.m_nMoney = 99999900;
  ASSERT_TRUE(StartHarvestJob(&tree, 0));
  Finish(tree);
  ASSERT_TRUE(CompletePlotJob(&tree));
  EXPECT_EQ(g_Player.m_nMoney, 99999999);
  EXPECT_EQ(Stat(kStatMoneyEarned), 99);
  EXPECT_EQ(tree.House.nModel, 0);
  // Read directly because Stat requires all three records to agree.
  EXPECT_EQ(g_GameStats.m_anCounters[27], 1);
  EXPECT_EQ(g_LevelStats.m_anCounters[27], 1);
  EXPECT_EQ(g_AwardStats.m_anCounters[27], 0) << "harvests count in the game and level records only";
  EXPECT_EQ(m_Scene.Count(&PlotHarvestLogic), 15);

  PlotRecord& other = Place(1, kTree);
  // Choice 1 harvests for materials: 1000 + 250.
  ASSERT_TRUE(StartHarvestJob(&other, 1));
  Finish(other);
  ASSERT_TRUE(CompletePlotJob(&other));
  EXPECT_EQ(g_Player.m_nMaterials, 1250);
}

TEST_F(PlotJobsTest, AConstructedShopStartsServingAndEachServingRestarts) {
  // The probe records the commands the bar receives.
  kivtest::BarProbe bar;
  PlotRecord& lot = Place(0, 0);
  // The lot is the selected plot, so finishing it reopens its menu.
  g_MapMgr.m_nSelectedPlot = 0;
  ASSERT_TRUE(StartConstructJob(&lot, kShop));
  Finish(lot);
  ASSERT_TRUE(CompletePlotJob(&lot));
  EXPECT_EQ(lot.House.nModel, kShop);
  // Word 3 and word 35 + model count the construction, and the shop starts serving straight away.
  EXPECT_EQ(Stat(3), 1);
  EXPECT_EQ(Stat(35 + kShop), 1);
  EXPECT_EQ(g_CurrentUser.FirstTimeFlags[kShop], 1);
  EXPECT_EQ(lot.Job.nType, kJobShopServing);
  EXPECT_TRUE(lot.Job.bStarted);
  const auto commands = bar.TakeCommands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), std::pair<uintptr_t, intptr_t>{43142, 27}), commands.end())
      << "the selected plot's menu reopens";

  const int32_t nMoney = g_Player.m_nMoney;
  // Finishing the serving pays the shop's income, shows the rent icon and starts the serving again
  // from 0.
  Finish(lot);
  ASSERT_TRUE(CompletePlotJob(&lot));
  EXPECT_EQ(g_Player.m_nMoney, nMoney + GetShopIncome(kShop));
  EXPECT_EQ(lot.Job.nType, kJobShopServing);
  EXPECT_EQ(lot.Job.nElapsed, 0u);
  EXPECT_EQ(m_Scene.Count(&PlotCollectRentAniLogic), 1);
}

TEST_F(PlotJobsTest, StaffingAShopCostsAWorkerForGoodAndResumesTheServing) {
  PlotRecord& shop = Place(0, kShop, 1, 13);
  // A saved 12000 ms of serving, which staffing resumes.
  shop.House.nSavedJobTime = 12000;
  ASSERT_TRUE(StartStaffShopJob(&shop));
  // Staffing moves the shop to state 16. Completion takes one worker for good (4 to 3), returns
  // the shop to state 0, restarts the serving at the saved time and clears the saved time.
  EXPECT_EQ(shop.nState, 16);
  Finish(shop);
  ASSERT_TRUE(CompletePlotJob(&shop));
  EXPECT_EQ(g_Player.m_nWorkers, 3);
  EXPECT_EQ(shop.nState, 0);
  EXPECT_EQ(shop.Job.nType, kJobShopServing);
  EXPECT_EQ(shop.Job.nElapsed, 12000u);
  EXPECT_EQ(shop.House.nSavedJobTime, 0u);
  EXPECT_EQ(Stat(15), 1);
}

TEST_F(PlotJobsTest, ABackgroundJobLeavesItsPlotInItsState) {
  // A listed shop in state 3 runs its serving. Completion leaves both its state and its time in
  // state untouched.
  PlotRecord& shop = Place(0, kShop, 1, 3);
  shop.nTimeInState = 5000;
  ASSERT_TRUE(StartShopServingJob(&shop));
  Finish(shop);
  ASSERT_TRUE(CompletePlotJob(&shop));
  EXPECT_EQ(shop.nState, 3) << "a listed shop stays on the market";
  EXPECT_EQ(shop.nTimeInState, 5000u);
}

TEST_F(PlotJobsTest, AFlipBuysPaysUpgradesAndSellsBack) {
  // A listed house owned by someone else.
  PlotRecord& house = Place(0, kHouse, 0, 3);
  const int32_t nValue = GetHouseValue(&house.House, 0);
  const int32_t nTop = GetHouseTopValue(&house.House);
  // One short of the value: the flip is refused and the house stays with owner 0.
  g_Player.m_nMoney = nValue - 1;
  EXPECT_FALSE(CanFlipHouse(&house));
  EXPECT_FALSE(StartFlipHouseJob(&house));
  EXPECT_EQ(house.House.nOwner, 0);

  g_Player.m_nMoney = nValue;
  // With exactly the value, the player pays all of it and owns the house, and the job carries the
  // top value as its data. The flip lasts 5000 ms and shows the sold icon.
  ASSERT_TRUE(StartFlipHouseJob(&house));
  EXPECT_EQ(g_Player.m_nMoney, 0);
  EXPECT_EQ(house.House.nOwner, 1);
  EXPECT_EQ(house.nState, 34);
  EXPECT_EQ(house.Job.nData, nTop);
  EXPECT_EQ(house.Job.nDuration, 5000u);
  EXPECT_EQ(m_Scene.Count(&PlotSoldAniLogic), 1);

  Finish(house);
  // Completion fills all three upgrades, pays the top value, hands the house back to owner 0 and
  // counts word 31. No upgrade is left to start.
  ASSERT_TRUE(CompletePlotJob(&house));
  EXPECT_EQ(CountHouseUpgrades(&house.House), 3);
  EXPECT_EQ(g_Player.m_nMoney, nTop);
  EXPECT_EQ(house.House.nOwner, 0);
  EXPECT_EQ(house.nState, 0);
  EXPECT_EQ(Stat(31), 1);
  EXPECT_FALSE(CanStartUpgradeJob(&house));
}

TEST_F(PlotJobsTest, AnUpgradeFillsTheNextSlotAndMarksTheItemForTheUser) {
  // The level's bedroom table maps entry 1 to model 7 before a model 1 house is placed.
  g_LevelMgr.m_BedroomModels[1] = kHouse;
  PlotRecord& house = Place(0, 1);
  ASSERT_TRUE(StartUpgradeJob(&house));
  Finish(house);
  // The upgrade fills one slot and counts word 6. It marks its upgrade id done for the user and
  // launches the 20 stars and the glow.
  ASSERT_TRUE(CompletePlotJob(&house));
  EXPECT_EQ(CountHouseUpgrades(&house.House), 1);
  EXPECT_EQ(Stat(6), 1);
  EXPECT_EQ(g_CurrentUser.JobDoneFlags[GetLastUpgradeId(&house.House)], 1);
  EXPECT_EQ(m_Scene.Count(&PlotStarLogic), 20);
  EXPECT_EQ(m_Scene.Count(&PlotGlowLogic), 1);
}

TEST_F(PlotJobsTest, ABankPaysItsInterestAndStartsAgain) {
  g_FeatureMgr.m_nBankInterestRate = 5;
  PlotRecord& bank = Place(0, kBank);
  ASSERT_TRUE(StartBankInterestJob(&bank));
  Finish(bank);
  // Read before completion so the payment can be compared against the money just before it.
  const int32_t nInterest = GetBankInterest(false);
  ASSERT_GT(nInterest, 0);
  const int32_t nMoney = g_Player.m_nMoney;
  // The bank is paid and starts its next interest job at once.
  ASSERT_TRUE(CompletePlotJob(&bank));
  EXPECT_EQ(g_Player.m_nMoney, nMoney + nInterest);
  EXPECT_EQ(bank.Job.nType, kJobBankInterest);
  EXPECT_TRUE(bank.Job.bStarted);
}

}  // namespace
