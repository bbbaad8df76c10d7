// The progress map screen: its start, frame, reveal sequence, commands, keys and mouse.
#include "game/screens/ProgressState.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRandom.h"
#include "Src/core/KivString.h"
#include "Src/core/KivTime.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTex.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivAppHelpers.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/AmbientMgr.h"
#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelTimer.h"
#include "game/base/MainWindow.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/screens/DevDialogs.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "game/screens/MessageDialogs.h"
#include "game/screens/MoreGames.h"
#include "game/screens/ProLogics.h"
#include "game/screens/ProMgr.h"
#include "game/screens/ProTown.h"
#include "game/screens/ScreensHost.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreCredits.h"
#include "game/world/SoundCues.h"
#include "platform/window/Window.h"

namespace {

constexpr int32_t kCmdSwallowed = 40226;
constexpr int32_t kCmdMoreGames = 40096;
constexpr int32_t kCmdMoreGamesSign = 40277;
constexpr int32_t kCmdConnect = 43182;
constexpr int32_t kCmdConnectFollowUp = 43183;
constexpr int32_t kCmdShowConnect = 43313;
constexpr int32_t kCmdSocial = 43187;
constexpr int32_t kCmdForward = 43291;
constexpr int32_t kCmdOutOfLives = 43307;
constexpr int32_t kCmdLivesLeft = 43311;
constexpr int32_t kResultAskFriends = 4011;
constexpr int32_t kButtonOk = 53104;

constexpr uint32_t kConnectClickedFlag = 0x2000;
constexpr uint32_t kConnectFlags = 4096;
constexpr uint32_t kFixedButtonFlags = 640;

constexpr int32_t kExitX = 712;
constexpr int32_t kExitY = 723;
constexpr int32_t kSkipX = 320;
constexpr int32_t kSkipY = 85;
constexpr int32_t kSkipZ = 100;
// The buttons fixed on the screen stand over everything the map draws (its frame included), below the top bar.
constexpr int32_t kFixedButtonZ = kProBorderZ + 50;

constexpr int32_t kScrollStep = 12;
constexpr int32_t kScrollStepFast = 24;
constexpr int32_t kRevealScrollMs = 2000;
constexpr uint32_t kMusicDelayMs = 50;
constexpr uint32_t kMusicDelayGateMs = 1000;
constexpr uint32_t kMusicDelayRevealMs = 2500;
constexpr uint32_t kMusicFadeInMs = 3000;
constexpr uint32_t kAmbientFadeMs = 3000;
constexpr const char* kMusicName = "MUSIC_PROGRESS";
constexpr uint32_t kBlankBackground = 0xFF000000u;

// The sequence's values live beside the screen: the view is restored across visits.
int32_t s_nRevealStep = 0;
int32_t s_nRevealTimeMs = 0;
uint32_t s_nScreenTimeMs = 0;
uint32_t s_nMusicStartTime = 0;
bool s_bMusicStarted = false;
int32_t s_nSavedViewX = 0;
int32_t s_nSavedViewY = 0;
// A level the player clicked while the reveal ran: it starts once the reveal is over (0: none).
int32_t s_nPendingLevel = 0;
// Half the side of a level's button picture: a click this near the centre of the level being revealed is meant
// for it even before its button exists.
constexpr int32_t kLevelButtonHalf = 32;

bool IsDeviceNotPhone() {
  return GetDeviceKind() != kDeviceKindPhone;
}

CSprite* MakeEffectSprite(const char* pszLogic, int32_t mx, int32_t my, uint32_t uDelayMs) {
  if (!g_Wap.IsValid())
    return nullptr;
  CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, kProEffectKind, g_ProMgr.ToScreenX(mx),
                                                                    g_ProMgr.ToScreenY(my), kProEffectZ, 0);
  if (pSprite != nullptr && pSprite->m_pLogic != nullptr)
    pSprite->m_pLogic->m_uDelay = uDelayMs;
  return pSprite;
}

// Twelve fireworks around the current level's button: the first after 200 ms, each next 100-300 ms later.
void LaunchLevelFireworks() {
  const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(g_nCurrentLevel);
  if (pLevel == nullptr)
    return;
  uint32_t uDelay = 200;
  for (int i = 0; i < 12; ++i) {
    const int32_t mx = RandomRange(pLevel->m_nX - 30, pLevel->m_nX + 30);
    const int32_t my = RandomRange(pLevel->m_nY - 10, pLevel->m_nY + 20);
    MakeEffectSprite("PlotFireworkLogic", mx, my, uDelay);
    uDelay += static_cast<uint32_t>(RandomRange(100, 300));
  }
}

// Twenty stars out of the current gate: the first at once, each next 10-100 ms later.
void LaunchGateStars() {
  const CProGate* pGate = g_ProMgr.GetCurrentGate();
  if (pGate == nullptr || !pGate->IsValid())
    return;
  uint32_t uDelay = 0;
  for (int i = 0; i < 20; ++i) {
    const int32_t mx = RandomRange(pGate->m_nX + 20, pGate->m_nX + 80);
    const int32_t my = RandomRange(pGate->m_nY - 15, pGate->m_nY);
    MakeEffectSprite("PlotStarLogic", mx, my, uDelay);
    uDelay += static_cast<uint32_t>(RandomRange(10, 100));
  }
}

// Starts the effect and resets the step clock, so the next step's wait counts from now;
// StartRevealStep alone keeps the clock running.
void NextRevealStep(int32_t nEffect, int32_t nStep) {
  StartRevealStep(nEffect, nStep);
  s_nRevealTimeMs = 0;
}

CKivGuiWapButtonCtrl* AddProgressButton(int32_t nId, int32_t x, int32_t y, int32_t z, const char* pszSet,
                                        uint32_t uFlags) {
  // A button is made only when its set has picture 1; otherwise it logs and returns null, and
  // callers such as the skip and connect buttons must cope with null.
  if (!g_Wap.IsValid() || g_Wap.m_pImageMgr->GetImage(pszSet, 1) == nullptr) {
    LogPrintf("CProgressState : no \"%s\" pictures, the button %i is left out\n", pszSet, nId);
    return nullptr;
  }
  return AddMainWindowButton(g_ProgressGuiList, &g_Wap, nId, nId, x, y, z, pszSet, uFlags);
}

// A dialog's result comes as the parameter of its result command: the id of the button that closed it.
int32_t DialogResult(intptr_t lParam) {
  // A zero parameter falls back to g_LastDialogButton, so a result command posted without a
  // parameter still reads the button that closed the dialog.
  return lParam != 0 ? static_cast<int32_t>(lParam) : g_LastDialogButton;
}

}  // namespace

int32_t GetProgressRevealStep() {
  return s_nRevealStep;
}

int32_t GetProgressRevealTimeMs() {
  return s_nRevealTimeMs;
}

void GetProgressSavedView(int32_t* px, int32_t* py) {
  *px = s_nSavedViewX;
  *py = s_nSavedViewY;
}

// Clears the saved view and any running or pending reveal, so the next Init neither restores an
// old scroll position nor resumes a half-done sequence.
void ResetProgressSavedView() {
  s_nSavedViewX = 0;
  s_nSavedViewY = 0;
  s_nRevealStep = 0;
  s_nRevealTimeMs = 0;
  s_nPendingLevel = 0;
}

// Runs reveal effect nEffect at once and makes nNextStep the current step; effects 3 and 5 do
// nothing, which lets Init enter the gate sequences at steps 5 and 7 with no effect of their own.
void StartRevealStep(int32_t nEffect, int32_t nNextStep) {
  switch (nEffect) {
    case 0: {
      // With no button for the current level the target is the present view, so the scroll still
      // runs and step 2 ends when it does.
      int32_t tx = g_ProMgr.m_nViewX, ty = g_ProMgr.m_nViewY;
      if (const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(g_nCurrentLevel)) {
        tx = pLevel->m_nX;
        ty = pLevel->m_nY;
      }
      g_ProMgr.ScrollTo(g_GameTime, static_cast<int64_t>(g_GameTime) + kRevealScrollMs, g_ProMgr.m_nViewX,
                        g_ProMgr.m_nViewY, tx, ty);
      PlayNamedSound("PROGRESS_UNLOCKLEVELMOVE");
      break;
    }
    case 1:
      PlayNamedSound("PROGRESS_UNLOCKLEVELSPLASH");
      LaunchLevelFireworks();
      if (CProTownLevel* pLevel = g_ProMgr.FindLevelButton(g_nCurrentLevel))
        pLevel->Reveal();
      break;
    case 2:
      g_ProMgr.ShowPlayerToken();
      // Clearing the flag here ends the just-advanced state, so a later Init does not reveal the
      // same level again.
      g_TownMgr.m_bNewLevelUnlocked = false;
      break;
    case 4:
      PlayNamedSound("PROGRESS_LOCKEDGATE");
      if (CProGate* pGate = g_ProMgr.GetCurrentGate())
        pGate->ShowSelection();
      break;
    case 6:
      PlayNamedSound("PROGRESS_UNLOCKGATE");
      if (CProGate* pGate = g_ProMgr.GetCurrentGate())
        pGate->Unlock();
      g_ProMgr.HidePlayerToken();
      LaunchGateStars();
      break;
    default:
      break;
  }
  // The step is set after the effect, so code the effect runs still sees the old step.
  s_nRevealStep = nNextStep;
}

// Step order: 1 waits 1000 ms, then scrolls (2); scroll end, then fireworks and Reveal (3); 1000
// ms, then token (4); 300 ms, then done. Locked gate: 5 waits 500 ms, then ring (6); 500 ms, then
// done. Opening gate: 7 waits 500 ms, then unlock and stars (8); 500 ms, then the level reveal
// from step 1.
void UpdateRevealSequence() {
  if (s_nRevealStep == 0)
    return;
  // A negative frame delta is treated as zero, so the step clock never runs backwards.
  s_nRevealTimeMs += std::max(0, g_FrameDelta);
  const int32_t t = s_nRevealTimeMs;
  switch (s_nRevealStep) {
    case 1:
      if (t > 1000)
        NextRevealStep(0, 2);
      break;
    case 2:
      if (!g_ProMgr.IsScrolling())
        NextRevealStep(1, 3);
      break;
    case 3:
      if (t > 1000)
        NextRevealStep(2, 4);
      break;
    case 4:
      if (t > 300) {
        s_nRevealStep = 0;
        s_nRevealTimeMs = 0;
      }
      break;
    case 5:
      if (t > 500)
        NextRevealStep(4, 6);
      break;
    case 6:
      if (t > 500) {
        s_nRevealStep = 0;
        s_nRevealTimeMs = 0;
        // Only after a level was just passed does the locked gate's dialog open by itself; a plain
        // visit only shows the ring.
        if (g_TownMgr.m_bNewLevelUnlocked) {
          // The gate's dialog answers the click: no level starts behind it.
          s_nPendingLevel = 0;
          PostGameCommand(kProgressCmdGateDialog);
        }
      }
      break;
    case 7:
      if (t > 500)
        NextRevealStep(6, 8);
      break;
    case 8:
      if (t > 500) {
        // Kept in the player's progress: the gate opens once.
        if (CTown* pTown = g_TownMgr.FindTownOfLevel(g_nCurrentLevel)) {
          pTown->m_bRevealed = true;
          g_TownMgr.m_bProgressDirty = true;
        }
        // Step 1 is set by hand rather than by NextRevealStep, since the level reveal starts with
        // a wait and no effect.
        s_nRevealStep = 1;
        s_nRevealTimeMs = 0;
      }
      break;
    default:
      s_nRevealStep = 0;
      break;
  }
}

CProgressState::CProgressState() = default;

CProgressState::~CProgressState() = default;

bool CProgressState::IsMusicStarted() const {
  return s_bMusicStarted;
}

bool CProgressState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  // Every failure path must hide the busy indicator again, as the early return here does.
  ShowBusyIndicator(this);
  if (!CBaseState::Init(nType, nParamA, nParamB, nParamC)) {
    HideBusyIndicator();
    return false;
  }
  s_nScreenTimeMs = 0;
  s_nRevealStep = 0;
  s_nRevealTimeMs = 0;
  s_nPendingLevel = 0;
  // Placeholder values while the buttons and top bar are built; the real current level is set from
  // the highest unlocked level below.
  g_nCurrentLevel = 1;
  g_nStartLevel = 0;
  // Music waits 50 ms by default; the branches below push it to 1000 or 2500 ms so it starts after
  // the gate or reveal sound.
  s_nMusicStartTime = g_GameTime + kMusicDelayMs;
  // The map about to be built shows every credit made before it.
  g_bProgressMapDirty = false;
  CreateProgressButtons();
  CreateProgressTopBar();

  const int32_t nProgress = g_TownMgr.m_nHighestUnlockedLevel;
  g_nCurrentLevel = nProgress;
  // Level 1 is never revealed, so a fresh player with the flag set skips the sequence.
  bool bJustAdvanced = g_TownMgr.m_bNewLevelUnlocked && nProgress >= 2;
  const CTown* pTown = g_TownMgr.FindTownOfLevel(nProgress);
  int32_t nTokenLevel = nProgress;
  bool bHideToken = false;
  // Branch order matters: a locked gate wins over an unrevealed one, and both win over the plain
  // level reveal. In the gate cases the token stays on the previous level, as the new town's first
  // level is not reached yet.
  if (pTown != nullptr && nProgress == pTown->m_nFirstLevel && pTown->IsGateLocked()) {
    // The gate still bars the way: its ring fades in, and the gate dialog follows when a level was just passed.
    StartRevealStep(3, 5);
    nTokenLevel = nProgress - 1;
    s_nMusicStartTime = g_GameTime + kMusicDelayGateMs;
    bJustAdvanced = false;
  } else if (pTown != nullptr && nProgress == pTown->m_nFirstLevel && !pTown->m_bRevealed) {
    // The gate was earned or bought but not yet seen opening: it opens, then the level is revealed.
    StartRevealStep(5, 7);
    nTokenLevel = nProgress - 1;
    s_nMusicStartTime = g_GameTime + kMusicDelayRevealMs;
  } else if (bJustAdvanced) {
    const int32_t nCount = g_TownMgr.CountLevels();
    // Past the last level there is nothing to reveal: the current level is clamped to the last one
    // and no sequence runs.
    if (nProgress > nCount) {
      g_nCurrentLevel = nCount;
    } else {
      s_nRevealStep = 1;
      nTokenLevel = nProgress - 1;
      bHideToken = true;
      s_nMusicStartTime = g_GameTime + kMusicDelayRevealMs;
    }
  }
  // StartRevealStep does not reset the clock, so it is reset here for every branch.
  s_nRevealTimeMs = 0;
  LoadMap(nTokenLevel, bHideToken);

  // From level 4 on, the view centres on the token's level; ClampView keeps it inside the map,
  // e.g. a level near the map's left edge centres as far as the edge allows.
  if (g_nCurrentLevel >= 4) {
    if (const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(nTokenLevel)) {
      g_ProMgr.m_nViewX = pLevel->m_nX;
      g_ProMgr.m_nViewY = pLevel->m_nY;
      g_ProMgr.ClampView();
    }
  }
  // A view saved by Exit wins over the centring, but not while a reveal runs, since the reveal
  // scrolls from where the token is.
  if (s_nSavedViewX > 0 && s_nSavedViewY > 0 && s_nRevealStep == 0) {
    g_ProMgr.m_nViewX = s_nSavedViewX;
    g_ProMgr.m_nViewY = s_nSavedViewY;
    g_ProMgr.ClampView();
  }
  // The level's saved game is gone once the player is back on the map.
  ScreensHost().DeleteSaveFile();

  UpdateProgressTopBar();
  g_ProMgr.Update();
  g_ProgressGuiList.Update();
  if (g_Wap.IsValid())
    g_Wap.m_pDynamicMgr->Update(false);
  HideBusyIndicator();
  PlayNamedSound("PROGRESS_INTRO");

  CKivDisplayRenderViewFrame* pFrame =
      g_Wap.IsValid() && g_Wap.m_pDisplayMgr != nullptr ? g_Wap.m_pDisplayMgr->GetRenderViewFrame() : nullptr;
  // With a captured transition the screen is held until the fade starts; if StartScreenTransition
  // fails the hold and the pending flag are released so the screen is not left frozen.
  const bool bArmed = pFrame != nullptr && pFrame->CaptureTransition();
  if (bArmed) {
    pFrame->m_bHoldScreen = true;
    g_bTransitionPending = true;
  }
  ShowScreenImage("Progress");
  DrawFrame(1);
  if (bArmed && !StartScreenTransition(kProgressFadeMs)) {
    pFrame->m_bHoldScreen = false;
    g_bTransitionPending = false;
  }
  // Until the map's track starts after its delay, the music playing before is stopped, with 5000
  // passed to StopMusic.
  if (!s_bMusicStarted)
    StopMusic(5000);
  return true;
}

// Order: the top bar and map are removed before the control list is reset, and the dynamics are
// cleared only after CBaseState::Term; Reset then drops every pointer into them.
void CProgressState::Term() {
  RemoveProgressTopBar();
  g_ProMgr.Unload();
  CloseMoreGamesPanel();
  g_ProgressGuiList.Reset();
  m_TopBar.Empty();
  // No screen after the map shows its picture.
  CVirtPage* pPage = g_Wap.IsValid() && g_Wap.m_pPageMgr != nullptr ? g_Wap.m_pPageMgr->m_pBackgroundPage : nullptr;
  if (pPage != nullptr && pPage->m_pTex != nullptr)
    pPage->m_pTex->FillRegion(kBlankBackground, 0xFFFFFFFFu, nullptr);
  CBaseState::Term();
  if (g_Wap.IsValid()) {
    g_Wap.m_pDynamicMgr->Clear();
    Reset();
  }
}

// All sprite and item pointers are nulled because the dynamics cleared here own what they point
// at; keeping them would leave them dangling.
void CProgressState::Reset() {
  if (g_Wap.IsValid())
    g_Wap.m_pDynamicMgr->Clear();
  CBaseState::Reset();
  m_bDragging = false;
  m_nDragX = m_nDragY = 0;
  m_nDragKey = 0;
  m_bEditMode = false;
  m_bKeyNudging = true;
  m_bEditHighlight = false;
  m_pEditSprite = nullptr;
  m_pEditItem = nullptr;
  m_pAnchor = m_pEnergyIcon = m_pEnergyFull = m_pStarsIcon = m_pWorldIcon = m_pAlerts = nullptr;
  m_pEnergyNum = m_pStarsNum = m_pWorldNum = nullptr;
  m_pRegenTime = nullptr;
  m_bReloadRequested = false;
  m_pSkipButton = nullptr;
}

bool CProgressState::Exit(int32_t nNextType) {
  // The view is kept for the next visit; Init restores it only when both values are above 0.
  s_nSavedViewX = g_ProMgr.m_nViewX;
  s_nSavedViewY = g_ProMgr.m_nViewY;
  if (nNextType == kStateIdPlay)
    ShowBusyIndicator(this);
  // Cleared so the next Init delays and restarts the map's track instead of assuming it is
  // playing.
  s_bMusicStarted = false;
  g_AmbientMgr.StopAmbient(kAmbientFadeMs);
  return true;
}

// Every playing instance of the music sound is stopped and the sound removed and forgotten from
// the cache before the track is played, so the track starts fresh with a 3000 ms fade-in rather
// than joining an old instance.
void CProgressState::StartProgressMusic() {
  if (CSoundMgr* pSounds = g_Wap.IsValid() ? g_Wap.m_pSoundMgr : nullptr) {
    if (CSound* pSound = pSounds->ProbeSound(kMusicName); pSound != nullptr && pSound->GetBuffer() != nullptr)
      for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances())
        if (pInst->IsPlaying())
          pInst->Stop();
    pSounds->RemoveSound(kMusicName);
  }
  ForgetCachedSound(kMusicName);
  PlayMusicTrack(kProgressMusicTrack, kMusicFadeInMs);
  s_bMusicStarted = true;
}

bool CProgressState::Update() {
  // While the panel is open it takes the whole frame: no reveal, music, scrolling or drawing of
  // the map here.
  if (IsMoreGamesPanelOpen())
    return UpdateMoreGamesPanel();
  UpdateRevealSequence();
  // Runs after the reveal update, so a click kept during the reveal starts its level on the very
  // frame the sequence ends.
  TakePendingLevelClick();
  UpdateProgressTopBar();
  const bool bShift = IsGameShiftDown();
  // With key nudging off, held arrows move the edit item every frame, 4 units with shift; with it
  // on, OnKeyDown moves once per key press instead.
  if (m_bEditMode && !m_bKeyNudging && m_pEditSprite != nullptr) {
    const int32_t d = bShift ? 4 : 1;
    if (IsGameKeyDown(plat::VK_LEFT))
      NudgeEditItem(-d, 0);
    if (IsGameKeyDown(plat::VK_RIGHT))
      NudgeEditItem(d, 0);
    if (IsGameKeyDown(plat::VK_UP))
      NudgeEditItem(0, d);
    if (IsGameKeyDown(plat::VK_DOWN))
      NudgeEditItem(0, -d);
  }
  s_nScreenTimeMs += static_cast<uint32_t>(std::max(0, g_FrameDelta));
  // The signed difference keeps the test right across a wrap of the game clock, e.g. a start of
  // 0xFFFFFFF0 and a time of 0x10 give +0x20; a start time of 0 means no start is pending.
  if (!s_bMusicStarted && s_nMusicStartTime != 0 && static_cast<int32_t>(g_GameTime - s_nMusicStartTime) >= 0) {
    StartProgressMusic();
    s_nMusicStartTime = 0;
  }
  g_AmbientMgr.Update();
  // Keys scroll the view only when no reveal runs and edit mode is off; the map's y grows upward,
  // so Up adds to y. The four jump keys go to the map's corners: End (0, 0), Home (0, height),
  // Page Up (width, height), Page Down (width, 0).
  if (s_nRevealStep == 0 && !m_bEditMode) {
    const int32_t d = bShift ? kScrollStepFast : kScrollStep;
    bool bMoved = false;
    auto view = [&](int32_t dx, int32_t dy) {
      g_ProMgr.m_nViewX += dx;
      g_ProMgr.m_nViewY += dy;
      bMoved = true;
    };
    if (IsGameKeyDown(plat::VK_RIGHT))
      view(d, 0);
    if (IsGameKeyDown(plat::VK_LEFT))
      view(-d, 0);
    if (IsGameKeyDown(plat::VK_DOWN))
      view(0, -d);
    if (IsGameKeyDown(plat::VK_UP))
      view(0, d);
    if (IsGameKeyDown(plat::VK_END)) {
      g_ProMgr.m_nViewX = 0;
      g_ProMgr.m_nViewY = 0;
      bMoved = true;
    }
    if (IsGameKeyDown(plat::VK_HOME)) {
      g_ProMgr.m_nViewX = 0;
      g_ProMgr.m_nViewY = g_ProMgr.m_nMapHeight;
      bMoved = true;
    }
    if (IsGameKeyDown(plat::VK_PRIOR)) {
      g_ProMgr.m_nViewX = g_ProMgr.m_nMapWidth;
      g_ProMgr.m_nViewY = g_ProMgr.m_nMapHeight;
      bMoved = true;
    }
    if (IsGameKeyDown(plat::VK_NEXT)) {
      g_ProMgr.m_nViewX = g_ProMgr.m_nMapWidth;
      g_ProMgr.m_nViewY = 0;
      bMoved = true;
    }
    if (bMoved)
      g_ProMgr.ClampView();
  }
  g_ProMgr.Update();
  g_ProgressGuiList.Update();
  DrawFrame(1);
  // PickEditSprite enlarges the picked sprite to 1.1; resetting it after drawing makes the
  // enlargement show only in the frame drawn after the pick.
  if (m_bEditMode && m_pEditSprite != nullptr)
    m_pEditSprite->m_fScaleX = m_pEditSprite->m_fScaleY = 1.0f;
  // Both flags are cleared before posting, so the reload is posted once rather than every frame.
  if (m_bReloadRequested || g_bProgressMapDirty) {
    m_bReloadRequested = false;
    g_bProgressMapDirty = false;
    PostGameCommand(kProgressCmdReload);
  }
  return true;
}

bool CProgressState::Redraw() {
  ShowScreenImage("Progress");
  return true;
}

bool CProgressState::OnDisplayChanged() {
  ShowScreenImage("Progress");
  return true;
}

void CProgressState::OnLevelClick(int32_t nLevel) {
  Redraw1();
  Redraw1();
  // Both the current and the start level take the clicked level before any command is posted; the
  // dialogs and play start read them.
  g_nCurrentLevel = nLevel;
  g_nStartLevel = nLevel;
  const CTown* pTown = g_TownMgr.FindTownOfLevel(nLevel);
  // Town 1's levels start at once, with no gate, energy or play-level dialog.
  if (pTown != nullptr && pTown->m_nTown == 1) {
    PostGameCommand(kCmdStartPlay);
    return;
  }
  // The gate dialog shows only for a town's first level, while its gate is not opened and the
  // stars earned are below the gate's need.
  if (pTown != nullptr && nLevel == pTown->m_nFirstLevel && !pTown->m_bGateOpened &&
      g_TownMgr.CountStars() < pTown->m_nGateStars) {
    PostGameCommand(kProgressCmdGateDialog);
    return;
  }
  PostGameCommand(g_EnergyMgr.m_nEnergy < GetLevelPlayCost() ? kProgressCmdOutOfEnergy : kProgressCmdPlayLevel);
}

// Edit state is dropped because its sprite and item go with the map; the view is kept across the
// rebuild and clamped to the new map.
void CProgressState::RebuildMap() {
  m_bEditMode = false;
  m_pEditSprite = nullptr;
  m_pEditItem = nullptr;
  // The map's buttons leave the control list with the map, before the list is built anew.
  const int32_t vx = g_ProMgr.m_nViewX, vy = g_ProMgr.m_nViewY;
  g_ProMgr.Unload();
  CreateProgressButtons();
  CreateProgressTopBar();
  LoadMap(g_nCurrentLevel, false);
  g_ProMgr.m_nViewX = vx;
  g_ProMgr.m_nViewY = vy;
  g_ProMgr.ClampView();
  g_ProMgr.Update();
}

bool CProgressState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  (void)nCode;
  if (MoreGamesOnCommand(nId))
    return true;
  // The level is the id minus 24000, e.g. id 24012 is level 12. During a reveal the click is kept
  // instead, and TakePendingLevelClick starts it later.
  if (nId >= kProgressCmdLevelFirst && nId <= kProgressCmdLevelLast) {
    // A click while the reveal runs is not lost: the level starts once the reveal is over.
    if (s_nRevealStep == 0)
      OnLevelClick(nId - 24000);
    else
      s_nPendingLevel = nId - 24000;
    return true;
  }
  switch (nId) {
    case kProgressCmdGotoLevel:
      OpenGotoLevelDialog();
      return true;
    case kProgressCmdFacebook:
      Redraw1();
      ShowTextMessageDialog("On mobile devices this button will allow the user to connect to Facebook.",
                            "Facebook Connect");
      return true;
    case kProgressCmdMessages:
      Redraw1();
      ShowTextMessageDialog(
          "This button will eventually allow the player to view messages and events from friends. This may include "
          "sending and receiving energy, collecting paycheck bonuses for helping friends in levels and sending "
          "world-points as gifts.",
          "Messages");
      return true;
    case kProgressCmdReload:
      StopMusic(0);
      s_bMusicStarted = false;
      PostGameCommand(kCmdSwitchState, kStateIdProgress);
      return true;
    case kProgressCmdGate:
      Redraw1();
      PostGameCommand(kProgressCmdGateDialog);
      return true;
    case kProgressCmdOptions:
      Redraw1();
      PushDialogOfKind(kProgressDialogOptions, 1, 0);
      return true;
    case kCmdMoreGames:
    case kCmdMoreGamesSign: {
      Redraw1();
      CKivString sUrl;
      GetMoreGamesUrl(&sUrl, g_Wap.IsValid() ? 1024 : 0);
      OpenMoreGamesPanel();
      return true;
    }
    case kCmdSwallowed:
      return true;
    case kProgressCmdExit:
      Redraw1();
      PostToGameWindow(plat::WM_CLOSE, 0, 0);
      return true;
    case kProgressCmdSkipTutorial:
      Redraw1();
      SkipOpeningLevels();
      PostGameCommand(kCmdSwitchState, kStateIdProgress);
      return true;
    case kCmdConnect:
      if (auto* pButton = dynamic_cast<CKivGuiWapButtonCtrl*>(g_ProgressGuiList.FindCtrl(kCmdConnect)))
        pButton->AddFlags(kConnectClickedFlag);
      // Returns false after marking the button, so the command is not reported as handled here.
      return false;
    case kCmdConnectFollowUp:
      PostGameCommand(kCmdShowConnect);
      return false;
    case kCmdSocial:
      Redraw1();
      PushDialogOfKind(kProgressDialogSocial, 1, 0);
      return true;
    case kCmdForward:
      // Posts the command carried in the parameter.
      PostGameCommand(static_cast<int32_t>(lParam));
      return true;
    case kCmdOutOfLives:
      PushDialogOfKind(kProgressDialogOutOfLives, 1, 0);
      return true;
    case kCmdLivesLeft:
      if (g_LivesMgr.m_nLives > 0)
        PostGameCommand(kProgressCmdPlayLevel);
      return true;
    case kCmdShowConnect:
      // The connect button is added once; a positive parameter sets its sprite's delay.
      if (g_ProgressGuiList.FindCtrl(kCmdConnect) == nullptr) {
        const KivRect& view = g_GameViewRect;
        if (CKivGuiWapButtonCtrl* pButton =
                AddProgressButton(kCmdConnect, view.nLeft + 150, view.nBottom - 55, kFixedButtonZ,
                                  "GAME_SOCIAL_FACEBOOK_BUTTONS_CONNECT", kConnectFlags)) {
          if (lParam > 0)
            if (CSprite* pSprite = pButton->GetSprite(); pSprite != nullptr && pSprite->m_pLogic != nullptr)
              pSprite->m_pLogic->m_uDelay = static_cast<uint32_t>(lParam);
        }
      }
      return true;
    case kProgressCmdGateClosed:
      // Unless Ask Friends was chosen, a gate that the dialog left unlocked runs the gate-opening
      // sequence from step 7, which ends in the level reveal.
      if (DialogResult(lParam) == kResultAskFriends) {
        ShowTextMessageDialog(
            "This dialog will eventually allow you to ask your friends to help you get through this progress gate.",
            "Ask Friends");
      } else if (const CTown* pTown = g_TownMgr.FindTownOfLevel(g_nCurrentLevel);
                 pTown != nullptr && !pTown->IsGateLocked()) {
        NextRevealStep(5, 7);
      }
      return true;
    case kProgressCmdGateDialog:
      ScreensHost().TrackPassportGateLocked();
      PushDialogOfKind(kProgressDialogGate, 1, 0);
      return true;
    case kProgressCmdOutOfEnergy:
      ScreensHost().TrackProgressMapOutOfEnergy();
      PushDialogOfKind(kProgressDialogOutOfEnergy, 1, 0);
      return true;
    case kProgressCmdEnergyBought:
      // Play continues only when the energy now covers a level's cost; otherwise nothing happens.
      if (g_EnergyMgr.m_nEnergy >= GetLevelPlayCost()) {
        g_EnergyMgr.GetEnergy();
        RefreshProgressEnergy();
        Redraw1();
        PostGameCommand(kProgressCmdPlayLevel);
      }
      return true;
    case kProgressCmdPlayLevel:
      g_nPlayLevelDialogMode = 0;
      PushDialogOfKind(kProgressDialogPlayLevel, 1, 0);
      return true;
    case kProgressCmdPlayLevelClosed:
      if (DialogResult(lParam) == kButtonOk) {
        // On OK, the full-energy marker is hidden when energy is below the maximum.
        if (m_pEnergyFull != nullptr && g_EnergyMgr.m_nEnergy < g_EnergyMgr.m_nMaxEnergy)
          m_pEnergyFull->m_uDrawFlags |= kVisualDrawHidden;
        Redraw1();
        PostGameCommand(kCmdStartPlay);
      }
      return true;
    default:
      return false;
  }
}

// Only moves the item; a null item, as after a pick that found a sprite but no item, is ignored.
void CProgressState::NudgeEditItem(int32_t dx, int32_t dy) {
  auto* pItem = static_cast<CProItemBase*>(m_pEditItem);
  if (pItem != nullptr)
    pItem->SetMapPos(pItem->m_nMapX + dx, pItem->m_nMapY + dy);
}

bool CProgressState::OnKeyDown(uintptr_t wParam, intptr_t) {
  const int nKey = static_cast<int>(wParam);
  const bool bShift = IsGameShiftDown();
  const bool bCtrl = IsGameCtrlDown();
  // Escape goes to the title screen before any other key is checked, cheat mode or not.
  if (nKey == plat::VK_ESCAPE) {
    PostGameCommand(kCmdSwitchState, kStateIdTitle);
    return true;
  }
  // The energy keys work outside cheat mode too.
  if (bShift && (nKey == 'K' || nKey == 'V')) {
    if (nKey == 'K')
      g_EnergyMgr.SpendEnergy(g_FeatureMgr.m_nEnergyCostForReplayLevel);
    else
      g_EnergyMgr.AddEnergy(g_FeatureMgr.m_nEnergyCostForReplayLevel);
    RefreshProgressEnergy();
    return true;
  }
  // Every key below needs cheat mode; returning false leaves them unhandled otherwise.
  if (!g_bCheatMode)
    return false;
  switch (nKey) {
    // F9 reloads the screen, F2 toggles edit mode and drops the picked sprite, F3 switches between
    // per-press and held-key nudging, F4 toggles the highlight flag.
    case plat::VK_F1 + 8:
      PostGameCommand(kProgressCmdReload);
      return true;
    case plat::VK_F1 + 1:
      m_bEditMode = !m_bEditMode;
      m_pEditSprite = nullptr;
      m_pEditItem = nullptr;
      return true;
    case plat::VK_F1 + 2:
      m_bKeyNudging = !m_bKeyNudging;
      return true;
    case plat::VK_F1 + 3:
      m_bEditHighlight = !m_bEditHighlight;
      return true;
    case plat::VK_LEFT:
    case plat::VK_RIGHT:
    case plat::VK_UP:
    case plat::VK_DOWN: {
      // Arrow presses nudge only in edit mode with per-press nudging and a picked sprite;
      // otherwise they are left unhandled.
      if (!m_bEditMode || !m_bKeyNudging || m_pEditSprite == nullptr)
        return false;
      const int32_t d = bShift ? 4 : 1;
      NudgeEditItem(nKey == plat::VK_LEFT    ? -d
                    : nKey == plat::VK_RIGHT ? d
                                             : 0,
                    nKey == plat::VK_UP     ? d
                    : nKey == plat::VK_DOWN ? -d
                                            : 0);
      return true;
    }
    case 'R':
      if (!bShift)
        return false;
      RebuildMap();
      return true;
    case 'L':
      if (!bShift || !bCtrl)
        return false;
      OpenGotoLevelDialog();
      return true;
    case 'Q':
      if (!bShift)
        return false;
      PostGameCommand(kProgressCmdGateDialog);
      return true;
    default:
      return false;
  }
}

// Among live sprites with one of the two ids checked whose picture covers the point, the one whose
// position is nearest by |dx|+|dy| wins, e.g. a click at (100,100) picks a sprite at (110,95) (15)
// over one at (90,120) (30).
bool CProgressState::PickEditSprite(int32_t x, int32_t y) {
  if (!g_Wap.IsValid())
    return false;
  CSprite* pBest = nullptr;
  int32_t nBest = INT32_MAX;
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite()) {
    if ((p->GetId() != 16001 && p->GetId() != 16005) || p->HasWapFlags(kDynFlagDelete))
      continue;
    auto* pSprite = static_cast<CSprite*>(p);
    if (!IsPointOnSpriteImage(pSprite, x, y))
      continue;
    const int32_t d = std::abs(pSprite->m_nX - x) + std::abs(pSprite->m_nY - y);
    if (d < nBest) {
      nBest = d;
      pBest = pSprite;
    }
  }
  if (pBest == nullptr) {
    m_pEditSprite = nullptr;
    m_pEditItem = nullptr;
    return false;
  }
  m_pEditSprite = pBest;
  m_pEditItem = g_ProMgr.FindSpriteItem(pBest);
  pBest->m_fScaleX = pBest->m_fScaleY = 1.1f;
  // True only when the sprite belongs to a map item; a sprite without one stays picked and
  // enlarged but the click goes on to the controls.
  return m_pEditItem != nullptr;
}

void CProgressState::NotePendingRevealClick(int32_t x, int32_t y) {
  // The level being revealed has no button until its fireworks: a click on its place is meant for it.
  const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(g_nCurrentLevel);
  // The click counts when it lies within 32 pixels of the level's screen centre on both axes, e.g.
  // a level at screen (400,300) takes a click at (430,275) but not at (435,300).
  if (pLevel == nullptr || std::abs(x - g_ProMgr.ToScreenX(pLevel->m_nX)) > kLevelButtonHalf ||
      std::abs(y - g_ProMgr.ToScreenY(pLevel->m_nY)) > kLevelButtonHalf)
    return;
  s_nPendingLevel = pLevel->m_nLevel;
}

void CProgressState::TakePendingLevelClick() {
  // Waits until the reveal is over and edit mode is off; the kept level is then cleared whether or
  // not it starts.
  if (s_nPendingLevel == 0 || s_nRevealStep != 0 || m_bEditMode)
    return;
  const int32_t nLevel = s_nPendingLevel;
  s_nPendingLevel = 0;
  const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(nLevel);
  // The level starts only if it now has a button, i.e. its reveal made it playable.
  if (pLevel != nullptr && !pLevel->IsLocked())
    OnLevelClick(nLevel);
}

bool CProgressState::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  if (IsMoreGamesPanelOpen())
    return g_MoreGamesGuiList.OnLButtonDown(nKeys, x, y);
  // In edit mode a click that picks an item is consumed; one that picks none goes on to the
  // controls.
  if (m_bEditMode && PickEditSprite(x, y))
    return true;
  const bool bTaken = g_ProgressGuiList.OnLButtonDown(nKeys, x, y);
  // A click missed by the controls during a reveal may still be meant for the level being
  // revealed.
  if (!bTaken && s_nRevealStep != 0)
    NotePendingRevealClick(x, y);
  // During a reveal, or while already dragging, no new drag starts.
  if (bTaken || s_nRevealStep != 0 || m_bDragging)
    return true;
  m_bDragging = true;
  m_nDragX = x;
  m_nDragY = y;
  return true;
}

// The view moves against the pointer in x and with it in y, as the map's y grows upward; a drag
// whose button is no longer held ends here even if no button-up arrived.
bool CProgressState::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  if (m_bDragging) {
    if (IsGameKeyDown(m_nDragKey)) {
      g_ProMgr.m_nViewX += m_nDragX - x;
      g_ProMgr.m_nViewY += y - m_nDragY;
      g_ProMgr.ClampView();
      m_nDragX = x;
      m_nDragY = y;
    } else {
      m_bDragging = false;
    }
  }
  // In edit mode the controls get no mouse moves, so buttons do not react to hovering.
  if (!m_bEditMode)
    return g_ProgressGuiList.OnMouseMove(nKeys, x, y);
  return true;
}

bool CProgressState::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  // A drag starts only from a click the controls did not take, so its button-up is swallowed here;
  // a control's click never starts a drag and its button-up reaches the list.
  if (m_bDragging) {
    m_bDragging = false;
    return true;
  }
  if (IsMoreGamesPanelOpen())
    return g_MoreGamesGuiList.OnLButtonUp(nKeys, x, y);
  return g_ProgressGuiList.OnLButtonUp(nKeys, x, y);
}

void CProgressState::CreateProgressButtons() {
  // The list is reset and rebuilt each time, so this can be called again on rebuild without
  // duplicating buttons.
  g_ProgressGuiList.Reset();
  g_ProgressGuiList.Init();
  // Dragging follows the primary mouse button reported by the control list.
  m_nDragKey = CKivGuiCtrlList::GetPrimaryButtonKey();
  if (IsDeviceNotPhone())
    AddProgressButton(kProgressCmdExit, kExitX, kExitY, kFixedButtonZ, "Progress_BUTTONS_EXIT", kFixedButtonFlags);
  m_pSkipButton = nullptr;
  // The skip button exists only while the highest unlocked level is 3 or less; otherwise its
  // pointer stays null and LoadMap adds no item.
  if (g_TownMgr.m_nHighestUnlockedLevel <= 3)
    m_pSkipButton = AddProgressButton(kProgressCmdSkipTutorial, kSkipX, kSkipY, kSkipZ, "PROGRESS_BUTTONS_SKIPTUTORIAL",
                                      kFixedButtonFlags);
}

void CProgressState::LoadMap(int32_t nTokenLevel, bool bHideToken) {
  // On failure the skip button is not added to the map.
  if (!g_ProMgr.Load(nTokenLevel, bHideToken)) {
    LogPrintf("CProgressState : the progress map could not be loaded; the map stays empty\n");
    return;
  }
  // The skip button stands on the map; the map's unloading takes it out of the list with its item.
  if (m_pSkipButton != nullptr)
    g_ProMgr.AddButtonItem(m_pSkipButton, kSkipX, kSkipY);
}
