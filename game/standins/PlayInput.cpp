// Stand-in play-state input flags: nothing is ever clicked until the play state sets them.
#include "game/standins/PlayInput.h"

bool g_bPlayMapLeftClick = false;
bool g_bPlayRightClick = false;
bool g_bPlayKeyPress = false;
bool g_bPlayGuiClick = false;
int32_t g_nPlayGuiClickX = 0;
int32_t g_nPlayGuiClickY = 0;
