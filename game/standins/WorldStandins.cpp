// Stand-ins for the house logics and images.
#include "game/standins/WorldStandins.h"

#include "game/world/MapTypes.h"

// One line per call in call order: the call's name, then the plot number of the plot, logic set or
// house, and any extra number.
std::vector<std::string> g_WorldStandinCalls;
// Mode, model and centre keep their zero defaults until other code sets them; nothing in these
// functions writes them.
CRadiusMgr g_RadiusMgr;

namespace {

// A null plot is written as -1 in every recorded line.
int32_t PlotNumber(const PlotRecord* pPlot) {
  return pPlot != nullptr ? pPlot->nPlot : -1;
}

// Records "name plot" and answers whether a plot was given: StartSoldAni(nullptr) records
// "StartSoldAni -1" and answers false.
bool RecordPlotCall(const char* pszName, const PlotRecord* pPlot) {
  g_WorldStandinCalls.push_back(std::string(pszName) + " " + std::to_string(PlotNumber(pPlot)));
  return pPlot != nullptr;
}

}  // namespace

// Always answers true, even for a null set, whose plot is recorded as -1.
bool CreateHouseLogics(HouseLogicSet* pSet) {
  g_WorldStandinCalls.push_back("CreateHouseLogics " + std::to_string(pSet != nullptr ? pSet->nPlot : -1));
  return true;
}

void DestroyHouseLogics(HouseLogicSet* pSet) {
  g_WorldStandinCalls.push_back("DestroyHouseLogics " + std::to_string(pSet != nullptr ? pSet->nPlot : -1));
}

void SetHouseImageTheme(const char* pszTheme) {
  g_WorldStandinCalls.push_back(std::string("SetHouseImageTheme ") + (pszTheme != nullptr ? pszTheme : ""));
}

// Always null, so callers get no image set for any kind or model.
CImageSet* LoadHouseImage(int32_t nKind, int32_t nModel) {
  g_WorldStandinCalls.push_back("LoadHouseImage " + std::to_string(nKind) + " " + std::to_string(nModel));
  return nullptr;
}

// A null house is recorded as -1, as for plots.
void StartCompoundAni(HouseRecord* pHouse) {
  g_WorldStandinCalls.push_back("StartCompoundAni " + std::to_string(pHouse != nullptr ? pHouse->nPlot : -1));
}

bool StartCollectRentAni(PlotRecord* pPlot) {
  return RecordPlotCall("StartCollectRentAni", pPlot);
}

bool StartSoldAni(PlotRecord* pPlot) {
  return RecordPlotCall("StartSoldAni", pPlot);
}

bool StartRejectOfferAni(PlotRecord* pPlot) {
  return RecordPlotCall("StartRejectOfferAni", pPlot);
}

bool StartHouseSplash(PlotRecord* pPlot) {
  return RecordPlotCall("StartHouseSplash", pPlot);
}

void CelebrateHouseReady(PlotRecord* pPlot, int32_t nModel) {
  g_WorldStandinCalls.push_back("CelebrateHouseReady " + std::to_string(PlotNumber(pPlot)) + " " +
                                std::to_string(nModel));
}

// The celebrations drop the recorder's answer; only the recorded line matters.
void CelebrateUpgrade(PlotRecord* pPlot) {
  RecordPlotCall("CelebrateUpgrade", pPlot);
}

void CelebratePaint(PlotRecord* pPlot) {
  RecordPlotCall("CelebratePaint", pPlot);
}

void CelebrateLandscape(PlotRecord* pPlot) {
  RecordPlotCall("CelebrateLandscape", pPlot);
}

// Records the plot and then the choice: plot 4 with choice 2 gives "CelebrateHarvest 4 2".
void CelebrateHarvest(PlotRecord* pPlot, int32_t nChoice) {
  g_WorldStandinCalls.push_back("CelebrateHarvest " + std::to_string(PlotNumber(pPlot)) + " " +
                                std::to_string(nChoice));
}
