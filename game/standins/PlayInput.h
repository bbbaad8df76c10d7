// Stand-in for the play state's per-frame input flags until the play state reads them from its shell; tests
// set them directly.
#pragma once

#include <cstdint>

// This frame: a left click on the map, a right click anywhere, a key press.
extern bool g_bPlayMapLeftClick;
extern bool g_bPlayRightClick;
extern bool g_bPlayKeyPress;
// This frame: a click on a GUI control, and where it landed.
extern bool g_bPlayGuiClick;
extern int32_t g_nPlayGuiClickX;
extern int32_t g_nPlayGuiClickY;
