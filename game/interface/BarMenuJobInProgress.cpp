// The job-in-progress menu: the job meter, the pane of each job type, and the hand-back once the job ends.
#include "game/interface/BarMenuJobInProgress.h"

#include <cctype>
#include <string>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/MapTypes.h"
#include "game/interface/BarMeters.h"
#include "game/world/HouseImages.h"
#include "game/world/MapMgr.h"
#include "game/world/StructureRules.h"

namespace {

// The logic name is checked in the logic manager and then used to create the meter sprite, so
// CreateMeter refuses when no logic of this name is registered.
constexpr const char* kJobMeterLogic = "BarMenuJobMeterLogic";
// For this job type the pictured and titled model is the one being built, read from Job.nData, not
// the house's current model.
constexpr int32_t kJobConstruct = 3;
// Models from here on are buildings: the construct pane shows their value only.
constexpr int32_t kFirstBuildingModel = 204;
// Subtracted from the remapped model id to pick the breakdown picture of job 17; for example, a
// model that remaps to 261 shows picture 2.
constexpr int32_t kFirstPowerModel = 259;
// This is the extra appeal handed to GetHouseRent and GetHouseValue as nExtra, so the pane shows
// the house as painted.
constexpr int32_t kPaintAppeal = 5;
constexpr int32_t kLandscapeAppeal = 5;
constexpr int32_t kRestoreAppeal = 10;

// Letters are upper-cased byte by byte only when the language is English, and other languages come
// back unchanged. The cast to unsigned char keeps toupper defined for bytes above 127.
std::string UpperIfEnglish(std::string s) {
  if (g_bLanguageIsEnglish)
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Looks up the localized text, binds the single named variable to sValue and formats into a
// 256-byte buffer whose size is passed along, so the returned string is bounded by that buffer.
std::string FormatWithVar(const char* pszKey, const char* pszVar, const std::string& sValue) {
  char szRaw[kLocalizedCopySize] = {};
  GetLocalizedTextCopy(pszKey, szRaw);
  CKivNamedVars vars;
  vars.AddText(pszVar, sValue.c_str());
  char szText[256] = {};
  FormatTextWithVars(szRaw, &vars, szText, static_cast<int32_t>(sizeof(szText)));
  return szText;
}

// Types that share a key, 1 with 17 and 11 with 18, get the same title. A null result makes
// DrawJobTitle draw nothing, which is why the other job types draw their own title or none.
const char* JobTitleKey(int32_t nJobType) {
  switch (nJobType) {
    case 1:
    case 17:
      return "KIS_JOB_IN_PROGRESS_4";
    case 2:
      return "KIS_JOB_IN_PROGRESS_5";
    case 3:
      return "KIS_JOB_IN_PROGRESS_3";
    case 4:
      return "KIS_JOB_IN_PROGRESS_6";
    case 6:
      return "KIS_JOB_IN_PROGRESS_7";
    case 11:
    case 18:
      return "KIS_JOB_IN_PROGRESS_30";
    case 20:
      return "KIS_JOB_IN_PROGRESS_32";
    case 21:
      return "KIS_JOB_IN_PROGRESS_33";
    case 24:
      // The flip's pane is titled like the build's and the repair's: what is being done to which house.
      return "KIS_JOB_IN_PROGRESS_37";
    default:
      return nullptr;
  }
}

// A null name or a missing image manager yields null, so DrawJobPicture skips the icon but still
// reports the picture as drawn.
CImageSet* FindSet(const char* pszName) {
  return pszName != nullptr && g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->FindImageSet(pszName) : nullptr;
}

// Returns the first unfilled upgrade slot, or -1 when every slot is filled; the upgrade job's
// title and picture read this slot.
int32_t FirstOpenUpgrade(const HouseRecord& house) {
  for (int32_t i = 0; i < kHouseUpgradeSlots; ++i)
    if (!house.Upgrades[i].bFilled)
      return i;
  return -1;
}

}  // namespace

// The table is indexed by job type, and its gaps hold null. A negative type or one past 24 also
// gives null, and DrawContents then draws only the plate, labels and house image. Types 1 and 17
// share one line.
const char* GetJobLineKey(int32_t nJobType) {
  static const char* const kKeys[] = {
      nullptr,                   // 0
      "KIS_JOB_IN_PROGRESS_14",  // 1 repair
      "KIS_JOB_IN_PROGRESS_13",  // 2 upgrade
      "KIS_JOB_IN_PROGRESS_16",  // 3 construct
      "KIS_JOB_IN_PROGRESS_15",  // 4 demolish
      nullptr,                   // 5
      "KIS_JOB_IN_PROGRESS_17",  // 6 inspect
      "KIS_JOB_IN_PROGRESS_18",  // 7 paint
      "KIS_JOB_IN_PROGRESS_19",  // 8 landscape
      nullptr,                   // 9
      "KIS_JOB_IN_PROGRESS_20",  // 10 clean park
      "KIS_JOB_IN_PROGRESS_21",  // 11 staff shop
      "KIS_JOB_IN_PROGRESS_22",  // 12 restore
      nullptr,                   // 13
      nullptr,                   // 14
      nullptr,                   // 15
      nullptr,                   // 16
      "KIS_JOB_IN_PROGRESS_14",  // 17 power repair
      "KIS_JOB_IN_PROGRESS_29",  // 18
      "KIS_JOB_IN_PROGRESS_31",  // 19 shop upgrade
      "KIS_JOB_IN_PROGRESS_32",  // 20 reforest
      "KIS_JOB_IN_PROGRESS_33",  // 21 harvest
      "KIS_JOB_IN_PROGRESS_34",  // 22 stage
      "KIS_JOB_IN_PROGRESS_35",  // 23 appraise
      "KIS_JOB_IN_PROGRESS_36",  // 24 flip it
  };
  return nJobType >= 0 && nJobType < static_cast<int32_t>(std::size(kKeys)) ? kKeys[nJobType] : nullptr;
}

CBarMenuBase* CBarMenuJobInProgress::Make() {
  return new CBarMenuJobInProgress;
}

// A job type back at 0 means the job ended, so the plot's own menu is opened again; the update
// always reports 1.
int32_t CBarMenuJobInProgress::Update() {
  // The queue is drained before the next frame, so a finished job asks for the plot's menu once.
  if (PlotRecord* pPlot = GetSelectedPlot(); pPlot != nullptr && pPlot->Job.nType == 0)
    OpenPlotBarMenu(pPlot, true);
  return 1;
}

// Each prerequisite is checked before creating the sprite: a selected plot, both managers and the
// registered meter logic. Any missing one returns false with no sprite made.
bool CBarMenuJobInProgress::CreateMeter() {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || g_Wap.m_pLogicMgr == nullptr || g_Wap.m_pDynamicMgr == nullptr ||
      FindWapObjByName(kJobMeterLogic, g_Wap.m_pLogicMgr) == nullptr)
    return false;
  CSprite* pMeter = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(kJobMeterLogic, kJobMeterId, kJobMeterX, kJobMeterY,
                                                                   kJobMeterDepth, 0);
  if (pMeter == nullptr || pMeter->m_pLogic == nullptr)
    return false;
  SetBarMeterTarget(pMeter, pPlot);
  // Stores in the meter's logic how far the sprite sits from the bar's rest height, right after
  // the meter is bound to the plot.
  pMeter->m_pLogic->m_nGameValues[kBarOffsetGameValue] = pMeter->m_nY - kBarRestY;
  return true;
}

void CBarMenuJobInProgress::RemoveMeter() {
  KillSpritesOfKind(kJobMeterId, true);
}

// For example, while model 210 is being constructed on a plot, this returns 210 whatever
// House.nModel holds.
int32_t CBarMenuJobInProgress::JobModel(const PlotRecord* pPlot) const {
  return pPlot->Job.nType == kJobConstruct ? pPlot->Job.nData : pPlot->House.nModel;
}

// The Model variable is filled with the singular model name, upper-cased in English; missing house
// data gives an empty name rather than skipping the title.
void CBarMenuJobInProgress::DrawJobTitle(const PlotRecord* pPlot) {
  const char* pszKey = JobTitleKey(pPlot->Job.nType);
  if (pszKey == nullptr)
    return;
  const HouseData* pData = GetHouseData(JobModel(pPlot));
  DrawTitle(FormatWithVar(pszKey, "Model", UpperIfEnglish(pData != nullptr ? pData->szNameSingular : "")).c_str());
}

// The picture set is loaded before its name is looked up, and the icon frame is chosen by the
// house's owner.
void CBarMenuJobInProgress::DrawJobPicture(const PlotRecord* pPlot) {
  const int32_t nModel = JobModel(pPlot);
  g_HouseImageMgr.LoadHouseImage(nModel, kHouseImagePictures);
  if (CImageSet* pSet = FindSet(g_HouseImageMgr.GetHouseImageName(kHouseImagePictures, nModel)))
    DrawIcon(pSet, pPlot->House.nOwner);
  OnObjectPictureDrawn();
}

// The plate, labels and house image are drawn on every call. The job pane is added only when a
// plot is selected, the job type has a line key, and an upgrade job still has an open slot.
bool CBarMenuJobInProgress::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return true;
  HouseRecord& house = pPlot->House;
  const int32_t nJob = pPlot->Job.nType;
  const char* pszLine = GetJobLineKey(nJob);
  if (pszLine == nullptr)
    return true;
  const int32_t nUpgradeSlot = FirstOpenUpgrade(house);
  // A finished set of upgrades leaves nothing to show.
  if (nJob == 2 && nUpgradeSlot < 0)
    return true;
  DrawMeterWithIcon(nJob);
  DrawLocalizedCentredLine(pszLine);
  const HouseData* pData = GetHouseData(house.nModel);
  // Decides whether repair and demolish panes show the building value alone or rent and value.
  const bool bBuilding = pData != nullptr && pData->nKind == kHouseKindBuilding;
  // Rent goes on row 1 and value on row 2, both with the given appeal added; valueOnly uses row 1
  // and no extra.
  auto rentAndValue = [&](const char* pszRentKey, const char* pszValueKey, int32_t nExtra) {
    DrawLocalizedValueLine(pszRentKey, this, 1, GetHouseRent(&house, nExtra));
    DrawLocalizedValueLine(pszValueKey, this, 2, GetHouseValue(&house, nExtra));
  };
  auto valueOnly = [&](const char* pszKey) { DrawLocalizedValueLine(pszKey, this, 1, GetHouseValue(&house, 0)); };
  auto incomeOrBuilding = [&] {
    if (bBuilding)
      valueOnly("KIS_GENERAL_BUILDING_VALUE");
    else
      rentAndValue("KIS_GENERAL_RENTAL_INCOME", "KIS_GENERAL_HOUSE_VALUE", 0);
  };
  switch (nJob) {
    case 1:
      DrawTitle(
          FormatWithVar("KIS_JOB_IN_PROGRESS_2", "Damage", UpperIfEnglish(GetDamageCategoryName(house.nDamageCategory)))
              .c_str());
      DrawIconByName("GAME_BAR_MENUS_PICTURES_DAMAGES", house.nDamageCategory);
      OnObjectPictureDrawn();
      incomeOrBuilding();
      break;
    case 2:
      DrawTitle(FormatWithVar("KIS_JOB_IN_PROGRESS_1", "Upgrade",
                              UpperIfEnglish(GetHouseUpgradeName(house.Upgrades[nUpgradeSlot].nItemID)))
                    .c_str());
      // A house placed by its model of the table has no upgrade ids, so no upgrade pictures: it shows itself.
      if (DrawIconByName("GAME_BAR_MENUS_PICTURES_UPGRADES", house.Upgrades[nUpgradeSlot].nItemID))
        OnObjectPictureDrawn();
      else
        DrawJobPicture(pPlot);
      DrawLocalizedValueLine("KIS_GENERAL_UPGRADED_INCOME", this, 1, GetHouseNextRent(&house));
      DrawLocalizedValueLine("KIS_GENERAL_UPGRADED_VALUE", this, 2, GetHouseNextValue(&house));
      break;
    case 3: {
      DrawJobTitle(pPlot);
      DrawJobPicture(pPlot);
      const int32_t nModel = pPlot->Job.nData;
      const HouseData* pBuilt = GetHouseData(nModel);
      // The rent comes from the first rent of the model being built, not the current house, since
      // the plot may still be empty.
      int32_t nRent = pBuilt != nullptr ? pBuilt->nRents[0] : 0;
      if (pPlot->Prime > 0)
        nRent = static_cast<int32_t>(static_cast<int64_t>(nRent) * 120 / 100 / 100 * 100);
      const int32_t nValue = GetHouseBaseValue(nModel, pPlot);
      // Models are compared after remapping, so a model id that remaps to 204 or higher counts as
      // a building and shows only its value.
      if (RemapModelID(nModel) >= kFirstBuildingModel) {
        DrawLocalizedValueLine("KIS_GENERAL_BUILDING_VALUE", this, 1, nValue);
      } else {
        DrawLocalizedValueLine("KIS_GENERAL_RENTAL_INCOME", this, 1, nRent);
        DrawLocalizedValueLine("KIS_GENERAL_HOUSE_VALUE", this, 2, nValue);
      }
      break;
    }
    case 4:
      DrawJobTitle(pPlot);
      DrawJobPicture(pPlot);
      incomeOrBuilding();
      break;
    case 6:
      DrawJobTitle(pPlot);
      DrawJobPicture(pPlot);
      rentAndValue("KIS_GENERAL_RENTAL_INCOME", "KIS_GENERAL_HOUSE_VALUE", 0);
      break;
    case 7:
      DrawJobPicture(pPlot);
      rentAndValue("KIS_GENERAL_PAINTED_INCOME", "KIS_GENERAL_PAINTED_VALUE", kPaintAppeal);
      break;
    case 8:
      DrawJobPicture(pPlot);
      rentAndValue("KIS_GENERAL_LANDSCAPED_INCOME", "KIS_GENERAL_LANDSCAPED_VALUE",
                   house.bLandscaped ? 0 : kLandscapeAppeal);
      break;
    case 10:
      DrawJobPicture(pPlot);
      valueOnly("KIS_GENERAL_PARK_VALUE");
      break;
    case 11:
      DrawJobTitle(pPlot);
      DrawJobPicture(pPlot);
      valueOnly("KIS_GENERAL_SHOP_VALUE");
      break;
    case 12: {
      // The house as it will be: the rundown flag is lifted for the computation only.
      const bool bRundown = house.bRundown;
      house.bRundown = false;
      DrawJobPicture(pPlot);
      rentAndValue("KIS_GENERAL_RESTORED_INCOME", "KIS_GENERAL_RESTORED_VALUE", kRestoreAppeal);
      // The flag must be restored before leaving the case, or the house would stay marked as not
      // rundown after the pane is drawn.
      house.bRundown = bRundown;
      break;
    }
    case 17:
      DrawJobTitle(pPlot);
      DrawIconByName("GAME_BAR_MENUS_PICTURES_BREAKDOWNS", RemapModelID(house.nModel) - kFirstPowerModel);
      OnObjectPictureDrawn();
      valueOnly("KIS_GENERAL_POWER_VALUE");
      break;
    case 18:
      DrawJobTitle(pPlot);
      DrawJobPicture(pPlot);
      valueOnly("KIS_GENERAL_POWER_VALUE");
      break;
    case 19:
      DrawJobPicture(pPlot);
      valueOnly("KIS_SHOP_20");
      break;
    case 20:
    case 21:
      DrawJobTitle(pPlot);
      DrawJobPicture(pPlot);
      valueOnly("KIS_GENERAL_TREE_LOT_VALUE");
      break;
    // Staged is forced on while the picture and the figures are drawn, so they show the staged
    // house. The saved flag is then put back, since only the job should stage the house.
    case 22: {
      const bool bStaged = house.bStaged;
      house.bStaged = true;
      DrawJobPicture(pPlot);
      rentAndValue("KIS_GENERAL_STAGED_INCOME", "KIS_GENERAL_HOUSE_VALUE", 0);
      house.bStaged = bStaged;
      break;
    }
    // The appraised value is computed with the flag forced on and the real flag restored
    // afterwards, the same way staging is.
    case 23: {
      const bool bAppraised = house.bAppraised;
      house.bAppraised = true;
      DrawJobPicture(pPlot);
      rentAndValue("KIS_GENERAL_RENTAL_INCOME", "KIS_APPRAISED_HOUSE_VALUE", 0);
      house.bAppraised = bAppraised;
      break;
    }
    case 24: {
      DrawJobTitle(pPlot);
      DrawJobPicture(pPlot);
      const int32_t nTop = GetHouseTopValue(&house);
      DrawLocalizedValueLine("KIS_FLIPPED_HOUSE_VALUE", this, 1, nTop);
      // Profit is the top value minus the current value with no extra appeal. It is not clamped,
      // so a top value below the current value shows a negative profit.
      DrawLocalizedValueLine("KIS_FLIPPED_HOUSE_PROFIT", this, 2, nTop - GetHouseValue(&house, 0));
      break;
    }
    default:
      break;
  }
  return true;
}
