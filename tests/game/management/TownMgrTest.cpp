// Towns: the table, the gates, the stars and the progress block of the profile file.
#include "game/base/TownMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivRezMgr.h"
#include "tests/game/management/GameTestFixture.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// A town section; levels get buttons unless told otherwise.
std::string TownText(int32_t nTown, int32_t nLevels, int32_t nGateStars = 0, bool bButtons = true) {
  // The town number is padded to three digits in the section name, as in "[Town 001]".
  char szHead[64];
  std::snprintf(szHead, sizeof(szHead), "[Town %03i]\nName=T%i\nNumLevels=%i\nGateStars=%i\n", nTown, nTown, nLevels,
                nGateStars);
  std::string s = szHead;
  // Level i's button is placed at (i * 10, i * 20), so level 2 has a button Y of 40; bButtons
  // false leaves every button out.
  for (int32_t i = 1; bButtons && i <= nLevels; ++i)
    s += "Button" + std::to_string(i) + "_Coord=" + std::to_string(i * 10) + " " + std::to_string(i * 20) + "\n";
  return s;
}

class TownMgrTest : public kivtest::GameTest {
protected:
  // The manager is terminated and the archives closed, so no test sees towns from the one before
  // it.
  void TearDown() override {
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }
  // The text is packed as TOWNS/TOWNS.KIF into an archive in memory; that buffer is the member
  // m_sArchive, so it lives until TearDown closes the archives.
  void OpenTowns(const std::string& sText) {
    g_RezMgr.CloseAll();
    rezpack::CRezWriter writer;
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF", sText));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  }
  // Towns of the given level counts, loaded.
  void LoadTowns(const std::vector<int32_t>& levels) {
    std::string s;
    // Towns are numbered from 1 in the order their level counts are given.
    for (size_t i = 0; i < levels.size(); ++i)
      s += TownText(static_cast<int32_t>(i + 1), levels[i]);
    OpenTowns(s);
    ASSERT_TRUE(g_TownMgr.Init());
  }
  std::vector<uint8_t> SaveBlock() const {
    // The block is zeroed and as large as the whole progress area; saving into it must succeed.
    std::vector<uint8_t> block(kTownProgressAreaSize, 0);
    EXPECT_NE(g_TownMgr.SaveProgress(block.data(), block.size()), nullptr);
    return block;
  }
  // Offset of level i of town n in a saved block of the loaded towns.
  static size_t LevelOffset(int32_t nTown, int32_t nIndex) {
    // The offset is the header, then each earlier town's record and its level records, then this
    // town's record; with towns of 3 and 2 levels, level 2 of town 2 is at 256 + 32 + 3 * 56 + 32
    // + 56 = 544.
    size_t n = kTownProgressHeaderSize;
    for (int32_t t = 1; t < nTown; ++t)
      n += kTownProgressTownSize + g_TownMgr.GetTown(t)->m_nLevelCount * kTownProgressLevelSize;
    return n + kTownProgressTownSize + (nIndex - 1) * kTownProgressLevelSize;
  }

  std::string m_sArchive;
};

TEST_F(TownMgrTest, TheTableNumbersLevelsOnAcrossTowns) {
  // The tree lines come after town 2's section and belong to town 2; town 4 is never reached
  // because town 3 is missing.
  OpenTowns(TownText(1, 3) + TownText(2, 2, 12) + "TreeLots=true\nTreeModelID=301\n" + TownText(4, 5));
  // This variable overrides town 1's gate stars with 4, in place of the 0 in the text.
  kivtest::SetAnalyticsVars({{"Towns/Town001/EntryGateStars", 4}});
  ASSERT_TRUE(g_TownMgr.Init());
  EXPECT_TRUE(g_TownMgr.IsValid());
  ASSERT_EQ(g_TownMgr.GetTownCount(), 2);  // town 3 is missing, so reading stops there
  const CTown* pTown2 = g_TownMgr.GetTown(2);
  EXPECT_STREQ(pTown2->m_szName, "T2");
  // Level numbers carry on across towns, so town 2 starts at level 4 after town 1's three levels.
  EXPECT_EQ(pTown2->m_nFirstLevel, 4);
  EXPECT_EQ(pTown2->m_nGateStars, 12);
  EXPECT_TRUE(pTown2->m_bTreeLots);
  EXPECT_EQ(pTown2->m_nTreeModelID, 301);
  EXPECT_EQ(pTown2->GetLevel(2)->m_nButtonY, 40);
  EXPECT_EQ(g_TownMgr.GetTown(1)->m_nGateStars, 4);
  EXPECT_TRUE(g_TownMgr.GetTown(1)->m_bRevealed);
  EXPECT_FALSE(pTown2->m_bRevealed);
  EXPECT_EQ(g_TownMgr.CountLevels(), 5);
  EXPECT_EQ(g_TownMgr.FindTownOfLevel(5), pTown2);
  // Only levels 1 to 5 exist, so levels 6 and 0 have no town.
  EXPECT_EQ(g_TownMgr.FindTownOfLevel(6), nullptr);
  EXPECT_EQ(g_TownMgr.FindTownOfLevel(0), nullptr);
  EXPECT_EQ(g_TownMgr.FindLevel(4)->m_nIndexInTown, 1u);
  EXPECT_STREQ(GetLevelRezFolderName(4), "rez_Common");
}

TEST_F(TownMgrTest, ABadTownEndsReadingAndKeepsTheTownsBeforeIt) {
  // The three bad towns have too many levels, no levels, or no buttons; each one makes Init fail
  // and stops reading, so town 3 after it is never read.
  for (const std::string& sBad : {TownText(2, 11), TownText(2, 0), TownText(2, 2, 0, false)}) {
    OpenTowns(TownText(1, 3) + sBad + TownText(3, 2));
    EXPECT_FALSE(g_TownMgr.Init()) << sBad;
    EXPECT_FALSE(g_TownMgr.IsValid());
    EXPECT_EQ(g_TownMgr.GetTownCount(), 1);
  }
  g_RezMgr.CloseAll();
  // With no archive open, Init fails.
  EXPECT_FALSE(g_TownMgr.Init());  // no archive
}

TEST_F(TownMgrTest, TownsThatWouldOverflowTheProgressBlockAreNotRead) {
  std::string s;
  for (int32_t n = 1; n <= 300; ++n)
    s += TownText(n, 10);
  OpenTowns(s);
  EXPECT_FALSE(g_TownMgr.Init());
  // nFit is how many towns of ten levels fit in the progress area after its header; Init fails but
  // keeps exactly that many towns.
  const int32_t nFit = static_cast<int32_t>((kTownProgressAreaSize - kTownProgressHeaderSize) /
                                            (kTownProgressTownSize + 10 * kTownProgressLevelSize));
  EXPECT_EQ(g_TownMgr.GetTownCount(), nFit);
  EXPECT_LE(g_TownMgr.GetProgressSize(), kTownProgressAreaSize);
}

TEST_F(TownMgrTest, GatesAreNumberedOverEveryTownTheLastToo) {
  // The gate's number names its catalogue item ("PassportGate<n>") and the town a bought gate opens: the last
  // town's gate is numbered like the others.
  const struct {
    // Each case names a table, the gate each level's town has, and which town each gate number
    // belongs to.
    const char* pszName;
    std::string sTowns;
    std::vector<std::pair<int32_t, int32_t>> levelGates;  // a level of the campaign and its town's gate (0: none)
    std::vector<int32_t> gatedTowns;                      // the town of gate 1, 2, ...
  } cases[] = {
      {"towns 2 and 4 of four gated",
       TownText(1, 2) + TownText(2, 2, 5) + TownText(3, 2) + TownText(4, 2, 9),
       {{1, 0}, {3, 1}, {4, 1}, {5, 0}, {7, 2}, {8, 2}},
       {2, 4}},
      {"the second of two towns gated", TownText(1, 8) + TownText(2, 6, 9), {{8, 0}, {9, 1}, {14, 1}}, {2}},
      {"a single town with a gate", TownText(1, 3, 4), {{1, 1}}, {1}},
      {"no gate", TownText(1, 2) + TownText(2, 2), {{3, 0}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    OpenTowns(c.sTowns);
    ASSERT_TRUE(g_TownMgr.Init());
    for (auto [nLevel, nGate] : c.levelGates) {
      g_nCurrentLevel = nLevel;
      EXPECT_EQ(g_TownMgr.GetGateNumberOfCurrentTown(), nGate) << nLevel;
    }
    for (size_t i = 0; i < c.gatedTowns.size(); ++i)
      EXPECT_EQ(g_TownMgr.GetGatedTown(static_cast<int32_t>(i + 1)), g_TownMgr.GetTown(c.gatedTowns[i])) << i + 1;
    // Gate numbers past the last gate, and 0, give no town.
    EXPECT_EQ(g_TownMgr.GetGatedTown(static_cast<int32_t>(c.gatedTowns.size() + 1)), nullptr);
    EXPECT_EQ(g_TownMgr.GetGatedTown(0), nullptr);
    // Each case ends with Term so the next Init starts empty.
    g_TownMgr.Term();
  }
}

TEST_F(TownMgrTest, AGateOpensAtItsStarsOrPastItsLevel) {
  OpenTowns(TownText(1, 2) + TownText(2, 2, 5) + TownText(3, 2) + TownText(4, 2, 9));
  ASSERT_TRUE(g_TownMgr.Init());
  // Town 2's gate asks for 5 stars.
  const CTown* pTown2 = g_TownMgr.GetTown(2);
  // Level 3 is town 2's first level, and its gate is still locked.
  EXPECT_TRUE(g_TownMgr.IsGateLockedAtLevel(3));
  EXPECT_FALSE(g_TownMgr.IsGateLockedAtLevel(4));  // not a town's first level
  g_TownMgr.SetLevelStars(1, 3);
  // Three stars plus two reach town 2's five.
  g_TownMgr.SetLevelStars(2, 2);
  EXPECT_FALSE(pTown2->IsGateLocked());
  g_TownMgr.SetLevelStars(2, 1);  // never lowers
  EXPECT_FALSE(g_TownMgr.IsGateLockedAtLevel(3));
  // Unlocking level 8 opens town 4's gate although its 9 stars are not earned.
  g_TownMgr.UnlockLevel(8);  // past the gate of town 4 without its stars
  EXPECT_FALSE(g_TownMgr.GetTown(4)->IsGateLocked());
}

TEST_F(TownMgrTest, StarsOnlyRiseAndHoldToThree) {
  LoadTowns({3, 2});
  g_TownMgr.m_bProgressDirty = false;
  // SetLevelStars returns true only when the stars rise, and only then marks the progress dirty.
  EXPECT_TRUE(g_TownMgr.SetLevelStars(2, 3));
  EXPECT_TRUE(g_TownMgr.m_bProgressDirty);
  EXPECT_FALSE(g_TownMgr.SetLevelStars(2, 2));
  // Level 2 already has three stars, so 9 raises nothing and returns false.
  EXPECT_FALSE(g_TownMgr.SetLevelStars(2, 9));
  // Seven stars on a level with none are stored as 3.
  EXPECT_TRUE(g_TownMgr.SetLevelStars(4, 7));
  EXPECT_EQ(g_TownMgr.FindLevel(4)->m_nStars, 3);
  // Level 6 is past the last level, so nothing changes.
  EXPECT_FALSE(g_TownMgr.SetLevelStars(6, 1));
  EXPECT_EQ(g_TownMgr.CountStars(), 6);

  g_Track = 1;
  EXPECT_FALSE(AreAllLevelsThreeStars());
  // Skipping the opening levels sets the highest unlocked level to 4 and flags a newly unlocked
  // level.
  SkipOpeningLevels();
  EXPECT_EQ(g_TownMgr.m_nHighestUnlockedLevel, 4);
  EXPECT_TRUE(g_TownMgr.m_bNewLevelUnlocked);
  g_TownMgr.SetLevelStars(5, 3);
  // With 3 stars on level 5, the check holds on track 1 but not on track 2.
  EXPECT_TRUE(AreAllLevelsThreeStars());
  g_Track = 2;
  EXPECT_FALSE(AreAllLevelsThreeStars());
}

TEST_F(TownMgrTest, PlayCostDependsOnWhetherTheLevelWasPlayed) {
  LoadTowns({3});
  g_FeatureMgr.m_nEnergyCostForNewLevel = 5;
  g_FeatureMgr.m_nEnergyCostForReplayLevel = 3;
  g_nCurrentLevel = 2;
  // A level never played costs the new-level energy.
  EXPECT_EQ(GetLevelPlayCost(), 5);
  g_TownMgr.FindLevel(2)->m_nPlayCount = 1;
  EXPECT_EQ(GetLevelPlayCost(), 3);
  g_nCurrentLevel = 9;  // no town holds it
  // A level no town holds also costs the new-level energy.
  EXPECT_EQ(GetLevelPlayCost(), 5);
}

TEST_F(TownMgrTest, ProgressRoundTripsByteForByte) {
  LoadTowns({3, 2});
  CTownLevel* pLevel = g_TownMgr.FindLevel(5);
  pLevel->m_bGnomeFound = true;
  pLevel->m_nStars = 2;
  pLevel->m_nPlayCount = 7;
  pLevel->m_nBestTime = 95;
  g_TownMgr.FindLevel(1)->m_bWorldGoalTaken = true;
  g_TownMgr.GetTown(2)->m_bGateOpened = true;
  g_TownMgr.UnlockLevel(5);
  const std::vector<uint8_t> block = SaveBlock();
  // The header stores 256, then 104, then the highest unlocked level 5, then the town count 2.
  EXPECT_EQ(Kiv_GetI32(&block[0]), 256);
  EXPECT_EQ(Kiv_GetI32(&block[4]), 104);
  EXPECT_EQ(Kiv_GetI32(&block[8]), 5);
  EXPECT_EQ(Kiv_GetI32(&block[12]), 2);
  const size_t nLevel5 = LevelOffset(2, 2);
  EXPECT_EQ(nLevel5, 256u + 32 + 3 * 56 + 32 + 56);
  EXPECT_EQ(Kiv_GetI32(&block[nLevel5 + 0]), 2);
  EXPECT_EQ(Kiv_GetI32(&block[nLevel5 + 4]), 2);
  // Level 5's found gnome is stored as 1 at offset 8 of its record, and its best time as 95 at
  // offset 24.
  EXPECT_EQ(Kiv_GetI32(&block[nLevel5 + 8]), 1);
  EXPECT_EQ(Kiv_GetI32(&block[nLevel5 + 24]), 95);
  // Town 2's opened gate is stored at offset 8 of its town record.
  EXPECT_EQ(Kiv_GetI32(&block[256 + 32 + 3 * 56 + 8]), 1);  // town 2's gate

  g_TownMgr.Term();
  LoadTowns({3, 2});
  // Loading returns a pointer just past the progress it read, GetProgressSize bytes from the
  // start.
  ASSERT_EQ(g_TownMgr.LoadProgress(block.data(), block.size()), block.data() + g_TownMgr.GetProgressSize());
  EXPECT_EQ(SaveBlock(), block);
  // SaveProgress returns null when the buffer is only 300 bytes.
  EXPECT_EQ(g_TownMgr.SaveProgress(std::vector<uint8_t>(300).data(), 300), nullptr);  // too small
}

TEST_F(TownMgrTest, OtherVersionsAndBadHeadersAreIgnored) {
  LoadTowns({3, 2});
  g_TownMgr.UnlockLevel(4);
  g_TownMgr.SetLevelStars(1, 2);
  std::vector<uint8_t> block = SaveBlock();
  g_TownMgr.Term();
  LoadTowns({3, 2});
  // Versions 103 and 105 and a header size of 255 are all refused, and nothing from the block is
  // applied.
  for (auto [nOffset, nValue] : {std::pair{4, 103}, {4, 105}, {0, 255}}) {
    std::vector<uint8_t> bad = block;
    Kiv_PutI32(&bad[nOffset], nValue);
    EXPECT_EQ(g_TownMgr.LoadProgress(bad.data(), bad.size()), nullptr) << nValue;
    EXPECT_EQ(g_TownMgr.m_nHighestUnlockedLevel, 1);
    EXPECT_EQ(g_TownMgr.FindLevel(1)->m_nStars, 0);
  }
  // A block shorter than the header is refused.
  EXPECT_EQ(g_TownMgr.LoadProgress(block.data(), kTownProgressHeaderSize - 1), nullptr);
  // After Term no towns are loaded, so even a good block is refused.
  g_TownMgr.Term();  // not loaded: refused
  EXPECT_EQ(g_TownMgr.LoadProgress(block.data(), block.size()), nullptr);
}

TEST_F(TownMgrTest, StoredLevelCountsApplyToTheLevelsThereAre) {
  // Stored: town 1 with 6 levels, town 2 with 10; now both towns have 8.
  LoadTowns({6, 10});
  for (int32_t nLevel = 1; nLevel <= 16; ++nLevel) {
    g_TownMgr.FindLevel(nLevel)->m_nPlayCount = nLevel;
    g_TownMgr.FindLevel(nLevel)->m_nStars = 1;
  }
  std::vector<uint8_t> block = SaveBlock();
  // Offset 16 of a level record holds its stars: 7 must be read back as 3 and -2 as 0.
  Kiv_PutI32(&block[LevelOffset(1, 2) + 16], 7);
  Kiv_PutI32(&block[LevelOffset(1, 3) + 16], -2);
  g_TownMgr.Term();
  LoadTowns({8, 8});
  // Level 7 is the first level past town 1's six stored levels, so the value set here must survive
  // the load.
  g_TownMgr.FindLevel(7)->m_nPlayCount = 70;
  ASSERT_NE(g_TownMgr.LoadProgress(block.data(), block.size()), nullptr);
  const CTown* pTown1 = g_TownMgr.GetTown(1);
  const CTown* pTown2 = g_TownMgr.GetTown(2);
  EXPECT_EQ(pTown1->GetLevel(6)->m_nPlayCount, 6);
  EXPECT_EQ(pTown1->GetLevel(7)->m_nPlayCount, 70);  // untouched
  EXPECT_EQ(pTown1->GetLevel(2)->m_nStars, 3);
  EXPECT_EQ(pTown1->GetLevel(3)->m_nStars, 0);
  // Stored town 2's first eight levels are applied in order, and its level 8 was campaign level 6
  // + 8 = 14.
  EXPECT_EQ(pTown2->GetLevel(8)->m_nPlayCount, 14);  // stored town 2 level 8
  EXPECT_EQ(g_TownMgr.GetTown(3), nullptr);
}

TEST_F(TownMgrTest, StoredLevelsAndCountsAreBoundedAsTheyAreRead) {
  LoadTowns({3, 2});
  const std::vector<uint8_t> block = SaveBlock();
  // The highest level stays within the table, one past its last level at most (5 levels here).
  for (auto [nStored, nTaken] : {std::pair{2147483647, 6}, {1000000, 6}, {6, 6}, {0, 1}, {-5, 1}}) {
    std::vector<uint8_t> bad = block;
    Kiv_PutI32(&bad[8], nStored);
    Kiv_PutI32(&bad[LevelOffset(1, 1) + 20], nStored);  // play count
    Kiv_PutI32(&bad[LevelOffset(1, 1) + 24], nStored);  // best time in seconds
    g_TownMgr.Term();
    LoadTowns({3, 2});
    ASSERT_NE(g_TownMgr.LoadProgress(bad.data(), bad.size()), nullptr) << nStored;
    EXPECT_EQ(g_TownMgr.m_nHighestUnlockedLevel, nTaken) << nStored;
    const CTownLevel* pLevel = g_TownMgr.FindLevel(1);
    EXPECT_GE(pLevel->m_nPlayCount, 0);
    EXPECT_LT(pLevel->m_nPlayCount, INT32_MAX) << "one more play must still count";
    EXPECT_GE(pLevel->m_nBestTime, 0);
    // The best time is kept small enough that it still fits in an int32_t when counted in
    // milliseconds.
    EXPECT_LE(pLevel->m_nBestTime, INT32_MAX / 1000) << "the time in milliseconds must fit";
  }
}

TEST_F(TownMgrTest, HugeOrCutCountsStopAtTheEndOfTheBlock) {
  LoadTowns({3, 2});
  std::vector<uint8_t> block = SaveBlock();
  // The stored town count is made huge, and town 2's level count, at offset 4 of its record, is
  // set to INT32_MAX.
  Kiv_PutI32(&block[12], 100000);
  Kiv_PutI32(&block[LevelOffset(2, 1) - kTownProgressTownSize + 4], INT32_MAX);
  g_TownMgr.Term();
  LoadTowns({3, 2});
  // Reading stops at the end of the block, not at the counts it was given.
  const uint8_t* pEnd = g_TownMgr.LoadProgress(block.data(), block.size());
  EXPECT_LE(pEnd, block.data() + block.size());
  EXPECT_GT(pEnd, block.data());
  // A block cut inside a level record applies the whole records before the cut.
  std::vector<uint8_t> cut(block.begin(), block.begin() + static_cast<long>(LevelOffset(1, 2) + 10));
  // A block cut 10 bytes into level 2 of town 1 applies level 1 and returns a pointer to where
  // level 2 would begin.
  EXPECT_EQ(g_TownMgr.LoadProgress(cut.data(), cut.size()), cut.data() + LevelOffset(1, 2));
}

// The first town's eight levels can earn 24 stars; the gate before the second asks for 9, a star on every level
// and a second on one.
TEST_F(TownMgrTest, TheShippedTableHasTheTutorialTownAndASecondTownBehindAFairGate) {
  // This test reads the real common archive, not one built in memory.
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  ASSERT_TRUE(g_TownMgr.Init());
  ASSERT_EQ(g_TownMgr.GetTownCount(), 2);
  EXPECT_EQ(g_TownMgr.GetTown(1)->m_nLevelCount, 8);
  EXPECT_EQ(g_TownMgr.GetTown(2)->m_nLevelCount, 6);
  EXPECT_EQ(g_TownMgr.CountLevels(), 14);
  EXPECT_EQ(g_TownMgr.GetTown(1)->m_nGateStars, 0);
  EXPECT_GT(g_TownMgr.GetTown(2)->m_nGateStars, g_TownMgr.GetTown(1)->m_nLevelCount);
  // Town 2's gate asks for more stars than town 1 has levels, and no more than two per level.
  EXPECT_LE(g_TownMgr.GetTown(2)->m_nGateStars, 2 * g_TownMgr.GetTown(1)->m_nLevelCount);
}

}  // namespace
