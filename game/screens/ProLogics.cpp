// The progress map's sprite logics.
#include "game/screens/ProLogics.h"

#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/LogicTween.h"
#include "game/base/TownMgr.h"
#include "game/world/SpriteLook.h"

namespace {

// The lock's idle state has the same value as kProFaderIdle.
constexpr int32_t kGateLockIdle = 15;

// Only sprites have an animation to step; other dynamics pass through untouched.
void StepAni(CDynamic* p) {
  if (CSprite* pSprite = dynamic_cast<CSprite*>(p))
    pSprite->GetAniProg().Update();
}

}  // namespace

// Only sets the state; the logic acts on it the next time it runs.
void SetProFaderState(CDynamic* pObject, int32_t nState) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return;
  pObject->m_pLogic->m_nState = nState;
  // A sprite told to hide or fade in is not seen for even one frame first.
  if (nState == kProFaderHidden || nState == kProFaderFadeIn || nState == kProFaderPopIn)
    spritelook::Conceal(pObject);
}

// Each run steps the animation first. While a tween runs, the state is not read. The start state
// becomes idle. Fades and pop-in start a tween that returns to idle afterwards, and the hidden
// state keeps concealing on every run. Every path returns 1.
int32_t ProFaderLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  StepAni(pObject);
  if (RunLogicTween(pObject))
    return 1;
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      pLogic->m_nState = kProFaderIdle;
      break;
    case kProFaderHidden:
      spritelook::Conceal(pObject);
      break;
    case kProFaderFadeIn:
      StartLogicFadeIn(pObject, g_GameTime, kProFadeMs, kProFaderIdle, 0);
      break;
    case kProFaderFadeOut:
      // Revealed first so the fade-out starts from a visible sprite.
      spritelook::Reveal(pObject);
      StartLogicFadeOut(pObject, g_GameTime, kProFadeMs, kProFaderIdle, 0);
      break;
    case kProFaderPopIn:
      StartLogicPopIn(pObject, kProPopMs, kProFaderIdle);
      break;
    case kProFaderPopOut:
      StartLogicPopOut(pObject);
      break;
    default:
      break;
  }
  return 1;
}

// m_nGameValues[0] holds the town number. A sprite whose town is not in the town table is removed
// at once, before its animation is stepped.
int32_t ProGateLockLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  const CTown* pTown = g_TownMgr.GetTown(pLogic->m_nGameValues[0]);
  if (pTown == nullptr) {
    spritelook::Remove(pObject);
    return 1;
  }
  StepAni(pObject);
  if (RunLogicTween(pObject))
    return 1;
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      pLogic->m_nState = kGateLockIdle;
      break;
    case kProFaderHidden:
      spritelook::Conceal(pObject);
      break;
    case kGateLockIdle:
      // Once the gate is unlocked, the lock fades out over kProGateFadeMs and then sits in the
      // hidden state, which conceals it on every later run.
      if (!pTown->IsGateLocked())
        StartLogicFadeOut(pObject, g_GameTime, kProGateFadeMs, kProFaderHidden, 0);
      break;
    default:
      break;
  }
  return 1;
}
