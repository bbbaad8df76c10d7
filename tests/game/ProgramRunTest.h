// The fixture of the whole-program runs in this process, and what they read of the running game.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "game/base/PlayRun.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayState.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/support/TempDir.h"

namespace kivtest {

// Each test's runs keep their data in its temporary folder, and the test's script (g_FrameScript) runs after every
// frame step. Afterwards the hook, the script and the start level the runs leave behind are put back.
class ProgramRunTest : public TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    UseDataFolder(m_TempDir.Path("data"));
    g_pfnFrameScript = &RunFrameScript;
  }
  void TearDown() override {
    g_FrameScript = nullptr;
    g_pfnFrameScript = nullptr;
    g_nStartLevel = 1;
    unsetenv("VELLACOR_DATA_HOME");
    TempDirTest::TearDown();
  }
};

// The play state's sub-state; -1 outside the play state.
inline int32_t PlaySubState() {
  return g_pPlayState != nullptr ? g_pPlayState->m_nSubState : -1;
}

// What the graphics device last drew (empty without one).
inline plat::GfxImage ReadScreen() {
  plat::GfxImage picture;
  if (g_DisplayMgr != nullptr && g_DisplayMgr->GetGfxDevice() != nullptr)
    g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture);
  return picture;
}

}  // namespace kivtest
