// The two logo screens that open the game: the studio's animated logo with its drums and cymbal (state 1) and
// the still second logo (state 2). Each hands over to the next screen by the state-switch command
// (kCmdSwitchState), or at once on a key or a click.
#pragma once

#include <cstdint>

#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"

class CDynamic;

// The logo's sprites.
inline constexpr int32_t kLogoBallSpriteId = 1001;
inline constexpr int32_t kLogoStarSpriteId = 1002;
inline constexpr int32_t kLogoUrlSpriteId = 1003;
// The logo's fade in, and the second logo's fade and how long it stays.
inline constexpr int64_t kLogoFadeMs = 600;
inline constexpr int64_t kLogo2FadeMs = 1000;
inline constexpr uint32_t kLogo2ShowMs = 2200;
// The studio logo's whole timeline when nothing skips it: the delays of its steps, after its fade in.
inline constexpr int64_t kLogoTimelineMs = 1500 + 1300 + 50 + 700 + 1500 + 4000;
// The step that hands over (it posts the switch every frame until it happens).
inline constexpr int32_t kLogoStepLeave = 9;

class CLogoState : public CBaseState {
public:
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool Redraw() override;
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;

  // One step of the logo's timeline on the frame time.
  void LogoStep();
  int32_t GetStep() const { return m_nStep; }
  int32_t GetNextState() const { return m_nNextState; }

private:
  // Switches to the next screen now; the state is gone when this returns.
  void LeaveNow();

  int32_t m_nStep = 0;
  int32_t m_nNextState = kStateIdTitle;
  int32_t m_nDelayMs = 0;
};

class CLogo2State : public CBaseState {
public:
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool Redraw() override;

  int32_t GetNextState() const { return m_nNextState; }

private:
  int32_t m_nNextState = kStateIdTitle;
  uint32_t m_uEndMs = 0;
};

// The logo's sprite logics.
int32_t LogoBallLogic(CDynamic* pObject);
int32_t LogoStarLogic(CDynamic* pObject);
int32_t LogoUrlLogic(CDynamic* pObject);
