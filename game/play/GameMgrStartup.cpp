// Start-up and shutdown of the game manager in their fixed order, and the game's own start and stop
// sequences.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivParser.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivDisplayBackFrameMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivFontFamily.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivCheckScreen.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivTouchMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/AmbientMgr.h"
#include "game/base/BestTimesMgr.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameIni.h"
#include "game/base/GameMessageBox.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/InputRecorder.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/BarMeters.h"
#include "game/play/BedMgr.h"
#include "game/play/GameInterfaceHost.h"
#include "game/play/GameMain.h"
#include "game/play/GameMgr.h"
#include "game/play/GameOnlineHost.h"
#include "game/play/GameScreensHost.h"
#include "game/play/GameWorldHost.h"
#include "game/play/LogicRegistry.h"
#include "game/play/PlayState.h"
#include "game/play/SaveGame.h"
#include "game/screens/PaymentFlows.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreMgr.h"
#include "game/screens/TitleScreen.h"
#include "game/screens/WebLinks.h"
#include "game/world/EventMgr.h"
#include "game/world/FriendMgr.h"
#include "game/world/HouseImages.h"
#include "game/world/MapMgr.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"
#include "online/KivBillingMgr.h"
#include "online/KivNetDataCollector.h"
#include "online/KivNetSettings.h"
#include "online/KivTellAFriend.h"
#include "online/LeanplumMgr.h"
#include "online/OnlineHost.h"
#include "online/UpdateMgr.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Clock.h"
#include "platform/os/DataFolder.h"
#include "platform/os/ExitOnSignal.h"
#include "platform/os/IniFile.h"
#include "platform/os/Random.h"
#include "platform/os/SystemInfo.h"
#include "platform/window/ActiveWindow.h"

char g_sVersionWithTime[kVersionWithTimeSize];
bool g_bDataCollection = false;
int32_t g_nWindowsVersion = 0;
uint64_t g_nStartTime100ns = 0;
bool g_bModeFlag = true;
char g_sHighScoreServer[1024];
char g_sContentFolder[1024];

namespace {

// The player's files an input record keeps as its run found and left them: the profile, the save and the settings
// (their text too).
std::vector<SRunFile> RecordedRunFiles() {
  return {{std::string(g_sUserDataPath) + kKivAppFolderName + ".bed", false},
          {GetSaveFilePath(), false},
          {g_sIniFile, true}};
}

constexpr uint32_t kFrameRateCap = 60;
constexpr uint32_t kMinFrameTimeMs = 16;
constexpr int32_t kLoadingStateType = 18;
constexpr int32_t kLeanplumWaitPolls = 50;
constexpr uint32_t kLeanplumWaitStepMs = 100;
constexpr int32_t kFacebookConnectSpriteId = 2133;
constexpr const char* kFixedCaption = "Vellacor";
constexpr const char* kPreRezMissingText = "ERROR - Can't load a required program file. Please re-install the game.";
constexpr const char* kMainRezMissingText = "ERROR - Can't load main data file. Please re-install the game.";

// The process's one touch companion: the plain helper until the screens bring the game's own.
CKivTouchHelper g_TouchGameHelper;

// A required archive is missing: the fixed words, then which file and where it was looked for, in the box and
// as the reason the start failed. The box ends the program when it is told to stop.
void ShowMissingArchiveBox(const char* pszFixedText, const char* pszFileName, bool bLogging) {
  const std::string sFolder = GetContentFolder();
  Kiv_NoteStartFailure("the archive %s was not found or could not be read in %s", pszFileName,
                       Kiv_EscapeLogText(sFolder).c_str());
  const std::string sText =
      std::string(pszFixedText) + "\n\n" + pszFileName + " was not found or could not be read in " + sFolder;
  // Stopped while the box waits, the program still says on stderr why it could not start.
  char szLog[kKivLogFilePathSize] = {};
  if (!bLogging || !GetLogFilePath(szLog, sizeof(szLog)))
    szLog[0] = '\0';
  const std::string sLastWords = Kiv_StartFailureLine(Kiv_GetStartFailure(), szLog);
  const plat::ExitOnSignal stopWhileShown(kKivExitFailure, sLastWords.c_str());
  ShowPlainMessageBox(sText.c_str(), kFixedCaption, plat::MB_OK | plat::MB_ICONERROR);
}

// A data folder the program cannot write to (read-only, or a home folder it cannot make its folder in) would
// lose every bit of the player's progress without a word: the player is told once per run, and the log says it.
void WarnWhenProgressCannotBeSaved() {
  // A folder that could not be made says why; writing in it would only find it missing.
  std::string sWhy = Kiv_GetDataFolderFailure(g_sUserDataPath);
  const bool bUnmade = !sWhy.empty();
  if (!bUnmade && plat::CanWriteInFolder(g_sUserDataPath, sWhy))
    return;
  const char* pszFailed = bUnmade ? "made" : "written";
  LogPrintf("WARNING - the data folder %s cannot be %s (%s): progress and settings will not be saved\n",
            Kiv_EscapeLogText(g_sUserDataPath).c_str(), pszFailed, Kiv_EscapeLogText(sWhy).c_str());
  const std::string sText = std::string("Your progress cannot be saved: the folder ") + g_sUserDataPath +
                            " cannot be " + (bUnmade ? "made" : "written to") + " (" + sWhy +
                            ").\n\nYou can play, but nothing you do will be kept after the game closes.";
  // Nothing can be saved on the way out: a program told to stop while the box waits stops at once, with the
  // status of a close a signal asked for.
  const plat::ExitOnSignal stopWhileShown(plat::kExitWithSignalStatus);
  ShowPlainMessageBox(sText.c_str(), kFixedCaption, plat::MB_OK | plat::MB_ICONWARNING);
}

void SpecialPhaseMessage(const char* pszText) {
  if (g_bSpecialMessages)
    ShowSpecialMessage(pszText);
}

// A start-up phase begins: its log line and, with special debugging, its numbered box with the same text.
void StartPhase(const char* pszLine) {
  LogPrintf("%s", pszLine);
  if (!g_bSpecialMessages)
    return;
  std::string sText(pszLine);
  while (!sText.empty() && (sText.back() == '\n' || sText.back() == ' '))
    sText.pop_back();
  ShowSpecialMessage(sText.c_str());
}

// Copies at most nSize - 1 characters and always terminates.
void CopyText(char* pDst, size_t nSize, const char* pszSrc) {
  std::snprintf(pDst, nSize, "%s", pszSrc != nullptr ? pszSrc : "");
}

// Appends "." and the suffix when it is not empty, within the version text's 1,023 characters.
void AppendVersionSuffix(const char* pszSuffix) {
  if (pszSuffix == nullptr || pszSuffix[0] == '\0')
    return;
  const size_t nLength = std::strlen(g_sVersion);
  if (nLength + 1 < kVersionTextSize)
    std::snprintf(g_sVersion + nLength, kVersionTextSize - nLength, ".%s", pszSuffix);
}

// This file's build time in the form "Mon Nov 16 15:43:54 2015".
std::string BuildTimeStamp() {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const char* pszDate = __DATE__;  // "Mmm dd yyyy"
  const char* pszTime = __TIME__;  // "hh:mm:ss"
  int nMonth = 0;
  for (int i = 0; i < 12; ++i)
    if (std::strncmp(pszDate, kMonths[i], 3) == 0)
      nMonth = i;
  const int nDay = std::atoi(pszDate + 4);
  const int nYear = std::atoi(pszDate + 7);
  // Day of the week by Sakamoto's rule.
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int y = nMonth < 2 ? nYear - 1 : nYear;
  const int nWeekDay = (y + y / 4 - y / 100 + y / 400 + kOffsets[nMonth] + nDay) % 7;
  char szStamp[64];
  std::snprintf(szStamp, sizeof(szStamp), "%s %s %2d %s %d", kDays[nWeekDay], kMonths[nMonth], nDay, pszTime, nYear);
  return szStamp;
}

std::string ExecutablePath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return std::string(g_sExeFolder);
  return path.string();
}

// The installation's identifier from the settings file. The options are read only later in the start, so a
// first run makes it here and writes it, and the options then read the same one.
std::string EnsureAppGuid() {
  CGameIniFile ini(g_sIniFile);
  char szGuid[sizeof(g_GameOptions.m_szAppGuid)] = {};
  ini.GetString("Misc", "AppGuid", "", szGuid, sizeof(szGuid));
  if (szGuid[0] == '\0') {
    plat::Guid g;
    if (!plat::CreateGuid(g))
      return std::string();
    std::snprintf(szGuid, sizeof(szGuid), "{%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X}", g.nData1, unsigned(g.nData2),
                  unsigned(g.nData3), unsigned(g.aData4[0]), unsigned(g.aData4[1]), unsigned(g.aData4[2]),
                  unsigned(g.aData4[3]), unsigned(g.aData4[4]), unsigned(g.aData4[5]), unsigned(g.aData4[6]),
                  unsigned(g.aData4[7]));
    ini.SetString("Misc", "AppGuid", szGuid);
    if (!ini.Save())
      LogPrintf("CGameMgrBase::GameSpecificPreInit() - the installation's identifier could not be saved\n");
  }
  return szGuid;
}

// The network's notices (libcurl missing) join the start-up lines: held until the log opens, then written to it.
void LogNetNotice(const char* pszLine) {
  Kiv_StartupPrintf("%s", pszLine);
}

bool IsLoggingSwitchOn(const char* pszKey) {
  return plat::IniGetInt("Internal", pszKey, 0, g_sIniFile) != 0;
}

}  // namespace

// ------------------------------------------------------------------------------------------------------------
// Start-up

bool CGameMgrBase::Init(CKivGameWnd* pWnd, const char* pszCmdLine) {
  // 1.
  m_bLogging = false;
  m_bTermDone = false;
  m_bOptionsLoaded = false;
  m_bUsersLoaded = false;
  m_bPlatformFlagA = IsPlatformKindFlagged();
  m_bPlatformFlagB = IsPlatformKindFlagged();
  // The engine's shared objects the game reads through.
  g_pTextInfo = &g_StringTableInfo;
  g_pLocalizer = &g_StringFormatter;
  g_pRezWrapRezMgr = &g_RezWrapRezMgr;
  g_pTextFonts = &g_TextFonts;
  plat::SetNetNoticeSink(&LogNetNotice);
  SetUpLogging();
  SpecialPhaseMessage("Game Manager initialization starting.");
  // 2.
  LogPrintf("CGameMgrBase::Init() - Enter\n");
  LogPrintf("g_sIniFile = %s\n", Kiv_EscapeLogText(g_sIniFile).c_str());
  LogPrintf("g_sUserDataPath = %s\n", Kiv_EscapeLogText(g_sUserDataPath).c_str());
  // 3.
  {
    CKivParserToKivCollectionList tokens;
    m_bDevMode = pszCmdLine != nullptr && HasCmdLineSwitch(ParseCommandLine(&tokens, pszCmdLine), "DEVMODE");
  }
  // The [Net] section comes before anything is queued: a request keeps the scheme and port of its queuing,
  // and the update and analytics requests are queued next.
  {
    CKivNetSettings net;
    net.Load(g_sIniFile);
    CKivNetSettings::Set(net);
  }
  // What is drawn before the run's seed (a new profile's fill among it) draws as in a new process, whatever an
  // earlier run in this process left: a record made after another run replays to the same bytes.
  plat::SeedRandom(1);
  // The saved game's block starts empty, as in a new process: what a level leaves unwritten is never an earlier
  // run's.
  std::memset(GameDataBlock, 0, sizeof(GameDataBlock));
  // The title's once-a-run offers and checks (the update offer, the server's message, the undelivered purchases'
  // check) are this run's to make.
  ResetTitleRunFlags();
  // The game's time and the level in play start as in a new process too: the screens before a level time their
  // dialogs on the one, and a record checks both at every few steps.
  g_GameTime = 0;
  g_nCurrentLevel = 0;
  // A record keeps the player's files as the run finds them, before anything reads or writes them.
  g_InputRecorder.BeginRun(RecordedRunFiles());
  GameSpecificPreInit();
  ReadWindowsVersion();
  if (pszCmdLine != nullptr)
    ParseCommandLineTrackMode(pszCmdLine);
  // 4.
  std::memset(GameDataBlock, 0, sizeof(GameDataBlock));
  // The play time and the scene objects' serials a saved game keeps count from this run's start, as in a new
  // process (no scene object of an earlier run is left): a replay then writes the same files whatever ran before.
  g_nPlayTimeTotal = 0;
  g_DynamicNextSerial = 1;
  // 5.
  if (pWnd == nullptr || pWnd->m_hWnd == 0) {
    LogPrintf("CGameMgrBase::Init() Can't init the kiv game manager base class!\n");
    const plat::ExitOnSignal stopWhileShown(kKivExitFailure);
    ShowLocalizedMessageBox("KIS_INTERNALERROR", "KIS_GAME_TITLE", plat::MB_OK | plat::MB_ICONERROR);
    return false;
  }
  // 6.
  CKivGameMgr::Init(pWnd, pszCmdLine);
  m_bSleepToWait = plat::IniGetInt("Internal", "EnableSleep", 0, g_sIniFile) != 0;
  g_nStartTime100ns = plat::GetWallTime100ns();
  // The run's own frame values start here, so its first real delta and its frame count are its own.
  g_LastRealTime = plat::GetTickMs();
  g_FrameCount = 0;
  g_RunLifeTime = 0;
  g_FrameDelta = 0;
  g_RealFrameDelta = 0;
  // The level events begin as they do in a new process: the sale draw from the first entry of the order. The draw
  // position carries over from level to level within a run and comes back with a saved game, never from a run
  // before this one in the same process (a replayed record would list other plots than the recorded run did).
  g_EventMgr = CEventMgr{};
  ReadDesktopInfo();
  m_nFrameRateCap = kFrameRateCap;
  m_nMinFrameTime = kMinFrameTimeMs;
  plat::SeedRandom(g_InputRecorder.ClockSeed());
  // 7.
  StartPhase("Initializing RezMgr by opening the pre rez file...\n");
  if (!OpenPreRez()) {
    DebugPrintf("ERROR - Can't open PRE rez file\n");
    LogPrintf("Unable to add external pre rez file.\n");
    ShowMissingArchiveBox(kPreRezMissingText, kPreRezFileName, m_bLogging);
    return false;
  }
  LogPrintf("Successfully opened PRE rez file!\n");
  // 8.
  StartPhase("Initializing FreeType library...\n");
  m_bFreeTypeInitialised = Kiv_InitFreeType();
  // 9.
  StartPhase("Loading option settings...\n");
  CGameMgrBase::LoadOptionSettings();
  m_bOptionsLoaded = true;
  if (g_bSpecialMessages)
    m_bStartFullScreen = false;
  // 10.
  StartPhase("Checking for valid window mode settings...\n");
  if (!Init_WindowChecks()) {
    LogPrintf("We don't have valid window mode settings! Exiting app now!!!\n");
    return false;
  }
  // 11.
  StartPhase("Initializing KivWap...\n");
  if (!InitWap())
    return false;
  CopyOutputRect();
  if (g_DisplayMgr != nullptr && g_DisplayMgr->GetRenderViewFrame() != nullptr)
    g_DisplayMgr->GetRenderViewFrame()->ResetBaseClip();
  // 12.
  StartPhase("Adding logics...\n");
  InstallGameWorldHost();
  InstallGameInterfaceHost();
  InstallGameScreensHost();
  RegisterLogics();
  // 13.
  m_pTouchMgr = new CKivTouchMgrWin();
  if (m_pTouchMgr->InitWindow(pWnd->m_hWnd, &g_TouchGameHelper)) {
    g_pTouchMgr = m_pTouchMgr;
  } else {
    delete m_pTouchMgr;
    m_pTouchMgr = nullptr;
  }
  // 14.
  StartPhase("Initializing the State manager...\n");
  g_StateMgr.Reset();
  SwitchStateByCommand(kLoadingStateType);
  // 15.
  StartPhase("Processing server updates...\n");
  ProcessServerUpdates();
  LogPrintf("Done Processing server updates.\n");
  // 16.
  StartPhase("Initializing and loading the user manager...\n");
  ClearUserList();
  LoadUsers();
  EnsureDefaultUser();
  m_bUsersLoaded = true;
  LogPrintf("Current user is: %s\n", Kiv_EscapeLogText(g_CurrentUser.Name).c_str());
  // 17.
  StartPhase("Initializing RezMgr by opening the main rez file...\n");
  if (!OpenMainRez()) {
    DebugPrintf("ERROR - Can't open MAIN rez file\n");
    LogPrintf("Unable to add external main rez file.\n");
    ShowMissingArchiveBox(kMainRezMissingText, kMainRezFileName, m_bLogging);
    return false;
  }
  LogPrintf("Successfully opened MAIN rez file!\n");
  // 18.
  LogPrintf("Attempting to open a PARTNER rez file... ");
  LogPrintf(AddPartnerRez() ? "Added PARTNER rez file!\n" : "No PARTNER rez file found.\n");
  LogPrintf("Attempting to add optional EDITION rez file...\n");
  LogPrintf(AddEditionRez() ? "Added EDITION rez file!\n" : "No EDITION rez file found.\n");
  LogPrintf("Attempting to open a LOCALIZE rez file... ");
  LogPrintf(AddLocalizeRez() ? "Added LOCALIZE rez file!\n" : "No LOCALIZE rez file found.\n");
  LogPrintf("Attempting to open an EXTRA rez file... ");
  LogPrintf(AddExtraRez() ? "Added EXTRA rez file!\n" : "No EXTRA rez file found.\n");
  // 19.
  StartPhase("Attempting to open all downloaded content update rez files...\n");
  AddUpdateRezFiles();
  LogPrintf("Done opening content update rez files");
  // 20.
  MarkArchiveFolders();
  // 21.
  StartPhase("Loading KivInfo files...\n");
  LoadInfoFiles();
  LogPrintf("Loading language specific kif files...\n");
  LoadLanguageInfoFiles();
  // 22.
  CopyText(g_sRegion, sizeof(g_sRegion),
           g_StringTableInfo.GetParamStr("locale", nullptr, nullptr, "region", "northamerica"));
  CopyText(g_sHighScoreServer, sizeof(g_sHighScoreServer),
           g_StringTableInfo.GetParamStr("servers", nullptr, nullptr, "highscore", kDefaultHighScoreServer));
  // 23.
  if (g_StringTableInfo.GetParamBool("debug", nullptr, nullptr, "relpacexchartest", false)) {
    for (const char* pszType : {"text", "text1", "text2", "text3", "text4", "text5", "text6", "string"})
      g_StringTableInfo.MaskTextValues(pszType);
  }
  // 24.
  StartPhase("Loading build parameter overrides...\n");
  LoadBuildOverrides();
  // 25. Built from the plain text each time: a second start in one process must not add the suffixes twice.
  CopyText(g_sVersion, sizeof(g_sVersion), kBaseVersion);
  AppendVersionSuffix(g_BuildSettings.m_szVersionSuffix);
  AppendVersionSuffix(g_BuildSettings.m_szLocalizeVersionSuffix);
  LogPrintf("Version string is %s...\n", Kiv_EscapeLogText(g_sVersion).c_str());
  std::snprintf(g_sVersionWithTime, sizeof(g_sVersionWithTime), "%s (%s)", g_sVersion, BuildTimeStamp().c_str());
  LogPrintf("Version string with time stamp is %s\n", Kiv_EscapeLogText(g_sVersionWithTime).c_str());
  // 26.
  StartPhase("Initializing KivText...\n");
  g_TextFonts.Init(&g_StringTableInfo, g_pRezWrapRezMgr);
  g_TextFonts.SetLog(&g_Log);
  // 27.
  StartPhase("Initialization the character translation table as needed...\n");
  LoadTranslationTable();
  // 28.
  StartPhase("Performing version adjustments...\n");
  CGameMgrBase::UpdateWindowTitle();
  // 29.
  StartPhase("Initializing network communications...\n");
  if (m_bLogging)
    g_EmailPost.SetLog(&g_Log);
  g_EmailPost.Init();
  // 30.
  StartPhase("Data collection is ON...\n");
  g_bDataCollection = true;
  LogPrintf("Initializing data collector...\n");
  // The version text is complete now.
  InstallGameOnlineHost(GetOnlineHost().sAppGuid);
  g_DataCollector.Init();
  // 31.
  LoadGlobalResources();
  // 32.
  CSound* pFirst = g_Wap.m_pSoundMgr != nullptr ? g_Wap.m_pSoundMgr->GetFirstSound() : nullptr;
  if (g_Wap.m_pDirectSoundMgr != nullptr && pFirst != nullptr && g_Wap.m_pSoundMgr->SetPrimaryFormatFromSound(pFirst))
    LogPrintf("Successfully set primary audio buffer format to first sound's settings\n");
  else
    LogPrintf("WARNING - Unable to set the primary buffer format for the sounds!\n");
  // 33.
  StartPhase("Setting no-replay times for specific sounds...\n");
  SetSoundNoReplayTimes();
  // 34.
  StartPhase("Initializing the music loader...\n");
  g_SoundCache = SoundCache{};
  ResetLevelMusic();
  // 35.
  StartPhase("Initializing game specific stuff...\n");
  GameSpecificInit();
  // 36.-38.
  bool bResumed = false;
  if (ShouldResumeSavedGame()) {
    LogPrintf("Resuming saved game...\n");
    if (LoadGame()) {
      LogPrintf("Saved game loaded!\n");
      bResumed = true;
    } else {
      LogPrintf("Unable to load saved game!\n");
      // Reported (and a damaged save moved aside) once the starting state is up.
      PostGameCommand(kCmdResumeFailed,
                      GetLastSaveLoadFailure() == ESaveLoadFailure::Damaged ? kResumeFailedDamaged : kResumeFailedKept);
    }
  }
  if (!bResumed) {
    const int32_t nState = GetStartingState();
    LogPrintf("Setting starting state (%i)...\n", nState);
    if (!g_StateMgr.SwitchState(nState, 0, 0, 0)) {
      LogPrintf("CGameMgrBase::Init() Can't set the starting game state!\n");
      const plat::ExitOnSignal stopWhileShown(kKivExitFailure);
      ShowLocalizedMessageBox("KIS_INTERNALERROR", "KIS_GAME_TITLE", plat::MB_OK | plat::MB_ICONERROR);
      return false;
    }
  }
  // 39.
  if (g_BuildSettings.m_bEnableImeOnlyInTextDialogs ||
      (g_nWindowsVersion < g_BuildSettings.m_nEnableImeMinVersion && !g_bLanguageIsEnglish))
    DetachInputMethod();
  // 40.
  LogPrintf("Saving users...\n");
  StoreCurrentUserAndSaveUsers();
  WarnWhenProgressCannotBeSaved();
  // 41.
  AfterInit();
  GameSpecificPostInit();
  LogPrintf("CGameMgrBase::Init() - Exit\n");
  if (g_pfnStartScript != nullptr)
    g_pfnStartScript();
  SpecialPhaseMessage("Game Manager initialization completed.");
  return true;
}

void CGameMgrBase::LoadGlobalResources() {
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  LogPrintf("Loading global images...\n");
  CKivRezDir* pImages = pRoot != nullptr ? pRoot->FindDir("GAME_IMAGES") : nullptr;
  if (pImages != nullptr && g_Wap.m_pImageMgr != nullptr)
    DebugPrintf("Added %i global game image sets\n", g_Wap.m_pImageMgr->AddImageSetsFromRezDir(pImages, "GAME", "_"));
  else
    DebugPrintf("No GAME_IMAGES sub-dir found in the rez file\n");
  LogPrintf("Loading global sounds...\n");
  CKivRezDir* pSounds = pRoot != nullptr ? pRoot->FindDir("GAME_SOUNDS") : nullptr;
  if (pSounds != nullptr && g_Wap.m_pSoundMgr != nullptr) {
    // Most global sounds are not heard for a while, some never in a session: each is decoded when first used.
    g_Wap.m_pSoundMgr->SetDecodeOnFirstUse(true);
    DebugPrintf("Added %i global game sounds\n", g_Wap.m_pSoundMgr->AddSoundsFromRezDir(pSounds, "GAME", "_"));
    g_Wap.m_pSoundMgr->SetDecodeOnFirstUse(false);
  } else
    DebugPrintf("No GAME_SOUNDS sub-dir found in the rez file\n");
  LogPrintf("Loading global animations...\n");
  CKivRezDir* pAnis = pRoot != nullptr ? pRoot->FindDir("GAME_ANIS") : nullptr;
  if (pAnis != nullptr && g_Wap.m_pAniMgr != nullptr)
    DebugPrintf("Added %i global game anis\n", g_Wap.m_pAniMgr->AddAnisFromRezDir(pAnis, "GAME", "_"));
  else
    DebugPrintf("No GAME_ANIS sub-dir found in the rez file\n");
}

void CGameMgrBase::DetachInputMethod() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem != nullptr && m_pWnd != nullptr)
    pSystem->DetachInputContext(m_pWnd->m_hWnd);
}

void CGameMgrBase::SetSoundNoReplayTimes() {
  struct NoReplay {
    const char* pszName;
    uint32_t nMs;
  };
  static constexpr NoReplay kTimes[] = {
      {"GAME_A_SHORT_SOUND", 33},       {"GAME_A_SHORT_SOUND", 33},    {"GAME_TICK", 25},
      {"GAME_BAR_GOALCHECK", 100},      {"GAME_BAR_GOALUNCHECK", 100}, {"GAME_HOUSE_COLLECTRENT1", 100},
      {"GAME_HOUSE_COLLECTRENT2", 100},
  };
  if (g_Wap.m_pSoundMgr == nullptr)
    return;
  for (const NoReplay& entry : kTimes) {
    if (CSound* pSound = g_Wap.m_pSoundMgr->FindSound(entry.pszName))
      pSound->m_uMinReplayMs = entry.nMs;
  }
}

int32_t CGameMgrBase::GetStartingState() {
  if (g_BuildSettings.m_bSkipLogo1)
    return 3;
  if (g_BuildSettings.m_bLogo2First && g_BuildSettings.m_bDoLogo2)
    return 2;
  return 1;
}

// ------------------------------------------------------------------------------------------------------------
// Shutdown

void CGameMgrBase::Term() {
  // 1.
  LogPrintf("CGameMgrBase::Term() - Enter\n");
  BeforeTerm();
  // 2.
  if (m_pTouchMgr != nullptr) {
    LogPrintf("Terminating the touch manager...\n");
    if (g_pTouchMgr == m_pTouchMgr)
      g_pTouchMgr = nullptr;
    m_pTouchMgr->Term();
    delete m_pTouchMgr;
    m_pTouchMgr = nullptr;
  }
  // 3.-4. A running level is ended (and saved) under its own line before the state manager lets its states
  // go; the state's second end finds nothing left to do.
  LogPrintf("Terminating the state manager...\n");
  if (g_pPlayState != nullptr) {
    LogPrintf("Terminating the play state...\n");
    g_pPlayState->Term();
  }
  g_StateMgr.Term();
  // 5.
  if (m_bTermDone) {
    LogPrintf("CGameMgrBase::Term() - Exit (one-shot early return)\n");
    return;
  }
  m_bTermDone = true;
  // 6.
  // A start that ended before reading them has only defaults, which must not replace the player's settings.
  LogPrintf("Saving options...\n");
  if (m_bOptionsLoaded)
    CGameMgrBase::SaveOptionSettings();
  LogPrintf("Saving users...\n");
  if (m_bUsersLoaded) {
    StoreCurrentUserAndSaveUsers();
    // What the last frames changed (a level ended by the close, a balance spent) is written before the players go.
    g_BedMgr.SaveIfDirty();
  }
  // 7.
  if (g_bDataCollection) {
    LogPrintf("Terminating the data collector...\n");
    g_DataCollector.Term();
  }
  // 8.
  g_DisplayBackFrameMgr.ReleaseImage();
  // 9.
  LogPrintf("Terminating game specific managers and data...\n");
  GameSpecificTerm();
  // 10.
  LogPrintf("Terminating the User manager...\n");
  ClearUserList();
  LogPrintf("Terminating the Award manager...\n");
  ClearPendingAwards();
  LogPrintf("Terminating the music loader...\n");
  g_SoundCache = SoundCache{};
  // 11.
  if (g_BuildSettings.m_bDoSurveyLink && !m_bSurveyLinkOpened) {
    m_bSurveyLinkOpened = true;
    LaunchUrl(g_BuildSettings.m_szSurveyLink);
  }
  // 12.
  g_TellAFriendMgr.Term();
  // 13.
  LogPrintf("Terminating WAP...\n");
  TermWap();
  LogPrintf("Terminating RezMgr...\n");
  g_RezMgr.Term();
  LogPrintf("Terminating KivText...\n");
  g_TextFonts.Term();
  LogPrintf("Terminating KivInfo...\n");
  g_StringTableInfo.Clear();
  // The built-in text definitions come back so that a later start reads info files as the first did.
  g_StringTableInfo.InitDefaultTextDefs();
  if (m_bFreeTypeInitialised) {
    // The library stays for the process (the engine keeps it); only the manager's hold ends.
    LogPrintf("Terminating the FreeType library...\n");
    m_bFreeTypeInitialised = false;
  }
  // 14.
  LogPrintf("Terminating the network communications...\n");
  g_EmailPost.Term();
  // The names the run asked for and did not find, one line per kind.
  Kiv_LogLookupMisses(&g_Log);
  // The record is complete once the game is, its files written: a recording keeps where the run ended, a replay
  // checks it; a record the disk did not take whole, or a replay that ended elsewhere, is told while the log is open.
  g_InputRecorder.EndRun(RecordedRunFiles());
  // 15.
  LogPrintf("Terminating the base class...\n");
  const bool bLogging = m_bLogging;
  Reset();
  DeleteSoundDecoder();
  // 16.
  LogPrintf("Terminating the log system - END\n");
  if (bLogging)
    g_Log.Close();
}

void CGameMgrBase::TermWap() {
  g_Wap.Term();
}

void CGameMgrBase::Reset() {
  CKivGameMgr::Reset();
  m_bStartFullScreen = false;
  m_nDesktopWidth = 0;
  m_nDesktopHeight = 0;
  m_bPaletteDesktop = 0;
  m_bPlatformFlagA = false;
  m_bPlatformFlagB = false;
  m_bLogging = false;
  m_bDevMode = false;
  m_bFacebookAutoConnectStarted = false;
  m_bOptionsLoaded = false;
  m_bUsersLoaded = false;
  // The one-shot mark stays: a second Term after this one must still stop early.
}

// ------------------------------------------------------------------------------------------------------------
// The game's own sequences

void CGameMgrBase::GameSpecificPreInit() {
  // The installation's identifier is the device identifier the analytics client reports.
  const std::string sAppGuid = EnsureAppGuid();
  InstallGameOnlineHost(sAppGuid);
  if (g_InputRecorder.IsRecording() || g_InputRecorder.IsReplaying()) {
    // What a recorded run mounts must be what its record names: the content folder's files. Nothing is fetched
    // or sent (a server's answer is no input a record carries; the online host just installed keeps every request
    // home), and the data folder's archives are left unused.
    LogPrintf(
        "CGameMgrBase::GameSpecificPreInit() - input is %s: no server is asked (analytics, remote variables, "
        "payments, data collector, tell-a-friend, e-mail), no update is fetched, and only the content folder's "
        "update archives are mounted\n",
        g_InputRecorder.IsRecording() ? "recorded" : "replayed");
    if (!g_GameOptions.m_bIgnoreUpdates)
      g_UpdateMgr.CountShippedArchives();
  } else if (!g_GameOptions.m_bIgnoreUpdates) {
    g_UpdateMgr.Start();
  }
  g_LeanplumMgr.Init(sAppGuid.c_str());
  g_LeanplumMgr.StartSession();
  g_BedMgr.Reset();
  if (GetDeviceKind() == kDeviceKindTablet) {
    g_Screen.nWindowWidth = 1024;
    g_Screen.nWindowHeight = 768;
    g_Screen.bWindowSized = true;
  }
  g_Screen.bDesktopDevice = IsDesktopDevice();
}

void CGameMgrBase::GameSpecificInit() {
  // 1.
  const bool bLoaded = g_BedMgr.LoadAtStartUp();
  // 2.
  LogPrintf("Loading the LeanplumMgr response-string from the bed data buffer...\n");
  if (bLoaded && GetBedAreaSize(kBedAreaAnalytics) >= kLeanplumReplySize)
    g_LeanplumMgr.LoadVars(g_BedMgr.GetArea(kBedAreaAnalytics));
  g_LeanplumMgr.Update();
  // The wait ends as soon as the start does: offline it has failed at once.
  for (int32_t i = 0; i < kLeanplumWaitPolls && g_LeanplumMgr.IsStartRequested() && !g_LeanplumMgr.IsStarted() &&
                      !g_LeanplumMgr.IsStartFailed();
       ++i) {
    plat::SleepMs(kLeanplumWaitStepMs);
    g_LeanplumMgr.Update();
  }
  // 3.
  LogPrintf("Loading the BillingMgr saved-data from the bed data buffer...\n");
  if (g_BillingMgr.IsInstallIdEmpty())
    g_BillingMgr.NewInstallGuid();
  // 4.
  LogPrintf("Initializing the store manager...\n");
  g_StoreMgr.AddItemsFromRez();
  g_BillingMgr.Init();
  InstallPaymentFlows();
  // 5.
  LogPrintf("Initializing the feature manager...\n");
  g_FeatureMgr.LoadFeatures();
  // 6.
  LogPrintf("Initializing the Best-Times manager...\n");
  g_BestTimesMgr.Load();
  // 7.
  LogPrintf("Setting up house data...\n");
  HD_Setup();
  // 8.
  LogPrintf("Initializing the house image manager...\n");
  g_HouseImageMgr.ClearThemeName();
  // 9.
  LogPrintf("Initializing the ambient manager...\n");
  g_AmbientMgr.Init();
  // 10.
  LogPrintf("Initializing the energy manager...\n");
  g_BedMgr.LoadEnergyOwner();
  // 11.
  LogPrintf("Initializing the town manager...\n");
  g_TownMgr.Init();
  LogPrintf("Loading the town manager progress...\n");
  g_BedMgr.LoadTownOwner();
  // 12.
  LogPrintf("Loading the user data from the bed data buffer...\n");
  g_BedMgr.LoadUserOwner();
  // 13.
  LogPrintf("Initializing the daily-spin manager...\n");
  g_BedMgr.LoadDailySpinOwner();
  // 14. Without a profile every owner is dirty: the new file is written now.
  if (!bLoaded)
    g_BedMgr.SaveIfDirty();
  // 15.
  LogPrintf("Initializing the friend manager...\n");
  g_FriendMgr.CreateIterator();
  if (IsSocialEnabled())
    g_FriendMgr.AddFakeFriends();
  // 16.
  delete m_pMapCovers;
  m_pMapCovers = new MapCoverSet();
  m_bGameSpecificInitDone = true;
}

void CGameMgrBase::GameSpecificPostInit() {
  ApplyStartingGrants();
  if (plat::IniGetInt("Facebook", "AutoConnect", 0, g_sIniFile) != 0) {
    if (g_Wap.m_pDynamicMgr != nullptr)
      g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("FacebookConnectLogic", kFacebookConnectSpriteId, -999, -999, 1000,
                                                     0);
    m_bFacebookAutoConnectStarted = true;
  }
}

void CGameMgrBase::GameSpecificTerm() {
  g_UpdateMgr.Term();
  g_LeanplumMgr.Term();
  g_DailySpinMgr = CDailySpinMgr{};
  g_BedMgr.Reset();
  // A purchase or restore still running is given up; the payment service stops with the run either way.
  g_BillingMgr.Term();
  if (!m_bGameSpecificInitDone)
    return;
  LogPrintf("Terminating the Talk manager...\n");
  ClearTalks();
  LogPrintf("Terminating the BestTimes manager...\n");
  g_BestTimesMgr.Reset();
  FreeMapCovers();
  delete m_pMapCovers;
  m_pMapCovers = nullptr;
  LogPrintf("Terminating the map manager...\n");
  ClearMap();
  LogPrintf("Terminating HouseImageMgr...\n");
  g_HouseImageMgr.ClearThemeName();
  LogPrintf("Terminating g_AmbientMgr...\n");
  g_AmbientMgr.StopAmbient(0);
  g_AmbientMgr.m_szArchivePath[0] = '\0';
  g_AmbientMgr.m_szCurrentName[0] = '\0';
  g_AmbientMgr.m_szPreviousName[0] = '\0';
  g_AmbientMgr.m_nVolume = 100;
  g_AmbientMgr.m_nCityNumber = -1;
  if (g_TownMgr.m_bLoaded)
    LogPrintf("Saving g_TownMgr progress to file...\n");
  LogPrintf("Terminating g_TownMgr...\n");
  if (g_TownMgr.m_bLoaded)
    g_TownMgr.Term();
  LogPrintf("Terminating g_FeatureMgr...\n");
  g_FeatureMgr.Clear();
  LogPrintf("Terminating g_StoreMgr...\n");
  g_StoreMgr.RemoveAllItems();
  LogPrintf("Terminating g_FriendMgr...\n");
  g_FriendMgr.Reset();
  LogPrintf("Saving g_EnergyMgr...\n");
  LogPrintf("Terminating g_EnergyMgr...\n");
  g_EnergyMgr.Term();
  m_bGameSpecificInitDone = false;
}

// ------------------------------------------------------------------------------------------------------------
// Logging

void CGameMgrBase::SetUpLogging() {
  const bool bLogUpdates = IsLoggingSwitchOn("LogUpdates");
  const bool bEnable = IsLoggingSwitchOn("EnableLogging") || bLogUpdates;
  m_bLogging = g_bSpecialMessages || bEnable;
  if (!m_bLogging)
    return;
  // The data folder, not the working folder: the log never lands where the program happens to be started.
  const std::string sPath = std::string(g_sUserDataPath) + kKivAppFolderName + ".log";
  std::remove(sPath.c_str());
  OpenTraceFile(sPath.c_str());
  LogPrintf("Logging initialized (with flushing)\n");
}

void CGameMgr::SetUpLogging() {
  const bool bLogUpdates = IsLoggingSwitchOn("LogUpdates");
  const bool bEnable = IsLoggingSwitchOn("EnableLogging") || bLogUpdates;
  m_bLogging = g_bSpecialMessages || bEnable;
  if (!m_bLogging)
    return;
  char szPath[kKivLogFilePathSize];
  if (!GetLogFilePath(szPath, sizeof(szPath)))
    return;
  // Every run starts a new log.
  std::remove(szPath);
  OpenTraceFile(szPath);
  LogPrintf("Logging initialized (with flushing)\n");
  if (g_bSpecialMessages)
    LogPrintf("Special Debugging is ON!\n");
  LogPrintf("Application %s started\n", Kiv_EscapeLogText(ExecutablePath()).c_str());
  // What the start said before the log was open (a window size that fell back, ...).
  Kiv_FlushStartupLog();
  if (const char* pszLockFailure = Kiv_GetInstanceLockFailure(); pszLockFailure[0] != '\0')
    LogPrintf("ActivateRunningInstance : the lock cannot be taken (%s); started without it\n",
              Kiv_EscapeLogText(pszLockFailure).c_str());
  Vellacor_LogStartupOptionsKeptClosed();
}

void CGameMgr::TermWap() {
  CGameMgrBase::TermWap();
  // The scene no longer draws through the display this manager made.
  DeleteDisplayMgr();
}

void CGameMgr::ReadWindowsVersion() {
  g_nWindowsVersion = GetWindowsVersion();
}

void CGameMgr::DeleteSoundDecoder() {
  if (m_pOggDecoder == nullptr)
    return;
  LogPrintf("Deleting the OggVorbis decoder...\n");
  delete m_pOggDecoder;
  m_pOggDecoder = nullptr;
}

// ------------------------------------------------------------------------------------------------------------
// Command line and the first state's rules

void ParseCommandLineTrackMode(const char* pszCmdLine) {
  if (pszCmdLine == nullptr)
    return;
  if (const char* pszTrack = std::strstr(pszCmdLine, "TRACK:")) {
    // A number past the range of the track holds at its end rather than wrapping.
    errno = 0;
    const long nValue = std::strtol(pszTrack + 6, nullptr, 10);
    g_Track = static_cast<int32_t>(std::clamp<long>(nValue, INT32_MIN, INT32_MAX));
  }
  if (const char* pszMode = std::strstr(pszCmdLine, "MODE:")) {
    if (strncasecmp(pszMode + 5, "normal", 6) == 0)
      g_bModeFlag = false;
  }
}

bool ShouldResumeSavedGame() {
  if (GetDeviceKind() == kDeviceKindComputer)
    return false;
  if (plat::IniGetInt("Misc", "InPlayState", 0, g_sIniFile) == 0 || !ExistValidSaveFile())
    return false;
  g_Track = 1;
  return true;
}

bool IsPlatformKindFlagged() {
  static const int32_t nKind = g_nPlatformKindOverride != 0 ? g_nPlatformKindOverride : -1;
  switch (nKind) {
    case 1:
    case 6:
    case 7:
    case 8:
    case 12:
    case 13:
    case 14:
    case 15:
      return true;
    default:
      return false;
  }
}
