// The base of every screen and dialog of the game: one game state, told when it starts, runs and ends.
#pragma once

#include <cstdint>

// The state's operations in the order the game's states override them. The unnamed spares keep their
// places for the game's own uses and answer false here.
class CKivGameState {
public:
  CKivGameState() = default;
  virtual ~CKivGameState();
  CKivGameState(const CKivGameState&) = delete;
  CKivGameState& operator=(const CKivGameState&) = delete;

  // Keeps the type and the three start parameters; true.
  virtual bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC);
  virtual void Term();
  // Type -1, parameters 0.
  virtual void Reset();
  // Entered with the type of the state before it (-1 for none, or after a push).
  virtual bool Enter(int32_t nPrevType) { return true; }
  // Left for the state of nNextType.
  virtual bool Exit(int32_t nNextType) { return true; }
  virtual bool Update() { return true; }
  virtual bool OnSpare1() { return false; }
  virtual bool OnSpare2() { return false; }
  // A state of nPushedType was pushed over this one.
  virtual bool Pause(int32_t nPushedType) { return true; }
  // The state of nPoppedType over this one went away.
  virtual bool Resume(int32_t nPoppedType) { return true; }
  virtual bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) { return false; }
  // True when the state painted the window itself.
  virtual bool Redraw() { return false; }
  virtual bool OnChar(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnSpare3() { return false; }
  virtual bool OnSpare4(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnSpare5(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnSpare6(int32_t a, int32_t b, int32_t c) { return false; }
  virtual bool OnSpare7(int32_t a, int32_t b, int32_t c) { return false; }
  virtual bool OnSpare8(int32_t a, int32_t b, int32_t c) { return false; }
  virtual bool OnKeyDown(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnSpare9() { return false; }
  virtual bool OnSpare10(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnSpare11() { return false; }
  // Mouse input in the logical screen's coordinates.
  virtual bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnRButtonUp(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnSpareMouse(uint32_t nKeys, int32_t x, int32_t y) { return false; }

  int32_t GetType() const { return m_nType; }

  int32_t m_nType = -1;
  int32_t m_nParamA = 0;
  int32_t m_nParamB = 0;
  int32_t m_nParamC = 0;
};
