// Process start-up: the start-up globals, the data folder, the single-instance check, command-line
// switches, the window size fitted to the screen, and the entry point that runs the application.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/WindowTypes.h"

class CKivCollectionList;
class CKivGameApp;
class CKivParserToKivCollectionList;
class CKivString;

// Sizes of the start-up text globals, terminator included.
inline constexpr int kKivExeFolderSize = 256;
inline constexpr int kKivDataPathSubNameSize = 255;
inline constexpr int kKivUserDataPathSize = 261;
inline constexpr int kKivIniFileSize = 256;
inline constexpr int kKivLogFilePathSize = 260;
inline constexpr int kKivStartFailureSize = 512;

inline constexpr const char* kKivDefaultDataPathSubName = "Morvane";
inline constexpr const char* kKivAppFolderName = "Vellacor";
inline constexpr const char* kKivIniFileName = "Vellacor.ini";
inline constexpr const char* kKivStartupFileName = "startup.kif";
inline constexpr const char* kKivWindowTitle = "Vellacor";
inline constexpr const char* kKivClassBaseName = "VELLACOR";
// The application flags of the game window: windowed, captioned, centred, own device context, no menu,
// no sizing frame.
inline constexpr uint32_t kKivStartupAppFlags = 0x135;
// The logical screen the window is fitted around.
inline constexpr int32_t kKivLogicalWidth = 1024;
inline constexpr int32_t kKivLogicalHeight = 768;
// The back frame the display lays the logical screen into.
inline constexpr int32_t kKivBackFrameWidth = 1424;
inline constexpr int32_t kKivBackFrameHeight = 800;
// The smallest client the window gets; below it the scaled logical screen is no longer readable.
inline constexpr int32_t kKivMinClientWidth = 320;
inline constexpr int32_t kKivMinClientHeight = 240;

extern uintptr_t g_hInstance;
extern plat::WindowHandle g_hWnd;
extern char g_sExeFolder[kKivExeFolderSize];
extern char g_sDataPathSubName[kKivDataPathSubNameSize];
extern char g_sUserDataPath[kKivUserDataPathSize];
extern char g_sIniFile[kKivIniFileSize];
extern bool g_bSpecialMessages;
extern int32_t g_nSpecialMessageCount;
extern bool g_bStartCancelled;
extern bool g_bCrudeImageScripts;
extern int32_t g_nAppKindOverride;
extern int32_t g_nCaptionHeight;
extern int32_t g_nMenuHeight;
extern int32_t g_nDlgFrameX;
extern int32_t g_nDlgFrameY;
extern bool g_bNoWindowMenu;
extern int32_t g_nWindowedSizeX;
extern int32_t g_nWindowedSizeY;
extern bool g_bWindowedSizeSet;

// An inclusive rectangle: right and bottom are the last pixels.
struct KivInclusiveRect {
  int32_t m_nLeft = 0;
  int32_t m_nTop = 0;
  int32_t m_nRight = 0;
  int32_t m_nBottom = 0;
};

// The desktop work area, else the whole screen; false when neither has a size.
bool GetWorkArea(KivInclusiveRect* pRect);
void ShowWaitCursor();
void ShowArrowCursor();

// The desktop system version as a code of the version table; this system has none of those versions
// and answers the code for "newer than the table knows".
int32_t GetWindowsVersion();
// The table behind it, for a version as the desktop reports it.
int32_t GetWindowsVersionFromInfo(uint32_t nMajor, uint32_t nMinor, uint32_t nPlatform, uint32_t nProductType);
const char* GetWindowsVersionName(int32_t nCode);

// A message box "Special Message #n" on the game window.
void ShowSpecialMessage(const char* pszText);
void ShowExitSuccessMessage(const char* pszLogPath);
void ShowExitFailureMessage(const char* pszLogPath);

// g_sExeFolder = the executable's folder with a trailing separator. True.
bool FindExeFolder();
// The per-user data folder "<data root><sub name>/Vellacor/", created; the executable's folder when
// the data root cannot be used. A sub name that is empty, holds a separator or is ".." is replaced by
// the default. Always true; the text is cut to the buffer only if it cannot hold the folder.
bool MakeUserDataPath(char* pszOut, int32_t nSize);
// g_sUserDataPath + the executable's base name + ".log"; false for a null buffer or a path too long.
bool GetLogFilePath(char* pszOut, int32_t nSize);

// Splits the command line into the tokenizer's list; null for a null list or line.
CKivCollectionList* ParseCommandLine(CKivParserToKivCollectionList* pTokens, const char* pszCmdLine);
bool HasCmdLineSwitch(const CKivCollectionList* pTokens, const char* pszName);
bool HasCrudeKimsSwitch(const CKivCollectionList* pTokens);
bool GetCmdLineSwitchValue(const char* pszName, const CKivCollectionList* pTokens, CKivString* pValue);
bool GetCmdLineSwitchLimit(const char* pszName, const CKivCollectionList* pTokens, int32_t* pnValue, int32_t nLimit);
bool GetCmdLineResolution(const CKivCollectionList* pTokens, int32_t nMaxWidth, int32_t nMaxHeight);
bool GetCmdLineAspectRatio(const CKivCollectionList* pTokens, int32_t nWidth, int32_t nHeight, double dMinAspect,
                           double dMaxAspect);
// Whether the display can show a client of this size: not below the smallest client, and a screen surface
// the graphics device can make. pWhy (may be null) gets the reason when not.
bool IsUsableClientSize(int32_t nWidth, int32_t nHeight, std::string* pWhy);
// Outer width and height of the game window from the screen, the switches and the settings file. A size
// from a switch or the settings that IsUsableClientSize refuses falls back to the fitted one, with a log
// line; the client is never below the smallest one.

bool FitWindowSize(int32_t* pnWidth, int32_t* pnHeight, const CKivCollectionList* pTokens);

// The single-instance check: true when another copy runs (it is asked to come to the front).
bool ActivateRunningInstance();
// In the running copy, from its message loop: brings the window forward when a second copy asked.
void Kiv_ServiceRunningInstance();
// Lets the single-instance lock go (at exit).
void Kiv_ReleaseRunningInstance();
// Why the single-instance check found the lock file unusable (the copy then started without it); empty
// otherwise. Kept for the game's log, which opens after the check.
const char* Kiv_GetInstanceLockFailure();
// The system's reason why MakeUserDataPath could not make the data folder pszFolder (as it answered it); empty
// when that folder was made, or is another.
const char* Kiv_GetDataFolderFailure(const char* pszFolder);

// A start-up log line; written before the log is open, it is held until Kiv_FlushStartupLog writes it. Outside
// text in it is escaped by the caller (Kiv_EscapeLogText).
void Kiv_StartupPrintf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
// Writes the held lines to the log once it is open (and drops them when it is not).
void Kiv_FlushStartupLog();

// Why the start failed, in words for the user; the first note is kept, every note is logged. Empty while
// nothing failed, so a start that ended early on purpose (a second copy, a cancelled dialog) has none. The note
// reaches the log and stderr as it is: outside text in it (paths, names, back ends as given) is escaped by the
// caller (Kiv_EscapeLogText).
void Kiv_NoteStartFailure(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
const char* Kiv_GetStartFailure();
void Kiv_ClearStartFailure();

// The start-up options dialog; answers IDOK or IDCANCEL. Null: no dialog is offered.
using KivStartupDialogFunc = int (*)();
extern KivStartupDialogFunc g_pfnStartupOptionsDialog;
// The application WinMain runs; null: an engine application of its own.
extern CKivGameApp* g_pStartupApp;

// The entry point: start-up steps, the message loop, shutdown. The process exit code.
int WinMain(uintptr_t hInstance, uintptr_t hPrevInstance, const char* pszCmdLine, int nShowCmd);
