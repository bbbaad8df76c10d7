// The bar menu base: where rows, labels, titles and the meter go on the plate, labels cut to their field,
// the buttons it adds, the hover machine with the press-and-hold preview on a tablet, the disabled click,
// reopening with the hover kept, and the plate copied from and into the current tab's images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenus.h"
#include "game/play/PlayState.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/interface/support/TopBarScene.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {

void PrintTo(const TestBarTextCall& c, std::ostream* os) {
  *os << "\"" << c.sText << "\" (" << c.rc.nLeft << ", " << c.rc.nTop << ", " << c.rc.nRight << ", " << c.rc.nBottom
      << ") size " << c.nSize << " flags " << c.uFlags << (c.bOutline ? " outlined" : "");
}

namespace {

// Geometry needs no scene: the test kind records each text it is asked to draw.
class BarMenuGeometryTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    CTestBarMenu::ResetAll();
    CTestBarMenu::Setup().bRecordText = true;
    // The named variables of the row texts are filled through the text table and the program's formatter.
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
    g_pTextInfo = &g_StringTableInfo;
    g_pLocalizer = &g_StringFormatter;
  }
  void TearDown() override {
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    CTestBarMenu::ResetAll();
    GameTest::TearDown();
  }
  std::vector<TestBarTextCall> Drawn() {
    std::vector<TestBarTextCall> calls = CTestBarMenu::TextCalls();
    CTestBarMenu::TextCalls().clear();
    return calls;
  }

  CTestBarMenu m_Menu;
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
};

TEST_F(BarMenuGeometryTest, TheMeterRectangleIsCentredWithHalvesRoundedTowardZero) {
  const struct {
    int32_t x;
    int32_t nWidth;
    KivRect rc;
  } kCases[] = {{625, 640, {305, 94, 945, 110}}, {400, 41, {380, 94, 420, 110}}, {-5, 3, {-6, 94, -4, 110}}};
  for (const auto& c : kCases) {
    m_Menu.SetMeterRect(c.x, c.nWidth);
    EXPECT_EQ(m_Menu.m_rcMeter, c.rc) << c.x << " " << c.nWidth;
  }
  // A restored menu takes the default meter.
  const uint8_t record[4] = {13, 0, 0, 0};
  EXPECT_EQ(m_Menu.Restore(record, record + 4), record + 4);
  EXPECT_EQ(m_Menu.m_nType, 13);
  EXPECT_EQ(m_Menu.m_rcMeter, (KivRect{305, 94, 945, 110}));
  EXPECT_EQ(m_Menu.Restore(record, record + 3), nullptr);
}

TEST_F(BarMenuGeometryTest, RowsSitBelowTheTitleFromTheTextOriginAndOnlyRowsOneToFiveExist) {
  m_Menu.m_nTextOriginX = -111;
  m_Menu.m_nTextOriginY = 30;
  for (int32_t nRow : {0, 6, -1}) {
    EXPECT_FALSE(DrawRowText(&m_Menu, nRow, "x", false));
    EXPECT_FALSE(DrawRowIcon(nRow, &m_Menu, "MONEY", true));
    EXPECT_FALSE(DrawWideRowText(&m_Menu, nRow, "x", 0));
  }
  EXPECT_TRUE(Drawn().empty());

  DrawRowText(&m_Menu, 1, "one", false);
  DrawRowText(&m_Menu, 5, "five", true);
  DrawWideRowText(&m_Menu, 2, "wide", 40);
  DrawValueLine(&m_Menu, 3, "Price:", 1250);
  EXPECT_EQ(Drawn(), (std::vector<TestBarTextCall>{
                         {"one", {45, 48, 235, 62}, 750, 2053, false},
                         {"five", {17, 124, 235, 138}, 750, 2053, false},
                         {"wide", {17, 67, 275, 120}, 750, 2053, false},
                         {"Price: $1,250", {17, 86, 235, 100}, 750, 2053, false},
                     }));
}

TEST_F(BarMenuGeometryTest, RequirementRowsFillTheirTextsWithoutTakingThemAsFormats) {
  AddStrings(
      "[string]\nID=KIS_BASE_1\nval=Costs {$Money}\n[string]\nID=KIS_BASE_3\nval={$Amount} materials\n"
      "[string]\nID=KIS_BASE_10\nval=Permit %i %s %n\n[string]\nID=KIS_BASE_7\nval=Needs a workshop\n");
  DrawMoneyRequirement(&m_Menu, 1, 25000, true);
  DrawMaterialsRequirement(&m_Menu, 2, 1500, false);
  DrawPermitRequirement(&m_Menu, 3, 4, true);
  DrawWorkshopRequirement(&m_Menu, 4, 0, false);
  const std::vector<TestBarTextCall> calls = Drawn();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].sText, "Costs $25,000");
  EXPECT_EQ(calls[1].sText, "1,500 materials");
  // The one number fills %i; what it has no argument for is left as it stands.
  EXPECT_EQ(calls[2].sText.substr(0, 9), "Permit 4 ");
  EXPECT_EQ(calls[3].sText, "Needs a workshop");
}

TEST_F(BarMenuGeometryTest, TitlesCaptionsAndTheWorkersDescriptionTakeTheirPlaces) {
  m_Menu.DrawTitle("T");
  m_Menu.DrawDescription("D");
  m_Menu.DrawCaption("C", true);
  m_Menu.DrawTextAt("A", 300, 50);
  m_Menu.m_nType = 2;
  m_Menu.DrawDescription("W");
  EXPECT_FALSE(m_Menu.DrawTitle(""));
  EXPECT_FALSE(m_Menu.DrawTitle(nullptr));
  EXPECT_EQ(Drawn(), (std::vector<TestBarTextCall>{
                         {"T", {4, 2, 500, 22}, 900, 2053, false},
                         {"D", {128, 22, 360, 142}, 750, 2053, false},
                         {"C", {2, 115, 126, 142}, 686, 2048, false},
                         {"A", {131, 37, 469, 63}, 950, 2048, false},
                         {"W", {148, 22, 380, 142}, 750, 2053, false},
                         {"", {4, 2, 500, 22}, 900, 2053, false},
                         {"", {4, 2, 500, 22}, 900, 2053, false},
                     }));
}

TEST_F(BarMenuGeometryTest, LabelsKeepSixtyOneCharactersAndAtMostThirtyTwoLabels) {
  const std::string sEuro = "\xE2\x82\xAC";
  std::string sEuros;
  for (int i = 0; i < 70; ++i)
    sEuros += sEuro;
  const struct {
    std::string sText;
    size_t nBytesKept;
  } kCases[] = {
      {std::string(100, 'a'), 61},
      {std::string(61, 'b'), 61},
      {"Build", 5},
      // 61 three-byte characters would overflow the field: as many whole ones as it holds.
      {sEuros, 42 * 3},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(m_Menu.AddLabel(c.sText.c_str(), 100, 80, -3, false));
    const std::string sKept = m_Menu.m_Labels[m_Menu.m_nLabelCount - 1].szText;
    EXPECT_EQ(sKept, c.sText.substr(0, c.nBytesKept));
  }
  while (m_Menu.m_nLabelCount < kMaxBarLabels)
    ASSERT_TRUE(m_Menu.AddLabel("x", 0, 0, 0, false));
  EXPECT_FALSE(m_Menu.AddLabel("one too many", 0, 0, 0, false));
  EXPECT_EQ(m_Menu.m_nLabelCount, kMaxBarLabels);
  m_Menu.Reset();
  EXPECT_EQ(m_Menu.m_nLabelCount, 0);
}

TEST_F(BarMenuGeometryTest, LabelsAreDrawnUnderTheirButtonsInsetFromTheirWidth) {
  m_Menu.AddLabel("Hire", 300, 101, -3, false);
  m_Menu.AddLabel("Buy", 500, 60, 10, true);
  DrawButtonLabels(&m_Menu);
  EXPECT_EQ(Drawn(), (std::vector<TestBarTextCall>{
                         {"Hire", {252, 79, 336, 110}, 900, 2049, false},
                         {"Buy", {472, 92, 516, 123}, 900, 2049, true},
                     }));
}

// The hover machine and the buttons need the play state, the scene and the play screen's control list.
class BarMenuSceneTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    ASSERT_TRUE(AddTestBarButtonSet());
    g_PlayGuiList.Reset();
    ClearBarState();
    CTestBarMenu::ResetAll();
    m_Play.m_nSubState = 2;
    g_nPlaySubState = 2;
    g_pPlayState = &m_Play;
    g_nCurrentTown = 2;
    UseDevice(kDeviceKindTablet);
    Move(0, 0, false);
  }
  void TearDown() override {
    CloseBarMenu(&m_Holder);
    ClearBarState();
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_nPlaySubState = 0;
    g_nCurrentTown = 0;
    g_MouseX = g_MouseY = 0;
    g_bLButtonDown = 0;
    Kiv_ResetDeviceKind();
    CTestBarMenu::ResetAll();
    m_Scene.Down();
    GameTest::TearDown();
  }
  static void UseDevice(int32_t nKind) {
    Kiv_ResetDeviceKind();
    g_nDeviceKindOverride = nKind;
  }
  static void Move(int32_t x, int32_t y, bool bHeld) {
    g_MouseX = x;
    g_MouseY = y;
    g_bLButtonDown = bHeld ? 1 : 0;
  }
  // One frame of the menu's update: the cursor at (x, y), the button held or not, 100 ms.
  void Frame(int32_t x, int32_t y, bool bHeld, bool bPressedNow = false) {
    Move(x, y, bHeld);
    g_FrameDelta = 100;
    m_Play.m_bLeftDownThisFrame = bPressedNow;
    ASSERT_NE(m_Holder.pMenu, nullptr);
    m_Holder.pMenu->Update();
    m_Play.m_bLeftDownThisFrame = false;
  }
  void OpenMenu(std::vector<TestBarButton> buttons) {
    CTestBarMenu::Setup().Buttons = std::move(buttons);
    ASSERT_TRUE(SwitchBarMenu(&m_Holder, 1));
    CTestBarMenu::Log().clear();
  }
  static CKivGuiCtrl* Ctrl(int32_t nId) { return g_PlayGuiList.FindCtrl(nId); }
  static std::vector<std::string> TakeLog() {
    std::vector<std::string> log = CTestBarMenu::Log();
    CTestBarMenu::Log().clear();
    return log;
  }

  PlotAniScene m_Scene;
  CPlayState m_Play;
  BarMenuHolder m_Holder;
  ScopedTestBarMenus m_Kinds{1};
};

// 3005 and 3006 show a preview away from a computer; 3100 and 3101 never do.
const std::vector<TestBarButton> kButtons = {
    {3005, 300, 720, "Hold"}, {3100, 450, 720, "Plain"}, {3006, 600, 720, "Shut", true}, {3101, 750, 720, "Off", true}};

TEST_F(BarMenuSceneTest, AddedButtonsTakeTheirFlagsPlaceAndBarOffset) {
  OpenMenu(kButtons);
  ASSERT_EQ(g_PlayGuiList.GetCount(), 4);
  const uint32_t kPreview = 0x100000;
  // The engine drops hover tracking away from a computer.
  EXPECT_TRUE(Ctrl(3005)->HasFlags(kPreview));
  EXPECT_FALSE(Ctrl(3100)->HasFlags(kPreview));
  EXPECT_TRUE(Ctrl(3006)->HasFlags(kKivGuiInert | kPreview));
  EXPECT_FALSE(Ctrl(3005)->HasFlags(kKivGuiInert));
  for (int32_t nId : {3005, 3100}) {
    CSprite* pSprite = static_cast<CKivGuiWapButtonCtrl*>(Ctrl(nId))->GetSprite();
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(pSprite->m_nZ, 2553);
    ASSERT_NE(pSprite->m_pLogic, nullptr);
    EXPECT_EQ(pSprite->m_pLogic->m_nGameValues[kBarOffsetGameValue], 720 - 695);
  }
  // Labels are the button's width wide.
  ASSERT_EQ(m_Holder.pMenu->m_nLabelCount, 4);
  EXPECT_EQ(m_Holder.pMenu->m_Labels[0].nWidth, kTestBarButtonWidth);
  EXPECT_EQ(m_Holder.pMenu->m_Labels[0].dy, -3);

  // On a computer: hover tracking and its sound, no preview; inflating widens both sides; a plain button has
  // neither; a button born under the cursor is hovered at once.
  UseDevice(kDeviceKindComputer);
  Move(900, 720, false);
  CBarMenuBase* pMenu = m_Holder.pMenu;
  ASSERT_TRUE(pMenu->AddButton(3010, 900, 720, kTestBarButtonSet, false, false, 12, false));
  ASSERT_TRUE(pMenu->AddButton(3011, 200, 650, kTestBarButtonSet, false, true, 0, true));
  EXPECT_TRUE(Ctrl(3010)->HasFlags(0x280));
  EXPECT_FALSE(Ctrl(3010)->HasFlags(kPreview));
  EXPECT_EQ(Ctrl(3010)->m_nRight - Ctrl(3010)->m_nLeft, Ctrl(3011)->m_nRight - Ctrl(3011)->m_nLeft + 24);
  EXPECT_FALSE(Ctrl(3011)->HasFlags(0x280));
  EXPECT_EQ(g_PlayGuiList.GetHovered(), Ctrl(3010));
  EXPECT_TRUE(Ctrl(3010)->HasFlags(kKivGuiHovered));
  g_PlayGuiList.RemoveCtrl(Ctrl(3010));
  g_PlayGuiList.RemoveCtrl(Ctrl(3011));

  // No set name, an unknown set or no play state: no control.
  EXPECT_FALSE(pMenu->AddButton(3012, 10, 10, nullptr, false, false, 0, false));
  EXPECT_FALSE(pMenu->AddButton(3012, 10, 10, "NO_SUCH_SET", false, false, 0, false));
  g_pPlayState = nullptr;
  EXPECT_FALSE(pMenu->AddButton(3012, 10, 10, kTestBarButtonSet, false, false, 0, false));
  EXPECT_EQ(pMenu->AddLocalizedButtonGetCtrl(3012, 10, 10, kTestBarButtonSet, "KIS_X", false, false, 0, 0, false),
            nullptr);
  g_pPlayState = &m_Play;
  EXPECT_EQ(g_PlayGuiList.GetCount(), 4);

  // A decal button with a localised label, or the stand-in text when the key is missing.
  CKivGuiCtrl* pDecal =
      pMenu->AddLocalizedButtonGetCtrl(3013, 100, 700, kTestBarButtonSet, "KIS_NO_SUCH_KEY", false, false, 0, 6, false);
  ASSERT_NE(pDecal, nullptr);
  EXPECT_EQ(pDecal, Ctrl(3013));
  EXPECT_NE(dynamic_cast<CKivGuiWapDecalButtonCtrl*>(pDecal), nullptr);
  EXPECT_STREQ(pMenu->m_Labels[pMenu->m_nLabelCount - 1].szText, "Missing Button Label!");
  EXPECT_EQ(pMenu->m_Labels[pMenu->m_nLabelCount - 1].nWidth, kTestBarButtonWidth + 6);
  g_PlayGuiList.RemoveCtrl(pDecal);
}

TEST_F(BarMenuSceneTest, HoldingAPreviewButtonOnATabletTurnsItInertUntilTheFingerLifts) {
  OpenMenu(kButtons);
  Frame(300, 720, false);
  EXPECT_EQ(m_Holder.pMenu->m_nHoveredId, 3005);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hover 3005"}));
  ASSERT_TRUE(g_PlayGuiList.OnLButtonDown(0, 300, 720));
  ASSERT_EQ(g_PlayGuiList.GetCaptured(), Ctrl(3005));
  for (int i = 0; i < 17; ++i)
    Frame(300, 720, true);
  EXPECT_FALSE(Ctrl(3005)->HasFlags(kKivGuiInert));
  EXPECT_EQ(m_Holder.pMenu->m_nTippedId, 0);
  Frame(300, 720, true);
  // Past 1750 ms: inert, let go by the list, so the release will not press it.
  EXPECT_TRUE(Ctrl(3005)->HasFlags(kKivGuiInert));
  EXPECT_EQ(m_Holder.pMenu->m_nTippedId, 3005);
  EXPECT_EQ(g_PlayGuiList.GetCaptured(), nullptr);
  EXPECT_FALSE(Ctrl(3005)->HasFlags(kKivGuiCaptured));
  Frame(300, 720, true);
  EXPECT_EQ(m_Holder.pMenu->m_nTippedId, 3005);
  Frame(300, 720, false);
  EXPECT_FALSE(Ctrl(3005)->HasFlags(kKivGuiInert));
  EXPECT_EQ(m_Holder.pMenu->m_nTippedId, 0);
  EXPECT_EQ(m_Holder.pMenu->m_uHoverTime, 0u);

  // A button without the preview is never tipped, however long it is held.
  Frame(450, 720, false);
  for (int i = 0; i < 30; ++i)
    Frame(450, 720, true);
  EXPECT_FALSE(Ctrl(3100)->HasFlags(kKivGuiInert));
  EXPECT_EQ(m_Holder.pMenu->m_nTippedId, 0);
}

TEST_F(BarMenuSceneTest, OnAComputerNoButtonHasAPreviewAndHoldingDoesNothing) {
  UseDevice(kDeviceKindComputer);
  OpenMenu(kButtons);
  EXPECT_FALSE(Ctrl(3005)->HasFlags(0x100000));
  Frame(300, 720, false);
  for (int i = 0; i < 30; ++i)
    Frame(300, 720, true);
  EXPECT_FALSE(Ctrl(3005)->HasFlags(kKivGuiInert));
  EXPECT_EQ(m_Holder.pMenu->m_nTippedId, 0);
  EXPECT_EQ(m_Holder.pMenu->m_uHoverTime, 3000u);
}

TEST_F(BarMenuSceneTest, AClickOnAnInertButtonReachesTheMenuOnlyWhileTheLevelRuns) {
  const struct {
    int32_t nDevice;
    int32_t nSubState;
    int32_t nTown;
    int32_t nId;
    bool bReachesMenu;
  } kCases[] = {
      {kDeviceKindComputer, 2, 2, 3006, true},
      {kDeviceKindComputer, 1, 2, 3006, false},
      {kDeviceKindComputer, 15, 2, 3101, false},
      {kDeviceKindTablet, 2, 2, 3101, true},
      // Away from a computer a preview button only grows, except in the first town.
      {kDeviceKindTablet, 2, 2, 3006, false},
      {kDeviceKindTablet, 2, 1, 3006, true},
      // A click on a live button is the button's own business.
      {kDeviceKindComputer, 2, 2, 3005, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "device " << c.nDevice << " sub-state " << c.nSubState << " town " << c.nTown
                                    << " button " << c.nId);
    UseDevice(c.nDevice);
    g_nCurrentTown = c.nTown;
    m_Play.m_nSubState = c.nSubState;
    g_nPlaySubState = c.nSubState;
    OpenMenu(kButtons);
    const int32_t x = Ctrl(c.nId)->m_nCentreX;
    Frame(x, 720, false);
    TakeLog();
    Frame(x, 720, true, true);
    const std::vector<std::string> log = TakeLog();
    const bool bReached = std::find(log.begin(), log.end(), "disabled " + std::to_string(c.nId)) != log.end();
    EXPECT_EQ(bReached, c.bReachesMenu);
  }
}

TEST_F(BarMenuSceneTest, TheHoverSticksOutsideTheBarUntilTheCursorFindsNoControl) {
  OpenMenu(kButtons);
  // A control of the play screen above the bar.
  auto* pOther = new CKivGuiCtrl;
  ASSERT_TRUE(pOther->Init(40032, 20, 280, 80, 320, 0, 0));
  ASSERT_TRUE(g_PlayGuiList.AddCtrl(pOther));
  Frame(300, 720, false);
  ASSERT_EQ(m_Holder.pMenu->m_nHoveredId, 3005);
  TakeLog();
  Frame(50, 300, false);
  EXPECT_EQ(m_Holder.pMenu->m_nHoveredId, 3005);
  EXPECT_TRUE(TakeLog().empty());
  Frame(50, 400, false);
  EXPECT_EQ(m_Holder.pMenu->m_nHoveredId, 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hover 0"}));
  // Inside the bar a move onto another button changes the hover at once.
  Frame(450, 720, false);
  EXPECT_EQ(m_Holder.pMenu->m_nHoveredId, 3100);
}

TEST_F(BarMenuSceneTest, ReopeningRebuildsTheButtonsAndKeepsTheHover) {
  OpenMenu(kButtons);
  Frame(300, 720, false);
  TakeLog();
  ASSERT_TRUE(m_Holder.pMenu->Reopen());
  EXPECT_EQ(g_PlayGuiList.GetCount(), 4);
  EXPECT_EQ(m_Holder.pMenu->m_nType, 1);
  EXPECT_EQ(m_Holder.pMenu->m_nHoveredId, 3005);
  const std::vector<std::string> log = TakeLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "hover 3005");

  // The cursor moved onto another button meanwhile: that one is hovered after the rebuild.
  Move(450, 720, false);
  ASSERT_TRUE(m_Holder.pMenu->Reopen());
  EXPECT_EQ(m_Holder.pMenu->m_nHoveredId, 3100);

  // A tablet finger still held keeps its button pressed through the rebuild.
  Frame(300, 720, false);
  ASSERT_TRUE(g_PlayGuiList.OnLButtonDown(0, 300, 720));
  Frame(300, 720, true);
  ASSERT_GT(m_Holder.pMenu->m_uHoverTime, 0u);
  ASSERT_TRUE(m_Holder.pMenu->Reopen());
  EXPECT_EQ(g_PlayGuiList.GetCaptured(), Ctrl(3005));
  EXPECT_EQ(m_Holder.pMenu->m_uHoverTime, 100u);

  g_pPlayState = nullptr;
  EXPECT_FALSE(m_Holder.pMenu->Reopen());
}

TEST_F(BarMenuSceneTest, ButtonsAndMetersFollowTheCurrentTabsDisplayAsTheBarSlides) {
  CTestBarMenu::Setup().bMeter = true;
  OpenMenu(kButtons);
  CSprite* pMeter = g_Wap.m_pDynamicMgr->FindSpriteById(kTestBarMeterId);
  ASSERT_NE(pMeter, nullptr);
  // Under the plate's default meter rectangle (305, 94)-(945, 110), the plate's corner at (8, 656).
  EXPECT_EQ(pMeter->m_nX, 8 + 625);
  EXPECT_EQ(pMeter->m_nY, 656 + 102);
  const int32_t nMeterY = pMeter->m_nY;
  // Without the tab's display nothing moves.
  m_Holder.pMenu->RepositionBarControls();
  EXPECT_EQ(Ctrl(3005)->m_nCentreY, 720);
  EXPECT_EQ(pMeter->m_nY, nMeterY);

  ASSERT_NE(g_Wap.m_pLogicMgr->CreateTemplate(
                +[](CDynamic*) -> int32_t { return 1; }, "TestBarStill", 0),
            nullptr);
  CSprite* pDisplay = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("TestBarStill", 29601, 512, 600, 2550, 0);
  ASSERT_NE(pDisplay, nullptr);
  BarTab& tab = g_Bar.m_Tabs.Tabs[CTestBarMenu::Setup().nTab];
  tab.nKind = CTestBarMenu::Setup().nTab;
  tab.nDisplaySerial = static_cast<int32_t>(pDisplay->GetSerial());
  g_Bar.m_Holder.pMenu = m_Holder.pMenu;
  m_Holder.pMenu->RepositionBarControls();
  g_Bar.m_Holder.pMenu = nullptr;
  // Each keeps its offset from the display at rest (695).
  CKivGuiCtrl* pButton = Ctrl(3005);
  EXPECT_EQ(pButton->m_nCentreY, 720 - 95);
  EXPECT_EQ(static_cast<CKivGuiWapButtonCtrl*>(pButton)->GetSprite()->m_nY, 720 - 95);
  EXPECT_TRUE(pButton->HitTest(300, 625));
  EXPECT_FALSE(pButton->HitTest(300, 720));
  EXPECT_EQ(pMeter->m_nY, nMeterY - 95);

  // Without a play state the controls stay where they are.
  pDisplay->m_nY = 695;
  g_pPlayState = nullptr;
  m_Holder.pMenu->RepositionBarControls();
  EXPECT_EQ(pButton->m_nCentreY, 625);
}

TEST_F(BarMenuSceneTest, TheTutorialsHighlightShowsTheHoverFrameAndLeavesTheClickToTheButton) {
  UseDevice(kDeviceKindComputer);
  OpenMenu(kButtons);
  auto* pButton = static_cast<CKivGuiWapButtonCtrl*>(Ctrl(3100));
  SetBarCtrlHighlight(pButton, true);
  EXPECT_TRUE(pButton->HasFlags(kBarCtrlHighlight));
  pButton->Update();
  EXPECT_EQ(pButton->GetCurrentFrame(), kKivGuiFrameHover);
  // The press is taken by the button itself, not swallowed by the list.
  ASSERT_TRUE(g_PlayGuiList.OnLButtonDown(0, 450, 720));
  EXPECT_EQ(g_PlayGuiList.GetCaptured(), pButton);
  g_PlayGuiList.OnLButtonUp(0, 450, 720);
  SetBarCtrlHighlight(pButton, false);
  pButton->Update();
  EXPECT_FALSE(pButton->HasFlags(kBarCtrlHighlight | kKivGuiBlinkPhase));
  EXPECT_NE(pButton->GetCurrentFrame(), kKivGuiFrameHover);
  SetBarCtrlHighlight(nullptr, true);
}

TEST_F(BarMenuSceneTest, ThePlateCopiesTheTabsMenuAreaAndLandsCentredInItsWorkingImage) {
  // A clean tab image with a mark at each corner of the menu area.
  ASSERT_TRUE(AddBlankImageSet("GAME_BAR_TABS_PLOT", 0, 1, 1024, 168, 0xFF102030u));
  ASSERT_TRUE(AddBlankImageSet("GAME_BAR_MENUS_PLATES", 1, 1, 1001, 119, 0xFF000000u));
  CImageSet* pTab = g_Wap.m_pImageMgr->FindImageSet("GAME_BAR_TABS_PLOT");
  CKivTex* pClean = pTab->GetImage(0)->GetTexture();
  ASSERT_TRUE(pClean->SetPixel(10, 44, 0xFFFF0000u, 0xFFFFFFFFu));
  ASSERT_TRUE(pClean->SetPixel(1010, 162, 0xFF00FF00u, 0xFFFFFFFFu));
  ASSERT_TRUE(pClean->SetPixel(9, 44, 0xFF0000FFu, 0xFFFFFFFFu));
  g_Bar.m_Tabs.Tabs[kBarTabObject].nKind = kBarTabObject;
  CTestBarMenu menu;
  menu.m_nType = 9;

  ASSERT_TRUE(menu.DrawTabPlate());
  CKivTex* pPlate = GetBarPlateImage()->GetTexture();
  EXPECT_EQ(pPlate->GetPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(pPlate->GetPixel(1000, 118), 0xFF00FF00u);
  EXPECT_EQ(pPlate->GetPixel(1, 0), 0xFF102030u);

  ASSERT_TRUE(menu.CopyPlateToTab());
  CKivTex* pWorking = pTab->GetImage(1)->GetTexture();
  // The plate's centre (500, 59) lands at (508, 104).
  EXPECT_EQ(pWorking->GetPixel(8, 45), 0xFFFF0000u);
  EXPECT_EQ(pWorking->GetPixel(1008, 163), 0xFF00FF00u);

  // Without the tab's record or its set there is nothing to draw from or into.
  g_Bar.m_Tabs.Tabs[kBarTabObject].nKind = 0;
  EXPECT_FALSE(menu.DrawTabPlate());
  EXPECT_FALSE(menu.CopyPlateToTab());
}

TEST_F(BarMenuSceneTest, PriceLabelsSitAboveAndBelowTheirButtonMappedOntoThePlateAtRest) {
  ASSERT_TRUE(AddBlankImageSet("GAME_BAR_MENUS_PLATES", 1, 1, 1001, 119, 0xFF000000u));
  auto* pButton = new CKivGuiCtrl;
  ASSERT_TRUE(pButton->Init(3300, 260, 700, 339, 739, 0, 0));
  ASSERT_TRUE(g_PlayGuiList.AddCtrl(pButton));
  CTestBarMenu::Setup().bRecordText = true;
  CTestBarMenu menu;
  EXPECT_TRUE(menu.DrawPriceLabels(3300, "$500", "2 days"));
  EXPECT_TRUE(menu.DrawPriceLabels(3300, nullptr, ""));
  EXPECT_FALSE(menu.DrawPriceLabels(3301, "$500", "2 days"));
  g_pPlayState = nullptr;
  EXPECT_FALSE(menu.DrawPriceLabels(3300, "$500", "2 days"));
  EXPECT_EQ(CTestBarMenu::TextCalls(), (std::vector<TestBarTextCall>{
                                           {"$500", {233, 33, 342, 45}, 600, 2066, false},
                                           {"2 days", {233, 82, 342, 94}, 600, 2065, false},
                                       }));
}

TEST_F(BarMenuSceneTest, WithoutThePlateNothingIsDrawn) {
  CTestBarMenu menu;
  EXPECT_EQ(GetBarPlateImage(), nullptr);
  EXPECT_FALSE(menu.DrawText("text", KivRect{0, 0, 100, 20}, 900, 2053, 0xFFFFFF, false));
  EXPECT_FALSE(menu.DrawIconByName(kTestBarButtonSet, 1));
  // A plate set without frame 1 is no plate.
  ASSERT_TRUE(AddBlankImageSet("GAME_BAR_MENUS_PLATES", 2, 3, 1001, 119, 0xFF000000u));
  EXPECT_EQ(GetBarPlateImage(), nullptr);
  ASSERT_TRUE(AddBlankImageSet("GAME_BAR_MENUS_PLATES", 1, 1, 1001, 119, 0xFF000000u));
  ASSERT_NE(GetBarPlateImage(), nullptr);
  EXPECT_TRUE(menu.DrawIconByName(kTestBarButtonSet, 1));
  EXPECT_FALSE(menu.DrawIconByName(kTestBarButtonSet, 7));
  EXPECT_EQ(GetBarPlateImage()->GetTexture()->GetPixel(64, 62), kTestBarButtonColours[1]);
}

// A text is drawn at the size it shrank to; one that does not fit its band even at the smallest size is noted, so
// the band checks of the whole menus can catch it.
TEST_F(BarMenuSceneTest, ATextThatFitsNowhereIsNotedAndOneThatFitsIsNot) {
  ASSERT_TRUE(AddBlankImageSet("GAME_BAR_MENUS_PLATES", 1, 1, 1001, 119, 0xFF000000u));
  CKivText fonts;
  ASSERT_NE(fonts.LoadFont(kTopBarDejaVuBold, "Primary", false, 0, false, 3000), nullptr);
  CKivText* pOldFonts = g_pTextFonts;
  g_pTextFonts = &fonts;
  CTestBarMenu menu;
  TakeBarTextMisfits();
  EXPECT_TRUE(menu.DrawText("Rent", KivRect{0, 0, 400, 40}, 900, 2053, 0xFFFFFF, false));
  EXPECT_EQ(TakeBarTextMisfits(), std::vector<std::string>{});
  const std::string sLong(400, 'W');
  EXPECT_TRUE(menu.DrawText(sLong.c_str(), KivRect{0, 0, 100, 20}, 900, 2053, 0xFFFFFF, false));
  EXPECT_TRUE(menu.DrawText(sLong.c_str(), KivRect{0, 20, 100, 40}, 900, 2053, 0xFFFFFF, true));
  EXPECT_EQ(TakeBarTextMisfits().size(), 2u);
  g_pTextFonts = pOldFonts;
}

}  // namespace
}  // namespace kivtest
