// The start-up options dialog: display, audio and internal settings edited before the game window opens.
#pragma once

#include <cstdint>

#include "Src/runtime/KivStartup.h"
#include "platform/window/Dialog.h"

// The dialog's layout among the embedded resources.
inline constexpr const char* kKivStartupOptionsDialog = "STARTUP_OPTIONS";

// Control ids of the layout.
inline constexpr int kKivIdcFullScreen = 1002;
inline constexpr int kKivIdcWindowed = 1003;
inline constexpr int kKivIdcWindowed1024x768 = 1004;
inline constexpr int kKivIdcWindowedCustom = 1007;
inline constexpr int kKivIdcCustomWidth = 1034;
inline constexpr int kKivIdcCustomHeight = 1035;
inline constexpr int kKivIdcDisable3D = 1017;
inline constexpr int kKivIdcForceAspectRatio4By3 = 1018;
inline constexpr int kKivIdcDisableAllAudio = 1006;
inline constexpr int kKivIdcDisableFreqControl = 1009;
inline constexpr int kKivIdcEnableSpecialDebug = 1013;
inline constexpr int kKivIdcEnableSleep = 1010;
inline constexpr int kKivIdcEnableLogging = 1005;
inline constexpr int kKivIdcOpenFolder = 1011;
inline constexpr int kKivIdcCopyLog = 1033;
inline constexpr int kKivIdcLogUpdates = 1014;
// Check boxes the procedure reads when a layout has them; the shipped layout does not.
inline constexpr int kKivIdcSandboxMode = 1092;
inline constexpr int kKivIdcTestServer = 1093;
inline constexpr int kKivIdcIgnoreUpdates = 1094;

// The custom window size is kept within these.
inline constexpr int32_t kKivMinCustomSize = 128;
inline constexpr int32_t kKivMaxCustomSize = 4096;
inline constexpr int32_t kKivDefaultCustomWidth = 1280;
inline constexpr int32_t kKivDefaultCustomHeight = 800;

// The settings the dialog shows and writes. The custom size and the frequency-control switch start
// from their defaults and then default to the last values read.
struct KivStartupOptions {
  bool m_bFullScreen = false;
  bool m_bWindowed1024x768 = false;
  bool m_bWindowedCustom = false;
  int32_t m_nWindowedCustomWidth = kKivDefaultCustomWidth;
  int32_t m_nWindowedCustomHeight = kKivDefaultCustomHeight;
  bool m_bDisable3D = false;
  // Read and written under the key the window sizing reads ("ForceAspectRatio4By3", default on), so the
  // check box decides what the window does.
  bool m_bForceAspectRatio4By3 = true;
  bool m_bDisableAllAudio = false;
  bool m_bDisableFreqControl = false;
  bool m_bEnableSpecialDebug = false;
  bool m_bEnableSleep = false;
  bool m_bEnableLogging = false;
  bool m_bLogUpdates = false;
  // No control shows these; they are carried over as read.
  bool m_bSandboxMode = false;
  bool m_bTestServer = false;
  bool m_bIgnoreUpdates = false;
};

// The dialog's settings and its own copy of the settings-file path.
extern KivStartupOptions g_StartupOptions;
extern char g_sStartupOptionsIniFile[kKivIniFileSize];

// Each key from the settings file with its default (non-zero is true), then NormaliseStartupOptions.
void ReadStartupOptions(KivStartupOptions* pOptions, const char* pszIniFile);
// Full screen clears the other two choices; else 1024 x 768 clears the custom one; else a custom size is
// kept within 128..4096. Logging the cycle details turns logging on.
void NormaliseStartupOptions(KivStartupOptions* pOptions);
// Normalises, then writes every key as a decimal number, all in one crash-safe write of the file; the
// file's other sections and keys stay as they were. False (logged) when the file cannot be read or written.
bool WriteStartupOptions(KivStartupOptions* pOptions, const char* pszIniFile);

// Copies g_sIniFile, reads the settings and runs the dialog: IDOK once "Play Game" wrote them, IDCANCEL
// when the player cancelled (nothing written), -1 when the dialog could not be shown. Start-up calls it
// through g_pfnStartupOptionsDialog.
int ShowStartupOptions();

// The dialog procedure; the dialog's init param points at the KivStartupOptions it edits.
intptr_t StartupOptionsDlgProc(plat::Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
