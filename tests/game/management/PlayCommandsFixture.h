// A play state over the headless game manager's window and scene: the commands and input reach a state
// object directly, what it posts is read back from the window's queue, and the dialogs it asks for open
// over a plain current state with the generic dialog's pane as blank frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameFrame.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/play/PlayState.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "game/screens/StateMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "tests/game/management/GameMgrSceneFixture.h"

namespace kivtest {

// The screen the dialogs open over.
class CCommandsUnderState : public CBaseState {
public:
  static CKivGameState* Make(int32_t, int32_t, int32_t, int32_t) { return new (std::nothrow) CCommandsUnderState(); }
};

class PlayCommandsTest : public GameMgrSceneTest {
protected:
  void SetUp() override {
    GameMgrSceneTest::SetUp();
    OpenWindow(1024, 768);
    ASSERT_TRUE(m_Mgr.InitWap());
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(500, 410, "GAME_DIALOGS_PANES_GENERIC", 0, true), nullptr);
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(500, 410, "GAME_DIALOGS_PANES_GENERIC", 1, true), nullptr);
    g_StateMgr.Term();
    g_StateMgr.Init(&CCommandsUnderState::Make);
    ASSERT_TRUE(g_StateMgr.SwitchState(3, 0, 0, 0));
    // Whatever a command saves stays in the test's folder.
    std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
    g_LastDialogButton = 0;
    g_Person.Reset();
    g_Worker.Reset();
    g_Player.Reset();
    g_bCheatMode = false;
    g_bEndLevelWithoutContinue = true;
    g_nLevelRemainingMs = 0;
    g_nLevelCompletionMs = 0;
    g_nLevelElapsedMs = 0;
    g_nCurrentLevel = 4;
    g_Track = 2;
    g_pPlayState = &m_Play;
    m_Play.m_nSubState = kPlaySubPlaying;
    TakeCommands();
  }
  void TearDown() override {
    g_pPlayState = nullptr;
    g_PlayGuiList.Reset();
    ResetBar();
    g_Player.Reset();
    g_bCheatMode = false;
    g_nPlaySubState = 0;
    g_sUserDataPath[0] = '\0';
    GameMgrSceneTest::TearDown();
  }

  bool Command(int32_t nId, intptr_t lParam = 0) { return m_Play.OnCommand(0, nId, lParam); }
  // A dialog result: the button pressed, then 53000 with the dialog's result command.
  bool Result(int32_t nResultCommand, int32_t nButton) {
    g_LastDialogButton = nButton;
    return Command(kDialogResultCommand, nResultCommand);
  }
  bool Key(int nKey) { return m_Play.OnKeyDown(static_cast<uintptr_t>(nKey), 0); }
  // Holds a key down as the window's key state sees it.
  void Hold(int nKey) { Inject(plat::InputKind::KeyDown, nKey); }
  void Release(int nKey) { Inject(plat::InputKind::KeyUp, nKey); }
  void Inject(plat::InputKind eKind, int nKey) {
    plat::InputEvent ev;
    ev.eKind = eKind;
    ev.nVirtualKey = nKey;
    m_pSystem->InjectInput(ev);
    plat::WindowMessage msg;
    while (m_pSystem->PeekMessage(msg)) {
    }
  }

  // The body key or header set of the dialog lying over the screen, or "" without one.
  static std::string OpenDialogText() {
    if (g_StateMgr.GetSuspendedState() == nullptr)
      return "";
    const DialogParams& p = g_DialogParams;
    return p.nTextCount > 0 ? std::string(p.texts[p.nTextCount - 1].szKey) : std::string();
  }
  static int32_t OpenDialogResult() {
    return g_StateMgr.GetSuspendedState() != nullptr ? g_DialogParams.nResultParam : 0;
  }

  CPlayState m_Play;
};

}  // namespace kivtest
