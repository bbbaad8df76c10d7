// The radius zone, its circle and the alert banners on the program's scene over the recording device: which
// plots a zone holds, how it follows the selection, its saved block, the circle's pulse and place, and the
// banners' paths with the commands they leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/ActionMgr.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotTables.h"
#include "game/world/RadiusMgr.h"
#include "game/world/StructureRules.h"
#include "tests/runtime/WapTestScene.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Each Frame advances game time by 50 ms, so 10 frames make 500 ms and 20 make a second; every
// timing checked below moves in these steps.
constexpr uint32_t kFrameMs = 50;
// Id given to every banner made through NewBanner; the banner tests find their sprite by serial,
// not by this id.
constexpr int32_t kAlertKind = 7801;

// Model numbers double as indexes into g_HouseData; SetUp registers each one with its kind and a
// value of 1000.
enum Model : int32_t {
  kLot = 0,
  kHouse = 10,
  kBuilding = 20,
  kShop = 30,
  kPark = 40,
  kPlant = 50,
  kTree = 60,
  kService = 70,
};

class RadiusMgrTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    Reset();
    for (const auto& [nModel, nKind] : {std::pair{kLot, kHouseKindLot},
                                        {kHouse, kHouseKindHouse},
                                        {kBuilding, kHouseKindBuilding},
                                        {kShop, kHouseKindShop},
                                        {kPark, kHouseKindPark},
                                        {kPlant, kHouseKindPower},
                                        {kTree, kHouseKindTree},
                                        {kService, kHouseKindService}}) {
      HouseData& entry = g_HouseData[nModel];
      entry.nModelID = nModel;
      entry.nKind = nKind;
      entry.nValues[0] = 1000;
    }
    // The scene must exist before logic templates and images can be added to it; each of the three
    // logics is then registered under its own name.
    ASSERT_TRUE(InitSceneOn(g_Wap));
    for (const char* pszName : {"RadiusCircleLogic", "AlertJumpstartLogic", "AlertWorldGoalLogic"})
      ASSERT_NE(g_Wap.m_pLogicMgr->CreateTemplate(LogicOf(pszName), pszName, 0), nullptr);
    // Three circle frames: the circle later shows frame 1 for a positive appeal and frame 2 for a
    // negative one.
    for (int32_t nFrame = 0; nFrame < 3; ++nFrame)
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(8, 8, "GAME_RADIUS_CIRCLE", nFrame, true), nullptr);
    // Sixteen blank number images for the number sprites the jumpstart banner shows.
    for (int32_t nFrame = 0; nFrame < 16; ++nFrame)
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(8, 8, "GAME_TOPBAR_NUMBERS", nFrame, true), nullptr);
  }
  void TearDown() override {
    // The scene is ended before the globals are reset, which is the reverse of the order SetUp
    // builds them in.
    g_Wap.Term();
    Reset();
    SceneRecordTest::TearDown();
  }
  static void Reset() {
    ResetMapMgr();
    HD_Clear();
    g_RadiusMgr = CRadiusMgr{};
    g_ActionMgr.Clear();
    g_LevelMgr.ResetForTests();
    // Sub-state 2 is the one in which the circle shows; the pulse test switches to 5 to hide it.
    g_nPlaySubState = 2;
    g_GameTime = 0;
    g_FrameDelta = static_cast<int32_t>(kFrameMs);
  }
  // Any name other than the first two falls to AlertWorldGoalLogic, so only the three names used
  // in SetUp should be passed.
  static WapLogicFunc LogicOf(const std::string& sName) {
    if (sName == "RadiusCircleLogic")
      return RadiusCircleLogic;
    return sName == "AlertJumpstartLogic" ? AlertJumpstartLogic : AlertWorldGoalLogic;
  }
  // Each plot gets a house record of the given model, and then its appeal is set directly. If the
  // plot cannot be made, the test fails and null is returned.
  static PlotRecord* Plot(int32_t x, int32_t y, int32_t nModel = kHouse, int32_t nAppeal = 0) {
    PlotRecord* pPlot = CreatePlot(x, y, 0, 0, 100);
    EXPECT_NE(pPlot, nullptr);
    if (pPlot == nullptr)
      return nullptr;
    EXPECT_TRUE(CreateHouseRecord(&pPlot->House, nModel, pPlot->nPlot, 0));
    pPlot->House.nAppeal = nAppeal;
    return pPlot;
  }
  // Game time and the scene's frame delta both advance by one frame before the dynamics update
  // once, so logic timers and the test clock stay in step.
  static void Frame() {
    g_GameTime += kFrameMs;
    g_WapFrameDelta = kFrameMs;
    g_Wap.m_pDynamicMgr->Update(false);
  }
  // Sprites already flagged for deletion are skipped, so a sprite that ends in this frame is not
  // counted as live.
  static std::vector<CSprite*> LiveOfKind(int32_t nKind) {
    std::vector<CSprite*> sprites;
    // The walk uses the manager's own cursor through GetFirstSprite and GetNextSprite, so these
    // helpers must not be nested inside each other's loops.
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->GetId() == nKind && !p->HasWapFlags(kDynFlagDelete))
        sprites.push_back(static_cast<CSprite*>(p));
    return sprites;
  }
  // The live numbers as "kind value", in scene order.
  static std::vector<std::string> Numbers() {
    std::vector<std::string> numbers;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (auto* pNumber = dynamic_cast<CSpriteNum*>(p); pNumber != nullptr && !p->HasWapFlags(kDynFlagDelete))
        numbers.push_back(std::to_string(p->GetId()) + " " + std::to_string(pNumber->m_nValue));
    return numbers;
  }
  // Exactly one live circle is expected. If the count is wrong the test fails, and null comes back
  // when there is none.
  static CSprite* Circle() {
    const std::vector<CSprite*> circles = LiveOfKind(kRadiusCircleKind);
    EXPECT_EQ(circles.size(), 1u);
    return circles.empty() ? nullptr : circles.front();
  }
  // Returns the new banner's serial at depth 2500, or 0 if the logic could not make a sprite.
  static uint32_t NewBanner(const char* pszLogic) {
    CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, kAlertKind, 0, 0, 2500, 0);
    return pSprite != nullptr ? pSprite->GetSerial() : 0;
  }
  // The banner while it is in the scene.
  static CSprite* Banner(uint32_t uSerial) { return g_Wap.m_pDynamicMgr->FindSpriteBySerial(uSerial); }
  static bool Concealed(const CDynamic* p) { return (p->m_uDrawFlags & kVisualDrawHidden) != 0; }
  // The pending timed commands posting a game command, as (command, delay).
  static std::vector<std::pair<int32_t, uint32_t>> PostedCommands() {
    std::vector<std::pair<int32_t, uint32_t>> commands;
    for (int32_t i = 0; i < kTimedCommandCount; ++i) {
      const TimedCommand& command = g_ActionMgr.GetCommand(i);
      if (command.nKind == kTimedPostCommand)
        commands.emplace_back(command.nArg1, command.uDelay);
    }
    return commands;
  }
};

TEST_F(RadiusMgrTest, TheZoneHoldsTheOtherPlotsWithin170PixelsAndNoMoreThan50Higher) {
  PlotRecord* pCentre = Plot(400, 300, kPark, 10);
  struct Case {
    int32_t x;
    int32_t y;
    bool bInside;
  };
  const std::vector<Case> cases = {
      {570, 300, true},  {571, 300, false},  // 170 and 171 pixels to the right
      {400, 250, true},  {400, 249, false},  // 50 and 51 pixels higher
      {400, 351, false}, {260, 350, true},   // 51 lower; 140 left and 50 lower, 149 pixels away
      {900, 300, false},
  };
  std::vector<PlotRecord*> plots;
  for (const Case& c : cases)
    plots.push_back(Plot(c.x, c.y));
  // Only the three cases marked inside are counted: 170 to the right, 50 higher, and 140 left with
  // 50 lower.
  g_RadiusMgr.SetCentre(pCentre, kRadiusModeSelected, 0);
  EXPECT_EQ(g_RadiusMgr.m_nPlots, 3);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(IsPlotInRadius(plots[i]), cases[i].bInside) << cases[i].x << ", " << cases[i].y;
  // The centre never belongs to its own zone, a null plot is never inside, and after Clear no plot
  // is inside.
  EXPECT_FALSE(IsPlotInRadius(pCentre));
  EXPECT_FALSE(IsPlotInRadius(nullptr));
  g_RadiusMgr.Clear();
  EXPECT_FALSE(IsPlotInRadius(plots[0]));
}

TEST_F(RadiusMgrTest, ASelectedBuildingParkPlantOrServiceWithAnAppealGetsAZone) {
  struct Case {
    int32_t nModel;
    int32_t nAppeal;
    bool bZone;
  };
  // House, shop, tree and lot never get a zone. A park with appeal 0 gets none either. A nonzero
  // appeal, positive or negative, on a building, park, plant or service does.
  for (const Case& c : {Case{kHouse, 10, false}, Case{kShop, 10, false}, Case{kTree, 10, false}, Case{kLot, 10, false},
                        Case{kPark, 0, false}, Case{kPark, 8, true}, Case{kBuilding, -5, true}, Case{kPlant, -10, true},
                        Case{kService, 6, true}}) {
    // The map and the zone are reset for each case so that plots from earlier cases cannot enter
    // the count; the one neighbour 100 pixels away gives a count of 1.
    ResetMapMgr();
    g_RadiusMgr.Clear();
    PlotRecord* pPlot = Plot(400, 300, c.nModel, c.nAppeal);
    Plot(500, 300);
    g_MapMgr.m_nSelectedPlot = pPlot->nPlot;
    g_RadiusMgr.Update();
    SCOPED_TRACE("model " + std::to_string(c.nModel) + " appeal " + std::to_string(c.nAppeal));
    EXPECT_EQ(g_RadiusMgr.m_pCentre, c.bZone ? pPlot : nullptr);
    EXPECT_EQ(g_RadiusMgr.m_nMode, c.bZone ? kRadiusModeSelected : kRadiusModeNone);
    EXPECT_EQ(g_RadiusMgr.m_nPlots, c.bZone ? 1 : 0);
  }
}

TEST_F(RadiusMgrTest, ASelectedZoneFollowsTheSelectionAndAPreviewStaysUntilCleared) {
  PlotRecord* pPark = Plot(400, 300, kPark, 10);
  PlotRecord* pService = Plot(550, 300, kService, 4);
  g_MapMgr.m_nSelectedPlot = pPark->nPlot;
  g_RadiusMgr.Update();
  ASSERT_EQ(g_RadiusMgr.m_pCentre, pPark);
  // The mood is 1 for a positive appeal, 2 for a negative one and 0 when there is no zone.
  EXPECT_EQ(GetRadiusMood(), 1);
  // Update reads the centre's appeal again on every call, so a change of sign shows at once
  // without selecting again.
  pPark->House.nAppeal = -3;
  g_RadiusMgr.Update();
  EXPECT_EQ(g_RadiusMgr.m_pCentre, pPark);
  EXPECT_EQ(GetRadiusMood(), 2);
  g_MapMgr.m_nSelectedPlot = pService->nPlot;
  g_RadiusMgr.Update();
  EXPECT_EQ(g_RadiusMgr.m_pCentre, pService);
  pService->House.nAppeal = 0;
  // With the service's appeal now 0, the zone is dropped even though the plot is still selected.
  g_RadiusMgr.Update();
  EXPECT_EQ(g_RadiusMgr.m_pCentre, nullptr);
  EXPECT_EQ(GetRadiusMood(), 0);

  // A construction menu's preview: the previewed model's appeal, whatever the plot and the selection.
  g_HouseData[kPark].nAppeal = -7;
  // The preview takes model kPark's appeal of -7, so the mood is 2 although the service plot has
  // appeal 0 and nothing is selected.
  g_RadiusMgr.SetCentre(pService, kRadiusModePreview, kPark);
  g_MapMgr.m_nSelectedPlot = -1;
  g_RadiusMgr.Update();
  EXPECT_EQ(g_RadiusMgr.m_pCentre, pService);
  EXPECT_EQ(g_RadiusMgr.m_nModel, kPark);
  EXPECT_EQ(GetRadiusMood(), 2);
  EXPECT_TRUE(IsPlotInRadius(pPark));
  // Clearing a preview with a null centre also resets the mode and the model.
  g_RadiusMgr.SetCentre(nullptr, kRadiusModePreview, kPark);
  EXPECT_EQ(g_RadiusMgr.m_nMode, kRadiusModeNone);
  EXPECT_EQ(g_RadiusMgr.m_nModel, 0);
}

TEST_F(RadiusMgrTest, TheSavedBlockRoundTripsAndBadNumbersBecomeNone) {
  PlotRecord* pPark = Plot(400, 300, kPark, 10);
  PlotRecord* pNear = Plot(500, 300);
  Plot(530, 310);
  ASSERT_TRUE(g_RadiusMgr.Init());
  g_RadiusMgr.SetCentre(pPark, kRadiusModeSelected, 0);
  // The block is filled with 0xCD so that bytes Save does not write stand out. 27 bytes are one
  // short of the 28 needed, so Save writes nothing and returns null.
  std::vector<uint8_t> block(64, 0xCD);
  EXPECT_EQ(g_RadiusMgr.Save(block.data(), block.data() + 27), nullptr);
  uint8_t* pAfter = g_RadiusMgr.Save(block.data(), block.data() + block.size());
  ASSERT_EQ(pAfter, block.data() + 28);
  // Seven words of four bytes: mode, model, a word that is 1 while there is a centre, the centre's
  // plot number (the park was made first), the entry count, then the two other plots.
  const std::vector<int32_t> words = {1, 0, 1, 0, 2, 1, 2};
  for (size_t i = 0; i < words.size(); ++i)
    EXPECT_EQ(Kiv_GetI32(block.data() + 4 * i), words[i]) << i;

  g_RadiusMgr.Clear();
  // Load turns the saved plot numbers back into plot pointers and returns the end of what it read.
  EXPECT_EQ(g_RadiusMgr.Load(block.data(), pAfter), pAfter);
  EXPECT_EQ(g_RadiusMgr.m_pCentre, pPark);
  EXPECT_TRUE(IsPlotInRadius(pNear));
  // After Load, one frame is enough for a circle sprite to exist again.
  Frame();
  EXPECT_NE(Circle(), nullptr);  // a new one in place of the old

  // A centre and an entry that name no plot of this level; the mode stays.
  Kiv_PutI32(block.data() + 12, 3);
  Kiv_PutI32(block.data() + 20, -1);
  EXPECT_EQ(g_RadiusMgr.Load(block.data(), pAfter), pAfter);
  EXPECT_EQ(g_RadiusMgr.m_nMode, kRadiusModeSelected);
  EXPECT_EQ(g_RadiusMgr.m_pCentre, nullptr);
  EXPECT_EQ(g_RadiusMgr.m_pPlots[0], nullptr);
  EXPECT_FALSE(IsPlotInRadius(pNear));
  EXPECT_EQ(g_RadiusMgr.Save(block.data(), block.data() + block.size()), pAfter);
  // With no centre the flag word is saved as 0, while the unknown entry -1 is written back as it
  // was read.
  EXPECT_EQ(Kiv_GetI32(block.data() + 8), 0);
  EXPECT_EQ(Kiv_GetI32(block.data() + 20), -1);
  // A mode the game does not have is none.
  Kiv_PutI32(block.data(), 9);
  EXPECT_EQ(g_RadiusMgr.Load(block.data(), pAfter), pAfter);
  EXPECT_EQ(g_RadiusMgr.m_nMode, kRadiusModeNone);
}

TEST_F(RadiusMgrTest, AShortOrOversizedBlockIsReadWithinItsBytes) {
  PlotRecord* pPark = Plot(400, 300, kPark, 10);
  PlotRecord* pNear = Plot(500, 300);
  g_RadiusMgr.SetCentre(pPark, kRadiusModeSelected, 0);
  // 30 entries: all are read past, the first 24 are kept.
  std::vector<uint8_t> block(20 + 4 * 30 + 8, 0);
  Kiv_PutI32(block.data(), kRadiusModePreview);
  Kiv_PutI32(block.data() + 4, kPark);
  Kiv_PutI32(block.data() + 16, 30);
  for (int32_t i = 0; i < 30; ++i)
    Kiv_PutI32(block.data() + 20 + 4 * i, 1);
  EXPECT_EQ(g_RadiusMgr.Load(block.data(), block.data() + block.size()), block.data() + 140);
  // The flag word was left at 0, so no centre is restored even though the mode and the model are
  // read.
  EXPECT_EQ(g_RadiusMgr.m_nPlots, kRadiusMaxPlots);
  EXPECT_EQ(g_RadiusMgr.m_pCentre, nullptr);
  EXPECT_EQ(g_RadiusMgr.m_nMode, kRadiusModePreview);

  g_RadiusMgr.SetCentre(pPark, kRadiusModeSelected, 0);
  // Three cases: 30 entries need 140 bytes but only 139 are given, a count of -1, and 19 bytes
  // where the header alone needs 20. Each returns null and leaves the current zone untouched.
  for (const auto& [nCount, nBytes] : {std::pair{30, 139}, {-1, 20}, {0, 19}}) {
    Kiv_PutI32(block.data() + 16, nCount);
    EXPECT_EQ(g_RadiusMgr.Load(block.data(), block.data() + nBytes), nullptr) << nCount << " in " << nBytes;
    EXPECT_EQ(g_RadiusMgr.m_pCentre, pPark);
    EXPECT_TRUE(IsPlotInRadius(pNear));
  }
  // A null start pointer is refused the same way.
  EXPECT_EQ(g_RadiusMgr.Load(nullptr, block.data()), nullptr);
}

TEST_F(RadiusMgrTest, TheCirclePulsesUnderTheCentreAndStartsAgainAfterASign) {
  PlotRecord* pPark = Plot(400, 300, kPark, 10);
  PlotRecord* pLot = Plot(600, 300, kLot, 0);
  ASSERT_TRUE(g_RadiusMgr.Init());
  // Init creates the circle, and three frames let it settle. With no centre it exists but stays
  // hidden.
  for (int32_t i = 0; i < 3; ++i)
    Frame();
  CSprite* pCircle = Circle();
  ASSERT_NE(pCircle, nullptr);
  EXPECT_TRUE(Concealed(pCircle));  // no centre

  g_RadiusMgr.SetCentre(pPark, kRadiusModeSelected, 0);
  // One frame arms the pulse. The 23 frames after it are sampled, with -1 recorded whenever the
  // transparency flag is off.
  Frame();  // the pulse is armed
  std::vector<int32_t> alphas;
  for (int32_t i = 0; i < 23; ++i) {
    Frame();
    ASSERT_FALSE(Concealed(pCircle)) << i;
    alphas.push_back((pCircle->m_uDrawFlags & kVisualDrawTransparency) != 0 ? pCircle->m_byTransparency : -1);
  }
  // The circle takes the centre's x and sits 32 pixels below the plot's y (300 becomes 332). Frame
  // 1 matches the park's positive appeal.
  EXPECT_EQ(pCircle->m_nX, 400);
  EXPECT_EQ(pCircle->m_nY, 332);
  EXPECT_EQ(pCircle->GetFrame(), 1);
  // Up to alpha 100 over 500 ms, back to opaque over the next window, then up again.
  EXPECT_EQ(std::vector<int32_t>(alphas.begin(), alphas.begin() + 11),
            (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  EXPECT_EQ(alphas[11], 100);
  EXPECT_EQ(alphas[21], 0);
  EXPECT_EQ(alphas[22], 0);
  EXPECT_EQ(*std::max_element(alphas.begin(), alphas.end()), 100);

  // A sign opens in the middle of a pulse: the circle hides, and afterwards starts from opaque again.
  for (int32_t i = 0; i < 4; ++i)
    Frame();
  ASSERT_GT(pCircle->m_byTransparency, 0);
  // Sub-state 5 hides the circle. Back in 2, two frames later it shows again at alpha 0, and the
  // next frame it is at 10, so the pulse began again from opaque.
  g_nPlaySubState = 5;
  Frame();
  EXPECT_TRUE(Concealed(pCircle));
  g_nPlaySubState = 2;
  Frame();
  Frame();
  EXPECT_FALSE(Concealed(pCircle));
  EXPECT_EQ(pCircle->m_byTransparency, 0);
  Frame();
  EXPECT_EQ(pCircle->m_byTransparency, 10);

  // A preview over a bare lot sits lower, tinted by the previewed model.
  g_HouseData[kPark].nAppeal = -5;
  // A preview over a bare lot sits 43 pixels below the plot (300 becomes 343) and shows frame 2
  // for model kPark's negative appeal.
  g_RadiusMgr.SetCentre(pLot, kRadiusModePreview, kPark);
  Frame();
  EXPECT_EQ(pCircle->m_nX, 600);
  EXPECT_EQ(pCircle->m_nY, 343);
  EXPECT_EQ(pCircle->GetFrame(), 2);
  // Clear hides the circle but keeps its sprite.
  g_RadiusMgr.Clear();
  Frame();
  EXPECT_TRUE(Concealed(pCircle));
}

TEST_F(RadiusMgrTest, TheLevelsAlertsAreMadeOnTheSceneAtTheirDepth) {
  EXPECT_TRUE(CreateAlertSprite("AlertWorldGoalLogic", 2500));
  EXPECT_TRUE(CreateAlertSprite("AlertJumpstartLogic", 2500));
  Frame();
  // The alert sprites are looked up with kind 0, and only those at depth 2500 are kept, so other
  // sprites in the scene do not count.
  std::vector<CSprite*> banners = LiveOfKind(0);
  std::erase_if(banners, [](const CSprite* p) { return p->m_nZ != 2500; });
  ASSERT_EQ(banners.size(), 2u);
  for (const CSprite* pBanner : banners)
    EXPECT_EQ(pBanner->m_nX, 512) << "each banner places itself";
  // A logic the scene does not know makes nothing: the caller applies the award at once.
  EXPECT_FALSE(CreateAlertSprite("NoSuchAlertLogic", 2500));
  EXPECT_FALSE(CreateAlertSprite(nullptr, 2500));
}

TEST_F(RadiusMgrTest, TheWorldGoalStepWaitsForItsBannerWhoseCommandPaysTheGoal) {
  // One town of three levels; the level played is its second, outside the tutorial's town and track.
  rezpack::CRezWriter writer;
  // One town of three levels; a track of 2 and level 2 place the level outside the tutorial's town
  // and track.
  ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF", "[Town 001]\nName=A\nNumLevels=3\nButton1_Coord=1 1\n"
                                                "Button2_Coord=2 2\nButton3_Coord=3 3\n"));
  std::string sArchive;
  ASSERT_TRUE(writer.Build(sArchive));
  ASSERT_TRUE(g_RezMgr.OpenMemory(sArchive.data(), sArchive.size()));
  ASSERT_TRUE(g_TownMgr.Init());
  g_Track = 2;
  g_nCurrentLevel = 2;
  CTownLevel* pLevel = g_TownMgr.FindLevel(g_nCurrentLevel);
  ASSERT_NE(pLevel, nullptr);
  pLevel->m_bWorldGoalTaken = false;
  g_GoalMgr.Reset();
  // One optional goal with the goals forced as met, so the step ends the level as passed.
  ASSERT_TRUE(g_GoalMgr.AddGoal(1, 1000000, 0, 0));
  g_GoalMgr.m_apGoals[0]->m_bOptional = true;
  g_GoalMgr.m_bForceMet = true;
  CPlayState play;
  play.m_bInitialised = true;
  g_pPlayState = &play;

  // Entering the step succeeds, but play stays in it with 'passed' pending, and the goal is not
  // taken until the banner's command arrives.
  EXPECT_TRUE(play.SetSub(kPlaySubWorldGoal));
  EXPECT_EQ(play.m_nSubState, kPlaySubWorldGoal) << "the step waits while the banner shows";
  EXPECT_EQ(play.m_nPendingEnd, kPlaySubPassed);
  EXPECT_FALSE(pLevel->m_bWorldGoalTaken);
  // Waits up to 80 frames (4 s) for the banner to post its command; exactly one command is
  // expected, with a 600 ms delay.
  for (int32_t i = 0; i < 80 && PostedCommands().empty(); ++i)
    Frame();
  EXPECT_EQ(PostedCommands(), (std::vector<std::pair<int32_t, uint32_t>>{{kPlayCmdAwardWorldGoal, 600}}));
  // The banner's command reaches the play state.
  EXPECT_TRUE(play.OnCommand(0, kPlayCmdAwardWorldGoal, 0));
  EXPECT_TRUE(pLevel->m_bWorldGoalTaken);
  EXPECT_TRUE(g_bWorldGoalCompleted);

  // g_pPlayState points at the local play state, so it is cleared before that object goes out of
  // scope; the other globals set here are put back as well, because the fixture's Reset does not
  // cover them.
  g_pPlayState = nullptr;
  g_bWorldGoalCompleted = false;
  g_GoalMgr.Reset();
  g_TownMgr.Term();
  g_RezMgr.CloseAll();
  g_Track = 1;
  g_nCurrentLevel = 0;
}

TEST_F(RadiusMgrTest, TheWorldGoalBannerDropsInWaitsAndLeavesItsCommand) {
  const uint32_t uBanner = NewBanner("AlertWorldGoalLogic");
  ASSERT_NE(uBanner, 0u);
  struct Seen {
    uint32_t t;
    int32_t y;
  };
  std::vector<Seen> path;
  uint32_t uCommandAt = 0;
  // Records the time and height every frame until the banner's serial no longer finds it, with at
  // most 80 frames.
  for (int32_t i = 0; i < 80 && Banner(uBanner) != nullptr; ++i) {
    const CSprite* pBanner = Banner(uBanner);
    path.push_back({g_GameTime, pBanner->m_nY});
    // The banner is made at x 0 and moves itself to 512 from its first frame.
    EXPECT_EQ(pBanner->m_nX, i == 0 ? 0 : 512);
    if (uCommandAt == 0 && !PostedCommands().empty())
      uCommandAt = g_GameTime;
    Frame();
  }
  ASSERT_EQ(Banner(uBanner), nullptr);
  // Still above the screen 300 ms in, down at 284 after the 700 ms drop, held for 500 ms, then back up.
  const uint32_t t0 = path[1].t;
  for (size_t i = 1; i < path.size(); ++i) {
    const Seen& seen = path[i];
    if (seen.t <= t0 + 300) {
      EXPECT_EQ(seen.y, -300) << seen.t - t0;
    }
    if (seen.t >= t0 + 1000 && seen.t < t0 + 1500) {
      EXPECT_EQ(seen.y, 284) << seen.t - t0;
    }
  }
  EXPECT_EQ(path.back().y, -300);
  // The command is posted as the banner leaves its held position, between 1500 and 1600 ms after
  // t0.
  EXPECT_GE(uCommandAt, t0 + 1500);
  EXPECT_LE(uCommandAt, t0 + 1600);
  EXPECT_EQ(PostedCommands(), (std::vector<std::pair<int32_t, uint32_t>>{{43317, 600}}));
}

TEST_F(RadiusMgrTest, TheJumpstartBannerRisesWithItsNumbersAndLeavesItsCommand) {
  // The numbers follow from these settings: 25% of 40000 is 10000 money, workers are 3, and 50% of
  // 300 is 150 materials.
  g_LevelMgr.m_nPlayerStartMoney = 40000;
  g_LevelMgr.m_nJumpstartExtraMoneyPercent = 25;
  g_LevelMgr.m_nJumpstartExtraWorkers = 3;
  g_LevelMgr.m_nPlayerStartMaterials = 300;
  g_LevelMgr.m_nJumpstartExtraMaterialsPercent = 50;
  const uint32_t uBanner = NewBanner("AlertJumpstartLogic");
  ASSERT_NE(uBanner, 0u);
  Frame();
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"7702 10000", "7703 3", "7704 150"}));
  // The numbers ride with the banner.
  CDynamic* pMoney = g_Wap.m_pDynamicMgr->FindDynamicById(7702);
  ASSERT_NE(pMoney, nullptr);
  // The money number's offset from the banner is taken once, and the loop checks that it stays the
  // same on every frame.
  const int32_t nMoneyDY = pMoney->m_nY - Banner(uBanner)->m_nY;
  EXPECT_EQ(Banner(uBanner)->m_nX, 512);
  // The banner starts at y 968, and the loop checks that it is back at 968 on its last frame.
  EXPECT_EQ(Banner(uBanner)->m_nY, 968);
  uint32_t uUp = 0;
  uint32_t uCommandAt = 0;
  int32_t nLastY = 0;
  for (int32_t i = 0; i < 80 && Banner(uBanner) != nullptr; ++i) {
    nLastY = Banner(uBanner)->m_nY;
    if (CDynamic* p = g_Wap.m_pDynamicMgr->FindDynamicById(7702)) {
      EXPECT_EQ(p->m_nY - nLastY, nMoneyDY);
    }
    // Logic state 5 marks the banner reaching the top of its rise.
    if (uUp == 0 && Banner(uBanner)->m_pLogic->m_nState == 5)
      uUp = g_GameTime;
    if (uCommandAt == 0 && !PostedCommands().empty())
      uCommandAt = g_GameTime;
    Frame();
  }
  EXPECT_EQ(Banner(uBanner), nullptr);
  // The number sprites are removed together with the banner.
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(nLastY, 968);
  // Up after the 700 ms rise, sent home after a second up there.
  EXPECT_GE(uUp, 700u);
  EXPECT_LE(uUp, 800u);
  EXPECT_GE(uCommandAt, uUp + 1000);
  EXPECT_LE(uCommandAt, uUp + 1100);
  EXPECT_EQ(PostedCommands(), (std::vector<std::pair<int32_t, uint32_t>>{{43316, 500}}));
}

}  // namespace
