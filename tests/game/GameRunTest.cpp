// The program's main path on the default content, in this process, over the headless back ends: the game
// starts, reaches its first state, runs its frames, closes, and leaves its settings file and log behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivCheckScreen.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/GameUtils.h"
#include "game/play/GameMain.h"
#include "game/play/GameMgrBase.h"
#include "game/screens/StateMgr.h"
#include "online/UpdateMgr.h"
#include "platform/os/Sha256.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"
#include "tools/rezpack/RezWriter.h"

namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class GameRunTest : public kivtest::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    setenv("VELLACOR_DATA_HOME", m_TempDir.Path("data").c_str(), 1);
    // A run in this process before found the data folder of its own temporary folder; this one finds its own.
    g_sUserDataPath[0] = '\0';
  }
  void TearDown() override {
    unsetenv("VELLACOR_DATA_HOME");
    TempDirTest::TearDown();
  }

  int RunMain(std::vector<std::string> args) {
    args.insert(args.begin(), "vellacor");
    std::vector<char*> argv;
    for (std::string& s : args)
      argv.push_back(s.data());
    return Vellacor_Main(static_cast<int>(argv.size()), argv.data());
  }

  // The one file of that name the run left in the data folder, or an empty path.
  std::filesystem::path FindInData(const std::string& sName) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(m_TempDir.Path("data"), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().filename() == sName)
        return it->path();
    }
    return {};
  }
};

TEST_F(GameRunTest, TheDefaultContentStartsTheGameToItsTitleAndClosesCleanly) {
  // A first run makes the settings file; logging is then turned on in it for the second.
  const std::vector<std::string> kHeadless = {"--window=null", "--gfx=memory", "--audio=null", "--frames=20",
                                              "--content=" VELLACOR_GAME_DIR};
  ASSERT_EQ(RunMain(kHeadless), kKivExitOk);
  const std::filesystem::path ini = FindInData("Vellacor.ini");
  ASSERT_FALSE(ini.empty()) << "no settings file was written";
  EXPECT_NE(ReadWhole(ini).find("[Audio]"), std::string::npos) << ReadWhole(ini);
  EXPECT_TRUE(FindInData("vellacor.log").empty() && FindInData("game_run_tests.log").empty())
      << "logging is off by default";

  std::ofstream(ini, std::ios::binary | std::ios::app) << "\n[Internal]\nEnableLogging=1\n";
  g_StateMgr.m_SwitchRequests.clear();
  ASSERT_EQ(RunMain(kHeadless), kKivExitOk);

  // The loading screen first, then the studio logo that leads on to the title (twenty frames end inside it).
  ASSERT_GE(g_StateMgr.m_SwitchRequests.size(), 2u);
  EXPECT_EQ(g_StateMgr.m_SwitchRequests.front(), 18);
  EXPECT_EQ(g_StateMgr.m_SwitchRequests.back(), 1);

  std::filesystem::path log;
  for (const char* pszName : {"game_run_tests.log", "vellacor.log"}) {
    if (log.empty())
      log = FindInData(pszName);
  }
  ASSERT_FALSE(log.empty()) << "no log with logging on";
  const std::string sLog = ReadWhole(log);
  size_t nAt = 0;
  for (const char* pszLine :
       {"Logging initialized (with flushing)\n", "CGameMgrBase::Init() - Enter\n",
        "Successfully opened PRE rez file!\n", "Successfully opened MAIN rez file!\n",
        "Setting starting state (1)...\n", "CGameMgrBase::Init() - Exit\n", "CGameMgrBase::Term() - Enter\n",
        "Saving options...\n", "Terminating the log system - END\n"}) {
    const size_t nFound = sLog.find(pszLine, nAt);
    ASSERT_NE(nFound, std::string::npos) << "missing or out of order: " << pszLine << "\n" << sLog;
    nAt = nFound;
  }
  // Every picture the start drew decoded, the loading screen's labels among them.
  EXPECT_EQ(sLog.find("could not be decoded"), std::string::npos) << sLog;
}

TEST_F(GameRunTest, AContentFolderWithoutTheArchivesFailsWithAReason) {
  std::filesystem::create_directories(m_TempDir.Path("empty"));
  testing::internal::CaptureStderr();
  const int nExit =
      RunMain({"--window=null", "--gfx=memory", "--audio=null", "--frames=5", "--content=" + m_TempDir.Path("empty")});
  const std::string sErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(nExit, kKivExitFailure);
  EXPECT_EQ(sErr.rfind("vellacor: cannot start: ", 0), 0u) << sErr;

  testing::internal::CaptureStderr();
  EXPECT_EQ(RunMain({"--window=null", "--content=" + m_TempDir.Path("missing")}), kKivExitFailure);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("does not exist"), std::string::npos);
}

TEST_F(GameRunTest, AStartUpDownloadsTwoUpdateArchivesAndMountsThem) {
  const std::vector<std::string> kHeadless = {"--window=null", "--gfx=null", "--audio=null", "--frames=3",
                                              "--content=" VELLACOR_GAME_DIR};
  // A first run (offline: the built-in update host never resolves) makes the settings file.
  ASSERT_EQ(RunMain(kHeadless), kKivExitOk);
  const std::filesystem::path ini = FindInData("Vellacor.ini");
  ASSERT_FALSE(ini.empty());
  EXPECT_TRUE(FindInData("Vellacor_Update1.rez").empty());
  std::ofstream(ini, std::ios::binary | std::ios::app) << "\n[Net]\nUpdateHost=updates.vellacor.test\n";

  kivtest::LoopbackHttpServer server;
  server.RouteHost("updates.vellacor.test");
  std::string sControl;
  const std::vector<std::vector<std::pair<std::string, std::string>>> archives = {
      {{"UPDATES/BOTH.TXT", "from update 1"}, {"UPDATES/ONE.TXT", "only in update 1"}},
      {{"UPDATES/BOTH.TXT", "from update 2"}, {"UPDATES/TWO.TXT", "only in update 2"}},
  };
  for (size_t i = 0; i < archives.size(); ++i) {
    rezpack::CRezWriter writer;
    for (const auto& [sPath, sData] : archives[i])
      ASSERT_TRUE(writer.AddItem(sPath, sData));
    const std::string sFile = m_TempDir.Path("served" + std::to_string(i + 1) + ".rez");
    ASSERT_TRUE(writer.WriteToFile(sFile)) << writer.GetError();
    const std::string sBytes = ReadWhole(sFile);
    const int n = static_cast<int>(i + 1);
    sControl += "[Rez " + std::to_string(n) + "]\nSize=" + std::to_string(sBytes.size()) +
                "\nCRC=" + std::to_string(Crc16(sBytes.data(), sBytes.size())) +
                "\nSHA256=" + plat::Sha256Hex(sBytes.data(), sBytes.size()) + "\n";
    server.SetReply("/PC/Morvane/Vellacor_Update" + std::to_string(n) + ".rez", {200, sBytes});
  }
  server.SetReply("/PC/Morvane/Vellacor_UpdateControl.kif", {200, sControl});

  // What the running game finds in its archives once it is up.
  std::string sBoth, sOne, sTwo;
  int32_t nLocal = -1;
  static std::function<void()> s_Probe;
  s_Probe = [&] {
    auto text = [](const char* pszPath) -> std::string {
      CKivRezItem* pItem = g_RezMgr.GetRootDir() != nullptr ? g_RezMgr.GetRootDir()->FindItemByPath(pszPath) : nullptr;
      if (pItem == nullptr || pItem->GetData() == nullptr)
        return "<missing>";
      return std::string(reinterpret_cast<const char*>(pItem->GetData()), pItem->GetSize());
    };
    sBoth = text("UPDATES/BOTH.TXT");
    sOne = text("UPDATES/ONE.TXT");
    sTwo = text("UPDATES/TWO.TXT");
    nLocal = g_UpdateMgr.CountLocalUpdates();
  };
  g_pfnFrameScript = [] { s_Probe(); };
  const int nExit = RunMain(kHeadless);
  g_pfnFrameScript = nullptr;
  s_Probe = nullptr;
  ASSERT_EQ(nExit, kKivExitOk);
  EXPECT_EQ(server.CountRequests(), 3u);
  EXPECT_EQ(nLocal, 2);
  EXPECT_EQ(sTwo, "only in update 2");
  EXPECT_EQ(sOne, "only in update 1");
  EXPECT_EQ(sBoth, "from update 2");
  EXPECT_FALSE(FindInData("Vellacor_Update1.rez").empty());
  EXPECT_FALSE(FindInData("Vellacor_Update2.rez").empty());
}

}  // namespace
