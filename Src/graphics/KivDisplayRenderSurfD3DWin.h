// An off-screen render surface over a render-target texture of the graphics device, drawn with the view's device.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/core/KivCollectionList.h"
#include "Src/graphics/KivDisplayRender.h"
#include "platform/gfx/GfxDevice.h"

class CKivDisplayMgrD3DWin;

class CKivDisplayRenderSurfD3D : public CKivDisplayRenderSurf {
public:
  const CKivString* GetClassName() const override;
};

class CKivDisplayRenderSurfD3DWin : public CKivDisplayRenderSurfD3D {
public:
  // Takes over the render-target texture; the format is already normalised.
  CKivDisplayRenderSurfD3DWin(CKivDisplayMgrD3DWin* pDisplayMgr, int32_t nWidth, int32_t nHeight,
                              KivPixelFormat nFormat, std::unique_ptr<plat::GfxTexture> pD3DTex);
  ~CKivDisplayRenderSurfD3DWin() override;
  CKivDisplayRenderSurfD3DWin(const CKivDisplayRenderSurfD3DWin&) = delete;
  CKivDisplayRenderSurfD3DWin& operator=(const CKivDisplayRenderSurfD3DWin&) = delete;
  const CKivString* GetClassName() const override;

  bool BeginDrawing(bool bClear) override;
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
  KivPixelFormat GetFormat() const override { return m_nFormat; }
  bool IsDrawing() const override { return m_bDrawing; }

  // Gives up the render-target texture before a device reset.
  virtual void OnLostDevice();
  // Makes a new render-target texture of the same size and format; its contents are for the owner to redraw.
  virtual void OnResetDevice();

  plat::GfxTexture* GetD3DTex() const { return m_pD3DTex.get(); }
  CKivCollectionList::CElem* GetListElem() const { return m_pListElem; }
  void SetListElem(CKivCollectionList::CElem* pElem) { m_pListElem = pElem; }

private:
  // The view's device while the view has one.
  plat::GfxDevice* GetDevice() const;

  CKivDisplayMgrD3DWin* m_pDisplayMgr;
  KivPixelFormat m_nFormat;
  KivRect m_ClipRect;
  int32_t m_nWidth;
  int32_t m_nHeight;
  bool m_bDrawing = false;
  CKivCollectionList::CElem* m_pListElem = nullptr;
  std::unique_ptr<plat::GfxTexture> m_pD3DTex;
};
