// The paint menu: a colour starts the paint job, the house's own colour is inert and the worker says so, and
// Back returns to the house menu.
#include "game/interface/BarMenuPaint.h"

#include <cctype>
#include <string>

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
#include "game/world/PlotJobs.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"

namespace {

// Vertical position of every button in the row.
constexpr int32_t kButtonY = 697;
// The menu type Back requests.
constexpr int32_t kHouseMenuType = 13;
// The appeal fresh paint gives a house that has none.
constexpr int32_t kPaintAppeal = 5;

// A colour button's image set, label key and x position.
struct ColourButton {
  const char* pszSet;
  const char* pszKey;
  int32_t x;
};
// Buttons in bar order, 84 px apart. Index i gets id kPaintFirstColourId + i and stands for paint
// colour i + 1; for example, the third entry is id 3413 and colour 3.
constexpr ColourButton kColours[] = {
    {"GAME_BAR_BUTTONS_COLORRED", "KIS_BB_RED", 415},       {"GAME_BAR_BUTTONS_COLORORANGE", "KIS_BB_ORANGE", 499},
    {"GAME_BAR_BUTTONS_COLORGREEN", "KIS_BB_GREEN", 583},   {"GAME_BAR_BUTTONS_COLORBLUE", "KIS_BB_BLUE", 667},
    {"GAME_BAR_BUTTONS_COLORPURPLE", "KIS_BB_PURPLE", 751}, {"GAME_BAR_BUTTONS_COLORPINK", "KIS_BB_PINK", 835},
};

// Inclusive range, so all six ids 3411 to 3416 count as colours.
bool IsColourId(int32_t nId) {
  return nId >= kPaintFirstColourId && nId <= kPaintLastColourId;
}

// Cuts the model name to 126 chars and gives an empty title when the model has no name. The title
// is upper-cased only for English.
std::string ModelTitle(int32_t nModel) {
  const char* pszName = GetModelName(nModel, false);
  std::string s = pszName != nullptr ? std::string(pszName).substr(0, 126) : "";
  if (g_bLanguageIsEnglish)
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

CBarMenuBase* CBarMenuPaint::Make() {
  return new CBarMenuPaint();
}

void CBarMenuPaint::RemoveButtons() {
  RemoveBarControls(kPaintFirstColourId, kPaintLastColourId);
  RemoveBarControl(kPaintBackId);
}

bool CBarMenuPaint::CreateButtons() {
  RemoveButtons();
  const PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  // A button is inert when its colour i + 1 is the house's colour. An unpainted house (colour 0)
  // leaves all six buttons active.
  for (int32_t i = 0; i < 6; ++i) {
    const ColourButton& b = kColours[i];
    AddButtonWithLocalizedLabel(kPaintFirstColourId + i, b.x, kButtonY, b.pszSet, b.pszKey,
                                pPlot->House.nPaintColour == i + 1, false, 5, 0, false, false);
  }
  AddButtonWithLocalizedLabel(kPaintBackId, 919, kButtonY, "GAME_BAR_BUTTONS_BACK", "KIS_BB_BACK", false, false, 5, 0,
                              false, false);
  return true;
}

bool CBarMenuPaint::OnCommand(int32_t nId) {
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return false;
  if (IsColourId(nId)) {
    // The damage goes only with a job that will start: the check is asked as if the house were whole.
    HouseRecord& house = pPlot->House;
    // The category is restored straight after the check. If the job won't start, the house keeps
    // its damage unchanged.
    const int32_t nCategory = house.nDamageCategory;
    house.nDamageCategory = 0;
    const bool bWillStart = CanStartPaintJob(pPlot);
    house.nDamageCategory = nCategory;
    if (bWillStart) {
      ClearHouseDamage(&house);
      // Turns the id back into a colour number: 3413 - (3411 - 1) = 3.
      StartPaintJob(pPlot, nId - (kPaintFirstColourId - 1));
    }
    // The lot's menu is reopened whether or not the job started.
    OpenPlotBarMenu(pPlot, true);
    return true;
  }
  // Back goes to the house menu through the request queue rather than reopening the plot directly.
  if (nId == kPaintBackId) {
    RequestBarMenu(kHouseMenuType, true);
    return true;
  }
  return false;
}

bool CBarMenuPaint::OnHoverChanged(int32_t /*nId*/) {
  Redraw();
  return true;
}

// Returns false only when no plot is selected. The first town's tutorial keeps the worker quiet,
// and a worker who is already talking is not interrupted.
bool CBarMenuPaint::OnDisabledClick(int32_t /*nId*/) {
  if (GetSelectedPlot() == nullptr)
    return false;
  if (CLevelMgr::IsTrackOneTownOne() && WorldHost().IsTutorial())
    return true;
  if (!g_Worker.IsTalking())
    g_Worker.ShowTalk("Worker_AlreadyPaintedThatColor", 0, false);
  return true;
}

bool CBarMenuPaint::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawImageByName("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  PlotRecord* pPlot = GetSelectedPlot();
  if (pPlot == nullptr)
    return true;
  const HouseRecord& house = pPlot->House;
  // An unpainted house shows rent and value with kPaintAppeal added; an already painted one shows
  // them with nothing extra.
  const int32_t nExtra = house.nPaintColour == 0 ? kPaintAppeal : 0;
  DrawTitle(ModelTitle(house.nModel).c_str());
  DrawObjectPicture();
  DrawLocalizedValueLine("KIS_GENERAL_PAINTED_INCOME", this, 1, GetHouseRent(&house, nExtra));
  DrawLocalizedValueLine("KIS_GENERAL_PAINTED_VALUE", this, 2, GetHouseValue(&house, nExtra));
  // The paint job's needs are shown whenever the player could order it.
  PlotJobCost cost;
  // The requirement rows appear only while a colour is hovered, the house has owner 1 and a paint
  // cost exists. They fill rows 3 and 4 under rent and value, and each is marked met when free
  // workers or stored materials cover the cost.
  if (IsColourId(m_nHoveredId) && house.nOwner == 1 && GetPaintJobCost(pPlot, &cost)) {
    DrawWorkersRequirement(this, 3, cost.nWorkers, g_Player.GetFreeWorkers() >= cost.nWorkers);
    DrawMaterialsRequirement(this, 4, cost.nMaterials, g_Player.m_nMaterials >= cost.nMaterials);
  }
  return true;
}
