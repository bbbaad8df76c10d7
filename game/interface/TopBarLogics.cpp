// The top bar's sprite logics: the plates, the icons and checks that ride on the centre plate, the awards
// button, the two deadline meters and the level timer's meter and stars.
#include <cstdint>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/LogicTween.h"
#include "game/base/MainWindow.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/InterfaceHost.h"
#include "game/interface/TopBar.h"
#include "game/world/MapQueries.h"
#include "game/world/SoundCues.h"
#include "game/world/WorldHost.h"

namespace {

constexpr const char* kIconsSet = "GAME_TOPBAR_ICONS";
constexpr const char* kDeadlineSet = "GAME_TOPBAR_METERS_DEADLINE";
constexpr const char* kWorldSet = "GAME_TOPBAR_METERS_WORLD";
// The level timer's star, the one that fades as its time passes.
constexpr int32_t kTimerStarFrame = 7;
constexpr const char* kDummySet = "GAME_TOPBAR_METERS_DUMMY";
constexpr const char* kAwardsSet = "GAME_TOPBAR_BUTTONS_AWARDS";

// State values shared by the pieces below. A new logic starts in kLogicStateStart, and each piece
// moves it to one of these on its first call.
constexpr int32_t kStateRunning = 15;
constexpr int32_t kStateIdle = 5;
constexpr int32_t kStateGone = 11;
constexpr int32_t kPlayingSubState = 2;
// Must equal the value in TopBar.cpp, because the numbers' offsets and these pieces' offsets are
// both taken against it.
constexpr int32_t kCentreRestY = 26;
constexpr int32_t kCentreSlideFromY = -50;
constexpr uint32_t kCentreSlideMs = 1000;
constexpr int32_t kCentreSlideCurve = 9;
constexpr uint32_t kGnomeFadeMs = 500;
constexpr uint32_t kStarFadeMs = 500;
constexpr uint32_t kStarReturnStepMs = 200;
constexpr uint32_t kRibbonFadeMs = 750;
// Fixed y offsets from the centre plate, one for the new deadline meter's pieces and one for its
// ribbon.
constexpr int32_t kNewMeterOffset = -11;
constexpr int32_t kRibbonOffset = -7;
// A deadline meter's time when the level sets no 1-star time: ten minutes.
constexpr int32_t kDefaultDeadlineMs = 600000;
constexpr int32_t kOpaque = 0;

// The play screen's buttons that ride with the top bar.
constexpr int32_t kTopBarButtons[] = {40017, 40032};

// Null for any object that is not a sprite or a multi-sprite, so frame changes pass over other
// objects.
CSprite* AsSprite(CDynamic* p) {
  return p != nullptr && (p->GetType() == kWapTypeSprite || p->GetType() == kWapTypeMultiSprite)
             ? static_cast<CSprite*>(p)
             : nullptr;
}

void Show(CDynamic* p, bool bVisible) {
  if (bVisible)
    p->m_uDrawFlags &= ~kVisualDrawHidden;
  else
    p->m_uDrawFlags |= kVisualDrawHidden;
}

// Does no checks of its own; every caller has first made sure the logic is there.
int32_t& Word(CDynamic* p, int nWord) {
  return p->m_pLogic->m_nWorkA[nWord];
}

// y := the centre plate's y + the logic's offset.
void Follow(CDynamic* p) {
  // With no centre plate, the y is left as it is.
  if (CDynamic* pCentre = FindTopBarCentre())
    p->m_nY = pCentre->m_nY + Word(p, kWordTopBarOffset);
}

void SetFrameOf(CDynamic* p, const char* pszSet, int32_t nFrame) {
  if (CSprite* pSprite = AsSprite(p))
    pSprite->SetImageSetByName(pszSet, nFrame);
}

void SetFrame(CDynamic* p, int32_t nFrame) {
  CSprite* pSprite = AsSprite(p);
  // Called every frame, it touches the sprite only when the frame differs.
  if (pSprite != nullptr && pSprite->GetFrame() != nFrame)
    pSprite->SetFrame(nFrame);
}

// The first call of a following piece: its offset from where it was created, its picture and its state.
bool FirstCall(CDynamic* p, const char* pszSet, int32_t nFrame, int32_t nState) {
  if (p->m_pLogic->m_nState != kLogicStateStart)
    return false;
  // The created y sets the offset: an icon made at y 15 gets 15 - 26 = -11 and keeps that distance
  // from the plate.
  Word(p, kWordTopBarOffset) = p->m_nY - kCentreRestY;
  SetFrameOf(p, pszSet, nFrame);
  p->m_pLogic->m_nState = nState;
  return true;
}

// An icon that shows one frame and follows; a tween-aware one only follows while a tween runs.
int32_t FollowingIcon(CDynamic* p, const char* pszSet, int32_t nFrame, bool bTweenAware) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  FirstCall(p, pszSet, nFrame, kStateIdle);
  // While a tween runs, the frame is left to it; otherwise the frame is set again on each call.
  // The icon follows the plate either way.
  if (!(bTweenAware && RunLogicTween(p)))
    SetFrame(p, nFrame);
  Follow(p);
  return 1;
}

int32_t DeadlineMs() {
  // A 120 s 1-star time gives 120000; zero or a negative time falls back to ten minutes.
  const int32_t nOneStar = g_LevelMgr.m_nLevelTimeSecs1Star * 1000;
  return nOneStar > 0 ? nOneStar : kDefaultDeadlineMs;
}

int32_t FrameWidth(const char* pszSet, int32_t nFrame) {
  // 0 when the image manager or the frame is missing.
  CImage* pImage = g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->GetImage(pszSet, nFrame) : nullptr;
  return pImage != nullptr ? pImage->m_nWidth : 0;
}

CSprite* CreateLinked(const char* pszLogic, int32_t nKind, int32_t x, int32_t y, int32_t z) {
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  return pMgr != nullptr ? pMgr->CreateSpriteWithLogicName(pszLogic, nKind, x, y, z, 0) : nullptr;
}

// The new deadline meter's pieces: fixed offset, their place and frame on the first call.
bool NewMeterFirstCall(CDynamic* p, int32_t x, int32_t y, int32_t nFrame, int32_t nOffset) {
  // Only the first call places the piece. Later calls keep its x and leave its y to Follow, which
  // uses the offset set here.
  if (p->m_pLogic->m_nState != kLogicStateStart)
    return false;
  p->m_nX = x;
  p->m_nY = y;
  Word(p, kWordTopBarOffset) = nOffset;
  SetFrameOf(p, kDeadlineSet, nFrame);
  p->m_pLogic->m_nState = kStateRunning;
  return true;
}

// The x of a share (0-100) of the new meter's 200-pixel bar.
int32_t NewMeterX(int64_t nPercent) {
  return 35 + static_cast<int32_t>(InterpolateClampedFloat(0.0f, 100.0f, 1.0f, 200.0f, static_cast<float>(nPercent)));
}

int32_t NewMeterTimeX() {
  // Computed in 64 bits so that milliseconds times 100 cannot overflow; 30000 ms left of 120000
  // gives 25.
  return NewMeterX(int64_t{g_nLevelRemainingMs} * 100 / DeadlineMs());
}

int32_t NewMeterThreeStarX() {
  // The three-star mark, counted from the far end: a 30 s three-star time with a 120000 ms
  // deadline gives 100 - 25 = 75.
  return NewMeterX(100 - int64_t{g_LevelMgr.m_nLevelTimeSecs3Stars} * 1000 * 100 / DeadlineMs());
}

void ClipTo(CDynamic* p, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom) {
  p->m_rcClip = {nLeft, nTop, nRight, nBottom};
}

// Where the level timer's bar ends. The last star stands on the meter's last marker and would hide the bar's
// end for the last stretch's final pixels (half a minute and more of a level's time), so that stretch runs on
// to the star's far edge instead: the bar is seen to run out when the time does.
int32_t MeterBarEnd() {
  const CLevelTimer& t = g_LevelTimer;
  const int32_t nMarker = t.GetMarkerPosition();
  const int32_t nLast = t.m_Thresholds[0].nMarkerPos;
  const int32_t nBefore = t.m_Thresholds[1].nMarkerPos;
  const int64_t nStretchMs = int64_t{t.m_nTotalMs} - t.m_Thresholds[1].nLimitMs;
  const int64_t nLeftMs = int64_t{t.m_nTotalMs} - t.m_nElapsedMs;
  CImage* pStar = g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->GetImage(kWorldSet, kTimerStarFrame) : nullptr;
  // The star's picture is loaded on demand so that its width is known.
  if (pStar != nullptr && pStar->m_nWidth <= 0 && pStar->GetRezItem() != nullptr)
    pStar->Load();
  // Falls back to the timer's own marker when the star is missing, when the markers are out of
  // order, or when the time left lies outside the last stretch.
  if (pStar == nullptr || pStar->m_nWidth <= 0 || nBefore <= nLast || nStretchMs <= 0 || nLeftMs <= 0 ||
      nLeftMs > nStretchMs)
    return nMarker;
  // The star's right edge: its x, less its centre, plus its width.
  const int32_t nEmpty = kLevelTimerLastStarX - pStar->m_nCentreX + pStar->m_nWidth;
  if (nEmpty <= nLast || nEmpty >= nBefore)
    return nMarker;
  // Rounded up: while any time is left, some of the bar is.
  return nEmpty + static_cast<int32_t>((nLeftMs * (nBefore - nEmpty) + nStretchMs - 1) / nStretchMs);
}

// A star of the level timer: gone while its limit is behind the clock, back (after its delay) when a reset
// puts the limit ahead again.
int32_t TimerStar(CDynamic* p, int32_t nFrame, bool bSpin) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CLogic* pLogic = p->m_pLogic;
  // The level timer hands the star index in the slot word, clear of the tween words.
  if (pLogic->m_nState == kLogicStateStart)
    FirstCall(p, kWorldSet, nFrame, kStateRunning);
  // A star being deleted marks itself and does nothing more.
  if (pLogic->m_nState == kLogicStateDeleting) {
    p->AddWapFlags(kDynFlagDelete);
    return 1;
  }
  // While a fade runs, the star only follows the plate, so it is not judged again mid-fade.
  if (RunLogicTween(p)) {
    Follow(p);
    return 1;
  }
  const int32_t s = Word(p, kWordTopBarSlot);
  // A slot outside the thresholds leaves the star untouched; it does not even follow the plate.
  if (s < 0 || s >= kLevelTimerThresholds)
    return 1;
  const LevelTimerThreshold& t = g_LevelTimer.m_Thresholds[s];
  // A running star fades out once its threshold's elapsed time passes its limit; the spinning star
  // also plays the lost sound.
  if (pLogic->m_nState == kStateRunning && t.nLimitMs < t.nElapsedMs) {
    if (bSpin)
      PlayStarLostSound();
    StartLogicFadeOut(p, g_GameTime, kStarFadeMs, kStateIdle, kOpaque);
  } else if (pLogic->m_nState == kStateIdle && t.nLimitMs >= t.nElapsedMs) {
    // Returning stars are staggered by 200 ms per slot, so slot 2 starts 400 ms late.
    StartLogicFadeIn(p, g_GameTime + static_cast<uint32_t>(s) * kStarReturnStepMs, kStarFadeMs, kStateRunning, kOpaque);
  }
  Follow(p);
  return 1;
}

// A level timer piece that shows one frame of the world meters and follows.
int32_t TimerPiece(CDynamic* p, int32_t nFrame) {
  return FollowingIcon(p, kWorldSet, nFrame, true);
}

}  // namespace

// Keeps the last plate's serial in a static and checks it first. When that object is gone, is not
// the plate kind, or is marked for deletion, the sprites are scanned and the first live plate is
// cached. Finding no plate clears the cache and gives null.
CDynamic* FindTopBarCentre() {
  static uint32_t s_uSerial = 0;
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  if (pMgr == nullptr)
    return nullptr;
  CDynamic* p = s_uSerial != 0 ? pMgr->FindDynamicBySerial(s_uSerial) : nullptr;
  if (p != nullptr && p->GetId() == kTopBarCentreKind && !p->HasWapFlags(kDynFlagDelete))
    return p;
  for (p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite()) {
    if (p->GetId() == kTopBarCentreKind && !p->HasWapFlags(kDynFlagDelete)) {
      s_uSerial = p->GetSerial();
      return p;
    }
  }
  s_uSerial = 0;
  return nullptr;
}

void FollowTopBarCentre(CDynamic* pCentre) {
  if (pCentre == nullptr)
    return;
  for (int32_t i = 0; i < 4; ++i) {
    CSpriteNum* pNum = GetTopBarNumber(i);
    if (pNum != nullptr && pNum->m_pLogic != nullptr)
      pNum->m_nY = pCentre->m_nY + pNum->m_pLogic->m_nWorkA[kWordTopBarOffset];
  }
  // The numbers follow in every play state; the buttons follow only while the play runs.
  if (!InterfaceHost().IsPlayRunning())
    return;
  for (int32_t nId : kTopBarButtons) {
    auto* pButton = dynamic_cast<CKivGuiWapButtonCtrl*>(g_PlayGuiList.FindCtrl(nId));
    CSprite* pSprite = pButton != nullptr ? pButton->GetSprite() : nullptr;
    if (pSprite == nullptr || pSprite->m_pLogic == nullptr)
      continue;
    pSprite->m_nY = pCentre->m_nY + pSprite->m_pLogic->m_nWorkA[kWordTopBarOffset];
    // The control's own centre is moved to the sprite's new y, with its x kept.
    pButton->SetCentre(pButton->m_nCentreX, pSprite->m_nY, true);
  }
}

int32_t TopBarCenterDisplayLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CLogic* pLogic = p->m_pLogic;
  // A plate made while play is already running starts at rest; otherwise it waits to slide in.
  if (pLogic->m_nState == kLogicStateStart)
    pLogic->m_nState = WorldHost().GetPlaySubState() == kPlayingSubState ? kStateRunning : kTopBarSlideState;
  // While a tween runs, the tween moves the plate, and nothing here sets y.
  if (!RunLogicTween(p)) {
    const int32_t nRestY = g_GameViewRect.nTop + kCentreRestY;
    if (pLogic->m_nState == kStateRunning) {
      // At rest, the plate is pinned 26 pixels below the top of the game view.
      p->m_nY = nRestY;
    } else if (pLogic->m_nState == kTopBarSlideState) {
      p->m_nY = kCentreSlideFromY;
      // The slide starts once play is running and g_bTopBarNoSlide is clear. It eases from y -50
      // to rest over 1000 ms and ends in the running state.
      if (WorldHost().GetPlaySubState() == kPlayingSubState && !g_bTopBarNoSlide)
        StartLogicEasedMove(p, g_GameTime, kCentreSlideMs, kCentreSlideCurve, p->m_nX, kCentreSlideFromY, p->m_nX,
                            nRestY, kStateRunning);
    }
  }
  // Called on every frame, the slide included, so the numbers and buttons move with the plate.
  FollowTopBarCentre(p);
  return 1;
}

int32_t TopBarSideDisplayLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  if (p->m_pLogic->m_nState == kLogicStateStart)
    p->m_pLogic->m_nState = kStateRunning;
  // Side plates copy the centre plate's y outright; with no plate they stay put.
  if (CDynamic* pCentre = FindTopBarCentre())
    p->m_nY = pCentre->m_nY;
  return 1;
}

int32_t TopBarSmileyLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  // Frame 2 for positive appeal, 4 for negative, 3 for zero.
  const int32_t nFrame = g_nAppeal > 0 ? 2 : g_nAppeal < 0 ? 4 : 3;
  if (!FirstCall(p, kIconsSet, nFrame, kStateRunning))
    SetFrame(p, nFrame);
  Follow(p);
  return 1;
}

int32_t TopBarPowerLogic(CDynamic* p) {
  // Frame 11 while no power is used, else 15.
  return FollowingIcon(p, kIconsSet, ComputePowerUse() <= 0 ? 11 : 15, true);
}

int32_t TopBarPointsLogic(CDynamic* p) {
  return FollowingIcon(p, kIconsSet, 10, true);
}

int32_t TopBarLevelLogic(CDynamic* p) {
  return FollowingIcon(p, kIconsSet, 12, true);
}

int32_t TopBarLivesLogic(CDynamic* p) {
  return FollowingIcon(p, kIconsSet, g_LivesMgr.m_nLives > 0 ? 13 : 14, true);
}

int32_t TopBarWorldDeadlineMeterLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CImageSet* pSet = g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->FindImageSet(kDummySet) : nullptr;
  // The dummy set's first frame, or frame 1 when the set is missing.
  return FollowingIcon(p, kDummySet, pSet != nullptr ? pSet->GetFirst() : 1, true);
}

int32_t TopBarGoalsLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  // Sets its frame once and never follows the plate.
  if (p->m_pLogic->m_nState == kLogicStateStart) {
    SetFrameOf(p, kIconsSet, 9);
    p->m_pLogic->m_nState = kStateRunning;
  }
  return 1;
}

int32_t TopBarGnomeLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CLogic* pLogic = p->m_pLogic;
  // Starts hidden, in the idle state.
  if (FirstCall(p, kIconsSet, 9, kStateIdle))
    Show(p, false);
  if (RunLogicTween(p)) {
    Follow(p);
    return 1;
  }
  const CTownLevel* pLevel = g_LevelMgr.GetCurrentTownLevel();
  // When idle, the gnome is hidden and fades in once the current level's gnome is found. When
  // running, it is shown and fades out when the gnome is not found. With no current level, neither
  // fade starts.
  if (pLogic->m_nState == kLogicStateStart || pLogic->m_nState == kStateIdle) {
    Show(p, false);
    if (pLevel != nullptr && pLevel->m_bGnomeFound)
      StartLogicFadeIn(p, g_GameTime, kGnomeFadeMs, kStateRunning, kOpaque);
  } else if (pLogic->m_nState == kStateRunning) {
    Show(p, true);
    if (pLevel != nullptr && !pLevel->m_bGnomeFound)
      StartLogicFadeOut(p, g_GameTime, kGnomeFadeMs, kStateIdle, kOpaque);
  }
  Follow(p);
  return 1;
}

int32_t TopBarGoalCheckLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  const int32_t n = Word(p, kWordTopBarSlot);
  GoalSlot goal;
  const bool bGoal =
      n >= 0 && n < kMaxGoals && n < InterfaceHost().GetGoalCount() && InterfaceHost().GetGoalSlot(n, &goal);
  // Hidden when its slot has no goal, when the goal's type is 0, when the goal is concealed, or
  // when the goal line parked the check.
  if (!bGoal || goal.nType == 0 || goal.bConcealed || p->m_nY == kTopBarParkedCheck) {
    Show(p, false);
    return 1;
  }
  if (Word(p, kWordTopBarShown) == 0) {
    // The offset is taken once: a later goal line that moves the check changes its x only.
    if (goal.bOptional)
      p->m_nY += 2;
    Word(p, kWordTopBarOffset) = p->m_nY - kCentreRestY;
    Word(p, kWordTopBarShown) = 1;
    SetFrameOf(p, kIconsSet, 5);
    p->m_pLogic->m_nState = kStateRunning;
  }
  // Required goals use frame 5 when unmet and 6 when met. Optional goals use 7, or 8 when met or
  // once the optional bonus is earned.
  int32_t nFrame = goal.bMet ? 6 : 5;
  if (goal.bOptional)
    nFrame = goal.bMet || InterfaceHost().IsOptionalBonusEarned() ? 8 : 7;
  SetFrame(p, nFrame);
  Show(p, true);
  Follow(p);
  return 1;
}

int32_t TopBarAwardsLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  if (p->m_pLogic->m_nState == kLogicStateStart) {
    SetFrameOf(p, kAwardsSet, 1);
    p->m_pLogic->m_nState = kStateRunning;
  }
  int32_t nFrame = 1;
  const CSprite* pSprite = AsSprite(p);
  // Reacts only while playing and with the mouse over an opaque pixel of the button: frame 2 while
  // the primary button is down, 4 when hovering, otherwise frame 1.
  if (WorldHost().GetPlaySubState() == kPlayingSubState && pSprite != nullptr &&
      IsPointOnSpriteImage(pSprite, g_MouseX, g_MouseY) && IsPointOnSpriteOpaque(pSprite, g_MouseX, g_MouseY)) {
    // The primary button's key follows the system's swapped buttons; a recorded or replayed run reads it as its
    // record holds it.
    const bool bDown = IsGameKeyDown(CKivGuiCtrlList::GetPrimaryButtonKey());
    nFrame = bDown ? 2 : 4;
  }
  SetFrame(p, nFrame);
  return 1;
}

int32_t TopBarDeadlineMeterLogic(CDynamic* p) {
  // Works on its first call only, when it builds the bar, socket and notch around itself and then
  // moves to the running state.
  if (p == nullptr || p->m_pLogic == nullptr || p->m_pLogic->m_nState != kLogicStateStart)
    return 1;
  SetFrameOf(p, kIconsSet, 7);
  const int32_t x = p->m_nX, y = p->m_nY, z = p->m_nZ;
  // The bar sits 69 pixels right and one depth below. Its logic is run at once, and the meter and
  // bar hold each other's serials in their link words.
  if (CSprite* pBar = CreateLinked("TopBarDeadlineBarLogic", kTopBarDeadlineBarKind, x + 69, y, z - 1)) {
    RunSpriteLogic(pBar);
    if (pBar->m_pLogic != nullptr)
      pBar->m_pLogic->m_nWorkA[kWordTopBarLink] = static_cast<int32_t>(p->GetSerial());
    Word(p, kWordTopBarLink) = static_cast<int32_t>(pBar->GetSerial());
  }
  // The socket sits 70 pixels right and two depths below, with the logic named "DoNothing".
  if (CSprite* pSocket = CreateLinked("DoNothing", kTopBarDeadlineSocketKind, x + 70, y, z - 2))
    pSocket->SetImageSetByName(kDeadlineSet, 1);
  const int32_t w = FrameWidth(kDeadlineSet, 2);
  const int32_t nOneStarMs = g_LevelMgr.m_nLevelTimeSecs1Star * 1000;
  // The three-star time as a share of the one-star time: 60 s of 120 s gives 50, and no one-star
  // time gives 0.
  const int32_t nPercent =
      nOneStarMs != 0 ? static_cast<int32_t>(int64_t{g_LevelMgr.m_nLevelTimeSecs3Stars} * 100000 / nOneStarMs) : 0;
  const int32_t nNotchX = x + 69 - w / 2 + InterpolateClamped(nPercent, 0, w - 2, 100, 2);
  // The notch sits 8 pixels up and three depths above, linked back to the meter by serial.
  if (CSprite* pNotch = CreateLinked("TopBarDeadlineNotchLogic", kTopBarDeadlineNotchKind, nNotchX, y - 8, z + 3)) {
    if (pNotch->m_pLogic != nullptr)
      pNotch->m_pLogic->m_nWorkA[kWordTopBarLink] = static_cast<int32_t>(p->GetSerial());
  }
  p->m_pLogic->m_nState = kStateRunning;
  return 1;
}

int32_t TopBarDeadlineBarLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  const int32_t w = FrameWidth(kDeadlineSet, 2);
  if (p->m_pLogic->m_nState == kLogicStateStart) {
    SetFrameOf(p, kDeadlineSet, 2);
    // The left clip edge is the bar's starting left edge, so the bar vanishes past that edge as it
    // moves left. The starting x is kept for later frames.
    ClipTo(p, p->m_nX - w / 2, 0, 1023, 767);
    Word(p, kWordTopBarX0) = p->m_nX;
    p->m_pLogic->m_nState = kStateRunning;
  }
  if (p->m_pLogic->m_nState != kStateRunning)
    return 1;
  const auto nPercent = static_cast<int32_t>(int64_t{g_nLevelRemainingMs} * 100 / DeadlineMs());
  // The bar's x is recomputed from its saved start on each frame.
  p->m_nX = Word(p, kWordTopBarX0) - w + InterpolateClamped(nPercent, 0, 2, 100, w);
  Show(p, g_nLevelRemainingMs != 0);
  // 20000 ms left of 120000 is 16%, which gives frame 4; below 10% gives frame 5, and 25% and up
  // gives frame 2. The bar hides once no time is left.
  SetFrame(p, nPercent < 10 ? 5 : nPercent < 25 ? 4 : 2);
  return 1;
}

int32_t TopBarDeadlineNotchLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr || p->m_pLogic->m_nState != kLogicStateStart)
    return 1;
  SetFrameOf(p, kDeadlineSet, 3);
  p->m_pLogic->m_nState = kStateRunning;
  return 1;
}

int32_t TopBarNewDeadlineMeterLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  if (p->m_pLogic->m_nState == kLogicStateStart) {
    // Made on the first call only, each piece one depth higher than the last and all of the
    // new-deadline kind. Each piece places itself on its own first call.
    const char* const apszPieces[] = {"TopBarNewDeadlineGreenBarLogic", "TopBarNewDeadlineBlueBarLogic",
                                      "TopBarNewDeadlineHourglassLogic", "TopBarNewDeadlineBlueRibbonLogic"};
    for (int32_t i = 0; i < 4; ++i)
      CreateLinked(apszPieces[i], kTopBarNewDeadlineKind, 0, 0, p->m_nZ + 1 + i);
    NewMeterFirstCall(p, 135, 15, 1, kNewMeterOffset);
  }
  Follow(p);
  return 1;
}

int32_t TopBarNewDeadlineGreenBarLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  NewMeterFirstCall(p, 135, 15, 2, kNewMeterOffset);
  // The right clip edge tracks the time left, so the green bar shortens as time runs out.
  ClipTo(p, 0, -100, NewMeterTimeX(), 767);
  const int32_t nOneStarMs = g_LevelMgr.m_nLevelTimeSecs1Star * 1000;
  // Here a level with no 1-star time gives 0%, and so frame 5, where the clip instead uses the
  // ten-minute default.
  const int64_t nPercent = nOneStarMs > 0 ? int64_t{g_nLevelRemainingMs} * 100 / nOneStarMs : 0;
  SetFrame(p, nPercent <= 9 ? 5 : nPercent <= 24 ? 4 : 2);
  Follow(p);
  return 1;
}

int32_t TopBarNewDeadlineBlueBarLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  NewMeterFirstCall(p, 135, 15, 3, kNewMeterOffset);
  const int32_t xTime = NewMeterTimeX();
  const int32_t xThree = NewMeterThreeStarX();
  ClipTo(p, xThree, -100, xTime, 767);
  // The blue bar spans from the three-star mark to the time mark and hides once the time has
  // passed the mark.
  Show(p, xTime >= xThree);
  Follow(p);
  return 1;
}

int32_t TopBarNewDeadlineHourglassLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  NewMeterFirstCall(p, 25, 15, 6, kNewMeterOffset);
  Follow(p);
  return 1;
}

int32_t TopBarNewDeadlineBlueRibbonLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  CLogic* pLogic = p->m_pLogic;
  NewMeterFirstCall(p, 242, 19, 7, kRibbonOffset);
  if (RunLogicTween(p)) {
    Follow(p);
    return 1;
  }
  // Once elapsed time passes the three-star time, the ribbon fades out over 750 ms. It posts the
  // missed-ribbon command at its place, one depth above, with the fade's length, and deletes
  // itself after the fade.
  if (pLogic->m_nState == kStateRunning &&
      int64_t{g_nLevelElapsedMs} > int64_t{g_LevelMgr.m_nLevelTimeSecs3Stars} * 1000) {
    StartLogicFadeOut(p, g_GameTime, kRibbonFadeMs, kStateGone, kOpaque);
    WorldHost().AddTimedCommand(kTimedBlueRibbonMissed, p->m_nX, p->m_nY, p->m_nZ + 1, kRibbonFadeMs);
  } else if (pLogic->m_nState == kStateGone) {
    p->AddWapFlags(kDynFlagDelete);
    return 1;
  }
  Follow(p);
  return 1;
}

int32_t TopBar_LevelTimer_Icon(CDynamic* p) {
  return TimerPiece(p, 6);
}

int32_t TopBar_LevelTimer_MeterSocket(CDynamic* p) {
  return TimerPiece(p, 1);
}

int32_t TopBar_LevelTimer_MeterBar(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  // Out of time the meter has no bar to show.
  const int32_t nState = g_LevelTimer.GetState();
  // States 2-5 show the frame of the same number; any other state hides the bar, which is set to
  // frame 2.
  const bool bBar = nState >= 2 && nState <= 5;
  TimerPiece(p, bBar ? nState : 2);
  Show(p, bBar);
  // Only the right clip edge matters here; it cuts the bar at MeterBarEnd.
  ClipTo(p, -999, -999, MeterBarEnd(), 999);
  return 1;
}

// The fading star is frame 7 and plays no sound; the spinning star is frame 8 and plays the lost
// sound.
int32_t TopBar_LevelTimer_FadeStar(CDynamic* p) {
  return TimerStar(p, kTimerStarFrame, false);
}

int32_t TopBar_LevelTimer_SpinStar(CDynamic* p) {
  return TimerStar(p, 8, true);
}
