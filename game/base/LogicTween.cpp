// The tween setters and the one runner that steps whichever tween state a logic is in.
#include "game/base/LogicTween.h"

#include "Src/core/KivEasing.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/KivInterpolate.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"

namespace {

// Pops grow from 0.05 of full size and overshoot to 1.1. They then settle at 1 or, for a pop out,
// collapse back to 0.05.
constexpr float kPopSmall = 0.05f;
constexpr float kPopBig = 1.1f;
// The swell is the first phase. The collapse is stored as phase 2 and begins when the swell ends,
// 350 ms in all.
constexpr uint32_t kPopOutSwellMs = 70;
constexpr int32_t kPopOutVanishMs = 280;
constexpr int32_t kPopOutNextState = 15;

// Writes only the start, end, next state and state; the other tween words keep what they held, so
// each setter fills the words its state reads. A duration of 0 gives end = start, and the first
// run step already finishes the tween.
bool Store(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nNextState, int32_t nState) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return false;
  LogicTweenWords w(*pObject->m_pLogic);
  w.m_nTweenStart = uStart;
  w.m_nTweenEnd = uStart + uDuration;
  w.m_nNextState = nNextState;
  pObject->m_pLogic->m_nState = nState;
  return true;
}

void Reveal(CDynamic* p) {
  p->m_uDrawFlags &= ~kVisualDrawHidden;
}
void Conceal(CDynamic* p) {
  p->m_uDrawFlags |= kVisualDrawHidden;
}
void SetTranslucent(CDynamic* p, bool bOn) {
  if (bOn)
    p->m_uDrawFlags |= kVisualDrawTransparency;
  else
    p->m_uDrawFlags &= ~kVisualDrawTransparency;
}
void SetScale(CDynamic* p, float f) {
  p->m_fScaleX = f;
  p->m_fScaleY = f;
}
// The byte is a transparency: fades run toward 255, and a fade out conceals the sprite there,
// while 0 counts as opaque.
void SetAlpha(CDynamic* p, int32_t n) {
  p->m_byTransparency = static_cast<uint8_t>(n);
}

// One runner step: the sprite, a named view whose writes go straight into its logic's work words,
// and the game time read once, so every channel of a step uses the same instant.
struct Step {
  CDynamic* p;
  LogicTweenWords w;
  uint32_t t;

  // Maps t from the start..end window onto a..b. For example, start 1000, end 1400, a 255, b 0 and
  // t 1100 give about 191, a quarter of the way.
  int32_t Lin(int32_t a, int32_t b) const {
    return InterpolateClamped(static_cast<int32_t>(t), static_cast<int32_t>(static_cast<uint32_t>(w.m_nTweenStart)), a,
                              static_cast<int32_t>(static_cast<uint32_t>(w.m_nTweenEnd)), b);
  }
  float LinF(float a, float b) const {
    return InterpolateClampedFloat(static_cast<float>(static_cast<uint32_t>(w.m_nTweenStart)),
                                   static_cast<float>(static_cast<uint32_t>(w.m_nTweenEnd)), a, b,
                                   static_cast<float>(t));
  }
  // The duration is taken in 64 bits so that end minus start stays exact. The stored ease kind
  // picks the curve.
  int32_t Ease(int32_t a, int32_t b) const {
    const uint32_t t0 = w.m_nTweenStart;
    const uint32_t t1 = w.m_nTweenEnd;
    return static_cast<int32_t>(
        EaseValueAt(t0, t, static_cast<int64_t>(t1) - static_cast<int64_t>(t0), nullptr, a, b, w.m_nEaseKind));
  }
  // A t equal to the end already counts as done, so the last step writes the exact end values.
  bool Running() const { return t < static_cast<uint32_t>(w.m_nTweenEnd); }
  // Setters that conceal the sprite leave it hidden until the start time, so a delayed pop or
  // move-scale does not show early.
  bool Started() const { return t >= static_cast<uint32_t>(w.m_nTweenStart); }
  void RevealOnceStarted() const {
    if (Started())
      Reveal(p);
  }
  void Finish(int32_t nState) const { p->m_pLogic->m_nState = nState; }
  void Finish() const { Finish(w.m_nNextState); }
  // Begins the second phase of a two-phase tween now.
  void NextPhase(int32_t nState) {
    w.m_nTweenStart = t;
    w.m_nTweenEnd = t + static_cast<uint32_t>(static_cast<int32_t>(w.m_nTweenPhase2));
    Finish(nState);
  }
  void MoveLinear() const {
    p->m_nY = Lin(w.m_nYFrom, w.m_nYTo);
    p->m_nX = Lin(w.m_nXFrom, w.m_nXTo);
  }
  void MoveToEnd() const {
    p->m_nX = w.m_nXTo;
    p->m_nY = w.m_nYTo;
  }
  // Touches only channels whose from and to differ and reveals the sprite on every running step.
  // bEased sends x and y through the ease curve; alpha, scale and rotation stay linear.
  void Keyframe(bool bEased) {
    if (Running()) {
      if (w.m_nAlphaFrom != w.m_nAlphaTo) {
        SetAlpha(p, Lin(w.m_nAlphaFrom, w.m_nAlphaTo));
        SetTranslucent(p, true);
      }
      if (w.m_fScaleFrom != w.m_fScaleTo)
        SetScale(p, LinF(w.m_fScaleFrom, w.m_fScaleTo));
      if (w.m_fRotFrom != w.m_fRotTo)
        p->m_fRotation = LinF(w.m_fRotFrom, w.m_fRotTo);
      if (w.m_nXFrom != w.m_nXTo)
        p->m_nX = bEased ? Ease(w.m_nXFrom, w.m_nXTo) : Lin(w.m_nXFrom, w.m_nXTo);
      if (w.m_nYFrom != w.m_nYTo)
        p->m_nY = bEased ? Ease(w.m_nYFrom, w.m_nYTo) : Lin(w.m_nYFrom, w.m_nYTo);
      Reveal(p);
      return;
    }
    // At the end each changed channel takes its exact end value before the logic moves on.
    if (w.m_nAlphaFrom != w.m_nAlphaTo) {
      SetAlpha(p, w.m_nAlphaTo);
      // Fully transparent stays drawn (unlike a fade out); fully opaque needs no translucency.
      if (w.m_nAlphaTo == 0)
        SetTranslucent(p, false);
    }
    if (w.m_fScaleFrom != w.m_fScaleTo)
      SetScale(p, w.m_fScaleTo);
    if (w.m_fRotFrom != w.m_fRotTo)
      p->m_fRotation = w.m_fRotTo;
    if (w.m_nXFrom != w.m_nXTo)
      p->m_nX = w.m_nXTo;
    if (w.m_nYFrom != w.m_nYTo)
      p->m_nY = w.m_nYTo;
    Finish();
  }
};

}  // namespace

bool StartLogicFadeIn(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nNextState,
                      int32_t nTargetAlpha) {
  // Starts fully transparent and concealed; the first running step reveals it, and it ends
  // revealed.
  if (!Store(pObject, uStart, uDuration, nNextState, kTweenFadeIn))
    return false;
  LogicTweenWords w(*pObject->m_pLogic);
  w.m_nAlphaFrom = 255;
  w.m_nAlphaTo = nTargetAlpha;
  Conceal(pObject);
  return true;
}

bool StartLogicFadeOut(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nNextState,
                       int32_t nStartAlpha) {
  // Runs to 255; at the end the runner conceals the sprite and turns translucency off.
  if (!Store(pObject, uStart, uDuration, nNextState, kTweenFadeOut))
    return false;
  LogicTweenWords w(*pObject->m_pLogic);
  w.m_nAlphaFrom = nStartAlpha;
  w.m_nAlphaTo = 255;
  return true;
}

bool StartLogicMove(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nXFrom, int32_t nYFrom,
                    int32_t nXTo, int32_t nYTo, int32_t nNextState) {
  if (!Store(pObject, uStart, uDuration, nNextState, kTweenMove))
    return false;
  LogicTweenWords w(*pObject->m_pLogic);
  w.m_nXFrom = nXFrom;
  w.m_nYFrom = nYFrom;
  w.m_nXTo = nXTo;
  w.m_nYTo = nYTo;
  return true;
}

bool StartLogicPopIn(CDynamic* pObject, uint32_t uDuration, int32_t nNextState) {
  // Starts at the current game time. Phase 2, the settle from 1.1 to 1, is 20% of the duration,
  // truncated: 300 ms gives 300 ms of growth, then 60 ms of settling.
  if (!Store(pObject, g_GameTime, uDuration, nNextState, kTweenPopIn))
    return false;
  LogicTweenWords w(*pObject->m_pLogic);
  w.m_nTweenPhase2 = static_cast<int32_t>(static_cast<float>(uDuration) * 20.0f / 100.0f);
  Conceal(pObject);
  return true;
}

bool StartLogicMoveScale(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nXFrom, int32_t nYFrom,
                         int32_t nXTo, int32_t nYTo, float fScaleFrom, float fScaleTo, int32_t nNextState) {
  // Reuses the move setter, then replaces the kTweenMove state it wrote, so the order of these
  // steps matters.
  if (!StartLogicMove(pObject, uStart, uDuration, nXFrom, nYFrom, nXTo, nYTo, nNextState))
    return false;
  LogicTweenWords w(*pObject->m_pLogic);
  w.m_fScaleFrom = fScaleFrom;
  w.m_fScaleTo = fScaleTo;
  pObject->m_pLogic->m_nState = kTweenMoveScale;
  return true;
}

bool StartLogicPopOut(CDynamic* pObject) {
  if (!Store(pObject, g_GameTime, kPopOutSwellMs, kPopOutNextState, kTweenPopOut))
    return false;
  // NextPhase reads this collapse length when the 70 ms swell ends.
  LogicTweenWords(*pObject->m_pLogic).m_nTweenPhase2 = kPopOutVanishMs;
  return true;
}

bool StartLogicFadeScale(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, float fScaleFrom, float fScaleTo,
                         int32_t nStartAlpha, int32_t nNextState) {
  if (!Store(pObject, uStart, uDuration, nNextState, kTweenFadeScale))
    return false;
  LogicTweenWords w(*pObject->m_pLogic);
  w.m_fScaleFrom = fScaleFrom;
  w.m_fScaleTo = fScaleTo;
  w.m_nAlphaFrom = nStartAlpha;
  w.m_nAlphaTo = 255;
  return true;
}

bool StartLogicKeyframe(CDynamic* pObject, const LogicKeyframe& key, uint32_t uStart, uint32_t uDuration,
                        int32_t nNextState) {
  if (!Store(pObject, uStart, uDuration, nNextState, kTweenKeyframe))
    return false;
  LogicTweenWords w(*pObject->m_pLogic);
  w.m_nAlphaFrom = key.nAlphaFrom;
  w.m_nAlphaTo = key.nAlphaTo;
  w.m_fScaleFrom = key.fScaleFrom;
  w.m_fScaleTo = key.fScaleTo;
  w.m_fRotFrom = key.fRotFrom;
  w.m_fRotTo = key.fRotTo;
  w.m_nXFrom = key.nXFrom;
  w.m_nXTo = key.nXTo;
  w.m_nYFrom = key.nYFrom;
  w.m_nYTo = key.nYTo;
  w.m_nEaseKind = key.nEaseKind;
  return true;
}

bool StartLogicEasedMove(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nEaseKind, int32_t nXFrom,
                         int32_t nYFrom, int32_t nXTo, int32_t nYTo, int32_t nNextState) {
  if (!StartLogicMove(pObject, uStart, uDuration, nXFrom, nYFrom, nXTo, nYTo, nNextState))
    return false;
  LogicTweenWords(*pObject->m_pLogic).m_nEaseKind = nEaseKind;
  pObject->m_pLogic->m_nState = kTweenEasedMove;
  return true;
}

bool RunLogicTween(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return false;
  const int32_t nState = pObject->m_pLogic->m_nState;
  // The tween states are the consecutive numbers 29701 to 29714. A new state must fall in this
  // range, or the runner returns false for it.
  if (nState < kTweenFadeIn || nState > kTweenEasedMove)
    return false;
  Step s{pObject, LogicTweenWords(*pObject->m_pLogic), g_GameTime};
  CDynamic* p = pObject;
  // Taken before the switch because NextPhase rewrites start and end; the new phase is stepped
  // only on the next call.
  const bool bRunning = s.Running();
  switch (nState) {
    case kTweenFadeIn:
      // The sprite is revealed on every running step with translucency on. At the end a target of
      // 0 turns translucency off; any other target keeps it.
      if (bRunning) {
        SetAlpha(p, s.Lin(s.w.m_nAlphaFrom, s.w.m_nAlphaTo));
        Reveal(p);
        SetTranslucent(p, true);
      } else {
        Reveal(p);
        if (s.w.m_nAlphaTo == 0)
          SetTranslucent(p, false);
        s.Finish();
      }
      break;
    case kTweenFadeOut:
      if (bRunning) {
        SetAlpha(p, s.Lin(s.w.m_nAlphaFrom, 255));
        SetTranslucent(p, true);
      } else {
        if (s.w.m_nAlphaTo == 255) {
          Conceal(p);
          SetTranslucent(p, false);
        }
        s.Finish();
      }
      break;
    case kTweenMove:
      if (bRunning) {
        s.MoveLinear();
        Reveal(p);
      } else {
        s.MoveToEnd();
        s.Finish();
      }
      break;
    case kTweenGrow:
      if (bRunning) {
        SetScale(p, s.LinF(kPopSmall, 1.0f));
        s.RevealOnceStarted();
      } else {
        Reveal(p);
        SetScale(p, 1.0f);
        s.Finish();
      }
      break;
    case kTweenPopIn:
      if (bRunning) {
        SetScale(p, s.LinF(kPopSmall, kPopBig));
        s.RevealOnceStarted();
      } else {
        Reveal(p);
        SetScale(p, kPopBig);
        // Instead of finishing, the pop in hands over to the settle state for phase 2.
        s.NextPhase(kTweenPopInSettle);
      }
      break;
    case kTweenPopInSettle:
      if (bRunning) {
        SetScale(p, s.LinF(kPopBig, 1.0f));
        Reveal(p);
      } else {
        Reveal(p);
        SetScale(p, 1.0f);
        s.Finish();
      }
      break;
    case kTweenShrink:
      if (bRunning) {
        SetScale(p, s.LinF(1.0f, kPopSmall));
      } else {
        Conceal(p);
        s.Finish();
      }
      break;
    case kTweenMoveScale:
      if (bRunning) {
        s.MoveLinear();
        SetScale(p, s.LinF(s.w.m_fScaleFrom, s.w.m_fScaleTo));
        s.RevealOnceStarted();
      } else {
        s.MoveToEnd();
        SetScale(p, s.w.m_fScaleTo);
        s.Finish();
      }
      break;
    case kTweenPopOut:
      if (bRunning) {
        SetScale(p, s.LinF(1.0f, kPopBig));
        s.RevealOnceStarted();
      } else {
        SetScale(p, kPopBig);
        // The swell hands over to the collapse, which ends concealed and then goes to the next
        // state, 15 for a pop out.
        s.NextPhase(kTweenPopOutVanish);
      }
      break;
    case kTweenPopOutVanish:
      if (bRunning) {
        SetScale(p, s.LinF(kPopBig, kPopSmall));
        Reveal(p);
      } else {
        Conceal(p);
        s.Finish();
      }
      break;
    case kTweenLinearKeyframe:
      s.Keyframe(false);
      break;
    case kTweenFadeScale:
      if (bRunning) {
        SetAlpha(p, s.Lin(s.w.m_nAlphaFrom, 255));
        SetTranslucent(p, true);
        SetScale(p, s.LinF(s.w.m_fScaleFrom, s.w.m_fScaleTo));
        s.RevealOnceStarted();
      } else {
        // Ends concealed at 255 with translucency off, the same end as a fade out.
        SetAlpha(p, 255);
        Conceal(p);
        SetTranslucent(p, false);
        SetScale(p, s.w.m_fScaleTo);
        s.Finish();
      }
      break;
    case kTweenKeyframe:
      s.Keyframe(true);
      break;
    // An axis whose from and to are equal is left alone while running; MoveToEnd still sets both
    // at the end.
    case kTweenEasedMove:
      if (bRunning) {
        if (s.w.m_nXFrom != s.w.m_nXTo)
          p->m_nX = s.Ease(s.w.m_nXFrom, s.w.m_nXTo);
        if (s.w.m_nYFrom != s.w.m_nYTo)
          p->m_nY = s.Ease(s.w.m_nYFrom, s.w.m_nYTo);
        Reveal(p);
      } else {
        s.MoveToEnd();
        s.Finish();
      }
      break;
    default:
      break;
  }
  return true;
}

int32_t DoNothing(CDynamic*) {
  return 1;
}
