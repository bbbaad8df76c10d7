// Town 1 played through as a player plays it, from a fresh data folder: the title's Play, the progress map, each
// level clicked on the map, Play on its intro sign, the tutorial's lessons followed tip by tip, then the scripted
// plan (repair, restore, upgrade, buy, build) to the passed sign, Continue back to the map where the next level
// shows, and on. Headless (null window, null graphics device, null sound) on a fake clock that moves as the game
// sleeps, with logging on; driven only by clicks at screen points. After every level the profile holds it
// reached, its stars and its best time; no image, sound, text or font lookup misses and the log has no error.
// The run is recorded with the input recorder; the record checked in under tests/data replays (drawing nothing)
// to the same town.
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
#include "game/GameMain.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/management/EnergyMgr.h"
#include "game/management/GameMgrBase.h"
#include "game/management/Goal.h"
#include "game/management/GoalMgr.h"
#include "game/management/LevelTimer.h"
#include "game/management/PlayGuiList.h"
#include "game/management/PlayRun.h"
#include "game/management/PlayState.h"
#include "game/management/TownMgr.h"
#include "game/screens/BaseState.h"
#include "game/screens/DialogBase.h"
#include "game/screens/MenuDialogs.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TitleScreen.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "tests/game/LessonInput.h"
#include "tests/game/LevelPlan.h"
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
// The levels of town 1 the run plays, and the frame steps it is given for them.
constexpr int32_t kTownOneLevels = 8;
constexpr int32_t kRunFrames = 8000 * kTownOneLevels;
// The level the failing script leaves idle, opened by the developer's level jump from the title.
constexpr int32_t kFailLevel = 4;
constexpr int32_t kCmdStartPlay = 40006;
// The play-through's record and the end it reached, checked in.
constexpr const char* kRecordFile = "game/town1_playthrough.rec";
constexpr const char* kEndStateFile = "game/town1_playthrough_end.txt";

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

// Every town 1 level's stars and best time, and the highest level reached.
std::string ProfileText() {
  std::string s = "reached " + std::to_string(g_TownMgr.m_nHighestUnlockedLevel) + "\n";
  for (int32_t n = 1; n <= kTownOneLevels; ++n) {
    if (const CTownLevel* pLevel = g_TownMgr.FindLevel(n))
      s += "level " + std::to_string(n) + " stars " + std::to_string(pLevel->m_nStars) + " best " +
           std::to_string(pLevel->m_nBestTime) + "\n";
  }
  return s;
}

// The town as each level was won (money, every plot, the goals), then the profile: what the player could tell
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
    for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
      m_sTowns += " plot model " + std::to_string(pPlot->House.nModel) + " owner " +
                  std::to_string(pPlot->House.nOwner) + " state " + std::to_string(pPlot->nState) + " job " +
                  std::to_string(pPlot->Job.nType) + " rundown " + std::to_string(pPlot->House.bRundown ? 1 : 0) + "\n";
    }
    for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
      if (const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i])
        m_sTowns +=
            " goal " + std::to_string(pGoal->GetType()) + " met " + std::to_string(pGoal->IsMet() ? 1 : 0) + "\n";
    }
  }
  // After the run.
  std::string Text() const { return m_sTowns + m_sProfile; }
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

// The log's lines that report an error or a failure.
std::vector<std::string> ErrorLines(const std::string& sLog) {
  std::vector<std::string> lines;
  std::istringstream in(sLog);
  for (std::string sLine; std::getline(in, sLine);) {
    std::string sLower = sLine;
    std::transform(sLower.begin(), sLower.end(), sLower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (sLower.find("error") != std::string::npos || sLower.find("fail") != std::string::npos)
      lines.push_back(sLine);
  }
  return lines;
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

  // The play-through of town 1, recorded to sRecord; the results of the levels passed, in order.
  std::vector<LevelResult> PlayTownOne(const std::string& sRecord, std::string* psWhy, CEndState* pEnd) {
    std::vector<LevelResult> results;
    int32_t nNext = 1;  // the level the player goes for next
    bool bPlayPressed = false;
    bool bInLevel = false;
    bool bIntro = false;
    bool bPassed = false;
    bool bDialogOk = false;
    int32_t nMapRest = 0;
    kivtest::Move move;
    size_t nButton = 0;
    int32_t nWait = 0;
    int32_t nGiveUp = 0;
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      const int32_t nState = GetCurrentStateType();
      pEnd->Look();
      if (nState == kStateIdTitle) {
        if (!bPlayPressed && !kivtest::CloseDailySpinWheel())
          bPlayPressed = kivtest::ClickButton(g_TitleGuiList, kTitleCmdPlay);
        return;
      }
      if (nState == kProgressDialogPlayLevel) {
        if (!bDialogOk && ++nMapRest >= kMapRestFrames) {
          kivtest::PostWindowCommand(kPlayLevelOk);
          bDialogOk = true;
        }
        return;
      }
      if (nState == kStateIdProgress) {
        // Back from a passed level: the profile as the map shows it.
        if (bInLevel) {
          bInLevel = false;
          LevelResult& result = results.back();
          if (const CTownLevel* pLevel = g_TownMgr.FindLevel(result.nLevel)) {
            result.nProfileStars = pLevel->m_nStars;
            result.nBestTime = pLevel->m_nBestTime;
          }
          result.nHighestUnlocked = g_TownMgr.m_nHighestUnlockedLevel;
          if (nNext > kTownOneLevels) {
            kivtest::CloseMainWindow();
            return;
          }
        }
        if (++nMapRest >= kMapRestFrames && kivtest::ClickMapLevel(nNext)) {
          nMapRest = 0;
          bDialogOk = false;
        }
        return;
      }
      if (nState != kStateIdPlay)
        return;
      nMapRest = 0;
      if (!bInLevel && Sub() == kPlaySubIntro && g_SignMgr.m_bShown) {
        if (g_nCurrentLevel != nNext) {
          *psWhy = "the map started level " + std::to_string(g_nCurrentLevel) + " for " + std::to_string(nNext);
          kivtest::CloseMainWindow();
          return;
        }
        bIntro = kivtest::ClickButton(g_PlayGuiList, kSignCmdPlay);
        if (bIntro) {
          bInLevel = true;
          bPassed = false;
          move = {};
          nWait = 0;
        }
        return;
      }
      if (!bInLevel)
        return;
      if (Sub() == kPlaySubPassed && g_SignMgr.m_bShown) {
        if (!bPassed) {
          bPassed = true;
          LevelResult result;
          result.nLevel = g_nCurrentLevel;
          result.nSignStars = g_LevelTimer.GetStars();
          result.nElapsedSecs = static_cast<int32_t>(g_nLevelCompletionMs / 1000);
          results.push_back(result);
          nNext = g_nCurrentLevel + 1;
        }
        kivtest::ClickButton(g_PlayGuiList, kSignCmdContinue);
        return;
      }
      if (Sub() == kPlaySubOutOfTime || Sub() == kPlaySubOutOfTimeDialog || Sub() == kPlaySubFailed) {
        std::string sGoals;
        for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i)
          if (const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i])
            sGoals += " " + std::to_string(pGoal->GetType()) + (pGoal->IsMet() ? "+" : "-");
        *psWhy = "level " + std::to_string(g_nCurrentLevel) + " ran out of time, goals" + sGoals;
        kivtest::CloseMainWindow();
        return;
      }
      if (Sub() != kPlaySubPlaying)
        return;
      if (nWait > 0) {
        --nWait;
        return;
      }
      // The tutorial's lesson leads: the player does what the mayor asks, and nothing else until it ends.
      if (g_TipMgr.m_bTutorial && g_TipMgr.m_nTipMode <= kLastLessonMode && !kivtest::LessonSetsFree()) {
        if (kivtest::FollowLesson())
          nWait = kSettleFrames;
        return;
      }
      if (move.pPlot == nullptr) {
        move = kivtest::ChooseMove();
        nButton = 0;
        int32_t x = 0, y = 0;
        if (move.pPlot != nullptr && kivtest::PlotClickPoint(move.pPlot, &x, &y)) {
          kivtest::ClickAt(x, y);
          nWait = kSettleFrames;
          nGiveUp = kGiveUpFrames;
        }
        return;
      }
      if (kivtest::ClickButton(g_PlayGuiList, move.buttons[nButton])) {
        nWait = kSettleFrames;
        if (++nButton < move.buttons.size())
          return;
      } else if (--nGiveUp > 0) {
        return;
      }
      move = {};
      nWait = kSettleFrames * 2;
    };
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--record=" + sRecord});
    kivtest::g_FrameScript = nullptr;
    if (nExit != 0 && psWhy->empty())
      *psWhy = "the program exited with " + std::to_string(nExit);
    if (psWhy->empty() && nNext <= kTownOneLevels)
      *psWhy = "the frames ran out before level " + std::to_string(nNext) + " was passed";
    return results;
  }

  // The record played on a fresh data folder, nothing drawn; the script only looks: the town at the last frame
  // step.
  int Replay(const std::string& sRecord, const char* pszData, CEndState* pEnd) {
    FreshDataFolder(pszData);
    kivtest::g_FrameScript = [&] { pEnd->Look(); };
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "null", {"--replay=" + sRecord});
    kivtest::g_FrameScript = nullptr;
    return nExit;
  }

  kivtest::FakeClock m_Clock{50000};
};

TEST_F(PlayThroughRunTest, TownOneIsPlayedThroughFromTheTitleWithoutMissOrError) {
  ASSERT_TRUE(FreshDataFolder("data"));
  std::string sWhy;
  CEndState end;
  const std::string sRecord = m_TempDir.Path("town1.rec");
  const std::vector<LevelResult> results = PlayTownOne(sRecord, &sWhy, &end);
  const std::string sEndText = end.Text();
  EXPECT_EQ(sWhy, "");
  EXPECT_EQ(results.size(), static_cast<size_t>(kTownOneLevels));
  for (size_t i = 0; i < results.size(); ++i) {
    const LevelResult& r = results[i];
    SCOPED_TRACE("level " + std::to_string(r.nLevel));
    EXPECT_EQ(r.nLevel, static_cast<int32_t>(i) + 1);
    EXPECT_GE(r.nSignStars, 1) << "won after " << r.nElapsedSecs << " s";
    EXPECT_EQ(r.nProfileStars, r.nSignStars);
    // The first win's time is the best: whole seconds of the level's completion clock.
    EXPECT_GE(r.nBestTime, 1);
    EXPECT_EQ(r.nBestTime, r.nElapsedSecs);
    // The next level shows on the map (town 1's last opens the gate's town, whose level follows on).
    EXPECT_GE(r.nHighestUnlocked, r.nLevel + 1);
  }
  EXPECT_EQ(LookupMisses(), "");
  const std::string sLogText = LastLog();
  // The next start reads the profile the map last showed back from the data folder.
  EXPECT_NE(end.Profile().find("level 8 stars"), std::string::npos) << end.Profile();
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
  EXPECT_FALSE(sLogText.empty()) << "logging was on";
  const std::vector<std::string> errors = ErrorLines(sLogText);
  std::string sErrors;
  for (const std::string& sLine : errors)
    sErrors += sLine + "\n";
  EXPECT_EQ(sErrors, "");

  // KIV_UPDATE_GOLDEN=1 checks this run in as the replay regression's record and end state.
  if (const char* pszUpdate = std::getenv("KIV_UPDATE_GOLDEN");
      pszUpdate != nullptr && pszUpdate[0] == '1' && !HasFailure()) {
    std::filesystem::copy_file(sRecord, kivtest::GoldenPath(kRecordFile),
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(kivtest::GoldenPath(kEndStateFile), std::ios::binary | std::ios::trunc) << sEndText;
  }
}

// The checked-in record of the play-through, played again on the null device (it draws nothing): every level is
// won with the town as the recorded run left it (money, plots, goals), and every level's stars and best time. A change
// to the game or its content that moves the play on makes it part; KIV_UPDATE_GOLDEN=1 on the play-through records it
// anew.
TEST_F(PlayThroughRunTest, TheTownOneRecordReplaysToTheSameEndDrawingNothing) {
  const std::string sExpected = ReadWhole(kivtest::GoldenPath(kEndStateFile));
  ASSERT_FALSE(sExpected.empty()) << "no end state checked in at " << kivtest::GoldenPath(kEndStateFile);
  CEndState end;
  ASSERT_EQ(Replay(kivtest::GoldenPath(kRecordFile), "replay", &end), 0);
  EXPECT_EQ(end.Text(), sExpected);
  EXPECT_EQ(LookupMisses(), "");
}

// A level left idle runs out of time: the out-of-time dialog's Cancel, the failed sign, its Replay, the play-level
// dialog's OK, and the level starts again from its intro with the play's energy spent.
TEST_F(PlayThroughRunTest, ALevelRunOutOfTimeFailsAndItsReplaySpendsTheEnergy) {
  ASSERT_TRUE(FreshDataFolder("idle"));
  bool bAsked = false, bIntro = false, bTimedOut = false, bFailSign = false, bReplay = false, bOk = false;
  bool bAgain = false;
  int32_t nEnergyAtFail = -1, nEnergyAgain = -1, nCost = -1, nLevelAgain = -1;
  kivtest::g_FrameScript = [&] {
    m_Clock.Advance(kFrameMs);
    if (!bAsked && GetCurrentStateType() == kStateIdTitle) {
      g_nStartLevel = kFailLevel;
      kivtest::PostWindowCommand(kCmdStartPlay);
      bAsked = true;
      return;
    }
    if (!bIntro && Sub() == kPlaySubIntro && g_SignMgr.m_bShown) {
      bIntro = kivtest::ClickButton(g_PlayGuiList, kSignCmdPlay);
      return;
    }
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
  ASSERT_TRUE(bIntro);
  EXPECT_TRUE(bTimedOut) << "the out-of-time dialog never took its Cancel";
  ASSERT_TRUE(bFailSign) << "the failed sign never showed";
  ASSERT_TRUE(bReplay) << "the failed sign's Replay was never clicked";
  ASSERT_TRUE(bOk) << "the play-level dialog never came up";
  ASSERT_TRUE(bAgain) << "the level did not start again";
  EXPECT_EQ(nLevelAgain, kFailLevel);
  EXPECT_GT(nCost, 0);
  EXPECT_EQ(nEnergyAgain, std::max(0, nEnergyAtFail - nCost));
  EXPECT_EQ(LookupMisses(), "");
  EXPECT_EQ(ErrorLines(LastLog()), std::vector<std::string>{});
}

}  // namespace
