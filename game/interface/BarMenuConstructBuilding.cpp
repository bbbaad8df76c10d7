// The construct-building menu: the building buttons with their decals, the start of the job and the hand-over
// to the job's menu, the appeal circle previewed while a building is hovered, the worker's word on an inert
// building, and the panes.
#include "game/interface/BarMenuConstructBuilding.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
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
#include "game/world/RadiusMgr.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"

namespace {

// Button id of the workshop: CreateButtons passes 8 as this one button's label argument where
// every other building gets 4.
constexpr int32_t kWorkshopId = 3202;
// Depth given to the picture and appeal decals; the lock decal uses kLockDepth, one more.
constexpr int32_t kDecalDepth = 2554;
constexpr int32_t kLockDepth = 2555;
// Offsets of the appeal and zoned icons, passed as dx and dy to AddDecal; the building picture
// itself sits at (0, 0).
constexpr int32_t kIconDy = -18;
constexpr int32_t kBuildingIconDx = -22;
constexpr uint32_t kDecalFlags = 1;

// One row per button, in button order: label name, model, button id, description key.
// FindConstructBuilding searches by id, so ids must differ. For example, button 3203 gives model
// 201 and the label key KIS_BB_FACTORY.
constexpr ConstructBuilding kBuildings[kConstructBuildingCount] = {
    {"WORKSHOP", 200, 3202, "KIS_BPT_WORKSHOP"},
    {"FACTORY", 201, 3203, "KIS_BPT_SAWMILL"},
    {"GARDEN", 202, 3214, "KIS_BPT_GARDEN"},
    {"REALESTATE", 203, 3218, "KIS_BPT_REALESTATE"},
    {"TECHCENTER", 207, 3217, "KIS_BPT_TECHCENTER"},
    {"BUSINESS", 206, 3216, "KIS_BPT_BUSINESS"},
    {"BANK", 204, 3201, "KIS_BPT_BANK"},
};

// A model without house data counts as appeal 0, so it gets no appeal icon and no circle preview.
int32_t ModelAppeal(int32_t nModel) {
  const HouseData* pData = GetHouseData(nModel);
  return pData != nullptr ? pData->nAppeal : 0;
}

// The singular name cut to 63 characters and upper-cased only for English. A model without data
// gives the empty string, so the title's Model variable is then empty.
std::string UpperNameIfEnglish(int32_t nModel) {
  const HouseData* pData = GetHouseData(nModel);
  std::string s = pData != nullptr ? std::string(pData->szNameSingular).substr(0, 63) : std::string();
  if (g_bLanguageIsEnglish)
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The table itself; callers may read kConstructBuildingCount entries from it.
const ConstructBuilding* GetConstructBuildings() {
  return kBuildings;
}

// A linear search of the seven rows. Callers use the null result to tell the back button, or no
// hover at all, from a building button.
const ConstructBuilding* FindConstructBuilding(int32_t nId) {
  for (const ConstructBuilding& building : kBuildings)
    if (building.nId == nId)
      return &building;
  return nullptr;
}

// Outside the tutorial track, a model with no house data is never locked. Example: level 3 with
// unlock level 5 is locked; level 5 is not.
bool IsConstructModelLocked(int32_t nModel) {
  if (CLevelMgr::IsTrackOneTownOne())
    return true;
  const HouseData* pData = GetHouseData(nModel);
  return pData != nullptr && g_LevelMgr.m_nLevel < pData->nUnlockLevel;
}

// A null plot leaves the circle as it is.
void ShowConstructAppealCircle(PlotRecord* pPlot, int32_t nModel) {
  if (pPlot == nullptr)
    return;
  // The neighbour list of this plot is kept while the preview stays on it; another plot's is computed anew.
  if (g_RadiusMgr.m_pCentre != pPlot || g_RadiusMgr.m_nMode != kRadiusModePreview)
    g_RadiusMgr.SetCentre(pPlot, kRadiusModePreview, nModel);
  // The model is stored even when the centre is kept, so moving the hover between buildings on the
  // same plot only swaps the model of the preview.
  g_RadiusMgr.m_nModel = nModel;
}

// Each command clears the circle through this, and so does a hover that has nothing to preview.
void ClearConstructAppealCircle() {
  if (g_RadiusMgr.m_pCentre != nullptr)
    g_RadiusMgr.Clear();
}

// Controls that are not decal buttons get nothing. Example on an unzoned lot: appeal 3 adds
// GAME_BAR_ICONS_APPEAL_POS_3 and appeal -2 adds GAME_BAR_ICONS_APPEAL_NEG_2. On a zoned lot,
// appeal -2 adds no appeal icon but does add the zoned icon.
void AddConstructAppealDecal(CKivGuiCtrl* pButton, int32_t nAppeal, bool bZoned, bool bZonedIcon, int32_t dx) {
  auto* pDecals = dynamic_cast<CKivGuiWapDecalButtonCtrl*>(pButton);
  if (pDecals == nullptr)
    return;
  char szSet[64] = {};
  if (nAppeal > 0)
    std::snprintf(szSet, sizeof(szSet), "GAME_BAR_ICONS_APPEAL_POS_%i", static_cast<int>(nAppeal));
  else if (nAppeal < 0 && !bZoned)
    std::snprintf(szSet, sizeof(szSet), "GAME_BAR_ICONS_APPEAL_NEG_%i", std::abs(static_cast<int>(nAppeal)));
  // The set name stays empty for appeal 0, and for negative appeal on a zoned lot; no appeal decal
  // is added then.
  if (szSet[0] != '\0')
    pDecals->AddDecal(szSet, dx, kIconDy, kDecalDepth, kDecalFlags);
  // The zoned icon is never added when the appeal is positive, so a lot shows at most one of the
  // two icon kinds.
  if (bZonedIcon && bZoned && nAppeal <= 0)
    pDecals->AddDecal("GAME_BAR_ICONS_ZONED", dx, kIconDy, kDecalDepth, kDecalFlags);
}

// A null topic shows nothing.
void ShowConstructWorkerTalk(const char* pszTopic) {
  if (pszTopic != nullptr && !g_Worker.IsTalking())
    g_Worker.ShowTalk(pszTopic, 0, false);
}

bool IsConstructTutorialStep() {
  return CLevelMgr::IsTrackOneTownOne() && WorldHost().IsTutorial();
}

CBarMenuBase* CBarMenuConstructBuilding::Make() {
  return new CBarMenuConstructBuilding;
}

// Old buttons are removed first so a rebuild never adds an id twice. Without a selected plot, or
// while play is not running, nothing is built and false is returned.
bool CBarMenuConstructBuilding::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  // Whether the lot is zoned decides which appeal and zoned icons each button shows.
  const bool bZoned = pPlot->Zoned > 0;
  int32_t x = kConstructBuildingFirstX;
  for (const ConstructBuilding& building : kBuildings) {
    const bool bLocked = IsConstructModelLocked(building.nModel);
    // An inert button still gets its picture, appeal and lock decals; a click on it goes to
    // OnDisabledClick.
    const bool bInert = !CanStartConstructJob(pPlot, building.nModel) || bLocked;
    char szKey[64] = {};
    std::snprintf(szKey, sizeof(szKey), "KIS_BB_%s", building.pszName);
    auto* pButton = dynamic_cast<CKivGuiWapDecalButtonCtrl*>(
        AddLocalizedButtonGetCtrl(building.nId, x, kConstructBuildingButtonY, "GAME_BAR_BUTTONS_CONSTRUCTBUILDINGBLANK",
                                  szKey, bInert, false, 5, building.nId == kWorkshopId ? 8 : 4, false));
    // A button that could not be made leaves its place to the next building.
    if (pButton == nullptr)
      continue;
    // The image is loaded before its name is asked for; a model with no button image gets no
    // picture decal.
    g_HouseImageMgr.LoadHouseImage(building.nModel, kHouseImageButton);
    if (const char* pszPicture = g_HouseImageMgr.GetHouseImageName(kHouseImageButton, building.nModel))
      pButton->AddDecal(pszPicture, 0, 0, kDecalDepth, kDecalFlags);
    AddConstructAppealDecal(pButton, ModelAppeal(building.nModel), bZoned, true, kBuildingIconDx);
    if (bLocked)
      pButton->AddDecal("GAME_BAR_ICONS_LOCKED_BUILDING", 0, 0, kLockDepth, kDecalFlags);
    // x moves on only for a button that was made. With all seven made, the last building sits at
    // 414 + 6*81 = 900, and x ends at 981, so Back goes to 983.
    x += kConstructBuildingStep;
  }
  AddButtonWithLocalizedLabel(kConstructBuildingBackId, x + 2, kConstructBuildingButtonY, "GAME_BAR_BUTTONS_BACK",
                              "KIS_BB_BACK", false, false, 5, 0, false, false);
  return true;
}

// Does nothing while play is not running, as CreateButtons makes no buttons then. Every table id
// and the back id are removed, whether or not their buttons were made.
void CBarMenuConstructBuilding::RemoveButtons() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  for (const ConstructBuilding& building : kBuildings)
    RemoveBarControl(building.nId);
  RemoveBarControl(kConstructBuildingBackId);
}

// With no plot, no command is handled.
bool CBarMenuConstructBuilding::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  // The preview circle is cleared before any command, so it does not outlive the menu.
  ClearConstructAppealCircle();
  if (const ConstructBuilding* pBuilding = FindConstructBuilding(nId)) {
    // A building click counts as handled even when the job did not start; the menu then stays
    // open. Only a started job switches to the job-in-progress menu.
    if (StartConstructJob(pPlot, pBuilding->nModel))
      SwitchBarMenu(&g_Bar.m_Holder, kMenuJobInProgress);
    return true;
  }
  if (nId == kConstructBuildingBackId) {
    RequestBarMenu(kMenuPlot, true);
    return true;
  }
  return false;
}

// The pane is redrawn for the new hover first. A non-building id gives appeal 0 and clears the
// circle.
bool CBarMenuConstructBuilding::OnHoverChanged(int32_t nId) {
  Redraw();
  PlotRecord* pPlot = GetSelectedPlot();
  const ConstructBuilding* pBuilding = FindConstructBuilding(nId);
  const int32_t nAppeal = pBuilding != nullptr ? ModelAppeal(pBuilding->nModel) : 0;
  // A zoned lot takes no harm from a building of negative appeal: there is nothing to preview.
  if (pBuilding != nullptr && nAppeal != 0 && pPlot != nullptr && (pPlot->Zoned <= 0 || nAppeal >= 0))
    ShowConstructAppealCircle(pPlot, pBuilding->nModel);
  else
    ClearConstructAppealCircle();
  return true;
}

// During a tutorial step the click is swallowed silently.
bool CBarMenuConstructBuilding::OnDisabledClick(int32_t nId) {
  if (IsConstructTutorialStep())
    return true;
  const char* pszTopic = "Worker_CantConstructBuildingLocked";
  // On the tutorial track the locked topic always applies. Elsewhere it stays only when the model
  // is defined and the level is below its unlock level. Example: level 4 with unlock 6 gives the
  // locked topic; an undefined model or a reached level gives the plain topic.
  if (!CLevelMgr::IsTrackOneTownOne()) {
    const ConstructBuilding* pBuilding = FindConstructBuilding(nId);
    const int32_t nModel = pBuilding != nullptr ? pBuilding->nModel : 0;
    if (!IsModelDefined(nModel) || g_LevelMgr.m_nLevel >= GetHouseData(nModel)->nUnlockLevel)
      pszTopic = "Worker_CantConstructBuilding";
  }
  ShowConstructWorkerTalk(pszTopic);
  return true;
}

// A missing picture name or image manager leaves the set null, and DrawIcon then decides what is
// drawn. OnObjectPictureDrawn runs whether or not the icon drew, and the result is DrawIcon's.
bool CBarMenuConstructBuilding::DrawModelPicture(int32_t nModel) {
  g_HouseImageMgr.LoadHouseImage(nModel, kHouseImagePictures);
  CImageSet* pSet = nullptr;
  if (const char* pszName = g_HouseImageMgr.GetHouseImageName(kHouseImagePictures, nModel);
      pszName != nullptr && g_Wap.m_pImageMgr != nullptr)
    pSet = g_Wap.m_pImageMgr->FindImageSet(pszName);
  const bool bDrawn = DrawIcon(pSet, 1);
  OnObjectPictureDrawn();
  return bDrawn;
}

// The plate, labels and house image are always drawn, even when false is returned for a missing
// plot. The pane then follows the hover: a building, the back button, or anything else.
bool CBarMenuConstructBuilding::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  if (const ConstructBuilding* pBuilding = FindConstructBuilding(m_nHoveredId)) {
    const int32_t nModel = pBuilding->nModel;
    DrawModelPicture(nModel);
    char szRaw[kLocalizedCopySize] = {};
    // The title is the localized template with the upper-cased model name filled in as the
    // variable Model.
    GetLocalizedTextCopy("KIS_CONSTRUCT_BUILDING_10", szRaw);
    CKivNamedVars vars;
    vars.AddText("Model", UpperNameIfEnglish(nModel).c_str());
    char szTitle[256] = {};
    FormatTextWithVars(szRaw, &vars, szTitle, static_cast<int32_t>(sizeof(szTitle)));
    DrawTitle(szTitle);
    PlotJobCost cost;
    // When the job has no cost on this plot, the pane ends after the picture and title.
    if (!GetConstructJobCost(pPlot, nModel, &cost))
      return true;
    // Rows 1 to 4: the building's value on this lot, workers, materials, then the building's
    // description over a wide row.
    DrawLocalizedValueLine("KIS_CONSTRUCT_BUILDING_14", this, 1, GetHouseBaseValue(nModel, pPlot));
    // Each requirement is drawn as met when the player holds at least the cost; for example, 3
    // free workers meet a cost of 3.
    DrawWorkersRequirement(this, 2, cost.nWorkers, g_Player.GetFreeWorkers() >= cost.nWorkers);
    DrawMaterialsRequirement(this, 3, cost.nMaterials, g_Player.m_nMaterials >= cost.nMaterials);
    DrawLocalizedWideRow(pBuilding->pszDescriptionKey, this, 4, 20);
    return true;
  }
  // The back pane and the default pane both show the lot's current value.
  const int32_t nLotValue = GetHouseValue(&pPlot->House, 0);
  DrawModelPicture(0);
  if (m_nHoveredId == kConstructBuildingBackId) {
    DrawLocalizedTitle("KIS_CONSTRUCT_BUILDING_16");
    DrawLocalizedValueLine("KIS_CONSTRUCT_BUILDING_15", this, 1, nLotValue);
    return true;
  }
  DrawLocalizedTitle("KIS_CONSTRUCT_BUILDING_11");
  DrawLocalizedValueLine("KIS_CONSTRUCT_BUILDING_13", this, 1, nLotValue);
  return true;
}
