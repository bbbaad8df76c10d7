// The play state's shell: what the in-level interface reads of the running level (whether a level runs, its
// sub-state, this frame's left click, the developer's bar-off switch) and the save hook the game manager
// calls. The level's own life (start, frame order, end) is built on top of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/screens/BaseState.h"

class CPlayState : public CBaseState {
public:
  CPlayState() = default;
  ~CPlayState() override;

  // One frame of the level: clears this frame's input flags at its end.
  bool Update() override;
  // Writes every manager into the block; the position after the trailer, or null on failure.
  virtual uint8_t* SaveGameData(uint8_t* pBlock, size_t nSize);

  // The sub-state, mirrored into g_nPlaySubState (2: the level runs).
  int32_t m_nSubState = 0;
  // The left button went down on the play screen this frame.
  bool m_bLeftDownThisFrame = false;
  // The developer key's switch that slides the bar out of view.
  bool m_bBarOff = false;
  // This frame: a left click on the map, a right click anywhere, a key press, a click on a control and
  // where it landed (the hints close on these).
  bool m_bMapLeftClick = false;
  bool m_bRightClick = false;
  bool m_bKeyPress = false;
  bool m_bGuiClick = false;
  int32_t m_nGuiClickX = 0;
  int32_t m_nGuiClickY = 0;

  // For tests.
  int32_t m_nSaveCalls = 0;
  int32_t m_nUpdateCalls = 0;
};

// The play state while it exists.
extern CPlayState* g_pPlayState;
// A left click landed on the play screen this frame; cleared at the end of every play-state frame.
extern bool g_bPlayClicked;

// The sub-state while a level runs, else 0.
int32_t GetPlaySubState();
// A level runs and the left button went down on it this frame.
bool IsPlayLeftDownThisFrame();
