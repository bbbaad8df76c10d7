// The saved-game file and the statistics records it carries.
#include "game/play/SaveGame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivScrambler.h"
#include "game/base/GameStats.h"
#include "game/play/PlayState.h"
#include "game/screens/StateMgr.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

bool SceneUp() {
  return true;
}

class SaveGameTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // Save and load build the path of Vellacor.sav from g_sUserDataPath, so pointing it at the
    // temporary folder keeps every file a test writes inside that folder.
    std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
    // With this check in place the save and load functions act as if the scene were up;
    // NothingIsTouchedWhileTheSceneIsDown removes it to see them refuse.
    SetSceneUpCheck(&SceneUp);
    // The log goes to the temporary folder so tests can search it for the lines the functions
    // write.
    ASSERT_TRUE(g_Log.Open(m_TempDir.Path("test.log").c_str()));
    // Every byte depends on its position, so a byte saved or loaded in the wrong place shows up in
    // a comparison; for example byte 3 is 21, and byte 2048 is (14336 + 1) mod 256 = 1.
    for (size_t i = 0; i < kGameDataBlockSize; ++i)
      GameDataBlock[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    g_Track = 1;
    g_bResumeSavedGame = false;
  }
  // Undoes every global a test may set: the scene check, the data folder, the play state pointer,
  // the state manager and any switch requests it queued.
  void TearDown() override {
    g_Log.Close();
    SetSceneUpCheck(nullptr);
    g_sUserDataPath[0] = '\0';
    g_pPlayState = nullptr;
    g_StateMgr.Term();
    g_StateMgr.m_SwitchRequests.clear();
    GameTest::TearDown();
  }
  std::string Log() const { return m_TempDir.ReadFile("test.log"); }
  std::vector<uint8_t> Block() const { return {GameDataBlock, GameDataBlock + kGameDataBlockSize}; }
  // The names are sorted so a failure message lists them in a stable order.
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_TempDir.GetPath()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SaveGameTest, TheBlockRoundTripsThroughTheFile) {
  // Only the low byte of the track is stored, so 0x1203 must come back as 0x03.
  g_Track = 0x1203;
  ASSERT_TRUE(SaveGameDataToFile());
  const std::vector<uint8_t> saved = Block();
  EXPECT_EQ(saved[kSaveVersionOffset], 8);
  EXPECT_EQ(saved[kSaveTrackOffset], 0x03);  // the low 8 bits of the track
  const std::string sFile = m_TempDir.ReadFile("Vellacor.sav");
  ASSERT_EQ(sFile.size(), kSaveFileSize);
  // The file is text of 2 * (kGameDataBlockSize + 1) characters, padded with zero bytes to
  // kSaveFileSize.
  const size_t nEnd = sFile.find('\0');
  EXPECT_EQ(nEnd, 2 * (kGameDataBlockSize + 1));
  EXPECT_EQ(sFile.find_first_not_of('\0', nEnd), std::string::npos);
  // A successful save leaves no temporary file behind in the folder.
  for (const std::string& sName : FilesInFolder())
    EXPECT_EQ(sName.find(".tmp"), std::string::npos) << sName;
  EXPECT_NE(Log().find("CGameMgrBase::SaveGameDataToFile() - Success!\n"), std::string::npos);

  // Zeroing the block first means a match after loading can only come from the file.
  std::memset(GameDataBlock, 0, kGameDataBlockSize);
  ASSERT_TRUE(LoadGame_Internal());
  EXPECT_TRUE(Block() == saved);
  EXPECT_NE(Log().find("CGameMgrBase::LoadGame_Internal() - Success!\n"), std::string::npos);
}

TEST_F(SaveGameTest, OnlyTheFirstImageBytesOfALongerFileAreRead) {
  ASSERT_TRUE(SaveGameDataToFile());
  const std::vector<uint8_t> saved = Block();
  const std::string sFile = m_TempDir.ReadFile("Vellacor.sav");
  // A trailing byte past kSaveFileSize is ignored and the load still succeeds.
  m_TempDir.WriteFile("Vellacor.sav", sFile + "x");
  std::memset(GameDataBlock, 0, kGameDataBlockSize);
  EXPECT_TRUE(LoadGame_Internal());
  EXPECT_TRUE(Block() == saved);

  // One byte short of kSaveFileSize is refused, with its own log line.
  m_TempDir.WriteFile("Vellacor.sav", sFile.substr(0, kSaveFileSize - 1));
  EXPECT_FALSE(LoadGame_Internal());
  EXPECT_NE(Log().find("CGameMgrBase::LoadGame() - Unable to read all the encrypted data from the save file!"),
            std::string::npos);
}

TEST_F(SaveGameTest, AFailedLoadLeavesTheBlockUntouched) {
  GameDataBlock[100] = 0x55;
  ASSERT_TRUE(SaveGameDataToFile());
  const std::string sGood = m_TempDir.ReadFile("Vellacor.sav");
  // Version 7 in an otherwise sound file.
  GameDataBlock[100] = 0x66;
  std::vector<char> image(kSaveFileSize, '\0');
  std::vector<uint8_t> block = Block();
  // The image is built with ScrambleToText, as a real save is, so the only fault in it is version
  // 7 where 8 is expected.
  block[kSaveVersionOffset] = 7;
  ASSERT_TRUE(ScrambleToText(block.data(), static_cast<int32_t>(block.size()), image.data(),
                             static_cast<int32_t>(image.size())));
  m_TempDir.WriteFile("Vellacor.sav", std::string_view(image.data(), image.size()));
  const std::vector<uint8_t> live = Block();
  EXPECT_FALSE(LoadGame_Internal());
  EXPECT_NE(Log().find("CGameMgrBase::LoadGame() - Save file version mismatch! (7 / 8)"), std::string::npos);
  EXPECT_TRUE(Block() == live);

  // A damaged letter, and an image whose text is cut short, fail to decode.
  for (auto [nOffset, cValue] : {std::pair{size_t{5000}, '#'}, {size_t{9000}, '\0'}}) {
    std::string sBad = sGood;
    sBad[nOffset] = cValue;
    m_TempDir.WriteFile("Vellacor.sav", sBad);
    EXPECT_FALSE(LoadGame_Internal()) << nOffset;
    EXPECT_TRUE(Block() == live);
  }
  EXPECT_NE(Log().find("CGameMgrBase::LoadGame() - Unable to decrypt the save-data!!!\n"), std::string::npos);
}

TEST_F(SaveGameTest, ExistenceIsOnlyWhetherTheFileOpens) {
  // Neither check nor delete succeeds while no file is there.
  EXPECT_FALSE(ExistValidSaveFile());
  EXPECT_FALSE(DeleteSaveFile());
  // An empty file is enough for ExistValidSaveFile, but loading it fails.
  m_TempDir.WriteFile("Vellacor.sav", "");
  EXPECT_TRUE(ExistValidSaveFile());
  EXPECT_FALSE(LoadGame_Internal());
  EXPECT_NE(Log().find("CGameMgrBase::ExistValidSaveFile() returning: TRUE\n"), std::string::npos);
  EXPECT_TRUE(DeleteSaveFile());
  EXPECT_FALSE(ExistValidSaveFile());
  EXPECT_FALSE(LoadGame_Internal());
  EXPECT_NE(Log().find("CGameMgrBase::LoadGame_Internal() - Unable to open file (" + m_TempDir.Path("Vellacor.sav") +
                       ") for reading!\n"),
            std::string::npos);

  // A FIFO in the file's place is no saved game, and neither question waits on it.
  ASSERT_EQ(mkfifo(m_TempDir.Path("Vellacor.sav").c_str(), 0644), 0);
  EXPECT_FALSE(ExistValidSaveFile());
  EXPECT_FALSE(LoadGame_Internal());
}

TEST_F(SaveGameTest, NothingIsTouchedWhileTheSceneIsDown) {
  m_TempDir.WriteFile("Vellacor.sav", "old");
  // With no check installed the scene counts as down, so saving, saving to memory and loading all
  // fail and touch neither the file nor the block.
  SetSceneUpCheck(nullptr);  // the real scene is not up in tests
  const std::vector<uint8_t> live = Block();
  EXPECT_FALSE(SaveGameDataToFile());
  EXPECT_FALSE(SaveGameDataToMemory());
  EXPECT_FALSE(LoadGame_Internal());
  EXPECT_EQ(m_TempDir.ReadFile("Vellacor.sav"), "old");
  EXPECT_TRUE(Block() == live);
}

TEST_F(SaveGameTest, AFailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(SaveGameDataToFile());
  const std::string sOld = m_TempDir.ReadFile("Vellacor.sav");
  // The temporary file cannot be created where a folder of its name stands.
  std::filesystem::create_directory(m_TempDir.Path("Vellacor.sav.tmp" + std::to_string(getpid())));
  // Changing a byte makes any file that did get written differ from sOld.
  GameDataBlock[0] ^= 0xFF;
  EXPECT_FALSE(SaveGameDataToFile());
  EXPECT_EQ(m_TempDir.ReadFile("Vellacor.sav"), sOld);
  const std::string sLog = Log();
  EXPECT_NE(sLog.find("CGameMgrBase::SaveGameDataToFile() - File = " + m_TempDir.Path("Vellacor.sav")),
            std::string::npos);
  EXPECT_NE(sLog.find("CGameMgrBase::SaveGameDataToFile() - dwBytesWritten = 0\n"), std::string::npos);
}

// The data folder and the player's name are outside text: a line feed in them never starts a line of the log's own,
// and a backslash in them is never read as one of its escapes.
TEST_F(SaveGameTest, TheFolderAndThePlayerAreShownEscapedInEveryLine) {
  // The folder name holds a backslash, a line feed and text shaped like the start of a log line.
  const std::string sFolder = m_TempDir.Path("a\\b\nCGameMgrBase::forged") + "/";
  ASSERT_TRUE(std::filesystem::create_directory(sFolder));
  std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", sFolder.c_str());
  ASSERT_TRUE(AddUser("Ann"));
  // The player's name holds a real line feed and a literal backslash followed by n.
  std::snprintf(g_CurrentUser.Name, sizeof(g_CurrentUser.Name), "%s", "Ann\nEve\\n");
  EXPECT_FALSE(ExistValidSaveFile());
  EXPECT_FALSE(LoadGame_Internal());
  // The temporary file cannot be created where a folder of its name stands.
  ASSERT_TRUE(std::filesystem::create_directory(sFolder + "Vellacor.sav.tmp" + std::to_string(getpid())));
  EXPECT_FALSE(SaveGameDataToFile());
  m_TempDir.WriteFile("a\\b\nCGameMgrBase::forged/Vellacor.sav", "damaged");
  // The damaged file is moved to a name beginning with Vellacor_save_ in the same folder.
  EXPECT_TRUE(MoveDamagedSaveAside());

  // In the log a backslash is doubled and a line feed is written as backslash n.
  const std::string sShownFolder = m_TempDir.Path("a\\\\b\\nCGameMgrBase::forged") + "/";
  const std::string sLog = Log();
  for (const std::string& sLine : {
           "CGameMgrBase::ExistValidSaveFile() sSaveFile = " + sShownFolder + "Vellacor.sav\n",
           "CGameMgrBase::LoadGame_Internal() - Unable to open file (" + sShownFolder + "Vellacor.sav) for reading!\n",
           std::string("CGameMgrBase::SaveGameDataToFile() - User = Ann\\nEve\\\\n\n"),
           "CGameMgrBase::SaveGameDataToFile() - File = " + sShownFolder + "Vellacor.sav\n",
           "CGameMgrBase::MoveDamagedSaveAside() - the damaged save was moved to " + sShownFolder + "Vellacor_save_",
       })
    EXPECT_NE(sLog.find(sLine), std::string::npos) << sLine << "\n--- log ---\n" << sLog;
  // No raw line feed may be followed by the forged text, so no line of the log begins with it.
  EXPECT_EQ(sLog.find("\nCGameMgrBase::forged"), std::string::npos) << sLog;
  EXPECT_EQ(sLog.find("\nEve"), std::string::npos) << sLog;
}

TEST_F(SaveGameTest, LoadGameAsksForThePlayStateAndFailsCleanlyWithoutIt) {
  // A factory that cannot make the play state.
  g_StateMgr.Init([](int32_t, int32_t, int32_t, int32_t) -> CKivGameState* { return nullptr; });
  // With no file, no switch to the play state is asked for.
  EXPECT_FALSE(LoadGame());  // no file
  EXPECT_TRUE(g_StateMgr.m_SwitchRequests.empty());
  ASSERT_TRUE(SaveGameDataToFile());
  EXPECT_FALSE(LoadGame());
  // With a file, exactly one switch to state 4 is asked for before the load fails, and
  // g_bResumeSavedGame stays false.
  EXPECT_EQ(g_StateMgr.m_SwitchRequests, std::vector<int32_t>{4});
  EXPECT_FALSE(g_bResumeSavedGame);
  // The factory is cleared before TearDown terminates the state manager.
  g_StateMgr.m_pfnCreate = nullptr;
}

TEST_F(SaveGameTest, SavingIntoMemoryNeedsThePlayState) {
  // With g_pPlayState null the memory save fails and logs that Save could not be called.
  EXPECT_FALSE(SaveGameDataToMemory());
  EXPECT_NE(Log().find("CGameMgrBase::SaveGameDataToMemory() - Call to g_pPlayState->Save() failed!!!\n"),
            std::string::npos);
  CPlayState playState;
  g_pPlayState = &playState;
  EXPECT_TRUE(SaveGameDataToMemory());
  // The memory save calls the play state's Save exactly once.
  EXPECT_EQ(playState.m_nSaveCalls, 1);
}

TEST(GameStatsTest, RecordsAreWrittenFieldByFieldAndReadBackEqual) {
  CGameStats stats{};
  for (int32_t i = 0; i < kGameStatsCounters; ++i)
    stats.m_anCounters[i] = 1000 * i - 7;
  for (size_t i = 0; i < kGameStatsAreaSize; ++i)
    stats.m_abArea[i] = static_cast<uint8_t>(i);
  for (int32_t i = 0; i < kGameStatsMoreCounters; ++i)
    stats.m_anMoreCounters[i] = -i;
  // One spare byte past the record holds 0xEE and shows that writing stops at 684.
  std::vector<uint8_t> bytes(kGameStatsRecordSize + 1, 0xEE);
  ASSERT_EQ(WriteStatsRecord(bytes.data(), &stats), bytes.data() + 684);
  // Counter 1 sits at offset 4 and holds 1000 * 1 - 7 = 993.
  EXPECT_EQ(Kiv_GetI32(&bytes[4]), 993);
  // The byte area starts at offset 140 and the second counter array at 652, so entry 7 of that
  // array is at 652 + 28.
  EXPECT_EQ(bytes[140 + 3], 3);
  EXPECT_EQ(Kiv_GetI32(&bytes[652 + 4 * 7]), -7);
  EXPECT_EQ(bytes[684], 0xEE);
  CGameStats back{};
  ASSERT_EQ(ReadStatsRecord(bytes.data(), &back), bytes.data() + 684);
  EXPECT_EQ(std::memcmp(&back, &stats, sizeof(stats)), 0);
  // Stored counters at the type's ends read back far enough from them to be counted on.
  Kiv_PutI32(&bytes[0], INT32_MAX);
  Kiv_PutI32(&bytes[652], INT32_MIN);
  ASSERT_NE(ReadStatsRecord(bytes.data(), &back), nullptr);
  // INT32_MAX is read back as 1000000000 and INT32_MIN as -1000000000.
  EXPECT_EQ(back.m_anCounters[0], 1000000000);
  EXPECT_EQ(back.m_anMoreCounters[0], -1000000000);
  ClearStats(&back);
  // Clearing resets counters up to index 34.
  EXPECT_EQ(back.m_anCounters[34], 0);
  // A null buffer gives null from both the writer and the reader.
  EXPECT_EQ(WriteStatsRecord(nullptr, &stats), nullptr);
  EXPECT_EQ(ReadStatsRecord(nullptr, &back), nullptr);
}

}  // namespace
