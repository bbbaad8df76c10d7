// The program's own switches ("--name=value"), shared by the game and the engine check screen: the back
// ends, the content, a frame limit; everything else is handed to the engine's switches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CKivGameApp;

namespace plat {
class WindowSystem;
}

struct KivProgramOptions {
  std::string sWindow;
  std::string sGfx;
  std::string sAudio;
  std::string sRez;                // the check screen's archive; naming it runs the check screen
  std::string sContent;            // the game's content folder
  std::string sRecord;             // the file the game's input is recorded to
  std::string sReplay;             // the input record the game replays
  bool bReplayAnyContent = false;  // replay a record made on other content all the same
  int32_t nSprites = 0;
  int32_t nFrames = 0;
  std::string sEngineLine;
};

enum class KivOptionsResult { Run, Help, Bad };

// The usage text the program prints for --help and after a bad switch.
extern const char* const kKivProgramUsage;

// Parses argv (the program name at 0 is skipped). Bad: sError says why. A back-end name from the
// environment is checked as strictly as one from the command line.
KivOptionsResult ParseProgramOptions(int argc, char** argv, KivProgramOptions& options, std::string& sError);

// ParseProgramOptions for a main path: true to run on; false after printing the usage (behind the reason
// for a bad switch) on stderr, with nExitCode set to what the program exits with.
bool ReadProgramOptionsOrUsage(int argc, char** argv, KivProgramOptions& options, int& nExitCode);

// The window system the options name (else the environment's, else sdl). Null after reporting why on
// stderr when it cannot start, or when it fell back to no screen although none was asked for. Names the
// sound output for the scene (an environment setting) when the options give one.
std::unique_ptr<plat::WindowSystem> OpenProgramWindowSystem(const KivProgramOptions& options);

// Runs the engine's entry point with pApp on the window system, the start-up options dialog offered ("-ADV"
// or Shift) unless a caller put its own in place. Answers the exit code: 0 after a normal close or a start
// that ended on purpose, 1 when the start failed; then one line on stderr says why (naming the log file
// pfnLogPath gives, when it gives one) and, with bShowBox, a message box says the same; 128 + the signal's number
// after a close a signal asked for (plat::CloseOnSignal, which the caller holds for the run).
int RunProgramApp(plat::WindowSystem* pWindows, CKivGameApp* pApp, const std::string& sEngineLine,
                  std::string (*pfnLogPath)(), bool bShowBox);
