// The play screen's menu dialogs as a player opens them: the whole program headless over the memory graphics
// device on a fake clock, a level started from the title and Play clicked on its intro sign; then the menu
// button, Esc, F1 and the level clock running out. The in-game menu, the first help page and the out-of-time
// dialog are compared with golden pictures (KIV_UPDATE_GOLDEN=1 writes them anew). F1 opens the help on the
// title too, and the pages turned there are compared with golden pictures of their panes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMain.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/DialogBase.h"
#include "game/screens/MenuDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TitleScreen.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/game/LessonInput.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int32_t kLevel = 4;
constexpr uint32_t kFrameMs = 50;
constexpr int kTolerance = 3;
// Frames a dialog is left to rest after it takes input, so the darkening has settled.
constexpr int32_t kRestFrames = 10;

// The dialog of the kind is up and takes input.
bool DialogReady(int32_t nKind) {
  auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
  return pDialog != nullptr && pDialog->GetType() == nKind && pDialog->IsInteractive();
}

using kivtest::PressKey;

class MenuDialogsRunTest : public kivtest::ProgramRunTest {
protected:
  kivtest::FakeClock m_Clock{50000};
};

TEST_F(MenuDialogsRunTest, TheMenuHelpAndOutOfTimeOpenFromThePlayScreen) {
  enum {
    kTitle,
    kIntro,
    kPlaying,
    kMenu,
    kMenuClosed,
    kMenuByEsc,
    kMenuByEscClosed,
    kHelp,
    kHelpClosed,
    kOutOfTime,
    kDone
  } eStep = kTitle;
  plat::GfxImage menu, help, outOfTime;
  int32_t nRest = 0;
  int32_t nHelpPageAfterEnter = 0;
  auto rested = [&] { return ++nRest > kRestFrames ? (nRest = 0, true) : false; };
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    switch (eStep) {
      case kTitle:
        if (GetCurrentStateType() == kStateIdTitle) {
          g_nStartLevel = kLevel;
          kivtest::PostWindowCommand(kCmdStartPlay);
          eStep = kIntro;
        }
        break;
      case kIntro:
        if (kivtest::PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown &&
            kivtest::ClickButton(g_PlayGuiList, kSignCmdPlay))
          eStep = kPlaying;
        break;
      case kPlaying:
        // The top bar has slid in: the menu button.
        if (kivtest::PlaySubState() == kPlaySubPlaying && g_nLevelElapsedMs >= 1500 &&
            kivtest::ClickButton(g_PlayGuiList, kPlayMenuButtonId))
          eStep = kMenu;
        break;
      case kMenu:
        if (DialogReady(kDialogKindInGameMenu) && rested()) {
          menu = kivtest::ReadScreen();
          PressKey(plat::VK_ESCAPE);
          eStep = kMenuClosed;
        }
        break;
      case kMenuClosed:
        if (GetCurrentStateType() == kStateIdPlay && kivtest::PlaySubState() == kPlaySubPlaying) {
          PressKey(plat::VK_ESCAPE);
          eStep = kMenuByEsc;
        }
        break;
      case kMenuByEsc:
        if (DialogReady(kDialogKindInGameMenu)) {
          PressKey(plat::VK_ESCAPE);
          eStep = kMenuByEscClosed;
        }
        break;
      case kMenuByEscClosed:
        if (GetCurrentStateType() == kStateIdPlay && kivtest::PlaySubState() == kPlaySubPlaying) {
          PressKey(plat::VK_F1);
          eStep = kHelp;
        }
        break;
      case kHelp:
        if (DialogReady(kDialogKindHelp) && rested()) {
          help = kivtest::ReadScreen();
          PressKey(plat::VK_RETURN);
          PressKey(plat::VK_ESCAPE);
          eStep = kHelpClosed;
        }
        break;
      case kHelpClosed:
        if (nHelpPageAfterEnter == 0 && g_HelpPage != 1)
          nHelpPageAfterEnter = g_HelpPage;
        if (GetCurrentStateType() == kStateIdPlay && kivtest::PlaySubState() == kPlaySubPlaying) {
          // The level's clock is two seconds from its end.
          g_nLevelRemainingMs = 2000;
          eStep = kOutOfTime;
        }
        break;
      case kOutOfTime:
        if (DialogReady(kDialogKindOutOfTime) && rested()) {
          outOfTime = kivtest::ReadScreen();
          eStep = kDone;
          kivtest::CloseMainWindow();
        }
        break;
      default:
        break;
    }
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 6000, "memory", {"TRACK:1"}), 0);
  ASSERT_EQ(eStep, kDone) << "the run stopped at step " << eStep;
  EXPECT_EQ(nHelpPageAfterEnter, 2) << "Enter turns the help's page";
  EXPECT_TRUE(kivtest::MatchesGolden(menu, "screens/in_game_menu.png", kTolerance));
  EXPECT_TRUE(kivtest::MatchesGolden(help, "screens/help_first_page.png", kTolerance));
  EXPECT_TRUE(kivtest::MatchesGolden(outOfTime, "screens/out_of_time.png", kTolerance));
}

// F1 on the title opens the help at its first page; Enter turns the pages. The pages that say where the game shows
// a player's money, how a house is sold, where the jump-starts are offered, what pays world points, where energy
// is spent, what the pass sign offers, what a stop of the map does and where F1 works look as their golden
// pictures.
TEST_F(MenuDialogsRunTest, F1OnTheTitleOpensTheHelpAndItsPagesLookAsTheirGoldens) {
  const struct {
    int32_t nPage;
    const char* pszGolden;
  } kPages[] = {{2, "screens/help_page_02_play_screen.png"},  {9, "screens/help_page_09_selling.png"},
                {17, "screens/help_page_17_jump_starts.png"}, {18, "screens/help_page_18_world_points.png"},
                {19, "screens/help_page_19_energy.png"},      {20, "screens/help_page_20_passing.png"},
                {21, "screens/help_page_21_town_map.png"},    {22, "screens/help_page_22_keys.png"}};
  std::vector<plat::GfxImage> panes;
  int32_t nRest = 0, nOpenedAt = 0;
  bool bPressed = false, bDone = false;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (kivtest::CloseDailySpinWheel())
      return;
    if (!bPressed) {
      if (GetCurrentStateType() == kStateIdTitle && g_TitleGuiList.FindCtrl(kTitleCmdPlay) != nullptr &&
          ++nRest > kRestFrames) {
        PressKey(plat::VK_F1);
        bPressed = true;
        nRest = 0;
      }
      return;
    }
    if (bDone || !DialogReady(kDialogKindHelp) || ++nRest <= kRestFrames)
      return;
    if (nOpenedAt == 0)
      nOpenedAt = g_HelpPage;
    if (panes.size() == std::size(kPages)) {
      PressKey(plat::VK_ESCAPE);
      bDone = true;
      kivtest::CloseMainWindow();
      return;
    }
    if (g_HelpPage == kPages[panes.size()].nPage)
      panes.push_back(kivtest::ReadDialogPane());
    else
      PressKey(plat::VK_RETURN);
    nRest = 0;
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 6000, "memory", {"TRACK:1"}), 0);
  ASSERT_TRUE(bPressed) << "the title never came to rest";
  EXPECT_EQ(nOpenedAt, 1) << "F1 on the title did not open the help at its first page";
  ASSERT_EQ(panes.size(), std::size(kPages)) << "the help was not turned to every page";
  for (size_t i = 0; i < panes.size(); ++i) {
    ASSERT_FALSE(panes[i].pixels.empty()) << kPages[i].pszGolden;
    EXPECT_TRUE(kivtest::MatchesGolden(panes[i], kPages[i].pszGolden, kTolerance));
  }
}

}  // namespace
