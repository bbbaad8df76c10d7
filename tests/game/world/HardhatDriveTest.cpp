// The workers' trucks on the program's scene over the recording device: how many leave and when, the road
// they take, the job starting when the first one arrives, and the safe starts when no truck can go.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Src/core/KivFuncPointList.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "game/base/GameFrame.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/play/LogicRegistry.h"
#include "game/world/GenericLogics.h"
#include "game/world/HardhatDrive.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotJobs.h"
#include "game/world/SoundCues.h"
#include "game/world/StructureRules.h"
#include "tests/runtime/WapTestScene.h"

namespace {

// Serves as the model ID, the bedroom count and the index into g_HouseData, so
// StartConstructJob(&plot, kHouse) reads the entry SetUp fills.
constexpr int32_t kHouse = 7;
// Each Frame moves the game clock and the scene's frame time by this much, so every time the tests
// compare is a multiple of 50, for example 1300 after 26 frames.
constexpr uint32_t kFrameMs = 50;

// One departure read back from a truck's logic: m_uDelay before it leaves, and whether m_nWorkA[2]
// is nonzero, which the tests expect of the earliest truck only.
struct Truck {
  uint32_t nDelay;
  bool bFirst;
};

class HardhatDriveTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    ResetWorld();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    // The derived fixture turns this off so trucks cannot get their logic.
    if (RegistersLogics()) {
      ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    }
    HouseData& house = g_HouseData[kHouse];
    house = HouseData{};
    house.nModelID = kHouse;
    house.nBedrooms = kHouse;
    house.nKind = kHouseKindHouse;
    house.nValues[0] = 100000;
    // The arrival test expects two trucks and materials going from 1000 to 800 when this model is
    // built.
    house.Jobs[kHouseJobConstruct] = {2, 10, 200};
    // Model 0 is what Place builds by default, so it needs an entry of its own with a nonzero
    // value.
    g_HouseData[0] = HouseData{};
    g_HouseData[0].nValues[0] = 1;
    g_Player.m_nWorkers = 20;
    g_Player.m_nMaterials = 1000;
  }
  void TearDown() override {
    g_Wap.Term();
    ResetWorld();
    SceneRecordTest::TearDown();
  }
  virtual bool RegistersLogics() const { return true; }
  // Used by both SetUp and TearDown, so every test starts and leaves the globals the same; the cue
  // log is cleared because the tests count lines in it.
  static void ResetWorld() {
    ResetMapMgr();
    HD_Clear();
    g_Player.Reset();
    g_Track = 1;
    g_nCurrentTown = 2;
    g_nPlaySubState = 2;
    g_bFastWorkers = false;
    g_GameTime = 0;
    g_FrameDelta = static_cast<int32_t>(kFrameMs);
    ResetBar();
    g_SoundCueCalls.clear();
  }
  // A player's plot at (x, y) with the road (x - 350, y + 60) -> (x, y + 60).
  static PlotRecord& Place(int32_t nIndex, int32_t x, int32_t y, int32_t nModel = 0) {
    // The plot count only grows, so plots placed by earlier rows stay on the map.
    g_MapMgr.m_nPlots = std::max(g_MapMgr.m_nPlots, nIndex + 1);
    PlotRecord& plot = g_Plots[nIndex];
    ClearPlotRecord(&plot);
    plot.nPlot = nIndex;
    plot.xMap = x;
    plot.yMap = y;
    EXPECT_TRUE(CreateHouseRecord(&plot.House, nModel, nIndex, 1));
    // 350 px of road at the normal 0.35 px/ms takes 1000 ms, which is the driving time the arrival
    // test relies on.
    plot.Path[0] = {x - 350, y + 60};
    plot.Path[1] = {x, y + 60};
    plot.nPathPoints = 2;
    return plot;
  }
  // A job of a type for n workers, without going through a Start.
  static void GiveJob(PlotRecord& plot, int32_t nType, int32_t nWorkers) {
    // Sets the job directly so the truck count comes only from nWorkers; the ASSERT inside this
    // helper ends only the helper, not the test.
    ASSERT_TRUE(StartPlotJob(&plot.Job, nType, plot.nPlot, 0, 10000, nWorkers, false));
  }
  // One game frame: the game clock and the scene's frame time move together.
  static void Frame() {
    g_GameTime += kFrameMs;
    g_WapFrameDelta = kFrameMs;
    g_Wap.m_pDynamicMgr->Update(false);
  }
  // The trucks (not their trails and borders, which share their kind).
  static std::vector<CDynamic*> Trucks() {
    // A truck is told apart from its trails and borders by its logic callback; sprites flagged for
    // deletion are skipped because they stay in the list until the scene removes them.
    std::vector<CDynamic*> trucks;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->GetId() == kHardhatDriveKind && !p->HasWapFlags(kDynFlagDelete) && p->m_pLogic != nullptr &&
          p->m_pLogic->m_pCallback == &PlotHardhatDriveLogic)
        trucks.push_back(p);
    return trucks;
  }
  // One frame, adding the serials of the dust splashes on the map to the set.
  static void FrameSeeingSplashes(std::set<uint32_t>& splashes) {
    Frame();
    // Splashes are kept by serial in a set, so one that lasts several frames counts once.
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->GetId() == kPlotAniKind && p->m_pLogic != nullptr &&
          p->m_pLogic->m_pCallback == &AniAlphaForwardCustomLogic)
        splashes.insert(p->GetSerial());
  }
  static std::vector<Truck> Departures() {
    std::vector<Truck> departures;
    for (CDynamic* p : Trucks())
      departures.push_back({p->m_pLogic->m_uDelay, p->m_pLogic->m_nWorkA[2] != 0});
    // Sorted by delay so index 0 is the earliest departure, the one the tests expect to be the
    // first truck.
    std::sort(departures.begin(), departures.end(), [](const Truck& a, const Truck& b) { return a.nDelay < b.nDelay; });
    return departures;
  }
  static int32_t CountCalls(const std::vector<std::string>& calls, const std::string& sLine) {
    return static_cast<int32_t>(std::count(calls.begin(), calls.end(), sLine));
  }
};

TEST_F(HardhatDriveTest, OneTruckPerWorkerLeavesSpacedByTheirNumber) {
  struct Row {
    int32_t nType, nWorkers, nWantTrucks;
    uint32_t nWantSpacing;
  } rows[] = {{kJobRepair, 1, 1, 0},         {kJobRepair, 2, 2, 378},      {kJobRepair, 9, 9, 223},
              {kJobRepair, 12, 12, 200},     {kJobFireEmergency, 5, 1, 0}, {kJobMedicEmergency, 0, 1, 0},
              {kJobRepair, 1000000, 99, 200}};
  int32_t nIndex = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "type " << row.nType << ", " << row.nWorkers << " workers");
    // This row's plot sits where the last one did, so the earlier trucks are flagged away to keep
    // Departures to this row's.
    for (CDynamic* p : Trucks())
      p->AddWapFlags(kDynFlagDelete);
    g_SoundCueCalls.clear();
    PlotRecord& plot = Place(nIndex++, 600, 300);
    GiveJob(plot, row.nType, row.nWorkers);
    StartHardhatDrive(&plot);
    const std::vector<Truck> departures = Departures();
    ASSERT_EQ(static_cast<int32_t>(departures.size()), row.nWantTrucks);
    for (size_t i = 0; i < departures.size(); ++i) {
      // For example, two repair workers leave at 250 and 628 ms.
      EXPECT_EQ(departures[i].nDelay, 250u + i * row.nWantSpacing) << "truck " << i;
      EXPECT_EQ(departures[i].bFirst, i == 0) << "truck " << i;
    }
    // Sending trucks does not start the job; it waits for an arrival.
    EXPECT_FALSE(plot.Job.bStarted);
    EXPECT_EQ(CountCalls(g_SoundCueCalls, row.nType == kJobRepair          ? "PlayJobDriveStartSound"
                                          : row.nType == kJobFireEmergency ? "PlayFireDriveStartSound"
                                                                           : "PlayMedicDriveStartSound"),
              1);
  }
}

TEST_F(HardhatDriveTest, TheJobStartsWhenTheFirstTruckArrivesAndCountsEveryArrival) {
  PlotRecord& plot = Place(0, 600, 300);
  ASSERT_TRUE(StartConstructJob(&plot, kHouse));
  ASSERT_EQ(Trucks().size(), 2u);
  EXPECT_EQ(g_Player.m_nMaterials, 800) << "paid at the start";

  // The first truck leaves at 250 ms and drives 350 px at 0.35 px/ms.
  while (g_GameTime < 750)
    Frame();
  // The first truck is the one whose m_nWorkA[2] is set.
  CDynamic* pFirst = nullptr;
  for (CDynamic* p : Trucks())
    if (p->m_pLogic->m_nWorkA[2] != 0)
      pFirst = p;
  ASSERT_NE(pFirst, nullptr);
  // At 750 ms it has driven 500 ms x 0.35 = 175 px from the road's start at 600 - 350 = 250, on
  // the row 300 + 60.
  EXPECT_EQ(pFirst->m_nX, 250 + 175);
  EXPECT_EQ(pFirst->m_nY, 360);
  EXPECT_FALSE(plot.Job.bStarted);
  // An unstarted job does not advance, so its elapsed time stays 0.
  EXPECT_FALSE(AdvancePlotJob(&plot.Job));
  EXPECT_EQ(plot.Job.nElapsed, 0u) << "no clock before the workers arrive";

  std::set<uint32_t> splashes;
  while (!plot.Job.bStarted && g_GameTime < 5000)
    FrameSeeingSplashes(splashes);
  // The job starts during the update that moves the clock to 1300, one frame after 250 + 1000.
  EXPECT_EQ(g_GameTime, 1300u);
  EXPECT_EQ(plot.Job.nArrivals, 1);
  EXPECT_EQ(splashes.size(), 1u) << "the first truck raises the dust";
  EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayNamedSound GAME_HOUSE_JOBSTART"), 1);
  EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayJobSound 0 100"), 1);

  // The house logics' display sprite takes the later arrivals.
  plot.Job.nDisplaySprite = 77;
  // The set keeps the first loop's splash, so the later check counts both loops together.
  while (!Trucks().empty() && g_GameTime < 5000)
    FrameSeeingSplashes(splashes);
  EXPECT_EQ(plot.Job.nArrivals, 1);
  EXPECT_EQ(plot.Job.nArrivalsShown, 1);
  // One arrive sound per truck, both of them, though nArrivals stays at 1.
  EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayWorkerArriveSound"), 2);
  EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayNamedSound GAME_HOUSE_JOBSTART"), 1) << "started once";
  EXPECT_EQ(splashes.size(), 1u) << "only the first truck raises the dust";
}

TEST_F(HardhatDriveTest, WhenNoTruckCanGoTheJobStartsAtOnce) {
  PlotRecord& idle = Place(0, 600, 300);
  GiveJob(idle, kJobInspect, 0);
  // Zero workers means no truck to send, so the job starts here.
  StartHardhatDrive(&idle);
  EXPECT_TRUE(idle.Job.bStarted) << "no workers to drive";
  EXPECT_TRUE(Trucks().empty());

  // With the scene terminated no truck can be made, so the job starts at once.
  g_Wap.Term();
  PlotRecord& offstage = Place(1, 600, 300);
  GiveJob(offstage, kJobRepair, 3);
  StartHardhatDrive(&offstage);
  EXPECT_TRUE(offstage.Job.bStarted) << "no scene";
}

// With no road points the truck has nothing to drive.
TEST_F(HardhatDriveTest, ATruckWithoutARoadArrivesAtItsFirstUpdate) {
  PlotRecord& plot = Place(0, 600, 300);
  plot.nPathPoints = 0;
  GiveJob(plot, kJobRepair, 1);
  StartHardhatDrive(&plot);
  while (!plot.Job.bStarted && g_GameTime < 5000)
    Frame();
  // 250 is the first truck's departure delay; it arrives on that update and is removed.
  EXPECT_EQ(g_GameTime, 250u);
  EXPECT_TRUE(Trucks().empty());
  EXPECT_EQ(plot.Job.nArrivals, 1);
}

TEST_F(HardhatDriveTest, ATruckWhoseJobIsGoneStartsNothing) {
  PlotRecord& plot = Place(0, 600, 300);
  GiveJob(plot, kJobRepair, 2);
  StartHardhatDrive(&plot);
  // The trucks were sent for a repair; the job they find on arrival is a paint job for no workers,
  // and it is neither started nor counted.
  ClearPlotJob(&plot);
  GiveJob(plot, kJobPaint, 0);
  while (!Trucks().empty() && g_GameTime < 5000)
    Frame();
  EXPECT_FALSE(plot.Job.bStarted);
  EXPECT_EQ(plot.Job.nArrivals, 0);
}

TEST_F(HardhatDriveTest, AJobLoadedBeforeItsWorkersArrivedSendsItsTrucksAgain) {
  PlotRecord& waiting = Place(0, 600, 300);
  GiveJob(waiting, kJobRepair, 3);
  // Arrivals counted but the job not started: the restart clears both counters and sends all three
  // trucks again.
  waiting.Job.nArrivals = 2;
  waiting.Job.nArrivalsShown = 1;
  PlotRecord& working = Place(1, 300, 300);
  GiveJob(working, kJobRepair, 3);
  working.Job.bStarted = true;
  working.Job.nArrivals = 3;
  PlotRecord& bank = Place(2, 900, 300);
  // A bank-interest job gets no trucks even though it is unstarted.
  GiveJob(bank, kJobBankInterest, 0);
  bank.Job.bStarted = false;

  RestartJobDrivesAfterLoad();
  EXPECT_EQ(waiting.Job.nArrivals, 0);
  EXPECT_EQ(waiting.Job.nArrivalsShown, 0);
  EXPECT_EQ(working.Job.nArrivals, 3);
  EXPECT_FALSE(bank.Job.bStarted) << "background jobs are not driven to";
  // All three trucks are for the waiting plot; the started job gets none.
  EXPECT_EQ(Trucks().size(), 3u);
  while (!waiting.Job.bStarted && g_GameTime < 5000)
    Frame();
  EXPECT_TRUE(waiting.Job.bStarted);

  // Loading again replaces the trucks on the road instead of adding to them.
  waiting.Job.bStarted = false;
  RestartJobDrivesAfterLoad();
  // Called twice in a row it still leaves three trucks, not six.
  RestartJobDrivesAfterLoad();
  EXPECT_EQ(Trucks().size(), 3u);
}

TEST_F(HardhatDriveTest, JobStartedStartsOnce) {
  PlotRecord& plot = Place(0, 600, 300);
  // No job gives false.
  EXPECT_FALSE(JobStarted(&plot));
  GiveJob(plot, kJobConstruct, 1);
  EXPECT_TRUE(JobStarted(&plot));
  // The second call returns true without playing the start cue again.
  EXPECT_TRUE(JobStarted(&plot));
  EXPECT_TRUE(plot.Job.bStarted);
  EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayNamedSound GAME_HOUSE_JOBSTART"), 1);
}

TEST_F(HardhatDriveTest, StartPlotHardhatDriveSendsOneFirstTruckAtOnce) {
  PlotRecord& plot = Place(0, 600, 300);
  // Without a job it sends nothing and returns false.
  EXPECT_FALSE(StartPlotHardhatDrive(&plot));
  GiveJob(plot, kJobRepair, 4);
  ASSERT_TRUE(StartPlotHardhatDrive(&plot));
  const std::vector<Truck> departures = Departures();
  ASSERT_EQ(departures.size(), 1u);
  // Unlike StartHardhatDrive, this sends one truck for four workers, with no delay and no
  // drive-start cue.
  EXPECT_EQ(departures[0].nDelay, 0u);
  EXPECT_TRUE(departures[0].bFirst);
  EXPECT_EQ(CountCalls(g_SoundCueCalls, "PlayJobDriveStartSound"), 0);
}

// Registers no logics, so a truck sprite cannot be given its logic.
class HardhatDriveWithoutLogicsTest : public HardhatDriveTest {
protected:
  bool RegistersLogics() const override { return false; }
};

TEST_F(HardhatDriveWithoutLogicsTest, AMissingTruckLogicStartsTheJobAtOnce) {
  PlotRecord& plot = Place(0, 600, 300);
  GiveJob(plot, kJobRepair, 2);
  StartHardhatDrive(&plot);
  EXPECT_TRUE(plot.Job.bStarted);
  EXPECT_TRUE(Trucks().empty());
}

// The road's timing needs no scene.
TEST(PlotPathCurveTest, TheRoadStartsAtTheFirstPointWhoseNextIsOnScreenAndKeepsItsSpeed) {
  // The curve takes the game time as its start time; there is no fixture here, so the clock is
  // reset by hand at the end.
  g_GameTime = 1000;
  PlotRecord plot;
  plot.nPlot = 0;
  // -900's and -500's successors lie left of the screen, -300's successor 100 is on it, so the
  // curve runs -300, 100, (100, 350).
  const PlotPathPoint path[] = {{-900, 0}, {-500, 0}, {-300, 0}, {100, 0}, {100, 350}};
  std::copy(std::begin(path), std::end(path), plot.Path);
  plot.nPathPoints = 5;
  plot.Job.nType = kJobRepair;

  // The test takes ownership of the returned curve.
  std::unique_ptr<CKivFuncPointList> pCurve(MakePlotPathCurve(&plot));
  ASSERT_NE(pCurve, nullptr);
  ASSERT_EQ(pCurve->GetCount(), 3);
  EXPECT_EQ(pCurve->GetPoint(0).m_dX, -300.0);
  // 400 px from -300 to 100 at 0.35 px/ms; the next point adds 350 px for 750 in all.
  EXPECT_DOUBLE_EQ(pCurve->GetPoint(1).m_dTime, 400 / 0.35);
  EXPECT_DOUBLE_EQ(pCurve->GetPoint(2).m_dTime, 750 / 0.35);
  EXPECT_EQ(pCurve->GetStartTime(), 1000.0);

  // A fast job starts at 0.4 and speeds up after each of its first five segments: 0.05 for one point,
  // 0.01 from 16 points on, here 0.05 - 0.04 x 4 / 15.
  plot.Job.bFast = true;
  pCurve.reset(MakePlotPathCurve(&plot));
  ASSERT_NE(pCurve, nullptr);
  const double dStep = 0.05 - 0.04 * 4 / 15;
  EXPECT_NEAR(pCurve->GetPoint(1).m_dTime, 400 / 0.4, 1e-6);
  EXPECT_NEAR(pCurve->GetPoint(2).m_dTime - pCurve->GetPoint(1).m_dTime, 350 / (0.4 + dStep), 1e-3);

  // No point with an on-screen successor: only the last point is kept.
  const PlotPathPoint offscreen[] = {{-900, 0}, {-500, 0}, {2000, 0}};
  // No successor lands on screen here: -500 is left of it and 2000 lies past its right edge.
  std::copy(std::begin(offscreen), std::end(offscreen), plot.Path);
  plot.nPathPoints = 3;
  pCurve.reset(MakePlotPathCurve(&plot));
  ASSERT_NE(pCurve, nullptr);
  EXPECT_EQ(pCurve->GetCount(), 1);
  EXPECT_EQ(pCurve->GetPoint(0).m_dX, 2000.0);

  plot.nPathPoints = 0;
  // An empty road gives no curve.
  EXPECT_EQ(MakePlotPathCurve(&plot), nullptr);
  g_GameTime = 0;
}

}  // namespace
