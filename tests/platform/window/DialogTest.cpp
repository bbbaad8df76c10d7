// The dialog control model, keyboard and mouse handling, scripted headless runs, drawing, and a real window.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <string>
#include <vector>

#include "platform/os/Clock.h"
#include "platform/os/ExitOnSignal.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogLayout.h"
#include "platform/window/Window.h"
#include "platform/window/dialog/DialogPainter.h"
#include "platform/window/dialog/MessageBoxDialog.h"
#include "platform/window/dialog/SdlDialogHost.h"
#include "tests/support/IllFormedUtf8.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/XvfbServer.h"

namespace {

using namespace plat;

const char kLayout[] =
    "dialog TEST_DIALOG 220 160\n"
    "caption \"Test\"\n"
    "text -1 5 5 40 8 \"&Name:\"\n"
    "edit 11 50 5 80 12 \"start\"\n"
    "edit 12 50 20 40 12 number\n"
    "groupbox -1 5 35 120 50 \"Group\"\n"
    "check 13 10 45 60 10 \"&Check\"\n"
    "check 19 75 45 40 10 \"Off\" disabled\n"
    "radio 14 10 57 40 10 \"One\" group\n"
    "radio 15 50 57 40 10 \"Two\"\n"
    "radio 16 10 69 40 10 \"Other\" group\n"
    "combo 17 130 5 60 12\n"
    "item \"Red\"\n"
    "item \"Green\"\n"
    "item \"Blue\"\n"
    "list 18 130 40 60 36\n"
    "item \"a\"\n"
    "item \"b\"\n"
    "item \"c\"\n"
    "item \"d\"\n"
    "item \"e\"\n"
    "button 1 40 130 50 14 \"&OK\" default\n"
    "button 2 100 130 50 14 \"Cancel\"\n";

struct Seen {
  uint32_t nMsg;
  int nId;
  uint16_t nCode;
  bool operator==(const Seen&) const = default;
};

// A procedure that writes down what it sees and ends on OK and Cancel.
struct Recorder {
  static inline std::vector<Seen> s_Seen;
  static inline bool s_bRefuseClose = false;
  static intptr_t Proc(Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    if (nMsg == WM_INITDIALOG) {
      s_Seen.push_back({nMsg, 0, 0});
      return 1;
    }
    if (nMsg == WM_CLOSE) {
      s_Seen.push_back({nMsg, 0, 0});
      return s_bRefuseClose ? 1 : 0;
    }
    if (nMsg != WM_COMMAND)
      return 0;
    const int nId = static_cast<int16_t>(LoWord(wParam));
    s_Seen.push_back({nMsg, nId, HiWord(wParam)});
    if (!s_bRefuseClose && (nId == IDOK || nId == IDCANCEL))
      dlg.EndDialog(nId);
    return 1;
  }
};

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    Recorder::s_Seen.clear();
    Recorder::s_bRefuseClose = false;
    ClearDialogScripts();
    ClearDialogRecords();
    ASSERT_TRUE(ParseDialogLayout(kLayout, m_Layout));
  }
  std::vector<Seen> Commands() const {
    std::vector<Seen> out;
    for (const Seen& s : Recorder::s_Seen)
      if (s.nMsg == WM_COMMAND)
        out.push_back(s);
    return out;
  }
  DialogLayout m_Layout;
};

TEST_F(DialogTest, ControlStatesRoundTripThroughTheProcedureCalls) {
  Dialog dlg(m_Layout, &Recorder::Proc, 0);
  dlg.Init();
  EXPECT_EQ(dlg.GetDlgItemText(11), "start");

  EXPECT_TRUE(dlg.SetDlgItemText(11, "héllo"));
  EXPECT_TRUE(dlg.SetDlgItemInt(12, -42, true));
  EXPECT_TRUE(dlg.CheckDlgButton(13, BST_CHECKED));
  EXPECT_TRUE(dlg.CheckRadioButton(14, 15, 15));
  EXPECT_TRUE(dlg.CheckDlgButton(16, BST_CHECKED));  // another group: both stay checked
  EXPECT_TRUE(dlg.SetCurSel(17, 2));
  EXPECT_EQ(dlg.AddString(18, "f"), 5);
  EXPECT_TRUE(dlg.SetCurSel(18, 5));
  EXPECT_TRUE(dlg.EnableWindow(2, false));

  std::vector<DialogControlState> expected = {
      {-1, DialogControlKind::Text, 0, "&Name:", {}, -1, true},
      {11, DialogControlKind::Edit, 0, "héllo", {}, -1, true},
      {12, DialogControlKind::Edit, 0, "-42", {}, -1, true},
      {-1, DialogControlKind::GroupBox, 0, "Group", {}, -1, true},
      {13, DialogControlKind::CheckBox, 1, "&Check", {}, -1, true},
      {19, DialogControlKind::CheckBox, 0, "Off", {}, -1, false},
      {14, DialogControlKind::RadioButton, 0, "One", {}, -1, true},
      {15, DialogControlKind::RadioButton, 1, "Two", {}, -1, true},
      {16, DialogControlKind::RadioButton, 1, "Other", {}, -1, true},
      {17, DialogControlKind::ComboBox, 0, "Blue", {"Red", "Green", "Blue"}, 2, true},
      {18, DialogControlKind::ListBox, 0, "", {"a", "b", "c", "d", "e", "f"}, 5, true},
      {1, DialogControlKind::PushButton, 0, "&OK", {}, -1, true},
      {2, DialogControlKind::PushButton, 0, "Cancel", {}, -1, false},
  };
  EXPECT_EQ(dlg.GetControlStates(), expected);
  bool bOk = false;
  EXPECT_EQ(dlg.GetDlgItemInt(12, &bOk, true), -42);
  EXPECT_TRUE(bOk);
  EXPECT_EQ(dlg.GetItemText(18, 5), "f");
  EXPECT_EQ(dlg.GetCount(18), 6);
  EXPECT_TRUE(dlg.ResetContent(18));
  EXPECT_EQ(dlg.GetCount(18), 0);
  EXPECT_EQ(dlg.GetCurSel(18), -1);

  // Unknown ids and wrong kinds answer nothing and change nothing.
  EXPECT_FALSE(dlg.HasControl(999));
  EXPECT_EQ(dlg.IsDlgButtonChecked(999), BST_UNCHECKED);
  EXPECT_FALSE(dlg.CheckDlgButton(11, BST_CHECKED));
  EXPECT_FALSE(dlg.SetCurSel(17, 3));
  EXPECT_EQ(dlg.AddString(13, "x"), -1);
  EXPECT_EQ(dlg.GetDlgItemText(999), "");
  // A text past the limit is cut at a character boundary.
  EXPECT_TRUE(dlg.SetDlgItemText(11, std::string(kMaxDialogTextBytes - 1, 'a') + "é"));
  EXPECT_EQ(dlg.GetDlgItemText(11), std::string(kMaxDialogTextBytes - 1, 'a'));
  // Setting an edit's text notifies the procedure; check and radio states do not.
  const std::vector<Seen> kChanges = {
      {WM_COMMAND, 11, EN_CHANGE}, {WM_COMMAND, 12, EN_CHANGE}, {WM_COMMAND, 11, EN_CHANGE}};
  EXPECT_EQ(Commands(), kChanges);
}

TEST_F(DialogTest, DlgItemIntReadsOnlyWholeNumbers) {
  Dialog dlg(m_Layout, &Recorder::Proc, 0);
  struct Case {
    const char* pszText;
    bool bSigned;
    bool bTranslated;
    int nValue;
  };
  const Case kCases[] = {
      {"12", true, true, 12},
      {" 12 ", true, true, 12},
      {"-5", true, true, -5},
      {"-5", false, false, 0},
      {"5x", true, false, 0},
      {"", true, false, 0},
      {"-", true, false, 0},
      {"1 2", true, false, 0},
      {"2147483647", true, true, 2147483647},
      {"2147483648", true, false, 0},
      {"-2147483648", true, true, -2147483647 - 1},
      {"99999999999", true, false, 0},
  };
  for (const Case& c : kCases) {
    dlg.SetDlgItemText(11, c.pszText);
    bool bTranslated = !c.bTranslated;
    EXPECT_EQ(dlg.GetDlgItemInt(11, &bTranslated, c.bSigned), c.nValue) << c.pszText;
    EXPECT_EQ(bTranslated, c.bTranslated) << c.pszText;
  }
}

TEST_F(DialogTest, HiddenControlsTakeNoClicksNorFocusAndTheCaptionCanChange) {
  Dialog dlg(m_Layout, &Recorder::Proc, 0);
  dlg.Init();
  EXPECT_EQ(dlg.GetCaption(), "Test");
  dlg.SetCaption("Another");
  EXPECT_EQ(dlg.GetCaption(), "Another");
  ApplyDialogInput(dlg, DialogInput::ClickOn(11));
  EXPECT_EQ(dlg.GetFocus(), 11);
  EXPECT_TRUE(dlg.ShowWindow(11, false));
  EXPECT_TRUE(dlg.ShowWindow(13, false));
  EXPECT_FALSE(dlg.ShowWindow(4242, false));
  EXPECT_FALSE(dlg.IsWindowVisible(11));
  EXPECT_EQ(dlg.GetFocus(), 0);
  Recorder::s_Seen.clear();
  ApplyDialogInput(dlg, DialogInput::ClickOn(13));
  EXPECT_EQ(dlg.IsDlgButtonChecked(13), BST_UNCHECKED);
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(dlg.GetControlStates()[4].bVisible);
  EXPECT_TRUE(dlg.ShowWindow(13, true));
  ApplyDialogInput(dlg, DialogInput::ClickOn(13));
  EXPECT_EQ(dlg.IsDlgButtonChecked(13), BST_CHECKED);
}

TEST_F(DialogTest, ClicksCheckBoxesAndRadioGroupsAndNotify) {
  QueueDialogScript("TEST_DIALOG", {DialogInput::ClickOn(13), DialogInput::ClickOn(15), DialogInput::ClickOn(14),
                                    DialogInput::ClickOn(16), DialogInput::ClickOn(19), DialogInput::ClickOn(13),
                                    DialogInput::ClickOn(13), DialogInput::ClickOn(1)});
  EXPECT_EQ(DialogBoxIndirectParam(m_Layout, 0, &Recorder::Proc, 0), IDOK);
  ASSERT_EQ(GetDialogRecords().size(), 1u);
  const DialogRecord& rec = GetDialogRecords()[0];
  EXPECT_EQ(rec.sLayoutName, "TEST_DIALOG");
  EXPECT_EQ(rec.nResult, IDOK);
  EXPECT_EQ(rec.sCaption, "Test");
  auto check = [&](int nId) {
    for (const DialogControlState& s : rec.states)
      if (s.nId == nId)
        return s.nCheck;
    return -1;
  };
  EXPECT_EQ(check(13), BST_CHECKED);  // clicked three times
  EXPECT_EQ(check(14), BST_CHECKED);  // the last of its group clicked
  EXPECT_EQ(check(15), BST_UNCHECKED);
  EXPECT_EQ(check(16), BST_CHECKED);    // its own group
  EXPECT_EQ(check(19), BST_UNCHECKED);  // disabled: the click went nowhere
  const std::vector<Seen> kExpected = {{WM_COMMAND, 13, BN_CLICKED}, {WM_COMMAND, 15, BN_CLICKED},
                                       {WM_COMMAND, 14, BN_CLICKED}, {WM_COMMAND, 16, BN_CLICKED},
                                       {WM_COMMAND, 13, BN_CLICKED}, {WM_COMMAND, 13, BN_CLICKED},
                                       {WM_COMMAND, 1, BN_CLICKED}};
  EXPECT_EQ(Commands(), kExpected);
}

TEST_F(DialogTest, MouseReleasedOffTheButtonDoesNotPressIt) {
  Dialog dlg(m_Layout, &Recorder::Proc, 0);
  dlg.Init();
  const Rect rc = dlg.GetControlRect(11);  // the OK button
  ASSERT_EQ(dlg.GetControlDesc(11).nId, IDOK);
  dlg.OnMouseDown(rc.nLeft + 2, rc.nTop + 2);
  EXPECT_EQ(dlg.GetPressedIndex(), 11u);
  dlg.OnMouseUp(rc.nRight + 5, rc.nTop + 2);
  EXPECT_FALSE(dlg.IsEnded());
  EXPECT_EQ(dlg.GetPressedIndex(), Dialog::kNoControl);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogTest, TabVisitsStopsInOrderAndRadioGroupsOnce) {
  Dialog dlg(m_Layout, &Recorder::Proc, 0);
  dlg.Init();  // answering non-zero puts the focus on the first stop
  std::vector<int> visited = {dlg.GetFocus()};
  for (int i = 0; i < 10; ++i) {
    dlg.OnKeyDown(VK_TAB, false, false, false);
    visited.push_back(dlg.GetFocus());
  }
  // Labels, group boxes and the disabled check are skipped; an unchecked radio group stops at its first.
  const std::vector<int> kForward = {11, 12, 13, 14, 16, 17, 18, 1, 2, 11, 12};
  EXPECT_EQ(visited, kForward);
  dlg.OnKeyDown(VK_TAB, true, false, false);
  EXPECT_EQ(dlg.GetFocus(), 11);
  dlg.OnKeyDown(VK_TAB, true, false, false);
  EXPECT_EQ(dlg.GetFocus(), 2);

  // A checked radio is its group's stop; arrows move within the group and check as they go.
  dlg.CheckDlgButton(15, BST_CHECKED);
  dlg.SetFocus(13);
  dlg.OnKeyDown(VK_TAB, false, false, false);
  EXPECT_EQ(dlg.GetFocus(), 15);
  dlg.OnKeyDown(VK_DOWN, false, false, false);
  EXPECT_EQ(dlg.GetFocus(), 14);  // wraps round in a group of two
  EXPECT_EQ(dlg.IsDlgButtonChecked(14), BST_CHECKED);
  EXPECT_EQ(dlg.IsDlgButtonChecked(15), BST_UNCHECKED);
  EXPECT_EQ(dlg.IsDlgButtonChecked(16), BST_UNCHECKED);
  dlg.OnKeyDown(VK_SPACE, false, false, false);
  EXPECT_EQ(Commands().back(), (Seen{WM_COMMAND, 14, BN_CLICKED}));
}

TEST_F(DialogTest, KeysOfTheDialogAndMnemonics) {
  struct Case {
    const char* pszWhat;
    DialogScript script;
    intptr_t nResult;
    std::vector<Seen> commands;
  };
  const Case kCases[] = {
      {"Enter presses the default button", {DialogInput::Press(VK_RETURN)}, IDOK, {{WM_COMMAND, 1, BN_CLICKED}}},
      {"Escape cancels", {DialogInput::Press(VK_ESCAPE)}, IDCANCEL, {{WM_COMMAND, 2, BN_CLICKED}}},
      {"Enter on a focused button presses that one",
       {DialogInput::ClickOn(13), DialogInput::Press(VK_TAB, true), DialogInput::Press(VK_TAB, true),
        DialogInput::Press(VK_TAB, true), DialogInput::Press(VK_RETURN)},
       IDCANCEL,
       {{WM_COMMAND, 13, BN_CLICKED}, {WM_COMMAND, 2, BN_CLICKED}}},
      {"Alt and a mnemonic clicks",
       {DialogInput::Press('C', false, false, true), DialogInput::Press('O', false, false, true)},
       IDOK,
       {{WM_COMMAND, 13, BN_CLICKED}, {WM_COMMAND, 1, BN_CLICKED}}},
      {"a label's mnemonic focuses the edit after it, Alt types nothing",
       {DialogInput::Press('N', false, false, true), DialogInput::Type("x"), DialogInput::Press(VK_ESCAPE)},
       IDCANCEL,
       {{WM_COMMAND, 11, EN_CHANGE}, {WM_COMMAND, 2, BN_CLICKED}}},
      {"the close box cancels", {DialogInput::CloseBox()}, IDCANCEL, {{WM_COMMAND, 2, BN_CLICKED}}},
      {"input used up closes", {}, IDCANCEL, {{WM_COMMAND, 2, BN_CLICKED}}},
  };
  for (const Case& c : kCases) {
    Recorder::s_Seen.clear();
    QueueDialogScript("test_dialog", c.script);
    EXPECT_EQ(DialogBoxIndirectParam(m_Layout, 0, &Recorder::Proc, 0), c.nResult) << c.pszWhat;
    EXPECT_EQ(Commands(), c.commands) << c.pszWhat;
  }
  // The label case: typing replaced the selected text of the edit.
  EXPECT_EQ(GetDialogRecords()[4].states[1].sText, "x");
}

TEST_F(DialogTest, EditingTextAndNumbers) {
  Dialog dlg(m_Layout, &Recorder::Proc, 0);
  dlg.Init();
  ASSERT_EQ(dlg.GetFocus(), 11);  // entered from the keyboard: "start" selected
  dlg.OnText("ab");
  EXPECT_EQ(dlg.GetDlgItemText(11), "ab");
  dlg.OnKeyDown(VK_HOME, false, false, false);
  dlg.OnText("é");
  dlg.OnKeyDown(VK_RIGHT, false, false, false);
  dlg.OnKeyDown(VK_DELETE, false, false, false);
  dlg.OnKeyDown(VK_LEFT, false, false, false);
  dlg.OnKeyDown(VK_BACK, false, false, false);
  EXPECT_EQ(dlg.GetDlgItemText(11), "a");
  dlg.OnKeyDown(VK_END, false, false, false);
  dlg.OnText(std::string("\x01\tb\xff\xc3(c\xe2\x82") + "\xed\xa0\x80" + "d");  // controls and broken UTF-8 dropped
  EXPECT_EQ(dlg.GetDlgItemText(11), "ab(cd");
  dlg.OnKeyDown('A', false, true, false);
  dlg.OnKeyDown(VK_BACK, false, false, false);
  EXPECT_EQ(dlg.GetDlgItemText(11), "");
  dlg.OnText(std::string(kMaxDialogTextBytes + 10, 'z'));
  EXPECT_EQ(dlg.GetDlgItemText(11).size(), kMaxDialogTextBytes);

  // The number edit: one minus at the very start, digits, nothing else.
  dlg.OnKeyDown(VK_TAB, false, false, false);
  ASSERT_EQ(dlg.GetFocus(), 12);
  dlg.OnText("1-a2");
  EXPECT_EQ(dlg.GetDlgItemText(12), "12");
  dlg.OnKeyDown(VK_HOME, false, false, false);
  dlg.OnText("-");
  dlg.OnKeyDown(VK_HOME, false, false, false);
  dlg.OnText("7-");
  EXPECT_EQ(dlg.GetDlgItemText(12), "-12");
  bool bOk = false;
  EXPECT_EQ(dlg.GetDlgItemInt(12, &bOk, true), -12);
  EXPECT_TRUE(bOk);
  // Typing into a button or a check box does nothing.
  dlg.SetFocus(13);
  dlg.OnText("q");
  EXPECT_EQ(dlg.GetDlgItemText(13), "&Check");
}

// Typed text keeps to the strict rule: a byte of no well-formed character is dropped, never typed as what an overlong
// form spells, and so are the controls (the C1 ones too). A text the program sets keeps such bytes, and the caret and
// the erasing keys take them one at a time, as they are drawn.
TEST_F(DialogTest, TypedTextIsWellFormedAndTheCaretStepsAsTextIsDrawn) {
  Dialog dlg(m_Layout, &Recorder::Proc, 0);
  dlg.Init();
  ASSERT_EQ(dlg.GetFocus(), 11);
  for (const kivtest::IllFormedUtf8& bad : kivtest::kIllFormedUtf8) {
    dlg.SetDlgItemText(11, "");
    dlg.OnText("x" + std::string(bad.sBytes) + "y");
    EXPECT_EQ(dlg.GetDlgItemText(11), "xy") << bad.pszWhat;
  }
  dlg.SetDlgItemText(11, "");
  dlg.OnText(
      "a\xC2\x85"
      "b\xC2\xA0"
      "c");  // a next-line control is dropped, a no-break space kept
  EXPECT_EQ(dlg.GetDlgItemText(11),
            "ab\xC2\xA0"
            "c");

  dlg.SetDlgItemText(11,
                     "a\xC0\xAF"
                     "b");
  dlg.OnKeyDown(VK_END, false, false, false);
  dlg.OnKeyDown(VK_BACK, false, false, false);
  dlg.OnKeyDown(VK_BACK, false, false, false);
  EXPECT_EQ(dlg.GetDlgItemText(11), "a\xC0");
  dlg.OnKeyDown(VK_HOME, false, false, false);
  dlg.OnKeyDown(VK_RIGHT, false, false, false);
  dlg.OnKeyDown(VK_DELETE, false, false, false);
  EXPECT_EQ(dlg.GetDlgItemText(11), "a");
}

TEST_F(DialogTest, ComboAndListChoicesByMouseAndKeys) {
  Dialog dlg(m_Layout, &Recorder::Proc, 0);
  dlg.Init();
  const size_t nCombo = 9;
  const size_t nList = 10;
  ASSERT_EQ(dlg.GetControlDesc(nCombo).nId, 17);
  const Rect rcCombo = dlg.GetControlRect(nCombo);
  dlg.OnMouseDown(rcCombo.nLeft + 3, rcCombo.nTop + 3);
  dlg.OnMouseUp(rcCombo.nLeft + 3, rcCombo.nTop + 3);
  ASSERT_TRUE(dlg.IsDroppedDown(nCombo));
  const Rect rcDrop = dlg.GetDropDownRect(nCombo);
  const int nRowY = rcDrop.nTop + 2 + dlg.GetItemHeight() + dlg.GetItemHeight() / 2;  // second row
  dlg.OnMouseDown(rcDrop.nLeft + 5, nRowY);
  EXPECT_FALSE(dlg.IsDroppedDown(nCombo));
  EXPECT_EQ(dlg.GetCurSel(17), 1);
  EXPECT_EQ(dlg.GetDlgItemText(17), "Green");
  dlg.OnKeyDown(VK_DOWN, false, false, false);
  dlg.OnKeyDown(VK_DOWN, false, false, false);  // stays on the last
  EXPECT_EQ(dlg.GetCurSel(17), 2);

  // The list shows four rows of 13 pixels in its 59; keys move the choice and scroll it into view.
  const Rect rcList = dlg.GetControlRect(nList);
  dlg.OnMouseDown(rcList.nLeft + 5, rcList.nTop + 2 + dlg.GetItemHeight() + 1);
  EXPECT_EQ(dlg.GetCurSel(18), 1);
  dlg.OnKeyDown(VK_END, false, false, false);
  EXPECT_EQ(dlg.GetCurSel(18), 4);
  EXPECT_GT(dlg.GetTopIndex(nList), 0);
  dlg.OnKeyDown(VK_HOME, false, false, false);
  EXPECT_EQ(dlg.GetTopIndex(nList), 0);
  dlg.OnDoubleClick(rcList.nLeft + 5, rcList.nTop + 3);
  const std::vector<Seen> kExpected = {{WM_COMMAND, 17, CBN_SELCHANGE}, {WM_COMMAND, 17, CBN_SELCHANGE},
                                       {WM_COMMAND, 18, LBN_SELCHANGE}, {WM_COMMAND, 18, LBN_SELCHANGE},
                                       {WM_COMMAND, 18, LBN_SELCHANGE}, {WM_COMMAND, 18, LBN_DBLCLK}};
  EXPECT_EQ(Commands(), kExpected);
}

TEST_F(DialogTest, HeadlessRunsEndEvenWhenTheProcedureRefusesToClose) {
  Recorder::s_bRefuseClose = true;
  QueueDialogScript("TEST_DIALOG", {DialogInput::ClickOn(1), DialogInput::ClickOn(424242)});
  EXPECT_EQ(DialogBoxIndirectParam(m_Layout, 0, &Recorder::Proc, 0), IDCANCEL);
  // Without a script a headless run closes at once; the embedded layout is missing here.
  setenv(kDialogBackendEnv, "null", 1);
  EXPECT_EQ(DialogBoxIndirectParam(m_Layout, 0, &Recorder::Proc, 0), IDCANCEL);
  EXPECT_EQ(DialogBoxParam("NO_SUCH_LAYOUT", 0, &Recorder::Proc, 0), -1);
  unsetenv(kDialogBackendEnv);
  EXPECT_EQ(GetDialogRecords().size(), 2u);
}

// Dark pixels (text, marks) of a drawing inside a rectangle.
int InkIn(const std::vector<uint32_t>& pixels, int nPitch, const Rect& rc) {
  int n = 0;
  for (int y = rc.nTop; y < rc.nBottom; ++y)
    for (int x = rc.nLeft; x < rc.nRight; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y * nPitch + x)];
      if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60)
        ++n;
    }
  return n;
}

TEST_F(DialogTest, PainterDrawsTextsAndStates) {
  DialogPainter painter;
  if (!painter.OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    GTEST_SKIP() << "the test font is not installed";
  EXPECT_FALSE(DialogPainter().OpenFont("/nonexistent/font.ttf"));
  Dialog dlg(m_Layout, &Recorder::Proc, 0);
  dlg.Init();
  const int nW = dlg.GetClientWidth();
  const int nH = dlg.GetClientHeight();
  EXPECT_EQ(nW, 330);
  EXPECT_EQ(nH, 260);
  std::vector<uint32_t> before(static_cast<size_t>(nW * nH));
  painter.Paint(dlg, before.data(), nW, nH, nW);
  // The label "&Name:" draws "Name:" with an underline, the width of the text without the mark.
  const Rect rcLabel = dlg.GetControlRect(0);
  EXPECT_GT(InkIn(before, nW, rcLabel), 20);
  EXPECT_EQ(painter.MeasureText("&Name:"), painter.MeasureText("Name:"));
  EXPECT_GT(painter.MeasureText("Name:"), 20);

  dlg.CheckDlgButton(13, BST_CHECKED);
  std::vector<uint32_t> after(static_cast<size_t>(nW * nH));
  painter.Paint(dlg, after.data(), nW, nH, nW);
  const Rect rcCheck = dlg.GetControlRect(4);
  const Rect rcMark{rcCheck.nLeft, rcCheck.nTop, rcCheck.nLeft + 13, rcCheck.nBottom};
  EXPECT_GT(InkIn(after, nW, rcMark), InkIn(before, nW, rcMark));
  // Only the mark changed.
  int nChanged = 0;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) {
      ++nChanged;
      const int x = static_cast<int>(i) % nW;
      const int y = static_cast<int>(i) / nW;
      EXPECT_TRUE(rcMark.Contains(x, y)) << x << "," << y;
    }
  EXPECT_GT(nChanged, 0);
}

void ShowStartupLayoutInAWindow(const kivtest::XvfbServer& server);

TEST_F(DialogTest, RealWindowUnderXvfbShowsTheControlsAndTakesAClick) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  kivtest::XvfbServer server;
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  // The window runs in a child process: the X libraries that SDL loads and unloads leave records behind
  // at exit that the leak checker would lay at this program's door.
  const pid_t nChild = fork();
  ASSERT_GE(nChild, 0);
  if (nChild == 0) {
    ShowStartupLayoutInAWindow(server);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int nStatus = 0;
  ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the window test failed in its process";
}

void ShowStartupLayoutInAWindow(const kivtest::XvfbServer& server) {
  server.UseForSdl();
  setenv(kDialogFontEnv, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1);

  const std::optional<DialogLayout> layout = LoadDialogLayout("STARTUP_OPTIONS");
  ASSERT_TRUE(layout.has_value());
  Dialog dlg(*layout, &Recorder::Proc, 0);
  dlg.Init();
  SdlDialogHost host;
  ASSERT_TRUE(host.Open(dlg, 0));
  for (int i = 0; i < 20; ++i)
    host.Pump(10);

  std::vector<uint32_t> shot;
  int nW = 0;
  int nH = 0;
  ASSERT_TRUE(host.Capture(shot, nW, nH));
  ASSERT_EQ(nW, dlg.GetClientWidth());
  ASSERT_EQ(nH, dlg.GetClientHeight());
  // What the window shows is what the painter draws, pixel for pixel.
  DialogPainter painter;
  ASSERT_TRUE(painter.OpenFont());
  std::vector<uint32_t> expected(static_cast<size_t>(nW * nH));
  painter.Paint(dlg, expected.data(), nW, nH, nW);
  EXPECT_TRUE(kivtest::ImagesMatch({shot.data(), nW, nH, nW}, {expected.data(), nW, nH, nW}, 0));
  // Every control with a text shows ink where it stands.
  for (size_t i = 0; i < dlg.GetControlCount(); ++i) {
    if (dlg.GetControlDesc(i).sText.empty())
      continue;
    EXPECT_GT(InkIn(shot, nW, dlg.GetControlRect(i)), 5) << dlg.GetControlDesc(i).sText;
  }

  // A click through SDL's own queue reaches the check box under it.
  size_t nAudio = 0;
  for (size_t i = 0; i < dlg.GetControlCount(); ++i)
    if (dlg.GetControlDesc(i).nId == 1006)
      nAudio = i;
  const Rect rc = dlg.GetControlRect(nAudio);
  ASSERT_TRUE(host.PushClick(rc.nLeft + 5, rc.nTop + rc.Height() / 2));
  for (int i = 0; i < 20 && dlg.IsDlgButtonChecked(1006) == BST_UNCHECKED; ++i)
    host.Pump(10);
  EXPECT_EQ(dlg.IsDlgButtonChecked(1006), BST_CHECKED);
  host.Close();
}

// What the game window was last told of its activation, and the characters typed to it.
struct ActivationLog {
  static inline bool s_bActive = false;
  static inline std::string s_sTyped;
  static intptr_t Proc(uintptr_t, uint32_t nMsg, uintptr_t wParam, intptr_t) {
    if (nMsg == WM_ACTIVATEAPP)
      s_bActive = wParam != 0;
    else if (nMsg == WM_CHAR && wParam < 0x80)
      s_sTyped += static_cast<char>(wParam);
    return 0;
  }
};

void CloseADialogOverItsOwner(const kivtest::XvfbServer& server);

// The game's own modal dialog takes the keys from the game window; once it closes the game window is the
// active one again, though no window manager runs to hand the focus back, and what is typed on the keyboard
// (where xdotool can type) reaches it as text.
TEST_F(DialogTest, UnderXvfbTheOwnerIsActiveAgainWhenItsDialogCloses) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  kivtest::XvfbServer server;
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  const pid_t nChild = fork();
  ASSERT_GE(nChild, 0);
  if (nChild == 0) {
    CloseADialogOverItsOwner(server);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int nStatus = 0;
  ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the window test failed in its process";
}

void CloseADialogOverItsOwner(const kivtest::XvfbServer& server) {
  server.UseForSdl();
  setenv(kDialogFontEnv, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1);
  auto pSystem = CreateWindowSystem("sdl");
  ASSERT_NE(pSystem, nullptr);
  SetActiveWindowSystem(pSystem.get());
  ASSERT_TRUE(pSystem->RegisterClass({"VELLACORClass", &ActivationLog::Proc, CS_DBLCLKS, IDC_ARROW}));
  const WindowHandle h =
      pSystem->CreateWindow({"VELLACORClass", "Vellacor", WS_CAPTION | WS_SYSMENU, 0, 40, 20, 640, 480, nullptr});
  ASSERT_NE(h, 0u);
  pSystem->ShowWindow(h, SW_SHOWNORMAL);
  auto pump = [&] {
    WindowMessage msg;
    for (int i = 0; i < 30; ++i) {
      while (pSystem->PeekMessage(msg))
        pSystem->DispatchMessage(msg);
      SleepMs(10);
    }
  };
  pump();
  ASSERT_EQ(pSystem->GetForegroundWindow(), h);
  ASSERT_TRUE(ActivationLog::s_bActive);

  DialogLayout layout;
  ASSERT_TRUE(ParseDialogLayout(kLayout, layout));
  Dialog dlg(layout, &Recorder::Proc, 0);
  dlg.Init();
  SdlDialogHost host;
  ASSERT_TRUE(host.Open(dlg, h));
  for (int i = 0; i < 20; ++i)
    host.Pump(10);
  host.Close();
  pump();
  EXPECT_EQ(pSystem->GetForegroundWindow(), h);
  EXPECT_TRUE(ActivationLog::s_bActive);
  if (kivtest::XvfbServer::CanType()) {
    const pid_t nTyping = server.StartXdotool({{"type", "--delay", "20", "ab"}});
    bool bTyped = false;
    while (!kivtest::XvfbServer::HasEnded(nTyping, &bTyped))
      SleepMs(10);
    ASSERT_TRUE(bTyped) << "xdotool could not type";
    pump();
    EXPECT_EQ(ActivationLog::s_sTyped, "ab") << "the program's text input stayed off after its dialog closed";
  }
  pSystem->DestroyWindow(h);
  SetActiveWindowSystem(nullptr);
}

// A message box's text wraps inside the box: no line is wider than the box allows, and every word is kept.
TEST_F(DialogTest, AMessageBoxWrapsItsTextWithinItsWidth) {
  DialogPainter painter;
  if (!painter.OpenFont())
    GTEST_SKIP() << "the test font is not installed";
  const std::string sFolder = "/home/player/.local/share/" + std::string(120, 'x') + "/Vellacor/";
  const std::string sText = "Your progress cannot be saved: the folder " + sFolder +
                            " cannot be written to (Read-only file system).\n\nYou can play, & nothing is kept.";
  const DialogLayout layout = MakeMessageBoxLayout(sText, "Vellacor", MB_OK | MB_ICONWARNING, painter);
  Dialog dlg(layout, nullptr, 0);
  std::string sShown;
  int nLines = 0;
  for (size_t i = 0; i < dlg.GetControlCount(); ++i) {
    const DialogControlDesc& d = dlg.GetControlDesc(i);
    if (d.eKind != DialogControlKind::Text)
      continue;
    ++nLines;
    Rect rcRoom, rcText;
    if (painter.PlaceText(dlg, i, rcRoom, rcText)) {
      EXPECT_LE(rcText.Width(), kMessageBoxTextPixels) << d.sText;
      EXPECT_TRUE(rcRoom.Contains(rcText.nLeft, rcText.nTop) && rcText.nRight <= rcRoom.nRight) << d.sText;
      EXPECT_LE(rcRoom.nRight, dlg.GetClientWidth());
    }
    sShown += d.sText;
  }
  EXPECT_GE(nLines, 4);
  // The folder's path, cut between characters, is all there; the '&' shows as itself.
  EXPECT_NE(sShown.find(std::string(60, 'x')), std::string::npos);
  EXPECT_NE(sShown.find("(Read-only file system)."), std::string::npos);
  EXPECT_NE(sShown.find("play, && nothing"), std::string::npos);
  // One OK button below the text, inside the box.
  ASSERT_TRUE(dlg.HasControl(IDOK));
  EXPECT_EQ(GetMessageBoxEscapeAnswer(MB_OK), IDOK);
  EXPECT_EQ(GetMessageBoxEscapeAnswer(MB_YESNO), IDNO);
  EXPECT_EQ(GetMessageBoxEscapeAnswer(MB_YESNOCANCEL), IDCANCEL);
}

// The processes whose parent is nParent, from /proc.
std::vector<pid_t> ChildrenOf(pid_t nParent) {
  std::vector<pid_t> children;
  if (DIR* pDir = opendir("/proc")) {
    while (const dirent* pEntry = readdir(pDir)) {
      const pid_t nPid = static_cast<pid_t>(std::atoi(pEntry->d_name));
      if (nPid <= 0)
        continue;
      std::ifstream stat("/proc/" + std::string(pEntry->d_name) + "/stat");
      std::string sLine;
      std::getline(stat, sLine);
      // pid (name) state ppid ...: the name may hold blanks, so the fields count from its closing bracket.
      const size_t nClose = sLine.rfind(')');
      char cState = 0;
      int nPpid = 0;
      if (nClose != std::string::npos && std::sscanf(sLine.c_str() + nClose + 1, " %c %d", &cState, &nPpid) == 2 &&
          nPpid == nParent)
        children.push_back(nPid);
    }
    closedir(pDir);
  }
  return children;
}

// The window that owns a box: it notes a close request.
struct CloseLog {
  static inline bool s_bClose = false;
  static intptr_t Proc(uintptr_t, uint32_t nMsg, uintptr_t wParam, intptr_t) {
    if ((nMsg == WM_SYSCOMMAND && wParam == SC_CLOSE) || nMsg == WM_CLOSE)
      s_bClose = true;
    return 0;
  }
};

void CloseWhileABoxShows(const kivtest::XvfbServer& server);

// A close request that reaches the program while its box shows (the window layer makes one of a stop signal
// too) ends the box with its escape answer and then reaches the game window, so the close closes.
TEST_F(DialogTest, UnderXvfbACloseWhileABoxShowsEndsTheBoxAndReachesTheWindow) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  kivtest::XvfbServer server;
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  const pid_t nWatcher = fork();
  ASSERT_GE(nWatcher, 0);
  if (nWatcher == 0) {
    CloseWhileABoxShows(server);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int nStatus = 0;
  ASSERT_EQ(waitpid(nWatcher, &nStatus, 0), nWatcher);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the close test failed in its process";
}

void CloseWhileABoxShows(const kivtest::XvfbServer& server) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const pid_t nProgram = fork();
  ASSERT_GE(nProgram, 0);
  if (nProgram == 0) {
    server.UseForSdl();
    setenv(kDialogFontEnv, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1);
    auto pSystem = CreateWindowSystem("sdl");
    if (pSystem == nullptr)
      _exit(4);
    SetActiveWindowSystem(pSystem.get());
    if (!pSystem->RegisterClass({"VELLACORClass", &CloseLog::Proc, CS_DBLCLKS, IDC_ARROW}))
      _exit(4);
    const WindowHandle h =
        pSystem->CreateWindow({"VELLACORClass", "Vellacor", WS_CAPTION | WS_SYSMENU, 0, 40, 20, 640, 480, nullptr});
    pSystem->ShowWindow(h, SW_SHOWNORMAL);
    const int nAnswer = pSystem->MessageBox(h, "Your progress cannot be saved.", "Vellacor", MB_OK | MB_ICONWARNING);
    WindowMessage msg;
    for (int i = 0; i < 50 && !CloseLog::s_bClose; ++i) {
      while (pSystem->PeekMessage(msg))
        pSystem->DispatchMessage(msg);
      SleepMs(10);
    }
    _exit(nAnswer == IDOK && CloseLog::s_bClose ? 0 : 5);
  }
  SleepMs(1500);
  ASSERT_EQ(kill(nProgram, SIGTERM), 0);
  // The box gives way at once; a program still waiting after ten seconds never will.
  int nStatus = 0;
  pid_t nDone = 0;
  for (int i = 0; i < 1000 && nDone == 0; ++i) {
    nDone = waitpid(nProgram, &nStatus, WNOHANG);
    if (nDone == 0)
      SleepMs(10);
  }
  if (nDone == 0) {
    kill(nProgram, SIGKILL);
    waitpid(nProgram, &nStatus, 0);
    ADD_FAILURE() << "the close did not end the box";
  } else {
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << nStatus;
  }
  for (const pid_t nPid : ChildrenOf(getpid()))
    kill(nPid, SIGKILL);
  while (waitpid(-1, &nStatus, WNOHANG) > 0) {
  }
}

void StopWhileABoxShows(const kivtest::XvfbServer& server);

// A stop signal while the window layer's message box shows ends the program and its box together: nothing of
// the program stays behind (the process that waits here takes in any orphan it leaves).
TEST_F(DialogTest, UnderXvfbAStopSignalWhileABoxShowsLeavesNoProcessBehind) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  kivtest::XvfbServer server;
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  const pid_t nWatcher = fork();
  ASSERT_GE(nWatcher, 0);
  if (nWatcher == 0) {
    StopWhileABoxShows(server);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int nStatus = 0;
  ASSERT_EQ(waitpid(nWatcher, &nStatus, 0), nWatcher);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the stop test failed in its process";
}

void StopWhileABoxShows(const kivtest::XvfbServer& server) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const pid_t nProgram = fork();
  ASSERT_GE(nProgram, 0);
  if (nProgram == 0) {
    server.UseForSdl();
    setenv(kDialogFontEnv, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1);
    auto pSystem = CreateWindowSystem("sdl");
    const ExitOnSignal stopWhileShown(3);
    if (pSystem != nullptr)
      pSystem->MessageBox(0, "Nobody answers this box.", "Vellacor", MB_OK | MB_ICONERROR);
    _exit(0);
  }
  // Time for the box to come up, then the stop.
  SleepMs(1500);
  ASSERT_EQ(kill(nProgram, SIGTERM), 0);
  int nStatus = 0;
  ASSERT_EQ(waitpid(nProgram, &nStatus, 0), nProgram);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 3) << nStatus;
  // Anything the program left behind has come to this process by now.
  SleepMs(200);
  const pid_t nLeft = waitpid(-1, &nStatus, WNOHANG);
  EXPECT_EQ(nLeft, -1) << "a process of the program outlived it";
  // What did stay is ended here, by its id.
  if (nLeft == 0)
    for (const pid_t nPid : ChildrenOf(getpid()))
      kill(nPid, SIGKILL);
}

}  // namespace
