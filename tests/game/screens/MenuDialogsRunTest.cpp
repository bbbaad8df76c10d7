// The play screen's menu dialogs as a player opens them: the whole program headless over the memory graphics
// device on a fake clock, a level started from the title and Play clicked on its intro sign; then the menu
// button, Esc, F1 and the level clock running out. The in-game menu, the first help page and the out-of-time
// dialog are compared with golden pictures (KIV_UPDATE_GOLDEN=1 writes them anew).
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

void PressKey(int32_t nKey) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr)
    return;
  for (plat::InputKind eKind : {plat::InputKind::KeyDown, plat::InputKind::KeyUp}) {
    plat::InputEvent ev;
    ev.eKind = eKind;
    ev.nVirtualKey = nKey;
    pSystem->InjectInput(ev);
  }
}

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

}  // namespace
