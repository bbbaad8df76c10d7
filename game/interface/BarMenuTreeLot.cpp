// The tree lot menu: its two layouts (the player's lot, another owner's), the harvest labels with their
// amounts, the commands, the worker's word on an inert button, and the panes.
#include "game/interface/BarMenuTreeLot.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/BarMenus.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotJobs.h"
#include "game/world/Sales.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"

namespace {

// Horizontal spacing between neighbouring buyer buttons. With the offer-double level unlocked and
// outside the tutorial town, the row sits at 465, 549 and 633, and offer-double sits at 465 + 4 *
// 84 = 801, so the slot at 717 stays empty.
constexpr int32_t kButtonStep = 84;
// Capacity handed to FormatTextWithVars for a filled-in harvest label.
constexpr int32_t kLabelChars = 64;
// Every id either layout can create, so RemoveButtons clears whichever layout was last built.
constexpr int32_t kAllIds[] = {kTreeBuyId,  kTreeOfferLessId, kTreeLowBallId,      kTreeOfferDoubleId,
                               kTreeSellId, kTreeUnlistId,    kTreeHarvestMoneyId, kTreeHarvestMaterialsId};

// Owner 1 is treated as the player; any other owner gets the buyer's layout.
bool IsPlayers(const PlotRecord* pPlot) {
  return pPlot->House.nOwner == 1;
}

// A label key's text with one named value filled in.
std::string FormatLabel(const char* pszKey, const char* pszVar, const char* pszValue) {
  // The raw localized text is copied first, and then the single named variable is substituted into
  // a separate buffer.
  char szRaw[kLocalizedCopySize] = {};
  GetLocalizedTextCopy(pszKey, szRaw);
  CKivNamedVars vars;
  vars.AddText(pszVar, pszValue);
  char szText[kLabelChars] = {};
  FormatTextWithVars(szRaw, &vars, szText, kLabelChars);
  return szText;
}

}  // namespace

// Other owners' lots get the buy row; the player's lot gets Sell or Unlist, then the harvest pair.
// Each button's inert flag comes from the matching affordability or state check at build time.
std::vector<TreeLotButton> GetTreeLotButtons(const PlotRecord* pPlot) {
  std::vector<TreeLotButton> buttons;
  if (pPlot == nullptr)
    return buttons;
  if (!IsPlayers(pPlot)) {
    const bool bTutorialTown = CLevelMgr::IsTrackOneTownOne();
    const bool bDouble = g_LevelMgr.m_nLevel >= g_FeatureMgr.m_nUnlockLevelsOfferDouble;
    // The row starts one step further left when offer-double is shown. The tutorial town shifts it
    // one step right: with offer-double unlocked there, Buy lands at 465 + 84 = 549.
    const int32_t x0 = (bDouble ? 465 : 549) + (bTutorialTown ? kButtonStep : 0);
    buttons.push_back({kTreeBuyId, x0, "BUY", !CanBuyPlot(pPlot), 5, 0});
    // The tutorial town offers only the plain Buy button.
    if (bTutorialTown)
      return buttons;
    buttons.push_back({kTreeOfferLessId, x0 + kButtonStep, "BUYOFFERLESS", !CanBuyPlotAt85Percent(pPlot), 5, 0});
    buttons.push_back({kTreeLowBallId, x0 + 2 * kButtonStep, "BUYLOWBALL", !CanBuyPlotAt70Percent(pPlot), 5, 0});
    if (bDouble)
      buttons.push_back(
          {kTreeOfferDoubleId, x0 + 4 * kButtonStep, "OFFERDOUBLE", !CanBuyPlotAtDoublePrice(pPlot), 0, 0});
    return buttons;
  }
  // State 0 counts as idle; any other state is a job or action in progress.
  const bool bIdle = pPlot->nState == 0;
  // Unlist is never inert. Sell is inert while the plot is not idle.
  if (IsPlotOnMarket(pPlot))
    buttons.push_back({kTreeUnlistId, 530, "UNLIST", false, 0, 0});
  else
    buttons.push_back({kTreeSellId, 530, "SELL", !bIdle, 0, 0});
  // Without a defined model there is no house data to price or label a harvest, so the harvest
  // buttons are left out.
  if (!IsModelDefined(pPlot->House.nModel))
    return buttons;
  // Both harvest buttons share one inert flag: busy plot or unaffordable job.
  const bool bHarvestInert = !bIdle || !CanAffordTreeLotJob(pPlot);
  buttons.push_back({kTreeHarvestMoneyId, 633, "HARVESTFORMONEY", bHarvestInert, 4, 0});
  buttons.push_back({kTreeHarvestMaterialsId, 751, "HARVESTFORMATERIALS", bHarvestInert, 4, 12});
  return buttons;
}

// For another owner's lot, a buy-type click explains money when the lot is listed and availability
// when it is not. Offer-double reads the other way round. For the player's lot, a listing blocks
// everything. Inert buttons that fall through, such as Sell on a busy plot, return null and the
// worker stays silent.
const char* GetTreeLotDisabledTopic(const PlotRecord* pPlot, int32_t nId) {
  if (pPlot == nullptr)
    return nullptr;
  const bool bMarket = IsPlotOnMarket(pPlot);
  if (!IsPlayers(pPlot)) {
    if (nId == kTreeBuyId || nId == kTreeOfferLessId || nId == kTreeLowBallId)
      return bMarket ? "Worker_CantAffordLot" : "Worker_LotNotForSale";
    if (nId == kTreeOfferDoubleId)
      return bMarket ? "Worker_Tree_DontOfferDoubleAlreadyForSale" : "Worker_Tree_OfferDoubleNeedMoreMoney";
    return "Worker_NotTheOwnerOfLot";
  }
  if (bMarket)
    return "Worker_CantPerformActionBecauseLotIsForSale";
  if (nId == kTreeBuyId)
    return "Worker_CantBuyLotBecauseYouOwnIt";
  if (nId == kTreeHarvestMoneyId || nId == kTreeHarvestMaterialsId)
    return "Worker_CantHarvest";
  return nullptr;
}

// The buffer is emptied before any early return, so a null plot or missing house data yields an
// empty or name-less title rather than stale text.
void FormatTreeLotTitle(const PlotRecord* pPlot, char* pBuffer, size_t nSize) {
  if (pBuffer == nullptr || nSize == 0)
    return;
  pBuffer[0] = '\0';
  if (pPlot == nullptr)
    return;
  const HouseData* pData = GetHouseData(pPlot->House.nModel);
  const std::string sName = pData != nullptr ? std::string(pData->szNameSingular) : std::string();
  std::string sTitle = sName;
  if (pPlot->nState != 0)
    sTitle += " (" + GetPlotStateName(pPlot) + ")";
  // Capped at 126 characters before copying; snprintf may cut it further to nSize - 1.
  sTitle = sTitle.substr(0, 126);
  if (g_bLanguageIsEnglish)
    for (char& c : sTitle)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::snprintf(pBuffer, nSize, "%s", sTitle.c_str());
}

CBarMenuBase* CBarMenuTree::Make() {
  return new CBarMenuTree;
}

// Any previous buttons go first. Returns false with nothing built when there is no selected plot
// or play is not running.
bool CBarMenuTree::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  const HouseData* pData = GetHouseData(pPlot->House.nModel);
  for (const TreeLotButton& button : GetTreeLotButtons(pPlot)) {
    const std::string sSet = std::string("GAME_BAR_BUTTONS_") + button.pszSet;
    if (button.nId == kTreeHarvestMoneyId || button.nId == kTreeHarvestMaterialsId) {
      char szAmount[kFormatBufferSize] = {};
      std::string sLabel;
      if (button.nId == kTreeHarvestMoneyId) {
        // Money and materials amounts come from the model's house data and fill the Money or
        // Materials variable of the label text.
        FormatMoney(szAmount, pData->nHarvestMoney);
        sLabel = FormatLabel("KIS_BB_HARVESTFORMONEY", "Money", szAmount);
      } else {
        FormatNumberWithSeparators(pData->nHarvestMaterials, szAmount, nullptr);
        sLabel = FormatLabel("KIS_BB_HARVESTFORMATERIALS", "Materials", szAmount);
      }
      AddButtonWithLabel(button.nId, button.x, kTreeButtonY, sSet.c_str(), sLabel.c_str(), button.bInert, false,
                         button.nInflate, button.nExtraWidth, false, false);
      continue;
    }
    // Offer-less and low-ball use underscore keys that differ from their set names. Every other
    // key is "KIS_BB_" plus the set, for example "KIS_BB_BUY".
    char szKey[32] = {};
    std::snprintf(szKey, sizeof(szKey), "KIS_BB_%s",
                  button.nId == kTreeOfferLessId ? "OFFER_LESS"
                  : button.nId == kTreeLowBallId ? "LOW_BALL"
                                                 : button.pszSet);
    AddButtonWithLocalizedLabel(button.nId, button.x, kTreeButtonY, sSet.c_str(), szKey, button.bInert, false,
                                button.nInflate, button.nExtraWidth, false, false);
  }
  // An owned lot whose model has no house data cannot be harvested: the menu is not complete.
  return !IsPlayers(pPlot) || IsModelDefined(pPlot->House.nModel);
}

// Removes every id in kAllIds, whichever layout is showing; does nothing once play has stopped.
void CBarMenuTree::RemoveButtons() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  for (int32_t nId : kAllIds)
    RemoveBarControl(nId);
}

// A known command returns true whether or not the action succeeded. Only success reopens the
// plot's menu, so the layout and inert flags are rebuilt for the new state. Unknown ids return
// false.
bool CBarMenuTree::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  auto reopenOn = [pPlot](bool bDone) {
    if (bDone)
      OpenPlotBarMenu(pPlot, true);
    return true;
  };
  switch (nId) {
    case kTreeBuyId:
      return reopenOn(BuyPlot(pPlot));
    case kTreeOfferLessId:
      return reopenOn(BuyPlotAt85Percent(pPlot));
    case kTreeLowBallId:
      return reopenOn(BuyPlotAt70Percent(pPlot));
    case kTreeSellId:
      return reopenOn(PutPlotForSale(pPlot));
    case kTreeUnlistId:
      return reopenOn(TakePlotOffSale(pPlot));
    case kTreeOfferDoubleId:
      return reopenOn(BuyPlotAtDoublePrice(pPlot));
    case kTreeHarvestMoneyId:
    case kTreeHarvestMaterialsId:
      // Job variant 1 is materials and 0 is money. The menu is reopened even though the start's
      // result is not checked.
      StartHarvestJob(pPlot, nId == kTreeHarvestMaterialsId ? 1 : 0);
      return reopenOn(true);
    default:
      return false;
  }
}

// The pane depends on the hovered id, so every hover change forces a redraw.
bool CBarMenuTree::OnHoverChanged(int32_t /*nId*/) {
  Redraw();
  return true;
}

// In the tutorial's first town a click on an inert button is consumed without any worker talk.
// Otherwise the click is consumed even when no topic applies.
bool CBarMenuTree::OnDisabledClick(int32_t nId) {
  if (CLevelMgr::IsTrackOneTownOne() && WorldHost().IsTutorial())
    return true;
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  if (const char* pszTopic = GetTreeLotDisabledTopic(pPlot, nId))
    g_Worker.ShowTalk(pszTopic, 0, false);
  return true;
}

// The hovered button picks the pane. Each pane starts with head: a title, the picture and the
// lot's value line. Price and worker requirements are drawn only where they apply, marked met when
// the player's money or free workers reach the amount.
bool CBarMenuTree::DrawContents() {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  const bool bPlayers = IsPlayers(pPlot), bMarket = IsPlotOnMarket(pPlot);
  const int32_t nValue = GetHouseValue(&pPlot->House, 0);
  const int32_t nMoney = g_Player.m_nMoney;
  auto head = [&](const char* pszLocalizedTitle) {
    if (pszLocalizedTitle != nullptr) {
      DrawLocalizedTitle(pszLocalizedTitle);
    } else {
      // FormatTreeLotTitle caps the text at 126 characters, so 160 bytes always suffice.
      char szTitle[160];
      FormatTreeLotTitle(pPlot, szTitle, sizeof(szTitle));
      DrawTitle(szTitle);
    }
    DrawObjectPicture();
    DrawLocalizedValueLine("KIS_GENERAL_TREE_LOT_VALUE", this, 1, nValue);
  };
  switch (m_nHoveredId) {
    case kTreeBuyId:
      head("KIS_BHT_BUY");
      // A price is shown only for another owner's listed lot; the player's own lot or an unlisted
      // one gets the title alone.
      if (!bPlayers && bMarket)
        DrawMoneyRequirement(this, 2, nValue, nMoney >= nValue);
      return true;
    case kTreeOfferLessId:
    case kTreeLowBallId: {
      const bool bLess = m_nHoveredId == kTreeOfferLessId;
      head(bLess ? "KIS_BHT_OFFER_LESS" : "KIS_BHT_LOW_BALL");
      if (!bPlayers && bMarket) {
        // The percentage passed selects the reduced offer: 85 for offer-less and 70 for low-ball.
        const int32_t nPrice = GetPlotPurchasePrice(pPlot, bLess ? 85 : 70);
        DrawOfferRequirement(this, 2, nPrice, nMoney >= nPrice);
      }
      return true;
    }
    case kTreeOfferDoubleId:
      head("KIS_BHT_OFFER_DOUBLE");
      if (!bPlayers) {
        if (bMarket) {
          DrawLocalizedWideRow("KIS_BLT_TREE_OFFER_DOUBLE_NOT_FOR_SALE", this, 3, 0);
        } else {
          // Double the price is offered only for a lot that is not listed; a listed lot gets an
          // explanatory row instead.
          const int32_t nPrice = GetPlotPurchasePrice(pPlot, 200);
          DrawOfferRequirement(this, 2, nPrice, nMoney >= nPrice);
        }
      }
      return true;
    case kTreeHarvestMoneyId:
    case kTreeHarvestMaterialsId: {
      head(nullptr);
      PlotJobCost cost;
      // The workers line is drawn only when a harvest cost can be computed for the plot.
      if (GetHarvestJobCost(pPlot, &cost))
        DrawWorkersRequirement(this, 2, cost.nWorkers, g_Player.GetFreeWorkers() >= cost.nWorkers);
      return true;
    }
    // With nothing hovered, or with Sell or Unlist hovered, only the plot's own title and value
    // are shown.
    default:
      head(nullptr);
      return true;
  }
}
