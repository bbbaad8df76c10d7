// A price picker for the selected house: the house's picture, the offered amount in digit images, buttons that
// raise or lower it in steps that grow with the house's value, and Buy, which hands the bar back to the plot's
// own menu.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

class CSpriteNum;

inline constexpr int32_t kBuyHouseIncreaseId = 3370;
inline constexpr int32_t kBuyHouseDecreaseId = 3371;
inline constexpr int32_t kBuyHouseBuyId = 3372;
inline constexpr int32_t kBuyHouseNumberId = 42007;
inline constexpr int32_t kBuyHouseMaxOffer = 9000000;

// One click's step for a house of the value.
int32_t GetBuyHouseStep(int32_t nValue);

class CBarMenuBuyHouse : public CBarMenuBase {
public:
  static CBarMenuBase* Make();

  bool Open(int32_t nType) override;
  void Reset() override;
  const char* GetPlateName() override { return "GAME_BAR_MENUS_BUYHOUSE"; }
  int32_t GetTab() override { return 6; }
  bool OnCommand(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool DrawContents() override;

  // The sprite showing the offer (not owned: the scene deletes it); its value is the offer.
  CSpriteNum* m_pOfferNumber = nullptr;
  int32_t m_nStep = 0;
};
