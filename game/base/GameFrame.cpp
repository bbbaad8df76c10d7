// The frame values of the game manager's frame step.
#include "game/base/GameFrame.h"

constinit int32_t g_FrameDelta = 0;
constinit uint32_t g_GameTime = 0;
constinit int32_t g_RealFrameDelta = 0;
constinit uint32_t g_LastRealTime = 0;
constinit int32_t g_FrameCount = 0;
constinit int32_t g_RunLifeTime = 0;
constinit int32_t g_MouseX = 0;
constinit int32_t g_MouseY = 0;
constinit KivRect g_GameViewRect{0, 0, 1023, 767};
constinit uint8_t g_bLButtonDown = 0;
constinit uint8_t g_bPaused = 0;
