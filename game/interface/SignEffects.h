// The effect sprites around the level signs: the person beside a sign and its blinks, the buttons riding on the
// sign, the earned stars of a passed level, confetti and balloons, star bursts, the quick-play "GO", the
// butterfly burst and the star-rating widget. Sign-bound effects follow sprite 5801 and go with it.
#pragma once

#include <cstdint>

#include "game/base/LogicTween.h"

class CDynamic;
class CSprite;

// Work words of the effect logics, after the shared tween words (the tweens keep theirs).
enum : int {
  // The serial of the sprite a blink overlay follows (set by its creator for the frog blink).
  kWordSignBound = kWordTweenCount,
  // The earned star's number (1-3), set by its creator.
  kWordSignStarIndex,
  // The butterfly burst's two points, set by its creator.
  kWordSignFromX,
  kWordSignFromY,
  kWordSignToX,
  kWordSignToY,
  // The logics' own bookkeeping.
  kWordSignOffsetX,
  kWordSignOffsetY,
  kWordSignCountdown,
  kWordSignWindowStart,
  kWordSignWindowEnd,
  kWordSignFrameMs,
  kWordSignFrameCountdown,
  kWordSignFadeStart,
  kWordSignDrift,
  kWordSignFlag,
  kWordSignRectLeft,
  kWordSignRectRight,
  kWordSignRectTop,
  kWordSignRectBottom,
  kWordSignCount
};
static_assert(kWordSignCount <= 37, "the effect words fit the logic's first work area");

inline constexpr int32_t kSignConfettiCount = 90;
inline constexpr int32_t kSignStarBurstWaves = 14;
// A star burst leaving this area is deleted before its curve ends.
inline constexpr int32_t kSignBurstMinX = -500;
inline constexpr int32_t kSignBurstMaxX = 1524;
inline constexpr int32_t kSignBurstMinY = -500;
inline constexpr int32_t kSignBurstMaxY = 1268;
// The rating widget's arrows show on the first levels only.
inline constexpr int32_t kSignRatingArrowLevels = 10;
inline constexpr int32_t kTipArrowSpriteId = 2107;

// Level passed: 90 falling notes (sprites 5806) unless the confetti already runs; the number made.
int32_t SpawnSignConfetti();
// Level passed: 14 waves of two star bursts from both lower corners, with the launch sound; the number made.
int32_t SpawnSignStarBursts();
// One burst: a y-mirrored projectile from (x, y) to (nTargetX, nEndY) rising to nHeight, starting at
// nStartMs + 50 and ending at nEndMs; sprite 2106 showing the first frame of the set, or null.
CSprite* CreateSignStarBurst(uint32_t nStartMs, int32_t x, int32_t y, int32_t nTargetX, int32_t nEndY, int32_t nHeight,
                             uint32_t nEndMs, const char* pszSet);
// The passed sign's earned stars (sprites 5804) by the level timer; the number made.
int32_t CreateSignEarnedStars(CDynamic* pSign);
// The star bursts' curves still held (for tests).
int32_t GetSignBurstCurveCount();

int32_t SignPersonLogic(CDynamic* pObject);
int32_t SignPersonBlinkLogic(CDynamic* pObject);
int32_t SignPersonFrogBlinkLogic(CDynamic* pObject);
int32_t SignButtonLogic(CDynamic* pObject);
int32_t SignLevelStarLogic(CDynamic* pObject);
int32_t SignConfettiLogic(CDynamic* pObject);
int32_t SignBalloonLogic(CDynamic* pObject);
int32_t SignStarBurstLogic(CDynamic* pObject);
int32_t SignQuickPlayGoLogic(CDynamic* pObject);
int32_t SignButterflyBurstLogic(CDynamic* pObject);
int32_t SignRatingLogic(CDynamic* pObject);
