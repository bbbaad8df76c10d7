// The lot menu: its button layout, commands, worker explanations and panes.
#include "game/interface/BarMenuPlot.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/base/FeatureMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/BarMenus.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotJobs.h"
#include "game/world/RadiusMgr.h"
#include "game/world/Sales.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"

namespace {

// Gap between the buyer's buttons.
constexpr int32_t kButtonStep = 84;
// Every id either layout can create. RemoveButtons clears them all so that no button survives from
// the other layout.
constexpr int32_t kAllIds[] = {
    kPlotBuyId,    kPlotOfferLessId,      kPlotLowBallId,           kPlotOfferDoubleId, kPlotSellId,
    kPlotUnlistId, kPlotConstructHouseId, kPlotConstructBuildingId, kPlotReforestId,    kPlotConstructStructureId};

// Lots with owner 1 get the owner layout, the owner commands and the cost rows.
bool IsPlayers(const PlotRecord* pPlot) {
  return pPlot->House.nOwner == 1;
}

// Any nonzero entry means the level offers structures. That adds a construct-structure button and
// moves the owner row left.
bool HasStructureModels() {
  for (int32_t nModel : g_LevelMgr.m_StructureModels)
    if (nModel != 0)
      return true;
  return false;
}

const CTown* CurrentTown() {
  return g_TownMgr.FindTownOfLevel(g_nCurrentLevel);
}

// False when the current level has no town.
bool HasTreeLots() {
  const CTown* pTown = CurrentTown();
  return pTown != nullptr && pTown->m_bTreeLots;
}

bool IsOfferDoubleUnlocked() {
  return g_LevelMgr.m_nLevel >= g_FeatureMgr.m_nUnlockLevelsOfferDouble;
}

// Ends the preview the construction menus show over the lot while one of their buttons is hovered.
void EndRadiusPreview() {
  // Clears only an active preview that has a centre; any other radius mode is left alone.
  if (g_RadiusMgr.m_nMode == kRadiusModePreview && g_RadiusMgr.m_pCentre != nullptr) {
    g_RadiusMgr.m_pCentre = nullptr;
    g_RadiusMgr.m_nPlots = 0;
    g_RadiusMgr.m_nMode = kRadiusModeNone;
    g_RadiusMgr.m_nModel = 0;
  }
}

std::string ButtonSet(const char* pszSuffix) {
  return std::string("GAME_BAR_BUTTONS_") + pszSuffix;
}

}  // namespace

// Buyer layout example: with double offers unlocked and outside the tutorial town, x0 is 465, so
// Buy sits at 465, Offer Less at 549, Low Ball at 633 and Offer Double at 801. The slot at 717
// stays empty. In the tutorial town only Buy appears, shifted right by one step.
std::vector<PlotMenuButton> GetPlotMenuButtons(const PlotRecord* pPlot) {
  std::vector<PlotMenuButton> buttons;
  if (pPlot == nullptr)
    return buttons;
  const bool bTutorialTown = CLevelMgr::IsTrackOneTownOne();
  if (!IsPlayers(pPlot)) {
    const bool bDouble = IsOfferDoubleUnlocked();
    const int32_t x0 = (bDouble ? 465 : 549) + (bTutorialTown ? kButtonStep : 0);
    buttons.push_back({kPlotBuyId, x0, "BUY", "KIS_BB_BUY", !CanBuyPlot(pPlot), 5});
    if (bTutorialTown)
      return buttons;
    buttons.push_back(
        {kPlotOfferLessId, x0 + kButtonStep, "BUYOFFERLESS", "KIS_BB_OFFER_LESS", !CanBuyPlotAt85Percent(pPlot), 5});
    buttons.push_back(
        {kPlotLowBallId, x0 + 2 * kButtonStep, "BUYLOWBALL", "KIS_BB_LOW_BALL", !CanBuyPlotAt70Percent(pPlot), 5});
    if (bDouble)
      buttons.push_back({kPlotOfferDoubleId, x0 + 4 * kButtonStep, "OFFERDOUBLE", "KIS_BB_OFFERDOUBLE",
                         !CanBuyPlotAtDoublePrice(pPlot), 0});
    return buttons;
  }
  const bool bStructures = HasStructureModels(), bTrees = HasTreeLots(), bBusy = pPlot->nState != 0;
  // Owner layout example: with structures and tree lots, x0 = 445 - 59 + 1 = 387, giving house
  // 490, building 608, structure 726 and reforest 844. With neither, x0 is 505.
  const int32_t x0 = (bStructures ? 445 : 504) - (bTrees ? 59 : 0) + 1;
  // Unlist is never inert. Sell and the construct buttons are inert while the lot is in any state
  // other than 0.
  if (IsPlotOnMarket(pPlot))
    buttons.push_back({kPlotUnlistId, x0, "UNLIST", "KIS_BB_UNLIST", false, 5});
  else
    buttons.push_back({kPlotSellId, x0, "SELL", "KIS_BB_SELL", bBusy, 5});
  buttons.push_back({kPlotConstructHouseId, x0 + 103, "CONSTRUCTHOUSE", "KIS_BB_CONSTRUCT_HOUSE", bBusy, 5});
  buttons.push_back({kPlotConstructBuildingId, x0 + 221, "CONSTRUCTBUILDING", "KIS_BB_CONSTRUCT_BUILDING", bBusy, 5});
  if (bStructures)
    buttons.push_back(
        {kPlotConstructStructureId, x0 + 339, "CONSTRUCTSTRUCTURE", "KIS_BB_CONSTRUCT_STRUCTURE", bBusy, 5});
  if (bTrees)
    buttons.push_back({kPlotReforestId, x0 + (bStructures ? 457 : 339), "REFOREST", "KIS_BB_REFOREST",
                       bBusy || !CanStartReforestJob(pPlot), 0});
  return buttons;
}

// Returns null only for a null plot. For the player's lot a market listing outranks the button's
// own reason; for another owner's lot the buy buttons' reason depends on the listing.
const char* GetPlotDisabledTopic(const PlotRecord* pPlot, int32_t nId) {
  if (pPlot == nullptr)
    return nullptr;
  const bool bMarket = IsPlotOnMarket(pPlot);
  if (IsPlayers(pPlot)) {
    if (bMarket)
      return "Worker_CantPerformActionBecauseLotIsForSale";
    if (nId == kPlotBuyId)
      return "Worker_CantBuyLotBecauseYouOwnIt";
    if (nId == kPlotReforestId)
      return "Worker_CantReforestLot";
    return "Worker_CantConstructGeneric";
  }
  if (nId == kPlotBuyId || nId == kPlotOfferLessId || nId == kPlotLowBallId)
    return bMarket ? "Worker_CantAffordLot" : "Worker_LotNotForSale";
  if (nId == kPlotOfferDoubleId)
    return bMarket ? "Worker_Plot_DontOfferDoubleAlreadyForSale" : "Worker_Plot_OfferDoubleNeedMoreMoney";
  return "Worker_NotTheOwnerOfLot";
}

// The buffer is emptied first, so a null plot leaves an empty title. The name and the state name
// are each cut to 63 chars and written as "name (state)" while a state runs. An idle zoned lot
// takes a localized line instead, and English titles are upper-cased.
void FormatLotTitle(const PlotRecord* pPlot, char* pBuffer, size_t nSize) {
  if (pBuffer == nullptr || nSize == 0)
    return;
  pBuffer[0] = '\0';
  if (pPlot == nullptr)
    return;
  const HouseData* pData = GetHouseData(pPlot->House.nModel);
  const std::string sName = pData != nullptr ? std::string(pData->szNameSingular).substr(0, 63) : std::string();
  if (pPlot->nState != 0) {
    const std::string sState = GetPlotStateName(pPlot).substr(0, 63);
    std::snprintf(pBuffer, nSize, "%s (%s)", sName.c_str(), sState.c_str());
  } else if (pPlot->Zoned > 0) {
    GetLocalizedText("", pBuffer, nSize, "KIS_BHT_EMPTY_LOT_ZONED");
  } else {
    std::snprintf(pBuffer, nSize, "%s", sName.c_str());
  }
  if (g_bLanguageIsEnglish)
    for (char* p = pBuffer; *p != '\0'; ++p)
      *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

CBarMenuBase* CBarMenuPlot::Make() {
  return new CBarMenuPlot;
}

bool CBarMenuPlot::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  for (const PlotMenuButton& button : GetPlotMenuButtons(pPlot))
    AddButtonWithLocalizedLabel(button.nId, button.x, kPlotButtonY, ButtonSet(button.pszSet).c_str(),
                                button.pszLabelKey, button.bInert, false, button.nInflate, 0, false, false);
  return true;
}

void CBarMenuPlot::RemoveButtons() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  for (int32_t nId : kAllIds)
    RemoveBarControl(nId);
}

// Every known id reports handled, even when the purchase or listing fails; failure only skips the
// reopen.
bool CBarMenuPlot::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  // Each action brings the lot's menu back through the queue once it took (reforesting whatever its result).
  auto reopenOn = [pPlot](bool bDone) {
    if (bDone)
      OpenPlotBarMenu(pPlot, true);
    return true;
  };
  switch (nId) {
    case kPlotBuyId:
      return reopenOn(BuyPlot(pPlot));
    case kPlotSellId:
      return reopenOn(PutPlotForSale(pPlot));
    case kPlotUnlistId:
      return reopenOn(TakePlotOffSale(pPlot));
    case kPlotConstructHouseId:
      RequestBarMenu(kMenuConstructHouse, true);
      return true;
    case kPlotConstructBuildingId:
      RequestBarMenu(kMenuConstructBuilding, true);
      return true;
    case kPlotConstructStructureId:
      RequestBarMenu(kMenuConstructStructure, true);
      return true;
    case kPlotOfferLessId:
      return reopenOn(BuyPlotAt85Percent(pPlot));
    case kPlotLowBallId:
      return reopenOn(BuyPlotAt70Percent(pPlot));
    case kPlotReforestId:
      StartReforestJob(pPlot);
      return reopenOn(true);
    case kPlotOfferDoubleId:
      return reopenOn(BuyPlotAtDoublePrice(pPlot));
    default:
      return false;
  }
}

// Leaving or changing hover also ends any radius preview left by the construction menus.
bool CBarMenuPlot::OnHoverChanged(int32_t /*nId*/) {
  Redraw();
  EndRadiusPreview();
  return true;
}

bool CBarMenuPlot::OnDisabledClick(int32_t nId) {
  // The tutorial leads the player step by step; the worker stays quiet meanwhile.
  if (CLevelMgr::IsTrackOneTownOne() && WorldHost().IsTutorial())
    return true;
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  // The topic is never null here, because a null plot was ruled out above.
  if (const char* pszTopic = GetPlotDisabledTopic(pPlot, nId))
    g_Worker.ShowTalk(pszTopic, 0, false);
  return true;
}

// One pane per hovered button. Any other hover, or none, shows the lot's own title and value.
bool CBarMenuPlot::DrawContents() {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  const bool bPlayers = IsPlayers(pPlot), bMarket = IsPlotOnMarket(pPlot);
  const int32_t nValue = GetHouseValue(&pPlot->House, 0);
  const int32_t nMoney = g_Player.m_nMoney;
  auto valueRow = [&] { DrawLocalizedValueLine("KIS_GENERAL_LOT_VALUE", this, 1, nValue); };
  switch (m_nHoveredId) {
    case kPlotBuyId:
      DrawLocalizedTitle("KIS_BHT_BUY");
      DrawObjectPicture();
      valueRow();
      // The price row appears only for someone else's lot that is on the market.
      if (!bPlayers && bMarket)
        DrawMoneyRequirement(this, 2, nValue, nMoney >= nValue);
      return true;
    case kPlotOfferLessId:
    case kPlotLowBallId: {
      const bool bLess = m_nHoveredId == kPlotOfferLessId;
      DrawLocalizedTitle(bLess ? "KIS_BHT_OFFER_LESS" : "KIS_BHT_LOW_BALL");
      DrawObjectPicture();
      valueRow();
      if (!bPlayers && bMarket) {
        // The offer price is the lot's purchase price at 85 or 70 percent.
        const int32_t nPrice = GetPlotPurchasePrice(pPlot, bLess ? 85 : 70);
        DrawOfferRequirement(this, 2, nPrice, nMoney >= nPrice);
      }
      return true;
    }
    case kPlotOfferDoubleId:
      DrawLocalizedTitle("KIS_BHT_OFFER_DOUBLE");
      DrawObjectPicture();
      valueRow();
      // For someone else's lot, a listed lot shows a line in wide row 3 instead of a price. An
      // unlisted one shows the price at 200 percent.
      if (!bPlayers) {
        if (bMarket) {
          DrawLocalizedWideRow("KIS_BLT_PLOT_OFFER_DOUBLE_NOT_FOR_SALE", this, 3, 0);
        } else {
          const int32_t nPrice = GetPlotPurchasePrice(pPlot, 200);
          DrawOfferRequirement(this, 2, nPrice, nMoney >= nPrice);
        }
      }
      return true;
    case kPlotReforestId: {
      DrawLocalizedTitle("KIS_BHT_REFOREST_PLOT");
      DrawObjectPicture();
      PlotJobCost cost;
      GetReforestJobCost(pPlot, &cost);
      // The value is that of the town's tree model on this lot, or 0 when there is no town. The
      // materials cost is shown as a money requirement, and only for the player's lot.
      const CTown* pTown = CurrentTown();
      DrawLocalizedValueLine("KIS_GENERAL_REFOREST_LOT_VALUE", this, 1,
                             pTown != nullptr ? GetHouseBaseValue(pTown->m_nTreeModelID, pPlot) : 0);
      if (bPlayers) {
        DrawMoneyRequirement(this, 2, cost.nMaterials, nMoney >= cost.nMaterials);
        DrawWorkersRequirement(this, 3, cost.nWorkers, g_Player.GetFreeWorkers() >= cost.nWorkers);
      }
      return true;
    }
    default: {
      // 160 chars hold two 63-char parts with " (" and ")" between them.
      char szTitle[160];
      FormatLotTitle(pPlot, szTitle, sizeof(szTitle));
      DrawTitle(szTitle);
      DrawObjectPicture();
      valueRow();
      return true;
    }
  }
}
