// The game's version text, its option values, the build settings read from the info database at start-up
// and the localised number formats.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kVersionTextSize = 1024;
inline constexpr size_t kLanguageNameSize = 1024;
inline constexpr size_t kBuildTextSize = 1024;
inline constexpr size_t kNumberFormatTextSize = 64;

// The plain version text the start-up builds the full one from.
inline constexpr const char* kBaseVersion = "v1.4";
// The game's version text; "v1.4" until the start-up builds the full one.
extern char g_sVersion[kVersionTextSize];
// The language of the texts ("english" until the start-up reads it) and whether it is English.
extern char g_szLanguage[kLanguageNameSize];
extern bool g_bLanguageIsEnglish;
// Put before the names of localised info files; empty while the language needs no variants of its own.
inline constexpr size_t kLanguagePrefixSize = 64;
extern char g_szLanguagePrefix[kLanguagePrefixSize];

// Localised number formats (LoadBuildOverrides fills them).
extern char g_szThousandsSeparator[kNumberFormatTextSize];
extern char g_szCurrencySymbol[kNumberFormatTextSize];
extern int32_t g_nCurrencyMultiplier;  // 1..100,000
extern int32_t g_nCurrencyDivisor;     // 1..100,000
extern bool g_bCurrencySymbolAtEnd;

// Below this much available memory sounds are converted to 8 bits at load.
inline constexpr uint64_t kLowMemoryForAudioBytes = 262144000;

// Option values held in memory for the whole program.
struct GameOptions {
  int32_t m_nEffectsVolume = 100;
  int32_t m_nAmbientVolume = 75;
  int32_t m_nMusicVolume = 60;
  int32_t m_nMusicTrack = 0;  // the track index always starts at 0
  bool m_bDisableAllAudio = false;
  bool m_bDisableLowMemDS = false;
  bool m_bForceAudioDS = false;
  bool m_bDisable3D = false;
  bool m_bPreLoadAllImages = false;
  bool m_bWindowed1024x768 = false;
  bool m_bWindowedCustom = false;
  bool m_bIgnoreUpdates = false;
  bool m_bSandboxMode = false;         // payments go to the store's sandbox
  bool m_bPaymentsTestServer = false;  // payments go to the store's test server
  bool m_bEyeCandy = true;
  bool m_bFacebookAutoConnect = false;
  bool m_bEmailPosted = false;
  bool m_bDidEmailDlg = false;
  char m_szEmail[256] = {};
  char m_szAppGuid[64] = {};
  char m_szVersionSuffix[31] = {};
};
extern GameOptions g_GameOptions;
extern bool g_bDisableFreqControl;
extern bool g_bConvertSounds44to22;
extern int32_t g_AppLifeTime;

// The build settings (types BUILD, PARTNER and LOCALIZE of the string table); each keeps its default when
// its type or param is missing.
struct BuildSettings {
  char m_szMoreGamesUrl[kBuildTextSize];
  bool m_bMoreGamesButton;
  bool m_bMorvaneButton;
  bool m_bTellFriendButton;
  bool m_bSupportButton;
  bool m_bDoEmailCapture;
  bool m_bRedundantEmailPost;
  char m_szEmailServer[kBuildTextSize];
  char m_szEmailFile[kBuildTextSize];
  // Plain text with one "%s" for the address; the e-mail post fills it by checked substitution.
  char m_szEmailPostString[kBuildTextSize];
  bool m_bSkipLogoAnimation;
  bool m_bSkipLogo1;
  bool m_bDoLogo2;
  bool m_bDoMorvaneLogoUrl;
  int32_t m_nMoreGamesButtonX;
  int32_t m_nMoreGamesButtonY;
  char m_szRegistryFolder[kBuildTextSize];
  char m_szOnlineSupport[kBuildTextSize];
  char m_szVersionSuffix[kBuildTextSize];
  bool m_bDisableTitleScreenVersionDisplay;
  bool m_bForceDisableInternetHighScores;
  bool m_bRemoveAllHighScores;
  bool m_bRemoveInternetHighScoreTabs;
  char m_szExternalLoadingScreen[kBuildTextSize];
  char m_szExternalTitleScreen[kBuildTextSize];
  bool m_bDoSurveyLink;
  char m_szSurveyLink[kBuildTextSize];
  bool m_bDoTitleLogo2;
  bool m_bLogo2First;
  int32_t m_nTitleLogo2X;
  int32_t m_nTitleLogo2Y;
  bool m_bAutoSaveToFile;
  int32_t m_nAutoSaveToFileFrequencyInSeconds;
  char m_szExternalLogo2Screen[kBuildTextSize];
  char m_szExternalTitleLogo2[kBuildTextSize];
  char m_szLocalizeVersionSuffix[kBuildTextSize];
  bool m_bEnableImeOnlyInTextDialogs;
  int32_t m_nEnableImeMinVersion;

  // Every setting to its default.
  void SetDefaults();
};
extern BuildSettings g_BuildSettings;
// The region read from the info database at start-up (1023 characters at most; empty: the default region).
extern char g_sRegion[1024];

// The build settings over their defaults, and the localised number formats, from the info database.
void LoadBuildOverrides();
// The options of the settings file into g_GameOptions and the audio switches; *pbStartFullScreen keeps its value
// unless the file says.
void LoadOptionSettings(bool* pbStartFullScreen);
// Writes the options, the version and the program's folder (a failed write is logged).
void SaveOptionSettings();

// The high-score server of the build (its hosts under a name that never resolves until one is configured).
inline constexpr const char* kDefaultHighScoreServer = "scores.vellacor.invalid";

// Clamps each volume to 0..100 and applies it: effects to the sound manager, music to the music sounds,
// ambient to the ambient player.
void SetAudioVolumes(int32_t nEffects, int32_t nMusic, int32_t nAmbient);
