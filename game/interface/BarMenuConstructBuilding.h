// The construct-building menu: one button per business building with the building's picture and its appeal,
// zoned-lot and lock icons, the pane of the hovered building, and the appeal circle it previews on the map.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

struct PlotRecord;

inline constexpr int32_t kConstructBuildingBackId = 3354;
inline constexpr int32_t kConstructBuildingButtonY = 697;
inline constexpr int32_t kConstructBuildingFirstX = 414;
inline constexpr int32_t kConstructBuildingStep = 81;
inline constexpr int32_t kConstructBuildingCount = 7;

struct ConstructBuilding {
  const char* pszName;  // fills the label key "KIS_BB_%s"
  int32_t nModel;
  int32_t nId;
  const char* pszDescriptionKey;
};

// The seven buildings in button order.
const ConstructBuilding* GetConstructBuildings();
// The building of a button id; null for any other id.
const ConstructBuilding* FindConstructBuilding(int32_t nId);
// On the tutorial track every building is locked; elsewhere until the level reaches the model's unlock level.
bool IsConstructModelLocked(int32_t nModel);

// The appeal circle the construction menus preview over the selected lot: centred there in preview mode
// with the model (the neighbour list kept while it stays on this plot); cleared when a centre is set.
void ShowConstructAppealCircle(PlotRecord* pPlot, int32_t nModel);
void ClearConstructAppealCircle();
// Decals of a construction button: the appeal icon at (dx, -18) (a negative appeal only on a lot that is not
// zoned; on a zoned lot the zoned icon instead when bZonedIcon and the appeal is 0 or less).
void AddConstructAppealDecal(CKivGuiCtrl* pButton, int32_t nAppeal, bool bZoned, bool bZonedIcon, int32_t dx);
// The worker's word on an inert construction button, unless the worker is already talking.
void ShowConstructWorkerTalk(const char* pszTopic);
// The tutorial leads the player step by step on the tutorial track; the worker stays quiet meanwhile.
bool IsConstructTutorialStep();

class CBarMenuConstructBuilding : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_CONSTRUCTBUILDING"; }
  int32_t GetTab() override { return 6; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;

protected:
  // The model's picture (kind 13, frame 1) at the icon place; model 0 pictures the lot.
  bool DrawModelPicture(int32_t nModel);
};
