// The top bar's sprite logics on the memory device with the default content: riding on the sliding plate, the
// deadline meters' frames, the level timer's stars, the awards button, the gnome and the goal checks' frames.
#include <gtest/gtest.h>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/LogicTween.h"
#include "game/base/PlayGuiList.h"
#include "game/base/TownMgr.h"
#include "game/play/PlayState.h"
#include "tests/game/interface/support/TopBarScene.h"

namespace kivtest {
namespace {

class TopBarLogicsTest : public TopBarScene {
protected:
  static CSprite* Create(const char* pszLogic, int32_t nKind, int32_t x, int32_t y, int32_t z) {
    return g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, nKind, x, y, z, 0);
  }
  // Drawn and not wholly transparent (a fade that waits for its start keeps the sprite see-through).
  static bool IsVisible(const CDynamic* p) {
    return IsShown(p) && !((p->m_uDrawFlags & kVisualDrawTransparency) != 0 && p->m_byTransparency == 255);
  }
};

TEST_F(TopBarLogicsTest, NumbersAndIconsRideOnTheSlidingPlateInTheSameFrame) {
  g_LevelMgr.m_StructureModels[0] = kMapStatesPlant;
  g_LevelMgr.m_nStructureCount = 1;
  // Made at the level start; the level then plays.
  g_nPlaySubState = 1;
  ASSERT_TRUE(InitTopBar());
  CSprite* pCentre = SpriteOfKind(kTopBarCentreKind);
  ASSERT_NE(pCentre, nullptr);
  const CDynamic* apRiders[] = {GetTopBarNumber(0),
                                GetTopBarNumber(1),
                                GetTopBarNumber(2),
                                GetTopBarNumber(3),
                                SpriteOfKind(kTopBarSmileyKind),
                                SpriteOfKind(kTopBarPointsKind),
                                SpriteOfKind(kTopBarLevelKind),
                                SpriteOfKind(kTopBarLeftKind)};
  Step();
  EXPECT_EQ(pCentre->m_nY, -50);
  g_nPlaySubState = 2;
  int32_t nLastY = pCentre->m_nY;
  bool bMoved = false;
  for (int i = 0; i < 24; ++i) {
    Step();
    bMoved = bMoved || pCentre->m_nY != nLastY;
    nLastY = pCentre->m_nY;
    for (const CDynamic* p : apRiders) {
      ASSERT_NE(p, nullptr);
      const int32_t nOffset = p->GetId() == kTopBarLeftKind                      ? 0
                              : p->GetId() == kTopBarPowerKind && p->m_nX == 450 ? -16
                                                                                 : -11;
      EXPECT_EQ(p->m_nY, pCentre->m_nY + nOffset) << "kind " << p->GetId() << " frame " << i;
    }
  }
  EXPECT_TRUE(bMoved);
  EXPECT_EQ(pCentre->m_nY, 26);
  EXPECT_EQ(SpriteOfKind(kTopBarSmileyKind)->m_nY, 15);
}

TEST_F(TopBarLogicsTest, ThePlayScreensTopButtonsRideWithThePlate) {
  g_nPlaySubState = 1;
  ASSERT_TRUE(InitTopBar());
  auto* pButton = new CKivGuiWapButtonCtrl;
  ASSERT_TRUE(pButton->CreateWithSetName(40017, 990, 15, 2560, 40017, &g_Wap, "GAME_TOPBAR_BUTTONS_AWARDS", 0));
  ASSERT_TRUE(g_PlayGuiList.AddCtrl(pButton));
  CSprite* pSprite = pButton->GetSprite();
  ASSERT_NE(pSprite, nullptr);
  pSprite->m_pLogic->m_nWorkA[kWordTopBarOffset] = 15 - 26;
  const CSprite* pCentre = SpriteOfKind(kTopBarCentreKind);
  const int32_t nCentreX = pButton->m_nCentreX;
  Step();
  g_nPlaySubState = 2;
  for (int i = 0; i < 24; ++i) {
    Step();
    EXPECT_EQ(pButton->m_nCentreY, pCentre->m_nY - 11) << i;
    EXPECT_EQ(pButton->m_nCentreX, nCentreX);
  }
  EXPECT_EQ(pButton->m_nCentreY, 15);
  g_PlayGuiList.RemoveAll();
}

// A goal line long enough to reach the top-right corner shrinks rather than run under the menu button; the band
// keeps the bar's centre, so a line that fits stays where it was.
TEST_F(TopBarLogicsTest, TheGoalLineEndsBeforeTheMenuButton) {
  const KivRect rcAlone = TopBarGoalLineRect(42);
  // The menu button where the play screen puts it; the awards picture stands in for its own.
  auto* pMenu = new CKivGuiWapButtonCtrl;
  ASSERT_TRUE(pMenu->CreateWithSetName(kPlayMenuButtonId, 976, 16, 2560, kPlayMenuButtonId, &g_Wap,
                                       "GAME_TOPBAR_BUTTONS_AWARDS", 0));
  ASSERT_TRUE(g_PlayGuiList.AddCtrl(pMenu));
  ASSERT_GT(pMenu->m_nLeft, 900);
  const KivRect rc = TopBarGoalLineRect(42);
  EXPECT_LT(rc.nRight, pMenu->m_nLeft);
  EXPECT_GT(rc.nRight, pMenu->m_nLeft - 16);
  EXPECT_EQ(rc.nLeft + rc.nRight, rcAlone.nLeft + rcAlone.nRight);
  EXPECT_EQ(rc.nTop, 34);
  EXPECT_EQ(rc.nBottom, 50);
  g_PlayGuiList.RemoveAll();
}

TEST_F(TopBarLogicsTest, ThePlateWaitsAboveTheScreenUntilTheLevelPlays) {
  m_PlayState.m_nSubState = 1;
  g_nPlaySubState = 1;
  ASSERT_TRUE(InitTopBar());
  CSprite* pCentre = SpriteOfKind(kTopBarCentreKind);
  Steps(30);
  EXPECT_EQ(pCentre->m_nY, -50);
  // The play state's switch holds it there too.
  g_nPlaySubState = 2;
  g_bTopBarNoSlide = true;
  Steps(30);
  EXPECT_EQ(pCentre->m_nY, -50);
  g_bTopBarNoSlide = false;
  Steps(30);
  EXPECT_EQ(pCentre->m_nY, 26);
}

TEST_F(TopBarLogicsTest, DeadlineBarTurnsYellowThenRedAsTheTimeRunsOut) {
  CSprite* pMeter = Create("TopBarDeadlineMeterLogic", 29600, 300, 15, 2550);
  ASSERT_NE(pMeter, nullptr);
  Step();
  CSprite* pBar = SpriteOfKind(kTopBarDeadlineBarKind);
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(pBar->m_nX, 300 + 69);
  EXPECT_EQ(pBar->m_nZ, 2549);
  EXPECT_EQ(CountOfKind(kTopBarDeadlineSocketKind), 1);
  ASSERT_EQ(CountOfKind(kTopBarDeadlineNotchKind), 1);
  EXPECT_EQ(static_cast<uint32_t>(pBar->m_pLogic->m_nWorkA[kWordTopBarLink]), pMeter->GetSerial());
  const struct {
    uint32_t uRemainingMs;
    int32_t nFrame;
  } kCases[] = {{600000, 2}, {180000, 2}, {120000, 4}, {30000, 5}};
  int32_t nLastX = 100000;
  for (const auto& c : kCases) {
    g_nLevelRemainingMs = c.uRemainingMs;
    Step();
    EXPECT_EQ(pBar->GetFrame(), c.nFrame) << c.uRemainingMs;
    EXPECT_LT(pBar->m_nX, nLastX);
    nLastX = pBar->m_nX;
    EXPECT_TRUE(IsShown(pBar));
  }
  g_nLevelRemainingMs = 0;
  Step();
  EXPECT_FALSE(IsShown(pBar));
}

TEST_F(TopBarLogicsTest, NewDeadlineMeterWithoutAOneStarTimeShowsRedAndMissesTheRibbon) {
  g_LevelMgr.m_nLevelTimeSecs1Star = 0;
  g_LevelMgr.m_nLevelTimeSecs3Stars = 10;
  ASSERT_NE(Create("TopBarNewDeadlineMeterLogic", 29600, 0, 0, 2550), nullptr);
  Steps(2);
  ASSERT_EQ(CountOfKind(kTopBarNewDeadlineKind), 4);
  CSprite* pGreen = SpriteOfKind(kTopBarNewDeadlineKind, 0);
  EXPECT_EQ(pGreen->GetFrame(), 5);
  g_nLevelElapsedMs = 10001;
  Step();
  Step();
  // The ribbon fades for 750 ms, then the blue-ribbon-missed command runs and the ribbon goes.
  EXPECT_EQ(g_ActionMgr.GetPendingCount(), 1);
  bool bRedSplash = false;
  for (int i = 0; i < 20; ++i) {
    g_ActionMgr.Update();
    Step();
    const CSprite* pSplash = SpriteOfKind(kBarSplashKind);
    bRedSplash = bRedSplash || (pSplash != nullptr && pSplash->m_nX == 244 && pSplash->m_nY == 12 &&
                                pSplash->GetImageSet() == g_Wap.m_pImageMgr->FindImageSet("GAME_BAR_SPLASH_RED"));
  }
  EXPECT_EQ(g_ActionMgr.GetPendingCount(), 0);
  EXPECT_EQ(CountOfKind(kTopBarNewDeadlineKind), 3);
  EXPECT_TRUE(bRedSplash);
}

TEST_F(TopBarLogicsTest, StarsFadeWhenTheirTimePassesAndComeBackInTurn) {
  ASSERT_TRUE(InitTopBar());
  Steps(25);
  // The fade stars stand at x 46, 106 and 166 for stars 0 to 2.
  CSprite* apStars[3] = {};
  for (int i = 0; i < 3; ++i) {
    CSprite* pStar = SpriteOfKind(29704, i);
    ASSERT_NE(pStar, nullptr);
    apStars[(pStar->m_nX - 46) / 60] = pStar;
  }
  for (CSprite* pStar : apStars) {
    ASSERT_NE(pStar, nullptr);
    EXPECT_TRUE(IsVisible(pStar));
    EXPECT_EQ(pStar->GetFrame(), 7);
  }
  // Past the 2-star time: stars 1 and 2 go over 500 ms, star 0 stays.
  g_nLevelElapsedMs = 400001;
  Steps(11);
  EXPECT_TRUE(IsVisible(apStars[0]));
  EXPECT_FALSE(IsVisible(apStars[1]));
  EXPECT_FALSE(IsVisible(apStars[2]));
  EXPECT_EQ(apStars[1]->m_pLogic->m_nState, 5);
  // The clock goes back to the start: star 1 returns after 200 ms, star 2 after 400 ms, each over 500 ms.
  g_nLevelElapsedMs = 0;
  Step();
  Steps(5);
  EXPECT_TRUE(IsVisible(apStars[1]));
  EXPECT_FALSE(IsVisible(apStars[2]));
  Steps(4);
  EXPECT_TRUE(IsVisible(apStars[2]));
  Steps(10);
  EXPECT_EQ(apStars[2]->m_pLogic->m_nState, 15);
}

// The level timer hands each star its index in a word of its own, never in the tween words: a tween of the
// star (the bar sliding in) must not read the index as its start time, nor the star a start time as its index.
TEST_F(TopBarLogicsTest, TheTimerHandsEachStarItsIndexClearOfTheTweenWords) {
  ASSERT_TRUE(InitTopBar());
  for (int32_t nKind : {29704, 29705}) {
    for (int i = 0; i < 3; ++i) {
      CSprite* pStar = SpriteOfKind(nKind, i);
      ASSERT_NE(pStar, nullptr);
      const int32_t* pWords = pStar->m_pLogic->m_nWorkA;
      EXPECT_EQ(pWords[kWordTopBarSlot], (pStar->m_nX - 46) / 60) << nKind;
      for (int nWord = 0; nWord < kWordTweenCount; ++nWord)
        EXPECT_EQ(pWords[nWord], 0) << nKind << " word " << nWord;
    }
  }
}

TEST_F(TopBarLogicsTest, AwardsButtonHoversOnlyWhileTheLevelPlays) {
  CSprite* pAwards = Create("TopBarAwardsLogic", 29600, 500, 300, 2550);
  ASSERT_NE(pAwards, nullptr);
  Step();
  EXPECT_EQ(pAwards->GetFrame(), 1);
  g_MouseX = 500;
  g_MouseY = 300;
  Step();
  EXPECT_EQ(pAwards->GetFrame(), 4);
  for (int32_t nSubState : {0, 1, 3}) {
    g_nPlaySubState = nSubState;
    Step();
    EXPECT_EQ(pAwards->GetFrame(), 1) << nSubState;
  }
}

TEST_F(TopBarLogicsTest, GnomeFadesInOnceFoundAndOutWhenNot) {
  ASSERT_TRUE(g_TownMgr.Init());
  const CTown* pTown = g_TownMgr.GetTown(2);
  ASSERT_NE(pTown, nullptr);
  g_nCurrentLevel = pTown->m_nFirstLevel;
  g_LevelMgr.SetLevel(1, g_nCurrentLevel);
  CTownLevel* pLevel = g_LevelMgr.GetCurrentTownLevel();
  ASSERT_NE(pLevel, nullptr);
  pLevel->m_bGnomeFound = false;
  ASSERT_TRUE(InitTopBar());
  CSprite* pGnome = SpriteOfKind(kTopBarGnomeKind);
  Steps(5);
  EXPECT_FALSE(IsShown(pGnome));
  pLevel->m_bGnomeFound = true;
  Step();
  EXPECT_EQ(pGnome->m_pLogic->m_nState, kTweenFadeIn);
  Steps(11);
  EXPECT_EQ(pGnome->m_pLogic->m_nState, 15);
  EXPECT_TRUE(IsShown(pGnome));
  EXPECT_EQ(pGnome->GetFrame(), 9);
  pLevel->m_bGnomeFound = false;
  Steps(12);
  EXPECT_EQ(pGnome->m_pLogic->m_nState, 5);
  EXPECT_FALSE(IsShown(pGnome));
  g_TownMgr.Term();
}

TEST_F(TopBarLogicsTest, GoalChecksShowTheFramesOfTheirGoals) {
  CGoalBase* pRequired = AddBuyGoal(false, false, false);
  CGoalBase* pOptional = AddBuyGoal(false, true, false);
  ASSERT_NE(pOptional, nullptr);
  ASSERT_TRUE(InitTopBar());
  RedrawTopBar();
  Steps(25);
  const int32_t nRequiredY = Check(0)->m_nY;
  EXPECT_EQ(Check(0)->GetFrame(), 5);
  EXPECT_EQ(Check(1)->GetFrame(), 7);
  // An optional check stands two pixels lower.
  EXPECT_EQ(Check(1)->m_nY, nRequiredY + 2);
  pRequired->m_bMet = true;
  Step();
  EXPECT_EQ(Check(0)->GetFrame(), 6);
  EXPECT_EQ(Check(1)->GetFrame(), 7);
  // An optional goal met on an earlier play counts as met.
  g_GoalMgr.m_bOptionalBonusEarned = true;
  Step();
  EXPECT_EQ(Check(1)->GetFrame(), 8);
  // A goal that goes away hides its check.
  g_GoalMgr.m_apGoals[1]->m_bConcealed = true;
  Step();
  EXPECT_FALSE(IsShown(Check(1)));
  EXPECT_TRUE(IsShown(Check(0)));
}

TEST_F(TopBarLogicsTest, LevelTimerPiecesShowTheirFramesAndTheMeterStopsAtTheMarker) {
  ASSERT_TRUE(InitTopBar());
  g_nLevelElapsedMs = 300000;
  Steps(25);
  CSprite* pBar = SpriteOfKind(29703);
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(SpriteOfKind(29701)->GetFrame(), 6);
  EXPECT_EQ(SpriteOfKind(29702)->GetFrame(), 1);
  EXPECT_EQ(pBar->GetFrame(), g_LevelTimer.GetState());
  EXPECT_EQ(pBar->m_rcClip.nRight, g_LevelTimer.GetMarkerPosition());
  g_nLevelElapsedMs = 700000;
  Step();
  EXPECT_FALSE(IsShown(pBar));
}

}  // namespace
}  // namespace kivtest
