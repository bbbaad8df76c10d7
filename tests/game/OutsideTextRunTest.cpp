// Text from outside as the whole program shows it: a player's name, a host and a scheme from the settings file and a
// data folder path from the environment reach the log and the terminal escaped; an account name too long for the
// player's name field is cut on a character, and the title welcomes the player by it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "Src/core/KivStringEncoding.h"
#include "game/base/UserMgr.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TitleScreen.h"
#include "platform/os/SystemInfo.h"
#include "tests/game/FrameClock.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"

namespace {

constexpr const char* kGameFolder = "Morvane/Vellacor/";
constexpr uint32_t kFrameMs = 50;
constexpr int32_t kMostFrames = 600;
constexpr int32_t kTitleRestFrames = 20;

std::string ReadBytes(const std::string& sPath) {
  std::ifstream in(sPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's log in its folder (it is named after the program: this test program's, here); empty without one.
std::string ReadGameLog(const std::string& sFolder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(sFolder, error))
    if (entry.path().extension() == ".log")
      return ReadBytes(entry.path().string());
  return {};
}

// Why the text is not fit for a terminal: the first control byte other than a line feed or a tab, or the first byte
// of no well-formed UTF-8 character; empty when it is.
std::string WhyNotSafe(std::string_view sText) {
  for (size_t i = 0; i < sText.size();) {
    const auto uch = static_cast<unsigned char>(sText[i]);
    uint32_t uValue = 0;
    const int nLength = Kiv_WellFormedUtf8Char(sText.substr(i), &uValue);
    const bool bControl =
        nLength != 0 && (uValue < 0x20 || (uValue >= 0x7F && uValue <= 0x9F)) && uValue != '\n' && uValue != '\t';
    if (nLength == 0 || bControl)
      return "byte " + std::to_string(uch) + " at " + std::to_string(i) +
             " in: " + std::string(sText.substr(i > 80 ? i - 80 : 0, 160));
    i += static_cast<size_t>(nLength);
  }
  return {};
}

// A terminal's colour switch, an overlong form of U+009B (a terminal's CSI), an encoded surrogate, a backslash (which
// only an escape of the text itself shows as "\\") and a line feed that would start a forged line.
constexpr std::string_view kHostile =
    "A\x1B[31mB\xE0\x82\x9B"
    "C\xED\xA0\x80"
    "D\\E\nforged line";
constexpr std::string_view kHostileEscaped = "A\\x1B[31mB\\xE0\\x82\\x9BC\\xED\\xA0\\x80D\\\\E\\nforged line";

class OutsideTextRunTest : public kivtest::ProgramRunTest {
protected:
  void TearDown() override {
    plat::SetSystemInfoOverrides({});
    ProgramRunTest::TearDown();
  }

  // Runs the game to its title and closes it there; true when the title was shown.
  static bool RunToTheTitle() {
    kivtest::CFrameClock clock;
    int32_t nRest = 0;
    bool bTitle = false;
    kivtest::g_FrameScript = [&] {
      clock.Advance(kFrameMs);
      kivtest::CloseDailySpinWheel();
      if (dynamic_cast<CTitleState*>(g_StateMgr.GetCurState()) == nullptr)
        return;
      bTitle = true;
      if (++nRest == kTitleRestFrames)
        kivtest::CloseMainWindow();
    };
    const int nCode = kivtest::RunProgram(VELLACOR_GAME_DIR, kMostFrames, "null");
    kivtest::g_FrameScript = nullptr;
    return nCode == 0 && bTitle;
  }
};

TEST_F(OutsideTextRunTest, TextFromTheSettingsAndTheEnvironmentReachesTheLogAndTheTerminalEscaped) {
  struct Case {
    const char* pszName;
    const char* pszSettings;  // the settings file's text after logging is turned on, "%s" standing for the text
    const char* pszLine;      // a part of the line that shows it, in the log or on the terminal
    bool bDataFolder;         // the text is in the data folder's path instead (which then cannot be made)
  };
  const Case kCases[] = {
      {"name", "[Misc]\nNumUsers=1\n[User0]\nName=%s\n", "Current user is: ", false},
      {"host", "[Net]\nAnalyticsHost=%s\n", "no analytics host", false},
      {"scheme", "[Net]\nScheme=%s\n", "is neither http nor https", false},
      {"data folder", "", "single-instance lock cannot be taken", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    std::string sHome = m_TempDir.Path(c.pszName);
    if (c.bDataFolder) {
      // A file where the game's folder would go: the start names the path it could not make.
      sHome += "/" + std::string(kHostile);
      std::filesystem::create_directories(sHome);
      std::ofstream(sHome + "/Morvane") << "in the way";
    }
    const std::string sFolder = sHome + "/" + kGameFolder;
    if (!c.bDataFolder) {
      std::filesystem::create_directories(sFolder);
      std::string sSettings = c.pszSettings;
      sSettings.replace(sSettings.find("%s"), 2, kHostile.substr(0, kHostile.find('\n')));
      std::ofstream(sFolder + "Vellacor.ini") << "[Internal]\nEnableLogging=1\n" << sSettings;
    }
    kivtest::UseDataFolder(sHome);
    testing::internal::CaptureStderr();
    RunToTheTitle();
    const std::string sTerminal = testing::internal::GetCapturedStderr();
    const std::string sLog = ReadGameLog(sFolder);
    EXPECT_EQ(WhyNotSafe(sTerminal), "") << "on the terminal";
    EXPECT_EQ(WhyNotSafe(sLog), "") << "in the log";
    // The line is there, with the text escaped once.
    const std::string sShown = c.bDataFolder ? sTerminal : sLog;
    const size_t nLine = sShown.find(c.pszLine);
    ASSERT_NE(nLine, std::string::npos) << sShown;
    const std::string_view sExpected =
        c.bDataFolder ? kHostileEscaped : kHostileEscaped.substr(0, kHostileEscaped.find("\\n"));
    EXPECT_NE(sShown.find(sExpected), std::string::npos) << sShown;
    EXPECT_EQ(sShown.find("forged line\n"), std::string::npos) << "a line feed from outside started a line";
  }
}

TEST_F(OutsideTextRunTest, AnAccountNameTooLongForTheNameFieldIsCutOnACharacterAndWelcomesThePlayer) {
  struct Case {
    std::string sAccount;
    std::string sKept;
  };
  const std::string kEuro = "\xE2\x82\xAC", kAcute = "\xC3\xA9", kSun = "\xE6\x97\xA5", kSmile = "\xF0\x9F\x98\x80";
  const Case kCases[] = {
      // 23 letters and a euro sign: 26 bytes, one more than the field holds.
      {std::string(23, 'A') + kEuro, std::string(23, 'A')},
      // A two-byte character on the old cut at 24 bytes; the name fits whole at 24 characters.
      {std::string(23, 'B') + kAcute + "c", std::string(23, 'B') + kAcute},
      // Three-byte characters: 25 bytes hold a letter and eight of them.
      {"x" + kSun + kSun + kSun + kSun + kSun + kSun + kSun + kSun + kSun,
       "x" + kSun + kSun + kSun + kSun + kSun + kSun + kSun + kSun},
      // A four-byte character across the old cut.
      {std::string(21, 'C') + kSmile + "d", std::string(21, 'C') + kSmile},
      // 24 characters at most, whatever the bytes.
      {std::string(30, 'D'), std::string(24, 'D')},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sAccount);
    static std::string s_sAccount;
    s_sAccount = c.sAccount;
    plat::SystemInfoOverrides overrides;
    overrides.pfnGetOsUserName = [] { return s_sAccount; };
    plat::SetSystemInfoOverrides(overrides);
    const std::string sHome = m_TempDir.Path("account" + std::to_string(&c - kCases));
    kivtest::UseDataFolder(sHome);
    std::string sName;
    KivRect rcWelcome{};
    kivtest::CFrameClock clock;
    int32_t nRest = 0;
    kivtest::g_FrameScript = [&] {
      clock.Advance(kFrameMs);
      kivtest::CloseDailySpinWheel();
      auto* pTitle = dynamic_cast<CTitleState*>(g_StateMgr.GetCurState());
      if (pTitle == nullptr)
        return;
      if (++nRest == kTitleRestFrames) {
        sName = g_CurrentUser.Name;
        rcWelcome = pTitle->GetWelcomeRect();
        kivtest::CloseMainWindow();
      }
    };
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kMostFrames, "null"), 0);
    kivtest::g_FrameScript = nullptr;
    EXPECT_EQ(sName, c.sKept);
    EXPECT_EQ(Kiv_Utf8FitLength(sName, SIZE_MAX), sName.size()) << "the kept name is well-formed";
    EXPECT_EQ(c.sAccount.rfind(sName, 0), 0u) << "the kept name starts the account's";
    EXPECT_LT(rcWelcome.nLeft, rcWelcome.nRight) << "the welcome line was drawn";
    EXPECT_NE(ReadBytes(sHome + "/" + kGameFolder + "Vellacor.ini").find("Name=" + c.sKept + "\n"), std::string::npos);
  }
}

}  // namespace
