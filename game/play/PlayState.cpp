// The play state's life: bringing a play run up and down, the frame in its fixed order, the auto-save tick,
// the end-of-level checks and the sub-state switch.
#include "game/play/PlayState.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Src/core/KivDeviceKind.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivAppHelpers.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "game/base/AmbientMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameStats.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuPartnerships.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/interface/TopBar.h"
#include "game/play/ActionMgr.h"
#include "game/play/CheatMgr.h"
#include "game/play/GameMgr.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayAnalytics.h"
#include "game/play/SaveGame.h"
#include "game/screens/TalkTestMenu.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TipScripts.h"
#include "game/world/CandyMgr.h"
#include "game/world/EventMgr.h"
#include "game/world/FriendMgr.h"
#include "game/world/GnomeMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/RadiusMgr.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "platform/os/SystemInfo.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// Set by Init and cleared by Term and by the destructor (only when it still points at this
// object). GetPlaySubState and IsPlayLeftDownThisFrame read it and return 0 or false while it is
// null.
constinit CPlayState* g_pPlayState = nullptr;
// Each sub-state entered through SetSub, plus the reset that Init starts directly, is appended
// here. Once 4096 entries are stored, later ones are dropped.
std::vector<int32_t> g_PlaySubStateTrace;

namespace {

// Enter records the play flags in the settings file only when coming from this state. Exit clears
// the flag only when going to it. A failed resume posts a switch to it.
constexpr int32_t kStateTitle = 3;
// Leaving for this state or the title shows the busy indicator.
constexpr int32_t kStateProgress = 5;
// Sprites that keep the auto-save from running while they are about.
constexpr int32_t kStarBurstKind = 2106;
// Besides blocking the auto-save, this kind is cleared in Term, but only when the next level is
// not started in place.
constexpr int32_t kTipArrowSpriteKind = 2107;
constexpr int32_t kBusyKindA = 5509;
constexpr int32_t kBusyKindB = 5306;
// Commands the end checks post.
constexpr int32_t kCmdBarMenuSwitch = 43142;
constexpr int32_t kCmdOutOfTimeDialog = 43306;
// The won level's delays.
constexpr uint32_t kWinDelayMs = 100;
// When the mayor is still talking, the delay is his remaining talk plus this pad, clamped to
// [kWinTalkMinMs, kWinTalkMaxMs]. For example, a talk ending 1200 ms from now gives 1700 ms, and
// one ending 6000 ms from now gives 5000 ms.
constexpr uint32_t kWinTalkPadMs = 500;
constexpr uint32_t kWinTalkMinMs = 500;
constexpr uint32_t kWinTalkMaxMs = 5000;
// Used when the person counts as talking but his talk end is already past.
constexpr uint32_t kWinTalkPastMs = 2500;
constexpr uint32_t kMayorTalkLimitMs = 5000;
// The celebration lasts about this long from entering the goals-met step. If jobs stop at 1000 ms
// in, the delay is 3100 - 1000 = 2100 ms.
constexpr uint32_t kCelebrationMs = 3100;
// Past this time in the sub-state, only kCelebrationLateMs is waited. At exactly 3000 ms both
// branches give 100 ms, so the delay never jumps.
constexpr uint32_t kCelebrationOverMs = 3000;
constexpr uint32_t kCelebrationLateMs = 100;
constexpr uint32_t kWorldGoalStepMs = 500;
constexpr uint32_t kScreenTransitionMs = 750;
// The game's logical screen.
constexpr int32_t kGameScreenWidth = 1024;
constexpr int32_t kGameScreenHeight = 768;
// Sprite kinds Term clears: the signs and the radius circle.
constexpr int32_t kSignSpriteKind = 5807;
constexpr int32_t kRadiusSpriteKind = 6201;
// The partnership that speeds the workers.
constexpr int32_t kFastWorkerService = 200;

// The manager updates of a frame in their order, each with its trace line.
struct ManagerStep {
  // Printed before the step when update tracing is on.
  const char* pszTrace;
  void (*pfnUpdate)();
};

// Person and worker both advance through their AddTime.
void UpdatePersonOf(CPersonList& person) {
  person.AddTime();
}

// UpdateManagers runs these in array order every frame, in every sub-state once initialised, so a
// manager that reads another's results must come after it.
constexpr ManagerStep kManagerSteps[] = {
    {"g_MapMgr.Update()\n", [] { UpdateMapMgr(); }},
    {"g_Bar.Update()\n", [] { UpdateBar(); }},
    {"g_TopBar.Update()\n", [] { UpdateTopBar(); }},
    {"g_EventMgr.Update()\n", [] { g_EventMgr.Update(); }},
    {"g_GoalMgr.Update()\n", [] { g_GoalMgr.Update(); }},
    {"g_TipMgr.Update()\n", [] { UpdateTips(); }},
    {"g_SignMgr.Update()\n", [] { UpdateSign(); }},
    {"g_AmbientMgr.Update()\n", [] { g_AmbientMgr.Update(); }},
    {"g_Player.Update()\n", [] { g_Player.Update(); }},
    {"g_Person.Update()\n", [] { UpdatePersonOf(g_Person); }},
    {"g_Worker.Update()\n", [] { UpdatePersonOf(g_Worker); }},
    {"g_RadiusMgr.Update()\n", [] { g_RadiusMgr.Update(); }},
    {"g_ActionMgr.Update()\n", [] { g_ActionMgr.Update(); }},
    // The awards have no per-frame work; their trace line still stands in its place.
    {"g_AwardMgr.Update()\n", [] {}},
    {"g_CandyMgr.Update()\n", [] { UpdateCandies(); }},
    {"g_GnomeMgr.Update()\n", [] { UpdateGnome(); }},
    {"g_FriendMgr.Update()\n", [] { g_FriendMgr.Update(); }},
};
// Pins the step count, so this number must change whenever a step is added or removed.
static_assert(sizeof(kManagerSteps) / sizeof(kManagerSteps[0]) == 17);

// Reads Internal/LogUpdates from the settings file; any nonzero value turns tracing on. Init reads
// it once per run.
bool IsUpdateTracingOn() {
  return plat::IniGetInt("Internal", "LogUpdates", 0, g_sIniFile) != 0;
}

// Reports false when no window system is active.
bool IsKeyHeld(int nKey) {
  const plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr && pSystem->IsKeyDown(nKey);
}

bool IsPeriodicFileSaveOn() {
  return g_BuildSettings.m_bAutoSaveToFile;
}

// "{%X-...}" of eleven parts, from a new GUID; empty when none can be made.
void MakeGameGuid() {
  g_sGameGuid[0] = '\0';
  plat::Guid g;
  if (!plat::CreateGuid(g))
    return;
  std::snprintf(g_sGameGuid, sizeof(g_sGameGuid), "{%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X}", g.nData1, unsigned(g.nData2),
                unsigned(g.nData3), unsigned(g.aData4[0]), unsigned(g.aData4[1]), unsigned(g.aData4[2]),
                unsigned(g.aData4[3]), unsigned(g.aData4[4]), unsigned(g.aData4[5]), unsigned(g.aData4[6]),
                unsigned(g.aData4[7]));
}

// 100 ns since 1601 of now.
uint64_t GetRunStartFileTime() {
  // When the wall clock reads zero, the tick count in milliseconds is returned instead.
  const uint64_t nNow = plat::GetWallTime100ns();
  return nNow != 0 ? nNow : plat::GetTickMs();
}

void TraceSubState(int32_t n) {
  if (g_PlaySubStateTrace.size() < 4096)
    g_PlaySubStateTrace.push_back(n);
}

}  // namespace

// Clears the global only if it still points here, so a newer play state is left alone.
CPlayState::~CPlayState() {
  if (g_pPlayState == this)
    g_pPlayState = nullptr;
}

// Returns every member to its idle value, including m_bInitialised, which makes a later Term a
// no-op until Init runs again. The auto-save tick starts from a full kAutoSaveTickMs.
void CPlayState::Reset() {
  m_nSubState = 0;
  m_nPendingEnd = 0;
  m_nPendingEndDue = 0;
  m_nTimeInSub = 0;
  m_nAutoSaveTickMs = kAutoSaveTickMs;
  m_nTimeAtTimeOut = 0;
  m_bInitialised = false;
  m_bTerminating = false;
  m_bOutOfTimeReported = false;
  m_bRetry = false;
  m_bLoading = false;
  m_bBlockFilled = false;
  std::fill(std::begin(m_aSavedInts), std::end(m_aSavedInts), 0);
  ClearFrameInput();
  CBaseState::Reset();
}

// A failed base Init restores the cursor and returns false. A failed resume returns true, but
// posts a switch to the title and a resume-failed command, so the state is left through the
// message queue. Otherwise the run starts at g_nStartLevel through a reset, or continues a saved
// level.
bool CPlayState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  // 1.
  LogPrintf("CPlayState::Init() - Enter\n");
  ShowWaitCursor();
  // 2.
  if (!CBaseState::Init(nType, nParamA, nParamB, nParamC)) {
    ShowArrowCursor();
    HideBusyIndicator();
    return false;
  }
  // 3. A resumed game never continues a next-level-in-place start.
  g_pPlayState = this;
  // Set before any step below, so Term tears down even a run whose resume or reset failed.
  m_bInitialised = true;
  m_bOutOfTimeReported = false;
  // A resumed level begins play without a reset: what the title drew goes as it does.
  m_nPictureMark = NextPictureTime();
  if (g_bResumeSavedGame)
    g_bNextLevelInPlace = false;
  // What the next level started in place keeps (the cheat record, the statistics, the tips) is decided here,
  // before the new run clears the flag.
  const bool bInPlace = g_bNextLevelInPlace;
  // 4-5. The list binds to the main window and reads which mouse button is the primary one.
  g_PlayGuiList.Reset();
  g_PlayGuiList.Init();
  // 6.
  DestroySign();
  g_ActionMgr.Clear();
  InstallTipRules();
  if (!bInPlace)
    ResetTips();
  // 7. The game manager's quit question while this state runs is "MSG_QUITCONFIRMATION_PLAY".
  // 8. A new play run.
  g_nStartLevel = std::max(g_nStartLevel, 1);
  g_CheatMgr.m_bCheated = false;
  g_nPlayRunStartTime = GetRunStartFileTime();
  MakeGameGuid();
  g_GameTime = 0;
  ClearFrameInput();
  g_bLevelDone = false;
  g_bFastWorkers = false;
  g_bNextLevelInPlace = false;
  g_nAppeal = 0;
  g_nPowerUse = 0;
  g_nCurrentLevel = g_nStartLevel;
  EnsureDefaultUser();
  // The play count stops at INT32_MAX rather than wrapping.
  if (g_CurrentUser.GamePlays < INT32_MAX)
    ++g_CurrentUser.GamePlays;
  g_CurrentUser.UserBlockDirty = 1;
  // Cheat mode follows the developer switch of this run; a resumed game's mark may set it again.
  g_bCheatMode = g_GameMgr.m_bDevMode;
  // Read here rather than every frame: the settings file is not parsed sixty times a second.
  m_bTraceUpdates = IsUpdateTracingOn();
  // 9.
  g_LevelAnalytics.bJumpstartUsed = false;
  g_bWorldGoalCompleted = false;
  g_LevelAnalytics.nWorldPointConversions = 0;
  // 10.
  g_nAutoSaveIntervalSecs =
      GetDeviceKind() == kDeviceKindPhone ? kPhoneAutoSaveSecs : g_BuildSettings.m_nAutoSaveToFileFrequencyInSeconds;
  // The phone kind uses its own interval. All others take the build's file auto-save frequency in
  // seconds, counted down in milliseconds.
  g_nAutoSaveCountdownMs = static_cast<uint32_t>(g_nAutoSaveIntervalSecs) * 1000;
  // No music track is current until the level picks one.
  // 11.
  if (!bInPlace) {
    // An in-place next level keeps the cheat table and the game-wide statistics. The level
    // statistics are cleared on every run.
    g_CheatMgr.Reset(g_hWnd);
    g_CheatMgr.BuildCheatTable();
    ClearStats(&g_GameStats);
  }
  ClearStats(&g_LevelStats);
  // 12.
  CreatePlayButtons();
  // 13.
  if (g_bResumeSavedGame) {
    m_bLoading = true;
    // The level comes from the saved progress and becomes the start level as well.
    g_nCurrentLevel = GetReachedLevel();
    g_nStartLevel = g_nCurrentLevel;
    // A saved level that the level table does not hold cannot be played, and must not reach the profile.
    const bool bLoaded = LoadGameData(GameDataBlock, kSaveVersionOffset) != nullptr;
    if (bLoaded && g_TownMgr.FindLevel(g_nCurrentLevel) == nullptr)
      LogPrintf("CPlayState::Init() - the saved level %i is not in the level table\n", g_nCurrentLevel);
    // Either failure also clears g_bResumeSavedGame, so step 15 treats the run as a new one only
    // if Init is called again.
    if (!bLoaded || g_TownMgr.FindLevel(g_nCurrentLevel) == nullptr) {
      g_bResumeSavedGame = false;
      m_bLoading = false;
      m_nSubState = 0;
      g_nPlaySubState = 0;
      PostPlayCommand(kCmdSwitchState, kStateTitle);
      PostPlayCommand(kCmdResumeFailed, 0);
      LogPrintf("Load game data failure...\n");
      HideBusyIndicator();
      return true;
    }
    if (CLevelMgr::IsTrackOneTownOne() && g_TipMgr.m_bTutorial &&
        g_PlayGuiList.FindCtrl(kSkipTutorialCtrlId) == nullptr)
      AddSkipTutorialButton();
    // The saved sub-state's entry action runs again (the intro sign shows again for an intro).
    m_bBlockFilled = true;
    // Reruns the entry action of whatever sub-state m_nSubState holds after the load. Filling the
    // block first lets Term write it to the file.
    SetSub(m_nSubState);
    // Makes sure the resumed level counts as unlocked, flagging the progress for saving.
    if (g_TownMgr.m_nHighestUnlockedLevel < g_nCurrentLevel) {
      g_TownMgr.m_nHighestUnlockedLevel = g_nCurrentLevel;
      g_TownMgr.m_bNewLevelUnlocked = true;
      g_TownMgr.m_bProgressDirty = true;
    }
  }
  // 14.
  g_nLastLevel = GetLastLevelNumber();
  // 15.
  if (g_bResumeSavedGame) {
    // Mirrors the end of SetSub_Reset: the map is redrawn and drawn twice before any pending
    // screen transition runs.
    g_GameMgr.ReloadMapCovers();
    ChooseLevelMusic();
    // The restored town's map and houses replace the title's picture in the background page.
    RedrawDummyMap();
    MarkBarTabsDirty();
    MarkTopBarRedraw();
    g_Wap.DrawFrame();
    g_Wap.DrawFrame();
    if (g_bTransitionPending && StartScreenTransition(kScreenTransitionMs))
      RunScreenTransition();
    ShowArrowCursor();
  } else {
    // Enters the reset directly rather than through SetSub, with the same tracing and cursor
    // handling. A failed reset leaves sub-state 0, so frames still run the managers but no
    // sub-state step applies, and Init still returns true.
    TraceSubState(kPlaySubReset);
    m_nSubState = kPlaySubReset;
    g_nPlaySubState = kPlaySubReset;
    ShowWaitCursor();
    const bool bReset = SetSub_Reset();
    ShowArrowCursor();
    if (!bReset) {
      m_nSubState = 0;
      g_nPlaySubState = 0;
    }
  }
  // 16.
  LogPrintf("CPlayState::Init() - Exit\n");
  return true;
}

// Does nothing unless Init ran. The Reset near the end clears m_bInitialised, so a second call
// returns at once.
void CPlayState::Term() {
  if (!m_bInitialised)
    return;
  // 1.
  LogPrintf("CPlayState::Term() - Enter\n");
  m_bTerminating = true;
  // 2. A failed level stays in memory only, and a block this run never filled is never written.
  if (g_bNextLevelInPlace)
    ShowWaitCursor();
  // A last auto-save tick captures the level in play into memory before the file write below.
  if (m_nSubState == kPlaySubPlaying)
    RunAutoSaveTick();
  LogPrintf("CPlayState::Term() - Auto-saving the game data...\n");
  if (m_bBlockFilled && m_nSubState != kPlaySubFailed)
    SaveGameDataToFile();
  // 3.
  const bool bSceneUp = g_Wap.IsValid();
  if (bSceneUp) {
    FadeOutGoalsCompletedSound(0);
    StopMusic(3000);
  }
  // 4.
  if (g_CheatMgr.m_bCheated)
    g_bRunCheatsUsed = true;
  // 5.
  if (g_Wap.IsValid() && g_Wap.m_pImageMgr != nullptr)
    g_Wap.m_pImageMgr->UnloadImageSetsByPrefix("GAME_CANDY");
  // 6.
  ClearMap();
  ResetBar();
  g_LevelTimer.Clear();
  RemoveTopBarSprites();
  ClearTopBarState();
  g_EventMgr.Clear();
  g_GoalMgr.Reset();
  CloseTalkTestMenu();
  ClearTalks();
  KillSpritesOfKind(kSignSpriteKind, true);
  DestroySign();
  g_Player.Reset();
  g_Person.Reset();
  g_Worker.Reset();
  KillSpritesOfKind(kRadiusSpriteKind, true);
  g_RadiusMgr.Clear();
  g_ActionMgr.Clear();
  ResetCandyMgr();
  ResetGnome();
  // 7.
  if (!g_bNextLevelInPlace) {
    g_CheatMgr.Reset(g_hWnd);
    KillSpritesOfKind(kTipArrowSpriteKind, true);
    ResetTips();
  }
  // 8.
  g_AmbientMgr.m_nCityNumber = -1;
  CBaseState::Term();
  StoreCurrentUserAndSaveUsers();
  g_PlayGuiList.Reset();
  g_bResumeSavedGame = false;
  g_GameMgr.FreeMapCovers();
  // 9.
  if (bSceneUp) {
    if (g_Wap.m_pFixedMgr != nullptr)
      g_Wap.m_pFixedMgr->RemoveAll();
    if (g_Wap.m_pDynamicMgr != nullptr)
      g_Wap.m_pDynamicMgr->Clear();
    // The level's pictures go with it; the next screen decodes again what it shows of them.
    g_Wap.ReleasePicturesIdleSince(std::numeric_limits<int64_t>::max());
  }
  // 10.
  Reset();
  // Reset does not touch the globals, so they are cleared here. The start level goes back to 1.
  g_pPlayState = nullptr;
  g_nPlaySubState = 0;
  g_nStartLevel = 1;
  LogPrintf("CPlayState::Term() - Exit\n");
}

// Records in the settings file that play is running and on which track, but only when entering
// from the title.
bool CPlayState::Enter(int32_t nPrevType) {
  if (nPrevType == kStateTitle) {
    char szTrack[16];
    std::snprintf(szTrack, sizeof(szTrack), "%i", g_Track);
    plat::IniWriteString("Misc", "InPlayState", "1", g_sIniFile);
    plat::IniWriteString("Misc", "InPlayStateTrack", szTrack, g_sIniFile);
  }
  return true;
}

// Only the title clears the in-play flag, so leaving for another state keeps it set.
bool CPlayState::Exit(int32_t nNextType) {
  if (nNextType == kStateTitle || nNextType == kStateProgress)
    ShowBusyIndicator(this);
  if (nNextType == kStateTitle)
    plat::IniWriteString("Misc", "InPlayState", "0", g_sIniFile);
  return true;
}

// These per-frame input flags are cleared at the end of every Update, so each one lasts a single
// frame.
void CPlayState::ClearFrameInput() {
  m_bLeftDownThisFrame = false;
  m_bMapLeftClick = false;
  m_bRightClick = false;
  m_bKeyPress = false;
  m_bGuiClick = false;
  g_bPlayClicked = false;
}

// The order is fixed: clocks, playing-only values, managers, GUI, drawing, auto-save, end checks,
// then the pending sub-state switch. A frame before Init only clears its input.
bool CPlayState::Update() {
  ++m_nUpdateCalls;
  // 1.
  g_nPlaySubState = m_nSubState;
  if (!m_bInitialised) {
    ClearFrameInput();
    return true;
  }
  // A negative frame delta counts as 0, so no clock runs backwards.
  const uint32_t nFrame = static_cast<uint32_t>(std::max(g_FrameDelta, 0));
  // 2.
  if (g_bCheatMode)
    DrawDeveloperLine();
  // 3.
  g_nPlayTimeTotal += nFrame;
  m_nTimeInSub += nFrame;
  // The level clocks run only while playing and before the level is done. Remaining time stops at
  // 0: with 30 ms left and a 50 ms frame it becomes 0, not a wrapped value. It never counts down
  // in the tutorial town.
  if (m_nSubState == kPlaySubPlaying && !g_bLevelDone) {
    g_nLevelCompletionMs += nFrame;
    g_nLevelElapsedMs += nFrame;
    if (!CLevelMgr::IsTrackOneTownOne())
      g_nLevelRemainingMs = g_nLevelRemainingMs > nFrame ? g_nLevelRemainingMs - nFrame : 0;
  }
  // 4.
  if (m_nSubState == kPlaySubPlaying) {
    g_nAppeal = UpdatePlotAppeal();
    g_nPowerUse = ComputePowerUse();
    g_bFastWorkers = AnyPlotHasFastWorkers() || IsPartnershipOwned(kFastWorkerService);
  }
  // 5.
  UpdateManagers();
  // 6.
  g_PlayGuiList.Update();
  DrawFrame(1);
  // 7.
  m_bLoading = false;
  // When the tick expires, it reloads with the full interval and does not carry over the excess.
  // The tutorial tips use their own interval. The save itself runs only while playing.
  if (m_nAutoSaveTickMs <= nFrame) {
    const bool bTutorialTips = CLevelMgr::IsTrackOneTownOne() && g_TipMgr.m_bTutorial;
    m_nAutoSaveTickMs = bTutorialTips ? kAutoSaveTutorialTickMs : kAutoSaveTickMs;
    if (m_nSubState == kPlaySubPlaying)
      RunAutoSaveTick();
  } else {
    m_nAutoSaveTickMs -= nFrame;
  }
  // 8.
  if (IsPeriodicFileSaveOn())
    g_nAutoSaveCountdownMs = g_nAutoSaveCountdownMs > nFrame ? g_nAutoSaveCountdownMs - nFrame : 0;
  // 9.
  RunEndChecks();
  // 10.
  if (m_nPendingEnd != 0 && g_GameTime >= m_nPendingEndDue) {
    // The switch is posted as a command, not applied here, so it happens when the queue delivers
    // it. The slot is cleared so it is posted only once.
    PostPlayCommand(kCmdPlaySetSub, m_nPendingEnd);
    m_nPendingEnd = 0;
    m_nPendingEndDue = 0;
  }
  // 11.
  ClearFrameInput();
  return true;
}

void CPlayState::UpdateManagers() {
  for (const ManagerStep& step : kManagerSteps) {
    if (m_bTraceUpdates)
      LogPrintf("%s", step.pszTrace);
    step.pfnUpdate();
  }
}

void CPlayState::DrawDeveloperLine() {
  char szLine[256];
  // Left shift shows the level clocks, the cursor and the power use. Right shift shows the sizes.
  // With neither held, nothing is drawn.
  if (IsKeyHeld(plat::VK_LSHIFT)) {
    char szTime[32];
    char szRemaining[32];
    FormatTimeMs(szTime, g_nLevelCompletionMs);
    FormatTimeMs(szRemaining, g_nLevelRemainingMs);
    std::snprintf(szLine, sizeof(szLine), "  Time = %s, Remaining = %s, Percentage = %i%%, Cursor = %i,%i, Power = %i",
                  szTime, szRemaining, static_cast<int>(GetLevelTimeLeftPercent()), g_MouseX, g_MouseY, g_nPowerUse);
  } else if (IsKeyHeld(plat::VK_RSHIFT)) {
    // The view rectangle is inclusive, hence the +1: left 0 and right 1023 give a width of 1024.
    std::snprintf(szLine, sizeof(szLine), "  Resolutions: Display=%ix%i, Game=%ix%i, Cursor = %i,%i",
                  g_GameViewRect.nRight - g_GameViewRect.nLeft + 1, g_GameViewRect.nBottom - g_GameViewRect.nTop + 1,
                  kGameScreenWidth, kGameScreenHeight, g_MouseX, g_MouseY);
  } else {
    return;
  }
  DrawFpsText(szLine);
}

void CPlayState::RunAutoSaveTick() {
  // No save is taken while star bursts, tip arrows or the busy kinds are about, while a sign is
  // shown or exists, or in the tutorial town.
  if (HasSpriteOfKind(kStarBurstKind) || HasSpriteOfKind(kTipArrowSpriteKind) || g_SignMgr.m_bShown ||
      HasSpriteOfKind(kBusyKindA) || HasSpriteOfKind(kBusyKindB) || g_SignMgr.m_pSign != nullptr ||
      CLevelMgr::IsTrackOneTownOne())
    return;
  if (!SaveGameDataToMemory())
    return;
  m_bBlockFilled = true;
  // The memory copy is taken every tick. The file is written only once the countdown reaches 0
  // while playing, and then the countdown reloads.
  if (IsPeriodicFileSaveOn() && g_nAutoSaveCountdownMs == 0 && m_nSubState == kPlaySubPlaying) {
    SaveGameDataToFile();
    g_nAutoSaveCountdownMs = static_cast<uint32_t>(g_nAutoSaveIntervalSecs) * 1000;
  }
}

void CPlayState::SetPendingEnd(int32_t nSub, uint32_t nDelayMs) {
  // There is a single pending slot, so a later call replaces an earlier one. The due time is
  // measured in game time.
  m_nPendingEnd = nSub;
  m_nPendingEndDue = g_GameTime + nDelayMs;
}

// Most checks require an empty pending slot, so a switch already scheduled is never rescheduled or
// doubled.
void CPlayState::RunEndChecks() {
  // 1. Every required goal met, no damaged or repairing house and no broken or repairing plant of the player's.
  if (m_nSubState == kPlaySubPlaying && m_nPendingEnd == 0 && g_GoalMgr.AreRequiredGoalsMet()) {
    const int32_t nHouses = CountPlotsOfKindInState(1, 2, 1) + CountPlotsOfKindInState(1, 1, 1);
    // When any house counts, nPlants is set to 1 so the test below fails without counting plants.
    const int32_t nPlants = nHouses == 0 ? CountPlotsOfKindInState(5, 28, 1) + CountPlotsOfKindInState(5, 27, 1) : 1;
    if (nHouses == 0 && nPlants == 0) {
      if (!g_Person.IsTalking() && !g_Worker.IsTalking()) {
        SetPendingEnd(kPlaySubGoalsMet, kWinDelayMs);
      } else {
        uint32_t nDelay = kWinTalkMinMs;
        // The worker's talk is cut at once. The mayor's is limited, and the delay waits for what
        // is left of it.
        if (g_Worker.IsTalking())
          g_Worker.CutTalkShort();
        if (g_Person.IsTalking()) {
          LimitMayorTalk(kMayorTalkLimitMs);
          if (g_Person.m_nTalkEnd > g_GameTime)
            nDelay = std::clamp(g_Person.m_nTalkEnd - g_GameTime + kWinTalkPadMs, kWinTalkMinMs, kWinTalkMaxMs);
          else
            nDelay = kWinTalkPastMs;
        }
        SetPendingEnd(kPlaySubGoalsMet, nDelay);
      }
      // Stops the level clocks in Update and stops this check from firing again.
      g_bLevelDone = true;
      PostPlayCommand(kCmdBarMenuSwitch, 1);
      LockBarAndPlots();
    }
  }
  // 2. Out of time, only in track 1.
  if (m_nSubState == kPlaySubPlaying && m_nPendingEnd == 0 && g_Track == 1 && !m_bOutOfTimeReported &&
      g_nLevelRemainingMs == 0) {
    // While anyone talks, their talk is cut and the time-out waits for a later frame.
    if (g_Person.IsTalking() || g_Worker.IsTalking()) {
      g_Person.CutTalkShort();
      g_Worker.CutTalkShort();
    } else {
      m_nTimeAtTimeOut = m_nTimeInSub;
      SetSub(kPlaySubOutOfTime);
    }
  }
  // 3.
  if (m_nSubState == kPlaySubOutOfTime && m_nTimeInSub > kOutOfTimeDelayMs) {
    m_bOutOfTimeReported = true;
    PlayLevelFailSound();
    PostPlayCommand(kCmdOutOfTimeDialog, 0);
    SetSub(kPlaySubOutOfTimeDialog);
    if (g_Person.IsTalking())
      g_Person.CutTalkShort();
  }
  // 4. The celebration ends once no job runs.
  if (m_nSubState == kPlaySubGoalsMet && m_nPendingEnd == 0 && CountPlotsWithActiveJob() == 0) {
    const uint32_t nDelay = m_nTimeInSub > kCelebrationOverMs ? kCelebrationLateMs : kCelebrationMs - m_nTimeInSub;
    const bool bWorldGoal = g_Track == 1 && !CLevelMgr::IsTrackOneTownOne();
    SetPendingEnd(bWorldGoal ? kPlaySubWorldGoal : kPlaySubPassed, nDelay);
  }
  // 5.
  if (m_nSubState == kPlaySubNextLevel && !(g_Wap.IsValid() && g_Wap.m_pDynamicMgr != nullptr &&
                                            g_Wap.m_pDynamicMgr->FindSpriteById(kSignConfettiSpriteId)))
    PostPlayCommand(kCmdPlaySetSub, kPlaySubReset);
  // 6.
  if (m_nSubState == kPlaySubWorldGoal && m_nPendingEnd == 0)
    SetPendingEnd(kPlaySubPassed, kWorldGoalStepMs);
}

// Every entry is traced and restarts the time in the sub-state. An unknown value or a failed entry
// step leaves sub-state 0 and returns false.
bool CPlayState::SetSub(int32_t n) {
  TraceSubState(n);
  m_nSubState = n;
  g_nPlaySubState = n;
  m_nTimeInSub = 0;
  bool bOk = true;
  switch (n) {
    case kPlaySubIdle:
    case kPlaySubOutOfTime:
    case kPlaySubOutOfTimeDialog:
      break;
    case kPlaySubReset:
      ShowWaitCursor();
      bOk = SetSub_Reset();
      ShowArrowCursor();
      break;
    case kPlaySubPlaying:
      SetSub_Playing();
      break;
    case kPlaySubGoalsMet:
      SetSub_GoalsMet();
      break;
    case kPlaySubWorldGoal:
      // This step may call SetSub(kPlaySubPassed) itself, so the state after it returns can
      // already be passed.
      bOk = SetSub_WorldGoal();
      break;
    case kPlaySubPassed:
      SetSub_Passed();
      break;
    case kPlaySubFailed:
      SetSub_Failed();
      break;
    case kPlaySubIntro:
      SetSub_Intro();
      break;
    case kPlaySubJumpstart:
      SetSub_Jumpstart();
      break;
    case kPlaySubBeginPlay:
      // Begin-play never stays the current state: it clears the retry flag and enters playing at
      // once.
      m_bRetry = false;
      return SetSub(kPlaySubPlaying);
    case kPlaySubNextLevel:
      SetSub_NextLevel();
      break;
    default:
      bOk = false;
      break;
  }
  if (!bOk) {
    m_nSubState = 0;
    g_nPlaySubState = 0;
  }
  return bOk;
}

// Rebuilds the sprites, signs, goal display, map covers, candies and play buttons for the new
// screen mode.
bool CPlayState::OnScreenModeChanged() {
  RefreshPersonSprites();
  RefreshChapterSign();
  g_GoalMgr.RebuildMiniDisplay();
  g_GameMgr.ReloadMapCovers();
  RestartCandies();
  CreatePlayButtons();
  return true;
}

// Posts WM_COMMAND with the id as its first parameter. It returns false when no window system or
// window exists, or when the post fails.
bool PostPlayCommand(int32_t nId, intptr_t lParam) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr && g_hWnd != 0 &&
         pSystem->PostMessage(g_hWnd, plat::WM_COMMAND, static_cast<uint32_t>(nId), lParam);
}

// Reads 0 when no play state is alive, whatever the global last held.
int32_t GetPlaySubState() {
  return g_pPlayState != nullptr ? g_nPlaySubState : 0;
}

bool IsPlayLeftDownThisFrame() {
  return g_pPlayState != nullptr && g_pPlayState->m_bLeftDownThisFrame;
}
