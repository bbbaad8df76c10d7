// The job-in-progress menu: its meter, the pane of each job (what the structure will earn and be worth once the
// job is done, the house record left as it was), and the hand-back to the plot's menu once the job ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameUtils.h"
#include "game/base/PlayRun.h"
#include "game/interface/BarMenuJobInProgress.h"
#include "game/interface/BarMeters.h"
#include "game/play/PlayState.h"
#include "game/world/StructureRules.h"
#include "tests/game/interface/support/BarProbe.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/game/world/PlayerTestFixture.h"
#include "tests/game/world/PlotAniScene.h"

namespace kivtest {
namespace {

// The tests define this model as a house with value 20000 and rent 1250. Model 204 is a building
// and 0 a lot, and the plot itself holds model 0.
constexpr int32_t kHouseModel = 12;

// Keeps every string the menu draws, storing a null as an empty string, then draws it as usual so
// the pane runs its normal path.
class CRecordingJobMenu : public CBarMenuJobInProgress {
public:
  bool DrawText(const char* pszText, const KivRect& rc, int32_t nSize, uint32_t uFlags, uint32_t uColor,
                bool bOutline) override {
    m_Texts.emplace_back(pszText != nullptr ? pszText : "");
    return CBarMenuJobInProgress::DrawText(pszText, rc, nSize, uFlags, uColor, bOutline);
  }
  std::vector<std::string> m_Texts;
};

class BarMenuJobInProgressTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(m_Scene.Up());
    // The logic template is registered only if missing, since the logic manager may still hold it
    // from an earlier test. The meter sprite Open makes carries this logic.
    if (FindWapObjByName("BarMenuJobMeterLogic", g_Wap.m_pLogicMgr) == nullptr)
      g_Wap.m_pLogicMgr->CreateTemplate(&BarMenuJobMeterLogic, "BarMenuJobMeterLogic", 0);
    g_pPlayState = &m_Play;
    // The text and localizer pointers are saved here and restored in TearDown, so the string-table
    // swap stays within the test.
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
    g_pTextInfo = &g_StringTableInfo;
    g_pLocalizer = &g_StringFormatter;
    // Each row's label is its key's own name, so a row reads "<key> <amount>".
    std::string sStrings;
    for (const char* pszKey : {"KIS_GENERAL_RENTAL_INCOME", "KIS_GENERAL_HOUSE_VALUE", "KIS_GENERAL_BUILDING_VALUE",
                               "KIS_GENERAL_STAGED_INCOME", "KIS_APPRAISED_HOUSE_VALUE", "KIS_GENERAL_RESTORED_INCOME",
                               "KIS_GENERAL_RESTORED_VALUE"})
      sStrings += std::string("[string]\nID=") + pszKey + "\nval=" + pszKey + "\n";
    AddStrings(sStrings);
    HouseData& entry = DefineModel(kHouseModel, kHouseKindHouse);
    entry.nValues[0] = 20000;
    entry.nRents[0] = 1250;
    DefineModel(204, kHouseKindBuilding).nValues[0] = 50000;
    DefineModel(0, kHouseKindLot).nValues[0] = 5000;
    m_pPlot = AddPlot(400, 300, 0, 1);
    ASSERT_NE(m_pPlot, nullptr);
    g_MapMgr.m_nSelectedPlot = m_pPlot->nPlot;
  }
  void TearDown() override {
    m_Menu.Close();
    g_pPlayState = nullptr;
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    m_Scene.Down();
    PlayerTest::TearDown();
  }
  // The texts the pane draws for the plot's job.
  std::vector<std::string> Pane(int32_t nJob, int32_t nData) {
    // nType picks the pane and nData feeds it. For construction (3), nData is the model being
    // built, as Pane(3, 204) shows.
    m_pPlot->Job.nType = nJob;
    m_pPlot->Job.nData = nData;
    m_Menu.m_Texts.clear();
    m_Menu.DrawContents();
    return m_Menu.m_Texts;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& s) {
    return std::find(texts.begin(), texts.end(), s) != texts.end();
  }

  PlotAniScene m_Scene;
  BarProbe m_Bar;
  CPlayState m_Play;
  CRecordingJobMenu m_Menu;
  PlotRecord* m_pPlot = nullptr;
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
};

// Job 3 with the menu opened as 16. The meter's y of 717 sits 22 below 695, and that distance is
// what the logic keeps in kBarOffsetGameValue. Closing removes the sprite, and Open fails with no
// plot selected.
TEST_F(BarMenuJobInProgressTest, TheMeterFollowsThePlotsJobFromItsPlaceOnTheBar) {
  m_pPlot->Job.nType = 3;
  ASSERT_TRUE(m_Menu.Open(16));
  CSprite* pMeter = g_Wap.m_pDynamicMgr->FindSpriteById(kJobMeterId);
  ASSERT_NE(pMeter, nullptr);
  EXPECT_EQ(pMeter->m_nX, 631);
  EXPECT_EQ(pMeter->m_nY, 717);
  EXPECT_EQ(pMeter->m_nZ, 2552);
  ASSERT_NE(pMeter->m_pLogic, nullptr);
  EXPECT_EQ(GetBarMeterTarget(pMeter), m_pPlot);
  EXPECT_EQ(pMeter->m_pLogic->m_nGameValues[kBarOffsetGameValue], 717 - 695);
  m_Menu.Close();
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindSpriteById(kJobMeterId), nullptr);
  g_MapMgr.m_nSelectedPlot = -1;
  EXPECT_FALSE(m_Menu.Open(16));
}

TEST_F(BarMenuJobInProgressTest, AFinishedJobAsksForThePlotsMenuThroughTheQueue) {
  m_pPlot->Job.nType = 3;
  ASSERT_TRUE(m_Menu.Open(16));
  m_Bar.TakeCommands();
  // Update returns 1 both times. It posts nothing while the job runs, and posts 9, the plot's
  // menu, only once the job type falls to 0.
  EXPECT_EQ(m_Menu.Update(), 1);
  EXPECT_TRUE(m_Bar.TakeCommands().empty());
  m_pPlot->Job.nType = 0;
  EXPECT_EQ(m_Menu.Update(), 1);
  EXPECT_EQ(m_Bar.TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{43142, 9}}));
}

// Job 17 shares job 1's line, while 0, 5, 9, 13, 16 and 25 have none. The second loop also covers
// 14 and 15, whose panes draw no text.
TEST_F(BarMenuJobInProgressTest, EachJobNamesItsLineAndTheJobsWithoutAPaneDrawNothing) {
  const std::pair<int32_t, const char*> kLines[] = {
      {1, "KIS_JOB_IN_PROGRESS_14"},
      {2, "KIS_JOB_IN_PROGRESS_13"},
      {3, "KIS_JOB_IN_PROGRESS_16"},
      {4, "KIS_JOB_IN_PROGRESS_15"},
      {6, "KIS_JOB_IN_PROGRESS_17"},
      {12, "KIS_JOB_IN_PROGRESS_22"},
      {17, "KIS_JOB_IN_PROGRESS_14"},
      {18, "KIS_JOB_IN_PROGRESS_29"},
      {24, "KIS_JOB_IN_PROGRESS_36"},
      {0, nullptr},
      {5, nullptr},
      {9, nullptr},
      {13, nullptr},
      {16, nullptr},
      {25, nullptr},
  };
  for (const auto& [nJob, pszKey] : kLines)
    EXPECT_STREQ(GetJobLineKey(nJob), pszKey) << nJob;
  for (int32_t nJob : {5, 9, 13, 14, 15, 16})
    EXPECT_TRUE(Pane(nJob, 0).empty()) << nJob;
}

// A prime plot (3) raises 1250 to $1,500, and 1260 shows the same $1,500, so the raised rent lands
// on a coarser step than the base. The value row is matched by prefix only, since its amount is
// not fixed here.
TEST_F(BarMenuJobInProgressTest, TheConstructionPaneShowsTheHousesRentRaisedOnAPrimePlotOrABuildingsValue) {
  const struct {
    int32_t nRent;
    int32_t nPrime;
    std::string sRent;
  } kCases[] = {{1250, 0, "$1,250"}, {1250, 3, "$1,500"}, {1260, 3, "$1,500"}};
  for (const auto& c : kCases) {
    g_HouseData[kHouseModel].nRents[0] = c.nRent;
    m_pPlot->Prime = c.nPrime;
    const std::vector<std::string> texts = Pane(3, kHouseModel);
    EXPECT_TRUE(Has(texts, "KIS_GENERAL_RENTAL_INCOME " + c.sRent)) << ::testing::PrintToString(texts);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& s) { return s.rfind("KIS_GENERAL_HOUSE_VALUE $", 0) == 0; }));
  }
  // A building has one row, its value.
  const std::vector<std::string> texts = Pane(3, 204);
  // The count takes every KIS_GENERAL_ row, so a building must draw its value and no rent row.
  EXPECT_EQ(
      std::count_if(texts.begin(), texts.end(), [](const std::string& s) { return s.rfind("KIS_GENERAL_", 0) == 0; }),
      1);
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [](const std::string& s) { return s.rfind("KIS_GENERAL_BUILDING_VALUE $", 0) == 0; }));
}

TEST_F(BarMenuJobInProgressTest, PanesComputeTheHouseAsItWillBeAndLeaveItsRecordAsItWas) {
  // CreateHouseRecord fills the record for model 12 before the rundown flag is set, and `before`
  // is a byte copy of the result.
  ASSERT_TRUE(CreateHouseRecord(&m_pPlot->House, kHouseModel, m_pPlot->nPlot, 1));
  m_pPlot->House.bRundown = true;
  const HouseRecord before = m_pPlot->House;
  // Jobs 12, 22 and 23 each draw a pane. memcmp checks the whole record is byte-identical after
  // each, so the future house must be worked out on a copy.
  for (int32_t nJob : {12, 22, 23}) {
    const std::vector<std::string> texts = Pane(nJob, 0);
    EXPECT_FALSE(texts.empty()) << nJob;
    EXPECT_EQ(std::memcmp(&before, &m_pPlot->House, sizeof(HouseRecord)), 0) << nJob;
  }
  // The restored house's rent is worked out without the rundown flag.
  HouseRecord restored = before;
  restored.bRundown = false;
  // The expected rent comes from GetHouseRent on a copy with bRundown cleared, formatted through
  // FormatMoney as the pane formats it.
  EXPECT_TRUE(Has(
      Pane(12, 0), "KIS_GENERAL_RESTORED_INCOME " + [&] {
        char sz[64] = {};
        FormatMoney(sz, GetHouseRent(&restored, 10));
        return std::string(sz);
      }()));
  // Every upgrade done: only the plate is drawn.
  for (HouseUpgradeSlot& slot : m_pPlot->House.Upgrades)
    slot.bFilled = true;
  EXPECT_TRUE(Pane(2, 0).empty());
}

}  // namespace
}  // namespace kivtest
