// The goal editor: its lists, the kinds' editor fields, the level file it writes and reads back, the dialog
// run headless with scripted input, and the all-levels report.
#include "game/play/GoalEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "game/base/GameMessageBox.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/GoalEditorLists.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelGoals.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "tests/game/management/GameTestFixture.h"
#include "tools/rezpack/RezWriter.h"

namespace {

using plat::DialogInput;

// Drives the goal editor through a null window system. SetUp builds an in-memory archive with a
// town of three levels, two of which have goal files, loads level 2, points the developer source
// path at a temporary tree and empties the goal list. Tests fill the goal list, queue scripted
// dialog input and message-box answers, and open the editor. They then read the recorded dialog
// states, the message boxes, the goal list saved as a byte block, and the level file written under
// the developer tree. kBedrooms maps 1 to 6 bedrooms to the models 37 to 42 that SetUp fills in.
const std::string kBedrooms = "[BedroomModelIDs]\n1BR=37\n2BR=38\n3BR=39\n4BR=40\n5BR=41\n6BR=42\n";
// Level 2's goal file: star times of 180, 300 and 420 s, map and start values, a money goal of
// 40000, and a type 8 goal of 3 whose trigger is a money trigger of 5000. The bedroom table
// follows.
const std::string kLevelFile =
    "[Goals]\nLevelTimeSecs_3Stars=180\nLevelTimeSecs_2Stars=300\nLevelTimeSecs_1Star=420\n"
    "MapID=3\nMapTheme=SNOW\nPlayerStartMoney=25000\nPlayerStartWorkers=4\n"
    "PlayerStartMaterials=1500\nPlayerStartTechs=2\nPowerStart=7\nPowerMax=90\n"
    "LevelSeed=77\nGoal1_Type=1\nGoal1_Data1=40000\nGoal2_Type=8\nGoal2_Data1=3\n"
    "[Triggers]\nTriggerGoal2_Type=1\nTriggerGoal2_Data1=5000\n" +
    kBedrooms;
// The report of the fixture's levels 2 and 3 (level 1 has no file).
const std::string kReportGolden =
    "Level goals and resources for Vellacor\r\n"
    "===========================================================================\r\n\r\n"
    "Level 02\r\n---------------------------------------\r\n\r\n"
    "Level Time 1-Star:  07:00\r\nLevel Time 2-Stars:  05:00\r\nLevel Time 3-Stars:  03:00\r\n"
    "Money     = $25,000\r\nWorkers   = 4\r\nMaterials = 1,500\r\n"
    "Goal #1: Have $40,000 in the bank\r\n"
    "Goal #2: Build 3 new houses (Trigger: Have $5,000 in the bank)\r\n\r\n\r\n"
    "Level 03\r\n---------------------------------------\r\n\r\n"
    "Level Time 1-Star:  06:00\r\nLevel Time 2-Stars:  04:00\r\nLevel Time 3-Stars:  02:00\r\n"
    "Money     = $1,234,567\r\nWorkers   = 0\r\nMaterials = 0\r\n"
    "Goal #1: Have 6 workers\r\n\r\n\r\n";
// The lowercase developer-tree path of level 2's file; the archive holds the same file under the
// uppercase name.
const char* const kLevelPath = "common/towns/town001/tracks/track1/goals/level02.kif";

class GoalEditorTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // Houses 37 to 42 are of the house kind with 1 to 6 bedrooms, matching kBedrooms; each index
    // equals its model id.
    HD_Clear();
    for (int32_t n = 1; n <= 6; ++n) {
      g_HouseData[36 + n].nModelID = 36 + n;
      g_HouseData[36 + n].nKind = kHouseKindHouse;
      g_HouseData[36 + n].nBedrooms = n;
      g_HouseData[36 + n].nValues[0] = 1000;
    }
    // The "null" window system, made active so the editor's dialogs and message boxes go to it.
    m_pWindows = plat::CreateWindowSystem("null");
    ASSERT_NE(m_pWindows, nullptr);
    plat::SetActiveWindowSystem(m_pWindows.get());
    plat::ClearDialogScripts();
    plat::ClearDialogRecords();
    g_GameMessageBoxes.clear();
    m_sRoot = m_TempDir.Path("src");
    // The editor reads and writes level files under this developer root.
    WriteIni("[Internal]\nDevSourcePath=" + m_sRoot + "\n");
    rezpack::CRezWriter writer;
    // The town list gives town 001 three levels. Level 1 has no goal file, and level 3 has a short
    // one with only start money and a workers goal.
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF",
                               "[Town 001]\nNumLevels=3\nButton1_Coord=1 1\nButton2_Coord=1 1\n"
                               "Button3_Coord=1 1\n"));
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWN001/TRACKS/TRACK1/GOALS/LEVEL02.KIF", kLevelFile));
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWN001/TRACKS/TRACK1/GOALS/LEVEL03.KIF",
                               "[Goals]\nPlayerStartMoney=1234567\nGoal1_Type=19\nGoal1_Data1=6\n" + kBedrooms));
    ASSERT_TRUE(writer.Build(m_sArchive));
    // The archive text stays in m_sArchive for the whole test.
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    ASSERT_TRUE(g_TownMgr.Init());
    g_Track = 1;
    // Level 2 becomes current before the goal list is emptied, so each test starts with the level
    // record loaded and no goals.
    ASSERT_TRUE(LoadLevelInfo(2));
    g_GoalMgr.Reset();
  }
  void TearDown() override {
    g_GoalMgr.Reset();
    HD_Clear();
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    g_LevelMgr.ResetForTests();
    g_bCheatMode = false;
    g_bDevReloadLayout = false;
    g_bGoalEditorReloadTriggers = false;
    g_GameMessageBoxes.clear();
    plat::ClearDialogScripts();
    // Cleared before m_pWindows is destroyed along with the fixture, so no active pointer to it is
    // left.
    plat::SetActiveWindowSystem(nullptr);
    GameTest::TearDown();
  }
  // The level file in the developer tree, as the shipped one.
  void PlaceDevFile() {
    // Creates the folders down to the goals folder before the file is written.
    std::filesystem::create_directories(std::filesystem::path(m_sRoot + "/" + kLevelPath).parent_path());
    m_TempDir.WriteFile(std::string("src/") + kLevelPath, kLevelFile);
  }
  std::vector<uint8_t> GoalBlock() const {
    // Saves the goal list into a 4096-byte block, then cuts it to the bytes written, or to nothing
    // if Save fails. Equal blocks mean equal goal lists.
    std::vector<uint8_t> block(4096);
    const uint8_t* pEnd = g_GoalMgr.Save(block.data(), block.data() + block.size());
    EXPECT_NE(pEnd, nullptr);
    block.resize(pEnd != nullptr ? static_cast<size_t>(pEnd - block.data()) : 0);
    return block;
  }
  static const plat::DialogControlState& Control(int nId) {
    // Looks in the last recorded dialog, so a dialog must already have run; an id that is not
    // found gives a default state.
    for (const plat::DialogControlState& state : plat::GetDialogRecords().back().states)
      if (state.nId == nId)
        return state;
    static const plat::DialogControlState s_None;
    return s_None;
  }
  static std::vector<int32_t> GoalTypes() {
    std::vector<int32_t> types;
    for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i)
      types.push_back(g_GoalMgr.m_apGoals[i]->GetType());
    return types;
  }
  static void Retype(plat::DialogScript* pScript, int nId, const std::string& sText) {
    pScript->push_back(DialogInput::ClickOn(nId));
    // Clicks the control, presses A with the flags shown and then types, so the new text replaces
    // the old, as the later reads show.
    pScript->push_back(DialogInput::Press('A', false, true));
    pScript->push_back(DialogInput::Type(sText));
  }

  std::unique_ptr<plat::WindowSystem> m_pWindows;
  std::string m_sRoot;
  std::string m_sArchive;
};

TEST_F(GoalEditorTest, ListsNamesAndDescriptions) {
  // 36 kinds go into the list, ending with value 45. The nine kinds without an editor name are
  // left out, although kind 12 still has a description.
  BuildGoalKindList();
  const std::vector<GoalEditorListItem>& kinds = GetGoalEditorList();
  ASSERT_EQ(kinds.size(), 36u);
  EXPECT_EQ(kinds.front().sText, "Money");
  EXPECT_EQ(kinds.back().nValue, 45);
  for (const int32_t nKind : {4, 5, 12, 14, 16, 31, 32, 33, 34}) {
    EXPECT_EQ(GetGoalKindEditorName(nKind), nullptr) << nKind;
    for (const GoalEditorListItem& item : kinds)
      EXPECT_NE(item.nValue, nKind);
  }
  EXPECT_STREQ(GetGoalKindDescription(12), "Must purchase a specific amount of upgrade permits");
  EXPECT_STREQ(GetGoalKindDescription(0), "");
  // Kind 0 gives an empty description, and the unknown kind 37 gives a fixed placeholder.
  EXPECT_STREQ(GetGoalKindDescription(37), "This goal does not have description text!");
  BuildBedroomList(true);
  EXPECT_EQ(GetGoalEditorList().front().sText, "Any House");
  BuildHouseModelList();
  EXPECT_EQ(GetGoalEditorList().size(), 6u);  // the houses 37..42 are of kind 1 and so only bedroom entries
  // At most 99 items of 98 characters.
  ClearGoalEditorList();
  // 120 items of 200 characters: the list stops at 99, and each text is cut to 98 characters.
  for (int i = 0; i < 120; ++i)
    AddListItem(std::string(200, 'x').c_str(), i);
  EXPECT_EQ(GetGoalEditorList().size(), 99u);
  EXPECT_EQ(GetGoalEditorList().back().sText.size(), 98u);

  const std::optional<plat::DialogLayout> layout = plat::LoadDialogLayout(kLevelGoalsDialog);
  ASSERT_TRUE(layout);
  plat::Dialog dlg(
      *layout, [](plat::Dialog&, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }, 0);
  BuildColorList();
  // Here a colour value selects its own index, 4 at 4 and 0 at 0. Values 9 and -1 select nothing,
  // and an unselected combo reads as 0.
  for (const auto& [nValue, nSel] : {std::pair{4, 4}, std::pair{9, -1}, std::pair{-1, -1}, std::pair{0, 0}}) {
    ASSERT_TRUE(FillComboFromList(&dlg, kIdcGoalTheme, nValue));
    EXPECT_EQ(dlg.GetCurSel(kIdcGoalTheme), nSel) << nValue;
    EXPECT_EQ(ReadComboValue(&dlg, kIdcGoalTheme), nSel < 0 ? 0 : nValue) << nValue;
  }
}

TEST_F(GoalEditorTest, EveryKindReadsBackWhatItShows) {
  const std::optional<plat::DialogLayout> layout = plat::LoadDialogLayout(kLevelGoalsDialog);
  ASSERT_TRUE(layout);
  plat::Dialog dlg(
      *layout, [](plat::Dialog&, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }, 0);
  // A value each field kind can show.
  auto valueFor = [](EGoalEditField eField) -> int32_t {
    switch (eField) {
      case EGoalEditField::Number:
        return 12345;
      case EGoalEditField::SignedNumber:
        return -17;
      case EGoalEditField::ModelList:
      case EGoalEditField::BedroomList:
        return 3;
      case EGoalEditField::BedroomAnyList:
      case EGoalEditField::ShopList:
        return 0;
      case EGoalEditField::ColourList:
        return 5;
      case EGoalEditField::StarList:
      case EGoalEditField::ProgressList:
        return 2;
      case EGoalEditField::StructureKindList:
        return 6;
      default:
        return 0;
    }
  };
  // Kinds 1 to 45 that have editor fields, shown in column 3, each once as a goal and once as a
  // trigger.
  for (int32_t nType = 1; nType <= 45; ++nType) {
    const GoalEditorFields* pFields = FindGoalEditorFields(nType);
    if (pFields == nullptr)
      continue;
    for (const bool bTrigger : {false, true}) {
      SCOPED_TRACE(std::to_string(nType) + (bTrigger ? " trigger" : ""));
      std::unique_ptr<CGoalBase> pGoal(CreateGoal(nType));
      ASSERT_NE(pGoal, nullptr);
      int32_t* apData[3] = {&pGoal->m_nData1, &pGoal->m_nData2, &pGoal->m_nData3};
      int32_t anWant[3] = {};
      for (int n = 0; n < 3; ++n)
        *apData[n] = anWant[n] = valueFor(pFields->Rows[n].eField);
      ASSERT_TRUE(pGoal->ShowInEditor(&dlg, 3, bTrigger));
      for (int n = 0; n < 3; ++n) {
        // Label ids step by 2 per row from kGoalEditData1Label; GoalEditorControlId maps them to
        // the column and to goal or trigger.
        const int nLabel = GoalEditorControlId(kGoalEditData1Label + 2 * n, 3, bTrigger);
        if (pFields->Rows[n].eField != EGoalEditField::None) {
          EXPECT_TRUE(dlg.IsWindowVisible(nLabel));
          EXPECT_EQ(dlg.GetDlgItemText(nLabel), pFields->Rows[n].pszLabel);
        }
        *apData[n] = 999;
      }
      // 999 overwrote each member before this read, so rows with a field must come back from the
      // dialog, and rows without one keep 999.
      ASSERT_TRUE(pGoal->ReadFromEditor(&dlg, 3, bTrigger));
      for (int n = 0; n < 3; ++n)
        EXPECT_EQ(*apData[n], pFields->Rows[n].eField == EGoalEditField::None ? 999 : anWant[n]) << n;
    }
  }
  std::unique_ptr<CGoalBase> pMoney(CreateGoal(1));
  // A null dialog, column 0 and column 6 are refused; the editor tests use columns 1 to 5.
  EXPECT_FALSE(pMoney->ShowInEditor(nullptr, 1, false));
  EXPECT_FALSE(pMoney->ShowInEditor(&dlg, 0, false));
  EXPECT_FALSE(pMoney->ReadFromEditor(&dlg, 6, false));
  // A list without a selection reads 0.
  std::unique_ptr<CGoalBase> pPaint(CreateGoal(23));
  pPaint->m_nData3 = 4;
  ASSERT_TRUE(pPaint->ShowInEditor(&dlg, 1, false));
  // Selection -1 clears the list that shows m_nData3.
  dlg.SetCurSel(GoalEditorControlId(kGoalEditData3List, 1, false), -1);
  ASSERT_TRUE(pPaint->ReadFromEditor(&dlg, 1, false));
  EXPECT_EQ(pPaint->m_nData3, 0);
}

TEST_F(GoalEditorTest, TheWrittenFileReadsBackAsTheSameLevelAndGoals) {
  PlaceDevFile();
  // Values set after loading level 2 that the written file has to carry back.
  g_LevelMgr.m_nLevelTimeSecs3Stars = 200;
  g_LevelMgr.m_nMapRain = 1;
  g_LevelMgr.m_nCityID = 4;
  g_LevelMgr.m_nLevelExtension = 9;
  // Goals of types 22, 45 and 23; the third gets a type 15 trigger with data 2 and a 2500 ms
  // reveal timer.
  ASSERT_TRUE(g_GoalMgr.AddGoal(22, -10, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(45, -3, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(23, 2, 3, 4));
  ASSERT_TRUE(g_GoalMgr.SetGoalTrigger(2, 15));
  g_GoalMgr.m_apGoals[2]->m_pTrigger->m_nData1 = 2;
  g_GoalMgr.m_apGoals[2]->m_nRevealTimeStartMs = 2500;
  // A copy of the level record as written, kept for the comparison after the reload.
  CLevelMgr written = g_LevelMgr;
  ASSERT_TRUE(WriteLevelGoalFile());
  const std::string sText = m_TempDir.ReadFile(std::string("src/") + kLevelPath);
  // Names come from the kinds, and the unused goal 4 is written as type 0 with an empty name. Map
  // values, start values and bedrooms from the loaded file are kept.
  for (const char* pszLine : {"Goal1_Name=Neighborhood Appeal\n", "Goal4_Type=0\n", "Goal4_Name=\n",
                              "TriggerGoal3_Name=Upgraded Houses\n", "TriggerGoal3_RevealTimer=2500\n",
                              "MapTheme=SNOW\n", "PlayerStartTechs=2\n", "PowerMax=90\n", "LevelSeed=77\n", "1BR=37\n"})
    EXPECT_NE(sText.find(pszLine), std::string::npos) << pszLine;

  // The developer reload reads it back: the same record, the same goals with their triggers.
  g_LevelMgr.Reset();
  // With cheat mode and the developer reload flag set, LoadLevelInfo reads the developer file; the
  // trigger flag makes the later StartLevelGoals take triggers from that file.
  g_bCheatMode = true;
  g_bDevReloadLayout = true;
  g_bGoalEditorReloadTriggers = true;
  const std::vector<uint8_t> goals = GoalBlock();
  ASSERT_TRUE(LoadLevelInfo(2));
  EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs3Stars, written.m_nLevelTimeSecs3Stars);
  EXPECT_EQ(g_LevelMgr.m_nMapRain, 1);
  // The goal definitions are the goal list's now; the rest of the record is as it was.
  EXPECT_EQ(g_LevelMgr.m_Goals[0].nType, 22);
  EXPECT_EQ(g_LevelMgr.m_Goals[0].nData[0], -10);
  EXPECT_EQ(g_LevelMgr.m_Goals[2].nData[2], 4);
  EXPECT_EQ(g_LevelMgr.m_Goals[3].nType, 0);
  std::copy(std::begin(g_LevelMgr.m_Goals), std::end(g_LevelMgr.m_Goals), std::begin(written.m_Goals));
  // Once the goal definitions are copied over, the whole record matches byte for byte.
  EXPECT_EQ(std::memcmp(&g_LevelMgr, &written, sizeof(CLevelMgr)), 0);
  ASSERT_TRUE(StartLevelGoals());
  // StartLevelGoals clears the trigger reload flag.
  EXPECT_FALSE(g_bGoalEditorReloadTriggers);
  EXPECT_EQ(GoalTypes(), (std::vector<int32_t>{22, 45, 23}));
  EXPECT_EQ(g_GoalMgr.m_apGoals[0]->m_nData1, -10);
  EXPECT_EQ(g_GoalMgr.m_apGoals[1]->m_nData1, -3);
  const CGoalBase* pPaint = g_GoalMgr.m_apGoals[2];
  EXPECT_EQ((std::vector<int32_t>{pPaint->m_nData1, pPaint->m_nData2, pPaint->m_nData3}),
            (std::vector<int32_t>{2, 3, 4}));
  ASSERT_NE(pPaint->m_pTrigger, nullptr);
  EXPECT_EQ(pPaint->m_pTrigger->GetType(), 15);
  EXPECT_EQ(pPaint->m_nRevealTimeStartMs, 2500u);
  EXPECT_EQ(g_GoalMgr.m_apGoals[0]->m_pTrigger, nullptr);
  EXPECT_EQ(g_GoalMgr.m_apGoals[1]->m_pTrigger, nullptr);  // the archive's file would give goal 2 one

  // A write that cannot happen leaves the old file and says so.
  const std::string sBefore = m_TempDir.ReadFile(std::string("src/") + kLevelPath);
  // The root now names the level file itself, so no file can be written below it.
  WriteIni("[Internal]\nDevSourcePath=" + m_TempDir.Path("src/common/towns/town001/tracks/track1/goals/level02.kif") +
           "\n");
  g_GameMessageBoxes.clear();
  EXPECT_FALSE(WriteLevelGoalFile());
  ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
  // One message box reports the failure, and the old file stays as it was.
  EXPECT_EQ(m_TempDir.ReadFile(std::string("src/") + kLevelPath), sBefore);
}

TEST_F(GoalEditorTest, RemovingAGoalAsksAndShiftsTheLaterGoalsLeft) {
  PlaceDevFile();
  struct Case {
    int32_t nColumn;
    int nAnswer;
    const char* pszQuestion;
    std::vector<int32_t> types;
  };
  // Removing column 2 asks about shifting; yes moves 19 and 20 to the left, and no keeps all four
  // goals. Removing the last filled column, 4, asks without mentioning the shift.
  const Case cases[] = {
      {2, plat::IDYES, "Remove this goal and shift other goals to the left, are you sure?", {1, 19, 20}},
      {2, plat::IDNO, "Remove this goal and shift other goals to the left, are you sure?", {1, 8, 19, 20}},
      {4, plat::IDYES, "Remove this goal, are you sure?", {1, 8, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nColumn * 10 + c.nAnswer);
    g_GoalMgr.Reset();
    for (const int32_t nType : {1, 8, 19, 20})
      ASSERT_TRUE(g_GoalMgr.AddGoal(nType, 0, 0, 0));
    g_GameMessageBoxes.clear();
    // The answer is queued before the script's click on Remove, which raises the question.
    m_pWindows->QueueMessageBoxAnswer(c.nAnswer);
    // Column n's controls use the first column's ids plus 100 x (n - 1).
    plat::QueueDialogScript(kLevelGoalsDialog, {DialogInput::ClickOn(kIdcGoalRemove + 100 * (c.nColumn - 1)),
                                                DialogInput::ClickOn(plat::IDOK)});
    EXPECT_TRUE(OpenGoalEditor());
    ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
    EXPECT_EQ(g_GameMessageBoxes[0].sText, c.pszQuestion);
    EXPECT_EQ(g_GameMessageBoxes[0].sCaption, "Remove Goal #" + std::to_string(c.nColumn));
    EXPECT_EQ(GoalTypes(), c.types);
    // Add shows only in the first empty column and Remove in every filled one. With three goals,
    // Add is in column 4 and Remove in columns 1 to 3.
    const int32_t nAddColumn = static_cast<int32_t>(c.types.size()) + 1;
    for (int32_t nColumn = 1; nColumn <= 5; ++nColumn) {
      EXPECT_EQ(Control(kIdcGoalAdd + 100 * (nColumn - 1)).bVisible, nColumn == nAddColumn) << nColumn;
      EXPECT_EQ(Control(kIdcGoalRemove + 100 * (nColumn - 1)).bVisible, nColumn < nAddColumn) << nColumn;
    }
  }
}

TEST_F(GoalEditorTest, TheTwoStarButtonTakesTheMeanAndOkWarnsOfTimesOutOfOrder) {
  PlaceDevFile();
  plat::DialogScript script;
  // The 1-star time becomes 2:00 = 120 s and the 3-star time 3:00 = 180 s. The 2-star button then
  // fills in the mean, 150 s = 2:30.
  Retype(&script, kIdcGoalStar1Min, "2");
  Retype(&script, kIdcGoalStar1Sec, "0");
  Retype(&script, kIdcGoalStar3Min, "3");
  Retype(&script, kIdcGoalStar3Sec, "0");
  script.push_back(DialogInput::ClickOn(kIdcGoalTwoStar));
  script.push_back(DialogInput::ClickOn(plat::IDOK));
  plat::QueueDialogScript(kLevelGoalsDialog, script);
  EXPECT_TRUE(OpenGoalEditor());
  EXPECT_EQ(Control(kIdcGoalStar2Min).sText, "2");
  EXPECT_EQ(Control(kIdcGoalStar2Sec).sText, "30");
  // OK warns twice because 180 s for 3 stars exceeds 120 s for 1 star, yet it still saves.
  ASSERT_EQ(g_GameMessageBoxes.size(), 2u);
  EXPECT_EQ(g_GameMessageBoxes[0].sText, "Invalid level times! 3-star time is greater than 1-star time!");
  EXPECT_EQ(g_GameMessageBoxes[1].sText, "Invalid level times! A faster star time is greater than a slow star time!");
  EXPECT_EQ(g_GameMessageBoxes[1].sCaption, "Vellacor");
  // The entered values stay, and the file has them.
  EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs1Star, 120);
  EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs2Stars, 150);
  EXPECT_EQ(g_LevelMgr.m_nLevelTimeSecs3Stars, 180);
  EXPECT_NE(m_TempDir.ReadFile(std::string("src/") + kLevelPath).find("LevelTimeSecs_2Stars=150\n"), std::string::npos);
}

TEST_F(GoalEditorTest, WithoutTheFileTheQuestionDecidesAndNoLeavesTheEditorReadOnly) {
  ASSERT_TRUE(g_GoalMgr.AddGoal(1, 500, 0, 0));
  // No developer file exists in this test, so every open first asks whether to create it.
  const std::string sFile = m_sRoot + "/" + kLevelPath;
  // Cancel ends at the question.
  m_pWindows->QueueMessageBoxAnswer(plat::IDCANCEL);
  // Cancel returns false before any dialog is recorded.
  EXPECT_FALSE(OpenGoalEditor());
  EXPECT_TRUE(plat::GetDialogRecords().empty());
  ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
  EXPECT_EQ(g_GameMessageBoxes[0].sText,
            "Level file does not exist for Track 1, World-Level 2, Town ID 001, Town-Level 2. Create file now?");
  EXPECT_EQ(g_GameMessageBoxes[0].sCaption, "Level File Does Not Exist");

  // No: read-only; OK keeps the edit for this level and writes nothing.
  m_pWindows->QueueMessageBoxAnswer(plat::IDNO);
  plat::DialogScript script;
  Retype(&script, kGoalEditData1Number, "777");
  script.push_back(DialogInput::ClickOn(plat::IDOK));
  plat::QueueDialogScript(kLevelGoalsDialog, script);
  EXPECT_TRUE(OpenGoalEditor());
  EXPECT_EQ(plat::GetDialogRecords().back().sCaption, "Level Goals (Read Only!)");
  EXPECT_EQ(Control(plat::IDOK).sText, "OK - No Save");
  EXPECT_FALSE(Control(kIdcGoalRestart).bEnabled);
  EXPECT_EQ(g_GoalMgr.m_apGoals[0]->m_nData1, 777);
  EXPECT_FALSE(std::filesystem::exists(sFile));

  // Yes: the file is made and the editor writes it.
  m_pWindows->QueueMessageBoxAnswer(plat::IDYES);
  plat::QueueDialogScript(kLevelGoalsDialog, {DialogInput::ClickOn(plat::IDOK)});
  EXPECT_TRUE(OpenGoalEditor());
  EXPECT_EQ(plat::GetDialogRecords().back().sCaption,
            "Goals & Info for Track 1, World-Level 2, Town ID 001, Town-Level 2");
  EXPECT_NE(m_TempDir.ReadFile(std::string("src/") + kLevelPath).find("Goal1_Data1=777\n"), std::string::npos);
}

TEST_F(GoalEditorTest, CancelRestoresTheGoalListExactly) {
  PlaceDevFile();
  for (const int32_t nType : {1, 8, 26})
    ASSERT_TRUE(g_GoalMgr.AddGoal(nType, 0, 0, 0));
  ASSERT_TRUE(g_GoalMgr.SetGoalTrigger(1, 19));
  g_GoalMgr.m_apGoals[1]->m_nRevealTimeStartMs = 400;
  // The block before editing, with goal 2's trigger and its 400 ms reveal time.
  const std::vector<uint8_t> before = GoalBlock();
  m_pWindows->QueueMessageBoxAnswer(plat::IDYES);
  // After a yes, removes goal 1, switches the trigger of the first column, retypes column 2's
  // delay and then cancels.
  plat::DialogScript script = {DialogInput::ClickOn(kIdcGoalRemove), DialogInput::ClickOn(kIdcGoalHasTrigger)};
  Retype(&script, kIdcGoalDelay + 100, "9");
  script.push_back(DialogInput::ClickOn(plat::IDCANCEL));
  plat::QueueDialogScript(kLevelGoalsDialog, script);
  // Cancel returns false, the goal list comes back byte for byte, and the file is untouched.
  EXPECT_FALSE(OpenGoalEditor());
  EXPECT_EQ(GoalBlock(), before);
  EXPECT_EQ(m_TempDir.ReadFile(std::string("src/") + kLevelPath), kLevelFile);
}

TEST_F(GoalEditorTest, ColumnsShowKindsDescriptionsAndTheTriggerSwitch) {
  PlaceDevFile();
  ASSERT_TRUE(g_GoalMgr.AddGoal(12, 3, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(22, -4, 0, 0));
  // "Has Trigger" on for goal 2 gives it a money trigger.
  plat::QueueDialogScript(kLevelGoalsDialog,
                          {DialogInput::ClickOn(kIdcGoalHasTrigger + 100), DialogInput::ClickOn(plat::IDOK)});
  EXPECT_TRUE(OpenGoalEditor());
  // Kind 12 has no editor name, so its combo shows no selection and no text, while its description
  // and field label still appear.
  EXPECT_EQ(Control(kIdcGoalKind).nCurSel, -1);
  EXPECT_EQ(Control(kIdcGoalKind).sText, "");
  EXPECT_EQ(Control(kIdcGoalDescription).sText, "Must purchase a specific amount of upgrade permits");
  EXPECT_EQ(Control(kGoalEditData1Label).sText, "Permits:");
  EXPECT_EQ(Control(kIdcGoalKind + 100).sText, "Neighborhood Appeal");
  EXPECT_EQ(Control(kGoalEditData1Number + 100).sText, "-4");
  EXPECT_EQ(Control(kIdcGoalTriggerKind + 100).sText, "Money");
  // The delay field shows only in the column that has a trigger.
  EXPECT_TRUE(Control(kIdcGoalDelay + 100).bVisible);
  EXPECT_FALSE(Control(kIdcGoalDelay).bVisible);
  ASSERT_NE(g_GoalMgr.m_apGoals[1]->m_pTrigger, nullptr);
  EXPECT_EQ(g_GoalMgr.m_apGoals[1]->m_pTrigger->GetType(), 1);
  EXPECT_EQ(g_GoalMgr.m_apGoals[0]->m_nData1, 3);
  // Off again deletes it; "Add" puts a money goal in the first empty column.
  plat::QueueDialogScript(kLevelGoalsDialog,
                          {DialogInput::ClickOn(kIdcGoalHasTrigger + 100), DialogInput::ClickOn(kIdcGoalAdd + 200),
                           DialogInput::ClickOn(plat::IDOK)});
  // Turning the switch off again deletes the trigger, and Add in column 3 appends a money goal,
  // which moves Add to column 4.
  EXPECT_TRUE(OpenGoalEditor());
  EXPECT_EQ(g_GoalMgr.m_apGoals[1]->m_pTrigger, nullptr);
  EXPECT_FALSE(Control(kIdcGoalTriggerKind + 100).bVisible);
  EXPECT_EQ(GoalTypes(), (std::vector<int32_t>{12, 22, 1}));
  EXPECT_TRUE(Control(kIdcGoalAdd + 300).bVisible);
  // Choosing another kind replaces the goal: the money goal becomes the next kind of the list.
  plat::QueueDialogScript(kLevelGoalsDialog,
                          {DialogInput::ClickOn(kIdcGoalKind + 200), DialogInput::Press(plat::VK_DOWN),
                           DialogInput::Press(plat::VK_RETURN), DialogInput::ClickOn(plat::IDOK)});
  // Down and then Return pick the next list entry, kind 2, which replaces the goal. Its first row
  // is a model list, so the number field is hidden.
  EXPECT_TRUE(OpenGoalEditor());
  EXPECT_EQ(GoalTypes(), (std::vector<int32_t>{12, 22, 2}));
  EXPECT_EQ(Control(kGoalEditData1Label + 200).sText, "House Model:");
  EXPECT_TRUE(Control(kGoalEditData1List + 200).bVisible);
  EXPECT_FALSE(Control(kGoalEditData1Number + 200).bVisible);
}

}  // namespace

namespace {

TEST_F(GoalEditorTest, TheReportListsEveryLevelWithAFileAndGoesOnTheClipboard) {
  // The report's texts come from the string table through these globals; the old ones are saved so
  // they can be put back.
  CKivInfo* const pOldTexts = g_pTextInfo;
  KivStringFormatter* const pOldLocalizer = g_pLocalizer;
  g_pTextInfo = &g_StringTableInfo;
  g_pLocalizer = &g_StringFormatter;
  g_StringTableInfo.Clear();
  g_StringTableInfo.InitDefaultTextDefs();
  const std::string sTexts =
      "[string]\nID=KIS_GOAL_MONEY_1\nval=Have {$Money} in the bank\n"
      "[string]\nID=KIS_GOAL_CONSTRUCT_2\nval=Build {$Count} new houses\n"
      "[string]\nID=KIS_GOAL_WORKERS_2\nval=Have {$Count} workers\n";
  ASSERT_TRUE(g_StringTableInfo.ParseText(sTexts.data(), static_cast<int32_t>(sTexts.size()), nullptr));
  // A goal in the current list, to show that the dump leaves the list unchanged.
  ASSERT_TRUE(g_GoalMgr.AddGoal(8, 2, 0, 0));
  const std::vector<uint8_t> before = GoalBlock();
  const bool bDumped = DumpAllLevelsReport();
  // Restored before the asserts, so a failed dump does not leave the globals swapped.
  g_pTextInfo = pOldTexts;
  g_pLocalizer = pOldLocalizer;
  g_StringTableInfo.Clear();
  g_StringTableInfo.InitDefaultTextDefs();
  ASSERT_TRUE(bDumped);
  const std::string sReport = m_pWindows->GetClipboardText();
  // Only levels 2 and 3 appear, since level 1 has no file. Level 3's file has no times and shows
  // 06:00, 04:00 and 02:00, and its type 19 goal of 6 reads "Have 6 workers". Every line ends in
  // CR LF.
  EXPECT_EQ(sReport, kReportGolden);
  ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
  EXPECT_EQ(g_GameMessageBoxes[0].sText,
            "All level times, resources and goals have been dumped to the clipboard. "
            "Current level must now be restarted.");
  // The level being played keeps its record and goals.
  EXPECT_EQ(g_LevelMgr.m_nLevel, 2);
  EXPECT_EQ(GoalBlock(), before);
}

}  // namespace
