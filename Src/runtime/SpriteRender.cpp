// Render sprites: counted in their render pass, drawn by their logic during it, shown from their surface.
#include "Src/runtime/SpriteRender.h"

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIntRange.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Page.h"

// Term runs here only while the sprite is still counted or holds a surface, so an explicit Term
// earlier is not repeated.
CRenderSprite::~CRenderSprite() {
  if (m_bRegistered || m_pSurface != nullptr)
    Term();
}

const CKivString* CRenderSprite::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CRenderSprite);
}

// The index must lie in [0, m_nRenderPassCount) of the scene's pass array; any other index, or a
// missing scene or array, gives null.
WapRenderPass* CRenderSprite::OwnPass() const {
  if (m_pWap == nullptr || m_pWap->m_pRenderPasses == nullptr || m_nPassIndex < 0 ||
      m_nPassIndex >= m_pWap->m_nRenderPassCount)
    return nullptr;
  return &m_pWap->m_pRenderPasses[m_nPassIndex];
}

// The pass is counted only after the base Init succeeds. The registered mark is set even when the
// index has no pass record.
bool CRenderSprite::Init(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate) {
  if (!CDynamic::Init(x, y, z, pTemplate))
    return false;
  if (WapRenderPass* pPass = OwnPass())
    ++pPass->nObjectCount;
  m_bRegistered = true;
  return true;
}

// The surface goes back through the display manager and the pointer is cleared, so a second Term
// does nothing more to it.
void CRenderSprite::Term() {
  CDynamic::Term();
  if (m_pSurface != nullptr) {
    if (m_pWap != nullptr && m_pWap->m_pDisplayMgr != nullptr)
      m_pWap->m_pDisplayMgr->RemoveRenderSurface(m_pSurface);
    m_pSurface = nullptr;
  }
  // Only a sprite that was counted takes itself out again.
  if (m_bRegistered) {
    if (WapRenderPass* pPass = OwnPass())
      --pPass->nObjectCount;
  }
  m_bRegistered = false;
}

// The logic runs with the given state and its own state is restored after the call. Example: a
// logic in state 5 sees 33 during a render pass, then is back at 5.
void CRenderSprite::RenderWithState(int32_t nState) {
  if (m_pLogic == nullptr || !m_pLogic->IsValid())
    return;
  const int32_t nSaved = m_pLogic->m_nState;
  m_pLogic->m_nState = nState;
  m_pLogic->Call(this);
  m_pLogic->m_nState = nSaved;
}

void CRenderSprite::RenderInPass() {
  RenderWithState(kLogicStateRenderPass);
}

void CRenderSprite::RenderInSavedStates() {
  RenderWithState(kLogicStateRenderSaved);
}

// The rendered mark is cleared before anything else, so a hidden sprite, or one outside the
// current pass, draws nothing until the mark is set again. Passes that save device states use
// state 32, others 33.
bool CRenderSprite::RenderPass() {
  m_bRendered = false;
  if ((m_uDrawFlags & kVisualDrawHidden) != 0 || m_pWap == nullptr || m_nPassIndex != m_pWap->m_nCurrentRenderPass)
    return true;
  const WapRenderPass* pPass = OwnPass();
  if (pPass != nullptr && pPass->bSaveDeviceStates != 0)
    RenderInSavedStates();
  else
    RenderInPass();
  return true;
}

// Draw shows the surface only when the sprite is not hidden and its mark says it was rendered.
bool CRenderSprite::Draw(CPage* pPage) {
  if ((m_uDrawFlags & kVisualDrawHidden) != 0 || !m_bRendered)
    return false;
  return DrawSurface(pPage);
}

// The hook of the matching phase runs first; its failure stops the base serialization.
bool CRenderSprite::Serialize(CWapStream* pStream, int32_t nPhase, intptr_t nValue1, intptr_t nValue2) {
  if (nPhase == kWapPhaseSave && !SaveStep())
    return false;
  if (nPhase == kWapPhaseLoad && !LoadStep())
    return false;
  return CDynamic::Serialize(pStream, nPhase, nValue1, nValue2);
}

// Example, without float position: m_nX 100, offset 10 gives anchor 120. A 64-wide surface then
// spans from 88 to 151. Sums are widened and clamped so edges cannot overflow.
bool CRenderSprite::DrawSurface(CPage* pPage) {
  if (m_pSurface == nullptr || pPage == nullptr || !Kiv_VisualIsShown(this))
    return false;
  const int32_t nWidth = m_pSurface->GetWidth();
  const int32_t nHeight = m_pSurface->GetHeight();
  const bool bFloat = (m_uDrawFlags & kVisualDrawFloatPos) != 0;
  int32_t nAnchorX, nAnchorY;
  if (bFloat) {
    nAnchorX = static_cast<int32_t>(m_fX + m_fPivotX);
    nAnchorY = static_cast<int32_t>(m_fY + m_fPivotY);
  } else {
    nAnchorX = Kiv_ClampToInt32(m_nX + 2 * int64_t{m_nOffsetX});
    nAnchorY = Kiv_ClampToInt32(m_nY + 2 * int64_t{m_nOffsetY});
  }
  KivRect rc;
  rc.nLeft = Kiv_ClampToInt32(int64_t{nAnchorX} - nWidth / 2);
  rc.nTop = Kiv_ClampToInt32(int64_t{nAnchorY} - nHeight / 2);
  rc.nRight = Kiv_ClampToInt32(int64_t{rc.nLeft} + nWidth - 1);
  rc.nBottom = Kiv_ClampToInt32(int64_t{rc.nTop} + nHeight - 1);
  const KivRect rcClipped = Kiv_ClipVisualRect(this, pPage, rc);
  // Only the screen page is drawn to. Other pages skip drawing but still have their clipped area
  // stored.
  if (pPage->GetId() == kPageIdScreen) {
    CKivDisplayRenderViewFrame* pFrame =
        m_pWap != nullptr && m_pWap->m_pDisplayMgr != nullptr ? m_pWap->m_pDisplayMgr->GetRenderViewFrame() : nullptr;
    if (pFrame == nullptr)
      return false;
    const float fX = bFloat ? m_fX : static_cast<float>(int64_t{m_nX} + m_nOffsetX);
    const float fY = bFloat ? m_fY : static_cast<float>(int64_t{m_nY} + m_nOffsetY);
    const float centre[2] = {static_cast<float>(nWidth) * 0.5f + m_fPivotX,
                             static_cast<float>(nHeight) * 0.5f + m_fPivotY};
    bool bClipped = false;
    if (!Kiv_ApplyVisualFrameClip(this, pFrame, &bClipped))
      return false;
    pFrame->DrawSurfEx(m_pSurface, fX, fY, m_fScaleX, m_fScaleY, m_fRotation, centre, Kiv_VisualScreenColour(this),
                       nullptr);
    // A clip is reset only when one was applied for this draw.
    if (bClipped)
      pFrame->ResetClip();
  }
  Kiv_StoreDrawnArea(this, rcClipped);
  return true;
}
