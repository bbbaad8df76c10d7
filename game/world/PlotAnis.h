// What animates over a plot apart from the structure: the selection and hover outlines, the icons of rent,
// sales, refused offers and compounding damage, the job-done splash, the celebrations and their particles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/MapTypes.h"

class CDynamic;

inline constexpr int32_t kPlotAniKind = 2101;
inline constexpr int32_t kPlotAniDepth = 1890;

// Creators: each answers whether it made its sprite.
bool StartCollectRentAni(PlotRecord* pPlot);
bool StartSoldAni(PlotRecord* pPlot);
bool StartRejectOfferAni(PlotRecord* pPlot);
bool StartCompoundAni(PlotRecord* pPlot);
bool StartHouseSplash(PlotRecord* pPlot);
// The celebrations after a job completes.
void CelebrateHouseReady(PlotRecord* pPlot, int32_t nModel);
void CelebrateUpgrade(PlotRecord* pPlot);
void CelebratePaint(PlotRecord* pPlot);
void CelebrateLandscape(PlotRecord* pPlot);
void CelebrateHarvest(PlotRecord* pPlot, int32_t nChoice);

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

// Until every creator is real: one line per call of a recording stub, such as "StartSoldAni 3".
extern std::vector<std::string> g_WorldStandinCalls;
