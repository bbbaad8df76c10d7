// The house data table read from an archive made in the test, and its lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/core/KivScrambler.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "tests/game/management/GameTestFixture.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Each test starts and ends with the level manager reset and the house table cleared, and teardown
// also closes every archive, so no table, archive or bedroom mapping carries over; the tests that
// loop over cases repeat HD_Clear and CloseAll themselves before each SetUpTable.
class HouseDataTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    g_LevelMgr.ResetForTests();
    HD_Clear();
  }
  void TearDown() override {
    g_RezMgr.CloseAll();
    HD_Clear();
    g_LevelMgr.ResetForTests();
    GameTest::TearDown();
  }
  // Builds an archive in memory from path and text pairs and opens it; the bytes are kept in
  // m_sArchive, not a local, so the buffer handed to OpenMemory lives until TearDown closes the
  // archive.
  void OpenArchive(const std::vector<std::pair<std::string, std::string>>& items) {
    rezpack::CRezWriter writer;
    // An ASSERT inside this void helper returns from the helper only, so a caller goes on after a
    // failed add or build.
    for (const auto& [sPath, sData] : items)
      ASSERT_TRUE(writer.AddItem(sPath, sData)) << sPath;
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  }
  // Reads a table of info text from a fresh archive.
  void SetUpTable(const std::string& sTable) {
    // HD_Setup reads the item by this exact path; the first test shows that an item under another
    // name in the same folder is not read.
    OpenArchive({{"HOUSES/HOUSES.KIF", sTable}});
    ASSERT_TRUE(HD_Setup());
  }
  // Returns the enciphered form of the text as a string: for the 32-byte table used below, the
  // buffer is 32 * 2 + 256 = 320 bytes of zeros.
  static std::string Enciphered(const std::string& sText) {
    std::string sOut(sText.size() * 2 + 256, '\0');
    EXPECT_TRUE(ScrambleToText(reinterpret_cast<const uint8_t*>(sText.data()), static_cast<int32_t>(sText.size()),
                               sOut.data(), static_cast<int32_t>(sOut.size())));
    // Trims the zero padding after the first NUL, so the string holds only the text ScrambleToText
    // wrote.
    sOut.resize(std::strlen(sOut.c_str()));
    return sOut;
  }
  std::string m_sArchive;
};

// HD_Setup fails both with no archive open and with an archive that lacks the table item, and in
// each case it still empties the table first.
TEST_F(HouseDataTest, WithoutArchiveOrItemTheTableIsAbsent) {
  g_HouseData[40].nValues[0] = 5;
  EXPECT_FALSE(HD_Setup());
  EXPECT_FALSE(IsModelDefined(40));  // cleared even so
  OpenArchive({{"HOUSES/OTHER.KIF", "[House]\nID=40\nType=Lot\nValue=10\n"}});
  EXPECT_FALSE(HD_Setup());
  EXPECT_FALSE(IsModelDefined(40));
}

// Valid ids run from 0 to 501: leading spaces and a plus sign are accepted and digits stop at the
// first letter, while 502, a minus sign or no digit at all leave every entry unwritten.
TEST_F(HouseDataTest, IdsOutsideTheTableOrWithoutDigitsAreSkipped) {
  struct Case {
    const char* pszID;
    int32_t nExpected;  // the entry read, or -1 for none
  };
  const Case kCases[] = {
      {"501", 501}, {"0", 0}, {"  +17", 17}, {"23abc", 23}, {"502", -1}, {"-1", -1}, {"+", -1}, {"x", -1}, {"", -1},
  };
  for (const Case& c : kCases) {
    HD_Clear();
    g_RezMgr.CloseAll();
    SetUpTable(std::string("[House]\nID=") + c.pszID + "\nType=Lot\nValue=777\n");
    int32_t nFound = -1;
    // Value 777 marks the entry the element was read into; the scan keeps the last index holding
    // it, or -1 if none does.
    for (int32_t i = 0; i < kHouseDataCount; ++i) {
      if (g_HouseData[i].nValues[0] == 777)
        nFound = i;
    }
    EXPECT_EQ(nFound, c.nExpected) << "ID=" << c.pszID;
  }
  // An element without an ID is skipped too.
  HD_Clear();
  g_RezMgr.CloseAll();
  SetUpTable("[House]\nType=Lot\nValue=777\n");
  // An element with no ID does not fall back to entry 0.
  EXPECT_EQ(g_HouseData[0].nValues[0], 0);
}

// Type names match in any case, and each kind reads only its own keys on top of the common ones,
// such as Appeal; for example the shop ignores Power and Upgrade2Job, and the power plant ignores
// ProfitBase and HarvestJob.
TEST_F(HouseDataTest, KindsReadTheirOwnKeysOnly) {
  SetUpTable(
      "[House]\nID=16\nType=shop\nValue=50000\nProfitBase=300\nProfitPerHouse=25\nPower=9\nConstructJob=2 20 40\n"
      "Upgrade1Job=1 12 60\nUpgrade2Job=1 1 1\n"
      "[House]\nID=17\nType=Castle\nValue=900\nConstructJob=2 20 40\nAppeal=5\n"
      "[House]\nID=18\nType=POWER\nValue=80000\nPower=120\nProfitBase=3\nRepairJob=1 10 5\nHarvestJob=1 1 1\n"
      "[House]\nID=19\nType=Tree\nValue=100\nHarvestMoney=250\nHarvestMaterials=40\nReforestJob=1 5 0\n"
      "HarvestJob=2 8 0\nConstructJob=9 9 9\n"
      "[House]\nID=20\nType=Service\nValue=60000\nConstructJob=3 30 60\nRepairJob=1 1 1\n"
      "[House]\nID=21\nValue=500\nAppeal=4\n");
  const HouseData& shop = g_HouseData[16];
  EXPECT_EQ(shop.nKind, kHouseKindShop);
  EXPECT_EQ(shop.nValues[0], 50000);
  EXPECT_EQ(shop.nProfitBase, 300);
  EXPECT_EQ(shop.nProfitPerHouse, 25);
  EXPECT_EQ(shop.nPower, 0);
  // A job reads as workers, seconds, materials, so "2 20 40" puts 40 in nMaterials.
  EXPECT_EQ(shop.Jobs[kHouseJobConstruct].nMaterials, 40);
  EXPECT_EQ(shop.Jobs[kHouseJobUpgrade1].nSeconds, 12);  // the shop upgrade's price
  EXPECT_EQ(shop.Jobs[kHouseJobUpgrade2].nWorkers, 0);
  EXPECT_EQ(shop.nBedrooms, 16);  // every kind but House holds its own id

  const HouseData& unknown = g_HouseData[17];  // an unknown word is a Lot: Value only
  EXPECT_EQ(unknown.nKind, kHouseKindLot);
  EXPECT_EQ(unknown.nValues[0], 900);
  EXPECT_EQ(unknown.nAppeal, 5);
  EXPECT_EQ(unknown.Jobs[kHouseJobConstruct].nWorkers, 0);

  const HouseData& power = g_HouseData[18];
  EXPECT_EQ(power.nKind, kHouseKindPower);
  EXPECT_EQ(power.nPower, 120);
  EXPECT_EQ(power.nProfitBase, 0);
  EXPECT_EQ(power.Jobs[kHouseJobRepair].nSeconds, 10);
  EXPECT_EQ(power.Jobs[kHouseJobHarvest].nWorkers, 0);

  const HouseData& tree = g_HouseData[19];
  EXPECT_EQ(tree.nKind, kHouseKindTree);
  EXPECT_EQ(tree.nHarvestMoney, 250);
  EXPECT_EQ(tree.nHarvestMaterials, 40);
  EXPECT_EQ(tree.Jobs[kHouseJobReforest].nSeconds, 5);
  EXPECT_EQ(tree.Jobs[kHouseJobHarvest].nSeconds, 8);
  EXPECT_EQ(tree.Jobs[kHouseJobConstruct].nWorkers, 0);

  const HouseData& service = g_HouseData[20];
  EXPECT_EQ(service.nKind, kHouseKindService);
  EXPECT_EQ(service.Jobs[kHouseJobConstruct].nSeconds, 30);
  EXPECT_EQ(service.Jobs[kHouseJobRepair].nWorkers, 0);

  // Without a Type the common keys stay written but nothing else is read.
  EXPECT_EQ(g_HouseData[21].nAppeal, 4);
  EXPECT_EQ(g_HouseData[21].nValues[0], 0);
  // With no Type the entry is not a defined model.
  EXPECT_FALSE(IsModelDefined(21));
}

// Kinds number from Lot 0 to Service 7; null, empty and near names such as "Houses" all give 0,
// the Lot kind.
TEST_F(HouseDataTest, ParseHouseKindNamesInAnyCase) {
  const std::pair<const char*, int32_t> kCases[] = {
      {"Lot", 0},  {"house", 1},   {"BUILDING", 2}, {"Shop", 3},   {"park", 4},  {"Power", 5},
      {"tree", 6}, {"Service", 7}, {"", 0},         {"Houses", 0}, {nullptr, 0},
  };
  for (const auto& [pszText, nKind] : kCases)
    EXPECT_EQ(ParseHouseKind(pszText), nKind) << (pszText ? pszText : "(null)");
}

// NumBedrooms 0, 7 and a word all fail, so the House reads its name and Appeal but neither its
// values nor its jobs, and is no defined model.
TEST_F(HouseDataTest, HouseWithoutValidBedroomsKeepsNamesAndAppealButIsAbsent) {
  AddStrings("[string]\nID=KIS_HOUSE_057_NAME_SINGULAR\nval=Cabin\n");
  for (const char* pszBedrooms : {"0", "7", "two"}) {
    HD_Clear();
    g_RezMgr.CloseAll();
    SetUpTable(std::string("[House]\nID=57\nType=House\nNumBedrooms=") + pszBedrooms +
          "\nAppeal=6\nValues=1000 2000 3000 4000\nRents=10 20 30 40\nConstructJob=1 1 1\n");
    const HouseData& entry = g_HouseData[57];
    EXPECT_STREQ(entry.szNameSingular, "Cabin") << pszBedrooms;
    EXPECT_EQ(entry.nAppeal, 6);
    EXPECT_EQ(entry.nKind, kHouseKindHouse);
    EXPECT_EQ(entry.nValues[0], 0);
    EXPECT_EQ(entry.Jobs[kHouseJobConstruct].nWorkers, 0);
    EXPECT_FALSE(IsModelDefined(57));
  }
}

// Numbers scan as C integer literals: "0x10" gives 16, "010" octal 8 and "0x1E" 30; a list shorter
// than its fields leaves the rest 0, extra numbers are dropped, negatives are kept and junk gives
// 0.
TEST_F(HouseDataTest, NumbersScanLikeIntegerLiterals) {
  SetUpTable(
      "[House]\nID=40\nType=House\nNumBedrooms=4\nPermitCost=900\nValues=100000 120000\nRents= 0x10 010\n"
      "Upgrade1Job=010 0x1E 7\nUpgrade4Job=3\nRepairJob=-2 5 9 11\nPaintJob=junk\n"
      "[House]\nID=41\nType=House\nNumBedrooms=5\nValues=1 2 3 4\nUpgrade2Job=1 2 3\n"
      "[House]\nID=41\nType=House\nNumBedrooms=5\nValues=9\nUpgrade2Job=8\n");
  const HouseData& house = g_HouseData[40];
  EXPECT_EQ(house.nBedrooms, 4);
  EXPECT_EQ(house.nPermitCost, 900);
  EXPECT_EQ(house.nValues[0], 100000);
  EXPECT_EQ(house.nValues[1], 120000);
  EXPECT_EQ(house.nValues[2], 0);
  EXPECT_EQ(house.nValues[4], 0);
  EXPECT_EQ(house.nRents[0], 16);
  EXPECT_EQ(house.nRents[1], 8);
  EXPECT_EQ(house.Jobs[kHouseJobUpgrade1].nWorkers, 8);  // octal
  EXPECT_EQ(house.Jobs[kHouseJobUpgrade1].nSeconds, 30);
  EXPECT_EQ(house.Jobs[kHouseJobUpgrade1].nMaterials, 7);
  EXPECT_EQ(house.Jobs[kHouseJobUpgrade4].nWorkers, 3);
  EXPECT_EQ(house.Jobs[kHouseJobUpgrade4].nSeconds, 0);
  EXPECT_EQ(house.Jobs[kHouseJobRepair].nWorkers, -2);
  EXPECT_EQ(house.Jobs[kHouseJobRepair].nMaterials, 9);
  EXPECT_EQ(house.Jobs[kHouseJobPaint].nWorkers, 0);
  EXPECT_EQ(house.Jobs[kHouseJobFlip].nSeconds, 0);  // missing key

  // A later element of the same id overwrites only what it reads...
  const HouseData& again = g_HouseData[41];
  // Element two of id 41 writes only the fields it lists: Values=9 replaces nValues[0] and keeps 2
  // and 4 from element one, and Upgrade2Job=8 replaces the workers but keeps seconds 2.
  EXPECT_EQ(again.nValues[0], 9);
  EXPECT_EQ(again.nValues[1], 2);
  EXPECT_EQ(again.nValues[3], 4);
  EXPECT_EQ(again.Jobs[kHouseJobUpgrade2].nWorkers, 8);
  EXPECT_EQ(again.Jobs[kHouseJobUpgrade2].nSeconds, 2);
}

TEST_F(HouseDataTest, ALaterBadElementNeverLeavesAHouseWithoutValidBedrooms) {
  // ...but its bedrooms fall back to the id at once, so a House it cannot read is no model any more, and one
  // without a Type is no House.
  SetUpTable(
      "[House]\nID=40\nType=House\nNumBedrooms=4\nValues=1 2 3 4\n"
      "[House]\nID=40\nType=House\nNumBedrooms=9\n"
      "[House]\nID=41\nType=House\nNumBedrooms=5\nValues=1 2 3 4\n"
      "[House]\nID=41\nAppeal=3\n");
  // NumBedrooms=9 in the second element undoes the valid 4 read by the first.
  EXPECT_FALSE(IsModelDefined(40));
  EXPECT_NE(GetModelKind(41), kHouseKindHouse);
  EXPECT_EQ(g_HouseData[41].nAppeal, 3);
}

// ReadFourInts returns true only when four numbers are read; a fifth is ignored.
TEST_F(HouseDataTest, ReadFourIntsTellsWhetherAllFourWereRead) {
  SetUpTable("[House]\nID=40\nType=Lot\nValue=1\n");
  CKivInfo info;
  const std::string sText = "[House]\nFull=1 2 3 4 5\nShort=7 8\n";
  ASSERT_TRUE(info.ParseText(sText.c_str(), static_cast<int32_t>(sText.size()), nullptr));
  const CKivInfoElem* pElem = info.FindElem("House", nullptr, nullptr);
  int32_t out[4] = {-1, -1, -1, -1};
  EXPECT_TRUE(ReadFourInts(pElem, "Full", out));
  EXPECT_EQ(out[3], 4);
  int32_t shortOut[4] = {-1, -1, -1, -1};
  // A short list still writes the numbers it has, 7 and 8, and leaves the other outputs as they
  // were.
  EXPECT_FALSE(ReadFourInts(pElem, "Short", shortOut));
  EXPECT_EQ(shortOut[1], 8);
  EXPECT_EQ(shortOut[2], -1);
  EXPECT_FALSE(ReadFourInts(pElem, "Missing", out));
}

TEST_F(HouseDataTest, NamesComeFromTheStringTableCutAtAWholeCharacter) {
  // 62 bytes of ASCII then a two-byte character: 64 bytes that must not be cut inside the character.
  const std::string sLong = std::string(62, 'a') + "\xC3\xA9" + "b";
  AddStrings("[string]\nID=KIS_HOUSE_012_NAME_SINGULAR\nval=" + sLong +
             "\n[string]\nID=KIS_HOUSE_012_NAME_PLURAL\nval=Tenant offices\n");
  SetUpTable("[House]\nID=12\nType=Service\nValue=60000\n[House]\nID=13\nType=Service\nValue=1\n");
  const HouseData& entry = g_HouseData[12];
  EXPECT_STREQ(entry.szNameKeySingular, "KIS_HOUSE_012_NAME_SINGULAR");
  EXPECT_STREQ(entry.szNameKeyPlural, "KIS_HOUSE_012_NAME_PLURAL");
  // The 62 ASCII bytes plus the two-byte character end at byte 64, so the name stops before that
  // character rather than keeping half of it, and the trailing b is dropped too.
  EXPECT_EQ(std::string(entry.szNameSingular), std::string(62, 'a'));
  // The second argument picks the plural name; both a model with no text for its key and an id
  // that is no model give an empty string.
  EXPECT_STREQ(GetModelName(12, true), "Tenant offices");
  EXPECT_STREQ(GetModelName(13, false), "");  // no text for the key
  EXPECT_STREQ(GetModelName(14, false), "");  // no model
}

// A width or height that is missing or 0 takes 132 or 140, and a missing RectAddY takes 15; a
// given negative RectAddY such as -4 is kept.
TEST_F(HouseDataTest, RectangleZerosTakeTheDefaults) {
  SetUpTable(
      "[House]\nID=30\nType=Park\nValue=1\n"
      "[House]\nID=31\nType=Park\nValue=1\nRectWidth=200\nRectHeight=0\nRectAddY=-4\n");
  int32_t w = 0, h = 0, y = 0;
  ASSERT_TRUE(GetHouseRect(30, &w, &h, &y));
  EXPECT_EQ(w, 132);
  EXPECT_EQ(h, 140);
  EXPECT_EQ(y, 15);
  ASSERT_TRUE(GetHouseRect(31, &w, &h, &y));
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 140);
  EXPECT_EQ(y, -4);
  w = -1;
  // An undefined model returns false and leaves the outputs untouched, so w keeps -1.
  EXPECT_FALSE(GetHouseRect(32, &w, &h, &y));
  EXPECT_EQ(w, -1);
}

// Ids that stand for bedroom counts go through the level's m_BedroomModels, so 3 maps to model 39,
// while 7 is used as it stands and gives the Park entry.
TEST_F(HouseDataTest, BedroomIdsLookUpTheLevelsHouses) {
  SetUpTable(
      "[House]\nID=39\nType=House\nNumBedrooms=3\nValues=5 6 7 8\n"
      "[House]\nID=7\nType=Park\nValue=70\n");
  g_LevelMgr.m_BedroomModels[3] = 39;
  EXPECT_EQ(RemapModelID(3), 39);
  EXPECT_EQ(GetHouseData(3), &g_HouseData[39]);
  EXPECT_TRUE(IsModelDefined(3));
  EXPECT_EQ(GetModelKind(3), kHouseKindHouse);
  EXPECT_EQ(GetHouseData(7), &g_HouseData[7]);
  EXPECT_EQ(GetModelKind(7), kHouseKindPark);
  g_LevelMgr.m_BedroomModels[3] = 600;  // a level naming a model past the table
  // A mapping past the table gives null rather than reading out of range, as do -1 and 502.
  EXPECT_EQ(GetHouseData(3), nullptr);
  EXPECT_FALSE(IsModelDefined(3));
  EXPECT_EQ(GetHouseData(-1), nullptr);
  EXPECT_EQ(GetHouseData(502), nullptr);
  EXPECT_EQ(GetModelKind(502), kHouseKindNone);
  // A job index equal to kHouseJobCount is out of range and gives null.
  EXPECT_EQ(GetHouseJob(39, kHouseJobCount), nullptr);
}

// When both HOUSES.KIF and the enciphered HOUSES.KEF are present, only the enciphered one is read.
TEST_F(HouseDataTest, TheEncipheredTableComesFirst) {
  OpenArchive({{"HOUSES/HOUSES.KIF", "[House]\nID=40\nType=Lot\nValue=10\n"},
               {"HOUSES/HOUSES.KEF", Enciphered("[House]\nID=41\nType=Lot\nValue=20\n")}});
  ASSERT_TRUE(HD_Setup());
  // The plain table is not merged in, so id 40 stays undefined while id 41 is read from the
  // enciphered text.
  EXPECT_FALSE(IsModelDefined(40));
  EXPECT_EQ(g_HouseData[41].nValues[0], 20);
}

}  // namespace
