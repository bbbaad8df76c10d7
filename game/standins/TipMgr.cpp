// Stand-in for the tutorial tips.
#include "game/standins/TipMgr.h"

CTipMgr g_TipMgr;
