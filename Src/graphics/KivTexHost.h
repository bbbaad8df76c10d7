// What the texture manager asks of the display manager that owns it: formats, frame time, sources, device.
#pragma once

#include <cstdint>

#include "Src/graphics/KivPixelFormat.h"
#include "platform/gfx/GfxDevice.h"

class CKivLog;
class CKivRez;

// Which out-of-memory counter of the display manager a failed device call raises.
enum class EKivDeviceCounter : int32_t { Texture, RenderSurface, General };

// The display manager implements this; the texture manager and its textures reach the display only
// through it, so textures can be built and tested without a window.
class CKivTexHost {
public:
  virtual ~CKivTexHost() = default;

  // The pixel format of textures created with format 0 or -1.
  virtual KivPixelFormat GetDefaultTexFormat(bool bAlpha) const {
    return bAlpha ? kKivPixelFormatARGB8888 : kKivPixelFormatXRGB8888;
  }
  // The render view frame's time of its last EndDrawing (engine milliseconds); textures stamp their
  // last use with it.
  virtual int64_t GetLastDrawTime() const { return 0; }
  // Whether the purge may free textures flagged KivTexFlagDisplayModeOnly.
  virtual bool IsDisplayModePurgeAllowed() const { return false; }
  // The size whose product x 4 sizes the manager's decompression buffer.
  virtual int32_t GetBufferWidth() const { return 0; }
  virtual int32_t GetBufferHeight() const { return 0; }
  // Copied by the texture manager at Init; the game's start-up may also set them on the manager later.
  virtual CKivRez* GetRezSource() const { return nullptr; }
  virtual void* GetScriptTextSource() const { return nullptr; }
  virtual CKivLog* GetLog() const { return nullptr; }
  // The render view's device; null until it is created.
  virtual plat::GfxDevice* GetGfxDevice() const { return nullptr; }
  // A device call failed: the display manager writes its error line and counts out-of-memory results.
  virtual void OnDeviceError(const char* pszCall, const char* pszFile, uint32_t nLine, plat::GfxResult eResult,
                             EKivDeviceCounter eCounter) {}
};
