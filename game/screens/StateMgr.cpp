// The state factory.
#include "game/screens/StateMgr.h"

#include <new>

#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/LogoScreens.h"
#include "game/screens/ProgressState.h"
#include "game/screens/ScreensHost.h"
#include "game/screens/TitleScreen.h"

// Constant-initialised: nothing runs before main.
constinit CStateMgr g_StateMgr;

// Allocations use nothrow, so running out of memory gives null. The play state comes from the
// screens host, and every other id goes to the dialog factory.
CKivGameState* CreateGameState(int32_t nType) {
  switch (nType) {
    case kStateIdLogo:
      return new (std::nothrow) CLogoState();
    case kStateIdLogo2:
      return new (std::nothrow) CLogo2State();
    case kStateIdTitle:
      return new (std::nothrow) CTitleState();
    case kStateIdPlay:
      return ScreensHost().NewPlayState();
    case kStateIdProgress:
      return new (std::nothrow) CProgressState();
    case kStateIdLoading:
      return new (std::nothrow) CLoadingState();
    default:
      return CreateDialogState(nType);
  }
}

void CStateMgr::Reset() {
  // The engine's reset runs before the dialog record gets its start values.
  CKivGameStateMgr::Reset();
  InitDialogParams();
}

bool CStateMgr::SwitchState(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  // The request is recorded before forwarding, so it is listed even when the engine's switch
  // fails.
  m_SwitchRequests.push_back(nType);
  return CKivGameStateMgr::SwitchState(nType, nParamA, nParamB, nParamC);
}

CKivGameState* CStateMgr::CreateState(int32_t nType) {
  // A test's maker always receives zero for its three parameters.
  if (m_pfnCreate != nullptr)
    return m_pfnCreate(nType, 0, 0, 0);
  return CreateGameState(nType);
}

int32_t CStateMgr::GetCurStateKind() const {
  return m_pCurState != nullptr ? m_pCurState->GetType() : -1;
}
