// Stand-in for the play state's side of saving until the play state arrives: there is no play state, so
// a save into memory fails; a test may install one that writes a marker and records the call.
#pragma once

#include <cstddef>
#include <cstdint>

class CPlayState {
public:
  virtual ~CPlayState() = default;
  // Writes every manager into the block; the position after the trailer, or null on failure.
  virtual uint8_t* SaveGameData(uint8_t* pBlock, size_t nSize);

  int32_t m_nSaveCalls = 0;
};

// The play state while it exists.
extern CPlayState* g_pPlayState;
