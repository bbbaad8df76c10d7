// Render targets: the base every drawing goes through, the window's view and off-screen surfaces.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "Src/graphics/KivPixelFormat.h"
#include "Src/graphics/KivTex.h"

class CKivDisplayRenderSurf;

// Opaque black: what a cleared target and the default margins show.
inline constexpr uint32_t kKivDisplayOpaqueBlack = 0xFF000000u;
// Draws a texture unchanged.
inline constexpr uint32_t kKivDisplayColorWhite = 0xFFFFFFFFu;

// Positions are in target pixels; a centre is a pair of floats (null: 0, 0) that lands on x, y. A source
// rectangle is in the platform's form, right and bottom one past the last pixel (null: all of it).
class CKivDisplayRenderBase : public CKivObject {
public:
  const CKivString* GetClassName() const override;

  // With bClear the target starts opaque black.
  virtual bool BeginDrawing(bool bClear) { return false; }
  virtual bool EndDrawing() { return false; }
  virtual void DrawTexEx(CKivTex* pTex, float x, float y, float fScaleX, float fScaleY, float fRotation,
                         const float* pCentre, uint32_t nColor, const KivRect* pSrcRect) {}
  virtual void DrawTex(CKivTex* pTex, float x, float y, const float* pCentre, uint32_t nColor,
                       const KivRect* pSrcRect) {}
  virtual void DrawSurfEx(CKivDisplayRenderSurf* pSurf, float x, float y, float fScaleX, float fScaleY, float fRotation,
                          const float* pCentre, uint32_t nColor, const KivRect* pSrcRect) {}
  virtual void DrawSurf(CKivDisplayRenderSurf* pSurf, float x, float y, const float* pCentre, uint32_t nColor,
                        const KivRect* pSrcRect) {}
  virtual void DrawPixel(float x, float y, uint32_t nColor) {}
  virtual void DrawLine(float x1, float y1, float x2, float y2, uint32_t nColor) {}
  // Fills the inclusive rectangle.
  virtual void FillRect(float x1, float y1, float x2, float y2, uint32_t nColor) {}
  // Inclusive rectangle; null clips to the whole target.
  virtual bool SetClipRect(const KivRect* pRect) { return false; }
  virtual const KivRect* GetClipRect() const { return nullptr; }
  virtual void Flush() {}
  // What was drawn so far makes a layer that changes little; what follows changes often (see
  // plat::GfxDevice::MarkLayer). It changes no pixel.
  virtual void MarkLayer() {}
  virtual int32_t GetWidth() const { return 0; }
  virtual int32_t GetHeight() const { return 0; }
};

// A target that is the window's view.
class CKivDisplayRenderView : public CKivDisplayRenderBase {
public:
  const CKivString* GetClassName() const override;

  virtual bool IsFullScreen() const { return false; }
  virtual bool Change(bool bFullScreen, int32_t nWidth, int32_t nHeight) { return false; }
  virtual bool SaveDeviceStates() { return false; }
  virtual bool RestoreDeviceStates() { return false; }
};

// An off-screen target.
class CKivDisplayRenderSurf : public CKivDisplayRenderBase {
public:
  const CKivString* GetClassName() const override;

  virtual KivPixelFormat GetFormat() const { return 0; }
  virtual bool IsDrawing() const { return false; }
  // Hooks around a device loss for kinds that keep more than their pixels.
  virtual void OnBeforeLostDevice() {}
  virtual void OnAfterResetDevice() {}
};
