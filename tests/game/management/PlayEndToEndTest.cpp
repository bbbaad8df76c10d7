// Whole levels on the default content, headless (null window, null graphics device, null audio, a fake clock that
// moves as the game sleeps), driven only by the game's own commands and input: a level won by building its
// house, a level run out of time, and a level left and resumed from its save file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenuHouse.h"
#include "game/interface/BarMenuPlot.h"
#include "game/interface/BarMenus.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMain.h"
#include "game/play/GameMgrBase.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/DialogParams.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TitleScreen.h"
#include "game/world/CandyMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "online/LeanplumMgr.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/AnalyticsSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int32_t kCmdLoadSavedGame = 40150;
constexpr int32_t kDialogKindOutOfTime = 80;
constexpr int32_t kDialogKindPlayLevel = 84;
// The first track, whatever an earlier run in this process chose.
const std::vector<std::string> kFirstTrack = {"TRACK:1"};
// Given to a run whose pictures a test compares: it draws on the memory device instead of the null one.
const std::string kShowing = "<showing>";
// Text edges may round differently from one build to another.
constexpr int kSignTolerance = 3;
constexpr int32_t kLevel = 4;
// A frame step's ceiling: every frame the script moves the clock on by this much.
constexpr uint32_t kScriptFrameMs = 100;

// The script run at the end of every frame step, and the window's queue the runs are driven through.
std::function<void()>& g_Script = kivtest::g_FrameScript;
void Post(int32_t nId) {
  kivtest::PostWindowCommand(nId);
}
void (&Close)() = kivtest::CloseMainWindow;
void (&Inject)(plat::InputKind, int32_t, int32_t) = kivtest::InjectAt;
using kivtest::CloseDailySpinWheel;
using kivtest::PlotClickPoint;

// An empty lot the player owns or can buy now that a click reaches.
PlotRecord* FindBuildableLot() {
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
    int32_t x = 0, y = 0;
    const bool bOwnedLot = pPlot->House.nModel == 0 && pPlot->House.nOwner == 1 && pPlot->Job.nType == kJobNone;
    const bool bLotForSale = pPlot->House.nModel == 0 && pPlot->House.nOwner == 0 && pPlot->nState == kPlotStateForSale;
    if ((bOwnedLot || bLotForSale) && PlotClickPoint(pPlot, &x, &y))
      return pPlot;
  }
  return nullptr;
}

// The names of the analytics events the program tracked so far, in order; whether its session ran.
std::vector<std::string> g_TrackedEvents;
bool g_bAnalyticsStarted = false;
std::vector<std::string> TrackedEvents() {
  g_bAnalyticsStarted = g_bAnalyticsStarted || g_LeanplumMgr.IsStarted();
  return g_TrackedEvents;
}

bool Has(const std::vector<std::string>& names, const char* pszName) {
  return std::find(names.begin(), names.end(), pszName) != names.end();
}

class PlayEndToEndTest : public kivtest::ProgramRunTest {
protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    g_PlaySubStateTrace.clear();
    // The program's analytics and collector talk to the loopback server; the start reply switches the level
    // reports on.
    m_Online.RouteAllHosts();
    m_Online.SetDefaultReply({200, "retval=ok"});
    m_Online.SetReply("/api", {200, kivtest::AnalyticsReplyWithVars({{"Internal/Collector/SendLevelPass", 1},
                                                                     {"Internal/Collector/SendLevelFail", 1}})});
    char szData[1024];
    ASSERT_TRUE(MakeUserDataPath(szData, sizeof(szData)));
    const std::string sData = szData;
    ASSERT_EQ(sData.rfind(m_TempDir.GetPath(), 0), 0u);
    m_TempDir.WriteFile(sData.substr(m_TempDir.GetPath().size()) + kKivIniFileName,
                        "[Net]\nAnalyticsHost=analytics.vellacor.test\nCollectorDomain=collect.vellacor.test\n");
    g_TrackedEvents.clear();
    g_bAnalyticsStarted = false;
    g_LeanplumMgr.m_pfnOnCall = [](const std::string& sQuery) {
      const size_t nAt = sQuery.find("&event=");
      if (nAt != std::string::npos)
        g_TrackedEvents.push_back(sQuery.substr(nAt + 7, sQuery.find('&', nAt + 7) - nAt - 7));
    };
  }
  void TearDown() override {
    g_LeanplumMgr.m_pfnOnCall = nullptr;
    ProgramRunTest::TearDown();
  }

  // One run of the program for at most nFrames frame steps; the script acts at the end of each.
  // The runs check state and draw on the null device; a run that compares what the window shows passes kShowing.
  int Run(int32_t nFrames, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> switches;
    std::copy_if(extra.begin(), extra.end(), std::back_inserter(switches), [](const auto& s) { return s != kShowing; });
    const bool bDrawn = switches.size() != extra.size();
    return kivtest::RunProgram(VELLACOR_GAME_DIR, nFrames, bDrawn ? "memory" : "null", switches);
  }

  std::filesystem::path FindInData(const std::string& sName) const {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(m_TempDir.Path("data"), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().filename() == sName)
        return it->path();
    }
    return {};
  }

  // The title is up: the level is asked for once.
  static bool StartLevelFromTitle(bool* pAsked) {
    CloseDailySpinWheel();
    if (*pAsked || GetCurrentStateType() != kStateIdTitle)
      return false;
    g_nStartLevel = kLevel;
    Post(kCmdStartPlay);
    *pAsked = true;
    return true;
  }
  // Once playing, the level is won by its cheat; once the passed sign rests, its Continue button is clicked.
  static void WinAndContinue(bool* pWon, bool* pContinued) {
    if (!*pWon && kivtest::PlaySubState() == kPlaySubPlaying) {
      Post(kPlayCmdCheatWin);
      *pWon = true;
    }
    if (!*pContinued && kivtest::PlaySubState() == kPlaySubPassed && SignResting())
      *pContinued = ClickPlayButton(kSignCmdContinue);
  }
  // The title is up: the saved game is asked for once.
  static void ResumeFromTitle(bool* pAsked) {
    CloseDailySpinWheel();
    if (*pAsked || GetCurrentStateType() != kStateIdTitle)
      return;
    Post(kCmdLoadSavedGame);
    *pAsked = true;
  }
  // The intro sign has landed: its play button.
  static void PlayFromIntroSign(bool* pDone) {
    if (*pDone || kivtest::PlaySubState() != kPlaySubIntro || !g_SignMgr.m_bShown)
      return;
    Post(kSignCmdPlay);
    *pDone = true;
  }

  // The sign has landed and its buttons are live.
  static bool SignResting() {
    CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
    const CSprite* pSign = pMgr != nullptr ? pMgr->FindSpriteById(kSignSpriteId) : nullptr;
    return g_SignMgr.m_bShown && pSign != nullptr && pSign->m_pLogic != nullptr &&
           pSign->m_pLogic->m_nState == kSignStateRest;
  }
  // A player's click on the centre of a button on the play screen; false when it is not there.
  static bool ClickPlayButton(int32_t nId) {
    const CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId);
    if (pCtrl == nullptr)
      return false;
    const int32_t x = (pCtrl->m_nLeft + pCtrl->m_nRight) / 2;
    const int32_t y = (pCtrl->m_nTop + pCtrl->m_nBottom) / 2;
    Inject(plat::InputKind::MouseMove, x, y);
    Inject(plat::InputKind::MouseDown, x, y);
    Inject(plat::InputKind::MouseUp, x, y);
    return true;
  }
  static bool ConfettiLeft() {
    CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
    return pMgr != nullptr && pMgr->FindSpriteById(kSignConfettiSpriteId) != nullptr;
  }

  // What the player sees of the resting sign in the window: its pane left of the person beside it, from the last
  // frame shown.
  static bool ReadSignPicture(plat::GfxImage* pOut) {
    CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
    const CSprite* pSign = pMgr != nullptr ? pMgr->FindSpriteById(kSignSpriteId) : nullptr;
    const CImage* pPane = g_SignMgr.m_pSign != nullptr ? g_SignMgr.m_pSign->GetPaneImage() : nullptr;
    plat::GfxImage screen;
    if (pSign == nullptr || pPane == nullptr || g_DisplayMgr == nullptr ||
        g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(screen) != plat::GfxResult::Ok)
      return false;
    constexpr int32_t kInset = 12;
    constexpr int32_t kTopInset = 4;
    constexpr int32_t kPersonLeft = 690;
    const int32_t nLeft = pSign->m_nX - pPane->m_nCentreX + kInset;
    const int32_t nTop = pSign->m_nY - pPane->m_nCentreY + kTopInset;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    kivtest::GameToClient(nLeft, nTop, &x0, &y0);
    kivtest::GameToClient(std::min(kPersonLeft, nLeft + pPane->m_nWidth - 2 * kInset),
                          nTop + pPane->m_nHeight - kTopInset - kInset, &x1, &y1);
    if (x0 < 0 || y0 < 0 || x1 <= x0 || x1 > screen.nWidth || y1 > screen.nHeight)
      return false;
    pOut->nWidth = x1 - x0;
    pOut->nHeight = y1 - y0;
    pOut->pixels.clear();
    for (int y = y0; y < y1; ++y)
      pOut->pixels.insert(pOut->pixels.end(), screen.pixels.begin() + y * screen.nWidth + x0,
                          screen.pixels.begin() + y * screen.nWidth + x1);
    return true;
  }

  kivtest::FakeClock m_Clock{50000};
  kivtest::LoopbackHttpServer m_Online;
  kivtest::CollectorRecorder m_Collector;
  int32_t m_nOrderedCommand = 0;
};

TEST_F(PlayEndToEndTest, ALevelIsWonByBuildingItsHouse) {
  bool bAsked = false;
  bool bIntro = false;
  int32_t nStep = 0;
  int32_t nWait = 0;
  PlotRecord* pLot = nullptr;
  bool bPassedSign = false;
  int32_t nStars = -1, nPlays = -1, nBest = -1, nHighest = -1;
  std::vector<std::string> events;
  int32_t nCandyLevel = -1, nCandyTown = -1, nCandies = -1;
  g_Script = [&] {
    m_Clock.Advance(kScriptFrameMs);
    StartLevelFromTitle(&bAsked);
    if (!bIntro && kivtest::PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown) {
      nCandyLevel = g_CandyMgr.m_nLevel;
      nCandyTown = g_CandyMgr.m_nTown;
      nCandies = static_cast<int32_t>(g_CandyMgr.m_Candies.size());
    }
    PlayFromIntroSign(&bIntro);
    if (kivtest::PlaySubState() == kPlaySubPlaying) {
      if (nWait > 0) {
        --nWait;
        return;
      }
      switch (nStep) {
        case 0:  // a click on a lot
          pLot = FindBuildableLot();
          if (pLot != nullptr) {
            int32_t x = 0, y = 0;
            PlotClickPoint(pLot, &x, &y);
            Inject(plat::InputKind::MouseMove, x, y);
            Inject(plat::InputKind::MouseDown, x, y);
            Inject(plat::InputKind::MouseUp, x, y);
            nStep = 1;
            nWait = 3;
          }
          break;
        case 1:  // bought when the town sells it
          if (pLot->House.nOwner == 0)
            Post(kPlotBuyId);
          nStep = 2;
          nWait = 3;
          break;
        case 2:  // the construct menu, then the smallest house
          Post(kPlotConstructHouseId);
          nStep = 3;
          nWait = 3;
          break;
        case 3:
          Post(kConstructHouseFirstId);
          nStep = 4;
          break;
        default:
          break;
      }
    }
    if (kivtest::PlaySubState() == kPlaySubPassed && g_SignMgr.m_bShown && !bPassedSign) {
      bPassedSign = true;
      if (CTownLevel* pLevel = g_TownMgr.FindLevel(kLevel)) {
        nStars = pLevel->m_nStars;
        nPlays = pLevel->m_nPlayCount;
        nBest = pLevel->m_nBestTime;
      }
      nHighest = g_TownMgr.m_nHighestUnlockedLevel;
      events = TrackedEvents();
      Close();
    }
  };
  ASSERT_EQ(Run(20000), 0);
  EXPECT_TRUE(bAsked);
  EXPECT_TRUE(bIntro) << "the intro sign never showed";
  EXPECT_GE(nStep, 4) << "the house was never ordered";
  ASSERT_TRUE(bPassedSign) << "the passed sign never showed";
  const std::vector<int32_t> kSequence = {kPlaySubReset,   kPlaySubIntro,    kPlaySubJumpstart, kPlaySubBeginPlay,
                                          kPlaySubPlaying, kPlaySubGoalsMet, kPlaySubWorldGoal, kPlaySubPassed};
  ASSERT_GE(g_PlaySubStateTrace.size(), kSequence.size());
  EXPECT_EQ(std::vector<int32_t>(g_PlaySubStateTrace.begin(), g_PlaySubStateTrace.begin() + kSequence.size()),
            kSequence);
  EXPECT_EQ(nPlays, 1);
  EXPECT_GE(nStars, 1);
  EXPECT_GT(nBest, 0);
  EXPECT_EQ(nHighest, kLevel + 1);
  EXPECT_TRUE(Has(events, "LevelStarted") && Has(events, "LevelPassed"));
  // The level's candies: the world level and its town, the file of its place in the town.
  EXPECT_EQ(nCandyLevel, kLevel);
  EXPECT_EQ(nCandyTown, 1);  // the first town's fourth level
  EXPECT_GT(nCandies, 0);
  // The session ran against the server, whose remote switch let the level report go.
  EXPECT_TRUE(g_bAnalyticsStarted);
  const auto& groups = m_Collector.Groups();
  EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g.sType == "Level Pass"; }));
  // The analytics start and calls were copied to the collector too.
  for (const char* pszType : {"Leanplum Start", "Leanplum Post"})
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&](const auto& g) { return g.sType == pszType; }))
        << pszType;
  EXPECT_FALSE(FindInData("Vellacor.sav").empty()) << "no save file";
}

// The level's time runs out: the out-of-time dialog, or when it cannot open its default result, fails the level
// and the failed sign shows; the save file stays the intro's, and a resume from it plays the level again.
TEST_F(PlayEndToEndTest, ALevelRunOutOfTimeFailsKeepsTheSaveFileAsItWasAndResumesPlayable) {
  bool bAsked = false;
  bool bIntro = false;
  bool bTimedOut = false;
  bool bFailedSign = false;
  std::vector<std::string> events;
  std::filesystem::file_time_type saveTime{};
  g_Script = [&] {
    m_Clock.Advance(kScriptFrameMs);
    StartLevelFromTitle(&bAsked);
    PlayFromIntroSign(&bIntro);
    if (kivtest::PlaySubState() == kPlaySubOutOfTimeDialog && !bTimedOut) {
      const std::filesystem::path save = FindInData("Vellacor.sav");
      if (!save.empty())
        saveTime = std::filesystem::last_write_time(save);
      bTimedOut = true;
    }
    // The dialog, when it is up, ends the level as a player does.
    if (GetCurrentStateType() == kDialogKindOutOfTime)
      Post(kDialogButtonCancel);
    if (kivtest::PlaySubState() == kPlaySubFailed && SignResting() && !bFailedSign) {
      bFailedSign = true;
      events = TrackedEvents();
      Close();
    }
  };
  ASSERT_EQ(Run(12000, kFirstTrack), 0);
  ASSERT_TRUE(bIntro);
  ASSERT_TRUE(bTimedOut) << "the level's time never ran out";
  EXPECT_TRUE(bFailedSign) << "the failed sign never showed";
  EXPECT_TRUE(Has(events, "OutOfTime") && Has(events, "LevelFailed"));
  const std::vector<int32_t>& trace = g_PlaySubStateTrace;
  auto at = [&](int32_t n) { return std::find(trace.begin(), trace.end(), n); };
  ASSERT_NE(at(kPlaySubOutOfTime), trace.end());
  EXPECT_LT(at(kPlaySubOutOfTime), at(kPlaySubOutOfTimeDialog));
  EXPECT_LT(at(kPlaySubOutOfTimeDialog), at(kPlaySubFailed));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), kPlaySubFailed), 1);
  const std::filesystem::path save = FindInData("Vellacor.sav");
  ASSERT_FALSE(save.empty()) << "the intro's save is the file's last";
  EXPECT_EQ(std::filesystem::last_write_time(save), saveTime) << "a failed level rewrote the save file";

  // Resume from the title: the level comes back where it was saved, its time runs out again and the failed
  // sign shows, as the window draws it (the short run draws, the long one above only counts); its Replay button
  // opens the play-level dialog, whose Play starts the level again.
  bool bLoadAsked = false;
  bool bFailedAgain = false;
  bool bReplayed = false;
  bool bOn = false;
  bool bSignPicture = false;
  plat::GfxImage signPicture;
  g_PlaySubStateTrace.clear();
  g_Script = [&] {
    m_Clock.Advance(kScriptFrameMs);
    ResumeFromTitle(&bLoadAsked);
    if (GetCurrentStateType() == kDialogKindOutOfTime)
      Post(kDialogButtonCancel);
    if (!bFailedAgain && kivtest::PlaySubState() == kPlaySubFailed && SignResting()) {
      bFailedAgain = true;
      bSignPicture = ReadSignPicture(&signPicture);
    }
    if (bFailedAgain && !bReplayed)
      bReplayed = ClickPlayButton(kSignCmdReplayFail);
    if (bReplayed && GetCurrentStateType() == kDialogKindPlayLevel)
      Post(kDialogButtonOk);
    if (bReplayed && !bOn && (GetCurrentStateType() == kStateIdProgress || kivtest::PlaySubState() == kPlaySubIntro)) {
      bOn = true;
      Close();
    }
  };
  ASSERT_EQ(Run(3000, {"TRACK:1", kShowing}), 0);
  ASSERT_TRUE(bLoadAsked);
  ASSERT_TRUE(bFailedAgain) << "the resumed level never reached its failed sign";
  ASSERT_TRUE(bSignPicture);
  EXPECT_TRUE(kivtest::MatchesGolden(signPicture, "interface/failed_sign_out_of_time.png", kSignTolerance));
  EXPECT_TRUE(bReplayed);
  EXPECT_TRUE(bOn) << "Replay on the failed sign led nowhere";
}

// What a resume has to bring back: the money, the plots and the job's progress, and the level clock.
struct LevelSnapshot {
  int32_t nMoney = -1;
  std::vector<std::vector<int32_t>> plots;  // model, owner, state, job type
  uint32_t nJobElapsed = 0;
  uint32_t nElapsedMs = 0;
};

LevelSnapshot TakeSnapshot(const PlotRecord* pJobPlot) {
  LevelSnapshot snap;
  snap.nMoney = g_Player.m_nMoney;
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
    snap.plots.push_back({pPlot->House.nModel, pPlot->House.nOwner, pPlot->nState, pPlot->Job.nType});
  snap.nJobElapsed = pJobPlot != nullptr ? pJobPlot->Job.nElapsed : 0;
  snap.nElapsedMs = g_nLevelElapsedMs;
  return snap;
}

TEST_F(PlayEndToEndTest, ALevelLeftWhilePlayingIsResumedFromItsSaveFile) {
  bool bAsked = false;
  bool bIntro = false;
  int32_t nStep = 0;
  PlotRecord* pLot = nullptr;
  uint32_t nSavedFrom = 0;
  LevelSnapshot left;
  g_Script = [&] {
    m_Clock.Advance(kScriptFrameMs);
    StartLevelFromTitle(&bAsked);
    PlayFromIntroSign(&bIntro);
    if (kivtest::PlaySubState() != kPlaySubPlaying)
      return;
    // Ten seconds in, the house is ordered on the player's lot; ten seconds later, with its job running and once
    // an auto-save has followed the tips' arrows, the window closes.
    if (nStep == 0 && g_nLevelElapsedMs >= 10000 && (pLot = FindBuildableLot()) != nullptr) {
      int32_t x = 0, y = 0;
      PlotClickPoint(pLot, &x, &y);
      Inject(plat::InputKind::MouseMove, x, y);
      Inject(plat::InputKind::MouseDown, x, y);
      Inject(plat::InputKind::MouseUp, x, y);
      nStep = 1;
    } else if (nStep == 1 && g_nLevelElapsedMs >= 10500) {
      Post(kPlotConstructHouseId);
      nStep = 2;
    } else if (nStep == 2 && g_nLevelElapsedMs >= 11000) {
      Post(kConstructHouseFirstId);
      nStep = 3;
    } else if (nStep == 3 && g_nLevelElapsedMs >= 20000 && !HasSpriteOfKind(kTipArrowKind)) {
      // The auto-save waits while a tip points at something; one save tick after the tips' arrows are gone.
      nSavedFrom = g_nLevelElapsedMs + kAutoSaveTickMs + kScriptFrameMs;
      nStep = 4;
    } else if (nStep == 4 && g_nLevelElapsedMs >= nSavedFrom) {
      left = TakeSnapshot(pLot);
      Close();
      nStep = 5;
    }
  };
  ASSERT_EQ(Run(3000), 0);
  ASSERT_EQ(nStep, 5) << "the level was not left while playing";
  ASSERT_EQ(left.plots.size() > 4 ? left.plots[4][3] : 0, kJobConstruct) << "no job ran when the level was left";
  ASSERT_FALSE(FindInData("Vellacor.sav").empty());

  // A new run on the same data folder: from the title, the saved game.
  bool bLoadAsked = false;
  bool bBack = false;
  LevelSnapshot resumed;
  g_PlaySubStateTrace.clear();
  g_Script = [&] {
    m_Clock.Advance(kScriptFrameMs);
    ResumeFromTitle(&bLoadAsked);
    if (!bBack && kivtest::PlaySubState() == kPlaySubPlaying) {
      resumed = TakeSnapshot(g_MapMgr.m_nPlots > 4 ? GetPlot(4) : nullptr);
      bBack = true;
      Close();
    }
  };
  ASSERT_EQ(Run(3000), 0);
  ASSERT_TRUE(bBack) << "the saved game did not come back to play";
  EXPECT_EQ(g_PlaySubStateTrace.front(), kPlaySubPlaying) << "the level continues: no reset";
  EXPECT_EQ(resumed.nMoney, left.nMoney);
  EXPECT_EQ(resumed.plots, left.plots);
  // The block is at most one auto-save tick old; the resumed frame has run once.
  auto Apart = [](uint32_t a, uint32_t b) { return a > b ? a - b : b - a; };
  EXPECT_LE(Apart(left.nElapsedMs, resumed.nElapsedMs), kAutoSaveTickMs + kScriptFrameMs);
  EXPECT_LE(Apart(left.nJobElapsed, resumed.nJobElapsed), kAutoSaveTickMs + kScriptFrameMs);
  EXPECT_GT(resumed.nJobElapsed, 0u);
}

TEST_F(PlayEndToEndTest, TheTutorialStartsWithTheBarClosedEveryGoalRequiredAndNoInvitation) {
  bool bAsked = false;
  bool bSeen = false;
  int32_t nMenu = -1;
  int32_t nOptional = -1;
  bool bSkipButton = false;
  std::vector<uintptr_t> commands;
  g_Script = [&] {
    m_Clock.Advance(kScriptFrameMs);
    if (!bAsked && GetCurrentStateType() == kStateIdTitle) {
      g_nStartLevel = 1;
      Post(kCmdStartPlay);
      bAsked = true;
    }
    if (!bSeen && kivtest::PlaySubState() == kPlaySubIntro) {
      bSeen = true;
      nMenu = GetOpenBarMenuType();
      nOptional = 0;
      for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i)
        nOptional += g_GoalMgr.m_apGoals[i] != nullptr && g_GoalMgr.m_apGoals[i]->m_bOptional ? 1 : 0;
      bSkipButton = g_PlayGuiList.FindCtrl(kSkipTutorialCtrlId) != nullptr;
      plat::WindowMessage msg;
      while (plat::GetActiveWindowSystem()->PeekMessage(msg))
        if (msg.nMsg == plat::WM_COMMAND)
          commands.push_back(msg.wParam & 0xFFFF);
      Close();
    }
  };
  ASSERT_EQ(Run(2000), 0);
  ASSERT_TRUE(bSeen) << "the tutorial's intro never came";
  EXPECT_EQ(nMenu, 0);
  EXPECT_EQ(nOptional, 0);
  EXPECT_TRUE(bSkipButton);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 43304u), 0);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 43305u), 0);
}

// The second track from the title as a player reaches it: Play, a click on the map, the intro sign's Play; then
// the run-down house restored and the cottage upgraded through the bar, and the level is passed.
TEST_F(PlayEndToEndTest, TheSecondTrackIsReachedFromTheTitleAndWonThroughTheBar) {
  bool bPlay = false;
  bool bMapClicked = false;
  bool bIntro = false;
  int32_t nStep = 0;
  int32_t nWait = 0;
  int32_t nLevel = -1, nTrack = -1;
  bool bPassedSign = false;
  std::atomic<bool> bTicking{false};
  std::atomic<bool> bStop{false};
  // A click on the plot, then the menu's command once the menu is up.
  auto order = [&](PlotRecord* pPlot, int32_t nCommand) {
    int32_t x = 0, y = 0;
    if (pPlot == nullptr || !PlotClickPoint(pPlot, &x, &y))
      return false;
    Inject(plat::InputKind::MouseMove, x, y);
    Inject(plat::InputKind::MouseDown, x, y);
    Inject(plat::InputKind::MouseUp, x, y);
    m_nOrderedCommand = nCommand;
    return true;
  };
  g_Script = [&] {
    m_Clock.Advance(kScriptFrameMs);
    if (!bPlay && GetCurrentStateType() == kStateIdTitle) {
      Post(kTitleCmdPlay);
      bPlay = true;
      bTicking = true;  // Play's short pause waits on the clock without sleeping
    }
    if (!bMapClicked && GetCurrentStateType() == kStateIdProgress) {
      bTicking = false;
      bMapClicked = kivtest::ClickMapLevel(1);
    }
    PlayFromIntroSign(&bIntro);
    if (kivtest::PlaySubState() == kPlaySubPlaying) {
      nLevel = g_nCurrentLevel;
      nTrack = g_Track;
      if (nWait > 0) {
        --nWait;
        return;
      }
      PlotRecord* pRundown = nullptr;
      PlotRecord* pCottage = nullptr;
      for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
        if (pPlot->House.nOwner != 1 || pPlot->Job.nType != kJobNone)
          continue;
        if (pPlot->House.bRundown && pRundown == nullptr)
          pRundown = pPlot;
        else if (pPlot->House.nModel == 37 && !pPlot->House.bRundown && pCottage == nullptr)
          pCottage = pPlot;
      }
      switch (nStep) {
        case 0:  // the run-down house: its menu, then Restore
          if (order(pRundown, kHouseRestoreId)) {
            nStep = 1;
            nWait = 3;
          }
          break;
        case 1:
          Post(m_nOrderedCommand);
          nStep = 2;
          nWait = 3;
          break;
        case 2:  // the cottage, once the workers are back: Upgrade
          if (g_Player.m_nWorkers >= 4 && order(pCottage, kHouseUpgradeId)) {
            nStep = 3;
            nWait = 3;
          }
          break;
        case 3:
          Post(m_nOrderedCommand);
          nStep = 4;
          break;
        default:
          break;
      }
    }
    if (kivtest::PlaySubState() == kPlaySubPassed && g_SignMgr.m_bShown && !bPassedSign) {
      bPassedSign = true;
      Close();
    }
  };
  std::thread ticker([&] {
    while (!bStop) {
      if (bTicking)
        m_Clock.Advance(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  const int nExit = Run(20000, {"TRACK:2"});
  bStop = true;
  ticker.join();
  ASSERT_EQ(nExit, 0);
  EXPECT_TRUE(bPlay);
  EXPECT_TRUE(bMapClicked) << "the map never came";
  EXPECT_TRUE(bIntro) << "the intro sign never showed";
  EXPECT_EQ(nTrack, 2);
  EXPECT_EQ(nLevel, 1);  // a new player starts at the first level
  EXPECT_GE(nStep, 4) << "the upgrade was never ordered";
  EXPECT_TRUE(bPassedSign) << "the passed sign never showed";
}

// Continue on the passed sign: the sign slides away, the confetti stops, the map reveals the next level and a
// click on it opens the level with its intro sign.
TEST_F(PlayEndToEndTest, ContinueOnThePassedSignOpensTheNextLevel) {
  bool bAsked = false;
  bool bIntro = false;
  bool bWon = false;
  bool bContinued = false;
  bool bNextIntro = false;
  bool bMapClicked = false;
  bool bConfettiLeft = true;
  int32_t nLastSub = -1;
  int32_t nLevel = -1, nKind = -1;
  bool bSignPicture = false;
  plat::GfxImage signPicture;
  g_Script = [&] {
    m_Clock.Advance(kScriptFrameMs);
    nLastSub = kivtest::PlaySubState();
    StartLevelFromTitle(&bAsked);
    PlayFromIntroSign(&bIntro);
    WinAndContinue(&bWon, &bContinued);
    if (bContinued && !bMapClicked && GetCurrentStateType() == kStateIdProgress)
      bMapClicked = kivtest::ClickMapLevel(kLevel + 1);
    if (bContinued && !bNextIntro && kivtest::PlaySubState() == kPlaySubIntro && SignResting()) {
      bNextIntro = true;
      bConfettiLeft = ConfettiLeft();
      nLevel = g_nCurrentLevel;
      nKind = GetSignKind();
      bSignPicture = ReadSignPicture(&signPicture);
      Close();
    }
  };
  ASSERT_EQ(Run(3000, {"TRACK:1", kShowing}), 0);
  ASSERT_TRUE(bWon);
  ASSERT_TRUE(bContinued) << "the passed sign never came to rest with its Continue button";
  ASSERT_TRUE(bNextIntro) << "Continue led nowhere: play sub-state " << nLastSub;
  EXPECT_EQ(nLevel, kLevel + 1);
  EXPECT_EQ(nKind, kSignIntro);
  EXPECT_FALSE(bConfettiLeft);
  ASSERT_TRUE(bSignPicture);
  EXPECT_TRUE(kivtest::MatchesGolden(signPicture, "interface/next_level_intro_sign.png", kSignTolerance));
}

// Continue on the passed sign of the campaign's last level: there is no next level to open, so the map takes
// over, and the map plays nothing past the last level.
TEST_F(PlayEndToEndTest, ContinueAfterTheLastLevelLeavesForTheMap) {
  bool bAsked = false;
  bool bIntro = false;
  bool bWon = false;
  bool bContinued = false;
  int32_t nMapFrames = 0;
  int32_t nLast = 0;
  int32_t nHighestLevel = 0;
  g_Script = [&] {
    m_Clock.Advance(kScriptFrameMs);
    if (!bAsked && GetCurrentStateType() == kStateIdTitle) {
      nLast = GetLastLevelNumber();
      g_nStartLevel = nLast;
      Post(kCmdStartPlay);
      bAsked = true;
    }
    PlayFromIntroSign(&bIntro);
    WinAndContinue(&bWon, &bContinued);
    if (bContinued)
      nHighestLevel = std::max(nHighestLevel, g_nCurrentLevel);
    // On the map: a while to see that nothing starts past the last level.
    if (bContinued && GetCurrentStateType() == kStateIdProgress)
      ++nMapFrames;
    if (nMapFrames == 50 || (nMapFrames > 0 && GetCurrentStateType() == kStateIdPlay))
      Close();
  };
  ASSERT_EQ(Run(3000, kFirstTrack), 0);
  ASSERT_GT(nLast, 1);
  ASSERT_TRUE(bContinued) << "the passed sign never came to rest with its Continue button";
  EXPECT_GE(nMapFrames, 50) << "the map did not come, or it started a level past the last";
  EXPECT_EQ(nHighestLevel, nLast);
}

}  // namespace
