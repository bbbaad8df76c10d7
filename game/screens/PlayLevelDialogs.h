// The dialogs between the progress map and a level: the play-level dialog (what the level costs and what was
// earned on it) and the progress gate (stars needed, buy it or ask friends), and the energy countdown the map
// shows.
#pragma once

#include <cstdint>

inline constexpr int32_t kDialogProgressGate = 83;
inline constexpr int32_t kDialogPlayLevel = 84;
// Commands of the two dialogs' buttons.
inline constexpr int32_t kCmdGateBuy = 4001;
inline constexpr int32_t kCmdGateAskFriends = 4011;

// Milliseconds until the next energy regeneration; 0 when no timer runs or its time has passed.
int32_t GetEnergyRegenMsLeft();
