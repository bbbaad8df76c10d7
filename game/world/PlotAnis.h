// What animates over a plot apart from the structure: the selection and hover outlines, the icons of rent,
// sales, refused offers and compounding damage, the job-done splash, the celebrations and their particles.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/LogicTween.h"
#include "game/base/MapTypes.h"

class CDynamic;
class CSprite;

inline constexpr int32_t kPlotAniKind = 2101;
inline constexpr int32_t kPlotAniDepth = 1890;
// The celebrations' glows lie under the structure's other layers.
inline constexpr int32_t kUpgradeGlowDepth = 20;
inline constexpr int32_t kPaintGlowDepth = 0;
inline constexpr int32_t kLandscapeGlowDepth = 14;

// The plot logics' own words of the first work area, after the tween's (saved with the logic record).
enum : int {
  kWordPlotParticleLightning = kWordTweenCount,  // a fairy-dust particle takes the lightning look when not 0
  kWordPlotShownModel,                           // an outline's model last shown, -1 for none
  kWordPlotReadySound,                           // a firework's model has a ready sound
  kWordPlotGlowModel,                            // the model whose glow picture a glow shows
  kWordPlotGlowColour,                           // the paint glow's frame
  kWordPlotFollowSerial,                         // the sprite a truck's border follows
  kWordPlotCount
};
static_assert(kWordPlotCount <= kLogicWorkValuesA);

// Creators: each answers whether it made its sprite (never without a plot or a registered logic).
bool StartCollectRentAni(PlotRecord* pPlot);
// The sold and refused icons wait 700 ms before they pop up.
bool StartSoldAni(PlotRecord* pPlot);
bool StartRejectOfferAni(PlotRecord* pPlot);
bool StartCompoundAni(PlotRecord* pPlot);
// A puff of dust at the foot of the structure, fading over 500 ms.
bool StartHouseSplash(PlotRecord* pPlot);
// The celebrations after a job completes.
void CelebrateHouseReady(PlotRecord* pPlot, int32_t nModel);
void CelebrateUpgrade(PlotRecord* pPlot);
void CelebratePaint(PlotRecord* pPlot);
void CelebrateLandscape(PlotRecord* pPlot);
// nChoice 1: materials fly out; anything else: money.
void CelebrateHarvest(PlotRecord* pPlot, int32_t nChoice);
// The friend's-avatar border of a truck, one depth above it, following it until it is gone; null without a
// truck or the border's logic.
CSprite* CreateHardhatDriveBorder(CDynamic* pTruck);

// The localised name of a plot state; empty for a state without one.
std::string GetPlotStateName(const PlotRecord* pPlot);
// True when the sprite's animation has stopped and no delay is pending.
bool IsSpriteAniStopped(const CDynamic* pObject);

int32_t PlotSelectionLogic(CDynamic* pObject);
int32_t PlotHoverLogic(CDynamic* pObject);
int32_t PlotCollectRentAniLogic(CDynamic* pObject);
int32_t PlotSoldAniLogic(CDynamic* pObject);
int32_t PlotRejectOfferAniLogic(CDynamic* pObject);
int32_t PlotCompoundAniLogic(CDynamic* pObject);
int32_t PlotHardhatParticleLogic(CDynamic* pObject);
int32_t PlotHardhatDriveBorderLogic(CDynamic* pObject);
int32_t PlotFireworkLogic(CDynamic* pObject);
int32_t PlotStarLogic(CDynamic* pObject);
int32_t PlotGlowLogic(CDynamic* pObject);
int32_t PlotPaintGlowLogic(CDynamic* pObject);
int32_t PlotFlowerLogic(CDynamic* pObject);
int32_t PlotLandscapeGlowLogic(CDynamic* pObject);
int32_t PlotHarvestLogic(CDynamic* pObject);
