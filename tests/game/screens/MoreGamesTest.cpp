// The more-games panel: where its buttons stand on each device, its buttons' commands, and the screens that
// do not carry it.
#include <gtest/gtest.h>

#include "Src/core/KivDeviceKind.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "tests/game/screens/ScreensFixture.h"

namespace kivtest {
namespace {

// Checks the more-games panel opened over the title screen: where its two buttons stand for each
// device kind, that a click on either posts that button's id, that handling the id closes the
// panel, and that the progress state cannot open it at all. The panel is driven directly through
// g_MoreGamesGuiList and the free functions OpenMoreGamesPanel, MoreGamesOnCommand and
// CloseMoreGamesPanel. TearDown zeroes g_nDeviceKindOverride before the base teardown, so a device
// kind forced in one test does not carry into the next.
class MoreGamesTest : public ScreensTest {
protected:
  void TearDown() override {
    g_nDeviceKindOverride = 0;
    ScreensTest::TearDown();
  }
};

TEST_F(MoreGamesTest, TheButtonsStandFurtherApartOnAPhone) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  const struct {
    int32_t nDevice;
    int32_t nSpread;
  } kCases[] = {{kDeviceKindComputer, 400}, {kDeviceKindTablet, 400}, {kDeviceKindPhone, 500}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nDevice);
    // The override is set before the panel opens so that this opening lays out for the case's
    // device kind. The panel is closed at the end of each pass, so the next case opens it afresh.
    g_nDeviceKindOverride = c.nDevice;
    ASSERT_TRUE(OpenMoreGamesPanel());
    CKivGuiCtrl* pFacebook = g_MoreGamesGuiList.FindCtrl(kMoreGamesFacebookId);
    CKivGuiCtrl* pExit = g_MoreGamesGuiList.FindCtrl(kMoreGamesExitId);
    ASSERT_NE(pFacebook, nullptr);
    ASSERT_NE(pExit, nullptr);
    EXPECT_EQ(pFacebook->m_nCentreX, 512 - c.nSpread / 2);
    EXPECT_EQ(pExit->m_nCentreX, 512 + c.nSpread / 2);
    EXPECT_EQ(pFacebook->m_nCentreY, pExit->m_nCentreY);
    EXPECT_GT(pExit->m_nCentreY, 700);
    CloseMoreGamesPanel();
  }
}

TEST_F(MoreGamesTest, ItsButtonsCloseItAndTheFacebookButtonOpensThePage) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  EXPECT_FALSE(MoreGamesOnCommand(kMoreGamesExitId));  // closed: not its command
  for (const int32_t nId : {kMoreGamesExitId, kMoreGamesFacebookId}) {
    SCOPED_TRACE(nId);
    ASSERT_TRUE(OpenMoreGamesPanel());
    EXPECT_TRUE(IsMoreGamesPanelOpen());
    // While open, an id that is not one of the panel's buttons is not consumed.
    EXPECT_FALSE(MoreGamesOnCommand(40012));
    // The click reaches the panel's own list, which posts the button's command.
    CKivGuiCtrl* pButton = g_MoreGamesGuiList.FindCtrl(nId);
    ASSERT_NE(pButton, nullptr);
    const uint32_t nBefore = plat::GetTickMs();
    // Moving over the button before pressing and releasing at its centre makes a full click on the
    // panel's own list. The press is expected to be handled.
    g_MoreGamesGuiList.OnMouseMove(0, pButton->m_nCentreX, pButton->m_nCentreY);
    EXPECT_TRUE(g_MoreGamesGuiList.OnLButtonDown(1, pButton->m_nCentreX, pButton->m_nCentreY));
    g_MoreGamesGuiList.OnLButtonUp(0, pButton->m_nCentreX, pButton->m_nCentreY);
    // TakeCommands drains what was posted, so the later call sees only what handling the command
    // posted.
    const auto posted = TakeCommands();
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(posted[0].first, static_cast<uintptr_t>(nId));
    EXPECT_TRUE(MoreGamesOnCommand(nId));
    EXPECT_GE(plat::GetTickMs() - nBefore, 100u);  // the pause is a sleep on the clock
    // Once closed, the list holds no controls and UpdateMoreGamesPanel reports false.
    EXPECT_FALSE(IsMoreGamesPanelOpen());
    EXPECT_EQ(g_MoreGamesGuiList.GetCount(), 0);
    EXPECT_FALSE(UpdateMoreGamesPanel());
    const auto after = TakeCommands();
    // Only the Facebook button leaves a follow-up command, kCmdFacebookPage; the exit button
    // leaves none.
    if (nId == kMoreGamesFacebookId) {
      ASSERT_EQ(after.size(), 1u);
      EXPECT_EQ(after[0].first, static_cast<uintptr_t>(kCmdFacebookPage));
    } else {
      EXPECT_TRUE(after.empty());
    }
  }
}

TEST_F(MoreGamesTest, TheMapDoesNotCarryThePanel) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdProgress, 0, 0, 0));
  // The progress state has not loaded kMoreGamesBarsSet. There OpenMoreGamesPanel fails and
  // g_MoreGamesWap stays invalid.
  EXPECT_FALSE(g_Wap.m_pImageMgr->HasImageSet(kMoreGamesBarsSet));
  EXPECT_FALSE(OpenMoreGamesPanel());
  EXPECT_FALSE(IsMoreGamesPanelOpen());
  EXPECT_FALSE(g_MoreGamesWap.IsValid());
}

}  // namespace
}  // namespace kivtest
