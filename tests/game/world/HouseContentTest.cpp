// The shipped house table, read from the archive the build packs: the models the game counts on are there,
// with their kinds, names and sensible numbers.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/interface/BarMenuFacilities.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

// Fixture that opens the common archive, loads the English string table from its INFO directory
// and builds the house table. HD_Setup runs only after the archive and strings are open, and each
// ASSERT stops setup at the first missing piece. TearDown clears the house table before the
// archive is closed.
class HouseContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    g_LevelMgr.ResetForTests();
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    CKivRezDir* pInfoDir = g_RezMgr.GetRootDir()->FindDir("INFO");
    ASSERT_NE(pInfoDir, nullptr);
    CKivRezItem* pStrings = pInfoDir->FindItemByName("LANG-ENGLISH.KIF");
    ASSERT_NE(pStrings, nullptr);
    ASSERT_TRUE(g_StringTableInfo.LoadFromRezItem(pStrings));
    ASSERT_TRUE(HD_Setup());
  }
  void TearDown() override {
    HD_Clear();
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }
};

// Pairs a house kind with the model ids that must carry that kind in the shipped table.
struct KindRow {
  int32_t nKind;
  std::vector<int32_t> models;
};

// The shipped houses from one to six bedrooms.
constexpr int32_t kHousesBySize[] = {37, 38, 39, 40, 27, 28};

// The house row repeats kHousesBySize, so the two lists must be kept in step.
const KindRow kShippedModels[] = {
    {kHouseKindLot, {0}},
    {kHouseKindHouse, {37, 38, 39, 40, 27, 28}},
    {kHouseKindTree, {50}},
    {kHouseKindPark, {23, 24, 25, 26, 41, 42, 43, 44}},
    {kHouseKindShop, {16, 46, 47, 48}},
    {kHouseKindBuilding, {200, 201, 202, 203, 204, 206, 207}},
    {kHouseKindService, {12, 19, 21, 31, 32}},
    {kHouseKindPower, {260, 261, 262}},
};

// The job keys each kind is priced by.
std::vector<int32_t> JobsOfKind(int32_t nKind) {
  // The default case returns no slots, so the job test checks nothing for lots or any unlisted
  // kind.
  switch (nKind) {
    case kHouseKindHouse:
      return {kHouseJobUpgrade1, kHouseJobUpgrade2,  kHouseJobUpgrade3,   kHouseJobUpgrade4, kHouseJobRepair,
              kHouseJobDemolish, kHouseJobConstruct, kHouseJobInspection, kHouseJobPaint,    kHouseJobLandscape,
              kHouseJobRestore,  kHouseJobStage,     kHouseJobAppraise,   kHouseJobFlip};
    case kHouseKindShop:
      return {kHouseJobConstruct, kHouseJobDemolish, kHouseJobUpgrade1};
    case kHouseKindPark:
    case kHouseKindPower:
      return {kHouseJobConstruct, kHouseJobDemolish, kHouseJobRepair};
    case kHouseKindTree:
      return {kHouseJobReforest, kHouseJobHarvest};
    case kHouseKindBuilding:
    case kHouseKindService:
      return {kHouseJobConstruct, kHouseJobDemolish};
    default:
      return {};
  }
}

// SCOPED_TRACE tags every failure below with the model id being checked.
TEST_F(HouseContentTest, EveryModelTheGameCountsOnIsThereWithItsKindNamesAndPlace) {
  for (const KindRow& row : kShippedModels) {
    for (int32_t nModel : row.models) {
      SCOPED_TRACE("model " + std::to_string(nModel));
      // ASSERT rather than EXPECT: checking the fields of an undefined entry would only report
      // defaults, so the test stops at the first missing model.
      ASSERT_TRUE(IsModelDefined(nModel));
      const HouseData& entry = g_HouseData[nModel];
      EXPECT_EQ(entry.nKind, row.nKind);
      EXPECT_STRNE(entry.szNameSingular, "");
      EXPECT_STRNE(entry.szNamePlural, "");
      EXPECT_GE(entry.nUnlockLevel, 0);
      EXPECT_GT(entry.nRectWidth, 0);  // given, not left to the defaults
      EXPECT_GT(entry.nRectHeight, 0);
      if (row.nKind == kHouseKindHouse) {
        EXPECT_LE(nModel, 49);  // the first-time talks and the tutorial's fireworks count only those
      }
    }
  }
  // Ids 1..6 are the levels' aliases, never models of their own.
  for (int32_t nID = 1; nID <= kMaxBedrooms; ++nID)
    EXPECT_EQ(g_HouseData[nID].nValues[0], 0) << nID;
  // The six houses, as the levels list them, have one to six bedrooms.
  for (int32_t n = 1; n <= kMaxBedrooms; ++n)
    g_LevelMgr.m_BedroomModels[n] = kHousesBySize[n - 1];
  // The test expects GetHouseData and GetModelKind to follow the aliases just filled in. With this
  // list, alias 3 must give a three-bedroom house (model 39) of the house kind.
  for (int32_t n = 1; n <= kMaxBedrooms; ++n) {
    EXPECT_EQ(GetHouseData(n)->nBedrooms, n);
    EXPECT_EQ(GetModelKind(n), kHouseKindHouse);
  }
  // Power plants must supply power, tree 50 must pay both money and materials on harvest, and each
  // shop needs a positive profit base.
  for (int32_t nModel : {260, 261, 262})
    EXPECT_GT(g_HouseData[nModel].nPower, 0);
  EXPECT_GT(g_HouseData[50].nHarvestMoney, 0);
  EXPECT_GT(g_HouseData[50].nHarvestMaterials, 0);
  for (int32_t nModel : {16, 46, 47, 48})
    EXPECT_GT(g_HouseData[nModel].nProfitBase, 0);
}

// The bar describes parks, power plants, services and shops by their model ids: a shipped model of another kind
// on one of those ids would be described as what it is not (a villa as a clock tower).
TEST_F(HouseContentTest, NoFacilityDescriptionNamesAShippedModelOfAnotherKind) {
  // Counts the real models checked, so that a nearly empty table cannot pass the loop by having
  // nothing to compare.
  int32_t nModels = 0;
  for (int32_t nModel = 0; nModel < kHouseDataCount; ++nModel) {
    // Skips the bedroom aliases 1..kMaxBedrooms and every id with no model.
    if ((nModel >= 1 && nModel <= kMaxBedrooms) || !IsModelDefined(nModel))
      continue;
    ++nModels;
    // Walks each kind value from lot through service. For every kind except the model's own, no
    // facility description may be found for this id.
    for (int32_t nKind = kHouseKindLot; nKind <= kHouseKindService; ++nKind) {
      if (nKind != g_HouseData[nModel].nKind) {
        EXPECT_EQ(GetFacilityDescriptionKey(nKind, nModel), nullptr) << "model " << nModel << ", kind " << nKind;
      }
    }
  }
  // At least 30 checked models are expected.
  EXPECT_GE(nModels, 30);
}

// For each defined model, every job slot its kind is priced by needs at least one worker and one
// second. Materials may be zero but not negative. Failures print the model id and the job key.
TEST_F(HouseContentTest, EveryJobTakesWorkersAndTime) {
  for (int32_t nModel = 0; nModel < kHouseDataCount; ++nModel) {
    if (!IsModelDefined(nModel))
      continue;
    const HouseData& entry = g_HouseData[nModel];
    for (int32_t nSlot : JobsOfKind(entry.nKind)) {
      const HouseJobTriple& job = entry.Jobs[nSlot];
      EXPECT_GE(job.nWorkers, 1) << nModel << " " << kHouseJobKeys[nSlot];
      EXPECT_GE(job.nSeconds, 1) << nModel << " " << kHouseJobKeys[nSlot];
      EXPECT_GE(job.nMaterials, 0) << nModel << " " << kHouseJobKeys[nSlot];
    }
  }
}

// i runs from 0 to 2 and is compared with i+1, so all four upgrade levels (0..3) must rise
// strictly in both value and rent.
TEST_F(HouseContentTest, ValuesAndRentsRiseWithSizeAndUpgrades) {
  for (size_t n = 0; n < std::size(kHousesBySize); ++n) {
    const int32_t nModel = kHousesBySize[n];
    const HouseData& entry = g_HouseData[nModel];
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_LT(entry.nValues[i], entry.nValues[i + 1]) << nModel;
      EXPECT_LT(entry.nRents[i], entry.nRents[i + 1]) << nModel;
    }
    EXPECT_GT(entry.nRents[0], 0);
    // Each house must also beat the next smaller one in base value, base rent and top value.
    if (n > 0) {
      const HouseData& smaller = g_HouseData[kHousesBySize[n - 1]];
      EXPECT_LT(smaller.nValues[0], entry.nValues[0]);
      EXPECT_LT(smaller.nRents[0], entry.nRents[0]);
      EXPECT_LT(smaller.nValues[3], entry.nValues[3]);
    }
  }
}

// Shop income is checked at two town sizes, 4 and 12 houses.
TEST_F(HouseContentTest, BiggerShopsEarnMoreAndEvenTheSmallestClearsTheFloorInASmallTown) {
  // One payment with h houses on the map, before the staffing service and the 1,000 floor.
  const auto income = [](int32_t nModel, int32_t h) {
    return g_HouseData[nModel].nProfitBase + g_HouseData[nModel].nProfitPerHouse * h;
  };
  const int32_t kShops[] = {16, 46, 47, 48};
  // At both sizes even shop 16 must earn above 1,000, and income must rise strictly in the order
  // 16, 46, 47, 48. For example, at 4 houses shop 46 must earn more than shop 16.
  for (int32_t h : {4, 12}) {
    EXPECT_GT(income(kShops[0], h), 1000) << h << " houses";
    for (int32_t i = 1; i < 4; ++i)
      EXPECT_GT(income(kShops[i], h), income(kShops[i - 1], h)) << kShops[i] << ", " << h << " houses";
  }
  // Every house can be permitted and flipped; permits cost more for bigger houses.
  for (size_t n = 0; n < std::size(kHousesBySize); ++n) {
    const int32_t nModel = kHousesBySize[n];
    // The first house is compared against 0, so its permit cost only has to be positive. Each
    // later house must cost more than the previous one: model 39 must exceed model 38.
    EXPECT_GT(g_HouseData[nModel].nPermitCost, n > 0 ? g_HouseData[kHousesBySize[n - 1]].nPermitCost : 0) << nModel;
    EXPECT_GE(g_HouseData[nModel].Jobs[kHouseJobFlip].nWorkers, 1) << nModel;
  }
}

TEST_F(HouseContentTest, NoNumberIsWrittenWithALeadingZero) {
  // A leading zero would read as octal ("010" is 8).
  CKivInfo info;
  // Reads the raw parameter text of the house definitions, not the parsed numbers, because a
  // parsed value can no longer show how it was written.
  ASSERT_TRUE(info.LoadFromRezItem(g_RezMgr.GetRootDir()->FindItem("HOUSES_HOUSES", PackTypeCode("KIF"))));
  int32_t nParams = 0;
  for (const CKivInfoType* pType = info.GetFirstType(); pType != nullptr; pType = pType->GetNext()) {
    for (const CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext()) {
      for (const CKivInfoElemParam* pParam = pElem->GetFirstParam(); pParam != nullptr; pParam = pParam->GetNext()) {
        const std::string sValue = pParam->GetValue();
        // The i+1 bound means a digit must follow, so a lone "0" passes. A '0' is flagged only
        // when it starts the string or follows a non-digit. "10" and "0" pass; "05" and "x,07"
        // fail.
        for (size_t i = 0; i + 1 < sValue.size(); ++i) {
          const bool bStartsNumber = i == 0 || !std::isdigit(static_cast<unsigned char>(sValue[i - 1]));
          EXPECT_FALSE(bStartsNumber && sValue[i] == '0' && std::isdigit(static_cast<unsigned char>(sValue[i + 1])))
              << pParam->GetName() << "=" << sValue;
        }
        ++nParams;
      }
    }
  }
  // Guards against passing with nothing checked if the item parsed empty.
  EXPECT_GT(nParams, 100);
}

TEST_F(HouseContentTest, UpgradeAndDamageTextsAreShipped) {
  char szText[kLocalizedCopySize];
  // Builds the 24 upgrade keys, one per bedroom count and star level, such as
  // KIS_HOUSE_UPGRADE_2BR_3STAR. A nonzero return from GetLocalizedText counts as the text being
  // shipped.
  for (int32_t b = 1; b <= kMaxBedrooms; ++b) {
    for (int32_t s = 1; s <= 4; ++s) {
      const std::string sKey = "KIS_HOUSE_UPGRADE_" + std::to_string(b) + "BR_" + std::to_string(s) + "STAR";
      EXPECT_GT(GetLocalizedText("", szText, sizeof(szText), sKey.c_str()), 0u) << sKey;
    }
  }
  // Also needs the default upgrade text and the four damage category texts.
  for (const char* pszKey :
       {"KIS_HOUSE_UPGRADE_DEFAULT", "KIS_DAMAGE_CATEGORY_PLUMBING", "KIS_DAMAGE_CATEGORY_ELECTRICAL",
        "KIS_DAMAGE_CATEGORY_STRUCTURAL", "KIS_DAMAGE_CATEGORY_PEST"})
    EXPECT_GT(GetLocalizedText("", szText, sizeof(szText), pszKey), 0u) << pszKey;
}

}  // namespace
