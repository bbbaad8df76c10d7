// Stand-in state factory: records the switches and builds only what a test installed.
#include "game/standins/StateMgr.h"

// Constant-initialised: nothing runs before main.
constinit CStateMgr g_StateMgr;

bool CStateMgr::SwitchState(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  m_SwitchRequests.push_back(nType);
  return CKivGameStateMgr::SwitchState(nType, nParamA, nParamB, nParamC);
}

int32_t CStateMgr::GetCurStateKind() const {
  return m_pCurState != nullptr ? m_pCurState->GetType() : -1;
}
