// The buy-house menu: the offer starts at what the player can pay of the value, moves in steps bounded by the
// money and by the 1,000 floor, and Buy returns to the plot's menu.
#include "game/interface/BarMenuBuyHouse.h"

#include <algorithm>
#include <new>

#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/MapTypes.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/HouseImages.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/StructureRules.h"

namespace {

// The buttons and the offer number share depth 10.
constexpr int32_t kControlDepth = 10;
constexpr uint32_t kControlFlags = 0x80;
constexpr int32_t kMinOffer = 1000;

// The button is deleted and logged only when it cannot be created or added. After it is added, no
// pointer to it is kept here.
bool AddPlainButton(int32_t nId, int32_t x, int32_t y, const char* pszSet) {
  auto* pButton = new (std::nothrow) CKivGuiWapButtonCtrl;
  if (pButton == nullptr)
    return false;
  if (!pButton->CreateWithSetName(nId, x, y, kControlDepth, nId, &g_Wap, pszSet, kControlFlags) ||
      !g_PlayGuiList.AddCtrl(pButton)) {
    delete pButton;
    LogPrintf("CBarMenuBuyHouse : no button %i\n", nId);
    return false;
  }
  return true;
}

}  // namespace

// Each threshold is exclusive: 500,000 steps by 10,000, 250,000 by 5,000, 100,000 by 2,500, and
// 99,999 or less by 1,000.
int32_t GetBuyHouseStep(int32_t nValue) {
  if (nValue > 499999)
    return 10000;
  if (nValue > 249999)
    return 5000;
  if (nValue > 99999)
    return 2500;
  return 1000;
}

CBarMenuBase* CBarMenuBuyHouse::Make() {
  return new CBarMenuBuyHouse();
}

bool CBarMenuBuyHouse::Open(int32_t nType) {
  // The pointer and step are cleared before the base opens, so nothing from the last opening is
  // used.
  m_pOfferNumber = nullptr;
  m_nStep = 0;
  return CBarMenuBase::Open(nType);
}

void CBarMenuBuyHouse::Reset() {
  m_pOfferNumber = nullptr;
  m_nStep = 0;
  CBarMenuBase::Reset();
}

void CBarMenuBuyHouse::RemoveButtons() {
  for (int32_t nId : {kBuyHouseIncreaseId, kBuyHouseDecreaseId, kBuyHouseBuyId})
    RemoveBarControl(nId);
  // Open forgets the pointer before the base closes the menu, so the number is found by its id: a reopened
  // menu would otherwise leave the old offer on screen under the new one.
  KillSpritesOfKind(kBuyHouseNumberId, false);
  m_pOfferNumber = nullptr;
}

bool CBarMenuBuyHouse::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  const int32_t nValue = GetHouseValue(&pPlot->House, 0);
  // The step is fixed when the buttons are built. The offer starts at the lower of money and
  // value, e.g. money 60,000 with value 80,000 starts at 60,000.
  m_nStep = GetBuyHouseStep(nValue);
  AddPlainButton(kBuyHouseIncreaseId, 498, 695, "GAME_BAR_BUTTONS_INCREASE");
  AddPlainButton(kBuyHouseDecreaseId, 577, 695, "GAME_BAR_BUTTONS_DECREASE");
  const uint32_t uFlags =
      kSpriteNumCentred | kSpriteNumSeparators | (g_bCurrencySymbolAtEnd ? kSpriteNumSuffix : kSpriteNumPrefix);
  m_pOfferNumber = CreateSpriteNum(kBuyHouseNumberId, std::min(g_Player.m_nMoney, nValue), "GAME_BAR_NUMBERS_OFFER",
                                   656, 695, kControlDepth, 7, 0, uFlags);
  // Without the number, false is returned before the Buy button is added.
  if (m_pOfferNumber == nullptr)
    return false;
  AddPlainButton(kBuyHouseBuyId, 498, 747, "GAME_BAR_BUTTONS_BUY");
  return true;
}

bool CBarMenuBuyHouse::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || m_pOfferNumber == nullptr)
    return false;
  const int32_t nOffer = m_pOfferNumber->m_nValue;
  switch (nId) {
    case kBuyHouseIncreaseId: {
      // The sum is taken in 64 bits so it cannot overflow. The raise is ignored above 9,000,000 or
      // beyond the money held, e.g. 60,000 + 1,000 with 60,500 held stays at 60,000.
      const int64_t nNew = int64_t{nOffer} + m_nStep;
      if (nNew <= kBuyHouseMaxOffer && g_Player.m_nMoney >= nNew)
        m_pOfferNumber->m_nValue = static_cast<int32_t>(nNew);
      return true;
    }
    case kBuyHouseDecreaseId: {
      const int64_t nNew = int64_t{nOffer} - m_nStep;
      // The lowered offer must stay at 1,000 or more, e.g. 1,500 with step 1,000 is left
      // unchanged.
      if (nNew >= kMinOffer && nOffer > kMinOffer)
        m_pOfferNumber->m_nValue = static_cast<int32_t>(nNew);
      return true;
    }
    case kBuyHouseBuyId:
      // Buy only hands the bar back to the plot's menu and reads no offer.
      OpenPlotBarMenu(pPlot, true);
      return true;
    default:
      return false;
  }
}

bool CBarMenuBuyHouse::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  const HouseRecord* pHouse = GetSelectedPlotHouse();
  if (pHouse == nullptr)
    return true;
  g_HouseImageMgr.LoadHouseImage(pHouse->nModel, kHouseImagePictures);
  // The picture's frame is chosen by the house's owner number.
  DrawImageByName(g_HouseImageMgr.GetHouseImageName(kHouseImagePictures, pHouse->nModel), pHouse->nOwner, 83, 67);
  return true;
}
