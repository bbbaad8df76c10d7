// The two bar menus that start a house on the player's empty lot: one button per house size of the level (with
// the model's picture and a lock where it is not yet open) and a second page of two fixed houses, each with a
// pane of the hovered house's rent, value and needs.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

struct PlotRecord;

inline constexpr int32_t kConstructHouseFirstId = 3061;
inline constexpr int32_t kConstructHouseLastId = 3066;
inline constexpr int32_t kConstructHouseBackId = 3354;
inline constexpr int32_t kConstructHouseButtonY = 697;
inline constexpr int32_t kConstructHouseFirstX = 400;
inline constexpr int32_t kConstructHouseStep = 84;

// The model's first rent as the pane shows it: on a prime plot 1.2 times, down to a multiple of 100.
int32_t GetConstructPaneRent(int32_t nModel, const PlotRecord* pPlot);
// Whether the house button of a bedroom count (1-6) is locked: in the tutorial town all but the first, else
// while the level is below the model's unlock level.
bool IsConstructHouseLocked(int32_t nBedrooms);
// The worker topic that explains a click on an inert house button.
const char* GetConstructHouseDisabledTopic(int32_t nId);

class CBarMenuConstructHouse : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_CONSTRUCTHOUSE"; }
  int32_t GetTab() override { return 6; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;

protected:
  // The model's picture (kind 13, frame 1) at the icon place.
  bool DrawModelPicture(int32_t nModel);
  void DrawModelTitle(int32_t nModel);
};

class CBarMenuConstructHouseMore : public CBarMenuConstructHouse {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_CONSTRUCTHOUSEMORE"; }
  bool OnDisabledClick(int32_t /*nId*/) override { return false; }
  bool CreateButtons() override;
  bool DrawContents() override;
};
