// The generic animation logics: each steps its sprite for one scene update and asks to keep running.
#include "game/world/GenericLogics.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_map>

#include "Src/core/KivEasing.h"
#include "Src/core/KivFuncBaseTXY.h"
#include "Src/core/KivRandom.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/PlayRun.h"
#include "game/world/MapQueries.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotUtils.h"
#include "game/world/SpriteLook.h"
#include "game/world/WorldHost.h"
#include "platform/os/Clock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowTypes.h"

namespace {

using spritelook::Conceal;
using spritelook::Remove;
using spritelook::Reveal;
using spritelook::SetAlpha;
using spritelook::TranslucentOff;
using spritelook::TranslucentOn;

// These state numbers live in m_nState. Most logics below use kStateIdle and kStateWait as their
// waiting and running phases, each with its own meaning.
constexpr int32_t kStateIdle = 5;
constexpr int32_t kStateWait = 15;
constexpr int32_t kStateFlight = 90007;
constexpr int32_t kStateFadeInWait = 12042;
constexpr int32_t kStateFadeDown = 20001;
constexpr int32_t kStateFadeUp = 20002;
constexpr int32_t kStateFlashOn = 20003;
constexpr int32_t kStateFlashOff = 20004;

// Length of each half of AlphaCycle's pulse, kept in m_nTweenPhase2 so that each new half reuses
// it.
constexpr uint32_t kAlphaCycleMs = 750;
constexpr uint32_t kTileFadeMs = 750;
constexpr uint32_t kTrailFadeMs = 250;
// AniAlphaForward gives each frame this many ms: a set from frame 1 to 6 fades over 6 x 75 = 450
// ms, and a sprite without an image set over 4 x 75 = 300 ms.
constexpr uint32_t kAniAlphaFrameMs = 75;
constexpr int32_t kAniAlphaDefaultFrames = 4;
constexpr uint32_t kBankIconDelayMs = 1000;
constexpr uint32_t kBankIconFadeMs = 500;
constexpr const char* kCycleAni = "GAME_CYCLE100";
// A flight that carries its sprite this far below the 768-pixel screen has left it for good.
constexpr int32_t kFlightBottomY = 818;
// FlyingObjectLogic drops a trail every 25 ms and each trail lives 300 ms, so about twelve of them
// follow a flying sprite.
constexpr int32_t kTrailEveryMs = 25;
constexpr uint32_t kTrailLifeMs = 300;
// 30 stars spaced 12 degrees apart cover the full circle: 0, 12, ..., 348.
constexpr int32_t kStarCount = 30;
constexpr int32_t kStarStepDeg = 12;
constexpr int32_t kStarSpriteId = 2101;
// Each star keyframes 750 px out along its angle over 850 ms.
constexpr double kStarReach = 750.0;
constexpr uint32_t kStarFlightMs = 850;
// Bit of m_nLogicFlags. When it is set, GenericKivFuncBaseTXYLogic deletes the curve as the sprite
// is deleted; without it, the curve is only unregistered.
constexpr int32_t kLogicOwnsMotion = 0x1;

// Curves are objects, so they stay out of the saved words; a sprite's serial finds its curve.
std::unordered_map<uint32_t, LogicMotion>& Motions() {
  // Filled by SetLogicMotion and emptied one entry at a time by ForgetMotion in the logics'
  // deleting state.
  static std::unordered_map<uint32_t, LogicMotion> motions;
  return motions;
}

// Unknown serials are ignored; bFree decides whether the curve object is deleted here or left to
// whoever made it.
void ForgetMotion(CDynamic* p, bool bFree) {
  auto it = Motions().find(p->GetSerial());
  if (it == Motions().end())
    return;
  if (bFree)
    delete it->second.m_pMotion;
  Motions().erase(it);
}

uint32_t Now() {
  // Game time in ms. Every window and Reached test in this file compares against it, except
  // RotationLogic, which reads the platform tick.
  return g_GameTime;
}

int32_t Lerp(uint32_t t0, int32_t y0, uint32_t t1, int32_t y1) {
  return InterpolateClamped(static_cast<int32_t>(Now()), static_cast<int32_t>(t0), y0, static_cast<int32_t>(t1), y1);
}

float DegToRad(int32_t nDeg) {
  return static_cast<float>(nDeg) * std::numbers::pi_v<float> / 180.0f;
}

void ExcludeFromCollisions(CDynamic* p) {
  p->AddWapFlags(kDynFlagNoCollide);
}

// Alpha along the logic's window, shown translucent.
void FadeStep(CDynamic* p, const LogicTweenWords& w, int32_t nFrom, int32_t nTo) {
  // In this file a fade toward 255 ends in hiding or removal, and a fade toward 0 ends with the
  // sprite shown. The sprite is revealed at every step, which undoes a Conceal made at start.
  SetAlpha(p, Lerp(w.m_nTweenStart, nFrom, w.m_nTweenEnd, nTo));
  Reveal(p);
  TranslucentOn(p);
}

void SetWindow(LogicTweenWords& w, uint32_t uStart, uint32_t uLength) {
  // The end is the unsigned sum: start 4000 and length 650 give 4650.
  w.m_nTweenStart = uStart;
  w.m_nTweenEnd = uStart + uLength;
}

bool Reached(uint32_t uTime) {
  // A time of 0 counts as reached at once.
  return Now() >= uTime;
}

void PostGameCommand(int32_t nCommand, int32_t nParam) {
  // Commands of 0 or below mean none. Otherwise the command goes to the game window as the
  // WM_COMMAND wParam and the parameter as lParam; without an active window system nothing is
  // sent.
  if (nCommand <= 0)
    return;
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
    pSystem->PostMessage(g_Wap.m_hWnd, plat::WM_COMMAND, static_cast<uintptr_t>(nCommand), nParam);
}

CSprite* AsSprite(CDynamic* p) {
  // Null for dynamics that are not sprites; callers then skip the sprite-only work.
  return dynamic_cast<CSprite*>(p);
}

void StartCycleUnlessSet(CSprite* pSprite) {
  // An animation the creator already started is kept; only a sprite without one gets the cycle.
  if (pSprite != nullptr && pSprite->GetAniProg().GetAni() == nullptr)
    pSprite->StartAniByName(kCycleAni);
}

// Steps the animation program; true when it has stopped (or the object has none).
bool StepAni(CDynamic* p) {
  // A non-sprite counts as stopped, so AniAlphaForward and AniCycleRemove remove it on their first
  // running update.
  CSprite* pSprite = AsSprite(p);
  if (pSprite == nullptr)
    return true;
  pSprite->GetAniProg().Update();
  return pSprite->GetAniProg().m_bStopped;
}

// The start update hides the sprite and, unless the creator set a custom window, fits the window
// to the image set's frame count. Each later update steps the animation and fades, and the sprite
// is removed when the animation stops or the window ends, whichever comes first.
int32_t AniAlphaForward(CDynamic* p, bool bCustomWindow) {
  CLogic* pLogic = p->m_pLogic;
  GenericLogicWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    Conceal(p);
    ExcludeFromCollisions(p);
    if (!bCustomWindow) {
      CSprite* pSprite = AsSprite(p);
      CImageSet* pSet = pSprite != nullptr ? pSprite->GetImageSet() : nullptr;
      const int32_t nFrames = pSet != nullptr ? pSet->GetLast() - pSet->GetFirst() + 1 : kAniAlphaDefaultFrames;
      SetWindow(w, Now(), kAniAlphaFrameMs * static_cast<uint32_t>(nFrames));
    }
    pLogic->m_nState = kStateWait;
    return 1;
  }
  if (pLogic->m_nState != kStateWait)
    return 1;
  if (StepAni(p)) {
    Remove(p);
    return 1;
  }
  FadeStep(p, w, 0, 255);
  if (Reached(w.m_nTweenEnd))
    Remove(p);
  return 1;
}

// Blinks between an off phase (m_nTweenStart ms) and an on phase (m_nTweenEnd ms); m_nTweenPhase2 counts.
void FlashOffStep(CDynamic* p, GenericLogicWords& w) {
  // Here m_nTweenStart and m_nTweenEnd hold durations, not times. m_nTweenPhase2 adds up frame
  // deltas while the sprite is hidden and is reset when the lit phase starts.
  Conceal(p);
  w.m_nTweenPhase2 += g_FrameDelta;
  if (w.m_nTweenPhase2 >= static_cast<int32_t>(static_cast<uint32_t>(w.m_nTweenStart))) {
    p->m_pLogic->m_nState = kStateFlashOn;
    w.m_nTweenPhase2 = 0;
  }
}

void FlashOnStep(CDynamic* p, GenericLogicWords& w) {
  Reveal(p);
  w.m_nTweenPhase2 += g_FrameDelta;
  if (w.m_nTweenPhase2 >= static_cast<int32_t>(static_cast<uint32_t>(w.m_nTweenEnd))) {
    p->m_pLogic->m_nState = kStateFlashOff;
    w.m_nTweenPhase2 = 0;
  }
}

// The start update stores both durations, sets nFirstState and always runs one off step. The
// sprite is therefore hidden for that update and its delta counts; with kStateFlashOn as the first
// state, the next update lights it.
int32_t AttentionFlash(CDynamic* p, uint32_t uOffMs, uint32_t uOnMs, int32_t nFirstState) {
  CLogic* pLogic = p->m_pLogic;
  GenericLogicWords w(*pLogic);
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      Conceal(p);
      ExcludeFromCollisions(p);
      w.m_nTweenStart = uOffMs;
      w.m_nTweenEnd = uOnMs;
      w.m_nTweenPhase2 = 0;
      pLogic->m_nState = nFirstState;
      FlashOffStep(p, w);
      break;
    case kStateFlashOff:
      FlashOffStep(p, w);
      break;
    case kStateFlashOn:
      FlashOnStep(p, w);
      break;
    default:
      break;
  }
  return 1;
}

// Waits in state 5 for the window's start, then fades in state 15 and ends at the window's end.
bool WindowFade(CDynamic* p, GenericLogicWords& w, int32_t nFrom, int32_t nTo) {
  CLogic* pLogic = p->m_pLogic;
  if (pLogic->m_nState == kStateIdle) {
    if (Reached(w.m_nTweenStart))
      pLogic->m_nState = kStateWait;
    return false;
  }
  if (pLogic->m_nState != kStateWait)
    return false;
  FadeStep(p, w, nFrom, nTo);
  // True only in the running state once the window has ended; callers then remove or place the
  // sprite.
  return Reached(w.m_nTweenEnd);
}

void StartKeyframeNow(CDynamic* p, const LogicKeyframe& key, uint32_t uDuration) {
  // The keyframe starts now and leaves the logic in kLogicStateRemove when it ends, which the
  // particle logics turn into removal.
  StartLogicKeyframe(p, key, Now(), uDuration, kLogicStateRemove);
}

void SetFrameBetween(CSprite* pSprite, int32_t nFrom, int32_t nTo, const LogicTweenWords& w) {
  // Passing the last frame first runs the set backward.
  pSprite->SetFrame(Lerp(w.m_nTweenStart, nFrom, w.m_nTweenEnd, nTo));
}

// Spawns a sprite one z step lower at the same place, with the same image set and frame, running
// AlphaTrailLogic. The 300 ms window is written after creation, so the trail fades over it rather
// than over AlphaTrailLogic's 250 ms default.
void LeaveTrail(CDynamic* p) {
  if (g_Wap.m_pDynamicMgr == nullptr)
    return;
  CSprite* pTrail =
      g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("AlphaTrailLogic", p->m_nId, p->m_nX, p->m_nY, p->m_nZ - 1, 0);
  if (pTrail == nullptr)
    return;
  if (CSprite* pSprite = AsSprite(p); pSprite != nullptr && pSprite->GetImageSet() != nullptr)
    pTrail->SetImageSet(pSprite->GetImageSet(), pSprite->GetFrame());
  LogicTweenWords w(*pTrail->m_pLogic);
  SetWindow(w, Now(), kTrailLifeMs);
}

// Shared by every sprite that runs the test logic.
CKivEase& MiscTestEase() {
  static CKivEase ease;
  return ease;
}

bool PlayerDismissed() {
  PlayFrameInput input;
  // True in a frame whose input has a map left click, a right click or a key press; false when the
  // host gives no input.
  return WorldHost().GetPlayFrameInput(&input) && (input.bMapLeftClick || input.bRightClick || input.bKeyPress);
}

bool MapLeftClicked() {
  PlayFrameInput input;
  return WorldHost().GetPlayFrameInput(&input) && input.bMapLeftClick;
}

bool ClickOutsideHint() {
  // The hint box spans x 15 to 375 and y 275 to 365, edges included: a GUI click at x 14 is
  // outside, one at x 15 inside. Only GUI clicks are checked.
  constexpr int32_t kLeft = 15, kTop = 275, kRight = 375, kBottom = 365;
  PlayFrameInput input;
  if (!WorldHost().GetPlayFrameInput(&input) || !input.bGuiClick)
    return false;
  return input.nGuiClickX < kLeft || input.nGuiClickX > kRight || input.nGuiClickY < kTop || input.nGuiClickY > kBottom;
}

bool HintSubState() {
  // The party hint stays open only while the play sub-state is one of these four values.
  return g_nPlaySubState == 2 || g_nPlaySubState == 9 || g_nPlaySubState == 10 || g_nPlaySubState == 11;
}

std::unordered_map<uint32_t, CKivGuiCtrl*>& MenuControls() {
  // Registered by SetMenuButtonControl and erased by MenuButtonLogic when the sprite is deleted.
  static std::unordered_map<uint32_t, CKivGuiCtrl*> controls;
  return controls;
}

bool WorkerShown() {
  return g_Worker.IsOnScreen();
}

}  // namespace

bool SetMenuButtonControl(CDynamic* pObject, CKivGuiCtrl* pControl) {
  if (pObject == nullptr)
    return false;
  // The death call lets MenuButtonLogic see the deleting state and drop the entry. A later call
  // for the same serial replaces the control.
  pObject->AddWapFlags(kDynFlagDeathCall);
  MenuControls()[pObject->GetSerial()] = pControl;
  return true;
}

// Cycles through four states. It waits until the worker talks or shows, fades out over 650 ms from
// a window starting 250 ms ahead, and hides. Then it waits until the worker is gone, fades back in
// over 650 ms and returns to waiting. The control's hide or show bit is cleared as each fade
// begins.
int32_t MenuButtonLogic(CDynamic* pObject) {
  constexpr uint32_t kHideOnBit = 0x2000;
  constexpr uint32_t kShowOnBit = 0x1000;
  constexpr int32_t kStateShow = 10;
  constexpr int32_t kStateHide = 11;
  CLogic* pLogic = pObject->m_pLogic;
  auto it = MenuControls().find(pObject->GetSerial());
  if (pLogic->m_nState == kLogicStateDeleting) {
    if (it != MenuControls().end())
      MenuControls().erase(it);
    return 1;
  }
  // Sprites flagged for deletion, and serials without a registered non-null control, do nothing.
  if (pObject->HasWapFlags(kDynFlagDelete) || it == MenuControls().end() || it->second == nullptr)
    return 1;
  CKivGuiCtrl* pControl = it->second;
  GenericLogicWords w(*pLogic);
  // The start state merges into waiting so that the switch below handles it in the same update.
  if (pLogic->m_nState == kLogicStateStart)
    pLogic->m_nState = kStateWait;
  switch (pLogic->m_nState) {
    case kStateWait:
      if (g_Worker.IsTalking() || WorkerShown()) {
        pControl->ClearFlags(kHideOnBit);
        SetWindow(w, Now() + 250, 650);
        pLogic->m_uDelay = 250;
        pLogic->m_nState = kStateHide;
      }
      break;
    case kStateHide:
      FadeStep(pObject, w, 0, 255);
      if (Reached(w.m_nTweenEnd)) {
        Conceal(pObject);
        pLogic->m_nState = kStateIdle;
      }
      break;
    case kStateIdle:
      if (!WorkerShown()) {
        pControl->ClearFlags(kShowOnBit);
        Conceal(pObject);
        SetWindow(w, Now(), 650);
        pLogic->m_nState = kStateShow;
      }
      break;
    case kStateShow:
      // Fading toward 0 brings the button back, and translucency goes off once the fade has ended.
      FadeStep(pObject, w, 255, 0);
      if (Reached(w.m_nTweenEnd)) {
        TranslucentOff(pObject);
        pLogic->m_nState = kStateWait;
      }
      break;
    default:
      break;
  }
  return 1;
}

// The creator sets the fade-in window. Its length is saved at start in m_nTweenPhase2, so the
// fade-out after the player dismisses the sign uses the same length: a window from 2000 to 2600
// gives 600 ms each way.
int32_t FadeInOutSignLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  GenericLogicWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    Conceal(pObject);
    ExcludeFromCollisions(pObject);
    w.m_nTweenPhase2 = static_cast<int32_t>(static_cast<uint32_t>(w.m_nTweenEnd) - w.m_nTweenStart);
    pLogic->m_nState = kStateFadeDown;
  }
  switch (pLogic->m_nState) {
    case kStateFadeDown:
      // The sign stays hidden until the window starts.
      if (!Reached(w.m_nTweenStart))
        break;
      FadeStep(pObject, w, 255, 0);
      if (Reached(w.m_nTweenEnd)) {
        TranslucentOff(pObject);
        pLogic->m_nState = kStateWait;
      }
      break;
    case kStateWait:
      if (PlayerDismissed()) {
        SetWindow(w, Now(), static_cast<uint32_t>(static_cast<int32_t>(w.m_nTweenPhase2)));
        pLogic->m_nState = kStateFadeUp;
      }
      break;
    case kStateFadeUp:
      FadeStep(pObject, w, 0, 255);
      if (Reached(w.m_nTweenEnd))
        Remove(pObject);
      break;
    default:
      break;
  }
  return 1;
}

// Fades in over 225 ms, then closes on the first of these: a map left click, a GUI click outside
// the hint box, a play sub-state outside HintSubState's four, or 12 s after start. After fading
// out it sets a 500 ms delay, goes to kStateGone and is removed there.
int32_t PopupPartyHintLogic(CDynamic* pObject) {
  constexpr uint32_t kHintOpenMs = 12000;
  constexpr uint32_t kHintFadeMs = 225;
  constexpr uint32_t kHintLingerMs = 500;
  constexpr int32_t kStateGone = 11;
  CLogic* pLogic = pObject->m_pLogic;
  GenericLogicWords w(*pLogic);
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      Conceal(pObject);
      ExcludeFromCollisions(pObject);
      w.m_uCloseTime = Now() + kHintOpenMs;
      SetWindow(w, Now(), kHintFadeMs);
      pLogic->m_nState = kStateFadeDown;
      break;
    case kStateFadeDown:
      FadeStep(pObject, w, 255, 0);
      if (Reached(w.m_nTweenEnd)) {
        TranslucentOff(pObject);
        pLogic->m_nState = kStateWait;
      }
      break;
    case kStateWait:
      if (MapLeftClicked() || ClickOutsideHint() || !HintSubState() || Reached(w.m_uCloseTime)) {
        SetWindow(w, Now(), kHintFadeMs);
        pLogic->m_nState = kStateFadeUp;
      }
      break;
    case kStateFadeUp:
      FadeStep(pObject, w, 0, 255);
      if (Reached(w.m_nTweenEnd)) {
        pLogic->m_uDelay = kHintLingerMs;
        pLogic->m_nState = kStateGone;
      }
      break;
    case kStateGone:
      Remove(pObject);
      break;
    default:
      break;
  }
  return 1;
}

// Each waiting run takes one owned plot and starts its demolition. It tries kind 1 with argument 0
// first, then kind 1 with 1, then kind 2 with 0. The sprite removes itself once none is left;
// otherwise it sets m_uDelay to 300 ms plus RandomRange(0, 800).
int32_t DemolishCheatLogic(CDynamic* pObject) {
  constexpr int32_t kKindHouse = 1;
  constexpr int32_t kKindBuilding = 2;
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    Conceal(pObject);
    pLogic->m_nState = kStateWait;
    pLogic->m_uDelay = 200;
    return 1;
  }
  if (pLogic->m_nState != kStateWait)
    return 1;
  PlotRecord* pPlot = PickOwnedPlotOfKind(kKindHouse, 0);
  if (pPlot == nullptr)
    pPlot = PickOwnedPlotOfKind(kKindHouse, 1);
  if (pPlot == nullptr)
    pPlot = PickOwnedPlotOfKind(kKindBuilding, 0);
  if (pPlot == nullptr) {
    Remove(pObject);
    return 1;
  }
  PlotJobCost cost;
  // Free workers are topped up to the job's cost: a cost of 5 with 2 free adds 3. StartDemolishJob
  // is called whether or not the cost was found.
  if (GetDemolishJobCost(pPlot, &cost)) {
    const int32_t nFree = g_Player.GetFreeWorkers();
    if (nFree < cost.nWorkers)
      AddWorkers(cost.nWorkers - nFree);
  }
  StartDemolishJob(pPlot);
  pLogic->m_uDelay = static_cast<uint32_t>(300 + RandomRange(0, 800));
  return 1;
}

// Places the sprite at (200, 384), then eases x to 824 over 2000 ms plus RandomRange(0, 2000). It
// holds the sprite at 824 and removes it through the deleting state.
int32_t MiscTestLogic(CDynamic* pObject) {
  constexpr int32_t kFromX = 200;
  constexpr int32_t kToX = 824;
  CLogic* pLogic = pObject->m_pLogic;
  CKivEase& ease = MiscTestEase();
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      if (CSprite* pSprite = AsSprite(pObject))
        pSprite->SetImageSetByNameFirst("GAME_PEOPLE_MAYOR14");
      pObject->m_nX = kFromX;
      pObject->m_nY = 384;
      pLogic->m_nState = kStateIdle;
      pLogic->m_uDelay = 500;
      break;
    case kStateIdle:
      // The curve uses ease kind 27 and starts at the current game time.
      ease = CKivEase(27, kFromX, kToX, Now(), 2000 + RandomRange(0, 2000));
      pLogic->m_nState = kStateWait;
      break;
    case kStateWait:
      pObject->m_nX = static_cast<int32_t>(ease.ValueAt(Now()));
      if (ease.m_bDone) {
        // The final x is set exactly rather than left at the curve's last sample.
        pObject->m_nX = kToX;
        pLogic->m_uDelay = 1000;
        pLogic->m_nState = kLogicStateDeleting;
      }
      break;
    case kLogicStateDeleting:
      Remove(pObject);
      break;
    default:
      break;
  }
  return 1;
}

bool SetLogicMotion(CDynamic* pObject, CKivFuncBaseTXY* pMotion, double dStartSec, double dDurationSec) {
  // Start and duration are in seconds, as IsTimeLimitExceeded compares them. The pointer is stored
  // as given, and an earlier entry for the serial is overwritten.
  if (pObject == nullptr)
    return false;
  Motions()[pObject->GetSerial()] = LogicMotion{pMotion, dStartSec, dDurationSec};
  return true;
}

LogicMotion* GetLogicMotion(const CDynamic* pObject) {
  // The answer points into the map and becomes invalid once ForgetMotion erases the entry.
  if (pObject == nullptr)
    return nullptr;
  auto it = Motions().find(pObject->GetSerial());
  return it != Motions().end() ? &it->second : nullptr;
}

bool IsTimeLimitExceeded(const LogicMotion& motion) {
  // Game-time ms divided by 1000 gives seconds. The test is strict, so a motion starting at 10.0 s
  // for 2.5 s ends only once game time passes 12500 ms.
  return static_cast<double>(g_GameTime) / 1000.0 - motion.m_dStartSec > motion.m_dDurationSec;
}

void CreateStarSplashParticles(int32_t x, int32_t y, int32_t z) {
  if (g_Wap.m_pDynamicMgr == nullptr)
    return;
  // Each star is hidden and undelayed, with its angle of i x 12 degrees in its logic words;
  // StarSplashParticleLogic reads that angle at its first update.
  for (int32_t i = 0; i < kStarCount; ++i) {
    CSprite* pStar =
        g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("StarSplashParticleLogic", kStarSpriteId, x, y, z, 0);
    if (pStar == nullptr)
      return;  // not registered: every further try fails alike
    Conceal(pStar);
    pStar->m_pLogic->m_uDelay = 0;
    GenericLogicWords(*pStar->m_pLogic).m_fAngle = static_cast<float>(i * kStarStepDeg);
  }
}

// Needs its curve registered before its first update; otherwise it does nothing and stays in the
// start state. The start update asks for the death call, so the deleting state deletes the curve,
// which this logic always frees.
int32_t FlyingObjectLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  LogicMotion* pMotion = GetLogicMotion(pObject);
  if (pMotion == nullptr || pMotion->m_pMotion == nullptr)
    return 1;
  GenericLogicWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    pLogic->m_nState = kStateFlight;
    w.m_nTrailTimer = 0;
    pObject->AddWapFlags(kDynFlagDeathCall);
  } else if (pLogic->m_nState == kLogicStateDeleting) {
    ForgetMotion(pObject, true);
    return 1;
  }
  if (pLogic->m_nState != kStateFlight)
    return 1;
  // With either frame flag the image set runs forward or backward over the tween window; a sprite
  // without an image set ends the update here.
  if (w.m_bFramesForward == 1 || w.m_bFramesBackward == 1) {
    CSprite* pSprite = AsSprite(pObject);
    CImageSet* pSet = pSprite != nullptr ? pSprite->GetImageSet() : nullptr;
    if (pSet == nullptr)
      return 1;
    if (w.m_bFramesForward == 1)
      SetFrameBetween(pSprite, pSet->GetFirst(), pSet->GetLast(), w);
    else
      SetFrameBetween(pSprite, pSet->GetLast(), pSet->GetFirst(), w);
  }
  // Seeded with the current position, so coordinates the curve leaves untouched stay put. The
  // curve is sampled at game time in ms, while its limit is kept in seconds.
  double dX = pObject->m_nX;
  double dY = pObject->m_nY;
  pMotion->m_pMotion->EvalDouble(static_cast<double>(Now()), &dX, &dY);
  // Past the time limit the sprite is removed without moving and any post command is sent.
  // Otherwise a sprite carried below y 818 is removed without a command.
  if (IsTimeLimitExceeded(*pMotion)) {
    Remove(pObject);
    PostGameCommand(w.m_nPostCommand, w.m_nPostParam);
  } else {
    pObject->m_nX = static_cast<int32_t>(dX);
    pObject->m_nY = static_cast<int32_t>(dY);
    if (pObject->m_nY > kFlightBottomY)
      Remove(pObject);
  }
  if (w.m_bAlphaTrail == 1) {
    // The countdown starts at 0, so the first flying update already leaves a trail.
    w.m_nTrailTimer -= g_FrameDelta;
    if (w.m_nTrailTimer <= 0) {
      w.m_nTrailTimer = kTrailEveryMs;
      LeaveTrail(pObject);
    }
  }
  return 1;
}

// Unlike FlyingObjectLogic, this one ends at a fixed time, moves only when the curve reports
// success, and deletes the curve only when kLogicOwnsMotion is set.
int32_t GenericKivFuncBaseTXYLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  GenericLogicWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateDeleting) {
    ForgetMotion(pObject, (static_cast<int32_t>(w.m_nLogicFlags) & kLogicOwnsMotion) != 0);
    return 1;
  }
  if (pLogic->m_nState == kLogicStateStart) {
    pLogic->m_nState = kStateFlight;
    pObject->AddWapFlags(kDynFlagDeathCall);
  }
  // The lookup follows the start step, so the state advances even before a curve is registered.
  LogicMotion* pMotion = GetLogicMotion(pObject);
  if (pLogic->m_nState != kStateFlight || pMotion == nullptr || pMotion->m_pMotion == nullptr)
    return 1;
  // The creator keeps the end time in the tween's start word.
  if (Reached(w.m_nTweenStart)) {
    Remove(pObject);
    PostGameCommand(w.m_nPostCommand, w.m_nPostParam);
    // The remove state keeps the flight branch, and with it the command post, from running again.
    pLogic->m_nState = kLogicStateRemove;
    return 1;
  }
  double dX = pObject->m_nX;
  double dY = pObject->m_nY;
  if (pMotion->m_pMotion->EvalDouble(static_cast<double>(Now()), &dX, &dY)) {
    pObject->m_nX = static_cast<int32_t>(dX);
    pObject->m_nY = static_cast<int32_t>(dY);
  }
  return 1;
}

int32_t StarSplashParticleLogic(CDynamic* pObject) {
  // The animation steps on every update, including while the keyframe runs.
  StepAni(pObject);
  if (RunLogicTween(pObject))
    return 1;
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    const float fAngleDeg = GenericLogicWords(*pLogic).m_fAngle;
    if (CSprite* pSprite = AsSprite(pObject)) {
      char szSet[40];
      // Picks BIGSTAR01 to BIGSTAR03 at random for each star.
      std::snprintf(szSet, sizeof(szSet), "GAME_PARTICLES_STARS_BIGSTAR%02i", static_cast<int>(RandomRange(1, 3)));
      pSprite->SetImageSetByNameFirst(szSet);
      pSprite->StartAniByName(kCycleAni);
    }
    const double dRad = static_cast<double>(fAngleDeg) * std::numbers::pi / 180.0;
    LogicKeyframe key;
    key.nAlphaFrom = 0;
    key.nAlphaTo = 255;
    key.nXFrom = pObject->m_nX;
    // Angle 0 ends 750 px along +x from the splash point, and 90 degrees ends 750 px along +y.
    key.nXTo = pObject->m_nX + static_cast<int32_t>(kStarReach * std::cos(dRad));
    key.nYFrom = pObject->m_nY;
    key.nYTo = pObject->m_nY + static_cast<int32_t>(kStarReach * std::sin(dRad));
    key.fRotTo = DegToRad(RandomRange(0, 300));
    key.nEaseKind = 1;
    StartKeyframeNow(pObject, key, kStarFlightMs);
  } else if (pLogic->m_nState == kLogicStateRemove) {
    Remove(pObject);
  }
  return 1;
}

// The creator gives m_nTweenStart as a time and m_nTweenEnd as a length, which the start update
// turns into an end time: 5000 and 400 become 5000 to 5400. The sprite stays hidden until the
// start, fades toward 0, is then shown with translucency off and is left idle.
int32_t FadeInDoNothing(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  GenericLogicWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    Conceal(pObject);
    w.m_nTweenEnd += static_cast<uint32_t>(w.m_nTweenStart);
    pLogic->m_nState = kStateFadeInWait;
  }
  if (pLogic->m_nState != kStateFadeInWait || !Reached(w.m_nTweenStart))
    return 1;
  FadeStep(pObject, w, 255, 0);
  if (Reached(w.m_nTweenEnd)) {
    Reveal(pObject);
    TranslucentOff(pObject);
    pLogic->m_nState = kStateIdle;
  }
  return 1;
}

// Never removes its sprite; once started, it only steps the animation on each update.
int32_t AniCycle(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    ExcludeFromCollisions(pObject);
    StartCycleUnlessSet(AsSprite(pObject));
    pLogic->m_nState = kStateIdle;
  } else if (pLogic->m_nState == kStateIdle) {
    StepAni(pObject);
  }
  return 1;
}

int32_t AniCycleRemove(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  GenericLogicWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    StartCycleUnlessSet(AsSprite(pObject));
    pLogic->m_nState = kStateIdle;
    return 1;
  }
  // Reveal runs on each update after start. m_nTweenStart is an optional end time, and 0 leaves
  // removal to the animation stopping.
  Reveal(pObject);
  const bool bStopped = StepAni(pObject);
  const uint32_t uEnd = w.m_nTweenStart;
  if (bStopped || (uEnd != 0 && Reached(uEnd)))
    Remove(pObject);
  return 1;
}

int32_t DoNothingRemove(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    ExcludeFromCollisions(pObject);
    pLogic->m_nState = kStateIdle;
  } else if (Reached(LogicTweenWords(*pLogic).m_nTweenStart)) {
    Remove(pObject);
  }
  return 1;
}

// A ping-pong pulse. The start update fades up over 750 ms; each time the window is passed, a new
// one of the same length begins at the current time with the direction flipped. Example: started
// at 1000, the first half runs to 1750 and the next begins on the first update after 1750.
int32_t AlphaCycle(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  GenericLogicWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    ExcludeFromCollisions(pObject);
    TranslucentOn(pObject);
    w.m_nTweenPhase2 = static_cast<int32_t>(kAlphaCycleMs);
    SetWindow(w, Now(), kAlphaCycleMs);
    pLogic->m_nState = kStateFadeUp;
    return 1;
  }
  if (pLogic->m_nState != kStateFadeUp && pLogic->m_nState != kStateFadeDown)
    return 1;
  const int32_t nRise = Lerp(w.m_nTweenStart, 0, w.m_nTweenEnd, 255);
  SetAlpha(pObject, pLogic->m_nState == kStateFadeUp ? nRise : 255 - nRise);
  // Strictly past the end, so each half holds its end value for at least one update.
  if (Now() > static_cast<uint32_t>(w.m_nTweenEnd)) {
    SetWindow(w, Now(), static_cast<uint32_t>(static_cast<int32_t>(w.m_nTweenPhase2)));
    pLogic->m_nState = pLogic->m_nState == kStateFadeUp ? kStateFadeDown : kStateFadeUp;
  }
  return 1;
}

// The creator fills the from and to coordinates and the window. The sprite moves linearly between
// them, optionally fades toward 255 and runs its frames. At the window's end it snaps to the
// target, is removed and posts its command.
int32_t DirectFlyingObjectLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  GenericLogicWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    pLogic->m_nState = kStateFlight;
    return 1;
  }
  if (pLogic->m_nState != kStateFlight)
    return 1;
  const uint32_t t0 = w.m_nTweenStart;
  const uint32_t t1 = w.m_nTweenEnd;
  pObject->m_nX = Lerp(t0, w.m_nXFrom, t1, w.m_nXTo);
  pObject->m_nY = Lerp(t0, w.m_nYFrom, t1, w.m_nYTo);
  if (w.m_bFadeOut != 0) {
    const uint32_t t = Now();
    int32_t nAlpha = 0;
    // t1 is tested first, so a window of zero length never reaches the division. Example: window
    // 1000 to 1500 at t 1250 gives 250 x 255 / 500 = 127, with the product taken in 64 bits.
    if (t >= t1)
      nAlpha = 255;
    else if (t > t0)
      nAlpha = static_cast<int32_t>(static_cast<int64_t>(t - t0) * 255 / static_cast<int64_t>(t1 - t0));
    SetAlpha(pObject, nAlpha);
    TranslucentOn(pObject);
  }
  if (w.m_bAnimateFrames != 0) {
    CSprite* pSprite = AsSprite(pObject);
    CImageSet* pSet = pSprite != nullptr ? pSprite->GetImageSet() : nullptr;
    if (pSet == nullptr)
      return 1;
    pSprite->SetFrame(Lerp(t0, pSet->GetFirst(), t1, pSet->GetLast()));
  }
  if (Reached(t1)) {
    pObject->m_nX = w.m_nXTo;
    pObject->m_nY = w.m_nYTo;
    Remove(pObject);
    PostGameCommand(w.m_nPostCommand, w.m_nPostParam);
    pLogic->m_nState = kLogicStateRemove;
  }
  return 1;
}

int32_t AniAlphaForwardLogic(CDynamic* pObject) {
  // Fits the window to the frame count.
  return AniAlphaForward(pObject, false);
}

int32_t AniAlphaForwardCustomLogic(CDynamic* pObject) {
  // Keeps the window the creator put in the words.
  return AniAlphaForward(pObject, true);
}

int32_t AttentionFlashLogic(CDynamic* pObject) {
  // 750 ms hidden, 250 ms shown, starting hidden.
  return AttentionFlash(pObject, 750, 250, kStateFlashOff);
}

int32_t AttentionContinueFlashLogic(CDynamic* pObject) {
  // 250 ms hidden and 1250 ms shown, beginning with one hidden update.
  return AttentionFlash(pObject, 250, 1250, kStateFlashOn);
}

int32_t FlashLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    ExcludeFromCollisions(pObject);
    Reveal(pObject);
    // The sprite starts lit, with the scene's blinking on and the half-off flag cleared.
    pObject->m_uDrawFlags =
        (pObject->m_uDrawFlags & ~kVisualDrawBlinkHalfOff) | kVisualDrawBlink | kVisualDrawBlinkVisible;
    pLogic->m_nState = kStateIdle;
  }
  // The scene's own blinking can only shorten the dark phase; the lit one is cut to half the period here, as
  // soon as it begins (the draw that lit the sprite set a whole period and has not counted it down yet).
  const int32_t nLit = pObject->m_nBlinkPeriod / 2;
  // A period of 600 cuts a lit countdown above 300 down to 300.
  if ((pObject->m_uDrawFlags & kVisualDrawBlinkVisible) != 0 && pObject->m_nBlinkCountdown > nLit)
    pObject->m_nBlinkCountdown = nLit;
  return 1;
}

// Hidden while waiting for its window, which is 750 ms from now if the creator left either time at
// 0. It then fades toward 0, is stamped as a fixed tile with its current image at its position,
// and is removed.
int32_t TileFadeInLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  GenericLogicWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    ExcludeFromCollisions(pObject);
    Conceal(pObject);
    // Entering kStateIdle makes WindowFade wait for the window's start first.
    pLogic->m_nState = kStateIdle;
    if (static_cast<uint32_t>(w.m_nTweenStart) == 0 || static_cast<uint32_t>(w.m_nTweenEnd) == 0)
      SetWindow(w, Now(), kTileFadeMs);
    return 1;
  }
  if (!WindowFade(pObject, w, 255, 0))
    return 1;
  CSprite* pSprite = AsSprite(pObject);
  if (pSprite != nullptr && pSprite->GetImage() != nullptr && g_Wap.m_pFixedMgr != nullptr)
    g_Wap.m_pFixedMgr->AddTileWithImage(pObject->m_nX, pObject->m_nY, pSprite->GetImage(), 0);
  Remove(pObject);
  return 1;
}

int32_t AlphaTrailLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  GenericLogicWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    ExcludeFromCollisions(pObject);
    pLogic->m_nState = kStateIdle;
    // Unlike TileFadeInLogic, the default applies only when both times are 0.
    if (static_cast<uint32_t>(w.m_nTweenStart) == 0 && static_cast<uint32_t>(w.m_nTweenEnd) == 0)
      SetWindow(w, Now(), kTrailFadeMs);
    return 1;
  }
  if (WindowFade(pObject, w, 0, 255))
    Remove(pObject);
  return 1;
}

int32_t TabSplashParticleLogic(CDynamic* pObject) {
  if (RunLogicTween(pObject))
    return 1;
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    // Scale between 0.9 and 1.0, taken as 900 plus RandomRange(0, 100) thousandths.
    const float fScale = static_cast<float>(900 + RandomRange(0, 100)) / 1000.0f;
    pObject->m_fScaleX = fScale;
    pObject->m_fScaleY = fScale;
    // RandomRange(0, 3) indexes this four-entry table.
    static constexpr int32_t kEaseKinds[] = {5, 8, 11, 14};
    LogicKeyframe key;
    key.nAlphaFrom = 0;
    key.nAlphaTo = 255;
    key.fRotTo = DegToRad(RandomRange(0, 600));
    key.nXFrom = pObject->m_nX;
    // Ends up to 120 px to either side in x and 170 to 210 px less in y, over 500 to 700 ms.
    key.nXTo = pObject->m_nX - 120 + RandomRange(0, 240);
    key.nYFrom = pObject->m_nY;
    key.nYTo = pObject->m_nY - 170 - RandomRange(0, 40);
    key.nEaseKind = kEaseKinds[RandomRange(0, 3)];
    StartKeyframeNow(pObject, key, static_cast<uint32_t>(500 + RandomRange(0, 200)));
  } else if (pLogic->m_nState == kLogicStateRemove) {
    Remove(pObject);
  }
  return 1;
}

int32_t WorldPointSplashParticleLogic(CDynamic* pObject) {
  StepAni(pObject);
  if (RunLogicTween(pObject))
    return 1;
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    if (CSprite* pSprite = AsSprite(pObject))
      pSprite->StartAniByName(kCycleAni);
    LogicKeyframe key;
    // Alpha goes from 128 to 0; the sprite ends within 80 px in x and 40 px in y of its start,
    // over 500 to 800 ms.
    key.nAlphaFrom = 128;
    key.nAlphaTo = 0;
    key.fRotTo = DegToRad(RandomRange(0, 300));
    key.nXFrom = pObject->m_nX;
    key.nXTo = pObject->m_nX - 80 + RandomRange(0, 160);
    key.nYFrom = pObject->m_nY;
    key.nYTo = pObject->m_nY - 40 + RandomRange(0, 80);
    key.nEaseKind = 3;
    StartKeyframeNow(pObject, key, static_cast<uint32_t>(500 + RandomRange(0, 300)));
  } else if (pLogic->m_nState == kLogicStateRemove) {
    Remove(pObject);
  }
  return 1;
}

int32_t BankInterestIconLogic(CDynamic* pObject) {
  // Once the fade-out tween runs, it does all the work.
  if (RunLogicTween(pObject))
    return 1;
  CLogic* pLogic = pObject->m_pLogic;
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      if (CSprite* pSprite = AsSprite(pObject))
        pSprite->SetImageSetByNameFirst("GAME_BAR_ICONS_BANK");
      pLogic->m_nState = kStateWait;
      // kStateWait then starts the 500 ms fade-out that ends in kLogicStateRemove.
      pLogic->m_uDelay = kBankIconDelayMs;
      break;
    case kStateWait:
      StartLogicFadeOut(pObject, Now(), kBankIconFadeMs, kLogicStateRemove, 0);
      break;
    case kLogicStateRemove:
      Remove(pObject);
      break;
    default:
      break;
  }
  return 1;
}

int32_t RotationLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  GenericLogicWords w(*pLogic);
  // Reads the platform tick, not game time. Each waiting update adds speed times elapsed ms: speed
  // 0.5 over a 20 ms gap adds 10. The start update only stores the clock.
  const uint32_t uClock = plat::GetTickMs();
  if (pLogic->m_nState == kLogicStateStart) {
    w.m_uRotClock = uClock;
    pLogic->m_nState = kStateWait;
  } else if (pLogic->m_nState == kStateWait) {
    pObject->m_fRotation += static_cast<float>(w.m_fRotSpeed) * static_cast<float>(uClock - w.m_uRotClock);
    w.m_uRotClock = uClock;
  }
  return 1;
}
