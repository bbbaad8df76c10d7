// The gnome's stand-in.
#include "game/standins/Gnome.h"

#include <cstring>

#include "Src/core/KivFileBytes.h"

uint8_t* SaveGnomeData(uint8_t* p, const uint8_t* pEnd) {
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kGnomeBlockSize)
    return nullptr;
  // All ten ints are written as 0, so a saved level never has a gnome.
  std::memset(p, 0, kGnomeBlockSize);
  return p + kGnomeBlockSize;
}

const uint8_t* LoadGnomeData(const uint8_t* p, const uint8_t* pEnd) {
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kGnomeBlockSize)
    return nullptr;
  // Offset 36 is the tenth int, the goal type; the other nine ints are not read.
  if (Kiv_GetI32(p + 36) != 0)
    return nullptr;
  return p + kGnomeBlockSize;
}
