// Modal dialogs laid out from a resource description: the control model its procedure works on, and the runner.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/DialogLayout.h"
#include "platform/window/WindowTypes.h"

namespace plat {

// Messages a dialog procedure sees beside WM_COMMAND and WM_CLOSE.
inline constexpr uint32_t WM_INITDIALOG = 0x0110;

// Notification codes in the high word of a WM_COMMAND wparam.
inline constexpr uint16_t BN_CLICKED = 0;
inline constexpr uint16_t CBN_SELCHANGE = 1;
inline constexpr uint16_t LBN_SELCHANGE = 1;
inline constexpr uint16_t LBN_DBLCLK = 2;
inline constexpr uint16_t EN_CHANGE = 0x0300;

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// Classic dialog base units: dialog units become pixels as x * 6 / 4 and y * 13 / 8.
inline constexpr int kDialogBaseUnitX = 6;
inline constexpr int kDialogBaseUnitY = 13;

class Dialog;

// Answers non-zero for a message it handled. For WM_INITDIALOG, non-zero lets the dialog put the focus on
// its first Tab stop. lparam of WM_INITDIALOG is the value given to DialogBoxParam.
using DialogProc = intptr_t (*)(Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);

// A control as the procedure and the records see it.
struct DialogControlState {
  int nId = -1;
  DialogControlKind eKind = DialogControlKind::Text;
  int nCheck = BST_UNCHECKED;
  std::string sText;
  std::vector<std::string> items;
  int nCurSel = -1;
  bool bEnabled = true;
  bool bVisible = true;
  bool operator==(const DialogControlState&) const = default;
};

// One running dialog: the controls of its layout, keyboard focus, and the translation of input into the
// commands its procedure sees. Every host (headless or on screen) feeds it the same input.
class Dialog {
public:
  Dialog(const DialogLayout& layout, DialogProc pfnProc, intptr_t nInitParam);
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Sends WM_INITDIALOG; once only.
  void Init();

  // --- For the procedure. Unknown ids answer 0, empty or false. -------------------------------
  bool HasControl(int nId) const;
  int IsDlgButtonChecked(int nId) const;
  // Sets a check or radio state without notifying the procedure and without touching the rest of a group.
  bool CheckDlgButton(int nId, int nCheck);
  // Checks nCheck and unchecks the other radio buttons with ids from nFirst to nLast.
  bool CheckRadioButton(int nFirst, int nLast, int nCheck);
  std::string GetDlgItemText(int nId) const;
  // Texts are cut to kMaxDialogTextBytes (at a character boundary); an edit sends EN_CHANGE.
  bool SetDlgItemText(int nId, std::string_view sText);
  // The text as a decimal number: blanks, an optional minus when bSigned, digits, nothing else. 0 with
  // *pTranslated false otherwise or when out of the 32-bit range.
  int GetDlgItemInt(int nId, bool* pTranslated, bool bSigned) const;
  bool SetDlgItemInt(int nId, int nValue, bool bSigned);
  // Combo and list boxes. AddString answers the new entry's index, or -1.
  int AddString(int nId, std::string_view sText);
  bool ResetContent(int nId);
  int GetCount(int nId) const;
  int GetCurSel(int nId) const;
  bool SetCurSel(int nId, int nIndex);  // -1 clears the choice
  std::string GetItemText(int nId, int nIndex) const;
  bool EnableWindow(int nId, bool bEnable);
  bool IsWindowEnabled(int nId) const;
  // Shows or hides a control; a hidden control is neither drawn nor hit, and loses the focus.
  bool ShowWindow(int nId, bool bShow);
  bool IsWindowVisible(int nId) const;
  // The dialog's title bar text.
  void SetCaption(std::string_view sCaption);
  const std::string& GetCaption() const { return m_sCaption; }
  bool SetFocus(int nId);
  int GetFocus() const;  // the id of the focused control, or 0
  void EndDialog(intptr_t nResult);

  bool IsEnded() const { return m_bEnded; }
  intptr_t GetResult() const { return m_nResult; }
  const DialogLayout& GetLayout() const { return m_Layout; }
  // The value given to DialogBoxParam, for procedures that keep their data there.
  intptr_t GetInitParam() const { return m_nInitParam; }
  std::vector<DialogControlState> GetControlStates() const;

  // --- Input, in client pixels. -----------------------------------------------------------------
  void OnMouseDown(int nX, int nY);
  void OnMouseUp(int nX, int nY);
  void OnDoubleClick(int nX, int nY);
  // Modifier state with the key; Tab, the arrows, Space, Enter, Escape and the edit keys act here.
  void OnKeyDown(int nVirtualKey, bool bShift, bool bControl, bool bAlt);
  // Typed characters (UTF-8) for the focused edit.
  void OnText(std::string_view sUtf8);
  // The close box: WM_CLOSE, which ends with IDCANCEL unless the procedure handles it.
  void OnClose();

  // --- Geometry and what a painter needs. ------------------------------------------------------
  int GetClientWidth() const;
  int GetClientHeight() const;
  size_t GetControlCount() const { return m_Controls.size(); }
  Rect GetControlRect(size_t nIndex) const;  // client pixels
  const DialogControlDesc& GetControlDesc(size_t nIndex) const { return m_Layout.controls[nIndex]; }
  DialogControlState GetControlState(size_t nIndex) const;
  size_t GetFocusIndex() const { return m_nFocus; }      // kNoControl when none
  size_t GetPressedIndex() const { return m_nPressed; }  // a button held under the mouse
  size_t GetCaret(size_t nIndex) const;                  // byte offset into the text of an edit
  bool IsAllSelected(size_t nIndex) const;
  int GetTopIndex(size_t nIndex) const;  // first visible entry of a list box or open drop-down
  bool IsDroppedDown(size_t nIndex) const;
  Rect GetDropDownRect(size_t nIndex) const;  // client pixels; empty unless dropped down
  int GetItemHeight() const;
  // The index of the control under a client point (topmost in layout order), or kNoControl.
  size_t HitTest(int nX, int nY) const;
  // Counts paint-worthy changes, so a host draws only when something changed.
  uint64_t GetChangeCount() const { return m_nChanges; }

  static constexpr size_t kNoControl = static_cast<size_t>(-1);

private:
  struct Control {
    int nCheck = BST_UNCHECKED;
    std::string sText;
    std::vector<std::string> items;
    int nCurSel = -1;
    int nTopIndex = 0;
    bool bEnabled = true;
    bool bVisible = true;
    size_t nCaret = 0;
    bool bAllSelected = false;
    bool bDropped = false;
  };

  size_t Find(int nId) const;
  bool TakesFocus(size_t n) const;
  bool IsTabStop(size_t n) const;
  void FocusIndex(size_t n, bool bByKeyboard);
  void MoveTab(bool bBackward);
  void MoveInGroup(bool bBackward);
  size_t GroupStart(size_t n) const;
  size_t GroupEnd(size_t n) const;  // one past the last radio of the group
  void Click(size_t n);
  void Command(int nId, uint16_t nCode);
  intptr_t Send(uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
  void PressDefault();
  bool PressMnemonic(uint32_t nChar);
  void EditKey(size_t n, int nVirtualKey, bool bControl);
  void Select(size_t n, int nIndex, bool bNotify);
  void ScrollToSelection(size_t n);
  int VisibleRows(size_t n) const;
  void CloseDropDown();
  void Changed() { ++m_nChanges; }
  static std::string CutText(std::string_view s);

  DialogLayout m_Layout;
  DialogProc m_pfnProc;
  intptr_t m_nInitParam;
  std::vector<Control> m_Controls;
  size_t m_nFocus = kNoControl;
  size_t m_nPressed = kNoControl;
  size_t m_nMouseDown = kNoControl;
  size_t m_nDropped = kNoControl;
  bool m_bInitDone = false;
  bool m_bEnded = false;
  intptr_t m_nResult = 0;
  uint64_t m_nChanges = 0;
  std::string m_sCaption;
};

// --- Running a dialog --------------------------------------------------------------------------------

// One step of scripted input for a headless run.
struct DialogInput {
  enum class Kind { Click, DoubleClick, MouseDown, MouseUp, Key, Text, Close };
  Kind eKind = Kind::Click;
  int nId = 0;  // Click, DoubleClick: the control, pressed at its centre
  int nX = 0;   // MouseDown, MouseUp: client pixels
  int nY = 0;
  int nVirtualKey = 0;
  bool bShift = false;
  bool bControl = false;
  bool bAlt = false;
  std::string sText;

  static DialogInput ClickOn(int nId) { return Aimed(Kind::Click, nId); }
  static DialogInput DoubleClickOn(int nId) { return Aimed(Kind::DoubleClick, nId); }
  static DialogInput Press(int nVirtualKey, bool bShift = false, bool bControl = false, bool bAlt = false) {
    DialogInput in;
    in.eKind = Kind::Key;
    in.nVirtualKey = nVirtualKey;
    in.bShift = bShift;
    in.bControl = bControl;
    in.bAlt = bAlt;
    return in;
  }
  static DialogInput Type(std::string_view sText) {
    DialogInput in;
    in.eKind = Kind::Text;
    in.sText = sText;
    return in;
  }
  static DialogInput CloseBox() { return Aimed(Kind::Close, 0); }

private:
  static DialogInput Aimed(Kind eKind, int nId) {
    DialogInput in;
    in.eKind = eKind;
    in.nId = nId;
    return in;
  }
};
using DialogScript = std::vector<DialogInput>;

// What became of a dialog that ran: its layout's name, its result and its controls at the end.
struct DialogRecord {
  std::string sLayoutName;
  intptr_t nResult = 0;
  std::vector<DialogControlState> states;
  std::string sCaption;
};

// The next dialog of that layout runs headless with this input; once the input is used up while the
// dialog still runs, it is closed (WM_CLOSE).
void QueueDialogScript(std::string_view sLayoutName, DialogScript script);
void ClearDialogScripts();
// Every dialog that ran, oldest first.
const std::vector<DialogRecord>& GetDialogRecords();
void ClearDialogRecords();

// Feeds one step of input to a dialog as a host would.
void ApplyDialogInput(Dialog& dlg, const DialogInput& in);

// Environment variable naming the host of dialogs: "sdl" (a window of its own) or "null" (headless).
// Unset: headless while the active window system is the headless one, else on screen.
inline constexpr const char* kDialogBackendEnv = "VELLACOR_DIALOG";

// Runs the embedded layout sName modally and answers the EndDialog result; -1 when the layout is missing
// or malformed or no window could be opened. hOwner is the window it sits over (0: none).
intptr_t DialogBoxParam(std::string_view sName, WindowHandle hOwner, DialogProc pfnProc, intptr_t nInitParam);
intptr_t DialogBoxIndirectParam(const DialogLayout& layout, WindowHandle hOwner, DialogProc pfnProc,
                                intptr_t nInitParam);

}  // namespace plat
