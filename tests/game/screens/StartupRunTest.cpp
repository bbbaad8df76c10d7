// The program started on the default content and played through as a player would: the loading screen, the
// studio logo skipped with Space, the title, then Play to the progress map. Runs in a process of its own, as
// the program's globals go through a whole start and close.
#include <gtest/gtest.h>

#include <vector>

#include "Src/runtime/KivCheckScreen.h"
#include "tests/game/screens/StartupDriver.h"
#include "tests/support/TempDir.h"

namespace kivtest {
namespace {

using StartupRunTest = TempDirTest;

TEST_F(StartupRunTest, LoadingThenTheLogoSkippedWithSpaceThenTheTitleWherePlayOpensTheMap) {
  const StartupRun run = RunStartup(VELLACOR_GAME_DIR, m_TempDir.Path("data"), true);
  EXPECT_EQ(run.nExitCode, kKivExitOk);
  EXPECT_TRUE(run.bSawLogo);
  EXPECT_TRUE(run.bTitleInteractive);
  EXPECT_TRUE(run.bReachedMap);
  // The states asked for, and those the frames ran in: nothing in between, nothing after the map.
  EXPECT_EQ(g_StateMgr.m_SwitchRequests,
            (std::vector<int32_t>{kStateIdLoading, kStateIdLogo, kStateIdTitle, kStateIdProgress}));
  EXPECT_EQ(run.states, (std::vector<int32_t>{kStateIdLogo, kStateIdTitle, kStateIdProgress}));

  // The bar only ever grew, from its empty edge to the full one.
  ASSERT_FALSE(run.barEdges.empty());
  EXPECT_GE(run.barEdges.front(), GetLoadingBarRight(0));
  EXPECT_EQ(run.barEdges.back(), GetLoadingBarRight(100));
  for (size_t i = 1; i < run.barEdges.size(); ++i)
    EXPECT_GE(run.barEdges[i], run.barEdges[i - 1]) << "the bar went back at draw " << i;
  // It moved on the way (not only the full frames at the end).
  EXPECT_LT(run.barEdges.front(), GetLoadingBarRight(100));
}

}  // namespace
}  // namespace kivtest
