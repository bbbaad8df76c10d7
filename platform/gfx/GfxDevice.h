// The graphics device: textures, render-to-surface, sprite batches and presentation of a back buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

// What every device call answers. The engine logs the name of a failure and counts out-of-memory results.
enum class GfxResult : int32_t {
  Ok = 0,
  DeviceLost,        // the device is lost: nothing can be drawn or presented until it can be reset
  DeviceNotReset,    // the device can be reset now, and must be before drawing
  InvalidCall,       // bad arguments or a call out of order
  OutOfVideoMemory,  // the texture memory is used up
  NotAvailable,      // the device cannot do this (for instance read back a null device's pixels)
};

inline bool GfxSucceeded(GfxResult eResult) {
  return eResult == GfxResult::Ok;
}
const char* GetGfxResultName(GfxResult eResult);

// TestCooperativeLevel-style answer: Ok, Lost (wait), NeedsReset (call Reset).
enum class DeviceState { Ok, Lost, NeedsReset };

// Platform-form rectangle: right and bottom are one past the last pixel.
struct GfxRect {
  int32_t nLeft = 0;
  int32_t nTop = 0;
  int32_t nRight = 0;
  int32_t nBottom = 0;
  int32_t Width() const { return nRight - nLeft; }
  int32_t Height() const { return nBottom - nTop; }
  bool IsEmpty() const { return nRight <= nLeft || nBottom <= nTop; }
  bool operator==(const GfxRect&) const = default;
};

struct GfxPoint {
  float fX = 0.0f;
  float fY = 0.0f;
};

// A 2D affine transform applied to row vectors: x' = x*fM11 + y*fM21 + fDx, y' = x*fM12 + y*fM22 + fDy.
// Composition reads left to right: Scaling(...) * RotationZ(...) * Translation(...) scales first.
struct GfxTransform {
  float fM11 = 1.0f;
  float fM12 = 0.0f;
  float fM21 = 0.0f;
  float fM22 = 1.0f;
  float fDx = 0.0f;
  float fDy = 0.0f;

  static GfxTransform Scaling(float fSx, float fSy);
  // Angle in radians; with y pointing down a positive angle turns clockwise on the screen.
  static GfxTransform RotationZ(float fRadians);
  static GfxTransform Translation(float fX, float fY);
  GfxTransform operator*(const GfxTransform& other) const;
  bool operator==(const GfxTransform&) const = default;
};

// The two pixel formats that reach the device: 32-bit with alpha and 32-bit whose alpha is ignored.
enum class GfxFormat : uint8_t { Argb8888, Xrgb8888 };

// Managed textures keep a lockable system copy and survive a reset; render targets are drawn into,
// cannot be locked and must all be released before a reset.
enum class GfxPool : uint8_t { Managed, RenderTarget };

enum class GfxLockMode : uint8_t { ReadOnly, ReadWrite };

// The locked pixels: straight-alpha 0xAARRGGBB words, pitch in bytes.
struct GfxLockedRect {
  uint8_t* pBits = nullptr;
  int32_t nPitch = 0;
};

// A picture read back from a device: straight-alpha 0xAARRGGBB, rows top down, no padding.
struct GfxImage {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint32_t> pixels;
};

inline constexpr int kGfxMaxTextureSize = 8192;

class GfxTexture {
public:
  virtual ~GfxTexture() = default;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual GfxFormat GetFormat() const = 0;
  virtual GfxPool GetPool() const = 0;

  // Locks a rectangle of the system copy (null: all of it); one lock at a time. A writable lock marks
  // its rectangle dirty on Unlock, and the device copy catches up before the texture is next drawn.
  virtual GfxResult Lock(const GfxRect* pRect, GfxLockMode eMode, GfxLockedRect& out) = 0;
  virtual GfxResult Unlock() = 0;
  virtual bool IsLocked() const = 0;
  // Marks a rectangle (null: all) as changed without locking it.
  virtual GfxResult AddDirtyRect(const GfxRect* pRect) = 0;
};

struct GfxDeviceParams {
  int nWidth = 0;  // back buffer size
  int nHeight = 0;
  bool bFullScreen = false;
  // The window to present into, as the window back end hands it over (an SDL window for the SDL
  // presenter). Null lets a presenter that needs a window open its own.
  void* pNativeWindow = nullptr;
  const char* pszTitle = "Vellacor";
  // Size of the picture a memory presenter keeps; 0 means the back buffer's size.
  int nOutputWidth = 0;
  int nOutputHeight = 0;
};

// One device draws into its back buffer or into a render-target texture. Pixel centres sit on whole
// coordinates with y downward: a texture drawn untransformed at 0, 0 covers pixels 0..w-1 one to one.
class GfxDevice {
public:
  virtual ~GfxDevice() = default;
  virtual const char* GetName() const = 0;

  virtual GfxResult Create(const GfxDeviceParams& params) = 0;
  virtual DeviceState GetState() const = 0;
  // New back-buffer size and screen mode; fails while the device is lost or a render target exists.
  virtual GfxResult Reset(const GfxDeviceParams& params) = 0;
  // Tests make the device lost or ready for a reset with this; Ok only clears an injected loss.
  virtual void InjectState(DeviceState eState) = 0;
  virtual int GetBackBufferWidth() const = 0;
  virtual int GetBackBufferHeight() const = 0;

  virtual GfxResult CreateTexture(int nWidth, int nHeight, GfxFormat eFormat, GfxPool ePool,
                                  std::unique_ptr<GfxTexture>& pOut) = 0;
  // A budget for texture memory in bytes (0: none), so that tests can run out of video memory.
  virtual void SetMemoryBudget(uint64_t nBytes) = 0;
  virtual uint64_t GetTextureMemory() const = 0;

  virtual GfxResult BeginScene() = 0;
  virtual GfxResult EndScene() = 0;
  // Clears the viewport (within the scissor, when on) of the current target to a colour.
  virtual GfxResult Clear(uint32_t nArgb) = 0;
  virtual GfxResult Present() = 0;

  // Draws into a render-target texture until EndRenderToSurface; opens its own scene, with the
  // viewport on the whole surface and no scissor. The previous target's settings come back after.
  virtual GfxResult BeginRenderToSurface(GfxTexture* pTarget) = 0;
  virtual GfxResult EndRenderToSurface() = 0;

  // The viewport places the drawing origin and clips; it is reset to the whole target with the target.
  virtual GfxResult SetViewport(const GfxRect& rect) = 0;
  virtual GfxRect GetViewport() const = 0;
  // Null turns the scissor off. The rectangle is in target pixels.
  virtual GfxResult SetScissor(const GfxRect* pRect) = 0;

  // The sprite batch: straight-alpha blending over the target, whose alpha stays as it is when opaque.
  virtual GfxResult BeginSprites() = 0;
  virtual GfxResult SetSpriteTransform(const GfxTransform& transform) = 0;
  // Draws pSrcRect of the texture (null: all) so that the point pCentre of it (null: 0, 0) lands where
  // the sprite transform puts the origin; the colour multiplies each texel, alpha included.
  virtual GfxResult DrawSprite(GfxTexture* pTexture, const GfxRect* pSrcRect, const GfxPoint* pCentre,
                               uint32_t nColor) = 0;
  virtual GfxResult FlushSprites() = 0;
  virtual GfxResult EndSprites() = 0;

  // Inside a scene: the draws of this pass so far make a layer that changes little from pass to pass, and the
  // draws after it change often (weather falling over a still town). A device that redraws only what changed
  // keeps the layer's pixels apart and draws the later draws over them. The first mark of a pass counts; a mark
  // changes no pixel.
  virtual GfxResult MarkLayer() = 0;

  // Blends a colour over a rectangle of the current target (viewport coordinates), inside a scene.
  virtual GfxResult FillRect(const GfxRect& rect, uint32_t nArgb) = 0;

  // A copy of the back buffer as it is now, for screenshots and tests.
  virtual GfxResult ReadBackBuffer(GfxImage& out) const = 0;
};

inline constexpr const char* kGfxBackendEnv = "VELLACOR_GFX";

// Pixels the software compositors have covered with sprites and fills since start-up, all devices together: a
// frame's overdraw for benchmarks.
uint64_t GetBlendedPixelCount();

// pszName null or empty: the environment's choice, else the preferred back end. Null for an unknown name.
std::unique_ptr<GfxDevice> CreateGfxDevice(const char* pszName);

}  // namespace plat
