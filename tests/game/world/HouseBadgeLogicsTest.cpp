// The house logics of the badges, the flip icon, the paint and landscape layers, the hover highlight and the
// power plants, each on a sprite of the program's scene over the recording device, driven by the game clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/play/LogicRegistry.h"
#include "game/world/HouseImages.h"
#include "game/world/HouseLogics.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotLogic.h"
#include "game/world/PlotStates.h"
#include "game/world/RadiusMgr.h"
#include "game/world/StructureRules.h"
#include "platform/os/Random.h"
#include "tests/runtime/SoundTestFixtures.h"
#include "tests/runtime/WapTestScene.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// A fade of 200 ms needs four frames; the tests wait five.
constexpr uint32_t kFrameMs = 50;
constexpr int32_t kHouseModel = 7;
constexpr int32_t kWindModel = 260;
constexpr int32_t kSolarModel = 261;
constexpr int32_t kTowerModel = 262;
// With the plot at x = 400, the paint clip's left side is 400 - 100 / 2 = 350 and its top 300 - 80
// / 2 = 260.
constexpr int32_t kPaintWidth = 100;
constexpr int32_t kPaintHeight = 80;

class HouseBadgeLogicsTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    ResetWorld();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    // The image names built with NORMAL below are the ones this theme looks up.
    ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme("NORMAL"));
  }
  void TearDown() override {
    ClearHoverImageCache();
    g_HouseImageMgr.ClearThemeName();
    g_Wap.Term();
    g_RezMgr.CloseAll();
    ResetWorld();
    SceneRecordTest::TearDown();
  }
  static void ResetWorld() {
    ResetMapMgr();
    g_MapMgr.m_pDummyMapSet = nullptr;  // the scene's image manager owns it
    HD_Clear();
    g_LevelMgr.ResetForTests();
    g_RadiusMgr.Clear();
    // The sub-state the tests treat as playing; 1 is used as the intro and 5 as not playing.
    g_nPlaySubState = 2;
    g_GameTime = 1000;
    g_FrameDelta = static_cast<int32_t>(kFrameMs);
  }
  static HouseData& Define(int32_t nModel, int32_t nKind) {
    HouseData& entry = g_HouseData[nModel];
    entry = HouseData{};
    entry.nModelID = nModel;
    entry.nKind = nKind;
    entry.nValues[0] = 1000;
    return entry;
  }
  // The player's plot of a model at (x, y).
  static PlotRecord& Place(int32_t nIndex, int32_t x, int32_t y, int32_t nModel) {
    g_MapMgr.m_nPlots = std::max(g_MapMgr.m_nPlots, nIndex + 1);
    PlotRecord& plot = g_Plots[nIndex];
    ClearPlotRecord(&plot);
    plot.nPlot = nIndex;
    plot.xMap = x;
    plot.yMap = y;
    EXPECT_TRUE(CreateHouseRecord(&plot.House, nModel, nIndex, 1));
    return plot;
  }
  // The sprite is tied to the plot with SetLogicPlot; a failed creation fails the expectation and
  // returns null.
  static CSprite* Make(const char* pszLogic, const PlotRecord& plot, int32_t nKind = 5599, int32_t z = 105) {
    CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, nKind, plot.xMap, plot.yMap, z, 0);
    EXPECT_NE(pSprite, nullptr) << pszLogic;
    if (pSprite != nullptr)
      SetLogicPlot(pSprite, &plot);
    return pSprite;
  }
  // A shown job of a type at a progress (percent of a 10-second job).
  static void GiveJob(PlotRecord& plot, int32_t nType, int32_t nPercent, int32_t nData = 0) {
    ASSERT_TRUE(StartPlotJob(&plot.Job, nType, plot.nPlot, nData, 10000, 1, false));
    // Marked started so the logics treat the job as under way and shown.
    plot.Job.bStarted = true;
    SetProgress(plot, nPercent);
  }
  static void SetProgress(PlotRecord& plot, int32_t nPercent) {
    // Progress is elapsed time of the 10 000 ms job: 25 % is 2500 ms.
    plot.Job.nElapsed = static_cast<uint32_t>(nPercent) * 100;
  }
  static void Frames(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) {
      g_GameTime += kFrameMs;
      g_WapFrameDelta = kFrameMs;
      g_Wap.m_pDynamicMgr->Update(false);
    }
  }
  // Blank frames nFirst through nLast, both included, under the set's name.
  static void MakeImages(const char* pszSet, int32_t nFirst, int32_t nLast, int32_t nWidth = 8, int32_t nHeight = 8) {
    for (int32_t nFrame = nFirst; nFrame <= nLast; ++nFrame)
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(nWidth, nHeight, pszSet, nFrame, true), nullptr) << pszSet;
  }
  static bool Shown(const CSprite* p) { return (p->m_uDrawFlags & kVisualDrawHidden) == 0; }
  // Opaque means the transparency flag is off, so a fade in has finished.
  static bool Opaque(const CSprite* p) { return Shown(p) && (p->m_uDrawFlags & kVisualDrawTransparency) == 0; }
  static std::string SetOf(const CSprite* p) {
    return p->GetImageSet() != nullptr ? p->GetImageSet()->GetNameText() : "";
  }
};

TEST_F(HouseBadgeLogicsTest, TheAppealBadgeShowsItsSideAndStrengthAtTheBottomOfTheColumn) {
  MakeImages("GAME_HOUSES_ICONS_APPEAL_POS", 0, 19);
  MakeImages("GAME_HOUSES_ICONS_APPEAL_NEG", 0, 19);
  Define(kHouseModel, kHouseKindHouse);
  PlotRecord& plot = Place(0, 400, 300, kHouseModel);
  CSprite* pBadge = Make("HouseAppealLogic", plot);
  struct Row {
    int32_t nAppeal;
    bool bPrime;
    const char* pszSet;
    int32_t nFrame, nY;
  } rows[] = {{12, false, "GAME_HOUSES_ICONS_APPEAL_POS", 2, 355},
              {-4, false, "GAME_HOUSES_ICONS_APPEAL_NEG", 0, 355},
              {95, true, "GAME_HOUSES_ICONS_APPEAL_POS", 19, 329},
              {-95, false, "GAME_HOUSES_ICONS_APPEAL_NEG", 19, 355},
              {5, true, "GAME_HOUSES_ICONS_APPEAL_POS", 1, 329}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "appeal " << row.nAppeal);
    plot.House.nAppeal = row.nAppeal;
    // Prime is set by any nonzero value here.
    plot.Prime = row.bPrime ? 99 : 0;
    Frames(5);  // the 200 ms fade-in
    EXPECT_TRUE(Opaque(pBadge));
    EXPECT_EQ(SetOf(pBadge), row.pszSet);
    EXPECT_EQ(pBadge->GetFrame(), row.nFrame);
    // 400 - 47 on the column's x, and 300 + 55 for the bottom row.
    EXPECT_EQ(pBadge->m_nX, 353);
    EXPECT_EQ(pBadge->m_nY, row.nY);
  }
  plot.House.nAppeal = 0;
  Frames(1);
  EXPECT_TRUE(Shown(pBadge));  // fading out over 500 ms
  // Eleven frames, 550 ms, outlast the fade out.
  Frames(10);
  EXPECT_FALSE(Shown(pBadge));

  // In the level's intro it is there at once.
  g_nPlaySubState = 1;
  plot.House.nAppeal = 30;
  Frames(1);
  EXPECT_TRUE(Opaque(pBadge));
  EXPECT_EQ(pBadge->GetFrame(), 6);
}

TEST_F(HouseBadgeLogicsTest, TheBadgesAboveAppealStepUpTheColumnByTheBadgesShowingBelowThem) {
  for (const char* pszSet : {"GAME_HOUSES_ICONS_STAGED", "GAME_HOUSES_ICONS_APPRAISED", "GAME_HOUSES_ICONS_LIGHTNING"})
    MakeImages(pszSet, 1, 1);
  MakeImages("GAME_HOUSES_ICONS_POWER", 0, 20);
  Define(kHouseModel, kHouseKindHouse);
  Define(kSolarModel, kHouseKindPower);
  PlotRecord& plot = Place(0, 400, 300, kHouseModel);
  PlotRecord& plant = Place(1, 700, 300, kSolarModel);
  plot.House.bStaged = plot.House.bAppraised = plot.House.bLightning207 = true;
  CSprite* pStaged = Make("HouseStagedLogic", plot);
  CSprite* pAppraised = Make("HouseAppraisedLogic", plot);
  CSprite* pLightning = Make("HouseLightningLogic", plot);
  CSprite* pRating = Make("HousePowerRatingLogic", plant);
  // Prime, inspected and staged put the appraised badge 29 - 26 - 26 = -23 pixels from the point; appeal puts
  // it another 26 higher.
  struct Row {
    bool bPrime, bInspected, bAppeal;
    int32_t nStagedY, nAppraisedY, nLightningY;
  } rows[] = {{false, false, false, 355, 329, 355},
              {true, true, false, 303, 277, 329},
              {true, true, true, 277, 251, 303},
              {false, false, true, 329, 303, 329}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "prime " << row.bPrime << ", inspected " << row.bInspected << ", appeal "
                                    << row.bAppeal);
    plot.Prime = row.bPrime ? 99 : 0;
    plot.House.bInspected = row.bInspected;
    // A negative appeal still puts a badge below.
    plot.House.nAppeal = row.bAppeal ? -20 : 0;
    Frames(5);
    EXPECT_TRUE(Opaque(pStaged));
    EXPECT_TRUE(Opaque(pAppraised));
    EXPECT_TRUE(Opaque(pLightning));
    EXPECT_EQ(pStaged->m_nY, row.nStagedY);
    EXPECT_EQ(pAppraised->m_nY, row.nAppraisedY);
    EXPECT_EQ(pLightning->m_nY, row.nLightningY);
  }
  EXPECT_EQ(pStaged->m_nX, 340);
  EXPECT_EQ(pLightning->m_nX, 342);
  EXPECT_EQ(SetOf(pAppraised), "GAME_HOUSES_ICONS_APPRAISED");

  // The plant's rating: its power use in steps of 5, on a plant only.
  for (auto [nUse, nFrame] : {std::pair{0, 0}, {4, 0}, {5, 1}, {62, 12}, {100, 20}}) {
    plant.House.nPowerUse = nUse;
    Frames(5);
    EXPECT_TRUE(Opaque(pRating));
    EXPECT_EQ(pRating->GetFrame(), nFrame) << nUse;
  }
  // 700 - 47, the same column x as the appeal badge.
  EXPECT_EQ(pRating->m_nX, 653);
  plot.House.bStaged = false;
  plot.House.bLightning207 = false;
  plot.House.bLightning200 = true;
  // The staged badge fades out, while bLightning200 keeps the lightning badge up after
  // bLightning207 is cleared.
  Frames(11);
  EXPECT_FALSE(Shown(pStaged));
  EXPECT_TRUE(Shown(pLightning));
}

TEST_F(HouseBadgeLogicsTest, TheAppealRingShowsOnlyAroundBuildingsParksPlantsAndServices) {
  MakeImages("GAME_HOUSES_ICONS_APPEAL_POS_RING", 1, 8);
  MakeImages("GAME_HOUSES_ICONS_APPEAL_NEG_RING", 1, 8);
  // Indexed directly by kind value.
  const bool bRinged[] = {false, false, true, false, true, true, false, true};
  for (int32_t nKind = kHouseKindLot; nKind <= kHouseKindService; ++nKind) {
    Define(20 + nKind, nKind);
    PlotRecord& plot = Place(nKind, 100 + 100 * nKind, 300, 20 + nKind);
    // Even kinds get positive appeal and odd ones negative, so both ring sets are checked.
    plot.House.nAppeal = nKind % 2 == 0 ? 10 : -10;
    CSprite* pRing = Make("HouseAppealRingLogic", plot, 5516, 104);
    Frames(5);
    EXPECT_EQ(Shown(pRing), bRinged[nKind]) << "kind " << nKind;
    if (bRinged[nKind]) {
      EXPECT_EQ(SetOf(pRing),
                nKind % 2 == 0 ? "GAME_HOUSES_ICONS_APPEAL_POS_RING" : "GAME_HOUSES_ICONS_APPEAL_NEG_RING");
      // The ring sits 57 left of and 55 below the plot's point.
      EXPECT_EQ(pRing->m_nX, plot.xMap - 57);
      EXPECT_EQ(pRing->m_nY, plot.yMap + 55);
    }
    plot.House.nAppeal = 0;
    Frames(11);
    EXPECT_FALSE(Shown(pRing)) << "kind " << nKind;
  }
}

TEST_F(HouseBadgeLogicsTest, TheFlipIconStepsWithTheProgressAndPlaysItsCueOncePerStep) {
  MakeImages("GAME_HOUSES_ICONS_UPGRADES", 0, 3);
  rezpack::CRezWriter writer;
  ASSERT_TRUE(writer.AddItem("GAME/HOUSE/FLIPUPGRADE.WAV", kivtest::MonoWav16(8000)));
  std::string sArchive;
  ASSERT_TRUE(writer.Build(sArchive));
  ASSERT_TRUE(g_RezMgr.OpenMemory(sArchive.data(), sArchive.size()));
  CSound* pCue = g_Wap.m_pSoundMgr->AddSound(
      "GAME_HOUSE_FLIPUPGRADE", g_RezMgr.GetRootDir()->FindItem("GAME_HOUSE_FLIPUPGRADE", PackTypeCode("WAV")));
  ASSERT_NE(pCue, nullptr);
  // Counts the instances playing, then stops them, so each step counts only its own new cues.
  auto TakeCues = [&] {
    int32_t n = 0;
    for (CKivDirectSoundBufferInst* pInst : pCue->GetBuffer()->GetInstances())
      n += pInst->IsPlaying() ? 1 : 0;
    pCue->GetBuffer()->StopAll();
    return n;
  };
  g_WapFrameTime = 0;  // every cue starts, none waits out a replay interval

  Define(kHouseModel, kHouseKindHouse);
  PlotRecord& plot = Place(0, 400, 300, kHouseModel);
  CSprite* pIcon = Make("HouseFlippingLogic", plot, 5534, 99);
  // No flip job: hidden.
  Frames(2);
  EXPECT_FALSE(Shown(pIcon));
  GiveJob(plot, kJobFlip, 0);
  Frames(5);
  EXPECT_TRUE(Opaque(pIcon));
  // 400 - 9 and 300 + 72.
  EXPECT_EQ(pIcon->m_nX, 391);
  EXPECT_EQ(pIcon->m_nY, 372);
  EXPECT_EQ(TakeCues(), 0);
  struct Step {
    int32_t nPercent, nFrame, nCues;
  } steps[] = {{25, 0, 0}, {26, 1, 1}, {40, 1, 0}, {50, 1, 0}, {51, 2, 1}, {60, 2, 0}, {76, 3, 1}, {100, 3, 0}};
  for (const Step& step : steps) {
    SetProgress(plot, step.nPercent);
    Frames(1);
    EXPECT_EQ(pIcon->GetFrame(), step.nFrame) << step.nPercent << " %";
    EXPECT_EQ(TakeCues(), step.nCues) << step.nPercent << " %";
  }
  ClearPlotJob(&plot);
  Frames(11);
  EXPECT_FALSE(Shown(pIcon));
  // A flip that is already past a step when it first shows starts there without a cue.
  GiveJob(plot, kJobFlip, 60);
  Frames(5);
  EXPECT_EQ(pIcon->GetFrame(), 2);
  EXPECT_EQ(TakeCues(), 0);
  g_RezMgr.CloseAll();
}

TEST_F(HouseBadgeLogicsTest, ThePaintLayerIsDrawnLeftOfAnEdgeThatFollowsTheProgressAndBelowTheTopBar) {
  for (int32_t nModel : {kHouseModel, 1}) {
    Define(RemapModelID(nModel), kHouseKindHouse);
    char szName[64];
    // The set name uses the remapped model number.
    std::snprintf(szName, sizeof(szName), "HOUSES_HOUSE%03i_COMMON_PAINT", RemapModelID(nModel));
    MakeImages(szName, 1, 6, kPaintWidth, kPaintHeight);
  }
  struct Row {
    int32_t nModel, yMap, nPercent;
    int32_t nRight, nTop;  // the clip's last column (left side 350) and first row
  } rows[] = {{kHouseModel, 300, 0, 349, 260},   {kHouseModel, 300, 50, 400, 260}, {kHouseModel, 300, 97, 449, 260},
              {kHouseModel, 300, 100, 449, 260}, {1, 300, 97, 440, 260},           {1, 300, 48, 394, 260},
              {kHouseModel, 60, 50, 400, 52},    {kHouseModel, 20, 97, 449, 52}};
  int32_t nIndex = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "model " << row.nModel << " at y " << row.yMap << ", " << row.nPercent << " %");
    PlotRecord& plot = Place(nIndex++, 400, row.yMap, row.nModel);
    CSprite* pPaint = Make("HousePaintLogic", plot, 5517, 10);
    Frames(1);
    EXPECT_FALSE(Shown(pPaint));
    GiveJob(plot, kJobPaint, row.nPercent, 4);
    Frames(1);
    ASSERT_TRUE(Shown(pPaint));
    EXPECT_EQ(pPaint->GetFrame(), 4);  // the colour being painted
    EXPECT_EQ(pPaint->m_rcClip.nLeft, 350);
    EXPECT_EQ(pPaint->m_rcClip.nRight, row.nRight);
    EXPECT_EQ(pPaint->m_rcClip.nTop, row.nTop);
    ClearPlotJob(&plot);
    Frames(1);
    EXPECT_FALSE(Shown(pPaint));
    // Clearing the job also unsets the clip.
    EXPECT_EQ(pPaint->m_rcClip.nLeft, kWapUnset);
  }
}

TEST_F(HouseBadgeLogicsTest, TheGardenOfAModelFourOrSixHouseLeavesTheMapImageForAPaintJobWithinOneUpdate) {
  MakeImages("GAME_DUMMY_MAPS", 0, 1, 64, 64);
  // The map image redraw draws from this set.
  g_MapMgr.m_pDummyMapSet = g_Wap.m_pImageMgr->FindImageSet("GAME_DUMMY_MAPS");
  const int32_t nGardenModel = RemapModelID(4);
  Define(nGardenModel, kHouseKindHouse);
  char szName[64];
  std::snprintf(szName, sizeof(szName), "HOUSES_HOUSE%03i_NORMAL_LANDSCAPE", nGardenModel);
  MakeImages(szName, 0, 5);
  std::snprintf(szName, sizeof(szName), "HOUSES_HOUSE%03i_NORMAL_DISPLAY", nGardenModel);
  MakeImages(szName, 0, 3);
  PlotRecord& plot = Place(0, 400, 300, 4);
  plot.House.bLandscaped = true;
  CSprite* pBase = Make("DoNothingRemove", plot, 5500, 0);
  pBase->m_pLogic->m_uDelay = 1000000;
  // The plot's first sprite; the test reads it being shown again as the map image having been
  // redrawn.
  plot.Logics.SpriteIDs[0] = pBase->GetSerial();
  CSprite* pGarden = Make("HouseLandscapeLogic", plot, 5518, 12);
  Frames(1);
  // Landscaped with no job, the garden stays in the map image and this layer is hidden.
  EXPECT_FALSE(Shown(pGarden));

  GiveJob(plot, kJobPaint, 10, 2);
  // Hidden by hand so a redraw can be seen as it shown again.
  pBase->m_uDrawFlags |= kVisualDrawHidden;
  Frames(1);
  EXPECT_TRUE(plot.House.bLandscaped);  // cleared and set again within the update
  EXPECT_TRUE(Shown(pBase));            // the map image was redrawn
  EXPECT_TRUE(Shown(pGarden));
  EXPECT_EQ(pGarden->GetFrame(), 5);
  EXPECT_EQ(pGarden->m_pLogic->m_nState, 38011);
  pBase->m_uDrawFlags |= kVisualDrawHidden;
  Frames(3);
  EXPECT_FALSE(Shown(pBase));  // no redraw while the paint job runs
  ClearPlotJob(&plot);
  Frames(1);
  EXPECT_TRUE(Shown(pBase));
  EXPECT_FALSE(Shown(pGarden));
  // Clearing the paint job redraws the map and puts the layer back to waiting.
  EXPECT_EQ(pGarden->m_pLogic->m_nState, kHouseStateWaiting);

  // Another model keeps its garden in the map image; a landscape job shows the job picture by progress.
  const int32_t nOtherModel = RemapModelID(3);
  Define(nOtherModel, kHouseKindHouse);
  std::snprintf(szName, sizeof(szName), "HOUSES_HOUSE%03i_NORMAL_LANDSCAPE", nOtherModel);
  MakeImages(szName, 0, 5);
  PlotRecord& other = Place(1, 700, 300, 3);
  other.House.bLandscaped = true;
  CSprite* pOther = Make("HouseLandscapeLogic", other, 5518, 12);
  GiveJob(other, kJobPaint, 10, 2);
  Frames(2);
  // This model keeps its garden in the map image even during a paint job.
  EXPECT_FALSE(Shown(pOther));
  other.House.bLandscaped = false;
  // Frame 5 only from 95 %; 94 % still gives 4.
  for (auto [nPercent, nFrame] : {std::pair{0, 0}, {19, 1}, {50, 2}, {94, 4}, {95, 5}}) {
    GiveJob(other, kJobLandscape, nPercent);
    Frames(1);
    EXPECT_TRUE(Shown(pOther));
    EXPECT_EQ(pOther->GetFrame(), nFrame) << nPercent << " %";
  }
}

TEST_F(HouseBadgeLogicsTest, HoverMarksHousesAndLotsInTheZoneByTheSubjectsAppeal) {
  Define(30, kHouseKindPark);
  for (int32_t nModel : {0, kHouseModel, 9})
    Define(nModel, nModel == 0 ? kHouseKindLot : kHouseKindHouse);
  for (const char* pszSet :
       {"HOUSES_HOUSE000_COMMON_HOVER", "HOUSES_HOUSE007_COMMON_HOVER", "HOUSES_HOUSE009_COMMON_HOVER"})
    MakeImages(pszSet, 2, 3);
  PlotRecord& park = Place(0, 400, 300, 30);
  PlotRecord& house = Place(1, 520, 300, kHouseModel);
  PlotRecord& park2 = Place(2, 280, 300, 30);
  CSprite* pHover = Make("HouseTouchLogic", house, 5519, 120);
  CSprite* pParkHover = Make("HouseTouchLogic", park2, 5519, 120);
  // The zone is set by hand: the park in the middle, the house and the second park around it.
  g_RadiusMgr.m_nMode = kRadiusModeSelected;
  g_RadiusMgr.m_pCentre = &park;
  g_RadiusMgr.m_pPlots[0] = &house;
  g_RadiusMgr.m_pPlots[1] = &park2;
  g_RadiusMgr.m_nPlots = 2;

  park.House.nAppeal = 0;
  Frames(1);
  // Zero appeal with nothing shown yet leaves it hidden.
  EXPECT_FALSE(Shown(pHover));  // nothing shown yet, so nothing to leave as it was
  park.House.nAppeal = 15;
  Frames(1);
  EXPECT_TRUE(Shown(pHover));
  EXPECT_EQ(SetOf(pHover), "HOUSES_HOUSE007_COMMON_HOVER");
  EXPECT_EQ(pHover->GetFrame(), 2);
  EXPECT_FALSE(Shown(pParkHover));  // a park is not marked
  park.House.nAppeal = -15;
  Frames(1);
  // Negative appeal uses frame 3, positive frame 2; back at zero the last frame stays.
  EXPECT_EQ(pHover->GetFrame(), 3);
  park.House.nAppeal = 0;
  Frames(1);
  EXPECT_TRUE(Shown(pHover));
  EXPECT_EQ(pHover->GetFrame(), 3);

  // Construction marks the model being built, a shown demolition the bare lot.
  park.House.nAppeal = 15;
  // The job data names the model under construction, 9 here.
  GiveJob(house, kJobConstruct, 10, 9);
  Frames(1);
  EXPECT_EQ(SetOf(pHover), "HOUSES_HOUSE009_COMMON_HOVER");
  GiveJob(house, kJobDemolish, 10);
  Frames(1);
  EXPECT_EQ(SetOf(pHover), "HOUSES_HOUSE000_COMMON_HOVER");
  ClearPlotJob(&house);

  struct Off {
    const char* pszWhy;
    void (*pSet)(PlotRecord&);
  } offs[] = {{"the current plot", [](PlotRecord& p) { SetCurrentPlot(&p); }},
              {"outside the zone",
               [](PlotRecord&) {
                 // The zone still has one entry, but it is no longer the house.
                 g_RadiusMgr.m_nPlots = 1;
                 g_RadiusMgr.m_pPlots[0] = nullptr;
               }},
              {"no circle", [](PlotRecord&) { g_RadiusMgr.m_nMode = kRadiusModeNone; }},
              {"not playing", [](PlotRecord&) { g_nPlaySubState = 5; }}};
  for (const Off& off : offs) {
    SCOPED_TRACE(off.pszWhy);
    // Every condition is put back and the sprite shown before the single change, so each row
    // checks its own cause.
    SetCurrentPlot(nullptr);
    g_RadiusMgr.m_nMode = kRadiusModeSelected;
    g_RadiusMgr.m_pPlots[0] = &house;
    g_RadiusMgr.m_nPlots = 2;
    g_nPlaySubState = 2;
    Frames(1);
    ASSERT_TRUE(Shown(pHover));
    off.pSet(house);
    Frames(1);
    EXPECT_FALSE(Shown(pHover));
  }
  SetCurrentPlot(nullptr);
  g_RadiusMgr.m_nMode = kRadiusModeSelected;
  g_RadiusMgr.m_pPlots[0] = &house;
  g_nPlaySubState = 2;

  // The kept set is not read once the image manager has let it go: a theme change loads the set again.
  Frames(1);
  CImageSet* pOld = pHover->GetImageSet();
  ASSERT_NE(pOld, nullptr);
  // Removed and made again under the same name, so the kept pointer would refer to a set the
  // manager let go.
  ASSERT_TRUE(g_Wap.m_pImageMgr->RemoveImageSetByName("HOUSES_HOUSE007_COMMON_HOVER"));
  MakeImages("HOUSES_HOUSE007_COMMON_HOVER", 2, 3);
  Frames(1);
  EXPECT_TRUE(Shown(pHover));
  EXPECT_NE(pHover->GetImageSet(), nullptr);
  // The logic looked the set up again instead of reading the removed one.
  EXPECT_FALSE(pHover->GetImageSet()->IsRemoved());
  EXPECT_EQ(pHover->GetImageSet(), g_Wap.m_pImageMgr->FindImageSet("HOUSES_HOUSE007_COMMON_HOVER"));
  ClearHoverImageCache();
  Frames(1);
  EXPECT_EQ(pHover->GetImageSet(), g_Wap.m_pImageMgr->FindImageSet("HOUSES_HOUSE007_COMMON_HOVER"));
}

TEST_F(HouseBadgeLogicsTest, PowerPlantsSwitchToTheirOffPictureWhenBrokenAndBackWhenWorking) {
  for (int32_t nModel : {kWindModel, kSolarModel, kTowerModel}) {
    Define(nModel, kHouseKindPower);
    char szName[64];
    std::snprintf(szName, sizeof(szName), "HOUSES_HOUSE%03i_COMMON_POWERON", nModel);
    MakeImages(szName, 1, 4);
    std::snprintf(szName, sizeof(szName), "HOUSES_HOUSE%03i_COMMON_POWEROFF", nModel);
    MakeImages(szName, 1, 2);
  }
  // A fixed seed makes the random parts repeat from run to run.
  plat::SeedRandom(7);
  PlotRecord& solar = Place(0, 200, 300, kSolarModel);
  PlotRecord& tower = Place(1, 500, 300, kTowerModel);
  PlotRecord& wind = Place(2, 800, 300, kWindModel);
  CSprite* pSolar = Make("HousePowerLogic", solar, 5523, 10);
  CSprite* pTower = Make("HousePowerLogic", tower, 5523, 10);
  CSprite* pWind = Make("HousePowerLogic", wind, 5523, 10);
  Frames(1);
  EXPECT_TRUE(Opaque(pSolar));
  EXPECT_EQ(SetOf(pSolar), "HOUSES_HOUSE261_COMMON_POWERON");
  EXPECT_TRUE(Shown(pTower));
  EXPECT_FALSE(Opaque(pTower));  // fading in over 950 ms
  // With the first frame, twenty frames make 1000 ms, past the 950 ms fade.
  Frames(19);
  EXPECT_TRUE(Opaque(pTower));
  EXPECT_EQ(SetOf(pWind), "HOUSES_HOUSE260_COMMON_POWERON");

  // Broken: in state 27 only after 500 ms in it, at once in state 28.
  for (PlotRecord* p : {&solar, &tower, &wind}) {
    p->nState = kPlotStatePowerBroken;
    p->nTimeInState = 500;
  }
  Frames(2);
  EXPECT_EQ(SetOf(pSolar), "HOUSES_HOUSE261_COMMON_POWERON");
  // 501 is the first value past the 500 ms the broken state has to last.
  solar.nTimeInState = tower.nTimeInState = wind.nTimeInState = 501;
  Frames(1);
  EXPECT_EQ(SetOf(pSolar), "HOUSES_HOUSE261_COMMON_POWEROFF");
  EXPECT_TRUE(Opaque(pSolar));
  EXPECT_EQ(SetOf(pTower), "HOUSES_HOUSE262_COMMON_POWERON");  // fading out over 500 ms first
  // 550 ms, past the 500 ms fade out.
  Frames(11);
  EXPECT_EQ(SetOf(pTower), "HOUSES_HOUSE262_COMMON_POWEROFF");
  EXPECT_TRUE(Opaque(pTower));
  // The wind plant pauses, spins up over 350 ms, then stands still broken.
  EXPECT_EQ(SetOf(pWind), "HOUSES_HOUSE260_COMMON_POWEROFF");

  for (PlotRecord* p : {&solar, &tower, &wind}) {
    p->nState = kPlotStatePowerRepairing;
    p->nTimeInState = 0;
  }
  Frames(2);
  // Repairing keeps the off picture.
  EXPECT_EQ(SetOf(pSolar), "HOUSES_HOUSE261_COMMON_POWEROFF");
  for (PlotRecord* p : {&solar, &tower, &wind})
    p->nState = kPlotStateIdle;
  Frames(1);
  EXPECT_EQ(SetOf(pSolar), "HOUSES_HOUSE261_COMMON_POWERON");
  EXPECT_EQ(SetOf(pTower), "HOUSES_HOUSE262_COMMON_POWERON");
  // The tower fades in again when it comes back on.
  EXPECT_FALSE(Opaque(pTower));
  EXPECT_EQ(SetOf(pWind), "HOUSES_HOUSE260_COMMON_POWERON");

  // Hidden through a demolition; another model starts the logic over.
  GiveJob(solar, kJobDemolish, 0);
  Frames(1);
  EXPECT_FALSE(Shown(pSolar));
  ClearPlotJob(&solar);
  Define(0, kHouseKindLot);
  ASSERT_TRUE(CreateHouseRecord(&solar.House, 0, solar.nPlot, 1));
  Frames(2);
  // A lot has no power picture to show.
  EXPECT_FALSE(Shown(pSolar));
  ASSERT_TRUE(CreateHouseRecord(&solar.House, kTowerModel, solar.nPlot, 1));
  Frames(1);
  // The same sprite picks up the new model's set.
  EXPECT_EQ(SetOf(pSolar), "HOUSES_HOUSE262_COMMON_POWERON");
}

TEST_F(HouseBadgeLogicsTest, TheWindPlantSlowsToHalfSpeedThenWandersBetweenTargets) {
  Define(kWindModel, kHouseKindPower);
  // One hundred frames, so forward steps are counted modulo 100 across the wrap.
  MakeImages("HOUSES_HOUSE260_COMMON_POWERON", 0, 99);
  MakeImages("HOUSES_HOUSE260_COMMON_POWEROFF", 1, 2);
  plat::SeedRandom(11);
  PlotRecord& wind = Place(0, 400, 300, kWindModel);
  CSprite* pWind = Make("HousePowerLogic", wind, 5523, 10);
  // One frame per update at 100 %, fewer as it slows down over the first second.
  std::vector<int32_t> steps;
  int32_t nLast = -1;
  Frames(1);
  nLast = pWind->GetFrame();
  for (int32_t i = 0; i < 20; ++i) {
    Frames(1);
    // Adding 100 before the modulo keeps a wrap from 99 to 0 a step of 1, not -99.
    steps.push_back((pWind->GetFrame() - nLast + 100) % 100);
    nLast = pWind->GetFrame();
  }
  int32_t nMoved = 0;
  for (int32_t n : steps)
    nMoved += n;
  EXPECT_GE(nMoved, 14);  // three quarters of a frame per update on average
  EXPECT_LE(nMoved, 16);
  // Later the speed stays within the targets' range.
  int32_t nFrames = 0;
  nLast = pWind->GetFrame();
  for (int32_t i = 0; i < 400; ++i) {
    Frames(1);
    nFrames += (pWind->GetFrame() - nLast + 100) % 100;
    nLast = pWind->GetFrame();
  }
  // On average between 0.24 and 0.71 frames per update over 400 updates.
  EXPECT_GE(nFrames, 400 * 24 / 100);
  EXPECT_LE(nFrames, 400 * 71 / 100);
}

}  // namespace

TEST_F(HouseBadgeLogicsTest, ThePaintedAndLandscapedLayersFollowTheHouse) {
  Define(kHouseModel, kHouseKindHouse);
  MakeImages("HOUSES_HOUSE007_COMMON_PAINT", 1, 6);
  MakeImages("HOUSES_HOUSE007_NORMAL_LANDSCAPE", 0, 5);
  PlotRecord& plot = Place(0, 400, 300, kHouseModel);
  CSprite* pPainted = Make("HousePaintedLogic", plot, 5532, 9);
  CSprite* pGarden = Make("HouseLandscapedLogic", plot, 5533, 13);
  Frames(1);
  EXPECT_FALSE(Shown(pPainted));
  EXPECT_FALSE(Shown(pGarden));
  plot.House.nPaintColour = 3;
  plot.House.bLandscaped = true;
  Frames(1);
  EXPECT_TRUE(Opaque(pPainted));
  // The painted layer's frame is the paint colour; the landscaped one shows frame 5.
  EXPECT_EQ(pPainted->GetFrame(), 3);
  EXPECT_TRUE(Opaque(pGarden));
  EXPECT_EQ(pGarden->GetFrame(), 5);
  plot.House.nPaintColour = 5;
  Frames(1);
  EXPECT_EQ(pPainted->GetFrame(), 5);
  // No owner hides the paint but not the garden.
  plot.House.nOwner = 0;
  Frames(1);
  EXPECT_FALSE(Shown(pPainted));
  EXPECT_TRUE(Shown(pGarden));
  plot.House.nOwner = 1;
  plot.nState = kPlotStateDemolishing;
  GiveJob(plot, kJobDemolish, 1);
  Frames(1);
  EXPECT_FALSE(Shown(pPainted));
  EXPECT_FALSE(Shown(pGarden));
}

TEST_F(HouseBadgeLogicsTest, TheShopAnimationSitsUnderTheShopAndComesInWithItsUpgrade) {
  Define(kHouseModel, kHouseKindHouse);
  Define(150, kHouseKindShop);
  MakeImages("HOUSES_HOUSE007_COMMON_ANI", 1, 4);
  MakeImages("HOUSES_HOUSE150_COMMON_ANI", 1, 4);
  PlotRecord& house = Place(0, 400, 300, kHouseModel);
  PlotRecord& shop = Place(1, 700, 300, 150);
  CSprite* pHouseAni = Make("HouseAniLogic", house, 5521, 10);
  CSprite* pShopAni = Make("HouseAniLogic", shop, 5521, 10);
  Frames(2);
  EXPECT_TRUE(Opaque(pHouseAni));
  EXPECT_EQ(pHouseAni->m_nZ, 10);
  EXPECT_TRUE(Opaque(pShopAni));
  // The shop's animation is moved down from the z it was made at, 10, to 4.
  EXPECT_EQ(pShopAni->m_nZ, 4);
  // The scene keeps the shop's animation in z order after the move.
  CDynamic* pPrev = nullptr;
  // Walks the scene in list order and checks z never falls.
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirst(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNext()) {
    if (pPrev != nullptr) {
      EXPECT_LE(pPrev->m_nZ, p->m_nZ);
    }
    pPrev = p;
  }

  GiveJob(house, kJobConstruct, 0, kHouseModel);
  // Ordered but not started is enough to hide the house's animation.
  house.Job.bStarted = false;  // hidden as soon as a construction is ordered
  GiveJob(shop, kJobShopUpgrade, 25);
  Frames(1);
  EXPECT_FALSE(Shown(pHouseAni));
  EXPECT_TRUE(Shown(pShopAni));
  EXPECT_FALSE(Opaque(pShopAni));
  // During its upgrade the shop's animation is partly transparent.
  EXPECT_EQ(pShopAni->m_byTransparency, 192);
  // Under a demolition it stays up to 3 % and is hidden from 4 %.
  for (auto [nPercent, bShown] : {std::pair{3, true}, {4, false}}) {
    GiveJob(shop, kJobDemolish, nPercent);
    Frames(1);
    EXPECT_EQ(Shown(pShopAni), bShown) << nPercent << " %";
  }
  GiveJob(house, kJobDemolish, 0);
  Frames(1);
  EXPECT_FALSE(Shown(pHouseAni));
}

TEST_F(HouseBadgeLogicsTest, ABurnedHouseFadesInFollowsItsRepairAndFadesOutWithADemolition) {
  Define(kHouseModel, kHouseKindHouse);
  MakeImages("HOUSES_HOUSE007_NORMAL_DAMAGE", 0, 1);
  PlotRecord& plot = Place(0, 400, 300, kHouseModel);
  CSprite* pBurned = Make("HouseBurnedLogic", plot, 5599, 11);
  Frames(1);
  EXPECT_FALSE(Shown(pBurned));
  plot.House.nDamageCategory = 2;
  plot.nState = kPlotStateDamaged;
  // Not while the damage alert is up.
  CSprite* pAlert = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("DoNothingRemove", 7502, 0, 0, 0, 0);
  ASSERT_NE(pAlert, nullptr);
  pAlert->m_pLogic->m_uDelay = 1000000;
  Frames(2);
  EXPECT_FALSE(Shown(pBurned));
  pAlert->AddWapFlags(kDynFlagDelete);
  Frames(2);
  EXPECT_TRUE(Shown(pBurned));
  EXPECT_FALSE(Opaque(pBurned));
  Frames(5);
  EXPECT_TRUE(Opaque(pBurned));
  EXPECT_EQ(pBurned->GetFrame(), 1);

  plot.nState = kPlotStateRepairing;
  // The alpha stays 0 up to half the repair, then rises over the second half: 75 % gives 255 x 25
  // / 50 = 127.
  for (auto [nPercent, nAlpha] : {std::pair{10, 0}, {50, 0}, {75, 127}, {100, 255}}) {
    GiveJob(plot, kJobRepair, nPercent);
    Frames(1);
    EXPECT_TRUE(Shown(pBurned));
    EXPECT_EQ(pBurned->m_byTransparency, nAlpha) << nPercent << " %";
  }
  GiveJob(plot, kJobDemolish, 1);
  plot.nState = kPlotStateDemolishing;
  Frames(8);
  EXPECT_TRUE(Shown(pBurned));  // 750 ms
  Frames(8);
  EXPECT_FALSE(Shown(pBurned));
}

TEST_F(HouseBadgeLogicsTest, ABlackoutLastsWhileAPlantIsBrokenAndRunsAtASpeedPickedEachTime) {
  Define(kHouseModel, kHouseKindHouse);
  Define(kSolarModel, kHouseKindPower);
  PlotRecord& house = Place(0, 400, 300, kHouseModel);
  PlotRecord& plant = Place(1, 700, 300, kSolarModel);
  CSprite* pBlackout = Make("HouseBlackoutLogic", house, 5599, 11);
  plat::SeedRandom(3);
  Frames(1);
  EXPECT_FALSE(Shown(pBlackout));
  for (int32_t nTime = 0; nTime < 3; ++nTime) {
    plant.nState = kPlotStatePowerBroken;
    // 600 ms into the broken state, past the 500 ms the plant logics wait.
    plant.nTimeInState = 600;
    Frames(1);
    EXPECT_TRUE(Shown(pBlackout));
    const float fSpeed = pBlackout->GetAniProg().m_fSpeed;
    // A new speed in this range is picked on each blackout.
    EXPECT_GE(fSpeed, 0.975f);
    EXPECT_LE(fSpeed, 1.125f);
    plant.nState = kPlotStateIdle;
    Frames(1);
    EXPECT_FALSE(Shown(pBlackout));
  }
}
