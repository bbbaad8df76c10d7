// The candies: keys read from their info element, the per-frame steps, the sprite they drive and their records.
#include "game/world/Candies.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivRandom.h"
#include "Src/core/KivString.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/world/CandyMgr.h"
#include "game/world/SoundCues.h"

namespace {

// The logic name each candy's sprite is made with.
constexpr const char* kCandyLogicName = "CandyLogic";
// The set an AniStar falls back to when its info element names no image set.
constexpr const char* kDefaultStarSet = "GAME_CANDY_STAR01";
constexpr const char* kNoImageSet = "NONE";
// A new sprite is made with -999 for all three of its coordinates and held at x and y -999 until
// its first update places it.
constexpr int32_t kCreatedAt = -999;
// Where a sprite goes when the candy's position is not finite, and where an orbiter waits while
// its restart delay runs.
constexpr float kParkedOrbiter = -9999.0f;
// An AniStar without AniSpeed gets a random frame time from this range, in milliseconds.
constexpr int32_t kStarMinMs = 150;
constexpr int32_t kStarMaxMs = 300;
// The logic state CandyLogic moves a new sprite into when it leaves the start state.
constexpr int32_t kStateIdle = 15;
// The logic's work value that holds the candy's id.
constexpr int kWordCandyId = 0;
// An "Int" key holds a value times 10000: MoveSpeedInt=25 reads as 0.0025.
constexpr float kFixedDivisor = 10000.0f;
// How close to the path end counts as arrived, both for the mover and for the move-done test.
constexpr float kArrivalTolerance = 0.0001f;
// Degrees to radians: RotationDegrees=90 gives about 1.5708.
constexpr float kDegreesToRadians = 6.2831855f / 360.0f;
// Clip edges used when the keys are missing; a rectangle whose left, top and bottom all keep these
// counts as no clip, whatever its right edge.
constexpr int32_t kDefaultClipLeft = -400;
constexpr int32_t kDefaultClipRight = 1423;
constexpr int32_t kDefaultClipTop = -32;
constexpr int32_t kDefaultClipBottom = 799;
constexpr int32_t kMaxAlpha = 255;
// The orbiter's restart delay and countdown, two 4-byte words between the base record and the
// route.
constexpr size_t kOrbiterExtraBytes = 8;
// Every alpha target an int can name lies inside this; a float beyond it only drifts further.
constexpr float kAlphaBound = 3.0e9f;
// Routes lie within this of the screen; a record with points further out is damage.
constexpr double kRouteBound = 1.0e7;
// The sound record's ten 4-byte values after its name.
constexpr size_t kSoundValueBytes = 40;

// The frame time in ms, held at 0 or more, so countdowns and steps never run backwards.
int32_t FrameMs() {
  return std::max(0, g_FrameDelta);
}

// Null while the engine is not valid, so every sprite lookup below then finds nothing.
CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// Null for a null or empty name, or when the engine or its image manager is absent.
CImageSet* FindSet(const char* pszName) {
  if (pszName == nullptr || pszName[0] == '\0' || !g_Wap.IsValid() || g_Wap.m_pImageMgr == nullptr)
    return nullptr;
  return g_Wap.m_pImageMgr->FindImageSet(pszName);
}

// Counts a countdown down by the frame time, never below 0; true once it is 0.
bool CountDown(int32_t* pnCountdown) {
  *pnCountdown = std::max(0, *pnCountdown - FrameMs());
  return *pnCountdown == 0;
}

// Cuts the text to nSize-1 characters and always terminates it; a null source copies as empty.
void CopyName(char* pszDest, size_t nSize, const char* pszSource) {
  std::snprintf(pszDest, nSize, "%s", pszSource != nullptr ? pszSource : "");
}

// Bytes left between p and pEnd; 0 when either is null or p lies past pEnd, so every room check
// below fails then.
size_t Room(const uint8_t* p, const uint8_t* pEnd) {
  return p != nullptr && pEnd != nullptr && pEnd >= p ? static_cast<size_t>(pEnd - p) : 0;
}

uint8_t* PutFlag(uint8_t* p, bool bValue) {
  return Kiv_PutI32(p, bValue ? 1 : 0);
}

// Zero-fills the field and copies at most nBytes-1 characters, so the stored name is always
// terminated; nBytes must be at least 1 and pszName not null.
uint8_t* PutName(uint8_t* p, const char* pszName, size_t nBytes) {
  std::memset(p, 0, nBytes);
  std::memcpy(p, pszName, std::min(std::strlen(pszName), nBytes - 1));
  return p + nBytes;
}

// Reads a fixed-size name field, always terminated.
const uint8_t* GetName(const uint8_t* p, char* pszDest, size_t nBytes) {
  std::memcpy(pszDest, p, nBytes);
  pszDest[nBytes - 1] = '\0';
  return p + nBytes;
}

// Floats of a record: a value that is not finite is damage, not a position or speed.
bool GetFloat(const uint8_t** pp, float* pfValue) {
  *pfValue = Kiv_GetFloat(*pp);
  *pp += 4;
  return std::isfinite(*pfValue);
}

// Reads one 4-byte word and moves the pointer past it.
int32_t GetInt(const uint8_t** pp) {
  const int32_t nValue = Kiv_GetI32(*pp);
  *pp += 4;
  return nValue;
}

// A route that steps sanely: its points within reach of the screen, its times bounded and each point at least a
// thousandth of a millisecond after the one before (a looping route of a shorter period would count loops past
// the float range).
constexpr double kRouteTimeBound = 1.0e15;
constexpr double kRouteShiftBound = 1.0e16;
constexpr double kRouteMinStep = 0.001;
// The speeds a route is timed with: the fastest takes at least the shortest step above, the slowest still ends
// within the time bound.
constexpr float kRouteMaxSpeed = 1000.0f;
constexpr float kRouteMinSpeed = 0.00001f;

// Each test is written as !(value <= bound), so a NaN, which fails every comparison, is rejected
// too.
bool IsRouteSane(const CKivFuncPointList& route) {
  if (!(std::fabs(route.GetStartTime()) <= kRouteTimeBound) || !(std::fabs(route.GetTimeOffset()) <= kRouteTimeBound) ||
      !(std::fabs(route.GetLoopShift()) <= kRouteShiftBound))
    return false;
  for (int32_t i = 0; i < route.GetCount(); ++i) {
    const SKivTimedPoint& point = route.GetPoint(i);
    if (!(std::fabs(point.m_dTime) <= kRouteTimeBound) || !(std::fabs(point.m_dX) <= kRouteBound) ||
        !(std::fabs(point.m_dY) <= kRouteBound))
      return false;
    // Times must rise by at least 0.001 ms: points at 10 and 10.0005 fail, as do points out of
    // order.
    if (i > 0 && !(point.m_dTime - route.GetPoint(i - 1).m_dTime >= kRouteMinStep))
      return false;
  }
  return true;
}

// Clamps in 64 bits before narrowing, so a sum near the int limits does not wrap: INT32_MAX + 5
// becomes INT32_MAX.
int32_t ClampToInt(int64_t nValue, int64_t nLow, int64_t nHigh) {
  return static_cast<int32_t>(std::clamp(nValue, nLow, nHigh));
}

}  // namespace

// --- the base --------------------------------------------------------------------------------------------

CCandyBase::~CCandyBase() = default;

// Sets every field to its default and clears the serial without freeing the sprite; Reset calls
// FreeSprite first for that reason.
void CCandyBase::Init() {
  m_nId = 0;
  std::memset(m_szKindName, 0, sizeof(m_szKindName));
  std::memset(m_szImageSet, 0, sizeof(m_szImageSet));
  m_nFrame = 0;
  m_uSerial = 0;
  m_nGroup = 0;
  m_nZ = 1;
  // The same default position ReadFromInfo uses for missing x and y keys.
  m_fX = 512.0f;
  m_fY = 384.0f;
  m_nAniSpeed = m_nAniCountdown = m_nAniReset = m_nAniLoopDelay = 0;
  m_nLoopCountdown = 0;
  m_fScale = 1.0f;
  m_fRotation = 0.0f;
  m_fMoveSpeed = m_fScaleSpeed = m_fRotationSpeed = 0.0f;
  // Bounds wide enough that StepScale's clamp only holds back a runaway scale.
  m_fScaleMin = 0.000001f;
  m_fScaleMax = 1000.0f;
  m_nStartDelay = m_nStartCountdown = 0;
  m_bPathStarted = m_bMoveDone = m_bMoveDoneHide = false;
  m_fPathStartX = m_fPathStartY = m_fPathEndX = m_fPathEndY = 0.0f;
  m_Mover = CKivPointMover{};
  m_nAlpha = m_nAlphaRange = 0;
  m_fAlphaFadeInSpeed = m_fAlphaFadeOutSpeed = 0.0f;
  m_nAlphaFadeInTarget = 0;
  m_nAlphaFadeOutTarget = kMaxAlpha;
  m_nAlphaFadeInHold = m_nAlphaFadeOutHold = 0;
  // Both fades start done, so StepAlpha does nothing until ReadFromInfo or a load says otherwise.
  m_bFadeInDone = m_bFadeOutDone = true;
  m_nFadeInHoldCountdown = m_nFadeOutHoldCountdown = 0;
  m_fAlpha = 0.0f;
  m_nClipLeft = m_nClipRight = m_nClipTop = m_nClipBottom = 0;
}

// The sprite is freed while its serial is still known, before Init clears it.
void CCandyBase::Reset() {
  FreeSprite();
  Init();
}

void CCandyBase::SetKindName(const char* pszKindName) {
  CopyName(m_szKindName, sizeof(m_szKindName), pszKindName);
}

void CCandyBase::SetImageSetName(const char* pszName) {
  CopyName(m_szImageSet, sizeof(m_szImageSet), pszName);
}

namespace {

// A float key: a value out of the float range counts as missing.
float ReadFloat(const CKivInfoElem& e, const char* pszKey, float fDefault) {
  const float fValue = e.GetParamFloat(pszKey, fDefault);
  return std::isfinite(fValue) ? fValue : fDefault;
}

}  // namespace

// The "Int" form wins when it parses as a nonzero 32-bit integer: MoveSpeedInt=25 gives 0.0025. A
// zero, unparsable or out-of-range value falls back to the float key of the plain name.
float CCandyBase::ReadFixed(const CKivInfoElem* pElem, const char* pszKey, float fDefault) const {
  char szIntKey[96];
  std::snprintf(szIntKey, sizeof(szIntKey), "%sInt", pszKey);
  if (const CKivInfoElemParam* pParam = pElem->FindParam(szIntKey)) {
    const char* pszValue = pParam->GetValue();
    char* pszStop = nullptr;
    errno = 0;
    const long long nValue = std::strtoll(pszValue, &pszStop, 10);
    // Leading digits are enough: "25x" reads as 25; errno catches a number past the long long
    // range.
    const bool bNumber = pszStop != pszValue && errno == 0;
    if (bNumber && nValue >= INT32_MIN && nValue <= INT32_MAX && nValue != 0)
      return static_cast<float>(nValue) / kFixedDivisor;
  }
  return ReadFloat(*pElem, pszKey, fDefault);
}

// Starts from Init, takes a fresh id from the candy manager, reads each key with its default,
// settles the derived fields and makes the sprite. The answer is only whether the sprite was made;
// the fields are read either way.
bool CCandyBase::ReadFromInfo(const char* pszKindName, const CKivInfoElem* pElem) {
  Init();
  m_nId = g_CandyMgr.TakeId();
  CopyName(m_szKindName, sizeof(m_szKindName), pszKindName);
  const CKivInfoElem& e = *pElem;
  m_fX = static_cast<float>(e.GetParamInt("x", 512));
  m_fY = static_cast<float>(e.GetParamInt("y", 384));
  m_nZ = e.GetParamInt("z", 1);
  m_nGroup = e.GetParamInt("Group", 0);
  m_nAniSpeed = e.GetParamInt("AniSpeed", 0);
  // AniReset defaults to AniSpeed, so one frame time given serves both the first frame and the
  // later ones.
  m_nAniReset = e.GetParamInt("AniReset", m_nAniSpeed);
  m_nAniLoopDelay = e.GetParamInt("AniLoopDelay", 0);
  m_fScale = ReadFloat(e, "Scale", 1.0f);
  m_fRotation = ReadFloat(e, "Rotation", 0.0f);
  m_fMoveSpeed = ReadFixed(pElem, "MoveSpeed", 0.0f);
  m_fScaleSpeed = ReadFixed(pElem, "ScaleSpeed", 0.0f);
  m_fScaleMin = ReadFloat(e, "ScaleMin", 0.000001f);
  m_fScaleMax = ReadFloat(e, "ScaleMax", 1000.0f);
  m_fRotationSpeed = ReadFixed(pElem, "RotationSpeed", 0.0f);
  m_nStartDelay = e.GetParamInt("StartDelay", 0);
  // A nonzero range draws the delay around the given one: StartDelay 500 with range 200 draws from
  // 300 to 700.
  if (const int32_t nRange = e.GetParamInt("StartDelayRange", 0); nRange != 0)
    m_nStartDelay = RandomRange(ClampToInt(int64_t{m_nStartDelay} - nRange, INT32_MIN, INT32_MAX),
                                ClampToInt(int64_t{m_nStartDelay} + nRange, INT32_MIN, INT32_MAX));
  m_bMoveDoneHide = e.GetParamBool("MoveDoneHide", false);
  m_nAlpha = e.GetParamInt("Alpha", 0);
  m_nAlphaRange = e.GetParamInt("AlphaRange", 0);
  // AlphaRange 20 around Alpha 250 draws from 230 to 270 and clamps the result to 0..255.
  if (m_nAlphaRange > 0)
    m_nAlpha = std::clamp(RandomRange(ClampToInt(int64_t{m_nAlpha} - m_nAlphaRange, INT32_MIN, INT32_MAX),
                                      ClampToInt(int64_t{m_nAlpha} + m_nAlphaRange, INT32_MIN, INT32_MAX)),
                          0, kMaxAlpha);
  m_fAlphaFadeInSpeed = ReadFixed(pElem, "AlphaFadeInSpeed", 0.0f);
  m_nAlphaFadeInTarget = e.GetParamInt("AlphaFadeInTarget", 0);
  m_nAlphaFadeInHold = e.GetParamInt("AlphaFadeInHoldDuration", 0);
  m_fAlphaFadeOutSpeed = ReadFixed(pElem, "AlphaFadeOutSpeed", 0.0f);
  m_nAlphaFadeOutTarget = e.GetParamInt("AlphaFadeOutTarget", kMaxAlpha);
  m_nAlphaFadeOutHold = e.GetParamInt("AlphaFadeOutHoldDuration", 0);
  m_nClipLeft = e.GetParamInt("ClipLeft", kDefaultClipLeft);
  m_nClipRight = e.GetParamInt("ClipRight", kDefaultClipRight);
  m_nClipTop = e.GetParamInt("ClipTop", kDefaultClipTop);
  m_nClipBottom = e.GetParamInt("ClipBottom", kDefaultClipBottom);
  // RotationDegrees only counts when Rotation gave 0; otherwise the radians key wins.
  if (const float fDegrees = ReadFloat(e, "RotationDegrees", 0.0f); fDegrees != 0.0f && m_fRotation == 0.0f)
    m_fRotation = fDegrees * kDegreesToRadians;
  SetImageSetName(e.GetParamStr("ImageSet", ""));
  const CImageSet* pSet = FindSet(m_szImageSet);
  // The frame defaults to the set's first frame, or 0 when the set is not loaded yet.
  m_nFrame = e.GetParamInt("Image", pSet != nullptr ? pSet->GetFirst() : 0);
  m_fPathStartX = ReadFloat(e, "PathStartX", 0.0f);
  m_fPathStartY = ReadFloat(e, "PathStartY", 0.0f);
  m_fPathEndX = ReadFloat(e, "PathEndX", 0.0f);
  m_fPathEndY = ReadFloat(e, "PathEndY", 0.0f);

  // A clip rectangle whose left, top and bottom were never given means none at all.
  if (m_nClipLeft == kDefaultClipLeft && m_nClipTop == kDefaultClipTop && m_nClipBottom == kDefaultClipBottom)
    m_nClipLeft = m_nClipRight = m_nClipTop = m_nClipBottom = 0;
  // A fade-in lowers alpha, so one already at or below its target starts at 255 and runs down from
  // there.
  if (m_fAlphaFadeInSpeed > 0.0f && m_nAlpha <= m_nAlphaFadeInTarget)
    m_nAlpha = kMaxAlpha;
  m_fAlpha = static_cast<float>(m_nAlpha);
  // A fade with no speed, or already at its target, counts as done from the start.
  m_bFadeInDone = m_fAlphaFadeInSpeed == 0.0f || m_nAlpha == m_nAlphaFadeInTarget;
  m_bFadeOutDone = m_fAlphaFadeOutSpeed == 0.0f || m_nAlpha == m_nAlphaFadeOutTarget;
  m_nAniCountdown = m_nAniSpeed;
  // A negative loop delay arms as 0.
  m_nLoopCountdown = static_cast<uint32_t>(std::max(0, m_nAniLoopDelay));
  m_nStartCountdown = m_nStartDelay;
  return CreateSprite();
}

// Rounds the float alpha half up into 0..255; a NaN or negative value gives 0: 254.6 gives 255, -3
// gives 0.
int32_t CCandyBase::GetAlpha() const {
  const float fAlpha = m_fAlpha + 0.5f;
  if (!(fAlpha >= 0.0f))
    return 0;
  return fAlpha >= static_cast<float>(kMaxAlpha) ? kMaxAlpha : static_cast<int32_t>(fAlpha);
}

// Looked up by serial on each call rather than held as a pointer; serial 0 means no sprite.
CSprite* CCandyBase::GetSprite() const {
  CDynamicMgr* pMgr = SceneSprites();
  return pMgr != nullptr && m_uSerial != 0 ? pMgr->FindSpriteBySerial(m_uSerial) : nullptr;
}

CDynamic* CCandyBase::FindObject() const {
  CDynamicMgr* pMgr = SceneSprites();
  return pMgr != nullptr && m_uSerial != 0 ? pMgr->FindDynamicBySerial(m_uSerial) : nullptr;
}

// A path is any nonzero start or end coordinate, so a path from (0, 0) to (0, 0) counts as none.
bool CCandyBase::HasPath() const {
  return m_fPathStartX != 0.0f || m_fPathStartY != 0.0f || m_fPathEndX != 0.0f || m_fPathEndY != 0.0f;
}

// Order each frame: wait out the start delay without touching the sprite, then run the steps
// unless IsDoneConcealed answers true, then copy the state into the sprite even when the steps
// were skipped.
void CCandyBase::Update() {
  if (!HasImageSet())
    return;
  // While the start delay runs the sprite keeps the position CreateSprite gave it.
  if (m_nStartCountdown > 0) {
    CountDown(&m_nStartCountdown);
    return;
  }
  if (!IsDoneConcealed()) {
    StepAnimation();
    StepPath();
    StepScale();
    StepRotation();
    StepAlpha();
  }
  if (CSprite* pSprite = GetSprite())
    ApplyToSprite(pSprite);
}

// The frame countdown runs down by the frame time; at 0 it is rearmed from AniReset and the frame
// moves on, wrapping to the first after the last, or holding the last while a loop delay runs.
void CCandyBase::StepAnimation() {
  // AniReset 0 means a still image.
  if (m_nAniReset == 0)
    return;
  // Counted in 64 bits, so a countdown near INT32_MIN does not wrap.
  m_nAniCountdown = ClampToInt(int64_t{m_nAniCountdown} - FrameMs(), INT32_MIN, INT32_MAX);
  if (m_nAniCountdown > 0)
    return;
  m_nAniCountdown = m_nAniReset;
  const CImageSet* pSet = FindSet(m_szImageSet);
  const int32_t nFirst = pSet != nullptr ? pSet->GetFirst() : 0;
  const int32_t nLast = pSet != nullptr ? pSet->GetLast() : 0;
  // Frames below the last advance one at a time: with first 3 and last 5 the frames go 3, 4, 5.
  if (m_nFrame < nLast) {
    ++m_nFrame;
    return;
  }
  // With no loop delay the last frame wraps straight to the first: 5, then 3.
  if (m_nAniLoopDelay == 0) {
    m_nFrame = nFirst;
    return;
  }
  // The loop delay is armed on reaching the last frame; until it runs out the test repeats every frame.
  if (m_nLoopCountdown == 0) {
    m_nLoopCountdown = static_cast<uint32_t>(std::max(0, m_nAniLoopDelay));
    return;
  }
  // When the timer runs out the animation starts again at the first frame.
  if (CountDownTimer(&m_nLoopCountdown, 0, static_cast<uint32_t>(FrameMs())))
    m_nFrame = nFirst;
  else
    m_nAniCountdown = 0;
}

// Moves the candy from the path start toward the path end at MoveSpeed through a point mover,
// which is built on the first step; arriving within the tolerance sets m_bMoveDone, which also
// stops scaling.
void CCandyBase::StepPath() {
  if (m_fMoveSpeed == 0.0f || !HasPath())
    return;
  if (!m_bPathStarted) {
    m_Mover = CKivPointMover{};
    m_Mover.m_fX = m_fPathStartX;
    m_Mover.m_fY = m_fPathStartY;
    m_Mover.m_fTargetX = m_fPathEndX;
    m_Mover.m_fTargetY = m_fPathEndY;
    m_Mover.m_fSpeed = m_fMoveSpeed;
    m_bPathStarted = true;
  }
  // Set on every step rather than once, so it holds after the mover has been replaced or loaded.
  m_Mover.m_pfArrivalDistance = &kArrivalTolerance;
  // The mover's own clock advances by the frame time from its last step.
  CKivPointMover::Step(&m_Mover, m_Mover.m_nLastTime + static_cast<uint32_t>(FrameMs()));
  // A speed so large or so far below 0 that the step leaves the float range lands on the target.
  if (!std::isfinite(m_Mover.m_fX) || !std::isfinite(m_Mover.m_fY)) {
    m_Mover.m_fX = m_Mover.m_fTargetX;
    m_Mover.m_fY = m_Mover.m_fTargetY;
  }
  m_fX = m_Mover.m_fX;
  m_fY = m_Mover.m_fY;
  // Arrival is tested against the path end read from the info element.
  if (std::fabs(m_fX - m_fPathEndX) <= kArrivalTolerance && std::fabs(m_fY - m_fPathEndY) <= kArrivalTolerance)
    m_bMoveDone = true;
}

// Scale changes by speed per ms: a speed of 0.001 over a 16 ms frame adds 0.016. It stops once the
// path is done. The max keeps the clamp's bounds in order when ScaleMax lies below ScaleMin.
void CCandyBase::StepScale() {
  if (m_fScaleSpeed == 0.0f || m_bMoveDone)
    return;
  m_fScale = std::clamp(m_fScale + m_fScaleSpeed * static_cast<float>(FrameMs()), m_fScaleMin,
                        std::max(m_fScaleMin, m_fScaleMax));
}

void CCandyBase::StepRotation() {
  if (m_fRotationSpeed == 0.0f)
    return;
  // A turn past the float range stops where it is.
  const float fRotation = m_fRotation + m_fRotationSpeed * static_cast<float>(FrameMs());
  if (std::isfinite(fRotation))
    m_fRotation = fRotation;
}

// A cycle: fade in down to the in target, hold, fade out up to the out target, hold, then fade in
// again; each leg arms the next. From 255 at in speed 0.5 toward 0, 16 ms frames take 8 each and
// reach 0 on the 32nd frame.
void CCandyBase::StepAlpha() {
  if (m_fAlphaFadeInSpeed == 0.0f && m_fAlphaFadeOutSpeed == 0.0f)
    return;
  const float fStep = static_cast<float>(FrameMs());
  if (!m_bFadeInDone) {
    // Clamped so that a huge speed cannot push the float to infinity.
    m_fAlpha = std::clamp(m_fAlpha - m_fAlphaFadeInSpeed * fStep, -kAlphaBound, kAlphaBound);
    if (m_fAlpha <= static_cast<float>(m_nAlphaFadeInTarget)) {
      m_fAlpha = static_cast<float>(m_nAlphaFadeInTarget);
      m_bFadeInDone = true;
      m_bFadeOutDone = false;
      m_nFadeInHoldCountdown = m_nAlphaFadeInHold;
    }
  } else if (m_nFadeInHoldCountdown > 0) {
    if (CountDown(&m_nFadeInHoldCountdown))
      m_bFadeOutDone = false;
  } else if (!m_bFadeOutDone) {
    m_fAlpha = std::clamp(m_fAlpha + m_fAlphaFadeOutSpeed * fStep, -kAlphaBound, kAlphaBound);
    if (m_fAlpha >= static_cast<float>(m_nAlphaFadeOutTarget)) {
      m_fAlpha = static_cast<float>(m_nAlphaFadeOutTarget);
      m_bFadeOutDone = true;
      m_nFadeOutHoldCountdown = m_nAlphaFadeOutHold;
    }
  } else if (m_nFadeOutHoldCountdown > 0) {
    if (CountDown(&m_nFadeOutHoldCountdown))
      m_bFadeInDone = false;
  }
}

// Copies the candy's state into its sprite each frame: position, depth, one scale for both axes,
// rotation, transparency, the hidden flag, and the image set and frame.
void CCandyBase::ApplyToSprite(CSprite* pSprite) {
  if (pSprite == nullptr)
    return;
  // Steps can run a value out of the float range; the sprite never gets one that is no number.
  const bool bPlaced = std::isfinite(m_fX) && std::isfinite(m_fY);
  pSprite->m_fX = bPlaced ? m_fX : kParkedOrbiter;
  pSprite->m_fY = bPlaced ? m_fY : kParkedOrbiter;
  // The sprite is flagged for resorting only when its depth actually changes.
  if (pSprite->m_nZ != m_nZ) {
    pSprite->m_nZ = m_nZ;
    pSprite->AddWapFlags(kDynFlagResort);
  }
  // A scale or rotation that is not finite gives 1 or 0 to the sprite only; the candy keeps its
  // own values.
  pSprite->m_fScaleX = std::isfinite(m_fScale) ? m_fScale : 1.0f;
  pSprite->m_fScaleY = pSprite->m_fScaleX;
  pSprite->m_fRotation = std::isfinite(m_fRotation) ? m_fRotation : 0.0f;
  const int32_t nAlpha = GetAlpha();
  // Alpha 0 turns transparency drawing off; any other value turns it on with that amount.
  if (nAlpha == 0) {
    pSprite->m_uDrawFlags &= ~kVisualDrawTransparency;
  } else {
    pSprite->m_uDrawFlags |= kVisualDrawTransparency;
    pSprite->m_byTransparency = static_cast<uint8_t>(std::clamp(nAlpha, 0, kMaxAlpha));
  }
  if (IsWaiting() || IsDoneConcealed())
    pSprite->m_uDrawFlags |= kVisualDrawHidden;
  else
    pSprite->m_uDrawFlags &= ~kVisualDrawHidden;
  const CImageSet* pHeld = pSprite->GetImageSet();
  // While the sprite holds a live set of the same name only the frame is set; otherwise the set is
  // looked up again by name, which also covers a changed name.
  if (pHeld != nullptr && !pHeld->IsRemoved() && std::strcmp(pHeld->GetNameText(), m_szImageSet) == 0)
    pSprite->SetFrame(m_nFrame);
  else
    pSprite->SetImageSetByName(m_szImageSet, m_nFrame);
}

// Drops any earlier sprite, makes a new one with the candy logic, records its serial and puts the
// candy's id into the logic's first work value, by which CandyRenderLogic finds the candy again.
// False when there is no sprite manager or no sprite.
bool CCandyBase::CreateSprite() {
  FreeSprite();
  CDynamicMgr* pMgr = SceneSprites();
  CSprite* pSprite = pMgr != nullptr ? pMgr->CreateSpriteWithLogicName(kCandyLogicName, kCandySpriteKind, kCreatedAt,
                                                                       kCreatedAt, kCreatedAt, 0)
                                     : nullptr;
  if (pSprite == nullptr)
    return false;
  m_uSerial = pSprite->GetSerial();
  // Until its first step the sprite stays where it was made, also once it draws at its float position.
  pSprite->m_fX = static_cast<float>(kCreatedAt);
  pSprite->m_fY = static_cast<float>(kCreatedAt);
  if (pSprite->m_pLogic != nullptr)
    pSprite->m_pLogic->m_nWorkA[kWordCandyId] = m_nId;
  // An all-zero clip means none, so the sprite keeps its own.
  if (m_nClipLeft != 0 || m_nClipRight != 0 || m_nClipTop != 0 || m_nClipBottom != 0)
    pSprite->m_rcClip = KivRect{m_nClipLeft, m_nClipTop, m_nClipRight, m_nClipBottom};
  return true;
}

void CCandyBase::FreeSprite() {
  if (m_uSerial != 0)
    KillSprite(m_uSerial);
  m_uSerial = 0;
}

// The serial read back from a record is dropped without KillSprite and a new sprite made; the
// "NONE" written for a missing set becomes an empty name again.
bool CCandyBase::RestoreSprite() {
  m_uSerial = 0;
  if (std::strcmp(m_szImageSet, kNoImageSet) == 0)
    m_szImageSet[0] = '\0';
  return CreateSprite();
}

uint8_t* CCandyBase::Save(uint8_t* p, const uint8_t* pEnd) const {
  return SaveBase(p, pEnd);
}

// Frees the current sprite first, because LoadBase overwrites the serial. On a failed read the
// fields may be partly overwritten and no sprite is made.
const uint8_t* CCandyBase::Load(const uint8_t* p, const uint8_t* pEnd) {
  FreeSprite();
  const uint8_t* pNext = LoadBase(p, pEnd);
  if (pNext == nullptr)
    return nullptr;
  RestoreSprite();
  return pNext;
}

// Writes a fixed layout: the kind name, nine ints, thirteen floats, the delays, fade and clip
// fields, the mover and the image name. Room is checked once against kCandyBaseRecordBytes, so
// that size must match this layout, the mover's record included.
uint8_t* CCandyBase::SaveBase(uint8_t* p, const uint8_t* pEnd) const {
  if (Room(p, pEnd) < kCandyBaseRecordBytes)
    return nullptr;
  p = PutName(p, m_szKindName, kCandyNameBytes);
  // LoadBase reads these back in exactly this order; changing one side without the other shifts
  // every later field.
  for (int32_t nValue : {m_nId, m_nZ, m_nFrame, static_cast<int32_t>(m_uSerial), m_nGroup, m_nAniCountdown, m_nAniReset,
                         m_nAniLoopDelay, static_cast<int32_t>(m_nLoopCountdown)})
    p = Kiv_PutI32(p, nValue);
  for (float fValue : {m_fX, m_fY, m_fMoveSpeed, m_fScaleSpeed, m_fScaleMin, m_fScaleMax, m_fRotationSpeed, m_fScale,
                       m_fRotation, m_fPathStartX, m_fPathStartY, m_fPathEndX, m_fPathEndY})
    p = Kiv_PutFloat(p, fValue);
  p = Kiv_PutI32(p, m_nStartDelay);
  p = Kiv_PutI32(p, m_nStartCountdown);
  p = PutFlag(p, m_bPathStarted);
  p = PutFlag(p, m_bMoveDone);
  p = PutFlag(p, m_bMoveDoneHide);
  p = Kiv_PutI32(p, m_nAlpha);
  p = Kiv_PutI32(p, m_nAlphaRange);
  p = Kiv_PutFloat(p, m_fAlphaFadeInSpeed);
  p = Kiv_PutI32(p, m_nAlphaFadeInTarget);
  p = Kiv_PutI32(p, m_nAlphaFadeInHold);
  p = Kiv_PutFloat(p, m_fAlphaFadeOutSpeed);
  p = Kiv_PutI32(p, m_nAlphaFadeOutTarget);
  p = Kiv_PutI32(p, m_nAlphaFadeOutHold);
  p = PutFlag(p, m_bFadeInDone);
  p = PutFlag(p, m_bFadeOutDone);
  p = Kiv_PutI32(p, m_nFadeInHoldCountdown);
  p = Kiv_PutI32(p, m_nFadeOutHoldCountdown);
  p = Kiv_PutFloat(p, m_fAlpha);
  for (int32_t nValue : {m_nClipLeft, m_nClipRight, m_nClipTop, m_nClipBottom})
    p = Kiv_PutI32(p, nValue);
  p = CKivPointMover::Save(&m_Mover, p);
  // A candy without a set saves "NONE" rather than an empty field.
  return PutName(p, HasImageSet() ? m_szImageSet : kNoImageSet, kCandyImageNameBytes);
}

// Reads the SaveBase layout back field by field. A float that is not finite, or a mover position,
// target or speed that is not finite, makes it answer null; the fields read so far stay
// overwritten.
const uint8_t* CCandyBase::LoadBase(const uint8_t* p, const uint8_t* pEnd) {
  if (Room(p, pEnd) < kCandyBaseRecordBytes)
    return nullptr;
  // The kind came with the entry's name; the record's copy is skipped.
  p += kCandyNameBytes;
  m_nId = GetInt(&p);
  m_nZ = GetInt(&p);
  m_nFrame = GetInt(&p);
  // The saved serial is read here but RestoreSprite later discards it.
  m_uSerial = static_cast<uint32_t>(GetInt(&p));
  m_nGroup = GetInt(&p);
  m_nAniCountdown = GetInt(&p);
  m_nAniReset = GetInt(&p);
  m_nAniLoopDelay = GetInt(&p);
  m_nLoopCountdown = static_cast<uint32_t>(GetInt(&p));
  bool bFinite = true;
  for (float* pf : {&m_fX, &m_fY, &m_fMoveSpeed, &m_fScaleSpeed, &m_fScaleMin, &m_fScaleMax, &m_fRotationSpeed,
                    &m_fScale, &m_fRotation, &m_fPathStartX, &m_fPathStartY, &m_fPathEndX, &m_fPathEndY})
    bFinite = GetFloat(&p, pf) && bFinite;
  m_nStartDelay = GetInt(&p);
  m_nStartCountdown = GetInt(&p);
  // Any nonzero word reads as true.
  m_bPathStarted = GetInt(&p) != 0;
  m_bMoveDone = GetInt(&p) != 0;
  m_bMoveDoneHide = GetInt(&p) != 0;
  m_nAlpha = GetInt(&p);
  m_nAlphaRange = GetInt(&p);
  bFinite = GetFloat(&p, &m_fAlphaFadeInSpeed) && bFinite;
  m_nAlphaFadeInTarget = GetInt(&p);
  m_nAlphaFadeInHold = GetInt(&p);
  bFinite = GetFloat(&p, &m_fAlphaFadeOutSpeed) && bFinite;
  m_nAlphaFadeOutTarget = GetInt(&p);
  m_nAlphaFadeOutHold = GetInt(&p);
  m_bFadeInDone = GetInt(&p) != 0;
  m_bFadeOutDone = GetInt(&p) != 0;
  m_nFadeInHoldCountdown = GetInt(&p);
  m_nFadeOutHoldCountdown = GetInt(&p);
  bFinite = GetFloat(&p, &m_fAlpha) && bFinite;
  m_nClipLeft = GetInt(&p);
  m_nClipRight = GetInt(&p);
  m_nClipTop = GetInt(&p);
  m_nClipBottom = GetInt(&p);
  p = CKivPointMover::Load(p, &m_Mover);
  bFinite = bFinite && std::isfinite(m_Mover.m_fX) && std::isfinite(m_Mover.m_fY) &&
            std::isfinite(m_Mover.m_fTargetX) && std::isfinite(m_Mover.m_fTargetY) && std::isfinite(m_Mover.m_fSpeed);
  p = GetName(p, m_szImageSet, kCandyImageNameBytes);
  if (!bFinite)
    return nullptr;
  return p;
}

// --- the kinds -------------------------------------------------------------------------------------------

bool CCandyAniStar::ReadFromInfo(const char* pszKindName, const CKivInfoElem* pElem) {
  // A star without AniSpeed blinks at a random 150 to 300 ms per frame, and one without an image
  // set takes the default star set from its first frame. The sprite was already made, so the next
  // ApplyToSprite switches its set.
  const bool bMade = CCandyBase::ReadFromInfo(pszKindName, pElem);
  if (m_nAniSpeed == 0) {
    m_nAniSpeed = m_nAniReset = RandomRange(kStarMinMs, kStarMaxMs);
    m_nAniCountdown = m_nAniSpeed;
  }
  if (!HasImageSet()) {
    SetImageSetName(kDefaultStarSet);
    const CImageSet* pSet = FindSet(m_szImageSet);
    m_nFrame = pSet != nullptr ? pSet->GetFirst() : 0;
  }
  return bMade;
}

void CCandyOrbiter::Init() {
  CCandyBase::Init();
  m_bPointLoop = false;
  m_nRestartDelay = 0;
  m_nRestartCountdown = 0;
  // Always set up, so that its record can be read back.
  m_Route.Init(0.0, 0.0, false);
}

// Builds the route from Point1, Point2 and on up to kCandyMaxPoints: the first at time 0, each
// later one timed from the one before at the route speed. Reading stops at the first missing,
// malformed or out-of-bounds point; the route starts after the start delay on the manager's
// elapsed clock.
bool CCandyOrbiter::ReadFromInfo(const char* pszKindName, const CKivInfoElem* pElem) {
  const bool bMade = CCandyBase::ReadFromInfo(pszKindName, pElem);
  // A restart delay turns looping off; the route then starts again after a pause instead.
  m_bPointLoop = Kiv_InfoNamesEqual(pElem->GetParamStr("PointLoop", ""), "true");
  m_nRestartDelay = pElem->GetParamInt("PointLoopRestartDelay", 0);
  if (m_nRestartDelay != 0)
    m_bPointLoop = false;
  m_Route.Init(static_cast<double>(m_nStartDelay) + g_CandyMgr.m_nElapsedMs, 0.0, m_bPointLoop);
  // A positive speed is held to 0.00001..1000 so that the route's times stay within the bounds
  // IsRouteSane checks; zero or a negative speed passes unchanged.
  const float fRouteSpeed =
      m_fMoveSpeed > 0.0f ? std::clamp(m_fMoveSpeed, kRouteMinSpeed, kRouteMaxSpeed) : m_fMoveSpeed;
  for (int32_t i = 1; i <= kCandyMaxPoints; ++i) {
    char szKey[16];
    std::snprintf(szKey, sizeof(szKey), "Point%i", i);
    int32_t x = 0;
    int32_t y = 0;
    // "%i" also reads hexadecimal and octal forms: "0x10 020" gives 16 and 16.
    if (std::sscanf(pElem->GetParamStr(szKey, ""), "%i %i", &x, &y) != 2 || std::abs(int64_t{x}) > kRouteBound ||
        std::abs(int64_t{y}) > kRouteBound)
      break;
    if (i == 1)
      m_Route.AddPoint(0.0, x, y);
    else
      m_Route.AddPointAtSpeed(fRouteSpeed, x, y);
  }
  return bMade;
}

// Copies the points out, sets the route up again at the new start time and adds them back with
// their own times, so the whole route shifts to dStartTime; points past kPointListCapacity are
// dropped.
void CCandyOrbiter::RestartRoute(double dStartTime) {
  const int32_t nCount = m_Route.GetCount();
  SKivTimedPoint aPoints[kPointListCapacity];
  for (int32_t i = 0; i < nCount && i < kPointListCapacity; ++i)
    aPoints[i] = m_Route.GetPoint(i);
  m_Route.Init(dStartTime, 0.0, m_bPointLoop);
  for (int32_t i = 0; i < nCount && i < kPointListCapacity; ++i)
    m_Route.AddPoint(aPoints[i].m_dTime, aPoints[i].m_dX, aPoints[i].m_dY);
}

// Follows the route on the candy manager's elapsed clock rather than adding frame times; at its
// end the orbiter either parks and counts down the restart delay, or marks the move done.
void CCandyOrbiter::StepPath() {
  if (m_fMoveSpeed == 0.0f)
    return;
  // While the restart countdown runs the orbiter stays parked; when it reaches 0 the route starts
  // again from now.
  if (m_nRestartCountdown > 0) {
    if (!CountDown(&m_nRestartCountdown))
      return;
    if (m_Route.GetCount() > 0)
      RestartRoute(static_cast<double>(g_CandyMgr.m_nElapsedMs));
  }
  double x = m_fX;
  double y = m_fY;
  // A failed evaluation leaves the position as it was.
  if (!m_Route.EvalDouble(static_cast<double>(g_CandyMgr.m_nElapsedMs), &x, &y))
    return;
  m_fX = static_cast<float>(x);
  m_fY = static_cast<float>(y);
  if (!m_Route.IsEnded())
    return;
  if (m_nRestartDelay != 0) {
    m_nRestartCountdown = m_nRestartDelay;
    m_fX = kParkedOrbiter;
    m_fY = kParkedOrbiter;
  } else {
    m_bMoveDone = true;
  }
}

// The base record, then the restart delay and countdown, then the route; room for the two words
// and the route is checked before either is written.
uint8_t* CCandyOrbiter::Save(uint8_t* p, const uint8_t* pEnd) const {
  p = SaveBase(p, pEnd);
  if (p == nullptr || Room(p, pEnd) < kOrbiterExtraBytes + m_Route.GetRecordSize())
    return nullptr;
  p = Kiv_PutI32(p, m_nRestartDelay);
  p = Kiv_PutI32(p, m_nRestartCountdown);
  return m_Route.SaveToBuffer(p);
}

// Reset frees the sprite and sets the defaults first. The route must parse, hold no more than
// kCandyMaxPoints points and pass IsRouteSane, and looping is taken from the route itself.
const uint8_t* CCandyOrbiter::Load(const uint8_t* p, const uint8_t* pEnd) {
  Reset();
  p = LoadBase(p, pEnd);
  if (p == nullptr || Room(p, pEnd) < kOrbiterExtraBytes)
    return nullptr;
  m_nRestartDelay = GetInt(&p);
  m_nRestartCountdown = GetInt(&p);
  p = m_Route.LoadFromBuffer(p, Room(p, pEnd));
  if (p == nullptr || m_Route.GetCount() > kCandyMaxPoints || !IsRouteSane(m_Route))
    return nullptr;
  m_bPointLoop = m_Route.IsLooping();
  RestoreSprite();
  return p;
}

void CCandySound::Init() {
  CCandyBase::Init();
  std::memset(m_szSound, 0, sizeof(m_szSound));
  m_nSuffixMax = m_nPan = m_nPanRange = m_nVolumeRange = m_nMaxPlays = m_nPlays = 0;
  // Volume defaults to 100, the top of the range Play clamps to.
  m_nVolume = 100;
  m_nRestartDelay = m_nRestartDelayRange = 0;
  m_nRestartCountdown = 0;
}

bool CCandySound::ReadFromInfo(const char* pszKindName, const CKivInfoElem* pElem) {
  const bool bMade = CCandyBase::ReadFromInfo(pszKindName, pElem);
  CopyName(m_szSound, sizeof(m_szSound), pElem->GetParamStr("Sound", ""));
  m_nSuffixMax = pElem->GetParamInt("SuffixMax", 0);
  m_nPan = pElem->GetParamInt("Pan", 0);
  m_nPanRange = pElem->GetParamInt("PanRange", 0);
  m_nVolume = pElem->GetParamInt("Volume", 100);
  m_nVolumeRange = pElem->GetParamInt("VolumeRange", 0);
  m_nMaxPlays = pElem->GetParamInt("MaxPlays", 0);
  const CKivInfoElemParam* pDelay = pElem->FindParam("RestartDelay");
  // The restart delay and its range are read only when the keys are present, as unsigned values.
  m_nRestartDelay = pDelay != nullptr ? pDelay->GetValueUInt() : 0;
  const CKivInfoElemParam* pRange = pElem->FindParam("RestartDelayRange");
  m_nRestartDelayRange = pRange != nullptr ? pRange->GetValueUInt() : 0;
  return bMade;
}

// A sound candy never draws: its sprite is hidden every frame, and the base steps never run. One
// countdown runs per frame, the start delay before the restart delay; when both are 0 the sound
// plays.
void CCandySound::Update() {
  if (CSprite* pSprite = GetSprite())
    pSprite->m_uDrawFlags |= kVisualDrawHidden;
  if (m_nStartCountdown > 0)
    CountDown(&m_nStartCountdown);
  else if (m_nRestartCountdown > 0)
    CountDown(&m_nRestartCountdown);
  else
    Play();
}

// Plays unless MaxPlays, when at least 1, is reached. Pan and volume get random offsets within
// their ranges and are clamped to -100..100 and 0..100: Volume 90 with range 20 can give 110,
// played as 100. With SuffixMax 3 a sound "Bird" plays as Bird1, Bird2 or Bird3.
void CCandySound::Play() {
  if (m_nMaxPlays >= 1 && m_nPlays >= m_nMaxPlays)
    return;
  int64_t nPan = m_nPan;
  if (m_nPanRange > 0)
    nPan += RandomRange(-m_nPanRange, m_nPanRange);
  int64_t nVolume = m_nVolume;
  if (m_nVolumeRange > 0)
    nVolume += RandomRange(-m_nVolumeRange, m_nVolumeRange);
  const int32_t nPanNow = ClampToInt(nPan, -100, 100);
  const int32_t nVolumeNow = ClampToInt(nVolume, 0, 100);
  char szName[kCandyMaxSoundNameChars + 16];
  if (m_nSuffixMax < 1)
    CopyName(szName, sizeof(szName), m_szSound);
  else
    std::snprintf(szName, sizeof(szName), "%s%i", m_szSound, RandomRange(1, m_nSuffixMax));
  // The cue is traced with the clamped values, as in "PlayCandySound Bird2 100 -15".
  TraceSoundCue("PlayCandySound " + std::string(szName) + " " + std::to_string(nVolumeNow) + " " +
                std::to_string(nPanNow));
  PlayNamedSoundAt(szName, nVolumeNow, nPanNow);
  // The play count stops at INT32_MAX instead of wrapping.
  if (m_nPlays < INT32_MAX)
    ++m_nPlays;
  // A restart delay rearms the countdown, moved by a random amount within its range and clamped to
  // 0..INT32_MAX; without one MaxPlays drops to 1, so this play is the last.
  if (m_nRestartDelay != 0) {
    int64_t nDelay = m_nRestartDelay;
    if (m_nRestartDelayRange != 0) {
      // The unsigned range is clamped to the int range before it is negated.
      const int32_t nRange = ClampToInt(m_nRestartDelayRange, 0, INT32_MAX);
      nDelay += RandomRange(-nRange, nRange);
    }
    m_nRestartCountdown = ClampToInt(nDelay, 0, INT32_MAX);
  } else {
    m_nMaxPlays = 1;
  }
}

// The base record, the sound name as a CKivString record, then the ten values in the order Load
// reads them back.
uint8_t* CCandySound::Save(uint8_t* p, const uint8_t* pEnd) const {
  p = SaveBase(p, pEnd);
  if (p == nullptr)
    return nullptr;
  const CKivString sName(m_szSound);
  p = CKivString::WriteToMemory(&sName, p, Room(p, pEnd));
  if (p == nullptr || Room(p, pEnd) < kSoundValueBytes)
    return nullptr;
  for (int32_t nValue :
       {m_nSuffixMax, m_nPan, m_nPanRange, m_nVolume, m_nVolumeRange, m_nMaxPlays, m_nPlays,
        static_cast<int32_t>(m_nRestartDelay), static_cast<int32_t>(m_nRestartDelayRange), m_nRestartCountdown})
    p = Kiv_PutI32(p, nValue);
  return p;
}

const uint8_t* CCandySound::Load(const uint8_t* p, const uint8_t* pEnd) {
  Reset();
  p = LoadBase(p, pEnd);
  // The name's record: flags and length words, then that many characters; a name never runs past 255.
  if (p == nullptr || Room(p, pEnd) < 8 || Kiv_GetI32(p + 4) < 0 || Kiv_GetI32(p + 4) > kCandyMaxSoundNameChars)
    return nullptr;
  CKivString sName;
  p = CKivString::ReadFromMemory(p, Room(p, pEnd), &sName);
  if (p == nullptr || Room(p, pEnd) < kSoundValueBytes)
    return nullptr;
  // Copied as UTF-8, cut to the field's size and terminated.
  sName.CopyUtf8To(m_szSound, static_cast<int32_t>(sizeof(m_szSound)));
  m_szSound[sizeof(m_szSound) - 1] = '\0';
  m_nSuffixMax = GetInt(&p);
  m_nPan = GetInt(&p);
  m_nPanRange = GetInt(&p);
  m_nVolume = GetInt(&p);
  m_nVolumeRange = GetInt(&p);
  m_nMaxPlays = GetInt(&p);
  m_nPlays = GetInt(&p);
  m_nRestartDelay = static_cast<uint32_t>(GetInt(&p));
  m_nRestartDelayRange = static_cast<uint32_t>(GetInt(&p));
  m_nRestartCountdown = GetInt(&p);
  RestoreSprite();
  return p;
}

// Answers the stored spelling of the kind that Kiv_InfoNamesEqual matches, or null for an unknown
// name; the text is a string literal that lives for the whole program.
const char* GetCandyKindName(const char* pszName) {
  if (pszName == nullptr)
    return nullptr;
  for (const char* pszKind : {"AniStar", "Projectile", "Orbiter", "Sound"})
    if (Kiv_InfoNamesEqual(pszName, pszKind))
      return pszKind;
  return nullptr;
}

// Null for an unknown kind. The last branch is reached only for "Sound", as GetCandyKindName
// answers no other spelling; the kind name set is the canonical one, not the caller's text.
std::unique_ptr<CCandyBase> MakeCandy(const char* pszKindName) {
  const char* pszKind = GetCandyKindName(pszKindName);
  if (pszKind == nullptr)
    return nullptr;
  std::unique_ptr<CCandyBase> pCandy;
  if (std::strcmp(pszKind, "AniStar") == 0)
    pCandy = std::make_unique<CCandyAniStar>();
  else if (std::strcmp(pszKind, "Projectile") == 0)
    pCandy = std::make_unique<CCandyProjectile>();
  else if (std::strcmp(pszKind, "Orbiter") == 0)
    pCandy = std::make_unique<CCandyOrbiter>();
  else
    pCandy = std::make_unique<CCandySound>();
  pCandy->SetKindName(pszKind);
  return pCandy;
}

// On the sprite's first run turns float-position drawing on and leaves the start state, so this
// happens once; it always answers 0.
int32_t CandyLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject != nullptr ? pObject->m_pLogic : nullptr;
  if (pLogic == nullptr)
    return 0;
  if (pLogic->m_nState == kLogicStateStart) {
    pObject->m_uDrawFlags |= kVisualDrawFloatPos;
    pLogic->m_nState = kStateIdle;
  }
  return 0;
}

// Acts only in the saved-states render pass: searches the manager's candies for the id held in the
// sprite's logic and answers 1 when that candy's RenderHook does; 0 when no candy matches.
int32_t CandyRenderLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject != nullptr ? pObject->m_pLogic : nullptr;
  if (pLogic == nullptr || pLogic->m_nState != kLogicStateRenderSavedStates)
    return 0;
  for (const auto& pCandy : g_CandyMgr.m_Candies)
    if (pCandy->GetId() == pLogic->m_nWorkA[kWordCandyId])
      return pCandy->RenderHook() ? 1 : 0;
  return 0;
}
