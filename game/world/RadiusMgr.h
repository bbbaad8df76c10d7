// The zone of plots around a structure with an appeal, its pulsing circle, and the two alert banners.
#pragma once

#include <cstdint>

#include "game/world/MapTypes.h"

class CDynamic;

inline constexpr int32_t kRadiusMaxPlots = 24;
inline constexpr int32_t kRadiusCircleKind = 6201;

enum RadiusMode : int32_t { kRadiusModeNone = 0, kRadiusModeSelected = 1, kRadiusModePreview = 2 };

class CRadiusMgr {
public:
  bool Init();
  void Update();
  void Clear();
  // Makes pCentre the centre in the given mode and computes its zone.
  void SetCentre(PlotRecord* pCentre, int32_t nMode, int32_t nModel);
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  int32_t m_nMode = kRadiusModeNone;
  PlotRecord* m_pCentre = nullptr;
  PlotRecord* m_pPlots[kRadiusMaxPlots] = {};
  int32_t m_nPlots = 0;
  int32_t m_nModel = 0;  // the previewed model in mode 2
};

extern CRadiusMgr g_RadiusMgr;

bool IsPlotInRadius(const PlotRecord* pPlot);
// 1 when the zone's appeal is positive, 2 when negative, else 0.
int32_t GetRadiusMood();

int32_t RadiusCircleLogic(CDynamic* pObject);
int32_t AlertJumpstartLogic(CDynamic* pObject);
int32_t AlertWorldGoalLogic(CDynamic* pObject);
