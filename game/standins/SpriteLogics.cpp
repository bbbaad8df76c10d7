// Stand-ins for the sprite logics of later parts: keep the sprite, do nothing.
#include "game/standins/SpriteLogics.h"

int32_t g_nStandInLogicCalls = 0;

#define KIV_DEFINE_STANDIN_LOGIC(name) \
  int32_t name(CDynamic*) {            \
    ++g_nStandInLogicCalls;            \
    return 1;                          \
  }
KIV_STANDIN_SPRITE_LOGICS(KIV_DEFINE_STANDIN_LOGIC)
#undef KIV_DEFINE_STANDIN_LOGIC
