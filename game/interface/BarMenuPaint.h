// The bar menu of the house's paint job: six colours (the house's own colour inert) and the way back to the
// house menu, with the rent and value the paint would bring.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

inline constexpr int32_t kPaintFirstColourId = 3411;
inline constexpr int32_t kPaintLastColourId = 3416;
inline constexpr int32_t kPaintBackId = 3354;

class CBarMenuPaint : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_PAINT"; }
  int32_t GetTab() override { return 6; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;
};
