// The partnerships tab: one button per service partnership of the store, each leading to its store page,
// inert once the partnership is owned; and whether a model's partnership is owned.
#pragma once

#include <cstdint>

#include "game/base/UserMgr.h"
#include "game/interface/BarMenuBase.h"

inline constexpr int32_t kPartnershipFirstId = 4631;
inline constexpr int32_t kPartnershipLastId = 4637;
inline constexpr int32_t kPartnershipCount = 7;

struct PartnershipButton {
  int32_t nId;
  int32_t nModel;
  const char* pszName;  // after "GAME_BAR_BUTTONS_PARTNERSHIPS_" and "KIS_BB_"
};
// The seven buttons in their order on the bar.
const PartnershipButton* GetPartnershipButtons();

class CBarMenuPartnerships : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_PARTNERSHIPS"; }
  int32_t GetTab() override { return 5; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t /*nId*/) override { return true; }
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
};
