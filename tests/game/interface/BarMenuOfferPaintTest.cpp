// The offer and paint menus: accepting sells at the offered price, rejecting relists only the player's house,
// the pane's rows shift up without rent and its text follows the hovered button; a colour starts the paint job,
// the house's own colour is inert and the worker says so, Back returns to the house menu, and the preview adds
// paint's appeal only to an unpainted house.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameUtils.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuHouse.h"
#include "game/interface/BarMenuOffer.h"
#include "game/interface/BarMenuPaint.h"
#include "game/play/PlayState.h"
#include "game/world/PersonList.h"
#include "game/world/PlotJobs.h"
#include "game/world/StructureRules.h"
#include "game/world/Talks.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"
#include "tests/runtime/WapTestScene.h"

namespace kivtest {
namespace {

// A house worth 40000 with a paint job entry. m_pEntry keeps the entry so tests can add rent
// later.
constexpr int32_t kHouseModel = 7;
using Commands = std::vector<std::pair<uintptr_t, intptr_t>>;

// Each kind with the texts it draws and the row (by the rectangle's top) they stand in.
template <class TMenu>
class CRecordingMenu : public TMenu {
public:
  bool DrawText(const char* pszText, const KivRect& rc, int32_t nSize, uint32_t uFlags, uint32_t uColor,
                bool bOutline) override {
    m_Texts.emplace_back(pszText != nullptr ? pszText : "", rc.nTop);
    return TMenu::DrawText(pszText, rc, nSize, uFlags, uColor, bOutline);
  }
  // Matches any recorded text containing s, so a money amount is found inside a longer line.
  bool HasText(const std::string& s) const {
    for (const auto& [sText, nTop] : m_Texts)
      if (sText.find(s) != std::string::npos)
        return true;
    return false;
  }
  // Returns the first match's rectangle top, or -1 if nothing matches.
  int32_t TopOf(const std::string& s) const {
    for (const auto& [sText, nTop] : m_Texts)
      if (sText.find(s) != std::string::npos)
        return nTop;
    return -1;
  }
  std::vector<std::pair<std::string, int32_t>> m_Texts;
};

class BarMenuOfferPaintTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    for (const char* pszSet :
         {"GAME_BAR_BUTTONS_ACCEPT", "GAME_BAR_BUTTONS_REJECT", "GAME_BAR_BUTTONS_COLORRED",
          "GAME_BAR_BUTTONS_COLORORANGE", "GAME_BAR_BUTTONS_COLORGREEN", "GAME_BAR_BUTTONS_COLORBLUE",
          "GAME_BAR_BUTTONS_COLORPURPLE", "GAME_BAR_BUTTONS_COLORPINK", "GAME_BAR_BUTTONS_BACK"})
      ASSERT_TRUE(AddBlankImageSet(pszSet, 1, 4, 76, 64, 0xFF808080u)) << pszSet;
    g_PlayGuiList.Reset();
    g_pPlayState = &m_Play;
    g_Worker.Reset();
    HouseData& entry = DefineModel(kHouseModel, kHouseKindHouse);
    entry.nValues[0] = 40000;
    entry.Jobs[kHouseJobPaint] = {1, 5, 10};
    m_pEntry = &entry;
    m_pPlot = AddPlot(400, 300, kHouseModel, 1);
    ASSERT_NE(m_pPlot, nullptr);
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
    // Commands queued while setting up are dropped, so each test's first TakeCommands sees only
    // its own.
    m_Bar.TakeCommands();
  }
  void TearDown() override {
    g_PlayGuiList.Reset();
    g_pPlayState = nullptr;
    g_Worker.Reset();
    ClearTalks();
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  static bool IsInert(int32_t nId) {
    CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId);
    return pCtrl != nullptr && (pCtrl->m_uFlags & kKivGuiInert) != 0;
  }
  // Amounts are formatted by the game's FormatMoney so they match the drawn text exactly.
  static std::string Money(int32_t n) {
    char sz[kFormatBufferSize] = {};
    FormatMoney(sz, n);
    return sz;
  }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  HouseData* m_pEntry = nullptr;
  PlotRecord* m_pPlot = nullptr;
};

// State 7 with an offer of 34000 and 1000 in hand. Rejecting the player's house returns it to
// listed (3), resets its time, asks for a reopen and posts one command. Accepting adds the offer,
// 1000 + 34000 = 35000, and hands the house to owner 0.
TEST_F(BarMenuOfferPaintTest, AcceptingSellsAtTheOfferedPriceAndRejectingRelistsOnlyThePlayersHouse) {
  CBarMenuOffer menu;
  m_pPlot->nState = 7;
  m_pPlot->nTimeInState = 5000;
  m_pPlot->House.nOfferPrice = 34000;
  g_Player.m_nMoney = 1000;

  // Another owner's house: reject changes nothing and keeps the menu.
  m_pPlot->House.nOwner = 0;
  EXPECT_TRUE(menu.OnCommand(kOfferRejectId));
  EXPECT_EQ(m_pPlot->nState, 7);
  EXPECT_FALSE(g_Bar.m_Holder.bReopenRequested);
  EXPECT_TRUE(m_Bar.TakeCommands().empty());

  m_pPlot->House.nOwner = 1;
  EXPECT_TRUE(menu.OnCommand(kOfferRejectId));
  EXPECT_EQ(m_pPlot->nState, 3);
  EXPECT_EQ(m_pPlot->nTimeInState, 0u);
  EXPECT_TRUE(g_Bar.m_Holder.bReopenRequested);
  EXPECT_EQ(m_Bar.TakeCommands().size(), 1u);

  // The state is put back to 7 because the reject moved it to 3.
  m_pPlot->nState = 7;
  EXPECT_TRUE(menu.OnCommand(kOfferAcceptId));
  EXPECT_EQ(g_Player.m_nMoney, 35000);
  EXPECT_EQ(m_pPlot->House.nOwner, 0);
  EXPECT_EQ(m_Bar.TakeCommands().size(), 1u);
  // 3353 is no offer button, so it is refused. So is accept with no plot selected.
  EXPECT_FALSE(menu.OnCommand(3353));
  g_MapMgr.m_nSelectedPlot = -1;
  EXPECT_FALSE(menu.OnCommand(kOfferAcceptId));
}

TEST_F(BarMenuOfferPaintTest, TheOfferPaneShiftsTheValueUpWithoutRentAndNamesTheHoveredChoice) {
  const struct {
    int32_t nHovered;
    bool bHouse;
    const char* pszKey;
  } kKeys[] = {{0, true, "KIS_OFFER_1"},
               {0, false, "KIS_OFFER_2"},
               {kOfferAcceptId, true, "KIS_OFFER_4"},
               {kOfferAcceptId, false, "KIS_OFFER_5"},
               {kOfferRejectId, true, "KIS_OFFER_7"},
               {kOfferRejectId, false, "KIS_OFFER_8"},
               {3024, true, "KIS_OFFER_1"}};
  // Hovering 0 gives the default sentence, and an unhandled id such as 3024 falls back to it too.
  // A house takes the first key of each pair, any other structure the second.
  for (const auto& c : kKeys)
    EXPECT_STREQ(GetOfferTextKey(c.nHovered, c.bHouse), c.pszKey) << c.nHovered << c.bHouse;

  m_pPlot->nState = 7;
  m_pPlot->House.nOfferPrice = 34000;
  const std::string sValue = Money(GetHouseValue(&m_pPlot->House, 0));
  // The no-rent pane is drawn before the rent is set and the other after it. In the one with rent,
  // the value row stands 19 lower.
  CRecordingMenu<CBarMenuOffer> noRent;
  noRent.DrawContents();
  m_pEntry->nRents[0] = 900;
  ASSERT_GT(GetHouseRent(&m_pPlot->House, 0), 0);
  CRecordingMenu<CBarMenuOffer> withRent;
  withRent.DrawContents();
  ASSERT_TRUE(noRent.HasText(sValue));
  ASSERT_TRUE(withRent.HasText(sValue));
  EXPECT_EQ(withRent.TopOf(sValue) - noRent.TopOf(sValue), 19);
  EXPECT_TRUE(withRent.HasText(Money(GetHouseRent(&m_pPlot->House, 0))));
}

// The buyer opens the offer's sentence with a capital and stands inside the hovered choice's in lower case.
TEST_F(BarMenuOfferPaintTest, TheBuyerIsNamedInLowerCaseInsideASentence) {
  AddStrings(
      "[string]\nID=KIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY\nval=A private buyer\n"
      "[string]\nID=KIS_OFFER_1\nval={$OfferOwner} offers {$Price} for your house.\n"
      "[string]\nID=KIS_OFFER_4\nval=Sell your house to {$OfferOwner} for {$Price}.\n"
      "[string]\nID=KIS_OFFER_7\nval=Keep it listed. {$OfferOwner} may come back.\n");
  m_pPlot->nState = 7;
  m_pPlot->House.nOfferPrice = 34000;
  // Named variables are filled through the text table and the program's formatter, as in the game.
  CKivInfo* pOldTextInfo = g_pTextInfo;
  KivStringFormatter* pOldLocalizer = g_pLocalizer;
  g_pTextInfo = &g_StringTableInfo;
  g_pLocalizer = &g_StringFormatter;
  // The English flag and both text pointers are put back at the end. Only EXPECT checks stand in
  // between, so a failure does not skip the restore.
  const bool bEnglish = g_bLanguageIsEnglish;
  g_bLanguageIsEnglish = true;
  const struct {
    int32_t nHovered;
    const char* pszText;
  } kCases[] = {{0, "A private buyer offers "},
                {kOfferAcceptId, "Sell your house to a private buyer for "},
                {kOfferRejectId, "Keep it listed. A private buyer may come back."}};
  for (const auto& c : kCases) {
    CRecordingMenu<CBarMenuOffer> menu;
    // The first case checks only the sentence's start because the price follows it.
    menu.m_nHoveredId = c.nHovered;
    menu.DrawContents();
    EXPECT_TRUE(menu.HasText(c.pszText)) << c.pszText;
  }
  g_bLanguageIsEnglish = bEnglish;
  g_pTextInfo = pOldTextInfo;
  g_pLocalizer = pOldLocalizer;
}

// The repair pane's title was "REPAIR THE structural DAMAGE": the damage's name stayed in lower case.
TEST_F(BarMenuOfferPaintTest, TheRepairTitleIsInCapitalsWithTheDamagesName) {
  AddStrings(
      "[string]\nID=KIS_HOUSE_24\nval=REPAIR THE {$Damage} DAMAGE\n"
      "[string]\nID=KIS_DAMAGE_CATEGORY_STRUCTURAL\nval=structural\n");
  CKivInfo* pOldTextInfo = g_pTextInfo;
  KivStringFormatter* pOldLocalizer = g_pLocalizer;
  g_pTextInfo = &g_StringTableInfo;
  g_pLocalizer = &g_StringFormatter;
  const bool bEnglish = g_bLanguageIsEnglish;
  g_bLanguageIsEnglish = true;
  m_pPlot->nState = 1;
  // Damage category 3 is drawn with the STRUCTURAL key's text, and hovering 3028 (repair) brings
  // up the title. The whole title is expected in capitals, the damage name included.
  m_pPlot->House.nDamageCategory = 3;
  CRecordingMenu<CBarMenuHouse> menu;
  menu.m_nHoveredId = 3028;
  menu.DrawContents();
  EXPECT_TRUE(menu.HasText("REPAIR THE STRUCTURAL DAMAGE"));
  g_bLanguageIsEnglish = bEnglish;
  g_pTextInfo = pOldTextInfo;
  g_pLocalizer = pOldLocalizer;
}

TEST_F(BarMenuOfferPaintTest, TheHousesOwnColourIsInertAndTheWorkerSaysSo) {
  // Colour 1 makes 3411 inert, and 3413 later starts a job with data 3, so 3411 and 3413 stand for
  // colours 1 and 3.
  m_pPlot->House.nPaintColour = 1;
  CBarMenuPaint menu;
  ASSERT_TRUE(menu.Open(20));
  EXPECT_TRUE(IsInert(3411));
  for (int32_t nId : {3412, 3413, 3414, 3415, 3416, kPaintBackId})
    EXPECT_FALSE(IsInert(nId)) << nId;
  ASSERT_NE(g_PlayGuiList.FindCtrl(3416), nullptr);
  // The last colour sits at 835, and Back stands 84 to its right at 919.
  EXPECT_EQ(g_PlayGuiList.FindCtrl(3416)->m_nCentreX, 835);
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kPaintBackId)->m_nCentreX, 919);

  const std::string sTalk = "[Worker_AlreadyPaintedThatColor]\ntext1=It's that colour already.\n";
  ASSERT_TRUE(AddTalkGroupFromText("Worker", sTalk.data(), sTalk.size()));
  // The inert colour's click is still taken, and the worker's topic names it. The talk is
  // registered just before, and ClearTalks in TearDown removes it.
  EXPECT_TRUE(menu.OnDisabledClick(3411));
  EXPECT_STREQ(g_Worker.m_szTopic, "Worker_AlreadyPaintedThatColor");
  menu.Close();
}

TEST_F(BarMenuOfferPaintTest, AColourStartsThePaintJobAndBackReturnsToTheHouseMenu) {
  CBarMenuPaint menu;
  g_Player.m_nWorkers = 2;
  g_Player.m_nMaterials = 100;
  // Back posts the house menu's id, 13, whatever the workers and materials.
  EXPECT_TRUE(menu.OnCommand(kPaintBackId));
  EXPECT_EQ(m_Bar.TakeCommands(), (Commands{{43142, 13}}));

  // Damage goes with the job that starts, and stays when it cannot.
  m_pPlot->House.nDamageCategory = 2;
  g_Player.m_nMaterials = 0;
  // With no materials the job cannot start. The command is still taken, but the damage and the
  // empty job type stay.
  EXPECT_TRUE(menu.OnCommand(3413));
  EXPECT_EQ(m_pPlot->House.nDamageCategory, 2);
  EXPECT_EQ(m_pPlot->Job.nType, 0);
  m_Bar.TakeCommands();

  g_Player.m_nMaterials = 100;
  // With materials the job starts, clears the damage, carries colour 3 as its data and posts one
  // command.
  EXPECT_TRUE(menu.OnCommand(3413));
  EXPECT_EQ(m_pPlot->House.nDamageCategory, 0);
  EXPECT_NE(m_pPlot->Job.nType, 0);
  EXPECT_EQ(m_pPlot->Job.nData, 3);
  EXPECT_EQ(m_Bar.TakeCommands().size(), 1u);
}

TEST_F(BarMenuOfferPaintTest, ThePreviewAddsPaintsAppealOnlyToAnUnpaintedHouse) {
  m_pEntry->nRents[0] = 1000;
  // GetHouseValue's second argument changes the result: 5 gives nPainted and 0 gives nPlain. The
  // assertion that they differ lets the checks below tell the two apart.
  const int32_t nPlain = GetHouseValue(&m_pPlot->House, 0);
  const int32_t nPainted = GetHouseValue(&m_pPlot->House, 5);
  ASSERT_NE(nPlain, nPainted);
  CRecordingMenu<CBarMenuPaint> unpainted;
  unpainted.m_nHoveredId = 3412;
  unpainted.DrawContents();
  EXPECT_TRUE(unpainted.HasText(Money(nPainted)));
  // The owner sees the job's needs.
  EXPECT_EQ(unpainted.m_Texts.size() >= 4, true);

  // With colour 4 already on the house, the preview keeps the plain value, and the painted amount
  // must not appear.
  m_pPlot->House.nPaintColour = 4;
  CRecordingMenu<CBarMenuPaint> painted;
  painted.DrawContents();
  EXPECT_TRUE(painted.HasText(Money(nPlain)));
  EXPECT_FALSE(painted.HasText(Money(nPainted)));
}

// The shipped archive makes every button set the house, offer and paint menus show, the done marks' twins
// included (a set name's underscores are its folders), each with its four frames.
class HouseButtonContentTest : public WapSceneTest {
protected:
  void SetUp() override {
    WapSceneTest::SetUp();
    // The common archive is opened before the scene. Every set under GAME_IMAGES is then added
    // with the prefix GAME and '_' as separator, and at least one set is required.
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(InitScene());
    ASSERT_GT(m_Wap.m_pImageMgr->AddImageSetsFromRezDir(g_RezMgr.GetRootDir()->FindDir("GAME_IMAGES"), "GAME", "_"), 0);
  }
  void TearDown() override {
    // The wap is shut down before the archives close.
    m_Wap.Term();
    g_RezMgr.CloseAll();
    WapSceneTest::TearDown();
  }
};

TEST_F(HouseButtonContentTest, EveryHouseMenuButtonSetHasItsFourFramesAndTheOfferHasItsDigits) {
  const char* const kNames[] = {
      "UPGRADE",    "UPGRADE2",        "UPGRADE3",    "UPGRADE3_CHECKED", "REPAIR",    "DEMOLISH",
      "INSPECT",    "INSPECT_CHECKED", "PAINT",       "REPAINT",          "LANDSCAPE", "LANDSCAPE_CHECKED",
      "RESTORE",    "FLIPIT",          "STAGE",       "STAGE_CHECKED",    "APPRAISE",  "APPRAISE_CHECKED",
      "INCREASE",   "DECREASE",        "ACCEPT",      "REJECT",           "COLORRED",  "COLORORANGE",
      "COLORGREEN", "COLORBLUE",       "COLORPURPLE", "COLORPINK"};
  // Each set must span frames 1 to 4 and its first frame must be 76 by 64, the same shape the
  // other fixtures give their blank sets.
  for (const char* pszName : kNames) {
    const std::string sSet = std::string("GAME_BAR_BUTTONS_") + pszName;
    CImageSet* pSet = m_Wap.m_pImageMgr->FindImageSet(sSet.c_str());
    ASSERT_NE(pSet, nullptr) << sSet;
    EXPECT_EQ(pSet->GetFirst(), 1) << sSet;
    EXPECT_EQ(pSet->GetLast(), 4) << sSet;
    CImage* pFirst = m_Wap.m_pImageMgr->GetImage(sSet.c_str(), 1);
    ASSERT_NE(pFirst, nullptr) << sSet;
    EXPECT_EQ(pFirst->m_nWidth, 76) << sSet;
    EXPECT_EQ(pFirst->m_nHeight, 64) << sSet;
  }
  // The buy-house menu's offer: digits 0-9, the currency signs and the separator.
  CImageSet* pDigits = m_Wap.m_pImageMgr->FindImageSet("GAME_BAR_NUMBERS_OFFER");
  ASSERT_NE(pDigits, nullptr);
  // The digit set runs from frame 0 to 12, thirteen frames in all.
  EXPECT_EQ(pDigits->GetFirst(), 0);
  EXPECT_EQ(pDigits->GetLast(), 12);
}

}  // namespace
}  // namespace kivtest
