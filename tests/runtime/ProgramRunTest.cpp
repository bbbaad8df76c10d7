// The program itself run as a child process on the headless back ends: its exit status, what it says on
// stderr when a start fails or a switch is wrong, a window size too small to use, and a sound device that
// cannot open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Src/runtime/KivCheckScreen.h"
#include "content/CheckContent.h"
#include "platform/window/Window.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"
#include "tools/rezpack/RezWriter.h"

namespace {

constexpr auto kChildDeadline = std::chrono::seconds(60);

struct RunResult {
  int nExit = -1;
  int nKilledBy = 0;  // the signal that ended the program, where one did
  std::string sOut;
  std::string sErr;
};

// The environment for a child: this process's, with the given variables set (a missing value removes one).
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> env;
  for (char** p = environ; *p != nullptr; ++p) {
    const std::string sEntry = *p;
    const std::string sName = sEntry.substr(0, sEntry.find('='));
    if (changes.count(sName) == 0)
      env.push_back(sEntry);
  }
  for (const auto& [sName, value] : changes) {
    if (value)
      env.push_back(sName + "=" + *value);
  }
  return env;
}

class ProgramRunTest : public kivtest::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_sArchive = WriteArchive("check.rez", kivcontent::MakeCheckContent());
  }

  std::string WriteArchive(const std::string& sName, const std::vector<kivcontent::ContentFile>& files) {
    rezpack::CRezWriter writer;
    writer.SetTitle("check");
    for (const kivcontent::ContentFile& file : files)
      EXPECT_TRUE(writer.AddItem(file.sPath, file.bytes)) << writer.GetError();
    const std::string sPath = m_TempDir.Path(sName);
    EXPECT_TRUE(writer.WriteToFile(sPath)) << writer.GetError();
    return sPath;
  }

  std::string DataFolder() const { return m_TempDir.Path("Morvane/Vellacor/"); }
  std::string LogPath() const { return DataFolder() + "vellacor.log"; }
  std::string ReadLog() const { return m_TempDir.ReadFile("Morvane/Vellacor/vellacor.log"); }

  // Runs the program with the arguments; no back end comes from this process's environment.
  RunResult Run(const std::vector<std::string>& args, std::map<std::string, std::optional<std::string>> env = {},
                const std::string& sProgram = KIV_PROGRAM_PATH) {
    return Wait(Start(args, std::move(env), sProgram));
  }

  // Starts the program as Run does; its process id.
  pid_t Start(const std::vector<std::string>& args, std::map<std::string, std::optional<std::string>> env = {},
              const std::string& sProgram = KIV_PROGRAM_PATH) {
    for (const char* pszName : {"VELLACOR_WINDOW", "VELLACOR_GFX", "VELLACOR_AUDIO", "VELLACOR_NET", "VELLACOR_IMAGE"})
      env.emplace(pszName, std::nullopt);
    env.emplace("VELLACOR_DATA_HOME", m_TempDir.GetPath());
    const std::vector<std::string> environment = ChildEnvironment(env);
    std::vector<std::string> argvText = {sProgram};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argvText)
      argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& s : environment)
      envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);

    const std::string sOutPath = m_TempDir.Path("child.out");
    const std::string sErrPath = m_TempDir.Path("child.err");
    const pid_t nPid = fork();
    if (nPid == 0) {
      const int nOut = open(sOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int nErr = open(sErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(nOut, 1);
      dup2(nErr, 2);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    return nPid;
  }

  // Waits for a program Start started to end; what it returned and said.
  RunResult Wait(pid_t nPid) {
    RunResult result;
    int nStatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
    while (waitpid(nPid, &nStatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(nPid, SIGKILL);
        waitpid(nPid, &nStatus, 0);
        ADD_FAILURE() << "the program did not end";
        return result;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
    result.nKilledBy = WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0;
    result.sOut = m_TempDir.ReadFile("child.out");
    result.sErr = m_TempDir.ReadFile("child.err");
    return result;
  }

  std::vector<std::string> Headless(std::vector<std::string> more) {
    std::vector<std::string> args = {"--window=null", "--gfx=memory", "--audio=null", "--frames=3",
                                     "--rez=" + m_sArchive};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  std::string m_sArchive;
};

bool IsOneLine(const std::string& s) {
  return !s.empty() && s.find('\n') == s.size() - 1;
}

TEST_F(ProgramRunTest, ExitStatusAndWhatStderrSays) {
  m_TempDir.WriteFile("junk.rez", "not an archive at all, just some bytes");
  const std::string sOtherArchive = WriteArchive("other.rez", {{"other/readme.txt", {'h', 'i'}}});
  struct Case {
    const char* pszName;
    std::vector<std::string> args;
    int nExit;
    const char* pszErrStart;  // null: stderr stays empty
    bool bOneLine;
    std::map<std::string, std::optional<std::string>> env = {};
  };
  const Case kCases[] = {
      {"a normal close", Headless({}), kKivExitOk, nullptr, false},
      {"engine switches pass", Headless({"-RESOLUTION:800x600", "/crudekims", "-x"}), kKivExitOk, nullptr, false},
      {"help", {"--help"}, kKivExitOk, "usage: vellacor", false},
      {"unknown switch", Headless({"--fullscreen"}), kKivExitUsage,
       "vellacor: unknown switch --fullscreen\nusage:", false},
      {"bad frame count", Headless({"--frames=0"}), kKivExitUsage, "vellacor: --frames= takes a number above 0", false},
      {"record and replay together", Headless({"--record=a.rec", "--replay=b.rec"}), kKivExitUsage,
       "vellacor: --record= and --replay= cannot be given together", false},
      {"replay of no file", Headless({"--replay="}), kKivExitUsage, "vellacor: --replay= takes a value", false},
      {"unknown window", {"--window=x11"}, kKivExitUsage, "vellacor: unknown window back end \"x11\"", false},
      {"unknown gfx", {"--gfx=vulkan"}, kKivExitUsage, "vellacor: unknown graphics back end \"vulkan\"", false},
      {"unknown audio", {"--audio=pulse"}, kKivExitUsage, "vellacor: unknown audio back end \"pulse\"", false},
      {"unknown gfx from the environment",
       {},
       kKivExitUsage,
       "vellacor: unknown graphics back end \"opengl\" (from VELLACOR_GFX)",
       false,
       {{"VELLACOR_GFX", "opengl"}}},
      // The network and the image decoders are chosen only by the environment; a name of neither table is a typo.
      {"unknown network from the environment",
       Headless({}),
       kKivExitUsage,
       "vellacor: unknown network back end \"libcurl\" (from VELLACOR_NET)\nusage: vellacor",
       false,
       {{"VELLACOR_NET", "libcurl"}}},
      {"unknown image decoders from the environment",
       Headless({}),
       kKivExitUsage,
       "vellacor: unknown image back end \"png\" (from VELLACOR_IMAGE)\nusage: vellacor",
       false,
       {{"VELLACOR_IMAGE", "png"}}},
      {"known back ends from the environment",
       Headless({}),
       kKivExitOk,
       nullptr,
       false,
       {{"VELLACOR_NET", "NULL"}, {"VELLACOR_IMAGE", "codecs"}}},
      {"missing archive", Headless({"--rez=" + m_TempDir.Path("missing.rez")}), kKivExitFailure,
       "vellacor: cannot start: the archive ", true},
      {"damaged archive", Headless({"--rez=" + m_TempDir.Path("junk.rez")}), kKivExitFailure,
       "vellacor: cannot start: the archive ", true},
      {"archive of something else", Headless({"--rez=" + sOtherArchive}), kKivExitFailure,
       "vellacor: cannot start: the archive ", true},
  };
  for (const Case& c : kCases) {
    const RunResult r = Run(c.args, c.env);
    EXPECT_EQ(r.nExit, c.nExit) << c.pszName << "\n" << r.sErr;
    EXPECT_EQ(r.sOut, "") << c.pszName;
    if (c.pszErrStart == nullptr) {
      EXPECT_EQ(r.sErr, "") << c.pszName;
      continue;
    }
    EXPECT_EQ(r.sErr.rfind(c.pszErrStart, 0), 0u) << c.pszName << "\n" << r.sErr;
    if (c.bOneLine) {
      EXPECT_TRUE(IsOneLine(r.sErr)) << c.pszName << "\n" << r.sErr;
      // The log was open by then: the line says where to look.
      EXPECT_NE(r.sErr.find("(log: " + LogPath() + ")"), std::string::npos) << c.pszName << "\n" << r.sErr;
    }
  }
  EXPECT_NE(Run(Headless({"--rez=" + sOtherArchive})).sErr.find("has no readable background picture"),
            std::string::npos);
}

TEST_F(ProgramRunTest, TheGamesContentIsTheFolderOfTheProgramAndMustHoldItsArchives) {
  // The program copied into a folder of its own and started through a link elsewhere: the archives are
  // looked for beside the program, not beside the link.
  const std::string sProgram = m_TempDir.Path("bin/vellacor");
  std::filesystem::create_directories(m_TempDir.Path("bin"));
  std::filesystem::copy_file(KIV_PROGRAM_PATH, sProgram);
  std::filesystem::create_directories(m_TempDir.Path("elsewhere"));
  std::filesystem::create_symlink(sProgram, m_TempDir.Path("elsewhere/vellacor"));
  for (const char* pszArchive : {"VELLACOR_Pre.rez", "VELLACOR_Common.rez"})
    std::filesystem::copy_file(std::string(KIV_GAME_DIR) + "/" + pszArchive, m_TempDir.Path("elsewhere/") + pszArchive);
  const std::vector<std::string> args = {"--window=null", "--gfx=memory", "--audio=null", "--frames=3"};
  const std::map<std::string, std::optional<std::string>> env = {{"VELLACOR_DATA_HOME", m_TempDir.Path("data")}};

  RunResult r = Run(args, env, m_TempDir.Path("elsewhere/vellacor"));
  EXPECT_EQ(r.nExit, kKivExitFailure);
  // The line names the archive that is missing and the folder it was looked for in.
  EXPECT_EQ(r.sErr.rfind("vellacor: cannot start: the archive VELLACOR_Pre.rez was not found or could not be read in " +
                             m_TempDir.Path("bin/"),
                         0),
            0u)
      << r.sErr;
  EXPECT_TRUE(IsOneLine(r.sErr)) << r.sErr;

  // A content folder named on the command line that holds only the first archive: the second one is named.
  std::filesystem::create_directories(m_TempDir.Path("only-pre"));
  std::filesystem::copy_file(std::string(KIV_GAME_DIR) + "/VELLACOR_Pre.rez",
                             m_TempDir.Path("only-pre/VELLACOR_Pre.rez"));
  r = Run({"--window=null", "--gfx=memory", "--audio=null", "--frames=3", "--content=" + m_TempDir.Path("only-pre")},
          env, m_TempDir.Path("elsewhere/vellacor"));
  EXPECT_EQ(r.nExit, kKivExitFailure);
  EXPECT_EQ(r.sErr.rfind("vellacor: cannot start: the archive VELLACOR_Common.rez was not found or could not be read "
                         "in " +
                             m_TempDir.Path("only-pre/"),
                         0),
            0u)
      << r.sErr;

  for (const char* pszArchive : {"VELLACOR_Pre.rez", "VELLACOR_Common.rez"})
    std::filesystem::copy_file(std::string(KIV_GAME_DIR) + "/" + pszArchive, m_TempDir.Path("bin/") + pszArchive);
  r = Run(args, env, m_TempDir.Path("elsewhere/vellacor"));
  EXPECT_EQ(r.nExit, kKivExitOk) << r.sErr;
  EXPECT_EQ(r.sErr, "");
}

TEST_F(ProgramRunTest, WithoutADisplayTheStartFailsInsteadOfRunningUnseen) {
  const std::map<std::string, std::optional<std::string>> kNoDisplay = {
      {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--frames=3", "--rez=" + m_sArchive},
        std::vector<std::string>{"--window=sdl", "--frames=3", "--rez=" + m_sArchive}}) {
    const RunResult r = Run(args, kNoDisplay);
    EXPECT_EQ(r.nExit, kKivExitFailure) << r.sErr;
    EXPECT_EQ(r.sErr.rfind("vellacor: cannot start: no window: no display", 0), 0u) << r.sErr;
    EXPECT_TRUE(IsOneLine(r.sErr)) << r.sErr;
  }
}

TEST_F(ProgramRunTest, ASoundDeviceThatCannotOpenLeavesTheGameSilentAndTheTerminalQuiet) {
  struct Case {
    const char* pszDriver;
    const char* pszDevice;
  };
  // A driver SDL does not have, and the sound library's own driver on a device that does not exist (the
  // library reports that one to the terminal unless it is told not to).
  const Case kCases[] = {{"kiv-no-such-driver", nullptr}, {"alsa", "kiv-no-such-device"}};
  for (const Case& c : kCases) {
    std::map<std::string, std::optional<std::string>> env = {{"SDL_AUDIODRIVER", c.pszDriver}};
    env.emplace("AUDIODEV", c.pszDevice != nullptr ? std::optional<std::string>(c.pszDevice) : std::nullopt);
    std::vector<std::string> args = Headless({});
    args[2] = "--audio=sdl";
    const RunResult r = Run(args, env);
    EXPECT_EQ(r.nExit, kKivExitOk) << c.pszDriver << "\n" << r.sErr;
    EXPECT_EQ(r.sErr, "") << c.pszDriver;
    const std::string sLog = ReadLog();
    EXPECT_NE(sLog.find("CKivDirectSoundMgr: the sdl sound output could not open ("), std::string::npos)
        << c.pszDriver << "\n"
        << sLog;
    // The check screen's greeting still played, on the silent output.
    EXPECT_EQ(sLog.find("no sound output"), std::string::npos) << sLog;
  }
}

TEST_F(ProgramRunTest, AClientSizeTheDisplayCannotShowFallsBackToTheDefault) {
  // The headless desktop allows a client up to 1002 pixels wide; 128 is the smallest height the settings
  // file may ask for, and too small a window to read.
  m_TempDir.WriteFile("Morvane/Vellacor/Vellacor.ini",
                      "[Display]\nWindowedCustom=1\nWindowedCustomWidth=5000\nWindowedCustomHeight=50\n");
  const RunResult r = Run(Headless({}));
  EXPECT_EQ(r.nExit, kKivExitOk) << r.sErr;
  EXPECT_EQ(r.sErr, "");
  const std::string sLog = ReadLog();
  EXPECT_NE(sLog.find("FitWindowSize : a client of 1002 x 128 is below the smallest of 320 x 240; using 921 x 690"),
            std::string::npos)
      << sLog;
  EXPECT_NE(sLog.find("nOutputSizeX=921 nOutputSizeY=690"), std::string::npos) << sLog;
  EXPECT_NE(sLog.find("CKivCheckMgr::Term : engine check screen stopped after 3 frames"), std::string::npos) << sLog;
}

// The game, like the check screen, writes what the start said before its log was open.
TEST_F(ProgramRunTest, TheGameLogsTheSizeThatFellBack) {
  m_TempDir.WriteFile("Morvane/Vellacor/Vellacor.ini",
                      "[Internal]\nEnableLogging=1\n[Display]\nWindowedCustom=1\n"
                      "WindowedCustomWidth=5000\nWindowedCustomHeight=50\n");
  const RunResult r =
      Run({"--window=null", "--gfx=memory", "--audio=null", "--frames=3", "--content=" + std::string(KIV_GAME_DIR)},
          {{"VELLACOR_NET", "null"}});
  EXPECT_EQ(r.nExit, kKivExitOk) << r.sErr;
  const std::string sLog = ReadLog();
  EXPECT_NE(sLog.find("FitWindowSize : a client of 1002 x 128 is below the smallest of 320 x 240; using 921 x 690"),
            std::string::npos)
      << sLog;
}

// A signal from outside, as a terminal, a service manager or the desktop's log-out sends it, once the game runs:
// the game closes as its close box would close it and says so; the status names the signal.
TEST_F(ProgramRunTest, AStopSignalFromOutsideClosesTheGameWithTheSignalsStatus) {
  constexpr const char* kRunning = "CGameMgrBase::Init() - Exit\n";
  constexpr const char* kLastLine = "Terminating the log system - END\n";
  for (const int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(nSignal);
    std::filesystem::remove_all(m_TempDir.Path("Morvane"));
    m_TempDir.WriteFile("Morvane/Vellacor/Vellacor.ini", "[Internal]\nEnableLogging=1\n");
    const pid_t nPid = Start(
        {"--window=null", "--gfx=memory", "--audio=null", "--frames=1000000", "--content=" + std::string(KIV_GAME_DIR)},
        {{"VELLACOR_NET", "null"}});
    ASSERT_GT(nPid, 0);
    const auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
    while (ReadLog().find(kRunning) == std::string::npos && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(kill(nPid, nSignal), 0);
    const RunResult r = Wait(nPid);
    EXPECT_EQ(r.nKilledBy, 0) << "the signal ended the program without its close";
    EXPECT_EQ(r.nExit, 128 + nSignal) << r.sErr;
    const std::string sLog = ReadLog();
    EXPECT_NE(sLog.find(" asked the game to close"), std::string::npos) << sLog;
    EXPECT_TRUE(sLog.size() >= std::strlen(kLastLine) && sLog.substr(sLog.size() - std::strlen(kLastLine)) == kLastLine)
        << sLog;
    EXPECT_EQ(r.sErr, "");
  }
}

TEST(ProgramReportTest, AFailedStartShowsOneBoxWithTheSameWords) {
  std::unique_ptr<plat::WindowSystem> pWindows = plat::CreateWindowSystem("null");
  ASSERT_NE(pWindows, nullptr);
  testing::internal::CaptureStderr();
  Kiv_ReportStartFailure(pWindows.get(), "the archive a.rez could not be opened", "/tmp/x/vellacor.log");
  const std::string sErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(sErr, "vellacor: cannot start: the archive a.rez could not be opened (log: /tmp/x/vellacor.log)\n");
  ASSERT_EQ(pWindows->GetShownMessageBoxes().size(), 1u);
  const plat::WindowSystem::ShownMessageBox& box = pWindows->GetShownMessageBoxes()[0];
  EXPECT_EQ(box.sCaption, "Vellacor");
  EXPECT_EQ(box.sText, "Vellacor cannot start: the archive a.rez could not be opened (log: /tmp/x/vellacor.log)");
  EXPECT_EQ(box.nType & 0xF0u, plat::MB_ICONERROR);
  // Where no box can be shown, the window layer must not copy it to the terminal a second time.
  EXPECT_NE(box.nType & plat::MB_ALREADYONTERMINAL, 0u);
}

// A box nobody answers: the stop signal arrives while it is up, as from a terminal or a service manager.
class CUnansweredBoxWindows final : public plat::WindowSystem {
public:
  explicit CUnansweredBoxWindows(int nSignal) : m_nSignal(nSignal) {}
  const char* GetName() const override { return "unanswered"; }

protected:
  int NativeMessageBox(std::string_view, std::string_view, uint32_t, int nDefault) override {
    raise(m_nSignal);
    alarm(30);  // a box that outlives its signal ends here, not with the exit status asked for
    for (;;)
      pause();
    return nDefault;
  }

private:
  int m_nSignal;
};

// The program turns the stop signals into a close request that a box shown at a failed start must not wait for.
void SwallowStopSignals() {
  struct sigaction action {};
  action.sa_handler = [](int) {};
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

TEST(ProgramReportDeathTest, AStopSignalEndsTheProgramWhileTheFailureBoxIsUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
    EXPECT_EXIT(
        {
          SwallowStopSignals();
          CUnansweredBoxWindows windows(nSignal);
          Kiv_ReportStartFailure(&windows, "the archive a.rez could not be opened", "");
          std::exit(0);
        },
        testing::ExitedWithCode(kKivExitFailure), "cannot start")
        << nSignal;
  }
}

// The X server goes away while the game records its input: the program ends with the lost connection's status and
// line, and since a record cut off there cannot be replayed, its file is not left behind looking like one: stderr and
// the log say that the record was not written.
TEST_F(ProgramRunTest, ARecordTheLostXConnectionCutOffIsToldAndLeavesNoFile) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  auto pServer = std::make_unique<kivtest::XvfbServer>();
  const std::string sDisplay = pServer->GetDisplay();
  if (sDisplay.empty())
    GTEST_SKIP() << "Xvfb did not start";
  std::filesystem::create_directories(DataFolder());
  m_TempDir.WriteFile("Morvane/Vellacor/Vellacor.ini", "[Internal]\nEnableLogging=1\n");
  const std::string sRecord = m_TempDir.Path("cut.rec");
  const pid_t nPid = Start({"--window=sdl", "--gfx=soft", "--audio=null", "--record=" + sRecord},
                           {{"DISPLAY", sDisplay}, {"SDL_VIDEODRIVER", "x11"}});
  ASSERT_GT(nPid, 0);
  // The game is in its frames once its window is up and its start is logged.
  const auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
  while (
      !(pServer->HasWindow("Vellacor", false) && ReadLog().find("CGameMgrBase::Init() - Exit") != std::string::npos) &&
      std::chrono::steady_clock::now() < deadline && waitpid(nPid, nullptr, WNOHANG) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pServer.reset();
  const RunResult r = Wait(nPid);
  EXPECT_EQ(r.nExit, 74) << r.sErr;
  const std::string sTold = "the input record " + sRecord +
                            " was not written: the connection to the X server was lost before the run could close; "
                            "its unfinished file is removed\n";
  EXPECT_NE(r.sErr.find("window: the connection to the X server " + sDisplay + " was lost"), std::string::npos)
      << r.sErr;
  EXPECT_NE(r.sErr.find("vellacor: " + sTold), std::string::npos) << r.sErr;
  EXPECT_NE(ReadLog().find("Record : ERROR - " + sTold), std::string::npos) << ReadLog();
  EXPECT_FALSE(std::filesystem::exists(sRecord));
}

}  // namespace
