// Device and platform kind queries: the start-up override when set, else what this machine is.
#include "Src/core/KivDeviceKind.h"

// Set at start-up before the first query; 0 means detection is used.
int32_t g_nDeviceKindOverride = 0;
int32_t g_nPlatformKindOverride = 0;

namespace {
int32_t g_nDetectedDeviceKind = 0;
int32_t g_nDetectedPlatformKind = 0;
bool g_bDeviceKindDetected = false;
bool g_bPlatformKindDetected = false;

// Every machine this program runs on is a desktop computer.
void DetectPlatformKind() {
  g_nDetectedPlatformKind = kPlatformKindDesktop;
  g_bPlatformKindDetected = true;
}
}  // namespace

// An override wins. Otherwise the kind is detected once and cached, and that first detection also
// caches the platform kind unless a platform override is set.
int32_t GetDeviceKind() {
  if (g_nDeviceKindOverride != 0)
    return g_nDeviceKindOverride;
  if (!g_bDeviceKindDetected) {
    g_nDetectedDeviceKind = kDeviceKindComputer;
    g_bDeviceKindDetected = true;
    if (g_nPlatformKindOverride == 0 && !g_bPlatformKindDetected)
      DetectPlatformKind();
  }
  return g_nDetectedDeviceKind;
}

bool IsDesktopDevice() {
  return GetDeviceKind() == kDeviceKindComputer;
}

bool IsDesktopDeviceOnly() {
  return IsDesktopDevice() && GetDeviceKind() == kDeviceKindComputer;
}

// The platform override wins, else the cached detection; only the handheld kind forbids exiting.
bool PlatformAllowsExit() {
  int32_t nKind = g_nPlatformKindOverride;
  if (nKind == 0) {
    if (!g_bPlatformKindDetected)
      DetectPlatformKind();
    nKind = g_nDetectedPlatformKind;
  }
  return nKind != kPlatformKindHandheld;
}

// Clearing the detected flags makes the next query detect again.
void Kiv_ResetDeviceKind() {
  g_nDeviceKindOverride = 0;
  g_nPlatformKindOverride = 0;
  g_nDetectedDeviceKind = 0;
  g_nDetectedPlatformKind = 0;
  g_bDeviceKindDetected = false;
  g_bPlatformKindDetected = false;
}
