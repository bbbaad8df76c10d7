// The shipped talking persons, read from the archive the build packs: every person and bubble the game names has
// its frames, the blinks are the same faces with the eyes closed, the mayors differ, each bubble holds its text
// rectangle on its body with a tail towards the speaker, the bubbles' font is there, and every model the mayor
// can celebrate has its first-time talk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/graphics/KivText.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/world/Talks.h"
#include "tests/game/ContentFrames.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

using kivtest::ContentPicture;
using kivtest::ContentSetRow;
using kivtest::ReadContentFrames;

class PersonContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    g_LevelMgr.ResetForTests();
    ClearTalks();
    m_pOldRez = g_pRezWrapRezMgr;
    g_pRezWrapRezMgr = &g_RezWrapRezMgr;
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  }
  void TearDown() override {
    ClearTalks();
    HD_Clear();
    g_RezMgr.CloseAll();
    g_pRezWrapRezMgr = m_pOldRez;
    GameTest::TearDown();
  }

  // The game's strings and font list as the archive holds them.
  static bool LoadEnglish(CKivInfo* pInfo) {
    CKivRezDir* pInfoDir = g_RezMgr.GetRootDir()->FindDir("INFO");
    CKivRezItem* pStrings = pInfoDir != nullptr ? pInfoDir->FindItemByName("LANG-ENGLISH.KIF") : nullptr;
    return pStrings != nullptr && pInfo->LoadFromRezItem(pStrings);
  }

  CKivRez* m_pOldRez = nullptr;
};

constexpr int kPersonWidth = 150, kPersonHeight = 200;

// Every person the game can show: mayors 1 to 15 (levels and topics name them by id), the agent, the worker.
std::vector<std::string> PersonSets() {
  std::vector<std::string> sets;
  for (int n = 1; n <= 15; ++n) {
    char szSet[32];
    std::snprintf(szSet, sizeof(szSet), "GAME_PEOPLE_MAYOR%02d", n);
    sets.push_back(szSet);
  }
  sets.push_back("GAME_PEOPLE_AGENT");
  sets.push_back("GAME_PEOPLE_WORKER");
  return sets;
}

struct Difference {
  int nPixels = 0;
  int nTop = -1, nBottom = -1;  // the rows the differing pixels span
};

Difference Compare(const ContentPicture& a, const ContentPicture& b) {
  Difference diff;
  for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    for (size_t c = 0; c < 4; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 8) {
        const int y = int(i / 4) / std::max(1, a.nWidth);
        diff.nTop = diff.nPixels == 0 ? y : diff.nTop;
        diff.nBottom = y;
        ++diff.nPixels;
        break;
      }
  return diff;
}

int CountDifferentPixels(const ContentPicture& a, const ContentPicture& b) {
  return Compare(a, b).nPixels;
}

TEST_F(PersonContentTest, EveryPersonHasSixFramesAndTheSameFacesBlinking) {
  std::vector<ContentSetRow> rows;
  for (const std::string& sSet : PersonSets()) {
    rows.push_back({sSet, 0, 5, 0, kPersonWidth, kPersonHeight});
    rows.push_back({sSet + "_BLINKS", 0, 5, 0, kPersonWidth, kPersonHeight});
  }
  kivtest::ExpectContentSetRows(rows);

  std::map<std::string, ContentPicture> fronts;
  for (const std::string& sSet : PersonSets()) {
    const auto faces = ReadContentFrames(sSet);
    const auto blinks = ReadContentFrames(sSet + "_BLINKS");
    if (faces.count(0) == 0)
      continue;
    for (int nFrame = 0; nFrame <= 5; ++nFrame) {
      if (blinks.count(nFrame) == 0)
        continue;
      // The eyes of the face the person shows close and nothing else moves, in every frame the signs run through,
      // so the overlay lines up with the person under it.
      const Difference diff = Compare(faces.at(0), blinks.at(nFrame));
      EXPECT_GT(diff.nPixels, 20) << sSet << " blink " << nFrame << ": the eyes do not close";
      EXPECT_LT(diff.nBottom - diff.nTop, 28) << sSet << " blink " << nFrame << ": more than the eyes change";
    }
    fronts[sSet] = faces.at(0);
  }
  // No two persons look alike.
  for (auto a = fronts.begin(); a != fronts.end(); ++a)
    for (auto b = std::next(a); b != fronts.end(); ++b)
      EXPECT_GT(CountDifferentPixels(a->second, b->second), 1500) << a->first << " and " << b->first;
}

// The person a level names stands at its start: an id the game has pictures for.
TEST_F(PersonContentTest, EveryShippedLevelNamesAPersonThatIsDrawn) {
  const std::vector<std::string> sets = PersonSets();
  int nLevels = 0;
  for (int nTown = 1; nTown <= 9; ++nTown)
    for (int nTrack = 1; nTrack <= 5; ++nTrack)
      for (int nLevel = 1; nLevel <= 20; ++nLevel) {
        char szGoals[96];
        std::snprintf(szGoals, sizeof(szGoals), "TOWNS_TOWN%03i_TRACKS_TRACK%i_GOALS_LEVEL%02i", nTown, nTrack, nLevel);
        CKivRezItem* pItem = g_RezMgr.GetRootDir()->FindItem(szGoals, PackTypeCode("KIF"));
        if (pItem == nullptr)
          continue;
        ++nLevels;
        CKivInfo info;
        ASSERT_TRUE(info.LoadFromRezItem(pItem)) << szGoals;
        const CKivInfoType* pGoals = info.FindType("Goals");
        const CKivInfoElem* pElem = pGoals != nullptr ? pGoals->GetFirstElem() : nullptr;
        ASSERT_NE(pElem, nullptr) << szGoals;
        const int32_t nPerson = pElem->GetParamInt("PersonID", 0);
        ASSERT_GE(nPerson, 1) << szGoals;
        ASSERT_LE(nPerson, static_cast<int32_t>(sets.size())) << szGoals;
        EXPECT_EQ(ReadContentFrames(sets[nPerson - 1]).count(0), 1u) << szGoals;
      }
  EXPECT_GT(nLevels, 5) << "the levels were not found";
}

// The bubble kinds as the game places them and writes into them.
struct BubbleRow {
  const char* pszSet;
  int nLeft, nTop, nRight, nBottom;  // the text rectangle in the picture
};

TEST_F(PersonContentTest, EveryBubbleHoldsItsTextOnItsBodyWithATailToTheRight) {
  const BubbleRow kBubbles[] = {
      {"GAME_BAR_OPP_BUBBLES_SMALL", 17, 9, 250, 80},
      {"GAME_BAR_OPP_BUBBLES_LARGE", 17, 5, 396, 147},
      {"GAME_BAR_OPP_BUBBLES_WORKER", 10, 5, 346, 86},
      {"TRAVEL_BUBBLE", 16, 6, 425, 86},
  };
  for (const BubbleRow& row : kBubbles) {
    kivtest::ExpectContentSetRows({{row.pszSet, 0, 1, 0, 0, 0}});
    const auto frames = ReadContentFrames(row.pszSet);
    if (frames.count(0) == 0 || frames.count(1) == 0)
      continue;
    const ContentPicture& bubble = frames.at(0);
    EXPECT_EQ(CountDifferentPixels(bubble, frames.at(1)), 0) << row.pszSet << ": frame 1 is the empty bubble too";
    ASSERT_GE(bubble.nWidth, row.nRight) << row.pszSet;
    ASSERT_GE(bubble.nHeight, row.nBottom) << row.pszSet;
    // Dark text shows on every point of the rectangle: all of it is opaque and light.
    int nBad = 0;
    for (int y = row.nTop; y < row.nBottom; ++y)
      for (int x = row.nLeft; x < row.nRight; ++x) {
        const uint8_t* p = bubble.At(x, y);
        nBad += (p[3] < 255 || p[0] < 200 || p[1] < 200 || p[2] < 180) ? 1 : 0;
      }
    EXPECT_EQ(nBad, 0) << row.pszSet;
    // The tail reaches past the body's margin on the right, where the speaker stands; the left edge is plain.
    int nTail = 0;
    for (int y = 0; y < bubble.nHeight; ++y)
      for (int x = row.nRight + row.nLeft + 8; x < bubble.nWidth; ++x)
        nTail += bubble.Alpha(x, y) > 128 ? 1 : 0;
    EXPECT_GT(nTail, 40) << row.pszSet;
  }
}

// The bubbles' face where the build machine has it (the dependencies install it), else the plain bold face.
TEST_F(PersonContentTest, TheBubbleFontIsInTheFontList) {
  CKivInfo info;
  ASSERT_TRUE(LoadEnglish(&info));
  CKivLog log;
  ASSERT_TRUE(log.Open(m_TempDir.Path("fonts.log").c_str()));
  CKivText fonts;
  fonts.SetLog(&log);
  ASSERT_TRUE(fonts.Init(&info, nullptr));
  EXPECT_NE(fonts.FindFont("Comic"), nullptr);
  fonts.Term();
  log.Close();
  if (std::filesystem::exists("/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf")) {
    const std::string sLog = m_TempDir.ReadFile("fonts.log");
    EXPECT_NE(sLog.find("attempting to load font file ComicNeue-Bold.otf (Comic)"), std::string::npos) << sLog;
    EXPECT_EQ(sLog.find("failed to load font"), std::string::npos) << sLog;
  }
}

TEST_F(PersonContentTest, EveryModelTheMayorCelebratesHasItsFirstTimeTalk) {
  ASSERT_TRUE(LoadEnglish(&g_StringTableInfo));
  ASSERT_TRUE(HD_Setup());
  ASSERT_TRUE(LoadTalks(1, 1));
  int nModels = 0;
  // Ids 1 to 6 stand for the level's bedroom models and never name a topic of their own.
  for (int32_t nModel = 0; nModel <= 49; ++nModel) {
    if ((nModel >= 1 && nModel <= 6) || !IsModelDefined(nModel))
      continue;
    ++nModels;
    char szTopic[40];
    std::snprintf(szTopic, sizeof(szTopic), "FirstTimeHouse_%i", static_cast<int>(nModel));
    CTalkTopic* pTopic = FindTalkTopic(szTopic);
    ASSERT_NE(pTopic, nullptr) << szTopic;
    CTalkItem* pItem = GetNextTalkItem(pTopic);
    ASSERT_NE(pItem, nullptr) << szTopic;
    EXPECT_GT(std::string(pItem->m_szText).size(), 20u) << szTopic;
  }
  EXPECT_GE(nModels, 20) << "the house table was not read";
}

}  // namespace
