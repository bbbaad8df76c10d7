// The bar menus of a park, a power plant, a service building and a shop: Demolish, and while the structure
// is in trouble the one job that mends it (clean the park, repair the plant, staff the shop); the shop's
// profit-sharing meter.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"
#include "game/world/PlotStates.h"

inline constexpr int32_t kParkDemolishId = 3701;
inline constexpr int32_t kParkCleanId = 3702;
inline constexpr int32_t kPowerDemolishId = 4401;
inline constexpr int32_t kPowerRepairId = 4402;
inline constexpr int32_t kServiceDemolishId = 4001;
inline constexpr int32_t kShopDemolishId = 3801;
inline constexpr int32_t kShopAssignId = 3802;
// The shop's profit meter and its icon.
inline constexpr int32_t kShopMeterId = 42001;
inline constexpr int32_t kShopMeterIconId = 42013;

// The localised description of a model in the menu of its kind (a house kind); null for a model without one.
const char* GetFacilityDescriptionKey(int32_t nKind, int32_t nModel);

// The parts every structure menu shares: the selected plot, the title and rows of its panes.
class CBarMenuFacility : public CBarMenuBase {
public:
  int32_t GetTab() override { return 6; }
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool DrawContents() override;

protected:
  // The topic the worker says for a refused button; null for none.
  virtual const char* GetRefusalTopic(int32_t nId) const = 0;
  // The pane under the buttons, after the plate, the labels and the tray.
  virtual void DrawPane(PlotRecord* pPlot) = 0;
  void DrawModelTitle(const PlotRecord* pPlot);
  void DrawDemolishWorkers(const PlotRecord* pPlot, int32_t nRow);
  bool AddDemolish(int32_t nId, int32_t x, int32_t nInflate, const PlotRecord* pPlot);
  void RemoveIds(int32_t nFirst, int32_t nLast);
};

class CBarMenuPark : public CBarMenuFacility {
public:
  static CBarMenuBase* Make();
  const char* GetPlateName() override { return "GAME_BAR_MENUS_PARK"; }
  bool OnCommand(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool CreateMeter() override;
  void RemoveMeter() override;

protected:
  const char* GetRefusalTopic(int32_t nId) const override;
  void DrawPane(PlotRecord* pPlot) override;
};

class CBarMenuPower : public CBarMenuFacility {
public:
  static CBarMenuBase* Make();
  const char* GetPlateName() override { return "GAME_BAR_MENUS_POWER"; }
  bool OnCommand(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;

protected:
  const char* GetRefusalTopic(int32_t nId) const override;
  void DrawPane(PlotRecord* pPlot) override;
};

class CBarMenuService : public CBarMenuFacility {
public:
  static CBarMenuBase* Make();
  const char* GetPlateName() override { return "GAME_BAR_MENUS_BUILDING"; }
  bool OnCommand(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  void RemoveMeter() override;

protected:
  const char* GetRefusalTopic(int32_t nId) const override;
  void DrawPane(PlotRecord* pPlot) override;
};

class CBarMenuShop : public CBarMenuFacility {
public:
  static CBarMenuBase* Make();
  const char* GetPlateName() override { return "GAME_BAR_MENUS_SHOP"; }
  bool OnCommand(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool CreateMeter() override;
  void RemoveMeter() override;

protected:
  const char* GetRefusalTopic(int32_t nId) const override;
  void DrawPane(PlotRecord* pPlot) override;

private:
  // Shows or hides the profit meter and its icon; shops only.
  void SetMeterShown(const PlotRecord* pPlot, bool bShown);
};
