// The render view frame: the fixed-size work screen, its back-frame margins, transitions and the scaled composition.
#include "Src/graphics/KivDisplayRenderViewFrame.h"

#include <algorithm>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivTime.h"
#include "Src/graphics/KivDisplayMgr.h"
#include "platform/os/Clock.h"

namespace {

// The work surface is 32-bit without alpha once normalised.
constexpr KivPixelFormat kWorkSurfaceFormat = 0x1000101;

// Shifts all four edges by the same amount, so width and height are kept; for example {0,0,99,99}
// offset by (40,0) gives {40,0,139,99}.
KivRect Offset(const KivRect& rect, int32_t dx, int32_t dy) {
  return KivRect{rect.nLeft + dx, rect.nTop + dy, rect.nRight + dx, rect.nBottom + dy};
}

// Two null pointers count as equal and one null against a rectangle does not; only when both are
// set are the rectangles compared by value.
bool SameRect(const KivRect* a, const KivRect* b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return *a == *b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CKivDisplayRenderViewFrameInit

const CKivString* CKivDisplayRenderViewFrameInit::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayRenderViewFrameInit);
}

bool CKivDisplayRenderViewFrameInit::IsEqual(const CKivDisplayRenderViewFrameInit* pOther) const {
  if (pOther == nullptr)
    return false;
  // The manager and the back-frame image are compared as pointers, so two records naming equal but
  // distinct images differ; the rectangles go through SameRect and so are compared by content.
  return pDisplayMgr == pOther->pDisplayMgr && nWorkSizeX == pOther->nWorkSizeX && nWorkSizeY == pOther->nWorkSizeY &&
         nOutputSizeX == pOther->nOutputSizeX && nOutputSizeY == pOther->nOutputSizeY &&
         pBackFrameImage == pOther->pBackFrameImage && SameRect(pSafeArea, pOther->pSafeArea) &&
         SameRect(pWorkArea, pOther->pWorkArea) && nInitFlags == pOther->nInitFlags &&
         SameRect(pMinArea, pOther->pMinArea) && fStretchX == pOther->fStretchX && fStretchY == pOther->fStretchY &&
         nBackColor == pOther->nBackColor && nBackFrameSizeX == pOther->nBackFrameSizeX &&
         nBackFrameSizeY == pOther->nBackFrameSizeY;
}

void CKivDisplayRenderViewFrameInit::Set(const CKivDisplayRenderViewFrameInit* pOther) {
  // A null record or the record itself leaves every field as it is.
  if (pOther == nullptr || pOther == this)
    return;
  pDisplayMgr = pOther->pDisplayMgr;
  nWorkSizeX = pOther->nWorkSizeX;
  nWorkSizeY = pOther->nWorkSizeY;
  nOutputSizeX = pOther->nOutputSizeX;
  nOutputSizeY = pOther->nOutputSizeY;
  pBackFrameImage = pOther->pBackFrameImage;
  nInitFlags = pOther->nInitFlags;
  fStretchX = pOther->fStretchX;
  fStretchY = pOther->fStretchY;
  nBackColor = pOther->nBackColor;
  nBackFrameSizeX = pOther->nBackFrameSizeX;
  nBackFrameSizeY = pOther->nBackFrameSizeY;
  // Copy the rectangles before pointing at the copies: the other record may point into itself.
  const KivRect* pSafe = pOther->pSafeArea;
  const KivRect* pWork = pOther->pWorkArea;
  const KivRect* pMin = pOther->pMinArea;
  // A null source rectangle leaves the old copy in place, but the pointer set below becomes null,
  // so the stale copy is unreachable.
  if (pSafe != nullptr)
    m_SafeAreaCopy = *pSafe;
  if (pWork != nullptr)
    m_WorkAreaCopy = *pWork;
  if (pMin != nullptr)
    m_MinAreaCopy = *pMin;
  pSafeArea = pSafe != nullptr ? &m_SafeAreaCopy : nullptr;
  pWorkArea = pWork != nullptr ? &m_WorkAreaCopy : nullptr;
  pMinArea = pMin != nullptr ? &m_MinAreaCopy : nullptr;
}

void CKivDisplayRenderViewFrameInit::Clear() {
  // A default record has null rectangles, so Set nulls all three pointers and zeroes the scalar
  // fields; the old rectangle copies stay in storage but nothing points at them.
  const CKivDisplayRenderViewFrameInit empty;
  Set(&empty);
}

// ---------------------------------------------------------------------------------------------------------
// Construction, Init, Term

CKivDisplayRenderViewFrame::CKivDisplayRenderViewFrame(CKivDisplayMgrBase* pDisplayMgr)
    : m_pDisplayMgr(pDisplayMgr), m_pTransitionFunc(&m_DefaultTransitionFunc), m_nLastTick(plat::GetTickMs()) {
  // Each margin piece learns its owning frame once, here, and keeps it across Init and Term.
  for (CKivDisplayBackFramePiece& piece : m_Pieces)
    piece.pOwner = this;
}

CKivDisplayRenderViewFrame::~CKivDisplayRenderViewFrame() {
  // Term returns at once for a frame that was never initialised, so destroying an unused frame
  // releases nothing.
  Term();
}

const CKivString* CKivDisplayRenderViewFrame::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayRenderViewFrame);
}

CKivLog* CKivDisplayRenderViewFrame::GetLog() const {
  // Null without a manager; every log call below goes through PrintfChecked with this result.
  return m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetLog() : nullptr;
}

CKivDisplayRenderView* CKivDisplayRenderViewFrame::GetView() const {
  // The view is always fetched from the manager rather than cached, so callers must handle null.
  return m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderView() : nullptr;
}

bool CKivDisplayRenderViewFrame::InitFromRecord(const CKivDisplayRenderViewFrameInit* pInit) {
  if (pInit == nullptr)
    return false;
  // A copy, so that re-initialising from the stored record survives Term deleting it.
  const CKivDisplayRenderViewFrameInit record(*pInit);
  pInit = &record;
  // From here on every field is read from the local copy, not from the caller's record.
  return Init(pInit->pDisplayMgr, pInit->nWorkSizeX, pInit->nWorkSizeY, pInit->nOutputSizeX, pInit->nOutputSizeY,
              pInit->pBackFrameImage, pInit->pSafeArea, pInit->pWorkArea, pInit->nInitFlags, pInit->pMinArea,
              pInit->fStretchX, pInit->fStretchY, pInit->nBackColor, pInit->nBackFrameSizeX, pInit->nBackFrameSizeY);
}

bool CKivDisplayRenderViewFrame::Init(CKivDisplayMgrBase* pDisplayMgr, int32_t nWorkSizeX, int32_t nWorkSizeY,
                                      int32_t nOutputSizeX, int32_t nOutputSizeY, CKivTex* pBackFrameImage,
                                      const KivRect* pSafeArea, const KivRect* pWorkArea, uint32_t nInitFlags,
                                      const KivRect* pMinArea, float fStretchX, float fStretchY, uint32_t nBackColor,
                                      int32_t nBackFrameSizeX, int32_t nBackFrameSizeY) {
  // Re-initialising tears the old state down first: transition, surfaces, pieces and the stored
  // record.
  if (m_bInitialized)
    Term();
  // The log comes from the new manager, because m_pDisplayMgr still holds the previous one at this
  // point.
  CKivLog* pLog = pDisplayMgr != nullptr ? pDisplayMgr->GetLog() : nullptr;
  if (pDisplayMgr == nullptr) {
    // No manager means no log to write to either.
    CKivLog::PrintfChecked(GetLog(), "CKivDisplayRenderViewFrame::Init : Error!!! Display Mgr pointer is null!");
    return false;
  }
  if (nWorkSizeX <= 0 || nWorkSizeY <= 0) {
    CKivLog::PrintfChecked(pLog,
                           "CKivDisplayRenderViewFrame::Init : Error!!! Invalid work size specified\t\t\t\t\t\t\t  "
                           "nWorkSizeX=%i nWorkSizeY=%i\n",
                           nWorkSizeX, nWorkSizeY);
    return false;
  }
  if (nOutputSizeX <= 0 || nOutputSizeY <= 0) {
    CKivLog::PrintfChecked(pLog,
                           "CKivDisplayRenderViewFrame::Init : Error!!! Invalid output size specified\t\t\t\t\t\t\t  "
                           "nOutputSizeX=%i nWonOutputSizeYrkSizeY=%i\n",
                           nOutputSizeX, nOutputSizeY);
    return false;
  }

  m_pDisplayMgr = pDisplayMgr;
  m_nOutputSizeX = nOutputSizeX;
  m_nOutputSizeY = nOutputSizeY;
  m_nWorkSizeX = nWorkSizeX;
  m_nWorkSizeY = nWorkSizeY;
  m_pBackFrameImage = pBackFrameImage;
  m_bHasBackFrameImage = pBackFrameImage != nullptr;
  m_nBackColor = nBackColor;
  m_pTransitionFunc = &m_DefaultTransitionFunc;
  m_bDrawing = false;
  m_bTransitionActive = false;
  m_bSuppressDrawing = false;
  m_bHoldScreen = false;
  m_pCurrentTarget = nullptr;
  // Taller than wide counts as portrait: an output of 720x1280 gives portrait, 1280x720 and a
  // square output give landscape.
  m_nOrientation = nOutputSizeY > nOutputSizeX ? kKivOrientationPortrait : kKivOrientationLandscape;
  m_nLastFrameTime = static_cast<int64_t>(GetSystemTimeMs());

  // Back-frame size.
  m_nBackFrameSizeX = nBackFrameSizeX;
  m_nBackFrameSizeY = nBackFrameSizeY;
  // A size below 1 is taken from the image, and an explicit size must match it exactly: an image
  // of 1280x720 with sizes 0,0 gives 1280x720, while a requested 1300 wide fails.
  if (pBackFrameImage != nullptr) {
    const int32_t nImageX = pBackFrameImage->GetXSizeInt();
    const int32_t nImageY = pBackFrameImage->GetYSizeInt();
    if (m_nBackFrameSizeX < 1)
      m_nBackFrameSizeX = nImageX;
    if (m_nBackFrameSizeY < 1)
      m_nBackFrameSizeY = nImageY;
    if (nImageX != m_nBackFrameSizeX || nImageY != m_nBackFrameSizeY) {
      CKivLog::PrintfChecked(pLog,
                             "CKivDisplayRenderViewFrame::Init : Error!!! Back frame image and specified back frame "
                             "image size are not equal\t\t\t\t\t\t\t\t  m_nBackFrameSizeX=%i m_nBackFrameSizeY=%i "
                             "nNewSizeX=%i nNewSizeY=%i\n",
                             m_nBackFrameSizeX, m_nBackFrameSizeY, nImageX, nImageY);
      return false;
    }
  }
  // Without an image, or with sizes still unset, the back frame is at least the work size and at
  // least the inclusive safe-area width; a work width of 1024 with a safe area from 0 to 1279
  // gives 1280.
  if (m_nBackFrameSizeX < 1)
    m_nBackFrameSizeX = std::max(nWorkSizeX, pSafeArea != nullptr ? pSafeArea->nRight - pSafeArea->nLeft + 1 : 0);
  if (m_nBackFrameSizeY < 1)
    m_nBackFrameSizeY = std::max(nWorkSizeY, pSafeArea != nullptr ? pSafeArea->nBottom - pSafeArea->nTop + 1 : 0);
  if (m_nBackFrameSizeX < 1) {
    CKivLog::PrintfChecked(pLog,
                           "CKivDisplayRenderViewFrame::Init : Error!!! No valid back frame image size "
                           "available\t\t\t\t\t\t\t  m_nBackFrameSizeX=%i m_nBackFrameSizeY=%i\n",
                           m_nBackFrameSizeX, m_nBackFrameSizeY);
    return false;
  }

  CKivLog::PrintfChecked(pLog,
                         "CKivDisplayRenderViewFrame::Init nWorkSizeX=%i nWorkSizeY=%i nOutputSizeX=%i "
                         "nOutputSizeY=%i m_nBackFrameSizeX=%i m_nBackFrameSizeY=%i nInitFlags=%i\n",
                         nWorkSizeX, nWorkSizeY, nOutputSizeX, nOutputSizeY, m_nBackFrameSizeX, m_nBackFrameSizeY,
                         static_cast<int>(nInitFlags));

  KivFrameLayoutInput in;
  in.nWorkSizeX = nWorkSizeX;
  in.nWorkSizeY = nWorkSizeY;
  in.nOutputSizeX = nOutputSizeX;
  in.nOutputSizeY = nOutputSizeY;
  in.nBackFrameSizeX = m_nBackFrameSizeX;
  in.nBackFrameSizeY = m_nBackFrameSizeY;
  in.pSafeArea = pSafeArea;
  in.pWorkArea = pWorkArea;
  in.pMinArea = pMinArea;
  in.nInitFlags = nInitFlags;
  in.fStretchX = fStretchX;
  in.fStretchY = fStretchY;
  KivFrameLayout layout;
  // On a failed layout nothing has been allocated yet, so returning leaves no surfaces or pieces
  // behind, and m_bInitialized stays false.
  if (!Kiv_ComputeFrameLayout(in, &layout))
    return false;

  m_nOutputCentreX = layout.nCentreX;
  m_nOutputCentreY = layout.nCentreY;
  m_fScaleX = layout.fScaleX;
  m_fScaleY = layout.fScaleY;
  m_nVisibleSizeX = layout.nVisibleSizeX;
  m_nVisibleSizeY = layout.nVisibleSizeY;
  m_VisibleRect = layout.visible;
  m_WorkRect = layout.work;
  m_WorkRectInVisible = layout.workInVisible;
  m_VisibleRectInWork = layout.visibleInWork;
  m_bIdentity = layout.bIdentity;

  const KivRect& K = layout.work;
  const KivRect& V = layout.visible;
  // Inclusive corners: a 1024x768 work screen is {0,0,1023,767}.
  m_WorkScreenRect = KivRect{0, 0, nWorkSizeX - 1, nWorkSizeY - 1};
  // The default clip is the work rectangle inside the visible surface, so draws that stray into
  // the margins are cut off unless the clip is widened.
  m_BaseClip = m_WorkRectInVisible;
  // The safe rectangle falls back to the minimum area, then to the work rectangle itself; it is
  // then shifted so the work rectangle's top-left becomes 0,0.
  const KivRect& safeSource = pSafeArea != nullptr ? *pSafeArea : (pMinArea != nullptr ? *pMinArea : K);
  m_SafeRectInWork = Offset(safeSource, -K.nLeft, -K.nTop);
  m_MinRectInWork = Offset(pMinArea != nullptr ? *pMinArea : K, -K.nLeft, -K.nTop);
  // The frame area is the part of the visible surface the back frame covers, with the visible
  // rectangle read in back-frame pixels: with V = {-40,0,1319,719} and a 1280-wide back frame,
  // left is 40 and right is 1280+40-1 = 1319, 1280 pixels wide.
  m_FrameArea.nLeft = std::max(0, -V.nLeft);
  m_FrameArea.nTop = std::max(0, -V.nTop);
  m_FrameArea.nRight = V.nRight < m_nBackFrameSizeX ? V.nRight - V.nLeft : m_nBackFrameSizeX - V.nLeft - 1;
  m_FrameArea.nBottom = V.nBottom < m_nBackFrameSizeY ? V.nBottom - V.nTop : m_nBackFrameSizeY - V.nTop - 1;
  // The same frame area expressed relative to the work rectangle's origin.
  m_FrameAreaInWork = Offset(m_FrameArea, -m_WorkRectInVisible.nLeft, -m_WorkRectInVisible.nTop);

  // UpdateLayout cuts the margin pieces; pieces cut before a failure are released here.
  if (!UpdateLayout()) {
    ReleasePieces();
    return false;
  }

  if ((nInitFlags & kKivFrameInitNoWorkSurface) == 0) {
    // The work surface is sized to the visible area, not the work size, so the margin pieces fit
    // around the work rectangle on it.
    m_pWorkSurf = pDisplayMgr->CreateRenderSurface(m_nVisibleSizeX, m_nVisibleSizeY, kWorkSurfaceFormat);
    if (m_pWorkSurf == nullptr) {
      ReleasePieces();
      return false;
    }
    // An empty pass with clearing, so the new surface starts out cleared before the first frame is
    // composed.
    m_pWorkSurf->BeginDrawing(true);
    m_pWorkSurf->EndDrawing();
    if ((nInitFlags & kKivFrameInitNoTransitionSurface) == 0) {
      m_pTransitionSurf = pDisplayMgr->CreateRenderSurface(m_nVisibleSizeX, m_nVisibleSizeY, kWorkSurfaceFormat);
      if (m_pTransitionSurf == nullptr) {
        // Removes the work surface made above, so a failed transition surface leaves neither
        // surface behind.
        RemoveSurfaces();
        ReleasePieces();
        return false;
      }
      m_pTransitionSurf->BeginDrawing(true);
      m_pTransitionSurf->EndDrawing();
    }
  }

  m_CurClip = m_BaseClip;
  // The stored copy points at rectangles of its own, not at the caller's.
  CKivDisplayRenderViewFrameInit given;
  given.pDisplayMgr = pDisplayMgr;
  given.nWorkSizeX = nWorkSizeX;
  given.nWorkSizeY = nWorkSizeY;
  given.nOutputSizeX = nOutputSizeX;
  given.nOutputSizeY = nOutputSizeY;
  given.pBackFrameImage = pBackFrameImage;
  given.pSafeArea = pSafeArea;
  given.pWorkArea = pWorkArea;
  given.nInitFlags = nInitFlags;
  given.pMinArea = pMinArea;
  given.fStretchX = fStretchX;
  given.fStretchY = fStretchY;
  given.nBackColor = nBackColor;
  given.nBackFrameSizeX = nBackFrameSizeX;
  given.nBackFrameSizeY = nBackFrameSizeY;
  // Replaces any earlier stored record; the copy made below points at its own rectangle storage.
  delete m_pStoredInit;
  m_pStoredInit = new CKivDisplayRenderViewFrameInit(given);
  m_bInitialized = true;
  return true;
}

void CKivDisplayRenderViewFrame::RemoveSurfaces() {
  if (m_pDisplayMgr != nullptr) {
    // The transition surface goes first, then the work surface; both pointers and the current
    // target are cleared even without a manager, since the target may be the work surface.
    if (m_pTransitionSurf != nullptr)
      m_pDisplayMgr->RemoveRenderSurface(m_pTransitionSurf);
    if (m_pWorkSurf != nullptr)
      m_pDisplayMgr->RemoveRenderSurface(m_pWorkSurf);
  }
  m_pTransitionSurf = nullptr;
  m_pWorkSurf = nullptr;
  m_pCurrentTarget = nullptr;
}

void CKivDisplayRenderViewFrame::Term() {
  if (!m_bInitialized)
    return;
  // The transition is ended before the surfaces are removed and the pieces released.
  EndTransition();
  RemoveSurfaces();
  ReleasePieces();
  delete m_pStoredInit;
  m_pStoredInit = nullptr;
  m_bDrawing = false;
  m_bInitialized = false;
}

void CKivDisplayRenderViewFrame::ForgetBackFrameImage() {
  // Only the image reference is dropped; pieces already cut keep their textures until
  // ReleasePieces.
  m_pBackFrameImage = nullptr;
  m_bHasBackFrameImage = false;
}

// ---------------------------------------------------------------------------------------------------------
// Drawing passes

bool CKivDisplayRenderViewFrame::BeginDrawing(bool bClear) {
  // Nested passes are refused, as is drawing on a frame that is not initialised.
  if (m_bDrawing || !m_bInitialized)
    return false;
  m_pCurrentTarget = nullptr;
  // Without a work surface, draws go straight to the view and the current clip is applied as it
  // stands; with a work surface, the clip is reset to the base clip below instead.
  if (m_pWorkSurf == nullptr) {
    CKivDisplayRenderView* pView = GetView();
    if (pView == nullptr || !pView->BeginDrawing(bClear)) {
      CKivLog::PrintfChecked(GetLog(), "CKivDisplayRenderViewFrame::BeginDrawing Failed! (no work screen)\n");
      return false;
    }
    m_pCurrentTarget = pView;
    pView->SetClipRect(&m_CurClip);
    m_bDrawing = true;
    return true;
  }
  if (!m_pWorkSurf->BeginDrawing(bClear)) {
    CKivLog::PrintfChecked(GetLog(), "CKivDisplayRenderViewFrame::BeginDrawing Failed! (valid work screen)\n");
    return false;
  }
  m_pCurrentTarget = m_pWorkSurf;
  // Margins are painted only when the layout is not an identity and drawing is not suppressed; the
  // clip is first opened to the whole surface so the pieces reach outside the work rectangle.
  if (!m_bIdentity && !m_bSuppressDrawing) {
    ClipToWholeSurface();
    DrawPieces();
  }
  m_bDrawing = true;
  // Set after m_bDrawing so it applies to the now-open work surface, returning it to the base clip
  // once the margins are painted.
  SetClipRect(nullptr);
  return true;
}

bool CKivDisplayRenderViewFrame::EndDrawing() {
  if (!m_bDrawing)
    return false;
  // Cleared before the target's own EndDrawing, so draws made from there on are ignored.
  m_bDrawing = false;
  if (m_pCurrentTarget != nullptr)
    m_pCurrentTarget->EndDrawing();
  m_nLastFrameTime = static_cast<int64_t>(GetSystemTimeMs());
  // Without a work surface the view's pass was just ended and there is nothing to compose; with
  // the screen held, the window keeps its last picture.
  if (m_pWorkSurf == nullptr || m_bHoldScreen)
    return true;
  Compose();
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Drawing, offset by the work origin

void CKivDisplayRenderViewFrame::DrawTexEx(CKivTex* pTex, float x, float y, float fScaleX, float fScaleY,
                                           float fRotation, const float* pCentre, uint32_t nColor,
                                           const KivRect* pSrcRect) {
  if (!m_bDrawing || m_bSuppressDrawing || m_pCurrentTarget == nullptr)
    return;
  // Work coordinates become visible-surface coordinates by adding the work rectangle's top-left:
  // with the work rectangle at {40,0,...}, x = 10 draws at 50.
  m_pCurrentTarget->DrawTexEx(pTex, x + static_cast<float>(m_WorkRectInVisible.nLeft),
                              y + static_cast<float>(m_WorkRectInVisible.nTop), fScaleX, fScaleY, fRotation, pCentre,
                              nColor, pSrcRect);
}

void CKivDisplayRenderViewFrame::DrawTex(CKivTex* pTex, float x, float y, const float* pCentre, uint32_t nColor,
                                         const KivRect* pSrcRect) {
  if (!m_bDrawing || m_bSuppressDrawing || m_pCurrentTarget == nullptr)
    return;
  m_pCurrentTarget->DrawTex(pTex, x + static_cast<float>(m_WorkRectInVisible.nLeft),
                            y + static_cast<float>(m_WorkRectInVisible.nTop), pCentre, nColor, pSrcRect);
}

void CKivDisplayRenderViewFrame::DrawSurfEx(CKivDisplayRenderSurf* pSurf, float x, float y, float fScaleX,
                                            float fScaleY, float fRotation, const float* pCentre, uint32_t nColor,
                                            const KivRect* pSrcRect) {
  if (!m_bDrawing || m_bSuppressDrawing || m_pCurrentTarget == nullptr)
    return;
  m_pCurrentTarget->DrawSurfEx(pSurf, x + static_cast<float>(m_WorkRectInVisible.nLeft),
                               y + static_cast<float>(m_WorkRectInVisible.nTop), fScaleX, fScaleY, fRotation, pCentre,
                               nColor, pSrcRect);
}

void CKivDisplayRenderViewFrame::DrawSurf(CKivDisplayRenderSurf* pSurf, float x, float y, const float* pCentre,
                                          uint32_t nColor, const KivRect* pSrcRect) {
  if (!m_bDrawing || m_bSuppressDrawing || m_pCurrentTarget == nullptr)
    return;
  m_pCurrentTarget->DrawSurf(pSurf, x + static_cast<float>(m_WorkRectInVisible.nLeft),
                             y + static_cast<float>(m_WorkRectInVisible.nTop), pCentre, nColor, pSrcRect);
}

// Unlike the texture and surface draws, pixels, lines and fills need only a current target, not an
// open pass or unsuppressed drawing.
void CKivDisplayRenderViewFrame::DrawPixel(float x, float y, uint32_t nColor) {
  if (m_pCurrentTarget == nullptr)
    return;
  m_pCurrentTarget->DrawPixel(x + static_cast<float>(m_WorkRectInVisible.nLeft),
                              y + static_cast<float>(m_WorkRectInVisible.nTop), nColor);
}

void CKivDisplayRenderViewFrame::DrawLine(float x1, float y1, float x2, float y2, uint32_t nColor) {
  if (m_pCurrentTarget == nullptr)
    return;
  const float dx = static_cast<float>(m_WorkRectInVisible.nLeft);
  const float dy = static_cast<float>(m_WorkRectInVisible.nTop);
  m_pCurrentTarget->DrawLine(x1 + dx, y1 + dy, x2 + dx, y2 + dy, nColor);
}

void CKivDisplayRenderViewFrame::FillRect(float x1, float y1, float x2, float y2, uint32_t nColor) {
  if (m_pCurrentTarget == nullptr)
    return;
  const float dx = static_cast<float>(m_WorkRectInVisible.nLeft);
  const float dy = static_cast<float>(m_WorkRectInVisible.nTop);
  m_pCurrentTarget->FillRect(x1 + dx, y1 + dy, x2 + dx, y2 + dy, nColor);
}

void CKivDisplayRenderViewFrame::Flush() {
  // Outside a pass there is nothing queued to flush.
  if (m_bDrawing && m_pCurrentTarget != nullptr)
    m_pCurrentTarget->Flush();
}

void CKivDisplayRenderViewFrame::MarkLayer() {
  if (m_bDrawing && !m_bSuppressDrawing && m_pCurrentTarget != nullptr)
    m_pCurrentTarget->MarkLayer();
}

bool CKivDisplayRenderViewFrame::IsFullScreen() const {
  const CKivDisplayRenderView* pView = GetView();
  return pView != nullptr && pView->IsFullScreen();
}

bool CKivDisplayRenderViewFrame::Change(bool bFullScreen, int32_t nWidth, int32_t nHeight) {
  // A quarter turn (new width equals the old output height and new height the old width) updates
  // the orientation; the stored output sizes themselves are left unchanged.
  if (nWidth == m_nOutputSizeY && nHeight == m_nOutputSizeX)
    m_nOrientation = nHeight > nWidth ? kKivOrientationPortrait : kKivOrientationLandscape;
  CKivDisplayRenderView* pView = GetView();
  return pView != nullptr && pView->Change(bFullScreen, nWidth, nHeight);
}

// ---------------------------------------------------------------------------------------------------------
// Clipping: the current clip and the base clip are kept in visible coordinates

bool CKivDisplayRenderViewFrame::SetCurrentClip(const KivRect& rect) {
  // The clip is kept even with no target, and the next BeginDrawing applies it only in the
  // no-work-surface path.
  m_CurClip = rect;
  if (m_pCurrentTarget != nullptr)
    m_pCurrentTarget->SetClipRect(&m_CurClip);
  return true;
}

bool CKivDisplayRenderViewFrame::SetClipRect(const KivRect* pRect) {
  // A null rectangle restores the base clip, not the whole surface.
  return SetCurrentClip(pRect != nullptr ? Offset(*pRect, m_WorkRectInVisible.nLeft, m_WorkRectInVisible.nTop)
                                         : m_BaseClip);
}

const KivRect* CKivDisplayRenderViewFrame::GetClipRect() const {
  // Converted into a scratch member on each call, so the returned pointer's contents change with
  // the next call.
  m_ClipInWork = Offset(m_CurClip, -m_WorkRectInVisible.nLeft, -m_WorkRectInVisible.nTop);
  return &m_ClipInWork;
}

bool CKivDisplayRenderViewFrame::ResetClip() {
  return SetClipRect(nullptr);
}

bool CKivDisplayRenderViewFrame::ClipToFrameArea() {
  // The frame area is already in visible coordinates, so it is used unshifted.
  return SetCurrentClip(m_FrameArea);
}

bool CKivDisplayRenderViewFrame::ClipToWholeSurface() {
  // Inclusive bounds of the visible surface: 1360x720 gives {0,0,1359,719}.
  return SetCurrentClip(KivRect{0, 0, m_nVisibleSizeX - 1, m_nVisibleSizeY - 1});
}

bool CKivDisplayRenderViewFrame::ClipToWorkArea() {
  return SetCurrentClip(m_WorkRectInVisible);
}

bool CKivDisplayRenderViewFrame::SetBaseClip(const KivRect* pRect) {
  // Only the stored base clip changes; it takes effect at the next ResetClip, SetClipRect(nullptr)
  // or BeginDrawing.
  m_BaseClip =
      pRect != nullptr ? Offset(*pRect, m_WorkRectInVisible.nLeft, m_WorkRectInVisible.nTop) : m_WorkRectInVisible;
  return true;
}

bool CKivDisplayRenderViewFrame::BaseClipToFrameArea() {
  // Widens the default clip to the back-frame area, margins included.
  m_BaseClip = m_FrameArea;
  return true;
}

bool CKivDisplayRenderViewFrame::BaseClipToWholeSurface() {
  // The default clip then spans the whole visible surface.
  m_BaseClip = KivRect{0, 0, m_nVisibleSizeX - 1, m_nVisibleSizeY - 1};
  return true;
}

bool CKivDisplayRenderViewFrame::ResetBaseClip() {
  // Back to the work rectangle, as Init leaves it.
  return SetBaseClip(nullptr);
}
