// Falling snow and rain: the sprites' logics, their spawning and the rain's start and stop.
#include "game/world/Weather.h"

#include "Src/core/KivRandom.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/AmbientMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/LogicTween.h"
#include "game/world/SpriteLook.h"

// StopRain sets it and SpawnRainDrops clears it. A drop reads it only as its fall ends, so once it
// is set the drops vanish one by one within about 2.4 s: at most 1000 ms of wait plus 900 pixels
// at 1.5 ms each.
uint8_t g_bStopRain = 0;
uint8_t g_bStopSnow = 0;

namespace {

using namespace spritelook;

constexpr const char* kRainSet = "GAME_SPECIALFX_RAIN";
constexpr const char* kSnowSet = "GAME_SPECIALFX_SNOWFLAKES";


// A drop falls 1.5 ms per pixel of height and slants 20 pixels plus up to a fifth of its height to the right.
constexpr int32_t kDropLeftMargin = 35;
constexpr int32_t kDropSlant = 20;
constexpr int32_t kDropSlantDivisor = 5;
constexpr double kDropMsPerPixel = 1.5;
constexpr int32_t kDropMaxWaitMs = 1000;

// Flakes show down to this line and start again once they pass the lower one.
constexpr int32_t kFlakeFadeBottom = 650;
constexpr int32_t kFlakeShowBottom = 655;
constexpr int32_t kFlakeRestartBelow = 800;
constexpr int32_t kFlakeLeftMargin = 25;
constexpr int32_t kFlakeDriftPercent = 10;
constexpr float kFlakeSpeedDivisor = 10000.0f;

// Null while the map's wap is not valid; Spawn then creates nothing and answers 0.
CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// Creates up to nCount sprites that run the named logic at the weather depth, each at 0,0, where
// the logic's first run places it. Answers how many were created, which is fewer than nCount when
// a creation fails.
int32_t Spawn(const char* pszLogic, int32_t nKind, int32_t nCount) {
  CDynamicMgr* pMgr = SceneSprites();
  if (pMgr == nullptr)
    return 0;
  // The town under the weather keeps still while the weather falls over it every frame.
  pMgr->SetLayerZ(kWeatherDepth);
  int32_t nMade = 0;
  for (int32_t i = 0; i < nCount; ++i)
    if (pMgr->CreateSpriteWithLogicName(pszLogic, nKind, 0, 0, kWeatherDepth, 0) != nullptr)
      ++nMade;
  return nMade;
}

// Rolls a new fall into the logic's work words and hides the drop until it starts. Example: YFrom
// -50 and YTo 400 give a height of 450, so XTo lies between XFrom+20 and XFrom+110 and the fall
// lasts 675 ms, starting 0 to 1000 ms from now.
void NewDrop(CDynamic* p, CLogic* pLogic) {
  int32_t* w = pLogic->m_nWorkA;
  w[kDropXFrom] = RandomRange(g_GameViewRect.nLeft - kDropLeftMargin, g_GameViewRect.nRight);
  w[kDropYFrom] = RandomRange(-100, 0);
  p->m_nX = w[kDropXFrom];
  p->m_nY = w[kDropYFrom];
  p->AddWapFlags(kDynFlagNoCollide);
  Conceal(p);
  if (CSprite* pSprite = AsSprite(p))
    pSprite->SetImageSetByNameFirst(kRainSet);
  w[kDropYTo] = RandomRange(152, 800);
  w[kDropAlpha] = RandomRange(50, 180);
  const int32_t nHeight = w[kDropYTo] - w[kDropYFrom];
  const int32_t nSlantFrom = w[kDropXFrom] + kDropSlant;
  w[kDropXTo] = RandomRange(nSlantFrom, nSlantFrom + nHeight / kDropSlantDivisor);
  const auto nDuration = static_cast<uint32_t>(nHeight * kDropMsPerPixel);
  const uint32_t uStart = g_GameTime + static_cast<uint32_t>(RandomRange(0, kDropMaxWaitMs));
  w[kDropStart] = static_cast<int32_t>(uStart);
  w[kDropEnd] = static_cast<int32_t>(uStart + nDuration);
  pLogic->m_nState = kWeatherFalling;
}

// Sets up a flake's next fall. A flake 655 to 800 down keeps its place and starts at once, passing
// the shown line again on each frame until it is past 800. Past 800 it goes back above the top
// with a 100-500 ms delay. A speed of 200-600 over 10000 gives 0.02-0.06 pixels per unit of
// g_FrameDelta.
void NewFlakeFall(CDynamic* p, CLogic* pLogic) {
  int32_t* w = pLogic->m_nWorkA;
  if (p->m_nY > kFlakeRestartBelow) {
    p->m_nX = RandomRange(g_GameViewRect.nLeft - kFlakeLeftMargin, g_GameViewRect.nRight);
    p->m_nY = RandomRange(-16, 47);
    w[kFlakeStart] = static_cast<int32_t>(g_GameTime + static_cast<uint32_t>(RandomRange(100, 500)));
  } else {
    w[kFlakeStart] = 0;
  }
  w[kFlakeAlphaTop] = RandomRange(0, 16);
  w[kFlakeAlphaBottom] = RandomRange(96, 150);
  CLogicWord<float> fSpeed(w[kFlakeSpeed]);
  CLogicWord<float> fFraction(w[kFlakeFraction]);
  fSpeed = static_cast<float>(RandomRange(200, 600)) / kFlakeSpeedDivisor;
  fFraction = 0.0f;
  pLogic->m_nState = kWeatherFalling;
}

// The transparency runs from the top value at y 0 to the bottom value at 650. With top 10, bottom
// 130 and y 325 that is 10 + 120*325/650 = 70.
void FallFlake(CDynamic* p, CLogic* pLogic) {
  int32_t* w = pLogic->m_nWorkA;
  if (g_GameTime < static_cast<uint32_t>(w[kFlakeStart]))
    return;
  Reveal(p);
  const int32_t nTop = w[kFlakeAlphaTop];
  const int32_t nBottom = w[kFlakeAlphaBottom];
  if (p->m_nY <= 0)
    SetAlpha(p, nTop);
  else if (p->m_nY >= kFlakeFadeBottom)
    SetAlpha(p, nBottom);
  else
    SetAlpha(p, nTop + (nBottom - nTop) * p->m_nY / kFlakeFadeBottom);
  TranslucentOn(p);
  CLogicWord<float> fFraction(w[kFlakeFraction]);
  // The fraction carries what a frame's rounding leaves. With speed 0.03 and delta 16 it is 0.48
  // and rounds to no move. The next frame it is 0.96, so the flake moves 1 and -0.04 is carried.
  fFraction += CLogicWord<float>(w[kFlakeSpeed]) * static_cast<float>(g_FrameDelta);
  const auto nMove = static_cast<int32_t>(fFraction + 0.5f);
  fFraction -= static_cast<float>(nMove);
  // A flake never stands still, even on a frame too short to move it.
  if (nMove == 0 && static_cast<float>(fFraction) == 0.0f)
    fFraction = 0.1f;
  p->m_nY += nMove;
  if (RandomPercent(kFlakeDriftPercent))
    p->m_nX += RandomRange(0, 1) != 0 ? 1 : -1;
  if (p->m_nY > kFlakeShowBottom) {
    if (g_bStopSnow != 0)
      Remove(p);
    Conceal(p);
    pLogic->m_nState = kFlakeNewFall;
  }
}

}  // namespace

int32_t SpawnSnowFlakes() {
  g_bStopSnow = 0;
  return Spawn("EffectSnowFlakeLogic", kSnowFlakeKind, kSnowFlakeCount);
}

int32_t SpawnRainDrops() {
  g_bStopRain = 0;
  return Spawn("EffectRainDropLogic", kRainDropKind, kRainDropCount);
}

bool IsRaining() {
  return HasSpriteOfKind(kRainDropKind);
}

// A StartRain after a StopRain, while the stopped drops still fall, finds those drops and does
// nothing.
void StartRain() {
  if (IsRaining())
    return;
  g_AmbientMgr.PlayAmbient("RAIN", "AMBIENTS_RAIN", kRainAmbientFadeMs);
  SpawnRainDrops();
}

void StopRain() {
  PlayCityAmbient();
  g_bStopRain = 1;
}

// Runs each frame for a drop and always answers 1. Any state but falling, which is the first run
// and the run after a finished fall, rolls a new drop. Before its start time the drop stays hidden
// where NewDrop put it.
int32_t EffectRainDropLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CLogic* pLogic = p->m_pLogic;
  if (pLogic->m_nState != kWeatherFalling)
    NewDrop(p, pLogic);
  const int32_t* w = pLogic->m_nWorkA;
  const auto uStart = static_cast<uint32_t>(w[kDropStart]);
  const auto uEnd = static_cast<uint32_t>(w[kDropEnd]);
  if (g_GameTime < uStart)
    return 1;
  Reveal(p);
  // Measured from the fall's start, so a game clock past the int32 range still interpolates.
  const auto nNow = static_cast<int32_t>(g_GameTime - uStart);
  const auto nEnd = static_cast<int32_t>(uEnd - uStart);
  p->m_nX = InterpolateClamped(nNow, 0, w[kDropXFrom], nEnd, w[kDropXTo]);
  p->m_nY = InterpolateClamped(nNow, 0, w[kDropYFrom], nEnd, w[kDropYTo]);
  SetAlpha(p, w[kDropAlpha]);
  TranslucentOn(p);
  // The fall ends at its end time. The start state makes the next run roll a new drop.
  if (g_GameTime >= uEnd) {
    if (g_bStopRain != 0)
      Remove(p);
    Conceal(p);
    pLogic->m_nState = kLogicStateStart;
  }
  return 1;
}

// The first run spreads the flake over 0-1023 by 52-650, so snow covers the screen at once. The
// three checks follow each other, so a flake set up this frame already falls this frame.
int32_t EffectSnowFlakeLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CLogic* pLogic = p->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    p->m_nX = RandomRange(0, 1023);
    p->m_nY = RandomRange(52, 650);
    p->AddWapFlags(kDynFlagNoCollide);
    if (CSprite* pSprite = AsSprite(p))
      pSprite->SetImageSetByNameFirst(kSnowSet);
    pLogic->m_nState = kFlakeNewFall;
  }
  if (pLogic->m_nState == kFlakeNewFall)
    NewFlakeFall(p, pLogic);
  if (pLogic->m_nState == kWeatherFalling)
    FallFlake(p, pLogic);
  return 1;
}
