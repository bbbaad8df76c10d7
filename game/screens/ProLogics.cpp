// The progress map's sprite logics.
#include "game/screens/ProLogics.h"

int32_t ProFaderLogic(CDynamic*) {
  return 1;
}
int32_t ProGateLockLogic(CDynamic*) {
  return 1;
}
void SetProFaderState(CDynamic*, int32_t) {}
