// The frame step every manager runs.
#include "Src/runtime/KivFrameStep.h"

#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivGameMgr.h"
#include "Src/runtime/KivGameState.h"
#include "Src/runtime/KivGameStateMgr.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivWap.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// The qualified OnFrame call skips virtual dispatch, so a derived manager's OnFrame can call this
// step without re-entering itself. Empty hooks are skipped. Without endFrame the number is 0, so
// nothing is ever closed.
int32_t Kiv_RunFrameStep(CKivGameMgr& mgr, const CKivGameStateMgr& states, const int32_t& nCloseAfterFrames,
                         const KivFrameStepHooks& hooks) {
  // The engine's own step: the frame's delta, the pacing, the frames per second.
  mgr.CKivGameMgr::OnFrame();
  if (hooks.afterEngineFrame)
    hooks.afterEngineFrame();
  if (CKivGameState* pState = states.GetCurState())
    pState->Update();
  if (hooks.afterUpdate)
    hooks.afterUpdate();
  if (g_Wap.m_pDirectSoundMgr != nullptr)
    g_Wap.m_pDirectSoundMgr->StepEffects();
  const int32_t nFrame = hooks.endFrame ? hooks.endFrame() : 0;
  // Equality means the close is posted only on that exact frame, not on every later one.
  if (nCloseAfterFrames > 0 && nFrame == nCloseAfterFrames && mgr.m_pWnd != nullptr) {
    if (plat::WindowSystem* pWindows = plat::GetActiveWindowSystem())
      pWindows->PostMessage(mgr.m_pWnd->m_hWnd, plat::WM_CLOSE, 0, 0);
  }
  return 1;
}
