// The fixture of the whole-program runs in this process, and what they read of the running game.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "game/base/PlayRun.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayState.h"
#include "game/screens/DialogBase.h"
#include "game/screens/StateMgr.h"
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
    g_pfnStartScript = &RunStartScript;
  }
  void TearDown() override {
    g_FrameScript = nullptr;
    g_pfnFrameScript = nullptr;
    g_StartScript = nullptr;
    g_pfnStartScript = nullptr;
    g_nStartLevel = 1;
    unsetenv("VELLACOR_DATA_HOME");
    TempDirTest::TearDown();
  }
};

// What the graphics device last drew (empty without one).
inline plat::GfxImage ReadScreen() {
  plat::GfxImage picture;
  if (g_DisplayMgr != nullptr && g_DisplayMgr->GetGfxDevice() != nullptr)
    g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture);
  return picture;
}

// The part of a picture inside the rectangle at (x, y), w x h, clipped to the picture.
inline plat::GfxImage CropPicture(const plat::GfxImage& picture, int x, int y, int w, int h) {
  plat::GfxImage part;
  const int x0 = std::clamp(x, 0, picture.nWidth), y0 = std::clamp(y, 0, picture.nHeight);
  part.nWidth = std::clamp(x + w, 0, picture.nWidth) - x0;
  part.nHeight = std::clamp(y + h, 0, picture.nHeight) - y0;
  for (int row = 0; row < part.nHeight; ++row)
    for (int col = 0; col < part.nWidth; ++col)
      part.pixels.push_back(picture.pixels[static_cast<size_t>(y0 + row) * static_cast<size_t>(picture.nWidth) +
                                           static_cast<size_t>(x0 + col)]);
  return part;
}

// What the graphics device last drew of the open dialog's pane, at the picture's scale (empty without a dialog or
// a device).
inline plat::GfxImage ReadDialogPane() {
  auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
  const plat::GfxImage screen = ReadScreen();
  if (pDialog == nullptr || screen.pixels.empty())
    return {};
  // The pane's corners in the game's logical points, then in the picture's pixels (the output may be scaled).
  int32_t x = 0, y = 0;
  pDialog->PaneToScreen(0, 0, &x, &y);
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  GameToClient(x, y, &x0, &y0);
  GameToClient(x + pDialog->GetPaneWidth(), y + pDialog->GetPaneHeight(), &x1, &y1);
  return CropPicture(screen, x0, y0, x1 - x0, y1 - y0);
}

}  // namespace kivtest
