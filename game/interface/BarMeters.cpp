// The bar menus' progress meters: a fill image revealed from its left edge as far as an order or a job has
// come; the award banner that drops in from the top, and the award list it belongs to.
#include "game/interface/BarMeters.h"

#include <cstring>

#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameStats.h"
#include "game/base/GameUtils.h"
#include "game/base/LogicTween.h"
#include "game/base/MapTypes.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/SoundCues.h"
#include "game/world/SpriteLook.h"
#include "game/world/WorldHost.h"

CAwardMgr g_AwardMgr;

namespace {

constexpr int32_t kHouseKind = 1;
// The clip reaches far below the meter; only its right edge matters.
constexpr int32_t kMeterClipBottom = 800;
constexpr int32_t kAwardStartX = 512;
constexpr int32_t kAwardStartY = -100;
// How far below the top of the visible area the banner comes to rest, and where its item sits on it.
constexpr int32_t kAwardDropBelowTop = 174;
constexpr int32_t kAwardItemDy = 12;
constexpr int32_t kAwardBannerFrame = 1;
constexpr const char* kAwardBarImageSet = "GAME_AWARDS_BAR";
constexpr const char* kAwardItemImageSet = "GAME_AWARDS";
constexpr const char* kAwardBarLogicName = "AwardBarLogic";
constexpr const char* kAwardItemLogicName = "AwardItemLogic";

float PercentOf(uint32_t nElapsed, uint32_t nTotal) {
  if (nElapsed >= nTotal)
    return 100.0f;
  if (nElapsed == 0)
    return 0.0f;
  return static_cast<float>(static_cast<double>(nElapsed) * 100.0 / nTotal);
}

bool IsJobRunning(const PlotJob& job) {
  return job.nType != kJobNone;
}

// The sprite's current image made ready so that it has its size.
CImage* ReadyImage(CSprite* pSprite) {
  CImage* pImage = pSprite != nullptr ? pSprite->GetImage() : nullptr;
  if (pImage != nullptr && pImage->m_nWidth <= 0)
    pImage->Load();
  return pImage;
}

// First run: the running state and the fill image (kept when the menu gave the sprite its own set).
void StartMeter(CDynamic* pDynamic, bool bKeepOwnSet, bool bClearOff) {
  CLogic* pLogic = pDynamic->m_pLogic;
  if (pLogic->m_nState != kLogicStateStart)
    return;
  pLogic->m_nState = kBarMeterStateRunning;
  CSprite* pSprite = spritelook::AsSprite(pDynamic);
  if (pSprite != nullptr && !(bKeepOwnSet && pSprite->GetImageSet() != nullptr))
    pSprite->SetImageSetByName(kBarMeterImageSet, kBarMeterFillFrame);
  if (bClearOff)
    pLogic->m_nWorkB[kWordBBarMeterOff] = 0;
}

void ShowUnlessOff(CDynamic* pDynamic) {
  spritelook::Reveal(pDynamic);
  if (IsBarMeterOff(pDynamic))
    spritelook::Conceal(pDynamic);
}

// Reveals the image from its left edge up to the percentage: only the columns up to the clip's right edge
// are drawn.
void ClipMeter(CDynamic* pDynamic, float fPercent, bool bNothingAtZero) {
  CImage* pImage = ReadyImage(spritelook::AsSprite(pDynamic));
  const int32_t nWidth = pImage != nullptr ? pImage->m_nWidth : 0;
  const int32_t nCentreX = pImage != nullptr ? pImage->m_nCentreX : 0;
  const float fReach = InterpolateClampedFloat(0.0f, 100.0f, 0.0f, static_cast<float>(nWidth), fPercent);
  int32_t nRight = pDynamic->m_nX - nCentreX + static_cast<int32_t>(fReach + 0.5f);
  // The edge is inclusive: at 0 % one column would still show.
  if (bNothingAtZero && fPercent == 0.0f)
    --nRight;
  pDynamic->m_rcClip = KivRect{0, 0, nRight, kMeterClipBottom};
}

bool HasLogic(const CDynamic* pDynamic) {
  return pDynamic != nullptr && pDynamic->m_pLogic != nullptr;
}

CSprite* FindSprite(int32_t nId) {
  return g_Wap.IsValid() && g_Wap.m_pDynamicMgr != nullptr ? g_Wap.m_pDynamicMgr->FindSpriteById(nId) : nullptr;
}

}  // namespace

float GetPlotJobPercent(const PlotRecord* pPlot) {
  return pPlot != nullptr ? PercentOf(pPlot->Job.nElapsed, pPlot->Job.nDuration) : 0.0f;
}

float GetSpecialJobPercent(const PlotJob* pJob) {
  return pJob != nullptr ? PercentOf(pJob->nElapsed, pJob->nDuration) : 0.0f;
}

void SetBarMeterTarget(CDynamic* pMeter, void* pTarget) {
  if (!HasLogic(pMeter))
    return;
  static_assert(sizeof(pTarget) <= sizeof(pMeter->m_pLogic->m_nAfterWork), "the target needs room for a pointer");
  std::memcpy(pMeter->m_pLogic->m_nAfterWork, &pTarget, sizeof(pTarget));
  pMeter->m_pLogic->m_nWorkB[kWordBBarMeterOff] = 0;
}

void* GetBarMeterTarget(const CDynamic* pMeter) {
  void* pTarget = nullptr;
  if (HasLogic(pMeter))
    std::memcpy(&pTarget, pMeter->m_pLogic->m_nAfterWork, sizeof(pTarget));
  return pTarget;
}

void SetBarMeterOff(CDynamic* pMeter, bool bOff) {
  if (HasLogic(pMeter))
    pMeter->m_pLogic->m_nWorkB[kWordBBarMeterOff] = bOff ? 1 : 0;
}

bool IsBarMeterOff(const CDynamic* pMeter) {
  return HasLogic(pMeter) && pMeter->m_pLogic->m_nWorkB[kWordBBarMeterOff] != 0;
}

int32_t BarMenuResGetMeterLogic(CDynamic* pDynamic) {
  auto* pOrder = static_cast<TimedOrder*>(GetBarMeterTarget(pDynamic));
  if (pOrder == nullptr)
    return 0;
  StartMeter(pDynamic, true, false);
  const bool bRent = pOrder == &g_Player.m_Orders[kOrderRent];
  if (!pOrder->bActive) {
    // No rent is on its way (the tutorial's lesson holds the cycle after its first rent): the meter empties
    // rather than stand full over a rent that does not come.
    if (bRent)
      ClipMeter(pDynamic, 0.0f, true);
    return 1;
  }
  spritelook::Reveal(pDynamic);
  // The rent cycle only means something once the player has a house to collect from.
  if (bRent && CountOwnedPlotsOfKind(kHouseKind) <= 0)
    spritelook::Conceal(pDynamic);
  ClipMeter(pDynamic, ComputePercent(pOrder), false);
  return 1;
}

int32_t BarMenuJobMeterLogic(CDynamic* pDynamic) {
  auto* pPlot = static_cast<PlotRecord*>(GetBarMeterTarget(pDynamic));
  if (pPlot == nullptr)
    return 0;
  StartMeter(pDynamic, false, true);
  if (!IsJobRunning(pPlot->Job))
    return 1;
  ShowUnlessOff(pDynamic);
  ClipMeter(pDynamic, GetPlotJobPercent(pPlot), true);
  return 1;
}

int32_t BarMenuSpecialJobMeterLogic(CDynamic* pDynamic) {
  auto* pJob = static_cast<PlotJob*>(GetBarMeterTarget(pDynamic));
  if (pJob == nullptr)
    return 0;
  StartMeter(pDynamic, true, true);
  if (!IsJobRunning(*pJob))
    return 1;
  ShowUnlessOff(pDynamic);
  ClipMeter(pDynamic, GetSpecialJobPercent(pJob), false);
  return 1;
}

int32_t BarMenuBankJobMeterLogic(CDynamic* pDynamic) {
  auto* pPlot = static_cast<PlotRecord*>(GetBarMeterTarget(pDynamic));
  if (pPlot == nullptr)
    return 0;
  StartMeter(pDynamic, false, false);
  if (!IsJobRunning(pPlot->Job)) {
    spritelook::Conceal(pDynamic);
    return 1;
  }
  ShowUnlessOff(pDynamic);
  ClipMeter(pDynamic, GetPlotJobPercent(pPlot), false);
  return 1;
}

CDynamic* ShowAwardBanner(int32_t nAward) {
  if (!g_Wap.IsValid() || g_Wap.m_pDynamicMgr == nullptr)
    return nullptr;
  CSprite* pBanner = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(kAwardBarLogicName, kAwardBarSpriteId, kAwardStartX,
                                                                    kAwardStartY, kAwardBarZ, 0);
  if (!HasLogic(pBanner))
    return nullptr;
  pBanner->m_pLogic->m_nWorkB[kWordBAwardNumber] = nAward;
  return pBanner;
}

int32_t AwardBarLogic(CDynamic* pDynamic) {
  if (!HasLogic(pDynamic))
    return 0;
  if (RunLogicTween(pDynamic))
    return 1;
  CLogic* pLogic = pDynamic->m_pLogic;
  int32_t* pWords = pLogic->m_nWorkB;
  switch (pLogic->m_nState) {
    case kLogicStateStart: {
      pDynamic->m_nX = kAwardStartX;
      pDynamic->m_nY = kAwardStartY;
      if (CSprite* pSprite = spritelook::AsSprite(pDynamic))
        pSprite->SetImageSetByName(kAwardBarImageSet, kAwardBannerFrame);
      CSprite* pItem = g_Wap.IsValid() && g_Wap.m_pDynamicMgr != nullptr
                           ? g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(kAwardItemLogicName, kAwardItemSpriteId, 0,
                                                                            0, kAwardItemZ, 0)
                           : nullptr;
      if (!HasLogic(pItem))
        return 0;
      pItem->m_pLogic->m_nWorkB[kWordBAwardNumber] = pWords[kWordBAwardNumber];
      pWords[kWordBAwardDrop] = g_GameViewRect.nTop + kAwardDropBelowTop;
      StartLogicMove(pDynamic, g_GameTime, kAwardMoveMs, pDynamic->m_nX, pDynamic->m_nY, pDynamic->m_nX,
                     pDynamic->m_nY + pWords[kWordBAwardDrop], kAwardStateDropped);
      PlayAwardReceiveSound();
      return 1;
    }
    case kAwardStateDropped:
      pWords[kWordBAwardEnd] = static_cast<int32_t>(g_GameTime + kAwardShowMs);
      pLogic->m_nState = kAwardStateShown;
      return 1;
    case kAwardStateShown: {
      // Signed difference: the game clock may wrap during a very long run.
      const bool bTimeUp = static_cast<int32_t>(g_GameTime - static_cast<uint32_t>(pWords[kWordBAwardEnd])) >= 0;
      const bool bClicked = WorldHost().IsPlayLeftDownThisFrame() &&
                            IsPointOnSpriteImage(spritelook::AsSprite(pDynamic), g_MouseX, g_MouseY);
      if (bTimeUp || bClicked) {
        StartLogicMove(pDynamic, g_GameTime, kAwardMoveMs, pDynamic->m_nX, pDynamic->m_nY, pDynamic->m_nX,
                       pDynamic->m_nY - pWords[kWordBAwardDrop], kAwardStateGone);
        PlayAwardLeaveSound();
      }
      return 1;
    }
    case kAwardStateGone:
      spritelook::Remove(pDynamic);
      return 1;
    default:
      return 1;
  }
}

int32_t AwardItemLogic(CDynamic* pDynamic) {
  if (!HasLogic(pDynamic))
    return 0;
  CSprite* pBanner = FindSprite(kAwardBarSpriteId);
  if (pBanner == nullptr || pBanner->HasWapFlags(kDynFlagDelete)) {
    spritelook::Remove(pDynamic);
    return 1;
  }
  CLogic* pLogic = pDynamic->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    if (CSprite* pSprite = spritelook::AsSprite(pDynamic))
      pSprite->SetImageSetByName(kAwardItemImageSet, pLogic->m_nWorkB[kWordBAwardNumber]);
    pLogic->m_nState = kBarMeterStateRunning;
  }
  pDynamic->m_nX = pBanner->m_nX;
  pDynamic->m_nY = pBanner->m_nY + kAwardItemDy;
  return 1;
}

CAwardMgr::CAwardMgr() {
  // The award statistics are constant-initialised, so zeroing them here at start-up is safe in any order.
  ClearStats(&g_AwardStats);
}

void ClearPendingAwards() {
  const int32_t nCount =
      g_AwardMgr.m_nCount < 0 ? 0 : (g_AwardMgr.m_nCount > kMaxAwards ? kMaxAwards : g_AwardMgr.m_nCount);
  for (int32_t i = 0; i < nCount; ++i)
    delete g_AwardMgr.m_pAwards[i];
  ResetAwardCounters();
}

void ResetAwardCounters() {
  for (CAward*& pAward : g_AwardMgr.m_pAwards)
    pAward = nullptr;
  g_AwardMgr.m_nCount = 0;
  for (int32_t& nValue : g_AwardMgr.m_nValues)
    nValue = 0;
  ClearStats(&g_AwardStats);
}
