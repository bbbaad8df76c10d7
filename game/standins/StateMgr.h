// Stand-in for the game's state factory until the screens arrive: it builds only the states a test gives
// it a maker for, so a switch to the play state fails cleanly; every switch asked for is recorded.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/runtime/KivGameStateMgr.h"

class CStateMgr : public CKivGameStateMgr {
public:
  bool SwitchState(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  // The current state's kind (3 title, 4 play, 5 progress map, ...), or -1 without a state.
  int32_t GetCurStateKind() const;

  std::vector<int32_t> m_SwitchRequests;
};

extern CStateMgr g_StateMgr;
