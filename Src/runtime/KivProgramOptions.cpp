// The program's own switches and the window system they choose.
#include "Src/runtime/KivProgramOptions.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Src/core/KivLog.h"
#include "Src/runtime/KivCheckScreen.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivStartupOptions.h"
#include "platform/audio/AudioDevice.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/HttpClient.h"
#include "platform/os/CloseOnSignal.h"
#include "platform/os/FatalLog.h"
#include "platform/os/Terminal.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// Kept in step with the platform's back-end tables, so a typo is told apart from a back end that cannot start.
constexpr const char* kWindowBackends[] = {"sdl", "null"};
constexpr const char* kGfxBackends[] = {"soft", "memory", "reference", "recording", "null"};
constexpr const char* kAudioBackends[] = {"sdl", "null"};
// Chosen only by the environment: a typo would otherwise run the game offline, or on the default decoder, unsaid.
constexpr const char* kNetBackends[] = {"curl", "null"};
constexpr const char* kImageBackends[] = {"codecs", "null"};

template <size_t N>
bool IsOneOf(const char* pszName, const char* const (&names)[N]) {
  for (const char* psz : names) {
    if (strcasecmp(psz, pszName) == 0)
      return true;
  }
  return false;
}

// A whole decimal number within [0, nMax].
bool ReadCount(const std::string& sText, int32_t nMax, int32_t& nOut) {
  if (sText.empty() || sText.size() > 9 || sText.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const long n = std::strtol(sText.c_str(), nullptr, 10);
  if (n > nMax)
    return false;
  nOut = static_cast<int32_t>(n);
  return true;
}

}  // namespace

const char* const kKivProgramUsage =
    "usage: vellacor [switches] [engine switches]\n"
    "  --window=sdl|null     window back end (else $VELLACOR_WINDOW, else sdl)\n"
    "  --gfx=soft|memory|reference|recording|null\n"
    "                        graphics back end (else $VELLACOR_GFX, else soft)\n"
    "  --audio=sdl|null      sound output (else $VELLACOR_AUDIO, else sdl; silent when it cannot open)\n"
    "  --content=DIR         the game's archives and loose info files (else the program's folder)\n"
    "  --frames=N            close after N frames\n"
    "  --record=FILE         record every input with its frame step to FILE\n"
    "  --replay=FILE         play the input recorded in FILE again (ends where the record ends)\n"
    "  --replay-any-content  replay a record made on other content all the same\n"
    "  --rez=ARCHIVE         run the engine check screen on ARCHIVE instead of the game\n"
    "  --sprites=N           sprites on the check screen (0..5000, 0: the default 6)\n"
    "  --help                this text\n"
    "engine switches (case ignored, - or /):\n"
    "  -RESOLUTION:WxH       client size     -ASPECTRATIO:W:H or :R  client shape\n"
    "  -ASPECTMAXWIDTH:N     -ASPECTMAXHEIGHT:N  limits for -ASPECTRATIO\n"
    "  -adv (or Shift)       start-up options dialog\n"
    "  -CRUDEKIMS            crude image scripts     -iPad  tablet kind\n"
    "game switches: TRACK:n  MODE:normal  -DEVMODE (developer keys)  -USEDISP2 (second display)\n"
    "environment: VELLACOR_NET=curl|null (network), VELLACOR_IMAGE=codecs|null (image decoders)\n";

KivOptionsResult ParseProgramOptions(int argc, char** argv, KivProgramOptions& options, std::string& sError) {
  struct Named {
    const char* pszPrefix;
    std::string* pValue;
  };
  const Named kNamed[] = {{"--window=", &options.sWindow},   {"--gfx=", &options.sGfx},
                          {"--audio=", &options.sAudio},     {"--rez=", &options.sRez},
                          {"--content=", &options.sContent}, {"--record=", &options.sRecord},
                          {"--replay=", &options.sReplay}};
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr)
      continue;
    const std::string sArg = argv[i];
    if (sArg.rfind("--", 0) != 0) {
      if (!options.sEngineLine.empty())
        options.sEngineLine += ' ';
      options.sEngineLine += sArg;
      continue;
    }
    if (sArg == "--help")
      return KivOptionsResult::Help;
    bool bKnown = false;
    if (sArg == "--replay-any-content") {
      options.bReplayAnyContent = true;
      bKnown = true;
    }
    for (const Named& named : kNamed) {
      if (sArg.rfind(named.pszPrefix, 0) == 0) {
        *named.pValue = sArg.substr(std::strlen(named.pszPrefix));
        bKnown = true;
      }
    }
    if (sArg.rfind("--sprites=", 0) == 0) {
      bKnown = true;
      if (!ReadCount(sArg.substr(10), kKivCheckMaxSprites, options.nSprites)) {
        sError = "--sprites= takes a number from 0 to " + std::to_string(kKivCheckMaxSprites);
        return KivOptionsResult::Bad;
      }
    }
    if (sArg.rfind("--frames=", 0) == 0) {
      bKnown = true;
      if (!ReadCount(sArg.substr(9), INT32_MAX, options.nFrames) || options.nFrames == 0) {
        sError = "--frames= takes a number above 0";
        return KivOptionsResult::Bad;
      }
    }
    if (!bKnown) {
      sError = "unknown switch " + sArg;
      return KivOptionsResult::Bad;
    }
  }
  if (options.bReplayAnyContent && options.sReplay.empty()) {
    sError = "--replay-any-content belongs to --replay=";
    return KivOptionsResult::Bad;
  }
  if (!options.sRecord.empty() && !options.sReplay.empty()) {
    sError = "--record= and --replay= cannot be given together";
    return KivOptionsResult::Bad;
  }
  for (const char* pszPrefix : {"--content=", "--rez=", "--record=", "--replay="}) {
    // A folder or archive switch with nothing after it would silently mean the default.
    for (int i = 1; i < argc; ++i) {
      if (argv[i] != nullptr && std::strcmp(argv[i], pszPrefix) == 0) {
        sError = std::string(pszPrefix) + " takes a value";
        return KivOptionsResult::Bad;
      }
    }
  }
  static const std::string kNoSwitch;
  struct Choice {
    const std::string& sName;
    const char* pszEnv;
    bool (*pfnKnown)(const char*);
    const char* pszArea;
  };
  const Choice kChoices[] = {
      {options.sWindow, plat::kWindowBackendEnv, [](const char* p) { return IsOneOf(p, kWindowBackends); }, "window"},
      {options.sGfx, plat::kGfxBackendEnv, [](const char* p) { return IsOneOf(p, kGfxBackends); }, "graphics"},
      {options.sAudio, plat::kAudioBackendEnv, [](const char* p) { return IsOneOf(p, kAudioBackends); }, "audio"},
      {kNoSwitch, plat::kNetBackendEnv, [](const char* p) { return IsOneOf(p, kNetBackends); }, "network"},
      {kNoSwitch, plat::kImageBackendEnv, [](const char* p) { return IsOneOf(p, kImageBackends); }, "image"},
  };
  for (const Choice& choice : kChoices) {
    const char* pszEnv = std::getenv(choice.pszEnv);
    const bool bFromEnv = choice.sName.empty() && pszEnv != nullptr && *pszEnv != '\0';
    const std::string sName = bFromEnv ? std::string(pszEnv) : choice.sName;
    if (!sName.empty() && !choice.pfnKnown(sName.c_str())) {
      sError = std::string("unknown ") + choice.pszArea + " back end \"" + sName + "\"" +
               (bFromEnv ? std::string(" (from ") + choice.pszEnv + ")" : std::string());
      return KivOptionsResult::Bad;
    }
  }
  return KivOptionsResult::Run;
}

bool ReadProgramOptionsOrUsage(int argc, char** argv, KivProgramOptions& options, int& nExitCode) {
  std::string sError;
  switch (ParseProgramOptions(argc, argv, options, sError)) {
    case KivOptionsResult::Help:
      plat::TerminalWrite(kKivProgramUsage);
      nExitCode = kKivExitOk;
      return false;
    case KivOptionsResult::Bad:
      // The reason quotes the switch or the back end's name as it was given.
      plat::TerminalPrintf("vellacor: %s\n%s", Kiv_EscapeLogText(sError).c_str(), kKivProgramUsage);
      nExitCode = kKivExitUsage;
      return false;
    case KivOptionsResult::Run:
      break;
  }
  return true;
}

std::unique_ptr<plat::WindowSystem> OpenProgramWindowSystem(const KivProgramOptions& options) {
  const char* pszWindowEnv = std::getenv(plat::kWindowBackendEnv);
  const bool bWindowNamed = !options.sWindow.empty() || (pszWindowEnv != nullptr && *pszWindowEnv != '\0');
  std::unique_ptr<plat::WindowSystem> pWindows =
      plat::CreateWindowSystem(options.sWindow.empty() ? nullptr : options.sWindow.c_str());
  if (pWindows == nullptr) {
    // The name as given and the back end's own words are both outside text.
    const std::string sGiven = !options.sWindow.empty() ? options.sWindow : bWindowNamed ? pszWindowEnv : "sdl";
    const std::string sName = Kiv_EscapeLogText(sGiven);
    const std::string sWhy = Kiv_EscapeLogText(plat::GetWindowSystemError());
    Kiv_ReportStartFailure(
        nullptr, "no window: " + (sWhy.empty() ? "the " + sName + " window back end could not start" : sWhy), "");
    return nullptr;
  }
  if (!bWindowNamed && std::strcmp(pWindows->GetName(), "null") == 0) {
    // The window system fell back to running without a screen: a user would see nothing at all.
    const std::string sWhy = Kiv_EscapeLogText(plat::GetWindowSystemError());
    Kiv_ReportStartFailure(
        nullptr, "no window: " + (sWhy.empty() ? std::string("no display") : sWhy) + "; --window=null runs without one",
        "");
    return nullptr;
  }
  if (!options.sAudio.empty())
    setenv(plat::kAudioBackendEnv, options.sAudio.c_str(), 1);  // the scene opens its sound output by this name
  return pWindows;
}

int RunProgramApp(plat::WindowSystem* pWindows, CKivGameApp* pApp, const std::string& sEngineLine,
                  std::string (*pfnLogPath)(), bool bShowBox) {
  plat::SetActiveWindowSystem(pWindows);
  // A handler that ends the process at once (a lost X connection) says why in the log too, once there is one.
  plat::SetFatalLogSink(&Kiv_WriteFatalLogLine);
  g_pStartupApp = pApp;
  const KivStartupDialogFunc pfnOldDialog = g_pfnStartupOptionsDialog;
  if (g_pfnStartupOptionsDialog == nullptr)
    g_pfnStartupOptionsDialog = &ShowStartupOptions;
  WinMain(1, 0, sEngineLine.c_str(), plat::SW_SHOWNORMAL);
  g_pfnStartupOptionsDialog = pfnOldDialog;
  g_pStartupApp = nullptr;
  Kiv_FlushStartupLog();  // held lines of a start that never opened its log go no further
  // The loop's own result says only that it ended; a start that failed has noted why, one that ended on
  // purpose (a second copy, a cancelled dialog) has not.
  int nCode = Kiv_GetStartFailure()[0] != '\0' ? kKivExitFailure : kKivExitOk;
  if (nCode != kKivExitOk)
    Kiv_ReportStartFailure(bShowBox ? pWindows : nullptr, Kiv_GetStartFailure(),
                           pfnLogPath != nullptr ? pfnLogPath() : std::string());
  // Closed because a signal asked it to: the status says which, as the shell would have seen it end by it.
  else if (plat::GetCloseSignal() != 0)
    nCode = plat::CloseSignalExitCode(plat::GetCloseSignal());
  plat::SetFatalLogSink(nullptr);
  plat::SetActiveWindowSystem(nullptr);
  return nCode;
}
