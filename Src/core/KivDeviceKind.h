// What kind of machine the program runs on, so screens can pick their layout.
#pragma once

#include <cstdint>

inline constexpr int32_t kDeviceKindComputer = 1;
inline constexpr int32_t kDeviceKindTablet = 2;
inline constexpr int32_t kDeviceKindPhone = 3;
inline constexpr int32_t kPlatformKindDesktop = 1;
// The handheld platform kind, on which the game hides its exit button.
inline constexpr int32_t kPlatformKindHandheld = 3;

// Start-up overrides (0 = none); the "-iPad" option sets the device kind to a tablet and the platform
// kind to the handheld one.
extern int32_t g_nDeviceKindOverride;
extern int32_t g_nPlatformKindOverride;

int32_t GetDeviceKind();
bool IsDesktopDevice();
bool IsDesktopDeviceOnly();
bool PlatformAllowsExit();

// Forgets overrides and detection, for tests that run the start-up more than once.
void Kiv_ResetDeviceKind();
