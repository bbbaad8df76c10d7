// Push buttons and radio buttons: controls that post a command to the window when clicked.
#pragma once

#include <cstdint>

#include "Src/runtime/KivGuiCtrl.h"

class CKivGuiButtonCtrl : public CKivGuiCtrl {
public:
  CKivGuiButtonCtrl();
  ~CKivGuiButtonCtrl() override;

  void Reset() override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  // Delivered by the list only when the release is over the captured button: the click.
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  // Losing the capture unpresses the button.
  void SetCapture(bool bCaptured) override { m_bPressed = bCaptured; }
  virtual bool InitButton(int32_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom, int32_t nCommandId,
                          int32_t nUserValue, uint32_t uFlags);

  uint32_t m_nMessage = plat::WM_NULL;
  int32_t m_nCommandId = 0;  // wparam of the message
  bool m_bPressed = false;
};

class CKivGuiRadioCtrl : public CKivGuiCtrl {
public:
  CKivGuiRadioCtrl();
  ~CKivGuiRadioCtrl() override;

  void Reset() override;
  // Shown selected while held.
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  // Losing the capture while held puts the selection back as it was.
  void SetCapture(bool bCaptured) override;
  virtual bool InitRadio(int32_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                         int32_t nUnselectCommand, int32_t nSelectCommand, int32_t nUserValue, uint32_t uFlags);

  uint32_t m_nMessage = plat::WM_NULL;
  int32_t m_nUnselectCommand = 0;  // 0: post nothing
  int32_t m_nSelectCommand = 0;
  int32_t m_nSelected = 0;
  int32_t m_nSelectedWhenPressed = 0;
  bool m_bPressing = false;
};
