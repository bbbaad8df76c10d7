// The screens' host: a program that links the game has it before main; a screen that asks without one stops
// loudly instead of going on without the play state, the saved level and the goals.
#include "game/screens/ScreensHost.h"

#include <gtest/gtest.h>

#include "game/screens/StateMgr.h"

TEST(ScreensHostDeathTest, IsSetBeforeMainAndAMissingOneStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_FALSE(ScreensHost().HasRentGoal());
  // The state manager makes the play state through it.
  CKivGameState* pPlay = CreateGameState(kStateIdPlay);
  ASSERT_NE(pPlay, nullptr);
  delete pPlay;
  EXPECT_DEATH(
      {
        SetScreensHost(nullptr);
        (void)CreateGameState(kStateIdPlay);
      },
      "has not set the screens' host");
}
