// The shipped level files, read from the archive the build packs: each reads cleanly, stands on a map that
// exists, keeps its star times inside the clamps, has goals that make a level and the resources to reach them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "content/GoalCardLines.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/TownMgr.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelGoals.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

constexpr int32_t kGoalMoney = 1;
constexpr int32_t kGoalOwnHouses = 3;
constexpr int32_t kGoalBuy = 6;
constexpr int32_t kGoalSell = 7;
constexpr int32_t kGoalConstruct = 8;
constexpr int32_t kGoalUpgrade = 15;

class LevelContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    g_LevelMgr.Reset();
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    CKivRezItem* pStrings = g_RezMgr.GetRootDir()->FindItem("INFO_LANG-ENGLISH", PackTypeCode("KIF"));
    ASSERT_NE(pStrings, nullptr);
    ASSERT_TRUE(g_StringTableInfo.LoadFromRezItem(pStrings));
    ASSERT_TRUE(HD_Setup());
    ASSERT_TRUE(g_TownMgr.Init());
  }
  void TearDown() override {
    g_TownMgr.Term();
    HD_Clear();
    g_RezMgr.CloseAll();
    g_LevelMgr.ResetForTests();
    GameTest::TearDown();
  }
  static CKivRezItem* FindInfo(const char* pszName) {
    return g_RezMgr.GetRootDir()->FindItem(pszName, PackTypeCode("KIF"));
  }

  // A level file the archive holds: its track, town, number in the town and the level's own number.
  struct LevelFile {
    int32_t nTrack = 0;
    int32_t nTown = 0;
    int32_t nIndex = 0;
    int32_t nLevel = 0;
    std::string sName;
    CKivRezItem* pItem = nullptr;
  };
  // Every level file of the five tracks, track by track, town by town.
  static std::vector<LevelFile> DefaultLevelFiles() {
    std::vector<LevelFile> files;
    for (int32_t nTrack = 1; nTrack <= 5; ++nTrack) {
      for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown) {
        const CTown* pTown = g_TownMgr.GetTown(nTown);
        for (int32_t nIndex = 1; nIndex <= pTown->m_nLevelCount; ++nIndex) {
          char szName[96];
          std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_TRACKS_TRACK%i_GOALS_LEVEL%02i", nTown, nTrack, nIndex);
          if (CKivRezItem* pItem = FindInfo(szName))
            files.push_back({nTrack, nTown, nIndex, pTown->m_nFirstLevel + nIndex - 1, szName, pItem});
        }
      }
    }
    return files;
  }
};

TEST_F(LevelContentTest, EveryDefaultLevelFileMakesAPlayableLevel) {
  const std::vector<LevelFile> files = DefaultLevelFiles();
  // Every level of the main track has its file; the replay tracks have some.
  int32_t nLevels = 0;
  for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown)
    nLevels += g_TownMgr.GetTown(nTown)->m_nLevelCount;
  EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const LevelFile& file) { return file.nTrack == 1; }), nLevels);
  const int32_t nFiles = static_cast<int32_t>(files.size());
  for (const LevelFile& file : files) {
    SCOPED_TRACE(file.sName);
    const int32_t nTrack = file.nTrack, nTown = file.nTown, nIndex = file.nIndex, nLevel = file.nLevel;
    CKivRezItem* pItem = file.pItem;
    g_Track = nTrack;
    g_nCurrentTown = nTown;
    g_LevelMgr.SetLevel(nTrack, nLevel);
    CKivInfo info;
    ASSERT_TRUE(info.LoadFromRezItem(pItem));
    EXPECT_TRUE(ReadLevelGoals(&info));
    const CLevelMgr& mgr = g_LevelMgr;
    const int32_t nStars[3] = {mgr.m_nLevelTimeSecs3Stars, mgr.m_nLevelTimeSecs2Stars, mgr.m_nLevelTimeSecs1Star};
    // The file's own times, not the clamps, set the level.
    EXPECT_GE(nStars[0], 30);
    EXPECT_GE(nStars[1], nStars[0] + 30);
    EXPECT_GE(nStars[2], nStars[1] + 30);
    ASSERT_TRUE(LoadLevelInfo(nLevel));
    EXPECT_EQ(mgr.m_nLevelTimeSecs3Stars, nStars[0]);
    EXPECT_EQ(mgr.m_nLevelTimeSecs1Star, nStars[2]);
    EXPECT_EQ(mgr.m_nTownLevel, nIndex);

    // The map exists, and the level's theme is the map's.
    char szPlots[64];
    std::snprintf(szPlots, sizeof(szPlots), "TOWNS_TOWN%03i_PLOTS_PLOTS%02i", nTown, mgr.m_nMapID);
    char szLayout[96];
    std::snprintf(szLayout, sizeof(szLayout), "TOWNS_TOWN%03i_TRACKS_TRACK%i_LAYOUTS_LAYOUT%02i", nTown, nTrack,
                  mgr.m_nMapID);
    CKivRezItem* pPlots = FindInfo(szPlots);
    ASSERT_NE(pPlots, nullptr) << szPlots;
    EXPECT_NE(FindInfo(szLayout), nullptr) << szLayout;
    CKivInfo plots;
    ASSERT_TRUE(plots.LoadFromRezItem(pPlots));
    EXPECT_STREQ(mgr.m_szMapTheme, plots.GetParamStr("Background", nullptr, nullptr, "Theme", "NORMAL"));

    for (int32_t n = 1; n <= 6; ++n) {
      EXPECT_EQ(GetModelKind(mgr.GetBedroomModel(n)), kHouseKindHouse) << n;
      EXPECT_EQ(GetHouseData(n)->nBedrooms, n);
    }
    for (int32_t i = 0; i < mgr.m_nStructureCount; ++i)
      EXPECT_TRUE(IsModelDefined(mgr.m_StructureModels[i])) << mgr.m_StructureModels[i];
    EXPECT_EQ(mgr.m_nPersonID, 1);

    // Goals: consecutive from the first, two at least, and the constructions they ask for affordable with the
    // start workers and materials.
    int32_t nGoals = 0;
    while (nGoals < kLevelGoalDefs && mgr.m_Goals[nGoals].nType != 0)
      ++nGoals;
    for (int32_t k = nGoals; k < kLevelGoalDefs; ++k)
      EXPECT_EQ(mgr.m_Goals[k].nType, 0) << "goal " << k + 1 << " after a gap";
    EXPECT_GE(nGoals, 2);
    const HouseJobTriple* pBuild = GetHouseJob(1, kHouseJobConstruct);
    ASSERT_NE(pBuild, nullptr);
    for (int32_t k = 0; k < nGoals; ++k) {
      const LevelGoalDef& goal = mgr.m_Goals[k];
      if (goal.nType == kGoalConstruct) {
        EXPECT_GE(mgr.m_nPlayerStartWorkers, pBuild->nWorkers);
        EXPECT_GE(mgr.m_nPlayerStartMaterials, goal.nData[0] * pBuild->nMaterials);
      }
      if (goal.nType == kGoalMoney) {
        EXPECT_GT(goal.nData[0], 0);
      }
    }
  }
  EXPECT_GE(nFiles, 6);
}

// The layout spreads its counted models along a random order of the plots that are neither prime nor placed
// by their own section. A zoned lot in that order is already built on, so whatever the order brings to it is
// dropped; and a spread longer than the order runs out of plots. Either way a level could start without a house
// or lot its goals count on, depending on the draw.
TEST_F(LevelContentTest, EveryDefaultLayoutHasRoomForEveryModelItSpreads) {
  int32_t nLayouts = 0;
  for (const LevelFile& file : DefaultLevelFiles()) {
    const int32_t nTrack = file.nTrack, nTown = file.nTown;
    CKivRezItem* pGoals = file.pItem;
    CKivInfo goals;
    ASSERT_TRUE(goals.LoadFromRezItem(pGoals));
    const int32_t nMap = goals.GetParamInt("Goals", nullptr, nullptr, "MapID", 0);
    char szPlots[64];
    std::snprintf(szPlots, sizeof(szPlots), "TOWNS_TOWN%03i_PLOTS_PLOTS%02i", nTown, nMap);
    char szLayout[96];
    std::snprintf(szLayout, sizeof(szLayout), "TOWNS_TOWN%03i_TRACKS_TRACK%i_LAYOUTS_LAYOUT%02i", nTown, nTrack, nMap);
    SCOPED_TRACE(szLayout);
    CKivRezItem* pPlotsItem = FindInfo(szPlots);
    CKivRezItem* pLayoutItem = FindInfo(szLayout);
    ASSERT_NE(pPlotsItem, nullptr);
    ASSERT_NE(pLayoutItem, nullptr);
    CKivInfo plots, layout;
    ASSERT_TRUE(plots.LoadFromRezItem(pPlotsItem));
    ASSERT_TRUE(layout.LoadFromRezItem(pLayoutItem));
    ++nLayouts;

    // The plots the spread walks, and those of them a zoned lot already takes.
    const int32_t nPlots = plots.GetParamInt("Plots", nullptr, nullptr, "NumPlots", 0);
    int32_t nOrder = 0;
    std::string sTaken;
    for (int32_t i = 1; i <= nPlots; ++i) {
      char szPlot[16];
      std::snprintf(szPlot, sizeof(szPlot), "Plot %i", i);
      const CKivInfoElem* pPlot = plots.FindElem(szPlot, nullptr, nullptr);
      const CKivInfoElem* pSection = layout.FindElem(szPlot, nullptr, nullptr);
      const bool bPrime = pPlot != nullptr && pPlot->GetParamInt("Prime", 0) > 0;
      const bool bZoned = pPlot != nullptr && pPlot->GetParamInt("Zoned", 0) > 0;
      if (bPrime || (pSection != nullptr && IsModelDefined(pSection->GetParamInt("Model", -1))))
        continue;
      ++nOrder;
      if (bZoned)
        sTaken += " " + std::to_string(i);
    }
    int32_t nSpread = 0;
    for (const char* pszList : {"Player Plots", "Game Plots"}) {
      const CKivInfoElem* pList = layout.FindElem(pszList, nullptr, nullptr);
      for (int32_t nModel = 0; pList != nullptr && nModel <= 502; ++nModel) {
        for (const char* pszKey : {"HouseModel%i", "RundownModel%i"}) {
          char szKey[32];
          std::snprintf(szKey, sizeof(szKey), pszKey, nModel);
          nSpread += IsModelDefined(nModel) ? std::max(0, pList->GetParamInt(szKey, 0)) : 0;
        }
      }
    }
    EXPECT_LE(nSpread, nOrder) << "more models spread than plots to take them";
    if (nSpread > 0) {
      EXPECT_EQ(sTaken, "") << "zoned plots left to the spread";
    }
  }
  EXPECT_GE(nLayouts, 10);
}

// Nothing comes on the market in the tutorial (the first town's lesson levels) but the houses owned by nobody its
// lessons put up for sale, no rent is collected until its lessons run, and every plot there starts as its
// layout's section sets it: its goals may only ask for what the player can do with the plots the sections give,
// and for no more money than the player starts with.
TEST_F(LevelContentTest, TheTutorialsGoalsAskOnlyForWhatItsOwnPlotsAllow) {
  int32_t nLevels = 0;
  for (const LevelFile& file : DefaultLevelFiles()) {
    if (file.nTrack != 1 || file.nTown != 1 || file.nLevel > kTutorialLevels)
      continue;
    SCOPED_TRACE(file.sName);
    ++nLevels;
    g_Track = 1;
    g_nCurrentTown = 1;
    g_LevelMgr.SetLevel(1, file.nLevel);
    ASSERT_TRUE(LoadLevelInfo(file.nLevel));
    const CLevelMgr& mgr = g_LevelMgr;
    char szLayout[96];
    std::snprintf(szLayout, sizeof(szLayout), "TOWNS_TOWN001_TRACKS_TRACK1_LAYOUTS_LAYOUT%02i", mgr.m_nMapID);
    CKivRezItem* pLayout = FindInfo(szLayout);
    ASSERT_NE(pLayout, nullptr);
    CKivInfo layout;
    ASSERT_TRUE(layout.LoadFromRezItem(pLayout));
    EXPECT_EQ(layout.FindElem("Player Plots", nullptr, nullptr), nullptr) << "a spread in the tutorial";
    // The player's own lots and houses (by bedrooms), as the sections place them.
    int32_t nLots = 0;
    std::vector<int32_t> housesOfNobody;
    std::vector<int32_t> houses;
    for (int32_t i = 1; i <= 24; ++i) {
      char szPlot[16];
      std::snprintf(szPlot, sizeof(szPlot), "Plot %i", i);
      const CKivInfoElem* pSection = layout.FindElem(szPlot, nullptr, nullptr);
      if (pSection == nullptr)
        continue;
      const int32_t nModel = pSection->GetParamInt("Model", -1);
      if (pSection->GetParamInt("Owner", 0) != 1) {
        if (nModel > 0 && GetModelKind(nModel) == kHouseKindHouse)
          housesOfNobody.push_back(GetHouseData(nModel)->nBedrooms);
        continue;
      }
      if (nModel == 0)
        ++nLots;
      else if (GetModelKind(nModel) == kHouseKindHouse && pSection->GetParamInt("Rundown", 0) == 0)
        houses.push_back(GetHouseData(nModel)->nBedrooms);
    }
    // The houses a buy goal has the player buy join the player's own.
    int32_t nToBuy = 0;
    for (int32_t k = 0; k < kLevelGoalDefs && mgr.m_Goals[k].nType != 0; ++k)
      nToBuy += mgr.m_Goals[k].nType == kGoalBuy ? mgr.m_Goals[k].nData[0] : 0;
    for (int32_t k = 0; k < kLevelGoalDefs && mgr.m_Goals[k].nType != 0; ++k) {
      const LevelGoalDef& goal = mgr.m_Goals[k];
      switch (goal.nType) {
        case kGoalMoney:
          EXPECT_LE(goal.nData[0], mgr.m_nPlayerStartMoney) << "money the tutorial cannot earn";
          break;
        case kGoalOwnHouses:
          EXPECT_LE(goal.nData[0], static_cast<int32_t>(houses.size()) + nLots);
          break;
        case kGoalConstruct:
          EXPECT_LE(goal.nData[0], nLots) << "houses to build without lots of the player's";
          break;
        case kGoalUpgrade:
          EXPECT_GE(
              std::count(houses.begin(), houses.end(), goal.nData[1]) +
                  std::min<int64_t>(nToBuy, std::count(housesOfNobody.begin(), housesOfNobody.end(), goal.nData[1])),
              goal.nData[0]);
          break;
        case kGoalBuy:
          EXPECT_LE(goal.nData[0], static_cast<int32_t>(housesOfNobody.size()))
              << "more houses to buy than the market can offer";
          break;
        case kGoalSell:
          EXPECT_LE(goal.nData[0], static_cast<int32_t>(houses.size()) + nLots) << "more houses to sell than to own";
          break;
        default:
          ADD_FAILURE() << "goal type " << goal.nType << " in the tutorial";
      }
    }
    // The tutorial's own goal texts (one per goal, none beyond) say what their goal asks.
    int32_t nGoals = 0;
    while (nGoals < kLevelGoalDefs && mgr.m_Goals[nGoals].nType != 0)
      ++nGoals;
    for (int32_t k = 0; k <= nGoals; ++k) {
      char szKey[64], szText[256];
      std::snprintf(szKey, sizeof(szKey), "KIS_GOAL_%i_LEVEL_%i", k + 1, file.nLevel);
      const bool bText = GetLocalizedText("", szText, sizeof(szText), szKey) > 0;
      if (k == nGoals) {
        EXPECT_FALSE(bText) << szKey << " for a goal the level does not have: " << szText;
        break;
      }
      const int32_t nType = mgr.m_Goals[k].nType;
      const char* pszWord = nType == kGoalMoney       ? "{$Money}"
                            : nType == kGoalOwnHouses ? "Own"
                            : nType == kGoalConstruct ? "Build"
                            : nType == kGoalBuy       ? "Buy"
                            : nType == kGoalSell      ? "Sell"
                                                      : "Upgrade";
      EXPECT_NE(std::string(szText).find(pszWord), std::string::npos) << szKey << ": " << szText;
    }
  }
  EXPECT_EQ(nLevels, 3);
}

// The goal card on a level's intro sign says what the top bar will: the goals shown at the start, each in the bar's
// words, the bonus one marked. The card's lines are those the content generator draws, read here from the
// archive's files; the bar's are the game's own line after the level's goals start.
TEST_F(LevelContentTest, EveryGoalCardListsTheShownGoalsInTheTopBarsWords) {
  CKivInfo* pOldTextInfo = g_pTextInfo;
  KivStringFormatter* pOldLocalizer = g_pLocalizer;
  g_pTextInfo = &g_StringTableInfo;
  g_pLocalizer = &g_StringFormatter;
  const kivcontent::goalcards::GoalCards cards = kivcontent::goalcards::ReadGoalCards([](const std::string& sPath) {
    // "towns/towns.kif" is the archive's TOWNS_TOWNS of type KIF.
    std::string sName = sPath.substr(0, sPath.rfind('.'));
    for (char& c : sName)
      c = c == '/' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CKivRezItem* pItem = FindInfo(sName.c_str());
    const uint8_t* pData = pItem != nullptr ? pItem->GetData() : nullptr;
    return pData != nullptr ? std::string(reinterpret_cast<const char*>(pData), pItem->GetSize()) : std::string();
  });
  for (const LevelFile& file : DefaultLevelFiles()) {
    SCOPED_TRACE(file.sName);
    g_Track = file.nTrack;
    g_nCurrentTown = file.nTown;
    g_nCurrentLevel = file.nLevel;
    g_LevelMgr.SetLevel(file.nTrack, file.nLevel);
    ASSERT_TRUE(LoadLevelInfo(file.nLevel));
    ASSERT_TRUE(StartLevelGoals());
    std::string sBar;
    ASSERT_TRUE(g_GoalMgr.BuildGoalLine(&sBar));
    // The bar's line: " # first goal" and each further goal after a gap.
    std::vector<std::string> barGoals;
    for (size_t n = sBar.find("# "); n != std::string::npos;) {
      const size_t nNext = sBar.find("# ", n + 2);
      std::string sGoal = sBar.substr(n + 2, nNext == std::string::npos ? std::string::npos : nNext - n - 2);
      barGoals.push_back(sGoal.substr(0, sGoal.find_last_not_of(' ') + 1));
      n = nNext;
    }
    // Each shown goal's words, "*" before the bonus goal's.
    std::vector<std::string> shown;
    for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
      const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i];
      if (pGoal != nullptr && !pGoal->m_bConcealed && shown.size() < barGoals.size())
        shown.push_back((pGoal->m_bOptional ? "*" : "") + barGoals[shown.size()]);
    }
    EXPECT_EQ(shown.size(), barGoals.size()) << sBar;
    const auto it = cards.find({file.nTrack, file.nLevel});
    ASSERT_NE(it, cards.end());
    std::vector<std::string> card;
    for (const kivcontent::goalcards::GoalCardLine& line : it->second)
      card.push_back((line.bBonus ? "*" : "") + line.sText);
    EXPECT_EQ(card, shown) << sBar;
    g_GoalMgr.Reset();
  }
  g_pTextInfo = pOldTextInfo;
  g_pLocalizer = pOldLocalizer;
}

TEST_F(LevelContentTest, TheTrackNamesAndOfferOwnerHaveTexts) {
  char szText[128];
  for (int32_t nTrack : {1, 2, 3, 4, 5, 7}) {
    g_LevelMgr.m_nTrack = nTrack;
    g_LevelMgr.GetTrackNameText(szText, sizeof(szText));
    EXPECT_STRNE(szText, "") << nTrack;
  }
  EXPECT_GT(GetLocalizedText("", szText, 64, "KIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY"), 0u);
}

}  // namespace
