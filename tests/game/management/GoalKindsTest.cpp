// Tests of the goal kinds: making goals from type numbers, their defaults and refusals, their met tests on a
// small map, and the goal editor's control numbers and fields.
#include <gtest/gtest.h>

#include <functional>

#include "game/base/GameStats.h"
#include "game/play/GoalKinds.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotTables.h"
#include "game/world/StructureRules.h"
#include "tests/game/world/MapTestFixture.h"

namespace kivtest {
namespace {

// The model ids below are the numbers handed to DefineModel in SetUp and to AddPlot in the map
// rows, so each stands for exactly one defined model.
constexpr int32_t kOneBedroom = 37;  // the level's 1-bedroom model
constexpr int32_t kHouse = 7;
constexpr int32_t kShop = 30;
constexpr int32_t kBank = 204;

// Each test starts with the player reset, the level stats cleared, the appeal at zero and five
// models defined: model 0 as a lot, a house, a one-bedroom house, a shop and a service building.
// TearDown clears the same globals so later tests do not inherit them.
class GoalKindsTest : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    // The goal checks read g_Player, g_LevelStats and g_nAppeal, so these must start from a known
    // state before any row sets them.
    g_Player.Reset();
    ClearStats(&g_LevelStats);
    g_nAppeal = 0;
    DefineModel(0, kHouseKindLot);
    DefineModel(kHouse, kHouseKindHouse);
    // Only this model gets a bedroom count, which is what lets the type 2 row with data 1 find it
    // while the plain house does not match.
    DefineModel(kOneBedroom, kHouseKindHouse).nBedrooms = 1;
    DefineModel(kShop, kHouseKindShop);
    DefineModel(kBank, kHouseKindService);
  }
  void TearDown() override {
    g_Player.Reset();
    ClearStats(&g_LevelStats);
    g_nAppeal = 0;
    MapTest::TearDown();
  }
  // The nth plot is placed on a grid four plots wide with a 300 step: n = 5 gives x = 100 + 300 *
  // 1 = 400 and y = 100 + 300 * 1 = 400. An owner of 1 is the player's and 0 a neighbour's, as the
  // map rows use them.
  static PlotRecord* AddPlot(int32_t nModel, int32_t nOwner) {
    const int32_t n = g_MapMgr.m_nPlots;
    PlotRecord* pPlot = CreatePlot(100 + 300 * (n % 4), 100 + 300 * (n / 4), 0, 0, 100);
    // EXPECT is used here because gtest's ASSERT macros return void and cannot be used in a
    // function that returns a value.
    EXPECT_NE(pPlot, nullptr);
    if (pPlot != nullptr) {
      EXPECT_TRUE(CreateHouseRecord(&pPlot->House, nModel, pPlot->nPlot, nOwner));
    }
    return pPlot;
  }
};

// The accepted numbers are 0 to 3, 6 to 30, 33 and 35 to 45. The compound ranges 101 to 104, 201
// to 209 and 301 to 306 build kinds 15, 23 and 26, and GetType reports the base kind.
TEST_F(GoalKindsTest, CreateGoalKnowsTheKindsAndCompoundNumbers) {
  const int32_t kinds[] = {0,  1,  2,  3,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                           23, 24, 25, 26, 27, 28, 29, 30, 33, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
  for (int32_t nType : kinds) {
    CGoalBase* pGoal = CreateGoal(nType);
    // ASSERT ends the test on a missing kind so the null goal is never dereferenced, and the
    // streamed number names the failing type.
    ASSERT_NE(pGoal, nullptr) << nType;
    EXPECT_EQ(pGoal->GetType(), nType);
    EXPECT_FALSE(pGoal->m_bMet);
    delete pGoal;
  }
  const std::pair<int32_t, int32_t> compounds[] = {{101, 15}, {104, 15}, {201, 23}, {204, 23},
                                                   {209, 23}, {301, 26}, {306, 26}};
  for (const auto& [nType, nBase] : compounds) {
    CGoalBase* pGoal = CreateGoal(nType);
    ASSERT_NE(pGoal, nullptr) << nType;
    EXPECT_EQ(pGoal->GetType(), nBase);
    delete pGoal;
  }
  // Each refused number sits just outside an accepted run, including both ends of every compound
  // range.
  for (int32_t nType : {-1, 4, 5, 31, 32, 34, 46, 100, 105, 200, 210, 300, 307})
    EXPECT_EQ(CreateGoal(nType), nullptr) << nType;
}

// Each row gives a type, three data inputs, whether SetUpGoal accepts them and the data it stores.
// For example, type 1 with 0 takes the default 10000 and refuses -1. The compound 102 with 3, 7, 9
// stores 3, 7, 2, so the suffix replaces the third input. Type 303 with 2, 10 stores 2, 3, 10, so
// the suffix goes to the second field and the given second input moves to the third. Among the 2xx
// numbers, 204, 206 and 208 are refused.
TEST_F(GoalKindsTest, SetUpGoalDefaultsAndRefusals) {
  struct Row {
    int32_t nType, d1, d2, d3;
    bool bMade;
    int32_t e1, e2, e3;
  };
  const Row rows[] = {
      {1, 0, 0, 0, true, 10000, 0, 0}, {1, -1, 0, 0, false, 0, 0, 0},         {1, 250, 9, 9, true, 250, 0, 0},
      {2, 0, 0, 0, true, 1, 1, 0},     {2, 99, 1, 0, false, 0, 0, 0},         {2, kHouse, -1, 0, false, 0, 0, 0},
      {2, 99, 0, 0, false, 0, 0, 0},   {2, kHouse, 0, 0, true, kHouse, 0, 0}, {13, 0, 0, 0, true, 1, 1, 0},
      {3, 0, 0, 0, true, 1, 0, 0},     {3, -1, 0, 0, false, 0, 0, 0},         {39, 0, 0, 0, true, 1, 0, 0},
      {9, 0, 0, 0, true, 5000, 0, 0},  {9, -5, 0, 0, false, 0, 0, 0},         {15, 0, 0, 0, true, 1, 1, 1},
      {15, 2, 7, 5, false, 0, 0, 0},   {15, 2, 7, -1, false, 0, 0, 0},        {15, 2, 7, 0, true, 2, 7, 0},
      {102, 3, 7, 9, true, 3, 7, 2},   {104, -2, 0, 0, true, -2, 0, 4},       {17, 5, 5, 5, true, 0, 0, 0},
      {18, 0, 0, 0, true, 1, 0, 0},    {18, -3, 0, 0, true, -3, 0, 0},        {22, -10, 0, 0, true, -10, 0, 0},
      {42, 0, 0, 0, true, 0, 0, 0},    {45, 0, 0, 0, true, 0, 0, 0},          {23, 0, 0, 0, true, 1, 0, 0},
      {23, 0, 7, 4, true, 0, 7, 4},    {23, -1, 0, 0, false, 0, 0, 0},        {201, 2, 7, 9, true, 2, 7, 1},
      {202, 2, 0, 0, true, 2, 0, 3},   {203, 2, 0, 0, true, 2, 0, 4},         {204, 2, 0, 0, false, 0, 0, 0},
      {205, 2, 0, 0, true, 2, 0, 6},   {206, 2, 0, 0, false, 0, 0, 0},        {207, 2, 0, 0, true, 2, 0, 5},
      {208, 2, 0, 0, false, 0, 0, 0},  {209, 2, 0, 0, true, 2, 0, 2},         {203, -1, 0, 0, false, 0, 0, 0},
      {24, 0, 0, 0, true, 1, 0, 0},    {24, 0, 7, 0, true, 0, 7, 0},          {33, -1, 0, 0, false, 0, 0, 0},
      {26, 0, 0, 0, true, 1, 0, 5},    {26, 0, 0, 2, true, 0, 0, 2},          {303, 2, 10, 0, true, 2, 3, 10},
      {27, 0, 0, 0, true, 5, 0, 0},    {28, 0, 0, 0, true, 1, 2, 0},          {28, 0, 3, 0, true, 0, 3, 0},
      {28, -1, 0, 0, false, 0, 0, 0},  {37, 0, 0, 0, true, 100, 0, 0},        {40, 0, 7, 0, true, 1, 7, 0},
      {40, -1, 0, 0, false, 0, 0, 0},  {41, 0, 0, 0, true, 2, 0, 0},          {41, -1, 0, 0, false, 0, 0, 0},
      {43, 0, 0, 0, true, 2, 0, 0},    {44, 0, 0, 0, true, 1, 0, 0},          {44, 0, 7, 0, true, 0, 7, 0},
      {44, -1, 0, 0, false, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "type " << row.nType << " data " << row.d1 << "," << row.d2 << "," << row.d3);
    CGoalBase* pGoal = CreateGoal(row.nType);
    ASSERT_NE(pGoal, nullptr);
    // Filling every field with 77 shows that an accepted setup overwrites each field and a refused
    // one leaves them untouched.
    pGoal->m_nData1 = pGoal->m_nData2 = pGoal->m_nData3 = 77;
    EXPECT_EQ(SetUpGoal(row.nType, row.d1, row.d2, row.d3, pGoal), row.bMade);
    if (row.bMade) {
      // The fourth slot starts at -5 so any write to it shows. Slots past GetDataCount must read
      // 0, meaning GetData writes nothing there or writes zero.
      int32_t an[4] = {0, 0, 0, -5};
      pGoal->GetData(&an[0], &an[1], &an[2], &an[3]);
      const int32_t nFields = pGoal->GetDataCount();
      EXPECT_EQ(an[0], nFields > 0 ? row.e1 : 0);
      EXPECT_EQ(an[1], nFields > 1 ? row.e2 : 0);
      EXPECT_EQ(an[2], nFields > 2 ? row.e3 : 0);
      EXPECT_EQ(an[3], -5);  // no kind has a fourth field
    } else {
      EXPECT_EQ(pGoal->m_nData1, 77);  // a refusal leaves the goal as it was
    }
    delete pGoal;
  }
  // Type 0 answers true and changes nothing; a number that is no kind is refused.
  CGoalBase* pGoal = CreateGoal(1);
  // A known value lets the next two calls be checked for leaving the goal unchanged.
  pGoal->m_nData1 = 9;
  EXPECT_TRUE(SetUpGoal(0, 5, 5, 5, pGoal));
  EXPECT_FALSE(SetUpGoal(31, 5, 5, 5, pGoal));
  EXPECT_EQ(pGoal->m_nData1, 9);
  delete pGoal;
}

// Each row rebuilds the map and globals from scratch, runs its setup and then checks whether the
// goal is met.
TEST_F(GoalKindsTest, CheckOnTheMap) {
  struct Row {
    const char* pszName;
    int32_t nType, d1, d2, d3;
    std::function<void()> setUp;
    bool bMet;
  };
  // The lambda gives the plot a running job of the given type. The rows for types 17 and 18 use it
  // to show that a demolition or construction in progress changes the answer.
  auto job = [](PlotRecord* p, int32_t nType) { p->Job = PlotJob{p->nPlot, nType, 0, 1, 0, 0, 10000, true}; };
  // Bounds are inclusive: money 500 is met at 500 but not at 499, and appeal bound -10 is met at
  // -10 but not at -9. The number 1 finds the bedroom model for type 2 but not for type 42, which
  // compares model ids directly. Type 41 is never met in these rows.
  const Row rows[] = {
      {"money at the amount", 1, 500, 0, 0, [] { g_Player.m_nMoney = 500; }, true},
      {"money below", 1, 500, 0, 0, [] { g_Player.m_nMoney = 499; }, false},
      {"own a bedroom model through its id", 2, 1, 1, 0, [] { AddPlot(kOneBedroom, 1); }, true},
      {"a neighbour's house is not the player's", 2, kHouse, 1, 0, [] { AddPlot(kHouse, 0); }, false},
      {"houses owned", 3, 2, 0, 0,
       [] {
         // Two plots are owned, but the type 3 check with 2 is not met, so the shop is not counted
         // with the house.
         AddPlot(kHouse, 1);
         AddPlot(kShop, 1);
       },
       false},
      {"constructions counted", 8, 2, 0, 0, [] { g_LevelStats.m_anCounters[3] = 2; }, true},
      {"plots bought counted", 6, 1, 0, 0, [] { g_LevelStats.m_anCounters[0] = 1; }, true},
      {"prime plots", 10, 1, 0, 0, [] { AddPlot(kHouse, 1)->Prime = 7; }, true},
      {"a bank advisor of any owner", 14, 1, 0, 0, [] { AddPlot(kBank, 0)->House.bBankAdvisor = true; }, true},
      {"no lot left", 17, 0, 0, 0, [] { AddPlot(kHouse, 0); }, true},
      {"a lot left", 17, 0, 0, 0, [] { AddPlot(0, 0); }, false},
      {"no lot but a demolition", 17, 0, 0, 0, [&] { job(AddPlot(kHouse, 0), kJobDemolish); }, false},
      {"an empty lot", 18, 1, 0, 0, [] { AddPlot(0, 0); }, true},
      {"a lot under construction", 18, 1, 0, 0, [&] { job(AddPlot(0, 1), kJobConstruct); }, false},
      {"workers", 19, 3, 0, 0, [] { g_Player.m_nWorkers = 3; }, true},
      {"appeal at a negative bound", 22, -10, 0, 0, [] { g_nAppeal = -10; }, true},
      {"appeal above a negative bound", 22, -10, 0, 0, [] { g_nAppeal = -9; }, false},
      {"appeal at a bound", 22, 10, 0, 0, [] { g_nAppeal = 10; }, true},
      {"unpainted is no colour", 23, 1, 0, 0, [] { AddPlot(kHouse, 1); }, false},
      {"painted any colour", 23, 1, 0, 0, [] { AddPlot(kHouse, 1)->House.nPaintColour = 3; }, true},
      {"painted the wrong colour", 23, 1, 0, 4, [] { AddPlot(kHouse, 1)->House.nPaintColour = 3; }, false},
      {"count 0 is met at once", 23, 0, kHouse, 4, [] {}, true},
      {"a neighbour's negative appeal", 25, 0, 0, 0, [] { AddPlot(kHouse, 0)->House.nAppeal = -1; }, false},
      {"no negative appeal", 25, 0, 0, 0, [] { AddPlot(kHouse, 0)->House.nAppeal = 0; }, true},
      {"a neighbour below the minimum", 27, 5, 0, 0, [] { AddPlot(kHouse, 0)->House.nAppeal = 4; }, false},
      {"at the minimum", 27, 5, 0, 0, [] { AddPlot(kHouse, 0)->House.nAppeal = 5; }, true},
      {"a neighbour's rundown plot", 30, 0, 0, 0, [] { AddPlot(kHouse, 0)->House.bRundown = true; }, false},
      {"a neighbour holds the model", 42, kHouse, 0, 0, [] { AddPlot(kHouse, 0); }, false},
      {"model ids are not mapped", 42, 1, 0, 0, [] { AddPlot(kOneBedroom, 0); }, true},
      {"a neighbour holds the kind", 43, kHouseKindShop, 0, 0, [] { AddPlot(kShop, 0); }, false},
      {"no plot of the kind", 43, kHouseKindShop, 0, 0, [] { AddPlot(kHouse, 0); }, true},
      {"own structures of a kind", 28, 1, kHouseKindShop, 0, [] { AddPlot(kShop, 1); }, true},
      {"materials", 37, 100, 0, 0, [] { g_Player.m_nMaterials = 99; }, false},
      {"zoned plots", 38, 1, 0, 0, [] { AddPlot(0, 1)->Zoned = 99; }, true},
      {"appraisals counted", 40, 1, 0, 0, [] { g_LevelStats.m_anCounters[30] = 1; }, true},
      {"flips of any model", 44, 2, 0, 0, [] { g_LevelStats.m_anCounters[31] = 2; }, true},
      {"flips of 3-bedroom houses", 44, 2, 3, 0, [] { g_LevelStats.m_anMoreCounters[3] = 2; }, true},
      {"flips of model 7", 44, 1, 7, 0, [] { g_LevelStats.m_anCounters[31] = 5; }, false},
      {"flips of model 7, none wanted", 44, 0, 7, 0, [] {}, true},
      {"the special structure never", 41, 1, 0, 0, [] {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszName);
    // Map-wide checks such as "no lot left" would otherwise see plots left over from earlier rows.
    ResetMapMgr();
    g_Player.Reset();
    ClearStats(&g_LevelStats);
    g_nAppeal = 0;
    row.setUp();
    CGoalBase* pGoal = CreateGoal(row.nType);
    ASSERT_NE(pGoal, nullptr);
    // The data are set directly rather than through SetUpGoal. This keeps zero counts, such as the
    // count 0 for type 23, that SetUpGoal would replace with its default.
    pGoal->m_nData1 = row.d1;
    pGoal->m_nData2 = row.d2;
    pGoal->m_nData3 = row.d3;
    EXPECT_EQ(pGoal->Check(), row.bMet);
    delete pGoal;
  }
}

TEST_F(GoalKindsTest, EditorControlsAndFields) {
  // The second argument sets the hundreds digit (1 gives 2103, 3 gives 2308, 5 gives 2517). The
  // flag shifts the last two digits: by 9 for the number and label controls and by 30 for the
  // list.
  EXPECT_EQ(GoalEditorControlId(kGoalEditData1Number, 1, false), 2103);
  EXPECT_EQ(GoalEditorControlId(kGoalEditData3Label, 3, false), 2308);
  EXPECT_EQ(GoalEditorControlId(kGoalEditData1Number, 1, true), 2112);
  EXPECT_EQ(GoalEditorControlId(kGoalEditData3Label, 5, true), 2517);
  EXPECT_EQ(GoalEditorControlId(kGoalEditData2List, 2, true), 2251);
  EXPECT_EQ(GoalEditorControlId(kGoalEditData2List, 2, false), 2221);

  // The three rows for type 15 line up with its three data fields: the count, then a bedroom list,
  // then a star list.
  const GoalEditorFields* pUpgrade = FindGoalEditorFields(15);
  ASSERT_NE(pUpgrade, nullptr);
  EXPECT_STREQ(pUpgrade->Rows[0].pszLabel, "Num to own:");
  EXPECT_EQ(pUpgrade->Rows[1].eField, EGoalEditField::BedroomList);
  EXPECT_EQ(pUpgrade->Rows[2].eField, EGoalEditField::StarList);
  // The signed field for type 22 fits its acceptance of negative appeal bounds. Type 17 edits
  // nothing, matching SetUpGoal storing zeros for it whatever data it is given.
  EXPECT_EQ(FindGoalEditorFields(22)->Rows[0].eField, EGoalEditField::SignedNumber);
  EXPECT_EQ(FindGoalEditorFields(17)->Rows[0].eField, EGoalEditField::None);
  EXPECT_EQ(FindGoalEditorFields(31), nullptr);
  // Every kind has its fields, and no row beyond the kind's data.
  for (int32_t nType = 0; nType <= 45; ++nType) {
    CGoalBase* pGoal = CreateGoal(nType);
    const GoalEditorFields* pFields = FindGoalEditorFields(nType);
    EXPECT_EQ(pGoal != nullptr, pFields != nullptr) << nType;
    if (pGoal != nullptr && pFields != nullptr) {
      // Rows from the kind's field count up to three must be empty, so the editor shows no control
      // for a field the goal lacks.
      for (int32_t n = pGoal->GetDataCount(); n < 3; ++n)
        EXPECT_EQ(pFields->Rows[n].eField, EGoalEditField::None) << nType;
    }
    delete pGoal;
  }
}

}  // namespace
}  // namespace kivtest
