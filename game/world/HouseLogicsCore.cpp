// The house logics of the plot state, the job meter and the job pictures, and their shared helpers.
#include "game/world/HouseLogics.h"

#include "Src/runtime/Dynamic.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/Logic.h"
#include "game/management/GameFrame.h"

namespace {

constexpr int32_t kAlphaOpaque = 0;
constexpr int32_t kAlphaInvisible = 255;

}  // namespace

void ShowHouseSprite(CDynamic* pObject) {
  if (pObject == nullptr)
    return;
  pObject->m_uDrawFlags &= ~(kVisualDrawHidden | kVisualDrawTransparency);
  pObject->m_byTransparency = kAlphaOpaque;
}

void ConcealHouseSprite(CDynamic* pObject) {
  if (pObject != nullptr)
    pObject->m_uDrawFlags |= kVisualDrawHidden;
}

bool IsHouseSpriteConcealed(const CDynamic* pObject) {
  return pObject == nullptr || (pObject->m_uDrawFlags & kVisualDrawHidden) != 0;
}

void StartHouseFadeIn(CDynamic* pObject, uint32_t uMs) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return;
  pObject->m_pLogic->m_nWorkA[kWordHouseFadeMs] = static_cast<int32_t>(uMs);
  pObject->m_pLogic->m_nState = kHouseStateFadeInStart;
}

void StartHouseFadeOut(CDynamic* pObject, uint32_t uMs, int32_t nWaitState) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return;
  pObject->m_pLogic->m_nWorkA[kWordHouseFadeMs] = static_cast<int32_t>(uMs);
  pObject->m_pLogic->m_nWorkA[kWordHouseFadeWait] = nWaitState;
  pObject->m_pLogic->m_nState = kHouseStateFadeOutStart;
}

bool RunHouseFade(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return false;
  CLogic* pLogic = pObject->m_pLogic;
  LogicTweenWords w(*pLogic);
  const uint32_t uNow = g_GameTime;
  switch (pLogic->m_nState) {
    case kHouseStateFadeInStart:
    case kHouseStateFadeOutStart: {
      const bool bIn = pLogic->m_nState == kHouseStateFadeInStart;
      w.m_nTweenStart = uNow;
      w.m_nTweenEnd = uNow + static_cast<uint32_t>(pLogic->m_nWorkA[kWordHouseFadeMs]);
      pObject->m_uDrawFlags &= ~kVisualDrawHidden;
      pObject->m_uDrawFlags |= kVisualDrawTransparency;
      pObject->m_byTransparency = bIn ? kAlphaInvisible : kAlphaOpaque;
      pLogic->m_nState = bIn ? kHouseStateFadingIn : kHouseStateFadingOut;
      [[fallthrough]];
    }
    case kHouseStateFadingIn:
    case kHouseStateFadingOut: {
      const bool bIn = pLogic->m_nState == kHouseStateFadingIn;
      const uint32_t uStart = w.m_nTweenStart;
      const uint32_t uEnd = w.m_nTweenEnd;
      if (uNow < uEnd) {
        // Elapsed time, not absolute, so a fade keeps its length across the clock's wrap.
        const int32_t nAlpha =
            InterpolateClamped(static_cast<int32_t>(uNow - uStart), 0, bIn ? kAlphaInvisible : kAlphaOpaque,
                               static_cast<int32_t>(uEnd - uStart), bIn ? kAlphaOpaque : kAlphaInvisible);
        pObject->m_byTransparency = static_cast<uint8_t>(nAlpha);
        pObject->m_uDrawFlags |= kVisualDrawTransparency;
        return true;
      }
      if (bIn) {
        ShowHouseSprite(pObject);
        pLogic->m_nState = kHouseStateShowing;
      } else {
        ConcealHouseSprite(pObject);
        pObject->m_uDrawFlags &= ~kVisualDrawTransparency;
        pObject->m_byTransparency = kAlphaOpaque;
        pLogic->m_nState = pLogic->m_nWorkA[kWordHouseFadeWait];
      }
      return true;
    }
    default:
      return false;
  }
}

bool IsHouseBadgeShowing(const PlotRecord* pPlot, HouseBadge badge) {
  if (pPlot == nullptr)
    return false;
  switch (badge) {
    case kBadgeAppeal:
      return pPlot->House.nAppeal != 0;
    case kBadgeInspected:
      return pPlot->House.bInspected;
    case kBadgeStaged:
      return pPlot->House.bStaged;
    case kBadgeAppraised:
      return pPlot->House.bAppraised;
  }
  return false;
}

int32_t GetHouseBadgeY(const PlotRecord* pPlot, uint32_t uBelowMask) {
  if (pPlot == nullptr)
    return 0;
  int32_t nBelow = 0;
  for (HouseBadge badge : {kBadgeAppeal, kBadgeInspected, kBadgeStaged, kBadgeAppraised})
    if ((uBelowMask & badge) != 0 && IsHouseBadgeShowing(pPlot, badge))
      ++nBelow;
  const int32_t nBase = pPlot->Prime > 0 || pPlot->Zoned > 0 ? kBadgeBasePrime : kBadgeBase;
  return pPlot->yMap + nBase - kBadgeStep * nBelow;
}

bool SetHouseSpriteImage(PlotRecord*, CDynamic*, int32_t) {
  return false;
}

int32_t GetJobMeterOffset(const PlotRecord*) {
  return 32;
}

bool SetPlotStateIcon(const PlotRecord*, CDynamic*) {
  return false;
}

bool PlayPlotStateAppearSound(int32_t) {
  return false;
}

CImageSet* GetPriceDigitImages(int32_t) {
  return nullptr;
}

void LaunchEarningsSparkles() {}

int32_t HouseBaseLogic(CDynamic*) {
  return 1;
}

int32_t HouseJobLogic(CDynamic*) {
  return 1;
}

int32_t HouseJobBarLogic(CDynamic*) {
  return 1;
}

int32_t HouseJobIconLogic(CDynamic*) {
  return 1;
}

int32_t HouseStateLogic(CDynamic*) {
  return 1;
}

int32_t HouseUpgradeLogic(CDynamic*) {
  return 1;
}

int32_t HouseWorkersLogic(CDynamic*) {
  return 1;
}

int32_t HouseConstructLogic(CDynamic*) {
  return 1;
}

int32_t HouseDemolishLogic(CDynamic*) {
  return 1;
}

int32_t HouseDemolishExploLogic(CDynamic*) {
  return 1;
}

int32_t HousePriceLogic(CDynamic*) {
  return 1;
}

int32_t HousePrimeLogic(CDynamic*) {
  return 1;
}

int32_t HouseInspectedLogic(CDynamic*) {
  return 1;
}

int32_t HousePermitLogic(CDynamic*) {
  return 1;
}

int32_t HouseDonateLogic(CDynamic*) {
  return 1;
}

int32_t HouseAddValueToEarningsLogic(CDynamic*) {
  return 1;
}

int32_t HouseRestoreLogic(CDynamic*) {
  return 1;
}

int32_t HouseReforestLogic(CDynamic*) {
  return 1;
}

int32_t HouseHarvestLogic(CDynamic*) {
  return 1;
}
