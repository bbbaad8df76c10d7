// The game-state base.
#include "Src/runtime/KivGameState.h"

// Init keeps a state's type and three parameters; Term, Reset and the destructor (through a
// non-virtual call) restore type -1 and zeros.
CKivGameState::~CKivGameState() {
  CKivGameState::Reset();
}

bool CKivGameState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  m_nType = nType;
  m_nParamA = nParamA;
  m_nParamB = nParamB;
  m_nParamC = nParamC;
  return true;
}

void CKivGameState::Term() {
  Reset();
}

void CKivGameState::Reset() {
  m_nType = -1;
  m_nParamA = m_nParamB = m_nParamC = 0;
}
