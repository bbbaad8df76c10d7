// Several levels in one program start, as a player goes through them: the first level started from the title,
// Play on each level's intro sign, then each level left for the next one either by winning it (the tutorial's
// lessons followed, then the scripted plan up to the passed sign, Continue, and the next level clicked on the
// progress map), by the developer's pass (the Up key in developer mode, then the same Continue and map) or by the
// developer's level jump (its dialog answered with the next level's number). The last level is left at rest, and the
// caller's hook reads the program there every frame step until it has seen enough.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/DevDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TipMgr.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "tests/game/LessonInput.h"
#include "tests/game/LevelPlan.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/support/FakeClock.h"

namespace kivtest {

// How the player leaves each level but the last.
enum class LevelExit { Win, Pass, Jump };

// Called at each frame step of the last level in play, untouched, with the number of the step from 1; true when
// the caller has seen enough and the window may close.
using LevelRestHook = std::function<bool(int32_t nFrame)>;

class CLevelSession {
public:
  // Every frame step moves the clock on by this much.
  static constexpr uint32_t kFrameMs = 100;

  // The levels in the order they are played (after a win or a pass, the next level of the town); the developer's
  // pass and jump need the program started with -DEVMODE.
  CLevelSession(FakeClock* pClock, std::vector<int32_t> levels, LevelExit eExit, LevelRestHook fnAtRest)
      : m_pClock(pClock), m_Levels(std::move(levels)), m_eExit(eExit), m_fnAtRest(std::move(fnAtRest)) {}

  // One frame step of the session (the program's frame script).
  void Step() {
    m_pClock->Advance(kFrameMs);
    if (m_bDone || m_Levels.empty())
      return;
    if (++m_nFrames > kMaxFramesPerLevel * static_cast<int32_t>(m_Levels.size()))
      return Fail("the session ran out of frames at level " + std::to_string(Current()));
    const int32_t nState = GetCurrentStateType();
    if (nState == kStateIdTitle && !m_bStartAsked) {
      g_nStartLevel = m_Levels.front();
      PostWindowCommand(kCmdStartPlay);
      m_bStartAsked = true;
      return;
    }
    if (nState == kStateIdProgress) {
      if (++m_nMapRest >= kMapRestFrames && ClickMapLevel(Current()))
        m_nMapRest = 0;
      return;
    }
    if (nState != kStateIdPlay)
      return;
    const int32_t nSub = kivtest::PlaySubState();
    if (!m_bInLevel) {
      if (nSub == kPlaySubIntro && g_SignMgr.m_bShown && g_nCurrentLevel == Current() &&
          ClickButton(g_PlayGuiList, kSignCmdPlay)) {
        m_bInLevel = true;
        m_nInPlay = 0;
        m_move = {};
        m_nWait = 0;
      }
      return;
    }
    if (nSub == kPlaySubPassed && g_SignMgr.m_bShown) {
      if (ClickButton(g_PlayGuiList, kSignCmdContinue))
        NextLevel();
      return;
    }
    if (nSub == kPlaySubOutOfTime || nSub == kPlaySubOutOfTimeDialog || nSub == kPlaySubFailed)
      return Fail("level " + std::to_string(g_nCurrentLevel) + " was lost");
    if (nSub != kPlaySubPlaying)
      return;
    ++m_nInPlay;
    if (m_nLevel + 1 == static_cast<int32_t>(m_Levels.size())) {
      if (m_fnAtRest(m_nInPlay)) {
        m_bDone = true;
        CloseMainWindow();
      }
      return;
    }
    if (m_eExit == LevelExit::Win)
      PlayToWin();
    else if (m_nInPlay == kLeaveAfterFrames && m_eExit == LevelExit::Jump)
      JumpToNext();
    else if (m_nInPlay == kLeaveAfterFrames)
      kivtest::PressKey(plat::VK_UP);
  }

  // Empty while the session goes as planned; else what went wrong first.
  const std::string& Why() const { return m_sWhy; }
  bool ReachedRest() const { return m_bDone && m_sWhy.empty(); }

private:
  static constexpr int32_t kMaxFramesPerLevel = 12000;
  static constexpr int32_t kMapRestFrames = 10;
  static constexpr int32_t kSettleFrames = 4;
  static constexpr int32_t kGiveUpFrames = 40;
  static constexpr int32_t kLastLessonMode = 3;
  // Frame steps of play before the developer's pass or jump leaves a level.
  static constexpr int32_t kLeaveAfterFrames = 20;

  int32_t Current() const { return m_Levels[static_cast<size_t>(m_nLevel)]; }

  void Fail(const std::string& sWhy) {
    if (m_sWhy.empty())
      m_sWhy = sWhy;
    m_bDone = true;
    CloseMainWindow();
  }

  void NextLevel() {
    ++m_nLevel;
    m_bInLevel = false;
    m_nMapRest = 0;
  }

  // The developer's level jump from the play screen, its dialog answered with the next level's number.
  void JumpToNext() {
    NextLevel();
    plat::QueueDialogScript(
        kGotoLevelDialog, {plat::DialogInput::ClickOn(kIdcLevelNumber), plat::DialogInput::Press('A', false, true),
                           plat::DialogInput::Type(std::to_string(Current())), plat::DialogInput::ClickOn(plat::IDOK)});
    PostWindowCommand(kPlayCmdGotoLevelDialog);
  }

  // The tutorial's lesson while it leads, then the plan's next move: a click on a plot and its menus' buttons.
  void PlayToWin() {
    if (m_nWait > 0) {
      --m_nWait;
      return;
    }
    if (g_TipMgr.m_bTutorial && g_TipMgr.m_nTipMode <= kLastLessonMode && !LessonSetsFree()) {
      if (FollowLesson())
        m_nWait = kSettleFrames;
      return;
    }
    if (m_move.pPlot == nullptr) {
      m_move = ChooseMove();
      m_nButton = 0;
      int32_t x = 0, y = 0;
      if (m_move.pPlot != nullptr && PlotClickPoint(m_move.pPlot, &x, &y)) {
        ClickAt(x, y);
        m_nWait = kSettleFrames;
        m_nGiveUp = kGiveUpFrames;
      }
      return;
    }
    if (ClickButton(g_PlayGuiList, m_move.buttons[m_nButton])) {
      m_nWait = kSettleFrames;
      if (++m_nButton < m_move.buttons.size())
        return;
    } else if (--m_nGiveUp > 0) {
      return;
    }
    m_move = {};
    m_nWait = kSettleFrames * 2;
  }

  FakeClock* m_pClock;
  std::vector<int32_t> m_Levels;
  LevelExit m_eExit;
  LevelRestHook m_fnAtRest;
  std::string m_sWhy;
  bool m_bDone = false;
  bool m_bStartAsked = false;
  bool m_bInLevel = false;
  int32_t m_nLevel = 0;  // index of the level played now
  int32_t m_nFrames = 0;
  int32_t m_nMapRest = 0;
  int32_t m_nInPlay = 0;  // frame steps of the level in play
  Move m_move;
  size_t m_nButton = 0;
  int32_t m_nWait = 0;
  int32_t m_nGiveUp = 0;
};

}  // namespace kivtest
