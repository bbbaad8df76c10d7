// The radius zone, its circle and the alert banners.
#include "game/world/RadiusMgr.h"

CRadiusMgr g_RadiusMgr;

bool CRadiusMgr::Init() {
  Clear();
  return false;
}

void CRadiusMgr::Update() {}

void CRadiusMgr::Clear() {
  m_nMode = kRadiusModeNone;
  m_pCentre = nullptr;
  m_nPlots = 0;
  m_nModel = 0;
}

void CRadiusMgr::SetCentre(PlotRecord* pCentre, int32_t nMode, int32_t nModel) {
  m_pCentre = pCentre;
  m_nMode = nMode;
  m_nModel = nModel;
}

uint8_t* CRadiusMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  (void)pEnd;
  return p;
}

const uint8_t* CRadiusMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  (void)pEnd;
  return p;
}

bool IsPlotInRadius(const PlotRecord* pPlot) {
  (void)pPlot;
  return false;
}

int32_t GetRadiusMood() {
  return 0;
}

int32_t RadiusCircleLogic(CDynamic*) {
  return 1;
}

int32_t AlertJumpstartLogic(CDynamic*) {
  return 1;
}

int32_t AlertWorldGoalLogic(CDynamic*) {
  return 1;
}
