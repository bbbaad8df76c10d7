// A level's start and end: the reset that builds everything a level needs, the intro, jump-start and play
// steps, and the celebration, world goal, passed, failed and next-level steps with the stars, best times,
// town progress, rewards, reports and signs they produce.
#include "game/play/PlayState.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivAppHelpers.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "game/base/AmbientMgr.h"
#include "game/base/BestTimesMgr.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameStats.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignEffects.h"
#include "game/interface/SignMgr.h"
#include "game/interface/TopBar.h"
#include "game/play/ActionMgr.h"
#include "game/play/CheatMgr.h"
#include "game/play/GameMgr.h"
#include "game/play/GameMgrBase.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelGoals.h"
#include "game/play/PlayAnalytics.h"
#include "game/play/SaveGame.h"
#include "game/screens/BaseState.h"
#include "game/screens/StoreCredits.h"
#include "game/screens/TipMgr.h"
#include "game/world/CandyMgr.h"
#include "game/world/EventMgr.h"
#include "game/world/FriendMgr.h"
#include "game/world/GnomeMgr.h"
#include "game/world/HouseImages.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/RadiusMgr.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"
#include "game/world/Weather.h"
#include "online/KivNetDataCollector.h"
#include "online/LeanplumMgr.h"

namespace {

constexpr int32_t kMaxMoney = 99999999;
constexpr int32_t kMaxWorkers = 99;
constexpr int32_t kMaxMaterials = 999999;
constexpr uint32_t kGoalsSoundFadeMs = 6000;
constexpr uint32_t kMusicFadeMs = 5000;
constexpr uint32_t kGoalsCompletedDelayMs = 5000;
constexpr uint32_t kBestTimeDisplayDelayMs = 2000;
constexpr uint32_t kJumpstartStepMs = 1300;
constexpr uint32_t kNoJumpstartStepMs = 500;
constexpr uint32_t kAlertWorldGoalStepMs = 2500;
constexpr uint32_t kSignDelayMs = 500;
constexpr uint32_t kScreenTransitionMs = 750;
constexpr int32_t kAlertDepth = 2500;
constexpr int32_t kMaxInvitedFriends = 20;
constexpr int32_t kLastPersonId = 17;
constexpr int32_t kFirstBestTimeTrack = 2;
constexpr int32_t kLastBestTimeTrack = 5;
// The level result values of the user's track-1 progress.
constexpr int32_t kLevelResultStarted = 1;
constexpr int32_t kLevelResultPassed = 2;
// Sprite kinds the level start and end clear.
constexpr int32_t kStarBurstKind = 2106;
constexpr int32_t kLevelSpriteKindA = 5306;
constexpr int32_t kLevelSpriteKindB = 5307;
constexpr int32_t kSnowKind = 6701;
constexpr int32_t kRainKind = 6702;
// Commands the intro posts.
constexpr int32_t kCmdIntroInvite = 43304;
constexpr int32_t kCmdIntroConnect = 43305;

void AddWorkersCapped(int32_t nAmount) {
  const int32_t nAdd = std::clamp(nAmount, 0, std::max(kMaxWorkers - g_Player.m_nWorkers, 0));
  g_Player.m_nWorkers += nAdd;
  if (nAdd > 0)
    CountStat(kStatWorkersEarned, nAdd);
}

void AddLevelResources(int32_t nMoney, int32_t nWorkers, int32_t nMaterials) {
  AddMoneyCapped(std::min(nMoney, kMaxMoney));
  AddWorkersCapped(nWorkers);
  AddMaterials(std::min(nMaterials, kMaxMaterials));
}

// The goals-completed banner ends. The banner is the passed sign's confetti (one flag and one sprite id, both
// the signs'): its flag cleared, so the falling notes fade out, or its sprites gone at once, and its sound faded
// out. The next level waits for the last note to go.
void TakeDownGoalsBanner(bool bKillSprites) {
  if (!g_SignMgr.m_bConfettiOn)
    return;
  g_SignMgr.m_bConfettiOn = false;
  if (bKillSprites)
    KillSpritesOfKind(kSignConfettiSpriteId, true);
  FadeOutGoalsCompletedSound(kGoalsSoundFadeMs);
}

// Draws the settled scene twice and runs the pending screen transition.
void SettleLevelScene() {
  if (!g_Wap.IsValid())
    return;
  g_Wap.DrawFrame();
  g_Wap.DrawFrame();
  if (g_bTransitionPending && StartScreenTransition(kScreenTransitionMs))
    RunScreenTransition();
}

CTownLevel* CurrentTownLevel() {
  return g_TownMgr.FindLevel(g_nCurrentLevel);
}

}  // namespace

void LoadLevelGoalSignImages() {
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  CKivRezDir* pDir = pRoot != nullptr ? pRoot->FindDir("GAME_IMAGES_SIGNS_GOALS") : nullptr;
  if (pDir != nullptr && g_Wap.IsValid() && g_Wap.m_pImageMgr != nullptr)
    g_Wap.m_pImageMgr->AddImageSetsFromRezDir(pDir, "GAME_SIGNS_GOALS", "_");
}

void CPlayState::ChooseLevelMusic() {
  PlayLevelMusic();
}

void CPlayState::StartCityAmbient() {
  PlayCityAmbient();
}

void CPlayState::StopLevelSounds() {
  StopJobSounds();
  StopBarLoopSounds();
  DeselectPlot();
}

bool CPlayState::SetSub_Reset() {
  // 1.
  LogPrintf("CPlayState::SetSub_Reset() - ENTER (Level = %i, Track = %i)\n", g_nCurrentLevel, g_Track);
  m_nPictureMark = NextPictureTime();
  // 2.
  TakeDownGoalsBanner(true);
  // 3. A missing or damaged level file leaves the defaults.
  LoadLevelInfo(g_nCurrentLevel);
  // The record's own town: its GetTown answers the play state's, which is what is set here.
  if (g_LevelMgr.m_nTown > 0)
    g_nCurrentTown = g_LevelMgr.m_nTown;
  // 4.
  g_nAppeal = 0;
  g_nPowerUse = 0;
  g_LevelAnalytics = LevelAnalyticsCounters{};
  m_bOutOfTimeReported = false;
  g_bDevReloadLayout = false;
  g_bLevelDone = false;
  g_bFastWorkers = false;
  m_bUseJumpstart = false;
  g_bWorldGoalCompleted = false;
  // 5.
  if (g_LevelMgr.m_nMapRain == 0) {
    KillSpritesOfKind(kRainKind, true);
    StopRain();
  }
  // 6.
  ShowBusyIndicator(this);
  LoadTownCandies(g_nCurrentLevel, g_nCurrentTown);
  UpdateCandies();
  SetupGnomeForLevel();
  ChooseLevelMusic();
  RecordLevelResult(kLevelResultStarted);
  // 7.
  g_nLevelRemainingMs = static_cast<uint32_t>(std::max(g_LevelMgr.m_nLevelTimeSecs1Star, 0)) * 1000;
  g_nLevelCompletionMs = 0;
  g_nLevelBestTimeBeforePass = -1;
  g_nLevelElapsedMs = 0;
  // 8.
  if (CKivGuiCtrl* pSkip = g_PlayGuiList.FindCtrl(kSkipTutorialCtrlId))
    g_PlayGuiList.RemoveCtrl(pSkip);
  if (CLevelMgr::IsTrackOneTownOne() && g_PlayGuiList.FindCtrl(kSkipTutorialBlockCtrlId) == nullptr)
    AddSkipTutorialButton();
  g_PlayGuiList.Update();
  // 9.
  g_nAutoSaveCountdownMs = static_cast<uint32_t>(std::max(g_nAutoSaveIntervalSecs, 0)) * 1000;
  g_nLevelResetMark = 1;
  g_nLevelStartTime = g_GameTime;
  ClearFrameInput();
  ClearStats(&g_LevelStats);
  // 10.
  KillSpritesOfKind(kStarBurstKind, true);
  KillSpritesOfKind(kTipArrowKind, true);
  KillSpritesOfKind(kLevelSpriteKindA, true);
  KillSpritesOfKind(kLevelSpriteKindB, true);
  ClearHoverImageCache();
  // 11.
  if (!SetupMapForLevel(g_nCurrentLevel, g_LevelMgr.GetMapID())) {
    HideBusyIndicator();
    return false;
  }
  // 12.
  StartCityAmbient();
  LoadTalks(g_nCurrentLevel, g_Track);
  g_GameMgr.ReloadMapCovers();
  g_EventMgr.Reset();
  // 13.
  g_TipMgr.m_bTutorial = false;
  std::fill(std::begin(g_TipMgr.m_B), std::end(g_TipMgr.m_B), 0);
  g_TipMgr.m_nTipMode = g_nCurrentLevel;
  if (CLevelMgr::IsTrackOneTownOne())
    g_TipMgr.m_bTutorial = true;
  // 14.
  g_Player.Reset();
  AddLevelResources(g_LevelMgr.m_nPlayerStartMoney, g_LevelMgr.m_nPlayerStartWorkers,
                    g_LevelMgr.m_nPlayerStartMaterials);
  // 15.
  g_Person.Reset();
  if (g_LevelMgr.m_nPersonID >= 1 && g_LevelMgr.m_nPersonID <= kLastPersonId)
    SetupLevelPerson(g_LevelMgr.m_nPersonID, CLevelMgr::IsTrackOneTownOne());
  g_Worker.Reset();
  SetupLevelWorker();
  // 16. Outside the tutorial town the last goal is the optional world goal.
  StartLevelGoals();
  // 17.
  g_nAppeal = UpdatePlotAppeal();
  g_nPowerUse = ComputePowerUse();
  // 18.
  if (strcasecmp(g_LevelMgr.GetMapTheme(), "Snow") != 0)
    KillSpritesOfKind(kSnowKind, true);
  else if (!HasSpriteOfKind(kSnowKind))
    SpawnSnowFlakes();
  // The rain starts its ambience and drops itself, and only while none fall.
  if (g_LevelMgr.m_nMapRain != 0)
    StartRain();
  // 19.
  LoadLevelGoalSignImages();
  // 20.
  InitBar(g_Bar.m_nMode);
  SwitchBarMenu(&g_Bar.m_Holder, CLevelMgr::IsTrackOneTownOne() ? 0 : 1);
  InitTopBar();
  UpdateTopBar();
  g_RadiusMgr.Init();
  // 21. The town's map goes into the background page here: until then it still holds the picture of the
  // screen before (the map or the title), and the plots' houses are hidden.
  HideBusyIndicator();
  RedrawDummyMap();
  MarkBarTabsDirty();
  MarkTopBarRedraw();
  SettleLevelScene();
  ShowArrowCursor();
  // 22.
  return SetSub(kPlaySubIntro);
}

void CPlayState::SetSub_Intro() {
  // 1.
  if (SaveGameDataToMemory()) {
    m_bBlockFilled = true;
    SaveGameDataToFile();
  }
  // 2.
  if (IsSocialEnabled() && !CLevelMgr::IsTrackOneTownOne() && !m_bRetry && !g_FeatureMgr.m_bDevSkipInviteDialog) {
    if (g_FeatureMgr.m_bDevForceInviteDialog) {
      std::vector<CFriend*> picked;
      if (g_FriendMgr.PickFriends(kMaxInvitedFriends, picked) > 0)
        PostPlayCommand(kCmdIntroInvite, 0);
    } else if (g_CurrentUser.DontShowInviteConnectDialog == 0) {
      PostPlayCommand(kCmdIntroConnect, 0);
    }
  }
  // 3. The sign's play button brings the jump-start step.
  ShowSign(kSignIntro, 0);
}

void CPlayState::SetSub_Jumpstart() {
  // 1. The tips release the bar and the plots again; without their rules nothing would, so the tutorial's level
  // is then played with both open.
  if (CLevelMgr::IsTrackOneTownOne() && HasTipRules()) {
    LockBarTabs();
    LockAllPlots();
  }
  // 2.
  const bool bPending = m_bUseJumpstart || g_LevelAnalytics.bJumpstartPending;
  g_LevelAnalytics.bJumpstartPending = bPending;
  if (bPending && g_CurrentUser.Jumpstarts > 0) {
    if (!CreateAlertSprite("AlertJumpstartLogic", kAlertDepth))
      ApplyJumpstart();
    g_LevelAnalytics.bJumpstartUsed = true;
  }
  // 3.
  SetPendingEnd(kPlaySubBeginPlay, bPending ? kJumpstartStepMs : kNoJumpstartStepMs);
}

void CPlayState::ApplyJumpstart() {
  int32_t nMoney = 0;
  int32_t nWorkers = 0;
  int32_t nMaterials = 0;
  ComputeJumpstart(&nMoney, &nWorkers, &nMaterials);
  AddLevelResources(nMoney, nWorkers, nMaterials);
  g_CurrentUser.Jumpstarts = std::max(g_CurrentUser.Jumpstarts - 1, 0);
  CountStat(kStatJumpstartsUsed, 1);
  g_CurrentUser.UserBlockDirty = 1;
  SpawnResourceSplash(kSplashMoneyX, 0);
  SpawnResourceSplash(kSplashWorkersX, 1);
  SpawnResourceSplash(kSplashMaterialsX, 2);
  TrackJumpstartUsed();
}

void CPlayState::SetSub_Playing() {
  if (CTownLevel* pLevel = CurrentTownLevel())
    ++pLevel->m_nPlayCount;
  g_TownMgr.UnlockLevel(g_nCurrentLevel);
  g_TownMgr.m_bNewLevelUnlocked = false;
  g_TownMgr.m_bProgressDirty = true;
  TrackLevelStarted();
  g_LevelAnalytics.bJumpstartPending = false;
  m_bUseJumpstart = false;
  ReleaseEarlierPictures();
}

int64_t CPlayState::NextPictureTime() {
  return g_Wap.GetPictureTime() + 1;
}

void CPlayState::ReleaseEarlierPictures() {
  // The title, the map and the levels before this one leave their pictures loaded; what this level has not drawn
  // since its reset goes now, and comes back from the archive if the level shows it later.
  if (m_nPictureMark < 0 || !g_Wap.IsValid())
    return;
  const int64_t nBytes = g_Wap.ReleasePicturesIdleSince(m_nPictureMark);
  m_nPictureMark = -1;
  if (nBytes > 0)
    LogPrintf("CPlayState: let go of %lld KB of pictures the level has not shown\n",
              static_cast<long long>(nBytes / 1024));
}

void CPlayState::SetSub_GoalsMet() {
  SwitchBarMenu(&g_Bar.m_Holder, 1);
  g_ActionMgr.AddTimedCommand(kTimedGoalsCompleted, 0, 0, 0, kGoalsCompletedDelayMs);
  SpawnSignStarBursts();
  g_ActionMgr.AddTimedCommand(kTimedHideReplayButton, 0, 0, 0, 0);
  g_TownMgr.m_bProgressDirty = true;
}

bool CPlayState::SetSub_WorldGoal() {
  SwitchBarMenu(&g_Bar.m_Holder, 1);
  RecordLevelResult(kLevelResultPassed);
  const CTownLevel* pLevel = CurrentTownLevel();
  if (pLevel != nullptr && !pLevel->m_bWorldGoalTaken && g_GoalMgr.AreOptionalGoalsMet()) {
    if (CreateAlertSprite("AlertWorldGoalLogic", kAlertDepth)) {
      SetPendingEnd(kPlaySubPassed, kAlertWorldGoalStepMs);
      return true;
    }
    AwardWorldGoal();
  }
  return SetSub(kPlaySubPassed);
}

void CPlayState::AwardWorldGoal() {
  CTownLevel* pLevel = CurrentTownLevel();
  if (pLevel != nullptr)
    pLevel->m_bWorldGoalTaken = true;
  const int32_t nPoints = g_FeatureMgr.m_nWorldPointsWorldGoal;
  AddWorldPoints(nPoints);
  g_TownMgr.m_bProgressDirty = true;
  g_bWorldGoalCompleted = true;
  g_LevelAnalytics.nWorldPointsEarned += nPoints;
  SpawnWorldPointParticles(kWorldGoalParticles);
  TrackWorldGoalCompleted();
}

void CPlayState::SetSub_Passed() {
  // 1-3.
  g_FriendMgr.MarkChosenAsked();
  if (SaveGameDataToMemory()) {
    m_bBlockFilled = true;
    SaveGameDataToFile();
  }
  RecordLevelResult(kLevelResultPassed);
  CTownLevel* pLevel = CurrentTownLevel();
  // 4. Stars are never lowered.
  const int32_t nStars = g_LevelTimer.GetStars();
  if (pLevel != nullptr && nStars > pLevel->m_nStars) {
    pLevel->m_nStars = std::min(nStars, 3);
    g_TownMgr.m_bProgressDirty = true;
  }
  // 5.
  if (g_TownMgr.m_nHighestUnlockedLevel < g_nCurrentLevel + 1) {
    g_TownMgr.m_nHighestUnlockedLevel = g_nCurrentLevel + 1;
    g_TownMgr.m_bNewLevelUnlocked = true;
    g_TownMgr.m_bProgressDirty = true;
  }
  // 6. Paid once per town level: the flag is tested again here.
  if (pLevel != nullptr && !pLevel->m_bWorldGoalTaken && g_GoalMgr.AreOptionalGoalsMet()) {
    const int32_t nPoints = g_FeatureMgr.m_nWorldPointsWorldGoal;
    AddWorldPoints(nPoints);
    g_LevelAnalytics.nWorldPointsEarned += nPoints;
    pLevel->m_bWorldGoalTaken = true;
    g_bWorldGoalCompleted = true;
  }
  // 7. The completion clock: a bought time refill does not improve a record.
  const int32_t nSeconds = static_cast<int32_t>(g_nLevelCompletionMs / 1000);
  g_nLevelBestTimeBeforePass = pLevel != nullptr ? pLevel->m_nBestTime : -1;
  if (pLevel != nullptr && (pLevel->m_nBestTime == 0 || nSeconds < pLevel->m_nBestTime)) {
    pLevel->m_nBestTime = nSeconds;
    g_TownMgr.m_bProgressDirty = true;
  }
  // 8.
  ReportLevelEnd(true);
  // 9.
  StopLevelSounds();
  // 10.
  if (g_Track >= kFirstBestTimeTrack && g_Track <= kLastBestTimeTrack && g_nCurrentLevel >= 0 &&
      g_nCurrentLevel < kBestTimesLevels) {
    int32_t& nStored = g_BestTimesMgr.m_aTables[g_Track].m_anTimes[g_nCurrentLevel];
    const bool bHadTime = nStored < kNoBestTime;
    const bool bBeaten = nSeconds < nStored;
    if (bBeaten) {
      nStored = nSeconds;
      g_BestTimesMgr.WriteTime(g_Track, g_nCurrentLevel);
    }
    // Only an older time beaten shows the best-time display, not the first one.
    if (bHadTime && bBeaten)
      g_ActionMgr.AddTimedCommand(kTimedShowBestTime, 0, 0, 0, kBestTimeDisplayDelayMs);
  }
  // 11.
  ShowSign(kSignPass, kSignDelayMs);
  SpawnSignConfetti();
  TrackLevelPassed();
}

void CPlayState::SetSub_Failed() {
  // 1. Memory only: the file keeps the last save before the failure.
  if (SaveGameDataToMemory())
    m_bBlockFilled = true;
  // 2-3.
  ReportLevelEnd(false);
  StopLevelSounds();
  // 4.
  SwitchBarMenu(&g_Bar.m_Holder, 1);
  ShowSign(kSignFail, kSignDelayMs);
  g_ActionMgr.AddTimedCommand(kTimedHideReplayButton, 0, 0, 0, 0);
  g_TownMgr.m_bProgressDirty = true;
  TrackLevelFailed();
}

void CPlayState::SetSub_NextLevel() {
  StartCityAmbient();
  StopRain();
  TakeDownGoalsBanner(false);
  FadeMusicVolume(100, kMusicFadeMs);
  ShowBusyIndicator(this);
}

void CPlayState::ReportLevelEnd(bool bPassed) {
  const char* pszSwitch = bPassed ? "Internal/Collector/SendLevelPass" : "Internal/Collector/SendLevelFail";
  if (!g_bDataCollection || g_CheatMgr.m_bCheated || g_bCheatMode || !g_LeanplumMgr.GetVarBool(pszSwitch))
    return;
  CKivNetDataCollectorDataGroup* pGroup = g_DataCollector.CreateGroup(bPassed ? "Level Pass" : "Level Fail");
  if (pGroup == nullptr)
    return;
  pGroup->AddString("Player", g_CurrentUser.Name);
  pGroup->AddString("GameGUID", g_sGameGuid);
  pGroup->AddInt("NumAppRuns", GetNumAppRuns());
  pGroup->AddInt("Level", g_nCurrentLevel);
  pGroup->AddInt("Track", g_Track);
  pGroup->AddInt64("GameTime", g_GameTime);
  pGroup->AddInt64("AllowedTimeMS", static_cast<uint32_t>(g_LevelMgr.m_nLevelTimeSecs1Star) * 1000u);
  if (bPassed) {
    pGroup->AddInt64("CompletionTimeMS", g_nLevelCompletionMs);
    pGroup->AddInt64("TimeRemainingMS", g_nLevelRemainingMs);
  }
  pGroup->AddInt("NumGamePlays", g_CurrentUser.GamePlays);
  // No step counts level restarts.
  pGroup->AddInt("NumLevelRestarts", 0);
  pGroup->AddBool("JumpstartUsed", g_LevelAnalytics.bJumpstartUsed ? 1 : 0);
  if (bPassed)
    pGroup->AddBool("WorldGoalCompleted", g_bWorldGoalCompleted ? 1 : 0);
  pGroup->AddInt("WorldPointConversions", g_LevelAnalytics.nWorldPointConversions);
  CKivNetDataCollectorDataGroup::Send(pGroup);
  LogPrintf(bPassed ? "DataCollector: LevelPass group sent for level %i\n"
                    : "DataCollector: LevelFail group sent for level %i\n",
            g_nCurrentLevel);
}
