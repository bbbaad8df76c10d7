// The effect sprites around the level signs: each sign-bound one follows the sign sprite (5801) and takes its
// look, and goes when the sign has gone; the free ones (confetti, balloons, bursts, "GO", butterflies) run their
// own time windows on the game clock.
#include "game/interface/SignEffects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>

#include "Src/core/KivFuncSimpProjectile.h"
#include "Src/core/KivRandom.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/InterfaceHost.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/world/GenericLogics.h"
#include "game/world/PersonList.h"
#include "game/world/SoundCues.h"
#include "game/world/SpriteLook.h"
#include "game/world/WorldHost.h"

namespace {

using spritelook::AsSprite;
using spritelook::Conceal;
using spritelook::Remove;
using spritelook::Reveal;
using spritelook::SetAlpha;
using spritelook::TranslucentOn;

// Logic states the effect logics move through; kStateRunning is also the state SignState compares
// the sign and the person against.
constexpr int32_t kStateIdle = 5;
constexpr int32_t kStateRunning = 15;
constexpr int32_t kStateGone = 11;
constexpr int32_t kStateFallSetup = 28001;
constexpr int32_t kStateFalling = 28002;
constexpr int32_t kStateBurstFlight = 90007;

// The person stands up and to the right of the sign.
constexpr int32_t kPersonDx = 250;
constexpr int32_t kPersonDy = -190;
constexpr const char* kAgentSet = "GAME_PEOPLE_AGENT";
constexpr const char* kBlinkAni = "GAME_FORWARD35";
// Blinks: a pause of 0 to 2000 ms, then a blink of 85 to 135 ms; the frog pauses 2000 to 4000 ms
// and blinks for as long as its animation runs.
constexpr int32_t kBlinkPauseMaxMs = 2000;
constexpr int32_t kBlinkMinMs = 85;
constexpr int32_t kBlinkMaxMs = 135;
constexpr int32_t kFrogPauseMinMs = 2000;
constexpr int32_t kFrogPauseMaxMs = 4000;

// The sign button keeps its y offset in the logic's first game value.
constexpr int kButtonOffsetValue = 0;

constexpr const char* kStarsSet = "GAME_SIGNS_STARS";
constexpr const char* kStarsFolder = "GAME_IMAGES_SIGNS_STARS";
// One place per earned star, taken as index n-1; star n shows n x 400 + 100 ms after it starts, so
// stars 1, 2 and 3 appear at 500, 900 and 1300 ms.
constexpr int32_t kStarPlaces[3][2] = {{482, 407}, {609, 373}, {751, 382}};
constexpr int32_t kStarStepMs = 400;
constexpr int32_t kStarFirstMs = 100;
constexpr int32_t kStarSplashDepth = 15;

// Confetti starts at y -150 to -50 and lands at 818 to 918 within 3500 to 6500 ms; balloons start
// at 893 to 1068 and rise to -150 to -52 within 4000 to 7500 ms; each note steps its frame every
// 50 to 80 ms.
constexpr int32_t kConfettiMinY = 893;
constexpr int32_t kConfettiMaxY = 1068;
constexpr int32_t kConfettiDelayMinMs = 3500;
constexpr int32_t kConfettiDelayMaxMs = 6500;
constexpr int32_t kConfettiTopMin = -150;
constexpr int32_t kConfettiTopMax = -50;
constexpr int32_t kConfettiLandMin = 818;
constexpr int32_t kConfettiLandMax = 918;
constexpr int32_t kFrameMinMs = 50;
constexpr int32_t kFrameMaxMs = 80;
constexpr uint32_t kConfettiFadeMs = 500;
constexpr int32_t kBalloonMinMs = 4000;
constexpr int32_t kBalloonMaxMs = 7500;
constexpr int32_t kBalloonTopMax = -52;
// Balloon drift, in percent per step: 30 while no direction has been picked, 50 once one has.
constexpr int32_t kDriftChance = 30;
constexpr int32_t kDriftedChance = 50;

// The first burst wave starts 250 ms from now and flies 1250 ms; each curve starts 50 ms after its
// sprite's window, and 768 is the height y is flipped against.
constexpr uint32_t kBurstLead = 250;
constexpr uint32_t kBurstFirstDuration = 1250;
constexpr uint32_t kBurstCurveDelay = 50;
constexpr int32_t kScreenHeight = 768;

constexpr const char* kGoSet = "GAME_SIGNS_GO";
constexpr const char* kGoFolder = "GAME_IMAGES_SIGNS_GO";
// "GO": fades in after 100 ms over 333 ms, then fades and scales out 1000 ms later over 750 ms.
constexpr uint32_t kGoFadeInDelay = 100;
constexpr uint32_t kGoFadeInMs = 333;
constexpr uint32_t kGoOutDelay = 1000;
constexpr uint32_t kGoOutMs = 750;
constexpr int32_t kGoTimedKind = 2;
constexpr int32_t kGoTimedArg = 4;

// Butterfly flights last 750 to 2500 ms (at most 2000 on the title screen); flights of 2000 ms or
// more take the slower cycle animation.
constexpr int32_t kButterflyMinMs = 750;
constexpr int32_t kButterflyMaxMs = 2500;
constexpr int32_t kButterflyTitleMaxMs = 2000;
constexpr int32_t kButterflySlowMs = 2000;

constexpr const char* kRatingSet = "GAME_SIGNS_RATINGS_STARS";
constexpr const char* kRatingFolder = "GAME_IMAGES_SIGNS_RATINGS_STARS";
// The rating's hover rectangle is shrunk by 6 px at each side; on early levels its two arrows show
// 2000 ms after it starts.
constexpr int32_t kRatingInset = 6;
constexpr int32_t kRatingArrowDelayMs = 2000;
constexpr int32_t kRatingArrowY = 460;
constexpr int32_t kRatingArrowLeftX = 395;
constexpr int32_t kRatingArrowRightX = 676;
constexpr int32_t kRatingArrowDepth = 9100;
constexpr int32_t kRatingSplashDepth = 9030;
constexpr uint32_t kRatingSplashMs = 500;
// kWordSignFlag bits of the rating widget.
constexpr int32_t kRatingArrowsShown = 1;
constexpr int32_t kRatingFixed = 2;

// Null while the scene is not valid; every spawner checks it.
CDynamicMgr* Sprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// No null check: every caller has already checked m_pLogic.
int32_t& Word(CDynamic* p, int n) {
  return p->m_pLogic->m_nWorkA[n];
}

uint32_t Now() {
  return g_GameTime;
}

// The sign sprite while the scene holds it and it is not on its way out of the scene.
CDynamic* FindSign() {
  CDynamicMgr* pMgr = Sprites();
  if (pMgr == nullptr)
    return nullptr;
  for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
    if (p->GetId() == kSignSpriteId && !p->HasWapFlags(kDynFlagDelete))
      return p;
  return nullptr;
}

// -1 matches no logic state, so a missing sign or logic never reads as running.
int32_t SignState(const CDynamic* pSign) {
  return pSign != nullptr && pSign->m_pLogic != nullptr ? pSign->m_pLogic->m_nState : -1;
}

// Hidden and translucent like the sign, at the sign's transparency.
void CopyLook(CDynamic* p, const CDynamic* pSign) {
  // Only these two bits come from the sign; the follower's other draw flags are kept.
  constexpr uint32_t kLookFlags = kVisualDrawHidden | kVisualDrawTransparency;
  p->m_uDrawFlags = (p->m_uDrawFlags & ~kLookFlags) | (pSign->m_uDrawFlags & kLookFlags);
  p->m_byTransparency = pSign->m_byTransparency;
}

// The frame of the set, loading it from the folder when the set lacks it.
bool ShowFrame(CDynamic* p, const char* pszSet, int32_t nFrame, const char* pszFolder) {
  CSprite* pSprite = AsSprite(p);
  // The frame is made present with its pixels before the sprite is pointed at it; the answer is
  // whether the sprite then has an image.
  if (pSprite == nullptr || LoadSignImage(pszSet, nFrame, pszFolder) == nullptr)
    return false;
  pSprite->SetImageSetByName(pszSet, nFrame);
  return pSprite->GetImage() != nullptr;
}

// Empty for a non-sprite or a sprite without a set, in which case the blink set becomes "_BLINKS"
// alone.
std::string PersonSetOf(const CDynamic* pPerson) {
  const CSprite* pSprite = pPerson->GetType() == kWapTypeSprite ? static_cast<const CSprite*>(pPerson) : nullptr;
  const CImageSet* pSet = pSprite != nullptr ? pSprite->GetImageSet() : nullptr;
  return pSet != nullptr ? std::string(pSet->GetNameText()) : std::string();
}

// The elapsed time and window length go in as signed values, so a t before t0 gives a negative
// elapsed time instead of a huge one.
int32_t Lerp(uint32_t t, uint32_t t0, uint32_t t1, int32_t a, int32_t b) {
  return InterpolateClamped(static_cast<int32_t>(t - t0), 0, a, static_cast<int32_t>(t1 - t0), b);
}

// One frame step of a falling or rising note every frame time.
void StepFrames(CDynamic* p) {
  int32_t& nCountdown = Word(p, kWordSignFrameCountdown);
  nCountdown -= g_FrameDelta;
  if (nCountdown > 0)
    return;
  nCountdown = Word(p, kWordSignFrameMs);
  if (CSprite* pSprite = AsSprite(p))
    pSprite->NextFrame();
}

// The shared end of confetti and balloons: a fade once the confetti is switched off, deletion at its end;
// answers true when the sprite is done for this step.
bool RunConfettiFade(CDynamic* p) {
  // The fade start lives in a work word read as unsigned; 0 means not fading, so a fade starting
  // at time 0 is stored as 1.
  uint32_t& uFade = reinterpret_cast<uint32_t&>(Word(p, kWordSignFadeStart));
  // Once started, the fade runs to its end even if the confetti is switched on again.
  if (!g_SignMgr.m_bConfettiOn && uFade == 0)
    uFade = Now() == 0 ? 1 : Now();
  if (uFade == 0)
    return false;
  TranslucentOn(p);
  // The alpha goes from 0 at the fade start to 255 after 500 ms, when the sprite is removed.
  SetAlpha(p, Lerp(Now(), uFade, uFade + kConfettiFadeMs, 0, 255));
  if (Now() >= uFade + kConfettiFadeMs) {
    Remove(p);
    return true;
  }
  return false;
}

// Confetti and balloons: both run a window from one y to another and start over while the confetti is on.
int32_t DriftingNote(CDynamic* p, bool bRising) {
  CLogic* pLogic = p->m_pLogic;
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      // Balloons start low and confetti high; this y is the start of the first window.
      p->m_nY = bRising ? RandomRange(kConfettiMinY, kConfettiMaxY) : RandomRange(kConfettiTopMin, kConfettiTopMax);
      // Checked before setting up a window, so a note restarting after the confetti is switched
      // off goes at once.
      if (!g_SignMgr.m_bConfettiOn) {
        Remove(p);
        return 1;
      }
      Word(p, kWordSignDrift) = 0;
      pLogic->m_nState = kStateFallSetup;
      [[fallthrough]];
    case kStateFallSetup:
      // The window's start y goes into kWordSignOffsetY and its end y into kWordSignCountdown,
      // which here holds a position, not a time.
      Word(p, kWordSignWindowStart) = static_cast<int32_t>(Now());
      Word(p, kWordSignWindowEnd) = static_cast<int32_t>(
          Now() + static_cast<uint32_t>(bRising ? RandomRange(kBalloonMinMs, kBalloonMaxMs)
                                                : RandomRange(kConfettiDelayMinMs, kConfettiDelayMaxMs)));
      Word(p, kWordSignOffsetY) = p->m_nY;
      Word(p, kWordSignCountdown) =
          bRising ? RandomRange(kConfettiTopMin, kBalloonTopMax) : RandomRange(kConfettiLandMin, kConfettiLandMax);
      Word(p, kWordSignFrameMs) = RandomRange(kFrameMinMs, kFrameMaxMs);
      Word(p, kWordSignFrameCountdown) = Word(p, kWordSignFrameMs);
      pLogic->m_nState = kStateFalling;
      return 1;
    case kStateFalling: {
      if (RunConfettiFade(p))
        return 1;
      const uint32_t uStart = static_cast<uint32_t>(Word(p, kWordSignWindowStart));
      const uint32_t uEnd = static_cast<uint32_t>(Word(p, kWordSignWindowEnd));
      if (Now() < uEnd) {
        p->m_nY = Lerp(Now(), uStart, uEnd, Word(p, kWordSignOffsetY), Word(p, kWordSignCountdown));
        if (bRising) {
          int32_t& nDrift = Word(p, kWordSignDrift);
          // Confetti never drifts; a balloon with no direction moves on 30 percent of steps,
          // picking left or right the first time, then moves one pixel that way on half the steps.
          if (RandomPercent(nDrift == 0 ? kDriftChance : kDriftedChance)) {
            if (nDrift == 0)
              nDrift = RandomRange(0, 1) == 0 ? -1 : 1;
            p->m_nX += nDrift;
          }
        }
        StepFrames(p);
        return 1;
      }
      // At the window's end a note either goes or returns to the start state, picking a new y and
      // window.
      if (!g_SignMgr.m_bConfettiOn)
        Remove(p);
      else
        pLogic->m_nState = kLogicStateStart;
      return 1;
    }
    default:
      return 1;
  }
}

// The star bursts' curves, by the serial of their sprite; freed when the sprite reports its deletion.
std::unordered_map<uint32_t, std::unique_ptr<CKivFuncSimpProjectileYFlip>>& BurstCurves() {
  // Each curve is owned by its entry; SignStarBurstLogic erases it in the deleting state, which
  // its death call flag lets it reach.
  static std::unordered_map<uint32_t, std::unique_ptr<CKivFuncSimpProjectileYFlip>> curves;
  return curves;
}

CKivFuncSimpProjectileYFlip* BurstCurve(const CDynamic* p) {
  auto it = BurstCurves().find(p->GetSerial());
  return it != BurstCurves().end() ? it->second.get() : nullptr;
}

// Bounds are inclusive: a burst exactly on an edge stays.
bool OffBurstArea(const CDynamic* p) {
  return p->m_nX < kSignBurstMinX || p->m_nX > kSignBurstMaxX || p->m_nY < kSignBurstMinY || p->m_nY > kSignBurstMaxY;
}

// 0 when the sprite or its set is missing.
int32_t LastFrameOf(const CSprite* pSprite) {
  const CImageSet* pSet = pSprite != nullptr ? pSprite->GetImageSet() : nullptr;
  return pSet != nullptr ? pSet->GetLast() : 0;
}

int32_t FirstFrameOf(const CSprite* pSprite) {
  const CImageSet* pSet = pSprite != nullptr ? pSprite->GetImageSet() : nullptr;
  return pSet != nullptr ? pSet->GetFirst() : 0;
}

// A blink overlay: follows its person, deletes itself with it, hidden unless the person rests.
CDynamic* FollowPerson(CDynamic* p) {
  // The person is found by the serial kept in kWordSignBound; the overlay removes itself when that
  // person is gone, flagged for deletion or drawn translucent, and otherwise takes its position.
  CDynamicMgr* pMgr = Sprites();
  CDynamic* pPerson =
      pMgr != nullptr ? pMgr->FindDynamicBySerial(static_cast<uint32_t>(Word(p, kWordSignBound))) : nullptr;
  if (pPerson == nullptr || pPerson->HasWapFlags(kDynFlagDelete) ||
      (pPerson->m_uDrawFlags & kVisualDrawTransparency) != 0) {
    Remove(p);
    return nullptr;
  }
  p->m_nX = pPerson->m_nX;
  p->m_nY = pPerson->m_nY;
  return pPerson;
}

// Left and right are absolute x; top and bottom are distances above and below the sprite's current
// y, so the rectangle moves with the widget; all bounds are inclusive.
bool CursorOn(const CDynamic* p) {
  return g_MouseX >= Word(const_cast<CDynamic*>(p), kWordSignRectLeft) &&
         g_MouseX <= Word(const_cast<CDynamic*>(p), kWordSignRectRight) &&
         g_MouseY >= p->m_nY - Word(const_cast<CDynamic*>(p), kWordSignRectTop) &&
         g_MouseY <= p->m_nY + Word(const_cast<CDynamic*>(p), kWordSignRectBottom);
}

void ShowRatingArrow(int32_t x, int32_t nDirection) {
  char szSet[48];
  // The set is named by the direction, as "GAME_POPUPS_ARROWS_DIR6" for direction 6.
  std::snprintf(szSet, sizeof(szSet), "GAME_POPUPS_ARROWS_DIR%i", nDirection);
  const CImage* pImage = LoadSignImage(szSet, 1, nullptr);
  // x is moved left by frame 1's centre; without the frame no shift is made.
  const int32_t nHotX = pImage != nullptr ? pImage->m_nCentreX : 0;
  CSprite* pArrow = InterfaceHost().ShowTipArrowAt(x - nHotX, kRatingArrowY, nDirection, 1, 0);
  // The arrow is raised above the sign's buttons, and the scene asked to re-sort, only when its
  // depth differs.
  if (pArrow != nullptr && pArrow->m_nZ != kRatingArrowDepth) {
    pArrow->m_nZ = kRatingArrowDepth;
    pArrow->AddWapFlags(kDynFlagResort);
  }
}

void RatingSplash() {
  CDynamicMgr* pMgr = Sprites();
  // The splash starts at the cursor with no id.
  CSprite* pSplash = pMgr != nullptr ? pMgr->CreateSpriteWithLogicName("AniAlphaForwardCustomLogic", 0, g_MouseX,
                                                                       g_MouseY, kRatingSplashDepth, 0)
                                     : nullptr;
  if (pSplash == nullptr || pSplash->m_pLogic == nullptr)
    return;
  pSplash->SetImageSetByNameFirst("GAME_HOUSES_SPLASH");
  pSplash->StartAniByName("GAME_FORWARD100");
  // The tween words give the splash a 500 ms window from now.
  LogicTweenWords words(*pSplash->m_pLogic);
  words.m_nTweenStart = Now();
  words.m_nTweenEnd = Now() + kRatingSplashMs;
}

}  // namespace

int32_t SpawnSignConfetti() {
  CDynamicMgr* pMgr = Sprites();
  // Nothing is made while confetti is already on, so repeated calls never stack it.
  if (g_SignMgr.m_bConfettiOn || pMgr == nullptr)
    return 0;
  int32_t nMade = 0;
  for (int32_t i = 0; i < kSignConfettiCount; ++i) {
    // Notes are spread across the game view; their logic picks their real start y on its first
    // step.
    const int32_t x = RandomRange(g_GameViewRect.nLeft, g_GameViewRect.nRight);
    const int32_t y = RandomRange(kConfettiMinY, kConfettiMaxY);
    CSprite* pNote =
        pMgr->CreateSpriteWithLogicName("SignConfettiLogic", kSignConfettiSpriteId, x, y, kSignConfettiDepth, 0);
    // A failed note is skipped, and the confetti is switched on even if none were made.
    if (pNote == nullptr || pNote->m_pLogic == nullptr)
      continue;
    char szSet[48];
    // Each note takes one of three money flip sets, numbered 1 to 3.
    std::snprintf(szSet, sizeof(szSet), "GAME_PARTICLES_MONEY_FLIP%i", RandomRange(1, 3));
    pNote->SetImageSetByNameFirst(szSet);
    pNote->m_pLogic->m_uDelay = static_cast<uint32_t>(RandomRange(kConfettiDelayMinMs, kConfettiDelayMaxMs));
    ++nMade;
  }
  g_SignMgr.m_bConfettiOn = true;
  return nMade;
}

int32_t SpawnSignStarBursts() {
  // The launch sound plays even if no burst is made.
  PlayStarburstLaunchSound();
  uint32_t t = Now() + kBurstLead;
  uint32_t d = kBurstFirstDuration;
  int32_t nMade = 0;
  for (int32_t nWave = 0; nWave < kSignStarBurstWaves; ++nWave) {
    const int32_t r = RandomRange(0, 75);
    const int32_t s = RandomRange(0, 450);
    const int32_t h = RandomRange(5, 150);
    const int32_t e = h + RandomRange(50, 150);
    // Each wave shares one random draw between its two bursts: start y 793 to 868, the same end y
    // and height.
    const int32_t y = r + 793;
    char szSet[48];
    std::snprintf(szSet, sizeof(szSet), "GAME_PARTICLES_STARS_BIGSTAR0%i", RandomRange(1, 7));
    // The two bursts mirror each other: with r = 0 and s = 0 the left one starts at x -25 aiming
    // at 774, the right at 1049 aiming at 250.
    nMade += CreateSignStarBurst(t, -(r + 25), y, s + 774, e, h, t + d, szSet) != nullptr ? 1 : 0;
    std::snprintf(szSet, sizeof(szSet), "GAME_PARTICLES_STARS_BIGSTAR0%i", RandomRange(1, 7));
    nMade += CreateSignStarBurst(t, r + 1049, y, 250 - s, e, h, t + d, szSet) != nullptr ? 1 : 0;
    // Each next wave starts 75 to 150 ms after the last and flies 1050 to 1450 ms.
    t += static_cast<uint32_t>(RandomRange(75, 150));
    d = static_cast<uint32_t>(RandomRange(1050, 1450));
  }
  return nMade;
}

CSprite* CreateSignStarBurst(uint32_t nStartMs, int32_t x, int32_t y, int32_t nTargetX, int32_t nEndY, int32_t nHeight,
                             uint32_t nEndMs, const char* pszSet) {
  CDynamicMgr* pMgr = Sprites();
  // A window that ends at or before its start makes nothing.
  if (pMgr == nullptr || nEndMs <= nStartMs)
    return nullptr;
  auto pCurve = std::make_unique<CKivFuncSimpProjectileYFlip>();
  pCurve->m_nFlipBase = kScreenHeight;
  // The curve works with y measured up from 768, so screen y values are flipped going in; if Init
  // fails the curve is freed with the unique pointer.
  if (!pCurve->Init(static_cast<int32_t>(nStartMs + kBurstCurveDelay), x, kScreenHeight - y, nTargetX,
                    kScreenHeight - nEndY, static_cast<int32_t>(nEndMs - nStartMs), std::abs(y - nHeight), x))
    return nullptr;
  int32_t nX = x;
  int32_t nY = y;
  // The sprite is made where the curve stands at the window's start, so it does not jump when its
  // flight begins.
  pCurve->ComputeInt(static_cast<int32_t>(nStartMs), &nX, &nY);
  CSprite* pBurst =
      pMgr->CreateSpriteWithLogicName("SignStarBurstLogic", kSignStarBurstSpriteId, nX, nY, kSignStarBurstDepth, 0);
  if (pBurst == nullptr || pBurst->m_pLogic == nullptr)
    return nullptr;
  pBurst->SetImageSetByNameFirst(pszSet);
  Word(pBurst, kWordSignWindowStart) = static_cast<int32_t>(nStartMs);
  Word(pBurst, kWordSignWindowEnd) = static_cast<int32_t>(nEndMs);
  // Keyed by the sprite's serial; the logic looks its curve up by it each step.
  BurstCurves()[pBurst->GetSerial()] = std::move(pCurve);
  return pBurst;
}

// The number of bursts whose curve has not yet been freed.
int32_t GetSignBurstCurveCount() {
  return static_cast<int32_t>(BurstCurves().size());
}

int32_t CreateSignEarnedStars(CDynamic* pSign) {
  CDynamicMgr* pMgr = Sprites();
  if (pSign == nullptr || pMgr == nullptr)
    return 0;
  // The level timer answers 0 when it never ran (no division), 3 when it stood still.
  const int32_t nStars = std::min(g_LevelTimer.GetStars(), 3);
  int32_t nMade = 0;
  for (int32_t n = 1; n <= nStars; ++n) {
    // Star n stands at place n-1 and just in front of the sign.
    CSprite* pStar = pMgr->CreateSpriteWithLogicName("SignLevelStarLogic", kSignStarSpriteId, kStarPlaces[n - 1][0],
                                                     kStarPlaces[n - 1][1], pSign->m_nZ + 1, 0);
    if (pStar == nullptr || pStar->m_pLogic == nullptr)
      continue;
    // Stars are numbered from 1; the number picks the frame, the delay and the sound variant.
    Word(pStar, kWordSignStarIndex) = n;
    ++nMade;
  }
  return nMade;
}

int32_t SignPersonLogic(CDynamic* p) {
  // Runs every step: the first sets the person up, every step follows the sign.
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CDynamic* pSign = FindSign();
  if (pSign == nullptr) {
    Remove(p);
    return 1;
  }
  CLogic* pLogic = p->m_pLogic;
  const int32_t nKind = GetSignKind();
  if (pLogic->m_nState == kLogicStateStart) {
    pLogic->m_nState = kStateRunning;
    if (nKind != kSignChapter) {
      // The end sign has the agent beside it, every other the level's person.
      if (nKind == kSignEnd) {
        // Other kinds take the level's person's set.
        if (CSprite* pSprite = AsSprite(p))
          pSprite->SetImageSetByName(kAgentSet, 0);
      } else {
        SetSpriteImageSetByName(p);
      }
      CDynamicMgr* pMgr = Sprites();
      // The blink overlay finds this person by serial, and removes itself when this person goes.
      CSprite* pBlink = pMgr != nullptr
                            ? pMgr->CreateSpriteWithLogicName("SignPersonBlinkLogic", kSignPersonBlinkSpriteId, p->m_nX,
                                                              p->m_nY, kSignPersonBlinkDepth, 0)
                            : nullptr;
      if (pBlink != nullptr && pBlink->m_pLogic != nullptr)
        Word(pBlink, kWordSignBound) = static_cast<int32_t>(p->GetSerial());
    }
  }
  // The person stays 250 px right of and 190 px above the sign.
  p->m_nX = pSign->m_nX + kPersonDx;
  p->m_nY = pSign->m_nY + kPersonDy;
  CopyLook(p, pSign);
  // The chapter sign has nobody beside it.
  if (nKind == kSignChapter)
    Conceal(p);
  return 1;
}

int32_t SignPersonBlinkLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CDynamic* pPerson = FollowPerson(p);
  if (pPerson == nullptr)
    return 1;
  CLogic* pLogic = p->m_pLogic;
  CSprite* pSprite = AsSprite(p);
  switch (pLogic->m_nState) {
    // Each pause hides the overlay, draws a new delay and blink length and clears the flag so the
    // next blink reloads its set.
    case kLogicStateStart:
    case kStateIdle:
      Conceal(p);
      pLogic->m_uDelay = static_cast<uint32_t>(RandomRange(0, kBlinkPauseMaxMs));
      Word(p, kWordSignCountdown) = RandomRange(kBlinkMinMs, kBlinkMaxMs);
      Word(p, kWordSignFlag) = 0;
      pLogic->m_nState = kStateRunning;
      return 1;
    case kStateRunning:
      // The set "<person's set>_BLINKS" is chosen once per blink, on its first running step.
      if (Word(p, kWordSignFlag) == 0) {
        Word(p, kWordSignFlag) = 1;
        const std::string sSet = PersonSetOf(pPerson) + "_BLINKS";
        if (pSprite != nullptr) {
          pSprite->SetImageSetByNameFirst(sSet.c_str());
          pSprite->StartAniByName(kBlinkAni);
        }
      }
      Word(p, kWordSignCountdown) -= g_FrameDelta;
      if (Word(p, kWordSignCountdown) <= 0) {
        Conceal(p);
        pLogic->m_nState = kStateIdle;
        return 1;
      }
      if (pSprite != nullptr)
        pSprite->GetAniProg().Update();
      // Shown only while its person's logic is in the running state.
      if (SignState(pPerson) == kStateRunning)
        Reveal(p);
      else
        Conceal(p);
      return 1;
    default:
      return 1;
  }
}

int32_t SignPersonFrogBlinkLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CDynamic* pPerson = FollowPerson(p);
  if (pPerson == nullptr)
    return 1;
  CLogic* pLogic = p->m_pLogic;
  CSprite* pSprite = AsSprite(p);
  // Unlike the plain blink, the frog keeps its own set and blinks until its animation stops.
  switch (pLogic->m_nState) {
    case kLogicStateStart:
    case kStateIdle:
      Conceal(p);
      pLogic->m_uDelay = static_cast<uint32_t>(RandomRange(kFrogPauseMinMs, kFrogPauseMaxMs));
      if (pSprite != nullptr)
        pSprite->StartAniByName(kBlinkAni);
      pLogic->m_nState = kStateRunning;
      return 1;
    case kStateRunning:
      if (pSprite == nullptr || pSprite->GetAniProg().m_bStopped) {
        Conceal(p);
        pLogic->m_nState = kStateIdle;
        return 1;
      }
      pSprite->GetAniProg().Update();
      if (SignState(pPerson) == kStateRunning)
        Reveal(p);
      else
        Conceal(p);
      return 1;
    default:
      return 1;
  }
}

int32_t SignButtonLogic(CDynamic* p) {
  // Without a play state the button is left where it is.
  if (p == nullptr || p->m_pLogic == nullptr || !InterfaceHost().IsPlayRunning())
    return 1;
  CDynamic* pSign = FindSign();
  // The button's control is taken off the list with its sprite, so no click reaches a button whose
  // sign has gone.
  if (pSign == nullptr) {
    if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(p->GetId()))
      g_PlayGuiList.RemoveCtrl(pCtrl);
    Remove(p);
    return 0;
  }
  CLogic* pLogic = p->m_pLogic;
  // The first step only hides the button; from the next it follows the sign.
  if (pLogic->m_nState == kLogicStateStart) {
    pLogic->m_nState = kStateRunning;
    Conceal(p);
    return 1;
  }
  // The offset AddButton stored is added to the sign's current y; x stays where it was made.
  p->m_nY = pSign->m_nY + pLogic->m_nGameValues[kButtonOffsetValue];
  CopyLook(p, pSign);
  // The control is centred on the sprite so clicks follow the moving button.
  if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(p->GetId()))
    pCtrl->SetCentre(p->m_nX, p->m_nY, true);
  return 1;
}

int32_t SignLevelStarLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CDynamic* pSign = FindSign();
  if (pSign == nullptr) {
    Remove(p);
    return 1;
  }
  CLogic* pLogic = p->m_pLogic;
  const int32_t n = Word(p, kWordSignStarIndex);
  // The first step records the star's offset from the sign, so the star keeps its place as the
  // sign moves.
  if (pLogic->m_nState == kLogicStateStart) {
    Conceal(p);
    ShowFrame(p, kStarsSet, n, kStarsFolder);
    Word(p, kWordSignOffsetX) = p->m_nX - pSign->m_nX;
    Word(p, kWordSignOffsetY) = p->m_nY - pSign->m_nY;
    Word(p, kWordSignCountdown) = n * kStarStepMs + kStarFirstMs;
    pLogic->m_nState = kStateIdle;
    return 1;
  }
  p->m_nX = pSign->m_nX + Word(p, kWordSignOffsetX);
  p->m_nY = pSign->m_nY + Word(p, kWordSignOffsetY);
  CopyLook(p, pSign);
  if (pLogic->m_nState == kStateIdle) {
    Word(p, kWordSignCountdown) -= g_FrameDelta;
    // Kept hidden until its delay runs out, then the splash and sound variant n play once.
    if (Word(p, kWordSignCountdown) > 0) {
      Conceal(p);
      return 1;
    }
    CreateStarSplashParticles(p->m_nX, p->m_nY, p->m_nZ + kStarSplashDepth);
    PlaySoundVariant(n, "GAME_SIGNS_EARNEDSTAR");
    pLogic->m_nState = kStateRunning;
  }
  return 1;
}

int32_t SignConfettiLogic(CDynamic* p) {
  return p != nullptr && p->m_pLogic != nullptr ? DriftingNote(p, false) : 1;
}

int32_t SignBalloonLogic(CDynamic* p) {
  return p != nullptr && p->m_pLogic != nullptr ? DriftingNote(p, true) : 1;
}

// The window was set by CreateSignStarBurst; the curve is looked up by serial.
int32_t SignStarBurstLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CLogic* pLogic = p->m_pLogic;
  const uint32_t uStart = static_cast<uint32_t>(Word(p, kWordSignWindowStart));
  const uint32_t uEnd = static_cast<uint32_t>(Word(p, kWordSignWindowEnd));
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      Conceal(p);
      // The death call lets the deleting state run and free the curve.
      p->AddWapFlags(kDynFlagDeathCall);
      pLogic->m_nState = kStateIdle;
      return 1;
    case kStateIdle:
      if (Now() < uStart)
        return 1;
      pLogic->m_nState = kStateBurstFlight;
      [[fallthrough]];
    case kStateBurstFlight: {
      CKivFuncSimpProjectileYFlip* pCurve = BurstCurve(p);
      // A burst without a curve, or past its window, is removed.
      if (pCurve == nullptr || Now() >= uEnd) {
        Remove(p);
        return 1;
      }
      Reveal(p);
      CSprite* pSprite = AsSprite(p);
      if (pSprite != nullptr && pSprite->GetImageSet() != nullptr) {
        // The frame runs from the set's first to its last across the window, and the alpha from 0
        // to 255.
        const int32_t nFrame = Lerp(Now(), uStart, uEnd, FirstFrameOf(pSprite), LastFrameOf(pSprite));
        if (nFrame != pSprite->GetFrame())
          pSprite->SetFrame(nFrame);
      }
      TranslucentOn(p);
      SetAlpha(p, Lerp(Now(), uStart, uEnd, 0, 255));
      int32_t x = p->m_nX;
      int32_t y = p->m_nY;
      pCurve->ComputeInt(static_cast<int32_t>(Now()), &x, &y);
      p->m_nX = x;
      p->m_nY = y;
      if (OffBurstArea(p))
        Remove(p);
      return 1;
    }
    case kLogicStateDeleting:
      BurstCurves().erase(p->GetSerial());
      return 1;
    default:
      return 1;
  }
}

int32_t SignQuickPlayGoLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  // While a tween runs it handles the step; the states below act only when it is done.
  if (RunLogicTween(p))
    return 1;
  CLogic* pLogic = p->m_pLogic;
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      Conceal(p);
      // One of the "GO" frames 1 to 4, loaded on demand.
      ShowFrame(p, kGoSet, RandomRange(1, 4), kGoFolder);
      StartLogicFadeIn(p, Now() + kGoFadeInDelay, kGoFadeInMs, kStateIdle, 0);
      PlaySignGoAppearSound();
      return 1;
    case kStateIdle:
      Reveal(p);
      // Fades and scales from 1 to 5 times after 1000 ms, then enters kStateGone; the world host's
      // timed command is queued with the same 1000 ms delay.
      StartLogicFadeScale(p, Now() + kGoOutDelay, kGoOutMs, 1.0f, 5.0f, 0, kStateGone);
      WorldHost().AddTimedCommand(kGoTimedKind, kGoTimedArg, 0, 0, kGoOutDelay);
      return 1;
    case kStateGone:
      Remove(p);
      return 1;
    default:
      return 1;
  }
}

int32_t SignButterflyBurstLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CSprite* pSprite = AsSprite(p);
  CLogic* pLogic = p->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    const bool bTitle = InterfaceHost().IsTitleScreen();
    // The flight's from and to points are the words the creator set.
    const int32_t nMs = RandomRange(kButterflyMinMs, bTitle ? kButterflyTitleMaxMs : kButterflyMaxMs);
    if (pSprite != nullptr)
      pSprite->StartAniByName(nMs >= kButterflySlowMs ? "GAME_CYCLE30" : "GAME_CYCLE25");
    StartLogicMove(p, Now(), static_cast<uint32_t>(nMs), Word(p, kWordSignFromX), Word(p, kWordSignFromY),
                   Word(p, kWordSignToX), Word(p, kWordSignToY), kStateGone);
  }
  // The animation advances every step, tween or not.
  if (pSprite != nullptr)
    pSprite->GetAniProg().Update();
  if (RunLogicTween(p))
    return 1;
  if (pLogic->m_nState == kStateGone)
    Remove(p);
  return 1;
}

int32_t SignRatingLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CDynamic* pSign = FindSign();
  if (pSign == nullptr) {
    Remove(p);
    return 1;
  }
  CLogic* pLogic = p->m_pLogic;
  CSprite* pSprite = AsSprite(p);
  if (pLogic->m_nState == kLogicStateStart) {
    // The hover rectangle is taken from frame 0's size and hot spot.
    ShowFrame(p, kRatingSet, 0, kRatingFolder);
    const CImage* pImage = pSprite != nullptr ? pSprite->GetImage() : nullptr;
    const int32_t nLeft = p->m_nX - (pImage != nullptr ? pImage->m_nCentreX : 0);
    const int32_t nWidth = pImage != nullptr ? pImage->m_nWidth : 0;
    Word(p, kWordSignRectLeft) = nLeft + kRatingInset;
    Word(p, kWordSignRectRight) = nLeft + nWidth - 1 - kRatingInset;
    Word(p, kWordSignRectTop) = pImage != nullptr ? pImage->m_nCentreY : 0;
    Word(p, kWordSignRectBottom) = pImage != nullptr ? pImage->m_nHeight - 1 - pImage->m_nCentreY : 0;
    // The offset is taken from the sign's rest y, not its current y, so the widget sits where it
    // belongs on the resting sign even if it starts while the sign moves.
    Word(p, kWordSignOffsetY) = p->m_nY - GetSignRestY();
    Word(p, kWordSignCountdown) = kRatingArrowDelayMs;
    pLogic->m_nState = kStateRunning;
  }
  p->m_nY = pSign->m_nY + Word(p, kWordSignOffsetY);
  CopyLook(p, pSign);
  // Hidden while the sign is at or above the top edge.
  if (pSign->m_nY <= 0)
    Conceal(p);
  if (pLogic->m_nState != kStateRunning || pSprite == nullptr)
    return 1;
  int32_t& nFlags = Word(p, kWordSignFlag);
  // Arrows show once, only on levels up to kSignRatingArrowLevels.
  if (g_nCurrentLevel <= kSignRatingArrowLevels && (nFlags & kRatingArrowsShown) == 0) {
    Word(p, kWordSignCountdown) -= g_FrameDelta;
    if (Word(p, kWordSignCountdown) <= 0) {
      nFlags |= kRatingArrowsShown;
      ShowRatingArrow(kRatingArrowLeftX, 6);
      ShowRatingArrow(kRatingArrowRightX, 4);
    }
  }
  // Hover and clicks count only while the sign's logic is in the running state.
  if (SignState(pSign) != kStateRunning)
    return 1;
  const int32_t nLeft = Word(p, kWordSignRectLeft);
  const int32_t nRight = Word(p, kWordSignRectRight);
  const bool bOn = CursorOn(p);
  const bool bClick = bOn && WorldHost().IsPlayLeftDownThisFrame();
  if ((nFlags & kRatingFixed) != 0) {
    // A fixed rating stays until a click on the widget lets the hover choose again.
    if (bClick)
      nFlags &= ~kRatingFixed;
    return 1;
  }
  const int32_t nOld = pSprite->GetFrame();
  int32_t nNew = 0;
  // Off the widget the frame is 0; on it the cursor's x, plus a bias that itself grows across the
  // rectangle, is mapped to frames 1 to 4.
  if (bOn) {
    const int32_t b = InterpolateClamped(g_MouseX, nLeft, 4, nRight, 31);
    nNew = InterpolateClamped(g_MouseX + b, nLeft, 1, nRight, 4);
  }
  // Each change of frame loads it and plays that frame's sound variant.
  if (nNew != nOld) {
    ShowFrame(p, kRatingSet, nNew, kRatingFolder);
    PlaySoundVariant(nNew, "GAME_STARRATING");
  }
  // A click fixes only a non-zero rating, with its sound and a splash at the cursor.
  if (bClick && nNew > 0) {
    nFlags |= kRatingFixed;
    PlayNamedSound("GAME_STARRATED");
    RatingSplash();
  }
  return 1;
}
