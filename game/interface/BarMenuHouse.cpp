// The house menu: three button layouts (another owner's house, the player's damaged house, the player's
// house), the action of each button, the pane that describes the hovered one and the worker's explanations.
#include "game/interface/BarMenuHouse.h"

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
#include "game/world/MapQueries.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotUtils.h"
#include "game/world/Sales.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"

namespace {

// This range covers every house button id. RemoveButtons clears it all before either layout is
// rebuilt.
constexpr int32_t kFirstHouseId = 3024;
constexpr int32_t kLastHouseId = 3040;
// The not-owned row steps by 84. The owned row centres on the 84 step but places buttons at 83.
constexpr int32_t kButtonStep = 84;
constexpr int32_t kOwnedStep = 83;
// Models whose ownership the panes and explanations test.
constexpr int32_t kWorkshopModel = 200;
// Staging and appraising test ownership of this model.
constexpr int32_t kRealEstateModel = 203;
// Appeal a planned paint or landscape job adds.
constexpr int32_t kJobAppeal = 5;

// Owner 1 selects the owned layout and gates every cost row in the panes.
bool IsOwned(const PlotRecord* pPlot) {
  return pPlot->House.nOwner == 1;
}

int32_t UpgradeCount(const HouseRecord* pHouse) {
  return CountHouseUpgrades(pHouse);
}

// The slot the next upgrade fills, or null once three are done.
const HouseUpgradeSlot* NextUpgradeSlot(const HouseRecord* pHouse) {
  // Anything outside 0 to 3 upgrades gives null.
  const int32_t n = UpgradeCount(pHouse);
  return n >= 0 && n <= 3 ? &pHouse->Upgrades[n] : nullptr;
}

// A feature counts as unlocked once the current level reaches its unlock level.
bool IsUnlocked(int32_t nUnlockLevel) {
  return g_LevelMgr.GetLevel() >= nUnlockLevel;
}

// Disabled clicks are silenced only when the tutorial runs on the first track's first town.
bool InTutorial() {
  return WorldHost().IsTutorial() && CLevelMgr::IsTrackOneTownOne();
}

// Only English text is upper-cased, and it is done per byte through unsigned char so that high
// bytes are passed to toupper safely.
void UpperForEnglish(std::string* pText) {
  if (!g_bLanguageIsEnglish)
    return;
  for (char& c : *pText)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The image set name with "_CHECKED" appended when the job is done.
std::string Checked(const char* pszSet, bool bDone) {
  // For example, ("GAME_BAR_BUTTONS_INSPECT", true) gives "GAME_BAR_BUTTONS_INSPECT_CHECKED".
  std::string s = pszSet;
  if (bDone)
    s += "_CHECKED";
  return s;
}

// Every house button shares kHouseButtonY. Only x, the image set, the label, the disabled flag,
// the inflate and the extra width differ.
bool AddHouseButton(CBarMenuBase* pMenu, int32_t nId, int32_t x, const std::string& sSet, const char* pszKey,
                    bool bDisabled, int32_t nInflate, int32_t nExtraWidth) {
  return pMenu->AddButtonWithLocalizedLabel(nId, x, kHouseButtonY, sSet.c_str(), pszKey, bDisabled, false, nInflate,
                                            nExtraWidth, false, false);
}

// A topic is dropped when it is null or while the worker is already talking, so repeated clicks do
// not stack speech.
void ShowWorkerTopic(const char* pszTopic) {
  if (pszTopic != nullptr && !g_Worker.IsTalking())
    g_Worker.ShowTalk(pszTopic, 0, false);
}

// The localised text of the key with one named variable filled.
std::string FormatWithVar(const char* pszKey, const char* pszVar, const std::string& sValue) {
  // The raw localized text is copied out, the one variable is substituted, and the result is cut
  // to fit 256 bytes.
  char szRaw[kLocalizedCopySize] = {};
  GetLocalizedTextCopy(pszKey, szRaw);
  CKivNamedVars vars;
  vars.AddText(pszVar, sValue.c_str());
  char szText[256] = {};
  FormatTextWithVars(szRaw, &vars, szText, static_cast<int32_t>(sizeof(szText)));
  return szText;
}

}  // namespace

// A null plot prices at 0. Otherwise the house's current value is passed to PercentStep at 85.
int32_t GetPlotOfferLessPrice(const PlotRecord* pPlot) {
  return pPlot == nullptr ? 0 : PercentStep(GetHouseValue(&pPlot->House, 0), 85, 50);
}

// This is the low-ball price, taken from the same house value at 70.
int32_t GetPlotLowBallPrice(const PlotRecord* pPlot) {
  return pPlot == nullptr ? 0 : PercentStep(GetHouseValue(&pPlot->House, 0), 70, 50);
}

// The double offer is computed from the house value at 200.
int32_t GetPlotDoublePrice(const PlotRecord* pPlot) {
  return pPlot == nullptr ? 0 : PercentStep(GetHouseValue(&pPlot->House, 0), 200, 50);
}

// An empty buffer is left untouched. A null plot yields an empty string.
void FormatHouseTitleLine(const PlotRecord* pPlot, char* pBuffer, size_t nSize) {
  if (pBuffer == nullptr || nSize == 0)
    return;
  pBuffer[0] = '\0';
  if (pPlot == nullptr)
    return;
  const char* pszName = GetModelName(pPlot->House.nModel, false);
  const std::string sName = pszName != nullptr ? pszName : "";
  char szRundown[128] = {};
  GetLocalizedText("", szRundown, sizeof(szRundown), "KIS_HOUSE_RUNDOWN");
  std::string sLine;
  // A rundown state gives "<rundown> <name>" and an idle state gives the bare name. Any other
  // state appends "(<state>)", and the rundown word is prefixed when the house flag is set.
  if (pPlot->nState == kPlotStateRundown)
    sLine = std::string(szRundown) + " " + sName;
  else if (pPlot->nState == kPlotStateIdle)
    sLine = sName;
  else if (pPlot->House.bRundown)
    sLine = std::string(szRundown) + " " + sName + " (" + GetPlotStateName(pPlot) + ")";
  else
    sLine = sName + " (" + GetPlotStateName(pPlot) + ")";
  UpperForEnglish(&sLine);
  // snprintf cuts the line to nSize - 1 characters and always terminates it.
  std::snprintf(pBuffer, nSize, "%s", sLine.c_str());
}

// This tests the job as if the house were undamaged, restores the damage, and only when the test
// passes clears the damage for good and starts the job. A refused job leaves the damage as it was.
// A null check counts as passing.
bool StartJobClearingDamage(PlotRecord* pPlot, bool (*pfnCan)(const PlotRecord*), bool (*pfnStart)(PlotRecord*)) {
  if (pPlot == nullptr)
    return false;
  HouseRecord& house = pPlot->House;
  const int32_t nCategory = house.nDamageCategory;
  house.nDamageCategory = kDamageNone;
  const bool bWillStart = pfnCan == nullptr || pfnCan(pPlot);
  house.nDamageCategory = nCategory;
  if (!bWillStart)
    return false;
  ClearHouseDamage(&house);
  return pfnStart(pPlot);
}

// The topic explains why a disabled house button refused. Flip is judged first, before ownership,
// because it is offered on houses the player does not own.
const char* GetHouseDisabledTopic(const PlotRecord* pPlot, int32_t nId) {
  if (pPlot == nullptr)
    return nullptr;
  const HouseRecord& house = pPlot->House;
  const bool bOnMarket = IsPlotOnMarket(pPlot);
  const int32_t nUpgrades = UpgradeCount(&house);
  const bool bBuyId = nId == kHouseBuyId || nId == kHouseOfferLessId || nId == kHouseLowBallId;
  if (nId == kHouseFlipId) {
    if (!bOnMarket)
      return "Worker_House_Flip_NotForSale";
    if (nUpgrades > 0)
      return "Worker_House_Flip_AlreadyUpgraded";
    return "Worker_CantFlipHouse";
  }
  // On another owner's house, the buy buttons explain affordability or availability by market
  // state. Offer Double explains the opposite way round, and every other button says the player is
  // not the owner.
  if (!IsOwned(pPlot)) {
    if (bBuyId)
      return bOnMarket ? "Worker_CantAffordHouse" : "Worker_HouseNotForSale";
    if (nId == kHouseOfferDoubleId)
      return bOnMarket ? "Worker_House_DontOfferDoubleAlreadyForSale" : "Worker_House_OfferDoubleNeedMoreMoney";
    return "Worker_NotTheOwnerOfHouse";
  }
  // On an owned house, the market listing outranks damage. Damage then blocks every job except
  // repair and demolish.
  if (bOnMarket)
    return "Worker_CantPerformActionBecauseHouseIsForSale";
  if (house.nDamageCategory != kDamageNone && nId != kHouseRepairId && nId != kHouseDemolishId)
    return "Worker_CantPerformActionBecauseHouseIsDamaged";
  switch (nId) {
    case kHouseBuyId:
    case kHouseOfferLessId:
    case kHouseLowBallId:
      return "Worker_CantBuyHouseBecauseYouOwnIt";
    case kHouseUpgradeId:
      // At three or more upgrades the reason is the cap rather than a general refusal.
      return nUpgrades >= 3 ? "Worker_HouseAlreadyAtMaxUpgrade" : "Worker_CantUpgradeHouse";
    case kHouseRepairId:
      return house.nDamageCategory == kDamageNone ? "Worker_HouseNotDamaged" : "Worker_CantRepairHouse";
    case kHouseDemolishId:
      return "Worker_CantDemolishHouse";
    case kHouseInspectId:
      return house.bInspected ? "Worker_HouseAlreadyInspected" : "Worker_CantInspectHouse";
    case kHousePaintId:
      return "Worker_CantPaintHouse";
    case kHouseLandscapeId:
      return house.bLandscaped ? "Worker_HouseAlreadyLandscaped" : "Worker_CantLandscapeHouse";
    case kHouseRestoreId:
      return "Worker_CantRestoreHouse";
    // Staging and appraising need the real-estate office, so that is the building the worker names.
    case kHouseStageId:
      if (house.bStaged)
        return "Worker_HouseAlreadyStaged";
      return IsModelOwned(kRealEstateModel) ? "Worker_CantStageHouse" : "Worker_NeedWorkshopToStage";
    case kHouseAppraiseId:
      if (house.bAppraised)
        return "Worker_HouseAlreadyAppraise";
      return IsModelOwned(kRealEstateModel) ? "Worker_CantAppraiseHouse" : "Worker_NeedGardenCenterToAppraise";
    default:
      return nullptr;
  }
}

// --- The menu ------------------------------------------------------------------------------------------------

CBarMenuBase* CBarMenuHouse::Make() {
  return new CBarMenuHouse();
}

void CBarMenuHouse::RemoveButtons() {
  RemoveBarControls(kFirstHouseId, kLastHouseId);
}

// Buttons are cleared first. Nothing is added without a plot and its house, or while play is not
// running.
bool CBarMenuHouse::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || GetSelectedPlotHouse() == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  return IsOwned(pPlot) ? CreateOwnedButtons(pPlot) : CreateNotOwnedButtons(pPlot);
}

bool CBarMenuHouse::CreateNotOwnedButtons(const PlotRecord* pPlot) {
  // The buy row starts at 465 when Offer Double is unlocked, to make room, and at 549 otherwise.
  // The tutorial track shifts Buy one step right and stops after it.
  const bool bOfferDouble = IsUnlocked(g_FeatureMgr.m_nUnlockLevelsOfferDouble);
  const bool bFlip = IsUnlocked(g_FeatureMgr.m_nUnlockLevelsFlipIt);
  const bool bTutorialTrack = CLevelMgr::IsTrackOneTownOne();
  int32_t x = bOfferDouble ? 465 : 549;
  if (bTutorialTrack)
    x += kButtonStep;
  AddHouseButton(this, kHouseBuyId, x, "GAME_BAR_BUTTONS_BUY", "KIS_BB_BUY", !CanBuyPlot(pPlot), 5, 0);
  // Without Offer Double and the tutorial, Buy is at 549, Offer Less at 633, Low Ball at 717 and
  // Flip at 843. With Offer Double, Double moves to 801 and Flip to 927.
  x += kButtonStep;
  if (bTutorialTrack)
    return true;
  AddHouseButton(this, kHouseOfferLessId, x, "GAME_BAR_BUTTONS_BUYOFFERLESS", "KIS_BB_OFFER_LESS",
                 !CanBuyPlotAt85Percent(pPlot), 5, 0);
  x += kButtonStep;
  AddHouseButton(this, kHouseLowBallId, x, "GAME_BAR_BUTTONS_BUYLOWBALL", "KIS_BB_LOW_BALL",
                 !CanBuyPlotAt70Percent(pPlot), 5, 0);
  x += kButtonStep;
  if (bOfferDouble) {
    x += kButtonStep;
    AddHouseButton(this, kHouseOfferDoubleId, x, "GAME_BAR_BUTTONS_OFFERDOUBLE", "KIS_BB_OFFERDOUBLE",
                   !CanBuyPlotAtDoublePrice(pPlot), 0, 0);
    x += kButtonStep;
  }
  if (bFlip) {
    x += 42;
    // The flip job starts only on a house listed for sale, so an offer to buy leaves the button inert.
    const bool bCanFlip = CanFlipHouseForSale(pPlot) && pPlot->nState == kPlotStateForSale;
    AddHouseButton(this, kHouseFlipId, x, "GAME_BAR_BUTTONS_FLIPIT", "KIS_BB_FLIPIT", !bCanFlip, 0, 0);
  }
  return true;
}

bool CBarMenuHouse::CreateOwnedButtons(const PlotRecord* pPlot) {
  const HouseRecord& house = pPlot->House;
  // A damaged house shows only Repair at 573, widened by 12, and Demolish at 697.
  if (pPlot->nState == kPlotStateDamaged) {
    AddHouseButton(this, kHouseRepairId, 573, "GAME_BAR_BUTTONS_REPAIR", "KIS_BB_REPAIR", !CanStartRepairJob(pPlot), 5,
                   12);
    AddHouseButton(this, kHouseDemolishId, 697, "GAME_BAR_BUTTONS_DEMOLISH", "KIS_BB_DEMOLISH",
                   !CanStartDemolishJob(pPlot), 5, 0);
    return true;
  }
  const bool bPaint = IsUnlocked(g_FeatureMgr.m_nUnlockLevelsPaint);
  const bool bInspect = IsUnlocked(g_FeatureMgr.m_nUnlockLevelsInspection);
  const bool bLandscape = IsUnlocked(g_FeatureMgr.m_nUnlockLevelsLandscaping);
  const bool bStage = IsUnlocked(g_FeatureMgr.m_nUnlockLevelsStaging);
  const bool bAppraise = IsUnlocked(g_FeatureMgr.m_nUnlockLevelsAppraisals);
  // n counts the buttons for centring. A rundown house drops paint, inspect and landscape back to
  // 3, and staging and appraising are added afterwards.
  int32_t n = 3 + (bPaint ? 1 : 0) + (bInspect ? 1 : 0) + (bLandscape ? 1 : 0);
  if (house.bRundown)
    n = 3;
  n += (bStage ? 1 : 0) + (bAppraise ? 1 : 0);
  // For example, n = 3 gives x = 665 + (84 - 252) / 2 = 581. n = 8 would give 371, which is
  // clamped to 380.
  int32_t x = 665 + (kButtonStep - kButtonStep * n) / 2;
  if (x < 380)
    x = 380;
  const bool bOnMarket = IsPlotOnMarket(pPlot);
  const bool bIdle = pPlot->nState == kPlotStateIdle;
  // Unlist and Sell share the first slot, because Unlist appears only on the market and Sell only
  // off it.
  if (bOnMarket)
    AddHouseButton(this, kHouseUnlistId, x, "GAME_BAR_BUTTONS_UNLIST", "KIS_BB_UNLIST", false, 5, 0);
  // A rundown house gets Restore one step on and Demolish 123 further. Demolish is disabled while
  // the house is listed.
  if (house.bRundown) {
    if (!bOnMarket)
      AddHouseButton(this, kHouseSellId, x, "GAME_BAR_BUTTONS_SELL", "KIS_BB_SELL", false, 5, 0);
    x += kOwnedStep;
    AddHouseButton(this, kHouseRestoreId, x, "GAME_BAR_BUTTONS_RESTORE", "KIS_BB_RESTORE", !CanStartRestoreJob(pPlot),
                   5, 0);
    x += 123;
    AddHouseButton(this, kHouseDemolishId, x, "GAME_BAR_BUTTONS_DEMOLISH", "KIS_BB_DEMOLISH",
                   bOnMarket || !CanStartDemolishJob(pPlot), 5, 0);
    return true;
  }
  // Sell is live only on an idle house.
  if (!bOnMarket)
    AddHouseButton(this, kHouseSellId, x, "GAME_BAR_BUTTONS_SELL", "KIS_BB_SELL", !bIdle, 5, 0);
  x += kOwnedStep;
  // For example, no upgrades keeps "GAME_BAR_BUTTONS_UPGRADE", one upgrade gives "UPGRADE2", and a
  // fully upgraded house gives "UPGRADE3_CHECKED".
  std::string sUpgrade = "GAME_BAR_BUTTONS_UPGRADE";
  if (IsHouseFullyUpgraded(&house))
    sUpgrade += "3_CHECKED";
  else if (UpgradeCount(&house) > 0)
    sUpgrade += std::to_string(UpgradeCount(&house) + 1);
  // Upgrade needs an upgradable house, an idle state and a startable job all together.
  AddHouseButton(this, kHouseUpgradeId, x, sUpgrade, "KIS_BB_UPGRADE",
                 !(CanUpgradeHouse(&house) && bIdle && CanStartUpgradeJob(pPlot)), 5, 0);
  x += kOwnedStep;
  // A job button is live only on an idle house off the market whose job can start.
  const auto Inert = [&](bool bCan) { return !(bIdle && !bOnMarket && bCan); };
  if (bPaint) {
    // Any non-zero colour counts as painted and switches the button and its label to Repaint.
    const bool bPainted = house.nPaintColour != 0;
    AddHouseButton(this, kHousePaintId, x, bPainted ? "GAME_BAR_BUTTONS_REPAINT" : "GAME_BAR_BUTTONS_PAINT",
                   bPainted ? "KIS_BB_REPAINT" : "KIS_BB_PAINT", Inert(CanStartPaintJob(pPlot)), 5, 0);
    x += kOwnedStep;
  }
  if (bInspect) {
    AddHouseButton(this, kHouseInspectId, x, Checked("GAME_BAR_BUTTONS_INSPECT", house.bInspected), "KIS_BB_INSPECT",
                   Inert(CanStartInspectionJob(pPlot)), 5, 0);
    x += kOwnedStep;
  }
  if (bLandscape) {
    AddHouseButton(this, kHouseLandscapeId, x, Checked("GAME_BAR_BUTTONS_LANDSCAPE", house.bLandscaped),
                   "KIS_BB_LANDSCAPE", Inert(CanStartLandscapeJob(pPlot)), 5, 16);
    x += kOwnedStep;
  }
  if (bStage) {
    AddHouseButton(this, kHouseStageId, x, Checked("GAME_BAR_BUTTONS_STAGE", house.bStaged), "KIS_BB_STAGE",
                   Inert(CanStageHouse(pPlot)), 5, 0);
    x += kOwnedStep;
  }
  if (bAppraise) {
    AddHouseButton(this, kHouseAppraiseId, x, Checked("GAME_BAR_BUTTONS_APPRAISE", house.bAppraised), "KIS_BB_APPRAISE",
                   Inert(CanAppraiseHouse(pPlot)), 5, 0);
    x += kOwnedStep;
  }
  // Demolish sits 10 beyond the last step. It is live when the house is idle or listed and the
  // demolish job can start.
  x += 10;
  AddHouseButton(this, kHouseDemolishId, x, "GAME_BAR_BUTTONS_DEMOLISH", "KIS_BB_DEMOLISH",
                 !(bIdle || bOnMarket) || !CanStartDemolishJob(pPlot), 5, 0);
  return true;
}

bool CBarMenuHouse::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || GetSelectedPlotHouse() == nullptr)
    return false;
  // Purchases, sale and unlisting reopen the menu only on success and return at once. Jobs break
  // out to the shared reopen below, whatever their result.
  const auto ReopenIf = [pPlot](bool bDone) {
    if (bDone)
      OpenPlotBarMenu(pPlot, true);
  };
  // Selling is allowed for any house the player owns, and is checked with the damage cleared.
  const auto IsPlayersHouse = [](const PlotRecord* p) { return p->House.nOwner == 1; };
  switch (nId) {
    case kHouseBuyId:
      ReopenIf(BuyPlot(pPlot));
      return true;
    case kHouseSellId:
      ReopenIf(StartJobClearingDamage(pPlot, IsPlayersHouse, &PutPlotForSale));
      return true;
    case kHouseUnlistId:
      ReopenIf(TakePlotOffSale(pPlot));
      return true;
    case kHouseUpgradeId:
      StartJobClearingDamage(
          pPlot, [](const PlotRecord* p) { return CanUpgradeHouse(&p->House) && CanStartUpgradeJob(p); },
          &StartUpgradeJob);
      break;
    case kHouseRepairId:
      StartRepairJob(pPlot);
      break;
    case kHouseDemolishId:
      StartDemolishJob(pPlot);
      break;
    case kHouseInspectId:
      StartJobClearingDamage(pPlot, &CanStartInspectionJob, &StartInspectionJob);
      break;
    case kHouseOfferLessId:
      ReopenIf(BuyPlotAt85Percent(pPlot));
      return true;
    case kHouseLowBallId:
      ReopenIf(BuyPlotAt70Percent(pPlot));
      return true;
    case kHousePaintId:
      // Paint starts no job here. It switches to another bar menu, where the colour is chosen.
      RequestBarMenu(20, true);
      return true;
    case kHouseLandscapeId:
      StartJobClearingDamage(pPlot, &CanStartLandscapeJob, &StartLandscapeJob);
      break;
    case kHouseRestoreId:
      StartRestoreJob(pPlot);
      break;
    case kHouseOfferDoubleId:
      ReopenIf(BuyPlotAtDoublePrice(pPlot));
      return true;
    case kHouseFlipId:
      StartFlipHouseJob(pPlot);
      break;
    case kHouseStageId:
      StartJobClearingDamage(pPlot, &CanStageHouse, &StartStageHouseJob);
      break;
    case kHouseAppraiseId:
      StartJobClearingDamage(pPlot, &CanAppraiseHouse, &StartAppraiseHouseJob);
      break;
    default:
      return false;
  }
  // A started job leads to the job menu; a refused one rebuilds this menu.
  OpenPlotBarMenu(pPlot, true);
  return true;
}

bool CBarMenuHouse::OnHoverChanged(int32_t /*nId*/) {
  Redraw();
  return true;
}

bool CBarMenuHouse::OnDisabledClick(int32_t nId) {
  // Tutorial clicks are swallowed before the plot is even checked, so no explanation is spoken.
  if (InTutorial())
    return true;
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || GetSelectedPlotHouse() == nullptr)
    return false;
  ShowWorkerTopic(GetHouseDisabledTopic(pPlot, nId));
  return true;
}

// This always returns true, unlike the facility menus. The pane is simply skipped when no plot or
// house is selected.
bool CBarMenuHouse::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot != nullptr && GetSelectedPlotHouse() != nullptr)
    DrawPane(pPlot);
  return true;
}

void CBarMenuHouse::DrawHouseTitle(const PlotRecord* pPlot) {
  char szTitle[256] = {};
  FormatHouseTitleLine(pPlot, szTitle, sizeof(szTitle));
  DrawTitle(szTitle);
}

void CBarMenuHouse::DrawPane(PlotRecord* pPlot) {
  // The pane switches on the hovered button. Money, free workers and materials are read once, and
  // every requirement row compares against these values.
  HouseRecord* pHouse = &pPlot->House;
  const bool bOwned = IsOwned(pPlot);
  const bool bOnMarket = IsPlotOnMarket(pPlot);
  const int32_t nMoney = g_Player.m_nMoney;
  const int32_t nFreeWorkers = g_Player.GetFreeWorkers();
  const int32_t nMaterials = g_Player.m_nMaterials;
  // This draws rent on row 1 and value on row 2 with nExtra appeal added. 0 gives the house as it
  // stands.
  const auto RentValue = [&](int32_t nExtra) {
    DrawLocalizedValueLine("KIS_GENERAL_RENTAL_INCOME", this, 1, GetHouseRent(pHouse, nExtra));
    DrawLocalizedValueLine("KIS_GENERAL_HOUSE_VALUE", this, 2, GetHouseValue(pHouse, nExtra));
  };
  const auto WorkersMaterials = [&](const PlotJobCost& cost, int32_t nRow) {
    DrawWorkersRequirement(this, nRow, cost.nWorkers, nFreeWorkers >= cost.nWorkers);
    DrawMaterialsRequirement(this, nRow + 1, cost.nMaterials, nMaterials >= cost.nMaterials);
  };
  const int32_t nValue = GetHouseValue(pHouse, 0);
  PlotJobCost cost;
  switch (m_nHoveredId) {
    case kHouseBuyId:
      DrawObjectPicture();
      DrawLocalizedTitle("KIS_BHT_BUY");
      RentValue(0);
      // The price row appears only while the house belongs to someone else and is on the market.
      if (!bOwned && bOnMarket)
        DrawMoneyRequirement(this, 3, nValue, nMoney >= nValue);
      return;
    case kHouseOfferLessId:
    case kHouseLowBallId: {
      const bool bLess = m_nHoveredId == kHouseOfferLessId;
      DrawObjectPicture();
      DrawLocalizedTitle(bLess ? "KIS_BHT_OFFER_LESS" : "KIS_BHT_LOW_BALL");
      RentValue(0);
      const int32_t nPrice = bLess ? GetPlotOfferLessPrice(pPlot) : GetPlotLowBallPrice(pPlot);
      if (!bOwned && bOnMarket)
        DrawOfferRequirement(this, 3, nPrice, nMoney >= nPrice);
      return;
    }
    case kHouseOfferDoubleId: {
      DrawObjectPicture();
      DrawLocalizedTitle("KIS_BHT_OFFER_DOUBLE");
      RentValue(0);
      if (!bOwned) {
        const int32_t nPrice = GetPlotDoublePrice(pPlot);
        // A listed house shows a note that doubling does not apply. An unlisted one shows the
        // doubled price against the player's money.
        if (bOnMarket)
          DrawLocalizedWideRow("KIS_BLT_OFFER_DOUBLE_NOT_FOR_SALE", this, 4, 0);
        else
          DrawOfferRequirement(this, 3, nPrice, nMoney >= nPrice);
      }
      return;
    }
    case kHouseFlipId: {
      // Without a flip cost nothing at all is drawn, not even the picture.
      if (!GetFlipJobCost(pPlot, &cost))
        return;
      DrawObjectPicture();
      DrawLocalizedTitle("KIS_BHT_FLIP_IT");
      const int32_t nTop = GetHouseTopValue(pHouse);
      DrawLocalizedValueLine("KIS_FLIPPED_HOUSE_VALUE", this, 1, nTop);
      // The value is widened to 64 bits so that the top value minus the current value cannot
      // overflow.
      DrawLocalizedValueLine("KIS_FLIPPED_HOUSE_PROFIT", this, 2, static_cast<int64_t>(nTop) - nValue);
      if (!bOwned && bOnMarket) {
        DrawMoneyRequirement(this, 3, cost.nValue, nMoney >= cost.nValue);
        DrawWorkersRequirement(this, 4, cost.nWorkers, nFreeWorkers >= cost.nWorkers);
        if (UpgradeCount(pHouse) > 0) {
          char szText[256] = {};
          GetLocalizedText("", szText, sizeof(szText), "KIS_HOUSE_FLIP_ALREADY_UPGRADED");
          DrawRowText(this, 5, szText, false);
          DrawRowIcon(5, this, "FLIPPED", true);
        }
      }
      return;
    }
    case kHouseUpgradeId:
      DrawUpgradePane(pPlot);
      return;
    case kHouseRepairId:
      // A damaged owned house shows the damage picture and the damage name in the title. Otherwise
      // the pane falls back to the house picture and the standard title.
      if (bOwned && pHouse->nDamageCategory != kDamageNone) {
        DrawIconByName("GAME_BAR_MENUS_PICTURES_DAMAGES", pHouse->nDamageCategory);
        // The title is in capitals, the damage's name with it.
        std::string sTitle = FormatWithVar("KIS_HOUSE_24", "Damage", GetDamageCategoryName(pHouse->nDamageCategory));
        UpperForEnglish(&sTitle);
        DrawTitle(sTitle.c_str());
      } else {
        DrawObjectPicture();
        DrawHouseTitle(pPlot);
      }
      RentValue(0);
      if (bOwned && pHouse->nDamageCategory != kDamageNone && GetRepairJobCost(pPlot, &cost))
        WorkersMaterials(cost, 3);
      return;
    case kHouseDemolishId:
      DrawLocalizedTitle("KIS_BHT_DEMOLISH");
      DrawObjectPicture();
      RentValue(0);
      if (bOwned && GetDemolishJobCost(pPlot, &cost))
        DrawWorkersRequirement(this, 3, cost.nWorkers, nFreeWorkers >= cost.nWorkers);
      return;
    case kHouseInspectId:
      DrawLocalizedTitle("KIS_BHT_INSPECT");
      DrawObjectPicture();
      if (pHouse->bInspected) {
        DrawLocalizedWideRow("KIS_BPT_ALREADY_INSPECTED", this, 1, 0);
        return;
      }
      RentValue(0);
      if (bOwned && GetInspectionJobCost(pPlot, &cost)) {
        DrawWorkersRequirement(this, 3, cost.nWorkers, nFreeWorkers >= cost.nWorkers);
        // The workshop row is met as soon as at least one workshop model is owned.
        const bool bWorkshop = CountOwnedModel(kWorkshopModel) > 0;
        DrawWorkshopRequirement(this, 4, 1, bWorkshop);
      }
      return;
    case kHousePaintId: {
      DrawLocalizedTitle("KIS_BHT_PAINT");
      DrawObjectPicture();
      // Repainting adds no appeal, so only a first paint shows the gain of 5.
      const int32_t nExtra = pHouse->nPaintColour != 0 ? 0 : kJobAppeal;
      DrawLocalizedValueLine("KIS_GENERAL_PAINTED_INCOME", this, 1, GetHouseRent(pHouse, nExtra));
      DrawLocalizedValueLine("KIS_GENERAL_PAINTED_VALUE", this, 2, GetHouseValue(pHouse, nExtra));
      if (bOwned && GetPaintJobCost(pPlot, &cost))
        WorkersMaterials(cost, 3);
      return;
    }
    case kHouseLandscapeId:
      DrawLocalizedTitle("KIS_BHT_LANDSCAPE");
      DrawObjectPicture();
      if (pHouse->bLandscaped) {
        DrawLocalizedWideRow("KIS_BPT_ALREADY_LANDSCAPED", this, 1, 0);
        return;
      }
      // Landscaping previews rent and value with the job's appeal of 5 added.
      DrawLocalizedValueLine("KIS_GENERAL_LANDSCAPED_INCOME", this, 1, GetHouseRent(pHouse, kJobAppeal));
      DrawLocalizedValueLine("KIS_GENERAL_LANDSCAPED_VALUE", this, 2, GetHouseValue(pHouse, kJobAppeal));
      if (bOwned && GetLandscapeJobCost(pPlot, &cost)) {
        WorkersMaterials(cost, 3);
        DrawGardenCenterRequirement(this, 5, 1, cost.bServiceOwned);
      }
      return;
    case kHouseRestoreId:
      DrawHouseTitle(pPlot);
      DrawObjectPicture();
      RentValue(0);
      if (GetRestoreJobCost(pPlot, &cost))
        WorkersMaterials(cost, 3);
      return;
    case kHouseStageId: {
      DrawLocalizedTitle("KIS_BHT_STAGE");
      DrawObjectPicture();
      if (pHouse->bStaged) {
        DrawLocalizedWideRow("KIS_BPT_ALREADY_STAGED", this, 1, 0);
        return;
      }
      // Staging is switched on only long enough to read the staged rent, then switched off. No
      // return may sit between the two lines, or the house would stay staged.
      pHouse->bStaged = true;
      const int32_t nStagedRent = GetHouseRent(pHouse, 0);
      pHouse->bStaged = false;
      DrawLocalizedValueLine("KIS_STAGED_RENTAL_INCOME", this, 1, nStagedRent);
      DrawLocalizedValueLine("KIS_GENERAL_HOUSE_VALUE", this, 2, nValue);
      if (bOwned && GetStageJobCost(pPlot, &cost)) {
        DrawMoneyRequirement(this, 3, cost.nMaterials, nMoney >= cost.nMaterials);
        DrawWorkersRequirement(this, 4, cost.nWorkers, nFreeWorkers >= cost.nWorkers);
        DrawRealEstateRequirement(this, 5, 1, cost.bServiceOwned);
      }
      return;
    }
    case kHouseAppraiseId: {
      DrawLocalizedTitle("KIS_BHT_APPRAISE");
      DrawObjectPicture();
      if (pHouse->bAppraised) {
        DrawLocalizedWideRow("KIS_BPT_ALREADY_APPRAISED", this, 1, 0);
        return;
      }
      // Appraisal is switched on briefly in the same way, to read both rent and value, and reset
      // before drawing.
      pHouse->bAppraised = true;
      const int32_t nRent = GetHouseRent(pHouse, 0);
      const int32_t nAppraised = GetHouseValue(pHouse, 0);
      pHouse->bAppraised = false;
      DrawLocalizedValueLine("KIS_GENERAL_RENTAL_INCOME", this, 1, nRent);
      DrawLocalizedValueLine("KIS_APPRAISED_HOUSE_VALUE", this, 2, nAppraised);
      if (bOwned && GetAppraiseJobCost(pPlot, &cost)) {
        DrawWorkersRequirement(this, 3, cost.nWorkers, nFreeWorkers >= cost.nWorkers);
        DrawRealEstateRequirement(this, 4, 1, cost.bServiceOwned);
      }
      return;
    }
    default:
      // Sell, unlist and no hover share the house's own pane.
      DrawObjectPicture();
      DrawHouseTitle(pPlot);
      RentValue(0);
      return;
  }
}

void CBarMenuHouse::DrawUpgradePane(PlotRecord* pPlot) {
  HouseRecord* pHouse = &pPlot->House;
  const bool bOwned = IsOwned(pPlot);
  const int32_t nUpgrades = UpgradeCount(pHouse);
  const HouseUpgradeSlot* pNext = NextUpgradeSlot(pHouse);
  // A house placed by its model of the table has no upgrade ids, so no upgrade pictures: it shows itself.
  if (!(nUpgrades < 3 && bOwned && pNext != nullptr &&
        DrawIconByName("GAME_BAR_MENUS_PICTURES_UPGRADES", pNext->nItemID)))
    DrawObjectPicture();
  // The upgrade name titles the pane only when another upgrade is possible on an owned house that
  // has a next slot.
  if (CanUpgradeHouse(pHouse) && bOwned && pNext != nullptr) {
    std::string sName = GetHouseUpgradeName(pNext->nItemID);
    UpperForEnglish(&sName);
    DrawTitle(FormatWithVar("KIS_HOUSE_14", "Upgrade", sName).c_str());
  } else {
    DrawHouseTitle(pPlot);
  }
  // At three or more upgrades only the note is drawn, with no values and no cost.
  if (nUpgrades >= 3) {
    DrawLocalizedWideRow("KIS_BPT_ALREADY_UPGRADED", this, 1, -20);
    return;
  }
  PlotJobCost cost;
  const bool bCost = GetUpgradeJobCost(pPlot, nUpgrades, &cost);
  // An owned house previews the next upgrade's rent and value. Another owner's house shows its
  // current figures with no cost rows.
  if (bOwned) {
    DrawLocalizedValueLine("KIS_GENERAL_UPGRADED_INCOME", this, 1, GetHouseNextRent(pHouse));
    DrawLocalizedValueLine("KIS_GENERAL_UPGRADED_VALUE", this, 2, GetHouseNextValue(pHouse));
    if (bCost) {
      DrawWorkersRequirement(this, 3, cost.nWorkers, g_Player.GetFreeWorkers() >= cost.nWorkers);
      DrawMaterialsRequirement(this, 4, cost.nMaterials, g_Player.m_nMaterials >= cost.nMaterials);
    }
  } else {
    DrawLocalizedValueLine("KIS_GENERAL_RENTAL_INCOME", this, 1, GetHouseRent(pHouse, 0));
    DrawLocalizedValueLine("KIS_GENERAL_HOUSE_VALUE", this, 2, GetHouseValue(pHouse, 0));
  }
}
