// The offer menu: accept or reject a buyer's offer for a listed house, with the offer described in the pane.
#include "game/interface/BarMenuOffer.h"

#include <cctype>
#include <string>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/EventMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotStates.h"
#include "game/world/Sales.h"
#include "game/world/StructureRules.h"

namespace {

constexpr int32_t kButtonY = 697;
// Rent and value take the first two rows at most.
constexpr int32_t kOfferTextRow = 3;

std::string UpperForEnglish(std::string s) {
  if (g_bLanguageIsEnglish)
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The key's text with the named variables filled; content texts never reach printf.
std::string FormatWithVars(const char* pszKey, std::initializer_list<std::pair<const char*, std::string>> vars) {
  char szRaw[kLocalizedCopySize] = {};
  GetLocalizedTextCopy(pszKey, szRaw);
  CKivNamedVars named;
  for (const auto& [pszName, sValue] : vars)
    named.AddText(pszName, sValue.c_str());
  char szText[512] = {};
  FormatTextWithVars(szRaw, &named, szText, static_cast<int32_t>(sizeof(szText)));
  return szText;
}

// The buyer's name as the key's text places it: a name that opens a sentence keeps its capital, one inside a
// sentence is written in lower case ("Sell your house to a private buyer").
std::string BuyerNameFor(const char* pszKey, const char* pszBuyer) {
  std::string sBuyer = pszBuyer;
  char szRaw[kLocalizedCopySize] = {};
  GetLocalizedTextCopy(pszKey, szRaw);
  const std::string sRaw = szRaw;
  const size_t nAt = sRaw.find("{$OfferOwner}");
  const size_t nBefore = nAt == std::string::npos || nAt == 0 ? std::string::npos : sRaw.find_last_not_of(' ', nAt - 1);
  const bool bInsideSentence =
      nBefore != std::string::npos && std::string(".!?").find(sRaw[nBefore]) == std::string::npos;
  if (g_bLanguageIsEnglish && bInsideSentence && !sBuyer.empty())
    sBuyer[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(sBuyer[0])));
  return sBuyer;
}

}  // namespace

const char* GetOfferTextKey(int32_t nHoveredId, bool bHouseKind) {
  if (nHoveredId == kOfferAcceptId)
    return bHouseKind ? "KIS_OFFER_4" : "KIS_OFFER_5";
  if (nHoveredId == kOfferRejectId)
    return bHouseKind ? "KIS_OFFER_7" : "KIS_OFFER_8";
  return bHouseKind ? "KIS_OFFER_1" : "KIS_OFFER_2";
}

CBarMenuBase* CBarMenuOffer::Make() {
  return new CBarMenuOffer();
}

void CBarMenuOffer::RemoveButtons() {
  for (int32_t nId : {kOfferAcceptId, kOfferRejectId})
    RemoveBarControl(nId);
}

bool CBarMenuOffer::CreateButtons() {
  RemoveButtons();
  if (GetSelectedPlot() == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  AddButtonWithLocalizedLabel(kOfferAcceptId, 592, kButtonY, "GAME_BAR_BUTTONS_ACCEPT", "KIS_BB_ACCEPT", false, false,
                              5, 0, false, false);
  AddButtonWithLocalizedLabel(kOfferRejectId, 672, kButtonY, "GAME_BAR_BUTTONS_REJECT", "KIS_BB_REJECT", false, false,
                              5, 0, false, false);
  return true;
}

bool CBarMenuOffer::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  if (nId == kOfferAcceptId) {
    if (SellPlotToOffer(pPlot->House.nOfferPrice, pPlot, pPlot->House.nOfferOwner))
      OpenPlotBarMenu(pPlot, true);
    return true;
  }
  if (nId == kOfferRejectId) {
    if (pPlot->House.nOwner == 1) {
      pPlot->nState = kPlotStateForSale;
      pPlot->nTimeInState = 0;
      RequestBarReopen();
      OpenPlotBarMenu(pPlot, true);
    }
    return true;
  }
  return false;
}

bool CBarMenuOffer::OnHoverChanged(int32_t /*nId*/) {
  Redraw();
  return true;
}

bool CBarMenuOffer::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return true;
  const HouseRecord& house = pPlot->House;
  const char* pszName = GetModelName(house.nModel, false);
  const std::string sName = pszName != nullptr ? std::string(pszName).substr(0, 126) : "";
  char szPrice[kFormatBufferSize] = {};
  FormatMoney(szPrice, house.nOfferPrice);
  // Only a private party is known by name, so every buyer is shown as one.
  char szBuyer[kPrivatePartyNameSize] = {};
  GetPrivatePartyName(szBuyer, 0);
  DrawTitle(UpperForEnglish(FormatWithVars("KIS_OFFER_10", {{"House", sName}, {"Price", szPrice}})).c_str());
  DrawObjectPicture();
  int32_t nRow = 1;
  const int32_t nRent = GetHouseRent(&house, 0);
  if (nRent > 0) {
    DrawLocalizedValueLine("KIS_GENERAL_RENTAL_INCOME", this, 1, nRent);
    nRow = 2;
  }
  const bool bHouseKind = GetModelKind(house.nModel) == kHouseKindHouse;
  DrawLocalizedValueLine(bHouseKind ? "KIS_GENERAL_HOUSE_VALUE" : "KIS_CONSTRUCT_PARK_24", this, nRow,
                         GetHouseValue(&house, 0));
  const char* pszOfferKey = GetOfferTextKey(m_nHoveredId, bHouseKind);
  const std::string sOffer =
      FormatWithVars(pszOfferKey, {{"OfferOwner", BuyerNameFor(pszOfferKey, szBuyer)}, {"Price", szPrice}});
  // The offer runs to three lines and more at the largest prices: it starts in the row below the value line,
  // where the rows above leave it room down to the plate's foot.
  DrawWideRowText(this, kOfferTextRow, sOffer.c_str(), 0);
  return true;
}
