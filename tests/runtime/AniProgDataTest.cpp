// Reading "ANI" items: a hand-built item parsed field by field, sound lists, and damaged items refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Src/runtime/AniProgData.h"
#include "Src/runtime/Sound.h"
#include "tests/runtime/AniProgItemBuilder.h"

namespace {

// Sounds without buffers: the parser only looks them up and holds them.
CSound g_SoundA(nullptr, 1);
// Two distinct sounds, so the test can tell which lookup matched; neither has a buffer.
CSound g_SoundLong(nullptr, 2);
CSound* const kSoundA = &g_SoundA;
CSound* const kSoundLong = &g_SoundLong;

// Every name the parser asked for, in order; SetUp clears it.
std::vector<std::string> g_Asked;

// Finds "A", and any name exactly kAniMaxSoundName long, so a cut name shows up as kSoundLong.
// Every other name is missing and answers nullptr.
CSound* FindSound(void*, const char* pszName) {
  g_Asked.emplace_back(pszName);
  if (std::strcmp(pszName, "A") == 0)
    return kSoundA;
  if (std::strlen(pszName) == kAniMaxSoundName)
    return kSoundLong;
  return nullptr;
}

class AniProgDataTest : public ::testing::Test {
protected:
  void SetUp() override { g_Asked.clear(); }
};

// A header value, a text and two commands, with every field set to a distinct value including
// negative ones, must be read back unchanged. The sound names " A B" split into two lookups. B is
// missing, yet its slot is kept as nullptr, so the count is 2. The name compares equal to its
// upper-case form.
TEST_F(AniProgDataTest, GoldenItemWithTwoCommandsAndOneMissingSound) {
  kivtest::AniProgItemBuilder item;
  item.SetHeaderValue(0x11223344).SetText("walk cycle");
  item.AddCommand({.uFlags = kAniCmdFlagHasSounds | kAniCmdFlagSoundsWhenDrawn,
                   .nFrameOp = kAniFrameSet,
                   .nEndCond = kAniEndAtFrame,
                   .nPosOp = kAniPosMoveBy,
                   .nFrameArg = 7,
                   .nTime = 120,
                   .nValue = -3,
                   .nX = -5,
                   .nY = 300,
                   .uSpare = 0xBEEF},
                  " A B");
  // This command counts its time in updates, so its 3 adds 3 nominal frame times to the total.
  item.AddCommand({.uFlags = kAniCmdFlagTimeInUpdates, .nFrameOp = kAniFrameNext, .nEndCond = kAniEndStop, .nTime = 3});
  const std::string bytes = item.Build();

  CAni ani;
  ASSERT_TRUE(ani.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), FindSound, nullptr));
  EXPECT_EQ(ani.m_uHeaderValue, 0x11223344u);
  EXPECT_STREQ(ani.GetText(), "walk cycle");
  const CKivStringIgnoreCase sUpper("WALK CYCLE");
  EXPECT_EQ(ani.GetName().Compare(&sUpper), 0);
  EXPECT_FLOAT_EQ(ani.m_fSpeed, 1.0f);
  // 120 ms, then 3 updates counted at the nominal frame time.
  EXPECT_EQ(ani.m_nTotalTime, 120 + 3 * kAniNominalFrameMs);
  ASSERT_EQ(ani.GetCommandCount(), 2);
  EXPECT_TRUE(ani.IsValid());

  const CAniCmd* pFirst = ani.GetCommand(0);
  EXPECT_TRUE(pFirst->IsValid());
  EXPECT_EQ(pFirst->m_uFlags, kAniCmdFlagHasSounds | kAniCmdFlagSoundsWhenDrawn);
  EXPECT_EQ(pFirst->m_nFrameOp, kAniFrameSet);
  EXPECT_EQ(pFirst->m_nEndCond, kAniEndAtFrame);
  EXPECT_EQ(pFirst->m_nPosOp, kAniPosMoveBy);
  EXPECT_EQ(pFirst->m_nFrameArg, 7);
  EXPECT_EQ(pFirst->m_nTime, 120);
  EXPECT_EQ(pFirst->m_nValue, -3);
  EXPECT_EQ(pFirst->m_nX, -5);
  EXPECT_EQ(pFirst->m_nY, 300);
  EXPECT_EQ(pFirst->m_uSpare, 0xBEEFu);
  ASSERT_EQ(pFirst->GetSoundCount(), 2);
  EXPECT_EQ(pFirst->GetSounds()[0], kSoundA);
  EXPECT_EQ(pFirst->GetSounds()[1], nullptr);
  EXPECT_EQ(g_Asked, (std::vector<std::string>{"A", "B"}));
  // The command holds the sound it found until the animation goes.
  EXPECT_EQ(kSoundA->GetRefCount(), 2);

  // The second record starts right after the first one's terminating zero.
  const CAniCmd* pSecond = ani.GetCommand(1);
  EXPECT_EQ(pSecond->m_nFrameOp, kAniFrameNext);
  EXPECT_EQ(pSecond->m_nEndCond, kAniEndStop);
  EXPECT_EQ(pSecond->m_nTime, 3);
  EXPECT_EQ(pSecond->GetSoundCount(), 0);
}

// Every byte between the names here is a separator: '!', tab, 0x01, 0x80, 0xFF and spaces. Runs of
// them cause no empty lookups. The 200-character name is asked for cut to kAniMaxSoundName
// characters, which FindSound answers with kSoundLong, so three sounds are held.
TEST_F(AniProgDataTest, SoundNamesSplitAtEverySeparatorAndLongNamesAreCut) {
  const std::string sLong(200, 'L');
  std::string sNames = "A!!\t\x01";
  sNames += '\x80';
  sNames += "B\xff" + sLong + "  ";
  kivtest::AniProgItemBuilder item;
  item.AddCommand({.uFlags = kAniCmdFlagHasSounds}, sNames);
  const std::string bytes = item.Build();

  CAni ani;
  ASSERT_TRUE(ani.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), FindSound, nullptr));
  ASSERT_EQ(ani.GetCommandCount(), 1);
  EXPECT_EQ(g_Asked, (std::vector<std::string>{"A", "B", std::string(kAniMaxSoundName, 'L')}));
  const CAniCmd* pCmd = ani.GetCommand(0);
  ASSERT_EQ(pCmd->GetSoundCount(), 3);
  EXPECT_EQ(pCmd->GetSounds()[2], kSoundLong);
  // A zero time counts as the nominal frame time.
  EXPECT_EQ(ani.m_nTotalTime, kAniNominalFrameMs);
}

// Each damaged copy of a good two-command item must fail, leave no commands and leave the item
// invalid.
TEST_F(AniProgDataTest, DamagedItemsAreRefusedWithoutCommands) {
  kivtest::AniProgItemBuilder good;
  good.SetText("t");
  good.AddCommand({.nTime = 10});
  good.AddCommand({.uFlags = kAniCmdFlagHasSounds, .nTime = 10}, "A");
  const std::string bytes = good.Build();

  struct Case {
    const char* pszWhat;
    std::string bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", ""});
  cases.push_back({"header cut", bytes.substr(0, kAniHeaderSize - 1)});
  cases.push_back({"second record cut", bytes.substr(0, kAniHeaderSize + 1 + kAniCmdRecordSize + 5)});
  // Dropping the last byte removes the zero that ends the last sound list.
  cases.push_back({"sound names without their zero", bytes.substr(0, bytes.size() - 1)});
  std::string sHugeCount = bytes;
  // Overwrites the 32-bit little-endian field at that offset and leaves the rest of the good item
  // unchanged.
  kivtest::AniProgItemBuilder::PatchLE32(sHugeCount, kAniOffCommandCount, 0x7FFFFFFF);
  cases.push_back({"command count over the limit", sHugeCount});
  std::string sMoreCommands = bytes;
  kivtest::AniProgItemBuilder::PatchLE32(sMoreCommands, kAniOffCommandCount, 40);
  cases.push_back({"more commands than bytes", sMoreCommands});
  std::string sLongText = bytes;
  kivtest::AniProgItemBuilder::PatchLE32(sLongText, kAniOffTextLength, uint32_t(bytes.size()));
  cases.push_back({"text past the end", sLongText});
  std::string sHugeText = bytes;
  // A length near 2^32 would wrap when added to an offset; it must still be refused.
  kivtest::AniProgItemBuilder::PatchLE32(sHugeText, kAniOffTextLength, 0xFFFFFFF0u);
  cases.push_back({"text length that wraps", sHugeText});

  for (const Case& c : cases) {
    CAni ani;
    EXPECT_FALSE(
        ani.Parse(reinterpret_cast<const uint8_t*>(c.bytes.data()), uint32_t(c.bytes.size()), FindSound, nullptr))
        << c.pszWhat;
    EXPECT_EQ(ani.GetCommandCount(), 0) << c.pszWhat;
    EXPECT_FALSE(ani.IsValid()) << c.pszWhat;
  }

  CAni ani;
  // With no lookup function the item still parses, and every sound slot stays nullptr.
  EXPECT_TRUE(ani.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), nullptr, nullptr));
  EXPECT_EQ(ani.GetCommandCount(), 2);
  EXPECT_EQ(ani.GetCommand(1)->GetSounds()[0], nullptr);
}

// An item with no commands parses, yet it is not valid and its name is empty.
TEST_F(AniProgDataTest, ItemWithoutCommandsParsesButIsNotValid) {
  kivtest::AniProgItemBuilder item;
  const std::string bytes = item.Build();
  CAni ani;
  EXPECT_TRUE(ani.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), nullptr, nullptr));
  EXPECT_EQ(ani.GetCommandCount(), 0);
  EXPECT_FALSE(ani.IsValid());
  EXPECT_TRUE(ani.GetName().IsEmpty());
}

}  // namespace
