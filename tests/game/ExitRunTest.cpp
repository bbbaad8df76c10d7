// A program ended by exit() while a level is in play, as the runtime's fatal paths end it, ends cleanly: the
// state manager's destructor ends the level at exit, and what that asks of the level's sound cues is still there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "tests/game/LevelSession.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"

namespace {

constexpr int32_t kRestFrames = 5;
constexpr int32_t kRunFrames = 40000;

class ExitRunTest : public kivtest::ProgramRunTest {};

TEST_F(ExitRunTest, AnExitWhileALevelIsInPlayEndsTheProgramCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        kivtest::FakeClock clock{50000};
        kivtest::CLevelSession session(&clock, {1}, kivtest::LevelExit::Jump, [](int32_t nFrame) {
          if (nFrame >= kRestFrames)
            std::exit(0);
          return false;
        });
        kivtest::g_FrameScript = [&] { session.Step(); };
        kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "memory", {"-DEVMODE"});
        // The level never came to rest.
        std::exit(2);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
