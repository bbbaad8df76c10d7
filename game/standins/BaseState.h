// Stand-in for the game's state base until the screens arrive: the engine's state with the operation a
// screen change calls once the new display is in place.
#pragma once

#include "Src/runtime/KivGameState.h"

class CBaseState : public CKivGameState {
public:
  // The display was rebuilt (a mode change, a new window size): lay the screen out again.
  virtual void OnDisplayReset() {}
};
