// The workers' trucks and the start of a job on their arrival.
#include "game/world/HardhatDrive.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "Src/core/KivFuncPointList.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/LogicTween.h"
#include "game/world/FriendMgr.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotJobs.h"
#include "game/world/SoundCues.h"

namespace {

constexpr const char* kDriveLogicName = "PlotHardhatDriveLogic";
constexpr const char* kDriveImageSet = "GAME_HOUSES_ICONS_DRIVE";
constexpr const char* kAvatarImageSet = "GAME_FRIENDS_AVATARS";
constexpr int32_t kDriveFrame = 1;
constexpr int32_t kFastDriveFrame = 2;

// Logic states of a truck.
constexpr int32_t kStateSetUp = 12057;
constexpr int32_t kStateDriving = 12058;

// Words of the truck's logic data.
constexpr int kWordPlot = 0;
constexpr int kWordSerial = 1;  // the job the truck carries workers to
constexpr int kWordFirst = 2;
constexpr int kWordTrailTimer = 3;
constexpr int kWordAvatar = 4;  // the truck shows a friend's avatar, which leaves no trail

// Trucks leave one after another: the first after 250 ms, then one per spacing.
constexpr uint32_t kFirstTruckDelayMs = 250;
constexpr int32_t kSingleTruckSpacingMs = 400;
constexpr int32_t kManyTrucksSpacingMs = 200;
constexpr int32_t kManyTrucks = 10;
// A plain truck leaves a fading copy of itself every 20 ms, the first after 100 ms.
constexpr uint32_t kFirstTrailMs = 100;
constexpr uint32_t kTrailEveryMs = 20;
constexpr uint32_t kTrailLifeMs = 125;
constexpr int32_t kTrailFadeState = 15;
// Where a truck waits until it has a road.
constexpr int32_t kParkedX = -200;
constexpr int32_t kParkedY = -200;

// Pixels per millisecond; a fast job's trucks speed up over their first segments.
constexpr double kDriveSpeed = 0.35;
constexpr double kFastDriveSpeed = 0.4;
constexpr int32_t kFastSpeedUpSegments = 5;
constexpr float kSpeedUpShortPath = 0.05f;
constexpr float kSpeedUpLongPath = 0.01f;
constexpr float kLongPathPoints = 16.0f;
// The road starts at the first point whose successor is on the work screen, with this margin.
constexpr int32_t kVisibleScreenWidth = 1024;
constexpr int32_t kScreenMargin = 10;

bool IsEmergencyJob(int32_t nType) {
  return nType == kJobFireEmergency || nType == kJobPoliceEmergency || nType == kJobMedicEmergency;
}

CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// The trucks' roads by sprite serial; a truck's road goes with it.
std::unordered_map<uint32_t, std::unique_ptr<CKivFuncPointList>>& Curves() {
  static std::unordered_map<uint32_t, std::unique_ptr<CKivFuncPointList>> curves;
  return curves;
}

CSprite* CreateTruck(PlotRecord* pPlot, uint32_t nDelayMs, bool bFirst) {
  CDynamicMgr* pSprites = SceneSprites();
  if (pSprites == nullptr)
    return nullptr;
  CSprite* pSprite = pSprites->CreateSpriteWithLogicName(kDriveLogicName, kHardhatDriveKind, kParkedX, kParkedY,
                                                         kHardhatDriveDepth, 0);
  if (pSprite == nullptr || pSprite->m_pLogic == nullptr)
    return nullptr;
  CLogic* pLogic = pSprite->m_pLogic;
  pLogic->m_nWorkA[kWordPlot] = pPlot->nPlot;
  pLogic->m_nWorkA[kWordSerial] = pPlot->Job.nSerial;
  pLogic->m_nWorkA[kWordFirst] = bFirst ? 1 : 0;
  pLogic->m_uDelay = nDelayMs;
  return pSprite;
}

// The truck's plot while it still runs the job the truck was sent for.
PlotRecord* TruckPlot(const CDynamic* pObject) {
  const CLogic* pLogic = pObject->m_pLogic;
  PlotRecord* pPlot = GetPlot(pLogic->m_nWorkA[kWordPlot]);
  if (pPlot == nullptr || pPlot->nPlot < 0 || pPlot->Job.nType == kJobNone ||
      pPlot->Job.nSerial != pLogic->m_nWorkA[kWordSerial])
    return nullptr;
  return pPlot;
}

void DeleteTruck(CDynamic* pObject) {
  pObject->AddWapFlags(kDynFlagDelete);
}

// A friend who is free rides along: the truck shows the friend's avatar in a border of its own.
void TakeAlongFriend(CSprite* pTruck, const PlotRecord* pPlot) {
  CFriend* pFriend = g_FriendMgr.GetRandomAvailableFriend();
  if (pFriend == nullptr)
    return;
  pFriend->m_nJobSerial = pPlot->Job.nSerial;
  if (CImageSet* pAvatars = g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->FindImageSet(kAvatarImageSet) : nullptr)
    pTruck->SetImageSet(pAvatars, pFriend->m_nAvatarIndex);
  pTruck->m_pLogic->m_nWorkA[kWordAvatar] = 1;
  CreateHardhatDriveBorder(pTruck);
}

void LeaveTrail(CSprite* pTruck) {
  CDynamicMgr* pSprites = SceneSprites();
  if (pSprites == nullptr)
    return;
  CSprite* pTrail = pSprites->CreateSpriteWithLogicName("AlphaTrailLogic", kHardhatDriveKind, pTruck->m_nX,
                                                        pTruck->m_nY, pTruck->m_nZ, 0);
  if (pTrail == nullptr || pTrail->m_pLogic == nullptr)
    return;
  pTrail->m_uDrawFlags |= kVisualDrawHidden;
  if (pTruck->GetImageSet() != nullptr)
    pTrail->SetImageSet(pTruck->GetImageSet(), pTruck->GetFrame());
  LogicTweenWords w(*pTrail->m_pLogic);
  w.m_nTweenStart = g_GameTime;
  w.m_nTweenEnd = g_GameTime + kTrailLifeMs;
  // Straight into the fade: the copy starts as the truck looks and thins out at once.
  pTrail->m_pLogic->m_nState = kTrailFadeState;
}

// The workers are on the plot.
void Arrive(CDynamic* pObject, PlotRecord* pPlot) {
  PlotJob& job = pPlot->Job;
  if (job.nDisplaySprite >= 1)
    ++job.nArrivalsShown;
  else
    ++job.nArrivals;
  PlayWorkerArriveSound();
  if (pObject->m_pLogic->m_nWorkA[kWordFirst] != 0) {
    JobStarted(pPlot);
    StartHouseSplash(pPlot);
  }
  DeleteTruck(pObject);
}

}  // namespace

void StartHardhatDrive(PlotRecord* pPlot) {
  if (pPlot == nullptr || pPlot->Job.nType == kJobNone)
    return;
  const int32_t nType = pPlot->Job.nType;
  // No job can hold more workers than the player can have, whatever a saved game says.
  const int32_t nTrucks = IsEmergencyJob(nType) ? 1 : std::clamp(pPlot->Job.nWorkers, 0, kMaxWorkers);
  int32_t nSpacing = kManyTrucksSpacingMs;
  if (nTrucks <= 1)
    nSpacing = kSingleTruckSpacingMs;
  else if (nTrucks < kManyTrucks)
    nSpacing = (200 - 200 * nTrucks) / 9 + 400;
  bool bFirstSent = false;
  for (int32_t i = 0; i < nTrucks; ++i) {
    const uint32_t nDelay = kFirstTruckDelayMs + static_cast<uint32_t>(i * nSpacing);
    if (CreateTruck(pPlot, nDelay, i == 0) == nullptr)
      break;
    bFirstSent = true;
  }
  // Without a first truck nobody would ever start the job, which holds its workers and materials.
  if (!bFirstSent) {
    JobStarted(pPlot);
    return;
  }
  switch (nType) {
    case kJobFireEmergency:
      PlayFireDriveStartSound();
      break;
    case kJobPoliceEmergency:
      PlayPoliceDriveStartSound();
      break;
    case kJobMedicEmergency:
      PlayMedicDriveStartSound();
      break;
    default:
      PlayJobDriveStartSound();
      break;
  }
}

bool StartPlotHardhatDrive(PlotRecord* pPlot) {
  return pPlot != nullptr && pPlot->Job.nType != kJobNone && CreateTruck(pPlot, 0, true) != nullptr;
}

void RestartPlotJobDrive(PlotRecord* pPlot) {
  if (pPlot == nullptr || pPlot->Job.nType == kJobNone || pPlot->Job.bStarted || IsPlotJobBackground(pPlot))
    return;
  pPlot->Job.nArrivals = 0;
  pPlot->Job.nArrivalsShown = 0;
  StartHardhatDrive(pPlot);
}

void RestartJobDrivesAfterLoad() {
  KillSpritesOfKind(kHardhatDriveKind, true);
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
    RestartPlotJobDrive(&g_MapMgr.m_Plots[i]);
}

int32_t PlotHardhatDriveLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  const uint32_t uSerial = pObject->GetSerial();
  if (pLogic->m_nState == kLogicStateDeleting) {
    Curves().erase(uSerial);
    return 0;
  }
  PlotRecord* pPlot = TruckPlot(pObject);
  if (pPlot == nullptr) {
    DeleteTruck(pObject);
    return 0;
  }
  CSprite* pTruck = pObject->GetType() == kWapTypeSprite ? static_cast<CSprite*>(pObject) : nullptr;
  if (pLogic->m_nState == kLogicStateStart) {
    pObject->AddWapFlags(kDynFlagDeathCall);
    pObject->m_nX = kParkedX;
    pObject->m_nY = kParkedY;
    pLogic->m_nWorkA[kWordTrailTimer] = 0;
    pLogic->m_nWorkA[kWordAvatar] = 0;
    pLogic->m_nState = kStateSetUp;
  }
  if (pLogic->m_nState == kStateSetUp) {
    if (pTruck != nullptr) {
      pTruck->SetImageSetByName(kDriveImageSet, pPlot->Job.bFast ? kFastDriveFrame : kDriveFrame);
      TakeAlongFriend(pTruck, pPlot);
    }
    pLogic->m_nWorkA[kWordTrailTimer] = static_cast<int32_t>(kFirstTrailMs);
    std::unique_ptr<CKivFuncPointList> pCurve(MakePlotPathCurve(pPlot));
    // A plot without a road gets its workers at once: the set-up (friend, border) happens once, never again.
    if (pCurve == nullptr) {
      Arrive(pObject, pPlot);
      return 0;
    }
    Curves()[uSerial] = std::move(pCurve);
    pLogic->m_nState = kStateDriving;
    return 0;
  }
  if (pLogic->m_nState == kStateDriving) {
    auto it = Curves().find(uSerial);
    if (it == Curves().end()) {
      Arrive(pObject, pPlot);
      return 0;
    }
    double x = 0.0;
    double y = 0.0;
    if (it->second->EvalDouble(static_cast<double>(g_GameTime), &x, &y)) {
      pObject->m_nX = static_cast<int32_t>(x);
      pObject->m_nY = static_cast<int32_t>(y);
    }
    if (it->second->IsEnded()) {
      Arrive(pObject, pPlot);
      return 0;
    }
    if (pTruck != nullptr && pLogic->m_nWorkA[kWordAvatar] == 0) {
      uint32_t uTimer = static_cast<uint32_t>(pLogic->m_nWorkA[kWordTrailTimer]);
      if (CountDownTimer(&uTimer, kTrailEveryMs))
        LeaveTrail(pTruck);
      pLogic->m_nWorkA[kWordTrailTimer] = static_cast<int32_t>(uTimer);
    }
  }
  return 0;
}

CKivFuncPointList* MakePlotPathCurve(const PlotRecord* pPlot) {
  if (pPlot == nullptr)
    return nullptr;
  const int32_t nPoints = std::clamp(pPlot->nPathPoints, 0, kMaxPathPoints);
  if (nPoints <= 0)
    return nullptr;
  int32_t nFirst = nPoints - 1;
  for (int32_t i = 0; i + 1 < nPoints; ++i) {
    const int32_t xNext = pPlot->Path[i + 1].x;
    if (xNext >= kScreenMargin && xNext <= kVisibleScreenWidth - kScreenMargin) {
      nFirst = i;
      break;
    }
  }
  auto pCurve = std::make_unique<CKivFuncPointList>();
  if (!pCurve->Init(static_cast<double>(g_GameTime), 0.0, false) ||
      !pCurve->AddPoint(0.0, pPlot->Path[nFirst].x, pPlot->Path[nFirst].y))
    return nullptr;
  const bool bFast = pPlot->Job.bFast;
  double dSpeed = bFast ? kFastDriveSpeed : kDriveSpeed;
  const double dSpeedUp =
      InterpolateClampedFloat(1.0f, kLongPathPoints, kSpeedUpShortPath, kSpeedUpLongPath, static_cast<float>(nPoints));
  int32_t nSegment = 0;
  for (int32_t i = nFirst + 1; i < nPoints; ++i) {
    // A point on top of the one before adds no road.
    if (!pCurve->AddPointAtSpeed(dSpeed, pPlot->Path[i].x, pPlot->Path[i].y))
      continue;
    if (bFast && nSegment < kFastSpeedUpSegments)
      dSpeed += dSpeedUp;
    ++nSegment;
  }
  return pCurve.release();
}

bool JobStarted(PlotRecord* pPlot) {
  if (pPlot == nullptr || pPlot->Job.nType == kJobNone)
    return false;
  if (pPlot->Job.bStarted)
    return true;
  pPlot->Job.bStarted = true;
  PlayNamedSound("GAME_HOUSE_JOBSTART");
  PlayJobSound(pPlot, 100);
  const int32_t nType = pPlot->Job.nType;
  if (nType == kJobConstruct || nType == kJobReforest || nType == kJobHarvest)
    RefreshPlotImage(pPlot);
  return true;
}
