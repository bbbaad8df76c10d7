#include "game/management/GameFrame.h"  // IWYU pragma: export
