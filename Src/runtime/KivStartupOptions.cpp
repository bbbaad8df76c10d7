// The start-up options dialog and the settings it reads and writes.
#include "Src/runtime/KivStartupOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivLog.h"
#include "platform/os/FileIo.h"
#include "platform/os/IniFile.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// The settings ShowStartupOptions reads into; their address becomes the dialog's init param, so
// PlayGame's changes land here and stay for the rest of the run.
KivStartupOptions g_StartupOptions;
// Filled from g_sIniFile by ShowStartupOptions before the read; PlayGame writes back to this same
// path.
char g_sStartupOptionsIniFile[kKivIniFileSize] = {};

namespace {

constexpr const char* kDisplay = "Display";
constexpr const char* kAudio = "Audio";
constexpr const char* kInternal = "Internal";
constexpr const char* kPayments = "Payments";
constexpr const char* kUpdates = "Updates";

// The log can be long; more than this is not put on the clipboard.
constexpr size_t kMaxCopiedLogBytes = 8u * 1024u * 1024u;

constexpr const char* kCopiedText =
    "The contents of the log file have been copied to the clipboard so you can paste them into an email if "
    "necessary.";
constexpr const char* kCopiedCaption = "Log File Copied";
constexpr const char* kCopyErrorText =
    "The contents of the log file were unable to be copied. This is usually because the log file does not exist.";
constexpr const char* kCopyErrorCaption = "Copy Error";

// One setting: its place in the file and in the options.
struct BoolKey {
  // Section and key name, so one table drives both ReadStartupOptions and WriteStartupOptions.
  const char* pszSection;
  const char* pszKey;
  // A pointer to member: o.*pMember reads or sets the matching flag in any KivStartupOptions.
  bool KivStartupOptions::*pMember;
};

// Every on/off key the dialog owns, in the order they are written.
constexpr BoolKey kBoolKeys[] = {
    {kDisplay, "FullScreen", &KivStartupOptions::m_bFullScreen},
    {kDisplay, "Windowed1024x768", &KivStartupOptions::m_bWindowed1024x768},
    {kDisplay, "WindowedCustom", &KivStartupOptions::m_bWindowedCustom},
    {kDisplay, "Disable3D", &KivStartupOptions::m_bDisable3D},
    {kDisplay, "ForceAspectRatio4By3", &KivStartupOptions::m_bForceAspectRatio4By3},
    {kAudio, "DisableAllAudio", &KivStartupOptions::m_bDisableAllAudio},
    {kAudio, "DisableFreqControl", &KivStartupOptions::m_bDisableFreqControl},
    {kInternal, "EnableSpecialDebug", &KivStartupOptions::m_bEnableSpecialDebug},
    {kInternal, "EnableSleep", &KivStartupOptions::m_bEnableSleep},
    {kInternal, "EnableLogging", &KivStartupOptions::m_bEnableLogging},
    {kInternal, "LogUpdates", &KivStartupOptions::m_bLogUpdates},
    {kPayments, "SandboxMode", &KivStartupOptions::m_bSandboxMode},
    {kPayments, "TestServer", &KivStartupOptions::m_bTestServer},
    {kUpdates, "IgnoreUpdates", &KivStartupOptions::m_bIgnoreUpdates},
};
// The two size keys sit outside kBoolKeys because they are integers whose defaults are the sizes
// already in the options, 1280 x 800 for fresh ones.
constexpr const char* kWidthKey = "WindowedCustomWidth";
constexpr const char* kHeightKey = "WindowedCustomHeight";

// Keys whose default is what was read last time, or on, rather than off.
bool DefaultOf(const KivStartupOptions& o, bool KivStartupOptions::*pMember) {
  // The frequency-control flag defaults to its current value, so reading again without the key
  // keeps it. Every other key defaults to false except ForceAspectRatio4By3: with that key absent
  // IniGetInt gets 1 and the flag reads true.
  if (pMember == &KivStartupOptions::m_bDisableFreqControl)
    return o.m_bDisableFreqControl;
  return pMember == &KivStartupOptions::m_bForceAspectRatio4By3;
}

// Check boxes and the setting each one shows.
struct CheckControl {
  int nId;
  bool KivStartupOptions::*pMember;
};
// The four display radio buttons are left out; InitDialog and PlayGame handle them apart because
// only one of them may be on.
constexpr CheckControl kChecks[] = {
    {kKivIdcDisable3D, &KivStartupOptions::m_bDisable3D},
    {kKivIdcForceAspectRatio4By3, &KivStartupOptions::m_bForceAspectRatio4By3},
    {kKivIdcDisableAllAudio, &KivStartupOptions::m_bDisableAllAudio},
    {kKivIdcDisableFreqControl, &KivStartupOptions::m_bDisableFreqControl},
    {kKivIdcEnableSpecialDebug, &KivStartupOptions::m_bEnableSpecialDebug},
    {kKivIdcEnableSleep, &KivStartupOptions::m_bEnableSleep},
    {kKivIdcEnableLogging, &KivStartupOptions::m_bEnableLogging},
    {kKivIdcLogUpdates, &KivStartupOptions::m_bLogUpdates},
    {kKivIdcSandboxMode, &KivStartupOptions::m_bSandboxMode},
    {kKivIdcTestServer, &KivStartupOptions::m_bTestServer},
    {kKivIdcIgnoreUpdates, &KivStartupOptions::m_bIgnoreUpdates},
};

// DialogBoxParam in ShowStartupOptions passed the address of g_StartupOptions as the init param;
// this turns it back into the pointer.
KivStartupOptions* OptionsOf(const plat::Dialog& dlg) {
  return reinterpret_cast<KivStartupOptions*>(dlg.GetInitParam());
}

void InitDialog(plat::Dialog& dlg, const KivStartupOptions& o) {
  dlg.CheckDlgButton(kKivIdcFullScreen, o.m_bFullScreen);
  // The plain Windowed button stands for none of the three flags. Read options are normalised, so
  // at most one other flag is set and exactly one button comes up checked.
  dlg.CheckDlgButton(kKivIdcWindowed, !o.m_bFullScreen && !o.m_bWindowed1024x768 && !o.m_bWindowedCustom);
  dlg.CheckDlgButton(kKivIdcWindowed1024x768, o.m_bWindowed1024x768);
  dlg.CheckDlgButton(kKivIdcWindowedCustom, o.m_bWindowedCustom);
  for (const CheckControl& c : kChecks)
    dlg.CheckDlgButton(c.nId, o.*c.pMember);
  // The sizes are shown as signed numbers, the same way PlayGame reads them back.
  dlg.SetDlgItemInt(kKivIdcCustomWidth, o.m_nWindowedCustomWidth, true);
  dlg.SetDlgItemInt(kKivIdcCustomHeight, o.m_nWindowedCustomHeight, true);
}

// All three display flags are cleared first, then the first checked button in this order sets one;
// with none checked the result is plain windowed.
void PlayGame(plat::Dialog& dlg, KivStartupOptions& o) {
  o.m_bFullScreen = false;
  o.m_bWindowed1024x768 = false;
  o.m_bWindowedCustom = false;
  if (dlg.IsDlgButtonChecked(kKivIdcFullScreen))
    o.m_bFullScreen = true;
  else if (dlg.IsDlgButtonChecked(kKivIdcWindowed))
    ;  // plain windowed: none of the three
  else if (dlg.IsDlgButtonChecked(kKivIdcWindowed1024x768))
    o.m_bWindowed1024x768 = true;
  else if (dlg.IsDlgButtonChecked(kKivIdcWindowedCustom))
    o.m_bWindowedCustom = true;

  // An edit that holds no number keeps the size read, rather than storing 0.
  bool bOk = false;
  const int nWidth = dlg.GetDlgItemInt(kKivIdcCustomWidth, &bOk, true);
  if (bOk)
    o.m_nWindowedCustomWidth = nWidth;
  const int nHeight = dlg.GetDlgItemInt(kKivIdcCustomHeight, &bOk, true);
  if (bOk)
    o.m_nWindowedCustomHeight = nHeight;

  for (const CheckControl& c : kChecks) {
    // Settings without a control in this layout keep the value read.
    if (dlg.HasControl(c.nId))
      o.*c.pMember = dlg.IsDlgButtonChecked(c.nId) == plat::BST_CHECKED;
  }
  // The logging rule is applied here too. g_bSpecialMessages is switched on for this run as soon
  // as special debug is chosen.
  if (o.m_bLogUpdates)
    o.m_bEnableLogging = true;
  if (o.m_bEnableSpecialDebug)
    g_bSpecialMessages = true;
  // A failed write only logs. The dialog still ends with IDOK and the choices stay in
  // g_StartupOptions for this run alone.
  if (!WriteStartupOptions(&o, g_sStartupOptionsIniFile))
    g_Log.Printf("StartupOptionsDlgProc : the settings could not be written to %s\n",
                 Kiv_EscapeLogText(g_sStartupOptionsIniFile).c_str());
  dlg.EndDialog(plat::IDOK);
}

void OpenDataFolder() {
  // There may be no active window system. In that case, or when the desktop refuses the folder,
  // only a log line follows.
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // Handed to the desktop as one argument: a folder name never becomes a command.
  if (pSystem == nullptr || !pSystem->OpenFolder(g_sUserDataPath))
    g_Log.Printf("StartupOptionsDlgProc : the data folder could not be opened\n");
}

void CopyLog() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr) {
    g_Log.Printf("StartupOptionsDlgProc : no window system for the clipboard\n");
    return;
  }
  char szLogPath[kKivLogFilePathSize] = {};
  std::string sLog;
  // The chain stops at its first failure, and any failure shows the error box. Failures are a log
  // path too long for the buffer, a read that does not answer Ok, an empty log, or a clipboard
  // that refuses the text.
  const bool bCopied = GetLogFilePath(szLogPath, sizeof(szLogPath)) &&
                       plat::ReadWholeFile(szLogPath, kMaxCopiedLogBytes, sLog) == plat::ReadResult::Ok &&
                       !sLog.empty() && pSystem->SetClipboardText(sLog);
  if (bCopied)
    pSystem->MessageBox(0, kCopiedText, kCopiedCaption, plat::MB_OK);
  else
    pSystem->MessageBox(0, kCopyErrorText, kCopyErrorCaption, plat::MB_OK | plat::MB_ICONERROR);
}

}  // namespace

void ReadStartupOptions(KivStartupOptions* pOptions, const char* pszIniFile) {
  if (pOptions == nullptr)
    return;
  // A null path is passed on as an empty file name.
  const std::string sFile = pszIniFile != nullptr ? pszIniFile : "";
  KivStartupOptions& o = *pOptions;
  // Each key's default is taken from the options before that key overwrites them.
  for (const BoolKey& k : kBoolKeys)
    o.*k.pMember = plat::IniGetInt(k.pszSection, k.pszKey, DefaultOf(o, k.pMember) ? 1 : 0, sFile) != 0;
  o.m_nWindowedCustomWidth = plat::IniGetInt(kDisplay, kWidthKey, o.m_nWindowedCustomWidth, sFile);
  o.m_nWindowedCustomHeight = plat::IniGetInt(kDisplay, kHeightKey, o.m_nWindowedCustomHeight, sFile);
  // Normalising after the read means the dialog never shows two display choices at once.
  NormaliseStartupOptions(pOptions);
}

void NormaliseStartupOptions(KivStartupOptions* pOptions) {
  if (pOptions == nullptr)
    return;
  KivStartupOptions& o = *pOptions;
  // Full screen takes precedence: a file with FullScreen=1 and WindowedCustom=1 ends with full
  // screen only. In that case the custom size is left unclamped.
  if (o.m_bFullScreen) {
    o.m_bWindowed1024x768 = false;
    o.m_bWindowedCustom = false;
  } else if (o.m_bWindowed1024x768) {
    o.m_bWindowedCustom = false;
  } else if (o.m_bWindowedCustom) {
    // The size is clamped only when custom is the choice. A width of 50 becomes 128 and 5000
    // becomes 4096.
    o.m_nWindowedCustomWidth = std::clamp(o.m_nWindowedCustomWidth, kKivMinCustomSize, kKivMaxCustomSize);
    o.m_nWindowedCustomHeight = std::clamp(o.m_nWindowedCustomHeight, kKivMinCustomSize, kKivMaxCustomSize);
  }
  if (o.m_bLogUpdates)
    o.m_bEnableLogging = true;
}

bool WriteStartupOptions(KivStartupOptions* pOptions, const char* pszIniFile) {
  // An empty path is refused, just like a null one.
  if (pOptions == nullptr || pszIniFile == nullptr || *pszIniFile == '\0')
    return false;
  NormaliseStartupOptions(pOptions);
  const KivStartupOptions& o = *pOptions;
  // One read and one write: the file never holds half of the choices.
  std::string sText;
  const plat::ReadResult eRead = plat::ReadWholeFile(pszIniFile, plat::kMaxIniFileBytes, sText);
  // A missing file counts as empty text, so the first write creates it with these keys alone. Any
  // other read failure writes nothing, so a file that cannot be read is never replaced by one that
  // lacks its other sections.
  if (eRead != plat::ReadResult::Ok && eRead != plat::ReadResult::Missing) {
    g_Log.Printf("WriteStartupOptions : %s cannot be read; nothing written\n", Kiv_EscapeLogText(pszIniFile).c_str());
    return false;
  }
  plat::IniDocument doc;
  // Parsing the old text first is what lets SetValue change these keys and leave everything else
  // in the file as it was.
  doc.Parse(sText);
  for (const BoolKey& k : kBoolKeys)
    doc.SetValue(k.pszSection, k.pszKey, (o.*k.pMember) ? "1" : "0");
  doc.SetValue(kDisplay, kWidthKey, std::to_string(o.m_nWindowedCustomWidth));
  doc.SetValue(kDisplay, kHeightKey, std::to_string(o.m_nWindowedCustomHeight));
  if (!plat::WriteFileAtomically(pszIniFile, doc.Serialize())) {
    g_Log.Printf("WriteStartupOptions : %s cannot be written\n", Kiv_EscapeLogText(pszIniFile).c_str());
    return false;
  }
  return true;
}

int ShowStartupOptions() {
  // Both buffers are kKivIniFileSize long, so the copy holds the whole path; "%s" keeps any text
  // in the path from being read as a format.
  std::snprintf(g_sStartupOptionsIniFile, sizeof(g_sStartupOptionsIniFile), "%s", g_sIniFile);
  ReadStartupOptions(&g_StartupOptions, g_sStartupOptionsIniFile);
  const intptr_t nResult = plat::DialogBoxParam(kKivStartupOptionsDialog, 0, &StartupOptionsDlgProc,
                                                reinterpret_cast<intptr_t>(&g_StartupOptions));
  // The failure is logged here and -1 is still passed back to the caller.
  if (nResult == -1)
    g_Log.Printf("ShowStartupOptions : the dialog could not be shown\n");
  return static_cast<int>(nResult);
}

intptr_t StartupOptionsDlgProc(plat::Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  KivStartupOptions* pOptions = OptionsOf(dlg);
  // Messages that come before the init param can be read get 0, so they are left to default
  // handling.
  if (pOptions == nullptr)
    return 0;
  if (nMsg == plat::WM_INITDIALOG) {
    // Answering 1 marks the message as handled.
    InitDialog(dlg, *pOptions);
    return 1;
  }
  // Only button clicks are acted on; edits and other commands fall through with 0.
  if (nMsg != plat::WM_COMMAND || plat::HiWord(wParam) != plat::BN_CLICKED)
    return 0;
  // The low word carries the id of the control that was clicked.
  switch (static_cast<int16_t>(plat::LoWord(wParam))) {
    case plat::IDOK:
      PlayGame(dlg, *pOptions);
      return 1;
    case plat::IDCANCEL:
      dlg.EndDialog(plat::IDCANCEL);
      return 1;
    case kKivIdcOpenFolder:
      OpenDataFolder();
      return 1;
    case kKivIdcCopyLog:
      CopyLog();
      return 1;
    // These two cases keep the boxes in step with the normalising rule. Unchecking logging also
    // unchecks log updates, and checking log updates also checks logging.
    case kKivIdcEnableLogging:
      if (dlg.IsDlgButtonChecked(kKivIdcEnableLogging) == plat::BST_UNCHECKED)
        dlg.CheckDlgButton(kKivIdcLogUpdates, plat::BST_UNCHECKED);
      return 1;
    case kKivIdcLogUpdates:
      if (dlg.IsDlgButtonChecked(kKivIdcLogUpdates) == plat::BST_CHECKED)
        dlg.CheckDlgButton(kKivIdcEnableLogging, plat::BST_CHECKED);
      return 1;
    // Clicks on the radio buttons and other controls are left to the dialog's default handling.
    default:
      return 0;
  }
}
