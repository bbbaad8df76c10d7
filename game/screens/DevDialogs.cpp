// The developer dialogs: the level jump and the output size with its presets.
#include "game/screens/DevDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/InputRecorder.h"
#include "game/base/LevelMgr.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "platform/os/IniFile.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"

namespace {

// Posted with parameter 1 by CloseGotoLevelDialog.
constexpr int32_t kCmdStartLevel = 40147;
// Its parameter packs the height into the high 16 bits and the width into the low 16 bits.
constexpr int32_t kCmdChangeOutputSize = 40267;
constexpr const char* kIniSection = "Misc";
// The settings key that keeps the last level entered, across runs.
constexpr const char* kIniLastLevel = "LastLevelDialogNumber";

// Table order is list order, and index 0 is selected when the dialog opens. Each entry's item data
// packs the height above the width: 1280x800 gives 800*65536+1280 = 52430080.
constexpr ResolutionPreset kPresets[kResolutionPresetCount] = {
    {"Morvane Normal - 4:3 - 1024x768", 1024, 768},
    {"Morvane Wide - 16:10 - 1280x800", 1280, 800},
    {"Morvane Placemat - ~9:5 - 1424x800", 1424, 800},
    {"iPhone Original - 3:2 - 480x320", 480, 320},
    {"iPhone Retina - 3:2 - 960x640", 960, 640},
    {"iPhone 5 - 16:9 - 1136x640", 1136, 640},
    {"iPad 1&2 - 4:3 - 1024x768", 1024, 768},
    {"iPad 3 - 4:3 - 2048x1536", 2048, 1536},
    {"Kindle Fire / PC WSVGA - ~17:10 - 1024 x 600", 1024, 600},
    {"Kindle Fire with Bottom Bar - ~16:9 - 1024x580", 1024, 580},
    {"Kindle Fire HD 7 Inch / Android WXGA - 16:10 - 1280x800", 1280, 800},
    {"PC VGA - 4:3 - 640x480", 640, 480},
    {"PC SXGA - 5:4 - 1280x1024", 1280, 1024},
    {"PC HD 1080 - 16:9 - 1920x1080", 1920, 1080},
    {"PC WUXGA - 16:10 - 1920x1200", 1920, 1200},
    {"PC Laptop - ~16:9 - 1360x768", 1360, 768},
    {"PC QWXGA - 16:9 - 2048x1152", 2048, 1152},
    {"PC WSXGA+ - 16:10 - 1680x1050", 1680, 1050},
    {"PC SVGA - 4:3 - 800x600 ", 800, 600},
    {"OC XGA+ - 4:3 - 1152x864", 1152, 864},
    {"PC WQHD - 16:9 - 2560x1440", 2560, 1440},
    {"PC WQXGA - 16:9 - 2560x1600", 2560, 1600},
    {"PC UXGA - 4:3 - 1600x1200", 1600, 1200},
    {"PC UVGA - 4:3 - 1280x960", 1280, 960},
    {"Laptop HD Low - ~16:9 - 1366x768", 1366, 768},
    {"Laptop WXGA+ - 16:10 - 1440x900", 1440, 900},
    {"Laptop WXGA - 5:3 - 1280x768", 1280, 768},
    {"Laptop WXGA 720 - ~5:4 - 1280x720", 1280, 720},
    {"Common Android Tablets - 16:10 - 1280x800", 1280, 800},
    {"Common Android Tablets without Bar - 16:9 - 1280x752", 1280, 752},
    {"Common Android Phones - 5:3 - 800x480", 800, 480},
    {"Android AVGA - ~3:5 - 720x1280", 720, 1280},
    {"Android EHD - 5:3 - 2560x1536", 2560, 1536},
    {"Android EHD - 5:3 - 2560x1600", 2560, 1600},
    {"Android ED - 5:3 - 1920x1152", 1920, 1152},
    {"Android HD - 4:3 - 1536x1152", 1536, 1152},
    {"Android FWVGA - ~5:3 - 854x480", 854, 480},
    {"Android QHD - 16:9 - 960x540", 960, 540},
    {"Android - ~5:4 - 1280x720", 1280, 720},
    {"Golden Ratio - 1 + sqrt(5:2) - 1573x972", 1573, 972},
    {"Perfect Square - 1:1 - 1024x1024", 1024, 1024},
    {"Prime Test Square - 1:1 - 911x911", 911, 911},
};

// The number last entered in this run; the settings file's value wins when it has one.
int32_t s_nLastLevel = 1;
// What the size dialog's OK read.
int32_t s_nChosenWidth = 0;
// Both sizes are set to 0 at the start of each CloseResolutionDialog, so a cancelled dialog leaves
// no size behind.
int32_t s_nChosenHeight = 0;

plat::WindowSystem* Windows() {
  return plat::GetActiveWindowSystem();
}

// Without a window system the dialog gets no owner (0).
plat::WindowHandle MainWindow() {
  plat::WindowSystem* pSystem = Windows();
  return pSystem != nullptr ? pSystem->GetMainWindow() : 0;
}

// Nothing is sent when there is no window system or no main window.
void Post(int32_t nCommand, intptr_t nParam) {
  plat::WindowSystem* pSystem = Windows();
  if (pSystem != nullptr && pSystem->GetMainWindow() != 0)
    pSystem->PostMessage(pSystem->GetMainWindow(), plat::WM_COMMAND, static_cast<uintptr_t>(nCommand), nParam);
}

CKivDisplayRenderViewFrame* Frame() {
  return g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
}

// Parsed as decimal. Text that does not start with a number reads as 0, and "800px" reads as 800.
int32_t ReadInt(plat::Dialog& dlg, int nId) {
  return static_cast<int32_t>(std::strtol(dlg.GetDlgItemText(nId).c_str(), nullptr, 10));
}

// Runs the level dialog; the chosen level, or 0 when it was cancelled.
int32_t RunGotoLevel() {
  // The current value is only the fallback; a value in the settings file replaces it.
  s_nLastLevel = plat::IniGetInt(kIniSection, kIniLastLevel, s_nLastLevel, g_sIniFile);
  int32_t nChosen = 0;
  // What the player typed never reaches the game window, so a record carries the dialog's answer instead.
  if (g_InputRecorder.ReplayDialogResult(ERecordedDialog::GotoLevel, nChosen)) {
    // A recorded answer below 1 is a cancelled dialog.
    if (nChosen < 1)
      return 0;
    // As the dialog's OK would have read it.
    nChosen = ParseLevelNumber(std::to_string(nChosen).c_str());
    // These are the same assignments the dialog's OK makes.
    g_Track = 1;
    g_nCurrentLevel = nChosen;
  } else {
    const intptr_t nResult =
        plat::DialogBoxParam(kGotoLevelDialog, MainWindow(), &GotoLevelDlgProc, reinterpret_cast<intptr_t>(&nChosen));
    // A cancel is recorded as 0 too, so a replay reproduces it.
    if (nResult != plat::IDOK || nChosen < 1)
      nChosen = 0;
    g_InputRecorder.RecordDialogResult(ERecordedDialog::GotoLevel, nChosen);
    if (nChosen < 1)
      return 0;
  }
  // Only a chosen level is remembered and written to the settings file.
  s_nLastLevel = nChosen;
  char szValue[16];
  std::snprintf(szValue, sizeof(szValue), "%i", static_cast<int>(nChosen));
  plat::IniWriteString(kIniSection, kIniLastLevel, szValue, g_sIniFile);
  return nChosen;
}

}  // namespace

const ResolutionPreset* GetResolutionPresets() {
  return kPresets;
}

int32_t ParseLevelNumber(const char* pszText) {
  // The text is cut to kMaxLevelNumberChars before parsing. Null, empty, non-numeric, zero and
  // negative input all give level 1.
  const std::string sText = std::string(pszText != nullptr ? pszText : "").substr(0, kMaxLevelNumberChars);
  // A number too large for its type reads as the largest, so it still means "the last level".
  const long nValue = std::strtol(sText.c_str(), nullptr, 10);
  int32_t nLevel = nValue <= 0 ? 1 : nValue > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(nValue);
  const int32_t nLast = GetLastLevelNumber();
  // The limit applies only when the last level is known (1 or more). For example, "500" with 120
  // levels gives 120.
  if (nLast >= 1 && nLevel > nLast)
    nLevel = nLast;
  return nLevel;
}

intptr_t GotoLevelDlgProc(plat::Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t) {
  if (nMsg == plat::WM_INITDIALOG) {
    // Starts from the last level entered.
    dlg.SetDlgItemInt(kIdcLevelNumber, s_nLastLevel, true);
    return 1;
  }
  if (nMsg != plat::WM_COMMAND)
    return 0;
  switch (plat::LoWord(wParam)) {
    case plat::IDOK: {
      g_Track = 1;
      // The caller passes the address of its result through the init parameter; OK writes the
      // parsed level there as well as into g_nCurrentLevel.
      auto* pChosen = reinterpret_cast<int32_t*>(dlg.GetInitParam());
      const int32_t nLevel = ParseLevelNumber(dlg.GetDlgItemText(kIdcLevelNumber).c_str());
      if (pChosen != nullptr)
        *pChosen = nLevel;
      g_nCurrentLevel = nLevel;
      dlg.EndDialog(plat::IDOK);
      return 1;
    }
    case plat::IDCANCEL:
      dlg.EndDialog(plat::IDCANCEL);
      return 1;
    default:
      return 0;
  }
}

// Restarts through the start-level command, while OpenGotoLevelDialog sets g_nStartLevel and asks
// to start play. Both post only when a level was chosen.
bool CloseGotoLevelDialog() {
  if (RunGotoLevel() < 1)
    return false;
  Post(kCmdStartLevel, 1);
  return true;
}

bool OpenGotoLevelDialog() {
  const int32_t nLevel = RunGotoLevel();
  if (nLevel < 1)
    return false;
  g_nStartLevel = nLevel;
  Post(kCmdStartPlay, 0);
  return true;
}

intptr_t ResolutionDlgProc(plat::Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t) {
  if (nMsg == plat::WM_INITDIALOG) {
    for (const ResolutionPreset& preset : kPresets)
      dlg.AddString(kIdcPresets, preset.pszLabel);
    dlg.SetCurSel(kIdcPresets, 0);
    // Without a render frame, every size reads 0, and the width and height fields start at 0.
    const CKivDisplayRenderViewFrame* pFrame = Frame();
    const int32_t nOutW = pFrame != nullptr ? pFrame->GetOutputWidth() : 0;
    const int32_t nOutH = pFrame != nullptr ? pFrame->GetOutputHeight() : 0;
    const int32_t nWorkW = pFrame != nullptr ? pFrame->GetWorkWidth() : 0;
    const int32_t nWorkH = pFrame != nullptr ? pFrame->GetWorkHeight() : 0;
    char szSizes[96];
    std::snprintf(szSizes, sizeof(szSizes), "Display=%ix%i, Game=%ix%i", static_cast<int>(nOutW),
                  static_cast<int>(nOutH), static_cast<int>(nWorkW), static_cast<int>(nWorkH));
    dlg.SetDlgItemText(kIdcSizes, szSizes);
    dlg.SetDlgItemInt(kIdcOutputWidth, nOutW, true);
    dlg.SetDlgItemInt(kIdcOutputHeight, nOutH, true);
    return 1;
  }
  if (nMsg != plat::WM_COMMAND)
    return 0;
  const int nId = plat::LoWord(wParam);
  const int nCode = plat::HiWord(wParam);
  switch (nId) {
    case kIdcPresets: {
      const int nSel = dlg.GetCurSel(kIdcPresets);
      // Only a change of selection fills the fields; other notifications of the list are ignored.
      if (nCode != plat::CBN_SELCHANGE || nSel < 0 || nSel >= kResolutionPresetCount)
        return 0;
      // The entry's value carries the size, as the list keeps it.
      const int32_t nData = kPresets[nSel].GetItemData();
      dlg.SetDlgItemInt(kIdcOutputWidth, nData & 0xFFFF, true);
      dlg.SetDlgItemInt(kIdcOutputHeight, nData >> 16, true);
      return 1;
    }
    case kIdcSwap: {
      // The texts are swapped as typed, without being parsed.
      const std::string sWidth = dlg.GetDlgItemText(kIdcOutputWidth);
      const std::string sHeight = dlg.GetDlgItemText(kIdcOutputHeight);
      dlg.SetDlgItemText(kIdcOutputWidth, sHeight);
      dlg.SetDlgItemText(kIdcOutputHeight, sWidth);
      return 1;
    }
    case kIdcFit: {
      const double dAspect = std::strtod(dlg.GetDlgItemText(kIdcAspect).c_str(), nullptr);
      int32_t nWidth = 0;
      int32_t nHeight = 0;
      // The fields change only when a fit is found; the button is handled either way.
      if (FitAspectRatio(&nWidth, &nHeight, ReadInt(dlg, kIdcMaxWidth), ReadInt(dlg, kIdcMaxHeight), dAspect,
                         kMinFitAspect, kMaxFitAspect)) {
        dlg.SetDlgItemInt(kIdcOutputWidth, nWidth, true);
        dlg.SetDlgItemInt(kIdcOutputHeight, nHeight, true);
      }
      return 1;
    }
    case plat::IDOK:
      // The raw values are kept here, and CloseResolutionDialog checks them.
      s_nChosenWidth = ReadInt(dlg, kIdcOutputWidth);
      s_nChosenHeight = ReadInt(dlg, kIdcOutputHeight);
      dlg.EndDialog(plat::IDOK);
      return 1;
    case plat::IDCANCEL:
      dlg.EndDialog(plat::IDCANCEL);
      return 1;
    default:
      return 0;
  }
}

bool CloseResolutionDialog() {
  s_nChosenWidth = 0;
  s_nChosenHeight = 0;
  // When the input recorder refuses an unrecorded dialog, nothing opens.
  if (!g_InputRecorder.MayOpenUnrecordedDialog("output size"))
    return false;
  if (plat::DialogBoxParam(kResolutionDialog, MainWindow(), &ResolutionDlgProc, 0) != plat::IDOK)
    return false;
  // A zero or negative size fails silently; a size outside the allowed range fails with a beep.
  if (s_nChosenWidth <= 0 || s_nChosenHeight <= 0)
    return false;
  if (s_nChosenWidth < kMinOutputSide || s_nChosenWidth > kMaxOutputSide || s_nChosenHeight < kMinOutputSide ||
      s_nChosenHeight > kMaxOutputSide) {
    if (plat::WindowSystem* pSystem = Windows())
      pSystem->MessageBeep(plat::MB_OK);
    return false;
  }
  // Packed as the list's item data is: 1280x800 gives 52430080.
  Post(kCmdChangeOutputSize, static_cast<intptr_t>(s_nChosenHeight) * 65536 + s_nChosenWidth);
  return true;
}
