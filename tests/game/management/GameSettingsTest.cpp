// Options in the settings file, the registry values, the build settings and the number formats.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "Src/core/KivLog.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "Src/runtime/KivWap.h"
#include "game/base/AmbientMgr.h"
#include "game/play/GameMgr.h"
#include "platform/os/KeyValueStore.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

// Fixture giving each test a fresh CGameMgr and a fake system-info layer whose available memory
// and GUID the test controls.
class GameSettingsTest : public kivtest::GameTest {
protected:
  // The overrides go in after the base SetUp. The memory lambda reads s_nMemory on every call, so
  // a test changes the reported memory by assigning s_nMemory before LoadOptionSettings. The 8 GiB
  // default (8 << 30) keeps memory above the low-memory cutoff.
  void SetUp() override {
    GameTest::SetUp();
    plat::SystemInfoOverrides overrides;
    overrides.pfnGetAvailablePhysicalMemory = [] { return s_nMemory; };
    // GUID creation always succeeds with one fixed value, so a generated AppGuid can be compared
    // as an exact string.
    overrides.pfnCreateGuid = [](plat::Guid& g) {
      g = {0xDEADBEEF, 0x12, 0x4A0B, {0x80, 1, 2, 3, 4, 5, 6, 0xFF}};
      return true;
    };
    plat::SetSystemInfoOverrides(overrides);
    s_nMemory = 8ull << 30;
    g_bConvertSoundsTo8Bit = false;
  }
  // The 8-bit flag and the log are globals, so they are reset here to keep one test from leaking
  // into the next.
  void TearDown() override {
    g_bConvertSoundsTo8Bit = false;
    g_Log.Close();
    GameTest::TearDown();
  }
  // The keys of a section in file order.
  std::vector<std::string> Keys(const char* pszSection) const {
    // The file is parsed again on each call, so the result reflects whatever the last save wrote.
    plat::IniDocument doc;
    doc.Parse(ReadIni());
    return doc.GetKeyNames(pszSection);
  }

  // Being static, it can be read by the captureless memory lambda without capturing anything.
  static inline uint64_t s_nMemory = 0;
  CGameMgr m_Mgr;
};

// With no settings file, loading falls back to the defaults and takes a new GUID from the
// overridden generator.
TEST_F(GameSettingsTest, MissingFileGivesDefaultsAndANewGuidThatIsWrittenBack) {
  m_Mgr.LoadOptionSettings();
  EXPECT_EQ(g_GameOptions.m_nEffectsVolume, 100);
  EXPECT_EQ(g_GameOptions.m_nAmbientVolume, 75);
  EXPECT_EQ(g_GameOptions.m_nMusicVolume, 60);
  EXPECT_EQ(g_GameOptions.m_nMusicTrack, 0);
  EXPECT_TRUE(g_GameOptions.m_bEyeCandy);
  EXPECT_FALSE(m_Mgr.m_bStartFullScreen);
  EXPECT_STREQ(g_GameOptions.m_szAppGuid, "{DEADBEEF-12-4A0B-80-1-2-3-4-5-6-FF}");

  m_Mgr.SaveOptionSettings();
  EXPECT_EQ(IniValue("Misc", "AppGuid"), "{DEADBEEF-12-4A0B-80-1-2-3-4-5-6-FF}");
  EXPECT_EQ(IniValue("Info", "Game"), "Vellacor");
  EXPECT_EQ(IniValue("Info", "Version"), "v1.4");
  EXPECT_EQ(IniValue("Misc", "VersionSuffix"), "kiv");
  // Without a scene the effects volume and the full-screen flag are not written.
  EXPECT_EQ(Keys("Audio"), (std::vector<std::string>{"AmbientVolume", "MusicVolume", "MusicTrack"}));
  EXPECT_EQ(Keys("Display"), (std::vector<std::string>{"EyeCandy"}));
  // The Misc order is AppGuid, VersionSuffix, AppLifeTime. No email keys appear, because email
  // capture is off unless the build settings turn it on.
  EXPECT_EQ(Keys("Misc"), (std::vector<std::string>{"AppGuid", "VersionSuffix", "AppLifeTime"}));
  // A second start keeps the same GUID.
  g_GameOptions = GameOptions{};
  m_Mgr.LoadOptionSettings();
  EXPECT_STREQ(g_GameOptions.m_szAppGuid, "{DEADBEEF-12-4A0B-80-1-2-3-4-5-6-FF}");
}

// Out-of-range stored values are clamped rather than rejected: AmbientVolume 250 becomes 100 and
// MusicVolume -3 becomes 0. MusicTrack 4 is not kept and reads as 0. A key missing from the file,
// such as DisableLowMemDS here, leaves the value already in memory.
TEST_F(GameSettingsTest, StoredOptionsAreReadAndCurrentDefaultsKeepMemory) {
  WriteIni(
      "[Audio]\nEffectsVolume=40\nAmbientVolume=250\nMusicVolume=-3\nMusicTrack=4\n"
      "[Display]\nFullScreen=1\nEyeCandy=0\n[Misc]\nAppGuid={KEEP}\nAppLifeTime=1234\n");
  g_GameOptions.m_bDisableLowMemDS = true;  // "current": no key, memory wins
  m_Mgr.LoadOptionSettings();
  EXPECT_EQ(g_GameOptions.m_nEffectsVolume, 40);
  EXPECT_EQ(g_GameOptions.m_nAmbientVolume, 100);
  EXPECT_EQ(g_GameOptions.m_nMusicVolume, 0);
  EXPECT_EQ(g_GameOptions.m_nMusicTrack, 0);
  EXPECT_TRUE(m_Mgr.m_bStartFullScreen);
  EXPECT_FALSE(g_GameOptions.m_bEyeCandy);
  EXPECT_TRUE(g_GameOptions.m_bDisableLowMemDS);
  EXPECT_STREQ(g_GameOptions.m_szAppGuid, "{KEEP}");
  EXPECT_EQ(g_AppLifeTime, 1234);
}

// This is the smallest 32-bit value, whose negation would overflow; the load must still yield 0.
TEST_F(GameSettingsTest, ANegativePlayTimeReadsAsNone) {
  WriteIni("[Misc]\nAppLifeTime=-2147483648\n");
  m_Mgr.LoadOptionSettings();
  EXPECT_EQ(g_AppLifeTime, 0);
}

// A named pipe replaces the settings file. Loading must not block waiting for a writer, and saving
// must not swap the pipe for a regular file, which S_ISFIFO checks afterwards. Removing the pipe
// at the end gives later tests a normal path.
TEST_F(GameSettingsTest, AFifoInPlaceOfTheSettingsIsNeitherWaitedOnNorReplaced) {
  std::remove(g_sIniFile);
  ASSERT_EQ(mkfifo(g_sIniFile, 0644), 0);
  m_Mgr.LoadOptionSettings();
  m_Mgr.SaveOptionSettings();
  struct stat st {};
  ASSERT_EQ(stat(g_sIniFile, &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  std::remove(g_sIniFile);
}

// With m_bDoEmailCapture off, the email keys in the file are ignored on load and omitted on save.
// WriteIni("") empties the file first, so the checks see only what the save wrote.
TEST_F(GameSettingsTest, EmailKeysOnlyWithEmailCapture) {
  WriteIni("[Misc]\nEmailPosted=1\nDidEmailDlg=1\nEmail=a@b.example\n");
  m_Mgr.LoadOptionSettings();
  EXPECT_FALSE(g_GameOptions.m_bEmailPosted);
  EXPECT_STREQ(g_GameOptions.m_szEmail, "");
  WriteIni("");
  m_Mgr.SaveOptionSettings();
  EXPECT_EQ(IniValue("Misc", "Email"), "<missing>");

  // With capture on, all three email keys are read back and are written first in Misc, ahead of
  // AppGuid.
  g_BuildSettings.m_bDoEmailCapture = true;
  WriteIni("[Misc]\nEmailPosted=1\nDidEmailDlg=1\nEmail=a@b.example\n");
  m_Mgr.LoadOptionSettings();
  EXPECT_TRUE(g_GameOptions.m_bEmailPosted);
  EXPECT_TRUE(g_GameOptions.m_bDidEmailDlg);
  EXPECT_STREQ(g_GameOptions.m_szEmail, "a@b.example");
  WriteIni("");
  m_Mgr.SaveOptionSettings();
  EXPECT_EQ(Keys("Misc"), (std::vector<std::string>{"EmailPosted", "DidEmailDlg", "Email", "AppGuid", "VersionSuffix",
                                                    "AppLifeTime"}));
}

// The cutoff sits between 262143999, which converts sounds to 8-bit, and 262144000, which does
// not. With a log open, the check writes the available memory and all three conversion flags.
TEST_F(GameSettingsTest, LowMemoryConvertsSoundsTo8BitAndLogsTheCheck) {
  const std::string sLog = m_TempDir.Path("game.log");
  ASSERT_TRUE(g_Log.Open(sLog.c_str()));
  s_nMemory = 262143999;
  m_Mgr.LoadOptionSettings();
  EXPECT_TRUE(g_bConvertSoundsTo8Bit);
  g_Log.Close();
  const std::string sText = m_TempDir.ReadFile("game.log");
  EXPECT_NE(sText.find("Checking memory for audio down-sample. Available memory is: 262143999\n"
                       "g_bConvertSounds44to22 = false\ng_bConvertSoundsTo8Bit = true\n"
                       "g_bDisableFreqControl = false\n"),
            std::string::npos)
      << sText;

  s_nMemory = 262144000;
  m_Mgr.LoadOptionSettings();
  EXPECT_FALSE(g_bConvertSoundsTo8Bit);
  // DisableLowMemDS=1 prevents conversion even at 1 byte of memory. ForceAudioDS=1 forces
  // conversion even with 8 GiB and wins over DisableLowMemDS.
  WriteIni("[Audio]\nDisableLowMemDS=1\n");
  s_nMemory = 1;
  m_Mgr.LoadOptionSettings();
  EXPECT_FALSE(g_bConvertSoundsTo8Bit);
  WriteIni("[Audio]\nDisableLowMemDS=1\nForceAudioDS=1\n");
  s_nMemory = 8ull << 30;
  m_Mgr.LoadOptionSettings();
  EXPECT_TRUE(g_bConvertSoundsTo8Bit);
}

// Saving writes the version to the user store under the build's registry folder, splitting "v1.4"
// into major 1 and minor 4. "v1" has no minor part and yields "0" for both. Changing
// m_szRegistryFolder moves where the values go.
TEST_F(GameSettingsTest, RegistryValuesGoUnderTheBuildsFolder) {
  m_Mgr.SaveOptionSettings();
  plat::KeyValueStore store(m_TempDir.Path("user.reg"));
  EXPECT_EQ(store.GetString("Software\\Morvane\\Vellacor", "Version").value_or(""), "v1.4");
  EXPECT_EQ(store.GetString("Software\\Morvane\\Vellacor", "VersionMajor").value_or(""), "1");
  EXPECT_EQ(store.GetString("Software\\Morvane\\Vellacor", "VersionMinor").value_or(""), "4");

  std::snprintf(g_sVersion, sizeof(g_sVersion), "v1");
  std::snprintf(g_BuildSettings.m_szRegistryFolder, kBuildTextSize, "Software\\Other");
  m_Mgr.SaveOptionSettings();
  EXPECT_EQ(store.GetString("Software\\Other", "VersionMajor").value_or(""), "0");
  EXPECT_EQ(store.GetString("Software\\Other", "VersionMinor").value_or(""), "0");

  // ReadInstallerPath reads the machine store. It fails when the value is absent or stored as a
  // DWORD, and succeeds only for a string value.
  char szPath[kInstallerPathSize];
  EXPECT_FALSE(ReadInstallerPath(szPath));
  plat::KeyValueStore machine(m_TempDir.Path("machine.reg"));
  ASSERT_TRUE(machine.SetDword("SOFTWARE\\Morvane\\Vellacor", "InstallerPath", 5));
  EXPECT_FALSE(ReadInstallerPath(szPath));  // not a string
  ASSERT_TRUE(machine.SetString("SOFTWARE\\Morvane\\Vellacor", "InstallerPath", "/opt/vellacor/setup"));
  EXPECT_TRUE(ReadInstallerPath(szPath));
  EXPECT_STREQ(szPath, "/opt/vellacor/setup");
}

// An autosave frequency of 5 is raised to 60, while 10 in the second pass is kept. A multiplier of
// 0, and later 100001, both come out as 1. SKIP_LOGO_1 forces DO_LOGO_2 off. The lowercase "val"
// and uppercase "VAL" keys are both accepted. The email post string uses the version without its
// leading "v".
TEST_F(GameSettingsTest, BuildOverridesAndNumberFormats) {
  AddStrings(
      "[BUILD]\nAUTO_SAVE_TO_FILE_FREQUENCY_IN_SECONDS=5\nDO_LOGO_2=true\nVERSION_SUFFIX=abc\n"
      "[PARTNER]\nSKIP_LOGO_1=true\nDO_LOGO_2=true\nEXTERNAL_TITLE_SCREEN=partner.jpg\n"
      "[string]\nID=CURRENCY_MULTIPLIER\nval=0\n"
      "[string]\nID=CURRENCY_DIVISOR\nval=100000\n"
      "[string]\nID=CURRENCY_SYMBOL\nval=EUR\n"
      "[string]\nID=CURRENCY_SYMBOL_AT_END\nVAL=true\n");
  m_Mgr.LoadBuildOverrides();
  EXPECT_EQ(g_BuildSettings.m_nAutoSaveToFileFrequencyInSeconds, 60);
  EXPECT_TRUE(g_BuildSettings.m_bSkipLogo1);
  EXPECT_FALSE(g_BuildSettings.m_bDoLogo2);  // forced off by SKIP_LOGO_1
  EXPECT_STREQ(g_BuildSettings.m_szExternalTitleScreen, "partner.jpg");
  EXPECT_STREQ(g_BuildSettings.m_szExternalLoadingScreen, "loading.jpg");
  EXPECT_STREQ(g_BuildSettings.m_szVersionSuffix, "abc");
  EXPECT_STREQ(g_BuildSettings.m_szEmailPostString, "email=%s&game=Vellacor&source=Kiv&version=1.4");
  EXPECT_NE(std::string(g_BuildSettings.m_szMoreGamesUrl).find("https://"), std::string::npos);
  EXPECT_EQ(g_nCurrencyMultiplier, 1);
  EXPECT_EQ(g_nCurrencyDivisor, 100000);
  EXPECT_STREQ(g_szCurrencySymbol, "EUR");
  EXPECT_STREQ(g_szThousandsSeparator, ",");
  EXPECT_TRUE(g_bCurrencySymbolAtEnd);

  // The string table and build settings are reset before the second pass. A non-English language
  // then gives a space as the thousands separator, IME only in text dialogs, and the currency
  // symbol at the front.
  ResetStringTable();
  g_BuildSettings.SetDefaults();
  g_bLanguageIsEnglish = false;
  AddStrings(
      "[BUILD]\nAUTO_SAVE_TO_FILE_FREQUENCY_IN_SECONDS=10\n[PARTNER]\nDO_LOGO_2=true\n"
      "[string]\nID=CURRENCY_MULTIPLIER\nval=100001\n");
  m_Mgr.LoadBuildOverrides();
  EXPECT_EQ(g_BuildSettings.m_nAutoSaveToFileFrequencyInSeconds, 10);
  EXPECT_TRUE(g_BuildSettings.m_bDoLogo2);
  EXPECT_TRUE(g_BuildSettings.m_bEnableImeOnlyInTextDialogs);
  EXPECT_EQ(g_nCurrencyMultiplier, 1);
  EXPECT_STREQ(g_szThousandsSeparator, " ");
  EXPECT_FALSE(g_bCurrencySymbolAtEnd);
}

// Effects and music volumes are clamped to 0..100 and stored both in the options and in the global
// effects volume. The ambient value 55 reaches the ambient manager unchanged.
TEST_F(GameSettingsTest, AudioVolumesAreClampedAndReachTheAmbientPlayer) {
  SetAudioVolumes(150, -20, 55);
  EXPECT_EQ(g_GameOptions.m_nEffectsVolume, 100);
  EXPECT_EQ(g_GameOptions.m_nMusicVolume, 0);
  EXPECT_EQ(g_nEffectsVolume, 100);
  EXPECT_EQ(g_AmbientMgr.m_nVolume, 55);
}

// LogPrintf before Open writes nothing. A 3000-character line is cut to exactly 1024 characters,
// with no newline added.
TEST_F(GameSettingsTest, LogLinesAreCutAtOneThousandTwentyFourCharactersAndOnlyWrittenWhenLogging) {
  LogPrintf("not written %s\n", "anywhere");
  ASSERT_TRUE(g_Log.Open(m_TempDir.Path("cut.log").c_str()));
  LogPrintf("%s", std::string(3000, 'x').c_str());
  g_Log.Close();
  EXPECT_EQ(m_TempDir.ReadFile("cut.log"), std::string(1024, 'x'));
}

}  // namespace
