// Stand-ins for the house logics and images until they arrive: every call is recorded,
// nothing is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HouseLogicSet;
struct HouseRecord;
struct PlotRecord;
class CImageSet;

// Creates and destroys a plot's logic sprites.
bool CreateHouseLogics(HouseLogicSet* pSet);
void DestroyHouseLogics(HouseLogicSet* pSet);
// The house images' theme ("NORMAL", "SNOW", ...).
void SetHouseImageTheme(const char* pszTheme);
// The image set of a model's image kind (0: the display image), loaded when needed; null when none.
CImageSet* LoadHouseImage(int32_t nKind, int32_t nModel);
// The compound-damage animation over a house.
void StartCompoundAni(HouseRecord* pHouse);

// The plot animations: rent collected, sold, offer refused, the job-done splash; each answers whether it
// made its sprite.
bool StartCollectRentAni(PlotRecord* pPlot);
bool StartSoldAni(PlotRecord* pPlot);
bool StartRejectOfferAni(PlotRecord* pPlot);
bool StartHouseSplash(PlotRecord* pPlot);
// The celebrations after a job completes.
void CelebrateHouseReady(PlotRecord* pPlot, int32_t nModel);
void CelebrateUpgrade(PlotRecord* pPlot);
void CelebratePaint(PlotRecord* pPlot);
void CelebrateLandscape(PlotRecord* pPlot);
void CelebrateHarvest(PlotRecord* pPlot, int32_t nChoice);

// The zone shown around a plot: mode 0 none, 1 the selected plot's structure, 2 a model previewed over the
// selected plot.
class CRadiusMgr {
public:
  int32_t m_nMode = 0;
  int32_t m_nModel = 0;  // the previewed model in mode 2
  PlotRecord* m_pCentre = nullptr;
};
extern CRadiusMgr g_RadiusMgr;

// For tests: one line per call, such as "CreateHouseLogics 3".
extern std::vector<std::string> g_WorldStandinCalls;
