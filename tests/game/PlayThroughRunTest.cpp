// Both towns played through as a player plays them, from a fresh data folder: the title's Play, the progress map,
// each level clicked on the map (the play-level dialog's OK where the map asks it), Play on its intro sign, the
// tutorial's lessons followed tip by tip, then the scripted plan (repair, restore, upgrade, buy, build) to the
// passed sign, Continue back to the map where the next level shows, and on: town 1's eight levels, the gate its
// stars open, then the snowy town's six. In the snowy town's second level the player quits by closing the window
// after some building, starts the program again on the same data folder, takes the title's Resume and finds the
// level as it stood, then plays on to the last level. Headless (null window, null graphics device, null sound) on
// a fake clock that moves as the game sleeps, with logging on; driven only by clicks at screen points. After every
// level the profile holds it reached, its stars and its best time; no image, sound, text or font lookup misses and
// the log of each start has no error. Each start is recorded with the input recorder; the records checked in under
// tests/data replay in turn on one data folder (drawing nothing) to the same towns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Src/core/KivLookupMisses.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/EnergyMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMain.h"
#include "game/play/GameMgrBase.h"
#include "game/play/Goal.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/DialogBase.h"
#include "game/screens/MenuDialogs.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TitleScreen.h"
#include "game/world/EventMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "tests/game/LessonInput.h"
#include "tests/game/LevelPlan.h"
#include "tests/game/LevelStartScript.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

namespace {

// Every frame step the script moves the clock on by this much.
constexpr uint32_t kFrameMs = 100;
constexpr int32_t kSettleFrames = 4;
constexpr int32_t kGiveUpFrames = 40;
// Frames the map is left at rest before a level's button is clicked.
constexpr int32_t kMapRestFrames = 10;
// The tip modes of the tutorial's lessons.
constexpr int32_t kLastLessonMode = 3;
// The OK of the play-level dialog the map may ask before a level.
constexpr int32_t kPlayLevelOk = 53104;
// The snowy town's last level, the last one the run plays.
constexpr int32_t kLastLevel = 14;
// The level the player quits after this many moves, with building under way, and comes back to.
constexpr int32_t kQuitLevel = 10;
constexpr int32_t kQuitAfterMoves = 2;
// How long the player stays away before starting again: the energy the snowy town's levels cost comes back.
constexpr uint32_t kAwayMs = 2 * 60 * 60 * 1000;
// Frame steps a program start is given at most.
constexpr int32_t kRunFrames = 8000 * kLastLevel;
// The level the failing script leaves idle, opened by the developer's level jump from the title.
constexpr int32_t kFailLevel = 4;
// The play-through's records, one per program start, and the end they reached, checked in.
constexpr const char* kRecordFiles[] = {"game/playthrough_run1.rec", "game/playthrough_run2.rec"};
constexpr const char* kEndStateFile = "game/playthrough_end.txt";

int32_t Sub() {
  return g_pPlayState != nullptr ? g_pPlayState->m_nSubState : -1;
}

// What the profile held for a level once the map came back after it.
struct LevelResult {
  int32_t nLevel = 0;
  int32_t nSignStars = 0;
  int32_t nElapsedSecs = 0;
  int32_t nProfileStars = -1;
  int32_t nBestTime = -1;
  int32_t nHighestUnlocked = -1;
};

// Every level's stars and best time, and the highest level reached.
std::string ProfileText() {
  std::string s = "reached " + std::to_string(g_TownMgr.m_nHighestUnlockedLevel) + "\n";
  for (int32_t n = 1; n <= kLastLevel; ++n) {
    if (const CTownLevel* pLevel = g_TownMgr.FindLevel(n))
      s += "level " + std::to_string(n) + " stars " + std::to_string(pLevel->m_nStars) + " best " +
           std::to_string(pLevel->m_nBestTime) + "\n";
  }
  return s;
}

// Every plot of the town: its house, owner, state, job and whether it is run down.
std::string PlotsText() {
  std::string s;
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
    s += " plot model " + std::to_string(pPlot->House.nModel) + " owner " + std::to_string(pPlot->House.nOwner) +
         " state " + std::to_string(pPlot->nState) + " job " + std::to_string(pPlot->Job.nType) + " rundown " +
         std::to_string(pPlot->House.bRundown ? 1 : 0) + "\n";
  }
  return s;
}

// The level as the player left it and as the next start gives it back: its clock, the money, workers and
// materials, every plot with its job's progress, and each goal's figure. nRanMs is taken off the clock and the
// running jobs: the level as it stood that much play time before.
std::string LevelStand(uint32_t nRanMs = 0) {
  const auto before = [nRanMs](uint32_t nMs) { return std::to_string(nMs >= nRanMs ? nMs - nRanMs : 0); };
  std::string s = "level " + std::to_string(g_nCurrentLevel) + " time " + before(g_LevelTimer.m_nElapsedMs) +
                  " money " + std::to_string(g_Player.m_nMoney) + " workers " +
                  std::to_string(g_Player.GetFreeWorkers()) + " materials " + std::to_string(g_Player.m_nMaterials) +
                  "\n";
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
    s += " plot model " + std::to_string(pPlot->House.nModel) + " owner " + std::to_string(pPlot->House.nOwner) +
         " state " + std::to_string(pPlot->nState) + " job " + std::to_string(pPlot->Job.nType) + " at " +
         (pPlot->Job.bStarted ? before(pPlot->Job.nElapsed) : std::to_string(pPlot->Job.nElapsed)) + "/" +
         std::to_string(pPlot->Job.nDuration) + "\n";
  }
  for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
    if (const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i])
      s += " goal " + std::to_string(pGoal->GetType()) + " at " + std::to_string(GetGoalCurrentFigure(*pGoal)) +
           " met " + std::to_string(pGoal->IsMet() ? 1 : 0) + "\n";
  }
  return s;
}

// Whether the player's workers have been building on some plot for a while and no job waits for its workers: the
// trucks that bring them have all arrived. The game keeps a level to resume only at such a settled point (it saves
// nothing while a work truck drives), so a player who quits before then finds the level as it was before the order.
bool BuildingUnderWay() {
  constexpr uint32_t kTrucksArrivedMs = 3000;
  bool bBuilding = false;
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
    if (pPlot->Job.nType == kJobNone)
      continue;
    if (!pPlot->Job.bStarted)
      return false;
    bBuilding = bBuilding || (pPlot->House.nOwner == 1 && pPlot->Job.nElapsed >= kTrucksArrivedMs);
  }
  return bBuilding;
}

// The towns as each level was won (money, every plot, the goals), then the profile: what the player could tell
// apart at the end of the play-through.
class CEndState {
public:
  // Called at every frame step: notes the town at the first step of each level's passed state, and the profile
  // on the map.
  void Look() {
    if (GetCurrentStateType() == kStateIdProgress)
      m_sProfile = ProfileText();
    if (GetCurrentStateType() != kStateIdPlay || Sub() != kPlaySubPassed || g_nCurrentLevel == m_nNoted)
      return;
    m_nNoted = g_nCurrentLevel;
    m_sTowns += "level " + std::to_string(g_nCurrentLevel) + " money " + std::to_string(g_Player.m_nMoney) + "\n";
    m_sTowns += PlotsText();
    for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
      if (const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i])
        m_sTowns +=
            " goal " + std::to_string(pGoal->GetType()) + " met " + std::to_string(pGoal->IsMet() ? 1 : 0) + "\n";
    }
  }
  // After the run.
  std::string Text() const { return m_sTowns + m_sProfile; }
  // The towns as each level was won, so far.
  const std::string& Towns() const { return m_sTowns; }
  // The profile as the map last showed it.
  const std::string& Profile() const { return m_sProfile; }

private:
  int32_t m_nNoted = -1;
  std::string m_sTowns;
  std::string m_sProfile;
};

std::string ReadWhole(const std::string& sPath) {
  std::ifstream in(sPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The log's lines that report an error or a failure, one a line.
std::string ErrorLines(const std::string& sLog) {
  std::string sLines;
  std::istringstream in(sLog);
  for (std::string sLine; std::getline(in, sLine);) {
    std::string sLower = sLine;
    std::transform(sLower.begin(), sLower.end(), sLower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (sLower.find("error") != std::string::npos || sLower.find("fail") != std::string::npos)
      sLines += sLine + "\n";
  }
  return sLines;
}

// Every lookup miss of the run, one per line with its kind and count.
std::string LookupMisses() {
  std::string s;
  for (int32_t nKind = 0; nKind < static_cast<int32_t>(EKivLookupKind::Count); ++nKind) {
    const auto eKind = static_cast<EKivLookupKind>(nKind);
    for (const SKivLookupMiss& miss : Kiv_GetLookupMisses(eKind))
      s += std::string(Kiv_LookupKindName(eKind)) + " " + miss.sName + " x" + std::to_string(miss.nCount) + "\n";
  }
  return s;
}

// A click on the button of the dialog on top, once it is of the kind and takes input; true when it was.
bool ClickDialogButton(int32_t nKind, int32_t nId) {
  auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
  if (pDialog == nullptr || pDialog->GetType() != nKind || !pDialog->IsInteractive())
    return false;
  const CKivGuiCtrl* pButton = pDialog->GetCtrlList().FindCtrl(nId);
  if (pButton == nullptr)
    return false;
  kivtest::ClickAt(pButton->m_nCentreX, pButton->m_nCentreY);
  return true;
}

// The scripted player of the play-through, over the program starts of one data folder: on the title Play (or
// Resume when a level was left), then each level in turn from the map to its passed sign, until the last level is
// passed or the player quits the level set to be quit.
class CScriptedPlayer {
public:
  CScriptedPlayer(kivtest::FakeClock* pClock, CEndState* pEnd) : m_pClock(pClock), m_pEnd(pEnd) {}

  // One program start, recorded to sRecord: bResume takes the title's Resume; nQuitLevel (0: none) is the level
  // the player leaves by closing the window. The first fault seen is in Why().
  void Run(const std::string& sRecord, bool bResume, int32_t nQuitLevel) {
    m_bResume = bResume;
    m_nQuitLevel = nQuitLevel;
    m_bTitleDone = false;
    m_bInLevel = false;
    m_bQuitPosted = false;
    m_nMapRest = 0;
    m_move = {};
    m_nWait = 0;
    kivtest::g_FrameScript = [this] { Step(); };
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--record=" + sRecord});
    kivtest::g_FrameScript = nullptr;
    if (nExit != 0 && m_sWhy.empty())
      m_sWhy = "the program exited with " + std::to_string(nExit);
    const int32_t nStopLevel = m_nQuitLevel != 0 ? m_nQuitLevel : kLastLevel + 1;
    if (m_sWhy.empty() && m_nNext < nStopLevel)
      m_sWhy = "the frames ran out before level " + std::to_string(m_nNext) + " was passed";
    if (m_sWhy.empty() && m_nQuitLevel != 0 && !m_bQuitPosted)
      m_sWhy = "level " + std::to_string(m_nQuitLevel) + " was never quit";
  }

  const std::string& Why() const { return m_sWhy; }
  // The levels passed, in order.
  const std::vector<LevelResult>& Results() const { return m_Results; }
  // The level as it stood when the player quit it, and as the next start resumed it.
  const std::string& StandAtQuit() const { return m_sStandAtQuit; }
  const std::string& StandAtResume() const { return m_sStandAtResume; }
  // The stars of the campaign and whether the gated town's gate was open when its first level was clicked.
  int32_t StarsAtGate() const { return m_nStarsAtGate; }
  bool GateWasOpen() const { return m_bGateOpen; }

private:
  void Fail(const std::string& sWhy) {
    if (m_sWhy.empty())
      m_sWhy = sWhy;
    kivtest::CloseMainWindow();
  }

  void Step() {
    m_pClock->Advance(kFrameMs);
    m_pEnd->Look();
    if (m_bQuitPosted)
      return;
    const int32_t nState = GetCurrentStateType();
    // The wheel a day's later start offers over the title is closed unspun.
    if (!m_bTitleDone && kivtest::CloseDailySpinWheel())
      return;
    if (nState == kStateIdTitle) {
      if (!m_bTitleDone)
        m_bTitleDone = kivtest::ClickButton(g_TitleGuiList, m_bResume ? kTitleCmdResume : kTitleCmdPlay);
      return;
    }
    if (nState == kProgressDialogPlayLevel) {
      if (!m_bDialogOk && ++m_nMapRest >= kMapRestFrames) {
        kivtest::PostWindowCommand(kPlayLevelOk);
        m_bDialogOk = true;
      }
      return;
    }
    if (nState == kStateIdProgress) {
      MapStep();
      return;
    }
    if (nState != kStateIdPlay)
      return;
    m_nMapRest = 0;
    // The resumed level comes back as it was left, in play; the script first sees it after one frame step of play.
    if (m_bResume && !m_bInLevel && m_sStandAtResume.empty() && Sub() == kPlaySubPlaying) {
      m_sStandAtResume = LevelStand(kFrameMs);
      if (g_nCurrentLevel != m_nNext)
        return Fail("the title resumed level " + std::to_string(g_nCurrentLevel) + " for " + std::to_string(m_nNext));
      m_bInLevel = true;
      m_bPassed = false;
    }
    if (!m_bInLevel && Sub() == kPlaySubIntro && g_SignMgr.m_bShown) {
      if (g_nCurrentLevel != m_nNext)
        return Fail("the map started level " + std::to_string(g_nCurrentLevel) + " for " + std::to_string(m_nNext));
      if (kivtest::ClickButton(g_PlayGuiList, kSignCmdPlay)) {
        m_bInLevel = true;
        m_bPassed = false;
        m_move = {};
        m_nWait = 0;
        m_nMoves = 0;
      }
      return;
    }
    if (m_bInLevel)
      LevelStep();
  }

  void MapStep() {
    // Back from a passed level: the profile as the map shows it.
    if (m_bInLevel) {
      m_bInLevel = false;
      LevelResult& result = m_Results.back();
      if (const CTownLevel* pLevel = g_TownMgr.FindLevel(result.nLevel)) {
        result.nProfileStars = pLevel->m_nStars;
        result.nBestTime = pLevel->m_nBestTime;
      }
      result.nHighestUnlocked = g_TownMgr.m_nHighestUnlockedLevel;
      if (m_nNext > kLastLevel) {
        kivtest::CloseMainWindow();
        return;
      }
    }
    if (++m_nMapRest < kMapRestFrames)
      return;
    const CTown* pTown = g_TownMgr.FindTownOfLevel(m_nNext);
    const bool bGate = pTown != nullptr && pTown->m_nGateStars > 0 && m_nNext == pTown->m_nFirstLevel;
    if (bGate) {
      m_nStarsAtGate = g_TownMgr.CountStars();
      m_bGateOpen = !pTown->IsGateLocked() && pTown->m_bRevealed;
    }
    if (kivtest::ClickMapLevel(m_nNext)) {
      m_nMapRest = 0;
      m_bDialogOk = false;
    }
  }

  void LevelStep() {
    if (Sub() == kPlaySubPassed && g_SignMgr.m_bShown) {
      if (!m_bPassed) {
        m_bPassed = true;
        LevelResult result;
        result.nLevel = g_nCurrentLevel;
        result.nSignStars = g_LevelTimer.GetStars();
        result.nElapsedSecs = static_cast<int32_t>(g_nLevelCompletionMs / 1000);
        m_Results.push_back(result);
        m_nNext = g_nCurrentLevel + 1;
      }
      kivtest::ClickButton(g_PlayGuiList, kSignCmdContinue);
      return;
    }
    if (Sub() == kPlaySubOutOfTime || Sub() == kPlaySubOutOfTimeDialog || Sub() == kPlaySubFailed) {
      std::string sGoals;
      for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i)
        if (const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i])
          sGoals += " " + std::to_string(pGoal->GetType()) + (pGoal->IsMet() ? "+" : "-");
      return Fail("level " + std::to_string(g_nCurrentLevel) + " ran out of time, goals" + sGoals);
    }
    if (Sub() != kPlaySubPlaying)
      return;
    if (m_nWait > 0) {
      --m_nWait;
      return;
    }
    // The tutorial's lesson leads: the player does what the mayor asks, and nothing else until it ends.
    if (g_TipMgr.m_bTutorial && g_TipMgr.m_nTipMode <= kLastLessonMode && !kivtest::LessonSetsFree()) {
      if (kivtest::FollowLesson())
        m_nWait = kSettleFrames;
      return;
    }
    // Between moves, with building under way, the player of the level to leave closes the window.
    if (g_nCurrentLevel == m_nQuitLevel && m_move.pPlot == nullptr && m_nMoves >= kQuitAfterMoves &&
        BuildingUnderWay()) {
      m_sStandAtQuit = LevelStand();
      m_bQuitPosted = true;
      kivtest::CloseMainWindow();
      return;
    }
    if (m_move.pPlot == nullptr) {
      m_move = kivtest::ChooseMove();
      m_nButton = 0;
      int32_t x = 0, y = 0;
      if (m_move.pPlot != nullptr && kivtest::PlotClickPoint(m_move.pPlot, &x, &y)) {
        kivtest::ClickAt(x, y);
        m_nWait = kSettleFrames;
        m_nGiveUp = kGiveUpFrames;
      }
      return;
    }
    if (kivtest::ClickButton(g_PlayGuiList, m_move.buttons[m_nButton])) {
      m_nWait = kSettleFrames;
      if (++m_nButton < m_move.buttons.size())
        return;
      ++m_nMoves;
    } else if (--m_nGiveUp > 0) {
      return;
    }
    m_move = {};
    m_nWait = kSettleFrames * 2;
  }

  kivtest::FakeClock* m_pClock;
  CEndState* m_pEnd;
  std::string m_sWhy;
  std::vector<LevelResult> m_Results;
  int32_t m_nNext = 1;  // the level the player goes for next
  bool m_bResume = false;
  int32_t m_nQuitLevel = 0;
  bool m_bTitleDone = false;
  bool m_bInLevel = false;
  bool m_bPassed = false;
  bool m_bDialogOk = false;
  bool m_bQuitPosted = false;
  int32_t m_nMapRest = 0;
  kivtest::Move m_move;
  size_t m_nButton = 0;
  int32_t m_nWait = 0;
  int32_t m_nGiveUp = 0;
  int32_t m_nMoves = 0;
  std::string m_sStandAtQuit;
  std::string m_sStandAtResume;
  int32_t m_nStarsAtGate = -1;
  bool m_bGateOpen = false;
};

class PlayThroughRunTest : public kivtest::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    g_pfnFrameScript = &kivtest::RunFrameScript;
    ResetProgressSavedView();
    // Each test counts only its own runs' misses.
    Kiv_ResetLookupMisses();
  }
  void TearDown() override {
    kivtest::g_FrameScript = nullptr;
    g_pfnFrameScript = nullptr;
    g_nStartLevel = 1;
    ResetProgressSavedView();
    unsetenv("VELLACOR_DATA_HOME");
    TempDirTest::TearDown();
  }

  // A fresh data folder whose settings turn logging on; false when it cannot be made.
  bool FreshDataFolder(const char* pszName) {
    kivtest::UseDataFolder(m_TempDir.Path(pszName));
    char szPath[1024] = {};
    if (!MakeUserDataPath(szPath, sizeof(szPath)))
      return false;
    std::ofstream(std::string(szPath) + kKivIniFileName) << "[Internal]\nEnableLogging=1\n";
    g_sUserDataPath[0] = '\0';
    return true;
  }

  // The log the last run wrote.
  static std::string LastLog() {
    char szPath[1024] = {};
    return GetLogFilePath(szPath, sizeof(szPath)) ? ReadWhole(szPath) : std::string();
  }

  // The records played in turn on one fresh data folder, nothing drawn; the script only looks. The first
  // non-zero exit, or 0.
  int Replay(const std::vector<std::string>& records, const char* pszData, CEndState* pEnd) {
    FreshDataFolder(pszData);
    kivtest::g_FrameScript = [&] { pEnd->Look(); };
    int nExit = 0;
    for (const std::string& sRecord : records) {
      ResetProgressSavedView();
      nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--replay=" + sRecord});
      if (nExit != 0)
        break;
    }
    kivtest::g_FrameScript = nullptr;
    return nExit;
  }

  kivtest::FakeClock m_Clock{50000};
};

TEST_F(PlayThroughRunTest, BothTownsArePlayedThroughWithAQuitAndResumeWithoutMissOrError) {
  ASSERT_TRUE(FreshDataFolder("data"));
  CEndState end;
  CScriptedPlayer player(&m_Clock, &end);
  const std::string sRecords[] = {m_TempDir.Path("run1.rec"), m_TempDir.Path("run2.rec")};

  // The first start: town 1, the gate, the snowy town up to the level the player leaves.
  player.Run(sRecords[0], false, kQuitLevel);
  ASSERT_EQ(player.Why(), "");
  EXPECT_EQ(LookupMisses(), "");
  const std::string sFirstLog = LastLog();
  EXPECT_FALSE(sFirstLog.empty()) << "logging was on";
  EXPECT_EQ(ErrorLines(sFirstLog), "");
  // Town 1's stars opened the gate: the snowy town's first level was clicked through an open gate.
  EXPECT_GE(player.StarsAtGate(), 9);
  EXPECT_TRUE(player.GateWasOpen());

  // The second start on the same data folder, two hours later: the title offers the level left, which comes back as
  // it stood, and the player plays it and the rest to the end.
  m_Clock.Advance(kAwayMs);
  ResetProgressSavedView();
  player.Run(sRecords[1], true, 0);
  EXPECT_EQ(player.Why(), "");
  EXPECT_FALSE(player.StandAtQuit().empty());
  EXPECT_EQ(player.StandAtResume(), player.StandAtQuit());
  EXPECT_NE(player.StandAtQuit().find("level " + std::to_string(kQuitLevel) + " "), std::string::npos);
  EXPECT_EQ(LookupMisses(), "");
  const std::string sSecondLog = LastLog();
  EXPECT_NE(sSecondLog.find("LoadGame_Internal() - Success"), std::string::npos);
  EXPECT_EQ(ErrorLines(sSecondLog), "");

  const std::vector<LevelResult>& results = player.Results();
  EXPECT_EQ(results.size(), static_cast<size_t>(kLastLevel));
  for (size_t i = 0; i < results.size(); ++i) {
    const LevelResult& r = results[i];
    SCOPED_TRACE("level " + std::to_string(r.nLevel));
    EXPECT_EQ(r.nLevel, static_cast<int32_t>(i) + 1);
    EXPECT_GE(r.nSignStars, 1) << "won after " << r.nElapsedSecs << " s";
    EXPECT_EQ(r.nProfileStars, r.nSignStars);
    // The first win's time is the best: whole seconds of the level's completion clock.
    EXPECT_GE(r.nBestTime, 1);
    EXPECT_EQ(r.nBestTime, r.nElapsedSecs);
    // The next level shows on the map (the last one's number stays the highest).
    EXPECT_GE(r.nHighestUnlocked, std::min(r.nLevel + 1, kLastLevel));
  }

  // The next start reads the profile the map last showed back from the data folder.
  EXPECT_NE(end.Profile().find("level " + std::to_string(kLastLevel) + " stars"), std::string::npos) << end.Profile();
  std::string sReadBack;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (!kivtest::CloseDailySpinWheel() && GetCurrentStateType() == kStateIdTitle && sReadBack.empty()) {
      sReadBack = ProfileText();
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 2000, "null"), 0);
  kivtest::g_FrameScript = nullptr;
  EXPECT_EQ(sReadBack, end.Profile());

  // KIV_UPDATE_GOLDEN=1 checks this run in as the replay regression's records and end state.
  if (const char* pszUpdate = std::getenv("KIV_UPDATE_GOLDEN");
      pszUpdate != nullptr && pszUpdate[0] == '1' && !HasFailure()) {
    for (size_t i = 0; i < std::size(kRecordFiles); ++i)
      std::filesystem::copy_file(sRecords[i], kivtest::GoldenPath(kRecordFiles[i]),
                                 std::filesystem::copy_options::overwrite_existing);
    std::ofstream(kivtest::GoldenPath(kEndStateFile), std::ios::binary | std::ios::trunc) << end.Text();
  }
}

// The checked-in records of the play-through's two starts, played again in turn on one data folder on the null
// device (it draws nothing): every level is won with the towns as the recorded run left them (money, plots,
// goals), and every level's stars and best time. A change to the game or its content that moves the play on makes
// them part; KIV_UPDATE_GOLDEN=1 on the play-through records them anew.
TEST_F(PlayThroughRunTest, TheRecordsReplayToTheSameEndDrawingNothing) {
  const std::string sExpected = ReadWhole(kivtest::GoldenPath(kEndStateFile));
  ASSERT_FALSE(sExpected.empty()) << "no end state checked in at " << kivtest::GoldenPath(kEndStateFile);
  std::vector<std::string> records;
  for (const char* pszRecord : kRecordFiles)
    records.push_back(kivtest::GoldenPath(pszRecord));
  CEndState end;
  ASSERT_EQ(Replay(records, "replay", &end), 0);
  EXPECT_EQ(end.Text(), sExpected);
  EXPECT_EQ(LookupMisses(), "");
}

// A record replays the same after another run of the program in this process: a level left idle until its
// market has drawn, on a data folder of its own, leaves nothing behind that the first start's record meets (the
// sale draw of town 1's later levels among it). The towns as the first record won its levels are those checked in.
TEST_F(PlayThroughRunTest, TheFirstRecordReplaysTheSameAfterAnotherRunInTheProcess) {
  constexpr int32_t kIdleLevel = 4;
  constexpr int32_t kIdleFrames = 3000;
  ASSERT_TRUE(FreshDataFolder("before"));
  kivtest::CLevelStartScript start(kIdleLevel);
  bool bDrawn = false;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (start.Step())
      return;
    if (!bDrawn && start.IsIntroPlayed() && g_EventMgr.m_nDrawPos != 0) {
      bDrawn = true;
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kIdleFrames, "null"), 0);
  ASSERT_TRUE(bDrawn) << "the idle level's market never drew";
  g_nStartLevel = 1;

  const std::string sExpected = ReadWhole(kivtest::GoldenPath(kEndStateFile));
  CEndState end;
  ASSERT_EQ(Replay({kivtest::GoldenPath(kRecordFiles[0])}, "replay", &end), 0);
  EXPECT_NE(end.Towns().find("level " + std::to_string(kQuitLevel - 1) + " money"), std::string::npos) << end.Towns();
  EXPECT_EQ(end.Towns(), sExpected.substr(0, end.Towns().size()));
}

// A level left idle runs out of time: the out-of-time dialog's Cancel, the failed sign, its Replay, the play-level
// dialog's OK, and the level starts again from its intro with the play's energy spent.
TEST_F(PlayThroughRunTest, ALevelRunOutOfTimeFailsAndItsReplaySpendsTheEnergy) {
  ASSERT_TRUE(FreshDataFolder("idle"));
  kivtest::CLevelStartScript start(kFailLevel);
  bool bTimedOut = false, bFailSign = false, bReplay = false, bOk = false;
  bool bAgain = false;
  int32_t nEnergyAtFail = -1, nEnergyAgain = -1, nCost = -1, nLevelAgain = -1;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (start.Step())
      return;
    if (ClickDialogButton(kDialogKindOutOfTime, kDialogButtonCancel)) {
      bTimedOut = true;
      return;
    }
    if (!bReplay && Sub() == kPlaySubFailed && g_SignMgr.m_bShown) {
      if (!bFailSign) {
        bFailSign = true;
        nEnergyAtFail = g_EnergyMgr.GetEnergy();
      }
      bReplay = kivtest::ClickButton(g_PlayGuiList, kSignCmdReplayFail);
      return;
    }
    if (bReplay && !bOk && ClickDialogButton(kProgressDialogPlayLevel, kDialogButtonOk)) {
      bOk = true;
      nCost = GetLevelPlayCost();
      return;
    }
    if (bOk && !bAgain && Sub() == kPlaySubIntro) {
      bAgain = true;
      nEnergyAgain = g_EnergyMgr.GetEnergy();
      nLevelAgain = g_nCurrentLevel;
      kivtest::CloseMainWindow();
    }
  };
  ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 20000, "null"), 0);
  kivtest::g_FrameScript = nullptr;
  ASSERT_TRUE(start.IsIntroPlayed());
  EXPECT_TRUE(bTimedOut) << "the out-of-time dialog never took its Cancel";
  ASSERT_TRUE(bFailSign) << "the failed sign never showed";
  ASSERT_TRUE(bReplay) << "the failed sign's Replay was never clicked";
  ASSERT_TRUE(bOk) << "the play-level dialog never came up";
  ASSERT_TRUE(bAgain) << "the level did not start again";
  EXPECT_EQ(nLevelAgain, kFailLevel);
  EXPECT_GT(nCost, 0);
  EXPECT_EQ(nEnergyAgain, std::max(0, nEnergyAtFail - nCost));
  EXPECT_EQ(LookupMisses(), "");
  EXPECT_EQ(ErrorLines(LastLog()), "");
}

}  // namespace
