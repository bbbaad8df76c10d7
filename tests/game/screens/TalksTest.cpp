// The talk tables: topics read from talk files, items taken in turn, the lookup order of the groups, reading
// times, the shuffle, the limits, loading from the archives and the saved talk block.
#include "game/world/Talks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "platform/os/Random.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Each test starts with empty talk tables and the global wrapper pointed at the real archive
// wrapper. Teardown closes the archives, ends the town manager and puts the saved pointer back.
class TalksTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearTalks();
    m_pOldRez = g_pRezWrapRezMgr;
    g_pRezWrapRezMgr = &g_RezWrapRezMgr;
    // Randomized topics draw their seed from the generator, so seeding 1 makes every shuffle
    // repeatable from test to test.
    plat::SeedRandom(1);
  }
  void TearDown() override {
    ClearTalks();
    g_RezMgr.CloseAll();
    g_TownMgr.Term();
    g_pRezWrapRezMgr = m_pOldRez;
  }
  // A failed ASSERT stops only this helper, not the calling test.
  static void AddGroup(const char* pszName, const std::string& sText) {
    ASSERT_TRUE(AddTalkGroupFromText(pszName, sText.data(), sText.size())) << pszName;
  }
  // Texts returns the topic's first m_nItemCount texts in their current order, which after a
  // shuffle is the dealt order.
  static std::vector<std::string> Texts(CTalkTopic* pTopic) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < pTopic->m_nItemCount; ++i)
      out.emplace_back(pTopic->m_Items[i].m_szText);
    return out;
  }
  // Two towns of three and two levels, and the given archive items, opened as the game's archive.
  void OpenArchive(const std::vector<std::pair<std::string, std::string>>& items) {
    // The towns file declares three levels, then two, so level 4 is the first level of the second
    // town. Any open archive is closed first, and the town manager is initialized only after the
    // new archive is open, because it reads that towns file.
    rezpack::CRezWriter writer;
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF",
                               "[Town 001]\nNumLevels=3\nTreeLots=false\nTreeModelID=50\nButton1_Coord=1 1\n"
                               "Button2_Coord=1 1\nButton3_Coord=1 1\n"
                               "[Town 002]\nNumLevels=2\nTreeLots=false\nTreeModelID=50\nButton1_Coord=1 1\n"
                               "Button2_Coord=1 1\n"));
    for (const auto& item : items)
      ASSERT_TRUE(writer.AddItem(item.first, item.second));
    ASSERT_TRUE(writer.Build(m_sArchive));
    g_RezMgr.CloseAll();
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    ASSERT_TRUE(g_TownMgr.Init());
  }
  // These are the General, Worker and Glober files that every LoadTalks call needs.
  static std::vector<std::pair<std::string, std::string>> CommonFiles() {
    return {{"TALKS/GENERAL.KIF", "[Intro]\ntext1=general\n"},
            {"TALKS/WORKER.KIF", "[Dig]\ntext1=dig\n"},
            {"TALKS/GLOBER.KIF", "[Hello]\ntext1=hello\n"}};
  }

  CKivRez* m_pOldRez = nullptr;
  std::string m_sArchive;
};

// A looping topic wraps back to item 0 after its last item, giving 0,1,2,0,1. The other runs out
// and returns null, recorded as -1.
TEST_F(TalksTest, LoopingTopicsWrapAndOthersRunOut) {
  AddGroup("General", "[Loops]\ntext1=a\ntext2=b\ntext3=c\nLoop=true\n[Once]\ntext1=a\ntext2=b\ntext3=c\n");
  for (const char* pszTopic : {"Loops", "Once"}) {
    SCOPED_TRACE(pszTopic);
    CTalkTopic* pTopic = FindTalkTopic(pszTopic);
    ASSERT_NE(pTopic, nullptr);
    std::vector<int32_t> taken;
    for (int i = 0; i < 5; ++i) {
      const CTalkItem* pItem = GetNextTalkItem(pTopic);
      // The item's index is its pointer offset within the topic's m_Items array.
      taken.push_back(pItem != nullptr ? static_cast<int32_t>(pItem - pTopic->m_Items) : -1);
    }
    const std::vector<int32_t> want = std::strcmp(pszTopic, "Loops") == 0 ? std::vector<int32_t>{0, 1, 2, 0, 1}
                                                                          : std::vector<int32_t>{0, 1, 2, -1, -1};
    EXPECT_EQ(taken, want);
  }
}

// Keys and values are read without regard to case. Values the reader does not know, such as
// "grumpy", "huge" and "blue", leave the field at 0.
TEST_F(TalksTest, TopicSettingsAreReadIgnoringCaseWithDefaults) {
  AddGroup("General",
           "[Full]\ntext1=one\ntext2=two\ntext3=three\ntext5=five\nFontAdj2=5\nFontAdjX2=8\nFontAdj3=5\nFontAdjY3=-2\n"
           "Mood=HaPpY\nBubbleSize=LARGE\nFontColor=Red\nLoop=true\nChain=true\nChangePerson=7\n"
           "[Plain]\ntext1=plain\nMood=grumpy\nBubbleSize=huge\nFontColor=blue\n"
           "[NoText]\ntext2=orphan\n");
  CTalkGroup* pGroup = FindTalkGroup("general");
  ASSERT_NE(pGroup, nullptr);
  // The [NoText] section has no text1, so only two topics are made.
  EXPECT_EQ(pGroup->m_nTopicCount, 2) << "a type without text1 makes no topic";
  const CTalkTopic* pFull = FindTalkTopic("full");
  ASSERT_NE(pFull, nullptr);
  // text5 follows a gap after text3 and is never read.
  EXPECT_EQ(pFull->m_nItemCount, 3) << "items stop at the first gap";
  // FontAdjN sets only X, and FontAdjXN overrides it. Item 2 gets X from FontAdj3=5 and Y from
  // FontAdjY3=-2, while item 1 keeps Y at 0.
  EXPECT_EQ(pFull->m_Items[1].m_nAdjX, 8) << "FontAdjX wins over FontAdj";
  EXPECT_EQ(pFull->m_Items[2].m_nAdjX, 5);
  EXPECT_EQ(pFull->m_Items[2].m_nAdjY, -2);
  EXPECT_EQ(pFull->m_Items[1].m_nAdjY, 0);
  EXPECT_EQ(pFull->m_nMood, kTalkMoodHappy);
  EXPECT_EQ(pFull->m_nBubbleSize, kTalkBubbleLarge);
  EXPECT_EQ(pFull->m_nFontColor, kTalkFontRed);
  EXPECT_TRUE(pFull->m_bLoop);
  EXPECT_TRUE(pFull->m_bChain);
  EXPECT_EQ(pFull->m_nChangePerson, 7);
  // Without Randomize the seed stays 0.
  EXPECT_EQ(pFull->m_nSeed, 0);
  const CTalkTopic* pPlain = FindTalkTopic("PLAIN");
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(pPlain->m_nMood, 0);
  EXPECT_EQ(pPlain->m_nBubbleSize, 0);
  EXPECT_EQ(pPlain->m_nFontColor, 0) << "a loaded topic is never red by default";
  EXPECT_FALSE(pPlain->m_bLoop);
  EXPECT_FALSE(pPlain->m_bChain);
}

// Groups are searched in the order Level, Worker, Glober, General. "[INTRO]" in Level hides
// General's Intro, and Worker's Shared is found before Glober's.
TEST_F(TalksTest, GroupsAreSearchedLevelFirstAndGeneralLast) {
  AddGroup("General", "[Intro]\ntext1=general\n[Shared]\ntext1=general\n[OnlyGeneral]\ntext1=general\n");
  AddGroup("Glober", "[Shared]\ntext1=glober\n");
  AddGroup("Worker", "[Shared]\ntext1=worker\n");
  AddGroup("Level", "[INTRO]\ntext1=level\n");
  EXPECT_STREQ(GetNextTalkItem(FindTalkTopic("Intro"))->m_szText, "level");
  EXPECT_STREQ(GetNextTalkItem(FindTalkTopic("shared"))->m_szText, "worker");
  EXPECT_STREQ(GetNextTalkItem(FindTalkTopic("OnlyGeneral"))->m_szText, "general");
  EXPECT_EQ(FindTalkTopic("Missing"), nullptr);
  EXPECT_EQ(FindTalkTopic(nullptr), nullptr);
}

// Reading time is 5000 ms up to 32 bytes, 10000 ms at 80 bytes, and 15000 ms from 128 bytes on.
// With 511 bytes the item buffer is filled up to its last byte, which the zero initialization
// keeps as the terminator.
TEST_F(TalksTest, ReadingTimeGrowsWithTheText) {
  const struct {
    size_t nBytes;
    int32_t nMs;
  } rows[] = {{0, 5000}, {31, 5000}, {32, 5000}, {80, 10000}, {128, 15000}, {200, 15000}, {300, 15000}, {511, 15000}};
  for (const auto& row : rows) {
    CTalkItem item{};
    std::memset(item.m_szText, 'x', row.nBytes);
    EXPECT_EQ(GetTalkDuration(&item), row.nMs) << row.nBytes << " bytes";
  }
  EXPECT_EQ(GetTalkDuration(nullptr), 5000);
}

// Even a single-item topic with Randomize gets a seed in 1000..9999, and its one item stays in
// place.
TEST_F(TalksTest, ShuffleIsFixedBySeedAndLeavesASingleItemAlone) {
  AddGroup("General",
           "[One]\ntext1=only\nRandomize=true\n"
           "[Many]\ntext1=a\ntext2=b\ntext3=c\ntext4=d\ntext5=e\ntext6=f\nRandomize=true\n");
  const CTalkTopic* pOne = FindTalkTopic("One");
  ASSERT_NE(pOne, nullptr);
  EXPECT_GE(pOne->m_nSeed, 1000);
  EXPECT_LE(pOne->m_nSeed, 9999);
  EXPECT_STREQ(pOne->m_Items[0].m_szText, "only");

  CTalkTopic* pMany = FindTalkTopic("Many");
  ASSERT_NE(pMany, nullptr);
  std::vector<std::string> sorted = Texts(pMany);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"})) << "every item once";
  // The copy is taken before either shuffle, so both start from the same order. The same seed must
  // then give the same order.
  CTalkTopic copy = *pMany;
  ShuffleTalkItems(pMany, 4242);
  ShuffleTalkItems(&copy, 4242);
  EXPECT_EQ(Texts(pMany), Texts(&copy));
}

// The 21 texts are cut to kMaxTalkItems, with "item20" last at index 19. The 80-character name is
// cut to 63 characters and the 600-byte text to 511.
TEST_F(TalksTest, LimitsCutItemsTopicsGroupsNamesAndTexts) {
  std::string sItems = "[" + std::string(80, 'N') + "]\n";
  for (int i = 1; i <= 21; ++i)
    sItems += "text" + std::to_string(i) + "=" + (i == 1 ? std::string(600, 't') : "item" + std::to_string(i)) + "\n";
  AddGroup("General", sItems);
  const CTalkTopic* pTopic = GetTalkTopic(FindTalkGroup("General"), 0);
  ASSERT_NE(pTopic, nullptr);
  EXPECT_EQ(pTopic->m_nItemCount, kMaxTalkItems);
  EXPECT_STREQ(pTopic->m_Items[19].m_szText, "item20");
  EXPECT_EQ(std::strlen(pTopic->m_szName), 63u);
  EXPECT_EQ(std::strlen(pTopic->m_Items[0].m_szText), 511u);

  std::string sTypes;
  for (int i = 1; i <= 121; ++i)
    sTypes += "[T" + std::to_string(i) + "]\ntext1=x\n";
  // Of 121 sections only the first kMaxTalkTopics are kept, so T120 is found and T121 is not.
  AddGroup("Worker", sTypes);
  EXPECT_EQ(FindTalkGroup("Worker")->m_nTopicCount, kMaxTalkTopics);
  EXPECT_NE(FindTalkTopic("T120"), nullptr);
  EXPECT_EQ(FindTalkTopic("T121"), nullptr);

  // General and Worker already fill two slots, so this loop fills every group slot. The next group
  // is refused, and 12 is the byte length of its text.
  for (int i = 3; i <= kMaxTalkGroups; ++i)
    AddGroup(("G" + std::to_string(i)).c_str(), "[X]\ntext1=x\n");
  EXPECT_FALSE(AddTalkGroupFromText("Eleventh", "[X]\ntext1=x\n", 12));
  EXPECT_EQ(g_TalkMgr.m_nGroupCount, kMaxTalkGroups);
}

// A cleared table keeps nothing of what was loaded: a topic filled to its limits reads, byte for byte, as one
// never loaded.
TEST_F(TalksTest, ClearingLeavesNoTraceOfALoadedTopic) {
  // The topic is filled with the most items, the longest texts and every flag set, so any field
  // the clearing missed would show up in the comparison.
  std::string sText = "[Full]\nLoop=true\nChain=true\nMood=happy\nBubbleSize=large\nChangePerson=3\nRandomize=true\n";
  for (int i = 1; i <= kMaxTalkItems; ++i)
    sText += "text" + std::to_string(i) + "=" + std::string(500, static_cast<char>('a' + i)) + "\nFontAdjY" +
             std::to_string(i) + "=7\n";
  AddGroup("General", sText);
  ASSERT_EQ(GetTalkTopic(FindTalkGroup("General"), 0)->m_nItemCount, kMaxTalkItems);
  ClearTalks();
  CTalkTopic never;
  std::memset(&never, 0, sizeof(never));
  never.m_nFontColor = kTalkFontRed;
  // A cleared slot that was used must be all zero except its font colour, which is reset to
  // kTalkFontRed.
  EXPECT_EQ(std::memcmp(&g_TalkMgr.m_Groups[0].m_Topics[0], &never, sizeof(never)), 0);
  // A slot no load wrote is not written by the clearing either (it stays all zero, without the reset colour),
  // so the memory of the slots no file fills is never brought in.
  never.m_nFontColor = 0;
  EXPECT_EQ(std::memcmp(&g_TalkMgr.m_Groups[kMaxTalkGroups - 1].m_Topics[kMaxTalkTopics - 1], &never, sizeof(never)),
            0);
  EXPECT_EQ(g_TalkMgr.m_Groups[0].m_szName[0], '\0');
  EXPECT_EQ(g_TalkMgr.m_nGroupCount, 0);
}

// Level 4 maps to the second town's first level file. The groups are loaded General first and
// Level last, four in all.
TEST_F(TalksTest, LoadTalksNeedsTheCommonFilesButNotTheLevelFile) {
  // Level 4 is the first level of the second town.
  auto files = CommonFiles();
  files.push_back({"TOWNS/TOWN002/TRACKS/TRACK1/TALKS/LEVEL01.KIF", "[Intro]\ntext1=level four\n"});
  OpenArchive(files);
  ASSERT_TRUE(LoadTalks(4, 1));
  EXPECT_EQ(g_TalkMgr.m_nGroupCount, 4);
  EXPECT_STREQ(g_TalkMgr.m_Groups[0].m_szName, "General");
  EXPECT_STREQ(g_TalkMgr.m_Groups[3].m_szName, "Level");
  EXPECT_STREQ(GetNextTalkItem(FindTalkTopic("Intro"))->m_szText, "level four");

  // Reloading replaces the old groups rather than adding to them. Without a level file there are
  // three groups, and Intro comes from General.
  EXPECT_TRUE(LoadTalks(5, 1)) << "no level file";
  EXPECT_EQ(g_TalkMgr.m_nGroupCount, 3);
  EXPECT_STREQ(GetNextTalkItem(FindTalkTopic("Intro"))->m_szText, "general");

  // Worker.kif is removed. General loads before it, so the failed load still leaves one group.
  files = CommonFiles();
  files.erase(files.begin() + 1);
  OpenArchive(files);
  EXPECT_FALSE(LoadTalks(1, 1)) << "no Worker.kif";
  EXPECT_EQ(g_TalkMgr.m_nGroupCount, 1) << "the groups loaded so far stay";
}

// Every default level 1..5 gets its own Level group. The NewGoal1..5 topics each yield an item,
// and the Glober group holds Glober_Hello.
TEST_F(TalksTest, TheShippedTalksLoadForEveryDefaultLevel) {
  g_RezMgr.CloseAll();
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  ASSERT_TRUE(g_TownMgr.Init());
  for (int32_t nLevel = 1; nLevel <= 5; ++nLevel) {
    SCOPED_TRACE(nLevel);
    ASSERT_TRUE(LoadTalks(nLevel, 1));
    EXPECT_EQ(g_TalkMgr.m_nGroupCount, 4) << "every default level has talks of its own";
    for (int32_t n = 1; n <= 5; ++n)
      EXPECT_NE(GetNextTalkItem(FindTalkTopic(("NewGoal" + std::to_string(n)).c_str())), nullptr) << n;
    EXPECT_NE(FindTopicInGroup(FindTalkGroup("Glober"), "Glober_Hello"), nullptr);
  }
}

// --- The saved block ---

void Le(std::vector<uint8_t>& out, int32_t n) {
  // The value is written low byte first through an unsigned cast, so 2 becomes 02 00 00 00 and -1
  // becomes FF FF FF FF.
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i)));
}
// The name is written into a fixed 64-byte field padded with zeros. A name of 64 bytes or more
// would leave no terminator.
void Name64(std::vector<uint8_t>& out, const char* psz) {
  std::vector<uint8_t> name(64, 0);
  std::memcpy(name.data(), psz, std::strlen(psz));
  out.insert(out.end(), name.begin(), name.end());
}

// The block holds the group count, then each group's 64-byte name and topic count, then seven
// 32-bit values per topic, starting with the item count and the next item. No item texts are
// stored. Topic C shows 3 and 1 because one item was taken from it.
TEST_F(TalksTest, TheTalkBlockIsWrittenFieldByField) {
  AddGroup("General",
           "[A]\ntext1=a\ntext2=b\nLoop=true\nFontColor=red\nChangePerson=3\n[B]\ntext1=b\nBubbleSize=worker\n");
  AddGroup("Level", "[C]\ntext1=c\ntext2=c\ntext3=c\n");
  GetNextTalkItem(FindTalkTopic("C"));
  FindTalkTopic("A")->m_nSeed = 1234;
  std::vector<uint8_t> want;
  Le(want, 2);
  Name64(want, "General");
  Le(want, 2);
  for (int32_t n : {2, 0, 1, 1234, 0, 1, 3})
    Le(want, n);
  for (int32_t n : {1, 0, 0, 0, 2, 0, 0})
    Le(want, n);
  Name64(want, "Level");
  Le(want, 1);
  for (int32_t n : {3, 1, 0, 0, 0, 0, 0})
    Le(want, n);
  ASSERT_EQ(GetTalkBlockSize(), want.size());
  // The buffer is 8 bytes larger than needed and filled with 0xEE. The returned end pointer proves
  // exactly want.size() bytes were written.
  std::vector<uint8_t> block(want.size() + 8, 0xEE);
  EXPECT_EQ(SaveTalks(block.data(), block.size()), block.data() + want.size());
  block.resize(want.size());
  EXPECT_EQ(block, want);
  // A buffer one byte short, or a null one, makes SaveTalks answer null.
  EXPECT_EQ(SaveTalks(block.data(), want.size() - 1), nullptr);
  EXPECT_EQ(SaveTalks(nullptr, 100000), nullptr);
}

// Two items are taken before saving, so both the dealt order and the next position of 2 must come
// back.
TEST_F(TalksTest, AResumedGameTakesShuffledItemsInTheSavedOrder) {
  auto files = CommonFiles();
  files[0].second = "[Mixed]\ntext1=a\ntext2=b\ntext3=c\ntext4=d\ntext5=e\ntext6=f\ntext7=g\nRandomize=true\n";
  OpenArchive(files);
  ASSERT_TRUE(LoadTalks(1, 1));
  CTalkTopic* pTopic = FindTalkTopic("Mixed");
  ASSERT_NE(pTopic, nullptr);
  GetNextTalkItem(pTopic);
  GetNextTalkItem(pTopic);
  const std::vector<std::string> order = Texts(pTopic);
  std::vector<uint8_t> block(GetTalkBlockSize());
  ASSERT_NE(SaveTalks(block.data(), block.size()), nullptr);

  // The resume loads the files again, which deals the items with a seed of its own.
  plat::SeedRandom(99);
  ASSERT_TRUE(LoadTalks(1, 1));
  pTopic = FindTalkTopic("Mixed");
  // Reseeding with 99 must deal a different order, otherwise the restore below would prove
  // nothing.
  ASSERT_NE(Texts(pTopic), order) << "the fixture needs a different deal on the reload";
  EXPECT_EQ(RestoreTalks(block.data(), block.size()), block.data() + block.size());
  pTopic = FindTalkTopic("Mixed");
  EXPECT_EQ(Texts(pTopic), order);
  EXPECT_EQ(pTopic->m_nNextItem, 2);
  EXPECT_STREQ(GetNextTalkItem(pTopic)->m_szText, order[2].c_str());
}

TEST_F(TalksTest, BadTalkBlocksAreRefusedAndChangeNothing) {
  AddGroup("General", "[A]\ntext1=a\ntext2=b\n");
  GetNextTalkItem(FindTalkTopic("A"));
  std::vector<uint8_t> good(GetTalkBlockSize());
  ASSERT_NE(SaveTalks(good.data(), good.size()), nullptr);
  // Offsets in the block: group count 0, name 4, topic count 68, then the topic's item count 72 and next 76.
  auto patched = [&](size_t nAt, int32_t n) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i)
      b[nAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i));
    return b;
  };
  const struct {
    const char* pszWhy;
    std::vector<uint8_t> block;
  } rows[] = {
      {"empty", {}},
      {"short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"11 groups", patched(0, 11)},
      {"negative groups", patched(0, -1)},
      {"121 topics", patched(68, 121)},
      {"21 items", patched(72, 21)},
      {"next past the count", patched(76, 3)},
      {"negative next", patched(76, -1)},
      {"two groups announced, one there", patched(0, 2)},
  };
  const CTalkMgr* pBefore = &g_TalkMgr;
  // The snapshot covers the first sizeof(CTalkGroup)+64 bytes of the manager, and each refused
  // restore must leave them exactly as they were.
  std::vector<uint8_t> snapshot(reinterpret_cast<const uint8_t*>(pBefore),
                                reinterpret_cast<const uint8_t*>(pBefore) + sizeof(CTalkGroup) + 64);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pszWhy);
    EXPECT_EQ(RestoreTalks(row.block.data(), row.block.size()), nullptr);
    EXPECT_EQ(g_TalkMgr.m_nGroupCount, 1);
    EXPECT_EQ(std::memcmp(snapshot.data(), &g_TalkMgr, snapshot.size()), 0);
  }
  EXPECT_EQ(RestoreTalks(nullptr, 100), nullptr);

  // A name without its terminator is cut at byte 63.
  std::vector<uint8_t> unterminated = good;
  // The 64 name bytes after the group count are all 'Z'. The restore still succeeds but cuts the
  // name to 63 characters.
  std::memset(unterminated.data() + 4, 'Z', 64);
  ASSERT_NE(RestoreTalks(unterminated.data(), unterminated.size()), nullptr);
  EXPECT_EQ(std::strlen(g_TalkMgr.m_Groups[0].m_szName), 63u);
}

}  // namespace
