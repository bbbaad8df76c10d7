// The building menu: a business building's picture, value and what it does, Demolish, the bank's advisor
// and the workshop's training, and the bank's interest meter.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

struct PlotRecord;

inline constexpr int32_t kBuildingDemolishId = 3361;
inline constexpr int32_t kBuildingAdvisorId = 3362;
inline constexpr int32_t kBuildingTrainingId = 3365;
inline constexpr int32_t kBankAdvisorPrice = 100000;
inline constexpr int32_t kWorkerTrainingPrice = 75000;
// The bank's interest meter and its icon.
inline constexpr int32_t kBuildingMeterId = 42001;
inline constexpr int32_t kBuildingMeterIconId = 42013;

// The localised key that describes a building model, or null for a model without one.
const char* GetBuildingDescriptionKey(int32_t nModel, bool bTrained);
// Starts the plot's demolition, clearing a running background job first; when the start is refused the job
// record is put back as it was.
bool StartBuildingDemolition(PlotRecord* pPlot);

class CBarMenuBuilding : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_BUILDING"; }
  int32_t GetTab() override { return 6; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool CreateMeter() override;
  void RemoveMeter() override;
  bool DrawContents() override;

protected:
  // Hides the meter and its icon while a button is hovered (banks only).
  void SetMeterOff(bool bOff);
};
