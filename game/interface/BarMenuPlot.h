// The bar menu of a lot without a building: buy someone else's lot (outright, for less, low-ball or at double
// its value), or list, unlist, build on or reforest one of the player's, with a pane for the hovered button
// and the worker's word on an inert one.
#pragma once

#include <cstdint>
#include <vector>

#include "game/interface/BarMenuBase.h"

struct PlotRecord;

inline constexpr int32_t kPlotBuyId = 3041;
inline constexpr int32_t kPlotSellId = 3042;
inline constexpr int32_t kPlotUnlistId = 3043;
inline constexpr int32_t kPlotConstructHouseId = 3045;
inline constexpr int32_t kPlotConstructBuildingId = 3046;
inline constexpr int32_t kPlotConstructStructureId = 3047;
inline constexpr int32_t kPlotOfferLessId = 3048;
inline constexpr int32_t kPlotLowBallId = 3049;
inline constexpr int32_t kPlotReforestId = 3054;
inline constexpr int32_t kPlotOfferDoubleId = 3055;
inline constexpr int32_t kPlotButtonY = 697;

// One button of the lot menu as its layout places it.
struct PlotMenuButton {
  int32_t nId = 0;
  int32_t x = 0;
  const char* pszSet = nullptr;  // after "GAME_BAR_BUTTONS_"
  const char* pszLabelKey = nullptr;
  bool bInert = false;
  int32_t nInflate = 0;
};

// The buttons the lot menu shows for the plot, left to right.
std::vector<PlotMenuButton> GetPlotMenuButtons(const PlotRecord* pPlot);
// The worker topic that explains a click on an inert button of the lot menu; null when nothing is said.
const char* GetPlotDisabledTopic(const PlotRecord* pPlot, int32_t nId);
// The lot's title: its model's name with its state, or the zoned-lot text; upper case in English.
void FormatLotTitle(const PlotRecord* pPlot, char* pBuffer, size_t nSize);

class CBarMenuPlot : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_PLOT"; }
  int32_t GetTab() override { return 6; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;
};
