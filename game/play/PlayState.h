// The play state: runs one level at a time, from its reset through play to the passed or failed sign and the
// next level, advances every game manager once per frame in one fixed order, watches for the level's end and
// saves the running game. What the in-level interface reads of the running level (whether a level runs, its
// sub-state, this frame's clicks, the developer's bar-off switch) lives here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/PlayRun.h"
#include "game/screens/BaseState.h"

// The command the state posts to itself when a pending end command falls due (lparam: the sub-state).
inline constexpr int32_t kCmdPlaySetSub = 40035;
// The frame's auto-save tick, and the tutorial's while its tips run.
inline constexpr uint32_t kAutoSaveTickMs = 1000;
inline constexpr uint32_t kAutoSaveTutorialTickMs = 333;
// The periodic file save's interval on a phone.
inline constexpr int32_t kPhoneAutoSaveSecs = 15;
// How long the clock shows 0 before the out-of-time dialog.
inline constexpr uint32_t kOutOfTimeDelayMs = 750;
// The ints the game-data block keeps for the state.
inline constexpr int32_t kPlayStateSavedInts = 10;
// The bar tabs the jump-start's resource splash rises from (money, workers, materials).
inline constexpr int32_t kSplashMoneyX = 145;
inline constexpr int32_t kSplashWorkersX = 398;
inline constexpr int32_t kSplashMaterialsX = 668;
inline constexpr int32_t kSplashParticles = 8;
inline constexpr int32_t kWorldGoalParticles = 30;
// The control whose presence keeps the skip-tutorial button (kSkipTutorialCtrlId) away.
inline constexpr int32_t kSkipTutorialBlockCtrlId = 43155;

class CPlayState : public CBaseState {
public:
  CPlayState() = default;
  ~CPlayState() override;

  // Brings the state up: a new play run, then the level's reset or the saved game's resume. False only when
  // the base's Init fails.
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  // Auto-saves and tears the level down; nothing unless Init ran.
  void Term() override;
  // Zeroes the state's fields; the base's type becomes -1.
  void Reset() override;
  bool Enter(int32_t nPrevType) override;
  bool Exit(int32_t nNextType) override;
  // One frame of the level. A state whose Init did not run (a test's play screen) only publishes its
  // sub-state and clears this frame's input flags.
  bool Update() override;
  // After a switch between full screen and window: the persons, the goal display, the map cover, the
  // candies and the buttons made again. The game manager reaches it through OnDisplayChanged.
  virtual bool OnScreenModeChanged();
  bool OnDisplayChanged() override { return OnScreenModeChanged(); }

  // Switches the sub-state and runs its entry action; false (and sub-state 0) when that fails or n is not
  // a sub-state.
  bool SetSub(int32_t n);
  // The level's reset: everything a level needs loaded and built; ends in the intro (9).
  bool SetSub_Reset();
  // The auto-save tick (also run by Term): saves into memory unless something is busy or in the tutorial.
  void RunAutoSaveTick();
  // The end-of-level checks of a frame.
  void RunEndChecks();
  // Posts 40035 with nSub once the game time reaches now + nDelayMs.
  void SetPendingEnd(int32_t nSub, uint32_t nDelayMs);
  // The jump-start's resources, taken from the user's jump-starts.
  void ApplyJumpstart();
  // The world goal's points, once per town level.
  void AwardWorldGoal();
  // The next level music of the non-repeating picker (also command 40203).
  void ChooseLevelMusic();
  // The town's city ambient unless it already plays.
  void StartCityAmbient();

  bool IsInitialised() const { return m_bInitialised; }
  // The menu button and, on a computer, the minimize and close buttons; and the skip-tutorial button.
  void CreatePlayButtons();
  void AddSkipTutorialButton();

  // The sub-state, mirrored into g_nPlaySubState (2: the level runs).
  int32_t m_nSubState = 0;
  // The sub-state a pending end command switches to, and the game time it falls due.
  int32_t m_nPendingEnd = 0;
  uint32_t m_nPendingEndDue = 0;
  // Time spent in the sub-state, ms.
  uint32_t m_nTimeInSub = 0;
  uint32_t m_nAutoSaveTickMs = kAutoSaveTickMs;
  // The time in sub-state kept when the clock ran out, put back when play resumes after a time refill.
  uint32_t m_nTimeAtTimeOut = 0;
  bool m_bInitialised = false;
  bool m_bTerminating = false;
  bool m_bOutOfTimeReported = false;
  // The level is being retried (set by the retry command, cleared as play begins).
  bool m_bRetry = false;
  // Set while a saved game is being read back; the gnome reads it.
  bool m_bLoading = false;
  // The settings file's update tracing ("LogUpdates"), read once when the play run starts.
  bool m_bTraceUpdates = false;
  int32_t m_aSavedInts[kPlayStateSavedInts] = {};
  // The game-data block was filled in this play run (only then does Term write the file).
  bool m_bBlockFilled = false;
  // Set by the intro sign: the jump-start is to be used in this level (the pending jump-start).
  bool m_bUseJumpstart = false;
  // The scene's picture time when the level was reset or the play run began (-1: none since play last began):
  // what nothing drew since is let go as play begins.
  int64_t m_nPictureMark = -1;
  // Set by the replay buttons of the passed and failed signs.
  bool m_bReplay = false;
  // The developer's replay switches the signs set in developer mode.
  bool m_bDevMode = false;
  bool m_bDevFlag1 = false;
  bool m_bDevFlag2 = false;
  bool m_bDevFlag3 = false;

  // The left button went down on the play screen this frame.
  bool m_bLeftDownThisFrame = false;
  // The developer key's switch that slides the bar out of view.
  bool m_bBarOff = false;
  // This frame: a left click on the map, a right click anywhere, a key press, a click on a control and
  // where it landed (the hints close on these).
  bool m_bMapLeftClick = false;
  bool m_bRightClick = false;
  bool m_bKeyPress = false;
  bool m_bGuiClick = false;
  int32_t m_nGuiClickX = 0;
  int32_t m_nGuiClickY = 0;

  // For tests.
  int32_t m_nSaveCalls = 0;
  int32_t m_nUpdateCalls = 0;

  // Commands and input
  // Writes every manager into the block (at most up to the envelope's bytes in its tail); the position after
  // the trailer, or null when a writer fails or the block is too small.
  virtual uint8_t* SaveGameData(uint8_t* pBlock, size_t nSize);
  // Reads the block back into the running game; the position after the trailer, or null at the first tag
  // that does not match, a reader that fails or a block cut short. Managers before the failure stay restored.
  const uint8_t* LoadGameData(const uint8_t* pBlock, size_t nSize);

  // The bar first while playing, then the signs, then the talk test menu; then the state's own tables.
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  // Characters do nothing on the play screen.
  bool OnChar(uintptr_t wParam, intptr_t lParam) override;
  // The typed cheat words first, then Space, Escape and Pause, R and, in cheat mode, the developer keys.
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  // The persons' hit sprites, then the play screen's controls, then the map.
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  // The best time's clear question when the top bar's best time is clicked and there is one.
  bool OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;

  // Removes the skip-tutorial button, or only lets it fade out of use.
  void RemoveSkipTutorialButton(bool bRemove);
  // The minimize and close buttons: inert in a window, active in full screen.
  void ApplyWindowButtonState();

private:
  bool OnFlowCommand(int32_t nId, int32_t nParam);
  bool OnDialogCommand(int32_t nId, int32_t nParam);
  bool OnDialogResult(int32_t nResult);
  bool OnCheatCommand(int32_t nId);
  void RunCheat(int32_t nId);
  void SpendAllStoreItems();
  void OnGnomeFound();
  bool ReloadTalksForTest();
  bool OnDeveloperKey(int nKey);

public:
  // End of commands and input

private:
  // The entry actions of the sub-states after the reset.
  void SetSub_Intro();
  void SetSub_Jumpstart();
  void SetSub_Playing();
  // Lets go of the pictures nothing drew since m_nPictureMark.
  void ReleaseEarlierPictures();
  // The first picture time later than every frame drawn so far: a frame drawn now, with the clock where the last
  // one left it (as a screen change draws its last frame), counts as earlier.
  static int64_t NextPictureTime();
  void SetSub_GoalsMet();
  bool SetSub_WorldGoal();
  void SetSub_Passed();
  void SetSub_Failed();
  void SetSub_NextLevel();
  // The level's end reports to the data collector.
  void ReportLevelEnd(bool bPassed);
  // The frame's manager updates, each with its trace line.
  void UpdateManagers();
  void ClearFrameInput();
  // The developer's line of the level clock (Left Shift) or the resolutions (Right Shift), in cheat mode.
  void DrawDeveloperLine();
  // Stops the job and bar sounds and drops the plot selection (passed and failed levels).
  void StopLevelSounds();
};

// The play state while it exists.
extern CPlayState* g_pPlayState;
// The sub-state while a level runs, else 0.
int32_t GetPlaySubState();
// A level runs and the left button went down on it this frame.
bool IsPlayLeftDownThisFrame();

// For tests: every sub-state switched to since the program started (bounded).
extern std::vector<int32_t> g_PlaySubStateTrace;

// Posts a command to the game window, as the state's own delayed commands go.
bool PostPlayCommand(int32_t nId, intptr_t lParam);

// The world points' particles rising from the top bar (the world goal's award).
void SpawnWorldPointParticles(int32_t nCount);

// The level's goal sign images ("GAME_SIGNS_GOALS" from "GAME_IMAGES_SIGNS_GOALS").
void LoadLevelGoalSignImages();

// Commands and input (free functions)
// The controls the play state puts on the play screen (id, and the command each posts).
inline constexpr int32_t kPlayMinimizeButtonId = 2111;
inline constexpr int32_t kPlayCloseButtonId = 2112;
inline constexpr int32_t kPlayCmdMinimize = 40153;
inline constexpr int32_t kPlayCmdQuit = 40154;

// The play state's commands.
inline constexpr int32_t kPlayCmdSetSubLater = 40147;
inline constexpr int32_t kPlayCmdNextLevel = 40168;
inline constexpr int32_t kPlayCmdNextLevelInPlace = 43158;
inline constexpr int32_t kPlayCmdOutOfTimeClosed = 43310;
inline constexpr int32_t kPlayCmdOutOfLivesClosed = 43311;
inline constexpr int32_t kPlayCmdCheckEnergy = 43319;
inline constexpr int32_t kPlayCmdLevelMode0 = 43320;
inline constexpr int32_t kPlayCmdRestartOrMap = 43322;
inline constexpr int32_t kPlayCmdUseLifeAndLeave = 40246;
inline constexpr int32_t kPlayCmdReplayTalk = 43141;
inline constexpr int32_t kPlayCmdSwitchBarMenu = 43142;
inline constexpr int32_t kPlayCmdShowIntroSign = 43156;
inline constexpr int32_t kPlayCmdShowSign5 = 43157;
inline constexpr int32_t kPlayCmdApplyJumpstart = 43316;
inline constexpr int32_t kPlayCmdAwardWorldGoal = 43317;
inline constexpr int32_t kPlayCmdGnomeFound = 42186;
inline constexpr int32_t kPlayCmdChooseMusic = 40203;
inline constexpr int32_t kPlayCmdToggleAmbient = 40201;
inline constexpr int32_t kPlayCmdQuitDialog = 40011;
inline constexpr int32_t kPlayCmdInGameMenuButton = 40061;
inline constexpr int32_t kPlayCmdStoreJumpstarts = 43300;
inline constexpr int32_t kPlayCmdStoreWorldPoints = 43301;
inline constexpr int32_t kPlayCmdStorePartnerships = 43302;
inline constexpr int32_t kPlayCmdPartnership = 43303;
inline constexpr int32_t kPlayCmdInvite = 43304;
inline constexpr int32_t kPlayCmdConnect = 43305;
inline constexpr int32_t kPlayCmdOutOfTime = 43306;
inline constexpr int32_t kPlayCmdOutOfEnergy = 43318;
inline constexpr int32_t kPlayCmdReloadTalks = 40019;
// Cheats, reached through the typed cheat words.
inline constexpr int32_t kPlayCmdCheatFps = 40194;
inline constexpr int32_t kPlayCmdCheatWin = 40195;
inline constexpr int32_t kPlayCmdCheatTime = 40205;
inline constexpr int32_t kPlayCmdCheatMoney = 40230;
inline constexpr int32_t kPlayCmdCheatMaterials = 40231;
inline constexpr int32_t kPlayCmdCheatFillEnergy = 40323;
inline constexpr int32_t kPlayCmdCheatJumpstarts = 40324;
inline constexpr int32_t kPlayCmdCheatWorldPoints = 40325;
inline constexpr int32_t kPlayCmdCheatPartnerships = 40326;
inline constexpr int32_t kPlayCmdCheatEmptyEnergy = 43324;
inline constexpr int32_t kPlayCmdCheatSpendAll = 43325;
inline constexpr int32_t kPlayCmdCheatClearGnome = 43326;
inline constexpr int32_t kPlayCmdCheatClearWorldGoal = 43327;
inline constexpr int32_t kPlayCmdGotoLevelDialog = 40086;

// The tip panel: a control click inside it does not count as a click handled by a control.
inline constexpr int32_t kTipPanelLeft = 15;
inline constexpr int32_t kTipPanelTop = 275;
inline constexpr int32_t kTipPanelRight = 375;
inline constexpr int32_t kTipPanelBottom = 365;
// The top bar's best time: a right click there asks whether to clear it.
inline constexpr int32_t kBestTimeAreaLeft = 613;
inline constexpr int32_t kBestTimeAreaRight = 636;
inline constexpr int32_t kBestTimeAreaDy1 = 6;
inline constexpr int32_t kBestTimeAreaDy2 = 27;

// The building type the single-partnership dialog offers.
extern int32_t g_nPartnershipDialogType;

// Eight particles rising from the bar tab at x, in frame nFrame of "GAME_PARTICLES_RESOURCES" (1 money,
// 2 workers, 3 materials).
void SpawnResourceSplash(int32_t x, int32_t nFrame);
// One line per splash asked for, such as "SpawnResourceSplash 145 1" (tests read it).
extern std::vector<std::string> g_ResourceSplashCalls;
// World-point particles (thirty for the game's own bursts) rising from the top bar's world-point display.
void SpawnWorldPointParticles(int32_t nCount);
// The walkthrough of the current track and level: the track's name, then the level's, goals' and steps' texts.
std::string ComposeWalkthroughText();
// Prints the walkthrough on the default printer; false (with a log line) when there is no printer.
bool PrintWalkthrough();
// The play screen's touch slots: touches count only while a level runs and both values are non-zero, and a
// screen point maps into the logical game screen.
bool IsPlayTouchAllowed(int32_t a, int32_t b);
bool MapPlayTouchPoint(int32_t nScreenX, int32_t nScreenY, int32_t* pnX, int32_t* pnY);
// End of commands and input (free functions)
