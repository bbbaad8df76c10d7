// The developer dialogs run headless from a script: the level jump with good and bad numbers, and the output
// size with its presets, the swap, the fit to an aspect and the refusal of a size the game cannot take.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/base/InputRecorder.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/screens/DevDialogs.h"
#include "platform/os/IniFile.h"
#include "platform/window/Dialog.h"
#include "tests/game/screens/ScreensFixture.h"

namespace kivtest {
namespace {

using plat::DialogInput;

class DevDialogsTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    plat::ClearDialogScripts();
    plat::ClearDialogRecords();
    g_nStartLevel = 1;
    g_Track = 3;
    // The town table of the shipped archive gives the last level.
    ASSERT_TRUE(g_TownMgr.Init());
  }
  void TearDown() override {
    g_TownMgr.Term();
    plat::ClearDialogScripts();
    g_nStartLevel = 1;
    g_Track = 1;
    ScreensTest::TearDown();
  }

  // Types the text over what the field shows, then presses OK.
  static plat::DialogScript TypeAndOk(int nId, const std::string& sText) {
    return {DialogInput::ClickOn(nId), DialogInput::Press('A', false, true), DialogInput::Type(sText),
            DialogInput::ClickOn(plat::IDOK)};
  }

  std::string FieldAtEnd(int nId) const {
    for (const plat::DialogControlState& state : plat::GetDialogRecords().back().states)
      if (state.nId == nId)
        return state.sText;
    return "?";
  }
};

TEST_F(DevDialogsTest, GotoLevelStartsTheTypedLevelWithinTheLevelsThereAre) {
  const int32_t nLast = GetLastLevelNumber();
  ASSERT_GE(nLast, 5);
  struct Case {
    const char* pszText;
    int32_t nLevel;
  };
  for (const Case& c : {Case{"4", 4}, Case{"abc", 1}, Case{"0", 1}, Case{"-4", 1}, Case{"999", nLast},
                        Case{"99999999999999999999", nLast}}) {
    TakeCommands();
    g_Track = 3;
    plat::QueueDialogScript(kGotoLevelDialog, TypeAndOk(kIdcLevelNumber, c.pszText));
    EXPECT_TRUE(OpenGotoLevelDialog()) << c.pszText;
    EXPECT_EQ(g_nStartLevel, c.nLevel) << c.pszText;
    EXPECT_EQ(g_Track, 1);
    EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{40006, 0}})) << c.pszText;
    EXPECT_EQ(plat::IniGetInt("Misc", "LastLevelDialogNumber", 0, g_sIniFile), c.nLevel);
  }
  // The next time the field shows the number last chosen; Cancel changes nothing.
  g_nStartLevel = 2;
  plat::QueueDialogScript(kGotoLevelDialog, {DialogInput::ClickOn(plat::IDCANCEL)});
  EXPECT_FALSE(OpenGotoLevelDialog());
  EXPECT_EQ(FieldAtEnd(kIdcLevelNumber), std::to_string(nLast));
  EXPECT_EQ(g_nStartLevel, 2);
  EXPECT_TRUE(TakeCommands().empty());
  // From the play screen OK asks for the level's start instead.
  plat::QueueDialogScript(kGotoLevelDialog, TypeAndOk(kIdcLevelNumber, "5"));
  EXPECT_TRUE(CloseGotoLevelDialog());
  EXPECT_EQ(g_nCurrentLevel, 5);
  EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{40147, 1}}));
}

TEST(ResolutionPresetsTest, FortyTwoPresetsEachTheSizeItsLabelEndsWith) {
  const ResolutionPreset* pPresets = GetResolutionPresets();
  std::set<std::string> labels;
  for (int i = 0; i < kResolutionPresetCount; ++i) {
    const std::string sLabel = pPresets[i].pszLabel;
    labels.insert(sLabel);
    const std::string sSize = sLabel.substr(sLabel.rfind(" - ") + 3);
    const std::string sCompact = [&] {
      std::string s;
      for (char c : sSize)
        if (c != ' ')
          s += c;
      return s;
    }();
    EXPECT_EQ(sCompact, std::to_string(pPresets[i].nWidth) + "x" + std::to_string(pPresets[i].nHeight)) << sLabel;
    EXPECT_EQ(pPresets[i].GetItemData(), pPresets[i].nHeight * 65536 + pPresets[i].nWidth);
  }
  EXPECT_EQ(labels.size(), 42u);
  EXPECT_STREQ(pPresets[0].pszLabel, "Morvane Normal - 4:3 - 1024x768");
  EXPECT_STREQ(pPresets[18].pszLabel, "PC SVGA - 4:3 - 800x600 ");
  EXPECT_STREQ(pPresets[41].pszLabel, "Prime Test Square - 1:1 - 911x911");
}

TEST_F(DevDialogsTest, ResolutionFillsFromAPresetSwapsAndFits) {
  // The 1080p preset fills its size, and OK asks for it.
  const ResolutionPreset* pPresets = GetResolutionPresets();
  int n1080 = 0;
  while (std::string(pPresets[n1080].pszLabel) != "PC HD 1080 - 16:9 - 1920x1080")
    ++n1080;
  // The list has the focus when the dialog opens; the arrow keys choose an entry.
  plat::DialogScript pick = {DialogInput::Press(plat::VK_HOME)};
  for (int i = 0; i < n1080; ++i)
    pick.push_back(DialogInput::Press(plat::VK_DOWN));
  pick.push_back(DialogInput::ClickOn(plat::IDOK));
  plat::QueueDialogScript(kResolutionDialog, pick);
  EXPECT_TRUE(CloseResolutionDialog());
  EXPECT_EQ(FieldAtEnd(kIdcSizes), "Display=1024x768, Game=1024x768");
  EXPECT_EQ(FieldAtEnd(kIdcOutputWidth), "1920");
  EXPECT_EQ(FieldAtEnd(kIdcOutputHeight), "1080");
  EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{40267, plat::MakeLParam(1920, 1080)}}));

  // Swap turns 1024 x 768 into 768 x 1024.
  plat::QueueDialogScript(kResolutionDialog, {DialogInput::ClickOn(kIdcSwap), DialogInput::ClickOn(plat::IDOK)});
  EXPECT_TRUE(CloseResolutionDialog());
  EXPECT_EQ(FieldAtEnd(kIdcOutputWidth), "768");
  EXPECT_EQ(FieldAtEnd(kIdcOutputHeight), "1024");
  EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{40267, plat::MakeLParam(768, 1024)}}));

  // Aspect 1.6 inside 1000 x 1000 gives 1000 x 625; an aspect outside 0.33333..3 changes nothing.
  plat::DialogScript fit = TypeAndOk(kIdcAspect, "1.6");
  fit.pop_back();
  for (int nId : {kIdcMaxWidth, kIdcMaxHeight}) {
    plat::DialogScript typed = TypeAndOk(nId, "1000");
    fit.insert(fit.end(), typed.begin(), typed.end() - 1);
  }
  fit.push_back(DialogInput::ClickOn(kIdcFit));
  fit.push_back(DialogInput::ClickOn(plat::IDCANCEL));
  plat::QueueDialogScript(kResolutionDialog, fit);
  EXPECT_FALSE(CloseResolutionDialog());
  EXPECT_EQ(FieldAtEnd(kIdcOutputWidth), "1000");
  EXPECT_EQ(FieldAtEnd(kIdcOutputHeight), "625");
  fit[2] = DialogInput::Type("3.5");
  plat::QueueDialogScript(kResolutionDialog, fit);
  EXPECT_FALSE(CloseResolutionDialog());
  EXPECT_EQ(FieldAtEnd(kIdcOutputWidth), "1024");
  EXPECT_TRUE(TakeCommands().empty()) << "Cancel asks for nothing";
}

TEST_F(DevDialogsTest, ASizeTheGameCannotTakeBeepsAndAsksForNothing) {
  struct Case {
    const char* pszWidth;
    const char* pszHeight;
    bool bTaken;
  };
  for (const Case& c :
       {Case{"5000", "768", false}, Case{"1024", "127", false}, Case{"4096", "128", true}, Case{"0", "768", false}}) {
    plat::DialogScript script = TypeAndOk(kIdcOutputWidth, c.pszWidth);
    script.pop_back();
    plat::DialogScript height = TypeAndOk(kIdcOutputHeight, c.pszHeight);
    script.insert(script.end(), height.begin(), height.end());
    plat::QueueDialogScript(kResolutionDialog, script);
    const size_t nBeeps = m_pSystem->GetBeeps().size();
    EXPECT_EQ(CloseResolutionDialog(), c.bTaken) << c.pszWidth << "x" << c.pszHeight;
    const bool bZero = std::string(c.pszWidth) == "0";
    EXPECT_EQ(m_pSystem->GetBeeps().size(), nBeeps + (c.bTaken || bZero ? 0 : 1)) << "a size of 0 is no answer";
    EXPECT_EQ(TakeCommands().size(), c.bTaken ? 1u : 0u);
  }
}

TEST_F(DevDialogsTest, TheLevelJumpsAnswerIsRecordedAndReplayedWithoutTheDialog) {
  const std::string sRecord = m_TempDir.Path("jump.rec");
  std::string sWhy;
  g_InputRecorder.SetContent(std::string(kInputRecordContentIdBytes, 'c'), false);
  ASSERT_TRUE(g_InputRecorder.StartRecording(sRecord.c_str(), sWhy)) << sWhy;
  g_InputRecorder.BeginFrame();
  plat::QueueDialogScript(kGotoLevelDialog, TypeAndOk(kIdcLevelNumber, "3"));
  EXPECT_TRUE(OpenGotoLevelDialog());
  EXPECT_EQ(g_nStartLevel, 3);
  // A dialog whose typing no record carries does not open while recording.
  EXPECT_FALSE(CloseResolutionDialog());
  g_InputRecorder.EndFrame(0);
  // The run's end, as the game's term gives it: a record says where its run ended, or it is refused.
  g_InputRecorder.EndRun({{m_TempDir.Path("Vellacor.ini"), true}});
  g_InputRecorder.Stop();
  EXPECT_EQ(plat::GetDialogRecords().size(), 1u);

  // Replayed with nobody to type: the record answers for the dialog, which never shows.
  plat::ClearDialogRecords();
  g_nStartLevel = 1;
  g_Track = 3;
  ASSERT_TRUE(g_InputRecorder.StartReplay(sRecord.c_str(), sWhy)) << sWhy;
  g_InputRecorder.BeginFrame();
  EXPECT_TRUE(OpenGotoLevelDialog());
  g_InputRecorder.Stop();
  g_InputRecorder.SetContent("", false);
  EXPECT_EQ(g_nStartLevel, 3);
  EXPECT_EQ(g_Track, 1);
  EXPECT_TRUE(plat::GetDialogRecords().empty());
}

}  // namespace
}  // namespace kivtest
