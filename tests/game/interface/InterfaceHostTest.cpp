// The interface's host: a program that links the game has it before main; an interface asked without one stops
// loudly instead of going on without the play state, the goals and the tips' arrows.
#include "game/interface/InterfaceHost.h"

#include <gtest/gtest.h>

TEST(InterfaceHostDeathTest, IsSetBeforeMainAndAMissingOneStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_FALSE(InterfaceHost().IsPlayRunning());
  EXPECT_DEATH(
      {
        SetInterfaceHost(nullptr);
        InterfaceHost().RunPlayStateOnce();
      },
      "has not set the interface's host");
}
