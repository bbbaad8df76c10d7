// The resource tabs' and the structure menus' content, read from the archive the build packs: every set their
// buttons, meters, icons and pictures name with its frames; the order loops two seconds long and without a
// seam; the texts carrying the variables the menus fill; a talk for every refusal the worker explains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "game/base/GameUtils.h"
#include "game/world/Talks.h"
#include "tests/game/ContentFrames.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

using SetRow = kivtest::ContentSetRow;

// Builds one row per set the resource tabs and structure menus name; each row is handed whole to
// ExpectContentSetRows, so a set listed twice is checked once per row.
std::vector<SetRow> ResourceSets() {
  std::vector<SetRow> rows;
  // Appending n gives three numbered sets each for the workers and materials buttons, WORK1 to
  // WORK3 and MAT1 to MAT3, all with the same numbers as the buttons below.
  for (int n = 1; n <= 3; ++n) {
    rows.push_back({"GAME_BAR_RES_BUTTONS_WORKERS_WORK" + std::to_string(n), 1, 4, 1, 76, 64});
    rows.push_back({"GAME_BAR_RES_BUTTONS_MATERIALS_MAT" + std::to_string(n), 1, 4, 1, 76, 64});
  }
  // Fourteen button names, each prefixed with GAME_BAR_BUTTONS_, share one row shape with the
  // resource buttons.
  for (const char* pszName :
       {"BUYWORLDPOINTS", "CONVERTWORLDPOINTS", "CLEAN", "ASSIGN", "LIGHTNING", "REPAIR", "DEMOLISH",
        "PARTNERSHIPS_WORKSHOP", "PARTNERSHIPS_SAWMILL", "PARTNERSHIPS_GARDEN", "PARTNERSHIPS_REALESTATE",
        "PARTNERSHIPS_TECHCENTER", "PARTNERSHIPS_BUSINESS", "PARTNERSHIPS_BANK"})
    rows.push_back({std::string("GAME_BAR_BUTTONS_") + pszName, 1, 4, 1, 76, 64});
  // Only the first three numbers are given; the remaining fields of ContentSetRow keep their
  // defaults.
  rows.push_back({"GAME_BAR_METERS_MONEY", 1, 2, 1});
  rows.push_back({"GAME_BAR_METERS_WORKERS", 1, 1, 1, 240, 16});
  rows.push_back({"GAME_BAR_METERS_MATERIALS", 1, 1, 1, 240, 16});
  // The workers and materials meters each get a second row with numbers of their own, checked
  // apart from their first row.
  rows.push_back({"GAME_BAR_METERS_WORKERS", 2, 2, 2});
  rows.push_back({"GAME_BAR_METERS_MATERIALS", 2, 2, 2});
  // The icon frames are not contiguous, so each of the five gets a row naming only itself.
  for (int nFrame : {5, 9, 101, 102, 103})
    rows.push_back({"GAME_BAR_METERS_ICONS", nFrame, nFrame, nFrame, 28, 28});
  rows.push_back({"GAME_BAR_ICONS_GOALS", 1, 4, 1});
  for (const char* pszName : {"MONEY", "WORKERS", "MATERIALS"})
    rows.push_back({std::string("GAME_BAR_MENUS_") + pszName, 1, 1, 1});
  rows.push_back({"GAME_BAR_MENUS_PICTURES_BREAKDOWNS", 1, 3, 1});
  return rows;
}

// The fixture opens the packed archive before each test and closes it afterwards, so every test
// reads the archive's real content through g_RezMgr.
class ResourceContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // An assertion failing in SetUp ends the test before its body runs, so no test reads from an
    // archive that did not open.
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  }
  // The talks are cleared because the string test adds the Worker group to them; teardown runs in
  // the reverse order of SetUp.
  void TearDown() override {
    ClearTalks();
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }
  // The decoded mono 16-bit samples of an Ogg item; empty when it is missing or does not decode.
  static std::vector<int16_t> Samples(const char* pszPath, uint32_t* pnRate) {
    // The item is looked up by path and by the OGG type code, so an item at that path with another
    // type counts as missing.
    CKivRezItem* pItem = g_RezMgr.GetRootDir()->FindItem(pszPath, PackTypeCode("OGG"));
    if (pItem == nullptr || pItem->GetData() == nullptr)
      return {};
    CKivOggVorbisDecoderWap32 decoder;
    plat::WaveFormat format;
    std::vector<uint8_t> pcm;
    // Stereo or non-16-bit output is rejected here, so the caller gets an empty vector and its
    // size assertion fails instead of misreading the bytes.
    if (!decoder.Decode(pItem->GetData(), pItem->GetSize(), &format, &pcm) || format.nChannels != 1 ||
        format.nBitsPerSample != 16)
      return {};
    *pnRate = format.nSamplesPerSec;
    // Integer division drops an odd trailing byte, and only that many whole samples are copied.
    // For example, 88201 bytes give 44100 samples and 88200 copied bytes.
    std::vector<int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return samples;
  }
};

TEST_F(ResourceContentTest, EverySetTheMenusNameHasItsFramesAndShowsSomething) {
  kivtest::ExpectContentSetRows(ResourceSets());
}

// Each of the three order sounds must decode and last two seconds, and its end must join its start
// without a jump bigger than the ones inside it.
TEST_F(ResourceContentTest, TheOrderLoopsLastTwoSecondsAndMeetTheirStart) {
  for (const char* pszPath : {"GAME_SOUNDS_BAR_TRAININGWORKERS", "GAME_SOUNDS_BAR_DELIVERINGMATERIALS",
                              "GAME_SOUNDS_BAR_DRAFTINGBLUEPRINT"}) {
    uint32_t nRate = 0;
    const std::vector<int16_t> samples = Samples(pszPath, &nRate);
    // More than one sample is needed for there to be any step between samples. An empty result,
    // whether missing or undecodable, stops here.
    ASSERT_GT(samples.size(), 1u) << pszPath;
    // The length in seconds is the sample count over the rate. At 44100 Hz, 88200 samples give 2.0
    // s, and the 0.02 s margin accepts 87318 to 89082 samples.
    EXPECT_NEAR(static_cast<double>(samples.size()) / nRate, 2.0, 0.02) << pszPath;
    // The step from the last sample round to the first is no bigger than the loud steps inside it.
    int nLargest = 0;
    // The subtraction is done in int after promotion, so even a full-scale swing of 65535 does not
    // overflow.
    for (size_t i = 1; i < samples.size(); ++i)
      nLargest = std::max(nLargest, std::abs(samples[i] - samples[i - 1]));
    // Without a step above 200, a near-silent file would pass the seam check trivially.
    EXPECT_GT(nLargest, 200) << pszPath << ": silent";
    // This is the wrap-around step. A front of 100 and a back of -50 make 150, which must not
    // exceed the largest inner step.
    EXPECT_LE(std::abs(samples.front() - samples.back()), nLargest) << pszPath;
  }
}

TEST_F(ResourceContentTest, TheMenusTextsCarryTheirVariablesAndEveryRefusalHasItsTalk) {
  // The English string table is loaded from the archive before any key is looked up.
  CKivRezItem* pStrings = g_RezMgr.GetRootDir()->FindDir("INFO")->FindItemByName("LANG-ENGLISH.KIF");
  ASSERT_NE(pStrings, nullptr);
  ASSERT_TRUE(g_StringTableInfo.LoadFromRezItem(pStrings));
  // Each key is paired with the placeholders its text must contain for the menus to fill.
  const std::vector<std::pair<const char*, std::vector<const char*>>> kTexts = {
      {"KIS_BB_TRAINWORKER", {"{$Amount}", "{$Money}"}},
      {"KIS_BB_TRAINWORKERS", {"{$Amount}", "{$Money}"}},
      {"KIS_BB_BUYMATERIALS", {"{$Amount}", "{$Money}"}},
      {"KIS_WORLD_POINTS_CONVERT", {"{$Points}", "{$Cash}"}},
      {"KIS_MONEY_1", {"{$CurrentRentalIncome}"}},
      {"KIS_MONEY_2", {"{$PotentialRentalIncome}"}},
      {"KIS_WORKERS_HIRE_2", {"{$Workers}"}},
      {"KIS_MATERIALS_DELIVER_1", {"{$Amount}"}},
  };
  char szText[kLocalizedCopySize];
  for (const auto& [pszKey, variables] : kTexts) {
    // A return of 0 is treated as a missing key; asserting stops the loop before stale text in
    // szText is searched.
    ASSERT_GT(GetLocalizedText("", szText, sizeof(szText), pszKey), 0u) << pszKey;
    for (const char* pszVariable : variables)
      EXPECT_NE(std::strstr(szText, pszVariable), nullptr) << pszKey << ": " << szText;
    // The texts use {$Name} placeholders, so any '%' fails the check.
    EXPECT_EQ(std::strchr(szText, '%'), nullptr) << pszKey;
  }
  // These keys only need to resolve to a non-empty text.
  for (const char* pszKey : {"KIS_MONEY_BUY_WORLD_POINTS",
                             "KIS_MONEY_3",
                             "KIS_GOAL_OPTIONAL",
                             "KIS_MONEY_WORLD_GOAL_PREVIOUSLY_COMPLETED",
                             "KIS_GENERAL_WORKERS",
                             "KIS_GENERAL_MATERIALS",
                             "KIS_WORKERS_1",
                             "KIS_WORKERS_2",
                             "KIS_MATERIALS_1",
                             "KIS_MATERIALS_2",
                             "KIS_WORKERS_HIRE_1",
                             "KIS_BB_WORKSHOP",
                             "KIS_BB_SAWMILL",
                             "KIS_BB_GARDEN",
                             "KIS_BB_REALESTATE",
                             "KIS_BB_TECHCENTER",
                             "KIS_BB_BUSINESS",
                             "KIS_BB_BANK",
                             "KIS_BB_CLEAN",
                             "KIS_BB_REPAIR",
                             "KIS_BB_ASSIGN",
                             "KIS_BB_DEMOLISH",
                             "KIS_PARK_20",
                             "KIS_PARK_21",
                             "KIS_POWER_20",
                             "KIS_BUILDING_20",
                             "KIS_BUILDING_21",
                             "KIS_BHT_DEMOLISH",
                             "KIS_SHOP_PROFIT",
                             "KIS_SHOP_PROFIT_SHARING",
                             "KIS_SHOP_23",
                             "KIS_PARK_DESC_KID",
                             "KIS_PARK_DESC_PICNIC",
                             "KIS_PARK_DESC_ZEN",
                             "KIS_PARK_DESC_FORMAL",
                             "KIS_PARK_DESC_HISTORICSQUARE",
                             "KIS_PARK_DESC_HEDGEMAZE",
                             "KIS_PARK_DESC_CLOCKTOWER",
                             "KIS_PARK_DESC_SCULPTUREGARDEN",
                             "KIS_POWER_DESC_WIND",
                             "KIS_POWER_DESC_SOLAR",
                             "KIS_POWER_DESC_NUCLEAR",
                             "KIS_BUILDING_FIRESTATION",
                             "KIS_BUILDING_RECYLING",
                             "KIS_BUILDING_REFINERY",
                             "KIS_SHOP_DESC_CINEMA",
                             "KIS_SHOP_DESC_BAKERY",
                             "KIS_SHOP_DESC_BOUTIQUE",
                             "KIS_SHOP_DESC_GROCERY"})
    EXPECT_GT(GetLocalizedText("", szText, sizeof(szText), pszKey), 0u) << pszKey;

  CKivRezItem* pTalks = g_RezMgr.GetRootDir()->FindDir("TALKS")->FindItemByName("WORKER.KIF");
  ASSERT_NE(pTalks, nullptr);
  // The worker talks are parsed from the raw archive bytes with an explicit size under the group
  // name Worker.
  ASSERT_TRUE(AddTalkGroupFromText("Worker", reinterpret_cast<const char*>(pTalks->GetData()), pTalks->GetSize()));
  for (const char* pszTopic : {"Worker_CantBuyWorkers", "Worker_CantBuyMaterials", "Worker_CantBuyMaterialsOnTutorial",
                               "Worker_AlreadyHaveParternship", "Worker_CantDemolishPark", "Worker_CantCleanPark",
                               "Worker_CantDemolishPower", "Worker_CantRepairPower", "Worker_CantDemolishBuilding",
                               "Worker_CantDemolishShop", "Worker_CantAssignWorkerToShop"}) {
    // Each refusal topic must exist and also yield at least one item to say.
    CTalkTopic* pTopic = FindTalkTopic(pszTopic);
    ASSERT_NE(pTopic, nullptr) << pszTopic;
    EXPECT_NE(GetNextTalkItem(pTopic), nullptr) << pszTopic;
  }
}

}  // namespace
