// The program's first minute as a player meets it, on a frame clock: the title, Play, the map at rest, level 1
// clicked, Play on its intro sign, then the lesson followed for a minute of level time with the bar open. Run
// headless it checks that nothing the run asks for is missing from the default content; run through the SDL
// window and graphics back ends on a private X server (skipped where Xvfb is not installed) its title, map and
// level pictures are compared with golden ones (KIV_UPDATE_GOLDEN=1 writes them anew) and kept as artefacts in
// the build tree ("artefacts/real_window_*.png" beside the test program). Through the same window, a name typed
// on the X server's keyboard reaches the new player's name field after one of the program's own dialogs closed, a
// replay takes no input from its window, and a name pasted while input was recorded replays from the record, never
// from the replaying machine's clipboard.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivLookupMisses.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "game/base/GameFrame.h"
#include "game/base/InputRecorder.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/ProMgr.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TitleScreen.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Clock.h"
#include "platform/os/SystemInfo.h"
#include "platform/window/Dialog.h"
#include "tests/game/FrameClock.h"
#include "tests/game/LessonInput.h"
#include "tests/game/LevelStartScript.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"

namespace {

constexpr uint32_t kFrameMs = 50;
constexpr int kTolerance = 4;
// Frames a screen stays at rest before its picture is taken.
constexpr int kRestFrames = 30;
// The level time played before the last picture.
constexpr uint32_t kLevelMinuteMs = 60000;

using kivtest::CFrameClock;

// The level sign's drop has ended: its sprite's logic rests.
bool SignAtRest() {
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite())
    if (p->GetId() == kSignSpriteId && !p->HasWapFlags(kDynFlagDelete))
      return p->m_pLogic != nullptr && p->m_pLogic->m_nState == kSignStateRest;
  return false;
}

bool TransitionActive() {
  const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
  return pFrame != nullptr && pFrame->IsTransitionActive();
}

// Every name the run asked for and the content lacks, one per line; empty when none.
std::string LookupMisses() {
  std::string s;
  for (int32_t nKind = 0; nKind < static_cast<int32_t>(EKivLookupKind::Count); ++nKind) {
    const auto eKind = static_cast<EKivLookupKind>(nKind);
    for (const SKivLookupMiss& miss : Kiv_GetLookupMisses(eKind))
      s += std::string(Kiv_LookupKindName(eKind)) + " " + miss.sName + " x" + std::to_string(miss.nCount) + "\n";
  }
  return s;
}

struct FirstMinute {
  enum EStep { kTitle, kMap, kIntro, kPlaying, kDone } eStep = kTitle;
  plat::GfxImage title, map, intro, level;
  int32_t nLevel = 0;
  bool bBarOpen = false;
};

class RealWindowRunTest : public kivtest::ProgramRunTest {
protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    ResetProgressSavedView();
    Kiv_ResetLookupMisses();
    // The title greets the account: the same on every machine.
    plat::SystemInfoOverrides overrides;
    overrides.pfnGetOsUserName = [] { return std::string("Robin"); };
    plat::SetSystemInfoOverrides(overrides);
  }
  void TearDown() override {
    ResetProgressSavedView();
    plat::SetSystemInfoOverrides({});
    ProgramRunTest::TearDown();
  }

  // Plays the first minute on the back ends named; the exit code.
  int PlayFirstMinute(const char* pszWindow, const char* pszGfx, FirstMinute& run) {
    int nRest = 0, nWait = 0;
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      switch (run.eStep) {
        case FirstMinute::kTitle: {
          if (GetCurrentStateType() != kStateIdTitle || TransitionActive() || ++nRest < kRestFrames)
            return;
          const CKivGuiCtrl* pPlay = g_TitleGuiList.FindCtrl(kTitleCmdPlay);
          if (pPlay == nullptr)
            return;
          run.title = kivtest::ReadScreen();
          kivtest::ClickAt((pPlay->m_nLeft + pPlay->m_nRight) / 2, (pPlay->m_nTop + pPlay->m_nBottom) / 2);
          m_Clock.m_bBusyWait = true;
          nRest = 0;
          run.eStep = FirstMinute::kMap;
          return;
        }
        case FirstMinute::kMap:
          if (GetCurrentStateType() != kStateIdProgress)
            return;
          m_Clock.m_bBusyWait = false;
          if (TransitionActive() || GetProgressRevealStep() != 0) {
            nRest = 0;
            return;
          }
          if (++nRest == kRestFrames)
            run.map = kivtest::ReadScreen();
          if (nRest >= kRestFrames && kivtest::ClickMapLevel(1))
            run.eStep = FirstMinute::kIntro;
          return;
        case FirstMinute::kIntro:
          if (kivtest::PlaySubState() != kPlaySubIntro || !g_SignMgr.m_bShown || !SignAtRest()) {
            nRest = 0;
            return;
          }
          if (++nRest < kRestFrames)
            return;
          run.intro = kivtest::ReadScreen();
          if (kivtest::ClickButton(g_PlayGuiList, kSignCmdPlay))
            run.eStep = FirstMinute::kPlaying;
          return;
        case FirstMinute::kPlaying:
          if (kivtest::PlaySubState() != kPlaySubPlaying)
            return;
          if (g_nLevelElapsedMs >= kLevelMinuteMs) {
            run.level = kivtest::ReadScreen();
            run.nLevel = g_nCurrentLevel;
            run.bBarOpen = GetCurrentBarTab() != nullptr;
            run.eStep = FirstMinute::kDone;
            kivtest::CloseMainWindow();
          } else if (nWait > 0) {
            --nWait;
          } else if (g_TipMgr.m_bTutorial && kivtest::FollowLesson()) {
            nWait = 4;
          }
          return;
        default:
          return;
      }
    };
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, pszGfx, {std::string("--window=") + pszWindow});
    kivtest::g_FrameScript = nullptr;
    m_Clock.m_bBusyWait = false;
    return nExit;
  }

  CFrameClock m_Clock;
};

void ExpectFirstMinuteReached(const FirstMinute& run) {
  ASSERT_EQ(run.eStep, FirstMinute::kDone) << "the run stopped at step " << run.eStep;
  EXPECT_EQ(run.nLevel, 1);
  EXPECT_TRUE(run.bBarOpen) << "the bar shows no menu a minute into level 1";
}

TEST_F(RealWindowRunTest, TheFirstMinuteAsksForNothingTheContentLacks) {
  FirstMinute run;
  ASSERT_EQ(PlayFirstMinute("null", "null", run), 0);
  ExpectFirstMinuteReached(run);
  EXPECT_EQ(LookupMisses(), "");
}

TEST_F(RealWindowRunTest, TheFirstMinuteThroughARealWindowLooksAsItsGoldens) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  kivtest::XvfbServer server(1024, 768);
  if (server.GetDisplay().empty())
    GTEST_SKIP() << "Xvfb did not start";
  const kivtest::SdlDisplayScope display(server);
  FirstMinute run;
  const int nExit = PlayFirstMinute("sdl", "soft", run);
  ASSERT_EQ(nExit, 0);
  ExpectFirstMinuteReached(run);
  EXPECT_EQ(LookupMisses(), "");
  const struct {
    const plat::GfxImage& picture;
    const char* pszName;
  } kShots[] = {{run.title, "real_window_title"},
                {run.map, "real_window_map"},
                {run.intro, "real_window_intro_sign"},
                {run.level, "real_window_level"}};
  for (const auto& shot : kShots) {
    ASSERT_FALSE(shot.picture.pixels.empty()) << shot.pszName;
    // Kept for whoever looks at the run, whatever the comparison says.
    EXPECT_TRUE(
        kivtest::WriteGoldenPng(shot.picture, std::string(VELLACOR_RUN_ARTEFACTS_DIR "/") + shot.pszName + ".png"))
        << shot.pszName;
    EXPECT_TRUE(kivtest::MatchesGolden(shot.picture, std::string("game/") + shot.pszName + ".png", kTolerance));
  }
}

// Key presses handed to the window's queue as its own input, in order.
void InjectKeys(plat::InputKind eKind, std::initializer_list<int32_t> keys) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  for (int32_t nKey : keys) {
    plat::InputEvent ev;
    ev.eKind = eKind;
    ev.nVirtualKey = nKey;
    if (pSystem != nullptr)
      pSystem->InjectInput(ev);
  }
}

// The developer's go-to-level dialog (Ctrl+Shift+L on the title with -DEVMODE) is one of the program's own dialogs
// in a window of its own; Escape typed on the X server's keyboard closes it. Then the player list's New, and a name
// typed on that keyboard (by xdotool, as a person types) arrives in the name field.
TEST_F(RealWindowRunTest, AfterTheProgramsOwnDialogClosesTypedTextReachesTheNameField) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  if (!kivtest::XvfbServer::CanType())
    GTEST_SKIP() << "xdotool is not installed";
  kivtest::XvfbServer server(1024, 768);
  if (server.GetDisplay().empty())
    GTEST_SKIP() << "Xvfb did not start";
  const kivtest::SdlDisplayScope display(server);
  // Frames the run goes on once xdotool has typed, for the keys to come through the window's queue.
  constexpr int32_t kSettleFrames = 20;
  const std::string sName = "Bea";
  enum { kTitle, kDialogShown, kDialogClosed, kList, kName, kTyping, kTyped, kDone } eStep = kTitle;
  pid_t nCloser = -1, nTyper = -1;
  bool bCloserOk = false, bTyperOk = false;
  int32_t nRest = 0;
  std::string sField;
  auto gotoLevelClosed = [] {
    for (const plat::DialogRecord& record : plat::GetDialogRecords())
      if (record.sLayoutName == "GOTO_LEVEL")
        return true;
    return false;
  };
  plat::ClearDialogRecords();
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    switch (eStep) {
      case kTitle:
        if (GetCurrentStateType() != kStateIdTitle || TransitionActive() || ++nRest < kRestFrames ||
            g_TitleGuiList.FindCtrl(kTitleCmdPlay) == nullptr)
          return;
        // Escape goes to the dialog once its window is up; the keys that open it go to the game's window.
        nCloser = server.StartXdotool({{"search", "--sync", "--name", "^Go to Level$"}, {"key", "Escape"}});
        ASSERT_GT(nCloser, 0);
        InjectKeys(plat::InputKind::KeyDown, {plat::VK_CONTROL, plat::VK_SHIFT, 'L'});
        eStep = kDialogShown;
        return;
      case kDialogShown:
        // The dialog holds the program until it closes: the frame after it, the keys come up again.
        if (!gotoLevelClosed())
          return;
        InjectKeys(plat::InputKind::KeyUp, {'L', plat::VK_SHIFT, plat::VK_CONTROL});
        eStep = kDialogClosed;
        return;
      case kDialogClosed:
        if (!TransitionActive() && kivtest::ClickWelcomeLine())
          eStep = kList;
        return;
      case kList:
        if (kivtest::ClickNewPlayer())
          eStep = kName;
        return;
      case kName:
        if (kivtest::InteractiveDialog(kivtest::kUserNameKind) != nullptr) {
          nTyper = server.StartXdotool({{"type", "--delay", "30", sName}});
          ASSERT_GT(nTyper, 0);
          eStep = kTyping;
        }
        return;
      case kTyping:
        // xdotool types in real time; the frames wait for it without running ahead.
        if (!kivtest::XvfbServer::HasEnded(nTyper, &bTyperOk)) {
          usleep(2000);
          return;
        }
        nRest = 0;
        eStep = kTyped;
        return;
      case kTyped:
        if (++nRest < kSettleFrames)
          return;
        if (auto* pEdit = dynamic_cast<CDialogEditBase*>(kivtest::InteractiveDialog(kivtest::kUserNameKind));
            pEdit != nullptr && pEdit->GetFieldCount() > 0)
          sField = pEdit->GetField(0)->szText;
        eStep = kDone;
        kivtest::CloseMainWindow();
        return;
      default:
        return;
    }
  };
  const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 40000, "soft", {"--window=sdl", "-DEVMODE"});
  kivtest::g_FrameScript = nullptr;
  // A closer still waiting for a dialog that never came is stopped.
  if (nCloser > 0 && !kivtest::XvfbServer::HasEnded(nCloser, &bCloserOk)) {
    kill(nCloser, SIGTERM);
    while (!kivtest::XvfbServer::HasEnded(nCloser, &bCloserOk))
      usleep(10000);
  }
  ASSERT_EQ(nExit, 0);
  ASSERT_EQ(eStep, kDone) << "the run stopped at step " << eStep;
  EXPECT_TRUE(bCloserOk) << "xdotool did not close the go-to-level dialog";
  EXPECT_TRUE(bTyperOk) << "xdotool could not type";
  EXPECT_EQ(sField, sName) << "typed text did not reach the name field after the program's own dialog closed";
}

// Shift held on the X server's keyboard while the program starts opens the start-up options, as -adv does (here they
// cancel the start, so no frame runs). While input is recorded or replayed they stay closed, as with -adv: what is
// chosen in them would be missing from the record.
TEST_F(RealWindowRunTest, ShiftHeldAtTheStartOpensTheStartupOptionsUnlessInputIsRecordedOrReplayed) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  if (!kivtest::XvfbServer::CanType())
    GTEST_SKIP() << "xdotool is not installed";
  kivtest::XvfbServer server(1024, 768);
  if (server.GetDisplay().empty())
    GTEST_SKIP() << "Xvfb did not start";
  const kivtest::SdlDisplayScope display(server);
  ASSERT_TRUE(server.RunXdotool({"keydown", "shift"}));
  g_pfnStartupOptionsDialog = [] { return static_cast<int>(plat::IDCANCEL); };
  const std::string sRecord = m_TempDir.Path("shift.rec");
  const struct {
    const char* pszCase;
    std::vector<std::string> args;
    bool bShown;
  } kCases[] = {
      {"a plain start", {}, true},
      {"recorded", {"--record=" + sRecord}, false},
      {"replayed", {"--replay=" + sRecord}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    kivtest::UseDataFolder(m_TempDir.Path(c.pszCase));
    g_FrameCount = 0;
    std::vector<std::string> args = {"--window=sdl"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 10, "null", args), 0);
    EXPECT_EQ(g_FrameCount == 0, c.bShown) << "frames run: " << g_FrameCount;
  }
  g_pfnStartupOptionsDialog = nullptr;
  EXPECT_TRUE(server.RunXdotool({"keyup", "shift"}));
}

// A record replayed in a real window while somebody gives that window keys and clicks, from before the first frame
// step to its end: a version-4 record (the play-through's first start, whose run took the input of its first step as
// it came) and a version-5 one (a short session in level 1) replay to the files their runs left, and say so. Its close
// box still closes a replay.
TEST_F(RealWindowRunTest, AReplayInAWindowTakesNoInputFromIt) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  if (!kivtest::XvfbServer::CanType())
    GTEST_SKIP() << "xdotool is not installed";
  kivtest::XvfbServer server(1024, 768);
  if (server.GetDisplay().empty())
    GTEST_SKIP() << "Xvfb did not start";
  const kivtest::SdlDisplayScope display(server);
  // The play-through's record was made under the account the tests run as.
  plat::SystemInfoOverrides overrides;
  overrides.pfnGetOsUserName = [] { return std::string("root"); };
  plat::SetSystemInfoOverrides(overrides);
  // The level the title's Play opens is the test's choice, not an input.
  const auto startLevel1 = [] {
    if (GetCurrentStateType() == kStateIdTitle)
      g_nStartLevel = 1;
  };

  // The short session, recorded headless: level 1 entered and played a little, then the window closed.
  const std::string sShort = m_TempDir.Path("short.rec");
  kivtest::UseDataFolder(m_TempDir.Path("short-recorded"));
  {
    kivtest::CLevelStartScript start(1);
    int32_t nPlayed = 0;
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      if (!start.Step() && kivtest::PlaySubState() == kPlaySubPlaying && ++nPlayed == kRestFrames)
        kivtest::CloseMainWindow();
    };
    ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--record=" + sShort}), 0);
    kivtest::g_FrameScript = nullptr;
    ASSERT_EQ(nPlayed, kRestFrames) << "level 1 was never played";
  }

  // Clicks all over the window and the keys that move the game on, again and again until the replay has ended.
  std::vector<std::vector<std::string>> hands;
  for (int i = 0; i < 40; ++i) {
    hands.push_back({"mousemove", std::to_string(200 + (i * 137) % 620), std::to_string(150 + (i * 89) % 470)});
    hands.push_back({"click", "1"});
    hands.push_back({"key", i % 3 == 0 ? "space" : i % 3 == 1 ? "Return" : "Escape"});
  }
  const struct {
    const char* pszCase;
    std::string sRecord;
    const char* pszSettings;  // the settings its run started from
    int32_t nCloseBoxAt;      // the frame step its window's close box is pressed at (0: never)
  } kCases[] = {
      {"version 5", sShort, nullptr, 0},
      {"version 4", kivtest::GoldenPath("game/playthrough_run1.rec"), "[Internal]\nEnableLogging=1\n", 0},
      {"version 5 closed", sShort, nullptr, 20},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    kivtest::UseDataFolder(m_TempDir.Path(c.pszCase));
    if (c.pszSettings != nullptr) {
      char szPath[1024] = {};
      ASSERT_TRUE(MakeUserDataPath(szPath, sizeof(szPath)));
      std::ofstream(std::string(szPath) + kKivIniFileName) << c.pszSettings;
      g_sUserDataPath[0] = '\0';
    }
    ResetProgressSavedView();
    // Before the first frame step a click and keys wait for the game; then they come all the way through.
    kivtest::g_StartScript = [&server] {
      server.RunXdotool({"mousemove", "512", "384"});
      server.RunXdotool({"click", "1"});
      server.RunXdotool({"key", "space", "Return", "Escape"});
      usleep(200000);
    };
    std::atomic<bool> bReplayEnded{false};
    int32_t nRounds = 0;
    std::thread giver([&] {
      while (!bReplayEnded) {
        const pid_t nHands = server.StartXdotool(hands);
        if (nHands <= 0)
          return;
        ++nRounds;
        while (!kivtest::XvfbServer::HasEnded(nHands, nullptr)) {
          if (bReplayEnded)
            kill(nHands, SIGTERM);
          usleep(2000);
        }
      }
    });
    int32_t nFrames = 0;
    kivtest::g_FrameScript = [&] {
      startLevel1();
      if (++nFrames == c.nCloseBoxAt) {
        const plat::WindowSystem* pWindows = plat::GetActiveWindowSystem();
        EXPECT_TRUE(server.PressCloseBox(pWindows->GetWindowText(pWindows->GetMainWindow())));
      }
    };
    testing::internal::CaptureStderr();
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 200000, "null", {"--window=sdl", "--replay=" + c.sRecord});
    const std::string sErr = testing::internal::GetCapturedStderr();
    bReplayEnded = true;
    giver.join();
    kivtest::g_FrameScript = nullptr;
    kivtest::g_StartScript = nullptr;
    EXPECT_GT(nRounds, 0) << "no input was given";
    if (c.nCloseBoxAt != 0) {
      // The close box still closes a replay, which says that it ended before its record's end.
      EXPECT_EQ(nExit, kReplayEndedElsewhereExitCode) << sErr;
      EXPECT_NE(sErr.find("ended elsewhere than its record: the run closed after"), std::string::npos) << sErr;
      continue;
    }
    EXPECT_EQ(nExit, 0) << sErr;
    EXPECT_EQ(sErr.find("ended elsewhere"), std::string::npos) << sErr;
  }
}

// A new player's name pasted while input is recorded (the field keeps what typing would: "PtName" of "Pâté中Name"),
// then a letter typed and OK: the record keeps the text the paste took, so the session replays to the same player
// and the same files headless and in a real window, whatever the replaying machine's clipboard holds.
TEST_F(RealWindowRunTest, APastedNameReplaysFromItsRecordAndNeverFromTheClipboard) {
  const std::string sRecord = m_TempDir.Path("paste.rec");
  const auto nameField = [] {
    auto* pEdit = dynamic_cast<CDialogEditBase*>(kivtest::InteractiveDialog(kivtest::kUserNameKind));
    return pEdit != nullptr && pEdit->GetFieldCount() > 0 ? std::string(pEdit->GetField(0)->szText) : std::string();
  };
  // The clipboard the run finds: what the player copied, or something else on the machine that replays.
  const auto fillClipboard = [](const char* pszText) {
    if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
      EXPECT_TRUE(pSystem->SetClipboardText(pszText));
  };
  kivtest::UseDataFolder(m_TempDir.Path("recorded"));
  {
    enum { kTitle, kList, kName, kPasted, kTyped, kNamed, kDone } eStep = kTitle;
    int32_t nRest = 0;
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      kivtest::CloseDailySpinWheel();
      switch (eStep) {
        case kTitle:
          if (GetCurrentStateType() != kStateIdTitle || TransitionActive() || ++nRest < kRestFrames)
            return;
          if (kivtest::ClickWelcomeLine())
            eStep = kList;
          return;
        case kList:
          if (kivtest::ClickNewPlayer())
            eStep = kName;
          return;
        case kName:
          if (kivtest::InteractiveDialog(kivtest::kUserNameKind) == nullptr)
            return;
          fillClipboard(
              "P\xC3\xA2t\xC3\xA9\xE4\xB8\xAD"
              "Name");
          InjectKeys(plat::InputKind::KeyDown, {plat::VK_LCONTROL, 'V'});
          InjectKeys(plat::InputKind::KeyUp, {'V', plat::VK_LCONTROL});
          eStep = kPasted;
          return;
        case kPasted:
          // What typing would take of it: the field keeps printable ASCII.
          if (nameField() == "PtName") {
            plat::GetActiveWindowSystem()->PostMessage(g_hWnd, plat::WM_CHAR, 'Z', 0);
            eStep = kTyped;
          }
          return;
        case kTyped:
          if (nameField() == "PtNameZ") {
            const CKivGuiCtrl* pOk =
                kivtest::InteractiveDialog(kivtest::kUserNameKind)->GetCtrlList().FindCtrl(kDialogButtonOk);
            ASSERT_NE(pOk, nullptr);
            kivtest::ClickAt(pOk->m_nCentreX, pOk->m_nCentreY);
            eStep = kNamed;
          }
          return;
        case kNamed:
          if (GetCurrentStateType() == kStateIdTitle && std::string(g_CurrentUser.Name) == "PtNameZ") {
            eStep = kDone;
            kivtest::CloseMainWindow();
          }
          return;
        default:
          return;
      }
    };
    ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--record=" + sRecord}), 0);
    kivtest::g_FrameScript = nullptr;
    ASSERT_EQ(eStep, kDone) << "the recording stopped at step " << eStep;
  }

  std::unique_ptr<kivtest::XvfbServer> pServer;
  if (kivtest::XvfbServer::IsInstalled())
    pServer = std::make_unique<kivtest::XvfbServer>(1024, 768);
  const bool bWindow = pServer != nullptr && !pServer->GetDisplay().empty();
  for (const bool bInWindow : {false, true}) {
    if (bInWindow && !bWindow)
      continue;
    SCOPED_TRACE(bInWindow ? "in a window" : "headless");
    std::optional<kivtest::SdlDisplayScope> display;
    if (bInWindow)
      display.emplace(*pServer);
    kivtest::UseDataFolder(m_TempDir.Path(bInWindow ? "window" : "headless"));
    ResetProgressSavedView();
    bool bFilled = false;
    kivtest::g_FrameScript = [&] {
      if (!bFilled)
        fillClipboard("Other");
      bFilled = true;
    };
    testing::internal::CaptureStderr();
    const int nExit =
        kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null",
                            {std::string("--window=") + (bInWindow ? "sdl" : "null"), "--replay=" + sRecord});
    const std::string sErr = testing::internal::GetCapturedStderr();
    kivtest::g_FrameScript = nullptr;
    EXPECT_EQ(nExit, 0) << sErr;
    EXPECT_EQ(sErr.find("ended elsewhere"), std::string::npos) << sErr;
    EXPECT_EQ(std::string(g_CurrentUser.Name), "PtNameZ");
  }
  if (!bWindow)
    GTEST_SKIP() << "replayed headless only: Xvfb is not installed or did not start";
}

}  // namespace
