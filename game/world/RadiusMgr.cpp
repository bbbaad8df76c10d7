// The radius zone around a structure with an appeal, the circle that shows it, and the two alert banners.
#include "game/world/RadiusMgr.h"

#include <algorithm>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivLog.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/DisplayGroup.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/HouseData.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/LogicTween.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/SoundCues.h"
#include "game/world/WorldHost.h"

CRadiusMgr g_RadiusMgr;

namespace {

constexpr const char* kCircleLogic = "RadiusCircleLogic";
constexpr const char* kCircleImages = "GAME_RADIUS_CIRCLE";
constexpr int32_t kCircleDepth = 15;
// The circle waits off the map here until its active state moves it under the centre.
constexpr int32_t kCircleParkedX = -100;
constexpr int32_t kCircleParkedY = -100;
// The circle lies under the structure's foot; a bare lot's centre is lower.
constexpr int32_t kCircleDY = 32;
constexpr int32_t kCircleBareLotDY = 43;
constexpr uint32_t kCirclePulseMs = 500;
constexpr int32_t kCircleFaintAlpha = 100;
// The circle shows only while the play sub-state has this value.
constexpr int32_t kPlayingSubState = 2;

constexpr int32_t kStateSetUp = 0;
constexpr int32_t kStateIdle = 5;  // the circle: concealed; an alert: shown, about to wait
constexpr int32_t kStateActive = 15;
// The alerts' eased move home ends in this state, where they delete themselves.
constexpr int32_t kStateRemove = 12063;

// The circle's words after the tween's: the pulse phase (1 and 3 start a window, 2 and 4 run it).
constexpr int kWordCirclePhase = kWordTweenCount;

// The alerts' words after the tween's: the home the banner returns to, and the jump-start's numbers.
constexpr int kWordAlertHomeX = kWordTweenCount;
constexpr int kWordAlertHomeY = kWordTweenCount + 1;
constexpr int kWordAlertNumber0 = kWordTweenCount + 2;
// From kWordAlertNumber0 on, the alert keeps one sprite serial per number, 0 for none.
constexpr int32_t kAlertNumbers = 3;

constexpr const char* kAlertImages = "GAME_ALERTS";
constexpr int32_t kAlertWorldGoalFrame = 1;
constexpr int32_t kAlertJumpstartFrame = 2;
constexpr int32_t kAlertX = 512;
constexpr int32_t kJumpstartHomeY = 968;
constexpr int32_t kJumpstartShownY = 384;
constexpr int32_t kWorldGoalHomeY = -300;
constexpr int32_t kWorldGoalShownY = 284;
constexpr uint32_t kAlertMoveMs = 700;
// The world-goal banner starts its drop this long after setup.
constexpr uint32_t kWorldGoalStartMs = 300;
constexpr uint32_t kJumpstartWaitMs = 1000;
constexpr uint32_t kWorldGoalWaitMs = 500;
constexpr int32_t kEaseBackOut = 26;
constexpr int32_t kEaseBackIn = 25;
// These commands are posted as a banner leaves and arrive after 500 or 600 ms.
constexpr int32_t kJumpstartCommand = 43316;
constexpr int32_t kWorldGoalCommand = 43317;
constexpr uint32_t kJumpstartCommandMs = 500;
constexpr uint32_t kWorldGoalCommandMs = 600;

struct AlertNumber {
  int32_t nKind;
  int32_t dx;
  int32_t dy;
  int32_t nPrefixFrame;  // -1: the digit set's own
};
// Each number's offset is relative to the banner's position.
constexpr AlertNumber kJumpstartNumbers[kAlertNumbers] = {
    {7702, -193, 62, 17},  // money
    {7703, 12, 62, -1},    // workers
    {7704, 172, 62, 14},   // materials
};
constexpr const char* kAlertDigits = "GAME_TOPBAR_NUMBERS";
constexpr int32_t kAlertNumberDepth = 2501;
constexpr int32_t kAlertNumberWidth = 7;
constexpr uint32_t kAlertNumberFlags = 0xA0;  // thousands separators and a prefix symbol

// A block of n zone entries: the fixed fields, then n plot numbers.
constexpr size_t kRadiusBlockFixedBytes = 20;

// Null without a valid scene, and each caller then makes no sprite.
CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// The index of a plot record in the map's array; -1 for none.
int32_t PlotNumber(const PlotRecord* pPlot) {
  // A pointer outside g_Plots counts as no plot, so Save writes it as −1.
  if (pPlot == nullptr || pPlot < &g_Plots[0] || pPlot >= &g_Plots[kMaxPlots])
    return -1;
  return static_cast<int32_t>(pPlot - &g_Plots[0]);
}

// Houses, shops and any other kind have no zone; the four kinds listed need an appeal other than
// 0.
bool HasZone(const PlotRecord* pPlot) {
  switch (GetHouseKind(&pPlot->House)) {
    case kHouseKindBuilding:
    case kHouseKindPark:
    case kHouseKindPower:
    case kHouseKindService:
      return pPlot->House.nAppeal != 0;
    default:
      return false;
  }
}

// The new circle starts parked, and its logic conceals it on its first step.
bool CreateCircle() {
  CDynamicMgr* pSprites = SceneSprites();
  return pSprites != nullptr && pSprites->CreateSpriteWithLogicName(kCircleLogic, kRadiusCircleKind, kCircleParkedX,
                                                                    kCircleParkedY, kCircleDepth, 0) != nullptr;
}

void Conceal(CDynamic* pObject) {
  pObject->m_uDrawFlags |= kVisualDrawHidden;
}

void Reveal(CDynamic* pObject) {
  pObject->m_uDrawFlags &= ~kVisualDrawHidden;
}

// Null for a dynamic that is not a sprite, so the image and frame calls are skipped for it.
CSprite* AsSprite(CDynamic* pObject) {
  return pObject->GetType() == kWapTypeSprite ? static_cast<CSprite*>(pObject) : nullptr;
}

// Every jump-start alert moves its numbers through this one group.
CDisplayGroup& JumpstartGroup() {
  // One group is shared, so it holds the numbers of one jump-start banner at a time.
  static CDisplayGroup group;
  return group;
}

// Each stored serial is killed and zeroed, so a second call kills nothing and only empties the
// group again.
void KillAlertNumbers(CLogic* pLogic) {
  for (int32_t i = 0; i < kAlertNumbers; ++i) {
    int32_t& nSerial = pLogic->m_nWorkA[kWordAlertNumber0 + i];
    if (nSerial != 0)
      KillSprite(static_cast<uint32_t>(nSerial));
    nSerial = 0;
  }
  JumpstartGroup().Empty();
}

void SetUpAlert(CDynamic* pObject, int32_t y, int32_t nFrame) {
  CLogic* pLogic = pObject->m_pLogic;
  pObject->m_nX = kAlertX;
  pObject->m_nY = y;
  // The start position is kept as the home that SendAlertHome sends the banner back to.
  pLogic->m_nWorkA[kWordAlertHomeX] = kAlertX;
  pLogic->m_nWorkA[kWordAlertHomeY] = y;
  if (CSprite* pSprite = AsSprite(pObject))
    pSprite->SetImageSetByName(kAlertImages, nFrame);
}

// Back home, then gone; the play state acts on the command once the banner has left.
void SendAlertHome(CDynamic* pObject, int32_t nCommand, uint32_t uCommandMs) {
  const CLogic* pLogic = pObject->m_pLogic;
  // The move ends in kStateRemove, where the banner deletes itself; the command is posted at once,
  // with its own delay.
  StartLogicEasedMove(pObject, g_GameTime, kAlertMoveMs, kEaseBackIn, pObject->m_nX, pObject->m_nY,
                      pLogic->m_nWorkA[kWordAlertHomeX], pLogic->m_nWorkA[kWordAlertHomeY], kStateRemove);
  PlayAlertOutroSound();
  WorldHost().AddTimedCommand(kTimedPostCommand, nCommand, 0, 0, uCommandMs);
}

}  // namespace

// --- The zone ---

bool CRadiusMgr::Init() {
  // Old circles go first, so a successful Init leaves exactly one.
  KillSpritesOfKind(kRadiusCircleKind, false);
  Clear();
  return CreateCircle();
}

void CRadiusMgr::Update() {
  // A zone kept from a selection stays while that plot is still selected and still has an appeal;
  // otherwise the zone is rebuilt from the selection, or left empty.
  if (m_pCentre != nullptr) {
    // A preview stays until its menu clears it.
    if (m_nMode != kRadiusModeSelected)
      return;
    // The kind is not checked again here, only the appeal, and the zone is not recomputed.
    if (m_pCentre == GetSelectedPlot() && m_pCentre->House.nAppeal != 0)
      return;
  }
  Clear();
  PlotRecord* pSelected = GetSelectedPlot();
  if (pSelected != nullptr && HasZone(pSelected))
    SetCentre(pSelected, kRadiusModeSelected, 0);
}

void CRadiusMgr::Clear() {
  m_nMode = kRadiusModeNone;
  m_pCentre = nullptr;
  std::fill(std::begin(m_pPlots), std::end(m_pPlots), nullptr);
  m_nPlots = 0;
  m_nModel = 0;
}

void CRadiusMgr::SetCentre(PlotRecord* pCentre, int32_t nMode, int32_t nModel) {
  // Clearing first means a null centre leaves the manager empty.
  Clear();
  if (pCentre == nullptr)
    return;
  m_pCentre = pCentre;
  m_nMode = nMode;
  m_nModel = nModel;
  PlotRecord* neighbours[kMaxPlots] = {};
  // Neighbours beyond the first 24 are dropped.
  const int32_t nFound = std::min(FindNeighbourPlots(pCentre, neighbours), kRadiusMaxPlots);
  std::copy(neighbours, neighbours + nFound, m_pPlots);
  m_nPlots = nFound;
}

uint8_t* CRadiusMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  // For example three entries need 20 + 3 × 4 = 32 bytes; with less room nothing is written.
  const int32_t nPlots = std::clamp(m_nPlots, 0, kRadiusMaxPlots);
  const size_t nBytes = kRadiusBlockFixedBytes + 4 * static_cast<size_t>(nPlots);
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < nBytes)
    return nullptr;
  const int32_t nCentre = PlotNumber(m_pCentre);
  p = Kiv_PutI32(p, m_nMode);
  p = Kiv_PutI32(p, m_nModel);
  // With no centre, the flag and the number are both written as 0.
  p = Kiv_PutI32(p, nCentre >= 0 ? 1 : 0);
  p = Kiv_PutI32(p, std::max(nCentre, 0));
  p = Kiv_PutI32(p, nPlots);
  for (int32_t i = 0; i < nPlots; ++i)
    p = Kiv_PutI32(p, PlotNumber(m_pPlots[i]));
  return p;
}

const uint8_t* CRadiusMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  // A short block is refused before anything in the manager changes.
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kRadiusBlockFixedBytes) {
    g_Log.Printf("CRadiusMgr::Load() - the radius block is missing or short\n");
    return nullptr;
  }
  // The count is read at byte 16 and checked against the room left; for example 40 bytes hold the
  // fixed 20 and room for 5 entries.
  const int32_t nCount = Kiv_GetI32(p + 16);
  const size_t nEntryRoom = (static_cast<size_t>(pEnd - p) - kRadiusBlockFixedBytes) / 4;
  if (nCount < 0 || static_cast<size_t>(nCount) > nEntryRoom) {
    g_Log.Printf("CRadiusMgr::Load() - bad zone count %i\n", nCount);
    return nullptr;
  }
  // Only once the block is accepted does the old circle go.
  KillSpritesOfKind(kRadiusCircleKind, false);
  Clear();
  const int32_t nMode = Kiv_GetI32(p);
  m_nMode = nMode >= kRadiusModeNone && nMode <= kRadiusModePreview ? nMode : kRadiusModeNone;
  m_nModel = Kiv_GetI32(p + 4);
  // A number that names no plot of this level becomes none; the rest of the block still counts.
  if (Kiv_GetI32(p + 8) != 0)
    m_pCentre = GetPlot(Kiv_GetI32(p + 12));
  p += kRadiusBlockFixedBytes;
  // Entries past the 24th are read over and dropped, so the cursor still lands after the whole
  // block.
  m_nPlots = std::min(nCount, kRadiusMaxPlots);
  for (int32_t i = 0; i < nCount; ++i, p += 4) {
    if (i < kRadiusMaxPlots)
      m_pPlots[i] = GetPlot(Kiv_GetI32(p));
  }
  // A circle that cannot be made is not reported; the cursor is still returned.
  CreateCircle();
  return p;
}

bool IsPlotInRadius(const PlotRecord* pPlot) {
  if (pPlot == nullptr || g_RadiusMgr.m_pCentre == nullptr)
    return false;
  // The count is clamped so that a bad value cannot read past the array.
  const int32_t nPlots = std::clamp(g_RadiusMgr.m_nPlots, 0, kRadiusMaxPlots);
  return std::find(g_RadiusMgr.m_pPlots, g_RadiusMgr.m_pPlots + nPlots, pPlot) != g_RadiusMgr.m_pPlots + nPlots;
}

int32_t GetRadiusMood() {
  const int32_t nAppeal = GetRadiusSubjectAppeal();
  return nAppeal > 0 ? 1 : nAppeal < 0 ? 2 : 0;
}

// --- The circle ---

int32_t RadiusCircleLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  LogicTweenWords w(*pLogic);
  // The pulse phase lives in the logic's words and survives between frames.
  int32_t& nPhase = pLogic->m_nWorkA[kWordCirclePhase];
  const PlotRecord* pCentre = g_RadiusMgr.m_pCentre;
  switch (pLogic->m_nState) {
    case kStateSetUp:
      if (CSprite* pSprite = AsSprite(pObject))
        pSprite->SetImageSetByName(kCircleImages, 0);
      Conceal(pObject);
      pLogic->m_nState = kStateIdle;
      break;
    case kStateIdle:
      Conceal(pObject);
      if (pCentre != nullptr) {
        nPhase = 1;
        pLogic->m_nState = kStateActive;
      }
      break;
    case kStateActive: {
      // Leaving play or losing the centre hides the circle; back in Idle it restarts at phase 1
      // once a centre returns.
      if (g_nPlaySubState != kPlayingSubState || pCentre == nullptr) {
        Conceal(pObject);
        pLogic->m_nState = kStateIdle;
        break;
      }
      const uint32_t uNow = g_GameTime;
      // Phase 1 opens a 500 ms fade from 0 to 100, phase 3 one from 100 back to 0; for example
      // phase 1 at 1,000 ms fades in until 1,500, then phase 2 becomes 3 and the fade-out runs
      // until 2,000.
      if (nPhase == 1 || nPhase == 3) {
        w.m_nTweenStart = uNow;
        w.m_nTweenEnd = uNow + kCirclePulseMs;
        w.m_nAlphaFrom = nPhase == 1 ? 0 : kCircleFaintAlpha;
        w.m_nAlphaTo = nPhase == 1 ? kCircleFaintAlpha : 0;
        ++nPhase;
      }
      // Elapsed time, so a window keeps its length across the clock's wrap.
      const uint32_t uStart = w.m_nTweenStart;
      const uint32_t uEnd = w.m_nTweenEnd;
      const int32_t nAlpha = InterpolateClamped(static_cast<int32_t>(uNow - uStart), 0, w.m_nAlphaFrom,
                                                static_cast<int32_t>(uEnd - uStart), w.m_nAlphaTo);
      pObject->m_byTransparency = static_cast<uint8_t>(std::clamp(nAlpha, 0, 255));
      pObject->m_uDrawFlags |= kVisualDrawTransparency;
      // The signed difference tells whether the window has ended, across the clock's wrap; phase 4
      // goes back to 1.
      if (static_cast<int32_t>(uNow - uEnd) >= 0)
        nPhase = nPhase >= 4 ? 1 : nPhase + 1;
      // The circle follows the centre every frame; model 0 is a bare lot, drawn 43 below the plot
      // instead of 32.
      pObject->m_nX = pCentre->xMap;
      pObject->m_nY = pCentre->yMap + (pCentre->House.nModel == 0 ? kCircleBareLotDY : kCircleDY);
      if (CSprite* pSprite = AsSprite(pObject))
        pSprite->SetFrame(GetRadiusMood());
      Reveal(pObject);
      break;
    }
    default:
      // An unknown state falls back to Idle.
      pLogic->m_nState = kStateIdle;
      break;
  }
  return 1;
}

// --- The alerts ---

bool CreateAlertSprite(const char* pszLogic, int32_t z) {
  CDynamicMgr* pSprites = SceneSprites();
  // The banner is made at the origin with kind 0; its setup state moves it into place.
  return pszLogic != nullptr && pSprites != nullptr &&
         pSprites->CreateSpriteWithLogicName(pszLogic, 0, 0, 0, z, 0) != nullptr;
}

int32_t AlertJumpstartLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  // However the banner is deleted, its numbers go with it, and the logic reports 0.
  if (pLogic->m_nState == kLogicStateDeleting) {
    // However the banner goes, its numbers go with it and the group lets go of them.
    KillAlertNumbers(pLogic);
    return 0;
  }
  // While RunLogicTween reports a tween running, no state is stepped; the states run setup, rise,
  // wait, return home, then removal.
  if (!RunLogicTween(pObject)) {
    switch (pLogic->m_nState) {
      case kStateSetUp: {
        pObject->AddWapFlags(kDynFlagDeathCall);
        SetUpAlert(pObject, kJumpstartHomeY, kAlertJumpstartFrame);
        int32_t values[kAlertNumbers] = {};
        // The three values go, in table order, to money, workers and materials.
        ComputeJumpstart(&values[0], &values[1], &values[2]);
        // Numbers left from an earlier setup are killed before new ones are made.
        KillAlertNumbers(pLogic);
        for (int32_t i = 0; i < kAlertNumbers; ++i) {
          const AlertNumber& number = kJumpstartNumbers[i];
          CSpriteNum* pNumber =
              CreateSpriteNum(number.nKind, values[i], kAlertDigits, pObject->m_nX + number.dx,
                              pObject->m_nY + number.dy, kAlertNumberDepth, kAlertNumberWidth, 0, kAlertNumberFlags);
          // A number that cannot be made is skipped, and its word stays 0.
          if (pNumber == nullptr)
            continue;
          if (number.nPrefixFrame >= 0)
            pNumber->m_nPrefixFrame = number.nPrefixFrame;
          pLogic->m_nWorkA[kWordAlertNumber0 + i] = static_cast<int32_t>(pNumber->GetSerial());
          // The numbers keep their own depth above the banner as it moves.
          JumpstartGroup().AddSpriteNum(pNumber, number.dx, number.dy, kAlertNumberDepth - pObject->m_nZ);
        }
        // The banner eases up from 968 to 384 and then enters Idle.
        StartLogicEasedMove(pObject, g_GameTime, kAlertMoveMs, kEaseBackOut, kAlertX, kJumpstartHomeY, kAlertX,
                            kJumpstartShownY, kStateIdle);
        PlayAlertIntroSound();
        break;
      }
      case kStateIdle:
        // The logic's delay is set to 1,000 ms before the banner goes home.
        pLogic->m_uDelay = kJumpstartWaitMs;
        pLogic->m_nState = kStateActive;
        break;
      case kStateActive:
        SendAlertHome(pObject, kJumpstartCommand, kJumpstartCommandMs);
        break;
      case kStateRemove:
        // Once the numbers are killed the group is empty, so returning here skips placing it.
        KillAlertNumbers(pLogic);
        pObject->AddWapFlags(kDynFlagDelete);
        return 1;
      default:
        break;
    }
  }
  // Each frame the numbers are moved with the banner, even while its tween runs.
  JumpstartGroup().PlaceAtSprite(pObject);
  return 1;
}

int32_t AlertWorldGoalLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  // The world-goal banner runs the same steps without numbers, dropping from −300 to 284 after a
  // 300 ms delay.
  if (RunLogicTween(pObject))
    return 1;
  switch (pLogic->m_nState) {
    case kStateSetUp:
      SetUpAlert(pObject, kWorldGoalHomeY, kAlertWorldGoalFrame);
      StartLogicEasedMove(pObject, g_GameTime + kWorldGoalStartMs, kAlertMoveMs, kEaseBackOut, kAlertX, kWorldGoalHomeY,
                          kAlertX, kWorldGoalShownY, kStateIdle);
      PlayAlertIntroSound();
      break;
    case kStateIdle:
      pLogic->m_uDelay = kWorldGoalWaitMs;
      pLogic->m_nState = kStateActive;
      break;
    case kStateActive:
      SendAlertHome(pObject, kWorldGoalCommand, kWorldGoalCommandMs);
      break;
    case kStateRemove:
      pObject->AddWapFlags(kDynFlagDelete);
      break;
    default:
      break;
  }
  return 1;
}
