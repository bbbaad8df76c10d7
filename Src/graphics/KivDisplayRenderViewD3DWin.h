// The window's render view over the graphics device: device creation and reset, frames, sprite draws, scissor.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/graphics/KivDisplayRender.h"
#include "platform/gfx/GfxDevice.h"

class CKivDisplayMgrD3DWin;

// Results of CreateDevice.
enum EKivCreateDeviceResult : int32_t {
  kKivCreateDeviceCreated = 1,
  kKivCreateDeviceAlreadyCreated = 2,
  kKivCreateDeviceNoDisplayMgr = 3,
  kKivCreateDeviceDisplayMgrNotInitialized = 4,
  kKivCreateDeviceNoD3D = 5,
  kKivCreateDeviceSpriteFailed = 6,
  kKivCreateDeviceFailed = 7,
  kKivCreateDeviceCapsFailed = 8,
  kKivCreateDeviceTypeFailed = 9,
};

// FillRect stretches this white texture over the rectangle.
inline constexpr int32_t kKivWhiteTexSize = 16;

class CKivDisplayRenderViewD3D : public CKivDisplayRenderView {
public:
  const CKivString* GetClassName() const override;
};

class CKivDisplayRenderViewD3DWin : public CKivDisplayRenderViewD3D {
public:
  explicit CKivDisplayRenderViewD3DWin(CKivDisplayMgrD3DWin* pDisplayMgr);
  ~CKivDisplayRenderViewD3DWin() override;
  CKivDisplayRenderViewD3DWin(const CKivDisplayRenderViewD3DWin&) = delete;
  CKivDisplayRenderViewD3DWin& operator=(const CKivDisplayRenderViewD3DWin&) = delete;
  const CKivString* GetClassName() const override;

  // Checks the device first: a lost device skips the frame, one that can be reset is reset here.
  bool BeginDrawing(bool bClear) override;
  // Ends the pass and presents.
  bool EndDrawing() override;
  void DrawTexEx(CKivTex* pTex, float x, float y, float fScaleX, float fScaleY, float fRotation, const float* pCentre,
                 uint32_t nColor, const KivRect* pSrcRect) override;
  void DrawTex(CKivTex* pTex, float x, float y, const float* pCentre, uint32_t nColor,
               const KivRect* pSrcRect) override;
  void DrawSurfEx(CKivDisplayRenderSurf* pSurf, float x, float y, float fScaleX, float fScaleY, float fRotation,
                  const float* pCentre, uint32_t nColor, const KivRect* pSrcRect) override;
  void DrawSurf(CKivDisplayRenderSurf* pSurf, float x, float y, const float* pCentre, uint32_t nColor,
                const KivRect* pSrcRect) override;
  void FillRect(float x1, float y1, float x2, float y2, uint32_t nColor) override;
  bool SetClipRect(const KivRect* pRect) override;
  const KivRect* GetClipRect() const override { return &m_ClipRect; }
  void Flush() override;
  void MarkLayer() override;
  int32_t GetWidth() const override { return m_nWidth; }
  int32_t GetHeight() const override { return m_nHeight; }
  bool IsFullScreen() const override { return m_bFullScreen; }
  // Resets the device for a new size or screen mode; sizes below 1 keep the current ones.
  bool Change(bool bFullScreen, int32_t nWidth, int32_t nHeight) override;
  bool SaveDeviceStates() override;
  bool RestoreDeviceStates() override;

  virtual bool CreateDevice(bool bFullScreen, int32_t nWidth, int32_t nHeight, uint32_t nAdapter, int32_t* pnResult);
  virtual void DestroyDevice();
  virtual void OnLostDevice();
  virtual void OnResetDevice();

  plat::GfxDevice* GetDevice() const { return m_pDevice.get(); }
  const plat::GfxDeviceParams& GetPresentParams() const { return m_PresentParams; }
  bool IsCreated() const { return m_bCreated; }
  bool IsDeviceValid() const { return m_bDeviceValid; }
  bool IsDrawing() const { return m_bDrawing; }
  bool AreStatesSaved() const { return m_bStatesSaved; }
  CKivTex* GetWhiteTex() const { return m_pWhiteTex; }
  CKivDisplayMgrD3DWin* GetDisplayMgr() const { return m_pDisplayMgr; }

  // The sprite draw that the view and the render surfaces share. A texture is drawn from its own device
  // texture, an atlas element from its atlas's; any other kind draws nothing. With bScaled the texture is
  // scaled and rotated about its centre, else only placed. pszFile names the caller in error lines.
  void DrawTexSprite(CKivTex* pTex, float x, float y, bool bScaled, float fScaleX, float fScaleY, float fRotation,
                     const float* pCentre, uint32_t nColor, const KivRect* pSrcRect, const char* pszFile);
  void DrawGfxSprite(plat::GfxTexture* pGfxTex, float x, float y, bool bScaled, float fScaleX, float fScaleY,
                     float fRotation, const float* pCentre, uint32_t nColor, const KivRect* pSrcRect,
                     const char* pszFile);
  // FillRect through the white texture, drawn by whichever target asks.
  void FillRectOn(CKivDisplayRenderBase* pTarget, float x1, float y1, float x2, float y2, uint32_t nColor);
  // Turns the scissor on for an inclusive rectangle (null: off), flushing queued sprites first when asked.
  void ApplyClip(const KivRect* pRect, bool bFlush, const char* pszFile);

private:
  void BuildPresentParams();
  void SetViewForSize(int32_t nWidth, int32_t nHeight);
  void ReportError(const char* pszCall, uint32_t nLine, plat::GfxResult eResult);

  CKivDisplayMgrD3DWin* m_pDisplayMgr;
  std::unique_ptr<plat::GfxDevice> m_pDevice;
  uint32_t m_nAdapter = 0;
  plat::GfxDeviceParams m_PresentParams;
  plat::GfxRect m_Viewport;
  bool m_bFullScreen = false;
  bool m_bDrawing = false;
  KivRect m_ClipRect;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  bool m_bCreated = false;
  bool m_bDeviceValid = false;
  bool m_bStatesSaved = false;
  CKivTex* m_pWhiteTex = nullptr;
  // What SaveDeviceStates keeps: the device's viewport, the only state that drawing outside the engine
  // can change on this device layer.
  plat::GfxRect m_SavedViewport;
};
