// The play state's commands: the level flow, the dialogs it opens and their results, the cheats typed in as
// words, the buttons it puts on the play screen, the particles it spawns and the walkthrough's printing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivRandom.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/AmbientMgr.h"
#include "game/base/BestTimesMgr.h"
#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/interface/TopBar.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayAnalytics.h"
#include "game/play/PlayState.h"
#include "game/play/SaveGame.h"
#include "game/screens/BaseState.h"
#include "game/screens/DevDialogs.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "game/screens/FriendDialogs.h"
#include "game/screens/MenuDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreCredits.h"
#include "game/screens/TalkTestMenu.h"
#include "game/screens/TipMgr.h"
#include "game/world/GnomeMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"
#include "platform/os/Printer.h"
#include "platform/window/Window.h"

// Set from the param of kPlayCmdPartnership just before the partnership dialog is pushed. Being
// constinit, it holds 0 until the first such command.
constinit int32_t g_nPartnershipDialogType = 0;

namespace {

// Dialog kinds the play state opens.
constexpr int32_t kDialogInGameMenu = 54;
constexpr int32_t kDialogQuit = 60;
constexpr int32_t kDialogOptions = 61;
constexpr int32_t kDialogStoreWorldPoints = 74;
constexpr int32_t kDialogStoreJumpstarts = 75;
constexpr int32_t kDialogStorePartnerships = 76;
constexpr int32_t kDialogPartnership = 77;
constexpr int32_t kDialogInvite = 78;
// Used only in the log line, because the invite dialog opens through PushInviteFriendsDialog
// rather than PushKind.
constexpr int32_t kDialogConnect = 79;
constexpr int32_t kDialogOutOfTime = 80;
constexpr int32_t kDialogOutOfEnergy = 82;
constexpr int32_t kDialogPlayLevel = 84;

// Posted after a life is used to go back to the title.
constexpr int32_t kCmdTitle = 40010;
constexpr int32_t kCmdHelp = 40067;
// Has the same value as kSkipTutorialBlockCtrlId. Reached when the skip-tutorial question is
// answered Yes.
constexpr int32_t kCmdSkipTutorialNow = 43155;
// Posted by kPlayCmdCheckEnergy when the energy covers the level's cost. Its handler then picks
// the play-level dialog's mode.
constexpr int32_t kCmdPlayLevelMode1 = 43321;
constexpr int32_t kCmdRetry = 43328;
// The params the quit question sends with kPlayCmdUseLifeAndLeave. Any other param leaves the
// player in the level and costs nothing.
constexpr int32_t kCmdLivesBackToTitle = 40188;
constexpr int32_t kCmdLivesQuit = 40189;

// The in-game menu's buttons.
constexpr int32_t kMenuButtonOptions = 53102;
// The values kPlayCmdInGameMenuButton carries as its param. Any other value, such as the menu's
// close button, does nothing.
constexpr int32_t kMenuButtonHelp = 53103;
constexpr int32_t kMenuButtonQuitLevel = 53115;
constexpr int32_t kMenuButtonWalkthrough = 53125;

// The results the play state's own dialogs post with 53000.
constexpr int32_t kResultSkipTutorial = 43154;
// These come in pairs: the message dialog opened on the first result posts the second when its OK
// is pressed.
constexpr int32_t kResultPrintError = 43175;
constexpr int32_t kResultPrintErrorClosed = 43176;
constexpr int32_t kResultPrinting = 43177;
constexpr int32_t kResultPrintingClosed = 43178;
constexpr int32_t kResultQuitLevel = 43323;
constexpr int32_t kResultClearBestTime = 53017;

// Cheat amounts. Workers are added only below kMaxWorkers and capped there.
constexpr int32_t kCheatMoney = 100000;
constexpr int32_t kCheatMaterials = 10000;
constexpr int32_t kCheatWorkers = 7;
constexpr int32_t kCheatJumpstarts = 10;
constexpr int32_t kCheatWorldPoints = 1000;
// The time cheat acts only with more than kCheatTimeMinimumMs left and leaves kCheatTimeLeftMs on
// the clock.
constexpr uint32_t kCheatTimeLeftMs = 5000;
constexpr uint32_t kCheatTimeMinimumMs = 10000;
// The partnership cheat sets PurchasedFeatures[1] through [7]; index 0 is left as it was.
constexpr int32_t kPartnershipCount = 7;
// Delay handed to ShowSign for kPlayCmdShowSign5.
constexpr uint32_t kSign5DelayMs = 500;

// The buttons on the play screen.
constexpr int32_t kMenuButtonX = 976;
constexpr int32_t kMenuButtonY = 16;
constexpr int32_t kPlayButtonZ = 2550;
// The mayor stands below the menu button in the top right corner: the button is drawn over him (and his bubble),
// so that his hat never hides it.
constexpr int32_t kMenuButtonOverPersonZ = kPersonBubbleDepth + 1;
constexpr int32_t kSkipTutorialButtonX = 844;
constexpr int32_t kSkipTutorialButtonY = 16;
constexpr int32_t kWindowButtonZ = 2999;
// The window buttons sit relative to g_GameViewRect's top right. Minimize is at nRight-14 and
// close at nRight-3, both at nTop+6.
constexpr int32_t kMinimizeButtonDx = 14;
constexpr int32_t kCloseButtonDx = 3;
constexpr int32_t kWindowButtonDy = 6;
constexpr uint32_t kPlayButtonFlags = 0x20280;
// A disabled skip-tutorial button keeps its place in g_PlayGuiList, so a later call can still find
// and remove it.
constexpr uint32_t kSkipTutorialDisabled = kKivGuiFadeOut;

// The particles.
constexpr int32_t kSplashY = 670;
constexpr int32_t kSplashZ = 2490;
// Splash particle i waits i*60 ms, so the eight particles start at 0, 60, … 420 ms.
constexpr uint32_t kSplashDelayStepMs = 60;
// The sprite id of the top bar's world-point display. The particles are placed around it, and none
// spawn without it.
constexpr int32_t kWorldPointsDisplayId = 29523;
constexpr int32_t kWorldPointParticleZ = 2600;
// World-point particle i waits i*10 ms; a burst of thirty starts over 0 to 290 ms.
constexpr uint32_t kWorldPointDelayStepMs = 10;
constexpr int32_t kParticleFirstFlag = 0x1;

// The walkthrough's texts and where the page draws them.
constexpr int32_t kWalkthroughMargin = 100;

// A failed post is only logged; the message is dropped and not retried.
void PostToMain(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  if (!PostToGameWindow(nMsg, wParam, lParam))
    LogPrintf("CPlayState::OnCommand() - no window to post message %u to\n", nMsg);
}

// The id goes in wParam and the param in lParam, which defaults to 0.
void PostCommand(int32_t nId, intptr_t nParam = 0) {
  PostToMain(plat::WM_COMMAND, static_cast<uintptr_t>(nId), nParam);
}

// Most dialogs open with flag 1; the out-of-time and out-of-energy dialogs pass 0. A dialog that
// fails to open is only logged.
void PushKind(int32_t nKind, int32_t nFlag = 1) {
  if (!PushDialogOfKind(nKind, nFlag, 0))
    LogPrintf("CPlayState::OnCommand() - dialog kind %i did not open\n", nKind);
}

void PushHelp() {
  PushHelpDialog();
}

void PushWalkthrough() {
  PushWalkthroughDialog();
}

// Adds n only while the count is below nBelow, then caps at kMaxWorkers. If kMaxWorkers were 20,
// the cheat would turn 16 workers into min(20, 23) = 20, and 20 workers would stay 20.
void AddWorkers(int32_t n, int32_t nBelow) {
  if (g_Player.m_nWorkers < nBelow)
    g_Player.m_nWorkers = std::min(kMaxWorkers, g_Player.m_nWorkers + n);
}

}  // namespace

// --- The buttons ----------------------------------------------------------------------------------------

namespace {

// Returns null without a valid g_Wap or when allocation fails. On success the button has been
// added to g_PlayGuiList; the callers here ignore the returned pointer.
CKivGuiWapButtonCtrl* AddPlayButton(int32_t nId, int32_t nCommand, int32_t x, int32_t y, int32_t z,
                                    const char* pszSet) {
  if (!g_Wap.IsValid())
    return nullptr;
  // nothrow new makes a failed allocation yield null instead of throwing.
  auto* pButton = new (std::nothrow) CKivGuiWapButtonCtrl;
  if (pButton == nullptr)
    return nullptr;
  // AddCtrl runs only after creation succeeds. When either step fails the button never entered the
  // list, so it is deleted here.
  if (!pButton->CreateWithSetName(nId, x, y, z, nCommand, &g_Wap, pszSet, kPlayButtonFlags) ||
      !g_PlayGuiList.AddCtrl(pButton)) {
    LogPrintf("CPlayState::AddPlayButton() - button %i (%s) could not be made\n", nId, pszSet);
    delete pButton;
    return nullptr;
  }
  return pButton;
}

// An id not in the list is ignored.
void RemovePlayButton(int32_t nId) {
  if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId)) {
    g_PlayGuiList.RemoveCtrl(pCtrl);
  }
}

}  // namespace

// The menu button is made only once. The window buttons are removed and made again on each call,
// so they follow the current g_GameViewRect, e.g. after a switch between full screen and window.
void CPlayState::CreatePlayButtons() {
  if (g_PlayGuiList.FindCtrl(kPlayMenuButtonId) == nullptr)
    AddPlayButton(kPlayMenuButtonId, kPlayMenuButtonId, kMenuButtonX, kMenuButtonY, kMenuButtonOverPersonZ,
                  "PLAY_BUTTONS_MENU");
  // Only on a computer does the play screen get minimize and close buttons.
  if (GetDeviceKind() != kDeviceKindComputer)
    return;
  const KivRect& rc = g_GameViewRect;
  RemovePlayButton(kPlayMinimizeButtonId);
  RemovePlayButton(kPlayCloseButtonId);
  AddPlayButton(kPlayMinimizeButtonId, kPlayCmdMinimize, rc.nRight - kMinimizeButtonDx, rc.nTop + kWindowButtonDy,
                kWindowButtonZ, "PLAY_BUTTONS_MINIMIZE");
  AddPlayButton(kPlayCloseButtonId, kPlayCmdQuit, rc.nRight - kCloseButtonDx, rc.nTop + kWindowButtonDy, kWindowButtonZ,
                "PLAY_BUTTONS_CLOSE");
  ApplyWindowButtonState();
}

void CPlayState::ApplyWindowButtonState() {
  // In a window the frame has its own buttons; those on the play screen serve full screen only.
  const bool bWindowed = !g_Wap.IsValid() || g_Wap.IsWindowed();
  // A button missing from the list is skipped.
  for (int32_t nId : {kPlayMinimizeButtonId, kPlayCloseButtonId}) {
    if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId)) {
      if (bWindowed)
        pCtrl->AddFlags(kKivGuiInert);
      else
        pCtrl->ClearFlags(kKivGuiInert);
    }
  }
}

void CPlayState::AddSkipTutorialButton() {
  // Calling this again while the button exists does nothing.
  if (g_PlayGuiList.FindCtrl(kSkipTutorialCtrlId) == nullptr)
    AddPlayButton(kSkipTutorialCtrlId, kSkipTutorialCtrlId, kSkipTutorialButtonX, kSkipTutorialButtonY, kPlayButtonZ,
                  "PLAY_BUTTONS_SKIPTUTORIAL");
}

void CPlayState::RemoveSkipTutorialButton(bool bRemove) {
  CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(kSkipTutorialCtrlId);
  if (pCtrl == nullptr)
    return;
  // With bRemove false only the fade-out flag is added; the control stays in the list.
  if (bRemove)
    g_PlayGuiList.RemoveCtrl(pCtrl);
  else
    pCtrl->AddFlags(kSkipTutorialDisabled);
}

// --- The particles --------------------------------------------------------------------------------------

std::vector<std::string> g_ResourceSplashCalls;

void SpawnResourceSplash(int32_t x, int32_t nFrame) {
  // The call is recorded before the g_Wap check, so tests see every request even with no g_Wap.
  g_ResourceSplashCalls.push_back("SpawnResourceSplash " + std::to_string(x) + " " + std::to_string(nFrame));
  if (!g_Wap.IsValid())
    return;
  for (int32_t i = 0; i < kSplashParticles; ++i) {
    CSprite* pSprite =
        g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("TabSplashParticleLogic", 0, x, kSplashY, kSplashZ, 0);
    // When a sprite cannot be made, the rest are skipped and those already made stay.
    if (pSprite == nullptr)
      return;
    pSprite->SetImageSetByName("GAME_PARTICLES_RESOURCES", nFrame);
    pSprite->m_pLogic->m_uDelay = kSplashDelayStepMs * static_cast<uint32_t>(i);
  }
}

void SpawnWorldPointParticles(int32_t nCount) {
  if (!g_Wap.IsValid())
    return;
  const CSprite* pDisplay = g_Wap.m_pDynamicMgr->FindSpriteById(kWorldPointsDisplayId);
  if (pDisplay == nullptr)
    return;
  for (int32_t i = 0; i < nCount; ++i) {
    // x is the display's x plus RandomRange(0, 60), less 10. y is 16 plus RandomRange(0, 10).
    const int32_t x = pDisplay->m_nX + RandomRange(0, 60) - 10;
    const int32_t y = 16 + RandomRange(0, 10);
    CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("WorldPointSplashParticleLogic", 0, x, y,
                                                                      kWorldPointParticleZ, 0);
    if (pSprite == nullptr)
      return;
    pSprite->SetImageSetByName("GAME_PARTICLES_WORLDPOINTS", 1);
    pSprite->m_pLogic->m_uDelay = kWorldPointDelayStepMs * static_cast<uint32_t>(i);
    pSprite->m_pLogic->m_nGameValues[0] |= kParticleFirstFlag;
  }
}

// --- The walkthrough ------------------------------------------------------------------------------------

namespace {

// Builds the key from the format, g_Track and g_nCurrentLevel; track 2, level 5 gives
// "KIS_WT_LEVEL_TRACK2_LEVEL5". The key's "val" comes from the string table, a null result becomes
// empty, and the text is cut to nMaxChars characters.
std::string WalkthroughText(const char* pszFormat, size_t nMaxChars) {
  char szKey[128];
  std::snprintf(szKey, sizeof(szKey), pszFormat, g_Track, g_nCurrentLevel);
  const char* pszText = g_StringTableInfo.GetParamStr("text", "ID", szKey, "val", "");
  std::string sText = pszText != nullptr ? pszText : "";
  if (sText.size() > nMaxChars)
    sText.resize(nMaxChars);
  return sText;
}

}  // namespace

// The track name comes first, then the level, goals and steps texts, capped at 127, 255 and 2047
// characters. Each text is preceded by a blank line, so empty texts still leave their separators.
std::string ComposeWalkthroughText() {
  char szTrack[256] = {};
  g_LevelMgr.GetTrackNameText(szTrack, sizeof(szTrack));
  std::string sText = szTrack;
  sText += "\n\n" + WalkthroughText("KIS_WT_LEVEL_TRACK%i_LEVEL%i", 127);
  sText += "\n\n" + WalkthroughText("KIS_WT_GOALS_TRACK%i_LEVEL%i", 255);
  sText += "\n\n" + WalkthroughText("KIS_WT_STEPS_TRACK%i_LEVEL%i", 2047);
  return sText;
}

// Without a default printer it returns false before the text is composed. Otherwise the job is
// closed whatever the print gives, and that result is returned.
bool PrintWalkthrough() {
  plat::PrintJob job;
  if (!plat::OpenDefaultPrinter(&job)) {
    LogPrintf("PrintWalkthrough() - no printer is available\n");
    return false;
  }
  const std::string sText = ComposeWalkthroughText();
  const bool bPrinted =
      plat::PrintTextPage(&job, "Vellacor Walkthrough", sText.c_str(), kWalkthroughMargin, kWalkthroughMargin);
  plat::ClosePrinter(&job);
  return bPrinted;
}

// --- The commands ---------------------------------------------------------------------------------------

bool CPlayState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  // The bar gets first say only while the level runs, and it records the id it handled as its last
  // command.
  if (m_nSubState == kPlaySubPlaying && HandleBarCommand(nId, &g_Bar.m_Holder)) {
    g_Bar.m_Holder.nLastCommand = nId;
    return true;
  }
  if (HandleSignCommand(nId))
    return true;
  if (OnTalkTestMenuCommand(nId))
    return true;
  // Outside the talk test menu this id matches no handler below, so OnCommand returns false for
  // it.
  if (IsTalkTestMenuOpen() && nId == kPlayCmdReloadTalks)
    return ReloadTalksForTest();

  const int32_t nParam = static_cast<int32_t>(lParam);
  // A dialog result arrives as kDialogResultCommand with the result code in the param.
  if (nId == kDialogResultCommand)
    return OnDialogResult(nParam);
  if (OnFlowCommand(nId, nParam) || OnDialogCommand(nId, nParam))
    return true;
  // False when no handler claims the id.
  return OnCheatCommand(nId);
}

bool CPlayState::ReloadTalksForTest() {
  ReloadTalks();
  return true;
}

bool CPlayState::OnFlowCommand(int32_t nId, int32_t nParam) {
  switch (nId) {
    // Both commands carry the target sub-state in their param.
    case kCmdPlaySetSub:
    case kPlayCmdSetSubLater:
      SetSub(nParam);
      return true;
    case kPlayCmdNextLevel:
      // After the campaign's last level there is none to play: the map shows where the player stands.
      if (g_nLastLevel > 0 && g_nCurrentLevel >= g_nLastLevel) {
        PostCommand(kCmdSwitchState, kStateIdProgress);
        return true;
      }
      // The level number is raised before it is unlocked. The developer flag goes straight to the
      // next level without the progress map.
      ++g_nCurrentLevel;
      g_TownMgr.UnlockLevel(g_nCurrentLevel);
      if (g_FeatureMgr.m_bDevSkipProgressMapBetweenLevels)
        SetSub(kPlaySubNextLevel);
      else
        PostCommand(kCmdSwitchState, kStateIdProgress);
      return true;
    case kPlayCmdNextLevelInPlace:
      // The level is advanced and saved into memory before the set-sub is posted, so the switch
      // happens on a later message.
      ++g_nCurrentLevel;
      g_bNextLevelInPlace = true;
      SaveGameDataToMemory();
      PostCommand(kCmdPlaySetSub, kPlaySubNextLevel);
      return true;
    case kPlayCmdOutOfTimeClosed:
      // Zero remaining means no time was bought. With time bought, play resumes only if it is not
      // already running, and the time in sub-state is put back to the value kept when the clock
      // ran out.
      if (g_nLevelRemainingMs == 0) {
        // With no time bought the level ends, unless the game lets it play on without a deadline.
        if (g_bEndLevelWithoutContinue)
          SetSub(kPlaySubFailed);
        else
          PostCommand(kPlayCmdSetSubLater, kPlaySubPlaying);
      } else if (m_nSubState != kPlaySubPlaying) {
        SetSub(kPlaySubPlaying);
        m_nTimeInSub = m_nTimeAtTimeOut;
      }
      return true;
    case kPlayCmdOutOfLivesClosed:
      // With lives left the level resets through a posted command; with none the progress map
      // opens.
      if (g_LivesMgr.m_nLives > 0)
        PostCommand(kPlayCmdSetSubLater, kPlaySubReset);
      else
        PostCommand(kCmdSwitchState, kStateIdProgress);
      return true;
    case kPlayCmdCheckEnergy:
      // Energy below the level's cost sends the player to the map. Otherwise the play-level dialog
      // opens through kCmdPlayLevelMode1.
      if (g_EnergyMgr.GetEnergy() < GetLevelPlayCost())
        PostCommand(kCmdSwitchState, kStateIdProgress);
      else
        PostCommand(kCmdPlayLevelMode1);
      return true;
    case kPlayCmdLevelMode0:
    case kCmdPlayLevelMode1:
      // The replay button of a won level plays it again: only a level not won this time is retried.
      g_nPlayLevelDialogMode = nId == kPlayCmdLevelMode0 || m_nSubState == kPlaySubPassed ? 0 : 1;
      PushKind(kDialogPlayLevel);
      return true;
    case kPlayCmdRestartOrMap:
      // OK retries at once through the kCmdRetry case; any other button goes to the map.
      if (g_LastDialogButton == kDialogButtonOk)
        return OnFlowCommand(kCmdRetry, 0);
      PostCommand(kCmdSwitchState, kStateIdProgress);
      return true;
    case kCmdRetry:
      // The retry flag is set before SetSub, so the reset that follows sees it.
      m_bRetry = true;
      SetSub(kPlaySubReset);
      return true;
    case kCmdSkipTutorialNow:
      SkipOpeningLevels();
      CloseSign();
      // Here the button is removed outright rather than faded.
      RemoveSkipTutorialButton(true);
      DeleteSaveFile();
      MarkTipsDone();
      PostCommand(kCmdSwitchState, kStateIdProgress);
      return true;
    case kPlayCmdUseLifeAndLeave:
      // Only leaving costs a life: the quit question's Cancel (or a question that never opened) stays.
      if (nParam != kCmdLivesBackToTitle && nParam != kCmdLivesQuit)
        return true;
      // A life is used only when leaving a running level; leaving from a sign costs none.
      if (m_nSubState == kPlaySubPlaying)
        g_LivesMgr.UseLife();
      if (nParam == kCmdLivesBackToTitle)
        PostCommand(kCmdTitle);
      else
        PostToMain(plat::WM_CLOSE, 0, 0);
      return true;
    case kPlayCmdMinimize:
      PostToMain(plat::WM_SYSCOMMAND, plat::SC_MINIMIZE, 0);
      return true;
    case kPlayCmdReplayTalk:
      // The worker talks only when the person's talk does not start.
      if (!g_Person.StartTalk())
        g_Worker.StartTalk();
      return true;
    case kPlayCmdSwitchBarMenu:
      SwitchBarMenu(&g_Bar.m_Holder, nParam);
      return true;
    case kPlayCmdShowIntroSign:
      ShowSign(kSignIntro, 0);
      return true;
    case kPlayCmdShowSign5:
      ShowSign(kSignNone, kSign5DelayMs);
      return true;
    case kPlayCmdApplyJumpstart:
      ApplyJumpstart();
      return true;
    case kPlayCmdAwardWorldGoal:
      AwardWorldGoal();
      return true;
    case kPlayCmdGnomeFound:
      OnGnomeFound();
      return true;
    case kPlayCmdChooseMusic:
      // Outside the running level the command is taken but does nothing.
      if (m_nSubState == kPlaySubPlaying)
        ChooseLevelMusic();
      return true;
    case kPlayCmdToggleAmbient:
      g_AmbientMgr.ToggleAmbient();
      return true;
    default:
      return false;
  }
}

void CPlayState::OnGnomeFound() {
  // The world points, analytics count, particles and tracking happen even when there is no current
  // town level; only the town flag and dirty mark need one.
  MarkGnomeCollected();
  // The find is kept with the town progress, which the profile writer saves once it is marked.
  if (CTownLevel* pLevel = g_LevelMgr.GetCurrentTownLevel()) {
    pLevel->m_bGnomeFound = true;
    g_TownMgr.m_bProgressDirty = true;
  }
  const int32_t nPoints = g_FeatureMgr.m_nWorldPointsGnome;
  AddWorldPoints(nPoints);
  g_LevelAnalytics.nWorldPointsEarned += nPoints;
  SpawnWorldPointParticles(kWorldGoalParticles);
  TrackGnomeFound();
}

bool CPlayState::OnDialogCommand(int32_t nId, int32_t nParam) {
  switch (nId) {
    case kPlayMenuButtonId:
      // The state runs one Update before the menu is pushed; help and the skip-tutorial question
      // do the same.
      Update();
      PushKind(kDialogInGameMenu);
      return true;
    case kPlayCmdQuitDialog:
      PushKind(kDialogQuit);
      return true;
    case kCmdHelp:
      Update();
      PushHelp();
      return true;
    case kSkipTutorialCtrlId:
      Update();
      // The answer returns as kResultSkipTutorial through OnDialogResult, where Yes runs
      // kCmdSkipTutorialNow.
      ShowImageHeaderMessageDialog("KIS_SKIP_ENTIRE_TUTORIAL_BODY", "GAME_DIALOGS_HEADERS_SKIPTUTORIALS",
                                   kResultSkipTutorial, kDialogButtonYes, kDialogButtonNo, 1);
      return true;
    case kPlayCmdQuit:
      ShowImageHeaderMessageDialog("MSG_QUITCONFIRMATION_PLAY", "GAME_DIALOGS_HEADERS_QUITCONFIRMATION", 40054,
                                   kDialogButtonYes, kDialogButtonNo, 1);
      return true;
    case kPlayCmdInGameMenuButton:
      switch (nParam) {
        case kMenuButtonOptions:
          PushKind(kDialogOptions);
          break;
        case kMenuButtonHelp:
          // Help goes through OnCommand, so it takes the same path as the help command, Update
          // included.
          OnCommand(0, kCmdHelp, 0);
          break;
        case kMenuButtonQuitLevel:
          ShowMessageDialog("KIS_YESNO_QUITLEVEL_HEADER", "KIS_YESNO_QUITLEVEL_BODY", kResultQuitLevel,
                            kDialogButtonYes, kDialogButtonNo);
          break;
        case kMenuButtonWalkthrough:
          PushWalkthrough();
          break;
        default:
          break;  // the menu's close button
      }
      return true;
    case kPlayCmdStoreJumpstarts:
      PushKind(kDialogStoreJumpstarts);
      return true;
    case kPlayCmdStoreWorldPoints:
      PushKind(kDialogStoreWorldPoints);
      return true;
    case kPlayCmdStorePartnerships:
      PushKind(kDialogStorePartnerships);
      return true;
    case kPlayCmdPartnership:
      g_nPartnershipDialogType = nParam;
      PushKind(kDialogPartnership);
      return true;
    case kPlayCmdInvite:
      if (!PushInviteFriendsDialog())
        LogPrintf("CPlayState::OnCommand() - dialog kind %i did not open\n", kDialogInvite);
      return true;
    case kPlayCmdConnect:
      PushKind(kDialogConnect);
      return true;
    case kPlayCmdOutOfTime:
      TrackOutOfTime();
      // Out of time and out of energy open their dialogs with flag 0.
      PushKind(kDialogOutOfTime, 0);
      return true;
    case kPlayCmdOutOfEnergy:
      TrackOutOfEnergy();
      PushKind(kDialogOutOfEnergy, 0);
      return true;
    default:
      return false;
  }
}

bool CPlayState::OnDialogResult(int32_t nResult) {
  // Only the skip-tutorial, quit-level and clear-best-time results use this; the print results
  // ignore the button.
  const bool bYes = g_LastDialogButton == kDialogButtonYes;
  switch (nResult) {
    case kResultSkipTutorial:
      if (bYes)
        OnCommand(0, kCmdSkipTutorialNow, 0);
      return true;
    case kResultPrintError:
      // Closing the print error message reopens the walkthrough dialog.
      ShowMessageDialog("KIS_PRINT_ERROR_HEADER", "KIS_PRINT_ERROR_BODY", kResultPrintErrorClosed, kDialogButtonOk, 0);
      return true;
    case kResultPrintErrorClosed:
      PushWalkthrough();
      return true;
    case kResultPrinting:
      ShowMessageDialog("KIS_PRINTING_HEADER", "KIS_PRINTING_BODY", kResultPrintingClosed, kDialogButtonOk, 0);
      return true;
    case kResultPrintingClosed:
      return true;
    case kResultQuitLevel:
      // Yes ends the level as failed.
      if (bYes)
        SetSub(kPlaySubFailed);
      return true;
    case kResultClearBestTime:
      if (bYes) {
        // The top bar's best time is refreshed after the clear.
        g_BestTimesMgr.ClearBestTime();
        UpdateTopBarBestTime();
      }
      return true;
    default:
      return false;
  }
}

bool CPlayState::OnCheatCommand(int32_t nId) {
  switch (nId) {
    case kPlayCmdCheatFps:
      // The sound plays only when the display is switched on.
      g_StateDevFlags.bShowFps = !g_StateDevFlags.bShowFps;
      if (g_StateDevFlags.bShowFps)
        PlayCheatSound();
      return true;
    case kPlayCmdGotoLevelDialog:
      CloseGotoLevelDialog();
      return true;
    case kPlayCmdCheatWin:
    case kPlayCmdCheatTime:
    case kPlayCmdCheatMoney:
    case kPlayCmdCheatMaterials:
    case kPlayCmdCheatFillEnergy:
    case kPlayCmdCheatJumpstarts:
    case kPlayCmdCheatWorldPoints:
    case kPlayCmdCheatPartnerships:
    case kPlayCmdCheatEmptyEnergy:
    case kPlayCmdCheatSpendAll:
    case kPlayCmdCheatClearGnome:
    case kPlayCmdCheatClearWorldGoal:
      // Every listed cheat plays the sound first, even when RunCheat then changes nothing, as with
      // the win cheat outside a running level.
      PlayCheatSound();
      RunCheat(nId);
      return true;
    default:
      return false;
  }
}

void CPlayState::RunCheat(int32_t nId) {
  switch (nId) {
    case kPlayCmdCheatWin:
      // The win cheat acts only while the level runs.
      if (m_nSubState == kPlaySubPlaying)
        SetSub(kPlaySubPassed);
      break;
    case kPlayCmdCheatTime:
      if (g_nLevelRemainingMs > kCheatTimeMinimumMs) {
        // With 60000 ms left, 55000 ms is skipped: completion and elapsed time each grow by 55000,
        // and 5000 ms remain.
        const uint32_t nSkip = g_nLevelRemainingMs - kCheatTimeLeftMs;
        g_nLevelCompletionMs += nSkip;
        g_nLevelElapsedMs += nSkip;
        g_nLevelRemainingMs = kCheatTimeLeftMs;
      }
      break;
    case kPlayCmdCheatMoney:
      AddMoneyCapped(kCheatMoney);
      break;
    case kPlayCmdCheatMaterials:
      AddMaterials(kCheatMaterials);
      // Passing kMaxWorkers as the limit adds workers only while below the maximum.
      AddWorkers(kCheatWorkers, kMaxWorkers);
      break;
    case kPlayCmdCheatFillEnergy:
      g_EnergyMgr.AddEnergy(g_EnergyMgr.m_nMaxEnergy);
      break;
    case kPlayCmdCheatJumpstarts:
      AddJumpstarts(kCheatJumpstarts);
      break;
    case kPlayCmdCheatWorldPoints:
      AddWorldPoints(kCheatWorldPoints);
      MarkBarTabsDirty();
      break;
    case kPlayCmdCheatPartnerships:
      for (int32_t i = 1; i <= kPartnershipCount; ++i)
        g_CurrentUser.PurchasedFeatures[i] = 1;
      g_CurrentUser.UserBlockDirty = 1;
      MarkBarTabsDirty();
      break;
    case kPlayCmdCheatEmptyEnergy:
      g_EnergyMgr.SpendEnergy(g_EnergyMgr.m_nMaxEnergy);
      break;
    case kPlayCmdCheatSpendAll:
      SpendAllStoreItems();
      break;
    case kPlayCmdCheatClearGnome:
    case kPlayCmdCheatClearWorldGoal:
      // Without a current town level nothing is cleared.
      if (CTownLevel* pLevel = g_LevelMgr.GetCurrentTownLevel()) {
        if (nId == kPlayCmdCheatClearGnome)
          pLevel->m_bGnomeFound = false;
        else
          pLevel->m_bWorldGoalTaken = false;
      }
      break;
    default:
      break;
  }
}

void CPlayState::SpendAllStoreItems() {
  // World points and jump-starts are zeroed and bought features cleared. The user block is flagged
  // and the bar tabs are marked for redraw.
  g_CurrentUser.WorldPoints = 0;
  g_CurrentUser.Jumpstarts = 0;
  g_CurrentUser.UserBlockDirty = 1;
  ClearPurchasedFeatures();
  MarkBarTabsDirty();
}
