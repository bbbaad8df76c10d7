// The gnome manager: the level file's gnome, its trigger goal, the icon's logic and the saved-game block.
#include "game/world/GnomeMgr.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numbers>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/LogicTween.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/world/SpriteLook.h"
#include "game/world/WorldHost.h"

// The one manager instance. Every free function below reads and writes it, so a level has at most
// one gnome and one trigger goal at a time.
CGnomeMgr g_GnomeMgr;

namespace {

using namespace spritelook;

constexpr const char* kNormalSet = "GAME_GNOME_NORMAL";
constexpr const char* kFancySet = "GAME_GNOME_FANCY";
constexpr const char* kCycleAni = "GAME_CYCLE100";

constexpr int32_t kStateWaiting = 15;
constexpr int32_t kStateFound = 12063;
constexpr int32_t kStateGone = 11;
constexpr uint32_t kFadeInMs = 1000;
constexpr uint32_t kFadeOutMs = 500;
constexpr int32_t kOpaque = 0;

// The flight to the top bar's gnome: drawn above the bar, shrinking and turning almost once round.
constexpr uint32_t kFlightMs = 1500;
constexpr int32_t kFlightDepth = 2552;
constexpr float kFlightScaleFrom = 1.1f;
constexpr float kFlightScaleTo = 0.95f;
constexpr float kFlightTurnDeg = 350.0f;
constexpr int32_t kFlightEase = 25;
constexpr int32_t kTopBarGnomeKind = 29522;
constexpr int32_t kTopBarOffsetX = -2;
constexpr int32_t kTopBarOffsetY = 8;
// Target used when no top-bar gnome sprite exists: the icon flies off the top of the screen.
constexpr int32_t kNoTopBarX = 512;
constexpr int32_t kNoTopBarY = -999;

CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// True only when both pointers are set, pEnd is not before p, and at least nBytes lie between
// them; a 39-byte span fails a 40-byte block.
bool Fits(const uint8_t* p, const uint8_t* pEnd, size_t nBytes) {
  return p != nullptr && pEnd != nullptr && pEnd >= p && static_cast<size_t>(pEnd - p) >= nBytes;
}

// Flags take a full int32 each (1 or 0), so the block is ten words: five flags, x, y, z, time
// shown and goal type.
uint8_t* PutFlag(uint8_t* p, bool bValue) {
  return Kiv_PutI32(p, bValue ? 1 : 0);
}

// The trigger goal belongs to the goals' layer: the host makes and deletes it.
void DeleteGoal(CGoalBase* pGoal) {
  if (pGoal != nullptr)
    WorldHost().DeleteGoal(pGoal);
}

// Lets a unique_ptr hand a half-built goal back to the host when a function returns early.
struct GoalDeleter {
  void operator()(CGoalBase* pGoal) const { DeleteGoal(pGoal); }
};
using OwnedGoal = std::unique_ptr<CGoalBase, GoalDeleter>;

// While a saved game loads, the icon skips its fade-in.
bool IsResuming() {
  return WorldHost().IsPlayLoading();
}

// Aims at the top-bar gnome plus a small offset (a slot at 900,20 gives 898,28), lifts the icon
// above the bar, and tweens it into kStateFound.
void FlyToTopBar(CDynamic* p) {
  int32_t xTo = kNoTopBarX;
  int32_t yTo = kNoTopBarY;
  CDynamicMgr* pMgr = SceneSprites();
  if (const CSprite* pSlot = pMgr != nullptr ? pMgr->FindSpriteById(kTopBarGnomeKind) : nullptr) {
    xTo = pSlot->m_nX + kTopBarOffsetX;
    yTo = pSlot->m_nY + kTopBarOffsetY;
  }
  // The resort flag is added only when the depth actually changes.
  if (p->m_nZ != kFlightDepth) {
    p->m_nZ = kFlightDepth;
    p->AddWapFlags(kDynFlagResort);
  }
  LogicKeyframe key;
  key.nAlphaFrom = kOpaque;
  key.nAlphaTo = kOpaque;
  key.fScaleFrom = kFlightScaleFrom;
  key.fScaleTo = kFlightScaleTo;
  key.fRotFrom = 0.0f;
  // 350 degrees is 2π·350/360 ≈ 6.109 radians.
  key.fRotTo = 2.0f * std::numbers::pi_v<float> * kFlightTurnDeg / 360.0f;
  key.nXFrom = p->m_nX;
  key.nXTo = xTo;
  key.nYFrom = p->m_nY;
  key.nYTo = yTo;
  key.nEaseKind = kFlightEase;
  StartLogicKeyframe(p, key, g_GameTime, kFlightMs, kStateFound);
}

}  // namespace

// Returns a goal still held to the host.
CGnomeMgr::~CGnomeMgr() {
  DeleteGoal(m_pGoal);
}

bool CGnomeMgr::ReadGnome() {
  // Drops the goal of an earlier read first, so m_pGoal stays null whenever this returns false.
  DeleteGoal(m_pGoal);
  m_pGoal = nullptr;
  const CKivInfoType* pGnomeType = m_Info.FindType("Gnome");
  const CKivInfoType* pTriggerType = m_Info.FindType("GnomeTrigger");
  const CKivInfoElem* pGnome = pGnomeType != nullptr ? pGnomeType->GetFirstElem() : nullptr;
  const CKivInfoElem* pTrigger = pTriggerType != nullptr ? pTriggerType->GetFirstElem() : nullptr;
  if (pGnome == nullptr || pTrigger == nullptr)
    return false;
  // A gnome without x or y stands at 9999, off the screen.
  m_nX = pGnome->GetParamInt("x", kGnomeUnplaced);
  m_nY = pGnome->GetParamInt("y", kGnomeUnplaced);
  m_nZ = pGnome->GetParamInt("z", kGnomeDefaultDepth);
  const char* pszFancy = pGnome->GetParamStr("Fancy", "false");
  // Only "true", in any case, makes the gnome fancy; "yes" gives the normal set.
  m_bFancy = pszFancy != nullptr && strcasecmp(pszFancy, "true") == 0;
  const int32_t nType = pTrigger->GetParamInt("Type", 0);
  const int32_t nData1 = pTrigger->GetParamInt("Data1", 0);
  const int32_t nData2 = pTrigger->GetParamInt("Data2", 0);
  const int32_t nData3 = pTrigger->GetParamInt("Data3", 0);
  // A negative RevealTimer becomes 0, so -5 shows the icon on the first frame the goal is met.
  const auto uReveal = static_cast<uint32_t>(std::max(pTrigger->GetParamInt("RevealTimer", 0), 0));
  // Type 0 is the empty goal, never met: no trigger at all.
  OwnedGoal pGoal(nType != 0 ? WorldHost().CreateGoal(nType) : nullptr);
  // On failure the OwnedGoal hands the unused goal back to the host as it goes out of scope.
  if (pGoal == nullptr || !WorldHost().SetUpGoal(nType, nData1, nData2, nData3, pGoal.get())) {
    LogPrintf("CGnomeMgr::ReadGnome() - the trigger type %i makes no goal\n", nType);
    return false;
  }
  // The total and the time left both start at the same value.
  WorldHost().SetGoalRevealTimeMs(pGoal.get(), uReveal, uReveal);
  m_pGoal = pGoal.release();
  return true;
}

void ResetGnome() {
  CGnomeMgr& g = g_GnomeMgr;
  g.m_Info.Clear();
  DeleteGoal(g.m_pGoal);
  g.m_pGoal = nullptr;
  // Also removes an icon left over from an earlier level or load.
  KillAndHideSpritesOfKind(kGnomeIconKind);
  g.m_bHasGnome = false;
  g.m_bArmed = false;
  g.m_nX = 0;
  g.m_nY = 0;
  g.m_nZ = 0;
  g.m_bFancy = false;
  g.m_uTimeShown = 0;
  g.m_bIconPlaced = false;
  g.m_bCollected = false;
}

void SetupGnomeForLevel() {
  ResetGnome();
  const CTownLevel* pLevel = g_LevelMgr.GetCurrentTownLevel();
  if (pLevel != nullptr && pLevel->m_bGnomeFound)
    return;
  char szName[96];
  // Town 3, track 1, level 7 gives "TOWNS_TOWN003_TRACKS_TRACK1_GOALS_LEVEL07".
  std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_TRACKS_TRACK%i_GOALS_LEVEL%02i", g_LevelMgr.m_nTown,
                g_LevelMgr.m_nTrack, g_LevelMgr.m_nTownLevel);
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  CKivRezItem* pItem = pRoot != nullptr ? pRoot->FindItem(szName, PackTypeCode("KIF")) : nullptr;
  if (pItem == nullptr || !g_GnomeMgr.m_Info.LoadFromRezItem(pItem))
    return;
  // The flags are set only on a successful read; otherwise the manager stays reset and UpdateGnome
  // does nothing.
  if (g_GnomeMgr.ReadGnome()) {
    g_GnomeMgr.m_bHasGnome = true;
    g_GnomeMgr.m_bArmed = true;
  }
}

void CountDownGoalRevealTimer(CGoalBase* pGoal) {
  if (pGoal == nullptr)
    return;
  // A negative frame delta counts as 0. The min keeps the unsigned subtraction from wrapping: 30
  // ms left minus a 50 ms frame gives 0.
  const auto uFrame = static_cast<uint32_t>(std::max(g_FrameDelta, 0));
  const uint32_t uLeft = WorldHost().GetGoalRevealTimeMs(pGoal);
  WorldHost().SetGoalRevealTimeLeftMs(pGoal, uLeft - std::min(uLeft, uFrame));
}

// The goal is updated every frame until collection. After placement, only the shown time grows;
// before it, the reveal time runs down only on frames where the goal is met.
void UpdateGnome() {
  CGnomeMgr& g = g_GnomeMgr;
  if (!g.m_bHasGnome || !g.m_bArmed || g.m_pGoal == nullptr || g.m_bCollected)
    return;
  WorldHost().UpdateGoal(g.m_pGoal, false);
  const auto uFrame = static_cast<uint32_t>(std::max(g_FrameDelta, 0));
  if (g.m_bIconPlaced) {
    g.m_uTimeShown += uFrame;
    return;
  }
  if (!WorldHost().IsGoalMet(g.m_pGoal))
    return;
  CountDownGoalRevealTimer(g.m_pGoal);
  if (WorldHost().GetGoalRevealTimeMs(g.m_pGoal) == 0)
    ShowGnomeIcon();
}

// Returns the existing icon if one is already on the scene, so repeated calls make one sprite. A
// new icon starts concealed; its logic reveals it once it is waiting.
CSprite* ShowGnomeIcon() {
  CDynamicMgr* pMgr = SceneSprites();
  if (pMgr == nullptr)
    return nullptr;
  if (CSprite* pIcon = pMgr->FindSpriteById(kGnomeIconKind))
    return pIcon;
  CGnomeMgr& g = g_GnomeMgr;
  CSprite* pIcon = pMgr->CreateSpriteWithLogicName("GnomeIconLogic", kGnomeIconKind, g.m_nX, g.m_nY, g.m_nZ, 0);
  if (pIcon == nullptr)
    return nullptr;
  Conceal(pIcon);
  pIcon->SetImageSetByNameFirst(g.m_bFancy ? kFancySet : kNormalSet);
  g.m_bIconPlaced = true;
  return pIcon;
}

// With m_bCollected set, UpdateGnome stops and LoadGnomeData will not show the icon again.
void MarkGnomeCollected() {
  g_GnomeMgr.m_bCollected = true;
  g_GnomeMgr.m_bIconPlaced = false;
}

// Writes the ten words, then the goal's own record through the host, and returns the host's
// cursor.
uint8_t* SaveGnomeData(uint8_t* p, const uint8_t* pEnd) {
  const CGnomeMgr& g = g_GnomeMgr;
  if (!Fits(p, pEnd, kGnomeBlockSize))
    return nullptr;
  p = PutFlag(p, g.m_bHasGnome);
  p = PutFlag(p, g.m_bArmed);
  p = PutFlag(p, g.m_bCollected);
  p = PutFlag(p, g.m_bIconPlaced);
  p = PutFlag(p, g.m_bFancy);
  p = Kiv_PutI32(p, g.m_nX);
  p = Kiv_PutI32(p, g.m_nY);
  p = Kiv_PutI32(p, g.m_nZ);
  p = Kiv_PutI32(p, static_cast<int32_t>(g.m_uTimeShown));
  // Type 0 means no goal, so the loader expects no goal record after the block.
  p = Kiv_PutI32(p, g.m_pGoal != nullptr ? WorldHost().GetGoalType(g.m_pGoal) : 0);
  return g.m_pGoal != nullptr ? WorldHost().SaveGoal(g.m_pGoal, p, pEnd) : p;
}

const uint8_t* LoadGnomeData(const uint8_t* p, const uint8_t* pEnd) {
  if (!Fits(p, pEnd, kGnomeBlockSize))
    return nullptr;
  // The tenth word, holding the goal type, is read before anything else so the goal can be built
  // first.
  const int32_t nType = Kiv_GetI32(p + 36);
  const uint8_t* pAfter = p + kGnomeBlockSize;
  // The goal is read first: a block that cannot be read leaves the gnome as it was.
  OwnedGoal pGoal;
  if (nType != 0) {
    pGoal.reset(WorldHost().CreateGoal(nType));
    if (pGoal == nullptr) {
      LogPrintf("LoadGnomeData() - unknown goal type %i\n", nType);
      return nullptr;
    }
    pAfter = WorldHost().LoadGoal(pGoal.get(), pAfter, pEnd);
    if (pAfter == nullptr) {
      LogPrintf("LoadGnomeData() - the goal of type %i does not read\n", nType);
      return nullptr;
    }
  }
  // Kills the current icon and deletes the old goal; the newly read goal is still held by pGoal.
  ResetGnome();
  CGnomeMgr& g = g_GnomeMgr;
  g.m_bHasGnome = Kiv_GetI32(p) != 0;
  g.m_bArmed = Kiv_GetI32(p + 4) != 0;
  g.m_bCollected = Kiv_GetI32(p + 8) != 0;
  g.m_bIconPlaced = Kiv_GetI32(p + 12) != 0;
  g.m_bFancy = Kiv_GetI32(p + 16) != 0;
  g.m_nX = Kiv_GetI32(p + 20);
  g.m_nY = Kiv_GetI32(p + 24);
  g.m_nZ = Kiv_GetI32(p + 28);
  g.m_uTimeShown = static_cast<uint32_t>(Kiv_GetI32(p + 32));
  g.m_pGoal = pGoal.release();
  // A placed gnome stays until it is collected, whether its trigger still holds or not; a met one shows at
  // once: a reveal time still running when the game was saved is not waited out.
  if (!g.m_bCollected && (g.m_bIconPlaced || (g.m_pGoal != nullptr && WorldHost().IsGoalMet(g.m_pGoal))))
    ShowGnomeIcon();
  return pAfter;
}

// Returns 1 on every path. A frame where RunLogicTween reports a running fade or flight ends
// before the state switch. States run start → fade-in → waiting → click flight → found → fade-out
// → gone.
int32_t GnomeIconLogic(CDynamic* p) {
  if (p == nullptr || p->m_pLogic == nullptr)
    return 1;
  if (RunLogicTween(p))
    return 1;
  CLogic* pLogic = p->m_pLogic;
  CSprite* pSprite = AsSprite(p);
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      p->AddWapFlags(kDynFlagNoCollide);
      if (pSprite != nullptr)
        pSprite->StartAniByName(kCycleAni);
      // A resumed game goes straight to waiting without fading.
      if (IsResuming())
        pLogic->m_nState = kStateWaiting;
      else
        StartLogicFadeIn(p, g_GameTime, kFadeInMs, kStateWaiting, kOpaque);
      break;
    case kStateWaiting:
      Reveal(p);
      if (pSprite != nullptr)
        pSprite->GetAniProg().Update();
      // A click counts only in the playing sub-state, on a left press this frame, over the icon's
      // image.
      if (WorldHost().GetPlaySubState() == kPlaySubPlaying && WorldHost().IsPlayLeftDownThisFrame() &&
          pSprite != nullptr && IsPointOnSpriteImage(pSprite, g_MouseX, g_MouseY))
        FlyToTopBar(p);
      break;
    case kStateFound:
      // Reached when the flight tween ends.
      WorldHost().PostGnomeFound();
      StartLogicFadeOut(p, g_GameTime, kFadeOutMs, kStateGone, kOpaque);
      break;
    case kStateGone:
      // The sprite is kept concealed here, not deleted.
      Conceal(p);
      break;
    default:
      break;
  }
  return 1;
}
