// The house logics of the badges, the paint and landscape layers, the hover highlight and the power plants.
#include <algorithm>
#include <cstdlib>

#include "Src/runtime/AniProg.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/world/HouseImages.h"
#include "game/world/HouseLogics.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotLogic.h"
#include "game/world/PlotStates.h"
#include "game/world/RadiusMgr.h"
#include "platform/os/Random.h"

namespace {

// The logics' own states.
constexpr int32_t kStateLandscapeOverPaint = 38011;
constexpr int32_t kStateBurnedDemolished = 38031;
// The wind plant goes 38041, 38042, then 38044 when it breaks. The tower fades out into 38043, and
// the next update turns that into 38044. A plant model with no power-on image sits in 38045.
constexpr int32_t kStatePowerBreakPause = 38041;
constexpr int32_t kStatePowerSpinUp = 38042;
constexpr int32_t kStatePowerOffStart = 38043;
constexpr int32_t kStatePowerOff = 38044;
constexpr int32_t kStatePowerNoPictures = 38045;
constexpr int32_t kStateBlackout = 38051;

// Compared with g_nPlaySubState. The hover marks appear only in sub-state 2, and the appeal badge
// skips its fade in sub-state 1.
constexpr int32_t kPlayingSubState = 2;
constexpr int32_t kIntroSubState = 1;

// Animation names passed to StartAniByName.
constexpr const char* kCycle100 = "GAME_CYCLE100";
constexpr const char* kCycle200 = "GAME_CYCLE200";

// Badge places relative to the plot point.
constexpr int32_t kAppealDX = -47;
constexpr int32_t kRingDX = -57;
constexpr int32_t kRingDY = 55;
constexpr int32_t kLightningDX = -58;
constexpr int32_t kPowerRatingDX = -47;
constexpr int32_t kUpgradeIconDX = -9;
constexpr int32_t kUpgradeIconDY = 72;
// An appeal of 23 or -23 shows frame 23 / 5 = 4 of its set.
constexpr int32_t kAppealFrameStep = 5;
// A power use of 12 gives frame 2; a negative use is taken as 0 first.
constexpr int32_t kPowerFrameStep = 5;

// The paint edge reaches the image's right side at this progress; the first model's picture ends short of it.
constexpr int32_t kPaintFullPercent = 97;
constexpr int32_t kPaintShortModel = 1;
// Model 1's paint width is cut by these 9 pixels before the reach is worked out.
constexpr int32_t kPaintShortPixels = 9;
// The top bar covers the rows above; paint is drawn only from this screen row down.
constexpr int32_t kPaintTopRow = 52;

// Flip progress at which the upgrade icon steps to frames 1, 2 and 3.
constexpr int32_t kFlipSteps[] = {26, 51, 76};

// Hover frames for a radius subject with positive or negative appeal. At appeal 0 the sprite keeps
// its current frame.
constexpr int32_t kHoverFramePositive = 2;
constexpr int32_t kHoverFrameNegative = 3;

// Compared with the plot's stored model, not the remapped id.
constexpr int32_t kLandscapeOverPaintModels[] = {4, 6};
constexpr int32_t kShopZ = 4;
constexpr int32_t kAniZ = 10;
// A shop's animation stays visible through the first 3 % of a shown demolish job.
constexpr int32_t kShopHideDemolishPercent = 3;

// A broken plant counts as broken only after 500 ms in that state; a repairing plant counts at
// once.
constexpr uint32_t kBrokenPlantAfterMs = 500;
constexpr int32_t kPowerWindModel = 260;
constexpr int32_t kPowerTowerModel = 262;
constexpr int32_t kWindStartSpeed = 100;
constexpr int32_t kWindIdleSpeed = 50;
constexpr uint32_t kWindSlowDownMs = 1000;
constexpr uint32_t kWindIdleCountdownMs = 3000;
// Each update after the countdown has passed, a new speed target comes with 10 chances in 100.
constexpr int32_t kWindNewTargetChance = 10;  // in 100, each update once the countdown has run out
// Random() % 46 spans 0-45, so targets run from 25 to 70 inclusive.
constexpr int32_t kWindTargetMin = 25;
constexpr int32_t kWindTargetMax = 70;
constexpr uint32_t kWindSpinUpMs = 350;
constexpr uint32_t kTowerFadeInMs = 950;
constexpr uint32_t kTowerFadeOutMs = 500;

// Each blackout start picks a speed from 975 to 1125 thousandths, i.e. 0.975 to 1.125 times the
// animation's own speed.
constexpr int32_t kBlackoutSpeedMin = 975;  // thousandths of the animation's own speed
constexpr int32_t kBlackoutSpeedSpan = 151;

// While any sprite of this kind exists, the burned picture counts as not damaged.
constexpr int32_t kDamageAlertKind = 7502;
constexpr int32_t kBurnedFrame = 1;
constexpr uint32_t kBurnedFadeInMs = 250;
constexpr uint32_t kBurnedFadeOutMs = 750;
// The repair fade stays opaque until 50 % and reaches 255 at 100 %.
constexpr int32_t kBurnedRepairFrom = 50;

uint32_t Now() {
  return g_GameTime;
}

// Both word helpers need the object to have a logic record.
int32_t Word(CDynamic* p, int nWord) {
  return p->m_pLogic->m_nWorkA[nWord];
}

void SetWord(CDynamic* p, int nWord, int32_t nValue) {
  p->m_pLogic->m_nWorkA[nWord] = nValue;
}

int32_t& State(CDynamic* p) {
  return p->m_pLogic->m_nState;
}

int32_t Progress(const PlotRecord* pPlot) {
  return GetJobProgressPercent(&pPlot->Job);
}

int32_t Kind(const PlotRecord* pPlot) {
  return GetHouseKind(&pPlot->House);
}

// The set is still the one the manager holds (a theme change may have removed it under the sprite).
bool HasLiveImage(CSprite* pSprite) {
  return pSprite->GetImageSet() != nullptr && !pSprite->GetImageSet()->IsRemoved();
}

void StepAni(CSprite* pSprite) {
  if (pSprite != nullptr && pSprite->GetAniProg().GetAni() != nullptr)
    pSprite->GetAniProg().Update();
}

// Does nothing on a set with no frames (first after last). Otherwise it clamps: in a set of frames
// 0-7, a request for 12 shows 7. The frame is only set when it changes.
void SetFrameClamped(CSprite* pSprite, int32_t nFrame) {
  CImageSet* pSet = pSprite->GetImageSet();
  if (pSet == nullptr || pSet->GetFirst() > pSet->GetLast())
    return;
  nFrame = std::clamp(nFrame, pSet->GetFirst(), pSet->GetLast());
  if (nFrame != pSprite->GetFrame())
    pSprite->SetFrame(nFrame);
}

void SetLastFrame(CSprite* pSprite) {
  if (CImageSet* pSet = pSprite->GetImageSet())
    SetFrameClamped(pSprite, pSet->GetLast());
}

// What a badge shows: the global image set (looked up only when the variant changes), its frame (-1: the
// set's first) and its place.
struct BadgeLook {
  // Looked up by name in the object's scene image manager.
  const char* pszSet = nullptr;
  // Compared with kWordHouseShown. RunBadge's first update stores 0 there, and every look here
  // uses 1 or 2, so the first shown update always loads the set.
  int32_t nVariant = 0;
  int32_t nFrame = -1;
  int32_t x = 0;
  int32_t y = 0;
  // With an animation the animation drives the frame, and nFrame is ignored.
  const char* pszAni = nullptr;
};

// The position follows the look on every call. The set is reloaded only when the variant changed
// or the set was removed. When the lookup fails, the old set and stored variant stay, so the next
// update tries again.
void ApplyBadgeLook(CDynamic* p, const BadgeLook& look) {
  p->m_nX = look.x;
  p->m_nY = look.y;
  CSprite* pSprite = AsHouseSprite(p);
  if (pSprite == nullptr)
    return;
  if (Word(p, kWordHouseShown) != look.nVariant || !HasLiveImage(pSprite)) {
    CImageMgr* pImages = p->m_pWap != nullptr ? p->m_pWap->m_pImageMgr : nullptr;
    CImageSet* pSet = pImages != nullptr ? pImages->FindImageSet(look.pszSet) : nullptr;
    if (pSet == nullptr)
      return;
    pSprite->SetImageSet(pSet, pSet->GetFirst());
    SetWord(p, kWordHouseShown, look.nVariant);
    if (look.pszAni != nullptr)
      pSprite->StartAniByName(look.pszAni);
  }
  if (look.nFrame >= 0 && look.pszAni == nullptr)
    SetFrameClamped(pSprite, look.nFrame);
}

// Runs the fade once at once, so its first step lands in this update instead of the next.
void BeginFadeIn(CDynamic* p, uint32_t uMs) {
  StartHouseFadeIn(p, uMs);
  RunHouseFade(p);
}

void BeginFadeOut(CDynamic* p, uint32_t uMs, int32_t nWaitState = kHouseStateWaiting) {
  StartHouseFadeOut(p, uMs, nWaitState);
  RunHouseFade(p);
}

// A badge of the column: fades in while bShow holds (at once when bInstant), fades out when it stops.
int32_t RunBadge(CDynamic* p, bool bShow, const BadgeLook& look, bool bInstant = false) {
  // The first update hides the badge and clears the stored variant, so the next shown update looks
  // the set up.
  if (State(p) == kHouseStateFirst) {
    SetWord(p, kWordHouseShown, 0);
    ConcealHouseSprite(p);
    State(p) = kHouseStateWaiting;
  }
  // Position and set follow the plot only while the badge should show. A fading-out badge stays
  // where it was.
  if (bShow)
    ApplyBadgeLook(p, look);
  if (look.pszAni != nullptr && !IsHouseSpriteConcealed(p))
    StepAni(AsHouseSprite(p));
  // While a shared fade runs, its own states decide where it ends (shown or waiting), so the
  // switch below is skipped.
  if (RunHouseFade(p))
    return 1;
  switch (State(p)) {
    case kHouseStateWaiting:
      if (!bShow) {
        ConcealHouseSprite(p);
      } else if (bInstant) {
        ShowHouseSprite(p);
        State(p) = kHouseStateShowing;
      } else {
        BeginFadeIn(p, kBadgeFadeInMs);
      }
      break;
    case kHouseStateShowing:
      if (!bShow)
        BeginFadeOut(p, kBadgeFadeOutMs);
      break;
    // Any other state, such as one left by a different logic, falls back to waiting; the next
    // update starts the fade-in when needed.
    default:
      State(p) = kHouseStateWaiting;
      break;
  }
  return 1;
}

// The model a hover or picture stands for: the one being built, or the bare lot while it is demolished.
int32_t HoverModel(const PlotRecord* pPlot) {
  if (IsPlotShowingJob(pPlot, kJobConstruct))
    return pPlot->Job.nData;
  if (IsPlotShowingJob(pPlot, kJobDemolish))
    return 0;
  return pPlot->House.nModel;
}

bool IsPlantBroken(const PlotRecord* pPlot) {
  return (pPlot->nState == kPlotStatePowerBroken && pPlot->nTimeInState > kBrokenPlantAfterMs) ||
         pPlot->nState == kPlotStatePowerRepairing;
}

// The town is blacked out while one of its power plants is broken.
bool IsTownBlackedOut() {
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
    if (Kind(&g_Plots[i]) == kHouseKindPower && IsPlantBroken(&g_Plots[i]))
      return true;
  return false;
}

// The clip of the paint layer: from the image's left side to the edge that the progress has reached, and
// nothing above the top bar. An image without a size yet clips everything away.
void SetPaintClip(CSprite* pSprite, const PlotRecord* pPlot) {
  CImage* pImage = pSprite->GetImage();
  // An image whose width is not known yet is loaded first, so the clip can use its size.
  if (pImage != nullptr && pImage->m_nWidth <= 0)
    pImage->Load();
  if (pImage == nullptr || pImage->m_nWidth <= 0) {
    // Right below left and bottom below top: an empty clip, so nothing of the layer is drawn.
    pSprite->m_rcClip = KivRect{0, 0, -1, -1};
    return;
  }
  // The image's left and top edges on screen, from the sprite's place and offsets less the image's
  // centre.
  const int32_t nLeft = pSprite->m_nX + pSprite->m_nOffsetX + pImage->m_nOffsetX - pImage->m_nCentreX;
  const int32_t nTop = pSprite->m_nY + pSprite->m_nOffsetY + pImage->m_nOffsetY - pImage->m_nCentreY;
  const int32_t nWidth = pImage->m_nWidth - (pPlot->House.nModel == kPaintShortModel ? kPaintShortPixels : 0);
  const int32_t nReach = InterpolateClamped(Progress(pPlot), 0, 0, kPaintFullPercent, std::max(nWidth, 0));
  // Only the top is pushed down to row 52. The bottom is still worked out from the image's
  // unclipped top.
  pSprite->m_rcClip = KivRect{nLeft, std::max(nTop, kPaintTopRow), nLeft + nReach - 1, nTop + pImage->m_nHeight - 1};
}

void ClearClip(CDynamic* p) {
  p->m_rcClip = KivRect{kWapUnset, 0, 0, 0};
}

// The set was taken away under the sprite (a theme change): it needs loading again.
bool LostImage(CSprite* pSprite) {
  return pSprite->GetImageSet() != nullptr && pSprite->GetImageSet()->IsRemoved();
}

// Loads the model's image of a kind when the model changed since the last try (a model without that image
// is not asked again every frame); false when the sprite has no image.
// *pbLoaded says whether it was loaded just now.
bool KeepHouseImage(CDynamic* p, PlotRecord* pPlot, int32_t nImageKind, bool* pbLoaded = nullptr) {
  CSprite* pSprite = AsHouseSprite(p);
  if (pbLoaded != nullptr)
    *pbLoaded = false;
  if (pSprite == nullptr)
    return false;
  if (Word(p, kWordHouseShown) != pPlot->House.nModel || LostImage(pSprite)) {
    SetWord(p, kWordHouseShown, pPlot->House.nModel);
    const bool bLoaded = SetHouseSpriteImage(pPlot, p, nImageKind);
    if (!bLoaded)
      pSprite->ClearImageSet();
    if (pbLoaded != nullptr)
      *pbLoaded = bLoaded;
  }
  return HasLiveImage(pSprite);
}

// Shows the model's image of a kind at a frame (-1: the last); false (concealed) when the model has none.
bool ShowHouseImage(CDynamic* p, PlotRecord* pPlot, int32_t nImageKind, int32_t nFrame) {
  CSprite* pSprite = AsHouseSprite(p);
  if (!KeepHouseImage(p, pPlot, nImageKind)) {
    ConcealHouseSprite(p);
    return false;
  }
  if (nFrame < 0)
    SetLastFrame(pSprite);
  else
    SetFrameClamped(pSprite, nFrame);
  ShowHouseSprite(p);
  return true;
}

// True for models 4 and 6 only.
bool IsLandscapeOverPaintModel(int32_t nModel) {
  return std::find(std::begin(kLandscapeOverPaintModels), std::end(kLandscapeOverPaintModels), nModel) !=
         std::end(kLandscapeOverPaintModels);
}

// One frame step of the wind plant's blades at its speed (percent of a frame per update).
void StepWindBlades(CDynamic* p) {
  CSprite* pSprite = AsHouseSprite(p);
  int32_t nCarry = Word(p, kWordHouseStep) + Word(p, kWordHouseValue1);
  while (nCarry >= 100) {
    nCarry -= 100;
    if (pSprite != nullptr)
      pSprite->NextFrame();
  }
  SetWord(p, kWordHouseStep, nCarry);
}

// The wind plant's speed while it works: down from 100 % to 50 % over a second, then wandering between
// targets picked now and then.
void RunWindIdle(CDynamic* p) {
  const uint32_t uStart = static_cast<uint32_t>(Word(p, kWordHouseTime1));
  const uint32_t uElapsed = Now() - uStart;
  if (uElapsed < kWindSlowDownMs) {
    SetWord(p, kWordHouseValue1,
            InterpolateClamped(static_cast<int32_t>(uElapsed), 0, kWindStartSpeed, kWindSlowDownMs, kWindIdleSpeed));
    SetWord(p, kWordHouseValue2, kWindIdleSpeed);
    SetWord(p, kWordHouseTime2, static_cast<int32_t>(uStart + kWindSlowDownMs + kWindIdleCountdownMs));
  } else {
    // The signed difference keeps the comparison right when the game clock's 32-bit value wraps.
    if (static_cast<int32_t>(Now() - static_cast<uint32_t>(Word(p, kWordHouseTime2))) >= 0 &&
        plat::Random() % 100 < kWindNewTargetChance) {
      SetWord(p, kWordHouseValue2, kWindTargetMin + plat::Random() % (kWindTargetMax - kWindTargetMin + 1));
      SetWord(p, kWordHouseTime2, static_cast<int32_t>(Now() + kWindIdleCountdownMs));
    }
    const int32_t nSpeed = Word(p, kWordHouseValue1);
    const int32_t nTarget = Word(p, kWordHouseValue2);
    SetWord(p, kWordHouseValue1, nSpeed + (nTarget > nSpeed ? 1 : nTarget < nSpeed ? -1 : 0));
  }
  StepWindBlades(p);
}

// Starts the working plant's picture; false when the model has no power-on image. The wind plant steps its own
// frames at a changing speed, the tower fades in; the solar plant, like any other, cycles at once.
bool StartPlantOn(CDynamic* p, PlotRecord* pPlot) {
  CSprite* pSprite = AsHouseSprite(p);
  if (pSprite == nullptr || !SetHouseSpriteImage(pPlot, p, kHouseImagePowerOn))
    return false;
  // The special plants are told apart by the remapped id, not the stored model.
  const int32_t nModel = RemapModelID(pPlot->House.nModel);
  if (nModel == kPowerWindModel) {
    pSprite->GetAniProg().Start(nullptr);
    SetWord(p, kWordHouseTime1, static_cast<int32_t>(Now()));
    SetWord(p, kWordHouseValue1, kWindStartSpeed);
    SetWord(p, kWordHouseValue2, kWindIdleSpeed);
    SetWord(p, kWordHouseStep, 0);
  } else {
    pSprite->StartAniByName(kCycle100);
  }
  // The tower fades in over 950 ms; every other plant is opaque and showing at once.
  if (nModel == kPowerTowerModel) {
    BeginFadeIn(p, kTowerFadeInMs);
  } else {
    ShowHouseSprite(p);
    State(p) = kHouseStateShowing;
  }
  return true;
}

// The state becomes power-off even when the off picture is missing and the sprite is hidden, so
// the logic still waits for the repair.
void ShowPlantOff(CDynamic* p, PlotRecord* pPlot) {
  CSprite* pSprite = AsHouseSprite(p);
  if (pSprite != nullptr && SetHouseSpriteImage(pPlot, p, kHouseImagePowerOff)) {
    pSprite->StartAniByName(kCycle200);
    ShowHouseSprite(p);
  } else {
    ConcealHouseSprite(p);
  }
  State(p) = kStatePowerOff;
}

}  // namespace

// The sign of the appeal picks the set (variant 1 or 2), so a change of sign reloads it; an appeal
// of 0 fades the badge out. The badge stands at the bottom of the column, below every other.
int32_t HouseAppealLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  const int32_t nAppeal = pPlot->House.nAppeal;
  BadgeLook look;
  look.pszSet = nAppeal > 0 ? "GAME_HOUSES_ICONS_APPEAL_POS" : "GAME_HOUSES_ICONS_APPEAL_NEG";
  look.nVariant = nAppeal > 0 ? 1 : 2;
  look.nFrame = std::abs(nAppeal) / kAppealFrameStep;
  look.x = pPlot->xMap + kAppealDX;
  look.y = GetHouseBadgeY(pPlot, 0);
  return RunBadge(pObject, nAppeal != 0, look, g_nPlaySubState == kIntroSubState);
}

// Only buildings, parks, power plants and services get the animated ring, which stands at a fixed
// place instead of in the badge column.
int32_t HouseAppealRingLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  const int32_t nAppeal = pPlot->House.nAppeal;
  const int32_t nKind = Kind(pPlot);
  const bool bRinged =
      nKind == kHouseKindBuilding || nKind == kHouseKindPark || nKind == kHouseKindPower || nKind == kHouseKindService;
  BadgeLook look;
  look.pszSet = nAppeal > 0 ? "GAME_HOUSES_ICONS_APPEAL_POS_RING" : "GAME_HOUSES_ICONS_APPEAL_NEG_RING";
  look.nVariant = nAppeal > 0 ? 1 : 2;
  look.x = pPlot->xMap + kRingDX;
  look.y = pPlot->yMap + kRingDY;
  look.pszAni = kCycle200;
  return RunBadge(pObject, nAppeal != 0 && bRinged, look);
}

// The paint layer shows while a paint job is shown and its image loads. Its frame comes from
// Job.nData, and its clip widens with progress.
int32_t HousePaintLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CSprite* pSprite = AsHouseSprite(pObject);
  if (State(pObject) == kHouseStateFirst) {
    ConcealHouseSprite(pObject);
    ClearClip(pObject);
    State(pObject) = kHouseStateWaiting;
  }
  if (State(pObject) == kHouseStateWaiting) {
    if (pSprite != nullptr && IsPlotShowingJob(pPlot, kJobPaint) &&
        SetHouseSpriteImage(pPlot, pObject, kHouseImagePaint)) {
      pObject->m_nX = pPlot->xMap;
      pObject->m_nY = pPlot->yMap;
      ShowHouseSprite(pObject);
      State(pObject) = kHouseStateShowing;
    } else {
      ConcealHouseSprite(pObject);
    }
  }
  if (State(pObject) == kHouseStateShowing) {
    // Tests the job type alone, not whether the job is shown, so the layer stays until the paint
    // job is gone.
    if (pSprite != nullptr && pPlot->Job.nType == kJobPaint) {
      SetFrameClamped(pSprite, pPlot->Job.nData);
      SetPaintClip(pSprite, pPlot);
    } else {
      ConcealHouseSprite(pObject);
      ClearClip(pObject);
      State(pObject) = kHouseStateWaiting;
    }
  }
  return 1;
}

// The paint colour is the frame of the paint image. The layer hides for colour 0, during a shown
// demolish, and on a plot with no owner.
int32_t HousePaintedLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  if (State(pObject) == kHouseStateFirst) {
    SetWord(pObject, kWordHouseShown, -1);
    ConcealHouseSprite(pObject);
    State(pObject) = kHouseStateShowing;
  }
  const bool bDemolishing = pPlot->nState == kPlotStateDemolishing && IsPlotJobShown(pPlot);
  const int32_t nColour = pPlot->House.nPaintColour;
  if (nColour == 0 || bDemolishing || pPlot->House.nOwner == 0)
    ConcealHouseSprite(pObject);
  else
    ShowHouseImage(pObject, pPlot, kHouseImagePaint, nColour);
  return 1;
}

int32_t HouseLandscapeLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  if (State(pObject) == kHouseStateFirst) {
    ConcealHouseSprite(pObject);
    State(pObject) = kHouseStateWaiting;
  }
  // Holds the garden above the paint until the paint job stops showing. The map image is then
  // rebuilt with the garden again, and the usual job picture takes over.
  if (State(pObject) == kStateLandscapeOverPaint) {
    if (!IsPlotShowingJob(pPlot, kJobPaint)) {
      RefreshPlotImage(pPlot);
      ConcealHouseSprite(pObject);
      State(pObject) = kHouseStateWaiting;
    }
    return 1;
  }
  // Only a landscaped model 4 or 6 in the waiting state moves its garden above a paint job that is
  // showing.
  if (State(pObject) == kHouseStateWaiting && pPlot->House.bLandscaped &&
      IsLandscapeOverPaintModel(pPlot->House.nModel) && IsPlotShowingJob(pPlot, kJobPaint)) {
    // The paint layer lies above the map image, so the garden leaves the map image for the paint job's time
    // and stands above the paint as a sprite; the flag is back before anything else reads it.
    pPlot->House.bLandscaped = false;
    // Rebuilt while the flag is false, so the map image is drawn without the garden.
    RefreshPlotImage(pPlot);
    pPlot->House.bLandscaped = true;
    if (CSprite* pSprite = AsHouseSprite(pObject);
        pSprite != nullptr && SetHouseSpriteImage(pPlot, pObject, kHouseImageLandscape)) {
      SetLastFrame(pSprite);
      ShowHouseSprite(pObject);
    }
    State(pObject) = kStateLandscapeOverPaint;
    return 1;
  }
  // Otherwise the sprite is the landscape job's picture, concealed while no landscape job shows.
  return RunHouseJobPicture(pObject, kJobLandscape, kHouseImageLandscape);
}

int32_t HouseLandscapedLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  if (State(pObject) == kHouseStateFirst) {
    SetWord(pObject, kWordHouseShown, -1);
    ConcealHouseSprite(pObject);
    State(pObject) = kHouseStateShowing;
  }
  // Shows the last frame of the landscape image, and hides it while a demolish job shows.
  if (pPlot->House.bLandscaped && !IsPlotShowingJob(pPlot, kJobDemolish))
    ShowHouseImage(pObject, pPlot, kHouseImageLandscape, -1);
  else
    ConcealHouseSprite(pObject);
  return 1;
}

int32_t HouseTouchLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CSprite* pSprite = AsHouseSprite(pObject);
  const int32_t nKind = Kind(pPlot);
  // Marks a house or lot only during play, while a radius mode is on, inside the radius, and never
  // on the current plot itself.
  const bool bMarked = pSprite != nullptr && (nKind == kHouseKindHouse || nKind == kHouseKindLot) &&
                       g_nPlaySubState == kPlayingSubState && g_RadiusMgr.m_nMode != kRadiusModeNone &&
                       IsPlotInRadius(pPlot) && pPlot != GetCurrentPlot();
  if (!bMarked) {
    ConcealHouseSprite(pObject);
    return 1;
  }
  const int32_t nAppeal = GetRadiusSubjectAppeal();
  // At appeal 0 the sprite keeps its frame. A negative frame from a sprite with none yet hides the
  // mark.
  int32_t nFrame = nAppeal > 0 ? kHoverFramePositive : nAppeal < 0 ? kHoverFrameNegative : pSprite->GetFrame();
  CImageSet* pSet = FindHoverImageSet(HoverModel(pPlot));
  if (pSet == nullptr || nFrame < 0) {
    ConcealHouseSprite(pObject);
    return 1;
  }
  pObject->m_nX = pPlot->xMap;
  pObject->m_nY = pPlot->yMap;
  // The set is replaced only when the set or the frame differ, so an unchanged mark is left alone.
  if (pSprite->GetImageSet() != pSet || pSprite->GetFrame() != nFrame)
    pSprite->SetImageSet(pSet, nFrame);
  ShowHouseSprite(pObject);
  return 1;
}

int32_t HouseLightningLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  BadgeLook look;
  look.pszSet = "GAME_HOUSES_ICONS_LIGHTNING";
  look.nVariant = 1;
  look.x = pPlot->xMap + kLightningDX;
  // Stands above the appeal badge whenever that badge shows.
  look.y = GetHouseBadgeY(pPlot, kBadgeAppeal);
  return RunBadge(pObject, pPlot->House.bLightning200 || pPlot->House.bLightning207, look);
}

// kWordHouseValue1 records whether the current model has an animation image. The image is reloaded
// when the model changes, or when a model that had one lost it.
int32_t HouseAniLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CSprite* pSprite = AsHouseSprite(pObject);
  if (pSprite == nullptr)
    return 1;
  if (State(pObject) == kHouseStateFirst) {
    SetWord(pObject, kWordHouseShown, -1);
    ConcealHouseSprite(pObject);
    State(pObject) = kHouseStateShowing;
  }
  const int32_t nModel = pPlot->House.nModel;
  const bool bShop = Kind(pPlot) == kHouseKindShop;
  if (Word(pObject, kWordHouseShown) != nModel || (Word(pObject, kWordHouseValue1) != 0 && !HasLiveImage(pSprite))) {
    SetWord(pObject, kWordHouseShown, nModel);
    // Model 0 (no house) is never asked for an animation image.
    const bool bHasImage = nModel != 0 && SetHouseSpriteImage(pPlot, pObject, kHouseImageAni);
    SetWord(pObject, kWordHouseValue1, bHasImage ? 1 : 0);
    if (bHasImage)
      pSprite->StartAni(FindHouseAnimation(RemapModelID(nModel)));
    else
      pSprite->ClearImageSet();
    // Shops draw at z 4, everything else at 10. A changed z is flagged so the scene sorts the
    // sprite again.
    const int32_t nZ = bShop ? kShopZ : kAniZ;
    if (pObject->m_nZ != nZ) {
      pObject->m_nZ = nZ;
      pObject->AddWapFlags(kDynFlagResort);
    }
  }
  if (Word(pObject, kWordHouseValue1) == 0) {
    ConcealHouseSprite(pObject);
    return 1;
  }
  // A shop keeps its animation until a shown demolish passes 3 %. Any other model hides during any
  // construct job and during a shown demolish.
  bool bHidden;
  if (bShop)
    bHidden = IsPlotShowingJob(pPlot, kJobDemolish) && Progress(pPlot) > kShopHideDemolishPercent;
  else
    bHidden = pPlot->Job.nType == kJobConstruct || IsPlotShowingJob(pPlot, kJobDemolish);
  if (bHidden) {
    ConcealHouseSprite(pObject);
    return 1;
  }
  ShowHouseSprite(pObject);
  // During a shown shop upgrade the animation's transparency runs from 255 at 0 % to 0 at 100 %,
  // the same scale the shared fade-in uses.
  if (bShop && IsPlotShowingJob(pPlot, kJobShopUpgrade)) {
    pObject->m_uDrawFlags |= kVisualDrawTransparency;
    pObject->m_byTransparency = static_cast<uint8_t>(InterpolateClamped(Progress(pPlot), 0, 255, 100, 0));
  }
  StepAni(pSprite);
  return 1;
}

int32_t HousePowerLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CSprite* pSprite = AsHouseSprite(pObject);
  if (pSprite == nullptr)
    return 1;
  // Another model (built, demolished, planted) starts the logic over.
  if (State(pObject) != kHouseStateFirst && Word(pObject, kWordHouseShown) != pPlot->House.nModel)
    State(pObject) = kHouseStateFirst;
  // Only a power plant leaves the waiting state here. Every other kind stays waiting and returns
  // at the next check.
  if (State(pObject) == kHouseStateFirst) {
    SetWord(pObject, kWordHouseShown, pPlot->House.nModel);
    pSprite->GetAniProg().Start(nullptr);
    pObject->m_uDrawFlags &= ~kVisualDrawTransparency;
    ConcealHouseSprite(pObject);
    State(pObject) = kHouseStateWaiting;
    if (Kind(pPlot) == kHouseKindPower && !StartPlantOn(pObject, pPlot))
      State(pObject) = kStatePowerNoPictures;
  }
  if (State(pObject) == kHouseStateWaiting || State(pObject) == kStatePowerNoPictures)
    return 1;
  // Any demolish job, shown or not, hides the plant picture.
  if (pPlot->Job.nType == kJobDemolish) {
    ConcealHouseSprite(pObject);
    return 1;
  }
  const int32_t nModel = RemapModelID(pPlot->House.nModel);
  const bool bBroken = IsPlantBroken(pPlot);
  if (nModel == kPowerWindModel) {
    switch (State(pObject)) {
      case kHouseStateShowing:
        RunWindIdle(pObject);
        if (bBroken) {
          // The pause before the spin-up lasts as many milliseconds as the current speed, e.g. 62
          // ms at speed 62, while the blades keep turning.
          SetWord(pObject, kWordHouseTime1, static_cast<int32_t>(Now() + Word(pObject, kWordHouseValue1)));
          State(pObject) = kStatePowerBreakPause;
        }
        return 1;
      case kStatePowerBreakPause:
        StepWindBlades(pObject);
        if (static_cast<int32_t>(Now() - static_cast<uint32_t>(Word(pObject, kWordHouseTime1))) >= 0) {
          SetWord(pObject, kWordHouseTime1, static_cast<int32_t>(Now()));
          // The spin-up starts from the speed the blades had, stored in kWordHouseValue2.
          SetWord(pObject, kWordHouseValue2, Word(pObject, kWordHouseValue1));
          State(pObject) = kStatePowerSpinUp;
        }
        return 1;
      case kStatePowerSpinUp: {
        const uint32_t uElapsed = Now() - static_cast<uint32_t>(Word(pObject, kWordHouseTime1));
        // Over 350 ms the speed climbs straight to 100, then the off picture replaces the blades.
        SetWord(pObject, kWordHouseValue1,
                InterpolateClamped(static_cast<int32_t>(std::min<uint32_t>(uElapsed, kWindSpinUpMs)), 0,
                                   Word(pObject, kWordHouseValue2), kWindSpinUpMs, kWindStartSpeed));
        StepWindBlades(pObject);
        if (uElapsed >= kWindSpinUpMs)
          ShowPlantOff(pObject, pPlot);
        return 1;
      }
      case kStatePowerOff:
        StepAni(pSprite);
        // On repair the plant starts over through StartPlantOn, which resets the wind speed words.
        if (!bBroken) {
          State(pObject) = kHouseStateWaiting;
          StartPlantOn(pObject, pPlot);
        }
        return 1;
      default:
        State(pObject) = kHouseStateFirst;
        return 1;
    }
  }
  StepAni(pSprite);
  if (RunHouseFade(pObject))
    return 1;
  switch (State(pObject)) {
    case kHouseStateShowing:
      if (!bBroken)
        break;
      // The tower fades out over 500 ms into 38043, which shows the off picture on the next
      // update. Other plants switch at once.
      if (nModel == kPowerTowerModel)
        BeginFadeOut(pObject, kTowerFadeOutMs, kStatePowerOffStart);
      else
        ShowPlantOff(pObject, pPlot);
      break;
    case kStatePowerOffStart:
      ShowPlantOff(pObject, pPlot);
      break;
    case kStatePowerOff:
      if (!bBroken) {
        State(pObject) = kHouseStateWaiting;
        StartPlantOn(pObject, pPlot);
      }
      break;
    default:
      State(pObject) = kHouseStateFirst;
      break;
  }
  return 1;
}

int32_t HousePowerRatingLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  BadgeLook look;
  look.pszSet = "GAME_HOUSES_ICONS_POWER";
  look.nVariant = 1;
  // A power use of 12 gives frame 2; the badge shows only on power plants.
  look.nFrame = std::max(pPlot->House.nPowerUse, 0) / kPowerFrameStep;
  look.x = pPlot->xMap + kPowerRatingDX;
  look.y = GetHouseBadgeY(pPlot, kBadgeAppeal);
  return RunBadge(pObject, Kind(pPlot) == kHouseKindPower, look);
}

// Shows on its plot while any power plant in the town is broken. When the blackout ends, plots
// other than power plants play the end sound.
int32_t HouseBlackoutLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CSprite* pSprite = AsHouseSprite(pObject);
  const bool bBlackout = IsTownBlackedOut();
  switch (State(pObject)) {
    case kStateBlackout:
      if (bBlackout) {
        StepAni(pSprite);
        break;
      }
      ConcealHouseSprite(pObject);
      if (Kind(pPlot) != kHouseKindPower)
        PlayHouseBlackoutEndSound();
      State(pObject) = kHouseStateWaiting;
      break;
    default:
      if (!bBlackout) {
        ConcealHouseSprite(pObject);
        State(pObject) = kHouseStateWaiting;
        break;
      }
      // A speed is drawn each time a blackout starts, so every plot showing it may run at a
      // different rate.
      if (pSprite != nullptr)
        pSprite->GetAniProg().m_fSpeed =
            static_cast<float>(kBlackoutSpeedMin + plat::Random() % kBlackoutSpeedSpan) / 1000.0f;
      ShowHouseSprite(pObject);
      State(pObject) = kStateBlackout;
      break;
  }
  return 1;
}

int32_t HouseStagedLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  BadgeLook look;
  look.pszSet = "GAME_HOUSES_ICONS_STAGED";
  look.nVariant = 1;
  look.x = pPlot->xMap + kBadgeColumnDX;
  // Stands above the appeal and inspected badges, moving down when either of them is not showing.
  look.y = GetHouseBadgeY(pPlot, kBadgeAppeal | kBadgeInspected);
  return RunBadge(pObject, pPlot->House.bStaged, look);
}

int32_t HouseAppraisedLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  BadgeLook look;
  look.pszSet = "GAME_HOUSES_ICONS_APPRAISED";
  look.nVariant = 1;
  look.x = pPlot->xMap + kBadgeColumnDX;
  // Stands above the appeal, inspected and staged badges.
  look.y = GetHouseBadgeY(pPlot, kBadgeAppeal | kBadgeInspected | kBadgeStaged);
  return RunBadge(pObject, pPlot->House.bAppraised, look);
}

int32_t HouseLandscapeAniLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  // The garden animation shows while landscaped, except during any construct job or a shown
  // demolish.
  if (pPlot->House.bLandscaped && pPlot->Job.nType != kJobConstruct && !IsPlotShowingJob(pPlot, kJobDemolish)) {
    ShowHouseSprite(pObject);
    StepAni(AsHouseSprite(pObject));
  } else {
    ConcealHouseSprite(pObject);
  }
  return 1;
}

int32_t HouseBurnedLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CSprite* pSprite = AsHouseSprite(pObject);
  if (pSprite == nullptr)
    return 1;
  if (State(pObject) == kHouseStateFirst) {
    SetWord(pObject, kWordHouseShown, -1);
    ConcealHouseSprite(pObject);
    State(pObject) = kHouseStateWaiting;
  }
  bool bLoaded = false;
  // A freshly loaded damage image starts at frame 1 and runs the 100 cycle.
  if (KeepHouseImage(pObject, pPlot, kHouseImageDamage, &bLoaded) && bLoaded) {
    SetFrameClamped(pSprite, kBurnedFrame);
    pSprite->StartAniByName(kCycle100);
  }
  if (!IsHouseSpriteConcealed(pObject))
    StepAni(pSprite);
  // While the logic's own tween runs, it alone drives the sprite; the checks below wait until it
  // ends.
  if (RunLogicTween(pObject))
    return 1;
  // Damaged means a damage category, a plot not idle, and no damage alert sprite in the scene.
  const bool bDamaged =
      pPlot->House.nDamageCategory != 0 && pPlot->nState != kPlotStateIdle && !HasSpriteOfKind(kDamageAlertKind);
  const bool bDemolishShown = IsPlotShowingJob(pPlot, kJobDemolish);
  if (pPlot->Job.nType == kJobConstruct || !HasLiveImage(pSprite)) {
    ConcealHouseSprite(pObject);
    State(pObject) = kHouseStateWaiting;
    return 1;
  }
  switch (State(pObject)) {
    case kHouseStateWaiting:
      if (bDamaged && !bDemolishShown) {
        StartLogicFadeIn(pObject, Now(), kBurnedFadeInMs, kHouseStateShowing, 0);
        RunLogicTween(pObject);
      } else {
        ConcealHouseSprite(pObject);
      }
      break;
    case kHouseStateShowing:
      if (bDemolishShown) {
        StartLogicFadeOut(pObject, Now(), kBurnedFadeOutMs, kStateBurnedDemolished,
                          (pObject->m_uDrawFlags & kVisualDrawTransparency) != 0 ? pObject->m_byTransparency : 0);
        RunLogicTween(pObject);
      } else if (!bDamaged) {
        ConcealHouseSprite(pObject);
        State(pObject) = kHouseStateWaiting;
      } else if (IsPlotShowingJob(pPlot, kJobRepair)) {
        pObject->m_uDrawFlags |= kVisualDrawTransparency;
        // Progress 75 gives a transparency of about 127 with these end points.
        pObject->m_byTransparency =
            static_cast<uint8_t>(InterpolateClamped(Progress(pPlot), kBurnedRepairFrom, 0, 100, 255));
      } else {
        ShowHouseSprite(pObject);
      }
      break;
    // Stays hidden until the demolish stops showing, then waits for damage again.
    case kStateBurnedDemolished:
      ConcealHouseSprite(pObject);
      if (!bDemolishShown)
        State(pObject) = kHouseStateWaiting;
      break;
    default:
      State(pObject) = kHouseStateWaiting;
      break;
  }
  return 1;
}

int32_t HouseFlippingLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  // The icon's frame counts the steps reached: progress 60 passes 26 and 51, giving frame 2.
  const bool bFlipping = IsPlotShowingJob(pPlot, kJobFlip);
  int32_t nFrame = 0;
  if (bFlipping)
    for (int32_t nAt : kFlipSteps)
      nFrame += Progress(pPlot) >= nAt ? 1 : 0;
  const int32_t nState = State(pObject);
  // The sound plays only while the icon is showing or fading in, and only when the frame rose past
  // the last one stored.
  if (bFlipping && (nState == kHouseStateShowing || nState == kHouseStateFadingIn)) {
    if (nFrame > Word(pObject, kWordHouseStep))
      PlayHouseFlipUpgradeSound(pPlot == GetCurrentPlot());
  }
  // The stored frame is updated only while flipping, so it keeps its last value between flips.
  if (bFlipping)
    SetWord(pObject, kWordHouseStep, nFrame);
  BadgeLook look;
  look.pszSet = "GAME_HOUSES_ICONS_UPGRADES";
  look.nVariant = 1;
  look.nFrame = nFrame;
  look.x = pPlot->xMap + kUpgradeIconDX;
  look.y = pPlot->yMap + kUpgradeIconDY;
  return RunBadge(pObject, bFlipping, look);
}
