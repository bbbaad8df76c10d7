// The sprite-drawn slider: a knob sprite that follows the value, or a picture per value from a track set.
#pragma once

#include <cstdint>

#include "Src/runtime/KivGuiCtrlSlider.h"

class CDynamic;
class CImage;
class CImageSet;
class CKivWap;

// The knob sprite's logic (answers 1).
int32_t KivGuiSpriteSliderKnobLogic(CDynamic* pObject);

class CKivGuiWapSliderCtrl : public CKivGuiSliderCtrl {
public:
  CKivGuiWapSliderCtrl();
  ~CKivGuiWapSliderCtrl() override;

  void Term() override;
  void Reset() override;
  // False without scene or knob set. The blink step, the knob's frame and position; the first update makes
  // the knob sprite.
  bool Update() override;
  bool DrawInto(CImage* pImage, int32_t x, int32_t y) override;
  // Between the window's client pixels and the logical screen, through the scene's render view frame.
  void WindowToLogical(int32_t& x, int32_t& y) override;
  void LogicalToWindow(int32_t& x, int32_t& y) override;
  virtual bool CreateWithSetName(int32_t nId, int32_t nPressCommand, int32_t nMoveCommand, int32_t nReleaseCommand,
                                 CKivWap* pWap, const char* pszKnobSetName, int32_t nStartX, int32_t nStartY,
                                 int32_t nEndX, int32_t nEndY, int32_t nMin, int32_t nMax, int32_t nValue, int32_t z,
                                 plat::WindowHandle hClipWnd, int32_t nUserValue, uint32_t uFlags);
  // False without scene or set, or without an image at the set's first frame (it gives the knob's size).
  virtual bool CreateWithSet(int32_t nId, int32_t nPressCommand, int32_t nMoveCommand, int32_t nReleaseCommand,
                             CKivWap* pWap, CImageSet* pKnobSet, int32_t nStartX, int32_t nStartY, int32_t nEndX,
                             int32_t nEndY, int32_t nMin, int32_t nMax, int32_t nValue, int32_t z,
                             plat::WindowHandle hClipWnd, int32_t nUserValue, uint32_t uFlags);
  virtual bool SetTrackSet(CImageSet* pSet);
  virtual bool SetTrackSetName(const char* pszName);
  virtual bool HasTrackSet() const { return m_pTrackSet != nullptr; }
  virtual CImageSet* GetTrackSet() const { return m_pTrackSet; }
  // The track set's frame for the value: first at or below the minimum, last at or above the maximum,
  // in between by proportion; 0 without a track set.
  virtual int32_t GetTrackFrame() const;

  CKivWap* m_pWap = nullptr;
  CImageSet* m_pKnobSet = nullptr;
  uint32_t m_uKnobSerial = 0;
  int32_t m_nKnobZ = 0;
  CImageSet* m_pTrackSet = nullptr;

private:
  void ReleaseKnob();
};
