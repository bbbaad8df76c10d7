// Start-up: the window size fitted to fake screens, the command-line switches, the data folder, the
// start-up options file and its built-in fallback, and the single-instance check.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "Src/core/KivLog.h"
#include "Src/core/KivParser.h"
#include "Src/core/KivString.h"
#include "Src/runtime/KivCheckScreen.h"
#include "Src/runtime/KivGameApp.h"
#include "Src/runtime/KivGameMgr.h"
#include "Src/runtime/KivProgramOptions.h"
#include "Src/runtime/KivStartup.h"
#include "platform/os/DataFolder.h"
#include "platform/os/InstanceLock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"

namespace {

class KivStartupTest : public kivtest::TempDirTest {
protected:
  void SetUp() override {
    kivtest::TempDirTest::SetUp();
    m_pSystem = plat::CreateWindowSystem("null");
    plat::SetActiveWindowSystem(m_pSystem.get());
    g_nWindowedSizeX = g_nWindowedSizeY = 0;
    g_bWindowedSizeSet = false;
    std::snprintf(g_sIniFile, sizeof(g_sIniFile), "%s", m_TempDir.Path("Vellacor.ini").c_str());
  }
  void TearDown() override {
    Kiv_ReleaseRunningInstance();
    plat::SetActiveWindowSystem(nullptr);
    kivtest::TempDirTest::TearDown();
  }
  void Screen(int nW, int nH, int nWorkW, int nWorkH) {
    m_pSystem->SetMetricOverride(plat::SM_CXSCREEN, nW);
    m_pSystem->SetMetricOverride(plat::SM_CYSCREEN, nH);
    m_pSystem->SetWorkAreaOverride({0, 0, nWorkW, nWorkH});
  }
  const CKivCollectionList* Tokens(const char* pszLine) {
    m_pParser = std::make_unique<CKivParserToKivCollectionList>();
    return ParseCommandLine(m_pParser.get(), pszLine);
  }

  kivtest::FakeClock m_Clock{1000};
  std::unique_ptr<plat::WindowSystem> m_pSystem;
  std::unique_ptr<CKivParserToKivCollectionList> m_pParser;
};

TEST_F(KivStartupTest, FitWindowSizeOnFakeScreens) {
  struct Case {
    int nScreenW, nScreenH, nWorkW, nWorkH;
    bool bForce4By3;
    int nClientW, nClientH;
  };
  // Frames of 3 and a caption of 23 pixels (the headless desktop's).
  const Case kCases[] = {
      {1024, 768, 1024, 768, false, 921, 691},     // 90 % of the screen
      {1920, 1200, 1920, 1200, false, 1344, 840},  // 70 %
      {2560, 1600, 2560, 1600, false, 1536, 960},  // 60 %, the lower bound
      // 74 %: 1420 x 799 keeps its aspect, then 4:3 makes 1065 x 799, within 5 % of the logical screen,
      // which it then takes to be shown pixel for pixel; so does 1050 x 787 on a screen without a task bar.
      {1920, 1080, 1920, 1040, true, 1024, 768},
      {1920, 1080, 1920, 1080, true, 1024, 768},
      {1680, 1050, 1680, 1050, true, 1077, 808},  // 77 %: 5.2 % larger than the logical screen, kept
      {1024, 768, 1024, 738, true, 921, 690},     // 921 x 691 below the largest 1002 x 693, then 4:3
      {1920, 1080, 1024, 600, false, 985, 555},   // capped by the small work area, aspect kept
  };
  for (const Case& c : kCases) {
    Screen(c.nScreenW, c.nScreenH, c.nWorkW, c.nWorkH);
    m_TempDir.WriteFile("Vellacor.ini", c.bForce4By3 ? "" : "[Display]\nForceAspectRatio4By3=0\n");
    int32_t nW = 0;
    int32_t nH = 0;
    ASSERT_TRUE(FitWindowSize(&nW, &nH, Tokens("")));
    EXPECT_EQ(g_nWindowedSizeX, c.nClientW) << c.nWorkW << "x" << c.nWorkH;
    EXPECT_EQ(g_nWindowedSizeY, c.nClientH) << c.nWorkW << "x" << c.nWorkH;
    EXPECT_EQ(nW, c.nClientW + 6);
    EXPECT_EQ(nH, c.nClientH + 6 + 23);
    EXPECT_LE(nW, c.nWorkW);
    EXPECT_LE(nH, c.nWorkH);
    EXPECT_FALSE(g_bWindowedSizeSet);
  }
  // A screen smaller than that still gets the smallest client; the outer size keeps to the work area.
  Screen(320, 240, 320, 240);
  int32_t nW = 0;
  int32_t nH = 0;
  ASSERT_TRUE(FitWindowSize(&nW, &nH, Tokens("")));
  EXPECT_EQ(g_nWindowedSizeX, kKivMinClientWidth);
  EXPECT_EQ(g_nWindowedSizeY, kKivMinClientHeight);
  EXPECT_EQ(nW, 320);
  EXPECT_EQ(nH, 240);
}

TEST_F(KivStartupTest, SettingsFileSizes) {
  Screen(1920, 1080, 1920, 1040);
  struct Case {
    const char* pszIni;
    const char* pszLine;
    int nW, nH;
    bool bSet;
  };
  const Case kCases[] = {
      {"", "-RESOLUTION:800x600", 800, 600, true},
      {"[Display]\nWindowed1024x768=1\n", "-RESOLUTION:800x600", 1024, 768, true},
      {"[Display]\nWindowedCustom=1\n", "", 1280, 800, true},
      {"", "-RESOLUTION:800", 1024, 768, false},  // one part: ignored
      // Sizes the display cannot show fall back to the fitted one: below the smallest client, or a screen
      // surface wider than the device's largest texture (1898 x 128 needs 11388 x 768).
      {"[Display]\nWindowedCustom=1\nWindowedCustomWidth=5000\nWindowedCustomHeight=50\n", "", 1024, 768, false},
      {"", "-RESOLUTION:0x0", 1024, 768, false},
      {"", "-RESOLUTION:-800x-600", 1024, 768, false},
      {"", "-RESOLUTION:1x1", 1024, 768, false},
      {"", "-RESOLUTION:319x240", 1024, 768, false},
      {"", "-RESOLUTION:1064x798", 1064, 798, true},  // asked for: kept, and scaled
      {"", "-RESOLUTION:320x240", 320, 240, true},    // the smallest client is taken
      {"[Display]\nForceAspectRatio4By3=0\n", "-RESOLUTION:1898x128", 1420, 799, false},
      {"[Display]\nForceAspectRatio4By3=0\n", "-RESOLUTION:1898x300", 1898, 300, true},  // 4858 x 768 fits
  };
  for (const Case& c : kCases) {
    g_bWindowedSizeSet = false;
    m_TempDir.WriteFile("Vellacor.ini", c.pszIni);
    int32_t nW = 0;
    int32_t nH = 0;
    FitWindowSize(&nW, &nH, Tokens(c.pszLine));
    EXPECT_EQ(g_nWindowedSizeX, c.nW) << c.pszIni << c.pszLine;
    EXPECT_EQ(g_nWindowedSizeY, c.nH) << c.pszIni << c.pszLine;
    EXPECT_EQ(g_bWindowedSizeSet, c.bSet) << c.pszIni << c.pszLine;
  }
}

TEST_F(KivStartupTest, WordAndValueSwitches) {
  struct WordCase {
    const char* pszLine;
    bool bExpected;
  };
  const WordCase kWords[] = {
      {"-CRUDEKIMS", true}, {"/crudekims", true}, {"-CRUDEKIMSX", true}, {"xCrudeKims", true},
      {"CRUDEKIMS", false}, {"-CRUDE", false},    {"", false},           {"-a -b -CRUDEKIMS -c", true},
  };
  for (const WordCase& c : kWords)
    EXPECT_EQ(HasCrudeKimsSwitch(Tokens(c.pszLine)), c.bExpected) << c.pszLine;

  struct ValueCase {
    const char* pszLine;
    bool bFound;
    const char* pszValue;
  };
  const ValueCase kValues[] = {
      {"-RESOLUTION:800x600", true, "800x600"},
      {"/resolution=640X480", true, "640X480"},
      {"-RESOLUTION:", false, ""},
      {"-RESOLUTION -RESOLUTION:800x600", false, ""},  // the first token that names it decides
      {"-RESOLUTIONS:1 -RESOLUTION:2", false, ""},     // ... even when it is another word
      {"RESOLUTION:800x600", false, ""},               // no switch character
      {"-x -Resolution:1x2", true, "1x2"},
  };
  for (const ValueCase& c : kValues) {
    CKivString sValue;
    EXPECT_EQ(GetCmdLineSwitchValue("RESOLUTION", Tokens(c.pszLine), &sValue), c.bFound) << c.pszLine;
    if (c.bFound) {
      char szValue[64];
      ASSERT_TRUE(sValue.ToUtf8(szValue, sizeof(szValue)));
      EXPECT_STREQ(szValue, c.pszValue);
    }
  }
}

TEST_F(KivStartupTest, UsableClientSizes) {
  struct Case {
    int nW, nH;
    bool bUsable;
  };
  // The screen surface is the logical screen widened (or heightened) to the client's shape; 8192 pixels is
  // the device's largest texture side.
  const Case kCases[] = {
      {320, 240, true},   {319, 240, false},  {320, 239, false},  {0, 0, false},
      {-5, 600, false},   {2560, 240, true},  {2561, 240, false},  // 8192 and 8196 pixels wide
      {320, 2560, true},  {320, 2561, false},                      // the same upright
      {1898, 128, false},                                          // below the smallest, and 11388 pixels wide
      {3840, 2160, true},
  };
  for (const Case& c : kCases) {
    std::string sWhy;
    EXPECT_EQ(IsUsableClientSize(c.nW, c.nH, &sWhy), c.bUsable) << c.nW << "x" << c.nH;
    EXPECT_EQ(sWhy.empty(), c.bUsable) << c.nW << "x" << c.nH;
  }
  // On a wide screen a switch can ask for a shape whose surface the device cannot make.
  Screen(3840, 2160, 3840, 2120);
  m_TempDir.WriteFile("Vellacor.ini", "[Display]\nForceAspectRatio4By3=0\n");
  int32_t nW = 0;
  int32_t nH = 0;
  FitWindowSize(&nW, &nH, Tokens("-RESOLUTION:3000x240"));
  EXPECT_EQ(g_nWindowedSizeX, 2304);
  EXPECT_EQ(g_nWindowedSizeY, 1296);
  EXPECT_FALSE(g_bWindowedSizeSet);
}

TEST_F(KivStartupTest, SwitchLimitsAndAspectRatios) {
  int32_t n = 999;
  EXPECT_TRUE(GetCmdLineSwitchLimit("ASPECTMAXWIDTH", Tokens("-ASPECTMAXWIDTH:100"), &n, 1000));
  EXPECT_EQ(n, 128);  // raised to the smallest side
  EXPECT_TRUE(GetCmdLineSwitchLimit("ASPECTMAXWIDTH", Tokens("-ASPECTMAXWIDTH:5000"), &n, 1000));
  EXPECT_EQ(n, 1000);
  n = 999;
  EXPECT_FALSE(GetCmdLineSwitchLimit("ASPECTMAXWIDTH", Tokens("-ASPECTMAXWIDTH:500"), &n, 127));
  EXPECT_EQ(n, 999);

  struct Case {
    const char* pszLine;
    bool bTaken;
    int nW, nH;
  };
  const Case kCases[] = {
      {"-ASPECTRATIO:16:9", true, 1000, 562}, {"-ASPECTRATIO:1.5", true, 1000, 666},
      {"-ASPECTRATIO:4:0", false, 0, 0},  // second part 0
      {"-ASPECTRATIO:5", false, 0, 0},    // above 3.0
      {"-ASPECTRATIO:abc", false, 0, 0},      {"-ASPECTRATIO:nan", false, 0, 0},
  };
  for (const Case& c : kCases) {
    g_nWindowedSizeX = g_nWindowedSizeY = 0;
    g_bWindowedSizeSet = false;
    EXPECT_EQ(GetCmdLineAspectRatio(Tokens(c.pszLine), 1000, 800, 0.33333, 3.0), c.bTaken) << c.pszLine;
    EXPECT_EQ(g_nWindowedSizeX, c.nW) << c.pszLine;
    EXPECT_EQ(g_nWindowedSizeY, c.nH) << c.pszLine;
    EXPECT_EQ(g_bWindowedSizeSet, c.bTaken);
  }
  // Too small a screen share to fit into: refused before anything is read.
  EXPECT_FALSE(GetCmdLineAspectRatio(Tokens("-ASPECTRATIO:16:9"), 19, 800, 0.33333, 3.0));
  // With the width limit switch the ratio fits into 128 pixels of width.
  Screen(1920, 1080, 1920, 1040);
  m_TempDir.WriteFile("Vellacor.ini", "[Display]\nForceAspectRatio4By3=0\n");
  int32_t nW = 0;
  int32_t nH = 0;
  g_bWindowedSizeSet = false;
  EXPECT_TRUE(GetCmdLineAspectRatio(Tokens("-ASPECTRATIO:16:9"), 128, 800, 0.33333, 3.0));
  EXPECT_EQ(g_nWindowedSizeX, 128);
  EXPECT_EQ(g_nWindowedSizeY, 72);
  // ... which is below the smallest client, so the window keeps the fitted size.
  FitWindowSize(&nW, &nH, Tokens("-ASPECTMAXWIDTH:100 -ASPECTRATIO:16:9"));
  EXPECT_EQ(g_nWindowedSizeX, 1420);
  EXPECT_EQ(g_nWindowedSizeY, 799);
  EXPECT_FALSE(g_bWindowedSizeSet);
}

TEST_F(KivStartupTest, DataFolderUsesOnlyAPlainSubName) {
  struct Case {
    const char* pszSub;
    const char* pszExpectedSub;
  };
  const Case kCases[] = {
      {"Morvane", "Morvane"},   {"Other Maker", "Other Maker"},
      {"../../etc", "Morvane"}, {"a/b", "Morvane"},
      {"..", "Morvane"},        {"", "Morvane"},
      {"x\\y", "Morvane"},
  };
  for (const Case& c : kCases) {
    std::snprintf(g_sDataPathSubName, sizeof(g_sDataPathSubName), "%s", c.pszSub);
    char szPath[kKivUserDataPathSize];
    ASSERT_TRUE(MakeUserDataPath(szPath, sizeof(szPath)));
    EXPECT_EQ(std::string(szPath), m_TempDir.Path(std::string(c.pszExpectedSub) + "/Vellacor/")) << c.pszSub;
    EXPECT_EQ(access(szPath, F_OK), 0) << "created";
  }
  std::snprintf(g_sDataPathSubName, sizeof(g_sDataPathSubName), "%s", "Morvane");
  std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.Path("Morvane/Vellacor/").c_str());
  char szLog[kKivLogFilePathSize];
  ASSERT_TRUE(GetLogFilePath(szLog, sizeof(szLog)));
  EXPECT_EQ(std::string(szLog).rfind(g_sUserDataPath, 0), 0u);
  EXPECT_EQ(std::string(szLog).substr(std::string(szLog).size() - 4), ".log");
  EXPECT_FALSE(GetLogFilePath(nullptr, 10));
  EXPECT_FALSE(GetLogFilePath(szLog, 5));  // too small: refused, not cut
}

TEST_F(KivStartupTest, VersionTable) {
  struct Case {
    uint32_t nMajor, nMinor, nPlatform, nProduct;
    const char* pszName;
  };
  const Case kCases[] = {
      {3, 0, 2, 1, "OLD"},      {4, 0, 1, 1, "95"},           {4, 10, 1, 1, "98"},
      {4, 0, 2, 1, "NT"},       {4, 0, 0, 1, "OLD"},          {4, 0, 7, 1, "UNKNOWN_PRE_2000"},
      {5, 1, 2, 1, "XP"},       {5, 2, 2, 3, "Server2003"},   {5, 9, 2, 1, "UNKNOWN_PRE_VISTA"},
      {6, 1, 2, 1, "7"},        {6, 1, 2, 3, "Server2008R2"}, {6, 2, 2, 1, "8"},
      {10, 0, 2, 1, "UNKNOWN"},
  };
  for (const Case& c : kCases)
    EXPECT_STREQ(GetWindowsVersionName(GetWindowsVersionFromInfo(c.nMajor, c.nMinor, c.nPlatform, c.nProduct)),
                 c.pszName);
  EXPECT_STREQ(GetWindowsVersionName(0), "NONE");
  EXPECT_STREQ(GetWindowsVersionName(1234), "INVALID");
  EXPECT_STREQ(GetWindowsVersionName(GetWindowsVersion()), "UNKNOWN");
}

TEST_F(KivStartupTest, SpecialMessagesAreNumberedAndExitOpensTheDataFolder) {
  g_nSpecialMessageCount = 0;
  ShowSpecialMessage("Game application running.");
  std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
  const std::string sLog = m_TempDir.WriteFile("vellacor.log", "line one\n");
  ShowExitFailureMessage(sLog.c_str());
  const auto& boxes = m_pSystem->GetShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].sCaption, "Special Message #1");
  EXPECT_EQ(boxes[1].sCaption, "Special Message #2");
  EXPECT_EQ(boxes[1].sText.rfind("Game application exiting with failure.", 0), 0u);
  EXPECT_EQ(m_pSystem->GetClipboardText(), "line one\n");
  ASSERT_EQ(m_pSystem->GetOpenedFolders().size(), 1u);
  EXPECT_EQ(m_pSystem->GetOpenedFolders()[0], m_TempDir.GetPath());
}

TEST_F(KivStartupTest, RunningCopyComesForwardWhenASecondAsks) {
  std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
  EXPECT_FALSE(ActivateRunningInstance());  // the first copy takes the lock
  m_pSystem->RegisterClass({"C", [](uintptr_t, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }, 0, 0});
  const plat::WindowHandle h = m_pSystem->CreateWindow({"C", "Vellacor", plat::WS_CAPTION, 0, 0, 0, 100, 100, nullptr});
  m_pSystem->ShowWindow(h, plat::SW_MINIMIZE);

  // A second copy finds the lock taken and leaves its request.
  plat::InstanceLock second;
  EXPECT_FALSE(second.Acquire(m_TempDir.GetPath(), "VELLACORClass"));
  ASSERT_TRUE(plat::InstanceLock::RequestRaise(m_TempDir.GetPath(), "VELLACORClass"));

  m_Clock.Advance(1000);
  Kiv_ServiceRunningInstance();
  plat::WindowMessage msg;
  bool bRestore = false;
  while (m_pSystem->PeekMessage(msg))
    bRestore = bRestore || (msg.nMsg == plat::WM_SYSCOMMAND && msg.wParam == plat::SC_RESTORE);
  EXPECT_TRUE(bRestore);
}

TEST_F(KivStartupTest, AnUnusableLockFileIsNoRunningCopy) {
  std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
  // A folder where the lock file belongs: the program says why and starts, and asks nobody to come forward.
  ASSERT_TRUE(plat::CreateDirectories(m_TempDir.Path("VELLACORClass.lock")));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ActivateRunningInstance());
  const std::string sErr = testing::internal::GetCapturedStderr();
  EXPECT_NE(sErr.find("VELLACORClass.lock: Is a directory); starting without it"), std::string::npos) << sErr;
  EXPECT_FALSE(std::filesystem::exists(m_TempDir.Path("VELLACORClass.raise")));
  EXPECT_EQ(std::string(Kiv_GetInstanceLockFailure()), m_TempDir.Path("VELLACORClass.lock") + ": Is a directory");

  // A read-only lock file still locks.
  std::filesystem::remove(m_TempDir.Path("VELLACORClass.lock"));
  m_TempDir.WriteFile("VELLACORClass.lock", "");
  std::filesystem::permissions(m_TempDir.Path("VELLACORClass.lock"), std::filesystem::perms::owner_read);
  EXPECT_FALSE(ActivateRunningInstance());
  plat::InstanceLock second;
  EXPECT_EQ(second.TryAcquire(m_TempDir.GetPath(), "VELLACORClass"), plat::LockResult::Held);
  Kiv_ReleaseRunningInstance();
}

// The data folder comes from the environment: its name reaches the terminal and the log escaped, so it can neither
// start a line of its own nor drive the terminal; the reason itself is kept as the system gave it.
TEST_F(KivStartupTest, AnUnusableLockFileIsToldWithTheFolderEscaped) {
  struct Case {
    const char* pszFolder;
    const char* pszShown;
  };
  const Case cases[] = {
      {"e\x1B[31m", "e\\x1B[31m"},
      {"o\xE0\x82\x9B"
       "31m",
       "o\\xE0\\x82\\x9B31m"},                // an overlong U+009B (CSI)
      {"s\xED\xA0\x80", "s\\xED\\xA0\\x80"},  // a surrogate
      {"l\nCKivForged", "l\\nCKivForged"},
  };
  // The engine's log (a test of this program has a g_Log of its own).
  ASSERT_TRUE(::g_Log.Open(m_TempDir.Path("startup.log").c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszShown);
    const std::string sFolder = m_TempDir.Path(c.pszFolder) + "/";
    ASSERT_TRUE(plat::CreateDirectories(sFolder + "VELLACORClass.lock"));
    std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", sFolder.c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ActivateRunningInstance());
    const std::string sErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(Kiv_GetInstanceLockFailure()), sFolder + "VELLACORClass.lock: Is a directory");
    const std::string sShown = m_TempDir.GetPath() + c.pszShown + "/VELLACORClass.lock: Is a directory); starting";
    EXPECT_NE(sErr.find("vellacor: the single-instance lock cannot be taken (" + sShown), std::string::npos) << sErr;
    EXPECT_EQ(sErr.find(c.pszFolder), std::string::npos) << sErr;
  }
  ::g_Log.Close();
  const std::string sLog = m_TempDir.ReadFile("startup.log");
  for (const Case& c : cases) {
    EXPECT_NE(sLog.find("ActivateRunningInstance : the lock cannot be taken (" + m_TempDir.GetPath() + c.pszShown +
                        "/VELLACORClass.lock: Is a directory); starting without it\n"),
              std::string::npos)
        << sLog;
    EXPECT_EQ(sLog.find(c.pszFolder), std::string::npos) << sLog;
  }
}

// A switch or a back end's name that is not known is named on the terminal escaped, as it was given.
TEST_F(KivStartupTest, ABadSwitchIsToldEscaped) {
  struct Case {
    const char* pszArg;     // null: no switch, the window back end from the environment
    const char* pszWindow;  // the environment's window back end, or null
    const char* pszShown;
  };
  const Case cases[] = {
      {"--\x1B[31m", nullptr, "unknown switch --\\x1B[31m"},
      {"--\xE0\x82\x9B"
       "31m",
       nullptr, "unknown switch --\\xE0\\x82\\x9B31m"},
      {"--\xED\xA0\x80", nullptr, "unknown switch --\\xED\\xA0\\x80"},
      {"--a\nCKivForged", nullptr, "unknown switch --a\\nCKivForged"},
      {nullptr, "x\x1B[31m\\", "unknown window back end \"x\\x1B[31m\\\\\" (from VELLACOR_WINDOW)"},
  };
  const char* pszSaved = std::getenv(plat::kWindowBackendEnv);
  const std::string sSaved = pszSaved != nullptr ? pszSaved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszShown);
    if (c.pszWindow != nullptr)
      setenv(plat::kWindowBackendEnv, c.pszWindow, 1);
    else
      unsetenv(plat::kWindowBackendEnv);
    char szProgram[] = "vellacor";
    std::string sArg = c.pszArg != nullptr ? c.pszArg : "";
    char* argv[] = {szProgram, sArg.data(), nullptr};
    KivProgramOptions options;
    int nExitCode = kKivExitOk;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadProgramOptionsOrUsage(c.pszArg != nullptr ? 2 : 1, argv, options, nExitCode));
    const std::string sErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nExitCode, kKivExitUsage);
    EXPECT_EQ(sErr.rfind(std::string("vellacor: ") + c.pszShown + "\nusage: ", 0), 0u) << sErr;
  }
  if (pszSaved != nullptr)
    setenv(plat::kWindowBackendEnv, sSaved.c_str(), 1);
  else
    unsetenv(plat::kWindowBackendEnv);
}

// A data folder that cannot be made: the lock's reason is the folder's own (a file in the way, a home the user
// cannot write), not the missing lock file that follows from it. Root writes anywhere, so the refused write is
// tried as an unprivileged user in a child.
TEST_F(KivStartupTest, ADataFolderThatCannotBeMadeIsTheLocksReason) {
  m_TempDir.WriteFile("a-file", "");
  ASSERT_TRUE(plat::CreateDirectories(m_TempDir.Path("read-only")));
  ASSERT_EQ(chmod(m_TempDir.GetPath().c_str(), 0755), 0);
  ASSERT_EQ(chmod(m_TempDir.Path("read-only").c_str(), 0555), 0);
  struct Case {
    const char* pszHome;
    int nError;
  };
  for (const Case& c : {Case{"a-file", ENOTDIR}, Case{"read-only", EACCES}}) {
    SCOPED_TRACE(c.pszHome);
    const std::string sFolder = m_TempDir.Path(c.pszHome) + "/Morvane/Vellacor/";
    const std::string sExpected =
        "the data folder " + sFolder + " cannot be made: " + std::string(std::strerror(c.nError));
    const pid_t nChild = fork();
    ASSERT_GE(nChild, 0);
    if (nChild == 0) {
      if (c.nError == EACCES && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        _exit(2);
      setenv(plat::kDataHomeEnv, m_TempDir.Path(c.pszHome).c_str(), 1);
      g_sUserDataPath[0] = '\0';
      const bool bStarted = !ActivateRunningInstance();
      const std::string sFailure = Kiv_GetInstanceLockFailure();
      if (sFailure != sExpected)
        std::fprintf(stderr, "the failure: %s\n", sFailure.c_str());
      _exit(bStarted && std::string(g_sUserDataPath) == sFolder && sFailure == sExpected &&
                    std::string(Kiv_GetDataFolderFailure(sFolder.c_str())) == std::strerror(c.nError)
                ? 0
                : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "expected \"" << sExpected << "\"";
  }
  chmod(m_TempDir.Path("read-only").c_str(), 0755);
}

// An application that closes itself after a few frames, so WinMain runs to its end.
class CShortApp : public CKivGameApp {
public:
  class CMgr : public CKivGameMgr {
  public:
    int32_t OnFrame() override {
      if (++m_nFrames == 3)
        m_pApp->Quit(0, 0);
      return 1;
    }
    int m_nFrames = 0;
  };
  CKivGameMgr* CreateMgr() override { return new CMgr(); }
};

class KivWinMainTest : public KivStartupTest {
protected:
  void SetUp() override {
    KivStartupTest::SetUp();
    char szCwd[PATH_MAX];
    ASSERT_NE(getcwd(szCwd, sizeof(szCwd)), nullptr);
    m_sOldCwd = szCwd;
    ASSERT_EQ(chdir(m_TempDir.GetPath().c_str()), 0);
    g_pStartupApp = &m_App;
    g_sUserDataPath[0] = '\0';
  }
  void TearDown() override {
    g_pStartupApp = nullptr;
    EXPECT_EQ(chdir(m_sOldCwd.c_str()), 0);
    KivStartupTest::TearDown();
  }
  std::string m_sOldCwd;
  CShortApp m_App;
};

TEST_F(KivWinMainTest, StartupFileNamesTheDataFolderAndTheGameRuns) {
  m_TempDir.WriteFile("startup.kif", "[STARTUP]\nDataPathSubName=FromFile\n");
  EXPECT_EQ(WinMain(1, 0, "-x", plat::SW_SHOWNORMAL), 1);
  EXPECT_EQ(std::string(g_sUserDataPath), m_TempDir.Path("FromFile/Vellacor/"));
  EXPECT_EQ(std::string(g_sIniFile), m_TempDir.Path("FromFile/Vellacor/Vellacor.ini"));
  EXPECT_EQ(g_nCaptionHeight, 23);
  EXPECT_EQ(g_nMenuHeight, 0);
  EXPECT_TRUE(g_bNoWindowMenu);
  EXPECT_EQ(g_nWindowedSizeX, 921);  // the headless 1024 x 768 desktop
  EXPECT_EQ(m_App.m_pWnd, nullptr);  // terminated
}

TEST_F(KivWinMainTest, MissingEmptyOrBrokenStartupFileFallsBackToTheResource) {
  // The test program carries its own STARTUP resource naming "FromResource".
  const char* kFiles[] = {nullptr, "", "<?xml version=\"1.0\"?><STARTUP DataPathSubName=\"Broken\""};
  for (const char* pszFile : kFiles) {
    unlink("startup.kif");
    if (pszFile != nullptr)
      m_TempDir.WriteFile("startup.kif", pszFile);
    g_sUserDataPath[0] = '\0';
    EXPECT_EQ(WinMain(1, 0, "-CRUDEKIMS", plat::SW_SHOWNORMAL), 1);
    EXPECT_EQ(std::string(g_sUserDataPath), m_TempDir.Path("FromResource/Vellacor/")) << (pszFile ? pszFile : "none");
  }
  EXPECT_TRUE(g_bCrudeImageScripts);
}

TEST_F(KivWinMainTest, SecondCopyAsksTheFirstForwardAndEnds) {
  plat::InstanceLock first;
  ASSERT_TRUE(plat::CreateDirectories(m_TempDir.Path("FromResource/Vellacor")));
  ASSERT_TRUE(first.Acquire(m_TempDir.Path("FromResource/Vellacor/"), "VELLACORClass"));
  EXPECT_EQ(WinMain(1, 0, "", plat::SW_SHOWNORMAL), 0);
  EXPECT_EQ(m_pSystem->GetMainWindow(), 0u);  // no window was made
  EXPECT_TRUE(first.TakeRaiseRequest());
}

// Shift held on the X server's keyboard while the program starts asks for the start-up options as -ADV does: it was
// held before there was a window, so no input has said so. Nothing held, they stay closed and the game runs.
TEST_F(KivWinMainTest, ShiftHeldOnTheXServerAtTheStartOpensTheOptions) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  if (!kivtest::XvfbServer::CanType())
    GTEST_SKIP() << "xdotool is not installed";
  kivtest::XvfbServer server;
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  const kivtest::SdlDisplayScope display(server);
  auto pSdl = plat::CreateWindowSystem("sdl");
  ASSERT_NE(pSdl, nullptr);
  plat::SetActiveWindowSystem(pSdl.get());
  static int s_nShown = 0;
  g_pfnStartupOptionsDialog = [] {
    ++s_nShown;
    return plat::IDCANCEL;
  };
  for (const bool bShift : {false, true}) {
    SCOPED_TRACE(bShift);
    if (bShift)
      ASSERT_TRUE(server.RunXdotool({"keydown", "shift"}));
    s_nShown = 0;
    g_bStartCancelled = false;
    EXPECT_EQ(WinMain(1, 0, "", plat::SW_SHOWNORMAL), bShift ? 0 : 1);
    EXPECT_EQ(s_nShown, bShift ? 1 : 0);
    EXPECT_EQ(g_bStartCancelled, bShift);
  }
  EXPECT_TRUE(server.RunXdotool({"keyup", "shift"}));
  g_pfnStartupOptionsDialog = nullptr;
  g_bStartCancelled = false;
  plat::SetActiveWindowSystem(m_pSystem.get());
}

TEST_F(KivWinMainTest, CancelledOptionsDialogEndsTheStart) {
  g_pfnStartupOptionsDialog = [] { return plat::IDCANCEL; };
  EXPECT_EQ(WinMain(1, 0, "-ADV", plat::SW_SHOWNORMAL), 0);
  EXPECT_TRUE(g_bStartCancelled);
  EXPECT_EQ(m_pSystem->GetMainWindow(), 0u);
  g_pfnStartupOptionsDialog = nullptr;
  g_bStartCancelled = false;
}

}  // namespace
