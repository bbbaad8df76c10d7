// Small routines the game's screens call: the cross-fade between two screens and the web addresses of the
// more-games and store review pages.
#pragma once

#include <cstdint>

class CKivString;
class CKivWap;

// Set by a state that has captured the old screen and holds the window's picture; the next
// StartScreenTransition then fades from that capture instead of taking a new one.
extern bool g_bTransitionPending;
// The scene whose render view frame and sound manager the transition routines use.
extern CKivWap* g_pWap;

// Transition type and flag the cross-fade is started with.
inline constexpr int32_t kKivScreenTransitionType = 8;         // cross-fade
inline constexpr uint32_t kKivScreenTransitionCaptured = 0x1;  // the old screen is already captured

// Starts a cross-fade of the given length on the scene's frame; false without a frame or when the frame
// refuses. Clears g_bTransitionPending on success.
bool StartScreenTransition(int64_t nDurationMs);
// Draws and presents the running transition until it ends, outside the normal frame loop. True.
bool RunScreenTransition();

// The more-games page for this kind of device (a screen width of at least 1136 picks the wide phone page),
// or the maker's web site. True (false only for a null output).
bool GetMoreGamesUrl(CKivString* pOut, int32_t nScreenWidth);
// The store's review page for the application id; the store's own scheme when asked for on the handheld
// platform. False for a null output or id.
bool GetReviewUrl(CKivString* pOut, const char* pszAppId, bool bStoreScheme);

// Hosts, from the build's settings.
const char* Kiv_GetMoreGamesHost();
const char* Kiv_GetWebSiteHost();
const char* Kiv_GetReviewHost();
