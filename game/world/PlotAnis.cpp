// The plot animations: the outlines, the pop-up icons, the job-done splash, the celebrations and their particles.
#include "game/world/PlotAnis.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "Src/core/KivRandom.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/world/HardhatDrive.h"
#include "game/world/HouseImages.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotLogic.h"
#include "game/world/PlotStates.h"
#include "game/world/SoundCues.h"
#include "game/world/SpriteLook.h"
#include "game/world/WorldHost.h"

namespace {

using spritelook::AsSprite;
using spritelook::Conceal;
using spritelook::Remove;
using spritelook::Reveal;
using spritelook::SetAlpha;
using spritelook::TranslucentOff;
using spritelook::TranslucentOn;

// The logic state values written to m_nState. Each logic below steps through its own subset: 15 is
// the steady running state of the outlines, particles, glows, border and fireworks, the 38001 to
// 38004 values belong only to the pop-up icons, the fade pair is shared by icons and glows, and
// 12058 is used only by the hardhat particles.
constexpr int32_t kStateShowing = 15;
constexpr int32_t kStateIconStart = 38001;
constexpr int32_t kStateIconPop = 38002;
constexpr int32_t kStateIconSettleStart = 38003;
constexpr int32_t kStateIconSettle = 38004;
constexpr int32_t kStateFadeOutStart = 12049;
constexpr int32_t kStateFadingOut = 12050;
constexpr int32_t kStateParticle = 12058;

constexpr const char* kCycleAni = "GAME_CYCLE100";
// Compared with g_nPlaySubState. The selection outline shows only in the playing sub-state, and
// the goals-met sub-state cuts a house's fireworks down to 5.
constexpr int32_t kPlayingSubState = 2;
constexpr int32_t kGoalsMetSubState = 5;

// The pop-up icons: 20 frames up, back to 10, a pause, then up and away.
constexpr uint32_t kIconPopMs = 300;
// The icon runs frames 1 to 20 over 300 ms, then frames 19 to 10 over 125 ms. It waits 500 ms
// through the logic delay, then rises 30 pixels while fading over 450 ms.
constexpr uint32_t kIconSettleMs = 125;
constexpr uint32_t kIconPauseMs = 500;
constexpr uint32_t kIconRiseMs = 450;
constexpr int32_t kIconRise = 30;
constexpr int32_t kIconTopFrame = 20;
constexpr int32_t kIconSettleFrom = 19;
constexpr int32_t kIconRestFrame = 10;
// The sold and reject-offer icons are created with this delay. The rent and compound icons start
// at once.
constexpr uint32_t kSalesIconDelayMs = 700;

// The splash window, the glow's fade-in, hold and fade-out, and the flight time of stars, flowers
// and harvest pieces.
constexpr uint32_t kSplashMs = 500;
constexpr uint32_t kGlowInMs = 500;
constexpr uint32_t kGlowHoldMs = 1500;
constexpr uint32_t kGlowOutMs = 500;
constexpr uint32_t kParticleFlightMs = 600;

// A demolition's outline turns into the bare lot once this much of it is done.
constexpr int32_t kDemolitionLotPercent = 5;
// The rectangle of a model without house data.
constexpr int32_t kNoDataRectWidth = 60;
// These are the starting values of every ModelRect, before GetHouseRect is asked for the model's
// own numbers.
constexpr int32_t kNoDataRectHeight = 60;
constexpr int32_t kNoDataRectAddY = 20;

// Models up to this one have a first-time talk and a built flag in the user's record.
constexpr int32_t kLastFirstTimeModel = 49;
// Model 15 is marked built as soon as it stands.
constexpr int32_t kModelMarkedOnReady = 15;
// Plots whose house model is one of these two never get the first-time talk, even when their built
// flag is unset.
constexpr int32_t kNoTalkModelA = 23;
constexpr int32_t kNoTalkModelB = 200;
constexpr uint32_t kFirstTimeTalkDelayMs = 500;

// Every tween window in this file is measured in game time, so each window start and end is a
// value of g_GameTime.
uint32_t Now() {
  return g_GameTime;
}

// Null while the scene is not valid. Every creator below then makes nothing and reports failure.
CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// The logic's plot while it holds a structure; a cleared record is no plot.
PlotRecord* LivePlot(const CDynamic* pObject) {
  // A record with a negative plot index counts as cleared, so a logic holding it sees no plot.
  PlotRecord* pPlot = GetLogicPlot(pObject);
  return pPlot != nullptr && pPlot->nPlot >= 0 ? pPlot : nullptr;
}

// Opens a window in the logic's tween words, starting now. For example, at game time 1000 with a
// length of 300, the window runs from 1000 to 1300.
void SetWindow(LogicTweenWords& w, uint32_t uLength) {
  w.m_nTweenStart = Now();
  w.m_nTweenEnd = Now() + uLength;
}
// The straight line from a to b over the logic's window, held at its ends.
int32_t Lin(const LogicTweenWords& w, int32_t a, int32_t b) {
  // For a window from 1000 to 1300, Lin(w, 1, 20) gives 1 up to time 1000, about 10 near 1150, and
  // 20 from 1300 on.
  return InterpolateClamped(static_cast<int32_t>(Now()), static_cast<int32_t>(static_cast<uint32_t>(w.m_nTweenStart)),
                            a, static_cast<int32_t>(static_cast<uint32_t>(w.m_nTweenEnd)), b);
}
// True once game time reaches the stored end. A window of length 0 therefore ends on the update
// that opens it.
bool WindowEnded(const LogicTweenWords& w) {
  return Now() >= static_cast<uint32_t>(w.m_nTweenEnd);
}

// Steps the animation program; true when it has stopped (or the object has none).
bool StepAni(CDynamic* p) {
  // An object that is not a sprite has no animation program, so it reports stopped. The firework
  // logic then removes it on its first steady update.
  CSprite* pSprite = AsSprite(p);
  if (pSprite == nullptr)
    return true;
  pSprite->GetAniProg().Update();
  return pSprite->GetAniProg().m_bStopped;
}

// A set can still be referenced after it has been removed, so both the null case and the removed
// flag are checked.
bool IsUsable(const CImageSet* pSet) {
  return pSet != nullptr && !pSet->IsRemoved();
}

CImageSet* FindSceneImageSet(const char* pszName) {
  return g_Wap.IsValid() && g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->FindImageSet(pszName) : nullptr;
}

// Width, height and the vertical add that GetHouseRect fills. The celebrations use w and h to
// spread particles around the plot, and a to shift that area down.
struct ModelRect {
  int32_t w = kNoDataRectWidth;
  int32_t h = kNoDataRectHeight;
  int32_t a = kNoDataRectAddY;
};

// The rectangle of the structure standing on the plot.
ModelRect PlotRect(const PlotRecord* pPlot) {
  ModelRect rect;
  // The model is the structure standing on the plot, not any model a running job is building.
  GetHouseRect(pPlot->House.nModel, &rect.w, &rect.h, &rect.a);
  return rect;
}

// A plot sprite of the family's id bound to the plot; null without a scene or the logic.
CSprite* CreatePlotSprite(const char* pszLogic, const PlotRecord* pPlot, int32_t x, int32_t y, int32_t z,
                          uint32_t uDelayMs) {
  CDynamicMgr* pSprites = SceneSprites();
  if (pSprites == nullptr)
    return nullptr;
  // The sprite is made with the plot animation kind. The logic name picks which logic drives it,
  // and a missing logic counts as failure, because every caller writes to m_pLogic next.
  CSprite* pSprite = pSprites->CreateSpriteWithLogicName(pszLogic, kPlotAniKind, x, y, z, 0);
  if (pSprite == nullptr || pSprite->m_pLogic == nullptr)
    return nullptr;
  SetLogicPlot(pSprite, pPlot);
  // m_uDelay holds the logic off for that many milliseconds. The celebrations use it to stagger
  // their bursts.
  pSprite->m_pLogic->m_uDelay = uDelayMs;
  return pSprite;
}

bool StartPlotIcon(const char* pszLogic, PlotRecord* pPlot, uint32_t uDelayMs) {
  // Icons sit at the plot's map position at the plot animation depth. The result is false for a
  // null plot or when no sprite could be made.
  return pPlot != nullptr &&
         CreatePlotSprite(pszLogic, pPlot, pPlot->xMap, pPlot->yMap, kPlotAniDepth, uDelayMs) != nullptr;
}

// --- The outlines --------------------------------------------------------------------------------------------

// The model an outline draws: the one being built while a construction runs, the bare lot while a demolition
// runs (-1, none, before the demolition has gone far enough unless bLotAtOnce).
int32_t OutlineModel(const PlotRecord* pPlot, bool bLotAtOnce) {
  // For example, while a demolition is 3% done, the selection outline, which passes false, gets -1
  // and clears its image. The hover outline passes true and shows lot 0 at once. Past 5% both show
  // lot 0.
  const PlotJob& job = pPlot->Job;
  if (job.bStarted && job.nType == kJobConstruct)
    return job.nData;
  if (job.bStarted && job.nType == kJobDemolish)
    return bLotAtOnce || GetJobProgressPercent(&job) >= kDemolitionLotPercent ? 0 : -1;
  return pPlot->House.nModel;
}

// The first update of either outline; false for the updates after it.
bool StartOutline(CDynamic* pObject) {
  // Only the start state does anything. The sprite is left hidden so nothing draws before a model
  // is chosen, and a shown model of -1 means the first later update loads the set for any real
  // model.
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState != kLogicStateStart)
    return false;
  if (CSprite* pSprite = AsSprite(pObject))
    pSprite->StartAniByName(kCycleAni);
  Conceal(pObject);
  pLogic->m_nWorkA[kWordPlotShownModel] = -1;
  pLogic->m_nState = kStateShowing;
  return true;
}

void PlaceOnPlot(CDynamic* pObject, const PlotRecord* pPlot) {
  pObject->m_nX = pPlot->xMap;
  pObject->m_nY = pPlot->yMap;
}

// --- The pop-up icons ----------------------------------------------------------------------------------------

enum class PlotIcon { Rent, Sold, Reject, Compound };

// A plot with Prime above 0 gets the gold rent icon. Compound, and any value outside the enum,
// falls through to the compound set.
const char* IconImageSet(PlotIcon eIcon, const PlotRecord* pPlot) {
  switch (eIcon) {
    case PlotIcon::Rent:
      return pPlot->Prime > 0 ? "GAME_HOUSES_ICONS_COLLECTRENT_GOLD" : "GAME_HOUSES_ICONS_COLLECTRENT";
    case PlotIcon::Sold:
      return "GAME_HOUSES_ICONS_SOLD";
    case PlotIcon::Reject:
      return "GAME_HOUSES_ICONS_REJECTOFFER";
    case PlotIcon::Compound:
      break;
  }
  return "GAME_HOUSES_ICONS_COMPOUND";
}

// The icon runs through these states in order: start, pop, settle, pause, rise and fade, removal.
// Each state that opens a window falls through into its running state, so the first frame draws on
// the same update. The result is 0 when there is no logic or when the plot is lost, and 1
// otherwise.
int32_t RunPlotIcon(CDynamic* pObject, PlotIcon eIcon) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  PlotRecord* pPlot = LivePlot(pObject);
  if (pPlot == nullptr) {
    // An icon that has lost its plot has nothing left to say.
    Remove(pObject);
    return 0;
  }
  CSprite* pSprite = AsSprite(pObject);
  // The tween fields live in the logic, so a window opened on one update is still there on the
  // next. This is what lets the state machine carry its timing across updates.
  LogicTweenWords w(*pLogic);
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      PlaceOnPlot(pObject, pPlot);
      if (pSprite != nullptr)
        pSprite->SetImageSetByNameFirst(IconImageSet(eIcon, pPlot));
      Conceal(pObject);
      pLogic->m_nState = kStateIconStart;
      break;
    case kStateIconStart:
      SetWindow(w, kIconPopMs);
      // The sold and sorry sounds play when the pop starts. The rent icon's two sounds play
      // instead at the end of the pop and the end of the settle.
      if (eIcon == PlotIcon::Sold)
        PlayHouseSoldSound();
      else if (eIcon == PlotIcon::Reject)
        PlayHouseSorrySound();
      pLogic->m_nState = kStateIconPop;
      [[fallthrough]];
    case kStateIconPop:
      Reveal(pObject);
      if (pSprite != nullptr)
        pSprite->SetFrame(Lin(w, 1, kIconTopFrame));
      if (WindowEnded(w)) {
        if (eIcon == PlotIcon::Rent)
          PlayHouseCollectRent1Sound();
        pLogic->m_nState = kStateIconSettleStart;
      }
      break;
    case kStateIconSettleStart:
      SetWindow(w, kIconSettleMs);
      pLogic->m_nState = kStateIconSettle;
      [[fallthrough]];
    case kStateIconSettle:
      if (pSprite != nullptr)
        pSprite->SetFrame(Lin(w, kIconSettleFrom, kIconRestFrame));
      if (WindowEnded(w)) {
        if (eIcon == PlotIcon::Rent)
          PlayHouseCollectRent2Sound();
        // The 500 ms pause comes from the logic delay, not from a window. The rise window then
        // opens only after the pause is over.
        pLogic->m_uDelay = kIconPauseMs;
        pLogic->m_nState = kStateFadeOutStart;
      }
      break;
    case kStateFadeOutStart:
      SetWindow(w, kIconRiseMs);
      w.m_nYFrom = pObject->m_nY;
      // The icon starts wherever it has been placed and ends 30 pixels higher. For example, at y
      // 200 it ends at y 170.
      w.m_nYTo = pObject->m_nY - kIconRise;
      pLogic->m_nState = kStateFadingOut;
      [[fallthrough]];
    case kStateFadingOut:
      // In this file alpha 0 is the fully shown end and 255 the gone end. The glow fades in on 255
      // to 0, and icons and particles fade away on 0 to 255.
      SetAlpha(pObject, Lin(w, 0, 255));
      TranslucentOn(pObject);
      pObject->m_nY = Lin(w, w.m_nYFrom, w.m_nYTo);
      if (WindowEnded(w))
        Remove(pObject);
      break;
    default:
      break;
  }
  return 1;
}

// --- The flying particles and the glows ----------------------------------------------------------------------

enum class PlotParticle { Star, Flower, Harvest };

// Stars get a randomly numbered star set, and flowers a randomly numbered flower set. Harvest
// pieces keep the set CelebrateHarvest gave them, so a harvest sprite without a set yields null.
CImageSet* ParticleImageSet(CDynamic* pObject, PlotParticle eKind) {
  char szName[64];
  switch (eKind) {
    case PlotParticle::Star:
      std::snprintf(szName, sizeof(szName), "GAME_PARTICLES_STARS_STAR0%i", static_cast<int>(RandomRange(1, 2)));
      return FindSceneImageSet(szName);
    case PlotParticle::Flower:
      std::snprintf(szName, sizeof(szName), "GAME_PARTICLES_FLOWERS_FLOWER%i", static_cast<int>(RandomRange(1, 4)));
      return FindSceneImageSet(szName);
    case PlotParticle::Harvest:
      break;
  }
  CSprite* pSprite = AsSprite(pObject);
  return pSprite != nullptr ? pSprite->GetImageSet() : nullptr;
}

// On its start update the particle only picks its set, hides itself, opens a 600 ms flight and
// rolls a target. Drawing begins on the next update. A sprite without a usable set is removed, and
// 0 is returned.
int32_t RunFlyingParticle(CDynamic* pObject, PlotParticle eKind) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  CSprite* pSprite = AsSprite(pObject);
  LogicTweenWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    CImageSet* pSet = ParticleImageSet(pObject, eKind);
    if (pSprite == nullptr || !IsUsable(pSet)) {
      Remove(pObject);
      return 0;
    }
    pSprite->SetImageSet(pSet, pSet->GetFirst());
    Conceal(pObject);
    SetWindow(w, kParticleFlightMs);
    w.m_nXFrom = pObject->m_nX;
    w.m_nYFrom = pObject->m_nY;
    if (eKind == PlotParticle::Star) {
      // For example, a star at (100, 200) with rolls of 10 and 20 flies to (85, 145). Flowers and
      // harvest pieces spread wider: 65 to the left plus a roll of up to 130, and from 65 up plus
      // a roll of up to 35.
      w.m_nXTo = pObject->m_nX - 25 + RandomRange(0, 50);
      w.m_nYTo = pObject->m_nY - 35 - RandomRange(0, 50);
    } else {
      w.m_nXTo = pObject->m_nX - 65 + RandomRange(0, 130);
      w.m_nYTo = pObject->m_nY - 65 - RandomRange(0, 35);
    }
    pLogic->m_nState = kStateShowing;
    return 1;
  }
  if (pLogic->m_nState != kStateShowing)
    return 1;
  SetAlpha(pObject, Lin(w, 0, 255));
  TranslucentOn(pObject);
  Reveal(pObject);
  if (pSprite != nullptr && pSprite->GetImageSet() != nullptr) {
    CImageSet* pSet = pSprite->GetImageSet();
    // The frames run from the set's first to its last across the flight, so the particle's
    // animation ends as it lands.
    pSprite->SetFrame(Lin(w, pSet->GetFirst(), pSet->GetLast()));
  }
  pObject->m_nX = Lin(w, w.m_nXFrom, w.m_nXTo);
  pObject->m_nY = Lin(w, w.m_nYFrom, w.m_nYTo);
  if (WindowEnded(w))
    Remove(pObject);
  return 1;
}

// A glow fades in over the structure, holds, and fades out again.
int32_t RunPlotGlow(CDynamic* pObject, int32_t nImageKind) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  LogicTweenWords w(*pLogic);
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      if (CSprite* pSprite = AsSprite(pObject)) {
        CImageSet* pSet = GetHouseImageSet(nImageKind, pLogic->m_nWorkA[kWordPlotGlowModel]);
        if (pSet != nullptr)
          pSprite->SetImageSet(
              pSet, nImageKind == kHouseImagePaintGlow ? pLogic->m_nWorkA[kWordPlotGlowColour] : pSet->GetFirst());
      }
      Conceal(pObject);
      SetWindow(w, kGlowInMs);
      pLogic->m_nState = kStateShowing;
      break;
    case kStateShowing:
      SetAlpha(pObject, Lin(w, 255, 0));
      Reveal(pObject);
      TranslucentOn(pObject);
      if (WindowEnded(w)) {
        // At full strength the translucency is switched off. The glow then holds opaque through
        // the 1500 ms logic delay before its fade-out window opens.
        TranslucentOff(pObject);
        SetAlpha(pObject, 0);
        pLogic->m_uDelay = kGlowHoldMs;
        pLogic->m_nState = kStateFadeOutStart;
      }
      break;
    case kStateFadeOutStart:
      SetWindow(w, kGlowOutMs);
      pLogic->m_nState = kStateFadingOut;
      [[fallthrough]];
    case kStateFadingOut:
      SetAlpha(pObject, Lin(w, 0, 255));
      TranslucentOn(pObject);
      if (WindowEnded(w))
        Remove(pObject);
      break;
    default:
      break;
  }
  return 1;
}

CSprite* CreateGlow(const char* pszLogic, const PlotRecord* pPlot, int32_t z, int32_t nColour) {
  CSprite* pGlow = CreatePlotSprite(pszLogic, pPlot, pPlot->xMap, pPlot->yMap, z, 0);
  if (pGlow != nullptr) {
    // These have to be in place before the glow's first update, because RunPlotGlow reads them in
    // its start state.
    pGlow->m_pLogic->m_nWorkA[kWordPlotGlowModel] = pPlot->House.nModel;
    pGlow->m_pLogic->m_nWorkA[kWordPlotGlowColour] = nColour;
  }
  return pGlow;
}

// --- The celebrations ----------------------------------------------------------------------------------------

bool HasBuiltModel(int32_t nModel) {
  // The range check keeps the index inside FirstTimeFlags. Negative or large models count as not
  // yet built.
  return nModel >= 0 && nModel < kFirstTimeFlagCount && g_CurrentUser.FirstTimeFlags[nModel] != 0;
}

// Goals met gives 5. Otherwise a model past 49, or one already built, gives 7. The first town of
// track one gives 10, and everything else gives 20. For example, the first build of model 12 in a
// later town gives 20.
int32_t FireworkCount(int32_t nModel) {
  if (g_nPlaySubState == kGoalsMetSubState)
    return 5;
  if (nModel > kLastFirstTimeModel || HasBuiltModel(nModel))
    return 7;
  if (CLevelMgr::IsTrackOneTownOne())
    return 10;
  return 20;
}

// The first time a model stands outside the tutorial, the mayor says a word about it.
void OfferFirstTimeTalk(const PlotRecord* pPlot, int32_t nModel) {
  // Tutorial play, a model outside 0 to 49, an already built model, the two excluded plot models,
  // or a talk already running all skip the talk.
  if (WorldHost().IsTutorial() || nModel < 0 || nModel > kLastFirstTimeModel || HasBuiltModel(nModel))
    return;
  const int32_t nPlotModel = pPlot->House.nModel;
  if (nPlotModel == kNoTalkModelA || nPlotModel == kNoTalkModelB || g_Person.IsTalking())
    return;
  char szTopic[40];
  // The topic is built from the plot's house model. For example, model 12 gives
  // "FirstTimeHouse_12".
  std::snprintf(szTopic, sizeof(szTopic), "FirstTimeHouse_%i", static_cast<int>(nPlotModel));
  g_Person.ShowTalk(szTopic, kFirstTimeTalkDelayMs, false);
}

}  // namespace

// --- Creators ------------------------------------------------------------------------------------------------

bool StartCollectRentAni(PlotRecord* pPlot) {
  return StartPlotIcon("PlotCollectRentAniLogic", pPlot, 0);
}

bool StartSoldAni(PlotRecord* pPlot) {
  return StartPlotIcon("PlotSoldAniLogic", pPlot, kSalesIconDelayMs);
}

bool StartRejectOfferAni(PlotRecord* pPlot) {
  return StartPlotIcon("PlotRejectOfferAniLogic", pPlot, kSalesIconDelayMs);
}

bool StartCompoundAni(PlotRecord* pPlot) {
  return StartPlotIcon("PlotCompoundAniLogic", pPlot, 0);
}

bool StartHouseSplash(PlotRecord* pPlot) {
  CDynamicMgr* pSprites = SceneSprites();
  if (pPlot == nullptr || pSprites == nullptr)
    return false;
  int32_t nAddY = 0;
  // Only the vertical add is wanted. It lowers the splash from the plot's position by the model's
  // offset.
  GetHouseRect(pPlot->House.nModel, nullptr, nullptr, &nAddY);
  CSprite* pSplash = pSprites->CreateSpriteWithLogicName("AniAlphaForwardCustomLogic", kPlotAniKind, pPlot->xMap,
                                                         pPlot->yMap + nAddY, kPlotAniDepth, 0);
  if (pSplash == nullptr || pSplash->m_pLogic == nullptr)
    return false;
  pSplash->SetImageSetByNameFirst("GAME_HOUSES_SPLASH");
  pSplash->StartAniByName("GAME_FORWARD100");
  LogicTweenWords w(*pSplash->m_pLogic);
  // This opens a 500 ms window in the splash logic's tween words.
  SetWindow(w, kSplashMs);
  return true;
}

void CelebrateHouseReady(PlotRecord* pPlot, int32_t nModel) {
  if (pPlot == nullptr)
    return;
  const ModelRect rect = PlotRect(pPlot);
  char szReady[48];
  std::snprintf(szReady, sizeof(szReady), "GAME_HOUSE_READY_MODEL%02i", static_cast<int>(nModel));
  const bool bReadySound = HasNamedSound(szReady);
  const int32_t nCount = FireworkCount(nModel);
  uint32_t uDelay = 0;
  for (int32_t i = 0; i < nCount; ++i) {
    // With the default 60 by 60 rectangle and an add of 20, x is xMap - 30 plus a roll of up to
    // 60. y is yMap - 60 plus a roll of up to 30.
    const int32_t x = pPlot->xMap - rect.w / 2 + RandomRange(0, 2 * (rect.w / 2));
    const int32_t y = pPlot->yMap + rect.a / 2 - rect.h / 2 + RandomRange(0, rect.h / 2) - 40;
    // The fireworks go up after the structure's own ready cue.
    CSprite* pFirework = CreatePlotSprite("PlotFireworkLogic", pPlot, x, y, kPlotAniDepth, uDelay + 500);
    if (pFirework == nullptr)
      break;
    // Each firework records whether the model has its own ready cue. The explosion sound then
    // plays through the positioned variant.
    pFirework->m_pLogic->m_nWorkA[kWordPlotReadySound] = bReadySound ? 1 : 0;
    // The first firework waits 500 ms, and each later one 100 ms plus a roll of up to 400 more. A
    // failed creation ends the burst early.
    uDelay += static_cast<uint32_t>(100 + RandomRange(0, 400));
  }
  PlayHouseFireworkLaunchSound(bReadySound);
  if (nModel == kModelMarkedOnReady) {
    // The flag is set before OfferFirstTimeTalk checks it, so model 15 gets no first-time talk
    // here. UserBlockDirty marks the user's record as changed.
    g_CurrentUser.FirstTimeFlags[kModelMarkedOnReady] = 1;
    g_CurrentUser.UserBlockDirty = 1;
  }
  OfferFirstTimeTalk(pPlot, nModel);
}

void CelebrateUpgrade(PlotRecord* pPlot) {
  if (pPlot == nullptr)
    return;
  const ModelRect rect = PlotRect(pPlot);
  // The upgrade uses 10 stars in the first town of track one and 20 elsewhere. It ignores the
  // goals and first-time rules used for fireworks.
  const int32_t nCount = CLevelMgr::IsTrackOneTownOne() ? 10 : 20;
  uint32_t uDelay = 0;
  for (int32_t i = 0; i < nCount; ++i) {
    const int32_t x = pPlot->xMap - rect.w / 2 + RandomRange(0, 2 * (rect.w / 2));
    // The stars start in a band one quarter of the rectangle high, above the plot's shifted base.
    // Each is staggered 50 ms plus a roll of up to 200 after the one before.
    const int32_t y = pPlot->yMap + rect.a / 2 - rect.h / 4 + RandomRange(0, rect.h / 4);
    if (CreatePlotSprite("PlotStarLogic", pPlot, x, y, kPlotAniDepth, uDelay) == nullptr)
      break;
    uDelay += static_cast<uint32_t>(50 + RandomRange(0, 200));
  }
  CreateGlow("PlotGlowLogic", pPlot, kUpgradeGlowDepth, 0);
  PlayHouseUpgradeStarLaunchSound();
}

void CelebratePaint(PlotRecord* pPlot) {
  if (pPlot == nullptr)
    return;
  const ModelRect rect = PlotRect(pPlot);
  CDynamicMgr* pSprites = SceneSprites();
  uint32_t uDelay = 0;
  // The loop runs at most 12 sparkles and none when there is no scene. Each sparkle starts hidden
  // and waits its stagger of 150 ms plus a roll of up to 100.
  for (int32_t i = 0; i < 12 && pSprites != nullptr; ++i) {
    const int32_t x = pPlot->xMap - rect.w / 2 + RandomRange(0, 2 * (rect.w / 2));
    const int32_t y = pPlot->yMap + rect.a / 2 - rect.h / 2 + RandomRange(0, 2 * (rect.h / 2));
    CSprite* pSparkle = pSprites->CreateSpriteWithLogicName("AniCycleRemove", kPlotAniKind, x, y, kPlotAniDepth, 0);
    if (pSparkle == nullptr || pSparkle->m_pLogic == nullptr)
      break;
    pSparkle->SetImageSetByNameFirst("GAME_PARTICLES_SPARKLE");
    pSparkle->StartAniByName("GAME_FORWARD125");
    Conceal(pSparkle);
    pSparkle->m_pLogic->m_uDelay = uDelay;
    uDelay += static_cast<uint32_t>(150 + RandomRange(0, 100));
  }
  // The paint colour is handed on as the glow's frame.
  CreateGlow("PlotPaintGlowLogic", pPlot, kPaintGlowDepth, pPlot->House.nPaintColour);
  PlayHousePaintGlowLaunchSound();
}

void CelebrateLandscape(PlotRecord* pPlot) {
  if (pPlot == nullptr)
    return;
  const ModelRect rect = PlotRect(pPlot);
  uint32_t uDelay = 0;
  for (int32_t i = 0; i < 17; ++i) {
    // The flowers start within the middle half of the rectangle's width and from the shifted base
    // down by up to a third of its height. 17 of them are staggered 80 ms plus a roll of up to 95.
    const int32_t x = pPlot->xMap - rect.w / 4 + RandomRange(0, 2 * (rect.w / 4));
    const int32_t y = pPlot->yMap + rect.a / 2 + RandomRange(0, rect.h / 3);
    if (CreatePlotSprite("PlotFlowerLogic", pPlot, x, y, kPlotAniDepth, uDelay) == nullptr)
      break;
    uDelay += static_cast<uint32_t>(80 + RandomRange(0, 95));
  }
  CreateGlow("PlotLandscapeGlowLogic", pPlot, kLandscapeGlowDepth, 0);
  PlayHouseLandscapeFlowerLaunchSound();
}

void CelebrateHarvest(PlotRecord* pPlot, int32_t nChoice) {
  if (pPlot == nullptr)
    return;
  // A choice of 1 gives material pieces. Any other value gives money.
  const char* pszPattern = nChoice == 1 ? "GAME_PARTICLES_HARVESTMATERIALS_HARVESTMATERIALS%i"
                                        : "GAME_PARTICLES_HARVESTMONEY_HARVESTMONEY%i";
  uint32_t uDelay = 0;
  for (int32_t i = 0; i < 15; ++i) {
    const int32_t x = pPlot->xMap - 15 + RandomRange(0, 30);
    const int32_t y = pPlot->yMap + 10 + RandomRange(0, 20);
    CSprite* pPiece = CreatePlotSprite("PlotHarvestLogic", pPlot, x, y, kPlotAniDepth, uDelay);
    if (pPiece == nullptr)
      break;
    char szSet[64];
    std::snprintf(szSet, sizeof(szSet), pszPattern, static_cast<int>(RandomRange(1, 4)));
    // The set is given here because the harvest particle keeps its sprite's own set. A piece whose
    // named set cannot be found is removed on its first update.
    pPiece->SetImageSetByNameFirst(szSet);
    Conceal(pPiece);
    uDelay += static_cast<uint32_t>(80 + RandomRange(0, 95));
  }
  PlayHouseHarvestLaunchSound();
}

CSprite* CreateHardhatDriveBorder(CDynamic* pTruck) {
  CDynamicMgr* pSprites = SceneSprites();
  if (pTruck == nullptr || pSprites == nullptr)
    return nullptr;
  // The border is drawn one depth step above the truck and starts at the truck's position.
  CSprite* pBorder = pSprites->CreateSpriteWithLogicName("PlotHardhatDriveBorderLogic", kHardhatDriveKind, pTruck->m_nX,
                                                         pTruck->m_nY, pTruck->m_nZ + 1, 0);
  if (pBorder == nullptr || pBorder->m_pLogic == nullptr)
    return nullptr;
  // The border holds the truck by serial rather than by pointer. Its logic looks the truck up on
  // every update.
  pBorder->m_pLogic->m_nWorkA[kWordPlotFollowSerial] = static_cast<int32_t>(pTruck->GetSerial());
  return pBorder;
}

// --- Queries -------------------------------------------------------------------------------------------------

std::string GetPlotStateName(const PlotRecord* pPlot) {
  struct StateName {
    int32_t nState;
    const char* pszKey;
    const char* pszDefault;
  };
  static constexpr StateName kNames[] = {
      {kPlotStateIdle, "KIS_STATENAME_NORMAL", "Normal"},
      {kPlotStateDamaged, "KIS_STATENAME_DAMAGED", "Damaged"},
      {kPlotStateRepairing, "KIS_STATENAME_REPAIRING", "Repairing"},
      {kPlotStateForSale, "KIS_STATENAME_FORSALE", "For sale"},
      {kPlotStateUpgrading, "KIS_STATENAME_UPGRADING", "Upgrading"},
      {kPlotStateDemolishing, "KIS_STATENAME_DEMOLISHING", "Demolishing"},
      {kPlotStateConstructing, "KIS_STATENAME_CONSTRUCTING", "Constructing"},
      {kPlotStateOffer, "KIS_STATENAME_OFFERTOBUY", "Offer to buy"},
      {kPlotStateSmoking, "KIS_STATENAME_SMOKING", "Smoking"},
      {kPlotStateEmergency, "KIS_STATENAME_EMERGENCY", "Medical emergency"},
      {kPlotStateRowdy, "KIS_STATENAME_ROWDY", "Rowdy tenants"},
  };
  // A null plot, or a state missing from the table, gives an empty string. A listed state gives
  // its localized text, with the English default as fallback.
  if (pPlot == nullptr)
    return {};
  for (const StateName& name : kNames) {
    if (name.nState != pPlot->nState)
      continue;
    char szText[256];
    GetLocalizedText(name.pszDefault, szText, sizeof(szText), name.pszKey);
    return szText;
  }
  return {};
}

bool IsSpriteAniStopped(const CDynamic* pObject) {
  if (pObject == nullptr)
    return true;
  // A pending logic delay counts as still running, so staggered sprites that have not begun are
  // not taken as finished.
  if (pObject->m_pLogic != nullptr && pObject->m_pLogic->m_uDelay > 0)
    return false;
  CSprite* pSprite = AsSprite(const_cast<CDynamic*>(pObject));
  if (pSprite == nullptr)
    return true;
  const CAniProg& prog = pSprite->GetAniProg();
  // A sprite is finished only when its animation has stopped and its own delay is used up. An
  // object that is not a sprite counts as finished.
  return prog.m_bStopped && prog.m_uDelay == 0;
}

// --- The logics ----------------------------------------------------------------------------------------------

int32_t PlotSelectionLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  StartOutline(pObject);
  StepAni(pObject);
  CLogic* pLogic = pObject->m_pLogic;
  const PlotRecord* pPlot = GetSelectedPlot();
  // Without a selected plot, or outside the playing sub-state, the outline stays hidden but keeps
  // its shown model. It reloads only when the model changes.
  if (pPlot == nullptr || g_nPlaySubState != kPlayingSubState) {
    Conceal(pObject);
    return 1;
  }
  CSprite* pSprite = AsSprite(pObject);
  const int32_t nModel = OutlineModel(pPlot, false);
  int32_t& nShown = pLogic->m_nWorkA[kWordPlotShownModel];
  // A theme change may have taken the set away under the sprite: that counts as a change too.
  const bool bLost = pSprite != nullptr && !IsUsable(pSprite->GetImageSet());
  if (pSprite != nullptr && (nModel != nShown || bLost)) {
    // For a negative model the image is cleared and recorded as shown. When no set exists for the
    // model, the shown model is left as it was, so the next update tries again.
    if (nModel < 0) {
      pSprite->ClearImageSet();
      nShown = nModel;
    } else if (CImageSet* pSet = GetHouseImageSet(kHouseImageSelected, nModel); pSet != nullptr) {
      pSprite->SetImageSet(pSet, pSet->GetFirst());
      nShown = nModel;
    }
  }
  if (pSprite == nullptr || !IsUsable(pSprite->GetImageSet())) {
    Conceal(pObject);
    return 1;
  }
  PlaceOnPlot(pObject, pPlot);
  Reveal(pObject);
  return 1;
}

int32_t PlotHoverLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  // This runs once the outline is being deleted. It returns 0 after clearing the cache.
  if (pObject->m_pLogic->m_nState == kLogicStateDeleting) {
    // The cache lives as long as the outline that fills it.
    ClearHoverImageCache();
    return 0;
  }
  if (StartOutline(pObject))
    pObject->AddWapFlags(kDynFlagDeathCall);
  StepAni(pObject);
  const PlotRecord* pPlot = GetCurrentPlot();
  CSprite* pSprite = AsSprite(pObject);
  CImageSet* pSet = nullptr;
  // The hover outline stays hidden over the selected plot, where the selection outline draws. It
  // shows the bare lot as soon as a demolition starts.
  if (pPlot != nullptr && pPlot != GetSelectedPlot() && pSprite != nullptr)
    pSet = FindHoverImageSet(OutlineModel(pPlot, true));
  if (pSet == nullptr) {
    Conceal(pObject);
    return 1;
  }
  pSprite->SetImageSet(pSet, pSet->GetFirst());
  PlaceOnPlot(pObject, pPlot);
  Reveal(pObject);
  return 1;
}

int32_t PlotCollectRentAniLogic(CDynamic* pObject) {
  return RunPlotIcon(pObject, PlotIcon::Rent);
}

int32_t PlotSoldAniLogic(CDynamic* pObject) {
  return RunPlotIcon(pObject, PlotIcon::Sold);
}

int32_t PlotRejectOfferAniLogic(CDynamic* pObject) {
  return RunPlotIcon(pObject, PlotIcon::Reject);
}

int32_t PlotCompoundAniLogic(CDynamic* pObject) {
  return RunPlotIcon(pObject, PlotIcon::Compound);
}

int32_t PlotHardhatParticleLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  LogicTweenWords w(*pLogic);
  if (pLogic->m_nState == kLogicStateStart) {
    if (CSprite* pSprite = AsSprite(pObject)) {
      // A nonzero lightning word picks the lightning dust. One sprite in four also cycles its
      // animation.
      pSprite->SetImageSetByName(pLogic->m_nWorkA[kWordPlotParticleLightning] != 0
                                     ? "GAME_PARTICLES_FAIRYDUST_LIGHTNING"
                                     : "GAME_PARTICLES_FAIRYDUST",
                                 1);
      if (RandomPercent(25))
        pSprite->StartAniByName(kCycleAni);
    }
    // Each particle lives 500 ms plus a roll of up to 250. It drifts 2 pixels left plus a roll of
    // up to 4, and sinks 15 pixels plus a roll of up to 15.
    SetWindow(w, static_cast<uint32_t>(500 + RandomRange(0, 250)));
    w.m_nXFrom = pObject->m_nX;
    w.m_nYFrom = pObject->m_nY;
    w.m_nXTo = pObject->m_nX - 2 + RandomRange(0, 4);
    w.m_nYTo = pObject->m_nY + 15 + RandomRange(0, 15);
    pLogic->m_nState = kStateParticle;
    return 1;
  }
  if (pLogic->m_nState != kStateParticle)
    return 1;
  StepAni(pObject);
  pObject->m_nX = Lin(w, w.m_nXFrom, w.m_nXTo);
  pObject->m_nY = Lin(w, w.m_nYFrom, w.m_nYTo);
  // Lowering by 32 and clamping at 0 keeps the particle fully shown until its window is about an
  // eighth done. For example, a Lin of 127 gives 95.
  SetAlpha(pObject, std::max(Lin(w, 0, 255) - 32, 0));
  TranslucentOn(pObject);
  if (WindowEnded(w))
    Remove(pObject);
  return 1;
}

int32_t PlotHardhatDriveBorderLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    if (CSprite* pSprite = AsSprite(pObject))
      pSprite->SetImageSetByName("GAME_FRIENDS_AVATARBORDER", 2);
    pLogic->m_nState = kStateShowing;
  }
  CDynamicMgr* pSprites = SceneSprites();
  // A serial of 0 means no truck. The border is removed as soon as its truck is missing or flagged
  // for deletion, and 0 is returned.
  const uint32_t uFollow = static_cast<uint32_t>(pLogic->m_nWorkA[kWordPlotFollowSerial]);
  CDynamic* pTruck = pSprites != nullptr && uFollow != 0 ? pSprites->FindSpriteBySerial(uFollow) : nullptr;
  if (pTruck == nullptr || pTruck->HasWapFlags(kDynFlagDelete)) {
    Remove(pObject);
    return 0;
  }
  pObject->m_nX = pTruck->m_nX;
  pObject->m_nY = pTruck->m_nY;
  return 1;
}

int32_t PlotFireworkLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    static constexpr const char* kColours[] = {"GAME_PARTICLES_FIREWORKS_RED", "GAME_PARTICLES_FIREWORKS_PURPLE",
                                               "GAME_PARTICLES_FIREWORKS_YELLOW"};
    if (CSprite* pSprite = AsSprite(pObject)) {
      pSprite->StartAniByName("GAME_FIREWORKS");
      // The animation starts before the colour set is applied, and the colour is one of three sets
      // picked at random.
      pSprite->SetImageSetByNameFirst(kColours[RandomRange(0, 2)]);
    }
    const int32_t nVariant = RandomRange(1, 3);
    // A model with its own ready cue gets the positioned explosion at 50, 0. Otherwise the plain
    // variant plays.
    if (pLogic->m_nWorkA[kWordPlotReadySound] != 0)
      PlaySoundVariantAt(nVariant, "GAME_HOUSE_FIREWORKEXPLODE", 50, 0);
    else
      PlaySoundVariant(nVariant, "GAME_HOUSE_FIREWORKEXPLODE");
    pLogic->m_nState = kStateShowing;
    return 1;
  }
  // In its steady state the firework is removed once its animation has stopped.
  if (pLogic->m_nState == kStateShowing && StepAni(pObject))
    Remove(pObject);
  return 1;
}

int32_t PlotStarLogic(CDynamic* pObject) {
  return RunFlyingParticle(pObject, PlotParticle::Star);
}

int32_t PlotFlowerLogic(CDynamic* pObject) {
  return RunFlyingParticle(pObject, PlotParticle::Flower);
}

int32_t PlotHarvestLogic(CDynamic* pObject) {
  return RunFlyingParticle(pObject, PlotParticle::Harvest);
}

int32_t PlotGlowLogic(CDynamic* pObject) {
  // Upgrade glows use the upgrade house images and start on the set's first frame.
  return RunPlotGlow(pObject, kHouseImageUpgrade);
}

int32_t PlotPaintGlowLogic(CDynamic* pObject) {
  // The paint glow shows the frame chosen by the plot's paint colour.
  return RunPlotGlow(pObject, kHouseImagePaintGlow);
}

int32_t PlotLandscapeGlowLogic(CDynamic* pObject) {
  return RunPlotGlow(pObject, kHouseImageLandscapeGlow);
}
