// The entry point: the start-up steps in their order, the application's message loop, and shutdown.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivParser.h"
#include "Src/core/KivThreadMgr.h"
#include "Src/runtime/KivGameApp.h"
#include "Src/runtime/KivStartup.h"
#include "platform/os/Clock.h"
#include "platform/window/ActiveWindow.h"

namespace {

constexpr uint32_t kStartupPauseMs = 100;
constexpr int32_t kTabletPlatformKind = 3;
constexpr int32_t kTabletDeviceKind = 2;
constexpr int32_t kTabletAppKind = 2;

// The application used when the program has not named its own.
CKivGameApp* DefaultApp() {
  static CKivGameApp s_App;
  return &s_App;
}

// The application while it runs. An exit() from inside the run (a library's fatal path) ends it in order first, on
// the thread that runs it, so that its managers stop their workers and write what they hold before the globals'
// destructors run in an order nobody chose. The handler is registered once it has started, so it runs before the
// destructors of what the start made.
CKivGameApp* g_pRunningApp = nullptr;
std::thread::id g_RunningAppThread;

void TerminateRunningAppAtExit() {
  CKivGameApp* pApp = g_pRunningApp;
  if (pApp == nullptr || std::this_thread::get_id() != g_RunningAppThread)
    return;
  g_pRunningApp = nullptr;
  g_Log.Printf("WinMain : the program is ending inside its run; the application ends first\n");
  pApp->Terminate();
}

void SpecialMessage(const char* pszText) {
  if (g_bSpecialMessages)
    ShowSpecialMessage(pszText);
}

// "startup.kif" in the working folder, else the built-in STARTUP resource.
// Empty, with the built-in text definitions that reading the XML form relies on.
void ClearStartupInfo() {
  g_StartupInfo.Clear();
  g_StartupInfo.InitDefaultTextDefs();
}

void LoadStartupInfo() {
  ClearStartupInfo();
  char* pBuffer = nullptr;
  int32_t nLength = 0;
  if (ReadFileToMemory(kKivStartupFileName, &pBuffer, &nLength) && nLength >= 1 && pBuffer != nullptr) {
    const bool bParsed = g_StartupInfo.ParseWithMeta(nullptr, nLength, pBuffer);
    delete[] pBuffer;
    if (bParsed)
      return;
    g_Log.Printf("CKivInfo::Load : ERROR!!! Failed to process data! file name = %s pRez = %p sMetaFile = %s\n",
                 kKivStartupFileName, static_cast<void*>(nullptr), "(null)");
    ClearStartupInfo();  // nothing half-read stays
  } else {
    delete[] pBuffer;
  }
  if (!g_StartupInfo.LoadFromResource("STARTUP", "KIFFILE", false))
    g_Log.Printf("WinMain : no start-up options; the defaults apply\n");
}

void ReadStartupOptions() {
  g_StartupInfo.GetParamBool("STARTUP", nullptr, nullptr, "nowindowmenu", false);  // the window has no menu anyway
  const char* pszSub =
      g_StartupInfo.GetParamStr("STARTUP", nullptr, nullptr, "DataPathSubName", kKivDefaultDataPathSubName);
  std::snprintf(g_sDataPathSubName, sizeof(g_sDataPathSubName), "%.*s",
                static_cast<int>(sizeof(g_sDataPathSubName) - 1), pszSub ? pszSub : kKivDefaultDataPathSubName);
}

// Every way out of WinMain stops the thread manager and lets the instance lock go.
int Finish(int nCode) {
  Kiv_StopThreadMgr();
  Kiv_ReleaseRunningInstance();
  return nCode;
}

}  // namespace

int WinMain(uintptr_t hInstance, uintptr_t hPrevInstance, const char* pszCmdLine, int nShowCmd) {
  const char* pszLine = pszCmdLine != nullptr ? pszCmdLine : "";
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr) {
    Kiv_NoteStartFailure("no window system");
    return 0;
  }

  // 1. The tablet switch, as written.
  if (std::strstr(pszLine, "-iPad") != nullptr) {
    g_nPlatformKindOverride = kTabletPlatformKind;
    g_nDeviceKindOverride = kTabletDeviceKind;
    g_nAppKindOverride = kTabletAppKind;
  }
  // 2, 3.
  if (!Kiv_StartThreadMgr())
    g_Log.Printf("WinMain : the thread manager did not start\n");
  g_hInstance = hInstance;
  // 4, 5.
  LoadStartupInfo();
  ReadStartupOptions();
  // 6.
  if (ActivateRunningInstance())
    return Finish(0);
  // 7.
  FindExeFolder();
  MakeUserDataPath(g_sUserDataPath, sizeof(g_sUserDataPath));
  const std::string sIni = std::string(g_sUserDataPath) + kKivIniFileName;
  if (sIni.size() >= sizeof(g_sIniFile)) {
    Kiv_NoteStartFailure("the settings file path %s is too long", Kiv_EscapeLogText(sIni).c_str());
    return Finish(0);
  }
  std::memcpy(g_sIniFile, sIni.c_str(), sIni.size() + 1);
  // 8.
  plat::SleepMs(kStartupPauseMs);
  const bool bAsked = pSystem->IsKeyDown(plat::VK_SHIFT) || std::strstr(pszLine, "-ADV") != nullptr ||
                      std::strstr(pszLine, "-adv") != nullptr;
  if (bAsked && g_pfnStartupOptionsDialog == nullptr)
    g_Log.Printf("WinMain : the start-up options dialog was asked for but is not part of this program\n");
  if (bAsked && g_pfnStartupOptionsDialog != nullptr && g_pfnStartupOptionsDialog() == plat::IDCANCEL) {
    g_bStartCancelled = true;
    return Finish(0);
  }
  // 9.
  CKivParserToKivCollectionList tokens;
  const CKivCollectionList* pTokens = ParseCommandLine(&tokens, pszLine);
  g_bCrudeImageScripts = HasCrudeKimsSwitch(pTokens);
  // 10.
  g_nMenuHeight = pSystem->GetSystemMetrics(plat::SM_CYMENU);
  g_nCaptionHeight = pSystem->GetSystemMetrics(plat::SM_CYCAPTION);
  g_nDlgFrameY = pSystem->GetSystemMetrics(plat::SM_CYDLGFRAME);
  g_nDlgFrameX = pSystem->GetSystemMetrics(plat::SM_CXDLGFRAME);
  if ((kKivStartupAppFlags & kKivAppNoMenu) != 0) {
    g_nMenuHeight = 0;
    g_bNoWindowMenu = true;
  }
  // 11.
  SpecialMessage("Calculating application window dimensions.");
  int32_t nWidth = kKivLogicalWidth + 2 * g_nDlgFrameY;
  int32_t nHeight = kKivLogicalHeight + g_nCaptionHeight + 2 * g_nDlgFrameX + g_nMenuHeight;
  FitWindowSize(&nWidth, &nHeight, pTokens);
  // 12.
  SpecialMessage("Game application initializing.");
  CKivGameApp* pApp = g_pStartupApp != nullptr ? g_pStartupApp : DefaultApp();
  if (!pApp->Init(hInstance, kKivWindowTitle, kKivClassBaseName, pszLine, kKivStartupAppFlags, nWidth, nHeight)) {
    Kiv_NoteStartFailure("the application failed to initialise");
    if (g_bSpecialMessages) {
      char szLog[kKivLogFilePathSize];
      ShowExitFailureMessage(GetLogFilePath(szLog, sizeof(szLog)) ? szLog : nullptr);
    }
    return Finish(0);
  }
  // 13.
  g_hWnd = pApp->GetWindowHandle();
  SpecialMessage("Game application running.");
  static const bool s_bExitHandled = std::atexit(&TerminateRunningAppAtExit) == 0;
  if (s_bExitHandled) {
    g_pRunningApp = pApp;
    g_RunningAppThread = std::this_thread::get_id();
  }
  const int nCode = pApp->Run();
  g_pRunningApp = nullptr;
  // 14.
  if (g_bSpecialMessages) {
    g_hWnd = 0;
    ShowSpecialMessage("Game application terminating.");
  }
  // 15.
  pApp->Terminate();
  if (g_bSpecialMessages) {
    char szLog[kKivLogFilePathSize];
    ShowExitSuccessMessage(GetLogFilePath(szLog, sizeof(szLog)) ? szLog : nullptr);
  }
  // 16.
  return Finish(nCode);
}
