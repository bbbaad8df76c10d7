// The start-up options: reading and normalising the settings, and the dialog run with scripted input.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivStartupOptions.h"
#include "platform/os/IniFile.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "tests/support/TempDir.h"

namespace {

using plat::DialogInput;

// Every test gets a fresh temp folder and an active "null" window system. g_sIniFile and
// g_sUserDataPath point into the folder, options and g_bSpecialMessages are reset, and dialog
// scripts and records are cleared so nothing queued or recorded in one test reaches the next.
class KivStartupOptionsTest : public kivtest::TempDirTest {
protected:
  void SetUp() override {
    kivtest::TempDirTest::SetUp();
    m_pSystem = plat::CreateWindowSystem("null");
    ASSERT_NE(m_pSystem, nullptr);
    plat::SetActiveWindowSystem(m_pSystem.get());
    m_sIni = m_TempDir.Path("Vellacor.ini");
    // %s with snprintf copies the path into the fixed global buffer, cut to fit.
    std::snprintf(g_sIniFile, sizeof(g_sIniFile), "%s", m_sIni.c_str());
    std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
    g_StartupOptions = KivStartupOptions();
    g_bSpecialMessages = false;
    plat::ClearDialogScripts();
    plat::ClearDialogRecords();
  }
  // The active system is cleared before the owning pointer is reset, so the global never refers to
  // a freed window system.
  void TearDown() override {
    plat::SetActiveWindowSystem(nullptr);
    m_pSystem.reset();
    g_bSpecialMessages = false;
    kivtest::TempDirTest::TearDown();
  }
  // -99 comes back for an absent key, a value no setting here takes, so a missing key fails the
  // comparison instead of passing as 0.
  int Get(const char* pszSection, const char* pszKey) const { return plat::IniGetInt(pszSection, pszKey, -99, m_sIni); }
  // The final state of a control of the last dialog.
  plat::DialogControlState Final(int nId) const {
    // This needs at least one dialog to have run, since it reads the last record. An id not in the
    // record gives a default-constructed state.
    for (const plat::DialogControlState& s : plat::GetDialogRecords().back().states)
      if (s.nId == nId)
        return s;
    return {};
  }

  std::unique_ptr<plat::WindowSystem> m_pSystem;
  std::string m_sIni;
};

// The table shows the rules. Custom sizes are clamped to 128..4096 only while custom is the chosen
// mode (50 to 128, -5 to 128, 9000 to 4096). Full screen clears both windowed choices, 1024 x 768
// clears custom, and logging updates turns logging on. A cleared custom choice keeps 50 x 9000
// unclamped.
TEST(KivStartupOptionsNormaliseTest, ChoicesAndSizes) {
  struct Case {
    bool bFull, b1024, bCustom;
    int32_t nW, nH;
    bool bLogUpdates;
    // Expected.
    bool bFullOut, b1024Out, bCustomOut;
    int32_t nWOut, nHOut;
    bool bLoggingOut;
  };
  const Case kCases[] = {
      {false, false, true, 50, 9000, false, false, false, true, 128, 4096, false},  // custom size kept in range
      {false, false, true, -5, 4096, false, false, false, true, 128, 4096, false},
      {false, false, true, 1600, 900, false, false, false, true, 1600, 900, false},
      {true, true, true, 50, 9000, false, true, false, false, 50, 9000, false},    // full screen clears the others
      {false, true, true, 50, 9000, false, false, true, false, 50, 9000, false},   // 1024 x 768 clears custom
      {false, false, false, 50, 9000, true, false, false, false, 50, 9000, true},  // cycle details need logging
  };
  for (const Case& c : kCases) {
    KivStartupOptions o;
    o.m_bFullScreen = c.bFull;
    o.m_bWindowed1024x768 = c.b1024;
    o.m_bWindowedCustom = c.bCustom;
    o.m_nWindowedCustomWidth = c.nW;
    o.m_nWindowedCustomHeight = c.nH;
    o.m_bLogUpdates = c.bLogUpdates;
    NormaliseStartupOptions(&o);
    // Labels a failure with the three flags and the size, for example "001 50x9000".
    const auto sWhat = std::to_string(c.bFull) + std::to_string(c.b1024) + std::to_string(c.bCustom) + " " +
                       std::to_string(c.nW) + "x" + std::to_string(c.nH);
    EXPECT_EQ(o.m_bFullScreen, c.bFullOut) << sWhat;
    EXPECT_EQ(o.m_bWindowed1024x768, c.b1024Out) << sWhat;
    EXPECT_EQ(o.m_bWindowedCustom, c.bCustomOut) << sWhat;
    EXPECT_EQ(o.m_nWindowedCustomWidth, c.nWOut) << sWhat;
    EXPECT_EQ(o.m_nWindowedCustomHeight, c.nHOut) << sWhat;
    EXPECT_EQ(o.m_bEnableLogging, c.bLoggingOut) << sWhat;
  }
  NormaliseStartupOptions(nullptr);  // nothing to do, no crash
}

TEST_F(KivStartupOptionsTest, ReadTakesDefaultsThenTheLastValuesRead) {
  KivStartupOptions o;
  // With no file every field takes its built-in default.
  ReadStartupOptions(&o, m_sIni.c_str());  // no file yet
  EXPECT_FALSE(o.m_bFullScreen);
  EXPECT_EQ(o.m_nWindowedCustomWidth, 1280);
  EXPECT_EQ(o.m_nWindowedCustomHeight, 800);
  EXPECT_TRUE(o.m_bForceAspectRatio4By3);  // the window sizing's default
  EXPECT_FALSE(o.m_bDisableFreqControl);

  // Windowed1024x768=7 is read but cleared by full screen. ForceAspectRatio4By3=0 and the misspelt
  // ForceAspectRation4By3=1 are both present to show which key is read.
  m_TempDir.WriteFile("Vellacor.ini",
                      "[Display]\nFullScreen=1\nWindowed1024x768=7\nWindowedCustomWidth=1600\n"
                      "ForceAspectRatio4By3=0\nForceAspectRation4By3=1\n[Audio]\nDisableFreqControl=1\n"
                      "[Payments]\nTestServer=1\n");
  ReadStartupOptions(&o, m_sIni.c_str());
  EXPECT_TRUE(o.m_bFullScreen);
  EXPECT_FALSE(o.m_bWindowed1024x768);  // normalised away by full screen
  EXPECT_EQ(o.m_nWindowedCustomWidth, 1600);
  EXPECT_FALSE(o.m_bForceAspectRatio4By3);  // the sizing's key decides, not the old spelling
  EXPECT_TRUE(o.m_bDisableFreqControl);
  EXPECT_TRUE(o.m_bTestServer);

  // Keys missing now default to what was read before.
  m_TempDir.WriteFile("Vellacor.ini", "[Display]\nWindowedCustomHeight=700\n");
  ReadStartupOptions(&o, m_sIni.c_str());
  EXPECT_EQ(o.m_nWindowedCustomWidth, 1600);
  EXPECT_EQ(o.m_nWindowedCustomHeight, 700);
  EXPECT_TRUE(o.m_bDisableFreqControl);
  // Unlike the other keys, TestServer does not keep the earlier value: a missing key reads as
  // false.
  EXPECT_FALSE(o.m_bTestServer);
}

// The file holds settings with no control in the dialog, plus a comment line. The script picks
// custom, types 50 in the width, tabs on so 9000 lands in the height (as the expected 4096 shows),
// ticks four boxes and presses OK.
TEST_F(KivStartupOptionsTest, PlayGameWritesTheChoicesAndKeepsTheRest) {
  m_TempDir.WriteFile("Vellacor.ini",
                      "; written by the game\n[Display]\nEyeCandy=0\nWindowedCustomWidth=1400\n"
                      "[Payments]\nSandboxMode=1\nTestServer=1\n[Updates]\nIgnoreUpdates=1\n[Misc]\nAppGuid=abc-123\n");
  plat::QueueDialogScript(
      kKivStartupOptionsDialog,
      {DialogInput::ClickOn(kKivIdcWindowedCustom), DialogInput::ClickOn(kKivIdcCustomWidth),
       DialogInput::Press('A', false, true), DialogInput::Type("50"), DialogInput::Press(plat::VK_TAB),
       DialogInput::Type("9000"), DialogInput::ClickOn(kKivIdcDisableAllAudio), DialogInput::ClickOn(kKivIdcLogUpdates),
       DialogInput::ClickOn(kKivIdcEnableSpecialDebug), DialogInput::ClickOn(kKivIdcForceAspectRatio4By3),
       DialogInput::ClickOn(plat::IDOK)});
  EXPECT_EQ(ShowStartupOptions(), plat::IDOK);

  struct Key {
    const char* pszSection;
    const char* pszKey;
    int nValue;
  };
  const Key kExpected[] = {
      {"Display", "FullScreen", 0},
      {"Display", "Windowed1024x768", 0},
      {"Display", "WindowedCustom", 1},
      {"Display", "WindowedCustomWidth", 128},    // typed 50
      {"Display", "WindowedCustomHeight", 4096},  // typed 9000
      {"Display", "Disable3D", 0},
      {"Display", "ForceAspectRatio4By3", 0},  // on by default, clicked off
      {"Display", "EyeCandy", 0},              // not the dialog's: untouched
      {"Audio", "DisableAllAudio", 1},
      {"Audio", "DisableFreqControl", 0},
      {"Internal", "EnableSpecialDebug", 1},
      {"Internal", "EnableSleep", 0},
      {"Internal", "EnableLogging", 1},  // checked with the cycle details
      {"Internal", "LogUpdates", 1},
      {"Payments", "SandboxMode", 1},  // no control: carried over
      {"Payments", "TestServer", 1},
      {"Updates", "IgnoreUpdates", 1},
  };
  for (const Key& k : kExpected)
    EXPECT_EQ(Get(k.pszSection, k.pszKey), k.nValue) << k.pszSection << "/" << k.pszKey;
  // Keys the dialog does not own, and the leading comment, survive the rewrite. Width is stored as
  // the text "128", and the misspelt aspect key is not written.
  EXPECT_EQ(plat::IniGetString("Misc", "AppGuid", "", m_sIni), "abc-123");
  EXPECT_EQ(plat::IniGetString("Display", "WindowedCustomWidth", "", m_sIni), "128");
  EXPECT_EQ(plat::IniGetString("Display", "ForceAspectRation4By3", "absent", m_sIni), "absent");
  EXPECT_NE(m_TempDir.ReadFile("Vellacor.ini").find("; written by the game"), std::string::npos);
  // Ticking EnableSpecialDebug and confirming sets the global as well as the file key.
  EXPECT_TRUE(g_bSpecialMessages);
  // The edits hold what was typed; the file holds it normalised.
  EXPECT_EQ(Final(kKivIdcCustomWidth).sText, "50");
  EXPECT_EQ(Final(kKivIdcEnableLogging).nCheck, plat::BST_CHECKED);
}

// The file has both windowed choices on. Picking full screen and pressing Return confirms like OK,
// and both other choices are written as 0.
TEST_F(KivStartupOptionsTest, FullScreenClearsTheOtherChoicesInTheFile) {
  m_TempDir.WriteFile("Vellacor.ini", "[Display]\nWindowed1024x768=1\nWindowedCustom=1\n");
  plat::QueueDialogScript(kKivStartupOptionsDialog,
                          {DialogInput::ClickOn(kKivIdcFullScreen), DialogInput::Press(plat::VK_RETURN)});
  EXPECT_EQ(ShowStartupOptions(), plat::IDOK);
  EXPECT_EQ(Get("Display", "FullScreen"), 1);
  EXPECT_EQ(Get("Display", "Windowed1024x768"), 0);
  EXPECT_EQ(Get("Display", "WindowedCustom"), 0);
  // The special-debug box was never ticked, so the global stays off.
  EXPECT_FALSE(g_bSpecialMessages);
}

// The text mixes CRLF, spaces around '=', a negative height and a '#' line. The Cancel button,
// Escape and the close box must each leave every byte as it was, even after clicks.
TEST_F(KivStartupOptionsTest, InitShowsTheSettingsAndCancelWritesNothing) {
  const std::string kText =
      "[Display]\r\n  WindowedCustomWidth = 1500 \r\nWindowedCustomHeight=-3\n# note\n"
      "[Internal]\nLogUpdates=1\n";
  m_TempDir.WriteFile("Vellacor.ini", kText);
  const DialogInput kWays[] = {DialogInput::ClickOn(plat::IDCANCEL), DialogInput::Press(plat::VK_ESCAPE),
                               DialogInput::CloseBox()};
  for (const DialogInput& way : kWays) {
    plat::QueueDialogScript(kKivStartupOptionsDialog,
                            {DialogInput::ClickOn(kKivIdcFullScreen), DialogInput::ClickOn(kKivIdcDisable3D), way});
    EXPECT_EQ(ShowStartupOptions(), plat::IDCANCEL);
    EXPECT_EQ(m_TempDir.ReadFile("Vellacor.ini"), kText);
  }
  // No file: Cancel makes none.
  std::remove(m_sIni.c_str());
  plat::QueueDialogScript(kKivStartupOptionsDialog, {DialogInput::ClickOn(plat::IDCANCEL)});
  EXPECT_EQ(ShowStartupOptions(), plat::IDCANCEL);
  EXPECT_EQ(m_TempDir.ReadFile("Vellacor.ini"), "");

  // The first run: the sizes as read (signed), both logging boxes on because the cycle details need
  // logging; with nothing clicked, plain windowed mode is the choice shown.
  const plat::DialogRecord& first = plat::GetDialogRecords().front();
  auto state = [&](int nId) {
    for (const plat::DialogControlState& s : first.states)
      if (s.nId == nId)
        return s;
    return plat::DialogControlState();
  };
  EXPECT_EQ(state(kKivIdcWindowed).nCheck, plat::BST_UNCHECKED);  // full screen was clicked
  EXPECT_EQ(state(kKivIdcCustomWidth).sText, "1500");
  EXPECT_EQ(state(kKivIdcCustomHeight).sText, "-3");
  EXPECT_EQ(state(kKivIdcEnableLogging).nCheck, plat::BST_CHECKED);
  EXPECT_EQ(state(kKivIdcLogUpdates).nCheck, plat::BST_CHECKED);
  // An empty script ends the dialog with IDCANCEL. With no display choice in the file, plain
  // windowed is checked.
  plat::QueueDialogScript(kKivStartupOptionsDialog, {});
  EXPECT_EQ(ShowStartupOptions(), plat::IDCANCEL);
  EXPECT_EQ(Final(kKivIdcWindowed).nCheck, plat::BST_CHECKED);
}

// Nothing is confirmed, so each run starts from the same defaults. Clicking the cycle-details box
// also checks logging, and unchecking logging then clears both.
TEST_F(KivStartupOptionsTest, LoggingBoxesFollowEachOther) {
  plat::QueueDialogScript(kKivStartupOptionsDialog,
                          {DialogInput::ClickOn(kKivIdcLogUpdates), DialogInput::ClickOn(kKivIdcEnableLogging)});
  ShowStartupOptions();
  // Cycle details checked logging; logging unchecked clears the cycle details again.
  EXPECT_EQ(Final(kKivIdcEnableLogging).nCheck, plat::BST_UNCHECKED);
  EXPECT_EQ(Final(kKivIdcLogUpdates).nCheck, plat::BST_UNCHECKED);
  plat::QueueDialogScript(kKivStartupOptionsDialog, {DialogInput::ClickOn(kKivIdcLogUpdates)});
  ShowStartupOptions();
  EXPECT_EQ(Final(kKivIdcEnableLogging).nCheck, plat::BST_CHECKED);
}

// GetLogFilePath lies under the temp folder set as g_sUserDataPath in SetUp. The name after that
// folder lets m_TempDir write the log. Opening the folder shows no box, so the two boxes are the
// failed copy and the later successful one.
TEST_F(KivStartupOptionsTest, CopyPutsTheLogOnTheClipboardAndFolderOpensTheDataFolder) {
  char szLog[kKivLogFilePathSize] = {};
  ASSERT_TRUE(GetLogFilePath(szLog, sizeof(szLog)));
  const std::string sLogName = std::string(szLog).substr(m_TempDir.GetPath().size());

  // No log yet: the error box.
  plat::QueueDialogScript(kKivStartupOptionsDialog,
                          {DialogInput::ClickOn(kKivIdcCopyLog), DialogInput::ClickOn(kKivIdcOpenFolder)});
  ShowStartupOptions();
  m_TempDir.WriteFile(sLogName, "line one\nline two\n");
  plat::QueueDialogScript(kKivStartupOptionsDialog, {DialogInput::ClickOn(kKivIdcCopyLog)});
  ShowStartupOptions();

  const auto& boxes = m_pSystem->GetShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].sCaption, "Copy Error");
  EXPECT_EQ(boxes[0].sText,
            "The contents of the log file were unable to be copied. This is usually because the log file does not "
            "exist.");
  EXPECT_EQ(boxes[0].nType, plat::MB_OK | plat::MB_ICONERROR);
  EXPECT_EQ(boxes[1].sCaption, "Log File Copied");
  EXPECT_EQ(boxes[1].sText,
            "The contents of the log file have been copied to the clipboard so you can paste them into an email if "
            "necessary.");
  EXPECT_EQ(boxes[1].nType, plat::MB_OK);
  EXPECT_EQ(m_pSystem->GetClipboardText(), "line one\nline two\n");
  ASSERT_EQ(m_pSystem->GetOpenedFolders().size(), 1u);
  // rfind at 0 is a starts-with check. The prefix drops the temp path's trailing separator, so a
  // folder opened without it still matches.
  EXPECT_EQ(m_pSystem->GetOpenedFolders()[0].rfind(m_TempDir.GetPath().substr(0, m_TempDir.GetPath().size() - 1), 0),
            0u);
}

// A directory at the settings path makes the write fail and leaves its contents as they were. A
// null options pointer or a null path also return false.
TEST_F(KivStartupOptionsTest, UnreadableSettingsFileIsNotOverwritten) {
  // A folder where the file should be: it can be neither read nor replaced.
  const std::string sFolder = m_TempDir.Path("folder.ini");
  m_TempDir.WriteFile("folder.ini/inside", "x");
  KivStartupOptions o;
  EXPECT_FALSE(WriteStartupOptions(&o, sFolder.c_str()));
  EXPECT_EQ(m_TempDir.ReadFile("folder.ini/inside"), "x");
  EXPECT_FALSE(WriteStartupOptions(nullptr, m_sIni.c_str()));
  EXPECT_FALSE(WriteStartupOptions(&o, nullptr));
}

}  // namespace
