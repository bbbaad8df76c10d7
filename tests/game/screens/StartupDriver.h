// The program's start on its content folder over the headless back ends, played as a player would: the
// loading screen, Space at the studio logo's first frame, the title up to its first frame that takes input,
// then (when asked) Play up to the progress map. Each stage is timed on the real clock. Shared by the start-up
// test and the start-up benchmark.
#pragma once

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/KivProgramOptions.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameApp.h"
#include "game/play/GameMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TitleScreen.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Clock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace kivtest {

using StartupClockPoint = std::chrono::steady_clock::time_point;

inline double StartupMsBetween(StartupClockPoint a, StartupClockPoint b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// What one start went through.
struct StartupRun {
  int nExitCode = -1;
  bool bSawLogo = false;
  bool bTitleInteractive = false;
  bool bReachedMap = false;
  // The states in the order they became current at frame ends (a state is listed once per stay).
  std::vector<int32_t> states;
  // The loading bar's right edges in the order they were drawn.
  std::vector<int32_t> barEdges;
  // Launch, the loading screen's end, Space at the logo (or the title's first frame when the logo ran to its
  // end), the title's first frame that takes input.
  double dLoadingMs = 0;
  double dLogoMs = 0;
  double dTitleMs = 0;
  double dTotalMs = 0;
  // At rest (when asked for): the frames run there, the process's processor time and the real time they took,
  // and the memory it holds at their end.
  int nRestFrames = 0;
  double dRestCpuMs = 0;
  double dRestWallMs = 0;
  long nRestRssKb = 0;
};

// Where a start stops to rest before it ends.
enum class StartupRest { None, Title, Level };

inline double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A figure of the process's memory in kB from the system's own account of it: pszField "VmRSS" is what it holds
// now, "VmHWM" the most it has held.
inline long ProcessMemoryKb(const char* pszField) {
  FILE* pFile = std::fopen("/proc/self/status", "r");
  if (pFile == nullptr)
    return 0;
  const std::string sFormat = std::string(pszField) + ": %ld";
  char szLine[256];
  long nKb = 0;
  while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr)
    if (std::sscanf(szLine, sFormat.c_str(), &nKb) == 1)
      break;
  std::fclose(pFile);
  return nKb;
}

// The process's resident memory.
inline long ResidentKb() {
  return ProcessMemoryKb("VmRSS");
}

// The real clock; it notes when the loading screen's last pause ends (the loading is over then). At full speed
// a sleep does not wait: the clock jumps ahead by it instead, so the game runs its frames as fast as they go.
class CStartupClock final : public plat::Clock {
public:
  uint32_t GetTickMs() override { return plat::GetSystemClock().GetTickMs() + m_nSkippedMs; }
  uint64_t GetWallTime100ns() override {
    return plat::GetSystemClock().GetWallTime100ns() + uint64_t{m_nSkippedMs} * 10000;
  }
  void SleepMs(uint32_t nMs) override {
    if (m_bFullSpeed)
      m_nSkippedMs += nMs;
    else
      plat::GetSystemClock().SleepMs(nMs);
    if (nMs == kLoadingLastFramePauseMs && !m_bFramesRunning)
      m_LoadingEnd = std::chrono::steady_clock::now();
  }

  bool m_bFramesRunning = false;
  bool m_bFullSpeed = false;
  uint32_t m_nSkippedMs = 0;
  StartupClockPoint m_LoadingEnd{};
};

// What the player does at rest, called at the end of each frame there with the frame's number from 0; true
// when the player is done and the program may close.
using StartupRestAct = std::function<bool(int nFrame)>;

// The game's application with a player at the keyboard who acts at the end of each frame: what every such
// player does (input through the window queue, waiting out fades, Play on a level's sign, closing once).
class CStartupPlayerApp : public CGameApp {
protected:
  enum { kStageLogo, kStageTitle, kStageMap, kStageLevel, kStageRest, kStageDone };

  static bool IsFading() {
    if (!g_Wap.IsValid() || g_Wap.m_pDisplayMgr == nullptr)
      return false;
    const CKivDisplayRenderViewFrame* pFrame = g_Wap.m_pDisplayMgr->GetRenderViewFrame();
    return pFrame != nullptr && pFrame->IsTransitionActive();
  }
  void Post(uint32_t nMsg, uintptr_t wParam) {
    plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
    if (pSystem != nullptr && m_pWnd != nullptr)
      pSystem->PostMessage(m_pWnd->m_hWnd, nMsg, wParam, 0);
  }
  void Close() {
    if (m_nStage == kStageDone)
      return;
    m_nStage = kStageDone;
    Post(plat::WM_CLOSE, 0);
  }
  // In a level: Play on its sign once the sign is shown; true once the level plays with no fade left.
  bool StepIntoLevel() {
    if (g_pPlayState != nullptr && g_pPlayState->m_nSubState == kPlaySubIntro && g_SignMgr.m_bShown && !m_bSignPlayed) {
      Post(plat::WM_COMMAND, static_cast<uintptr_t>(kSignCmdPlay));
      m_bSignPlayed = true;
      return false;
    }
    return g_pPlayState != nullptr && g_pPlayState->m_nSubState == kPlaySubPlaying && !IsFading();
  }

  int m_nStage = kStageLogo;
  bool m_bSignPlayed = false;
};

// The player of a start: through the logo and the title, to the map or a level when asked, timing each stage.
class CStartupDriverApp final : public CStartupPlayerApp {
public:
  CStartupDriverApp(CStartupClock& clock, bool bPlay, bool bSkipLogo = true, StartupRest eRest = StartupRest::None,
                    int nRestFrames = 0, StartupRestAct fnAtRest = {})
      : m_Clock(clock),
        m_bPlay(bPlay),
        m_bSkipLogo(bSkipLogo),
        m_eRest(eRest),
        m_nRestFrames(nRestFrames),
        m_fnAtRest(std::move(fnAtRest)) {}

  void OnIdle() override {
    m_Clock.m_bFramesRunning = true;
    CGameApp::OnIdle();
    const int32_t nKind = g_StateMgr.GetCurStateKind();
    if (m_Run.states.empty() || m_Run.states.back() != nKind)
      m_Run.states.push_back(nKind);
    // Frames at rest are counted by the rest.
    if (m_nStage != kStageRest && ++m_nFrames > kMaxFrames) {
      Close();
      return;
    }
    switch (m_nStage) {
      case kStageLogo:
        if (nKind == kStateIdLogo) {
          m_Run.bSawLogo = true;
          if (!m_bSkipLogo)
            break;  // the player waits for the logo to end
          m_Space = std::chrono::steady_clock::now();
          Post(plat::WM_KEYDOWN, plat::VK_SPACE);
          m_nStage = kStageTitle;
        } else if (nKind == kStateIdTitle) {
          // The logo ended by itself, or there was none: the title came.
          m_Space = std::chrono::steady_clock::now();
          m_nStage = kStageTitle;
        }
        break;
      case kStageTitle:
        if (nKind == kStateIdTitle && !IsFading()) {
          m_TitleReady = std::chrono::steady_clock::now();
          m_Run.bTitleInteractive = true;
          if (m_eRest == StartupRest::Title) {
            StartRest();
            break;
          }
          if (!m_bPlay && m_eRest != StartupRest::Level) {
            Close();
            break;
          }
          Post(plat::WM_COMMAND, static_cast<uintptr_t>(kTitleCmdPlay));
          m_nStage = kStageMap;
        }
        break;
      case kStageMap:
        if (nKind == kStateIdProgress) {
          m_Run.bReachedMap = true;
          if (m_eRest != StartupRest::Level) {
            Close();
            break;
          }
          // The map has no key that plays a level: a click on the first level's button once the map has faded
          // in; the level's sign's Play starts it.
          if (IsFading())
            break;
          Post(plat::WM_COMMAND, static_cast<uintptr_t>(kProgressCmdLevelFirst));
          m_nStage = kStageLevel;
        }
        break;
      case kStageLevel:
        if (StepIntoLevel())
          StartRest();
        break;
      case kStageRest:
        if (m_fnAtRest && m_fnAtRest(m_Run.nRestFrames)) {
          Close();
          break;
        }
        if (++m_Run.nRestFrames >= m_nRestFrames) {
          m_Run.dRestCpuMs = ProcessCpuMs() - m_dRestCpuStart;
          m_Run.dRestWallMs = StartupMsBetween(m_RestStart, std::chrono::steady_clock::now());
          m_Run.nRestRssKb = ResidentKb();
          Close();
        }
        break;
      default:
        break;
    }
  }

  StartupRun& Result(StartupClockPoint launch) {
    m_Run.dLoadingMs = StartupMsBetween(launch, m_Clock.m_LoadingEnd);
    m_Run.dLogoMs = StartupMsBetween(m_Clock.m_LoadingEnd, m_Space);
    m_Run.dTitleMs = StartupMsBetween(m_Space, m_TitleReady);
    m_Run.dTotalMs = StartupMsBetween(launch, m_TitleReady);
    return m_Run;
  }

private:
  void StartRest() {
    m_nStage = kStageRest;
    m_Clock.m_bFullSpeed = m_bFullSpeedRest;
    m_RestStart = std::chrono::steady_clock::now();
    m_dRestCpuStart = ProcessCpuMs();
  }
  // About a minute of frames at most, so that a start that never gets there still ends.
  static constexpr int kMaxFrames = 20000;

  CStartupClock& m_Clock;
  bool m_bPlay = false;
  bool m_bSkipLogo = true;
  StartupRest m_eRest = StartupRest::None;
  int m_nRestFrames = 0;
  StartupRestAct m_fnAtRest;

public:
  // The rest runs at full speed (see CStartupClock).
  bool m_bFullSpeedRest = false;

private:
  StartupClockPoint m_RestStart{};
  double m_dRestCpuStart = 0;
  int m_nFrames = 0;
  StartupRun m_Run;
  StartupClockPoint m_Space{};
  StartupClockPoint m_TitleReady{};
};

// Runs app as the program on the content folder (the archives beside the program), its settings and saves in
// sDataHome, on the headless back ends: window "null", sound "null", network "null", graphics pszGfx ("memory",
// or "null" to draw nothing), with clock as the program's clock. fnSetUpWindows, when given, readies the window
// system before the start (a screen's size); *pLaunch, when given, is when the program was launched. Answers the
// program's exit code, -1 when the window system could not open.
inline int RunHeadlessGame(CGameApp& app, CStartupClock& clock, const std::string& sContentFolder,
                           const std::string& sDataHome, const char* pszGfx,
                           const std::function<void(plat::WindowSystem&)>& fnSetUpWindows = {},
                           StartupClockPoint* pLaunch = nullptr) {
  setenv("VELLACOR_DATA_HOME", sDataHome.c_str(), 1);
  setenv(plat::kNetBackendEnv, "null", 1);
  KivProgramOptions options;
  options.sWindow = "null";
  options.sGfx = pszGfx;
  options.sAudio = "null";
  std::unique_ptr<plat::WindowSystem> pWindows = OpenProgramWindowSystem(options);
  int nExit = -1;
  if (pWindows != nullptr) {
    if (fnSetUpWindows)
      fnSetUpWindows(*pWindows);
    FindExeFolder();
    std::snprintf(g_sContentFolder, sizeof(g_sContentFolder), "%s/", sContentFolder.c_str());
    g_GameMgr.m_sGfxBackend = options.sGfx;
    g_StateMgr.m_SwitchRequests.clear();
    plat::SetClock(&clock);
    if (pLaunch != nullptr)
      *pLaunch = std::chrono::steady_clock::now();
    nExit = RunProgramApp(pWindows.get(), &app, "", nullptr, false);
    plat::SetClock(nullptr);
  }
  unsetenv(plat::kNetBackendEnv);
  unsetenv("VELLACOR_DATA_HOME");
  return nExit;
}

// One start of the game (see RunHeadlessGame). bSkipLogo: Space at the studio logo's first frame, else the logo
// plays to its end. eRest: the title, or the first level playing (through Play, the map and the level's sign),
// where nRestFrames frames run before the program closes; fnAtRest acts at the end of each of them and may close
// the program sooner. bFullSpeedRest: the rest runs at full speed on the clock that skips its sleeps.
inline StartupRun RunStartup(const std::string& sContentFolder, const std::string& sDataHome, bool bPlay,
                             bool bSkipLogo = true, StartupRest eRest = StartupRest::None, int nRestFrames = 0,
                             StartupRestAct fnAtRest = {}, bool bFullSpeedRest = false, const char* pszGfx = "memory") {
  ClearDrawnLoadingBarEdges();
  CStartupClock clock;
  CStartupDriverApp app(clock, bPlay, bSkipLogo, eRest, nRestFrames, std::move(fnAtRest));
  app.m_bFullSpeedRest = bFullSpeedRest;
  StartupClockPoint launch{};
  const int nExit = RunHeadlessGame(app, clock, sContentFolder, sDataHome, pszGfx, {}, &launch);
  StartupRun run;
  if (nExit == -1)
    return run;
  run = app.Result(launch);
  run.nExitCode = nExit;
  run.barEdges = GetDrawnLoadingBarEdges();
  return run;
}

}  // namespace kivtest
