// The construct-park and construct-structure menus: their buttons and decals, the start of the job and the
// hand-over to the job's menu, the appeal circle previewed while a park or structure is hovered, the worker's
// word on an inert one, and the panes.
#include "game/interface/BarMenuConstructPark.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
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
#include "game/interface/BarMenuConstructBuilding.h"
#include "game/interface/BarMenus.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/HouseImages.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/StructureRules.h"

namespace {

// The same back id as the building and house menus.
constexpr int32_t kBackId = 3354;
constexpr int32_t kButtonY = 697;
constexpr int32_t kDecalDepth = 2554;
constexpr int32_t kLockDepth = 2555;
// The appeal icon sits left of the picture and the power icon right of it, both at the same
// height.
constexpr int32_t kAppealDx = -30;
constexpr int32_t kPowerDx = 26;
constexpr int32_t kIconDy = -18;
constexpr uint32_t kDecalFlags = 1;
// The tech center's model in the building table; owning one doubles every structure's power.
constexpr int32_t kTechCenterModel = 207;
// Up to five structures stand at the full step; more share the room up to the right edge.
constexpr int32_t kFullStepCount = 5;
// Set-name stems of the four park buttons, in button order.
constexpr const char* kParkNames[] = {"TENNIS", "POOL", "MINIGOLF", "AMPHITHEATER"};

// Any id outside the park range gives 0, which callers read as no park.
int32_t ParkModel(int32_t nId) {
  return nId >= kConstructParkFirstId && nId <= kConstructParkLastId ? nId - kConstructParkIdOffset : 0;
}

// The level's structure count, clamped so it can index the structure models and the xs array.
int32_t StructureCount() {
  return std::clamp(g_LevelMgr.m_nStructureCount, 0, kLevelMaxStructures);
}

// A model without data has appeal 0.
int32_t ModelAppeal(int32_t nModel) {
  const HouseData* pData = GetHouseData(nModel);
  return pData != nullptr ? pData->nAppeal : 0;
}

std::string UpperNameIfEnglish(int32_t nModel) {
  const HouseData* pData = GetHouseData(nModel);
  std::string s = pData != nullptr ? std::string(pData->szNameSingular).substr(0, 63) : std::string();
  if (g_bLanguageIsEnglish)
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Fills the template's Name variable with the name, cut to 63 characters and upper-cased in
// English.
void DrawNamedTitle(CBarMenuBase* pMenu, const char* pszKey, int32_t nModel) {
  char szRaw[kLocalizedCopySize] = {};
  GetLocalizedTextCopy(pszKey, szRaw);
  CKivNamedVars vars;
  vars.AddText("Name", UpperNameIfEnglish(nModel).c_str());
  char szTitle[256] = {};
  FormatTextWithVars(szRaw, &vars, szTitle, static_cast<int32_t>(sizeof(szTitle)));
  pMenu->DrawTitle(szTitle);
}

// The requirement rows of a hovered model: its value on the lot, the workers and the materials.
void DrawModelRows(CBarMenuBase* pMenu, const char* pszValueKey, int32_t nModel, const PlotRecord* pPlot) {
  PlotJobCost cost;
  // No cost on this plot means no rows.
  if (!GetConstructJobCost(pPlot, nModel, &cost))
    return;
  DrawLocalizedValueLine(pszValueKey, pMenu, 1, GetHouseBaseValue(nModel, pPlot));
  DrawWorkersRequirement(pMenu, 2, cost.nWorkers, g_Player.GetFreeWorkers() >= cost.nWorkers);
  DrawMaterialsRequirement(pMenu, 3, cost.nMaterials, g_Player.m_nMaterials >= cost.nMaterials);
}

// Starts the model on the lot and, when it took, shows its job at once.
void StartOnLot(PlotRecord* pPlot, int32_t nModel) {
  // Model 0, from a non-park id or an empty structure slot, starts nothing.
  if (nModel > 0 && StartConstructJob(pPlot, nModel))
    SwitchBarMenu(&g_Bar.m_Holder, kMenuJobInProgress);
}

// The circle shows only for a selected plot and a model with data and nonzero appeal. There is no
// zoned-lot test here, so negative appeal still previews on a zoned lot.
void PreviewOrClear(int32_t nModel) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot != nullptr && nModel > 0 && GetHouseData(nModel) != nullptr && ModelAppeal(nModel) != 0)
    ShowConstructAppealCircle(pPlot, nModel);
  else
    ClearConstructAppealCircle();
}

}  // namespace

// Only indices 0 to 3 and a usable buffer give a name; anything else gives null. On the tutorial
// track "_LOCKED" is appended, so index 1 gives GAME_BAR_BUTTONS_POOL_LOCKED instead of
// GAME_BAR_BUTTONS_POOL.
const char* GetConstructParkSetName(int32_t nIndex, char* pBuffer, int32_t nSize) {
  if (pBuffer == nullptr || nSize <= 0 || nIndex < 0 || nIndex > 3)
    return nullptr;
  std::snprintf(pBuffer, static_cast<size_t>(nSize), "GAME_BAR_BUTTONS_%s%s", kParkNames[nIndex],
                CLevelMgr::IsTrackOneTownOne() ? "_LOCKED" : "");
  return pBuffer;
}

// Writes n + 1 positions, the last for Back, so pXs must hold kLevelMaxStructures + 1. The first x
// centres the row on 637: one structure starts at 637 and three start one step left of it, but
// never left of kConstructStructureMinX.
void GetConstructStructureXs(int32_t nCount, int32_t* pXs) {
  if (pXs == nullptr)
    return;
  const int32_t n = std::clamp(nCount, 0, kLevelMaxStructures);
  int32_t x = std::max(637 + (kConstructStructureStep - kConstructStructureStep * n) / 2, kConstructStructureMinX);
  // More than five would push Back off the bar's right end: the step shrinks so the row ends in time.
  const int32_t nStep =
      n > kFullStepCount ? (kConstructStructureRightX - kConstructStructureMinX) / n : kConstructStructureStep;
  // i runs through n inclusive, so Back gets the slot after the last structure.
  for (int32_t i = 0; i <= n; ++i, x += nStep)
    pXs[i] = x;
}

// Maps a button id to the level's structure list; ids before the range, past the list, or past the
// level's count give 0.
int32_t GetConstructStructureModel(int32_t nId) {
  const int32_t i = nId - kConstructStructureFirstId;
  if (i < 0 || i >= kLevelMaxStructures || i >= StructureCount())
    return 0;
  return g_LevelMgr.m_StructureModels[i];
}

// Power is doubled while the player owns at least one tech center; for example, 3 becomes 6.
int32_t GetConstructStructurePower(int32_t nModel) {
  const HouseData* pData = GetHouseData(nModel);
  const int32_t nPower = pData != nullptr ? pData->nPower : 0;
  return CountOwnedModel(kTechCenterModel) > 0 ? nPower * 2 : nPower;
}

// ---- parks

CBarMenuBase* CBarMenuConstructPark::Make() {
  return new CBarMenuConstructPark;
}

// Four park buttons at a fixed step, with model = id - offset, and Back at the x after the last
// park. On the tutorial track all four are inert.
bool CBarMenuConstructPark::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  const bool bTutorial = CLevelMgr::IsTrackOneTownOne();
  int32_t x = kConstructParkFirstX;
  for (int32_t i = 0; i < 4; ++i, x += kConstructParkStep) {
    const int32_t nId = kConstructParkFirstId + i, nModel = nId - kConstructParkIdOffset;
    char szSet[64] = {};
    GetConstructParkSetName(i, szSet, sizeof(szSet));
    // A model the house table does not hold as a park is never built from here.
    const bool bInert = bTutorial || GetModelKind(nModel) != kHouseKindPark || !CanStartConstructJob(pPlot, nModel);
    AddButton(nId, x, kButtonY, szSet, bInert, false, 5, false);
  }
  AddButton(kBackId, x, kButtonY, "GAME_BAR_BUTTONS_BACK", false, false, 5, false);
  return true;
}

// The whole park id range and the back id are removed, whether or not their buttons were made.
void CBarMenuConstructPark::RemoveButtons() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  for (int32_t nId = kConstructParkFirstId; nId <= kConstructParkLastId; ++nId)
    RemoveBarControl(nId);
  RemoveBarControl(kBackId);
}

// The circle is cleared first. A park click counts as handled even when the model is not a park or
// the job did not start.
bool CBarMenuConstructPark::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  ClearConstructAppealCircle();
  if (const int32_t nModel = ParkModel(nId); nModel > 0) {
    if (GetModelKind(nModel) == kHouseKindPark)
      StartOnLot(pPlot, nModel);
    return true;
  }
  if (nId == kBackId) {
    RequestBarMenu(kMenuPlot, true);
    return true;
  }
  return false;
}

// A non-park id gives model 0, which clears the circle.
bool CBarMenuConstructPark::OnHoverChanged(int32_t nId) {
  Redraw();
  PreviewOrClear(ParkModel(nId));
  return true;
}

// The clicked id is unused: parks have one topic per track.
bool CBarMenuConstructPark::OnDisabledClick(int32_t /*nId*/) {
  if (IsConstructTutorialStep())
    return true;
  ShowConstructWorkerTalk(CLevelMgr::IsTrackOneTownOne() ? "Worker_CantConstructParkLocked"
                                                         : "Worker_CantConstructPark");
  return true;
}

// Returns false without a plot, after the plate and labels are drawn. The back and default panes
// reuse the building menu's lot-value keys.
bool CBarMenuConstructPark::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  const int32_t nModel = ParkModel(m_nHoveredId);
  if (nModel > 0) {
    DrawNamedTitle(this, "KIS_CONSTRUCT_PARK_10", nModel);
    // The pane pictures the lot the park would stand on.
    DrawObjectPicture();
    DrawModelRows(this, "KIS_CONSTRUCT_PARK_14", nModel, pPlot);
    return true;
  }
  const bool bBack = m_nHoveredId == kBackId;
  DrawLocalizedTitle(bBack ? "KIS_CONSTRUCT_PARK_16" : "KIS_CONSTRUCT_PARK_11");
  DrawObjectPicture();
  DrawLocalizedValueLine(bBack ? "KIS_CONSTRUCT_BUILDING_15" : "KIS_CONSTRUCT_BUILDING_13", this, 1,
                         GetHouseValue(&pPlot->House, 0));
  return true;
}

// ---- structures

CBarMenuBase* CBarMenuConstructStructure::Make() {
  return new CBarMenuConstructStructure;
}

// Needs a selected plot with a house record and running play. Button i gets id
// kConstructStructureFirstId + i at xs[i]; its label key is the data's singular key, or empty
// without data.
bool CBarMenuConstructStructure::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || GetSelectedPlotHouse() == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  const bool bZoned = pPlot->Zoned > 0;
  const int32_t n = StructureCount();
  int32_t xs[kLevelMaxStructures + 1] = {};
  GetConstructStructureXs(n, xs);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t nModel = g_LevelMgr.m_StructureModels[i];
    const HouseData* pData = GetHouseData(nModel);
    const bool bLocked = IsConstructModelLocked(nModel);
    const bool bInert = !CanStartConstructJob(pPlot, nModel) || bLocked;
    auto* pButton = dynamic_cast<CKivGuiWapDecalButtonCtrl*>(AddLocalizedButtonGetCtrl(
        kConstructStructureFirstId + i, xs[i], kButtonY, "GAME_BAR_BUTTONS_CONSTRUCTSTRUCTUREBLANK",
        pData != nullptr ? pData->szNameKeySingular : "", bInert, false, 5, 0, false));
    if (pButton == nullptr)
      continue;
    g_HouseImageMgr.LoadHouseImage(nModel, kHouseImageButton);
    if (const char* pszPicture = g_HouseImageMgr.GetHouseImageName(kHouseImageButton, nModel))
      pButton->AddDecal(pszPicture, 0, 0, kDecalDepth, kDecalFlags);
    // Structures pass false for bZonedIcon, so they never show the zoned icon, only a positive
    // appeal icon, or a negative one off a zoned lot.
    AddConstructAppealDecal(pButton, ModelAppeal(nModel), bZoned, false, kAppealDx);
    // For example, a power of 6 with a tech center owned adds GAME_BAR_ICONS_POWER_6.
    if (const int32_t nPower = GetConstructStructurePower(nModel); nPower > 0) {
      char szSet[64] = {};
      std::snprintf(szSet, sizeof(szSet), "GAME_BAR_ICONS_POWER_%i", static_cast<int>(nPower));
      pButton->AddDecal(szSet, kPowerDx, kIconDy, kDecalDepth, kDecalFlags);
    }
    if (bLocked)
      pButton->AddDecal("GAME_BAR_ICONS_LOCKED_BUILDING", 0, 0, kLockDepth, kDecalFlags);
  }
  // Back takes xs[n], the extra slot after the last structure.
  AddButton(kBackId, xs[n], kButtonY, "GAME_BAR_BUTTONS_BACK", false, false, 5, false);
  return true;
}

// The whole structure id range and the back id are removed, whether or not their buttons were
// made.
void CBarMenuConstructStructure::RemoveButtons() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  for (int32_t nId = kConstructStructureFirstId; nId <= kConstructStructureLastId; ++nId)
    RemoveBarControl(nId);
  RemoveBarControl(kBackId);
}

// The circle is cleared first. A structure click counts as handled even for an empty slot or a job
// that did not start.
bool CBarMenuConstructStructure::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  ClearConstructAppealCircle();
  if (nId >= kConstructStructureFirstId && nId <= kConstructStructureLastId) {
    StartOnLot(pPlot, GetConstructStructureModel(nId));
    return true;
  }
  if (nId == kBackId) {
    RequestBarMenu(kMenuPlot, true);
    return true;
  }
  return false;
}

// Ids beyond the level's structures give model 0 and clear the circle.
bool CBarMenuConstructStructure::OnHoverChanged(int32_t nId) {
  Redraw();
  PreviewOrClear(GetConstructStructureModel(nId));
  return true;
}

// Chooses the topic like the building menu, but looks the model up through the level's structure
// list.
bool CBarMenuConstructStructure::OnDisabledClick(int32_t nId) {
  if (IsConstructTutorialStep())
    return true;
  const char* pszTopic = "Worker_CantConstructStructureLocked";
  if (!CLevelMgr::IsTrackOneTownOne()) {
    const int32_t nModel = GetConstructStructureModel(nId);
    if (!IsModelDefined(nModel) || g_LevelMgr.m_nLevel >= GetHouseData(nModel)->nUnlockLevel)
      pszTopic = "Worker_CantConstructStructure";
  }
  ShowConstructWorkerTalk(pszTopic);
  return true;
}

// A null set, from a missing name or image manager, is left to DrawIcon. OnObjectPictureDrawn runs
// whether or not anything drew.
bool CBarMenuConstructStructure::DrawModelPicture(int32_t nModel) {
  g_HouseImageMgr.LoadHouseImage(nModel, kHouseImagePictures);
  CImageSet* pSet = nullptr;
  if (const char* pszName = g_HouseImageMgr.GetHouseImageName(kHouseImagePictures, nModel);
      pszName != nullptr && g_Wap.m_pImageMgr != nullptr)
    pSet = g_Wap.m_pImageMgr->FindImageSet(pszName);
  const bool bDrawn = DrawIcon(pSet, 1);
  OnObjectPictureDrawn();
  return bDrawn;
}

// Returns false without a plot, after the plate and labels are drawn. A hovered structure shows
// its own picture, while the back and default panes show model 0 and the lot's current value.
bool CBarMenuConstructStructure::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  const int32_t nModel = GetConstructStructureModel(m_nHoveredId);
  if (nModel > 0) {
    DrawNamedTitle(this, "KIS_CONSTRUCT_STRUCTURE_10", nModel);
    DrawModelPicture(nModel);
    DrawModelRows(this, "KIS_CONSTRUCT_STRUCTURE_14", nModel, pPlot);
    return true;
  }
  const bool bBack = m_nHoveredId == kBackId;
  DrawLocalizedTitle(bBack ? "KIS_CONSTRUCT_STRUCTURE_16" : "KIS_CONSTRUCT_STRUCTURE_11");
  DrawModelPicture(0);
  DrawLocalizedValueLine(bBack ? "KIS_CONSTRUCT_BUILDING_15" : "KIS_CONSTRUCT_BUILDING_13", this, 1,
                         GetHouseValue(&pPlot->House, 0));
  return true;
}
