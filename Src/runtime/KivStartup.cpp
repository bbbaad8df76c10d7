// The start-up globals and the small system helpers of the start-up: work area, cursors, version,
// special messages, the executable and data folders, and the single-instance check.
#include "Src/runtime/KivStartup.h"

#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "platform/os/Clock.h"
#include "platform/os/DataFolder.h"
#include "platform/os/FileIo.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/Terminal.h"
#include "platform/window/ActiveWindow.h"

uintptr_t g_hInstance = 0;
plat::WindowHandle g_hWnd = 0;
char g_sExeFolder[kKivExeFolderSize] = {};
char g_sDataPathSubName[kKivDataPathSubNameSize] = "Morvane";
char g_sUserDataPath[kKivUserDataPathSize] = {};
char g_sIniFile[kKivIniFileSize] = {};
bool g_bSpecialMessages = false;
int32_t g_nSpecialMessageCount = 0;
bool g_bStartCancelled = false;
int32_t g_nAppKindOverride = 0;
int32_t g_nCaptionHeight = 0;
int32_t g_nMenuHeight = 0;
int32_t g_nDlgFrameX = 0;
int32_t g_nDlgFrameY = 0;
bool g_bNoWindowMenu = false;
int32_t g_nWindowedSizeX = 0;
int32_t g_nWindowedSizeY = 0;
bool g_bWindowedSizeSet = false;
KivStartupDialogFunc g_pfnStartupOptionsDialog = nullptr;
// The start-up options read by WinMain (declared with the info database).
CKivInfo g_StartupInfo;
CKivGameApp* g_pStartupApp = nullptr;

namespace {

// The executable's name without folder and extension, for the log file's name.
char g_sExeBaseName[kKivExeFolderSize] = "vellacor";

plat::InstanceLock g_InstanceLock;
char g_sInstanceFolder[kKivUserDataPathSize] = {};
// Why the single-instance check started without its lock: the data folder's failure or the lock file's.
std::string g_sInstanceLockFailure;
// The data folder MakeUserDataPath could not make, and the system's reason; empty when it was made.
std::string g_sUnmadeDataFolder;
std::string g_sDataFolderFailure;
uint32_t g_nLastInstanceCheck = 0;
// How often the running copy looks for a second copy's request.
constexpr uint32_t kInstanceCheckIntervalMs = 250;
// The log put on the clipboard at exit is cut at this size.
constexpr size_t kMaxClipboardLogBytes = 1024 * 1024;

constexpr int32_t kVersionUnknown = INT32_MAX;
constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatformWindows = 1;
constexpr uint32_t kPlatformNt = 2;
constexpr uint32_t kProductWorkstation = 1;

// Why the start failed, kept from the first failure on: later ones are its consequences.
char g_sStartFailure[kKivStartFailureSize] = {};

// Copies text into a fixed buffer only when all of it fits.
bool CopyWhole(char* pszOut, int32_t nSize, const std::string& s) {
  if (pszOut == nullptr || nSize <= 0 || s.size() >= static_cast<size_t>(nSize))
    return false;
  std::memcpy(pszOut, s.c_str(), s.size() + 1);
  return true;
}

std::string InstanceName() {
  return std::string(kKivClassBaseName) + "Class";
}

}  // namespace

bool GetWorkArea(KivInclusiveRect* pRect) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pRect == nullptr || pSystem == nullptr)
    return false;
  plat::Rect rc;
  if (pSystem->GetWorkArea(rc) && rc.Width() > 0 && rc.Height() > 0) {
    *pRect = {rc.nLeft, rc.nTop, rc.nRight - 1, rc.nBottom - 1};
    return true;
  }
  const int32_t nW = pSystem->GetSystemMetrics(plat::SM_CXSCREEN);
  const int32_t nH = pSystem->GetSystemMetrics(plat::SM_CYSCREEN);
  if (nW <= 0 || nH <= 0)
    return false;
  *pRect = {0, 0, nW - 1, nH - 1};
  return true;
}

void ShowWaitCursor() {
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
    pSystem->SetCursorShape(plat::IDC_WAIT);
}

void ShowArrowCursor() {
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
    pSystem->SetCursorShape(plat::IDC_ARROW);
}

int32_t GetWindowsVersionFromInfo(uint32_t nMajor, uint32_t nMinor, uint32_t nPlatform, uint32_t nProductType) {
  const bool bWorkstation = nProductType == kProductWorkstation;
  if (nMajor < 4)
    return 1000;
  if (nMajor == 4) {
    if (nPlatform == kPlatformWindows)
      return nMinor <= 9 ? 1200 : 1300;
    if (nPlatform == kPlatformNt)
      return 1500;
    if (nPlatform == kPlatformWin32s)
      return 1000;
    return 1650;
  }
  if (nMajor == 5) {
    switch (nMinor) {
      case 0:
        return 1600;
      case 1:
        return 1700;
      case 2:
        return 1710;
      default:
        return 1790;
    }
  }
  if (nMajor == 6) {
    switch (nMinor) {
      case 0:
        return bWorkstation ? 1800 : 1810;
      case 1:
        return bWorkstation ? 1830 : 1820;
      case 2:
        return bWorkstation ? 1850 : 1840;
      default:
        break;
    }
  }
  return kVersionUnknown;
}

int32_t GetWindowsVersion() {
  // No desktop version of the table runs here; "newer than every known version" keeps the checks
  // that ask for a minimum version satisfied.
  return kVersionUnknown;
}

const char* GetWindowsVersionName(int32_t nCode) {
  switch (nCode) {
    case 0:
      return "NONE";
    case 1000:
      return "OLD";
    case 1200:
      return "95";
    case 1300:
      return "98";
    case 1400:
      return "ME";
    case 1500:
      return "NT";
    case 1600:
      return "2K";
    case 1650:
      return "UNKNOWN_PRE_2000";
    case 1700:
      return "XP";
    case 1710:
      return "Server2003";
    case 1790:
      return "UNKNOWN_PRE_VISTA";
    case 1800:
      return "VISTA";
    case 1810:
      return "Server2008";
    case 1820:
      return "Server2008R2";
    case 1830:
      return "7";
    case 1840:
      return "Server2012";
    case 1850:
      return "8";
    case kVersionUnknown:
      return "UNKNOWN";
    default:
      return "INVALID";
  }
}

void ShowSpecialMessage(const char* pszText) {
  char szCaption[64];
  std::snprintf(szCaption, sizeof(szCaption), "Special Message #%i", ++g_nSpecialMessageCount);
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
    pSystem->MessageBox(g_hWnd, pszText ? pszText : "", szCaption, plat::MB_OK);
}

static void ShowExitMessage(const char* pszText, const char* pszLogPath) {
  ShowSpecialMessage(pszText);
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr)
    return;
  std::string sLog;
  if (pszLogPath != nullptr && plat::ReadWholeFile(pszLogPath, kMaxClipboardLogBytes, sLog) == plat::ReadResult::Ok &&
      !sLog.empty())
    pSystem->SetClipboardText(sLog);
  // Handed to the desktop as one argument: a folder name never becomes a command.
  if (!pSystem->OpenFolder(g_sUserDataPath))
    g_Log.Printf("ShowExitMessage : the data folder could not be opened\n");
}

void ShowExitSuccessMessage(const char* pszLogPath) {
  ShowExitMessage(
      "Game application exiting with success!\n\nOpening folder window containing .log file. The contents of the "
      "log file have also been copied to the clipboard for easy pasting into an email if needed.",
      pszLogPath);
}

void ShowExitFailureMessage(const char* pszLogPath) {
  ShowExitMessage(
      "Game application exiting with failure.\n\nOpening folder window containing .log file. The contents of the "
      "log file have also been copied to the clipboard for easy pasting into an email if needed.",
      pszLogPath);
}

bool FindExeFolder() {
  char szPath[PATH_MAX + 1] = {};
  const ssize_t n = readlink("/proc/self/exe", szPath, PATH_MAX);
  std::string sFolder = "./";
  std::string sBase = "vellacor";
  if (n > 0) {
    const std::string sExe(szPath, static_cast<size_t>(n));
    const size_t nSlash = sExe.rfind('/');
    if (nSlash != std::string::npos) {
      sFolder = sExe.substr(0, nSlash + 1);
      sBase = sExe.substr(nSlash + 1);
      const size_t nDot = sBase.rfind('.');
      if (nDot != std::string::npos && nDot > 0)
        sBase.resize(nDot);
    }
  }
  if (!CopyWhole(g_sExeFolder, sizeof(g_sExeFolder), sFolder)) {
    g_Log.Printf("FindExeFolder : the folder name is too long; the working folder stands in\n");
    CopyWhole(g_sExeFolder, sizeof(g_sExeFolder), "./");
  }
  if (!CopyWhole(g_sExeBaseName, sizeof(g_sExeBaseName), sBase))
    CopyWhole(g_sExeBaseName, sizeof(g_sExeBaseName), "vellacor");
  return true;
}

// A sub name is one folder name: nothing that leaves the data root or names another place.
static bool IsSafeSubName(const char* psz) {
  if (psz == nullptr || *psz == '\0' || std::strcmp(psz, ".") == 0 || std::strcmp(psz, "..") == 0)
    return false;
  for (const char* p = psz; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
      return false;
  }
  return std::strstr(psz, "..") == nullptr;
}

bool MakeUserDataPath(char* pszOut, int32_t nSize) {
  if (pszOut == nullptr || nSize <= 0)
    return true;
  const char* pszSub = g_sDataPathSubName;
  if (!IsSafeSubName(pszSub)) {
    g_Log.Printf("MakeUserDataPath : DataPathSubName \"%s\" is not a plain folder name; using \"%s\"\n",
                 Kiv_EscapeLogText(pszSub).c_str(), kKivDefaultDataPathSubName);
    pszSub = kKivDefaultDataPathSubName;
  }
  const std::string sRoot = plat::GetUserDataRoot();
  std::string sPath = sRoot + pszSub + "/" + kKivAppFolderName;
  // Not fatal: the player is told that nothing will be kept, with this reason, which is the first step that
  // failed (what the lock and the writes meet after it is only the folder's absence).
  g_sUnmadeDataFolder.clear();
  g_sDataFolderFailure.clear();
  std::string sWhy;
  const bool bMade = plat::CreateDirectories(sPath, &sWhy);
  sPath += "/";
  if (!bMade) {
    g_sUnmadeDataFolder = sPath;
    g_sDataFolderFailure = sWhy;
    g_Log.Printf("MakeUserDataPath : the data folder %s cannot be made (%s)\n", Kiv_EscapeLogText(sPath).c_str(),
                 Kiv_EscapeLogText(sWhy).c_str());
  }
  if (sRoot == "./" || !CopyWhole(pszOut, nSize, sPath)) {
    g_sUnmadeDataFolder.clear();
    g_sDataFolderFailure.clear();
    // No usable data root, or a folder name longer than the buffer: the executable's folder holds the data.
    if (g_sExeFolder[0] == '\0')
      FindExeFolder();
    if (!CopyWhole(pszOut, nSize, g_sExeFolder))
      CopyWhole(pszOut, nSize, "./");
  }
  return true;
}

bool GetLogFilePath(char* pszOut, int32_t nSize) {
  if (pszOut == nullptr || nSize <= 0)
    return false;
  if (g_sExeFolder[0] == '\0')
    FindExeFolder();
  const std::string sPath = std::string(g_sUserDataPath) + g_sExeBaseName + ".log";
  return CopyWhole(pszOut, nSize, sPath);
}

bool ActivateRunningInstance() {
  if (g_InstanceLock.IsHeld())
    return false;
  if (g_sUserDataPath[0] == '\0')
    MakeUserDataPath(g_sUserDataPath, sizeof(g_sUserDataPath));
  CopyWhole(g_sInstanceFolder, sizeof(g_sInstanceFolder), g_sUserDataPath);
  const std::string sName = InstanceName();
  g_sInstanceLockFailure.clear();
  const char* pszFolderFailure = Kiv_GetDataFolderFailure(g_sInstanceFolder);
  const plat::LockResult eLock =
      pszFolderFailure[0] != '\0' ? plat::LockResult::Failed : g_InstanceLock.TryAcquire(g_sInstanceFolder, sName);
  switch (eLock) {
    case plat::LockResult::Acquired:
      return false;
    case plat::LockResult::Failed:
      // Not another copy: the lock file is unusable. Say so and start without it. The reason is kept as the
      // system gave it (the game's log shows it again); each line that shows it escapes it.
      g_sInstanceLockFailure = pszFolderFailure[0] != '\0' ? std::string("the data folder ") + g_sInstanceFolder +
                                                                 " cannot be made: " + pszFolderFailure
                                                           : g_InstanceLock.GetFailure();
      {
        const std::string sShown = Kiv_EscapeLogText(g_sInstanceLockFailure);
        plat::TerminalPrintf("vellacor: the single-instance lock cannot be taken (%s); starting without it\n",
                             sShown.c_str());
        g_Log.Printf("ActivateRunningInstance : the lock cannot be taken (%s); starting without it\n", sShown.c_str());
      }
      return false;
    case plat::LockResult::Held:
      break;
  }
  if (!plat::InstanceLock::RequestRaise(g_sInstanceFolder, sName)) {
    // Neither lock nor request could be written: the folder is unusable, not taken.
    g_Log.Printf("ActivateRunningInstance : no lock in %s; starting without one\n",
                 Kiv_EscapeLogText(g_sInstanceFolder).c_str());
    return false;
  }
  g_Log.Printf("ActivateRunningInstance : another copy runs; it was asked to come to the front\n");
  return true;
}

void Kiv_ServiceRunningInstance() {
  if (!g_InstanceLock.IsHeld())
    return;
  const uint32_t nNow = plat::GetTickMs();
  if (nNow - g_nLastInstanceCheck < kInstanceCheckIntervalMs)
    return;
  g_nLastInstanceCheck = nNow;
  if (!g_InstanceLock.TakeRaiseRequest())
    return;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr)
    return;
  const plat::WindowHandle hWnd = pSystem->GetMainWindow();
  if (pSystem->IsIconic(hWnd))
    pSystem->PostMessage(hWnd, plat::WM_SYSCOMMAND, plat::SC_RESTORE, 0);
  else
    pSystem->SetForegroundWindow(hWnd);
}

void Kiv_ReleaseRunningInstance() {
  g_InstanceLock.Release();
}

const char* Kiv_GetInstanceLockFailure() {
  return g_sInstanceLockFailure.c_str();
}

const char* Kiv_GetDataFolderFailure(const char* pszFolder) {
  return pszFolder != nullptr && !g_sUnmadeDataFolder.empty() && g_sUnmadeDataFolder == pszFolder
             ? g_sDataFolderFailure.c_str()
             : "";
}

namespace {

// Start-up lines written before the log opened, held for it; a few lines at most in practice.
constexpr size_t kMaxHeldStartupLog = 8192;

std::string& HeldStartupLog() {
  static std::string s_sHeld;
  return s_sHeld;
}

}  // namespace

void Kiv_StartupPrintf(const char* pszFormat, ...) {
  if (pszFormat == nullptr)
    return;
  // Formed whole: escaped text can be several times its own length, and a cut line would lose its line end.
  va_list args;
  va_start(args, pszFormat);
  const std::string sText = plat::FormatText(pszFormat, args);
  va_end(args);
  if (g_Log.IsEnabled()) {
    g_Log.Printf("%s", sText.c_str());
    return;
  }
  std::string& sHeld = HeldStartupLog();
  if (sHeld.size() + sText.size() <= kMaxHeldStartupLog)
    sHeld += sText;
}

void Kiv_FlushStartupLog() {
  std::string& sHeld = HeldStartupLog();
  if (!sHeld.empty() && g_Log.IsEnabled())
    g_Log.Printf("%s", sHeld.c_str());
  sHeld.clear();
}

void Kiv_NoteStartFailure(const char* pszFormat, ...) {
  if (pszFormat == nullptr)
    return;
  char szText[kKivStartFailureSize];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(szText, sizeof(szText), pszFormat, args);
  va_end(args);
  Kiv_StartupPrintf("Start failure : %s\n", szText);
  if (g_sStartFailure[0] == '\0')
    std::memcpy(g_sStartFailure, szText, sizeof(szText));
}

const char* Kiv_GetStartFailure() {
  return g_sStartFailure;
}

void Kiv_ClearStartFailure() {
  g_sStartFailure[0] = '\0';
}
