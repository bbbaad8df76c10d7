// The shipped archive read as the game reads it: every name one file gives for another (a level's candies,
// talks and map pictures, a layout's models, a map's or a candy file's pictures and sounds, a model's names)
// finds what it names, and the levels together ask for every kind of goal a player can meet.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/TownMgr.h"
#include "game/play/GoalKinds.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

// The goal kind of a special structure's plot.
constexpr int32_t kGoalSpecialPlotKind = 41;

class ContentReferencesTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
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
    GameTest::TearDown();
  }

  static CKivRezDir* Root() { return g_RezMgr.GetRootDir(); }
  static CKivRezItem* FindInfo(const std::string& sName) {
    return Root()->FindItem(sName.c_str(), PackTypeCode("KIF"));
  }
  static bool Load(CKivInfo* pInfo, const std::string& sName) {
    CKivRezItem* pItem = FindInfo(sName);
    return pItem != nullptr && pInfo->LoadFromRezItem(pItem);
  }
  // The archive folder (or item) of a picture or sound set name the game builds from the "GAME" folders' own:
  // "game_map_tree" is the folder "GAME_IMAGES_MAP_TREE", "GAME_CANDY_BIRDS" the item "GAME_SOUNDS_CANDY_BIRDS".
  static std::string ArchiveName(const char* pszSet, const char* pszFolder) {
    std::string s(pszSet);
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s.rfind("GAME_", 0) == 0 ? "GAME_" + std::string(pszFolder) + "_" + s.substr(5) : s;
  }

  // Every element of the file with its section's name.
  template <typename Fn>
  static void ForEachElem(const CKivInfo& info, Fn&& fn) {
    for (CKivInfoType* pType = info.GetFirstType(); pType != nullptr; pType = pType->GetNext())
      for (CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext())
        fn(std::string(pType->GetName()), pElem);
  }
  static bool HasString(const std::string& sKey) {
    for (const char* pszSection : {"string", "text"})
      if (g_StringTableInfo.GetParamStr(pszSection, "ID", sKey.c_str(), "val", "")[0] != '\0')
        return true;
    return false;
  }

  struct Level {
    int32_t nTrack, nTown, nIndex;
    std::string sGoals;
  };
  // Every level file of the two tracks, town by town.
  static std::vector<Level> Levels() {
    std::vector<Level> levels;
    for (int32_t nTrack = 1; nTrack <= 2; ++nTrack)
      for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown)
        for (int32_t nIndex = 1; nIndex <= g_TownMgr.GetTown(nTown)->m_nLevelCount; ++nIndex) {
          char szName[96];
          std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_TRACKS_TRACK%i_GOALS_LEVEL%02i", nTown, nTrack, nIndex);
          levels.push_back({nTrack, nTown, nIndex, szName});
        }
    return levels;
  }
};

// Each level of both tracks: its goals file, its candies, its talks with their opening word, its map's plots,
// picture and layout; the layout names only plots the map has and models the house table defines, by section and
// by count alike (a count of an unknown model would be dropped without a word).
TEST_F(ContentReferencesTest, EveryLevelFindsItsFilesAndEveryModelItsLayoutNames) {
  const std::regex countKey("^(House|Rundown)Model(-?[0-9]+)$", std::regex::icase);
  int32_t nLevels = 0;
  for (const Level& level : Levels()) {
    SCOPED_TRACE(level.sGoals);
    ++nLevels;
    CKivInfo goals;
    ASSERT_TRUE(Load(&goals, level.sGoals));
    const int32_t nMap = goals.GetParamInt("Goals", nullptr, nullptr, "MapID", 0);
    char szName[128];
    std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_CANDY_CANDY%02i", level.nTown, level.nIndex);
    EXPECT_NE(FindInfo(szName), nullptr) << szName;
    std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_TRACKS_TRACK%i_TALKS_LEVEL%02i", level.nTown, level.nTrack,
                  level.nIndex);
    CKivInfo talks;
    EXPECT_TRUE(Load(&talks, szName)) << szName;
    EXPECT_NE(talks.FindElem("Intro", nullptr, nullptr), nullptr) << szName;
    std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_BACKGROUNDS_BACKGROUND%02i", level.nTown, nMap);
    EXPECT_NE(Root()->FindItem(szName, PackTypeCode("PNG")), nullptr) << szName;

    CKivInfo plots, layout;
    std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_PLOTS_PLOTS%02i", level.nTown, nMap);
    ASSERT_TRUE(Load(&plots, szName)) << szName;
    std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_TRACKS_TRACK%i_LAYOUTS_LAYOUT%02i", level.nTown, level.nTrack,
                  nMap);
    ASSERT_TRUE(Load(&layout, szName)) << szName;
    const int32_t nPlots = plots.GetParamInt("Plots", nullptr, nullptr, "NumPlots", 0);
    ForEachElem(layout, [&](const std::string& sType, CKivInfoElem* pElem) {
      int32_t nPlot = 0;
      if (std::sscanf(sType.c_str(), "Plot %d", &nPlot) == 1) {
        EXPECT_GE(nPlot, 1) << sType;
        EXPECT_LE(nPlot, nPlots) << sType;
        EXPECT_TRUE(IsModelDefined(pElem->GetParamInt("Model", -1))) << sType;
        return;
      }
      for (CKivInfoElemParam* pParam = pElem->GetFirstParam(); pParam != nullptr; pParam = pParam->GetNext()) {
        std::cmatch match;
        if (std::regex_match(pParam->GetName(), match, countKey)) {
          EXPECT_TRUE(IsModelDefined(std::stoi(match[2].str()))) << sType << " " << pParam->GetName();
        }
      }
    });
  }
  EXPECT_GE(nLevels, 28);
}

// The pictures, sounds and animations the maps' sprites and the candy files name are in the archive.
// The offer reminder has a wording for each kind of plot it can be said of.
TEST_F(ContentReferencesTest, TheGeneralTalksWordTheOfferReminderForEveryKindOfPlot) {
  CKivInfo talks;
  ASSERT_TRUE(Load(&talks, "TALKS_GENERAL"));
  for (const char* pszTopic : {"CellPhoneClickReminder", "CellPhoneClickReminderLot", "CellPhoneClickReminderProperty"})
    EXPECT_NE(talks.FindElem(pszTopic, nullptr, nullptr), nullptr) << pszTopic;
}

TEST_F(ContentReferencesTest, EveryPictureAndSoundAMapOrCandyFileNamesIsShipped) {
  int32_t nNames = 0;
  for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown) {
    char szDir[64];
    for (const char* pszFolder : {"PLOTS", "CANDY"}) {
      std::snprintf(szDir, sizeof(szDir), "TOWNS_TOWN%03i_%s", nTown, pszFolder);
      CKivRezDir* pDir = Root()->FindDir(szDir);
      ASSERT_NE(pDir, nullptr) << szDir;
      const CKivRezType* pType = pDir->FindType(PackTypeCode("KIF"));
      ASSERT_NE(pType, nullptr) << szDir;
      for (CKivRezItem* pItem = pType->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
        CKivInfo info;
        ASSERT_TRUE(info.LoadFromRezItem(pItem));
        ForEachElem(info, [&](const std::string&, CKivInfoElem* pElem) {
          for (const char* pszKey : {"Image", "ImageSet"}) {
            if (const CKivInfoElemParam* pParam = pElem->FindParam(pszKey)) {
              ++nNames;
              EXPECT_NE(Root()->FindDir(ArchiveName(pParam->GetValue(), "IMAGES").c_str()), nullptr)
                  << pItem->GetName() << ": " << pParam->GetValue();
            }
          }
          // A sound names one sound or a group of numbered takes, played in turn.
          if (const CKivInfoElemParam* pParam = pElem->FindParam("Sound")) {
            ++nNames;
            const std::string sSound = ArchiveName(pParam->GetValue(), "SOUNDS");
            EXPECT_TRUE(Root()->FindItem(sSound.c_str(), PackTypeCode("OGG")) != nullptr ||
                        Root()->FindItem((sSound + "1").c_str(), PackTypeCode("OGG")) != nullptr)
                << pItem->GetName() << ": " << pParam->GetValue();
          }
        });
      }
    }
  }
  EXPECT_GE(nNames, 50);
}

// Every model of the house table has its names in the string table, as the bar and the goals show them.
TEST_F(ContentReferencesTest, EveryModelHasItsNames) {
  int32_t nModels = 0;
  for (int32_t nModel = 0; nModel < kHouseDataCount; ++nModel) {
    if ((nModel >= 1 && nModel <= kMaxBedrooms) || !IsModelDefined(nModel))
      continue;
    ++nModels;
    for (const char* pszForm : {"SINGULAR", "PLURAL"}) {
      char szKey[64];
      std::snprintf(szKey, sizeof(szKey), "KIS_HOUSE_%03i_NAME_%s", static_cast<int>(nModel), pszForm);
      EXPECT_TRUE(HasString(szKey)) << szKey;
    }
  }
  EXPECT_GE(nModels, 30);
}

// The campaign asks, somewhere, for every kind of goal a player can meet: the special-plot goal alone is left
// out (no map holds a special structure, so it can never be met).
TEST_F(ContentReferencesTest, TheLevelsAskForEveryKindOfGoal) {
  std::set<int32_t> kinds;
  for (const Level& level : Levels()) {
    CKivInfo goals;
    ASSERT_TRUE(Load(&goals, level.sGoals)) << level.sGoals;
    for (int32_t i = 1; i <= kLevelGoalDefs; ++i) {
      char szKey[32];
      std::snprintf(szKey, sizeof(szKey), "Goal%i_Type", static_cast<int>(i));
      const int32_t nType = goals.GetParamInt("Goals", nullptr, nullptr, szKey, 0);
      if (nType != 0)
        kinds.insert(GetGoalBaseType(nType));
    }
  }
  std::string sMissing;
  for (int32_t nType = 1; nType <= 45; ++nType) {
    CGoalBase* pGoal = CreateGoal(nType);
    if (pGoal != nullptr && nType != kGoalSpecialPlotKind && kinds.count(nType) == 0)
      sMissing += " " + std::to_string(nType);
    delete pGoal;
  }
  EXPECT_EQ(sMissing, "") << "goal kinds no level asks for";
}

}  // namespace
