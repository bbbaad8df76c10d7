// The construct-park menu (the four parks as plain picture buttons) and the construct-structure menu (the
// structures the level lists, with their appeal, power and lock icons), both building on the selected lot.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

inline constexpr int32_t kConstructParkFirstId = 3515;
inline constexpr int32_t kConstructParkLastId = 3518;
// A park's button id is its model plus this.
inline constexpr int32_t kConstructParkIdOffset = 3474;
inline constexpr int32_t kConstructParkFirstX = 459;
inline constexpr int32_t kConstructParkStep = 89;
inline constexpr int32_t kConstructStructureFirstId = 4600;
inline constexpr int32_t kConstructStructureLastId = 4610;
inline constexpr int32_t kConstructStructureStep = 114;
// The left edge the structure buttons never pass, and the right edge Back must stay left of.
inline constexpr int32_t kConstructStructureMinX = 400;
inline constexpr int32_t kConstructStructureRightX = 984;

// The image set of park button 0-3: "GAME_BAR_BUTTONS_<name>", "_LOCKED" on the tutorial track.
const char* GetConstructParkSetName(int32_t nIndex, char* pBuffer, int32_t nSize);
// The structure button positions for n structures (0-10), then Back's: x[0..n].
void GetConstructStructureXs(int32_t nCount, int32_t* pXs);
// The model of a structure button id (4600 + i, i within the level's list), else 0.
int32_t GetConstructStructureModel(int32_t nId);
// The power a structure button shows: the model's, doubled while the player owns a tech center.
int32_t GetConstructStructurePower(int32_t nModel);

class CBarMenuConstructPark : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_CONSTRUCTPARK"; }
  int32_t GetTab() override { return 6; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;
};

class CBarMenuConstructStructure : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_CONSTRUCTSTRUCTURE"; }
  int32_t GetTab() override { return 6; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;

protected:
  bool DrawModelPicture(int32_t nModel);
};
