// A game manager over the headless back ends (window "null", graphics "memory", sound "null") and a fake
// clock, with a state that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayBackFrameMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/runtime/KivGameApp.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameMessageBox.h"
#include "game/play/GameMgr.h"
#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"
#include "platform/audio/AudioDevice.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/support/FakeClock.h"

namespace kivtest {

// What the scene's state was asked; Redraw and the keys answer as the test sets.
struct StateLog {
  int nUpdates = 0;
  int nRedraws = 0;
  int nDisplayResets = 0;
  // Each key-down's wParam in arrival order, recorded whether or not the state takes the key.
  std::vector<uintptr_t> keys;
  std::vector<std::string> input;  // "move 3 4", "char 65", ...
  // What OnKeyDown answers. It is false by default, so keys reach the state but are reported as
  // not taken unless a test sets it.
  bool bTakeKeys = false;
};

// Each override counts or records its call in s_Log and answers true, except OnKeyDown, whose
// answer is bTakeKeys.
class CRecordingState : public CBaseState {
public:
  // Static so a test can read what the state saw even though the state manager creates and holds
  // the instance through Make; SetUp puts a fresh StateLog here before each test.
  static inline StateLog s_Log;

  bool Update() override {
    ++s_Log.nUpdates;
    return true;
  }
  bool Redraw() override {
    ++s_Log.nRedraws;
    return true;
  }
  bool OnDisplayChanged() override {
    ++s_Log.nDisplayResets;
    return true;
  }
  bool OnKeyDown(uintptr_t wParam, intptr_t) override {
    s_Log.keys.push_back(wParam);
    return s_Log.bTakeKeys;
  }
  // The character code becomes the first number and 0 the second, so wParam 65 is recorded as
  // "char 65 0".
  bool OnChar(uintptr_t wParam, intptr_t) override { return Note("char", static_cast<int>(wParam), 0); }
  bool OnMouseMove(uint32_t, int32_t x, int32_t y) override { return Note("move", x, y); }
  bool OnLButtonDown(uint32_t, int32_t x, int32_t y) override { return Note("ldown", x, y); }
  bool OnRButtonDown(uint32_t, int32_t x, int32_t y) override { return Note("rdown", x, y); }
  bool OnLButtonUp(uint32_t, int32_t x, int32_t y) override { return Note("lup", x, y); }
  bool OnRButtonUp(uint32_t, int32_t x, int32_t y) override { return Note("rup", x, y); }

  // Handed to g_StateMgr.Init as the factory. The four arguments are ignored, so every state type
  // gives a recording state, and a failed allocation gives null instead of throwing.
  static CKivGameState* Make(int32_t, int32_t, int32_t, int32_t) { return new (std::nothrow) CRecordingState(); }

private:
  // Joins the name and both numbers with single spaces, e.g. ("move", 3, 4) gives "move 3 4". It
  // answers true so the input counts as handled.
  static bool Note(const char* pszWhat, int a, int b) {
    s_Log.input.push_back(std::string(pszWhat) + " " + std::to_string(a) + " " + std::to_string(b));
    return true;
  }
};

class GameMgrSceneTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // The audio back end is chosen through this variable, so it is set before anything can open
    // sound.
    setenv(plat::kAudioBackendEnv, "null", 1);
    m_pSystem = plat::CreateWindowSystem("null");
    ASSERT_NE(m_pSystem, nullptr);
    // Proc reaches the window system only through the active pointer, so the pointer is set before
    // any window of this class exists.
    plat::SetActiveWindowSystem(m_pSystem.get());
    plat::WindowClass wc;
    wc.sClassName = "GameMgrTest";
    wc.pfnProc = &Proc;
    ASSERT_TRUE(m_pSystem->RegisterClass(wc));
    // The globals the manager reads or writes go back to their defaults, so one test's frame
    // counters, pause flag or message boxes do not reach the next.
    g_Screen = GameScreenValues{};
    g_OutputRect = GameOutputRect{};
    g_GameMessageBoxes.clear();
    g_bPaused = 0;
    g_FrameDelta = 0;
    g_GameTime = 0;
    g_FrameCount = 0;
    g_RunLifeTime = 0;
    g_AppLifeTime = 0;
    g_nCloseAfterFrames = 0;
    CRecordingState::s_Log = StateLog{};
    // Must be set before InitWap, which StartScene calls, so the display is made on the memory
    // graphics back end.
    m_Mgr.m_sGfxBackend = "memory";
  }

  void TearDown() override {
    // The state manager goes first, while the display and sound the states may use are still up;
    // the display manager and the decoder are freed after them.
    g_StateMgr.Term();
    g_StateMgr.m_SwitchRequests.clear();
    g_Wap.Term();
    g_DisplayBackFrameMgr.Term();
    m_Mgr.DeleteDisplayMgr();
    delete m_Mgr.m_pOggDecoder;
    m_Mgr.m_pOggDecoder = nullptr;
    m_Wnd.m_hWnd = 0;
    g_Screen = GameScreenValues{};
    g_GameOptions = GameOptions{};
    g_bPaused = 0;
    g_bSoundEnabled = true;
    // The active pointer is cleared before the system it points at is destroyed.
    plat::SetActiveWindowSystem(nullptr);
    m_pSystem.reset();
    unsetenv(plat::kAudioBackendEnv);
    GameTest::TearDown();
  }

  static intptr_t Proc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    return plat::GetActiveWindowSystem()->DefWindowProc(hWnd, nMsg, wParam, lParam);
  }

  // A captioned window with this client size, shown and active, as the manager's window.
  void OpenWindow(int32_t nClientWidth, int32_t nClientHeight) {
    plat::Rect rc{0, 0, nClientWidth, nClientHeight};
    const uint32_t nStyle = plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX;
    // Grows the rectangle from the client size to the outer size for this style, so the created
    // window's client area comes out as nClientWidth by nClientHeight.
    m_pSystem->AdjustWindowRect(rc, nStyle);
    plat::WindowDesc desc;
    desc.sClassName = "GameMgrTest";
    desc.sTitle = "Vellacor";
    desc.nStyle = nStyle;
    desc.nX = 40;
    desc.nY = 30;
    desc.nWidth = rc.Width();
    desc.nHeight = rc.Height();
    m_Wnd.m_hWnd = m_pSystem->CreateWindow(desc);
    ASSERT_NE(m_Wnd.m_hWnd, 0u);
    m_pSystem->ShowWindow(m_Wnd.m_hWnd, plat::SW_SHOWNORMAL);
    m_Mgr.m_pWnd = &m_Wnd;
    // The manager's frame timer, its per-second timer and the global real-time mark all start from
    // the fake clock's current reading.
    m_Mgr.m_nCurFrameTime = plat::GetTickMs();
    m_Mgr.m_nSecondStart = plat::GetTickMs();
    g_LastRealTime = plat::GetTickMs();
  }

  // The window, the display and the scene, as start-up sets them up.
  void StartScene(int32_t nClientWidth, int32_t nClientHeight) {
    OpenWindow(nClientWidth, nClientHeight);
    ASSERT_TRUE(m_Mgr.InitWap());
    ASSERT_TRUE(m_Mgr.IsSceneUp());
    m_Mgr.CopyOutputRect();
  }

  void EnterState(int32_t nType) {
    // Term comes first so that entering a state again starts from a fresh state manager.
    g_StateMgr.Term();
    g_StateMgr.Init(&CRecordingState::Make);
    ASSERT_TRUE(g_StateMgr.SwitchState(nType, 0, 0, 0));
  }

  plat::Rect Client() const {
    plat::Rect rc;
    m_pSystem->GetClientRect(m_Wnd.m_hWnd, rc);
    return rc;
  }

  // The commands posted to the window so far (id, parameter), other messages dropped.
  std::vector<std::pair<uintptr_t, intptr_t>> TakeCommands(uint32_t nMsg = plat::WM_COMMAND) {
    std::vector<std::pair<uintptr_t, intptr_t>> commands;
    plat::WindowMessage msg;
    // Drains the whole queue. Messages of other kinds are taken off too and dropped, so a later
    // call sees only what was posted after this one.
    while (m_pSystem->PeekMessage(msg))
      if (msg.nMsg == nMsg)
        commands.emplace_back(msg.wParam, msg.lParam);
    return commands;
  }

  FakeClock m_Clock{10000};
  std::unique_ptr<plat::WindowSystem> m_pSystem;
  CKivGameWnd m_Wnd;
  CGameMgr m_Mgr;
};

}  // namespace kivtest
