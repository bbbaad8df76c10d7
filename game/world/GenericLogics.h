// Small reusable sprite logics: fades, blinks, animation cycles, flights, trails, particles and spins.
#pragma once

#include <cstdint>

#include "game/base/LogicTween.h"

class CDynamic;
class CKivFuncBaseTXY;
class CKivGuiCtrl;

// The family's finishing state: delete the sprite.
inline constexpr int32_t kLogicStateRemove = 12063;

// The family's own fields, work-area words after the tween's (saved with the logic record).
enum : int {
  kWordPostCommand = kWordTweenCount,
  kWordPostParam,
  kWordFramesBackward,
  kWordFramesForward,
  kWordAlphaTrail,
  kWordTrailTimer,
  kWordAnimateFrames,
  kWordFadeOut,
  kWordLogicFlags,
  kWordRotSpeed,
  kWordRotClock,
  kWordCloseTime,
  kWordGenericCount
};
static_assert(kWordGenericCount <= kLogicWorkValuesA);

// The family's fields of one logic, by name.
struct GenericLogicWords : LogicTweenWords {
  explicit GenericLogicWords(CLogic& logic)
      : LogicTweenWords(logic),
        m_nPostCommand(logic.m_nWorkA[kWordPostCommand]),
        m_nPostParam(logic.m_nWorkA[kWordPostParam]),
        m_bFramesBackward(logic.m_nWorkA[kWordFramesBackward]),
        m_bFramesForward(logic.m_nWorkA[kWordFramesForward]),
        m_bAlphaTrail(logic.m_nWorkA[kWordAlphaTrail]),
        m_nTrailTimer(logic.m_nWorkA[kWordTrailTimer]),
        m_bAnimateFrames(logic.m_nWorkA[kWordAnimateFrames]),
        m_bFadeOut(logic.m_nWorkA[kWordFadeOut]),
        m_nLogicFlags(logic.m_nWorkA[kWordLogicFlags]),
        m_fRotSpeed(logic.m_nWorkA[kWordRotSpeed]),
        m_uRotClock(logic.m_nWorkA[kWordRotClock]),
        m_uCloseTime(logic.m_nWorkA[kWordCloseTime]),
        m_fAngle(logic.m_nWorkA[kWordScaleFrom]) {}

  // Command posted to the game window when a flight ends (none at 0 or below), and its parameter.
  CLogicWord<int32_t> m_nPostCommand;
  CLogicWord<int32_t> m_nPostParam;
  CLogicWord<int32_t> m_bFramesBackward;
  CLogicWord<int32_t> m_bFramesForward;
  CLogicWord<int32_t> m_bAlphaTrail;
  CLogicWord<int32_t> m_nTrailTimer;
  CLogicWord<int32_t> m_bAnimateFrames;
  CLogicWord<int32_t> m_bFadeOut;
  CLogicWord<int32_t> m_nLogicFlags;
  // Radians per millisecond.
  CLogicWord<float> m_fRotSpeed;
  // The platform clock reading of the last spin step.
  CLogicWord<uint32_t> m_uRotClock;
  // When a hint closes by itself.
  CLogicWord<uint32_t> m_uCloseTime;
  // Flight direction in degrees; shares the word of the scale the splash never tweens.
  CLogicWord<float> m_fAngle;
};

// A sprite's motion curve (m_pMotion) with its start time and duration in seconds. It lives outside the logic's
// saved words, in a table keyed by the sprite's serial.
struct LogicMotion {
  CKivFuncBaseTXY* m_pMotion = nullptr;
  double m_dStartSec = 0.0;
  double m_dDurationSec = 0.0;
};

// Attaches a curve to the sprite (replacing, not freeing, one attached before); false without a sprite.
bool SetLogicMotion(CDynamic* pObject, CKivFuncBaseTXY* pMotion, double dStartSec, double dDurationSec);
// The sprite's curve record, or null.
LogicMotion* GetLogicMotion(const CDynamic* pObject);
// True when the game time in seconds is more than the curve's duration past its start.
bool IsTimeLimitExceeded(const LogicMotion& motion);

// 30 star particles at 12-degree steps; nothing without the particle logic registered.
void CreateStarSplashParticles(int32_t x, int32_t y, int32_t z);

int32_t FlyingObjectLogic(CDynamic* pObject);
int32_t GenericKivFuncBaseTXYLogic(CDynamic* pObject);
int32_t StarSplashParticleLogic(CDynamic* pObject);
// The control a menu button sprite belongs to (not owned; kept by the sprite's serial until it is deleted).
bool SetMenuButtonControl(CDynamic* pObject, CKivGuiCtrl* pControl);

int32_t MenuButtonLogic(CDynamic* pObject);
int32_t FadeInOutSignLogic(CDynamic* pObject);
int32_t PopupPartyHintLogic(CDynamic* pObject);
// Developer logics: registered, created only by developer paths.
int32_t DemolishCheatLogic(CDynamic* pObject);
int32_t MiscTestLogic(CDynamic* pObject);
int32_t FadeInDoNothing(CDynamic* pObject);
int32_t AniCycle(CDynamic* pObject);
int32_t AniCycleRemove(CDynamic* pObject);
int32_t DoNothingRemove(CDynamic* pObject);
int32_t AlphaCycle(CDynamic* pObject);
int32_t DirectFlyingObjectLogic(CDynamic* pObject);
int32_t AniAlphaForwardLogic(CDynamic* pObject);
int32_t AniAlphaForwardCustomLogic(CDynamic* pObject);
int32_t AttentionFlashLogic(CDynamic* pObject);
int32_t AttentionContinueFlashLogic(CDynamic* pObject);
int32_t FlashLogic(CDynamic* pObject);
int32_t TileFadeInLogic(CDynamic* pObject);
int32_t AlphaTrailLogic(CDynamic* pObject);
int32_t TabSplashParticleLogic(CDynamic* pObject);
int32_t WorldPointSplashParticleLogic(CDynamic* pObject);
int32_t BankInterestIconLogic(CDynamic* pObject);
int32_t RotationLogic(CDynamic* pObject);
