// The construction, building and tree lot menus' pictures, texts and talks in the archive the build packs: every
// button set with its four frames, the icons laid over the buttons in every frame a button shows (so a locked
// or hovered button keeps them) for every appeal and power the shipped models reach, and the worker's topics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/Image.h"
#include "game/base/HouseData.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenuBuilding.h"
#include "game/interface/BarMenuConstructBuilding.h"
#include "game/interface/BarMenuConstructPark.h"
#include "game/interface/BarMenuTreeLot.h"
#include "game/interface/BarMenus.h"
#include "game/world/Talks.h"
#include "tests/game/ContentFrames.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

using SetRow = kivtest::ContentSetRow;

class BarMenuBuildContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // The test stops here if the common archive cannot be opened, because every check below reads
    // shipped content from it.
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  }
  void TearDown() override {
    // HD_Clear undoes the table HD_Setup loads in the icon test, and ClearTalks drops the worker
    // group the topic test adds. The archive is closed after both and before the base teardown, so
    // no test sees another's state.
    HD_Clear();
    ClearTalks();
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }
};

// For each type number, CreateBarMenu must build the expected subclass. Its tab and plate name
// must also agree with the kind row that FindBarMenuKindRow returns for the same number.
TEST_F(BarMenuBuildContentTest, TheFactoryMakesEachKindWithItsRowsPlateAndTab) {
  // Each entry pairs a menu type with a captureless lambda, which converts to the function
  // pointer, that dynamic_casts the built menu to the class that type must yield.
  const struct {
    int32_t nType;
    bool (*pfnIsKind)(CBarMenuBase*);
  } kKinds[] = {
      {12, [](CBarMenuBase* p) { return dynamic_cast<CBarMenuConstructBuilding*>(p) != nullptr; }},
      {15, [](CBarMenuBase* p) { return dynamic_cast<CBarMenuBuilding*>(p) != nullptr; }},
      {21, [](CBarMenuBase* p) { return dynamic_cast<CBarMenuConstructPark*>(p) != nullptr; }},
      {36, [](CBarMenuBase* p) { return dynamic_cast<CBarMenuTree*>(p) != nullptr; }},
      {38, [](CBarMenuBase* p) { return dynamic_cast<CBarMenuConstructStructure*>(p) != nullptr; }},
  };
  for (const auto& k : kKinds) {
    // The unique_ptr owns the created menu and deletes it at the end of each pass.
    std::unique_ptr<CBarMenuBase> pMenu(CreateBarMenu(k.nType));
    ASSERT_NE(pMenu, nullptr) << k.nType;
    EXPECT_TRUE(k.pfnIsKind(pMenu.get())) << k.nType;
    const BarMenuKindRow* pRow = FindBarMenuKindRow(k.nType);
    ASSERT_NE(pRow, nullptr);
    EXPECT_EQ(pMenu->GetTab(), pRow->nTab) << k.nType;
    // Both sides are turned into std::string so the names are compared by content, not by pointer.
    // For example, a suffix "X" must give "GAME_BAR_MENUS_X".
    EXPECT_EQ(std::string(pMenu->GetPlateName()), std::string("GAME_BAR_MENUS_") + pRow->pszPlateSuffix) << k.nType;
  }
}

// Every set gets the same row shape. The 76 by 64 matches the blank button sets the other tests
// build under these names.
TEST_F(BarMenuBuildContentTest, EveryButtonSetHasItsFourFrames) {
  std::vector<SetRow> rows;
  // The four park buttons are listed twice, plain and with the _LOCKED suffix, so both appearances
  // must ship.
  for (const char* pszName : {"CONSTRUCTBUILDINGBLANK", "CONSTRUCTSTRUCTUREBLANK", "BANKADVISOR", "HARVESTFORMONEY",
                              "HARVESTFORMATERIALS", "TENNIS", "POOL", "MINIGOLF", "AMPHITHEATER", "TENNIS_LOCKED",
                              "POOL_LOCKED", "MINIGOLF_LOCKED", "AMPHITHEATER_LOCKED"})
    rows.push_back({std::string("GAME_BAR_BUTTONS_") + pszName, 1, 4, 1, 76, 64});
  kivtest::ExpectContentSetRows(rows);
}

// The rows are built from the loaded house table, not from a fixed list, so a model added to the
// table with a new appeal or power is covered without editing the test.
TEST_F(BarMenuBuildContentTest, TheIconsCoverEveryAppealAndPowerOfTheShippedModelsInEveryButtonFrame) {
  // HD_Setup fills g_HouseData; TearDown clears it again with HD_Clear.
  ASSERT_TRUE(HD_Setup());
  // The zoned icon is required whatever models exist.
  std::vector<SetRow> rows = {{"GAME_BAR_ICONS_ZONED", 1, 4, 1}};
  for (int32_t nModel = 0; nModel < kHouseDataCount; ++nModel) {
    // Undefined slots and plain houses are skipped, so only the other kinds' appeal and power
    // decide which icons are required.
    if (!IsModelDefined(nModel) || GetModelKind(nModel) == kHouseKindHouse)
      continue;
    const HouseData& entry = g_HouseData[nModel];
    // An appeal of 0 needs no icon. The sign picks POS_ or NEG_ and the magnitude gives the
    // number, so appeal -3 requires GAME_BAR_ICONS_APPEAL_NEG_3.
    if (entry.nAppeal != 0)
      rows.push_back({std::string("GAME_BAR_ICONS_APPEAL_") + (entry.nAppeal > 0 ? "POS_" : "NEG_") +
                          std::to_string(std::abs(entry.nAppeal)),
                      1, 4, 1});
    // A tech center doubles the power a structure button shows.
    for (int32_t nPower : {entry.nPower, entry.nPower * 2})
      if (nPower > 0)
        rows.push_back({"GAME_BAR_ICONS_POWER_" + std::to_string(nPower), 1, 4, 1});
  }
  // Guards against a table that loaded almost empty, which would make the coverage check pass
  // trivially.
  ASSERT_GT(rows.size(), 20u);
  kivtest::ExpectContentSetRows(rows);
}

TEST_F(BarMenuBuildContentTest, EveryWorkerTopicTheMenusNameIsShipped) {
  // The worker's talks are found in the root directory by name and by the pack type code for
  // "KIF".
  CKivRezItem* pTalks = g_RezMgr.GetRootDir()->FindItem("TALKS_WORKER", PackTypeCode("KIF"));
  ASSERT_NE(pTalks, nullptr);
  // The item's bytes are parsed as talk text into the "Worker" group. The size is passed with
  // them, so parsing is bounded by the item's length.
  ASSERT_TRUE(AddTalkGroupFromText("Worker", reinterpret_cast<const char*>(pTalks->GetData()), pTalks->GetSize()));
  // Each topic the menus set must resolve after loading; a missing one names itself in the failure
  // message.
  for (const char* pszTopic :
       {"Worker_CantConstructBuilding", "Worker_CantConstructBuildingLocked", "Worker_CantConstructPark",
        "Worker_CantConstructParkLocked", "Worker_CantConstructStructure", "Worker_CantConstructStructureLocked",
        "Worker_CantDemolishBuilding", "Worker_CantHireBankAdvisor", "Worker_CantLightningWorkers",
        "Worker_CantHarvest", "Worker_Tree_DontOfferDoubleAlreadyForSale", "Worker_Tree_OfferDoubleNeedMoreMoney",
        "Worker_CantAffordLot", "Worker_LotNotForSale", "Worker_NotTheOwnerOfLot",
        "Worker_CantPerformActionBecauseLotIsForSale", "Worker_CantBuyLotBecauseYouOwnIt"})
    EXPECT_NE(FindTalkTopic(pszTopic), nullptr) << pszTopic;
}

}  // namespace
