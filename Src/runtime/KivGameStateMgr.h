// The game-state machine: the current state, at most one suspended beneath it, and the fixed order of
// calls with which states are switched, pushed and popped.
#pragma once

#include <cstdint>

#include "Src/runtime/KivGameState.h"

// Builds a state of a type (with its three start parameters); null for a type it does not know.
using KivCreateGameStateFunc = CKivGameState* (*)(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC);

// Owns its states: each is destroyed (Term, then deleted) through DestroyState.
class CKivGameStateMgr {
public:
  CKivGameStateMgr() = default;
  virtual ~CKivGameStateMgr();
  CKivGameStateMgr(const CKivGameStateMgr&) = delete;
  CKivGameStateMgr& operator=(const CKivGameStateMgr&) = delete;

  // Reset, then keep the creation callback; true.
  virtual bool Init(KivCreateGameStateFunc pfnCreate);
  // Destroys the current state, then the suspended one, then Reset.
  virtual void Term();
  virtual void Reset();
  // Each answers true when the new state became current.
  virtual bool SwitchState(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC);
  virtual bool PushState(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC);
  virtual bool PopState();
  // The callback's state for (type, 0, 0, 0); null without a callback.
  virtual CKivGameState* CreateState(int32_t nType);
  // Forgets the state wherever it is held, calls its Term and deletes it.
  virtual void DestroyState(CKivGameState* pState);

  CKivGameState* GetCurState() const { return m_pCurState; }
  CKivGameState* GetSuspendedState() const { return m_pSuspendedState; }
  int32_t GetPrevType() const { return m_nPrevType; }

  KivCreateGameStateFunc m_pfnCreate = nullptr;
  CKivGameState* m_pCurState = nullptr;
  CKivGameState* m_pSuspendedState = nullptr;
  // The type of the state that the last switch replaced (-1 when none).
  int32_t m_nPrevType = -1;
};
