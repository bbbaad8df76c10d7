// The world's host: a program that links the game has it before main; a world asked without one stops loudly
// instead of going on without its bar, signs, tips and goals.
#include "game/world/WorldHost.h"

#include <gtest/gtest.h>

TEST(WorldHostDeathTest, IsSetBeforeMainAndAMissingOneStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EQ(WorldHost().GetSignKind(), 0);
  EXPECT_DEATH(
      {
        SetWorldHost(nullptr);
        WorldHost().RequestBarReopen();
      },
      "has not set the world's host");
}
