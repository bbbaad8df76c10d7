// Stand-in for the gnome until it arrives: a level has no gnome, and its block of the saved game says so.
#pragma once

#include <cstddef>
#include <cstdint>

// The gnome's block: ten ints (has-gnome, armed, collected, icon placed, fancy, x, y, z, time shown, goal
// type), all 0 here; the cursor after it, or null for a null cursor or too little room. A block with a goal
// type is refused, since no gnome goal can be read here.
inline constexpr size_t kGnomeBlockSize = 40;
uint8_t* SaveGnomeData(uint8_t* p, const uint8_t* pEnd);
const uint8_t* LoadGnomeData(const uint8_t* p, const uint8_t* pEnd);
