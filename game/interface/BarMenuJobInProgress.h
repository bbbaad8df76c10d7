// The bar menu of a plot whose structure has a job running: the job's meter, a line naming the job, the
// structure's title and picture, and what it will earn or be worth once the job is done; when the job ends the
// bar goes back to the plot's own menu.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

inline constexpr int32_t kJobMeterId = 42005;
inline constexpr int32_t kJobMeterX = 631;
inline constexpr int32_t kJobMeterY = 717;
inline constexpr int32_t kJobMeterDepth = 2552;

// The centred line that names a running job of the type; null for a type without a pane.
const char* GetJobLineKey(int32_t nJobType);

class CBarMenuJobInProgress : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_JOBINPROGRESS"; }
  int32_t GetTab() override { return 6; }
  int32_t Update() override;
  bool OnCommand(int32_t /*nId*/) override { return false; }
  bool OnDisabledClick(int32_t /*nId*/) override { return false; }
  bool CreateButtons() override { return true; }
  void RemoveButtons() override {}
  bool CreateMeter() override;
  void RemoveMeter() override;
  bool DrawContents() override;

private:
  void DrawJobTitle(const PlotRecord* pPlot);
  void DrawJobPicture(const PlotRecord* pPlot);
  int32_t JobModel(const PlotRecord* pPlot) const;
};
