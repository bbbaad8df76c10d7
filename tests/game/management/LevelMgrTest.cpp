// The level manager: the defaults ramp, the level file in both forms, its validation, the remote tuning, the
// jump-start amounts, the save block and the small questions.
#include "game/base/LevelMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "game/base/GameMessageBox.h"
#include "game/base/HouseData.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "tests/game/management/GameTestFixture.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// A bedroom section naming the house models 37..42 of the fixture.
const std::string kBedrooms = "[BedroomModelIDs]\n1BR=37\n2BR=38\n3BR=39\n4BR=40\n5BR=41\n6BR=42\n";

// Each test starts from a reset level manager and a house table holding only the models SetUp
// lists; TearDown puts back the archive, the towns, the flags and the globals the tests change, so
// no test sees another's level.
class LevelMgrTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // Reset comes first so the level record holds its defaults before any test loads or sets a
    // level.
    g_LevelMgr.Reset();
    HD_Clear();
    // Houses of 1..6 bedrooms at 37..42 (and a 2-bedroom at 60), a building, a park, a power plant and a tree.
    for (int32_t n = 1; n <= 6; ++n)
      SetModel(36 + n, kHouseKindHouse, n);
    // A second 2-bedroom house besides 38, so a bedroom list can be shown to accept any house of
    // the right bedroom count.
    SetModel(60, kHouseKindHouse, 2);
    SetModel(70, kHouseKindBuilding, 70);
    SetModel(23, kHouseKindPark, 23);
    SetModel(260, kHouseKindPower, 260);
    g_HouseData[260].nPower = 50;
    // Town 1 names tree model 50 in OpenArchive; 51 is a tree no town names, so only 50 can count
    // as available.
    SetModel(50, kHouseKindTree, 50);
    SetModel(51, kHouseKindTree, 51);
  }
  void TearDown() override {
    HD_Clear();
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    g_LevelMgr.ResetForTests();
    g_bCheatMode = false;
    g_bDevReloadLayout = false;
    g_GameMessageBoxes.clear();
    g_nCurrentTown = 1;
    GameTest::TearDown();
  }
  // Fills the table slot indexed by the model id with its id, kind, bedroom count and a first
  // value of 1000; for the non-house kinds the bedroom argument is just their model number.
  static void SetModel(int32_t nModel, int32_t nKind, int32_t nBedrooms) {
    g_HouseData[nModel].nModelID = nModel;
    g_HouseData[nModel].nKind = nKind;
    g_HouseData[nModel].nBedrooms = nBedrooms;
    g_HouseData[nModel].nValues[0] = 1000;
  }
  // Towns of the given level counts and the given archive items, opened and loaded.
  void OpenArchive(const std::vector<int32_t>& levels, const std::vector<std::pair<std::string, std::string>>& items) {
    std::string sTowns;
    for (size_t i = 0; i < levels.size(); ++i) {
      // Towns are numbered in three digits: for i = 0, 1001 becomes "001". Only the first town has
      // tree lots, and each town gets one button coordinate per level.
      sTowns += "[Town " + std::to_string(1000 + i + 1).substr(1) + "]\nNumLevels=" + std::to_string(levels[i]) +
                "\nTreeLots=" + (i == 0 ? "true" : "false") + "\nTreeModelID=50\n";
      for (int32_t b = 1; b <= levels[i]; ++b)
        sTowns += "Button" + std::to_string(b) + "_Coord=10 10\n";
    }
    rezpack::CRezWriter writer;
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF", sTowns));
    for (const auto& item : items)
      ASSERT_TRUE(writer.AddItem(item.first, item.second));
    ASSERT_TRUE(writer.Build(m_sArchive));
    // Any archive opened earlier in the test is closed before this one is opened, and the town
    // manager is then read from it.
    g_RezMgr.CloseAll();
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    ASSERT_TRUE(g_TownMgr.Init());
  }
  // Level 1 of town 1, track 1, loaded from the given level file.
  void LoadLevelOne(const std::string& sFile) {
    // Towns of 3 and 2 levels; the file is put where level 1 of town 1 on track 1 is read.
    OpenArchive({3, 2}, {{"TOWNS/TOWN001/TRACKS/TRACK1/GOALS/LEVEL01.KIF", sFile}});
    // The track number picks the TRACK1 folder of the path above.
    g_Track = 1;
    ASSERT_TRUE(LoadLevelInfo(1));
  }
  // Save must fill exactly kLevelMgrRecordSize bytes and return the end of the block; the returned
  // copy lets two loads be compared byte for byte.
  std::vector<uint8_t> SavedRecord() const {
    std::vector<uint8_t> block(kLevelMgrRecordSize);
    EXPECT_EQ(g_LevelMgr.Save(block.data(), block.size()), block.data() + block.size());
    return block;
  }
  // Parses the text with no archive involved and returns the validation result of ReadLevelGoals,
  // which fills g_LevelMgr as it reads.
  static bool ReadText(const std::string& sText) {
    CKivInfo info;
    EXPECT_TRUE(info.ParseText(sText.data(), static_cast<int32_t>(sText.size()), nullptr));
    return ReadLevelGoals(&info);
  }

  std::string m_sArchive;
};

TEST_F(LevelMgrTest, DefaultsFollowTheRampAndLevelNumbersAreClamped) {
  // Five towns of ten levels each, so levels 1..50 exist: level 23 is place 3 of town 3 and level
  // 44 is place 4 of town 5.
  OpenArchive({10, 10, 10, 10, 10}, {});
  struct Row {
    int32_t n;
    int32_t nLevel;
    int32_t nTown;
    int32_t nTownLevel;
    int32_t nSell;
    int32_t nDamageFirst;
    int32_t nCompound;
    int32_t nHelpMax;
    int32_t nHelpInterval;
  };
  // The rows fit straight ramps from level 1 to level 45 that then hold, with the step truncated
  // toward zero: selling at level 23 is 45 + (30 - 45) * 22 / 44 = 45 - 7 = 38, and help events at
  // 44 are 1 + 4 * 43 / 44 = 1 + 3 = 4. Levels below 1 become 1.
  const Row rows[] = {
      {-5, 1, 1, 1, 45, 100, 45, 1, 300},  {0, 1, 1, 1, 45, 100, 45, 1, 300},  {1, 1, 1, 1, 45, 100, 45, 1, 300},
      {23, 23, 3, 3, 38, 78, 30, 3, 270},  {44, 44, 5, 4, 31, 57, 16, 4, 242}, {45, 45, 5, 5, 30, 55, 15, 5, 240},
      {50, 50, 5, 10, 30, 55, 15, 5, 240},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.n));
    g_LevelMgr.SetLevel(2, row.n);
    EXPECT_EQ(g_LevelMgr.m_nLevel, row.nLevel);
    EXPECT_EQ(g_LevelMgr.m_nTrack, 2);
    EXPECT_EQ(g_LevelMgr.m_nTown, row.nTown);
    EXPECT_EQ(g_LevelMgr.m_nTownLevel, row.nTownLevel);
    EXPECT_EQ(g_LevelMgr.m_nSellFirstTimeSecs, row.nSell);
    EXPECT_EQ(g_LevelMgr.m_nDamageFirstTimeSecs, row.nDamageFirst);
    EXPECT_EQ(g_LevelMgr.m_nDamageCompoundIntervalSecs, row.nCompound);
    EXPECT_EQ(g_LevelMgr.m_nHelpWantedMaxEvents, row.nHelpMax);
    EXPECT_EQ(g_LevelMgr.m_nHelpWantedIntervalSecs, row.nHelpInterval);
    EXPECT_EQ(g_LevelMgr.m_nLevelSeed, row.nLevel);
    EXPECT_EQ(g_LevelMgr.m_nPowerMax, 100000);
    EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs3Stars, 120);
    EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs2Stars, 240);
    EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs1Star, 360);
  }

  // A level no town holds keeps the town and the info of the level before.
  g_LevelMgr.m_nMapID = 7;
  // Level 1000 is clamped to 999, above the last level 50, not down to it.
  g_LevelMgr.SetLevel(1, 1000);
  EXPECT_EQ(g_LevelMgr.m_nLevel, 999);
  EXPECT_EQ(g_LevelMgr.m_nTown, 5);
  EXPECT_EQ(g_LevelMgr.m_nMapID, 7);
  EXPECT_EQ(g_LevelMgr.m_nSellFirstTimeSecs, 30);
}

TEST_F(LevelMgrTest, ALevelFileFillsTheRecordAndTheStarTimesAreClamped) {
  // Each star time is pushed up to at least 30 seconds over the one before: 2 stars 110 is under
  // 100 + 30 and becomes 130, and 1 star 20 becomes 160.
  LoadLevelOne(
      "[Goals]\nLevelTimeSecs_3Stars=100\nLevelTimeSecs_2Stars=110\nLevelTimeSecs_1Star=20\n"
      "LevelSeed=77\nMapID=3\nMapTheme=" +
      std::string(200, 'S') +
      "\nPlayerStartMoney=25000\nPlayerStartWorkers=4\nPlayerStartMaterials=300\nPersonID=1\n"
      "SellFirstTimeSecs=abc\nDamageFirstTimeSecs=99999999999\nHelpWantedMaxEvents=-2\nPowerMax=0\n"
      "Goal1_Type=8\nGoal1_Data1=1\nGoal5_Type=1\nGoal5_Data4=-9\n" +
      kBedrooms + "[StructureModelIDs]\nStructure1=23\nStructure2=260\nStructure4=50\n");
  const CLevelMgr& mgr = g_LevelMgr;
  EXPECT_EQ(mgr.m_nLevelTimeSecs3Stars, 100);
  EXPECT_EQ(mgr.m_nLevelTimeSecs2Stars, 130);  // 3-star + 30
  EXPECT_EQ(mgr.m_nLevelTimeSecs1Star, 160);   // 2-star + 30
  EXPECT_EQ(mgr.m_nLevelSeed, 77);
  EXPECT_EQ(mgr.m_nMapID, 3);
  // A 200-character theme keeps its first 127 characters.
  EXPECT_EQ(std::string(mgr.m_szMapTheme), std::string(127, 'S'));
  EXPECT_EQ(mgr.m_nPlayerStartMoney, 25000);
  EXPECT_EQ(mgr.m_nPersonID, 1);
  // A value without digits or out of range keeps the default.
  EXPECT_EQ(mgr.m_nSellFirstTimeSecs, 45);
  // 99999999999 does not fit in 32 bits, so the default 100 stays; -2 on the next line fits and is
  // taken although negative, and PowerMax 0 keeps 100000.
  EXPECT_EQ(mgr.m_nDamageFirstTimeSecs, 100);
  EXPECT_EQ(mgr.m_nHelpWantedMaxEvents, -2);
  EXPECT_EQ(mgr.m_nPowerMax, 100000);
  int32_t nType = 0;
  int32_t nData[4] = {};
  // Goals are indexed from 0: Goal1 is index 0 and Goal5 index 4. Indexes outside 0..4 return
  // false, and null out-pointers are allowed.
  ASSERT_TRUE(mgr.GetGoalDef(0, &nType, &nData[0], &nData[1], &nData[2], &nData[3]));
  EXPECT_EQ(nType, 8);
  EXPECT_EQ(nData[0], 1);
  ASSERT_TRUE(mgr.GetGoalDef(4, &nType, nullptr, nullptr, nullptr, &nData[3]));
  EXPECT_EQ(nType, 1);
  EXPECT_EQ(nData[3], -9);
  EXPECT_FALSE(mgr.GetGoalDef(5, &nType, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(mgr.GetGoalDef(-1, &nType, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(mgr.GetBedroomModel(6), 42);
  // The missing third key ends the list normally.
  EXPECT_EQ(mgr.m_nStructureCount, 2);
  EXPECT_TRUE(mgr.HasAvailableStructures());

  // Only the 3-star time set, and too low: the defaults made before reading stand for the other two.
  LoadLevelOne("[Goals]\nLevelTimeSecs_3Stars=10\n" + kBedrooms);
  // 10 is raised to the 30-second minimum; 240 and 360 already lie over 30 + 30 and 240 + 30, so
  // they stand.
  EXPECT_EQ(mgr.m_nLevelTimeSecs3Stars, 30);
  EXPECT_EQ(mgr.m_nLevelTimeSecs2Stars, 240);
  EXPECT_EQ(mgr.m_nLevelTimeSecs1Star, 360);

  // No file: the defaults.
  OpenArchive({3}, {});
  // Level 2 has no file in this archive; the load still succeeds and keeps the defaults SetLevel
  // makes, such as the seed equal to the level.
  ASSERT_TRUE(LoadLevelInfo(2));
  EXPECT_EQ(mgr.m_nLevelSeed, 2);
  EXPECT_EQ(mgr.m_nTownLevel, 2);
  EXPECT_EQ(mgr.m_nLevelTimeSecs1Star, 360);
}

TEST_F(LevelMgrTest, TheXmlAndTextFormsGiveTheSameRecord) {
  const std::string sKeys[][2] = {
      {"LevelTimeSecs_3Stars", "90"},
      {"LevelTimeSecs_2Stars", "200"},
      {"LevelTimeSecs_1Star", "400"},
      {"LevelSeed", "5"},
      {"MapID", "2"},
      {"MapTheme", "SNOW"},
      {"MapPlotRez", "p"},
      {"PowerStart", "10"},
      {"SellFirstTimeSecs", "20"},
      {"PlayerStartMoney", "9000"},
      {"PlayerStartTechs", "3"},
      {"HoodID", "4"},
      {"Goal1_Type", "8"},
      {"Goal2_Data3", "-1"},
      {"Goal5_Data4", "12"},
  };
  // One list of keys builds both files, so any difference in the saved records comes from the two
  // readers.
  std::string sText = "[Goals]\n";
  std::string sXml = "<?xml version=\"1.0\"?>\n<kivinfo>\n<Goals";
  for (const auto& key : sKeys) {
    sText += key[0] + "=" + key[1] + "\n";
    sXml += " " + key[0] + "=\"" + key[1] + "\"";
  }
  // Only the first Goals element counts.
  sText += "[StructureModelIDs]\nStructure1=23\n[Goals]\nMapID=9\n";
  sXml += "/>\n<StructureModelIDs Structure1=\"23\"/>\n<Goals MapID=\"9\"/>\n</kivinfo>\n";
  LoadLevelOne(sText);
  const std::vector<uint8_t> text = SavedRecord();
  EXPECT_EQ(g_LevelMgr.m_nMapID, 2);
  EXPECT_EQ(g_LevelMgr.m_nPlayerStartTechs, 3);
  // Reset between the loads so the XML record cannot inherit values from the text load.
  g_LevelMgr.Reset();
  LoadLevelOne(sXml);
  // The whole record, goals, theme and structure list included, must match byte for byte.
  EXPECT_EQ(SavedRecord(), text);
}

TEST_F(LevelMgrTest, ModelListsAreValidated) {
  struct Row {
    const char* pszName;
    std::string sText;
    bool bValid;
    int32_t nStructures;
  };
  // Structure ids of 0 or above 502 end the list without error; 502 itself, a house or a building
  // fails the read and keeps the entries read before it. Each bedroom key must name a house of
  // exactly that bedroom count, and a failed bedroom section stops the read before the structures,
  // so their count stays 0.
  const Row rows[] = {
      {"valid", kBedrooms + "[StructureModelIDs]\nStructure1=23\nStructure2=260\n", true, 2},
      {"no structures", kBedrooms, true, 0},
      {"0 ends the list", kBedrooms + "[StructureModelIDs]\nStructure1=23\nStructure2=0\nStructure3=260\n", true, 1},
      {"above 502 ends it", kBedrooms + "[StructureModelIDs]\nStructure1=503\n", true, 0},
      {"502 refused", kBedrooms + "[StructureModelIDs]\nStructure1=23\nStructure2=502\n", false, 1},
      {"a house refused", kBedrooms + "[StructureModelIDs]\nStructure1=37\n", false, 0},
      {"a building refused", kBedrooms + "[StructureModelIDs]\nStructure1=70\n", false, 0},
      {"no bedrooms", "[StructureModelIDs]\nStructure1=23\n", false, 0},
      {"a missing bedroom key", "[BedroomModelIDs]\n1BR=37\n2BR=38\n", false, 0},
      {"wrong bedroom count", "[BedroomModelIDs]\n1BR=37\n2BR=39\n", false, 0},
      {"a bedroom slot id", "[BedroomModelIDs]\n1BR=1\n", false, 0},
      {"not a house", "[BedroomModelIDs]\n1BR=23\n", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszName);
    // Reset before each row so the structure count shows only what that row's text added.
    g_LevelMgr.Reset();
    EXPECT_EQ(ReadText(row.sText), row.bValid);
    EXPECT_EQ(g_LevelMgr.m_nStructureCount, row.nStructures);
  }
  // The bedroom entries read before the bad one stay; another 2-bedroom house may stand for 2BR.
  g_LevelMgr.Reset();
  // 3BR=41 names a 5-bedroom house, so the read fails at 3BR: 1BR and 2BR keep 37 and 60, and slot
  // 3 stays 0.
  EXPECT_FALSE(ReadText("[BedroomModelIDs]\n1BR=37\n2BR=60\n3BR=41\n"));
  EXPECT_EQ(g_LevelMgr.GetBedroomModel(1), 37);
  EXPECT_EQ(g_LevelMgr.GetBedroomModel(2), 60);
  EXPECT_EQ(g_LevelMgr.GetBedroomModel(3), 0);
  EXPECT_FALSE(ReadLevelGoals(nullptr));
}

TEST_F(LevelMgrTest, RemoteTuningAdjustsTheLevelAndStarBoundsCarryOn) {
  OpenArchive({10, 10}, {});
  // Level values sit under Level012 and apply only at level 12; the global star percents apply
  // from their minimum level, 10 here. At level 10, 1 star becomes 360 * 50% = 180 and 2 stars 240
  // * 200% = 480, and 1 star is left below 2 stars without reordering.
  kivtest::AnalyticsVars vars = {
      {"Levels/Level012/JumpstartExtraMoneyPercent", 150}, {"Levels/Level012/StartingMoneyAdjust", -500},
      {"Levels/Level012/StartingWorkerAdjust", 2},         {"Levels/Level012/Star3AdjustInSeconds", 30},
      {"Levels/Global/Star1AdjustInPercent", 50},          {"Levels/Global/Star1AdjustMinLevel", 10},
      {"Levels/Global/Star2AdjustInPercent", 200},  // its minimum is star 1's
      {"Levels/Global/Star3AdjustInPercent", 100},  // 100: no change
  };
  kivtest::SetAnalyticsVars(vars);
  struct Row {
    int32_t nLevel;
    int32_t n1Star;
    int32_t n2Star;
    int32_t n3Star;
    int32_t nMoneyPercent;
    int32_t nMoney;
  };
  // At level 12, the 3-star time gains the 30 per-level seconds (120 → 150), and the money adjust
  // -500 is added to a start of 0 with no floor.
  const Row rows[] = {
      {5, 360, 240, 120, 0, 0},
      {10, 180, 480, 120, 0, 0},
      {12, 180, 480, 150, 150, -500},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.nLevel));
    g_LevelMgr.SetLevel(1, row.nLevel);
    ApplyLevelRemoteTuning();
    EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs1Star, row.n1Star);
    EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs2Stars, row.n2Star);
    EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs3Stars, row.n3Star);
    EXPECT_EQ(g_LevelMgr.m_nJumpstartExtraMoneyPercent, row.nMoneyPercent);
    EXPECT_EQ(g_LevelMgr.m_nPlayerStartMoney, row.nMoney);
  }
  // A maximum below the level stops the star; star 3 inherits star 2's maximum.
  vars.push_back({"Levels/Global/Star2AdjustMaxLevel", 11});
  // vars[7] is the Star3 percent entry, now set to 50%.
  vars[7] = {"Levels/Global/Star3AdjustInPercent", 50};
  kivtest::SetAnalyticsVars(vars);
  g_LevelMgr.SetLevel(1, 12);
  ApplyLevelRemoteTuning();
  EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs2Stars, 240);
  EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs3Stars, 150);
  // At level 11, both apply: 2 stars 240 * 200% = 480 and 3 stars 120 * 50% = 60, with no
  // per-level seconds at this level.
  g_LevelMgr.SetLevel(1, 11);
  ApplyLevelRemoteTuning();
  EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs2Stars, 480);
  EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs3Stars, 60);

  // A huge time scaled up stays the largest time instead of wrapping round.
  vars = {{"Levels/Level012/Star1AdjustInSeconds", 2000000000}, {"Levels/Global/Star1AdjustInPercent", 1000}};
  kivtest::SetAnalyticsVars(vars);
  g_LevelMgr.SetLevel(1, 12);
  ApplyLevelRemoteTuning();
  EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs1Star, INT32_MAX);
}

TEST_F(LevelMgrTest, JumpstartAmounts) {
  // The features table gives the fallbacks: 50% money, 3 workers and 25% materials.
  g_FeatureMgr.m_nJumpstartsExtraMoneyPercent = 50;
  g_FeatureMgr.m_nJumpstartsExtraWorkers = 3;
  g_FeatureMgr.m_nJumpstartsExtraMaterialsPercent = 25;
  struct Row {
    int32_t nMoney;
    int32_t nMaterials;
    int32_t nLevelMoneyPercent;
    int32_t nLevelWorkers;
    int32_t nLevelMaterialsPercent;
    int32_t nWantMoney;
    int32_t nWantWorkers;
    int32_t nWantMaterials;
  };
  // Results are rounded down, with money at least 2,500 (20000 * 60% = 12000 → 10000) and
  // materials at least 10 (1234 * 10% = 123 → 120, 100 * 25% = 25 → 20). A level's 0 percent or 0
  // or -1 workers defers to the table.
  const Row rows[] = {
      {3000, 100, 100, 0, 100, 3000, 3, 100},  // 100 percent: the start amounts as they are
      {3000, 100, 0, 0, 0, 2500, 3, 20},       // the features table: 1,500 rounds down to 0, raised to 2,500
      {20000, 1234, 60, 7, 10, 10000, 7, 120},
      {0, 0, -5, -1, 0, 2500, 3, 10},
  };
  for (const Row& row : rows) {
    g_LevelMgr.m_nPlayerStartMoney = row.nMoney;
    g_LevelMgr.m_nPlayerStartMaterials = row.nMaterials;
    g_LevelMgr.m_nJumpstartExtraMoneyPercent = row.nLevelMoneyPercent;
    g_LevelMgr.m_nJumpstartExtraWorkers = row.nLevelWorkers;
    g_LevelMgr.m_nJumpstartExtraMaterialsPercent = row.nLevelMaterialsPercent;
    int32_t nMoney = 0;
    int32_t nWorkers = 0;
    int32_t nMaterials = 0;
    ComputeJumpstart(&nMoney, &nWorkers, &nMaterials);
    EXPECT_EQ(nMoney, row.nWantMoney) << row.nMoney;
    EXPECT_EQ(nWorkers, row.nWantWorkers) << row.nMoney;
    EXPECT_EQ(nMaterials, row.nWantMaterials) << row.nMoney;
  }
}

TEST_F(LevelMgrTest, TheSaveBlockHoldsTheRecordAtItsOffsets) {
  // 0x0304 has two different non-zero bytes, so reading it back through At shows the byte order.
  g_LevelMgr.m_nLevel = 0x0304;
  g_LevelMgr.m_nLevelTimeSecs3Stars = 11;
  std::snprintf(g_LevelMgr.m_szMapTheme, sizeof(g_LevelMgr.m_szMapTheme), "SNOW");
  g_LevelMgr.m_nPlayerStartMoney = 12;
  g_LevelMgr.m_Goals[4].nData[3] = 13;
  g_LevelMgr.m_BedroomModels[1] = 37;
  g_LevelMgr.m_StructureModels[9] = 14;
  g_LevelMgr.m_nStructureCount = 10;
  const std::vector<uint8_t> block = SavedRecord();
  // Reads a little-endian int32 at byte offset n.
  auto At = [&block](size_t n) {
    return static_cast<int32_t>(block[n] | block[n + 1] << 8 | block[n + 2] << 16 | block[n + 3] << 24);
  };
  // Offsets: level 0, 3-star time 20, theme text 108, start money 620, goal index 4's fourth datum
  // 748, bedroom slot 1 at 756, structure 9 at 828 and the count at 832.
  EXPECT_EQ(At(0), 0x0304);
  EXPECT_EQ(At(20), 11);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[108])), "SNOW");
  EXPECT_EQ(At(620), 12);
  EXPECT_EQ(At(748), 13);
  EXPECT_EQ(At(756), 37);
  EXPECT_EQ(At(828), 14);
  EXPECT_EQ(At(832), 10);

  g_LevelMgr.Reset();
  // Load returns the end of what it read, and saving again must give the same bytes.
  EXPECT_EQ(g_LevelMgr.Load(block.data(), block.size()), block.data() + block.size());
  EXPECT_EQ(SavedRecord(), block);
  // A short or missing block reads nothing.
  g_LevelMgr.Reset();
  // A block one byte short, or a null block, returns null and leaves the reset level at 0.
  EXPECT_EQ(g_LevelMgr.Load(block.data(), block.size() - 1), nullptr);
  EXPECT_EQ(g_LevelMgr.Load(nullptr, 1000), nullptr);
  EXPECT_EQ(g_LevelMgr.m_nLevel, 0);
  // A record that names no level of ours (level, town, place in the town) is refused whole.
  for (auto [nOffset, nValue] : {std::pair{0, 2147483647}, {0, 0}, {0, 1000}, {8, -1}, {12, 11}}) {
    std::vector<uint8_t> bad = block;
    for (int i = 0; i < 4; ++i)
      bad[static_cast<size_t>(nOffset + i)] = static_cast<uint8_t>(static_cast<uint32_t>(nValue) >> (8 * i));
    EXPECT_EQ(g_LevelMgr.Load(bad.data(), bad.size()), nullptr) << nOffset << " " << nValue;
    EXPECT_EQ(g_LevelMgr.m_nLevel, 0);
  }
  uint8_t small[10] = {};
  // Save refuses a buffer smaller than the record and a null buffer.
  EXPECT_EQ(g_LevelMgr.Save(small, sizeof(small)), nullptr);
  EXPECT_EQ(g_LevelMgr.Save(nullptr, 1000), nullptr);
}

TEST_F(LevelMgrTest, QuestionsAboutTheLevelAndTrack) {
  OpenArchive({3, 2}, {});
  // Towns of 3 and 2 levels make levels 1..5; level 3 ends town 1 and level 5 ends town 2.
  EXPECT_EQ(GetLastLevelNumber(), 5);
  g_LevelMgr.SetLevel(1, 2);
  EXPECT_FALSE(g_LevelMgr.IsLastLevelOfTown());
  EXPECT_EQ(g_LevelMgr.GetCurrentTownLevel(), g_TownMgr.FindLevel(2));
  g_LevelMgr.SetLevel(1, 3);
  EXPECT_TRUE(g_LevelMgr.IsLastLevelOfTown());
  g_LevelMgr.SetLevel(1, 5);
  EXPECT_TRUE(g_LevelMgr.IsLastLevelOfTown());

  // Track names come from strings KIS_LEVELMGR_TRACK_<n>; a track with no such string, 0 included,
  // gives an empty name.
  AddStrings("[string]\nID=KIS_LEVELMGR_TRACK_2\nval=Replay\n[string]\nID=KIS_LEVELMGR_TRACK_7\nval=Seven\n");
  char szName[64];
  for (const auto& [nTrack, pszName] :
       std::vector<std::pair<int32_t, const char*>>{{2, "Replay"}, {7, "Seven"}, {3, ""}, {6, ""}, {0, ""}}) {
    g_LevelMgr.m_nTrack = nTrack;
    g_LevelMgr.GetTrackNameText(szName, sizeof(szName));
    EXPECT_STREQ(szName, pszName) << nTrack;
  }

  // Town 1 has trees of model 50; houses and buildings are always there, others by the structure list.
  g_LevelMgr.SetLevel(1, 1);
  g_nCurrentLevel = 1;
  // Only the park 23 is listed, so the power plant 260 is not available; tree 51 is not town 1's
  // tree model.
  ASSERT_TRUE(ReadText(kBedrooms + "[StructureModelIDs]\nStructure1=23\n"));
  for (const auto& [nModel, bAvailable] : std::vector<std::pair<int32_t, bool>>{
           {3, true}, {70, true}, {23, true}, {260, false}, {50, true}, {51, false}}) {
    EXPECT_EQ(g_LevelMgr.IsModelAvailable(nModel), bAvailable) << nModel;
  }
  EXPECT_FALSE(g_LevelMgr.HasAvailableStructures());
  g_nCurrentLevel = 4;  // town 2 has no trees
  g_LevelMgr.SetLevel(1, 4);
  EXPECT_FALSE(g_LevelMgr.IsModelAvailable(50));

  g_TownMgr.Term();
  // With the towns gone there is no last level, and 0 is returned.
  EXPECT_EQ(GetLastLevelNumber(), 0);
}

TEST_F(LevelMgrTest, ResetLevelTimeRestartsTheClockAndTimer) {
  // The remaining time restarts from the 1-star time in milliseconds: 300 s → 300000.
  g_LevelMgr.m_nLevelTimeSecs1Star = 300;
  g_nLevelElapsedMs = 5000;
  g_nLevelRemainingMs = 1;
  g_LevelTimer.Init(300000, 200000, 100000);
  g_nCurrentTown = 2;
  // Update takes the elapsed 5000 ms into the timer first, so the reset can be seen to clear it.
  g_LevelTimer.Update();
  ASSERT_EQ(g_LevelTimer.m_nElapsedMs, 5000u);
  g_LevelMgr.ResetLevelTime();
  EXPECT_EQ(g_nLevelElapsedMs, 0u);
  EXPECT_EQ(g_nLevelRemainingMs, 300000u);
  EXPECT_EQ(g_LevelTimer.m_nElapsedMs, 0u);
  for (const LevelTimerThreshold& t : g_LevelTimer.m_Thresholds)
    EXPECT_EQ(t.nElapsedMs, 0);
  // Clear leaves the shared timer empty for later tests.
  g_LevelTimer.Clear();
}

TEST_F(LevelMgrTest, TheDeveloperReloadReadsTheSourceTreeAndWarnsOnceWhenItCannot) {
  // The archive's level 2 has MapID 1 and the source tree's copy, under the lower-case path, has
  // MapID 2, so m_nMapID shows which file was read.
  OpenArchive({3}, {{"TOWNS/TOWN001/TRACKS/TRACK1/GOALS/LEVEL02.KIF", "[Goals]\nMapID=1\n" + kBedrooms}});
  const std::string sRoot = m_TempDir.Path("src");
  std::filesystem::create_directories(sRoot + "/common/towns/town001/tracks/track1/goals");
  m_TempDir.WriteFile("src/common/towns/town001/tracks/track1/goals/level02.kif", "[Goals]\nMapID=2\n" + kBedrooms);
  WriteIni("[Internal]\nDevSourcePath=" + sRoot + "\n");
  // Cheat mode and the reload flag are both set, with DevSourcePath from the ini naming the root.
  g_bCheatMode = true;
  g_bDevReloadLayout = true;
  ASSERT_TRUE(LoadLevelInfo(2));
  EXPECT_EQ(g_LevelMgr.m_nMapID, 2);
  EXPECT_FALSE(g_bDevReloadLayout);
  // The flag is spent: the next load reads the archive.
  ASSERT_TRUE(LoadLevelInfo(2));
  EXPECT_EQ(g_LevelMgr.m_nMapID, 1);
  EXPECT_TRUE(g_GameMessageBoxes.empty());

  WriteIni("[Internal]\nDevSourcePath=" + m_TempDir.Path("nowhere") + "\n");
  // Two tries at a missing source tree both fall back to the archive, and only one message box is
  // shown, naming the full path it looked for.
  for (int i = 0; i < 2; ++i) {
    g_bDevReloadLayout = true;
    ASSERT_TRUE(LoadLevelInfo(2));
    EXPECT_EQ(g_LevelMgr.m_nMapID, 1);
  }
  ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
  EXPECT_EQ(g_GameMessageBoxes[0].sCaption, "Can't Load Level for Debug Editing");
  EXPECT_NE(g_GameMessageBoxes[0].sText.find(m_TempDir.Path("nowhere") + "/common/towns/town001/tracks/track1/goals/"
                                                                         "level02.kif"),
            std::string::npos);
}

}  // namespace
