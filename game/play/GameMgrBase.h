// The game's manager over the engine's manager: start-up and shutdown in their fixed order, the frame step,
// input routing, commands, the screen modes, and the options it loads and saves.
#pragma once

#include <cstdint>
#include <string>

#include "Src/runtime/KivGameMgr.h"
#include "game/base/ContentFiles.h"
#include "game/base/GameSettings.h"

class CKivDisplayRenderViewFrameInit;
class CKivTouchMgrWin;

// Process-wide values start-up sets and others read.
// (The version text and the language are in GameSettings.h.)
inline constexpr int kVersionWithTimeSize = 2048;
extern char g_sVersionWithTime[kVersionWithTimeSize];  // version, then the build's time stamp
extern bool g_bDataCollection;
extern int32_t g_nWindowsVersion;
extern uint64_t g_nStartTime100ns;
// The command line's "MODE:" flag; "MODE:normal" clears it.
extern bool g_bModeFlag;
// The program's --frames switch: after this many frame steps the window is asked to close (0: never).
extern int32_t g_nCloseAfterFrames;
// For headless runs driven by a script: called once at the end of every frame step, after the state's frame.
extern void (*g_pfnFrameScript)();
// Called once when start-up has finished, before the first frame step (tests: input that comes while the game
// starts).
extern void (*g_pfnStartScript)();

// A digest of the game's state at the start of a frame step, which an input record checks its replay against.
uint32_t GameStateDigest();
// The high-score server read from the info database at start-up (1023 characters at most).
extern char g_sHighScoreServer[1024];

// The screen values of the frame step and the screen changes.
struct GameScreenValues {
  int32_t nWindowWidth = 1424;
  int32_t nWindowHeight = 800;
  int32_t nFullScreenWidth = 1024;
  int32_t nFullScreenHeight = 768;
  float fAspectRatio = 1024.0f / 768.0f;
  bool bPortrait = false;
  int32_t nAdapter = 0;        // 1 with "-USEDISP2" on a system of two adapters
  bool bWindowSized = false;   // the window already has its 4:3 client
  bool bCustomSize = false;    // a developer size was asked for
  bool bDesktopDevice = true;  // a computer, not a tablet
  bool bDisplayChanging = false;
};
extern GameScreenValues g_Screen;

// The output rectangle copy of the render view frame: left, top, right, bottom.
struct GameOutputRect {
  int32_t nLeft = 0;
  int32_t nTop = 0;
  int32_t nRight = 0;
  int32_t nBottom = 0;
};
extern GameOutputRect g_OutputRect;

// The cut-out cover sprites of the town map, loaded per level.
struct MapCoverSet {
  int32_t nCurrentCoverId = 0;
  bool bLoaded = false;
  // The town and map the current cover was loaded for: another map's level loads its own.
  int32_t nTown = 0;
  int32_t nMap = 0;
};

class CGameMgrBase : public CKivGameMgr {
public:
  CGameMgrBase() = default;
  ~CGameMgrBase() override = default;

  // ---- start-up and shutdown (GameMgrStartup.cpp)
  bool Init(CKivGameWnd* pWnd, const char* pszCmdLine) override;
  // Safe to call twice: the second call stops after the state manager.
  void Term() override;
  void Reset() override;

  virtual void SetUpLogging();
  virtual void ReadDesktopInfo();
  virtual bool OpenMainRez() = 0;
  virtual bool OpenPreRez() = 0;
  virtual bool AddPartnerRez() { return false; }
  virtual bool AddSpareRez() { return false; }
  virtual bool AddLocalizeRez() { return false; }
  virtual bool AddExtraRez() { return false; }
  virtual bool AddEditionRez();
  virtual bool AddUpdateRezFiles();
  virtual bool LoadInfoFiles();
  virtual bool LoadLanguageInfoFiles();
  virtual bool LoadTranslationTable();
  virtual bool Init_WindowChecks();
  virtual bool InitWap() = 0;
  virtual bool CreateDisplayMgr(CKivDisplayRenderViewFrameInit* pInit, bool bFullScreen) = 0;
  virtual void ReadWindowsVersion() {}
  virtual void AfterInit() {}
  virtual void BeforeTerm() {}
  virtual void DeleteSoundDecoder() {}
  virtual void UpdateFullScreenDimensions() = 0;

  void GameSpecificPreInit();
  void GameSpecificInit();
  void GameSpecificPostInit();
  void GameSpecificTerm();
  void MarkArchiveFolders();
  void SetSoundNoReplayTimes();
  // The update manager's fetches, pumped until done, given up (Escape, a close) or stalled for 10 s.
  void ProcessServerUpdates();
  // Map covers of the current level's map.
  void SetMapCovers(int32_t nCoverId);
  void ReloadMapCovers();
  void FreeMapCovers();
  // The starting state: 3 with SKIP_LOGO_1, 2 with LOGO2_FIRST and DO_LOGO_2, else 1.
  static int32_t GetStartingState();
  // The archive's global image sets, sounds and animations (folders GAME_IMAGES, GAME_SOUNDS, GAME_ANIS).
  void LoadGlobalResources();
  // Takes the input-method context away from the window (only text dialogs get it back).
  void DetachInputMethod();
  // Ends the scene at shutdown, and whatever display the manager made for it.
  virtual void TermWap();

  // Options and build settings (game/base/GameSettings.h).
  void LoadOptionSettings() { ::LoadOptionSettings(&m_bStartFullScreen); }
  void SaveOptionSettings() { ::SaveOptionSettings(); }
  void LoadBuildOverrides() { ::LoadBuildOverrides(); }

  // ---- frame step and input (GameMgrFrame.cpp)
  int32_t OnFrame() override;
  int32_t OnFrameInactive() override;
  // The payment manager's per-frame steps, also while the window is inactive.
  void RunPaymentSteps();
  bool OnPaint() override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnRButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnChar(uintptr_t wParam, intptr_t lParam) override;
  bool MapToGameCoords(int32_t& x, int32_t& y) override;
  void RunFrameServices();

  // ---- screen modes (GameMgrDisplay.cpp)
  bool OnScreenChange();
  bool ChangeWindowSize(int32_t nWidth, int32_t nHeight);
  bool ReapplyScreenSettings();
  void UpdateWindowTitle();
  void SetupScreenMgrInit(CKivDisplayRenderViewFrameInit* pInit, bool bFullScreen);
  void ApplyScreenMgrInit(const CKivDisplayRenderViewFrameInit* pInit);
  void CopyOutputRect();
  // The scene and its managers are up and the view is ready.
  bool IsSceneUp() const;

  // ---- commands (GameMgrCommands.cpp)
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  bool OnStoreAndSocialCommand(int32_t nId, intptr_t lParam);
  bool CheckExitReminder();
  // The state switch of the commands: the factory's state for nType, the old one exited and destroyed.
  void SwitchStateByCommand(int32_t nType);

  // ---- fields
  bool m_bStartFullScreen = false;
  int32_t m_nDesktopWidth = 0;
  int32_t m_nDesktopHeight = 0;
  int32_t m_bPaletteDesktop = 0;
  bool m_bPlatformFlagA = false;
  bool m_bPlatformFlagB = false;
  // Start-up and shutdown bookkeeping.
  bool m_bLogging = false;
  bool m_bTermDone = false;
  bool m_bGameSpecificInitDone = false;
  bool m_bFreeTypeInitialised = false;
  // What the start read, so that a start that ended early never saves defaults over the player's files.
  bool m_bOptionsLoaded = false;
  bool m_bUsersLoaded = false;
  bool m_bDevMode = false;  // "-DEVMODE": copied into cheat mode by the play state
  bool m_bFacebookAutoConnectStarted = false;
  bool m_bExitReminderShown = false;  // this run
  bool m_bSurveyLinkOpened = false;
  bool m_bMetaFromExeFolder = false;
  int32_t m_nHeartbeatMs = 1200000;
  MapCoverSet* m_pMapCovers = nullptr;
  CKivTouchMgrWin* m_pTouchMgr = nullptr;
};

// The command line's "TRACK:n" sets g_Track, "MODE:normal" clears the mode flag.
void ParseCommandLineTrackMode(const char* pszCmdLine);
// On a tablet with a running game saved: true, and g_Track becomes 1. Never on a computer.
bool ShouldResumeSavedGame();
bool IsPlatformKindFlagged();
// The folder archives and loose info files are read from, with a trailing separator: the program's content
// folder, else the executable's folder.
std::string GetContentFolder();
