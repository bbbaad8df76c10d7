// The typed cheat words: typing against the clock, the table the remote tuning allows, the cheated mark and its
// four bytes in the game-data block.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivLog.h"
#include "game/play/CheatMgr.h"
#include "online/LeanplumMgr.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/support/AnalyticsSession.h"
#include "tests/support/FakeClock.h"

namespace kivtest {
namespace {

// Each test gets a fresh log file in the fixture's temporary folder, a "null" window system made
// active, and one registered window whose handle g_CheatMgr is bound to. TearDown undoes these
// steps in reverse order.
class CheatMgrTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(g_Log.Open(m_TempDir.Path("cheats.log").c_str()));
    m_pSystem = plat::CreateWindowSystem("null");
    ASSERT_NE(m_pSystem, nullptr);
    plat::SetActiveWindowSystem(m_pSystem.get());
    plat::WindowClass wc;
    wc.sClassName = "CheatTest";
    // The window procedure is a captureless lambda so it converts to the plain function pointer
    // the class wants. It forwards to the active system's default procedure, which is why
    // SetActiveWindowSystem has to run before any window exists.
    wc.pfnProc = [](uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) -> intptr_t {
      return plat::GetActiveWindowSystem()->DefWindowProc(hWnd, nMsg, wParam, lParam);
    };
    ASSERT_TRUE(m_pSystem->RegisterClass(wc));
    plat::WindowDesc desc;
    desc.sClassName = "CheatTest";
    desc.nWidth = 320;
    desc.nHeight = 240;
    m_hWnd = m_pSystem->CreateWindow(desc);
    ASSERT_NE(m_hWnd, 0u);
    // Binds the cheat manager to this window. TearDown passes handle 0 before the window system is
    // released.
    g_CheatMgr.Reset(m_hWnd);
  }
  void TearDown() override {
    g_CheatMgr.Reset(0);
    plat::SetActiveWindowSystem(nullptr);
    m_pSystem.reset();
    g_Log.Close();
    GameTest::TearDown();
  }

  // Remote tuning that has arrived with these variables.
  static void Remote(std::vector<std::pair<std::string, int32_t>> vars) { kivtest::SetAnalyticsVars(vars); }
  // Each character a key 100 ms after the last.
  void Type(const std::string& sKeys) {
    // The clock moves before each key, so even the first key lands 100 ms after whatever time the
    // caller left. Going through unsigned char keeps a byte above 127 from reaching OnCheatKey as
    // a negative value.
    for (char c : sKeys) {
      m_Clock.Advance(100);
      g_CheatMgr.OnCheatKey(static_cast<unsigned char>(c));
    }
  }
  // Drains the whole queue and keeps only the WM_COMMAND wParams, each of which must carry lParam
  // 0. Because the queue is emptied, the next case starts with nothing left over.
  std::vector<uintptr_t> Posted() {
    std::vector<uintptr_t> commands;
    plat::WindowMessage msg;
    while (m_pSystem->PeekMessage(msg))
      if (msg.nMsg == plat::WM_COMMAND) {
        EXPECT_EQ(msg.lParam, 0);
        commands.push_back(msg.wParam);
      }
    return commands;
  }
  // Reads the whole file. Callers record its size first and take the substring after it, so they
  // see only the newer lines.
  std::string Log() const { return m_TempDir.ReadFile("cheats.log"); }

  FakeClock m_Clock{50000};
  std::unique_ptr<plat::WindowSystem> m_pSystem;
  plat::WindowHandle m_hWnd = 0;
};

// For each position from 1 to kCheatWordCount, the word must be 6 to 12 letters, all A to Z.
// Inserting the words into a set proves no two are equal. Positions 0 and 19 give null.
TEST_F(CheatMgrTest, WordsAreDistinctCapitalsOfSixToTwelve) {
  std::set<std::string> words;
  for (int32_t n = 1; n <= kCheatWordCount; ++n) {
    const std::string s = GetCheatWordText(n);
    EXPECT_GE(s.size(), 6u) << s;
    EXPECT_LE(s.size(), 12u) << s;
    for (char c : s)
      EXPECT_TRUE(c >= 'A' && c <= 'Z') << s;
    words.insert(s);
  }
  EXPECT_EQ(words.size(), static_cast<size_t>(kCheatWordCount));
  EXPECT_EQ(GetCheatWordText(0), nullptr);
  EXPECT_EQ(GetCheatWordText(19), nullptr);
}

TEST_F(CheatMgrTest, GatingByTheRemoteTuning) {
  struct Case {
    const char* pszName;
    bool bArrived;
    std::vector<std::pair<std::string, int32_t>> vars;
    int32_t nWords;
    const char* pszLog;
  };
  const std::string kMin = "Internal/Cheats/AllowForMinBuildNumber", kMax = "Internal/Cheats/AllowForMaxBuildNumber";
  const std::string kStore = "Internal/Cheats/AllowStoreItems", kWarp = "Internal/Cheats/AllowLevelWarp";
  const Case cases[] = {
      {"no variables", false, {}, 5, "Cheat codes not allowed due to not having variables from the server.\n"},
      {"below the build", true, {{kMin, 200}, {kMax, 207}}, 5, "Cheat codes not allowed for build number 208.\n"},
      {"above the build", true, {{kMin, 209}, {kMax, 300}}, 5, "Cheat codes not allowed for build number 208.\n"},
      {"no maximum", true, {{kMin, 100}}, 5, "Cheat codes not allowed for build number 208.\n"},
      {"range reversed", true, {{kMin, 300}, {kMax, 100}}, 5, "Cheat codes not allowed for build number 208.\n"},
      {"around the build", true, {{kMin, 100}, {kMax, 300}}, 13, "Cheat codes are allowed for build number 208.\n"},
      {"exactly the build", true, {{kMin, 208}, {kMax, 208}}, 13, "Cheat codes are allowed for build number 208.\n"},
      {"store items", true, {{kMin, 100}, {kMax, 300}, {kStore, 1}}, 17, "Cheat codes allowed for store-items\n"},
      {"level warp", true, {{kMin, 100}, {kMax, 300}, {kWarp, 1}}, 14, "Cheat codes allowed for level-warp\n"},
      {"store items without the build",
       true,
       {{kStore, 1}, {kWarp, 1}},
       5,
       "Cheat codes not allowed for build number 208.\n"},
  };
  // For a case whose variables have not "arrived", ResetAnalytics runs after they are set, so the
  // manager sees no server variables at all. Reset clears the previous case's table before the new
  // build.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Remote(c.vars);
    if (!c.bArrived)
      kivtest::ResetAnalytics();
    g_CheatMgr.Reset(m_hWnd);
    // The size is taken after Reset, so the checks below see only what BuildCheatTable logs.
    const size_t nLogBefore = Log().size();
    g_CheatMgr.BuildCheatTable();
    EXPECT_EQ(g_CheatMgr.m_nCount, c.nWords);
    const std::string sLog = Log().substr(nLogBefore);
    EXPECT_NE(sLog.find(c.pszLog), std::string::npos) << sLog;
    // The store-items line is logged exactly when the table has 17 words, and in no other case.
    EXPECT_EQ(sLog.find("store-items") != std::string::npos, c.nWords == 17);
    // Every word of the table is one of the positions allowed, in order.
    for (int32_t i = 0; i < g_CheatMgr.m_nCount; ++i) {
      // Entries 0 to 12 are positions 1 to 13. A 14-word table (level warp) holds position 18 as
      // entry 13. A 17-word table goes on in order, so entry 15 is position 16.
      const int32_t nPosition = i < 13 ? i + 1 : c.nWords == 14 ? 18 : i + 1;
      EXPECT_STREQ(g_CheatMgr.m_aWords[i].szWord, GetCheatWordText(nPosition)) << i;
    }
  }
}

TEST_F(CheatMgrTest, TypingAgainstTheClock) {
  Remote({{"Internal/Cheats/AllowForMinBuildNumber", 100}, {"Internal/Cheats/AllowForMaxBuildNumber", 300}});
  g_CheatMgr.BuildCheatTable();
  const std::string sMoney = GetCheatWordText(10);  // money, posts 40230
  struct Case {
    const char* pszName;
    std::vector<std::pair<uint32_t, std::string>> keys;  // a pause, then keys 100 ms apart
    size_t nPosted;
  };
  // The money word splits after its third letter, so a pause can be put inside it.
  const std::string sHalfA = sMoney.substr(0, 3), sHalfB = sMoney.substr(3);
  // Type adds 100 ms before each key, so a 1300 ms pause is a 1400 ms gap, which still matches,
  // while 1500 ms makes a 1600 ms gap, which doesn't. A space (0x20) lies below 48 and clears the
  // buffer. Lower-case letters lie above 90 and never match.
  const Case cases[] = {
      {"the word", {{0, sMoney}}, 1},
      {"a 1.5 s pause inside it", {{0, sHalfA}, {1500, sHalfB}}, 0},
      {"1.4 s inside it", {{0, sHalfA}, {1300, sHalfB}}, 1},
      {"other keys, then a pause before it", {{0, "QQQQQQ"}, {1500, sMoney}}, 1},
      {"a wrong first letter spoils it", {{0, "Q" + sMoney}}, 0},
      {"until a key outside the letters clears", {{0, "Q"}, {0, std::string(1, '\x20') + sMoney}}, 1},
      {"lower-case codes are outside the range", {{0, "moneytree"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    // Five seconds of quiet plus a clearing key give every case an empty buffer to start from.
    m_Clock.Advance(5000);
    g_CheatMgr.OnCheatKey(27);  // any key outside 48..90 clears the buffer
    for (const auto& step : c.keys) {
      m_Clock.Advance(step.first);
      Type(step.second);
    }
    const std::vector<uintptr_t> posted = Posted();
    ASSERT_EQ(posted.size(), c.nPosted);
    if (c.nPosted == 1) {
      EXPECT_EQ(posted[0], 40230u);
    }
  }
  // A buffer of more than 200 characters is dropped before the next key, so a word still follows it.
  Type(std::string(201, 'Q'));
  // The 201 characters stay in the buffer until the next key arrives.
  EXPECT_EQ(g_CheatMgr.m_nTyped, 201);
  Type(sMoney);
  EXPECT_EQ(Posted().size(), 1u);
  // A matched word empties the buffer.
  EXPECT_EQ(g_CheatMgr.m_nTyped, 0);
}

// Word 3 posts its command without setting the cheated mark, and word 10 sets it.
TEST_F(CheatMgrTest, HarmlessWordsNeverMarkTheGame) {
  Remote({{"Internal/Cheats/AllowForMinBuildNumber", 100}, {"Internal/Cheats/AllowForMaxBuildNumber", 300}});
  g_CheatMgr.BuildCheatTable();
  Type(GetCheatWordText(3));
  EXPECT_EQ(Posted(), std::vector<uintptr_t>{40194u});
  EXPECT_FALSE(g_CheatMgr.m_bCheated);
  // The two-second pause keeps word 10 from being read as a continuation of word 3's letters.
  m_Clock.Advance(2000);
  Type(GetCheatWordText(10));
  EXPECT_EQ(Posted(), std::vector<uintptr_t>{40230u});
  EXPECT_TRUE(g_CheatMgr.m_bCheated);

  // The mark travels with the saved game and comes back after a new table is built.
  uint8_t block[kCheatedBlockSize + 1] = {};
  // Room for 3 bytes is too little, so the call returns null. With enough room it returns the
  // position just past the block, and the mark is stored as the 32-bit value 1.
  EXPECT_EQ(g_CheatMgr.SaveCheated(block, block + 3), nullptr);
  ASSERT_EQ(g_CheatMgr.SaveCheated(block, block + sizeof(block)), block + kCheatedBlockSize);
  EXPECT_EQ(Kiv_GetI32(block), 1);
  // A fresh Reset and table build clear the mark. Only LoadCheated brings it back.
  g_CheatMgr.Reset(m_hWnd);
  g_CheatMgr.BuildCheatTable();
  EXPECT_FALSE(g_CheatMgr.m_bCheated);
  EXPECT_EQ(g_CheatMgr.LoadCheated(block, block + 3), nullptr);
  ASSERT_EQ(g_CheatMgr.LoadCheated(block, block + sizeof(block)), block + kCheatedBlockSize);
  EXPECT_TRUE(g_CheatMgr.m_bCheated);
  Kiv_PutI32(block, 7);  // any non-zero value is the mark
  // The mark is cleared by hand here, so the load alone must set it again.
  g_CheatMgr.m_bCheated = false;
  g_CheatMgr.LoadCheated(block, block + sizeof(block));
  EXPECT_TRUE(g_CheatMgr.m_bCheated);
}

// The 40 generated names all differ, since each ends in its own index. The table stops at
// kMaxCheatWords, and later adds return false.
TEST_F(CheatMgrTest, TableHoldsThirtyTwoExactWords) {
  for (int32_t i = 0; i < 40; ++i)
    g_CheatMgr.AddCheatWord(41000 + i, ("WORD" + std::string(1, char('A' + i % 26)) + std::to_string(i)).c_str());
  EXPECT_EQ(g_CheatMgr.m_nCount, kMaxCheatWords);
  EXPECT_FALSE(g_CheatMgr.AddCheatWord(1, "LATE"));
  g_CheatMgr.Reset(m_hWnd);
  // An empty name and a 32-character name are both refused, even though the table was just
  // emptied.
  EXPECT_FALSE(g_CheatMgr.AddCheatWord(1, ""));
  EXPECT_FALSE(g_CheatMgr.AddCheatWord(1, std::string(32, 'A').c_str()));  // longer than 31
  ASSERT_TRUE(g_CheatMgr.AddCheatWord(42000, "ABCDE"));
  // A word with command 0 is stored with the harmless flag.
  ASSERT_TRUE(g_CheatMgr.AddCheatWord(0, "ZEROS"));
  EXPECT_EQ(g_CheatMgr.m_aWords[0].nFlags, kCheatFlagHarmless);
  EXPECT_NE(g_CheatMgr.FindCheatWord("ABCDE"), nullptr);
  // Lookup matches case and full length, so "abcde" and "ABCD" find nothing.
  EXPECT_EQ(g_CheatMgr.FindCheatWord("abcde"), nullptr);
  EXPECT_EQ(g_CheatMgr.FindCheatWord("ABCD"), nullptr);
  // A word without a command is found but posts nothing, and the typing goes on.
  Type("ZEROS");
  EXPECT_TRUE(Posted().empty());
  // A match with no command leaves the five typed letters in the buffer.
  EXPECT_EQ(g_CheatMgr.m_nTyped, 5);
}

}  // namespace
}  // namespace kivtest
