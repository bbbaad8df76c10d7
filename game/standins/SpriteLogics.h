// Stand-ins for the sprite logics that later parts of the game bring: each keeps its sprite running and does
// nothing else. Each group goes when its owner arrives with the real callbacks.
#pragma once

#include <cstdint>

class CDynamic;

// X(callback) for every stand-in callback, grouped by owner.
#define KIV_STANDIN_SPRITE_LOGICS(X)  \
  /* the bottom bar and its menus */  \
  /* progress map */                  \
  X(ProGateLockLogic)                 \
  X(ProFaderLogic)

#define KIV_DECLARE_STANDIN_LOGIC(name) int32_t name(CDynamic* pObject);
KIV_STANDIN_SPRITE_LOGICS(KIV_DECLARE_STANDIN_LOGIC)
#undef KIV_DECLARE_STANDIN_LOGIC

// For tests: how many times any stand-in logic ran.
extern int32_t g_nStandInLogicCalls;
