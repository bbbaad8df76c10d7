// The window's render view over the graphics device: device creation and reset, frames, sprite draws, scissor.
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderSurfD3DWin.h"
#include "Src/graphics/KivTexAtlas.h"
#include "Src/graphics/KivTexD3DWin.h"
#include "Src/graphics/KivTexMgr.h"

namespace {

// Passed with each device error so the log names the source file this call came from.
constexpr const char* kFile = "KivDisplayRenderViewD3DWin.cpp";
// The white texture is never purged.
constexpr uint32_t kWhiteTexFlags = KivTexFlagNeverPurge;
// Divisor for FillRectOn, which scales the square white texture to the rectangle's size.
constexpr float kWhiteTexSizeF = static_cast<float>(kKivWhiteTexSize);

// Copies the four edges unchanged: a source rectangle is already in the platform's
// one-past-the-end form.
plat::GfxRect ToGfxRect(const KivRect& rect) {
  return plat::GfxRect{rect.nLeft, rect.nTop, rect.nRight, rect.nBottom};
}

}  // namespace

const CKivString* CKivDisplayRenderViewD3D::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayRenderViewD3D);
}

CKivDisplayRenderViewD3DWin::CKivDisplayRenderViewD3DWin(CKivDisplayMgrD3DWin* pDisplayMgr)
    : m_pDisplayMgr(pDisplayMgr) {}

// Only a created device is torn down, which also hands the white texture back to the texture
// manager.
CKivDisplayRenderViewD3DWin::~CKivDisplayRenderViewD3DWin() {
  if (m_bCreated)
    DestroyDevice();
}

const CKivString* CKivDisplayRenderViewD3DWin::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayRenderViewD3DWin);
}

// Every error from the view goes to the manager's general counter with this file's name.
void CKivDisplayRenderViewD3DWin::ReportError(const char* pszCall, uint32_t nLine, plat::GfxResult eResult) {
  if (m_pDisplayMgr != nullptr)
    m_pDisplayMgr->OnDeviceError(pszCall, kFile, nLine, eResult, EKivDeviceCounter::General);
}

// ---------------------------------------------------------------------------------------------------------
// Device life

void CKivDisplayRenderViewD3DWin::BuildPresentParams() {
  // Starts from a default-built parameter set, so no field from an earlier mode outlives a change.
  m_PresentParams = plat::GfxDeviceParams{};
  m_PresentParams.nWidth = m_nWidth;
  m_PresentParams.nHeight = m_nHeight;
  m_PresentParams.bFullScreen = m_bFullScreen;
  // Without a manager there is no window to present to; the device then gets a null native window.
  m_PresentParams.pNativeWindow = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetWindow() : nullptr;
}

bool CKivDisplayRenderViewD3DWin::CreateDevice(bool bFullScreen, int32_t nWidth, int32_t nHeight, uint32_t nAdapter,
                                               int32_t* pnResult) {
  // Writes the result code only when the caller asked for it.
  auto result = [pnResult](int32_t nCode) {
    if (pnResult != nullptr)
      *pnResult = nCode;
  };
  // Checks run in this order, and the first failing one decides the code: already created, no
  // manager, manager not initialised, no device factory.
  if (m_bCreated) {
    result(kKivCreateDeviceAlreadyCreated);
    return false;
  }
  if (m_pDisplayMgr == nullptr) {
    result(kKivCreateDeviceNoDisplayMgr);
    return false;
  }
  if (!m_pDisplayMgr->IsInitialized()) {
    result(kKivCreateDeviceDisplayMgrNotInitialized);
    return false;
  }
  if (!m_pDisplayMgr->HasDeviceFactory()) {
    result(kKivCreateDeviceNoD3D);
    return false;
  }
  m_bFullScreen = bFullScreen;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nAdapter = nAdapter;
  m_bDrawing = false;
  m_bStatesSaved = false;
  // Runs after the new size is stored, so the clip becomes the whole new view; drawing is off, so
  // no scissor is set yet.
  SetClipRect(nullptr);

  std::unique_ptr<plat::GfxDevice> pDevice = m_pDisplayMgr->MakeDevice();
  if (pDevice == nullptr) {
    ReportError("call to CreateDevice", __LINE__, plat::GfxResult::NotAvailable);
    result(kKivCreateDeviceFailed);
    return false;
  }
  BuildPresentParams();
  // Device creation takes the same parameters that later resets reuse.
  const plat::GfxResult eResult = pDevice->Create(m_PresentParams);
  if (!plat::GfxSucceeded(eResult)) {
    ReportError("call to CreateDevice", __LINE__, eResult);
    result(kKivCreateDeviceFailed);
    return false;
  }
  m_pDevice = std::move(pDevice);
  // Sets the viewport to the new size; the device is only marked created after this, once it is
  // fully set up.
  OnResetDevice();
  m_bCreated = true;
  m_bDeviceValid = true;
  result(kKivCreateDeviceCreated);
  return true;
}

void CKivDisplayRenderViewD3DWin::DestroyDevice() {
  CKivTexMgr* pTexMgr = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetTexMgr() : nullptr;
  // The white texture is returned to the texture manager only while that manager is still
  // initialised; otherwise the pointer is just dropped.
  if (m_pWhiteTex != nullptr && pTexMgr != nullptr && pTexMgr->IsInitialized())
    pTexMgr->RemoveTex(m_pWhiteTex);
  m_pWhiteTex = nullptr;
  // Freeing the device leaves any surface texture without a device; surfaces reach the device only
  // through GetDevice.
  m_pDevice.reset();
  m_bCreated = false;
  m_bDeviceValid = false;
  m_bDrawing = false;
}

// The view keeps nothing to free before a reset; its state is rebuilt in OnResetDevice.
void CKivDisplayRenderViewD3DWin::OnLostDevice() {}

void CKivDisplayRenderViewD3DWin::SetViewForSize(int32_t nWidth, int32_t nHeight) {
  if (m_pDevice == nullptr)
    return;
  // The device puts pixel centres on whole coordinates with y downward, as the 2D projection asks.
  m_Viewport = plat::GfxRect{0, 0, nWidth, nHeight};
  const plat::GfxResult eResult = m_pDevice->SetViewport(m_Viewport);
  if (!plat::GfxSucceeded(eResult))
    ReportError("call to SetTransform", __LINE__, eResult);
}

void CKivDisplayRenderViewD3DWin::OnResetDevice() {
  // Uses the stored size, so after Change the viewport follows the new mode.
  SetViewForSize(m_nWidth, m_nHeight);
}

// ---------------------------------------------------------------------------------------------------------
// Frames

bool CKivDisplayRenderViewD3DWin::BeginDrawing(bool bClear) {
  CKivDisplayMgrD3DWin* pMgr = m_pDisplayMgr;
  // A frame already open is refused, so BeginDrawing and EndDrawing must alternate.
  if (m_bDrawing) {
    pMgr->LogPrintf("CKivDisplayRenderViewD3DWin::BeginDrawing Failed! m_bDrawing == true.\n");
    return false;
  }
  if (m_pDevice == nullptr)
    return false;
  const plat::DeviceState eState = m_pDevice->GetState();
  switch (eState) {
    case plat::DeviceState::Ok:
      break;
    case plat::DeviceState::Lost:
      // BeginScene fails below while the device is lost, so the frame is skipped.
      pMgr->LogPrintf(
          "CKivDisplayRenderViewD3DWin::BeginDrawing Failed! TestCooperativeLevel returned D3DERR_DEVICELOST.\n");
      break;
    case plat::DeviceState::NeedsReset: {
      pMgr->LogPrintf(
          "CKivDisplayRenderViewD3DWin::BeginDrawing Failed! D3DERR_DEVICENOTRESET received resetting device.\n");
      // The manager frees every surface texture before Reset and makes them again after, as a
      // reset needs all device resources freed.
      pMgr->OnLostDevice();
      const plat::GfxResult eResult = m_pDevice->Reset(m_PresentParams);
      if (!plat::GfxSucceeded(eResult)) {
        pMgr->LogPrintf("CKivDisplayRenderViewD3DWin::BeginDrawing Device reset failed our device is not valid!!!\n");
        // An invalid device is kept; the next frame checks its state again and can retry the
        // reset.
        m_bDeviceValid = false;
        return false;
      }
      m_bDeviceValid = true;
      pMgr->OnResetDevice();
      break;
    }
    default:
      // Any other state is logged as a number and the frame is tried anyway.
      pMgr->LogPrintf(
          "CKivDisplayRenderViewD3DWin::BeginDrawing : Call to TestCooperativeLevel() returned an unknown value = %i "
          "(%x)!!!!!\n",
          static_cast<int>(eState), static_cast<unsigned>(eState));
      break;
  }

  // A render surface drawn before may have left its own size behind.
  SetViewForSize(m_nWidth, m_nHeight);
  plat::GfxResult eResult = m_pDevice->BeginScene();
  if (!plat::GfxSucceeded(eResult)) {
    ReportError("call to BeginScene", __LINE__, eResult);
    pMgr->LogPrintf("CKivDisplayRenderViewD3DWin::BeginDrawing Failed! Call to m_pD3DDevice->BeginScene failed.\n");
    return false;
  }
  // A failed clear is only a warning; the frame still draws.
  if (bClear) {
    eResult = m_pDevice->Clear(kKivDisplayOpaqueBlack);
    if (!plat::GfxSucceeded(eResult)) {
      ReportError("call to Clear", __LINE__, eResult);
      pMgr->LogPrintf("CKivDisplayRenderViewD3DWin::BeginDrawing : Warning! : Call to m_pD3DDevice->Clear failed.\n");
    }
  }
  eResult = m_pDevice->BeginSprites();
  if (!plat::GfxSucceeded(eResult)) {
    ReportError("call to Begin", __LINE__, eResult);
    pMgr->LogPrintf("CKivDisplayRenderViewD3DWin::BeginDrawing Failed! Call to pSprite->Begin failed.\n");
    // Closes the scene opened above, so the next frame can begin one again.
    m_pDevice->EndScene();
    return false;
  }
  // Applied before m_bDrawing is set; no flush is needed since nothing is queued yet.
  ApplyClip(&m_ClipRect, false, kFile);
  m_bDrawing = true;
  return true;
}

bool CKivDisplayRenderViewD3DWin::EndDrawing() {
  if (!m_bDrawing) {
    m_pDisplayMgr->LogPrintf("CKivDisplayRenderViewD3DWin::EndDrawing Failed! m_bDrawing == false.\n");
    return false;
  }
  // Cleared first, so the frame is over even if a step below fails.
  m_bDrawing = false;
  // A failing step does not stop the next.
  plat::GfxResult eResult = m_pDevice->FlushSprites();
  if (!plat::GfxSucceeded(eResult))
    ReportError("call to Flush", __LINE__, eResult);
  eResult = m_pDevice->EndSprites();
  if (!plat::GfxSucceeded(eResult))
    ReportError("call to End", __LINE__, eResult);
  eResult = m_pDevice->EndScene();
  if (!plat::GfxSucceeded(eResult))
    ReportError("call to EndScene", __LINE__, eResult);
  // Only Present decides the result; earlier failures are reported but do not stop presenting.
  eResult = m_pDevice->Present();
  if (!plat::GfxSucceeded(eResult)) {
    ReportError("call to Present", __LINE__, eResult);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Sprite draws

void CKivDisplayRenderViewD3DWin::DrawGfxSprite(plat::GfxTexture* pGfxTex, float x, float y, bool bScaled,
                                                float fScaleX, float fScaleY, float fRotation, const float* pCentre,
                                                uint32_t nColor, const KivRect* pSrcRect, const char* pszFile) {
  // A surface that lost its texture in a failed reset passes null here and draws nothing.
  if (m_pDevice == nullptr || pGfxTex == nullptr)
    return;
  // The scaled path joins scaling and rotation with the translation to x, y; the plain path only
  // moves the sprite, so scale and rotation arguments are ignored there.
  const plat::GfxTransform transform = bScaled ? plat::GfxTransform::Scaling(fScaleX, fScaleY) *
                                                     plat::GfxTransform::RotationZ(fRotation) *
                                                     plat::GfxTransform::Translation(x, y)
                                               : plat::GfxTransform::Translation(x, y);
  plat::GfxResult eResult = m_pDevice->SetSpriteTransform(transform);
  // A failed transform is reported but the sprite is still drawn, with whatever transform the
  // device then holds.
  if (!plat::GfxSucceeded(eResult))
    m_pDisplayMgr->OnDeviceError("call to SetTransform", pszFile, __LINE__, eResult, EKivDeviceCounter::General);
  const plat::GfxPoint centre =
      pCentre != nullptr ? plat::GfxPoint{pCentre[0], pCentre[1]} : plat::GfxPoint{0.0f, 0.0f};
  // Filled only when a source rectangle is given; otherwise DrawSprite gets null and draws the
  // whole texture.
  plat::GfxRect src;
  if (pSrcRect != nullptr)
    src = ToGfxRect(*pSrcRect);
  eResult = m_pDevice->DrawSprite(pGfxTex, pSrcRect != nullptr ? &src : nullptr, &centre, nColor);
  if (!plat::GfxSucceeded(eResult))
    m_pDisplayMgr->OnDeviceError("call to Draw", pszFile, __LINE__, eResult, EKivDeviceCounter::General);
}

void CKivDisplayRenderViewD3DWin::DrawTexSprite(CKivTex* pTex, float x, float y, bool bScaled, float fScaleX,
                                                float fScaleY, float fRotation, const float* pCentre, uint32_t nColor,
                                                const KivRect* pSrcRect, const char* pszFile) {
  // An unloaded texture draws nothing and is not touched.
  if (pTex == nullptr || !pTex->IsLoaded())
    return;
  if (auto* pD3DTex = dynamic_cast<CKivTexD3DWin*>(pTex)) {
    DrawGfxSprite(pD3DTex->GetD3DTex(), x, y, bScaled, fScaleX, fScaleY, fRotation, pCentre, nColor, pSrcRect, pszFile);
  } else if (auto* pElem = dynamic_cast<CKivTexAtlasElem*>(pTex)) {
    // An element draws from its atlas's device texture, moved and turned to where it lies in the atlas;
    // it always goes through the scaled draw.
    CKivTexAtlas* pAtlas = pElem->GetAtlas();
    auto* pAtlasTex = pAtlas != nullptr ? dynamic_cast<CKivTexD3DWin*>(pAtlas->GetInnerTex()) : nullptr;
    if (pAtlasTex == nullptr)
      return;
    // With no source rectangle the empty rectangle is passed, and the flag tells AdjustDrawParams
    // that none was given; if it refuses the element, nothing is drawn.
    KivRect src = pSrcRect != nullptr ? *pSrcRect : KivRect{};
    float fX = x;
    float fY = y;
    // An unscaled draw goes in with no rotation and a scale of 1, so only the turn
    // AdjustDrawParams adds for the atlas placement applies.
    float fAngle = bScaled ? fRotation : 0.0f;
    if (!CKivTexAtlasElem::AdjustDrawParams(pElem, &fX, &fY, &src, pSrcRect == nullptr, &fAngle, pCentre))
      return;
    DrawGfxSprite(pAtlasTex->GetD3DTex(), fX, fY, true, bScaled ? fScaleX : 1.0f, bScaled ? fScaleY : 1.0f, fAngle,
                  pCentre, nColor, &src, pszFile);
  } else {
    // A texture of any other kind draws nothing and is not touched.
    return;
  }
  // Touched only after a draw was tried, so textures that are used here count as in use.
  pTex->Touch();
}

void CKivDisplayRenderViewD3DWin::DrawTexEx(CKivTex* pTex, float x, float y, float fScaleX, float fScaleY,
                                            float fRotation, const float* pCentre, uint32_t nColor,
                                            const KivRect* pSrcRect) {
  if (!m_bDrawing)
    return;
  DrawTexSprite(pTex, x, y, true, fScaleX, fScaleY, fRotation, pCentre, nColor, pSrcRect, kFile);
}

void CKivDisplayRenderViewD3DWin::DrawTex(CKivTex* pTex, float x, float y, const float* pCentre, uint32_t nColor,
                                          const KivRect* pSrcRect) {
  if (!m_bDrawing)
    return;
  DrawTexSprite(pTex, x, y, false, 1.0f, 1.0f, 0.0f, pCentre, nColor, pSrcRect, kFile);
}

void CKivDisplayRenderViewD3DWin::DrawSurfEx(CKivDisplayRenderSurf* pSurf, float x, float y, float fScaleX,
                                             float fScaleY, float fRotation, const float* pCentre, uint32_t nColor,
                                             const KivRect* pSrcRect) {
  auto* pD3DSurf = dynamic_cast<CKivDisplayRenderSurfD3DWin*>(pSurf);
  if (!m_bDrawing || pD3DSurf == nullptr)
    return;
  DrawGfxSprite(pD3DSurf->GetD3DTex(), x, y, true, fScaleX, fScaleY, fRotation, pCentre, nColor, pSrcRect, kFile);
}

void CKivDisplayRenderViewD3DWin::DrawSurf(CKivDisplayRenderSurf* pSurf, float x, float y, const float* pCentre,
                                           uint32_t nColor, const KivRect* pSrcRect) {
  auto* pD3DSurf = dynamic_cast<CKivDisplayRenderSurfD3DWin*>(pSurf);
  if (!m_bDrawing || pD3DSurf == nullptr)
    return;
  DrawGfxSprite(pD3DSurf->GetD3DTex(), x, y, false, 1.0f, 1.0f, 0.0f, pCentre, nColor, pSrcRect, kFile);
}

// Used by the view and by surfaces, so the fill lands on whichever target is passed and goes
// through its drawing check.
void CKivDisplayRenderViewD3DWin::FillRectOn(CKivDisplayRenderBase* pTarget, float x1, float y1, float x2, float y2,
                                             uint32_t nColor) {
  // An inverted rectangle draws nothing; equal corners fill one pixel.
  if (pTarget == nullptr || x1 > x2 || y1 > y2)
    return;
  // The white texture is made on first use and kept until DestroyDevice hands it back.
  if (m_pWhiteTex == nullptr) {
    CKivTexMgr* pTexMgr = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetTexMgr() : nullptr;
    if (pTexMgr == nullptr)
      return;
    m_pWhiteTex = pTexMgr->CreateSolidTex(kKivWhiteTexSize, kKivWhiteTexSize, kKivDisplayColorWhite,
                                          kKivPixelFormatARGB8888, kWhiteTexFlags);
    if (m_pWhiteTex == nullptr)
      return;
  }
  // Bounds are inclusive, so x1 = 10 and x2 = 19 cover 10 pixels; the white texture is scaled by
  // 10 over its side length to cover them.
  pTarget->DrawTexEx(m_pWhiteTex, x1, y1, (x2 - x1 + 1.0f) / kWhiteTexSizeF, (y2 - y1 + 1.0f) / kWhiteTexSizeF, 0.0f,
                     nullptr, nColor, nullptr);
}

void CKivDisplayRenderViewD3DWin::FillRect(float x1, float y1, float x2, float y2, uint32_t nColor) {
  FillRectOn(this, x1, y1, x2, y2, nColor);
}

void CKivDisplayRenderViewD3DWin::Flush() {
  if (!m_bDrawing || m_pDevice == nullptr)
    return;
  const plat::GfxResult eResult = m_pDevice->FlushSprites();
  if (!plat::GfxSucceeded(eResult))
    ReportError("call to Flush", __LINE__, eResult);
}

void CKivDisplayRenderViewD3DWin::MarkLayer() {
  if (m_bDrawing && m_pDevice != nullptr)
    m_pDevice->MarkLayer();
}

// ---------------------------------------------------------------------------------------------------------
// Clip and scissor

void CKivDisplayRenderViewD3DWin::ApplyClip(const KivRect* pRect, bool bFlush, const char* pszFile) {
  // bFlush draws sprites already queued under the old scissor before it changes; BeginDrawing
  // passes false as nothing is queued yet.
  if (m_pDevice == nullptr)
    return;
  plat::GfxResult eResult;
  if (bFlush) {
    eResult = m_pDevice->FlushSprites();
    if (!plat::GfxSucceeded(eResult))
      m_pDisplayMgr->OnDeviceError("call to Flush", pszFile, __LINE__, eResult, EKivDeviceCounter::General);
  }
  // Null turns the scissor off instead of setting a rectangle.
  if (pRect == nullptr) {
    eResult = m_pDevice->SetScissor(nullptr);
  } else {
    // The scissor keeps right and bottom one past the last pixel.
    const plat::GfxRect scissor{pRect->nLeft, pRect->nTop, pRect->nRight + 1, pRect->nBottom + 1};
    eResult = m_pDevice->SetScissor(&scissor);
  }
  if (!plat::GfxSucceeded(eResult))
    m_pDisplayMgr->OnDeviceError("call to SetScissorRect", pszFile, __LINE__, eResult, EKivDeviceCounter::General);
}

bool CKivDisplayRenderViewD3DWin::SetClipRect(const KivRect* pRect) {
  // Null means the whole view in inclusive form; an unchanged rectangle returns early without a
  // flush.
  const KivRect clip = pRect != nullptr ? *pRect : KivRect{0, 0, m_nWidth - 1, m_nHeight - 1};
  if (clip == m_ClipRect)
    return true;
  m_ClipRect = clip;
  // Outside a frame the rectangle is only stored; the next BeginDrawing applies it.
  if (m_bDrawing)
    ApplyClip(pRect != nullptr ? &m_ClipRect : nullptr, true, kFile);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Mode changes and saved states

bool CKivDisplayRenderViewD3DWin::Change(bool bFullScreen, int32_t nWidth, int32_t nHeight) {
  // A size of 0 or below means keep the current one: Change(false, 0, 600) on a windowed 800×480
  // view only changes the height.
  const bool bNewWidth = nWidth > 0 && nWidth != m_nWidth;
  const bool bNewHeight = nHeight > 0 && nHeight != m_nHeight;
  if (bFullScreen == m_bFullScreen && !bNewWidth && !bNewHeight)
    return true;
  // With no device there is nothing to reset, and the stored mode is left as it was.
  if (m_pDevice == nullptr)
    return false;
  const int32_t nOldWidth = m_nWidth;
  const int32_t nOldHeight = m_nHeight;
  const bool bWasFullScreen = m_bFullScreen;
  // A size below 1 could only fail the reset: such a size keeps the current one.
  if (nWidth > 0)
    m_nWidth = nWidth;
  if (nHeight > 0)
    m_nHeight = nHeight;
  m_bFullScreen = bFullScreen;
  // The new mode is stored before the reset; if the reset fails it stays stored and the device is
  // marked invalid.
  BuildPresentParams();
  // Surfaces and the view free their device resources before Reset, as the device asks.
  m_pDisplayMgr->OnLostDevice();
  m_pDisplayMgr->LogPrintf(
      "CKivDisplayRenderViewD3DWin::Change Resetting D3D Device m_nWidth=%i m_nHeight=%i nOldWidth=%i nOldHeight=%i "
      "bWasFullScreen=%s bFullScreen=%s\n",
      m_nWidth, m_nHeight, nOldWidth, nOldHeight, bWasFullScreen ? "true" : "false", bFullScreen ? "true" : "false");
  const plat::GfxResult eResult = m_pDevice->Reset(m_PresentParams);
  if (!plat::GfxSucceeded(eResult)) {
    ReportError("call to Reset", __LINE__, eResult);
    m_bDeviceValid = false;
    return false;
  }
  m_bDeviceValid = true;
  m_pDisplayMgr->OnResetDevice();
  // The clip goes back to the whole view at its new size, as a clip set for the old size may no
  // longer fit.
  SetClipRect(nullptr);
  return true;
}

bool CKivDisplayRenderViewD3DWin::SaveDeviceStates() {
  // A second save before a restore keeps the first saved viewport.
  if (m_bStatesSaved)
    return true;
  if (m_pDevice != nullptr)
    m_SavedViewport = m_pDevice->GetViewport();
  m_bStatesSaved = true;
  return true;
}

bool CKivDisplayRenderViewD3DWin::RestoreDeviceStates() {
  if (!m_bStatesSaved)
    return true;
  // An empty saved viewport, as when no device existed at save time, is not applied; the saved
  // flag is still cleared.
  if (m_pDevice != nullptr && !m_SavedViewport.IsEmpty()) {
    const plat::GfxResult eResult = m_pDevice->SetViewport(m_SavedViewport);
    if (!plat::GfxSucceeded(eResult))
      ReportError("call to SetViewport", __LINE__, eResult);
  }
  m_bStatesSaved = false;
  return true;
}
