// The display manager over the graphics device layer (g_DisplayMgr): view, frame, textures, render surfaces.
#include "Src/graphics/KivDisplayMgrD3DWin.h"

#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIterator.h"
#include "Src/graphics/KivDisplayRenderSurfD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTexD3DWin.h"
#include "platform/window/ActiveWindow.h"

// Read by CKivDisplayBackFrameMgr::Init, which refuses to start while this is null or not
// initialised.
CKivDisplayMgrD3DWin* g_DisplayMgr = nullptr;

namespace {

// Passed as the file name in every OnDeviceError report from this file.
constexpr const char* kFile = "KivDisplayMgrD3DWin.cpp";
// Every screen mode the device layer shows is 32 bits per pixel.
constexpr int32_t kDisplayBitsPerPixel = 32;

}  // namespace

CKivDisplayMgrD3DWin::CKivDisplayMgrD3DWin() = default;

CKivDisplayMgrD3DWin::~CKivDisplayMgrD3DWin() {
  if (m_bInitialized)
    Term();
  m_RenderSurfs.RemoveAll();
}

const CKivString* CKivDisplayMgrD3DWin::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayMgrD3DWin);
}

CKivDisplayRenderView* CKivDisplayMgrD3DWin::GetRenderView() const {
  return m_pRenderView;
}

CKivTexMgr* CKivDisplayMgrD3DWin::GetTexMgr() const {
  return m_pTexMgr;
}

plat::GfxDevice* CKivDisplayMgrD3DWin::GetGfxDevice() const {
  return m_pRenderView != nullptr ? m_pRenderView->GetDevice() : nullptr;
}

void CKivDisplayMgrD3DWin::SetDeviceFactory(KivGfxDeviceFactory factory, void* pWindow) {
  m_DeviceFactory = std::move(factory);
  // Having a factory counts as having a device. Init checks this flag to skip its own probe, and
  // GetCurDisplayModeInfo requires it.
  m_bD3DCreated = static_cast<bool>(m_DeviceFactory);
  m_pWindow = pWindow;
}

std::unique_ptr<plat::GfxDevice> CKivDisplayMgrD3DWin::MakeDevice() const {
  // Each call builds a new device from the factory; an empty factory gives null.
  return m_DeviceFactory ? m_DeviceFactory() : nullptr;
}

bool CKivDisplayMgrD3DWin::Init(void* pWindow) {
  if (m_bInitialized)
    return false;
  if (m_bOutputDXErrors)
    LogPrintf("CKivDisplayMgrD3DWin::Init : output errors to log is enabled\n");
  // Without a factory set beforehand, one device is made only as a probe and dropped at once by
  // its unique_ptr. The stored factory then makes later devices the same way.
  if (!m_bD3DCreated) {
    m_pWindow = pWindow;
    // The back end named by the environment, or the preferred one; an unknown name has no device.
    if (plat::CreateGfxDevice(nullptr) == nullptr)
      return false;
    SetDeviceFactory([] { return plat::CreateGfxDevice(nullptr); }, pWindow);
  }
  m_pRenderView = new (std::nothrow) CKivDisplayRenderViewD3DWin(this);
  // Each object is created only when the one before it exists, so the single null check below
  // covers all three allocations.
  m_pFrame = m_pRenderView != nullptr ? new (std::nothrow) CKivDisplayRenderViewFrame(this) : nullptr;
  m_pTexMgr = m_pFrame != nullptr ? new (std::nothrow) CKivTexMgrD3DWin() : nullptr;
  if (m_pTexMgr == nullptr) {
    // Deleting null does nothing, so this frees whichever of the first two were made.
    delete m_pFrame;
    delete m_pRenderView;
    m_pFrame = nullptr;
    m_pRenderView = nullptr;
    return false;
  }
  // Set before the texture manager's Init so that Term, which returns early while the flag is
  // false, can undo the partial setup on failure.
  m_bInitialized = true;
  if (!m_pTexMgr->Init(this, 0)) {
    Term();
    return false;
  }
  return true;
}

void CKivDisplayMgrD3DWin::Term() {
  if (!m_bInitialized)
    return;
  // The frame goes before the texture manager: its back-frame pieces are textures of that manager, and
  // handing them back after the manager has deleted every texture would touch freed memory.
  if (m_pFrame != nullptr)
    m_pFrame->Term();
  if (m_pTexMgr != nullptr)
    m_pTexMgr->Term();
  delete m_pRenderView;
  m_pRenderView = nullptr;
  delete m_pFrame;
  m_pFrame = nullptr;
  delete m_pTexMgr;
  m_pTexMgr = nullptr;
  // With the factory and flag cleared, the next Init probes and builds a factory again unless
  // SetDeviceFactory is called first.
  m_DeviceFactory = nullptr;
  m_bD3DCreated = false;
  m_bInitialized = false;
}

// ---------------------------------------------------------------------------------------------------------
// Render surfaces

CKivDisplayRenderSurf* CKivDisplayMgrD3DWin::CreateRenderSurface(int32_t nWidth, int32_t nHeight,
                                                                 KivPixelFormat nFormat) {
  if (nWidth <= 0 || nHeight <= 0)
    return nullptr;
  // The format is normalised before the check, and the normalised value is the one the surface
  // records.
  const KivPixelFormat nNormal = Kiv_PixelFormatNormalize(nFormat);
  plat::GfxFormat eFormat;
  if (nNormal == kKivPixelFormatARGB8888) {
    eFormat = plat::GfxFormat::Argb8888;
  } else if (nNormal == kKivPixelFormatXRGB8888) {
    eFormat = plat::GfxFormat::Xrgb8888;
  } else {
    LogPrintf("CKivDisplayMgrD3DWin::CreateRenderSurface: Unsupported texture format. nTexFormat=%i(%u)\n",
              static_cast<int>(nFormat), static_cast<unsigned>(nFormat));
    return nullptr;
  }
  plat::GfxDevice* pDevice = GetGfxDevice();
  if (pDevice == nullptr)
    return nullptr;
  std::unique_ptr<plat::GfxTexture> pTex;
  const plat::GfxResult eResult = pDevice->CreateTexture(nWidth, nHeight, eFormat, plat::GfxPool::RenderTarget, pTex);
  // A success code with no texture is reported as InvalidCall, so OnDeviceError, which ignores
  // successes, still logs it. Only an out-of-video-memory result raises the render-surface
  // counter.
  if (!plat::GfxSucceeded(eResult) || pTex == nullptr) {
    OnDeviceError("call to D3DXCreateTexture in CKivDisplayMgrD3DWin::CreateRenderSurface", kFile, __LINE__,
                  plat::GfxSucceeded(eResult) ? plat::GfxResult::InvalidCall : eResult,
                  EKivDeviceCounter::RenderSurface);
    return nullptr;
  }
  auto* pSurf = new (std::nothrow) CKivDisplayRenderSurfD3DWin(this, nWidth, nHeight, nNormal, std::move(pTex));
  if (pSurf == nullptr)
    return nullptr;
  pSurf->SetHeapOwned(true);
  CKivCollectionBagInternalElem* pElem = nullptr;
  // AddEx hands back the list element, so RemoveRenderSurface can unlink it directly without
  // searching.
  if (!m_RenderSurfs.AddEx(pSurf, &pElem)) {
    delete pSurf;
    return nullptr;
  }
  pSurf->SetListElem(static_cast<CKivCollectionList::CElem*>(pElem));
  // The list's reference is the only one: the surface lives until it is removed.
  pSurf->Release();
  return pSurf;
}

void CKivDisplayMgrD3DWin::RemoveRenderSurface(CKivDisplayRenderSurf* pSurf) {
  // Surfaces of another kind, or ones already removed, have no element and are ignored, so a
  // second removal does nothing.
  auto* pD3DSurf = dynamic_cast<CKivDisplayRenderSurfD3DWin*>(pSurf);
  if (pD3DSurf == nullptr || pD3DSurf->GetListElem() == nullptr)
    return;
  CKivCollectionList::CElem* pElem = pD3DSurf->GetListElem();
  // The element pointer is cleared before unlinking, so the surface no longer refers to an element
  // once it has left the list.
  pD3DSurf->SetListElem(nullptr);
  m_RenderSurfs.UnlinkElem(pElem);
}

void CKivDisplayMgrD3DWin::OnLostDevice() {
  // Every listed surface is told first, then the view; OnResetDevice below keeps the same order.
  for (CKivCollectionList::CElem* pElem = m_RenderSurfs.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    if (auto* pSurf = dynamic_cast<CKivDisplayRenderSurfD3DWin*>(pElem->m_pObject))
      pSurf->OnLostDevice();
  }
  if (m_pRenderView != nullptr)
    m_pRenderView->OnLostDevice();
}

void CKivDisplayMgrD3DWin::OnResetDevice() {
  for (CKivCollectionList::CElem* pElem = m_RenderSurfs.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    if (auto* pSurf = dynamic_cast<CKivDisplayRenderSurfD3DWin*>(pElem->m_pObject))
      pSurf->OnResetDevice();
  }
  if (m_pRenderView != nullptr)
    m_pRenderView->OnResetDevice();
}

// ---------------------------------------------------------------------------------------------------------
// Display mode

bool CKivDisplayMgrD3DWin::GetCurDisplayModeInfo(uint32_t nAdapter, int32_t* pnWidth, int32_t* pnHeight,
                                                 int32_t* pnBitsPerPixel, int32_t* pnRefreshRate) {
  if (!m_bD3DCreated)
    return false;
  // The screen size comes from the window system's metrics, not from the device.
  plat::WindowSystem* pWindows = plat::GetActiveWindowSystem();
  const int32_t nWidth = pWindows != nullptr ? pWindows->GetSystemMetrics(plat::SM_CXSCREEN) : 0;
  const int32_t nHeight = pWindows != nullptr ? pWindows->GetSystemMetrics(plat::SM_CYSCREEN) : 0;
  // Only adapter 0 is answered. A missing window system gives 0 by 0 and is logged as
  // NotAvailable, which raises no failure counter.
  if (nAdapter != 0 || nWidth <= 0 || nHeight <= 0) {
    OnDeviceError("call to GetAdapterDisplayMode in CKivDisplayMgrD3DWin::GetCurDisplayModeInfo", kFile, __LINE__,
                  plat::GfxResult::NotAvailable, EKivDeviceCounter::General);
    return false;
  }
  if (pnWidth != nullptr)
    *pnWidth = nWidth;
  if (pnHeight != nullptr)
    *pnHeight = nHeight;
  if (pnBitsPerPixel != nullptr)
    *pnBitsPerPixel = kDisplayBitsPerPixel;
  // The refresh rate is always reported as 0.
  if (pnRefreshRate != nullptr)
    *pnRefreshRate = 0;
  return true;
}

int32_t CKivDisplayMgrD3DWin::GetDisplayModeWidth() {
  int32_t nWidth = 0;
  // A failed query yields 0.
  return GetCurDisplayModeInfo(0, &nWidth, nullptr, nullptr, nullptr) ? nWidth : 0;
}

int32_t CKivDisplayMgrD3DWin::GetDisplayModeHeight() {
  int32_t nHeight = 0;
  return GetCurDisplayModeInfo(0, nullptr, &nHeight, nullptr, nullptr) ? nHeight : 0;
}
