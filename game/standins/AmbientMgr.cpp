// Stand-in for the ambient sound player.
#include "game/standins/AmbientMgr.h"

constinit CAmbientMgr g_AmbientMgr;
