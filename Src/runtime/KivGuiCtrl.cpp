// The base GUI control: rectangle, centre, hit tests, hover and blinking.
#include "Src/runtime/KivGuiCtrl.h"

#include "platform/os/Clock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// The qualified call runs this class's Reset rather than an override, putting every field in its
// cleared state; the destructor does the same.
CKivGuiCtrl::CKivGuiCtrl() {
  CKivGuiCtrl::Reset();
}

CKivGuiCtrl::~CKivGuiCtrl() {
  CKivGuiCtrl::Reset();
}

bool CKivGuiCtrl::Init(int32_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom, int32_t nUserValue,
                       uint32_t uFlags) {
  m_nId = nId;
  m_nLeft = nLeft;
  m_nTop = nTop;
  m_nRight = nRight;
  m_nBottom = nBottom;
  m_nUserValue = nUserValue;
  m_uFlags = uFlags;
  // Update returns before reading the clock while no blink runs, so this stamp can be long stale
  // when a blink starts; the step clamp in Update keeps that gap from ending the blink at once.
  m_nLastUpdateTime = plat::GetTickMs();
  StopBlink();
  // Example: left 10 and right 13 give centre 12 with the round-up flag ((13 - 10 + 1) / 2 = 2)
  // and centre 11 without it (3 / 2 = 1).
  if ((uFlags & kKivGuiCentreRoundUp) != 0) {
    m_nCentreX = nLeft + (nRight - nLeft + 1) / 2;
    m_nCentreY = nTop + (nBottom - nTop + 1) / 2;
  } else {
    m_nCentreX = nLeft + (nRight - nLeft) / 2;
    m_nCentreY = nTop + (nBottom - nTop) / 2;
  }
  return true;
}

void CKivGuiCtrl::Reset() {
  m_nId = -1;
  m_uFlags = 0;
  m_nLeft = -1;
  m_nTop = 0;
  m_nRight = 0;
  m_nBottom = 0;
  m_nCentreX = -1;
  m_nCentreY = -1;
  m_hWnd = 0;
  m_nUserValue = 0;
  StopBlink();
  m_nLastUpdateTime = 0;
  m_pList = nullptr;
  m_nGameValue1 = 0;
  m_nGameValue2 = 0;
}

void CKivGuiCtrl::SetRect(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom, bool bRecentre) {
  m_nLeft = nLeft;
  m_nTop = nTop;
  m_nRight = nRight;
  m_nBottom = nBottom;
  // Unlike Init, this recentre always rounds down, whatever the round-up flag says.
  if (bRecentre) {
    m_nCentreX = nLeft + (nRight - nLeft) / 2;
    m_nCentreY = nTop + (nBottom - nTop) / 2;
  }
}

void CKivGuiCtrl::SetCentre(int32_t x, int32_t y, bool bMoveRect) {
  if (bMoveRect) {
    // The rectangle shifts by the centre's move and keeps its size: centre 15 moved to 20 turns
    // left 10 and right 20 into 15 and 25.
    const int32_t dx = x - m_nCentreX;
    const int32_t dy = y - m_nCentreY;
    m_nLeft += dx;
    m_nRight += dx;
    m_nTop += dy;
    m_nBottom += dy;
  }
  m_nCentreX = x;
  m_nCentreY = y;
}

void CKivGuiCtrl::Inflate(int32_t dx, int32_t dy) {
  // Negative values shrink the rectangle, which is how Deflate works; nothing keeps left at or
  // below right.
  m_nLeft -= dx;
  m_nRight += dx;
  m_nTop -= dy;
  m_nBottom += dy;
}

bool CKivGuiCtrl::OnMouseMove(uint32_t, int32_t, int32_t) {
  // The true result, together with the hovered flag, is what tells the list to make this its
  // hovered control.
  if (!HasFlags(kKivGuiTracksHover))
    return false;
  AddFlags(kKivGuiHovered);
  return true;
}

bool CKivGuiCtrl::HitTest(int32_t x, int32_t y) {
  // Edges are inclusive: a control spanning 10 to 13 is hit at 13.
  return x >= m_nLeft && x <= m_nRight && y >= m_nTop && y <= m_nBottom;
}

bool CKivGuiCtrl::HitTestMargin(int32_t x, int32_t y, int32_t nMarginX, int32_t nMarginY) {
  return x >= m_nLeft - nMarginX && x <= m_nRight + nMarginX && y >= m_nTop - nMarginY && y <= m_nBottom + nMarginY;
}

bool CKivGuiCtrl::Update() {
  if (m_nBlinkRemaining == 0)
    return true;
  const uint32_t nNow = plat::GetTickMs();
  uint32_t d = nNow - m_nLastUpdateTime;  // unsigned: the tick counter's wrap does not matter
  if (d > kKivGuiMaxStepMs)
    d = kKivGuiMaxStepMs;
  m_nLastUpdateTime = nNow;
  // StartBlink zeroes the phase countdown, so the first step toggles the phase. With
  // StartBlink(500, 100) and 30 ms steps, the first step toggles it and sets the countdown to 100;
  // the countdown then reads 70, 40 and 10, and the fifth step toggles it again.
  if (d < m_nBlinkRemaining) {
    m_nBlinkRemaining -= d;
    if (d < m_nBlinkPhaseRemaining) {
      m_nBlinkPhaseRemaining -= d;
    } else {
      m_uFlags ^= kKivGuiBlinkPhase;
      m_nBlinkPhaseRemaining = m_nBlinkPeriod;
    }
  } else {
    // The last step clears the phase flag, so the control ends in its unblinked look.
    StopBlink();
  }
  return true;
}

void CKivGuiCtrl::StartBlink(uint32_t nDurationMs, uint32_t nPeriodMs) {
  m_nBlinkRemaining = nDurationMs;
  m_nBlinkPeriod = nPeriodMs;
  m_nBlinkPhaseRemaining = 0;
}

void CKivGuiCtrl::StopBlink() {
  ClearFlags(kKivGuiBlinkPhase);
  m_nBlinkRemaining = 0;
  m_nBlinkPeriod = 0;
  m_nBlinkPhaseRemaining = 0;
}

bool CKivGuiCtrl::PostToWindow(uint32_t nMsg, uintptr_t wParam) const {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (m_hWnd == 0 || pSystem == nullptr)
    return false;
  return pSystem->PostMessage(m_hWnd, nMsg, wParam, 0);
}
