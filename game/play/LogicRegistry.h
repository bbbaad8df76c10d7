// The game's named sprite logics: every name a sprite can be created with, registered in the scene's logic
// manager once at start-up.
#pragma once

#include <cstdint>

#include "Src/runtime/Logic.h"
#include "game/base/LogicTween.h"

class CLogicMgr;

struct GameLogicName {
  const char* pszName;
  WapLogicFunc pfnCallback;
};

inline constexpr int32_t kGameLogicCount = 154;

// The names in registration order.
const GameLogicName* GetGameLogicNames();

// One template per name in the scene's logic manager (user value 0), in the order of the table; logs and
// does nothing without a logic manager. Names compare ignoring case.
void RegisterLogics();
// The same into a given manager; answers how many names were registered.
int32_t RegisterLogicsInto(CLogicMgr* pMgr);
