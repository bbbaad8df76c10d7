// The construct-house menus: the house buttons with their decals, the start of the job and the hand-over to the
// job's menu, the worker's word on a locked house, and the panes.
#include "game/interface/BarMenuConstructHouse.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/HouseImages.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/StructureRules.h"
#include "game/world/Talks.h"
#include "game/world/WorldHost.h"

namespace {

// Depth of the house picture decal; the lock decal sits one deeper at kLockDepth.
constexpr int32_t kPictureDepth = 2554;
constexpr int32_t kLockDepth = 2555;
// Extra width argument given to each house label.
constexpr int32_t kLabelExtraWidth = 48;
// Codes for DrawModelTitle: kTitleBack selects the back title and kTitleLot the lot title, and 98
// has a title of its own; any other value is taken as a model.
constexpr int32_t kTitleBack = 99;
constexpr int32_t kTitleLot = 0;
// Models behind the two fixed buttons of the More page.
constexpr int32_t kVictorianModel = 5;
constexpr int32_t kPalaceModel = 6;
// Text colour used by the More page's DrawText calls.
constexpr uint32_t kWhite = 0xFFFFFFu;

// The string is taken by value and upper-cased only when the language is English.
std::string UpperIfEnglish(std::string s) {
  if (g_bLanguageIsEnglish)
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The singular name cut to nMax characters: DrawModelTitle uses 63 and the More page 59. A model
// without data gives the empty string.
std::string SingularName(int32_t nModel, size_t nMax) {
  const HouseData* pData = GetHouseData(nModel);
  return pData != nullptr ? std::string(pData->szNameSingular).substr(0, nMax) : std::string();
}

// Starts the house and, when it took, shows its job at once.
bool StartHouse(int32_t nId) {
  // With no selected plot, no command is handled.
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  // Button ids map to models by offset: 3061 gives model 1 and 3066 gives model 6. A house click
  // counts as handled whether or not the job started.
  if (nId >= kConstructHouseFirstId && nId <= kConstructHouseLastId) {
    if (StartConstructJob(pPlot, nId - kConstructHouseFirstId + 1))
      SwitchBarMenu(&g_Bar.m_Holder, kMenuJobInProgress);
    return true;
  }
  // Back returns to the plot menu.
  if (nId == kConstructHouseBackId) {
    RequestBarMenu(kMenuPlot, true);
    return true;
  }
  return false;
}

// The money text is returned as a string, so two amounts can share one snprintf call without
// sharing a buffer.
std::string Money(int32_t nAmount) {
  char szMoney[kFormatBufferSize] = {};
  FormatMoney(szMoney, nAmount);
  return szMoney;
}

}  // namespace

// No house data gives rent 0. The product is taken in 64 bits before the divisions. Example: rent
// 1290 on a prime plot becomes 1290*12 = 15480, /10 = 1548, /100 = 15, *100 = 1500.
int32_t GetConstructPaneRent(int32_t nModel, const PlotRecord* pPlot) {
  const HouseData* pData = GetHouseData(nModel);
  if (pData == nullptr)
    return 0;
  int32_t nRent = pData->nRents[0];
  if (pPlot != nullptr && pPlot->Prime > 0)
    nRent = static_cast<int32_t>(static_cast<int64_t>(nRent) * 12 / 10 / 100 * 100);
  return nRent;
}

// The bedroom count doubles as the model number. On the tutorial track only 1 is open. Elsewhere a
// size without data is never locked.
bool IsConstructHouseLocked(int32_t nBedrooms) {
  if (CLevelMgr::IsTrackOneTownOne())
    return nBedrooms != 1;
  const HouseData* pData = GetHouseData(nBedrooms);
  return pData != nullptr && g_LevelMgr.m_nLevel < pData->nUnlockLevel;
}

// Takes a button id, not a model. On the tutorial track the first button falls through to the
// level check like any button off that track. Example: id 3063 checks model 3's unlock level.
const char* GetConstructHouseDisabledTopic(int32_t nId) {
  if (CLevelMgr::IsTrackOneTownOne() && nId != kConstructHouseFirstId)
    return "Worker_CantConstructHouseLocked";
  const HouseData* pData = GetHouseData(nId - kConstructHouseFirstId + 1);
  if (pData != nullptr && g_LevelMgr.m_nLevel < pData->nUnlockLevel)
    return "Worker_CantConstructHouseLocked";
  return "Worker_CantConstructHouse";
}

CBarMenuBase* CBarMenuConstructHouse::Make() {
  return new CBarMenuConstructHouse;
}

// Builds up to six size buttons, model k on id 3060 + k. Without a plot, or while play is not
// running, it returns false with no buttons.
bool CBarMenuConstructHouse::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  int32_t x = kConstructHouseFirstX, nId = kConstructHouseFirstId, nModel = 1;
  for (int32_t k = 1; k <= 6; ++k) {
    const HouseData* pData = GetHouseData(nModel);
    char szKey[kHouseNameSize] = {};
    // The label key comes from the house data's singular key. Without one it is built from the
    // remapped model, so a remapped 3 gives KIS_HOUSE_003_NAME_SINGULAR.
    if (pData != nullptr && pData->szNameKeySingular[0] != '\0')
      std::snprintf(szKey, sizeof(szKey), "%s", pData->szNameKeySingular);
    else
      std::snprintf(szKey, sizeof(szKey), "KIS_HOUSE_%03i_NAME_SINGULAR", static_cast<int>(RemapModelID(nModel)));
    const bool bLocked = IsConstructHouseLocked(nModel);
    // A locked or unstartable size is inert; it still gets its picture and lock decals.
    const bool bInert = !CanStartConstructJob(pPlot, nModel) || bLocked;
    auto* pButton = static_cast<CKivGuiWapDecalButtonCtrl*>(
        AddLocalizedButtonGetCtrl(nId, x, kConstructHouseButtonY, "GAME_BAR_BUTTONS_CONSTRUCTHOUSEBLANK", szKey, bInert,
                                  false, 5, kLabelExtraWidth, false));
    // A button that could not be made leaves its place, id and model to the next size.
    if (pButton == nullptr)
      continue;
    g_HouseImageMgr.LoadHouseImage(nModel, kHouseImageButton);
    if (const char* pszPicture = g_HouseImageMgr.GetHouseImageName(kHouseImageButton, nModel))
      pButton->AddDecal(pszPicture, 0, 0, kPictureDepth, 0);
    if (bLocked)
      pButton->AddDecal("GAME_BAR_ICONS_LOCKED_BUILDING", 0, 0, kLockDepth, 0);
    // x, id and model advance together only for made buttons. With all six made, x runs from 400
    // in steps of 84 and ends at 904 for Back.
    x += kConstructHouseStep;
    ++nId;
    ++nModel;
  }
  // The tutorial track gets no back button, so the player cannot leave this menu from the bar.
  if (!CLevelMgr::IsTrackOneTownOne())
    AddButtonWithLocalizedLabel(kConstructHouseBackId, x, kConstructHouseButtonY, "GAME_BAR_BUTTONS_BACK",
                                "KIS_BB_BACK", false, false, 5, 0, false, false);
  return true;
}

// The whole house id range and the back id are removed, whether or not their buttons were made.
void CBarMenuConstructHouse::RemoveButtons() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  RemoveBarControls(kConstructHouseFirstId, kConstructHouseLastId);
  RemoveBarControl(kConstructHouseBackId);
}

// The More page inherits this, so its two buttons on ids 3065 and 3066 start models 5 and 6
// through the same id mapping.
bool CBarMenuConstructHouse::OnCommand(int32_t nId) {
  return StartHouse(nId);
}

// Hover only redraws the pane; house menus preview no appeal circle.
bool CBarMenuConstructHouse::OnHoverChanged(int32_t /*nId*/) {
  Redraw();
  return true;
}

bool CBarMenuConstructHouse::OnDisabledClick(int32_t nId) {
  // The tutorial leads the player step by step; the worker stays quiet meanwhile.
  if (CLevelMgr::IsTrackOneTownOne() && WorldHost().IsTutorial())
    return true;
  // On the tutorial track the topic follows the hovered button rather than the clicked id.
  const char* pszTopic = GetConstructHouseDisabledTopic(CLevelMgr::IsTrackOneTownOne() ? m_nHoveredId : nId);
  // The topic is chosen first; the talk is skipped while the worker already talks, and the click
  // is still reported as handled.
  if (g_Worker.IsTalking())
    return true;
  CTalkTopic* pTopic = FindTalkTopic(pszTopic);
  // The talk is shown only when the topic exists and yields a next item.
  if (CTalkItem* pItem = pTopic != nullptr ? GetNextTalkItem(pTopic) : nullptr)
    g_Worker.ShowTalkText(pTopic, pItem, 0, false);
  return true;
}

bool CBarMenuConstructHouse::DrawModelPicture(int32_t nModel) {
  g_HouseImageMgr.LoadHouseImage(nModel, kHouseImagePictures);
  CImageSet* pSet = nullptr;
  if (const char* pszName = g_HouseImageMgr.GetHouseImageName(kHouseImagePictures, nModel);
      pszName != nullptr && g_Wap.m_pImageMgr != nullptr)
    pSet = g_Wap.m_pImageMgr->FindImageSet(pszName);
  const bool bDrawn = DrawIcon(pSet, 1);
  OnObjectPictureDrawn();
  return bDrawn;
}

// A title for a model fills the template's Name variable with the name, cut to 63 characters and
// upper-cased in English.
void CBarMenuConstructHouse::DrawModelTitle(int32_t nModel) {
  if (nModel == 98) {
    DrawLocalizedTitle("KIS_CONSTRUCT_HOUSE_18");
  } else if (nModel == kTitleBack) {
    DrawLocalizedTitle("KIS_CONSTRUCT_HOUSE_19");
  } else if (nModel == kTitleLot) {
    DrawLocalizedTitle("KIS_CONSTRUCT_HOUSE_11");
  } else {
    char szRaw[kLocalizedCopySize] = {};
    GetLocalizedTextCopy("KIS_CONSTRUCT_HOUSE_10", szRaw);
    CKivNamedVars vars;
    vars.AddText("Name", UpperIfEnglish(SingularName(nModel, 63)).c_str());
    char szText[256] = {};
    FormatTextWithVars(szRaw, &vars, szText, static_cast<int32_t>(sizeof(szText)));
    DrawTitle(szText);
  }
}

// The lot value is read up front and is 0 without a plot. The hovered house id maps to a model as
// in StartHouse.
bool CBarMenuConstructHouse::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  PlotRecord* pPlot = GetSelectedPlot();
  const int32_t nHouseValue = pPlot != nullptr ? GetHouseValue(&pPlot->House, 0) : 0;
  if (m_nHoveredId >= kConstructHouseFirstId && m_nHoveredId <= kConstructHouseLastId) {
    const int32_t nModel = m_nHoveredId - kConstructHouseFirstId + 1;
    const HouseData* pData = GetHouseData(nModel);
    // The house pane returns false only when the plot or the model's data is missing; the back and
    // default panes draw regardless.
    if (pPlot == nullptr || pData == nullptr)
      return false;
    DrawModelPicture(nModel);
    DrawModelTitle(nModel);
    PlotJobCost cost;
    // Without a cost for the job on this plot, only the picture and title are shown.
    if (!GetConstructJobCost(pPlot, nModel, &cost))
      return true;
    // Rows: first rent (raised on a prime plot), the house's value on this lot, workers, then
    // materials.
    DrawLocalizedValueLine("KIS_CONSTRUCT_HOUSE_15", this, 1, GetConstructPaneRent(nModel, pPlot));
    DrawLocalizedValueLine("KIS_CONSTRUCT_HOUSE_16", this, 2, GetHouseBaseValue(nModel, pPlot));
    DrawWorkersRequirement(this, 3, cost.nWorkers, g_Player.GetFreeWorkers() >= cost.nWorkers);
    DrawMaterialsRequirement(this, 4, cost.nMaterials, g_Player.m_nMaterials >= cost.nMaterials);
    return true;
  }
  if (m_nHoveredId == kConstructHouseBackId) {
    DrawModelPicture(0);
    DrawModelTitle(kTitleBack);
    DrawLocalizedValueLine("KIS_CONSTRUCT_HOUSE_17", this, 1, nHouseValue);
    return true;
  }
  DrawModelPicture(0);
  DrawModelTitle(kTitleLot);
  DrawLocalizedValueLine("KIS_CONSTRUCT_HOUSE_14", this, 1, nHouseValue);
  return true;
}

CBarMenuBase* CBarMenuConstructHouseMore::Make() {
  return new CBarMenuConstructHouseMore;
}

// The two fixed buttons reuse the last two house ids: 3065 for the Victorian and 3066 for the
// Palace. Each is inert when its job cannot start.
bool CBarMenuConstructHouseMore::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  AddButton(kConstructHouseLastId - 1, 428, kConstructHouseButtonY, "GAME_BAR_BUTTONS_VICTORIAN",
            !CanStartConstructJob(pPlot, kVictorianModel), false, 0, false);
  AddButton(kConstructHouseLastId, 498, kConstructHouseButtonY, "GAME_BAR_BUTTONS_PALACE",
            !CanStartConstructJob(pPlot, kPalaceModel), false, 0, false);
  // The back button is a bare sprite button: no label, no hover frame, below the bar's own buttons.
  auto* pBack = new (std::nothrow) CKivGuiWapButtonCtrl;
  if (pBack != nullptr) {
    // The control passes to the play GUI list only when both creation and adding succeed;
    // otherwise it is deleted here.
    if (pBack->CreateWithSetName(kConstructHouseBackId, 568, kConstructHouseButtonY, 10, kConstructHouseBackId, &g_Wap,
                                 "GAME_BAR_BUTTONS_BACK", 0x80) &&
        g_PlayGuiList.AddCtrl(pBack)) {
      // The sprite's height above the bar's rest position is stored in its logic's game value
      // slot.
      if (CSprite* pSprite = pBack->GetSprite(); pSprite != nullptr && pSprite->m_pLogic != nullptr)
        pSprite->m_pLogic->m_nGameValues[kBarOffsetGameValue] = pSprite->m_nY - kBarRestY;
    } else {
      delete pBack;
    }
  }
  return true;
}

bool CBarMenuConstructHouseMore::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  // The lot value shown here is the first value of model 0's data, not the selected lot's own
  // value.
  const std::string sLotValue = Money(GetHouseData(0) != nullptr ? GetHouseData(0)->nValues[0] : 0);
  char szText[512] = {};
  if (m_nHoveredId == kConstructHouseLastId - 1 || m_nHoveredId == kConstructHouseLastId) {
    // Id 3066 means the Palace and 3065 the Victorian.
    const int32_t nModel = m_nHoveredId == kConstructHouseLastId ? kPalaceModel : kVictorianModel;
    const HouseData* pData = GetHouseData(nModel);
    const std::string sName = SingularName(nModel, 59);
    std::snprintf(szText, sizeof(szText), "CONSTRUCT HOUSE: %s", UpperIfEnglish(sName).c_str());
    DrawTitle(szText);
    std::snprintf(szText, sizeof(szText), "Value: %s\nRent: %s",
                  Money(pData != nullptr ? pData->nValues[0] : 0).c_str(),
                  Money(pData != nullptr ? pData->nRents[0] : 0).c_str());
    DrawText(szText, KivRect{2, 115, 126, 142}, 750, 2048, kWhite, false);
    DrawObjectPicture();
    const PlotRecord* pPlot = GetSelectedPlot();
    PlotJobCost cost;
    // Without a plot or a cost, the pane stops after title, value, rent and picture.
    if (pPlot == nullptr || !GetConstructJobCost(pPlot, nModel, &cost))
      return true;
    const bool bWorkersShort = g_Player.GetFreeWorkers() < cost.nWorkers;
    const bool bMaterialsShort = g_Player.m_nMaterials < cost.nMaterials;
    char szMaterials[kFormatBufferSize] = {};
    FormatNumberWithSeparators(cost.nMaterials, szMaterials, nullptr);
    const char* pszLead = "You can't construct the %s at this time.";
    // The first matching case wins: startable, then both resources short, workers short, materials
    // short, and the generic line last.
    if (CanStartConstructJob(pPlot, nModel))
      pszLead = "Click to start construction of the %s.";
    else if (bWorkersShort && bMaterialsShort)
      pszLead = "You can't construct the %s because you don't have enough resources.";
    else if (bWorkersShort)
      pszLead = "You can't construct the %s because you don't have enough available workers.";
    else if (bMaterialsShort)
      pszLead = "You can't construct the %s because you don't have enough materials.";
    char szLead[256] = {};
    // The name is put into the lead as stored, not upper-cased.
    std::snprintf(szLead, sizeof(szLead), pszLead, sName.c_str());
    // A short resource is marked with " (!)"; for example, a cost of 3 workers with 2 free reads
    // "Workers: 3 (!)".
    std::snprintf(szText, sizeof(szText), "%s\n\nREQUIREMENTS\nWorkers: %i%s\nMaterials: %s%s", szLead,
                  static_cast<int>(cost.nWorkers), bWorkersShort ? " (!)" : "", szMaterials,
                  bMaterialsShort ? " (!)" : "");
    DrawDescription(szText);
    return true;
  }
  // The back pane and the default pane show the model-0 lot value.
  if (m_nHoveredId == kConstructHouseBackId) {
    DrawLocalizedTitle("KIS_CONSTRUCT_HOUSE_20");
    std::snprintf(szText, sizeof(szText), "Value: %s", sLotValue.c_str());
    DrawText(szText, KivRect{2, 115, 126, 142}, 750, 2048, kWhite, false);
    DrawObjectPicture();
    DrawDescription("Click to go back to the previous menu.");
    return true;
  }
  DrawTitle("CONSTRUCT HOUSE");
  std::snprintf(szText, sizeof(szText), "Value: %s", sLotValue.c_str());
  DrawText(szText, KivRect{2, 115, 126, 142}, 750, 2048, kWhite, false);
  DrawObjectPicture();
  DrawDescription("Select a house to construct on this lot by clicking a button on the right.");
  return true;
}
