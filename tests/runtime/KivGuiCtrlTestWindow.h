// A headless window for the control and touch tests: posted commands are collected from its queue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/support/FakeClock.h"

namespace kivtest {

// Each test gets its own "null" window system and one popup window, installed as the active system
// for the test's duration.
class GuiWindowTest : public ::testing::Test {
protected:
  // The window procedure only forwards to the active system's default handling.
  static intptr_t Proc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    return plat::GetActiveWindowSystem()->DefWindowProc(hWnd, nMsg, wParam, lParam);
  }

  void SetUp() override {
    m_pSystem = plat::CreateWindowSystem("null");
    ASSERT_NE(m_pSystem, nullptr);
    // The system is made active before the class is registered and the window created, since Proc
    // looks it up through the active system.
    plat::SetActiveWindowSystem(m_pSystem.get());
    plat::WindowClass wc;
    wc.sClassName = "GuiTest";
    wc.pfnProc = &Proc;
    ASSERT_TRUE(m_pSystem->RegisterClass(wc));
    plat::WindowDesc desc;
    desc.sClassName = "GuiTest";
    desc.nX = 100;
    desc.nY = 50;
    desc.nWidth = 1024;
    desc.nHeight = 768;
    desc.nStyle = plat::WS_POPUP;
    m_hWnd = m_pSystem->CreateWindow(desc);
    ASSERT_NE(m_hWnd, 0u);
  }

  // The window is destroyed while its system is still active; clearing the active system
  // afterwards keeps later tests from reaching this one.
  void TearDown() override {
    m_pSystem->DestroyWindow(m_hWnd);
    plat::SetActiveWindowSystem(nullptr);
  }

  // The wparams of the WM_COMMAND messages posted since the last call.
  std::vector<uintptr_t> TakeCommands() {
    std::vector<uintptr_t> ids;
    plat::WindowMessage msg;
    // Peeking drains the whole queue, dropping every message that is not a command to this window
    // with a zero lParam, so each command is reported once.
    while (m_pSystem->PeekMessage(msg)) {
      if (msg.nMsg == plat::WM_COMMAND && msg.hWnd == m_hWnd && msg.lParam == 0)
        ids.push_back(msg.wParam);
    }
    return ids;
  }

  // Physical mouse buttons: 1 left, 3 right.
  void PressButton(int nButton, bool bDown) {
    plat::InputEvent ev;
    ev.eKind = bDown ? plat::InputKind::MouseDown : plat::InputKind::MouseUp;
    ev.nButton = nButton;
    m_pSystem->InjectInput(ev);
  }

  // The fake clock starts at 1000 ms.
  FakeClock m_Clock{1000};
  std::unique_ptr<plat::WindowSystem> m_pSystem;
  plat::WindowHandle m_hWnd = 0;
};

}  // namespace kivtest
