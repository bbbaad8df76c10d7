// The slider control: a knob dragged along a straight track, its value running from a minimum to a maximum.
#pragma once

#include <cstdint>

#include "Src/runtime/KivGuiCtrl.h"

// A command id that is not posted.
inline constexpr int32_t kKivGuiNoCommand = -1;

class CKivGuiSliderCtrl : public CKivGuiCtrl {
public:
  CKivGuiSliderCtrl();
  ~CKivGuiSliderCtrl() override;

  void Reset() override;
  // When moving, the track and the knob move along.
  void SetCentre(int32_t x, int32_t y, bool bMoveRect) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  // Losing the capture ends a drag without the release command.
  void SetCapture(bool bCaptured) override;
  // False when Init fails, for a track of one point, minimum >= maximum or a knob below 1 x 1.
  virtual bool InitSlider(int32_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                          int32_t nPressCommand, int32_t nMoveCommand, int32_t nReleaseCommand, int32_t nStartX,
                          int32_t nStartY, int32_t nEndX, int32_t nEndY, int32_t nMin, int32_t nMax, int32_t nValue,
                          int32_t nKnobWidth, int32_t nKnobHeight, plat::WindowHandle hClipWnd, int32_t nUserValue,
                          uint32_t uFlags);
  // Confines the system cursor to a thin strip along the track while dragging.
  virtual void ClipCursorToTrack();
  virtual void ReleaseCursorClip();
  // Moves the track and the knob (not the rectangle, the value or the range).
  virtual void Offset(int32_t dx, int32_t dy);

  // The value limited to the range; the knob placed from it along both axes.
  void SetSliderValue(int32_t nValue);
  // The knob under the point along the moving axis (x unless the track is vertical), and the value from it.
  void SetSliderFromPoint(int32_t x, int32_t y);
  int32_t GetSliderValue() const { return m_nValue; }

  uint32_t m_nMessage = plat::WM_NULL;
  int32_t m_nPressCommand = kKivGuiNoCommand;
  int32_t m_nMoveCommand = kKivGuiNoCommand;
  int32_t m_nReleaseCommand = kKivGuiNoCommand;
  int32_t m_nStartX = 0;
  int32_t m_nStartY = 0;
  int32_t m_nEndX = 0;
  int32_t m_nEndY = 0;
  int32_t m_nMin = 0;
  int32_t m_nMax = 0;
  int32_t m_nKnobX = 0;
  int32_t m_nKnobY = 0;
  int32_t m_nKnobWidth = 0;
  int32_t m_nKnobHeight = 0;
  int32_t m_nHalfKnobWidth = 0;
  int32_t m_nHalfKnobHeight = 0;
  int32_t m_nDragging = 0;
  int32_t m_nGrabX = 0;  // point minus knob at the press
  int32_t m_nGrabY = 0;
  plat::WindowHandle m_hClipWnd = 0;  // 0: no cursor clipping
  int32_t m_nTrackCentreX = 0;
  int32_t m_nTrackCentreY = 0;
  int32_t m_nValue = 0;

private:
  void PostCommand(int32_t nCommand) const;
};
