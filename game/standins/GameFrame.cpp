// Stand-in for the game manager's frame globals.
#include "game/standins/GameFrame.h"

constinit uint32_t g_GameTime = 0;
constinit uint32_t g_FrameDelta = 0;
