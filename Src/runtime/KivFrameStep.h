// The frame step every manager runs: the engine's frame, the current state's update, the sound effects' step and,
// when a frame count was asked for, the window closed after that frame; a manager's own work comes in as hooks.
#pragma once

#include <cstdint>
#include <functional>

class CKivGameMgr;
class CKivGameStateMgr;

struct KivFrameStepHooks {
  // After the engine's frame, before the state's update: the manager's clocks, input and services.
  std::function<void()> afterEngineFrame;
  // After the state's update, before the sound effects' step.
  std::function<void()> afterUpdate;
  // After the sound effects' step: counts the frame and answers its number, which the close count is held to.
  std::function<int32_t()> endFrame;
};

// One frame of pMgr with the current state of states. nCloseAfterFrames is read at the frame's end: when above
// zero and equal to the number endFrame answered, WM_CLOSE is posted to the manager's window (a manager without
// one has nothing to close). Answers 1, as a manager's OnFrame does.
int32_t Kiv_RunFrameStep(CKivGameMgr& mgr, const CKivGameStateMgr& states, const int32_t& nCloseAfterFrames,
                         const KivFrameStepHooks& hooks);
