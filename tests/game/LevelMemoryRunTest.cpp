// What a level holds at rest does not depend on the levels played before it in the same program start: the rainy
// fourth level, reached after levels 1 to 3 were left by the developer's pass (the passed sign, Continue and the
// progress map between levels) or by the developer's level jump, holds the pictures a fresh start of it holds and
// nothing more of the levels before; and at rest it lets go of nothing it shows. Headless on the memory graphics
// device (it draws every frame, so pictures are decoded as a window's are) on a fake clock that moves by the frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/game/HeldResources.h"
#include "tests/game/LevelSession.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"

namespace {

using kivtest::HeldResources;
using kivtest::LevelExit;

constexpr int32_t kRainyLevel = 4;
// Frame steps of the last level in play before it is read, and again after as many more untouched.
constexpr int32_t kRestFrames = 30;
constexpr int32_t kRunFrames = 40000;
// What other figures on the top bar and the houses' icons may add to the pictures held.
constexpr int64_t kFiguresSlackBytes = 64 * 1024;

// What the program held at the two readings of the last level at rest.
struct RestReadings {
  std::string sWhy;
  HeldResources first;
  HeldResources second;
};

// The names of the sets `from` holds and `to` does not.
std::string Missing(const std::map<std::string, HeldResources::LoadedSet>& from,
                    const std::map<std::string, HeldResources::LoadedSet>& to) {
  std::string sNames;
  for (const auto& [sName, set] : from)
    if (to.count(sName) == 0)
      sNames += sName + "\n";
  return sNames;
}

class LevelMemoryRunTest : public kivtest::ProgramRunTest {
protected:
  RestReadings Play(const std::vector<int32_t>& levels, LevelExit eExit) {
    RestReadings readings;
    kivtest::CLevelSession session(&m_Clock, levels, eExit, [&](int32_t nFrame) {
      if (nFrame == kRestFrames)
        readings.first = kivtest::TakeHeldResources();
      if (nFrame < 2 * kRestFrames)
        return false;
      readings.second = kivtest::TakeHeldResources();
      return true;
    });
    kivtest::g_FrameScript = [&] { session.Step(); };
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, kRunFrames, "memory", {"-DEVMODE"});
    kivtest::g_FrameScript = nullptr;
    readings.sWhy = session.Why();
    if (readings.sWhy.empty() && !session.ReachedRest())
      readings.sWhy = "the session ended before the last level came to rest (exit " + std::to_string(nExit) + ")";
    return readings;
  }

  kivtest::FakeClock m_Clock{50000};
};

TEST_F(LevelMemoryRunTest, ARestingLevelHoldsWhatAFreshStartOfItHoldsWhateverWasPlayedBefore) {
  kivtest::UseDataFolder(m_TempDir.Path("fresh"));
  const RestReadings fresh = Play({kRainyLevel}, LevelExit::Jump);
  ASSERT_EQ(fresh.sWhy, "");
  ASSERT_GT(fresh.first.nLoadedImages, 0);
  // At rest nothing the level shows is let go (to be decoded again).
  EXPECT_EQ(Missing(fresh.first.loadedSets, fresh.second.loadedSets), "");

  for (const LevelExit eExit : {LevelExit::Pass, LevelExit::Jump}) {
    SCOPED_TRACE(eExit == LevelExit::Pass ? "passed with the map between" : "jumped");
    kivtest::UseDataFolder(m_TempDir.Path(eExit == LevelExit::Pass ? "passed" : "jumped"));
    const RestReadings after = Play({1, 2, 3, kRainyLevel}, eExit);
    ASSERT_EQ(after.sWhy, "");
    EXPECT_EQ(Missing(after.first.loadedSets, after.second.loadedSets), "");
    // No picture of the levels before (their towns' houses, their goal signs) is held: only sets a fresh start
    // holds, and about as many of their pictures (which frames of the top bar's digits and the houses' icons show
    // follows the town and the player's points). And every set the fresh start shows is there (a candy's first
    // flight at rest may come in either run's second reading only).
    EXPECT_EQ(Missing(after.first.loadedSets, fresh.second.loadedSets), "");
    EXPECT_EQ(Missing(fresh.first.loadedSets, after.second.loadedSets), "");
    EXPECT_LE(after.first.nImageBytes, fresh.second.nImageBytes + kFiguresSlackBytes);
  }
}

}  // namespace
