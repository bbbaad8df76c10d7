// A plot's house logic set on the program's scene over the recording device, with counting logics registered
// under the house logics' names: the slots' sprites, their draw order, bad plots, missing logics, and the map
// building, clearing and reloading the sets.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/HouseData.h"
#include "game/world/HouseLogicSet.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotLogic.h"
#include "game/world/PlotTables.h"
#include "game/world/StructureRules.h"
#include "tests/runtime/WapTestScene.h"

namespace {

// One house logic slot. It holds the slot number (counted from 1), the logic name registered for
// it, the sprite kind, the depth, and the x offset from the plot.
struct Slot {
  int32_t nSlot;
  const char* pszLogic;
  int32_t nKind;
  int32_t z;
  int32_t dx;
};
// Only the job meter in slot 2 is shifted sideways, by 25 pixels. Every sprite shares the plot's
// y.
const std::vector<Slot> kFilledSlots = {
    {1, "HouseBaseLogic", 5500, 0, 0},           {2, "HouseJobLogic", 5535, 108, 25},
    {3, "HouseStateLogic", 5503, 110, 0},        {4, "HouseUpgradeLogic", 5501, 100, 0},
    {5, "HouseWorkersLogic", 5504, 105, 0},      {6, "HouseConstructLogic", 5507, 40, 0},
    {7, "HouseDemolishLogic", 5508, 35, 0},      {8, "HousePriceLogic", 5510, 112, 0},
    {9, "HousePrimeLogic", 5511, 105, 0},        {10, "HouseInspectedLogic", 5512, 105, 0},
    {12, "HouseDonateLogic", 5514, 105, 0},      {13, "HouseAppealLogic", 5515, 105, 0},
    {14, "HouseAppealRingLogic", 5516, 104, 0},  {15, "HousePaintLogic", 5517, 10, 0},
    {16, "HousePaintedLogic", 5532, 9, 0},       {17, "HouseLandscapeLogic", 5518, 12, 0},
    {18, "HouseLandscapedLogic", 5533, 13, 0},   {19, "HouseTouchLogic", 5519, 120, 0},
    {20, "HouseLightningLogic", 5520, 105, 0},   {21, "HouseAniLogic", 5521, 10, 0},
    {23, "HouseReforestLogic", 5526, 40, 0},     {24, "HouseHarvestLogic", 5527, 35, 0},
    {25, "HouseStagedLogic", 5528, 105, 0},      {26, "HouseAppraisedLogic", 5529, 105, 0},
    {29, "HouseFlippingLogic", 5534, 99, 0},     {30, "HousePowerLogic", 5523, 10, 0},
    {31, "HousePowerRatingLogic", 5538, 105, 0},
};
// These slots have no logic, so their serials stay 0.
constexpr int32_t kEmptySlots[] = {11, 22, 27, 28};

// The kinds of the sprites whose logic ran, in order.
std::vector<int32_t> g_Runs;

// Records the sprite's kind each time any house logic runs. This shows which sprites ran, and in
// what order.
int32_t CountingLogic(CDynamic* pObject) {
  g_Runs.push_back(pObject->GetId());
  return 1;
}

class HouseLogicSetTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    ResetMapMgr();
    HD_Clear();
    g_Runs.clear();
    ASSERT_TRUE(InitSceneOn(g_Wap));
  }
  void TearDown() override {
    ResetMapMgr();
    g_Wap.Term();
    HD_Clear();
    g_Runs.clear();
    SceneRecordTest::TearDown();
  }
  // Registers the counting logic under every slot name except the one left out. That slot's logic
  // then has no template, and its sprite cannot be made.
  static void RegisterAllBut(const char* pszLeftOut) {
    for (const Slot& slot : kFilledSlots) {
      if (pszLeftOut == nullptr || std::string(slot.pszLogic) != pszLeftOut) {
        ASSERT_NE(g_Wap.m_pLogicMgr->CreateTemplate(CountingLogic, slot.pszLogic, 0), nullptr);
      }
    }
  }
  // Uses EXPECT rather than ASSERT because a gtest ASSERT cannot sit in a function that returns a
  // value. Callers check the pointer themselves.
  static PlotRecord* Plot(int32_t x, int32_t y) {
    PlotRecord* pPlot = CreatePlot(x, y, 0, 0, 100);
    EXPECT_NE(pPlot, nullptr);
    return pPlot;
  }
  // Slot numbers count from 1 while SpriteIDs counts from 0, and the array holds sprite serials.
  static CSprite* SlotSprite(const PlotRecord* pPlot, int32_t nSlot) {
    return g_Wap.m_pDynamicMgr->FindSpriteBySerial(pPlot->Logics.SpriteIDs[nSlot - 1]);
  }
  // Live sprites by kind.
  static std::map<int32_t, int32_t> CountLive() {
    std::map<int32_t, int32_t> counts;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (!p->HasWapFlags(kDynFlagDelete))
        ++counts[p->GetId()];
    return counts;
  }
};

TEST_F(HouseLogicSetTest, EverySlotGetsItsSpriteAtThePlotAndOnlyTheBaseRunsAtOnce) {
  RegisterAllBut(nullptr);
  PlotRecord* pPlot = Plot(300, 200);
  ASSERT_NE(pPlot, nullptr);
  // It is the first plot created, so its index is 0.
  EXPECT_EQ(pPlot->Logics.nPlot, 0);
  for (const Slot& slot : kFilledSlots) {
    SCOPED_TRACE(slot.pszLogic);
    const CSprite* pSprite = SlotSprite(pPlot, slot.nSlot);
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(pSprite->GetId(), slot.nKind);
    EXPECT_EQ(pSprite->m_nZ, slot.z);
    // For example, the job meter in slot 2 sits at x 325.
    EXPECT_EQ(pSprite->m_nX, 300 + slot.dx);
    EXPECT_EQ(pSprite->m_nY, 200);
    EXPECT_EQ(GetLogicPlot(pSprite), pPlot);
  }
  for (int32_t nSlot : kEmptySlots)
    EXPECT_EQ(pPlot->Logics.SpriteIDs[nSlot - 1], 0u) << nSlot;
  // The structure's picture does not wait for the next update.
  EXPECT_EQ(g_Runs, std::vector<int32_t>{5500});
}

// These are all the depth-105 sprites, in scene order.
TEST_F(HouseLogicSetTest, BadgesOfEqualDepthDrawInCreationOrderWithTheBankAdvisorOnTop) {
  RegisterAllBut(nullptr);
  ASSERT_NE(Plot(300, 200), nullptr);
  std::vector<int32_t> kinds;
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    if (p->m_nZ == 105)
      kinds.push_back(p->GetId());
  // Creation order would put kind 5514 (slot 12) between 5512 and 5515. Instead it comes last,
  // above the other badges.
  EXPECT_EQ(kinds, (std::vector<int32_t>{5504, 5511, 5512, 5515, 5520, 5528, 5529, 5538, 5514}));
}

TEST_F(HouseLogicSetTest, APlotOutsideTheMapGetsNothingAndAMissingLogicLeavesOnlyItsSlotEmpty) {
  RegisterAllBut("HousePriceLogic");
  PlotRecord* pPlot = Plot(300, 200);
  ASSERT_NE(pPlot, nullptr);
  // Only the price slot (8) is empty. Its neighbours in slots 9 and 12 are still filled.
  EXPECT_EQ(pPlot->Logics.SpriteIDs[8 - 1], 0u);
  EXPECT_NE(pPlot->Logics.SpriteIDs[9 - 1], 0u);
  EXPECT_NE(pPlot->Logics.SpriteIDs[12 - 1], 0u);

  const int32_t nSprites = g_Wap.m_pDynamicMgr->GetCount();
  // The map has one plot, so index 1 is already past it. Index -1 and kMaxPlots lie outside the
  // table altogether.
  for (int32_t nIndex : {-1, 1, kMaxPlots}) {
    HouseLogicSet set;
    InitHouseLogicSet(&set);
    set.nPlot = nIndex;
    EXPECT_FALSE(CreateHouseLogics(&set)) << nIndex;
    for (uint32_t uId : set.SpriteIDs)
      EXPECT_EQ(uId, 0u) << nIndex;
  }
  // A refused index adds no sprites to the scene.
  EXPECT_EQ(g_Wap.m_pDynamicMgr->GetCount(), nSprites);
}

TEST_F(HouseLogicSetTest, CreatingTwiceLeavesOneSpritePerSlotAndDestroyingEmptiesEverySlot) {
  RegisterAllBut(nullptr);
  PlotRecord* pPlot = Plot(300, 200);
  ASSERT_NE(pPlot, nullptr);
  const uint32_t uFirstBase = pPlot->Logics.SpriteIDs[0];
  ASSERT_TRUE(CreateHouseLogics(&pPlot->Logics));
  // A second create gives the base slot a new serial. Each kind is still counted once, so the old
  // sprites are no longer live.
  EXPECT_NE(pPlot->Logics.SpriteIDs[0], uFirstBase);
  std::map<int32_t, int32_t> counts = CountLive();
  for (const Slot& slot : kFilledSlots)
    EXPECT_EQ(counts[slot.nKind], 1) << slot.pszLogic;

  // Setting the plot up again replaces its sprites rather than leaving the old ones behind.
  ASSERT_TRUE(SetUpPlotRecord(pPlot, 0, 300, 200, 0, 0, 100));
  counts = CountLive();
  for (const Slot& slot : kFilledSlots)
    EXPECT_EQ(counts[slot.nKind], 1) << slot.pszLogic;

  // Destroying zeroes every slot and flags every house sprite for deletion.
  DestroyHouseLogics(&pPlot->Logics);
  for (uint32_t uId : pPlot->Logics.SpriteIDs)
    EXPECT_EQ(uId, 0u);
  EXPECT_TRUE(CountLive().empty());
}

TEST_F(HouseLogicSetTest, WithoutASceneTheSlotsAreLeftAsTheyAre) {
  RegisterAllBut(nullptr);
  PlotRecord* pPlot = Plot(300, 200);
  ASSERT_NE(pPlot, nullptr);
  const HouseLogicSet before = pPlot->Logics;
  // With the scene terminated, destroying cannot reach any sprite, so the serials are kept.
  g_Wap.Term();
  DestroyHouseLogics(&pPlot->Logics);
  for (int32_t i = 0; i < kHouseLogicSlots; ++i)
    EXPECT_EQ(pPlot->Logics.SpriteIDs[i], before.SpriteIDs[i]) << i;
}

TEST_F(HouseLogicSetTest, TheMapBuildsClearsAndReloadsThePlotsSets) {
  ASSERT_NE(g_Wap.m_pLogicMgr->CreateTemplate(CountingLogic, "HouseBaseLogic", 0), nullptr);
  HouseData& lot = g_HouseData[0];
  // Model 0 gets a nonzero first value, as the models in the other tests do, before a house record
  // is made on it.
  lot.nValues[0] = 1;
  PlotRecord* pFirst = Plot(100, 300);
  PlotRecord* pSecond = Plot(400, 300);
  ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr);
  ASSERT_TRUE(CreateHouseRecord(&pSecond->House, 0, 1, 0));
  const uint32_t uOldBase = pSecond->Logics.SpriteIDs[0];
  ASSERT_NE(g_Wap.m_pDynamicMgr->FindSpriteBySerial(uOldBase), nullptr);
  std::vector<uint8_t> block(kMapDataBlockSize);
  // The map is saved while both plots still hold their sprites.
  ASSERT_NE(SaveMapData(block.data(), block.data() + block.size()), nullptr);

  ClearMap();
  // ClearMap flags the old base sprite for deletion, but it can still be found by its serial.
  EXPECT_TRUE(g_Wap.m_pDynamicMgr->FindSpriteBySerial(uOldBase)->HasWapFlags(kDynFlagDelete));
  EXPECT_EQ(CountLive()[5500], 0);

  // The saved map has no background set in this scene, but its plots come back with new sprites.
  LoadMapData(block.data(), block.data() + block.size());
  // Loading gives each of the two plots a new base sprite. It links each sprite to its plot
  // record, as shown for the second plot below.
  EXPECT_EQ(CountLive()[5500], 2);
  const CSprite* pBase = SlotSprite(&g_Plots[1], 1);
  ASSERT_NE(pBase, nullptr);
  EXPECT_NE(pBase->GetSerial(), uOldBase);
  EXPECT_EQ(GetLogicPlot(pBase), &g_Plots[1]);
}

}  // namespace
