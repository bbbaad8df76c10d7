// The opening of a whole-program run's frame script: the level started from the title by its command, then Play
// clicked on the level's intro sign once it is shown.
#pragma once

#include <cstdint>

#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"
#include "tests/game/LessonInput.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"

namespace kivtest {

class CLevelStartScript {
public:
  // The title's command that starts the level g_nStartLevel names.

  explicit CLevelStartScript(int32_t nLevel) : m_nLevel(nLevel) {}

  // The frame's step towards the level; true when it took this frame (the command posted or the sign's Play
  // tried), so the script does nothing else in it.
  bool Step() {
    if (!m_bAsked && GetCurrentStateType() == kStateIdTitle) {
      g_nStartLevel = m_nLevel;
      PostWindowCommand(kCmdStartPlay);
      m_bAsked = true;
      return true;
    }
    if (!m_bIntro && PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown) {
      m_bIntro = ClickButton(g_PlayGuiList, kSignCmdPlay);
      return true;
    }
    return false;
  }
  // Play was clicked on the intro sign.
  bool IsIntroPlayed() const { return m_bIntro; }

private:
  int32_t m_nLevel;
  bool m_bAsked = false;
  bool m_bIntro = false;
};

}  // namespace kivtest
