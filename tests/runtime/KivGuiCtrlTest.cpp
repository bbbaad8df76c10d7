// The base control, push buttons and radio buttons: centres, blinking on the fake clock, selection rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlButton.h"
#include "tests/runtime/KivGuiCtrlTestWindow.h"

namespace {

// The base fixture supplies the headless window, the fake clock and TakeCommands, which every
// control here posts its commands to.
class KivGuiCtrlTest : public kivtest::GuiWindowTest {};

TEST_F(KivGuiCtrlTest, InitCentresRoundingUpOnlyWhenAsked) {
  CKivGuiCtrl ctrl;
  ASSERT_TRUE(ctrl.Init(1, 10, 20, 19, 29, 0, 0));
  // The rectangle is inclusive, 10..19 and 20..29, so the centre truncates: (10 + 19) / 2 = 14 and
  // (20 + 29) / 2 = 24.
  EXPECT_EQ(ctrl.m_nCentreX, 14);
  EXPECT_EQ(ctrl.m_nCentreY, 24);
  // The same rectangle with the round-up flag moves both centres up by one, to 15 and 25.
  ASSERT_TRUE(ctrl.Init(1, 10, 20, 19, 29, 0, kKivGuiCentreRoundUp));
  EXPECT_EQ(ctrl.m_nCentreX, 15);
  EXPECT_EQ(ctrl.m_nCentreY, 25);

  // Recentring keeps the 10 x 10 size and the round-up rule: a centre of 115 gives 110..119, and
  // 125 gives 120..129.
  ctrl.SetCentre(115, 125, true);
  EXPECT_EQ(ctrl.m_nLeft, 110);
  EXPECT_EQ(ctrl.m_nBottom, 129);
  // Hits include the edge pixels; one pixel left of the rectangle misses.
  EXPECT_TRUE(ctrl.HitTest(110, 129));
  EXPECT_FALSE(ctrl.HitTest(109, 129));
  // The margin widens each side by 16: 110 - 16 = 94 and 129 + 16 = 145 still hit, 93 misses.
  EXPECT_TRUE(ctrl.HitTestMargin(94, 145, 16, 16));
  EXPECT_FALSE(ctrl.HitTestMargin(93, 145, 16, 16));

  // Term leaves the control with the id -1 and no flags, so it is not taken for a live one.
  ctrl.Term();
  EXPECT_EQ(ctrl.m_nId, -1);
  EXPECT_EQ(ctrl.m_uFlags, 0u);
}

TEST_F(KivGuiCtrlTest, BlinkTogglesEachPeriodAndEndsOff) {
  CKivGuiCtrl ctrl;
  ASSERT_TRUE(ctrl.Init(1, 0, 0, 9, 9, 0, 0));
  // 250 ms of blinking is stepped in five 50 ms updates, so the fifth update uses up the whole
  // time.
  ctrl.StartBlink(250, 100);
  // The phase turns on at the first step, then every period; the last step ends the blink with it off.
  std::vector<bool> phases;
  for (int i = 0; i < 5; ++i) {
    m_Clock.Advance(50);
    ctrl.Update();
    phases.push_back(ctrl.HasFlags(kKivGuiBlinkPhase));
  }
  EXPECT_EQ(phases, (std::vector<bool>{true, true, false, false, false}));
  EXPECT_FALSE(ctrl.IsBlinking());
}

TEST_F(KivGuiCtrlTest, BlinkCountsAStallAsOneShortStep) {
  CKivGuiCtrl ctrl;
  ASSERT_TRUE(ctrl.Init(1, 0, 0, 9, 9, 0, 0));
  // A single 5000 ms jump is far longer than the blink, yet the blink survives because only
  // kKivGuiMaxStepMs of it is charged.
  ctrl.StartBlink(1000, 300);
  m_Clock.Advance(5000);
  ctrl.Update();
  EXPECT_TRUE(ctrl.IsBlinking());
  EXPECT_EQ(ctrl.m_nBlinkRemaining, 1000u - kKivGuiMaxStepMs);
}

TEST_F(KivGuiCtrlTest, ButtonPostsItsCommandOnReleaseAndLosingCaptureUnpresses) {
  CKivGuiButtonCtrl button;
  ASSERT_TRUE(button.InitButton(7, 0, 0, 9, 9, 4321, 0, 0));
  button.SetWindow(m_hWnd);
  // The press lands inside the 0..9 rectangle, so the button shows pressed.
  button.OnLButtonDown(0, 1, 1);
  EXPECT_TRUE(button.m_bPressed);
  // Losing the capture mid-press unpresses without posting the command; only a release posts it.
  button.SetCapture(false);
  EXPECT_FALSE(button.m_bPressed);
  EXPECT_TRUE(TakeCommands().empty());

  button.OnLButtonDown(0, 1, 1);
  EXPECT_TRUE(button.OnLButtonUp(0, 1, 1));
  EXPECT_FALSE(button.m_bPressed);
  EXPECT_EQ(TakeCommands(), (std::vector<uintptr_t>{4321}));

  // Reset clears the command the button would post.
  button.Reset();
  EXPECT_EQ(button.m_nMessage, plat::WM_NULL);
}

TEST_F(KivGuiCtrlTest, RadioClickSelectsAndUnselectsUnlessLocked) {
  struct Case {
    uint32_t uFlags;
    int32_t nSelectedBefore;
    int32_t nSelectedAfter;
    std::vector<uintptr_t> commands;
  };
  // Command 100 is posted on unselecting and 200 on selecting; kKivGuiRadio keeps a selected radio
  // from being unselected by a click.
  const Case cases[] = {
      {0, 0, 1, {200}},             // select
      {kKivGuiRadio, 0, 1, {200}},  // select, locked or not
      {0, 1, 0, {100}},             // a plain radio unselects
      {kKivGuiRadio, 1, 1, {}},     // a locked one stays selected and posts nothing
  };
  for (const Case& c : cases) {
    CKivGuiRadioCtrl radio;
    ASSERT_TRUE(radio.InitRadio(3, 0, 0, 9, 9, 100, 200, 0, c.uFlags));
    radio.SetWindow(m_hWnd);
    // The selection is set directly so each case starts from a known state.
    radio.m_nSelected = c.nSelectedBefore;
    radio.OnLButtonDown(0, 1, 1);
    EXPECT_EQ(radio.m_nSelected, 1);  // shown selected while held
    radio.OnLButtonUp(0, 1, 1);
    EXPECT_EQ(radio.m_nSelected, c.nSelectedAfter) << "flags " << c.uFlags << " before " << c.nSelectedBefore;
    EXPECT_EQ(TakeCommands(), c.commands) << "flags " << c.uFlags << " before " << c.nSelectedBefore;
  }
}

TEST_F(KivGuiCtrlTest, RadioWithoutCommandsOrLosingCapturePostsNothing) {
  CKivGuiRadioCtrl radio;
  // Both commands are zero: the click still selects, but no message is posted.
  ASSERT_TRUE(radio.InitRadio(3, 0, 0, 9, 9, 0, 0, 0, 0));
  radio.SetWindow(m_hWnd);
  radio.OnLButtonDown(0, 1, 1);
  radio.OnLButtonUp(0, 1, 1);
  EXPECT_EQ(radio.m_nSelected, 1);

  // A fresh unselected radio is pressed and then loses the capture before any release.
  radio.m_nSelected = 0;
  radio.OnLButtonDown(0, 1, 1);
  radio.SetCapture(false);  // dragged off: the selection goes back
  EXPECT_EQ(radio.m_nSelected, 0);
  EXPECT_FALSE(radio.m_bPressing);
  EXPECT_TRUE(TakeCommands().empty());
}

}  // namespace
