// The developer's goal editor: the dialog over the current level's values and goals, its file writer and the
// all-levels report.
#include "game/play/GoalEditor.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/GameMessageBox.h"
#include "game/base/GameUtils.h"
#include "game/base/InputRecorder.h"
#include "game/base/LevelMgr.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/TopBar.h"
#include "game/play/GoalEditorLists.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelGoals.h"
#include "game/world/SoundCues.h"
#include "platform/os/FileIo.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"

// Raised only when the editor closes through the restart button, together with g_bDevReloadLayout,
// just before the start-level command is posted.
bool g_bGoalEditorReloadTriggers = false;

namespace {

// Posted to the game window with parameter 1 when the editor closes through the restart button.
constexpr int32_t kCmdStartLevel = 40147;
// The report walks levels 1 through this number; a level without an archived goal file for the
// current track is skipped.
constexpr int32_t kReportLevels = 45;
// The report loop stops once the text passes this size, and the tail is then cut back to the last
// line end that fits.
constexpr size_t kMaxReportBytes = 64 * 1024;
// Holds the goal manager's saved state while the editor or the report changes the goals; a Save
// that does not fit returns null, and then a restore only resets.
constexpr size_t kGoalCopyBytes = 16 * 1024;
// Title of the warning and report message boxes.
constexpr const char* kGameName = "Vellacor";
// Order matches BuildThemeList's values 0-2, and ReadDialog writes these exact spellings back into
// the level.
constexpr const char* kThemeNames[] = {"NORMAL", "SNOW", "NIGHT"};

// Handed to the dialog as its init parameter; the dialog procedure reads it again on every
// message.
struct EditorSession {
  bool bReadOnly = false;
};

// Column 1 uses the base id and each later column adds 100, e.g. kIdcGoalDelay 2119 in column 3 is
// 2319.
int ColumnId(int nBase, int32_t nColumn) {
  return nBase + 100 * (nColumn - 1);
}

// A failed post is only logged, and OpenGoalEditor still returns true.
void PostCommand(int32_t nCommand, intptr_t nParam) {
  if (!PostGameCommand(nCommand, nParam))
    LogPrintf("OpenGoalEditor() - no window to post command %i to\n", nCommand);
}

// Parsed as base 10, so empty or non-numeric text reads as 0 and leading digits win, e.g. "12ab"
// reads 12.
int32_t ReadInt(const plat::Dialog& dlg, int nId) {
  return static_cast<int32_t>(std::strtol(dlg.GetDlgItemText(nId).c_str(), nullptr, 10));
}

// The minutes field and the seconds field at the next id make one total, e.g. 2 and 30 read as
// 150.
int32_t ReadSeconds(const plat::Dialog& dlg, int nMinutes) {
  return ReadInt(dlg, nMinutes) * 60 + ReadInt(dlg, nMinutes + 1);
}

// The inverse of ReadSeconds, so 150 shows as 2 and 30; a negative total splits by truncation,
// e.g. -90 shows -1 and -30.
void ShowSeconds(plat::Dialog& dlg, int nMinutes, int32_t nSecs) {
  dlg.SetDlgItemInt(nMinutes, nSecs / 60, true);
  dlg.SetDlgItemInt(nMinutes + 1, nSecs % 60, true);
}

// The match ignores case; an unknown theme gives -1, and FillComboFromList then leaves the box
// without a selection.
int32_t ThemeIndex(const char* pszTheme) {
  for (int32_t i = 0; i < 3; ++i) {
    if (strcasecmp(pszTheme, kThemeNames[i]) == 0)
      return i;
  }
  return -1;
}

// Every control of a goal column, hidden before the column is filled.
void HideColumn(plat::Dialog& dlg, int32_t nColumn) {
  static constexpr int kIds[] = {
      kIdcGoalKind,       kIdcGoalDescription, kIdcGoalHasTrigger, kIdcGoalTriggerKind, kIdcGoalTriggerDescription,
      kIdcGoalDelayLabel, kIdcGoalDelay,       kIdcGoalAdd,        kIdcGoalRemove};
  for (const int nId : kIds)
    dlg.ShowWindow(ColumnId(nId, nColumn), false);
  // Data numbers, labels and lists are hidden for both the goal group and the trigger group,
  // through GoalEditorControlId's numbering rather than the 100-per-column rule.
  for (const bool bTrigger : {false, true}) {
    // Every base id between the first data number and the last data label is hidden, and likewise
    // for the lists, so those ids must run contiguously.
    for (int nBase = kGoalEditData1Number; nBase <= kGoalEditData3Label; ++nBase)
      dlg.ShowWindow(GoalEditorControlId(nBase, nColumn, bTrigger), false);
    for (int nBase = kGoalEditData1List; nBase <= kGoalEditData3List; ++nBase)
      dlg.ShowWindow(GoalEditorControlId(nBase, nColumn, bTrigger), false);
  }
}

// The shared list is rebuilt before each fill because other Build calls replace it;
// FillComboFromList also keeps a copy per box so ReadComboValue can map the selection back to a
// kind.
void ShowKindList(plat::Dialog& dlg, int nId, int nDescriptionId, int32_t nKind) {
  dlg.ShowWindow(nId, true);
  BuildGoalKindList();
  FillComboFromList(&dlg, nId, nKind);
  dlg.ShowWindow(nDescriptionId, true);
  dlg.SetDlgItemText(nDescriptionId, GetGoalKindDescription(nKind));
}

// A column past the goals shows only the add button, and only when it is the first free column, so
// goals can be added only at the end.
void FillColumn(plat::Dialog& dlg, int32_t nColumn) {
  HideColumn(dlg, nColumn);
  CGoalBase* pGoal = nColumn <= g_GoalMgr.m_nCount ? g_GoalMgr.m_apGoals[nColumn - 1] : nullptr;
  if (pGoal == nullptr) {
    if (nColumn == g_GoalMgr.m_nCount + 1)
      dlg.ShowWindow(ColumnId(kIdcGoalAdd, nColumn), true);
    return;
  }
  ShowKindList(dlg, ColumnId(kIdcGoalKind, nColumn), ColumnId(kIdcGoalDescription, nColumn), pGoal->GetType());
  pGoal->ShowInEditor(&dlg, nColumn, false);
  const int nHasTrigger = ColumnId(kIdcGoalHasTrigger, nColumn);
  dlg.ShowWindow(nHasTrigger, true);
  dlg.CheckDlgButton(nHasTrigger, pGoal->m_pTrigger != nullptr ? plat::BST_CHECKED : plat::BST_UNCHECKED);
  // Trigger kind, trigger fields and delay appear only with a trigger; the delay field shows the
  // reveal timer's start value in milliseconds.
  if (pGoal->m_pTrigger != nullptr) {
    ShowKindList(dlg, ColumnId(kIdcGoalTriggerKind, nColumn), ColumnId(kIdcGoalTriggerDescription, nColumn),
                 pGoal->m_pTrigger->GetType());
    pGoal->m_pTrigger->ShowInEditor(&dlg, nColumn, true);
    dlg.ShowWindow(ColumnId(kIdcGoalDelayLabel, nColumn), true);
    dlg.ShowWindow(ColumnId(kIdcGoalDelay, nColumn), true);
    dlg.SetDlgItemText(ColumnId(kIdcGoalDelay, nColumn), std::to_string(pGoal->m_nRevealTimeStartMs));
  }
  dlg.ShowWindow(ColumnId(kIdcGoalRemove, nColumn), true);
}

// Every control is rewritten from the managers; each editing action calls this afterwards, so no
// column keeps stale controls.
void FillDialog(plat::Dialog& dlg) {
  const CLevelMgr& mgr = g_LevelMgr;
  ShowSeconds(dlg, kIdcGoalStar3Min, mgr.m_nLevelTimeSecs3Stars);
  ShowSeconds(dlg, kIdcGoalStar2Min, mgr.m_nLevelTimeSecs2Stars);
  ShowSeconds(dlg, kIdcGoalStar1Min, mgr.m_nLevelTimeSecs1Star);
  dlg.SetDlgItemInt(kIdcGoalMoney, mgr.m_nPlayerStartMoney, true);
  dlg.SetDlgItemInt(kIdcGoalWorkers, mgr.m_nPlayerStartWorkers, true);
  dlg.SetDlgItemInt(kIdcGoalMaterials, mgr.m_nPlayerStartMaterials, true);
  dlg.SetDlgItemInt(kIdcGoalMapId, mgr.m_nMapID, true);
  dlg.CheckDlgButton(kIdcGoalRain, mgr.m_nMapRain != 0 ? plat::BST_CHECKED : plat::BST_UNCHECKED);
  BuildThemeList();
  FillComboFromList(&dlg, kIdcGoalTheme, ThemeIndex(mgr.m_szMapTheme));
  dlg.SetDlgItemInt(kIdcGoalHost, mgr.m_nCityID, true);
  dlg.SetDlgItemInt(kIdcGoalMusic, mgr.m_nPersonID, true);
  dlg.SetDlgItemInt(kIdcGoalAmbient, mgr.m_nLevelExtension, true);
  // All kMaxGoals columns are refilled, so columns without a goal are hidden again.
  for (int32_t nColumn = 1; nColumn <= kMaxGoals; ++nColumn)
    FillColumn(dlg, nColumn);
}

// Every field back into the level and goal managers. The starting technicians and the power have no fields
// and keep the level's values.
void ReadDialog(const plat::Dialog& dlg) {
  CLevelMgr& mgr = g_LevelMgr;
  mgr.m_nLevelTimeSecs3Stars = ReadSeconds(dlg, kIdcGoalStar3Min);
  mgr.m_nLevelTimeSecs2Stars = ReadSeconds(dlg, kIdcGoalStar2Min);
  mgr.m_nLevelTimeSecs1Star = ReadSeconds(dlg, kIdcGoalStar1Min);
  mgr.m_nPlayerStartMoney = ReadInt(dlg, kIdcGoalMoney);
  mgr.m_nPlayerStartWorkers = ReadInt(dlg, kIdcGoalWorkers);
  mgr.m_nPlayerStartMaterials = ReadInt(dlg, kIdcGoalMaterials);
  mgr.m_nMapID = ReadInt(dlg, kIdcGoalMapId);
  mgr.m_nMapRain = dlg.IsDlgButtonChecked(kIdcGoalRain) == plat::BST_CHECKED ? 1 : 0;
  // A theme the list does not know stays as the file has it.
  if (const int nTheme = dlg.GetCurSel(kIdcGoalTheme); nTheme >= 0 && nTheme < 3)
    std::snprintf(mgr.m_szMapTheme, sizeof(mgr.m_szMapTheme), "%s", kThemeNames[nTheme]);
  mgr.m_nCityID = ReadInt(dlg, kIdcGoalHost);
  mgr.m_nPersonID = ReadInt(dlg, kIdcGoalMusic);
  mgr.m_nLevelExtension = ReadInt(dlg, kIdcGoalAmbient);
  // ReadFromEditor takes a non-const dialog pointer, hence the cast.
  auto& editable = const_cast<plat::Dialog&>(dlg);
  // Only columns that hold a goal are read; the loop is bounded by both the goal count and the
  // column count.
  for (int32_t nColumn = 1; nColumn <= g_GoalMgr.m_nCount && nColumn <= kMaxGoals; ++nColumn) {
    CGoalBase* pGoal = g_GoalMgr.m_apGoals[nColumn - 1];
    if (pGoal == nullptr)
      continue;
    pGoal->ReadFromEditor(&editable, nColumn, false);
    if (pGoal->m_pTrigger != nullptr) {
      pGoal->m_pTrigger->ReadFromEditor(&editable, nColumn, true);
      // The delay is parsed as unsigned milliseconds; the running timer and the start value that
      // TriggerKeys saves both take the field's value.
      const auto nDelay = static_cast<uint32_t>(
          std::strtoul(dlg.GetDlgItemText(ColumnId(kIdcGoalDelay, nColumn)).c_str(), nullptr, 10));
      pGoal->m_nRevealTimeMs = nDelay;
      pGoal->m_nRevealTimeStartMs = nDelay;
    }
  }
}

void Warn(const char* pszText) {
  ShowPlainMessageBox(pszText, kGameName, plat::MB_OK | plat::MB_ICONWARNING);
}

// The 2-star time becomes the mean of the 3-star and 1-star times, e.g. 120 s and 300 s give 210
// s, shown as 3:30; the sum is widened to 64 bits, and the warning does not stop the fill.
void OnTwoStar(plat::Dialog& dlg) {
  const int32_t n3 = ReadSeconds(dlg, kIdcGoalStar3Min);
  const int32_t n1 = ReadSeconds(dlg, kIdcGoalStar1Min);
  if (n1 < n3)
    Warn("Invalid level times! 3-star time is greater than 1-star time!");
  ShowSeconds(dlg, kIdcGoalStar2Min, static_cast<int32_t>((int64_t{n1} + n3) / 2));
}

// The fields are read back before the question, so edits in other columns survive the refill that
// follows either answer; the longer text is shown when the goal is not the last one.
void OnRemove(plat::Dialog& dlg, int32_t nColumn) {
  const bool bLater = nColumn < g_GoalMgr.m_nCount;
  char szTitle[32];
  std::snprintf(szTitle, sizeof(szTitle), "Remove Goal #%i", static_cast<int>(nColumn));
  const char* pszText =
      bLater ? "Remove this goal and shift other goals to the left, are you sure?" : "Remove this goal, are you sure?";
  ReadDialog(dlg);
  if (ShowPlainMessageBox(pszText, szTitle, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES)
    g_GoalMgr.RemoveGoal(nColumn - 1);
  FillDialog(dlg);
}

// A command from a goal column's control; false when the id is not one.
bool OnColumnCommand(plat::Dialog& dlg, int nId, uint16_t nCode) {
  // Every id in the column blocks is claimed, even one that needs no action, because the default
  // branch also returns true.
  if (nId < kIdcGoalKind || nId >= kIdcGoalKind + 100 * kMaxGoals)
    return false;
  // E.g. id 2310 gives column (2310 - 2101) / 100 + 1 = 3 and base 2310 - 200 = 2110, the trigger
  // kind box.
  const int32_t nColumn = (nId - kIdcGoalKind) / 100 + 1;
  const int nBase = nId - 100 * (nColumn - 1);
  const int32_t nIndex = nColumn - 1;
  switch (nBase) {
    case kIdcGoalKind:
    case kIdcGoalTriggerKind: {
      // Only a selection change acts; other notifications from the combo box are swallowed.
      if (nCode != plat::CBN_SELCHANGE)
        return true;
      const int32_t nKind = ReadComboValue(&dlg, nId);
      ReadDialog(dlg);
      // A selection whose value reads as 0 changes no goal, but the dialog is still read back and
      // refilled.
      if (nKind > 0) {
        if (nBase == kIdcGoalKind)
          g_GoalMgr.ReplaceGoal(nKind, nIndex);
        else
          g_GoalMgr.SetGoalTrigger(nIndex, nKind);
      }
      FillDialog(dlg);
      return true;
    }
    case kIdcGoalHasTrigger: {
      // Checking the box adds a trigger of kind 1; unchecking it deletes the owned trigger and
      // clears the concealed flag. The column's fields are read back first in both cases.
      const bool bOn = dlg.IsDlgButtonChecked(nId) == plat::BST_CHECKED;
      ReadDialog(dlg);
      CGoalBase* pGoal = nIndex < g_GoalMgr.m_nCount ? g_GoalMgr.m_apGoals[nIndex] : nullptr;
      if (pGoal != nullptr) {
        if (bOn && pGoal->m_pTrigger == nullptr) {
          g_GoalMgr.SetGoalTrigger(nIndex, 1);
        } else if (!bOn && pGoal->m_pTrigger != nullptr) {
          delete pGoal->m_pTrigger;
          pGoal->m_pTrigger = nullptr;
          pGoal->m_bConcealed = false;
        }
      }
      FillDialog(dlg);
      return true;
    }
    case kIdcGoalAdd:
      ReadDialog(dlg);
      // A goal of kind 1 is added only from the first free column, so the goal list stays without
      // gaps.
      if (nIndex == g_GoalMgr.m_nCount)
        g_GoalMgr.ReplaceGoal(1, nIndex);
      FillDialog(dlg);
      return true;
    case kIdcGoalRemove:
      OnRemove(dlg, nColumn);
      return true;
    default:
      return true;
  }
}

// The format must take four ints in the order track, level, town, town level; the 160-byte buffer
// truncates anything longer.
std::string CaptionFor(const char* pszFormat) {
  char sz[160];
  std::snprintf(sz, sizeof(sz), pszFormat, static_cast<int>(g_LevelMgr.m_nTrack), static_cast<int>(g_LevelMgr.m_nLevel),
                static_cast<int>(g_LevelMgr.m_nTown), static_cast<int>(g_LevelMgr.m_nTownLevel));
  return sz;
}

// --- The file ---------------------------------------------------------------------------------------------

struct KeyValue {
  std::string sKey;
  std::string sValue;
};

// Type, editor name and the four data values of a goal (0 and empty without one), under the key prefix.
void AddGoalKeys(std::vector<KeyValue>* pKeys, const std::string& sPrefix, const CGoalBase* pGoal) {
  // All four slots start at 0 because GetData fills only as many as the kind has; a missing goal
  // writes type 0, an empty name and four zeros.
  int32_t anData[4] = {};
  if (pGoal != nullptr)
    pGoal->GetData(&anData[0], &anData[1], &anData[2], &anData[3]);
  const int32_t nType = pGoal != nullptr ? pGoal->GetType() : 0;
  // A kind with no editor name is written with an empty name.
  const char* pszName = pGoal != nullptr ? GetGoalKindEditorName(nType) : nullptr;
  pKeys->push_back({sPrefix + "_Type", std::to_string(nType)});
  pKeys->push_back({sPrefix + "_Name", pszName != nullptr ? pszName : ""});
  for (int32_t n = 0; n < 4; ++n)
    pKeys->push_back({sPrefix + "_Data" + std::to_string(n + 1), std::to_string(anData[n])});
}

// The index is one-based; an index past the goal count gives null.
const CGoalBase* GoalAt(int32_t i) {
  return i <= g_GoalMgr.m_nCount ? g_GoalMgr.m_apGoals[i - 1] : nullptr;
}

// The key order here is the order of the Goals section. Every slot up to kMaxGoals is written, and
// empty slots are written as zeros, so a removed goal's old keys are overwritten.
std::vector<KeyValue> GoalsKeys() {
  const CLevelMgr& mgr = g_LevelMgr;
  std::vector<KeyValue> keys;
  auto add = [&keys](const char* pszKey, int32_t n) { keys.push_back({pszKey, std::to_string(n)}); };
  add("LevelTimeSecs_1Star", mgr.m_nLevelTimeSecs1Star);
  add("LevelTimeSecs_2Stars", mgr.m_nLevelTimeSecs2Stars);
  add("LevelTimeSecs_3Stars", mgr.m_nLevelTimeSecs3Stars);
  add("PlayerStartMoney", mgr.m_nPlayerStartMoney);
  add("PlayerStartWorkers", mgr.m_nPlayerStartWorkers);
  add("PlayerStartMaterials", mgr.m_nPlayerStartMaterials);
  add("PlayerStartTechs", mgr.m_nPlayerStartTechs);
  add("PowerStart", mgr.m_nPowerStart);
  add("PowerMax", mgr.m_nPowerMax);
  add("MapID", mgr.m_nMapID);
  add("MapRain", mgr.m_nMapRain);
  keys.push_back({"MapTheme", mgr.m_szMapTheme});
  add("PersonID", mgr.m_nPersonID);
  add("CityID", mgr.m_nCityID);
  add("HoodID", mgr.m_nHoodID);
  add("LevelExtension", mgr.m_nLevelExtension);
  for (int32_t i = 1; i <= kMaxGoals; ++i)
    AddGoalKeys(&keys, "Goal" + std::to_string(i), GoalAt(i));
  return keys;
}

// The trigger keys of each goal slot plus the reveal timer's start value, written as 0 when the
// slot has no goal.
std::vector<KeyValue> TriggerKeys() {
  std::vector<KeyValue> keys;
  for (int32_t i = 1; i <= kMaxGoals; ++i) {
    const CGoalBase* pGoal = GoalAt(i);
    const std::string sPrefix = "TriggerGoal" + std::to_string(i);
    AddGoalKeys(&keys, sPrefix, pGoal != nullptr ? pGoal->m_pTrigger : nullptr);
    keys.push_back({sPrefix + "_RevealTimer", std::to_string(pGoal != nullptr ? pGoal->m_nRevealTimeStartMs : 0)});
  }
  return keys;
}

// Gives the text between a leading '[' (after blanks) and the next ']'; other lines give "" and
// count as ordinary lines, as does "[]".
std::string SectionName(const std::string& sLine) {
  const size_t nStart = sLine.find_first_not_of(" \t");
  if (nStart == std::string::npos || sLine[nStart] != '[')
    return {};
  const size_t nEnd = sLine.find(']', nStart);
  return nEnd == std::string::npos ? std::string() : sLine.substr(nStart + 1, nEnd - nStart - 1);
}

// Takes the text before the first '=' with blanks and tabs trimmed, e.g. "  MapID \t= 7" gives
// "MapID"; a line without '=' gives "", which never matches a written key.
std::string LineKey(const std::string& sLine) {
  const size_t nEq = sLine.find('=');
  if (nEq == std::string::npos)
    return {};
  const size_t nStart = sLine.find_first_not_of(" \t");
  size_t nEnd = nEq;
  while (nEnd > nStart && (sLine[nEnd - 1] == ' ' || sLine[nEnd - 1] == '\t'))
    --nEnd;
  return sLine.substr(nStart, nEnd - nStart);
}

void AppendKeys(std::string* pOut, const std::vector<KeyValue>& keys) {
  for (const KeyValue& kv : keys)
    *pOut += kv.sKey + "=" + kv.sValue + "\n";
}

// The old text with section Goals carrying the written keys first (its other keys and comments after them),
// section Triggers replaced, and every other line kept.
std::string MergeLevelFile(const std::string& sOld) {
  // Only Goals keys are filtered by name; the Triggers section is dropped whole and written again
  // at the end.
  const std::vector<KeyValue> goals = GoalsKeys();
  const std::vector<KeyValue> triggers = TriggerKeys();
  std::set<std::string> written;
  for (const KeyValue& kv : goals)
    written.insert(kv.sKey);
  std::string sOut;
  std::string sSection;
  bool bGoalsDone = false;
  std::istringstream in(sOld);
  std::string sLine;
  // Lines are split at LF and a trailing CR is dropped, so a CRLF file is written back with LF
  // line ends.
  while (std::getline(in, sLine)) {
    if (!sLine.empty() && sLine.back() == '\r')
      sLine.pop_back();
    if (const std::string sName = SectionName(sLine); !sName.empty()) {
      // A Triggers header is dropped, and every line under it is skipped until the next header.
      sSection = sName;
      if (sSection == "Triggers")
        continue;
      sOut += sLine + "\n";
      // The written keys go right after the first Goals header; a later Goals section keeps its
      // lines except the written keys.
      if (sSection == "Goals" && !bGoalsDone) {
        AppendKeys(&sOut, goals);
        bGoalsDone = true;
      }
      continue;
    }
    if (sSection == "Triggers")
      continue;
    if (sSection == "Goals" && written.count(LineKey(sLine)) != 0)
      continue;
    sOut += sLine + "\n";
  }
  // Old text without a Goals section, including an empty or unread file, gets one appended.
  if (!bGoalsDone) {
    sOut += "[Goals]\n";
    AppendKeys(&sOut, goals);
  }
  // A blank line is put before the Triggers section unless the text already ends with one.
  if (!sOut.empty() && sOut.size() >= 2 && sOut.substr(sOut.size() - 2) != "\n\n")
    sOut += "\n";
  // Triggers is always the last section.
  sOut += "[Triggers]\n";
  AppendKeys(&sOut, triggers);
  return sOut;
}

// The session is read-only when the path is empty, names no regular file, or cannot be written by
// the process.
bool FileIsWritable(const std::string& sPath) {
  return !sPath.empty() && std::filesystem::is_regular_file(sPath) && ::access(sPath.c_str(), W_OK) == 0;
}

// The level file of level n of the current track, from the archives.
bool LoadArchivedLevel(CKivInfo* pInfo) {
  // The name is built from the town (3 digits), the track and the town level (2 digits), e.g. town
  // 5, track 1, level 3 gives ..._TOWN005_TRACKS_TRACK1_GOALS_LEVEL03.
  char szName[96];
  std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_TRACKS_TRACK%i_GOALS_LEVEL%02i", g_LevelMgr.m_nTown,
                g_LevelMgr.m_nTrack, g_LevelMgr.m_nTownLevel);
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  CKivRezItem* pItem = pRoot != nullptr ? pRoot->FindItem(szName, PackTypeCode("KIF")) : nullptr;
  return pItem != nullptr && pInfo->LoadFromRezItem(pItem);
}

std::string TimeLine(const char* pszLabel, int32_t nSecs) {
  char sz[64];
  std::snprintf(sz, sizeof(sz), "%s  %02i:%02i\r\n", pszLabel, static_cast<int>(nSecs / 60),
                static_cast<int>(nSecs % 60));
  return sz;
}

std::string WithSeparators(int32_t n) {
  char sz[48] = {};
  FormatNumberWithSeparators(n, sz, ",");
  return sz;
}

}  // namespace

// E.g. town 5, track 1, town level 3 gives the root plus
// /common/towns/town005/tracks/track1/goals/level03.kif.
std::string GetLevelGoalFilePath() {
  const std::string sRoot = GetDevLevelSourcePath();
  if (sRoot.empty())
    return {};
  char szTail[128];
  std::snprintf(szTail, sizeof(szTail), "/common/towns/town%03i/tracks/track%i/goals/level%02i.kif",
                static_cast<int>(g_LevelMgr.m_nTown), static_cast<int>(g_LevelMgr.m_nTrack),
                static_cast<int>(g_LevelMgr.m_nTownLevel));
  return sRoot + szTail;
}

// A missing or unreadable file reads as empty text, so the merge writes just the Goals and
// Triggers sections.
bool WriteLevelGoalFile() {
  const std::string sPath = GetLevelGoalFilePath();
  std::string sOld;
  if (!sPath.empty()) {
    std::ifstream in(sPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    sOld = ss.str();
  }
  // The merged text replaces the file in one atomic write, so on failure the old file stays; an
  // empty path fails the same way.
  if (sPath.empty() || !plat::WriteFileAtomically(sPath, MergeLevelFile(sOld))) {
    LogPrintf("WriteLevelGoalFile() - %s cannot be written\n", Kiv_EscapeLogText(sPath).c_str());
    const std::string sText = "The level file could not be written; it is left as it was:\n\n" + sPath;
    ShowPlainMessageBox(sText.c_str(), "Level File Not Saved", plat::MB_OK | plat::MB_ICONERROR);
    return false;
  }
  return true;
}

intptr_t GoalEditorDialogProc(plat::Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t) {
  // The session is the DialogBoxParam init parameter; without one the dialog behaves as writable.
  const auto* pSession = reinterpret_cast<const EditorSession*>(dlg.GetInitParam());
  const bool bReadOnly = pSession != nullptr && pSession->bReadOnly;
  // Read-only disables restart and relabels OK; OK still reads the values back into the managers,
  // but the caller then writes no file.
  if (nMsg == plat::WM_INITDIALOG) {
    if (bReadOnly) {
      dlg.SetCaption("Level Goals (Read Only!)");
      dlg.EnableWindow(kIdcGoalRestart, false);
      dlg.SetDlgItemText(plat::IDOK, "OK - No Save");
    } else {
      dlg.SetCaption(CaptionFor("Goals & Info for Track %i, World-Level %i, Town ID %03i, Town-Level %i"));
    }
    FillDialog(dlg);
    return 1;
  }
  if (nMsg != plat::WM_COMMAND)
    return 0;
  const int nId = plat::LoWord(wParam);
  // The notification code is the high word of wParam and the control id the low word.
  const auto nCode = static_cast<uint16_t>(wParam >> 16);
  switch (nId) {
    case plat::IDOK:
    case kIdcGoalRestart:
      ReadDialog(dlg);
      // The times must keep 3-star <= 2-star <= 1-star; a violation only warns, and the dialog
      // still closes with the chosen id.
      if (g_LevelMgr.m_nLevelTimeSecs2Stars < g_LevelMgr.m_nLevelTimeSecs3Stars ||
          g_LevelMgr.m_nLevelTimeSecs1Star < g_LevelMgr.m_nLevelTimeSecs2Stars)
        Warn("Invalid level times! A faster star time is greater than a slow star time!");
      dlg.EndDialog(nId);
      return 1;
    case plat::IDCANCEL:
      dlg.EndDialog(plat::IDCANCEL);
      return 1;
    // The report restores the managers itself; the dialog then closes with the restart id, so the
    // caller writes the file and restarts as it does for the restart button.
    case kIdcGoalDumpAll:
      ReadDialog(dlg);
      DumpAllLevelsReport();
      dlg.EndDialog(kIdcGoalRestart);
      return 1;
    case kIdcGoalTwoStar:
      OnTwoStar(dlg);
      return 1;
    default:
      return OnColumnCommand(dlg, nId, nCode) ? 1 : 0;
  }
}

// The goals and the cursor are saved first, so that any close other than OK or restart can restore
// them.
bool OpenGoalEditor() {
  if (!g_InputRecorder.MayOpenUnrecordedDialog("goal editor"))
    return false;
  std::vector<uint8_t> copy(kGoalCopyBytes);
  const uint8_t* pCopyEnd = g_GoalMgr.Save(copy.data(), copy.data() + copy.size());
  const int32_t nCursor = g_GoalMgr.m_nCursor;
  const std::string sPath = GetLevelGoalFilePath();
  // When the path is known but the file is missing, Cancel aborts, Yes creates the folders and an
  // empty file, and No goes on to a read-only dialog because no file exists.
  if (!sPath.empty() && !std::filesystem::exists(sPath)) {
    const std::string sText = CaptionFor(
        "Level file does not exist for Track %i, World-Level %i, Town ID %03i, Town-Level %i. Create file now?");
    const int nAnswer =
        ShowPlainMessageBox(sText.c_str(), "Level File Does Not Exist", plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
    if (nAnswer == plat::IDCANCEL)
      return false;
    if (nAnswer == plat::IDYES) {
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(sPath).parent_path(), ec);
      if (!plat::WriteFileAtomically(sPath, ""))
        LogPrintf("OpenGoalEditor() - %s cannot be created\n", Kiv_EscapeLogText(sPath).c_str());
    }
  }
  EditorSession session;
  session.bReadOnly = !FileIsWritable(sPath);
  const intptr_t nResult = plat::DialogBoxParam(kLevelGoalsDialog, GameMainWindow(), &GoalEditorDialogProc,
                                                reinterpret_cast<intptr_t>(&session));
  // Any other end, such as cancel or closing the window, reloads the goals from the copy taken
  // before the dialog.
  if (nResult != plat::IDOK && nResult != kIdcGoalRestart) {
    g_GoalMgr.Reset();
    if (pCopyEnd != nullptr)
      g_GoalMgr.Load(copy.data(), pCopyEnd);
    // Loading redraws the goal line, which moves the cursor; the copy's own stands.
    g_GoalMgr.m_nCursor = nCursor;
    return false;
  }
  // Both bars are flagged so the changed goal texts show.
  g_TopBar.m_bRedrawPending = true;
  g_Bar.m_bTabsDirty = true;
  // A read-only session writes nothing, and the sound plays only after a successful write.
  if (!session.bReadOnly && WriteLevelGoalFile())
    PlayJobDriveStartSound();
  if (nResult == kIdcGoalRestart) {
    // The restart reads the level and its triggers from the file just written.
    g_bDevReloadLayout = true;
    g_bGoalEditorReloadTriggers = true;
    PostCommand(kCmdStartLevel, 1);
  }
  return true;
}

// Each level is loaded into the global managers, so the level manager is copied whole first and
// the goals saved to a buffer; these, the cursor and the reload flag are put back after the loop.
std::string BuildAllLevelsReport() {
  const CLevelMgr savedLevel = g_LevelMgr;
  std::vector<uint8_t> copy(kGoalCopyBytes);
  const uint8_t* pCopyEnd = g_GoalMgr.Save(copy.data(), copy.data() + copy.size());
  const int32_t nCursor = g_GoalMgr.m_nCursor;
  const bool bReload = g_bDevReloadLayout;
  std::string s = std::string("Level goals and resources for ") + kGameName +
                  "\r\n===========================================================================\r\n\r\n";
  for (int32_t nLevel = 1; nLevel <= kReportLevels; ++nLevel) {
    // The reload flag is cleared for every level's load and only restored after the loop.
    g_bDevReloadLayout = false;
    // A level no town holds keeps no town of the level before.
    g_LevelMgr.Reset();
    g_LevelMgr.SetLevel(g_Track, nLevel);
    CKivInfo probe;
    // The probe only tests whether the archived goal file exists; a level without one is skipped.
    if (!LoadArchivedLevel(&probe))
      continue;
    LoadLevelInfo(nLevel);
    const CLevelMgr& mgr = g_LevelMgr;
    char sz[128];
    std::snprintf(sz, sizeof(sz), "Level %02i\r\n---------------------------------------\r\n\r\n",
                  static_cast<int>(nLevel));
    s += sz;
    s += TimeLine("Level Time 1-Star:", mgr.m_nLevelTimeSecs1Star);
    s += TimeLine("Level Time 2-Stars:", mgr.m_nLevelTimeSecs2Stars);
    s += TimeLine("Level Time 3-Stars:", mgr.m_nLevelTimeSecs3Stars);
    s += "Money     = $" + WithSeparators(mgr.m_nPlayerStartMoney) +
         "\r\nWorkers   = " + std::to_string(mgr.m_nPlayerStartWorkers) +
         "\r\nMaterials = " + WithSeparators(mgr.m_nPlayerStartMaterials);
    g_GoalMgr.Reset();
    // The goals are rebuilt from the level's definitions using the kind and the first three data
    // values.
    for (int32_t i = 0; i < kLevelGoalDefs; ++i) {
      int32_t nType = 0;
      int32_t anData[4] = {};
      if (mgr.GetGoalDef(i, &nType, &anData[0], &anData[1], &anData[2], &anData[3]))
        g_GoalMgr.AddGoal(nType, anData[0], anData[1], anData[2]);
    }
    // Triggers are attached only after the goals they belong to are in place.
    LoadLevelTriggers();
    for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
      const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i];
      if (pGoal == nullptr)
        continue;
      std::string sText;
      pGoal->GetText(&sText);
      s += "\r\nGoal #" + std::to_string(i + 1) + ": " + sText;
      if (pGoal->m_pTrigger != nullptr) {
        std::string sTrigger;
        pGoal->m_pTrigger->GetText(&sTrigger);
        s += " (Trigger: " + sTrigger + ")";
      }
    }
    s += "\r\n\r\n\r\n";
    // The size is checked after each level, and no further levels are added once it passes the
    // cap.
    if (s.size() > kMaxReportBytes)
      break;
  }
  if (s.size() > kMaxReportBytes) {
    // The cut is at the last CRLF that ends within the cap: the search starts at cap - 2 so the
    // pair fits, and with no CRLF the report becomes empty.
    const size_t nCut = s.rfind("\r\n", kMaxReportBytes - 2);
    s.resize(nCut == std::string::npos ? 0 : nCut + 2);
  }
  g_LevelMgr = savedLevel;
  g_GoalMgr.Reset();
  if (pCopyEnd != nullptr)
    g_GoalMgr.Load(copy.data(), pCopyEnd);
  g_GoalMgr.m_nCursor = nCursor;
  g_bDevReloadLayout = bReload;
  return s;
}

// The message box shows whether or not the copy worked; the return value tells which.
bool DumpAllLevelsReport() {
  const std::string sReport = BuildAllLevelsReport();
  const bool bCopied = SetClipboardText(sReport.c_str());
  ShowPlainMessageBox(
      "All level times, resources and goals have been dumped to the clipboard. Current level must now be restarted.",
      kGameName, plat::MB_OK | plat::MB_ICONINFORMATION);
  return bCopied;
}
