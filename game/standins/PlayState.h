// The play state's globals, kept under their old include while the code that reads them moves to
// game/management/PlayRun.h.
#pragma once

#include "game/management/PlayRun.h"
