// The plot animations on the program's scene over the recording device, stepped frame by frame on the game
// clock: the outlines, the pop-up icons, the celebrations with their particles and glows, the trucks' avatars
// and trails, and the plot states' names.
#include "game/world/PlotAnis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/screens/TipMgr.h"
#include "game/world/FriendMgr.h"
#include "game/world/GenericLogics.h"
#include "game/world/HardhatDrive.h"
#include "game/world/HouseImages.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/SoundCues.h"
#include "game/world/StructureRules.h"
#include "game/world/Talks.h"
#include "platform/os/Random.h"
#include "tests/runtime/WapTestScene.h"

namespace {

// The ordinary house model in most cases here; it lies below 50, so its first construction still
// counts as a first time.
constexpr int32_t kHouse = 7;
// The first model for which a structure has no first time: it gets no long show and no talk.
constexpr int32_t kBigModel = 50;
// One frame of the game clock and of the scene; the clock starts at 1000, so a time written below
// as 1000 + n is reached after n / 50 frames.
constexpr uint32_t kFrameMs = 50;

// Runs the plot logics on the recording scene with a clock driven by hand. SetUp defines five
// models and resets the globals. Each case launches animations through the game's calls, steps
// Frame or RunUntil, and reads the sprites back by their logic callback or kind.
class PlotAnisTest : public kivtest::SceneRecordTest {
protected:
  // The world is reset before the scene starts, so the logics find nothing left from an earlier
  // case. Registering must yield at least one logic, since sprites such as the fairy dust are
  // created by logic name.
  void SetUp() override {
    SceneRecordTest::SetUp();
    ResetWorld();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    // Models 0 (the only lot), 7, 15, 23 and 50 each get bedrooms and a value from their number;
    // model 7, for example, has 7 bedrooms and value 1007. Each also gets a construction and a
    // demolition of one worker, ten seconds and no materials.
    for (int32_t nModel : {0, kHouse, 15, 23, kBigModel}) {
      HouseData& entry = g_HouseData[nModel];
      // The global table keeps fields that an earlier case set, such as the fireworks rectangle or
      // the splash's nRectAddY, so each entry is wiped first.
      entry = HouseData{};
      entry.nModelID = nModel;
      entry.nBedrooms = nModel;
      entry.nKind = nModel == 0 ? kHouseKindLot : kHouseKindHouse;
      entry.nValues[0] = 1000 + nModel;
      entry.Jobs[kHouseJobConstruct] = {1, 10, 0};
      entry.Jobs[kHouseJobDemolish] = {1, 10, 0};
    }
    // Ten workers and 1000 materials cover every job these models define, so no start below is
    // refused for want of either.
    g_Player.m_nWorkers = 10;
    g_Player.m_nMaterials = 1000;
    // House image names come from the theme, and MakeHouseSet asks for them, so the theme must be
    // set before any case makes a house set.
    ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme("NORMAL"));
    // A fixed seed makes the random delays and positions of the particles the same on every run,
    // which the ranges checked below rely on.
    plat::SeedRandom(7);
  }
  // The hover cache is emptied before the scene ends and the theme is cleared after it. The
  // globals are then reset, so the next case starts with nothing cached or themed.
  void TearDown() override {
    ClearHoverImageCache();
    g_Wap.Term();
    g_HouseImageMgr.ClearThemeName();
    ResetWorld();
    SceneRecordTest::TearDown();
  }
  // A friend the player has invited, shown by the avatar frame.
  static CFriend* AddChosenFriend(int32_t nAvatar) {
    CFriend* pFriend = g_FriendMgr.AddFriend("FAKE0001", "Ann", "Lee");
    // The avatar index is the frame the drive shows: index 2 gives frame 2 on both the avatar and
    // its border.
    pFriend->m_nAvatarIndex = nAvatar;
    g_FriendMgr.Invite(pFriend);
    return pFriend;
  }
  // Town 2 is not the tutorial town, which is town 1 below. Sub-state 2 is the one in which the
  // selection outline shows and jobs count. The clock starts at 1000, so later times read as 1000
  // plus an offset.
  static void ResetWorld() {
    ResetMapMgr();
    HD_Clear();
    g_Player.Reset();
    ResetUserProfile(&g_CurrentUser);
    g_TipMgr = CTipMgr{};
    g_Person.Reset();
    ClearTalks();
    g_FriendMgr.Reset();
    g_FriendMgr.CreateIterator();
    g_Track = 1;
    g_nCurrentTown = 2;
    g_nPlaySubState = 2;
    g_bFastWorkers = false;
    g_GameTime = 1000;
    // The job clock's step matches the frame, so a started job gains 50 ms on each update in
    // sub-state 2.
    g_FrameDelta = static_cast<int32_t>(kFrameMs);
    g_SoundCueCalls.clear();
  }
  // A plot at (x, y) with a structure of the model, owned by the player.
  static PlotRecord& Place(int32_t nIndex, int32_t nModel, int32_t x = 400, int32_t y = 300) {
    // The map's plot count only grows, so placing plot 0 after plot 2 keeps plot 2 in range.
    g_MapMgr.m_nPlots = std::max(g_MapMgr.m_nPlots, nIndex + 1);
    PlotRecord& plot = g_Plots[nIndex];
    // The record is cleared first because g_Plots is global and a case may reuse an index, as the
    // talk case does with plot 0 on each row.
    ClearPlotRecord(&plot);
    plot.nPlot = nIndex;
    plot.xMap = x;
    plot.yMap = y;
    // Owner 1 is the player. EXPECT is used rather than ASSERT because a fatal assertion cannot be
    // used in a function that returns a reference.
    EXPECT_TRUE(CreateHouseRecord(&plot.House, nModel, nIndex, 1));
    return plot;
  }
  // An image set of blank frames first..last under the name.
  static CImageSet* MakeSet(const char* pszName, int32_t nFirst, int32_t nLast) {
    // Each frame is a blank 4 by 4 image added under the name with its number. The set is then
    // looked up by that name, so if no frame was added it comes back null.
    for (int32_t n = nFirst; n <= nLast; ++n)
      EXPECT_NE(g_Wap.m_pImageMgr->AddImageBlank(4, 4, pszName, n, true), nullptr) << pszName;
    return g_Wap.m_pImageMgr->FindImageSet(pszName);
  }
  // The house image set of a model's kind, made in the scene under the name the house images give it.
  static CImageSet* MakeHouseSet(int32_t nKind, int32_t nModel, int32_t nFrames = 1) {
    // The name depends on the theme, the kind and the model. A null name is reported and replaced
    // by an empty one, so MakeSet still receives a string.
    const char* pszName = g_HouseImageMgr.GetHouseImageName(nKind, nModel);
    EXPECT_NE(pszName, nullptr);
    const std::string sName = pszName != nullptr ? pszName : "";
    return MakeSet(sName.c_str(), 1, nFrames);
  }
  // One game frame: the game clock and the scene's frame time move together.
  static void Frame() {
    // The clock moves before the update, so the logics see the new time. The scene's manager then
    // runs each sprite's logic once.
    g_GameTime += kFrameMs;
    g_WapFrameDelta = kFrameMs;
    g_Wap.m_pDynamicMgr->Update(false);
  }
  // Runs whole frames only. From 1000, RunUntil(1250) runs five frames and stops exactly on 1250;
  // a time off the 50 ms grid is passed by less than one frame.
  static void RunUntil(uint32_t t) {
    while (g_GameTime < t)
      Frame();
  }
  // Sprites flagged for deletion but not yet removed are left out, so a count drops as soon as a
  // logic ends its sprite.
  static std::vector<CSprite*> Sprites(WapLogicFunc pfn) {
    std::vector<CSprite*> out;
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      if (p->m_pLogic != nullptr && p->m_pLogic->m_pCallback == pfn && !p->HasWapFlags(kDynFlagDelete))
        out.push_back(static_cast<CSprite*>(p));
    return out;
  }
  static int32_t Count(WapLogicFunc pfn) { return static_cast<int32_t>(Sprites(pfn).size()); }
  // Flags each matching sprite and runs one update without moving the game clock, so the next
  // count starts from none.
  static void KillAll(WapLogicFunc pfn) {
    for (CSprite* p : Sprites(pfn))
      p->AddWapFlags(kDynFlagDelete);
    g_Wap.m_pDynamicMgr->Update(false);
  }
  static bool Hidden(const CDynamic* p) { return (p->m_uDrawFlags & kVisualDrawHidden) != 0; }
  static bool Translucent(const CDynamic* p) { return (p->m_uDrawFlags & kVisualDrawTransparency) != 0; }
};

TEST_F(PlotAnisTest, FireworksCountByTheGameSituation) {
  // Each row sets the sub-state, the town and model 7's built flag, launches one celebration and
  // reads back the fireworks it made. The fireworks are then cleared for the next row.
  struct Row {
    int32_t nSubState, nModel;
    bool bBuiltBefore, bTutorialTown;
    int32_t nWant;
  } rows[] = {
      {2, kHouse, false, true, 10},     // the first build in the tutorial town
      {2, kHouse, false, false, 20},    // the first build anywhere else
      {2, kHouse, true, true, 7},       // built before
      {2, kBigModel, false, true, 7},   // models from 50 on have no first time
      {5, kHouse, false, true, 5},      // the goals are met: a short show
      {5, kBigModel, false, false, 5},  //
  };
  PlotRecord& plot = Place(0, kHouse);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "sub-state " << row.nSubState << ", model " << row.nModel);
    g_nPlaySubState = row.nSubState;
    g_nCurrentTown = row.bTutorialTown ? 1 : 2;
    // Set on every row, since a celebration marks its model built and would otherwise turn the
    // next row into a built-before case. The rows with model 50 do not depend on this flag.
    g_CurrentUser.FirstTimeFlags[kHouse] = row.bBuiltBefore ? 1 : 0;
    // The plot holds model 7 throughout; the count is chosen for the model passed here.
    CelebrateHouseReady(&plot, row.nModel);
    const std::vector<CSprite*> fireworks = Sprites(&PlotFireworkLogic);
    EXPECT_EQ(static_cast<int32_t>(fireworks.size()), row.nWant);
    // Half a second after the structure, then one every 100 to 500 ms.
    std::vector<uint32_t> delays;
    for (const CSprite* p : fireworks) {
      delays.push_back(p->m_pLogic->m_uDelay);
      EXPECT_EQ(p->GetId(), kPlotAniKind);
      EXPECT_EQ(p->m_nZ, kPlotAniDepth);
    }
    // Sorted because the scene's sprite order need not follow the delays. With 20 fireworks, the
    // last starts at least 500 + 19 × 100 = 2400 ms after the call.
    std::sort(delays.begin(), delays.end());
    ASSERT_FALSE(delays.empty());
    EXPECT_EQ(delays.front(), 500u);
    for (size_t i = 1; i < delays.size(); ++i) {
      EXPECT_GE(delays[i] - delays[i - 1], 100u);
      EXPECT_LE(delays[i] - delays[i - 1], 500u);
    }
    // Cleared so that the next row counts only its own launch.
    KillAll(&PlotFireworkLogic);
  }
}

TEST_F(PlotAnisTest, FireworksBurstInsideTheModelsRectangleAndEndWithTheirAnimation) {
  // A 100 by 80 rectangle raised by 20. The bursts must land within 50 pixels either side of x =
  // 400, and in the vertical band worked out below.
  g_HouseData[kHouse].nRectWidth = 100;
  g_HouseData[kHouse].nRectHeight = 80;
  g_HouseData[kHouse].nRectAddY = 20;
  PlotRecord& plot = Place(0, kHouse, 400, 300);
  CelebrateHouseReady(&plot, kHouse);
  for (const CSprite* p : Sprites(&PlotFireworkLogic)) {
    EXPECT_GE(p->m_nX, 350);
    EXPECT_LE(p->m_nX, 450);
    // y + a/2 - h/2 + 0..h/2, then 40 higher.
    EXPECT_GE(p->m_nY, 300 + 10 - 40 - 40);
    EXPECT_LE(p->m_nY, 300 + 10 - 40);
  }
  // Without the firework animation a burst ends on its next update.
  RunUntil(1000 + 500 + kFrameMs);
  EXPECT_EQ(Count(&PlotFireworkLogic), 19);
  Frame();
  EXPECT_EQ(Count(&PlotFireworkLogic), 19) << "the first burst is gone, the second not yet up";
  // The latest launch is at most 500 + 19 × 500 = 10000 ms after the call, so by 21000 every burst
  // has gone up and ended.
  RunUntil(1000 + 20000);
  EXPECT_EQ(Count(&PlotFireworkLogic), 0);
}

TEST_F(PlotAnisTest, AModelReadyForTheFirstTimeOutsideTheTutorialHasItsTalk) {
  // Talks are keyed by model: one group for model 7 and one for model 23.
  const std::string sTalks =
      "[FirstTimeHouse_7]\ntext1=A first house!\nLoop=true\n[FirstTimeHouse_23]\ntext1=A park!\n";
  ASSERT_TRUE(AddTalkGroupFromText("General", sTalks.data(), sTalks.size()));
  struct Row {
    const char* pszWhy;
    int32_t nPlotModel;
    bool bTutorial, bBuilt, bTalking;
    bool bWant;
  } rows[] = {
      {"first time", kHouse, false, false, false, true},   {"in the tutorial", kHouse, true, false, false, false},
      {"built before", kHouse, false, true, false, false}, {"someone talking", kHouse, false, false, true, false},
      {"the park", 23, false, false, false, false},
  };
  // Plot 0 is placed again on each row, which clears the previous row's record.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszWhy);
    PlotRecord& plot = Place(0, row.nPlotModel);
    g_TipMgr.m_bTutorial = row.bTutorial;
    g_CurrentUser.FirstTimeFlags[row.nPlotModel] = row.bBuilt ? 1 : 0;
    // The mayor is reset on each row so the text of an earlier row does not remain. He is then
    // told whether someone is already talking.
    g_Person.Reset();
    g_Person.m_bTalking = row.bTalking;
    CelebrateHouseReady(&plot, row.nPlotModel);
    // The mayor's line is scheduled 500 ms on, its bubble 400 ms after he came on screen.
    EXPECT_STREQ(g_Person.m_Item.m_szText, row.bWant ? "A first house!" : "");
    if (row.bWant) {
      EXPECT_EQ(g_Person.m_nTalkStart, g_GameTime + 900);
    }
  }
  g_Person.Reset();
  // Model 50 is past the talk range, so no talk starts although no other condition blocks it.
  CelebrateHouseReady(&Place(1, kBigModel), kBigModel);
  EXPECT_FALSE(g_Person.IsTalking()) << "no talk past model 49";

  // Model 15 is marked built by its fireworks.
  g_CurrentUser.UserBlockDirty = 0;
  CelebrateHouseReady(&Place(2, 15), 15);
  EXPECT_EQ(g_CurrentUser.FirstTimeFlags[15], 1);
  EXPECT_EQ(g_CurrentUser.UserBlockDirty, 1);
}

// The user's built flag is set after the celebration reads it, so a first construction gets the long show.
TEST_F(PlotAnisTest, AFirstConstructionLaunchesTheFullShowAndTheNextOneTheShortOne) {
  for (int32_t nIndex : {0, 1}) {
    SCOPED_TRACE(nIndex);
    // Two lots 300 pixels apart, at x = 200 and x = 500, each built in turn.
    PlotRecord& lot = Place(nIndex, 0, 200 + 300 * nIndex, 300);
    ASSERT_TRUE(StartConstructJob(&lot, kHouse));
    // Marking the job started with its whole duration elapsed lets CompletePlotJob finish it at
    // once. The completion builds model 7 and celebrates.
    lot.Job.bStarted = true;
    lot.Job.nElapsed = lot.Job.nDuration;
    ASSERT_TRUE(CompletePlotJob(&lot));
    EXPECT_EQ(lot.House.nModel, kHouse);
    // Outside the tutorial town, the first completion finds the flag clear and launches 20
    // fireworks. The second finds it set and launches 7.
    EXPECT_EQ(Count(&PlotFireworkLogic), nIndex == 0 ? 20 : 7);
    EXPECT_EQ(g_CurrentUser.FirstTimeFlags[kHouse], 1);
    // The first lot's fireworks are removed so that the second count is its own.
    KillAll(&PlotFireworkLogic);
  }
}

TEST_F(PlotAnisTest, TheSelectionOutlineShowsTheLotOnlyFromFivePercentOfADemolition) {
  // Four-frame selected sets for the house, the lot and model 50, each made under the theme's name
  // so the outline can find them.
  CImageSet* pHouse = MakeHouseSet(kHouseImageSelected, kHouse, 4);
  CImageSet* pLot = MakeHouseSet(kHouseImageSelected, 0, 4);
  CImageSet* pBig = MakeHouseSet(kHouseImageSelected, kBigModel, 4);
  ASSERT_NE(GetHouseImageSet(kHouseImageSelected, kHouse), nullptr);
  PlotRecord& plot = Place(0, kHouse, 420, 310);
  ASSERT_TRUE(CreatePlotSelectionSprite());
  // The outline is found by its kind rather than by its logic callback.
  const std::vector<CDynamic*> found = [] {
    std::vector<CDynamic*> out;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->GetId() == kPlotSelectionKind)
        out.push_back(p);
    return out;
  }();
  ASSERT_EQ(found.size(), 1u);
  CSprite* pOutline = static_cast<CSprite*>(found[0]);

  // No plot is selected after the world reset, so the first frame hides the outline.
  Frame();
  EXPECT_TRUE(Hidden(pOutline)) << "nothing selected";
  g_MapMgr.m_nSelectedPlot = 0;
  Frame();
  EXPECT_FALSE(Hidden(pOutline));
  EXPECT_EQ(pOutline->GetImageSet(), pHouse);
  // The outline stands at the plot's map position.
  EXPECT_EQ(pOutline->m_nX, 420);
  EXPECT_EQ(pOutline->m_nY, 310);
  g_nPlaySubState = 5;
  Frame();
  EXPECT_TRUE(Hidden(pOutline)) << "only while playing";
  g_nPlaySubState = 2;

  // Demolishing model 7 takes 10 s, so 4% is 400 ms and 5% is 500 ms. Up to 4% the outline is
  // hidden and has no set; from 5% it shows the lot.
  ASSERT_TRUE(StartDemolishJob(&plot));
  plot.Job.bStarted = true;
  struct Step {
    uint32_t nElapsed;
    CImageSet* pWant;
  } steps[] = {{0, nullptr}, {plot.Job.nDuration * 4 / 100, nullptr}, {plot.Job.nDuration * 5 / 100, pLot}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.nElapsed);
    plot.Job.nElapsed = step.nElapsed;
    Frame();
    EXPECT_EQ(pOutline->GetImageSet(), step.pWant);
    EXPECT_EQ(Hidden(pOutline), step.pWant == nullptr);
  }

  // A construction shows what is being built once the workers are there.
  ClearPlotJob(&plot);
  plot.nState = kPlotStateIdle;
  ASSERT_TRUE(CreateHouseRecord(&plot.House, 0, 0, 1));
  ASSERT_TRUE(StartConstructJob(&plot, kBigModel));
  // The lot is shown until the job has started; after that, the structure being built is shown.
  Frame();
  EXPECT_EQ(pOutline->GetImageSet(), pLot) << "before the workers arrive";
  plot.Job.bStarted = true;
  Frame();
  EXPECT_EQ(pOutline->GetImageSet(), pBig);
}

TEST_F(PlotAnisTest, TheHoverOutlineFollowsTheCurrentPlotUnlessItIsSelected) {
  // Three-frame hover sets for the house and the lot under the NORMAL theme.
  CImageSet* pHouse = MakeHouseSet(kHouseImageHover, kHouse, 3);
  CImageSet* pLot = MakeHouseSet(kHouseImageHover, 0, 3);
  PlotRecord& house = Place(0, kHouse, 300, 200);
  ASSERT_TRUE(CreatePlotHoverSprite());
  CSprite* pHover = nullptr;
  // The last sprite of the hover kind is kept; the ASSERT below requires that there is one.
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    if (p->GetId() == kPlotHoverKind)
      pHover = static_cast<CSprite*>(p);
  ASSERT_NE(pHover, nullptr);

  // No plot is current yet, so the hover is hidden.
  Frame();
  EXPECT_TRUE(Hidden(pHover));
  SetCurrentPlot(&house);
  // Sub-state 7 is not the playing sub-state that the selection outline needs; the hover shows
  // anyway.
  g_nPlaySubState = 7;
  Frame();
  EXPECT_FALSE(Hidden(pHover)) << "whatever the sub-state";
  EXPECT_EQ(pHover->GetImageSet(), pHouse);
  EXPECT_EQ(pHover->m_nX, 300);
  g_MapMgr.m_nSelectedPlot = 0;
  Frame();
  EXPECT_TRUE(Hidden(pHover)) << "the selection outline is there";
  // No plot is selected again, so the hover may show.
  g_MapMgr.m_nSelectedPlot = -1;

  // A demolition shows the lot as soon as it runs.
  ASSERT_TRUE(StartDemolishJob(&house));
  house.Job.bStarted = true;
  // Unlike the selection outline, the hover switches to the lot with 0 ms elapsed.
  Frame();
  EXPECT_FALSE(Hidden(pHover));
  EXPECT_EQ(pHover->GetImageSet(), pLot);

  // A theme change takes the sets away: the cache notices and finds the new ones.
  ClearPlotJob(&house);
  // The SNOW theme gives new names, and the sets made under them are what the next frame shows.
  ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme("SNOW"));
  CImageSet* pAgain = MakeHouseSet(kHouseImageHover, kHouse, 3);
  Frame();
  EXPECT_EQ(pHover->GetImageSet(), pAgain);
}

TEST_F(PlotAnisTest, TheRentIconPopsUpSettlesAndRisesAway) {
  // Twenty frames for each icon, so frame 20 is the top of the pop.
  MakeSet("GAME_HOUSES_ICONS_COLLECTRENT", 1, 20);
  MakeSet("GAME_HOUSES_ICONS_COLLECTRENT_GOLD", 1, 20);
  PlotRecord& plot = Place(0, kHouse, 500, 400);
  // Prime picks the gold icon.
  plot.Prime = 1;
  ASSERT_TRUE(StartCollectRentAni(&plot));
  std::vector<CSprite*> icons = Sprites(&PlotCollectRentAniLogic);
  ASSERT_EQ(icons.size(), 1u);
  CSprite* pIcon = icons[0];
  EXPECT_EQ(pIcon->GetId(), kPlotAniKind);
  EXPECT_EQ(pIcon->m_nZ, kPlotAniDepth);

  // 1050: placed, concealed. 1100: the 300 ms pop starts at frame 1 ...
  // The alpha is -1 while the icon is opaque.
  struct Step {
    // The alpha values match a linear, truncated step. At 2350 the rise is 250 ms old: 255 × 250 /
    // 450 = 141. At 2500 it is 400 ms old: 255 × 400 / 450 = 226.
    uint32_t t;
    int32_t nFrame, y, nAlpha;
    bool bHidden;
  } steps[] = {
      {1050, 1, 400, -1, true},    {1100, 1, 400, -1, false},   {1250, 10, 400, -1, false},
      {1400, 20, 400, -1, false},  {1450, 19, 400, -1, false},  // the settle over 125 ms
      {1550, 12, 400, -1, false},  {1600, 10, 400, -1, false},  // then a 500 ms pause
      {2050, 10, 400, -1, false},  {2100, 10, 400, 0, false},   // the 450 ms rise starts
      {2350, 10, 384, 141, false}, {2500, 10, 374, 226, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.t);
    // RunUntil only moves forward, so the steps must be in time order.
    RunUntil(step.t);
    EXPECT_EQ(pIcon->GetImageSet()->GetNameText(), std::string("GAME_HOUSES_ICONS_COLLECTRENT_GOLD"));
    EXPECT_EQ(pIcon->GetFrame(), step.nFrame);
    EXPECT_EQ(pIcon->m_nY, step.y);
    EXPECT_EQ(Translucent(pIcon), step.nAlpha >= 0);
    if (step.nAlpha >= 0) {
      EXPECT_EQ(pIcon->m_byTransparency, step.nAlpha);
    }
    EXPECT_EQ(Hidden(pIcon), step.bHidden);
  }
  // The rise that began at 2100 has ended by 2550, and the icon's sprite is removed.
  RunUntil(2550);
  EXPECT_EQ(Count(&PlotCollectRentAniLogic), 0);

  // Off prime the icon is the plain one.
  plot.Prime = 0;
  ASSERT_TRUE(StartCollectRentAni(&plot));
  // One frame lets the new icon's logic run before its set is read.
  Frame();
  ASSERT_EQ(Count(&PlotCollectRentAniLogic), 1);
  EXPECT_EQ(Sprites(&PlotCollectRentAniLogic)[0]->GetImageSet()->GetNameText(),
            std::string("GAME_HOUSES_ICONS_COLLECTRENT"));
}

TEST_F(PlotAnisTest, TheSalesIconsWaitAndEveryIconNeedsItsPlot) {
  PlotRecord& plot = Place(0, kHouse);
  // A null plot is refused before any sprite is made.
  EXPECT_FALSE(StartSoldAni(nullptr));
  ASSERT_TRUE(StartSoldAni(&plot));
  ASSERT_TRUE(StartRejectOfferAni(&plot));
  ASSERT_TRUE(StartCompoundAni(&plot));
  // The sold and rejected-offer icons wait 700 ms before their first update; the compound icon
  // updates at once.
  EXPECT_EQ(Sprites(&PlotSoldAniLogic)[0]->m_pLogic->m_uDelay, 700u);
  EXPECT_EQ(Sprites(&PlotRejectOfferAniLogic)[0]->m_pLogic->m_uDelay, 700u);
  EXPECT_EQ(Sprites(&PlotCompoundAniLogic)[0]->m_pLogic->m_uDelay, 0u);

  // A plot cleared under its icon takes the icon with it.
  ClearPlotRecord(&plot);
  // 800 ms carries the two delayed icons past their 700 ms wait, so every icon has had at least
  // one update on the cleared plot.
  RunUntil(1000 + 800);
  EXPECT_EQ(Count(&PlotSoldAniLogic) + Count(&PlotRejectOfferAniLogic) + Count(&PlotCompoundAniLogic), 0);
}

TEST_F(PlotAnisTest, TheUpgradeGlowFadesInHoldsAndFadesOut) {
  // One glow frame for model 7, and four frames for each of the two star pictures.
  MakeHouseSet(kHouseImageUpgrade, kHouse, 1);
  MakeSet("GAME_PARTICLES_STARS_STAR01", 1, 4);
  MakeSet("GAME_PARTICLES_STARS_STAR02", 1, 4);
  PlotRecord& plot = Place(0, kHouse);
  // This is town 2; the same call in the tutorial town launches half as many stars.
  CelebrateUpgrade(&plot);
  EXPECT_EQ(Count(&PlotStarLogic), 20);
  std::vector<CSprite*> glows = Sprites(&PlotGlowLogic);
  ASSERT_EQ(glows.size(), 1u);
  CSprite* pGlow = glows[0];
  EXPECT_EQ(pGlow->m_nZ, kUpgradeGlowDepth);
  EXPECT_EQ(pGlow->GetId(), kPlotAniKind);

  // At 1300 the fade-in is 250 ms old: 255 − 255 × 250 / 500 = 128. At 3300 the fade-out is 250 ms
  // old: 255 × 250 / 500 = 127, truncated.
  struct Step {
    uint32_t t;
    int32_t nAlpha;
    bool bHidden, bTranslucent;
  } steps[] = {
      {1050, 0, true, false},    // the first update: concealed, the 500 ms fade-in starts
      {1300, 128, false, true},  // alpha 255 -> 0 while it fades in
      {1550, 0, false, false},   // in: opaque, held for 1500 ms
      {3000, 0, false, false},   //
      {3050, 0, false, true},    // the 500 ms fade-out starts
      {3300, 127, false, true},  //
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.t);
    RunUntil(step.t);
    if (step.bTranslucent) {
      EXPECT_EQ(pGlow->m_byTransparency, step.nAlpha);
    }
    EXPECT_EQ(Hidden(pGlow), step.bHidden);
    EXPECT_EQ(Translucent(pGlow), step.bTranslucent);
    EXPECT_EQ(pGlow->GetImageSet(), GetHouseImageSet(kHouseImageUpgrade, kHouse));
  }
  // The fade-out from 3050 ends at 3550, so by 3600 the glow is removed.
  RunUntil(3600);
  EXPECT_EQ(Count(&PlotGlowLogic), 0);
  RunUntil(1000 + 20 * 250 + 700);
  EXPECT_EQ(Count(&PlotStarLogic), 0) << "the stars have flown";

  // Town 1 is the tutorial town. The earlier stars are gone, so all 10 come from this call.
  g_nCurrentTown = 1;
  CelebrateUpgrade(&plot);
  EXPECT_EQ(Count(&PlotStarLogic), 10) << "fewer in the tutorial town";
}

TEST_F(PlotAnisTest, EachCelebrationLaunchesItsParticlesAndGlow) {
  // Six paint glow frames, so colour 4 has a frame of its own.
  MakeHouseSet(kHouseImagePaintGlow, kHouse, 6);
  PlotRecord& plot = Place(0, kHouse);
  plot.House.nPaintColour = 4;
  // Paint launches 12 particles driven by the cycle-and-remove logic, plus one glow.
  CelebratePaint(&plot);
  EXPECT_EQ(Count(&AniCycleRemove), 12);
  ASSERT_EQ(Count(&PlotPaintGlowLogic), 1);
  CSprite* pPaintGlow = Sprites(&PlotPaintGlowLogic)[0];
  EXPECT_EQ(pPaintGlow->m_nZ, kPaintGlowDepth);
  Frame();
  EXPECT_EQ(pPaintGlow->GetFrame(), 4) << "the glow of the new colour";

  // Landscape launches 17 flowers and one glow at its own depth.
  CelebrateLandscape(&plot);
  EXPECT_EQ(Count(&PlotFlowerLogic), 17);
  ASSERT_EQ(Count(&PlotLandscapeGlowLogic), 1);
  EXPECT_EQ(Sprites(&PlotLandscapeGlowLogic)[0]->m_nZ, kLandscapeGlowDepth);

  for (int32_t nChoice : {0, 1}) {
    // Cleared before each choice so the count is that call's own; the first pass finds none.
    KillAll(&PlotHarvestLogic);
    CelebrateHarvest(&plot, nChoice);
    const std::vector<CSprite*> pieces = Sprites(&PlotHarvestLogic);
    EXPECT_EQ(pieces.size(), 15u);
    for (const CSprite* p : pieces) {
      // Every piece starts within 15 pixels of x = 400 and stays hidden until its first update.
      EXPECT_GE(p->m_nX, 385);
      EXPECT_LE(p->m_nX, 415);
      EXPECT_TRUE(Hidden(p));
    }
  }
  // No particle pictures in this scene: each particle goes at its first update.
  RunUntil(1000 + 5000);
  EXPECT_EQ(Count(&PlotFlowerLogic) + Count(&PlotHarvestLogic), 0);
}

TEST_F(PlotAnisTest, ASplashStandsAtTheFootOfTheStructure) {
  // The same plot is splashed three times: with no rectangle offset, with nRectAddY 30, and with a
  // model that has no house data. Each splash is a sprite of the alpha-forward logic.
  PlotRecord& plot = Place(0, kHouse, 300, 200);
  ASSERT_TRUE(StartHouseSplash(&plot));
  g_HouseData[kHouse].nRectAddY = 30;
  ASSERT_TRUE(StartHouseSplash(&plot));
  plot.House.nModel = 99;  // no house data: nothing added
  ASSERT_TRUE(StartHouseSplash(&plot));
  std::vector<int32_t> ys;
  for (const CSprite* p : Sprites(&AniAlphaForwardCustomLogic)) {
    ys.push_back(p->m_nY);
    // Each splash's tween spans 500 ms. The subtraction is unsigned, so it holds even if the end
    // has wrapped past the start.
    const LogicTweenWords w(*p->m_pLogic);
    EXPECT_EQ(static_cast<uint32_t>(w.m_nTweenEnd) - static_cast<uint32_t>(w.m_nTweenStart), 500u);
  }
  // Sorted because the sprite order need not follow the calls.
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(ys, (std::vector<int32_t>{200, 215, 230}));
  EXPECT_FALSE(StartHouseSplash(nullptr));
}

TEST_F(PlotAnisTest, PlotStateNames) {
  // States with no name, and the out-of-range -1, give an empty name; so does a null plot.
  struct Row {
    int32_t nState;
    const char* pszWant;
  } rows[] = {{kPlotStateIdle, "Normal"},         {kPlotStateForSale, "For sale"},
              {kPlotStateOffer, "Offer to buy"},  {kPlotStateEmergency, "Medical emergency"},
              {kPlotStateRowdy, "Rowdy tenants"}, {kPlotStateInspecting, ""},
              {kPlotStateFlipping, ""},           {-1, ""}};
  PlotRecord& plot = Place(0, kHouse);
  for (const Row& row : rows) {
    plot.nState = row.nState;
    EXPECT_EQ(GetPlotStateName(&plot), row.pszWant) << row.nState;
  }
  EXPECT_EQ(GetPlotStateName(nullptr), "");
}

TEST_F(PlotAnisTest, AFriendRidesAlongOnceEvenWhenTheTruckHasNoRoad) {
  // Only avatar frames are made, and the cleared plot has no path, so the truck has no road.
  MakeSet("GAME_FRIENDS_AVATARS", 1, 5);
  CFriend* pFriend = AddChosenFriend(3);
  PlotRecord& plot = Place(0, kHouse);
  // A repair job of 10 s that has not yet started; the drive is what starts it.
  ASSERT_TRUE(StartPlotJob(&plot.Job, kJobRepair, 0, 0, 10000, 1, false));
  // Read before the drive so that the friend's record can be matched to this job.
  const int32_t nSerial = plot.Job.nSerial;
  ASSERT_TRUE(StartPlotHardhatDrive(&plot));
  int32_t nBorders = 0;
  // The border count is sampled each frame for 10 frames, keeping the largest seen: one border
  // appears and none is left at the end.
  for (int i = 0; i < 10; ++i) {
    Frame();
    nBorders = std::max(nBorders, Count(&PlotHardhatDriveBorderLogic));
  }
  EXPECT_EQ(nBorders, 1);
  EXPECT_EQ(Count(&PlotHardhatDriveBorderLogic), 0) << "gone with its truck";
  // The friend is tied to the job by its serial, and the drive without a road leaves the job
  // started.
  EXPECT_EQ(pFriend->m_nJobSerial, nSerial);
  EXPECT_TRUE(plot.Job.bStarted);
}

TEST_F(PlotAnisTest, ATruckOnItsRoadLeavesATrailUnlessItCarriesAFriend) {
  // Two drive icon frames, five avatars and two border frames.
  MakeSet("GAME_HOUSES_ICONS_DRIVE", 1, 2);
  MakeSet("GAME_FRIENDS_AVATARS", 1, 5);
  MakeSet("GAME_FRIENDS_AVATARBORDER", 1, 2);
  PlotRecord& plot = Place(0, kHouse, 600, 300);
  // A straight road at y = 360 from x = 100 to the plot's x = 600.
  plot.Path[0] = {100, 360};
  plot.Path[1] = {600, 360};
  plot.nPathPoints = 2;
  ASSERT_TRUE(StartPlotJob(&plot.Job, kJobRepair, 0, 0, 10000, 1, false));

  // Counts live trail copies with the same filter that Sprites uses.
  auto Trails = [] {
    int32_t n = 0;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->m_pLogic != nullptr && p->m_pLogic->m_pCallback == &AlphaTrailLogic && !p->HasWapFlags(kDynFlagDelete))
        ++n;
    return n;
  };
  ASSERT_TRUE(StartPlotHardhatDrive(&plot));
  RunUntil(1000 + 600);
  // One copy per 50 ms frame (the 20 ms countdown runs out every frame), each gone 125 ms later.
  EXPECT_GE(Trails(), 2);
  EXPECT_LE(Trails(), 3);
  std::vector<CSprite*> trucks = Sprites(&PlotHardhatDriveLogic);
  ASSERT_EQ(trucks.size(), 1u);
  EXPECT_EQ(trucks[0]->GetImageSet()->GetNameText(), std::string("GAME_HOUSES_ICONS_DRIVE"));

  // Another truck with a friend on board: the avatar, a border on top following it, no trail of its own.
  KillAll(&PlotHardhatDriveLogic);
  RunUntil(g_GameTime + 500);
  EXPECT_EQ(Trails(), 0);
  // Avatar index 2, the frame that both the truck and its border show.
  AddChosenFriend(2);
  ASSERT_TRUE(StartPlotHardhatDrive(&plot));
  RunUntil(g_GameTime + 600);
  EXPECT_EQ(Trails(), 0);
  trucks = Sprites(&PlotHardhatDriveLogic);
  ASSERT_EQ(trucks.size(), 1u);
  EXPECT_EQ(trucks[0]->GetImageSet()->GetNameText(), std::string("GAME_FRIENDS_AVATARS"));
  EXPECT_EQ(trucks[0]->GetFrame(), 2);
  const std::vector<CSprite*> borders = Sprites(&PlotHardhatDriveBorderLogic);
  ASSERT_EQ(borders.size(), 1u);
  // The border draws one depth above the avatar.
  EXPECT_EQ(borders[0]->m_nZ, trucks[0]->m_nZ + 1);
  EXPECT_EQ(borders[0]->GetFrame(), 2);
  // It keeps up with the truck (within the truck's step of one frame).
  Frame();
  EXPECT_EQ(borders[0]->m_nY, 360);
  EXPECT_NEAR(borders[0]->m_nX, trucks[0]->m_nX, 18);
}

TEST_F(PlotAnisTest, AFairyDustParticleDriftsDownAndFadesFromAQuarterSeen) {
  // Three frames in each set. The lightning word picks which set the particle takes on its first
  // update.
  MakeSet("GAME_PARTICLES_FAIRYDUST", 1, 3);
  MakeSet("GAME_PARTICLES_FAIRYDUST_LIGHTNING", 1, 3);
  for (bool bLightning : {false, true}) {
    SCOPED_TRACE(bLightning);
    // Created by logic name at (200, 100), so the logics registered in SetUp must include this
    // one.
    CSprite* pDust = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("PlotHardhatParticleLogic", kPlotAniKind, 200, 100,
                                                                    kPlotAniDepth, 0);
    ASSERT_NE(pDust, nullptr);
    pDust->m_pLogic->m_nWorkA[kWordPlotParticleLightning] = bLightning ? 1 : 0;
    // t0 marks the creation; the first update comes at t0 + 50.
    const uint32_t t0 = g_GameTime;
    Frame();
    EXPECT_EQ(pDust->GetImageSet()->GetNameText(),
              std::string(bLightning ? "GAME_PARTICLES_FAIRYDUST_LIGHTNING" : "GAME_PARTICLES_FAIRYDUST"));
    Frame();
    // Early on the fade is still below the 32 it starts behind: fully seen.
    EXPECT_TRUE(Translucent(pDust));
    EXPECT_EQ(pDust->m_byTransparency, 0);
    // 450 ms after its first update, the particle has moved at most 2 pixels sideways and up to 30
    // down, and its transparency is past 100.
    RunUntil(t0 + 50 + 500 - 50);
    EXPECT_GE(pDust->m_nX, 198);
    EXPECT_LE(pDust->m_nX, 202);
    EXPECT_GT(pDust->m_nY, 100);
    EXPECT_LE(pDust->m_nY, 130);
    EXPECT_GT(pDust->m_byTransparency, 100);
    // By 750 ms after its first update the particle is gone, so the second pass starts with none.
    RunUntil(t0 + 50 + 750);
    EXPECT_EQ(Count(&PlotHardhatParticleLogic), 0);
  }
}

TEST_F(PlotAnisTest, IsSpriteAniStoppedWaitsForTheDelay) {
  // The sold icon's 700 ms delay is still pending right after the start.
  PlotRecord& plot = Place(0, kHouse);
  ASSERT_TRUE(StartSoldAni(&plot));
  CSprite* pIcon = Sprites(&PlotSoldAniLogic)[0];
  EXPECT_FALSE(IsSpriteAniStopped(pIcon)) << "its first update is still to come";
  // Once its delay is cleared, a sprite with no animation counts as stopped; so does a null
  // sprite.
  pIcon->m_pLogic->m_uDelay = 0;
  EXPECT_TRUE(IsSpriteAniStopped(pIcon)) << "no animation";
  EXPECT_TRUE(IsSpriteAniStopped(nullptr));
}

}  // namespace
