// The program's main path: the switches, the content folder, then the engine's entry point with the game's
// application.
#include "game/play/GameMain.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "Src/core/KivLog.h"
#include "Src/runtime/KivCheckScreen.h"
#include "Src/runtime/KivProgramOptions.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/InputRecorder.h"
#include "game/play/GameApp.h"
#include "game/play/GameMgr.h"
#include "platform/os/CloseOnSignal.h"
#include "platform/os/Terminal.h"
#include "platform/window/Window.h"

namespace {

// The folder as an absolute path with a trailing separator; false (sWhy set) when it is not a folder or
// does not fit the manager's buffer.
bool ResolveContentFolder(const std::string& sGiven, std::string& sOut, std::string& sWhy) {
  std::error_code error;
  std::filesystem::path path = sGiven.empty() ? std::filesystem::path(g_sExeFolder) : std::filesystem::path(sGiven);
  path = std::filesystem::absolute(path, error);
  if (error || !std::filesystem::is_directory(path, error)) {
    sWhy = "the content folder " + Kiv_EscapeLogText(path.string()) + " does not exist";
    return false;
  }
  sOut = path.lexically_normal().string();
  if (sOut.empty() || sOut.back() != '/')
    sOut += '/';
  if (sOut.size() >= sizeof(g_sContentFolder)) {
    sWhy = "the content folder path " + Kiv_EscapeLogText(sOut) + " is too long";
    return false;
  }
  return true;
}

// The start-up options were asked for and kept closed; the log that says so is not open yet.
bool g_bStartupOptionsKeptClosed = false;

// In place of the start-up options dialog while input is recorded or replayed: what is chosen in it would be missing
// from the record, so the start goes on with the options as they are.
int StartupOptionsNotWhileRecorded() {
  g_bStartupOptionsKeptClosed = true;
  return plat::IDOK;
}

// The log the game writes when logging is on: the data folder and the program's name.
std::string GameLogPath() {
  if (!g_GameMgr.m_bLogging)
    return {};
  char szLog[kKivLogFilePathSize];
  return GetLogFilePath(szLog, sizeof(szLog)) ? std::string(szLog) : std::string();
}

}  // namespace

void Vellacor_LogStartupOptionsKeptClosed() {
  if (std::exchange(g_bStartupOptionsKeptClosed, false))
    g_InputRecorder.MayOpenUnrecordedDialog("start-up options");
}

int Vellacor_Main(int argc, char** argv) {
  Kiv_ClearStartFailure();
  KivProgramOptions options;
  int nExitCode = kKivExitOk;
  if (!ReadProgramOptionsOrUsage(argc, argv, options, nExitCode))
    return nExitCode;
  if (!options.sRez.empty())
    return Kiv_CheckMain(argc, argv);
  if (options.nSprites != 0) {
    plat::TerminalPrintf("vellacor: --sprites= belongs to the check screen (--rez=)\n%s", kKivProgramUsage);
    return kKivExitUsage;
  }

  // From here SIGTERM, SIGINT and SIGHUP close the game as its window's close box does: the level saved, the
  // profile, settings and a record being made written whole.
  const plat::CloseOnSignal closeOnSignal;
  FindExeFolder();
  std::string sFolder;
  std::string sError;
  if (!ResolveContentFolder(options.sContent, sFolder, sError)) {
    Kiv_ReportStartFailure(nullptr, sError, "");
    return kKivExitFailure;
  }
  std::unique_ptr<plat::WindowSystem> pWindows = OpenProgramWindowSystem(options);
  if (pWindows == nullptr)
    return kKivExitFailure;
  std::snprintf(g_sContentFolder, sizeof(g_sContentFolder), "%s", sFolder.c_str());
  g_GameMgr.m_sGfxBackend = options.sGfx;
  g_nCloseAfterFrames = options.nFrames;
  // A record that cannot be written, or a replay that cannot be read whole or was made on other content, stops
  // the start: the run would not be the one asked for.
  if (!options.sRecord.empty() || !options.sReplay.empty()) {
    std::string sContentId;
    if (!ComputeContentIdentity(sFolder, sContentId, sError)) {
      Kiv_ReportStartFailure(nullptr, sError, "");
      return kKivExitFailure;
    }
    g_InputRecorder.SetContent(sContentId, options.bReplayAnyContent);
  }
  g_InputRecorder.SetStateDigest(&GameStateDigest);
  if (!options.sRecord.empty() && !g_InputRecorder.StartRecording(options.sRecord.c_str(), sError)) {
    Kiv_ReportStartFailure(nullptr, sError, "");
    return kKivExitFailure;
  }
  if (!options.sReplay.empty() && !g_InputRecorder.StartReplay(options.sReplay.c_str(), sError)) {
    Kiv_ReportStartFailure(nullptr, sError, "");
    return kKivExitFailure;
  }
  const KivStartupDialogFunc pfnOptions = g_pfnStartupOptionsDialog;
  if (g_InputRecorder.IsRecording() || g_InputRecorder.IsReplaying())
    g_pfnStartupOptionsDialog = &StartupOptionsNotWhileRecorded;
  // The game shows its own message box for every start that fails; stderr gets the same reason.
  const int nCode = RunProgramApp(pWindows.get(), &g_GameApp, options.sEngineLine, &GameLogPath, false);
  g_pfnStartupOptionsDialog = pfnOptions;
  g_bStartupOptionsKeptClosed = false;  // a start whose log never opened
  g_InputRecorder.Stop();
  g_nCloseAfterFrames = 0;
  // A record cut short is not the record asked for: said on stderr too (the log has it), and the run fails as one
  // whose record cannot be opened does.
  if (!options.sRecord.empty() && !g_InputRecorder.GetWriteError().empty()) {
    plat::TerminalPrintf("vellacor: %s\n", g_InputRecorder.GetWriteError().c_str());
    return kKivExitFailure;
  }
  // A replay that ended elsewhere than its record did is no success, whatever content it ran on (stderr and the log
  // have said where).
  if (!options.sReplay.empty() && g_InputRecorder.EndedElsewhere())
    return nCode != kKivExitOk ? nCode : kReplayEndedElsewhereExitCode;
  return nCode;
}
