// The scene: set-up in its fixed order with the first error kept, teardown, shared scenes, the frame and its
// render passes, and the switches between windowed and full-screen display.
#include "Src/runtime/KivWap.h"

#include <algorithm>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/SoundMgr.h"
#include "platform/os/Heap.h"
#include "platform/window/ActiveWindow.h"

int32_t g_nEffectsVolume = 0;
CKivWap g_Wap;

namespace {

// The effects volume the game starts with once the scene is up.
constexpr int32_t kWapStartEffectsVolume = 100;
// The style a full-screen window gets.
constexpr uint32_t kFullScreenStyle = plat::WS_VISIBLE | plat::WS_SYSMENU;
constexpr uint32_t kFullScreenExStyle = plat::WS_EX_TOPMOST;

plat::WindowSystem* Windows() {
  return plat::GetActiveWindowSystem();
}

// Outer rectangle of the window (all zero without a window system).
plat::Rect WindowRect(plat::WindowHandle hWnd) {
  plat::Rect rc;
  if (plat::WindowSystem* pWindows = Windows())
    pWindows->GetWindowRect(hWnd, rc);
  return rc;
}

// The move uses the rectangle's Width and Height as the size. It then shows the window, so a
// window hidden before a full-screen switch becomes visible again.
void PlaceWindow(plat::WindowHandle hWnd, const plat::Rect& rc) {
  if (plat::WindowSystem* pWindows = Windows()) {
    pWindows->MoveWindow(hWnd, rc.nLeft, rc.nTop, rc.Width(), rc.Height());
    pWindows->ShowWindow(hWnd, plat::SW_SHOW);
  }
}

}  // namespace

// The argument order is height, then state, then width. The state is reset first, so an early
// false leaves bValid false. A true answer stores the window, the full-screen size, the work area
// as the windowed size, the current style and the window rectangle.
bool SaveWindowStyle(plat::WindowHandle hWnd, int32_t nFullScreenHeight, WindowStyleState* pState,
                     int32_t nFullScreenWidth, const plat::Rect* pRect) {
  if (pState == nullptr)
    return false;
  *pState = WindowStyleState();
  // With the state already reset, a null window leaves bValid false, so the mode switches later
  // skip every window step.
  if (hWnd == 0)
    return false;
  pState->hWnd = hWnd;
  pState->nFullScreenWidth = nFullScreenWidth;
  pState->nFullScreenHeight = nFullScreenHeight;
  // Without a window system, the windowed size and style stay 0 while the state still becomes
  // valid.
  if (plat::WindowSystem* pWindows = Windows()) {
    plat::Rect rcWork;
    if (pWindows->GetWorkArea(rcWork)) {
      pState->nWindowedWidth = rcWork.Width();
      pState->nWindowedHeight = rcWork.Height();
    }
    pState->uStyle = pWindows->GetWindowStyle(hWnd);
  }
  // A caller's rectangle wins over the window's current one, so Init can record where the window
  // should return to rather than where it is now.
  pState->rcWindow = pRect != nullptr ? *pRect : WindowRect(hWnd);
  pState->bValid = true;
  return true;
}

// The window's current style goes into uStyle before the full-screen style replaces it, so a later
// RestoreWindowStyle puts back what the window had just before this call.
void ApplyFullScreenWindowStyle(WindowStyleState* pState) {
  plat::WindowSystem* pWindows = Windows();
  if (pState == nullptr || pWindows == nullptr)
    return;
  pState->uStyle = pWindows->GetWindowStyle(pState->hWnd);
  pWindows->SetWindowStyle(pState->hWnd, kFullScreenStyle, kFullScreenExStyle);
  pState->hMenu = 0;
  plat::Rect rc;
  // Left and top stay zero, so the window covers the origin to the saved full-screen size. For
  // example, Init's screen metrics of 1920 by 1080 give a window of 1920 by 1080 at 0,0.
  rc.nRight = pState->nFullScreenWidth;
  rc.nBottom = pState->nFullScreenHeight;
  PlaceWindow(pState->hWnd, rc);
}

// This puts back the saved style pair and rcWindow. rcWindow comes from SaveWindowStyle or from
// SwitchToFullScreen, which captures it just before leaving windowed mode.
void RestoreWindowStyle(WindowStyleState* pState) {
  plat::WindowSystem* pWindows = Windows();
  if (pState == nullptr || pWindows == nullptr)
    return;
  pWindows->SetWindowStyle(pState->hWnd, pState->uStyle, pState->uExStyle);
  PlaceWindow(pState->hWnd, pState->rcWindow);
}

// Every constructed scene resets the frame clock that all scenes share, so the next update after a
// construction starts again with a delta of 0.
CKivWap::CKivWap() {
  g_WapFrameTime = 0;
  g_WapFrameDelta = 0;
  g_bWapFrameTimeSet = false;
}

// Term takes the TermShared path for a shared scene, so destroying a borrower frees only its own
// dynamic and fixed managers.
CKivWap::~CKivWap() {
  Term();
  m_WindowState = WindowStyleState();
}

const CKivString* CKivWap::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivWap);
}

// The display, sound, sound-output and animation managers are not checked, so a scene whose sound
// output was dropped still counts as valid.
bool CKivWap::IsValid() const {
  return m_pPageMgr != nullptr && m_pDynamicMgr != nullptr && m_pFixedMgr != nullptr && m_pImageMgr != nullptr &&
         m_pLogicMgr != nullptr && m_pPageMgr->IsValid();
}

bool CKivWap::Init(plat::WindowHandle hWnd, int32_t nWidth, int32_t nHeight, int32_t nDepth, uint32_t uFlags,
                   const CKivDisplayRenderViewFrameInit* pFrameInit, const plat::Rect* pWindowRect,
                   const PageDesc* pBackgroundDesc) {
  if (hWnd == 0)
    return false;
  // Term runs first, so calling Init again frees an earlier set-up.
  Term();
  m_nDepth = nDepth;
  m_hWnd = hWnd;
  m_uWapFlags = uFlags;
  // This stays true on every failed return below, so DrawFrame keeps refusing a half-built scene.
  // Only the successful end clears it.
  m_bModeChange = true;
  // The page depth is 0 when windowed. Full screen passes nDepth through: for example, depth 32
  // gives the pages 32.
  const int32_t nPageDepth = IsWindowed() ? 0 : nDepth;

  plat::WindowSystem* pWindows = Windows();
  const int32_t nScreenWidth = pWindows != nullptr ? pWindows->GetSystemMetrics(plat::SM_CXSCREEN) : 0;
  const int32_t nScreenHeight = pWindows != nullptr ? pWindows->GetSystemMetrics(plat::SM_CYSCREEN) : 0;
  SaveWindowStyle(hWnd, nScreenHeight, &m_WindowState, nScreenWidth, pWindowRect);
  // Starting in full screen only restyles the window. It is not moved, and the saved uStyle keeps
  // the style from before.
  if (!IsWindowed() && pWindows != nullptr) {
    pWindows->SetWindowStyle(hWnd, kFullScreenStyle, kFullScreenExStyle);
    m_WindowState.hMenu = 0;
  }

  // Without a frame-init record there is no display manager to draw through.
  m_pDisplayMgr = pFrameInit != nullptr ? dynamic_cast<CKivDisplayMgrD3DWin*>(pFrameInit->pDisplayMgr) : nullptr;
  if (m_pDisplayMgr == nullptr) {
    SetError(kWapErrDisplay);
    return false;
  }

  // All eight managers are allocated before any check. A failed allocation is caught by that
  // manager's own check below, so codes are reported in check order. Anything made before a
  // failure waits for Term.
  m_pPageMgr = new (std::nothrow) CPageMgr(this);
  m_pDynamicMgr = new (std::nothrow) CDynamicMgr(this);
  m_pFixedMgr = new (std::nothrow) CFixedMgr(this);
  m_pImageMgr = new (std::nothrow) CImageMgr(this);
  m_pLogicMgr = new (std::nothrow) CLogicMgr(this);
  m_pSoundMgr = new (std::nothrow) CSoundMgr(this);
  m_pAniMgr = new (std::nothrow) CAniMgr(this);
  m_pDirectSoundMgr = new (std::nothrow) CKivDirectSoundMgr();

  // A display manager that is already initialised keeps its device; only a fresh one is
  // initialised and given a device.
  if (!m_pDisplayMgr->IsInitialized()) {
    void* pNative = pWindows != nullptr ? pWindows->GetNativeWindow() : nullptr;
    if (!m_pDisplayMgr->Init(pNative)) {
      SetError(kWapErrDisplay);
      return false;
    }
    CKivDisplayRenderViewD3DWin* pView = m_pDisplayMgr->GetRenderViewD3D();
    int32_t nResult = 0;
    if (pView == nullptr || !pView->CreateDevice(!IsWindowed(), nWidth, nHeight, 0, &nResult)) {
      m_pDisplayMgr->Term();
      SetError(kWapErrDisplay);
      return false;
    }
  }
  // A frame that fails to take the record shuts the display manager down again, so the next Init
  // starts it from scratch.
  CKivDisplayRenderViewFrame* pFrame = m_pDisplayMgr->GetRenderViewFrame();
  if (pFrame == nullptr || !pFrame->InitFromRecord(pFrameInit)) {
    m_pDisplayMgr->Term();
    SetError(kWapErrFrame);
    return false;
  }

  // The checks run in this order: dynamic, fixed, image, logic, animation, page. SetError keeps
  // only the first code, so a later failure cannot hide the earlier one.
  if (m_pDynamicMgr == nullptr || !m_pDynamicMgr->Init()) {
    SetError(kWapErrDynamicMgr);
    return false;
  }
  if (m_pFixedMgr == nullptr || !m_pFixedMgr->Init()) {
    SetError(kWapErrFixedMgr);
    return false;
  }
  if (m_pImageMgr == nullptr || !m_pImageMgr->Init()) {
    SetError(kWapErrImageMgr);
    return false;
  }
  if (m_pLogicMgr == nullptr || !m_pLogicMgr->Init()) {
    SetError(kWapErrLogicMgr);
    return false;
  }
  if (m_pAniMgr == nullptr || !m_pAniMgr->Init()) {
    SetError(kWapErrAniMgr);
    return false;
  }
  // The page manager sets its own code first; 1008 only stands in when it set none.
  if (m_pPageMgr == nullptr || !m_pPageMgr->Init(nWidth, nHeight, nPageDepth, uFlags, pBackgroundDesc)) {
    SetError(kWapErrPageMgr);
    return false;
  }

  // For example, flags 0x80 ask for level 2 and any other flags for level 1.
  const int nLevel = (uFlags & kWapFlagSoundPriority) != 0 ? kWapSoundLevelPriority : kWapSoundLevelNormal;
  // A sound output that fails is dropped, and set-up goes on without sound. Only
  // kWapFlagSoundRequired (0x8) turns it into error 1009.
  if (m_pDirectSoundMgr == nullptr || !m_pDirectSoundMgr->Init(hWnd, nLevel)) {
    delete m_pDirectSoundMgr;
    m_pDirectSoundMgr = nullptr;
    if ((uFlags & kWapFlagSoundRequired) != 0) {
      SetError(kWapErrSoundRequired);
      return false;
    }
  } else if ((uFlags & kWapFlagSoundOff) != 0) {
    delete m_pDirectSoundMgr;
    m_pDirectSoundMgr = nullptr;
  }

  if (m_pSoundMgr == nullptr) {
    SetError(kWapErrSoundMgr);
    return false;
  }
  m_pSoundMgr->SetDirectSoundMgr(m_pDirectSoundMgr);
  // The volume is set only on a complete set-up; a failed Init leaves it as it was.
  g_nEffectsVolume = kWapStartEffectsVolume;
  m_nDrawingState = kWapDrawIdle;
  m_bModeChange = false;
  m_bReady = true;
  return true;
}

void CKivWap::Term() {
  // Borrowed managers belong to the scene they came from, so a shared scene frees only what
  // TermShared owns.
  if (IsShared()) {
    TermShared();
    return;
  }
  m_bReady = false;
  // Passes and drawing state go first, so nothing refers to a pass while the managers are deleted.
  delete[] m_pRenderPasses;
  m_pRenderPasses = nullptr;
  m_nRenderPassCount = 0;
  m_nCurrentRenderPass = -1;
  m_nDrawingState = kWapDrawNone;
  // The sound manager lets the output free its buffers, so it goes before the output.
  delete m_pSoundMgr;
  m_pSoundMgr = nullptr;
  delete m_pDirectSoundMgr;
  m_pDirectSoundMgr = nullptr;
  delete m_pPageMgr;
  m_pPageMgr = nullptr;
  delete m_pDynamicMgr;
  m_pDynamicMgr = nullptr;
  delete m_pFixedMgr;
  m_pFixedMgr = nullptr;
  delete m_pImageMgr;
  m_pImageMgr = nullptr;
  delete m_pLogicMgr;
  m_pLogicMgr = nullptr;
  delete m_pAniMgr;
  m_pAniMgr = nullptr;
  // The display manager belongs to the game (g_DisplayMgr): the scene shuts it down but does not free it.
  if (m_pDisplayMgr != nullptr)
    m_pDisplayMgr->Term();
  // The pointer is dropped without being freed.
  m_pDisplayMgr = nullptr;
  m_WindowState = WindowStyleState();
  m_pLoadHook = nullptr;
  m_pHookItem = nullptr;
}

bool CKivWap::InitShared(CKivWap* pOther) {
  // Only a valid scene other than this one can be borrowed from.
  if (pOther == nullptr || pOther == this || !pOther->IsValid())
    return false;
  Term();
  m_pPageMgr = pOther->m_pPageMgr;
  m_pImageMgr = pOther->m_pImageMgr;
  m_pLogicMgr = pOther->m_pLogicMgr;
  m_pDisplayMgr = pOther->m_pDisplayMgr;
  // Only pointers are copied. The owner must outlive this scene, since nothing here keeps the
  // borrowed managers alive.
  m_pDirectSoundMgr = pOther->m_pDirectSoundMgr;
  m_pSoundMgr = pOther->m_pSoundMgr;
  m_pAniMgr = pOther->m_pAniMgr;
  m_WindowState = pOther->m_WindowState;
  m_hWnd = pOther->m_hWnd;
  // The shared flag routes a later Term to TermShared and makes the mode switches refuse.
  m_uWapFlags = pOther->m_uWapFlags | kWapFlagShared;
  m_nDepth = pOther->m_nDepth;
  // On a failure here the borrowed pointers and the shared flag stay. The next Term then goes
  // through TermShared, which forgets them instead of deleting them.
  m_pDynamicMgr = new (std::nothrow) CDynamicMgr(this);
  if (m_pDynamicMgr == nullptr || !m_pDynamicMgr->Init()) {
    SetError(kWapErrDynamicMgr);
    return false;
  }
  m_pFixedMgr = new (std::nothrow) CFixedMgr(this);
  if (m_pFixedMgr == nullptr || !m_pFixedMgr->Init()) {
    SetError(kWapErrFixedMgr);
    return false;
  }
  m_nDrawingState = kWapDrawIdle;
  m_bReady = true;
  return true;
}

// The dynamic and fixed managers are not in this list because a shared scene owns them.
void CKivWap::ForgetBorrowed() {
  m_pPageMgr = nullptr;
  m_pImageMgr = nullptr;
  m_pLogicMgr = nullptr;
  m_pDisplayMgr = nullptr;
  m_pDirectSoundMgr = nullptr;
  m_pSoundMgr = nullptr;
  m_pAniMgr = nullptr;
}

void CKivWap::TermShared() {
  delete m_pDynamicMgr;
  m_pDynamicMgr = nullptr;
  delete m_pFixedMgr;
  m_pFixedMgr = nullptr;
  ForgetBorrowed();
  m_hWnd = 0;
  // Clearing the flags ends sharing, so a following Term takes the full path, finds every pointer
  // null and deletes nothing of the owner's.
  m_uWapFlags = 0;
  m_nDepth = 0;
  m_nErrorCode = 0;
  m_pLoadHook = nullptr;
  m_pHookItem = nullptr;
  m_WindowState = WindowStyleState();
  m_bReady = false;
  m_nDrawingState = kWapDrawNone;
  delete[] m_pRenderPasses;
  m_pRenderPasses = nullptr;
  m_nRenderPassCount = 0;
  m_nCurrentRenderPass = -1;
}

bool CKivWap::BeginDrawing() {
  CKivDisplayRenderViewFrame* pFrame = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderViewFrame() : nullptr;
  // The state becomes kWapDrawFrame even when the begin fails. DrawFrame puts it back to idle in
  // that case.
  const bool bBegun = pFrame != nullptr && pFrame->BeginDrawing(true);
  m_nDrawingState = kWapDrawFrame;
  return bBegun;
}

bool CKivWap::EndDrawing() {
  CKivDisplayRenderViewFrame* pFrame = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderViewFrame() : nullptr;
  const bool bEnded = pFrame != nullptr && pFrame->EndDrawing();
  // The state returns to idle whatever the frame answers.
  m_nDrawingState = kWapDrawIdle;
  return bEnded;
}

int64_t CKivWap::GetPictureTime() const {
  const CKivTexMgr* pTexMgr = Kiv_GetSceneTexMgr(this);
  return pTexMgr != nullptr ? pTexMgr->GetLastDrawTime() : 0;
}

int64_t CKivWap::ReleasePicturesIdleSince(int64_t nTime) {
  if (m_pImageMgr == nullptr)
    return 0;
  const int64_t nBytes = m_pImageMgr->ReleasePixelsIdleSince(nTime);
  // Heap pages go back to the system only when some pixels were actually let go.
  if (nBytes > 0)
    plat::ReturnFreeHeapPages();
  return nBytes;
}

bool CKivWap::DrawFrame() {
  // Mode switches and failed set-ups both leave m_bModeChange set, so neither draws.
  if (!IsValid() || m_bModeChange)
    return false;
  // Render passes run before the frame is begun, outside its begin and end.
  RunRenderPasses();
  const bool bBegun = BeginDrawing();
  CVirtPage* pScreen = m_pPageMgr->m_pScreenPage;
  CVirtPage* pBackground = m_pPageMgr->m_pBackgroundPage;
  if (bBegun && pBackground != nullptr)
    pBackground->Draw();
  // The update and the fixed manager run even when the frame did not begin, so the scene's time
  // and logic keep moving. Only the drawing is skipped.
  m_pDynamicMgr->Update(true);
  m_pFixedMgr->DrawAndFlush(pScreen, pBackground);
  if (bBegun)
    m_pDynamicMgr->Draw(pScreen);
  // A frame that could not begin (a lost device) still ran its logics; there is nothing to end.
  if (bBegun)
    return EndDrawing();
  m_nDrawingState = kWapDrawIdle;
  return false;
}

WapRenderPass* CKivWap::GetCurrentRenderPass() const {
  // An index of -1 means no pass is open.
  if (m_pRenderPasses == nullptr || m_nCurrentRenderPass < 0 || m_nCurrentRenderPass >= m_nRenderPassCount)
    return nullptr;
  return &m_pRenderPasses[m_nCurrentRenderPass];
}

// Resizing keeps the leading entries. For example, 3 passes grown to 5 keep 3 and add 2 inactive
// ones; 5 shrunk to 2 keep the first 2. A count of 0 or less frees all of them. A failed
// allocation leaves the old array untouched.
bool CKivWap::SetRenderPassCount(int32_t nCount) {
  if (nCount == m_nRenderPassCount)
    return true;
  WapRenderPass* pPasses = nullptr;
  if (nCount > 0) {
    pPasses = new (std::nothrow) WapRenderPass[static_cast<size_t>(nCount)];
    if (pPasses == nullptr)
      return false;
    std::copy(m_pRenderPasses, m_pRenderPasses + std::min(nCount, m_nRenderPassCount), pPasses);
  }
  delete[] m_pRenderPasses;
  m_pRenderPasses = pPasses;
  m_nRenderPassCount = nCount > 0 ? nCount : 0;
  return true;
}

bool CKivWap::BeginRenderPass(int32_t nIndex) {
  if (m_pRenderPasses == nullptr || nIndex < 0 || nIndex >= m_nRenderPassCount)
    return false;
  m_nCurrentRenderPass = nIndex;
  // A pass that saves device states fails as a whole when the save fails. The pass and state are
  // reset, so EndRenderPass must not be called for it.
  if (m_pRenderPasses[nIndex].bSaveDeviceStates != 0) {
    CKivDisplayRenderView* pView = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderView() : nullptr;
    if (pView == nullptr || !pView->SaveDeviceStates()) {
      m_nCurrentRenderPass = -1;
      m_nDrawingState = kWapDrawIdle;
      return false;
    }
    m_nDrawingState = kWapDrawPassSavedStates;
  } else {
    m_nDrawingState = kWapDrawPass;
  }
  return true;
}

bool CKivWap::EndRenderPass() {
  bool bOk = true;
  const WapRenderPass* pPass = GetCurrentRenderPass();
  // A pass without saved states always ends successfully.
  if (pPass != nullptr && pPass->bSaveDeviceStates != 0) {
    CKivDisplayRenderView* pView = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderView() : nullptr;
    bOk = pView != nullptr && pView->RestoreDeviceStates();
  }
  // The pass and state are cleared even when the restore fails.
  m_nDrawingState = kWapDrawIdle;
  m_nCurrentRenderPass = -1;
  return bOk;
}

void CKivWap::RunRenderPasses() {
  for (int32_t i = 0; i < m_nRenderPassCount && m_pRenderPasses != nullptr; ++i) {
    // Inactive passes and passes with no objects are skipped without touching the device.
    if (m_pRenderPasses[i].bActive == 0 || m_pRenderPasses[i].nObjectCount <= 0)
      continue;
    bool bOk = BeginRenderPass(i);
    if (bOk) {
      if (m_pDynamicMgr != nullptr)
        m_pDynamicMgr->RenderPasses();
      bOk = EndRenderPass();
    }
    // A failing pass marked bDropOnFailure is switched off, so later frames stop trying it.
    if (!bOk && m_pRenderPasses[i].bDropOnFailure != 0)
      m_pRenderPasses[i].bActive = 0;
  }
}

void CKivWap::RunImageLoadedHook(CKivRezItem* pItem) {
  if (m_pLoadHook == nullptr)
    return;
  // The item is stored before the call, so the hook reads it through the scene pointer. It stays
  // set afterwards.
  m_pHookItem = pItem;
  m_pLoadHook(this);
}

bool CKivWap::SwitchToWindowed(const WapWindowSize* pSize) {
  if (IsShared())
    return false;
  // Already being windowed counts as success, with no mode change done.
  if (IsWindowed())
    return true;
  CKivDisplayRenderViewFrame* pFrame = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderViewFrame() : nullptr;
  m_bModeChange = true;
  // The flag and window style change before the frame does. If Change fails, or pSize is null,
  // both are put back and the window is hidden and made full screen again.
  m_uWapFlags |= kWapFlagWindowed;
  if (m_WindowState.bValid) {
    RestoreWindowStyle(&m_WindowState);
    m_WindowState.bFullScreenApplied = false;
  }
  const bool bOk = pFrame != nullptr && pSize != nullptr && pFrame->Change(false, pSize->nWidth, pSize->nHeight);
  if (!bOk) {
    m_uWapFlags &= ~kWapFlagWindowed;
    if (m_WindowState.bValid) {
      if (plat::WindowSystem* pWindows = Windows())
        pWindows->ShowWindow(m_hWnd, plat::SW_HIDE);
      ApplyFullScreenWindowStyle(&m_WindowState);
      m_WindowState.bFullScreenApplied = true;
    }
  }
  m_bModeChange = false;
  return bOk;
}

bool CKivWap::SwitchToFullScreen(const WapWindowSize* pSize) {
  if (IsShared())
    return false;
  if (!IsWindowed())
    return true;
  CKivDisplayRenderViewFrame* pFrame = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderViewFrame() : nullptr;
  m_bModeChange = true;
  // The windowed rectangle is captured before the restyle, so a later restore returns the window
  // to where it was left.
  m_WindowState.rcWindow = WindowRect(m_hWnd);
  m_uWapFlags &= ~kWapFlagWindowed;
  if (m_WindowState.bValid) {
    if (plat::WindowSystem* pWindows = Windows())
      pWindows->ShowWindow(m_hWnd, plat::SW_HIDE);
    ApplyFullScreenWindowStyle(&m_WindowState);
    m_WindowState.bFullScreenApplied = true;
  }
  // A null size passes -1 for both sides to Change unaltered.
  const int32_t nWidth = pSize != nullptr ? pSize->nWidth : -1;
  const int32_t nHeight = pSize != nullptr ? pSize->nHeight : -1;
  const bool bOk = pFrame != nullptr && pFrame->Change(true, nWidth, nHeight);
  if (!bOk) {
    // On failure the windowed flag and saved style come back, so the scene stays windowed.
    m_uWapFlags |= kWapFlagWindowed;
    if (m_WindowState.bValid) {
      RestoreWindowStyle(&m_WindowState);
      m_WindowState.bFullScreenApplied = false;
    }
  }
  m_bModeChange = false;
  return bOk;
}

bool CKivWap::ResizeWindow(int32_t nOuterWidth, int32_t nOuterHeight, int32_t nScreenWidth, int32_t nScreenHeight) {
  if (IsShared() || !IsWindowed())
    return false;
  // These windowed width and height values are overwritten by the new outer size.
  m_WindowState.nWindowedWidth = nOuterWidth;
  m_WindowState.nWindowedHeight = nOuterHeight;
  if (plat::WindowSystem* pWindows = Windows()) {
    const plat::Rect rc = WindowRect(m_hWnd);
    // The current style is set again with an extended style of 0, and the window is resized in
    // place keeping its top-left corner.
    pWindows->SetWindowStyle(m_hWnd, pWindows->GetWindowStyle(m_hWnd), 0);
    pWindows->MoveWindow(m_hWnd, rc.nLeft, rc.nTop, nOuterWidth, nOuterHeight);
    pWindows->ShowWindow(m_hWnd, plat::SW_SHOW);
  }
  CKivDisplayRenderViewFrame* pFrame = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderViewFrame() : nullptr;
  // The frame gets the new screen size; its answer does not change the result.
  if (pFrame != nullptr)
    pFrame->Change(false, nScreenWidth, nScreenHeight);
  // The rectangle is refreshed after the move, so a restore after this returns to the new size.
  m_WindowState.rcWindow = WindowRect(m_hWnd);
  return true;
}

void CKivWap::ClearWindowState() {
  // Resetting the state clears bValid, so later mode switches skip all window restyling and
  // placement.
  if (m_WindowState.bValid)
    m_WindowState = WindowStyleState();
}
