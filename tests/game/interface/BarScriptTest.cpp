// The bottom bar played through the play screen as a player plays it, on the content the build packs: clicks
// and moves go through the window queue, the bar's commands come back through it, and every frame runs the
// bar and the scene; plus the bar's two golden pictures (at rest, and open on a menu with a button hovered).
// KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/InterfaceIds.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenus.h"
#include "game/play/LogicRegistry.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "tests/game/interface/PlayScreenTest.h"
#include "tests/game/interface/support/TestBarMenu.h"

namespace kivtest {
namespace {

constexpr int32_t kBuyButton = 3005;
constexpr int32_t kSwitchButton = 3006;
// The headers' centres on the screen with the bar at rest: the tab picture's point plus (0, 611).
constexpr int32_t kBarTop = 695 - 84;
constexpr int32_t kMaterialsHeaderX = 722;
constexpr int32_t kHeaderY = kBarTop + 23;

// A test menu whose second button asks for another menu through the window queue, as menus that hand over do.
class CHandOverBarMenu : public CTestBarMenu {
public:
  static CBarMenuBase* Make() { return new CHandOverBarMenu; }
  bool OnCommand(int32_t nId) override {
    if (nId != kSwitchButton)
      return CTestBarMenu::OnCommand(nId);
    Log().push_back("command " + std::to_string(nId));
    return RequestBarMenu(kMenuWorkersHire, true);
  }
  // The meter goes where every menu's meter rectangle is (the base sets it only after the meter is made).
  bool CreateMeter() override {
    SetMeterRect(625, 640);
    return CTestBarMenu::CreateMeter();
  }
};

template <int32_t nTab>
CBarMenuBase* MakeTestMenuOnTab() {
  auto* pMenu = new CHandOverBarMenu;
  pMenu->m_nMadeTab = nTab;
  return pMenu;
}

class BarScriptTest : public PlayScreenTest<> {
protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    ResetWorld();
    ASSERT_NO_FATAL_FAILURE(OpenScene());
    ASSERT_TRUE(AddTestBarButtonSet());
    CTestBarMenu::ResetAll();
    for (const auto& [nType, pfnMake] :
         std::vector<std::pair<int32_t, BarMenuMaker>>{{kMenuMoney, &MakeTestMenuOnTab<1>},
                                                       {kMenuMaterials, &MakeTestMenuOnTab<3>},
                                                       {kMenuWorkersHire, &MakeTestMenuOnTab<2>}})
      m_OldMakers.emplace_back(nType, SetBarMenuMaker(nType, pfnMake));
    ASSERT_TRUE(m_Screen.Start(&m_Clock));
    ASSERT_TRUE(InitBar(1));
  }
  void TearDown() override {
    ResetBar();
    m_Screen.Stop();
    for (const auto& [nType, pfnMake] : m_OldMakers)
      SetBarMenuMaker(nType, pfnMake);
    CTestBarMenu::ResetAll();
    CloseScene();
    ResetWorld();
    PlayScreenTest::TearDown();
  }
  static void ResetWorld() { ResetPlayWorld(2, 2); }
  // The headers' money, workers (two of them busy on a plot's job) and materials.
  static void SetResources(int32_t nMoney, int32_t nWorkers, int32_t nMaterials) {
    g_Player.m_nMoney = nMoney;
    g_Player.m_nWorkers = nWorkers;
    g_Player.m_nMaterials = nMaterials;
    HouseData& model = g_HouseData[7];
    model.nModelID = 7;
    model.nKind = kHouseKindHouse;
    model.nValues[0] = 1000;
    g_MapMgr.m_nPlots = 1;
    PlotRecord& plot = g_Plots[0];
    plot.nPlot = 0;
    plot.xMap = -500;  // off the screen: only its job's workers matter
    plot.yMap = -500;
    plot.House.nPlot = 0;
    plot.House.nModel = 7;
    plot.House.nOwner = 1;
    plot.Job.nType = kJobRepair;
    plot.Job.nPlot = 0;
    plot.Job.nWorkers = 2;
    plot.Job.nDuration = 60000;
  }
  static std::vector<uint32_t> HeaderPixels(int32_t nTab) {
    const BarTab* pTab = GetBarTab(nTab);
    CImage* pWork = GetBarTabImageSet(pTab)->GetImage(1);
    std::vector<uint32_t> pixels;
    for (int32_t y = pTab->y - 18; y <= pTab->y + 18; ++y)
      for (int32_t x = pTab->x - 137; x <= pTab->x + 138; ++x)
        pixels.push_back(pWork->GetTexture()->GetPixel(x, y));
    return pixels;
  }
  std::vector<std::pair<int32_t, BarMenuMaker>> m_OldMakers;
};

TEST_F(BarScriptTest, ClickingTheMaterialsHeaderPostsItsTabCommandAndBringsTheTabToTheFront) {
  m_Screen.RunFrames(2);
  EXPECT_EQ(GetCurrentBarTabKind(), kBarTabObject);  // no menu: the object tab is in front

  m_Screen.PressLeft(kMaterialsHeaderX, kHeaderY);
  m_Screen.RunFrame();  // the header sees the press and posts its command
  EXPECT_EQ(GetCurrentBarTabKind(), kBarTabObject);
  m_Screen.ReleaseLeft(kMaterialsHeaderX, kHeaderY);
  m_Screen.RunFrame();  // the command is dispatched before this frame
  EXPECT_EQ(m_Screen.m_Commands, (std::vector<std::pair<int32_t, intptr_t>>{{3002, 0}}));
  EXPECT_EQ(GetOpenBarMenuType(), kMenuMaterials);
  EXPECT_EQ(GetCurrentBarTabKind(), kBarTabMaterials);
  EXPECT_EQ(g_Bar.m_Holder.nLastCommand, 3002);
  // Nothing under the header took the press, so the map was offered it as well.
  EXPECT_EQ(m_Screen.m_MapClicks.size(), 1u);

  // Outside a running level the bar's commands are not the bar's.
  m_Screen.m_nSubState = 15;
  m_Screen.PostCommand(3000);
  m_Screen.RunFrame();
  EXPECT_EQ(GetOpenBarMenuType(), kMenuMaterials);
}

TEST_F(BarScriptTest, ClickingAMenuButtonPostsItsIdAndWhatItSpendsShowsInTheHeader) {
  CTestBarMenu::Setup().Buttons = {{kBuyButton, 300, 730, "Buy"}, {kSwitchButton, 420, 730, "Hand over"}};
  CTestBarMenu::Setup().nCost = 2000;
  SetResources(12345, 5, 250);
  m_Screen.RunFrame();
  ASSERT_TRUE(RequestBarMenu(kMenuMoney, false));
  m_Screen.RunFrames(2);
  ASSERT_EQ(GetCurrentBarTabKind(), kBarTabMoney);
  EXPECT_EQ(g_Bar.m_TabNumbers.nMoney, 12345);
  const std::vector<uint32_t> before = HeaderPixels(kBarTabMoney);

  m_Screen.Click(300, 730);
  EXPECT_EQ(m_Screen.m_Commands, (std::vector<std::pair<int32_t, intptr_t>>{{kBuyButton, 0}}));
  EXPECT_EQ(g_Player.m_nMoney, 10345);
  EXPECT_EQ(g_Bar.m_Holder.nLastCommand, kBuyButton);
  EXPECT_EQ(g_Bar.m_TabNumbers.nMoney, 10345);
  EXPECT_NE(HeaderPixels(kBarTabMoney), before);
  // The button took the press: the map never saw it.
  EXPECT_TRUE(m_Screen.m_MapClicks.empty());
}

TEST_F(BarScriptTest, ASwitchPostedByACommandHappensBeforeTheNextFrameInTheOrderPosted) {
  CTestBarMenu::Setup().Buttons = {{kBuyButton, 300, 730, "Buy"}, {kSwitchButton, 420, 730, "Hand over"}};
  m_Screen.RunFrame();
  ASSERT_TRUE(RequestBarMenu(kMenuMoney, false));
  m_Screen.RunFrames(2);
  const int32_t nFramesBefore = g_FrameCount;

  m_Screen.PressLeft(420, 730);
  m_Screen.RunFrame();
  const int32_t nMode = g_Bar.m_nMode;
  m_Screen.ReleaseLeft(420, 730);
  m_Screen.PostCommand(43170);
  // The release makes the button post its command behind the mode switch already waiting; that command asks
  // for another menu through the queue, and the switch comes in the same drain, before any frame.
  m_Screen.DrainMessages();
  EXPECT_EQ(g_FrameCount, nFramesBefore + 1);
  EXPECT_EQ(m_Screen.m_Commands,
            (std::vector<std::pair<int32_t, intptr_t>>{{43170, 0}, {kSwitchButton, 0}, {43142, kMenuWorkersHire}}));
  EXPECT_EQ(GetOpenBarMenuType(), kMenuWorkersHire);
  EXPECT_EQ(GetCurrentBarTabKind(), kBarTabWorkers);
  EXPECT_EQ(g_Bar.m_Holder.nLastCommand, kSwitchButton);
  EXPECT_NE(g_Bar.m_nMode, nMode);
  m_Screen.PostCommand(43170);
  m_Screen.RunFrame();
  EXPECT_EQ(g_Bar.m_nMode, nMode);
}

TEST_F(BarScriptTest, TheBarAtRestMatchesItsGoldenPicture) {
  SetResources(12345, 5, 250);
  m_Screen.MoveMouse(512, 200);
  m_Screen.RunFrames(4);
  EXPECT_EQ(GetOpenBarMenuType(), 0);
  EXPECT_EQ(g_Bar.m_TabNumbers.nFreeWorkers, 3);
  ExpectGolden("bar_rest.png");
}

TEST_F(BarScriptTest, TheBarOpenOnAMenuWithAButtonHoveredMatchesItsGoldenPicture) {
  CTestBarMenu::Setup().Buttons = {{kBuyButton, 98, 712, "Buy"}};
  CTestBarMenu::Setup().bDrawDetails = true;
  CTestBarMenu::Setup().bMeter = true;
  SetResources(12345, 5, 250);
  TimedOrder& order = g_Player.m_Orders[kOrderWorkers];
  order.bActive = true;
  order.nAmount = 2;
  order.nDuration = 1000000;  // stays at 50 % over the frames below
  order.nElapsed = 500000;
  m_Screen.MoveMouse(110, 712);  // the bar tracks the hover from x 100 on
  ASSERT_TRUE(RequestBarMenu(kMenuMoney, false));
  m_Screen.RunFrames(4);
  ASSERT_EQ(GetCurrentBarTabKind(), kBarTabMoney);
  ASSERT_NE(g_PlayGuiList.FindCtrl(kBuyButton), nullptr);
  EXPECT_EQ(g_Bar.m_Holder.pMenu->m_nHoveredId, kBuyButton);
  // The meter shows the order's half: its fill revealed up to the middle of its image.
  CSprite* pMeter = g_Wap.m_pDynamicMgr->FindSpriteById(kTestBarMeterId);
  ASSERT_NE(pMeter, nullptr);
  EXPECT_EQ((pMeter->m_uDrawFlags & kVisualDrawHidden), 0u);
  EXPECT_EQ(pMeter->m_nX, 8 + 625);
  EXPECT_EQ(pMeter->m_rcClip.nRight, pMeter->m_nX);
  ExpectGolden("bar_menu.png");
}

}  // namespace
}  // namespace kivtest
