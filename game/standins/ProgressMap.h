// Stand-in for the progress map until its own screen arrives: the map's "Progress" picture; a click or Enter
// plays the next level, Escape goes back to the title. Also the level the play state starts.
#pragma once

#include <cstdint>

#include "game/screens/BaseState.h"

// The level the play state starts (at least 1).
extern int32_t g_nStartLevel;

class CProgressState : public CBaseState {
public:
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  // Takes the map's picture out of the background page, so that no screen after it shows it.
  void Term() override;
  bool Update() override;
  bool Redraw() override;
  bool OnDisplayChanged() override;
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;

  bool HasPicture() const { return m_bPicture; }

private:
  // Once: the level is chosen and the play state asked for.
  void PlayNextLevel();

  bool m_bPicture = false;
  bool m_bPlayAsked = false;
};
