// The tips' pointing arrows: placed so their point touches the target, faded in after a pause, bobbing
// towards the target while the talk or the wait for a click lasts, then faded out.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivGuiCtrlWap.h"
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
#include "game/interface/BarMenuBase.h"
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
// Keypad directions: the way an arrow points.
constexpr int32_t kDownLeftDirection = 1;
constexpr int32_t kDownDirection = 2;
constexpr int32_t kCornerDirection = 3;
constexpr int32_t kLeftDirection = 4;
constexpr int32_t kRightDirection = 6;
constexpr int32_t kUpDirection = 8;
constexpr int32_t kNobody = 0;
constexpr int32_t kPlayerOwner = 1;
constexpr int32_t kForSaleState = 3;

constexpr uint32_t kFadeInPauseMs = 450;
constexpr uint32_t kFadeInMs = 350;
constexpr uint32_t kFadeOutMs = 275;
constexpr uint32_t kBobStepMs = 25;
constexpr int32_t kBobSteps = 11;

// The logic's values: what the arrow was made with.
enum : int { kValueDirection, kValueKeep, kValueDelay, kValueControl, kValueSides };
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

// How far the bob has taken the arrow back from its place after a number of steps.
int32_t BobReach(int32_t nStep) {
  return std::min(nStep, 2 * kBobSteps - nStep);
}

void Bob(CDynamic* pObject, CLogic* pLogic) {
  auto* pCountdown = reinterpret_cast<uint32_t*>(&pLogic->m_nWorkA[kWordBobCountdown]);
  if (!CountDownTimer(pCountdown, kBobStepMs))
    return;
  int32_t& nStep = pLogic->m_nWorkA[kWordBobStep];
  const Step step = DirectionStep(pLogic->m_nGameValues[kValueDirection]);
  // The first half of the path backs away from the target, the second comes back.
  const int32_t nBefore = BobReach(nStep);
  nStep = (nStep + 1) % (2 * kBobSteps);
  const int32_t nMoved = BobReach(nStep) - nBefore;
  pObject->m_nX -= nMoved * step.dx;
  pObject->m_nY -= nMoved * step.dy;
}

// Where an arrow's picture stands (its centre) when its point touches (x, y).
void PositionForPoint(const CImage* pImage, int32_t x, int32_t y, int32_t nDirection, int32_t* pax, int32_t* pay) {
  const int32_t cx = pImage->m_nCentreX;
  const int32_t cy = pImage->m_nCentreY;
  const Step step = DirectionStep(nDirection);
  // The picture lies on the side the arrow comes from, its point overlapping the target.
  *pax = x - step.dx * (cx - kOverlap);
  *pay = y - step.dy * (cy - kOverlap);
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

// The rectangle a control's picture is drawn in now (a sprite button's; the bar's buttons slide with the bar),
// false for a control without one.
bool PictureRect(const CKivGuiCtrl* pCtrl, KivRect* pRect) {
  const auto* pButton = dynamic_cast<const CKivGuiWapButtonCtrl*>(pCtrl);
  const CSprite* pSprite = pButton != nullptr ? pButton->GetSprite() : nullptr;
  const CImage* pImage = pSprite != nullptr ? pSprite->GetImage() : nullptr;
  if (pImage == nullptr || pImage->m_nWidth <= 0)
    return false;
  const int32_t x = pSprite->m_nX - pImage->m_nCentreX, y = pSprite->m_nY - pImage->m_nCentreY;
  *pRect = {x, y, x + pImage->m_nWidth, y + pImage->m_nHeight};
  return true;
}

// Where an arrow may point at a control: where its picture is drawn and a click takes it.
KivRect TargetRect(const CKivGuiCtrl* pCtrl) {
  const KivRect hit{pCtrl->m_nLeft, pCtrl->m_nTop, pCtrl->m_nRight, pCtrl->m_nBottom};
  KivRect pic;
  if (!PictureRect(pCtrl, &pic))
    return hit;
  const KivRect both{std::max(hit.nLeft, pic.nLeft), std::max(hit.nTop, pic.nTop), std::min(hit.nRight, pic.nRight),
                     std::min(hit.nBottom, pic.nBottom)};
  return both.nLeft < both.nRight && both.nTop < both.nBottom ? both : pic;
}

// What an arrow must keep off of another control: its picture and the area a click takes it in.
KivRect CoveredRect(const CKivGuiCtrl* pCtrl) {
  KivRect rc{pCtrl->m_nLeft, pCtrl->m_nTop, pCtrl->m_nRight, pCtrl->m_nBottom};
  KivRect pic;
  if (PictureRect(pCtrl, &pic))
    rc = {std::min(rc.nLeft, pic.nLeft), std::min(rc.nTop, pic.nTop), std::max(rc.nRight, pic.nRight),
          std::max(rc.nBottom, pic.nBottom)};
  return rc;
}

bool Overlaps(const KivRect& a, const KivRect& b) {
  return a.nLeft < b.nRight && b.nLeft < a.nRight && a.nTop < b.nBottom && b.nTop < a.nBottom;
}

// The point of a control's rectangle that an arrow of a direction touches: a corner, or the middle of a side.
void TouchPoint(const KivRect& rc, int32_t nDirection, int32_t* px, int32_t* py) {
  const Step step = DirectionStep(nDirection);
  const int32_t xMid = rc.nLeft + (rc.nRight - rc.nLeft) / 2, yMid = rc.nTop + (rc.nBottom - rc.nTop) / 2;
  *px = step.dx > 0 ? rc.nLeft : step.dx < 0 ? rc.nRight : xMid;
  *py = step.dy > 0 ? rc.nTop : step.dy < 0 ? rc.nBottom : yMid;
}

// The sides an arrow at a control is tried on, in order: from the top-left corner first, or from the top first.
constexpr int32_t kCornerFirst[] = {kCornerDirection,   kLeftDirection,  kDownDirection,
                                    kDownLeftDirection, kRightDirection, kUpDirection};
constexpr int32_t kTopFirst[] = {kDownDirection, kCornerDirection, kDownLeftDirection,
                                 kLeftDirection, kRightDirection,  kUpDirection};
enum : int32_t { kSidesCornerFirst = 0, kSidesTopFirst = 1 };

// Where an arrow at a control stands: its side (direction), how far its point reaches into the control past the
// edge (the slide), and its picture's centre.
struct Placement {
  int32_t nDirection = 0;
  int32_t nSlide = 0;
  int32_t x = 0, y = 0;
};

bool PlaceOnSide(const KivRect& rc, int32_t nDirection, int32_t nSlide, Placement* pPlace) {
  const CImage* pImage = ArrowImage(nDirection);
  if (pImage == nullptr)
    return false;
  int32_t x = 0, y = 0;
  TouchPoint(rc, nDirection, &x, &y);
  const Step step = DirectionStep(nDirection);
  PositionForPoint(pImage, x + step.dx * nSlide, y + step.dy * nSlide, nDirection, &pPlace->x, &pPlace->y);
  pPlace->nDirection = nDirection;
  pPlace->nSlide = nSlide;
  return true;
}

// Whether an arrow so placed, anywhere on its bob, would cover another control, a bar tab's header (the numbers
// the player keeps reading while a lesson talks) or leave the visible game area.
bool CoversOthers(const CKivGuiCtrl* pTarget, const Placement& place) {
  const CImage* pImage = ArrowImage(place.nDirection);
  if (pImage == nullptr)
    return true;
  const Step step = DirectionStep(place.nDirection);
  KivRect reach{place.x - pImage->m_nCentreX, place.y - pImage->m_nCentreY, 0, 0};
  reach.nRight = reach.nLeft + pImage->m_nWidth;
  reach.nBottom = reach.nTop + pImage->m_nHeight;
  (step.dx > 0 ? reach.nLeft : reach.nRight) -= step.dx * kBobSteps;
  (step.dy > 0 ? reach.nTop : reach.nBottom) -= step.dy * kBobSteps;
  const KivRect& view = g_GameViewRect;
  if (reach.nLeft < view.nLeft || reach.nTop < view.nTop || reach.nRight > view.nRight || reach.nBottom > view.nBottom)
    return true;
  for (int32_t i = 0; i < g_PlayGuiList.GetCount(); ++i) {
    const CKivGuiCtrl* pCtrl = g_PlayGuiList.GetAt(i);
    if (pCtrl == nullptr || pCtrl == pTarget || pCtrl->HasFlags(kKivGuiInvisible | kKivGuiRemove | kKivGuiFadeOut))
      continue;
    if (Overlaps(reach, CoveredRect(pCtrl)))
      return true;
  }
  int32_t nBarTop = view.nBottom;
  for (int32_t n = 1; n <= 8; ++n) {
    KivRect rc;
    if (!GetBarTabHeaderRect(GetBarTab(n), &rc))
      continue;
    if (Overlaps(reach, rc))
      return true;
    nBarTop = std::min(nBarTop, rc.nBottom);
  }
  // The open menu's buttons' labels, the target's own among them: a label is what names its button.
  if (const CBarMenuBase* pMenu = g_Bar.m_Holder.bActive ? g_Bar.m_Holder.pMenu : nullptr; pMenu != nullptr) {
    KivRect rc;
    for (int32_t n = 0; GetBarLabelRect(pMenu, n, &rc); ++n)
      if (Overlaps(reach, rc))
        return true;
  }
  // The open menu's title, description and value rows, under the tabs on the bar's left.
  return Overlaps(reach, KivRect{view.nLeft, nBarTop, kBarMenuInfoRight, view.nBottom});
}

// The place of an arrow at a control: of the sides tried, the one where the point reaches least far into the
// control for the picture to cover nothing else (the earlier side on a tie), the point kept in the half of the
// control nearest the side it comes from; failing that, the same with the point anywhere on the control, so the
// arrow stands on its own control's picture; the first side at the edge when no side is clear. A bar button has
// a neighbour on each side, the tabs' numbers above and its label below, so its arrow stands on the button
// itself, clear of the label.
bool PlaceAtControl(const CKivGuiCtrl* pCtrl, int32_t nSides, Placement* pPlace) {
  const KivRect rc = TargetRect(pCtrl);
  bool bFound = false;
  const int32_t* pSides = nSides == kSidesTopFirst ? kTopFirst : kCornerFirst;
  const int32_t nCount = static_cast<int32_t>(std::size(kCornerFirst));
  // How far the point may reach into the control: its near half first, then the whole of it.
  constexpr int32_t kReachParts[] = {2, 1};
  for (const int32_t nPart : kReachParts) {
    for (int32_t i = 0; i < nCount; ++i) {
      const Step step = DirectionStep(pSides[i]);
      const int32_t nMaxSlide = std::min(step.dx != 0 ? (rc.nRight - rc.nLeft) / nPart : INT32_MAX,
                                         step.dy != 0 ? (rc.nBottom - rc.nTop) / nPart : INT32_MAX) -
                                kOverlap;
      for (int32_t nSlide = 0; nSlide <= nMaxSlide && (!bFound || nSlide < pPlace->nSlide); ++nSlide) {
        Placement place;
        if (!PlaceOnSide(rc, pSides[i], nSlide, &place))
          break;
        if (!CoversOthers(pCtrl, place)) {
          *pPlace = place;
          bFound = true;
          break;
        }
      }
    }
    if (bFound)
      return true;
  }
  return PlaceOnSide(rc, pSides[0], 0, pPlace);
}

CKivGuiCtrl* PlayControl(int32_t nControl) {
  return nControl != 0 ? g_PlayGuiList.FindCtrl(nControl) : nullptr;
}

CSprite* ShowArrowAtControl(int32_t nControl, int32_t nSides, int32_t nKeep, uint32_t nDelayMs) {
  const CKivGuiCtrl* pCtrl = PlayControl(nControl);
  Placement place;
  if (pCtrl == nullptr || !PlaceAtControl(pCtrl, nSides, &place))
    return nullptr;
  CSprite* pArrow = CreateArrow(place.x, place.y, place.nDirection, nKeep, nDelayMs);
  if (pArrow != nullptr) {
    pArrow->m_pLogic->m_nGameValues[kValueControl] = nControl;
    pArrow->m_pLogic->m_nGameValues[kValueSides] = nSides;
  }
  return pArrow;
}

// A tracked arrow stands where its control is drawn now (the bar slides its buttons in after the talk began),
// moved back by its bob; it takes another side when its control has moved where the side it had covers others.
void FollowControl(CDynamic* pObject, CLogic* pLogic) {
  const CKivGuiCtrl* pCtrl = PlayControl(pLogic->m_nGameValues[kValueControl]);
  Placement place;
  if (pCtrl == nullptr || !PlaceAtControl(pCtrl, pLogic->m_nGameValues[kValueSides], &place))
    return;
  if (place.nDirection != pLogic->m_nGameValues[kValueDirection]) {
    pLogic->m_nGameValues[kValueDirection] = place.nDirection;
    char szSet[48];
    std::snprintf(szSet, sizeof(szSet), kArrowSetFormat, static_cast<int>(place.nDirection));
    if (CSprite* pSprite = spritelook::AsSprite(pObject))
      pSprite->SetImageSetByName(szSet, kArrowFrame);
  }
  const Step step = DirectionStep(place.nDirection);
  const int32_t nReach = BobReach(pLogic->m_nWorkA[kWordBobStep]);
  pObject->m_nX = place.x - nReach * step.dx;
  pObject->m_nY = place.y - nReach * step.dy;
}

}  // namespace

CSprite* ShowTipArrow(int32_t y, int32_t x, int32_t nDirection, int32_t nKeep, uint32_t nDelayMs) {
  const CImage* pImage = ArrowImage(nDirection);
  if (pImage == nullptr)
    return nullptr;
  int32_t ax = x, ay = y;
  PositionForPoint(pImage, x, y, nDirection, &ax, &ay);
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
  return ShowArrowAtControl(nControl, kSidesCornerFirst, nKeep, nDelayMs);
}

CSprite* ShowControlTopArrow(int32_t nControl, int32_t nKeep, uint32_t nDelayMs) {
  return ShowArrowAtControl(nControl, kSidesTopFirst, nKeep, nDelayMs);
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
  // Whatever the state, a tracked arrow keeps to its control: the bar slides its buttons in after the talk began.
  if (!pObject->HasWapFlags(kDynFlagDelete))
    FollowControl(pObject, pLogic);
  return 1;
}
