// The frame values the game manager's frame step writes and every game manager, timer and logic reads.
#pragma once

#include <cstdint>

#include "Src/graphics/KivTex.h"

// The frame time in milliseconds as the game sees it: the engine's paced delta, at most 100.
extern int32_t g_FrameDelta;
// The game clock in milliseconds, the sum of all frame times; the play state sets it when a run starts
// and a saved game restores it.
extern uint32_t g_GameTime;
// The clock's difference between two frame steps, not clamped, and the clock reading it was taken from.
extern int32_t g_RealFrameDelta;
extern uint32_t g_LastRealTime;
// Frame steps run.
extern int32_t g_FrameCount;
// Play time of this run in milliseconds (g_AppLifeTime in GameSettings.h is that of all runs).
extern int32_t g_RunLifeTime;
// The cursor in game coordinates and whether the left button is held.
extern int32_t g_MouseX;
extern int32_t g_MouseY;
extern uint8_t g_bLButtonDown;
// Set by the Pause key in cheat mode: the frame step does nothing until it is pressed again.
extern uint8_t g_bPaused;
// The part of the 1024 x 768 logical screen that the output shows (edges included).
extern KivRect g_GameViewRect;
