// The game-data block: its fixed layout, a running level saved and read back, and blocks that are damaged,
// reordered or cut short.
#include "game/play/GameDataBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/Bar.h"
#include "game/play/ActionMgr.h"
#include "game/play/CheatMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/play/PlayState.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/Talks.h"
#include "tests/runtime/WapTestScene.h"

namespace {

// Each test starts on level 4 of track 2 with its map, talks and bar loaded, and with m_Block
// filled with 0xCD so that any byte the writer skips keeps that value. TearDown puts back every
// global that SetUp or the tests change.
class GameDataBlockTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    m_pOldRez = g_pRezWrapRezMgr;
    g_pRezWrapRezMgr = &g_RezWrapRezMgr;
    ResetMapMgr();
    g_LevelMgr.ResetForTests();
    g_ActionMgr.Clear();
    g_Player.Reset();
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(g_TownMgr.Init());
    ASSERT_TRUE(HD_Setup());
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    // Image sets come from the GAME_IMAGES directory of the archive opened above, so that archive
    // must be open first.
    ASSERT_GT(g_Wap.m_pImageMgr->AddImageSetsFromRezDir(g_RezMgr.GetRootDir()->FindDir("GAME_IMAGES"), "GAME", "_"), 0);
    // Level 4 of track 2: the second town.
    g_LevelMgr.SetLevel(2, 4);
    // The play globals copy what the level manager chose, so both agree on track 2, level 4 before
    // that level's map and talks are loaded.
    g_Track = g_LevelMgr.m_nTrack;
    g_nCurrentTown = g_LevelMgr.m_nTown;
    g_nCurrentLevel = g_LevelMgr.m_nLevel;
    ASSERT_TRUE(SetupMapForLevel(g_nCurrentLevel, 0));
    ASSERT_TRUE(LoadTalks(g_nCurrentLevel, g_Track));
    ASSERT_TRUE(InitBar(1));
    // The fill is 0xCD rather than 0 so that unwritten bytes stand out; the first test relies on
    // this for the envelope byte.
    m_Block.assign(kGameDataBlockSize, 0xCD);
  }
  void TearDown() override {
    ResetBar();
    ResetMapMgr();
    g_ActionMgr.Clear();
    g_Player.Reset();
    g_PlayGuiList.Reset();
    g_Wap.Term();
    g_TownMgr.Term();
    HD_Clear();
    g_RezMgr.CloseAll();
    g_LevelMgr.ResetForTests();
    g_Track = 1;
    g_nCurrentTown = 1;
    g_nCurrentLevel = 0;
    g_nPlaySubState = 0;
    g_bCheatMode = false;
    ClearTalks();
    g_pRezWrapRezMgr = m_pOldRez;
    SceneRecordTest::TearDown();
  }

  // Saves the running game into m_Block; the number of bytes written.
  size_t Save() {
    // SaveGameData returns the byte just past the last one written, or nullptr when it refuses.
    const uint8_t* pEnd = m_State.SaveGameData(m_Block.data(), m_Block.size());
    EXPECT_NE(pEnd, nullptr);
    return pEnd != nullptr ? static_cast<size_t>(pEnd - m_Block.data()) : 0;
  }
  // nSize may be smaller than the vector, so the reader sees only the saved bytes and not the fill
  // after them.
  bool Load(const std::vector<uint8_t>& block, size_t nSize) {
    return m_State.LoadGameData(block.data(), nSize) != nullptr;
  }
  std::string TagAt(size_t nOffset) const { return reinterpret_cast<const char*>(&m_Block[nOffset]); }
  // Offset of the opening tag of that manager in m_Block (found by walking the written tags).
  size_t FindTag(const char* pszName) const {
    // The name is compared together with its terminator, so g_LevelMgr does not match g_LevelMgrX.
    // The first hit is the opening tag, and the bound keeps a whole tag slot inside the block.
    for (size_t i = kGameDataHeaderSize; i + kSaveBlockTagSize < m_Block.size(); ++i)
      if (std::memcmp(&m_Block[i], pszName, std::strlen(pszName) + 1) == 0)
        return i;
    return 0;
  }

  // The name of the last manager tag written before the offset.
  std::string LastTagBefore(size_t nOffset) const {
    // This value is kept when the offset lies before every opening tag, as for a difference within
    // the first 136 bytes.
    std::string sTag = "(header)";
    // Each manager whose opening tag lies below the offset replaces the answer, so the result is
    // the last such manager in kGameDataTags order.
    for (const char* pszTag : kGameDataTags) {
      const size_t nTag = FindTag(pszTag);
      if (nTag != 0 && nTag < nOffset)
        sTag = pszTag;
    }
    return sTag;
  }

  CKivRez* m_pOldRez = nullptr;
  CPlayState m_State;
  std::vector<uint8_t> m_Block;
};

// The header is two 32-bit times and 128 zero bytes, 136 in all. Then each manager sits between an
// opening and a closing tag of 260 bytes: the level manager's data is 1232 - 136 - 260 = 836
// bytes, the cheat manager's is 1756 - 1492 - 260 = 4, and each statistics record is 2960 - 2016 -
// 260 = 684.
TEST_F(GameDataBlockTest, TheHeaderAndTheFirstManagersLieAtTheirFixedOffsets) {
  g_GameTime = 123456;
  g_nPlayTimeTotal = 654321;
  const size_t nSize = Save();
  EXPECT_EQ(Kiv_GetU32(&m_Block[0]), 123456u);
  EXPECT_EQ(Kiv_GetU32(&m_Block[4]), 654321u);
  EXPECT_EQ(std::vector<uint8_t>(m_Block.begin() + 8, m_Block.begin() + 136), std::vector<uint8_t>(128, 0));
  const struct {
    size_t nOffset;
    const char* pszTag;
  } kTags[] = {{136, "g_LevelMgr"},    {1232, "g_LevelMgr"},   {1492, "g_CheatMgr"},
               {1756, "g_CheatMgr"},   {2016, "g_GameStats"},  {2960, "g_GameStats"},
               {3220, "g_LevelStats"}, {4164, "g_LevelStats"}, {4424, "g_MapMgr"}};
  for (const auto& tag : kTags)
    EXPECT_EQ(TagAt(tag.nOffset), tag.pszTag) << tag.nOffset;
  // The sign manager's tags touch; the gnome's closing tag is followed by the 328-byte trailer.
  const size_t nSign = FindTag("g_SignMgr");
  ASSERT_NE(nSign, 0u);
  EXPECT_EQ(TagAt(nSign + kSaveBlockTagSize), "g_SignMgr");
  EXPECT_EQ(TagAt(nSign + 2 * kSaveBlockTagSize), "g_AmbientMgr");
  // The trailer is the last kGameDataTrailerSize bytes written, so the tag just before it is the
  // gnome manager's closing one.
  const size_t nTrailer = nSize - kGameDataTrailerSize;
  EXPECT_EQ(TagAt(nTrailer - kSaveBlockTagSize), "g_GnomeMgr");
  EXPECT_EQ(Kiv_GetI32(&m_Block[nTrailer]), 4);       // the level
  EXPECT_EQ(Kiv_GetI32(&m_Block[nTrailer + 20]), 2);  // the track
  // The envelope's bytes in the tail are never written.
  EXPECT_EQ(m_Block[kSaveVersionOffset], 0xCD);
}

// State in the player, both statistics, the level timers, the cheat flags and the play state's own
// fields is saved, wiped, and read into a fresh CPlayState. That state is then saved again and
// compared byte for byte.
TEST_F(GameDataBlockTest, ARunningLevelComesBackAsItWasSaved) {
  g_Player.m_nMoney = 43210;
  g_Player.m_nMaterials = 777;
  g_GameStats.m_anCounters[3] = 17;
  g_LevelStats.m_anCounters[5] = 9;
  g_nLevelRemainingMs = 81000;
  g_nLevelCompletionMs = 20000;
  g_nLevelElapsedMs = 19000;
  g_bCheatMode = true;
  g_CheatMgr.m_bCheated = true;
  m_State.m_nSubState = 2;
  m_State.m_nTimeInSub = 4321;
  m_State.m_nPendingEnd = 5;
  m_State.m_nPendingEndDue = 99000;
  m_State.m_aSavedInts[9] = 0;  // stays 0 and comes back as 0
  const size_t nSize = Save();
  const std::vector<uint8_t> saved(m_Block.begin(), m_Block.begin() + static_cast<std::ptrdiff_t>(nSize));

  g_Player.m_nMoney = 0;
  g_Player.m_nMaterials = 0;
  ClearStats(&g_GameStats);
  ClearStats(&g_LevelStats);
  g_nLevelRemainingMs = g_nLevelCompletionMs = g_nLevelElapsedMs = 0;
  g_bCheatMode = false;
  g_CheatMgr.m_bCheated = false;
  // Track and level are moved away from 2 and 4 so that reading them back from the block shows.
  g_Track = 1;
  g_nCurrentLevel = 1;
  CPlayState resumed;
  // The reader gets the whole block, which is larger than the save, and must stop exactly nSize
  // bytes in.
  ASSERT_EQ(resumed.LoadGameData(m_Block.data(), m_Block.size()), m_Block.data() + nSize);
  EXPECT_EQ(g_Player.m_nMoney, 43210);
  EXPECT_EQ(g_Player.m_nMaterials, 777);
  EXPECT_EQ(g_GameStats.m_anCounters[3], 17);
  EXPECT_EQ(g_LevelStats.m_anCounters[5], 9);
  EXPECT_EQ(g_nLevelRemainingMs, 81000u);
  EXPECT_EQ(g_nLevelCompletionMs, 20000u);
  EXPECT_EQ(g_nLevelElapsedMs, 19000u);
  EXPECT_TRUE(g_bCheatMode);
  EXPECT_TRUE(g_CheatMgr.m_bCheated);
  EXPECT_EQ(g_Track, 2);
  EXPECT_EQ(g_nCurrentLevel, 4);
  EXPECT_EQ(resumed.m_nSubState, 2);
  EXPECT_EQ(g_nPlaySubState, 2);
  EXPECT_EQ(resumed.m_nTimeInSub, 4321u);
  EXPECT_EQ(resumed.m_nPendingEnd, 5);
  EXPECT_EQ(resumed.m_nPendingEndDue, 99000u);

  // What was read back saves to the same bytes.
  m_Block.assign(kGameDataBlockSize, 0);
  // The block is refilled with 0 instead of 0xCD, so any byte the writer skipped would differ from
  // the first save.
  ASSERT_EQ(resumed.SaveGameData(m_Block.data(), m_Block.size()), m_Block.data() + nSize);
  // nDiff stops at the first differing byte, and LastTagBefore names the manager section it falls
  // in.
  size_t nDiff = 0;
  while (nDiff < nSize && m_Block[nDiff] == saved[nDiff])
    ++nDiff;
  EXPECT_EQ(nDiff, nSize) << "first difference after the tag " << LastTagBefore(nDiff);
}

// Only a tag's name and its terminator count. Bytes after the terminator are ignored, while a
// changed case, an extra or missing letter, or a missing terminator is refused.
TEST_F(GameDataBlockTest, TagsAreComparedUpToTheirEndOnly) {
  const size_t nSize = Save();
  const std::vector<uint8_t> good = m_Block;
  // Junk after every tag's terminator changes nothing.
  for (int32_t i = 0; i < kGameDataManagerCount; ++i) {
    // Only each manager's opening tag is padded with 0x5A, from just past its terminator to the
    // end of its slot.
    const size_t nTag = FindTag(kGameDataTags[i]);
    ASSERT_NE(nTag, 0u) << kGameDataTags[i];
    std::memset(&m_Block[nTag + std::strlen(kGameDataTags[i]) + 1], 0x5A,
                kSaveBlockTagSize - std::strlen(kGameDataTags[i]) - 1);
  }
  EXPECT_TRUE(Load(m_Block, nSize));

  const struct {
    const char* pszCase;
    const char* pszTag;   // written over the level manager's opening tag
    bool bFillAfterName;  // no terminator anywhere in the 260 bytes
  } kCases[] = {{"other case", "g_levelmgr", false},
                {"longer name", "g_LevelMgrX", false},
                {"prefix only", "g_Level", false},
                {"no terminator", "g_LevelMgr", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    m_Block = good;
    // The level manager's opening tag slot is first zeroed or filled with 'x', then the name is
    // copied without its terminator. With the 'x' fill, no zero byte appears in the 260 bytes.
    std::memset(&m_Block[kGameDataHeaderSize], c.bFillAfterName ? 'x' : 0, kSaveBlockTagSize);
    std::memcpy(&m_Block[kGameDataHeaderSize], c.pszTag, std::strlen(c.pszTag));
    EXPECT_FALSE(Load(m_Block, nSize));
  }
}

TEST_F(GameDataBlockTest, AReorderedOrPaddedBlockIsRefusedAfterTheManagersBeforeIt) {
  g_Player.m_nMoney = 5000;
  const size_t nSize = Save();
  const std::vector<uint8_t> good = m_Block;

  // The two statistics records swapped: the level manager comes back, nothing after it.
  const size_t nGame = FindTag("g_GameStats"), nLevel = FindTag("g_LevelStats");
  // Each record with its tags is 2 * 260 + 684 = 1204 bytes, and the level record starts where the
  // game record ends (2016 + 1204 = 3220). So one move and one copy swap them in place.
  const size_t nRecord = 2 * kSaveBlockTagSize + kGameStatsRecordSize;
  std::vector<uint8_t> gameStats(m_Block.begin() + static_cast<std::ptrdiff_t>(nGame),
                                 m_Block.begin() + static_cast<std::ptrdiff_t>(nGame + nRecord));
  std::memmove(&m_Block[nGame], &m_Block[nLevel], nRecord);
  std::memcpy(&m_Block[nGame + nRecord], gameStats.data(), nRecord);
  // The level manager and the money are changed first so the load's effect shows: the level comes
  // back as 4, while the money stays 1.
  g_LevelMgr.ResetForTests();
  g_Player.m_nMoney = 1;
  EXPECT_FALSE(Load(m_Block, nSize));
  EXPECT_EQ(g_LevelMgr.GetLevel(), 4);
  EXPECT_EQ(g_Player.m_nMoney, 1);

  // Four bytes between the sign manager's tags.
  m_Block = good;
  // Past the opening tag, so the four bytes land before the sign manager's closing tag and shift
  // everything after it; the load is given nSize + 4 bytes.
  const size_t nSign = FindTag("g_SignMgr") + kSaveBlockTagSize;
  m_Block.insert(m_Block.begin() + static_cast<std::ptrdiff_t>(nSign), {1, 2, 3, 4});
  EXPECT_FALSE(Load(m_Block, nSize + 4));
  // The player came before the signs and is restored.
  EXPECT_EQ(g_Player.m_nMoney, 5000);
}

// The cuts fall inside or at the end of the header, inside tags (1500 lies within the cheat
// manager's opening tag at 1492), inside the map and action data, at the trailer's start, and one
// byte short.
TEST_F(GameDataBlockTest, ABlockCutShortIsRefusedWherever) {
  const size_t nSize = Save();
  const size_t kCuts[] = {0,
                          4,
                          kGameDataHeaderSize - 1,
                          kGameDataHeaderSize,
                          kGameDataHeaderSize + 100,
                          1500,
                          FindTag("g_MapMgr") + kSaveBlockTagSize + 10,
                          FindTag("g_ActionMgr") + 300,
                          nSize - kGameDataTrailerSize,
                          nSize - 1};
  for (size_t nCut : kCuts) {
    SCOPED_TRACE(nCut);
    // Exactly the bytes given: nothing past them is there to read.
    std::vector<uint8_t> cut(m_Block.begin(), m_Block.begin() + static_cast<std::ptrdiff_t>(nCut));
    // Each cut is a copy of only its prefix, so any read past the given size would leave the
    // vector's allocation.
    EXPECT_EQ(m_State.LoadGameData(cut.data(), cut.size()), nullptr);
  }
  EXPECT_EQ(m_State.LoadGameData(nullptr, kGameDataBlockSize), nullptr);
  EXPECT_TRUE(Load(m_Block, nSize));
}

// Each room smaller than the save is refused, and the 16 bytes of 0xEE after it show nothing was
// written past the room. A room of exactly nSize succeeds.
TEST_F(GameDataBlockTest, AWriterIsRefusedRatherThanRunPastTheRoomItHas) {
  const size_t nSize = Save();
  for (size_t nRoom : {size_t{0}, kGameDataHeaderSize, nSize / 2, nSize - 1}) {
    SCOPED_TRACE(nRoom);
    std::vector<uint8_t> small(nRoom + 16, 0xEE);
    EXPECT_EQ(m_State.SaveGameData(small.data(), nRoom), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(small.begin() + static_cast<std::ptrdiff_t>(nRoom), small.end()),
              std::vector<uint8_t>(16, 0xEE));
  }
  std::vector<uint8_t> exact(nSize);
  EXPECT_EQ(m_State.SaveGameData(exact.data(), nSize), exact.data() + nSize);
  EXPECT_EQ(m_State.SaveGameData(nullptr, kGameDataBlockSize), nullptr);
}

// Trailer flags are 32-bit values read as set when non-zero, so 7 and -1 both count. The
// replay-button field queues one timed command with a 1000 delay, and the action queue is cleared
// first so that command can only come from the load.
TEST_F(GameDataBlockTest, TheTrailerQueuesTheReplayButtonAndReadsAnyNonZeroFlagAsSet) {
  const size_t nSize = Save();
  const size_t nTrailer = nSize - kGameDataTrailerSize;
  EXPECT_EQ(Kiv_GetI32(&m_Block[nTrailer + kTrailerReplayButton]), 0);
  Kiv_PutI32(&m_Block[nTrailer + kTrailerReplayButton], 1);
  Kiv_PutI32(&m_Block[nTrailer + 40], 7);   // cheat mode
  Kiv_PutI32(&m_Block[nTrailer + 64], -1);  // level done
  Kiv_PutI32(&m_Block[nTrailer + kTrailerSubState], 16);
  g_ActionMgr.Clear();
  g_bCheatMode = false;
  g_bLevelDone = false;
  ASSERT_TRUE(Load(m_Block, nSize));
  EXPECT_TRUE(g_bCheatMode);
  EXPECT_TRUE(g_bLevelDone);
  EXPECT_EQ(g_nPlaySubState, 16);
  ASSERT_EQ(g_ActionMgr.GetPendingCount(), 1);
  const TimedCommand& cmd = g_ActionMgr.GetCommand(0);
  EXPECT_EQ(cmd.nKind, kTimedShowReplayButton);
  EXPECT_EQ(cmd.uDelay, 1000u);
  g_bLevelDone = false;
}

}  // namespace

namespace {

std::string TagAtOffset(const std::vector<uint8_t>& block, size_t nOffset) {
  return reinterpret_cast<const char*>(&block[nOffset]);
}

// Before any level is set up (no scene, no archives, every manager in its start state) the block still
// saves whole: the fuzz harness starts from such a block.
TEST(GameDataBlockBareTest, TheStartStateSavesWithoutAScene) {
  std::vector<uint8_t> block(kGameDataBlockSize, 0);
  CPlayState state;
  // The save works with no scene, archive or level set up. The end minus the trailer and one tag
  // slot is the gnome manager's closing tag, as it is with a level running.
  const uint8_t* pEnd = state.SaveGameData(block.data(), block.size());
  ASSERT_NE(pEnd, nullptr);
  EXPECT_EQ(TagAtOffset(block, static_cast<size_t>(pEnd - block.data()) - kGameDataTrailerSize - kSaveBlockTagSize),
            "g_GnomeMgr");
}

}  // namespace
