// The tips' pointing arrows: placed so their point touches the target, faded in after a pause, bobbing
// towards the target while the talk or the wait for a click lasts, then faded out.
#include <algorithm>
#include <cstdio>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/base/LogicTween.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/screens/TipMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/SpriteLook.h"

namespace {

using spritelook::Conceal;
using spritelook::Remove;
using spritelook::Reveal;
using spritelook::SetAlpha;
using spritelook::TranslucentOff;
using spritelook::TranslucentOn;

constexpr const char* kArrowSetFormat = "GAME_POPUPS_ARROWS_DIR%i";
constexpr int32_t kArrowFrame = 1;
constexpr const char* kArrowLogic = "TipArrowLogic";
constexpr const char* kArrowAni = "GAME_CYCLE100";
// The point overlaps its target by this much.
constexpr int32_t kOverlap = 4;
constexpr int32_t kPlotArrowGap = 20;
constexpr int32_t kTabArrowAboveBottom = 159;
constexpr uint32_t kPremierDelayMs = 750;
constexpr uint32_t kZonedDelayMs = 500;
constexpr int32_t kDownDirection = 2;
constexpr int32_t kCornerDirection = 3;
constexpr int32_t kLeftDirection = 4;
constexpr int32_t kNobody = 0;
constexpr int32_t kPlayerOwner = 1;
constexpr int32_t kForSaleState = 3;

constexpr uint32_t kFadeInPauseMs = 450;
constexpr uint32_t kFadeInMs = 350;
constexpr uint32_t kFadeOutMs = 275;
constexpr uint32_t kBobStepMs = 25;
constexpr int32_t kBobSteps = 11;

// The logic's values: what the arrow was made with.
enum : int { kValueDirection, kValueKeep, kValueDelay, kValueControl };
// Work words past the shared tween words: the bob's countdown and its place on the path (0 .. 2 x 11 - 1).
enum : int { kWordBobCountdown = kWordTweenCount, kWordBobStep };

struct Step {
  int32_t dx, dy;
};

// The unit step towards the target, by keypad direction.
Step DirectionStep(int32_t nDirection) {
  switch (nDirection) {
    case 1:
      return {-1, 1};
    case 2:
      return {0, 1};
    case 3:
      return {1, 1};
    case 4:
      return {-1, 0};
    case 6:
      return {1, 0};
    case 7:
      return {-1, -1};
    case 8:
      return {0, -1};
    case 9:
      return {1, -1};
    default:
      return {0, 0};
  }
}

CImage* ArrowImage(int32_t nDirection) {
  if (!g_Wap.IsValid() || g_Wap.m_pImageMgr == nullptr)
    return nullptr;
  char szSet[48];
  std::snprintf(szSet, sizeof(szSet), kArrowSetFormat, static_cast<int>(nDirection));
  CImage* pImage = g_Wap.m_pImageMgr->GetImage(szSet, kArrowFrame);
  // The arrows are placed by the picture's centre: a frame not drawn yet waits in the archive without a size.
  if (pImage != nullptr && pImage->m_nWidth <= 0 && pImage->GetRezItem() != nullptr)
    pImage->Load();
  return pImage;
}

uint32_t Now() {
  return g_GameTime;
}

bool ControlGone(const CLogic* pLogic) {
  const int32_t nControl = pLogic->m_nGameValues[kValueControl];
  return nControl != 0 && g_PlayGuiList.FindCtrl(nControl) == nullptr;
}

bool StillWanted(const CLogic* pLogic) {
  const int32_t nKeep = pLogic->m_nGameValues[kValueKeep];
  const bool bKept =
      (nKeep == kTipArrowWhileTalking && g_Person.m_bTalking) || (nKeep == kTipArrowUntilClick && !g_bPlayClicked);
  return bKept && !ControlGone(pLogic);
}

int32_t FadeAlpha(const CLogic* pLogic, int32_t nFrom, int32_t nTo) {
  return InterpolateClamped(static_cast<int32_t>(Now()), pLogic->m_nWorkA[kWordTweenStart], nFrom,
                            pLogic->m_nWorkA[kWordTweenEnd], nTo);
}

void StartWindow(CLogic* pLogic, uint32_t nLengthMs) {
  pLogic->m_nWorkA[kWordTweenStart] = static_cast<int32_t>(Now());
  pLogic->m_nWorkA[kWordTweenEnd] = static_cast<int32_t>(Now() + nLengthMs);
}

bool WindowOver(const CLogic* pLogic) {
  return Now() >= static_cast<uint32_t>(pLogic->m_nWorkA[kWordTweenEnd]);
}

void Bob(CDynamic* pObject, CLogic* pLogic) {
  auto* pCountdown = reinterpret_cast<uint32_t*>(&pLogic->m_nWorkA[kWordBobCountdown]);
  if (!CountDownTimer(pCountdown, kBobStepMs))
    return;
  int32_t& nStep = pLogic->m_nWorkA[kWordBobStep];
  const Step step = DirectionStep(pLogic->m_nGameValues[kValueDirection]);
  // The first half of the path backs away from the target, the second comes back.
  const int32_t nSign = nStep < kBobSteps ? -1 : 1;
  pObject->m_nX += nSign * step.dx;
  pObject->m_nY += nSign * step.dy;
  nStep = (nStep + 1) % (2 * kBobSteps);
}

CSprite* CreateArrow(int32_t x, int32_t y, int32_t nDirection, int32_t nKeep, uint32_t nDelayMs) {
  CDynamicMgr* pSprites = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
  if (pSprites == nullptr || ArrowImage(nDirection) == nullptr)
    return nullptr;
  CSprite* pSprite = pSprites->CreateSpriteWithLogicName(kArrowLogic, kTipArrowKind, x, y, kTipArrowDepth, 0);
  if (pSprite == nullptr || pSprite->m_pLogic == nullptr)
    return nullptr;
  char szSet[48];
  std::snprintf(szSet, sizeof(szSet), kArrowSetFormat, static_cast<int>(nDirection));
  pSprite->SetImageSetByName(szSet, kArrowFrame);
  CLogic* pLogic = pSprite->m_pLogic;
  pLogic->m_nGameValues[kValueDirection] = nDirection;
  pLogic->m_nGameValues[kValueKeep] = nKeep;
  pLogic->m_nGameValues[kValueControl] = 0;
  if (nDelayMs > 0) {
    pLogic->m_nGameValues[kValueDelay] = static_cast<int32_t>(nDelayMs);
    pLogic->m_uDelay = nDelayMs;
    Conceal(pSprite);
  }
  return pSprite;
}

// Whether an arrow pointing down-right at (x, y) would cover a bar tab's header anywhere on its bob: the bar's
// buttons stand right under the headers, whose numbers the player keeps reading while a lesson talks.
bool CornerArrowCoversBarTabs(int32_t x, int32_t y) {
  const CImage* pImage = ArrowImage(kCornerDirection);
  if (pImage == nullptr)
    return false;
  const int32_t nRight = x + kOverlap, nBottom = y + kOverlap;
  const int32_t nLeft = nRight - pImage->m_nWidth - kBobSteps, nTop = nBottom - pImage->m_nHeight - kBobSteps;
  for (int32_t n = 1; n <= 8; ++n) {
    KivRect rc;
    if (GetBarTabHeaderRect(GetBarTab(n), &rc) && nLeft < rc.nRight && rc.nLeft < nRight && nTop < rc.nBottom &&
        rc.nTop < nBottom)
      return true;
  }
  return false;
}

CKivGuiCtrl* PlayControl(int32_t nControl) {
  return nControl != 0 ? g_PlayGuiList.FindCtrl(nControl) : nullptr;
}

CSprite* TrackControl(CSprite* pArrow, int32_t nControl) {
  if (pArrow != nullptr)
    pArrow->m_pLogic->m_nGameValues[kValueControl] = nControl;
  return pArrow;
}

}  // namespace

CSprite* ShowTipArrow(int32_t y, int32_t x, int32_t nDirection, int32_t nKeep, uint32_t nDelayMs) {
  const CImage* pImage = ArrowImage(nDirection);
  if (pImage == nullptr)
    return nullptr;
  const int32_t cx = pImage->m_nCentreX;
  const int32_t cy = pImage->m_nCentreY;
  int32_t ax = x;
  int32_t ay = y;
  switch (nDirection) {
    case 1:
      ax = x + cx - kOverlap, ay = y - cy + kOverlap;
      break;
    case 2:
      ay = y - cy + kOverlap;
      break;
    case 3:
      ax = x - cx + kOverlap, ay = y - cy + kOverlap;
      break;
    case 4:
      ax = x + cx - kOverlap;
      break;
    case 6:
      ax = x - cx + kOverlap;
      break;
    case 7:
      ax = x + cx - kOverlap, ay = y + cy - kOverlap;
      break;
    case 8:
      ay = y + cy - kOverlap;
      break;
    case 9:
      ax = x - cx + kOverlap, ay = y + cy - kOverlap;
      break;
    default:
      break;
  }
  return CreateArrow(ax, ay, nDirection, nKeep, nDelayMs);
}

bool GetTipArrowCentre(int32_t nDirection, int32_t* pcx, int32_t* pcy) {
  const CImage* pImage = ArrowImage(nDirection);
  if (pImage == nullptr)
    return false;
  *pcx = pImage->m_nCentreX;
  *pcy = pImage->m_nCentreY;
  return true;
}

CSprite* ShowTipArrowAt(int32_t x, int32_t y, int32_t nDirection, int32_t nKeep, uint32_t nDelayMs) {
  return CreateArrow(x, y, nDirection, nKeep, nDelayMs);
}

bool ShowPlotArrow(const PlotRecord* pPlot, int32_t nKeep, uint32_t nDelayMs) {
  const CImage* pImage = ArrowImage(kDownDirection);
  if (pPlot == nullptr || pImage == nullptr)
    return false;
  return CreateArrow(pPlot->xMap, pPlot->yMap - pImage->m_nCentreY - kPlotArrowGap, kDownDirection, nKeep, nDelayMs) !=
         nullptr;
}

int32_t ShowArrowsOnPlotsInState(int32_t nKeep, uint32_t nDelayMs, int32_t nState, int32_t nOwner) {
  int32_t nCount = 0;
  for (int32_t i = 0; i < std::min(g_MapMgr.m_nPlots, kMaxPlots); ++i) {
    const PlotRecord& plot = g_Plots[i];
    if (plot.nState == nState && plot.House.nOwner == nOwner && ShowPlotArrow(&plot, nKeep, nDelayMs))
      ++nCount;
  }
  return nCount;
}

int32_t ShowArrowsOnOwnLots(int32_t nHouseField, bool bUnlock, int32_t nKeep, uint32_t nDelayMs) {
  int32_t nCount = 0;
  for (int32_t i = 0; i < std::min(g_MapMgr.m_nPlots, kMaxPlots); ++i) {
    PlotRecord& plot = g_Plots[i];
    if (plot.House.nOwner != kPlayerOwner || plot.House.nModel != nHouseField)
      continue;
    if (bUnlock)
      plot.bLocked = false;
    if (ShowPlotArrow(&plot, nKeep, nDelayMs))
      ++nCount;
  }
  return nCount;
}

int32_t ShowArrowsOnHousesForSale(uint32_t nDelayMs, int32_t nHouseField) {
  int32_t nCount = 0;
  for (int32_t i = 0; i < std::min(g_MapMgr.m_nPlots, kMaxPlots); ++i) {
    const PlotRecord& plot = g_Plots[i];
    if (plot.House.nOwner == kNobody && plot.nState == kForSaleState && plot.House.nModel == nHouseField &&
        ShowPlotArrow(&plot, kTipArrowUntilClick, nDelayMs))
      ++nCount;
  }
  return nCount;
}

int32_t ShowArrowsOnPremierPlots() {
  int32_t nCount = 0;
  for (int32_t i = 0; i < std::min(g_MapMgr.m_nPlots, kMaxPlots); ++i)
    if (g_Plots[i].Prime > 0 && ShowPlotArrow(&g_Plots[i], kTipArrowUntilClick, kPremierDelayMs))
      ++nCount;
  return nCount;
}

int32_t ShowArrowsOnZonedPlots() {
  int32_t nCount = 0;
  for (int32_t i = 0; i < std::min(g_MapMgr.m_nPlots, kMaxPlots); ++i)
    if (g_Plots[i].Zoned > 0 && ShowPlotArrow(&g_Plots[i], kTipArrowUntilClick, kZonedDelayMs))
      ++nCount;
  return nCount;
}

int32_t GetVisibleGameBottom() {
  return g_GameViewRect.nBottom;
}

bool ShowTabArrow(int32_t nTab, int32_t nKeep, uint32_t nDelayMs) {
  if (nTab < 1 || nTab > 8)
    return false;
  const BarTab* pTab = GetBarTab(nTab);
  if (pTab == nullptr)
    return false;
  return ShowTipArrow(GetVisibleGameBottom() - kTabArrowAboveBottom, pTab->x, kDownDirection, nKeep, nDelayMs) !=
         nullptr;
}

CSprite* ShowControlArrow(int32_t nControl, int32_t nKeep, uint32_t nDelayMs) {
  const CKivGuiCtrl* pCtrl = PlayControl(nControl);
  if (pCtrl == nullptr)
    return nullptr;
  if (CornerArrowCoversBarTabs(pCtrl->m_nLeft, pCtrl->m_nTop)) {
    const int32_t y = pCtrl->m_nTop + (pCtrl->m_nBottom - pCtrl->m_nTop) / 2;
    return TrackControl(ShowTipArrow(y, pCtrl->m_nRight, kLeftDirection, nKeep, nDelayMs), nControl);
  }
  return TrackControl(ShowTipArrow(pCtrl->m_nTop, pCtrl->m_nLeft, kCornerDirection, nKeep, nDelayMs), nControl);
}

CSprite* ShowControlTopArrow(int32_t nControl, int32_t nKeep, uint32_t nDelayMs) {
  const CKivGuiCtrl* pCtrl = PlayControl(nControl);
  if (pCtrl == nullptr)
    return nullptr;
  const int32_t x = pCtrl->m_nLeft + (pCtrl->m_nRight - pCtrl->m_nLeft) / 2;
  return TrackControl(ShowTipArrow(pCtrl->m_nTop, x, kDownDirection, nKeep, nDelayMs), nControl);
}

int32_t TipArrowLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic == nullptr)
    return 1;
  CSprite* pSprite = spritelook::AsSprite(pObject);
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      if (pSprite != nullptr)
        pSprite->StartAniByName(kArrowAni);
      SetAlpha(pObject, 255);
      TranslucentOn(pObject);
      pLogic->m_nWorkA[kWordBobCountdown] = 0;
      pLogic->m_nWorkA[kWordBobStep] = 0;
      pLogic->m_uDelay = kFadeInPauseMs;
      pLogic->m_nState = kTipArrowFadeInStart;
      break;
    case kTipArrowFadeInStart:
      if (ControlGone(pLogic)) {
        Remove(pObject);
        break;
      }
      StartWindow(pLogic, kFadeInMs);
      pLogic->m_nState = kTipArrowFadingIn;
      [[fallthrough]];
    case kTipArrowFadingIn:
      SetAlpha(pObject, FadeAlpha(pLogic, 255, 0));
      Reveal(pObject);
      if (WindowOver(pLogic)) {
        TranslucentOff(pObject);
        pLogic->m_nState = kTipArrowShown;
      } else if (ControlGone(pLogic)) {
        pLogic->m_nState = kTipArrowShown;
      }
      break;
    case kTipArrowShown:
      if (!StillWanted(pLogic)) {
        pLogic->m_nState = kTipArrowFadeOutStart;
        break;
      }
      if (pSprite != nullptr)
        pSprite->GetAniProg().Update();
      Bob(pObject, pLogic);
      break;
    case kTipArrowFadeOutStart:
      StartWindow(pLogic, kFadeOutMs);
      pLogic->m_nState = kTipArrowFadingOut;
      [[fallthrough]];
    case kTipArrowFadingOut:
      SetAlpha(pObject, FadeAlpha(pLogic, 0, 255));
      TranslucentOn(pObject);
      if (WindowOver(pLogic))
        Remove(pObject);
      break;
    default:
      break;
  }
  return 1;
}
