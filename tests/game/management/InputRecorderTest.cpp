// The input recorder: a played session recorded (--record=) and replayed (--replay=) on a fresh data folder ends
// in the same town, neither run asks a server anything, a damaged record is refused before the game starts, and a
// record the disk does not take whole fails the run.
#include "game/base/InputRecorder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/GameFrame.h"
#include "game/base/HouseData.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenuPlot.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMgrBase.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/DevDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "online/KivBillingWire.h"
#include "platform/os/Clock.h"
#include "platform/os/FatalLog.h"
#include "platform/os/Random.h"
#include "platform/os/Sha256.h"
#include "platform/window/Dialog.h"
#include "tests/game/LessonInput.h"
#include "tests/game/LevelStartScript.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"
#include "tools/rezpack/RezWriter.h"

namespace {

constexpr int32_t kLevel = 4;
constexpr uint32_t kFrameMs = 100;
constexpr int32_t kSettleFrames = 4;
// Frames the town runs on after the player's last move, so rent, jobs and goals move on.
constexpr int32_t kPlayOnFrames = 150;

// Everything the player could tell apart at the end: the frame, money, every plot, the goals, the stars.
std::string TownState() {
  std::string s = "frame " + std::to_string(g_FrameCount) + " sub " + std::to_string(kivtest::PlaySubState()) +
                  " money " + std::to_string(g_Player.m_nMoney) + "\n";
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
    s += "plot model " + std::to_string(pPlot->House.nModel) + " owner " + std::to_string(pPlot->House.nOwner) +
         " state " + std::to_string(pPlot->nState) + " job " + std::to_string(pPlot->Job.nType) + " rundown " +
         std::to_string(pPlot->House.bRundown ? 1 : 0) + "\n";
  }
  for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
    const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i];
    if (pGoal != nullptr)
      s += "goal " + std::to_string(pGoal->GetType()) + " met " + std::to_string(pGoal->IsMet() ? 1 : 0) + "\n";
  }
  if (const CTownLevel* pLevel = g_TownMgr.FindLevel(kLevel))
    s += "stars " + std::to_string(pLevel->m_nStars) + "\n";
  return s;
}

// Each frame step's line: the frame, the generator and the clock, and in the level the town as well.
std::string FrameLine() {
  std::string s = "frame " + std::to_string(g_FrameCount) + " random " + std::to_string(plat::GetRandomState()) +
                  " clock " + std::to_string(plat::GetTickMs()) + "\n";
  return kivtest::PlaySubState() >= 0 ? s + TownState() : s;
}

// The first frame step the two runs part at, or "" when they never do.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
    const std::string sA = i < a.size() ? a[i] : "(ended)";
    const std::string sB = i < b.size() ? b[i] : "(ended)";
    if (sA != sB)
      return "step " + std::to_string(i + 1) + ":\n" + sA + "--- against ---\n" + sB;
  }
  return "";
}

// An empty lot the player owns or can buy now that a click reaches.
PlotRecord* FindBuildableLot() {
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
    int32_t x = 0, y = 0;
    const bool bOwnedLot = pPlot->House.nModel == 0 && pPlot->House.nOwner == 1 && pPlot->Job.nType == kJobNone;
    const bool bLotForSale = pPlot->House.nModel == 0 && pPlot->House.nOwner == 0 && pPlot->nState == kPlotStateForSale;
    if ((bOwnedLot || bLotForSale) && kivtest::PlotClickPoint(pPlot, &x, &y))
      return pPlot;
  }
  return nullptr;
}

// A click on the bar's button when it shows, else its command posted as the keyboard would: 1 for a click.
int32_t PressOrPost(int32_t nId) {
  if (kivtest::ClickButton(g_PlayGuiList, nId))
    return 1;
  kivtest::PostWindowCommand(nId);
  return 0;
}

std::string ReadBytes(const std::string& sPath) {
  std::ifstream in(sPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& sPath, const std::string& sBytes) {
  std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
  out.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
}

// Every file below the folder, by its path there, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& sFolder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sFolder))
    if (entry.is_regular_file())
      files[entry.path().lexically_relative(sFolder).string()] = ReadBytes(entry.path().string());
  return files;
}

// The files that differ between two folders (or are in one only), by name.
std::string FolderDifference(const std::string& sA, const std::string& sB) {
  const std::map<std::string, std::string> a = FolderFiles(sA);
  const std::map<std::string, std::string> b = FolderFiles(sB);
  std::string sDiffer;
  for (const auto& [sName, sBytes] : a)
    if (!b.contains(sName) || b.at(sName) != sBytes)
      sDiffer += sName + " ";
  for (const auto& [sName, sBytes] : b)
    if (!a.contains(sName))
      sDiffer += sName + " ";
  return a.empty() ? "no files in " + sA : sDiffer;
}

// The player's files as a run finds them in a fresh data folder: none of them there.
std::vector<SInputRunFile> FreshRunFiles() {
  std::vector<SInputRunFile> files;
  for (const char* pszName : {"Vellacor.bed", "Vellacor.sav", "Vellacor.ini"})
    files.push_back({pszName, false, 0, std::string(kInputRecordContentIdBytes, '-'), false, ""});
  return files;
}

// The record with its checksum made anew over every byte before it.
std::string Rechecked(std::string s) {
  const uLong uCrc = crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(s.data()), s.size() - 4);
  for (size_t i = 0; i < 4; ++i)
    s[s.size() - 4 + i] = static_cast<char>((uCrc >> (8 * i)) & 0xFF);
  return s;
}

// A small checked record made by hand: one frame step, its pointer, a click, the level jump's answer, a seed, from
// version 4 where its run found and left the player's files (endFiles), the end and the checksum. The click's fields
// start at kCheckedClickAt (its parameters 8 bytes on).
constexpr size_t kCheckedClickAt = 20 + kInputRecordContentIdBytes + 9 + 11 + 1;
std::string MakeCheckedRecord(const std::string& sContentId, bool bZeroIdentifier = false,
                              uint32_t nVersion = kInputRecordVersion,
                              const std::vector<SInputRunFile>& endFiles = FreshRunFiles()) {
  std::string s(kInputRecordMagic, 4);
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
      s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto putFile = [&](uint8_t uKind, const SInputRunFile& file) {
    put(uKind, 1), put(file.sName.size(), 1);
    s += file.sName;
    put((file.bPresent ? 1 : 0) | (file.bKeepText ? 2 : 0), 1), put(file.nSize, 8);
    s += file.sDigest;
    put(file.sText.size(), 4);
    s += file.sText;
  };
  put(nVersion, 4);
  put(1000, 4);
  put(133000000000000000ULL, 8);
  s += sContentId;
  put(1, 1), put(1, 4), put(1016, 4);                                  // frame step 1 at 1016 ms
  put(5, 1), put(10, 4), put(20, 4), put(0, 1), put(0, 1);             // the pointer
  put(2, 1), put(1, 4), put(0x201, 4), put(1, 8), put(0x00140010, 8);  // a left button down after step 1
  put(6, 1), put(1, 4), put(1, 4), put(5, 4);                          // the level jump answered 5
  put(3, 1), put(77, 4);                                               // a seed
  if (bZeroIdentifier)
    put(7, 1), put(0, 8), put(0, 8);  // a draw that failed
  else
    put(7, 1), put(0x12345678, 4), put(0x4abc, 2), put(0x4def, 2), put(0x0706050403020180ULL, 8);  // one drawn
  if (nVersion >= kInputRecordEndVersion) {
    for (const SInputRunFile& file : FreshRunFiles())
      putFile(9, file);
    for (const SInputRunFile& file : endFiles)
      putFile(8, file);
  }
  put(4, 1), put(1, 4);  // the end after one step
  put(crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(s.data()), s.size()), 4);
  return s;
}

std::string DataFolderOf(const std::string& sHome);
void WriteSettings(const std::string& sHome, bool bLogging);
std::string LogOf(const std::string& sHome);

class InputRecorderTest : public kivtest::ProgramRunTest {
protected:
  // The session: the title's Play, the intro sign's Play, a click on a lot, buying it, building on it, then the
  // town runs on and the window is closed. The town's state is kept at every frame step of the level.
  int RecordSession(const std::string& sRecord, std::vector<std::string>* pTrace, int32_t* pnMoves) {
    kivtest::UseDataFolder(m_TempDir.Path("record"));
    kivtest::CLevelStartScript start(kLevel);
    int32_t nStep = 0;
    int32_t nWait = 0;
    PlotRecord* pLot = nullptr;
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      pTrace->push_back(FrameLine());
      if (start.Step())
        return;
      if (kivtest::PlaySubState() != kPlaySubPlaying)
        return;
      if (nWait > 0) {
        --nWait;
        return;
      }
      int32_t x = 0, y = 0;
      switch (nStep) {
        case 0:  // a click on a lot
          pLot = FindBuildableLot();
          if (pLot != nullptr && kivtest::PlotClickPoint(pLot, &x, &y)) {
            kivtest::ClickAt(x, y);
            ++*pnMoves;
            nStep = 1;
            nWait = kSettleFrames;
          }
          break;
        case 1:  // bought when the town sells it
          if (pLot->House.nOwner == 0)
            PressOrPost(kPlotBuyId);
          nStep = 2;
          nWait = kSettleFrames;
          break;
        case 2:  // the construct menu, then the smallest house
          *pnMoves += PressOrPost(kPlotConstructHouseId);
          nStep = 3;
          nWait = kSettleFrames;
          break;
        case 3:
          *pnMoves += PressOrPost(kConstructHouseFirstId);
          nStep = 4;
          nWait = kPlayOnFrames;
          break;
        default:
          kivtest::CloseMainWindow();
          break;
      }
    };
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--record=" + sRecord});
    kivtest::g_FrameScript = nullptr;
    return nExit;
  }

  // The record played on a fresh data folder; the script only looks.
  int Replay(const std::string& sRecord, const std::string& sData, std::vector<std::string>* pTrace,
             const std::vector<std::string>& extra = {}) {
    kivtest::UseDataFolder(m_TempDir.Path(sData));
    // The level the title's Play opens is the test's choice (the map's, in the game), not an input.
    kivtest::g_FrameScript = [&] {
      if (GetCurrentStateType() == kStateIdTitle)
        g_nStartLevel = kLevel;
      pTrace->push_back(FrameLine());
    };
    std::vector<std::string> args = {"--replay=" + sRecord};
    args.insert(args.end(), extra.begin(), extra.end());
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", args);
    kivtest::g_FrameScript = nullptr;
    return nExit;
  }

  kivtest::FakeClock m_Clock{50000};
};

TEST_F(InputRecorderTest, ARecordedSessionReplaysToTheSameTown) {
  const std::string sRecord = m_TempDir.Path("session.rec");
  std::vector<std::string> recorded;
  int32_t nMoves = 0;
  Kiv_ResetLookupMisses();
  ASSERT_EQ(RecordSession(sRecord, &recorded, &nMoves), 0);
  // What the session asked for and the content lacks, for whoever draws it.
  for (int32_t nKind = 0; nKind < static_cast<int32_t>(EKivLookupKind::Count); ++nKind) {
    const auto eKind = static_cast<EKivLookupKind>(nKind);
    for (const SKivLookupMiss& miss : Kiv_GetLookupMisses(eKind))
      std::printf("lookup miss: %s %s x%d\n", Kiv_LookupKindName(eKind), miss.sName.c_str(), miss.nCount);
  }
  ASSERT_GE(nMoves, 1) << "the session never clicked a lot";
  ASSERT_FALSE(recorded.empty());
  ASSERT_NE(recorded.back().find("owner 1"), std::string::npos) << recorded.back();

  SInputRecord record;
  std::string sWhy;
  const std::string sBytes = ReadBytes(sRecord);
  ASSERT_TRUE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sBytes.data()), sBytes.size(), record, sWhy)) << sWhy;
  EXPECT_GT(record.messages.size(), 6u);
  EXPECT_GE(record.seeds.size(), 2u);  // start-up's and the level's
  EXPECT_EQ(record.frameTicks.size(), recorded.size());

  // The identifiers the session drew (the installation's, the player's) are in the record.
  EXPECT_GE(record.guids.size(), 2u);

  // Twice, each on a fresh data folder: every frame step the same as recorded, the town at the end included.
  for (const char* pszData : {"replay1", "replay2"}) {
    std::vector<std::string> replayed;
    ASSERT_EQ(Replay(sRecord, pszData, &replayed), 0);
    EXPECT_EQ(FirstDifference(recorded, replayed), "") << pszData;
  }
  // Every file the two wrote (profile, settings, save) is the same to the byte.
  EXPECT_EQ(FolderDifference(m_TempDir.Path("replay1"), m_TempDir.Path("replay2")), "");
  EXPECT_EQ(record.startFiles.size(), 3u);
  ASSERT_EQ(record.endFiles.size(), 3u);

  // In a window of another size every click lands where it did: the record's points are the game's own.
  {
    std::vector<std::string> replayed;
    kivtest::UseDataFolder(m_TempDir.Path("smaller"));
    kivtest::g_FrameScript = [&] {
      if (GetCurrentStateType() == kStateIdTitle)
        g_nStartLevel = kLevel;
      replayed.push_back(FrameLine());
    };
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--replay=" + sRecord, "-RESOLUTION:700x525"}), 0);
    kivtest::g_FrameScript = nullptr;
    EXPECT_EQ(FirstDifference(recorded, replayed), "");
    EXPECT_EQ(FolderDifference(m_TempDir.Path("replay1"), m_TempDir.Path("smaller")), "");
  }

  // And in a real window, 1024 x 768 on a 1600 x 1000 screen, where the headless client is smaller.
  if (kivtest::XvfbServer::IsInstalled()) {
    kivtest::XvfbServer server(1600, 1000);
    if (!server.GetDisplay().empty()) {
      const kivtest::SdlDisplayScope display(server);
      std::vector<std::string> replayed;
      kivtest::UseDataFolder(m_TempDir.Path("window"));
      kivtest::g_FrameScript = [&] {
        if (GetCurrentStateType() == kStateIdTitle)
          g_nStartLevel = kLevel;
        replayed.push_back(FrameLine());
      };
      const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "soft", {"--window=sdl", "--replay=" + sRecord});
      kivtest::g_FrameScript = nullptr;
      EXPECT_EQ(nExit, 0);
      EXPECT_EQ(FirstDifference(recorded, replayed), "");
      EXPECT_EQ(FolderDifference(m_TempDir.Path("replay1"), m_TempDir.Path("window")), "");
    }
  }

  // Steered elsewhere (here by the files of a replay before it, on any content) the replay says where it ended and
  // fails.
  std::vector<std::string> again;
  testing::internal::CaptureStderr();
  const int nAgain = Replay(sRecord, "replay1", &again, {"--replay-any-content"});
  const std::string sErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(nAgain, kReplayEndedElsewhereExitCode);
  EXPECT_NE(sErr.find("ended elsewhere than its record"), std::string::npos) << sErr;
  EXPECT_NE(sErr.find("Vellacor.ini differs: [Misc] AppLifeTime="), std::string::npos) << sErr;
  EXPECT_NE(sErr.find("it started from other files than its record did (Vellacor.bed was there"), std::string::npos)
      << sErr;

  // The record's checks of the game's state say where a replay first went another way: a record whose check of step
  // 25 holds another digest (its checksum made anew) is replayed with the log on, beside the record as it is.
  const std::string sStep25 = std::string("\x19\x00\x00\x00", 4);
  size_t nCheckAt = std::string::npos;
  for (size_t i = 0; i + 18 <= sBytes.size() && nCheckAt == std::string::npos; ++i)
    if (sBytes[i] == 1 && sBytes.compare(i + 1, 4, sStep25) == 0 && sBytes[i + 9] == 10 &&
        sBytes.compare(i + 10, 4, sStep25) == 0)
      nCheckAt = i + 14;
  ASSERT_NE(nCheckAt, std::string::npos) << "no check of step 25";
  std::string sOtherCheck = sBytes;
  sOtherCheck[nCheckAt] = static_cast<char>(sOtherCheck[nCheckAt] ^ 0x5A);
  WriteBytes(m_TempDir.Path("other_check.rec"), Rechecked(sOtherCheck));
  for (const bool bOther : {false, true}) {
    const std::string sHome = m_TempDir.Path(bOther ? "checked_other" : "checked");
    WriteSettings(sHome, true);
    kivtest::UseDataFolder(sHome);
    kivtest::g_FrameScript = [&] {
      if (GetCurrentStateType() == kStateIdTitle)
        g_nStartLevel = kLevel;
    };
    kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null",
                        {"--replay=" + (bOther ? m_TempDir.Path("other_check.rec") : sRecord)});
    kivtest::g_FrameScript = nullptr;
    EXPECT_EQ(
        LogOf(sHome).find("the game's state first differed from its record's at frame step 25") != std::string::npos,
        bOther)
        << LogOf(sHome);
  }
}

// A developer's session: the about box (Ctrl+A's command) opened and closed, the level jump (Ctrl+Shift+L) answered
// with 4, then the window closed. The keys the title reads as held and the jump's answer are in the record, so its
// replays, in a window of the recorded size and of another, reach level 4 and end where it did.
TEST_F(InputRecorderTest, ALevelJumpAndTheAboutBoxReplayToTheLevelJumpedTo) {
  const std::string sRecord = m_TempDir.Path("jump.rec");
  kivtest::UseDataFolder(m_TempDir.Path("record"));
  plat::ClearDialogScripts();
  plat::QueueDialogScript(kGotoLevelDialog,
                          {plat::DialogInput::ClickOn(kIdcLevelNumber), plat::DialogInput::Press('A', false, true),
                           plat::DialogInput::Type("4"), plat::DialogInput::ClickOn(plat::IDOK)});
  const auto keys = [](std::initializer_list<std::pair<plat::InputKind, int>> events) {
    for (const auto& [eKind, nKey] : events) {
      plat::InputEvent ev;
      ev.eKind = eKind;
      ev.nVirtualKey = nKey;
      plat::GetActiveWindowSystem()->InjectInput(ev);
    }
  };
  using plat::InputKind;
  int32_t nStep = 0, nWait = 0;
  bool bAbout = false;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (kivtest::CloseDailySpinWheel() || ++nWait < 20)
      return;
    nWait = 0;
    if (nStep == 0 && GetCurrentStateType() == kStateIdTitle) {
      // Ctrl+A's command.
      kivtest::PostWindowCommand(40007);
      nStep = 1;
    } else if (nStep == 1) {
      // The generic dialog (state kind 55) shows the box; its OK closes it.
      bAbout = g_StateMgr.GetCurStateKind() == 55;
      kivtest::PostWindowCommand(53104);
      nStep = 2;
    } else if (nStep == 2 && g_StateMgr.GetCurStateKind() != 55) {
      keys({{InputKind::KeyDown, plat::VK_LCONTROL},
            {InputKind::KeyDown, plat::VK_LSHIFT},
            {InputKind::KeyDown, 'L'},
            {InputKind::KeyUp, 'L'},
            {InputKind::KeyUp, plat::VK_LSHIFT},
            {InputKind::KeyUp, plat::VK_LCONTROL}});
      nStep = 3;
    } else if (nStep == 3 && kivtest::PlaySubState() >= 0) {
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--record=" + sRecord, "-DEVMODE"}), 0);
  kivtest::g_FrameScript = nullptr;
  plat::ClearDialogScripts();
  EXPECT_TRUE(bAbout) << "the about box did not open";
  const std::string sIni = ReadBytes(m_TempDir.Path("record") + "/Morvane/Vellacor/Vellacor.ini");
  ASSERT_NE(sIni.find("LastLevelDialogNumber=4"), std::string::npos) << sIni;

  for (const char* pszSize : {"", "-RESOLUTION:700x525"}) {
    SCOPED_TRACE(pszSize);
    const std::string sData = m_TempDir.Path(*pszSize ? "replay_small" : "replay");
    kivtest::UseDataFolder(sData);
    std::vector<std::string> args = {"--replay=" + sRecord, "-DEVMODE"};
    if (*pszSize)
      args.emplace_back(pszSize);
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", args), 0);
    EXPECT_EQ(FolderDifference(m_TempDir.Path("record"), sData), "");
  }
}

// A developer's session on a busy machine, where input comes in bunches: the click that skips the logo came while
// the game started (before its first frame step), the level jump from the title (Ctrl+Shift+L, answered 2) and from
// level 2 (answered 3) in one turn of the message loop each. Its replay goes the same way, levels 2 and 3, and ends
// where the session did.
TEST_F(InputRecorderTest, ADeveloperSessionWhoseInputCameWhileTheGameStartedReplaysToTheLevelsItJumpedTo) {
  const std::string sRecord = m_TempDir.Path("busy.rec");
  kivtest::UseDataFolder(m_TempDir.Path("record"));
  plat::ClearDialogScripts();
  for (const char* pszLevel : {"2", "3"})
    plat::QueueDialogScript(kGotoLevelDialog,
                            {plat::DialogInput::ClickOn(kIdcLevelNumber), plat::DialogInput::Press('A', false, true),
                             plat::DialogInput::Type(pszLevel), plat::DialogInput::ClickOn(plat::IDOK)});
  const auto jumpKeys = [] {
    for (const auto& [eKind, nKey] :
         std::initializer_list<std::pair<plat::InputKind, int>>{{plat::InputKind::KeyDown, plat::VK_LCONTROL},
                                                                {plat::InputKind::KeyDown, plat::VK_LSHIFT},
                                                                {plat::InputKind::KeyDown, 'L'},
                                                                {plat::InputKind::KeyUp, 'L'},
                                                                {plat::InputKind::KeyUp, plat::VK_LSHIFT},
                                                                {plat::InputKind::KeyUp, plat::VK_LCONTROL}}) {
      plat::InputEvent ev;
      ev.eKind = eKind;
      ev.nVirtualKey = nKey;
      plat::GetActiveWindowSystem()->InjectInput(ev);
    }
  };
  bool bSkipped = false;
  kivtest::g_StartScript = [&] {
    bSkipped = GetCurrentStateType() == kStateIdLogo;
    kivtest::ClickAt(500, 300);
    kivtest::PressKey(plat::VK_SPACE);
  };
  int32_t nStep = 0, nWait = 0;
  std::vector<int32_t> levels;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (kivtest::CloseDailySpinWheel() || ++nWait < 20)
      return;
    if (nStep == 0 && GetCurrentStateType() == kStateIdTitle) {
      jumpKeys();
      nStep = 1;
    } else if (nStep > 0 && kivtest::PlaySubState() >= 0 && g_nCurrentLevel == nStep + 1) {
      levels.push_back(g_nCurrentLevel);
      if (nStep == 1)
        jumpKeys();
      else
        kivtest::CloseMainWindow();
      ++nStep;
    } else {
      return;
    }
    nWait = 0;
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--record=" + sRecord, "-DEVMODE"}), 0);
  kivtest::g_FrameScript = nullptr;
  kivtest::g_StartScript = nullptr;
  plat::ClearDialogScripts();
  EXPECT_TRUE(bSkipped) << "the logo was not up while the game started";
  EXPECT_EQ(levels, (std::vector<int32_t>{2, 3}));
  const std::string sIni = ReadBytes(m_TempDir.Path("record") + "/Morvane/Vellacor/Vellacor.ini");
  ASSERT_NE(sIni.find("LastLevelDialogNumber=3"), std::string::npos) << sIni;

  kivtest::UseDataFolder(m_TempDir.Path("replay"));
  std::vector<int32_t> replayed;
  kivtest::g_FrameScript = [&] {
    if (kivtest::PlaySubState() >= 0 && (replayed.empty() || replayed.back() != g_nCurrentLevel))
      replayed.push_back(g_nCurrentLevel);
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--replay=" + sRecord, "-DEVMODE"}), 0);
  const std::string sErr = testing::internal::GetCapturedStderr();
  kivtest::g_FrameScript = nullptr;
  EXPECT_EQ(sErr, "");
  EXPECT_EQ(replayed, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(FolderDifference(m_TempDir.Path("record"), m_TempDir.Path("replay")), "");
}

TEST_F(InputRecorderTest, DamagedRecordsAreRefusedBeforeTheGameStarts) {
  // A small valid record made by hand: one frame step, its pointer, a click, a seed, the end.
  std::string sGood(kInputRecordMagic, 4);
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
      sGood.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(kInputRecordFirstVersion, 4);
  put(1000, 4);
  put(133000000000000000ULL, 8);
  put(1, 1), put(1, 4), put(1016, 4);                                  // frame step 1 at 1016 ms
  put(5, 1), put(10, 4), put(20, 4), put(0, 1), put(0, 1);             // the pointer
  put(2, 1), put(1, 4), put(0x201, 4), put(1, 8), put(0x00140010, 8);  // a left button down after step 1
  put(3, 1), put(77, 4);                                               // a seed
  put(4, 1), put(1, 4);                                                // the end after one step
  SInputRecord record;
  std::string sWhy;
  ASSERT_TRUE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sGood.data()), sGood.size(), record, sWhy)) << sWhy;
  EXPECT_EQ(record.frameTicks, std::vector<uint32_t>{1016});
  ASSERT_EQ(record.messages.size(), 1u);
  EXPECT_EQ(record.messages[0].nMsg, 0x201u);
  EXPECT_EQ(record.seeds, std::vector<uint32_t>{77});

  // Cut at every byte.
  for (size_t n = 0; n < sGood.size(); ++n)
    EXPECT_FALSE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sGood.data()), n, record, sWhy)) << n;
  // Bytes changed at their offsets: the frame step's kind (20), step (21) and clock (25), the message's step (41)
  // and id (46), and one byte more after the end.
  const struct {
    size_t nAt;
    uint8_t uByte;
    const char* pszWhy;
  } kChanges[] = {
      {0, 'X', "not an input record"},  {4, 9, "version"},
      {20, 9, "unknown record kind"},   {20, 5, "pointer record outside"},
      {21, 2, "out of order"},          {25, 0, "clock goes back"},
      {41, 5, "a message of step"},     {46, 0, "message 1 is no recorded input"},
      {sGood.size(), 0, "bytes after"},
  };
  for (const auto& change : kChanges) {
    std::string sBad = sGood;
    if (change.nAt == sBad.size())
      sBad.push_back(static_cast<char>(change.uByte));
    else
      sBad[change.nAt] = static_cast<char>(change.uByte);
    EXPECT_FALSE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sBad.data()), sBad.size(), record, sWhy));
    EXPECT_NE(sWhy.find(change.pszWhy), std::string::npos) << change.pszWhy << ": " << sWhy;
  }

  // The program refuses a damaged record, or none at all, with its reason and without starting the game.
  kivtest::UseDataFolder(m_TempDir.Path("data"));
  const std::string sCut = m_TempDir.Path("cut.rec");
  WriteBytes(sCut, sGood.substr(0, sGood.size() - 3));
  const std::string sJunk = m_TempDir.Path("junk.rec");
  WriteBytes(sJunk, std::string(300, '\xA5'));
  for (const std::string& sPath : {sCut, sJunk, m_TempDir.Path("missing.rec")}) {
    g_FrameCount = 0;
    testing::internal::CaptureStderr();
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 10, "null", {"--replay=" + sPath});
    const std::string sErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nExit, 1) << sPath;
    EXPECT_NE(sErr.find("input record"), std::string::npos) << sErr;
    EXPECT_EQ(g_FrameCount, 0) << "the game ran on a damaged record";
  }
  // A record of the first version names no content: it runs, and whoever replays it is told it went unchecked.
  const std::string sFirst = m_TempDir.Path("first.rec");
  WriteBytes(sFirst, sGood);
  testing::internal::CaptureStderr();
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 10, "null", {"--replay=" + sFirst}), 0);
  const std::string sErr = testing::internal::GetCapturedStderr();
  EXPECT_NE(sErr.find("the input record " + sFirst + " is of version 1: it names no content and carries no checksum"),
            std::string::npos)
      << sErr;
}

// A pasted text is read back as the recording run took it, and refused when it is longer than the game ever takes,
// is not of the step it follows, runs past the record, or comes in a record of a version before it.
TEST(InputRecordPasteTest, PastedTextsAreReadWithinTheirBounds) {
  const std::string sContent(kInputRecordContentIdBytes, 'c');
  // The paste goes in before the first start file, after the step it belongs to.
  const auto withPaste = [&](uint32_t nStep, const std::string& sText, size_t nLength,
                             uint32_t nVersion = kInputRecordVersion) {
    std::string s = MakeCheckedRecord(sContent, false, nVersion);
    std::string sPaste(1, static_cast<char>(EInputRecordKind::PastedText));
    for (uint64_t v : {uint64_t{nStep}, uint64_t{nLength}})
      for (int i = 0; i < 4; ++i)
        sPaste.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    sPaste += sText;
    return Rechecked(s.insert(s.find("\x09\x0CVellacor.bed"), sPaste));
  };
  const std::string sCopied =
      "P\xC3\xA2t\xC3\xA9\xE4\xB8\xAD"
      "Name";
  SInputRecord record;
  std::string sWhy;
  std::string sGood = withPaste(1, sCopied, sCopied.size());
  const std::string sCut = sGood.substr(0, sGood.find(sCopied) + 4);
  ASSERT_TRUE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sGood.data()), sGood.size(), record, sWhy)) << sWhy;
  ASSERT_EQ(record.pastes.size(), 1u);
  EXPECT_EQ(record.pastes[0].nStep, 1u);
  EXPECT_EQ(record.pastes[0].sText, sCopied);
  const std::string sLongest(kInputRecordMaxPastedBytes, 'x');
  sGood = withPaste(1, sLongest, sLongest.size());
  ASSERT_TRUE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sGood.data()), sGood.size(), record, sWhy)) << sWhy;
  EXPECT_EQ(record.pastes.at(0).sText, sLongest);

  const struct {
    const char* pszCase;
    std::string sBytes;
    const char* pszWhy;
  } kBad[] = {
      {"longer than the game takes", withPaste(1, sLongest + "x", sLongest.size() + 1), "a pasted text of 256 bytes"},
      {"of another step", withPaste(2, sCopied, sCopied.size()), "a pasted text of step 2 after step 1"},
      {"cut inside its text", sCut, "the record is cut"},
      {"in a record of version 4", withPaste(1, sCopied, sCopied.size(), kInputRecordEndVersion),
       "unknown record kind 11"},
  };
  for (const auto& c : kBad) {
    EXPECT_FALSE(ParseInputRecord(reinterpret_cast<const uint8_t*>(c.sBytes.data()), c.sBytes.size(), record, sWhy))
        << c.pszCase;
    EXPECT_NE(sWhy.find(c.pszWhy), std::string::npos) << c.pszCase << ": " << sWhy;
  }
}

TEST_F(InputRecorderTest, CheckedRecordsRefuseAnyChangedByteOtherContentAndAnythingButARegularFile) {
  std::string sContent;
  std::string sWhy;
  ASSERT_TRUE(ComputeContentIdentity(VELLACOR_GAME_DIR, sContent, sWhy)) << sWhy;
  ASSERT_EQ(sContent.size(), kInputRecordContentIdBytes);
  const std::string sGood = MakeCheckedRecord(sContent);
  SInputRecord record;
  ASSERT_TRUE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sGood.data()), sGood.size(), record, sWhy)) << sWhy;
  EXPECT_EQ(record.sContentId, sContent);
  ASSERT_EQ(record.dialogs.size(), 1u);
  EXPECT_EQ(record.dialogs[0].nResult, 5);
  ASSERT_EQ(record.messages.size(), 1u);
  EXPECT_EQ(record.messages[0].lParam, 0x00140010);
  ASSERT_EQ(record.guids.size(), 1u);
  EXPECT_EQ(record.guids[0].nData1, 0x12345678u);
  EXPECT_EQ(record.guids[0].nData3, 0x4def);
  EXPECT_EQ(record.guids[0].aData4[7], 0x07);
  // An identifier in a record of the version before them is damage.
  std::string sOlder = sGood;
  sOlder[4] = static_cast<char>(kInputRecordGuidVersion - 1);
  EXPECT_FALSE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sOlder.data()), sOlder.size(), record, sWhy));
  EXPECT_NE(sWhy.find("unknown record kind 7"), std::string::npos) << sWhy;
  // One changed bit anywhere is refused; inside the click's parameters (where the structure still holds) by the
  // checksum.
  for (size_t n = 0; n < sGood.size(); ++n) {
    std::string sBad = sGood;
    sBad[n] = static_cast<char>(sBad[n] ^ 0x04);
    EXPECT_FALSE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sBad.data()), sBad.size(), record, sWhy)) << n;
    if (n >= kCheckedClickAt + 8 && n < kCheckedClickAt + 24) {
      EXPECT_NE(sWhy.find("checksum does not match"), std::string::npos) << n << ": " << sWhy;
    }
  }

  // The program: refused before the game starts (exit 1, the reason on stderr), or run and closed (exit 0).
  const auto Write = [this](const char* pszName, const std::string& sBytes) {
    WriteBytes(m_TempDir.Path(pszName), sBytes);
    return m_TempDir.Path(pszName);
  };
  std::string sClickChanged = sGood;
  sClickChanged[kCheckedClickAt + 16] = 0x11;  // the click's x
  // A record made here (the title for a few frame steps) replays to where it ended. Taken apart: on other content;
  // with the files its run left, which the recorder writes last before the end, taken out; and a body of the version
  // before the end files under the header of the version that has them.
  kivtest::UseDataFolder(m_TempDir.Path("recorded"));
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 10, "null", {"--record=" + m_TempDir.Path("title.rec")}), 0);
  const std::string sMade = ReadBytes(m_TempDir.Path("title.rec"));
  ASSERT_TRUE(ParseInputRecord(reinterpret_cast<const uint8_t*>(sMade.data()), sMade.size(), record, sWhy)) << sWhy;
  ASSERT_FALSE(record.startFiles.empty());
  ASSERT_FALSE(record.endFiles.empty());
  size_t nEndFileBytes = 0;
  for (const SInputRunFile& file : record.endFiles)
    nEndFileBytes += 2 + file.sName.size() + 1 + 8 + kInputRecordContentIdBytes + 4 + file.sText.size();
  const size_t nEndFilesAt = sMade.size() - 9 - nEndFileBytes;
  ASSERT_EQ(sMade[nEndFilesAt], 8) << "the end files are not the last records before the end";
  const std::string sNoEndFiles = Rechecked(sMade.substr(0, nEndFilesAt) + sMade.substr(sMade.size() - 9));
  std::string sMadeElsewhere = sMade;
  sMadeElsewhere.replace(20, kInputRecordContentIdBytes, kInputRecordContentIdBytes, 'e');
  std::string sOlderBody = MakeCheckedRecord(sContent, false, kInputRecordEndVersion - 1);
  sOlderBody[4] = static_cast<char>(kInputRecordEndVersion);
  const std::string sFifo = m_TempDir.Path("fifo.rec");
  ASSERT_EQ(mkfifo(sFifo.c_str(), 0644), 0);
  const struct {
    const char* pszCase;
    std::vector<std::string> args;
    int nExit;
    std::string sErr;
  } kCases[] = {
      {"a changed click", {"--replay=" + Write("click.rec", sClickChanged)}, 1, "checksum does not match"},
      {"other content", {"--replay=" + Write("other.rec", Rechecked(sMadeElsewhere))}, 1, "was made on other content"},
      {"other content, replayed anyway",
       {"--replay=" + m_TempDir.Path("other.rec"), "--replay-any-content"},
       0,
       "replayed all the same (--replay-any-content)"},
      {"the same content", {"--replay=" + m_TempDir.Path("title.rec")}, 0, ""},
      {"a record whose run left other files than its replay's",
       {"--replay=" + Write("fresh.rec", sGood)},
       kReplayEndedElsewhereExitCode,
       "Vellacor.ini was written"},
      {"a record that names other files than its run left",
       {"--replay=" +
        Write("other_files.rec", MakeCheckedRecord(sContent, false, kInputRecordVersion,
                                                   {{"Other.ini", false, 0, std::string(64, '-'), false, ""}}))},
       kReplayEndedElsewhereExitCode,
       "Vellacor.ini was written"},
      {"a record without the files its run left",
       {"--replay=" + Write("no_end_files.rec", sNoEndFiles)},
       1,
       "is damaged: the record is of version " + std::to_string(kInputRecordVersion) + " and holds no end files"},
      {"a body of the version before the end files under the header of the version that has them",
       {"--replay=" + Write("older_body.rec", Rechecked(sOlderBody))},
       1,
       "is damaged: the record is of version " + std::to_string(kInputRecordEndVersion) + " and holds no end files"},
      {"a record that does not say where it ended",
       {"--replay=" + Write("v3.rec", MakeCheckedRecord(sContent, false, 3))},
       0,
       "so the replay's end goes unchecked"},
      {"an identifier of zeros",
       {"--replay=" + Write("zero.rec", MakeCheckedRecord(sContent, true))},
       1,
       "identifier 1 is all zeros"},
      {"a FIFO replayed", {"--replay=" + sFifo}, 1, "is not a regular file"},
      {"a FIFO recorded to", {"--record=" + sFifo}, 1, "is not a regular file"},
      {"a folder recorded to", {"--record=" + m_TempDir.GetPath()}, 1, "is not a regular file"},
      {"a record in a missing folder",
       {"--record=" + m_TempDir.Path("none/made.rec")},
       1,
       "cannot write the input record " + m_TempDir.Path("none/made.rec") + ": No such file or directory"},
  };
  int nCase = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    // Each on a fresh data folder, as a replay is meant to run.
    kivtest::UseDataFolder(m_TempDir.Path("data" + std::to_string(++nCase)));
    g_FrameCount = 0;
    testing::internal::CaptureStderr();
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", c.args);
    const std::string sErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nExit, c.nExit);
    EXPECT_NE(sErr.find(c.sErr), std::string::npos) << sErr;
    if (c.nExit == 1) {
      EXPECT_EQ(g_FrameCount, 0) << "the game ran";
    } else {
      EXPECT_GT(g_FrameCount, 0);
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(sFifo));

  // The start-up options asked for (-adv) do not open while a record is made or replayed: what is chosen there would
  // be missing from the record. Here the dialog, were it shown, would cancel the start. The log, which opens after
  // the options are asked for, says why they stayed closed. (The record replayed does not say where its run ended:
  // this run's settings, which turn the log on, are not its run's.)
  g_pfnStartupOptionsDialog = [] { return static_cast<int>(plat::IDCANCEL); };
  for (const std::string& sSwitch :
       {"--replay=" + m_TempDir.Path("v3.rec"), "--record=" + m_TempDir.Path("made.rec")}) {
    SCOPED_TRACE(sSwitch);
    kivtest::UseDataFolder(m_TempDir.Path("adv"));
    char szData[kKivUserDataPathSize] = {};
    ASSERT_TRUE(MakeUserDataPath(szData, sizeof(szData)));
    WriteBytes(std::string(szData) + kKivIniFileName, "[Internal]\nEnableLogging=1\n");
    g_FrameCount = 0;
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 10, "null", {sSwitch, "-adv"}), 0);
    EXPECT_GT(g_FrameCount, 0) << "the start-up options were shown";
    char szLog[kKivLogFilePathSize] = {};
    ASSERT_TRUE(GetLogFilePath(szLog, sizeof(szLog)));
    const bool bRecord = sSwitch.rfind("--record=", 0) == 0;
    const std::string sLine = std::string(bRecord ? "Record" : "Replay") +
                              " : the start-up options dialog is not opened while input is " +
                              (bRecord ? "recorded" : "replayed") + ": a record cannot carry what is typed in it\n";
    const std::string sLog = ReadBytes(szLog);
    EXPECT_NE(sLog.find(sLine), std::string::npos) << sLog;
    EXPECT_EQ(sLog.find(sLine), sLog.rfind(sLine)) << "written once";
  }
  g_pfnStartupOptionsDialog = nullptr;
}

// Every archive and info file the game may open from its content folder is part of the content's identity, in
// whatever case its name is written; a file the game never opens is not, and an absent one adds nothing. A replay on
// a content folder with an overlay its record was not made on is refused.
TEST_F(InputRecorderTest, EveryFileTheGameOpensFromTheContentFolderIsInItsIdentity) {
  const std::string sFolder = m_TempDir.Path("content");
  ASSERT_TRUE(std::filesystem::create_directories(sFolder + "/Org"));
  WriteBytes(sFolder + "/VELLACOR_Common.rez", "common");
  WriteBytes(sFolder + "/game.kif", "[game]\n");
  std::string sBase, sId, sWhy;
  ASSERT_TRUE(ComputeContentIdentity(sFolder, sBase, sWhy)) << sWhy;
  const struct {
    const char* pszName;
    bool bCounts;
  } kFiles[] = {
      {"extra.rez", true},
      {"EXTRA.REZ", true},
      {"VELLACORe.rez", true},
      {"partner.rez", true},
      {"VellacorP.rez", true},
      {"edition.rez", true},
      {"localize.rez", true},
      {"VELLACORl.rez", true},
      {"VELLACOR.rez", true},
      {"Vellacor_Update1.rez", true},
      {"Vellacor_Update1.rez.sha256", true},
      {"other.rez.sha256", false},
      {"lang-english.kif", true},
      {"Org/Rez_Common/INFO/GAME.KIF", true},
      {"notes.txt", false},
      {"other.rez", false},
  };
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.pszName);
    const std::string sPath = sFolder + "/" + file.pszName;
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    WriteBytes(sPath, "[level 1]\nStartMoney=90000\n");
    ASSERT_TRUE(ComputeContentIdentity(sFolder, sId, sWhy)) << sWhy;
    EXPECT_EQ(sId != sBase, file.bCounts);
    std::filesystem::remove(sPath);
    ASSERT_TRUE(ComputeContentIdentity(sFolder, sId, sWhy)) << sWhy;
    EXPECT_EQ(sId, sBase);
  }

  // The game's own content with one overlay more, beside a record made on the content alone.
  std::string sContent;
  ASSERT_TRUE(ComputeContentIdentity(VELLACOR_GAME_DIR, sContent, sWhy)) << sWhy;
  const std::string sOverlaid = m_TempDir.Path("overlaid");
  ASSERT_TRUE(std::filesystem::create_directory(sOverlaid));
  for (const auto& entry : std::filesystem::directory_iterator(VELLACOR_GAME_DIR))
    std::filesystem::create_symlink(entry.path(), sOverlaid + "/" + entry.path().filename().string());
  WriteBytes(sOverlaid + "/extra.rez", "an overlay");
  const std::string sRecord = m_TempDir.Path("same.rec");
  WriteBytes(sRecord, MakeCheckedRecord(sContent));
  kivtest::UseDataFolder(m_TempDir.Path("data"));
  g_FrameCount = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 10, "null", {"--content=" + sOverlaid, "--replay=" + sRecord}), 1);
  const std::string sErr = testing::internal::GetCapturedStderr();
  EXPECT_NE(sErr.find("was made on other content"), std::string::npos) << sErr;
  EXPECT_EQ(g_FrameCount, 0) << "the game ran";
}

// Update archives are mounted only as the content a record names. The content folder's update archive and the digest
// kept beside it (which decides whether it is mounted) are part of the content's identity: a replay on content with
// one its record was not made on is refused with the reason, and one made there mounts it. The data folder's (the
// player's downloads, which no record carries) are never mounted while input is recorded or replayed.
TEST_F(InputRecorderTest, UpdateArchivesAreMountedOnlyAsTheContentOfTheRecord) {
  rezpack::CRezWriter writer;
  ASSERT_TRUE(writer.AddItem("UPDATES/PROBE.TXT", "mounted"));
  std::string sArchive;
  ASSERT_TRUE(writer.Build(sArchive)) << writer.GetError();
  const auto placeUpdate = [&](const std::string& sFolder) {
    ASSERT_TRUE(std::filesystem::create_directories(sFolder) || std::filesystem::is_directory(sFolder));
    WriteBytes(sFolder + "/Vellacor_Update1.rez", sArchive);
    WriteBytes(sFolder + "/Vellacor_Update1.rez.sha256", plat::Sha256Hex(sArchive.data(), sArchive.size()) + "\n");
  };
  std::string sProbe;
  kivtest::g_FrameScript = [&] {
    CKivRezItem* pItem =
        g_RezMgr.GetRootDir() != nullptr ? g_RezMgr.GetRootDir()->FindItemByPath("UPDATES/PROBE.TXT") : nullptr;
    sProbe = pItem != nullptr && pItem->GetData() != nullptr
                 ? std::string(reinterpret_cast<const char*>(pItem->GetData()), pItem->GetSize())
                 : "<missing>";
  };
  std::string sContent, sWhy;
  ASSERT_TRUE(ComputeContentIdentity(VELLACOR_GAME_DIR, sContent, sWhy)) << sWhy;
  // Records of the version before the end files: what is mounted is looked at here, not where the runs end.
  constexpr uint32_t kVersion = kInputRecordEndVersion - 1;
  const std::string sRecord = m_TempDir.Path("plain.rec");
  WriteBytes(sRecord, MakeCheckedRecord(sContent, false, kVersion));

  const std::string kSwitches[] = {"--record=" + m_TempDir.Path("made.rec"), "--replay=" + sRecord};
  for (size_t i = 0; i < std::size(kSwitches); ++i) {
    const std::string& sSwitch = kSwitches[i];
    SCOPED_TRACE(sSwitch);
    const std::string sHome = m_TempDir.Path("home" + std::to_string(i));
    const std::string sData = sHome + "/" + kKivDefaultDataPathSubName + "/" + kKivAppFolderName;
    placeUpdate(sData);
    kivtest::UseDataFolder(sHome);
    sProbe.clear();
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 10, "null", {sSwitch}), 0);
    EXPECT_EQ(sProbe, "<missing>");
    EXPECT_TRUE(std::filesystem::exists(sData + "/Vellacor.ini")) << "the run used another data folder";
  }

  const std::string sUpdated = m_TempDir.Path("updated");
  ASSERT_TRUE(std::filesystem::create_directory(sUpdated));
  for (const auto& entry : std::filesystem::directory_iterator(VELLACOR_GAME_DIR))
    std::filesystem::create_symlink(entry.path(), sUpdated + "/" + entry.path().filename().string());
  placeUpdate(sUpdated);
  kivtest::UseDataFolder(m_TempDir.Path("data"));
  g_FrameCount = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 10, "null", {"--content=" + sUpdated, "--replay=" + sRecord}), 1);
  const std::string sErr = testing::internal::GetCapturedStderr();
  EXPECT_NE(sErr.find("was made on other content"), std::string::npos) << sErr;
  EXPECT_EQ(g_FrameCount, 0) << "the game ran";

  std::string sUpdatedId;
  ASSERT_TRUE(ComputeContentIdentity(sUpdated, sUpdatedId, sWhy)) << sWhy;
  const std::string sUpdatedRecord = m_TempDir.Path("updated.rec");
  WriteBytes(sUpdatedRecord, MakeCheckedRecord(sUpdatedId, false, kVersion));
  kivtest::UseDataFolder(m_TempDir.Path("data2"));
  sProbe.clear();
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 10, "null", {"--content=" + sUpdated, "--replay=" + sUpdatedRecord}),
            0);
  EXPECT_EQ(sProbe, "mounted");
}

// The data folder a run finds below the home folder it is given.
std::string DataFolderOf(const std::string& sHome) {
  return sHome + "/" + kKivDefaultDataPathSubName + "/" + kKivAppFolderName;
}

// The settings a run starts with: every host of [Net] under one test domain, and logging when asked.
void WriteSettings(const std::string& sHome, bool bLogging) {
  std::filesystem::create_directories(DataFolderOf(sHome));
  WriteBytes(DataFolderOf(sHome) + "/" + kKivIniFileName,
             std::string("[Net]\nAnalyticsHost=analytics.vellacor.test\nCollectorDomain=collect.vellacor.test\n"
                         "UpdateHost=updates.vellacor.test\nTellAFriendDomain=friend.vellacor.test\n"
                         "PaymentLookupDomain=lookup.vellacor.test\nPaymentServerHosts=pay.vellacor.test\n") +
                 (bLogging ? "[Internal]\nEnableLogging=1\n" : ""));
}

// Every host of [Net] is the loopback server: its analytics start hands out remote variables, and its payment
// server lists an undelivered pack for whichever installation asks. A recorded session and its replay open no
// connection to it, so the pack is neither credited nor reported delivered, and the replay writes the same files
// as a replay with no server at all. A run with no record asks it at once (the hosts do reach it).
TEST_F(InputRecorderTest, ARecordedRunAndItsReplayAskNoServer) {
  constexpr const char* kPayPath = "/KivPay/KivPay";
  constexpr int32_t kTitleFrames = 200;
  auto pServer = std::make_unique<kivtest::LoopbackHttpServer>();
  pServer->RouteAllHosts();
  pServer->SetDefaultReply({200, "retval=ok"});
  pServer->SetReply("/api", {200, R"({"response":[{"success":true,"vars":{"StoreDiscount":5}}]})"});
  pServer->SetReply("/KivGetVlcrServer/KivGetVlcrServer",
                    {200, "retval=ok&serverurl=pay.vellacor.test&serverpath=KivPay/KivPay"});
  pServer->SetBodyReplies(
      kPayPath, "actioncat=check&actioncmd=undeliveredpurchases",
      {{200, "retval=ok&numitems=1&jsondata=" +
                 BytesToHexText(R"({"items":[{"itemid":"WorldPointsPackTier1","quantity":"2500","gift":"0",)"
                                R"("invoice":"R-9"}]})")}});
  // Every frame step gives the server a few real milliseconds to take what is sent.
  const auto giveTheServerTime = [] { std::this_thread::sleep_for(std::chrono::milliseconds(3)); };

  // The session: the title for a while, then the window is closed.
  const std::string sRecord = m_TempDir.Path("quiet.rec");
  WriteSettings(m_TempDir.Path("recorded"), false);
  kivtest::UseDataFolder(m_TempDir.Path("recorded"));
  int32_t nFrames = 0;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    giveTheServerTime();
    if (++nFrames == kTitleFrames)
      kivtest::CloseMainWindow();
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--record=" + sRecord}), 0);
  EXPECT_EQ(pServer->CountConnections(), 0u) << "the recorded run asked " << pServer->CountRequests();

  // Replayed with the server up, then with none: the pack stays undelivered, and the files are the same.
  for (const char* pszRun : {"server_up", "no_server"}) {
    SCOPED_TRACE(pszRun);
    if (std::string(pszRun) == "no_server")
      pServer.reset();
    WriteSettings(m_TempDir.Path(pszRun), false);
    kivtest::UseDataFolder(m_TempDir.Path(pszRun));
    kivtest::g_FrameScript = giveTheServerTime;
    ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--replay=" + sRecord}), 0);
    if (pServer == nullptr)
      continue;
    EXPECT_EQ(pServer->CountConnections(), 0u) << "the replay asked " << pServer->CountRequests();
    for (const kivtest::LoopbackRequest& request : pServer->GetRequests())
      EXPECT_EQ(request.sBody.find("actioncmd=delivered"), std::string::npos) << "the pack was reported delivered";
  }
  EXPECT_EQ(FolderDifference(m_TempDir.Path("server_up"), m_TempDir.Path("no_server")), "");

  // The same start with no record reaches the server.
  pServer = std::make_unique<kivtest::LoopbackHttpServer>();
  pServer->RouteAllHosts();
  WriteSettings(m_TempDir.Path("plain"), false);
  kivtest::UseDataFolder(m_TempDir.Path("plain"));
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    giveTheServerTime();
    if (pServer->CountRequests() > 0)
      kivtest::CloseMainWindow();
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null"), 0);
  EXPECT_GT(pServer->CountRequests(), 0u);
  kivtest::g_FrameScript = nullptr;
}

// The disk the record lies on has room for this many more bytes: a write takes what fits, then finds it full.
size_t g_nDiskRoom = 0;
ssize_t WriteToFillingDisk(int nFd, const void* pBytes, size_t nSize) {
  if (g_nDiskRoom == 0) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t n = write(nFd, pBytes, std::min(nSize, g_nDiskRoom));
  if (n > 0)
    g_nDiskRoom -= static_cast<size_t>(n);
  return n;
}

// A disk that fills part way through a session's record: the run says so on stderr and in its log while the log is
// open, naming the file and the reason, and ends with status 1; the record holds what fitted, and the game's own
// files are written as usual.
TEST_F(InputRecorderTest, ARecordTheDiskCannotTakeWholeFailsTheRunAndSaysWhy) {
  constexpr size_t kRoom = 100;
  const std::string sHome = m_TempDir.Path("full");
  WriteSettings(sHome, true);
  kivtest::UseDataFolder(sHome);
  const std::string sRecord = m_TempDir.Path("cut.rec");
  g_nDiskRoom = kRoom;
  g_InputRecorder.SetWriter(&WriteToFillingDisk);
  int32_t nFrames = 0;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (++nFrames == 20)
      kivtest::CloseMainWindow();
  };
  testing::internal::CaptureStderr();
  const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 400, "null", {"--record=" + sRecord});
  const std::string sErr = testing::internal::GetCapturedStderr();
  g_InputRecorder.SetWriter(nullptr);
  kivtest::g_FrameScript = nullptr;

  EXPECT_EQ(nExit, 1);
  const std::string sWhy = "the input record " + sRecord + " could not be written whole: " + std::strerror(ENOSPC);
  EXPECT_NE(sErr.find("vellacor: " + sWhy + "\n"), std::string::npos) << sErr;
  const std::map<std::string, std::string> files = FolderFiles(DataFolderOf(sHome));
  std::string sLog;
  for (const auto& [sName, sBytes] : files)
    if (sName.ends_with(".log"))
      sLog = sBytes;
  const size_t nSaid = sLog.find("ERROR - " + sWhy + "\n");
  ASSERT_NE(nSaid, std::string::npos) << sLog;
  EXPECT_LT(nSaid, sLog.find("Terminating the log system - END\n"));
  EXPECT_EQ(std::filesystem::file_size(sRecord), kRoom);
  const std::string sProfile = std::string(kKivAppFolderName) + ".bed";
  ASSERT_TRUE(files.contains(sProfile));
  EXPECT_FALSE(files.at(sProfile).empty());
  EXPECT_NE(files.at(kKivIniFileName).find("EnableLogging"), std::string::npos);
}

// A long session finds the full disk when its record is written out in the run, and says so then, before the end.
TEST_F(InputRecorderTest, ARecordThatFillsTheDiskInTheRunIsToldAtTheFirstFailure) {
  const std::string sRecord = m_TempDir.Path("long.rec");
  g_nDiskRoom = 1000;
  g_InputRecorder.SetWriter(&WriteToFillingDisk);
  std::string sWhy;
  ASSERT_TRUE(g_InputRecorder.StartRecording(sRecord.c_str(), sWhy)) << sWhy;
  // Frame steps of nine bytes each, until more than one write-out's worth is kept.
  for (size_t n = 0; n * 9 <= kInputRecordFlushBytes; ++n) {
    g_InputRecorder.BeginFrame();
    g_InputRecorder.EndFrame(0);
  }
  EXPECT_NE(g_InputRecorder.GetWriteError().find("could not be written whole: " + std::string(std::strerror(ENOSPC))),
            std::string::npos)
      << g_InputRecorder.GetWriteError();
  EXPECT_FALSE(g_InputRecorder.FinishRecording());
  g_InputRecorder.Stop();
  g_InputRecorder.SetWriter(nullptr);
  EXPECT_EQ(std::filesystem::file_size(sRecord), 1000u);
}

// The run ends at once while it records (the X connection lost): the file the record was being written to goes, also
// where the path given was a link (the file it named goes, the link stays), and the line says what is left where. A
// file put in the record's place since is somebody else's: it stays, and the line claims nothing of it.
TEST_F(InputRecorderTest, ARecordEndedAtOnceRemovesTheFileItWroteAndSaysWhatIsLeft) {
  namespace fs = std::filesystem;
  const std::string sFolder = m_TempDir.Path("records");
  ASSERT_TRUE(fs::create_directory(sFolder));
  // The file a link names, as the line shows it: with every link on its way resolved.
  const std::string sReal = fs::canonical(sFolder).string();
  constexpr const char* kWhy = "the connection to the X server was lost before the run could close";
  const struct {
    const char* pszCase;
    std::string sGiven;     // the path given to --record=
    std::string sLinkedTo;  // what a link there names, as it was made; empty: no link
    std::string sWritten;   // the file the record goes to
    bool bReplaced;         // another file is renamed over the written one before the end
    std::string sLeft;      // the line's end
  } kCases[] = {
      {"a file", sFolder + "/plain.rec", "", sFolder + "/plain.rec", false, "; its unfinished file is removed"},
      {"a link", m_TempDir.Path("link.rec"), sFolder + "/target.rec", sFolder + "/target.rec", false,
       "; the unfinished file it was written to, " + sReal + "/target.rec, is removed; the link " +
           m_TempDir.Path("link.rec") + " is left as it was given"},
      {"a relative link to a link", m_TempDir.Path("relative.rec"), "link2.rec", sFolder + "/deep.rec", false,
       "; the unfinished file it was written to, " + sReal + "/deep.rec, is removed; the link " +
           m_TempDir.Path("relative.rec") + " is left as it was given"},
      {"a file put in its place", sFolder + "/replaced.rec", "", sFolder + "/replaced.rec", true, ""},
  };
  fs::create_symlink("records/deep.rec", m_TempDir.Path("link2.rec"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    if (!c.sLinkedTo.empty())
      fs::create_symlink(c.sLinkedTo, c.sGiven);
    std::string sWhy;
    ASSERT_TRUE(g_InputRecorder.StartRecording(c.sGiven.c_str(), sWhy)) << sWhy;
    g_InputRecorder.BeginFrame();
    g_InputRecorder.EndFrame(0);
    if (c.bReplaced) {
      WriteBytes(sFolder + "/other", "somebody else's");
      fs::rename(sFolder + "/other", c.sWritten);
    }
    plat::RunEndAtOnceHook(kWhy);
    g_InputRecorder.Stop();
    EXPECT_EQ(g_InputRecorder.GetWriteError(), "the input record " + c.sGiven + " was not written: " + kWhy + c.sLeft);
    EXPECT_EQ(fs::exists(c.sWritten), c.bReplaced);
    if (!c.sLinkedTo.empty()) {
      EXPECT_TRUE(fs::is_symlink(c.sGiven)) << "the link is the player's own";
      EXPECT_EQ(fs::read_symlink(c.sGiven), c.sLinkedTo);
    }
  }
}

// The record's path comes from the command line: every reason that names it (on stderr and in the log) shows it
// escaped, so a line feed in it cannot start a line of its own nor a backslash pass for an escape.
TEST_F(InputRecorderTest, TheRecordsPathIsShownEscapedInEveryReason) {
  const std::string sFolder = m_TempDir.Path("a\\b\nvellacor: forged/");
  const std::string sShownFolder = m_TempDir.Path("a\\\\b\\nvellacor: forged/");
  ASSERT_TRUE(std::filesystem::create_directory(sFolder));
  WriteBytes(sFolder + "junk.rec", "junk");
  const struct {
    bool bRecord;
    const char* pszName;
    std::string sWhy;  // how the reason begins
  } kCases[] = {
      {false, "gone.rec", "cannot read the input record " + sShownFolder + "gone.rec"},
      {false, "junk.rec", "the input record " + sShownFolder + "junk.rec is damaged: "},
      {true, "no/such.rec", "cannot write the input record " + sShownFolder + "no/such.rec: "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszName);
    const std::string sPath = sFolder + c.pszName;
    std::string sWhy;
    EXPECT_FALSE(c.bRecord ? g_InputRecorder.StartRecording(sPath.c_str(), sWhy)
                           : g_InputRecorder.StartReplay(sPath.c_str(), sWhy));
    EXPECT_TRUE(sWhy.starts_with(c.sWhy)) << sWhy;
  }
  // A record the disk cannot take whole.
  const std::string sRecord = sFolder + "full.rec";
  g_nDiskRoom = 4;
  g_InputRecorder.SetWriter(&WriteToFillingDisk);
  std::string sWhy;
  ASSERT_TRUE(g_InputRecorder.StartRecording(sRecord.c_str(), sWhy)) << sWhy;
  g_InputRecorder.Stop();
  g_InputRecorder.SetWriter(nullptr);
  EXPECT_EQ(g_InputRecorder.GetWriteError(),
            "the input record " + sShownFolder + "full.rec could not be written whole: " + std::strerror(ENOSPC));
}

// What a replay shows of its record's text (the content's identity, its files' names, its settings' keys and values)
// and of its own settings reaches stderr and the log escaped and cut short: a record can neither drive the terminal,
// nor cut a line short or forge one of its own, nor make a line of its 64 KiB of settings, also when it is refused.
TEST_F(InputRecorderTest, TextReadFromARecordIsShownEscapedAndCutShort) {
  const std::string sControls("\x1b]0;owned\x07\x1b[2J\r\0", 16);
  // Bytes of no well-formed UTF-8 character: an overlong U+009B (a terminal's CSI), a surrogate, a value past U+10FFFF.
  const std::string sMalformed = "\xE0\x82\x9B\xED\xA0\x80\xF4\x90\x80\x80";
  const std::string sShownMalformed = "\\xE0\\x82\\x9B\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80";
  const std::string sForged = "\nvellacor: FORGED: the replay ended where its record did\n";
  // The content's identity as the line shows it: its first 16 bytes.
  std::string sContentId("\x1b]0;\x07\0\r\nFORGED:", 15);
  sContentId.resize(kInputRecordContentIdBytes, 'e');
  const std::string sSettings = "[Internal]\nEnableLogging=1\n[Misc]\nTitle=" + sControls +
                                "value\n\x1b[31mKey\x07=1\n" + "Bad=" + sMalformed + "\n" +
                                "Long=" + std::string(60000, 'v') + "\n";
  std::string sName = "Vellacor.sav" + sControls + sMalformed + sForged;
  sName.resize(kInputRecordMaxEndNameBytes, 'n');
  const std::string sDigest(kInputRecordContentIdBytes, '0');
  const std::vector<SInputRunFile> endFiles = {{"Vellacor.ini", true, sSettings.size(), sDigest, true, sSettings},
                                               {sName, true, 7, sDigest, false, ""}};
  const std::string sRecord = m_TempDir.Path("controls.rec");
  WriteBytes(sRecord, MakeCheckedRecord(sContentId, false, kInputRecordVersion, endFiles));
  // The replay's own settings hold the same bytes.
  const std::string sHome = m_TempDir.Path("controls");
  std::filesystem::create_directories(DataFolderOf(sHome));
  WriteBytes(DataFolderOf(sHome) + "/" + kKivIniFileName, "[Internal]\nEnableLogging=1\nOwn=" + sControls + "\n");
  kivtest::UseDataFolder(sHome);

  const auto expectSafe = [](const std::string& sText) {
    EXPECT_EQ(sText.find_first_of(std::string("\x1b\x07\r\0", 4)), std::string::npos) << sText;
    for (const char* pszRaw : {"\xE0\x82\x9B", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
      EXPECT_EQ(sText.find(pszRaw), std::string::npos) << sText;
    std::istringstream lines(sText);
    for (std::string sLine; std::getline(lines, sLine);) {
      EXPECT_LT(sLine.size(), 4096u) << sLine.substr(0, 200);
      EXPECT_FALSE(sLine.starts_with("vellacor: FORGED") || sLine.starts_with("FORGED")) << sLine;
    }
  };
  const std::string sShownContent = "(content \\x1B]0;\\x07\\x00\\r\\nFORGED:e, this content ";
  testing::internal::CaptureStderr();
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--replay=" + sRecord}), 1);
  std::string sErr = testing::internal::GetCapturedStderr();
  expectSafe(sErr);
  EXPECT_NE(sErr.find(sShownContent), std::string::npos) << sErr;

  testing::internal::CaptureStderr();
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--replay=" + sRecord, "--replay-any-content"}),
            kReplayEndedElsewhereExitCode);
  sErr = testing::internal::GetCapturedStderr();
  std::string sLog;
  for (const auto& [sFile, sBytes] : FolderFiles(DataFolderOf(sHome)))
    if (sFile.ends_with(".log"))
      sLog = sBytes;
  // The content is told before the log opens; where the run ended goes to both.
  EXPECT_NE(sErr.find(sShownContent), std::string::npos) << sErr;
  for (const std::string& sText : {sErr, sLog}) {
    expectSafe(sText);
    EXPECT_NE(sText.find("[Misc] Title=\\x1B]0;owned\\x07\\x1B[2J\\r\\x00value in the record, unset in the replay"),
              std::string::npos)
        << sText;
    EXPECT_NE(sText.find("[Misc] \\x1B[31mKey\\x07=1 in the record"), std::string::npos) << sText;
    EXPECT_NE(sText.find("[Misc] Bad=" + sShownMalformed + " in the record, unset in the replay"), std::string::npos)
        << sText;
    // The long value: some of it, and how much was left out.
    const size_t nLong = sText.find("[Misc] Long=vvv");
    const size_t nLongEnd = sText.find(" in the record", nLong);
    ASSERT_NE(nLongEnd, std::string::npos) << sText;
    const std::string sLong = sText.substr(nLong, nLongEnd - nLong);
    EXPECT_NE(sLong.find("v... (and "), std::string::npos) << sLong;
    EXPECT_TRUE(sLong.ends_with(" more bytes)")) << sLong;
    EXPECT_NE(sText.find("[Internal] Own unset in the record, \\x1B]0;owned\\x07\\x1B[2J\\r\\x00 in the replay"),
              std::string::npos)
        << sText;
    EXPECT_NE(sText.find("Vellacor.sav\\x1B]0;owned\\x07\\x1B[2J\\r\\x00" + sShownMalformed +
                         "\\nvellacor: FORGED: the replay ended where its"),
              std::string::npos)
        << sText;
  }

  // The same bytes in the content's identity, told on stderr only.
  std::string sMalformedId = "id " + sMalformed;
  sMalformedId.resize(kInputRecordContentIdBytes, 'e');
  const std::string sMalformedRecord = m_TempDir.Path("malformed.rec");
  WriteBytes(sMalformedRecord, MakeCheckedRecord(sMalformedId, false, kInputRecordVersion, endFiles));
  testing::internal::CaptureStderr();
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--replay=" + sMalformedRecord}), 1);
  sErr = testing::internal::GetCapturedStderr();
  expectSafe(sErr);
  EXPECT_NE(sErr.find("(content id " + sShownMalformed + "eee, this content "), std::string::npos) << sErr;
}

}  // namespace

namespace {

// The game's log in a data folder, "" when there is none.
std::string LogOf(const std::string& sHome) {
  for (const auto& entry : std::filesystem::directory_iterator(DataFolderOf(sHome)))
    if (entry.path().extension() == ".log")
      return ReadBytes(entry.path().string());
  return "";
}

}  // namespace

// The window system asks for paints when it likes (the window shown, uncovered, resized), at other frame steps on
// another machine and none at all headless. A paint only shows the picture: the screens' sprites, whose steps draw
// from the random generator, move on the frame clock alone, so a replay with no paints is in its record's state at
// every check. (A second run in one process starts with the game's time and level of a new process, too.)
TEST_F(InputRecorderTest, PaintsTheWindowAsksForMoveNothingAReplayChecks) {
  const std::string sRecord = m_TempDir.Path("paints.rec");
  const std::string sRecorded = m_TempDir.Path("painted");
  WriteSettings(sRecorded, true);
  kivtest::UseDataFolder(sRecorded);
  int32_t nFrames = 0;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    ++nFrames;
    // The logo's ball and the title's sprites are up: a paint every other frame for a while.
    if (nFrames < 200 && nFrames % 2 == 0) {
      plat::InputEvent ev;
      ev.eKind = plat::InputKind::Exposed;
      plat::GetActiveWindowSystem()->InjectInput(ev);
    }
    if (nFrames == 220)
      kivtest::CloseMainWindow();
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--record=" + sRecord}), 0);
  kivtest::g_FrameScript = nullptr;

  const std::string sReplayed = m_TempDir.Path("unpainted");
  WriteSettings(sReplayed, true);
  kivtest::UseDataFolder(sReplayed);
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 4000, "null", {"--replay=" + sRecord}), 0);
  const std::string sLog = LogOf(sReplayed);
  EXPECT_NE(sLog.find("the run ended where its record did"), std::string::npos) << sLog;
  EXPECT_EQ(sLog.find("first differed"), std::string::npos) << sLog;
}
