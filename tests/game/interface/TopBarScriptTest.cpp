// The top bar and a display group played through the play screen on the content the build packs: clicks go
// through the window queue and every frame runs the goals, the top bar, the bar and the scene, as a level does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/DisplayGroup.h"
#include "game/base/GameFrame.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/interface/TopBar.h"
#include "game/play/GoalMgr.h"
#include "game/play/LogicRegistry.h"
#include "tests/game/interface/PlayScreenTest.h"
#include "tests/game/interface/support/PlayScreen.h"
#include "tests/game/interface/support/TestBarMenu.h"

namespace kivtest {
namespace {

// The park button's command id and the point where the test menu places it and where the click
// lands; kGoalAppeal is the goal kind handed to AddGoal in the first test.
constexpr int32_t kParkButton = 3005;
constexpr int32_t kParkButtonX = 300;
constexpr int32_t kParkButtonY = 730;
constexpr int32_t kGoalAppeal = 22;

// The running level's frame as far as the top bar is concerned: the goals, then the top bar, then the rest.
class CTopBarPlayScreen : public CTestPlayScreen {
public:
  // Goals are updated before the top bar, so the bar draws goal states from this frame's goal
  // update rather than the previous one; the base class then runs the rest of the frame.
  bool Update() override {
    g_GoalMgr.Update();
    UpdateTopBar();
    return CTestPlayScreen::Update();
  }
};

// A test menu whose button builds a park: the town's appeal rises by 6.
class CParkBarMenu : public CTestBarMenu {
public:
  // SetUp registers this as the maker for kMenuMoney, so requesting that menu builds this class.
  static CBarMenuBase* Make() { return new CParkBarMenu; }
  // Only kParkButton changes the appeal, adding 6; every id, that one included, is still passed on
  // to the base test menu.
  bool OnCommand(int32_t nId) override {
    if (nId == kParkButton)
      g_nAppeal += 6;
    return CTestBarMenu::OnCommand(nId);
  }
};

class TopBarScriptTest : public PlayScreenTest<CTopBarPlayScreen> {
protected:
  // The level is reset and the scene opened before the bar button set is added and the money maker
  // swapped; the screen starts last, so its first frame sees all of them.
  void SetUp() override {
    PlayScreenTest::SetUp();
    ResetLevel();
    ASSERT_NO_FATAL_FAILURE(OpenScene());
    ASSERT_TRUE(AddTestBarButtonSet());
    CTestBarMenu::ResetAll();
    // SetBarMenuMaker hands back the previous maker, which is kept here so TearDown can put it
    // back.
    m_pfnOldMaker = SetBarMenuMaker(kMenuMoney, &CParkBarMenu::Make);
    ASSERT_TRUE(m_Screen.Start(&m_Clock));
  }
  // Roughly undoes SetUp in reverse: bar and top bar sprites and state go before the screen stops
  // and the scene closes, and the level globals are reset again so the next test starts from the
  // same values.
  void TearDown() override {
    ResetBar();
    RemoveTopBarSprites();
    ClearTopBarState();
    g_LevelTimer.Clear();
    m_Screen.Stop();
    SetBarMenuMaker(kMenuMoney, m_pfnOldMaker);
    CTestBarMenu::ResetAll();
    CloseScene();
    ResetLevel();
    PlayScreenTest::TearDown();
  }
  // Sets the level globals to fixed values (track 1, town 2, level 7, zero appeal and time, mouse
  // at the origin, a 1024 by 768 view) so each test begins from the same state whatever ran
  // before.
  static void ResetLevel() {
    g_GoalMgr.Reset();
    g_LevelMgr.ResetForTests();
    g_Track = 1;
    g_nCurrentTown = 2;
    g_nCurrentLevel = 7;
    g_nAppeal = 0;
    g_GameTime = 0;
    g_MouseX = g_MouseY = 0;
    g_GameViewRect = KivRect{0, 0, 1023, 767};
  }

  BarMenuMaker m_pfnOldMaker = nullptr;
};

// With appeal at 0, thirty frames leave the goal unmet; a click on the park button raises appeal
// to 6, and one more frame must carry that into the goal, the appeal number with its plus sign,
// the smiley and the first check.
TEST_F(TopBarScriptTest, ABarButtonThatRaisesTheAppealAndMeetsAGoalShowsOnTheTopBarByTheNextFrame) {
  ASSERT_TRUE(g_GoalMgr.AddGoal(kGoalAppeal, 5, 0, 0));
  ASSERT_TRUE(InitBar(1));
  ASSERT_TRUE(InitTopBar());
  RedrawTopBar();
  CTestBarMenu::Setup().Buttons = {{kParkButton, kParkButtonX, kParkButtonY, "Park"}};
  ASSERT_TRUE(RequestBarMenu(kMenuMoney, false));
  // Thirty frames let the menu open and the top bar settle before the first readings.
  m_Screen.RunFrames(30);
  CSpriteNum* pAppeal = GetTopBarNumber(0);
  const CSprite* pSmiley = g_Wap.m_pDynamicMgr->FindSpriteById(kTopBarSmileyKind);
  const CSprite* pCheck = g_Wap.m_pDynamicMgr->FindSpriteBySerial(g_TopBar.m_auGoalChecks[0]);
  ASSERT_NE(pAppeal, nullptr);
  ASSERT_NE(pSmiley, nullptr);
  ASSERT_NE(pCheck, nullptr);
  EXPECT_EQ(pAppeal->m_nValue, 0);
  EXPECT_EQ(pSmiley->GetFrame(), 3);
  EXPECT_EQ(pCheck->GetFrame(), 5);
  EXPECT_FALSE(g_GoalMgr.m_apGoals[0]->IsMet());

  // The click goes through the window queue, so it takes effect only in the RunFrame that follows.
  m_Screen.Click(kParkButtonX, kParkButtonY);
  m_Screen.RunFrame();
  const auto& commands = m_Screen.m_Commands;
  // The button's command must appear in the screen's record with parameter 0.
  EXPECT_NE(std::find(commands.begin(), commands.end(), std::pair<int32_t, intptr_t>{kParkButton, 0}), commands.end());
  EXPECT_EQ(g_nAppeal, 6);
  EXPECT_TRUE(g_GoalMgr.m_apGoals[0]->IsMet());
  EXPECT_EQ(pAppeal->m_nValue, 6);
  EXPECT_EQ(pAppeal->m_uNumFlags & kSpriteNumPrefix, kSpriteNumPrefix);
  EXPECT_EQ(pAppeal->m_nPrefixFrame, kSpriteNumPlusFrame);
  EXPECT_EQ(pSmiley->GetFrame(), 2);
  EXPECT_EQ(pCheck->GetFrame(), 6);
}

// The button starts centred at (200, 300); placing its group at (600, 400) with the button's
// offset of (40, 10) moves the centre to (640, 410), and only a click at the new point may yield
// the command.
TEST_F(TopBarScriptTest, AGroupedButtonMovedByPlaceTakesClicksAtItsNewPlaceOnly) {
  constexpr int32_t kCommand = 40050;
  auto* pButton = new CKivGuiWapButtonCtrl;
  ASSERT_TRUE(pButton->CreateWithSetName(kCommand, 200, 300, 2600, kCommand, &g_Wap, kTestBarButtonSet, 0));
  ASSERT_TRUE(g_PlayGuiList.AddCtrl(pButton));
  CDisplayGroup group;
  ASSERT_NE(group.AddGuiButton(pButton, 40, 10, 5), nullptr);
  m_Screen.RunFrames(2);

  group.Place(600, 400, 2000, true, false, 255);
  m_Screen.RunFrame();
  EXPECT_EQ(pButton->m_nCentreX, 640);
  EXPECT_EQ(pButton->m_nCentreY, 410);

  // A click at the old centre must post nothing.
  m_Screen.Click(200, 300);
  m_Screen.RunFrames(2);
  EXPECT_TRUE(m_Screen.m_Commands.empty());
  m_Screen.Click(640, 410);
  m_Screen.RunFrames(2);
  EXPECT_EQ(m_Screen.m_Commands, (std::vector<std::pair<int32_t, intptr_t>>{{kCommand, 0}}));
}

}  // namespace
}  // namespace kivtest
