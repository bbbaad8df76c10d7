// The slider: value and knob mappings both ways, commands while dragging, and the cursor clip along the track.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivGuiCtrlSlider.h"
#include "tests/runtime/KivGuiCtrlTestWindow.h"

namespace {

constexpr int32_t kPress = 11;
constexpr int32_t kMove = 12;
constexpr int32_t kRelease = 13;

class KivGuiCtrlSliderTest : public kivtest::GuiWindowTest {
protected:
  // A 20 x 10 knob on a track from (sx, sy) to (ex, ey), range 0..10, in a rectangle around the track.
  bool InitTrack(CKivGuiSliderCtrl& slider, int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t nValue = 0) {
    const int32_t nLeft = (sx < ex ? sx : ex) - 10;
    const int32_t nRight = (sx < ex ? ex : sx) + 10;
    const int32_t nTop = (sy < ey ? sy : ey) - 5;
    const int32_t nBottom = (sy < ey ? ey : sy) + 5;
    const bool bOk = slider.InitSlider(1, nLeft, nTop, nRight, nBottom, kPress, kMove, kRelease, sx, sy, ex, ey, 0, 10,
                                       nValue, 20, 10, m_hWnd, 0, 0);
    slider.SetWindow(m_hWnd);
    return bOk;
  }
};

TEST_F(KivGuiCtrlSliderTest, ValueAndPointMapBothWaysOnForwardAndReversedTracks) {
  struct Case {
    int32_t sx, ex;
    int32_t nValue, nKnobX;       // value to knob
    int32_t nPointX, nFromPoint;  // point to value
  };
  const Case cases[] = {
      {100, 300, 5, 191, 250, 8},    // 100 + 5 x 201 / 11; 150 x 11 / 201
      {100, 300, 0, 100, 99, 0},     // before the start
      {100, 300, 10, 282, 301, 10},  // 100 + 10 x 201 / 11; past the end
      {100, 300, 42, 282, 300, 10},  // values are limited to the range
      {300, 100, 0, 300, 300, 0},    // reversed: the minimum at the start
      {300, 100, 10, 118, 100, 10},  // 300 - 10 x 201 / 11; a drag to the end gives the maximum
      {300, 100, 5, 209, 150, 8},
  };
  for (const Case& c : cases) {
    CKivGuiSliderCtrl slider;
    ASSERT_TRUE(InitTrack(slider, c.sx, 50, c.ex, 50, c.nValue));
    EXPECT_EQ(slider.m_nKnobX, c.nKnobX) << c.sx << ".." << c.ex << " value " << c.nValue;
    EXPECT_EQ(slider.m_nKnobY, 50);
    slider.SetSliderFromPoint(c.nPointX, 999);
    EXPECT_EQ(slider.GetSliderValue(), c.nFromPoint) << c.sx << ".." << c.ex << " point " << c.nPointX;
    EXPECT_EQ(slider.m_nKnobY, 50);  // only the track's axis moves
  }

  // A vertical track moves along y.
  CKivGuiSliderCtrl vertical;
  ASSERT_TRUE(InitTrack(vertical, 40, 100, 40, 300, 5));
  EXPECT_EQ(vertical.m_nKnobY, 191);
  vertical.SetSliderFromPoint(999, 250);
  EXPECT_EQ(vertical.GetSliderValue(), 8);
  EXPECT_EQ(vertical.m_nKnobX, 40);
}

TEST_F(KivGuiCtrlSliderTest, InitRefusesEmptyRangesTracksAndKnobs) {
  CKivGuiSliderCtrl slider;
  EXPECT_FALSE(slider.InitSlider(1, 0, 0, 99, 9, 1, 2, 3, 10, 5, 90, 5, 4, 4, 4, 8, 8, 0, 0, 0));  // min = max
  EXPECT_FALSE(slider.InitSlider(1, 0, 0, 99, 9, 1, 2, 3, 10, 5, 90, 5, 5, 4, 4, 8, 8, 0, 0, 0));  // min > max
  EXPECT_FALSE(slider.InitSlider(1, 0, 0, 99, 9, 1, 2, 3, 50, 5, 50, 5, 0, 9, 4, 8, 8, 0, 0, 0));  // one point
  EXPECT_FALSE(slider.InitSlider(1, 0, 0, 99, 9, 1, 2, 3, 10, 5, 90, 5, 0, 9, 4, 0, 8, 0, 0, 0));  // no knob
  EXPECT_TRUE(slider.InitSlider(1, 0, 0, 99, 9, 1, 2, 3, 10, 5, 90, 5, 0, 9, 4, 8, 8, 0, 0, 0));
}

TEST_F(KivGuiCtrlSliderTest, ClickBesideTheKnobPostsOnlyThePressAndMovesPostOnlyWhenTheKnobMoves) {
  CKivGuiCtrlList list;
  list.Init();
  list.m_hWnd = m_hWnd;
  auto* pSlider = new CKivGuiSliderCtrl();
  ASSERT_TRUE(InitTrack(*pSlider, 100, 50, 300, 50, 0));
  ASSERT_TRUE(list.AddCtrl(pSlider));

  ASSERT_TRUE(list.OnLButtonDown(0, 250, 52));
  EXPECT_EQ(TakeCommands(), (std::vector<uintptr_t>{kPress}));
  EXPECT_EQ(pSlider->m_nKnobX, 250);  // jumped under the pointer
  EXPECT_EQ(pSlider->GetSliderValue(), 8);
  EXPECT_EQ(pSlider->m_nGrabX, 0);
  EXPECT_EQ(pSlider->m_nGrabY, 2);

  list.OnMouseMove(0, 250, 53);  // only y changed: the knob stays
  EXPECT_TRUE(TakeCommands().empty());
  list.OnMouseMove(0, 260, 53);
  EXPECT_EQ(TakeCommands(), (std::vector<uintptr_t>{kMove}));
  EXPECT_EQ(pSlider->m_nKnobX, 260);

  ASSERT_TRUE(list.OnLButtonUp(0, 260, 53));
  EXPECT_EQ(TakeCommands(), (std::vector<uintptr_t>{kRelease}));
  EXPECT_EQ(pSlider->m_nDragging, 0);
  list.Reset();
}

TEST_F(KivGuiCtrlSliderTest, DragClipsTheCursorToAStripAlongTheTrackUntilTheCaptureIsLost) {
  plat::Rect rcScreen;
  m_pSystem->GetClipCursor(rcScreen);
  plat::Point ptOrigin;
  ASSERT_TRUE(m_pSystem->ClientToScreen(m_hWnd, ptOrigin));

  CKivGuiSliderCtrl slider;
  ASSERT_TRUE(InitTrack(slider, 100, 50, 300, 50, 5));  // knob at (191, 50), rectangle (90, 45)-(310, 55)
  // A press on the knob keeps the grab offset: the strip follows the pointer's row.
  slider.OnLButtonDown(0, 191 + 3 - slider.m_nLeft, 52 - slider.m_nTop);
  plat::Rect rc;
  ASSERT_TRUE(m_pSystem->GetClipCursor(rc));
  EXPECT_EQ(rc, (plat::Rect{ptOrigin.nX + 90, ptOrigin.nY + 51, ptOrigin.nX + 310, ptOrigin.nY + 53}));
  EXPECT_EQ(slider.GetSliderValue(), 5);  // a press on the knob does not move it

  slider.SetCapture(false);  // losing the capture: the clip goes, no release command
  EXPECT_EQ(slider.m_nDragging, 0);
  ASSERT_TRUE(m_pSystem->GetClipCursor(rc));
  EXPECT_EQ(rc, rcScreen);
  EXPECT_EQ(TakeCommands(), (std::vector<uintptr_t>{kPress}));
  EXPECT_FALSE(slider.OnLButtonUp(0, 0, 0));

  // A vertical track clips a column; the rectangle gives its ends.
  CKivGuiSliderCtrl vertical;
  ASSERT_TRUE(InitTrack(vertical, 40, 100, 40, 300, 0));
  vertical.OnLButtonDown(0, 40 - vertical.m_nLeft, 100 - vertical.m_nTop);
  ASSERT_TRUE(m_pSystem->GetClipCursor(rc));
  EXPECT_EQ(rc, (plat::Rect{ptOrigin.nX + 39, ptOrigin.nY + 95, ptOrigin.nX + 41, ptOrigin.nY + 305}));
  vertical.OnLButtonUp(0, 0, 0);
  ASSERT_TRUE(m_pSystem->GetClipCursor(rc));
  EXPECT_EQ(rc, rcScreen);
}

TEST_F(KivGuiCtrlSliderTest, MovingTheSliderCarriesTrackAndKnob) {
  CKivGuiSliderCtrl slider;
  ASSERT_TRUE(InitTrack(slider, 100, 50, 300, 50, 5));
  slider.Offset(10, 20);
  EXPECT_EQ(slider.m_nStartX, 110);
  EXPECT_EQ(slider.m_nKnobX, 201);
  EXPECT_EQ(slider.m_nKnobY, 70);
  EXPECT_EQ(slider.m_nLeft, 90);  // the rectangle stays
  EXPECT_EQ(slider.GetSliderValue(), 5);

  CKivGuiSliderCtrl moved;
  ASSERT_TRUE(InitTrack(moved, 100, 50, 300, 50, 5));
  moved.SetCentre(moved.m_nCentreX + 100, moved.m_nCentreY, true);
  EXPECT_EQ(moved.m_nLeft, 190);
  EXPECT_EQ(moved.m_nEndX, 400);
  EXPECT_EQ(moved.m_nKnobX, 291);
}

}  // namespace
