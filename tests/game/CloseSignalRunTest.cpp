// A signal that asks the game to stop ends it as its window's close box does: on the title, on the map and in
// play (the level saved), while a record is made (whole, and replayed to the same files), during a replay, and
// through a real window with the go-to-level dialog open (it ends as cancelled first). The run returns 128 + the
// signal's number and its log ends with the game's own close.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>

#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/GameFrame.h"
#include "game/base/InputRecorder.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TitleScreen.h"
#include "platform/os/CloseOnSignal.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "tests/game/FrameClock.h"
#include "tests/game/LevelStartScript.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/XvfbServer.h"

namespace {

constexpr uint32_t kFrameMs = 50;
// Frames a screen stays at rest, or a level is played, before the signal comes.
constexpr int32_t kRestFrames = 30;
// Far more frames than any run here needs: only the signal ends them.
constexpr int32_t kRunFrames = 40000;
// Frames a real window's run waits for its dialog before it gives up.
constexpr int32_t kGiveUpFrames = 2000;
constexpr const char* kLastLogLine = "Terminating the log system - END\n";
constexpr const char* kGameFolder = "Morvane/Vellacor/";

enum class Where { Title, Map, Play };

const char* SignalName(int nSignal) {
  return nSignal == SIGTERM ? "SIGTERM" : nSignal == SIGINT ? "SIGINT" : "SIGHUP";
}

std::string ReadBytes(const std::string& sPath) {
  std::ifstream in(sPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CloseSignalRunTest : public kivtest::ProgramRunTest {
protected:
  void TearDown() override {
    kivtest::g_FrameScript = nullptr;
    m_Clock.m_bBusyWait = false;
    ProgramRunTest::TearDown();
  }

  // A fresh data folder whose game writes its log; its game folder.
  std::string UseLoggingFolder(const std::string& sName) {
    const std::string sFolder = m_TempDir.Path(sName) + "/" + kGameFolder;
    std::filesystem::create_directories(sFolder);
    std::ofstream(sFolder + "Vellacor.ini") << "[Internal]\nEnableLogging=1\n";
    kivtest::UseDataFolder(m_TempDir.Path(sName));
    return sFolder;
  }

  // The log ends with the game's own close, after the line that says which signal asked for it.
  static void ExpectClosedByTheGame(const std::string& sFolder, int nSignal) {
    // The log is named after the program: this test program's, here.
    std::string sLog;
    for (const auto& entry : std::filesystem::directory_iterator(sFolder))
      if (entry.path().extension() == ".log")
        sLog = ReadBytes(entry.path().string());
    const std::string sAsked = std::string(SignalName(nSignal)) + " asked the game to close";
    EXPECT_NE(sLog.find(sAsked), std::string::npos) << sLog;
    ASSERT_GE(sLog.size(), std::string(kLastLogLine).size()) << sLog;
    EXPECT_EQ(sLog.substr(sLog.size() - std::string(kLastLogLine).size()), kLastLogLine) << sLog;
    EXPECT_GT(sLog.rfind("Saving users..."), sLog.find(sAsked)) << "the profile was not written after the close";
  }

  // Steps the frame script from the title to the place, then raises the signal once it has rested there.
  std::function<void()> SignalAt(Where eWhere, int nSignal, kivtest::CLevelStartScript& start, bool& bRaised) {
    return [this, eWhere, nSignal, &start, &bRaised, nRest = int32_t{0}, bPlayPressed = false]() mutable {
      m_Clock.Advance(kFrameMs);
      if (bRaised)
        return;
      switch (eWhere) {
        case Where::Title:
          if (GetCurrentStateType() != kStateIdTitle || ++nRest < kRestFrames)
            return;
          break;
        case Where::Map:
          if (!bPlayPressed) {
            const CKivGuiCtrl* pPlay = g_TitleGuiList.FindCtrl(kTitleCmdPlay);
            if (GetCurrentStateType() != kStateIdTitle || ++nRest < kRestFrames || pPlay == nullptr)
              return;
            kivtest::ClickAt((pPlay->m_nLeft + pPlay->m_nRight) / 2, (pPlay->m_nTop + pPlay->m_nBottom) / 2);
            // The title's Play waits on the clock without sleeping.
            m_Clock.m_bBusyWait = true;
            bPlayPressed = true;
            nRest = 0;
            return;
          }
          if (GetCurrentStateType() != kStateIdProgress)
            return;
          m_Clock.m_bBusyWait = false;
          if (++nRest < kRestFrames)
            return;
          break;
        case Where::Play:
          if (start.Step() || kivtest::PlaySubState() != kPlaySubPlaying || ++nRest < kRestFrames)
            return;
          break;
      }
      bRaised = true;
      raise(nSignal);
    };
  }

  kivtest::CFrameClock m_Clock;
};

TEST_F(CloseSignalRunTest, OnTheTitleTheMapAndInPlayASignalClosesTheGameAsItsWindowsCloseDoes) {
  const struct {
    Where eWhere;
    int nSignal;
    const char* pszName;
  } kCases[] = {
      {Where::Title, SIGINT, "title"},
      {Where::Map, SIGHUP, "map"},
      {Where::Play, SIGTERM, "play"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszName);
    const std::string sFolder = UseLoggingFolder(c.pszName);
    kivtest::CLevelStartScript start(1);
    bool bRaised = false;
    kivtest::g_FrameScript = SignalAt(c.eWhere, c.nSignal, start, bRaised);
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null");
    kivtest::g_FrameScript = nullptr;
    ASSERT_TRUE(bRaised) << "the run never got there";
    EXPECT_EQ(nExit, plat::CloseSignalExitCode(c.nSignal));
    ExpectClosedByTheGame(sFolder, c.nSignal);
    // The profile and the settings are written; a level in play is saved to be resumed.
    EXPECT_TRUE(std::filesystem::is_regular_file(sFolder + "Vellacor.bed"));
    EXPECT_NE(ReadBytes(sFolder + "Vellacor.ini").find("[Internal]"), std::string::npos);
    EXPECT_NE(ReadBytes(sFolder + "Vellacor.ini"), "[Internal]\nEnableLogging=1\n") << "the settings were not written";
    EXPECT_EQ(std::filesystem::is_regular_file(sFolder + "Vellacor.sav"), c.eWhere == Where::Play);
  }
  // The run's handlers are gone with it.
  EXPECT_EQ(plat::GetCloseSignalFd(), -1);
}

// The record of a session a signal closed is whole: it parses and replays on a fresh folder to the same profile,
// settings and save; a replay that a signal stops closes as the recorded one did.
TEST_F(CloseSignalRunTest, ARecordASignalEndsIsWholeAndReplaysToTheSameFiles) {
  const std::string sRecord = m_TempDir.Path("session.rec");
  const std::string sRecorded = UseLoggingFolder("recorded");
  {
    kivtest::CLevelStartScript start(1);
    bool bRaised = false;
    kivtest::g_FrameScript = SignalAt(Where::Play, SIGTERM, start, bRaised);
    ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--record=" + sRecord}),
              plat::CloseSignalExitCode(SIGTERM));
    ASSERT_TRUE(bRaised);
  }
  ExpectClosedByTheGame(sRecorded, SIGTERM);
  ASSERT_TRUE(std::filesystem::is_regular_file(sRecorded + "Vellacor.sav"));
  const std::string sBytes = ReadBytes(sRecord);
  SInputRecord record;
  std::string sWhy;
  ASSERT_TRUE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sBytes.data()), sBytes.size(), record, sWhy)) << sWhy;
  EXPECT_GT(record.nSteps, static_cast<uint32_t>(kRestFrames));

  // The level the title's Play opens is the test's choice, not an input.
  const auto startLevel1 = [&] {
    if (GetCurrentStateType() == kStateIdTitle)
      g_nStartLevel = 1;
  };
  // Twice, each on a fresh folder, as a record is replayed: the same profile, settings and save to the byte, the
  // level in play saved as the recorded run saved it.
  std::string sFirst;
  for (const char* pszData : {"replay1", "replay2"}) {
    const std::string sReplayed = UseLoggingFolder(pszData);
    kivtest::g_FrameScript = startLevel1;
    ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--replay=" + sRecord}), 0) << pszData;
    std::string sFiles;
    for (const char* pszFile : {"Vellacor.bed", "Vellacor.ini", "Vellacor.sav"})
      sFiles += ReadBytes(sReplayed + pszFile) + '\0';
    EXPECT_EQ(ReadBytes(sReplayed + "Vellacor.sav").size(), ReadBytes(sRecorded + "Vellacor.sav").size()) << pszData;
    if (sFirst.empty())
      sFirst = sFiles;
    else
      EXPECT_TRUE(sFiles == sFirst) << "the two replays wrote different files";
  }

  const std::string sStopped = UseLoggingFolder("stopped");
  int32_t nFrames = 0;
  kivtest::g_FrameScript = [&] {
    startLevel1();
    if (++nFrames == kRestFrames)
      raise(SIGHUP);
  };
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--replay=" + sRecord}),
            plat::CloseSignalExitCode(SIGHUP));
  ExpectClosedByTheGame(sStopped, SIGHUP);
}

// A record ends where its run was closed, whenever that came: before the first frame step (while the game started,
// its window active or not), on the title, while a level loads (the start command's handling loads it, and the close
// comes right behind it in the same turn of the message loop) and in play, by a signal or by the close box. Each
// replays on a fresh folder to the files its run left.
TEST_F(CloseSignalRunTest, ARecordClosedAtAnyMomentReplaysToTheFilesItsRunLeft) {
  enum class When { Start, StartInactive, Title, LevelLoads, Play };
  const struct {
    When eWhen;
    bool bSignal;
    const char* pszName;
  } kCases[] = {
      {When::Start, true, "start"},        {When::Start, false, "start-box"},
      {When::Title, true, "title"},        {When::StartInactive, true, "start-inactive"},
      {When::LevelLoads, true, "loading"}, {When::LevelLoads, false, "loading-box"},
      {When::Play, true, "play"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszName);
    const std::string sName = c.pszName;
    const std::string sRecord = m_TempDir.Path(sName + ".rec");
    const std::string sRecorded = UseLoggingFolder(sName + "-recorded");
    const auto close = [&c] {
      if (c.bSignal) {
        raise(SIGTERM);
        return;
      }
      // The close box, as the window delivers it.
      plat::InputEvent ev;
      ev.eKind = plat::InputKind::CloseRequest;
      plat::GetActiveWindowSystem()->InjectInput(ev);
    };
    kivtest::CLevelStartScript start(1);
    bool bClosed = false;
    int32_t nRest = 0;
    if (c.eWhen == When::Start || c.eWhen == When::StartInactive)
      kivtest::g_StartScript = [&] {
        // Another window took the keyboard as the game started: no step runs until it comes back.
        if (c.eWhen == When::StartInactive) {
          plat::InputEvent ev;
          ev.eKind = plat::InputKind::FocusLost;
          plat::GetActiveWindowSystem()->InjectInput(ev);
        }
        bClosed = true;
        close();
      };
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      if (bClosed || c.eWhen == When::Start || c.eWhen == When::StartInactive)
        return;
      if (c.eWhen == When::Play) {
        if (start.Step() || kivtest::PlaySubState() != kPlaySubPlaying || ++nRest < kRestFrames)
          return;
      } else if (GetCurrentStateType() != kStateIdTitle || ++nRest < kRestFrames) {
        return;
      }
      if (c.eWhen == When::LevelLoads)
        kivtest::PostWindowCommand(kCmdStartPlay);
      bClosed = true;
      close();
    };
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--record=" + sRecord});
    kivtest::g_FrameScript = nullptr;
    kivtest::g_StartScript = nullptr;
    ASSERT_TRUE(bClosed) << "the run never got there";
    EXPECT_EQ(nExit, c.bSignal ? plat::CloseSignalExitCode(SIGTERM) : 0);
    // A level that was loading when the close came was entered and saved.
    const bool bSaved = c.eWhen == When::LevelLoads || c.eWhen == When::Play;
    EXPECT_EQ(std::filesystem::is_regular_file(sRecorded + "Vellacor.sav"), bSaved);

    const std::string sReplayed = UseLoggingFolder(sName + "-replayed");
    kivtest::g_FrameScript = [] {
      if (GetCurrentStateType() == kStateIdTitle)
        g_nStartLevel = 1;
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--replay=" + sRecord}), 0);
    const std::string sErr = testing::internal::GetCapturedStderr();
    kivtest::g_FrameScript = nullptr;
    EXPECT_EQ(sErr.find("ended elsewhere"), std::string::npos) << sErr;
    for (const char* pszFile : {"Vellacor.bed", "Vellacor.ini", "Vellacor.sav"})
      EXPECT_TRUE(ReadBytes(sRecorded + pszFile) == ReadBytes(sReplayed + pszFile)) << pszFile;
  }
}

// The close box of a real window pressed while the game starts, as a window manager delivers it (the window library
// turns one press into a close of the window and, for the last one, a quit), before the first frame step and while
// the start-up's message box is up (the pointer moving over the game window meanwhile): the run closes, its record
// holds the one close that ended it and nothing after it, and replays to the files its run left. A record an earlier
// recorder made of such a run, which kept what came after that close, replays to its end as well.
TEST_F(CloseSignalRunTest, UnderXvfbTheCloseBoxPressedAsTheGameStartsEndsARecordThatReplaysToItsEnd) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  kivtest::XvfbServer server(1024, 768);
  if (server.GetDisplay().empty())
    GTEST_SKIP() << "Xvfb did not start";
  const struct {
    bool bMessageBox;
    const char* pszName;
  } kCases[] = {{false, "start"}, {true, "start-box"}};
  std::string sStartRecord;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszName);
    const std::string sName = c.pszName;
    const std::string sRecord = m_TempDir.Path(sName + ".rec");
    // The start-up's message box: the data folder cannot be made, a file stands where it would be.
    const auto useFolder = [&](const std::string& sFolder) {
      if (!c.bMessageBox)
        return UseLoggingFolder(sFolder);
      std::filesystem::create_directories(m_TempDir.Path(sFolder));
      std::ofstream(m_TempDir.Path(sFolder) + "/Morvane") << "in the way";
      kivtest::UseDataFolder(m_TempDir.Path(sFolder));
      return m_TempDir.Path(sFolder) + "/" + kGameFolder;
    };
    const std::string sRecorded = useFolder(sName + "-recorded");
    std::atomic<bool> bPressed{false};
    std::thread presser;
    {
      const kivtest::SdlDisplayScope display(server);
      if (c.bMessageBox) {
        // Pressed from outside once the box shows; the pointer then moves over the game window.
        presser = std::thread([&server, &bPressed] {
          for (int i = 0; i < 3000 && !server.HasWindow("Vellacor", true); ++i)
            usleep(10000);
          bPressed = server.PressCloseBox("Vellacor") && server.MovePointerInto("Vellacor", 5, 5);
        });
      } else {
        kivtest::g_StartScript = [&server, &bPressed] {
          const plat::WindowSystem* pWindows = plat::GetActiveWindowSystem();
          bPressed = server.PressCloseBox(pWindows->GetWindowText(pWindows->GetMainWindow()));
          // The library has the press before the game's first idle turn.
          usleep(200000);
        };
      }
      g_FrameCount = 0;
      EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--window=sdl", "--record=" + sRecord}), 0);
      kivtest::g_StartScript = nullptr;
      if (presser.joinable())
        presser.join();
    }
    ASSERT_TRUE(bPressed) << "the close box was not pressed";
    EXPECT_EQ(g_FrameCount, 0) << "a frame step ran before the close";
    const std::string sBytes = ReadBytes(sRecord);
    SInputRecord record;
    std::string sWhy;
    ASSERT_TRUE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sBytes.data()), sBytes.size(), record, sWhy)) << sWhy;
    EXPECT_EQ(record.nSteps, 0u);
    ASSERT_FALSE(record.messages.empty());
    EXPECT_EQ(record.messages.back().nMsg, plat::WM_CLOSE) << "the record holds input after the close that ended it";
    EXPECT_EQ(std::count_if(record.messages.begin(), record.messages.end(),
                            [](const SInputMessage& m) { return m.nMsg == plat::WM_CLOSE; }),
              1);
    if (!c.bMessageBox)
      sStartRecord = sBytes;

    const std::string sReplayed = useFolder(sName + "-replayed");
    testing::internal::CaptureStderr();
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--replay=" + sRecord}), 0);
    const std::string sErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sErr.find("ended elsewhere"), std::string::npos) << sErr;
    for (const char* pszFile : {"Vellacor.bed", "Vellacor.ini", "Vellacor.sav"})
      EXPECT_TRUE(ReadBytes(sRecorded + pszFile) == ReadBytes(sReplayed + pszFile)) << pszFile;
  }

  // As an earlier recorder wrote it: the library's second close and a pointer move after the one that ended the run.
  ASSERT_FALSE(sStartRecord.empty());
  // A message record: its kind, the step (0), the message, wParam (0) and lParam, little-endian.
  const auto message = [](uint32_t nMsg, uint64_t lParam) {
    std::string s(1, '\x02');
    const auto put = [&s](uint64_t v, size_t nBytes) {
      for (size_t i = 0; i < nBytes; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(0, 4), put(nMsg, 4), put(0, 8), put(lParam, 8);
    return s;
  };
  const std::string sClose = message(plat::WM_CLOSE, 0);
  const size_t nAt = sStartRecord.find(sClose);
  ASSERT_NE(nAt, std::string::npos);
  std::string sOld = sStartRecord;
  sOld.insert(nAt + sClose.size(), sClose + message(plat::WM_MOUSEMOVE, 0x00050005));
  const uLong uCrc = crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(sOld.data()), sOld.size() - 4);
  for (size_t i = 0; i < 4; ++i)
    sOld[sOld.size() - 4 + i] = static_cast<char>((uCrc >> (8 * i)) & 0xFF);
  const std::string sOldRecord = m_TempDir.Path("start-earlier.rec");
  std::ofstream(sOldRecord, std::ios::binary) << sOld;
  const std::string sReplayed = UseLoggingFolder("start-earlier-replayed");
  testing::internal::CaptureStderr();
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--replay=" + sOldRecord}), 0);
  const std::string sErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(sErr.find("ended elsewhere"), std::string::npos) << sErr;
  EXPECT_TRUE(ReadBytes(m_TempDir.Path("start-recorded") + "/" + kGameFolder + "Vellacor.bed") ==
              ReadBytes(sReplayed + "Vellacor.bed"));
}

// The go-to-level dialog waits in a window of its own for the player; a signal while it is up ends it as cancelled
// and the game closes.
TEST_F(CloseSignalRunTest, UnderXvfbASignalWhileTheProgramsOwnDialogIsUpEndsItAndClosesTheGame) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  if (!kivtest::XvfbServer::CanType())
    GTEST_SKIP() << "xdotool is not installed";
  kivtest::XvfbServer server(1024, 768);
  if (server.GetDisplay().empty())
    GTEST_SKIP() << "Xvfb did not start";
  const kivtest::SdlDisplayScope display(server);
  const std::string sFolder = UseLoggingFolder("dialog");
  plat::ClearDialogRecords();

  // Once the dialog's window is there, the signal comes from another thread, as from outside.
  pid_t nFinder = -1;
  std::atomic<bool> bSignalled{false};
  std::thread signaller;
  int32_t nRest = 0;
  bool bAsked = false;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    // A dialog that never shows leaves the run to go on: it is closed, and the test fails below.
    if (bAsked && ++nRest > kGiveUpFrames && !bSignalled)
      kivtest::CloseMainWindow();
    if (bAsked || GetCurrentStateType() != kStateIdTitle || ++nRest < kRestFrames)
      return;
    nFinder = server.StartXdotool({{"search", "--sync", "--name", "^Go to Level$"}});
    ASSERT_GT(nFinder, 0);
    signaller = std::thread([&bSignalled, nFinder] {
      bool bFound = false;
      while (!kivtest::XvfbServer::HasEnded(nFinder, &bFound))
        usleep(10000);
      if (bFound) {
        bSignalled = true;
        kill(getpid(), SIGTERM);
      }
    });
    // The keys stay down: the game closes before anybody lets them go.
    for (const int32_t nKey : {plat::VK_CONTROL, plat::VK_SHIFT, int32_t{'L'}}) {
      plat::InputEvent ev;
      ev.eKind = plat::InputKind::KeyDown;
      ev.nVirtualKey = nKey;
      plat::GetActiveWindowSystem()->InjectInput(ev);
    }
    bAsked = true;
  };
  const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "soft", {"--window=sdl", "-DEVMODE"});
  kivtest::g_FrameScript = nullptr;
  // A finder still waiting for a dialog that never came is stopped, by its id.
  if (nFinder > 0 && !bSignalled)
    kill(nFinder, SIGTERM);
  if (signaller.joinable())
    signaller.join();

  ASSERT_TRUE(bSignalled) << "the go-to-level dialog never showed";
  EXPECT_EQ(nExit, plat::CloseSignalExitCode(SIGTERM));
  bool bCancelled = false;
  for (const plat::DialogRecord& dialog : plat::GetDialogRecords())
    bCancelled = bCancelled || (dialog.sLayoutName == "GOTO_LEVEL" && dialog.nResult == plat::IDCANCEL);
  EXPECT_TRUE(bCancelled) << "the dialog did not end as cancelled";
  ExpectClosedByTheGame(sFolder, SIGTERM);
}

}  // namespace
