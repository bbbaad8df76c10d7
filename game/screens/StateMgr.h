// The game's state factory: every screen and dialog built from its numeric id, over the engine's state machine.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/runtime/KivGameStateMgr.h"

// The state ids of the screens.
inline constexpr int32_t kStateIdLogo = 1;
inline constexpr int32_t kStateIdLogo2 = 2;
inline constexpr int32_t kStateIdTitle = 3;
inline constexpr int32_t kStateIdPlay = 4;
inline constexpr int32_t kStateIdProgress = 5;
inline constexpr int32_t kStateIdLoading = 18;

class CStateMgr : public CKivGameStateMgr {
public:
  // Forwards to the engine's; every switch asked for is kept for tests.
  // Also gives the dialog record its start values.
  void Reset() override;
  bool SwitchState(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  // A test's maker when one is set; else the class of the id's table, or null for any other id.
  CKivGameState* CreateState(int32_t nType) override;
  // The current state's kind (3 title, 4 play, 5 progress map, ...), or -1 without a state.
  int32_t GetCurStateKind() const;

  std::vector<int32_t> m_SwitchRequests;
};

extern CStateMgr g_StateMgr;

// The factory's table without a test's maker: a new state of the id's class, or null.
CKivGameState* CreateGameState(int32_t nType);
