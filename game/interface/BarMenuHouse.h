// The bar menu of a plot that holds a house: buy it (outright, for less, low-ball or double), flip, sell or
// unlist it, upgrade, repair, paint, inspect, landscape, stage, appraise, restore and demolish it, with a
// pane that describes the hovered button and the worker's word on an inert one.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

struct PlotRecord;
struct HouseRecord;

// The house menu's button ids.
inline constexpr int32_t kHouseBuyId = 3024;
inline constexpr int32_t kHouseSellId = 3025;
inline constexpr int32_t kHouseUnlistId = 3026;
inline constexpr int32_t kHouseUpgradeId = 3027;
inline constexpr int32_t kHouseRepairId = 3028;
inline constexpr int32_t kHouseDemolishId = 3029;
inline constexpr int32_t kHouseInspectId = 3030;
inline constexpr int32_t kHouseOfferLessId = 3032;
inline constexpr int32_t kHouseLowBallId = 3033;
inline constexpr int32_t kHousePaintId = 3034;
inline constexpr int32_t kHouseLandscapeId = 3035;
inline constexpr int32_t kHouseRestoreId = 3036;
inline constexpr int32_t kHouseOfferDoubleId = 3037;
inline constexpr int32_t kHouseFlipId = 3038;
inline constexpr int32_t kHouseStageId = 3039;
inline constexpr int32_t kHouseAppraiseId = 3040;
inline constexpr int32_t kHouseButtonY = 697;

// The buying prices below and above the house's value (no extra appeal), each down to a multiple of 50.
int32_t GetPlotOfferLessPrice(const PlotRecord* pPlot);
int32_t GetPlotLowBallPrice(const PlotRecord* pPlot);
int32_t GetPlotDoublePrice(const PlotRecord* pPlot);
// The pane's title for the house: model name, state and the rundown word, upper case in English.
void FormatHouseTitleLine(const PlotRecord* pPlot, char* pBuffer, size_t nSize);
// The worker topic that explains an inert button; null when nothing is said.
const char* GetHouseDisabledTopic(const PlotRecord* pPlot, int32_t nId);
// Runs a damage-clearing job start only when the start, asked with the damage cleared, will take it: a refused
// start leaves the damage where it was.
bool StartJobClearingDamage(PlotRecord* pPlot, bool (*pfnCan)(const PlotRecord*), bool (*pfnStart)(PlotRecord*));

class CBarMenuHouse : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_HOUSE"; }
  int32_t GetTab() override { return 6; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;

private:
  bool CreateNotOwnedButtons(const PlotRecord* pPlot);
  bool CreateOwnedButtons(const PlotRecord* pPlot);
  void DrawPane(PlotRecord* pPlot);
  void DrawHouseTitle(const PlotRecord* pPlot);
  void DrawUpgradePane(PlotRecord* pPlot);
};
