// Push buttons and radio buttons.
#include "Src/runtime/KivGuiCtrlButton.h"

// --- Button ---------------------------------------------------------------------------------------

CKivGuiButtonCtrl::CKivGuiButtonCtrl() {
  // The qualified call runs this class's Reset, which also clears the base fields, so a new button
  // posts WM_NULL with command 0 until InitButton.
  CKivGuiButtonCtrl::Reset();
}

CKivGuiButtonCtrl::~CKivGuiButtonCtrl() {
  CKivGuiButtonCtrl::Reset();
}

void CKivGuiButtonCtrl::Reset() {
  CKivGuiCtrl::Reset();
  m_nMessage = plat::WM_NULL;
  m_nCommandId = 0;
  m_bPressed = false;
}

bool CKivGuiButtonCtrl::InitButton(int32_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                                   int32_t nCommandId, int32_t nUserValue, uint32_t uFlags) {
  // Init is virtual, so a subclass's Init runs here; if it fails, the message stays WM_NULL.
  if (!Init(nId, nLeft, nTop, nRight, nBottom, nUserValue, uFlags))
    return false;
  m_nCommandId = nCommandId;
  m_nMessage = plat::WM_COMMAND;
  return true;
}

bool CKivGuiButtonCtrl::OnLButtonDown(uint32_t, int32_t, int32_t) {
  m_bPressed = true;
  return true;
}

bool CKivGuiButtonCtrl::OnLButtonUp(uint32_t, int32_t, int32_t) {
  // The click sound plays before the command goes out as wparam. The cast through uint32_t keeps a
  // negative id from sign-extending into a wide wparam. The post's result is not checked, so the
  // click answers handled either way.
  Hover(false);
  PostToWindow(m_nMessage, static_cast<uintptr_t>(static_cast<uint32_t>(m_nCommandId)));
  m_bPressed = false;
  return true;
}

// --- Radio ----------------------------------------------------------------------------------------

CKivGuiRadioCtrl::CKivGuiRadioCtrl() {
  CKivGuiRadioCtrl::Reset();
}

CKivGuiRadioCtrl::~CKivGuiRadioCtrl() {
  CKivGuiRadioCtrl::Reset();
}

void CKivGuiRadioCtrl::Reset() {
  CKivGuiCtrl::Reset();
  m_nMessage = plat::WM_NULL;
  m_nUnselectCommand = 0;
  m_nSelectCommand = 0;
  m_nSelected = 0;
  m_nSelectedWhenPressed = 0;
  m_bPressing = false;
}

bool CKivGuiRadioCtrl::InitRadio(int32_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                                 int32_t nUnselectCommand, int32_t nSelectCommand, int32_t nUserValue,
                                 uint32_t uFlags) {
  if (!Init(nId, nLeft, nTop, nRight, nBottom, nUserValue, uFlags))
    return false;
  m_nUnselectCommand = nUnselectCommand;
  m_nSelectCommand = nSelectCommand;
  m_nSelected = 0;
  m_nSelectedWhenPressed = 0;
  m_bPressing = false;
  m_nMessage = plat::WM_COMMAND;
  return true;
}

bool CKivGuiRadioCtrl::OnLButtonDown(uint32_t, int32_t, int32_t) {
  m_bPressing = true;
  // The earlier selection is kept so that OnLButtonUp can tell a select from an unselect, and so
  // that SetCapture can undo the held look.
  m_nSelectedWhenPressed = m_nSelected;
  m_nSelected = 1;
  return true;
}

bool CKivGuiRadioCtrl::OnLButtonUp(uint32_t, int32_t, int32_t) {
  // If the control was unselected, the click selects it and posts the select command. If it was
  // selected, the click unselects it and posts the unselect command, unless kKivGuiRadio is set;
  // then it stays selected and posts nothing. A zero command posts nothing and plays no click
  // sound.
  if (m_nSelectedWhenPressed == 0) {
    m_nSelected = 1;
    if (m_nSelectCommand != 0) {
      Hover(false);
      PostToWindow(m_nMessage, static_cast<uintptr_t>(static_cast<uint32_t>(m_nSelectCommand)));
    }
  } else if (!HasFlags(kKivGuiRadio)) {
    m_nSelected = 0;
    if (m_nUnselectCommand != 0) {
      Hover(false);
      PostToWindow(m_nMessage, static_cast<uintptr_t>(static_cast<uint32_t>(m_nUnselectCommand)));
    }
  }
  m_bPressing = false;
  return true;
}

void CKivGuiRadioCtrl::SetCapture(bool bCaptured) {
  // Only a capture loss during a press undoes the press; after OnLButtonUp has cleared
  // m_bPressing, a later release leaves the selection alone.
  if (bCaptured || !m_bPressing)
    return;
  m_nSelected = m_nSelectedWhenPressed;
  m_bPressing = false;
}
