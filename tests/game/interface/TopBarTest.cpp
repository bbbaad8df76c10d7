// The top bar on the memory device with the default content: the pieces each mode and level kind makes, the
// appeal number's sign, the goal line's check marks, the save block, best times, the bar splash and the two
// golden pictures (KIV_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/ImageMgr.h"
#include "game/base/BestTimesMgr.h"
#include "game/base/GameSpriteUtils.h"
#include "game/world/GenericLogics.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/game/interface/support/TopBarScene.h"
#include "tests/support/GoldenImage.h"

namespace kivtest {
namespace {

constexpr int kGoldenHeight = 72;
// Pixels that blend a translucent piece over what lies below may round differently.
constexpr int kBlendedTolerance = 3;

class TopBarTest : public TopBarScene {
protected:
  // A level of track 1 outside the tutorial town with a power plant to build, its goal line and numbers.
  static void UseStructures() {
    g_LevelMgr.m_StructureModels[0] = kMapStatesPlant;
    g_LevelMgr.m_nStructureCount = 1;
  }
};

TEST_F(TopBarTest, EachModeAndLevelKindMakesItsPieces) {
  struct Case {
    const char* pszName;
    int32_t nTrack;
    int32_t nTown;
    bool bStructures;
    bool bNumbers;
    int32_t nPointsX;
    int32_t nLevelX;
  } const kCases[] = {
      {"track 1 with structures", 1, 2, true, true, 575, 850},
      {"track 1 without structures", 1, 2, false, true, 525, 850},
      {"tutorial town with structures", 1, 1, true, true, 543, 690},
      {"tutorial town without structures", 1, 1, false, true, 493, 690},
      {"track 2: plates only", 2, 2, true, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    g_Track = c.nTrack;
    g_nCurrentTown = c.nTown;
    g_LevelMgr.m_nStructureCount = 0;
    if (c.bStructures)
      UseStructures();
    EXPECT_EQ(InitTopBar(), c.bNumbers);
    Step();
    for (int32_t nKind : {kTopBarCentreKind, kTopBarLeftKind, kTopBarRightKind})
      EXPECT_EQ(CountOfKind(nKind), 1) << nKind;
    // The level timer runs only with the numbers, and shows no meter in the tutorial's levels, whose clock
    // stands still.
    EXPECT_EQ(CountOfKind(kLevelTimerFirstKind), c.bNumbers && c.nTown != 1 ? 1 : 0);
    EXPECT_EQ(CountOfKind(kTopBarGoalCheckKind), c.bNumbers ? 5 : 0);
    EXPECT_EQ(CountOfKind(kTopBarSmileyKind), c.bNumbers ? 1 : 0);
    EXPECT_EQ(CountOfKind(kTopBarAppealKind), c.bNumbers ? 1 : 0);
    // Power: icon and number, only with structures.
    EXPECT_EQ(CountOfKind(kTopBarPowerKind), c.bNumbers && c.bStructures ? 2 : 0);
    EXPECT_EQ(GetTopBarNumber(1) != nullptr, c.bNumbers && c.bStructures);
    if (c.bNumbers) {
      CSprite* pPoints = SpriteOfKind(kTopBarPointsKind);
      ASSERT_NE(pPoints, nullptr);
      EXPECT_EQ(pPoints->m_nX, c.nPointsX);
      ASSERT_NE(GetTopBarNumber(2), nullptr);
      EXPECT_EQ(GetTopBarNumber(2)->m_nX, c.nPointsX + 35);
      EXPECT_EQ(SpriteOfKind(kTopBarGnomeKind)->m_nX, c.nPointsX - 40);
      EXPECT_EQ(SpriteOfKind(kTopBarLevelKind)->m_nX, c.nLevelX);
      ASSERT_NE(GetTopBarNumber(3), nullptr);
      EXPECT_EQ(GetTopBarNumber(3)->m_nValue, 7);
    }
    RemoveTopBarSprites();
    g_LevelTimer.Clear();
    Step();
    for (int32_t nKind : {kTopBarCentreKind, kTopBarAppealKind, kTopBarGoalCheckKind, kTopBarPointsKind})
      EXPECT_EQ(CountOfKind(nKind), 0) << nKind;
  }
}

TEST_F(TopBarTest, AppealShowsItsSignAndSetAndSplashesOnAChangeOutsideTheLevelStart) {
  ASSERT_TRUE(InitTopBar());
  Step();
  CSpriteNum* pAppeal = GetTopBarNumber(0);
  ASSERT_NE(pAppeal, nullptr);
  struct Case {
    int32_t nAppeal;
    int32_t nSubState;
    bool bPrefix;
    int32_t nPrefixFrame;
    const char* pszSet;
    int nSplashes;
  } const kCases[] = {
      {-12, 2, true, kSpriteNumMinusFrame, "GAME_TOPBAR_NUMBERS_APPEALNEG", 1},
      {0, 2, false, 0, "GAME_TOPBAR_NUMBERS_APPEAL", 1},
      {5, 2, true, kSpriteNumPlusFrame, "GAME_TOPBAR_NUMBERS_APPEAL", 1},
      {6, 2, true, kSpriteNumPlusFrame, "GAME_TOPBAR_NUMBERS_APPEAL", 1},
      {6, 2, true, kSpriteNumPlusFrame, "GAME_TOPBAR_NUMBERS_APPEAL", 0},  // no change, no splash
      {7, 1, true, kSpriteNumPlusFrame, "GAME_TOPBAR_NUMBERS_APPEAL", 0},  // level start: no splash
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.nAppeal);
    KillSpritesOfKind(kBarSplashKind, true);
    g_nAppeal = c.nAppeal;
    g_nPlaySubState = c.nSubState;
    m_PlayState.m_nSubState = c.nSubState;
    UpdateTopBar();
    EXPECT_EQ(CountOfKind(kBarSplashKind), c.nSplashes);
    if (c.nSplashes > 0) {
      EXPECT_EQ(SpriteOfKind(kBarSplashKind)->m_nX, 325);
      EXPECT_EQ(SpriteOfKind(kBarSplashKind)->m_nY, 15);
    }
    EXPECT_EQ(pAppeal->m_nValue, c.nAppeal);
    EXPECT_EQ((pAppeal->m_uNumFlags & kSpriteNumPrefix) != 0, c.bPrefix);
    if (c.bPrefix) {
      EXPECT_EQ(pAppeal->m_nPrefixFrame, c.nPrefixFrame);
    }
    ASSERT_NE(pAppeal->GetImageSet(), nullptr);
    EXPECT_EQ(pAppeal->GetImageSet(), g_Wap.m_pImageMgr->FindImageSet(c.pszSet));
  }
}

TEST_F(TopBarTest, EachHashOfTheGoalLineTakesTheCheckOfItsGoal) {
  // Two goals with one waiting to be revealed between them: the second '#' is the third goal's.
  ASSERT_NE(AddBuyGoal(true, false, false), nullptr);
  ASSERT_NE(AddBuyGoal(false, false, true), nullptr);
  ASSERT_NE(AddBuyGoal(false, false, false), nullptr);
  ASSERT_TRUE(InitTopBar());
  ASSERT_TRUE(RedrawTopBar());
  ASSERT_NE(Check(0), nullptr);
  EXPECT_GT(Check(0)->m_nX, 32);
  EXPECT_EQ(Check(1)->m_nY, kTopBarParkedCheck);
  EXPECT_GT(Check(2)->m_nX, Check(0)->m_nX + 60);
  EXPECT_EQ(Check(2)->m_nY, Check(0)->m_nY);
  for (int nSlot : {3, 4})
    EXPECT_EQ(Check(nSlot)->m_nY, kTopBarParkedCheck);
  Steps(30);
  EXPECT_TRUE(IsShown(Check(0)));
  EXPECT_FALSE(IsShown(Check(1)));
  EXPECT_TRUE(IsShown(Check(2)));
  EXPECT_EQ(Check(0)->GetFrame(), 6);  // met
  EXPECT_EQ(Check(2)->GetFrame(), 5);

  // The hidden goal comes out: from the next redraw on it has the middle '#', and the third keeps its y.
  const int32_t nThirdY = Check(2)->m_nY;
  g_GoalMgr.m_apGoals[1]->m_bConcealed = false;
  Step();
  EXPECT_FALSE(IsShown(Check(1)));  // not before the goal line is drawn again
  MarkTopBarRedraw();
  Step();
  EXPECT_FALSE(g_TopBar.m_bRedrawPending);
  EXPECT_GT(Check(1)->m_nX, Check(0)->m_nX);
  EXPECT_GT(Check(2)->m_nX, Check(1)->m_nX);
  Step();
  EXPECT_TRUE(IsShown(Check(1)));
  EXPECT_EQ(Check(2)->m_nY, nThirdY);
}

TEST_F(TopBarTest, SixHashesPlaceFiveChecksAndTheSixthNone) {
  // Each goal's own text holds a second '#'.
  g_StringTableInfo.Clear();
  g_StringTableInfo.InitDefaultTextDefs();
  ASSERT_TRUE(g_StringTableInfo.ParseText("[string]\nID=KIS_GOAL_BUY_4\nval=\\# {$Count}\n", 40, nullptr));
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(AddBuyGoal(false, false, false), nullptr);
  ASSERT_TRUE(InitTopBar());
  ASSERT_TRUE(RedrawTopBar());
  int32_t nLastX = 0;
  for (int nSlot = 0; nSlot < kTopBarGoalSlots; ++nSlot) {
    ASSERT_NE(Check(nSlot), nullptr);
    EXPECT_NE(Check(nSlot)->m_nY, kTopBarParkedCheck) << nSlot;
    EXPECT_GT(Check(nSlot)->m_nX, nLastX) << nSlot;
    nLastX = Check(nSlot)->m_nX;
  }
  EXPECT_EQ(GetTopBarCharHandler().m_pTopBar, nullptr);
}

TEST_F(TopBarTest, RestoreRebuildsFromTheSavedModeAndRefusesAShortBlock) {
  UseStructures();
  ASSERT_TRUE(InitTopBar());
  Step();
  g_nLevelElapsedMs = 12345;
  UpdateTopBar();
  std::vector<uint8_t> block(kTopBarSaveBytes + 8, 0xEE);
  uint8_t* pEnd = SaveTopBar(block.data(), block.size());
  ASSERT_EQ(pEnd, block.data() + kTopBarSaveBytes);
  EXPECT_EQ(SaveTopBar(block.data(), kTopBarSaveBytes - 1), nullptr);

  RemoveTopBarSprites();
  ClearTopBarState();
  g_LevelTimer.Clear();
  Step();
  EXPECT_EQ(RestoreTopBar(block.data(), block.size()), pEnd);
  Step();
  EXPECT_EQ(g_TopBar.m_nMode, 1);
  EXPECT_EQ(CountOfKind(kTopBarGoalCheckKind), 5);
  EXPECT_NE(GetTopBarNumber(1), nullptr);
  EXPECT_EQ(g_LevelTimer.m_Thresholds[0].nLimitMs, 600000);

  // A saved track-2 bar: plates only, but the saved timer in every mode.
  Kiv_PutI32(block.data(), 2);
  EXPECT_EQ(RestoreTopBar(block.data(), block.size()), pEnd);
  Step();
  EXPECT_EQ(CountOfKind(kTopBarCentreKind), 1);
  EXPECT_EQ(CountOfKind(kTopBarGoalCheckKind), 0);
  EXPECT_EQ(GetTopBarNumber(0), nullptr);
  EXPECT_EQ(CountOfKind(kLevelTimerFirstKind), 1);

  for (size_t nSize : {size_t{0}, size_t{3}, size_t{4}, kTopBarSaveBytes - 1}) {
    SCOPED_TRACE(nSize);
    EXPECT_EQ(RestoreTopBar(block.data(), nSize), nullptr);
    Step();
    EXPECT_EQ(CountOfKind(kTopBarCentreKind), 0);
  }
  EXPECT_EQ(RestoreTopBar(nullptr, 100), nullptr);
}

TEST_F(TopBarTest, BestTimesAnswerOnlyOnTheReplayTracks) {
  g_BestTimesMgr.Reset();
  g_BestTimesMgr.m_aTables[2].m_anTimes[7] = 321;
  g_BestTimesMgr.m_aTables[1].m_anTimes[7] = 111;
  struct Case {
    int32_t nTrack;
    int32_t nLevel;
    int32_t nSeconds;
  } const kCases[] = {{2, 7, 321},          {1, 7, kNoBestTime},  {6, 7, kNoBestTime},
                      {2, 80, kNoBestTime}, {2, -1, kNoBestTime}, {3, 7, kNoBestTime}};
  for (const Case& c : kCases) {
    g_Track = c.nTrack;
    g_nCurrentLevel = c.nLevel;
    EXPECT_EQ(GetLevelBestTime(), c.nSeconds) << c.nTrack << " " << c.nLevel;
  }
  // Track 2 has the time: the flag is set; once the time is cleared the flag goes.
  g_Track = 2;
  g_nCurrentLevel = 7;
  InitTopBar();
  EXPECT_TRUE(g_TopBar.m_bHasBestTime);
  UpdateTopBarBestTime();
  EXPECT_TRUE(g_TopBar.m_bHasBestTime);
  g_BestTimesMgr.m_aTables[2].m_anTimes[7] = kNoBestTime;
  UpdateTopBarBestTime();
  EXPECT_FALSE(g_TopBar.m_bHasBestTime);
  g_BestTimesMgr.Reset();
}

TEST_F(TopBarTest, BarSplashFadesOverHalfASecondFromFiftyMilliseconds) {
  g_GameTime = 2000;
  ASSERT_TRUE(ShowBarSplash(244, 12, 1890, "_RED"));
  ASSERT_TRUE(ShowBarSplash(10, 20, 30, ""));
  // In depth order.
  CSprite* pPlain = SpriteOfKind(kBarSplashKind, 0);
  CSprite* pRed = SpriteOfKind(kBarSplashKind, 1);
  ASSERT_NE(pRed, nullptr);
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(pRed->m_nX, 244);
  EXPECT_EQ(pRed->m_nZ, 1890);
  EXPECT_EQ(pRed->GetImageSet(), g_Wap.m_pImageMgr->FindImageSet("GAME_BAR_SPLASH_RED"));
  EXPECT_EQ(pPlain->GetImageSet(), g_Wap.m_pImageMgr->FindImageSet("GAME_BAR_SPLASH"));
  LogicTweenWords w(*pRed->m_pLogic);
  EXPECT_EQ(static_cast<uint32_t>(w.m_nTweenStart), 2050u);
  EXPECT_EQ(static_cast<uint32_t>(w.m_nTweenEnd), 2550u);
  g_Wap.Term();
  EXPECT_FALSE(ShowBarSplash(1, 2, 3, "_RED"));
}

// The top bar drawn after 1.5 s of frames: the plate has slid in and the numbers and checks ride on it.
class TopBarGoldenTest : public TopBarTest {
protected:
  void DrawTopBar(int32_t nTrack, std::vector<uint32_t>& pixels) {
    g_Track = nTrack;
    UseStructures();
    g_nAppeal = 6;
    g_CurrentUser.WorldPoints = 1234;
    g_nLevelElapsedMs = 150000;
    ASSERT_NE(AddBuyGoal(true, false, false), nullptr);
    ASSERT_NE(AddBuyGoal(false, false, false), nullptr);
    ASSERT_NE(AddBuyGoal(false, true, false), nullptr);
    InitTopBar();
    UpdateTopBar();
    RedrawTopBar();
    Steps(30);
    plat::GfxImage picture;
    ASSERT_EQ(m_pMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    pixels.assign(picture.pixels.begin(), picture.pixels.begin() + picture.nWidth * kGoldenHeight);
    for (uint32_t& n : pixels)
      n |= 0xFF000000u;
  }
  void ExpectGolden(int32_t nTrack, const char* pszName) {
    std::vector<uint32_t> actual;
    DrawTopBar(nTrack, actual);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(MatchesGolden(actual, 1024, kGoldenHeight, std::string("interface/") + pszName, kBlendedTolerance));
  }
};

TEST_F(TopBarGoldenTest, ModeOneMatchesTheGoldenPicture) {
  ExpectGolden(1, "topbar_mode1.png");
  // What the picture shows, in numbers.
  EXPECT_EQ(SpriteOfKind(kTopBarSmileyKind)->GetFrame(), 2);
  EXPECT_EQ(Check(0)->GetFrame(), 6);
  EXPECT_EQ(Check(1)->GetFrame(), 5);
  EXPECT_EQ(Check(2)->GetFrame(), 7);
}

TEST_F(TopBarGoldenTest, ModeTwoShowsThePlatesAlone) {
  ExpectGolden(2, "topbar_mode2.png");
}

}  // namespace
}  // namespace kivtest
