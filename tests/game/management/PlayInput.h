// Input at logical points of the game, delivered through the window system as a player's mouse gives it: shared
// by the whole-program tests that play through the screens.
#pragma once

#include <cstdint>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace kivtest {

// The window's pixel that the game reads as the logical point (the output may be scaled).
inline void GameToClient(int32_t x, int32_t y, int32_t* pcx, int32_t* pcy) {
  *pcx = x;
  *pcy = y;
  const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
  if (pFrame == nullptr || pFrame->GetVisibleWidth() <= 0 || pFrame->GetVisibleHeight() <= 0)
    return;
  const int64_t vx = x + pFrame->GetWorkRectInVisible().nLeft;
  const int64_t vy = y + pFrame->GetWorkRectInVisible().nTop;
  *pcx =
      static_cast<int32_t>((vx * pFrame->GetOutputWidth() + pFrame->GetVisibleWidth() - 1) / pFrame->GetVisibleWidth());
  *pcy = static_cast<int32_t>((vy * pFrame->GetOutputHeight() + pFrame->GetVisibleHeight() - 1) /
                              pFrame->GetVisibleHeight());
}

// Input at a logical point of the game, as the window delivers it.
inline void Inject(plat::InputKind eKind, int32_t x, int32_t y) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr)
    return;
  plat::InputEvent ev;
  ev.eKind = eKind;
  GameToClient(x, y, &ev.nX, &ev.nY);
  ev.nButton = 1;
  pSystem->InjectInput(ev);
}

// A left click at a logical point: the pointer moves there, presses and lets go.
inline void Click(int32_t x, int32_t y) {
  Inject(plat::InputKind::MouseMove, x, y);
  Inject(plat::InputKind::MouseDown, x, y);
  Inject(plat::InputKind::MouseUp, x, y);
}

}  // namespace kivtest
