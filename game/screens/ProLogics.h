// The sprite logics of the progress map: the fader of its rings, icons and tokens, and the gate lock.
#pragma once

#include <cstdint>

class CDynamic;

// Fader states.
inline constexpr int32_t kProFaderIdle = 15;
inline constexpr int32_t kProFaderHidden = 11;
inline constexpr int32_t kProFaderFadeIn = 12041;
inline constexpr int32_t kProFaderFadeOut = 12049;
inline constexpr int32_t kProFaderPopIn = 18451;
inline constexpr int32_t kProFaderPopOut = 18452;
inline constexpr uint32_t kProFadeMs = 600;
inline constexpr uint32_t kProPopMs = 500;
inline constexpr uint32_t kProGateFadeMs = 800;

// Steps the animation, then the running tween; the states above start fades and pops.
int32_t ProFaderLogic(CDynamic* pObject);
// Logic value: a town number. Fades the sprite out once that town's gate is no longer locked.
int32_t ProGateLockLogic(CDynamic* pObject);

// Sets a map sprite's fader state (nothing without a sprite or logic).
void SetProFaderState(CDynamic* pObject, int32_t nState);
