// The base GUI control: a rectangle of the logical screen that a control list hit-tests and feeds with the mouse.
#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

class CKivGuiCtrlList;
class CImage;

// Control flags.
inline constexpr uint32_t kKivGuiCaptured = 0x1;     // set and cleared by the list
inline constexpr uint32_t kKivGuiOwnedByList = 0x2;  // the list deletes it
inline constexpr uint32_t kKivGuiInert = 0x8;        // disabled frame; clicks swallowed, no hover or capture
inline constexpr uint32_t kKivGuiRadio = 0x10;       // a selected radio stays selected when clicked
inline constexpr uint32_t kKivGuiBlinkPhase = 0x40;  // toggled while blinking
inline constexpr uint32_t kKivGuiTracksHover = 0x80;
inline constexpr uint32_t kKivGuiHovered = 0x100;
inline constexpr uint32_t kKivGuiHoverSound = 0x200;       // grow sound on entering; stays hovered after a click
inline constexpr uint32_t kKivGuiSwallow = 0x400;          // the list answers handled and delivers nothing
inline constexpr uint32_t kKivGuiRemove = 0x800;           // removed at the list's next update
inline constexpr uint32_t kKivGuiFadeIn = 0x1000;          // sprite button: start invisible and fade in
inline constexpr uint32_t kKivGuiFadeOut = 0x2000;         // sprite button: fade out, then remove
inline constexpr uint32_t kKivGuiInvisible = 0x4000;       // the sprite is not drawn while set
inline constexpr uint32_t kKivGuiClipToOutput = 0x8000;    // sprite button: clipped to the display's output area
inline constexpr uint32_t kKivGuiAlphaHit = 0x10000;       // sprite button: hit only on opaque pixels
inline constexpr uint32_t kKivGuiCentreRoundUp = 0x20000;  // centre rounded up at Init
inline constexpr uint32_t kKivGuiDisabled = 0x40000;       // the list's hit test passes over it
inline constexpr uint32_t kKivGuiDragMargin = 0x80000;     // a release near the control still counts

// Frames of the sprite controls' image sets.
inline constexpr int32_t kKivGuiFrameNormal = 1;
inline constexpr int32_t kKivGuiFramePressed = 2;
inline constexpr int32_t kKivGuiFrameInert = 3;
inline constexpr int32_t kKivGuiFrameHover = 4;

// A frame step longer than this is taken as this much, so a stall does not end a blink at once.
inline constexpr uint32_t kKivGuiMaxStepMs = 100;

class CKivGuiCtrl {
public:
  CKivGuiCtrl();
  virtual ~CKivGuiCtrl();
  CKivGuiCtrl(const CKivGuiCtrl&) = delete;
  CKivGuiCtrl& operator=(const CKivGuiCtrl&) = delete;

  virtual bool Init(int32_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom, int32_t nUserValue,
                    uint32_t uFlags);
  virtual void Term() { Reset(); }
  virtual void Reset();
  virtual void SetWindow(plat::WindowHandle hWnd) { m_hWnd = hWnd; }
  virtual void SetRect(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom, bool bRecentre);
  virtual void SetCentre(int32_t x, int32_t y, bool bMoveRect);
  virtual void SetList(CKivGuiCtrlList* pList) { m_pList = pList; }
  virtual void Inflate(int32_t dx, int32_t dy);
  virtual void Deflate(int32_t dx, int32_t dy) { Inflate(-dx, -dy); }
  virtual void AddWidth(int32_t dx) { m_nRight += dx; }
  // Points are relative to the rectangle's top-left corner.
  virtual bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y);
  virtual bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnSpare1(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnSpare2(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnSpare3(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  // The list tells a control when it gains or loses the capture.
  virtual void SetCapture(bool bCaptured) {}
  // Points are logical coordinates.
  virtual bool HitTest(int32_t x, int32_t y);
  virtual bool HitTestMargin(int32_t x, int32_t y, int32_t nMarginX, int32_t nMarginY);
  // Every frame, from the list: the blink step.
  virtual bool Update();
  virtual bool IsReady() { return true; }
  virtual bool DrawInto(CImage* pImage, int32_t x, int32_t y) { return false; }
  // Entering (true) or clicking (false): the sprite controls play their sounds.
  virtual bool Hover(bool bEntering) { return false; }
  virtual void WindowToLogical(int32_t& x, int32_t& y) {}
  virtual void LogicalToWindow(int32_t& x, int32_t& y) {}

  // Starts a blink of nDurationMs that toggles the phase flag every nPeriodMs.
  void StartBlink(uint32_t nDurationMs, uint32_t nPeriodMs);
  void StopBlink();
  bool IsBlinking() const { return m_nBlinkRemaining != 0; }
  // Posts (message, wparam, 0) to the control's window; false without one.
  bool PostToWindow(uint32_t nMsg, uintptr_t wParam) const;

  bool HasFlags(uint32_t uFlags) const { return (m_uFlags & uFlags) != 0; }
  void AddFlags(uint32_t uFlags) { m_uFlags |= uFlags; }
  void ClearFlags(uint32_t uFlags) { m_uFlags &= ~uFlags; }

  int32_t m_nId = -1;  // -1: none, such a control cannot be listed
  uint32_t m_uFlags = 0;
  int32_t m_nLeft = -1;  // inclusive, logical coordinates
  int32_t m_nTop = 0;
  int32_t m_nRight = 0;
  int32_t m_nBottom = 0;
  int32_t m_nCentreX = -1;
  int32_t m_nCentreY = -1;
  plat::WindowHandle m_hWnd = 0;
  int32_t m_nUserValue = 0;
  uint32_t m_nBlinkRemaining = 0;  // ms
  uint32_t m_nBlinkPeriod = 0;
  uint32_t m_nBlinkPhaseRemaining = 0;
  uint32_t m_nLastUpdateTime = 0;
  CKivGuiCtrlList* m_pList = nullptr;
  // For the game's own use; cleared by Reset and never read here.
  int32_t m_nGameValue1 = 0;
  int32_t m_nGameValue2 = 0;
};
