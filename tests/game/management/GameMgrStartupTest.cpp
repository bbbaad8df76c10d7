// The game manager's start-up and shutdown over the headless window system and the fake clock, on archives
// packed in the test: the order of the log, the archives and their fallbacks, the info files, the first state
// and the waits that must end offline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/GameMessageBox.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/interface/SpriteSets.h"
#include "game/play/GameMgr.h"
#include "game/play/PlayState.h"
#include "game/play/SaveGame.h"
#include "game/screens/StateMgr.h"
#include "game/screens/WebLinks.h"
#include "game/world/SoundCues.h"
#include "online/KivNetDataCollector.h"
#include "online/KivNetSettings.h"
#include "online/KivServerPost.h"
#include "online/LeanplumMgr.h"
#include "online/OnlineHost.h"
#include "online/UpdateMgr.h"
#include "platform/net/HttpClient.h"
#include "platform/os/DataFolder.h"
#include "platform/os/Sha256.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/runtime/SoundTestFixtures.h"
#include "tests/support/AnalyticsSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tools/rezpack/RezWriter.h"

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// The manager without the display: these tests are about everything around it.
class CTestGameMgr : public CGameMgr {
public:
  // InitWap answers true without making a display, and the other two overrides do nothing, so Init
  // and Term run everything else without a graphics back end.
  bool InitWap() override { return true; }
  void ReadDesktopInfo() override {}
  void TermWap() override {}
};

// Installed as the scene-up check in SetUp, so any code that asks whether the scene is up is told
// it is, although no display exists.
bool SceneUp() {
  return true;
}

class GameMgrStartupTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // The fake clock starts at 1000 ms. The wait tests measure their waits as differences of its
    // readings.
    m_pClock = std::make_unique<kivtest::FakeClock>(1000);
    m_pSystem = plat::CreateWindowSystem("null");
    ASSERT_NE(m_pSystem, nullptr);
    plat::SetActiveWindowSystem(m_pSystem.get());
    // A 640 by 480 main window whose handle becomes both the manager's window and the global
    // g_hWnd.
    ASSERT_TRUE(m_pSystem->CreateMainWindow("Vellacor", 640, 480, false));
    m_Wnd.m_hWnd = m_pSystem->GetMainWindow();
    g_hWnd = m_Wnd.m_hWnd;
    m_sContent = m_TempDir.Path("content/");
    // An empty placeholder file makes the folder exist on disk before its path is copied into the
    // fixed-size global buffer, which snprintf truncates if it is too short.
    m_TempDir.WriteFile("content/.keep", "");
    std::snprintf(g_sContentFolder, sizeof(g_sContentFolder), "%s", m_sContent.c_str());
    m_TempDir.WriteFile("data/.keep", "");
    std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.Path("data/").c_str());
    g_GameMessageBoxes.clear();
    g_UpdateMgr.Term();
    g_StateMgr.m_SwitchRequests.clear();
    g_nDeviceKindOverride = 0;
    // Cleared again in TearDown so later tests get the default check back.
    SetSceneUpCheck(&SceneUp);
  }
  void TearDown() override {
    // Term runs here even when the test already called it. A second call stops after the state
    // manager, as ASecondTermStopsAfterTheStateManager checks.
    m_Mgr.Term();
    g_UpdateMgr.Term();
    m_pUpdateServer.reset();
    // A default host leaves the update manager without this test's ini file and folders.
    SetOnlineHost(COnlineHost{});
    g_Log.Close();
    g_RezMgr.Term();
    g_StateMgr.Term();
    g_nDeviceKindOverride = 0;
    SetSceneUpCheck(nullptr);
    g_sContentFolder[0] = '\0';
    g_sUserDataPath[0] = '\0';
    g_hWnd = 0;
    plat::SetActiveWindowSystem(nullptr);
    m_pSystem.reset();
    m_pClock.reset();
    GameTest::TearDown();
  }

  // Writes one archive holding each path with its bytes. The path is printed if an item is
  // refused, and the writer's error is printed if the file cannot be written.
  void Pack(const std::string& sName, const Items& items) {
    rezpack::CRezWriter writer;
    for (const auto& [sPath, sData] : items)
      ASSERT_TRUE(writer.AddItem(sPath, sData)) << sPath;
    ASSERT_TRUE(writer.WriteToFile(sName)) << writer.GetError();
  }
  void PackContent(const std::string& sName, const Items& items) { Pack(m_sContent + sName, items); }
  // An update archive with the digest of its bytes kept beside it, as the update manager writes them.
  void PackKept(const std::string& sPath, const Items& items) {
    Pack(sPath, items);
    // ReadFile takes a path relative to the temporary folder, so sPath must lie under it and that
    // folder's prefix is cut off.
    const std::string sBytes = m_TempDir.ReadFile(sPath.substr(m_TempDir.GetPath().size()));
    // The digest is written as hex followed by a newline into a ".sha256" file next to the
    // archive.
    std::ofstream(sPath + ".sha256") << plat::Sha256Hex(sBytes.data(), sBytes.size()) << "\n";
  }
  // The update manager's view of this test's folders, with the update host named by the [Net] lines given.
  void InstallUpdateHost(const std::string& sNetLines) {
    COnlineHost host;
    // Only a [Net] header and the given lines. With an empty string no host is named, and the
    // update manager falls back to its built-in one.
    host.sIniFile = m_TempDir.WriteFile("update.ini", "[Net]\n" + sNetLines);
    host.sDataFolder = g_sUserDataPath;
    host.sExeFolder = m_sContent;
    // A lambda with no captures converts to the plain function pointer that the host takes.
    host.pfnCrc16 = [](const void* p, size_t n) { return Crc16(p, n); };
    SetOnlineHost(host);
  }
  // A real update whose fetch never answers: the control file's (bInArchives false) or, once the control file
  // came, the first archive's.
  void StartStuckUpdate(bool bInArchives) {
    m_pUpdateServer = std::make_unique<kivtest::LoopbackHttpServer>();
    m_pUpdateServer->RouteHost("updates.vellacor.test");
    InstallUpdateHost("UpdateHost=updates.vellacor.test\n");
    kivtest::LoopbackReply never;
    never.bNeverAnswer = true;
    const std::string sControlPath = "/PC/Morvane/Vellacor_UpdateControl.kif";
    if (bInArchives) {
      // The control file lists one archive of 10 bytes together with the SHA-256 of "0123456789".
      // Its bytes never matter, because that archive's fetch never answers.
      m_pUpdateServer->SetReply(sControlPath,
                                {200, "[Rez 1]\nSize=10\nCRC=0\nSHA256=" + plat::Sha256Hex("0123456789", 10) + "\n"});
      m_pUpdateServer->SetReply("/PC/Morvane/Vellacor_Update1.rez", never);
    } else {
      m_pUpdateServer->SetReply(sControlPath, never);
    }
    ASSERT_TRUE(g_UpdateMgr.Start());
    // The fake clock stands still meanwhile, so the control file's time limit cannot pass.
    for (int i = 0; bInArchives && i < 5000 && g_UpdateMgr.m_nState == kUpdateStateGetControlFile; ++i) {
      g_UpdateMgr.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Either way the update is left waiting in the step whose fetch never answers.
    ASSERT_EQ(g_UpdateMgr.m_nState, bInArchives ? kUpdateStateGetRezFiles : kUpdateStateGetControlFile);
  }
  std::unique_ptr<kivtest::LoopbackHttpServer> m_pUpdateServer;
  // The two archives a start needs: the PRE one and the main one with its info files.
  void PackDefaultArchives(const std::string& sBuild = "[BUILD]\nSKIP_LOGO_1=true\n") {
    // The PRE archive needs only one item for its opening to succeed.
    PackContent("VELLACOR_Pre.rez", {{"LOADING/SCREENS/LOADING.TXT", "pre"}});
    // With the default build text, SKIP_LOGO_1 is true, so the first state is 3 whatever the other
    // logo settings are, as TheStartingStateFollowsTheLogoSettings shows.
    PackContent("VELLACOR_Common.rez", {{"INFO/GAME.KIF", "[game]\nsource=archive\n"},
                                        {"INFO/BUILD.KIF", sBuild},
                                        {"INFO/LANGUAGE.KIF", "[language]\ndefault=english\n"},
                                        {"INFO/LANG-ENGLISH.KIF", "[string]\nID=KIS_GAME_TITLE\nval=Vellacor\n"}});
  }
  // Logging is off unless the settings file asks for it, so tests that read the log call this
  // before Init.
  void EnableLogging() { WriteIni("[Internal]\nEnableLogging=1\n"); }
  std::string ReadLog() const {
    char szPath[kKivLogFilePathSize];
    EXPECT_TRUE(GetLogFilePath(szPath, sizeof(szPath)));
    // The log file's path lies under the temporary folder, and ReadFile wants it relative to that
    // folder.
    return m_TempDir.ReadFile(std::string(szPath).substr(m_TempDir.GetPath().size()));
  }
  // An archive item of the merged tree, or null.
  static CKivRezItem* Item(const char* pszPath) {
    return g_RezMgr.GetRootDir() != nullptr ? g_RezMgr.GetRootDir()->FindItemByPath(pszPath) : nullptr;
  }
  static std::string ItemText(const char* pszPath) {
    CKivRezItem* pItem = Item(pszPath);
    if (pItem == nullptr)
      return "<missing>";
    const uint8_t* pData = pItem->GetData();
    // Markers in place of the data let tests compare a missing or unreadable item as a string.
    return pData != nullptr ? std::string(reinterpret_cast<const char*>(pData), pItem->GetSize()) : "<unreadable>";
  }

  std::unique_ptr<kivtest::FakeClock> m_pClock;
  std::unique_ptr<plat::WindowSystem> m_pSystem;
  CKivGameWnd m_Wnd;
  CTestGameMgr m_Mgr;
  std::string m_sContent;
};

// Each text must follow the one before it in the log (other modules may write lines in between).
void ExpectInOrder(const std::string& sLog, const std::vector<const char*>& lines) {
  // Each search starts just past the end of the previous match, so a text listed twice must occur
  // twice in the log.
  size_t nAt = 0;
  for (const char* pszLine : lines) {
    const size_t nFound = sLog.find(pszLine, nAt);
    // Being a fatal assertion in a helper, it ends only this function: the first missing text is
    // reported with the whole log, and the texts after it are not checked.
    ASSERT_NE(nFound, std::string::npos) << "missing or out of order: \"" << pszLine << "\"\n--- log ---\n" << sLog;
    nAt = nFound + std::strlen(pszLine);
  }
}

TEST_F(GameMgrStartupTest, StartAndShutdownWriteEveryLineInOrder) {
  PackDefaultArchives();
  EnableLogging();
  // "-foo" is a switch the start does not know; it must not stop the start.
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, "-foo"));
  EXPECT_EQ(g_StateMgr.GetCurStateKind(), 3);
  ASSERT_FALSE(g_StateMgr.m_SwitchRequests.empty());
  // A switch to state 18 is queued behind the first state rather than made at once.
  EXPECT_EQ(g_StateMgr.m_SwitchRequests.front(), 18);
  m_Mgr.Term();
  ExpectInOrder(ReadLog(), {
                               "Logging initialized (with flushing)\n",
                               "Application ",
                               "CGameMgrBase::Init() - Enter\n",
                               "g_sIniFile = ",
                               "g_sUserDataPath = ",
                               "Initializing RezMgr by opening the pre rez file...\n",
                               "Successfully opened PRE rez file!\n",
                               "Initializing FreeType library...\n",
                               "Loading option settings...\n",
                               "Checking for valid window mode settings...\n",
                               "Initializing KivWap...\n",
                               "Adding logics...\n",
                               "Initializing the State manager...\n",
                               "Processing server updates...\n",
                               "Done Processing server updates.\n",
                               "Initializing and loading the user manager...\n",
                               "Current user is: ",
                               "Initializing RezMgr by opening the main rez file...\n",
                               "Successfully opened MAIN rez file!\n",
                               "Attempting to open a PARTNER rez file... No PARTNER rez file found.\n",
                               "Attempting to add optional EDITION rez file...\nNo EDITION rez file found.\n",
                               "Attempting to open a LOCALIZE rez file... No LOCALIZE rez file found.\n",
                               "Attempting to open an EXTRA rez file... No EXTRA rez file found.\n",
                               "Attempting to open all downloaded content update rez files...\n",
                               "Done opening content update rez filesLoading KivInfo files...\n",
                               "loaded info\\language.kif\n",
                               "Loading language specific kif files...\n",
                               "loaded info\\lang-english.kif\n",
                               "Loading build parameter overrides...\n",
                               "Version string is v1.4.kiv...\n",
                               "Version string with time stamp is v1.4.kiv (",
                               "Initializing KivText...\n",
                               "Initialization the character translation table as needed...\n",
                               "translation table low = 0 high = 0 file = \n",
                               "Performing version adjustments...\n",
                               "Initializing network communications...\n",
                               "CKivServerPost::Init\n",
                               "Data collection is ON...\n",
                               "Initializing data collector...\n",
                               "Loading global images...\n",
                               "Loading global sounds...\n",
                               "Loading global animations...\n",
                               "WARNING - Unable to set the primary buffer format for the sounds!\n",
                               "Setting no-replay times for specific sounds...\n",
                               "Initializing the music loader...\n",
                               "Initializing game specific stuff...\n",
                               "Loading and decrypting .bed file...\n",
                               "Loading the LeanplumMgr response-string from the bed data buffer...\n",
                               "Loading the BillingMgr saved-data from the bed data buffer...\n",
                               "Initializing the store manager...\n",
                               "Initializing the feature manager...\n",
                               "Initializing the Best-Times manager...\n",
                               "Setting up house data...\n",
                               "Initializing the house image manager...\n",
                               "Initializing the ambient manager...\n",
                               "Initializing the energy manager...\n",
                               "Initializing the town manager...\n",
                               "Loading the town manager progress...\n",
                               "Loading the user data from the bed data buffer...\n",
                               "Initializing the daily-spin manager...\n",
                               "Initializing the friend manager...\n",
                               "Setting starting state (3)...\n",
                               "Saving users...\n",
                               "CGameMgrBase::Init() - Exit\n",
                               "CGameMgrBase::Term() - Enter\n",
                               "Terminating the state manager...\n",
                               "Saving options...\n",
                               "Saving users...\n",
                               "Terminating the data collector...\n",
                               "Terminating game specific managers and data...\n",
                               "Terminating the Talk manager...\n",
                               "Terminating the BestTimes manager...\n",
                               "Terminating the map manager...\n",
                               "Terminating HouseImageMgr...\n",
                               "Terminating g_AmbientMgr...\n",
                               "Terminating g_TownMgr...\n",
                               "Terminating g_FeatureMgr...\n",
                               "Terminating g_StoreMgr...\n",
                               "Terminating g_FriendMgr...\n",
                               "Saving g_EnergyMgr...\n",
                               "Terminating g_EnergyMgr...\n",
                               "Terminating the User manager...\n",
                               "Terminating the Award manager...\n",
                               "Terminating the music loader...\n",
                               "Terminating WAP...\n",
                               "Terminating RezMgr...\n",
                               "Terminating KivText...\n",
                               "Terminating KivInfo...\n",
                               "Terminating the FreeType library...\n",
                               "Terminating the network communications...\n",
                               "CKivServerPost::Term start\n",
                               "CKivServerPost::Term end\n",
                               "Terminating the base class...\n",
                               "Terminating the log system - END\n",
                           });
  // The settings file was written at shutdown.
  EXPECT_NE(ReadIni().find("[Audio]"), std::string::npos) << ReadIni();
}

TEST_F(GameMgrStartupTest, AnUnusableLockFileIsNamedInTheLog) {
  PackDefaultArchives();
  EnableLogging();
  const std::string sLock = std::string(g_sUserDataPath) + "VELLACORClass.lock";
  // A directory in the lock file's place cannot be taken as a lock.
  ASSERT_TRUE(plat::CreateDirectories(sLock));
  // ActivateRunningInstance prints its complaint to stderr, which is captured and dropped here;
  // the log line is checked after Init has opened the log.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ActivateRunningInstance());  // checked before the log opens
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, nullptr));
  m_Mgr.Term();
  EXPECT_NE(ReadLog().find("ActivateRunningInstance : the lock cannot be taken (" + sLock +
                           ": Is a directory); started without it\n"),
            std::string::npos)
      << ReadLog();
  // A usable lock again leaves nothing to report.
  std::filesystem::remove(sLock);
  // With the directory gone the lock is taken, the failure text is emptied, and the lock is
  // released so later tests can take it again.
  EXPECT_FALSE(ActivateRunningInstance());
  EXPECT_STREQ(Kiv_GetInstanceLockFailure(), "");
  Kiv_ReleaseRunningInstance();
}

TEST_F(GameMgrStartupTest, SpecialDebuggingNumbersABoxForEveryPhaseAndTheMusicCacheStartsAndEndsEmpty) {
  PackDefaultArchives();
  // One name is put in slot 3 with a count of 1, so the check below shows that Init empties both
  // the slot and the count.
  std::snprintf(g_SoundCache.aszNames[3], kSoundCacheNameChars, "MUSIC_PLAY1");
  g_SoundCache.nCount = 1;
  g_bSpecialMessages = true;
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, nullptr));
  EXPECT_EQ(g_SoundCache.nCount, 0);
  EXPECT_EQ(g_SoundCache.aszNames[3][0], '\0');
  // The null window system keeps every box it was asked to show, in order.
  const auto& boxes = m_pSystem->GetShownMessageBoxes();
  std::vector<std::string> texts;
  for (const auto& box : boxes)
    texts.push_back(box.sText);
  // The flag is turned off before the first fatal assertion, so a failure cannot leave it on for
  // later tests.
  g_bSpecialMessages = false;
  ASSERT_GT(texts.size(), 20u);
  EXPECT_EQ(texts.front(), "Game Manager initialization starting.");
  EXPECT_EQ(texts.back(), "Game Manager initialization completed.");
  for (const char* pszPhase :
       {"Initializing RezMgr by opening the pre rez file...", "Loading option settings...", "Initializing KivWap...",
        "Loading KivInfo files...", "Initializing the music loader...", "Initializing game specific stuff..."})
    EXPECT_NE(std::find(texts.begin(), texts.end(), pszPhase), texts.end()) << pszPhase;
  // Each box carries its number.
  EXPECT_NE(boxes.front().sCaption, boxes.back().sCaption);

  // A name in slot 0 this time, to show that Term empties the cache as well.
  std::snprintf(g_SoundCache.aszNames[0], kSoundCacheNameChars, "MUSIC_TITLE");
  g_SoundCache.nCount = 1;
  m_Mgr.Term();
  EXPECT_EQ(g_SoundCache.nCount, 0);
  EXPECT_EQ(g_SoundCache.aszNames[0][0], '\0');
}

TEST_F(GameMgrStartupTest, ARunningLevelIsEndedUnderItsOwnLineAtShutdown) {
  PackDefaultArchives();
  EnableLogging();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, nullptr));
  // A resume whose block does not parse: the play state comes up at once and waits in its idle step.
  std::fill(std::begin(GameDataBlock), std::end(GameDataBlock), uint8_t{0});
  g_bResumeSavedGame = true;
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdPlay, 0, 0, 0));
  ASSERT_NE(g_pPlayState, nullptr);
  m_Mgr.Term();
  // Term clears the global play-state pointer after ending the state under its own log lines.
  EXPECT_EQ(g_pPlayState, nullptr);
  ExpectInOrder(ReadLog(), {"Terminating the state manager...\n", "Terminating the play state...\n",
                            "CPlayState::Term() - Exit\n", "Saving options...\n"});
}

TEST_F(GameMgrStartupTest, ASecondTermStopsAfterTheStateManager) {
  PackDefaultArchives();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, nullptr));
  m_Mgr.Term();
  // A fresh log for the second Term: it must hold only these three lines, so nothing after the
  // state manager runs again.
  ASSERT_TRUE(g_Log.Open(m_TempDir.Path("second.log").c_str()));
  m_Mgr.Term();
  g_Log.Close();
  EXPECT_EQ(m_TempDir.ReadFile("second.log"),
            "CGameMgrBase::Term() - Enter\n"
            "Terminating the state manager...\n"
            "CGameMgrBase::Term() - Exit (one-shot early return)\n");
  // The first Term already ended data collection, and the second one does not start it again.
  EXPECT_FALSE(g_DataCollector.IsInitialized());
}

// The program started again in the same process (as the run tests do) names its version as the first start did.
TEST_F(GameMgrStartupTest, ASecondStartInOneProcessAddsTheVersionSuffixOnce) {
  PackDefaultArchives();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, nullptr));
  // Both starts must give the same version string. The check with rfind at position 0 tests only
  // the prefix, because the time stamp changes.
  EXPECT_STREQ(g_sVersion, "v1.4.kiv");
  m_Mgr.Term();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, nullptr));
  EXPECT_STREQ(g_sVersion, "v1.4.kiv");
  EXPECT_EQ(std::string(g_sVersionWithTime).rfind("v1.4.kiv (", 0), 0u) << g_sVersionWithTime;
}
TEST_F(GameMgrStartupTest, AMissingRequiredArchiveEndsTheStartWithItsFixedMessage) {
  struct Case {
    bool bPre;
    bool bMain;
    const char* pszText;
  };
  const Case kCases[] = {
      {false, true, "ERROR - Can't load a required program file. Please re-install the game."},
      {true, false, "ERROR - Can't load main data file. Please re-install the game."},
  };
  // bPre true means the PRE archive is present and the main one missing, and the reverse for
  // false; sFile names whichever is missing.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszText);
    // The content folder is emptied and made again, so only this case's archives are present.
    std::filesystem::remove_all(m_sContent);
    m_TempDir.WriteFile("content/.keep", "");
    if (c.bPre)
      PackContent("VELLACOR_Pre.rez", {{"A.TXT", "pre"}});
    if (c.bMain)
      PackContent("VELLACOR_Common.rez", {{"INFO/GAME.KIF", "[game]\n"}});
    g_GameMessageBoxes.clear();
    // The failure reason is kept between starts, so it is cleared before each case and again after
    // it is read.
    Kiv_ClearStartFailure();
    // A fresh manager for each case, so one failed start does not carry into the next.
    CTestGameMgr mgr;
    EXPECT_FALSE(mgr.Init(&m_Wnd, nullptr));
    ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
    // The fixed words, then which file is missing and where it was looked for; the start's reason says the same.
    const std::string sFile = c.bPre ? "VELLACOR_Common.rez" : "VELLACOR_Pre.rez";
    EXPECT_EQ(g_GameMessageBoxes[0].sText,
              std::string(c.pszText) + "\n\n" + sFile + " was not found or could not be read in " + m_sContent);
    EXPECT_EQ(std::string(Kiv_GetStartFailure()),
              "the archive " + sFile + " was not found or could not be read in " + m_sContent);
    Kiv_ClearStartFailure();
    EXPECT_EQ(g_GameMessageBoxes[0].sCaption, "Vellacor");
    // Other flags may be set in the type; only the error-icon bits are compared.
    EXPECT_EQ(g_GameMessageBoxes[0].nType & plat::MB_ICONERROR, plat::MB_ICONERROR);
    mgr.Term();
    // The archive manager is global and outlives mgr, so the archives it opened are closed
    // separately.
    g_RezMgr.Term();
  }
}

// A data folder the program cannot make or write in: the start goes on, and the player is told once where.
TEST_F(GameMgrStartupTest, ADataFolderThatCannotBeWrittenIsToldOnceAndLogged) {
  PackDefaultArchives();
  for (const bool bWritable : {true, false}) {
    SCOPED_TRACE(bWritable);
    m_TempDir.WriteFile("a-file", "");
    // The second path runs through "a-file", which is a regular file, so no folder can be made or
    // written below it.
    const std::string sFolder = bWritable ? m_TempDir.Path("data/") : m_TempDir.Path("a-file/Morvane/Vellacor/");
    std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", sFolder.c_str());
    ASSERT_TRUE(g_Log.Open(m_TempDir.Path("start.log").c_str()));
    g_GameMessageBoxes.clear();
    CTestGameMgr mgr;
    ASSERT_TRUE(mgr.Init(&m_Wnd, nullptr));
    mgr.Term();
    g_Log.Close();
    g_RezMgr.Term();
    const std::string sLog = m_TempDir.ReadFile("start.log");
    if (bWritable) {
      EXPECT_TRUE(g_GameMessageBoxes.empty());
      EXPECT_EQ(sLog.find("cannot be written"), std::string::npos) << sLog;
      continue;
    }
    ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
    // Only the start of the text is fixed; the reason in brackets comes from the system.
    EXPECT_EQ(g_GameMessageBoxes[0].sText.rfind("Your progress cannot be saved: the folder " + sFolder +
                                                    " cannot be "
                                                    "written to (",
                                                0),
              0u)
        << g_GameMessageBoxes[0].sText;
    // The type is masked before it is compared with the warning icon, so other flags in it do not
    // matter.
    EXPECT_EQ(g_GameMessageBoxes[0].nType & 0xF0u, plat::MB_ICONWARNING);
    EXPECT_NE(sLog.find("WARNING - the data folder " + sFolder + " cannot be written ("), std::string::npos) << sLog;
  }
  // A data folder the start could not make: the player is given that step's reason, not the missing folder's.
  setenv(plat::kDataHomeEnv, m_TempDir.Path("a-file").c_str(), 1);
  ASSERT_TRUE(MakeUserDataPath(g_sUserDataPath, sizeof(g_sUserDataPath)));
  setenv(plat::kDataHomeEnv, m_TempDir.GetPath().c_str(), 1);
  ASSERT_EQ(std::string(g_sUserDataPath), m_TempDir.Path("a-file/Morvane/Vellacor/"));
  g_GameMessageBoxes.clear();
  CTestGameMgr mgr;
  ASSERT_TRUE(mgr.Init(&m_Wnd, nullptr));
  mgr.Term();
  g_RezMgr.Term();
  ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
  // The reason shown is the one for the failed make, ENOTDIR, because a part of the path is a
  // file.
  EXPECT_EQ(g_GameMessageBoxes[0].sText.rfind(std::string("Your progress cannot be saved: the folder ") +
                                                  g_sUserDataPath + " cannot be made (" + std::strerror(ENOTDIR) + ")",
                                              0),
            0u)
      << g_GameMessageBoxes[0].sText;
}

TEST_F(GameMgrStartupTest, TheRealDisplayComesUpWithTheGlobalSoundsAndIsGoneAfterShutdown) {
  PackContent("VELLACOR_Pre.rez", {{"A.TXT", "pre"}});
  PackContent("VELLACOR_Common.rez", {{"INFO/LANGUAGE.KIF", "[language]\ndefault=english\n"},
                                      {"GAME/SOUNDS/TICK.WAV", kivtest::MonoWav16(400)},
                                      {"GAME/SOUNDS/BAR/GOALCHECK.WAV", kivtest::MonoWav16(400)},
                                      {"GAME/SOUNDS/OTHER.WAV", kivtest::MonoWav16(400)}});
  EnableLogging();
  // The audio back-end variable picks the null sound device for the real WAP that this test
  // starts.
  setenv("VELLACOR_AUDIO", "null", 1);
  // The plain manager, not the test one, so InitWap makes a real display on the memory back end.
  CGameMgr mgr;
  mgr.m_sGfxBackend = "memory";
  ASSERT_TRUE(mgr.Init(&m_Wnd, nullptr));
  EXPECT_TRUE(g_Wap.IsValid());
  EXPECT_EQ(g_DisplayMgr, mgr.m_pDisplayMgr);
  // The main archive has no BUILD.KIF, so the build settings stay at their defaults and the first
  // state is 1.
  EXPECT_EQ(g_StateMgr.GetCurStateKind(), 1) << "no build settings: the logo first";
  struct NoReplay {
    const char* pszSound;
    uint32_t nMs;
  };
  // TICK and BAR/GOALCHECK get their own no-replay times of 25 and 100 ms, and any other sound
  // keeps 0.
  for (const NoReplay& c :
       {NoReplay{"GAME_TICK", 25}, NoReplay{"GAME_BAR_GOALCHECK", 100}, NoReplay{"GAME_OTHER", 0}}) {
    CSound* pSound = g_Wap.m_pSoundMgr->FindSound(c.pszSound);
    ASSERT_NE(pSound, nullptr) << c.pszSound;
    EXPECT_EQ(pSound->m_uMinReplayMs, c.nMs) << c.pszSound;
  }
  EXPECT_NE(ReadLog().find("Successfully set primary audio buffer format to first sound's settings\n"),
            std::string::npos);
  mgr.Term();
  unsetenv("VELLACOR_AUDIO");
  // After Term the WAP is invalid and the global display, the manager's display and its decoder
  // are all null.
  EXPECT_FALSE(g_Wap.IsValid());
  EXPECT_EQ(g_DisplayMgr, nullptr);
  EXPECT_EQ(mgr.m_pDisplayMgr, nullptr);
  EXPECT_EQ(mgr.m_pOggDecoder, nullptr);
}

TEST_F(GameMgrStartupTest, TheLocalisedMessageBoxTakesItsTextsFromTheStringTable) {
  // "é" is two bytes: a cut at 509 or 125 bytes falls inside one.
  std::string sAccents;
  // 300 two-byte characters, i.e. 600 bytes.
  for (int i = 0; i < 300; ++i)
    sAccents += "\xC3\xA9";
  AddStrings("[string]\nID=KIS_TEXT\nval=" + std::string(600, 'x') + "\n[string]\nID=KIS_TITLE\nval=Title\n" +
             "[string]\nID=KIS_ACCENTS\nval=" + sAccents + "\n");
  struct Case {
    const char* pszText;
    const char* pszTitle;
    size_t nTextLength;
    std::string sCaption;
  };
  // The 600-byte text is cut to 509 bytes. For the two-byte text the cut falls back to 508 and the
  // caption to 124, so no character is split. A missing key gives an empty text and the game's
  // name as the caption.
  const Case kCases[] = {
      {"KIS_TEXT", "KIS_TITLE", 509, "Title"},
      {"KIS_MISSING", "KIS_MISSING", 0, "Vellacor"},
      {"KIS_ACCENTS", "KIS_ACCENTS", 508, sAccents.substr(0, 124)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszText);
    // Answered in advance, so the box returns IDYES without anyone there.
    m_pSystem->QueueMessageBoxAnswer(plat::IDYES);
    EXPECT_EQ(ShowLocalizedMessageBox(c.pszText, c.pszTitle, plat::MB_YESNO), plat::IDYES);
    ASSERT_FALSE(m_pSystem->GetShownMessageBoxes().empty());
    const auto& shown = m_pSystem->GetShownMessageBoxes().back();
    EXPECT_EQ(shown.sText.size(), c.nTextLength);
    EXPECT_EQ(shown.sCaption, c.sCaption);
    EXPECT_EQ(shown.nType, plat::MB_YESNO);
  }
}

TEST_F(GameMgrStartupTest, AStartThatEndedEarlyLeavesThePlayersSettingsAsTheyWere) {
  // A first start writes the settings and the user list.
  PackDefaultArchives();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, nullptr));
  // A value set after Init must reach the settings file written by Term.
  g_GameOptions.m_nAmbientVolume = 33;
  m_Mgr.Term();
  const std::string sSettings = ReadIni();
  ASSERT_NE(sSettings.find("AmbientVolume=33"), std::string::npos) << sSettings;
  ASSERT_NE(sSettings.find("[User0]"), std::string::npos) << sSettings;
  // Without the PRE archive the next start ends before the options and users are read.
  std::filesystem::remove(m_sContent + "VELLACOR_Pre.rez");
  // The in-memory options and users are reset, so any save during the failed start would write
  // other settings than those read back below.
  g_GameOptions = GameOptions{};
  ClearUserList();
  EXPECT_FALSE(m_Mgr.Init(&m_Wnd, nullptr));
  m_Mgr.Term();
  // The file is byte for byte what the first start wrote.
  EXPECT_EQ(ReadIni(), sSettings);
}

TEST_F(GameMgrStartupTest, AMissingWindowShowsTheLocalisedInternalError) {
  // A window object with no handle is enough to make Init fail before anything else.
  CKivGameWnd noHandle;
  EXPECT_FALSE(m_Mgr.Init(&noHandle, nullptr));
  ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
  EXPECT_EQ(g_GameMessageBoxes[0].sTextKey, "KIS_INTERNALERROR");
  EXPECT_EQ(g_GameMessageBoxes[0].sTitleKey, "KIS_GAME_TITLE");
  // KIS_GAME_TITLE is not in any loaded string table here.
  EXPECT_EQ(g_GameMessageBoxes[0].sCaption, "Vellacor") << "the game's name stands in for a missing title";
}

TEST_F(GameMgrStartupTest, WithoutAMainArchiveTheDevelopmentFolderIsRead) {
  // A PRE archive but no main archive, so the start reads the info files from the folder below the
  // content folder.
  PackContent("VELLACOR_Pre.rez", {{"A.TXT", "pre"}});
  // Found ignoring case, relative to the content folder.
  m_TempDir.WriteFile("content/org/rez_common/info/game.kif", "[game]\nsource=folder\n");
  m_TempDir.WriteFile("content/org/rez_common/info/language.kif", "[language]\ndefault=english\n");
  EnableLogging();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, nullptr));
  EXPECT_STREQ(g_StringTableInfo.GetParamStr("game", nullptr, nullptr, "source", ""), "folder");
  m_Mgr.Term();
  EXPECT_NE(ReadLog().find("Running in development (debug) mode. Assets are read from Org directory instead of a "
                           "resource file.\n"),
            std::string::npos);
}

TEST_F(GameMgrStartupTest, OptionalArchivesOverlayTheMainOneByTheirNames) {
  struct Case {
    const char* pszFile;
    bool (CGameMgr::*pfnAdd)();
  };
  // Each optional archive name is paired with the call that adds it. "vellacor_windows.rez" has no
  // call, so OpenMainRez must take it in by itself.
  const Case kCases[] = {
      {"VELLACORp.rez", &CGameMgr::AddPartnerRez}, {"partner.rez", &CGameMgr::AddPartnerRez},
      {"edition.rez", &CGameMgr::AddEditionRez},   {"VELLACORl.rez", &CGameMgr::AddLocalizeRez},
      {"localize.rez", &CGameMgr::AddLocalizeRez}, {"VELLACORe.rez", &CGameMgr::AddExtraRez},
      {"extra.rez", &CGameMgr::AddExtraRez},       {"vellacor_windows.rez", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszFile);
    // Each case starts with only the main archive in an empty content folder.
    std::filesystem::remove_all(m_sContent);
    PackContent("VELLACOR_Common.rez", {{"A/WHO.TXT", "main"}});
    ASSERT_TRUE(m_Mgr.OpenMainRez());
    if (c.pfnAdd != nullptr) {
      EXPECT_FALSE((m_Mgr.*c.pfnAdd)()) << "nothing to add yet";
    }
    PackContent(c.pszFile, {{"A/WHO.TXT", "overlay"}});
    // OpenMainRez is called again after the overlay exists, and it must close the open archive
    // first.
    ASSERT_TRUE(m_Mgr.OpenMainRez()) << "reopening closes the archive first";
    if (c.pfnAdd != nullptr) {
      EXPECT_TRUE((m_Mgr.*c.pfnAdd)());
    }
    // The item from the overlay replaces the main archive's item under the same path.
    EXPECT_EQ(ItemText("A/WHO.TXT"), "overlay");
    g_RezMgr.Term();
  }
}

// Without libcurl the game runs offline, and the network's notice of it reaches the game's own log, whether the
// network was first tried before the log opened or after.
TEST_F(GameMgrStartupTest, TheNetworksNoticeReachesTheLogBeforeOrAfterItOpens) {
  PackDefaultArchives();
  EnableLogging();
  // Said before Init, so the text must be held until the log opens.
  plat::NetNotice("net: libcurl not available (%s)\n", "said before the log opened");
  // An empty command line, as opposed to null.
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, ""));
  plat::NetNotice("net: libcurl not available (%s)\n", "said after the log opened");
  m_Mgr.Term();
  const std::string sLog = ReadLog();
  EXPECT_NE(sLog.find("net: libcurl not available (said before the log opened)\n"), std::string::npos) << sLog;
  EXPECT_NE(sLog.find("net: libcurl not available (said after the log opened)\n"), std::string::npos) << sLog;
}

TEST_F(GameMgrStartupTest, UpdateArchivesAreTriedOnlyUpToTheUpdateCount) {
  PackContent("VELLACOR_Common.rez", {{"U/ONE.TXT", "main"}, {"U/TWO.TXT", "main"}, {"U/THREE.TXT", "main"}});
  PackKept(std::string(g_sUserDataPath) + "Vellacor_Update1.rez", {{"U/ONE.TXT", "update1"}});
  // Only beside the archives: still overlaid.
  PackKept(m_sContent + "Vellacor_Update2.rez", {{"U/TWO.TXT", "update2"}});
  // After a gap: never counted, so never tried.
  PackKept(std::string(g_sUserDataPath) + "Vellacor_Update4.rez", {{"U/THREE.TXT", "update4"}});
  InstallUpdateHost("");
  // The update count is 2 here: update 1 from the data folder and update 2 from the content
  // folder. Update 3 is missing, so update 4 is never counted.
  g_UpdateMgr.CountLocalArchives();
  ASSERT_EQ(g_UpdateMgr.CountLocalUpdates(), 2);
  ASSERT_TRUE(m_Mgr.OpenMainRez());
  EXPECT_TRUE(m_Mgr.AddUpdateRezFiles());
  EXPECT_EQ(ItemText("U/ONE.TXT"), "update1");
  EXPECT_EQ(ItemText("U/TWO.TXT"), "update2");
  // An item that only update 4 changes keeps the main archive's text.
  EXPECT_EQ(ItemText("U/THREE.TXT"), "main");
  g_RezMgr.Term();

  // A well-formed archive of other content in the first place, with nothing that vouches for it: none is
  // mounted, and the file stays.
  const std::string sFirst = std::string(g_sUserDataPath) + "Vellacor_Update1.rez";
  Pack(sFirst, {{"U/ONE.TXT", "foreign"}});
  // The digest is removed, so nothing vouches for slot 1 any more.
  std::filesystem::remove(sFirst + ".sha256");
  g_UpdateMgr.CountLocalArchives();
  // The count is 0 even though update 2 is still vouched for, because counting stops at slot 1.
  EXPECT_EQ(g_UpdateMgr.CountLocalUpdates(), 0);
  ASSERT_TRUE(m_Mgr.OpenMainRez());
  EXPECT_FALSE(m_Mgr.AddUpdateRezFiles());
  EXPECT_EQ(ItemText("U/ONE.TXT"), "main");
  // An update that is not mounted is still left on disk.
  EXPECT_TRUE(std::filesystem::exists(sFirst));
}

// The archive mounted is the file whose bytes were checked: a foreign archive in the data folder whose name differs
// from the genuine one's only in case is not it, and neither is a file put in the checked one's place after the
// check (the refusal is logged).
TEST_F(GameMgrStartupTest, AnUpdateArchiveIsMountedFromTheFileWhoseBytesWereChecked) {
  PackContent("VELLACOR_Common.rez", {{"U/ONE.TXT", "main"}});
  const std::string sGenuine = m_sContent + "Vellacor_Update1.rez";
  PackKept(sGenuine, {{"U/ONE.TXT", "genuine"}});
  // The same name in lower case, in the data folder and with no digest.
  Pack(std::string(g_sUserDataPath) + "vellacor_update1.rez", {{"U/ONE.TXT", "foreign"}});
  InstallUpdateHost("");
  g_UpdateMgr.CountLocalArchives();
  // Only the genuine archive is counted; the lower-case file does not add a second one.
  ASSERT_EQ(g_UpdateMgr.CountLocalUpdates(), 1);
  ASSERT_TRUE(m_Mgr.OpenMainRez());
  EXPECT_TRUE(m_Mgr.AddUpdateRezFiles());
  EXPECT_EQ(ItemText("U/ONE.TXT"), "genuine");
  g_RezMgr.Term();

  // Another archive is renamed over the genuine one after the count, and the count is not taken
  // again.
  PackContent("swapped.rez", {{"U/ONE.TXT", "swapped"}});
  std::filesystem::rename(m_sContent + "swapped.rez", sGenuine);
  ASSERT_TRUE(g_Log.Open(m_TempDir.Path("mount.log").c_str()));
  ASSERT_TRUE(m_Mgr.OpenMainRez());
  // The bytes no longer match the checked digest, so no update is added and the refusal names the
  // file.
  EXPECT_FALSE(m_Mgr.AddUpdateRezFiles());
  g_Log.Close();
  EXPECT_EQ(ItemText("U/ONE.TXT"), "main");
  EXPECT_NE(m_TempDir.ReadFile("mount.log").find("\"" + sGenuine + "\" refused"), std::string::npos)
      << m_TempDir.ReadFile("mount.log");
  g_RezMgr.Term();
}

TEST_F(GameMgrStartupTest, ALooseGameInfoFileThatDoesNotParseGivesWayToTheArchives) {
  struct Case {
    const char* pszLoose;  // null: none
    const char* pszSource;
    bool bErrorLogged;
  };
  // No loose file, a loose file that does not parse, and a loose file that does. Only the last one
  // replaces the archive's GAME.KIF.
  const Case kCases[] = {
      {nullptr, "archive", false},
      {"<?xml version=\"1.0\"?><game><broken", "archive", true},
      {"[game]\nsource=loose\n", "loose", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszLoose ? c.pszLoose : "(none)");
    std::filesystem::remove_all(m_sContent);
    PackContent("VELLACOR_Common.rez", {{"INFO/GAME.KIF", "[game]\nsource=archive\n"}});
    if (c.pszLoose != nullptr)
      m_TempDir.WriteFile("content/GAME.KIF", c.pszLoose);
    // The string table is emptied so one case's "source" cannot answer for the next.
    ResetStringTable();
    // The log is deleted first so this case's search sees only this case's lines.
    std::filesystem::remove(m_TempDir.Path("info.log"));
    ASSERT_TRUE(g_Log.Open(m_TempDir.Path("info.log").c_str()));
    ASSERT_TRUE(m_Mgr.OpenMainRez());
    m_Mgr.LoadInfoFiles();
    g_Log.Close();
    EXPECT_STREQ(g_StringTableInfo.GetParamStr("game", nullptr, nullptr, "source", ""), c.pszSource);
    EXPECT_EQ(
        m_TempDir.ReadFile("info.log").find("CKivInfo::Load : ERROR!!! Failed to process data!") != std::string::npos,
        c.bErrorLogged);
    g_RezMgr.Term();
  }
}

TEST_F(GameMgrStartupTest, TheTranslationTableLoadsOnlyForVersionsInItsRange) {
  // The file maps one code, 0x41, to 0x42.
  PackContent("VELLACOR_Common.rez", {{"INFO/TT.TXT", "0x0041,0x0042\n"}});
  ASSERT_TRUE(m_Mgr.OpenMainRez());
  struct Case {
    int32_t nLow;
    int32_t nHigh;
    const char* pszFile;
    bool bLoaded;
  };
  // With version 5 the table loads only when low is at most 5 and 5 is at most high, and only when
  // the named file exists in the archive.
  const Case kCases[] = {
      {5, 7, "info/tt.txt", true},  {5, 5, "info/tt.txt", true}, {6, 7, "info/tt.txt", false},
      {3, 4, "info/tt.txt", false}, {5, 7, "", false},           {5, 7, "info/none.txt", false},
  };
  g_nWindowsVersion = 5;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.nLow << ".." << c.nHigh << " " << c.pszFile);
    ResetStringTable();
    AddStrings("[TRANSLATIONTABLE]\nVERSION_LOW=" + std::to_string(c.nLow) +
               "\nVERSION_HIGH=" + std::to_string(c.nHigh) + "\nFILE=" + c.pszFile + "\n");
    // Set to null before each call, so the check below sees only what this call loaded.
    g_pTranslationTable = nullptr;
    EXPECT_EQ(m_Mgr.LoadTranslationTable(), c.bLoaded);
    ASSERT_EQ(g_pTranslationTable != nullptr, c.bLoaded);
    if (c.bLoaded) {
      EXPECT_EQ(g_pTranslationTable[0x41], 0x42);
      // 0x43 is not in the file, so it maps to itself.
      EXPECT_EQ(g_pTranslationTable[0x43], 0x43) << "other entries are their own index";
    }
  }
  // Both globals are put back so later tests see no table and version 0.
  g_pTranslationTable = nullptr;
  g_nWindowsVersion = 0;
}

TEST_F(GameMgrStartupTest, TheStartingStateFollowsTheLogoSettings) {
  struct Case {
    bool bSkipLogo1;
    bool bLogo2First;
    bool bDoLogo2;
    int32_t nState;
  };
  // Skipping logo 1 gives 3. Otherwise state 2 needs both logo 2 first and logo 2 on, and every
  // other mix gives 1.
  const Case kCases[] = {
      {true, true, true, 3},   {true, false, false, 3}, {false, true, true, 2},
      {false, true, false, 1}, {false, false, true, 1}, {false, false, false, 1},
  };
  for (const Case& c : kCases) {
    g_BuildSettings.m_bSkipLogo1 = c.bSkipLogo1;
    g_BuildSettings.m_bLogo2First = c.bLogo2First;
    g_BuildSettings.m_bDoLogo2 = c.bDoLogo2;
    EXPECT_EQ(CGameMgrBase::GetStartingState(), c.nState) << c.bSkipLogo1 << c.bLogo2First << c.bDoLogo2;
  }
}

TEST_F(GameMgrStartupTest, ASavedGameIsResumedOnlyOnATabletThatWasPlaying) {
  // A block of 0x5A bytes is saved once, so every case except the last has a save file.
  std::memset(GameDataBlock, 0x5A, kGameDataBlockSize);
  ASSERT_TRUE(SaveGameDataToFile());
  struct Case {
    int32_t nDeviceKind;
    int nInPlayState;
    bool bSaveFile;
    bool bResume;
  };
  // Only a tablet whose settings say it was in the play state, with a save file present, resumes.
  const Case kCases[] = {
      {kDeviceKindComputer, 1, true, false}, {kDeviceKindComputer, 0, true, false}, {kDeviceKindTablet, 1, true, true},
      {kDeviceKindTablet, 0, true, false},   {kDeviceKindTablet, 1, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.nDeviceKind << " " << c.nInPlayState << " " << c.bSaveFile);
    g_nDeviceKindOverride = c.nDeviceKind;
    WriteIni("[Misc]\nInPlayState=" + std::to_string(c.nInPlayState) + "\n");
    // Only the last row deletes the file, so the rows before it still find it.
    if (!c.bSaveFile)
      DeleteSaveFile();
    // On resume g_Track is set to 1; otherwise the 4 set here stays.
    g_Track = 4;
    EXPECT_EQ(ShouldResumeSavedGame(), c.bResume);
    EXPECT_EQ(g_Track, c.bResume ? 1 : 4);
  }
}

TEST_F(GameMgrStartupTest, TheCommandLineSetsTheTrackAndTheMode) {
  struct Case {
    const char* pszLine;
    int32_t nTrack;
    bool bModeFlag;
  };
  // "MODE:NORMAL" and "MODE:normalize" both clear the flag, and any other mode leaves it. "TRACK:"
  // with no number gives 0, and numbers out of range give INT32_MAX or INT32_MIN.
  const Case kCases[] = {
      {"", 7, true},
      {"TRACK:3", 3, true},
      {"-x TRACK:12 MODE:NORMAL", 12, false},
      {"MODE:normalize", 7, false},
      {"MODE:hard", 7, true},
      {"TRACK:", 0, true},
      {"TRACK:99999999999999999999", INT32_MAX, true},
      {"TRACK:-99999999999999999999", INT32_MIN, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszLine);
    g_Track = 7;
    g_bModeFlag = true;
    ParseCommandLineTrackMode(c.pszLine);
    EXPECT_EQ(g_Track, c.nTrack);
    EXPECT_EQ(g_bModeFlag, c.bModeFlag);
  }
  // The flag is put back for later tests, since the last row leaves it true.
  g_bModeFlag = true;
}

TEST_F(GameMgrStartupTest, TheAnalyticsDeviceIdIsTheInstallationsIdentifierFromTheFirstRunOn) {
  PackDefaultArchives();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, nullptr));
  const std::string sFirst = g_LeanplumMgr.GetDeviceId();
  // The device id is the application identifier kept in the options, with the same length and
  // text.
  EXPECT_EQ(sFirst.size(), std::strlen(g_GameOptions.m_szAppGuid));
  EXPECT_EQ(sFirst, g_GameOptions.m_szAppGuid);
  m_Mgr.Term();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, nullptr));
  // The second start reads the same identifier back from the settings written by the first Term.
  EXPECT_EQ(g_LeanplumMgr.GetDeviceId(), sFirst);
  EXPECT_FALSE(sFirst.empty());
}

TEST_F(GameMgrStartupTest, TheDeveloperSwitchTurnsOnDeveloperMode) {
  PackDefaultArchives();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, "-windowed -DEVMODE"));
  EXPECT_TRUE(m_Mgr.m_bDevMode);
  m_Mgr.Term();
  // The archives are packed again before the second start, which gets no developer switch.
  PackDefaultArchives();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, "-windowed"));
  EXPECT_FALSE(m_Mgr.m_bDevMode);
}

TEST_F(GameMgrStartupTest, FoldersGetTheirImageMarks) {
  PackContent("VELLACOR_Common.rez", {{"GAME/IMAGES/A.PNG", "x"},
                                      {"GAME/IMAGES/ACTIVITY/B.PNG", "x"},
                                      {"GAME/IMAGES/BAR/C.PNG", "x"},
                                      {"GAME/IMAGES/MAP/D.PNG", "x"},
                                      {"GAME/IMAGES/E.WAV", "x"},
                                      {"OTHER/F.PNG", "x"}});
  // Only the main archive is opened here, without a start, so the marks come from this call alone.
  ASSERT_TRUE(m_Mgr.OpenMainRez());
  m_Mgr.MarkArchiveFolders();
  struct Case {
    const char* pszPath;
    int32_t nValue;
    uint32_t nFlags;
  };
  // New items start at value 1 with flag bits 2 (see kRezDefaultAttrFlags); "GAME_IMAGES" clears flag 2 of every
  // image below it first, later rows set their own.
  const Case kCases[] = {
      {"GAME/IMAGES/A.PNG", kRezDefaultAttrValue, kRezDefaultAttrFlags & ~2u},
      {"GAME/IMAGES/ACTIVITY/B.PNG", 3, (kRezDefaultAttrFlags & ~2u) | 2u},
      {"GAME/IMAGES/BAR/C.PNG", kRezDefaultAttrValue, (kRezDefaultAttrFlags & ~2u) | 1u},
      {"GAME/IMAGES/MAP/D.PNG", kRezDefaultAttrValue, (kRezDefaultAttrFlags & ~2u) | 2u},
      {"GAME/IMAGES/E.WAV", kRezDefaultAttrValue, kRezDefaultAttrFlags},
      {"OTHER/F.PNG", kRezDefaultAttrValue, kRezDefaultAttrFlags},
  };
  for (const Case& c : kCases) {
    CKivRezItem* pItem = Item(c.pszPath);
    ASSERT_NE(pItem, nullptr) << c.pszPath;
    EXPECT_EQ(pItem->GetAttrValue(), c.nValue) << c.pszPath;
    EXPECT_EQ(pItem->GetAttrFlags(), c.nFlags) << c.pszPath;
  }
}

TEST_F(GameMgrStartupTest, MapCoversFollowTheLevelsCutoutFolder) {
  PackContent("VELLACOR_Common.rez", {{"TOWNS/TOWN002/BACKGROUNDS/CUTOUTS03/A.PNG", "x"}});
  ASSERT_TRUE(m_Mgr.OpenMainRez());
  MapCoverSet covers;
  m_Mgr.m_pMapCovers = &covers;
  // Town 2 and map 3 name the folder TOWN002/BACKGROUNDS/CUTOUTS03.
  g_nCurrentLevel = 5;
  g_LevelMgr.m_nMapID = 3;
  g_nCurrentTown = 2;
  m_Mgr.SetMapCovers(7);
  EXPECT_EQ(covers.nCurrentCoverId, 7);
  EXPECT_TRUE(g_SpriteSet.m_bLoaded);  // the folder has no cut-outs file: loaded, with no sprites
  EXPECT_EQ(g_SpriteSet.GetElemCount(), 0);
  // Asking again for the cover already set changes nothing, and the reload must not fail on an
  // empty sprite set.
  m_Mgr.SetMapCovers(7);  // the same cover: nothing
  m_Mgr.ReloadMapCovers();
  // With map 4 there is no such folder, so the cover id goes back to 0.
  g_LevelMgr.m_nMapID = 4;  // no such folder
  m_Mgr.SetMapCovers(8);
  EXPECT_EQ(covers.nCurrentCoverId, 0);
  // Clearing the cover set leaves the sprite set unloaded, which the next line checks.
  m_Mgr.m_pMapCovers = nullptr;
  EXPECT_FALSE(g_SpriteSet.m_bLoaded);
  // The level manager and town are put back so later tests do not start on this map.
  g_LevelMgr.ResetForTests();
  g_nCurrentTown = 0;
}

TEST_F(GameMgrStartupTest, AStuckUpdateIsGivenUpAfterTenSecondsWithoutProgress) {
  g_StateMgr.SwitchState(18, 0, 0, 0);
  StartStuckUpdate(true);
  // The wait moves the fake clock forward through its sleeps, so the time waited is read from the
  // fake clock's ticks, not from real time.
  const uint32_t nStart = m_pClock->GetTickMs();
  m_Mgr.m_pWnd = &m_Wnd;
  m_Mgr.ProcessServerUpdates();
  const uint32_t nWaited = m_pClock->GetTickMs() - nStart;
  EXPECT_TRUE(g_UpdateMgr.m_bAborted);
  // Ten seconds without progress, plus up to 500 ms for the last pass.
  EXPECT_GE(nWaited, 10000u);
  EXPECT_LE(nWaited, 10500u);
}

TEST_F(GameMgrStartupTest, WithNoUpdateServerTheUpdateWaitDoesNotSleep) {
  // The built-in update host is under ".invalid": nothing is asked, so the start-up does not wait at all.
  g_StateMgr.SwitchState(18, 0, 0, 0);
  // No UpdateHost line, so the built-in host is used and Start answers false, with the update
  // already done.
  InstallUpdateHost("");
  EXPECT_FALSE(g_UpdateMgr.Start());
  EXPECT_EQ(g_UpdateMgr.m_nState, kUpdateStateDone);
  const uint32_t nStart = m_pClock->GetTickMs();
  const uint32_t nSleeps = m_pClock->GetSleepCalls();
  m_Mgr.m_pWnd = &m_Wnd;
  m_Mgr.ProcessServerUpdates();
  // Neither the ticks nor the sleep count move: the wait returns at once.
  EXPECT_EQ(m_pClock->GetTickMs(), nStart);
  EXPECT_EQ(m_pClock->GetSleepCalls(), nSleeps);
}

TEST_F(GameMgrStartupTest, ThePlayerCanGiveUpTheUpdateAndACloseStaysAsked) {
  enum class EAct { kClose, kQuit, kEscape };
  struct Case {
    EAct eAct;
    uint32_t nRepostedMsg;  // 0: nothing is asked again
  };
  // Close and quit are given up and then posted again for the main loop to see. Escape is only
  // taken as the give-up.
  const Case kCases[] = {{EAct::kClose, plat::WM_CLOSE}, {EAct::kQuit, plat::WM_QUIT}, {EAct::kEscape, 0}};
  m_Mgr.m_pWnd = &m_Wnd;
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.eAct));
    g_StateMgr.SwitchState(18, 0, 0, 0);
    // A fresh update manager and server for each case, so a given-up update from the case before
    // is not carried over.
    g_UpdateMgr.Term();
    m_pUpdateServer.reset();
    StartStuckUpdate(false);
    plat::InputEvent key;
    key.nVirtualKey = plat::VK_ESCAPE;
    if (c.eAct == EAct::kClose)
      m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_CLOSE, 0, 0);
    if (c.eAct == EAct::kQuit)
      m_pSystem->PostQuitMessage(3);
    if (c.eAct == EAct::kEscape) {
      key.eKind = plat::InputKind::KeyDown;
      m_pSystem->InjectInput(key);
    }
    const uint32_t nStart = m_pClock->GetTickMs();
    m_Mgr.ProcessServerUpdates();
    EXPECT_TRUE(g_UpdateMgr.m_bAborted);
    // The player's request ends the wait well before the ten-second limit.
    EXPECT_LT(m_pClock->GetTickMs() - nStart, 1000u);
    plat::WindowMessage msg;
    if (c.nRepostedMsg != 0) {
      ASSERT_TRUE(m_pSystem->PeekMessage(msg));
      EXPECT_EQ(msg.nMsg, c.nRepostedMsg);
      if (c.eAct == EAct::kQuit) {
        // The quit code 3 given to PostQuitMessage is posted again with it.
        EXPECT_EQ(msg.wParam, 3u);
      }
    } else {
      // The escape is used up by the give-up, and a key-up is then injected so the key is not left
      // down for the next case.
      EXPECT_FALSE(m_pSystem->PeekMessage(msg));
      key.eKind = plat::InputKind::KeyUp;
      m_pSystem->InjectInput(key);
    }
    // Whatever else is still queued is drained before the next case.
    while (m_pSystem->PeekMessage(msg)) {
    }
  }
}

TEST_F(GameMgrStartupTest, TheAnalyticsWaitEndsWithTheStartOrAfterFiveSeconds) {
  kivtest::LoopbackHttpServer server;
  server.RouteAllHosts();
  kivtest::LoopbackReply never;
  never.bNeverAnswer = true;
  server.SetReply("/api", never);
  struct Case {
    const char* pszName;
    const char* pszHost;  // null: the built-in one, under .invalid
    bool bReplyFirst;     // the reply is taken before the wait
    bool bStarted;
    uint32_t nWaitMs;  // on the fake clock
  } const kCases[] = {
      {"offline", nullptr, false, false, 0},
      {"refused", "refused.vellacor.test", true, false, 0},
      {"answered", "answered.vellacor.test", true, true, 0},
      {"never answers", "silent.vellacor.test", false, false, 5000},
  };
  // The refused host fails at connection, so its start fails quickly with no wait.
  server.FailHost("refused.vellacor.test", kivtest::LoopbackHostFailure::Refused);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    kivtest::ResetAnalytics();
    // The settings file names this case's analytics host, or is empty so the built-in host is
    // used.
    m_TempDir.WriteFile("Vellacor.ini", c.pszHost != nullptr ? std::string("[Net]\nAnalyticsHost=") + c.pszHost : "");
    std::snprintf(g_sIniFile, sizeof(g_sIniFile), "%s", m_TempDir.Path("Vellacor.ini").c_str());
    server.SetReply(
        "/api", c.bStarted ? kivtest::LoopbackReply{200, kivtest::AnalyticsReplyWithVars({{"Features/Energy/Max", 9}})}
                           : never);
    const uint32_t nSleeps = m_pClock->GetSleepCalls();
    CTestGameMgr mgr;
    // The base pre-init is called directly so the analytics start request goes out before the
    // timed part.
    mgr.CGameMgrBase::GameSpecificPreInit();
    if (c.bReplyFirst) {
      // For the refused and answered cases, up to about 10 seconds of real time for the reply to
      // be taken before GameSpecificInit.
      for (int i = 0; i < 5000 && !g_LeanplumMgr.IsStarted() && !g_LeanplumMgr.IsStartFailed(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        g_LeanplumMgr.Update();
      }
    }
    const uint32_t nStart = m_pClock->GetTickMs();
    mgr.GameSpecificInit();
    // The wait is made of 100 ms sleeps, so 5000 ms on the fake clock is 50 sleeps. A start that
    // has already ended sleeps 0 times.
    EXPECT_EQ(m_pClock->GetTickMs() - nStart, c.nWaitMs);
    EXPECT_EQ(m_pClock->GetSleepCalls() - nSleeps, c.nWaitMs / 100);
    EXPECT_EQ(g_LeanplumMgr.IsStarted(), c.bStarted);
    // The variable from the reply is only there once the analytics start has succeeded.
    EXPECT_EQ(g_LeanplumMgr.GetVarInt("Features/Energy/Max", 0), c.bStarted ? 9 : 0);
    mgr.GameSpecificTerm();
  }
}

// With [Net] asking for https on a port of its own, the requests queued at the very start (the update control
// file and the analytics start) go out over https to that port: a plain server takes every other port.
TEST_F(GameMgrStartupTest, TheStartRequestsTakeTheConfiguredSchemeAndPort) {
  // Making the certificate needs the openssl command, so without it the test is skipped.
  if (std::system("command -v openssl >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "openssl is not installed";
  const std::string sCert = m_TempDir.Path("cert.pem");
  const std::string sKey = m_TempDir.Path("key.pem");
  ASSERT_TRUE(kivtest::MakeSelfSignedCertificate(sCert, sKey, {"updates.vellacor.test", "analytics.vellacor.test"}));
  // The start sets the process-wide [Net] settings; later tests get the defaults back.
  struct RestoreNet {
    // Runs when the test ends on any path, including a fatal assertion.
    ~RestoreNet() { CKivNetSettings::Set(CKivNetSettings()); }
  } restoreNet;
  constexpr uint16_t kPort = 8443;
  kivtest::LoopbackHttpServer secure(sCert, sKey);
  kivtest::LoopbackHttpServer plain;
  ASSERT_TRUE(secure.IsListening());
  // The plain server answers the bare host names, and the secure server answers them with the
  // port, so a request on the wrong scheme or port reaches only the plain server.
  for (const char* pszHost : {"updates.vellacor.test", "analytics.vellacor.test"}) {
    plain.RouteHost(pszHost);
    secure.RouteHost(std::string(pszHost) + ":" + std::to_string(kPort));
  }
  const std::string sControlPath = "/PC/Morvane/Vellacor_UpdateControl.kif";
  for (kivtest::LoopbackHttpServer* pServer : {&secure, &plain}) {
    // The same quick replies on both servers, so only the counts and the Host headers tell them
    // apart.
    pServer->SetReply(sControlPath, {200, "[Message]\nActive=0\n"});
    pServer->SetReply("/api", {200, kivtest::AnalyticsReplyWithVars({})});
  }
  WriteIni("[Net]\nScheme=https\nPort=" + std::to_string(kPort) + "\nCaFile=" + sCert +
           "\nUpdateHost=updates.vellacor.test\nAnalyticsHost=analytics.vellacor.test\n");
  PackDefaultArchives();
  // Time stands still through the start, so none of its waits gives a request up before it reaches a server.
  class StillClock final : public plat::Clock {
  public:
    uint32_t GetTickMs() override { return 1000; }
    uint64_t GetWallTime100ns() override { return 133000000000000000ULL; }
    void SleepMs(uint32_t) override {}
  } still;
  // The frozen clock stays only for the start; the fake clock is put back before the first
  // assertion.
  plat::SetClock(&still);
  const bool bStarted = m_Mgr.Init(&m_Wnd, nullptr);
  plat::SetClock(m_pClock.get());
  ASSERT_TRUE(bStarted);
  auto find = [&](const std::string& sPath) {
    for (const kivtest::LoopbackRequest& request : secure.GetRequests())
      if (request.sPath == sPath)
        return request.Header("Host");
    return std::string("<none>");
  };
  // The requests go out in the background, so both are waited for for up to about 10 seconds of
  // real time.
  for (int i = 0; i < 5000 && (find(sControlPath) == "<none>" || find("/api") == "<none>"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(find(sControlPath), "updates.vellacor.test:8443");
  EXPECT_EQ(find("/api"), "analytics.vellacor.test:8443");
  // No request reached the plain server.
  EXPECT_EQ(plain.CountRequests(), 0u);
  m_Mgr.Term();
}

// The e-mail capture's server post runs from the start to the shutdown.
TEST_F(GameMgrStartupTest, TheEmailPostRunsFromStartToShutdown) {
  PackDefaultArchives();
  ASSERT_TRUE(m_Mgr.Init(&m_Wnd, ""));
  // The post is up once Init has returned, and Term ends it.
  EXPECT_TRUE(g_EmailPost.IsInitialized());
  m_Mgr.Term();
  EXPECT_FALSE(g_EmailPost.IsInitialized());
}

}  // namespace
