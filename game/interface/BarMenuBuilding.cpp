// The building menu: its buttons by building and unlocks, the paid services (granted only once paid), the
// demolition that keeps a background job when refused, the bank's interest meter, and the panes.
#include "game/interface/BarMenuBuilding.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "Src/runtime/WapObj.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/interface/BarMeters.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"

namespace {

// Buttons sit at y 697, two pixels below the bar's rest y of 695.
constexpr int32_t kButtonY = 697;
// Models 204 and 18 both get the interest meter (HasInterestMeter), but only model 204 is offered
// the advisor and accepts the advisor command.
constexpr int32_t kBankModel = 204;
constexpr int32_t kBankLikeModel = 18;
constexpr int32_t kWorkshopModel = 200;
constexpr int32_t kMeterX = 282;
constexpr int32_t kMeterIconX = 159;
// The meter row is 43 pixels below kBarRestY (738 - 695). CreateMeterSprite stores that 43 in each
// meter sprite's offset game value, so the sprite keeps its distance from the bar display.
constexpr int32_t kMeterY = 738;
constexpr int32_t kMeterDepth = 2551;
constexpr int32_t kMeterIconDepth = 2552;
constexpr int32_t kMeterIconFrame = 5;

bool HasInterestMeter(int32_t nModel) {
  return nModel == kBankModel || nModel == kBankLikeModel;
}

// Gives 0 when no plot is selected. 0 is neither meter model, so SetMeterOff then returns at once.
int32_t SelectedModel() {
  const PlotRecord* pPlot = GetSelectedPlot();
  return pPlot != nullptr ? pPlot->House.nModel : 0;
}

// The check is inclusive: a feature whose unlock level is 5 is offered from level 5 on.
bool IsUnlocked(int32_t nLevel) {
  return g_LevelMgr.m_nLevel >= nLevel;
}

// CreateButtons uses this both to add the advisor button and to move the button row left. Once
// bBankAdvisor is set the offer ends, so the button is dropped on the next rebuild.
bool IsAdvisorOffered(const HouseRecord& house) {
  return house.nModel == kBankModel && !house.bBankAdvisor && IsUnlocked(g_FeatureMgr.m_nUnlockLevelsBankAdvisors);
}

// The offer is only for model 200 before bLightning200 is set, and only once the fast-workers
// unlock level is reached.
bool IsTrainingOffered(const HouseRecord& house) {
  return house.nModel == kWorkshopModel && !house.bLightning200 && IsUnlocked(g_FeatureMgr.m_nUnlockLevelsFastWorkers);
}

// While the worker is already talking, the new topic is not shown.
void ShowWorkerTalk(const char* pszTopic) {
  if (!g_Worker.IsTalking())
    g_Worker.ShowTalk(pszTopic, 0, false);
}

// Gives an empty string for a model with no house data. Otherwise it takes the singular name, cut
// to 126 chars, and upper-cases it only when the language is English. Each char goes through
// unsigned char first, so bytes above 127 never reach toupper as negative values.
std::string ModelTitle(int32_t nModel) {
  const HouseData* pData = GetHouseData(nModel);
  std::string s = pData != nullptr ? std::string(pData->szNameSingular).substr(0, 126) : std::string();
  if (g_bLanguageIsEnglish)
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Any sprite already using that id is killed first, so building the meter again does not stack
// copies. Gives null when creation fails or the sprite has no logic, so callers can use m_pLogic
// without a check.
CSprite* CreateMeterSprite(const char* pszLogic, int32_t nId, int32_t x, int32_t z, const char* pszSet, int32_t nFrame,
                           PlotRecord* pPlot) {
  KillSpritesOfKind(nId, true);
  CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, nId, x, kMeterY, z, 0);
  if (pSprite == nullptr || pSprite->m_pLogic == nullptr)
    return nullptr;
  pSprite->SetImageSetByName(pszSet, nFrame);
  pSprite->m_pLogic->m_nGameValues[kBarOffsetGameValue] = kMeterY - kBarRestY;
  // The meter is tied to this plot so it shows that plot's figures.
  SetBarMeterTarget(pSprite, pPlot);
  return pSprite;
}

// The paid services: the price is taken first and the service granted only when it was paid.
bool BuyService(PlotRecord* pPlot, int32_t nPrice, bool* pFlag, void (*pfnSound)(), const char* pszRefusal) {
  // When the service is already owned, the short circuit skips SpendMoney, so nothing is charged.
  // In both refusal cases the talk is shown and true is still returned, so the command counts as
  // handled.
  if (*pFlag || !SpendMoney(nPrice)) {
    ShowWorkerTalk(pszRefusal);
    return true;
  }
  *pFlag = true;
  pfnSound();
  OpenPlotBarMenu(pPlot, true);
  RequestBarReopen();
  return true;
}

}  // namespace

// Models 11 to 18 map in order onto the table, e.g. model 14 gives index 3, "KIS_BUILDING_14".
// bTrained matters only for model 200.
const char* GetBuildingDescriptionKey(int32_t nModel, bool bTrained) {
  static const char* const kNumbered[] = {"KIS_BUILDING_11", "KIS_BUILDING_12", "KIS_BUILDING_13", "KIS_BUILDING_14",
                                          "KIS_BUILDING_15", "KIS_BUILDING_16", "KIS_BUILDING_17", "KIS_BUILDING_18"};
  if (nModel >= 11 && nModel <= 18)
    return kNumbered[nModel - 11];
  switch (nModel) {
    case 19:
      return "KIS_BUILDING_RECYLING";
    case 21:
      return "KIS_BUILDING_REFINERY";
    case 200:
      return bTrained ? "KIS_BUILDING_8_FAST" : "KIS_BUILDING_8";
    case 201:
      return "KIS_BUILDING_9";
    case 202:
      return "KIS_BUILDING_GARDEN";
    case 205:
      return "KIS_BUILDING_10";
    case 206:
      return "KIS_BUILDING_BUSINESS";
    default:
      return nullptr;
  }
}

bool StartBuildingDemolition(PlotRecord* pPlot) {
  // Only the bank's interest or the shop's serving job may make way; it is kept when the demolition is refused.
  if (pPlot == nullptr || (pPlot->Job.nType != kJobNone && !IsPlotJobBackground(pPlot)))
    return false;
  // The whole job record is copied before it is cleared, so a refused start can put it back
  // unchanged.
  const PlotJob saved = pPlot->Job;
  ClearPlotJob(pPlot);
  if (StartDemolishJob(pPlot))
    return true;
  pPlot->Job = saved;
  return false;
}

CBarMenuBase* CBarMenuBuilding::Make() {
  return new CBarMenuBuilding;
}

bool CBarMenuBuilding::CreateButtons() {
  // Buttons are rebuilt from nothing each time. With no plot, or when play is not running, false
  // is returned and no button is added.
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  const HouseRecord& house = pPlot->House;
  const int32_t nMoney = g_Player.m_nMoney;
  const bool bAdvisor = IsAdvisorOffered(house), bTraining = IsTrainingOffered(house);
  // The row starts at 625 and moves left 40 for each offered service. Neither: demolish at 625.
  // Advisor only: advisor 585, demolish 665. Training only: training 585, demolish 705. Both:
  // advisor 545, training 625, demolish 745.
  int32_t x = bAdvisor ? 585 : 625;
  if (bTraining)
    x -= 40;
  if (bAdvisor) {
    AddButtonWithLocalizedLabel(kBuildingAdvisorId, x, kButtonY, "GAME_BAR_BUTTONS_BANKADVISOR", "KIS_BB_BANK_ADVISOR",
                                house.bBankAdvisor || nMoney < kBankAdvisorPrice, false, 0, 12, false, false);
    x += 80;
  }
  if (bTraining) {
    AddButtonWithLocalizedLabel(kBuildingTrainingId, x, kButtonY, "GAME_BAR_BUTTONS_LIGHTNING",
                                "KIS_BB_WORKER_LIGHTNING", nMoney < kWorkerTrainingPrice, false, 0, 12, false, false);
    x += 80;
  }
  // Demolish is disabled whenever CanStartDemolishJob refuses the plot; OnDisabledClick then
  // explains why.
  AddButtonWithLocalizedLabel(kBuildingDemolishId, x + (bTraining ? 40 : 0), kButtonY, "GAME_BAR_BUTTONS_DEMOLISH",
                              "KIS_BB_DEMOLISH", !CanStartDemolishJob(pPlot), false, 0, 0, false, false);
  return true;
}

void CBarMenuBuilding::RemoveButtons() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  // Besides this menu's three controls, it also removes ids 3364 and 3366. Nothing is removed
  // while play is not running.
  for (int32_t nId : {3361, 3362, 3364, 3365, 3366})
    RemoveBarControl(nId);
}

bool CBarMenuBuilding::CreateMeter() {
  PlotRecord* pPlot = GetSelectedPlot();
  // A plot whose model has no meter counts as success with no meter. False only means the engine
  // or a sprite could not be made.
  if (pPlot == nullptr || !HasInterestMeter(pPlot->House.nModel))
    return true;
  if (!g_Wap.IsValid() || g_Wap.m_pDynamicMgr == nullptr)
    return false;
  if (CreateMeterSprite("BarMenuBankJobMeterLogic", kBuildingMeterId, kMeterX, kMeterDepth, "GAME_BAR_METERS", 1,
                        pPlot) == nullptr)
    return false;
  CSprite* pIcon = CreateMeterSprite("DoNothing", kBuildingMeterIconId, kMeterIconX, kMeterIconDepth,
                                     "GAME_BAR_METERS_ICONS", kMeterIconFrame, pPlot);
  if (pIcon == nullptr)
    return false;
  // The icon's logic is run once right away. m_pLogic is non-null here because CreateMeterSprite
  // checked it.
  pIcon->m_pLogic->Call(pIcon);
  return true;
}

void CBarMenuBuilding::RemoveMeter() {
  // Both sprites are killed for any model, so this is harmless when there is no meter.
  KillSpritesOfKind(kBuildingMeterId, true);
  KillSpritesOfKind(kBuildingMeterIconId, true);
}

void CBarMenuBuilding::SetMeterOff(bool bOff) {
  if (!HasInterestMeter(SelectedModel()) || !g_Wap.IsValid() || g_Wap.m_pDynamicMgr == nullptr)
    return;
  CSprite* pMeter = g_Wap.m_pDynamicMgr->FindSpriteById(kBuildingMeterId);
  CSprite* pIcon = g_Wap.m_pDynamicMgr->FindSpriteById(kBuildingMeterIconId);
  // When turning off, the meter's logic runs once before the meter is marked off. Each sprite is
  // looked up by id, and a missing one is skipped.
  if (bOff && pMeter != nullptr && pMeter->m_pLogic != nullptr)
    pMeter->m_pLogic->Call(pMeter);
  if (pMeter != nullptr)
    SetBarMeterOff(pMeter, bOff);
  for (CSprite* pSprite : {pMeter, pIcon})
    if (pSprite != nullptr) {
      if (bOff)
        pSprite->m_uDrawFlags |= kVisualDrawHidden;
      else
        pSprite->m_uDrawFlags &= ~kVisualDrawHidden;
    }
}

bool CBarMenuBuilding::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  HouseRecord& house = pPlot->House;
  switch (nId) {
    case kBuildingDemolishId:
      // The result is ignored: the plot's menu is reopened either way, so a refused demolition
      // still refreshes the bar.
      StartBuildingDemolition(pPlot);
      OpenPlotBarMenu(pPlot, true);
      return true;
    case kBuildingAdvisorId:
      if (house.nModel != kBankModel)
        return false;
      return BuyService(pPlot, kBankAdvisorPrice, &house.bBankAdvisor, &PlayHouseDonateSound,
                        "Worker_CantHireBankAdvisor");
    case kBuildingTrainingId:
      if (house.nModel != kWorkshopModel)
        return false;
      return BuyService(pPlot, kWorkerTrainingPrice, &house.bLightning200, &PlayHouseLightningSound,
                        "Worker_CantLightningWorkers");
    default:
      return false;
  }
}

bool CBarMenuBuilding::OnHoverChanged(int32_t /*nId*/) {
  // Any hover change redraws the whole menu, because DrawContents picks its texts and hides the
  // meter based on m_nHoveredId.
  Redraw();
  return true;
}

bool CBarMenuBuilding::OnDisabledClick(int32_t nId) {
  // In the tutorial of track one's first town, disabled clicks are swallowed with no talk.
  // Otherwise every id, known or not, returns true once a plot is selected.
  if (CLevelMgr::IsTrackOneTownOne() && WorldHost().IsTutorial())
    return true;
  if (GetSelectedPlot() == nullptr)
    return false;
  switch (nId) {
    case kBuildingDemolishId:
      ShowWorkerTalk("Worker_CantDemolishBuilding");
      break;
    case kBuildingAdvisorId:
      ShowWorkerTalk("Worker_CantHireBankAdvisor");
      break;
    case kBuildingTrainingId:
      ShowWorkerTalk("Worker_CantLightningWorkers");
      break;
    default:
      break;
  }
  return true;
}

bool CBarMenuBuilding::DrawContents() {
  // The plate, the labels and the house image are drawn before the plot check, so with no plot
  // they still show but false is returned.
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  const HouseRecord& house = pPlot->House;
  const int32_t nModel = house.nModel;
  const int32_t nValue = GetHouseValue(&house, 0);
  // The meter is hidden exactly while one of the three buttons is hovered. Its caption and frame
  // image are drawn only when none is.
  const bool bButton =
      m_nHoveredId == kBuildingDemolishId || m_nHoveredId == kBuildingAdvisorId || m_nHoveredId == kBuildingTrainingId;
  SetMeterOff(bButton);
  if (!bButton && HasInterestMeter(nModel)) {
    DrawLocalizedTextAt("KIS_SHOP_CALC_INTEREST", 275, 60);
    DrawImageByName(kBarMeterImageSet, 2, 276, 81);
  }
  switch (m_nHoveredId) {
    case kBuildingDemolishId: {
      DrawLocalizedTitle("KIS_BHT_DEMOLISH");
      DrawObjectPicture();
      DrawLocalizedValueLine("KIS_BUILDING_21", this, 1, nValue);
      PlotJobCost cost;
      // The workers row appears only for owner 1 and only when the cost can be read. It is met
      // when free workers cover the cost, e.g. 3 needed with 2 free draws it unmet.
      if (house.nOwner == 1 && GetDemolishJobCost(pPlot, &cost))
        DrawWorkersRequirement(this, 2, cost.nWorkers, g_Player.GetFreeWorkers() >= cost.nWorkers);
      return true;
    }
    case kBuildingAdvisorId:
      DrawTitle(ModelTitle(nModel).c_str());
      DrawObjectPicture();
      DrawLocalizedWideRow("KIS_BUILDING_22", this, 1, 0);
      // Met compares the money held right now, e.g. 90,000 against 100,000 draws the row unmet.
      DrawMoneyRequirement(this, 4, kBankAdvisorPrice, g_Player.m_nMoney >= kBankAdvisorPrice);
      return true;
    case kBuildingTrainingId:
      DrawLocalizedTitle("KIS_BHT_TRAINING");
      DrawObjectPicture();
      DrawLocalizedValueLine("KIS_BUILDING_21", this, 1, nValue);
      DrawMoneyRequirement(this, 2, kWorkerTrainingPrice, g_Player.m_nMoney >= kWorkerTrainingPrice);
      return true;
    default:
      DrawTitle(ModelTitle(nModel).c_str());
      DrawObjectPicture();
      DrawLocalizedValueLine("KIS_BUILDING_20", this, 1, nValue);
      // The description is shown only for models that have a key. A trained workshop gets the
      // _FAST text through bLightning200.
      if (const char* pszKey = GetBuildingDescriptionKey(nModel, house.bLightning200)) {
        char szText[kLocalizedCopySize] = {};
        GetLocalizedTextCopy(pszKey, szText);
        DrawWideRowText(this, 3, szText, 0);
      }
      return true;
  }
}
