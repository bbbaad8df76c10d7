// The progress map screen as the player meets it: the reveal sequences of its two gate entries and of a newly
// opened level on the game clock, at their millisecond edges; what a level click asks for (town 1, a gate
// locked by stars, too little energy, enough); input ignored while a reveal runs, except Escape; the dialogs the
// map's commands push; dragging with the held button; the top bar by device kind and energy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/LevelTimer.h"
#include "game/base/MainWindow.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/screens/ProMgr.h"
#include "game/screens/ProTown.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreCredits.h"
#include "tests/game/screens/ScreensFixture.h"

namespace kivtest {
namespace {

using Commands = std::vector<std::pair<uintptr_t, intptr_t>>;

class ProgressStateTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    std::snprintf(m_szOldDataPath, sizeof(m_szOldDataPath), "%s", g_sUserDataPath);
    std::snprintf(g_sUserDataPath, kKivUserDataPathSize, "%s/", m_TempDir.Path("").c_str());
    ASSERT_TRUE(g_TownMgr.Init());
    ASSERT_GE(g_TownMgr.GetTownCount(), 2);
    // The gate before town 2 asks for 9 stars, whatever the campaign's table says.
    m_pTown2 = g_TownMgr.GetTown(2);
    m_pTown2->m_nGateStars = 9;
    m_nGated = m_pTown2->m_nFirstLevel;
    g_FeatureMgr.m_nEnergyCostForNewLevel = 2;
    g_FeatureMgr.m_nEnergyCostForReplayLevel = 1;
    g_FeatureMgr.m_nEnergyMax = 20;
    g_FeatureMgr.m_nEnergyRegenAmount = 1;
    g_FeatureMgr.m_nEnergyRegenDurationInMinutes = 5;
    g_EnergyMgr.Init();
    ResetProgressSavedView();
    g_bCheatMode = false;
    g_bProgressMapDirty = false;
  }

  void TearDown() override {
    g_StateMgr.Term();
    g_TownMgr.Term();
    g_EnergyMgr.Term();
    g_FeatureMgr = CFeatureMgr{};
    ResetProgressSavedView();
    g_nDeviceKindOverride = 0;
    g_nPlatformKindOverride = 0;
    Kiv_ResetDeviceKind();
    g_nCurrentLevel = 0;
    g_nStartLevel = 1;
    std::snprintf(g_sUserDataPath, kKivUserDataPathSize, "%s", m_szOldDataPath);
    ScreensTest::TearDown();
  }

  // The progress level and the flag a passed level leaves; stars on the first levels.
  static void SetProgress(int32_t nLevel, bool bNewLevel, int32_t nStarLevels = 0) {
    g_TownMgr.m_nHighestUnlockedLevel = nLevel;
    g_TownMgr.m_bNewLevelUnlocked = bNewLevel;
    for (int32_t n = 1; n <= nStarLevels; ++n)
      g_TownMgr.SetLevelStars(n, 3);
  }

  CProgressState* OpenMap() {
    if (!g_StateMgr.SwitchState(kStateIdProgress, 0, 0, 0))
      return nullptr;
    TakeCommands();
    return dynamic_cast<CProgressState*>(g_StateMgr.GetCurState());
  }

  // One frame of the map's own update of nMs on the game clock; the commands it posted are kept.
  void Step(CProgressState* pMap, int32_t nMs) {
    g_FrameDelta = nMs;
    pMap->Update();
    g_GameTime += static_cast<uint32_t>(nMs);
    for (const auto& c : TakeCommands())
      m_Posted.push_back(c);
  }
  // nMs in frames of at most 100 ms.
  void Run(CProgressState* pMap, int32_t nMs) {
    while (nMs > 0) {
      const int32_t n = std::min(nMs, 100);
      Step(pMap, n);
      nMs -= n;
    }
  }

  static void Key(plat::WindowSystem* pSystem, int nKey, bool bDown) {
    plat::InputEvent ev;
    ev.eKind = bDown ? plat::InputKind::KeyDown : plat::InputKind::KeyUp;
    ev.nVirtualKey = nKey;
    pSystem->InjectInput(ev);
    plat::WindowMessage msg;
    while (pSystem->PeekMessage(msg)) {
    }
  }

  static bool Has(const Commands& commands, uintptr_t nId, intptr_t lParam = 0) {
    return std::find(commands.begin(), commands.end(), std::make_pair(nId, lParam)) != commands.end();
  }

  char m_szOldDataPath[kKivUserDataPathSize] = {};
  CTown* m_pTown2 = nullptr;
  int32_t m_nGated = 0;
  Commands m_Posted;
};

int CountSpritesOfKind(int32_t nKind) {
  int n = 0;
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    n += p->GetId() == nKind && !p->HasWapFlags(kDynFlagDelete) ? 1 : 0;
  return n;
}

TEST_F(ProgressStateTest, ALockedGateShowsItsRingAfter500MsAndAsksForStarsAfter500MoreWhenALevelWasJustPassed) {
  SetProgress(m_nGated, true);
  CProgressState* pMap = OpenMap();
  ASSERT_NE(pMap, nullptr);
  EXPECT_EQ(GetProgressRevealStep(), 5);
  EXPECT_EQ(g_nCurrentLevel, m_nGated);
  // The token waits on the level before the gate.
  EXPECT_EQ(g_ProMgr.m_nTokenLevel, m_nGated - 1);
  CProGate* pGate = g_ProMgr.GetCurrentGate();
  ASSERT_NE(pGate, nullptr);
  EXPECT_TRUE(pGate->m_bLocked);
  Run(pMap, 500);
  EXPECT_EQ(GetProgressRevealStep(), 5);
  EXPECT_EQ(pGate->m_Ring.Get(), nullptr);
  Step(pMap, 1);
  EXPECT_EQ(GetProgressRevealStep(), 6);
  EXPECT_NE(pGate->m_Ring.Get(), nullptr);
  Run(pMap, 500);
  EXPECT_EQ(GetProgressRevealStep(), 6);
  EXPECT_FALSE(Has(m_Posted, kProgressCmdGateDialog));
  Step(pMap, 1);
  EXPECT_EQ(GetProgressRevealStep(), 0);
  EXPECT_TRUE(Has(m_Posted, kProgressCmdGateDialog));
}

TEST_F(ProgressStateTest, AnEarnedGateOpensThenTheLevelIsRevealedWithFireworksAndTheTokenComesBack) {
  // Nine stars over the first three levels open the gate.
  SetProgress(m_nGated, true, 3);
  m_pTown2->m_bRevealed = false;
  CProgressState* pMap = OpenMap();
  ASSERT_NE(pMap, nullptr);
  EXPECT_EQ(GetProgressRevealStep(), 7);
  CProGate* pGate = g_ProMgr.GetCurrentGate();
  ASSERT_NE(pGate, nullptr);
  Run(pMap, 500);
  EXPECT_EQ(GetProgressRevealStep(), 7);
  Step(pMap, 1);
  EXPECT_EQ(GetProgressRevealStep(), 8);
  EXPECT_EQ(CountSpritesOfKind(kProEffectKind), 20) << "the stars out of the gate";
  Run(pMap, 500);
  EXPECT_FALSE(m_pTown2->m_bRevealed);
  g_TownMgr.m_bProgressDirty = false;
  Step(pMap, 1);
  EXPECT_EQ(GetProgressRevealStep(), 1);
  EXPECT_TRUE(m_pTown2->m_bRevealed);
  EXPECT_TRUE(g_TownMgr.m_bProgressDirty) << "the shown gate is saved with the progress";
  Run(pMap, 1000);
  EXPECT_EQ(GetProgressRevealStep(), 1);
  Step(pMap, 1);
  EXPECT_EQ(GetProgressRevealStep(), 2);
  EXPECT_TRUE(g_ProMgr.IsScrolling());
  // The scroll takes 2000 ms of the game clock; the next step follows in the frame after the one that ends it.
  Run(pMap, 1990);
  EXPECT_EQ(GetProgressRevealStep(), 2);
  EXPECT_TRUE(g_ProMgr.IsScrolling());
  for (int i = 0; i < 3 && GetProgressRevealStep() == 2; ++i)
    Step(pMap, 20);
  EXPECT_EQ(GetProgressRevealStep(), 3);
  const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(m_nGated);
  ASSERT_NE(pLevel, nullptr);
  EXPECT_NE(pLevel->m_pButton, nullptr) << "the level was revealed";
  EXPECT_EQ(g_ProMgr.m_nViewX, g_ProMgr.ClampX(pLevel->m_nX));
  EXPECT_EQ(g_ProMgr.m_nViewY, g_ProMgr.ClampY(pLevel->m_nY));
  EXPECT_TRUE(g_TownMgr.m_bNewLevelUnlocked);
  Run(pMap, 1000 - GetProgressRevealTimeMs());
  EXPECT_EQ(GetProgressRevealStep(), 3);
  Step(pMap, 1);
  EXPECT_EQ(GetProgressRevealStep(), 4);
  EXPECT_FALSE(g_TownMgr.m_bNewLevelUnlocked);
  Run(pMap, 300);
  EXPECT_EQ(GetProgressRevealStep(), 4);
  Step(pMap, 1);
  EXPECT_EQ(GetProgressRevealStep(), 0);
  EXPECT_FALSE(Has(m_Posted, kProgressCmdGateDialog));
}

TEST_F(ProgressStateTest, APassedLevelIsRevealedWithTwelveFireworksAndPastTheLastLevelNothingRuns) {
  SetProgress(2, true);
  CProgressState* pMap = OpenMap();
  ASSERT_NE(pMap, nullptr);
  EXPECT_EQ(GetProgressRevealStep(), 1);
  EXPECT_EQ(g_ProMgr.m_nTokenLevel, 1);
  const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(2);
  ASSERT_NE(pLevel, nullptr);
  EXPECT_EQ(pLevel->m_pButton, nullptr) << "locked until its reveal";
  Run(pMap, 1001);
  ASSERT_EQ(GetProgressRevealStep(), 2);
  for (int i = 0; i < 200 && GetProgressRevealStep() == 2; ++i)
    Step(pMap, 20);
  ASSERT_EQ(GetProgressRevealStep(), 3);
  EXPECT_EQ(CountSpritesOfKind(kProEffectKind), 12);
  EXPECT_NE(pLevel->m_pButton, nullptr);
  g_StateMgr.Term();

  g_StateMgr.Init(nullptr);
  const int32_t nCount = g_TownMgr.CountLevels();
  SetProgress(nCount + 1, true);
  ASSERT_NE(pMap = OpenMap(), nullptr);
  EXPECT_EQ(GetProgressRevealStep(), 0);
  EXPECT_EQ(g_nCurrentLevel, nCount);
}

// The gate dialog's Ask Friends only explains itself; once a purchase opened the gate, the map asks to be built
// anew, and the dialog's closing plays the gate's opening.
TEST_F(ProgressStateTest, AfterTheGateDialogABoughtGateReloadsTheMapAndOpens) {
  SetProgress(m_nGated, false);
  m_pTown2->m_bRevealed = false;
  CProgressState* pMap = OpenMap();
  ASSERT_NE(pMap, nullptr);
  Run(pMap, 1300);
  ASSERT_EQ(GetProgressRevealStep(), 0);
  EXPECT_FALSE(Has(m_Posted, kProgressCmdGateDialog)) << "no level was just passed";

  EXPECT_TRUE(m_Mgr.OnCommand(0, kProgressCmdGateClosed, 4011));
  EXPECT_EQ(GetProgressRevealStep(), 0);
  // Its message box is up over the map.
  ASSERT_NE(GetCurrentStateType(), kStateIdProgress);
  ASSERT_TRUE(g_StateMgr.PopState());
  TakeCommands();
  EXPECT_TRUE(m_Mgr.OnCommand(0, kProgressCmdGateClosed, 53105));
  EXPECT_EQ(GetProgressRevealStep(), 0) << "the gate is still locked";

  m_pTown2->m_bGateOpened = true;
  g_bProgressMapDirty = true;
  Step(pMap, 20);
  EXPECT_TRUE(Has(m_Posted, kProgressCmdReload));
  EXPECT_FALSE(g_bProgressMapDirty);
  EXPECT_TRUE(m_Mgr.OnCommand(0, kProgressCmdReload, 0));
  EXPECT_EQ(TakeCommands(), (Commands{{40037, kStateIdProgress}}));
  EXPECT_TRUE(m_Mgr.OnCommand(0, kProgressCmdGateClosed, 53105));
  EXPECT_EQ(GetProgressRevealStep(), 7);
}

TEST_F(ProgressStateTest, ALevelClickAsksForTheGateTheEnergyOrThePlayLevelDialogOnlyByCommand) {
  const struct {
    const char* pszCase;
    int32_t nLevel;
    int32_t nProgressBack;  // the progress level stands this much before the level
    int32_t nStarLevels;
    int32_t nEnergy;
    uintptr_t nExpected;
  } kCases[] = {
      {"town 1 starts at once, even without energy", 2, 0, 0, 0, kCmdStartPlay},
      {"the gated town's first level without the stars", 0, 1, 0, 100, kProgressCmdGateDialog},
      {"with the stars but too little energy", 0, 0, 3, 0, kProgressCmdOutOfEnergy},
      {"with the stars and the energy", 0, 0, 3, 100, kProgressCmdPlayLevel},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    const int32_t nLevel = c.nLevel != 0 ? c.nLevel : m_nGated;
    g_StateMgr.Term();
    g_StateMgr.Init(nullptr);
    g_TownMgr.Init();
    m_pTown2 = g_TownMgr.GetTown(2);
    m_pTown2->m_nGateStars = 9;
    m_pTown2->m_bRevealed = true;
    SetProgress(nLevel - c.nProgressBack, false, c.nStarLevels);
    CProgressState* pMap = OpenMap();
    ASSERT_NE(pMap, nullptr);
    ASSERT_EQ(GetProgressRevealStep(), 0);
    g_EnergyMgr.m_nEnergy = std::min(c.nEnergy, g_EnergyMgr.m_nMaxEnergy);
    EXPECT_TRUE(m_Mgr.OnCommand(0, 24000 + nLevel, 0));
    EXPECT_EQ(TakeCommands(), (Commands{{c.nExpected, 0}}));
    EXPECT_EQ(g_nCurrentLevel, nLevel);
    EXPECT_EQ(g_nStartLevel, nLevel);
    // Nothing was pushed by the click itself.
    EXPECT_EQ(GetCurrentStateType(), kStateIdProgress);
  }
  // The play-level dialog's OK starts the level; another button does not.
  EXPECT_TRUE(m_Mgr.OnCommand(0, kProgressCmdPlayLevelClosed, 53105));
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_TRUE(m_Mgr.OnCommand(0, kProgressCmdPlayLevelClosed, 53104));
  EXPECT_EQ(TakeCommands(), (Commands{{kCmdStartPlay, 0}}));
}

TEST_F(ProgressStateTest, WhileARevealRunsClicksKeysAndDragsAreIgnoredButEscapeGoesToTheTitle) {
  SetProgress(2, true);
  CProgressState* pMap = OpenMap();
  ASSERT_NE(pMap, nullptr);
  ASSERT_EQ(GetProgressRevealStep(), 1);
  const int32_t vx = g_ProMgr.m_nViewX, vy = g_ProMgr.m_nViewY;
  EXPECT_TRUE(m_Mgr.OnCommand(0, 24001, 0));
  Key(m_pSystem.get(), plat::VK_RIGHT, true);
  Key(m_pSystem.get(), plat::VK_UP, true);
  Step(pMap, 20);
  Key(m_pSystem.get(), plat::VK_RIGHT, false);
  Key(m_pSystem.get(), plat::VK_UP, false);
  Key(m_pSystem.get(), plat::VK_LBUTTON, true);
  m_Mgr.OnLButtonDown(1, 900, 600);
  m_Mgr.OnMouseMove(1, 700, 500);
  Key(m_pSystem.get(), plat::VK_LBUTTON, false);
  EXPECT_FALSE(pMap->IsDragging());
  EXPECT_EQ(g_ProMgr.m_nViewX, vx);
  EXPECT_EQ(g_ProMgr.m_nViewY, vy);
  EXPECT_TRUE(m_Posted.empty());
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_EQ(g_nStartLevel, 0);
  EXPECT_TRUE(m_Mgr.OnKeyDown(plat::VK_ESCAPE, 0));
  EXPECT_EQ(TakeCommands(), (Commands{{40037, kStateIdTitle}}));
}

TEST_F(ProgressStateTest, AtRestTheArrowsScrollByTwelveOrTwentyFourAndADragMovesTheViewWithTheHeldButton) {
  SetProgress(1, false);
  CProgressState* pMap = OpenMap();
  ASSERT_NE(pMap, nullptr);
  ASSERT_EQ(GetProgressRevealStep(), 0);
  // From the middle of the map, so that no bound stops the moves.
  g_ProMgr.SetView(g_ProMgr.m_nMapWidth / 2, g_ProMgr.m_nMapHeight / 2);
  const int32_t vx = g_ProMgr.m_nViewX, vy = g_ProMgr.m_nViewY;
  Key(m_pSystem.get(), plat::VK_RIGHT, true);
  Step(pMap, 20);
  Key(m_pSystem.get(), plat::VK_RIGHT, false);
  EXPECT_EQ(g_ProMgr.m_nViewX, vx + 12);
  Key(m_pSystem.get(), plat::VK_LSHIFT, true);
  Key(m_pSystem.get(), plat::VK_UP, true);
  Step(pMap, 20);
  Key(m_pSystem.get(), plat::VK_UP, false);
  Key(m_pSystem.get(), plat::VK_LSHIFT, false);
  EXPECT_EQ(g_ProMgr.m_nViewY, vy + 24);

  // A press on the bare map starts a drag: the map follows the pointer, map y upward.
  Key(m_pSystem.get(), plat::VK_LBUTTON, true);
  m_Mgr.OnLButtonDown(1, 600, 400);
  EXPECT_TRUE(pMap->IsDragging());
  m_Mgr.OnMouseMove(1, 550, 430);
  EXPECT_EQ(g_ProMgr.m_nViewX, vx + 12 + 50);
  EXPECT_EQ(g_ProMgr.m_nViewY, vy + 24 + 30);
  Key(m_pSystem.get(), plat::VK_LBUTTON, false);
  // The button came up elsewhere: the next move ends the drag without moving.
  m_Mgr.OnMouseMove(0, 500, 500);
  EXPECT_FALSE(pMap->IsDragging());
  EXPECT_EQ(g_ProMgr.m_nViewX, vx + 62);
  EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(ProgressStateTest, TheMapsCommandsPushTheirDialogKinds) {
  SetProgress(m_nGated, false, 3);
  m_pTown2->m_bRevealed = true;
  const struct {
    int32_t nCommand;
    int32_t nKind;
  } kCases[] = {
      {kProgressCmdOptions, kProgressDialogOptions},
      {43187, kProgressDialogSocial},
      {43307, kProgressDialogOutOfLives},
      {kProgressCmdOutOfEnergy, kProgressDialogOutOfEnergy},
      {kProgressCmdGateDialog, kProgressDialogGate},
      {kProgressCmdPlayLevel, kProgressDialogPlayLevel},
  };
  ASSERT_NE(OpenMap(), nullptr);
  g_nCurrentLevel = m_nGated;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nCommand);
    g_DialogParams.nKind = 0;
    EXPECT_TRUE(m_Mgr.OnCommand(0, c.nCommand, 0));
    // The kind asked for, whether or not its dialog could be built here.
    EXPECT_EQ(g_DialogParams.nKind, c.nKind);
    if (GetCurrentStateType() != kStateIdProgress) {
      ASSERT_TRUE(g_StateMgr.PopState());
    }
    TakeCommands();
  }
}

// The out-of-lives dialog's close reopens the play-level dialog by the lives left, whatever the energy.
TEST_F(ProgressStateTest, TheOutOfLivesCloseAsksForThePlayLevelDialogOnlyWithLivesLeft) {
  SetProgress(1, false);
  ASSERT_NE(OpenMap(), nullptr);
  const int32_t nOldLives = g_LivesMgr.m_nLives;
  const struct {
    int32_t nLives;
    int32_t nEnergy;
    bool bPlayLevel;
  } kCases[] = {{0, 10, false}, {1, 0, true}, {3, 10, true}, {0, 0, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "lives " << c.nLives << ", energy " << c.nEnergy);
    g_LivesMgr.m_nLives = c.nLives;
    g_EnergyMgr.m_nEnergy = c.nEnergy;
    EXPECT_TRUE(m_Mgr.OnCommand(0, 43311, 0));
    const Commands expected = c.bPlayLevel ? Commands{{kProgressCmdPlayLevel, 0}} : Commands{};
    EXPECT_EQ(TakeCommands(), expected);
  }
  g_LivesMgr.m_nLives = nOldLives;
}

TEST_F(ProgressStateTest, TheTopBarShowsTheSocialButtonsOnlyWhereSocialIsOnAndTheCountdownOnlyWhileEnergyComes) {
  const struct {
    const char* pszCase;
    int32_t nDeviceKind;
    int32_t nPlatformKind;
    bool bSpend;
    bool bSocial;
  } kCases[] = {
      {"computer, energy full", kDeviceKindComputer, kPlatformKindDesktop, false, false},
      {"-iPad, energy coming", kDeviceKindTablet, kPlatformKindHandheld, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    g_nDeviceKindOverride = c.nDeviceKind;
    g_nPlatformKindOverride = c.nPlatformKind;
    g_EnergyMgr.Init();
    if (c.bSpend)
      g_EnergyMgr.SpendEnergy(1);
    SetProgress(1, false);
    CProgressState* pMap = OpenMap();
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(g_ProgressGuiList.FindCtrl(kProgressCmdFacebook) != nullptr, c.bSocial);
    EXPECT_EQ(g_ProgressGuiList.FindCtrl(kProgressCmdMessages) != nullptr, c.bSocial);
    EXPECT_NE(g_ProgressGuiList.FindCtrl(kProgressCmdOptions), nullptr);
    EXPECT_EQ(pMap->GetRegenTime() != nullptr, c.bSpend);
    EXPECT_EQ(pMap->GetEnergyFullSign() != nullptr, !c.bSpend);
    ASSERT_NE(pMap->GetEnergyNumber(), nullptr);
    EXPECT_EQ(pMap->GetEnergyNumber()->m_nValue, g_EnergyMgr.m_nEnergy);
    if (c.bSpend) {
      EXPECT_GT(pMap->GetRegenTime()->m_nValue, 0);
      // Shift+V brings the energy back to full: the countdown gives way to the full sign.
      Key(m_pSystem.get(), plat::VK_LSHIFT, true);
      EXPECT_TRUE(m_Mgr.OnKeyDown('V', 0));
      Key(m_pSystem.get(), plat::VK_LSHIFT, false);
      EXPECT_EQ(g_EnergyMgr.m_nEnergy, g_EnergyMgr.m_nMaxEnergy);
      EXPECT_NE(pMap->GetEnergyFullSign(), nullptr);
      EXPECT_EQ(pMap->GetEnergyNumber()->m_nValue, g_EnergyMgr.m_nEnergy);
    }
  }
}

}  // namespace
}  // namespace kivtest
