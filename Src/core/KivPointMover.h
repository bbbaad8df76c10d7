// A point carried toward a target at constant speed, and the Shift-key test.
#pragma once

#include <cstdint>

// Size of the mover's saved form.
inline constexpr int32_t kPointMoverSaveSize = 40;

// A plain record embedded in the game's effect objects, which save and load it with their state.
struct CKivPointMover {
  float m_fX = 0.0f;
  float m_fY = 0.0f;
  float m_fTargetX = 0.0f;
  float m_fTargetY = 0.0f;
  float m_fSpeed = 0.0f;       // distance per time unit
  uint32_t m_nLastTime = 0;    // the owner's clock, milliseconds
  int32_t m_nOwnerValue1 = 0;  // the owner's; only saved and loaded here
  int32_t m_nOwnerValue2 = 0;
  uint32_t m_nUnused = 0;
  bool m_bArrived = false;  // the owner's; cleared by Load
  int32_t m_nOwnerValue3 = 0;
  const float* m_pfArrivalDistance = nullptr;  // held by the owner; null counts as 0

  // Advances to nNow; true when the point is at (or within the arrival distance of) its target.
  static bool Step(CKivPointMover* pMover, uint32_t nNow);
  // Writes the 40-byte saved form; answers the position after it (null for a null mover or destination).
  static uint8_t* Save(const CKivPointMover* pMover, uint8_t* pDest);
  // Reads the saved form and clears the arrived flag; answers the position after it (null for null input).
  static const uint8_t* Load(const uint8_t* pSrc, CKivPointMover* pMover);
};

// Whether either Shift key is held down right now (false when no window system is active).
bool IsShiftKeyDown();
