// A fixture for the game's managers: a temporary data folder holding the settings file and the registry
// stores, an empty string table and every manager back in its start state.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/BestTimesMgr.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "online/LeanplumMgr.h"
#include "platform/os/IniFile.h"
#include "platform/os/SystemInfo.h"
#include "tests/support/AnalyticsSession.h"
#include "tests/support/TempDir.h"

namespace kivtest {

// Gives each game test a fresh temporary data folder. SetUp points the settings file and both
// registry stores into that folder and empties the string table and the user, best-time,
// daily-spin, feature and analytics state. It also returns build settings, options, version,
// number and money formats, track and level to fixed start values. TearDown clears the system-info
// overrides, registry paths, string table and settings path again, so one test's changes do not
// reach the next. WriteIni, ReadIni and IniValue all work on that single settings file.
class GameTest : public TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_sIni = m_TempDir.Path("Vellacor.ini");
    // Copied into the fixed-size global that the settings code reads; a longer path is cut to fit
    // the buffer.
    std::snprintf(g_sIniFile, sizeof(g_sIniFile), "%s", m_sIni.c_str());
    SetRegistryStoreFiles(m_TempDir.Path("user.reg"), m_TempDir.Path("machine.reg"));
    ResetStringTable();
    ClearUserList();
    ResetUserProfile(&g_CurrentUser);
    g_BestTimesMgr.Reset();
    g_DailySpinMgr = CDailySpinMgr{};
    g_FeatureMgr.Clear();
    kivtest::ResetAnalytics();
    g_BuildSettings.SetDefaults();
    g_GameOptions = GameOptions{};
    std::snprintf(g_sVersion, sizeof(g_sVersion), "v1.4");
    g_bLanguageIsEnglish = true;
    std::snprintf(g_szThousandsSeparator, sizeof(g_szThousandsSeparator), ",");
    std::snprintf(g_szCurrencySymbol, sizeof(g_szCurrencySymbol), "$");
    g_nCurrencyMultiplier = 1;
    g_nCurrencyDivisor = 1;
    g_bCurrencySymbolAtEnd = false;
    g_Track = 1;
    g_nCurrentLevel = 0;
    // Clears any overrides, such as a GUID source, that a test left behind; TearDown does the
    // same.
    plat::SetSystemInfoOverrides({});
  }
  void TearDown() override {
    plat::SetSystemInfoOverrides({});
    SetRegistryStoreFiles("", "");
    ResetStringTable();
    g_sIniFile[0] = '\0';
    TempDirTest::TearDown();
  }

  // Clears first, then restores the default text definitions, so only the texts a test adds sit on
  // top of them.
  static void ResetStringTable() {
    g_StringTableInfo.Clear();
    g_StringTableInfo.InitDefaultTextDefs();
  }
  // Info text into the string table.
  static void AddStrings(const std::string& sText) {
    ASSERT_TRUE(g_StringTableInfo.ParseText(sText.c_str(), static_cast<int32_t>(sText.size()), nullptr));
  }
  void WriteIni(const std::string& sText) { m_TempDir.WriteFile("Vellacor.ini", sText); }
  std::string ReadIni() const { return m_TempDir.ReadFile("Vellacor.ini"); }
  std::string IniValue(const char* pszSection, const char* pszKey) const {
    // Gives "<missing>" when the section or key is absent, a value no test writes.
    return plat::IniGetString(pszSection, pszKey, "<missing>", m_sIni);
  }

  std::string m_sIni;
};

}  // namespace kivtest
