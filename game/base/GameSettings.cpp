// The settings file's options, the registry values, the build settings and the number formats.
#include "game/base/GameSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/runtime/KivAppHelpers.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/AmbientMgr.h"
#include "game/base/GameIni.h"
#include "game/base/GameUtils.h"
#include "platform/os/SystemInfo.h"

namespace {

// Copies at most nSize - 1 bytes and zero-fills every remaining byte, so the text is terminated
// whenever nSize is at least 1. Being constexpr, it can run while g_BuildSettings is built at
// compile time.
constexpr void CopyConst(char* pDst, size_t nSize, const char* pszSrc) {
  size_t i = 0;
  for (; pszSrc[i] != '\0' && i + 1 < nSize; ++i)
    pDst[i] = pszSrc[i];
  for (; i < nSize; ++i)
    pDst[i] = '\0';
}

// s{} zeroes every field not set below, so those start false, 0 or empty; m_szMoreGamesUrl, for
// one, stays empty until LoadBuildOverrides fills it. Being constexpr lets g_BuildSettings be
// constinit and hold these defaults before any start-up code runs.
constexpr BuildSettings MakeDefaultBuildSettings() {
  BuildSettings s{};
  s.m_bMoreGamesButton = true;
  s.m_bMorvaneButton = true;
  // Off unless a build turns it on: it is the side column's only button on a computer, and a title that never
  // showed the column keeps its look.
  s.m_bTellFriendButton = false;
  s.m_bSupportButton = false;
  s.m_bDoEmailCapture = false;
  s.m_bRedundantEmailPost = false;
  CopyConst(s.m_szEmailServer, kBuildTextSize, "mail.vellacor.invalid");
  CopyConst(s.m_szEmailFile, kBuildTextSize, "/KivEMailPost/KivEMailPost");
  CopyConst(s.m_szEmailPostString, kBuildTextSize, "email=%s&game=Vellacor&source=Kiv&version=1.4");
  s.m_bDoMorvaneLogoUrl = true;
  CopyConst(s.m_szRegistryFolder, kBuildTextSize, "Software\\Morvane\\Vellacor");
  CopyConst(s.m_szVersionSuffix, kBuildTextSize, "kiv");
  CopyConst(s.m_szExternalLoadingScreen, kBuildTextSize, "loading.jpg");
  CopyConst(s.m_szExternalTitleScreen, kBuildTextSize, "title.jpg");
  s.m_bDoTitleLogo2 = true;
  s.m_bAutoSaveToFile = true;
  s.m_nAutoSaveToFileFrequencyInSeconds = 60;
  CopyConst(s.m_szExternalLogo2Screen, kBuildTextSize, "logo2.jpg");
  CopyConst(s.m_szExternalTitleLogo2, kBuildTextSize, "titlelogo2.jpg");
  s.m_bEnableImeOnlyInTextDialogs = false;
  s.m_nEnableImeMinVersion = 1500;
  return s;
}

// Cuts by byte count to nSize - 1 bytes, so nSize must be at least 1. For example, a 40-byte text
// into a 30-byte buffer keeps 29 bytes plus the terminator.
void CopyText(char* pBuffer, size_t nSize, std::string_view sText) {
  const size_t n = std::min(sText.size(), nSize - 1);
  std::memcpy(pBuffer, sText.data(), n);
  pBuffer[n] = '\0';
}

const char* BoolText(bool b) {
  return b ? "true" : "false";
}

// Each build setting keeps its value when its type or param is missing.
void ReadBool(const char* pszType, const char* pszParam, bool* pbValue) {
  *pbValue = g_StringTableInfo.GetParamBool(pszType, nullptr, nullptr, pszParam, *pbValue);
}

void ReadInt(const char* pszType, const char* pszParam, int32_t* pnValue) {
  *pnValue = g_StringTableInfo.GetParamInt(pszType, nullptr, nullptr, pszParam, *pnValue);
}

void ReadText(const char* pszType, const char* pszParam, char* pBuffer) {
  // A null default marks a missing param, and then the buffer keeps its text. A param that is
  // present replaces it, even with an empty value, cut to kBuildTextSize - 1 bytes.
  const char* pszValue = g_StringTableInfo.GetParamStr(pszType, nullptr, nullptr, pszParam, nullptr);
  if (pszValue != nullptr)
    CopyText(pBuffer, kBuildTextSize, pszValue);
}

// A currency factor from its text, when the text is present and not empty; outside 1..100,000 it is 1.
// An optional key: a language without it keeps the factor 1 (so its absence is no missing text).
void ReadCurrencyFactor(const char* pszKey, int32_t* pnValue) {
  // strtol reads the leading decimal digits, so "abc" gives 0. The range check then turns 0 into
  // 1, and "250000" also becomes 1, while "100" stays 100. When the text is missing, the value
  // already held goes through the same range check.
  const char* pszText = g_StringTableInfo.GetParamStr("string", "ID", pszKey, "val", nullptr);
  if (pszText != nullptr && pszText[0] != '\0')
    *pnValue = static_cast<int32_t>(std::strtol(pszText, nullptr, 10));
  if (*pnValue < 1 || *pnValue > 100000)
    *pnValue = 1;
}

void FormatGuidWithBraces(const plat::Guid& g, char* pBuffer, size_t nSize) {
  // Each of the eleven fields prints in uppercase hex without zero padding, so a byte 0x0A prints
  // as "A". At most 32 hex digits, 10 hyphens and 2 braces make 44 characters, which fits the
  // 64-byte m_szAppGuid.
  std::snprintf(pBuffer, nSize, "{%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X}", g.nData1, unsigned(g.nData2), unsigned(g.nData3),
                unsigned(g.aData4[0]), unsigned(g.aData4[1]), unsigned(g.aData4[2]), unsigned(g.aData4[3]),
                unsigned(g.aData4[4]), unsigned(g.aData4[5]), unsigned(g.aData4[6]), unsigned(g.aData4[7]));
}

bool IsWapUp() {
  // SaveOptionSettings uses this to skip the values that only a running scene can supply.
  return g_Wap.IsValid();
}

}  // namespace

// constinit makes these values fixed at compile time, so code running during the static
// initialisation of other files already sees them.
constinit char g_sVersion[kVersionTextSize] = "v1.4";
constinit char g_szLanguage[kLanguageNameSize] = "english";
constinit bool g_bLanguageIsEnglish = true;
constinit char g_szLanguagePrefix[kLanguagePrefixSize] = "";
constinit char g_szThousandsSeparator[kNumberFormatTextSize] = ",";
constinit char g_szCurrencySymbol[kNumberFormatTextSize] = "$";
constinit int32_t g_nCurrencyMultiplier = 1;
constinit int32_t g_nCurrencyDivisor = 1;
constinit bool g_bCurrencySymbolAtEnd = false;
constinit GameOptions g_GameOptions;
constinit bool g_bDisableFreqControl = false;
constinit bool g_bConvertSounds44to22 = false;
constinit int32_t g_AppLifeTime = 0;
constinit BuildSettings g_BuildSettings = MakeDefaultBuildSettings();
constinit char g_sRegion[1024] = {};

// Restores the same defaults g_BuildSettings holds before LoadBuildOverrides runs.
void BuildSettings::SetDefaults() {
  *this = MakeDefaultBuildSettings();
}

// Each volume is clamped before it is stored and applied; for example, (150, -5, 50) becomes 100,
// 0 and 50. The music volume reaches the marked sounds only when a sound manager exists, while the
// ambient player is always told.
void SetAudioVolumes(int32_t nEffects, int32_t nMusic, int32_t nAmbient) {
  g_GameOptions.m_nEffectsVolume = std::clamp(nEffects, 0, 100);
  g_GameOptions.m_nMusicVolume = std::clamp(nMusic, 0, 100);
  g_GameOptions.m_nAmbientVolume = std::clamp(nAmbient, 0, 100);
  g_nEffectsVolume = g_GameOptions.m_nEffectsVolume;
  if (g_Wap.m_pSoundMgr != nullptr)
    g_Wap.m_pSoundMgr->SetVolumeOfMarkedSounds(g_GameOptions.m_nMusicVolume);
  g_AmbientMgr.SetVolume(g_GameOptions.m_nAmbientVolume);
}

void LoadBuildOverrides() {
  BuildSettings& b = g_BuildSettings;
  // The host-based URL is written only while the field is empty and before MORE_GAMES_URL is read,
  // so a BUILD value still replaces it.
  if (b.m_szMoreGamesUrl[0] == '\0')
    std::snprintf(b.m_szMoreGamesUrl, kBuildTextSize, "https://%s/", Kiv_GetMoreGamesHost());
  ReadText("BUILD", "MORE_GAMES_URL", b.m_szMoreGamesUrl);
  ReadBool("BUILD", "MORE_GAMES_BUTTON", &b.m_bMoreGamesButton);
  ReadBool("BUILD", "MORVANE_BUTTON", &b.m_bMorvaneButton);
  ReadBool("BUILD", "TELL_FRIEND_BUTTON", &b.m_bTellFriendButton);
  ReadBool("BUILD", "SUPPORT_BUTTON", &b.m_bSupportButton);
  ReadBool("BUILD", "DO_EMAIL_CAPTURE", &b.m_bDoEmailCapture);
  ReadBool("BUILD", "REDUNDANT_EMAIL_POST", &b.m_bRedundantEmailPost);
  ReadText("BUILD", "EMAIL_SERVER", b.m_szEmailServer);
  ReadText("BUILD", "EMAIL_FILE", b.m_szEmailFile);
  ReadText("BUILD", "EMAIL_POST_STRING", b.m_szEmailPostString);
  ReadBool("BUILD", "SKIP_LOGO_ANIMATION", &b.m_bSkipLogoAnimation);
  ReadBool("BUILD", "SKIP_LOGO_1", &b.m_bSkipLogo1);
  ReadBool("BUILD", "DO_LOGO_2", &b.m_bDoLogo2);
  ReadBool("BUILD", "DO_MORVANE_LOGO_URL", &b.m_bDoMorvaneLogoUrl);
  ReadInt("BUILD", "MORE_GAMES_BUTTON_X", &b.m_nMoreGamesButtonX);
  ReadInt("BUILD", "MORE_GAMES_BUTTON_Y", &b.m_nMoreGamesButtonY);
  ReadText("BUILD", "REGISTRY_FOLDER", b.m_szRegistryFolder);
  ReadText("BUILD", "ONLINE_SUPPORT", b.m_szOnlineSupport);
  ReadText("BUILD", "VERSION_SUFFIX", b.m_szVersionSuffix);
  ReadBool("BUILD", "DISABLE_TITLE_SCREEN_VERSION_DISPLAY", &b.m_bDisableTitleScreenVersionDisplay);
  ReadBool("BUILD", "FORCE_DISABLE_INTERNET_HIGH_SCORES", &b.m_bForceDisableInternetHighScores);
  ReadBool("BUILD", "REMOVE_ALL_HIGH_SCORES", &b.m_bRemoveAllHighScores);
  ReadBool("BUILD", "REMOVE_INTERNET_HIGH_SCORE_TABS", &b.m_bRemoveInternetHighScoreTabs);
  ReadBool("BUILD", "TELL_FRIEND_BUTTON", &b.m_bTellFriendButton);
  ReadText("BUILD", "EXTERNAL_LOADING_SCREEN", b.m_szExternalLoadingScreen);
  ReadText("BUILD", "EXTERNAL_TITLE_SCREEN", b.m_szExternalTitleScreen);
  ReadBool("BUILD", "DO_SURVEY_LINK", &b.m_bDoSurveyLink);
  ReadText("BUILD", "SURVEY_LINK", b.m_szSurveyLink);
  ReadBool("BUILD", "DO_TITLE_LOGO2", &b.m_bDoTitleLogo2);
  ReadBool("BUILD", "LOGO2_FIRST", &b.m_bLogo2First);
  ReadInt("BUILD", "TITLE_LOGO2_X", &b.m_nTitleLogo2X);
  ReadInt("BUILD", "TITLE_LOGO2_Y", &b.m_nTitleLogo2Y);
  ReadBool("BUILD", "AUTO_SAVE_TO_FILE", &b.m_bAutoSaveToFile);
  ReadInt("BUILD", "AUTO_SAVE_TO_FILE_FREQUENCY_IN_SECONDS", &b.m_nAutoSaveToFileFrequencyInSeconds);
  // Any frequency below 10 seconds, including 0 or a negative number, falls back to 60: 5 becomes
  // 60, while 10 stays.
  if (b.m_nAutoSaveToFileFrequencyInSeconds < 10)
    b.m_nAutoSaveToFileFrequencyInSeconds = 60;

  // PARTNER params are read after the BUILD ones, so a partner value wins for every setting that
  // both types name.
  ReadText("PARTNER", "EXTERNAL_LOADING_SCREEN", b.m_szExternalLoadingScreen);
  ReadText("PARTNER", "EXTERNAL_TITLE_SCREEN", b.m_szExternalTitleScreen);
  ReadText("PARTNER", "EXTERNAL_LOGO2_SCREEN", b.m_szExternalLogo2Screen);
  ReadText("PARTNER", "EXTERNAL_TITLE_LOGO2", b.m_szExternalTitleLogo2);
  ReadBool("PARTNER", "SKIP_LOGO_ANIMATION", &b.m_bSkipLogoAnimation);
  ReadBool("PARTNER", "SKIP_LOGO_1", &b.m_bSkipLogo1);
  ReadBool("PARTNER", "DISABLE_TITLE_SCREEN_VERSION_DISPLAY", &b.m_bDisableTitleScreenVersionDisplay);
  ReadBool("PARTNER", "DO_TITLE_LOGO2", &b.m_bDoTitleLogo2);
  ReadInt("PARTNER", "TITLE_LOGO2_X", &b.m_nTitleLogo2X);
  ReadInt("PARTNER", "TITLE_LOGO2_Y", &b.m_nTitleLogo2Y);
  ReadBool("PARTNER", "LOGO2_FIRST", &b.m_bLogo2First);
  // Skipping logo 1 forces logo 2 off, whatever BUILD said, and the PARTNER DO_LOGO_2 param is
  // then not consulted.
  if (b.m_bSkipLogo1)
    b.m_bDoLogo2 = false;
  else
    ReadBool("PARTNER", "DO_LOGO_2", &b.m_bDoLogo2);

  ReadText("LOCALIZE", "LOCALIZE_VERSION_SUFFIX", b.m_szLocalizeVersionSuffix);
  // The language-dependent default is set before the param is read, so BUILD can still override
  // it; g_bLanguageIsEnglish must already hold the current language.
  b.m_bEnableImeOnlyInTextDialogs = !g_bLanguageIsEnglish;
  ReadBool("BUILD", "ENABLE_IME_ONLY_IN_TEXT_DIALOGS", &b.m_bEnableImeOnlyInTextDialogs);
  ReadInt("BUILD", "ENABLE_IME_MIN_VERSION", &b.m_nEnableImeMinVersion);

  // The number formats.
  CopyText(g_szThousandsSeparator, kNumberFormatTextSize, g_bLanguageIsEnglish ? "," : " ");
  // The separator above and these formats are reset on every call before the localised texts are
  // read. A language without its own texts therefore gets the defaults rather than the previous
  // language's values.
  CopyText(g_szCurrencySymbol, kNumberFormatTextSize, "$");
  g_nCurrencyMultiplier = 1;
  g_nCurrencyDivisor = 1;
  char szText[kNumberFormatTextSize];
  // Only a text of positive length replaces the default, cut to the 64-byte buffer.
  if (GetLocalizedText(nullptr, szText, sizeof(szText), "THOUSANDS_SEPARATOR") > 0)
    CopyText(g_szThousandsSeparator, kNumberFormatTextSize, szText);
  if (GetLocalizedText(nullptr, szText, sizeof(szText), "CURRENCY_SYMBOL") > 0)
    CopyText(g_szCurrencySymbol, kNumberFormatTextSize, szText);
  // The factors were reset to 1 just above, so a language without these keys keeps 1.
  ReadCurrencyFactor("CURRENCY_MULTIPLIER", &g_nCurrencyMultiplier);
  ReadCurrencyFactor("CURRENCY_DIVISOR", &g_nCurrencyDivisor);
  g_bCurrencySymbolAtEnd = g_StringTableInfo.GetParamBool("string", "ID", "CURRENCY_SYMBOL_AT_END", "VAL", false);
}

void LoadOptionSettings(bool* pbStartFullScreen) {
  // The file is opened read-only here; a missing file or key gives each option the default passed
  // in. Volume clamps, so 140 in the file becomes 100.
  const CGameIniFile ini(g_sIniFile);
  GameOptions& o = g_GameOptions;
  auto Volume = [&](const char* pszKey, int32_t nDefault) {
    return std::clamp(ini.GetInt("Audio", pszKey, nDefault), 0, 100);
  };
  auto Flag = [&](const char* pszSection, const char* pszKey, bool bDefault) {
    return ini.GetInt(pszSection, pszKey, bDefault ? 1 : 0) != 0;
  };
  o.m_nAmbientVolume = Volume("AmbientVolume", 75);
  o.m_nMusicVolume = Volume("MusicVolume", 60);
  (void)ini.GetInt("Audio", "MusicTrack", 1);  // read, but play always starts at the first track
  o.m_nMusicTrack = 0;
  o.m_nEffectsVolume = Volume("EffectsVolume", 100);
  o.m_bDisableAllAudio = Flag("Audio", "DisableAllAudio", false);
  // The current value is the default, so a missing key leaves this switch as it already was.
  o.m_bDisableLowMemDS = Flag("Audio", "DisableLowMemDS", o.m_bDisableLowMemDS);
  g_bDisableFreqControl = Flag("Audio", "DisableFreqControl", g_bDisableFreqControl);
  o.m_bForceAudioDS = Flag("Audio", "ForceAudioDS", o.m_bForceAudioDS);
  o.m_bDisable3D = Flag("Display", "Disable3D", false);
  *pbStartFullScreen = Flag("Display", "FullScreen", *pbStartFullScreen);
  o.m_bPreLoadAllImages = Flag("Internal", "PreLoadAllImages", false);
  o.m_bWindowed1024x768 = Flag("Display", "Windowed1024x768", false);
  o.m_bWindowedCustom = Flag("Display", "WindowedCustom", false);
  o.m_bIgnoreUpdates = Flag("Updates", "IgnoreUpdates", false);
  o.m_bSandboxMode = Flag("Payments", "SandboxMode", false);
  o.m_bPaymentsTestServer = Flag("Payments", "TestServer", false);
  o.m_bEyeCandy = Flag("Display", "EyeCandy", true);
  o.m_bFacebookAutoConnect = Flag("Facebook", "AutoConnect", false);
  // The e-mail keys are read only when the build captures e-mail; otherwise these fields keep
  // their earlier values.
  if (g_BuildSettings.m_bDoEmailCapture) {
    o.m_bEmailPosted = Flag("Misc", "EmailPosted", false);
    o.m_bDidEmailDlg = Flag("Misc", "DidEmailDlg", false);
    ini.GetString("Misc", "Email", "", o.m_szEmail, sizeof(o.m_szEmail));
  }
  ini.GetString("Misc", "AppGuid", "", o.m_szAppGuid, sizeof(o.m_szAppGuid));
  ini.GetString("Misc", "VersionSuffix", "", o.m_szVersionSuffix, sizeof(o.m_szVersionSuffix));
  // A negative lifetime in the file reads as 0.
  g_AppLifeTime = std::max(ini.GetInt("Misc", "AppLifeTime", 0), 0);

  // A missing AppGuid gets a fresh GUID, which reaches the file only when SaveOptionSettings runs.
  // If CreateGuid fails, the field stays empty and another attempt is made on the next load.
  if (o.m_szAppGuid[0] == '\0') {
    plat::Guid guid;
    if (plat::CreateGuid(guid))
      FormatGuidWithBraces(guid, o.m_szAppGuid, sizeof(o.m_szAppGuid));
  }

  // ForceAudioDS alone forces 8-bit sounds. Otherwise memory is checked unless DisableLowMemDS is
  // set; for example, 200,000,000 available bytes is below kLowMemoryForAudioBytes and selects 8
  // bits.
  bool bTo8Bit = o.m_bForceAudioDS;
  if (!bTo8Bit && !o.m_bDisableLowMemDS) {
    const uint64_t nAvailable = plat::GetAvailablePhysicalMemory();
    LogPrintf("Checking memory for audio down-sample. Available memory is: %lu\n",
              static_cast<unsigned long>(nAvailable));
    bTo8Bit = nAvailable < kLowMemoryForAudioBytes;
  }
  g_bConvertSoundsTo8Bit = bTo8Bit;
  LogPrintf("g_bConvertSounds44to22 = %s\n", BoolText(g_bConvertSounds44to22));
  LogPrintf("g_bConvertSoundsTo8Bit = %s\n", BoolText(g_bConvertSoundsTo8Bit));
  LogPrintf("g_bDisableFreqControl = %s\n", BoolText(g_bDisableFreqControl));
}

void SaveOptionSettings() {
  int32_t nMajor = 0, nMinor = 0;
  ParseVersion(&nMajor, &nMinor);
  char szNumber[16];
  WriteRegistryValue(g_sVersion, "Version");
  std::snprintf(szNumber, sizeof(szNumber), "%i", nMajor);
  WriteRegistryValue(szNumber, "VersionMajor");
  std::snprintf(szNumber, sizeof(szNumber), "%i", nMinor);
  WriteRegistryValue(szNumber, "VersionMinor");
  WriteRegistryValue(g_sExeFolder, "ExePath");

  // A fresh read of the file means keys this function never sets keep their values. If the file
  // exists but could not be read, Save refuses and the failure is logged below.
  CGameIniFile ini(g_sIniFile);
  const GameOptions& o = g_GameOptions;
  // The effects volume and the full-screen flag come from the running scene, so while it is down
  // they are not written and the file keeps their earlier values.
  const bool bSceneUp = IsWapUp();
  ini.SetString("Info", "Game", "Vellacor");
  ini.SetString("Info", "Version", g_sVersion);
  if (bSceneUp)
    ini.SetInt("Audio", "EffectsVolume", g_nEffectsVolume);
  ini.SetInt("Audio", "AmbientVolume", o.m_nAmbientVolume);
  ini.SetInt("Audio", "MusicVolume", o.m_nMusicVolume);
  ini.SetInt("Audio", "MusicTrack", o.m_nMusicTrack);
  if (IsDesktopDevice() && bSceneUp)
    ini.SetInt("Display", "FullScreen", g_Wap.IsWindowed() ? 0 : 1);
  ini.SetInt("Display", "EyeCandy", o.m_bEyeCandy ? 1 : 0);
  ini.SetInt("Facebook", "AutoConnect", o.m_bFacebookAutoConnect ? 1 : 0);
  if (IsDesktopDevice() && g_BuildSettings.m_bDoEmailCapture) {
    ini.SetInt("Misc", "EmailPosted", o.m_bEmailPosted ? 1 : 0);
    ini.SetInt("Misc", "DidEmailDlg", o.m_bDidEmailDlg ? 1 : 0);
    ini.SetString("Misc", "Email", o.m_szEmail);
  }
  ini.SetString("Misc", "AppGuid", o.m_szAppGuid);
  char szSuffix[30];
  // The suffix is cut to 29 bytes plus the terminator before it is stored.
  CopyText(szSuffix, sizeof(szSuffix), g_BuildSettings.m_szVersionSuffix);
  ini.SetString("Misc", "VersionSuffix", szSuffix);
  ini.SetInt("Misc", "AppLifeTime", g_AppLifeTime);
  if (!ini.Save())
    LogPrintf("SaveOptionSettings : could not write %s\n", Kiv_EscapeLogText(g_sIniFile).c_str());
}
