// The bar's resource tabs: money (rent, the level's goals and turning world points into cash), training
// workers and buying materials, with the helpers the resource and structure menus share.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

struct PlotRecord;

inline constexpr int32_t kConvertWorldPointsId = 4621;
inline constexpr int32_t kBuyWorldPointsId = 4622;
inline constexpr int32_t kTrainWorkersFirstId = 3005;
inline constexpr int32_t kTrainWorkersLastId = 3007;
inline constexpr int32_t kBuyMaterialsFirstId = 3009;
inline constexpr int32_t kBuyMaterialsLastId = 3014;
// The money tab's meters: the rent cycle and its icon.
inline constexpr int32_t kResMeterId = 42001;
inline constexpr int32_t kResMeterIconId = 42013;
// Game window commands: the world-points store, the store page of one partnership.
inline constexpr int32_t kCmdWorldPointsStore = 43301;
inline constexpr int32_t kCmdPartnershipStore = 43303;
// Statistics word counting world-point conversions.
inline constexpr int32_t kStatWorldPointConversions = 32;

// The goal list's first line and line step for the number of goals shown.
struct GoalListLayout {
  int32_t nTop;
  int32_t nBottom;
  int32_t nStep;
};
GoalListLayout GetGoalListLayout(int32_t nVisibleGoals);
// Where the open money menu lists goal n of the goal manager (-1: the list as a whole, between its first and
// last lines): the screen point just left of the goal's icon, halfway down its line. False while the money menu
// is not open or does not list that goal.
bool GetMoneyMenuGoalPoint(int32_t nGoal, int32_t* px, int32_t* py);
// The right end of the open money menu's rent meter on the screen, halfway down it; false while the menu is not
// open.
bool GetMoneyMenuMeterPoint(int32_t* px, int32_t* py);

// The house-data kind of what stands on the plot (a bedroom count first becomes the level's model);
// kHouseKindNone without a plot.
int32_t GetPlotHouseKind(const PlotRecord* pPlot);

// The worker explains a refused click in its bubble; when it is already talking or the topic has nothing to
// say, the bad-click sound plays instead.
bool ShowWorkerMessage(const char* pszTopic);
// A WM_COMMAND to the game window; false (with a log line) when no window takes it.
bool PostGameWindowCommand(int32_t nId, intptr_t lParam);
// The guided step of the tutorial town, during which a refused click says nothing.
bool IsTutorialGuidedStep();

class CBarMenuMoney : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_MONEY"; }
  int32_t GetTab() override { return 1; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t /*nId*/) override { return false; }
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool CreateMeter() override;
  void RemoveMeter() override;
  bool DrawContents() override;

private:
  bool Convert();
  bool DrawGoalList();
};

class CBarMenuWorkers : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_WORKERS"; }
  int32_t GetTab() override { return 2; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;
};

class CBarMenuMaterials : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_MATERIALS"; }
  int32_t GetTab() override { return 3; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;
};
