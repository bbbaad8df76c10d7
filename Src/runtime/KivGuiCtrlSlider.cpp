// The slider control: value and knob mappings, dragging, and the cursor clip along the track.
#include "Src/runtime/KivGuiCtrlSlider.h"

#include <cstdlib>

#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// Knob position for a value on one axis; wide arithmetic so extreme ranges cannot overflow.
int32_t KnobFromValue(int32_t s, int32_t e, int32_t nValue, int32_t nMin, int32_t nMax) {
  // nSteps counts the values in the range (min 0, max 9 gives 10), and the track's pixels, both
  // ends included, are shared out among them. With s 10, e 109 and value 5 the knob lands at 10 +
  // 5 * 100 / 10 = 60.
  const int64_t nSteps = static_cast<int64_t>(nMax) - nMin + 1;
  const int64_t nFromMin = static_cast<int64_t>(nValue) - nMin;
  if (s < e)
    return static_cast<int32_t>(s + nFromMin * (static_cast<int64_t>(e) - s + 1) / nSteps);
  if (s > e)
    return static_cast<int32_t>(s - nFromMin * (static_cast<int64_t>(s) - e + 1) / nSteps);
  // On the axis the track does not move along, the knob stays on the track's line.
  return s;
}

}  // namespace

CKivGuiSliderCtrl::CKivGuiSliderCtrl() {
  CKivGuiSliderCtrl::Reset();
}

CKivGuiSliderCtrl::~CKivGuiSliderCtrl() {
  CKivGuiSliderCtrl::Reset();
}

// The base is reset first, then the slider's own fields. The message stays WM_NULL until
// InitSlider succeeds.
void CKivGuiSliderCtrl::Reset() {
  CKivGuiCtrl::Reset();
  m_nMessage = plat::WM_NULL;
  m_nPressCommand = kKivGuiNoCommand;
  m_nMoveCommand = kKivGuiNoCommand;
  m_nReleaseCommand = kKivGuiNoCommand;
  m_nStartX = m_nStartY = m_nEndX = m_nEndY = 0;
  m_nMin = m_nMax = 0;
  m_nKnobX = m_nKnobY = 0;
  m_nKnobWidth = m_nKnobHeight = m_nHalfKnobWidth = m_nHalfKnobHeight = 0;
  m_nDragging = 0;
  m_nGrabX = m_nGrabY = 0;
  m_hClipWnd = 0;
  m_nTrackCentreX = m_nTrackCentreY = 0;
  m_nValue = 0;
}

bool CKivGuiSliderCtrl::InitSlider(int32_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                                   int32_t nPressCommand, int32_t nMoveCommand, int32_t nReleaseCommand,
                                   int32_t nStartX, int32_t nStartY, int32_t nEndX, int32_t nEndY, int32_t nMin,
                                   int32_t nMax, int32_t nValue, int32_t nKnobWidth, int32_t nKnobHeight,
                                   plat::WindowHandle hClipWnd, int32_t nUserValue, uint32_t uFlags) {
  if (!Init(nId, nLeft, nTop, nRight, nBottom, nUserValue, uFlags))
    return false;
  // Checked after the base Init, so a control whose slider values are rejected still keeps what
  // Init set.
  if ((nStartX == nEndX && nStartY == nEndY) || nMin >= nMax || nKnobWidth < 1 || nKnobHeight < 1)
    return false;
  m_nPressCommand = nPressCommand;
  m_nMoveCommand = nMoveCommand;
  m_nReleaseCommand = nReleaseCommand;
  m_nStartX = nStartX;
  m_nStartY = nStartY;
  m_nEndX = nEndX;
  m_nEndY = nEndY;
  m_nMin = nMin;
  m_nMax = nMax;
  m_nKnobWidth = nKnobWidth;
  m_nKnobHeight = nKnobHeight;
  // Halves are truncated, so a knob 5 wide gives 2. OnLButtonDown uses them to tell a press on the
  // knob from a press beside it.
  m_nHalfKnobWidth = nKnobWidth / 2;
  m_nHalfKnobHeight = nKnobHeight / 2;
  m_hClipWnd = hClipWnd;
  // Summed in 64 bits so two large coordinates cannot overflow before the halving.
  m_nTrackCentreX = static_cast<int32_t>((static_cast<int64_t>(nStartX) + nEndX) / 2);
  m_nTrackCentreY = static_cast<int32_t>((static_cast<int64_t>(nStartY) + nEndY) / 2);
  // PostCommand posts with this message from now on.
  m_nMessage = plat::WM_COMMAND;
  m_nDragging = 0;
  // Needs the track and range stored above, since it clamps the value and places the knob from
  // them.
  SetSliderValue(nValue);
  return true;
}

void CKivGuiSliderCtrl::SetSliderValue(int32_t nValue) {
  // With min 0 and max 9, a value of 12 becomes 9 and -3 becomes 0.
  m_nValue = nValue < m_nMin ? m_nMin : (nValue > m_nMax ? m_nMax : nValue);
  m_nKnobX = KnobFromValue(m_nStartX, m_nEndX, m_nValue, m_nMin, m_nMax);
  m_nKnobY = KnobFromValue(m_nStartY, m_nEndY, m_nValue, m_nMin, m_nMax);
}

void CKivGuiSliderCtrl::SetSliderFromPoint(int32_t x, int32_t y) {
  // A track whose start and end differ in x moves along x, diagonal ones included. Only a track
  // with equal x ends moves along y.
  const bool bAlongX = m_nStartX != m_nEndX;
  const int32_t s = bAlongX ? m_nStartX : m_nStartY;
  const int32_t e = bAlongX ? m_nEndX : m_nEndY;
  const int32_t p = bAlongX ? x : y;
  const int64_t nSteps = static_cast<int64_t>(m_nMax) - m_nMin + 1;
  // Inside the track the knob follows the point exactly, and only the value is quantised.
  int32_t nKnob = p;
  int32_t nValue = m_nMin;
  if (s < e) {
    if (p <= s) {
      nKnob = s;
      nValue = m_nMin;
    } else if (p >= e) {
      nKnob = e;
      nValue = m_nMax;
    } else {
      // With s 10, e 109 and range 0..9, a point at 60 gives 0 + 50 * 10 / 100 = 5. A point at 109
      // or beyond takes the branch above and gives the maximum.
      nValue =
          static_cast<int32_t>(m_nMin + (static_cast<int64_t>(p) - s) * nSteps / (static_cast<int64_t>(e) - s + 1));
    }
  } else if (s > e) {
    if (p >= s) {
      nKnob = s;
      nValue = m_nMin;
    } else if (p <= e) {
      nKnob = e;
      nValue = m_nMax;
    } else {
      // Mirrored for a reversed track: with s 109, e 10, a point at 59 gives 50 * 10 / 100 = 5.
      nValue =
          static_cast<int32_t>(m_nMin + (static_cast<int64_t>(s) - p) * nSteps / (static_cast<int64_t>(s) - e + 1));
    }
  } else {
    return;  // a slider that was never initialised has no track
  }
  // Only the moving axis's knob coordinate changes; the other keeps the place SetSliderValue gave
  // it.
  m_nValue = nValue;
  if (bAlongX)
    m_nKnobX = nKnob;
  else
    m_nKnobY = nKnob;
}

void CKivGuiSliderCtrl::SetCentre(int32_t x, int32_t y, bool bMoveRect) {
  // The shift is measured from the centre as it was before the base call.
  const int32_t dx = x - m_nCentreX;
  const int32_t dy = y - m_nCentreY;
  CKivGuiCtrl::SetCentre(x, y, bMoveRect);
  if (!bMoveRect)
    return;
  m_nStartX += dx;
  m_nEndX += dx;
  m_nStartY += dy;
  m_nEndY += dy;
  // Re-placing the knob from the moved track keeps the value unchanged.
  SetSliderValue(m_nValue);
}

void CKivGuiSliderCtrl::Offset(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0)
    return;
  m_nTrackCentreX += dx;
  m_nTrackCentreY += dy;
  m_nStartX += dx;
  m_nEndX += dx;
  m_nStartY += dy;
  m_nEndY += dy;
  m_nKnobX += dx;
  m_nKnobY += dy;
}

void CKivGuiSliderCtrl::PostCommand(int32_t nCommand) const {
  if (nCommand != kKivGuiNoCommand)
    PostToWindow(m_nMessage, static_cast<uintptr_t>(static_cast<uint32_t>(nCommand)));
}

bool CKivGuiSliderCtrl::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  // The press command is posted before any knob jump, and before the drag starts.
  PostCommand(m_nPressCommand);
  m_nDragging = 1;
  // Adding the rectangle's corner puts the point in the same space as the track and the knob. With
  // the knob at 60 and a half width of 2, a press at 63 is beside the knob and makes it jump.
  const int32_t px = m_nLeft + x;
  const int32_t py = m_nTop + y;
  // A press beside the knob jumps it under the pointer first; that jump posts no move command.
  if (std::abs(px - m_nKnobX) > m_nHalfKnobWidth || std::abs(py - m_nKnobY) > m_nHalfKnobHeight)
    SetSliderFromPoint(px, py);
  // The grab offset keeps the knob at the same distance from the pointer during the drag. After a
  // jump inside the track it is 0 along the moving axis.
  m_nGrabX = px - m_nKnobX;
  m_nGrabY = py - m_nKnobY;
  // The clip strip is placed at grab plus knob, so it has to come after both are known.
  ClipCursorToTrack();
  return true;
}

bool CKivGuiSliderCtrl::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (HasFlags(kKivGuiTracksHover))
    AddFlags(kKivGuiHovered);
  // Without a drag the move is not handled here, though the hover flag above is still set.
  if (m_nDragging == 0)
    return false;
  const int32_t nOldX = m_nKnobX;
  const int32_t nOldY = m_nKnobY;
  SetSliderFromPoint(m_nLeft + x - m_nGrabX, m_nTop + y - m_nGrabY);
  // A point past either end leaves the knob at that end, so further moves there post nothing.
  if (m_nKnobX != nOldX || m_nKnobY != nOldY)
    PostCommand(m_nMoveCommand);
  return true;
}

bool CKivGuiSliderCtrl::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (m_nDragging == 0)
    return false;
  PostCommand(m_nReleaseCommand);
  ReleaseCursorClip();
  m_nDragging = 0;
  return true;
}

void CKivGuiSliderCtrl::SetCapture(bool bCaptured) {
  // After a lost capture the drag flag is 0, so a later button-up returns false and posts nothing.
  if (bCaptured || m_nDragging == 0)
    return;
  ReleaseCursorClip();
  m_nDragging = 0;
}

void CKivGuiSliderCtrl::ClipCursorToTrack() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (m_hClipWnd == 0 || pSystem == nullptr)
    return;
  int32_t nLeft = m_nLeft;
  int32_t nRight = m_nRight;
  int32_t nTop = m_nTop;
  int32_t nBottom = m_nBottom;
  // For a vertical track, x is held to three pixels around the press point: a knob at 60 with a
  // grab of 2 gives 60..62. A horizontal track does the same for y, and a diagonal one gets the
  // whole rectangle.
  if (m_nStartX == m_nEndX) {
    nLeft = m_nGrabX + m_nKnobX - 1;
    nRight = m_nGrabX + m_nKnobX + 1;
  } else if (m_nStartY == m_nEndY) {
    nTop = m_nGrabY + m_nKnobY - 1;
    nBottom = m_nGrabY + m_nKnobY + 1;
  }
  // Both corners are converted from logical to window and then to screen coordinates, the space
  // the clip takes. If either screen conversion fails, no clip is set.
  LogicalToWindow(nLeft, nTop);
  LogicalToWindow(nRight, nBottom);
  plat::Point ptTopLeft{nLeft, nTop};
  plat::Point ptBottomRight{nRight, nBottom};
  if (!pSystem->ClientToScreen(m_hClipWnd, ptTopLeft) || !pSystem->ClientToScreen(m_hClipWnd, ptBottomRight))
    return;
  const plat::Rect rc{ptTopLeft.nX, ptTopLeft.nY, ptBottomRight.nX, ptBottomRight.nY};
  pSystem->ClipCursor(&rc);
}

void CKivGuiSliderCtrl::ReleaseCursorClip() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // Passing null removes the system-wide cursor clip. It is only done for sliders given a clip
  // window.
  if (m_hClipWnd != 0 && pSystem != nullptr)
    pSystem->ClipCursor(nullptr);
}
