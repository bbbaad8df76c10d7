// The program started on a data folder whose profile or settings file was cut short or had bytes flipped: it
// starts and closes cleanly every time, a bad profile is moved aside whole (its bytes kept for the player) and
// a new one takes its place, and the settings that were still readable before the cut are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivScrambler.h"
#include "game/base/GameIni.h"
#include "game/base/UserMgr.h"
#include "game/play/BedMgr.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kPlayedFrames = 400;
constexpr int32_t kCaseFrames = 40;

std::vector<char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The folder under the data home that holds the named file; empty when there is none.
fs::path FolderOf(const fs::path& home, const std::string& sName) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home, error))
    if (entry.path().filename() == sName)
      return entry.path().parent_path();
  return {};
}

std::vector<fs::path> BadFiles(const fs::path& folder) {
  std::vector<fs::path> bad;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".bad")
      bad.push_back(entry.path());
  return bad;
}

class DamagedFilesRunTest : public kivtest::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_Played = m_TempDir.Path("played");
    kivtest::UseDataFolder(m_Played.string());
    ASSERT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kPlayedFrames, "null"), 0);
    m_Folder = FolderOf(m_Played, "Vellacor.bed");
    ASSERT_FALSE(m_Folder.empty());
    ASSERT_TRUE(fs::exists(m_Folder / "Vellacor.ini"));
  }
  void TearDown() override {
    unsetenv("VELLACOR_DATA_HOME");
    TempDirTest::TearDown();
  }

  // A copy of the played folder with the named file replaced by the bytes given, started once; the folder
  // of the files after the run.
  fs::path StartWith(const std::string& sName, const std::vector<char>& bytes, int nCase) {
    const fs::path home = m_TempDir.Path("case" + std::to_string(nCase));
    fs::copy(m_Played, home, fs::copy_options::recursive);
    const fs::path folder = home / fs::relative(m_Folder, m_Played);
    WriteBytes(folder / sName, bytes);
    kivtest::UseDataFolder(home.string());
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, kCaseFrames, "null"), 0) << sName << " case " << nCase;
    return folder;
  }

  // The cases: every 7th byte of the first KiB (the header and the first areas), every 63rd to 4 KiB, then
  // every 32 KiB; and 20 seeded runs of 8 flipped bits.
  static std::vector<std::vector<char>> Damaged(const std::vector<char>& good) {
    std::vector<std::vector<char>> cases;
    for (size_t n = 0; n < good.size(); n += n < 1024 ? 7 : n < 4096 ? 63 : 32768)
      cases.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    std::mt19937 random(59);
    for (int nRun = 0; nRun < 20; ++nRun) {
      std::vector<char> bytes = good;
      for (int nFlip = 0; nFlip < 8; ++nFlip)
        bytes[random() % std::min<size_t>(bytes.size(), 4096)] ^= static_cast<char>(1 << (random() % 8));
      cases.push_back(bytes);
    }
    return cases;
  }

  // A profile that cannot be read is moved aside byte for byte and a whole new one written; one that still
  // reads stays where it is. The cases from nFirst up to nEnd (one start each).
  void CheckProfileCases(size_t nFirst, size_t nEnd) {
    const std::vector<char> good = ReadBytes(m_Folder / "Vellacor.bed");
    const std::vector<std::vector<char>> cases = Damaged(good);
    ASSERT_LT(nFirst, cases.size());
    for (size_t i = nFirst; i < std::min(nEnd, cases.size()); ++i) {
      const fs::path folder = StartWith("Vellacor.bed", cases[i], static_cast<int>(i));
      const std::vector<fs::path> bad = BadFiles(folder);
      if (cases[i].size() < good.size()) {
        ASSERT_EQ(bad.size(), 1u) << "cut at " << cases[i].size();
      }
      ASSERT_LE(bad.size(), 1u) << "case " << i;
      if (!bad.empty()) {
        EXPECT_EQ(ReadBytes(bad[0]), cases[i]) << "case " << i;
      }
      EXPECT_EQ(fs::file_size(folder / "Vellacor.bed"), good.size()) << "case " << i;
      fs::remove_all(m_TempDir.Path("case" + std::to_string(i)));
    }
  }

  kivtest::FakeClock m_Clock{50000};
  fs::path m_Played;
  fs::path m_Folder;
};

// The played profile with its user area replaced by that area (its checksum with it).
std::vector<char> WithUserArea(std::vector<char> bytes, const std::vector<uint8_t>& area) {
  EXPECT_TRUE(ScrambleToText(area.data(), static_cast<int32_t>(area.size()),
                             bytes.data() + GetBedBlockOffset(kBedAreaUser),
                             static_cast<int32_t>(GetBedBlockSize(kBedAreaUser))));
  Kiv_PutU32(reinterpret_cast<uint8_t*>(bytes.data()) + kBedChecksumOffset + 4 * kBedAreaUser,
             GetBedAreaChecksum(area.data(), area.size()));
  return bytes;
}

// The user area of a profile file.
std::vector<uint8_t> UserAreaOf(const std::vector<char>& file) {
  std::vector<uint8_t> area(GetBedAreaSize(kBedAreaUser));
  int32_t nLength = 0;
  EXPECT_TRUE(UnscrambleFromText(file.data() + GetBedBlockOffset(kBedAreaUser), area.data(),
                                 static_cast<int32_t>(area.size()), &nLength, GetBedBlockSize(kBedAreaUser)));
  return area;
}

// The players of those identifiers listed with no balances yet, the first current, as a start reads them.
void ListPlayers(const std::vector<std::string>& guids) {
  ClearUserList();
  for (size_t i = 0; i < guids.size(); ++i)
    std::snprintf(g_UserMgr.m_aUsers[i].Guid, kUserGuidSize, "%s", guids[i].c_str());
  g_UserMgr.m_nCount = static_cast<int32_t>(guids.size());
  g_CurrentUser = g_UserMgr.m_aUsers[0];
}

// The settings list these players, the first current; the first is the played one.
void ListInSettings(CGameIniFile& ini, const std::vector<std::string>& guids, const std::vector<std::string>& names) {
  ini.SetInt("Misc", "NumUsers", static_cast<int32_t>(guids.size()));
  ini.SetString("Misc", "DefaultUserGuid", guids[0].c_str());
  for (size_t i = 1; i < guids.size(); ++i) {
    const std::string sSection = "User" + std::to_string(i);
    ini.SetString(sSection.c_str(), "Name", names[i].c_str());
    ini.SetString(sSection.c_str(), "Guid", guids[i].c_str());
  }
  ASSERT_TRUE(ini.Save());
}

// Three players' balances in a profile whose list of players is damaged under a good checksum. A count past the
// area still gives every player its own balance at the next start, and the list is written whole again; an
// identifier the settings do not list is a player's they no longer know: the listed player without a block starts
// with none and the block is kept. One identifier twice leaves blocks whose player cannot be told, so the profile
// goes aside byte for byte and a new one takes its place.
TEST_F(DamagedFilesRunTest, AProfileWithADamagedListOfPlayersKeepsEveryBalanceOrGoesAsideWhole) {
  constexpr int32_t kPlayers = 3;
  constexpr int32_t kPoints[kPlayers] = {600, 15100, 140};
  CGameIniFile ini((m_Folder / "Vellacor.ini").string());
  char szFirst[kUserGuidSize];
  ini.GetString("User0", "Guid", "", szFirst, sizeof(szFirst));
  ASSERT_NE(szFirst[0], '\0');
  const std::vector<std::string> guids = {szFirst, "B0B-1", "C1-2"};
  ListInSettings(ini, guids, {"", "Player 2", "Player 3"});
  ListPlayers(guids);
  for (int32_t i = 0; i < kPlayers; ++i) {
    g_UserMgr.m_aUsers[i].WorldPoints = kPoints[i];
    g_UserMgr.m_aUsers[i].StartingGrantsGiven = 1;
  }
  g_CurrentUser = g_UserMgr.m_aUsers[0];
  std::vector<uint8_t> good(GetBedAreaSize(kBedAreaUser), 0);
  ASSERT_NE(SaveUserArea(good.data(), good.size()), nullptr);
  const std::vector<char> played = ReadBytes(m_Folder / "Vellacor.bed");

  constexpr size_t kLastEntry = kUserAreaEntriesOffset + 2 * kUserAreaEntrySize;
  const struct {
    const char* pszCase;
    void (*pfnDamage)(std::vector<uint8_t>&);
    bool bKept;
    int32_t nLastGets;
  } kCases[] = {
      {"a count past the area", [](std::vector<uint8_t>& a) { a[kUserAreaCountOffset] = 8; }, true, kPoints[2]},
      {"the last player's identifier changed", [](std::vector<uint8_t>& a) { a[kLastEntry] = 'c'; }, true, 0},
      {"the second player's identifier twice",
       [](std::vector<uint8_t>& a) {
         std::copy_n(a.begin() + kUserAreaEntriesOffset + kUserAreaEntrySize, kUserGuidSize, a.begin() + kLastEntry);
       },
       false, 0},
  };
  for (size_t nCase = 0; nCase < std::size(kCases); ++nCase) {
    const auto& c = kCases[nCase];
    SCOPED_TRACE(c.pszCase);
    std::vector<uint8_t> area = good;
    c.pfnDamage(area);
    const std::vector<char> bytes = WithUserArea(played, area);
    const fs::path folder = StartWith("Vellacor.bed", bytes, static_cast<int>(nCase));
    const std::vector<fs::path> bad = BadFiles(folder);
    const std::vector<char> after = ReadBytes(folder / "Vellacor.bed");
    ASSERT_EQ(after.size(), played.size());
    if (!c.bKept) {
      ASSERT_EQ(bad.size(), 1u);
      EXPECT_EQ(ReadBytes(bad[0]), bytes) << "every player's block is kept in the profile set aside";
      continue;
    }
    EXPECT_TRUE(bad.empty());
    const std::vector<uint8_t> written = UserAreaOf(after);
    ListPlayers(guids);
    EXPECT_EQ(CheckUserArea(written.data(), written.size(), true), kUserAreaAsWritten) << "the list is whole again";
    ASSERT_NE(LoadUserArea(written.data(), written.size(), true), nullptr);
    for (int32_t i = 0; i < kPlayers; ++i)
      EXPECT_EQ(g_UserMgr.m_aUsers[i].WorldPoints, i == 2 ? c.nLastGets : kPoints[i]) << i;
    if (c.nLastGets == 0) {
      // The block under the changed identifier is still in the profile.
      ListPlayers({guids[0], "c1-2"});
      ASSERT_NE(LoadUserArea(written.data(), written.size(), true), nullptr);
      EXPECT_EQ(g_UserMgr.m_aUsers[1].WorldPoints, kPoints[2]);
    }
  }
}

// In the game one player was deleted and another added with 600 points; then the settings file of before was put
// back, as restoring a backup of it does. The settings list the deleted player, whom the profile has no block for,
// and not the added one, whose block the profile holds: every other player keeps its balance, the deleted one
// starts with none, the added one's block stays in the profile for settings that list her again, and no file goes
// aside.
TEST_F(DamagedFilesRunTest, SettingsPutBackFromBeforeAPlayerWasDeletedAndAnotherAddedCostNoOtherPlayer) {
  CGameIniFile ini((m_Folder / "Vellacor.ini").string());
  char szFirst[kUserGuidSize];
  ini.GetString("User0", "Guid", "", szFirst, sizeof(szFirst));
  ASSERT_NE(szFirst[0], '\0');
  const std::vector<std::string> before = {szFirst, "B0B-1", "CA7-2", "DEE-3", "E7E-4"};
  const std::vector<std::string> now = {szFirst, "B0B-1", "DEE-3", "E7E-4", "FA7-5"};
  // The profile as the game wrote it after Cat was deleted and Fay added.
  ListPlayers(now);
  for (int32_t i = 0; i < 5; ++i) {
    g_UserMgr.m_aUsers[i].WorldPoints = (i < 2 ? 100 : 200) + 100 * i;  // 100, 200, 400, 500, 600
    g_UserMgr.m_aUsers[i].StartingGrantsGiven = 1;
  }
  g_CurrentUser = g_UserMgr.m_aUsers[0];
  std::vector<uint8_t> area(GetBedAreaSize(kBedAreaUser), 0);
  ASSERT_NE(SaveUserArea(area.data(), area.size()), nullptr);
  // The settings of before.
  ListInSettings(ini, before, {"Ann", "Bob", "Cat", "Dee", "Eve"});
  const std::vector<char> profile = WithUserArea(ReadBytes(m_Folder / "Vellacor.bed"), area);

  const fs::path folder = StartWith("Vellacor.bed", profile, 0);
  EXPECT_TRUE(BadFiles(folder).empty());
  const std::vector<uint8_t> written = UserAreaOf(ReadBytes(folder / "Vellacor.bed"));
  ListPlayers(before);
  EXPECT_EQ(CheckUserArea(written.data(), written.size(), true), kUserAreaAsWritten);
  ASSERT_NE(LoadUserArea(written.data(), written.size(), true), nullptr);
  constexpr int32_t kBefore[] = {100, 200, 0, 400, 500};
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(g_UserMgr.m_aUsers[i].WorldPoints, kBefore[i]) << before[i];
  ListPlayers(now);
  ASSERT_NE(LoadUserArea(written.data(), written.size(), true), nullptr);
  EXPECT_EQ(g_UserMgr.m_aUsers[4].WorldPoints, 600) << "Fay's block is still in the profile";
}

// The cases in parts run side by side, so that no part is left to run alone at the end and each stays well
// inside the time one test may take on a slow machine. The last part takes whatever is left.
struct Parts {
  size_t nCases;  // in each part but the last
  size_t nParts;
  size_t First(size_t nPart) const { return nPart * nCases; }
  size_t End(size_t nPart) const { return nPart + 1 == nParts ? SIZE_MAX : (nPart + 1) * nCases; }
};
constexpr Parts kProfileParts{50, 5};
constexpr Parts kSettingsParts{38, 3};

class DamagedProfileRunTest : public DamagedFilesRunTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(DamagedProfileRunTest, IsMovedAsideWholeAndReplacedOrKept) {
  CheckProfileCases(kProfileParts.First(GetParam()), kProfileParts.End(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedProfileRunTest, ::testing::Range<size_t>(0, kProfileParts.nParts),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return "From" + std::to_string(kProfileParts.First(info.param));
                         });

// Settings cut short or flipped: the program starts and keeps the lines it could read before the cut.
class DamagedSettingsRunTest : public DamagedFilesRunTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(DamagedSettingsRunTest, KeepTheLinesBeforeTheCut) {
  const std::vector<char> good = ReadBytes(m_Folder / "Vellacor.ini");
  const std::string sGood(good.begin(), good.end());
  const size_t nAppGuidEnd = sGood.find('\n', sGood.find("AppGuid="));
  ASSERT_NE(nAppGuidEnd, std::string::npos);
  const std::string sAppGuid = sGood.substr(sGood.find("AppGuid="), nAppGuidEnd - sGood.find("AppGuid="));
  const std::vector<std::vector<char>> cases = Damaged(good);
  const size_t nFirst = kSettingsParts.First(GetParam());
  ASSERT_LT(nFirst, cases.size());
  for (size_t i = nFirst; i < std::min(kSettingsParts.End(GetParam()), cases.size()); ++i) {
    const fs::path folder = StartWith("Vellacor.ini", cases[i], static_cast<int>(i));
    const std::vector<char> after = ReadBytes(folder / "Vellacor.ini");
    if (cases[i].size() > nAppGuidEnd && cases[i].size() < good.size()) {
      EXPECT_NE(std::string(after.begin(), after.end()).find(sAppGuid), std::string::npos)
          << "cut at " << cases[i].size();
    }
    fs::remove_all(m_TempDir.Path("case" + std::to_string(i)));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSettingsRunTest, ::testing::Range<size_t>(0, kSettingsParts.nParts),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return "From" + std::to_string(kSettingsParts.First(info.param));
                         });

}  // namespace
