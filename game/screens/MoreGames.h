// The more-games panel: a bar across the top and one across the bottom of the visible screen with a Facebook
// and an exit button, in a scene of its own over the title or the progress map.
#pragma once

#include <cstdint>

#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivWap.h"

inline constexpr int32_t kMoreGamesExitId = 9401;
inline constexpr int32_t kMoreGamesFacebookId = 9402;
inline constexpr const char* kMoreGamesBarsSet = "TITLE_MOREGAMES_BARS";
inline constexpr const char* kMoreGamesFacebookSet = "TITLE_MOREGAMES_BUTTONS_FACEBOOK";
inline constexpr const char* kMoreGamesExitSet = "TITLE_MOREGAMES_BUTTONS_EXIT";
// The buttons stand this far apart on a phone, and elsewhere.
inline constexpr int32_t kMoreGamesPhoneSpread = 500;
inline constexpr int32_t kMoreGamesSpread = 400;
inline constexpr uint32_t kMoreGamesButtonFlags = 0x20280;
// The Facebook page command of the game manager.
inline constexpr int32_t kCmdFacebookPage = 43188;

// The panel's scene (open while it is initialised) and its controls.
extern CKivWap g_MoreGamesWap;
extern CKivGuiCtrlList g_MoreGamesGuiList;

// Opens the panel over the screen; false (nothing changed) when its scene or its bars cannot be had.
bool OpenMoreGamesPanel();
void CloseMoreGamesPanel();
bool IsMoreGamesPanelOpen();
// While open: the controls' step and the drawing; false when closed.
bool UpdateMoreGamesPanel();
void DrawMoreGamesPanel();
// The panel's buttons; false for other ids or while closed.
bool MoreGamesOnCommand(int32_t nId);
