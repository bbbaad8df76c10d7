// The goal editor's value lists for its combo boxes, and the editor names and descriptions of the goal kinds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class Dialog;
}

// A list holds at most this many items, each text at most this many bytes.
inline constexpr int32_t kGoalEditorMaxListItems = 99;
inline constexpr size_t kGoalEditorMaxItemText = 98;

struct GoalEditorListItem {
  std::string sText;
  int32_t nValue = 0;
};

// The one list being built; each builder empties it first.
const std::vector<GoalEditorListItem>& GetGoalEditorList();
void ClearGoalEditorList();
// Appends an item (its text cut to 98 bytes); false once the list holds 99.
bool AddListItem(const char* pszText, int32_t nValue);

void BuildGoalKindList();
void BuildBedroomList(bool bWithAny);
void BuildHouseModelList();
void BuildPaintModelList();
void BuildColorList();
void BuildThemeList();
void BuildStarList();
void BuildProgressList();
void BuildStructureKindList();

// Fills the combo box with the list and selects the item whose value is nValue (no selection when nValue is
// negative or not in the list).
bool FillComboFromList(plat::Dialog* pDlg, int nId, int32_t nValue);
// The value of the selected item of a combo filled from the current list of that box's kind: its text is
// looked up; 0 without a selection.
int32_t ReadComboValue(const plat::Dialog* pDlg, int nId);

// The kind's editor name; null for kinds that are not offered.
const char* GetGoalKindEditorName(int32_t nKind);
// The kind's description; kinds without one answer "This goal does not have description text!".
const char* GetGoalKindDescription(int32_t nKind);
