// The play state's shell.
#include "game/management/PlayState.h"

#include "game/standins/PlayState.h"

constinit CPlayState* g_pPlayState = nullptr;
constinit bool g_bPlayClicked = false;

// Clears the global only when it points here, so destroying some other instance leaves the live
// play state in place.
CPlayState::~CPlayState() {
  if (g_pPlayState == this)
    g_pPlayState = nullptr;
}

bool CPlayState::Update() {
  ++m_nUpdateCalls;
  g_nPlaySubState = m_nSubState;
  m_bLeftDownThisFrame = false;
  m_bMapLeftClick = false;
  m_bRightClick = false;
  m_bKeyPress = false;
  m_bGuiClick = false;
  g_bPlayClicked = false;
  return true;
}

uint8_t* CPlayState::SaveGameData(uint8_t* pBlock, size_t /*nSize*/) {
  ++m_nSaveCalls;
  return pBlock;
}

int32_t GetPlaySubState() {
  // g_nPlaySubState keeps its last value after the play state goes, so this answers 0 when there
  // is no play state.
  return g_pPlayState != nullptr ? g_nPlaySubState : 0;
}

bool IsPlayLeftDownThisFrame() {
  return g_pPlayState != nullptr && g_pPlayState->m_bLeftDownThisFrame;
}
