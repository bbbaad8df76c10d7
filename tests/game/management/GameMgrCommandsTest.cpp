// The game's commands: the dispatch order, the frame step some take first, the manager's table, the store and
// social hook, the dialog results and the exit reminder.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/core/KivScrambler.h"
#include "Src/runtime/ImageMgr.h"
#include "game/base/UserMgr.h"
#include "game/play/BedMgr.h"
#include "game/play/GameApp.h"
#include "game/play/SaveGame.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "game/screens/MessageDialogs.h"
#include "platform/os/DataFolder.h"
#include "platform/os/FileIo.h"
#include "platform/os/UrlOpener.h"
#include "tests/game/management/GameMgrSceneFixture.h"

namespace kivtest {
namespace {

using Commands = std::vector<std::pair<uintptr_t, intptr_t>>;

// A state that takes the command ids a test gives it and records every command offered.
class CTakingState : public CBaseState {
public:
  static inline std::set<int32_t> s_Take;
  static inline std::vector<int32_t> s_Offered;

  bool OnCommand(int32_t, int32_t nId, intptr_t) override {
    s_Offered.push_back(nId);
    return s_Take.count(nId) != 0;
  }
  static CKivGameState* Make(int32_t, int32_t, int32_t, int32_t) { return new (std::nothrow) CTakingState(); }
};

class GameMgrCommandsTest : public GameMgrSceneTest {
protected:
  void SetUp() override {
    GameMgrSceneTest::SetUp();
    CTakingState::s_Take.clear();
    CTakingState::s_Offered.clear();
    g_LastDialogButton = 0;
    g_szDialogText[0] = '\0';
    OpenWindow(1024, 768);
    TakeCommands();
  }

  // A state of this type made by the taking maker becomes current.
  void EnterTakingState(int32_t nType) {
    g_StateMgr.Term();
    g_StateMgr.Init(&CTakingState::Make);
    ASSERT_TRUE(g_StateMgr.SwitchState(nType, 0, 0, 0));
  }

  bool Command(int32_t nId, intptr_t lParam = 0) { return m_Mgr.OnCommand(0, nId, lParam); }

  // Every message posted to the window since the last call, as (message, wparam).
  std::vector<std::pair<uint32_t, uintptr_t>> TakePosted() {
    std::vector<std::pair<uint32_t, uintptr_t>> posted;
    plat::WindowMessage msg;
    while (m_pSystem->PeekMessage(msg))
      if (msg.nMsg == plat::WM_CLOSE || msg.nMsg == plat::WM_COMMAND)
        posted.emplace_back(msg.nMsg, msg.wParam);
    return posted;
  }

  // The scene, with the generic dialog's pane as blank frames so that the message pushers can lay their
  // buttons out; the taking maker then receives the dialog's push.
  void StartSceneWithPane() {
    ASSERT_TRUE(m_Mgr.InitWap());
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(500, 410, "GAME_DIALOGS_PANES_GENERIC", 0, true), nullptr);
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(500, 410, "GAME_DIALOGS_PANES_GENERIC", 1, true), nullptr);
  }

  // A generic dialog lies over the screen, asked for with these texts (the header's text, or its picture),
  // result, buttons and darkening.
  static void ExpectGenericDialog(const std::string& sHeader, const std::string& sBody, int32_t nResultCommand,
                                  int32_t nResultParam, int32_t nButton1, int32_t nButton2, bool bDarken) {
    ASSERT_NE(g_StateMgr.GetSuspendedState(), nullptr);
    EXPECT_EQ(g_StateMgr.GetCurStateKind(), 55);
    const DialogParams& p = g_DialogParams;
    EXPECT_STREQ(p.szPaneSet, "GAME_DIALOGS_PANES_GENERIC");
    ASSERT_EQ(p.nTextCount, p.nImageCount == 1 ? 1 : 2);
    EXPECT_EQ(p.nImageCount == 1 ? std::string(p.images[0].szImageSet) : std::string(p.texts[0].szText), sHeader);
    EXPECT_EQ(p.texts[p.nTextCount - 1].szText, sBody);
    EXPECT_EQ(p.nResultCommand, nResultCommand);
    EXPECT_EQ(p.nResultParam, nResultParam);
    ASSERT_EQ(p.nButtonCount, nButton2 != 0 ? 2 : 1);
    EXPECT_EQ(p.buttons[0].nCommand, nButton1);
    if (nButton2 != 0) {
      EXPECT_EQ(p.buttons[1].nCommand, nButton2);
    }
    EXPECT_EQ(p.bDarken != 0, bDarken);
  }
};

using Posted = std::vector<std::pair<uint32_t, uintptr_t>>;
const std::pair<uint32_t, uintptr_t> kClose{plat::WM_CLOSE, 0};

TEST_F(GameMgrCommandsTest, TheStateGoesFirstThenTheHookThenTheTable) {
  EnterTakingState(3);
  // Taken by the state: neither the hook nor the table sees it, even the close.
  CTakingState::s_Take = {43345, 40062};
  EXPECT_TRUE(Command(43345));
  EXPECT_TRUE(Command(40062, 43182));
  EXPECT_TRUE(TakePosted().empty());
  // Declined by the state: the table closes the window; the hook re-posts a social command.
  CTakingState::s_Take.clear();
  EXPECT_TRUE(Command(43345));
  EXPECT_TRUE(Command(40062, 43182));
  EXPECT_EQ(TakePosted(), (Posted{kClose, {plat::WM_COMMAND, 43182}}));
  EXPECT_EQ(CTakingState::s_Offered, (std::vector<int32_t>{43345, 40062, 43345, 40062}));
  // An id nobody knows is not handled.
  EXPECT_FALSE(Command(40999));
  EXPECT_FALSE(Command(1));
}

TEST_F(GameMgrCommandsTest, QuitClosesAtOnceOutsideThePlayStateAndAsksInIt) {
  EnterTakingState(3);
  EXPECT_TRUE(Command(40003));
  EXPECT_EQ(TakePosted(), Posted{kClose});

  AddStrings("[string]\nID=MSG_QUITCONFIRMATION_PLAY\nval=Leave the town?\n");
  StartSceneWithPane();
  EnterTakingState(4);
  EXPECT_TRUE(Command(40003));
  EXPECT_TRUE(TakePosted().empty());
  ExpectGenericDialog("GAME_DIALOGS_HEADERS_QUITCONFIRMATION", "Leave the town?", 53000, 40054, 53106, 53107, true);
  // The answer comes back as the dialog result: No keeps the game running, Yes closes.
  g_LastDialogButton = 53107;
  EXPECT_TRUE(Command(53000, 40054));
  EXPECT_TRUE(TakePosted().empty());
  g_LastDialogButton = 53106;
  EXPECT_TRUE(Command(53000, 40054));
  EXPECT_EQ(TakePosted(), Posted{kClose});
}

TEST_F(GameMgrCommandsTest, DialogResults) {
  EnterTakingState(3);
  const struct {
    intptr_t nResult;
    Posted expected;
  } kCases[] = {
      {43138, {{plat::WM_COMMAND, 40076}}},
      {43345, {kClose}},
      {53011, {}},
      {40303, {}},
  };
  for (const auto& c : kCases) {
    EXPECT_TRUE(Command(53000, c.nResult)) << c.nResult;
    EXPECT_EQ(TakePosted(), c.expected) << c.nResult;
  }
}

// The commands that hand the screen to a dialog, a browser or another state draw a frame first.
TEST_F(GameMgrCommandsTest, SomeCommandsStepAFrameFirst) {
  EnterTakingState(3);
  const struct {
    int32_t nId;
    intptr_t lParam;
    int32_t nFrames;
  } kCases[] = {
      {40003, 0, 1}, {40064, 0, 1}, {40075, 0, 1}, {40076, 0, 1}, {40314, 0, 1}, {43136, 0, 1},     {40320, 0, 1},
      {40096, 0, 1}, {40277, 0, 1}, {43182, 0, 1}, {40089, 0, 0}, {40104, 0, 0}, {40062, 40081, 0}, {43345, 0, 0},
  };
  plat::SetUrlLauncher([](const std::vector<std::string>&) { return true; });
  for (const auto& c : kCases) {
    const int32_t nBefore = g_FrameCount;
    EXPECT_TRUE(Command(c.nId, c.lParam)) << c.nId;
    EXPECT_EQ(g_FrameCount - nBefore, c.nFrames) << c.nId;
    TakePosted();
  }
  plat::SetUrlLauncher(nullptr);
}

TEST_F(GameMgrCommandsTest, ClearScoresIsAskedOnlyForItsParameter) {
  AddStrings(
      "[string]\nID=KIS_CLEAR_SCORES_TITLE\nval=Clear times\n\n"
      "[string]\nID=KIS_CLEAR_SCORES_BODY\nval=Forget every best time?\n");
  StartSceneWithPane();
  EnterTakingState(3);
  // Another parameter: handled, nothing asked, nothing posted.
  EXPECT_TRUE(Command(40062, 12345));
  EXPECT_EQ(g_StateMgr.GetSuspendedState(), nullptr);
  EXPECT_TRUE(TakePosted().empty());
  EXPECT_TRUE(Command(40062, 40081));
  ExpectGenericDialog("Clear times", "Forget every best time?", 53000, 40319, 53106, 53107, true);
}

TEST_F(GameMgrCommandsTest, RefundNoticeBySize) {
  AddStrings(
      "[string]\nID=KIS_BILLING_REFUND_HEADER\nval=Refunded\n\n"
      "[string]\nID=KIS_BILLING_SINGLE_REFUND\nval=One refund.\n\n"
      "[string]\nID=KIS_BILLING_MULTI_REFUND\nval=%i refunds.\n");
  StartSceneWithPane();
  EnterTakingState(3);
  EXPECT_TRUE(Command(31467, 0));
  EXPECT_EQ(g_StateMgr.GetSuspendedState(), nullptr);
  for (const auto& [nCount, sBody] : std::vector<std::pair<int, std::string>>{{1, "One refund."}, {3, "3 refunds."}}) {
    SCOPED_TRACE(nCount);
    EnterTakingState(3);
    EXPECT_TRUE(Command(31467, nCount));
    ExpectGenericDialog("Refunded", sBody, 53000, 53011, 53104, 0, true);
  }
}

TEST_F(GameMgrCommandsTest, TheProfileLoadErrorNamesItsError) {
  AddStrings(
      "[string]\nID=KIS_BED_FILE_LOAD_ERROR_TITLE\nval=Profile\n\n"
      "[string]\nID=KIS_BED_FILE_LOAD_ERROR_1\nval=Damaged.\n\n"
      "[string]\nID=KIS_BED_FILE_LOAD_ERROR_2\nval=Too new.\n\n"
      "[string]\nID=KIS_BED_FILE_LOAD_ERROR_3\nval=Left alone.\n\n"
      "[string]\nID=KIS_BED_FILE_LOAD_ERROR_4\nval=No folder.\n");
  StartSceneWithPane();
  for (const bool bError2 : {false, true}) {
    SCOPED_TRACE(bError2);
    EnterTakingState(3);
    g_BedMgr.m_bError2 = bError2;
    ShowBedLoadError();
    ExpectGenericDialog("Profile", bError2 ? "Too new." : "Damaged.", 53000, 53011, 53104, 0, true);
  }
  // The command shows the error that happened, whatever its parameter.
  EnterTakingState(3);
  EXPECT_TRUE(Command(43329, 0));
  ExpectGenericDialog("Profile", "Too new.", 53000, 53011, 53104, 0, true);
  g_BedMgr.m_bError2 = false;
  g_BedMgr.m_bUnreadable = true;
  EnterTakingState(3);
  EXPECT_TRUE(Command(43329, 0));
  ExpectGenericDialog("Profile", "Left alone.", 53000, 53011, 53104, 0, true);
  // Unreadable because the data folder could not be made: no profile was there to leave alone.
  g_BedMgr.m_bNoDataFolder = true;
  EnterTakingState(3);
  EXPECT_TRUE(Command(43329, 0));
  ExpectGenericDialog("Profile", "No folder.", 53000, 53011, 53104, 0, true);
  g_BedMgr.m_bUnreadable = g_BedMgr.m_bNoDataFolder = false;
}

TEST_F(GameMgrCommandsTest, DailySpinNeedsItsPicturesButIsHandledWithoutThem) {
  EnterTakingState(3);
  ASSERT_FALSE(g_RezMgr.IsOpen());
  EXPECT_TRUE(Command(43338));
  EXPECT_EQ(GetCurrentStateType(), 3);
}

TEST_F(GameMgrCommandsTest, ABadSaveIsDeletedAndReported) {
  std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
  SetSceneUpCheck([] { return true; });
  // A sound file of another version.
  std::vector<uint8_t> block(kGameDataBlockSize, 0x11);
  block[kSaveVersionOffset] = 7;
  std::vector<char> image(kSaveFileSize, '\0');
  ASSERT_TRUE(ScrambleToText(block.data(), static_cast<int32_t>(block.size()), image.data(),
                             static_cast<int32_t>(image.size())));
  m_TempDir.WriteFile("Vellacor.sav", std::string_view(image.data(), image.size()));
  StartSceneWithPane();
  EnterTakingState(3);

  EXPECT_TRUE(Command(40150));
  EXPECT_FALSE(std::filesystem::exists(m_TempDir.Path("Vellacor.sav")));
  ExpectGenericDialog("GAME_DIALOGS_HEADERS_LOGO", "Missing body kif text!!!", 53000, 40303, 53104, 0, false);
  ASSERT_NE(g_StateMgr.GetSuspendedState(), nullptr);
  EXPECT_EQ(g_StateMgr.GetSuspendedState()->GetType(), 3);

  SetSceneUpCheck(nullptr);
  g_sUserDataPath[0] = '\0';
}

TEST_F(GameMgrCommandsTest, ASaveThatCannotBeReadIsLeftAloneAndADamagedOneIsMovedAsideWhole) {
  std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
  SetSceneUpCheck([] { return true; });
  AddStrings("[string]\nID=KIS_ERROR_LOADGAME\nval=set aside\n[string]\nID=KIS_ERROR_LOADGAME_KEPT\nval=left\n");
  const std::string sSave = m_TempDir.Path("Vellacor.sav");
  const std::string sJunk(kSaveFileSize, 'Q');
  const auto BadFiles = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_TempDir.GetPath()))
      if (entry.path().extension() == ".bad")
        names.push_back(entry.path().filename().string());
    return names;
  };
  StartSceneWithPane();

  // Resume asked, or the play state's own report of a block it refused (posted with a kind).
  const struct {
    const char* pszCase;
    bool bDamaged;  // else: a link to itself, which no account (root's included) can open
    int32_t nCommand;
    intptr_t nParam;
  } kCases[] = {
      {"resume of an unreadable save", false, 40150, 0},
      {"resume of a damaged save", true, 40150, 0},
      {"start-up's report of an unreadable save", false, kCmdResumeFailed, kResumeFailedKept},
      {"the play state's refusal", true, kCmdResumeFailed, kResumeFailedDamaged},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    for (const std::string& sBad : BadFiles())
      std::filesystem::remove(m_TempDir.Path(sBad));
    std::filesystem::remove(sSave);
    if (c.bDamaged)
      m_TempDir.WriteFile("Vellacor.sav", sJunk);
    else
      std::filesystem::create_symlink("Vellacor.sav", sSave);
    EnterTakingState(3);
    EXPECT_TRUE(Command(c.nCommand, c.nParam));
    ExpectGenericDialog("GAME_DIALOGS_HEADERS_LOGO", c.bDamaged ? "set aside" : "left", 53000, 40303, 53104, 0, false);
    const std::vector<std::string> bad = BadFiles();
    if (c.bDamaged) {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(sSave)));
      ASSERT_EQ(bad.size(), 1u);
      EXPECT_TRUE(m_TempDir.ReadFile(bad[0]) == sJunk);
    } else {
      EXPECT_TRUE(bad.empty());
      // Neither the map's clean-up nor the next save touches it.
      EXPECT_FALSE(DeleteSaveFile());
      EXPECT_FALSE(SaveGameDataToFile());
      EXPECT_TRUE(std::filesystem::is_symlink(sSave));
    }
  }
  std::filesystem::remove(sSave);
  SetSceneUpCheck(nullptr);
  g_sUserDataPath[0] = '\0';
}

TEST_F(GameMgrCommandsTest, AFullDiskKeepsTheLastSaveAndTellsThePlayer) {
  const struct EmptyDisk {
    ~EmptyDisk() { plat::SetSimulatedFullDisk(false); }
  } emptyDiskAfter;
  std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
  SetSceneUpCheck([] { return true; });
  AddStrings("[string]\nID=KIS_ERROR_SAVEGAME\nval=not saved\n[string]\nID=KIS_ERROR_SAVEPROFILE\nval=profile\n");
  const auto Saved = [this] { return m_TempDir.ReadFile("Vellacor.sav"); };
  std::fill(std::begin(GameDataBlock), std::end(GameDataBlock), uint8_t{0x21});
  ASSERT_TRUE(SaveGameDataToFile());
  const std::string sLastGood = Saved();
  TakePosted();

  // The disk is full: creating an empty file still works there, writing bytes does not.
  plat::SetSimulatedFullDisk(true);
  std::string sWhy;
  EXPECT_FALSE(plat::CanWriteInFolder(m_TempDir.GetPath(), sWhy));
  EXPECT_EQ(sWhy, std::strerror(ENOSPC));
  GameDataBlock[10] = 0x22;
  EXPECT_FALSE(SaveGameDataToFile());
  EXPECT_FALSE(SaveGameDataToFile());
  EXPECT_TRUE(Saved() == sLastGood);
  EXPECT_EQ(TakePosted(), (Posted{{plat::WM_COMMAND, kCmdProgressNotSaved}}));  // told once
  StartSceneWithPane();
  EnterTakingState(4);
  EXPECT_TRUE(Command(kCmdProgressNotSaved, kProgressNotSavedGame));
  ExpectGenericDialog("GAME_DIALOGS_HEADERS_LOGO", "not saved", 53000, 53011, 53104, 0, true);
  EnterTakingState(3);
  EXPECT_TRUE(Command(kCmdProgressNotSaved, kProgressNotSavedProfile));
  ExpectGenericDialog("GAME_DIALOGS_HEADERS_LOGO", "profile", 53000, 53011, 53104, 0, true);

  // Room again: the save is written; the next failure is told again.
  plat::SetSimulatedFullDisk(false);
  EXPECT_TRUE(plat::CanWriteInFolder(m_TempDir.GetPath(), sWhy));
  ASSERT_TRUE(SaveGameDataToFile());
  EXPECT_FALSE(Saved() == sLastGood);
  plat::SetSimulatedFullDisk(true);
  EXPECT_FALSE(SaveGameDataToFile());
  EXPECT_EQ(TakePosted(), (Posted{{plat::WM_COMMAND, kCmdProgressNotSaved}}));
  SetSceneUpCheck(nullptr);
  g_sUserDataPath[0] = '\0';
}

TEST_F(GameMgrCommandsTest, TheLogoMessageCarriesACopyOfItsText) {
  StartSceneWithPane();
  EnterTakingState(3);
  std::string sBody = "Your town was saved.";
  PostLogoMessage(sBody.c_str());
  sBody.assign(sBody.size(), 'x');  // the poster's text is gone before the command arrives
  const Posted posted = TakePosted();
  ASSERT_EQ(posted, (Posted{{plat::WM_COMMAND, 40069}}));
  EXPECT_TRUE(Command(40069, 0));
  // The body is the text itself, under the logo header.
  ExpectGenericDialog("GAME_DIALOGS_HEADERS_LOGO", "Your town was saved.", 53000, 53011, 53104, 0, true);
  // A text longer than the buffer is cut, not overrun.
  PostLogoMessage(std::string(5000, 'a').c_str());
  EXPECT_EQ(std::string(g_szDialogText).size(), static_cast<size_t>(kDialogTextSize - 1));
  // Nor is a two-byte character cut in half.
  std::string sAccents;
  for (int i = 0; i < kDialogTextSize; ++i)
    sAccents += "\xC3\xA9";
  SetDialogText(sAccents.c_str());
  EXPECT_EQ(std::string(g_szDialogText), sAccents.substr(0, kDialogTextSize - 2));
}

TEST_F(GameMgrCommandsTest, StateSwitchesKeepTheOldStateWhenTheNewOneCannotBeMade) {
  // The game's factory: the title, and nothing for an id without a class.
  g_StateMgr.Term();
  g_StateMgr.Init(nullptr);
  EXPECT_TRUE(Command(40010));
  EXPECT_EQ(g_StateMgr.GetCurStateKind(), 3);
  EXPECT_TRUE(Command(40037, 6));
  EXPECT_EQ(g_StateMgr.GetCurStateKind(), 3);
  EXPECT_TRUE(Command(40002));
  EXPECT_EQ(g_StateMgr.GetCurStateKind(), 1);
  EXPECT_EQ(g_StateMgr.GetPrevType(), 3);
  // 40082 switches only away from another state.
  EXPECT_TRUE(Command(40082));
  EXPECT_EQ(g_StateMgr.GetCurStateKind(), 3);
  g_StateMgr.m_SwitchRequests.clear();
  EXPECT_TRUE(Command(40082));
  EXPECT_TRUE(g_StateMgr.m_SwitchRequests.empty());
}

// The launcher sees each launch; the first of every pair fails, so a link is tried twice.
std::vector<std::string> g_Launched;
bool FailEveryOtherLaunch(const std::vector<std::string>& argv) {
  g_Launched.push_back(argv.empty() ? "" : argv.back());
  return g_Launched.size() % 2 == 0;
}

TEST_F(GameMgrCommandsTest, SocialPagesAreTriedTwiceTrackedAndRemembered) {
  plat::SetUrlLauncher(&FailEveryOtherLaunch);
  EnterTakingState(3);
  const struct {
    int32_t nId;
    size_t nLaunches;  // the Facebook page has no link by default
    const char* pszEvent;
  } kCases[] = {{43188, 0, "FacebookPageLaunch"}, {43189, 2, "TwitterPageLaunch"}, {43290, 2, "RateAppPageLaunch"}};
  kivtest::AnalyticsSession session;
  ASSERT_TRUE(session.IsStarted());
  for (const auto& c : kCases) {
    g_Launched.clear();
    session.Clear();
    EXPECT_TRUE(Command(c.nId)) << c.nId;
    ASSERT_EQ(g_Launched.size(), c.nLaunches) << c.nId;
    if (c.nLaunches == 2) {
      EXPECT_EQ(g_Launched[0], g_Launched[1]);
      EXPECT_EQ(g_Launched[0].rfind("https://", 0), 0u) << g_Launched[0];
    }
    ASSERT_EQ(session.Events().size(), 1u) << c.nId;
    EXPECT_EQ(session.Events()[0].sEvent, c.pszEvent);
  }
  EXPECT_EQ(g_CurrentUser.DidVisitFacebook, 1);
  EXPECT_EQ(g_CurrentUser.DidRateApp, 1);
  // With event tracking off the pages still open, untracked.
  g_LeanplumMgr.m_bEventTrackingOff = true;
  session.Clear();
  g_Launched.clear();
  EXPECT_TRUE(Command(43189));
  EXPECT_EQ(g_Launched.size(), 2u);
  EXPECT_TRUE(session.Events().empty());
  plat::SetUrlLauncher(nullptr);
}

class ExitReminderTest : public GameMgrCommandsTest {
protected:
  void SetUp() override {
    GameMgrCommandsTest::SetUp();
    kivtest::SetAnalyticsVars({{"DailySpin/ShowExitReminder", 1}});
    g_DailySpinMgr.m_nLoginStreak = 1;
    g_GameWnd.m_bHoldClose = false;
    m_Mgr.m_bExitReminderShown = false;
    EnterTakingState(3);
  }
  void TearDown() override {
    g_GameWnd.m_bHoldClose = false;
    GameMgrCommandsTest::TearDown();
  }
};

TEST_F(ExitReminderTest, FirstCallShowsTheReminderAndHoldsTheClose) {
  EXPECT_TRUE(m_Mgr.CheckExitReminder());
  EXPECT_EQ(GetCurrentStateType(), 88);
  EXPECT_EQ(g_DialogParams.nResultParam, 43345);
  EXPECT_TRUE(g_GameWnd.m_bHoldClose);
  EXPECT_EQ(TakePosted(), (Posted{{plat::WM_COMMAND, 40105}}));
  EXPECT_EQ(g_CurrentUser.DidAllDailySpinExitReminders, 0);
  // The posted command lets the next close through; the second call shows nothing more.
  EXPECT_TRUE(Command(40105));
  EXPECT_FALSE(g_GameWnd.m_bHoldClose);
  g_StateMgr.PopState();
  EXPECT_TRUE(m_Mgr.CheckExitReminder());
  EXPECT_FALSE(g_GameWnd.m_bHoldClose);
  EXPECT_EQ(GetCurrentStateType(), 3);
}

TEST_F(ExitReminderTest, NothingIsShownWhenTheRulesSaySo) {
  const struct {
    const char* pszWhy;
    void (*pfnArrange)();
    int32_t nState;
  } kCases[] = {
      {"seen all", [] { g_CurrentUser.DidAllDailySpinExitReminders = 1; }, 3},
      {"loading screen", [] {}, 18},
      {"first logo", [] {}, 1},
      {"second logo", [] {}, 2},
      {"switched off",
       [] {
         kivtest::SetAnalyticsVars({{"DailySpin/ShowExitReminder", 0}});
       },
       3},
      {"never told", [] { kivtest::ResetAnalytics(); }, 3},
  };
  for (const auto& c : kCases) {
    ResetUserProfile(&g_CurrentUser);
    kivtest::SetAnalyticsVars({{"DailySpin/ShowExitReminder", 1}});
    c.pfnArrange();
    EnterTakingState(c.nState);
    EXPECT_TRUE(m_Mgr.CheckExitReminder()) << c.pszWhy;
    EXPECT_EQ(GetCurrentStateType(), c.nState) << c.pszWhy;
    EXPECT_FALSE(g_GameWnd.m_bHoldClose) << c.pszWhy;
    EXPECT_FALSE(m_Mgr.m_bExitReminderShown) << c.pszWhy;
  }
  // A dialog already over the state.
  ResetUserProfile(&g_CurrentUser);
  kivtest::SetAnalyticsVars({{"DailySpin/ShowExitReminder", 1}});
  EnterTakingState(3);
  ASSERT_TRUE(g_StateMgr.PushState(55, 0, 0, 0));
  EXPECT_TRUE(m_Mgr.CheckExitReminder());
  EXPECT_EQ(GetCurrentStateType(), 55);
}

TEST_F(ExitReminderTest, TheThirdDayMarksTheUserAsHavingSeenThemAll) {
  g_DailySpinMgr.m_nLoginStreak = 3;
  EXPECT_TRUE(m_Mgr.CheckExitReminder());
  EXPECT_EQ(GetCurrentStateType(), 88);
  EXPECT_EQ(g_CurrentUser.DidAllDailySpinExitReminders, 1);
}

}  // namespace
}  // namespace kivtest
