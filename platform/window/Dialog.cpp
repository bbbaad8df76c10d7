// The control model of a running dialog: control states, focus, and input turned into commands.
#include "platform/window/Dialog.h"

#include <algorithm>
#include <climits>

#include "platform/os/Utf8Steps.h"
#include "platform/os/Utf8Text.h"

namespace plat {

namespace {

// Caps how many rows an open combo drop-down lists at once. VisibleRows uses it, and through it
// the drop-down height and scrolling.
constexpr int kMaxDropDownRows = 8;
// Inner margin of boxes that show entries or text, in pixels.
constexpr int kBoxMargin = 2;
// Typed characters below the first printable one, and from DEL to the last C1 control, are controls.
constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kDelete = 0x7F;
constexpr uint32_t kLastC1Control = 0x9F;

// Converts dialog units to pixels, rounding to the nearest pixel: the added 2 is half the divisor
// 4. The Y version adds 4 for its divisor 8.
int DialogToPixelX(int n) {
  return (n * kDialogBaseUnitX + 2) / 4;
}
int DialogToPixelY(int n) {
  return (n * kDialogBaseUnitY + 4) / 8;
}

// Typed text as an edit takes it: well-formed printable characters. Controls (the C1 ones too) and every byte of no
// well-formed character are dropped.
std::string CleanTypedText(std::string_view s) {
  // When WellFormedUtf8Char reports length 0, only one byte is dropped before retrying, so the
  // scan picks up again at the next byte that starts a well-formed character. For example, "a\tb"
  // becomes "ab".
  std::string out;
  while (!s.empty()) {
    uint32_t nCode = 0;
    const int nLength = WellFormedUtf8Char(s, &nCode);
    if (nLength == 0) {
      s.remove_prefix(1);
      continue;
    }
    const bool bControl = nCode < kFirstPrintable || (nCode >= kDelete && nCode <= kLastC1Control);
    if (!bControl)
      out.append(s.substr(0, static_cast<size_t>(nLength)));
    s.remove_prefix(static_cast<size_t>(nLength));
  }
  return out;
}

uint32_t UpperAscii(uint32_t c) {
  return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// The character after the single '&' of a text, upper-cased; 0 when there is none.
uint32_t Mnemonic(const std::string& s) {
  // A doubled "&&" stands for a literal ampersand and is skipped as a pair, so "Save && &Quit"
  // yields 'Q'. A lone '&' at the very end yields 0. A non-ASCII byte after '&' is returned as it
  // is.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '&')
      continue;
    if (s[i + 1] == '&') {
      ++i;
      continue;
    }
    return UpperAscii(static_cast<unsigned char>(s[i + 1]));
  }
  return 0;
}

}  // namespace

// m_Controls runs parallel to m_Layout.controls, one state per description with the same index, so
// every index method uses both vectors. The caret starts at the end of the text.
Dialog::Dialog(const DialogLayout& layout, DialogProc pfnProc, intptr_t nInitParam)
    : m_Layout(layout), m_pfnProc(pfnProc), m_nInitParam(nInitParam), m_sCaption(layout.sCaption) {
  m_Controls.resize(m_Layout.controls.size());
  for (size_t i = 0; i < m_Controls.size(); ++i) {
    const DialogControlDesc& d = m_Layout.controls[i];
    Control& c = m_Controls[i];
    c.sText = CutText(d.sText);
    c.items = d.items;
    c.bEnabled = (d.nFlags & kDialogDisabled) == 0;
    c.bVisible = (d.nFlags & kDialogHidden) == 0;
    c.nCaret = c.sText.size();
  }
}

// Captions, control texts, items and typed text all pass through this cut, so none of them exceeds
// kMaxDialogTextBytes.
std::string Dialog::CutText(std::string_view s) {
  return std::string(s.substr(0, Utf8StepFit(s, kMaxDialogTextBytes)));
}

// Runs at most once. A nonzero answer to WM_INITDIALOG leaves the focus to the dialog. Clearing
// m_nFocus first makes MoveTab start from index 0, so the first tab stop gets the focus. A dialog
// ended during WM_INITDIALOG skips this.
void Dialog::Init() {
  if (m_bInitDone)
    return;
  m_bInitDone = true;
  const intptr_t nAnswer = Send(WM_INITDIALOG, 0, m_nInitParam);
  if (nAnswer != 0 && !m_bEnded) {
    m_nFocus = kNoControl;
    MoveTab(false);
  }
  Changed();
}

// Returns 0 when there is no procedure or the dialog has ended. Once EndDialog has run, the
// procedure gets no more messages, and OnClose reads 0 as "not handled".
intptr_t Dialog::Send(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  if (m_pfnProc == nullptr || m_bEnded)
    return 0;
  return m_pfnProc(*this, nMsg, wParam, lParam);
}

void Dialog::Command(int nId, uint16_t nCode) {
  Send(WM_COMMAND, MakeWParam(nId, nCode), 0);
  Changed();
}

// Only the first call counts. Its result is kept and later calls change nothing.
void Dialog::EndDialog(intptr_t nResult) {
  if (m_bEnded)
    return;
  m_bEnded = true;
  m_nResult = nResult;
  Changed();
}

// Linear scan in layout order, so with duplicate ids the first control wins. An id of -1 never
// matches.
size_t Dialog::Find(int nId) const {
  if (nId == -1)
    return kNoControl;
  for (size_t i = 0; i < m_Layout.controls.size(); ++i)
    if (m_Layout.controls[i].nId == nId)
      return i;
  return kNoControl;
}

bool Dialog::HasControl(int nId) const {
  return Find(nId) != kNoControl;
}

int Dialog::IsDlgButtonChecked(int nId) const {
  const size_t n = Find(nId);
  return n == kNoControl ? BST_UNCHECKED : m_Controls[n].nCheck;
}

bool Dialog::CheckDlgButton(int nId, int nCheck) {
  const size_t n = Find(nId);
  if (n == kNoControl)
    return false;
  const DialogControlKind eKind = m_Layout.controls[n].eKind;
  if (eKind != DialogControlKind::CheckBox && eKind != DialogControlKind::RadioButton)
    return false;
  m_Controls[n].nCheck = nCheck != 0 ? BST_CHECKED : BST_UNCHECKED;
  Changed();
  return true;
}

// Only radio buttons with ids in [nFirst, nLast] change. If nCheck names none of them, all of them
// are unchecked and the call returns false.
bool Dialog::CheckRadioButton(int nFirst, int nLast, int nCheck) {
  bool bFound = false;
  for (size_t i = 0; i < m_Layout.controls.size(); ++i) {
    const DialogControlDesc& d = m_Layout.controls[i];
    if (d.eKind != DialogControlKind::RadioButton || d.nId < nFirst || d.nId > nLast)
      continue;
    m_Controls[i].nCheck = d.nId == nCheck ? BST_CHECKED : BST_UNCHECKED;
    bFound = bFound || d.nId == nCheck;
  }
  Changed();
  return bFound;
}

// Goes through GetControlState, so a combo reports its selected item's text and a list box reports
// an empty string.
std::string Dialog::GetDlgItemText(int nId) const {
  const size_t n = Find(nId);
  return n == kNoControl ? std::string() : GetControlState(n).sText;
}

// A list box has no text of its own and is refused. A combo selects the first item equal to the
// new text, or none. An edit sends EN_CHANGE even when the text is unchanged.
bool Dialog::SetDlgItemText(int nId, std::string_view sText) {
  const size_t n = Find(nId);
  if (n == kNoControl)
    return false;
  Control& c = m_Controls[n];
  const DialogControlKind eKind = m_Layout.controls[n].eKind;
  if (eKind == DialogControlKind::ListBox)
    return false;
  c.sText = CutText(sText);
  c.nCaret = c.sText.size();
  c.bAllSelected = false;
  if (eKind == DialogControlKind::ComboBox) {
    const auto it = std::find(c.items.begin(), c.items.end(), c.sText);
    c.nCurSel = it == c.items.end() ? -1 : static_cast<int>(it - c.items.begin());
  }
  Changed();
  if (eKind == DialogControlKind::Edit)
    Command(nId, EN_CHANGE);
  return true;
}

// Accepts blanks, an optional '-' when bSigned, at least one digit, then blanks. nDigits marks
// where the digits start, so "-" alone fails. Signed " -42 " gives -42 with *pTranslated true.
// "12a" gives 0 with false. An unsigned value above INT_MAX also fails with 0.
int Dialog::GetDlgItemInt(int nId, bool* pTranslated, bool bSigned) const {
  if (pTranslated)
    *pTranslated = false;
  const size_t n = Find(nId);
  if (n == kNoControl)
    return 0;
  const std::string s = GetControlState(n).sText;
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
    ++i;
  bool bNegative = false;
  if (bSigned && i < s.size() && s[i] == '-') {
    bNegative = true;
    ++i;
  }
  const size_t nDigits = i;
  long long nValue = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    nValue = nValue * 10 + (s[i] - '0');
    // Stops as soon as the value passes UINT_MAX, so long digit runs cannot overflow the long
    // long.
    if (nValue > static_cast<long long>(UINT_MAX))
      return 0;
    ++i;
  }
  if (i == nDigits)
    return 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
    ++i;
  if (i != s.size())
    return 0;
  if (bNegative)
    nValue = -nValue;
  if (bSigned ? (nValue < INT_MIN || nValue > INT_MAX) : nValue > INT_MAX)
    return 0;
  if (pTranslated)
    *pTranslated = true;
  return static_cast<int>(nValue);
}

bool Dialog::SetDlgItemInt(int nId, int nValue, bool bSigned) {
  // Unsigned formatting converts the bits as unsigned, so -1 becomes the largest unsigned value.
  const std::string s = bSigned ? std::to_string(nValue) : std::to_string(static_cast<unsigned>(nValue));
  return SetDlgItemText(nId, s);
}

// Returns the new item's index. It returns -1 for an unknown id, a control that is neither a combo
// nor a list box, or a list already holding kMaxDialogItems items.
int Dialog::AddString(int nId, std::string_view sText) {
  const size_t n = Find(nId);
  if (n == kNoControl)
    return -1;
  const DialogControlKind eKind = m_Layout.controls[n].eKind;
  if (eKind != DialogControlKind::ComboBox && eKind != DialogControlKind::ListBox)
    return -1;
  if (m_Controls[n].items.size() >= kMaxDialogItems)
    return -1;
  m_Controls[n].items.push_back(CutText(sText));
  Changed();
  return static_cast<int>(m_Controls[n].items.size() - 1);
}

// GetCount is negative for anything but a combo or list box. The control's open drop-down is
// closed too. No notification is sent.
bool Dialog::ResetContent(int nId) {
  const size_t n = Find(nId);
  if (n == kNoControl || GetCount(nId) < 0)
    return false;
  Control& c = m_Controls[n];
  c.items.clear();
  c.nCurSel = -1;
  c.nTopIndex = 0;
  c.sText.clear();
  if (m_nDropped == n)
    CloseDropDown();
  Changed();
  return true;
}

int Dialog::GetCount(int nId) const {
  const size_t n = Find(nId);
  if (n == kNoControl)
    return -1;
  const DialogControlKind eKind = m_Layout.controls[n].eKind;
  if (eKind != DialogControlKind::ComboBox && eKind != DialogControlKind::ListBox)
    return -1;
  return static_cast<int>(m_Controls[n].items.size());
}

int Dialog::GetCurSel(int nId) const {
  const size_t n = Find(nId);
  // The index n is used only after GetCount has proved the control exists and is a list kind.
  return GetCount(nId) < 0 ? -1 : m_Controls[n].nCurSel;
}

bool Dialog::SetCurSel(int nId, int nIndex) {
  const size_t n = Find(nId);
  const int nCount = GetCount(nId);
  if (nCount < 0 || nIndex < -1 || nIndex >= nCount)
    return false;
  // An index of -1 clears the selection. Because bNotify is false, no LBN_SELCHANGE is sent.
  Select(n, nIndex, false);
  return true;
}

std::string Dialog::GetItemText(int nId, int nIndex) const {
  const size_t n = Find(nId);
  const int nCount = GetCount(nId);
  // GetCount returns -1 for unknown or non-list controls, so every index fails here.
  if (nIndex < 0 || nIndex >= nCount)
    return std::string();
  return m_Controls[n].items[static_cast<size_t>(nIndex)];
}

bool Dialog::EnableWindow(int nId, bool bEnable) {
  const size_t n = Find(nId);
  if (n == kNoControl)
    return false;
  // Disabling the focused control leaves no focus at all, rather than moving it on. ShowWindow
  // does the same for hiding.
  m_Controls[n].bEnabled = bEnable;
  if (!bEnable && m_nFocus == n)
    m_nFocus = kNoControl;
  if (!bEnable && m_nDropped == n)
    CloseDropDown();
  Changed();
  return true;
}

bool Dialog::ShowWindow(int nId, bool bShow) {
  const size_t n = Find(nId);
  if (n == kNoControl)
    return false;
  m_Controls[n].bVisible = bShow;
  if (!bShow && m_nFocus == n)
    m_nFocus = kNoControl;
  if (!bShow && m_nDropped == n)
    CloseDropDown();
  Changed();
  return true;
}

bool Dialog::IsWindowVisible(int nId) const {
  const size_t n = Find(nId);
  return n != kNoControl && m_Controls[n].bVisible;
}

void Dialog::SetCaption(std::string_view sCaption) {
  m_sCaption = CutText(sCaption);
  Changed();
}

bool Dialog::IsWindowEnabled(int nId) const {
  const size_t n = Find(nId);
  return n != kNoControl && m_Controls[n].bEnabled;
}

bool Dialog::SetFocus(int nId) {
  const size_t n = Find(nId);
  if (n == kNoControl || !TakesFocus(n))
    return false;
  // Counted as keyboard focus, so an edit gets all its text selected.
  FocusIndex(n, true);
  return true;
}

int Dialog::GetFocus() const {
  return m_nFocus == kNoControl ? 0 : m_Layout.controls[m_nFocus].nId;
}

std::vector<DialogControlState> Dialog::GetControlStates() const {
  std::vector<DialogControlState> states;
  states.reserve(m_Controls.size());
  for (size_t i = 0; i < m_Controls.size(); ++i)
    states.push_back(GetControlState(i));
  return states;
}

// A combo with a selection shows that item as its text, and a list box shows none.
DialogControlState Dialog::GetControlState(size_t nIndex) const {
  const Control& c = m_Controls[nIndex];
  const DialogControlDesc& d = m_Layout.controls[nIndex];
  DialogControlState s;
  s.nId = d.nId;
  s.eKind = d.eKind;
  s.nCheck = c.nCheck;
  s.sText = c.sText;
  if (d.eKind == DialogControlKind::ComboBox && c.nCurSel >= 0)
    s.sText = c.items[static_cast<size_t>(c.nCurSel)];
  if (d.eKind == DialogControlKind::ListBox)
    s.sText.clear();
  s.items = c.items;
  s.nCurSel = c.nCurSel;
  s.bEnabled = c.bEnabled;
  s.bVisible = c.bVisible;
  return s;
}

// --- Geometry -----------------------------------------------------------------------------------------

int Dialog::GetClientWidth() const {
  return DialogToPixelX(m_Layout.nWidth);
}
int Dialog::GetClientHeight() const {
  return DialogToPixelY(m_Layout.nHeight);
}
int Dialog::GetItemHeight() const {
  // One item row is 8 vertical dialog units.
  return DialogToPixelY(8);
}

Rect Dialog::GetControlRect(size_t nIndex) const {
  const DialogControlDesc& d = m_Layout.controls[nIndex];
  const int nLeft = DialogToPixelX(d.nX);
  const int nTop = DialogToPixelY(d.nY);
  // Edges are converted one by one, so the right edge is the left pixel plus the converted width.
  // Rounding makes this differ from converting x + width.
  return {nLeft, nTop, nLeft + DialogToPixelX(d.nWidth), nTop + DialogToPixelY(d.nHeight)};
}

size_t Dialog::GetCaret(size_t nIndex) const {
  return m_Controls[nIndex].nCaret;
}
bool Dialog::IsAllSelected(size_t nIndex) const {
  return m_Controls[nIndex].bAllSelected;
}
int Dialog::GetTopIndex(size_t nIndex) const {
  return m_Controls[nIndex].nTopIndex;
}
bool Dialog::IsDroppedDown(size_t nIndex) const {
  return m_nDropped == nIndex;
}

int Dialog::VisibleRows(size_t n) const {
  if (m_Layout.controls[n].eKind == DialogControlKind::ComboBox)
    return std::max(1, std::min(kMaxDropDownRows, static_cast<int>(m_Controls[n].items.size())));
  return std::max(1, (GetControlRect(n).Height() - 2 * kBoxMargin) / GetItemHeight());
}

Rect Dialog::GetDropDownRect(size_t nIndex) const {
  if (m_nDropped != nIndex)
    return {};
  const Rect rc = GetControlRect(nIndex);
  // The height is the rows times the item height plus both margins. Below is also used when the
  // list would not fit above, even if it overflows the bottom.
  const int nHeight = VisibleRows(nIndex) * GetItemHeight() + 2 * kBoxMargin;
  // Below the box when it fits in the dialog, else above it.
  if (rc.nBottom + nHeight <= GetClientHeight() || rc.nTop - nHeight < 0)
    return {rc.nLeft, rc.nBottom, rc.nRight, rc.nBottom + nHeight};
  return {rc.nLeft, rc.nTop - nHeight, rc.nRight, rc.nTop};
}

size_t Dialog::HitTest(int nX, int nY) const {
  // Layout order decides overlaps: the first hit wins. Disabled controls are still hit, so a click
  // on one stops there and OnMouseDown ignores it.
  for (size_t i = 0; i < m_Controls.size(); ++i) {
    const DialogControlKind eKind = m_Layout.controls[i].eKind;
    // Labels and group boxes let clicks through to what lies under them.
    if (!m_Controls[i].bVisible || eKind == DialogControlKind::Text || eKind == DialogControlKind::GroupBox)
      continue;
    if (GetControlRect(i).Contains(nX, nY))
      return i;
  }
  return kNoControl;
}

// --- Focus ---------------------------------------------------------------------------------------------

bool Dialog::TakesFocus(size_t n) const {
  const DialogControlKind eKind = m_Layout.controls[n].eKind;
  return m_Controls[n].bEnabled && m_Controls[n].bVisible && eKind != DialogControlKind::Text &&
         eKind != DialogControlKind::GroupBox;
}

size_t Dialog::GroupStart(size_t n) const {
  // Walks back while the current control lacks kDialogGroup and the one before is a radio button.
  // With radios at 2, 3 and 4 and kDialogGroup on 2, GroupStart(4) is 2.
  while (n > 0 && (m_Layout.controls[n].nFlags & kDialogGroup) == 0 &&
         m_Layout.controls[n - 1].eKind == DialogControlKind::RadioButton)
    --n;
  return n;
}

size_t Dialog::GroupEnd(size_t n) const {
  // Returns one past the group's last radio. The scan stops at a non-radio or at the next control
  // carrying kDialogGroup.
  ++n;
  while (n < m_Layout.controls.size() && m_Layout.controls[n].eKind == DialogControlKind::RadioButton &&
         (m_Layout.controls[n].nFlags & kDialogGroup) == 0)
    ++n;
  return n;
}

bool Dialog::IsTabStop(size_t n) const {
  if (!TakesFocus(n))
    return false;
  const DialogControlDesc& d = m_Layout.controls[n];
  if (d.nFlags & kDialogNoTabStop)
    return false;
  if (d.eKind != DialogControlKind::RadioButton)
    return true;
  // A radio group is one stop: its checked button, else its first that can take the focus.
  const size_t nStart = GroupStart(n);
  const size_t nEnd = GroupEnd(n);
  for (size_t i = nStart; i < nEnd; ++i)
    if (m_Controls[i].nCheck == BST_CHECKED && TakesFocus(i))
      return i == n;
  for (size_t i = nStart; i < nEnd; ++i)
    if (TakesFocus(i))
      return i == n;
  return false;
}

void Dialog::FocusIndex(size_t n, bool bByKeyboard) {
  // Another control's open drop-down is closed, and the control losing the focus drops its
  // select-all. n may be kNoControl.
  if (m_nDropped != kNoControl && m_nDropped != n)
    CloseDropDown();
  if (m_nFocus != n && m_nFocus != kNoControl)
    m_Controls[m_nFocus].bAllSelected = false;
  m_nFocus = n;
  if (n != kNoControl && m_Layout.controls[n].eKind == DialogControlKind::Edit && bByKeyboard) {
    // Entering an edit from the keyboard selects its text, so typing replaces it.
    m_Controls[n].bAllSelected = !m_Controls[n].sText.empty();
    m_Controls[n].nCaret = m_Controls[n].sText.size();
  }
  Changed();
}

void Dialog::MoveTab(bool bBackward) {
  const size_t nCount = m_Controls.size();
  if (nCount == 0)
    return;
  size_t n = m_nFocus;
  // Wraps around and tries each control once. With 5 controls and the focus on 4, Tab tries 0
  // next. If no tab stop exists, the focus stays where it was.
  for (size_t nStep = 0; nStep < nCount; ++nStep) {
    if (n == kNoControl)
      n = bBackward ? nCount - 1 : 0;
    else
      n = bBackward ? (n + nCount - 1) % nCount : (n + 1) % nCount;
    if (IsTabStop(n)) {
      FocusIndex(n, true);
      return;
    }
  }
}

void Dialog::MoveInGroup(bool bBackward) {
  const size_t nStart = GroupStart(m_nFocus);
  const size_t nEnd = GroupEnd(m_nFocus);
  const size_t nSize = nEnd - nStart;
  size_t n = m_nFocus;
  // Visits each other group member once, in cyclic order within [nStart, nEnd). The one that lands
  // is clicked, so arrows also check it and send BN_CLICKED. m_nFocus must be a valid index, which
  // holds because only the radio case of OnKeyDown calls this.
  for (size_t nStep = 1; nStep < nSize; ++nStep) {
    n = nStart + (bBackward ? (n - nStart + nSize - 1) % nSize : (n - nStart + 1) % nSize);
    if (TakesFocus(n)) {
      FocusIndex(n, true);
      Click(n);
      return;
    }
  }
}

// --- Actions ---------------------------------------------------------------------------------------------

void Dialog::Click(size_t n) {
  const DialogControlDesc& d = m_Layout.controls[n];
  switch (d.eKind) {
    case DialogControlKind::CheckBox:
      m_Controls[n].nCheck = m_Controls[n].nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      Command(d.nId, BN_CLICKED);
      break;
    case DialogControlKind::RadioButton:
      // Checks only this button's group and leaves radios outside it alone.
      for (size_t i = GroupStart(n); i < GroupEnd(n); ++i)
        m_Controls[i].nCheck = i == n ? BST_CHECKED : BST_UNCHECKED;
      Command(d.nId, BN_CLICKED);
      break;
    case DialogControlKind::PushButton:
      Command(d.nId, BN_CLICKED);
      break;
    default:
      break;
  }
}

void Dialog::PressDefault() {
  // The first push button flagged kDialogDefault wins. If it is disabled nothing happens, with no
  // fallback to IDOK. Without a default button or an IDOK control, IDOK is still sent as a
  // command.
  for (size_t i = 0; i < m_Controls.size(); ++i) {
    if (m_Layout.controls[i].eKind == DialogControlKind::PushButton && (m_Layout.controls[i].nFlags & kDialogDefault)) {
      if (m_Controls[i].bEnabled)
        Click(i);
      return;
    }
  }
  const size_t nOk = Find(IDOK);
  if (nOk == kNoControl)
    Command(IDOK, BN_CLICKED);
  else if (m_Controls[nOk].bEnabled)
    Click(nOk);
}

bool Dialog::PressMnemonic(uint32_t nChar) {
  nChar = UpperAscii(nChar);
  for (size_t i = 0; i < m_Controls.size(); ++i) {
    // The first visible, enabled control in layout order with a matching mnemonic wins. A label
    // gives the focus to the next control that can take it, without clicking it.
    if (!m_Controls[i].bVisible || !m_Controls[i].bEnabled || Mnemonic(m_Controls[i].sText) != nChar)
      continue;
    const DialogControlKind eKind = m_Layout.controls[i].eKind;
    if (eKind == DialogControlKind::Text || eKind == DialogControlKind::GroupBox) {
      // A label's mnemonic moves to the control it names: the next one that takes the focus.
      for (size_t k = i + 1; k < m_Controls.size(); ++k)
        if (TakesFocus(k)) {
          FocusIndex(k, true);
          return true;
        }
      return false;
    }
    FocusIndex(i, true);
    Click(i);
    return true;
  }
  return false;
}

void Dialog::Select(size_t n, int nIndex, bool bNotify) {
  Control& c = m_Controls[n];
  const int nCount = static_cast<int>(c.items.size());
  // The index is held to [-1, count - 1]: with 3 items, 7 selects 2. An empty list always selects
  // -1. A combo's text follows a real selection, and -1 keeps the text. LBN_SELCHANGE is sent only
  // on a real change.
  if (nCount == 0)
    nIndex = -1;
  else
    nIndex = std::clamp(nIndex, -1, nCount - 1);
  const bool bChanged = nIndex != c.nCurSel;
  c.nCurSel = nIndex;
  if (m_Layout.controls[n].eKind == DialogControlKind::ComboBox && nIndex >= 0)
    c.sText = c.items[static_cast<size_t>(nIndex)];
  ScrollToSelection(n);
  Changed();
  if (bChanged && bNotify)
    Command(m_Layout.controls[n].nId, LBN_SELCHANGE);
}

void Dialog::ScrollToSelection(size_t n) {
  Control& c = m_Controls[n];
  const int nRows = VisibleRows(n);
  const int nCount = static_cast<int>(c.items.size());
  // Scrolls just enough to keep the selection in view, then keeps the top row within [0, count -
  // rows]. With 4 rows, 10 items, top 0 and selection 6, the top becomes 3.
  if (c.nCurSel >= 0) {
    if (c.nCurSel < c.nTopIndex)
      c.nTopIndex = c.nCurSel;
    else if (c.nCurSel >= c.nTopIndex + nRows)
      c.nTopIndex = c.nCurSel - nRows + 1;
  }
  c.nTopIndex = std::clamp(c.nTopIndex, 0, std::max(0, nCount - nRows));
}

void Dialog::CloseDropDown() {
  m_nDropped = kNoControl;
  Changed();
}

// --- Input -------------------------------------------------------------------------------------------

void Dialog::OnMouseDown(int nX, int nY) {
  if (m_bEnded)
    return;
  // An open drop-down closes first. A click inside it picks a row, with max(0) turning clicks in
  // the top margin into the first row. A click on the combo itself only closes it. Any other click
  // goes on as a normal click.
  if (m_nDropped != kNoControl) {
    const size_t nCombo = m_nDropped;
    const Rect rcDrop = GetDropDownRect(nCombo);
    CloseDropDown();
    if (rcDrop.Contains(nX, nY)) {
      const int nRow = (nY - rcDrop.nTop - kBoxMargin) / GetItemHeight();
      const int nIndex = m_Controls[nCombo].nTopIndex + std::max(0, nRow);
      if (nIndex < static_cast<int>(m_Controls[nCombo].items.size()))
        Select(nCombo, nIndex, true);
      return;
    }
    if (HitTest(nX, nY) == nCombo)
      return;
  }
  const size_t n = HitTest(nX, nY);
  if (n == kNoControl || !m_Controls[n].bEnabled)
    return;
  FocusIndex(n, false);
  Control& c = m_Controls[n];
  switch (m_Layout.controls[n].eKind) {
    case DialogControlKind::CheckBox:
    case DialogControlKind::RadioButton:
    case DialogControlKind::PushButton:
      // Buttons only arm here. OnMouseUp clicks them if the mouse is released over the same
      // control.
      m_nPressed = n;
      m_nMouseDown = n;
      break;
    case DialogControlKind::Edit:
      c.nCaret = c.sText.size();
      c.bAllSelected = false;
      break;
    case DialogControlKind::ComboBox:
      if (!c.items.empty()) {
        m_nDropped = n;
        ScrollToSelection(n);
      }
      break;
    case DialogControlKind::ListBox: {
      const Rect rc = GetControlRect(n);
      const int nRow = (nY - rc.nTop - kBoxMargin) / GetItemHeight();
      const int nIndex = c.nTopIndex + std::max(0, nRow);
      // nRow < VisibleRows keeps a click in the bottom margin, below the last full row, from
      // selecting a row that is only partly shown.
      if (nRow < VisibleRows(n) && nIndex < static_cast<int>(c.items.size()))
        Select(n, nIndex, true);
      break;
    }
    default:
      break;
  }
  Changed();
}

void Dialog::OnMouseUp(int nX, int nY) {
  const size_t n = m_nMouseDown;
  // The press state is cleared even after the dialog has ended, so no button stays drawn as
  // pressed.
  m_nMouseDown = kNoControl;
  m_nPressed = kNoControl;
  Changed();
  if (n != kNoControl && !m_bEnded && HitTest(nX, nY) == n && m_Controls[n].bEnabled)
    Click(n);
}

void Dialog::OnDoubleClick(int nX, int nY) {
  if (m_bEnded)
    return;
  const size_t n = HitTest(nX, nY);
  if (n != kNoControl && m_Layout.controls[n].eKind == DialogControlKind::ListBox && m_Controls[n].bEnabled) {
    // The double click also acts as a click, and LBN_DBLCLK is sent only if a row is selected
    // afterwards.
    OnMouseDown(nX, nY);
    if (m_Controls[n].nCurSel >= 0)
      Command(m_Layout.controls[n].nId, LBN_DBLCLK);
    return;
  }
  OnMouseDown(nX, nY);
}

void Dialog::OnKeyDown(int nVirtualKey, bool bShift, bool bControl, bool bAlt) {
  if (m_bEnded)
    return;
  // An open drop-down takes every key. Up from no selection or from row 0 gives 0, and Select
  // limits Down at the end. Other keys are swallowed.
  if (m_nDropped != kNoControl) {
    const size_t n = m_nDropped;
    if (nVirtualKey == VK_UP || nVirtualKey == VK_DOWN)
      Select(n, std::max(0, m_Controls[n].nCurSel + (nVirtualKey == VK_UP ? -1 : 1)), true);
    else if (nVirtualKey == VK_RETURN || nVirtualKey == VK_ESCAPE || nVirtualKey == VK_F4 || nVirtualKey == VK_TAB)
      CloseDropDown();
    return;
  }
  const bool bLetterOrDigit = (nVirtualKey >= 'A' && nVirtualKey <= 'Z') || (nVirtualKey >= '0' && nVirtualKey <= '9');
  // With Alt, only mnemonics and Alt+Down (to open a focused, non-empty combo) act. Every other
  // Alt key is swallowed.
  if (bAlt) {
    if (bLetterOrDigit)
      PressMnemonic(static_cast<uint32_t>(nVirtualKey));
    if (nVirtualKey == VK_DOWN && m_nFocus != kNoControl &&
        m_Layout.controls[m_nFocus].eKind == DialogControlKind::ComboBox && !m_Controls[m_nFocus].items.empty())
      m_nDropped = m_nFocus;
    Changed();
    return;
  }
  switch (nVirtualKey) {
    case VK_TAB:
      MoveTab(bShift);
      return;
    case VK_ESCAPE:
      // Escape only sends IDCANCEL as a command. Whether the dialog ends is up to the procedure.
      Command(IDCANCEL, BN_CLICKED);
      return;
    case VK_RETURN:
      if (m_nFocus != kNoControl && m_Layout.controls[m_nFocus].eKind == DialogControlKind::PushButton)
        Click(m_nFocus);
      else
        PressDefault();
      return;
    default:
      break;
  }
  if (m_nFocus == kNoControl) {
    // With no focus, letters and digits still work as mnemonics.
    if (bLetterOrDigit && !bControl)
      PressMnemonic(static_cast<uint32_t>(nVirtualKey));
    return;
  }
  const size_t n = m_nFocus;
  switch (m_Layout.controls[n].eKind) {
    case DialogControlKind::Edit:
      EditKey(n, nVirtualKey, bControl);
      return;
    case DialogControlKind::CheckBox:
    case DialogControlKind::PushButton:
      if (nVirtualKey == VK_SPACE)
        Click(n);
      else if (bLetterOrDigit && !bControl)
        PressMnemonic(static_cast<uint32_t>(nVirtualKey));
      return;
    case DialogControlKind::RadioButton:
      if (nVirtualKey == VK_SPACE)
        Click(n);
      else if (nVirtualKey == VK_UP || nVirtualKey == VK_LEFT || nVirtualKey == VK_DOWN || nVirtualKey == VK_RIGHT)
        MoveInGroup(nVirtualKey == VK_UP || nVirtualKey == VK_LEFT);
      else if (bLetterOrDigit && !bControl)
        PressMnemonic(static_cast<uint32_t>(nVirtualKey));
      return;
    case DialogControlKind::ComboBox:
    case DialogControlKind::ListBox: {
      const int nCount = static_cast<int>(m_Controls[n].items.size());
      const int nPage = VisibleRows(n);
      int nSel = m_Controls[n].nCurSel;
      // Down and Page Down may run past the end and are cut to the last item below. From no
      // selection, Down gives 0.
      switch (nVirtualKey) {
        case VK_UP:
          nSel = std::max(0, nSel - 1);
          break;
        case VK_DOWN:
          nSel = nSel + 1;
          break;
        case VK_HOME:
          nSel = 0;
          break;
        case VK_END:
          nSel = nCount - 1;
          break;
        case VK_PRIOR:
          nSel = std::max(0, nSel - nPage);
          break;
        case VK_NEXT:
          nSel = nSel + nPage;
          break;
        case VK_F4:
          // This only opens the drop-down. Once it is open, the branch above closes it on the next
          // F4.
          if (m_Layout.controls[n].eKind == DialogControlKind::ComboBox && nCount > 0)
            m_nDropped = n;
          Changed();
          return;
        default:
          return;
      }
      if (nCount > 0)
        Select(n, std::min(nSel, nCount - 1), true);
      return;
    }
    default:
      return;
  }
}

void Dialog::EditKey(size_t n, int nVirtualKey, bool bControl) {
  Control& c = m_Controls[n];
  // Read-only blocks only deletion. Typing is blocked in OnText, and caret moves and Ctrl+A still
  // work.
  const bool bReadOnly = (m_Layout.controls[n].nFlags & kDialogReadOnly) != 0;
  const std::string sBefore = c.sText;
  switch (nVirtualKey) {
    case VK_LEFT:
      // With all text selected, Left and Right collapse the selection to the start and the end.
      c.nCaret = c.bAllSelected ? 0 : Utf8StepBefore(c.sText, c.nCaret);
      c.bAllSelected = false;
      break;
    case VK_RIGHT:
      c.nCaret = c.bAllSelected ? c.sText.size() : c.nCaret + Utf8StepLength(c.sText, c.nCaret);
      c.bAllSelected = false;
      break;
    case VK_HOME:
      c.nCaret = 0;
      c.bAllSelected = false;
      break;
    case VK_END:
      c.nCaret = c.sText.size();
      c.bAllSelected = false;
      break;
    case VK_BACK:
    case VK_DELETE:
      if (bReadOnly)
        break;
      if (c.bAllSelected) {
        c.sText.clear();
        c.nCaret = 0;
      } else if (nVirtualKey == VK_BACK && c.nCaret > 0) {
        const size_t nFrom = Utf8StepBefore(c.sText, c.nCaret);
        c.sText.erase(nFrom, c.nCaret - nFrom);
        c.nCaret = nFrom;
      } else if (nVirtualKey == VK_DELETE && c.nCaret < c.sText.size()) {
        c.sText.erase(c.nCaret, Utf8StepLength(c.sText, c.nCaret));
      }
      c.bAllSelected = false;
      break;
    // A plain 'A' does nothing here, because typed characters arrive through OnText.
    case 'A':
      if (bControl)
        c.bAllSelected = !c.sText.empty();
      break;
    default:
      break;
  }
  Changed();
  // EN_CHANGE is sent only when the text really changed, so caret moves stay silent.
  if (c.sText != sBefore)
    Command(m_Layout.controls[n].nId, EN_CHANGE);
}

void Dialog::OnText(std::string_view sUtf8) {
  if (m_bEnded || m_nFocus == kNoControl || m_Layout.controls[m_nFocus].eKind != DialogControlKind::Edit)
    return;
  const DialogControlDesc& d = m_Layout.controls[m_nFocus];
  if (d.nFlags & kDialogReadOnly)
    return;
  Control& c = m_Controls[m_nFocus];
  const std::string sTyped = CleanTypedText(sUtf8);
  const std::string sBefore = c.sText;
  // A selection is replaced only if something printable survived cleaning, so a filtered-out
  // control character keeps the text.
  if (c.bAllSelected && !sTyped.empty()) {
    c.sText.clear();
    c.nCaret = 0;
    c.bAllSelected = false;
  }
  for (size_t i = 0; i < sTyped.size();) {
    const std::string sChar = sTyped.substr(i, Utf8StepLength(sTyped, i));
    i += sChar.size();
    if (d.nFlags & kDialogNumber) {
      // A signed integer: digits, and one minus at the very start.
      const bool bDigit =
          sChar[0] >= '0' && sChar[0] <= '9' && !(c.nCaret == 0 && !c.sText.empty() && c.sText[0] == '-');
      const bool bMinus = sChar == "-" && c.nCaret == 0 && (c.sText.empty() || c.sText[0] != '-');
      if (!bDigit && !bMinus)
        continue;
    }
    // The first character that would pass the byte cap ends the insert, and everything typed after
    // it is dropped.
    if (c.sText.size() + sChar.size() > kMaxDialogTextBytes)
      break;
    c.sText.insert(c.nCaret, sChar);
    c.nCaret += sChar.size();
  }
  Changed();
  if (c.sText != sBefore)
    Command(d.nId, EN_CHANGE);
}

void Dialog::OnClose() {
  if (m_bEnded)
    return;
  // A procedure that leaves WM_CLOSE unhandled gets IDCANCEL instead, just as Escape sends.
  if (Send(WM_CLOSE, 0, 0) == 0)
    Command(IDCANCEL, BN_CLICKED);
}

}  // namespace plat
