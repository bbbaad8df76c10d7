// The bar menu of a listed house a buyer has made an offer for: accept the offer (the house is sold at the
// offered price) or reject it (the house goes back on the market).
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

struct PlotRecord;

inline constexpr int32_t kOfferAcceptId = 3351;
inline constexpr int32_t kOfferRejectId = 3352;

// The key of the offer's wide row for the hovered button and the structure's kind.
const char* GetOfferTextKey(int32_t nHoveredId, bool bHouseKind);

class CBarMenuOffer : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_OFFER"; }
  int32_t GetTab() override { return 6; }
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;
};
