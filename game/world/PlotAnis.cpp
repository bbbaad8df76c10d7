// The plot animations and their logics.
#include "game/world/PlotAnis.h"

std::vector<std::string> g_WorldStandinCalls;

namespace {

int32_t PlotNumber(const PlotRecord* pPlot) {
  return pPlot != nullptr ? pPlot->nPlot : -1;
}

bool RecordPlotCall(const char* pszName, const PlotRecord* pPlot) {
  g_WorldStandinCalls.push_back(std::string(pszName) + " " + std::to_string(PlotNumber(pPlot)));
  return pPlot != nullptr;
}

}  // namespace

bool StartCollectRentAni(PlotRecord* pPlot) {
  return RecordPlotCall("StartCollectRentAni", pPlot);
}

bool StartSoldAni(PlotRecord* pPlot) {
  return RecordPlotCall("StartSoldAni", pPlot);
}

bool StartRejectOfferAni(PlotRecord* pPlot) {
  return RecordPlotCall("StartRejectOfferAni", pPlot);
}

bool StartCompoundAni(PlotRecord* pPlot) {
  return RecordPlotCall("StartCompoundAni", pPlot);
}

bool StartHouseSplash(PlotRecord* pPlot) {
  return RecordPlotCall("StartHouseSplash", pPlot);
}

void CelebrateHouseReady(PlotRecord* pPlot, int32_t nModel) {
  g_WorldStandinCalls.push_back("CelebrateHouseReady " + std::to_string(PlotNumber(pPlot)) + " " +
                                std::to_string(nModel));
}

void CelebrateUpgrade(PlotRecord* pPlot) {
  RecordPlotCall("CelebrateUpgrade", pPlot);
}

void CelebratePaint(PlotRecord* pPlot) {
  RecordPlotCall("CelebratePaint", pPlot);
}

void CelebrateLandscape(PlotRecord* pPlot) {
  RecordPlotCall("CelebrateLandscape", pPlot);
}

void CelebrateHarvest(PlotRecord* pPlot, int32_t nChoice) {
  g_WorldStandinCalls.push_back("CelebrateHarvest " + std::to_string(PlotNumber(pPlot)) + " " +
                                std::to_string(nChoice));
}

std::string GetPlotStateName(const PlotRecord*) {
  return {};
}

bool IsSpriteAniStopped(const CDynamic*) {
  return true;
}

int32_t PlotSelectionLogic(CDynamic*) {
  return 1;
}

int32_t PlotHoverLogic(CDynamic*) {
  return 1;
}

int32_t PlotCollectRentAniLogic(CDynamic*) {
  return 1;
}

int32_t PlotSoldAniLogic(CDynamic*) {
  return 1;
}

int32_t PlotRejectOfferAniLogic(CDynamic*) {
  return 1;
}

int32_t PlotCompoundAniLogic(CDynamic*) {
  return 1;
}

int32_t PlotHardhatParticleLogic(CDynamic*) {
  return 1;
}

int32_t PlotHardhatDriveBorderLogic(CDynamic*) {
  return 1;
}

int32_t PlotFireworkLogic(CDynamic*) {
  return 1;
}

int32_t PlotStarLogic(CDynamic*) {
  return 1;
}

int32_t PlotGlowLogic(CDynamic*) {
  return 1;
}

int32_t PlotPaintGlowLogic(CDynamic*) {
  return 1;
}

int32_t PlotFlowerLogic(CDynamic*) {
  return 1;
}

int32_t PlotLandscapeGlowLogic(CDynamic*) {
  return 1;
}

int32_t PlotHarvestLogic(CDynamic*) {
  return 1;
}
