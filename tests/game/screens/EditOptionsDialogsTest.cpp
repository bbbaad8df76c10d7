// The edit dialogs' text fields (typing, Backspace, the length limits, Tab and Shift+Tab, clicks and pasting)
// on the restore dialog, and the options dialog as a player uses it: live sliders, Cancel, OK and the screen-mode
// check box.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Src/runtime/KivGuiCtrlButton.h"
#include "Src/runtime/KivGuiCtrlSlider.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/screens/Dialogs.h"
#include "game/screens/StateMgr.h"
#include "online/KivBillingMgr.h"
#include "platform/os/IniFile.h"
#include "platform/window/Window.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/GoldenImage.h"

namespace kivtest {
namespace {

template <typename T>
T* OpenDialogAs() {
  return dynamic_cast<T*>(g_StateMgr.GetCurState());
}

class EditDialogTest : public ScreensTest {
protected:
  // Opens kind 86 with an empty stored e-mail, so the restore dialog's one field starts empty and
  // focused. Kind 86 is also the state that the options dialog's restore button leads to later in
  // this file.
  void SetUp() override {
    ScreensTest::SetUp();
    std::strcpy(g_GameOptions.m_szEmail, "");
    ASSERT_TRUE(PushDialogOfKind(86, 1, 1));
    ASSERT_TRUE(RunUntilInteractive());
    m_pDialog = OpenDialogAs<CDialogRestoreState>();
    ASSERT_NE(m_pDialog, nullptr);
    ASSERT_EQ(m_pDialog->GetFieldCount(), 1);
  }

  // Each byte goes to OnChar as an unsigned value, so bytes above 0x7F arrive as 128 to 255 rather
  // than as negative chars.
  void Type(const std::string& sText) {
    for (char c : sText)
      m_Mgr.OnChar(static_cast<uint8_t>(c), 0);
  }

  // Injects the key into the platform layer rather than the dialog manager, so it changes the
  // held-key state that later OnKeyDown calls see. The Shift+Tab steps depend on this.
  void Key(plat::InputKind eKind, int nKey) {
    plat::InputEvent ev;
    ev.eKind = eKind;
    ev.nVirtualKey = nKey;
    m_pSystem->InjectInput(ev);
  }

  CDialogRestoreState* m_pDialog = nullptr;
};

TEST_F(EditDialogTest, TypingTakesPrintableCharactersAndBackspaceUpToTheLimit) {
  TextEntryField* pField = m_pDialog->GetField(0);
  EXPECT_TRUE(pField->bFocused);
  // The tab, 0x7F and 0x01 are dropped while '~' and the space are kept, which leaves the five
  // characters "abc~ ".
  Type("ab\tc\x7F\x01~ ");
  EXPECT_STREQ(m_pDialog->GetFieldText(1), "abc~ ");
  // Three Backspaces remove the space, the '~' and the 'c', in that order.
  for (int i = 0; i < 3; ++i)
    m_Mgr.OnChar(8, 0);
  EXPECT_STREQ(m_pDialog->GetFieldText(1), "ab");
  // Five more Backspaces on a two-character text empty it, and the last three find nothing to
  // remove.
  for (int i = 0; i < 5; ++i)
    m_Mgr.OnChar(8, 0);
  EXPECT_STREQ(m_pDialog->GetFieldText(1), "");
  // Of 600 typed characters, only the first 512 are kept and the rest are ignored.
  Type(std::string(600, 'x'));
  EXPECT_EQ(std::strlen(m_pDialog->GetFieldText(1)), 512u);
  // The cursor blinks every 250 ms while the dialog waits; typing shows it at once.
  m_Mgr.OnChar(8, 0);
  EXPECT_TRUE(pField->bCursorShown);
  // After one Backspace, 511 characters remain, and the display adds '_' for the shown cursor.
  EXPECT_EQ(std::string(GetTextEntryDisplay(pField)), std::string(511, 'x') + "_");
  // Each 260 passed here outlasts the 250 ms blink, so the cursor turns off after the first call
  // and back on after the second.
  Frames(1, 260);
  EXPECT_FALSE(pField->bCursorShown);
  Frames(1, 260);
  EXPECT_TRUE(pField->bCursorShown);
}

// A long address scrolls in its field: while typing, the caret and the text before it stay in view; Home brings the
// start back; the arrows move the caret, and typing, Delete and Backspace work at it.
TEST_F(EditDialogTest, ALongAddressScrollsToKeepTheCaretInView) {
  const std::string sAddress = "ada.lovelace.of.the.analytical.engine.club@mathematics.example.vellacor.test";
  const auto nLength = static_cast<int32_t>(sAddress.size());
  TextEntryField* pField = m_pDialog->GetField(0);
  // Reads the back buffer after the last frame and compares it with a stored picture, so the
  // scroll is checked as it is drawn and not only by its numbers.
  const auto ExpectGolden = [](const char* pszName) {
    plat::GfxImage picture;
    ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    EXPECT_TRUE(MatchesGolden(picture, std::string("screens/") + pszName, 3));
  };
  Type(sAddress);
  Frames(1);
  EXPECT_EQ(GetTextEntryCaret(pField), nLength);
  EXPECT_GT(pField->nScroll, 30) << "the start has scrolled out, the domain and the cursor are in view";
  ExpectGolden("edit_long_address_end.png");
  m_Mgr.OnKeyDown(plat::VK_HOME, 0);
  Frames(1);
  EXPECT_EQ(GetTextEntryCaret(pField), 0);
  EXPECT_EQ(pField->nScroll, 0);
  ExpectGolden("edit_long_address_start.png");

  // With L as the address length: End and four Lefts put the caret at L-4, before the final
  // "test". "X" goes in there and the caret moves to L-3. Delete takes the 't' after the caret,
  // Right steps over 'e', and Backspace removes that 'e'. This leaves the first L-4 characters,
  // then "X", then "st", with the caret at L-3.
  m_Mgr.OnKeyDown(plat::VK_END, 0);
  for (int i = 0; i < 4; ++i)
    m_Mgr.OnKeyDown(plat::VK_LEFT, 0);
  Type("X");
  m_Mgr.OnKeyDown(plat::VK_DELETE, 0);
  m_Mgr.OnKeyDown(plat::VK_RIGHT, 0);
  m_Mgr.OnChar(8, 0);
  EXPECT_EQ(std::string(pField->szText), sAddress.substr(0, nLength - 4) + "Xst");
  EXPECT_EQ(GetTextEntryCaret(pField), nLength - 3);
  // Keys that move nothing at an end are harmless.
  m_Mgr.OnKeyDown(plat::VK_END, 0);
  m_Mgr.OnKeyDown(plat::VK_RIGHT, 0);
  m_Mgr.OnKeyDown(plat::VK_DELETE, 0);
  m_Mgr.OnKeyDown(plat::VK_HOME, 0);
  m_Mgr.OnKeyDown(plat::VK_LEFT, 0);
  m_Mgr.OnChar(8, 0);
  // Delete and Backspace at the two ends removed nothing, so only the caret moved, and Home left
  // it at 0.
  EXPECT_EQ(std::string(pField->szText), sAddress.substr(0, nLength - 4) + "Xst");
  EXPECT_EQ(GetTextEntryCaret(pField), 0);
}

TEST_F(EditDialogTest, PasteAppendsUpTo255CharactersAndLeavesAtMost511) {
  // Each case gives the characters held, the characters on the clipboard and the length expected
  // after the paste. Worked: 400 + 255 = 655 is cut to 511, 100 + 300 takes only 255 of the paste
  // for 355, and an empty clipboard leaves the 5 held.
  const struct {
    size_t nHeld;
    size_t nPasted;
    size_t nLeft;
  } kCases[] = {{0, 10, 10}, {400, 255, 511}, {100, 300, 355}, {5, 0, 5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nHeld);
    TextEntryField* pField = m_pDialog->GetField(0);
    // Writes straight into the field's buffer rather than typing, so each case starts from an
    // exact length whatever the typing rules are.
    std::memset(pField->szText, 'h', c.nHeld);
    pField->szText[c.nHeld] = '\0';
    // The empty case passes even when setting an empty clipboard reports failure.
    ASSERT_TRUE(SetClipboardText(std::string(c.nPasted, 'p').c_str()) || c.nPasted == 0);
    if (c.nPasted == 0)
      SetClipboardText("");
    // The paste is sent to the manager as a command, which must report it handled; the clipboard
    // text is appended after the held text.
    EXPECT_TRUE(m_Mgr.OnCommand(0, 40102, 0));
    EXPECT_EQ(std::strlen(pField->szText), c.nLeft);
  }
  // An initial text is cut the same way.
  TextEntryField field;
  ASSERT_TRUE(AddTextEntryField(m_pDialog, &field, 7, 290, 210, std::string(600, 'i').c_str()));
  EXPECT_EQ(std::strlen(field.szText), 511u);
}

TEST_F(EditDialogTest, APasteTakesOnlyWhatTypingTakes) {
  // Line ends, a tab, control and non-ASCII bytes from the clipboard never reach the field (the restore's
  // address becomes the install record's).
  TextEntryField* pField = m_pDialog->GetField(0);
  Type("ada");
  // Once the CR, LF, tab, 0x01, 0x7F and the two bytes above 0x7F are dropped, the 14 printable
  // characters left join "ada" in their order.
  ASSERT_TRUE(SetClipboardText("@vel\r\nla\tcor\x01.te\x7F\xC3\xA9st\n"));
  EXPECT_TRUE(m_Mgr.OnCommand(0, 40102, 0));
  EXPECT_STREQ(pField->szText, "ada@vellacor.test");
}

TEST_F(EditDialogTest, TabAndShiftTabWrapAndAClickFocusesAField) {
  // One field: Tab changes nothing.
  m_Mgr.OnKeyDown(plat::VK_TAB, 0);
  EXPECT_TRUE(m_pDialog->GetField(0)->bFocused);
  // Two more fields, with ids 2 and 3, go below the first. GetField takes a position, while
  // GetFieldText takes the id given here, as the later GetFieldText(2) shows.
  ASSERT_TRUE(m_pDialog->AddField(2, 290, 260, nullptr));
  ASSERT_TRUE(m_pDialog->AddField(3, 290, 310, nullptr));
  // Builds one character per field in position order, '1' where the field is focused, e.g. "100"
  // when the first has focus.
  auto focused = [&] {
    std::string s;
    for (int i = 0; i < m_pDialog->GetFieldCount(); ++i)
      s += m_pDialog->GetField(i)->bFocused ? '1' : '0';
    return s;
  };
  EXPECT_EQ(focused(), "100");
  // With Shift held, Tab steps backwards: from the first field it wraps to the last ("001"), then
  // moves to the middle ("010").
  Key(plat::InputKind::KeyDown, plat::VK_LSHIFT);
  m_Mgr.OnKeyDown(plat::VK_TAB, 0);
  EXPECT_EQ(focused(), "001");
  m_Mgr.OnKeyDown(plat::VK_TAB, 0);
  EXPECT_EQ(focused(), "010");
  Key(plat::InputKind::KeyUp, plat::VK_LSHIFT);
  // With Shift released, two forward Tabs go from the middle field to the last one, then wrap
  // round to the first.
  m_Mgr.OnKeyDown(plat::VK_TAB, 0);
  m_Mgr.OnKeyDown(plat::VK_TAB, 0);
  EXPECT_EQ(focused(), "100");
  Type("a");
  EXPECT_STREQ(m_pDialog->GetFieldText(1), "a");
  // A click in the second field's box (its edge included) moves the focus there.
  int32_t x = 0, y = 0;
  // Click takes screen coordinates, so the pane point 180 left of the x and 17 below the y passed
  // to AddField for the second field is converted first.
  m_pDialog->PaneToScreen(290 - 180, 260 + 17, &x, &y);
  Click(x, y);
  EXPECT_EQ(focused(), "010");
  Type("b");
  EXPECT_STREQ(m_pDialog->GetFieldText(2), "b");
  // Removing the field with id 1 leaves two fields. A text lookup by id 1 then gives null, while
  // id 2 still holds "b".
  EXPECT_TRUE(m_pDialog->RemoveFieldWithIdOne());
  EXPECT_EQ(m_pDialog->GetFieldCount(), 2);
  EXPECT_EQ(m_pDialog->GetFieldText(1), nullptr);
  EXPECT_STREQ(m_pDialog->GetFieldText(2), "b");
}

class OptionsDialogTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Points the ini path into the fixture's temporary folder so that OK's saved volumes land
    // there. The effects, music and ambient volumes start at 40, 50 and 60, the values Cancel must
    // bring back.
    std::snprintf(g_sIniFile, sizeof(g_sIniFile), "%s", m_TempDir.Path("Vellacor.ini").c_str());
    SetAudioVolumes(40, 50, 60);
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    Frames(10);
    ASSERT_NO_FATAL_FAILURE(OpenFromTitle());
  }

  void TearDown() override {
    // Empties the global ini path so that later tests don't go on using this test's folder.
    g_sIniFile[0] = '\0';
    ScreensTest::TearDown();
  }

  // The player clicks the title's options button.
  void OpenFromTitle() {
    Click(934, 28);
    Pump();
    ASSERT_TRUE(RunUntilInteractive());
    m_pDialog = OpenDialogAs<CDialogOptionsState>();
    ASSERT_NE(m_pDialog, nullptr);
    // Drops the messages recorded while opening, so WasDelivered only sees what the dialog sends
    // afterwards.
    m_Delivered.clear();
  }

  // Drags a slider's knob from its value to another, one frame per step, checking the volume on the way.
  void Drag(int32_t nId, int32_t nTo) {
    auto* pSlider = dynamic_cast<CKivGuiSliderCtrl*>(m_pDialog->GetCtrlList().FindCtrl(nId));
    ASSERT_NE(pSlider, nullptr);
    const int32_t x0 = pSlider->m_nKnobX, y = pSlider->m_nKnobY;
    // The target lies the same fraction along the track as nTo is of 100. For example, nTo 90
    // lands 90% of the way from m_nStartX to m_nEndX, with integer division rounding down.
    const int32_t x1 = pSlider->m_nStartX + (pSlider->m_nEndX - pSlider->m_nStartX) * nTo / 100;
    m_Mgr.OnMouseMove(0, x0, y);
    // The button goes down on the knob and stays down. A halfway move and then the final move
    // follow, each pumped, so the slider sees a drag in progress; callers end it with Release.
    m_Mgr.OnLButtonDown(1, x0, y);
    Pump();
    m_Mgr.OnMouseMove(1, (x0 + x1) / 2, y);
    Pump();
    m_Mgr.OnMouseMove(1, x1, y);
    Pump();
  }

  void ClickButton(int32_t nId) {
    CKivGuiCtrl* pButton = m_pDialog->GetCtrlList().FindCtrl(nId);
    ASSERT_NE(pButton, nullptr);
    Click(pButton->m_nCentreX, pButton->m_nCentreY);
    Pump();
  }

  // Runs frames until the options dialog has gone (at most two seconds).
  bool RunUntilGone() {
    // Stops as soon as the options dialog is no longer the current state, after at most 100
    // frames.
    for (int i = 0; i < 100 && OpenDialogAs<CDialogOptionsState>() != nullptr; ++i)
      Frames(1);
    return OpenDialogAs<CDialogOptionsState>() == nullptr;
  }

  void Release() {
    // A button-up at 0,0 ends the drag that Drag leaves open, wherever the knob now is.
    m_Mgr.OnLButtonUp(0, 0, 0);
    Pump();
  }

  CDialogOptionsState* m_pDialog = nullptr;
};

TEST_F(OptionsDialogTest, EachKnobSitsOnItsTrackAtTheVolumeOnceTheDialogHasSlidIn) {
  // Ids 3, 4 and 5 are the effects, music and ambient sliders, set to 40, 50 and 60 in SetUp, and
  // their knobs sit 71 pane units apart vertically.
  const struct { int32_t nId, nVolume, y; } kSliders[] = {{3, 40, 187}, {4, 50, 258}, {5, 60, 329}};
  for (const auto& s : kSliders) {
    SCOPED_TRACE(s.nId);
    auto* pSlider = dynamic_cast<CKivGuiSliderCtrl*>(m_pDialog->GetCtrlList().FindCtrl(s.nId));
    ASSERT_NE(pSlider, nullptr);
    int32_t x = 0, y = 0;
    m_pDialog->ScreenToPane(pSlider->m_nKnobX, pSlider->m_nKnobY, &x, &y);
    // The pane x runs from 63 at volume 0 to 317 at volume 100. For 40 that gives 63 + 254 × 40 /
    // 100 = 164, and one unit is allowed for rounding.
    EXPECT_NEAR(x, 63 + (317 - 63) * s.nVolume / 100, 1);
    EXPECT_EQ(y, s.y);
  }
}

TEST_F(OptionsDialogTest, SlidersActWhileDraggedAndCancelPutsTheOpeningVolumesBack) {
  ASSERT_NO_FATAL_FAILURE(Drag(4, 90));
  // The music follows the knob before it is let go.
  EXPECT_NEAR(g_GameOptions.m_nMusicVolume, 90, 1);
  Release();
  ASSERT_NO_FATAL_FAILURE(Drag(3, 10));
  EXPECT_NEAR(g_GameOptions.m_nEffectsVolume, 10, 1);
  // During the drag, the effects option and the global effects volume move together.
  EXPECT_EQ(g_nEffectsVolume, g_GameOptions.m_nEffectsVolume);
  Release();
  ASSERT_NO_FATAL_FAILURE(Drag(5, 100));
  // Dragged to the end of the track, the ambient volume reads exactly 100, with no rounding slack.
  EXPECT_EQ(g_GameOptions.m_nAmbientVolume, 100);
  Release();
  // Button 53105 closes the dialog and puts all three options back to SetUp's values. The close is
  // reported as command 40062 carrying the button's id.
  ASSERT_NO_FATAL_FAILURE(ClickButton(53105));
  ASSERT_TRUE(RunUntilGone());
  EXPECT_EQ(g_GameOptions.m_nEffectsVolume, 40);
  EXPECT_EQ(g_GameOptions.m_nMusicVolume, 50);
  EXPECT_EQ(g_GameOptions.m_nAmbientVolume, 60);
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 40062, 53105));
}

TEST_F(OptionsDialogTest, OkKeepsTheVolumesAndAskesForTheScreenChangeOnlyWhenTheBoxWasToggled) {
  // Runs once without and once with a toggle of the box. The first pass uses the dialog from
  // SetUp; the second reopens it from the title, since OK closed it.
  for (bool bToggle : {false, true}) {
    SCOPED_TRACE(bToggle);
    if (m_pDialog == nullptr) {
      ASSERT_NO_FATAL_FAILURE(OpenFromTitle());
    }
    auto* pBox = dynamic_cast<CKivGuiRadioCtrl*>(m_pDialog->GetCtrlList().FindCtrl(1));
    ASSERT_NE(pBox, nullptr);
    const int32_t nWas = pBox->m_nSelected;
    if (bToggle) {
      // The label to the right of the box takes the click too.
      Click(pBox->m_nRight - 5, pBox->m_nCentreY);
      Pump();
      EXPECT_NE(pBox->m_nSelected, nWas);
    }
    // Music moves to 20 on both passes, so OK's saving is checked either way.
    ASSERT_NO_FATAL_FAILURE(Drag(4, 20));
    Release();
    ASSERT_NO_FATAL_FAILURE(ClickButton(53104));
    ASSERT_TRUE(RunUntilGone());
    m_pDialog = nullptr;
    EXPECT_NEAR(g_GameOptions.m_nMusicVolume, 20, 1);
    // Reads the saved music volume back from the temporary ini, with -1 if the key is missing.
    EXPECT_NEAR(plat::IniGetInt("Audio", "MusicVolume", -1, g_sIniFile), 20, 1);
    // OK reports 40008 only after a toggle and 40062 otherwise, both carrying OK's id 53104.
    EXPECT_EQ(WasDelivered(plat::WM_COMMAND, 40008, 53104), bToggle);
    EXPECT_EQ(WasDelivered(plat::WM_COMMAND, 40062, 53104), !bToggle);
  }
}

TEST_F(OptionsDialogTest, RestorePurchasesClosesWithTheRestoreCommandAndTheRestoreDialogOpens) {
  // Button 26404 closes the dialog with command 43344, and the current state becomes kind 86, the
  // dialog that EditDialogTest opens.
  ASSERT_NO_FATAL_FAILURE(ClickButton(26404));
  ASSERT_TRUE(RunUntilGone());
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 43344, 26404));
  EXPECT_EQ(GetCurrentStateType(), 86);
}

TEST_F(OptionsDialogTest, ARestoreOrStartUpCheckEndingWhileOpenTurnsTheDialogIntoItsResultPanel) {
  // Adds the header and five result texts, so the panel's texts can be checked by value.
  AddStrings(
      "[string]\nID=KIS_BILLING_RESTORE_HEADER\nval=Restore\n"
      "[string]\nID=KIS_BILLING_RESTORE_RESULT_SOME_ITEMS_RESTORED\nval=Some\n"
      "[string]\nID=KIS_BILLING_RESTORE_RESULT_ALL_ITEMS_RESTORED\nval=All\n"
      "[string]\nID=KIS_BILLING_RESTORE_RESULT_CANCELED\nval=Canceled\n"
      "[string]\nID=KIS_BILLING_RESTORE_RESULT_OFFLINE\nval=Offline\n"
      "[string]\nID=KIS_BILLING_RESTORE_RESULT_ERROR\nval=Error\n");
  // Each case sets the billing flags as a running or finished restore would, and pszBody is the
  // expected second text. Per the cases, a cancel wins over offline and shows even while running.
  // Kinds 3 and 2 give All and Some, and kind 7, past the texts, gives an empty body.
  const struct {
    const char* pszName;
    bool bFinished, bCompleted, bCancelled, bOffline;
    int32_t nKind;
    const char* pszBody;  // null: the dialog stays as it is
  } cases[] = {
      {"still running", false, false, false, false, 0, nullptr},
      {"all restored", true, true, false, false, 3, "All"},
      {"some restored", true, true, false, false, 2, "Some"},
      {"a kind beyond the texts", true, true, false, false, 7, ""},
      {"offline", true, false, false, true, 0, "Offline"},
      {"failed", true, false, false, false, 0, "Error"},
      {"cancelled after the end", true, false, true, true, 0, "Canceled"},
      {"cancelled while running", false, false, true, false, 0, "Canceled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    // The first case leaves the dialog open, and each case that closes it clears m_pDialog, so the
    // next case reopens it from the title.
    if (m_pDialog == nullptr) {
      ASSERT_NO_FATAL_FAILURE(OpenFromTitle());
    }
    // Every case starts from cleared result flags, with a restore started and check mode 1, and
    // then sets its own flags.
    g_BillingMgr.ClearResultFlags();
    g_BillingMgr.m_bRestoreStarted = true;
    g_BillingMgr.m_nUndeliveredCheckMode = 1;
    g_BillingMgr.m_bRestoreFinished = c.bFinished;
    g_BillingMgr.m_bRestoreCompleted = c.bCompleted;
    g_BillingMgr.m_bCancelled = c.bCancelled;
    g_BillingMgr.m_bOffline = c.bOffline;
    g_BillingMgr.m_nRestoreResultKind = c.nKind;
    // One frame lets the dialog read the billing state.
    Frames(1);
    if (c.pszBody == nullptr) {
      // A running restore leaves the flags alone and keeps the dialog's restore button.
      EXPECT_TRUE(g_BillingMgr.m_bRestoreStarted);
      EXPECT_NE(m_pDialog->GetCtrlList().FindCtrl(26404), nullptr);
      continue;
    }
    // The flags are taken, the sliders and buttons give way to the two texts and OK, which closes the dialog.
    EXPECT_FALSE(g_BillingMgr.m_bRestoreStarted);
    EXPECT_EQ(g_BillingMgr.m_nUndeliveredCheckMode, 0);
    ASSERT_EQ(g_DialogParams.nTextCount, 2);
    EXPECT_STREQ(g_DialogParams.texts[0].szText, "Restore");
    EXPECT_STREQ(g_DialogParams.texts[1].szText, c.pszBody);
    EXPECT_EQ(m_pDialog->GetCtrlList().FindCtrl(3), nullptr);
    EXPECT_EQ(m_pDialog->GetCtrlList().FindCtrl(26404), nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickButton(53113));
    ASSERT_TRUE(RunUntilGone());
    m_pDialog = nullptr;
  }
  // Clears the billing globals so that later tests start without this test's flags.
  g_BillingMgr.Reset();
}

}  // namespace
}  // namespace kivtest
