// The zone of plots around a structure with an appeal, its pulsing circle, and the two alert banners.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/base/MapTypes.h"

class CDynamic;

inline constexpr int32_t kRadiusMaxPlots = 24;
inline constexpr int32_t kRadiusCircleKind = 6201;

enum RadiusMode : int32_t { kRadiusModeNone = 0, kRadiusModeSelected = 1, kRadiusModePreview = 2 };

class CRadiusMgr {
public:
  // Clears the zone and makes a new circle sprite (the old ones go); false when the circle cannot be made.
  bool Init();
  // Follows the selection: a selected building, park, plant or service with an appeal gets its zone; a preview
  // (mode 2) stays until its menu clears it.
  void Update();
  void Clear();
  // Makes pCentre the centre in the given mode (mode 2: previewing nModel over it) and computes its zone; a
  // null centre clears the manager. The construction menus set their preview with it.
  void SetCentre(PlotRecord* pCentre, int32_t nMode, int32_t nModel);
  // The saved block: 20 bytes and 4 per zone entry. Each needs the whole block before pEnd and answers the
  // cursor after it, or null. A refused load changes nothing; an accepted one keeps at most 24 entries, turns
  // a centre or entry that names no plot of the level into none (the mode stays, but one outside 0-2 becomes
  // 0), and makes a new circle.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  int32_t m_nMode = kRadiusModeNone;
  PlotRecord* m_pCentre = nullptr;
  PlotRecord* m_pPlots[kRadiusMaxPlots] = {};  // null for an entry that names no plot
  int32_t m_nPlots = 0;
  int32_t m_nModel = 0;  // the previewed model in mode 2
};

extern CRadiusMgr g_RadiusMgr;

// True when there is a centre and the plot lies in its zone (the centre itself does not).
bool IsPlotInRadius(const PlotRecord* pPlot);
// The circle's frame: 1 when the zone's appeal is positive, 2 when negative, else 0.
int32_t GetRadiusMood();

// A banner with the named alert logic at depth z (it places itself); false without a scene or when the logic
// is unknown, so that the caller can apply the award at once.
bool CreateAlertSprite(const char* pszLogic, int32_t z);

int32_t RadiusCircleLogic(CDynamic* pObject);
int32_t AlertJumpstartLogic(CDynamic* pObject);
int32_t AlertWorldGoalLogic(CDynamic* pObject);
