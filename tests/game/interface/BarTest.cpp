// The bottom bar: its tab layout, header numbers redrawn only on a change, header hover and click, the slide,
// locks, the tutorial's focus on bar controls, the splash and flash of a delivery, the save block and the
// bar mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivRezFormat.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenus.h"
#include "game/play/PlayState.h"
#include "game/world/GenericLogics.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/SoundCues.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {
namespace {

// Fill of every blank tab picture made in SetUp, so a header pixel reads this until something is
// drawn over it.
constexpr uint32_t kClean = 0xFF204060u;
// Must differ from kClean so that HeaderMarked can tell a marked corner from an untouched one.
constexpr uint32_t kMarker = 0xFFFF0000u;
// The front tab's y once the slide in has finished. The other tabs rest at kBarInY + 4 and a
// hovered one at kBarInY + 2.
constexpr int32_t kBarInY = 695;

using Commands = std::vector<std::pair<uintptr_t, intptr_t>>;

// Blank tab pictures, digits, the flash and the splash in the program's scene, the bar's logics registered, a
// running level with a play state, and menus of every type that do nothing.
class BarTest : public GameTest {
protected:
  // Each test starts with the bar not yet started. The play state is set to sub state 2, the
  // running level the bar's tests assume. Tests that need another case change m_nSubState,
  // m_bBarOff or g_pPlayState themselves.
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    // Each logic is registered under the name paired with it. A null template fails the set up at
    // once rather than in a later test.
    for (const auto& [pszName, pfn] : {std::pair{"BarCenterDisplayLogic", &BarCenterDisplayLogic},
                                       std::pair{"BarSideDisplayLogic", &BarSideDisplayLogic},
                                       std::pair{"BarHeaderHiliteLogic", &BarHeaderHiliteLogic},
                                       std::pair{"BarMenuTabFlashLogic", &BarMenuTabFlashLogic}})
      ASSERT_NE(g_Wap.m_pLogicMgr->CreateTemplate(pfn, pszName, 0), nullptr);
    // Blank pictures for the six named tab kinds, all filled with kClean. WorkPixel and MarkHeader
    // use image 1 of these, which is the picture the headers are drawn into.
    for (const char* pszTab : {"MONEY", "WORKERS", "MATERIALS", "PARTNERSHIPS", "PLOT", "TREE"})
      ASSERT_TRUE(AddBlankImageSet(("GAME_BAR_TABS_" + std::string(pszTab)).c_str(), 0, 3, 1024, 168, kClean));
    // Digits are added only for money, workers and materials, tabs 1 to 3, the only headers whose
    // numbers m_TabNumbers holds.
    for (const char* pszTab : {"MONEY", "WORKERS", "MATERIALS"})
      ASSERT_TRUE(
          AddBlankImageSet(("GAME_BAR_NUMBERS_TABS_" + std::string(pszTab)).c_str(), 0, 12, 10, 16, 0xFFFFFFFFu));
    // The pictures the delivery test needs for the tab flash and the header splash.
    ASSERT_TRUE(AddBlankImageSet("GAME_BAR_TABS_FLASH", 1, 2, 275, 36, 0xFFFFFFFFu));
    ASSERT_TRUE(AddBlankImageSet("GAME_BAR_SPLASH_WHITE", 0, 3, 64, 64, 0xFFFFFFFFu));
    g_PlayGuiList.Reset();
    g_Player.Reset();
    // Track 1 with town 2 is the town that has partnerships. The init test switches to town 1 to
    // get the tutorial layout.
    g_Track = 1;
    g_nCurrentTown = 2;
    m_Play.m_nSubState = 2;
    g_nPlaySubState = 2;
    // Points at the fixture's own m_Play. The tutorial test sets it to null to check the
    // operations that need a play state.
    g_pPlayState = &m_Play;
    // The mouse starts at the origin, away from every header, so no tab is hovered until a test
    // moves it.
    g_MouseX = g_MouseY = 0;
    m_pBar = std::make_unique<BarProbe>();
  }
  // Undoes SetUp. g_pPlayState is cleared before m_Play, the object it points to, goes away with
  // the fixture. The scene comes down last.
  void TearDown() override {
    m_pBar.reset();
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_nPlaySubState = 0;
    g_nCurrentTown = 0;
    g_MouseX = g_MouseY = 0;
    g_Player.Reset();
    m_Scene.Down();
    GameTest::TearDown();
  }

  // A tab that is not laid out, or that has no display (serial 0), gives null. The tutorial town's
  // tab 5 is an example.
  static CSprite* Display(int32_t nTab) {
    const BarTab* pTab = GetBarTab(nTab);
    return pTab != nullptr && pTab->nDisplaySerial != 0
               ? g_Wap.m_pDynamicMgr->FindSpriteBySerial(static_cast<uint32_t>(pTab->nDisplaySerial))
               : nullptr;
  }
  // One run of every tab display's logic, as a frame of the scene does.
  static void RunDisplays() {
    // Tab records 1 to 8. Tab 4 has kind 0 and no display, so Display returns null for it and it
    // is skipped.
    for (int32_t n = 1; n <= 8; ++n)
      if (CSprite* pDisplay = Display(n))
        pDisplay->m_pLogic->Call(pDisplay);
  }
  // Locks only the one-pixel rectangle, read-only, and takes the first entry of its first row. A
  // failed lock returns 0, which matches neither kClean nor kMarker.
  static uint32_t WorkPixel(int32_t nTab, int32_t x, int32_t y) {
    CImage* pWork = GetBarTabImageSet(GetBarTab(nTab))->GetImage(1);
    uint32_t uPixel = 0;
    CKivTexLock lock;
    const KivRect rc{x, y, x + 1, y + 1};
    if (pWork->GetTexture()->LockRect(&lock, kKivTexLockReadOnly, &rc)) {
      uPixel = lock.GetRow(0)[0];
      pWork->GetTexture()->UnlockRect(&lock);
    }
    return uPixel;
  }
  // A mark in a header's corner, where no digit goes: it stays until the header is drawn again.
  static void MarkHeader(int32_t nTab) {
    // Fills the square from (x-135, y-16) to (x-130, y-11) in the header's top left corner. That
    // square lies inside the header area x-137..x+138, y-18..y+18 that HeaderPixels reads, but
    // away from the digits.
    const BarTab* pTab = GetBarTab(nTab);
    CImage* pWork = GetBarTabImageSet(pTab)->GetImage(1);
    const KivRect rc{pTab->x - 135, pTab->y - 16, pTab->x - 130, pTab->y - 11};
    ASSERT_TRUE(pWork->GetTexture()->FillRegion(kMarker, 0xFFFFFFFFu, &rc));
  }
  static bool HeaderMarked(int32_t nTab) {
    const BarTab* pTab = GetBarTab(nTab);
    // The pixel at (x-133, y-14) lies inside the marked square, so reading it alone shows whether
    // the header was redrawn after the mark.
    return WorkPixel(nTab, pTab->x - 133, pTab->y - 14) == kMarker;
  }
  // Sprites flagged for deletion may still be in the manager's list. Leaving them out keeps a
  // killed splash or flash from being counted.
  static int32_t CountSprites(int32_t nId, WapLogicFunc pfn) {
    int32_t n = 0;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->GetId() == nId && p->m_pLogic != nullptr && p->m_pLogic->m_pCallback == pfn &&
          !p->HasWapFlags(kDynFlagDelete))
        ++n;
    return n;
  }
  // The buffer is prefilled with 0xCD and then cut to the end pointer SaveBarState returns. A null
  // end fails the test and gives an empty block.
  static std::vector<uint8_t> Save() {
    std::vector<uint8_t> block(512, 0xCD);
    uint8_t* pEnd = SaveBarState(block.data());
    EXPECT_NE(pEnd, nullptr);
    block.resize(pEnd != nullptr ? static_cast<size_t>(pEnd - block.data()) : 0);
    return block;
  }

  PlotAniScene m_Scene;
  CPlayState m_Play;
  std::unique_ptr<BarProbe> m_pBar;
};

// With z = 2540 - tab, tab 1 is at z 2539 and tab 8 at z 2532. Tab 4 stays kind 0 in both towns.
TEST_F(BarTest, InitLaysOutTheTabsAtTheirPlacesAndTheTutorialTownHasNoPartnerships) {
  const struct {
    int32_t nTab, x, y;
  } kPlaces[] = {{1, 162, 23}, {2, 442, 23}, {3, 722, 23}, {5, 912, 23}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0}};
  for (const bool bTutorial : {false, true}) {
    SCOPED_TRACE(bTutorial ? "track 1 town 1" : "track 1 town 2");
    g_nCurrentTown = bTutorial ? 1 : 2;
    ASSERT_TRUE(InitBar(1));
    EXPECT_TRUE(g_Bar.m_bStarted);
    EXPECT_TRUE(g_Bar.m_Tabs.bLaidOut);
    EXPECT_TRUE(g_Bar.m_Holder.bActive);
    EXPECT_EQ(GetBarTab(4)->nKind, 0);
    for (const auto& place : kPlaces) {
      const BarTab* pTab = GetBarTab(place.nTab);
      // In town 1, tab 5 stays empty and has no display, which matches the test's name for the
      // partnerships tab.
      if (place.nTab == 5 && bTutorial) {
        EXPECT_EQ(pTab->nKind, 0);
        EXPECT_EQ(Display(5), nullptr);
        continue;
      }
      EXPECT_EQ(pTab->nKind, place.nTab);
      EXPECT_EQ(pTab->x, place.x);
      EXPECT_EQ(pTab->y, place.y);
      ASSERT_NE(Display(place.nTab), nullptr) << place.nTab;
      EXPECT_EQ(Display(place.nTab)->m_nZ, 2540 - place.nTab);
    }
    EXPECT_EQ(GetCurrentBarTabKind(), 6) << "without a menu the object tab is in front";
    // Exactly two side displays in total, counted across ids 29602 and 29603.
    EXPECT_EQ(CountSprites(29602, &BarSideDisplayLogic) + CountSprites(29603, &BarSideDisplayLogic), 2);
  }
  // A mode other than 1 or 2 leaves the bar reset.
  for (const int32_t nMode : {0, 3, -1}) {
    // Every mode tried here makes InitBar fail. The bar is then left not started and tab 1 has
    // kind 0.
    EXPECT_FALSE(InitBar(nMode));
    EXPECT_FALSE(g_Bar.m_bStarted);
    EXPECT_EQ(GetBarTab(1)->nKind, 0);
  }
}

// Two runs of the displays are enough to finish the slide in. The front tab, kind 6, sits at 695
// with an open clip and z 2550.
TEST_F(BarTest, TheBarSlidesInWhileTheLevelRunsAndOutOtherwise) {
  ASSERT_TRUE(InitBar(1));
  RunDisplays();
  RunDisplays();
  ASSERT_NE(Display(6), nullptr);
  EXPECT_EQ(Display(6)->m_nY, kBarInY);
  EXPECT_EQ(Display(6)->m_nZ, 2550);
  EXPECT_EQ(Display(6)->m_rcClip, (KivRect{-2000, 0, 2000, 2000}));
  // The other tabs sit 4 lower and show only their headers above the front tab.
  EXPECT_EQ(Display(1)->m_nY, kBarInY + 4);
  // Picture rows sit 611 below the tab's point at y 695, so tab 1 at y 699 has its top at 615. The
  // clip at 659 keeps rows 0 to 43, which covers the header at 23 ± 18.
  EXPECT_EQ(Display(1)->m_rcClip, (KivRect{-2000, 0, 2000, kBarInY + 4 - 40}));
  // Setting m_bBarOff sends the bar out. After game time moves on 1000 and the displays run twice
  // more, the front tab reaches y 900 with the logic state read below.
  m_Play.m_bBarOff = true;
  RunDisplays();
  g_GameTime += 1000;
  RunDisplays();
  RunDisplays();
  EXPECT_EQ(Display(6)->m_nY, 900);
  EXPECT_EQ(Display(6)->m_pLogic->m_nState, 34784);
}

// UpdateBar copies the player's numbers into m_TabNumbers. With no job running, the free workers
// equal all workers, 5.
TEST_F(BarTest, HeadersAreRedrawnOnlyWhenTheirNumberChanges) {
  ASSERT_TRUE(InitBar(1));
  g_Player.m_nMoney = 12345;
  g_Player.m_nWorkers = 5;
  g_Player.m_nMaterials = 250;
  UpdateBar();
  EXPECT_EQ(g_Bar.m_TabNumbers.nMoney, 12345);
  EXPECT_EQ(g_Bar.m_TabNumbers.nWorkers, 5);
  EXPECT_EQ(g_Bar.m_TabNumbers.nFreeWorkers, 5);
  EXPECT_EQ(g_Bar.m_TabNumbers.nMaterials, 250);
  for (int32_t nTab : {1, 2, 3})
    MarkHeader(nTab);
  // A second UpdateBar with unchanged numbers leaves all three marks, which shows that nothing was
  // redrawn.
  UpdateBar();
  for (int32_t nTab : {1, 2, 3})
    EXPECT_TRUE(HeaderMarked(nTab)) << "nothing changed: tab " << nTab;
  // Money changed while the bar is out of view is drawn at once: the headers are pictures, not sprites.
  m_Play.m_nSubState = 3;
  g_Player.m_nMoney = 12000;
  UpdateBar();
  EXPECT_FALSE(HeaderMarked(1));
  EXPECT_TRUE(HeaderMarked(2));
  EXPECT_TRUE(HeaderMarked(3));
  // Workers on a running job change the free count only, and the workers header with it.
  MarkHeader(1);
  // One plot with a job of type 3 holding 2 workers brings free workers from 5 to 3. Only the
  // workers header is redrawn; money, unchanged since its last draw at 12000, keeps its new mark.
  ResetMapMgr();
  g_MapMgr.m_nPlots = 1;
  g_Plots[0].nPlot = 0;
  g_Plots[0].Job.nType = 3;
  g_Plots[0].Job.nWorkers = 2;
  UpdateBar();
  EXPECT_EQ(g_Bar.m_TabNumbers.nFreeWorkers, 3);
  EXPECT_TRUE(HeaderMarked(1));
  EXPECT_FALSE(HeaderMarked(2));
  ResetMapMgr();
}

// The mouse is placed at (722, 695 + 23 - 80 = 638). Materials, tab 3, rises to 697 while its
// neighbour tab 2 stays at 699. Hovering alone posts nothing.
TEST_F(BarTest, AHoveredHeaderRisesAndAClickPostsItsTabCommandUnlessLocked) {
  ASSERT_TRUE(InitBar(1));
  RunDisplays();
  m_pBar->TakeCommands();
  g_SoundCueCalls.clear();
  // The materials header: x 722 - 137 .. 722 + 138 of the picture, 100 .. 64 above the front tab's y.
  g_MouseX = 722;
  g_MouseY = kBarInY + 23 - 80;
  RunDisplays();
  EXPECT_EQ(GetHoveredBarTab(), 3);
  EXPECT_EQ(Display(3)->m_nY, kBarInY + 2);
  EXPECT_EQ(Display(2)->m_nY, kBarInY + 4);
  EXPECT_TRUE(m_pBar->TakeCommands().empty());

  // Left down for one run of the displays posts command 3002 with 0 and plays one tab click cue.
  // The flag is cleared again so later runs do not click.
  m_Play.m_bLeftDownThisFrame = true;
  RunDisplays();
  m_Play.m_bLeftDownThisFrame = false;
  EXPECT_EQ(m_pBar->TakeCommands(), (Commands{{3002, 0}}));
  EXPECT_EQ(std::count(g_SoundCueCalls.begin(), g_SoundCueCalls.end(), "PlayNamedSound GAME_BAR_TABCLICK"), 1);

  // Just outside the header, and a locked header: no rise, no command.
  g_MouseX = 722 + 139;
  RunDisplays();
  EXPECT_EQ(Display(3)->m_nY, kBarInY + 4);
  g_MouseX = 722;
  // After LockBarTabs and UpdateBar, the hovered tab reads 0 even with the mouse over the header
  // and the button down, so the tab neither rises nor posts.
  ASSERT_TRUE(LockBarTabs());
  m_Play.m_bLeftDownThisFrame = true;
  UpdateBar();
  RunDisplays();
  EXPECT_EQ(GetHoveredBarTab(), 0);
  EXPECT_EQ(Display(3)->m_nY, kBarInY + 4);
  EXPECT_TRUE(m_pBar->TakeCommands().empty());
}

// Two plots are made so that LockBarAndPlots can be checked on more than one record.
TEST_F(BarTest, LocksCoverTheTabsAndTheMapAsTheirOperationsSay) {
  ASSERT_TRUE(InitBar(1));
  ResetMapMgr();
  g_MapMgr.m_nPlots = 2;
  const auto AllTabs = [](bool bLocked) {
    for (int32_t n = 1; n <= 8; ++n)
      if (GetBarTab(n)->bLocked != bLocked)
        return false;
    return true;
  };
  EXPECT_TRUE(LockBarTabs());
  EXPECT_TRUE(g_Bar.m_bTabsLocked);
  EXPECT_TRUE(AllTabs(true));
  // ClearBarTabLockFlags clears only the records' flags. UnlockBarTabs then still clears
  // m_bTabsLocked, even though it returns false.
  ClearBarTabLockFlags();
  EXPECT_TRUE(AllTabs(false));
  EXPECT_TRUE(g_Bar.m_bTabsLocked) << "clearing the records' flags leaves the bar's";
  EXPECT_FALSE(UnlockBarTabs());
  EXPECT_FALSE(g_Bar.m_bTabsLocked);

  LockBarAndPlots();
  EXPECT_TRUE(AllTabs(true));
  EXPECT_TRUE(g_Bar.m_bTabsLocked);
  EXPECT_TRUE(g_MapMgr.m_bPlotsLocked);
  EXPECT_TRUE(g_Plots[0].bLocked && g_Plots[1].bLocked);
  UnlockBarAndPlots();
  EXPECT_TRUE(AllTabs(false));
  EXPECT_FALSE(g_MapMgr.m_bPlotsLocked);
  EXPECT_FALSE(g_Plots[0].bLocked || g_Plots[1].bLocked);
  ResetMapMgr();
}

TEST_F(BarTest, TheTutorialFocusTouchesExactlyItsControls) {
  // A lit control needs both the highlight bit and the blink phase bit. Either one alone counts as
  // unlit in the check below.
  constexpr uint32_t kLit = kBarCtrlHighlight | kKivGuiBlinkPhase;
  struct Case {
    const char* pszName;
    void (*pfn)();
    std::vector<int32_t> inert;
    std::vector<int32_t> lit;
    // Each case lists the end state expected when the operation acts. unlit and active are also
    // set up beforehand, so they give the end state when it does nothing.
    std::vector<int32_t> unlit;   // highlighted before, cleared after
    std::vector<int32_t> active;  // inert before, not after
    bool bNeedsPlayState;
  };
  const Case kCases[] = {
      {"FocusPlotConstructHouse",
       &TutFocusPlotConstructHouse,
       {3042, 3046, 3052, 3051, 3050, 3053, 3054},
       {3045},
       {},
       {},
       false},
      {"UnfocusPlotConstructHouse", &TutUnfocusPlotConstructHouse, {}, {}, {3045}, {}, false},
      {"FocusLotConstructHouse",
       &TutFocusLotConstructHouse,
       {3041, 3042, 3046, 3052, 3051, 3050, 3053},
       {3045},
       {},
       {},
       false},
      {"UnfocusLotConstructHouse",
       &TutUnfocusLotConstructHouse,
       {3041, 3042, 3046, 3052, 3051, 3050, 3053},
       {},
       {3045},
       {},
       false},
      {"HighlightHouseButtons", &TutHighlightHouseButtons, {}, {3025, 3029, 3028, 3027}, {}, {3027}, false},
      {"UnfocusHouseUpgrade", &TutUnfocusHouseUpgrade, {}, {}, {3027}, {3027}, false},
      {"FocusHouseListButton", &TutFocusHouseListButton, {3027, 3029}, {3025}, {}, {}, true},
      {"UnfocusHouseListButton", &TutUnfocusHouseListButton, {}, {}, {3025}, {}, true},
      {"DisableHouseListOptions", &TutDisableHouseListOptions, {3026, 3029}, {}, {}, {}, true},
      {"DisableOfferReject", &TutDisableOfferReject, {3352}, {}, {}, {}, true},
      {"DisableHouseButtons", &TutDisableHouseButtons, {3025, 3027, 3029, 3028}, {}, {}, {}, false},
      {"HighlightHouseBuyButtons", &TutHighlightHouseBuyButtons, {}, {3024, 3032, 3033}, {}, {}, false},
      {"FocusHouseBuyButton", &TutFocusHouseBuyButton, {3032, 3033}, {}, {3024}, {}, false},
      {"FocusMaterialsButton", &TutFocusMaterialsButton, {3010, 3011, 3012, 3013, 3014}, {3009}, {}, {}, false},
      {"UnfocusMaterialsButton", &TutUnfocusMaterialsButton, {3010, 3011, 3012, 3013, 3014}, {}, {3009}, {}, false},
  };
  // The list deletes its controls when they are removed.
  std::vector<CKivGuiCtrl*> ctrls;
  const auto Has = [](const std::vector<int32_t>& ids, int32_t nId) {
    return std::find(ids.begin(), ids.end(), nId) != ids.end();
  };
  for (const Case& c : kCases) {
    for (const bool bPlay : {true, false}) {
      SCOPED_TRACE(std::string(c.pszName) + (bPlay ? "" : " without a play state"));
      ctrls.clear();
      // Every bar control the operations name, and one beside them they must not touch.
      for (int32_t nId = 3000; nId <= 3360; ++nId) {
        const bool bLitBefore = Has(c.unlit, nId);
        const bool bInertBefore = Has(c.active, nId);
        if (nId > 3060 && nId != 3352)
          continue;
        // Ownership passes to g_PlayGuiList at AddCtrl, and RemoveAll at the end of each pass
        // deletes the controls. ctrls keeps only pointers for checking.
        auto* pCtrl = new CKivGuiCtrl();
        ASSERT_TRUE(pCtrl->Init(nId, 0, 0, 10, 10, 0, 0));
        // After Init, which stops any blink and with it the blink phase.
        pCtrl->AddFlags((bLitBefore ? kLit : 0) | (bInertBefore ? kKivGuiInert : 0));
        ASSERT_TRUE(g_PlayGuiList.AddCtrl(pCtrl));
        ctrls.push_back(pCtrl);
      }
      g_pPlayState = bPlay ? &m_Play : nullptr;
      c.pfn();
      // An operation that needs a play state does nothing when there is none. For example,
      // UnfocusHouseListButton without one leaves 3025 lit, as unlit says.
      const bool bActs = bPlay || !c.bNeedsPlayState;
      for (const CKivGuiCtrl* pCtrl : ctrls) {
        const int32_t nId = pCtrl->m_nId;
        const bool bInert = bActs ? Has(c.inert, nId) : Has(c.active, nId);
        const bool bLit = bActs ? Has(c.lit, nId) : Has(c.unlit, nId);
        EXPECT_EQ(pCtrl->HasFlags(kKivGuiInert), bInert) << nId;
        EXPECT_EQ((pCtrl->m_uFlags & kLit) == kLit, bLit) << nId;
        // No operation may set kKivGuiSwallow on any control here, focused or not.
        EXPECT_FALSE(pCtrl->HasFlags(kKivGuiSwallow)) << "the tutorial wants the click: " << nId;
      }
      g_PlayGuiList.RemoveAll();
    }
  }
  // The list is empty after the last RemoveAll, so this call only has to run through without a
  // control to touch.
  g_pPlayState = &m_Play;
  // A control that is not there is skipped.
  TutFocusMaterialsButton();
}

// A workers order splashes unless menu 2 or 6 is open, and a materials order unless menu 7 is
// open. A techs order never splashes here. The flash comes and goes with the splash.
TEST_F(BarTest, ADeliverySplashesAndFlashesItsTabUnlessItsMenuShowsIt) {
  struct Case {
    int32_t nSlot, nMenuType;
    bool bSplash;
  };
  const Case kCases[] = {{kOrderWorkers, 2, false},   {kOrderWorkers, 6, false},  {kOrderWorkers, 3, true},
                         {kOrderMaterials, 7, false}, {kOrderMaterials, 1, true}, {kOrderTechs, 0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE("slot " + std::to_string(c.nSlot) + ", menu " + std::to_string(c.nMenuType));
    ASSERT_TRUE(InitBar(1));
    // Sprites of kind 2101 from earlier passes are killed first, so that the counts below see only
    // this delivery.
    KillSpritesOfKind(2101, true);
    if (c.nMenuType != 0) {
      ASSERT_TRUE(RequestBarMenu(c.nMenuType, false));
    }
    g_Player.Reset();
    g_Player.m_Orders[c.nSlot] = TimedOrder{true, 2, 0, 50};
    g_FrameDelta = 50;
    g_Player.Update();
    EXPECT_EQ(CountSprites(2101, &AniAlphaForwardCustomLogic), c.bSplash ? 1 : 0);
    EXPECT_EQ(CountSprites(2101, &BarMenuTabFlashLogic), c.bSplash ? 1 : 0);
  }
  // The splash stands over the header on the screen, wherever the bar is.
  ASSERT_TRUE(InitBar(1));
  RunDisplays();
  RunDisplays();
  KillSpritesOfKind(2101, true);
  g_Player.m_Orders[kOrderWorkers] = TimedOrder{true, 2, 0, 50};
  g_Player.Update();
  const CDynamic* pSplash = nullptr;
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    if (p->m_pLogic != nullptr && p->m_pLogic->m_pCallback == &AniAlphaForwardCustomLogic)
      pSplash = p;
  ASSERT_NE(pSplash, nullptr);
  // The splash stands at tab 2's header x. Its y is 695 + 4 + 23 - 85 = 637, worked out from the
  // bar at rest after two runs of the displays.
  EXPECT_EQ(pSplash->m_nX, 442);
  EXPECT_EQ(pSplash->m_nY, kBarInY + 4 + 23 - 85);
  // The flash goes after 95 ms.
  CDynamic* pFlash = nullptr;
  // The flash's first run is at 10000. It is still alive at 10094, 94 ms on, and is flagged for
  // deletion at 10095, 95 ms on.
  ASSERT_TRUE(FlashBarTab(GetBarTab(2)));
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    if (p->m_pLogic != nullptr && p->m_pLogic->m_pCallback == &BarMenuTabFlashLogic && !p->HasWapFlags(kDynFlagDelete))
      pFlash = p;
  ASSERT_NE(pFlash, nullptr);
  g_GameTime = 10000;
  pFlash->m_pLogic->Call(pFlash);
  EXPECT_FALSE(pFlash->HasWapFlags(kDynFlagDelete));
  g_GameTime = 10094;
  pFlash->m_pLogic->Call(pFlash);
  EXPECT_FALSE(pFlash->HasWapFlags(kDynFlagDelete));
  g_GameTime = 10095;
  pFlash->m_pLogic->Call(pFlash);
  EXPECT_TRUE(pFlash->HasWapFlags(kDynFlagDelete));
}

// The block: flags, mode, level flag, numbers, flag 2, the holder's record, the tabs (kind, x, y, locked).
std::vector<uint8_t> ExpectedBlock(int32_t nMenuType) {
  // Sixteen words come first, and the sixteenth (index 15) is the menu type. A nonzero type is
  // written a second time, then a 1 follows. Money 500, workers 7, free 4 and materials 90 sit at
  // indices 7 to 10.
  std::vector<int32_t> words = {1, 0, 1, 0, 2, 1, 1, 500, 7, 4, 90, 1, 1, 0, 3005, nMenuType};
  if (nMenuType != 0)
    words.push_back(nMenuType);
  words.push_back(1);
  // Nine tab records, of which slots 0 and 4 are empty. With 4 words each, the block is 53 words
  // (212 bytes) without a menu and 54 words (216 bytes) with one.
  const int32_t kTabs[9][3] = {{0, 0, 0},    {1, 162, 23}, {2, 442, 23}, {3, 722, 23}, {0, 0, 0},
                               {5, 912, 23}, {6, 0, 0},    {7, 0, 0},    {8, 0, 0}};
  for (int32_t n = 0; n < 9; ++n) {
    // Tab 3 is the only record saved as locked, matching the lock the save test sets.
    words.insert(words.end(), {kTabs[n][0], kTabs[n][1], kTabs[n][2], n == 3 ? 1 : 0});
  }
  std::vector<uint8_t> block(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i)
    Kiv_WriteLE32(&block[i * 4], static_cast<uint32_t>(words[i]));
  return block;
}

TEST_F(BarTest, TheSaveBlockHoldsItsFieldsInOrderAndALoadReopensAFreshMenu) {
  // Mode 2, so the saved mode word reads 2. The job of 3 workers makes free workers 7 - 3 = 4.
  ASSERT_TRUE(InitBar(2));
  g_Player.m_nMoney = 500;
  g_Player.m_nWorkers = 7;
  g_Player.m_nMaterials = 90;
  ResetMapMgr();
  g_MapMgr.m_nPlots = 1;
  g_Plots[0].nPlot = 0;
  g_Plots[0].Job.nType = 3;
  g_Plots[0].Job.nWorkers = 3;
  UpdateBar();
  g_Bar.m_bTabsLocked = true;
  GetBarTab(3)->bLocked = true;
  g_Bar.m_Holder.nLastCommand = 3005;
  EXPECT_EQ(Save(), ExpectedBlock(0));
  EXPECT_EQ(Save().size(), 212u);

  // Menu type 13 adds its extra word, giving 216 bytes. The hovered id is set so that it can be
  // shown not to survive the load.
  ASSERT_TRUE(RequestBarMenu(13, false));
  g_Bar.m_Holder.nLastCommand = 3005;
  CBarMenuBase* pSaved = g_Bar.m_Holder.pMenu;
  pSaved->m_nHoveredId = 3025;
  const std::vector<uint8_t> block = Save();
  EXPECT_EQ(block, ExpectedBlock(13));
  EXPECT_EQ(block.size(), 216u);

  // The restore must use up the whole block. It reopens menu 13 with no hover, keeps the last
  // command and marks the headers dirty. It also brings back every display.
  ResetBar();
  ASSERT_EQ(RestoreBarState(block.data(), block.data() + block.size()), block.data() + block.size());
  EXPECT_EQ(GetOpenBarMenuType(), 13);
  ASSERT_NE(g_Bar.m_Holder.pMenu, nullptr);
  EXPECT_EQ(g_Bar.m_Holder.pMenu->m_nHoveredId, 0) << "the menu opens fresh";
  EXPECT_EQ(g_Bar.m_Holder.nLastCommand, 3005);
  EXPECT_TRUE(g_Bar.m_bTabsDirty) << "the headers are drawn again";
  EXPECT_EQ(g_Bar.m_nMode, 2);
  EXPECT_TRUE(GetBarTab(3)->bLocked);
  EXPECT_EQ(g_Bar.m_TabNumbers.nFreeWorkers, 4);
  for (int32_t n : {1, 2, 3, 5, 6, 7, 8})
    EXPECT_NE(Display(n), nullptr) << "tab " << n << " shows again";
  // Clearing the dirty flag set by the load makes the saved block the same as before the load.
  g_Bar.m_bTabsDirty = false;
  EXPECT_EQ(Save(), ExpectedBlock(13));
  ResetMapMgr();
}

// The byte cuts land at 10 bytes, inside word 2; at 66 bytes, inside word 16, the repeated menu
// type; and one byte short of the end. Word 26 is tab 2's kind and word 27 is its x.
TEST_F(BarTest, ABadBlockFailsAndLeavesTheBarReset) {
  ASSERT_TRUE(InitBar(1));
  ASSERT_TRUE(RequestBarMenu(13, false));
  const std::vector<uint8_t> good = Save();
  ASSERT_EQ(good.size(), 216u);
  const auto Patched = [&](size_t nWord, int32_t nValue) {
    std::vector<uint8_t> block = good;
    Kiv_WriteLE32(&block[nWord * 4], static_cast<uint32_t>(nValue));
    return block;
  };
  const struct {
    const char* pszWhy;
    std::vector<uint8_t> block;
  } kCases[] = {
      {"empty", {}},
      {"cut in the flags", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
      {"cut in the menu record", std::vector<uint8_t>(good.begin(), good.begin() + 66)},
      {"cut in the last tab", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"a type without a menu", Patched(15, 29)},
      {"a tab kind of 9", Patched(18 + 4 * 2, 9)},
      {"a negative tab kind", Patched(18 + 4 * 2, -1)},
      {"a header far outside the picture", Patched(18 + 4 * 2 + 1, 0x7FFFFFF0)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszWhy);
    ASSERT_TRUE(InitBar(1));
    ASSERT_TRUE(RequestBarMenu(13, false));
    // Each bad block returns null and leaves the bar fully reset, with no menu, no layout and no
    // displays, even though a menu was open before.
    EXPECT_EQ(RestoreBarState(c.block.data(), c.block.data() + c.block.size()), nullptr);
    EXPECT_FALSE(g_Bar.m_bStarted);
    EXPECT_EQ(g_Bar.m_Holder.pMenu, nullptr);
    EXPECT_FALSE(g_Bar.m_Tabs.bLaidOut);
    EXPECT_EQ(GetBarTab(1)->nKind, 0);
    EXPECT_EQ(Display(1), nullptr);
  }
  // A null range is refused the same way as an empty block.
  EXPECT_EQ(RestoreBarState(nullptr, nullptr), nullptr);
}

// Mode 1 becomes 2. Any other mode that is not negative, such as 2, 5 or 0, becomes 1 and marks
// the headers dirty. Mode -1 is refused, left unchanged and not marked.
TEST_F(BarTest, ToggleBarModeSwapsOneAndTwoAndRefusesANegativeMode) {
  const struct {
    int32_t nFrom;
    bool bResult;
    int32_t nTo;
  } kCases[] = {{1, true, 2}, {2, true, 1}, {5, true, 1}, {0, true, 1}, {-1, false, -1}};
  for (const auto& c : kCases) {
    g_Bar.m_nMode = c.nFrom;
    g_Bar.m_bTabsDirty = false;
    EXPECT_EQ(ToggleBarMode(), c.bResult) << c.nFrom;
    EXPECT_EQ(g_Bar.m_nMode, c.nTo) << c.nFrom;
    EXPECT_EQ(g_Bar.m_bTabsDirty, c.bResult) << c.nFrom;
  }
  // Two toggles from mode 1 come back to 1.
  g_Bar.m_nMode = 1;
  ToggleBarMode();
  ToggleBarMode();
  EXPECT_EQ(g_Bar.m_nMode, 1);
}

}  // namespace
}  // namespace kivtest
