// The park, power, service and shop menus: their buttons by the structure's trouble state, the jobs those
// buttons start, the worker's word on a refused one, the panes under each hovered button and the shop's
// profit-sharing meter.
#include "game/interface/BarMenuFacilities.h"

#include <cctype>
#include <string>

#include "Src/core/KivTextUtil.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/BarMenuResources.h"
#include "game/interface/BarMeters.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/HouseImages.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/Sales.h"
#include "game/world/SpriteLook.h"
#include "game/world/StructureRules.h"

namespace {

// Every facility button sits on this row; only the x position and the inflate value differ between
// menus.
constexpr int32_t kButtonY = 697;
// The repair hover picks the breakdown picture frame as the model minus this. For example, model
// 260 gives frame 1 and model 262 gives frame 3.
constexpr int32_t kFirstPowerModel = 259;
// These are the meter sprite ids that the park and service menus kill in RemoveMeter. Neither menu
// creates them here.
constexpr int32_t kParkMeterIds[] = {42005, 42006};

// One row of the description lookup, keyed by house kind and model together. The same model number
// can carry a different key under another kind.
struct DescriptionRow {
  int32_t nKind;
  int32_t nModel;
  const char* pszKey;
};
// GetFacilityDescriptionKey scans this table in order and returns the first row matching both kind
// and model. A model missing from its kind gets no description row.
constexpr DescriptionRow kDescriptions[] = {
    {kHouseKindPark, 23, "KIS_PARK_DESC_KID"},
    {kHouseKindPark, 24, "KIS_PARK_DESC_PICNIC"},
    {kHouseKindPark, 25, "KIS_PARK_DESC_ZEN"},
    {kHouseKindPark, 26, "KIS_PARK_DESC_FORMAL"},
    {kHouseKindPark, 33, "KIS_PARK_DESC_HISTORICSQUARE"},
    {kHouseKindPark, 34, "KIS_PARK_DESC_HEDGEMAZE"},
    {kHouseKindPark, 35, "KIS_PARK_DESC_CLOCKTOWER"},
    {kHouseKindPark, 36, "KIS_PARK_DESC_SCULPTUREGARDEN"},
    {kHouseKindPower, 260, "KIS_POWER_DESC_WIND"},
    {kHouseKindPower, 261, "KIS_POWER_DESC_SOLAR"},
    {kHouseKindPower, 262, "KIS_POWER_DESC_NUCLEAR"},
    {kHouseKindService, 12, "KIS_BUILDING_FIRESTATION"},
    {kHouseKindService, 19, "KIS_BUILDING_RECYLING"},
    {kHouseKindService, 21, "KIS_BUILDING_REFINERY"},
    {kHouseKindShop, 16, "KIS_SHOP_DESC_CINEMA"},
    {kHouseKindShop, 46, "KIS_SHOP_DESC_BAKERY"},
    {kHouseKindShop, 47, "KIS_SHOP_DESC_BOUTIQUE"},
    {kHouseKindShop, 48, "KIS_SHOP_DESC_GROCERY"},
};

// Owner 1 is the value these menus treat as the player's own structure. Demolish worker costs are
// drawn only in that case.
bool IsOwned(const PlotRecord* pPlot) {
  return pPlot->House.nOwner == 1;
}

// This compares the worker need against the player's currently free workers. The result picks the
// met or unmet look of the requirement row.
bool FreeWorkersCover(int32_t nWorkers) {
  return g_Player.GetFreeWorkers() >= nWorkers;
}

// A model without a key under this kind draws nothing, so its row stays blank.
void DrawDescriptionRow(CBarMenuBase* pMenu, int32_t nKind, int32_t nModel, int32_t nRow, int32_t nExtraWidth) {
  if (const char* pszKey = GetFacilityDescriptionKey(nKind, nModel))
    DrawLocalizedWideRow(pszKey, pMenu, nRow, nExtraWidth);
}

// This returns null when the runtime is not valid or has no dynamic manager, so callers must check
// the pointer before use.
CSprite* FindSprite(int32_t nId) {
  return g_Wap.IsValid() && g_Wap.m_pDynamicMgr != nullptr ? g_Wap.m_pDynamicMgr->FindSpriteById(nId) : nullptr;
}

// This runs the sprite's logic a single time so that the sprite's state is set up before it is
// shown or hidden. A null sprite or a sprite without logic is skipped.
void RunLogicOnce(CSprite* pSprite) {
  if (pSprite != nullptr && pSprite->m_pLogic != nullptr)
    pSprite->m_pLogic->Call(pSprite);
}

// This builds one bar-meter sprite bound to the plot and returns null if the runtime or the
// creation call fails.
CSprite* CreateMeterSprite(const char* pszLogic, int32_t nId, int32_t x, int32_t y, int32_t z, const char* pszSet,
                           int32_t nFrame, PlotRecord* pPlot) {
  // Any sprite already using this id is killed first, so calling CreateMeter again replaces the
  // meter instead of stacking a second one.
  KillSpritesOfKind(nId, true);
  if (!g_Wap.IsValid() || g_Wap.m_pDynamicMgr == nullptr)
    return nullptr;
  CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, nId, x, y, z, 0);
  if (pSprite == nullptr)
    return nullptr;
  pSprite->SetImageSetByName(pszSet, nFrame);
  SetBarMeterTarget(pSprite, pPlot);
  if (pSprite->m_pLogic != nullptr)
    pSprite->m_pLogic->m_nGameValues[kBarOffsetGameValue] = y - kBarRestY;
  return pSprite;
}

// A shop's serving job (or a bank's interest) runs in the background: it is cleared for the demolition and
// given back when the demolition is refused, so a refused click loses nothing.
bool DemolishClearingBackgroundJob(PlotRecord* pPlot) {
  // The whole job is copied by value before clearing. Restoring this copy puts back exactly the
  // job that was running.
  const PlotJob saved = pPlot->Job;
  ClearPlotJob(pPlot);
  if (StartDemolishJob(pPlot))
    return true;
  pPlot->Job = saved;
  return false;
}

}  // namespace

// This returns null for any pair not in the table. Callers such as DrawDescriptionRow treat null
// as "no row to draw".
const char* GetFacilityDescriptionKey(int32_t nKind, int32_t nModel) {
  for (const DescriptionRow& row : kDescriptions)
    if (row.nKind == nKind && row.nModel == nModel)
      return row.pszKey;
  return nullptr;
}

// --- Shared ------------------------------------------------------------------------------------------------

bool CBarMenuFacility::OnHoverChanged(int32_t /*nId*/) {
  // The hovered id is not needed here because DrawPane reads m_nHoveredId when the redraw happens.
  Redraw();
  return true;
}

// With no selected plot the click is reported as unhandled. During a guided tutorial step the
// click is swallowed silently. Otherwise the subclass's refusal topic, if it has one, is spoken by
// the worker.
bool CBarMenuFacility::OnDisabledClick(int32_t nId) {
  if (GetSelectedPlot() == nullptr)
    return false;
  if (IsTutorialGuidedStep())
    return true;
  if (const char* pszTopic = GetRefusalTopic(nId))
    ShowWorkerMessage(pszTopic);
  return true;
}

// The plate, the labels and the house tray are drawn before the plot check, so a missing plot
// still shows them and returns false with no pane.
bool CBarMenuFacility::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  DrawPane(pPlot);
  return true;
}

void CBarMenuFacility::DrawModelTitle(const PlotRecord* pPlot) {
  // The name is cut to its first 126 characters. Under English it is upper-cased byte by byte, and
  // an absent name gives an empty title.
  const char* pszName = GetModelName(pPlot->House.nModel, false);
  std::string s = pszName != nullptr ? std::string(pszName).substr(0, 126) : "";
  if (g_bLanguageIsEnglish)
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  DrawTitle(s.c_str());
}

// The worker row appears only for the player's own structure and only when a demolish cost is
// available. It is then marked met or unmet against the free workers.
void CBarMenuFacility::DrawDemolishWorkers(const PlotRecord* pPlot, int32_t nRow) {
  PlotJobCost cost;
  if (IsOwned(pPlot) && GetDemolishJobCost(pPlot, &cost))
    DrawWorkersRequirement(this, nRow, cost.nWorkers, FreeWorkersCover(cost.nWorkers));
}

// Demolish is added disabled whenever the demolish job cannot start. A click on it then goes to
// OnDisabledClick and the refusal topic.
bool CBarMenuFacility::AddDemolish(int32_t nId, int32_t x, int32_t nInflate, const PlotRecord* pPlot) {
  return AddButtonWithLocalizedLabel(nId, x, kButtonY, "GAME_BAR_BUTTONS_DEMOLISH", "KIS_BB_DEMOLISH",
                                     !CanStartDemolishJob(pPlot), false, nInflate, 0, false, false);
}

void CBarMenuFacility::RemoveIds(int32_t nFirst, int32_t nLast) {
  RemoveBarControls(nFirst, nLast);
}

// --- Park ----------------------------------------------------------------------------------------------------

CBarMenuBase* CBarMenuPark::Make() {
  return new CBarMenuPark;
}

void CBarMenuPark::RemoveButtons() {
  // This clears both park ids, whichever layout was last built.
  RemoveIds(kParkDemolishId, kParkCleanId);
}

// Buttons are always cleared first. Nothing is added without a selected plot or while play is not
// running.
bool CBarMenuPark::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  // A clean park gets Demolish alone at x 625. A dirty park gets Clean at 583 and moves Demolish
  // to 667.
  if (pPlot->nState != kPlotStateParkDirty)
    return AddDemolish(kParkDemolishId, 625, 0, pPlot);
  AddButtonWithLocalizedLabel(kParkCleanId, 583, kButtonY, "GAME_BAR_BUTTONS_CLEAN", "KIS_BB_CLEAN",
                              !CanStartCleanParkJob(pPlot), false, 0, 0, false, false);
  return AddDemolish(kParkDemolishId, 667, 0, pPlot);
}

// No meter sprite is created for a park. This only reports whether a plot is selected.
bool CBarMenuPark::CreateMeter() {
  return GetSelectedPlot() != nullptr;
}

void CBarMenuPark::RemoveMeter() {
  for (int32_t nId : kParkMeterIds)
    KillSpritesOfKind(nId, true);
}

// The start result is ignored, and the menu is reopened for the plot whether or not the job began.
// Ids that belong to no button return false before the reopen.
bool CBarMenuPark::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  if (nId == kParkDemolishId)
    StartDemolishJob(pPlot);
  else if (nId == kParkCleanId)
    StartCleanParkJob(pPlot);
  else
    return false;
  OpenPlotBarMenu(pPlot, true);
  return true;
}

const char* CBarMenuPark::GetRefusalTopic(int32_t nId) const {
  return nId == kParkDemolishId ? "Worker_CantDemolishPark" : nId == kParkCleanId ? "Worker_CantCleanPark" : nullptr;
}

void CBarMenuPark::DrawPane(PlotRecord* pPlot) {
  const int32_t nModel = pPlot->House.nModel;
  const int32_t nValue = GetHouseValue(&pPlot->House, 0);
  DrawModelTitle(pPlot);
  DrawObjectPicture();
  // Both hover panes use the "21" value line, while the idle pane uses "20".
  if (m_nHoveredId == kParkDemolishId) {
    DrawLocalizedValueLine("KIS_PARK_21", this, 1, nValue);
    DrawDemolishWorkers(pPlot, 2);
  } else if (m_nHoveredId == kParkCleanId) {
    DrawLocalizedValueLine("KIS_PARK_21", this, 1, nValue);
    // The clean cost is read from the model's repair job entry. A model without one shows a need
    // of 0 workers.
    const HouseJobTriple* pJob = GetHouseJob(nModel, kHouseJobRepair);
    const int32_t nWorkers = pJob != nullptr ? pJob->nWorkers : 0;
    DrawWorkersRequirement(this, 2, nWorkers, FreeWorkersCover(nWorkers));
  } else {
    DrawLocalizedValueLine("KIS_PARK_20", this, 1, nValue);
    // The bank and model 18 sit a row higher, as the park pane has always drawn them.
    DrawDescriptionRow(this, kHouseKindPark, nModel, nModel == 204 || nModel == 18 ? 2 : 3, 0);
  }
}

// --- Power ---------------------------------------------------------------------------------------------------

CBarMenuBase* CBarMenuPower::Make() {
  return new CBarMenuPower;
}

void CBarMenuPower::RemoveButtons() {
  // This removes the ids from demolish through repair, which covers both power layouts.
  RemoveIds(kPowerDemolishId, kPowerRepairId);
}

bool CBarMenuPower::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  // A working plant shows Demolish alone at 625. A broken one shows Repair at 603 and Demolish at
  // 727, and every power button uses inflate 5.
  if (pPlot->nState != kPlotStatePowerBroken)
    return AddDemolish(kPowerDemolishId, 625, 5, pPlot);
  AddButtonWithLocalizedLabel(kPowerRepairId, 603, kButtonY, "GAME_BAR_BUTTONS_REPAIR", "KIS_BB_REPAIR",
                              !CanStartPowerRepairJob(pPlot), false, 5, 0, false, false);
  return AddDemolish(kPowerDemolishId, 727, 5, pPlot);
}

// This follows the same pattern as the park menu: the job result is ignored, and the menu is
// reopened only for a known id.
bool CBarMenuPower::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  if (nId == kPowerDemolishId)
    StartDemolishJob(pPlot);
  else if (nId == kPowerRepairId)
    StartPowerRepairJob(pPlot);
  else
    return false;
  OpenPlotBarMenu(pPlot, true);
  return true;
}

const char* CBarMenuPower::GetRefusalTopic(int32_t nId) const {
  return nId == kPowerDemolishId ? "Worker_CantDemolishPower"
         : nId == kPowerRepairId ? "Worker_CantRepairPower"
                                 : nullptr;
}

void CBarMenuPower::DrawPane(PlotRecord* pPlot) {
  const int32_t nModel = pPlot->House.nModel;
  DrawModelTitle(pPlot);
  // While Repair is hovered, the breakdown picture replaces the plant's own picture. Its frame
  // index comes from kFirstPowerModel.
  if (m_nHoveredId == kPowerRepairId)
    DrawIconByName("GAME_BAR_MENUS_PICTURES_BREAKDOWNS", nModel - kFirstPowerModel);
  else
    DrawObjectPicture();
  DrawLocalizedValueLine("KIS_POWER_20", this, 1, GetHouseValue(&pPlot->House, 0));
  if (m_nHoveredId == kPowerDemolishId) {
    DrawDemolishWorkers(pPlot, 2);
  } else if (m_nHoveredId == kPowerRepairId) {
    PlotJobCost cost;
    // Without a repair cost the rows under the value line stay empty. With one, workers and
    // materials are each checked against the player's stock.
    if (GetPowerRepairJobCost(pPlot, &cost)) {
      DrawWorkersRequirement(this, 2, cost.nWorkers, FreeWorkersCover(cost.nWorkers));
      DrawMaterialsRequirement(this, 3, cost.nMaterials, g_Player.m_nMaterials >= cost.nMaterials);
    }
  } else {
    // The description row is widened by 56, in the same way as the shop's.
    DrawDescriptionRow(this, kHouseKindPower, nModel, 2, 56);
  }
}

// --- Service ------------------------------------------------------------------------------------------------

CBarMenuBase* CBarMenuService::Make() {
  return new CBarMenuService;
}

void CBarMenuService::RemoveButtons() {
  // The service menu has a single button, so the range is one id.
  RemoveIds(kServiceDemolishId, kServiceDemolishId);
}

// A service building has no trouble state here, so Demolish at 625 is its only button.
bool CBarMenuService::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  return AddDemolish(kServiceDemolishId, 625, 0, pPlot);
}

// This kills the same park meter ids, since the service menu builds no meter of its own.
void CBarMenuService::RemoveMeter() {
  for (int32_t nId : kParkMeterIds)
    KillSpritesOfKind(nId, true);
}

// Any id other than Demolish is rejected before the plot is touched.
bool CBarMenuService::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || nId != kServiceDemolishId)
    return false;
  StartDemolishJob(pPlot);
  OpenPlotBarMenu(pPlot, true);
  return true;
}

const char* CBarMenuService::GetRefusalTopic(int32_t nId) const {
  return nId == kServiceDemolishId ? "Worker_CantDemolishBuilding" : nullptr;
}

void CBarMenuService::DrawPane(PlotRecord* pPlot) {
  const int32_t nModel = pPlot->House.nModel;
  const int32_t nValue = GetHouseValue(&pPlot->House, 0);
  // Hovering Demolish swaps the model title for the localized demolish title.
  if (m_nHoveredId == kServiceDemolishId)
    DrawLocalizedTitle("KIS_BHT_DEMOLISH");
  else
    DrawModelTitle(pPlot);
  // The picture is loaded before its name is looked up. pSet stays null when there is no name or
  // no image manager, and the null is passed on to DrawIcon along with the owner.
  g_HouseImageMgr.LoadHouseImage(nModel, kHouseImagePictures);
  CImageSet* pSet = nullptr;
  if (const char* pszName = g_HouseImageMgr.GetHouseImageName(kHouseImagePictures, nModel);
      pszName != nullptr && g_Wap.m_pImageMgr != nullptr)
    pSet = g_Wap.m_pImageMgr->FindImageSet(pszName);
  DrawIcon(pSet, pPlot->House.nOwner);
  if (m_nHoveredId == kServiceDemolishId) {
    DrawLocalizedValueLine("KIS_BUILDING_21", this, 1, nValue);
    DrawDemolishWorkers(pPlot, 2);
  } else {
    DrawLocalizedValueLine("KIS_BUILDING_20", this, 1, nValue);
    DrawDescriptionRow(this, kHouseKindService, nModel, 3, 0);
  }
}

// --- Shop ---------------------------------------------------------------------------------------------------

CBarMenuBase* CBarMenuShop::Make() {
  return new CBarMenuShop;
}

void CBarMenuShop::RemoveButtons() {
  // This removes three ids from demolish upward, which includes the assign id.
  RemoveIds(kShopDemolishId, kShopDemolishId + 2);
}

bool CBarMenuShop::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  // Outside help-wanted only Demolish shows, at 625. Help-wanted adds Assign at 583 and moves
  // Demolish to 707.
  if (pPlot->nState != kPlotStateHelpWanted)
    return AddDemolish(kShopDemolishId, 625, 5, pPlot);
  AddButtonWithLocalizedLabel(kShopAssignId, 583, kButtonY, "GAME_BAR_BUTTONS_ASSIGN", "KIS_BB_ASSIGN",
                              !CanStartStaffShopJob(pPlot), false, 5, 0, false, false);
  return AddDemolish(kShopDemolishId, 707, 5, pPlot);
}

// A missing plot returns false. A selected plot of another kind returns true with no meter built.
bool CBarMenuShop::CreateMeter() {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  if (GetHouseKind(&pPlot->House) != kHouseKindShop)
    return true;
  // The meter and its icon share y 738 and are layered at z 2551 and 2552, so the icon sits above
  // the meter.
  CreateMeterSprite("BarMenuBankJobMeterLogic", kShopMeterId, 282, 738, 2551, kBarMeterImageSet, 1, pPlot);
  CSprite* pIcon = CreateMeterSprite("DoNothing", kShopMeterIconId, 159, 738, 2552, "GAME_BAR_METERS_ICONS", 9, pPlot);
  // The icon's logic is run once, before it might be hidden, so its state is set up first. If
  // Demolish is already hovered when the meter is built, the icon starts off and concealed.
  RunLogicOnce(pIcon);
  if (pIcon != nullptr && m_nHoveredId == kShopDemolishId) {
    SetBarMeterOff(pIcon, true);
    spritelook::Conceal(pIcon);
  }
  return true;
}

void CBarMenuShop::RemoveMeter() {
  KillSpritesOfKind(kShopMeterId, true);
  KillSpritesOfKind(kShopMeterIconId, true);
}

// This runs on every pane draw, so a plot of another kind must return before any sprite lookup.
void CBarMenuShop::SetMeterShown(const PlotRecord* pPlot, bool bShown) {
  if (GetHouseKind(&pPlot->House) != kHouseKindShop)
    return;
  CSprite* pMeter = FindSprite(kShopMeterId);
  // The meter's logic runs before the off flag is set, and each sprite that exists is revealed or
  // concealed on its own.
  RunLogicOnce(pMeter);
  if (pMeter != nullptr)
    SetBarMeterOff(pMeter, !bShown);
  for (CSprite* pSprite : {pMeter, FindSprite(kShopMeterIconId)}) {
    if (pSprite == nullptr)
      continue;
    if (bShown)
      spritelook::Reveal(pSprite);
    else
      spritelook::Conceal(pSprite);
  }
}

// Demolish goes through the helper that keeps the background job on refusal. Assign starts the
// staffing job directly.
bool CBarMenuShop::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  if (nId == kShopDemolishId)
    DemolishClearingBackgroundJob(pPlot);
  else if (nId == kShopAssignId)
    StartStaffShopJob(pPlot);
  else
    return false;
  OpenPlotBarMenu(pPlot, true);
  return true;
}

const char* CBarMenuShop::GetRefusalTopic(int32_t nId) const {
  return nId == kShopDemolishId ? "Worker_CantDemolishShop"
         : nId == kShopAssignId ? "Worker_CantAssignWorkerToShop"
                                : nullptr;
}

// The profit-sharing label and meter backing are drawn only with no button hovered and no help
// wanted. This is exactly the case where SetMeterShown(true) runs further down.
void CBarMenuShop::DrawPane(PlotRecord* pPlot) {
  const int32_t nModel = pPlot->House.nModel;
  const bool bHelpWanted = pPlot->nState == kPlotStateHelpWanted;
  const bool bNothingHovered = m_nHoveredId != kShopDemolishId && m_nHoveredId != kShopAssignId;
  if (bNothingHovered && !bHelpWanted) {
    DrawLocalizedTextAt("KIS_SHOP_PROFIT_SHARING", 275, 60);
    DrawImageByName(kBarMeterImageSet, 2, 276, 81);
  }
  DrawModelTitle(pPlot);
  DrawObjectPicture();
  // The profit line shows the model's shop income, not the house value the other menus show.
  DrawLocalizedValueLine("KIS_SHOP_PROFIT", this, 1, GetShopIncome(nModel));
  if (m_nHoveredId == kShopDemolishId) {
    // In every hover case and in help-wanted the live meter is hidden. It is shown again only in
    // the final branch.
    SetMeterShown(pPlot, false);
    DrawDemolishWorkers(pPlot, 2);
  } else if (m_nHoveredId == kShopAssignId) {
    SetMeterShown(pPlot, false);
    DrawWorkersRequirement(this, 2, 1, FreeWorkersCover(1));
  } else if (bHelpWanted) {
    SetMeterShown(pPlot, false);
    DrawLocalizedWideRow("KIS_SHOP_23", this, 3, 0);
  } else {
    SetMeterShown(pPlot, true);
    DrawDescriptionRow(this, kHouseKindShop, nModel, 2, 56);
  }
}
