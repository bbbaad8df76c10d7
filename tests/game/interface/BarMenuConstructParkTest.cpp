// The construct-park and construct-structure menus: the park buttons (locked sets in the tutorial town, a
// model that is no park never built), the structures' row for any count with their appeal and power icons,
// the circle without the zoned check, the panes' pictures, and the commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuConstructPark.h"
#include "game/interface/BarMenus.h"
#include "game/play/PlayState.h"
#include "game/screens/TipMgr.h"
#include "game/world/PersonList.h"
#include "game/world/RadiusMgr.h"
#include "game/world/Talks.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {
namespace {

constexpr int32_t kLevel = 5;
// A plot holding this model doubles a plant's power in the icon test, taking model 260 from
// POWER_5 to POWER_10.
constexpr int32_t kTechCenter = 207;

// A menu kind that writes down which picture its pane drew: the lot's own or a model's icon.
template <typename Kind>
class CPictureMenu : public Kind {
public:
  // Records "lot" and returns true without calling the base, so nothing is really drawn; the tests
  // only compare which kind of picture each pane asked for.
  bool DrawObjectPicture() override {
    m_Pictures.push_back("lot");
    return true;
  }
  // Set and frame are ignored: any pane that pictures a model's own icon is recorded as "icon".
  bool DrawIcon(CImageSet* /*pSet*/, int32_t /*nFrame*/) override {
    m_Pictures.push_back("icon");
    return true;
  }
  std::vector<std::string> m_Pictures;
};

class BarMenuConstructParkTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    // Every set the park and structure menus look up, including the _LOCKED variants and the
    // appeal and power icons that the decal checks read back by name, gets a blank image set.
    for (const char* pszSet :
         {"GAME_BAR_BUTTONS_CONSTRUCTSTRUCTUREBLANK", "GAME_BAR_BUTTONS_BACK", "GAME_BAR_ICONS_LOCKED_BUILDING",
          "GAME_BAR_BUTTONS_TENNIS", "GAME_BAR_BUTTONS_POOL", "GAME_BAR_BUTTONS_MINIGOLF",
          "GAME_BAR_BUTTONS_AMPHITHEATER", "GAME_BAR_BUTTONS_TENNIS_LOCKED", "GAME_BAR_BUTTONS_POOL_LOCKED",
          "GAME_BAR_BUTTONS_MINIGOLF_LOCKED", "GAME_BAR_BUTTONS_AMPHITHEATER_LOCKED", "GAME_BAR_ICONS_APPEAL_POS_4",
          "GAME_BAR_ICONS_APPEAL_NEG_2", "GAME_BAR_ICONS_POWER_5", "GAME_BAR_ICONS_POWER_10"})
      ASSERT_TRUE(AddBlankImageSet(pszSet, 1, 4, 76, 64, 0xFF808080u)) << pszSet;
    g_PlayGuiList.Reset();
    g_pPlayState = &m_Play;
    g_Worker.Reset();
    g_LevelMgr.m_nLevel = kLevel;
    DefineModel(0, kHouseKindLot).nValues[0] = 5000;
    // Models 41-44 are the four parks behind buttons 3515-3518 in order, so clicking 3517 starts
    // model 41 + (3517 - 3515) = 43.
    for (int32_t nModel = 41; nModel <= 44; ++nModel) {
      HouseData& park = DefineModel(nModel, kHouseKindPark);
      park.Jobs[kHouseJobConstruct] = {1, 10, 50};
      park.nAppeal = 4;
      park.nUnlockLevel = 99;  // the park menu does not consult it
    }
    // Structures: a park with appeal 4, a plant with power 5 and appeal -2, a locked service.
    DefineModel(23, kHouseKindPark).nAppeal = 4;
    HouseData& plant = DefineModel(260, kHouseKindPower);
    plant.nAppeal = -2;
    plant.nPower = 5;
    DefineModel(31, kHouseKindService).nUnlockLevel = kLevel + 1;
    // Each structure gets a construct job and a name key; %03d pads model 23 to
    // "KIS_HOUSE_023_NAME_SINGULAR".
    for (int32_t nModel : {23, 260, 31}) {
      g_HouseData[nModel].Jobs[kHouseJobConstruct] = {1, 10, 50};
      std::snprintf(g_HouseData[nModel].szNameKeySingular, kHouseNameSize, "KIS_HOUSE_%03d_NAME_SINGULAR",
                    static_cast<int>(nModel));
    }
    DefineModel(kTechCenter, kHouseKindService);
    // The order of this list decides the buttons: 4600 is park 23, 4601 is plant 260 and 4602 is
    // locked service 31.
    SetStructures({23, 260, 31});
    m_pPlot = AddPlot(400, 300, 0, 1);
    ASSERT_NE(m_pPlot, nullptr);
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
    g_Player.m_nWorkers = 10;
    g_Player.m_nMaterials = 100000;
    // Cleared so that a circle left over from another test cannot satisfy the hover checks.
    g_RadiusMgr.Clear();
  }
  // Both recording menus and whatever the bar holds are closed before the control list is reset,
  // so no menu keeps pointers to controls that are already gone.
  void TearDown() override {
    m_Park.Close();
    m_Structure.Close();
    CloseBarMenu(&g_Bar.m_Holder);
    g_RadiusMgr.Clear();
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_Worker.Reset();
    g_TipMgr.m_bTutorial = false;
    ClearTalks();
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  // Every slot is zeroed first, so a shorter list leaves no stale model behind the count; the list
  // must not be longer than the slots it fills.
  static void SetStructures(const std::vector<int32_t>& models) {
    for (int32_t& nModel : g_LevelMgr.m_StructureModels)
      nModel = 0;
    for (size_t i = 0; i < models.size(); ++i)
      g_LevelMgr.m_StructureModels[i] = models[i];
    g_LevelMgr.m_nStructureCount = static_cast<int32_t>(models.size());
  }
  static CKivGuiCtrl* Find(int32_t nId) { return g_PlayGuiList.FindCtrl(nId); }
  // Find's result is dereferenced unchecked, so callers first make sure the control exists, as the
  // ASSERT_NE lines do.
  static bool Inert(int32_t nId) { return (Find(nId)->m_uFlags & kKivGuiInert) != 0; }
  // Each decal becomes "set@x,y", so one comparison checks both the icon and its offset; a control
  // that is not a decal button gives an empty list.
  static std::vector<std::string> Decals(int32_t nId) {
    std::vector<std::string> names;
    auto* pButton = dynamic_cast<CKivGuiWapDecalButtonCtrl*>(Find(nId));
    for (int32_t i = 0; pButton != nullptr && i < pButton->GetDecalCount(); ++i)
      names.push_back(std::string(pButton->GetDecal(i)->m_szSetName) + "@" +
                      std::to_string(pButton->GetDecal(i)->m_nOffsetX) + "," +
                      std::to_string(pButton->GetDecal(i)->m_nOffsetY));
    return names;
  }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  CPictureMenu<CBarMenuConstructPark> m_Park;
  CPictureMenu<CBarMenuConstructStructure> m_Structure;
  PlotRecord* m_pPlot = nullptr;
};

// Centres step 89 pixels from 459, and Back takes the fifth place at 815.
TEST_F(BarMenuConstructParkTest, ParksStandEvery89PixelsWithTheirLockedSetsInTheTutorialTown) {
  // A model the house table does not hold as a park stays inert, even when the lot could take it.
  DefineModel(42, kHouseKindHouse).Jobs[kHouseJobConstruct] = {1, 10, 50};
  ASSERT_TRUE(m_Park.Open(21));
  const struct {
    int32_t nId;
    int32_t x;
    bool bInert;
  } kButtons[] = {{3515, 459, false}, {3516, 548, true}, {3517, 637, false}, {3518, 726, false}, {3354, 815, false}};
  for (const auto& b : kButtons) {
    ASSERT_NE(Find(b.nId), nullptr) << b.nId;
    EXPECT_EQ(Find(b.nId)->m_nCentreX, b.x) << b.nId;
    EXPECT_EQ(Inert(b.nId), b.bInert) << b.nId;
  }
  EXPECT_EQ(m_Park.m_nLabelCount, 0);
  // A click on the inert 3516 is still reported as handled, but no job is started.
  EXPECT_TRUE(m_Park.OnCommand(3516));
  EXPECT_EQ(m_pPlot->Job.nType, 0);
  m_Park.Close();

  g_nCurrentTown = 1;
  char szSet[64];
  // Index 3 is the fourth park; in town 1 its name takes the _LOCKED suffix.
  EXPECT_STREQ(GetConstructParkSetName(3, szSet, sizeof(szSet)), "GAME_BAR_BUTTONS_AMPHITHEATER_LOCKED");
  ASSERT_TRUE(m_Park.Open(21));
  for (int32_t nId = 3515; nId <= 3518; ++nId)
    EXPECT_TRUE(Inert(nId)) << nId;
  EXPECT_FALSE(Inert(3354));
}

// Back posts command (43142, 9) to the bar, and a park click hands the bar to menu type 16 with
// the park's model in the plot job.
TEST_F(BarMenuConstructParkTest, AParkStartsOnTheLotAndItsPanePicturesTheLotNotThePark) {
  SetBarMenuMaker(21, &CBarMenuConstructPark::Make);
  ASSERT_TRUE(SwitchBarMenu(&g_Bar.m_Holder, 21));
  m_Bar.TakeCommands();
  EXPECT_TRUE(g_Bar.m_Holder.pMenu->OnCommand(3354));
  EXPECT_EQ(m_Bar.TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{43142, 9}}));
  EXPECT_TRUE(g_Bar.m_Holder.pMenu->OnCommand(3517));
  EXPECT_EQ(GetOpenBarMenuType(), 16);
  EXPECT_EQ(m_pPlot->Job.nData, 43);
  CloseBarMenu(&g_Bar.m_Holder);

  // The job and state are cleared so that the menus open again on an empty lot.
  ClearPlotJob(m_pPlot);
  m_pPlot->nState = 0;
  ASSERT_TRUE(m_Park.Open(21));
  // Whether a park, Back or nothing is hovered, the park pane draws the lot, while the structure
  // pane below draws the hovered model's icon.
  for (int32_t nHovered : {3515, 3354, 0}) {
    m_Park.m_Pictures.clear();
    m_Park.m_nHoveredId = nHovered;
    m_Park.DrawContents();
    EXPECT_EQ(m_Park.m_Pictures, std::vector<std::string>{"lot"}) << nHovered;
  }
  ASSERT_TRUE(m_Structure.Open(38));
  m_Structure.m_nHoveredId = 4600;
  m_Structure.DrawContents();
  EXPECT_EQ(m_Structure.m_Pictures, std::vector<std::string>{"icon"});
}

// Up to five structures the step stays 114 and the first centre is 694 - 57n (n=3 gives 523); from
// six on the first is held at 400 and the step matches 584/n rounded down (584/6 = 97, 584/10 =
// 58), so the last centre stays at or below 984.
TEST_F(BarMenuConstructParkTest, TheStructureRowIsCentredAndShrinksItsStepSoBackStaysOnTheBar) {
  const struct {
    int32_t n;
    int32_t xFirst;
    int32_t nStep;
  } kRows[] = {{0, 694, 0}, {1, 637, 114}, {3, 523, 114}, {5, 409, 114}, {6, 400, 97}, {10, 400, 58}};
  for (const auto& r : kRows) {
    // n structures plus Back, so 11 slots cover the largest case of 10.
    int32_t xs[11] = {};
    GetConstructStructureXs(r.n, xs);
    EXPECT_EQ(xs[0], r.xFirst) << r.n;
    for (int32_t i = 1; i <= r.n; ++i)
      EXPECT_EQ(xs[i] - xs[i - 1], r.nStep) << r.n << " at " << i;
    EXPECT_LE(xs[r.n], 984) << r.n;
  }
  // Three structures: 523, 637, 751 and Back right after, with no gap.
  ASSERT_TRUE(m_Structure.Open(38));
  const struct {
    int32_t nId;
    int32_t x;
  } kButtons[] = {{4600, 523}, {4601, 637}, {4602, 751}, {3354, 865}};
  for (const auto& b : kButtons) {
    ASSERT_NE(Find(b.nId), nullptr) << b.nId;
    EXPECT_EQ(Find(b.nId)->m_nCentreX, b.x) << b.nId;
  }
  // With three structures there is no fourth button.
  EXPECT_EQ(Find(4603), nullptr);
  m_Structure.Close();
  SetStructures({});
  ASSERT_TRUE(m_Structure.Open(38));
  // With no structures Back stands alone at 694, the same as the n=0 row.
  EXPECT_EQ(Find(3354)->m_nCentreX, 694);
}

// Unzoned and without a tech centre, the plant shows both appeal and power; zoned and with a tech
// centre, it shows only the doubled power, while the park keeps its appeal icon and the locked
// service shows only the lock.
TEST_F(BarMenuConstructParkTest, StructureIconsShowAppealPowerDoubledByATechCenterAndTheLock) {
  const struct {
    bool bTechCenter;
    int32_t nZoned;
    std::vector<std::string> park, plant, locked;
  } kCases[] = {
      {false,
       0,
       {"GAME_BAR_ICONS_APPEAL_POS_4@-30,-18"},
       {"GAME_BAR_ICONS_APPEAL_NEG_2@-30,-18", "GAME_BAR_ICONS_POWER_5@26,-18"},
       {"GAME_BAR_ICONS_LOCKED_BUILDING@0,0"}},
      {true,
       1,
       {"GAME_BAR_ICONS_APPEAL_POS_4@-30,-18"},
       {"GAME_BAR_ICONS_POWER_10@26,-18"},
       {"GAME_BAR_ICONS_LOCKED_BUILDING@0,0"}},
  };
  for (const auto& c : kCases) {
    // The tech-centre plot is added only in the second case and stays for the power check after
    // the loop.
    if (c.bTechCenter)
      AddPlot(900, 500, kTechCenter, 1);
    m_pPlot->Zoned = c.nZoned;
    ASSERT_TRUE(m_Structure.Open(38));
    EXPECT_EQ(Decals(4600), c.park);
    EXPECT_EQ(Decals(4601), c.plant);
    EXPECT_EQ(Decals(4602), c.locked);
    EXPECT_TRUE(Inert(4602));
    m_Structure.Close();
  }
  EXPECT_EQ(GetConstructStructurePower(260), 10);
}

// The circle follows the hover and centres on the selected plot; the locked service, an id with no
// button (4609) and Back clear it.
TEST_F(BarMenuConstructParkTest, HoveringAStructureShowsItsCircleEvenWithANegativeAppealOnAZonedLot) {
  m_pPlot->Zoned = 1;
  ASSERT_TRUE(m_Structure.Open(38));
  const struct {
    int32_t nHovered;
    int32_t nModel;
  } kSteps[] = {{4601, 260}, {4600, 23}, {4602, 0}, {4609, 0}, {4601, 260}, {3354, 0}};
  // Service 31's appeal is 0, and hovering its button 4602 is expected to show no circle.
  g_HouseData[31].nAppeal = 0;
  for (const auto& s : kSteps) {
    m_Structure.OnHoverChanged(s.nHovered);
    EXPECT_EQ(g_RadiusMgr.m_pCentre, s.nModel != 0 ? m_pPlot : nullptr) << s.nHovered;
    EXPECT_EQ(g_RadiusMgr.m_nModel, s.nModel) << s.nHovered;
  }
  m_Structure.OnHoverChanged(4601);
  // The structure is refused for lack of materials: the command is still handled, but the circle
  // is removed and no job starts.
  g_Player.m_nMaterials = 0;
  EXPECT_TRUE(m_Structure.OnCommand(4601));
  EXPECT_EQ(g_RadiusMgr.m_pCentre, nullptr);
  EXPECT_EQ(m_pPlot->Job.nType, 0);
  // 3515 belongs to the park menu, so the structure menu does not handle it.
  EXPECT_FALSE(m_Structure.OnCommand(3515));
}

TEST_F(BarMenuConstructParkTest, TheWorkerNamesWhyAParkOrStructureCannotBeBuilt) {
  const std::string sTalks =
      "[Worker_CantConstructPark]\ntext1=a\nLoop=true\n[Worker_CantConstructParkLocked]\ntext1=b\nLoop=true\n"
      "[Worker_CantConstructStructure]\ntext1=c\nLoop=true\n"
      "[Worker_CantConstructStructureLocked]\ntext1=d\nLoop=true\n";
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalks.data(), sTalks.size()));
  const struct {
    bool bPark;
    int32_t nTown;
    int32_t nId;
    const char* pszTopic;
  } kCases[] = {
      {true, 2, 3515, "Worker_CantConstructPark"},
      {true, 1, 3515, "Worker_CantConstructParkLocked"},
      {false, 2, 4600, "Worker_CantConstructStructure"},
      {false, 2, 4602, "Worker_CantConstructStructureLocked"},
      {false, 1, 4600, "Worker_CantConstructStructureLocked"},
  };
  // In town 1 every refusal takes the Locked topic, even for park 3515 and structure 4600, which
  // are not locked in town 2.
  for (const auto& c : kCases) {
    g_Worker.Reset();
    g_nCurrentTown = c.nTown;
    // Cast to the common base so that both branches of the conditional have one type.
    CBarMenuBase& menu = c.bPark ? static_cast<CBarMenuBase&>(m_Park) : m_Structure;
    EXPECT_TRUE(menu.OnDisabledClick(c.nId));
    EXPECT_STREQ(g_Worker.m_szTopic, c.pszTopic) << c.nId << " town " << c.nTown;
  }
  g_Worker.Reset();
  // With the tutorial flag set the refusal is still handled, but the worker is given no topic.
  g_TipMgr.m_bTutorial = true;
  EXPECT_TRUE(m_Park.OnDisabledClick(3515));
  EXPECT_STREQ(g_Worker.m_szTopic, "");
}

}  // namespace
}  // namespace kivtest
