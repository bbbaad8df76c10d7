// The level's goal list: adds goals by type, updates them once per frame, reveals concealed goals, answers
// whether the goals are met and carries the list in the saved game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/play/Goal.h"

// Sprite kinds of the mini goal display.
inline constexpr int32_t kMiniGoalDisplayKind = 5901;
inline constexpr int32_t kMiniGoalDisplayItemKind = 5902;
// Bytes of the block's head: count, cursor and the three flags.
inline constexpr size_t kGoalMgrHeadBytes = 20;

class CGoalMgr {
public:
  CGoalMgr() = default;
  CGoalMgr(const CGoalMgr&) = delete;
  CGoalMgr& operator=(const CGoalMgr&) = delete;

  // Destroys every goal (and its trigger), kills the mini goal display and zeroes the record.
  void Reset();
  // Reset, the mini goal display, and the optional bonus from the town's record of the level.
  bool StartLevel();
  // Type 0 answers true and adds nothing; false for a full list, an unknown type or refused data.
  bool AddGoal(int32_t nType, int32_t nData1, int32_t nData2, int32_t nData3);
  // The frame step; answers 1.
  int32_t Update();

  bool AreRequiredGoalsMet() const;
  bool AreRequiredGoalsMetExceptRent() const;
  bool AreVisibleRequiredGoalsMet() const;
  bool AreOptionalGoalsMet() const;
  bool HasRentGoal() const;
  int32_t CountVisibleGoals() const;

  // The block at the cursor; the cursor after it, or null when it does not fit or a goal cannot be
  // written / read.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  // The goal editor's list edits (indexes 0-4).
  bool ReplaceGoal(int32_t nType, int32_t nIndex);
  bool SetGoalTrigger(int32_t nIndex, int32_t nType);
  bool RemoveGoal(int32_t nIndex);

  // The goal line: a "# " before each visible goal's short text, 13 spaces between goals; m_nCursor ends on
  // the last goal. GetGoalsText builds it into the first line and answers the number of lines (0 without
  // both buffers).
  bool BuildGoalLine(std::string* pLine);
  int32_t GetGoalsText(std::string* pLine1, std::string* pLine2);
  // Draws the goal line into frame 1 of "GAME_GOALS_MINI" over a copy of frame 0 and has the top bar redraw;
  // false (the frames untouched) when a frame is missing, false after a failed drawing.
  bool RebuildMiniDisplay();

  CGoalBase* m_apGoals[kMaxGoals] = {};  // owned
  int32_t m_nCount = 0;
  int32_t m_nCursor = 0;
  bool m_bDisabled = false;
  bool m_bForceMet = false;
  bool m_bOptionalBonusEarned = false;

private:
  bool AllMet(bool bSkipOptional, bool bSkipConcealed, bool bSkipRent, bool bOnlyOptional) const;
};

extern CGoalMgr g_GoalMgr;

// The type number of the menu open in the bar; 0 when none.
int32_t GetCurrentBarMenuType();
