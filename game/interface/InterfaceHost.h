// What the bar, the top bar and the signs need of the layers above them: the running play state, the tips'
// arrows, the game's window, the dialogs, the level's analytics and
// goals. The game fills it in at
// start-up (game/play/GameInterfaceHost.cpp); the play state's sub-state and this frame's click come through the
// world's host (game/world/WorldHost.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/WindowTypes.h"

class CSprite;

// A level goal as the bar and the top bar show it.
struct GoalSlot {
  int32_t nType = 0;
  bool bConcealed = false;
  bool bOptional = false;
  bool bMet = false;
};

class CInterfaceHost {
public:
  // False while no play state exists.
  virtual bool IsPlayRunning() = 0;
  // The play state hides the bar; false without a play state.
  virtual bool IsBarOff() = 0;
  // Runs one update of the play state; nothing without one.
  virtual void RunPlayStateOnce() = 0;
  // The level restarts as a replay (with the developer's flags set in developer mode); nothing without a play
  // state.
  virtual void MarkPlayReplay() = 0;
  // The next level start uses a jumpstart; nothing without a play state.
  virtual void MarkUseJumpstart() = 0;
  // The splash over a resource tab at x.
  virtual void SpawnResourceSplash(int32_t x, int32_t nFrame) = 0;

  // The tips: an arrow with its centre at (x, y); null without its picture or a scene.
  virtual CSprite* ShowTipArrowAt(int32_t x, int32_t y, int32_t nDirection, int32_t nKeep, uint32_t nDelayMs) = 0;

  // The game's window, which the bar and the signs post their commands to; 0 before it exists.
  virtual plat::WindowHandle GetGameWindow() = 0;
  // The title screen is the current state.
  virtual bool IsTitleScreen() = 0;
  virtual bool IsTalkTestMenuOpen() = 0;
  // The generic dialog with both texts looked up by key, one OK button, drawn with the body style.
  virtual bool ShowOkMessageDialog(const char* pszHeaderKey, const char* pszBodyKey, int32_t nResultParam) = 0;
  virtual void SetGenericDialogBodyStyle(int32_t nStyle) = 0;

  // The level's analytics.
  virtual void AddWorldPointsSpent(int32_t nPoints) = 0;
  virtual void TrackWorldPointConversion() = 0;
  virtual void TrackPartnershipTabClicked() = 0;

  // The level's goals, by slot (0..kMaxGoals-1).
  virtual void UpdateGoals() = 0;
  // The goal manager's count of goals (slots at or past kMaxGoals hold none).
  virtual int32_t GetGoalCount() = 0;
  virtual int32_t CountVisibleGoals() = 0;
  // False (pSlot untouched) for a slot without a goal.
  virtual bool GetGoalSlot(int32_t nSlot, GoalSlot* pSlot) = 0;
  // The goal's text and short text; false for a slot without a goal or a goal without the text.
  virtual bool GetGoalText(int32_t nSlot, std::string* pText) = 0;
  virtual bool GetGoalMiniText(int32_t nSlot, std::string* pText) = 0;
  virtual bool IsOptionalBonusEarned() = 0;
  // The top bar's goal line, in one or two lines; answers how many.
  virtual int32_t GetGoalsText(std::string* pLine1, std::string* pLine2) = 0;

protected:
  // The host lives as long as the program; it is never deleted through this interface.
  ~CInterfaceHost() = default;
};

// The game's host; set once at start-up. Asking for it before then logs an error and stops the program.
void SetInterfaceHost(CInterfaceHost* pHost);
CInterfaceHost& InterfaceHost();
