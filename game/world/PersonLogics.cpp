// The sprite logics of the two talking characters: the person sliding in and out, its blinking eyes and its
// speech bubble fading in and out with the line. Each sprite names its record by a selector word.
#include <cstdint>

#include "Src/core/KivRandom.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/LogicTween.h"
#include "game/base/PlayRun.h"
#include "game/world/PersonList.h"
#include "game/world/SoundCues.h"
#include "game/world/SpriteLook.h"

namespace {

using spritelook::AsSprite;
using spritelook::Conceal;
using spritelook::Remove;
using spritelook::Reveal;
using spritelook::SetAlpha;
using spritelook::TranslucentOff;
using spritelook::TranslucentOn;

// The person and the bubble logics each read only their own state word, so the bubble's idle and
// shown values can match the person's away and present values without a clash. The bubble's leave
// and vanish values come from the header, where a line's end checks for them.
constexpr int32_t kStateAway = 5;
constexpr int32_t kStatePresent = 15;
constexpr int32_t kStateArrive = 17201;
constexpr int32_t kStateLeave = 12049;
constexpr int32_t kStateFadeAway = 12050;
constexpr int32_t kStateBubbleIdle = 5;
constexpr int32_t kStateBubbleGone = 11;
constexpr int32_t kStateBubbleShown = 15;
constexpr int32_t kStateBubbleSetup = 12041;
constexpr int32_t kStateBubbleAppear = 12042;
constexpr int32_t kStateBubbleLeave = kBubbleStateLeave;
constexpr int32_t kStateBubbleVanish = kBubbleStateVanish;
constexpr int32_t kStateBubbleRefresh = 90001;

// The person slides in from 100 px right of its kind's position to that position over 350 ms with
// the back-out ease, and slides out along the reverse path with the back-in ease.
constexpr int32_t kSlideDx = 100;
constexpr uint32_t kSlideMs = 350;
constexpr int32_t kEaseBackOut = 26;
constexpr int32_t kEaseBackIn = 25;
constexpr int32_t kBlinkPauseMinMs = 1500;
constexpr int32_t kBlinkPauseMaxMs = 3500;
constexpr int32_t kBlinkMinMs = 100;
constexpr int32_t kBlinkMaxMs = 175;
constexpr int32_t kFrogPauseMinMs = 1000;
constexpr int32_t kFrogPauseMaxMs = 2500;
constexpr const char* kFrogAni = "GAME_FORWARD35";
constexpr uint32_t kBubbleAppearMs = 250;
constexpr uint32_t kBubbleFadeLeadMs = 300;
constexpr uint32_t kBubbleLeaveMs = 400;
constexpr uint32_t kBubbleDismissMs = 200;
constexpr uint32_t kClickGuardMs = 2000;

// Work word n of the sprite's logic; the person words follow the shared tween words. The caller
// must have checked that m_pLogic is not null.
int32_t& Word(CDynamic* p, int n) {
  return p->m_pLogic->m_nWorkA[n];
}

// Null while the wap is not valid, so every creation and serial lookup below fails quietly then.
CDynamicMgr* Sprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

bool IsRunning() {
  return g_nPlaySubState == kPlaySubPlaying;
}

// A straight line from a to b over [t0, t1] at now, clamped.
int32_t Lerp(uint32_t nNow, uint32_t t0, uint32_t t1, int32_t a, int32_t b) {
  // The unsigned difference is cast to signed, so a time before t0 comes out negative and clamps
  // to a. Example: t0 1000, t1 1250, a 255, b 0; at now 1000 it gives 255, at 1250 and later it
  // gives 0.
  return InterpolateClamped(static_cast<int32_t>(nNow - t0), 0, a, static_cast<int32_t>(t1 - t0), b);
}

// The bubble's fade window; its sound plays on the window's first step (TakeWindowSound answers true once).
void SetFadeWindow(CDynamic* p, uint32_t nStart, uint32_t nEnd) {
  // Clearing the sound word here lets each new window play its sound again on its first step.
  LogicTweenWords w(*p->m_pLogic);
  w.m_nTweenStart = nStart;
  w.m_nTweenEnd = nEnd;
  Word(p, kWordBubbleSoundPlayed) = 0;
}
bool TakeWindowSound(CDynamic* p) {
  if (Word(p, kWordBubbleSoundPlayed) != 0)
    return false;
  Word(p, kWordBubbleSoundPlayed) = 1;
  return true;
}

// The person sprite an overlay follows, alive; null when it has gone.
CDynamic* FindOwner(CDynamic* p) {
  // The owner is found again by the serial stored at creation, each frame. A sprite marked for
  // deletion, or one without a logic, counts as gone.
  CDynamicMgr* pMgr = Sprites();
  CDynamic* pOwner =
      pMgr != nullptr ? pMgr->FindDynamicBySerial(static_cast<uint32_t>(Word(p, kWordPersonOwnerSerial))) : nullptr;
  if (pOwner == nullptr || pOwner->m_pLogic == nullptr || pOwner->HasWapFlags(kDynFlagDelete))
    return nullptr;
  return pOwner;
}

// The overlay's person sprite and its record; on failure the overlay removes itself.
CPersonList* OwnerRecord(CDynamic* p, CDynamic** ppOwner) {
  // An overlay whose person sprite is gone, or whose person names no record, hides and removes
  // itself. Callers stop as soon as this returns null.
  CDynamic* pOwner = FindOwner(p);
  CPersonList* pRecord = pOwner != nullptr ? GetPersonBySelector(Word(pOwner, kWordPersonSelector)) : nullptr;
  if (pRecord == nullptr) {
    Conceal(p);
    Remove(p);
    return nullptr;
  }
  *ppOwner = pOwner;
  return pRecord;
}

// Each overlay keeps the person's serial in its own words and starts concealed. On failure it
// answers null, and the caller then stores serial 0.
CSprite* MakeOverlay(CDynamic* pPerson, const char* pszLogic, int32_t nId, int32_t x, int32_t y, int32_t z) {
  CDynamicMgr* pMgr = Sprites();
  CSprite* pSprite = pMgr != nullptr ? pMgr->CreateSpriteWithLogicName(pszLogic, nId, x, y, z, 0) : nullptr;
  if (pSprite == nullptr || pSprite->m_pLogic == nullptr)
    return nullptr;
  Word(pSprite, kWordPersonOwnerSerial) = static_cast<int32_t>(pPerson->GetSerial());
  Conceal(pSprite);
  return pSprite;
}

// Either of these signs stops the person from arriving; only the fail sign makes a present person
// leave.
bool FailOrPassSignOpen() {
  const int32_t nKind = GetOpenSignKind();
  return nKind == kSignFail || nKind == kSignPass;
}

// Shows frame 1 of the bubble kind's set. Nothing changes when the record's bubble kind lies
// outside 0-3, where GetBubbleKind answers null.
void ShowBubbleFrame(CDynamic* p, const CPersonList& record) {
  const BubbleKind* pKind = GetBubbleKind(record.m_nBubbleKind);
  if (CSprite* pSprite = AsSprite(p); pSprite != nullptr && pKind != nullptr)
    pSprite->SetImageSetByName(pKind->pszSet, 1);
}

// Shared by both blink logics. The overlay is pinned to its kind's position each frame. Away picks
// a random pause and moves to present; present shows the eyes until the countdown or the frog
// animation ends, then goes back to away.
int32_t BlinkStep(CDynamic* p, bool bFrog) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CDynamic* pPerson = nullptr;
  CPersonList* pRecord = OwnerRecord(p, &pPerson);
  if (pRecord == nullptr)
    return 1;
  const PersonKind& kind = pRecord->GetKind();
  p->m_nX = kind.x;
  p->m_nY = kind.y;
  CLogic* pLogic = p->m_pLogic;
  CSprite* pSprite = AsSprite(p);
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      // The mark makes the first present step put the blinks set on the sprite once, instead of
      // doing so on every frame.
      Word(p, kWordPersonMark) = 1;
      pLogic->m_nState = kStateAway;
      break;
    case kStateAway:
      Conceal(p);
      if (bFrog) {
        // Frog: a pause of 1000-2500 ms goes into the logic delay and the animation starts. Plain
        // blink: a pause of 1500-3500 ms, then the eyes stay shut for 100-175 ms.
        pLogic->m_uDelay = static_cast<uint32_t>(RandomRange(kFrogPauseMinMs, kFrogPauseMaxMs));
        if (pSprite != nullptr)
          pSprite->StartAniByName(kFrogAni);
      } else {
        pLogic->m_uDelay = static_cast<uint32_t>(RandomRange(kBlinkPauseMinMs, kBlinkPauseMaxMs));
        Word(p, kWordPersonCountdown) = RandomRange(kBlinkMinMs, kBlinkMaxMs);
      }
      pLogic->m_nState = kStatePresent;
      break;
    case kStatePresent:
      if (Word(p, kWordPersonMark) != 0) {
        Word(p, kWordPersonMark) = 0;
        PlayPersonBlinks(p, pRecord);
      }
      if (bFrog) {
        if (pSprite == nullptr || pSprite->GetAniProg().m_bStopped) {
          Conceal(p);
          pLogic->m_nState = kStateAway;
        } else {
          pSprite->GetAniProg().Update();
          Reveal(p);
        }
      } else {
        uint32_t nLeft = static_cast<uint32_t>(Word(p, kWordPersonCountdown));
        // The remaining time is written back to the word on each step until the timer reports that
        // it has run out.
        if (CountDownTimer(&nLeft, 0)) {
          Word(p, kWordPersonCountdown) = 0;
          Conceal(p);
          pLogic->m_nState = kStateAway;
        } else {
          Word(p, kWordPersonCountdown) = static_cast<int32_t>(nLeft);
          Reveal(p);
        }
      }
      break;
    default:
      break;
  }
  // The eyes are hidden whenever the person is not present, so they never show while it slides or
  // stays away.
  if (pPerson->m_pLogic->m_nState != kStatePresent)
    Conceal(p);
  return 1;
}

}  // namespace

int32_t PersonLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  // While a move or fade set by RunLogicTween is still running, this frame belongs to it alone.
  if (RunLogicTween(p))
    return 1;
  CPersonList* pRecord = GetPersonBySelector(Word(p, kWordPersonSelector));
  if (pRecord == nullptr) {
    Remove(p);
    return 1;
  }
  CLogic* pLogic = p->m_pLogic;
  const PersonKind& kind = pRecord->GetKind();
  p->m_nX = kind.x;
  p->m_nY = kind.y;
  const uint32_t nNow = g_GameTime;
  switch (pLogic->m_nState) {
    case kLogicStateStart: {
      Conceal(p);
      if (CSprite* pSprite = AsSprite(p))
        pSprite->SetImageSetByNameFirst(GetPersonImageName(pRecord->m_nPersonId));
      // The bubble is placed at 0,0 because PersonBubbleLogic sets its position from the bubble
      // kind on every frame; the blinks go at the person's own position.
      CSprite* pBubble = MakeOverlay(p, "PersonBubbleLogic", kind.nBubbleId, 0, 0, kPersonBubbleDepth);
      CSprite* pBlink = MakeOverlay(p, "PersonBlinkLogic", kind.nBlinkId, kind.x, kind.y, kPersonBlinkDepth);
      Word(p, kWordPersonBubbleSerial) = pBubble != nullptr ? static_cast<int32_t>(pBubble->GetSerial()) : 0;
      Word(p, kWordPersonBlinkSerial) = pBlink != nullptr ? static_cast<int32_t>(pBlink->GetSerial()) : 0;
      // The agent starts present without sliding in, and the present state below never sends it
      // away for a hidden record.
      pLogic->m_nState = pRecord->m_nPersonId == kAgentPersonId ? kStatePresent : kStateAway;
      break;
    }
    case kStateAway:
      Conceal(p);
      // An arrival needs all three: play running, no fail or pass sign open, and the record shown.
      if (IsRunning() && !FailOrPassSignOpen() && pRecord->m_bShown) {
        PlayPersonAppearSound();
        pLogic->m_nState = kStateArrive;
      }
      break;
    case kStateArrive:
      // On track one, town one the person appears in place with no slide.
      if (CLevelMgr::IsTrackOneTownOne())
        pLogic->m_nState = kStatePresent;
      else
        StartLogicEasedMove(p, nNow, kSlideMs, kEaseBackOut, kind.x + kSlideDx, kind.y, kind.x, kind.y, kStatePresent);
      break;
    case kStatePresent:
      // The person leaves when play stops, when the fail sign opens, or when the record is hidden,
      // unless it is the agent. Otherwise the set is put back at frame 0 on each frame.
      Reveal(p);
      if (!IsRunning() || GetOpenSignKind() == kSignFail ||
          (!pRecord->m_bShown && pRecord->m_nPersonId != kAgentPersonId)) {
        PlayPersonLeaveSound();
        pLogic->m_nState = kStateLeave;
      } else if (CSprite* pSprite = AsSprite(p)) {
        pSprite->SetImageSetByName(GetPersonImageName(pRecord->m_nPersonId), 0);
      }
      break;
    case kStateLeave:
      // Slides back out over the same 350 ms, and ends in away.
      StartLogicEasedMove(p, nNow, kSlideMs, kEaseBackIn, kind.x, kind.y, kind.x + kSlideDx, kind.y, kStateAway);
      break;
    // Fades over the tween window with the alpha word going 0 to 255, then turns translucency off,
    // conceals the sprite and goes back to away.
    case kStateFadeAway: {
      LogicTweenWords w(*pLogic);
      if (nNow < static_cast<uint32_t>(w.m_nTweenEnd)) {
        TranslucentOn(p);
        Reveal(p);
        SetAlpha(p, Lerp(nNow, w.m_nTweenStart, w.m_nTweenEnd, 0, 255));
      } else {
        TranslucentOff(p);
        Conceal(p);
        pLogic->m_nState = kStateAway;
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

int32_t PersonBlinkLogic(CDynamic* p) {
  return BlinkStep(p, false);
}

int32_t PersonFrogBlinkLogic(CDynamic* p) {
  return BlinkStep(p, true);
}

int32_t PersonBubbleLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CDynamic* pPerson = nullptr;
  CPersonList* pRecord = OwnerRecord(p, &pPerson);
  if (pRecord == nullptr)
    return 1;
  // When the kind is out of range, the bubble keeps its last position.
  if (const BubbleKind* pKind = GetBubbleKind(pRecord->m_nBubbleKind)) {
    p->m_nX = pKind->x;
    p->m_nY = pKind->y;
  }
  CLogic* pLogic = p->m_pLogic;
  LogicTweenWords w(*pLogic);
  const uint32_t nNow = g_GameTime;
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      Conceal(p);
      Word(p, kWordBubbleClicks) = 0;
      pLogic->m_nState = kStateBubbleIdle;
      break;
    case kStateBubbleIdle:
      Conceal(p);
      if (pRecord->m_bTalking) {
        ShowBubbleFrame(p, *pRecord);
        pLogic->m_nState = kStateBubbleSetup;
      }
      break;
    case kStateBubbleSetup:
      // The window opens at the line's start, which ShowTalkText may set in the future. The appear
      // state waits until that start arrives.
      SetFadeWindow(p, pRecord->m_nTalkStart, pRecord->m_nTalkStart + kBubbleAppearMs);
      pLogic->m_nState = kStateBubbleAppear;
      break;
    case kStateBubbleAppear:
      if (nNow < static_cast<uint32_t>(w.m_nTweenStart))
        break;
      if (TakeWindowSound(p))
        PlayBubbleAppearSound();
      // If the line stopped before the fade ended, the bubble drops back to idle, which conceals
      // it on its next step.
      if (!pRecord->m_bTalking) {
        Reveal(p);
        pLogic->m_nState = kStateBubbleIdle;
      } else if (nNow >= static_cast<uint32_t>(w.m_nTweenEnd)) {
        Reveal(p);
        TranslucentOff(p);
        SetAlpha(p, 0);
        Word(p, kWordBubbleClicks) = 0;
        pLogic->m_nState = kStateBubbleShown;
      } else {
        Reveal(p);
        TranslucentOn(p);
        SetAlpha(p, Lerp(nNow, w.m_nTweenStart, w.m_nTweenEnd, 255, 0));
      }
      break;
    case kStateBubbleShown: {
      if (!pRecord->m_bTalking) {
        pLogic->m_nState = kStateBubbleIdle;
        break;
      }
      // A click counts only once the mayor's bubble has shown for more than 2000 ms.
      if (g_bPlayClicked && GetMayorTalkElapsed() > kClickGuardMs)
        ++Word(p, kWordBubbleClicks);
      // One counted click cuts g_Person's line to end within 250 ms, unless the line is
      // persistent. Example: a line made with end = start + 1999999 has a span of at least
      // 1899999, so it is left alone.
      if (Word(p, kWordBubbleClicks) >= 1 && g_Person.m_nTalkEnd - g_Person.m_nTalkStart < kPersistentTalkMinMs)
        g_Person.CutTalkShort();
      const uint32_t nEnd = pRecord->m_nTalkEnd;
      // The fade starts 300 ms before the line ends. For example, an end of 5000 gives 4700; an
      // end of 300 or less is used as it stands, so the subtraction cannot wrap.
      const uint32_t nFadeAt = nEnd > kBubbleFadeLeadMs ? nEnd - kBubbleFadeLeadMs : nEnd;
      if (nNow >= nFadeAt)
        pLogic->m_nState = kStateBubbleLeave;
      break;
    }
    case kStateBubbleLeave:
      Word(p, kWordBubbleClicks) = 0;
      // The fade lasts 400 ms when the line simply reached its end, and 200 ms when talking has
      // already stopped.
      SetFadeWindow(p, nNow, nNow + (pRecord->m_bTalking ? kBubbleLeaveMs : kBubbleDismissMs));
      pLogic->m_nState = kStateBubbleVanish;
      break;
    case kStateBubbleVanish:
      if (nNow < static_cast<uint32_t>(w.m_nTweenStart))
        break;
      if (TakeWindowSound(p)) {
        if (pRecord->m_bTalking)
          PlayBubbleLeaveSound();
        else
          PlayBubbleDismissSound();
      }
      if (nNow >= static_cast<uint32_t>(w.m_nTweenEnd)) {
        Conceal(p);
        pLogic->m_nState = kStateBubbleGone;
      } else {
        TranslucentOn(p);
        // The alpha word rises 0 to 255 over the window, the reverse of the appear fade; at the
        // window's end the bubble is concealed.
        SetAlpha(p, Lerp(nNow, w.m_nTweenStart, w.m_nTweenEnd, 0, 255));
      }
      break;
    case kStateBubbleGone:
      // The bubble goes back to idle when talking stops or when a new line's start lies ahead, so
      // the next line fades in again.
      if (!pRecord->m_bTalking || pRecord->m_nTalkStart > nNow)
        pLogic->m_nState = kStateBubbleIdle;
      break;
    case kStateBubbleRefresh:
      // Redraws the bubble frame and reruns the appear fade from the current line's start.
      ShowBubbleFrame(p, *pRecord);
      pLogic->m_nState = kStateBubbleSetup;
      break;
    default:
      break;
  }
  return 1;
}
