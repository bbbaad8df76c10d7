// Falling snow and rain on the map: many small sprites, each driven by its own logic, and the rain's ambience.
#pragma once

#include <cstdint>

class CDynamic;

inline constexpr int32_t kSnowFlakeKind = 6701;
inline constexpr int32_t kRainDropKind = 6702;
inline constexpr int32_t kWeatherDepth = 192;
inline constexpr int32_t kSnowFlakeCount = 250;
inline constexpr int32_t kRainDropCount = 320;
inline constexpr uint32_t kRainAmbientFadeMs = 5000;

// The logics' states: falling, and a flake's next fall.
inline constexpr int32_t kWeatherFalling = 15;
inline constexpr int32_t kFlakeNewFall = 23;
// A drop's words of its logic's work area: where it falls from and to, its transparency and its times.
enum : int { kDropXFrom, kDropXTo, kDropYFrom, kDropYTo, kDropAlpha, kDropStart, kDropEnd };
// A flake's words: its transparency at the top and bottom, its speed and unmoved fraction (floats), its start.
enum : int { kFlakeAlphaTop, kFlakeAlphaBottom, kFlakeSpeed, kFlakeFraction, kFlakeStart };

// Set, every drop (flake) deletes itself at the end of its current fall.
extern uint8_t g_bStopRain;
extern uint8_t g_bStopSnow;

// Clear the stop flag and create the whole set of flakes (drops); the number created.
int32_t SpawnSnowFlakes();
int32_t SpawnRainDrops();
// A rain drop sprite exists (one that is finishing its last fall included).
bool IsRaining();
// Without drops: the rain's ambience fades in and the drops are spawned; with drops, nothing.
void StartRain();
// The town's own ambience again, and every drop ends after its current fall.
void StopRain();

int32_t EffectRainDropLogic(CDynamic* pObject);
int32_t EffectSnowFlakeLogic(CDynamic* pObject);
