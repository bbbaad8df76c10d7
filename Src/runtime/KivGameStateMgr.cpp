// The game-state machine.
#include "Src/runtime/KivGameStateMgr.h"

CKivGameStateMgr::~CKivGameStateMgr() {
  // Not virtual calls from here: a derived manager is already gone.
  CKivGameStateMgr::DestroyState(m_pCurState);
  CKivGameStateMgr::DestroyState(m_pSuspendedState);
  CKivGameStateMgr::Reset();
}

bool CKivGameStateMgr::Init(KivCreateGameStateFunc pfnCreate) {
  Reset();
  m_pfnCreate = pfnCreate;
  return true;
}

void CKivGameStateMgr::Term() {
  DestroyState(m_pCurState);
  DestroyState(m_pSuspendedState);
  Reset();
}

void CKivGameStateMgr::Reset() {
  m_pfnCreate = nullptr;
  m_pCurState = nullptr;
  m_pSuspendedState = nullptr;
  m_nPrevType = -1;
}

CKivGameState* CKivGameStateMgr::CreateState(int32_t nType) {
  if (m_pfnCreate == nullptr)
    return nullptr;
  return m_pfnCreate(nType, 0, 0, 0);
}

void CKivGameStateMgr::DestroyState(CKivGameState* pState) {
  if (pState == nullptr)
    return;
  if (m_pCurState == pState)
    m_pCurState = nullptr;
  if (m_pSuspendedState == pState)
    m_pSuspendedState = nullptr;
  pState->Term();
  delete pState;
}

bool CKivGameStateMgr::SwitchState(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  if (nType == -1)
    return false;
  CKivGameState* pNew = CreateState(nType);
  if (pNew == nullptr)
    return false;
  int32_t nOldType = -1;
  if (m_pCurState != nullptr) {
    nOldType = m_pCurState->GetType();
    m_pCurState->Exit(nType);
    DestroyState(m_pCurState);
  }
  m_nPrevType = nOldType;
  if (!pNew->Init(nType, nParamA, nParamB, nParamC)) {
    // The unfinished state is nobody's: destroy it rather than leak it. No state is current now.
    DestroyState(pNew);
    return false;
  }
  m_pCurState = pNew;
  pNew->Enter(nOldType);
  return true;
}

bool CKivGameStateMgr::PushState(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  if (nType == -1 || m_pSuspendedState != nullptr)
    return false;
  CKivGameState* pNew = CreateState(nType);
  if (pNew == nullptr)
    return false;
  CKivGameState* pOld = m_pCurState;
  if (pOld != nullptr) {
    m_pSuspendedState = pOld;
    m_pCurState = nullptr;
    pOld->Pause(nType);
  }
  if (!pNew->Init(nType, nParamA, nParamB, nParamC)) {
    // Undo the push: the paused state is current again and hears the same as after a pop, so it is
    // never left both current and suspended.
    DestroyState(pNew);
    if (pOld != nullptr) {
      m_pSuspendedState = nullptr;
      m_pCurState = pOld;
      pOld->Resume(nType);
      pOld->Enter(nType);
    }
    return false;
  }
  m_pCurState = pNew;
  pNew->Enter(-1);
  return true;
}

bool CKivGameStateMgr::PopState() {
  if (m_pSuspendedState == nullptr)
    return false;
  int32_t nPoppedType = -1;
  if (m_pCurState != nullptr) {
    nPoppedType = m_pCurState->GetType();
    m_pCurState->Exit(m_pSuspendedState->GetType());
    DestroyState(m_pCurState);
  }
  m_pCurState = m_pSuspendedState;
  m_pSuspendedState = nullptr;
  m_pCurState->Resume(nPoppedType);
  m_pCurState->Enter(nPoppedType);
  return true;
}
