// The shipped level talks, read from the archive the build packs: every level the default content plays, on
// any track, has talks of its own whose intro the intro sign shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "game/base/TownMgr.h"
#include "game/world/Talks.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

// Opens the archive the build packs and reads its towns; the wrap pointer is swapped to
// g_RezWrapRezMgr for the test and the previous one is put back in TearDown, with talks cleared on
// both sides.
class LevelTalkContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    ClearTalks();
    m_pOldRez = g_pRezWrapRezMgr;
    g_pRezWrapRezMgr = &g_RezWrapRezMgr;
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(g_TownMgr.Init());
  }
  void TearDown() override {
    ClearTalks();
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    g_pRezWrapRezMgr = m_pOldRez;
    GameTest::TearDown();
  }

  CKivRez* m_pOldRez = nullptr;
};

TEST_F(LevelTalkContentTest, EveryShippedLevelHasItsOwnIntroOnEveryTrack) {
  int32_t nLevels = 0;
  for (int32_t nTrack = 1; nTrack <= 5; ++nTrack) {
    for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown) {
      const CTown* pTown = g_TownMgr.GetTown(nTown);
      for (int32_t nIndex = 1; nIndex <= pTown->m_nLevelCount; ++nIndex) {
        char szGoals[96];
        // The goals item name joins the path parts with underscores; a level with no goals file on
        // this track is skipped.
        std::snprintf(szGoals, sizeof(szGoals), "TOWNS_TOWN%03i_TRACKS_TRACK%i_GOALS_LEVEL%02i", nTown, nTrack, nIndex);
        if (g_RezMgr.GetRootDir()->FindItem(szGoals, PackTypeCode("KIF")) == nullptr)
          continue;
        ++nLevels;
        ClearTalks();
        // Talks are loaded by overall level number, the town's first level plus the place less
        // one, so place 2 of a town starting at level 4 is level 5.
        ASSERT_TRUE(LoadTalks(pTown->m_nFirstLevel + nIndex - 1, nTrack)) << szGoals;
        CTalkTopic* pIntro = FindTopicInGroup(FindTalkGroup("Level"), "Intro");
        ASSERT_NE(pIntro, nullptr) << "no talks of its own: " << szGoals;
        ASSERT_GT(pIntro->m_nItemCount, 0) << szGoals;
        EXPECT_GT(std::strlen(pIntro->m_Items[0].m_szText), 0u) << szGoals;
      }
    }
  }
  EXPECT_GT(nLevels, 5) << "the replay tracks' levels were not found";
}

}  // namespace
