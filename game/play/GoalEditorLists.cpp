// The goal editor's combo lists and the goal kinds' names and descriptions in the editor.
#include "game/play/GoalEditorLists.h"

#include <string_view>

#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "platform/window/Dialog.h"

namespace {

// Every Build function clears and refills this one working list; FillComboFromList copies it into
// a box.
std::vector<GoalEditorListItem> s_List;

// The values of the lists that may sit in a combo box, kept per box so a selection reads back its value.
std::vector<std::pair<int, std::vector<GoalEditorListItem>>> s_ComboLists;

// Models are scanned from 7 to 501; in the house model list, values 1-6 are the bedroom entries.
constexpr int32_t kFirstOtherModel = 7;
constexpr int32_t kLastModel = 501;
// Compared with GetModelKind: the house model list takes every kind except 1, and the paint list
// takes only kind 3.
constexpr int32_t kModelKindHouse = 1;
constexpr int32_t kModelKindShop = 3;

struct KindText {
  int32_t nKind;
  const char* pszText;
};

// The kind list offers these kinds in this order; a goal whose kind is missing here shows no
// selection and is saved with an empty name.
constexpr KindText kEditorNames[] = {
    {1, "Money"},
    {2, "House Model Count"},
    {3, "House Count"},
    {6, "Buy Houses"},
    {7, "Sell Houses"},
    {8, "Construct Structures"},
    {9, "Rent"},
    {10, "Own Prime Lots"},
    {11, "Inspections"},
    {13, "Premiere Houses"},
    {15, "Upgraded Houses"},
    {17, "No Empty Lots"},
    {18, "Empty Lot Count"},
    {19, "Workers"},
    {20, "Demolishes"},
    {21, "Repairs"},
    {22, "Neighborhood Appeal"},
    {23, "Paint Houses"},
    {24, "Landscape Houses"},
    {25, "Non-Negative Appeal"},
    {26, "House Appeal"},
    {27, "Minimum House Appeal"},
    {28, "Own Structure Type"},
    {29, "Restore Houses"},
    {30, "No Rundown Houses"},
    {35, "Harvest Tree Lots"},
    {36, "Reforest Empty Lots"},
    {37, "Materials"},
    {38, "Own Zoned Lots"},
    {39, "Stage Houses"},
    {40, "Appraise Houses"},
    {41, "Special Plot"},
    {42, "No Model"},
    {43, "No Type"},
    {44, "Flip Houses"},
    {45, "Neighborhood Power"},
};

// Kind 0 has an empty description; a kind missing from this table gets the fallback text.
constexpr KindText kDescriptions[] = {
    {0, ""},
    {1, "Must have a specific amount of money"},
    {2, "Must have a specific amount of house models"},
    {3, "Must have a specific amount of houses"},
    {4, "Must have a specific blueprint"},
    {6, "Must buy a specific number of houses"},
    {7, "Must sell a specific number of houses"},
    {8, "Must construct a specific number of structures"},
    {9, "Must have a specific amount of rental income"},
    {10, "Must have a specific amount of prime lots"},
    {11, "Must perform a specific amount of inspections"},
    {12, "Must purchase a specific amount of upgrade permits"},
    {13, "Must own a specific amount of houses on prime lots"},
    {14, "Must have a specific amount of donating banks"},
    {15, "Must have a specific amount of upgraded house models"},
    {16, "Must have a specific amount of 4-star upgraded houses"},
    {17, "Must have zero empty lots"},
    {18, "Must have a specific amount of empty lots"},
    {19, "Must have a specific amount of workers"},
    {20, "Must demolish a specific amount of structures"},
    {21, "Must repair a specific amount of houses"},
    {22, "Must have a specific amount of neighborhood appeal"},
    {23, "Must paint a specific number of houses"},
    {24, "Must landscape a specific number of houses"},
    {25, "Must not have any negative house appeal"},
    {26, "Must have a number of houses with specific appeal"},
    {27, "Must have all houses with a minimum appeal value"},
    {28, "Must own a specific amount of structure type"},
    {29, "Must restore a specific amount of rundown houses"},
    {30, "Must not have any rundown houses in the neighborhood"},
    {31, "Must have a specific amount of technicians"},
    {32, "Must have a specific amount of energy-saver house models"},
    {33, "Must have a specific number of fancy shops"},
    {34, "Must have a specific number of generators providing extra power"},
    {42, "Must not have any of the specified house model in the level"},
    {43, "Must not have any of the specified house type in the level"},
    {44, "Must flip a specific number of houses"},
    {45, "Must have a specific amount of neighborhood power"},
};

// Values 1 to 6 with the text "n Bedroom".
void AddBedrooms() {
  for (int32_t n = 1; n <= 6; ++n) {
    const std::string sText = std::to_string(n) + " Bedroom";
    AddListItem(sText.c_str(), n);
  }
}

// Values run up from nFirst, e.g. the star list gives One Star 1, Two Stars 2, Three Stars 3.
void AddFixed(std::initializer_list<const char*> texts, int32_t nFirst) {
  for (const char* psz : texts)
    AddListItem(psz, nFirst++);
}

// Models 7..501 that exist, are allowed in the level and pass the kind test, by name.
template <typename Pred>
void AddModels(Pred pred) {
  for (int32_t nModel = kFirstOtherModel; nModel <= kLastModel; ++nModel) {
    if (!IsModelDefined(nModel) || !g_LevelMgr.IsModelAvailable(nModel) || !pred(GetModelKind(nModel)))
      continue;
    const char* pszName = GetModelName(nModel, false);
    // A model without a name is listed by its number.
    AddListItem(pszName != nullptr && *pszName != '\0' ? pszName : std::to_string(nModel).c_str(), nModel);
  }
}

}  // namespace

const std::vector<GoalEditorListItem>& GetGoalEditorList() {
  return s_List;
}

void ClearGoalEditorList() {
  s_List.clear();
}

// Items past kGoalEditorMaxListItems are dropped and give false; text is cut to
// kGoalEditorMaxItemText bytes, and null text becomes empty.
bool AddListItem(const char* pszText, int32_t nValue) {
  if (static_cast<int32_t>(s_List.size()) >= kGoalEditorMaxListItems)
    return false;
  std::string sText = pszText != nullptr ? pszText : "";
  if (sText.size() > kGoalEditorMaxItemText)
    sText.resize(kGoalEditorMaxItemText);
  s_List.push_back({std::move(sText), nValue});
  return true;
}

void BuildGoalKindList() {
  ClearGoalEditorList();
  for (const KindText& name : kEditorNames)
    AddListItem(name.pszText, name.nKind);
}

void BuildBedroomList(bool bWithAny) {
  ClearGoalEditorList();
  if (bWithAny)
    AddListItem("Any House", 0);
  AddBedrooms();
}

void BuildHouseModelList() {
  ClearGoalEditorList();
  AddBedrooms();
  AddModels([](int32_t nKind) { return nKind != kModelKindHouse; });
}

void BuildPaintModelList() {
  ClearGoalEditorList();
  AddListItem("Any Color", 0);
  AddModels([](int32_t nKind) { return nKind == kModelKindShop; });
}

void BuildColorList() {
  ClearGoalEditorList();
  AddFixed({"Any Color", "Red", "Orange", "Green", "Blue", "Purple", "Pink"}, 0);
}

void BuildThemeList() {
  ClearGoalEditorList();
  AddFixed({"Normal", "Snow", "Night"}, 0);
}

void BuildStarList() {
  ClearGoalEditorList();
  AddFixed({"One Star", "Two Stars", "Three Stars"}, 1);
}

void BuildProgressList() {
  ClearGoalEditorList();
  AddFixed({"Half", "Done"}, 1);
}

void BuildStructureKindList() {
  ClearGoalEditorList();
  AddFixed({"Lot", "House", "Building", "Shop", "Park", "Power", "Tree"}, 0);
}

// The first item with the value is selected; a negative value or no match leaves no selection.
// This box's saved list copy replaces any earlier one.
bool FillComboFromList(plat::Dialog* pDlg, int nId, int32_t nValue) {
  if (pDlg == nullptr || !pDlg->ResetContent(nId))
    return false;
  int nSelect = -1;
  for (size_t i = 0; i < s_List.size(); ++i) {
    pDlg->AddString(nId, s_List[i].sText);
    if (nValue >= 0 && nSelect < 0 && s_List[i].nValue == nValue)
      nSelect = static_cast<int>(i);
  }
  pDlg->SetCurSel(nId, nSelect);
  for (auto& entry : s_ComboLists) {
    if (entry.first == nId) {
      entry.second = s_List;
      return true;
    }
  }
  s_ComboLists.emplace_back(nId, s_List);
  return true;
}

// Gives 0 without a dialog, without a selection, or for a box never filled; OnColumnCommand
// ignores a kind of 0.
int32_t ReadComboValue(const plat::Dialog* pDlg, int nId) {
  if (pDlg == nullptr)
    return 0;
  const int nSel = pDlg->GetCurSel(nId);
  if (nSel < 0)
    return 0;
  for (const auto& entry : s_ComboLists) {
    if (entry.first == nId && nSel < static_cast<int>(entry.second.size()))
      return entry.second[static_cast<size_t>(nSel)].nValue;
  }
  return 0;
}

// Gives null for kinds the kind list does not offer.
const char* GetGoalKindEditorName(int32_t nKind) {
  for (const KindText& name : kEditorNames) {
    if (name.nKind == nKind)
      return name.pszText;
  }
  return nullptr;
}

const char* GetGoalKindDescription(int32_t nKind) {
  for (const KindText& text : kDescriptions) {
    if (text.nKind == nKind)
      return text.pszText;
  }
  return "This goal does not have description text!";
}
