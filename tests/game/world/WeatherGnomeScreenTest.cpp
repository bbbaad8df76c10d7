// The snowy level and the replay level's gnome as a player sees them: each level opened from the title (the
// developer's level jump, as the level runs do), Play clicked on its intro sign; the map under falling flakes once
// play has settled, and the gnome that appears once the first house stands, clicked and found.
#include <gtest/gtest.h>

#include <string>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/LevelMgr.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenuPlot.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"
#include "game/world/GnomeMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/Weather.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxDeviceBase.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

namespace {

// Town 2's first level: a snowy map.
constexpr int32_t kSnowyLevel = 9;
// Town 1's fourth level of the replay track: a plain gnome once the first house stands.
constexpr int32_t kGnomeLevel = 4;
// Town 1's fourth level of the first track: it rains.
constexpr int32_t kRainyLevel = 4;
constexpr uint32_t kFrameMs = 50;
constexpr uint32_t kSettledPlayMs = 1500;
// Blended flake and text edges may round differently.
constexpr int kTolerance = 3;

class WeatherScreenTest : public kivtest::ProgramRunTest {
protected:
  kivtest::FakeClock m_Clock{50000};
};

// A click on the middle of a listed control once it has stood still for two frames (menus slide in).
bool ClickWhenStill(int32_t nId) {
  static int32_t s_nId = -1, s_nLeft = -1, s_nTop = -1, s_nStill = 0;
  const CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId);
  if (pCtrl == nullptr)
    return false;
  s_nStill = s_nId == nId && s_nLeft == pCtrl->m_nLeft && s_nTop == pCtrl->m_nTop ? s_nStill + 1 : 0;
  s_nId = nId;
  s_nLeft = pCtrl->m_nLeft;
  s_nTop = pCtrl->m_nTop;
  if (s_nStill < 2)
    return false;
  kivtest::ClickAt((pCtrl->m_nLeft + pCtrl->m_nRight) / 2, (pCtrl->m_nTop + pCtrl->m_nBottom) / 2);
  return true;
}

// A frame script's way from the title to a level's play: the developer's level jump, then Play on the level's
// intro sign. True on the frames it acts.
bool OnTheWayToLevel(int32_t nLevel, bool& bAsked) {
  if (!bAsked && GetCurrentStateType() == kStateIdTitle) {
    g_nStartLevel = nLevel;
    kivtest::PostWindowCommand(kCmdStartPlay);
    bAsked = true;
    return true;
  }
  if (kivtest::PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown) {
    if (const CKivGuiCtrl* pPlay = g_PlayGuiList.FindCtrl(kSignCmdPlay))
      kivtest::ClickAt((pPlay->m_nLeft + pPlay->m_nRight) / 2, (pPlay->m_nTop + pPlay->m_nBottom) / 2);
    return true;
  }
  return false;
}

// The player's first bare lot.
PlotRecord* OwnLot() {
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
    if (pPlot->House.nOwner == 1 && pPlot->House.nModel == 0)
      return pPlot;
  return nullptr;
}

int32_t ShownFlakes() {
  int32_t n = 0;
  CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
  for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite())
    n += p->GetId() == kSnowFlakeKind && (p->m_uDrawFlags & kVisualDrawHidden) == 0 ? 1 : 0;
  return n;
}

TEST_F(WeatherScreenTest, TheSnowyLevelPlaysUnderFallingFlakes) {
  bool bAsked = false;
  int32_t nFlakes = 0;
  plat::GfxImage playing;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (OnTheWayToLevel(kSnowyLevel, bAsked))
      return;
    if (playing.pixels.empty() && kivtest::PlaySubState() == kPlaySubPlaying && g_nLevelElapsedMs >= kSettledPlayMs) {
      nFlakes = ShownFlakes();
      playing = kivtest::ReadScreen();
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "memory"), 0);
  ASSERT_FALSE(playing.pixels.empty()) << "the snowy level was not reached through its intro sign";
  EXPECT_EQ(g_nCurrentLevel, kSnowyLevel);
  EXPECT_GT(nFlakes, 150) << "most of the 250 flakes fall in view";
  EXPECT_TRUE(kivtest::MatchesGolden(playing, "game/snowy_level_playing.png", kTolerance));
}

// Town 1's fourth level under its rain, at rest: the picture is that of drawing every frame whole (its golden is
// written so), and the frames at rest are drawn around the drops over the town kept as it stands, which is not
// drawn again.
TEST_F(WeatherScreenTest, TheRainyLevelAtRestRedrawsOnlyAroundTheDrops) {
  constexpr int kRestFrames = 20;
  bool bAsked = false;
  int nRest = -1;
  plat::GfxDeviceBase* pDevice = nullptr;
  uint64_t nBackdropPasses = 0, nBackdropDraws = 0, nPartialPixels = 0, nLayerMends = 0;
  plat::GfxImage playing;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (!bAsked && GetCurrentStateType() == kStateIdTitle) {
      pDevice = dynamic_cast<plat::GfxDeviceBase*>(g_DisplayMgr->GetGfxDevice());
      if (pDevice != nullptr && kivtest::IsUpdatingGoldens())
        pDevice->SetPartialRedraw(false);
    }
    if (OnTheWayToLevel(kRainyLevel, bAsked))
      return;
    if (pDevice == nullptr || kivtest::PlaySubState() != kPlaySubPlaying || g_nLevelElapsedMs < kSettledPlayMs)
      return;
    if (nRest < 0) {
      nBackdropPasses = pDevice->GetBackdropPassCount();
      nBackdropDraws = pDevice->GetBackdropDrawCount();
      nPartialPixels = pDevice->GetPartialPassPixels();
      nLayerMends = pDevice->GetLayerMendCount();
    }
    if (++nRest == kRestFrames) {
      nBackdropPasses = pDevice->GetBackdropPassCount() - nBackdropPasses;
      nBackdropDraws = pDevice->GetBackdropDrawCount() - nBackdropDraws;
      nPartialPixels = pDevice->GetPartialPassPixels() - nPartialPixels;
      nLayerMends = pDevice->GetLayerMendCount() - nLayerMends;
      playing = kivtest::ReadScreen();
      EXPECT_TRUE(IsRaining());
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "memory"), 0);
  ASSERT_FALSE(playing.pixels.empty()) << "the rainy level was not reached through its intro sign";
  EXPECT_EQ(g_nCurrentLevel, kRainyLevel);
  EXPECT_TRUE(kivtest::MatchesGolden(playing, "game/rainy_level_playing.png", kTolerance));
  if (kivtest::IsUpdatingGoldens())
    return;
  // Frames drawn over the kept town, which is not drawn again while the level rests (its smoke and clouds are
  // mended in it where they move); and each frame, work screen and back buffer together, redraws less than a fifth
  // of what drawing both whole would.
  EXPECT_GT(nBackdropPasses, 0u);
  EXPECT_EQ(nBackdropDraws, 0u);
  EXPECT_GT(nLayerMends, 0u);
  const uint64_t nWhole = uint64_t{kKivLogicalWidth} * kKivLogicalHeight + static_cast<uint64_t>(playing.nWidth) * static_cast<uint64_t>(playing.nHeight);
  EXPECT_LT(nPartialPixels / kRestFrames, nWhole / 5);
}

// On the replay level the player builds a house on a lot of theirs; a second after it stands the gnome fades in
// on the grass right of the first row, and a click on it sends it to the top bar and records the find.
TEST_F(WeatherScreenTest, TheGnomeAppearsOnceTheFirstHouseStandsAndIsFoundWithAClick) {
  enum { kStart, kSign, kLot, kConstruct, kModel, kWaitGnome, kFly, kDone } eStep = kStart;
  int32_t nWait = 0;
  plat::GfxImage shown;
  bool bFoundKept = false;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (nWait > 0) {
      --nWait;
      return;
    }
    switch (eStep) {
      case kStart:
        if (GetCurrentStateType() == kStateIdTitle) {
          g_nStartLevel = kGnomeLevel;
          kivtest::PostWindowCommand(kCmdStartPlay);
          eStep = kSign;
        }
        break;
      case kSign:
        if (kivtest::PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown) {
          if (const CKivGuiCtrl* pPlay = g_PlayGuiList.FindCtrl(kSignCmdPlay))
            kivtest::ClickAt((pPlay->m_nLeft + pPlay->m_nRight) / 2, (pPlay->m_nTop + pPlay->m_nBottom) / 2);
        } else if (kivtest::PlaySubState() == kPlaySubPlaying && g_nLevelElapsedMs >= kSettledPlayMs) {
          eStep = kLot;
        }
        break;
      case kLot: {
        int32_t x = 0, y = 0;
        if (kivtest::PlotClickPoint(OwnLot(), &x, &y)) {
          kivtest::ClickAt(x, y);
          eStep = kConstruct;
          nWait = 4;
        }
        break;
      }
      case kConstruct:
        if (ClickWhenStill(kPlotConstructHouseId)) {
          eStep = kModel;
          nWait = 4;
        }
        break;
      case kModel:
        if (ClickWhenStill(kConstructHouseFirstId))
          eStep = kWaitGnome;
        break;
      case kWaitGnome:
        // Shown once it has faded in: it waits for its click in state 15.
        if (const CSprite* pIcon = g_Wap.m_pDynamicMgr->FindSpriteById(kGnomeIconKind);
            pIcon != nullptr && pIcon->m_pLogic != nullptr && pIcon->m_pLogic->m_nState == 15) {
          shown = kivtest::ReadScreen();
          kivtest::ClickAt(pIcon->m_nX, pIcon->m_nY);
          eStep = kFly;
        }
        break;
      case kFly:
        if (g_GnomeMgr.m_bCollected) {
          const CTownLevel* pLevel = g_LevelMgr.GetCurrentTownLevel();
          bFoundKept = pLevel != nullptr && pLevel->m_bGnomeFound;
          eStep = kDone;
          kivtest::CloseMainWindow();
        }
        break;
      default:
        break;
    }
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 6000, "memory", {"TRACK:2"}), 0);
  ASSERT_GE(eStep, kWaitGnome) << "no house was built on the replay level";
  ASSERT_EQ(eStep, kDone) << "the gnome was not shown, or its click not taken";
  EXPECT_EQ(g_nCurrentLevel, kGnomeLevel);
  EXPECT_TRUE(bFoundKept) << "the find is kept with the town progress";
  EXPECT_TRUE(kivtest::MatchesGolden(shown, "game/gnome_shown.png", kTolerance));
}

}  // namespace
