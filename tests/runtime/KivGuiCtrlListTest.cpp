// The control list: table limits, removal per update, hit order, delivery rules, the capture watchdog, saved state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlButton.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "tests/runtime/KivGuiCtrlTestWindow.h"

namespace {

// A button that writes down what reaches it and counts its deletions.
class CRecordingButton : public CKivGuiButtonCtrl {
public:
  // Both pointers are optional. Buttons built with nullptr, such as 'unnamed' and 'extra' on the
  // stack, record nothing and count no deletion.
  explicit CRecordingButton(std::vector<std::string>* pLog = nullptr, int* pnDeleted = nullptr)
      : m_pLog(pLog), m_pnDeleted(pnDeleted) {}
  // Counting here lets a case prove that the list deleted what it owned. For example, Reset after
  // filling the table raises m_nDeleted to kMaxGuiCtrls.
  ~CRecordingButton() override {
    if (m_pnDeleted != nullptr)
      ++*m_pnDeleted;
  }
  // x and y arrive relative to the control's corner. A press at 60,70 on the button at 50,50 is
  // logged as "2 down 10,20".
  bool OnLButtonDown(uint32_t k, int32_t x, int32_t y) override {
    Note("down", x, y);
    return CKivGuiButtonCtrl::OnLButtonDown(k, x, y);
  }
  bool OnLButtonUp(uint32_t k, int32_t x, int32_t y) override {
    Note("up", x, y);
    return CKivGuiButtonCtrl::OnLButtonUp(k, x, y);
  }
  // Hover(true) is logged as "hover" and Hover(false) as "click", so a click appears in the log as
  // a separate "click" line.
  bool Hover(bool bEntering) override {
    if (m_pLog != nullptr)
      m_pLog->push_back(std::to_string(m_nId) + (bEntering ? " hover" : " click"));
    return true;
  }
  // The base call comes first, so the capture flags have already changed when the line is written.
  void SetCapture(bool bCaptured) override {
    CKivGuiButtonCtrl::SetCapture(bCaptured);
    if (m_pLog != nullptr)
      m_pLog->push_back(std::to_string(m_nId) + (bCaptured ? " captured" : " released"));
  }

private:
  void Note(const char* pszWhat, int32_t x, int32_t y) {
    if (m_pLog != nullptr)
      m_pLog->push_back(std::to_string(m_nId) + " " + pszWhat + " " + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string>* m_pLog;
  int* m_pnDeleted;
};

class KivGuiCtrlListTest : public kivtest::GuiWindowTest {
protected:
  // The watchdog's state is reset through a static call, so a capture left by an earlier case
  // cannot carry over into this one. The list takes the fixture's window, and each added control
  // then gets that window too.
  void SetUp() override {
    GuiWindowTest::SetUp();
    CKivGuiCtrlList::ResetCaptureWatchdog();
    m_List.Init();
    m_List.m_hWnd = m_hWnd;
  }
  // Reset deletes every owned button while the fixture's window still exists.
  void TearDown() override {
    m_List.Reset();
    GuiWindowTest::TearDown();
  }
  CRecordingButton* AddButton(int32_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                              uint32_t uFlags = 0) {
    auto* pButton = new CRecordingButton(&m_Log, &m_nDeleted);
    // The command id is 1000 + nId, so a click on button 1 posts 1001.
    pButton->InitButton(nId, nLeft, nTop, nRight, nBottom, 1000 + nId, 0, uFlags);
    EXPECT_TRUE(m_List.AddCtrl(pButton));
    return pButton;
  }

  CKivGuiCtrlList m_List;
  std::vector<std::string> m_Log;
  int m_nDeleted = 0;
};

TEST_F(KivGuiCtrlListTest, AddRefusesNullUnnamedAndThe1281st) {
  EXPECT_FALSE(m_List.AddCtrl(nullptr));
  CRecordingButton unnamed;
  EXPECT_FALSE(m_List.AddCtrl(&unnamed));

  // Ids start at 1 because a control with id 0, like 'unnamed', is refused. This loop fills the
  // table to exactly kMaxGuiCtrls.
  for (int32_t i = 0; i < kMaxGuiCtrls; ++i)
    AddButton(i + 1, 0, 0, 9, 9);
  EXPECT_EQ(m_List.GetCount(), kMaxGuiCtrls);
  CRecordingButton extra;
  extra.InitButton(5000, 0, 0, 9, 9, 1, 0, 0);
  EXPECT_FALSE(m_List.AddCtrl(&extra));
  EXPECT_EQ(m_List.GetCount(), kMaxGuiCtrls);
  EXPECT_FALSE(extra.HasFlags(kKivGuiOwnedByList));  // the caller keeps it

  // Added controls are owned, get the list's window and the list itself.
  CKivGuiCtrl* pFirst = m_List.FindCtrl(1);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_TRUE(pFirst->HasFlags(kKivGuiOwnedByList));
  EXPECT_EQ(pFirst->m_hWnd, m_hWnd);
  EXPECT_EQ(pFirst->m_pList, &m_List);

  m_List.Reset();
  EXPECT_EQ(m_nDeleted, kMaxGuiCtrls);
  EXPECT_EQ(m_List.GetCount(), 0);
}

TEST_F(KivGuiCtrlListTest, RemovesAtMost31FlaggedControlsPerUpdateInOrder) {
  // 40 of the 45 buttons are flagged for removal. The first Update removes ids 1 to 31, leaving 9
  // flagged and 5 plain (14). The second Update removes the other 9, so 40 are deleted and 5
  // remain, starting at id 41.
  for (int32_t i = 0; i < 45; ++i)
    AddButton(i + 1, 0, 0, 9, 9, i < 40 ? kKivGuiRemove : 0);
  EXPECT_EQ(m_List.Update(), 45);
  EXPECT_EQ(m_nDeleted, 31);
  EXPECT_EQ(m_List.GetCount(), 14);
  EXPECT_EQ(m_List.GetAt(0)->m_nId, 32);  // the first 31 went, the gap closed
  m_List.Update();
  EXPECT_EQ(m_nDeleted, 40);
  EXPECT_EQ(m_List.GetCount(), 5);
  EXPECT_EQ(m_List.GetAt(0)->m_nId, 41);
}

TEST_F(KivGuiCtrlListTest, RemoveCtrlForgetsTheControlAndRestoreFindsItGone) {
  // The pointer first rests over A, making it hovered. The press then lands on B and captures it,
  // so the saved hovered and captured ids differ (1 and 2).
  CRecordingButton* pA = AddButton(1, 0, 0, 99, 99, kKivGuiTracksHover);
  AddButton(2, 200, 0, 299, 99, kKivGuiTracksHover);
  m_List.OnMouseMove(0, 10, 10);
  m_List.OnLButtonDown(0, 210, 10);
  ASSERT_EQ(m_List.GetHovered(), pA);
  m_List.SaveState();
  EXPECT_EQ(m_List.m_nSavedHoveredId, 1);
  EXPECT_EQ(m_List.m_nSavedCapturedId, 2);

  EXPECT_TRUE(m_List.RemoveCtrl(pA));
  EXPECT_EQ(m_nDeleted, 1);
  EXPECT_EQ(m_List.GetHovered(), nullptr);
  EXPECT_FALSE(m_List.RemoveCtrl(pA));  // no longer listed (and not touched)

  // Restore looks the saved ids up again. Id 1 no longer exists, so nothing is hovered. Id 2 is
  // captured once more, and its saved id is cleared to 0.
  m_List.RestoreState();
  EXPECT_EQ(m_List.GetHovered(), nullptr);
  EXPECT_EQ(m_List.GetCaptured(), m_List.FindCtrl(2));
  EXPECT_EQ(m_List.m_nSavedCapturedId, 0);
}

TEST_F(KivGuiCtrlListTest, OverlappingControlsTheFirstAddedWinsUnlessDisabled) {
  AddButton(1, 0, 0, 99, 99);
  CRecordingButton* pB = AddButton(2, 50, 50, 149, 149);
  // The point 60,70 lies inside both buttons. The one added first (id 1) takes it and posts
  // command 1001.
  EXPECT_TRUE(m_List.OnLButtonDown(0, 60, 70));
  EXPECT_TRUE(m_List.OnLButtonUp(0, 60, 70));
  EXPECT_EQ(TakeCommands(), (std::vector<uintptr_t>{1001}));

  // Once the first button is disabled, the hit test passes it by and the press reaches button 2.
  m_List.GetAt(0)->AddFlags(kKivGuiDisabled);
  m_List.OnLButtonDown(0, 60, 70);
  EXPECT_EQ(m_List.GetCaptured(), pB);
  EXPECT_EQ(m_Log.back(), "2 down 10,20");  // relative to the control's corner
}

TEST_F(KivGuiCtrlListTest, OffsetsAreSubtractedFromEveryPoint) {
  AddButton(1, 100, 100, 199, 199);
  // The offsets are subtracted before hit testing. 1105,55 becomes 105,105, inside 100..199, and
  // is logged as 5,5 from the corner. 105,55 becomes -895,105 and misses.
  m_List.m_nOffsetX = 1000;
  m_List.m_nOffsetY = -50;
  EXPECT_FALSE(m_List.OnLButtonDown(0, 105, 55));
  EXPECT_TRUE(m_List.OnLButtonDown(0, 1105, 55));
  EXPECT_EQ(m_Log.back(), "1 down 5,5");
}

TEST_F(KivGuiCtrlListTest, ReleaseOffTheButtonPostsNothingUnlessWithinTheDragMargin) {
  struct Case {
    uint32_t uFlags;
    int32_t nReleaseX;
    bool bClicks;
  };
  // Without a margin, any release outside 100..199 posts nothing. With kKivGuiDragMargin, x up to
  // 199 + 16 = 215 still clicks, while 216 does not.
  const Case cases[] = {
      {0, 150, true},                   // on the button
      {0, 200, false},                  // moved off
      {kKivGuiDragMargin, 210, true},   // within 16 of the right edge (199)
      {kKivGuiDragMargin, 215, true},   // exactly 16 outside
      {kKivGuiDragMargin, 216, false},  // beyond the margin
  };
  for (const Case& c : cases) {
    // Each case starts from an empty list with a single new button with id 1.
    m_List.RemoveAll();
    CRecordingButton* pButton = AddButton(1, 100, 100, 199, 199, c.uFlags);
    ASSERT_TRUE(m_List.OnLButtonDown(0, 150, 150));
    EXPECT_EQ(m_List.GetCaptured(), pButton);
    EXPECT_EQ(m_List.OnLButtonUp(0, c.nReleaseX, 150), c.bClicks) << c.nReleaseX;
    EXPECT_EQ(TakeCommands().size(), c.bClicks ? 1u : 0u) << c.nReleaseX;
    // A release that posts nothing also ends the capture and clears both the captured flag and the
    // pressed state.
    if (!c.bClicks) {
      EXPECT_EQ(m_List.GetCaptured(), nullptr);
      EXPECT_FALSE(pButton->HasFlags(kKivGuiCaptured));
      EXPECT_FALSE(pButton->m_bPressed);
    }
  }
}

TEST_F(KivGuiCtrlListTest, InertAndSwallowingControlsTakeClicksWithoutDelivery) {
  // Both kinds answer true to the press but take no capture and log nothing. A move over the inert
  // control also answers true without reaching it.
  AddButton(1, 0, 0, 99, 99, kKivGuiInert);
  AddButton(2, 200, 0, 299, 99, kKivGuiSwallow);
  EXPECT_TRUE(m_List.OnLButtonDown(0, 10, 10));
  EXPECT_EQ(m_List.GetCaptured(), nullptr);
  EXPECT_TRUE(m_List.OnLButtonDown(0, 210, 10));
  EXPECT_EQ(m_List.GetCaptured(), nullptr);
  EXPECT_FALSE(m_List.OnLButtonDown(0, 500, 10));  // nothing there
  EXPECT_TRUE(m_List.OnMouseMove(0, 10, 10));
  EXPECT_TRUE(m_Log.empty());
}

TEST_F(KivGuiCtrlListTest, HoverEntersOnceAndLeavesWhenThePointerMovesOff) {
  // Only controls with kKivGuiTracksHover take part in hovering.
  CRecordingButton* pButton = AddButton(1, 0, 0, 99, 99, kKivGuiTracksHover);
  EXPECT_TRUE(m_List.OnMouseMove(0, 10, 10));
  EXPECT_TRUE(m_List.OnMouseMove(0, 20, 10));
  EXPECT_EQ(m_Log, (std::vector<std::string>{"1 hover"}));
  EXPECT_TRUE(pButton->HasFlags(kKivGuiHovered));
  EXPECT_FALSE(m_List.OnMouseMove(0, 500, 10));
  EXPECT_FALSE(pButton->HasFlags(kKivGuiHovered));
  EXPECT_EQ(m_List.GetHovered(), nullptr);

  // A click ends the hover unless the control keeps it.
  m_List.OnMouseMove(0, 10, 10);
  m_List.OnLButtonDown(0, 10, 10);
  m_List.OnLButtonUp(0, 10, 10);
  EXPECT_FALSE(pButton->HasFlags(kKivGuiHovered));
  // With kKivGuiHoverSound the control is still hovered after the click.
  pButton->AddFlags(kKivGuiHoverSound);
  m_List.OnMouseMove(0, 10, 10);
  m_List.OnLButtonDown(0, 10, 10);
  m_List.OnLButtonUp(0, 10, 10);
  EXPECT_TRUE(pButton->HasFlags(kKivGuiHovered));
}

TEST_F(KivGuiCtrlListTest, WatchdogReleasesTheCaptureOnTheFourthFrameWithoutThePrimaryButton) {
  // The case runs once with normal buttons and once with swapped ones. When swapped, the primary
  // key becomes VK_RBUTTON, and physical button 3 is the one that must be held.
  for (const bool bSwapped : {false, true}) {
    m_pSystem->SetSwapButtons(bSwapped);
    // Init runs again in each round, and the window is assigned afterwards, as in SetUp.
    m_List.Init();
    m_List.m_hWnd = m_hWnd;
    const int nPrimary = bSwapped ? 3 : 1;  // physical button that acts as the primary one
    const int nOther = bSwapped ? 1 : 3;
    EXPECT_EQ(CKivGuiCtrlList::GetPrimaryButtonKey(), bSwapped ? plat::VK_RBUTTON : plat::VK_LBUTTON);
    CRecordingButton* pButton = AddButton(1, 0, 0, 99, 99);

    PressButton(nPrimary, true);
    m_List.OnLButtonDown(0, 10, 10);
    // As long as the primary button is held, ten updates in a row leave the capture in place.
    for (int i = 0; i < 10; ++i)
      m_List.Update();
    EXPECT_EQ(m_List.GetCaptured(), pButton) << "swapped " << bSwapped;

    PressButton(nPrimary, false);
    PressButton(nOther, true);  // the other button does not keep the capture
    // Holding only the other button, three updates keep the capture. The fourth releases it and
    // clears m_bPressed.
    for (int i = 0; i < 3; ++i)
      m_List.Update();
    EXPECT_EQ(m_List.GetCaptured(), pButton) << "swapped " << bSwapped;
    m_List.Update();
    EXPECT_EQ(m_List.GetCaptured(), nullptr) << "swapped " << bSwapped;
    EXPECT_FALSE(pButton->m_bPressed);
    // Releasing the other button here means the next round starts with no button held.
    PressButton(nOther, false);
  }
}

// A control that removes itself and its neighbour from its own update.
class CSelfRemovingCtrl : public CKivGuiCtrl {
public:
  // Control 2 removes control 1, which comes before it and has already been updated, and then
  // removes itself. The walk must still reach controls 3 and 4.
  bool Update() override {
    ++m_nUpdates;
    if (m_pList != nullptr && m_nId == 2) {
      m_pList->RemoveCtrl(m_pList->FindCtrl(1));
      m_pList->RemoveCtrl(this);  // deletes this object: nothing may be touched after
      return true;
    }
    return true;
  }
  // The counter is shared by every instance and is set back to zero at the start of the case.
  static inline int m_nUpdates = 0;
};

TEST_F(KivGuiCtrlListTest, UpdateSurvivesControlsRemovedDuringTheWalk) {
  CSelfRemovingCtrl::m_nUpdates = 0;
  for (int32_t nId = 1; nId <= 4; ++nId) {
    auto* pCtrl = new CSelfRemovingCtrl();
    pCtrl->Init(nId, 0, 0, 9, 9, 0, 0);
    ASSERT_TRUE(m_List.AddCtrl(pCtrl));
  }
  m_List.Update();
  // Two of the four are removed during the walk, so two are left.
  EXPECT_EQ(CSelfRemovingCtrl::m_nUpdates, 4);  // every control updated once, none skipped
  EXPECT_EQ(m_List.GetCount(), 2);
}

}  // namespace
