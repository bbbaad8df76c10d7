// Stand-in for the developer's talk test menu until it arrives: it is never open.
#pragma once

// The menu is open: sign buttons only send the sign away, and the sign's sounds stay quiet.
bool IsTalkTestMenuOpen();

// For tests: what IsTalkTestMenuOpen answers.
extern bool g_bTalkTestMenuOpen;
