// The tree lot menu: bought and sold like a house (buy at each price, sell, unlist) and, once owned,
// harvested for money or for materials.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/interface/BarMenuBase.h"

struct PlotRecord;

inline constexpr int32_t kTreeBuyId = 4501;
inline constexpr int32_t kTreeOfferLessId = 4502;
inline constexpr int32_t kTreeLowBallId = 4503;
inline constexpr int32_t kTreeSellId = 4504;
inline constexpr int32_t kTreeUnlistId = 4505;
inline constexpr int32_t kTreeHarvestMoneyId = 4506;
inline constexpr int32_t kTreeHarvestMaterialsId = 4507;
inline constexpr int32_t kTreeOfferDoubleId = 4508;
inline constexpr int32_t kTreeButtonY = 697;

struct TreeLotButton {
  int32_t nId;
  int32_t x;
  const char* pszSet;  // after "GAME_BAR_BUTTONS_"
  bool bInert;
  int32_t nInflate;
  int32_t nExtraWidth;
};

// The buttons of the lot's layout in order (a model without house data gives no harvest buttons).
std::vector<TreeLotButton> GetTreeLotButtons(const PlotRecord* pPlot);
// The worker topic for a click on an inert button, or null when the worker says nothing.
const char* GetTreeLotDisabledTopic(const PlotRecord* pPlot, int32_t nId);
// The pane's title: the model's name, the plot state's name in parentheses unless idle; upper case in English.
void FormatTreeLotTitle(const PlotRecord* pPlot, char* pBuffer, size_t nSize);

class CBarMenuTree : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_TREE"; }
  int32_t GetTab() override { return 8; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;
};
