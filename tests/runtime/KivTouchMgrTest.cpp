// The touch manager over the headless window's touch records: set-up, events, strokes and their removal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Src/runtime/KivTouchMgr.h"
#include "tests/runtime/KivGuiCtrlTestWindow.h"

namespace {

// Writes down each event with the stroke's point count, and maps screen points by a fixed shift.
class CRecordingHelper : public CKivTouchHelper {
public:
  bool OnTouch(CKivTouchEvent* pEvent, CKivStroke* pStroke) override {
    m_Events.push_back(std::to_string(pEvent->m_nKind) + " " + std::to_string(pEvent->m_nX) + "," +
                       std::to_string(pEvent->m_nY) + " t" + std::to_string(pEvent->m_nTime) + " points " +
                       std::to_string(pStroke->GetPointCount()) + (pEvent->m_bPrimary ? " primary" : ""));
    m_nLastStrokeSerial = pStroke->GetSerial();
    if (m_pClearOnEvent != nullptr)
      m_pClearOnEvent->Clear();
    return true;
  }
  void MapPoint(plat::Point* pOut, int32_t x, int32_t y) override { *pOut = {x - 100, y - 50}; }

  std::vector<std::string> m_Events;
  int32_t m_nLastStrokeSerial = 0;
  CKivTouchMgrBase* m_pClearOnEvent = nullptr;
};

class KivTouchMgrTest : public kivtest::GuiWindowTest {
protected:
  void SetUp() override {
    GuiWindowTest::SetUp();
    m_pSystem->SetMetricOverride(plat::SM_DIGITIZER, plat::NID_READY | plat::NID_MULTI_INPUT);
    m_pSystem->SetMetricOverride(plat::SM_MAXIMUMTOUCHES, 10);
  }
  void TearDown() override {
    m_Mgr.Term();
    GuiWindowTest::TearDown();
  }
  // One finger record in screen pixels; the window turns it into a WM_TOUCH that is handed to the manager.
  bool Touch(plat::InputKind eKind, int64_t nFinger, int x, int y) {
    plat::InputEvent ev;
    ev.eKind = eKind;
    ev.nTouchId = nFinger;
    ev.nX = x * 100 + 99;  // hundredths; the fraction is dropped
    ev.nY = y * 100;
    m_pSystem->InjectInput(ev);
    plat::WindowMessage msg;
    bool bHandled = false;
    while (m_pSystem->PeekMessage(msg)) {
      if (msg.nMsg == plat::WM_TOUCH)
        bHandled = m_Mgr.OnTouchMessage(static_cast<uint32_t>(msg.wParam), msg.lParam);
    }
    return bHandled;
  }

  CKivTouchMgrWin m_Mgr;
  CRecordingHelper m_Helper;
};

TEST_F(KivTouchMgrTest, InitWindowNeedsAWindowAHandlerAndAReadyDigitizer) {
  EXPECT_FALSE(m_Mgr.InitWindow(0, &m_Helper));
  EXPECT_FALSE(m_Mgr.InitWindow(m_hWnd, nullptr));

  m_pSystem->SetMetricOverride(plat::SM_MAXIMUMTOUCHES, 1);
  EXPECT_FALSE(m_Mgr.InitWindow(m_hWnd, &m_Helper));
  m_pSystem->SetMetricOverride(plat::SM_MAXIMUMTOUCHES, 10);
  m_pSystem->SetMetricOverride(plat::SM_DIGITIZER, plat::NID_MULTI_INPUT);  // not ready
  EXPECT_FALSE(m_Mgr.InitWindow(m_hWnd, &m_Helper));
  EXPECT_FALSE(m_pSystem->IsTouchWindow(m_hWnd));

  m_pSystem->SetMetricOverride(plat::SM_DIGITIZER, plat::NID_READY);
  ASSERT_TRUE(m_Mgr.InitWindow(m_hWnd, &m_Helper));
  EXPECT_TRUE(m_pSystem->IsTouchWindow(m_hWnd));
  m_Mgr.Term();
  EXPECT_FALSE(m_pSystem->IsTouchWindow(m_hWnd));
  EXPECT_FALSE(m_Mgr.IsInitialised());
  EXPECT_FALSE(m_Mgr.OnTouchMessage(1, 1));
}

TEST_F(KivTouchMgrTest, DownTwoMovesToOnePointAndUpGiveThreeEventsAndAThreePointStroke) {
  ASSERT_TRUE(m_Mgr.InitWindow(m_hWnd, &m_Helper));
  ASSERT_TRUE(Touch(plat::InputKind::TouchDown, 7, 300, 200));
  ASSERT_EQ(m_Mgr.GetStrokeCount(), 1);
  CKivStroke* pStroke = m_Mgr.FirstStroke();
  ASSERT_NE(pStroke, nullptr);
  const int32_t nSerial = pStroke->GetSerial();
  m_Clock.Advance(16);
  EXPECT_TRUE(Touch(plat::InputKind::TouchMove, 7, 310, 220));
  m_Clock.Advance(16);
  EXPECT_TRUE(Touch(plat::InputKind::TouchMove, 7, 310, 220));  // same point: skipped
  EXPECT_EQ(pStroke->GetPointCount(), 2);
  m_Clock.Advance(16);
  EXPECT_TRUE(Touch(plat::InputKind::TouchUp, 7, 310, 220));

  EXPECT_EQ(m_Helper.m_Events,
            (std::vector<std::string>{"0 200,150 t1000 points 1 primary", "1 210,170 t1016 points 2 primary",
                                      "2 210,170 t1048 points 3 primary"}));
  EXPECT_EQ(m_Helper.m_nLastStrokeSerial, nSerial);
  EXPECT_EQ(m_Mgr.GetStrokeCount(), 0);
  EXPECT_FALSE(m_Mgr.HasStrokeSerial(nSerial));
  EXPECT_EQ(m_Mgr.GetLastTouchTime(), 1048u);
}

TEST_F(KivTouchMgrTest, RecordsWithoutALiveStrokeProduceNoEvent) {
  ASSERT_TRUE(m_Mgr.InitWindow(m_hWnd, &m_Helper));
  ASSERT_TRUE(Touch(plat::InputKind::TouchDown, 1, 10, 10));
  m_Mgr.RemoveAllStrokes();  // as if the stroke had been dropped
  EXPECT_TRUE(Touch(plat::InputKind::TouchMove, 1, 20, 20));
  EXPECT_TRUE(Touch(plat::InputKind::TouchUp, 1, 20, 20));
  EXPECT_EQ(m_Helper.m_Events.size(), 1u);  // the down only

  // A handle that is not (or no longer) open is not a touch message of ours.
  EXPECT_FALSE(m_Mgr.OnTouchMessage(1, 987654));
  EXPECT_FALSE(m_Mgr.OnTouchMessage(kKivMaxTouchInputs + 1, 1));
}

TEST_F(KivTouchMgrTest, ARepeatedDownForALiveIdLeavesOneStroke) {
  ASSERT_TRUE(m_Mgr.InitWindow(m_hWnd, &m_Helper));
  ASSERT_TRUE(Touch(plat::InputKind::TouchDown, 3, 10, 10));
  const int32_t nFirstSerial = m_Mgr.FirstStroke()->GetSerial();
  // The window lost the finger's up: the same finger comes down again under the same contact id.
  ASSERT_TRUE(Touch(plat::InputKind::TouchDown, 3, 500, 500));
  ASSERT_EQ(m_Mgr.GetStrokeCount(), 1);
  EXPECT_FALSE(m_Mgr.HasStrokeSerial(nFirstSerial));
  Touch(plat::InputKind::TouchMove, 3, 510, 500);
  Touch(plat::InputKind::TouchUp, 3, 510, 500);
  EXPECT_EQ(m_Mgr.GetStrokeCount(), 0);  // nothing stale left behind
  EXPECT_EQ(m_Helper.m_Events.back(), "2 410,450 t1000 points 3 primary");
}

TEST_F(KivTouchMgrTest, TwoFingersKeepTheirOwnStrokes) {
  ASSERT_TRUE(m_Mgr.InitWindow(m_hWnd, &m_Helper));
  Touch(plat::InputKind::TouchDown, 1, 110, 60);
  Touch(plat::InputKind::TouchDown, 2, 210, 60);
  Touch(plat::InputKind::TouchMove, 2, 220, 60);
  ASSERT_EQ(m_Mgr.GetStrokeCount(), 2);
  CKivStroke* pFirst = m_Mgr.FirstStroke();
  CKivStroke* pSecond = m_Mgr.NextStroke();
  ASSERT_NE(pSecond, nullptr);
  EXPECT_TRUE(pFirst->IsPrimary());
  EXPECT_FALSE(pSecond->IsPrimary());
  EXPECT_EQ(pFirst->GetPointCount(), 1);
  EXPECT_EQ(pSecond->GetPointCount(), 2);
  EXPECT_TRUE(pSecond->IsLastPoint(120, 10));
  EXPECT_EQ(m_Mgr.NextStroke(), nullptr);

  // Removing the stroke the walk stands before does not derail the walk.
  EXPECT_EQ(m_Mgr.FirstStroke(), pFirst);
  EXPECT_TRUE(m_Mgr.RemoveStroke(pSecond));
  EXPECT_EQ(m_Mgr.NextStroke(), nullptr);
  EXPECT_TRUE(m_Mgr.RemoveStrokeById(1));
  EXPECT_EQ(m_Mgr.GetStrokeCount(), 0);
}

TEST_F(KivTouchMgrTest, AHandlerThatClearsTheManagerMidMessageIsSafe) {
  ASSERT_TRUE(m_Mgr.InitWindow(m_hWnd, &m_Helper));
  Touch(plat::InputKind::TouchDown, 1, 110, 60);
  m_Helper.m_pClearOnEvent = &m_Mgr;
  Touch(plat::InputKind::TouchUp, 1, 110, 60);
  EXPECT_EQ(m_Mgr.GetStrokeCount(), 0);
  EXPECT_FALSE(m_Mgr.IsInitialised());
}

}  // namespace
