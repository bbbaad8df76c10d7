// The goals' texts on a small string table: progress suffixes, plural keys and name fallbacks, the level's own
// texts, the shop texts' checked substitution, cuts on whole characters and the goal line.
#include <gtest/gtest.h>

#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "game/base/GameStats.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"
#include "game/play/GoalTexts.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "tests/game/management/GameTestFixture.h"

namespace kivtest {
namespace {

constexpr int32_t kStatConstructions = 3;

class GoalTextsTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
    g_pTextInfo = &g_StringTableInfo;
    g_pLocalizer = &g_StringFormatter;
    g_GoalMgr.Reset();
    ClearStats(&g_LevelStats);
    g_Player.Reset();
    HD_Clear();
    ResetMapMgr();
    g_nCurrentTown = 1;
    g_nCurrentLevel = 7;
  }
  void TearDown() override {
    g_GoalMgr.Reset();
    ClearStats(&g_LevelStats);
    HD_Clear();
    g_nCurrentTown = 1;
    g_nCurrentLevel = 0;
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    GameTest::TearDown();
  }
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
  static std::string Entry(const std::string& sKey, const std::string& sVal, const std::string& sExtra = "") {
    return "[string]\nID=" + sKey + "\nval=" + sVal + "\n" + sExtra + "\n";
  }
  // A goal added to the list (so it has a place for the level's texts).
  static CGoalBase* Add(int32_t nType, int32_t d1, int32_t d2 = 0, int32_t d3 = 0) {
    EXPECT_TRUE(g_GoalMgr.AddGoal(nType, d1, d2, d3));
    return g_GoalMgr.m_apGoals[g_GoalMgr.m_nCount - 1];
  }
  static std::string Full(const CGoalBase* pGoal) {
    std::string s;
    EXPECT_TRUE(pGoal->GetText(&s));
    return s;
  }
  static std::string Mini(const CGoalBase* pGoal) {
    std::string s;
    EXPECT_TRUE(pGoal->GetMiniText(&s));
    return s;
  }
};

TEST_F(GoalTextsTest, ProgressShowsOnlyWhatIsStillNeededOfSeveral) {
  AddStrings(Entry("KIS_GOAL_CONSTRUCT_1", "Build 1") + Entry("KIS_GOAL_CONSTRUCT_2", "Build {$Count}") +
             Entry("KIS_GOAL_BASE_1", " ({$Needed} to go)") + Entry("KIS_GOAL_CONSTRUCT_4", "{$Count} houses"));
  struct Case {
    int32_t nWanted;
    int32_t nDone;
    const char* pszFull;
  };
  const Case cases[] = {
      {1, 0, "Build 1"},                      // one wanted: never a progress text
      {5, 0, "Build 5"},                      // nothing done yet
      {5, 2, "Build 5 (3 to go)"},            // three still needed
      {5, 5, "Build 5"},                      // met
      {5, 9, "Build 5"},                      // more than met
      {2000, 1, "Build 2000 (1,999 to go)"},  // the count with separators
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nWanted * 100 + c.nDone);
    g_GoalMgr.Reset();
    g_LevelStats.m_anCounters[kStatConstructions] = c.nDone;
    CGoalBase* pGoal = Add(8, c.nWanted);
    EXPECT_EQ(Full(pGoal), c.pszFull);
    if (c.nWanted > 1) {
      EXPECT_EQ(Mini(pGoal), std::to_string(c.nWanted) + " houses");  // the short text has no progress
    }
  }
  // A missing key still answers, with an empty text.
  g_GoalMgr.Reset();
  EXPECT_EQ(Mini(Add(8, 1)), "");
}

TEST_F(GoalTextsTest, NamedVariablesUseMoneyAndSeparatorFormats) {
  AddStrings(Entry("KIS_GOAL_MONEY_1", "Have {$Money} in the bank") + Entry("KIS_GOAL_MONEY_2", "{$Money}") +
             Entry("KIS_GOAL_MATERIALS_2", "Stock {$Count} materials") + Entry("KIS_GOAL_BASE_1", " ({$Needed} left)"));
  EXPECT_EQ(Full(Add(1, 90000)), "Have $90,000 in the bank");
  EXPECT_EQ(Mini(g_GoalMgr.m_apGoals[0]), "$90,000");
  g_Player.m_nMaterials = 500;
  EXPECT_EQ(Full(Add(37, 12000)), "Stock 12,000 materials (11,500 left)");
}

TEST_F(GoalTextsTest, PluralKeysOnlyWhenPresentAndNameFallbacks) {
  AddStrings(Entry("KIS_GOAL_LANDSCAPE_1", "Landscape one {$Model}") + Entry("KIS_HOUSE", "house") +
             Entry("KIS_HOUSES", "houses") + Entry("KIS_SHOPS", "shops") + Entry("KIS_COLOR_RED", "Red") +
             Entry("KIS_COLOR_RED_WITH_SINGLE", "") + Entry("KIS_COLOR_BLUE_WITH_PLURAL", "Painted BLUE") +
             Entry("KIS_GOAL_PAINT_PAINTED", "Painted") + Entry("KIS_GOAL_PAINT_2", "{$Count} {$Model} {$Color}") +
             Entry("KIS_TYPE_NAME_PARK", "park") + Entry("KIS_TYPE_NAME_PARK_PLURAL", "parks"));
  // Model 0 stands for any house once its entry exists.
  g_HouseData[0].nValues[0] = 1;
  CGoalBase* pLandscape = Add(24, 2, 0);
  EXPECT_EQ(Full(pLandscape), "Landscape one houses");                              // no plural key: the singular one
  AddStrings(Entry("kis_goal_landscape_1_plural", "Landscape {$Count} {$Model}"));  // lookups ignore case
  EXPECT_EQ(Full(pLandscape), "Landscape 2 houses");

  // A paint goal for any model and a count of 3: the plural generic name, the colour lowered.
  EXPECT_EQ(Full(Add(23, 3, 0, kGoalColourBlue)), "3 houses painted blue");

  struct Colour {
    int32_t nColour;
    bool bPlural;
    const char* pszText;
  };
  const Colour colours[] = {
      {kGoalColourRed, false, "Red"},           // empty "_WITH_SINGLE": the plain key
      {kGoalColourBlue, true, "Painted BLUE"},  // the "_WITH_PLURAL" text as it stands
      {kGoalColourGreen, true, ""},             // neither key
      {0, false, "Painted"},                    // any colour
      {9, true, "Painted"},                     // "_WITH_PLURAL" missing: the plain "painted" key
  };
  for (const Colour& c : colours)
    EXPECT_EQ(CGoalPaint::GetColorText(c.nColour, c.bPlural), c.pszText) << c.nColour;

  EXPECT_EQ(GetModelNameText(true, 0, true, kHouseKindShop), "shops");
  EXPECT_EQ(GetModelNameText(true, 0, false, kHouseKindHouse), "");   // no generic name allowed
  EXPECT_EQ(GetModelNameText(false, 77, true, kHouseKindHouse), "");  // an undefined model
  g_HouseData[0].nValues[0] = 0;
  EXPECT_EQ(GetModelNameText(false, 0, true, kHouseKindHouse), "");  // model 0 itself undefined
  EXPECT_EQ(GetStructureTypeNameText(kHouseKindPark, true), "parks");
  EXPECT_EQ(GetStructureTypeNameText(kHouseKindPark, false), "park");
  EXPECT_EQ(GetStructureTypeNameText(8, false), "");
}

// The paint goal needs a model name and a colour name at once: each helper answers a text of its own.
TEST_F(GoalTextsTest, NameHelpersDoNotShareABuffer) {
  AddStrings(Entry("KIS_HOUSES", "houses") + Entry("KIS_COLOR_PINK_WITH_PLURAL", "painted pink"));
  g_HouseData[0].nValues[0] = 1;
  const std::string sModel = GetModelNameText(true, 0, true, kHouseKindHouse);
  const std::string sColour = CGoalPaint::GetColorText(kGoalColourPink, true);
  EXPECT_EQ(sModel, "houses");
  EXPECT_EQ(sColour, "painted pink");
}

TEST_F(GoalTextsTest, LevelTextsOnlyOnTrackOneForGoalsOfTheList) {
  AddStrings(Entry("KIS_GOAL_BUY_2", "Buy {$Count}") + Entry("KIS_GOAL_2_LEVEL_7", "Buy {$Count} old houses") +
             Entry("KIS_GOAL_1_LEVEL_7", ""));
  CGoalBase* pFirst = Add(6, 2);
  CGoalBase* pSecond = Add(6, 2);
  g_Track = 1;
  EXPECT_EQ(Full(pFirst), "Buy 2");  // an empty level text counts as none
  EXPECT_EQ(Full(pSecond), "Buy 2 old houses");
  EXPECT_EQ(Mini(pSecond), "");  // the short text never takes it
  g_Track = 2;
  EXPECT_EQ(Full(pSecond), "Buy 2");
  // A trigger has no place in the list.
  g_Track = 1;
  ASSERT_TRUE(g_GoalMgr.SetGoalTrigger(1, 6));
  std::string sText;
  EXPECT_FALSE(pSecond->m_pTrigger->GetLevelText(&sText));
}

TEST_F(GoalTextsTest, SpecialPlotFallsBackToTheLevelsKey) {
  g_nCurrentTown = 2;
  AddStrings(Entry("KIS_GOAL_SPECIALPLOT_TOWN2_ACTION3_LEVEL7", "Open the harbour") +
             Entry("KIS_GOAL_SPECIALPLOT_MINI_TOWN2_ACTION3", "Harbour"));
  CGoalBase* pGoal = Add(41, 3);
  EXPECT_EQ(Full(pGoal), "Open the harbour");
  EXPECT_EQ(Mini(pGoal), "Harbour");
  AddStrings(Entry("KIS_GOAL_SPECIALPLOT_TOWN2_ACTION3", "Open the town's harbour"));
  EXPECT_EQ(Full(pGoal), "Open the town's harbour");
}

TEST_F(GoalTextsTest, ShopTextsGoThroughTheCheckedSubstitution) {
  g_HouseData[0].nValues[0] = 1;
  struct Case {
    const char* pszTable;
    int32_t nCount;
    const char* pszFull;
  };
  const Case cases[] = {
      {"[string]\nID=KIS_GOAL_FANCYSHOP_1_PLURAL\nval=Dress up %i %s\n", 2, "Dress up 2 shops"},
      {"[string]\nID=KIS_GOAL_FANCYSHOP_1_PLURAL\nval=%s: %i to dress up\norder=NAME_COUNT\n", 2,
       "shops: 2 to dress up"},
      {"[string]\nID=KIS_GOAL_FANCYSHOP_1\nval=Dress up %i %s\n", 1, "Dress up 1 shop"},
      // Only the singular text: it stands in with its own order.
      {"[string]\nID=KIS_GOAL_FANCYSHOP_1\nval=%s x%i\norder=name_count\n", 2, "shops x2"},
      // Directives that do not fit stay as they are: nothing is read past the two arguments.
      {"[string]\nID=KIS_GOAL_FANCYSHOP_1_PLURAL\nval=%s%n%s\n", 2, "%s%n%s"},
      {"[string]\nID=KIS_GOAL_FANCYSHOP_1_PLURAL\nval=Dress up %i\n", 2, "Dress up 2"},
      {"[string]\nID=KIS_GOAL_FANCYSHOP_1_PLURAL\nval=%i %s %s %i %x %08.3f\n", 2, "2 shops %s %i %x %08.3f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszTable);
    ResetStringTable();
    AddStrings(std::string(c.pszTable) + "[string]\nID=KIS_SHOP\nval=shop\n[string]\nID=KIS_SHOPS\nval=shops\n");
    g_GoalMgr.Reset();
    EXPECT_EQ(Full(Add(33, c.nCount, 0)), c.pszFull);
  }
  // The short text with a progress-free format.
  ResetStringTable();
  AddStrings("[string]\nID=KIS_GOAL_FANCYSHOP_2_PLURAL\nval=%i fancy %s\n[string]\nID=KIS_SHOPS\nval=shops\n");
  EXPECT_EQ(Mini(g_GoalMgr.m_apGoals[0]), "2 fancy shops");
}

TEST_F(GoalTextsTest, SuffixKindsAddWhatIsLeftOnlyWhileSomethingIs) {
  AddStrings(Entry("KIS_GOAL_NORUNDOWN_1", "Fix {$Count} rundown houses") +
             Entry("KIS_GOAL_NORUNDOWN_3", "({$Count} left, and a note far longer than the suffix may be)") +
             Entry("KIS_GOAL_MINAPPEAL_1", "Every house at {$MinAppeal}") +
             Entry("KIS_GOAL_MINAPPEAL_2", "All at {$MinAppeal}") + Entry("KIS_GOAL_NORUNDOWN_2", "Tidy {$Count}"));
  CGoalBase* pRundown = Add(30, 0);
  EXPECT_EQ(Full(pRundown), "Fix {$Count} rundown houses");  // nothing left: no suffix, never formatted
  g_MapMgr.m_nPlots = 3;
  for (int32_t i = 0; i < 3; ++i) {
    g_Plots[i].nPlot = i;
    g_Plots[i].House.bRundown = i != 1;
  }
  // The suffix is formatted on its own and cut to 31 bytes; the main text stays as written.
  EXPECT_EQ(Full(pRundown), "Fix {$Count} rundown houses (2 left, and a note far longer ");
  EXPECT_EQ(Mini(pRundown), "Tidy {$Count}");  // plain
  // The lots goal's suffix is the progress text, which brings its own space.
  AddStrings(Entry("KIS_GOAL_FULL_1", "Fill every lot") + Entry("KIS_GOAL_BASE_1", " ({$Needed} to go)"));
  g_HouseData[0].nValues[0] = 1;  // the plots stand on model 0, a lot
  EXPECT_EQ(Full(Add(17, 0)), "Fill every lot (3 to go)");
  // The minimum-appeal goal formats its whole text.
  CGoalBase* pMinAppeal = Add(27, 6);
  EXPECT_EQ(Full(pMinAppeal), "Every house at 6");
  EXPECT_EQ(Mini(pMinAppeal), "All at 6");
}

TEST_F(GoalTextsTest, CutsEndOnWholeCharacters) {
  // 1 + 100 x 2 bytes: a cut at 126 or 127 bytes would split the 63rd character.
  std::string sLong = "a";
  for (int i = 0; i < 100; ++i)
    sLong += "\xC3\xA9";  // e with an acute accent
  AddStrings(Entry("KIS_GOAL_1_LEVEL_7", sLong) + Entry("KIS_GOAL_SELL_2", sLong) + Entry("KIS_GOAL_SELL_4", sLong));
  g_Track = 1;
  CGoalBase* pGoal = Add(7, 4);
  std::string sLevel;
  ASSERT_TRUE(pGoal->GetLevelText(&sLevel));
  EXPECT_EQ(sLevel, sLong.substr(0, 125));  // 126 would split a character
  EXPECT_EQ(Full(pGoal), sLevel);
  EXPECT_EQ(Mini(pGoal), sLong.substr(0, 127));
  EXPECT_EQ(Full(Add(7, 4)), sLong.substr(0, 127));  // the second goal has no level text

  // The shop text's substitution is cut after it is filled, on a character too.
  g_HouseData[0].nValues[0] = 1;
  std::string sAccents;
  for (int i = 0; i < 70; ++i)
    sAccents += "\xC3\xA9";
  AddStrings(Entry("KIS_GOAL_FANCYSHOP_1_PLURAL", "%i " + sAccents));
  EXPECT_EQ(Full(Add(33, 2)), "2 " + sAccents.substr(0, 124));
  g_GoalMgr.RemoveGoal(1);

  std::string sCut = "\xE2\x82\xAC\xE2\x82\xAC";  // two euro signs, three bytes each
  CutUtf8Text(&sCut, 4);
  EXPECT_EQ(sCut, "\xE2\x82\xAC");

  // The goal line keeps 255 bytes at most, on a whole character.
  for (int i = 2; i < 5; ++i)
    Add(7, 4);
  std::string sLine;
  ASSERT_TRUE(g_GoalMgr.BuildGoalLine(&sLine));
  EXPECT_LE(sLine.size(), 255u);
  EXPECT_GE(sLine.size(), 254u);
  EXPECT_NE(static_cast<uint8_t>(sLine.back()), 0xC3);
}

// --- The goal line ---

class GoalLineTest : public GoalTextsTest {
protected:
  void SetUp() override {
    GoalTextsTest::SetUp();
    AddStrings(Entry("KIS_GOAL_BUY_4", "Buy {$Count}") + Entry("KIS_GOAL_MONEY_2", "{$Money}") +
               Entry("KIS_GOAL_OPTIONAL", "(bonus)") + Entry("KIS_GOAL_SELL_4", "Sell {$Count}"));
  }
  static std::string Line() {
    std::string s;
    EXPECT_TRUE(g_GoalMgr.BuildGoalLine(&s));
    return s;
  }
  static const inline std::string kGap = std::string(13, ' ');
};

TEST_F(GoalLineTest, VisibleGoalsWithTheOptionalOneMarked) {
  Add(6, 2);
  Add(1, 5000)->m_bOptional = true;
  EXPECT_EQ(Line(), " # Buy 2" + kGap + "# $5,000 (bonus)");
  EXPECT_EQ(g_GoalMgr.m_nCursor, 1);
  // Earned before: the mark stays, the text gives way to four spaces.
  g_GoalMgr.m_bOptionalBonusEarned = true;
  EXPECT_EQ(Line(), " # Buy 2" + kGap + "#     ");

  std::string sLine1, sLine2 = "kept";
  EXPECT_EQ(g_GoalMgr.GetGoalsText(&sLine1, &sLine2), 1);
  EXPECT_EQ(sLine1, Line());
  EXPECT_EQ(sLine2, "kept");
  EXPECT_EQ(g_GoalMgr.GetGoalsText(&sLine1, nullptr), 0);
}

TEST_F(GoalLineTest, ConcealedGoalLeavesNoMarkAndNoSeparator) {
  Add(6, 2);
  Add(7, 3)->m_bConcealed = true;
  Add(1, 700);
  EXPECT_EQ(Line(), " # Buy 2" + kGap + "# $700");
  EXPECT_EQ(g_GoalMgr.m_nCursor, 2);
  // A goal without a short text keeps its separator but has no mark.
  g_GoalMgr.m_apGoals[1]->m_bConcealed = false;
  g_GoalMgr.m_apGoals[1]->m_nData1 = 4;
  ResetStringTable();
  AddStrings(Entry("KIS_GOAL_BUY_4", "Buy {$Count}"));
  EXPECT_EQ(Line(), " # Buy 2" + kGap + kGap);
  g_GoalMgr.Reset();
  EXPECT_EQ(Line(), " ");
}

}  // namespace
}  // namespace kivtest
