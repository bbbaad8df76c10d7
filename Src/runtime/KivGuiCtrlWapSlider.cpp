// The sprite-drawn slider: knob sprite, track pictures, and the mapping between window and logical points.
#include "Src/runtime/KivGuiCtrlWapSlider.h"

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlSprite.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"

// Runs for the knob sprite on each scene update. It first switches a new logic to the follow state
// and clears its visibility mark. With a track set, the sprite sits at the slider's centre and
// shows the track frame for the value. Without one, it moves to the knob's position.
int32_t KivGuiSpriteSliderKnobLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->HasWapFlags(kDynFlagDelete) || pObject->m_pLogic == nullptr)
    return 1;
  auto* pCtrl = static_cast<CKivGuiWapSliderCtrl*>(Kiv_GetGuiLogicCtrl(pObject->m_pLogic));
  if (pCtrl == nullptr)
    return 1;
  CLogic* pLogic = pObject->m_pLogic;
  auto* pSprite = static_cast<CSprite*>(pObject);
  if (pLogic->m_nState == kLogicStateStart) {
    pLogic->m_nWorkA[kKivGuiWorkVisibilityMark] = 0;
    pLogic->m_nState = kKivGuiLogicFollow;
  }
  if (pLogic->m_nState == kKivGuiLogicFollow) {
    // A track set turns the slider into one picture per value. The sprite then stays fixed and
    // only its frame changes.
    if (pCtrl->HasTrackSet()) {
      pObject->m_nX = pCtrl->m_nCentreX;
      pObject->m_nY = pCtrl->m_nCentreY;
      Kiv_GuiShowFrame(pSprite, pCtrl->GetTrackSet(), pCtrl->GetTrackFrame());
    } else {
      pObject->m_nX = pCtrl->m_nKnobX;
      pObject->m_nY = pCtrl->m_nKnobY;
    }
  }
  Kiv_GuiApplyVisibility(pSprite, pLogic, pCtrl);
  return 1;
}

// Calls its own Reset explicitly, so construction and destruction never dispatch to a derived
// override.
CKivGuiWapSliderCtrl::CKivGuiWapSliderCtrl() {
  CKivGuiWapSliderCtrl::Reset();
}

CKivGuiWapSliderCtrl::~CKivGuiWapSliderCtrl() {
  CKivGuiWapSliderCtrl::Reset();
}

void CKivGuiWapSliderCtrl::ReleaseKnob() {
  Kiv_GuiReleaseSprite(m_pWap, m_uKnobSerial);
  m_uKnobSerial = 0;
}

void CKivGuiWapSliderCtrl::Term() {
  Reset();
}

// Releases the knob before the base reset and before dropping m_pWap, because the release needs
// the scene to find the sprite by its serial.
void CKivGuiWapSliderCtrl::Reset() {
  // The knob sprite goes with the control, so it never follows a control that is gone.
  ReleaseKnob();
  CKivGuiSliderCtrl::Reset();
  m_pWap = nullptr;
  m_pKnobSet = nullptr;
  m_nKnobZ = 0;
  m_pTrackSet = nullptr;
}

bool CKivGuiWapSliderCtrl::CreateWithSet(int32_t nId, int32_t nPressCommand, int32_t nMoveCommand,
                                         int32_t nReleaseCommand, CKivWap* pWap, CImageSet* pKnobSet, int32_t nStartX,
                                         int32_t nStartY, int32_t nEndX, int32_t nEndY, int32_t nMin, int32_t nMax,
                                         int32_t nValue, int32_t z, plat::WindowHandle hClipWnd, int32_t nUserValue,
                                         uint32_t uFlags) {
  if (pWap == nullptr || pKnobSet == nullptr)
    return false;
  CImage* pImage = Kiv_GuiFirstImage(pKnobSet, nullptr);
  if (pImage == nullptr)
    return false;
  ReleaseKnob();
  const int32_t w = pImage->m_nWidth;
  const int32_t h = pImage->m_nHeight;
  // The rectangle spans the track from its lower to its higher end, so a reversed track is clickable too.
  const int32_t nLowX = nStartX < nEndX ? nStartX : nEndX;
  const int32_t nHighX = nStartX < nEndX ? nEndX : nStartX;
  const int32_t nLowY = nStartY < nEndY ? nStartY : nEndY;
  const int32_t nHighY = nStartY < nEndY ? nEndY : nStartY;
  if (!InitSlider(nId, nLowX - w / 2, nLowY - h / 2, nHighX + w / 2, nHighY + h / 2, nPressCommand, nMoveCommand,
                  nReleaseCommand, nStartX, nStartY, nEndX, nEndY, nMin, nMax, nValue, w, h, hClipWnd, nUserValue,
                  uFlags))
    return false;
  // Registers the knob logic with the scene now, so a failure shows up at creation. The sprite
  // itself is only made by the first Update.
  if (Kiv_GuiLogicTemplate(pWap, kKivGuiSliderKnobLogicName, &KivGuiSpriteSliderKnobLogic) == nullptr)
    return false;
  m_pWap = pWap;
  m_pKnobSet = pKnobSet;
  m_nKnobZ = z;
  return true;
}

bool CKivGuiWapSliderCtrl::CreateWithSetName(int32_t nId, int32_t nPressCommand, int32_t nMoveCommand,
                                             int32_t nReleaseCommand, CKivWap* pWap, const char* pszKnobSetName,
                                             int32_t nStartX, int32_t nStartY, int32_t nEndX, int32_t nEndY,
                                             int32_t nMin, int32_t nMax, int32_t nValue, int32_t z,
                                             plat::WindowHandle hClipWnd, int32_t nUserValue, uint32_t uFlags) {
  if (pWap == nullptr || pWap->m_pImageMgr == nullptr || pszKnobSetName == nullptr)
    return false;
  CImageSet* pSet = pWap->m_pImageMgr->FindImageSet(pszKnobSetName);
  return pSet != nullptr && CreateWithSet(nId, nPressCommand, nMoveCommand, nReleaseCommand, pWap, pSet, nStartX,
                                          nStartY, nEndX, nEndY, nMin, nMax, nValue, z, hClipWnd, nUserValue, uFlags);
}

bool CKivGuiWapSliderCtrl::SetTrackSet(CImageSet* pSet) {
  if (pSet == nullptr)
    return false;
  m_pTrackSet = pSet;
  return true;
}

bool CKivGuiWapSliderCtrl::SetTrackSetName(const char* pszName) {
  if (m_pWap == nullptr || m_pWap->m_pImageMgr == nullptr || pszName == nullptr)
    return false;
  return SetTrackSet(m_pWap->m_pImageMgr->FindImageSet(pszName));
}

// In the proportional case, the checks above guarantee min < value < max, so the divisor is never
// zero.
int32_t CKivGuiWapSliderCtrl::GetTrackFrame() const {
  if (m_pTrackSet == nullptr)
    return 0;
  const int32_t nFirst = m_pTrackSet->GetFirst();
  const int32_t nLast = m_pTrackSet->GetLast();
  if (nFirst == nLast || m_nValue <= m_nMin)
    return nFirst;
  if (m_nValue >= m_nMax)
    return nLast;
  // Truncates towards the first frame. With frames 0 to 10, min 0, max 100 and value 55, the step
  // is 55*10/100 = 5. The 64-bit product cannot overflow for any int32 inputs.
  const int64_t nStep = (static_cast<int64_t>(m_nValue) - m_nMin) * (static_cast<int64_t>(nLast) - nFirst) /
                        (static_cast<int64_t>(m_nMax) - m_nMin);
  return static_cast<int32_t>(nFirst + nStep);
}

bool CKivGuiWapSliderCtrl::Update() {
  if (m_pWap == nullptr || m_pKnobSet == nullptr)
    return false;
  CKivGuiCtrl::Update();
  int32_t nFrame = kKivGuiFrameNormal;
  // While dragging, the knob shows its hover frame and any blink stops. When not hovered, a blink
  // phase also shows the hover frame. Inert overrides both.
  if (m_nDragging != 0) {
    StopBlink();
    nFrame = kKivGuiFrameHover;
  } else if (!HasFlags(kKivGuiHovered) && HasFlags(kKivGuiBlinkPhase)) {
    nFrame = kKivGuiFrameHover;
  }
  if (HasFlags(kKivGuiInert))
    nFrame = kKivGuiFrameInert;

  // The usual path: the sprite exists, so it only takes the frame and the knob's position.
  if (CSprite* pKnob = Kiv_GuiFindSprite(m_pWap, m_uKnobSerial)) {
    Kiv_GuiShowFrame(pKnob, m_pKnobSet, nFrame);
    pKnob->m_nX = m_nKnobX;
    pKnob->m_nY = m_nKnobY;
    return true;
  }
  // With no valid scene, the knob is not made yet, and the call still reports success.
  if (!m_pWap->IsValid())
    return true;
  CLogic* pTemplate = Kiv_GuiLogicTemplate(m_pWap, kKivGuiSliderKnobLogicName, &KivGuiSpriteSliderKnobLogic);
  // If making the sprite fails, the serial keeps its old value, the find above misses, and the
  // next Update tries again.
  CSprite* pKnob = pTemplate != nullptr
                       ? m_pWap->m_pDynamicMgr->CreateSprite(m_nId, m_nKnobX, m_nKnobY, m_nKnobZ, pTemplate, 0)
                       : nullptr;
  if (pKnob != nullptr) {
    pKnob->SetImageSet(m_pKnobSet, nFrame);
    // Links the sprite's logic back to this control, which is how KivGuiSpriteSliderKnobLogic
    // finds it.
    Kiv_SetGuiLogicCtrl(pKnob->m_pLogic, this);
    m_uKnobSerial = pKnob->GetSerial();
  }
  return true;
}

bool CKivGuiWapSliderCtrl::DrawInto(CImage* pImage, int32_t x, int32_t y) {
  Update();
  // With a track set, the picture for the current value is drawn, and the knob sprite is not.
  if (m_pTrackSet != nullptr)
    return Kiv_GuiDrawImageAtHotSpot(pImage, m_pTrackSet->GetImage(GetTrackFrame()), x, y);
  CSprite* pKnob = Kiv_GuiFindSprite(m_pWap, m_uKnobSerial);
  if (pKnob == nullptr)
    return false;
  // Places the knob relative to the centre. A knob at (70,50) with centre (60,50), drawn at x = 0,
  // lands at x = 10.
  return Kiv_GuiDrawImageAtHotSpot(pImage, pKnob->GetImage(), m_nKnobX + x - m_nCentreX, m_nKnobY + y - m_nCentreY);
}

namespace {

const CKivDisplayRenderViewFrame* SceneFrame(const CKivWap* pWap) {
  if (pWap == nullptr || !pWap->IsValid() || pWap->m_pDisplayMgr == nullptr)
    return nullptr;
  const CKivDisplayRenderViewFrame* pFrame = pWap->m_pDisplayMgr->GetRenderViewFrame();
  // Refuses any frame with a non-positive size, so both conversions can divide without checking.
  if (pFrame == nullptr || pFrame->GetOutputWidth() <= 0 || pFrame->GetOutputHeight() <= 0 ||
      pFrame->GetVisibleWidth() <= 0 || pFrame->GetVisibleHeight() <= 0)
    return nullptr;
  return pFrame;
}

}  // namespace

// Scales from output pixels to visible pixels, then removes the work rectangle's origin. With
// output 1280 wide, visible 640 and work left 0, x 400 becomes 200. Without a usable frame the
// point is left unchanged.
void CKivGuiWapSliderCtrl::WindowToLogical(int32_t& x, int32_t& y) {
  const CKivDisplayRenderViewFrame* pFrame = SceneFrame(m_pWap);
  if (pFrame == nullptr)
    return;
  const KivRect& rcWork = pFrame->GetWorkRectInVisible();
  x = static_cast<int32_t>(static_cast<int64_t>(x) * pFrame->GetVisibleWidth() / pFrame->GetOutputWidth()) -
      rcWork.nLeft;
  y = static_cast<int32_t>(static_cast<int64_t>(y) * pFrame->GetVisibleHeight() / pFrame->GetOutputHeight()) -
      rcWork.nTop;
}

// The inverse of WindowToLogical: (200 + 0) * 1280 / 640 gives back 400. The 64-bit products keep
// large coordinates from overflowing.
void CKivGuiWapSliderCtrl::LogicalToWindow(int32_t& x, int32_t& y) {
  const CKivDisplayRenderViewFrame* pFrame = SceneFrame(m_pWap);
  if (pFrame == nullptr)
    return;
  const KivRect& rcWork = pFrame->GetWorkRectInVisible();
  x = static_cast<int32_t>((static_cast<int64_t>(x) + rcWork.nLeft) * pFrame->GetOutputWidth() /
                           pFrame->GetVisibleWidth());
  y = static_cast<int32_t>((static_cast<int64_t>(y) + rcWork.nTop) * pFrame->GetOutputHeight() /
                           pFrame->GetVisibleHeight());
}
