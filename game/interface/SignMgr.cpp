// The sign manager: opening a sign, its buttons' commands, the pending command posted once the sign has slid
// away, closing and destroying it, and the sign sprite's logic from the drop to the slide-out.
#include "game/interface/SignMgr.h"

#include <map>
#include <memory>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/EnergyMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/LogicTween.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/InterfaceHost.h"
#include "game/interface/SignBase.h"
#include "game/world/SoundCues.h"
#include "game/world/WorldHost.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// Constant-initialized, so the manager holds its defaults (no sign, nothing pending) before any
// dynamic initializer could call into it.
constinit CSignMgr g_SignMgr;

namespace {

constexpr const char* kSignLogicName = "SignLogic";
constexpr const char* kSignPersonLogicName = "SignPersonLogic";
// The next-track button does nothing once g_Track has reached this value.
constexpr int32_t kLastTrack = 5;
// Used to mirror the drop curve so its y values count down from the bottom of the screen.
constexpr int32_t kScreenHeight = 768;

// Commands the signs post or leave pending.
constexpr int32_t kCmdStartLevel = 40147;
// The start-level parameter left pending by the Play and use-jumpstart buttons; the next-track
// button leaves kStartNextTrackParam instead.
constexpr int32_t kStartLevelParam = 10;
constexpr int32_t kStartNextTrackParam = 1;
constexpr int32_t kCmdPassedContinue = 40168;
constexpr int32_t kCmdSignNotice = 43162;
constexpr int32_t kCmdGiftContinue = 43157;
constexpr int32_t kCmdPost40011 = 40011;
constexpr int32_t kCmdPending43158 = 43158;
constexpr int32_t kCmdJournal = 43171;
constexpr int32_t kStateTitle = 3;
constexpr int32_t kStateProgressMap = 5;
constexpr int32_t kCmdChapterDone = 43156;
constexpr int32_t kCmdStoreJumpstart = 43300;
constexpr int32_t kCmdStorePartnership = 43302;
constexpr int32_t kCmdTutorialReplay = 43328;
constexpr int32_t kCmdReplayNoEnergy = 43318;
constexpr int32_t kCmdReplay = 43321;
constexpr int32_t kHelpDialogResult = 53011;
constexpr int32_t kPartnershipHelpBodyStyle = 2;

// The drop: where the pane waits, the bounce curve's start, the key-frame fall and the whole window.
constexpr int32_t kSignStartX = 512;
// The pane starts well above the screen and hidden; the start state moves it here, so the create
// position below is replaced on the first step.
constexpr int32_t kSignStartY = -600;
constexpr int32_t kSignCreateX = 0;
constexpr int32_t kSignCreateY = -100;
constexpr uint32_t kDropWindowMs = 2500;
// Measured from the drop state's step: the bounce curve starts 400 ms in, and the key-frame fall
// starts 700 ms in and lasts 800 ms, so the sign reaches its rest y 1500 ms after that step.
constexpr uint32_t kBounceStartMs = 400;
constexpr uint32_t kDropStartMs = 700;
constexpr uint32_t kDropMs = 800;
constexpr int32_t kDropEase = 17;
// The wait between landing (or finishing the fade-in) and the settled state that adds the earned
// stars.
constexpr uint32_t kLandedPauseMs = 200;
constexpr uint32_t kEndConfettiFadeMs = 333;
// The chapter sign: its wait before fading in, the fade-in, and its self-close countdown.
constexpr uint32_t kChapterDelayMs = 500;
constexpr uint32_t kChapterFadeInMs = 1000;
constexpr int32_t kChapterCountdownMs = 2000;
// The slide-out: a fall below the screen, and the fade window that ends it.
constexpr uint32_t kSlideMs = 700;
// The slide-out target is this far below the pane's own height, so the whole pane leaves the
// 768-high screen.
constexpr int32_t kSlideEase = 25;
constexpr int32_t kSlideBelow = 784;
constexpr uint32_t kSlideFadeMs = 300;
constexpr uint32_t kChapterSlideFadeMs = 900;
constexpr uint32_t kGoalsSoundFadeMs = 2000;

// The sign logic's own work words (the tween words come first).
enum : int {
  // Starts after the tween's words so RunLogicTween and these values never share a slot.
  kWordCountdown = kWordTweenCount,
  kWordStartY,
  kWordRestY,
  kWordWindowStart,
  kWordWindowEnd,
  kWordSoundPlayed,
};

// The sprite showing the current sign; a sprite of a sign that was replaced ends quietly.
uint32_t s_uSignSerial = 0;
// The drop curves by the serial of the sprite that keeps them.
std::map<uint32_t, std::unique_ptr<CKivFuncSimpVerticalBounceYFlip>> s_Curves;

// Erasing a serial with no curve does nothing, so several states and the cleanup paths can all
// call this.
void FreeCurve(const CDynamic* p) {
  s_Curves.erase(p->GetSerial());
}

// Null while g_Wap is not valid; every caller checks before use.
CDynamicMgr* Sprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// The sprites with the id that are not on their way out.
std::vector<CDynamic*> LiveSpritesOf(int32_t nId) {
  std::vector<CDynamic*> found;
  if (CDynamicMgr* pMgr = Sprites()) {
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite()) {
      if (p->GetId() == nId && !p->HasWapFlags(kDynFlagDelete))
        found.push_back(p);
    }
  }
  return found;
}

// The command is posted, not sent, so it runs later from the game window's message queue; without
// an active window system it is dropped.
void PostGameCommand(int32_t nId, int32_t nParam) {
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
    pSystem->PostMessage(InterfaceHost().GetGameWindow(), plat::WM_COMMAND, static_cast<uintptr_t>(nId), nParam);
}

// Fades the named sound to volume 0 over nMs; a missing manager or sound makes this a no-op.
void FadeSound(const char* pszName, uint32_t nMs) {
  CSoundMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pSoundMgr : nullptr;
  if (CSound* pSound = pMgr != nullptr ? pMgr->FindSound(pszName) : nullptr)
    pSound->FadeVolume(nMs, 0, true);
}

void RunPlayStateOnce() {
  InterfaceHost().RunPlayStateOnce();
}

// Overwrites any earlier pending command; only the last one set before the sign goes is posted.
void SetPending(int32_t nCommand, int32_t nParam) {
  g_SignMgr.m_nPendingCommand = nCommand;
  g_SignMgr.m_nPendingParam = nParam;
}

// Ends the sign: it slides away at its next rest step; the pending command follows when it has gone.
bool CloseShown() {
  g_SignMgr.m_bShown = false;
  return true;
}

// Linear blend from a to b over [t0, t1], clamped at both ends; the product is widened to 64 bits
// so long windows cannot overflow. Example: t=500, t0=0, t1=1000, a=255, b=0 gives 255 +
// (-255*500)/1000 = 255 - 127 = 128. A window with t1 <= t0 jumps straight from a to b.
int32_t Interpolate(uint32_t t, uint32_t t0, uint32_t t1, int32_t a, int32_t b) {
  if (t <= t0 || t1 <= t0)
    return t <= t0 ? a : b;
  if (t >= t1)
    return b;
  return a + static_cast<int32_t>(static_cast<int64_t>(b - a) * (t - t0) / (t1 - t0));
}

}  // namespace

CKivFuncSimpVerticalBounceYFlip::~CKivFuncSimpVerticalBounceYFlip() = default;

// The base curve is initialized with y already mirrored (768 - y), and mirroring its output again
// gives screen y. Example: a start y of -600 enters the curve as 1368 and comes back as 768 - 1368
// = -600.
bool CKivFuncSimpVerticalBounceYFlip::ComputeInt(int32_t tMs, int32_t* pX, int32_t* pY) {
  if (!CKivFuncSimpVerticalBounce::ComputeInt(tMs, pX, pY))
    return false;
  if (pY != nullptr)
    *pY = m_nFlipBase - *pY;
  return true;
}

int32_t GetSignKind() {
  return g_SignMgr.m_pSign != nullptr ? g_SignMgr.m_pSign->GetKind() : 0;
}

// The intro sign, or no sign at all, rests at kSignRestYIntro; every other kind rests at
// kSignRestYOther.
int32_t GetSignRestY() {
  const int32_t nKind = GetSignKind();
  return nKind == 0 || nKind == kSignIntro ? kSignRestYIntro : kSignRestYOther;
}

// The sign object is built before its sprite exists, so the pane set is ready when the sprite's
// start state asks for it. Clearing s_uSignSerial first makes any sprite left from the old sign
// delete itself at its next step. The bar is locked, the pending command is cleared and m_bShown
// is set only once the sprite exists.
bool ShowSign(int32_t nKind, uint32_t nStartDelayMs) {
  if (nKind > kSignChapter || g_SignMgr.m_bShown)
    return false;
  // A leftover sign (its sprite still sliding out) goes; its sprite ends at its next step.
  delete g_SignMgr.m_pSign;
  g_SignMgr.m_pSign = nullptr;
  s_uSignSerial = 0;
  CSignBase* pSign = MakeSign(nKind);
  if (pSign == nullptr)
    return false;
  g_SignMgr.m_pSign = pSign;
  pSign->Init();
  pSign->Build();
  CDynamicMgr* pMgr = Sprites();
  CSprite* pSprite = pMgr != nullptr ? pMgr->CreateSpriteWithLogicName(kSignLogicName, kSignSpriteId, kSignCreateX,
                                                                       kSignCreateY, kSignDepth, 0)
                                     : nullptr;
  if (pSprite == nullptr || pSprite->m_pLogic == nullptr) {
    LogPrintf("ShowSign() - cannot make the sign sprite for kind %i\n", nKind);
    return false;
  }
  // The engine runs no step of the logic until this much frame time has passed.
  pSprite->m_pLogic->m_uDelay = nStartDelayMs;
  // From here on, SignLogic accepts only this sprite as the current sign's.
  s_uSignSerial = pSprite->GetSerial();
  // Any person sprite left from an earlier sign is killed first, so one stands beside the sign at
  // a time.
  KillSpritesOfKind(kSignPersonSpriteId, false);
  if (pMgr->CreateSpriteWithLogicName(kSignPersonLogicName, kSignPersonSpriteId, 0, 0, kSignPersonDepth, 0) == nullptr)
    LogPrintf("ShowSign() - cannot make the person beside the sign\n");
  // Matched by UnlockBarAndPlots in PostSignCommand, which runs when the sign slides away or is
  // closed.
  LockBarAndPlots();
  SetPending(0, 0);
  g_SignMgr.m_bShown = true;
  return true;
}

// The sign object outlives m_bShown: the slide-out still calls its GetKind and GetPaneImage. It is
// deleted only once it is no longer shown and no live sign sprite remains. m_bShown is read again
// after Update rather than kept from the first check.
void UpdateSign() {
  CSignBase* pSign = g_SignMgr.m_pSign;
  if (pSign == nullptr)
    return;
  if (g_SignMgr.m_bShown)
    pSign->Update();
  if (g_SignMgr.m_bShown)
    return;
  if (!LiveSpritesOf(kSignSpriteId).empty())
    return;
  delete g_SignMgr.m_pSign;
  g_SignMgr.m_pSign = nullptr;
  s_uSignSerial = 0;
}

// Town one's first track always leaves the tutorial replay command. Elsewhere the energy is
// checked against the play cost; for example, energy 3 with a cost of 5 leaves kCmdReplayNoEnergy.
void PrepareReplay() {
  FadeMusicVolume(100, 5000);
  InterfaceHost().MarkPlayReplay();
  if (CLevelMgr::IsTrackOneTownOne()) {
    SetPending(kCmdTutorialReplay, 0);
    return;
  }
  const bool bShort = g_EnergyMgr.GetEnergy() < GetLevelPlayCost();
  SetPending(bShort ? kCmdReplayNoEnergy : kCmdReplay, 0);
}

bool HandleSignCommand(int32_t nId) {
  // The unsigned subtraction rejects ids on both sides of the range with one compare: an id one
  // below kSignCmdFirst wraps to 0xFFFFFFFF, which is larger than the span.
  if (static_cast<uint32_t>(nId - kSignCmdFirst) > static_cast<uint32_t>(kSignCmdLast - kSignCmdFirst))
    return false;
  // A sign on its way out (or none) takes no more clicks: a second button would act after the first ended it.
  if (!g_SignMgr.m_bShown)
    return false;
  // With the talk-test menu open, any sign button just closes the sign with whatever is already
  // pending.
  if (InterfaceHost().IsTalkTestMenuOpen())
    return CloseShown();
  // Closing buttons return true through CloseShown and act only when the sign has gone. Buttons
  // that post straight away return false and leave the sign up. The store and help buttons return
  // true and also leave it up.
  switch (nId) {
    case kSignCmdPlay:
      SetPending(kCmdStartLevel, kStartLevelParam);
      return CloseShown();
    case kSignCmdContinue:
      FadeSound("GAME_GOALSCOMPLETED", kGoalsSoundFadeMs);
      SetPending(kCmdPassedContinue, 0);
      return CloseShown();
    case kSignCmdPost43162A:
    case kSignCmdPost43162B:
      PostGameCommand(kCmdSignNotice, 0);
      return false;
    case kSignCmdGiftContinue:
      SetPending(kCmdGiftContinue, 0);
      return CloseShown();
    case kSignCmdReplayPass:
    case kSignCmdReplayFail:
      PrepareReplay();
      return CloseShown();
    case kSignCmdPost40011:
      PostGameCommand(kCmdPost40011, 0);
      return false;
    case kSignCmdPending43158:
      SetPending(kCmdPending43158, 0);
      return CloseShown();
    case kSignCmdJournal:
      PostGameCommand(kCmdJournal, 0);
      return false;
    case kSignCmdMainMenu:
      SetPending(kCmdSwitchState, kStateTitle);
      return CloseShown();
    case kSignCmdNextTrack:
      // There is no track after the last: the sign stays and nothing is left pending.
      if (g_Track >= kLastTrack)
        return false;
      // The next track starts from its first level.
      ++g_Track;
      g_nCurrentLevel = 1;
      SetPending(kCmdStartLevel, kStartNextTrackParam);
      return CloseShown();
    case kSignCmdChapterTimeout:
      SetPending(kCmdChapterDone, 0);
      return CloseShown();
    case kSignCmdGetJumpstart:
      // The play state runs once before the store command is posted; the sign stays shown, so it
      // is still up when the store closes.
      RunPlayStateOnce();
      PostGameCommand(kCmdStoreJumpstart, 0);
      return true;
    case kSignCmdUseJumpstart:
      InterfaceHost().MarkUseJumpstart();
      SetPending(kCmdStartLevel, kStartLevelParam);
      return CloseShown();
    case kSignCmdGetPartnership:
      RunPlayStateOnce();
      PostGameCommand(kCmdStorePartnership, 0);
      return true;
    case kSignCmdMap:
      RunPlayStateOnce();
      PostGameCommand(kCmdSwitchState, kStateProgressMap);
      return false;
    case kSignCmdJumpstartHelp:
      RunPlayStateOnce();
      InterfaceHost().ShowOkMessageDialog("KIS_HELP_JUMPSTART_TITLE", "KIS_HELP_JUMPSTART_BODY", kHelpDialogResult);
      return true;
    case kSignCmdPartnershipHelp:
      RunPlayStateOnce();
      InterfaceHost().SetGenericDialogBodyStyle(kPartnershipHelpBodyStyle);
      InterfaceHost().ShowOkMessageDialog("KIS_HELP_PARTNERSHIP_TITLE", "KIS_HELP_PARTNERSHIP_BODY", kHelpDialogResult);
      return true;
    default:
      return false;
  }
}

// Even without a pending command the bar and plots are unlocked, so every path that ends a sign
// must pass through here once.
void PostSignCommand() {
  if (g_SignMgr.m_nPendingCommand != 0) {
    // Cleared before posting, so whichever of the slide-out and CloseSign comes second finds nothing.
    const int32_t nCommand = g_SignMgr.m_nPendingCommand;
    const int32_t nParam = g_SignMgr.m_nPendingParam;
    SetPending(0, 0);
    PostGameCommand(nCommand, nParam);
  }
  UnlockBarAndPlots();
  if (InterfaceHost().IsTalkTestMenuOpen())
    KillSpritesOfKind(kTipArrowKind, false);
}

void CloseSign() {
  // A sign still sliding out counts: its pending command goes now, and its slide-out never posts it again.
  if (g_SignMgr.m_pSign == nullptr)
    return;
  // Only sprites not yet flagged for deletion count; with none, nothing is posted and the sign
  // object is left in place.
  const std::vector<CDynamic*> signs = LiveSpritesOf(kSignSpriteId);
  if (signs.empty())
    return;
  // Posted before the sprites are forced to the Gone state, which never posts.
  PostSignCommand();
  for (CDynamic* p : signs) {
    p->AddWapFlags(kDynFlagDelete);
    // State 11 does nothing: the slide-out never reaches its own post.
    if (p->m_pLogic != nullptr)
      p->m_pLogic->m_nState = kSignStateGone;
    // One step in the Gone state runs the switch's default case, because the serial and sign
    // object are still in place at this point.
    RunSpriteLogic(p);
  }
  g_SignMgr.m_bShown = false;
  delete g_SignMgr.m_pSign;
  g_SignMgr.m_pSign = nullptr;
  s_uSignSerial = 0;
  KillSpritesOfKind(kTipArrowKind, false);
}

// Every sprite id in the sign's range is killed and the pending command is dropped without being
// posted, along with the confetti flag.
void DestroySign() {
  for (int32_t nId = kSignFirstSpriteId; nId <= kSignLastSpriteId; ++nId)
    KillSpritesOfKind(nId, false);
  delete g_SignMgr.m_pSign;
  g_SignMgr.m_pSign = nullptr;
  s_uSignSerial = 0;
  g_SignMgr.m_bShown = false;
  SetPending(0, 0);
  g_SignMgr.m_bConfettiOn = false;
}

bool RefreshChapterSign() {
  if (g_SignMgr.m_pSign == nullptr || g_SignMgr.m_pSign->GetKind() != kSignChapter)
    return false;
  return g_SignMgr.m_pSign->Rebuild();
}

// The save block holds no data: the cursor comes back unmoved and RestoreSignMgr reads nothing.
uint8_t* SaveSignMgr(uint8_t* pCursor) {
  return pCursor;
}

const uint8_t* RestoreSignMgr(const uint8_t* pCursor, const uint8_t* /*pEnd*/) {
  return pCursor;
}

int32_t SignLogic(CDynamic* p) {
  CLogic* pLogic = p->m_pLogic;
  if (pLogic == nullptr)
    return 0;
  // The Deleted state only releases the curve this sprite kept.
  if (pLogic->m_nState == kSignStateDeleted) {
    FreeCurve(p);
    return 0;
  }
  CSignBase* pSign = g_SignMgr.m_pSign;
  // A sprite whose serial no longer matches belongs to a replaced or closed sign and ends quietly,
  // with no sound and no command posted.
  if (pSign == nullptr || p->GetSerial() != s_uSignSerial) {
    FreeCurve(p);
    p->AddWapFlags(kDynFlagDelete);
    return 0;
  }
  // While a key-frame started in the drop or slide-out state is running, RunLogicTween takes the
  // step and the switch is skipped.
  if (RunLogicTween(p))
    return 1;
  int32_t* w = pLogic->m_nWorkA;
  const uint32_t uNow = g_GameTime;
  const int32_t nKind = pSign->GetKind();
  const bool bTalkTest = InterfaceHost().IsTalkTestMenuOpen();
  CSprite* pSprite = p->GetType() == kWapTypeSprite ? static_cast<CSprite*>(p) : nullptr;
  switch (pLogic->m_nState) {
    // The countdown is set for every kind but is read only by the chapter sign. With the talk-test
    // menu open, the chapter sign skips its 500 ms wait.
    case kSignStateStart:
      p->AddWapFlags(kDynFlagDeathCall);
      p->m_uDrawFlags |= kVisualDrawHidden;
      p->m_nX = kSignStartX;
      p->m_nY = kSignStartY;
      if (pSprite != nullptr)
        pSprite->SetImageSet(pSign->GetPaneSet(), 0);
      w[kWordCountdown] = kChapterCountdownMs;
      if (nKind == kSignChapter) {
        pLogic->m_nState = kSignStateFadeInStart;
        pLogic->m_uDelay = bTalkTest ? 0 : kChapterDelayMs;
      } else {
        pLogic->m_nState = kSignStateDrop;
      }
      return 1;
    case kSignStateDrop: {
      pSign->CreateButtons();
      w[kWordStartY] = p->m_nY;
      w[kWordRestY] = GetSignRestY();
      w[kWordWindowStart] = static_cast<int32_t>(uNow);
      w[kWordWindowEnd] = static_cast<int32_t>(uNow + kDropWindowMs);
      auto pCurve = std::make_unique<CKivFuncSimpVerticalBounceYFlip>();
      pCurve->m_nFlipBase = kScreenHeight;
      // Both ends are mirrored for the flipped curve. Example: start -600 and an intro rest of 376
      // become 1368 and 392.
      pCurve->Init(static_cast<int32_t>(uNow + kBounceStartMs), kScreenHeight - w[kWordStartY],
                   kScreenHeight - w[kWordRestY]);
      // Kept by serial until the landed state, or until the sprite's deletion, frees it.
      s_Curves[p->GetSerial()] = std::move(pCurve);
      LogicKeyframe key;
      key.nXFrom = key.nXTo = p->m_nX;
      key.nYFrom = p->m_nY;
      key.nYTo = w[kWordRestY];
      key.nEaseKind = kDropEase;
      StartLogicKeyframe(p, key, uNow + kDropStartMs, kDropMs, kSignStateLanded);
      PlaySignFallSound();
      pSign->PlayOpenSound();
      return 1;
    }
    case kSignStateLanded:
      // Snaps to the exact rest y, whatever the eased fall ended on.
      p->m_nY = w[kWordRestY];
      if (!bTalkTest && nKind == kSignPass)
        PlaySignConfettiSound();
      if (!bTalkTest && nKind == kSignEnd) {
        FadeSound("GAME_SIGNCONFETTIAPPEAR", kEndConfettiFadeMs);
        PlaySignRatingsSound();
      }
      pLogic->m_uDelay = kLandedPauseMs;
      pLogic->m_nState = kSignStateSettled;
      FreeCurve(p);
      return 1;
    case kSignStateSettled:
      // Runs after the landed pause; kinds that do not override CreateEarnedStars add nothing
      // here.
      pSign->CreateEarnedStars(p);
      pLogic->m_nState = kSignStateRest;
      return 1;
    case kSignStateRest:
      // Ending the sign only clears m_bShown; the sprite notices here and starts its slide-out.
      if (!g_SignMgr.m_bShown) {
        pLogic->m_nState = kSignStateSlideOut;
        return 1;
      }
      if (nKind == kSignChapter) {
        // Example: a 2000 ms countdown with 16 ms frames lasts 125 frames. A left click this frame
        // ends it early.
        w[kWordCountdown] -= g_FrameDelta;
        if (w[kWordCountdown] <= 0 || WorldHost().IsPlayLeftDownThisFrame()) {
          // Posted again every countdown while nothing takes it.
          w[kWordCountdown] = kChapterCountdownMs;
          // Goes through the game window back to HandleSignCommand as the chapter timeout, which
          // leaves kCmdChapterDone pending and ends the sign.
          PostGameCommand(kSignCmdChapterTimeout, 0);
        }
      }
      return 1;
    case kSignStateFadeInStart:
      // The chapter sign does no drop: it is placed at its rest y at once and then fades in.
      pSign->CreateButtons();
      w[kWordRestY] = GetSignRestY();
      p->m_nY = w[kWordRestY];
      w[kWordWindowStart] = static_cast<int32_t>(uNow);
      w[kWordWindowEnd] = static_cast<int32_t>(uNow + kChapterFadeInMs);
      w[kWordSoundPlayed] = 0;
      pLogic->m_nState = kSignStateFadeIn;
      return 1;
    case kSignStateFadeIn: {
      const uint32_t uStart = static_cast<uint32_t>(w[kWordWindowStart]);
      const uint32_t uEnd = static_cast<uint32_t>(w[kWordWindowEnd]);
      if (uNow < uStart)
        return 1;
      // The work word makes the open sound play at most once during the fade-in.
      if (w[kWordSoundPlayed] == 0 && !bTalkTest) {
        w[kWordSoundPlayed] = 1;
        pSign->PlayOpenSound();
      }
      if (bTalkTest || uNow >= uEnd) {
        p->m_uDrawFlags &= ~(kVisualDrawTransparency | kVisualDrawHidden);
        p->m_byTransparency = 0;
        pLogic->m_uDelay = kLandedPauseMs;
        pLogic->m_nState = kSignStateSettled;
        return 1;
      }
      // Transparency goes from 255 to 0 across the window; halfway through, it is 128.
      p->m_byTransparency = static_cast<uint8_t>(Interpolate(uNow, uStart, uEnd, 255, 0));
      p->m_uDrawFlags |= kVisualDrawTransparency;
      p->m_uDrawFlags &= ~kVisualDrawHidden;
      return 1;
    }
    case kSignStateSlideOut: {
      w[kWordWindowStart] = static_cast<int32_t>(uNow);
      // The chapter sign fades over 900 ms; every other kind fades over 300 ms. The slide itself
      // lasts 700 ms for all kinds.
      w[kWordWindowEnd] = static_cast<int32_t>(uNow + (nKind == kSignChapter ? kChapterSlideFadeMs : kSlideFadeMs));
      FadeSignConfettiSound();
      FadeSignRatingsSound();
      const CImage* pPane = pSign->GetPaneImage();
      LogicKeyframe key;
      key.nXFrom = key.nXTo = p->m_nX;
      key.nYFrom = p->m_nY;
      // Example: a pane 300 high slides to y 1084. Without a pane image it slides to 784.
      key.nYTo = (pPane != nullptr ? pPane->m_nHeight : 0) + kSlideBelow;
      key.nEaseKind = kSlideEase;
      StartLogicKeyframe(p, key, uNow, kSlideMs, kSignStateSliding);
      return 1;
    }
    case kSignStateSliding: {
      const uint32_t uStart = static_cast<uint32_t>(w[kWordWindowStart]);
      const uint32_t uEnd = static_cast<uint32_t>(w[kWordWindowEnd]);
      if (uNow < uEnd) {
        // Transparency rises from 0 to 255 until the fade window ends.
        p->m_byTransparency = static_cast<uint8_t>(Interpolate(uNow, uStart, uEnd, 0, 255));
        p->m_uDrawFlags |= kVisualDrawTransparency;
        return 1;
      }
      // The pending command is posted only here, or earlier by CloseSign. The sprite is then
      // flagged for deletion and parked in the Gone state, where it does nothing.
      PostSignCommand();
      p->AddWapFlags(kDynFlagDelete);
      pLogic->m_nState = kSignStateGone;
      return 1;
    }
    default:
      return 1;
  }
}
