// An off-screen render surface over a render-target texture of the graphics device, drawn with the view's device.
#include "Src/graphics/KivDisplayRenderSurfD3DWin.h"

#include "Src/core/KivClassNames.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"

namespace {

// Passed with each device error so the log names the source file this call came from.
constexpr const char* kFile = "KivDisplayRenderSurfD3DWin.cpp";

// Any format other than ARGB8888 becomes Xrgb8888, so a surface asked for with an unknown format
// still gets a texture, without alpha.
plat::GfxFormat GfxFormatOf(KivPixelFormat nFormat) {
  return nFormat == kKivPixelFormatARGB8888 ? plat::GfxFormat::Argb8888 : plat::GfxFormat::Xrgb8888;
}

}  // namespace

const CKivString* CKivDisplayRenderSurfD3D::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayRenderSurfD3D);
}

// The clip starts as the whole surface in inclusive form: a 640×480 surface starts with {0, 0,
// 639, 479}.
CKivDisplayRenderSurfD3DWin::CKivDisplayRenderSurfD3DWin(CKivDisplayMgrD3DWin* pDisplayMgr, int32_t nWidth,
                                                         int32_t nHeight, KivPixelFormat nFormat,
                                                         std::unique_ptr<plat::GfxTexture> pD3DTex)
    : m_pDisplayMgr(pDisplayMgr),
      m_nFormat(nFormat),
      m_ClipRect{0, 0, nWidth - 1, nHeight - 1},
      m_nWidth(nWidth),
      m_nHeight(nHeight),
      m_pD3DTex(std::move(pD3DTex)) {}

CKivDisplayRenderSurfD3DWin::~CKivDisplayRenderSurfD3DWin() = default;

const CKivString* CKivDisplayRenderSurfD3DWin::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayRenderSurfD3DWin);
}

// Surfaces own no device; they borrow the view's, so this is null before the view has created one
// or after it destroyed it.
plat::GfxDevice* CKivDisplayRenderSurfD3DWin::GetDevice() const {
  CKivDisplayRenderViewD3DWin* pView = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderViewD3D() : nullptr;
  return pView != nullptr ? pView->GetDevice() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Drawing passes

bool CKivDisplayRenderSurfD3DWin::BeginDrawing(bool bClear) {
  // A second BeginDrawing without EndDrawing is refused, so passes never nest.
  if (m_bDrawing)
    return false;
  CKivDisplayRenderViewD3DWin* pView = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderViewD3D() : nullptr;
  plat::GfxDevice* pDevice = pView != nullptr ? pView->GetDevice() : nullptr;
  if (pDevice == nullptr)
    return false;
  // A device that needs a reset is reset here too, so a frame that starts with a surface pass
  // recovers as well as one that starts with the view.
  switch (pDevice->GetState()) {
    case plat::DeviceState::Ok:
      break;
    case plat::DeviceState::Lost:
      m_pDisplayMgr->LogPrintf(
          "CKivDisplayRenderSurfD3DWin::BeginDrawing Failed! TestCooperativeLevel returned D3DERR_DEVICELOST.\n");
      return false;
    case plat::DeviceState::NeedsReset:
      m_pDisplayMgr->LogPrintf(
          "CKivDisplayRenderSurfD3DWin::BeginDrawing Failed! D3DERR_DEVICENOTRESET received : resetting device.\n");
      // The manager's OnLostDevice walks every surface, this one included, and frees its texture
      // before Reset; OnResetDevice then makes new ones. The surface is reset with the view's
      // parameters, as it has none of its own.
      m_pDisplayMgr->OnLostDevice();
      if (!plat::GfxSucceeded(pDevice->Reset(pView->GetPresentParams()))) {
        m_pDisplayMgr->LogPrintf(
            "CKivDisplayRenderSurfD3DWin::BeginDrawing Failed! pD3DDevice->Reset(pD3DPP) failed!\n");
        return false;
      }
      m_pDisplayMgr->OnResetDevice();
      break;
  }
  // Checked after the switch because a reset can leave this surface without a texture when
  // re-creating it failed.
  if (m_pD3DTex == nullptr) {
    m_pDisplayMgr->LogPrintf("CKivDisplayRenderSurfD3DWin::BeginDrawing Failed! m_pD3DTex == null.\n");
    return false;
  }
  // Set before the device calls; each failure path below puts it back to false.
  m_bDrawing = true;
  // Drawing into the surface opens its own scene with the viewport on the whole surface.
  plat::GfxResult eResult = pDevice->BeginRenderToSurface(m_pD3DTex.get());
  if (!plat::GfxSucceeded(eResult)) {
    m_pDisplayMgr->OnDeviceError("call to BeginScene", kFile, __LINE__, eResult, EKivDeviceCounter::General);
    m_pDisplayMgr->LogPrintf("CKivDisplayRenderSurfD3DWin::BeginDrawing Failed! Call to BeginScene failed.\n");
    m_bDrawing = false;
    return false;
  }
  if (bClear) {
    // A failed clear is only reported; the pass goes on with whatever the texture held.
    eResult = pDevice->Clear(kKivDisplayOpaqueBlack);
    if (!plat::GfxSucceeded(eResult))
      m_pDisplayMgr->OnDeviceError("call to Clear", kFile, __LINE__, eResult, EKivDeviceCounter::General);
  }
  eResult = pDevice->BeginSprites();
  if (!plat::GfxSucceeded(eResult)) {
    m_pDisplayMgr->OnDeviceError("call to Begin", kFile, __LINE__, eResult, EKivDeviceCounter::General);
    m_pDisplayMgr->LogPrintf("CKivDisplayRenderSurfD3DWin::BeginDrawing Failed! Call to pSprite->Begin failed.\n");
    // Closes the surface scene opened above, so the device is not left drawing into this texture.
    pDevice->EndRenderToSurface();
    m_bDrawing = false;
    return false;
  }
  // The stored clip is applied without a flush, since no sprite is queued yet in this pass.
  pView->ApplyClip(&m_ClipRect, false, kFile);
  return true;
}

bool CKivDisplayRenderSurfD3DWin::EndDrawing() {
  if (!m_bDrawing) {
    m_pDisplayMgr->LogPrintf("CKivDisplayRenderSurfD3DWin::EndDrawing Failed! m_bDrawing == false.\n");
    return false;
  }
  // Cleared first, so a failing step below still ends the pass and a new BeginDrawing is allowed.
  m_bDrawing = false;
  plat::GfxDevice* pDevice = GetDevice();
  if (pDevice == nullptr)
    return false;
  plat::GfxResult eResult = pDevice->FlushSprites();
  if (!plat::GfxSucceeded(eResult))
    m_pDisplayMgr->OnDeviceError("call to Flush", kFile, __LINE__, eResult, EKivDeviceCounter::General);
  eResult = pDevice->EndSprites();
  if (!plat::GfxSucceeded(eResult))
    m_pDisplayMgr->OnDeviceError("call to End", kFile, __LINE__, eResult, EKivDeviceCounter::General);
  // Only this last step decides the result; flush and end failures are reported but do not stop
  // it.
  eResult = pDevice->EndRenderToSurface();
  if (!plat::GfxSucceeded(eResult)) {
    m_pDisplayMgr->OnDeviceError("call to EndScene", kFile, __LINE__, eResult, EKivDeviceCounter::General);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Drawing, with the view's sprite

void CKivDisplayRenderSurfD3DWin::DrawTexEx(CKivTex* pTex, float x, float y, float fScaleX, float fScaleY,
                                            float fRotation, const float* pCentre, uint32_t nColor,
                                            const KivRect* pSrcRect) {
  // Draws go through the view's sprite path, which uses the same device, now targeting this
  // surface's texture.
  CKivDisplayRenderViewD3DWin* pView = m_pDisplayMgr->GetRenderViewD3D();
  if (!m_bDrawing || pView == nullptr)
    return;
  pView->DrawTexSprite(pTex, x, y, true, fScaleX, fScaleY, fRotation, pCentre, nColor, pSrcRect, kFile);
}

void CKivDisplayRenderSurfD3DWin::DrawTex(CKivTex* pTex, float x, float y, const float* pCentre, uint32_t nColor,
                                          const KivRect* pSrcRect) {
  CKivDisplayRenderViewD3DWin* pView = m_pDisplayMgr->GetRenderViewD3D();
  if (!m_bDrawing || pView == nullptr)
    return;
  pView->DrawTexSprite(pTex, x, y, false, 1.0f, 1.0f, 0.0f, pCentre, nColor, pSrcRect, kFile);
}

void CKivDisplayRenderSurfD3DWin::DrawSurfEx(CKivDisplayRenderSurf* pSurf, float x, float y, float fScaleX,
                                             float fScaleY, float fRotation, const float* pCentre, uint32_t nColor,
                                             const KivRect* pSrcRect) {
  CKivDisplayRenderViewD3DWin* pView = m_pDisplayMgr->GetRenderViewD3D();
  // Only surfaces of this kind have a device texture to draw from; any other kind is skipped.
  auto* pD3DSurf = dynamic_cast<CKivDisplayRenderSurfD3DWin*>(pSurf);
  if (!m_bDrawing || pView == nullptr || pD3DSurf == nullptr)
    return;
  pView->DrawGfxSprite(pD3DSurf->GetD3DTex(), x, y, true, fScaleX, fScaleY, fRotation, pCentre, nColor, pSrcRect,
                       kFile);
}

void CKivDisplayRenderSurfD3DWin::DrawSurf(CKivDisplayRenderSurf* pSurf, float x, float y, const float* pCentre,
                                           uint32_t nColor, const KivRect* pSrcRect) {
  CKivDisplayRenderViewD3DWin* pView = m_pDisplayMgr->GetRenderViewD3D();
  auto* pD3DSurf = dynamic_cast<CKivDisplayRenderSurfD3DWin*>(pSurf);
  if (!m_bDrawing || pView == nullptr || pD3DSurf == nullptr)
    return;
  pView->DrawGfxSprite(pD3DSurf->GetD3DTex(), x, y, false, 1.0f, 1.0f, 0.0f, pCentre, nColor, pSrcRect, kFile);
}

// No drawing check here: FillRectOn draws through this surface's own DrawTexEx, which does the
// check.
void CKivDisplayRenderSurfD3DWin::FillRect(float x1, float y1, float x2, float y2, uint32_t nColor) {
  CKivDisplayRenderViewD3DWin* pView = m_pDisplayMgr->GetRenderViewD3D();
  if (pView != nullptr)
    pView->FillRectOn(this, x1, y1, x2, y2, nColor);
}

bool CKivDisplayRenderSurfD3DWin::SetClipRect(const KivRect* pRect) {
  // Null means the whole surface in inclusive form; an unchanged rectangle returns early without a
  // flush.
  const KivRect clip = pRect != nullptr ? *pRect : KivRect{0, 0, m_nWidth - 1, m_nHeight - 1};
  if (clip == m_ClipRect)
    return true;
  // Stored even outside a pass, so the next BeginDrawing applies it.
  m_ClipRect = clip;
  CKivDisplayRenderViewD3DWin* pView = m_pDisplayMgr->GetRenderViewD3D();
  if (m_bDrawing && pView != nullptr)
    pView->ApplyClip(pRect != nullptr ? &m_ClipRect : nullptr, true, kFile);
  return true;
}

void CKivDisplayRenderSurfD3DWin::Flush() {
  plat::GfxDevice* pDevice = GetDevice();
  if (!m_bDrawing || pDevice == nullptr)
    return;
  const plat::GfxResult eResult = pDevice->FlushSprites();
  if (!plat::GfxSucceeded(eResult))
    m_pDisplayMgr->OnDeviceError("call to Flush", kFile, __LINE__, eResult, EKivDeviceCounter::General);
}

void CKivDisplayRenderSurfD3DWin::MarkLayer() {
  plat::GfxDevice* pDevice = GetDevice();
  if (m_bDrawing && pDevice != nullptr)
    pDevice->MarkLayer();
}

// ---------------------------------------------------------------------------------------------------------
// Device loss and reset

void CKivDisplayRenderSurfD3DWin::OnLostDevice() {
  // The hook runs while the texture still exists, so a subclass can still read it.
  OnBeforeLostDevice();
  m_pD3DTex.reset();
}

void CKivDisplayRenderSurfD3DWin::OnResetDevice() {
  plat::GfxDevice* pDevice = GetDevice();
  // Any old texture is dropped first, even without a device, so a surface never keeps a texture
  // from the device before the reset.
  m_pD3DTex.reset();
  if (pDevice != nullptr) {
    const plat::GfxResult eResult =
        pDevice->CreateTexture(m_nWidth, m_nHeight, GfxFormatOf(m_nFormat), plat::GfxPool::RenderTarget, m_pD3DTex);
    if (!plat::GfxSucceeded(eResult)) {
      // Counted under RenderSurface, apart from the general drawing errors; the surface stays
      // without a texture, and its next BeginDrawing fails.
      m_pDisplayMgr->OnDeviceError("call to CKivDisplayRenderSurfD3DWin::OnResetDevice", kFile, __LINE__, eResult,
                                   EKivDeviceCounter::RenderSurface);
      m_pD3DTex.reset();
    }
  }
  // Runs whether or not the texture was made, so a subclass must check GetD3DTex before using it.
  OnAfterResetDevice();
}
