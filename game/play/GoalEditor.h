// The developer's goal editor: a modal dialog over the current level's star times, starting values, map
// settings and goals with their triggers, which writes them into the level's file in the developer tree and
// can dump a report of every level to the clipboard.
#pragma once

#include <cstdint>
#include <string>

namespace plat {
class Dialog;
}

inline constexpr const char* kLevelGoalsDialog = "LEVEL_GOALS";

// Controls outside the goal columns.
inline constexpr int kIdcGoalStar3Min = 1001;
inline constexpr int kIdcGoalStar3Sec = 1002;
inline constexpr int kIdcGoalStar2Min = 1003;
inline constexpr int kIdcGoalStar2Sec = 1004;
inline constexpr int kIdcGoalStar1Min = 1005;
inline constexpr int kIdcGoalStar1Sec = 1006;
inline constexpr int kIdcGoalTwoStar = 1007;
inline constexpr int kIdcGoalMoney = 1010;
inline constexpr int kIdcGoalWorkers = 1011;
inline constexpr int kIdcGoalMaterials = 1012;
inline constexpr int kIdcGoalMapId = 1013;
inline constexpr int kIdcGoalRain = 1014;
inline constexpr int kIdcGoalTheme = 1015;
inline constexpr int kIdcGoalHost = 1016;     // CityID
inline constexpr int kIdcGoalMusic = 1017;    // PersonID
inline constexpr int kIdcGoalAmbient = 1018;  // LevelExtension
inline constexpr int kIdcGoalRestart = 1020;  // "OK - Restart"
inline constexpr int kIdcGoalDumpAll = 1021;

// Controls of goal column 1; column n adds 100 x (n - 1). The data fields are those of GoalEditorControlId.
inline constexpr int kIdcGoalKind = 2101;
inline constexpr int kIdcGoalDescription = 2102;
inline constexpr int kIdcGoalHasTrigger = 2109;
inline constexpr int kIdcGoalTriggerKind = 2110;
inline constexpr int kIdcGoalTriggerDescription = 2111;
inline constexpr int kIdcGoalDelayLabel = 2118;
inline constexpr int kIdcGoalDelay = 2119;
inline constexpr int kIdcGoalAdd = 2123;
inline constexpr int kIdcGoalRemove = 2124;

// The one-shot request of the editor's restart: the next trigger load reads the developer tree's file.
extern bool g_bGoalEditorReloadTriggers;

// The whole editor sequence, from the play state's developer key. True unless it was cancelled.
bool OpenGoalEditor();
intptr_t GoalEditorDialogProc(plat::Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);

// The current level's goal file in the developer tree ("" without a tree).
std::string GetLevelGoalFilePath();
// Writes the current values into the level's goal file, keeping the file's other keys and sections; the old
// file stays whole when the write fails, which a message box reports. False then.
bool WriteLevelGoalFile();
// The report of levels 1..45 (at most 64 KiB, cut at a line end); the level and goal managers are kept.
std::string BuildAllLevelsReport();
// The report onto the clipboard, then the message box.
bool DumpAllLevelsReport();
